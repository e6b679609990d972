// The fiscal note editor's datasets as its screen opens them, for the tests that type notes
// through its rules.
#pragma once

#include <fiscal/notas/movnotafiscal_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>

#include <memory>

class FbDatabase;

// The editor's datasets as its screen builds them: the list of every note and its rows.
struct NotaEditorDataSets {
    NotaEditorDataSets(FbDatabase &db, MovNotaFiscalRules &regras);
    ~NotaEditorDataSets();
    TClientDataSet &itens() { return *detalhes->itens; }
    TClientDataSet &parcelas() { return *detalhes->parcelas; }
    TClientDataSet &ref() { return *detalhes->ref; }

    TDataSetProvider lista;
    TClientDataSet nota;
    std::unique_ptr<NotaFiscalDetalhes> detalhes;
};
