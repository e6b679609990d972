// The processes the till may look for and end: the ones it started and the running
// copies of its own executable. Processes of other programs are never touched.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Windows lets the program find and end any process by name; here the reach is narrowed
// to what this program is responsible for. Every start goes through this namespace so the
// started process can be found again; its identity is the pair (process id, executable),
// so a reused process id never points at a stranger.
namespace PlatformProcesses {

struct ProcessInfo {
    qint64 pid = 0;
    QString executable; // full path of the running file
};

// Starts a program without waiting and remembers it; 0 when it could not start.
qint64 startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder = {});
// Starts a program and waits until it ends; false when it could not start.
bool startAndWait(const QString &program, const QStringList &arguments);

// The running processes within reach: started ones still alive and every running copy of
// this program's executable (this process included).
QList<ProcessInfo> reachable();
// True when the process is within reach.
bool isReachable(qint64 pid);

// Asks the process to end, waits up to graceMs for it, then ends it by force. Processes out
// of reach are left alone (false). Ending this process itself does not return.
bool terminate(qint64 pid, int graceMs = 5000);

// Full path of this program's executable.
QString ownExecutable();

} // namespace PlatformProcesses
