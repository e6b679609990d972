// The head office's application server proxy against a stand-in on the loopback: the path each
// method asks (names and argument order, each argument percent-encoded), the reply's result as
// text, and a server error, an unreachable and a hung server as the caller gets them.
#include <cloud/integradorclient.h>

#include <platform/pdverror.h>
#include <tests/support/stubserver.h>

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <functional>

#include <tests/support/testmain.h>

namespace {

// The default wait suits a server that answers; the hung server test passes a short one instead.
TDSRestConnection integradorConexao(quint16 porta, int timeoutMs = 5000)
{
    TDSRestConnection c;
    c.Host = QStringLiteral("127.0.0.1");
    c.Port = porta;
    c.timeoutMs = timeoutMs;
    return c;
}

// Returns the message of the PdvError that the call throws, or an empty text if it throws none.
// The checks on the result therefore also fail when a call that should fail succeeds.
QString integradorErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// Each data row carries the call to make as a function, so metodos can check methods with
// different arguments through the same steps.
class TstIntegradorClient : public QObject {
    Q_OBJECT

private slots:
    void metodos_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("resultado");
        QTest::addColumn<QString>("esperado");
        using Chamada = std::function<QString(TIntegradorClient &)>;
        QTest::addColumn<Chamada>("chamada");
        const QByteArray base = "/datasnap/rest/TIntegrador/";
        // The reply is {\"result\":[\"{\\\"cliente\\\":[]}\"]}: the first element is a text that
        // itself holds JSON, and the caller gets that text unescaped, {\"cliente\":[]}.
        QTest::newRow("crediário") << base + "GetSaldoCrediarioCliente/CPF/52998224725/2"
                                   << QByteArray("[\"{\\\"cliente\\\":[]}\"]") << "{\"cliente\":[]}"
                                   << Chamada([](TIntegradorClient &c) {
                                          return c.GetSaldoCrediarioCliente("CPF", "52998224725", "2");
                                      });
        QTest::newRow("categoria") << base + "GetSaldoCategoriaFinanceira/CNPJ/11222333000181/10"
                                   << QByteArray("[\"\"]") << "" << Chamada([](TIntegradorClient &c) {
                                          return c.GetSaldoCategoriaFinanceira("CNPJ", "11222333000181", "10");
                                      });
        // The slash inside the argument has to become %2F, or \"12/3 x\" would split into two path
        // segments and shift the arguments after it. The space becomes %20.
        QTest::newRow("por filial, texto a codificar")
            << base + "GetSaldoCategoriaFinanceiraFilial/CPF/12%2F3%20x/3" << QByteArray("[\"ok\"]") << "ok"
            << Chamada([](TIntegradorClient &c) { return c.GetSaldoCategoriaFinanceiraFilial("CPF", "12/3 x", "3"); });
        // Here the first element is an object and not a text; the caller gets it written out as
        // compact JSON.
        QTest::newRow("cadastro da categoria")
            << base + "GetCadCategoriaFinanceira/CPF/1" << QByteArray("[{\"a\":1}]") << "{\"a\":1}"
            << Chamada([](TIntegradorClient &c) { return c.GetCadCategoriaFinanceira("CPF", "1"); });
        QTest::newRow("cheques devolvidos")
            << base + "GetChequeDevolvidoCliente/CPF/1" << QByteArray("[\"2\"]") << "2"
            << Chamada([](TIntegradorClient &c) { return c.GetChequeDevolvidoCliente("CPF", "1"); });
        // Without arguments the path ends at the method name, with no trailing slash.
        QTest::newRow("zelto") << base + "zelto" << QByteArray("[\"z\"]") << "z"
                               << Chamada([](TIntegradorClient &c) { return c.zelto(); });
        // The method's result is not used, so the function returns an empty text to fit the
        // column. What counts is the path, with braces, quotes and colon all encoded, and that an
        // empty result list raises no error.
        QTest::newRow("guia de recebimento, sem resultado")
            << base + "SetReceberUpdateGuid/%7B%22g%22%3A1%7D" << QByteArray("[]") << ""
            << Chamada([](TIntegradorClient &c) {
                   c.SetReceberUpdateGuid("{\"g\":1}");
                   return QString();
               });
    }
    void metodos()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, resultado);
        QFETCH(QString, esperado);
        // The type is spelled out because the alias is local to metodos_data; it has to be the
        // same type as the column's.
        QFETCH(std::function<QString(TIntegradorClient &)>, chamada);
        StubServer stub;
        // Answers whatever path is asked, so a wrongly built path shows up in the path comparison
        // below and not as a 404 error.
        stub.setFallback([resultado](const StubServer::Request &) {
            return StubServer::Response::json("{\"result\":" + resultado + "}");
        });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TIntegradorClient cliente(integradorConexao(stub.port()));
        QCOMPARE(chamada(cliente), esperado);
        // A single request: the client neither asks anything beforehand nor repeats the call.
        QCOMPARE(stub.requests().size(), 1);
        QCOMPARE(stub.requests().first().method, QByteArray("GET"));
        QCOMPARE(stub.requests().first().path, caminho);
    }

    void falhas()
    {
        StubServer stub;
        // The server's own error text must reach the caller, not just the HTTP status 500.
        stub.route("GET", "/datasnap/rest/TIntegrador/GetSaldoCrediarioCliente/*", [](const StubServer::Request &) {
            return StubServer::Response::json("{\"error\":\"Cliente sem cadastro\"}", 500);
        });
        // Valid JSON, but the key is \"resultado\" where the client looks for \"result\", so the
        // reply counts as unreadable.
        stub.route("GET", "/datasnap/rest/TIntegrador/zelto",
                   [](const StubServer::Request &) { return StubServer::Response::json("{\"resultado\":1}"); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        TIntegradorClient cliente(integradorConexao(stub.port()));
        QCOMPARE(integradorErro([&] { cliente.GetSaldoCrediarioCliente("CPF", "1", "1"); }),
                 QStringLiteral("Cliente sem cadastro"));
        QVERIFY(integradorErro([&] { cliente.zelto(); }).startsWith(QStringLiteral("Resposta ilegível")));
        QVERIFY(integradorErro([&] { cliente.mongo(); }).contains(QStringLiteral("HTTP 404")));

        // Nobody listening, and a server that takes the connection but never answers: no connection.
        QTcpServer fechado;
        // Listening lets the system pick a free port; closing it again leaves a port number that
        // refuses connections.
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        const quint16 porta = fechado.serverPort();
        fechado.close();
        TIntegradorClient fora(integradorConexao(porta));
        QVERIFY(integradorErro([&] { fora.zelto(); }).contains(QStringLiteral("12029")));
        // The system accepts the connection on behalf of the listening socket, but nothing here
        // reads or answers it, so only the client's own timeout of 300 ms ends the call.
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        TIntegradorClient parado(integradorConexao(mudo.serverPort(), 300));
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(integradorErro([&] { parado.zelto(); }).contains(QStringLiteral("12029")));
        // 5000 ms is the helper's default wait, so the check fails if the 300 ms given above are
        // ignored, yet leaves ample room for a slow machine.
        QVERIFY(relogio.elapsed() < 5000);
    }

    // The installation's settings, with the defaults where they are missing or unreadable.
    void instalacao()
    {
        // Covers three cases at once: no host gives localhost, a port that is not a number gives
        // 46000, and a context that is set is used as it is, hence /ds/ in the address.
        qunsetenv("PDV_DATASNAP_HOST");
        qputenv("PDV_DATASNAP_PORT", "nada");
        qputenv("PDV_DATASNAP_CONTEXT", "ds");
        const TDSRestConnection c = TDSRestConnection::daInstalacao();
        QCOMPARE(c.url("TIntegrador", "mongo", {}), QStringLiteral("http://localhost:46000/ds/rest/TIntegrador/mongo"));
        qunsetenv("PDV_DATASNAP_PORT");
        qunsetenv("PDV_DATASNAP_CONTEXT");
    }
};

PDV_TEST_GUILESS_MAIN(TstIntegradorClient)
#include "tst_integradorclient.moc"
