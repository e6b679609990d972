// The hub's WhatsApp routes against a stand-in hub over HTTPS that refuses what the hub refuses
// (no token, another user agent, a body that is no JSON), and the message builder's texts and sends.
#include <cloud/whatsappparametros.h>
#include <cloud/zeltoapiwhatsapp.h>

#include <platform/pdverror.h>
#include <tests/support/hubwhatsapp.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// Builds the body of a template list reply: two entries that differ in instancia and mensagem
// alone. The flag ends up in mensagemUnica, which decides in montaMensagem whether the texts go
// joined in one message or one by one. Passing an instance name other than the sender's leaves no
// entry that matches, and the row without a template but with a file relies on that.
QByteArray modelo(bool unica, const QString &instancia = QStringLiteral("00001234-ERP-001-Loja"))
{
    // The marker inside mensagem is there so that the built text proves the template went through
    // the dictionary: with an issue date of 05/03/2024 it must come out as "Sua nota de
    // 05/03/2024".
    QJsonObject o{{"contrato", "00001234"},
                  {"createdAt", "2024-03-01T10:00:00.000Z"},
                  {"filial", 1},
                  {"_id", "m1"},
                  {"instancia", instancia},
                  {"mensagem", "Sua nota de {$DATAEMISSAOARQUIVO$}"},
                  {"mensagemAnexo", "Segue o PDF"},
                  {"mensagemApresentacao", "Olá"},
                  {"mensagemIdentificacao", "Loja Centro"},
                  {"mensagemUnica", unica},
                  {"tipoCampanha", "whatsapp"},
                  {"tipoDocumento", 2},
                  {"titulo", "NFC-e"},
                  {"updatedAt", "2024-03-01T10:00:00.000Z"},
                  {"__v", 0},
                  {"origem", "vidurid"}};
    // A template of another instance first: it must not be taken.
    QJsonObject outro = o;
    outro["instancia"] = "00001234-ERP-002-Outra";
    // No expected text contains this word, so a builder that took the first entry instead of
    // comparing instancia would fail the comparison.
    outro["mensagem"] = "errado";
    return QJsonDocument(QJsonArray{outro, o}).toJson(QJsonDocument::Compact);
}

} // namespace

// The hub tests follow one order: register the replies, start the hub, make the call, then check
// the result, the messages shown to the user and the requests the hub received. A MessageRecorder
// has to exist before the call whose messages it is to catch. Each test builds its own Hub, so
// request counts start at zero for every data row; the temporary directory is the one thing the
// slots share.
class TstZeltoApiWhatsApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes a small file into the temporary directory and returns its path, replacing an earlier
    // file of the same name. The default name and the bytes written are both compared in
    // envioMidia, so they have to change together. If the file cannot be opened the path is
    // returned all the same, and the failure shows later, when the send cannot read it.
    QString pdf(const QString &nome = QStringLiteral("Documento.pdf"))
    {
        const QString caminho = m_dir.filePath(nome);
        QFile f(caminho);
        // The file is closed by the destructor when the function returns, so the bytes are on disk
        // before the caller hands the path to the API.
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4 nota");
        return caminho;
    }

private slots:
    // The rows pin down a match on the exact text "status":"SUCCESS" and not on parsed JSON. A
    // body with a blank before or after the colon means the same as JSON, yet it must give false.
    void excluirInstancia_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("esperado");
        const QByteArray excluir = "/marketing/whatsapp/deletarInstancia",
                         sair = "/marketing/whatsapp/deslogarInstancia";
        QTest::newRow("excluida") << excluir << 200 << QByteArray(R"({"status":"SUCCESS"})") << true;
        QTest::newRow("criada 201") << excluir << 201 << QByteArray(R"({"id":1,"status":"SUCCESS"})") << true;
        QTest::newRow("branco depois dos dois pontos")
            << excluir << 200 << QByteArray(R"({"status": "SUCCESS"})") << false;
        QTest::newRow("falhou") << excluir << 200 << QByteArray(R"({"status":"ERROR"})") << false;
        // The body alone is not enough: the same text that gives true with 200 or 201 must give
        // false with 500.
        QTest::newRow("erro do servidor") << excluir << 500 << QByteArray(R"({"status":"SUCCESS"})") << false;
        QTest::newRow("desconectada") << sair << 200 << QByteArray(R"({"status":"SUCCESS"})") << true;
        QTest::newRow("desconexao com branco") << sair << 200 << QByteArray(R"({"status" :"SUCCESS"})") << false;
    }
    void excluirInstancia()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, esperado);
        Hub hub;
        hub.resposta("DELETE", caminho, corpo, status);
        QVERIFY(hub.inicia());
        MessageRecorder mensagens;
        const TZeltoApiWhatsApp api = hub.api();
        const QString nome = QStringLiteral("00001234-ERP-001-Loja Centro");
        // One slot covers two methods, and the end of the row's path picks which one is called. A
        // new row with a third path would silently go to DesconectarInstancia.
        const bool r = caminho.endsWith("deletarInstancia")
                           ? api.ExcluirInstancia(nome, QStringLiteral("00001234"))
                           : api.DesconectarInstancia(nome, QStringLiteral("00001234"));
        QCOMPARE(r, esperado);
        QCOMPARE(hub.pedidos(caminho).size(), 1);
        // The blank in the name must arrive as %20, and the contract passed as second argument
        // does not appear in the query.
        QCOMPARE(hub.pedidos(caminho).first().query, QByteArray("nomeInstancia=00001234-ERP-001-Loja%20Centro"));
        // An answer that means failure, even the 500, gives a bare false without a message. This
        // differs from a hub that gives no answer at all, which semConexao expects to be told to
        // the user.
        QVERIFY(mensagens.texts().isEmpty());
    }

    // The column avisos holds the messages expected on screen and esperado the numbers kept, which
    // are those whose entry has "exists" true.
    void validaNumeros_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QStringList>("avisos");
        QTest::newRow("nenhum existe") << 200
                                       << QByteArray(R"([{"exists":false,"jid":"","number":"5511999990001"},)"
                                                     R"({"exists":false,"number":"5511999990002"}])")
                                       << QStringList() << QStringList();
        // The contacts go out ending in 1, 2, 3 and the reply lists them as 2, 1, 3. The expected
        // result is 2 and 3, taken in the order of the reply, with the entry marked false dropped.
        QTest::newRow("na ordem da resposta")
            << 201
            << QByteArray(R"([{"exists":true,"number":"5511999990002"},{"exists":false,"number":"5511999990001"},)"
                          R"({"exists":true,"jid":"x","number":"5511999990003"}])")
            << QStringList{"5511999990002", "5511999990003"} << QStringList();
        // An error status is shown to the user but does not end the work: the body that came with
        // the 422 is still parsed and its number returned.
        QTest::newRow("status de erro avisa e le o corpo")
            << 422 << QByteArray(R"([{"exists":true,"number":"5511999990001"}])") << QStringList{"5511999990001"}
            << QStringList{"HTTP/1.1 422 Unprocessable Entity"};
    }
    void validaNumeros()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, resposta);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, avisos);
        Hub hub;
        hub.resposta("POST", "/marketing/whatsapp/possuiWhatsApp", resposta, status, true);
        QVERIFY(hub.inicia());
        MessageRecorder mensagens;
        const QStringList contatos{"5511999990001", "5511999990002", "5511999990003"};
        QCOMPARE(hub.api().ValidaNumeros(QStringLiteral("inst"), QStringLiteral("00001234"), contatos), esperado);
        QCOMPARE(mensagens.texts(MessageKind::Information).size(), avisos.size());
        // The first 12 characters are compared, which is exactly "HTTP/1.1 422", so the reason
        // phrase after the code may vary. The size check above keeps at(i) within range.
        for (int i = 0; i < avisos.size(); ++i)
            QVERIFY2(mensagens.texts(MessageKind::Information).at(i).startsWith(avisos.at(i).left(12)),
                     qPrintable(mensagens.texts(MessageKind::Information).at(i)));
        const QList<StubServer::Request> pedidos = hub.pedidos("/marketing/whatsapp/possuiWhatsApp");
        QCOMPARE(pedidos.size(), 1);
        // The body is compared byte for byte, so key order and the absence of blanks matter. All
        // three contacts travel in a single request, and the contract is not part of the body.
        QCOMPARE(
            pedidos.first().body,
            QByteArray(R"({"contatos":["5511999990001","5511999990002","5511999990003"],"nomeInstancia":"inst"})"));
    }

    // What a route does when the hub answers badly or not at all.
    void falhas()
    {
        // Every route gets a different bad answer: an HTML page, plain text, JSON cut short, a 503
        // and a 500. One recorder spans all the calls, so its count adds up: 0 after
        // BuscaInstancias, 1 after the templates, still 1 after ValidaNumeros and 3 at the end.
        // Moving a call changes the numbers expected after it.
        Hub hub;
        hub.resposta("GET", "/marketing/whatsapp/minhaInstanciaContrato", "<html>manutenção</html>");
        hub.resposta("GET", "/marketing/template-mensagens", "não é json");
        hub.resposta("POST", "/marketing/whatsapp/possuiWhatsApp", "{", 200, true);
        hub.resposta("GET", "/marketing/whatsapp/minhaInstancia", R"({"erro":"x"})", 503);
        hub.resposta("POST", "/marketing/whatsapp/campanhaWhatsapp", R"({"erro":"x"})", 500, true);
        QVERIFY(hub.inicia());
        MessageRecorder mensagens;
        const TZeltoApiWhatsApp api = hub.api();
        const QString contrato = QStringLiteral("00001234");

        // This route reports an unreadable body by throwing, with its own prefix in front of the
        // detail, and shows nothing itself. QFAIL is reached when no exception came.
        try {
            api.BuscaInstancias(contrato);
            QFAIL("a body that is no JSON must fail");
        } catch (const PdvError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Error ao buscar Instancias: ")), qPrintable(e.message()));
        }
        QVERIFY(mensagens.texts().isEmpty());
        // Templates that cannot be read are the hub failing, as a refusal is.
        QVERIFY(api.BuscaMensagemPadrao(contrato).Items.empty());
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{kErroConexao});
        // Unlike the template route, a broken body here is thrown to the caller, and the message
        // count below must stay at 1.
        QVERIFY_THROWS_EXCEPTION(PdvError, api.ValidaNumeros(QStringLiteral("i"), contrato, {QStringLiteral("55")}));
        QCOMPARE(mensagens.texts().size(), 1);

        // A refused creation neither throws nor returns a flag; the caller recognises it by the
        // empty qrcode, and the user gets the connection message.
        QVERIFY(api.CriaInstancia(QStringLiteral("i"), contrato).qrcode.isEmpty());
        TVOWhatsAppMensagem m;
        m.FContrato = contrato;
        TVOWhatsAppMontaMensagem p;
        QVERIFY(!api.EnviarMensagem(m, p));
        // One message each for the templates, the creation and the send. The two calls that threw
        // added none.
        QCOMPARE(mensagens.texts(MessageKind::Information), (QStringList{kErroConexao, kErroConexao, kErroConexao}));
        QCOMPARE(hub.pedidos("/marketing/whatsapp/minhaInstancia").first().query, QByteArray("nomeInstancia=i&tipo=L"));
    }

    // A hub that cannot be reached: each request that answers only yes or no says so as a refusal
    // does, instead of a bare false.
    void semConexao_data()
    {
        // The number selects the case in the switch of semConexao, so a new row needs a new case
        // there.
        QTest::addColumn<int>("pedido");
        QTest::newRow("envio de mensagem") << 0;
        QTest::newRow("modelo salvo") << 1;
        QTest::newRow("instancia excluida") << 2;
        QTest::newRow("instancia desconectada") << 3;
        QTest::newRow("modelos lidos") << 4;
        QTest::newRow("modelo apagado") << 5;
    }
    void semConexao()
    {
        QFETCH(int, pedido);
        Hub hub;
        // The hub is started just to supply a complete configuration. Only the base address used
        // below differs, so the failure comes from the connection and not from a missing setting.
        QVERIFY(hub.inicia());
        NuvemHubConfig config = hub.config();
        // Limits how long a row can wait on systems that do not refuse the connection at once.
        config.timeoutMs = 1000;
        // A port nothing listens on: the call never gets an answer.
        const TZeltoApiWhatsApp api(config, [](const QString &) { return QStringLiteral("https://127.0.0.1:1"); });
        MessageRecorder mensagens;
        const QString contrato = QStringLiteral("00001234");
        TVOWhatsAppMensagem m;
        m.FContrato = contrato;
        TVOWhatsAppMontaMensagem p;
        // Starts as true so that a row whose number has no case fails the check below instead of
        // passing unnoticed.
        bool feito = true;
        switch (pedido) {
        case 0: feito = api.EnviarMensagem(m, p); break;
        case 1: feito = api.SalvaMensagemPadrao({}, contrato); break;
        case 2: feito = api.ExcluirInstancia(QStringLiteral("i"), contrato); break;
        case 3: feito = api.DesconectarInstancia(QStringLiteral("i"), contrato); break;
        // This call returns a list and not a flag, so a list with entries counts as done and an
        // empty one as failure.
        case 4: feito = !api.BuscaMensagemPadrao(contrato).Items.empty(); break;
        case 5: feito = api.DeletaMensagemPadrao(contrato, QStringLiteral("m1")); break;
        }
        QVERIFY(!feito);
        // Messages of every kind are compared here, so exactly one message may appear and it must
        // be the connection one.
        QCOMPARE(mensagens.texts(), QStringList{kErroConexao});
    }

    // The peer is verified and the token goes with every call: a hub whose certificate is not
    // trusted gets no request, one without the token refuses it.
    void tlsEToken()
    {
        Hub hub;
        hub.resposta("GET", "/marketing/whatsapp/", R"({"instance":{"instanceName":"i","state":"open"}})");
        QVERIFY(hub.inicia());
        TParametros p;
        p.FContrato = QStringLiteral("00001234");
        p.FInstancia = QStringLiteral("00001234-ERP-001-Loja&Cia");
        QCOMPARE(hub.api().StatusInstancia(p), QStringLiteral("open"));
        // The ampersand in the instance name has to be sent as %26. Left bare, it would end the
        // value at "Loja" and start another parameter.
        QCOMPARE(hub.pedidos("/marketing/whatsapp/").first().query,
                 QByteArray("nomeInstancia=00001234-ERP-001-Loja%26Cia"));

        try {
            // With false the client does not accept the hub's certificate, and StatusInstancia
            // must throw instead of returning an empty state.
            hub.api(false).StatusInstancia(p);
            QFAIL("an untrusted peer must fail");
        } catch (const PdvError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro Instancia: ")), qPrintable(e.message()));
        }
        // The count is still the one from the first call, which shows that the connection ended
        // before any request, and with it the token, was sent.
        QCOMPARE(hub.pedidos("/marketing/whatsapp/").size(), 1);

        NuvemHubConfig semToken = hub.config();
        semToken.token.clear();
        const QString base = hub.base();
        MessageRecorder mensagens;
        // A refusal for lack of a token is handled differently from the failed certificate: the
        // state comes back empty and the user sees the connection message, with no exception.
        QCOMPARE(TZeltoApiWhatsApp(semToken, [base](const QString &) { return base; }).StatusInstancia(p), QString());
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{kErroConexao});
    }

    // Each row checks two static lookups, the media category and the MIME type. They are
    // independent of each other, and an empty string means that nothing matched.
    void tipoDoArquivo_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("mime");
        QTest::newRow("pdf") << "nota.pdf"
                             << "document"
                             << "application/pdf";
        // The comparison is case sensitive, so an extension in capitals matches neither lookup.
        QTest::newRow("extensao em maiusculas") << "nota.PDF"
                                                << ""
                                                << "";
        QTest::newRow("jpeg") << "foto.jpeg"
                              << "image"
                              << "image/jpeg";
        // The ".mp3" in the middle of the name decides the category while the ".pdf" at the end
        // decides the MIME type. The two lookups can therefore disagree on one file, and this row
        // fixes that result.
        QTest::newRow("dois padroes: categoria e tipo de linhas diferentes") << "audio.mp3.pdf"
                                                                             << "audio"
                                                                             << "application/pdf";
        QTest::newRow("video") << "c:/x/filme.mov"
                               << "video"
                               << "video/quicktime";
        QTest::newRow("sem extensao conhecida") << "planilha.xlsx"
                                                << ""
                                                << "";
    }
    void tipoDoArquivo()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, categoria);
        QFETCH(QString, mime);
        QCOMPARE(TZeltoApiWhatsApp::TipoMidiaArquivo(arquivo), categoria);
        QCOMPARE(TZeltoApiWhatsApp::ContentTypeArquivo(arquivo), mime);
    }

    void envioMidia()
    {
        Hub hub;
        int n = 0;
        // The first reply carries status, id and date; the second just a status. Sending twice
        // with the same p shows which fields a reply overwrites and which it leaves alone.
        hub.rota("POST", "/marketing/whatsapp/campanhaWhatsappMedia", [&n](const StubServer::Request &) {
            return ++n == 1
                       ? StubServer::Response::json(R"({"status":"P","_id":"t-1","updatedAt":"2024-03-05T12:00:00Z"})")
                       : StubServer::Response::json(R"({"status":"S"})", 201);
        });
        QVERIFY(hub.inicia());
        MessageRecorder mensagens;
        const TZeltoApiWhatsApp api = hub.api();
        TVOWhatsAppMidia m;
        m.FContrato = QStringLiteral("00001234");
        m.FNomeInstancia = QStringLiteral("inst");
        m.FContatos = QStringList{"5511999990001", "5511999990002"};
        m.FMensagem = QStringLiteral("Olá, sua nota");
        m.FArquivo = pdf();
        TVOWhatsAppMontaMensagem p;
        QVERIFY(api.EnviarMensagemMidia(m, p));
        // The send writes the reply's "status", "_id" and "updatedAt" back into p, the date as the
        // hub's own text without conversion.
        QCOMPARE(p.FEnvioStatus, QStringLiteral("P"));
        QCOMPARE(p.FEnvioID, QStringLiteral("t-1"));
        QCOMPARE(p.FEnvioData, QStringLiteral("2024-03-05T12:00:00Z"));

        const QList<Parte> lista = partes(hub.pedidos("/marketing/whatsapp/campanhaWhatsappMedia").first());
        QStringList nomes;
        for (const Parte &x : lista)
            nomes << QString::fromLatin1(x.nome);
        // Both the names and the order of the form parts are fixed, and the checks below address
        // parts by index, so a part added in the middle shifts them all. The name "arquivo" occurs
        // twice: index 7 is an empty field and index 8 the file itself.
        QCOMPARE(nomes, (QStringList{"contrato", "origem", "nomeInstancia", "contatos", "mensagem", "arquivoUrl",
                                     "tipoMedia", "arquivo", "arquivo", "usaSaldo"}));
        // The form joins the contacts with commas in one field, where the JSON routes send an
        // array.
        QCOMPARE(lista.at(3).valor, QByteArray("5511999990001,5511999990002"));
        // The part names its charset because the text has accented letters, and the next check
        // decodes it as UTF-8.
        QCOMPARE(lista.at(4).tipo, QByteArray("text/plain; charset=utf-8"));
        QCOMPARE(QString::fromUtf8(lista.at(4).valor), m.FMensagem);
        QCOMPARE(lista.at(6).valor, QByteArray("document"));
        QVERIFY(lista.at(7).valor.isEmpty() && lista.at(7).arquivo.isEmpty());
        QCOMPARE(lista.at(8).arquivo, QByteArray("Documento.pdf"));
        QCOMPARE(lista.at(8).tipo, QByteArray("application/pdf"));
        QCOMPARE(lista.at(8).valor, QByteArray("%PDF-1.4 nota"));
        QCOMPARE(lista.at(9).valor, QByteArray("false"));

        // A reply without "_id" keeps the one already there.
        QVERIFY(api.EnviarMensagemMidia(m, p));
        QCOMPARE(p.FEnvioStatus, QStringLiteral("S"));
        QCOMPARE(p.FEnvioID, QStringLiteral("t-1"));

        // A file that cannot be read is told and nothing goes.
        m.FArquivo = m_dir.filePath(QStringLiteral("sumiu.pdf"));
        QVERIFY(!api.EnviarMensagemMidia(m, p));
        QCOMPARE(mensagens.texts(MessageKind::Information).size(), 1);
        // Still the two earlier requests: the file is read before anything is sent, so an
        // unreadable one costs no call.
        QCOMPARE(hub.pedidos("/marketing/whatsapp/campanhaWhatsappMedia").size(), 2);
    }

    // Saves the same template without and with an id. An empty _id must be left out of the body
    // altogether, while an empty instancia is still sent as "".
    void salvaModelo()
    {
        Hub hub;
        hub.resposta("POST", "/marketing/template-mensagens", R"({"_id":"novo"})", 201, true);
        QVERIFY(hub.inicia());
        TIntegracoesConfiguraMengamEnviaDTO m;
        m.contrato = QStringLiteral("00001234");
        m.filial = 1;
        m.tipoDocumento = 2;
        m.tipoCampanha = QStringLiteral("whatsapp");
        QVERIFY(hub.api().SalvaMensagemPadrao(m, m.contrato));
        m._id = QStringLiteral("m1");
        QVERIFY(hub.api().SalvaMensagemPadrao(m, m.contrato));
        const QList<StubServer::Request> pedidos = hub.pedidos("/marketing/template-mensagens");
        QCOMPARE(pedidos.size(), 2);
        QVERIFY(!pedidos.at(0).body.contains("_id"));
        QVERIFY(pedidos.at(0).body.startsWith(R"({"contrato":"00001234","filial":1,"instancia":"")"));
        // The id has to sit between filial and instancia. QJsonObject writes its keys sorted,
        // which would put "_id" before "contrato", so a body built that way would fail here.
        QVERIFY(pedidos.at(1).body.contains(R"("filial":1,"_id":"m1","instancia")"));
    }

    void tarefa()
    {
        Hub hub;
        hub.resposta("GET", "/marketing/tarefas-sns/tarefa", R"({"_id":"t-1","status":"S","campanha":"c","__v":2})");
        QVERIFY(hub.inicia());
        const QString base = hub.base();
        TBuscaTarefaDTO t;
        // The result says whether the task was read, and the data is written through the pointer.
        // The contract is an argument too, but the query checked below carries only the task id.
        QVERIFY(TZeltoTarefas(hub.config(), [base](const QString &) {
                    return base;
                }).getTarefa(QStringLiteral("00001234"), QStringLiteral("t-1"), &t));
        QCOMPARE(t.status, QStringLiteral("S"));
        QCOMPARE(t.__v, 2);
        QCOMPARE(hub.pedidos("/marketing/tarefas-sns/tarefa").first().query, QByteArray("idTarefa=t-1"));
    }

    // The expected texts depend on values set in dicionario(): today is 17/12/2026 and the issue
    // date 05/03/2024. The MESANO markers give month and year of the matching date, so 05/03/2024
    // becomes 03/2024.
    void dicionario_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("marcador desconhecido some, os brancos ficam") << "Emitida em {$DATAEMISSAOARQUIVO$} {$XYZ$} ok"
                                                                      << ""
                                                                      << "Emitida em 05/03/2024  ok";
        QTest::newRow("o mesmo marcador duas vezes") << "{$MESANOEMISSAOARQUIVO$} e {$MESANOEMISSAOARQUIVO$}"
                                                     << ""
                                                     << "03/2024 e 03/2024";
        QTest::newRow("hoje") << "{$DATA$} {$MESANO$}"
                              << ""
                              << "17/12/2026 12/2026";
        // Known markers with no date become empty text, both of them, unlike unknown markers, of
        // which a single call removes one.
        QTest::newRow("vencimento vazio") << "[{$DATAVENCIMENTOARQUIVO$}][{$MESANOVENCIMENTOARQUIVO$}]"
                                          << ""
                                          << "[][]";
        QTest::newRow("vencimento") << "{$MESANOVENCIMENTOARQUIVO$} {$DATAVENCIMENTOARQUIVO$}"
                                    << "10/04/2024"
                                    << "04/2024 10/04/2024";
        // Without a closing "$}" there is no marker, and the text must come through unchanged.
        QTest::newRow("so um marcador fica") << "custa {$ 10"
                                             << ""
                                             << "custa {$ 10";
        QTest::newRow("so o primeiro desconhecido sai") << "{$A$}-{$B$}"
                                                        << ""
                                                        << "-{$B$}";
    }
    void dicionario()
    {
        QFETCH(QString, texto);
        QFETCH(QString, vencimento);
        QFETCH(QString, esperado);
        // Today's date is passed in, so the rows do not depend on the clock.
        TFrmLibWhatsAppDicionario d(QDate(2026, 12, 17));
        d.T_DocumentoEmissao = QStringLiteral("05/03/2024");
        d.T_DocumentoVencimento = vencimento;
        QCOMPARE(d.GetTexto(texto), esperado);
    }

    // For each template and file combination the rows give three separate results: the text
    // returned, the text messages sent and the captions sent with the file. The returned text is
    // the joined form even when the parts went out one by one.
    void montaMensagem_data()
    {
        QTest::addColumn<QByteArray>("modelos");
        QTest::addColumn<bool>("comArquivo");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QStringList>("textos"); // text messages sent, in order
        QTest::addColumn<QStringList>("legendas"); // media captions sent
        // The returned text is put together from these pieces: greeting, title and message here,
        // then the attachment text, then the identification. The line breaks are part of the
        // contract. Sent separately, the greeting and title use a wider indent and the outer line
        // breaks are gone.
        const QString t = QStringLiteral("Olá\r\n       NFC-e\r\n\r\nSua nota de 05/03/2024\r\n\r\n");
        const QString anexo = QStringLiteral("\r\nSegue o PDF\r\n\r\n");
        const QString id = QStringLiteral("\r\nLoja Centro");
        QTest::newRow("uma mensagem com arquivo: o texto e a legenda")
            << modelo(true) << true << t + anexo + id << QStringList() << QStringList{t + anexo + id};
        QTest::newRow("uma mensagem sem arquivo: sem o texto do anexo")
            << modelo(true) << false << t + id << QStringList{t + id} << QStringList();
        QTest::newRow("varias sem arquivo: o anexo nem vai nem entra no texto")
            << modelo(false) << false << t + id
            << QStringList{"Olá\r\n          NFC-e", "Sua nota de 05/03/2024", "Loja Centro"} << QStringList();
        QTest::newRow("varias com arquivo: a legenda e o texto do anexo")
            << modelo(false) << true << t + anexo + id
            << QStringList{"Olá\r\n          NFC-e", "Sua nota de 05/03/2024", "Loja Centro"}
            << QStringList{"Segue o PDF"};
        QTest::newRow("nenhum modelo nem arquivo: nada vai")
            << QByteArray("[]") << false << QString() << QStringList() << QStringList();
        // A template of another instance counts as none. The list with one empty caption differs
        // from an empty list: it demands that the file was sent, just without text.
        QTest::newRow("nenhum modelo com arquivo: so o arquivo, sem legenda")
            << modelo(true, QStringLiteral("outra")) << true << QString() << QStringList() << QStringList{QString()};
    }
    void montaMensagem()
    {
        QFETCH(QByteArray, modelos);
        QFETCH(bool, comArquivo);
        QFETCH(QString, esperado);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, legendas);
        Hub hub;
        hub.resposta("GET", "/marketing/template-mensagens", modelos);
        hub.resposta("POST", "/marketing/whatsapp/campanhaWhatsapp", R"({"ok":true})", 201, true);
        hub.resposta("POST", "/marketing/whatsapp/campanhaWhatsappMedia", R"({"_id":"t-9"})");
        QVERIFY(hub.inicia());
        TVOWhatsAppMontaMensagem p;
        p.FContrato = QStringLiteral("00001234");
        p.FOrigem = QStringLiteral("vidurid");
        p.FNomeInstancia = QStringLiteral("00001234-ERP-001-Loja");
        p.FContatos = QStringList{"5511999990001"};
        p.FTipoCampanha = QStringLiteral("whatsapp");
        p.FTipoDocumento = 2;
        p.FArquivoEmissao = p.FArquivoVencimento = QStringLiteral("05/03/2024");
        if (comArquivo)
            p.FArquivo = pdf();
        QCOMPARE(hub.api().MontaMensagem(p), esperado);
        QStringList enviados;
        // The media path begins with this same path, so the two loops stay apart only as long as
        // pedidos compares whole paths.
        for (const StubServer::Request &r : hub.pedidos("/marketing/whatsapp/campanhaWhatsapp")) {
            const QJsonObject o = QJsonDocument::fromJson(r.body).object();
            enviados << o.value("mensagem").toString();
            QCOMPARE(o.value("origem").toString(), QStringLiteral("vidurid"));
            QCOMPARE(o.value("contatos").toArray(), QJsonArray{"5511999990001"});
        }
        QCOMPARE(enviados, textos);
        QStringList capturas;
        // Index 4 is the "mensagem" part, in the order that envioMidia checks.
        for (const StubServer::Request &r : hub.pedidos("/marketing/whatsapp/campanhaWhatsappMedia"))
            capturas << QString::fromUtf8(partes(r).at(4).valor);
        QCOMPARE(capturas, legendas);
        // The id in p comes from the media reply. The text route answers without "_id", so rows
        // that send no file leave it empty.
        QCOMPARE(p.FEnvioID, legendas.isEmpty() ? QString() : QStringLiteral("t-9"));
    }

    // A send that fails stops the build: nothing after it goes and the result is empty; a bad
    // issue date sends nothing at all; a preview that does not send keeps the attachment text.
    void montaMensagemInterrompida()
    {
        Hub hub;
        hub.resposta("GET", "/marketing/template-mensagens", modelo(false));
        int n = 0;
        // The template yields three texts and the second one is answered with 500, so the hub must
        // see two requests and never the third.
        hub.rota(
            "POST", "/marketing/whatsapp/campanhaWhatsapp",
            [&n](const StubServer::Request &) { return StubServer::Response::json("{}", ++n == 2 ? 500 : 200); }, true);
        QVERIFY(hub.inicia());
        MessageRecorder mensagens;
        TVOWhatsAppMontaMensagem p;
        p.FContrato = QStringLiteral("00001234");
        p.FNomeInstancia = QStringLiteral("00001234-ERP-001-Loja");
        p.FContatos = QStringList{"5511999990001"};
        p.FTipoCampanha = QStringLiteral("whatsapp");
        p.FTipoDocumento = 2;
        p.FArquivoEmissao = QStringLiteral("05/03/2024");
        QCOMPARE(hub.api().MontaMensagem(p), QString());
        QCOMPARE(hub.pedidos("/marketing/whatsapp/campanhaWhatsapp").size(), 2);
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{kErroConexao});

        // The dates are read as day/month/year, so this form is rejected. The request count below
        // stays at 2 because nothing was sent.
        p.FArquivoEmissao = QStringLiteral("2024-03-05");
        QCOMPARE(hub.api().MontaMensagem(p), QString());
        QCOMPARE(hub.pedidos("/marketing/whatsapp/campanhaWhatsapp").size(), 2);

        TVOWhatsAppMontaMensagem previa;
        previa.FVisualizacao = true;
        previa.FEnviar = false;
        previa.FArquivoEmissao = QStringLiteral("05/03/2024");
        previa.FMensagemExtra = QStringLiteral("Nota de {$DATAEMISSAOARQUIVO$}");
        previa.FMensagemAnexo = QStringLiteral("PDF");
        // No greeting or title is set, so the text starts with a bare line break. The extra
        // message still passes through the dictionary, and the attachment text stays although
        // there is no file, which a real send would drop.
        QCOMPARE(hub.api().MontaMensagem(previa), QStringLiteral("\r\nNota de 05/03/2024\r\n\r\n\r\nPDF\r\n\r\n"));
        // Three builds ran and the templates were requested twice, so one of them did its work
        // without asking the hub.
        QCOMPARE(hub.pedidos("/marketing/template-mensagens").size(), 2);
    }
};

// The class with Q_OBJECT lives in this source file, so the .moc include has to stay below it.
PDV_TEST_MAIN(TstZeltoApiWhatsApp)
#include "tst_zeltoapiwhatsapp.moc"
