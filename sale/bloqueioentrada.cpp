// The input block of the sale's close.
#include <sale/bloqueioentrada.h>

TBloqueioEntrada::TBloqueioEntrada(std::function<void(bool)> bloqueia) : m_bloqueia(std::move(bloqueia))
{
    if (!m_bloqueia)
        return;
    // setService hands back the service it replaces, kept both to show the boxes and to be put
    // back by the destructor.
    m_anterior = Messages::setService(this);
    m_bloqueia(true);
}

TBloqueioEntrada::~TBloqueioEntrada()
{
    if (!m_bloqueia)
        return;
    Messages::setService(m_anterior);
    m_bloqueia(false);
}

MessageReply TBloqueioEntrada::show(const MessageRequest &request)
{
    // Input is freed before the box opens, or the operator could not answer it, and is blocked
    // again once the reply is in.
    m_bloqueia(false);
    const MessageReply r = m_anterior->show(request);
    m_bloqueia(true);
    return r;
}

InputReply TBloqueioEntrada::input(const InputRequest &request)
{
    m_bloqueia(false);
    const InputReply r = m_anterior->input(request);
    m_bloqueia(true);
    return r;
}

int TBloqueioEntrada::execModal(QDialog *form)
{
    m_bloqueia(false);
    const int r = m_anterior->execModal(form);
    m_bloqueia(true);
    return r;
}
