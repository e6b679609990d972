// The WhatsApp instance chooser of the NFC-e console, offscreen, answered as the cashier would.
#include <cloud/ferwhatsappinstancias.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <tests/support/testmain.h>

class TstFerWhatsAppInstancias : public QObject {
    Q_OBJECT

private slots:
    void escolha_data()
    {
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("a primeira já vem escolhida") << -1 << "confirma" << "0-LOJA";
        QTest::newRow("outra linha e F8") << 1 << "f8" << "0-FISCAL";
        QTest::newRow("duplo clique") << 1 << "duplo" << "0-FISCAL";
        QTest::newRow("cancelar não escolhe") << 1 << "cancela" << "";
    }
    void escolha()
    {
        QFETCH(int, linha);
        QFETCH(QString, acao);
        QFETCH(QString, esperado);
        MessageRecorder mensagens;
        QStringList listadas;
        mensagens.queueForm([&](QDialog *d) {
            auto *f = qobject_cast<TFrmFerWhatsAppInstancias *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            for (int i = 0; i < f->LstInstancias->count(); ++i)
                listadas << f->LstInstancias->item(i)->text();
            if (linha >= 0)
                f->LstInstancias->setCurrentRow(linha);
            if (acao == QLatin1String("confirma"))
                f->BtnConfirma->click();
            else if (acao == QLatin1String("f8"))
                QTest::keyClick(f, Qt::Key_F8);
            else if (acao == QLatin1String("duplo"))
                emit f->LstInstancias->itemDoubleClicked(f->LstInstancias->currentItem());
            else
                f->BtnCancela->click();
            return f->result();
        });
        QCOMPARE(EscolheInstanciaWhatsApp({QStringLiteral("0-LOJA"), QStringLiteral("0-FISCAL")}), esperado);
        QCOMPARE(listadas, QStringList({QStringLiteral("0-LOJA"), QStringLiteral("0-FISCAL")}));
        QCOMPARE(mensagens.shown().first().title, QStringLiteral("FrmFerWhatsAppInstancias"));
    }
};

PDV_TEST_MAIN(TstFerWhatsAppInstancias)
#include "tst_ferwhatsappinstancias.moc"
