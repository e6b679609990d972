/*
 * Turns each operation on the provider into one HTTPS request and its reply into a token or a
 * charge. The endpoint classes build the JSON body and the path, TRuzevSpeedHttp picks the
 * authorization header, and envia resolves the address and sends. Replies to Auth, Criar and
 * Buscar pass through falhaDeTransporte before their exact status is looked at. The caller puts
 * the result of Auth into the parameter's Token before Criar or Buscar, since neither fetches one
 * itself.
 */
#include <payment/ruzevspeed.h>

#include <cloud/zeltonuvemapi.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>


namespace {

QString semConexao(const QString &texto)
{
    return QStringLiteral("Não foi possível se conectar a RuzevSpeed.\n") + texto;
}

// An HTTP error status is the client's protocol error, whose text is the reply body; a failed
// transport has its own message.
void falhaDeTransporte(const RespostaHttp &r)
{
    // The transport's own text comes before the status. A reply such as 204 or 302 passes both
    // tests, so each caller still compares the status with the one code it accepts.
    if (!r.erro.isEmpty())
        throw PdvError(semConexao(r.erro));
    if (r.status >= 400)
        throw PdvError(semConexao(QString::fromUtf8(r.corpo)));
}

// Reads a field as text whether the reply carries it as a string or as a number: 1234567 gives
// "1234567", and whole numbers of up to 15 digits come out without an exponent. A missing, null or
// boolean field gives an empty string.
QString texto(const QJsonObject &o, const char *chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

RuzevSpeedConfig RuzevSpeedConfig::daInstalacao(const TSistema &sistema)
{
    RuzevSpeedConfig c;
    c.arquivoLog = sistema.GetPathUserSistemaLog() + QStringLiteral("LogPix/Log.txt");
    // An empty address is not reported here; envia refuses it at the first request that needs the
    // base.
    c.url = installationCredential(InstallationCredential::PixBaseAddress).trimmed();
    c.arquivoCA = configuracaoInstalacao(QStringLiteral("PIX_CA_FILE")).trimmed();
    return c;
}

RespostaHttp TRuzevSpeedHttp::Basic(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                                    const TRuzevSpeedParametro &p) const
{
    return envia(metodo, caminho, corpo,
                 "Authorization: Basic " + (p.Usuario + QLatin1Char(':') + p.Senha).toUtf8().toBase64(),
                 "Accept: text/html, */*");
}

RespostaHttp TRuzevSpeedHttp::Bearer(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                                     const TRuzevSpeedParametro &p) const
{
    return envia(metodo, caminho, corpo, "Authorization: Bearer " + p.Token.toUtf8(), "Accept: */*");
}

RespostaHttp TRuzevSpeedHttp::Pagina(const QString &endereco) const
{
    // The empty authorization makes envia leave that header out, so neither password nor token
    // goes to the page's host.
    return envia("GET", endereco, {}, {}, "Accept: text/html, */*");
}

RespostaHttp TRuzevSpeedHttp::envia(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                                    const QByteArray &autorizacao, const QByteArray &accept) const
{
    // A full https address is used as it stands and works even with no base configured; anything
    // else is taken as a path under the base.
    const bool absoluto = caminho.startsWith(QLatin1String("https://"));
    if (m_config.url.isEmpty() && !absoluto)
        throw PdvError(semConexao(QStringLiteral("Endereço do serviço PIX não configurado (PIX_BASE_ADDRESS).")));
    QString base = m_config.url;
    // Paths bring their own leading slash: a base ending in "/" or "//" still gives a single one
    // before "oauth2/token".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    TUtilEndpoint::Pedido p;
    p.metodo = metodo;
    p.url = absoluto ? caminho : base + caminho;
    // Money moves here: only over TLS.
    if (!p.url.startsWith(QLatin1String("https://")))
        throw PdvError(semConexao(QStringLiteral("O endereço do serviço PIX deve ser https.")));
    p.corpo = corpo;
    p.timeoutMs = m_config.timeoutMs;
    p.arquivoCA = m_config.arquivoCA;
    p.userAgent = "insomnia/2021.4.1";
    p.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"), accept};
    if (!autorizacao.isEmpty())
        p.cabecalhos << autorizacao;
    return TUtilEndpoint::DoRequest(p);
}

QString TEndpointAuth::Auth(const TRuzevSpeedParametro &p) const
{
    QJsonObject pedido;
    pedido.insert(QStringLiteral("grant_type"), p.GrantType);
    pedido.insert(QStringLiteral("role"), p.Role);
    const RespostaHttp r =
        m_util.Basic("POST", QStringLiteral("/oauth2/token"), QJsonDocument(pedido).toJson(QJsonDocument::Compact), p);
    falhaDeTransporte(r);
    // Error statuses have already thrown, so this catches the remaining ones other than 200, such
    // as 204.
    if (r.status != 200)
        throw PdvError(QStringLiteral("Erro ao gerar o token!\n")
                       + (r.linhaStatus.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.linhaStatus.trimmed()));
    // A 200 whose body is not a JSON object, or has no access_token, gives an empty string and no
    // exception.
    return QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("access_token")).toString();
}

TVOPix TEndpointPix::Criar(const TRuzevSpeedParametro &p) const
{
    QJsonObject pedido;
    pedido.insert(QStringLiteral("accountId"), p.ContaId);
    pedido.insert(QStringLiteral("amount"), p.Pix.Valor.toDouble());
    pedido.insert(QStringLiteral("description"), p.Pix.Descricao);
    pedido.insert(QStringLiteral("duration"), p.Pix.Duracao);
    pedido.insert(QStringLiteral("payerCpfCnpj"), p.Pix.InscricaoCliente);
    pedido.insert(QStringLiteral("payerName"), p.Pix.NomeCliente);
    pedido.insert(QStringLiteral("aditionalInformation"), QJsonArray());
    pedido.insert(QStringLiteral("tags"), QJsonArray());
    const RespostaHttp r = m_util.Bearer("POST", QStringLiteral("/api/v1/pix/dynamic"),
                                               QJsonDocument(pedido).toJson(QJsonDocument::Compact), p);
    falhaDeTransporte(r);
    // The result starts as a copy of the requested charge, so the amount, the customer and the
    // sale number stay with it. The id is cleared so that one left from an earlier charge cannot
    // pass for a newly created one.
    TVOPix pix = p.Pix;
    pix.Id.clear();
    if (r.status == 201) {
        const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
        pix.Id = texto(o, "id");
        pix.Status = texto(o, "status");
    }
    return pix;
}

TVOPix TEndpointPix::Buscar(const TRuzevSpeedParametro &p, QByteArray *textoResposta) const
{
    // The id is percent-encoded so that a "/" or "?" inside it stays part of the path segment.
    const RespostaHttp r = m_util.Bearer(
        "GET", QStringLiteral("/api/v1/pix/") + QString::fromLatin1(QUrl::toPercentEncoding(p.Pix.Id)), {}, p);
    falhaDeTransporte(r);
    TVOPix pix;
    if (r.status != 200)
        return pix;
    // Filled only on 200; on another success status the caller's buffer keeps what it had.
    if (textoResposta)
        *textoResposta = r.corpo;
    const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
    pix.Id = texto(o, "id");
    // The account comes from the request, not the reply. Movimento is not carried over and stays
    // 0, so the caller keeps the link to the sale.
    pix.Conta = p.Pix.Conta;
    pix.ChaveSubstituta = texto(o, "surrogateKey");
    pix.IdTransacao = texto(o, "transactionId");
    pix.Descricao = texto(o, "description");
    pix.Kind = texto(o, "kind");
    pix.Revisao = o.value(QStringLiteral("revision")).toInt();
    pix.Status = texto(o, "status");
    pix.Valor = Currency::fromVariant(o.value(QStringLiteral("amount")).toVariant());
    pix.Emv = texto(o, "emv");
    pix.QrCode = texto(o, "qrcodeLocation");
    pix.Motivo = texto(o, "reason");
    pix.Duracao = o.value(QStringLiteral("duration")).toInt();
    pix.DataPagamento = texto(o, "paymentDate");
    pix.DataCriacao = texto(o, "createdAt");
    pix.DataAtualizacao = texto(o, "updatedAt");
    pix.NomeCliente = texto(o, "payerName");
    pix.InscricaoCliente = texto(o, "payerCpfCnpj");
    // The error texts are appended one after another; entries that are not strings add nothing,
    // and a reply without errors leaves Erros empty.
    for (const QJsonValue &e : o.value(QStringLiteral("errors")).toArray())
        pix.Erros += e.toString();
    return pix;
}
