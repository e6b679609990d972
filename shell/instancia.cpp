#include "instancia.h"

#include <core/sistema.h>
#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QLockFile>
#include <QtCore/QTimer>

#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>
#include <cstdio>

namespace {

// A name that is safe as a file name.
QString nomeArquivo(const QString &nome)
{
    QString out;
    for (const QChar c : nome)
        out += (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("pdv") : out;
}

// The user's root of the program: one copy per station and user, beside the user's other files.
QString pastaPadrao()
{
    return PlatformRoots::userProfile();
}

} // namespace

void TrazJanela()
{
    QWidget *janela = QApplication::activeModalWidget();
    if (!janela) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (!janela || w->inherits("QMainWindow")))
                janela = w;
    }
    if (!janela)
        return;
    janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
    janela->show();
    janela->raise();
    janela->activateWindow();
}

QString TextoCopiaEmExecucao(const QString &nomeAplicacao)
{
    return nomeAplicacao + QStringLiteral(" já está em execução nesta estação!");
}

void AvisaCopiaEmExecucao(const QString &nomeAplicacao, int milissegundos)
{
    const QString texto = TextoCopiaEmExecucao(nomeAplicacao);
    // Also for a start with no one at the screen: the text reaches whoever started it.
    fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    fflush(stderr);
    QMessageBox caixa(QMessageBox::Information, nomeAplicacao, texto, QMessageBox::Ok);
    caixa.setObjectName(QStringLiteral("CaixaCopiaEmExecucao"));
    QTimer::singleShot(milissegundos, &caixa, &QMessageBox::accept);
    caixa.exec();
}

TInstaciaSistema::TInstaciaSistema(const TSistema &sistema, const QString &nomeAplicacao, const QString &pasta,
                                   QObject *parent)
    : QObject(parent),
      m_sistema(sistema),
      m_nomeAplicacao(nomeAplicacao.isEmpty() ? sistema.GetNomeSistema() : nomeAplicacao),
      m_pasta(pasta.isEmpty() ? pastaPadrao() : pasta)
{
    QDir().mkpath(m_pasta);
    m_lock = std::make_unique<QLockFile>(QDir(m_pasta).filePath(nomeArquivo(m_nomeAplicacao) + QStringLiteral(".lock")));
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_controle = quintptr(m_lock.get());
    } else if (m_lock->error() == QLockFile::LockFailedError) {
        m_jaExiste = true;
        m_controle = quintptr(m_lock.get());
    }
}

TInstaciaSistema::~TInstaciaSistema()
{
    if (m_servidor)
        m_servidor->close();
}

QString TInstaciaSistema::nomeServidor() const
{
    return QDir(m_pasta).filePath(nomeArquivo(m_nomeAplicacao) + QStringLiteral(".sock"));
}

bool TInstaciaSistema::multiTela() const
{
    return m_sistema.MultiTela();
}

bool TInstaciaSistema::Validacao()
{
    if (!m_jaExiste) {
        escuta();
        return true;
    }
    if (multiTela())
        return true;
    m_lock.reset();
    pedeTrazer();
    return false;
}

void TInstaciaSistema::escuta()
{
    if (m_servidor)
        return;
    m_servidor = std::make_unique<QLocalServer>();
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that did not end cleanly; the lock says it is gone.
    QLocalServer::removeServer(nomeServidor());
    if (!m_servidor->listen(nomeServidor())) {
        qWarning("TInstaciaSistema: cannot listen: %s", qPrintable(m_servidor->errorString()));
        return;
    }
    connect(m_servidor.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_servidor->nextPendingConnection()) {
            auto ler = [this, s] {
                while (s->canReadLine()) {
                    if (s->readLine() == pedidoTrazer())
                        emit raiseRequested();
                }
            };
            connect(s, &QLocalSocket::readyRead, this, ler);
            connect(s, &QLocalSocket::disconnected, this, [s, ler] {
                ler();
                s->deleteLater();
            });
            ler();
        }
    });
}

bool TInstaciaSistema::pedeTrazer() const
{
    // The first copy may still be starting: give it a moment to listen.
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        QLocalSocket s;
        s.connectToServer(nomeServidor());
        if (s.waitForConnected(250)) {
            s.write(pedidoTrazer());
            const bool ok = s.waitForBytesWritten(1000);
            s.disconnectFromServer();
            return ok;
        }
        QThread::msleep(100);
    }
    return false;
}
