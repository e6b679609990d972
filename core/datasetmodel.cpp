/*
 * Presents a client dataset as a Qt table model and keeps a view's selection and the dataset's
 * current record together. Signals of the dataset lead to a reset or a row update, and edits,
 * sorting and row changes of the view are passed back to the dataset. Two cached values carry
 * this: the list of visible fields, which maps model columns to field indexes, and the row count
 * last announced to the views. A flag stops the two directions of the selection from calling each
 * other without end.
 */
#include "datasetmodel.h"

#include "clientdataset.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QSize>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>

TDataSetModel::TDataSetModel(TClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(dataSet, &TClientDataSet::dataSetChanged, this, &TDataSetModel::reset);
    connect(dataSet, &TClientDataSet::rowChanged, this, &TDataSetModel::onRowChanged);
    connect(dataSet, &TClientDataSet::currentChanged, this, &TDataSetModel::onCurrentChanged);
    connect(dataSet, &TClientDataSet::stateChanged, this, [this] {
        // Insert and cancel change the number of rows.
        if (m_dataSet && m_dataSet->viewRowCount() != m_rows)
            reset();
    });
    beginResetModel();
    m_columns.clear();
    // With four fields of which field 1 is hidden, the list becomes 0, 2, 3, so model column 1 is
    // field 2. Field indexes and column numbers must not be mixed.
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        if (dataSet->Fields(i)->Visible())
            m_columns.push_back(i);
    m_rows = dataSet->viewRowCount();
    endResetModel();
}

// Needed whenever fields or the number of rows change, since the views rely on the cached values.
// A reset also clears the current index of the selection model, so the dataset's row is selected
// again afterwards.
void TDataSetModel::reset()
{
    beginResetModel();
    m_columns.clear();
    if (m_dataSet)
        for (int i = 0; i < m_dataSet->FieldCount(); ++i)
            if (m_dataSet->Fields(i)->Visible())
                m_columns.push_back(i);
    m_rows = m_dataSet ? m_dataSet->viewRowCount() : 0;
    endResetModel();
    if (m_dataSet)
        syncSelection(m_dataSet->currentViewRow());
}

void TDataSetModel::refreshColumns() { reset(); }

// Returns null for a column out of range, and so also for an invalid index, whose column is -1.
// The other methods rely on this as their range check.
TField *TDataSetModel::fieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return m_dataSet->Fields(m_columns[size_t(column)]);
}

int TDataSetModel::columnOf(const QString &fieldName) const
{
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_dataSet->Fields(m_columns[c])->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

int TDataSetModel::columnWidth(int column) const
{
    const TField *f = fieldAt(column);
    if (!f)
        return 0;
    const QFontMetrics fm(QGuiApplication::font());
    const int chars = std::max(f->DisplayWidth(), 1);
    // The wider of content and title wins. With 10 characters of 7 pixels and a title of 50, the
    // width is 70 + 8 = 78.
    return std::max(chars * fm.horizontalAdvance(QLatin1Char('0')),
                    fm.horizontalAdvance(f->DisplayLabel())) + 8;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    const TField *f = fieldAt(index.column());
    if (!f || index.row() >= m_rows)
        return QVariant();
    const int fi = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayTextAt(index.row(), fi);
    case Qt::EditRole:
        // Editors get the text of the stored value, while the display role above uses the
        // dataset's own display text for the cell.
        return f->textOf(m_dataSet->valueAt(index.row(), fi));
    case ValueRole:
        return m_dataSet->valueAt(index.row(), fi);
    case FieldNameRole:
        return f->FieldName();
    case Qt::TextAlignmentRole:
        switch (f->DataType()) {
        case ftInteger:
        case ftLargeint:
        case ftCurrency:
        case ftFloat:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers come from the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const TField *f = fieldAt(section);
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return f->DisplayLabel();
    case FieldNameRole:
        return f->FieldName();
    case DisplayWidthRole:
        return f->DisplayWidth();
    case Qt::SizeHintRole: {
        // The header takes its height from here: an invalid height left the titles with none.
        const QFontMetrics fm(QGuiApplication::font());
        return QSize(columnWidth(section), fm.height() + 8);
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    const TField *f = fieldAt(index.column());
    if (!f)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Calculated and lookup fields stay closed to editing, as only fkData fields qualify.
    if (m_editable && !f->ReadOnly() && f->FieldKind() == fkData)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *f = fieldAt(index.column());
    if (role != Qt::EditRole || !f || !m_editable)
        return false;
    try {
        // The dataset edits its current record only, so it has to stand on the cell's row before
        // Edit(). The change is not posted here: the record stays in edit state. Nor is
        // dataChanged emitted here; that follows from the dataset's rowChanged signal.
        m_dataSet->moveToViewRow(index.row());
        m_dataSet->Edit();
        if (value.typeId() == QMetaType::QString)
            f->SetAsString(value.toString());
        else
            f->SetValue(value);
        return true;
    } catch (const EDatabaseError &e) {
        emit editError(e.message());
    } catch (const EAbort &) {
        // A silent abort: the handler that raised it has already told the user.
    }
    return false;
}

bool TDataSetModel::sortByField(const QString &fieldName, bool descending)
{
    TField *f = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    if (!f || f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup || f->DataType() == ftMemo
        || f->DataType() == ftBlob)
        return false;
    // The direction is part of the index name, and clickTitle() reads it back from there. A
    // changed prefix has to be changed in both places.
    const QString name = (descending ? QStringLiteral("Decrescente") : QStringLiteral("Crescente")) + f->FieldName();
    m_dataSet->AddIndex(name, f->FieldName(), descending ? ixDescending : 0, descending ? f->FieldName() : QString());
    m_dataSet->SetIndexName(name);
    return true;
}

Qt::SortOrder TDataSetModel::clickTitle(int column)
{
    const TField *f = fieldAt(column);
    if (!f)
        return Qt::AscendingOrder;
    // For PRO_NOM, the first click finds no index "CrescentePRO_NOM" active and sorts ascending;
    // the second finds it and sorts descending; the third finds "DecrescentePRO_NOM" and sorts
    // ascending again.
    const bool descending =
        m_dataSet->IndexName().compare(QStringLiteral("Crescente") + f->FieldName(), Qt::CaseInsensitive) == 0;
    sortByField(f->FieldName(), descending);
    return descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void TDataSetModel::sort(int column, Qt::SortOrder order)
{
    const TField *f = fieldAt(column);
    if (!f)
        return;
    // Views call this directly, so a dataset error is reported by signal here, whereas
    // clickTitle() lets it pass to its caller.
    try {
        sortByField(f->FieldName(), order == Qt::DescendingOrder);
    } catch (const EDatabaseError &e) {
        emit editError(e.message());
    }
}

void TDataSetModel::onRowChanged(int row)
{
    // A different row count means rows came or went, which dataChanged cannot express, so the
    // whole model is reset.
    if (m_dataSet && m_dataSet->viewRowCount() != m_rows) {
        reset();
        return;
    }
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void TDataSetModel::onCurrentChanged(int row)
{
    emit currentRowChanged(row);
    syncSelection(row);
}

void TDataSetModel::syncSelection(int row)
{
    // While m_syncing is set, the change came from the other side and must not be answered. A row
    // outside the announced range is ignored.
    if (!m_selection || m_syncing || row < 0 || row >= m_rows || m_columns.empty())
        return;
    if (m_selection->currentIndex().row() == row)
        return;
    m_syncing = true;
    // Keeps the column the user is in; without a current index the column is -1 and becomes 0.
    const int column = std::max(m_selection->currentIndex().column(), 0);
    m_selection->setCurrentIndex(index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void TDataSetModel::bindSelection(QItemSelectionModel *selection)
{
    m_selection = selection;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (m_syncing || !m_dataSet || !current.isValid())
                    return;
                // Moving the dataset emits currentChanged, which ends in syncSelection(); the flag
                // makes that call return at once.
                m_syncing = true;
                try {
                    m_dataSet->moveToViewRow(current.row());
                } catch (const EDatabaseError &e) {
                    emit editError(e.message());
                } catch (const EAbort &) {
                    // A silent abort: the handler that raised it has already told the user.
                }
                m_syncing = false;
                // If the dataset refused to move, its current row is still the old one, and this
                // call brings the selection back to it. The flag has to be cleared first, or the
                // call would do nothing.
                syncSelection(m_dataSet->currentViewRow());
            });
    if (m_dataSet)
        syncSelection(m_dataSet->currentViewRow());
}
