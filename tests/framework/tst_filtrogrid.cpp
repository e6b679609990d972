// The search grid's filter switch.
#include <framework/filtrogrid.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

class TstFiltroGrid : public QObject {
    Q_OBJECT

private slots:
    void troca_data()
    {
        QTest::addColumn<bool>("ligado");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("ligadoDepois");
        QTest::addColumn<QString>("caption");
        // The key '%' asks for the filter and a zero character turns it off. Only a text column
        // can switch it on, and the title then shows the column's display label instead of the
        // grid's title.
        QTest::newRow("liga em texto") << false << QChar('%') << int(ftString) << true << " Filtro Nome: ";
        QTest::newRow("número não liga") << false << QChar('%') << int(ftInteger) << false << "Grupos";
        QTest::newRow("data não liga") << false << QChar('%') << int(ftDate) << false << "Grupos";
        // Asking again while the filter is on changes no button, but the window gets the plain
        // title back.
        QTest::newRow("já ligado fica") << true << QChar('%') << int(ftString) << true << "Grupos";
        QTest::newRow("desliga") << true << QChar(0) << int(ftString) << false << "Grupos";
        QTest::newRow("desligar desligado") << false << QChar(0) << int(ftString) << false << "Grupos";
    }
    void troca()
    {
        QFETCH(bool, ligado);
        QFETCH(QChar, key);
        QFETCH(int, tipo);
        QFETCH(bool, ligadoDepois);
        QFETCH(QString, caption);
        QWidget tela;
        // TFiltroGrid receives only the window, so the buttons must be its children under these
        // exact names before it is used.
        auto *f = new QToolButton(&tela);
        f->setObjectName(QStringLiteral("BtnFiltro"));
        auto *d = new QToolButton(&tela);
        d->setObjectName(QStringLiteral("BtnFiltroDesativa"));
        // Which of the two buttons is shown is the state of the switch; exactly one is visible at
        // a time.
        f->setVisible(!ligado);
        d->setVisible(ligado);
        TClientDataSet ds;
        ds.AddField(QStringLiteral("GRU_NOM"), ftString, 30)->SetDisplayLabel(QStringLiteral("Nome"));
        ds.CreateDataSet();
        // An active filter is set beforehand so that switching on has something to clear.
        ds.SetFilter(QStringLiteral("GRU_NOM = 'X'"));
        ds.SetFiltered(true);
        TFiltroGrid filtro(&tela);
        filtro.PesquisaGrid(QStringLiteral("Grupos"), key, TFieldType(tipo), QStringLiteral("GRU_NOM"), &ds);
        // The window is never shown, so isVisible would be false for both buttons. isHidden reads
        // the flag set on the button itself.
        QCOMPARE(d->isHidden(), !ligadoDepois);
        QCOMPARE(f->isHidden(), ligadoDepois);
        QCOMPARE(tela.windowTitle(), caption);
        // The old filter has to be dropped only on the change from off to on; the other rows leave
        // this unchecked.
        if (ligadoDepois && !ligado)
            QVERIFY(!ds.Filtered());
    }
};

PDV_TEST_MAIN(TstFiltroGrid)
#include "tst_filtrogrid.moc"
