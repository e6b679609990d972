/*
 * Replaces the program's message service while it lives, so that boxes, inputs and modal forms are
 * answered from queues without waiting for a user. The test fills the queues first, the code under
 * test takes from their front, and each call is logged for the test to read.
 */
#include "messagerecorder.h"

#include <QtWidgets/QDialog>

// Recorders may be nested, but must go in reverse order of creation, since each puts back the
// service it found.
MessageRecorder::MessageRecorder()
{
    m_previous = Messages::setService(this);
}

MessageRecorder::~MessageRecorder()
{
    Messages::setService(m_previous);
}

void MessageRecorder::queueReply(MessageReply reply)
{
    m_replies << reply;
}

void MessageRecorder::queueReplies(const QList<MessageReply> &replies)
{
    m_replies << replies;
}

void MessageRecorder::setDefaultReply(MessageReply reply)
{
    m_hasDefault = true;
    m_default = reply;
}

void MessageRecorder::queueInput(const QString &text, bool accepted)
{
    m_inputs << InputReply{accepted, text};
}

// Wrapped as a script that ignores the form, so execModal() has a single kind of entry to run.
void MessageRecorder::queueForm(int result)
{
    m_forms << [result](QDialog *) { return result; };
}

void MessageRecorder::queueForm(const FormScript &script)
{
    m_forms << script;
}

QStringList MessageRecorder::texts(MessageKind kind) const
{
    QStringList out;
    for (const Shown &s : m_shown) {
        if (s.kind == kind)
            out << s.text;
    }
    return out;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown) {
        if (s.kind != MessageKind::Form)
            out << s.text;
    }
    return out;
}

// The reply given to setDefaultReply() survives this call.
void MessageRecorder::clear()
{
    m_shown.clear();
    m_replies.clear();
    m_inputs.clear();
    m_forms.clear();
}

MessageReply MessageRecorder::show(const MessageRequest &request)
{
    MessageReply reply = MessageReply::Ok;
    if (request.buttons != MessageButtons::Ok) {
        if (!m_replies.isEmpty())
            reply = m_replies.takeFirst();
        else
            reply = m_hasDefault ? m_default : request.defaultReply;
    }
    m_shown << Shown{request.kind, request.title, request.text, request.buttons, reply};
    return reply;
}

InputReply MessageRecorder::input(const InputRequest &request)
{
    m_shown << Shown{MessageKind::Input, request.caption, request.prompt, MessageButtons::OkCancel,
                     MessageReply::Ok};
    if (m_inputs.isEmpty()) {
        m_shown.last().reply = MessageReply::Cancel;
        return {false, request.defaultText};
    }
    InputReply reply = m_inputs.takeFirst();
    // A refused input discards its queued text: "abc" queued as refused, with the default "x",
    // returns "x".
    if (!reply.accepted) {
        reply.text = request.defaultText;
        m_shown.last().reply = MessageReply::Cancel;
    }
    return reply;
}

int MessageRecorder::execModal(QDialog *form)
{
    m_shown << Shown{MessageKind::Form, form ? form->objectName() : QString(), QString(), MessageButtons::Ok,
                     MessageReply::Ok};
    if (m_forms.isEmpty())
        return QDialog::Rejected;
    // The script leaves the queue before it runs, so a form opened from inside it takes the next
    // entry.
    return m_forms.takeFirst()(form);
}
