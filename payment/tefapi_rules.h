// The card terminal side of the payment: the NSU duplicate rule, the TEF API set-up from the
// TEF API card contract, what the data module answers to the TEF API client's events, and the
// TEF API receipts.
#pragma once

#include <core/result.h>
#include <platform/tef/pdvtefapi.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class TFrmDM;
class TSistema;

// TValidacao: one card receipt pays once. Called by the multi-card dialog for each typed or
// charged line; reads the sale instalments and the till's card receipts, writes nothing.
class TValidacao {
public:
    // Success when the administrator, brand and NSU (and the authorisation, when given) were
    // not used yet by a sale that stands or by a card receipt of the till; else the refusal's
    // text. A blank NSU passes without asking the database.
    static Result<> ValidaCartaoNSU(FbDatabase &conexao, const QString &autorizacao, const QString &nsu,
                                    int bandeira, int administradora);
};

// The TEF API card contract (the first of kind 4) as the set-up and the receipts read it.
struct TContratoTefApi {
    bool existe = false;
    int tratamentoPendente = 2;     // CTC_TPE
    int tratamentoInicializacao = 1; // CTC_PNI
    bool autoAtendimento = false, viaClienteReduzida = false, confirmaAutomatico = false, suportaDesconto = false,
         suportaSaque = false;
    QString utilizaPix;              // CTC_UPT
    int qrCode = 1;                  // CTC_QRC
    QString imprimeComprovante;      // CTC_ICN: "N" the till prints them
    int viaCliente = 0;              // CTC_IVC

    static TContratoTefApi Le(FbDatabase &conexao);
    static TPdvTEFExibicaoQRCode ExibicaoQRCode(int ctcQrc);
};

// TTefApiInicio: configures and (re)starts the data module's TEF API client. Called by the main
// frame at start and before its administrative functions, and by the multi-card dialog when
// the client is not started when a card is charged.
class TTefApiInicio {
public:
    explicit TTefApiInicio(TFrmDM &dm) : m_dm(dm) {}

    // False (client left stopped) without a TEF API contract, a branch row or a client on this
    // station. The software house's identity comes from installation settings. Errors of the
    // client reach the caller.
    bool ConfiguraTEFAPI();
    // True when the client is started afterwards; a failure shows "Erro ao inicilizar TEF API".
    bool InicializaTEFAPI();

private:
    TFrmDM &m_dm;
};

// TComprovantesTefApi: collects the copies of the TEF API answers into the data module's two
// lists, prints them by the TEF API contract's settings and files the establishment copy in the
// user's "TefApi" folder. The printer is the program's (a document on the ordinary printer).
class TComprovantesTefApi {
public:
    class TImpressora {
    public:
        virtual ~TImpressora() = default;
        virtual void ImprimeComprovanteTefApi(const QStringList &comprovante) = 0;
    };

    TComprovantesTefApi(TFrmDM &dm, TImpressora &impressora) : m_dm(dm), m_impressora(impressora) {}

    // Every answer the client holds, printed; the file for `resposta`. Nothing without one.
    void ImprimirTodosComprovantes(const TPdvTEFResp *resposta);
    void ImprimirComprovantes(const TPdvTEFResp &resposta);
    void ImprimirRelatorio(const QString &texto);
    bool DeveImprimirViaCliente() const;
    // "TefApi/dd-mm-yyyy_NSU.txt" under the user's folder; the NSU's digits only.
    static QString ArquivoComprovante(const TSistema &sistema, const TPdvTEFResp &resposta);

private:
    TFrmDM &m_dm;
    TImpressora &m_impressora;
};

// TTefApiEventosDM: the data module's answers to the TEF API client. The dialogs are the view's;
// what they may show follows the data module's mTipoItemTefApi (−1 nothing, 1 a multi-card
// payment, 2 the administrative functions). It never shows a dialog the Part of the program
// running did not ask for.
class TTefApiEventosDM : public TPdvTEFAPIEventos {
public:
    enum class TTipoCampo { tcoString, tcoNumeric, tcoCurrency, tcoAlfa, tcoAlfaNum, tcoDecimal };
    struct TCampo {
        QString titulo;
        int tamanhoMinimo = 0, tamanhoMaximo = 0;
        QString valorInicial, mascara;
        bool ocultar = false, somenteLeitura = false;
        TTipoCampo tipo = TTipoCampo::tcoString;
    };

    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The option chosen (its position), −2 for "Voltar", −1 for any other close.
        virtual int Menu(const QString &titulo, const QStringList &opcoes, int selecionado, bool atalhos,
                         bool voltar) = 0;
        // False unless OK; the typed answer in `resposta`.
        virtual bool Campo(const TCampo &campo, QString &resposta) = 0;
        // The operator's message dialog, closing by itself after `milissegundos` (0: on OK).
        virtual void Mensagem(const QString &mensagem, int milissegundos) = 0;
        // The TEF message labels of the open screens.
        virtual void MensagemTef(const QString &mensagem) = 0;
        virtual void ProcessaEventos() = 0;
    };

    TTefApiEventosDM(TFrmDM &dm, TVisao &visao, TComprovantesTefApi &comprovantes)
        : m_dm(dm), m_visao(visao), m_comprovantes(comprovantes)
    {
    }

    static TTipoCampo TipoCampo(const TPdvTEFDefinicaoCampo &definicao);

    void QuandoDetectarTransacaoPendente(const TPdvTEFResp &resposta) override;
    void QuandoEsperarOperacao(bool &cancelar) override;
    void QuandoExibirMensagem(const QString &mensagem, TPdvTEFTela tela, int milissegundos) override;
    void QuandoExibirQRCode(const QString &) override {}
    void QuandoFinalizarOperacao(const TPdvTEFResp &resposta) override;
    void QuandoFinalizarTransacao(const TPdvTEFResp &resposta, TPdvTEFStatusTransacao status) override;
    void QuandoGravarLog(const QString &) override {}
    void QuandoPerguntarCampo(const TPdvTEFDefinicaoCampo &campo, QString &resposta, bool &cancelado,
                              bool &validado) override;
    void QuandoPerguntarMenu(const QString &titulo, const QStringList &opcoes, int &item) override;

private:
    TPdvTEFAPI *cliente() const;

    TFrmDM &m_dm;
    TVisao &m_visao;
    TComprovantesTefApi &m_comprovantes;
};
