/*
 * Runs a small HTTP, HTTPS or line-based TCP service in its own thread, so that a test can talk to
 * it with blocking calls. start() copies the settings into a StubWorker, moves that to a new
 * QThread and waits for its listen() to finish. From there signals drive the work: accept()
 * registers a connection, read() buffers its bytes, and a complete request or line goes through
 * record(), a handler and countAnswer(). The worker reports back through StubServerState, under
 * its mutex, so port, error and requests can be read while the server runs.
 */
#include "stubserver.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QWaitCondition>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// What the test thread and the server thread share.
struct StubServerState {
    // Guards the three fields below. QMutex is not recursive by default, so setError() and
    // record() must be called without it held.
    mutable QMutex mutex;
    mutable QWaitCondition arrived;
    // Appended to and not cleared by start(), so requests from before a restart stay in the list
    // and count in waitForRequests().
    QList<StubServer::Request> requests;
    quint16 port = 0;
    QString error;
};

// The worker copies the plain fields and leaves certificateFolder here, so the temporary folder
// and its files last as long as the StubServer, across restarts.
struct StubServer::Config {
    Mode mode = Mode::Http;
    QList<QPair<QPair<QByteArray, QByteArray>, Handler>> routes;
    Handler fallback;
    LineHandler lineHandler;
    QByteArray greeting;
    int maxRequests = 100;
    int maxLifetime = 60000;
    quint16 port = 0;
    bool requestClientCertificate = false;
    std::unique_ptr<QTemporaryDir> certificateFolder;
    QString certificatePath;
    QString keyPath;
};

namespace {

// A status without an entry still gives a well-formed status line: 418 becomes "HTTP/1.1 418
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

bool hasHeader(const StubServer::Headers &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Decodes a chunked body at the start of buf; false while it is incomplete.
bool takeChunked(QByteArray &buf, QByteArray *body, bool *bad)
{
    // Decoding restarts at the front of buf on each call and leaves buf untouched until the last
    // chunk is in, so a body spread over several reads needs no saved position. For
    // "4\r\nWiki\r\n0\r\n\r\n" pos goes 0, 3, 9 and, after the zero size, 12; then 14 bytes are
    // removed and whatever follows belongs to the next request.
    QByteArray out;
    int pos = 0;
    for (;;) {
        const int eol = int(buf.indexOf("\r\n", pos));
        if (eol < 0)
            return false;
        QByteArray sizeText = buf.mid(pos, eol - pos);
        // Text after a semicolon is a chunk extension: "1a;x=1" is read as 1a, which is 26 bytes.
        const int ext = int(sizeText.indexOf(';'));
        if (ext >= 0)
            sizeText.truncate(ext);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        // Both a broken size and an incomplete body return false; bad tells them apart.
        if (!ok || size < 0) {
            *bad = true;
            return false;
        }
        pos = eol + 2;
        // The search for the end starts two bytes back, at the line end of the zero size itself:
        // without trailers, that line end is the first half of the "\r\n\r\n" looked for.
        if (size == 0) {
            // Trailers end with an empty line.
            const int end = int(buf.indexOf("\r\n\r\n", pos - 2));
            if (end < 0)
                return false;
            buf.remove(0, end + 4);
            *body = out;
            return true;
        }
        // The 2 is the line end after the chunk's data, which pos skips as well.
        if (buf.size() < pos + size + 2)
            return false;
        out += buf.mid(pos, size);
        pos += int(size) + 2;
    }
}

// Lives in the server thread; owns the listening socket and the connections as children, so they go
// with it when the thread ends.
class StubWorker : public QObject {
public:
    // Runs in the caller's thread, so it only copies settings; sockets and timers wait for
    // listen().
    StubWorker(const StubServer::Config &config, std::shared_ptr<StubServerState> state)
        : m_mode(config.mode), m_routes(config.routes), m_fallback(config.fallback),
          m_lineHandler(config.lineHandler), m_greeting(config.greeting), m_maxRequests(config.maxRequests),
          m_maxLifetime(config.maxLifetime), m_port(config.port),
          m_requestClientCertificate(config.requestClientCertificate), m_certificatePath(config.certificatePath),
          m_keyPath(config.keyPath), m_state(std::move(state))
    {
    }

    // Must run in the server thread, because the server object and timer made here belong to the
    // thread that creates them. On failure the reason is left in the shared state.
    bool listen()
    {
        if (m_mode == StubServer::Mode::Https) {
            auto *ssl = new QSslServer(this);
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            QFile certFile(m_certificatePath);
            QFile keyFile(m_keyPath);
            if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
                setError(QStringLiteral("certificate files not readable"));
                return false;
            }
            conf.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
            // The certificates this server makes carry an EC key; one given to it may be RSA.
            const QByteArray pem = keyFile.readAll();
            QSslKey key(pem, QSsl::Ec, QSsl::Pem);
            if (key.isNull())
                key = QSslKey(pem, QSsl::Rsa, QSsl::Pem);
            conf.setPrivateKey(key);
            conf.setProtocol(QSsl::TlsV1_2OrLater);
            // QueryPeer asks for a certificate but lets the handshake go on without one, or with
            // one that does not verify; VerifyNone does not ask.
            conf.setPeerVerifyMode(m_requestClientCertificate ? QSslSocket::QueryPeer : QSslSocket::VerifyNone);
            ssl->setSslConfiguration(conf);
            ssl->setHandshakeTimeout(5000);
            m_server = ssl;
        } else {
            m_server = new QTcpServer(this);
        }
        // This signal comes once a connection is in the pending queue, which for QSslServer is
        // after the TLS handshake. newConnection would come too early for nextPendingConnection().
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
        if (!m_server->listen(QHostAddress::LocalHost, m_port)) {
            setError(m_server->errorString());
            return false;
        }
        {
            QMutexLocker lock(&m_state->mutex);
            // With m_port 0 the system picks the port, so the real number is known only after
            // listen() has succeeded.
            m_state->port = m_server->serverPort();
        }
        // Counted from the start of listening, however busy the server is. Leaving the event loop
        // ends the thread, and start() has tied the worker's deletion to that.
        QTimer::singleShot(m_maxLifetime, this, [] { QThread::currentThread()->quit(); });
        return true;
    }

private:
    // Parsing state of one socket, kept between reads because a request may arrive in pieces.
    // While inBody is true, the head has been parsed and removed from buffer, and the other fields
    // describe the request whose body is awaited.
    struct Connection {
        QByteArray buffer;
        bool inBody = false;
        StubServer::Request request;
        qint64 contentLength = 0;
        bool chunked = false;
        bool closeAfter = false;
    };

    void setError(const QString &text)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->error = text;
    }

    void accept()
    {
        while (m_server->hasPendingConnections()) {
            QTcpSocket *socket = m_server->nextPendingConnection();
            // The last answer has been given, so a connection still in the queue is dropped
            // unserved.
            if (m_finishing) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            socket->setParent(this);
            m_connections.insert(socket, Connection{});
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropped(socket); });
            if (m_mode == StubServer::Mode::TcpLines && !m_greeting.isEmpty())
                socket->write(m_greeting);
            // Bytes that came before readyRead was connected raised their signal with no listener.
            // Without this read, a client that has sent its whole request could wait in vain for
            // the answer.
            if (socket->bytesAvailable() > 0)
                read(socket);
        }
    }

    void dropped(QTcpSocket *socket)
    {
        m_connections.remove(socket);
        // Deferred, because this runs inside a signal of the socket itself.
        socket->deleteLater();
        // Once the final answer's connection is gone, there is no need to wait for the timer set
        // in countAnswer().
        if (m_finishing && m_connections.isEmpty())
            QThread::currentThread()->quit();
    }

    // Runs before the handler, so a test woken by waitForRequests() may see a request whose answer
    // has not been sent yet.
    void record(StubServer::Request &request, QTcpSocket *socket)
    {
        if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
            // Without a client certificate the list is empty, and value(0) then gives an empty
            // string.
            const QStringList cn = ssl->peerCertificate().subjectInfo(QSslCertificate::CommonName);
            request.clientCertificateSubject = cn.value(0);
        }
        QMutexLocker lock(&m_state->mutex);
        m_state->requests << request;
        m_state->arrived.wakeAll();
    }

    // After the last allowed answer: no new connections, the others are closed, and the thread ends
    // once the answer is on its way (or after a short grace period).
    void countAnswer(QTcpSocket *current)
    {
        // With a maximum of 3, the first two answers return here and the third shuts the server
        // down.
        if (++m_answered < m_maxRequests)
            return;
        m_finishing = true;
        m_server->close();
        // abort() emits disconnected at once, and dropped() then removes the entry from
        // m_connections, so the loop walks a copy of the keys. The current socket keeps its entry,
        // which stops dropped() from ending the thread before the answer is out.
        const auto sockets = m_connections.keys();
        for (QTcpSocket *s : sockets) {
            if (s != current)
                s->abort();
        }
        // Unlike abort(), this sends the bytes already written before it closes.
        current->disconnectFromHost();
        QTimer::singleShot(2000, this, [] { QThread::currentThread()->quit(); });
    }

    void read(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || m_finishing)
            return;
        it->buffer += socket->readAll();
        if (m_mode == StubServer::Mode::TcpLines)
            readLines(socket, *it);
        else
            readHttp(socket, *it);
    }

    void readLines(QTcpSocket *socket, Connection &c)
    {
        int eol;
        // m_finishing is tested first on purpose: once countAnswer() has shut the server down,
        // entries have left m_connections and the connection reference must not be used again.
        // Text after the last line feed stays in the buffer: "A\r\nB" yields the line "A" and
        // keeps "B".
        while (!m_finishing && (eol = int(c.buffer.indexOf('\n'))) >= 0) {
            QByteArray line = c.buffer.left(eol);
            c.buffer.remove(0, eol + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            StubServer::Request request;
            request.method = "LINE";
            request.body = line;
            record(request, socket);
            const QByteArray reply = m_lineHandler ? m_lineHandler(line) : QByteArray();
            if (!reply.isEmpty())
                socket->write(reply);
            // A line counts towards the maximum even when nothing was sent back.
            countAnswer(socket);
        }
    }

    void readHttp(QTcpSocket *socket, Connection &c)
    {
        // A client may send several requests back to back; each pass handles one and leaves the
        // rest in the buffer.
        while (!m_finishing) {
            if (!c.inBody) {
                const int end = int(c.buffer.indexOf("\r\n\r\n"));
                if (end < 0) {
                    // Bounds a head that does not end: beyond 1,048,576 bytes without an empty
                    // line, the client gets a 400.
                    if (c.buffer.size() > 1024 * 1024)
                        badRequest(socket);
                    return;
                }
                if (!parseHead(c, c.buffer.left(end))) {
                    badRequest(socket);
                    return;
                }
                c.buffer.remove(0, end + 4);
                c.inBody = true;
                // A client that sends this header may hold its body back until it sees the interim
                // answer, so that goes out as soon as the head is parsed.
                if (c.request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
                    socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            // Chunked coding takes precedence; contentLength is then ignored.
            if (c.chunked) {
                bool bad = false;
                if (!takeChunked(c.buffer, &c.request.body, &bad)) {
                    if (bad)
                        badRequest(socket);
                    return;
                }
            } else {
                if (c.buffer.size() < c.contentLength)
                    return;
                c.request.body = c.buffer.left(c.contentLength);
                c.buffer.remove(0, c.contentLength);
            }
            c.inBody = false;
            // Copied before answer(), which can close the socket; dropped() would then have
            // removed the entry the reference points to. The check after the call uses no field of
            // the connection for the same reason.
            const bool close = c.closeAfter;
            answer(socket, c);
            if (close || m_finishing || !m_connections.contains(socket))
                return;
        }
    }

    bool parseHead(Connection &c, const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        // Exactly three parts are required. "GET /a?x=1 HTTP/1.1" gives the method GET, the path
        // /a and the query x=1.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() != 3 || !first.at(2).startsWith("HTTP/1."))
            return false;
        // Starts afresh, or a kept-alive connection would carry the previous request's headers
        // into this one.
        c.request = StubServer::Request{};
        c.request.method = first.at(0);
        const QByteArray target = first.at(1);
        const int q = int(target.indexOf('?'));
        c.request.path = q < 0 ? target : target.left(q);
        c.request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = int(line.indexOf(':'));
            // Refuses a line that has no colon or no name before it.
            if (colon <= 0)
                return false;
            c.request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        c.chunked = c.request.header("Transfer-Encoding").toLower().contains("chunked");
        bool ok = true;
        const QByteArray length = c.request.header("Content-Length");
        // No length means no body; text that is not a number clears ok and leads to a 400.
        c.contentLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
        if (!ok || c.contentLength < 0)
            return false;
        const QByteArray connection = c.request.header("Connection").toLower();
        // HTTP/1.1 stays open unless told to close, HTTP/1.0 closes unless told to keep alive.
        c.closeAfter = connection.contains("close") || (first.at(2) == "HTTP/1.0" && !connection.contains("keep-alive"));
        return true;
    }

    // Neither records the request nor counts it, so a malformed one does not use up the maximum.
    void badRequest(QTcpSocket *socket)
    {
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    // The first match in order of registration wins, so a narrow path must be added before a
    // wildcard that covers it. The path "/a*" matches both "/a/b" and "/abc"; the method must be
    // equal, case included.
    StubServer::Handler find(const StubServer::Request &request) const
    {
        for (const auto &r : m_routes) {
            const QByteArray &path = r.first.second;
            if (r.first.first != request.method)
                continue;
            if (path == request.path || (path.endsWith('*') && request.path.startsWith(path.chopped(1))))
                return r.second;
        }
        return m_fallback;
    }

    void answer(QTcpSocket *socket, Connection &c)
    {
        record(c.request, socket);
        const StubServer::Handler handler = find(c.request);
        const StubServer::Response response =
            handler ? handler(c.request) : StubServer::Response::text("not found", 404);
        // countAnswer() has not run yet, so this looks one ahead: with a maximum of 100 and 99
        // answered, this answer announces the close.
        const bool last = m_answered + 1 >= m_maxRequests;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto &h : response.headers)
            out += h.first + ": " + h.second + "\r\n";
        // A length set by the handler is kept, even if it differs from the size of the body.
        if (!hasHeader(response.headers, "Content-Length"))
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        if (c.closeAfter || last)
            out += "Connection: close\r\n";
        out += "\r\n";
        // HEAD gets the headers, including the length the body would have, but not the body.
        if (c.request.method != "HEAD")
            out += response.body;
        socket->write(out);
        const bool close = c.closeAfter;
        countAnswer(socket);
        // After the last answer, countAnswer() has already disconnected the socket.
        if (close && !m_finishing)
            socket->disconnectFromHost();
    }

    StubServer::Mode m_mode;
    QList<QPair<QPair<QByteArray, QByteArray>, StubServer::Handler>> m_routes;
    StubServer::Handler m_fallback;
    StubServer::LineHandler m_lineHandler;
    QByteArray m_greeting;
    int m_maxRequests;
    int m_maxLifetime;
    quint16 m_port;
    bool m_requestClientCertificate;
    QString m_certificatePath;
    QString m_keyPath;
    std::shared_ptr<StubServerState> m_state;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    int m_answered = 0;
    bool m_finishing = false;
};

} // namespace

// The first match wins. A missing header and an empty one both give an empty array, which
// parseHead() uses for its defaults.
QByteArray StubServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

StubServer::Response StubServer::Response::text(const QByteArray &body, int status)
{
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, body};
}

StubServer::Response StubServer::Response::json(const QByteArray &body, int status)
{
    return {status, {{"Content-Type", "application/json; charset=utf-8"}}, body};
}

StubServer::Response StubServer::Response::xml(const QByteArray &body, int status)
{
    return {status, {{"Content-Type", "text/xml; charset=utf-8"}}, body};
}

StubServer::StubServer(Mode mode) : m_config(std::make_unique<Config>()), m_state(std::make_shared<StubServerState>())
{
    m_config->mode = mode;
}

StubServer::~StubServer()
{
    // Must come before the members go: destroying a running QThread crashes the program, and the
    // certificate folder is removed with m_config.
    stop();
}

// Adding the same method and path again does not replace the earlier route, which find() reaches
// first.
void StubServer::route(const QByteArray &method, const QByteArray &path, const Handler &handler)
{
    m_config->routes.append({{method, path}, handler});
}

void StubServer::setFallback(const Handler &handler)
{
    m_config->fallback = handler;
}

void StubServer::setLineHandler(const LineHandler &handler)
{
    m_config->lineHandler = handler;
}

void StubServer::setGreeting(const QByteArray &greeting)
{
    m_config->greeting = greeting;
}

// The limit is tested after an answer is counted, so 0 or less acts like 1.
void StubServer::setMaxRequests(int count)
{
    m_config->maxRequests = count;
}

void StubServer::setMaxLifetime(int milliseconds)
{
    m_config->maxLifetime = milliseconds;
}

void StubServer::setPort(quint16 port)
{
    m_config->port = port;
}

void StubServer::setRequestClientCertificate(bool request)
{
    m_config->requestClientCertificate = request;
}

bool StubServer::start()
{
    stop();
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->error.clear();
        m_state->port = 0;
    }
    // Made once, so a restart keeps the certificate a client already trusts. After a failure the
    // path is still empty and the next start() tries again.
    if (m_config->mode == Mode::Https && m_config->certificatePath.isEmpty()) {
        m_config->certificateFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/stub-XXXXXX"));
        QString error;
        if (!makeCertificate(m_config->certificateFolder->path(), QStringLiteral("server"), QStringLiteral("127.0.0.1"),
                             &m_config->certificatePath, &m_config->keyPath, &error)) {
            QMutexLocker lock(&m_state->mutex);
            m_state->error = error;
            return false;
        }
    }
    m_thread = std::make_unique<QThread>();
    // Has no parent, because Qt does not move an object with a parent to another thread.
    auto *worker = new StubWorker(*m_config, m_state);
    worker->moveToThread(m_thread.get());
    // Qt still carries out deferred deletions as a thread finishes, so the worker and its sockets
    // are destroyed in the thread they live in.
    QObject::connect(m_thread.get(), &QThread::finished, worker, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    // Blocks until listen() has returned, so the port or the error is settled when start()
    // returns. The event loop is then known to be running, which quit() in stop() needs.
    QMetaObject::invokeMethod(worker, [worker] { return worker->listen(); }, Qt::BlockingQueuedConnection, &listening);
    if (!listening) {
        stop();
        return false;
    }
    return true;
}

QString StubServer::errorString() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->error;
}

// The last port, error and requests stay readable afterwards. Not to be called from a handler,
// which runs in the very thread waited for here.
void StubServer::stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

// The thread may have ended at one of its limits while m_thread is still set, so both are checked.
bool StubServer::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

// Waits without asking the server to stop; also true when no thread was started. A value of -1
// waits without limit.
bool StubServer::waitForStopped(int milliseconds)
{
    return !m_thread || m_thread->wait(QDeadlineTimer(milliseconds));
}

quint16 StubServer::port() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->port;
}

QByteArray StubServer::url(const QByteArray &path) const
{
    const QByteArray scheme = m_config->mode == Mode::Https ? "https" : "http";
    return scheme + "://127.0.0.1:" + QByteArray::number(port()) + (path.startsWith('/') ? path : '/' + path);
}

QString StubServer::certificatePath() const
{
    return m_config->certificatePath;
}

QList<StubServer::Request> StubServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

bool StubServer::waitForRequests(int count, int milliseconds) const
{
    QDeadlineTimer deadline(milliseconds);
    QMutexLocker lock(&m_state->mutex);
    // A wake-up only means that some request arrived, so the size is tested again. wait() releases
    // the mutex while it sleeps, which lets record() append, and holds it again on return, so the
    // comparison after a timeout is made under the lock.
    while (m_state->requests.size() < count) {
        if (!m_state->arrived.wait(&m_state->mutex, deadline))
            return m_state->requests.size() >= count;
    }
    return true;
}

// The three output pointers may be null. The two paths are set only on success, the error only on
// failure.
bool StubServer::makeCertificate(const QString &folder, const QString &name, const QString &commonName,
                                 QString *certificatePath, QString *keyPath, QString *error)
{
    const QString certPath = folder + QLatin1Char('/') + name + QStringLiteral(".crt");
    const QString keyFile = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    // One key for every certificate of the process, on the P-256 curve: an RSA key cost each of the
    // many processes that start a server a few hundred milliseconds. Each certificate's subject
    // carries its own serial, so a client trusting one server's certificate still refuses another's.
    static EVP_PKEY *const sharedKey = EVP_EC_gen("P-256");
    EVP_PKEY *key = sharedKey;
    // Balances the EVP_PKEY_free() below, so the shared key outlives the call.
    if (key)
        EVP_PKEY_up_ref(key);
    X509 *cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        unsigned char serial[8];
        RAND_bytes(serial, sizeof serial);
        // Clears the top bit to keep the serial positive within its eight bytes: 0xFF becomes
        // 0x7F.
        serial[0] &= 0x7F;
        BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
        BN_free(bn);
        // The value 2 means X.509 version 3, which extensions require.
        X509_set_version(cert, 2);
        // Starts an hour in the past, so a clock that runs slightly behind still accepts it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *subject = X509_get_subject_name(cert);
        const QByteArray cn = commonName.toUtf8();
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()),
                                   -1, -1, 0);
        const QByteArray unico = QByteArray(reinterpret_cast<const char *>(serial), sizeof serial).toHex();
        X509_NAME_add_entry_by_txt(subject, "serialNumber", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>(unico.constData()), -1, -1, 0);
        // A self-signed certificate names itself as issuer, so this follows the last change to the
        // subject.
        X509_set_issuer_name(cert, subject);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Clients compare the host with subjectAltName, which therefore holds the address url()
        // uses. CA:TRUE lets the certificate serve as its own trust anchor.
        const char *extensions[][2] = {{"subjectAltName", "IP:127.0.0.1,DNS:localhost"},
                                       {"basicConstraints", "critical,CA:TRUE"}};
        for (const auto &e : extensions) {
            X509_EXTENSION *ext = X509V3_EXT_conf(nullptr, &ctx, e[0], e[1]);
            // X509_add_ext() stores a copy, so ext is freed here whether or not it was added.
            ok = ok && ext && X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // The signature covers the fields set above, so it has to come last.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        BIO *out = BIO_new_file(QFile::encodeName(certPath).constData(), "w");
        ok = out && PEM_write_bio_X509(out, cert);
        BIO_free(out);
        out = BIO_new_file(QFile::encodeName(keyFile).constData(), "w");
        // Written without a cipher, because listen() loads the key without a passphrase.
        ok = ok && out && PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        BIO_free(out);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        if (error)
            *error = QStringLiteral("could not make a certificate in %1").arg(folder);
        return false;
    }
    if (certificatePath)
        *certificatePath = certPath;
    if (keyPath)
        *keyPath = keyFile;
    return true;
}
