// The list of fiscal-note sales stored without their note, as the NFC-e console shows it, and the
// issue of the chosen one.
#pragma once

#include <core/clientdataset.h>
#include <core/result.h>

#include <QtCore/QStringList>

#include <memory>

class FbDatabase;
class dodedadorezevSoap;

// TVendasSemNotaRules: made by the sales-without-note dialog with the connection and the maker's
// cloud (the series it numbers). Its list is NotaVendaPendente::Lista; each issue re-reads it, so
// a sale another till issued meanwhile goes from the list with that till's message.
class TVendasSemNotaRules {
public:
    TVendasSemNotaRules(FbDatabase &db, dodedadorezevSoap *nuvem);
    ~TVendasSemNotaRules();

    // MOV_COD, MOV_DTE, CLIENTE, MOV_TOT, DOF_MOD, NVP_DOF; one row per sale, oldest first.
    TClientDataSet &CDSLista() { return *m_lista; }
    // Reads the list again, staying on the sale that was current while it is still listed.
    void Carrega();
    // The current sale's note (its NFS_COD). A refusal carries its message, empty when the note
    // generator already showed it; either way the list is read again.
    Result<QString> EmiteAtual();
    // The notes issued here, in order.
    const QStringList &Emitidas() const { return m_emitidas; }

private:
    FbDatabase &m_db;
    dodedadorezevSoap *m_nuvem;
    std::unique_ptr<TClientDataSet> m_lista;
    QStringList m_emitidas;
};
