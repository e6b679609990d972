/*
 * Runs a throwaway Firebird server for tests, on a loopback port and in a temporary folder of its
 * own. Starting it lays out the folder, has isql create a security database with a random
 * password, then launches the server and waits until that very process listens. The order matters,
 * because each step reads files the one before it wrote. A port lost to another process leads to a
 * new attempt, while other failures leave their reason in m_error. Stopping ends the processes
 * first and then deletes the folder with its databases.
 */
#include "privatefbserver.h"

#include "testsupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace TestSupport {

namespace {

// The packaged installation the private root borrows its binaries from.
QString firebirdInstallRoot()
{
    const QString fromEnv = qEnvironmentVariable("PDV_FIREBIRD_ROOT");
    QStringList candidates;
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
    candidates << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0") << QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0")
               << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    // A candidate counts only if it holds the engine plugin, so a wrong PDV_FIREBIRD_ROOT falls
    // through to the usual folders.
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/plugins/libEngine12.so")))
            return c;
    return QString();
}

QString serverBinary(const QString &installRoot)
{
    const QString fromEnv = qEnvironmentVariable("PDV_FIREBIRD_SERVER");
    // An environment path that is not executable is passed over without an error, and the next
    // candidate is tried.
    for (const QString &c : {fromEnv, QStringLiteral("/usr/sbin/firebird"), installRoot + QStringLiteral("/bin/firebird")})
        if (!c.isEmpty() && QFileInfo(c).isExecutable())
            return c;
    return QString();
}

QString isqlBinary(const QString &installRoot)
{
    const QString fromEnv = qEnvironmentVariable("PDV_FIREBIRD_ISQL");
    // findExecutable() returns an empty string when isql-fb is not on the PATH, hence the
    // isEmpty() test.
    for (const QString &c : {fromEnv, QStandardPaths::findExecutable(QStringLiteral("isql-fb")), installRoot + QStringLiteral("/bin/isql")})
        if (!c.isEmpty() && QFileInfo(c).isExecutable())
            return c;
    return QString();
}

QString randomPassword()
{
    // Letters and digits that are easily confused (l, o, I, O, 0, 1) are left out. There is no
    // quote either, so the password can stand inside a quoted SQL string as it is.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    // The size less one keeps the terminating null of the array out of the draw.
    for (int i = 0; i < 16; ++i)
        p += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return p;
}

// Binding to port 0 lets the kernel choose. The socket is closed again before the return, so
// another process can take the port before the server does; start() copes with that by trying
// again. 0 means failure.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Inode of the socket listening on 127.0.0.1:port (or any address), 0 when none.
quint64 listeningInode(int port)
{
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The first line holds the column titles.
    f.readLine();
    const QByteArray loopback = QByteArrayLiteral("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    const QByteArray any = QByteArrayLiteral("00000000:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    while (!f.atEnd()) {
        const QList<QByteArray> cols = f.readLine().simplified().split(' ');
        // Column 1 is the local address, column 3 the state, where 0A means listening, and column
        // 9 the inode.
        if (cols.size() < 10 || cols.at(3) != "0A")
            continue;
        if (cols.at(1) == loopback || cols.at(1) == any)
            return cols.at(9).toULongLong();
    }
    return 0;
}

bool processOwnsSocket(qint64 pid, quint64 inode)
{
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString wanted = QStringLiteral("socket:[%1]").arg(inode);
    // QDir::System is needed because the links of sockets point to no real file and would
    // otherwise be skipped. The list is empty when the process is gone, which gives false.
    const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[128];
        const QByteArray link = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
        const ssize_t n = ::readlink(link.constData(), target, sizeof(target) - 1);
        // readlink() adds no terminating null, so the length is passed along.
        if (n > 0 && QLatin1String(target, n) == wanted)
            return true;
    }
    return false;
}

// Both paths are made canonical, so a server binary reached through a symlink still matches. The
// path is empty once the process has gone.
bool runsServerBinary(qint64 pid)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    return !exe.isEmpty() && exe == QFileInfo(serverBinary(firebirdInstallRoot())).canonicalFilePath();
}

// Firebird settings and credentials of the calling shell are removed first, so that the child uses
// this root and nothing inherited.
QStringList childEnvironment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP", "FIREBIRD_MSG", "ISC_USER", "ISC_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/tmp"));
    return env.toStringList();
}

// fork/exec rather than QProcess: the child gets its own process group and dies
// with the test process, and it inherits no descriptor of ours (an open
// database file must not stay locked by a server).
pid_t spawn(const QString &program, const QStringList &args, const QStringList &env, const QString &workDir,
            const QString &logFile)
{
    // All strings are built before the fork, because allocating memory in the child is not allowed
    // when the parent has several threads. With two arguments argCount is 3: entries 0 to 2 go to
    // argv, the rest to envp. The pointers refer into store, which lives until execve().
    std::vector<QByteArray> store;
    store.push_back(QFile::encodeName(program));
    for (const QString &a : args)
        store.push_back(a.toLocal8Bit());
    const size_t argCount = store.size();
    for (const QString &e : env)
        store.push_back(e.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (size_t i = 0; i < store.size(); ++i)
        (i < argCount ? argv : envp).push_back(store[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(workDir);
    const QByteArray log = QFile::encodeName(logFile);
    const pid_t parent = ::getpid();

    // The caller gets the child's pid, or -1 when the fork failed.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // Child: async-signal-safe calls only. Until exec it is a copy of the test
    // process, with the test framework's signal handlers: put them back.
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    // The calls for SIGKILL and SIGSTOP fail, which does no harm as these cannot be changed.
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr);
    // The signal mask survives exec, so a SIGTERM blocked in the test process would stay blocked
    // in the server and kill() would have to wait out its timeout.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl(). If it died before, the child
    // already has another parent and must end by itself.
    if (::getppid() != parent)
        ::_exit(127);
    // Both files are opened before descriptors from 3 up are closed; their copies on 0, 1 and 2
    // remain.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in >= 0)
        ::dup2(in, 0);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::close_range(3, ~0U, 0);
    // _exit() skips the exit handlers and buffered output that the child copied from the test
    // process.
    if (::chdir(dir.constData()) != 0)
        ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// Waits for the child; true with its exit status when it ended in time.
bool waitChild(pid_t pid, int timeoutMs, int *status = nullptr)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(pid, &st, WNOHANG);
        // ECHILD means the child was already reaped, so it counts as ended and its status is
        // reported as 0.
        if (r == pid || (r < 0 && errno == ECHILD)) {
            if (status)
                *status = st;
            return true;
        }
        // Checked after waitpid(), so even a timeout of 0 looks at the child once.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

QString readTail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll().right(2000)).trimmed();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// The static is destroyed at a normal end of the process, and the destructor then stops the
// server.
std::unique_ptr<PrivateFbServer> &sharedInstance()
{
    static std::unique_ptr<PrivateFbServer> instance;
    return instance;
}

QString &sharedErrorText()
{
    static QString text;
    return text;
}

} // namespace

PrivateFbServer::PrivateFbServer(Mode mode)
    : m_mode(mode)
{
}

PrivateFbServer::~PrivateFbServer()
{
    stop();
}

QString PrivateFbServer::serverAddress() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_port);
}

QString PrivateFbServer::databaseUrl(const QString &path) const
{
    return serverAddress() + QLatin1Char(':') + path;
}

// The password is drawn anew whenever the security database is created, so parameters kept from
// before a stop() and start() no longer fit.
FbConnectParams PrivateFbServer::params(const QString &path) const
{
    FbConnectParams p;
    p.database = databaseUrl(path);
    p.user = QStringLiteral("SYSDBA");
    p.password = m_password;
    return p;
}

QString PrivateFbServer::dataFolder() const
{
    return rootFolder() + QStringLiteral("/data");
}

bool PrivateFbServer::start()
{
    if (isRunning())
        return true;
    m_error.clear();
    if (!prepareRoot() || !createSecurityDatabase())
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The preferred port gets one chance, on the first attempt; later attempts take whatever
        // the kernel offers.
        const int port = attempt == 0 && m_preferredPort > 0 ? m_preferredPort : freeLoopbackPort();
        if (port == 0) {
            m_error = QStringLiteral("no free loopback port");
            return false;
        }
        if (launch(port) && waitListening(port)) {
            m_port = port;
            return true;
        }
        // The failed child has to go before the next launch, which overwrites m_pid.
        kill();
        // Only the message "port ... is taken by another process" starts with "port " and allows
        // another attempt. The timeout message starts with "the server" and ends the loop, so
        // rewording either text changes the retries.
        if (!m_error.isEmpty() && !m_error.startsWith(QLatin1String("port ")))
            return false;
    }
    return false;
}

bool PrivateFbServer::prepareRoot()
{
    const QString install = firebirdInstallRoot();
    if (install.isEmpty()) {
        m_error = QStringLiteral("Firebird 3 installation not found (set PDV_FIREBIRD_ROOT)");
        return false;
    }
    if (serverBinary(install).isEmpty() || isqlBinary(install).isEmpty()) {
        m_error = QStringLiteral("firebird server binary or isql not found (packages firebird3.0-server, firebird3.0-utils)");
        return false;
    }
    m_root = std::make_unique<QTemporaryDir>(tempRoot() + QStringLiteral("/fbserver-XXXXXX"));
    if (!m_root->isValid()) {
        m_error = QStringLiteral("cannot create a folder under %1").arg(tempRoot());
        return false;
    }
    const QString root = m_root->path();
    QDir dir(root);
    for (const char *sub : {"lock", "tmp", "data", "intl"})
        dir.mkpath(QString::fromLatin1(sub));
    // A symlinked intl folder makes the engine report ISO8859_1 as not installed.
    bool ok = QFile::copy(install + QStringLiteral("/intl/libfbintl.so"), root + QStringLiteral("/intl/libfbintl.so"))
        && QFile::copy(QFileInfo(install + QStringLiteral("/intl/fbintl.conf")).canonicalFilePath(), root + QStringLiteral("/intl/fbintl.conf"))
        && QFile::copy(install + QStringLiteral("/firebird.msg"), root + QStringLiteral("/firebird.msg"))
        && QFile::link(QFileInfo(install + QStringLiteral("/plugins")).canonicalFilePath(), root + QStringLiteral("/plugins"));
    // canonicalFilePath() is empty for a missing file, which makes plugins.conf optional, unlike
    // the files above.
    const QString pluginsConf = QFileInfo(install + QStringLiteral("/plugins.conf")).canonicalFilePath();
    if (ok && !pluginsConf.isEmpty())
        ok = QFile::copy(pluginsConf, root + QStringLiteral("/plugins.conf"));
    ok = ok && writeFile(root + QStringLiteral("/databases.conf"),
                         QStringLiteral("security.db = %1/security3.fdb\n").arg(root).toUtf8());
    if (!ok) {
        m_error = QStringLiteral("cannot lay out the server folder %1").arg(root);
        return false;
    }
    return true;
}

bool PrivateFbServer::createSecurityDatabase()
{
    const QString root = m_root->path();
    // The configuration the embedded isql reads names this root's security database.
    if (!writeFile(root + QStringLiteral("/firebird.conf"),
                   QStringLiteral("SecurityDatabase = %1/security3.fdb\nUdfAccess = None\n").arg(root).toUtf8()))
        return false;
    m_password = randomPassword();
    const QString script = root + QStringLiteral("/security.sql");
    writeFile(script, QStringLiteral("CREATE DATABASE '%1/security3.fdb';\n"
                                     "CREATE OR ALTER USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                     "COMMIT;\n").arg(root, m_password).toUtf8());
    const QString log = root + QStringLiteral("/isql.log");
    // isql works here without any server. The user name is given but no password, since the script
    // is what sets one.
    const pid_t pid = spawn(isqlBinary(firebirdInstallRoot()), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                                QStringLiteral("-i"), script},
                            childEnvironment(root), root, log);
    int status = 0;
    // A child that overran its time is killed and then waited for again, so that it does not
    // remain as a zombie.
    if (pid < 0 || !waitChild(pid, 20000, &status)) {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitChild(pid, 2000);
        }
        m_error = QStringLiteral("isql did not create the security database in time");
        return false;
    }
    // The script holds the password in plain text and is of no use once isql has ended, so it goes
    // before the result is judged.
    QFile::remove(script);
    // The exit code alone is not enough: the database file has to exist as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !QFileInfo::exists(root + QStringLiteral("/security3.fdb"))) {
        m_error = QStringLiteral("creating the security database failed: %1").arg(readTail(log));
        return false;
    }
    return true;
}

// The configuration is written anew for each attempt because it contains the port, and it replaces
// the short one isql used. Success means only that the fork worked: if the exec fails, the child
// exits with 127 and waitListening() reports it.
bool PrivateFbServer::launch(int port)
{
    const QString root = m_root->path();
    const char *mode = m_mode == Mode::Classic ? "Classic" : m_mode == Mode::SuperClassic ? "SuperClassic" : "Super";
    const QString conf = QStringLiteral("RemoteServicePort = %1\n"
                                        "RemoteBindAddress = 127.0.0.1\n"
                                        "ServerMode = %2\n"
                                        "SecurityDatabase = %3/security3.fdb\n"
                                        "TempDirectories = %3/tmp\n"
                                        "UdfAccess = None\n"
                                        "DeadlockTimeout = 1\n")
                             .arg(port).arg(QLatin1String(mode), root);
    if (!writeFile(root + QStringLiteral("/firebird.conf"), conf.toUtf8())) {
        m_error = QStringLiteral("cannot write firebird.conf");
        return false;
    }
    const pid_t pid = spawn(serverBinary(firebirdInstallRoot()), {}, childEnvironment(root), root,
                            root + QStringLiteral("/server.log"));
    if (pid < 0) {
        m_error = QStringLiteral("cannot start the server: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_pid = pid;
    return true;
}

bool PrivateFbServer::waitListening(int port)
{
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        int status = 0;
        // waitpid() has reaped the child here, so its pid may be reused; clearing m_pid keeps
        // kill() from signalling a stranger.
        if (::waitpid(pid_t(m_pid), &status, WNOHANG) == m_pid) {
            m_pid = 0;
            m_error = QStringLiteral("the server ended at start: %1").arg(readTail(m_root->path() + QStringLiteral("/server.log")));
            return false;
        }
        // Before exec the child is a copy of the test process, with its descriptors:
        // only the server binary's own socket counts.
        const quint64 inode = runsServerBinary(m_pid) ? listeningInode(port) : 0;
        if (inode) {
            // A listener on the port proves nothing by itself. The socket must be among this
            // child's descriptors, or tests would connect to someone else's server.
            if (processOwnsSocket(m_pid, inode))
                return true;
            // Someone else holds the port; our server would wait for it forever.
            m_error = QStringLiteral("port %1 is taken by another process").arg(port);
            return false;
        }
        QThread::msleep(10);
    }
    m_error = QStringLiteral("the server did not listen on port %1 in time").arg(port);
    return false;
}

void PrivateFbServer::kill()
{
    // The guard matters: kill() with pid 0 would signal the test's own process group.
    if (m_pid <= 0)
        return;
    const pid_t pid = pid_t(m_pid);
    // A server normally ends within about a tenth of a second; now and then one
    // hangs in its shutdown, and the files of a test server need no clean close.
    ::kill(pid, SIGTERM);
    // The server gets one second to end by itself, then SIGKILL and up to five seconds to be
    // reaped.
    if (!waitChild(pid, 1000)) {
        ::kill(pid, SIGKILL);
        waitChild(pid, 5000);
    }
    // Classic mode leaves one process per connection in the server's group.
    ::kill(-pid, SIGKILL);
    m_pid = 0;
}

// The processes end before the folder is deleted, because they have files open in it. Databases
// under dataFolder() are lost, and a later start() builds everything afresh.
void PrivateFbServer::stop()
{
    kill();
    m_root.reset();
    m_port = 0;
}

PrivateFbServer *PrivateFbServer::shared()
{
    std::unique_ptr<PrivateFbServer> &instance = sharedInstance();
    // A failed start is remembered through its error text, so later callers get null at once and
    // do not sit through the timeouts again. The returned pointer stays owned by the static
    // instance.
    if (!instance && sharedErrorText().isEmpty()) {
        auto server = std::make_unique<PrivateFbServer>();
        if (server->start())
            instance = std::move(server);
        else
            sharedErrorText() = server->error();
    }
    return instance.get();
}

QString PrivateFbServer::sharedError()
{
    return sharedErrorText();
}

} // namespace TestSupport
