// The provider between an SQL query and a client dataset: it fills the dataset
// from the query and writes the dataset's change log back to one table.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class FbDatabase;
class FbTransaction;

// Which columns identify the row an update or delete writes to.
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

// TDataSetProvider runs its statement (":NAME" parameters from the dataset's
// Params, and from the master's key for a detail) and loads the rows; fields
// that the dataset does not define yet are made from the columns. Applying
// writes inserted, changed and deleted records of the dataset and of its
// details to TableName (by default the table of the first column) with bound
// parameters, in one transaction: changed columns only (an insert leaves a
// value equal to its column's constant default to the engine), only fields with
// pfInUpdate that come from that table, rows found by their key (pfInKey
// fields, or the table's primary key). Details are written with the master:
// their deletes first, then the master's inserts and changes, then theirs,
// then the master's deletes. It never shows anything; errors go back to the
// dataset with the database's text.
class TDataSetProvider {
public:
    explicit TDataSetProvider(FbDatabase &db, const QString &sql = {});

    FbDatabase &Database() const { return m_db; }
    QString SQL() const { return m_sql; }
    void SetSQL(const QString &sql) { m_sql = sql; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &table) { m_tableName = table; }
    TUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(TUpdateMode mode) { m_updateMode = mode; }
    // An open transaction of the caller (the screen's write transaction): reads
    // and writes run in it, and applying never commits it; a failed apply rolls
    // the whole unit back (all or nothing). Null: each call has its own.
    void SetTransaction(FbTransaction *transaction) { m_transaction = transaction; }
    FbTransaction *Transaction() const { return m_transaction; }

    // Runs the statement and appends its rows to the dataset (Open calls it).
    void fetch(TClientDataSet &dataSet, const QVariantMap &params);

    struct ApplyError {
        TClientDataSet *dataSet;
        TDataRecord *record;
        TUpdateKind kind;
        QString message;
        QList<qint64> gdsCodes;   // the engine's, empty for a dataset's own refusal
    };
    struct ApplyResult {
        bool committed = false;
        // Set when the writes joined a caller's open transaction: they are kept only
        // if that transaction commits.
        FbTransaction *owner = nullptr;
        std::vector<ApplyError> errors;
        std::vector<std::pair<TClientDataSet *, TDataRecord *>> applied;
    };
    // Writes the change log of the dataset and its details. With more than
    // maxErrors failures (-1: no limit) everything is rolled back.
    ApplyResult applyUpdates(TClientDataSet &dataSet, int maxErrors);

    // Primary key columns of a table, from the catalogue (cached).
    QStringList primaryKey(FbTransaction &transaction, const QString &table);
    // The declared default of each column of a table that has one (the column's, else its
    // domain's), as written after DEFAULT, from the catalogue (cached).
    QHash<QString, QString> columnDefaults(FbTransaction &transaction, const QString &table);

private:
    struct Writer;
    struct Shape;
    FbDatabase &m_db;
    QString m_sql;
    // The select last checked for a plain read, and the answer: a screen reloads the same text.
    QString m_plainSql;
    bool m_plain = false;
    QString m_tableName;
    TUpdateMode m_updateMode = upWhereKeyOnly;
    FbTransaction *m_transaction = nullptr;
    QHash<QString, QStringList> m_keys;
    QHash<QString, QHash<QString, QString>> m_defaults;
    // Each dataset's table, columns and key, kept from one apply to the next while its fields
    // stay the same: a sale applies the same datasets on every item.
    std::map<const TClientDataSet *, std::shared_ptr<Shape>> m_shapes;
};
