// The workstation's mail program: a message handed to it for the user to check and send.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// TPdvMailPrograma opens the desktop's mail program (xdg-email by default, or the program the
// station names) with the subject, body, attachment and blind-copy recipients filled in; the user
// sends it from the program's own window. The program reads the attachment after Envia returns,
// so the caller must keep the file. Envia throws PdvError when the program cannot be started or
// refuses the message.
class TPdvMailPrograma {
public:
    QString Comando = QStringLiteral("xdg-email");
    QString Assunto;
    QString Corpo;
    QString Anexo;
    QStringList CopiasOcultas;
    int TimeoutMs = 30000;

    void Envia() const;
    // The program and its arguments as Envia runs them.
    QStringList Argumentos() const;
};
