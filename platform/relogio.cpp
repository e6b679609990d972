#include "relogio.h"

#include <QtCore/QElapsedTimer>

#include <memory>
#include <mutex>

namespace {

std::mutex &relogioMutex()
{
    static std::mutex m;
    return m;
}

Relogio::Fonte &relogioFonte()
{
    static Relogio::Fonte f;
    return f;
}

} // namespace

namespace Relogio {

QDateTime agora()
{
    Fonte f;
    {
        std::lock_guard<std::mutex> lock(relogioMutex());
        f = relogioFonte();
    }
    return f ? f() : QDateTime::currentDateTime();
}

QDate hoje()
{
    return agora().date();
}

QTime horaAtual()
{
    return agora().time();
}

QDateTime agoraUtc()
{
    return agora().toUTC();
}

qint64 msDesdeEpoca()
{
    return agora().toMSecsSinceEpoch();
}

qint64 segundosDesdeEpoca()
{
    return agora().toSecsSinceEpoch();
}

Fonte define(Fonte fonte)
{
    std::lock_guard<std::mutex> lock(relogioMutex());
    Fonte anterior = std::move(relogioFonte());
    relogioFonte() = std::move(fonte);
    return anterior;
}

} // namespace Relogio

RelogioFixo::RelogioFixo(const QDateTime &momento, bool parado)
{
    if (parado) {
        m_anterior = Relogio::define([momento] { return momento; });
        return;
    }
    auto decorrido = std::make_shared<QElapsedTimer>();
    decorrido->start();
    m_anterior = Relogio::define([momento, decorrido] { return momento.addMSecs(decorrido->elapsed()); });
}

RelogioFixo::~RelogioFixo()
{
    Relogio::define(std::move(m_anterior));
}
