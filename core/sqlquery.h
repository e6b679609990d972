// The data module's SQL dataset: a statement text run on the connection, its rows kept open for
// the caller to read, or a statement that writes.
#pragma once

#include <core/clientdataset.h>
#include <core/datasetprovider.h>

#include <QtCore/QString>

class FbDatabase;
class FbTransaction;

// TSQLQuery is the scratch query of the screens and of the look-up helpers: close it, set the
// command text, open it (or ExecSQL a statement that writes), read the fields. Its fields are made
// from the statement's columns on each new text. ":NAME" parameters are bound from SetParam. Reads
// and writes run in the transaction given with SetTransaction while that one is active (the
// program's write transaction), otherwise in one of their own. Errors reach the caller as FbError
// with the engine's text; it never shows anything.
class TSQLQuery : public TClientDataSet {
public:
    explicit TSQLQuery(FbDatabase &db, QObject *parent = nullptr);
    ~TSQLQuery() override;

    FbDatabase &Database() const { return m_provider.Database(); }
    QString CommandText() const { return m_provider.SQL(); }
    // Closes the query and forgets its fields; parameters set before stay.
    void SetCommandText(const QString &sql);
    void SetTransaction(FbTransaction *transaction) { m_provider.SetTransaction(transaction); }
    FbTransaction *Transaction() const { return m_provider.Transaction(); }
    // Runs a statement that returns no rows and answers the rows it touched. In a transaction of its
    // own it commits at once.
    int ExecSQL();

private:
    TDataSetProvider m_provider;
};
