// The datasets both sale screens open, the counter sale (TMovVendaRules) and the fiscal-note sale
// (TMovVendaNotaFiscalRules): the movement's header, items and instalments on their providers in
// the data module's write transaction, and the in-memory sets of the return, the RFID tags, the
// unique codes, the payment forms, the gift cards and the customer's credits. Each screen then
// hooks its own events on them. And the first sales channel a new sale of either screen takes.
#pragma once

#include <QtCore/QString>

#include <memory>

class TClientDataSet;
class TDataSetProvider;
class TFrmDM;

// The screen's members the sets are made into.
struct DataSetsVenda {
    std::unique_ptr<TDataSetProvider> &dspCadastro, &dspItens, &dspParcelas;
    std::unique_ptr<TClientDataSet> &cadastro, &itens, &parcelas, &devolucao, &epc, &unico, &formaPagto,
        &cartaoPresente, &abtDevolucao;
};

// Where the two screens' sets differ: the items' statement, and in the return's set the subtotal
// after the grid positions' names (the fiscal-note sale) or before them; the counter sale keeps
// one row per gift card.
struct FormaDataSetsVenda {
    QString sqlItens;
    bool subtotalAposGrades = false;
    bool cartaoUnico = false;
};

void montaDataSetsVenda(TFrmDM &dm, const FormaDataSetsVenda &forma, const DataSetsVenda &d);

// The shop's first sales channel on a new sale's header (MOV_CNV, CNV_DES), by one statement: a
// dataset per coupon costs more than the read.
void canalVendaInicial(TFrmDM &dm, TClientDataSet &cabecalho);

// The statement a sale screen reads its header with: `colunasMovimento` (the movement's own
// columns), the payment condition's, the customer's, guide's, seller's, group's and channel's
// names, the screen's `colunasProprias` (each followed by ", "), then the condition's days
// (CDP_DIAS) and instalments (CDP_VEZ). The caller adds the where clause.
QString sqlEntradaVenda(const QString &colunasMovimento, const QString &colunasProprias);
