// The web front of the cashback and PIX stand-ins.
#include <platform/saldos/servidorsaldos.h>
#include <platform/relogio.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// Turns a JSON amount in reais into whole centavos. Rounding matters because 4.35 * 100 comes out
// just under 435 in binary and a plain cast would give 434. A missing value, or an amount sent as
// text, counts as 0.
qint64 centavosSaldos(const QJsonValue &v)
{
    return qint64(std::llround(v.toDouble() * 100));
}

// The way back, used just for output: sums and comparisons stay in qint64 centavos, so 1250
// becomes 12.5 when it is written.
double reaisSaldos(qint64 centavos)
{
    return double(centavos) / 100;
}

// Lets documents and ticket numbers compare equal however they were punctuated: "123.456.789-09"
// and "12345678909" give the same key. Text without digits gives an empty string, which the
// callers refuse.
QString somenteDigitosSaldos(const QString &t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// The cashback platform's error record.
StubServer::Response erroCashback(const QString &mensagem, int status)
{
    return StubServer::Response::json(
        QJsonDocument(QJsonObject{{QStringLiteral("message"), mensagem}, {QStringLiteral("status"), status}})
            .toJson(QJsonDocument::Compact),
        status);
}

// The PIX provider's error record: its texts in "errors".
StubServer::Response erroPix(const QString &mensagem, int status)
{
    return StubServer::Response::json(
        QJsonDocument(QJsonObject{{QStringLiteral("errors"), QJsonArray{mensagem}}}).toJson(QJsonDocument::Compact),
        status);
}

// One field of the EMV copy-and-paste text: id, two-digit length, value.
QString campoEmv(const char *id, const QString &valor)
{
    // The width of 2 is a minimum, so "00" with the value "01" gives "000201". A value must stay
    // within 99 characters, or the length would take a third digit and shift everything a reader
    // parses after it.
    return QLatin1String(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

// CRC-16 with polynomial 0x1021, start value 0xFFFF, highest bit first and no final inversion. For
// the ASCII text "123456789" this gives 0x29B1, a handy check after a change.
quint16 crcEmv(const QByteArray &dados)
{
    quint16 crc = 0xFFFF;
    for (const char c : dados) {
        // Each byte enters at the high end of the register, because the loop below shifts left and
        // tests the top bit.
        crc ^= quint16(quint8(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// A dynamic charge's BR Code: the provider's location of the charge, the amount and the id.
QString emvSaldos(const QString &id, qint64 centavos, const QString &local)
{
    // Fields 26 and 62 are templates: their value is itself a run of fields, so the inner campoEmv
    // calls must finish before the outer length can be counted. The text ends in "6304", the id
    // and length of the checksum field, because the checksum also covers those four characters.
    QString t = campoEmv("00", QStringLiteral("01")) + campoEmv("01", QStringLiteral("12"))
                + campoEmv("26", campoEmv("00", QStringLiteral("br.gov.bcb.pix")) + campoEmv("25", local))
                + campoEmv("52", QStringLiteral("0000")) + campoEmv("53", QStringLiteral("986"))
                + campoEmv("54", QString::number(reaisSaldos(centavos), 'f', 2)) + campoEmv("58", QStringLiteral("BR"))
                + campoEmv("59", QStringLiteral("LOJA")) + campoEmv("60", QStringLiteral("SAO PAULO"))
                + campoEmv("62", campoEmv("05", QString(id).remove(QLatin1Char('-')))) + QStringLiteral("6304");
    // The checksum is padded to four hexadecimal digits to match the length 04 already written.
    // The upper-casing applies to the checksum alone; the rest keeps its case, since it has been
    // summed as it stands.
    return t + QStringLiteral("%1").arg(crcEmv(t.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
}

// Text form of the current UTC time, with milliseconds. It asks Relogio and not the system clock,
// so the timestamps of the charges follow whatever time Relogio gives.
QString agoraSaldos()
{
    return Relogio::agoraUtc().toString(Qt::ISODateWithMs);
}

// --- the cloud's SOAP envelopes ---

// A request: its operation (the body's first element), the operation's namespace, the texts below
// its parameter by path ("filial/contrato") and the gift-card items of a movement.
struct PedidoSoap {
    // The namespace is kept because respostaSoap has to answer in the one the request used.
    QString operacao, espaco;
    // The key starts below the parameter element, so its own name is not part of it. Text standing
    // directly in the parameter is not kept.
    QHash<QString, QString> valores;
    QList<QPair<QString, QString>> itens; // codigo, valor
    // Stays false unless the XML was read to its end without an error and an operation was found;
    // nuvem looks at nothing else before checking it.
    bool ok = false;
};

// Walks the envelope once, keeping the names of the open elements in caminho. Depth relative to
// soap:Body tells the parts apart: one below is the operation, two below is its parameter, and
// deeper text is a value. Prefixes do not matter, since the local names are compared.
PedidoSoap leSoap(const QByteArray &xml)
{
    PedidoSoap p;
    QXmlStreamReader x(xml);
    QStringList caminho;
    int corpo = -1; // depth of soap:Body
    QString codigo, valor;
    // A parse error also makes atEnd() true, so broken XML ends the loop and is caught by
    // hasError() below.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            caminho << x.name().toString();
            // Only the first Body sets the depth; a later element of that name deeper in the
            // request is treated like the others.
            if (corpo < 0 && x.name() == QLatin1String("Body"))
                corpo = int(caminho.size());
            else if (corpo >= 0 && int(caminho.size()) == corpo + 1 && p.operacao.isEmpty()) {
                p.operacao = x.name().toString();
                p.espaco = x.namespaceUri().toString();
            }
            // Both texts start empty for each item, so an item without a codigo or valor does not
            // inherit that of the one before.
            if (x.name() == QLatin1String("AzureCartaoPresenteItem"))
                codigo.clear(), valor.clear();
        } else if (x.isCharacters() && corpo >= 0 && int(caminho.size()) > corpo + 2) {
            // With Envelope/Body/operation/parameter/filial/contrato, corpo is 2 and the path from
            // index 4 on is "filial/contrato".
            const QString chave = caminho.mid(corpo + 2).join(QLatin1Char('/'));
            // The item's fields are matched by part of the path because the items may lie under
            // list elements of varying depth. Text is added, not assigned, as the reader may
            // deliver one element's text in several pieces.
            if (chave.contains(QLatin1String("AzureCartaoPresenteItem/codigo")))
                codigo += x.text();
            else if (chave.contains(QLatin1String("AzureCartaoPresenteItem/valor")))
                valor += x.text();
            else
                p.valores[chave] += x.text().toString();
        } else if (x.isEndElement()) {
            // The item is complete only at its closing tag. It is stored even if a field is empty;
            // the movement code refuses such an item later.
            if (x.name() == QLatin1String("AzureCartaoPresenteItem"))
                p.itens << qMakePair(codigo.trimmed(), valor.trimmed());
            // Each start element added one name, so each end element takes one away; skipping this
            // would shift all later paths.
            caminho.removeLast();
        }
    }
    p.ok = !x.hasError() && !p.operacao.isEmpty();
    return p;
}

// Writes one element with its text escaped. Both arguments go into a single arg() call, so a value
// that happens to contain "%1" is not replaced a second time.
QString elementoSoap(const char *nome, const QString &valor)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome), valor.toHtmlEscaped());
}

// Wraps a result in names derived from the request: GetAzureSaldoCartaoPresente is answered by
// GetAzureSaldoCartaoPresenteResponse holding GetAzureSaldoCartaoPresenteResult. The result goes
// in as ready XML without escaping, so callers must build its texts through elementoSoap.
StubServer::Response respostaSoap(const PedidoSoap &p, const QString &resultado)
{
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                       "<%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response></soap:Body></soap:Envelope>")
            .arg(p.operacao, p.espaco.toHtmlEscaped(), resultado);
    return StubServer::Response::xml(xml.toUtf8());
}

// A fault: the service failed (status 500 and its text).
StubServer::Response falhaSoap(const QString &texto)
{
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                       "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%1</faultstring></soap:Fault>"
                       "</soap:Body></soap:Envelope>")
            .arg(texto.toHtmlEscaped());
    return StubServer::Response::xml(xml.toUtf8(), 500);
}

// Taken, the answer lost on the way back: a gateway's time-out without an envelope.
StubServer::Response perdidaSoap()
{
    return StubServer::Response::text("Gateway Timeout", 504);
}

// Outcome of a request: 0 for taken, 1 for refused with a text. The spelling "menssagem" is the
// element name on the wire, so changing it changes the format.
QString controleSoap(int codigo, const QString &mensagem)
{
    return elementoSoap("codigo", QString::number(codigo)) + elementoSoap("menssagem", mensagem);
}

QString filialSoapSaldos(const QString &codigo, const QString &contrato)
{
    // A branch without a code is written as "0", so the element is not left empty; activations in
    // a history come through here that way.
    return QStringLiteral("<filial>") + elementoSoap("codigo", codigo.isEmpty() ? QStringLiteral("0") : codigo)
           + elementoSoap("contrato", contrato) + elementoSoap("apelido", QString())
           + elementoSoap("inscricao", QString()) + QStringLiteral("</filial>");
}

// One card record as the cloud writes it: a balance answer or one movement of a history.
QString cartaoSoapSaldos(const QString &cartao, int movimento, const QString &filial, const QString &contrato,
                         const QDate &data, int periodo, int caixa, const QString &historico, qint64 centavos,
                         const QString &tipo, int codigo, const QString &mensagem)
{
    QString r = elementoSoap("codigoCartao", cartao) + elementoSoap("codigoMovimento", QString::number(movimento))
                + filialSoapSaldos(filial, contrato);
    // Without a valid date the element is left out altogether, not written empty. A valid one is
    // written as midnight UTC, so the day does not move with the machine's time zone.
    if (data.isValid())
        r += elementoSoap("data", QDateTime(data, QTime(0, 0), Qt::UTC).toString(Qt::ISODate));
    // The status "A" is set only together with code 0; a refused record has an empty status and
    // carries its reason in controle.
    return r + elementoSoap("periodo", QString::number(periodo)) + elementoSoap("movimentoCaixa", QString::number(caixa))
           + elementoSoap("historico", historico)
           + elementoSoap("valorCartao", QString::number(reaisSaldos(centavos), 'f', 2))
           + elementoSoap("situacao", codigo == 0 ? QStringLiteral("A") : QString()) + elementoSoap("tipo", tipo)
           + QStringLiteral("<controle>") + controleSoap(codigo, mensagem) + QStringLiteral("</controle>");
}

// The books' operation of each movement type the till posts, and back.
const QList<QPair<QString, QString>> kTiposPresente = {{QStringLiteral("1"), QStringLiteral("recarga")},
                                                       {QStringLiteral("2"), QStringLiteral("estorno-recarga")},
                                                       {QStringLiteral("3"), QStringLiteral("debito")},
                                                       {QStringLiteral("4"), QStringLiteral("credito")}};

// An unknown type gives an empty string, which nuvem takes as the sign to refuse the movement.
QString operacaoDoTipo(const QString &tipo)
{
    for (const auto &[t, o] : kTiposPresente)
        if (t == tipo)
            return o;
    return {};
}

QString tipoDaOperacao(const QString &operacao)
{
    // An activation has no type of its own and is shown as "1", like a top-up. The mapping does
    // not go back: type "1" posted by the till becomes "recarga".
    if (operacao == QLatin1String("ativacao"))
        return QStringLiteral("1");
    for (const auto &[t, o] : kTiposPresente)
        if (o == operacao)
            return t;
    return {};
}

} // namespace

// Sets up three books in subfolders of one folder and two servers: HTTPS for cashback and PIX,
// plain HTTP for the gift cards. The handlers hold this object's address, so it must stay in place
// while the servers can call them.
ServidorSaldos::ServidorSaldos(const QString &pasta, Acesso acesso, quint16 porta, quint16 portaNuvem)
    : m_pasta(pasta),
      m_acesso(std::move(acesso)),
      m_cashback(QDir(pasta).filePath(QStringLiteral("cashback"))),
      m_pix(QDir(pasta).filePath(QStringLiteral("pix"))),
      m_presente(QDir(pasta).filePath(QStringLiteral("presente"))),
      m_servidor(StubServer::Mode::Https),
      m_nuvem(StubServer::Mode::Http)
{
    m_servidor.setPort(porta);
    // Request count and lifetime are raised to the largest int on both servers, so neither limit
    // ends the front during a long run.
    m_servidor.setMaxRequests(std::numeric_limits<int>::max());
    m_servidor.setMaxLifetime(std::numeric_limits<int>::max());
    m_servidor.setFallback([this](const StubServer::Request &r) { return atende(r); });
    m_nuvem.setPort(portaNuvem);
    m_nuvem.setMaxRequests(std::numeric_limits<int>::max());
    m_nuvem.setMaxLifetime(std::numeric_limits<int>::max());
    m_nuvem.setFallback([this](const StubServer::Request &r) { return nuvem(r); });
}

bool ServidorSaldos::inicia(QString *erro)
{
    // Created before the first request can arrive, because pix() writes one file per charge there
    // and does not create the folder itself.
    QDir().mkpath(QDir(m_pasta).filePath(QStringLiteral("pix/cobrancas")));
    // The cloud server is tried only once the other one is up. The error text joins both, as
    // either may be the one that failed.
    if (m_servidor.start() && m_nuvem.start())
        return true;
    if (erro)
        *erro = m_servidor.errorString() + QLatin1Char(' ') + m_nuvem.errorString();
    return false;
}

QString ServidorSaldos::urlNuvem() const
{
    return QString::fromUtf8(m_nuvem.url("/nuvem"));
}

QString ServidorSaldos::urlCashback() const
{
    return QString::fromUtf8(m_servidor.url("/api"));
}

QString ServidorSaldos::urlPix() const
{
    QString u = QString::fromUtf8(m_servidor.url("/"));
    // The trailing slash goes because the paths appended to this base start with their own, as in
    // "/oauth2/token".
    u.chop(1);
    return u;
}

StubServer::Response ServidorSaldos::atende(const StubServer::Request &r)
{
    const QByteArray caminho = r.path;
    // The name must match exactly or be followed by a slash, so a longer word with the same
    // beginning gets the 404. cashback() receives only the rest: "/api/cashback/amount" becomes
    // "/amount", and the bare path becomes empty.
    if (caminho == "/api/cashback" || caminho.startsWith("/api/cashback/"))
        return cashback(r, caminho.mid(int(sizeof("/api/cashback")) - 1));
    // pix() gets the full path, unlike cashback(), because its two routes share no common prefix.
    if (caminho == "/oauth2/token" || caminho.startsWith("/api/v1/pix/"))
        return pix(r, caminho);
    return StubServer::Response::json(R"({"message":"Not Found","status":404})", 404);
}

// --- cashback ---

StubServer::Response ServidorSaldos::cashback(const StubServer::Request &r, const QByteArray &caminho)
{
    // The programme's client id and API key, compared whole: a shop of another programme is refused.
    if (m_acesso.clienteCashback.isEmpty() || QString::fromUtf8(r.header("x-client-id")) != m_acesso.clienteCashback
        || QString::fromUtf8(r.header("x-api-key")) != m_acesso.chaveCashback)
        return erroCashback(QStringLiteral("Credenciais inválidas"), 401);

    if (r.method == "POST" && caminho.isEmpty()) {
        QJsonParseError falha;
        // object() of a failed parse is just empty, so the error can be tested after the call;
        // without that test bad JSON would be reported as missing fields.
        const QJsonObject o = QJsonDocument::fromJson(r.body, &falha).object();
        if (falha.error != QJsonParseError::NoError)
            return erroCashback(QStringLiteral("JSON inválido"), 400);
        const QString documento = somenteDigitosSaldos(
            o.value(QStringLiteral("customer")).toObject().value(QStringLiteral("document_number")).toString());
        const QString venda = somenteDigitosSaldos(o.value(QStringLiteral("ticket_number")).toString());
        if (documento.isEmpty() || venda.isEmpty())
            return erroCashback(QStringLiteral("Cliente e número do cupom são obrigatórios"), 422);
        const qint64 resgate = centavosSaldos(o.value(QStringLiteral("value_rescue")));
        // Totals run in centavos over all products. Nothing reaches the book until the loop is
        // done, so an invalid product leaves no trace of the sale.
        qint64 compra = 0, gerado = 0;
        QJsonArray produtos;
        for (const QJsonValue &v : o.value(QStringLiteral("products")).toArray()) {
            const QJsonObject p = v.toObject();
            const qint64 valor = centavosSaldos(p.value(QStringLiteral("value_purchase")));
            if (valor < 0)
                return erroCashback(QStringLiteral("Valor de produto inválido"), 422);
            const QString campanha = p.value(QStringLiteral("identifier")).toString();
            // Items without a campaign of the platform earn nothing.
            const qint64 ganho = campanha.isEmpty() || campanha == QLatin1String("CASHBACK_0")
                                     ? 0
                                     : valor * m_acesso.percentualCashback / 100;
            // The gain is rounded down per item by the integer division: 1999 centavos at 5
            // percent earn 99, not 100. Two such items earn 198, while the percentage on their sum
            // would give 199.
            compra += valor;
            gerado += ganho;
            // The reply spells the amount "value_porchase" while the request is read from
            // "value_purchase"; the two keys are not interchangeable.
            produtos.append(QJsonObject{{QStringLiteral("id"), campanha},
                                        {QStringLiteral("name"), campanha},
                                        {QStringLiteral("value_cashback"), QString::number(reaisSaldos(ganho), 'f', 2)},
                                        {QStringLiteral("value_porchase"), QString::number(reaisSaldos(valor), 'f', 2)},
                                        {QStringLiteral("expiresIn"), 180}});
        }
        const RespostaServico s = m_cashback.GravaVenda(venda, documento, resgate, gerado);
        // Taken, with the answer lost on the way back: what the till meets is a gateway's time-out.
        if (!s.ok && s.erro == LivroServicoEmulator::kSemResposta)
            return erroCashback(s.erro, 504);
        if (!s.ok)
            return erroCashback(s.erro, 422);
        // The cashback reported is the figure the book returned, not the sum made here, while the
        // purchase total is this method's own. The customer and ticket go back reduced to their
        // digits.
        return StubServer::Response::json(
            QJsonDocument(QJsonObject{{QStringLiteral("customer"), QJsonObject{{QStringLiteral("id"), documento}}},
                                      {QStringLiteral("id"), s.autenticacao},
                                      {QStringLiteral("products"), produtos},
                                      {QStringLiteral("status"), QStringLiteral("APROVADO")},
                                      {QStringLiteral("ticket_number"), venda},
                                      {QStringLiteral("value_cashback"), reaisSaldos(s.centavos)},
                                      {QStringLiteral("value_porchase"), reaisSaldos(compra)}})
                .toJson(QJsonDocument::Compact));
    }
    if (r.method == "GET" && caminho == "/amount") {
        const QString documento = somenteDigitosSaldos(
            QUrlQuery(QString::fromUtf8(r.query)).queryItemValue(QStringLiteral("document_number")));
        // An unknown customer is an error and not a balance of zero, so the book is asked whether
        // it knows the document before its balance is read.
        if (documento.isEmpty() || !m_cashback.Conhecido(documento))
            return erroCashback(QStringLiteral("Cliente não encontrado"), 422);
        const double saldo = reaisSaldos(m_cashback.Saldo(documento));
        return StubServer::Response::json(QJsonDocument(QJsonObject{{QStringLiteral("amount"), saldo},
                                                                    {QStringLiteral("balance_available"), saldo},
                                                                    {QStringLiteral("customer_id"), documento},
                                                                    {QStringLiteral("percent_rescue_by_purchase"), 0},
                                                                    {QStringLiteral("unlimited_ransom"), true},
                                                                    {QStringLiteral("value_max_ransom"), 0},
                                                                    {QStringLiteral("value_min_ransom"), 0}})
                                              .toJson(QJsonDocument::Compact));
    }
    if (r.method == "PUT" && caminho.startsWith('/') && caminho.endsWith("/cancel")) {
        // sizeof counts the closing zero byte, which here stands in for the leading slash:
        // "/A1/cancel" has 10 characters, 10 - 8 leaves 2, and mid(1, 2) is "A1".
        const QString id = QUrl::fromPercentEncoding(caminho.mid(1, caminho.size() - int(sizeof("/cancel"))));
        const RespostaServico s = m_cashback.Cancela(id);
        // The status is chosen by the end of the book's message, so rewording that message would
        // turn a 404 into a 422.
        if (!s.ok)
            return erroCashback(s.erro, s.erro.endsWith(QLatin1String("não encontrado")) ? 404 : 422);
        // The reason is copied from the request's body; when it is absent its value is undefined
        // and the key does not appear in the reply.
        return StubServer::Response::json(
            QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                      {QStringLiteral("cancelado"), QStringLiteral("S")},
                                      {QStringLiteral("situacao_cashback"), QStringLiteral("CANCELADO")},
                                      {QStringLiteral("motivoCancelamento"),
                                       QJsonDocument::fromJson(r.body).object().value(QStringLiteral("reason"))}})
                .toJson(QJsonDocument::Compact));
    }
    return erroCashback(QStringLiteral("Not Found"), 404);
}

// --- PIX ---

StubServer::Response ServidorSaldos::pix(const StubServer::Request &r, const QByteArray &caminho)
{
    // This route comes before the bearer check, since a client has no token until it has been
    // here.
    if (caminho == "/oauth2/token") {
        if (r.method != "POST")
            return erroPix(QStringLiteral("Método não permitido"), 405);
        // sizeof("Basic") is 6 with its zero byte, the length of "Basic " with the space. The
        // decoding runs before the prefix is tested, but its result only counts if the prefix is
        // right.
        const QByteArray basico = QByteArray::fromBase64(r.header("Authorization").mid(int(sizeof("Basic"))));
        const QByteArray esperado = (m_acesso.usuarioPix + QLatin1Char(':') + m_acesso.senhaPix).toUtf8();
        // An empty configured user refuses everyone; otherwise empty credentials on both sides
        // would match.
        if (!r.header("Authorization").startsWith("Basic ") || m_acesso.usuarioPix.isEmpty() || basico != esperado)
            return erroPix(QStringLiteral("Usuário ou senha inválidos"), 401);
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        if (o.value(QStringLiteral("grant_type")).toString() != QLatin1String("client_credentials")
            || o.value(QStringLiteral("role")).toString() != QLatin1String("company"))
            return erroPix(QStringLiteral("grant_type ou role inválido"), 400);
        // Two 64-bit numbers from the system's generator, in hexadecimal without padding, so the
        // token's length can vary up to 32 characters.
        const QString token = QString::number(QRandomGenerator::system()->generate64(), 16)
                              + QString::number(QRandomGenerator::system()->generate64(), 16);
        // The bearer check below looks in this set, so a token has to be here before the client
        // receives it.
        m_tokens.insert(token);
        return StubServer::Response::json(
            QJsonDocument(QJsonObject{{QStringLiteral("access_token"), token},
                                      {QStringLiteral("expires_in"), 3600},
                                      {QStringLiteral("token_type"), QStringLiteral("Bearer")}})
                .toJson(QJsonDocument::Compact));
    }
    const QByteArray autorizacao = r.header("Authorization");
    // The 7 is the length of "Bearer " with its space. All charge routes lie below this check.
    if (!autorizacao.startsWith("Bearer ") || !m_tokens.contains(QString::fromUtf8(autorizacao.mid(7))))
        return erroPix(QStringLiteral("Token inválido"), 401);

    if (caminho == "/api/v1/pix/dynamic") {
        if (r.method != "POST")
            return erroPix(QStringLiteral("Método não permitido"), 405);
        QJsonParseError falha;
        const QJsonObject o = QJsonDocument::fromJson(r.body, &falha).object();
        if (falha.error != QJsonParseError::NoError)
            return erroPix(QStringLiteral("JSON inválido"), 400);
        const QString conta = o.value(QStringLiteral("accountId")).toString();
        if (!m_acesso.contasPix.contains(conta))
            return erroPix(QStringLiteral("Conta %1 não cadastrada").arg(conta), 422);
        const qint64 centavos = centavosSaldos(o.value(QStringLiteral("amount")));
        // toInt() gives 0 for a missing, textual or fractional duration, so those are refused
        // together with zero and negative ones.
        if (o.value(QStringLiteral("duration")).toInt() <= 0)
            return erroPix(QStringLiteral("Duração da cobrança inválida"), 422);
        RespostaServico s;
        // The book decides whether the amount is acceptable. An empty id means refusal, with the
        // reason left in s.
        const QString id = m_pix.Cria(conta, centavos, &s);
        if (id.isEmpty())
            return erroPix(s.erro, 422);
        // What the payer sees of the charge, beside the book's line.
        QJsonObject dados{{QStringLiteral("description"), o.value(QStringLiteral("description"))},
                          {QStringLiteral("duration"), o.value(QStringLiteral("duration"))},
                          {QStringLiteral("payerCpfCnpj"), o.value(QStringLiteral("payerCpfCnpj"))},
                          {QStringLiteral("payerName"), o.value(QStringLiteral("payerName"))},
                          {QStringLiteral("createdAt"), agoraSaldos()}};
        // QSaveFile writes to a temporary file and puts it in place at commit(), so a reader does
        // not meet a half-written charge.
        QSaveFile f(QDir(m_pasta).filePath(QStringLiteral("pix/cobrancas/") + id + QStringLiteral(".json")));
        if (f.open(QIODevice::WriteOnly))
            f.write(QJsonDocument(dados).toJson(QJsonDocument::Compact));
        f.commit();
        return cobranca(id, 201);
    }
    if (r.method == "GET") {
        const QString id = QUrl::fromPercentEncoding(caminho.mid(int(sizeof("/api/v1/pix/")) - 1));
        // An empty state means the book has no such charge. cobranca() makes a file name from the
        // id without checking it, so this test must come first.
        if (id.isEmpty() || m_pix.Estado(id).isEmpty())
            return erroPix(QStringLiteral("Cobrança %1 não encontrada").arg(id), 404);
        // Plays the payer: with pagaNaLeitura set, reading an active charge pays it. cobranca()
        // asks for the state afresh, so the same reply can already show the payment.
        if (m_acesso.pagaNaLeitura && m_pix.Estado(id) == QLatin1String("ACTIVE"))
            m_pix.Paga(id);
        return cobranca(id, 200);
    }
    return erroPix(QStringLiteral("Not Found"), 404);
}

// Builds the reply from two sources: the payer's details from the file and the state and amount
// from the book. The book's values are inserted last, so they win over any stored key of the same
// name.
StubServer::Response ServidorSaldos::cobranca(const QString &id, int status)
{
    QFile f(QDir(m_pasta).filePath(QStringLiteral("pix/cobrancas/") + id + QStringLiteral(".json")));
    // If the file cannot be read the object starts empty, and the reply still carries id, status,
    // amount and emv.
    QJsonObject o = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    const QString estado = m_pix.Estado(id);
    const qint64 centavos = m_pix.Valor(id);
    const bool pago = estado == QLatin1String("LIQUIDATED");
    const QString local = QStringLiteral("127.0.0.1/pix/v2/") + id;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("status"), estado);
    o.insert(QStringLiteral("amount"), reaisSaldos(centavos));
    o.insert(QStringLiteral("kind"), QStringLiteral("DYNAMIC"));
    o.insert(QStringLiteral("revision"), pago ? 1 : 0);
    // The copy-and-paste text is not stored but rebuilt at each answer; it comes out the same
    // because id, amount and location do not change between readings.
    o.insert(QStringLiteral("emv"), emvSaldos(id, centavos, local));
    // No picture page: the till shows the amount and the copy-and-paste text.
    o.insert(QStringLiteral("qrcodeLocation"), QString());
    o.insert(QStringLiteral("reason"), QString());
    o.insert(QStringLiteral("surrogateKey"), QString(id).remove(QLatin1Char('-')));
    o.insert(QStringLiteral("transactionId"),
             pago ? QStringLiteral("E") + QString(id).remove(QLatin1Char('-')) : QString());
    // Taken from the clock when the answer is made, since the moment of payment is not read from
    // the book. An unpaid charge has an empty text here.
    o.insert(QStringLiteral("paymentDate"), pago ? agoraSaldos() : QString());
    o.insert(QStringLiteral("updatedAt"), agoraSaldos());
    o.insert(QStringLiteral("errors"), QJsonArray());
    o.insert(QStringLiteral("aditionalInformation"), QJsonArray());
    o.insert(QStringLiteral("payments"), QJsonArray());
    o.insert(QStringLiteral("tags"), QJsonArray());
    return StubServer::Response::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
}

// --- the cloud's gift cards ---

StubServer::Response ServidorSaldos::nuvem(const StubServer::Request &r)
{
    // One address serves all three operations; the body, not the path, tells which one is meant.
    if (r.method != "POST" || r.path != "/nuvem")
        return StubServer::Response::text("Not Found", 404);
    const PedidoSoap p = leSoap(r.body);
    if (!p.ok)
        return falhaSoap(QStringLiteral("Envelope SOAP inválido"));
    const bool movimento = p.operacao == QLatin1String("SetAzureMovimentoCartaoPresente");
    const bool saldo = p.operacao == QLatin1String("GetAzureSaldoCartaoPresente");
    const bool historico = p.operacao == QLatin1String("GetAzureMovimentoCartaoPresente");
    if (!movimento && !saldo && !historico)
        return falhaSoap(QStringLiteral("Operação %1 não disponível").arg(p.operacao));
    // A movement carries its fields one level deeper, inside cartaoPresente, so the same names
    // need this prefix. The two queries have them directly below the parameter.
    const QString base = movimento ? QStringLiteral("cartaoPresente/") : QString();
    const QString token = p.valores.value(base + QStringLiteral("token"));
    const QString contrato = p.valores.value(base + QStringLiteral("filial/contrato")).trimmed();
    const QString filial = p.valores.value(base + QStringLiteral("filial/codigo")).trimmed();
    // Filled for the two queries only; a movement names its cards in p.itens.
    const QString cartao = p.valores.value(QStringLiteral("codigoCartao")).trimmed();
    // The installation's token and contract, compared whole: another shop's cards are not told.
    const bool acesso = !m_acesso.tokenNuvem.isEmpty() && token == m_acesso.tokenNuvem
                        && contrato == m_acesso.contratoNuvem;

    // Queries first ask the book whether it answers at all. A failure marked ordenada becomes a
    // SOAP fault, any other failure a lost answer, and both come before the token is judged.
    if (!movimento) {
        const RespostaServico c = m_presente.Consulta();
        if (!c.ok)
            return c.ordenada ? falhaSoap(c.erro) : perdidaSoap();
        if (saldo) {
            // The book gives a negative balance for a card it does not know, so zero remains a
            // valid balance of an empty card. Access is tested first below, so a wrong token is
            // not reported as an unknown card.
            const qint64 centavos = acesso ? m_presente.Saldo(cartao) : -1;
            if (!acesso)
                return respostaSoap(p, cartaoSoapSaldos(cartao, 0, filial, contrato, {}, 0, 0, {}, 0, {}, 1,
                                                        QStringLiteral("Token ou contrato inválido!")));
            if (centavos < 0)
                return respostaSoap(p, cartaoSoapSaldos(cartao, 0, filial, contrato, {}, 0, 0, {}, 0, {}, 1,
                                                        QStringLiteral("Cartão presente %1 não encontrado!").arg(cartao)));
            return respostaSoap(p, cartaoSoapSaldos(cartao, 0, filial, contrato, m_presente.Ativacao(cartao), 0, 0, {},
                                                    centavos, {}, 0, {}));
        }
        // The card's movements, oldest first, one per card line of the books.
        QString lista;
        // Without access the history is simply empty, because a list of records has no place for a
        // refusal text.
        if (acesso) {
            const QList<LancamentoServico> livro = m_presente.Lancamentos();
            for (int i = 0; i < livro.size(); ++i) {
                const LancamentoServico &l = livro.at(i);
                if (l.conta != cartao)
                    continue;
                // Movement keys read filial/date/periodo/caixa/tipo, while an activation's key is
                // just its date. value() gives an empty text for parts that are not there, so an
                // activation gets 0 as period and till entry.
                const QStringList k = l.chave.split(QLatin1Char('/'));
                const bool ativacao = l.operacao == QLatin1String("ativacao");
                // The number is the line's position in the whole book, not within the card: a card
                // on the first and fifth lines shows movements 1 and 5.
                lista += QStringLiteral("<AzureCartaoPresente>")
                         + cartaoSoapSaldos(cartao, i + 1, ativacao ? QString() : k.value(0), contrato,
                                            ativacao ? QDate::fromString(l.chave, Qt::ISODate)
                                                     : QDate::fromString(k.value(1), Qt::ISODate),
                                            k.value(2).toInt(), k.value(3).toInt(), l.operacao.toUpper(), l.centavos,
                                            tipoDaOperacao(l.operacao), 0, {})
                         + QStringLiteral("</AzureCartaoPresente>");
            }
        }
        return respostaSoap(p, lista);
    }

    // A refusal is a normal envelope with code 1, unlike falhaSoap, so the till can tell a
    // movement that was judged and turned down from a service that failed.
    auto recusa = [&](const QString &texto) { return respostaSoap(p, controleSoap(1, texto)); };
    if (!acesso)
        return recusa(QStringLiteral("Token ou contrato inválido!"));
    const QString tipo = p.valores.value(QStringLiteral("cartaoPresente/tipo")).trimmed();
    const QString operacao = operacaoDoTipo(tipo);
    const QDate data = QDateTime::fromString(p.valores.value(QStringLiteral("cartaoPresente/data")).trimmed(),
                                             Qt::ISODate)
                           .date();
    // Text that is not a number becomes 0. That is accepted as a period but refused as a till
    // entry below.
    const int periodo = p.valores.value(QStringLiteral("cartaoPresente/periodo")).toInt();
    const int caixa = p.valores.value(QStringLiteral("cartaoPresente/movimentoCaixa")).toInt();
    if (operacao.isEmpty())
        return recusa(QStringLiteral("Tipo de movimento \"%1\" inválido!").arg(tipo));
    if (!data.isValid() || caixa <= 0)
        return recusa(QStringLiteral("Movimento sem data ou sem lançamento de caixa!"));
    // Amounts are added up per card: one card listed with 10.00 and 5.50 is a single movement of
    // 1550 centavos. The sign test and the book see only the sums.
    QMap<QString, qint64> cartoes;
    for (const auto &[codigo, valor] : p.itens) {
        bool ok = false;
        // The decimal mark must be a point; "12,50" fails the conversion and refuses the whole
        // movement.
        const double v = valor.toDouble(&ok);
        if (codigo.isEmpty() || !ok)
            return recusa(QStringLiteral("Cartão ou valor inválido no movimento!"));
        cartoes[codigo] += qint64(std::llround(v * 100));
    }
    if (cartoes.isEmpty())
        return recusa(QStringLiteral("Movimento sem cartões!"));
    // A use takes from the cards, a credit gives to them; a zero or a sign the type does not allow
    // is refused whole.
    const bool debita = tipo == QLatin1String("2") || tipo == QLatin1String("3");
    // Types 2 and 3 need negative sums, 1 and 4 positive ones. For type 3, -500 passes and 500 is
    // refused; items of one card that cancel out to zero are refused as well.
    for (auto it = cartoes.cbegin(); it != cartoes.cend(); ++it)
        if (it.value() == 0 || (it.value() < 0) != debita)
            return recusa(QStringLiteral("Valor do cartão %1 inválido para o movimento %2!").arg(it.key(), tipo));
    // Identifies the movement by branch, day, period, till entry and type, so the same posting
    // sent twice has the same key. The first arg() fills two places and each later one the next
    // free place, so the order of the calls matters.
    QString chave = QStringLiteral("%1/%2/%3/%4/%5").arg(filial, data.toString(Qt::ISODate)).arg(periodo).arg(caixa).arg(tipo);
    if (tipo == QLatin1String("4")) {
        // A sale's cancel gives back what its use took, keyed by that use: the same cancel sent
        // again is taken once, and nothing is given back that was never taken.
        QString uso;
        QMap<QString, qint64> tomado;
        // Looks for the use by branch and till entry alone, whatever its day and period. The size
        // test keeps at() within range, as activation keys have a single part.
        for (const LancamentoServico &l : m_presente.Lancamentos()) {
            const QStringList k = l.chave.split(QLatin1Char('/'));
            if (l.operacao == QLatin1String("debito") && k.size() == 5 && k.at(0) == filial
                && k.at(3) == QString::number(caixa)) {
                // A new key means a later use with the same branch and entry, and it replaces the
                // earlier one. After A with 500 and 300 and then B with 200, only B's 200 remains.
                // This relies on the lines of one use standing together in the book.
                if (uso != l.chave)
                    tomado.clear();
                uso = l.chave;
                // Uses are stored as negative amounts, so the sign is turned to compare with the
                // positive amounts of the cancel.
                tomado[l.conta] += -l.centavos;
            }
        }
        if (uso.isEmpty())
            return recusa(QStringLiteral("Venda do lançamento %1 não encontrada nos cartões presente!").arg(caixa));
        // The maps must agree in cards and amounts, so a partial cancel, or one with an extra
        // card, is refused whole.
        if (tomado != cartoes)
            return recusa(QStringLiteral("Estorno do lançamento %1 com valores diferentes da venda!").arg(caixa));
        // Takes the first four parts of the use's key, so the day and period are those of the sale
        // even when the cancel is posted later. Only the type changes, to 4.
        chave = uso.section(QLatin1Char('/'), 0, 3) + QStringLiteral("/4");
    } else if (tipo == QLatin1String("1")) {
        // All cards of a top-up are checked before the book is touched, so one unknown card stops
        // the movement for the others too.
        for (auto it = cartoes.cbegin(); it != cartoes.cend(); ++it)
            if (m_presente.Saldo(it.key()) < 0)
                return recusa(QStringLiteral("Cartão %1 não encontrado").arg(it.key()));
    }
    const RespostaServico s = m_presente.Movimenta(chave, cartoes, operacao);
    // This test stands before those on ok because a failure marked ordenada must reach the till as
    // a service fault and not as a refusal of the movement.
    if (s.ordenada)
        return falhaSoap(s.erro);
    // Must precede the general refusal: the movement was taken and only its answer is lost, so the
    // till must not be told that it was turned down.
    if (!s.ok && s.erro == LivroServicoEmulator::kSemResposta)
        return perdidaSoap();
    if (!s.ok)
        return recusa(s.erro);
    return respostaSoap(p, controleSoap(0, QStringLiteral("Movimento gravado")));
}
