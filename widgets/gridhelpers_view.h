// Sorting a grid (QTableView over TDataSetModel) by one of its columns.
#pragma once

#include <QtCore/QString>

#include <functional>

class QAbstractItemView;
class QPainter;
class QStyledItemDelegate;
class QStyleOptionViewItem;
class QTableView;
class TClientDataSet;

// Sorts the grid's dataset by `campo` (see OrdenaDataSet), paints the sorted column in the
// tooltip background and the others in the window colour, makes it the grid's current
// column and keeps its index in the dataset's tag. Nothing happens without columns, or
// for a calculated or memo column.
bool OrdenaGrid(QTableView &grid, const QString &campo, int posicaoExtra, const QString &campoExtra, int ordem);

// Whether row `linha` (view row) of the dataset is marked by its flag column `Campo`: kind 3 an
// integer whose value 1 marks it, kind 1 a text 'S', 'X' or 'A'. A missing column, another kind
// or a value that does not read as the flag leaves the row unmarked; never fails.
bool SelecaoMarcada(const TClientDataSet &DataSet, int linha, const QString &Campo, int Tipo);
// The selection tick box of a grid cell of view row `linha` whose column shows `campoColuna`:
// a marked row is drawn normally (`desenhaPadrao`) in a fuchsia font; the flag column `Campo`
// (upper case) is cleared and shows the empty box, ticked for a marked row.
void DesenhaSelecaoGrid(const QString &Campo, const TClientDataSet &DataSet, int Tipo, QPainter &painter,
                        const QStyleOptionViewItem &option, const QString &campoColuna, int linha,
                        const std::function<void(const QStyleOptionViewItem &)> &desenhaPadrao);

// The delegate of a grid under the setting PRS_GSCL: with `destaca` the current row in the
// inactive-caption colour; always the focused current cell in the active-caption colour; the text
// keeps its own colour. Owned by the grid.
QStyledItemDelegate *NovoDelegateLinhaAtual(QAbstractItemView *grid, bool destaca);
