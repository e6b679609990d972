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

// The installed source, if any: copied under the lock, called outside it.
Relogio::Fonte fonteAtual()
{
    std::lock_guard<std::mutex> lock(relogioMutex());
    return relogioFonte();
}

} // namespace

namespace Relogio {

QDateTime agora()
{
    const Fonte f = fonteAtual();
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

// The machine's clock is read as UTC where the caller wants no local time: a local time
// converted back costs a time-zone look-up on every call (the printer's tape asks per line).
QDateTime agoraUtc()
{
    const Fonte f = fonteAtual();
    return f ? f().toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 msDesdeEpoca()
{
    const Fonte f = fonteAtual();
    return f ? f().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

qint64 segundosDesdeEpoca()
{
    const Fonte f = fonteAtual();
    return f ? f().toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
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
