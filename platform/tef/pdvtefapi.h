// The TEF API client of the till (a card-terminal library the till links to, not a separate
// program) and an emulator of it. A payment asks its questions through the owner's events, and
// its answer stays pending until the owner finalises it (confirm or undo) or the next start
// resolves it.
#pragma once

#include <platform/pdverror.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

enum class TPdvTEFStatusTransacao {
    tefstsSucessoAutomatico,
    tefstsSucessoManual,
    tefstsErroImpressao,
    tefstsErroDispesador,
    tefstsErroEnergia,
    tefstsErroDiverso,
};
enum class TPdvTEFTratamentoPendente { tefpenConfirmar, tefpenEstornar, tefpenPerguntar };
enum class TPdvTEFOperacaoInicializacao { tefopiNenhum, tefopiProcessarPendentes, tefopiCancelarOuEstornar };
enum class TPdvTEFExibicaoQRCode { qrapiNaoSuportado, qrapiAuto, qrapiExibirPinPad, qrapiExibirAplicacao };
enum class TPdvTEFTela { telaTodas, telaOperador, telaCliente };
enum class TPdvTEFTipoEntrada { somenteLeitura, numerico, alfabetico, alfanumerico, todos };
enum class TPdvTEFModalidadePagto { tefmpNaoDefinido, tefmpCartao };
enum class TPdvTEFTipoCartao { teftcCredito, teftcDebito };
enum class TPdvTEFFinanciamento {
    tefmfNaoDefinido,
    tefmfAVista,
    tefmfParceladoEmissor,
    tefmfParceladoEstabelecimento,
    tefmfPredatado,
};
enum class TPdvTEFParceladoPor { parcNenhum, parcADM, parcLoja };
enum class TPdvTEFTipoOperacao { opOutras, opAvista, opParcelado, opPreDatado };

// What a card payment asks of the host. Parcelas 0 leaves the number to the customer.
struct TPdvTEFPagamento {
    QString identificadorTransacao;
    double valor = 0;
    TPdvTEFModalidadePagto modalidade = TPdvTEFModalidadePagto::tefmpCartao;
    QList<TPdvTEFTipoCartao> cartoesAceitos;
    TPdvTEFFinanciamento financiamento = TPdvTEFFinanciamento::tefmfNaoDefinido;
    int parcelas = 0;
    QDate dataPreDatado;
    QString dadosAdicionais;
};

struct TPdvTEFDadosAutomacao {
    QString nomeSoftwareHouse;
    QString cnpjSoftwareHouse;
    QString nomeAplicacao;
    QString versaoAplicacao;
    bool autoAtendimento = false;
    bool imprimeViaClienteReduzida = false;
    bool suportaDesconto = false;
    bool suportaSaque = false;
};

struct TPdvTEFDadosEstabelecimento {
    QString razaoSocial;
    QString cnpj;
};

struct TPdvTEFAPIConfiguracao {
    QString modelo; // "tefApiPayGoWeb"
    QString arquivoLog;
    TPdvTEFTratamentoPendente tratamentoTransacaoPendente = TPdvTEFTratamentoPendente::tefpenPerguntar;
    TPdvTEFOperacaoInicializacao tratamentoTransacaoInicializacao =
        TPdvTEFOperacaoInicializacao::tefopiProcessarPendentes;
    bool confirmarTransacaoAutomaticamente = false;
    TPdvTEFExibicaoQRCode exibicaoQRCode = TPdvTEFExibicaoQRCode::qrapiAuto;
    TPdvTEFDadosAutomacao automacao;
    TPdvTEFDadosEstabelecimento estabelecimento;
};

// One answer of the client: "CRT" payment, "CNC" cancellation, "ADM" administrative.
struct TPdvTEFResp {
    QString header;
    QString rede;
    QString nsu;
    QString nsuTransacaoCancelada;
    QString finalizacao;
    QString autorizacao;
    QString bandeira;
    QString carteiraDigital; // the digital wallet that paid, when one did
    QString codigoBandeiraPadrao; // the brand's name as the host knows it
    bool credito = false, debito = false;
    TPdvTEFParceladoPor parceladoPor = TPdvTEFParceladoPor::parcNenhum;
    TPdvTEFTipoOperacao tipoOperacao = TPdvTEFTipoOperacao::opOutras;
    int parcelas = 1;
    double valorTotal = 0;
    bool sucesso = false;
    bool confirmar = false;
    QString textoEspecialOperador;
    QStringList imagemComprovante1aVia; // customer copy
    QStringList imagemComprovante2aVia; // establishment copy
    QDateTime dataHoraTransacaoLocal;
};

// A question for one field typed by the operator.
struct TPdvTEFDefinicaoCampo {
    QString titulo;
    int tamanhoMinimo = 0;
    int tamanhoMaximo = 0;
    QString valorInicial;
    bool ocultar = false;
    QString mascaraDeCaptura;
    TPdvTEFTipoEntrada tipoDeEntrada = TPdvTEFTipoEntrada::todos;
};

// What the client asks of its owner while it works; all called on the caller's thread from
// inside the client's operations.
class TPdvTEFAPIEventos {
public:
    virtual ~TPdvTEFAPIEventos();
    virtual void QuandoDetectarTransacaoPendente(const TPdvTEFResp &resposta) = 0;
    // Called while the host is asked; `cancelar` set by the owner stops the operation.
    virtual void QuandoEsperarOperacao(bool &cancelar) = 0;
    virtual void QuandoExibirMensagem(const QString &mensagem, TPdvTEFTela tela, int milissegundos) = 0;
    virtual void QuandoExibirQRCode(const QString &dados) = 0;
    virtual void QuandoFinalizarOperacao(const TPdvTEFResp &resposta) = 0;
    virtual void QuandoFinalizarTransacao(const TPdvTEFResp &resposta, TPdvTEFStatusTransacao status) = 0;
    virtual void QuandoGravarLog(const QString &linha) = 0;
    virtual void QuandoPerguntarCampo(const TPdvTEFDefinicaoCampo &campo, QString &resposta, bool &cancelado,
                                      bool &validado) = 0;
    // `item` comes with the position proposed and goes back with the chosen one (−1 cancel,
    // −2 back).
    virtual void QuandoPerguntarMenu(const QString &titulo, const QStringList &opcoes, int &item) = 0;
};

class ETefApiError : public PdvError {
public:
    using PdvError::PdvError;
};

class TPdvTEFAPI {
public:
    virtual ~TPdvTEFAPI();

    virtual void SetEventos(TPdvTEFAPIEventos *eventos) = 0;
    virtual TPdvTEFAPIConfiguracao Configuracao() const = 0;
    virtual void SetConfiguracao(const TPdvTEFAPIConfiguracao &configuracao) = 0;

    // Throws ETefApiError when the library or the host cannot be reached. Pending answers
    // are handled as the configuration's start-up treatment says.
    virtual void Inicializar() = 0;
    virtual void DesInicializar() = 0;
    virtual bool Inicializado() const = 0;

    // A card payment. True when approved; the approval is RespostasTEF().last() and stays
    // pending until FinalizarTransacao unless the configuration confirms automatically.
    virtual bool EfetuarPagamento(const TPdvTEFPagamento &pagamento) = 0;
    // Undoes an approved payment of the host.
    virtual bool CancelarTransacao(const QString &rede, const QString &nsu, double valor) = 0;
    // The administrative menu of the host (reprints, cancellations, reports).
    virtual bool EfetuarAdministrativa() = 0;

    // Confirms (success statuses) or undoes the last answer, or the one named.
    virtual void FinalizarTransacao(TPdvTEFStatusTransacao status, const QString &rede = {},
                                    const QString &nsu = {}, const QString &finalizacao = {}) = 0;
    // Resolves the pending answer reported by QuandoDetectarTransacaoPendente.
    virtual void ResolverTransacaoPendente(TPdvTEFStatusTransacao status) = 0;

    virtual QList<TPdvTEFResp> RespostasTEF() const = 0;
    virtual void LimparRespostasTEF() = 0;
    // The approvals not finalised yet.
    virtual QList<TPdvTEFResp> TransacoesPendentes() const = 0;
    // The answer of a network, NSU and finalisation among RespostasTEF; null when none.
    virtual const TPdvTEFResp *AcharTransacao(const QString &rede, const QString &nsu,
                                              const QString &finalizacao) const = 0;
};

// TefApiEmulator keeps the approved and not yet finalised answers in a file of its folder, so a
// crash leaves them pending for the next start. What a payment asks and answers is scripted per
// case: the questions are put to the owner's events in order (a cancelled question, a refusal
// or the operator's Esc during the wait refuse the payment); without a script a payment asks
// nothing and is approved.
class TefApiEmulator : public TPdvTEFAPI {
public:
    struct Pergunta {
        enum class Tipo { Menu, Campo, Mensagem } tipo = Tipo::Mensagem;
        QString titulo;            // the menu's title or the message
        QStringList opcoes;        // menu
        TPdvTEFDefinicaoCampo campo;
        TPdvTEFTela tela = TPdvTEFTela::telaOperador;
        int milissegundos = 0;
    };

    explicit TefApiEmulator(const QString &pasta);

    // The next payment asks these, then is answered as set below.
    void ProgramaPerguntas(const QList<Pergunta> &perguntas) { m_perguntas = perguntas; }
    // The payment after `aprovadas` more approvals is refused with `texto`.
    void RecusaProxima(const QString &texto, int aprovadas = 0)
    {
        m_recusa = texto;
        m_aprovacoesAntesDaRecusa = aprovadas;
    }
    void ProximaComCarteira(const QString &carteira) { m_carteira = carteira; }
    // The brand the host names in its next approval ("VISA CREDITO", ...).
    void ProximaBandeira(const QString &bandeira) { m_bandeira = bandeira; }
    // The instalments the customer chooses when the payment leaves the number open.
    void ProximasParcelas(int parcelas) { m_parcelasCliente = parcelas; }
    // What the last payment asked.
    TPdvTEFPagamento UltimoPagamento() const { return m_ultimoPagamento; }
    void FalhaInicializacao(const QString &texto) { m_falhaInicio = texto; }

    // What the owner answered to the scripted questions of the last payment.
    QStringList Respostas() const { return m_respostas; }
    QList<TPdvTEFResp> Pendentes() const { return m_pendentes; }
    QList<TPdvTEFResp> Confirmadas() const { return m_confirmadas; }
    QList<TPdvTEFResp> Desfeitas() const { return m_desfeitas; }
    QList<TPdvTEFStatusTransacao> StatusFinalizados() const { return m_status; }

    void SetEventos(TPdvTEFAPIEventos *eventos) override { m_eventos = eventos; }
    TPdvTEFAPIConfiguracao Configuracao() const override { return m_config; }
    void SetConfiguracao(const TPdvTEFAPIConfiguracao &c) override { m_config = c; }
    void Inicializar() override;
    void DesInicializar() override { m_inicializado = false; }
    bool Inicializado() const override { return m_inicializado; }
    bool EfetuarPagamento(const TPdvTEFPagamento &pagamento) override;
    bool CancelarTransacao(const QString &rede, const QString &nsu, double valor) override;
    bool EfetuarAdministrativa() override;
    void FinalizarTransacao(TPdvTEFStatusTransacao status, const QString &rede, const QString &nsu,
                            const QString &finalizacao) override;
    void ResolverTransacaoPendente(TPdvTEFStatusTransacao status) override;
    QList<TPdvTEFResp> RespostasTEF() const override { return m_respostasTef; }
    void LimparRespostasTEF() override { m_respostasTef.clear(); }
    QList<TPdvTEFResp> TransacoesPendentes() const override { return m_pendentes; }
    const TPdvTEFResp *AcharTransacao(const QString &rede, const QString &nsu,
                                      const QString &finalizacao) const override;

private:
    bool pergunta();
    void finaliza(int indice, TPdvTEFStatusTransacao status);
    int pendente(const QString &rede, const QString &nsu, const QString &finalizacao) const;
    TPdvTEFResp resposta(const QString &header, double valor);
    void carrega();
    void grava() const;
    void log(const QString &linha);

    QString m_arquivo;
    TPdvTEFAPIEventos *m_eventos = nullptr;
    TPdvTEFAPIConfiguracao m_config;
    bool m_inicializado = false;
    int m_nsu = 0;
    int m_pendenteInicio = -1;
    int m_aprovacoesAntesDaRecusa = 0;
    QList<Pergunta> m_perguntas;
    QString m_recusa, m_carteira, m_falhaInicio, m_bandeira;
    int m_parcelasCliente = 2;
    TPdvTEFPagamento m_ultimoPagamento;
    QStringList m_respostas;
    QList<TPdvTEFResp> m_respostasTef, m_pendentes, m_confirmadas, m_desfeitas;
    QList<TPdvTEFStatusTransacao> m_status;
};
