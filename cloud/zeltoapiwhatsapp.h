// The cloud hub's WhatsApp routes: instances, number checks, templates, text and media sends, the
// send tasks, and the message builder that fills a template and sends it.
#pragma once

#include <cloud/zeltonuvemapi.h>
#include <platform/relogio.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <utility>
#include <vector>

// What the local register and the controller take (whatsappparametros.h).
struct TParametros;

// Records received from the hub.
struct TIntegracoesWhatsAppInstanciaCriarDTO {
    QString qrcode;
    bool status = false;
    QString nome;
    QString foto;
    QString numero;
};

struct TIntegrationDTO {
    QString integration;
    QString token;
    QString webhook_wa_business;
};

// One instance; names made for this program read "<contract>-ERP-<branch 3 digits>-<nickname>".
struct TItemDTO {
    QString apikey;
    QString instanceId;
    QString instanceName;
    TIntegrationDTO integration;
    QString serverUrl;
    QString status; // "open", "connecting", anything else disconnected
    QString owner; // the phone as a WhatsApp address
    QString profileName;
    QString profilePictureUrl;
    QString tipo;
};

struct TIntegracoesWhatsAppInstanciasBuscarDTO {
    std::vector<TItemDTO> Items;
};

// A template; tipoDocumento 1 sale, 2 fiscal note, 3 bank slip.
struct TMensagemConfiguracaoItemDTO {
    QString contrato;
    QDateTime createdAt;
    int filial = 0;
    QString _id;
    QString instancia;
    QString mensagem;
    QString mensagemAnexo;
    QString mensagemApresentacao;
    QString mensagemIdentificacao;
    bool mensagemUnica = false;
    QString tipoCampanha;
    int tipoDocumento = 0;
    QString titulo;
    QDateTime updatedAt;
    int __v = 0;
    QString origem;
};

struct TMensagemConfiguracaoConsultaDTO {
    std::vector<TMensagemConfiguracaoItemDTO> Items;
};

// A send task; status "P" pending, "S" sent, "E" failed.
struct TBuscaTarefaDTO {
    QString campanha;
    QString contrato;
    QDateTime createdAt;
    QString _id;
    QString mensagem;
    QString status;
    QDateTime updatedAt;
    int __v = 0;
};

// A template as it is saved; an empty _id makes the hub create a new one.
struct TIntegracoesConfiguraMengamEnviaDTO {
    QString contrato;
    int filial = 0;
    QString _id;
    QString instancia;
    QString mensagem;
    QString mensagemAnexo;
    QString mensagemApresentacao;
    QString mensagemIdentificacao;
    bool mensagemUnica = false;
    QString tipoCampanha;
    int tipoDocumento = 0;
    QString titulo;
    QString origem;
};

// A text message to send.
struct TVOWhatsAppMensagem {
    QString FContrato;
    QString FOrigem = QStringLiteral("dideduvu");
    QString FNomeInstancia;
    QStringList FContatos;
    QString FMensagem;
    bool FUsaSaldo = false;
    QString GetContatos() const { return FContatos.join(QLatin1Char(',')); }
};

// A message with a local file attached.
struct TVOWhatsAppMidia {
    QString FContrato;
    QString FOrigem = QStringLiteral("dideduvu");
    QString FNomeInstancia;
    QStringList FContatos;
    QString FMensagem;
    QString FArquivoUrl;
    QString FTipoMedia;
    QString FArquivo;
    QString FUsaSaldo = QStringLiteral("false");
    QString GetContatos() const { return FContatos.join(QLatin1Char(',')); }
};

// What the message builder takes; the media send's results come back in FEnvio*.
struct TVOWhatsAppMontaMensagem {
    QString FContrato;
    QString FOrigem = QStringLiteral("dideduvu");
    QString FNomeInstancia;
    QStringList FContatos;
    QString FArquivoUrl;
    QString FTipoMedia;
    QString FArquivo; // the local file to attach; empty for none
    QString FUsaSaldo = QStringLiteral("false");
    int FTipoDocumento = 0;
    QString FTipoCampanha;
    bool FVisualizacao = false; // a preview: the texts below instead of a template
    bool FEnviar = true;
    QString FMensagemExtra;
    QString FMensagemAnexo;
    QString FMensagemApresentacao;
    QString FMensagemIdentificacao;
    QString FMensagemTitulo;
    bool FMensagemUnica = true;
    QString FEnvioStatus;
    QString FEnvioID;
    QString FEnvioData;
    QString FArquivoEmissao; // dd/mm/yyyy
    QString FArquivoVencimento; // dd/mm/yyyy, may be empty
    QString GetContatos() const { return FContatos.join(QLatin1Char(',')); }
};

// TFrmLibWhatsAppDicionario: the placeholders of the templates' texts and their values. Today's
// entries are fixed when it is made; the document's are read from the two dates at each GetTexto.
class TFrmLibWhatsAppDicionario {
public:
    struct TItens {
        QString FParametro;
        QString FTexto;
    };

    explicit TFrmLibWhatsAppDicionario(const QDate &hoje = Relogio::hoje());
    // Throws PdvError when the issue date is not a dd/mm/yyyy date.
    void CarregaInformacoesArquivos();
    // Every known placeholder replaced; then one unknown "{$...$}" span removed.
    QString GetTexto(const QString &texto);

    QString T_DocumentoEmissao;
    QString T_DocumentoVencimento;
    std::vector<TItens> FLista;
};

// TZeltoApiWhatsApp: the hub's WhatsApp routes, one request each, from the hub's base address
// for the contract (TZeltoNuvemAPI::BaseURL of the system when made over one). Failures follow
// each route's rule: a box "Erro de conexão com o WhatsApp, favor tentar mais tarde", an empty
// result, or a PdvError with the route's prefix.
class TZeltoApiWhatsApp {
public:
    // The installation's hub settings, the address for the system's workstation.
    explicit TZeltoApiWhatsApp(const TSistema &sistema);
    TZeltoApiWhatsApp(NuvemHubConfig config, std::function<QString(const QString &contrato)> baseUrl);

    TIntegracoesWhatsAppInstanciaCriarDTO CriaInstancia(const QString &nome, const QString &contrato) const;
    TIntegracoesWhatsAppInstanciasBuscarDTO BuscaInstancias(const QString &contrato) const;
    bool ExcluirInstancia(const QString &nome, const QString &contrato) const;
    bool DesconectarInstancia(const QString &nome, const QString &contrato) const;
    // The numbers the hub says are on WhatsApp, in reply order.
    QStringList ValidaNumeros(const QString &nome, const QString &contrato, const QStringList &contatos) const;
    bool EnviarMensagem(const TVOWhatsAppMensagem &mensagem, TVOWhatsAppMontaMensagem &parametros) const;
    bool EnviarMensagemMidia(const TVOWhatsAppMidia &mensagem, TVOWhatsAppMontaMensagem &parametros) const;
    TMensagemConfiguracaoConsultaDTO BuscaMensagemPadrao(const QString &contrato) const;
    bool SalvaMensagemPadrao(const TIntegracoesConfiguraMengamEnviaDTO &modelo, const QString &contrato) const;
    // The instance's "state", empty when the hub did not answer it.
    QString StatusInstancia(const TParametros &parametros) const;
    bool DeletaMensagemPadrao(const QString &contrato, const QString &id) const;
    // Fills the template (or the preview's texts), sends when FEnviar and returns the whole text;
    // empty when a send failed or the build could not be made.
    QString MontaMensagem(TVOWhatsAppMontaMensagem &parametros) const;

    // The media category and MIME type of a file name (case-sensitive), empty when none fits.
    static QString TipoMidiaArquivo(const QString &arquivo);
    static QString ContentTypeArquivo(const QString &arquivo);
    // The template's JSON as saved: without "_id" when it is empty.
    static QByteArray JsonModelo(const TIntegracoesConfiguraMengamEnviaDTO &modelo);

    // One request to the hub with the client's headers; throws PdvError when no answer came.
    RespostaHttp Requisicao(const QByteArray &metodo, const QString &contrato, const QString &rota,
                            const QByteArray &corpo = {}, const QByteArray &tipoConteudo = "application/json") const;

private:
    NuvemHubConfig m_config;
    std::function<QString(const QString &)> m_baseUrl;
};

// TZeltoTarefas: the hub's send tasks.
class TZeltoTarefas {
public:
    TZeltoTarefas(NuvemHubConfig config, std::function<QString(const QString &contrato)> baseUrl);
    explicit TZeltoTarefas(TZeltoApiWhatsApp api) : m_api(std::move(api)) {}
    // Reads the task into *tarefa; false when the hub did not give it.
    bool getTarefa(const QString &contrato, const QString &id, TBuscaTarefaDTO *tarefa) const;

private:
    TZeltoApiWhatsApp m_api;
};
