// The sale being typed on a sale screen, as the parts both sale screens share reach it: the
// instalments, returns, customer, consignment, include-from and the payment form's rules.
#pragma once

#include <access/geraocorrenciasenha.h>
#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

class TClientDataSet;
class TFrmDM;
class TLibProdutoPreco;

// The price-list choice made when the sale was started: "V" retail, "A" wholesale, "P" price
// list, "C" cancelled, empty no choice.
struct TPautaRetorno {
    QString Pauta;
    int CodigoPauta = 0;
};

// VendaEmCurso: implemented by the counter sale's rules (TMovVendaRules) and the fiscal-note
// sale's (TMovVendaNotaFiscalRules), each owning the sale's datasets for the life of its screen.
// The shared parts take it at construction and never keep a dataset past the screen. The fields
// below are the sale's working state that those parts read and set between two events.
class VendaEmCurso {
public:
    virtual ~VendaEmCurso();

    virtual TFrmDM &Dm() const = 0;
    virtual TClientDataSet &CDSCadastro() const = 0;
    virtual TClientDataSet &CDSItens() const = 0;
    virtual TClientDataSet &CDSParcelas() const = 0;
    virtual TClientDataSet &CDSDevolucao() const = 0;
    virtual TClientDataSet &CDSEpc() const = 0;
    virtual TClientDataSet &CDSUnico() const = 0;
    virtual TClientDataSet &CDSFormaPagto() const = 0;
    virtual TClientDataSet &CDSCartaoPresente() const = 0;
    virtual TClientDataSet &CDSAbtDevolucao() const = 0;

    // The text summary of the sale handed to the authorization gate; empty when it cannot be built.
    virtual QString GetResumoVenda() const = 0;
    // The header totals, only while the header is being edited or inserted.
    virtual void CalculaTotalVenda() = 0;
    // Makes sure the sale is started (a coupon on the printer, or the header appended); true = go on.
    virtual bool AbreCupom(bool Consignado) = 0;
    // Opens the sale's header again after a write of the sale.
    virtual void RecarregaVenda(int vendaNova = 0) = 0;
    // "V" retail or "A" wholesale: the basis prices are looked up on. The header's MOV_VAV, unless
    // the screen keeps the choice in its boxes.
    virtual QString VarejoAtacado() const;

    QString TipoPauta;
    // The releases granted during the sale, written with the cash row when the sale ends.
    TListaOcorrencia mOcorrenciaSenha;
    QString pAdverteCliente;
    bool pSenhaLimiteDias = false;
    // The CPF or CNPJ the buyer gave when the coupon was opened (digits; empty when none was asked).
    QString pDocumentoComprador;
    // The instalment being edited (its days, due date and method when the edit began) and the
    // extension days the other instalments already use.
    int mOldForma = 0, mOldDias = 0, mSaldoLimite = 0;
    QDate mOldVencto;
    QString mEntradaGrid;
    Currency mEntradaGridVlr;
    bool mAlteraForma = false;
    int mQtdVendedor = 0;
    int mOperador = 0;
    Currency mBaseProduto;
    QString pNotaFiscalManual;
    QString mFormatItens;
    TPautaRetorno mPautaRetorno;
    // The price look-up of the last item.
    std::shared_ptr<TLibProdutoPreco> LibProdutoPreco;
    // The header fields (MOV_ name, value) of the pre-sale document being imported, copied into the
    // new sale in place of its defaults; empty when no document is being imported.
    std::optional<QList<QPair<QString, QVariant>>> CabecalhoDav;
};

// The header totals of a sale being typed, from its products total, returns, price-list difference
// (PRS_UPV/PRS_DPV, PRS_UPA/PRS_DPA), the condition's surcharge and discount and the customer
// group's discount: MOV_ACR and MOV_DES rounded to PRS_CDE decimals, MOV_TOT, MOV_PAC and MOV_PDE.
// Does nothing unless the header is being edited or inserted.
void CalculaTotalVenda(TClientDataSet &cabecalho, const TClientDataSet &propriedades);
