// The reversal of a whole settlement of receivables ("Pagamentos", "F8-Estorna"): every payment,
// cheque and card row of its cash entry undone in one transaction with a reversing entry of kind
// 7, the non-fiscal receipt and its registers after the commit, and the receipt reprinted on the
// fiscal printer or through the free receipt. No widgets.
#pragma once

#include <core/currency.h>
#include <core/movimentocaixa.h>
#include <core/result.h>
#include <receivables/manrecibo_rules.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

class ServicosReceber;
class TFrmDM;

// One payment of a title with the cash entry of the settlement it belongs to.
struct PagamentoEstorno {
    QDate PRE_DTA;
    int PRE_PER = 0, PRE_MCX = 0, PRE_REC = 0, PRE_COD = 0;
    Currency PRE_MUL, PRE_JUR, PRE_DES, PRE_VLP;
    QDate PRE_DTB;
    int PRE_PEB = 0, PRE_MCB = 0;
    QDate PRE_DTP;
    // The settlement's entry (kind 6); MCX_COD 0 when it is gone.
    QDate MCX_DTA;
    int MCX_PER = 0, MCX_COD = 0;
    CashMovement movimento;
    Currency MCX_RCB;

    // Cash received and change given, as the record page shows them.
    Currency dinheiro() const;
    Currency troco() const;
};

// Whose settlement: the receivables screen's debtor, for the history and the receipt.
struct ClienteEstorno {
    QString tipo, documento, nome;
};

class MovReceberEstornaRules {
public:
    MovReceberEstornaRules(TFrmDM &dm, ServicosReceber &servicos);

    // The payments of one title, latest settlement first.
    QList<PagamentoEstorno> Pagamentos(const QDate &REC_DTA, int REC_PER, int REC_MCX, int REC_COD) const;
    // The payments of one cash entry (the cash screen's view of a kind-6 entry).
    QList<PagamentoEstorno> PagamentosDaBaixa(const QDate &PRE_DTB, int PRE_PEB, int PRE_MCB) const;
    // The payments the cash screen's condition on one settlement's entry selects.
    QList<PagamentoEstorno> PagamentosDaOrigem(const QString &whereOrigem) const;
    // "Outros títulos": the payments of the same settlement for titles of other cash entries.
    QList<PagamentoEstorno> OutrosTitulos(const PagamentoEstorno &pagamento) const;

    // "Cheques": the cheques received in the settlement (origin 2), as "number|value|due date".
    QStringList Cheques(const PagamentoEstorno &pagamento) const;

    // The checks before the question: an open till, the settlement in it, its cheques all open,
    // and no later sale in the period to a customer of the release list.
    Result<> PodeEstornar(const PagamentoEstorno &pagamento) const;
    // The question's text; `outrosNaPesquisa` when other titles share the settlement and the
    // search page is showing.
    static QString Pergunta(bool outrosNaPesquisa);
    // A fiscal-printer station of a shop without electronic notes.
    bool EstacaoFiscal() const;

    // The reversal in one transaction: the kind-7 entry with the settlement's amounts negated
    // (MCX_VLR as it was), its cheques of origin 2, its card rows and all its payments deleted.
    // A failure leaves nothing and reaches the caller; a settlement whose payments another till
    // removed meanwhile is refused ("Pagamento já foi estornado em outro caixa! Favor Verificar!").
    // The TEF payments of the settlement are not undone at the card network.
    Result<RecordedCashMovement> Estorna(const PagamentoEstorno &pagamento, int operador,
                                         const ClienteEstorno &cliente);
    // After the commit: on a fiscal station without intervention and with an amount, the
    // non-fiscal receipt and R06 "NC" with one R07 per tender; then the release list of the
    // settlement's customers. The reversal stays whatever fails here; the refusal is its text.
    Result<> DepoisDoEstorno(const PagamentoEstorno &pagamento, const RecordedCashMovement &estorno,
                             bool intervencaoTecnica);

    // The managerial report's 48-column lines of the receipt on the fiscal printer.
    static QStringList ReciboGerencial(const PagamentoEstorno &pagamento);
    // The free receipt of a station without fiscal printer: the paid titles as 12-character
    // items, the customer's municipality, the amount, the day and the debtor.
    ReciboLivre ReciboSemImpressora(const PagamentoEstorno &pagamento, const ClienteEstorno &cliente) const;

private:
    QList<PagamentoEstorno> consulta(const QString &where, const QVariantList &params) const;
    QList<QPair<QString, QString>> clientes(const PagamentoEstorno &p) const;
    QString prs(const char *campo) const;
    int tipoPDV() const;

    TFrmDM &m_dm;
    ServicosReceber &m_servicos;
    QList<QPair<QString, QString>> m_clientes; // of the last reversal
};
