// The yes/no answer of the price service and the "S"/"N" settings that feed it.
#pragma once

#include <QtCore/QString>

#include <platform/pdverror.h>

enum TRetorno { rtSim, rtNao };

// A setting that is neither "S" nor "N" nor empty: "Tipo não definido!".
class ETipoNaoDefinido : public PdvError {
public:
    ETipoNaoDefinido() : PdvError(QStringLiteral("Tipo não definido!")) {}
};

// "S" is rtSim, "N" rtNao. An empty setting (a row never written) reads as rtNao, so a shop
// that never set it still starts; any other text throws ETipoNaoDefinido.
TRetorno StrToRetorno(const QString &valor);
QString RetornoToStr(TRetorno valor);
bool RetornoToBoolean(TRetorno valor);
