// The charges dialog's checks: the total it accepts on a debt and on a credit, and the discount
// limit of a shop that sells on its own credit.
#include <receivables/movreceberseleciona_rules.h>

#include <core/clientdataset.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

// Feeds plain amounts to the charges rules, with no form and no database. Confirma judges a
// finished set of balance, fine, interest, discount and total, and names the field to return to
// when it refuses. The discount limit and the enabling of the discount also depend on a settings
// row, which is built in memory for each run. Amounts are written as doubles in the tables and
// turned into Currency just before the rules see them.
const QString kMaior =
    QStringLiteral("O total a receber não pode ser maior que o saldo devedor + multa + juro - desconto!");

Currency seleciona(double v)
{
    return Currency::fromDouble(v);
}

} // namespace

class TstMovReceberSelecionaRules : public QObject {
    Q_OBJECT

    static void settings(TClientDataSet &p, const QString &ucr, double dmpr)
    {
        // The rules are given a dataset holding only these two settings: PRS_UCR, "S" for a shop
        // with its own credit, and PRS_DMPR, the discount limit in percent.
        p.AddField(QStringLiteral("PRS_UCR"), ftString, 1);
        p.AddField(QStringLiteral("PRS_DMPR"), ftCurrency);
        // The fields have to be defined before the dataset is created, and it must exist before
        // the record is appended.
        p.CreateDataSet();
        p.AppendRecord({ucr, QVariant::fromValue(seleciona(dmpr))});
    }

private slots:
    void confirma_data()
    {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<double>("multa");
        QTest::addColumn<double>("juro");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        // Accepted rows carry this focus merely as a filler, as it is compared only when a message
        // is expected.
        const int total = int(CampoSelecao::Total);
        // 100 + 2 + 3 - 0 = 105 is the highest total accepted here; 106 is refused two rows below.
        QTest::newRow("saldo com multa e juro inteiro") << 100.0 << 2.0 << 3.0 << 0.0 << 105.0 << QString() << total;
        QTest::newRow("pagamento parcial") << 100.0 << 2.0 << 3.0 << 0.0 << 50.0 << QString() << total;
        QTest::newRow("acima do devido") << 100.0 << 2.0 << 3.0 << 0.0 << 106.0 << kMaior << total;
        // The discount of 110 exceeds the 105 owed and makes the total -5. The answer is the
        // message about the discount, not one about the total.
        QTest::newRow("desconto acima do devido")
            << 100.0 << 2.0 << 3.0 << 110.0 << -5.0
            << QStringLiteral("O Desconto não pode ser superior ao Saldo devedor + Multa + Juros!") << total;
        // This is the one refusal in the table that sends the focus to the fine instead of the
        // total.
        QTest::newRow("total zero") << 100.0 << 0.0 << 0.0 << 0.0 << 0.0
                                    << QStringLiteral("O total a receber não pode ser igual a  zero!")
                                    << int(CampoSelecao::Multa);
        QTest::newRow("fração de centavo some no arredondamento")
            << 100.0 << 0.0 << 0.0 << 0.0 << 100.004 << QString() << total;
        // 100.004 rounds to 100.00 and passes, while 100.005 rounds to 100.01, one cent more than
        // the 100 owed.
        QTest::newRow("meio centavo arredonda para cima") << 100.0 << 0.0 << 0.0 << 0.0 << 100.005 << kMaior << total;
        QTest::newRow("crédito inteiro") << -50.0 << 0.0 << 0.0 << 0.0 << -50.0 << QString() << total;
        QTest::newRow("parte do crédito") << -50.0 << 0.0 << 0.0 << 0.0 << -30.0 << QString() << total;
        // On a credit the size counts, not the signed value: -60 is the smaller number, yet it is
        // refused as more than the -50 available.
        QTest::newRow("mais que o crédito") << -50.0 << 0.0 << 0.0 << 0.0 << -60.0 << kMaior << total;
        QTest::newRow("positivo num crédito")
            << -50.0 << 0.0 << 0.0 << 0.0 << 10.0
            << QStringLiteral("O total a receber não pode ser maior que zero para as devoluções!") << total;
    }
    void confirma()
    {
        QFETCH(double, saldo);
        QFETCH(double, multa);
        QFETCH(double, juro);
        QFETCH(double, desconto);
        QFETCH(double, total);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        const ValoresSelecao v{seleciona(saldo), seleciona(multa), seleciona(juro), seleciona(desconto),
                               seleciona(total)};
        // No row expects Desconto, so a refusal that left the field unset would fail the
        // comparison below.
        CampoSelecao campo = CampoSelecao::Desconto;
        const Result<> r = MovReceberSelecionaRules::Confirma(v, &campo);
        QCOMPARE(r.message(), mensagem);
        if (!mensagem.isEmpty())
            QCOMPARE(int(campo), foco);
    }

    // Leaving a charge field: the limit is PRS_DMPR percent of balance + fine + interest.
    void limiteDesconto_data()
    {
        QTest::addColumn<QString>("ucr");
        QTest::addColumn<double>("dmpr");
        QTest::addColumn<double>("multa");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<QString>("mensagem");
        const QString dez = QStringLiteral("Desconto maior do que o limite permitido de 10%");
        QTest::newRow("no limite") << "S" << 10.0 << 0.0 << 10.0 << QString();
        QTest::newRow("um centavo acima") << "S" << 10.0 << 0.0 << 10.01 << dez;
        // The fine raises the base to 105, so 10 percent allows 10.50; without it this discount
        // would be over the limit.
        QTest::newRow("limite conta a multa") << "S" << 10.0 << 5.0 << 10.5 << QString();
        QTest::newRow("acima do limite com multa") << "S" << 10.0 << 5.0 << 10.51 << dez;
        // 2.5 percent of 100 is 2.50, so 3.00 is refused. The message writes the percentage with a
        // decimal comma, and a whole one without decimals.
        QTest::newRow("limite fracionário no texto")
            << "S" << 2.5 << 0.0 << 3.0 << QStringLiteral("Desconto maior do que o limite permitido de 2,5%");
        // A limit of zero means no limit, not that discounts are forbidden.
        QTest::newRow("sem limite") << "S" << 0.0 << 0.0 << 90.0 << QString();
        QTest::newRow("loja sem crediário próprio") << "N" << 10.0 << 0.0 << 90.0 << QString();
    }
    void limiteDesconto()
    {
        QFETCH(QString, ucr);
        QFETCH(double, dmpr);
        QFETCH(double, multa);
        QFETCH(double, desconto);
        QFETCH(QString, mensagem);
        TClientDataSet p;
        settings(p, ucr, dmpr);
        const MovReceberSelecionaRules regras(p, false);
        ValoresSelecao v{seleciona(100), seleciona(multa), Currency(), seleciona(desconto), Currency()};
        // The total is worked out from the other four amounts, so SaiEncargo gets a consistent
        // set.
        v.total = MovReceberSelecionaRules::Total(v);
        QCOMPARE(regras.SaiEncargo(v).message(), mensagem);
    }

    // A negative total closes the charges; the installation's switch closes the discount alone.
    void camposHabilitados()
    {
        TClientDataSet p;
        settings(p, QStringLiteral("S"), 0);
        // The total is left unset in both sets, so the 100 and the -50 balance are what tells the
        // debt from the credit.
        const ValoresSelecao divida{seleciona(100), Currency(), Currency(), Currency(), Currency()};
        const ValoresSelecao credito{seleciona(-50), Currency(), Currency(), Currency(), Currency()};
        QVERIFY(MovReceberSelecionaRules(p, false).DescontoHabilitado(divida));
        QVERIFY(!MovReceberSelecionaRules(p, true).DescontoHabilitado(divida));
        QVERIFY(MovReceberSelecionaRules::EncargosHabilitados(divida));
        QVERIFY(!MovReceberSelecionaRules::EncargosHabilitados(credito));
        // The discount stays closed on a credit even with the installation's switch off.
        QVERIFY(!MovReceberSelecionaRules(p, false).DescontoHabilitado(credito));
        QVERIFY(!MovReceberSelecionaRules::EncargosDoTipo(3));
    }
};

PDV_TEST_GUILESS_MAIN(TstMovReceberSelecionaRules)
#include "tst_movreceberseleciona_rules.moc"
