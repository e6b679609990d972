// A Firebird server of the test's own, on a free loopback port.
#pragma once

#include <core/fbdatabase.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <memory>

namespace TestSupport {

// Starts the packaged server binary (/usr/sbin/firebird, or PDV_FIREBIRD_SERVER)
// on a private root folder under PDV_TEST_TMP: its own firebird.conf (a free
// port, RemoteBindAddress 127.0.0.1, the server mode asked for), its own
// security database with a random SYSDBA password, its own lock folder, and a
// real copy of the international character sets. Any packaged service that
// happens to run is left alone. start() returns only when the port listens on a
// socket that belongs to this server's PID (a server whose port is taken waits
// silently, so a listener of someone else does not count; another port is
// tried). stop() ends it by its PID: SIGTERM, then SIGKILL after a second. It also
// dies with the test process.
class PrivateFbServer {
public:
    enum class Mode { Super, SuperClassic, Classic };

    explicit PrivateFbServer(Mode mode = Mode::Super);
    ~PrivateFbServer();
    PrivateFbServer(const PrivateFbServer &) = delete;
    PrivateFbServer &operator=(const PrivateFbServer &) = delete;

    // False with the reason in error() when the server cannot be started.
    bool start();
    // Port to try first on the next start() (a free one is chosen otherwise).
    void setPreferredPort(int port) { m_preferredPort = port; }
    void stop();
    bool isRunning() const { return m_pid > 0; }
    QString error() const { return m_error; }

    int port() const { return m_port; }
    qint64 pid() const { return m_pid; }
    QString password() const { return m_password; }
    // "127.0.0.1/port", as FbServices takes it.
    QString serverAddress() const;
    // "127.0.0.1/port:path" for a database file of this server.
    QString databaseUrl(const QString &path) const;
    FbConnectParams params(const QString &path) const;
    // Where the test puts database files for this server.
    QString dataFolder() const;
    QString rootFolder() const { return m_root ? m_root->path() : QString(); }

    // One Super server for the whole test process, started on first use and
    // stopped at exit; nullptr (reason in sharedError()) when it cannot start.
    static PrivateFbServer *shared();
    static QString sharedError();

private:
    bool prepareRoot();
    bool createSecurityDatabase();
    bool launch(int port);
    bool waitListening(int port);
    void kill();

    Mode m_mode;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_password;
    QString m_error;
    int m_port = 0;
    int m_preferredPort = 0;
    qint64 m_pid = 0;
};

} // namespace TestSupport
