// The net value of each sale item: the header's discounts, cashback, surcharge and freight
// spread over the items that accept a discount (over every item not cancelled when none does).
#pragma once

class TClientDataSet;

// TVendaValorLiquido: called by the sale screens when they finish a sale, before the items are
// written. It edits the items (PERMITE_DESCONTO, BASE_DESCONTO, MOI_VLQ, MOI_DAF) and leaves them
// on their first row; `todosComDesconto` is the setting PRS_TDPP = "S" (promotional items share too).
class TVendaValorLiquido {
public:
    static void CalculaValorLiquido(TClientDataSet &cabecalho, TClientDataSet &itens, bool todosComDesconto);
};
