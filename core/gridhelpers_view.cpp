#include <core/gridhelpers_view.h>

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/gridhelpers.h>

#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

namespace {

// Paints the sorted column of its grid in the tooltip background.
class SortedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int column = -1;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = index.column() == column ? option->palette.toolTipBase() : option->palette.base();
    }
};

} // namespace

bool OrdenaGrid(QTableView &grid, const QString &campo, int posicaoExtra, const QString &campoExtra, int ordem)
{
    auto *model = qobject_cast<TDataSetModel *>(grid.model());
    if (!model || !model->dataSet() || !model->dataSet()->Active() || model->columnCount() == 0)
        return false;
    TClientDataSet &ds = *model->dataSet();
    int coluna = model->columnOf(campo.toUpper());
    if (coluna < 0)
        coluna = 0;
    const TField *field = model->fieldAt(coluna);
    if (!field || field->Calculated() || field->DataType() == ftMemo)
        return false;
    if (!OrdenaDataSet(ds, campo, posicaoExtra, campoExtra, ordem))
        return false;

    auto *delegate = dynamic_cast<SortedColumnDelegate *>(grid.itemDelegate());
    if (!delegate) {
        delegate = new SortedColumnDelegate(&grid);
        grid.setItemDelegate(delegate);
    }
    delegate->column = coluna;
    const QModelIndex atual = grid.currentIndex();
    grid.setCurrentIndex(model->index(atual.isValid() ? atual.row() : 0, coluna));
    grid.viewport()->update();
    ds.SetTag(coluna);
    return true;
}
