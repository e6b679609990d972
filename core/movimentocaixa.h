// The till's records: the open till (CAIXA without closing time) and the movements
// (MOVIMENTOCAIXA) every money or stock event of the till leaves in it.
#pragma once

#include <core/currency.h>
#include <platform/relogio.h>
#include <core/result.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class FbTransaction;
class TClientDataSet;

// Movement kinds (MCX_TIP) that the program itself writes or tests for. Other kinds
// reach the database from the shop's other programs and are only listed by name.
namespace CashKind {
constexpr int Abertura = 1;
constexpr int RecebimentoManual = 2;
constexpr int PagamentoManual = 3;
constexpr int RecebimentoCrediario = 6;
constexpr int EstornoCrediario = 7;
constexpr int Venda = 8;
constexpr int EstornoMovimentos = 13;
constexpr int VendaCancelada = 14;
constexpr int EstornoFinanceiro = 27;
constexpr int EstornoRecebimentoPagamentoFiscal = 28;
constexpr int EstornoCartaoPresente = 32;
constexpr int Fechamento = 99;
} // namespace CashKind

// The name the till screen and the statements show for a kind ("Abertura do caixa",
// "Venda", "Fechamento do caixa"...); empty for a number that is not a kind.
QString cashKindName(int kind);
// The 34 kinds in list order (1 to 33, then 99).
QList<int> cashKinds();
// The short name the cash statements' summaries give a kind ("Vendas", "Estorno de movtos",
// "Fechamento (RETIRADA)"), also for the shop's other kinds 34, 35 and 41; empty for an unknown one.
QString cashKindShortName(int kind);
// The label the cash statement's summary prints for a kind ("Entrada transferência", "Receber
// cloud", "Fechamento (RETIRADA)"), also for the shop's other kinds 34 to 41; the kind's name
// where the summary has no label of its own; empty for an unknown kind.
QString cashKindSummaryName(int kind);
// The roll printers' cash statement layouts, each with its own kind labels.
enum class CashStatementRoll { Bobina, Bematech, Daruma, Epson };
// A kind's label in a roll layout, at the layout's width with its trailing blanks (Bematech 15,
// Daruma 13, Epson 10; kind 41 is 14 wide in the three); Bobina gives the summary's short name. A kind
// without a label gives blanks of the width.
QString cashKindRollLabel(int kind, CashStatementRoll layout);

// One tender column of a movement and the label the screens give it.
struct CashTenderColumn {
    QString column; // "MCX_DIN"
    QString label;  // "Dinheiro"
};
// The 13 tender columns in screen order: Dinheiro, Cheque, Cartão, Crediário, CredShop,
// Folha, Boleto, Depósito, Pix, Cartão presente, Créd. dev., Créd. manual, Créd. troco.
const QList<CashTenderColumn> &cashTenderColumns();

// A write that needs the open till found none: "Não existe caixa aberto!".
class NoOpenTillError : public PdvError {
public:
    NoOpenTillError() : PdvError(text()) {}
    static QString text() { return QStringLiteral("Não existe caixa aberto!"); }
};

// The till that is open now: the CAIXA row with a null CXA_DHF. `aberto` false when
// there is none (the database lets at most one exist).
struct OpenTill {
    bool aberto = false;
    QDate CXA_DTA;
    int CXA_PER = 0;
    int CXA_FUN = 0;
    QDateTime CXA_DHA;
    int CXA_STS = 0;
    Currency CXA_DIN, CXA_CHQ, CXA_CRT, CXA_CRD;
};

// Reads the open till inside the caller's transaction. Database errors throw FbError.
OpenTill readOpenTill(FbTransaction &transaction);
// The open till as the data module's CDSCaixa holds it (empty dataset: none open).
OpenTill openTillFrom(const TClientDataSet &cdsCaixa);

// What a writer records. Money that enters the till is positive, money that leaves it
// negative; amounts are cents (NUMERIC(15,2)) and are rounded to cents when written.
// MCX_PLA without a value and MCX_MCX 0 are stored as null.
struct CashMovement {
    int MCX_TIP = 0;
    Currency MCX_VLR;
    Currency MCX_DIN, MCX_CHQ, MCX_CRT, MCX_CRD, MCX_CRS, MCX_FLH, MCX_BLT, MCX_DPT, MCX_CDV, MCX_CRM, MCX_TCR,
        MCX_CRP, MCX_PIX;
    QString MCX_HIS;
    std::optional<int> MCX_PLA;
    int MCX_FUN = 0;
    int MCX_MCX = 0;
    // The entry's code when the writer drew it before (its other rows name the entry); 0: drawn here.
    int MCX_COD = 0;
    // The change handed back from the drawer (MCX_TRO), where the writer knows it; null otherwise.
    std::optional<Currency> MCX_TRO;

    // The same movement with every amount negated, as a reversal row holds it; the kind,
    // history and links are the caller's to set.
    CashMovement negated() const;
};

// Where a recorded movement landed.
struct RecordedCashMovement {
    QDate MCX_DTA;
    int MCX_PER = 0;
    int MCX_COD = 0;
    QDateTime MCX_DHE;
};

// Records one movement in the open till, inside the writer's transaction: the till's
// date and period (a reversal too goes into the till open now, whatever the date of the
// row it reverses), the next GEN_MCX_COD drawn just before the insert (or the writer's
// MCX_COD), the moment of
// the workstation, the history cut to 50 characters; one parameterised insert. The
// database adds the totals itself. No open till: nothing is written and the result
// is the refusal NoOpenTillError::text(). A refusal of the database (its triggers) throws
// FbError with the engine's text; the writer rolls back and shows it.
Result<RecordedCashMovement> recordCashMovement(FbTransaction &transaction, const OpenTill &till,
                                                const CashMovement &movement,
                                                const QDateTime &agora = Relogio::agora());
