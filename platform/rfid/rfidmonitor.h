// A stand-in for the RFID reader monitor: the outside program that reads the tags of a fixed
// reader and talks to the till only through three files in its folder.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// RfidMonitorEmulator answers the files the till writes: RFIDIniciar.txt starts a reading,
// RFIDParar.txt stops it and makes it write ListaTagTXT.txt, one EPC per line (CR LF). It does
// nothing until poll() runs, so a test decides when the monitor "sees" the files; with
// setSilent(true) it never writes the list, like a monitor that is not running.
class RfidMonitorEmulator {
public:
    // folder empty: the monitor's folder C:\MONITOR on the platform roots.
    explicit RfidMonitorEmulator(const QString &folder = {});

    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // The tags the antenna will report at the next stop.
    void setTags(const QStringList &epcs) { m_tags = epcs; }
    void setSilent(bool silent) { m_silent = silent; }
    bool reading() const { return m_reading; }
    int readings() const { return m_readings; }

    // Looks at the folder once and answers what it finds there.
    void poll();

private:
    QString m_folder;
    QStringList m_tags;
    bool m_silent = false;
    bool m_reading = false;
    int m_readings = 0;
};
