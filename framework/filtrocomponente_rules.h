// Rules of the option search ("Busca"): the list filter from the typed words and the place an
// option is shown under. No widgets.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace FiltroComponenteRules {

// The dataset filter for the typed text: empty when the trimmed text has fewer than three
// characters (every option shows). Otherwise `limpo` gets the trimmed cleaned text, which goes
// back into the edit box, and its upper-cased words longer than two characters are each matched
// anywhere in LABELTEXT, any one of them sufficing.
QString Filtro(const QString &busca, QString *limpo = nullptr);
// CONTROLNAME: the captions of the enclosing pages, outermost first, joined by " => ", every "&"
// removed; "Geral" when there are none.
QString Local(const QStringList &captionsDeFora);

} // namespace FiltroComponenteRules
