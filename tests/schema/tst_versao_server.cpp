// The upgrade engine against the private Firebird server: an empty database reaches the
// current version, a second run changes nothing, and a failing step leaves it online.
#include <schema/versaosistema.h>

#include <core/fbdatabase.h>

#include "../support/privatefbserver.h"
#include "../support/templatedatabase.h"

#include <QtCore/QFile>
#include <QtTest/QtTest>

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
    TVersaoPAF engine;
    engine.setSenhas(senhas);
    engine.setInteraction(&rec);
    // A step failing on the way: the database stays online and keeps what came before.
    engine.setBeforeStepHook([](const QString &n) {
        if (n == QLatin1String("2000101"))
            throw FbError(QStringLiteral("falha provocada"));
    });
    QCOMPARE(engine.Atualiza(server->databaseUrl(path)), 4);
    QString max;
    versaoRows(params, &max);
    QCOMPARE(max, QStringLiteral("1901325"));

    engine.setBeforeStepHook({});
    rec.errors.clear();
    QCOMPARE(engine.Atualiza(server->databaseUrl(path)), 3);
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join('|')));
    QCOMPARE(versaoRows(params, &max), 1299);
    QCOMPARE(max, QStringLiteral("2501341"));
    QCOMPARE(engine.Atualiza(server->databaseUrl(path)), 1);
    QCOMPARE(versaoRows(params), 1299);
}

QTEST_GUILESS_MAIN(TstVersaoServer)
#include "tst_versao_server.moc"
