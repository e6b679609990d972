// F8 of the counter sale: the checks, the condition and payment dialogs, the tender codes, the
// close of the coupon on the fiscal printer, the one closing transaction and what follows it.
#pragma once

#include <array>
#include <optional>

#include <core/currency.h>
#include <core/transactionguard.h>
#include <sale/vendagravacao.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class EcfStation;
class FbDatabase;
class FbTransaction;
class TClientDataSet;
struct CashMovement;
class TFrmDM;
class TListaOcorrencia;
class TMovVendaParcelas;
class TMovVendaRules;
class VendaEmCurso;
class TPdvECF;
class TPdvTEFD;
struct EcfStationCodes;
struct OpenTill;

// What the condition dialog gives the payment side and what the operator chose.
struct TParametroCondicaoPagamento {
    QString PautaSimples;
    Currency Valor;
    int CondicaoPagamento = 0;
    int FormaPagamento = 0;
    int CodigoPauta = 0;
};
struct TCondicaoEscolhida {
    int CDP_COD = 0;
    int CDP_FLJ = 0;
    QString CDP_NOM;
    Currency CDP_ACR, CDP_DES;
    int CDP_LDV = 0;
    QString CDP_TPV;
    int CDP_DIAS = 0;
    QString CDP_VEZ = QStringLiteral("1 X"); // the dialog's "%d X" text
    int CDP_LUV = 0;
};

// The payment side of the finish: the condition dialog and the payment form. The payment
// library's screens are the program's; TPagamentoSimples pays the tests' and benchmarks' sales
// without a window. Pagamento edits the header
// (MOV_TTC, MOV_FPA...) and the instalment lines of the sale and answers true on OK.
class PagamentoVenda {
public:
    virtual ~PagamentoVenda() = default;
    virtual bool Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha) = 0;
    virtual bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) = 0;
    // The payment form's edits that the coupon close reads.
    virtual Currency Acrescimo() const { return {}; }
    virtual Currency Frete() const { return {}; }
    virtual Currency Desconto() const { return {}; }
    virtual QString NomeCliente() const { return {}; }
    virtual QString Colaborador() const { return {}; }
    // True when cards were paid through TEF in this payment.
    virtual bool TransacoesTef() const { return false; }
};

// One tender of the windowless payment: cash (1), cheque (2) or store credit (4), and the
// cheque's data when it is one.
struct TPagamentoLinha {
    int MOP_FPA = 1;
    Currency MOP_VLR;
    QDate MOP_DTV;   // null: the sale date
    QString CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_ENO;
    int CHQ_NRO = 0;
    QString MOP_NFE; // the note's payment kind, as the payment form takes it from the method
};

// TPagamentoSimples: the windowless payment of the tests and benchmarks, never the program's. The condition is the one given (default: the
// sale's own); the tenders become the instalment lines in order; MOV_TTC 1 gives change in cash,
// 2 as customer credit. Cancelled answers false at the condition or at the payment.
class TPagamentoSimples : public PagamentoVenda {
public:
    TCondicaoEscolhida condicao;
    QList<TPagamentoLinha> linhas;
    int trocoComo = 1;
    bool cancelaCondicao = false;
    bool cancelaPagamento = false;

    bool Condicao(const TParametroCondicaoPagamento &parametro, TCondicaoEscolhida &escolha) override;
    bool Pagamento(VendaEmCurso &venda, TMovVendaParcelas &parcelas) override;

    // Why the tenders cannot pay aPagar, empty when they can: short of it, "Total pago não pode
    // ser inferior ao total da venda!"; store credit above it, "Total pago com crediário não pode
    // ser superior ao total da venda!" (change is given only on cash and cheques). Cents count.
    // The payment form asks it before it closes, so a short payment never reaches the printer.
    static QString RecusaTotal(const QList<TPagamentoLinha> &linhas, Currency aPagar);
    // What the sale's header asks the tenders to pay.
    static Currency TotalPagar(const VendaEmCurso &venda);
};

// The fiscal-note record of a manually numbered consumer note (model 02) for the coupon.
struct TNotaFiscalManual {
    int DOF_COD = 0;
    int MOV_COD = 0;
    QString MOV_VAV;
    int transportador = 0;
    int frete = 0;
    int numero = 0;   // MOV_DOC as a number, 0 when it is not one
};

// The note of a stored fiscal-note sale with the recipient and transport data of "Finaliza venda".
struct TNotaFiscalVenda {
    QString DocFiscal;
    int Movimento = 0;
    Currency VolQtd;
    QString VolEspecie, VolMarca, Placa, PlacaUF, CLI_TPC, CLI_INC, LocalEmbarque, UFEmbarque;
    QString Pauta;
    int Transportador = 0, Frete = 0;
    Currency ValorFrete, PesoBruto, PesoLiquido;
    int Indicador = 0;
    QString NotaFiscalPaulista;
};

// The store-card receivables of a sale's cash entry, to be replaced by the card company's
// instalments: every one the sale wrote (`receberes`, in line order), the first in `receber`.
struct TDivisaoCredshop {
    QDate data;
    int periodo = 0;
    int movimento = 0;
    int receber = 1;
    QList<int> receberes;
    QDate dataCaixaAtual;
    int periodoAtual = 0;
};

// One print inside a linked receipt of the fiscal printer after the commit: the booklet and
// promissory notes of a sale on credit, or the payment receipt of any other sale.
struct TImpressaoVinculada {
    int periodo = 0;        // MOV_PEF
    int caixa = 0;          // MOV_MCF
    int vendedor = 0;       // MOV_FUN
    int forma = 0;
    QString inscricao, tipo; // MOV_INC, MOV_TPC
    int operador = 0;
    int movimento = 0;
    QString cupom;          // MOV_ECF
    Currency valor;
    int promissoria = 0;    // PRS_INP, 0 for a receipt
    int carne = 0;          // PRS_ICP, 0 for a receipt
    QDate data;             // MOV_DTF
};

// How a finish ended.
enum class TFimPagamento { Parado, CupomAberto, Gravada, GravacaoRecusada, Erro };

// TMovVendaFechamento: BtnPagamentoClick of the sale screen, made once per screen with the
// rules, the instalment rules, the program's services and the screen's view. Boxes go through the
// message service; the message line and the screen's refresh through the view. It never leaves a
// half-written sale: every write of the close is in one transaction on the data module's write
// transaction.
// The discount typed at payment (MOV_DES) split as a sale is stored: the price list's and the
// customer group's share (MOV_PDS, MOV_DSP), the condition's (MOV_PDE, MOV_DES) and what goes
// beyond the condition's registered percentage (MOV_PDA, MOV_DAD). MOV_DSP also carries the
// loyalty card's discount (MOV_CCF under a card, MOV_CTF), which is never part of MOV_DES.
// Both sale screens call it before the items' net values; database errors reach the caller.
void ReparteDescontoVenda(TClientDataSet &cabecalho, FbDatabase &db, const TClientDataSet &propriedades);

// The cards a sale charged through the station's TEF client against the durable record of
// outside operations: settled before a payment (what an earlier sale left), written as this
// sale's after its payment, undone when its close stops or fails, done after its confirmation.
// Both closes use it; without a TEF client (null) every step does nothing.
class TCartoesVenda {
public:
    TCartoesVenda(TFrmDM &dm, TPdvTEFD *tef) : m_dm(dm), m_tef(tef) {}
    void Acerta();
    // False when a card could not be written in the record: the finish stops. `documento` is
    // what the sale's POS payments were announced for (the coupon, or the note's sale code): a
    // POS payment announced for another document belongs to that sale and is not taken, nor one
    // paid on the terminal that none of `parcelas` (the sale's instalments) holds.
    bool Registra(int MOV_COD, const QString &documento, TClientDataSet &parcelas);
    void Desfaz(int MOV_COD);
    void Conclui(int MOV_COD);
    // True when the host already confirmed a card of the stored sale: its row is due and the
    // client no longer holds it (the receipts print and confirm one by one).
    bool HostConfirmou(int MOV_COD);

private:
    TFrmDM &m_dm;
    TPdvTEFD *m_tef;
};

// After the commit, steps that never undo the stored sale: each keeps its own errors in the log.
void PassoAposCommit(const char *nome, int MOV_COD, const std::function<void()> &passo);
// "Última venda: " with the amount paid in the shop's number format.
QString TextoUltimaVenda(const Currency &totalPagar);
// The digital-marketing post is due: its address and token set, something paid, and neither a
// one-line TEF card ("10") nor a sale without money ("11").
bool DivulgaVenda(const TClientDataSet &propriedades, const Currency &totalPagar, const QString &MOV_FPA);
// The store-card split of a stored sale, when the shop splits (PRS_UCS not 'B', PRS_CCCD 'S') and
// the sale wrote store-card receivables: every one of them, the first in `receber`.
std::optional<TDivisaoCredshop> PreparaDivisaoCredshop(const TClientDataSet &propriedades, const OpenTill &caixa, int MCX_COD,
                                                const QList<int> &receberes);

class TMovVendaFechamento {
public:
    // What the close asks of the program: the gate, the manager password, the occurrence log,
    // the auxiliary file, the coupon cancel, and the services after the commit. The program's own
    // is ServicosFechamento (shell/); a service a till has not got says so in the log.
    class TServicos {
    public:
        virtual ~TServicos() = default;
        // The authorization gate for a property of the sale; a release is noted in `ocorrencias`.
        virtual bool Autoriza(const QString &propriedade, const QString &descricao, const QString &resumoVenda,
                              TListaOcorrencia &ocorrencias) = 0;
        // The manager password with a title -> right.
        virtual bool SenhaGerente(const QString &titulo) = 0;
        // The sale's release notes, inside the closing transaction: (period, date, cash entry).
        virtual void GravaOcorrencias(FbTransaction &tr, const TListaOcorrencia &lista, int periodo,
                                      const QDate &data, int caixa) = 0;
        // The printer is the one registered in the auxiliary file.
        virtual bool VerificaNumSerie() = 0;
        // The printer's grand total written to the auxiliary file and read back.
        virtual void GravaGrandeTotal() = 0;
        // The cancel of the last coupon and its sale after an error of the close (no question).
        virtual void CancelaCupomErro(int MOV_COD) = 0;
        // The customer checker: shows why the customer is barred for a sale of `valor` and answers
        // those reasons (empty: nothing bars).
        virtual QString ListaNegraMsg(const QString &tpc, const QString &inc, const QString &titulo,
                                      const Currency &valor) = 0;
        // The approximate-tax text of the coupon: (serial, CRO, total, discount, COO); empty: no line.
        virtual QString Impostometro(const QString &serie, const QString &cro, const Currency &total,
                                     const Currency &desconto, const QString &coo) = 0;
        // After the commit: the digital-marketing post of the sale and its amount to pay.
        virtual void DivulgaDigital(int MOV_COD, const Currency &totalPagar) = 0;
        // The linked receipt, the promissory notes on the text printer (period, cash entry, till
        // date) and the payment booklet through the document chooser (where of the fields, of the items).
        virtual void ImprimeVinculado(const TImpressaoVinculada &impressao) = 0;
        virtual void ImprimePromissoria(int periodo, int caixa, const QDate &data) = 0;
        virtual void ImprimeCarnePagamento(const QString &whereCampos, const QString &whereItens) = 0;
        // After the commit: the note record of a manual consumer note and the store-card split.
        virtual void GeraNotaFiscal(const TNotaFiscalManual &nota) = 0;
        virtual void DivideCredshop(const TDivisaoCredshop &divisao) = 0;
        // The outside money services and the TEF client of this till; null: the till has none.
        virtual ServicoSaldoVenda *CartaoPresente() = 0;
        virtual ServicoSaldoVenda *Cashback() = 0;
        virtual TPdvTEFD *Tef() = 0;
    };
    // What the close shows on the sale screen and asks of it.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The message line of the screen (MensagemSistema) and its repaint.
        virtual void MensagemSistema(const QString &texto) = 0;
        // The customer's history screen.
        virtual void MostraHistorico() = 0;
        // Blocks (true) and frees (false) keyboard and mouse while the printer and the database work.
        virtual void BloqueiaEntrada(bool bloquear) = 0;
        // The "Cashback" dialog with the service's answer.
        virtual void MostraCashback(const QString &texto) = 0;
        // Returns of consigned goods of the customer: false stops (it showed its message).
        virtual bool VerificaDevolucao(const QString &tpc, const QString &inc) = 0;
    };

    // The checks both closes run before the condition dialog: the minimum number of pieces
    // (false after saying so) and the customer's barring reasons for the sale's value.
    static bool VerificaPecas(TFrmDM &dm, VendaEmCurso &venda, TServicos &servicos);
    static void VerificaCliente(TFrmDM &dm, VendaEmCurso &venda, TServicos &servicos, TVisao &visao);

    TMovVendaFechamento(TFrmDM &dm, EcfStation &estacao, TMovVendaRules &venda, TMovVendaParcelas &parcelas,
                        TServicos &servicos, TVisao &visao);

    TFimPagamento BtnPagamentoClick();
    // True while some F8 of the program runs: the background posts wait for it to end.
    static bool EmAndamento() { return s_emAndamento > 0; }

    // True when every tender code the sale uses is known to the printer.
    bool VerificaFormasPagamentoECF();
    // 0 when the coupon was closed, 1 otherwise.
    int FinalizaCupomFiscal();

    // The payment side of this F8, set by the screen for the length of the click.
    PagamentoVenda *Pagamento = nullptr;
    // Per installation: identify the customer on the coupon before it closes. Each close starts
    // with the installation's value (off unless the program loads it on).
    bool IdentificaConsumidorNoCupom = IdentificaConsumidorNoCupomPadrao();
    static bool &IdentificaConsumidorNoCupomPadrao();
    // What the cashier is told when the sale names a customer the coupon will not carry (the
    // switch above off, and not her document typed when the coupon opened); empty otherwise.
    static QString AvisoClienteForaDoCupom(const VendaEmCurso &venda, bool identifica);
    // Attempts of the closing loop while the printer reads neither "PAGAMENTO" nor "LIVRE".
    int LeiturasEstado = 20;
    // Attempts of an outside service's post after the commit.
    int TentativasPost = 3;
    // The closing write of a printed coupon that meets another till's write is done again in a
    // new transaction, more patiently than an item: the coupon is paid and stays so.
    ConflictRetry ConflitosGravacao{12, 10, 150};
    // Set when a TEF sale's coupon could not be closed: the screen closes once F8 returns.
    bool FechaTela = false;

    // The cash entry of the last sale written.
    int UltimoMCX() const { return m_mcx; }
    // The change in cash the customer gets back from the last payment (0 when kept as credit).
    Currency UltimoTroco() const { return m_troco; }

private:
    bool verificaAntes();
    // The coupon's discount or surcharge given to the printer's subtotal.
    Currency ajusteCupom() const;
    // False (after saying so) when the printer's subtotal is not the sale's: nothing is paid then.
    bool confereSubtotal(TPdvECF &ecf);
    bool condicao(const Currency &valor);
    QString estado();
    // `pagos`: how many entries of the tender list the printer has taken in earlier attempts.
    void fechaCupom(TPdvECF &ecf, bool &rodapeFeito, int &pagos);
    QString observacao();
    void gravaVenda(TPdvECF &ecf);
    void completaCabecalho();
    // The typed discount split into the price-list/group part, the condition's part and the rest.
    void reparteDesconto();
    // The whole closing transaction, from its start to its commit, in these steps and this order.
    void gravaTransacao(const OpenTill &caixa, TPdvECF &ecf);
    // The PAF registers (R07, A02) of the coupon's payments.
    void gravaRegistrosPaf(FbTransaction &tr, TPdvECF &ecf, const TTotaisPagamento &t);
    // The header's closing fields.
    void fechaCabecalho(const OpenTill &caixa);
    // The header and its instalments; a refusal (not a conflict) is GravacaoRecusada.
    void aplicaCabecalho();
    void aposCommit(int mov);
    // From the coupon's close on: the closing write, the posts and the cards' confirmation.
    TFimPagamento grava(TPdvECF &ecf);
    void liberaReservas();
    // Prints the cards' receipts and confirms them (true), or undoes them (false).
    bool comprovantesTef(bool fechado);
    // The station's pending card approvals against the record: settled before a payment,
    // written as this sale's after it, undone when the close stops or fails, done after the
    // confirmation. A card that cannot be written in the record stops the finish.
    void acertaCartoes();
    bool registraCartoes();
    void desfazCartoes();
    void concluiCartoes(int mov);
    void notaFiscalManual(int mov);
    void divideCredshop();
    void estoqueDiario();
    void imprimeCarne(int mov);
    // The coupon is cancelled with its sale and the cashier told why; `cancelaAntes`: a stored
    // sale's, cancelled before the box waits, so a till that dies there keeps no unpaid sale.
    void erroFechamento(const QString &texto, bool cancelaAntes = false);
    // The lists that go with the sale (returned goods, tags, unique pieces, gift cards, credits).
    void esvaziaListas();
    void mensagem(const QString &texto);
    QString prop(const char *campo) const;

    TFrmDM &m_dm;
    EcfStation &m_estacao;
    TMovVendaRules &m_venda;
    TMovVendaParcelas &m_parcelas;
    TServicos &m_servicos;
    TVisao &m_visao;
    Currency m_totalPagar;
    Currency m_troco;
    // What the printer took of the gift card, the credits and the returns, as fechaCupom paid
    // them (capped when the change is kept as credit); its R07 rows carry these values.
    std::optional<std::array<Currency, 3>> m_pagoSemDinheiro;
    int m_mcx = 0;
    // The outside operations the sale's commit made due (OperacoesExternas::Vence).
    int m_vencidas = 0;
    // The sale whose printed coupon waits for its write after a refusal (0: none).
    int m_gravacaoPendente = 0;
    // The store-card receivables of the last sale written.
    QList<int> m_cartaoLoja;
    // The outside money of the sale being finished, reserved until it is stored or given up.
    std::unique_ptr<TSaldosVenda> m_saldos;
    // The sale whose customer credits are held for this close (0: none).
    int m_creditosReservados = 0;
    static inline int s_emAndamento = 0;
};
