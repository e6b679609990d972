// The payment form's rules where the fiscal-note sale differs from the counter sale: the
// instalment methods each sale method admits, the card contracts that allow a card, and the due
// date of a split store-card entry.
#pragma once

#include <payment/movvendapagto_rules.h>

// TMovVendaPagtoNotaFiscalRules: one per showing of the fiscal-note sale's payment form, over
// that sale's datasets; everything else is the counter form's rules (TMovVendaPagtoRules). It
// never opens a box and never writes to the database.
class TMovVendaPagtoNotaFiscalRules : public TMovVendaPagtoRules {
public:
    using TMovVendaPagtoRules::TMovVendaPagtoRules;

    // No TEF card line (10) is offered here; payroll (6) admits cash, cheque and payroll, and the
    // credit and return rows only with returns or credit used.
    TFormasParcela FormasParcela(const QString &forma) override;

protected:
    // Only an active contract (CTC_STS 1) lets the sale take a card.
    bool ContratoCartao() const override;
    // A store-card sale (method 5) with PRS_UCS "S" pays its first half today.
    QDate VencimentoEntradaDividida(const QDate &vencimento) const override;
};
