// A customer's note shared with the back-office server as the server sees it: the login, then the
// inclusion or deletion with the installation's bearer token, their headers, bodies and queries,
// and what a refusing or silent server gives the caller.
#include <registrations/fotoproduto.h>
#include <registrations/ocorrenciaretaguarda.h>

#include <tests/support/stubserver.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Plays the back office with a local stub server that records what it receives, then checks both
// the Result handed to the caller and the recorded requests. The parameters carry two credentials:
// user and password for the login, and the installation's token for the inclusion or deletion that
// follows. The stub's routes and answers must be set before it starts, and the parameters are
// built afterwards from the address it then has.
class TstOcorrenciaRetaguarda : public QObject {
    Q_OBJECT

    static ParametroRetaguarda parametros(const QString &url)
    {
        ParametroRetaguarda p;
        p.url = url;
        // Trailing slashes are dropped so that joining the address to a path such as
        // "/public/login" gives no double slash.
        while (p.url.endsWith(QLatin1Char('/')))
            p.url.chop(1);
        p.usuario = QStringLiteral("loja");
        p.senha = QStringLiteral("senha-retaguarda");
        // Differs from the "tk-do-login" the stub's login returns, so the authorization header
        // shows which of the two was sent.
        p.token = QStringLiteral("tk-instalacao");
        p.filial = 3;
        p.timeoutMs = 2000;
        return p;
    }
    static THorseVOOcorrencia ocorrencia()
    {
        THorseVOOcorrencia o;
        // Midnight local time is expected in the body as 2024-03-05T00:00:00.000Z: the Z is
        // written without shifting the hour to UTC.
        o.FCeo_Dte = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        o.FCeo_Fil = 3;
        o.FCeo_Int = 17;
        o.FCeo_Obs = QStringLiteral("PAGA EM DIA");
        o.fCeo_inf = QStringLiteral("52998224725");
        return o;
    }

private slots:
    void pedidos_data()
    {
        QTest::addColumn<bool>("exclui");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("erro");
        QTest::newRow("inclui aceito") << false << 200 << "";
        QTest::newRow("inclui recusado") << false << 500 << "Não foi possível se conectar a API.\rFilial sem acesso";
        // Only 200 counts as accepted. A 201 fails too, but its message is the bare answer,
        // without the connection text that goes before it on a 500.
        QTest::newRow("inclui 201 não é aceito") << false << 201 << "Filial sem acesso";
        QTest::newRow("exclui aceito") << true << 200 << "";
        QTest::newRow("exclui recusado") << true << 500 << "Não foi possível se conectar a API.\rFilial sem acesso";
    }
    // The login comes first; the request carries the installation's token whatever the login
    // answered, and the Part's headers.
    void pedidos()
    {
        QFETCH(bool, exclui);
        QFETCH(int, status);
        QFETCH(QString, erro);
        StubServer s;
        s.route("POST", "/public/login",
                [](const StubServer::Request &) { return StubServer::Response::text("tk-do-login"); });
        // One answer serves both routes; the status is captured by value because the server calls
        // it later.
        const auto responde = [status](const StubServer::Request &) {
            return StubServer::Response::text(status == 200 ? QByteArray("ok") : QByteArray("Filial sem acesso"),
                                              status);
        };
        s.route("POST", "/dideduvu/ocorrencia/salvar", responde);
        s.route("DELETE", "/dideduvu/ocorrencia/delete", responde);
        QVERIFY(s.start());
        const ParametroRetaguarda p = parametros(QString::fromLatin1(s.url("")));
        const Result<> r = exclui ? THorseControllerOcorrencia::Excluir(ocorrencia(), p)
                                  : THorseControllerOcorrencia::Incluir(ocorrencia(), p);
        QCOMPARE(r.message(), erro);
        const QList<StubServer::Request> vistos = s.requests();
        // Exactly the login and the operation: a refusal is not tried again.
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos.at(0).path, QByteArray("/public/login"));
        const QJsonObject login = QJsonDocument::fromJson(vistos.at(0).body).object();
        QCOMPARE(login.value(QStringLiteral("nome")).toString(), QStringLiteral("loja"));
        QCOMPARE(login.value(QStringLiteral("filial")).toInt(), 3);
        // Only the presence of contrato is checked, as its value is not set by this test.
        QVERIFY(login.contains(QStringLiteral("contrato")));
        const StubServer::Request &pedido = vistos.at(1);
        QCOMPARE(pedido.header("authorization"), QByteArray("Bearer tk-instalacao"));
        QCOMPARE(pedido.header("content-type"), QByteArray("application/text"));
        QCOMPARE(pedido.header("accept-charset"), QByteArray("utf-8, *;q=0.8"));
        // A deletion identifies the note wholly in the query, with the date cut to its day, and
        // sends no body. An inclusion puts the customer's document in the cpfcnpj header and the
        // rest in the body.
        if (exclui) {
            QCOMPARE(pedido.method, QByteArray("DELETE"));
            const QUrlQuery q(QString::fromLatin1(pedido.query));
            QCOMPARE(q.queryItemValue(QStringLiteral("insc")), QStringLiteral("52998224725"));
            QCOMPARE(q.queryItemValue(QStringLiteral("int")), QStringLiteral("17"));
            QCOMPARE(q.queryItemValue(QStringLiteral("fil")), QStringLiteral("3"));
            QCOMPARE(q.queryItemValue(QStringLiteral("dte")), QStringLiteral("2024-03-05"));
            QVERIFY(pedido.body.isEmpty());
        } else {
            QCOMPARE(pedido.header("cpfcnpj"), QByteArray("52998224725"));
            // Compared byte by byte, so the order of the keys and the three-digit milliseconds
            // count, and the document must not appear among them.
            QCOMPARE(pedido.body, QByteArray(R"({"Ceo_Dte":"2024-03-05T00:00:00.000Z","Ceo_Fil":3,"Ceo_Int":17,)"
                                             R"("Ceo_Obs":"PAGA EM DIA"})"));
        }
    }

    // A login answered 201 gives an empty token and no error; without a token of the
    // installation the request then goes with the login's empty one.
    void login201()
    {
        StubServer s;
        s.route("POST", "/public/login",
                [](const StubServer::Request &) { return StubServer::Response::text("criado", 201); });
        s.route("POST", "/dideduvu/ocorrencia/salvar",
                [](const StubServer::Request &) { return StubServer::Response::text("sem token", 401); });
        QVERIFY(s.start());
        ParametroRetaguarda p = parametros(QString::fromLatin1(s.url("")));
        // The installation's token is still set at this point, so the empty result shows that Auth
        // does not fall back on it.
        QCOMPARE(ClienteFotoRetaguarda::Auth(p), QString());
        // With no token of its own the request has to use the login's, which the 201 left empty.
        p.token.clear();
        QCOMPARE(THorseControllerOcorrencia::Incluir(ocorrencia(), p).message(),
                 QStringLiteral("Não foi possível se conectar a API.\rsem token"));
        // Nothing follows the word Bearer. The last request is the inclusion, after the logins of
        // Auth and of Incluir.
        QCOMPARE(s.requests().last().header("authorization"), QByteArray("Bearer"));
    }

    // A back office that takes the connection and never answers ends at the time-out.
    void semResposta()
    {
        // In line mode the stub accepts the connection, and the empty result of the handler sends
        // nothing back.
        StubServer mudo(StubServer::Mode::TcpLines);
        mudo.setLineHandler([](const QByteArray &) { return QByteArray(); });
        QVERIFY(mudo.start());
        ParametroRetaguarda p = parametros(QStringLiteral("http://127.0.0.1:%1").arg(mudo.port()));
        // Short, so that the test waits 300 ms rather than the usual 2000.
        p.timeoutMs = 300;
        const Result<> r = THorseControllerOcorrencia::Incluir(ocorrencia(), p);
        QVERIFY(!r);
        // With no answer at all the text begins with an extra carriage return, unlike the message
        // for a refused request, which starts directly with "Não foi".
        QVERIFY2(r.message().startsWith(QStringLiteral("\rNão foi possível se conectar a API.\r")),
                 qPrintable(r.message()));
        // The login carries the password, so a failure there must not bring it into the text shown
        // to the user.
        QVERIFY(!r.message().contains(QStringLiteral("senha-retaguarda")));
    }
};

PDV_TEST_MAIN(TstOcorrenciaRetaguarda)
#include "tst_ocorrenciaretaguarda.moc"
