#include <cloud/aviso.h>

#include <core/check.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

namespace {

// "yyyy-mm-dd..." read by its date characters only; invalid when they are no date.
QDateTime dataAviso(const QString &texto)
{
    const QString ddmmyyyy = texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4);
    const QDate d = QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace

TEndpointAviso::TEndpointAviso(const TSistema &sistema)
    : TEndpointAviso(NuvemHubConfig::daInstalacao(), [&sistema] {
          return TZeltoNuvemAPI::BaseURL(configuracaoInstalacao(QStringLiteral("AVISOS_CONTRATO")).trimmed(), sistema);
      })
{
}

TEndpointAviso::TEndpointAviso(NuvemHubConfig config, std::function<QString()> baseUrl)
    : m_config(std::move(config)), m_baseUrl(std::move(baseUrl))
{
}

QString TEndpointAviso::Consulta(const TVOAviso &f)
{
    QString q = QStringLiteral("?sistema=") + f.FSistema + QStringLiteral("&tipo=") + f.FTipo;
    if (!f.FSituacao.isEmpty())
        q += QStringLiteral("&situacao=") + f.FSituacao;
    if (f.FValidade_Inicio.isValid())
        q += QStringLiteral("&validade_inicio=") + f.FValidade_Inicio.toString(QStringLiteral("yyyy-MM-dd"));
    if (f.FValidade_Fim.isValid())
        q += QStringLiteral("&validade_fim=") + f.FValidade_Fim.toString(QStringLiteral("yyyy-MM-dd"));
    if (f.FDataFiltro.isValid())
        q += QStringLiteral("&data=") + f.FDataFiltro.toString(QStringLiteral("yyyy-MM-dd"));
    return q;
}

QList<TVOAviso> TEndpointAviso::Lista(const TVOAviso &filtro) const
{
    TUtilEndpoint::Pedido p;
    p.metodo = "GET";
    if (!m_baseUrl)
        PDV_SERVICO_AUSENTE("endereço do hub");
    p.url = m_baseUrl() + QStringLiteral("/dudided/avisos") + Consulta(filtro);
    p.timeoutMs = m_config.timeoutMs;
    p.arquivoCA = m_config.arquivoCA;
    p.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"), QByteArrayLiteral("Accept: text/html, */*")};
    if (!m_config.token.isEmpty())
        p.cabecalhos << "Authorization: Bearer " + m_config.token.toUtf8();
    const RespostaHttp r = TUtilEndpoint::DoRequest(p);
    if (r.status == 0)
        throw PdvError(r.erro.isEmpty() ? QStringLiteral("sem resposta do servidor") : r.erro);
    if (r.status >= 400)
        throw PdvError(QStringLiteral("Error code    : %1\rError message : %2\rError         : %3")
                           .arg(r.status)
                           .arg(r.linhaStatus, QString::fromUtf8(r.corpo)));
    QList<TVOAviso> lista;
    if (r.status != 200 && r.status != 201)
        return lista;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.corpo).array()) {
        const QJsonObject o = v.toObject();
        auto texto = [&o](const char *nome) { return o.value(QLatin1String(nome)).toString(); };
        TVOAviso a;
        a.FId = texto("_id");
        a.FLink_Foto = texto("link_arquivo");
        a.FLink_Propaganda = texto("link_redirecionamento");
        a.FNome_Foto = texto("nome_arquivo");
        a.FSistema = texto("sistema");
        a.FSituacao = o.value(QLatin1String("situacao")).toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        a.FTexto = texto("texto");
        a.FTipo = texto("tipo");
        a.FTitulo = texto("titulo");
        a.FValidade_Fim = dataAviso(texto("validade_fim"));
        a.FValidade_Inicio = dataAviso(texto("validade_inicio"));
        lista << a;
    }
    return lista;
}

TVOAviso filtroAvisos(const QString &sistema, const QString &tipo, const QDate &hoje)
{
    TVOAviso f;
    f.FSistema = sistema;
    f.FTipo = tipo;
    f.FDataFiltro = QDateTime(hoje, QTime(0, 0));
    return f;
}
