// Screens and services that menu items of the main frame name but that no library of the
// program builds yet. Their items open a "not available yet" notice instead. Remove a line
// here when its screen arrives and registers itself with TFormulario.
#pragma once

#include <QtCore/QString>

struct TelaPendente {
    const char *tela;   // class or service named by the menu item
    const char *area;   // where it will come from
};

namespace TelasPendentes {
// The whole table, ended by an entry with a null name.
const TelaPendente *lista();
bool pendente(const QString &tela);
// The notice shown in place of the screen.
QString aviso(const QString &caption);
} // namespace TelasPendentes
