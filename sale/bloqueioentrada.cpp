// The input block of the sale's close.
#include <sale/bloqueioentrada.h>

#include <QtCore/QScopeGuard>

namespace {

// Nothing was installed before the block: the message service's own fallback answers, and it
// answers only while nothing is installed.
template<typename Chamada> auto semServicoAnterior(MessageService *bloqueio, Chamada chamada)
{
    Messages::setService(nullptr);
    const auto volta = qScopeGuard([bloqueio] { Messages::setService(bloqueio); });
    return chamada();
}

} // namespace

TBloqueioEntrada::TBloqueioEntrada(std::function<void(bool)> bloqueia) : m_bloqueia(std::move(bloqueia))
{
    if (!m_bloqueia)
        return;
    m_instalado = Messages::setService(this);
    m_bloqueia(true);
}

TBloqueioEntrada::~TBloqueioEntrada()
{
    if (!m_bloqueia)
        return;
    Messages::setService(m_instalado);
    m_bloqueia(false);
}

MessageReply TBloqueioEntrada::show(const MessageRequest &request)
{
    m_bloqueia(false);
    const MessageReply r = m_instalado ? m_instalado->show(request)
                                       : semServicoAnterior(this, [&request] { return Messages::show(request); });
    m_bloqueia(true);
    return r;
}

InputReply TBloqueioEntrada::input(const InputRequest &request)
{
    m_bloqueia(false);
    const InputReply r = m_instalado ? m_instalado->input(request)
                                     : semServicoAnterior(this, [&request] { return Messages::input(request); });
    m_bloqueia(true);
    return r;
}

int TBloqueioEntrada::execModal(QDialog *form)
{
    m_bloqueia(false);
    const int r = m_instalado ? m_instalado->execModal(form)
                              : semServicoAnterior(this, [form] { return Messages::execModal(form); });
    m_bloqueia(true);
    return r;
}
