// What the till sends the maker's cloud store and what it keeps of the answers: the pending
// occurrences and receivables of MOVIMENTOCLOUD, the balance and payment corrections, the re-send
// of what the cloud lost with its Slack alert, against a stand-in API and webhook over HTTPS on
// loopback; and the new sync GUID.
#include <cloud/zeltoapi.h>
#include <cloud/zeltoapicolaboradorempresaocorrencia.h>
#include <cloud/zeltoapireceber.h>
#include <cloud/zeltoapislack.h>

#include <core/fbdatabase.h>
#include <core/log.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

#include <memory>

// Each test seeds rows in one Firebird database, runs a client against a StubServer started for
// that test, then checks three things: the return value, the recorded requests and the rows left
// behind. The state that links them is MVC_IDMG in MOVIMENTOCLOUD: null means the record is still
// to be sent, and an id from the cloud means it was accepted. The connection is shared by the
// tests, so init() empties the tables before each one. Routes are set before start(), and the
// handlers capture local variables by reference, so a test can change the next answer while the
// server runs.
class TstZeltoApiEnvio : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first: the database file lies inside that folder
    // and must be detached before the folder is removed.
    std::unique_ptr<FbDatabase> m_db;

    void sql(const QString &comando, const QVariantList &params = {})
    {
        TestSupport::executaSql(*m_db, comando, params);
    }
    QVariant escalar(const QString &consulta) { return TestSupport::valorSql(*m_db, consulta); }

    // Builds the settings that send a client to the stub. Production and test addresses are the
    // same, so a request is recorded whichever environment the client picks. The stub's own
    // certificate is given as the CA file, so the client can verify the HTTPS connection.
    // `dominio` fills both machine fields; semPermissaoNadaGrava passes another value to lose the
    // right to write.
    static ZeltoApiAmbiente ambienteDoStub(const StubServer &stub, const QString &dominio = QStringLiteral("LOJA"))
    {
        ZeltoApiAmbiente a;
        a.config.urlProducao = a.config.urlTeste = QString::fromLatin1(stub.url(""));
        a.config.email = QStringLiteral("loja@example.com");
        a.config.senha = QStringLiteral("segredo-api");
        a.config.arquivoCA = stub.certificatePath();
        a.maquina.grupoRede = a.maquina.dominioConta = dominio;
        return a;
    }
    // The webhook lives on the same stub as the API, so alerts land in the same request list and a
    // count of zero requests covers Slack too.
    static SlackConfig slackDoStub(const StubServer &stub)
    {
        SlackConfig s;
        s.webhookTituloOnline = QString::fromLatin1(stub.url("/services/T0/B0/segredo-webhook"));
        s.arquivoCA = stub.certificatePath();
        s.timeoutMs = 3000;
        return s;
    }
    // Register this before start() in a test that sends anything: the clients log in here to
    // obtain the token for their calls.
    static void rotaLogin(StubServer &stub)
    {
        stub.route("POST", "/auth/login",
                   [](const StubServer::Request &) { return StubServer::Response::json(R"({"token":"tk-9"})"); });
    }
    // Keeps arrival order, so first() and last() are the oldest and newest request to that path.
    // The path must match exactly and the method is not compared; logins to another path drop out.
    static QList<StubServer::Request> pedidos(const StubServer &stub, const QByteArray &caminho)
    {
        QList<StubServer::Request> r;
        for (const StubServer::Request &p : stub.requests())
            if (p.path == caminho)
                r << p;
        return r;
    }
    // The TLog is built only to learn which path the name resolves to. A file that cannot be
    // opened reads as an empty text.
    static QString textoLog(const QString &nome)
    {
        TLog log(nome, true, true);
        QFile f(log.path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Receivable `cod` with sync GUID `guid`, sent before when `idmg` is given.
    void receber(int cod, qint64 guid, const QVariant &idmg = {}, int filial = 3)
    {
        // The amounts agree with each other: 100 in total, 80.5 still open and 19.5 paid. Later
        // checks expect these figures and the date 2024-03-05 in the JSON, so a change here must
        // be carried there.
        sql(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_ORI, REC_TPC, REC_INF, "
                           "REC_VLR, REC_SLD, REC_VTP, REC_DTP, REC_GUID, REC_FIO) values (?, '2024-03-01', 1, 7, 2, "
                           "'CPF', '52998224725', 100, 80.5, 19.5, '2024-03-05', ?, ?)"),
            {cod, guid, filial});
        // With no `idmg` the column is stored as null, which makes the receivable pending.
        sql(QStringLiteral("insert into MOVIMENTOCLOUD (MVC_GUID, MVC_IDMG) values (?, ?)"), {guid, idmg});
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/zeltoapienvio-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // Points the data root into the temporary folder before any client or log is created, so
        // the run leaves nothing in a real installation's folder.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        const QString path = m_dir->filePath(QStringLiteral("envio.fdb"));
        QString erro;
        // Works on a private copy of the template database, so rows written here never reach the
        // template.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams p;
        p.database = path;
        m_db->attach(p);
    }
    void cleanupTestCase()
    {
        // Detach first, then delete: the folder cannot be removed cleanly while the database file
        // in it is open.
        m_db.reset();
        m_dir.reset();
    }
    // Qt Test runs this before each test function and each data row. Several checks read
    // MOVIMENTOCLOUD without a where clause or count all its null ids, so a row left by an earlier
    // test would break them.
    void init()
    {
        for (const char *t :
             {"MOVIMENTOCLOUD", "RECEBER", "COLABORADOREMPRESAOCORRENCIA", "COLABORADOR", "CHEQUE", "CHEQUEOCORRENCIA"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
    }

    // Only the GUID the answer names with an id leaves the pending set; an empty answer and an
    // element without an id change nothing; nothing pending asks nothing and answers true.
    void ocorrenciasPost()
    {
        sql(QStringLiteral("insert into COLABORADOR (COL_COD, COL_TIP, COL_INF, COL_RAZ) values (8, 'CPF', "
                           "'52998224725', 'ANA')"));
        // Three occurrences cover the three cases: 5 is pending and will be accepted, 6 is pending
        // but gets an answer without an id, and 7 already has the id "antigo" and must not be sent
        // again.
        for (int guid : {5, 6, 7}) {
            sql(QStringLiteral("insert into COLABORADOREMPRESAOCORRENCIA (CEO_EMP, CEO_COL, CEO_FIL, CEO_DTE, CEO_ORI, "
                               "CEO_OBS, CEO_GUID, CEO_TIP, CEO_COD) values (1, 8, 3, '2024-03-05', 5, 'CLIENTE "
                               "INATIVO', ?, 2, ?)"),
                {guid, guid + 100});
            sql(QStringLiteral("insert into MOVIMENTOCLOUD (MVC_GUID, MVC_IDMG) values (?, ?)"),
                {guid, guid == 7 ? QVariant(QStringLiteral("antigo")) : QVariant()});
        }
        // The route handler holds this variable by reference; assigning to it further down changes
        // what the next Post receives.
        QByteArray resposta = R"({"dados":[{"GUID":5,"_id":"abc"},{"GUID":6}]})";
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        stub.route("POST", "/colaboradorempresaocorrencia/",
                   [&resposta](const StubServer::Request &) { return StubServer::Response::json(resposta); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TZeltoApiIdHTTP http(ambienteDoStub(stub));
        TZeltoApiColaboradorEmpresaOcorrencia api(m_db.get(), http, nullptr, QStringLiteral("00011234"));
        QVERIFY(api.Post(50));
        const QList<StubServer::Request> posts = pedidos(stub, "/colaboradorempresaocorrencia/");
        // Both pending rows travel in a single request, not one request each.
        QCOMPARE(posts.size(), 1);
        const QJsonArray enviados = QJsonDocument::fromJson(posts.first().body)
                                        .object()
                                        .value(QStringLiteral("colaboradorempresaocorrencia"))
                                        .toArray();
        // Two of the three rows: 7 is left out because its MVC_IDMG is not null.
        QCOMPARE(enviados.size(), 2);
        const QJsonObject o = enviados.first().toObject();
        QCOMPARE(o.value(QStringLiteral("CEO_GUID")).toInteger(), 5);
        QCOMPARE(o.value(QStringLiteral("COL_INF")).toString(), QStringLiteral("52998224725"));
        // The descriptions are not copied from the row, which holds "CLIENTE INATIVO" in capitals
        // and the type as the number 2.
        QCOMPARE(o.value(QStringLiteral("ORI_DES")).toString(), QStringLiteral("Cliente Inativo"));
        QCOMPARE(o.value(QStringLiteral("TIP_DES")).toString(), QStringLiteral("Comercial"));
        QCOMPARE(o.value(QStringLiteral("CEO_DTE")).toString(), QStringLiteral("2024-03-05T00:00:00.000Z"));
        // toString() gives an empty text both for an empty value and for an absent key, so either
        // form passes.
        QCOMPARE(o.value(QStringLiteral("USU_RAZ")).toString(), QString());
        // The inner select fixes the order before list() joins the rows, and coalesce shows a null
        // id as "-". Without it the null would swallow the whole "6=" entry.
        QCOMPARE(escalar(QStringLiteral("select list(MVC_GUID || '=' || coalesce(MVC_IDMG, '-'), ',') from (select * "
                                        "from MOVIMENTOCLOUD order by MVC_GUID)"))
                     .toString(),
                 QStringLiteral("5=abc,6=-,7=antigo"));

        // An answer that names no GUID is still a success. Row 6 stays the only pending one and is
        // offered again by the next Post.
        resposta = R"({"dados":[]})";
        QVERIFY(api.Post(50));
        QCOMPARE(escalar(QStringLiteral("select count(*) from MOVIMENTOCLOUD where MVC_IDMG is null")).toInt(), 1);
        // An answer that is no JSON is the caller's failure; the row stays pending.
        resposta = "<html>proxy</html>";
        QVERIFY_THROWS_EXCEPTION(PdvError, api.Post(50));
        QCOMPARE(escalar(QStringLiteral("select count(*) from MOVIMENTOCLOUD where MVC_IDMG is null")).toInt(), 1);
        QVERIFY(textoLog(QStringLiteral("TZeltoApiColaboradorEmpresaOcorrencia.Log"))
                    .contains(QStringLiteral("Erro na atualização do movimento cloud! Erro: ")));
        // Gives every row an id, so nothing is pending any more.
        sql(QStringLiteral("update MOVIMENTOCLOUD set MVC_IDMG = 'x'"));
        // Counts all requests, logins included, so the comparison below proves that an empty
        // pending set causes no traffic at all.
        const int antes = stub.requests().size();
        QVERIFY(api.Post(50));
        QCOMPARE(stub.requests().size(), antes);
    }

    // A head-office receivable without a cheque still carries one empty "CHEQUE"; a branch's
    // carries the branch fields and its own empty cheque; a refusal leaves the rows pending.
    void receberPost()
    {
        // The GUID is 2^32 + 5. Cut to 32 bits it would become 5, so the checks on the sent value
        // and the stored id fail if any step narrows it.
        receber(1, 4294967301LL);
        QByteArray resposta = R"({"dados":[{"GUID":4294967301,"_id":"r1"}]})";
        int status = 200;
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        stub.route("POST", "/receber/",
                   [&](const StubServer::Request &) { return StubServer::Response::json(resposta, status); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TZeltoApiIdHTTP http(ambienteDoStub(stub));

        // The first attempt meets a server error. The handler reads `status` by reference, so the
        // same client can try again once it is set back to 200.
        status = 500;
        // Branch 3 matches the default `filial` of the seeded receivable. The other client in this
        // test is built with 1, the head office.
        TZeltoApiReceber filial(m_db.get(), http, 3, nullptr, QStringLiteral("00011234"), slackDoStub(stub));
        QVERIFY_THROWS_EXCEPTION(ErroProtocoloZeltoApi, filial.Post(10));
        // The id is written only after an accepted answer; if it were written earlier, the refused
        // receivable would never be sent again.
        QVERIFY(escalar(QStringLiteral("select MVC_IDMG from MOVIMENTOCLOUD")).isNull());
        status = 200;
        QVERIFY(filial.Post(10));
        QCOMPARE(escalar(QStringLiteral("select MVC_IDMG from MOVIMENTOCLOUD")).toString(), QStringLiteral("r1"));
        // The refused attempt went to the same path, so last() is used to read the accepted one.
        const QJsonObject doFilial = QJsonDocument::fromJson(pedidos(stub, "/receber/").last().body)
                                         .object()
                                         .value(QStringLiteral("receber"))
                                         .toArray()
                                         .first()
                                         .toObject();
        QCOMPARE(doFilial.value(QStringLiteral("REC_FIL")).toInt(), 3);
        QCOMPARE(doFilial.value(QStringLiteral("REC_FBTO")).toString(), QStringLiteral("0"));
        QCOMPARE(doFilial.value(QStringLiteral("REC_SLD")).toDouble(), 80.5);
        QCOMPARE(doFilial.value(QStringLiteral("REC_DTP")).toString(), QStringLiteral("2024-03-05T00:00:00.000Z"));
        QCOMPARE(doFilial.value(QStringLiteral("REC_GUID")).toInteger(), 4294967301LL);

        // Makes the same receivable pending again, so the two records differ only through the
        // store number given to the client.
        sql(QStringLiteral("update MOVIMENTOCLOUD set MVC_IDMG = null"));
        TZeltoApiReceber matriz(m_db.get(), http, 1, nullptr, QStringLiteral("00011234"), slackDoStub(stub));
        QVERIFY(matriz.Post(10));
        const QJsonObject daMatriz = QJsonDocument::fromJson(pedidos(stub, "/receber/").last().body)
                                         .object()
                                         .value(QStringLiteral("receber"))
                                         .toArray()
                                         .first()
                                         .toObject();
        const QJsonArray cheques = daMatriz.value(QStringLiteral("CHEQUE")).toArray();
        QCOMPARE(cheques.size(), 1);
        const QJsonObject cheque = cheques.first().toObject();
        // The whole set of cheque fields is sent even when there is no cheque. Adding or removing
        // a field changes this count.
        QCOMPARE(cheque.size(), 86);
        // Each field must hold an empty default: zero, an empty text, or 1899-12-30, which is day
        // zero of the OLE automation calendar and so the form an unset date takes.
        for (auto i = cheque.begin(); i != cheque.end(); ++i) {
            const QJsonValue v = i.value();
            QVERIFY2(v == QJsonValue(0) || v == QJsonValue(QString()) || v == QJsonValue(0.0)
                         || v == QJsonValue(QStringLiteral("1899-12-30T00:00:00.000Z")),
                     qPrintable(i.key()));
        }
        // The branch's own fields stay out of the head office's record.
        QCOMPARE(daMatriz.value(QStringLiteral("REC_FIL")).toInt(), 0);
    }

    // The balance correction handles one receivable, named by its GUID in the path, and stores the
    // id that comes back. The payment correction takes a comma-separated list of GUIDs and sends
    // them in one body.
    void putAjustaSaldoEPagamento()
    {
        receber(1, 11, QStringLiteral("r11"));
        receber(2, 12, QStringLiteral("r12"));
        int status = 200;
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        // Answers with a new id for a row that already holds "r11", to show that the correction
        // overwrites the stored id.
        stub.route("PUT", "/receber/corrigirSaldo/11", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"dados":[{"GUID":11,"_id":"novo11"}]})");
        });
        stub.route("PUT", "/manutencao/receber/", [&status](const StubServer::Request &) {
            return StubServer::Response::json(R"({"dados":[]})", status);
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TZeltoApiIdHTTP http(ambienteDoStub(stub));
        TZeltoApiReceber api(m_db.get(), http, 3, nullptr, QStringLiteral("00011234"), slackDoStub(stub));
        QVERIFY(api.PutAjustaSaldo(11));
        // Compared byte for byte, so key order, two-space indent and CRLF line ends count as well
        // as values. Only the payment date, the open balance and the paid amount are sent.
        QCOMPARE(pedidos(stub, "/receber/corrigirSaldo/11").first().body,
                 QByteArray("{\r\n  \"REC_DTP\": \"2024-03-05T00:00:00.000Z\",\r\n  \"REC_SLD\": 80.5,\r\n"
                            "  \"REC_VTP\": 19.5\r\n}"));
        QCOMPARE(escalar(QStringLiteral("select MVC_IDMG from MOVIMENTOCLOUD where MVC_GUID = 11")).toString(),
                 QStringLiteral("novo11"));
        // No receivable has GUID 99, so the call answers false instead of throwing.
        QVERIFY(!api.PutAjustaSaldo(99));

        // The blank after the comma is accepted; both GUIDs arrive as separate items.
        QVERIFY(api.PutPagamento(QStringLiteral("11, 12")));
        const QJsonArray itens = QJsonDocument::fromJson(pedidos(stub, "/manutencao/receber/").first().body)
                                     .object()
                                     .value(QStringLiteral("receber"))
                                     .toArray();
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens.first().toObject().value(QStringLiteral("CHEQUE")).toArray().size(), 1);
        // The row holds 100, yet the payment record does not carry that amount: the key is zero or
        // absent.
        QCOMPARE(itens.first().toObject().value(QStringLiteral("REC_VLR")).toDouble(), 0.0);
        // 201 is a success in HTTP, but this call accepts 200 only.
        status = 201;
        // Written as try and catch because the message text is checked too; QFAIL covers the case
        // where nothing is thrown.
        try {
            api.PutPagamento(QStringLiteral("11"));
            QFAIL("201 accepted");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), QStringLiteral("Servidor não retornou código 200."));
        }
        QVERIFY_THROWS_EXCEPTION(PdvError, api.PutPagamento(QStringLiteral("11 or 1=1")));
        QVERIFY(!textoLog(QStringLiteral("TZeltoApiReceber.Log")).contains(QStringLiteral("segredo-api")));
    }

    // A GUID the cloud no longer lists goes back to pending and Slack is told which.
    void reenvia()
    {
        // Three receivables already sent: the cloud will list 21, will miss 22, and 23 belongs to
        // branch 4.
        receber(1, 21, QStringLiteral("r21"));
        receber(2, 22, QStringLiteral("r22"));
        receber(3, 23, QStringLiteral("r23"), 4); // another branch's
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        // The path ends in the branch number, so the cloud's list covers branch 3 alone.
        stub.route("GET", "/manutencao/receber/3", [](const StubServer::Request &) {
            return StubServer::Response::json(R"({"receber":[{"REC_GUID":21}]})");
        });
        stub.route("POST", "/services/T0/B0/segredo-webhook",
                   [](const StubServer::Request &) { return StubServer::Response::text("ok"); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TZeltoApiIdHTTP http(ambienteDoStub(stub));
        TZeltoApiReceber api(m_db.get(), http, 3, nullptr, QStringLiteral("00011234"), slackDoStub(stub));
        api.Reenvia1();
        // Only 22 lost its id. 23 is missing from the answer too but keeps its id because it is
        // another branch's; clearing it would send it twice. The id is still null after the call,
        // so sending is left to a later Post.
        QCOMPARE(escalar(QStringLiteral("select list(MVC_GUID, ',') from (select MVC_GUID from MOVIMENTOCLOUD where "
                                        "MVC_IDMG is null order by MVC_GUID)"))
                     .toString(),
                 QStringLiteral("22"));
        const QList<StubServer::Request> alertas = pedidos(stub, "/services/T0/B0/segredo-webhook");
        QCOMPARE(alertas.size(), 1);
        const QJsonArray blocos =
            QJsonDocument::fromJson(alertas.first().body).object().value(QStringLiteral("blocks")).toArray();
        // Block 0 is the header. Contract and branch are the values given to the constructor, and
        // the environment is production because the machine's domain is an ordinary store's.
        QCOMPARE(
            blocos.at(0).toObject().value(QStringLiteral("text")).toObject().value(QStringLiteral("text")).toString(),
            QStringLiteral("VIDURID 3.0 - Títulos não enviados on-line \nAmbiente: Produção Contrato: 00011234 "
                           "Filial: 3"));
        // Block 1 lists the lost receivable by customer document and GUID, closed by a line break
        // inside the code fence.
        QCOMPARE(
            blocos.at(1).toObject().value(QStringLiteral("text")).toObject().value(QStringLiteral("text")).toString(),
            QStringLiteral("```Inscrição: 52998224725 - Guid: 22\n```"));
    }

    // The maker's test machines write nothing to the cloud store, deletions included.
    void semPermissaoNadaGrava()
    {
        // A pending receivable exists, so the false from Post below cannot be put down to an empty
        // table.
        receber(1, 31);
        StubServer stub(StubServer::Mode::Https);
        rotaLogin(stub);
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TZeltoApiIdHTTP http(ambienteDoStub(stub, QStringLiteral("ZELTO")));
        TZeltoApiReceber api(m_db.get(), http, 3, nullptr, QStringLiteral("00011234"), slackDoStub(stub));
        QVERIFY(!api.Post(10));
        QCOMPARE(api.Delete(QStringLiteral("{}")), QString());
        QCOMPARE(api.DeleteReceberCheque(TChequeDeleteRoot{{31}}), QString());
        QVERIFY(!api.PutAjustaSaldo(31));
        api.Reenvia1();
        TZeltoApiColaboradorEmpresaOcorrencia ocorrencias(m_db.get(), http, nullptr, QStringLiteral("00011234"));
        // No occurrence was seeded. With permission an empty pending set answers true, as
        // ocorrenciasPost shows, so this false comes from the refusal.
        QVERIFY(!ocorrencias.Post(10));
        // Both API addresses and the webhook point to this stub, so zero means no login, no
        // listing by Reenvia1 and no alert either.
        QCOMPARE(stub.requests().size(), 0);
    }

    // The expected texts are compact JSON with the keys in alphabetical order, the way QJsonObject
    // writes them; that is why "text" stands before "type".
    void slackCorpo_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("A e B") << "A"
                               << "B"
                               << QByteArray(R"({"blocks":[{"text":{"text":"A","type":"plain_text"},"type":"header"},)"
                                             R"({"text":{"text":"```B```","type":"mrkdwn"},"type":"section"}]})");
        // The message holds a backslash and the letter n as two characters. In the raw string the
        // same pair is the JSON escape for a line break, so Corpo must have turned it into a real
        // one; left alone, it would appear as a doubled backslash.
        QTest::newRow("barra n quebra a linha")
            << "T"
            << "linha 1\\nlinha 2"
            << QByteArray(R"({"blocks":[{"text":{"text":"T","type":"plain_text"},"type":"header"},)"
                          R"({"text":{"text":"```linha 1\nlinha 2```","type":"mrkdwn"},"type":"section"}]})");
    }
    void slackCorpo()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, mensagem);
        QFETCH(QByteArray, json);
        QCOMPARE(TZeltoApiSlack::Corpo(titulo, mensagem), json);
        // Decodes the expected JSON to confirm that it really holds a line break and not the two
        // characters.
        if (mensagem.contains(QLatin1String("\\n")))
            QCOMPARE(QJsonDocument::fromJson(json)
                         .object()
                         .value(QStringLiteral("blocks"))
                         .toArray()
                         .at(1)
                         .toObject()
                         .value(QStringLiteral("text"))
                         .toObject()
                         .value(QStringLiteral("text"))
                         .toString(),
                     QStringLiteral("```linha 1\nlinha 2```"));
    }

    // A dead webhook or none loses the alert and the caller goes on.
    void slackMorto()
    {
        // Listening lets the system choose a free port. After close() nobody answers there, so the
        // connection fails without relying on a fixed port number.
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        const quint16 porta = fechado.serverPort();
        fechado.close();
        SlackConfig c;
        c.webhookTituloOnline = QStringLiteral("https://127.0.0.1:%1/services/x").arg(porta);
        c.timeoutMs = 2000;
        // There is nothing to compare: an exception leaving either call would fail the test. The
        // second call uses a default configuration with no webhook set.
        TZeltoApiSlack(c).EnviaMensagem(QStringLiteral("A"), QStringLiteral("B"));
        TZeltoApiSlack(SlackConfig{}).EnviaMensagem(QStringLiteral("A"), QStringLiteral("B"));
    }

    // A new GUID is registered and is none a receivable or the register already holds.
    void createGuid()
    {
        // All twenty GUIDs are drawn in one open transaction, so each draw must also avoid those
        // registered just before and not yet committed.
        TransactionGuard g(*m_db);
        QSet<qint64> vistos;
        for (int i = 0; i < 20; ++i) {
            const qint64 guid = TLibAcessZeltoAPI::CreateGuid(g.transaction());
            // The value travels as 64 bits but must fit a signed 32-bit integer, negatives
            // included.
            QVERIFY(guid >= std::numeric_limits<qint32>::min() && guid <= std::numeric_limits<qint32>::max());
            QVERIFY(!vistos.contains(guid));
            vistos.insert(guid);
        }
        // Commit before counting: escalar is not given this transaction, and uncommitted rows are
        // invisible to others.
        g.commit();
        // New GUIDs are registered without a cloud id. The exact 20 relies on init() having
        // emptied the table.
        QCOMPARE(escalar(QStringLiteral("select count(*) from MOVIMENTOCLOUD where MVC_IDMG is null")).toInt(), 20);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc file has to be included below or its
// meta-object would be missing at link time.
PDV_TEST_MAIN(TstZeltoApiEnvio)
#include "tst_zeltoapienvio.moc"
