// What the data module answers to the classic TEF client's events: the waits and messages on the
// open screens' labels, the fiscal printer's commands for the card receipts with their PAF
// registers, the printer's state, and the requests' states.
#pragma once

#include <platform/tef/pdvtefd.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

class TFrmDM;

// TTefEventosDM: made by the program's wiring, which hands it to the client. The screens are the
// view's. Printer failures become `retorno` 0 for the client to decide; they are never thrown.
class TTefEventosDM : public TPdvTEFDEventos {
public:
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The TEF message label of the screen that shows them (the sale's, else the main
        // frame's) and of the multi-card dialog when open; its text now.
        virtual void MensagemTef(const QString &mensagem) = 0;
        virtual QString TextoMensagemTef() const = 0;
        // The main frame's TEF message label alone.
        virtual void LimpaMensagemPrincipal() = 0;
        // The request and response labels ("LblTefTeste") of the sale screen and the main frame.
        virtual void EstadoTef(const QString &texto) = 0;
        // The main frame's status label back to its rest ("0"), the request timer stopped.
        virtual void ReiniciaStatus() = 0;
        virtual void BloqueiaEntrada(bool bloqueia) = 0;
        // The main frame's "Cancela cupom".
        virtual void CancelaCupom() = 0;
        // The main frame's buttons by the printer's state.
        virtual void HabilitaBotao(const QString &estado) = 0;
        // CliSiTef's dialogs: the chosen position, -1 for a cancel; `voltar` for "Retorna".
        virtual int MenuSiTef(const QString &titulo, const QStringList &opcoes, bool &voltar) = 0;
        virtual bool CampoSiTef(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo,
                                TPdvTEFDCliSiTefOperacaoCampo operacao, QString &resposta, bool &voltar) = 0;
        virtual void ProcessaEventos() = 0;
        virtual void Espera(int milissegundos) = 0;
    };

    TTefEventosDM(TFrmDM &dm, TVisao &visao) : m_dm(dm), m_visao(visao) {}

    void AguardaResp(const QString &arquivo, int segundosTimeOut, bool &interromper) override;
    int ExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString &mensagem) override;
    void ComandaECF(TPdvTEFDOperacaoECF operacao, const TTefTransacao &resposta, int &retorno) override;
    void ComandaECFPagamento(const QString &indiceECF, double valor, int &retorno) override;
    void ComandaECFAbreVinculado(const QString &coo, const QString &indiceECF, double valor, int &retorno) override;
    void ComandaECFImprimeVia(TPdvTEFDTipoRelatorio tipo, int via, const QStringList &imagem, int &retorno) override;
    QString InfoECF(TPdvTEFDInfoECF operacao) override;
    void DepoisConfirmarTransacoes(const QList<TTefTransacao> &confirmadas) override;
    void AntesCancelarTransacao(const TTefTransacao &resposta) override;
    void DepoisCancelarTransacoes(const QList<TTefTransacao> &canceladas) override;
    void MudaEstadoReq(TPdvTEFDEstadoReq estado) override;
    void MudaEstadoResp(TPdvTEFDEstadoResp estado) override;
    void CliSiTefExibeMenu(const QString &titulo, const QStringList &opcoes, bool &voltar, int &item) override;
    void CliSiTefObtemCampo(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, int tipoCampo,
                            TPdvTEFDCliSiTefOperacaoCampo operacao, QString &resposta, bool &digitado,
                            bool &voltar) override;

    // "Confirmado: CRT ID: ... Campo 11: ..." for one confirmed answer.
    static QString TextoConfirmado(const TTefTransacao &t);

private:
    int gp() const;
    // R06 of `denominacao` with the printer's counters, and for a card receipt its R07 with the
    // value of the card the receipt was opened for (the coupon's paid total when unknown).
    void registros(const QString &denominacao, bool comR07);

    TFrmDM &m_dm;
    TVisao &m_visao;
    double m_valorVinculado = 0; // the card of the linked receipt open
};

// The classic TEF's administrative functions from the main frame: an open report closed, a coupon
// in sale cancelled, then the client's menu for the first TEF contract's client kind. Without a
// TEF contract nothing runs.
class TTefAdministracao {
public:
    TTefAdministracao(TFrmDM &dm, TTefEventosDM::TVisao &visao) : m_dm(dm), m_visao(visao) {}
    void Executa();

private:
    TFrmDM &m_dm;
    TTefEventosDM::TVisao &m_visao;
};
