// What the SAT component needs of a mail sender to mail a CF-e.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// TPdvMail is one message being built and sent: Clear starts a new one, Send delivers it or throws
// the sender's error. The sender is the program's (its SMTP settings are its own); the component only
// fills the message.
class TPdvMail {
public:
    virtual ~TPdvMail() = default;
    virtual void Clear() = 0;
    virtual void AddAddress(const QString &AEmail) = 0;
    virtual void AddCC(const QString &AEmail) = 0;
    virtual void SetSubject(const QString &ASubject) = 0;
    // The body as given (it may hold HTML) and its plain-text alternative.
    virtual void SetBody(const QString &ABody) = 0;
    virtual void SetAltBody(const QString &AAltBody) = 0;
    virtual void AddAttachment(const QByteArray &AConteudo, const QString &ANome) = 0;
    // A file attached under its own name; throws when it cannot be read.
    virtual void AddAttachmentFile(const QString &AArquivo) = 0;
    virtual void Send() = 0;
};
