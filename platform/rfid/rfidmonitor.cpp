/*
 * Each poll() turns the command files found in the folder into a state change and, on a stop, into
 * the tag list. A command file is removed as it is answered, so it acts once.
 */
#include <platform/rfid/rfidmonitor.h>

#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

RfidMonitorEmulator::RfidMonitorEmulator(const QString &folder) : m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
}

QString RfidMonitorEmulator::defaultFolder()
{
    return PlatformRoots::mapWindowsPath(QStringLiteral("C:\\MONITOR"));
}

void RfidMonitorEmulator::poll()
{
    const QDir dir(m_folder);
    if (QFile::exists(dir.filePath(QStringLiteral("RFIDIniciar.txt")))) {
        QFile::remove(dir.filePath(QStringLiteral("RFIDIniciar.txt")));
        m_reading = true;
    }
    // Start is looked at before stop, so when both files wait, one poll answers both and writes
    // the list.
    if (!QFile::exists(dir.filePath(QStringLiteral("RFIDParar.txt"))))
        return;
    QFile::remove(dir.filePath(QStringLiteral("RFIDParar.txt")));
    m_reading = false;
    if (m_silent)
        return;
    // Written whole and renamed, so the till never reads half a list.
    QSaveFile f(dir.filePath(QStringLiteral("ListaTagTXT.txt")));
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QString &epc : std::as_const(m_tags))
        f.write((epc + QStringLiteral("\r\n")).toLatin1());
    // Only a list that reached its final name counts as a reading.
    if (f.commit())
        ++m_readings;
}
