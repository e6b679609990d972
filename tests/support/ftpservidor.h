// A real FTP server on the loopback for the transfer tests: Debian's pyftpdlib (python3-pyftpdlib)
// on a free port, one login over a temporary root folder. Stopped by its process id, so a test
// can take it down mid-way to see a server that is gone.
#pragma once

#include <QtCore/QString>

#include <memory>

class QProcess;

class FtpServidor {
public:
    // Files land under `raiz` (made when missing); the one login is `usuario` with `senha`.
    FtpServidor(const QString &raiz, const QString &usuario, const QString &senha);
    ~FtpServidor();
    FtpServidor(const FtpServidor &) = delete;
    FtpServidor &operator=(const FtpServidor &) = delete;

    bool start();
    // Ends the server's process (by its id) and waits for it.
    void stop();
    QString errorString() const { return m_erro; }
    quint16 port() const { return m_porta; }
    // "127.0.0.1:port".
    QString host() const;
    QString raiz() const { return m_raiz; }

private:
    QString m_raiz, m_usuario, m_senha, m_erro;
    quint16 m_porta = 0;
    std::unique_ptr<QProcess> m_processo;
};
