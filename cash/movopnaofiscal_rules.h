// The rules of the manual till operations outside a sale: supply, withdrawal, payment and
// receipt, printed on the fiscal printer and written in one transaction.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class FbTransaction;
class ServicosCaixa;
class TFrmDM;

// One operation code and what it writes.
struct OperacaoNaoFiscal {
    QString codigo;   // "SU", "SA", "PG", "RC"
    QString titulo;   // "Suprimento", "Sangria", "Pagamento", "Recebimento"
    int MCX_TIP = 0;  // 2 manual receipt, 3 manual payment
    int sinal = 1;    // money in +1, money out -1
    bool entrada() const { return sinal > 0; }
    // A withdrawal or a payment: held against the daily limit, pays cheques of the till out.
    bool saida() const { return sinal < 0; }
    // A supply or withdrawal prints one document per tender; the others one non-fiscal receipt.
    bool porForma() const { return codigo == QLatin1String("SU") || codigo == QLatin1String("SA"); }
};
// Nullopt for a code that is none of the four.
std::optional<OperacaoNaoFiscal> operacaoNaoFiscal(const QString &codigo);

// A cheque typed in the cheque-entry dialog (till date, period and employee set by the dialog).
struct ChequeInformado {
    QDate CHQ_DTA;
    int CHQ_PER = 0;
    int CHQ_FUN = 0;
    QString CHQ_TPC = QStringLiteral("CPF");
    QString CHQ_INF;
    QString CHQ_BCO, CHQ_AGE, CHQ_CTA, CHQ_CMP;
    int CHQ_NRO = 0;
    Currency CHQ_VLR;
    QDate CHQ_DTV;
    QString CHQ_TER = QStringLiteral("N");
    QString CHQ_ENO;
    QString CHQ_ETI = QStringLiteral("CPF");
    QString CHQ_EIN, CHQ_EIE, CHQ_EDD, CHQ_EFO;
    QString CLI_RAZ;
    // The CMC7 line typed or read; while it holds text the bank data come from it.
    QString CAPTURA;
};

// A cheque of the till marked for write-off, by its key.
struct ChequeMarcado {
    QDate CHQ_DTA;
    int CHQ_MCX = 0;
    int CHQ_PER = 0;
    int CHQ_COD = 0;
    Currency CHQ_VLR;
};

// What the operator typed and picked.
struct LancamentoNaoFiscal {
    Currency dinheiro;
    QString historico;
    QString plano;
    bool intervencaoTecnica = false;
    // "SU" and "RC": the cheque-entry dialog's rows. "SA" and "PG": the marked cheques.
    QList<ChequeInformado> cheques;
    QList<ChequeMarcado> baixas;

    Currency cheque(bool entrada) const;
};

// One cheque of till entry MCX_COD inside the writer's transaction: numbered inside the entry,
// issued today, open (the database's default state); empty bank data and number 0 are stored as
// null. CHQ_ORI: 2 receivables, 5 manual till operation; CHQ_VLT: the total the entry took in
// cheques.
void InsereCheque(FbTransaction &t, const ChequeInformado &c, int MCX_COD, int CHQ_ORI, const Currency &CHQ_VLT);

// The field a refusal puts the focus on.
enum class CampoNaoFiscal { Nenhum, Dinheiro, Historico, Plano };

struct ConfirmacaoNaoFiscal {
    bool gravado = false;
    CampoNaoFiscal foco = CampoNaoFiscal::Nenhum;
};

// TMovOpNaoFiscalRules: the rules of one "Comprovante não fiscal" screen over the data module
// (connection, write transaction, settings row, open till, printer) and the program's till
// services. Boxes go through the message service; input is blocked while the printer and the
// database work and released before every box.
class TMovOpNaoFiscalRules {
public:
    // `emLinha`: whether the printer answered when the screen was made (the screen asks it).
    TMovOpNaoFiscalRules(TFrmDM &dm, ServicosCaixa &servicos, const OperacaoNaoFiscal &operacao, bool emLinha);

    const OperacaoNaoFiscal &operacao() const { return m_operacao; }
    int TipoPDV() const;
    // The account panel (PRS_IPLL 'S').
    bool planoVisivel() const;
    // "Intervenção técnica?": a fiscal-printer station whose printer did not answer.
    bool intervencaoVisivel() const { return m_intervencaoVisivel; }
    // Title, one blank and history fill at most 50 characters of MCX_HIS.
    int historicoMaximo() const { return 49 - int(m_operacao.titulo.size()); }
    // The name of an analytic account of that code; nullopt sends the operator to the chooser.
    std::optional<QString> planoAnalitico(const QString &codigo) const;

    // F8: checks, prints, writes, says "Lançamento gravado com sucesso!".
    ConfirmacaoNaoFiscal Confirma(const LancamentoNaoFiscal &lancamento);

private:
    struct Documento;
    bool verificaTill();
    void imprime(const LancamentoNaoFiscal &l, Currency cheque, QList<Documento> &documentos);
    void grava(const LancamentoNaoFiscal &l, Currency cheque, bool fiscal, const QList<Documento> &documentos);
    void compensa(QList<Documento> documentos);

    TFrmDM &m_dm;
    ServicosCaixa &m_servicos;
    OperacaoNaoFiscal m_operacao;
    bool m_intervencaoVisivel = false;
};
