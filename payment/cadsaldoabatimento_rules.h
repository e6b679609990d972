// The rules of "Saldo em créditos para abater": the customer's credits marked for the sale and
// the amount each one takes, in list order.
#pragma once

#include <core/currency.h>
#include <core/result.h>

class TClientDataSet;

// What the payment form hands the dialog: the sale's total and amount to pay, the credit already
// deducted and the customer's credit list (the sale screen's CDSAbtDevolucao).
struct TParametroSaldoAbatimento {
    Currency TotalVenda;
    Currency TotalPagar;
    Currency Abatimento;
    TClientDataSet *CDSAbtDevolucao = nullptr;
};

// TCadSaldoAbatimentoRules: one per showing of the dialog, over the list it is given. Marks and
// amounts are written into the list's rows; Grava confirms them (VALIDA, VALOR_ORI), which the
// payment form's Cancel puts back. It never opens a box.
class TCadSaldoAbatimentoRules {
public:
    explicit TCadSaldoAbatimentoRules(const TParametroSaldoAbatimento &parametro);

    const TParametroSaldoAbatimento &ParametroLocal() const { return m_parametro; }
    TClientDataSet &Lista() const { return *m_parametro.CDSAbtDevolucao; }
    // "Total produtos": the amount to pay.
    Currency TotalProdutos() const { return m_parametro.TotalPagar; }
    // The part of the amount to pay the marked credits do not cover yet.
    Currency SaldoVendaDisp() const { return m_saldoVendaDisp; }
    // "Total selecionado" and "Total geral" (0 on an empty list).
    Currency TotalSelecionado() const;
    Currency TotalGeral() const;

    // "F6-Seleção": the current row marked or unmarked, then the amounts again. Refused with
    // nothing left to pay and an unmarked row.
    Result<> Selecao();
    // The amount to pay spread over the marked rows from the first; a marked row nothing is left
    // for is unmarked. The current row stays.
    void SaldoVenda();
    // "F8-Grava": every row's mark confirmed; refused when the current row takes more than the sale.
    Result<> Grava();

    // Every row back to its last confirmed mark and amount (the dialog cancelled).
    static void Restaura(TClientDataSet &lista);
    // The list's fields, made on a closed list without fields.
    static void DefineCampos(TClientDataSet &lista);

private:
    TParametroSaldoAbatimento m_parametro;
    Currency m_saldoVendaDisp;
};
