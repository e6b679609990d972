#include "log.h"
#include <platform/relogio.h>

#include <core/files.h>
#include <core/formats.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QSysInfo>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() && file.size() == 0 ? QStringList() : text.split(QLatin1Char('\n'));
}

// Through a temporary file renamed over the log, so a crash never leaves half a file.
void writeLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PdvError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

// Adds one line at the end of a file this log wrote, in one write, and flushes it to the disk.
void acrescentaLinha(const QString &path, const QString &line)
{
    QFile file(path);
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        || file.write(bytes) != bytes.size() || ::fdatasync(file.handle()) != 0)
        throw PdvError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace

TLog::EstadoArquivo TLog::estadoDoArquivo(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TLog::TLog(const QString &fileName, bool loadFromFile, bool pathLog)
    : m_loadFromFile(loadFromFile)
{
    QString folder = TSistema::GetInstance()->GetPathDataSistemaLog();
    if (pathLog)
        folder += QStringLiteral("Log/");
    if (!QDir().mkpath(folder))
        throw PdvError(QStringLiteral("Unable to create directory \"%1\"").arg(folder));
    m_path = folder + fileName;
}

void TLog::GeraLog(const QString &value)
{
    if (m_loadFromFile) {
        if (!QFileInfo::exists(m_path)) {
            writeLines(m_path, m_listLog);
            m_deixado = estadoDoArquivo(m_path);
        }
        // A file just as this object left it reads back as its own list: only another writer's
        // change makes it worth reading again.
        if (!m_clearFile && (!m_deixado.valido || estadoDoArquivo(m_path) != m_deixado))
            m_listLog = readLines(m_path);
        if (QFileInfo(m_path).size() > MaxSize) {
            QFile::remove(m_path);
            m_listLog.clear();
        }
    }
    const QString line = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:mm:ss"), Relogio::agora())
                         + QStringLiteral(" -> ") + value;
    m_listLog.append(line);
    // The whole list written out again would give the file it holds plus this line: the line is
    // added at its end instead, flushed as the whole file was, so a line costs what it is long.
    if (m_deixado.valido && estadoDoArquivo(m_path) == m_deixado) {
        acrescentaLinha(m_path, line);
    } else {
        writeLines(m_path, m_listLog);
    }
    m_deixado = estadoDoArquivo(m_path);
}

void TLog::ClearLog()
{
    try {
        const QFileInfo folder(m_path);
        if (!folder.isDir())
            return;
        QDir dir(m_path);
        dir.setNameFilters({QStringLiteral("*.log")});
        const QDateTime now = Relogio::agora();
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
            try {
                if (file.lastModified().secsTo(now) / 86400 > 30)
                    QFile::remove(file.absoluteFilePath());
            } catch (...) {
                // The log's own clean-up: a warning would come back into the log being cleaned.
            }
        }
    } catch (...) {
        // As above: nothing to log to while the log folder itself fails.
    }
}

namespace {

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "message";
}

struct ProgramLogState {
    QMutex mutex;
    std::unique_ptr<TLog> log;
    std::atomic<QtMessageHandler> previous{nullptr};
    bool installed = false;
};

ProgramLogState &state()
{
    static ProgramLogState s;
    return s;
}

// Set while this thread writes a line, so a message raised by the writing itself goes only to
// the previous handler instead of coming back here.
thread_local bool writing = false;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    ProgramLogState &s = state();
    if (type != QtDebugMsg && !writing) {
        writing = true;
        QString line = ProgramLog::station() + QLatin1Char(' ') + QLatin1String(levelName(type))
                       + QStringLiteral(": ") + text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        line.replace(QLatin1Char('\r'), QStringLiteral(" | "));
        line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        if (context.file)
            line += QStringLiteral(" (%1:%2)").arg(QString::fromUtf8(context.file)).arg(context.line);
        {
            QMutexLocker lock(&s.mutex);
            try {
                if (s.log)
                    s.log->GeraLog(line);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "PDV.log: %s\n", e.what());
            }
        }
        writing = false;
    }
    if (const QtMessageHandler previous = s.previous.load())
        previous(type, context, text);
}

} // namespace

void ProgramLog::install()
{
    ProgramLogState &s = state();
    std::unique_ptr<TLog> log;
    try {
        log = std::make_unique<TLog>(QString::fromLatin1(FileName), true, true);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "PDV.log: %s\n", e.what());
    }
    QMutexLocker lock(&s.mutex);
    s.log = std::move(log);
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
}

void ProgramLog::uninstall()
{
    ProgramLogState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.installed)
        return;
    // The previous handler stays known: a thread still inside ours passes its message on.
    qInstallMessageHandler(s.previous);
    s.installed = false;
    s.log.reset();
}

QString ProgramLog::path()
{
    ProgramLogState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.installed && s.log ? s.log->path() : QString();
}

QString ProgramLog::station()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}
