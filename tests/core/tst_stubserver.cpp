/*
 * Drives StubServer with real clients: libcurl for blocking HTTP and HTTPS requests,
 * QNetworkAccessManager for repeated posts, and a plain socket for line commands and a
 * hand-written chunked request. Each test builds its own server, sets routes, handlers or limits,
 * starts it, sends requests and then reads back what the server recorded. The blocking curl calls
 * hold up the test thread, so they can only finish because the server answers without needing that
 * thread's event loop.
 */
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <tests/support/stubserver.h>
#include <tests/support/testsupport.h>

#include <curl/curl.h>

namespace {

// A blocking client in the test thread, as the fiscal and payment clients use libcurl.
struct CurlResult {
    CURLcode code = CURLE_OK;
    // Stays 0 when no HTTP answer arrived, as on a refused connection; look at code first.
    long status = 0;
    QByteArray body;
};

// Write callback for libcurl, which may call it several times for one answer, so it appends. The
// data has no ending null, hence the explicit length. Returning anything but the number of bytes
// received makes libcurl abort the transfer.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// An empty field leaves libcurl's default in place. The key is used only when a client certificate
// is also given.
struct CurlOptions {
    QByteArray caFile;
    QByteArray clientCert;
    QByteArray clientKey;
    QList<QByteArray> headers;
};

// Makes one request on a handle of its own, so no connection or option carries over to the next
// call. Failures come back in the result's code and are not thrown.
CurlResult curlRequest(const QByteArray &url, const QByteArray &method = "GET", const QByteArray &body = {},
                       const CurlOptions &options = {})
{
    CurlResult result;
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    // Ends the call after ten seconds, so a server that never answers fails the test instead of
    // hanging it. These options are read as long, which is why the literal has an L.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Bypasses proxies for every host; a proxy set in the environment would otherwise receive the
    // requests meant for the local server.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (method == "POST") {
        // libcurl keeps this pointer without copying the data, so body must live until the request
        // is done. The size is given explicitly so that the length doesn't depend on a null byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    } else if (method != "GET") {
        // Changes only the method word: a body passed with a method such as DELETE is not sent.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    if (!options.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.constData());
    if (!options.clientCert.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLCERT, options.clientCert.constData());
        curl_easy_setopt(curl, CURLOPT_SSLKEY, options.clientKey.constData());
    }
    curl_slist *list = nullptr;
    // curl_slist_append copies the text and returns the head of the list, which has to be kept on
    // each turn.
    for (const QByteArray &h : options.headers)
        list = curl_slist_append(list, h.constData());
    if (list)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    // The list may be freed only after the request, since the handle merely points to it. With no
    // headers it is null, which this call accepts.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace

class TstStubServer : public QObject {
    Q_OBJECT
private slots:
    // libcurl's global setup runs once, before the first handle exists, and is undone after the
    // last test.
    void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void cleanupTestCase() { curl_global_cleanup(); }

    void routes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // The column type must be exactly the one QFETCH asks for, so the rows write their values
        // as 200L and not 200.
        QTest::addColumn<long>("status");
        QTest::addColumn<QByteArray>("answer");
        // The route is registered as /status, so the query after the question mark must play no
        // part in the match.
        QTest::newRow("consulta") << QByteArray("GET") << QByteArray("/status?uf=SP") << QByteArray()
                                  << 200L << QByteArray("em operação");
        QTest::newRow("post soap") << QByteArray("POST") << QByteArray("/ws/NFeAutorizacao4.asmx")
                                   << QByteArray("<soap:Envelope/>") << 200L << QByteArray("<retorno>16</retorno>");
        QTest::newRow("prefixo") << QByteArray("DELETE") << QByteArray("/pix/cob/123") << QByteArray()
                                 << 204L << QByteArray();
        QTest::newRow("sem rota") << QByteArray("GET") << QByteArray("/nada") << QByteArray() << 404L
                                  << QByteArray("not found");
        QTest::newRow("corpo grande com 100-continue") << QByteArray("POST") << QByteArray("/ws/NFeAutorizacao4.asmx")
                                                       << QByteArray(200000, 'x') << 200L
                                                       << QByteArray("<retorno>200000</retorno>");
    }
    void routes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(long, status);
        QFETCH(QByteArray, answer);
        StubServer server;
        server.route("GET", "/status", [](const StubServer::Request &) {
            return StubServer::Response::text("em operação");
        });
        server.route("POST", "/ws/NFeAutorizacao4.asmx", [](const StubServer::Request &r) {
            // A large body is answered with the size the handler saw, so a body cut short would
            // show in the answer. The small one gets a fixed 16, which is also the length of
            // <soap:Envelope/>.
            const QByteArray n = r.body.size() > 1000 ? QByteArray::number(r.body.size()) : QByteArray("16");
            return StubServer::Response::xml("<retorno>" + n + "</retorno>");
        });
        // The star at the end covers the rest of the path, so /pix/cob/123 lands here.
        server.route("DELETE", "/pix/cob/*", [](const StubServer::Request &) {
            return StubServer::Response{204, {}, {}};
        });
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(server.port() > 0);

        CurlOptions options;
        options.headers << "SOAPAction: autorizar";
        const CurlResult r = curlRequest(server.url(path), method, body, options);
        QCOMPARE(r.code, CURLE_OK);
        QCOMPARE(r.status, status);
        QCOMPARE(r.body, answer);

        const QList<StubServer::Request> seen = server.requests();
        // The request without a route is recorded too, even though it was answered with 404.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.at(0).method, method);
        QCOMPARE(seen.at(0).body, body);
        // The client sent SOAPAction; header names are looked up without regard to case.
        QCOMPARE(seen.at(0).header("soapaction"), QByteArray("autorizar"));
        // The recorded path lacks the query: /status is the start of /status?uf=SP.
        QVERIFY(path.startsWith(seen.at(0).path));
    }

    void keepAliveWithQtClient()
    {
        StubServer server;
        server.route("POST", "/api/cashback", [](const StubServer::Request &r) {
            return StubServer::Response::json("{\"eco\":" + r.body + "}", 201);
        });
        QVERIFY(server.start());
        QNetworkAccessManager nam;
        // The three posts share one manager, which may keep its connection open, so the server has
        // to separate each request and answer from the next.
        for (int i = 0; i < 3; ++i) {
            QNetworkRequest request(QUrl(QString::fromLatin1(server.url("/api/cashback"))));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            QNetworkReply *reply = nam.post(request, QByteArray::number(i));
            // The spy is created before the event loop runs again, so the finished signal can't be
            // missed.
            QSignalSpy done(reply, &QNetworkReply::finished);
            QVERIFY(done.wait(5000));
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
            QCOMPARE(reply->readAll(), "{\"eco\":" + QByteArray::number(i) + "}");
            // The caller owns the reply; deleteLater leaves its destruction to the event loop.
            reply->deleteLater();
        }
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(server.requests().at(2).header("Content-Type"), QByteArray("application/json"));
    }

    void https()
    {
        // Declared before the server, so the directory and the client's files in it are removed
        // only after the server is gone.
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/tls-XXXXXX"));
        QString clientCert, clientKey, error;
        QVERIFY2(StubServer::makeCertificate(dir.path(), QStringLiteral("cliente"), QStringLiteral("LOJA EXEMPLO LTDA"),
                                             &clientCert, &clientKey, &error), qPrintable(error));
        StubServer server(StubServer::Mode::Https);
        // Makes the server ask for the client's certificate in the handshake; the handler below
        // returns its subject name, which proves that it arrived.
        server.setRequestClientCertificate(true);
        server.route("POST", "/ws/consulta", [](const StubServer::Request &r) {
            return StubServer::Response::xml("<cn>" + r.clientCertificateSubject.toUtf8() + "</cn>");
        });
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(server.url().startsWith("https://127.0.0.1:"));

        CurlOptions options;
        // The server's own certificate is given to libcurl as the authority to trust, which lets
        // its default verification pass.
        options.caFile = QFile::encodeName(server.certificatePath());
        options.clientCert = QFile::encodeName(clientCert);
        options.clientKey = QFile::encodeName(clientKey);
        const CurlResult r = curlRequest(server.url("/ws/consulta"), "POST", "<x/>", options);
        QCOMPARE(r.code, CURLE_OK);
        QCOMPARE(r.body, QByteArray("<cn>LOJA EXEMPLO LTDA</cn>"));

        // Without trusting the certificate the client refuses the server.
        const CurlResult untrusted = curlRequest(server.url("/ws/consulta"), "POST", "<x/>");
        QVERIFY(untrusted.code != CURLE_OK);
    }

    void tcpLines()
    {
        StubServer server(StubServer::Mode::TcpLines);
        server.setLineHandler([](const QByteArray &line) { return "OK " + line + "\r\n"; });
        QVERIFY(server.start());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        // Two lines in a single write, one ending in CR LF and the other in LF alone: both endings
        // must be accepted and neither may reach the handler.
        socket.write("CONSULTA 123\r\nCONSULTA 456\n");
        QByteArray got;
        // TCP may deliver the answers in pieces, so reading goes on until two line ends have come
        // or five seconds pass with no data.
        while (got.count('\n') < 2 && socket.waitForReadyRead(5000))
            got += socket.readAll();
        QCOMPARE(got, QByteArray("OK CONSULTA 123\r\nOK CONSULTA 456\r\n"));
        // Each line counts as a request of its own, with its text in body.
        QCOMPARE(server.requests().at(1).body, QByteArray("CONSULTA 456"));
    }

    void stopsAfterMaxRequests()
    {
        StubServer server;
        server.setMaxRequests(2);
        server.route("GET", "/ping", [](const StubServer::Request &) { return StubServer::Response::text("pong"); });
        QVERIFY(server.start());
        // The address is taken while the server runs, because it is used again after the stop.
        const QByteArray url = server.url("/ping");
        QCOMPARE(curlRequest(url).body, QByteArray("pong"));
        QCOMPARE(curlRequest(url).body, QByteArray("pong"));
        QVERIFY(server.waitForStopped(5000));
        QVERIFY(!server.isRunning());
        QCOMPARE(curlRequest(url).code, CURLE_COULDNT_CONNECT);
        // The record can still be read after the stop, and the refused third call added nothing to
        // it.
        QCOMPARE(server.requests().size(), 2);
    }

    void stopsAfterLifetime()
    {
        StubServer server;
        // In milliseconds. No request is made, so the time limit alone must stop the server.
        server.setMaxLifetime(200);
        QVERIFY(server.start());
        QVERIFY(server.isRunning());
        QVERIFY(server.waitForStopped(5000));
        QCOMPARE(curlRequest(server.url("/")).code, CURLE_COULDNT_CONNECT);
    }

    void waitsForRequestsFromAnotherThread()
    {
        StubServer server;
        QVERIFY(server.start());
        // With no request sent yet, the wait must run out after 50 ms and return false.
        QVERIFY(!server.waitForRequests(1, 50));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        // A chunked body written by hand: 3 bytes "abc", 2 bytes "de", then a chunk of size 0 that
        // ends it. The server must join them into "abcde" without the size lines.
        socket.write("GET /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
        // Pushes the data out here, since no event loop is running in the test to do it.
        QVERIFY(socket.waitForBytesWritten(5000));
        QVERIFY(server.waitForRequests(1, 5000));
        QCOMPARE(server.requests().at(0).body, QByteArray("abcde"));
    }
};

PDV_TEST_GUILESS_MAIN(TstStubServer)
#include "tst_stubserver.moc"
