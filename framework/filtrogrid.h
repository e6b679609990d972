// The filter switch of a screen's search grid: swaps "BtnFiltro" and "BtnFiltroDesativa" and
// writes the filter state into the screen's caption.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QChar>
#include <QtCore/QString>

class QWidget;

// The decision without widgets: which button shows afterwards and the caption.
struct FiltroGridEstado {
    bool filtroVisivel = true;       // "BtnFiltro"
    bool desativaVisivel = false;    // "BtnFiltroDesativa"
    bool desligaFiltro = false;      // the dataset's filter is switched off
    QString caption;
};
// `key` '%' switches the filter mode on (only for a text search column and while "BtnFiltro"
// shows), QChar(0) switches it off; any other key leaves the buttons and gives the original caption.
FiltroGridEstado PesquisaGridEstado(FiltroGridEstado atual, const QString &captionOriginal, QChar key,
                                    TFieldType buscaTipo, const QString &rotuloCampo);

// TFiltroGrid: one per screen, living as long as it; finds the two buttons by name on the screen.
class TFiltroGrid {
public:
    explicit TFiltroGrid(QWidget *aOwner) : FAOwner(aOwner) {}

    void PesquisaGrid(const QString &captionOriginal, QChar key, TFieldType buscaTipo, const QString &fieldName,
                      TClientDataSet *ds);

private:
    QWidget *FAOwner;
};
