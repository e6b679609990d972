// The classic TEF client of the till and an emulator of it: card transactions of a sale stay
// pending until the coupon is closed (their receipts printed, then confirmed) or given up
// (cancelled).
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <platform/pdverror.h>

class TPdvECF;

// One card transaction the client answered and has not yet confirmed with the host.
struct TTefTransacao {
    QString rede;
    QString nsu;
    double valor = 0;
    QStringList comprovante;   // the receipt lines to print
    QString autorizacao;
    int parcelas = 1;
    bool debito = false;    // else a credit card
    int parceladoPor = 0;   // 0 none, 1 the administrator, 2 the shop
    int tipoOperacao = 0;   // 0 other, 1 at sight, 2 instalments, 3 pre-dated
    QString header = QStringLiteral("CRT"); // "CRT" payment, "ADM" administrative
    QString id;
    QString campo11;                        // the answer's field 11 (kind of transaction)
    QString finalizacao;                    // the TEF API's finalisation of the approval
};

enum class TPdvTEFDOperacaoMensagem {
    opmOK,
    opmYesNo,
    opmDestaqueVia,
    opmExibirMsgOperador,
    opmRemoverMsgOperador,
    opmExibirMsgCliente,
    opmRemoverMsgCliente,
};
enum class TPdvTEFDOperacaoECF { opeAbreGerencial, opeFechaGerencial, opeFechaVinculado, opePulaLinhas, opeCancelaCupom, opeOutra };
enum class TPdvTEFDTipoRelatorio { trGerencial, trVinculado, trNenhum };
enum class TPdvTEFDInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum class TPdvTEFDEstadoReq {
    reqNenhum,
    reqIniciando,
    reqCriandoArquivo,
    reqAguardandoResposta,
    reqConferindoResposta,
    reqFinalizada,
};
enum class TPdvTEFDEstadoResp { respNenhum, respAguardandoResposta, respProcessando, respConcluida };
enum class TPdvTEFDCliSiTefOperacaoCampo { tcString, tcDouble, tcCMC7, tcBarCode, tcStringMask };

// What the classic client asks of its owner while it works, on the caller's thread: messages,
// the waits, the fiscal printer's commands for its receipts and what the printer holds. A
// `retorno` of 1 is done, 0 the printer failed.
class TPdvTEFDEventos {
public:
    virtual ~TPdvTEFDEventos();
    virtual void AguardaResp(const QString &arquivo, int segundosTimeOut, bool &interromper) = 0;
    // Yes/No answers 1 for Yes, 0 for No; the others 1.
    virtual int ExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString &mensagem) = 0;
    virtual void ComandaECF(TPdvTEFDOperacaoECF operacao, const TTefTransacao &resposta, int &retorno) = 0;
    virtual void ComandaECFPagamento(const QString &indiceECF, double valor, int &retorno) = 0;
    virtual void ComandaECFAbreVinculado(const QString &coo, const QString &indiceECF, double valor, int &retorno) = 0;
    virtual void ComandaECFImprimeVia(TPdvTEFDTipoRelatorio tipo, int via, const QStringList &imagem, int &retorno) = 0;
    virtual QString InfoECF(TPdvTEFDInfoECF operacao) = 0;
    virtual void DepoisConfirmarTransacoes(const QList<TTefTransacao> &confirmadas) = 0;
    virtual void AntesCancelarTransacao(const TTefTransacao &resposta) = 0;
    virtual void DepoisCancelarTransacoes(const QList<TTefTransacao> &canceladas) = 0;
    virtual void MudaEstadoReq(TPdvTEFDEstadoReq estado) = 0;
    virtual void MudaEstadoResp(TPdvTEFDEstadoResp estado) = 0;
    // CliSiTef's own menu and field; `voltar` set asks for the previous step.
    virtual void CliSiTefExibeMenu(const QString &titulo, const QStringList &opcoes, bool &voltar, int &item) = 0;
    virtual void CliSiTefObtemCampo(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, int tipoCampo,
                                    TPdvTEFDCliSiTefOperacaoCampo operacao, QString &resposta, bool &digitado,
                                    bool &voltar) = 0;
};

// What the sale asks of the TEF client after the coupon's close.
class TPdvTEFD {
public:
    virtual ~TPdvTEFD();
    virtual bool TemTransacoesPendentes() = 0;
    // A card payment of `valor` for the coupon `documento`, printed later under the tender
    // `formaPagamento`. True with the answer when approved; the transaction is then pending.
    virtual bool CRT(double valor, const QString &formaPagamento, const QString &documento,
                     TTefTransacao &resposta) = 0;
    // Prints the receipts of the pending transactions and confirms them. Throws on a failure;
    // the transactions then stay pending.
    virtual void ImprimirTransacoesPendentes() = 0;
    virtual void CancelarTransacoesPendentes() = 0;
    // The approvals not yet confirmed with the host, and one of them confirmed (without its
    // receipt, which a crash took) or undone by its network and NSU. Throws when the host refuses.
    virtual QList<TTefTransacao> TransacoesPendentes() = 0;
    virtual void ConfirmarTransacao(const QString &rede, const QString &nsu) = 0;
    virtual void DesfazerTransacao(const QString &rede, const QString &nsu) = 0;
    // A confirmed transaction given back to the customer (the client's cancellation, "CNC"), by
    // its network, NSU and amount. False when the operator gave it up; throws when the client
    // does not know it or the host refuses.
    virtual bool CancelarTransacao(const QString &rede, const QString &nsu, double valor) = 0;
    // The client's administrative functions (reprints, cancellations, reports). True when one ran.
    virtual bool ADM() = 0;
    // The owner's handlers; without them the client prints straight on its printer.
    virtual void SetEventos(TPdvTEFDEventos *eventos) { m_eventos = eventos; }
    TPdvTEFDEventos *Eventos() const { return m_eventos; }
    // The kind of TEF program the next transaction goes to (a card contract's client kind).
    virtual void SetGPAtual(int gp) { m_gpAtual = gp; }
    int GPAtual() const { return m_gpAtual; }

private:
    int m_gpAtual = 0;
    TPdvTEFDEventos *m_eventos = nullptr;
};

class ETefError : public PdvError {
public:
    using PdvError::PdvError;
};

// The customer paid on the terminal and only the terminal can give it back (a POS payment): the
// till cannot undo it, the cashier must.
class ETefPagoNoTerminal : public ETefError {
public:
    using ETefError::ETefError;
};

class QJsonObject;

// The emulators' state file: read whole (empty when missing), written through a renamed file.
namespace TefArquivo {
QJsonObject le(const QString &arquivo);
void grava(const QString &arquivo, const QJsonObject &conteudo);
} // namespace TefArquivo

// TefEmulator keeps its transactions in a file of its folder, as the client keeps its pending
// answers, so a restart still sees what a crash left pending. Receipts go to the fiscal printer
// as linked receipts of its last coupon under the given payment code. It can be told to fail
// the next print.
class TefEmulator : public TPdvTEFD {
public:
    explicit TefEmulator(const QString &pasta, TPdvECF *ecf = nullptr, const QString &formaPagamento = {});

    // What a card payment leaves behind.
    void AdicionaTransacao(const TTefTransacao &t);
    // The next print fails, after `depoisDe` receipts printed (and confirmed) by it.
    void falhaProximaImpressao(const QString &texto, int depoisDe = 0)
    {
        m_falha = texto;
        m_falhaDepoisDe = depoisDe;
    }
    void recusaProxima() { m_recusa = true; }
    // The customer's next card: debit, instalments and who finances them (0, 1 the administrator,
    // 2 the shop).
    void proximoCartao(bool debito, int parcelas, int parceladoPor)
    {
        m_proximo = {debito, parcelas, parceladoPor};
    }
    QList<int> ClientesUsados() const { return m_clientes; }
    // The next transaction's questions of a CliSiTef client: a menu (options) or a field.
    struct PerguntaSiTef {
        QString titulo;
        QStringList opcoes; // empty: a field
        int tamanhoMinimo = 0, tamanhoMaximo = 0;
    };
    void programaPerguntasSiTef(const QList<PerguntaSiTef> &perguntas) { m_perguntasSiTef = perguntas; }
    // What the owner answered to them.
    QStringList RespostasSiTef() const { return m_respostasSiTef; }

    QList<TTefTransacao> Pendentes() const { return m_pendentes; }
    QList<TTefTransacao> Confirmadas() const { return m_confirmadas; }
    QList<TTefTransacao> Canceladas() const { return m_canceladas; }

    bool TemTransacoesPendentes() override { return !m_pendentes.isEmpty(); }
    QList<TTefTransacao> TransacoesPendentes() override { return m_pendentes; }
    void ConfirmarTransacao(const QString &rede, const QString &nsu) override;
    void DesfazerTransacao(const QString &rede, const QString &nsu) override;
    bool CancelarTransacao(const QString &rede, const QString &nsu, double valor) override;
    bool CRT(double valor, const QString &formaPagamento, const QString &documento, TTefTransacao &resposta) override;
    void ImprimirTransacoesPendentes() override;
    void CancelarTransacoesPendentes() override;
    bool ADM() override;

private:
    // The request's exchange as the owner sees it: states, the wait, CliSiTef's questions, and
    // the host's answer to the operator (a denied charge told as the client tells it, in a
    // message to acknowledge). False when the owner interrupted it.
    bool troca(const QString &header, bool negada = false);
    void carrega();
    void grava() const;
    int pendente(const QString &rede, const QString &nsu) const;

    QString m_arquivo;
    TPdvECF *m_ecf;
    QString m_forma;
    QString m_falha;
    int m_falhaDepoisDe = 0;
    bool m_recusa = false;
    struct {
        bool debito = false;
        int parcelas = 1, parceladoPor = 0;
    } m_proximo;
    QList<int> m_clientes;
    QList<PerguntaSiTef> m_perguntasSiTef;
    QStringList m_respostasSiTef;
    QList<TTefTransacao> m_pendentes, m_confirmadas, m_canceladas;
};
