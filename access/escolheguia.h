// The guide list as the sale's screens open it to credit a sale to a guide.
#pragma once

#include <QtCore/QString>

class QWidget;

// The guide chosen in the guide registration opened as a pick list.
struct GuiaEscolhido {
    QString GUI_TIP;
    QString GUI_INF;
    QString GUI_RAZ;
    QString GUI_CTD;
};

// "TFrmCadGuia" (a screen of the registrations, above this library) opened modally by class name:
// the unblocked guides, the list on the first name starting with `busca`. True with the chosen
// guide; false when cancelled or when the program has no such screen (the log says so).
bool escolheGuia(QWidget *owner, const QString &busca, GuiaEscolhido &escolhido);
