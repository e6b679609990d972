// The instalment lines of the open sale (CDSParcelas): per-tender columns and totals, the
// defaults of a new line, the checks of an edited line, the paid total and the change.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

class TClientDataSet;
class TMovVendaRules;

// TMovVendaParcelas: made once per sale screen over its rules; Liga() adds the in-memory and
// per-tender fields and the aggregates to CDSParcelas and hooks its events. The payment side (the payment form) edits the lines; this
// class never opens a box of its own except the information texts the line checks show.
class TMovVendaParcelas {
public:
    explicit TMovVendaParcelas(TMovVendaRules &venda);

    void Liga();
    // Pagto := sum of the lines (0 with no line), Troco := Pagto - MOV_TOT, both rounded to cents.
    void TotalParcelas();
    // The sum of one aggregate ("AgrDIN"...), 0 when there is no line.
    Currency Agregado(const QString &nome) const;

    // Set by the payment form: 1 while the operator edits in its instalment grid.
    int Tag = 0;
    // The receivables' re-spreading after an edit in the grid: (instalments, edited column,
    // MOV_FPA, sale date, MOV_TOT). Filled by the receivables side.
    std::function<void(TClientDataSet &, const QString &, int, const QDate &, Currency)> AtualizaParcelas;

private:
    void calcula(TClientDataSet &ds);
    // A line turned PIX without an account takes the PIX contract's single active account.
    void contaPixPadrao(TClientDataSet &ds);
    void antesGravar(TClientDataSet &ds);

    TMovVendaRules &m_venda;
};
