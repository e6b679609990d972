#include <cloud/zeltonuvemapi.h>

#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <curl/curl.h>

#include <stdexcept>

QStringList listaContratos(const QString &texto)
{
    QStringList lista;
    for (const QString &c : texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty())
            lista << c.trimmed();
    return lista;
}

namespace {

int inteiro(const QString &chave, int padrao)
{
    bool ok = false;
    const int v = configuracaoInstalacao(chave).trimmed().toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

size_t escreveCorpo(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

// Keeps the last status line, so that after a redirect the final answer's one is reported.
size_t leCabecalho(char *dados, size_t tamanho, size_t n, void *destino)
{
    const QByteArray linha(dados, qsizetype(tamanho * n));
    if (linha.startsWith("HTTP/"))
        *static_cast<QString *>(destino) = QString::fromLatin1(linha).trimmed();
    return tamanho * n;
}

void iniciaCurl()
{
    static const bool iniciado = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(iniciado);
}

} // namespace

QString configuracaoInstalacao(const QString &chave, const QString &padrao)
{
    return installationValue(chave, padrao);
}

bool chaveInstalacaoLigada(const QString &chave)
{
    const QString v = configuracaoInstalacao(chave).trimmed().toUpper();
    return v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("1") || v == QLatin1String("TRUE");
}

NuvemHubConfig NuvemHubConfig::daInstalacao()
{
    NuvemHubConfig c;
    c.urlDesenvolvimento = configuracaoInstalacao(QStringLiteral("HUB_URL_DESENVOLVIMENTO")).trimmed();
    c.urlHomologacao = configuracaoInstalacao(QStringLiteral("HUB_URL_HOMOLOGACAO")).trimmed();
    c.urlProducao = configuracaoInstalacao(QStringLiteral("HUB_URL_PRODUCAO")).trimmed();
    c.contratosHomologacao = listaContratos(configuracaoInstalacao(QStringLiteral("HUB_CONTRATOS_HOMOLOGACAO")));
    c.contratosProducao = listaContratos(configuracaoInstalacao(QStringLiteral("HUB_CONTRATOS_PRODUCAO")));
    c.timeoutMs = inteiro(QStringLiteral("HUB_TIMEOUT_MS"), 30000);
    c.intervaloConsultaMs = inteiro(QStringLiteral("HUB_INTERVALO_CONSULTA_MS"), 5000);
    c.token = configuracaoInstalacao(QStringLiteral("HUB_TOKEN")).trimmed();
    c.arquivoCA = configuracaoInstalacao(QStringLiteral("HUB_CA_FILE")).trimmed();
    return c;
}

QString contratoInstalacao()
{
    return configuracaoInstalacao(QStringLiteral("CONTRATO")).trimmed();
}

bool contratoListado(const char *lista, const QString &licenca)
{
    const QString l = licenca.trimmed();
    if (l.isEmpty())
        return false;
    return listaContratos(configuracaoInstalacao(QLatin1String(lista))).contains(l);
}

QString TZeltoNuvemAPI::BaseURL(const QString &Contrato, const TSistema &sistema)
{
    try {
        return BaseURL(Contrato, NuvemHubConfig::daInstalacao(), sistema.SetorDesenvolvimento(),
                       sistema.GetVerificaSetorTeste(QStringLiteral("1")));
    } catch (const std::exception &e) {
        const QString texto = errorText(e);
        if (texto.startsWith(QStringLiteral("Não foi possível definir a url")))
            throw;
        throw PdvError(QStringLiteral("Não foi possível definir a url") + QStringLiteral("\r\n") + texto);
    }
}

QString TZeltoNuvemAPI::BaseURL(const QString &Contrato, const NuvemHubConfig &config, bool desenvolvimento,
                                bool setorTeste)
{
    const QString contrato = Contrato.trimmed();
    QString url;
    if (desenvolvimento)
        url = config.contratosHomologacao.contains(contrato) ? config.urlHomologacao : config.urlDesenvolvimento;
    else {
        url = setorTeste ? config.urlHomologacao : config.urlProducao;
        if (config.contratosProducao.contains(contrato))
            url = config.urlProducao;
    }
    if (url.trimmed().isEmpty())
        throw PdvError(QStringLiteral("Não foi possível definir a url"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

RespostaHttp TUtilEndpoint::DoRequestZelto(const QByteArray &metodo, const QString &url, const QByteArray &corpo,
                                           int timeoutMs)
{
    Pedido p;
    p.metodo = metodo;
    p.url = url;
    p.corpo = corpo;
    p.timeoutMs = timeoutMs;
    p.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"), QByteArrayLiteral("Accept: text/html, */*")};
    return DoRequest(p);
}

RespostaHttp TUtilEndpoint::DoRequest(const Pedido &pedido)
{
    const QByteArray &metodo = pedido.metodo;
    const QByteArray &corpo = pedido.corpo;
    const int timeoutMs = pedido.timeoutMs;
    RespostaHttp resposta;
    iniciaCurl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        resposta.erro = QStringLiteral("não foi possível iniciar o cliente HTTP");
        return resposta;
    }
    const QByteArray endereco = pedido.url.toUtf8();
    curl_slist *cabecalhos = nullptr;
    for (const QByteArray &linha : pedido.cabecalhos)
        cabecalhos = curl_slist_append(cabecalhos, linha.constData());
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    const QByteArray ca = QFile::encodeName(pedido.arquivoCA);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure call never follows a redirect down to plain text, where its headers (a token) would
    // travel in clear; the peer's certificate and name are always checked.
    const bool seguro = pedido.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, pedido.userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    // The read time-out: no byte for that long ends the call.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, timeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, escreveCorpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta.corpo);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, leCabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &resposta.linhaStatus);
    if (metodo == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
    } else if (metodo != "GET" || (pedido.corpoNoGet && !corpo.isEmpty())) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
        // A PUT or DELETE with a body sends it as a POST would.
        if (!corpo.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
        }
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        resposta.status = int(status);
        const char *tipo = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
            resposta.tipoConteudo = tipo;
    } else {
        resposta.erro = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(rc));
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    return resposta;
}
