/*
 * Runs a small Python FTP server as a child process and learns its port from the first line it
 * prints. start() writes the script to disk, launches it with the root, user and password as
 * arguments, and waits for that line before it returns true. Until then port() is 0 and host() has
 * no usable address. stop() ends the child, and the destructor calls it, so the server never
 * outlives the object.
 */
#include "ftpservidor.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <sys/types.h>
#include <csignal>

namespace {

// The port is the kernel's choice, reported on the first line; stdin closing ends the server too.
const char kFtpServidorScript[] = R"PY(
import logging, sys, threading, os
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
from pyftpdlib.log import config_logging
config_logging(level=logging.WARNING)
raiz, usuario, senha = sys.argv[1:4]
autorizador = DummyAuthorizer()
autorizador.add_user(usuario, senha, raiz, perm='elradfmwMT')
FTPHandler.authorizer = autorizador
FTPHandler.permit_foreign_addresses = False
servidor = FTPServer(('127.0.0.1', 0), FTPHandler)
print('PORTA %d' % servidor.socket.getsockname()[1], flush=True)
def vigia():
    sys.stdin.read()
    os._exit(0)
threading.Thread(target=vigia, daemon=True).start()
servidor.serve_forever()
)PY";

} // namespace

FtpServidor::FtpServidor(const QString &raiz, const QString &usuario, const QString &senha)
    : m_raiz(raiz), m_usuario(usuario), m_senha(senha)
{
}

FtpServidor::~FtpServidor()
{
    stop();
}

QString FtpServidor::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_porta);
}

bool FtpServidor::start()
{
    QDir().mkpath(m_raiz);
    // The script goes beside the root folder, not in it, so the files served are only the test's
    // own.
    const QString script = QFileInfo(m_raiz).absolutePath() + QStringLiteral("/ftpservidor.py");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(kFtpServidorScript) < 0) {
        m_erro = QStringLiteral("não foi possível escrever ") + script;
        return false;
    }
    // Closing flushes the buffered text, which must be on disk before Python opens the script.
    f.close();
    m_processo = std::make_unique<QProcess>();
    m_processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    m_processo->start(python, {script, m_raiz, m_usuario, m_senha});
    if (!m_processo->waitForStarted(5000)) {
        m_erro = QStringLiteral("python3 não iniciou: ") + m_processo->errorString();
        return false;
    }
    QByteArray saida;
    // One read may bring only part of the line, so output piles up until the newline. The wait is
    // at most 100 rounds of 100 ms, about 10 s, and ends early when the process dies.
    for (int i = 0; i < 100 && !saida.contains('\n'); ++i) {
        m_processo->waitForReadyRead(100);
        saida += m_processo->readAllStandardOutput();
        if (m_processo->state() == QProcess::NotRunning)
            break;
    }
    if (!saida.startsWith("PORTA ")) {
        m_erro = QStringLiteral("o servidor FTP não respondeu (python3-pyftpdlib instalado?)");
        return false;
    }
    // "PORTA 40123\n" loses its first 6 characters and the newline, giving 40123. Text that is no
    // number gives 0, which counts as a failed start.
    m_porta = quint16(saida.mid(6).trimmed().toUInt());
    return m_porta != 0;
}

void FtpServidor::stop()
{
    if (!m_processo || m_processo->state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_processo->processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    if (!m_processo->waitForFinished(5000)) {
        m_processo->kill();
        m_processo->waitForFinished(2000);
    }
}
