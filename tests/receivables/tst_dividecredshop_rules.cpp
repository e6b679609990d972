// The store-card split over the upgraded database: the instalment grid and the fee spread as a
// table of named cases (header -> instalments, fees, amounts received), and the rows written:
// the source divided, its instalments linked to it, a gift-card part of its own, nothing at all
// when a write fails.
#include <receivables/dividecredshop_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/textutils.h>
#include <tests/receivables/receberfixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// Checks the split first on a grid in memory and then on the rows it writes to RECEBER. The tests
// derive a header from a title with Cabecalho, set the number of instalments and the gift card on
// it, and only then let MontaParcelas fill the dataset shaped by CriaGrade. The validations and
// Grava work on that same grid and header. The grid tests use a title made up in memory, while the
// writing tests store one through the fixture and read it back with LeTitulo.
QString coluna(TClientDataSet &ds, const char *campo)
{
    QStringList l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l << ds.FieldByName(QLatin1String(campo))->AsCurrency().toPlainString();
    // Plain text in row order lets one string stand for a whole column, such as
    // "33.33;33.33;33.34". The cursor is left at the end, so callers go back to First before
    // editing.
    return l.join(QLatin1Char(';'));
}

} // namespace

class TstDivideCredshopRules : public QObject {
    Q_OBJECT

    ReceberFixture m_f;

    // A title that exists in memory only: dated 2 January 2024, due on 1 February, with both
    // amounts equal. The grid tests need no row in RECEBER.
    static TituloDivisao titulo(double valor)
    {
        TituloDivisao t;
        t.REC_DTA = QDate(2024, 1, 2);
        t.REC_PER = 1;
        t.REC_MCX = 10;
        t.REC_COD = 1;
        t.REC_DTE = QDate(2024, 1, 2);
        t.REC_DTV = QDate(2024, 2, 1);
        t.REC_VLR = t.REC_VLT = Currency::fromDouble(valor);
        return t;
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
    }
    void cleanupTestCase() { m_f.desmonta(); }

    void grade_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<int>("parcelas");
        // Zero spreads the fee over all the instalments; a positive number names the instalment
        // that takes it first.
        QTest::addColumn<int>("taxaNa");
        // Zero also means that there is no gift card, since the test derives the flag from this
        // amount.
        QTest::addColumn<double>("presente");
        QTest::addColumn<QString>("valores");
        QTest::addColumn<QString>("taxas");
        QTest::addColumn<QString>("receber");
        // 10% of 300 is 30, all taken from the first instalment: 100 - 30 leaves 70 to receive.
        QTest::newRow("taxa na primeira") << 300.0 << 10.0 << 3 << 1 << 0.0 << "100;100;100"
                                          << "30;0;0"
                                          << "70;100;100";
        // The same fee of 30 is divided by three, so each instalment loses 10.
        QTest::newRow("taxa em todas") << 300.0 << 10.0 << 3 << 0 << 0.0 << "100;100;100"
                                       << "10;10;10"
                                       << "90;90;90";
        // 40% of 300 is 120. The first instalment can bear no more than its own 100, so the other
        // 20 passes to the second and leaves 80 there.
        QTest::newRow("taxa maior que a primeira") << 300.0 << 40.0 << 3 << 1 << 0.0 << "100;100;100"
                                                   << "100;20;0"
                                                   << "0;80;100";
        // The fee is 150 and the third instalment absorbs 100. With none after it, the remaining
        // 50 goes back to the second.
        QTest::newRow("taxa maior que a última") << 300.0 << 50.0 << 3 << 3 << 0.0 << "100;100;100"
                                                 << "0;50;100"
                                                 << "100;50;0";
        // 100 / 3 is cut to 33.33, and the last instalment takes what is left: 100 - 66.66 =
        // 33.34. The sum must match the title to the cent.
        QTest::newRow("terços com o resto na última") << 100.0 << 0.0 << 3 << 1 << 0.0 << "33.33;33.33;33.34"
                                                      << "0;0;0"
                                                      << "33.33;33.33;33.34";
        // The gift card's 40 comes off before the division: (100 - 40) / 2 = 30.
        QTest::newRow("cartão presente") << 100.0 << 0.0 << 2 << 1 << 40.0 << "30;30"
                                         << "0;0"
                                         << "30;30";
        // A count of zero still gives one instalment with the whole amount, here 100 with a fee of
        // 10.
        QTest::newRow("nenhuma parcela, taxa em todas") << 100.0 << 10.0 << 0 << 0 << 0.0 << "100"
                                                        << "10"
                                                        << "90";
    }
    void grade()
    {
        QFETCH(double, valor);
        QFETCH(double, percentual);
        QFETCH(int, parcelas);
        QFETCH(int, taxaNa);
        QFETCH(double, presente);
        QFETCH(QString, valores);
        QFETCH(QString, taxas);
        QFETCH(QString, receber);
        CabecalhoDivisao c = DivisaoCredshop::Cabecalho(titulo(valor), Currency::fromDouble(percentual));
        c.GER_NRP = parcelas;
        c.GER_TXP = taxaNa;
        c.cartaoPresente = presente > 0;
        c.GER_CPR = Currency::fromDouble(presente);
        // Called once the header is filled in, and before MontaParcelas, so that the grid is built
        // with the renewed fee.
        c.recalculaTaxa();
        TClientDataSet ds;
        DivisaoCredshop::CriaGrade(ds);
        DivisaoCredshop::MontaParcelas(ds, c);
        QCOMPARE(coluna(ds, "PAR_VLR"), valores);
        QCOMPARE(coluna(ds, "PAR_TAD"), taxas);
        QCOMPARE(coluna(ds, "PAR_SLD"), receber);
        // Each grid must also pass the final check as built, including the one with a gift card,
        // whose instalments add up to 60 and not 100.
        QVERIFY(DivisaoCredshop::ValidaConfirmacao(ds, c));
    }

    void datasUmMesDepoisDoOutro()
    {
        TituloDivisao t = titulo(300);
        // The last day of a long month in a leap year, so the next due date has to be shortened.
        t.REC_DTV = QDate(2024, 1, 31);
        CabecalhoDivisao c = DivisaoCredshop::Cabecalho(t, Currency());
        c.GER_NRP = 3;
        TClientDataSet ds;
        DivisaoCredshop::CriaGrade(ds);
        DivisaoCredshop::MontaParcelas(ds, c);
        QStringList datas, dias;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            datas << ds.FieldByName(QStringLiteral("PAR_DTV"))->AsDate().toString(QStringLiteral("dd/MM"));
            dias << ds.FieldByName(QStringLiteral("PAR_DIA"))->AsString();
        }
        // Each date is a month after the one before it, not after the first: once February cuts
        // the day to 29, March stays on 29 and does not return to 31.
        QCOMPARE(datas, (QStringList{"31/01", "29/02", "29/03"}));
        // The days run from the title's own date, 2 January: 29 to 31 January, 29 more to 29
        // February and 29 more to 29 March.
        QCOMPARE(dias, (QStringList{"29", "58", "87"}));
    }

    void conferencias()
    {
        CabecalhoDivisao c = DivisaoCredshop::Cabecalho(titulo(300), Currency(10));
        c.GER_NRP = 2;
        TClientDataSet ds;
        DivisaoCredshop::CriaGrade(ds);
        DivisaoCredshop::MontaParcelas(ds, c);
        ds.First();
        ds.Edit();
        // Two instalments of 150 become 120 and 150, which is 270 against a total of 300.
        ds.FieldByName(QStringLiteral("PAR_VLR"))->SetAsCurrency(Currency(120));
        ds.Post();
        DivisaoCredshop::RateiaTaxa(ds, c);
        // Both checks refuse the same difference, each with its own wording: the grid's speaks of
        // the order, the confirmation's of the invoice.
        QCOMPARE(DivisaoCredshop::ValidaGrade(ds, c).message(),
                 QStringLiteral("O valor da(s) parcela(s) difere do total do pedido, favor verificar!"));
        QCOMPARE(DivisaoCredshop::ValidaConfirmacao(ds, c).message(),
                 QStringLiteral("O valor da(s) parcela(s) difere do total da fatura, favor verificar!"));
        ds.First();
        ds.Edit();
        // With -1 and 150 the sum is wrong as well, so the message expected below also fixes the
        // order: negative instalments are reported before the difference.
        ds.FieldByName(QStringLiteral("PAR_VLR"))->SetAsCurrency(Currency(-1));
        ds.Post();
        QCOMPARE(DivisaoCredshop::ValidaConfirmacao(ds, c).message(),
                 QStringLiteral("Existem parcela(s) negativa(s), favor verificar!"));
        // The negative instalment is still in the grid, yet the missing total is what gets
        // reported, so that check comes first.
        c.GER_TOT = Currency();
        QCOMPARE(DivisaoCredshop::ValidaConfirmacao(ds, c).message(),
                 QStringLiteral("Favor informar valor da fatura!"));
    }

    void gravaADivisao_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<double>("presente");
        // A row reads REC_ORI, REC_COD, REC_VLR, REC_VLT, REC_NTP, REC_STD and REC_DTV, in the
        // order of the query in gravaADivisao.
        QTest::addColumn<QStringList>("linhas");
        // The fee's place is not set by this test, so Cabecalho's own choice applies and the 30
        // falls on the first instalment: REC_VLR is 70 while REC_VLT keeps the 300 of the
        // purchase.
        QTest::newRow("taxa na primeira")
            << 300.0 << 10.0 << 3 << 0.0
            << QStringList{"1|1|70.00|300.00|3|3|2024-02-01", "1|2|100.00|300.00|3|3|2024-03-01",
                           "1|3|100.00|300.00|3|3|2024-04-01"};
        // The card's 40 becomes a third row with origin 6, its own total and a count of one, due
        // on the purchase date. The two instalments keep 100 as their total.
        QTest::newRow("cartão presente") << 100.0 << 0.0 << 2 << 40.0
                                         << QStringList{"1|1|30.00|100.00|2|3|2024-02-01",
                                                        "1|2|30.00|100.00|2|3|2024-03-01",
                                                        "6|1|40.00|40.00|1|3|2024-01-02"};
    }
    void gravaADivisao()
    {
        QFETCH(double, valor);
        QFETCH(double, percentual);
        QFETCH(int, parcelas);
        QFETCH(double, presente);
        QFETCH(QStringList, linhas);
        // The checks below count on the source being the only title with REC_MCX 10.
        m_f.exec(QStringLiteral("delete from RECEBER"));
        TituloTeste fonte;
        fonte.nome = QStringLiteral("COMPRA");
        fonte.tipo = 2;
        fonte.std = QStringLiteral("1");
        fonte.valor = valor;
        m_f.titulo(fonte);
        TituloDivisao t = *DivisaoCredshop::LeTitulo(m_f.dm->Conexao(), QDate(2024, 1, 2), 1, 10, 1);
        CabecalhoDivisao c = DivisaoCredshop::Cabecalho(t, Currency::fromDouble(percentual));
        c.GER_NRP = parcelas;
        c.cartaoPresente = presente > 0;
        c.GER_CPR = Currency::fromDouble(presente);
        c.recalculaTaxa();
        TClientDataSet ds;
        DivisaoCredshop::CriaGrade(ds);
        DivisaoCredshop::MontaParcelas(ds, c);
        // The result counts the rows created, gift card included: 2 instalments and 1 card give 3.
        // The source is only changed, so it is not counted.
        QCOMPARE(DivisaoCredshop::Grava(*m_f.dm, t, c, ds, QDate(2024, 3, 17), 2, QDate(2024, 3, 17)),
                 int(linhas.size()));
        QCOMPARE(m_f.scalar(QStringLiteral("select REC_STD from RECEBER where REC_MCX = 10")).toString(),
                 QStringLiteral("2"));
        FbTransaction tr(m_f.dm->Conexao());
        // The source has REC_MCX 10 and the new rows do not, which is what separates them here.
        // Ordering by origin puts the gift card, 6, after the instalments, 1.
        FbStatement st(tr, QStringLiteral("select REC_ORI, REC_COD, REC_VLR, REC_VLT, REC_NTP, REC_STD, REC_DTV, "
                                          "REC_OCX, REC_OPE, REC_OMC, REC_OCO, REC_DTA, REC_PER, REC_TIP, REC_OB1 "
                                          "from RECEBER where REC_MCX <> 10 order by REC_ORI, REC_COD"));
        st.execute();
        QStringList achadas;
        while (st.next()) {
            achadas << QStringList{st.value(0).toString(),
                                   st.value(1).toString(),
                                   FormatarDecimalPonto(2, Currency::fromVariant(st.value(2))),
                                   FormatarDecimalPonto(2, Currency::fromVariant(st.value(3))),
                                   st.value(4).toString(),
                                   st.value(5).toString().trimmed(),
                                   st.value(6).toDate().toString(QStringLiteral("yyyy-MM-dd"))}
                           .join(QLatin1Char('|'));
            // These four columns lead back to the source: its date, period, REC_MCX and code, the
            // same key that LeTitulo was given.
            QCOMPARE(st.value(7).toDate(), QDate(2024, 1, 2));
            QCOMPARE(st.value(8).toInt(), 1);
            QCOMPARE(st.value(9).toInt(), 10);
            QCOMPARE(st.value(10).toInt(), 1);
            // The new rows carry the date and period passed to Grava, 17 March and 2, not the
            // source's 2 January and 1.
            QCOMPARE(st.value(11).toDate(), QDate(2024, 3, 17));
            QCOMPARE(st.value(12).toInt(), 2);
            QCOMPARE(st.value(13).toInt(), 2);
            // Only the gift card row is checked for a remark, which is the source's name followed
            // by a fixed ending.
            if (st.value(0).toInt() == 6)
                QCOMPARE(st.value(14).toString().trimmed(), QString::fromUtf8("COMPRA - CARTÃO PRESENTE"));
        }
        st.close();
        tr.commit();
        QCOMPARE(achadas, linhas);
    }

    void falhaNaoDeixaNada()
    {
        m_f.exec(QStringLiteral("delete from RECEBER"));
        TituloTeste fonte;
        fonte.tipo = 2;
        fonte.std = QStringLiteral("1");
        m_f.titulo(fonte);
        TituloDivisao t = *DivisaoCredshop::LeTitulo(m_f.dm->Conexao(), QDate(2024, 1, 2), 1, 10, 1);
        CabecalhoDivisao c = DivisaoCredshop::Cabecalho(t, Currency());
        c.GER_NRP = 2;
        TClientDataSet ds;
        DivisaoCredshop::CriaGrade(ds);
        DivisaoCredshop::MontaParcelas(ds, c);
        // A remark the column cannot hold: the database refuses the instalments after the source
        // was marked.
        t.REC_OB1 = QString(300, QLatin1Char('X'));
        // The long remark was put on the title in memory after the grid was built, so nothing
        // before the writing can refuse it.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 DivisaoCredshop::Grava(*m_f.dm, t, c, ds, QDate(2024, 3, 17), 1, QDate(2024, 3, 17)));
        // One row means that no instalment stayed behind, and the next check that the source's
        // mark was undone along with them.
        QCOMPARE(m_f.scalar(QStringLiteral("select count(*) from RECEBER")).toInt(), 1);
        QCOMPARE(m_f.scalar(QStringLiteral("select REC_STD from RECEBER")).toString(), QStringLiteral("1"));
    }
};

PDV_TEST_GUILESS_MAIN(TstDivideCredshopRules)
#include "tst_dividecredshop_rules.moc"
