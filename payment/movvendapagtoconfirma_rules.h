// "F8-Confirma" of the payment form: the rules a counter sale must pass, in their order, before
// its tenders are finished and the form closes with OK.
#pragma once

#include <payment/ruzevspeed.h>

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class ServicosVenda;
class TClientDataSet;
class TFrmDM;
class TMovVendaCliente;
class TMovVendaDevolucao;
class TMovVendaPagtoRules;
class TMovVendaParcelas;
class VendaEmCurso;

// The multi-card dialog: shown on the cards to take (one row per card, its PARCELAS at most
// `maximoParcelas`, 0 for no limit), it writes one row per card; true on OK.
class TDialogoMultiCartao {
public:
    virtual ~TDialogoMultiCartao() = default;
    virtual bool MultiCartao(TClientDataSet &cdsCartao, int maximoParcelas) = 0;
    // The cards of the lines about to be dropped (the card amount changed since they were
    // confirmed): a POS payment is given back, or named to the cashier to give back there.
    virtual void DevolvePos(TClientDataSet &) {}
};

// The instalment of a card transaction kind: MOP_TCT (the kind left as it was for an unknown
// one) and the fiscal payment type MOP_NFE.
struct TTipoCartao {
    int MOP_TCT = 0;
    QString MOP_NFE;
};

// TMovVendaPagtoConfirmaRules: one per confirmation, over the sale screen's header, items,
// returns and instalments, the payment form's rules (the discount base) and the program's gate,
// manager password and operator dialog. Each rule passes, refuses with the system's text and the
// control that takes the focus (Foco(), the control's name; empty: none), or is released by its
// setting's letter; releases are noted in the sale's occurrences as payment releases and stay
// there when a later rule refuses. It writes nothing to the database; the one warning that lets
// the sale go on (open store credit under "A") goes through the message service.
// The PIX dialog: creates and shows the charge of one PIX instalment; the charge id once it is
// paid, empty when it was not created or the cashier left before the payment.
class TDialogoPix {
public:
    virtual ~TDialogoPix() = default;
    virtual QString CobraPix(const TVOPix &pix) = 0;
    // Asks the provider again for the sale's charges still active, storing what it answers: a
    // charge paid after its dialog closed is then found paid and used, never charged again.
    virtual void ReleCobrancas(int movimento) = 0;
};

class TMovVendaPagtoConfirmaRules {
public:
    // The release of a restricted issuer or outside-cheque issuer by a salesperson's code and
    // password ("Libera emitente", "Libera terceiros"): false unless OK, with the operator.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        virtual bool LiberaParte(const QString &legenda, const QString &titulo, const QString &subtitulo,
                                 int &operador, QString &nome) = 0;
    };

    // `cliente` releases a restricted customer, `devolucao` checks the returned goods against
    // the customer; both are the sale screen's.
    TMovVendaPagtoConfirmaRules(TFrmDM &dm, VendaEmCurso &venda, TMovVendaParcelas &parcelas,
                                ServicosVenda &servicos, TMovVendaPagtoRules &pagto, TMovVendaCliente &cliente,
                                TMovVendaDevolucao &devolucao, TVisao &visao);
    virtual ~TMovVendaPagtoConfirmaRules() = default;

    // Every rule in order; the first refusal ends them. A refusal with an empty text was
    // explained by the gate, the password or the operator dialog.
    virtual Result<> Confirma();
    // The control to focus after the last refusal.
    QString Foco() const { return m_foco; }

    // The card kind table: 1, 2, 3 credit (10, 11, 12, "03"), 4, 5, 6 debit (20, 21, 22, "04").
    static TTipoCartao TipoCartao(int transacao, int atual);
    // The due date of card instalment `n` of kind `transacao` from `hoje`: a debit at sight the
    // next business day from tomorrow, the others the next business day from n - 1 months and
    // 31 days on; an unknown kind none (null).
    static QDate VencimentoCartao(int transacao, int n, const QDate &hoje);
    // The card values of one card in `parcelas` instalments: with PRS_GAUP other than "N" each
    // rounded and the last the rest, with "N" truncated to cents and the first the rest.
    static QList<Currency> ValoresCartao(const Currency &valor, int parcelas, bool arredonda);

    // Cards through card contracts (PRS_CMV "S" and card instalments): the multi-card dialog
    // on the card amount, its cards turned into card instalments (CDSMultiCartao). Kept when a
    // second confirmation finds them for the same amount. Cancel: Failure without a text, focus
    // on the grid; when cards were charged through TEF already, the instalments become those
    // charges (method 10) and one card instalment for the rest, and the amounts freeze.
    Result<> Cartoes(TDialogoMultiCartao &dialogo);
    // Cards were charged and the multi-card dialog cancelled: the form keeps the method, the
    // totals and the discounts from being changed.
    bool ValoresCongelados() const { return m_congelado; }

    // After the rules: the first active card contract on a card sale (PRS_CMV "S"), then the
    // operator of the sale: typed in the operator dialog with PRS_ISVV "S" (Cancel: Failure with
    // no text), else the open register's.
    virtual Result<> Operador();
    // The PIX charges, with a PIX contract (PRS_CZOV > 0): every PIX instalment without a charge
    // whose account is active under the contract is charged through the dialog and keeps the
    // paid charge's id (MOP_IPX); a charge not paid stops with no text, focus on the grid.
    // Instalments already charged are left alone.
    Result<> Pix(TDialogoPix &dialogo);
    // "Autenticação da Venda" is offered in "Finaliza": PRS_UTDS "3" and a method sorting before
    // "7" as text.
    bool OfereceAutenticacao() const;
    // What "Finaliza" answered: OK (`ecf`) or Ignore, the manual note number typed and the mall
    // authentication ticked. The register must take a movement on the sale's date (it explains
    // a refusal); a manual note needs a customer ("Informe o cliente para nota fiscal manual!");
    // then the TEF card lines become card instalments, the gift-card line becomes one line per
    // card, the header learns ECF and the manual note, and the mall is told of the sale when
    // the shop reports to it (an empty answer refuses, focus on the method).
    Result<> Finaliza(bool ecf, const QString &notaManual, bool autentica);

protected:
    // The rules both sales state alike, each passing or refusing with its text and focus.
    // The customer's own seller (PRS_AVC), companies only (PRS_ECNP), the cashback seller.
    Result<> clienteEVendedor();
    Result<> vendedorDoCliente();
    Result<> tipoCliente();
    Result<> vendedorCashback();
    // Cheques need a customer, a seller barred from selling, the methods that need a customer
    // (see clienteDasFormas), the accounts (contas), the cheques' issuer under PRS_OECH (its
    // refusal goes to the issuer field when it can take the focus, else the customer's).
    Result<> partesDaVenda();
    // The discount above the products that take one.
    Result<> descontoBase();
    // Cash, credit, payroll, boleto, deposit, PIX and the store card network need a customer; a
    // store-card sale without the customer's name goes to the name field, else the customer's.
    Result<> clienteDasFormas();
    // A deposit (PRS_OUDB) and a PIX instalment need their account.
    Result<> contas();
    // The credit limits asked again for the credit at stake, then the restricted customer by the
    // methods PRS_BLCF lets it use, its ended activities and its inactivity.
    Result<> restricoesCliente();
    // The first card contract that `contratos` (a condition on CONTRATOCARTAO) admits becomes the
    // administrator of a card sale (method 3) under PRS_CMV "S".
    void administradorCartao(const QString &contratos);
    // The operator of the sale: typed with PRS_ISVV "S" (Cancel: Failure with no text), else the
    // open register's.
    Result<> operadorVenda();
    // The register takes a movement on the sale's date (it explains a refusal).
    bool caixaAceita();
    // The multi-card dialog's card instalments in place of the card rows typed; the gift-card
    // line as one line per card.
    void linhasMultiCartao();
    void linhasCartaoPresente();

    Result<> recusa(const QString &texto, const QString &foco);
    QString prop(const char *campo) const;
    Currency propMoeda(const char *campo) const;
    Currency agregado(const char *nome) const;
    Currency moeda(const char *campo) const;
    QString texto(const char *campo) const;
    // A field of `ds` trimmed, empty when the set has no such field.
    static QString textoCampo(const TClientDataSet &ds, const char *campo);
    bool devolucao() const;
    bool funcionarioAtivo(const QString &tpc, const QString &inc) const;
    bool parcelaCom(int forma, const std::function<bool(const TClientDataSet &)> &condicao) const;
    // Open (atraso false) or overdue store credit of the customer, by PRS_BCR / PRS_BREA;
    // `recusaUnica`: a gate that refuses gives the same text as the letter "B".
    Result<> crediario(bool atraso, bool recusaUnica = false);
    Result<> descontos();
    // The employees' maximum (`funcionario`: the customer is an employee buying under a method
    // PRS_FDMF lists, so the customers' limits do not apply), the customers' maximum by PRS_BPMD
    // (`ocorrenciaOperador`: the operator's release is noted too), the condition's discount plus
    // PRS_LDMP, the condition's tiers.
    Result<> descontoFuncionario(bool &funcionario);
    Result<> descontoCliente(bool ocorrenciaOperador);
    Result<> descontoCondicao();
    Result<> validaDesconto();
    // Payroll: the employee's annual purchase limit, then the credit limit, by PRS_ULCF. A refusal
    // shows the limit's message and moves no focus; a manager password not given focuses
    // "DBEColaborador".
    Result<> limitesFuncionario();
    // The customer's contributor flag, state registration and state; none on payroll.
    void dadosFiscais();
    // The cheque instalments' data the shop requires (PRS_GICV and its PRS_CHQ* switches; a missing
    // branch says `faltaAgencia`), the sale's issuer on each, and with `emitentes` each issuer's check.
    Result<> cheques(const QString &faltaAgencia, bool emitentes);
    // The current cheque's issuer on the barred list (rule 42) released by PRS_BLC, or the refusal.
    Result<> emitenteCheque(TClientDataSet &parcelas);
    // The sale's issuer (MOV_INE) signs the current cheque instalment when it has no issuer of its own.
    void assinaCheque(TClientDataSet &parcelas);
    // The current cheque instalment seen before in this sale (`vistos`, which then holds its key) or
    // already stored; one without bank, branch, account or number is never a duplicate.
    bool chequeDuplicado(const TClientDataSet &parcelas, QStringList &vistos) const;
    // The card amount of each card instalment, set again when the cards are split.
    void zeraValorCartoes();
    // 26-31: the customer's credit at stake, its restrictions, returned cheques, the issuer.
    Result<> restricoes();
    // A barred issuer (rule 31) or outside-cheque issuer (rule 42) by PRS_BLC.
    Result<> liberaParte(bool terceiro, const QString &tipo, const QString &inscricao, const QString &nome);
    // The amount the credit-limit check weighs, and whether the sale uses credit at all.
    bool usaCredito() const;
    Currency valorCredito() const;
    // A TEF charge as an instalment (MOP_FPA 10) or a multi-card card (3).
    void parcelaCartao(TClientDataSet &origem, int numero, int forma);
    Result<> totais();
    void renumera(const std::function<bool(int forma)> &conta);

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    TMovVendaParcelas &m_parcelas;
    ServicosVenda &m_servicos;
    TMovVendaPagtoRules &m_pagto;
    TMovVendaCliente &m_cliente;
    TMovVendaDevolucao &m_devolucao;
    TVisao &m_visao;
    QString m_foco;
    bool m_congelado = false;
};
