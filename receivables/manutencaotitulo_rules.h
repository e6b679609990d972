// Titles kept by hand on the receivables screen's edit page: the checks of insert, change and
// save, the deletion of a title typed by hand with its reversing cash entry, the undoing of a
// store-card division, and a store-card balance taken over from a previous system. No widgets.
#pragma once

#include <core/currency.h>
#include <core/movimentocaixa.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <optional>

class TFrmDM;

// A title as its RECEBER row holds it.
struct TituloManutencao {
    QDate REC_DTA;
    int REC_PER = 0, REC_MCX = 0, REC_COD = 0, REC_ORI = 0, REC_TIP = 0;
    QString REC_STD, REC_TPC, REC_INF;
    Currency REC_VLR, REC_VLT, REC_VTP, REC_SLD;
    // The source title of a divided instalment.
    QDate REC_OCX;
    int REC_OPE = 0, REC_OMC = 0, REC_OCO = 0;
};

class ManutencaoTituloRules {
public:
    explicit ManutencaoTituloRules(TFrmDM &dm);

    // The title by its key, read again from the database; none when it is gone.
    std::optional<TituloManutencao> Titulo(const QDate &REC_DTA, int REC_PER, int REC_MCX, int REC_COD) const;

    // A register open now; else "Não existe caixa aberto, favor verificar!".
    Result<> CaixaAberto() const;
    // "F2-Inclui": the kind list's item (0 own credit, 1 store card, 2 payroll) and the typed
    // document; then an open till.
    Result<> PodeIncluir(int tipo, const QString &documento) const;
    // The open register's date, period and employee; none without one.
    std::optional<OpenTill> Caixa() const;
    // The next instalment number of a title typed by hand under the register's date and period
    // on the provisional entry 1.
    int ProximaParcela(const QDate &REC_DTA, int REC_PER, int REC_MCX) const;
    // A seller's name: a FUNCIONARIO row that sells (FUN_VND "S"); none otherwise.
    std::optional<QString> Vendedor(int codigo) const;
    // "F3-Altera" of a title that is not to be divided.
    Result<> PodeAlterar(const TituloManutencao &titulo) const;
    // Leaving a value field, and again at "F8-Grava": the instalment within the invoice.
    static Result<> ValidaParcela(const Currency &parcela, const Currency &fatura);
    // "F8-Grava": an invoice total and an instalment above 0.
    static Result<> ValidaGravacao(const Currency &fatura, const Currency &parcela);

    // "F4-Exclui" before its question: an open till, the title of it, typed by hand, and, unless
    // it is a divided instalment, without payments (paid amount or payment rows).
    Result<> PodeExcluir(const TituloManutencao &titulo) const;
    static QString PerguntaDivisao();
    // The deletion in one transaction: the kind-27 entry reversing the title, its own entry
    // linked to it and kept, so the till ends where it was before the title was typed; the
    // title deleted. Database errors roll back and reach the caller.
    Result<RecordedCashMovement> Exclui(const TituloManutencao &titulo);
    // A divided instalment's division undone: the source title back to "1" and every instalment
    // of it deleted, in one transaction; "Parcela original não existe mais, exclusão
    // cancelada!" when the source is gone.
    Result<> DesfazDivisao(const TituloManutencao &titulo);

    // Alt+F8: the typed value (a text that is no number counts as 0) becomes a store-card title
    // "SALDO EM ABERTO SISTEMA ANTERIOR" of the store-card network under a new entry number;
    // nothing for 0 or less (none). Only a supervisor, or with the manager's password
    // (`pedeSenhaGerente`), and the log names who took the balance over. Issued and due on
    // `hoje`, the screen's date.
    Result<std::optional<TituloManutencao>>
    SaldoAnterior(const QString &valor, const std::function<bool()> &pedeSenhaGerente, const QDate &hoje);

private:
    QString prs(const char *campo) const;

    TFrmDM &m_dm;
};
