// One running copy of the till per station and user: the first copy holds a lock file and
// listens on a local socket; a later copy asks it to come to the front and ends.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

class QLocalServer;
class QLockFile;
class TSistema;

// What a later copy's request does: the open dialog, else the main frame, comes to the front;
// a minimised window is restored, a maximised one stays maximised.
void TrazJanela();

// What a later copy tells before it ends, the first copy brought to the front.
QString TextoCopiaEmExecucao(const QString &nomeAplicacao);
// Shows that text (also on the standard error) for at most `milissegundos`, closed by OK sooner.
void AvisaCopiaEmExecucao(const QString &nomeAplicacao, int milissegundos = 5000);

// TInstaciaSistema: created by the program's entry before any window, kept for the whole run.
// The lock file and the socket carry the system name and live in the program's user root
// (or the folder given), so copies of other users or of other programs never meet. A copy that
// ended without unlocking leaves a stale lock, which the next start takes over. Never shows
// anything: the entry connects raiseRequested to its windows.
class TInstaciaSistema : public QObject {
    Q_OBJECT
public:
    // Takes the lock for the system name (the system's GetNomeSistema when empty); the
    // multi-screen switch is the system's.
    explicit TInstaciaSistema(const TSistema &sistema, const QString &nomeAplicacao = QString(),
                              const QString &pasta = QString(), QObject *parent = nullptr);
    ~TInstaciaSistema() override;

    // 0 when the lock could be neither taken nor found held by another copy (the folder cannot
    // be written): the program then ends silently.
    quintptr CodigoHandle() const { return m_controle; }
    // True when this copy may go on: it is the first, or the multi-screen switch is set. Otherwise
    // it has asked the first copy to come to the front (when it answers) and the caller ends.
    // The first copy starts listening here.
    bool Validacao();
    // True when another copy held the lock at creation.
    bool jaExiste() const { return m_jaExiste; }

    QString nomeAplicacao() const { return m_nomeAplicacao; }
    QString nomeServidor() const;

    // The text a later copy sends.
    static QByteArray pedidoTrazer() { return QByteArrayLiteral("raise\n"); }

signals:
    // Another copy asked this one to show its window restored and in front.
    void raiseRequested();

private:
    bool multiTela() const;
    void escuta();
    bool pedeTrazer() const;

    const TSistema &m_sistema;
    QString m_nomeAplicacao;
    QString m_pasta;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_servidor;
    quintptr m_controle = 0;
    bool m_jaExiste = false;
};
