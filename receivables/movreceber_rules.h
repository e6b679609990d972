// The rules of the receivables screen "Contas a receber": the default fine and interest of an
// overdue title, the query of a debtor's titles, the selection of titles with their charges, the
// totals, the button states and the document behind a title. No widgets.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

class FbDatabase;
class TClientDataSet;

// The settings the charges of an overdue title come from: PRS_TOL (days of tolerance), PRS_MUL
// (fine in percent), PRS_JUR (interest in percent a month).
struct RegraEncargos {
    int tolerancia = 0;
    Currency multa;
    Currency juro;
};

// What the charges of one title depend on.
struct TituloEncargos {
    int tipo = 0; // REC_TIP
    Currency saldo; // REC_SLD
    QDate vencimento; // REC_DTV
    QDate pagamento; // REC_DTP, invalid while nothing was paid
};

// The default charges; `multa` is empty for a title paid in part, whose fine is not charged again.
struct Encargos {
    bool aplica = false;
    std::optional<Currency> multa;
    Currency juro;
};

// The search area of the screen.
struct FiltroReceber {
    int tipo = 0; // CBBSelecao item: 0 own credit, 1 store card, 2 payroll, 3 returned cheque
    QString documentoTipo; // CBTipo: "CPF", "CNPJ", "EX"
    QString documento; // digits only
    int situacao = 0; // CBBSituacao: 0 "Em aberto", 1 "A dividir", 2 "Pagos", 3 "Todos"
    int periodo = 1; // CBBPeriodo: 0 "Emissão", 1 "Vencimento", 2 "Pagamento"
    QDate inicio, fim;
    bool pagamentosDoDia = true;
};

// A query of the screen: the where and order clauses for SQLBase() and their parameters.
struct ConsultaReceber {
    QString where;
    QString ordem;
    QVariantMap parametros;
    QString campoData; // the date column the grid is sorted and highlighted by
};

// The totals panel and CEBaixa. The instalment totals (parcelas to totalReceber) leave the
// customer's credits out (rows with a negative REC_VLR), so the balance is always the instalments
// less what was paid of them; the settlement total and the count take every selected row.
struct TotaisReceber {
    Currency parcelas; // sum of REC_VLR
    Currency pago; // sum of REC_VTP
    Currency saldo; // sum of REC_SLD
    Currency multa, juro, desconto;
    Currency totalReceber; // sum of REC_SLD + MULTA + JURO - DESCONTO
    Currency baixa; // sum of TOTALRECEBER, the settlement total
    int selecionados = 0; // sum of NSELECAO
};

// What the button states read of the screen and its current row.
struct EstadoTelaReceber {
    bool navegando = true; // the grid's dataset in browse state
    bool temRegistros = false;
    bool focoNaSelecao = false; // the focus inside the search area
    bool temDocumento = false; // a document typed in the search area
    bool direitoSelecao = true, direitoImprime = true, direitoPagto = true;
    int prsIcp = 0, prsInp = 0;
    // The current row.
    Currency saldo, pago, desconto; // REC_SLD, REC_VTP, REC_VDE
    int controle = 0; // REC_CTL
    QString divisao; // REC_STD
    int origem = 0; // ORIGEM
    int selecionados = 0;
};

struct BotoesReceber {
    bool selecao = false, imprime = false, carne = false, promissoria = false, outros = false, pagamentos = false,
         geracao = false, baixa = false;
    bool origemLink = false; // "F5-Origem" instead of "Origem"
    bool painelVenda = false; // the panel with the sale's code
};

// Where "F5-Origem" leads for the current title.
struct OrigemTitulo {
    enum class Tela { Nenhuma, Venda, Devolucao };
    Tela tela = Tela::Nenhuma;
    QString where; // the condition the screen opens with
    QString aviso; // shown when the sale is gone
};

// The debtor of the search area, as the registration has it.
struct DevedorReceber {
    bool encontrado = false;
    QString nome, fone, celular;
};

// MovReceberRules: built by the screen with the data module's connection, its settings row and
// the day the charges count to. It reads the database and changes only the in-memory grid
// dataset (the working columns SELECAO, NSELECAO, MULTA, JURO, DESCONTO, TOTALRECEBER); it never
// writes to the database nor shows a box.
class MovReceberRules {
public:
    MovReceberRules(FbDatabase &db, const TClientDataSet &propriedades, std::function<QDate()> hoje);

    QDate Hoje() const { return m_hoje(); }
    RegraEncargos Regra() const;

    // The default charges: only a kind-1 title with a positive balance more than PRS_TOL days
    // late; interest from the due date, or from the last payment without a new fine; each rounded
    // to cents, halves away from zero.
    static Encargos EncargosPadrao(const TituloEncargos &titulo, const RegraEncargos &regra, const QDate &hoje);

    // The grid's statement; a condition is appended to it. REC_PAR is the instalment label,
    // REC_COD "/" REC_NTP, or "/" the highest REC_COD of the cash entry when REC_NTP is empty.
    static QString SQLBase();
    // The condition of an empty grid (the screen opens with it).
    static QString CondicaoVazia();
    // "F12-Consulta": refused with "Informe o cliente!" for payroll and returned cheques without
    // a document. The debtor, dates and kinds travel as parameters.
    Result<ConsultaReceber> Consulta(const FiltroReceber &filtro) const;

    // After each query and refresh: selected rows keep their values; the others get the default
    // charges (no fine for a title with a payment date) and no mark. The change log is kept empty.
    void Recalcula(TClientDataSet &ds) const;
    static TotaisReceber Totais(TClientDataSet &ds);

    // A click on the "S" cell of the current row (the caller checks the balance and F6).
    void AlternaSelecao(TClientDataSet &ds) const;
    // A click on the "S" title: marking (true) or unmarking every eligible row; PRS_OFF decides
    // which controls are taken. The row stays where it was.
    void SelecionaTodos(TClientDataSet &ds, bool marcar) const;
    // The title's charges back to the defaults, the mark and the amounts cleared ("F7-Zera" and
    // the unmarking of a row); a title paid in part keeps its fine.
    void ZeraSelecao(TClientDataSet &ds) const;
    // The same on the current row, posted.
    void ZeraLinha(TClientDataSet &ds) const;

    static BotoesReceber Botoes(const EstadoTelaReceber &e);

    // The booklet template's condition on the titles of a cash entry, or on one of them (cod > 0).
    static QString WhereCarne(const QDate &dta, int per, int mcx, int cod = 0);

    // "F5-Origem" of the current row.
    OrigemTitulo Origem(const TClientDataSet &ds) const;

    // The store card's debtor fixed by PRS_TCC and PRS_ICC.
    QString TipoCredShop() const;
    QString DocumentoCredShop() const;
    // The document kind a typed document implies (valid CNPJ, valid CPF, 6 characters), or
    // `atual` when none.
    static QString TipoDoDocumento(const QString &documento, const QString &atual);
    // The name the edit page shows for a title's origin (ORIGEM 1 to 8); another code as itself.
    static QString NomeOrigem(int origem);
    // Leaving the document: a customer for own credit, store card and returned cheque, an active
    // employee for payroll. EX documents shorter than 6 are padded with zeros first.
    DevedorReceber LocalizaDevedor(int tipo, const QString &documentoTipo, QString &documento) const;

private:
    QString prs(const char *campo) const;
    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    std::function<QDate()> m_hoje;
};
