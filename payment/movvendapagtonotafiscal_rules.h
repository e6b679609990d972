// The payment form's rules where the fiscal-note sale differs from the counter sale: the
// instalment methods each sale method admits, the card contracts that allow a card, the due
// date of a split store-card entry and the floors of a typed surcharge or discount.
#pragma once

#include <payment/movvendapagto_rules.h>

// The customer's controls by the sale method: the document typed (not on a sale taken from a
// consignment settlement, nor on a sale with returns that keeps its customer), the name typed
// (a store-card sale without a document, PRS_CCCS "N"), the sale's issuer (a cheque sale) and
// the loyalty card (PRS_UCF "S" with products to pay, not on a TEF card line).
struct TClienteForma {
    bool cliente = true;
    bool nome = false;
    bool emitente = false;
    bool fidelidade = false;
};

// TMovVendaPagtoNotaFiscalRules: one per showing of the fiscal-note sale's payment form, over
// that sale's datasets; everything else is the counter form's rules (TMovVendaPagtoRules). It
// never opens a box and never writes to the database.
class TMovVendaPagtoNotaFiscalRules : public TMovVendaPagtoRules {
public:
    using TMovVendaPagtoRules::TMovVendaPagtoRules;

    // The discount and surcharge a pre-sale document brought (the sale screen's), applied at
    // creation under PRS_DPVV "N".
    void SetPreVenda(const Currency &desconto, const Currency &acrescimo);
    // The counter form's creation with this sale's steps: the customer warned again, the
    // pre-sale document's discount and surcharge as percentages of the base, the loyalty card's
    // discount off the total, the instalments again for it.
    void Cria() override;

    // The customer's part of the method's configuration: a document that is not the method's
    // kind of party (an active employee on payroll, a customer otherwise; any on a store card)
    // is cleared with its name, the kind back to "CNPJ" on a wholesale sale and "CPF" otherwise.
    TClienteForma ConfiguraCliente(const QString &forma);
    // No TEF card line (10) is offered here; payroll (6) admits cash, cheque and payroll, and the
    // credit and return rows only with returns or credit used.
    TFormasParcela FormasParcela(const QString &forma) override;

    // Only a CPF of 11 or a CNPJ of 14 digits with their check digits passes PRS_VINF: a foreign
    // code is refused.
    bool DocumentoValido(const QString &documento) const override;

protected:
    // Only an active contract (CTC_STS 1) lets the sale take a card.
    bool ContratoCartao() const override;
    // A store-card sale (method 5) with PRS_UCS "S" pays its first half today.
    QDate VencimentoEntradaDividida(const QDate &vencimento) const override;
    // An amount at the price list's surcharge or discount is announced too; a discount below the
    // group's comes back to the group's share alone.
    bool AvisaPisoPautaIgual() const override { return true; }
    Currency PisoDescontoGrupo(const Currency &g, const Currency &) const override { return g; }

private:
    Currency m_preVendaDesconto, m_preVendaAcrescimo;
};
