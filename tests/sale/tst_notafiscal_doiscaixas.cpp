// Two tills on the private server closing fiscal-note sales of the same product at the same time,
// each a process of its own: every sale stored once, none asked to be finished again in vain,
// and the product's stock, the cash entries and the receivables exact.
#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <tests/sale/notafiscalfixture.h>
#include <tests/sale/saldolivro.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <memory>
#include <vector>

class TstNotaFiscalDoisCaixas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void mesmoProdutoAoMesmoTempo()
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        QVERIFY2(server, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/nfdoiscaixas-XXXXXX"));
        const QString path =
            server->dataFolder() + QStringLiteral("/nfdoiscaixas-%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(path);
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        const auto apaga = qScopeGuard([&] { QFile::remove(path); });
        FbDatabase db;
        db.attach(server->params(path));
        NotaFiscalFixture::preparaBanco(db);
        const int estoque = 500;
        TestSupport::executaSql(db, QStringLiteral("update PRODUTO set PRO_QTD = ? where PRO_COD = 1"), {estoque});

        // Enough sales that the two tills' closes overlap on the product's row.
        const int vendas = 40;
        std::vector<std::unique_ptr<QProcess>> caixas;
        for (int n = 0; n < 2; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), server->password());
            env.remove(QStringLiteral("PDV_MATA_EM"));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QString dir = pasta.filePath(QStringLiteral("caixa%1").arg(n + 1));
            QDir().mkpath(dir);
            p->start(TestSupport::buildPath("NOTAFISCAL_INTERROMPIDO"),
                     {server->databaseUrl(path), dir, QString::number(vendas)});
            caixas.push_back(std::move(p));
        }
        for (int n = 0; n < 2; ++n) {
            QProcess &p = *caixas[size_t(n)];
            QVERIFY(p.waitForFinished(5 * 60 * 1000));
            const QString saida = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(saida));
            // A box shown means a close the operator had to repeat or a service that failed.
            QVERIFY2(saida.trimmed().isEmpty(), qPrintable(saida));
            const SaldoLivro cashback(pasta.filePath(QStringLiteral("caixa%1/cashback").arg(n + 1)),
                                      OperacoesExternas::kCashback);
            QCOMPARE(cashback.Lancamentos().size(), vendas);
        }

        const auto valor = [&db](const QString &sql) {
            FbTransaction tr(db, true, true);
            FbStatement st(tr, sql);
            st.execute();
            return st.next() ? st.value(0).toLongLong() : -1;
        };
        const qint64 total = 2 * vendas;
        const QList<std::pair<QString, qint64>> esperado{
            {QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null"), total},
            {QStringLiteral("select count(*) from MOVIMENTO"), total},
            {QStringLiteral("select count(distinct MOV_SEQ) from MOVIMENTO"), total},
            {QStringLiteral("select count(*) from MOVIMENTOITENS where MOI_PRO = 1"), total},
            {QStringLiteral("select cast(PRO_QTD as integer) from PRODUTO where PRO_COD = 1"), estoque - total},
            {QStringLiteral("select count(distinct MCX_COD) from MOVIMENTOCAIXA where MCX_TIP = 8"), total},
            {QStringLiteral("select count(*) from MOVIMENTO join MOVIMENTOCAIXA on MCX_COD = MOV_MCF"), total},
            {QStringLiteral("select cast(sum(MCX_VLR) * 100 as bigint) from MOVIMENTOCAIXA"), total * 12000},
            {QStringLiteral("select cast(sum(MOV_TOT) * 100 as bigint) from MOVIMENTO"), total * 12000},
            {QStringLiteral("select count(*) from RECEBER join MOVIMENTO on MOV_MCF = REC_MCX"), total},
            {QStringLiteral("select count(*) from MOVIMENTOPARCELAS"), 2 * total},
        };
        for (const auto &[sql, quanto] : esperado)
            QVERIFY2(valor(sql) == quanto, qPrintable(sql + QStringLiteral(": ") + QString::number(valor(sql))));
        db.detach();
    }
};

PDV_TEST_GUILESS_MAIN(TstNotaFiscalDoisCaixas)
#include "tst_notafiscal_doiscaixas.moc"
