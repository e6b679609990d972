#include <cloud/zeltoapiwhatsapp.h>

#include <cloud/whatsappparametros.h>
#include <core/check.h>
#include <core/messages.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>

#include <utility>

namespace {

// A value in a query string: an instance name carries spaces ("…-Loja Centro") and may carry
// '&' or '#', which would end or split the query.
QString consultaWhatsApp(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

const QString kErroConexao = QStringLiteral("Erro de conexão com o WhatsApp, favor tentar mais tarde");

bool sucesso(const RespostaHttp &r)
{
    return r.status == 200 || r.status == 201;
}

void avisaErroConexao()
{
    Messages::information(kErroConexao);
}

// The reply as a JSON document; a body that is no JSON is a failure of the call.
QJsonDocument json(const RespostaHttp &r)
{
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(r.corpo, &erro);
    if (erro.error != QJsonParseError::NoError)
        throw PdvError(QStringLiteral("Resposta inválida do servidor: ") + erro.errorString());
    return d;
}

QJsonArray arrayDe(const RespostaHttp &r)
{
    const QJsonDocument d = json(r);
    if (!d.isArray())
        throw PdvError(QStringLiteral("Resposta inválida do servidor: lista esperada"));
    return d.array();
}

QJsonObject objetoDe(const RespostaHttp &r)
{
    const QJsonDocument d = json(r);
    if (!d.isObject())
        throw PdvError(QStringLiteral("Resposta inválida do servidor: objeto esperado"));
    return d.object();
}

QString texto(const QJsonObject &o, const char *membro)
{
    const QJsonValue v = o.value(QLatin1String(membro));
    return v.isString() ? v.toString() : v.isDouble() || v.isBool() ? v.toVariant().toString() : QString();
}

QDateTime data(const QJsonObject &o, const char *membro)
{
    return QDateTime::fromString(o.value(QLatin1String(membro)).toString(), Qt::ISODateWithMs);
}

// The members in the record's order (a QJsonObject would sort them).
class JsonOrdenado {
public:
    JsonOrdenado &add(const char *nome, const QJsonValue &valor)
    {
        if (!m_corpo.isEmpty())
            m_corpo += ',';
        const QByteArray v = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
        m_corpo += '"' + QByteArray(nome) + "\":" + v.mid(1, v.size() - 2);
        return *this;
    }
    QByteArray json() const { return '{' + m_corpo + '}'; }

private:
    QByteArray m_corpo;
};

QJsonArray lista(const QStringList &itens)
{
    QJsonArray a;
    for (const QString &s : itens)
        a.append(s);
    return a;
}

TItemDTO leInstancia(const QJsonObject &o)
{
    TItemDTO i;
    i.apikey = texto(o, "apikey");
    i.instanceId = texto(o, "instanceId");
    i.instanceName = texto(o, "instanceName");
    const QJsonObject in = o.value(QLatin1String("integration")).toObject();
    i.integration = {texto(in, "integration"), texto(in, "token"), texto(in, "webhook_wa_business")};
    i.serverUrl = texto(o, "serverUrl");
    i.status = texto(o, "status");
    i.owner = texto(o, "owner");
    i.profileName = texto(o, "profileName");
    i.profilePictureUrl = texto(o, "profilePictureUrl");
    i.tipo = texto(o, "tipo");
    return i;
}

TMensagemConfiguracaoItemDTO leModelo(const QJsonObject &o)
{
    TMensagemConfiguracaoItemDTO m;
    m.contrato = texto(o, "contrato");
    m.createdAt = data(o, "createdAt");
    m.filial = o.value(QLatin1String("filial")).toInt();
    m._id = texto(o, "_id");
    m.instancia = texto(o, "instancia");
    m.mensagem = texto(o, "mensagem");
    m.mensagemAnexo = texto(o, "mensagemAnexo");
    m.mensagemApresentacao = texto(o, "mensagemApresentacao");
    m.mensagemIdentificacao = texto(o, "mensagemIdentificacao");
    m.mensagemUnica = o.value(QLatin1String("mensagemUnica")).toBool();
    m.tipoCampanha = texto(o, "tipoCampanha");
    m.tipoDocumento = o.value(QLatin1String("tipoDocumento")).toInt();
    m.titulo = texto(o, "titulo");
    m.updatedAt = data(o, "updatedAt");
    m.__v = o.value(QLatin1String("__v")).toInt();
    m.origem = texto(o, "origem");
    return m;
}

struct Midia {
    const char *padrao;
    const char *categoria;
    const char *mime;
};
// The MIME type is looked up in this order; the category puts ".pdf" last.
const Midia kMidias[] = {
    {".png", "image", "image/png"},       {".jpg", "image", "image/jpg"},          {".jpeg", "image", "image/jpeg"},
    {".heic", "image", "image/heic"},     {".pdf", "document", "application/pdf"}, {".mp3", "audio", "audio/mpeg"},
    {".wav", "audio", "audio/x-wav"},     {".mp4", "video", "video/mp4"},          {".avi", "video", "video/avi"},
    {".mov", "video", "video/quicktime"}, {".hevc", "video", "video/hevc"}};

void parte(QByteArray &corpo, const QByteArray &fronteira, const QByteArray &nome, const QByteArray &valor,
           const QByteArray &tipo = {}, const QByteArray &arquivo = {})
{
    corpo += "--" + fronteira + "\r\nContent-Disposition: form-data; name=\"" + nome + '"';
    if (!arquivo.isEmpty())
        corpo += "; filename=\"" + arquivo + '"';
    corpo += "\r\n";
    if (!tipo.isEmpty())
        corpo += "Content-Type: " + tipo + "\r\n";
    corpo += "\r\n" + valor + "\r\n";
}

// A request that could not reach the hub (or whose answer could not be read) gets the warning a
// refused one gets, and the log keeps why.
void avisaFalhaRequisicao(const QString &rota, const std::exception &e)
{
    qWarning().noquote() << QStringLiteral("WhatsApp: %1: %2").arg(rota, errorText(e));
    avisaErroConexao();
}

// A POST whose answer only says whether it went.
bool posta(const TZeltoApiWhatsApp &api, const QString &contrato, const QString &rota, const QByteArray &corpo)
{
    try {
        if (sucesso(api.Requisicao("POST", contrato, rota, corpo)))
            return true;
        avisaErroConexao();
        return false;
    } catch (const std::exception &e) {
        avisaFalhaRequisicao(rota, e);
        return false;
    }
}

// A DELETE of an instance: it went only when the hub says so in its exact words.
bool apagaInstancia(const TZeltoApiWhatsApp &api, const QString &contrato, const QString &rota)
{
    try {
        const RespostaHttp r = api.Requisicao("DELETE", contrato, rota);
        return sucesso(r) && r.corpo.contains("\"status\":\"SUCCESS\"");
    } catch (const std::exception &e) {
        avisaFalhaRequisicao(rota, e);
        return false;
    }
}

} // namespace

TZeltoApiWhatsApp::TZeltoApiWhatsApp(const TSistema &sistema)
    : TZeltoApiWhatsApp(NuvemHubConfig::daInstalacao(),
                        [&sistema](const QString &contrato) { return TZeltoNuvemAPI::BaseURL(contrato, sistema); })
{
}

TZeltoApiWhatsApp::TZeltoApiWhatsApp(NuvemHubConfig config, std::function<QString(const QString &)> baseUrl)
    : m_config(std::move(config)), m_baseUrl(std::move(baseUrl))
{
}

RespostaHttp TZeltoApiWhatsApp::Requisicao(const QByteArray &metodo, const QString &contrato, const QString &rota,
                                           const QByteArray &corpo, const QByteArray &tipoConteudo) const
{
    TUtilEndpoint::Pedido p;
    p.metodo = metodo;
    if (!m_baseUrl)
        PDV_SERVICO_AUSENTE("endereço do hub");
    p.url = m_baseUrl(contrato) + rota;
    p.corpo = corpo;
    p.timeoutMs = m_config.timeoutMs;
    p.arquivoCA = m_config.arquivoCA;
    p.userAgent = "insomnia/2021.4.1";
    p.cabecalhos = {"Content-Type: " + tipoConteudo, QByteArrayLiteral("Accept: application/json, */*")};
    if (!m_config.token.isEmpty())
        p.cabecalhos << "Authorization: Bearer " + m_config.token.toUtf8();
    RespostaHttp r = TUtilEndpoint::DoRequest(p);
    if (r.status == 0)
        throw PdvError(r.erro.isEmpty() ? QStringLiteral("sem resposta do servidor") : r.erro);
    return r;
}

TIntegracoesWhatsAppInstanciaCriarDTO TZeltoApiWhatsApp::CriaInstancia(const QString &nome,
                                                                       const QString &contrato) const
{
    TIntegracoesWhatsAppInstanciaCriarDTO resultado;
    try {
        const RespostaHttp r = Requisicao("GET", contrato,
                                          QStringLiteral("/marketing/whatsapp/minhaInstancia?nomeInstancia=")
                                              + consultaWhatsApp(nome) + "&tipo=L");
        if (!sucesso(r)) {
            avisaErroConexao();
            return resultado;
        }
        const QJsonObject o = objetoDe(r);
        resultado.qrcode = texto(o, "qrcode");
        resultado.status = o.value(QLatin1String("status")).toBool();
        resultado.nome = texto(o, "nome");
        resultado.foto = texto(o, "foto");
        resultado.numero = texto(o, "numero");
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Erro Instancia: ") + errorText(e));
    }
    return resultado;
}

TIntegracoesWhatsAppInstanciasBuscarDTO TZeltoApiWhatsApp::BuscaInstancias(const QString &contrato) const
{
    TIntegracoesWhatsAppInstanciasBuscarDTO resultado;
    try {
        const RespostaHttp r = Requisicao("GET", contrato,
                                          QStringLiteral("/marketing/whatsapp/minhaInstanciaContrato?contrato=")
                                              + consultaWhatsApp(contrato));
        if (!sucesso(r)) {
            avisaErroConexao();
            return resultado;
        }
        for (const QJsonValue &v : arrayDe(r))
            resultado.Items.push_back(leInstancia(v.toObject()));
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Error ao buscar Instancias: ") + errorText(e));
    }
    return resultado;
}

bool TZeltoApiWhatsApp::ExcluirInstancia(const QString &nome, const QString &contrato) const
{
    return apagaInstancia(*this, contrato,
                          QStringLiteral("/marketing/whatsapp/deletarInstancia?nomeInstancia=")
                              + consultaWhatsApp(nome));
}

bool TZeltoApiWhatsApp::DesconectarInstancia(const QString &nome, const QString &contrato) const
{
    return apagaInstancia(*this, contrato,
                          QStringLiteral("/marketing/whatsapp/deslogarInstancia?nomeInstancia=")
                              + consultaWhatsApp(nome));
}

QStringList TZeltoApiWhatsApp::ValidaNumeros(const QString &nome, const QString &contrato,
                                             const QStringList &contatos) const
{
    QStringList numeros;
    try {
        const QByteArray corpo = JsonOrdenado().add("contatos", lista(contatos)).add("nomeInstancia", nome).json();
        const RespostaHttp r =
            Requisicao("POST", contrato, QStringLiteral("/marketing/whatsapp/possuiWhatsApp"), corpo);
        if (!sucesso(r))
            Messages::information(r.linhaStatus.isEmpty() ? QString::number(r.status) : r.linhaStatus);
        for (const QJsonValue &v : arrayDe(r)) {
            const QJsonObject o = v.toObject();
            if (o.value(QLatin1String("exists")).toBool())
                numeros << texto(o, "number");
        }
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Error validação do número: ") + errorText(e));
    }
    return numeros;
}

bool TZeltoApiWhatsApp::EnviarMensagem(const TVOWhatsAppMensagem &m, TVOWhatsAppMontaMensagem &) const
{
    const QByteArray corpo = JsonOrdenado()
                                 .add("contatos", lista(m.FContatos))
                                 .add("contrato", m.FContrato)
                                 .add("mensagem", m.FMensagem)
                                 .add("nomeInstancia", m.FNomeInstancia)
                                 .add("origem", m.FOrigem)
                                 .add("usaSaldo", m.FUsaSaldo)
                                 .json();
    return posta(*this, m.FContrato, QStringLiteral("/marketing/whatsapp/campanhaWhatsapp"), corpo);
}

bool TZeltoApiWhatsApp::EnviarMensagemMidia(const TVOWhatsAppMidia &m, TVOWhatsAppMontaMensagem &parametros) const
{
    try {
        QFile arquivo(m.FArquivo);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw PdvError(QStringLiteral("Não foi possível ler o arquivo %1").arg(m.FArquivo));
        const QByteArray conteudo = arquivo.readAll();
        const QByteArray fronteira =
            "----pdv" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "boundary";
        QByteArray corpo;
        parte(corpo, fronteira, "contrato", m.FContrato.toUtf8());
        parte(corpo, fronteira, "origem", m.FOrigem.toUtf8());
        parte(corpo, fronteira, "nomeInstancia", m.FNomeInstancia.toUtf8());
        parte(corpo, fronteira, "contatos", m.GetContatos().toUtf8());
        parte(corpo, fronteira, "mensagem", m.FMensagem.toUtf8(), "text/plain; charset=utf-8");
        parte(corpo, fronteira, "arquivoUrl", {});
        parte(corpo, fronteira, "tipoMedia", TipoMidiaArquivo(m.FArquivo).toUtf8());
        parte(corpo, fronteira, "arquivo", {});
        const QByteArray nome = QFileInfo(m.FArquivo).fileName().toUtf8();
        parte(corpo, fronteira, "arquivo", conteudo, ContentTypeArquivo(m.FArquivo).toUtf8(), nome);
        parte(corpo, fronteira, "usaSaldo", m.FUsaSaldo.toUtf8());
        corpo += "--" + fronteira + "--\r\n";
        const RespostaHttp r =
            Requisicao("POST", m.FContrato, QStringLiteral("/marketing/whatsapp/campanhaWhatsappMedia"), corpo,
                       "multipart/form-data; boundary=" + fronteira);
        if (!sucesso(r)) {
            avisaErroConexao();
            return false;
        }
        const QJsonObject o = objetoDe(r);
        if (o.contains(QLatin1String("status")))
            parametros.FEnvioStatus = texto(o, "status");
        if (o.contains(QLatin1String("_id")))
            parametros.FEnvioID = texto(o, "_id");
        if (o.contains(QLatin1String("updatedAt")))
            parametros.FEnvioData = texto(o, "updatedAt");
        return true;
    } catch (const std::exception &e) {
        Messages::information(errorText(e));
        return false;
    }
}

TMensagemConfiguracaoConsultaDTO TZeltoApiWhatsApp::BuscaMensagemPadrao(const QString &contrato) const
{
    TMensagemConfiguracaoConsultaDTO resultado;
    try {
        const RespostaHttp r = Requisicao(
            "GET", contrato, QStringLiteral("/marketing/template-mensagens?contrato=") + consultaWhatsApp(contrato));
        if (!sucesso(r)) {
            avisaErroConexao();
            return resultado;
        }
        for (const QJsonValue &v : arrayDe(r))
            resultado.Items.push_back(leModelo(v.toObject()));
    } catch (const std::exception &e) {
        resultado.Items.clear();
        avisaFalhaRequisicao(QStringLiteral("/marketing/template-mensagens"), e);
    }
    return resultado;
}

QByteArray TZeltoApiWhatsApp::JsonModelo(const TIntegracoesConfiguraMengamEnviaDTO &m)
{
    QByteArray corpo = JsonOrdenado()
                           .add("contrato", m.contrato)
                           .add("filial", m.filial)
                           .add("_id", m._id)
                           .add("instancia", m.instancia)
                           .add("mensagem", m.mensagem)
                           .add("mensagemAnexo", m.mensagemAnexo)
                           .add("mensagemApresentacao", m.mensagemApresentacao)
                           .add("mensagemIdentificacao", m.mensagemIdentificacao)
                           .add("mensagemUnica", m.mensagemUnica)
                           .add("tipoCampanha", m.tipoCampanha)
                           .add("tipoDocumento", m.tipoDocumento)
                           .add("titulo", m.titulo)
                           .add("origem", m.origem)
                           .json();
    if (m._id.isEmpty())
        corpo.replace("\"_id\":\"\",", "");
    return corpo;
}

bool TZeltoApiWhatsApp::SalvaMensagemPadrao(const TIntegracoesConfiguraMengamEnviaDTO &modelo,
                                            const QString &contrato) const
{
    return posta(*this, contrato, QStringLiteral("/marketing/template-mensagens"), JsonModelo(modelo));
}

QString TZeltoApiWhatsApp::StatusInstancia(const TParametros &p) const
{
    try {
        const RespostaHttp r = Requisicao(
            "GET", p.FContrato, QStringLiteral("/marketing/whatsapp/?nomeInstancia=") + consultaWhatsApp(p.FInstancia));
        if (!sucesso(r)) {
            avisaErroConexao();
            return {};
        }
        return texto(objetoDe(r).value(QLatin1String("instance")).toObject(), "state");
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Erro Instancia: ") + errorText(e));
    }
}

bool TZeltoApiWhatsApp::DeletaMensagemPadrao(const QString &contrato, const QString &id) const
{
    try {
        return sucesso(Requisicao("DELETE", contrato,
                                  QStringLiteral("/marketing/template-mensagens?_id=") + consultaWhatsApp(id)));
    } catch (const std::exception &e) {
        avisaFalhaRequisicao(QStringLiteral("/marketing/template-mensagens"), e);
        return false;
    }
}

QString TZeltoApiWhatsApp::TipoMidiaArquivo(const QString &arquivo)
{
    static const int ordem[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 4};
    for (int i : ordem)
        if (arquivo.contains(QLatin1String(kMidias[i].padrao)))
            return QString::fromLatin1(kMidias[i].categoria);
    return {};
}

QString TZeltoApiWhatsApp::ContentTypeArquivo(const QString &arquivo)
{
    for (const Midia &m : kMidias)
        if (arquivo.contains(QLatin1String(m.padrao)))
            return QString::fromLatin1(m.mime);
    return {};
}

TZeltoTarefas::TZeltoTarefas(NuvemHubConfig config, std::function<QString(const QString &)> baseUrl)
    : m_api(std::move(config), std::move(baseUrl))
{
}

bool TZeltoTarefas::getTarefa(const QString &contrato, const QString &id, TBuscaTarefaDTO *tarefa) const
{
    try {
        const RespostaHttp r = m_api.Requisicao(
            "GET", contrato, QStringLiteral("/marketing/tarefas-sns/tarefa?idTarefa=") + consultaWhatsApp(id));
        if (!sucesso(r)) {
            avisaErroConexao();
            return false;
        }
        const QJsonObject o = objetoDe(r);
        tarefa->campanha = texto(o, "campanha");
        tarefa->contrato = texto(o, "contrato");
        tarefa->createdAt = data(o, "createdAt");
        tarefa->_id = texto(o, "_id");
        tarefa->mensagem = texto(o, "mensagem");
        tarefa->status = texto(o, "status");
        tarefa->updatedAt = data(o, "updatedAt");
        tarefa->__v = o.value(QLatin1String("__v")).toInt();
        return true;
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Erro Instancia: ") + errorText(e));
    }
}
