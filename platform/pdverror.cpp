#include "pdverror.h"

PdvError::PdvError(const QString &message)
    : m_message(message), m_utf8(message.toUtf8())
{
}

QString errorText(std::exception_ptr e)
{
    if (!e)
        return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return errorText(x);
    } catch (...) {
        // Not a std::exception: it carries no text to read.
        return QStringLiteral("Erro desconhecido.");
    }
}

QString errorText(const std::exception &e)
{
    if (const auto *p = dynamic_cast<const PdvError *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}
