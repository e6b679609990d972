/*
 * Turns the static calls of Messages into calls on whichever MessageService is installed at that
 * moment. The box shortcuts fill a MessageRequest through showBox, while show, input and execModal
 * hand their argument straight on. The only shared state is one atomic pointer; while it is null,
 * calls land on a fallback that logs a warning and answers at once.
 */
#include "messages.h"

#include <platform/pdverror.h>

#include <QtCore/QDebug>

#include <atomic>

namespace {

const char *kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return "information";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Confirmation: return "confirmation";
    case MessageKind::Input: return "input";
    case MessageKind::Form: return "form";
    }
    return "message";
}

// Used until the program or a test installs a service: nobody is there to answer.
class FallbackService : public MessageService {
public:
    MessageReply show(const MessageRequest &request) override
    {
        qWarning().noquote() << "message box without a service:" << kindName(request.kind) << request.title
                             << request.text;
        // The answer depends on the buttons alone and request.defaultReply is ignored: a confirm()
        // whose default is Yes still gets No here and returns false.
        switch (request.buttons) {
        case MessageButtons::Ok: return MessageReply::Ok;
        case MessageButtons::OkCancel: return MessageReply::Cancel;
        case MessageButtons::YesNo: return MessageReply::No;
        case MessageButtons::YesNoCancel: return MessageReply::Cancel;
        }
        return MessageReply::Cancel;
    }
    InputReply input(const InputRequest &request) override
    {
        qWarning().noquote() << "input box without a service:" << request.caption << request.prompt;
        return {false, request.defaultText};
    }
    int execModal(QDialog *) override
    {
        qWarning() << "modal form without a service";
        return 0;
    }
};

FallbackService &fallback()
{
    // Built on first use, so a box shown during static initialisation of another unit finds a
    // constructed service.
    static FallbackService service;
    return service;
}

// Not owned: whoever installs a service keeps it alive until it is replaced. Null stands for the
// fallback.
std::atomic<MessageService *> installed{nullptr};

MessageService &service()
{
    MessageService *s = installed.load();
    return s ? *s : fallback();
}

MessageReply showBox(MessageKind kind, const QString &text, const QString &title, MessageButtons buttons,
                     MessageReply defaultReply)
{
    MessageRequest request;
    request.kind = kind;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultReply = defaultReply;
    return service().show(request);
}

} // namespace

MessageService::~MessageService() = default;

MessageService *Messages::setService(MessageService *service)
{
    // Exchange reads and replaces in one step, so two concurrent callers cannot both receive the
    // same predecessor.
    MessageService *previous = installed.exchange(service);
    // Never null, so a service that passes boxes on can call the result without a check.
    return previous ? previous : &fallback();
}

void Messages::information(const QString &text, const QString &title)
{
    showBox(MessageKind::Information, text, title, MessageButtons::Ok, MessageReply::Ok);
}

void Messages::warning(const QString &text, const QString &title)
{
    showBox(MessageKind::Warning, text, title, MessageButtons::Ok, MessageReply::Ok);
}

void Messages::error(const QString &text, const QString &title)
{
    showBox(MessageKind::Error, text, title, MessageButtons::Ok, MessageReply::Ok);
}

void Messages::caughtError(const QString &prefix)
{
    // Built once, so the log and the box carry the same text.
    const QString text = prefix + errorText();
    qWarning().noquote() << "Erro mostrado ao operador:" << text;
    error(text);
}

bool Messages::confirm(const QString &text, const QString &title, MessageReply defaultReply)
{
    // Every reply other than Yes counts as a refusal, Cancel included.
    return showBox(MessageKind::Confirmation, text, title, MessageButtons::YesNo, defaultReply) == MessageReply::Yes;
}

MessageReply Messages::ask(const QString &text, MessageButtons buttons, const QString &title,
                           MessageReply defaultReply)
{
    return showBox(MessageKind::Confirmation, text, title, buttons, defaultReply);
}

MessageReply Messages::show(const MessageRequest &request)
{
    return service().show(request);
}

InputReply Messages::input(const InputRequest &request)
{
    return service().input(request);
}

int Messages::execModal(QDialog *form)
{
    return service().execModal(form);
}
