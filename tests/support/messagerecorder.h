// Answers the till's boxes in tests from a script and keeps what was shown.
#pragma once

#include <core/messages.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// Installs itself as the message service for its lifetime and puts the previous one back when it
// goes. Confirmations take the next queued reply, or the default reply when the queue is empty (the
// box's own default button until setDefaultReply is called). Information, warning and error boxes
// answer Ok without touching the queue. Input boxes and modal forms have queues of their own; an
// empty input queue cancels (the default text comes back), an empty form queue returns Rejected (0).
class MessageRecorder : public MessageService {
public:
    struct Shown {
        MessageKind kind;
        QString title;   // the caption of an input box, the objectName of a form
        QString text;    // the prompt of an input box
        MessageButtons buttons;
        MessageReply reply; // what the recorder answered (boxes only)
    };
    using FormScript = std::function<int(QDialog *)>;

    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void queueReply(MessageReply reply);
    void queueReplies(const QList<MessageReply> &replies);
    void setDefaultReply(MessageReply reply);
    void queueInput(const QString &text, bool accepted = true);
    void queueForm(int result);
    // The script gets the form before it would show, may fill its controls, and returns its result.
    void queueForm(const FormScript &script);

    const QList<Shown> &shown() const { return m_shown; }
    // The texts of the boxes of one kind, in order.
    QStringList texts(MessageKind kind) const;
    // All texts shown, boxes and prompts, in order.
    QStringList texts() const;
    int pendingReplies() const { return int(m_replies.size()); }
    void clear();

    MessageReply show(const MessageRequest &request) override;
    InputReply input(const InputRequest &request) override;
    int execModal(QDialog *form) override;

private:
    MessageService *m_previous = nullptr;
    QList<MessageReply> m_replies;
    QList<InputReply> m_inputs;
    QList<FormScript> m_forms;
    bool m_hasDefault = false;
    MessageReply m_default = MessageReply::No;
    QList<Shown> m_shown;
};
