// The one way the till talks to its user: message boxes, confirmations, input boxes and modal forms.
// Rules and data code include only this header; the boxes themselves live in widgets/messagedialogs.h.
#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

class QDialog;

enum class MessageKind { Information, Warning, Error, Confirmation, Input, Form };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageReply { Ok, Cancel, Yes, No };
enum class InputCharCase { Normal, Upper, Lower };

// One box to show. An empty title means the program's name.
struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageReply defaultReply = MessageReply::Ok;
};

// A one-line prompt. editMask is an edit mask as in core/formats.h ("999.999.999-99;0;"); maxLength 0
// is no limit; passwordChar shows that character for each typed one (null for plain text).
struct InputRequest {
    QString caption;
    QString prompt;
    QString defaultText;
    QString editMask;
    int maxLength = 0;
    QChar passwordChar;
    InputCharCase charCase = InputCharCase::Normal;
};

// accepted is false when the user cancelled; text is then the default. With a mask, text is what the
// field stores (MaskStrip).
struct InputReply {
    bool accepted = false;
    QString text;
};

// Shows boxes and forms and returns what the user chose. The program installs the dialog
// implementation at start; tests install the recorder of tests/support. Texts are shown unchanged.
class MessageService {
public:
    virtual ~MessageService();
    virtual MessageReply show(const MessageRequest &request) = 0;
    virtual InputReply input(const InputRequest &request) = 0;
    // Runs the form modally and returns its result (QDialog::Accepted or Rejected, or done()'s code).
    virtual int execModal(QDialog *form) = 0;
};

// The service in use and shortcuts for the usual boxes.
class Messages {
public:
    // Installs a service (not owned) and returns the one it replaces, so a service standing in
    // front can pass boxes on to it; nullptr goes back to the fallback. Until one is installed the
    // fallback logs each box and answers No, Cancel or Rejected, so an unattended run never blocks
    // nor confirms anything; it is what the first call returns.
    static MessageService *setService(MessageService *service);

    static void information(const QString &text, const QString &title = QString());
    static void warning(const QString &text, const QString &title = QString());
    static void error(const QString &text, const QString &title = QString());
    // Inside a catch: the failure being handled shown as an error box, prefix + its text
    // (platform/pdverror.h errorText), and written to the program's log as a warning.
    static void caughtError(const QString &prefix = QString());
    // A Yes/No confirmation; true on Yes.
    static bool confirm(const QString &text, const QString &title = QString(),
                        MessageReply defaultReply = MessageReply::Yes);
    // A confirmation with other buttons; returns the button chosen.
    static MessageReply ask(const QString &text, MessageButtons buttons, const QString &title = QString(),
                            MessageReply defaultReply = MessageReply::Yes);
    static InputReply input(const InputRequest &request);
    // A box of a kind and buttons the shortcuts above do not pair (an error with OK/Cancel).
    static MessageReply show(const MessageRequest &request);
    static int execModal(QDialog *form);
};
