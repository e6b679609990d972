// The fiscal-note close killed (SIGKILL) at each of its steps: after the restart the database
// holds the whole sale (header, item, instalments, cash entry, receivable, stock) or none of it,
// and the cashback the stored sale owes is posted by the next start, once; a sale not stored
// leaves no record of outside money behind.
#include <core/dm.h>
#include <core/operacoesexternas.h>
#include <sale/repostagemsaldos.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/sale/saldolivro.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QProcess>
#include <QtTest/QTest>

// Each data row runs the whole cycle: the fixture builds a database and lets go of it, a child
// process closes one sale on it and dies at the named step, and the fixture opens the same file
// again for the checks. The expectations depend on a single flag, whether the sale was committed
// before the death.
class TstNotaFiscalInterrompido : public QObject {
    Q_OBJECT
    NotaFiscalFixture m_f;

    // The argument is what follows "from", so it may be a bare table name or a table with its
    // where clause.
    int conta(const QString &sql) const { return m_f.valor(QStringLiteral("select count(*) from ") + sql).toInt(); }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // Runs after every data row, also when a check returned early, so the next row's monta starts
    // from a clean fixture.
    void cleanup() { m_f.desmonta(); }

    void morteNoFechamento_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<bool>("gravada");
        // The flag turns true between "antes do commit" and "gravada": the commit is the one
        // boundary that decides whether the sale exists. The empty point is the run that is not
        // killed, shown as "sem morte".
        for (const auto &[ponto, gravada] :
             std::initializer_list<std::pair<const char *, bool>>{{"transacao", false},
                                                                  {"receber", false},
                                                                  {"cabecalho gravado", false},
                                                                  {"caixa", false},
                                                                  {"antes do commit", false},
                                                                  {"gravada", true},
                                                                  {"postada", true},
                                                                  {"cartoes confirmados", true},
                                                                  {"fim", true},
                                                                  {"", true}})
            QTest::newRow(*ponto ? ponto : "sem morte") << QString::fromLatin1(ponto) << gravada;
    }
    void morteNoFechamento()
    {
        QFETCH(QString, ponto);
        QFETCH(bool, gravada);
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        const QString banco = m_f.dir("nf.fdb");
        // The fixture's data module is released so that this process is not working on the
        // database while the child uses it.
        m_f.dm.reset();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_MATA_EM"), ponto);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // No number of sales is passed here, and the counts below expect the child to make one.
        p.start(TestSupport::buildPath("NOTAFISCAL_INTERROMPIDO"), {banco, m_f.roots->path()});
        QVERIFY(p.waitForFinished(60000));
        const QString saida =
            QString::number(p.exitCode()) + QLatin1Char(' ') + QString::fromUtf8(p.readAllStandardOutput());
        if (ponto.isEmpty()) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QVERIFY2(p.exitCode() == 0, qPrintable(saida));
        } else {
            // A child that ends normally has not died at the chosen step, and the row would then
            // prove nothing about it, so a crash exit is required.
            QVERIFY2(p.exitStatus() == QProcess::CrashExit, qPrintable(saida));
        }

        // The restart, on the same database.
        m_f.abre(banco);
        QCOMPARE(conta(QStringLiteral("MOVIMENTO")), gravada ? 1 : 0);
        // One sale of 120 gives two instalments, one cash entry and one receivable of 60; without
        // the commit every count must be 0. The tables counted again without a filter catch an
        // extra row with another value.
        const QList<std::pair<QString, int>> linhas{
            {QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null and MOV_MCF > 0"), 1},
            {QStringLiteral("MOVIMENTOITENS where MOI_PRO = 1 and MOI_QTD = 1"), 1},
            {QStringLiteral("MOVIMENTOPARCELAS"), 2},
            {QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8 and MCX_VLR = 120"), 1},
            {QStringLiteral("MOVIMENTOCAIXA"), 1},
            {QStringLiteral("RECEBER where REC_VLR = 60"), 1},
            {QStringLiteral("RECEBER"), 1},
        };
        for (const auto &[tabela, quantas] : linhas)
            QVERIFY2(conta(tabela) == (gravada ? quantas : 0), qPrintable(tabela));
        // The header must point to the cash entry that was really stored. Both queries give one
        // value because the counts above have proved a single row in each table.
        if (gravada)
            QCOMPARE(m_f.valor(QStringLiteral("select MOV_MCF from MOVIMENTO")).toInt(),
                     m_f.valor(QStringLiteral("select MCX_COD from MOVIMENTOCAIXA")).toInt());
        // The fixture starts product 1 with 50 units and the sale takes one.
        QCOMPARE(m_f.valor(QStringLiteral("select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 1")).toInt(),
                 gravada ? 49 : 50);

        // The next start posts what the stored sale still owes; a sale not stored owes nothing.
        SaldoLivro cashback(m_f.dir("cashback"), OperacoesExternas::kCashback);
        // For the later steps the child may have posted the cashback before dying, for the earlier
        // ones it is left to Executa. Either way the list must hold the sale's code once, and a
        // second posting would make it two entries long.
        TRepostagemSaldos(m_f.dm->Conexao(), {&cashback}).Executa();
        const QString venda =
            gravada ? m_f.valor(QStringLiteral("select MOV_COD from MOVIMENTO")).toString() : QString();
        QCOMPARE(cashback.Lancamentos(), gravada ? QStringList{venda} : QStringList());
        // Nothing may remain pending after Executa, whichever step the child died at.
        QCOMPARE(OperacoesExternas::Lista(m_f.dm->Conexao(), QStringLiteral("RD")).size(), 0);
    }
};

PDV_TEST_GUILESS_MAIN(TstNotaFiscalInterrompido)
#include "tst_notafiscal_interrompido.moc"
