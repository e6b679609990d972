// The small request-and-answer log of the cloud clients and the Bloco X transmission, and the
// program's own log that every warning and every failure after a commit reaches.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// One text file in the system's log folder; each GeraLog adds the line
// "dd/mm/yyyy hh:mm:ss -> text" and writes the whole file at once (UTF-8, CR LF lines),
// so the file is complete even when the program ends abruptly; to a file still as this object
// left it, the whole list is the file plus the line, which is then only added at its end. A continued log
// (loadFromFile) reloads the file before each line and starts again once the file has
// grown past 1,024,000 bytes; otherwise the file holds exactly this object's lines. Callers
// never pass passwords, keys or tokens in a line. Errors reading or writing the file throw.
class TLog {
public:
    static constexpr qint64 MaxSize = 1024000;

    // The folder is the system's log folder, plus "Log/" with pathLog; it is created at once.
    // Nothing is written yet.
    TLog(const QString &fileName, bool loadFromFile, bool pathLog);

    void GeraLog(const QString &value);
    // With an empty file name (the log names its folder): deletes the "*.log" files of the
    // folder that are more than 30 whole days old. Never fails.
    void ClearLog();

    // When true, a continued log does not reload the file before a line.
    bool ClearFile() const { return m_clearFile; }
    void SetClearFile(bool value) { m_clearFile = value; }

    QString path() const { return m_path; }

private:
    // What the file was when this object last wrote it (device, inode, size, change time).
    struct EstadoArquivo {
        bool valido = false;
        quint64 dispositivo = 0;
        quint64 inode = 0;
        qint64 tamanho = 0;
        qint64 modificado = 0;
        bool operator==(const EstadoArquivo &) const = default;
    };
    static EstadoArquivo estadoDoArquivo(const QString &path);

    QStringList m_listLog;
    EstadoArquivo m_deixado;
    QString m_path;
    bool m_loadFromFile = false;
    bool m_clearFile = false;
};

// ProgramLog: the till's own log, "PDV.log" in the log folder's "Log/" (a continued TLog). Once
// installed (main, at start-up) every qInfo, qWarning, qCritical and qFatal of any thread is
// written there as "<station> <level>: <text>", after TLog's time stamp, line breaks of the text
// turned into " | ", the source file and line added when Qt gives them; the handler that was
// there before (the console, or QtTest's) still gets every message, and qDebug only goes there.
// A shop's till is audited from this file: rules warn through qWarning, failures after a commit
// and errors shown to the operator are logged so. A log that cannot be written never stops the
// program: the message still reaches the previous handler.
class ProgramLog {
public:
    static constexpr const char *FileName = "PDV.log";

    // Opens the log in the system's log folder and installs the handler; a second call moves the
    // log to the folder that the system's roots name now.
    static void install();
    // Puts back the handler that was there before install.
    static void uninstall();
    // The file being written; empty while not installed.
    static QString path();
    // The name the lines carry for this machine.
    static QString station();
};
