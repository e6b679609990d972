// Notes built by the program compared with reference copies kept beside the tests, so a change
// of the builders that moves a single byte of a note is seen.
#pragma once

#include <QtCore/QString>

namespace TestSupport {

// The note's XML with what the clock decides made constant: every date and time, and in the
// access key the year and month and the check digit that follows from them.
QString xmlSemRelogio(const QString &xml);

// Empty when `xml` (after xmlSemRelogio) is byte for byte the reference `nome` of the folder in
// PDV_NOTAS_REFERENCIA; else where the two first differ. With PDV_GRAVA_REFERENCIAS=1 the
// reference is written instead, for a change that alters the notes on purpose.
QString comparaReferencia(const QString &xml, const QString &nome);

} // namespace TestSupport
