/*
 * Turns a CEP or a street into addresses by one blocking HTTP GET and a JSON read. Both searches
 * clear the old list, check their input, build a path for pede() and pass the body to
 * LeResposta(). Input that fails the check gives 0 with no request made. Failures of the transfer,
 * the HTTP status or the JSON leave as PdvError, with the list already empty.
 */
#include <platform/cep/pdvcep.h>

#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

// libcurl may call this several times for one body, so the bytes are appended. Returning a count
// other than the one received would make libcurl abort the transfer.
size_t guardaCorpoCep(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

EnderecoCEP enderecoCep(const QJsonObject &o)
{
    // A key that is missing or holds something other than a string reads as an empty text, not as
    // an error.
    const auto texto = [&o](const char *chave) { return o.value(QLatin1String(chave)).toString().trimmed(); };
    return {texto("cep"), QString(), texto("logradouro"), texto("complemento"), texto("localidade"), texto("uf"),
            texto("bairro")};
}

// A path segment of the street search: blanks travel as "+" in the service's own form.
QString segmentoCep(const QString &texto)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(texto.trimmed(), "+"));
}

} // namespace

TPdvCEP::TPdvCEP(ConfiguracaoPdvCEP configuracao) : m_cfg(std::move(configuracao))
{
    // pede() joins the base and the path with no separator of its own, so the slash has to be
    // there.
    if (!m_cfg.endereco.endsWith(QLatin1Char('/')))
        m_cfg.endereco += QLatin1Char('/');
}

QList<EnderecoCEP> TPdvCEP::LeResposta(const QByteArray &corpo)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError)
        throw PdvError(QStringLiteral("Resposta inválida do serviço de CEP."));
    QList<EnderecoCEP> lista;
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        const QJsonValue falha = o.value(QLatin1String("erro"));
        // The flag is accepted as the boolean true and as the string "true"; toBool() alone
        // answers false for the string.
        if (falha.toBool() || falha.toString() == QLatin1String("true"))
            return lista;
        // An object with neither the flag nor a "cep" is some other JSON, so it is refused instead
        // of becoming a blank address.
        if (!o.contains(QLatin1String("cep")))
            throw PdvError(QStringLiteral("Resposta inválida do serviço de CEP."));
        lista.append(enderecoCep(o));
        return lista;
    }
    // Elements that are not objects are skipped. The "[]" that pede() gives for 400 and 404 comes
    // through here and yields an empty list.
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            lista.append(enderecoCep(v.toObject()));
    return lista;
}

QByteArray TPdvCEP::pede(const QString &caminho)
{
    static std::once_flag iniciado;
    // The global set-up is done once for the process, before the first handle exists, even when
    // two threads ask together.
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        throw PdvError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    const QByteArray url = (m_cfg.endereco + caminho).toUtf8();
    const QByteArray ca = m_cfg.caFile.toLocal8Bit();
    QByteArray corpo;
    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The first request may use http or https, but a redirect is followed to https alone, and at
    // most three times.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_cfg.timeoutMs));
    // This limit covers the whole request, connection included: with 15000, a connection that
    // takes 5 s leaves 10 s for the answer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_cfg.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, guardaCorpoCep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &corpo);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    if (rc == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const QString textoErro = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(rc));
    // The status and the error text are taken before this, and the throws below come after it, so
    // the handle is released on every outcome.
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        throw PdvError(QStringLiteral("Falha ao consultar o serviço de CEP: ") + textoErro);
    // The service answers a malformed CEP with 400: no address, not a failure of the service.
    if (status == 400 || status == 404)
        return QByteArrayLiteral("[]");
    if (status < 200 || status >= 300)
        throw PdvError(QStringLiteral("O serviço de CEP respondeu com o código HTTP %1.").arg(status));
    return corpo;
}

int TPdvCEP::BuscarPorCEP(const QString &cep)
{
    m_enderecos.clear();
    QString digitos;
    for (const QChar c : cep)
        if (c.isDigit())
            digitos += c;
    // "01001-000" gives the eight digits "01001000" and goes on; "1001-000" gives seven and ends
    // here.
    if (digitos.size() != 8)
        return 0;
    m_enderecos = LeResposta(pede(digitos + QStringLiteral("/json/")));
    return int(m_enderecos.size());
}

int TPdvCEP::BuscarPorLogradouro(const QString &municipio, const QString &tipoLogradouro, const QString &logradouro,
                                 const QString &uf, const QString &bairro)
{
    m_enderecos.clear();
    // The outer trim removes the blank left in front when no street type is given: "" and
    // "Direita" make "Direita", "Rua" and "Direita" make "Rua Direita".
    QString rua = (tipoLogradouro.trimmed() + QLatin1Char(' ') + logradouro.trimmed()).trimmed();
    if (!bairro.trimmed().isEmpty())
        rua += QLatin1Char(' ') + bairro.trimmed();
    // The service wants at least three characters of each part.
    if (uf.trimmed().size() != 2 || municipio.trimmed().size() < 3 || rua.size() < 3)
        return 0;
    m_enderecos = LeResposta(pede(segmentoCep(uf) + QLatin1Char('/') + segmentoCep(municipio) + QLatin1Char('/')
                                  + segmentoCep(rua) + QStringLiteral("/json/")));
    return int(m_enderecos.size());
}
