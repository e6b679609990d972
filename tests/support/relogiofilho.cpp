#include "relogiofilho.h"

#include <QtCore/QFile>

namespace TestSupport {

QString bibliotecaRelogio()
{
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
}

bool relogioDoFilho(QProcessEnvironment &env, const QDateTime &momento, QString *erro)
{
    const QString biblioteca = bibliotecaRelogio();
    if (!QFile::exists(biblioteca)) {
        if (erro)
            *erro = QStringLiteral("sem %1 (pacote libfaketime)").arg(biblioteca);
        return false;
    }
    // Another preload already there (a sanitizer's) stays first.
    QStringList preload = env.value(QStringLiteral("LD_PRELOAD")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!preload.contains(biblioteca))
        preload << biblioteca;
    env.insert(QStringLiteral("LD_PRELOAD"), preload.join(QLatin1Char(':')));
    // The clock starts at the moment given, not on the timeline libfaketime shares with this
    // process; the programs the child starts go on from the child's clock instead of starting
    // over at the moment.
    env.remove(QStringLiteral("FAKETIME_SHARED"));
    env.insert(QStringLiteral("FAKETIME"),
               QLatin1Char('@') + momento.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    env.insert(QStringLiteral("FAKETIME_DONT_RESET"), QStringLiteral("1"));
    return true;
}

} // namespace TestSupport
