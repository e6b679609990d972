// The yes/no answer of the price service and the "S"/"N" settings that feed it.
#pragma once

#include <QtCore/QString>

#include <stdexcept>

enum TRetorno { rtSim, rtNao };

// A setting that is neither "S" nor "N" nor empty: "Tipo não definido!".
class ETipoNaoDefinido : public std::runtime_error {
public:
    ETipoNaoDefinido() : std::runtime_error("Tipo não definido!") {}
    static QString mensagem() { return QStringLiteral("Tipo não definido!"); }
};

// "S" is rtSim, "N" rtNao. An empty setting (a row never written) reads as rtNao, so a shop
// that never set it still starts; any other text throws ETipoNaoDefinido.
TRetorno StrToRetorno(const QString &valor);
QString RetornoToStr(TRetorno valor);
