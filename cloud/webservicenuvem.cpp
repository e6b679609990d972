/*
 * Calls the cloud service over SOAP: an operation builds its request body as XML text, sends it
 * through chama and reads the fields out of the answer. chama posts the envelope with libcurl and
 * turns transport errors, SOAP faults and statuses outside 2xx into PdvError. Two readers then
 * apply: le flattens an answer into texts by element name, for single values, and registrosSoap
 * splits it into records keyed by nested paths. Every call uses a libcurl handle of its own and
 * blocks until the transfer ends.
 */
#include "webservicenuvem.h"

#include <cloud/zeltonuvemapi.h>
#include <platform/pdverror.h>

#include <QtCore/QXmlStreamReader>
#include <curl/curl.h>

namespace {

// libcurl hands the body over in pieces, so they are appended. Returning fewer bytes than were
// offered would make it abort the transfer.
size_t guardaCorpo(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

// Escapes the value, so it must be plain text and not ready-made XML. Both arguments are filled in
// one pass, so a value containing "%1" stays as it is.
QString elemento(const char *nome, const QString &valor)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome), valor.toHtmlEscaped());
}

// The texts of the answer's elements by local name (the first of each), and the fault's text.
struct LeituraSoap {
    // Keyed without prefix or path, so elements of the same name under different parents share one
    // entry.
    QHash<QString, QString> valores;
    QString falha;
};

// Suits answers whose values have distinct names. An element that holds others and has no text
// before them gets no entry.
LeituraSoap le(const QByteArray &xml)
{
    LeituraSoap r;
    QXmlStreamReader x(xml);
    QString atual;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            atual = x.name().toString();
        } else if (x.isCharacters() && !atual.isEmpty()) {
            // The reader may deliver one text in several pieces, for instance around a CDATA
            // section; appending joins them.
            if (!r.valores.contains(atual))
                r.valores.insert(atual, x.text().toString());
            else
                r.valores[atual] += x.text().toString();
        } else if (x.isEndElement()) {
            if (!r.valores.contains(atual) && !atual.isEmpty())
                r.valores.insert(atual, QString());
            // Cleared so that line breaks between elements are not taken as text of the one just
            // closed.
            atual.clear();
        }
    }
    // Malformed or cut-off XML, an empty answer included, ends the loop with an error set, and
    // what was read up to there is discarded.
    if (x.hasError())
        throw PdvError(QStringLiteral("Resposta inválida do serviço: %1").arg(x.errorString()));
    if (r.valores.contains(QStringLiteral("faultstring")))
        r.falha = r.valores.value(QStringLiteral("faultstring"));
    return r;
}

// Every element named `registro` in the answer, each as its descendants' texts keyed by their path
// below it ("filial/codigo").
QList<QHash<QString, QString>> registrosSoap(const QByteArray &xml, const QString &registro)
{
    QList<QHash<QString, QString>> lista;
    QXmlStreamReader x(xml);
    QStringList caminho;
    int profundidade = -1; // depth of the record being read, -1 outside one
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // The depth is taken before the record's own name is added. With Envelope, Body and a
            // response element above it, profundidade is 3; codigo inside filial makes the path
            // six long, and mid(4) gives "filial/codigo". An element of the same name inside an
            // open record counts as a descendant, not as a new record.
            if (profundidade < 0 && x.name() == registro) {
                profundidade = int(caminho.size());
                lista.append(QHash<QString, QString>());
            }
            caminho << x.name().toString();
            if (profundidade >= 0 && caminho.size() > profundidade + 1) {
                const QString chave = caminho.mid(profundidade + 1).join(QLatin1Char('/'));
                // Entered at the start tag, so an empty element is present with an empty text;
                // opcionalLido relies on this to tell it from one that was not sent.
                if (!lista.last().contains(chave))
                    lista.last().insert(chave, QString());
            }
        } else if (x.isCharacters() && profundidade >= 0 && caminho.size() > profundidade + 1) {
            lista.last()[caminho.mid(profundidade + 1).join(QLatin1Char('/'))] += x.text().toString();
        } else if (x.isEndElement()) {
            // The path is shortened first. Once it is back at its length before the record, the
            // record is closed and a sibling of that name can start the next one.
            caminho.removeLast();
            if (profundidade >= 0 && caminho.size() == profundidade)
                profundidade = -1;
        }
    }
    if (x.hasError())
        throw PdvError(QStringLiteral("Resposta inválida do serviço: %1").arg(x.errorString()));
    return lista;
}

// Absent or blank reads as 0, while text that is not a whole number, such as "12a", throws with
// its key, so a garbled answer is not taken for a zero.
int inteiroSoap(const QHash<QString, QString> &r, const QString &chave)
{
    const QString t = r.value(chave).trimmed();
    bool ok = t.isEmpty();
    const int v = t.isEmpty() ? 0 : t.toInt(&ok);
    if (!ok)
        throw PdvError(QStringLiteral("Resposta inválida do serviço: %1 \"%2\".").arg(chave, t));
    return v;
}

// As inteiroSoap, with a decimal point whatever the machine's locale: "12.50" is 12.5 and "12,50"
// throws.
double numeroSoap(const QHash<QString, QString> &r, const QString &chave)
{
    const QString t = r.value(chave).trimmed();
    bool ok = t.isEmpty();
    const double v = t.isEmpty() ? 0 : t.toDouble(&ok);
    if (!ok)
        throw PdvError(QStringLiteral("Resposta inválida do serviço: %1 \"%2\".").arg(chave, t));
    return v;
}

// xs:dateTime as the service writes it; without a zone it is taken as UTC.
QDateTime dataSoap(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    // Unreadable text gives a null date and no exception, unlike the number readers.
    if (!d.isValid())
        return {};
    // A text without a zone is parsed as local time. Relabelling keeps its clock reading, which
    // toUTC alone would shift by the machine's offset: 10:00 without a zone stays 10:00 UTC, while
    // 10:00 with "-03:00" becomes 13:00.
    if (d.timeSpec() == Qt::LocalTime)
        d.setTimeSpec(Qt::UTC);
    return d.toUTC();
}

// An optional member: written once assigned, also empty; left out otherwise.
QString opcional(const char *nome, const std::optional<QString> &valor)
{
    return valor ? elemento(nome, *valor) : QString();
}

// Keeps a missing element (nullopt) apart from one that came empty (an empty text).
std::optional<QString> opcionalLido(const QHash<QString, QString> &r, const QString &chave)
{
    const auto i = r.constFind(chave);
    return i == r.constEnd() ? std::nullopt : std::optional<QString>(i.value());
}

// The members are written even when empty, unlike those that go through opcional.
QString filialSoap(const AzureFilial &f)
{
    return QStringLiteral("<filial>") + elemento("codigo", QString::number(f.codigo)) +
           elemento("contrato", f.contrato) + elemento("apelido", f.apelido) + elemento("inscricao", f.inscricao) +
           QStringLiteral("</filial>");
}

// nome is the element the operation expects: cartaoPresente inside a posted movement, parametro in
// the queries. controle belongs to the answer and is not sent.
QString cartaoSoap(const char *nome, const AzureCartaoPresente &c)
{
    QString corpo = elemento("token", c.token) + elemento("codigoCartao", c.codigoCartao) +
                    elemento("codigoMovimento", QString::number(c.codigoMovimento)) + filialSoap(c.filial);
    // An empty element is no valid xs:dateTime, so a null date is left out altogether.
    if (c.data.isValid())
        corpo += elemento("data", c.data.toUTC().toString(Qt::ISODate));
    // The value goes with two decimals and a point: 50 is sent as "50.00".
    corpo += elemento("periodo", QString::number(c.periodo)) +
             elemento("movimentoCaixa", QString::number(c.movimentoCaixa)) + elemento("historico", c.historico) +
             elemento("valorCartao", QString::number(c.valorCartao, 'f', 2)) + elemento("situacao", c.situacao) +
             elemento("tipo", c.tipo);
    // corpo is XML already; elemento would escape its tags.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome), corpo);
}

// Reads one record of registrosSoap, hence the paths as keys. An unreadable number throws, and in
// a history that loses the whole list, not just this card.
AzureCartaoPresente cartaoLido(const QHash<QString, QString> &r)
{
    AzureCartaoPresente c;
    c.codigoCartao = r.value(QStringLiteral("codigoCartao")).trimmed();
    c.codigoMovimento = inteiroSoap(r, QStringLiteral("codigoMovimento"));
    c.filial.codigo = inteiroSoap(r, QStringLiteral("filial/codigo"));
    c.filial.contrato = r.value(QStringLiteral("filial/contrato"));
    c.filial.apelido = r.value(QStringLiteral("filial/apelido"));
    c.data = dataSoap(r.value(QStringLiteral("data")));
    c.periodo = inteiroSoap(r, QStringLiteral("periodo"));
    c.movimentoCaixa = inteiroSoap(r, QStringLiteral("movimentoCaixa"));
    c.historico = r.value(QStringLiteral("historico"));
    c.valorCartao = numeroSoap(r, QStringLiteral("valorCartao"));
    c.situacao = r.value(QStringLiteral("situacao"));
    c.tipo = r.value(QStringLiteral("tipo")).trimmed();
    c.controle.codigo = inteiroSoap(r, QStringLiteral("controle/codigo"));
    c.controle.menssagem = r.value(QStringLiteral("controle/menssagem"));
    return c;
}

} // namespace

// A blank namespace, or a timeout that is not a positive whole number, keeps the struct's default:
// "0", "-5" and "30s" change nothing. A blank url passes here and is refused by chama.
WebServiceNuvemConfig WebServiceNuvemConfig::daInstalacao()
{
    WebServiceNuvemConfig c;
    c.url = configuracaoInstalacao(QStringLiteral("WEBSERVICE_URL")).trimmed();
    const QString ns = configuracaoInstalacao(QStringLiteral("WEBSERVICE_NAMESPACE")).trimmed();
    if (!ns.isEmpty())
        c.namespaceServico = ns;
    bool ok = false;
    const int t = configuracaoInstalacao(QStringLiteral("WEBSERVICE_TIMEOUT_MS")).trimmed().toInt(&ok);
    if (ok && t > 0)
        c.timeoutMs = t;
    return c;
}

TWebServiceNuvem::TWebServiceNuvem(WebServiceNuvemConfig config) : m_config(std::move(config)) {}

// corpo is placed as it is, so its values must already be escaped, as elemento does. The raw
// answer is returned, and the caller parses it again with the reader it needs.
QByteArray TWebServiceNuvem::chama(const QString &operacao, const QString &corpo)
{
    if (m_config.url.isEmpty())
        throw PdvError(QStringLiteral("Endereço do serviço em nuvem não configurado (WEBSERVICE_URL)."));
    // The three texts go in by a single arg call, so a percent sign and digit inside corpo are not
    // taken for a place marker. The xmlns on the operation element covers its children, which is
    // why the bodies carry no prefixes.
    const QByteArray envelope =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<soap:Body><%1 xmlns=\"%2\">%3</%1></soap:Body></soap:Envelope>")
            .arg(operacao, m_config.namespaceServico.toHtmlEscaped(), corpo)
            .toUtf8();
    QString acao = m_config.namespaceServico;
    // The action is namespace, slash and operation; the slash is added here if missing, while the
    // envelope keeps the namespace exactly as configured.
    if (!acao.endsWith(QLatin1Char('/')))
        acao += QLatin1Char('/');
    const QByteArray cabecalhoAcao = "SOAPAction: \"" + (acao + operacao).toUtf8() + "\"";

    // Until the handle is cleaned up, failures are kept in rc and textoErro; throwing PdvError
    // earlier would leak the handle and the header list.
    CURL *curl = curl_easy_init();
    if (!curl)
        throw PdvError(QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    QByteArray resposta;
    const QByteArray endereco = m_config.url.toUtf8();
    curl_slist *cabecalhos = nullptr;
    cabecalhos = curl_slist_append(cabecalhos, "Content-Type: text/xml; charset=utf-8");
    cabecalhos = curl_slist_append(cabecalhos, cabecalhoAcao.constData());
    // An empty Expect header stops libcurl from announcing a larger body with "100-continue" and
    // waiting for the server's go-ahead.
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, endereco.constData());
    // Holds the configured address, and with the next option redirects too, to http and https;
    // another scheme makes the transfer fail.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps libcurl from using signals for its timeouts, which do not go well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_config.timeoutMs));
    // This limit covers the whole transfer, connecting included, so the two limits do not add up.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_config.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, guardaCorpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this buffer, so envelope must live until the transfer has ended.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(envelope.size()));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    if (rc == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The error buffer has the more precise text; when libcurl left it empty, the general text of
    // the code is used.
    const QString textoErro = rc == CURLE_OK ? QString()
                              : erro[0]      ? QString::fromUtf8(erro)
                                             : QString::fromUtf8(curl_easy_strerror(rc));
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        throw PdvError(textoErro);
    // A fault comes with status 500 and its own text.
    const LeituraSoap lida = le(resposta);
    // Checked before the status, or the fault's text would be lost behind a bare code 500. A body
    // that is not XML has already thrown in le, whatever its status.
    if (!lida.falha.isEmpty())
        throw PdvError(lida.falha);
    if (status < 200 || status >= 300)
        throw PdvError(QStringLiteral("O serviço respondeu com o código HTTP %1.").arg(status));
    return resposta;
}

AzureDocumentoFiscal TWebServiceNuvem::GetAzureDocumentoFiscal(const AzureDocumentoFiscal &p)
{
    const QString corpo = QStringLiteral("<parametro>") + elemento("token", p.token) + elemento("contrato", p.contrato) +
                          elemento("inscricao", p.inscricao) + elemento("serie", p.serie) +
                          elemento("subserie", p.subserie) + elemento("numeroatual", QString::number(p.numeroatual)) +
                          elemento("erro", p.erro) + QStringLiteral("</parametro>");
    const LeituraSoap lida = le(chama(QStringLiteral("GetAzureDocumentoFiscal"), corpo));
    AzureDocumentoFiscal r;
    r.inscricao = lida.valores.value(QStringLiteral("inscricao"));
    r.serie = lida.valores.value(QStringLiteral("serie"));
    r.subserie = lida.valores.value(QStringLiteral("subserie"));
    // Trimmed, so an erro of blanks or line breaks counts as none. An error of the service is
    // returned to the caller here, not thrown.
    r.erro = lida.valores.value(QStringLiteral("erro")).trimmed();
    const QString numero = lida.valores.value(QStringLiteral("numeroatual")).trimmed();
    // Starts true for an absent number, which then reads as 0; "15" gives 15 and "15x" throws.
    bool ok = numero.isEmpty();
    r.numeroatual = numero.isEmpty() ? 0 : numero.toInt(&ok);
    if (!ok)
        throw PdvError(QStringLiteral("Resposta inválida do serviço: numeroatual \"%1\".").arg(numero));
    return r;
}

AzureControleExecucao TWebServiceNuvem::SetAzureMovimentoCartaoPresente(const MaloteCartaoPresente &m)
{
    QString itens;
    // The sign is kept, so a debit of 10 goes as "-10.00". An empty list leaves itens empty and
    // the list element is still sent.
    for (const AzureCartaoPresenteItem &i : m.listaCartaoPresente)
        itens += QStringLiteral("<AzureCartaoPresenteItem>") + elemento("codigo", i.codigo) +
                 elemento("valor", QString::number(i.valor, 'f', 2)) + QStringLiteral("</AzureCartaoPresenteItem>");
    const QString corpo = QStringLiteral("<malote>") + cartaoSoap("cartaoPresente", m.cartaoPresente)
                          + QStringLiteral("<listaCartaoPresente>") + itens
                          + QStringLiteral("</listaCartaoPresente></malote>");
    // The record is the Result element itself, so its children have plain keys such as "codigo".
    const QList<QHash<QString, QString>> r = registrosSoap(
        chama(QStringLiteral("SetAzureMovimentoCartaoPresente"), corpo),
        QStringLiteral("SetAzureMovimentoCartaoPresenteResult"));
    // Without a result nothing tells whether the movement was posted; returning the default codigo
    // 0 would report it as done.
    if (r.isEmpty())
        throw PdvError(QStringLiteral("Resposta inválida do serviço: sem resultado."));
    AzureControleExecucao c;
    c.codigo = inteiroSoap(r.first(), QStringLiteral("codigo"));
    c.menssagem = r.first().value(QStringLiteral("menssagem"));
    return c;
}

AzureCartaoPresente TWebServiceNuvem::GetAzureSaldoCartaoPresente(const AzureCartaoPresente &cartao)
{
    const QList<QHash<QString, QString>> r =
        registrosSoap(chama(QStringLiteral("GetAzureSaldoCartaoPresente"), cartaoSoap("parametro", cartao)),
                      QStringLiteral("GetAzureSaldoCartaoPresenteResult"));
    // A missing result throws, so it cannot pass for a card with a balance of 0.
    if (r.isEmpty())
        throw PdvError(QStringLiteral("Resposta inválida do serviço: sem resultado."));
    return cartaoLido(r.first());
}

QList<AzureCartaoPresente> TWebServiceNuvem::GetAzureMovimentoCartaoPresente(const AzureCartaoPresente &cartao)
{
    // The records here are the AzureCartaoPresente elements within the answer. With none of them
    // the list is empty and nothing is thrown, unlike the balance query.
    const QList<QHash<QString, QString>> r =
        registrosSoap(chama(QStringLiteral("GetAzureMovimentoCartaoPresente"), cartaoSoap("parametro", cartao)),
                      QStringLiteral("AzureCartaoPresente"));
    QList<AzureCartaoPresente> lista;
    for (const QHash<QString, QString> &h : r)
        lista << cartaoLido(h);
    return lista;
}

// An operation with a single text answers in an element named after it: GetIP in GetIPResult. The
// text is returned untrimmed, and a missing element reads the same as an empty one.
QString TWebServiceNuvem::texto(const QString &operacao, const QString &corpo)
{
    return le(chama(operacao, corpo)).valores.value(operacao + QStringLiteral("Result"));
}

AzureAtualizacao TWebServiceNuvem::GetAtualizacao(const AzureAtualizacao &a)
{
    // An unassigned text is left out and an empty one is sent as an empty element; codigo and
    // sistema are plain numbers and go in every request.
    const QString corpo = QStringLiteral("<atualizacao><filial>") + elemento("codigo", QString::number(a.filial.codigo))
                          + opcional("contrato", a.filial.contrato) + opcional("apelido", a.filial.apelido)
                          + opcional("inscricao", a.filial.inscricao) + QStringLiteral("</filial>")
                          + elemento("sistema", QString::number(a.sistema))
                          + opcional("parametroVersao", a.parametroVersao) + opcional("retornoIp", a.retornoIp)
                          + opcional("retornoAtualizado", a.retornoAtualizado)
                          + opcional("retornoTipoAtualizacao", a.retornoTipoAtualizacao)
                          + opcional("retornoVersao", a.retornoVersao) + QStringLiteral("</atualizacao>");
    const QList<QHash<QString, QString>> r =
        registrosSoap(chama(QStringLiteral("GetAtualizacao"), corpo), QStringLiteral("GetAtualizacaoResult"));
    if (r.isEmpty())
        throw PdvError(QStringLiteral("Resposta inválida do serviço: sem resultado."));
    const QHash<QString, QString> &h = r.first();
    AzureAtualizacao lida;
    lida.filial.codigo = inteiroSoap(h, QStringLiteral("filial/codigo"));
    // Members the service did not send stay unset, so a caller can tell "no answer on this" from
    // an empty text.
    lida.filial.contrato = opcionalLido(h, QStringLiteral("filial/contrato"));
    lida.filial.apelido = opcionalLido(h, QStringLiteral("filial/apelido"));
    lida.filial.inscricao = opcionalLido(h, QStringLiteral("filial/inscricao"));
    lida.sistema = inteiroSoap(h, QStringLiteral("sistema"));
    lida.parametroVersao = opcionalLido(h, QStringLiteral("parametroVersao"));
    lida.retornoIp = opcionalLido(h, QStringLiteral("retornoIp"));
    lida.retornoAtualizado = opcionalLido(h, QStringLiteral("retornoAtualizado"));
    lida.retornoTipoAtualizacao = opcionalLido(h, QStringLiteral("retornoTipoAtualizacao"));
    lida.retornoVersao = opcionalLido(h, QStringLiteral("retornoVersao"));
    return lida;
}

QString TWebServiceNuvem::GetDescricaoVersao(const QString &codSistema, const QString &Versao)
{
    return texto(QStringLiteral("GetDescricaoVersao"), elemento("codSistema", codSistema) + elemento("Versao", Versao));
}

QList<AzureVersaoSistema> TWebServiceNuvem::GetVersaoSistema(const AzureVersaoSistema &v)
{
    bool numero = false;
    // sistema is text in the record but goes out as a number. It is checked before the request:
    // "08" is sent as 8, while an empty text or "8a" throws with nothing sent.
    const int sistema = v.sistema.trimmed().toInt(&numero);
    if (!numero)
        throw PdvError(QStringLiteral("Código de sistema inválido: \"%1\".").arg(v.sistema));
    // The date travels as midnight UTC, and the answer's date is taken in UTC as well, so the day
    // does not move with the machine's zone.
    const QString corpo =
        QStringLiteral("<versao>") + opcional("token", v.token) + elemento("sistema", QString::number(sistema))
        + opcional("versao", v.versao) + opcional("descricao", v.descricao)
        + elemento("data", QDateTime(v.data, QTime(0, 0), Qt::UTC).toString(Qt::ISODate))
        + elemento("quantidade", QString::number(v.quantidade)) + opcional("versaoFiltro", v.versaoFiltro)
        + opcional("erro", v.erro) + opcional("servicoWindows", v.servicoWindows) + QStringLiteral("</versao>");
    QList<AzureVersaoSistema> lista;
    // An answer without records gives an empty list, not an error.
    for (const QHash<QString, QString> &h :
         registrosSoap(chama(QStringLiteral("GetVersaoSistema"), corpo), QStringLiteral("AzureVersaoSistema"))) {
        AzureVersaoSistema r;
        r.token = opcionalLido(h, QStringLiteral("token"));
        r.sistema = h.value(QStringLiteral("sistema")).trimmed();
        r.versao = opcionalLido(h, QStringLiteral("versao"));
        r.descricao = opcionalLido(h, QStringLiteral("descricao"));
        r.data = dataSoap(h.value(QStringLiteral("data"))).date();
        r.quantidade = inteiroSoap(h, QStringLiteral("quantidade"));
        r.versaoFiltro = opcionalLido(h, QStringLiteral("versaoFiltro"));
        r.erro = opcionalLido(h, QStringLiteral("erro"));
        r.servicoWindows = opcionalLido(h, QStringLiteral("servicoWindows"));
        lista << r;
    }
    return lista;
}

QString TWebServiceNuvem::GetAzureVersaoIBPT(const QString &token)
{
    return texto(QStringLiteral("GetAzureVersaoIBPT"), elemento("token", token));
}

QString TWebServiceNuvem::SetAzureBlocoX(const AzureBlocoX &b)
{
    // Fifteen significant digits keep a large count whole: 1234567 is sent as "1234567", where the
    // default of six would give "1.23457e+06".
    const QString corpo = QStringLiteral("<blocoX>") + opcional("token", b.token) + opcional("contrato", b.contrato)
                          + elemento("filial", QString::number(b.filial))
                          + elemento("quantidade", QString::number(b.quantidade, 'g', 15))
                          + QStringLiteral("</blocoX>");
    return texto(QStringLiteral("SetAzureBlocoX"), corpo);
}

// The operation takes no parameters, so its element is sent empty.
QString TWebServiceNuvem::GetServidorFTP()
{
    return texto(QStringLiteral("GetServidorFTP"), QString());
}

QString TWebServiceNuvem::GetServidorDados(const QString &Contrato)
{
    // XML names are case-sensitive: this operation's parameter is written Contrato, while GetIP
    // sends contrato, so the two spellings are not interchangeable.
    return texto(QStringLiteral("GetServidorDados"), elemento("Contrato", Contrato));
}

QString TWebServiceNuvem::GetIP(const QString &contrato, qint16 codfilial)
{
    return texto(QStringLiteral("GetIP"),
                 elemento("contrato", contrato) + elemento("codfilial", QString::number(codfilial)));
}

QString TWebServiceNuvem::GetAzureUtilizaMaloteJson(const QString &token, const QString &contrato)
{
    return texto(QStringLiteral("GetAzureUtilizaMaloteJson"),
                 elemento("token", token) + elemento("contrato", contrato));
}
