// The instalment lines of the open sale (CDSParcelas): per-tender columns and totals, the
// defaults of a new line, the checks of an edited line, the paid total and the change.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class TClientDataSet;
class VendaEmCurso;

// The receivables' re-spreading of the sale's instalments after an edit in the payment grid. The
// program's composition gives it with the close's services (TMovVendaFinaliza::TServicos).
class TRedistribuiParcelas {
public:
    virtual ~TRedistribuiParcelas() = default;
    // (instalments positioned on the edited line, edited column, MOV_FPA, sale date, MOV_TOT).
    virtual void AtualizaParcelas(TClientDataSet &parcelas, const QString &campo, int forma, const QDate &emissao,
                                  Currency total) = 0;
};

// TMovVendaParcelas: made once per sale screen over its rules; Liga() adds the in-memory and
// per-tender fields and the aggregates to CDSParcelas and hooks its events. The payment side (the payment form) edits the lines; this
// class never opens a box of its own except the information texts the line checks show.
class TMovVendaParcelas {
public:
    TMovVendaParcelas(VendaEmCurso &venda, TRedistribuiParcelas &redistribui);

    void Liga();
    // Pagto := sum of the lines (0 with no line), Troco := Pagto - MOV_TOT, both rounded to cents.
    void TotalParcelas();
    // The sum of one aggregate ("AgrDIN"...), 0 when there is no line.
    Currency Agregado(const QString &nome) const;

    // Set by the payment form: 1 while the operator edits in its instalment grid.
    int Tag = 0;

private:
    void calcula(TClientDataSet &ds);
    // A line turned PIX without an account takes the PIX contract's single active account.
    void contaPixPadrao(TClientDataSet &ds);
    void antesGravar(TClientDataSet &ds);

    VendaEmCurso &m_venda;
    TRedistribuiParcelas &m_redistribui;
};
