// Sorting a grid (QTableView over TDataSetModel) by one of its columns.
#pragma once

#include <QtCore/QString>

class QTableView;

// Sorts the grid's dataset by `campo` (see OrdenaDataSet), paints the sorted column in the
// tooltip background and the others in the window colour, makes it the grid's current
// column and keeps its index in the dataset's tag. Nothing happens without columns, or
// for a calculated or memo column.
bool OrdenaGrid(QTableView &grid, const QString &campo, int posicaoExtra, const QString &campoExtra, int ordem);
