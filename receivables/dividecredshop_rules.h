// The store-card split: a receivable to be paid through the store-card network replaced by its
// instalments, net of the network's fee and of a part paid with a gift card. The instalment
// grid's building and fee spreading, the checks of the dialog, and the writes in one
// transaction. No widgets.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class FbDatabase;
class TClientDataSet;
class TFrmDM;

// Where the split was asked for: the end of a sale, or the receivables screen.
enum class OrigemDivisao { Venda, Receber };

// The dialog's header record (CDSTitulos).
struct CabecalhoDivisao {
    QDate GER_DTE; // issue date of the receivable
    Currency GER_TOT; // "Total da fatura": the receivable's value
    Currency GER_TAD; // the fee in money
    int GER_NRP = 1; // "Nº de parcelas"
    QDate GER_DTV; // first due date
    int GER_TXP = 1; // which instalment bears the fee: 0 all, n the n-th
    bool cartaoPresente = false;
    Currency GER_CPR; // part paid with a gift card
    Currency GER_TOL; // "Total líquido"
    Currency percentual; // the fee as a percentage (0 to 99.99)

    // GER_TOL from the gift card, then GER_TAD from the percentage.
    void recalculaTaxa();
};

// The receivable being split, as RECEBER holds it.
struct TituloDivisao {
    QDate REC_DTA;
    int REC_PER = 0, REC_MCX = 0, REC_COD = 0;
    QString REC_TPC, REC_INF, REC_OB1;
    QVariant REC_FUN, REC_CTL, REC_ECF, REC_NTF;
    QDate REC_DTE, REC_DTV;
    Currency REC_VLR, REC_VLT;
};

namespace DivisaoCredshop {

// The grid's fields: PAR_COD, PAR_VLR, PAR_DTV, PAR_DIA, PAR_TAD, PAR_SLD.
void CriaGrade(TClientDataSet &parcelas);
// The receivable by its key; none when it is gone. Database errors reach the caller.
std::optional<TituloDivisao> LeTitulo(FbDatabase &conexao, const QDate &data, int periodo, int movimento, int receber);
// A new header from the receivable and the fee percentage (PRS_TCS).
CabecalhoDivisao Cabecalho(const TituloDivisao &titulo, const Currency &percentual);
// The entries of the fee instalment list: "Todas" (0), then "1º Parcela" ... one per instalment.
QStringList OpcoesTaxa(int parcelas);

// Rebuilds the grid from the header: GER_NRP instalments (one when fewer than 2) a calendar month
// apart from GER_DTV, each GER_TOL / GER_NRP in cents and the last the difference; then spreads
// the fee. A fee choice beyond the instalments falls back to "Todas".
void MontaParcelas(TClientDataSet &parcelas, CabecalhoDivisao &cabecalho);
// The fee GER_TAD over the instalments: from the chosen one forwards (the last backwards), what
// one cannot bear passing to the next; "Todas" shares it with the last taking the remainder.
// PAR_SLD is what is received of each.
void RateiaTaxa(TClientDataSet &parcelas, const CabecalhoDivisao &cabecalho);

// Leaving the grid: no negative instalment, and what is received adds up to GER_TOL − GER_TAD.
Result<> ValidaGrade(TClientDataSet &parcelas, const CabecalhoDivisao &cabecalho);
// "F8-Confirma": an invoice total, no negative instalment, the sums as when leaving the grid.
Result<> ValidaConfirmacao(TClientDataSet &parcelas, const CabecalhoDivisao &cabecalho);

// The writes in one transaction: the source's REC_STD "2"; the gift-card part as its own
// receivable (REC_ORI 6, due on the issue date); one receivable of REC_STD "3" linked to the
// source per instalment received above 0, each under a new entry number of the open till's date
// and period. A failure leaves nothing and reaches the caller. The number of rows written.
int Grava(TFrmDM &dm, const TituloDivisao &titulo, const CabecalhoDivisao &cabecalho, TClientDataSet &parcelas,
          const QDate &dataCaixa, int periodoCaixa, const QDate &hoje);

} // namespace DivisaoCredshop
