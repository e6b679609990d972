/*
 * Converts between "S"/"N" text, TRetorno and bool; StrToRetorno trims its input first, so text of
 * blanks alone reads as rtNao.
 */
#include <sale/tiporetorno.h>

TRetorno StrToRetorno(const QString &valor)
{
    const QString v = valor.trimmed();
    if (v == QLatin1String("S"))
        return rtSim;
    if (v == QLatin1String("N") || v.isEmpty())
        return rtNao;
    throw ETipoNaoDefinido();
}

QString RetornoToStr(TRetorno valor)
{
    return valor == rtSim ? QStringLiteral("S") : QStringLiteral("N");
}

bool RetornoToBoolean(TRetorno valor)
{
    return valor == rtSim;
}
