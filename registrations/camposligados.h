// Combo and check boxes bound to a text field of a client dataset, for the registration pages
// whose choices are stored as codes ('S'/'N' flags, situation codes).
#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

class QCheckBox;
class QComboBox;
class QWidget;
class TClientDataSet;

// The box shows the field of the current row (no selection for a value not in the list) and
// writes the chosen item's value while the dataset edits or inserts. With `entraEmEdicao` a
// browsing row with data is put into edit first (detail rows edited in place).
QComboBox *ComboLigado(QWidget *pai, TClientDataSet *ds, const QString &nome, const QString &campo,
                       const QList<QPair<QString, QString>> &itens, bool entraEmEdicao = false);
// Ticked for 'S'; writes 'S' or 'N'.
QCheckBox *CaixaLigada(QWidget *pai, TClientDataSet *ds, const QString &nome, const QString &campo,
                       const QString &texto, bool entraEmEdicao = false);
