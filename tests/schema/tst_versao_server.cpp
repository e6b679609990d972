// The upgrade engine against the private Firebird server: an empty database reaches the
// current version, a second run changes nothing, and a step failing after a metadata
// change leaves it online and as before that step.
#include <schema/versaosistema.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>

#include "../support/privatefbserver.h"
#include "../support/templatedatabase.h"
#include <tests/support/sqlteste.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

int versaoRows(const FbConnectParams &p, QString *max = nullptr)
{
    FbDatabase db;
    db.attach(p);
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select count(*), max(VRS_PAF) from VERSAO"));
    st.execute();
    st.next();
    const int n = st.value(0).toInt();
    if (max)
        *max = st.value(1).toString();
    st.close();
    tr.commit();
    return n;
}

} // namespace

class TstVersaoServer : public QObject {
    Q_OBJECT

private slots:
    void emptyDatabaseOnServer();
};

void TstVersaoServer::emptyDatabaseOnServer()
{
    TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
    if (!server)
        QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
    const QString path = server->dataFolder() + QStringLiteral("/versao.fdb");
    QFile::remove(path);
    const FbConnectParams params = server->params(path);
    {
        FbDatabase db;
        db.create(params);
    }
    VersaoSenhas senhas;
    senhas.normal = senhas.autenticada = senhas.fallback = server->password();

    TestSupport::VersaoRecorder rec;
    TVersaoPAF engine(*TSistema::GetInstance());
    engine.setSenhas(senhas);
    engine.setInteraction(&rec);
    // Step 1800605 failing after it dropped TR_MCX_INS (its settings update is refused):
    // the database stays online, keeps what came before and has none of the step.
    engine.setBeforeStepHook([&params](const QString &n) {
        if (n != QLatin1String("1800605"))
            return;
        FbDatabase other;
        other.attach(params);
        if (TestSupport::valorSql(other, QStringLiteral("select count(*) from PROPSISTEMA")).toInt() == 0)
            other.executeImmediate(QStringLiteral("insert into PROPSISTEMA (PRS_COD) values (1)"));
        other.executeImmediate(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'ajuste recusado'"));
        other.executeImmediate(QStringLiteral(
            "CREATE TRIGGER TR_TESTE_RECUSA FOR PROPSISTEMA ACTIVE BEFORE UPDATE POSITION 0 AS "
            "BEGIN IF (NEW.PRS_ECP = 'S') THEN EXCEPTION E_TESTE_RECUSA; END"));
    });
    QCOMPARE(engine.Atualiza(server->databaseUrl(path)), 4);
    QCOMPARE(rec.errors.size(), 1);
    QVERIFY2(rec.errors.first().contains(QStringLiteral("ajuste recusado")), qPrintable(rec.errors.first()));
    QString max;
    versaoRows(params, &max);
    QCOMPARE(max, QStringLiteral("1800601"));
    {
        FbDatabase other;
        other.attach(params);
        QCOMPARE(TestSupport::valorSql(
                     other, QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'TR_MCX_INS'"))
                     .toInt(),
                 1);
        other.executeImmediate(QStringLiteral("DROP TRIGGER TR_TESTE_RECUSA"));
    }

    // The next start runs the step whole.
    engine.setBeforeStepHook({});
    rec.errors.clear();
    QCOMPARE(engine.Atualiza(server->databaseUrl(path)), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    // A row for every step of the catalogue, up to its last.
    const int steps = int(VersaoCatalogo::rows().size());
    QCOMPARE(versaoRows(params, &max), steps);
    QCOMPARE(max, QString::fromLatin1(VersaoCatalogo::rows().last().number));
    QCOMPARE(engine.Atualiza(server->databaseUrl(path)), 1);
    QCOMPARE(versaoRows(params), steps);
    FbDatabase other;
    other.attach(params);
    QCOMPARE(TestSupport::valorSql(
                 other, QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'TR_MCX_INS'"))
                 .toInt(),
             0);
    QCOMPARE(TestSupport::valorSql(other, QStringLiteral("select first 1 PRS_ECP from PROPSISTEMA")).toString(),
             QStringLiteral("S"));
}

PDV_TEST_GUILESS_MAIN(TstVersaoServer)
#include "tst_versao_server.moc"
