/*
 * Sends authorization requests to the hub and lists them back. The KeloPdvJson functions only
 * convert between records and JSON or query text; TEndpointAutorizacao adds the base address, does
 * the HTTP exchange and judges the status. Gravar catches standard exceptions and returns them as
 * a Failure, while Listagem lets them reach its caller and gathers its pages into one list.
 */
#include <cloud/kelopdvautorizacao.h>

#include <core/check.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <stdexcept>

namespace {

const QString kRota = QStringLiteral("/kelopdv/autorizacao");

// Drops the closing Z so the clock figures are read as written, without a zone; a caller that
// needs UTC must say so itself, as leListagem does. Empty or unreadable text gives an invalid
// QDateTime, not an error.
QDateTime leData(const QJsonValue &v)
{
    QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return QDateTime();
    if (texto.endsWith(QLatin1Char('Z')))
        texto.chop(1);
    QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(texto, Qt::ISODate);
    return d;
}

// Encoding keeps an & or = inside a value from splitting the query. The result is plain ASCII, so
// fromLatin1 loses nothing.
QString codifica(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

} // namespace

AutorizacaoHub::~AutorizacaoHub() = default;

// An invalid value is replaced by a fixed day at midnight; toString would otherwise give an empty
// text and the result would be just "Z".
QString KeloPdvJson::data(const QDateTime &valor)
{
    const QDateTime d = valor.isValid() ? valor : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// QJsonObject would sort the members by name. The helper s borrows Qt's escaping by writing a
// one-element array and cutting off its brackets: a"b becomes ["a\"b"] and then "a\"b".
QByteArray KeloPdvJson::autorizacao(const TVOAutorizacao &v)
{
    // Written by hand so the members keep the hub's order.
    const auto s = [](const QString &t) { return QString::fromUtf8(QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact)).mid(1).chopped(1); };
    QString json = QStringLiteral("{");
    const auto membro = [&](const char *nome, const QString &valor, bool ultimo = false) {
        json += QLatin1Char('"') + QLatin1String(nome) + QStringLiteral("\":") + valor;
        if (!ultimo)
            json += QLatin1Char(',');
    };
    membro("contrato", s(v.FContrato));
    membro("data", s(data(v.FData)));
    membro("descricao", s(v.FDescricao));
    membro("filial", QString::number(v.FFilial));
    membro("filialApelido", s(v.FFilialApelido));
    membro("funcionario", QString::number(v.FFuncionario));
    membro("funcionarioNome", s(v.FFuncionarioNome));
    membro("json", s(v.FJson));
    membro("mac", s(v.FMac));
    membro("resposta", s(v.FResposta));
    membro("status", s(v.FStatus));
    membro("tipo", QString::number(v.FTipo));
    membro("codigo", QString::number(v.FCodigo));
    membro("usuario", QString::number(v.FUsuario));
    // The last member passes true to leave out the comma; a member added after it must take over
    // that flag.
    membro("usuarioNome", s(v.FUsuarioNome), true);
    json += QLatin1Char('}');
    return json.toUtf8();
}

// Missing or mistyped members become 0 or empty text without failing. FDataLiberacao and the
// period fields aren't touched, so a listing has to fill the release time separately.
static void leComum(const QJsonObject &o, TVOAutorizacao *v)
{
    v->FCodigo = o.value(QStringLiteral("codigo")).toInt();
    v->FContrato = o.value(QStringLiteral("contrato")).toString();
    v->FData = leData(o.value(QStringLiteral("data")));
    v->FDescricao = o.value(QStringLiteral("descricao")).toString();
    v->FFilial = o.value(QStringLiteral("filial")).toInt();
    v->FFilialApelido = o.value(QStringLiteral("filialApelido")).toString();
    v->FFuncionario = o.value(QStringLiteral("funcionario")).toInt();
    v->FFuncionarioNome = o.value(QStringLiteral("funcionarioNome")).toString();
    v->FJson = o.value(QStringLiteral("json")).toString();
    v->FMac = o.value(QStringLiteral("mac")).toString();
    v->FResposta = o.value(QStringLiteral("resposta")).toString();
    v->FStatus = o.value(QStringLiteral("status")).toString();
    v->FTipo = o.value(QStringLiteral("tipo")).toInt();
    v->FUsuario = o.value(QStringLiteral("usuario")).toInt();
    v->FUsuarioNome = o.value(QStringLiteral("usuarioNome")).toString();
}

bool KeloPdvJson::leAutorizacao(const QByteArray &corpo, TVOAutorizacao *valor)
{
    const QJsonDocument doc = QJsonDocument::fromJson(corpo);
    if (!doc.isObject())
        return false;
    leComum(doc.object(), valor);
    return true;
}

// Appends to lista, so Listagem can pass the same list for each page. When the body is no object,
// both lista and total are left as they were.
bool KeloPdvJson::leListagem(const QByteArray &corpo, const QTimeZone &fuso, std::vector<TVOAutorizacao> *lista,
                             int *total)
{
    const QJsonDocument doc = QJsonDocument::fromJson(corpo);
    if (!doc.isObject())
        return false;
    const QJsonObject raiz = doc.object();
    for (const QJsonValue &item : raiz.value(QStringLiteral("autorizacoes")).toArray()) {
        const QJsonObject o = item.toObject();
        TVOAutorizacao v;
        leComum(o, &v);
        const QDateTime utc = leData(o.value(QStringLiteral("dataLiberacao")));
        if (utc.isValid()) {
            // leData dropped the zone, so the figures are labelled as UTC first, then converted,
            // then stored without a zone. With a local zone of UTC-3, 15:00 from the hub becomes
            // 12:00.
            QDateTime emUtc(utc.date(), utc.time(), QTimeZone::utc());
            const QDateTime local = emUtc.toTimeZone(fuso);
            v.FDataLiberacao = QDateTime(local.date(), local.time());
        }
        lista->push_back(v);
    }
    *total = raiz.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("total")).toInt();
    return true;
}

QString KeloPdvJson::consulta(const TVOAutorizacao &filtro, int pagina)
{
    QString q = QStringLiteral("?contrato=") + codifica(filtro.FContrato);
    if (filtro.FCodigo > 0)
        q += QStringLiteral("&codigo=") + QString::number(filtro.FCodigo);
    if (!filtro.FStatus.isEmpty())
        q += QStringLiteral("&status=") + codifica(filtro.FStatus);
    // The start date decides for both: the end date is sent with it even when empty and ignored
    // when it stands alone.
    if (!filtro.FPeriodoInicial.isEmpty())
        q += QStringLiteral("&dataInicial=") + codifica(filtro.FPeriodoInicial) + QStringLiteral("&dataFinal=")
             + codifica(filtro.FPeriodoFinal);
    q += QStringLiteral("&recordsPerPage=") + QString::number(TEndpointAutorizacao::RegistrosPorPagina)
         + QStringLiteral("&page=") + QString::number(pagina);
    return q;
}

// The lambda keeps a reference to sistema, so that object must outlive this endpoint.
TEndpointAutorizacao::TEndpointAutorizacao(const TSistema &sistema)
    : TEndpointAutorizacao(NuvemHubConfig::daInstalacao(), QTimeZone::systemTimeZone(),
                           [&sistema](const QString &contrato) { return TZeltoNuvemAPI::BaseURL(contrato, sistema); })
{
}

TEndpointAutorizacao::TEndpointAutorizacao(NuvemHubConfig config, QTimeZone fusoLocal,
                                           std::function<QString(const QString &)> baseUrl)
    : m_config(std::move(config)), m_fuso(std::move(fusoLocal)), m_baseUrl(std::move(baseUrl))
{
}

QString TEndpointAutorizacao::base(const QString &contrato) const
{
    if (!m_baseUrl)
        PDV_SERVICO_AUSENTE("endereço do hub");
    return m_baseUrl(contrato);
}

QString TEndpointAutorizacao::textoErroHttp(const RespostaHttp &r)
{
    return QStringLiteral("Error code    : ") + QString::number(r.status) + QStringLiteral("\r\n")
           + QStringLiteral("Error message : ") + r.linhaStatus + QStringLiteral("\r\n")
           + QStringLiteral("Error         : ") + QString::fromUtf8(r.corpo);
}

// base() is called inside the try, so an exception while finding the address also comes back as a
// Failure.
Result<QString> TEndpointAutorizacao::Gravar(const TVOAutorizacao &Parametro)
{
    try {
        const RespostaHttp r = TUtilEndpoint::DoRequestZelto("POST", base(Parametro.FContrato) + kRota,
                                                             KeloPdvJson::autorizacao(Parametro), m_config.timeoutMs);
        if (r.status == 0)
            return Failure(QStringLiteral("Erro: ") + r.erro);
        if (r.status >= 400)
            return Failure(textoErroHttp(r));
        // Other codes below 400, such as 204, count as success without a protocol number.
        if (r.status != 200 && r.status != 201)
            return QString();
        TVOAutorizacao resposta;
        if (!KeloPdvJson::leAutorizacao(r.corpo, &resposta))
            return Failure(QStringLiteral("Erro: ") + QStringLiteral("resposta inválida do servidor"));
        return QString::number(resposta.FCodigo);
    } catch (const std::exception &e) {
        return Failure(QStringLiteral("Erro: ") + errorText(e));
    }
}

// A throw on a later page discards the pages already read, because lista is local.
std::vector<TVOAutorizacao> TEndpointAutorizacao::Listagem(const TVOAutorizacao &Parametro)
{
    std::vector<TVOAutorizacao> lista;
    const QString endereco = base(Parametro.FContrato) + kRota;
    for (int pagina = 1;; ++pagina) {
        const RespostaHttp r = TUtilEndpoint::DoRequestZelto("GET", endereco + KeloPdvJson::consulta(Parametro, pagina),
                                                             QByteArray(), m_config.timeoutMs);
        if (r.status == 0)
            throw PdvError(r.erro);
        if (r.status >= 400)
            throw PdvError(textoErroHttp(r));
        if (r.status != 200 && r.status != 201)
            break;
        int total = 0;
        if (!KeloPdvJson::leListagem(r.corpo, m_fuso, &lista, &total))
            throw PdvError(QStringLiteral("resposta inválida do servidor"));
        // With a total of 65 and 30 per page, 35 remain after page 1, 5 after page 2 and -25 after
        // page 3, which ends the loop. A missing total reads as 0 and stops after the first page.
        if (total - pagina * RegistrosPorPagina <= 0)
            break;
    }
    return lista;
}
