// Cancelling the last fiscal coupon of this printer: the printer side and the reversal of its
// sale in one database transaction, with the outside services that moved money or credit.
#pragma once

#include <core/currency.h>
#include <core/transactionguard.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <platform/pdverror.h>

class FbDatabase;
class FbTransaction;
class TClientDataSet;
class TPdvECF;

// An answer of an outside service: Sucesso false carries the service's own text in Erro.
struct ServiceAnswer {
    bool Sucesso = true;
    QString Erro;
};

// One gift-card line of a movement and the movement the gift-card service receives; a balance
// answer carries the card's activation date in FDataCaixa and its balance in FSaldo, a history
// row the movement's code in FCodigoCartao and its value in FSaldo.
struct TCartaoPresente {
    QString FCodigo;
    Currency FValor;
};
struct TMovimentoCartaoPresente {
    QString FContrato;
    int FFilial = 0;
    QDate FDataCaixa;
    int FPeriodoCaixa = 0;
    int FLancamentoCaixa = 0;
    QString FHistorico;
    QString FTipoMovimento;
    QList<TCartaoPresente> FListaCartaoPresente;
    QString FCodigoCartao;
    Currency FSaldo;
};

// The stored form of a gift-card movement that a post after the commit sends, and sends again
// under the same key (branch, till date, period, entry and type) until the cloud takes it: the
// movement as it was first built, never rebuilt from a later till. One without a type is a
// sale's use ("3"), as the uses kept before the type was stored.
QByteArray PedidoCartaoPresente(const TMovimentoCartaoPresente &movimento);
TMovimentoCartaoPresente MovimentoCartaoPresente(const QByteArray &pedido);
// What the cashier is told of a cancelled sale's reversal the cloud did not take: each card with
// the amount that did not go back to it, the cloud's text, and that the till sends it again (so
// the value is never given back twice). `recusado`: the cloud refused it; otherwise it did not
// answer.
QString AvisoEstornoCartaoPresente(int venda, const TMovimentoCartaoPresente &movimento, const QString &erro,
                                   bool recusado);

// The cloud gift-card service. Verifica answers whether it would take the movement without
// taking it; Grava posts it. Both may throw when the service cannot be reached.
class GiftCardService {
public:
    virtual ~GiftCardService();
    virtual ServiceAnswer VerificaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento) = 0;
    virtual ServiceAnswer GravaMovimentoCartaoPresente(const TMovimentoCartaoPresente &movimento) = 0;
};

// The cashback platform of the shop's loyalty program.
class CashbackService {
public:
    virtual ~CashbackService();
    virtual bool VerificaPlataforma(int programa) = 0;
    virtual ServiceAnswer VerificaCancelamento(int programa, const QString &venda, const QString &motivo) = 0;
    virtual ServiceAnswer Cancela(int programa, const QString &venda, const QString &motivo) = 0;
};

// The shopping mall's sales system, told of a cancelled sale.
struct TCancelaVendaIbasi {
    QString FAutenticacao;
    QString FInscricao;
    QDate FData;
    Currency FValor;
};
class MallSalesService {
public:
    virtual ~MallSalesService();
    virtual ServiceAnswer EnviaCancelamento(const TCancelaVendaIbasi &venda) = 0;
};

// The online store, told of the orders a cancelled sale gave back.
struct OnlineOrderRelease {
    int PED_COD = 0;
    int ECO_PLA = 0;
    QString PED_STS;
    QString PED_SIT;
};
class OnlineStoreService {
public:
    virtual ~OnlineStoreService();
    virtual ServiceAnswer PedidoLiberado(const OnlineOrderRelease &pedido) = 0;
};

// The outside services a cancellation reverses, given at construction by whoever starts it:
// the program's are the payment area's, made by main and handed down by the wiring. ausentes()
// is what a caller without them gives: each service refuses (ServicoAusente), so a sale paid
// through one is not cancelled as if its reversal had happened.
class CouponCancelServices {
public:
    virtual ~CouponCancelServices();
    static CouponCancelServices &ausentes();

    virtual GiftCardService &CartaoPresente() = 0;
    virtual CashbackService &Cashback() = 0;
    virtual MallSalesService &Shopping() = 0;
    virtual OnlineStoreService &LojaVirtual() = 0;
};

// CouponCancelView: what the main frame, the sale screen and the TEF component answer and show
// around a cancellation, given at construction by whoever starts it. The questions have no
// default: an answer that would skip a check is never assumed. semTela() is the view of callers
// with no screen in front (the start-up checks, the reconciliation, the sale's own cancel of an
// unfinished coupon): the printer's own state, no frame tag, no sale screen, and a refusal
// (ServicoAusente) for what only a screen can answer.
class CouponCancelView {
public:
    virtual ~CouponCancelView();
    static CouponCancelView &semTela();

    // Questions.
    virtual QString VerificaEstadoECF(TPdvECF &ecf) = 0;  // printer state by name
    virtual bool ValidaCaixaMovimento(bool verificaData, const QDate &data) = 0;
    virtual bool AutorizaVenda(const QString &titulo, const QString &tipo) = 0;
    virtual int TagCancelaCupom() = 0;                     // main frame's "Cancela cupom" tag
    virtual bool TelaVendaAberta() = 0;
    virtual bool TefTemPendentes() = 0;
    // The TEF's own work: the pending transactions of the open sale; a confirmed card of the
    // cancelled coupon given back through the client kind `gerenciador` (the contract's), by its
    // network, NSU and whole amount. False when the operator gave it up; throws on a refusal.
    virtual void TefCancelarPendentes() = 0;
    virtual bool TefCancelaCartao(const QString &gerenciador, const QString &rede, const QString &nsu,
                                  const Currency &valor) = 0;
    // The same for a card of a TEF API contract, through the TEF API client; refused where the
    // view has none.
    virtual bool TefApiCancelaCartao(const QString &rede, const QString &nsu, const Currency &valor);
    // What is shown; the main frame and the sale screen show it, nobody else has to.
    virtual void SetTagCancelaCupom(int) {}
    virtual void SetTagPrincipal(int) {}
    virtual void HabilitaBotao(const QString &) {}
    virtual void LimpaMmCupom() {}
    virtual void MostraCupomCancelado() {}   // panels, labels and buttons of the sale screen
    virtual void RecarregaVendasInterrompidas(const QString &) {}
    virtual void CancelaEntradaProduto() {}
    // The "Cashback" form with the platform's text; by default an error box with that caption.
    virtual void MostraCashback(const QString &texto);
};

// The failure of CancelaMovimento: "Ocorreu um erro ao cancelar o movimento.\r" + the cause.
class ECancelaMovimento : public PdvError {
public:
    using PdvError::PdvError;
};

// CouponCancellation is TFrmDM.PodeCancelarCupom, ConfirmaCancelaMentoCupomFiscal, CancelaCupom,
// CancelaMovimento and UpdateVendaCartao. Reached from the main frame's menu and start-up
// checks, the sale screen and the voiding of a paper invoice. It works on the data module's
// write transaction, printer and settings row (PRS_BEV, PRS_CLC, PRS_UCPR, PRS_UTDS,
// PRS_PCSB, PRS_COD). Outside services are never left half done: the refusable ones (gift
// card, cashback) are checked before the printer cancels anything, and every post (gift
// card, cashback, mall, online store) is made only after the database committed.
class CouponCancellation {
public:
    CouponCancellation(FbTransaction &transacao, TPdvECF &ecf, const TClientDataSet &propriedade,
                       const QString &serie20, CouponCancelServices &servicos,
                       CouponCancelView &tela = CouponCancelView::semTela());

    // The installation's contract identifier that the gift-card movement carries.
    void setContrato(const QString &contrato) { m_contrato = contrato; }
    // Attempts of the printer's cancel command while it keeps the coupon open.
    void setTentativasCancelamento(int n) { m_tentativas = n; }
    // How the reversal in the database is tried again when it meets another till's write.
    void setConflitos(const ConflictRetry &c) { m_conflitos = c; }

    int PodeCancelarCupom(bool ECF, int Movimento);
    void ConfirmaCancelaMentoCupomFiscal(int NotaFiscal, const QString &Motivo, int Movimento, int Erro);
    bool CancelaCupom(const QString &MotivoCancel, int Movimento);
    // Throws ECancelaMovimento; a gift-card refusal ends without raising and changes nothing.
    // Answers whether the sale was cancelled.
    // `funcionario` writes the reversal of a deducted credit (0: the sale's employee).
    bool CancelaMovimento(const QString &MotivoCancel, int Movimento, int funcionario = 0);
    void UpdateVendaCartao();
    // A TEF API payment the host undid or confirmed: the sale's record of the card follows it,
    // so the start-up's settling never turns it round. Both answer true (the receipts follow);
    // a record that cannot be written is logged.
    static bool CancelarPagamentoTefAPi(FbDatabase &db, const QString &mRede, const QString &mNSU, double mValor);
    static bool ConfirmaPagamentoTefAPi(FbDatabase &db, const QString &mRede, const QString &mNSU, double mValor);

    // The reason as the till row and the cashback platform take it: letters a to z in
    // capitals, blanks trimmed.
    static QString motivoMaiusculo(const QString &motivo);

private:
    struct Cashback {
        bool ativo = false;
        int programa = 0;
        QString venda;
        QString motivo;
    };
    QString estado();
    QString prop(const char *campo) const;
    // After a coupon's cancel: the cashier is told each card payment to give back and where.
    void avisaCartoes(int venda);
    void avisaPix(int venda);
    void devolveCartoesTef(int venda);
    bool montaCartaoPresente(int movimento, TMovimentoCartaoPresente &mov);
    // After the cancel's commit: the reversal the commit recorded as owed is posted; taken, it
    // is done; otherwise it stays owed for the till to send again and the cashier is told.
    void postaEstornoCartaoPresente(int movimento, const TMovimentoCartaoPresente &mov);
    bool verificaCashback(int movimento, const QString &motivo);
    bool verificaCartaoPresente(int movimento);
    // The reversal of a stored sale, step by step, inside the caller's transaction.
    struct Estorno;
    void estornaMovimento(Estorno &e);
    void gravaSaldoConsignado(Estorno &e);
    void estornaPagamentosDia(Estorno &e);
    void estornaVendaFinalizada(Estorno &e, int devolucao);

    FbTransaction &m_transacao;
    TPdvECF &m_ecf;
    const TClientDataSet &m_prop;
    QString m_serie;
    CouponCancelView &m_tela;
    CouponCancelServices &m_servicos;
    QString m_contrato;
    int m_tentativas = 3;
    // The printer has cancelled already: its sale must follow, so the reversal is patient.
    ConflictRetry m_conflitos{12, 10, 150};
    Cashback m_cashbackPendente;
};
