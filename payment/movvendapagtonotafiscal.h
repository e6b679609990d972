// "Pagamento" of the fiscal-note sale: the counter sale's payment form over the fiscal-note
// sale's datasets, with the panels that sale shows.
#pragma once

#include <payment/movvendapagto.h>

class TMovVendaPagtoNotaFiscalConfirmaRules;
class TMovVendaPagtoNotaFiscalRules;

// TFrmMovVendaPagtoNotaFiscal: made by the fiscal-note sale's F8 (TPagamentoNotaFiscalTelas)
// with the sale screen as owner and shown modally. Everything it edits is the sale screen's
// in-memory sale; it never writes to the database. The price-list panel shows the list's
// percentages when it has any, the group panel the customer group's discount while there is one.
// "F8-Confirma" runs this sale's confirmation (TMovVendaPagtoNotaFiscalConfirmaRules), then
// "Finaliza venda" for the fiscal document, and ends with OK; "Esc-Retorna" with Cancel, refused
// while PIX money is held.
class TFrmMovVendaPagtoNotaFiscal : public TFrmMovVendaPagto {
    Q_OBJECT
public:
    TFrmMovVendaPagtoNotaFiscal(QWidget *aOwner, TMovVendaPagtoNotaFiscalRules &rules,
                                TMovVendaPagtoNotaFiscalConfirmaRules &confirma, VendaEmCurso &venda,
                                TDialogoMultiCartao &multiCartao);
    ~TFrmMovVendaPagtoNotaFiscal() override;

    QWidget *PnlDesAcrPauta = nullptr, *PnlGrupoEconomico = nullptr;
    TDBEdit *DBEPerAcrPauta = nullptr, *DBEPerDesPauta = nullptr, *DBEPerDescontoGrupo = nullptr;

protected:
    void FormShow() override;
    // The sale's issuer when it can be typed, else the guide, the remark or the surcharge.
    QWidget *FocoAposCliente() const override;
    // The customer's, issuer's and loyalty card's controls by the method.
    void FormaConfigurada() override;
    // "Finaliza venda" filled from the sale; its answer handed to the confirmation.
    Result<> finaliza() override;

private:
    void mostraPaineis();
    TMovVendaPagtoNotaFiscalRules &m_notaFiscal;
    TMovVendaPagtoNotaFiscalConfirmaRules &m_confirmaNota;
};
