// The data grid of the screens: a QTableView over a client dataset that shows its own list of
// columns (field, title, width), as the stored grid layouts describe them.
#pragma once

#include <core/clientdataset.h>
#include <framework/gridlayout.h>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QTableView>

#include <functional>

class TDBGrid;

// The model behind TDBGrid: one column per TColumn (a field the dataset lacks shows nothing),
// the row of the dataset's current record kept as the view's current row.
class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDBGridModel(TDBGrid *grid);

    void setDataSet(TClientDataSet *dataSet);
    TClientDataSet *dataSet() const { return m_dataSet; }
    void reset();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void onRowChanged(int row);
    TDBGrid *m_grid;
    QPointer<TClientDataSet> m_dataSet;
    int m_rows = 0;
    QList<QMetaObject::Connection> m_connections;
};

// TDBGrid: Columns() is the column collection; SetColumns rebuilds the view from it. The
// column of the sort field is painted in the tooltip background. Title clicks and double
// clicks on data rows are signals; the screen decides what they do.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);

    TClientDataSet *DataSource() const { return m_model->dataSet(); }
    void SetDataSource(TClientDataSet *dataSet);

    // Widths follow the header as the user drags it.
    const QList<TColumn> &Columns();
    void SetColumns(const QList<TColumn> &columns);
    int ColumnCount() const { return int(m_columns.size()); }
    TField *ColumnField(int column) const;
    // The field of the current column (SelectedField of the original).
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    // The column painted as the sort column (-1 none).
    int SortColumn() const { return m_sortColumn; }
    void SetSortColumn(int column);
    // Pixels of a column: its width, or the field's display width in characters.
    int ColumnWidth(int column) const;
    // The text of the current cell.
    QString SelectedText() const;

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The fields the operator types into the grid (none by default): a typed value is posted to
    // its row at once; money and numbers are read as "1.234,56". An empty list makes it read-only.
    void SetCamposEditaveis(const QStringList &campos);
    bool CampoEditavel(const TField *campo) const;

    // Rows marked by the flag column `campo` (DesenhaSelecaoGrid's kinds: 3 integer 1, 1 text
    // 'S'/'X'/'A') are drawn in fuchsia and that column as a tick box.
    void SetSelecao(const QString &campo, int tipo);
    // The setting PRS_GSCL "S": the current row in the inactive-caption gradient colour, the
    // focused or selected cell in the active-caption one with a black font.
    void SetDestacaLinhaAtual(bool destaca);
    bool DestacaLinhaAtual() const { return m_destacaLinha; }
    // The text colour of a row drawn by the screen's own rule (an invalid colour: the standard one).
    std::function<QColor(const TClientDataSet &dataSet, int row)> CorTextoLinha;
    // The text colour of one cell by the screen's own rule, before the row's (invalid: the row's).
    std::function<QColor(const TClientDataSet &dataSet, int row, const TField *field)> CorTextoCelula;
    // The icon drawn at the left of one cell by the screen's own rule (null: none).
    std::function<QIcon(const TClientDataSet &dataSet, int row, const TField *field)> IconeCelula;
    // Rows drawn in bold by the screen's own rule.
    std::function<bool(const TClientDataSet &dataSet, int row)> NegritoLinha;

signals:
    void titleClicked(int column);
    void dataDoubleClicked();

private:
    void applyWidths();
    TDBGridModel *m_model;
    QList<TColumn> m_columns;
    int m_sortColumn = -1;
    int m_tag = 0;
    bool m_applying = false;
    bool m_destacaLinha = false;
    QStringList m_editaveis;
    friend class TDBGridModel;
};
