/*
 * Sends one sale as JSON in an HTTP POST and reports success as a plain bool. The controller calls
 * the endpoint, which checks the address, builds the body with Json and makes the request.
 * Failures are logged with the order number and come back as false.
 */
#include <payment/controllerdivulgadigital.h>

#include <cloud/zeltonuvemapi.h>

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// An invalid date is sent as 1899-12-30, the zero of Delphi's TDateTime, so the field always holds
// a well-formed date.
QString dataDivulgacao(const QDate &d)
{
    return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("yyyy-MM-dd"));
}

// Two decimals, a point, no thousands separator, whatever the locale.
QString valorDivulgacao(const Currency &v)
{
    const Currency c = v.roundTo(2);
    // After the rounding, dividing the raw value by 100 leaves whole cents: 12.5 has raw 125000,
    // giving 1250 and then "12.50".
    const int64_t centavos = c.raw() / 100;
    const int64_t a = centavos < 0 ? -centavos : centavos;
    // The sign is written apart because the integer part loses it below one unit: -5 cents gives 0
    // and 5, hence "-0.05".
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

} // namespace

// The order number and the amount go as JSON strings, not numbers.
QByteArray TEndpointDivulgaDigitalVenda::Json(const TVODivulgaDigitalVenda &v)
{
    QJsonObject o;
    o.insert(QStringLiteral("cartaoId"), v.CartaoId);
    o.insert(QStringLiteral("cpfCnpj"), v.CPFCNPJ);
    o.insert(QStringLiteral("dataPedido"), dataDivulgacao(v.DataPedido));
    o.insert(QStringLiteral("email"), v.Email);
    o.insert(QStringLiteral("nascimento"), dataDivulgacao(v.Nascimento));
    o.insert(QStringLiteral("nomeCliente"), v.NomeCliente);
    o.insert(QStringLiteral("numeroPedido"), QString::number(v.NumeroPedido));
    o.insert(QStringLiteral("telefoneCelular"), v.Celular);
    o.insert(QStringLiteral("valorTransacao"), valorDivulgacao(v.ValorTransacao));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool TEndpointDivulgaDigitalVenda::Grava(const TVOParametroDivulgaDigital &p)
{
    // Refused before the request is built, as it would carry the bearer token and the customer's
    // data over an unencrypted connection.
    if (!p.URL.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        qWarning().noquote() << "Divulgação digital: venda" << p.Venda.NumeroPedido
                             << "não enviada, o endereço do serviço deve ser https.";
        return false;
    }
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "POST";
    pedido.url = p.URL;
    pedido.corpo = Json(p.Venda);
    pedido.timeoutMs = p.timeoutMs;
    pedido.arquivoCA = p.arquivoCA;
    pedido.userAgent = "insomnia/2021.4.1";
    pedido.cabecalhos = {QByteArrayLiteral("Content-Type: application/json"), QByteArrayLiteral("Accept: */*"),
                         "Authorization: Bearer " + p.Token.toUtf8()};
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    // Only 200 counts as sent; other 2xx answers are logged as failures. With status 0 there is no
    // status line to show, so the error text is logged.
    if (r.status == 200)
        return true;
    qWarning().noquote() << "Divulgação digital: venda" << p.Venda.NumeroPedido << "não enviada:"
                         << (r.status == 0 ? r.erro : r.linhaStatus);
    return false;
}

// Turns a standard exception into false, so the caller has one kind of failure to handle.
bool TControllerDivulgaDigital::Grava(const TVOParametroDivulgaDigital &parametro)
{
    try {
        return TEndpointDivulgaDigitalVenda::Grava(parametro);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Divulgação digital: venda" << parametro.Venda.NumeroPedido << "não enviada:" << errorText(e);
        return false;
    }
}
