// The social-media route of the maker's REST API against a stand-in over HTTPS: what each
// operation sends, the answers it reads, the failures shown instead of thrown, and the maker's
// test machines kept from writing.
#include <cloud/zeltoapimidiassociais.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Runs the social-media client against an HTTPS stub and checks both sides: the requests that
// arrived and the texts the user would have been shown. The client logs in when it is constructed,
// so the stub must be started, with its login route set, before that. MessageRecorder is also
// created before the client, so a message shown during construction would be caught. Failures come
// back as an empty text or false, which is why the tests read the recorder as well as the return
// value.
class TstZeltoApiMidiasSociais : public QObject {
    Q_OBJECT

    static ZeltoApiAmbiente ambienteDoStub(const StubServer &stub)
    {
        // Only the production address is set, which is enough for an ordinary store. A test that
        // runs as one of the maker's machines must fill urlTeste itself, as semPermissao does.
        ZeltoApiAmbiente a;
        a.config.urlProducao = QString::fromLatin1(stub.url(""));
        a.config.email = QStringLiteral("loja@example.com");
        a.config.senha = QStringLiteral("segredo");
        a.config.arquivoCA = stub.certificatePath();
        a.maquina.grupoRede = a.maquina.dominioConta = QStringLiteral("LOJA");
        return a;
    }
    // A root with one contact and no _id, used for the insert, the change and the conversion
    // alike. rota() looks for these same values in the body sent.
    static TMidiasSociaisRoot umContato()
    {
        TMidiasSociaisRoot r;
        TMidiasSociaisDTO d;
        d.CLC_CON = QStringLiteral("ANA.LOJA");
        d.CLC_INF = QStringLiteral("52998224725");
        d.CLC_MDS = QStringLiteral("instagram.com/ana.loja");
        d.CLC_TIP = 4;
        r.midiassociais << d;
        return r;
    }
    // Joins the requests into one text such as "POST /auth/login;GET /x;", so a single comparison
    // checks methods, paths, order and number, and a surplus request shows up as well.
    static QByteArray caminhos(const QList<StubServer::Request> &pedidos)
    {
        QByteArray r;
        for (const StubServer::Request &p : pedidos)
            r += p.method + ' ' + p.path + ';';
        return r;
    }

private slots:
    // Covers both ends of the list and a number past it: 8 is still "Contato", while 9 falls back
    // to "Facebook", the same name as 0.
    void tipoMidia_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("0") << 0 << "Facebook";
        QTest::newRow("site") << 3 << "Site";
        QTest::newRow("contato") << 8 << "Contato";
        QTest::newRow("fora da lista") << 9 << "Facebook";
    }
    void tipoMidia()
    {
        QFETCH(int, tipo);
        QFETCH(QString, nome);
        QCOMPARE(TZeltoApiMidiasSociais::GetTipoMidia(tipo), nome);
    }

    // Login once when made, then the customer's contacts, a new one, a change and a removal.
    void rota()
    {
        StubServer stub(StubServer::Mode::Https);
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-1"})"); });
        // The id "a1" returned here is the one the removal further down puts in its path.
        stub.route("GET", "/midiassociais/52998224725", [](const StubServer::Request &) {
            return StubServer::Response::json(
                R"({"midiassociais":[{"CLC_CON":"11999990000","CLC_INF":"52998224725","CLC_MDS":"zap","CLC_TIP":1,"_id":"a1"}]})");
        });
        stub.route("POST", "/midiassociais/", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"dados":[{"GUID":0,"_id":"novo-9"}]})");
        });
        stub.route("PUT", "/midiassociais/",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"dados":[]})"); });
        stub.route("DELETE", "/midiassociais/a1",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"dados":[]})"); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TestSupport::TempDatabase db;
        MessageRecorder rec;
        TZeltoApiMidiasSociais api(&db.db(), nullptr, QStringLiteral("00011234"), ambienteDoStub(stub));
        // get() hands back the answer as text and leaves the parsing to the caller.
        const TMidiasSociaisRoot lidos = TMidiasSociaisRoot::FromJson(api.get(QStringLiteral("52998224725")).toUtf8());
        QCOMPARE(lidos.midiassociais.size(), 1);
        QCOMPARE(lidos.midiassociais.first()._id, QStringLiteral("a1"));
        QCOMPARE(lidos.midiassociais.first().CLC_TIP, 1);
        // The insert answers with the server's JSON, from which the caller reads the id given to
        // the new contact.
        const TResultRoot r = TResultRoot::FromJson(api.PostOrPut(umContato(), TTipoOperacao::toPost).toUtf8());
        QCOMPARE(r.Dados.first().Id, QStringLiteral("novo-9"));
        QVERIFY(!api.PostOrPut(umContato(), TTipoOperacao::toPut).isEmpty());
        QVERIFY(api.Delete(QStringLiteral("a1")));
        // A root without contacts answers an empty text and sends nothing; the request list below
        // holds a single POST to the route.
        QCOMPARE(api.PostOrPut(TMidiasSociaisRoot{}, TTipoOperacao::toPost), QString());
        // An empty text can also mean a failure, so the recorder must be empty to show that no
        // call above reported one.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        const QList<StubServer::Request> pedidos = stub.requests();
        // One login serves all four operations: the token is kept between calls.
        QCOMPARE(caminhos(pedidos), QByteArray("POST /auth/login;GET /midiassociais/52998224725;POST /midiassociais/;"
                                               "PUT /midiassociais/;DELETE /midiassociais/a1;"));
        // Index 2 is the insert, after the login and the query.
        const QJsonObject enviado =
            QJsonDocument::fromJson(pedidos.at(2).body).object().value("midiassociais").toArray().first().toObject();
        QCOMPARE(enviado.value("CLC_MDS").toString(), QStringLiteral("instagram.com/ana.loja"));
        QCOMPARE(enviado.value("CLC_TIP").toInt(), 4);
        QCOMPARE(enviado.value("CLC_INF").toString(), QStringLiteral("52998224725"));
    }

    // 201 stands beside 500 because the client accepts 200 alone; any other success code is
    // reported as a failure under the same first line.
    void falhas_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("primeira");
        QTest::newRow("erro do servidor") << 500 << "Erro na atualização da mídia social!";
        QTest::newRow("sucesso sem 200") << 201 << "Erro na atualização da mídia social!";
    }
    // A refused write is shown under its first line and answered empty; a failed removal false.
    void falhas()
    {
        QFETCH(int, status);
        QFETCH(QString, primeira);
        StubServer stub(StubServer::Mode::Https);
        // The login still succeeds, so the failures below belong to the operations themselves.
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-1"})"); });
        stub.route("POST", "/midiassociais/",
                   [status](const StubServer::Request &) { return StubServer::Response::text("recusado", status); });
        stub.route("DELETE", "/midiassociais/a1",
                   [status](const StubServer::Request &) { return StubServer::Response::text("recusado", status); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TestSupport::TempDatabase db;
        MessageRecorder rec;
        TZeltoApiMidiasSociais api(&db.db(), nullptr, QStringLiteral("00011234"), ambienteDoStub(stub));
        QCOMPARE(api.PostOrPut(umContato(), TTipoOperacao::toPost), QString());
        QVERIFY(!api.Delete(QStringLiteral("a1")));
        const QStringList t = rec.texts();
        // One message per failed call, in call order: index 0 is from the insert and index 1 from
        // the removal.
        QCOMPARE(t.size(), 2);
        // The carriage return is part of the comparison, so the first line must end exactly there,
        // with the detail after it.
        QVERIFY2(t.at(0).startsWith(primeira + QLatin1Char('\r')), qPrintable(t.at(0)));
        QVERIFY2(t.at(1).startsWith(QStringLiteral("Erro na busca da mídia social!\r")), qPrintable(t.at(1)));
        // With 201 there is no HTTP error to quote, so the detail must say that the code was not
        // 200.
        if (status == 201)
            QVERIFY(t.at(0).contains(QStringLiteral("Servidor não retornou código 200.")));
    }

    // The maker's test machines: writes refused with the box and nothing sent, but a conversion goes.
    void semPermissao()
    {
        StubServer stub(StubServer::Mode::Https);
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-1"})"); });
        stub.route("POST", "/midiassociais/",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"dados":[]})"); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TestSupport::TempDatabase db;
        ZeltoApiAmbiente a = ambienteDoStub(stub);
        // A machine of the maker's works against the test address, which ambienteDoStub leaves
        // unset. With both pointing to the stub, a request to either would be recorded.
        a.config.urlTeste = a.config.urlProducao;
        a.maquina.grupoRede = a.maquina.dominioConta = QStringLiteral("ZELTO");
        MessageRecorder rec;
        TZeltoApiMidiasSociais api(&db.db(), nullptr, QStringLiteral("00011234"), a);
        QCOMPARE(api.PostOrPut(umContato(), TTipoOperacao::toPost), QString());
        // The query is refused too, but silently: the recorder below holds one text, the one from
        // the refused insert.
        QCOMPARE(api.get(QStringLiteral("52998224725")), QString());
        QCOMPARE(rec.texts(), QStringList{"Ambienta de homologação/Testes: Contrato sem permissão para incluir ou "
                                          "editar mídias sociais."});
        // The same contact that was refused as toPost goes through as toConversao, so the
        // operation decides, not the data.
        QVERIFY(!api.PostOrPut(umContato(), TTipoOperacao::toConversao).isEmpty());
        // The login happens even without permission to write, since it belongs to construction.
        // The only other request is the conversion, which uses the same POST route as an insert.
        QCOMPARE(caminhos(stub.requests()), QByteArray("POST /auth/login;POST /midiassociais/;"));
    }
};

PDV_TEST_MAIN(TstZeltoApiMidiasSociais)
#include "tst_zeltoapimidiassociais.moc"
