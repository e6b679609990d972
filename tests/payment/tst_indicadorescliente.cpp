// The payment form's customer indicators: loyalty points of the sale and accumulated, birthdays
// near today (the customer's own and linked people's, 29 February as 1 March), the cashback offer.
#include <payment/cashback.h>
#include <payment/indicadorescliente.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Checks the results of TIndicadoresClienteRules against a database set up by VendaFixture and two
// data sets built in memory. A database test first fills the one-row properties, then the one-row
// sale header, then the tables its case needs, and last builds the rules from the fixture's dm and
// that header. The fixture is set up and torn down around each test and data row, so no row
// depends on what another inserted. The cashback test calls a static method and takes all its
// input as arguments.
class TstIndicadoresCliente : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    TClientDataSet m_cab;

    // Replaces the properties with a single row, so a test controls each setting the rules read
    // from it. PRS_TPV is fixed at 100 and PRS_TPD at zero; the arguments supply the rest.
    void propriedades(const char *ucf, const char *cfp, int dad)
    {
        TClientDataSet &p = m_f.dm->QryPropriedade();
        // The fields are redefined while the data set is closed, and CreateDataSet comes after the
        // last AddField because it builds the structure from them.
        p.Close();
        p.ClearFields();
        p.AddField(QStringLiteral("PRS_UCF"), ftString, 2);
        for (const char *c : {"PRS_CFP", "PRS_TPV", "PRS_TPD"})
            p.AddField(QLatin1String(c), ftCurrency);
        p.AddField(QStringLiteral("PRS_DAD"), ftInteger);
        p.CreateDataSet();
        // Values are matched by position: PRS_UCF, PRS_CFP, PRS_TPV, PRS_TPD, PRS_DAD. A field
        // added above in another place needs its value moved here too.
        p.AppendRecord({QLatin1String(ucf), QVariant::fromValue(Currency::fromString(QLatin1String(cfp))),
                        QVariant::fromValue(Currency(100)), QVariant::fromValue(Currency()), dad});
    }
    // Builds the sale header with one row for the same CPF that the customer, card and linked
    // birthday rows use. MOV_DEV stays zero, so the net value equals the total given.
    void cabecalho(const char *total, const char *forma)
    {
        m_cab.Close();
        m_cab.ClearFields();
        for (const char *c : {"MOV_TPC", "MOV_INC", "MOV_FPA"})
            m_cab.AddField(QLatin1String(c), ftString, 20);
        for (const char *c : {"MOV_TOT", "MOV_DEV"})
            m_cab.AddField(QLatin1String(c), ftCurrency);
        m_cab.CreateDataSet();
        m_cab.AppendRecord({QStringLiteral("CPF"), QStringLiteral("12345678909"), QLatin1String(forma),
                            QVariant::fromValue(Currency::fromString(QLatin1String(total))), QVariant::fromValue(Currency())});
    }
    void cliente(const QDate &nascimento)
    {
        // Matching on type and number makes this work whether or not the fixture already has the
        // customer. An invalid date is stored as null, which is how the "sem data" row gets a
        // customer with no birthday.
        m_f.exec(QStringLiteral("update or insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DTI) values "
                                "('CPF', '12345678909', 'MARIA', ?) matching (CLI_TIP, CLI_INF)"),
                 {nascimento.isValid() ? QVariant(nascimento) : QVariant()});
    }

private slots:
    void init()
    {
        QString erro;
        // A failed setup stops the test here with the fixture's own error text.
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanup() { m_f.desmonta(); }

    // Points: PRS_CFP per 100 of the net value, whole points, none on methods 8 and 9; the
    // accumulated points show whatever the method.
    void pontos_data()
    {
        QTest::addColumn<QString>("ucf");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("movimentos");
        QTest::addColumn<int>("venda");
        QTest::addColumn<int>("acumulados");
        QTest::addColumn<bool>("visivel");
        // 250 at 1 point per 100 gives 2.5, cut to 2 whole points. The accumulated 7 is the 10 of
        // MCF_PNT less the 3 of MCF_VBR.
        QTest::newRow("método 1") << "P" << "250" << "1" << true << 2 << 7 << true;
        // The sale earns nothing on method 9, yet the 7 accumulated points alone keep the panel
        // visible.
        QTest::newRow("método 9") << "P" << "250" << "9" << true << 0 << 7 << true;
        // 80 gives 0.8 of a point, cut to 0; with no movements either, there is nothing to show.
        QTest::newRow("abaixo do limite") << "P" << "80" << "1" << false << 0 << 0 << false;
        // With PRS_UCF "S" the same sale and movements as the first row give zero for both counts.
        QTest::newRow("sem pontos") << "S" << "250" << "1" << true << 0 << 0 << false;
    }
    void pontos()
    {
        QFETCH(QString, ucf);
        QFETCH(QString, total);
        QFETCH(QString, forma);
        QFETCH(bool, movimentos);
        QFETCH(int, venda);
        QFETCH(int, acumulados);
        QFETCH(bool, visivel);
        propriedades(ucf.toLatin1().constData(), "1", 0);
        cabecalho(total.toLatin1().constData(), forma.toLatin1().constData());
        if (movimentos) {
            m_f.exec(QStringLiteral("insert into MOVIMENTOCARTAOFIDELIDADE (MCF_COD, MCF_TPC, MCF_INC, MCF_PNT, MCF_VBR) "
                                    "values (1, 'CPF', '12345678909', 10, 3)"));
            // Null points with MCF_VBR left out must add nothing: the total stays at 7 instead of
            // turning null or failing.
            m_f.exec(QStringLiteral("insert into MOVIMENTOCARTAOFIDELIDADE (MCF_COD, MCF_TPC, MCF_INC, MCF_PNT) "
                                    "values (2, 'CPF', '12345678909', null)"));
        }
        const TPontosFidelidade p =
            TIndicadoresClienteRules(*m_f.dm, m_cab).MostraPontosFidelidade(QStringLiteral("CPF"), QStringLiteral("12345678909"));
        QCOMPARE(p.venda, venda);
        QCOMPARE(p.acumulados, acumulados);
        QCOMPARE(p.visivel(), visivel);
    }

    // The window of PRS_DAD days either side of the birthday, in this year.
    void aniversario_data()
    {
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<bool>("perto");
        QTest::addColumn<QString>("data");
        // PRS_DAD is 3 in this test and both ends of the window count: 13 June and 7 June are near
        // 10 June, 14 June is not.
        QTest::newRow("em 3 dias") << QDate(1980, 6, 13) << QDate(2026, 6, 10) << true << "13/06/2026";
        QTest::newRow("há 3 dias") << QDate(1980, 6, 7) << QDate(2026, 6, 10) << true << "07/06/2026";
        QTest::newRow("em 4 dias") << QDate(1980, 6, 14) << QDate(2026, 6, 10) << false << "";
        // 2026 has no 29 February. Taken as 1 March the birthday is 3 days before 4 March and so
        // near; as 28 February it would be 4 days away and outside.
        QTest::newRow("29/02 é 01/03") << QDate(1988, 2, 29) << QDate(2026, 3, 4) << true << "01/03/2026";
        QTest::newRow("29/02 não é 28/02") << QDate(1988, 2, 29) << QDate(2026, 2, 24) << false << "";
        QTest::newRow("sem data") << QDate() << QDate(2026, 6, 10) << false << "";
    }
    void aniversario()
    {
        QFETCH(QDate, nascimento);
        QFETCH(QDate, hoje);
        QFETCH(bool, perto);
        QFETCH(QString, data);
        propriedades("N", "0", 3);
        cabecalho("10", "1");
        cliente(nascimento);
        // The null first argument leaves the rules to find the stored birthday, and passing
        // today's date keeps the result independent of the day the test runs.
        const TAniversario a = TIndicadoresClienteRules(*m_f.dm, m_cab).VerificaAniversario(QDate(), hoje);
        QCOMPARE(a.perto, perto);
        QCOMPARE(a.data, data);
        // A date given by the caller counts the same.
        if (nascimento.isValid())
            QCOMPARE(TIndicadoresClienteRules(*m_f.dm, m_cab).VerificaAniversario(nascimento, hoje).perto, perto);
    }

    // Linked birthdays: every near one in the hint, the first one's date on the label.
    void aniversariosVinculados()
    {
        propriedades("N", "0", 3);
        cabecalho("10", "1");
        // The customer's own birthday is put far from 10 June, so a near result can come only from
        // the linked people.
        cliente(QDate(1980, 1, 1));
        int cod = 0;
        // Against 10 June, JOAO is 1 day back and LIA 2 days ahead, both inside the window of 3;
        // ANA is 10 days ahead and must be missing from the hint.
        for (const auto &[nome, d] : {std::pair{"JOAO", QDate(2010, 6, 9)}, std::pair{"ANA", QDate(2012, 6, 20)},
                                      std::pair{"LIA", QDate(2015, 6, 12)}})
            m_f.exec(QStringLiteral("insert into CLIENTEANIVERSARIO (CLA_COD, CLA_TIP, CLA_INF, CLA_RAZ, CLA_DTI) "
                                    "values (?, 'CPF', '12345678909', ?, ?)"),
                     {++cod, QLatin1String(nome), d});
        const TAniversario a = TIndicadoresClienteRules(*m_f.dm, m_cab).VerificaAniversario(QDate(), QDate(2026, 6, 10));
        QVERIFY(a.perto);
        QCOMPARE(a.data, QStringLiteral("09/06/2026"));
        // The hint shows the birthday in the current year, not the birth year: 2010 and 2015 both
        // become 2026.
        QCOMPARE(a.dica, QStringLiteral("Aniversariantes\nJOAO - 09/06/2026\nLIA - 12/06/2026"));
    }

    // The cashback panel: visible with a balance, the question only when it turns visible and
    // nothing is redeemed yet.
    void ofertaCashback()
    {
        TVORetornoSaldoViruda s;
        s.Sucesso = true;
        // The text uses a decimal comma; 1234,5 must come out with grouping and two decimals, as
        // R$ 1.234,50.
        s.SaldoCliente = Currency::fromString(QStringLiteral("1234,5"));
        TOfertaCashback o = TIndicadoresClienteRules::OfereceCashback(s, Currency(), false);
        QVERIFY(o.visivel);
        QVERIFY(o.pergunta);
        QCOMPARE(o.saldo, QStringLiteral("R$ 1.234,50"));
        // The last argument says the panel was already visible, so the same balance must not ask
        // again.
        QVERIFY(!TIndicadoresClienteRules::OfereceCashback(s, Currency(), true).pergunta);
        // With 10 already redeemed the balance still shows, but the question is dropped.
        o = TIndicadoresClienteRules::OfereceCashback(s, Currency(10), false);
        QVERIFY(o.visivel);
        QVERIFY(!o.pergunta);
        s.SaldoCliente = Currency();
        QVERIFY(!TIndicadoresClienteRules::OfereceCashback(s, Currency(), false).visivel);
        // No balance answer at all hides the panel, just as a zero balance does.
        QVERIFY(!TIndicadoresClienteRules::OfereceCashback(std::nullopt, Currency(), false).visivel);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output has to be included here, after the
// class, for the test slots to be found and linked.
PDV_TEST_MAIN(TstIndicadoresCliente)
#include "tst_indicadorescliente.moc"
