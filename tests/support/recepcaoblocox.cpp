/*
 * Plays a SOAP 1.2 reception service in memory, from HTTP request to reply document. A request
 * passes the action, envelope and operation checks in atende(), which hands the parameter's
 * content to the transmission, maintenance or pending-list handler and wraps the document it
 * returns. Envelope and operation faults go back as SOAP faults, while refusals found inside a
 * document travel in an ordinary reply. The handlers and recusa() read and change the ledger
 * without locking, because atende() already holds m_mutex when it calls them. The XML helpers
 * accept a null node, so a lookup through a missing element ends in an empty string.
 */
#include <tests/support/recepcaoblocox.h>

#include <core/files.h>
#include <tests/support/testsupport.h>

#include <QtCore/QMutexLocker>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

// Prefixed: the test support is built in batches with other units' helpers.
namespace {

// One constant serves both directions: atende() demands this namespace on the envelope's root, and
// the replies declare it.
const char *const bxKSoap12 = "http://www.w3.org/2003/05/soap-envelope";

using bxDocumento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Malformed XML gives a null pointer, so callers test it before asking for the root.
// XML_PARSE_NOCDATA turns CDATA sections into plain text nodes, and XML_PARSE_NONET keeps the
// parser off the network. The nodes belong to the returned document and are valid only while it
// lives.
bxDocumento bxLe(const QByteArray &bytes)
{
    return bxDocumento(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                       &xmlFreeDoc);
}

QString bxNome(xmlNodePtr n)
{
    return n && n->name ? QString::fromUtf8(reinterpret_cast<const char *>(n->name)) : QString();
}

QString bxNs(xmlNodePtr n)
{
    return n && n->ns && n->ns->href ? QString::fromUtf8(reinterpret_cast<const char *>(n->ns->href)) : QString();
}

// Returns the first direct child element with this local name, whatever its namespace or prefix. A
// null parent gives null, which is what lets calls be nested without a check at each level.
xmlNodePtr bxFilho(xmlNodePtr pai, const char *tag)
{
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && bxNome(c) == QLatin1String(tag))
            return c;
    return nullptr;
}

QList<xmlNodePtr> bxFilhos(xmlNodePtr pai)
{
    QList<xmlNodePtr> r;
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            r << c;
    return r;
}

QString bxTextoDe(xmlNodePtr n)
{
    if (!n)
        return {};
    // xmlNodeGetContent() returns a newly allocated copy, so it is released with xmlFree() once
    // converted.
    xmlChar *t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(t));
    xmlFree(t);
    return s;
}

// Goes down one tag at a time; once a step is missing n stays null and the result is empty. An
// absent element and an empty one therefore look the same to callers that test isEmpty().
QString bxCaminho(xmlNodePtr raiz, std::initializer_list<const char *> tags)
{
    xmlNodePtr n = raiz;
    for (const char *t : tags)
        n = bxFilho(n, t);
    return n ? bxTextoDe(n) : QString();
}

QByteArray bxSerializa(xmlNodePtr n)
{
    xmlBufferPtr b = xmlBufferCreate();
    // Level and format are both 0, so no indentation is added: extra whitespace inside a signed
    // document would change what its signature covers.
    xmlNodeDump(b, n->doc, n, 0, 0);
    const QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlBufferFree(b);
    return out;
}

// xmlsec1 verifies the enveloped signature with the certificate it carries (test certificates
// have no chain to check).
bool bxAssinaturaConfere(const QByteArray &documento)
{
    // The folder and the file in it are removed when this object goes out of scope, on each return
    // path.
    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/blocox-assinatura-XXXXXX"));
    const QString arquivo = pasta.filePath(QStringLiteral("documento.xml"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(documento);
    // Closed before the process starts, so that the buffered bytes are on disk when xmlsec1 reads
    // them.
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--insecure"),
                                        QStringLiteral("--enabled-key-data"), QStringLiteral("x509"), arquivo});
    // A program that cannot be started also ends here as false, so without xmlsec1 installed each
    // signature check fails.
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString bxEscapa(const QString &t)
{
    return t.toHtmlEscaped();
}

// The document is escaped, so it travels as the text of the result element and the client has to
// parse it a second time. All the values go into a single arg() call, so a "%1" inside the
// document is not taken for a placeholder.
QString bxEnvelope(const QString &bxNs, const QString &op, const QString &documento)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"%1\"><soap:Body>"
                          "<%2Response xmlns=\"%3\"><%2Result>%4</%2Result></%2Response></soap:Body></soap:Envelope>")
        .arg(QLatin1String(bxKSoap12), op, bxNs, bxEscapa(documento));
}

// Builds the reply for requests that get no reply document. The text is escaped because it may
// hold markup characters.
StubServer::Response bxFalha(const QString &texto)
{
    const QByteArray corpo =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"%1\">"
                       "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value>"
                       "</soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">%2</soap:Text>"
                       "</soap:Reason></soap:Fault></soap:Body></soap:Envelope>")
            .arg(QLatin1String(bxKSoap12), bxEscapa(texto))
            .toUtf8();
    StubServer::Response r = StubServer::Response::xml(corpo, 500);
    return r;
}

// The position is the situation code: 0 "Aguardando" to 3 "Cancelado". Lookups use value(), which
// gives an empty string for a code outside the list.
const QStringList bxKSituacoes{QStringLiteral("Aguardando"), QStringLiteral("Sucesso"), QStringLiteral("Erro"),
                               QStringLiteral("Cancelado")};

} // namespace

QString RecepcaoBlocoX::motivo(int codigo)
{
    switch (codigo) {
    case 1001: return QStringLiteral("Assinatura do documento inválida");
    case 1002: return QStringLiteral("Documento fora do leiaute");
    case 1003: return QStringLiteral("Arquivo compactado inválido");
    case 1004: return QStringLiteral("Arquivo já recebido para a mesma referência");
    case 1005: return QStringLiteral("Recibo inexistente");
    case 1006: return QStringLiteral("A situação do arquivo não permite a operação");
    case 1007: return QStringLiteral("Ação SOAP inválida");
    default: return QStringLiteral("Erro não catalogado");
    }
}

// The handler captures this, so the object must stay alive for as long as the server can call the
// route. One path serves all the operations; atende() tells them apart by the query.
RecepcaoBlocoX::RecepcaoBlocoX(StubServer &servidor)
{
    servidor.route("POST", "/wsDfeSiv/BlocoX.asmx", [this](const StubServer::Request &r) { return atende(r); });
}

void RecepcaoBlocoX::setProducao(const QString &producao)
{
    QString base = producao.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QMutexLocker l(&m_mutex);
    m_namespace = base + QStringLiteral("/wsDfeSiv/");
}

QList<RecepcaoBlocoX::Arquivo> RecepcaoBlocoX::arquivos() const
{
    // The list is returned by value under the lock, so the test can go through its copy while the
    // server's thread goes on adding files.
    QMutexLocker l(&m_mutex);
    return m_arquivos;
}

QStringList RecepcaoBlocoX::recusas() const
{
    QMutexLocker l(&m_mutex);
    return m_recusas;
}

// Sets the situation directly, with none of the state checks that manutencao() makes, and logs its
// name: situation 2 adds the event "Erro". An unknown receipt changes nothing.
void RecepcaoBlocoX::processa(const QString &recibo, int situacao)
{
    QMutexLocker l(&m_mutex);
    for (Arquivo &a : m_arquivos)
        if (a.recibo == recibo) {
            a.situacao = situacao;
            a.eventos << bxKSituacoes.value(situacao);
        }
}

// Logs the refusal and builds its text in one step: code 1003 on a transmission logs
// "TransmitirArquivo:1003" and returns "1003 - Arquivo compactado inválido". The caller must
// already hold m_mutex; it is not recursive, so locking it here would deadlock.
QString RecepcaoBlocoX::recusa(const QString &op, int codigo)
{
    m_recusas << op + QLatin1Char(':') + QString::number(codigo);
    return QString::number(codigo) + QStringLiteral(" - ") + motivo(codigo);
}

StubServer::Response RecepcaoBlocoX::atende(const StubServer::Request &r)
{
    // Takes what follows the first equals sign: "op=CancelarArquivo" gives "CancelarArquivo".
    const QString op = QString::fromLatin1(r.query).section(QLatin1Char('='), 1);
    const QString tipo = QString::fromLatin1(r.header("Content-Type"));
    // Held until the reply is built, even while xmlsec1 runs. The duplicate check and the
    // insertion in transmite() are thus one step for concurrent requests, and the public accessors
    // wait meanwhile.
    QMutexLocker l(&m_mutex);
    if (!tipo.startsWith(QLatin1String("application/soap+xml"), Qt::CaseInsensitive)
        || !tipo.contains(QStringLiteral("action=\"%1%2\"").arg(m_namespace, op)))
        return bxFalha(recusa(op, 1007));
    const bxDocumento env = bxLe(r.body);
    xmlNodePtr raiz = env ? xmlDocGetRootElement(env.get()) : nullptr;
    xmlNodePtr corpo = bxFilho(raiz, "Body");
    // This fault has no code, so it does not go through recusa() and does not show up in
    // recusas().
    if (bxNome(raiz) != QLatin1String("Envelope") || bxNs(raiz) != QLatin1String(bxKSoap12) || !corpo)
        return bxFalha(QStringLiteral("Envelope SOAP 1.2 inválido"));
    const QList<xmlNodePtr> operacoes = bxFilhos(corpo);
    // The body must hold exactly one element, and its name and namespace must agree with the query
    // and the action already checked. first() is reached only after the size test, so an empty
    // body is refused before it.
    if (operacoes.size() != 1 || bxNome(operacoes.first()) != op || bxNs(operacoes.first()) != m_namespace)
        return bxFalha(recusa(op, 1007));
    // A transmission carries its compressed file in a parameter of its own; the other operations
    // carry plain XML.
    xmlNodePtr parametro =
        bxFilho(operacoes.first(), op == QLatin1String("TransmitirArquivo") ? "pXmlCompactado" : "pXml");
    if (!parametro)
        return bxFalha(QStringLiteral("Parâmetro da operação ausente"));
    // A request placed as markup is read as the element; in a CDATA section, as its text.
    const QList<xmlNodePtr> marcacao = bxFilhos(parametro);
    const QString conteudo =
        marcacao.isEmpty() ? bxTextoDe(parametro).trimmed() : QString::fromUtf8(bxSerializa(marcacao.first()));
    QString documento;
    // Each handler returns a complete reply document even when it refuses, so only an operation
    // outside these names ends in a fault here.
    if (op == QLatin1String("TransmitirArquivo"))
        documento = transmite(conteudo);
    else if (op == QLatin1String("ConsultarProcessamentoArquivo") || op == QLatin1String("ReprocessarArquivo")
             || op == QLatin1String("CancelarArquivo"))
        documento = manutencao(op, conteudo);
    else if (op == QLatin1String("ConsultarPendenciasContribuinte"))
        documento = pendencias(conteudo);
    else
        return bxFalha(QStringLiteral("Operação não disponível neste serviço"));
    return StubServer::Response::xml(bxEnvelope(m_namespace, op, documento).toUtf8());
}

// Checks run in a fixed order and the first failure decides the code: archive 1003, frame 1002,
// signature 1001, fields 1002, duplicate 1004. The ledger receives the file only after all of them
// pass, so a refusal leaves nothing but its entry in m_recusas.
QString RecepcaoBlocoX::transmite(const QString &corpo)
{
    const QString op = QStringLiteral("TransmitirArquivo");
    // The arg() calls apply to the last literal alone, since they bind tighter than the plus
    // signs. Refusals pass an empty receipt, which leaves the Recibo element out altogether.
    const auto resposta = [](const QString &recibo, int situacao, const QString &mensagem) {
        return QStringLiteral("<Resposta Versao=\"1.0\">")
               + (recibo.isEmpty() ? QString() : QStringLiteral("<Recibo>%1</Recibo>").arg(recibo))
               + QStringLiteral("<SituacaoProcessamentoCodigo>%1</SituacaoProcessamentoCodigo>"
                                "<SituacaoProcessamentoDescricao>%2</SituacaoProcessamentoDescricao>"
                                "<Mensagem>%3</Mensagem></Resposta>")
                     .arg(situacao)
                     .arg(bxKSituacoes.value(situacao), mensagem);
    };
    // With AbortOnBase64DecodingErrors one invalid character makes the whole decoding empty, where
    // the default would skip it.
    const Result<EntradaCompactada> entrada =
        DescompactaPrimeiraEntrada(QByteArray::fromBase64(corpo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
    // A failed unpacking becomes empty data, and the isEmpty() test below comes first, so the
    // entry's name is read only when there is an entry.
    const QByteArray xml = entrada ? entrada->dados : QByteArray();
    if (xml.isEmpty() || entrada->nome != QLatin1String("TransmitirArquivo.xml"))
        return resposta({}, 2, recusa(op, 1003));
    const bxDocumento doc = bxLe(xml);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const QString tipo = bxNome(raiz);
    xmlNodePtr msg = bxFilho(raiz, "Mensagem");
    const QString ie = bxCaminho(msg, {"Estabelecimento", "Ie"}).trimmed();
    const QString credenciamento = bxCaminho(msg, {"PafEcf", "NumeroCredenciamento"}).trimmed();
    bool versao = false;
    // xmlGetProp() returns null for a missing attribute and otherwise a copy that has to be freed.
    // Only the exact text "1.0" counts as the version.
    if (xmlChar *v = raiz ? xmlGetProp(raiz, BAD_CAST "Versao") : nullptr) {
        versao = qstrcmp(reinterpret_cast<const char *>(v), "1.0") == 0;
        xmlFree(v);
    }
    if ((tipo != QLatin1String("ReducaoZ") && tipo != QLatin1String("Estoque")) || !versao || !msg || ie.isEmpty()
        || credenciamento.isEmpty())
        return resposta({}, 2, recusa(op, 1002));
    // The signature is checked over the bytes as unpacked, not over a new serialisation. Testing
    // for the element first avoids starting a process for an unsigned document.
    if (!bxFilho(raiz, "Signature") || !bxAssinaturaConfere(xml))
        return resposta({}, 2, recusa(op, 1001));

    Arquivo a;
    a.tipo = tipo;
    a.ie = ie;
    a.documento = QString::fromUtf8(xml);
    // A quantity needs a decimal comma and exactly three decimals: "12,500" matches, "12,5" and
    // "12.500" do not. A minus sign fails too, as the sign is told by SituacaoEstoque.
    static const QRegularExpression tres(QStringLiteral("^\\d+,\\d{3}$"));
    if (tipo == QLatin1String("Estoque")) {
        xmlNodePtr dados = bxFilho(msg, "DadosEstoque");
        a.dataReferencia = QDate::fromString(bxCaminho(dados, {"DataReferencia"}), QStringLiteral("yyyy-MM-dd"));
        // fromString() gives an invalid date for missing or badly formed text, so both cases are
        // refused here.
        if (!a.dataReferencia.isValid())
            return resposta({}, 2, recusa(op, 1002));
        // One bad product refuses the whole file.
        for (xmlNodePtr p : bxFilhos(bxFilho(dados, "Produtos"))) {
            const QString sit = bxCaminho(p, {"SituacaoEstoque"});
            if (!tres.match(bxCaminho(p, {"Quantidade"})).hasMatch()
                || (sit != QLatin1String("Positivo") && sit != QLatin1String("Negativo"))
                || bxCaminho(p, {"Descricao"}).trimmed().isEmpty() || bxCaminho(p, {"Unidade"}).trimmed().isEmpty())
                return resposta({}, 2, recusa(op, 1002));
        }
    } else {
        xmlNodePtr ecf = bxFilho(msg, "Ecf");
        xmlNodePtr dados = bxFilho(ecf, "DadosReducaoZ");
        a.ecf = bxCaminho(ecf, {"NumeroFabricacao"}).trimmed();
        a.dataReferencia = QDate::fromString(bxCaminho(dados, {"DataReferencia"}), QStringLiteral("yyyy-MM-dd"));
        // The number drops its leading zeros ("0042" becomes 42), so the digit count is checked
        // further down on the original text.
        a.crz = bxCaminho(dados, {"CRZ"}).toInt();
        // CRZ needs at least four digits, the day's gross sale exactly 14 and GT exactly 18, with
        // no separator in any of them.
        static const QRegularExpression crz(QStringLiteral("^\\d{4,}$")), venda(QStringLiteral("^\\d{14}$")),
            gt(QStringLiteral("^\\d{18}$"));
        if (a.ecf.isEmpty() || !a.dataReferencia.isValid() || !crz.match(bxCaminho(dados, {"CRZ"})).hasMatch()
            || !venda.match(bxCaminho(dados, {"VendaBrutaDiaria"})).hasMatch()
            || !gt.match(bxCaminho(dados, {"GT"})).hasMatch())
            return resposta({}, 2, recusa(op, 1002));
    }
    // A cancelled file (3) does not count, so its reference can be sent again, while one in error
    // (2) still blocks it. For stock files ecf is empty and crz is 0 on both sides, which leaves
    // type, IE and date as the key.
    for (const Arquivo &b : std::as_const(m_arquivos))
        if (b.situacao != 3 && b.tipo == a.tipo && b.ie == a.ie && b.dataReferencia == a.dataReferencia
            && b.ecf == a.ecf && b.crz == a.crz)
            return resposta({}, 2, recusa(op, 1004));
    // The counter is padded to 12 decimal digits, so the first receipt ends in "000000000001". It
    // advances only here, so refused files use up no number.
    a.recibo = QStringLiteral("00000000-0000-4000-8000-%1").arg(m_proximo++, 12, 10, QLatin1Char('0'));
    a.eventos << QStringLiteral("Recebido");
    m_arquivos << a;
    return resposta(a.recibo, 0, QStringLiteral("Arquivo recebido com sucesso"));
}

// Serves three operations that share one request form, a signed Manutencao document naming a
// receipt. A query passes through both branches below and just reports the file's situation.
QString RecepcaoBlocoX::manutencao(const QString &op, const QString &corpo)
{
    // A situation of -1 means that no file was reached; its description is then left empty.
    const auto resposta = [](int operacao, const QString &descricao, const QString &recibo, int situacao) {
        return QStringLiteral(
                   "<RespostaManutencao Versao=\"1.0\"><SituacaoOperacaoCodigo>%1</SituacaoOperacaoCodigo>"
                   "<SituacaoOperacaoDescricao>%2</SituacaoOperacaoDescricao><Recibo>%3</Recibo>"
                   "<SituacaoProcessamentoCodigo>%4</SituacaoProcessamentoCodigo>"
                   "<SituacaoProcessamentoDescricao>%5</SituacaoProcessamentoDescricao></RespostaManutencao>")
            .arg(operacao)
            .arg(descricao, recibo)
            .arg(situacao)
            .arg(situacao >= 0 ? bxKSituacoes.value(situacao) : QString());
    };
    const QByteArray xml = corpo.toUtf8();
    const bxDocumento doc = bxLe(xml);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const QString recibo = bxCaminho(bxFilho(raiz, "Mensagem"), {"Recibo"});
    if (bxNome(raiz) != QLatin1String("Manutencao") || recibo.isEmpty())
        return resposta(1002, recusa(op, 1002), recibo, -1);
    if (!bxFilho(raiz, "Signature") || !bxAssinaturaConfere(xml))
        return resposta(1001, recusa(op, 1001), recibo, -1);
    // Receipts are unique, so the first match settles the reply. The reference is not const
    // because the situation is changed in place.
    for (Arquivo &a : m_arquivos) {
        if (a.recibo != recibo)
            continue;
        if (op == QLatin1String("ReprocessarArquivo")) {
            // Only a file in error goes back to waiting. A refusal reports the situation the file
            // has and leaves it unchanged.
            if (a.situacao != 2)
                return resposta(1006, recusa(op, 1006), recibo, a.situacao);
            a.situacao = 0;
            a.eventos << QStringLiteral("Reprocessado");
        } else if (op == QLatin1String("CancelarArquivo")) {
            // Cancelling works from situations 0, 1 and 2; a second cancellation is refused with
            // 1006.
            if (a.situacao == 3)
                return resposta(1006, recusa(op, 1006), recibo, a.situacao);
            a.situacao = 3;
            a.eventos << QStringLiteral("Cancelado");
        }
        return resposta(0, QStringLiteral("Sucesso"), recibo, a.situacao);
    }
    return resposta(1005, recusa(op, 1005), recibo, -1);
}

// Lists the stock files of one IE that are waiting or in error. A wrong root, an empty IE, a
// missing signature and a failed one all give the same refusal, 1001.
QString RecepcaoBlocoX::pendencias(const QString &corpo)
{
    const QByteArray xml = corpo.toUtf8();
    const bxDocumento doc = bxLe(xml);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const QString ie = bxCaminho(bxFilho(raiz, "Mensagem"), {"IE"}).trimmed();
    const QString op = QStringLiteral("ConsultarPendenciasContribuinte");
    if (bxNome(raiz) != op || ie.isEmpty() || !bxFilho(raiz, "Signature") || !bxAssinaturaConfere(xml))
        return QStringLiteral("<RespostaConsultarPendenciasContribuinte><SituacaoOperacaoCodigo>1001"
                              "</SituacaoOperacaoCodigo><SituacaoOperacaoDescricao>%1</SituacaoOperacaoDescricao>"
                              "</RespostaConsultarPendenciasContribuinte>")
            .arg(recusa(op, 1001));
    QString estoques;
    int pendentes = 0;
    for (const Arquivo &a : std::as_const(m_arquivos))
        if (a.ie == ie && a.tipo == QLatin1String("Estoque") && (a.situacao == 0 || a.situacao == 2)) {
            ++pendentes;
            estoques += QStringLiteral("<Estoque><DataReferencia>%1</DataReferencia><Pendencias><Pendencia><Codigo>%2"
                                       "</Codigo><Descricao>%3</Descricao><Quantidade>1</Quantidade><Recibos><Recibo>%4"
                                       "</Recibo></Recibos></Pendencia></Pendencias></Estoque>")
                            .arg(a.dataReferencia.toString(QStringLiteral("yyyy-MM-dd")))
                            .arg(a.situacao)
                            .arg(bxKSituacoes.value(a.situacao), a.recibo);
        }
    // The list is put in by the last arg() call, so nothing inside it is searched for
    // placeholders.
    return QStringLiteral("<RespostaConsultarPendenciasContribuinte><IE>%1</IE><SituacaoOperacaoCodigo>0"
                          "</SituacaoOperacaoCodigo><SituacaoOperacaoDescricao>Sucesso</SituacaoOperacaoDescricao>"
                          "<TransmiteEstoque>true</TransmiteEstoque><Estoques><QuantidadePendencias>%2"
                          "</QuantidadePendencias><QuantidadeAvisos>0</QuantidadeAvisos>%3</Estoques>"
                          "</RespostaConsultarPendenciasContribuinte>")
        .arg(ie)
        .arg(pendentes)
        .arg(estoques);
}
