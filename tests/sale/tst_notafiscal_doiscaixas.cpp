// Two tills on the private server closing fiscal-note sales of the same product at the same time,
// each a process of its own: every sale stored once, none asked to be finished again in vain,
// and the product's stock, the cash entries and the receivables exact; with the program's note
// generator, every sale with its note and the series numbered without a gap or a repeat.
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

    // The database on the private server with the sale's registrations; its path.
    QString banco(FbDatabase &db, const QString &nome)
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        if (!server)
            return QString();
        const QString path =
            server->dataFolder() + QStringLiteral("/%1-%2.fdb").arg(nome).arg(QCoreApplication::applicationPid());
        QFile::remove(path);
        QString erro;
        if (!TestSupport::TemplateDatabase::copyTo(path, &erro)) {
            qWarning() << erro;
            return QString();
        }
        db.attach(server->params(path));
        NotaFiscalFixture::preparaBanco(db);
        return path;
    }
    // Both tills started together, each closing `vendas` sales; the output of each (empty when
    // no box was shown and every sale was stored).
    QStringList caixas(const QString &path, QTemporaryDir &pasta, int vendas, const QString &documento = {})
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        std::vector<std::unique_ptr<QProcess>> processos;
        for (int n = 0; n < 2; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), server->password());
            env.remove(QStringLiteral("PDV_MATA_EM"));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QString dir = pasta.filePath(QStringLiteral("caixa%1").arg(n + 1));
            QDir().mkpath(dir);
            QStringList args{server->databaseUrl(path), dir, QString::number(vendas)};
            if (!documento.isEmpty())
                args << documento;
            p->start(TestSupport::buildPath("NOTAFISCAL_INTERROMPIDO"), args);
            processos.push_back(std::move(p));
        }
        QStringList saidas;
        for (auto &p : processos) {
            if (!p->waitForFinished(5 * 60 * 1000)) {
                saidas << QStringLiteral("caixa não terminou");
                continue;
            }
            const QString saida = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
            saidas << (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 ? saida
                                                                                     : QStringLiteral("saída %1: %2")
                                                                                           .arg(p->exitCode())
                                                                                           .arg(saida));
        }
        return saidas;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void mesmoProdutoAoMesmoTempo()
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        QVERIFY2(server, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/nfdoiscaixas-XXXXXX"));
        FbDatabase db;
        const QString path = banco(db, QStringLiteral("nfdoiscaixas"));
        QVERIFY(!path.isEmpty());
        const auto apaga = qScopeGuard([&] { QFile::remove(path); });
        const int estoque = 500;
        TestSupport::executaSql(db, QStringLiteral("update PRODUTO set PRO_QTD = ? where PRO_COD = 1"), {estoque});

        // Enough sales that the two tills' closes overlap on the product's row.
        const int vendas = 40;
        // A box shown means a close the operator had to repeat or a service that failed.
        QCOMPARE(caixas(path, pasta, vendas), (QStringList{QString(), QString()}));
        for (int n = 0; n < 2; ++n) {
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

    // Each sale's NFC-e made by the program's generator while the other till numbers its own in
    // the same series: the series' row is where the two meet, and the one that meets the other's
    // note makes its own again. Every sale has its one note, the numbers run on from the last
    // one used with no gap and no repeat.
    void notasDaMesmaSerie()
    {
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        QVERIFY2(server, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/nfnumeracao-XXXXXX"));
        FbDatabase db;
        const QString path = banco(db, QStringLiteral("nfnumeracao"));
        QVERIFY(!path.isEmpty());
        const auto apaga = qScopeGuard([&] { QFile::remove(path); });
        using TestSupport::executaSql;
        executaSql(db, QStringLiteral("update PRODUTO set PRO_QTD = 1000, PRO_ORI = '0'"));
        executaSql(db, QStringLiteral("insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', "
                                      "'SP')"));
        executaSql(db, QStringLiteral("insert into ESTADO (EST_SIG, EST_NOM, EST_VPI) values ('SP', 'SAO PAULO', 'N')"));
        executaSql(db, QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, "
                                      "DOF_AZU, DOF_MUN, DOF_OSF) values (2, '11222333000181', '65', '1', 41, 'N', "
                                      "3550308, 'E')"));
        executaSql(db, QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN, CLI_ICM, CLI_ICF, "
                                      "CLI_EEN, CLI_ENU, CLI_EPA) values ('CPF', ?, 'MARIA SILVA', 3550308, 'N', '1', "
                                      "'RUA A', 10, 1058)"),
                   {SaldoLivro::kCliente});
        executaSql(db, QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_CFO, OPC_CFF, OPC_CFX, "
                                      "OPC_ICM) values (1, 'VENDA', '5102', '6102', '7102', 'S')"));
        for (const auto &[chave, valor] : {std::pair{"PRS_OPV", QVariant(1)}, std::pair{"PRS_DAN", QVariant("1")}})
            executaSql(db,
                       QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT, PRP_CHA) values (?, ?, ?) "
                                      "matching (PRP_COD)"),
                       {QLatin1String(chave), valor.typeId() == QMetaType::Int ? valor : QVariant(),
                        valor.typeId() == QMetaType::Int ? QVariant() : valor});

        const int vendas = 100;
        QCOMPARE(caixas(path, pasta, vendas, QStringLiteral("2")), (QStringList{QString(), QString()}));

        const auto valor = [&db](const QString &sql) {
            FbTransaction tr(db, true, true);
            FbStatement st(tr, sql);
            st.execute();
            return st.next() ? st.value(0).toLongLong() : -1;
        };
        const qint64 total = 2 * vendas;
        const QList<std::pair<QString, qint64>> esperado{
            {QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null"), total},
            {QStringLiteral("select count(*) from NOTAFISCAL"), total},
            {QStringLiteral("select count(distinct NFS_MOV) from NOTAFISCAL"), total},
            {QStringLiteral("select count(*) from MOVIMENTO where not exists (select 1 from NOTAFISCAL "
                            "where NFS_MOV = MOV_COD)"),
             0},
            {QStringLiteral("select count(*) from NOTAVENDAPENDENTE"), 0},
            {QStringLiteral("select count(distinct NFS_NRO) from NOTAFISCAL where NFS_DOF = 2"), total},
            {QStringLiteral("select min(NFS_NRO) from NOTAFISCAL"), 42},
            {QStringLiteral("select max(NFS_NRO) from NOTAFISCAL"), 41 + total},
            {QStringLiteral("select DOF_NRA from DOCUMENTOFISCAL where DOF_COD = 2"), 41 + total},
        };
        for (const auto &[sql, quanto] : esperado)
            QVERIFY2(valor(sql) == quanto, qPrintable(sql + QStringLiteral(": ") + QString::number(valor(sql))));
        db.detach();
    }
};

PDV_TEST_GUILESS_MAIN(TstNotaFiscalDoisCaixas)
#include "tst_notafiscal_doiscaixas.moc"
