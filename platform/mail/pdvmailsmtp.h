// The program's mail sender over SMTP (libcurl).
#pragma once

#include <platform/mail/pdvmail.h>
#include <platform/pdverror.h>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

// The server could not be reached at all (refused, unknown host): callers that tell the user to
// check the server catch it apart from a refusal by the server.
class ESmtpSemConexao : public PdvError {
public:
    using PdvError::PdvError;
};

// TPdvMailSMTP sends one message to an SMTP server: the body and its plain alternative, attachments
// encoded in Base64, texts in UTF-8. By default the connection must turn to TLS (STARTTLS); SetSSL uses
// TLS from the start (smtps). A password or token is never sent over a plain connection. Addresses and subject
// may not carry line breaks, so no header can be slipped into the message. Send throws PdvError with
// the server's or the connection's reason.
class TPdvMailSMTP : public TPdvMail {
public:
    QString Host;
    int Port = 587;
    QString Username;
    QString Password;
    QString From;
    QString FromName;
    bool SetSSL = false;
    bool SetTLS = true;
    int TimeoutSegundos = 60;
    // The CA the server's certificate is checked against besides the system's store (a server of
    // the shop with its own certificate); empty: the system's store only.
    QString ArquivoCA;
    // OAuth2: logs in as Username with this bearer token (XOAUTH2) instead of the password.
    QString BearerToken;

    void Clear() override;
    void AddAddress(const QString &AEmail) override { m_para << AEmail.trimmed(); }
    void AddCC(const QString &AEmail) override { m_copias << AEmail.trimmed(); }
    // A blind copy: a recipient of the envelope that no header names.
    void AddBCC(const QString &AEmail) { m_ocultas << AEmail.trimmed(); }
    void SetSubject(const QString &ASubject) override { m_assunto = ASubject; }
    void SetBody(const QString &ABody) override { m_corpo = ABody; }
    void SetAltBody(const QString &AAltBody) override { m_corpoTexto = AAltBody; }
    void AddAttachment(const QByteArray &AConteudo, const QString &ANome) override { m_anexos.append({ANome, AConteudo}); }
    void AddAttachmentFile(const QString &AArquivo) override;
    void Send() override;

private:
    QStringList m_para, m_copias, m_ocultas;
    QString m_assunto, m_corpo, m_corpoTexto;
    QList<QPair<QString, QByteArray>> m_anexos;
};
