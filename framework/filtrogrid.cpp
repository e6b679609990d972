/*
 * Decides what a key does to the grid's filter mode and applies it to the screen. PesquisaGrid
 * reads the state from the two buttons, passes it to PesquisaGridEstado, and writes the answer
 * back to the buttons, the dataset and the window title. No mode is stored elsewhere: the visible
 * button is the state.
 */
#include "filtrogrid.h"

#include <QtWidgets/QWidget>

FiltroGridEstado PesquisaGridEstado(FiltroGridEstado atual, const QString &captionOriginal, QChar key,
                                    TFieldType buscaTipo, const QString &rotuloCampo)
{
    FiltroGridEstado r = atual;
    // A request for this call alone, so one carried in with the old state is cleared.
    r.desligaFiltro = false;
    r.caption = captionOriginal;
    if (key == QLatin1Char('%')) {
        if (atual.filtroVisivel && buscaTipo == ftString) {
            r.filtroVisivel = false;
            r.desativaVisivel = true;
            r.desligaFiltro = true;
            r.caption = QStringLiteral(" Filtro ") + rotuloCampo + QStringLiteral(": ");
        }
    } else if (key.isNull()) {
        // Acts only while the mode is on; otherwise the buttons stay as they came in.
        if (atual.desativaVisivel) {
            r.filtroVisivel = true;
            r.desativaVisivel = false;
        }
    }
    return r;
}

void TFiltroGrid::PesquisaGrid(const QString &captionOriginal, QChar key, TFieldType buscaTipo, const QString &fieldName,
                               TClientDataSet *ds)
{
    if (!FAOwner)
        return;
    auto *filtro = FAOwner->findChild<QWidget *>(QStringLiteral("BtnFiltro"));
    auto *desativa = FAOwner->findChild<QWidget *>(QStringLiteral("BtnFiltroDesativa"));
    FiltroGridEstado atual;
    // A missing button counts as not showing, so without "BtnFiltro" the '%' key cannot switch the
    // mode on.
    atual.filtroVisivel = filtro && !filtro->isHidden();
    atual.desativaVisivel = desativa && !desativa->isHidden();
    TField *campo = ds ? ds->FindField(fieldName) : nullptr;
    // Without a dataset or a matching column, the caption falls back to the field name.
    const QString rotulo = campo ? campo->DisplayLabel() : fieldName;
    const FiltroGridEstado r = PesquisaGridEstado(atual, captionOriginal, key, buscaTipo, rotulo);
    if (filtro)
        filtro->setVisible(r.filtroVisivel);
    if (desativa)
        desativa->setVisible(r.desativaVisivel);
    if (r.desligaFiltro && ds)
        ds->SetFiltered(false);
    FAOwner->setWindowTitle(r.caption);
}
