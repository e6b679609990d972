/*
 * Opens a note data set over the list query with its detail sets, and hooks the rules that fill
 * new records.
 */
#include "notaeditordatasets.h"

NotaEditorDataSets::NotaEditorDataSets(FbDatabase &db, MovNotaFiscalRules &regras) : lista(db)
{
    // The wide range keeps the list's date filter from hiding a test's notes.
    FiltroNota filtro;
    filtro.de = QDate(2000, 1, 1);
    filtro.ate = QDate(2100, 1, 1);
    QVariantMap params;
    lista.SetSQL(MovNotaFiscalRules::SQLLista(filtro, params));
    lista.SetTableName(QStringLiteral("NOTAFISCAL"));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        nota.SetParam(it.key(), it.value());
    nota.SetProvider(&lista);
    // The handlers hold `regras` by reference, so it must outlive this object.
    nota.OnNewRecord = [&regras](TClientDataSet &ds) { regras.NovaNota(ds); };
    nota.Open();
    MovNotaFiscalRules::PreparaDataSet(nota);
    detalhes = std::make_unique<NotaFiscalDetalhes>(db, nota);
    detalhes->Abre();
    detalhes->itens->OnNewRecord = [&regras, this](TClientDataSet &ds) { regras.NovoItem(nota, ds); };
    detalhes->parcelas->AfterInsert = [](TClientDataSet &ds) { MovNotaFiscalRules::NovaParcela(ds); };
}

// The details go before the note they hang on.
NotaEditorDataSets::~NotaEditorDataSets()
{
    detalhes.reset();
}
