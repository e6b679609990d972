// The settlement of the receivables screen ("F7-Baixa"): the selected titles received in one cash
// entry with their cheques, card instalments and payments, then the receipt, the PAF registers,
// the TEF receipts and the customer release list. No widgets.
#pragma once

#include <cash/movopnaofiscal_rules.h>
#include <core/currency.h>
#include <core/movimentocaixa.h>
#include <core/result.h>
#include <fiscal/ecf/impressaopaf.h>
#include <receivables/movbaixa_rules.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class ServicosReceber;
class TClientDataSet;
class TFrmDM;

// One grid row taking part in a settlement, with the amounts the grid shows for it.
struct TituloBaixa {
    QDate REC_DTA;
    int REC_PER = 0, REC_MCX = 0, REC_COD = 0, REC_TIP = 0, REC_ORI = 0;
    QString REC_TPC, REC_INF;
    Currency multa, juro, desconto, totalReceber;
    bool marcado = false; // SELECAO "X"
    // The part that lowers the title's balance.
    Currency principal() const { return totalReceber - multa - juro + desconto; }
};

// How the settlement is paid, as the payment dialog hands it back after OK.
struct PagamentoBaixa {
    QDate data; // DBDCaixa
    int periodo = 1; // CBPeriodo item + 1
    QString historico;
    int operador = 0; // mCodOperador
    Currency total, dinheiro, troco, cheque, cartao, cartaoTef;
    bool intervencaoTecnica = false;
    QList<ChequeInformado> cheques;
    QList<ParcelaCartaoBaixa> cartoes; // CDSMultiCartao: manual instalments, then the TEF ones
};

// The debtor as the screen's search area shows it.
struct DevedorBaixa {
    int selecao = 0; // CBBSelecao item
    QString tipo; // CBTipo text
    QString documento; // typed, digits
    QString nome; // shown
};

// Where the settlement landed.
struct BaixaGravada {
    RecordedCashMovement entrada;
    QString recibo; // the receipt lines, one per title
};

// The fiscal printer's managerial reports of the receivables, with the daily stock check the
// till's other printer work runs after them.
class RelatoriosReceber : public TImpressao::TServicos {
public:
    RelatoriosReceber(TFrmDM &dm, ServicosCaixa &servicos);
    TImpressao &impressao() { return m_impressao; }
    void MontaEstoqueDiario(const QDateTime &dataHoraECF) override;

private:
    TFrmDM &m_dm;
    ServicosCaixa &m_servicos;
    TImpressao m_impressao;
};

// MovReceberBaixaRules: made by the receivables screen for one settlement over the data module
// (connection, settings row, open till, printer) and the program's receivables services. Grava
// writes everything the settlement stores in one transaction and never leaves part of it; TEF
// approvals of the payment dialog are recorded against the new entry before it, turned due in
// it, confirmed only after its commit and undone when it rolls back. Boxes go through the
// message service.
class MovReceberBaixaRules {
public:
    MovReceberBaixaRules(TFrmDM &dm, ServicosReceber &servicos);

    // The rows of the grid taking part: "Total a receber" plus "Desconto" not zero.
    static QList<TituloBaixa> Titulos(TClientDataSet &grid);
    // The cash entry of kind 6: own credit, store card and payroll as negative principals of the
    // debts; credit from returns (origin 2, 3), manual credit (4, 17) and change credit (5) as
    // positive principals of the credits; a returned cheque adds to no kind column.
    static CashMovement Movimento(const PagamentoBaixa &pagamento, const QList<TituloBaixa> &titulos);
    // MCRC_TCT of a card line's transaction kind: 1..6 -> 10, 11, 12, 20, 21, 22; others 10.
    static int TipoTransacaoCartao(int CRT_TRS);
    // The receipt line of a title: CR LF + "Caixa: " dd/mm/yyyy + " Per: " + " Lancto: " + " Parcela: ".
    static QString LinhaRecibo(const TituloBaixa &titulo);
    // The receipt's header: for own credit (0) and payroll (2) the kind, ": ", the masked
    // document, two blanks and the name, trimmed; empty for the other kinds.
    static QString Cabecalho(const DevedorBaixa &devedor);
    // The dialog's customer: "(AGRUPADO)" for own credit without a typed document.
    static QString ClienteDialogo(const DevedorBaixa &devedor, const QString &nomeDaLinha);

    // Before the payment dialog: an open till and a total not below 0.
    Result<> PodeBaixar(const Currency &total) const;
    // A fiscal-printer station in a shop without electronic notes.
    bool EstacaoFiscal() const;
    // The fiscal printer takes part: a fiscal station, no technical intervention, a total above 0.
    bool CondicaoFiscal(const PagamentoBaixa &pagamento) const;
    // "LIVRE" or "NAO FISCAL"; else "Favor verificar o estado da impressora fiscal!".
    Result<> VerificaImpressora() const;
    // A non-fiscal receipt the payment dialog opened and nobody paid: cancelled on the printer.
    void CancelaNaoFiscalAberto();
    // TEF approvals still held from earlier work, settled by the record before a new payment.
    void AcertaCartoes();
    // TEF approvals of the dialog given up: undone with their record.
    void DesfazCartoes();

    // The printer can take the receipt: the receipts totalizer the station names is set and
    // programmed, and so is each tender paid; else the missing code and where it is set.
    Result<> ConfereComprovante(const PagamentoBaixa &pagamento) const;

    // The recording: the cash entry, the cheques, the card instalments and one payment per
    // title in one transaction; under the fiscal condition the non-fiscal receipt (the
    // debtor's header and the title lines) is printed before the commit, so money is stored
    // only with its receipt. A failure rolls everything back, cancels the receipt, undoes the
    // dialog's TEF payments and answers the printer check's text, "Erro ao gerar o comprovante
    // e será cancelado!", or "Erro ao gerar a baixa linha " + step + CR + the error's text.
    Result<BaixaGravada> Grava(const PagamentoBaixa &pagamento, const QList<TituloBaixa> &titulos,
                               const DevedorBaixa &devedor = {});

    // After the commit: TEF confirmed, then, under the fiscal condition, the registers; the TEF
    // receipts; the payment receipt on stations without a fiscal printer or under
    // intervention. The settlement stays whatever fails here; the refusal is the failure's own
    // text (the printer's state or the error's).
    Result<> DepoisDaGravacao(const PagamentoBaixa &pagamento, const BaixaGravada &baixa, const DevedorBaixa &devedor);

    // The debtors of the marked rows the customer checks bar, each once.
    QList<QPair<QString, QString>> DevedoresBarrados(const QList<TituloBaixa> &titulos) const;
    void AtualizaListaNegra(const QList<QPair<QString, QString>> &devedores);

    // The installation switch that prints the entry's booklet instead of the registers.
    bool ReciboBaixaGerencial() const;

private:
    QString prs(const char *campo) const;
    int tipoPDV() const;
    void confirmaCartoes(int caixa, bool imprime);
    void registraCartoes(int caixa);

    TFrmDM &m_dm;
    ServicosReceber &m_servicos;
    int m_entrada = 0;
};
