// The cloud SOAP client's operations against a stand-in service on the loopback: what each call
// puts on the wire (address, SOAPAction, the optional members only once assigned), what it reads
// back, and a fault, an unreachable and a hung service as the caller gets them; the FTP server
// choice over the same service.
#include <cloud/servidorftp.h>
#include <cloud/webservicenuvem.h>

#include <platform/pdverror.h>
#include <tests/support/stubserver.h>

#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

namespace {

// Wraps the result in the names SOAP expects, so "GetIP" gives GetIPResponse around GetIPResult.
// The result goes in as raw XML: it may hold elements, but a plain text has to come already
// escaped.
QByteArray resposta(const QByteArray &operacao, const QByteArray &resultado)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><"
           + operacao + "Response xmlns=\"http://nuvem.example\"><" + operacao + "Result>" + resultado + "</" + operacao
           + "Result></" + operacao + "Response></soap:Body></soap:Envelope>";
}

// The answer of one operation, whatever the request.
void responde(StubServer &stub, const QByteArray &operacao, const QByteArray &resultado)
{
    // The operation and the result are captured by value, because the server calls this long after
    // the references passed to responde() may have ended.
    stub.setFallback([operacao, resultado](const StubServer::Request &r) {
        // The header also holds the namespace and quotation marks, hence the search for a part of
        // it. The slash ties the match to the start of the operation's name. Another operation
        // gets a 400 and not a result meant for this one.
        if (!r.header("SOAPAction").contains("/" + operacao))
            return StubServer::Response::text("operação inesperada", 400);
        return StubServer::Response::xml(resposta(operacao, resultado));
    });
}

// The namespace has to be the one resposta() declares and the tests look for in the requests. The
// time-out is generous by default; only the hung service shortens it.
WebServiceNuvemConfig config(const QByteArray &url, int timeoutMs = 5000)
{
    WebServiceNuvemConfig c;
    c.url = QString::fromLatin1(url);
    c.namespaceServico = QStringLiteral("http://nuvem.example");
    c.timeoutMs = timeoutMs;
    return c;
}

// An empty text means that the call went through. Exceptions not derived from std::exception are
// not caught and would end the test.
QString erroDe(const std::function<void()> &chamada)
{
    try {
        chamada();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QString();
}

// Every value differs between the two servers, so a mixed-up field shows. Both passwords contain
// "=", which tells whether a password was percent-encoded: "p=1" against "p%3D1".
ServidorFTPConfig servidores()
{
    ServidorFTPConfig c;
    c.hostPrinc = QStringLiteral("ftp1.fabricante");
    c.usuarioPrinc = QStringLiteral("loja1");
    c.usuarioNFEPrinc = QStringLiteral("nfe1");
    c.senhaPrinc = QStringLiteral("p=1");
    c.hostSec = QStringLiteral("ftp2.fabricante");
    c.usuarioSec = QStringLiteral("loja2");
    c.usuarioNFESec = QStringLiteral("nfe2");
    c.senhaSec = QStringLiteral("s=2");
    return c;
}

} // namespace

// The tests share no state: each one starts its own server and builds its own client from that
// server's address.
class TstWebServiceNuvem : public QObject {
    Q_OBJECT

private slots:
    // The update check: the address and SOAPAction of the call, the optional members present
    // exactly when assigned, the answer's members set exactly when sent.
    void atualizacao()
    {
        StubServer stub;
        // The answer leaves out retornoTipoAtualizacao on purpose, to be told apart below from a
        // member that was sent.
        responde(stub, "GetAtualizacao",
                 "<filial><codigo>3</codigo></filial><sistema>8</sistema><retornoIp>10.0.0.5</retornoIp>"
                 "<retornoAtualizado>N</retornoAtualizado><retornoVersao>2601101</retornoVersao>");
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TWebServiceNuvem ws(config(stub.url("/dodedadorezev.asmx")));
        AzureAtualizacao pedido;
        pedido.filial.codigo = 3;
        pedido.filial.contrato = QStringLiteral("00012345");
        // Assigned but null, so it still has to go out, as an empty element. The member apelido is
        // never touched and must not appear at all.
        pedido.filial.inscricao = QString();
        pedido.sistema = 8;
        pedido.parametroVersao = QStringLiteral("2501335");
        const AzureAtualizacao r = ws.GetAtualizacao(pedido);
        QCOMPARE(r.retornoIp, std::optional<QString>(QStringLiteral("10.0.0.5")));
        QCOMPARE(r.retornoAtualizado, std::optional<QString>(QStringLiteral("N")));
        QCOMPARE(r.retornoVersao, std::optional<QString>(QStringLiteral("2601101")));
        QVERIFY(!r.retornoTipoAtualizacao.has_value());
        QCOMPARE(r.filial.codigo, 3);

        const StubServer::Request req = stub.requests().first();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.path, QByteArray("/dodedadorezev.asmx"));
        // The quotation marks are part of the header's value, around the namespace, a slash and
        // the operation.
        QCOMPARE(req.header("SOAPAction"), QByteArray("\"http://nuvem.example/GetAtualizacao\""));
        // Compared as one unbroken piece, which fixes the order of the elements and their nesting,
        // and shows the namespace declared on the operation alone.
        QVERIFY2(req.body.contains("<GetAtualizacao xmlns=\"http://nuvem.example\"><atualizacao><filial><codigo>3"
                                   "</codigo><contrato>00012345</contrato><inscricao></inscricao></filial><sistema>8"
                                   "</sistema><parametroVersao>2501335</parametroVersao></atualizacao>"),
                 req.body.constData());
        QVERIFY(!req.body.contains("<apelido>"));
        // The same type serves as request and as answer, so the members meant for the answer must
        // stay out of the request while unassigned.
        QVERIFY(!req.body.contains("<retornoVersao>"));
    }

    // The versions' records: an empty filter is an empty element, an unassigned one is absent;
    // the records come back in order with their notes.
    void versoes()
    {
        StubServer stub;
        // The records follow each other directly inside the result, with no list element around
        // them. The accented text also checks that the answer is read as UTF-8.
        responde(stub, "GetVersaoSistema",
                 "<AzureVersaoSistema><sistema>8</sistema><versao>2601101</versao><descricao>.NOVA</descricao>"
                 "<data>2026-01-10T00:00:00</data><quantidade>0</quantidade></AzureVersaoSistema>"
                 "<AzureVersaoSistema><sistema>8</sistema><versao>2501335</versao><descricao>.CORREÇÃO"
                 "</descricao><data>2025-12-01T00:00:00</data><quantidade>0</quantidade></AzureVersaoSistema>");
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TWebServiceNuvem ws(config(stub.url("/dodedadorezev.asmx")));
        AzureVersaoSistema v;
        v.token = QStringLiteral("TK12345678");
        v.sistema = QStringLiteral("8");
        v.versao = QString();
        v.versaoFiltro = QString();
        v.quantidade = 5;
        // A date alone goes out as midnight with a "Z", 2025-06-14T00:00:00Z. The answer's dates
        // come without the "Z" and are read as the same plain day.
        v.data = QDate(2025, 6, 14);
        const QList<AzureVersaoSistema> r = ws.GetVersaoSistema(v);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(1).descricao, std::optional<QString>(QStringLiteral(".CORREÇÃO")));
        QCOMPARE(r.at(0).data, QDate(2026, 1, 10));
        QVERIFY(!r.at(0).erro.has_value());
        const QByteArray corpo = stub.requests().first().body;
        // The order on the wire is fixed and doesn't follow the assignments above: data goes
        // before quantidade although it was set after it.
        QVERIFY2(corpo.contains("<versao><token>TK12345678</token><sistema>8</sistema><versao></versao>"
                                "<data>2025-06-14T00:00:00Z</data><quantidade>5</quantidade>"
                                "<versaoFiltro></versaoFiltro></versao>"),
                 corpo.constData());

        // The same client is used for a second call, which is why the request looked at is number
        // 1. Nothing but the filter has changed, so its absence comes from the reset.
        v.versaoFiltro.reset();
        ws.GetVersaoSistema(v);
        QVERIFY(!stub.requests().at(1).body.contains("versaoFiltro"));
    }

    // The operations whose answer is one text, each with its parameters in wire order.
    void textos_data()
    {
        // The parameters are written exactly as they go on the wire. XML names are case-sensitive,
        // and the operations differ: "Contrato" for the data server, "contrato" for GetIP.
        QTest::addColumn<QByteArray>("operacao");
        QTest::addColumn<QByteArray>("parametros");
        QTest::newRow("descrição da versão")
            << QByteArray("GetDescricaoVersao") << QByteArray("<codSistema>8</codSistema><Versao>2601101</Versao>");
        QTest::newRow("versão do IBPT") << QByteArray("GetAzureVersaoIBPT") << QByteArray("<token>TK</token>");
        QTest::newRow("Bloco X") << QByteArray("SetAzureBlocoX")
                                 << QByteArray("<blocoX><token>TK</token><contrato>00012345</contrato><filial>2"
                                               "</filial><quantidade>3</quantidade></blocoX>");
        // With no parameters, the operation is still expected as an opening and a closing tag with
        // nothing between them.
        QTest::newRow("servidor FTP") << QByteArray("GetServidorFTP") << QByteArray("");
        QTest::newRow("servidor de dados")
            << QByteArray("GetServidorDados") << QByteArray("<Contrato>00012345</Contrato>");
        QTest::newRow("endereço da matriz")
            << QByteArray("GetIP") << QByteArray("<contrato>00012345</contrato><codfilial>1</codfilial>");
        QTest::newRow("malote JSON") << QByteArray("GetAzureUtilizaMaloteJson")
                                     << QByteArray("<token>TK</token><contrato>00012345</contrato>");
    }
    void textos()
    {
        QFETCH(QByteArray, operacao);
        QFETCH(QByteArray, parametros);
        StubServer stub;
        // Escaped here because it goes raw into the envelope; the caller has to get it back as a
        // plain "&".
        responde(stub, operacao, "resposta &amp; texto");
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TWebServiceNuvem ws(config(stub.url("/dodedadorezev.asmx")));
        const QString c = QStringLiteral("00012345");
        const QString tk = QStringLiteral("TK");
        QString r;
        // The last branch takes whatever name is left, so a new row in the table needs a branch of
        // its own. Without one it would call GetAzureUtilizaMaloteJson and be answered with a 400.
        if (operacao == "GetDescricaoVersao")
            r = ws.GetDescricaoVersao(QStringLiteral("8"), QStringLiteral("2601101"));
        else if (operacao == "GetAzureVersaoIBPT")
            r = ws.GetAzureVersaoIBPT(tk);
        else if (operacao == "SetAzureBlocoX")
            r = ws.SetAzureBlocoX(AzureBlocoX{tk, c, 2, 3});
        else if (operacao == "GetServidorFTP")
            r = ws.GetServidorFTP();
        else if (operacao == "GetServidorDados")
            r = ws.GetServidorDados(c);
        else if (operacao == "GetIP")
            r = ws.GetIP(c, 1);
        else
            r = ws.GetAzureUtilizaMaloteJson(tk, c);
        QCOMPARE(r, QStringLiteral("resposta & texto"));
        const QByteArray corpo = stub.requests().first().body;
        // From the opening tag to the closing one, so a parameter too many, missing or out of
        // order fails the row.
        QVERIFY2(
            corpo.contains("<" + operacao + " xmlns=\"http://nuvem.example\">" + parametros + "</" + operacao + ">"),
            corpo.constData());
    }

    // A fault, a service that is down and one that never answers all reach the caller as errors;
    // the hung one after the configured time-out.
    void falhas()
    {
        StubServer stub;
        stub.setFallback([](const StubServer::Request &) {
            return StubServer::Response::xml(
                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                "<faultcode>soap:Server</faultcode><faultstring>Contrato inexistente</faultstring></soap:Fault>"
                "</soap:Body></soap:Envelope>",
                500);
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TWebServiceNuvem comFalha(config(stub.url("/dodedadorezev.asmx")));
        // The fault comes with HTTP status 500, yet the caller gets the service's own faultstring
        // and nothing else, not a text about the status.
        QCOMPARE(erroDe([&] { comFalha.GetIP(QStringLiteral("1"), 1); }), QStringLiteral("Contrato inexistente"));
        // The address is kept before the server stops. Once it has stopped, nothing listens there
        // and the connection is refused.
        const QByteArray parado = stub.url("/dodedadorezev.asmx");
        stub.stop();
        QVERIFY(stub.waitForStopped(5000));
        TWebServiceNuvem fora(config(parado));
        // The wording of a refused connection comes from the layers below, so it is enough that
        // there is an error.
        QVERIFY(!erroDe([&] { fora.GetServidorFTP(); }).isEmpty());
        // The alternative service asked of a cloud that is down: the secondary server.
        TServerFTP secundario(servidores(), [&] { return std::make_shared<TWebServiceNuvem>(fora); });
        // Has to be announced before the call that logs it. It is also a check: QtTest fails the
        // test if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Servidor FTP: sem resposta")));
        // The failed call doesn't reach this caller as an exception. It is logged, and the choice
        // falls back on the configured secondary server because the alternative was asked for.
        secundario.setServidor(true);
        QCOMPARE(secundario.Servidor(), 2);
        QCOMPARE(secundario.Host(), std::optional<QString>(QStringLiteral("ftp2.fabricante")));
        QVERIFY(!secundario.Detalhar());

        // Accepted by the system but never read nor answered.
        QTcpServer mudo;
        // Without a port number the system picks a free one. It also completes the connection by
        // itself, so the client connects and sends, and then waits for an answer that never comes.
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        // 300 ms in place of the default 5000, since the test really waits this time out, here and
        // again in the FTP choice below.
        TWebServiceNuvem parada(config("http://127.0.0.1:" + QByteArray::number(mudo.serverPort()) + "/x.asmx", 300));
        const QString erro = erroDe([&] { parada.GetAzureVersaoIBPT(QStringLiteral("TK")); });
        // The text may come in either of two wordings, so both are accepted, in upper or lower
        // case.
        QVERIFY2(erro.contains(QStringLiteral("timed out"), Qt::CaseInsensitive)
                     || erro.contains(QStringLiteral("Timeout"), Qt::CaseInsensitive),
                 qPrintable(erro));
        TServerFTP ftp(servidores(), [&] { return std::make_shared<TWebServiceNuvem>(parada); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Servidor FTP: sem resposta")));
        // The same fallback with the alternative not asked for: the configured primary server.
        ftp.setServidor(false);
        QCOMPARE(ftp.Servidor(), 1);
        QCOMPARE(ftp.Host(), std::optional<QString>(QStringLiteral("ftp1.fabricante")));
    }

    // The FTP server the cloud's answer selects.
    void servidorFTP_data()
    {
        // The answer is a list of fields separated by semicolons: server, host, user, NFE user,
        // password and the detail flag.
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("alternativo");
        QTest::addColumn<int>("servidor");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("usuarioNFE");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("detalhar");
        // The password reaches the caller percent-encoded: "a*b=c" becomes "a%2Ab%3Dc". The "N" in
        // the last field turns the detail off.
        QTest::newRow("servidor pessoal") << QByteArray("2;ftp.loja;usr;usrnfe;a*b=c;N;") << false << 2 << "ftp.loja"
                                          << "usrnfe"
                                          << "a%2Ab%3Dc" << false;
        QTest::newRow("pessoal detalhado") << QByteArray("2;ftp.loja;usr;usrnfe;x y;S;") << false << 2 << "ftp.loja"
                                           << "usrnfe"
                                           << "x%20y" << true;
        // Server 1 brings no fields of its own, so everything comes from the configured primary
        // server. Its password is encoded too, and the detail is on.
        QTest::newRow("só o primário") << QByteArray("1;") << false << 1 << "ftp1.fabricante"
                                       << "nfe1"
                                       << "p%3D1" << true;
        // A first field that isn't a number counts as the primary server, and the rest of the
        // answer is ignored even though it is complete.
        QTest::newRow("primeiro campo não numérico")
            << QByteArray("A;ftp.x;u;n;s;S;") << false << 1 << "ftp1.fabricante"
            << "nfe1"
            << "p%3D1" << true;
        // The alternative turns answer 1 into the secondary server. Its password comes as
        // configured, "s=2", without the encoding the primary one gets.
        QTest::newRow("alternativo sem pessoal") << QByteArray("1;") << true << 2 << "ftp2.fabricante"
                                                 << "nfe2"
                                                 << "s=2" << false;
        // The empty texts in this row are never compared: the test checks that the values are
        // absent and returns before that.
        QTest::newRow("nenhum servidor") << QByteArray("3;") << false << 3 << ""
                                         << ""
                                         << "" << true;
    }
    void servidorFTP()
    {
        // From here on this name means the row's answer and hides the function that builds the
        // envelope. responde() stands outside and still calls the function.
        QFETCH(QByteArray, resposta);
        QFETCH(bool, alternativo);
        QFETCH(int, servidor);
        QFETCH(QString, host);
        QFETCH(QString, usuarioNFE);
        QFETCH(QString, senha);
        QFETCH(bool, detalhar);
        StubServer stub;
        responde(stub, "GetServidorFTP", resposta);
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        const WebServiceNuvemConfig c = config(stub.url("/dodedadorezev.asmx"));
        // The configuration is copied into the lambda, so the client can be built whenever the
        // server choice needs one.
        TServerFTP ftp(servidores(), [c] { return std::make_shared<TWebServiceNuvem>(c); });
        ftp.setServidor(alternativo);
        QCOMPARE(ftp.Servidor(), servidor);
        QCOMPARE(ftp.Detalhar(), detalhar);
        if (servidor == 3) {
            QVERIFY(!ftp.Host().has_value());
            // Asked with has_value(), because value_or() below would make an absent password look
            // like an empty one.
            QVERIFY(!ftp.Senha().has_value());
            return;
        }
        QCOMPARE(ftp.Host().value_or(QString()), host);
        QCOMPARE(ftp.UsuarioNFE().value_or(QString()), usuarioNFE);
        QCOMPARE(ftp.Senha().value_or(QString()), senha);
    }

    // The data server of a contract: its password as received; server 3 takes no personal values.
    void servidorDados()
    {
        StubServer stub;
        // The same layout of fields as the FTP answer, but the password must come out as "a*b",
        // where the FTP server's would be "a%2Ab".
        responde(stub, "GetServidorDados", "2;dados.loja;u;n;a*b;N;");
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        const WebServiceNuvemConfig c = config(stub.url("/dodedadorezev.asmx"));
        TServerFTP ftp(servidores(), [c] { return std::make_shared<TWebServiceNuvem>(c); });
        // The argument's type decides which operation is called: a text asks for the contract's
        // data server, a bool for the FTP server. A bare string literal would convert to bool
        // before QString, so the QStringLiteral is needed.
        ftp.setServidor(QStringLiteral("00012345"));
        QCOMPARE(ftp.Servidor(), 2);
        QCOMPARE(ftp.Host().value_or(QString()), QStringLiteral("dados.loja"));
        QCOMPARE(ftp.Senha().value_or(QString()), QStringLiteral("a*b"));
        QVERIFY(stub.requests().first().body.contains("<Contrato>00012345</Contrato>"));
    }
};

PDV_TEST_MAIN(TstWebServiceNuvem)
#include "tst_webservicenuvem.moc"
