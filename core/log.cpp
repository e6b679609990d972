#include "log.h"

#include <core/files.h>
#include <core/formats.h>
#include <core/sistema.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <stdexcept>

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
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()).toStdString());
}

} // namespace

TLog::TLog(const QString &fileName, bool loadFromFile, bool pathLog)
    : m_loadFromFile(loadFromFile)
{
    QString folder = TSistema::GetInstance()->GetPathDataSistemaLog();
    if (pathLog)
        folder += QStringLiteral("Log/");
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Unable to create directory \"%1\"").arg(folder).toStdString());
    m_path = folder + fileName;
}

void TLog::GeraLog(const QString &value)
{
    if (m_loadFromFile) {
        if (!QFileInfo::exists(m_path))
            writeLines(m_path, m_listLog);
        if (!m_clearFile)
            m_listLog = readLines(m_path);
        if (QFileInfo(m_path).size() > MaxSize) {
            QFile::remove(m_path);
            m_listLog.clear();
        }
    }
    m_listLog.append(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:mm:ss"), QDateTime::currentDateTime())
                     + QStringLiteral(" -> ") + value);
    writeLines(m_path, m_listLog);
}

void TLog::ClearLog()
{
    try {
        const QFileInfo folder(m_path);
        if (!folder.isDir())
            return;
        QDir dir(m_path);
        dir.setNameFilters({QStringLiteral("*.log")});
        const QDateTime now = QDateTime::currentDateTime();
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
            try {
                if (file.lastModified().secsTo(now) / 86400 > 30)
                    QFile::remove(file.absoluteFilePath());
            } catch (...) {
            }
        }
    } catch (...) {
    }
}
