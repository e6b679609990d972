// Titles kept by hand over the upgraded database with an open till: the refusals of change and
// deletion as a table of named titles, what a deletion leaves in the till, a division undone, and
// a balance taken over from a previous system.
#include <receivables/manutencaotitulo_rules.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <tests/cash/caixafixture.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

Currency vm(double v)
{
    return Currency::fromDouble(v);
}

} // namespace

// Checks the title maintenance rules against one database and one open till shared by all the
// tests. titulo() writes titles straight into RECEBER, le() reads them back through the rules, and
// caixa() sums the till so that a deletion can be compared before and after. Each test works on
// its own REC_MCX numbers (10 to 17, 30, 40 to 42), and Qt runs the tests in the order declared,
// on which exclusaoVoltaOCaixa relies.
class TstManutencaoTituloRules : public QObject {
    Q_OBJECT

    CaixaFixture m_f;

    // A title of the open till (or of yesterday); REC_MCX null lets the database give a manual
    // title its own cash entry.
    void titulo(QVariant mcx, int cod, int ori, double valor, const QString &std = QStringLiteral("0"),
                int diasAtras = 0, const QVariantList &origem = {})
    {
        // One day back is enough to make the title belong to another till, since REC_DTA is part
        // of the key by which it is found.
        const QDate dta = QDate::currentDate().addDays(-diasAtras);
        // The value is bound twice, to REC_VLT and REC_VLR. origem holds the date, period, REC_MCX
        // and REC_COD of the title this one was divided from; value() on the empty default list
        // gives an invalid QVariant, so an undivided title gets nulls in those four columns.
        m_f.exec(
            QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                           "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP, "
                           "REC_OCX, REC_OPE, REC_OMC, REC_OCO) "
                           "values (?, 1, ?, ?, ?, 1, 'CPF', '11111111111', ?, ?, ?, ?, 2, ?, 1, 'N', ?, ?, ?, ?)"),
            {dta, mcx, cod, ori, dta, dta.addMonths(1), valor, valor, std, origem.value(0), origem.value(1),
             origem.value(2), origem.value(3)});
    }
    // A title that isn't found comes back default-constructed instead of failing here, so callers
    // that depend on it should check REC_MCX first, as recusas() does. The day must match the one
    // given to titulo().
    TituloManutencao le(int mcx, int cod, int diasAtras = 0)
    {
        ManutencaoTituloRules r(*m_f.m_dm);
        return r.Titulo(QDate::currentDate().addDays(-diasAtras), 1, mcx, cod).value_or(TituloManutencao());
    }
    // What the till holds over all its entries: value and own-credit column.
    QString caixa() const
    {
        // The coalesce calls turn the sums of an empty table into zeros. The three sums come back
        // as one piece of text, so comparing two snapshots covers value, MCX_CRD and MCX_CRM
        // together.
        return m_f
            .linhas(QStringLiteral("select coalesce(sum(MCX_VLR), 0), coalesce(sum(MCX_CRD), 0), "
                                   "coalesce(sum(MCX_CRM), 0) from MOVIMENTOCAIXA"))
            .value(0);
    }

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_f.monta(QStringLiteral("manutencaotitulo"), &erro, 1), qPrintable(erro));
        // Named titles, each its own case of the refusal table.
        titulo(10, 1, 2, 100); // venda
        titulo(11, 1, 3, 100); // devolução
        titulo(12, 1, 5, -20); // troco crédito
        titulo(13, 1, 1, 100, QStringLiteral("3")); // parcela dividida
        titulo(14, 1, 1, 100, QStringLiteral("0"), 1); // outro caixa
        titulo(15, 1, 1, 100); // manual pago em parte
        titulo(16, 1, 1, 100); // manual com multa paga
        titulo(17, 1, 1, 100); // manual sem pagamentos
        // Pays 40 of the 100 of title 15, leaving it partly open.
        m_f.exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP, "
                                "PRE_MUL, PRE_JUR, PRE_DES, PRE_DTP) values (current_date, 1, 15, 1, 1, 40, 0, 0, 0, "
                                "current_date)"));
        // The 5 paid on title 16 is all fine (PRE_VLP 5, PRE_MUL 5), so its balance still equals
        // its value of 100. Comparing balance with value would miss this payment; the refusal has
        // to come from the payment itself.
        m_f.exec(QStringLiteral("insert into RECEBERPAGTO (PRE_DTA, PRE_PER, PRE_MCX, PRE_REC, PRE_COD, PRE_VLP, "
                                "PRE_MUL, PRE_JUR, PRE_DES, PRE_DTP) values (current_date, 1, 16, 1, 1, 5, 5, 0, 0, "
                                "current_date)"));
    }
    void cleanupTestCase() { m_f.desmonta(); }

    void recusas_data()
    {
        QTest::addColumn<int>("mcx");
        QTest::addColumn<int>("dias");
        // The expected refusal texts for change and deletion; an empty one means the operation is
        // allowed.
        QTest::addColumn<QString>("alterar");
        QTest::addColumn<QString>("excluir");
        const QString manual = QStringLiteral("Permitido alteração somente para lançamento manual!");
        const QString soManuais = QStringLiteral("Exclusão somente para lancamentos manuais!");
        const QString pagos = QStringLiteral("Título com pagamentos não pode ser excluído!");
        QTest::newRow("venda") << 10 << 0 << manual << soManuais;
        QTest::newRow("devolução") << 11 << 0 << manual << soManuais;
        // The two answers are independent: change given as credit may be altered but not deleted,
        // while a divided instalment is the reverse.
        QTest::newRow("troco crédito") << 12 << 0 << "" << soManuais;
        QTest::newRow("parcela dividida") << 13 << 0 << "Não é permitido alterar parcela dividida!"
                                          << "";
        // Manual like title 17, so the date is what brings the refusal. dias is 1 because the
        // title was written with yesterday's date and wouldn't be found under today's.
        QTest::newRow("outro caixa") << 14 << 1
                                     << "Permitido alteração somente para lançamento originado do mesmo caixa!"
                                     << "Permitido exclusão somente para lançamento originado do mesmo caixa!";
        QTest::newRow("pago em parte") << 15 << 0 << "" << pagos;
        QTest::newRow("multa paga, saldo igual ao valor") << 16 << 0 << "" << pagos;
        QTest::newRow("sem pagamentos") << 17 << 0 << ""
                                        << "";
    }
    void recusas()
    {
        QFETCH(int, mcx);
        QFETCH(int, dias);
        QFETCH(QString, alterar);
        QFETCH(QString, excluir);
        ManutencaoTituloRules r(*m_f.m_dm);
        const TituloManutencao t = le(mcx, 1, dias);
        // Proves the title was found; otherwise the rules would be judging the empty one that le()
        // returns.
        QCOMPARE(t.REC_MCX, mcx);
        // message() is empty on success, so one comparison covers both the allowed and the refused
        // rows.
        QCOMPARE(r.PodeAlterar(t).message(), alterar);
        QCOMPARE(r.PodeExcluir(t).message(), excluir);
    }

    void valores()
    {
        // The instalment comes first and the invoice second: 150 against 100 is refused, while 100
        // against 100 passes because the limit itself is allowed.
        QCOMPARE(ManutencaoTituloRules::ValidaParcela(vm(150), vm(100)).message(),
                 QStringLiteral("Total da parcela não pode ultrapassar o valor da fatura!"));
        QVERIFY(ManutencaoTituloRules::ValidaParcela(vm(100), vm(100)));
        // Here the invoice comes first, so each zero asks for its own field.
        QCOMPARE(ManutencaoTituloRules::ValidaGravacao(vm(0), vm(10)).message(),
                 QStringLiteral("Favor informar valor da fatura!"));
        QCOMPARE(ManutencaoTituloRules::ValidaGravacao(vm(10), vm(0)).message(),
                 QStringLiteral("Favor informar valor da parcela!"));
        ManutencaoTituloRules r(*m_f.m_dm);
        QCOMPARE(r.PodeIncluir(1, QStringLiteral("1")).message(),
                 QStringLiteral("Sem permissão para incluir crediário shopping!"));
        QCOMPARE(r.PodeIncluir(0, QString()).message(), QStringLiteral("Informe o colaborador!"));
        QVERIFY(r.PodeIncluir(0, QStringLiteral("11111111111")));
        // Runs after the accepted call above, which needs PRS_UCR not to be "N"; the same
        // arguments are now refused. The property is cleared afterwards because the later tests
        // share it.
        m_f.setProp("PRS_UCR", QStringLiteral("N"));
        QCOMPARE(r.PodeIncluir(0, QStringLiteral("11111111111")).message(),
                 QStringLiteral("Sem permissão para crediário próprio!"));
        m_f.setProp("PRS_UCR", QString());
    }

    // A manual title typed and deleted: the kind-27 reversal stays, the title's own entry points
    // to it and stays too, and the till holds what it held before the title was typed.
    void exclusaoVoltaOCaixa()
    {
        // Taken before the title is written, since writing it already changes the till.
        const QString antes = caixa();
        titulo(QVariant(), 1, 1, 100);
        // The database chose the number, so it is found by exclusion. That works while the titles
        // of initTestCase, 10 to 17, are the others in the table; the tests that add 30 and 40 to
        // 42 must stay after this one.
        const int mcx = m_f.linhas(QStringLiteral("select REC_MCX from RECEBER where REC_MCX not between 10 and 17"))
                            .value(0)
                            .toInt();
        QVERIFY(mcx > 0);
        // Without this the later comparison would also pass if the title had never reached the
        // till.
        QVERIFY(caixa() != antes);
        ManutencaoTituloRules r(*m_f.m_dm);
        const TituloManutencao t = le(mcx, 1);
        QVERIFY(r.PodeExcluir(t));
        const Result<RecordedCashMovement> e = r.Exclui(t);
        QVERIFY2(e, qPrintable(e.message()));
        // The 100 entered with the title and the -100 of the reversal cancel out in all three
        // sums.
        QCOMPARE(caixa(), antes);
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_CRD, MCX_HIS from MOVIMENTOCAIXA "
                                           "where MCX_COD = %1")
                                .arg(e->MCX_COD)),
                 QStringList{QStringLiteral("27|-100|-100|ESTORNO LANCAMENTO DE CREDIARIO MANUAL")});
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_MCX from MOVIMENTOCAIXA where MCX_COD = %1").arg(mcx)),
                 QStringList{QStringLiteral("5|%1").arg(e->MCX_COD)});
        // The title itself is gone, though both cash entries remain.
        QVERIFY(!r.Titulo(QDate::currentDate(), 1, mcx, 1));
    }

    void exclusaoDeCreditoManual()
    {
        // A credit is a negative title, so its reversal is positive: -30 gives 30. It goes to
        // MCX_CRM and leaves MCX_CRD at 0, the opposite of the manual title above, and the history
        // text differs too.
        titulo(30, 1, 4, -30);
        ManutencaoTituloRules r(*m_f.m_dm);
        const Result<RecordedCashMovement> e = r.Exclui(le(30, 1));
        QVERIFY(e);
        QCOMPARE(m_f.linhas(QStringLiteral("select MCX_TIP, MCX_VLR, MCX_CRM, MCX_CRD, MCX_HIS from MOVIMENTOCAIXA "
                                           "where MCX_COD = %1")
                                .arg(e->MCX_COD)),
                 QStringList{QStringLiteral("27|30|30|0|ESTORNO LANCAMENTO DE CREDITO MANUAL")});
    }

    // A store-card title divided into two instalments: the division undone restores the source
    // to "A dividir"; with the source gone nothing changes.
    void divisaoDesfeita()
    {
        const QDate hoje = QDate::currentDate();
        titulo(40, 1, 1, 100, QStringLiteral("2"));
        // Both instalments name title 40/1 of today as their source, while the one under 42 names
        // 99/1, which doesn't exist.
        titulo(41, 1, 8, 50, QStringLiteral("3"), 0, {hoje, 1, 40, 1});
        titulo(41, 2, 8, 50, QStringLiteral("3"), 0, {hoje, 1, 40, 1});
        titulo(42, 1, 8, 50, QStringLiteral("3"), 0, {hoje, 1, 99, 1});
        ManutencaoTituloRules r(*m_f.m_dm);
        QVERIFY(r.PodeExcluir(le(41, 2)));
        // Undoing through one instalment removes both: after the call on 41/2, 41/1 is gone as
        // well, and the source moves from status 2 back to 1.
        QVERIFY(r.DesfazDivisao(le(41, 2)));
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_MCX, REC_COD, REC_STD from RECEBER where REC_MCX between 40 "
                                           "and 42 order by REC_MCX, REC_COD")),
                 (QStringList{"40|1|1", "42|1|3"}));
        QCOMPARE(r.DesfazDivisao(le(42, 1)).message(),
                 QStringLiteral("Parcela original não existe mais, exclusão cancelada!"));
        // The refusal comes before anything is deleted, so the instalment without a source is
        // still there.
        QCOMPARE(m_f.linhas(QStringLiteral("select count(*) from RECEBER where REC_MCX = 42")), QStringList{"1"});
    }

    // Alt+F8: no number or 0 writes nothing; 500 from a supervisor, or with the manager's
    // password, becomes a store-card title of the network; a refused password writes nothing.
    void saldoAnterior()
    {
        // The type and number set here are expected in REC_TPC and REC_INF of the new title.
        m_f.setProp("PRS_TCC", QStringLiteral("CNPJ"));
        m_f.setProp("PRS_ICC", QStringLiteral("99999999000191"));
        ManutencaoTituloRules r(*m_f.m_dm);
        const int antes = m_f.conta("RECEBER");
        int pedidos = 0;
        // Refuses the password and counts the requests, so the test can also tell when nobody was
        // asked.
        const auto nega = [&] {
            ++pedidos;
            return false;
        };
        // Nothing to record counts as success, not as an error: the Result holds, but the optional
        // inside it is empty.
        for (const char *texto : {"abc", "0", "-5"}) {
            const auto sem = r.SaldoAnterior(QLatin1String(texto), nega, QDate(2024, 5, 6));
            QVERIFY(sem);
            QVERIFY(!sem->has_value());
        }
        // An unusable amount is turned away before the password is asked for; the 500 below is the
        // first to ask.
        QCOMPARE(pedidos, 0);
        QCOMPARE(r.SaldoAnterior(QStringLiteral("500"), nega, QDate(2024, 5, 6)).message(),
                 QStringLiteral("Sem permissão para incluir saldo de sistema anterior!"));
        QCOMPARE(pedidos, 1);
        QCOMPARE(m_f.conta("RECEBER"), antes);
        const auto com = r.SaldoAnterior(
            QStringLiteral("500"), [] { return true; }, QDate(2024, 5, 6));
        QVERIFY2(com, qPrintable(com.message()));
        QVERIFY(com->has_value());
        // Two layers to open: value() gives the optional inside the Result, and the star gives the
        // title.
        const TituloManutencao t = *com.value();
        QCOMPARE(t.REC_TIP, 2);
        QCOMPARE(t.REC_VLR, vm(500));
        // Dated by the screen's day, not the machine's clock.
        QCOMPARE(m_f.linhas(QStringLiteral("select REC_OB1, REC_CTL, REC_STD, REC_TPC, REC_INF, REC_FUN, REC_DTE, "
                                           "REC_DTV from RECEBER where REC_MCX = %1")
                                .arg(t.REC_MCX)),
                 QStringList{QStringLiteral("SALDO EM ABERTO SISTEMA ANTERIOR|2|0|CNPJ|99999999000191|1|2024-05-06|"
                                            "2024-05-06")});
        // One row more than at the start, which also confirms that the refused and the empty
        // attempts left none behind.
        QCOMPARE(m_f.conta("RECEBER"), antes + 1);
    }
};

PDV_TEST_GUILESS_MAIN(TstManutencaoTituloRules)
#include "tst_manutencaotitulo_rules.moc"
