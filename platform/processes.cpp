#include "processes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <algorithm>

#include <QtCore/QScopeGuard>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Started {
    qint64 pid = 0;
    QByteArray startTime; // ties the id to this very process
    QString executable;
};

QMutex &registryLock()
{
    static QMutex m;
    return m;
}

QList<Started> &registry()
{
    static QList<Started> list;
    return list;
}

// Start time and state fields of /proc/<pid>/stat; empty when the process is gone.
bool readStat(qint64 pid, QByteArray *startTime, char *state)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = f.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state is field 3, start time field 22 of the whole line.
    if (fields.size() < 20)
        return false;
    if (state)
        *state = fields.at(0).isEmpty() ? '?' : fields.at(0).at(0);
    if (startTime)
        *startTime = fields.at(19);
    return true;
}

bool aliveAs(qint64 pid, const QByteArray &startTime)
{
    QByteArray now;
    char state = '?';
    if (!readStat(pid, &now, &state))
        return false;
    return state != 'Z' && state != 'X' && now == startTime;
}

bool alive(qint64 pid)
{
    char state = '?';
    return readStat(pid, nullptr, &state) && state != 'Z' && state != 'X';
}

QString resolveProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

// Where a /proc link points, as the kernel writes it; empty when it cannot be read.
QByteArray linkTarget(const char *link)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(link, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
}

QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

} // namespace

namespace PlatformProcesses {

QString ownExecutable()
{
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!self.isEmpty())
        return self;
    return QCoreApplication::instance() ? canonical(QCoreApplication::applicationFilePath()) : QString();
}

qint64 startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    const QString resolved = resolveProgram(program);
    qint64 pid = 0;
    if (!QProcess::startDetached(resolved, arguments, workingFolder, &pid) || pid <= 0)
        return 0;
    Started s;
    s.pid = pid;
    s.executable = canonical(resolved);
    if (!readStat(pid, &s.startTime, nullptr))
        return pid; // already over
    QMutexLocker lock(&registryLock());
    registry().append(s);
    return pid;
}

bool startAndWait(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProgram(resolveProgram(program));
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    p.waitForFinished(-1);
    return true;
}

QList<ProcessInfo> reachable()
{
    QList<ProcessInfo> result;
    {
        QMutexLocker lock(&registryLock());
        QList<Started> &list = registry();
        for (auto it = list.begin(); it != list.end();) {
            if (!aliveAs(it->pid, it->startTime)) {
                it = list.erase(it);
                continue;
            }
            result.append({it->pid, it->executable});
            ++it;
        }
    }
    const QString own = ownExecutable();
    if (own.isEmpty())
        return result;
    // Raw links compared as bytes: a desktop runs hundreds of processes, and this runs on the
    // way to the main frame.
    const QByteArray ownLink = linkTarget("/proc/self/exe");
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return result;
    const auto closeProc = qScopeGuard([proc] { ::closedir(proc); });
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const qint64 pid = std::strtoll(entry->d_name, &end, 10);
        if (pid <= 0 || end == entry->d_name || *end != '\0')
            continue;
        // Other users' processes cannot be read and are out of reach anyway.
        char path[40];
        std::snprintf(path, sizeof path, "/proc/%lld/exe", static_cast<long long>(pid));
        if (ownLink.isEmpty() || linkTarget(path) != ownLink || !alive(pid))
            continue;
        const bool known = std::any_of(result.cbegin(), result.cend(),
                                       [pid](const ProcessInfo &p) { return p.pid == pid; });
        if (!known)
            result.append({pid, own});
    }
    return result;
}

bool isReachable(qint64 pid)
{
    const QList<ProcessInfo> list = reachable();
    return std::any_of(list.cbegin(), list.cend(), [pid](const ProcessInfo &p) { return p.pid == pid; });
}

bool terminate(qint64 pid, int graceMs)
{
    if (pid <= 0 || !isReachable(pid))
        return false;
    if (pid == qint64(::getpid())) {
        ::raise(SIGTERM);
        std::_Exit(0);
    }
    QByteArray startTime;
    if (!readStat(pid, &startTime, nullptr))
        return false;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (aliveAs(pid, startTime) && timer.elapsed() < graceMs)
        QThread::msleep(20);
    if (aliveAs(pid, startTime))
        ::kill(pid_t(pid), SIGKILL);
    return true;
}

} // namespace PlatformProcesses
