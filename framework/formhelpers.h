// How the program's forms are created, and the document-code aid of the dialogs.
#pragma once

#include <QtCore/QString>
#include <utility>

class QLayout;
class QPushButton;
class QWidget;
class TSistema;

// Treatment every form gets at creation: the development caption of the till's TSistema (Qt
// scales by itself, so there is no automatic scaling to turn off).
void PreparaFormulario(QWidget *form, const TSistema &sistema);

// The code overlay of document look-up boxes: every combo box of the form with a list
// dataset (property "ListDataSet", a TClientDataSet with DOC_COD and DOC_DOT) shows, in
// red, "Código: " + DOC_COD + " Tipo documento: " + tipoDocumento (or DOC_DOT when it is
// empty). A second call takes the texts away. The switch is one for the whole program.
void MostraValorCampo(const QString &tipoDocumento, QWidget *form);
bool MostraValorCampoAtivo();

// A button of a dialog's button row, added to the row: named (objectName) so stored form
// settings find it, and never taking the focus from the grid the keys are meant for.
QPushButton *botaoBarra(QWidget *pai, QLayout *layout, const QString &nome, const QString &texto);
