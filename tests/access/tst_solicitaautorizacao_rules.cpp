/*
 * Exercises the remote authorization request from the rules up to the dialog and the gate, against
 * an HTTP stub and a scratch Firebird database. The database is filled once for the whole run,
 * while the stub hub and the endpoint pointing at it are rebuilt around each test, so request
 * counts start from zero. A test sets the stub's answer fields, calls the rules, the endpoint or
 * the dialog, then checks both the resulting state and the exact requests the stub recorded. The
 * usual order is a POST that yields a protocol, then a GET that polls for the answer, or a second
 * POST that cancels.
 */
#include <cloud/kelopdvautorizacao.h>
#include <access/senhagerenteautorizacao_rules.h>
#include <access/senhagerenteautorizacao.h>
#include <access/solicitaautorizacao.h>
#include <access/solicitaautorizacao_rules.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// A fixed offset, so the expected local times depend neither on the machine's zone nor on daylight
// saving: 14:05 UTC reads as 11:05.
const QTimeZone kMenosTres(-3 * 3600);

// The hub on the loopback: POST answers `postStatus` with `codigo`; GET answers one page of a
// listing whose requests all have `status`, released at 14:05 UTC.
struct Hub {
    StubServer server;
    // The route handlers read these fields when a request arrives, not when the routes are set up,
    // so a test may change them between two calls to get a different answer from the same hub.
    int postStatus = 201;
    int codigo = 57;
    int getStatus = 200;
    int total = 1;
    QString status = QStringLiteral("A");

    // Both routes capture `this`, so a Hub must stay at one address while its server runs; the
    // fixture keeps it behind a unique_ptr.
    Hub()
    {
        server.setMaxLifetime(60000);
        // The posted body is not looked at: below 400 the answer carries `codigo` and status "A"
        // even when the post is a cancellation. A test that cares about what was sent reads it
        // back through pedidos().
        server.route("POST", "/kelopdv/autorizacao", [this](const StubServer::Request &) {
            if (postStatus >= 400)
                return StubServer::Response::text("falhou no hub", postStatus);
            return StubServer::Response::json("{\"codigo\":" + QByteArray::number(codigo) + ",\"status\":\"A\"}",
                                              postStatus);
        });
        server.route("GET", "/kelopdv/autorizacao", [this](const StubServer::Request &r) {
            if (getStatus >= 400)
                return StubServer::Response::text("fora do ar", getStatus);
            const int pagina = QUrlQuery(QString::fromLatin1(r.query)).queryItemValue(QStringLiteral("page")).toInt();
            // Items on this page, 30 at most. With total 61, page 1 gives min(61, 30) = 30, page 3
            // gives 61 - 60 = 1, and page 4 would give -29, which the lower bound turns into 0.
            const int nesta = qBound(0, total - (pagina - 1) * 30, 30);
            QByteArray itens;
            // The separator goes before each item but the first, which leaves no trailing comma to
            // break the JSON. Wrapping it in QByteArray is what makes the + join text; two plain
            // literals cannot be added. All items share the same `codigo`.
            for (int i = 0; i < nesta; ++i)
                itens += QByteArray(i ? "," : "") + "{\"codigo\":" + QByteArray::number(codigo) + ",\"status\":\""
                         + status.toLatin1() + "\",\"usuario\":3,\"usuarioNome\":\"MARIA\",\"resposta\":\"pode\","
                         + "\"dataLiberacao\":\"2024-03-15T14:05:00.000Z\"}";
            // `total` counts the whole listing, not this page. A full page of 30 looks the same
            // whether or not more follow, so this number is what tells 30 requests from 31.
            return StubServer::Response::json("{\"autorizacoes\":[" + itens + "],\"metadata\":{\"page\":"
                                              + QByteArray::number(pagina) + ",\"total\":" + QByteArray::number(total)
                                              + "}}", getStatus);
        });
    }
    // Drops the final slash, because the request paths begin with their own.
    QString base() const { return QString::fromLatin1(server.url("/")).chopped(1); }
    // Returns copies in the order the server lists them. Check the size before indexing, as the
    // tests do, since an index out of range on a QList is not a recoverable failure.
    QList<StubServer::Request> pedidos(const QByteArray &metodo) const
    {
        QList<StubServer::Request> r;
        for (const StubServer::Request &p : server.requests())
            if (p.method == metodo)
                r << p;
        return r;
    }
};

} // namespace

class TstSolicitaAutorizacaoRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/solicita-XXXXXX")};
    // Declared after the temporary directory, so it is destroyed before the directory that holds
    // its file.
    FbDatabase m_db;
    std::unique_ptr<Hub> m_hub;
    // Keeps the address of the current hub, so it is made after the hub and dropped before it.
    std::unique_ptr<TEndpointAutorizacao> m_endpoint;

    // The result holds a plain pointer to the current endpoint and does not own it. Rules and
    // dialogs built from it must not outlive the test, because cleanup() destroys that endpoint.
    SolicitaAutorizacaoServicos servicos()
    {
        SolicitaAutorizacaoServicos s;
        s.hub = m_endpoint.get();
        s.contrato = QStringLiteral("123");
        s.filial = 4;
        s.filialApelido = QStringLiteral("CENTRO");
        s.mac = QStringLiteral("00-1A-2B-3C-4D-5E");
        // A frozen clock, which lets the posted timestamp be compared as exact text.
        s.agora = [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)); };
        return s;
    }
    // The summary brings its own leading carriage return, so the rules can append it straight
    // after the description; postRespondidoPoeEmEspera() checks the joined text.
    TParametroSenhaGerenteAutorizacao payload()
    {
        TParametroSenhaGerenteAutorizacao p;
        p.Descricao = QStringLiteral("Venda sem estoque");
        p.ResumoVenda = QStringLiteral("\rRESUMO");
        p.DescricaoJson = QStringLiteral("{\"x\":1}");
        return p;
    }
    // Posted and waiting on protocol 57.
    void aguardando(TSolicitaAutorizacaoRules &rules)
    {
        // A failing QCOMPARE here returns from this helper only: the test is marked as failed, but
        // the caller carries on with its next line.
        QCOMPARE(rules.Solicita(QStringLiteral("3"), QStringLiteral("MARIA"), QStringLiteral("SENHA3"), QString()),
                 QStringList());
        QCOMPARE(rules.estado(), TSolicitaAutorizacaoRules::Estado::Aguardando);
    }

private slots:
    // Runs once, before the first test. The employees inserted here are shared by all the tests,
    // so a test that altered them would affect those after it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("solicita.fdb"));
        QString error;
        // Works on a copy, so rows written by the tests never reach the template.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
        // Employee 3 is the active one, whose code and password the successful requests use.
        m_db.executeImmediate(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                                             "values (3, 'MARIA', 'SENHA3', 'N', 'A')"));
        // Employee 4 is inactive but has a known password, which lets a test show that a matching
        // password is not enough.
        m_db.executeImmediate(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM, FUN_SEN, FUN_VND, FUN_SIT) "
                                             "values (4, 'JOSE', 'SENHA4', 'S', 'I')"));
    }
    // Runs before each test and also before each data row, so every row gets default answers and
    // an empty request log.
    void init()
    {
        m_hub = std::make_unique<Hub>();
        QVERIFY(m_hub->server.start());
        const QString base = m_hub->base();
        NuvemHubConfig config;
        config.timeoutMs = 5000;
        // The resolver ignores the contract it is given and returns the stub's address, captured
        // by value because `base` is gone once init() ends. Choosing a real address is covered
        // apart, in enderecoDoHub().
        m_endpoint = std::make_unique<TEndpointAutorizacao>(config, kMenosTres, [base](const QString &) { return base; });
    }
    // Qt Test calls this even after a failed test. The endpoint goes first, while the server it
    // points at still exists.
    void cleanup()
    {
        m_endpoint.reset();
        m_hub.reset();
    }

    void postRespondidoPoeEmEspera()
    {
        const TParametroSenhaGerenteAutorizacao p = payload();
        TSolicitaAutorizacaoRules rules(m_db, servicos(), &p);
        QCOMPARE(rules.Solicita(QStringLiteral("3"), QStringLiteral("MARIA"), QStringLiteral("SENHA3"),
                                QStringLiteral("cliente antigo")),
                 QStringList());
        QCOMPARE(rules.LblStatus, QStringLiteral("Aguardando autorização... Protocolo: 57"));
        QCOMPARE(rules.mCodigo, 57);
        // While waiting, the protocol lives in mCodigo; mProtocolo stays at 0 until an answer
        // arrives, as the rows of resposta_data() show.
        QCOMPARE(rules.mProtocolo, 0);
        const QList<StubServer::Request> posts = m_hub->pedidos("POST");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(posts[0].header("User-Agent"), QByteArray("PostmanRuntime/7.32.3"));
        const QByteArray corpo = posts[0].body;
        // Compared as raw text because parsing into a QJsonObject sorts the keys and would hide a
        // change of order or spacing. The clock's 10:30 goes out unchanged with a Z behind it; the
        // UTC-3 shift is not applied on this side.
        QVERIFY2(corpo.startsWith("{\"contrato\":\"123\",\"data\":\"2024-03-15T10:30:00.000Z\",\"descricao\":"),
                 corpo.constData());
        // A new request has no protocol and no answering user yet: both numbers are sent as 0 and
        // the name as a single blank, not left out.
        QVERIFY(corpo.endsWith(",\"tipo\":1,\"codigo\":0,\"usuario\":0,\"usuarioNome\":\" \"}"));
        const QJsonObject o = QJsonDocument::fromJson(corpo).object();
        // Three parts joined in order: the description, the summary with its own carriage return,
        // then the heading followed by the text typed by the operator.
        QCOMPARE(o.value(QStringLiteral("descricao")).toString(),
                 QStringLiteral("Venda sem estoque\rRESUMO\r\rDescrição adicional \rcliente antigo"));
        QCOMPARE(o.value(QStringLiteral("status")).toString(), QStringLiteral("A"));
        QCOMPARE(o.value(QStringLiteral("funcionario")).toInt(), 3);
        QCOMPARE(o.value(QStringLiteral("funcionarioNome")).toString(), QStringLiteral("MARIA"));
        QCOMPARE(o.value(QStringLiteral("filial")).toInt(), 4);
        QCOMPARE(o.value(QStringLiteral("filialApelido")).toString(), QStringLiteral("CENTRO"));
        QCOMPARE(o.value(QStringLiteral("mac")).toString(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        QCOMPARE(o.value(QStringLiteral("json")).toString(), QStringLiteral("{\"x\":1}"));
    }

    // A wrong password and an inactive employee get the same message. The last row has quotes in
    // the password, which must be compared as plain data and so is refused like any other wrong
    // one.
    void identificacaoRecusada_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem funcionário") << "" << "SENHA3" << "Favor informar o operador!";
        QTest::newRow("senha errada") << "3" << "OUTRA" << "Senha inválida!";
        QTest::newRow("funcionário inativo") << "4" << "SENHA4" << "Senha inválida!";
        QTest::newRow("senha que tenta mudar o comando") << "3" << "' or '1'='1" << "Senha inválida!";
    }
    void identificacaoRecusada()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        TSolicitaAutorizacaoRules rules(m_db, servicos(), nullptr);
        QCOMPARE(rules.Solicita(codigo, QString(), senha, QString()), QStringList{mensagem});
        QCOMPARE(rules.estado(), TSolicitaAutorizacaoRules::Estado::Digitando);
        // Identification is checked before anything is sent, so a refusal leaves the hub
        // untouched.
        QVERIFY(m_hub->server.requests().isEmpty());
    }

    // Only the first row is an HTTP error. A 201 with protocol 0 and a 204 are below 400, yet both
    // still count as failures, because neither leaves a protocol to wait on.
    void falhaDoPost_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("primeira");   // start of the first message; "" only the retry text
        QTest::newRow("erro HTTP em três linhas") << 500 << 57 << "Error code    : 500\r\nError message : HTTP/1.1 500";
        QTest::newRow("protocolo zero") << 201 << 0 << "";
        QTest::newRow("outro status sem texto") << 204 << 57 << "";
    }
    // The retry text comes last in every case. An HTTP error puts a detailed message before it, so
    // the list has two entries there and one otherwise; the state goes back to typing, so the
    // operator can try again.
    void falhaDoPost()
    {
        QFETCH(int, status);
        QFETCH(int, codigo);
        QFETCH(QString, primeira);
        m_hub->postStatus = status;
        m_hub->codigo = codigo;
        TSolicitaAutorizacaoRules rules(m_db, servicos(), nullptr);
        const QStringList mensagens = rules.Solicita(QStringLiteral("3"), QString(), QStringLiteral("SENHA3"), QString());
        QCOMPARE(mensagens.last(), QStringLiteral("Erro ao processar a solicitação, tente novamente!"));
        QCOMPARE(mensagens.size(), primeira.isEmpty() ? 1 : 2);
        if (!primeira.isEmpty()) {
            QVERIFY2(mensagens.first().startsWith(primeira), qPrintable(mensagens.first()));
            // The hub's own response body closes the detailed message, on its third line.
            QVERIFY(mensagens.first().endsWith(QStringLiteral("Error         : falhou no hub")));
        }
        QCOMPARE(rules.estado(), TSolicitaAutorizacaoRules::Estado::Digitando);
    }

    // The two calls report a dead connection differently: Gravar returns a failed Result whose
    // message starts with "Erro: ", while Listagem throws PdvError. Callers have to handle both
    // ways.
    void hubForaDoAr()
    {
        NuvemHubConfig config;
        config.timeoutMs = 2000;
        m_hub->server.stop();
        const QString base = m_hub->base();
        TEndpointAutorizacao endpoint(config, kMenosTres, [base](const QString &) { return base; });
        const Result<QString> gravado = endpoint.Gravar(TVOAutorizacao());
        QVERIFY(!gravado);
        QVERIFY2(gravado.message().startsWith(QStringLiteral("Erro: ")), qPrintable(gravado.message()));
        QVERIFY_THROWS_EXCEPTION(PdvError, endpoint.Listagem(TVOAutorizacao()));
    }

    // Each row is one poll of a request already waiting. `retorno` starts with a blank because it
    // is appended to the operation's description, as the last step of portaoComPedidoRemoto()
    // shows. A denial also stores the protocol, but ends with mrFechado instead of mrOk; a request
    // still waiting leaves the protocol at 0.
    void resposta_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("lblStatus");
        QTest::addColumn<QString>("retorno");
        QTest::addColumn<int>("protocolo");
        QTest::addColumn<int>("resultadoOk");
        QTest::newRow("liberada às 14:05Z lê 11:05 em UTC-3")
            << "L" << int(TSolicitaAutorizacaoRules::Estado::Autorizado)
            << "Autorizado em 15/03/2024 11:05. Protocolo: 57" << " autorizado em 15/03/2024 11:05 por 3 - MARIA."
            << 57 << int(mrOk);
        QTest::newRow("negada fecha com Close e guarda o protocolo")
            << "R" << int(TSolicitaAutorizacaoRules::Estado::Negado)
            << "Autorização negada em 15/03/2024 11:05. Protocolo: 57"
            << " autorização negada em 15/03/2024 11:05 por 3 - MARIA." << 57 << mrFechado;
        QTest::newRow("ainda aguardando só atualiza a linha")
            << "A" << int(TSolicitaAutorizacaoRules::Estado::Aguardando) << "Aguardando autorização... Protocolo: 57"
            << "" << 0 << int(mrOk);
    }
    // Posts first through aguardando(), since the poll looks up the protocol that post returned,
    // then polls once by hand.
    void resposta()
    {
        QFETCH(QString, status);
        QFETCH(int, estado);
        QFETCH(QString, lblStatus);
        QFETCH(QString, retorno);
        QFETCH(int, protocolo);
        QFETCH(int, resultadoOk);
        m_hub->status = status;
        TSolicitaAutorizacaoRules rules(m_db, servicos(), nullptr);
        aguardando(rules);
        rules.Consulta();
        QCOMPARE(int(rules.estado()), estado);
        QCOMPARE(rules.LblStatus, lblStatus);
        QCOMPARE(rules.mRetorno, retorno);
        QCOMPARE(rules.mProtocolo, protocolo);
        QCOMPARE(rules.ResultadoOk(), resultadoOk);
        // The stub sends a user and a reply text even with status "A", so these two fields are
        // checked only once the request has been decided.
        if (status != QStringLiteral("A")) {
            QCOMPARE(rules.LblStatus1, QStringLiteral("Usuário: 3 - MARIA"));
            QCOMPARE(rules.Resposta, QStringLiteral("pode"));
        }
        const QList<StubServer::Request> gets = m_hub->pedidos("GET");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets[0].path, QByteArray("/kelopdv/autorizacao"));
        // The poll narrows the listing to its own contract and protocol. With a total of 1, the
        // first page is enough and no second GET follows.
        QCOMPARE(gets[0].query, QByteArray("contrato=123&codigo=57&recordsPerPage=30&page=1"));
    }

    // Pages are the total divided by 30, rounded up, but never fewer than one: 61 gives 3, 31
    // gives 2, 30 gives 1, and 0 still costs one request, since the total is known only from an
    // answer.
    void paginas_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("paginas");
        QTest::newRow("61 pedidos, três páginas") << 61 << 3;
        QTest::newRow("exatamente 30, uma página") << 30 << 1;
        QTest::newRow("31, duas páginas") << 31 << 2;
        QTest::newRow("nenhum, uma página") << 0 << 1;
    }
    void paginas()
    {
        QFETCH(int, total);
        QFETCH(int, paginas);
        m_hub->total = total;
        TVOAutorizacao filtro;
        // The protocol is left unset, and the expected query therefore has no `codigo` part,
        // unlike the poll in resposta().
        filtro.FContrato = QStringLiteral("123");
        const std::vector<TVOAutorizacao> lista = m_endpoint->Listagem(filtro);
        QCOMPARE(int(lista.size()), total);
        const QList<StubServer::Request> gets = m_hub->pedidos("GET");
        QCOMPARE(gets.size(), paginas);
        for (int i = 0; i < paginas; ++i)
            QCOMPARE(gets[i].query, "contrato=123&recordsPerPage=30&page=" + QByteArray::number(i + 1));
    }

    // Fixes the order of the filters and their encoding: the blank in the contract becomes %20,
    // unset fields are left out, and the paging pair comes last.
    void consultaComFiltros()
    {
        TVOAutorizacao filtro;
        filtro.FContrato = QStringLiteral("9 9");
        filtro.FStatus = QStringLiteral("L");
        filtro.FPeriodoInicial = QStringLiteral("2024-01-01");
        filtro.FPeriodoFinal = QStringLiteral("2024-01-31");
        QCOMPARE(KeloPdvJson::consulta(filtro, 2),
                 QStringLiteral("?contrato=9%209&status=L&dataInicial=2024-01-01&dataFinal=2024-01-31"
                                "&recordsPerPage=30&page=2"));
    }

    // A failed poll throws but does not give up the request: the state stays at waiting, so the
    // next poll can still pick up the release. If the failure reset the state, an authorization
    // already granted would be lost.
    void falhaDaConsultaMantemEspera()
    {
        TSolicitaAutorizacaoRules rules(m_db, servicos(), nullptr);
        aguardando(rules);
        m_hub->getStatus = 503;
        QVERIFY_THROWS_EXCEPTION(PdvError, rules.Consulta());
        QCOMPARE(rules.estado(), TSolicitaAutorizacaoRules::Estado::Aguardando);
        m_hub->getStatus = 200;
        m_hub->status = QStringLiteral("L");
        rules.Consulta();
        QCOMPARE(rules.estado(), TSolicitaAutorizacaoRules::Estado::Autorizado);
    }

    // Cancelling is a second POST to the same route. It carries the protocol from the first
    // answer, 57, where the original request sent 0, and status "C"; that number is how the hub
    // can tell which request is meant.
    void cancelaEmEsperaPostaC()
    {
        TSolicitaAutorizacaoRules rules(m_db, servicos(), nullptr);
        aguardando(rules);
        rules.Cancela();
        const QList<StubServer::Request> posts = m_hub->pedidos("POST");
        QCOMPARE(posts.size(), 2);
        const QJsonObject o = QJsonDocument::fromJson(posts[1].body).object();
        QCOMPARE(o.value(QStringLiteral("status")).toString(), QStringLiteral("C"));
        QCOMPARE(o.value(QStringLiteral("codigo")).toInt(), 57);
        QCOMPARE(o.value(QStringLiteral("tipo")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("contrato")).toString(), QStringLiteral("123"));
    }

    // Without a posted request there is no protocol to cancel, so nothing is sent.
    void cancelaSemPedidoNaoPosta()
    {
        TSolicitaAutorizacaoRules rules(m_db, servicos(), nullptr);
        rules.Cancela();
        QVERIFY(m_hub->server.requests().isEmpty());
    }

    // The contract lists override the flags in one direction each. In development, a contract on
    // the homologation list goes to that address instead of the development one; in the test
    // sector, a contract on the production list goes to production instead of homologation.
    void enderecoDoHub_data()
    {
        QTest::addColumn<bool>("desenvolvimento");
        QTest::addColumn<bool>("teste");
        QTest::addColumn<QString>("contrato");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("produção") << false << false << "1" << "https://prod";
        QTest::newRow("setor de teste usa homologação") << false << true << "1" << "https://hml";
        QTest::newRow("contrato fixo em produção") << false << true << "777" << "https://prod";
        QTest::newRow("desenvolvimento") << true << false << "1" << "https://dev";
        QTest::newRow("desenvolvimento com contrato de homologação") << true << false << "555" << "https://hml";
    }
    void enderecoDoHub()
    {
        QFETCH(bool, desenvolvimento);
        QFETCH(bool, teste);
        QFETCH(QString, contrato);
        QFETCH(QString, esperado);
        NuvemHubConfig c;
        c.urlDesenvolvimento = QStringLiteral("https://dev");
        // The only address configured with a trailing slash; the rows expect it back without one,
        // so that paths starting with a slash can be appended.
        c.urlHomologacao = QStringLiteral("https://hml/");
        c.urlProducao = QStringLiteral("https://prod");
        c.contratosHomologacao = QStringList{QStringLiteral("555")};
        c.contratosProducao = QStringList{QStringLiteral("777")};
        QCOMPARE(TZeltoNuvemAPI::BaseURL(contrato, c, desenvolvimento, teste), esperado);
    }

    // An empty configuration must raise an error instead of returning an empty address. QFAIL is
    // reached only when nothing was thrown.
    void semEnderecoConfigurado()
    {
        try {
            TZeltoNuvemAPI::BaseURL(QStringLiteral("1"), NuvemHubConfig(), false, false);
            QFAIL("no address");
        } catch (const PdvError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Não foi possível definir a url"));
        }
    }

    // The program's request names the branch of the settings row it was given, not of whichever
    // data module was made last.
    void servicosDaInstalacaoComALinhaDada()
    {
        TClientDataSet linha;
        linha.AddField(QStringLiteral("PRS_COD"), ftInteger);
        linha.AddField(QStringLiteral("FIL_APE"), ftString, 30);
        linha.CreateDataSet();
        // With a row given, branch and nickname come from it; without one, the fields stay at 0
        // and empty.
        linha.AppendRecord({7, QStringLiteral("SHOPPING")});
        const SolicitaAutorizacaoServicos com = SolicitaAutorizacaoServicos::padrao(*TSistema::GetInstance(), &linha);
        QCOMPARE(com.filial, 7);
        QCOMPARE(com.filialApelido, QStringLiteral("SHOPPING"));
        const SolicitaAutorizacaoServicos sem = SolicitaAutorizacaoServicos::padrao(*TSistema::GetInstance(), nullptr);
        QCOMPARE(sem.filial, 0);
        QVERIFY(sem.filialApelido.isEmpty());
    }

    // The whole road: gate letter "F", the request dialog, one poll, the release, the note.
    void portaoComPedidoRemoto()
    {
        // Matching on PRP_COD makes this work whether or not the template already has the
        // property: an existing row is updated, a missing one inserted.
        m_db.executeImmediate(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_STR) "
                                             "values ('PRS_GSGE', 'S', 'GER1') matching (PRP_COD)"));
        m_db.executeImmediate(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) "
                                             "values ('PRS_BCR', 'C', 'F') matching (PRP_COD)"));
        // Set before the dialog opens, so its very first poll finds the request released.
        m_hub->status = QStringLiteral("L");
        DialogosAutorizacaoPrograma dialogos(servicos());
        MessageRecorder recorder;
        // Plays the operator's part. Checks in here answer with Rejected instead of using QVERIFY,
        // whose bare return does not fit a lambda that returns a value; the int casts give all the
        // returns one type.
        recorder.queueForm([](QDialog *form) {
            auto *dlg = qobject_cast<TFrmSolicitaAutorizacao *>(form);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            dlg->EdtOperador->setText(QStringLiteral("3"));
            // Setting the text from code does not move the focus, so the handler for leaving the
            // field is called directly.
            dlg->EdtOperadorExit();
            dlg->EdtSenha->setText(QStringLiteral("SENHA3"));
            dlg->BtnConfirma->click();
            // Confirming must start polling every 5000 ms. The handler is then called by hand,
            // which saves the test the five-second wait.
            if (!dlg->Timer.isActive() || dlg->Timer.interval() != 5000)
                return int(QDialog::Rejected);
            dlg->TimerTimer();
            // Once released, the dialog offers OK and takes Cancel away, so a granted request can
            // no longer be cancelled from it.
            if (dlg->BtnOk->isHidden() || !dlg->BtnCancela->isHidden())
                return int(QDialog::Rejected);
            dlg->BtnOk->click();
            return dlg->result();
        });
        TAutorizacaoRules gate(dialogos);
        TListaOcorrencia lista;
        QVERIFY(gate.AutorizaOperacao(m_db, QStringLiteral("PRS_BCR"), QStringLiteral("Cliente com crediário"), 3, 0,
                                      QString(), &lista, QString()));
        QCOMPARE(lista.Count(), 1);
        // The note is the description passed to the gate followed by the text the rules built from
        // the answer, and the occurrence keeps protocol 57 beside it.
        QCOMPARE(lista.Items(0).Mensagem(),
                 QStringLiteral("Cliente com crediário autorizado em 15/03/2024 11:05 por 3 - MARIA."));
        QCOMPARE(lista.Items(0).Usuario(), tuAutorizacao);
        QCOMPARE(lista.Items(0).Protocolo(), 57);
    }

    // Both cancel clicks ask first. The queued replies are used in order: No leaves the dialog
    // open, Yes closes it as rejected and stops the timer.
    void cancelaDoDialogoPergunta()
    {
        SolicitaAutorizacaoServicos s = servicos();
        TFrmSolicitaAutorizacao dlg(nullptr, nullptr, m_db, s);
        MessageRecorder recorder;
        recorder.queueReply(MessageReply::No);
        recorder.queueReply(MessageReply::Yes);
        // Shown explicitly because the check after the first click relies on isVisible(), which is
        // false for a dialog never shown.
        dlg.show();
        dlg.EdtOperador->setText(QStringLiteral("3"));
        dlg.EdtSenha->setText(QStringLiteral("SENHA3"));
        dlg.BtnConfirma->click();
        QVERIFY(dlg.Timer.isActive());
        dlg.BtnCancela->click();
        QVERIFY(dlg.isVisible());
        dlg.BtnCancela->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(recorder.texts(MessageKind::Confirmation), (QStringList{"Deseja cancelar?", "Deseja cancelar?"}));
        QVERIFY(!dlg.Timer.isActive());
        // One POST for the request and one for the cancellation: the click answered with No sent
        // nothing.
        QCOMPARE(m_hub->pedidos("POST").size(), 2);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header; without it the class's meta-object code would be missing at link time.
PDV_TEST_MAIN(TstSolicitaAutorizacaoRules)
#include "tst_solicitaautorizacao_rules.moc"
