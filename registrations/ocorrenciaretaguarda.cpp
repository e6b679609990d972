/*
 * Sends a customer's occurrence to the back office, or deletes it there, and turns every outcome
 * into a Result. The controller functions log in first and then call the endpoint functions, which
 * build the request with pedidoOcorrencia and read the reply with respostaOcorrencia. The
 * parameters are taken by value in the controller, so a token obtained by the login lives for that
 * one call only.
 */
#include <registrations/ocorrenciaretaguarda.h>

#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

namespace {

const QString kSemApi = QStringLiteral("Não foi possível se conectar a API.\r");

// The slash is added here, so the base address must come without one at its end and the resource
// without one at its start.
TUtilEndpoint::Pedido pedidoOcorrencia(const QByteArray &metodo, const QString &recurso, const ParametroRetaguarda &p)
{
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = metodo;
    pedido.url = p.url + QLatin1Char('/') + recurso;
    pedido.timeoutMs = p.timeoutMs;
    pedido.arquivoCA = p.arquivoCA;
    pedido.userAgent = "insomnia/2023.4.0";
    pedido.cabecalhos = {QByteArrayLiteral("Authorization: Bearer ") + p.token.toUtf8(),
                         QByteArrayLiteral("Content-Type: application/text"),
                         QByteArrayLiteral("Accept-Charset: utf-8, *;q=0.8"),
                         QByteArrayLiteral("Accept: application/text, text/plain; q=0.9, text/html;q=0.8,")};
    return pedido;
}

// Status 0 means no HTTP answer came, so the transport error is shown. A 404 with an empty body
// gives the API text plus the status line. Other codes, even 201 or 204, are failures too, but
// without the API text in front.
Result<> respostaOcorrencia(const RespostaHttp &r)
{
    if (r.status == 200)
        return {};
    if (r.status == 0)
        return Failure(kSemApi + r.erro);
    const QString corpo = QString::fromUtf8(r.corpo).trimmed();
    if (r.status >= 400)
        return Failure(kSemApi + (corpo.isEmpty() ? r.linhaStatus.trimmed() : corpo));
    return Failure(corpo.isEmpty() ? r.linhaStatus.trimmed() : corpo);
}

// The login, whose answer stands in only for a token the installation does not have.
Result<> entraOcorrencia(ParametroRetaguarda &p)
{
    // The login runs even when a token is already present, so a login that throws stops the
    // request in both cases. The exception ends here and goes on as a Failure.
    try {
        const QString login = ClienteFotoRetaguarda::Auth(p);
        if (p.token.isEmpty())
            p.token = login;
    } catch (const PdvError &e) {
        return Failure(e.message());
    }
    return {};
}

} // namespace

Result<> TEndPointOcorrencia::Incluir(const THorseVOOcorrencia &o, const ParametroRetaguarda &p)
{
    TUtilEndpoint::Pedido pedido = pedidoOcorrencia("POST", QStringLiteral("dideduvu/ocorrencia/salvar"), p);
    pedido.cabecalhos << QByteArrayLiteral("CPFCNPJ: ") + o.fCeo_inf.trimmed().toUtf8();
    // The local date and time as they are, written with a "Z".
    QJsonObject corpo;
    corpo.insert(QStringLiteral("Ceo_Dte"),
                 o.FCeo_Dte.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z'));
    corpo.insert(QStringLiteral("Ceo_Fil"), o.FCeo_Fil);
    corpo.insert(QStringLiteral("Ceo_Int"), o.FCeo_Int);
    corpo.insert(QStringLiteral("Ceo_Obs"), o.FCeo_Obs);
    pedido.corpo = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
    return respostaOcorrencia(TUtilEndpoint::DoRequest(pedido));
}

Result<> TEndPointOcorrencia::Excluir(const THorseVOOcorrencia &o, const ParametroRetaguarda &p)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("insc"), o.fCeo_inf.trimmed());
    q.addQueryItem(QStringLiteral("int"), QString::number(o.FCeo_Int));
    q.addQueryItem(QStringLiteral("fil"), QString::number(o.FCeo_Fil));
    // Only the day is sent, without the time of day that Incluir puts in Ceo_Dte.
    q.addQueryItem(QStringLiteral("dte"), o.FCeo_Dte.date().toString(QStringLiteral("yyyy-MM-dd")));
    return respostaOcorrencia(TUtilEndpoint::DoRequest(
        pedidoOcorrencia("DELETE", QStringLiteral("dideduvu/ocorrencia/delete?") + q.toString(QUrl::FullyEncoded), p)));
}

Result<> THorseControllerOcorrencia::Incluir(const THorseVOOcorrencia &o, ParametroRetaguarda p)
{
    if (Result<> r = entraOcorrencia(p); !r)
        return r;
    return TEndPointOcorrencia::Incluir(o, p);
}

Result<> THorseControllerOcorrencia::Excluir(const THorseVOOcorrencia &o, ParametroRetaguarda p)
{
    if (Result<> r = entraOcorrencia(p); !r)
        return r;
    return TEndPointOcorrencia::Excluir(o, p);
}
