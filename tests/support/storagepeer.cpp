/*
 * Starts a storage emulator as a child process, waits until its ports accept connections and ends
 * it again. start() picks the ports, sets the account and key, launches the program and polls it;
 * until then the ports are 0 and the account is empty, so the addresses lead nowhere. The
 * destructor and a start() that times out both end the child through stop().
 */
#include "storagepeer.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace {

// Listens on port 0 so that the system picks a free port; the local server closes on return, which
// leaves the port for the child to bind. Gives 0 when listening fails.
quint16 portaLivre()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

bool atende(quint16 porta)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    return s.waitForConnected(200);
}

} // namespace

StoragePeer::StoragePeer(Kind kind, const QString &folder) : m_kind(kind), m_folder(folder) {}

// Defined here because the header only forward-declares QProcess, and destroying m_process needs
// the full type.
StoragePeer::~StoragePeer()
{
    stop();
}

// Azurite expects the account as the first path segment: with port 10000 the address ends in
// ":10000/pdvconta", s3rver's in ":10000".
QString StoragePeer::url() const
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    return m_kind == Kind::Azurite ? base + QLatin1Char('/') + m_account : base;
}

QString StoragePeer::tableUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_tablePort).arg(m_account);
}

bool StoragePeer::start(QString *why)
{
    const QString bin = qEnvironmentVariable("PDV_STORAGE_PEERS");
    const QString programa = bin + (m_kind == Kind::Azurite ? QStringLiteral("/azurite") : QStringLiteral("/s3rver"));
    if (bin.isEmpty() || !QFileInfo(programa).isExecutable()) {
        *why = QStringLiteral("%1 not installed (scripts/pdv installs it into the build folder)").arg(programa);
        return false;
    }
    QDir().mkpath(m_folder);
    m_port = portaLivre();
    QStringList args;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (m_kind == Kind::Azurite) {
        m_tablePort = portaLivre();
        // Nothing here talks to the queue service, but without a port of its own it would take
        // Azurite's fixed default, which parallel runs would fight over.
        const quint16 fila = portaLivre();
        m_account = QStringLiteral("pdvconta");
        QByteArray chave(32, '\0');
        for (char &c : chave)
            c = char(QRandomGenerator::global()->bounded(256));
        m_key = QString::fromLatin1(chave.toBase64());
        env.insert(QStringLiteral("AZURITE_ACCOUNTS"), m_account + QLatin1Char(':') + m_key);
        args << QStringLiteral("--blobHost") << QStringLiteral("127.0.0.1") << QStringLiteral("--blobPort")
             << QString::number(m_port) << QStringLiteral("--tableHost") << QStringLiteral("127.0.0.1")
             << QStringLiteral("--tablePort") << QString::number(m_tablePort) << QStringLiteral("--queueHost")
             << QStringLiteral("127.0.0.1") << QStringLiteral("--queuePort") << QString::number(fila)
             << QStringLiteral("--location") << m_folder << QStringLiteral("--silent")
             << QStringLiteral("--disableTelemetry");
    } else {
        m_account = QStringLiteral("S3RVER");
        m_key = QStringLiteral("S3RVER");
        args << QStringLiteral("--address") << QStringLiteral("127.0.0.1") << QStringLiteral("--port")
             << QString::number(m_port) << QStringLiteral("--directory") << m_folder << QStringLiteral("--silent");
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_folder + QStringLiteral("/peer.log"));
    m_process->start(programa, args);
    if (!m_process->waitForStarted(10000)) {
        *why = programa + QStringLiteral(": ") + m_process->errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Azurite is ready only when both ports answer; s3rver has no table port, so m_tablePort is
    // not tried for it.
    while (!(atende(m_port) && (m_kind != Kind::Azurite || atende(m_tablePort)))) {
        if (m_process->state() != QProcess::Running || t.elapsed() > 60000) {
            *why = programa + QStringLiteral(" did not come up (see ") + m_folder + QStringLiteral("/peer.log)");
            stop();
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

// Does nothing without a child, so it may be called twice. A child that ignores terminate() for
// five seconds is killed.
void StoragePeer::stop()
{
    if (!m_process)
        return;
    // Our own child, by its process id.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}
