// The rules of the payment form of the counter sale that need no window: the discount base, the
// methods the sale may use, the instalments rebuilt from the condition, the grid's checks, the
// down-payment split and whether the form may be left.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <utility>

class ServicosVenda;
class TClientDataSet;
class TFrmDM;
class TMovVendaParcelas;
class VendaEmCurso;

// The header methods the sale may use (1 cash ... 9 PIX), decided when the form is made.
struct TFormasPagamento {
    bool Dinheiro = false, Cheque = false, Cartao = false, Crediario = false, Credshop = false, Folha = false,
         Boleto = false, Deposito = false, Pix = false;
};

// The restriction marks of the sale's parties: the customer barred by the block list, one that
// ended its activities, one with an end date; the alert pictures of the customer and the issuer.
struct TMarcasCliente {
    bool Bloqueado = false, EncAtividades = false, Inativo = false;
    bool AlertaCliente = false, AlertaEmitente = false;
    // Open or overdue store credit (not asked when AlertaCliente), with the warning to show once.
    bool Adverte = false;
    QString AvisoAdverte;
};

// The instalment grid's method column for a header method: the codes of its pick list (empty
// with `filtrada` false: every method), and whether the column is read-only.
struct TFormasParcela {
    QList<int> codigos;
    bool filtrada = false;
    bool somenteLeitura = false;
};

// Which party rows of the payment form show, and the heights they leave: the issuer under the
// sale screen's "Cheque de Terceiros", the guide unless PRS_GUI is "N", the observation with
// PRS_HOV "S". A hidden issuer or guide takes one row off the rows' panel and the form, a shown
// observation adds one.
struct PaineisPartes {
    bool emitente = true;
    bool guia = true;
    bool obs = false;
    int alturaOutros = 0;
    int alturaFormulario = 0;
};

// TMovVendaPagtoRules: one per showing of the payment form, over the sale screen's datasets (the
// header, items and instalments of the sale, VendaEmCurso, and its instalment rules TMovVendaParcelas) and
// the data module's settings; manager password and gate are the sale screen's. It owns the card datasets of this payment (CDSTEF: the TEF card
// instalments already charged). It never opens a box: refusals are results with the system's
// text. Database errors reach the caller.
class TMovVendaPagtoRules {
public:
    TMovVendaPagtoRules(TFrmDM &dm, VendaEmCurso &venda, TMovVendaParcelas &parcelas, ServicosVenda &servicos);
    virtual ~TMovVendaPagtoRules();

    // One party row, and the form's height with the issuer and guide rows shown and no observation.
    static constexpr int kAlturaLinhaPartes = 27;
    static constexpr int kAlturaFormulario = 600;
    static PaineisPartes Paineis(bool chequeTerceiro, const QString &prsGui, const QString &prsHov);

    TClientDataSet &CDSTEF() const { return *m_cdsTef; }
    TFrmDM &Dm() const { return m_dm; }
    ServicosVenda &Servicos() const { return m_portao; }
    // The cards to take, one row per card (filled by the multi-card dialog), and their
    // instalments once the dialog has confirmed them.
    TClientDataSet &CDSCartao() const { return *m_cdsCartao; }
    TClientDataSet &CDSMultiCartao() const { return *m_cdsMultiCartao; }

    // The creation of the form: the discount base and the header's discount and total when it is
    // restricted, the methods allowed, the grid's tag cleared, a cash method cleared under a
    // condition with instalment days, the instalments rebuilt, and the change kind of a sale with
    // returns preset by PRS_DSV ("T" cash, "C" credit) when it is offered, and the customer's and
    // issuer's restriction marks from the registrations' checks.
    virtual void Cria();
    // The restriction marks; the confirmation renews the customer's alert for the credit at stake.
    TMarcasCliente &Marcas() { return m_marcas; }
    const TMarcasCliente &Marcas() const { return m_marcas; }
    // The marks again for the header's customer and issuer.
    void VerificaCliente();

    // The value of the items that accept a discount, less their share of the returned goods.
    Currency BaseProduto() const { return m_baseProduto; }
    // Some item refuses a discount, or promotional items are kept out of it (PRS_TPPL "S" with
    // PRS_TDPP "N").
    bool BaseRestrita() const;
    // "Base p/ acr/des: 1.234,56".
    QString TextoBaseProduto() const;
    // The discount fields may be typed: a restricted base above 0, or none; always with LIQUIDO
    // above 0.
    bool DescontoHabilitado() const;

    const TFormasPagamento &Formas() const { return m_formas; }
    // The allowed header methods as "1,2,9", in code order; empty when none is.
    QString FormasPermitidas() const;
    // The grid's method list for the header method `forma` (as typed); sets MOV_FPA as the form
    // does and whether TEF card lines (10) are possible.
    virtual TFormasParcela FormasParcela(const QString &forma);
    bool PossuiTef() const { return m_possuiTef; }
    // A typed header method that is a payment method and among the allowed ones; any other opens
    // the method chooser.
    bool FormaPermitida(const QString &forma) const;
    // Store credit (header method 4) by PRS_CRDV: "N" or "S" pass; "G" asks the manager password
    // (noted in the sale's occurrences), then the gate; any other letter the gate "PRS_CRDV".
    // Other methods pass. False: refused, the form clears the method.
    bool LiberaCrediario();
    // A header method the condition's fixed method (MOV_FLJ) allows: that one, 10 or 11.
    bool FormaFixaPermite(const QString &forma) const;
    // The allowed header methods with their names, in code order, for the method chooser.
    QList<QPair<int, QString>> FormasEscolha() const;
    // The name of a method of the sale's method list, empty when it has none.
    QString NomeForma(int codigo) const;
    // The checks after a header method is chosen (MOV_FPA and FPA_NOM set): store credit
    // released, a consignment settled on payroll only for a customer who is an active employee
    // ("Funcionário não é cliente!", "Cliente não é funcionário!"), the condition's fixed method
    // (refused without a text), the customer's economic-group discount, then the instalments
    // again. A refusal leaves the method for the form to clear; an empty text shows nothing.
    Result<> ValidaFormaPagamento();

    // The sale total from products, surcharge, discount, freight, cashback and the loyalty
    // card's discount, the total percentages, and the instalments again for it.
    void RecalculaTotalPagamento();

    // Surcharge, discount and the total to pay as the cashier types them. `entrada` is the
    // field's value when it was entered: an exit acts only on a change. Amounts derived from a
    // percentage have PRS_CDE decimals; percentages are the part beyond the price list (and, for
    // the discount, the economic group). A Failure's text is shown and the focus goes back to
    // Foco(); the values it speaks of are already put back.
    // The percentage typed in CDP_ACR: MOV_ACR from the price list's surcharge plus it.
    Result<> AcrescimoPercentual(const Currency &entrada);
    // The amount typed in MOV_ACR: CDP_ACR from it; below the price list's surcharge it is put
    // back ("Valor do acréscimo não pode ser inferior ao acréscimo da pauta!").
    Result<> AcrescimoValor(const Currency &entrada);
    // The amount typed in MOV_DES: CDP_DES from it, never below the group's and the price list's
    // discount; then the products and the condition's limit. A discount the condition refuses
    // is not kept: the header and the instalments go back to what they were before it.
    Result<> DescontoValor(const Currency &entrada);
    // The discount again from the percentages when the group changed or CDP_DES differs from
    // `entradaPercentual` (the percentage when its field was entered), then the products and
    // the condition's limit (unless the installation is exempt), refused as DescontoValor is.
    Result<> RecalculaDescontoCondicao(bool grupoMudou, const Currency &entradaPercentual);
    // The total to pay typed: surcharge or discount and their percentages derived from it; one
    // leaving less discount than the group's is put back to the group's.
    Result<> TotalPagar(const Currency &digitado, const Currency &entrada);
    // The control the last refusal of these entries points at.
    QString Foco() const { return m_foco; }
    // Rows the cashier had changed (a split, a cheque's data) were built again for a new total
    // since the last call: the screen tells the cashier. The call clears it.
    bool ParcelasRefeitas() { return std::exchange(m_parcelasRefeitas, false); }
    // The name of an active seller who may sell, empty when the code is none.
    QString VendedorAtivo(const QString &codigo) const;
    // The description of an active sales channel, empty when the code is none.
    QString CanalVendaAtivo(const QString &codigo) const;

    // Every instalment row again from the condition, the header method and MOV_TOT, then the
    // paid total and change; only while the header is being edited. A PIX instalment already
    // paid (MOP_IPX) is kept as instalment 1 and only the rest of MOV_TOT is spread again, so a
    // later change never charges the customer twice. Nothing the instalments come from changed
    // (total, method, condition, deductions, paid PIX) and the rows still pay the total: they stay
    // as they are, so a split the cashier made (a cheque and a card) survives a recomputation
    // that changes nothing.
    void RefazParcelas();
    // A typed customer document passes the PRS_VINF check.
    virtual bool DocumentoValido(const QString &documento) const;
    // The issuer of the sale is typed for a cheque sale, or once cheque instalments are there.
    bool EmitenteHabilitado(const QString &forma) const;

    // Entering the grid: the instalment rules know the operator edits there.
    void EntraGrade();
    // Leaving the grid: the row in edit is posted; a sum below MOV_TOT refuses with "O valor
    // da(s) parcela(s) difere do total da venda, favor verificar!".
    Result<> SaiGrade();
    // Instalment 1 exists to be split.
    bool PodeDividirEntrada() const;
    // Halves instalment 1 into rows 1 and 2 (the later rows move one number up); a half of 0.01
    // or less is not split (false).
    bool DivideEntrada();

    // Esc: refused while money is held by a TEF card charge or a paid PIX charge of this sale.
    Result<> Retorna() const;

    // The change kind is offered: PRS_PGCT "S", or "N" with returns above the products and
    // PRS_DSV other than "N".
    bool TipoTrocoVisivel() const;

    // Exactly one active sales channel: the form hides the channel controls.
    bool CanalVendaUnico() const;

protected:
    VendaEmCurso &Venda() const { return m_venda; }
    TClientDataSet &Cabecalho() const;
    QString Propriedade(const char *campo) const { return prop(campo); }
    // A card (3) may be the sale's method under PRS_CMV "S": a card contract the sale may use.
    virtual bool ContratoCartao() const;
    // The due date of the first half of a split entry (`vencimento` its current one).
    virtual QDate VencimentoEntradaDividida(const QDate &vencimento) const { return vencimento; }
    // The price list's floor is announced also when the typed amount equals it (above 0).
    virtual bool AvisaPisoPautaIgual() const { return false; }
    // The discount put back when the typed one is below the economic group's: the group's
    // share `g` and the price list's `d`.
    virtual Currency PisoDescontoGrupo(const Currency &g, const Currency &d) const { return g + d; }

private:
    // The data fields of the header's record and of every instalment, to put back a discount
    // the condition refused.
    struct FotoVenda {
        QList<QPair<int, QVariant>> cabecalho;
        QList<QList<QPair<int, QVariant>>> parcelas;
    };
    FotoVenda fotografa() const;
    void restaura(const FotoVenda &foto);
    void calculaBase();
    // GeraParcelas for MOV_TOT less the PIX instalments already paid, which are kept.
    void geraParcelas();
    // What geraParcelas builds the rows from, and the rows themselves, as comparable texts.
    QString baseParcelas() const;
    QString linhasParcelas() const;
    void formasPermitidas();
    QString prop(const char *campo) const;
    bool contratoTef() const;
    // The products less returns (N), the discount base (B), the price list's surcharge and
    // discount on a base (A, D), the group's discount (G), the amount decimals (PRS_CDE).
    Currency liquido() const;
    Currency baseDesconto() const;
    Currency acrescimoPauta(const Currency &base) const;
    Currency descontoPauta(const Currency &base) const;
    Currency descontoGrupo() const;
    int casasValor() const;
    Result<> limiteCondicao(const QString &foco);
    Result<> recusaEntrada(const QString &texto, const QString &foco);

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    TMovVendaParcelas &m_parcelas;
    ServicosVenda &m_portao;
    TMarcasCliente m_marcas;
    QString m_foco;
    // baseParcelas() and linhasParcelas() when the rows were last built.
    QString m_baseParcelas;
    QString m_linhasGeradas;
    bool m_parcelasRefeitas = false;
    std::unique_ptr<TClientDataSet> m_cdsTef;
    std::unique_ptr<TClientDataSet> m_cdsCartao;
    std::unique_ptr<TClientDataSet> m_cdsMultiCartao;
    TFormasPagamento m_formas;
    Currency m_baseProduto;
    Currency m_baseDev;
    int m_naoPermiteDesc = 0;
    bool m_possuiTef = false;
};
