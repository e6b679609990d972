// The one clock the program reads: the date and time of a sale, a note, a till, a file's period.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <functional>

// By default the machine's clock. A test fixes it with RelogioFixo (or the whole process with
// libfaketime); nothing else sets it. Elapsed time and timeouts keep QElapsedTimer and
// QDeadlineTimer, which must not jump with a moved clock.
namespace Relogio {

using Fonte = std::function<QDateTime()>;

// Local date and time now.
QDateTime agora();
QDate hoje();
QTime horaAtual();
QDateTime agoraUtc();
qint64 msDesdeEpoca();
qint64 segundosDesdeEpoca();

// Installs the clock's source; an empty one gives back the machine's. Returns the one it replaced.
Fonte define(Fonte fonte);

} // namespace Relogio

// Fixes the clock at a moment for the scope's life (it then runs on from there, as a real clock
// would, unless `parado`), and gives back the clock it found.
class RelogioFixo
{
public:
    explicit RelogioFixo(const QDateTime &momento, bool parado = false);
    ~RelogioFixo();
    RelogioFixo(const RelogioFixo &) = delete;
    RelogioFixo &operator=(const RelogioFixo &) = delete;

private:
    Relogio::Fonte m_anterior;
};
