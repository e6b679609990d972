// The clock of a program a test starts: libfaketime set at a moment of the test's own clock.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

namespace TestSupport {

// The preload library of the libfaketime package.
QString bibliotecaRelogio();

// Gives `env` a clock that starts at `momento` (local time) and runs on from there, whatever clock
// the test itself runs on: a relative FAKETIME would count from the machine's clock, not from a
// test already run on a moved one. False, with the reason, when the library is missing.
bool relogioDoFilho(QProcessEnvironment &env, const QDateTime &momento, QString *erro = nullptr);

} // namespace TestSupport
