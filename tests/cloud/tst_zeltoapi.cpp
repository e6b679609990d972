// The maker's REST API client: the host each kind of machine reaches, who may write to the cloud
// store, the token's life, and the receivables route against a stand-in API over HTTPS (the
// login, the headers and bodies it sends, the errors as the log and the caller get them).
#include <cloud/zeltoapi.h>
#include <cloud/zeltoapireceber.h>

#include <core/log.h>
#include <platform/pdverror.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Tests the client in two halves. The decisions (which host, whether the machine may write,
// whether the token has to be renewed) run without any network on the settings from ambiente().
// The receivables route runs against an HTTPS stub that each test starts for itself, with settings
// from ambienteDoStub(). Since the machine's details are passed in, the results do not depend on
// the computer that runs the test. The log file is what the route tests share, and init() removes
// it before each one.
class TstZeltoApi : public QObject {
    Q_OBJECT

    static ZeltoApiAmbiente ambiente(bool desenvolvimento, bool localHost, const QString &dominio)
    {
        ZeltoApiAmbiente a;
        // This address ends in a slash while the expected ones do not, so the production rows also
        // check that it is trimmed.
        a.config.urlProducao = QStringLiteral("https://api.fabricante.example/v1/");
        a.config.urlTeste = QStringLiteral("https://teste.fabricante.example/v1");
        a.config.urlDesenvolvimento = QStringLiteral("https://dev.fabricante.example/v1");
        a.config.urlLocal = QStringLiteral("http://127.0.0.1:3000");
        a.maquina.desenvolvimento = desenvolvimento;
        a.maquina.localHost = localHost;
        // The network group and the account's domain always get the same value here, so these
        // tests do not show which of the two decides.
        a.maquina.grupoRede = dominio;
        a.maquina.dominioConta = dominio;
        return a;
    }

    // The stand-in API: the login answers a token, the route its own answer.
    static ZeltoApiAmbiente ambienteDoStub(const StubServer &stub)
    {
        ZeltoApiAmbiente a;
        // The stub takes the place of the production host, which is where a LOJA machine is sent.
        // Callers start the stub first, since its address is copied here.
        a.config.urlProducao = QString::fromLatin1(stub.url(""));
        a.config.email = QStringLiteral("loja@example.com");
        // The quote inside the password is deliberate: it has to arrive escaped in the login's
        // JSON body.
        a.config.senha = QStringLiteral("s3gr\"edo");
        // Without this certificate file the client refuses the stub. The "semCA" case clears it to
        // get exactly that.
        a.config.arquivoCA = stub.certificatePath();
        a.maquina.grupoRede = a.maquina.dominioConta = QStringLiteral("LOJA");
        return a;
    }

    // Must be called before the stub starts, as the tests do with their other routes.
    static void rotaLogin(StubServer &stub)
    {
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-123"})"); });
    }

    // A TLog of the same name is opened only to learn the path of the file. A file that cannot be
    // read gives an empty string, so a check that looks for a text fails on it.
    static QString logReceber()
    {
        TLog log(QStringLiteral("TZeltoApiReceber.Log"), true, true);
        QFile f(log.path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // Runs before each data row too. Without it a line logged by one failure case could satisfy
    // the search made by the next.
    void init() { QFile::remove(TLog(QStringLiteral("TZeltoApiReceber.Log"), true, true).path()); }

    void baseUrl_data()
    {
        QTest::addColumn<bool>("desenvolvimento");
        QTest::addColumn<bool>("localHost");
        QTest::addColumn<QString>("dominio");
        QTest::addColumn<QString>("contrato");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("ambienteEsperado");
        // The environments travel as plain integers, so the enum needs no registration with Qt's
        // meta-type system to be a test column.
        const int dev = int(TAmbienteStore::asDesenvolvimento), tst = int(TAmbienteStore::asTeste),
                  prd = int(TAmbienteStore::asProducao);
        QTest::newRow("loja") << false << false << "LOJA" << "00011234" << "https://api.fabricante.example/v1" << prd;
        // The local host flag changes nothing for a machine without the maker's domain: it still
        // gets the production address.
        QTest::newRow("loja sem dominio") << false << true << "" << "00011234" << "https://api.fabricante.example/v1"
                                          << prd;
        QTest::newRow("desenvolvimento") << true << false << "LOJA" << "00011234" << "https://dev.fabricante.example/v1"
                                         << dev;
        // Development is decided before the domain and the contract. With ZELTO and 00012000,
        // which without the flag lead to production, the machine still gets the local address and
        // the development environment.
        QTest::newRow("desenvolvimento local") << true << true << "ZELTO" << "00012000" << "http://127.0.0.1:3000" << dev;
        QTest::newRow("fabricante") << false << false << "ZELTO" << "00011234" << "https://teste.fabricante.example/v1"
                                    << tst;
        QTest::newRow("fabricante local") << false << true << "ZELTO" << "00011234" << "http://127.0.0.1:3000" << tst;
        // From its fifth digit on, the contract 0001 2000 reads 2000, and that sends a maker's
        // machine to production instead of the test host.
        QTest::newRow("fabricante contrato 2000") << false << false << "ZELTO" << "00012000"
                                                  << "https://api.fabricante.example/v1" << prd;
        // For the host it is enough that the domain contains ZELTO. The right to write to the
        // cloud store is stricter, as gravaNaNuvem_data() shows with this same domain.
        QTest::newRow("dominio que contem ZELTO") << false << false << "ZELTOSUL" << "00011234"
                                                  << "https://teste.fabricante.example/v1" << tst;
    }
    void baseUrl()
    {
        QFETCH(bool, desenvolvimento);
        QFETCH(bool, localHost);
        QFETCH(QString, dominio);
        QFETCH(QString, contrato);
        QFETCH(QString, url);
        QFETCH(int, ambienteEsperado);
        const TUrl u = TLibAcessZeltoAPI::CanAcess(contrato, ambiente(desenvolvimento, localHost, dominio));
        QCOMPARE(u.url, url);
        QCOMPARE(int(u.Ambiente), ambienteEsperado);
        QCOMPARE(u.Dominio, dominio);
    }

    void semUrl()
    {
        ZeltoApiAmbiente a = ambiente(false, false, QStringLiteral("LOJA"));
        // Once blanks and slashes are trimmed nothing is left, so this counts as no address at
        // all.
        a.config.urlProducao = QStringLiteral(" / ");
        QVERIFY_THROWS_EXCEPTION(PdvError, TLibAcessZeltoAPI::CanAcess(QStringLiteral("00011234"), a));
        // The call above has already shown that the exception is thrown, so this second one only
        // reads its message and needs no failure branch.
        try {
            TLibAcessZeltoAPI::CanAcess(QStringLiteral("00011234"), a);
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Não foi possível definir a url"));
        }
    }

    // The maker's own test machines never write to the cloud store; an unset development host
    // must not let them.
    void gravaNaNuvem_data()
    {
        QTest::addColumn<bool>("desenvolvimento");
        QTest::addColumn<QString>("dominio");
        QTest::addColumn<QString>("contrato");
        QTest::addColumn<bool>("semHostsDeDesenvolvimento");
        QTest::addColumn<bool>("pode");
        QTest::newRow("loja") << false << "LOJA" << "00011234" << false << true;
        QTest::newRow("fabricante em teste") << false << "ZELTO" << "00011234" << false << false;
        QTest::newRow("fabricante contrato 2000") << false << "ZELTO" << "00012000" << false << true;
        // The digits 2000 are there, but at the start. From the fifth digit on the contract reads
        // 1234, so the machine is still refused.
        QTest::newRow("2000 fora do quinto digito") << false << "ZELTO" << "20001234" << false << false;
        // The domain has to be exactly ZELTO to be refused. ZELTOSUL may write, although baseUrl()
        // sends it to the test host.
        QTest::newRow("dominio mais longo") << false << "ZELTOSUL" << "00011234" << false << true;
        // The same maker's machine and contract as the refused row, with development switched on,
        // may write.
        QTest::newRow("fabricante em desenvolvimento") << true << "ZELTO" << "00011234" << false << true;
        QTest::newRow("hosts de desenvolvimento vazios") << false << "ZELTO" << "00011234" << true << false;
    }
    void gravaNaNuvem()
    {
        QFETCH(bool, desenvolvimento);
        QFETCH(QString, dominio);
        QFETCH(QString, contrato);
        QFETCH(bool, semHostsDeDesenvolvimento);
        QFETCH(bool, pode);
        ZeltoApiAmbiente a = ambiente(desenvolvimento, false, dominio);
        // Only the development and local addresses are emptied. The production and test ones stay,
        // so the answer cannot come from having no address at all.
        if (semHostsDeDesenvolvimento)
            a.config.urlDesenvolvimento = a.config.urlLocal = QString();
        QCOMPARE(TLibAcessZeltoAPI::CanAcessMongo(contrato, a), pode);
    }

    // The token lasts from 10:00 to 11:00, and a new login is due once less than ten minutes
    // remain. At 10:50:00 there are exactly 600 seconds left and the token still serves; at
    // 10:50:01 there are 599 and it does not.
    void tokenVence_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<bool>("login");
        QTest::newRow("logo depois") << 1 << false;
        QTest::newRow("10:49:59") << 49 * 60 + 59 << false;
        QTest::newRow("10:50:00") << 50 * 60 << false;
        QTest::newRow("10:50:01") << 50 * 60 + 1 << true;
        QTest::newRow("vencido") << 61 * 60 << true;
    }
    void tokenVence()
    {
        QFETCH(int, segundos);
        QFETCH(bool, login);
        TZeltoApiIdHTTP http(ambiente(false, false, QStringLiteral("LOJA")));
        const QDateTime dezHoras(QDate(2026, 3, 2), QTime(10, 0));
        // With no token stored a login is due whatever the time, so this has to be checked before
        // the fields are filled.
        QVERIFY(http.PrecisaLogin(dezHoras));
        // The token and its expiry are set by hand, which tests the rule without a request and
        // without waiting.
        http.mAccess_Token = QStringLiteral("tk");
        http.mDate_Exp_Token = dezHoras.addSecs(3600);
        QCOMPARE(http.PrecisaLogin(dezHoras.addSecs(segundos)), login);
    }

    // One login per token cache; the route's GET and DELETE carry the filter as body and the
    // contract and bare token as headers; the password is sent only in the login, never logged.
    void rotaReceber()
    {
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        stub.route("GET", "/receber/pagamentos", [](const StubServer::Request &) {
            // The GUID is 2^32 + 5. If any step cut it to 32 bits it would come back as 5, so the
            // number shows that 64 bits survive the whole path.
            return StubServer::Response::json(R"({"dados":[{"GUID":4294967301,"_id":"OK"}]})");
        });
        stub.route("DELETE", "/receber/pagamentos", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"dados":[{"GUID":4294967301,"_id":"apagado"}]})");
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TestSupport::TempDatabase db;
        TZeltoApiIdHTTP http(ambienteDoStub(stub));
        TZeltoApiReceber api(&db.db(), http, 3, nullptr, QStringLiteral("00011234"));
        // The client starts on its default route. SetRota() then replaces it, and the leading
        // slash seen in the requests is not part of the name.
        QCOMPARE(api.Rota(), QStringLiteral("receber"));
        api.SetRota(QStringLiteral("receber/pagamentos"));
        TPagamentosRoot filtro;
        filtro.filial = 3;
        // The three values reappear in the request body as DESC_ACR 1.5, PRE_VLP 20 and REC_GUID.
        filtro.receber << TPagamentosDTO{Currency::fromString(QStringLiteral("1.50")), Currency(20), 4294967301LL};

        const TResultRoot r = TResultRoot::FromJson(api.Get(filtro).toUtf8());
        QCOMPARE(r.Dados.size(), 1);
        QCOMPARE(r.Dados.first().GUID, 4294967301LL);
        QCOMPARE(r.Dados.first().Id, QStringLiteral("OK"));
        // Delete() takes the filter as JSON text where Get() takes the object. Both must put the
        // same body on the wire, and the loop below checks the two alike.
        QCOMPARE(TResultRoot::FromJson(api.Delete(QString::fromUtf8(filtro.AsJson())).toUtf8()).Dados.first().Id,
                 QStringLiteral("apagado"));

        const QList<StubServer::Request> pedidos = stub.requests();
        // One login, one GET and one DELETE. A fourth request would mean that the token kept in
        // http was not used again.
        QCOMPARE(pedidos.size(), 3);
        const StubServer::Request &login = pedidos.at(0);
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.path, QByteArray("/auth/login"));
        // The whole body is compared, with its line ends and indentation, so a change in layout
        // fails here as well. The quote in the password must come out as \".
        QCOMPARE(login.body, QByteArray("{\r\n    \"email\": \"loja@example.com\",\r\n    \"password\": \"s3gr\\\"edo\"\r\n}\r\n"));
        QCOMPARE(login.header("user-agent"), TZeltoApiIdHTTP::UserAgent);
        // Request 0 is the login, so the route's own requests are 1 and 2.
        for (int i : {1, 2}) {
            const StubServer::Request &p = pedidos.at(i);
            QCOMPARE(p.method, i == 1 ? QByteArray("GET") : QByteArray("DELETE"));
            QCOMPARE(p.path, QByteArray("/receber/pagamentos"));
            QCOMPARE(p.header("contrato"), QByteArray("00011234"));
            // The token goes alone, with no "Bearer" in front of it.
            QCOMPARE(p.header("authorization"), QByteArray("tk-123"));
            QCOMPARE(p.header("content-type"), QByteArray("application/json"));
            const QJsonObject o = QJsonDocument::fromJson(p.body).object();
            QCOMPARE(o.value(QStringLiteral("filial")).toInt(), 3);
            const QJsonObject item = o.value(QStringLiteral("receber")).toArray().first().toObject();
            QCOMPARE(item.value(QStringLiteral("REC_GUID")).toInteger(), 4294967301LL);
            QCOMPARE(item.value(QStringLiteral("DESC_ACR")).toDouble(), 1.5);
            QCOMPARE(item.value(QStringLiteral("PRE_VLP")).toDouble(), 20.0);
        }
        // The part searched for stops before the quote in the password, so it would be found
        // whether the password was logged raw or escaped.
        QVERIFY(!logReceber().contains(QStringLiteral("s3gr")));
    }

    // How each failure reaches the caller and the client's log; the guard stops before any request.
    void errosDaRota_data()
    {
        // "erro" is the caller's full message, while "noLog" is only a fragment to look for in the
        // file. An empty "erro" asks for some message without fixing its words.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("noLog");
        QTest::newRow("erro do servidor")
            << "500" << "Error code: 500\r Error message : HTTP/1.1 500 Internal Server Error\rError : pagamentos fora"
            << "Error code: 500";
        QTest::newRow("login recusado")
            << "login401" << "Error code: 401\r Error message : HTTP/1.1 401 Unauthorized\rError : senha errada"
            << "Error code: 401";
        // 201 is a success in HTTP, but this client takes nothing except 200. It gets a message of
        // its own and a different heading in the log.
        QTest::newRow("201 nao e 200") << "201" << "Servidor não retornou código 200."
                                       << "Erro na busca da do receber!\r201 - Created\rErro: Servidor não retornou";
        // The connection breaks before any HTTP answer, hence the code 0 with no status text. The
        // wording of the TLS error is left open.
        QTest::newRow("certificado nao confiavel") << "semCA" << "" << "Erro na busca da ocorrencia!\r0 - \rErro: ";
        QTest::newRow("sem conexao") << "semBanco" << "Conexão não definida. Favor informar a conexão!"
                                     << "Conexão não definida.";
        QTest::newRow("sem contrato") << "semContrato" << "Contrato não informado. Favor informar o contrato!"
                                      << "Contrato não informado.";
    }
    void errosDaRota()
    {
        QFETCH(QString, caso);
        QFETCH(QString, erro);
        QFETCH(QString, noLog);
        StubServer stub(StubServer::Mode::Https);
        if (caso == QLatin1String("login401"))
            stub.route("POST", "/auth/login", [](const StubServer::Request &) {
                return StubServer::Response::text("senha errada", 401);
            });
        else
            rotaLogin(stub);
        // No route is set on the client in this test, so the requests go to the default
        // "/receber". Apart from the 201 case it answers 500, and the cases that fail earlier
        // never reach it.
        stub.route("GET", "/receber", [caso](const StubServer::Request &) {
            return caso == QLatin1String("201") ? StubServer::Response::json(R"({"dados":[]})", 201)
                                                : StubServer::Response::text("pagamentos fora", 500);
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TestSupport::TempDatabase db;
        // A database object that was never attached. The client gets a valid pointer to it, so the
        // missing connection is recognised by its state and not by a null.
        FbDatabase solto;
        ZeltoApiAmbiente a = ambienteDoStub(stub);
        if (caso == QLatin1String("semCA"))
            a.config.arquivoCA.clear();
        TZeltoApiIdHTTP http(a);
        // The missing contract is given as two blanks, so a value made only of spaces has to count
        // as not informed.
        TZeltoApiReceber api(caso == QLatin1String("semBanco") ? &solto : &db.db(), http, 1, nullptr,
                             caso == QLatin1String("semContrato") ? QStringLiteral("  ") : QStringLiteral("00011234"));
        QString obtido;
        try {
            api.Get(TPagamentosRoot{});
            QFAIL("no failure");
        } catch (const PdvError &e) {
            obtido = e.message();
        }
        if (!erro.isEmpty())
            QCOMPARE(obtido, erro);
        else
            QVERIFY(!obtido.isEmpty());
        QVERIFY2(logReceber().contains(noLog), qPrintable(logReceber()));
        // The three cases beginning with "sem" must leave the stub untouched: two are stopped by
        // the client's own checks and the third during the TLS handshake, before a request can be
        // sent.
        if (caso.startsWith(QLatin1String("sem")))
            QCOMPARE(stub.requests().size(), 0);
    }

    // A machine that may not write to the cloud store asks nothing.
    void semPermissao()
    {
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TestSupport::TempDatabase db;
        ZeltoApiAmbiente a = ambienteDoStub(stub);
        // A ZELTO machine with this contract is directed to the test host, so that address must
        // lead to the stub too. Otherwise a request could go elsewhere and the count of zero would
        // prove nothing.
        a.config.urlTeste = a.config.urlProducao;
        a.maquina.grupoRede = a.maquina.dominioConta = QStringLiteral("ZELTO");
        TZeltoApiIdHTTP http(a);
        TZeltoApiReceber api(&db.db(), http, 1, nullptr, QStringLiteral("00011234"));
        // The refusal is silent: the answer is an empty string, not an exception, so a caller has
        // to expect empty text from Get().
        QCOMPARE(api.Get(TPagamentosRoot{}), QString());
        // Zero includes the login: the permission is checked before a token is asked for.
        QCOMPARE(stub.requests().size(), 0);
    }
};

PDV_TEST_MAIN(TstZeltoApi)
#include "tst_zeltoapi.moc"
