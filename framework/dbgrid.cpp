/*
 * Shows a dataset in a table view and keeps the current row of both in step. The model holds no
 * records: it caches the row count and asks the dataset for each cell, using the grid's column
 * list to find the field. Row changes travel both ways, from the dataset's currentChanged to the
 * grid and from the selection model to moveToViewRow, and each side first tests whether the other
 * is already there, which ends the loop. A delegate adds the highlight and selection marks, and
 * fields named in SetCamposEditaveis can be edited in place and are posted cell by cell.
 */
#include <framework/dbgrid.h>

#include <core/clientdataset.h>
#include <core/formats.h>
#include <widgets/gridhelpers_view.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// Puts its own drawing around the standard cell painting. The standard painting is passed to
// DesenhaSelecaoGrid as a callback, so that function decides when it runs. The grid is the parent,
// which SetSelecao relies on when it replaces the delegate.
class SelecaoDelegate : public QStyledItemDelegate {
public:
    SelecaoDelegate(TDBGrid *grid, const QString &campo, int tipo)
        : QStyledItemDelegate(grid), m_grid(grid), m_campo(campo.toUpper()), m_tipo(tipo)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TClientDataSet *ds = m_grid->DataSource();
        const TField *f = m_grid->ColumnField(index.column());
        QStyleOptionViewItem o(option);
        if (m_grid->DestacaLinhaAtual() && m_grid->currentIndex().row() == index.row()) {
            const bool celula = (option.state & QStyle::State_Selected) && m_grid->currentIndex().column() == index.column();
            // The selected current cell, or one drawn with focus, gets the darker shade and the
            // rest of the row the lighter one. Both the highlight and the base colour are changed,
            // so selected and unselected cells take the tint alike.
            const QColor fundo = celula || (option.state & QStyle::State_HasFocus) ? QColor(0xb9, 0xd1, 0xea) : QColor(0xd7, 0xe4, 0xf2);
            o.palette.setColor(QPalette::Highlight, fundo);
            o.palette.setColor(QPalette::Base, fundo);
            o.palette.setColor(QPalette::HighlightedText, Qt::black);
            o.backgroundBrush = fundo;
            painter->fillRect(o.rect, fundo);
        }
        if (!ds) {
            QStyledItemDelegate::paint(painter, o, index);
            return;
        }
        DesenhaSelecaoGrid(m_campo, *ds, m_tipo, *painter, o, f ? f->FieldName() : QString(), index.row(),
                           [&](const QStyleOptionViewItem &opt) { QStyledItemDelegate::paint(painter, opt, index); });
    }

private:
    TDBGrid *m_grid;
    QString m_campo;
    int m_tipo;
};

} // namespace

TDBGridModel::TDBGridModel(TDBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

// Connections to the previous dataset are dropped first, so its signals no longer reach this
// model. A null dataset is accepted and leaves the grid with no rows.
void TDBGridModel::setDataSet(TClientDataSet *dataSet)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        // A state change may add or drop a row, so the model is rebuilt when the count differs
        // from the cached one and left alone otherwise. The handler for the current record keeps
        // the grid's column, or takes column 0 when no cell is current.
        m_connections << connect(dataSet, &TClientDataSet::dataSetChanged, this, &TDBGridModel::reset)
                      << connect(dataSet, &TClientDataSet::rowChanged, this, &TDBGridModel::onRowChanged)
                      << connect(dataSet, &TClientDataSet::stateChanged, this, [this] {
                             if (m_dataSet && m_dataSet->viewRowCount() != m_rows)
                                 reset();
                         })
                      << connect(dataSet, &TClientDataSet::currentChanged, this, [this](int row) {
                             if (row >= 0 && row < m_rows && m_grid->selectionModel()
                                 && m_grid->currentIndex().row() != row)
                                 m_grid->setCurrentIndex(index(row, std::max(m_grid->currentIndex().column(), 0)));
                         });
    }
    reset();
}

void TDBGridModel::reset()
{
    beginResetModel();
    // A closed dataset counts as no rows. The cached number is what the view was told, and data,
    // setData and the signal handlers check rows against it, so it may change only between the
    // begin and end calls.
    m_rows = m_dataSet && m_dataSet->Active() ? m_dataSet->viewRowCount() : 0;
    endResetModel();
    // A model reset clears the view's current cell, so it is set again from the dataset's record.
    // The selection model does not exist until the grid's constructor has called setModel.
    if (m_dataSet && m_grid->selectionModel()) {
        const int row = m_dataSet->currentViewRow();
        if (row >= 0 && row < m_rows && !m_grid->m_columns.isEmpty())
            m_grid->setCurrentIndex(index(row, std::max(m_grid->SelectedIndex(), 0)));
    }
}

void TDBGridModel::onRowChanged(int row)
{
    // A different row count means that rows came or went, which a repaint of one row cannot show.
    // With an equal count just the changed row is redrawn.
    if (m_dataSet && m_dataSet->viewRowCount() != m_rows) {
        reset();
        return;
    }
    if (row >= 0 && row < m_rows && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// A table has no child rows, so a valid parent gives 0 here and in columnCount.
int TDBGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int TDBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_grid->m_columns.size());
}

QVariant TDBGridModel::data(const QModelIndex &index, int role) const
{
    // The view may still ask for cells after the dataset is gone or the column list has shrunk.
    // Such requests get an empty value.
    if (!m_dataSet || index.row() >= m_rows || index.column() >= columnCount())
        return QVariant();
    const TField *f = m_grid->ColumnField(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return f ? m_dataSet->displayTextAt(index.row(), f->Index()) : QString();
    case Qt::DecorationRole:
        // The grid's callbacks are optional and tested before each use. A column without a field
        // passes them a null field, so they must allow for that.
        if (m_grid->IconeCelula) {
            const QIcon icone = m_grid->IconeCelula(*m_dataSet, index.row(), f);
            if (!icone.isNull())
                return icone;
        }
        return QVariant();
    case Qt::ForegroundRole:
        // The cell's colour wins over the row's. An invalid colour means no opinion and falls
        // through to the next source, and finally to the view's default.
        if (m_grid->CorTextoCelula) {
            const QColor cor = m_grid->CorTextoCelula(*m_dataSet, index.row(), f);
            if (cor.isValid())
                return cor;
        }
        if (m_grid->CorTextoLinha) {
            const QColor cor = m_grid->CorTextoLinha(*m_dataSet, index.row());
            if (cor.isValid())
                return cor;
        }
        return QVariant();
    case Qt::FontRole:
        if (m_grid->NegritoLinha && m_grid->NegritoLinha(*m_dataSet, index.row())) {
            QFont fonte = m_grid->font();
            fonte.setBold(true);
            return fonte;
        }
        return QVariant();
    case Qt::BackgroundRole:
        // Marks the sorted column by its background. SetSortColumn repaints the viewport so that
        // this is asked again.
        if (index.column() == m_grid->m_sortColumn)
            return m_grid->palette().toolTipBase();
        return QVariant();
    case Qt::TextAlignmentRole:
        if (f && (f->DataType() == ftInteger || f->DataType() == ftLargeint || f->DataType() == ftCurrency
                  || f->DataType() == ftFloat))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The view opens an editor when this flag is set and an edit trigger fires, so
    // SetCamposEditaveis has to supply both.
    if (index.isValid() && m_dataSet && m_grid->CampoEditavel(m_grid->ColumnField(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

// Writes one cell and posts the record at once. Returning false leaves the value as it was: for
// another role, a row out of range, a field that is not editable or a text that is not a number in
// a numeric field.
bool TDBGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *f = m_grid->ColumnField(index.column());
    if (role != Qt::EditRole || !m_dataSet || index.row() >= m_rows || !m_grid->CampoEditavel(f))
        return false;
    const QString texto = value.toString().trimmed();
    // The write goes to the dataset's current record, so the edited row must be made current
    // first. Record numbers start at 1 and view rows at 0: row 4 is record 5.
    if (m_dataSet->currentViewRow() != index.row())
        m_dataSet->SetRecNo(index.row() + 1);
    const bool numero = f->DataType() == ftCurrency || f->DataType() == ftFloat || f->DataType() == ftInteger
                        || f->DataType() == ftLargeint;
    Currency v;
    // Tested before Edit, so a bad number does not leave the record in edit state.
    if (numero && !texto.isEmpty() && !TryStrToCurr(texto, &v))
        return false;
    // A record already being edited or inserted keeps its pending changes, and the Post below
    // sends them together with this cell.
    if (m_dataSet->State() != dsEdit && m_dataSet->State() != dsInsert)
        m_dataSet->Edit();
    if (!numero)
        f->SetAsString(texto);
    else if (f->DataType() == ftInteger || f->DataType() == ftLargeint)
        f->SetAsInteger(int(v.toDouble()));
    else
        f->SetAsCurrency(v);
    m_dataSet->Post();
    return true;
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columnCount())
        return m_grid->m_columns[section].Title;
    // Vertical headers get Qt's default, the row number counted from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), m_model(new TDBGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClicked);
    // The signal also fires while applyWidths sets the sections. m_applying keeps those out, so
    // what is stored here comes from resizing outside that method, such as the operator dragging a
    // header edge.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_applying && section < m_columns.size())
            m_columns[section].Width = size;
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &) { emit dataDoubleClicked(); });
    // Must follow setModel, which creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                TClientDataSet *ds = DataSource();
                // When the dataset itself caused the move, it is already on this row and must not
                // be moved again.
                if (!ds || !current.isValid() || ds->currentViewRow() == current.row())
                    return;
                try {
                    ds->moveToViewRow(current.row());
                } catch (...) {
                    // A record that cannot be left (a failed post) keeps the grid where it was.
                }
            });
}

void TDBGrid::SetDataSource(TClientDataSet *dataSet)
{
    m_model->setDataSet(dataSet);
    // Comes after the binding, because a column without a stored width is measured from its field.
    applyWidths();
}

const QList<TColumn> &TDBGrid::Columns() { return m_columns; }

void TDBGrid::SetColumns(const QList<TColumn> &columns)
{
    // Read before the reset, which clears the current cell. The column is selected again at the
    // end if the new list still reaches that far.
    const int selected = SelectedIndex();
    m_columns = columns;
    m_model->reset();
    applyWidths();
    // The sort mark is kept by position, not by field name, and is removed when that position no
    // longer exists.
    if (m_sortColumn >= m_columns.size())
        m_sortColumn = -1;
    if (selected >= 0 && selected < m_columns.size())
        SetSelectedIndex(selected);
}

// Null covers a missing dataset, a column out of range, a column without a field name and a name
// that the dataset lacks. Callers have to test for it.
TField *TDBGrid::ColumnField(int column) const
{
    TClientDataSet *ds = DataSource();
    if (!ds || column < 0 || column >= m_columns.size() || m_columns[column].FieldName.isEmpty())
        return nullptr;
    return ds->FindField(m_columns[column].FieldName);
}

int TDBGrid::SelectedIndex() const
{
    const QModelIndex i = currentIndex();
    // Without a current cell the first column counts as selected; -1 is returned when there are no
    // columns at all.
    return i.isValid() ? i.column() : (m_columns.isEmpty() ? -1 : 0);
}

void TDBGrid::SetSelectedIndex(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const QModelIndex i = currentIndex();
    // Without a current cell the dataset's row is used, raised to 0 if it is negative. In an empty
    // grid the test below then fails and nothing is selected.
    const int row = i.isValid() ? i.row() : std::max(DataSource() ? DataSource()->currentViewRow() : 0, 0);
    if (row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, column));
}

void TDBGrid::SetSortColumn(int column)
{
    m_sortColumn = column;
    viewport()->update();
}

// A stored width above 0 wins. Otherwise the larger of the field's width in digits and the title's
// width is taken, plus 8 pixels: 10 characters at 7 pixels and a title of 40 give 70 + 8 = 78. A
// column without a field counts as 10 characters.
int TDBGrid::ColumnWidth(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    if (m_columns[column].Width > 0)
        return m_columns[column].Width;
    const TField *f = ColumnField(column);
    const int chars = f ? std::max(f->DisplayWidth(), 1) : 10;
    return std::max(chars * fontMetrics().horizontalAdvance(QLatin1Char('0')),
                    fontMetrics().horizontalAdvance(m_columns[column].Title)) + 8;
}

QString TDBGrid::SelectedText() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model->data(i).toString() : QString();
}

void TDBGrid::applyWidths()
{
    m_applying = true;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int w = ColumnWidth(c);
        horizontalHeader()->resizeSection(c, w);
        // The measured width is written back, so from here on it counts as the stored one until
        // the section is resized or SetColumns brings a new list.
        m_columns[c].Width = w;
    }
    m_applying = false;
}

void TDBGrid::SetDestacaLinhaAtual(bool destaca)
{
    m_destacaLinha = destaca;
    // The row tint is painted by SelecaoDelegate, so one is installed if the grid still has
    // another delegate. An existing one stays, and with it the field and type it was given.
    if (destaca && !dynamic_cast<SelecaoDelegate *>(itemDelegate()))
        SetSelecao(QString(), 0);
    viewport()->update();
}

void TDBGrid::SetSelecao(const QString &campo, int tipo)
{
    QAbstractItemDelegate *anterior = itemDelegate();
    setItemDelegate(new SelecaoDelegate(this, campo, tipo));
    // setItemDelegate does not take ownership or delete the old delegate. It is removed here only
    // when the grid is its parent, and through the event loop, so that calls still running in it
    // can finish.
    if (anterior && anterior->parent() == this)
        anterior->deleteLater();
}

// Replaces the whole list. Names are kept in capitals to match CampoEditavel, and an empty list
// switches the edit triggers off again.
void TDBGrid::SetCamposEditaveis(const QStringList &campos)
{
    m_editaveis.clear();
    for (const QString &c : campos)
        m_editaveis << c.toUpper();
    setEditTriggers(m_editaveis.isEmpty() ? QAbstractItemView::NoEditTriggers
                                          : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::DoubleClicked);
}

bool TDBGrid::CampoEditavel(const TField *campo) const
{
    // A null field gives false, which lets flags and setData pass on the result of ColumnField
    // without a test of their own.
    return campo && m_editaveis.contains(campo->FieldName().toUpper());
}
