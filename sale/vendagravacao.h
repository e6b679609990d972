// The rows a closed sale writes inside its closing transaction, shared by the counter sale's
// close and the fiscal-note sale's: the cash movement with its change credit, cheques and
// receivables, the return movement, the credit settlement, the product digests, the tag and
// unique-piece links, the customer updates, the pre-sale document, the occurrences, and the
// outside money services (gift card, cashback) around the transaction.
#pragma once

#include <core/currency.h>
#include <core/movimentocaixa.h>
#include <core/operacoesexternas.h>
#include <platform/pdverror.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <optional>

class FbDatabase;
class FbTransaction;
class TClientDataSet;
class TFrmDM;
class TListaOcorrencia;
class VendaEmCurso;

// A service outside the database that moves money or credit for the sale (gift card,
// cashback). Reserva runs before the sale is stored and may refuse with its text; Posta runs
// only after the commit, with the sale code as the idempotency key; Libera undoes a reservation
// when the sale is not written. Errors of Posta are the service's to retry, never the sale's:
// the closing transaction keeps the post as Pedido gives it (empty: nothing to post) in the
// sale's record, and the next start sends what was not confirmed through PostaPedido.
class ServicoSaldoVenda {
public:
    virtual ~ServicoSaldoVenda() = default;
    virtual QString Reserva(VendaEmCurso &venda) = 0;
    virtual void Posta(int MOV_COD) = 0;
    virtual void Libera() = 0;
    // The record's name of the service (OperacoesExternas::kCartaoPresente, kCashback).
    virtual QString Servico() const = 0;
    // The record's name of a cancelled sale's reversal that PostaPedido sends again (empty: the
    // service has none kept).
    virtual QString ServicoEstorno() const { return {}; }
    // The reserved sale's post for MOV_COD, read once the header holds its closing fields.
    virtual QByteArray Pedido(int MOV_COD) = 0;
    // Sends a kept post again; throws when the service did not take it.
    virtual void PostaPedido(int MOV_COD, const QByteArray &pedido) = 0;
    // What the service answered to the last Posta: its authentication (the sale keeps it in
    // MOV_ATC) and the cashback it generated, or its error text. Unanswered: nothing to show.
    struct TRetornoPost {
        bool respondeu = false;
        QString autenticacao;
        Currency gerado;
        QString erro;
    };
    virtual TRetornoPost Retorno() const { return {}; }
};

// The service answered the sale's post with a refusal: it took nothing and will not take it sent
// again, so the stored sale cannot keep that tender. A post it failed to answer is another
// failure: its outcome is unknown and it waits in the record to be sent again.
class ELancamentoRecusado : public PdvError {
public:
    using PdvError::PdvError;
};

// Which close writes the rows. The counter sale's items, tags and unique pieces are stored as
// they are rung up and its return movement is named after the sale's number; the fiscal-note
// sale stores its items with the header, so its sold items' digests and all its links are
// written here, and it closes the pre-sale document it came from.
enum class TOrigemVenda { Cupom, NotaFiscal };

// The pre-sale document the sale came from was finished by another sale first (or cancelled or
// finished at another station: its own text): the close stores nothing, and trying again cannot
// help.
class EDavUtilizado : public PdvError {
public:
    explicit EDavUtilizado(const QString &texto = {});
    // True when DAV_COD is already finished by a sale, as the transaction sees it.
    static bool Utilizado(FbTransaction &tr, int DAV_COD);
};

// A customer credit the sale uses was spent by another till since the payment listed it: the
// close stores nothing.
class ECreditoUtilizado : public PdvError {
public:
    explicit ECreditoUtilizado(int REC_COD);
    // The service name of the credits' holds (ReservasSaldo) and a credit row's account in them.
    static inline const QString kReserva = OperacoesExternas::kCredito;
    static QString Conta(const TClientDataSet &abt);
    // True when the credit row under the list's cursor still holds its VALOR_SEL, less what other
    // sales than MOV_COD hold of it; `trava` locks the row for the transaction.
    static bool Cobre(FbTransaction &tr, const TClientDataSet &abt, bool trava, int MOV_COD);
    // Before a close that prints nothing: the message for the first used credit another till
    // spent or holds, else empty.
    static QString Confere(FbTransaction &tr, VendaEmCurso &venda);
    // Before the coupon closes: every used credit held for the sale in a committed transaction,
    // or the message for the first one another till spent or holds (nothing held then). A
    // failure of the database is thrown.
    static QString Reserva(FbDatabase &db, VendaEmCurso &venda);
    // The sale was given up: its holds go (a failure is logged; the hold then expires).
    static void Libera(FbDatabase &db, int MOV_COD);
    // After that refusal: the sale lets go of every credit it took, so the next payment reads the
    // customer's credits again, without what the other till spent, and takes none off the total.
    static void Esquece(VendaEmCurso &venda);
};

// The tender totals of the instalment lines (by payment code) and the credit origins of the
// customer credits used.
struct TTotaisPagamento {
    Currency din, chq, crt, crd, crs, flh, bol, dep, pix, presente, credito;
    Currency origem2, origem4e17, origem5;
    int linhas = 0;
};

// TVendaGravacao: one per closing transaction, over the sale's datasets, the open till and the
// transaction the caller opened (and commits or rolls back). Every writer raises the database's
// refusal to the caller. Method "11" (a sale closed without money) is the caller's to skip:
// the money writers are not called for it; the links, customer updates and occurrences are.
class TVendaGravacao {
public:
    TVendaGravacao(TFrmDM &dm, FbTransaction &tr, VendaEmCurso &venda, const OpenTill &caixa, TOrigemVenda origem);

    TTotaisPagamento Totais() const;
    // The sale's cash movement (kind 8) with its code drawn now; its row is written by
    // GravaMovimentoCaixa, as late as the caller likes (the row's trigger holds the till's totals).
    CashMovement MovimentoCaixa(const TTotaisPagamento &t);
    void GravaMovimentoCaixa(const CashMovement &mv);
    // The cash movement's code (0 until MovimentoCaixa, and for a sale without money).
    int Caixa() const { return m_mcx; }
    // A cash movement the caller drew itself.
    void UsaCaixa(int MCX_COD) { m_mcx = MCX_COD; }
    // The change kept as customer credit, a negative receivable.
    void GravaCreditoTroco();
    // One cheque per cheque line, one receivable per line on terms, numbered per cash movement:
    // the first store-card receivable 1 (where the split looks for it), the others in sequence.
    void GravaParcelas(const TTotaisPagamento &t);
    // The codes of the store-card receivables just written, in line order (the split's rows).
    const QList<int> &ReceberesCartaoLoja() const { return m_cartaoLoja; }

    // The goods taken back as a kind-8 entry movement tied to the sale's cash movement, when
    // the sale has them (MOV_DEV); its code, 0 without.
    int GravaDevolucao();
    int Devolucao() const { return m_retorno; }
    // The customer credits used (MOV_ABT): the kind-6 settlement and one payment per credit;
    // ECreditoUtilizado when a credit no longer holds what the sale takes off it.
    void GravaCreditos();
    // The sold items count in the digests of their products (the fiscal-note sale, whose items
    // are stored with the header).
    void SomaItensVendidos();
    // The digests of every product the rows touched, once each, after all the sale's rows are
    // in the transaction: a digest that still matched the stock before the sale follows the stock
    // the database now holds; one that did not stays as it is.
    void GravaDigestos();

    // The RFID tags and unique pieces of the sale: the counter sale's returned ones, every one
    // of the fiscal-note sale's.
    void GravaVinculos();
    // The customer's guide (its refusal only logged), last-purchase mark and salesperson.
    void AtualizaCliente();
    // The pre-sale document the fiscal-note sale came from is finished with the sale's code;
    // EDavUtilizado when another sale finished it first.
    void FechaDav();
    // The sale's releases, for every stored sale (with its cash movement, 0 without).
    using TGravaOcorrencias = std::function<void(FbTransaction &tr, const TListaOcorrencia &lista, int periodo,
                                                 const QDate &data, int caixa)>;
    void GravaOcorrencias(const TGravaOcorrencias &grava);

private:
    QString prop(const char *campo) const;
    void exec(const QString &sql, const QVariantList &params);
    int proximo(const QString &sql, const QVariantList &params);
    // The next free receivable number of the cash movement.
    int proximoReceber();
    // True when the sale pays with the store card held by the shop or the card company.
    bool reservaCartaoLoja();
    bool semDinheiro() const;

    TFrmDM &m_dm;
    FbTransaction &m_tr;
    VendaEmCurso &m_venda;
    const OpenTill m_caixa;
    const TOrigemVenda m_origem;
    int m_mcx = 0;
    int m_retorno = 0;
    QList<int> m_cartaoLoja;
    std::optional<bool> m_reservaCartaoLoja;
    // Product -> the change of stock the sale's rows bring.
    QMap<int, Currency> m_digestos;
};

// TSaldosVenda: the gift card and cashback of one close, over the program's services (null: the
// till has none). Reserved before the transaction, due inside it (the durable record), posted
// after the commit with the sale's code; released when the sale is not stored.
class TSaldosVenda {
public:
    TSaldosVenda(TFrmDM &dm, ServicoSaldoVenda *cartaoPresente, ServicoSaldoVenda *cashback);

    // Every service the sale uses reserves; the first refusal releases the others and is answered.
    QString Reserva(VendaEmCurso &venda);
    void Libera();
    // Inside the closing transaction, once the header holds its closing fields.
    void RegistraDevidas(FbTransaction &tr, VendaEmCurso &venda, int MOV_COD);
    // After the commit: each post tried `tentativas` times; a post the service took is done in
    // the record, any other waits there for the next start and the operator is told. The
    // cashback's answer is stored (MOV_ATC) and shown through `mostraCashback`. A post the service
    // refused (ELancamentoRecusado) ends the posts: it and those not sent yet are undone in the
    // record, and its text is answered for the caller to undo the sale; empty otherwise.
    QString Posta(VendaEmCurso &venda, int MOV_COD, int tentativas,
                  const std::function<void(const QString &texto)> &mostraCashback);

private:
    bool usa(const VendaEmCurso &venda, const ServicoSaldoVenda *s) const;
    void retornoCashback(VendaEmCurso &venda, int MOV_COD, const ServicoSaldoVenda::TRetornoPost &r,
                         const std::function<void(const QString &)> &mostra);

    TFrmDM &m_dm;
    ServicoSaldoVenda *m_cartaoPresente;
    ServicoSaldoVenda *m_cashback;
    QList<ServicoSaldoVenda *> m_reservados;
};
