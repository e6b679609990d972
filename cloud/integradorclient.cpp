/*
 * Asks the head office's server about a customer over HTTP GET and converts its answers between
 * JSON text and records. A TDSRestConnection supplies address and time-out, and chama does the
 * whole exchange and hands back text. The named methods only fix the remote method's name and the
 * order of its arguments. Parsing is a separate step: the caller passes the text to FromJsonString
 * and can then ask DoCliente whether the reply is about the right customer. Failures found here
 * are raised as PdvError.
 */
#include <cloud/integradorclient.h>

#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

const QString kCategorias = QStringLiteral("categoriaFinanceira");
const QString kClientes = QStringLiteral("cliente");
const QString kFiliais = QStringLiteral("filial");

// Money travels as plain decimal text, so no amount goes through a double.
QString dinheiroJson(const Currency &c) { return c.toPlainString(); }

// Accepts an amount as text or as a JSON number. A missing or null key throws instead of counting
// as zero, so a balance the server left out can't pass for a customer who owes nothing.
Currency dinheiroDe(const QJsonObject &o, const QString &chave)
{
    const QJsonValue v = o.value(chave);
    if (v.isUndefined() || v.isNull())
        throw PdvError(QStringLiteral("resposta da matriz sem ") + chave);
    bool ok = false;
    const Currency c = v.isString() ? Currency::fromString(v.toString(), &ok) : Currency::fromDouble(v.toDouble());
    // ok is set only by the text conversion and stays false for a JSON number, so the check must
    // be limited to text.
    if (v.isString() && !ok)
        throw PdvError(QStringLiteral("valor ilegível na resposta da matriz: ") + chave);
    return c;
}

// Only a JSON number passes: 5 is read, while the text "5", null or a missing key throws.
int inteiroDe(const QJsonObject &o, const QString &chave)
{
    const QJsonValue v = o.value(chave);
    if (!v.isDouble())
        throw PdvError(QStringLiteral("resposta da matriz sem ") + chave);
    return v.toInt();
}

} // namespace

// All or nothing: a bad amount or number anywhere throws and the partly filled r is dropped.
// Amounts and whole numbers are mandatory, whereas the text fields are read leniently, a missing
// one becoming an empty string.
TCategoriaFinanceiraRootClass TCategoriaFinanceiraRootClass::FromJsonString(const QString &json)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw PdvError(QStringLiteral("resposta da matriz ilegível"));
    const QJsonObject raiz = doc.object();
    // toArray gives an empty array for a missing key or a value of another type, so the isEmpty
    // test below covers those cases too.
    const QJsonArray categorias = raiz.value(kCategorias).toArray();
    const QJsonArray clientes = raiz.value(kClientes).toArray();
    if (categorias.isEmpty() || clientes.isEmpty())
        throw PdvError(QStringLiteral("resposta da matriz incompleta"));
    TCategoriaFinanceiraRootClass r;
    for (const QJsonValue &v : categorias) {
        const QJsonObject o = v.toObject();
        TCategoriaFinanceiraClass c;
        c.FCTF_COD = inteiroDe(o, QStringLiteral("CTF_COD"));
        c.FCTF_CKL = o.value(QStringLiteral("CTF_CKL")).toString();
        c.FCTF_CKD = o.value(QStringLiteral("CTF_CKD")).toString();
        c.FCTF_LCR = o.value(QStringLiteral("CTF_LCR")).toString();
        c.FCTF_LCC = o.value(QStringLiteral("CTF_LCC")).toString();
        c.FCTF_LCVC = o.value(QStringLiteral("CTF_LCVC")).toString();
        c.FCTF_LIM = dinheiroDe(o, QStringLiteral("CTF_LIM"));
        c.FCTF_TOL = dinheiroDe(o, QStringLiteral("CTF_TOL"));
        c.FCTF_DIA = inteiroDe(o, QStringLiteral("CTF_DIA"));
        c.FCTF_NRO = inteiroDe(o, QStringLiteral("CTF_NRO"));
        c.FCTF_APE = o.value(QStringLiteral("CTF_APE")).toString();
        c.FCTF_BCS = o.value(QStringLiteral("CTF_BCS")).toString();
        c.FCTF_NOM = o.value(QStringLiteral("CTF_NOM")).toString();
        c.FCTF_PAD = o.value(QStringLiteral("CTF_PAD")).toString();
        r.FCategoriaFinanceira << c;
    }
    for (const QJsonValue &v : clientes) {
        const QJsonObject o = v.toObject();
        TClienteClass c;
        c.FCOL_TIP = o.value(QStringLiteral("COL_TIP")).toString();
        c.FCOL_INF = o.value(QStringLiteral("COL_INF")).toString();
        c.FReceber = dinheiroDe(o, QStringLiteral("receber"));
        c.FCheque = dinheiroDe(o, QStringLiteral("cheque"));
        c.FConsignado = dinheiroDe(o, QStringLiteral("consignado"));
        c.FDiasVencimento = inteiroDe(o, QStringLiteral("diasVencimento"));
        c.FCrediarioVencido = dinheiroDe(o, QStringLiteral("crediarioVencido"));
        c.FCrediarioAVencer = dinheiroDe(o, QStringLiteral("crediarioAVencer"));
        c.FCrediarioEmitido = dinheiroDe(o, QStringLiteral("crediarioEmitido"));
        c.FCrediarioPago = dinheiroDe(o, QStringLiteral("crediarioPago"));
        // Without the key this loop runs zero times and FFilial stays empty, which is what
        // DoClientePorFilial tests for.
        for (const QJsonValue &f : o.value(kFiliais).toArray()) {
            const QJsonObject fo = f.toObject();
            TFilialClass filial;
            filial.FFIL_COD = inteiroDe(fo, QStringLiteral("FIL_COD"));
            filial.FReceber = dinheiroDe(fo, QStringLiteral("receber"));
            filial.FCheque = dinheiroDe(fo, QStringLiteral("cheque"));
            filial.FConsignado = dinheiroDe(fo, QStringLiteral("consignado"));
            c.FFilial << filial;
        }
        r.FCliente << c;
    }
    return r;
}

// Writes the same keys FromJsonString reads, with amounts as text, so the result can be read back.
// Empty lists are written as empty arrays, which FromJsonString refuses.
QString TCategoriaFinanceiraRootClass::ToJsonString() const
{
    QJsonArray categorias;
    for (const TCategoriaFinanceiraClass &c : FCategoriaFinanceira) {
        QJsonObject o;
        o.insert(QStringLiteral("CTF_COD"), c.FCTF_COD);
        o.insert(QStringLiteral("CTF_CKL"), c.FCTF_CKL);
        o.insert(QStringLiteral("CTF_CKD"), c.FCTF_CKD);
        o.insert(QStringLiteral("CTF_LCR"), c.FCTF_LCR);
        o.insert(QStringLiteral("CTF_LCC"), c.FCTF_LCC);
        o.insert(QStringLiteral("CTF_LCVC"), c.FCTF_LCVC);
        o.insert(QStringLiteral("CTF_LIM"), dinheiroJson(c.FCTF_LIM));
        o.insert(QStringLiteral("CTF_TOL"), dinheiroJson(c.FCTF_TOL));
        o.insert(QStringLiteral("CTF_DIA"), c.FCTF_DIA);
        o.insert(QStringLiteral("CTF_NRO"), c.FCTF_NRO);
        o.insert(QStringLiteral("CTF_APE"), c.FCTF_APE);
        o.insert(QStringLiteral("CTF_BCS"), c.FCTF_BCS);
        o.insert(QStringLiteral("CTF_NOM"), c.FCTF_NOM);
        o.insert(QStringLiteral("CTF_PAD"), c.FCTF_PAD);
        categorias.append(o);
    }
    QJsonArray clientes;
    for (const TClienteClass &c : FCliente) {
        QJsonObject o;
        o.insert(QStringLiteral("COL_TIP"), c.FCOL_TIP);
        o.insert(QStringLiteral("COL_INF"), c.FCOL_INF);
        o.insert(QStringLiteral("receber"), dinheiroJson(c.FReceber));
        o.insert(QStringLiteral("cheque"), dinheiroJson(c.FCheque));
        o.insert(QStringLiteral("consignado"), dinheiroJson(c.FConsignado));
        o.insert(QStringLiteral("diasVencimento"), c.FDiasVencimento);
        o.insert(QStringLiteral("crediarioVencido"), dinheiroJson(c.FCrediarioVencido));
        o.insert(QStringLiteral("crediarioAVencer"), dinheiroJson(c.FCrediarioAVencer));
        o.insert(QStringLiteral("crediarioEmitido"), dinheiroJson(c.FCrediarioEmitido));
        o.insert(QStringLiteral("crediarioPago"), dinheiroJson(c.FCrediarioPago));
        if (!c.FFilial.isEmpty()) {
            QJsonArray filiais;
            for (const TFilialClass &f : c.FFilial) {
                QJsonObject fo;
                fo.insert(QStringLiteral("FIL_COD"), f.FFIL_COD);
                fo.insert(QStringLiteral("receber"), dinheiroJson(f.FReceber));
                fo.insert(QStringLiteral("cheque"), dinheiroJson(f.FCheque));
                fo.insert(QStringLiteral("consignado"), dinheiroJson(f.FConsignado));
                filiais.append(fo);
            }
            o.insert(kFiliais, filiais);
        }
        clientes.append(o);
    }
    QJsonObject raiz;
    raiz.insert(kCategorias, categorias);
    raiz.insert(kClientes, clientes);
    return QString::fromUtf8(QJsonDocument(raiz).toJson(QJsonDocument::Compact));
}

// The number is compared character by character, so both sides need the same punctuation. The
// isEmpty tests must come first, because first() on an empty list is undefined.
bool TCategoriaFinanceiraRootClass::DoCliente(const QString &inscricao) const
{
    return !FCliente.isEmpty() && !FCategoriaFinanceira.isEmpty() && FCliente.first().FCOL_INF == inscricao;
}

bool TCategoriaFinanceiraRootClass::DoClientePorFilial(const QString &inscricao) const
{
    return DoCliente(inscricao) && !FCliente.first().FFilial.isEmpty();
}

// Starts from the defaults declared in the struct and replaces one only when its setting is
// usable; a blank or unreadable setting leaves the default in place without an error.
TDSRestConnection TDSRestConnection::daInstalacao()
{
    TDSRestConnection c;
    const QString host = configuracaoInstalacao(QStringLiteral("DATASNAP_HOST")).trimmed();
    if (!host.isEmpty())
        c.Host = host;
    bool ok = false;
    const int porta = configuracaoInstalacao(QStringLiteral("DATASNAP_PORT")).trimmed().toInt(&ok);
    // Valid ports are 1 to 65535: a setting of "70000" or "abc" keeps 46000.
    if (ok && porta > 0 && porta < 65536)
        c.Port = porta;
    const QString contexto = configuracaoInstalacao(QStringLiteral("DATASNAP_CONTEXT")).trimmed();
    // url() puts "rest" straight after this path, so the closing slash is added when missing:
    // "datasnap" becomes "datasnap/".
    if (!contexto.isEmpty())
        c.UrlPath = contexto.endsWith(QLatin1Char('/')) ? contexto : contexto + QLatin1Char('/');
    const int tempo = configuracaoInstalacao(QStringLiteral("DATASNAP_TIMEOUT_MS")).trimmed().toInt(&ok);
    if (ok && tempo > 0)
        c.timeoutMs = tempo;
    return c;
}

// The arguments are appended after the arg() calls are finished. Their encoded text can hold
// sequences such as "%2F", which arg() would take for the place marker %2. Encoding keeps each
// argument in one path segment: "1/2" is added as "/1%2F2", and an empty argument still adds its
// slash, so later ones keep their position.
QString TDSRestConnection::url(const QString &classe, const QString &metodo, const QStringList &argumentos) const
{
    QString r = QStringLiteral("http://%1:%2/%3rest/%4/%5").arg(Host).arg(Port).arg(UrlPath, classe, metodo);
    for (const QString &a : argumentos)
        r += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(a));
    return r;
}

// The order of the checks decides which message is raised: no connection, then the server's own
// error text, then the bare HTTP code, then an unusable body. An error text sent with status 500
// therefore wins over the code.
QString TIntegradorClient::chama(const QString &metodo, const QStringList &argumentos)
{
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "GET";
    pedido.url = m_conexao.url(QStringLiteral("TIntegrador"), metodo, argumentos);
    pedido.timeoutMs = m_conexao.timeoutMs;
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    if (r.status == 0)
        throw PdvError(QStringLiteral("Erro 12029: sem conexão com o servidor da matriz (%1).").arg(r.erro));
    // Parsed before the status is checked, since an error answer may carry its text in the body. A
    // body that is not JSON gives an empty object and falls through to the later checks.
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo);
    const QJsonObject raiz = doc.object();
    // The server's exceptions come back as {"error": text}.
    if (raiz.contains(QStringLiteral("error")))
        throw PdvError(raiz.value(QStringLiteral("error")).toString());
    if (r.status < 200 || r.status >= 300)
        throw PdvError(QStringLiteral("O servidor da matriz respondeu com o código HTTP %1.").arg(r.status));
    if (!doc.isObject() || !raiz.value(QStringLiteral("result")).isArray())
        throw PdvError(QStringLiteral("Resposta ilegível do servidor da matriz (%1).").arg(metodo));
    const QJsonArray resultado = raiz.value(QStringLiteral("result")).toArray();
    // An empty result list is a valid answer and gives an empty text rather than an error.
    if (resultado.isEmpty())
        return {};
    // Callers get text whatever the element's form: an object or array is written back as compact
    // JSON, a string is passed on as it is, and null, a number or a boolean gives an empty text.
    // So [{"a": 1}] yields {"a":1}.
    const QJsonValue v = resultado.first();
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toString();
}

QString TIntegradorClient::zelto()
{
    return chama(QStringLiteral("zelto"), {});
}

QString TIntegradorClient::mongo()
{
    return chama(QStringLiteral("mongo"), {});
}

// The JSON travels as one percent-encoded path segment of the GET. The returned text is dropped,
// but a failure still throws out of chama.
void TIntegradorClient::SetReceberUpdateGuid(const QString &json)
{
    chama(QStringLiteral("SetReceberUpdateGuid"), {json});
}

void TIntegradorClient::SetReceberRemoveGuid(const QString &json)
{
    chama(QStringLiteral("SetReceberRemoveGuid"), {json});
}

// The server receives the arguments by position, not by name, so their order here is part of the
// call.
QString TIntegradorClient::GetSaldoCrediarioCliente(const QString &Tipo, const QString &Inscricao,
                                                    const QString &Filial)
{
    return chama(QStringLiteral("GetSaldoCrediarioCliente"), {Tipo, Inscricao, Filial});
}

QString TIntegradorClient::GetSaldoCategoriaFinanceira(const QString &Tipo, const QString &Inscricao,
                                                       const QString &Filial)
{
    return chama(QStringLiteral("GetSaldoCategoriaFinanceira"), {Tipo, Inscricao, Filial});
}

QString TIntegradorClient::GetSaldoCategoriaFinanceiraFilial(const QString &Tipo, const QString &Inscricao,
                                                             const QString &Filial)
{
    return chama(QStringLiteral("GetSaldoCategoriaFinanceiraFilial"), {Tipo, Inscricao, Filial});
}

QString TIntegradorClient::GetCadCategoriaFinanceira(const QString &Tipo, const QString &Inscricao)
{
    return chama(QStringLiteral("GetCadCategoriaFinanceira"), {Tipo, Inscricao});
}

QString TIntegradorClient::GetChequeDevolvidoCliente(const QString &Tipo, const QString &Inscricao)
{
    return chama(QStringLiteral("GetChequeDevolvidoCliente"), {Tipo, Inscricao});
}
