// The chart of accounts: the accounting code typed through its mask, the order of the title
// clicks, the current-row highlight of the settings and the bold synthetic accounts.
#include <registrations/cadplano.h>

#include <core/clientdataset.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <tests/registrations/cadastrofixture.h>
#include <tests/support/messagerecorder.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

// Drives the chart-of-accounts screen through its own widgets and checks what reaches the table,
// the dataset and the grid. The fixture is rebuilt with the same three accounts before each test
// and taken down after it. A test that needs a setting writes it before constructing the screen.
// The message recorder is declared before the screen, so it is destroyed after it and also catches
// messages raised while the screen opens.
class TstCadPlano : public QObject {
    Q_OBJECT
    CadastroFixture m_f;

    // Looks a column up by field name, so the tests do not depend on the column order. Columns
    // without a field are skipped, and -1 means not found, which the caller must rule out before
    // clicking that title.
    static int coluna(TDBGrid &grid, const QString &campo)
    {
        for (int i = 0; i < grid.ColumnCount(); ++i)
            if (const TField *f = grid.ColumnField(i); f && f->FieldName() == campo)
                return i;
        return -1;
    }
    // Walks the dataset in its current index order and gives one "code name" string per record.
    // The cursor is left at the end of the data.
    static QStringList ordem(TClientDataSet &ds)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("PLA_CTB"))->AsString() + QLatin1Char(' ')
                     + ds.FieldByName(QStringLiteral("PLA_NOM"))->AsString();
        return r;
    }

private slots:
    void initTestCase()
    {
        // Set once here because initTestCase runs before the first init, so the folder is known
        // before any fixture is built.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/cadplano-data")));
    }
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // The keys run against the accounting codes on purpose: key 2 holds 101002 and key 3 holds
        // 101001, so an order by key cannot pass for an order by code. Only this first row has
        // type S, which the count in destaque relies on.
        m_f.exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_TIP, PLA_CTB, PLA_NOM) values "
                                "(1, 'S', '1', 'DESPESAS')"));
        m_f.exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_TIP, PLA_CTB, PLA_NOM) values "
                                "(2, 'A', '101002', 'LUZ')"));
        m_f.exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_TIP, PLA_CTB, PLA_NOM) values "
                                "(3, 'A', '101001', 'ALUGUEL')"));
    }
    void cleanup() { m_f.desmonta(); }

    // The accounting code typed with the dots of the mask is stored with digits only.
    void mascara()
    {
        // The mask is stored with a blank at each end, and the code must still come out as if they
        // were not there.
        m_f.propriedades({{QStringLiteral("PRS_MAS"), QStringLiteral(" 9.99.999 ")}});
        MessageRecorder rec;
        TFrmCadPlano tela(nullptr, *m_f.dm, false);
        tela.show();
        tela.activateWindow();
        // Focus changes take effect only in an active window, and the setFocus calls below need
        // them to leave one field for the next.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.BtnInclui->click();
        QTest::keyClicks(tela.DBECodigo, QStringLiteral("9"));
        tela.DBEContabil->setFocus();
        QTest::keyClicks(tela.DBEContabil, QStringLiteral("1.01.003"));
        tela.DBENome->setFocus();
        QTest::keyClicks(tela.DBENome, QStringLiteral("agua"));
        tela.BtnGrava->click();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // Typed 1.01.003 becomes 101003 and agua becomes AGUA. The type A was never typed, so it
        // comes from the screen.
        QCOMPARE(m_f.scalar(QStringLiteral("select PLA_CTB || '/' || PLA_TIP || '/' || PLA_NOM from PLANODECONTAS "
                                           "where PLA_COD = 9"))
                     .toString(),
                 QStringLiteral("101003/A/AGUA"));
        // The list shows it with its dots again.
        QCOMPARE(tela.CDSCadastro->FieldByName(QStringLiteral("PLA_CTB"))->DisplayText(), QStringLiteral("1.01.003"));
    }

    // The accounting-code title toggles its order; the description's always orders by code
    // and then description; the computed kind column orders nothing.
    void ordemPelosTitulos()
    {
        MessageRecorder rec;
        TFrmCadPlano tela(nullptr, *m_f.dm, false);
        tela.show();
        TDBGrid &grid = *tela.DBGPesquisa;
        const int ctb = coluna(grid, QStringLiteral("PLA_CTB"));
        const int nom = coluna(grid, QStringLiteral("PLA_NOM"));
        const int tipo = coluna(grid, QStringLiteral("TIPO"));
        QVERIFY(ctb >= 0 && nom >= 0 && tipo >= 0);
        TClientDataSet &ds = *tela.CDSCadastro;
        const QStringList crescente{QStringLiteral("1 DESPESAS"), QStringLiteral("101001 ALUGUEL"),
                                    QStringLiteral("101002 LUZ")};
        const QStringList decrescente{crescente[2], crescente[1], crescente[0]};
        // The signal is emitted directly, so no mouse position is involved. The first click gives
        // 1, 101001, 101002 and the second the reverse.
        emit grid.titleClicked(ctb);
        QCOMPARE(ordem(ds), crescente);
        emit grid.titleClicked(ctb);
        QCOMPARE(ds.IndexName(), QStringLiteral("DecrescentePLA_CTB"));
        QCOMPARE(ordem(ds), decrescente);
        QCOMPARE(grid.SortColumn(), ctb);
        emit grid.titleClicked(nom);
        QCOMPARE(ds.IndexName(), QStringLiteral("CrescentePLA_CTBNOM"));
        QCOMPARE(ordem(ds), crescente);
        emit grid.titleClicked(nom);
        QCOMPARE(ordem(ds), crescente);
        // Clicking the computed column must leave both the index and the marked column as the
        // description click set them.
        emit grid.titleClicked(tipo);
        QCOMPARE(ds.IndexName(), QStringLiteral("CrescentePLA_CTBNOM"));
        QCOMPARE(grid.SortColumn(), nom);
        QVERIFY(rec.texts().isEmpty());
    }

    // PRS_GSCL decides the current-row highlight; a settings row without it opens plainly.
    void destaque_data()
    {
        QTest::addColumn<QString>("gscl");
        QTest::addColumn<bool>("destaca");
        // A null string, not an empty one: destaque tests isNull to leave the setting out
        // altogether.
        QTest::newRow("ausente") << QString() << false;
        QTest::newRow("S") << "S" << true;
        QTest::newRow("N") << "N" << false;
    }
    void destaque()
    {
        QFETCH(QString, gscl);
        QFETCH(bool, destaca);
        if (!gscl.isNull())
            m_f.propriedades({{QStringLiteral("PRS_GSCL"), gscl}});
        // Confirms the starting state first: the field exists exactly when the row supplied a
        // value, so "ausente" really runs without it.
        QCOMPARE(m_f.dm->QryPropriedade().FindField(QStringLiteral("PRS_GSCL")) != nullptr, !gscl.isNull());
        MessageRecorder rec;
        TFrmCadPlano tela(nullptr, *m_f.dm, false);
        tela.show();
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(tela.DBGPesquisa->DestacaLinhaAtual(), destaca);
        // Synthetic accounts bold, whatever the highlight.
        TClientDataSet &ds = *tela.CDSCadastro;
        // The rule is a callable held by the grid, so it is checked for being set before the loop
        // calls it.
        QVERIFY(tela.DBGPesquisa->NegritoLinha);
        int negritos = 0;
        for (int linha = 0; linha < ds.RecordCount(); ++linha)
            negritos += tela.DBGPesquisa->NegritoLinha(ds, linha) ? 1 : 0;
        // One of the three accounts is synthetic, DESPESAS, and the count is the same for all
        // three data rows.
        QCOMPARE(negritos, 1);
    }
};

PDV_TEST_MAIN(TstCadPlano)
#include "tst_cadplano.moc"
