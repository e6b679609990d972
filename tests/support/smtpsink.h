// A real mail server on the loopback for the mail tests: Debian's aiosmtpd (python3-aiosmtpd) with
// its mailbox handler, STARTTLS on a certificate made for the run and logins accepted only after
// it. Every message lands in a maildir under the sink's folder; the session's steps (EHLO,
// STARTTLS, AUTH with its mechanism and user, MAIL, RCPT) go to a log the test reads.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QProcess;

class SmtpSink {
public:
    struct Anexo {
        QString nome;
        QByteArray conteudo;
    };
    struct Mensagem {
        QString de, para, cc, assunto, corpo;
        QList<Anexo> anexos;  // in the message's order
        QByteArray bruta;
    };

    // The login it accepts (PLAIN or LOGIN with this user and password, XOAUTH2 with this user
    // and the password as the bearer token); an empty user accepts any login.
    explicit SmtpSink(const QString &pasta, const QString &usuario = {}, const QString &senha = {});
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    // Without STARTTLS the server speaks plain SMTP only (a server a client must refuse to log in to).
    void setStartTls(bool oferece) { m_startTls = oferece; }
    bool start();
    QString errorString() const { return m_erro; }
    quint16 port() const { return m_porta; }
    // The certificate (PEM) the client must trust.
    QString certificatePath() const { return m_certificado; }

    // Messages received so far, oldest first.
    QList<Mensagem> mensagens() const;
    // The session's steps, one per line ("EHLO x", "STARTTLS", "AUTH PLAIN user", "MAIL a", "RCPT b").
    QStringList sessao() const;

private:
    QString m_pasta, m_usuario, m_senha, m_certificado, m_erro;
    bool m_startTls = true;
    quint16 m_porta = 0;
    std::unique_ptr<QProcess> m_processo;
};
