/*
 * Sorts a dataset from its grid and paints the grid's marks. OrdenaGrid has the dataset sorted,
 * then leaves the column's number in a delegate, which tints it, and in the dataset's tag.
 * DesenhaSelecaoGrid draws a check box in one column and colours the text of marked rows, asking
 * SelecaoMarcada about the row. LinhaAtualDelegate tints the current row and cell. A view has one
 * general delegate, so the one OrdenaGrid installs takes the place of one set there before.
 */
#include <widgets/gridhelpers_view.h>

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/gridhelpers.h>

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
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

    // The class has no Q_OBJECT, hence dynamic_cast. Later sorts find the delegate already in
    // place and only change its column; the grid is its parent and deletes it.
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

// True only for Tipo 3 with text that reads as the integer 1 (" 1 " does, "1,0" does not) or Tipo
// 1 with exactly S, X or A in capitals. Another Tipo, a missing field, a null or a row out of
// range is unmarked.
bool SelecaoMarcada(const TClientDataSet &DataSet, int linha, const QString &Campo, int Tipo)
{
    try {
        if (!DataSet.Active() || linha < 0 || linha >= DataSet.viewRowCount())
            return false;
        const TField *f = DataSet.FindField(Campo);
        if (!f)
            return false;
        const QVariant v = DataSet.valueAt(linha, f->Index());
        if (v.isNull())
            return false;
        if (Tipo == 3) {
            bool ok = false;
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            return ok && n == 1;
        }
        if (Tipo == 1) {
            const QString t = v.toString();
            return t == QLatin1String("S") || t == QLatin1String("X") || t == QLatin1String("A");
        }
    } catch (...) {
        // Drawing never stops on a value.
    }
    return false;
}

void DesenhaSelecaoGrid(const QString &Campo, const TClientDataSet &DataSet, int Tipo, QPainter &painter,
                        const QStyleOptionViewItem &option, const QString &campoColuna, int linha,
                        const std::function<void(const QStyleOptionViewItem &)> &desenhaPadrao)
{
    const bool marcada = SelecaoMarcada(DataSet, linha, Campo, Tipo);
    QStyleOptionViewItem opt(option);
    if (marcada) {
        opt.palette.setColor(QPalette::Text, QColor(0xFF, 0x00, 0xFF));
        opt.palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0x00, 0xFF));
    }
    // Only campoColuna is raised to capitals, so Campo has to arrive in capitals for the box to be
    // drawn.
    if (campoColuna.toUpper() != Campo) {
        desenhaPadrao(opt);
        return;
    }
    const bool selecionada = opt.state & QStyle::State_Selected;
    painter.fillRect(opt.rect, selecionada ? opt.palette.highlight() : opt.palette.base());
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    QStyleOptionViewItem caixa(opt);
    const int lado = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget);
    // The height gives way in low rows: an indicator of 13 in a row 10 high gets a box 13 wide and
    // 9 high.
    caixa.rect = QRect(opt.rect.left() + 2, opt.rect.top() + 1, lado, std::min(lado, opt.rect.height() - 1));
    caixa.state = (opt.state & QStyle::State_Enabled) | QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &caixa, &painter, opt.widget);
    if (marcada) {
        caixa.state = (opt.state & QStyle::State_Enabled) | QStyle::State_On;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &caixa, &painter, opt.widget);
    }
}

namespace {

class LinhaAtualDelegate : public QStyledItemDelegate {
public:
    LinhaAtualDelegate(QAbstractItemView *grid, bool destaca)
        : QStyledItemDelegate(grid), m_grid(grid), m_destaca(destaca)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const bool atual = m_grid->currentIndex().row() == index.row();
        if (m_destaca && atual)
            painter->fillRect(o.rect, QColor(0xd7, 0xe4, 0xf2));
        // Painted after the row's tint so that it covers it; the current cell gets this colour
        // whatever m_destaca says, as long as the grid has the focus.
        if (atual && m_grid->currentIndex().column() == index.column() && m_grid->hasFocus())
            painter->fillRect(o.rect, QColor(0xb9, 0xd1, 0xea));
        // Without these bits the style adds no selection colour or focus frame over the tints just
        // painted.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        o.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    QAbstractItemView *m_grid;
    bool m_destaca;
};

} // namespace

// The grid becomes the parent and owns the delegate; the caller still has to set it on the view.
QStyledItemDelegate *NovoDelegateLinhaAtual(QAbstractItemView *grid, bool destaca)
{
    return new LinhaAtualDelegate(grid, destaca);
}
