// The grid model of a client dataset: what a QTableView shows of it.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPointer>
#include <vector>

class QItemSelectionModel;

// TDataSetModel shows the visible fields of a dataset as columns (title = the
// display label, width from the display width, text through the display
// format), follows the dataset's current record and moves it when the view's
// current row changes. Sorting by a title goes through the dataset's named
// indexes "Crescente<FIELD>" / "Decrescente<FIELD>". Editing (off by default)
// puts the dataset in edit and sets the field from the typed text; a refused
// value is reported through editError with the dataset's message.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { FieldNameRole = Qt::UserRole + 1, DisplayWidthRole, ValueRole };

    explicit TDataSetModel(TClientDataSet *dataSet, QObject *parent = nullptr);

    TClientDataSet *dataSet() const { return m_dataSet; }
    TField *fieldAt(int column) const;
    int columnOf(const QString &fieldName) const;
    // Pixels for a column: display width in characters of the application font.
    int columnWidth(int column) const;
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    // Columns again after fields were shown or hidden.
    void refreshColumns();

    // Keeps the selection's current row and the dataset's current record together.
    void bindSelection(QItemSelectionModel *selection);

    // Index named after the field and direction; calculated and memo fields are
    // not sorted (false).
    bool sortByField(const QString &fieldName, bool descending);
    // A title click: descending when the ascending index of this field is the
    // one in use, else ascending. Returns the order applied.
    Qt::SortOrder clickTitle(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void currentRowChanged(int row);
    void editError(const QString &message);

private:
    void reset();
    void onRowChanged(int row);
    void onCurrentChanged(int row);
    void syncSelection(int row);

    QPointer<TClientDataSet> m_dataSet;
    std::vector<int> m_columns;  // field index per column
    int m_rows = 0;
    bool m_editable = false;
    bool m_syncing = false;
    QPointer<QItemSelectionModel> m_selection;
};
