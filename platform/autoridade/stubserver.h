// A stand-in web or TCP service on the loopback for tests: the tax authority, the maker's services,
// PIX, cashback and the other peers the till talks to.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QThread;
struct StubServerState;

// Listens on 127.0.0.1 on a free port, in a thread of its own so a blocking client (libcurl) in the
// test thread gets its answers. HTTP/1.1 (keep-alive, Content-Length or chunked bodies, Expect:
// 100-continue), the same over TLS with a self-signed certificate made for the run, or raw TCP lines.
// Answers by method and path (a path ending in '*' matches by prefix; the query is not part of it),
// 404 otherwise; SOAP is a POST with XML. Records every request. Bounded: after maxRequests answers
// or maxLifetime milliseconds it stops by itself. Routes and settings are taken at start().
class StubServer {
public:
    enum class Mode { Http, Https, TcpLines };

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Request {
        QByteArray method;   // "LINE" for a line of the TCP mode
        QByteArray path;
        QByteArray query;
        Headers headers;
        QByteArray body;     // the line itself in the TCP mode, without its line end
        QString clientCertificateSubject; // common name of the client's certificate, over TLS
        QByteArray header(const QByteArray &name) const;
    };
    struct Response {
        int status = 200;
        Headers headers;
        QByteArray body;
        static Response text(const QByteArray &body, int status = 200);
        static Response json(const QByteArray &body, int status = 200);
        static Response xml(const QByteArray &body, int status = 200);
    };
    using Handler = std::function<Response(const Request &)>;
    // Gets each line without its line end and returns the bytes to send back (nothing sends nothing).
    using LineHandler = std::function<QByteArray(const QByteArray &line)>;

    explicit StubServer(Mode mode = Mode::Http);
    ~StubServer();
    StubServer(const StubServer &) = delete;
    StubServer &operator=(const StubServer &) = delete;

    // Handlers run in the server's thread.
    void route(const QByteArray &method, const QByteArray &path, const Handler &handler);
    void setFallback(const Handler &handler);
    void setLineHandler(const LineHandler &handler);
    // Sent to each new connection of the TCP mode before any line, as a mail server greets.
    void setGreeting(const QByteArray &greeting);
    void setMaxRequests(int count);
    void setMaxLifetime(int milliseconds);
    // A fixed port on the loopback (0, the default: a free one).
    void setPort(quint16 port);
    // Over TLS, ask the client for its certificate (not verified; its subject is recorded).
    void setRequestClientCertificate(bool request);

    bool start();
    QString errorString() const;
    void stop();
    bool isRunning() const;
    bool waitForStopped(int milliseconds);

    quint16 port() const;
    // "http://127.0.0.1:port/path" or "https://...".
    QByteArray url(const QByteArray &path = "/") const;
    // The server's certificate (PEM) for the client to trust.
    QString certificatePath() const;

    QList<Request> requests() const;
    // Waits until at least count requests came in.
    bool waitForRequests(int count, int milliseconds) const;

    // Makes a self-signed certificate for 127.0.0.1 and localhost with the given common name,
    // writing <name>.crt and <name>.key (PEM) into folder.
    static bool makeCertificate(const QString &folder, const QString &name, const QString &commonName,
                                QString *certificatePath, QString *keyPath, QString *error);

    // Settings handed to the server's thread at start (defined in the source).
    struct Config;

private:
    std::unique_ptr<Config> m_config;
    std::shared_ptr<StubServerState> m_state;
    std::unique_ptr<QThread> m_thread;
};
