/*
 * Plays the tax authority in process: it takes SOAP envelopes for notes, events, voidings and
 * queries, judges them and returns the reply XML as text. A request is unpacked, checked against
 * its schema and signature, then held against what this object has already accepted. Accepted
 * decisions enter the in-memory registers and, if a ledger file is set, a line of it, from which a
 * later run rebuilds them. One mutex guards that state; the private helpers expect it to be held.
 * With `registra` false nothing is accepted or stored, and an empty reply means no objection was
 * found.
 */
#include <platform/autoridade/sefazautoridade.h>
#include <platform/fiscalxml/xmlsecinicio.h>
#include <platform/relogio.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>
#include <QtNetwork/QSslCertificate>

#include <zlib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysdata.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/parser.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

const char *const kNsNFe = "http://www.portalfiscal.inf.br/nfe";

// ---- the XML, read with libxml2 alone ------------------------------------------------------------

using Documento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Gives a null document for XML that is not well formed, so callers test it before use. Network
// access is off, and CDATA sections are merged into ordinary text.
Documento leDocumento(const QByteArray &bytes)
{
    return Documento(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA),
                     &xmlFreeDoc);
}

// libxml2 keeps the prefix apart from the name, so the lookups built on this match `nfe:ide` and
// `ide` alike and do not look at the namespace.
QString nomeLocal(xmlNodePtr n) { return n && n->name ? QString::fromUtf8(reinterpret_cast<const char *>(n->name)) : QString(); }

// Looks at direct children only. A null parent gives null, which lets lookups be chained and
// tested once at the end; texto() turns that null into an empty string.
xmlNodePtr filho(xmlNodePtr pai, const char *nome)
{
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nomeLocal(c) == QLatin1String(nome))
            return c;
    return nullptr;
}

// Without a name it lists all child elements, leaving out the text and comments between them.
QList<xmlNodePtr> filhos(xmlNodePtr pai, const char *nome = nullptr)
{
    QList<xmlNodePtr> r;
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!nome || nomeLocal(c) == QLatin1String(nome)))
            r << c;
    return r;
}

// The first element named so below n (n included), depth first.
xmlNodePtr busca(xmlNodePtr n, const char *nome)
{
    // The loop also goes on to the siblings after n, entering each one's children before moving
    // along. Called on a root this is the whole document; called on an inner node it can find an
    // element that follows that node.
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            if (nomeLocal(n) == QLatin1String(nome))
                return n;
            if (xmlNodePtr d = busca(n->children, nome))
                return d;
        }
    }
    return nullptr;
}

xmlNodePtr caminho(xmlNodePtr n, std::initializer_list<const char *> nomes)
{
    // One missing step makes the remaining steps null too, so an absent path reads as absent
    // instead of failing.
    for (const char *nome : nomes)
        n = filho(n, nome);
    return n;
}

QString texto(xmlNodePtr n)
{
    if (!n)
        return {};
    // Joins the text of the node and everything below it. libxml2 returns a copy the caller must
    // release, hence the free after the conversion.
    xmlChar *t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(t));
    xmlFree(t);
    return r;
}

QString atributo(xmlNodePtr n, const char *nome)
{
    if (!n)
        return {};
    xmlChar *t = xmlGetProp(n, reinterpret_cast<const xmlChar *>(nome));
    // A missing attribute and an empty one both come back as an empty string.
    const QString r = t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
    xmlFree(t);
    return r;
}

// The element as a document of its own, with the namespaces it uses declared on it.
QByteArray elementoSozinho(xmlNodePtr n)
{
    // The copy belongs to the new document and is freed with it; the source tree is not changed.
    // Callers use the result where an element must be a root: schema validation, signature checks
    // and the stored note.
    Documento d(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")), &xmlFreeDoc);
    xmlNodePtr copia = xmlDocCopyNode(n, d.get(), 1);
    xmlDocSetRootElement(d.get(), copia);
    xmlChar *buf = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(d.get(), &buf, &tamanho, "UTF-8");
    const QByteArray r(reinterpret_cast<const char *>(buf), tamanho);
    xmlFree(buf);
    return r;
}

// An element's text without the XML declaration, to be placed inside another document.
QString semDeclaracao(const QByteArray &xml)
{
    // A second XML declaration in the middle of a document would make it ill formed, so it is cut
    // up to its closing mark.
    QString t = QString::fromUtf8(xml).trimmed();
    if (t.startsWith(QLatin1String("<?xml")))
        t = t.mid(t.indexOf(QLatin1String("?>")) + 2).trimmed();
    return t;
}

// Amounts in cents, exactly as written ("100.00", "0.5"); the schema already vouched for the form.
qint64 centavos(const QString &valor)
{
    // Works on the digits and not on a floating number. "12.5" becomes 12 and "50", so 1250; "7"
    // becomes 700; digits past the second are dropped, so "1.239" gives 123. An absent field
    // arrives as empty text and counts as 0.
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return 0;
    const qsizetype ponto = v.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? v : v.left(ponto);
    QString fracao = ponto < 0 ? QString() : v.mid(ponto + 1);
    fracao = (fracao + QStringLiteral("00")).left(2);
    return inteira.toLongLong() * 100 + fracao.toLongLong();
}

// The way back from centavos(), with two digits after the point: 1205 becomes "12.05".
QString reais(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

// ---- schemas ---------------------------------------------------------------------------------------

// The official schema, parsed once per run; the errors of one validation as "line: text".
QStringList validaEsquema(xmlDocPtr doc, const QString &xsd)
{
    // The cache is shared by all instances, so it has a mutex of its own apart from the object's.
    // The lock covers lookup and parsing; validation runs outside it on the shared pointer, with a
    // context made for that one call.
    static QMutex mutex;
    // The schemas go with the cache when the run ends.
    static QMap<QString, std::shared_ptr<xmlSchema>> cache;
    std::shared_ptr<xmlSchema> esquema;
    {
        QMutexLocker l(&mutex);
        esquema = cache.value(xsd);
        if (!esquema) {
            // Schemas are looked up by file name in the folder named by the environment variable
            // PDV_XSD_DIR. One that fails to load is reported as an error and not cached, so the
            // next request tries again.
            const QByteArray caminhoXsd = QDir(qEnvironmentVariable("PDV_XSD_DIR")).filePath(xsd).toUtf8();
            xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(caminhoXsd.constData());
            xmlSchemaPtr lido = xmlSchemaParse(p);
            xmlSchemaFreeParserCtxt(p);
            if (!lido)
                return {QStringLiteral("esquema %1 não carregou").arg(xsd)};
            esquema.reset(lido, xmlSchemaFree);
            cache.insert(xsd, esquema);
        }
    }
    QStringList erros;
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(esquema.get());
    // libxml2 calls the handler once per problem and hands back the pointer to `erros`, so that
    // list must outlive the validation.
    xmlSchemaSetValidStructuredErrors(
        v, [](void *ctx, xmlErrorPtr e) {
            static_cast<QStringList *>(ctx)->append(QStringLiteral("%1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
        },
        &erros);
    const int r = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    // Callers read an empty list as a valid document. A non-zero result that came without a
    // message therefore gets a text of its own.
    if (r != 0 && erros.isEmpty())
        erros << QStringLiteral("documento recusado pelo esquema %1").arg(xsd);
    return erros;
}

QStringList validaElemento(xmlNodePtr n, const QString &xsd)
{
    // A schema is applied from the root, so the element is first made the root of its own
    // document. Line numbers in the errors then count from that element.
    const Documento d = leDocumento(elementoSozinho(n));
    return d ? validaEsquema(d.get(), xsd) : QStringList{QStringLiteral("elemento ilegível")};
}

// ---- signatures --------------------------------------------------------------------------------------

// The enveloped signature of the element whose Id it references is checked with the key of the
// certificate the signature carries, that certificate checked as a certificate (its validity
// dates): the test certificates are their own issuers, so each is its own trusted root. The steps
// are the xmlsec1 program's for "--verify --trusted-pem <that certificate> --enabled-key-data x509
// --id-attr:Id <ns>:<element>", in process: a program started per note cost the suite more than
// the judging itself.

// As the program marks Ids: every element of that name (in that namespace, or in none) with the
// attribute; one value on two elements refuses the document.
bool marcaIds(xmlNodePtr n, const xmlChar *elemento)
{
    // Children are marked before the node itself, and the first duplicate found below ends the
    // walk.
    for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && !marcaIds(c, elemento))
            return false;
    if (!xmlStrEqual(n->name, elemento)
        || (n->ns && !xmlStrEqual(n->ns->href, reinterpret_cast<const xmlChar *>(kNsNFe))))
        return true;
    xmlAttrPtr attr = n->properties;
    while (attr && !xmlStrEqual(attr->name, reinterpret_cast<const xmlChar *>("Id")))
        attr = attr->next;
    if (!attr)
        return true;
    // The signature's reference, such as "#NFe...", is resolved through the document's table of
    // ids. Without a DTD saying that `Id` is an id, it has to be entered there by hand before the
    // check.
    xmlChar *id = xmlNodeListGetString(n->doc, attr->children, 1);
    if (!id)
        return true;
    // Finding the same attribute already entered is fine; finding another one means two elements
    // share the value, and the reference would no longer say which of them was signed.
    const xmlAttrPtr existente = xmlGetID(n->doc, id);
    if (!existente)
        xmlAddID(nullptr, n->doc, id, attr);
    xmlFree(id);
    return !existente || existente == attr;
}

// Reads the certificate out of the document, registers the ids, finds the signature and lets
// xmlsec verify it with that certificate as the one trusted root. Any step that cannot be done
// answers false, the same as a signature that does not match.
bool assinaturaConfere(const QByteArray &documento, const QString &elementoComId)
{
    if (!iniciaXmlSec())
        return false;
    // Takes the first certificate in the raw text, with or without a namespace prefix. Its white
    // space is removed because line breaks inside the Base64 vary.
    static const QRegularExpression certificadoRe(QStringLiteral("<(?:[A-Za-z0-9]+:)?X509Certificate>([^<]+)<"));
    const QString base64 = certificadoRe.match(QString::fromUtf8(documento)).captured(1).remove(QRegularExpression(QStringLiteral("\\s")));
    if (base64.isEmpty())
        return false;
    QByteArray pem = QByteArrayLiteral("-----BEGIN CERTIFICATE-----\n");
    // PEM holds Base64 in lines of 64 characters, so 150 characters become lines of 64, 64 and 22.
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64).toLatin1() + '\n';
    pem += QByteArrayLiteral("-----END CERTIFICATE-----\n");

    // xmlsec's own parse: the ids and default attributes of a DTD, entities replaced.
    const Documento doc(xmlSecParseMemory(reinterpret_cast<const xmlSecByte *>(documento.constData()),
                                          static_cast<xmlSecSize>(documento.size()), 0),
                        &xmlFreeDoc);
    if (!doc)
        return false;
    const QByteArray elemento = elementoComId.toUtf8();
    // The ids must be in place before the signature is verified below, since the reference is
    // looked up then.
    for (xmlNodePtr c = doc->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && !marcaIds(c, reinterpret_cast<const xmlChar *>(elemento.constData())))
            return false;
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr assinatura = raiz ? xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs) : nullptr;
    if (!assinatura)
        return false;

    const std::unique_ptr<xmlSecKeysMngr, decltype(&xmlSecKeysMngrDestroy)> chaves(xmlSecKeysMngrCreate(),
                                                                                   &xmlSecKeysMngrDestroy);
    // The manager knows this single certificate, loaded as trusted, so no certificate from the
    // machine's store takes part.
    if (!chaves || xmlSecCryptoAppDefaultKeysMngrInit(chaves.get()) < 0
        || xmlSecCryptoAppKeysMngrCertLoadMemory(chaves.get(), reinterpret_cast<const xmlSecByte *>(pem.constData()),
                                                 static_cast<xmlSecSize>(pem.size()), xmlSecKeyDataFormatPem,
                                                 xmlSecKeyDataTypeTrusted)
               < 0)
        return false;
    const std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(chaves.get()),
                                                                              &xmlSecDSigCtxDestroy);
    if (!ctx)
        return false;
    // Only the X509Data of the key information: no bare key value, no key fetched from elsewhere.
    const xmlSecKeyDataId x509 = xmlSecKeyDataIdListFindByName(
        xmlSecKeyDataIdsGet(), reinterpret_cast<const xmlChar *>("x509"), xmlSecKeyDataUsageAny);
    if (x509 == xmlSecKeyDataIdUnknown
        || xmlSecPtrListAdd(&ctx->keyInfoReadCtx.enabledKeyData, const_cast<void *>(static_cast<const void *>(x509)))
               < 0)
        return false;
    // Both tests are needed: the return value says whether the check could be carried out, the
    // status whether digest and signature matched.
    return xmlSecDSigCtxVerify(ctx.get(), assinatura) >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
}

// ---- the access key ------------------------------------------------------------------------------------

int digitoChave(const QString &chave43)
{
    // Modulo 11 from the right, with weights 2 to 9 repeating. On the short text "123" the sum is
    // 3*2 + 2*3 + 1*4 = 16, the rest 5 and the digit 6. A rest of 0 or 1 would give 11 or 10,
    // which is no single digit, so it becomes 0.
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Pads and does not cut: "7" in three places is "007", while a longer text keeps its length and so
// shows up as a key that does not match.
QString zeros(const QString &t, int n) { return t.trimmed().rightJustified(n, QLatin1Char('0')); }

QString sha1Hex(const QString &t)
{
    return QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The state's own zone (São Paulo), whatever the machine's is: -03:00 with no summer time since
// 2019. A machine without the zone table gets the fixed offset.
QTimeZone zonaDoEstado()
{
    // Worked out once, on first use, and kept for the run.
    static const QTimeZone zona = [] {
        QTimeZone z(QByteArrayLiteral("America/Sao_Paulo"));
        return z.isValid() ? z : QTimeZone(-3 * 3600);
    }();
    return zona;
}

// A moment as the authority writes it: the state's wall time and its offset ("2024-05-02T12:00:00-03:00").
QString comFuso(const QDateTime &momento)
{
    // The offset comes from the moment itself, so a date under summer time gets that offset. For
    // 15:00 UTC at -180 minutes the result is 12:00:00 and "-03:00"; sign, hours and minutes are
    // written apart because the minutes are negative.
    const QDateTime local = momento.toTimeZone(zonaDoEstado());
    const int minutos = local.offsetFromUtc() / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("%1%2:%3")
                 .arg(minutos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(qAbs(minutos) / 60, 2, 10, QLatin1Char('0'))
                 .arg(qAbs(minutos) % 60, 2, 10, QLatin1Char('0'));
}

// The request's content: the lot inside the SOAP body, or the compressed lot (Base64 of gzip).
Documento conteudoDoPedido(const QByteArray &envelope)
{
    // Returns the inner message as a document that owns its nodes, or a null one when the
    // envelope, the compression or the content cannot be read. The compressed form is looked for
    // first; otherwise the message must hold exactly one element.
    const Documento soap = leDocumento(envelope);
    if (!soap)
        return Documento(nullptr, &xmlFreeDoc);
    if (xmlNodePtr zip = busca(xmlDocGetRootElement(soap.get()), "nfeDadosMsgZip")) {
        const QByteArray comprimido = QByteArray::fromBase64(texto(zip).trimmed().toLatin1());
        z_stream z{};
        // 15 is the largest window; adding 32 makes zlib recognise a gzip or a zlib header by
        // itself.
        if (inflateInit2(&z, 15 + 32) != Z_OK)
            return Documento(nullptr, &xmlFreeDoc);
        QByteArray saida;
        char buf[16384];
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(comprimido.constData()));
        z.avail_in = uInt(comprimido.size());
        int r = Z_OK;
        // Unpacks in pieces of up to 16384 bytes. The loop ends at the end of the stream or at any
        // error; input cut short ends without Z_STREAM_END and gives the null document below.
        while (r == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(buf);
            z.avail_out = sizeof buf;
            r = inflate(&z, Z_NO_FLUSH);
            saida.append(buf, int(sizeof buf - z.avail_out));
        }
        inflateEnd(&z);
        return r == Z_STREAM_END ? leDocumento(saida) : Documento(nullptr, &xmlFreeDoc);
    }
    xmlNodePtr msg = busca(xmlDocGetRootElement(soap.get()), "nfeDadosMsg");
    const QList<xmlNodePtr> conteudo = filhos(msg);
    // No element or more than one leaves it unclear what was sent, so neither is accepted.
    if (conteudo.size() != 1)
        return Documento(nullptr, &xmlFreeDoc);
    // The element is copied into its own document because `soap` and its nodes are freed on
    // return.
    return leDocumento(elementoSozinho(conteudo.first()));
}

// Callers cut first and escape afterwards, so the cut cannot fall inside an entity such as &amp;.
QString motivoCurto(const QString &m) { return m.left(255); }

} // namespace

SefazAutoridade::SefazAutoridade() = default;

void SefazAutoridade::registraCsc(int id, const QString &csc)
{
    // Registering an identifier again replaces its code; confereQrCode looks the code up by this
    // number.
    QMutexLocker l(&m_mutex);
    m_csc.insert(id, csc);
}

QString SefazAutoridade::motivo(int cStat)
{
    // Several replies insert these texts into XML without escaping, so a new one must not contain
    // markup characters. A status not listed gets a generic text with its number. Which status
    // applies is decided by the judging methods; this table only words it.
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso da NF-e");
    case 101: return QStringLiteral("Cancelamento de NF-e homologado");
    case 102: return QStringLiteral("Inutilizacao de numero homologado");
    case 104: return QStringLiteral("Lote processado");
    case 108: return QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)");
    case 109: return QStringLiteral("Servico Paralisado sem Previsao");
    case 128: return QStringLiteral("Lote de Evento Processado");
    case 135: return QStringLiteral("Evento registrado e vinculado a NF-e");
    case 136: return QStringLiteral("Evento registrado, mas nao vinculado a NF-e");
    case 204: return QStringLiteral("Rejeicao: Duplicidade de NF-e");
    case 206: return QStringLiteral("Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ");
    case 256: return QStringLiteral("Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ");
    case 215: return QStringLiteral("Rejeicao: Falha no schema XML");
    case 217: return QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    case 222: return QStringLiteral("Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado");
    case 225: return QStringLiteral("Rejeicao: Falha no Schema XML da NFe");
    case 241: return QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado");
    case 253: return QStringLiteral("Rejeicao: Digito Verificador da chave de acesso composta invalida");
    case 297: return QStringLiteral("Rejeicao: Assinatura difere do calculado");
    case 462: return QStringLiteral("Rejeicao: Codigo Identificador do CSC no QR-Code nao cadastrado na SEFAZ");
    case 464: return QStringLiteral("Rejeicao: Codigo de Hash no QR-Code difere do calculado");
    case 494: return QStringLiteral("Rejeicao: Chave de Acesso inexistente");
    case 502: return QStringLiteral("Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao dos campos correspondentes");
    case 103: return QStringLiteral("Lote recebido com sucesso");
    case 207: return QStringLiteral("Rejeicao: CNPJ do emitente invalido");
    case 213: return QStringLiteral("Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital");
    case 218: return QStringLiteral("Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ");
    case 228: return QStringLiteral("Rejeicao: Data de Emissao muito atrasada");
    case 252: return QStringLiteral("Rejeicao: Ambiente informado diverge do Ambiente de recebimento");
    case 452: return QStringLiteral("Rejeicao: Solicitada resposta sincrona para Lote com mais de uma NF-e (indSinc=1)");
    case 501: return QStringLiteral("Rejeicao: Prazo de cancelamento superior ao previsto na Legislacao");
    case 520: return QStringLiteral("Rejeicao: CFOP de Operacao com Exterior e UF destinatario difere de EX");
    case 522: return QStringLiteral("Rejeicao: CFOP de Operacao Estadual e UF emitente difere UF destinatario");
    case 523: return QStringLiteral("Rejeicao: CFOP nao e de Operacao Estadual e UF emitente igual a UF destinatario");
    case 528: return QStringLiteral("Rejeicao: Valor do ICMS difere do produto BC e Aliquota");
    case 533: return QStringLiteral("Rejeicao: Total da BC ICMS-ST difere do somatorio dos itens");
    case 534: return QStringLiteral("Rejeicao: Total do ICMS-ST difere do somatorio dos itens");
    case 535: return QStringLiteral("Rejeicao: Total do Frete difere do somatorio dos itens");
    case 536: return QStringLiteral("Rejeicao: Total do Seguro difere do somatorio dos itens");
    case 538: return QStringLiteral("Rejeicao: Total do IPI difere do somatorio dos itens");
    case 580: return QStringLiteral("Rejeicao: O evento exige uma NF-e autorizada");
    case 590: return QStringLiteral("Rejeicao: Informado CST para emissor do Simples Nacional (CRT=1)");
    case 591: return QStringLiteral("Rejeicao: Informado CSOSN para emissor que nao e do Simples Nacional (CRT diferente de 1)");
    case 601: return QStringLiteral("Rejeicao: Total do II difere do somatorio dos itens");
    case 602: return QStringLiteral("Rejeicao: Total do PIS difere do somatorio dos itens sujeitos ao ICMS");
    case 603: return QStringLiteral("Rejeicao: Total do COFINS difere do somatorio dos itens sujeitos ao ICMS");
    case 604: return QStringLiteral("Rejeicao: Total do vOutro difere do somatorio dos itens");
    case 629: return QStringLiteral("Rejeicao: Valor do Produto difere do produto Valor Unitario de Comercializacao e Quantidade Comercial");
    case 703: return QStringLiteral("Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento");
    case 704: return QStringLiteral("Rejeicao: NFC-e com Data-Hora de emissao atrasada");
    case 531: return QStringLiteral("Rejeicao: Total da BC ICMS difere do somatorio dos itens");
    case 532: return QStringLiteral("Rejeicao: Total do ICMS difere do somatorio dos itens");
    case 537: return QStringLiteral("Rejeicao: Total do Desconto difere do somatorio dos itens");
    case 539: return QStringLiteral("Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso");
    case 564: return QStringLiteral("Rejeicao: Total do Produto / Servico difere do somatorio dos itens");
    case 572:
        return QStringLiteral("Rejeicao: Erro Atributo ID do evento nao corresponde a concatenacao dos campos (ID + "
                              "tpEvento + chNFe + nSeqEvento)");
    case 573: return QStringLiteral("Rejeicao: Duplicidade de Evento");
    case 574: return QStringLiteral("Rejeicao: O autor do evento diverge do emissor da NF-e");
    case 610: return QStringLiteral("Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF");
    case 865: return QStringLiteral("Rejeicao: Total dos pagamentos menor que o total da nota");
    case 866: return QStringLiteral("Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior que o total da nota");
    case 869: return QStringLiteral("Rejeicao: Valor do troco incorreto");
    default: return QStringLiteral("Rejeicao: codigo %1").arg(cStat);
    }
}

// The prefix 13526 and a ten-digit counter make 15 digits, for example 135260000000007 for 7. The
// counter moves on with every call, so a protocol is taken only once a decision is accepted.
// Reading the ledger lifts the counter past the numbers found there.
QString SefazAutoridade::novoProtocolo() { return QStringLiteral("13526%1").arg(m_proximoProtocolo++, 10, 10, QLatin1Char('0')); }

// The authority's clock in the state's zone. A clock set as a bare date and time is read as the
// state's wall time, as a station there writes it; one with a zone or offset is converted.
QDateTime SefazAutoridade::agora() const
{
    // With no clock set, the program's own clock is used. No lock is taken here because the
    // callers already hold m_mutex.
    if (!m_relogio.isValid())
        return Relogio::agoraUtc().toTimeZone(zonaDoEstado());
    if (m_relogio.timeSpec() == Qt::LocalTime)
        return QDateTime(m_relogio.date(), m_relogio.time(), zonaDoEstado());
    return m_relogio.toTimeZone(zonaDoEstado());
}

QString SefazAutoridade::dataHora() const
{
    return comFuso(agora());
}

void SefazAutoridade::defineAmbiente(int tpAmb)
{
    // The value is compared with each note's tpAmb in julgaNota, which answers 252 when they
    // differ, and is written into the authorisation, receipt and outage replies.
    QMutexLocker l(&m_mutex);
    m_ambiente = tpAmb;
}

void SefazAutoridade::definePrazoCancelamento(int horas)
{
    // Counted in hours from the moment of authorisation; recebeEvento reads it for both kinds of
    // cancellation.
    QMutexLocker l(&m_mutex);
    m_prazoCancelamento = horas;
}

void SefazAutoridade::defineRelogio(const QDateTime &agora)
{
    // An invalid date and time brings back the running clock, as agora() tests for validity.
    QMutexLocker l(&m_mutex);
    m_relogio = agora;
}

QStringList SefazAutoridade::errosEsquema(const QByteArray &documento, const QString &xsd)
{
    // Unreadable XML gives one error text instead of an empty list, which would read as valid. The
    // object's mutex is not needed because no register is touched.
    const Documento d = leDocumento(documento);
    return d ? validaEsquema(d.get(), xsd) : QStringList{QStringLiteral("documento ilegível")};
}

bool SefazAutoridade::assinaturaValida(const QByteArray &documento, const QString &elementoComId)
{
    // The second argument names the element whose Id the signature refers to, such as infNFe or
    // infEvento.
    return assinaturaConfere(documento, elementoComId);
}

// Unpacks the lot, checks it as a whole, then has julgaNota judge note by note. A fault of the lot
// is answered with its own status and no protocol; otherwise each judged note adds its protocol to
// the reply. With `registra` false just the refusals are gathered, and a lot without any returns
// an empty string.
QString SefazAutoridade::autoriza(const QByteArray &envelope, bool registra)
{
    QMutexLocker l(&m_mutex);
    const QString dh = dataHora();
    QString cUF = QStringLiteral("35");   // the authority's own state until the note tells
    // Reads cUF by reference, so replies made after the assignment below carry the note's state.
    // arg() fills the lowest number still open, which is why tpAmb, first in the text, is numbered
    // %7 and given last.
    const auto retorno = [&](int cStat, const QString &xMotivo, const QString &resto) {
        return QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%7</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                              "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><dhRecbto>%5</dhRecbto>%6</retEnviNFe>")
            .arg(QLatin1String(kNsNFe)).arg(cStat).arg(motivoCurto(xMotivo).toHtmlEscaped(), cUF, dh, resto)
            .arg(m_ambiente);
    };
    const Documento lote = conteudoDoPedido(envelope);
    if (!lote)
        return retorno(215, motivo(215) + QStringLiteral(" [lote ilegivel]"), {});
    // The schema covers the whole lot, so one ill-formed note refuses all of them before any is
    // judged. That decision is kept without a key.
    const QStringList errosLote = validaEsquema(lote.get(), QStringLiteral("enviNFe_v4.00.xsd"));
    if (!errosLote.isEmpty()) {
        m_decisoes << Decisao{{}, 225, errosLote.first()};
        return retorno(225, motivo(225) + QStringLiteral(" [") + errosLote.first() + QLatin1Char(']'), {});
    }
    xmlNodePtr raiz = xmlDocGetRootElement(lote.get());
    const QList<xmlNodePtr> notas = filhos(raiz, "NFe");
    // The list's value(0) gives null when there is no note, and the lookup then ends in an empty
    // text.
    cUF = texto(caminho(notas.value(0), {"infNFe", "ide", "cUF"}));
    const bool sincrono = texto(filho(raiz, "indSinc")) == QLatin1String("1");
    // A synchronous answer holds one note only.
    if (sincrono && notas.size() > 1) {
        m_decisoes << Decisao{{}, 452, motivo(452)};
        return retorno(452, motivo(452), {});
    }
    QString protocolos;
    bool algumaAutorizada = false;
    // Notes are judged in the order sent, each seeing those accepted before it: the same number
    // twice in one lot is accepted once and then refused as a duplicate.
    for (xmlNodePtr nfe : notas) {
        bool autorizada = false;
        const QString p = julgaNota(nfe, dh, registra, autorizada);
        // In a trial run an empty protocol means the note drew no refusal.
        if (!registra && p.isEmpty())
            continue;
        algumaAutorizada = algumaAutorizada || autorizada;
        protocolos += p;
    }
    if (!registra)
        return protocolos.isEmpty() ? QString() : retorno(104, motivo(104), protocolos);
    if (sincrono)
        return retorno(104, motivo(104), protocolos);
    // The asynchronous road: the lot is received, its protocols only through the receipt query.
    const QString recibo = QStringLiteral("%1%2").arg(cUF.isEmpty() ? QStringLiteral("35") : cUF).arg(m_proximoRecibo++, 13, 10, QLatin1Char('0'));
    // The receipt is the state's two digits and a 13-digit counter, such as 350000000000001. The
    // notes are already judged and registered at this point; only their protocols wait for the
    // query.
    m_recibos.insert(recibo, protocolos);
    return retorno(103, motivo(103),
                   QStringLiteral("<infRec><nRec>%1</nRec><tMed>1</tMed></infRec>").arg(recibo));
}

// Hands out the protocols stored by an asynchronous autoriza. An unreadable request or an unknown
// receipt gives an empty string. The entry stays in the map, so a receipt can be asked again;
// receipts are not written to the ledger.
QString SefazAutoridade::consultaRecibo(const QByteArray &envelope)
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    if (!pedido)
        return {};
    const QString recibo = texto(busca(xmlDocGetRootElement(pedido.get()), "nRec")).trimmed();
    if (!m_recibos.contains(recibo))
        return {};
    // The state code is read back from the receipt's first two digits.
    return QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%6</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                          "<nRec>%2</nRec><cStat>104</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><dhRecbto>%5</dhRecbto>%7"
                          "</retConsReciNFe>")
        .arg(QLatin1String(kNsNFe), recibo, motivo(104), recibo.left(2), dataHora())
        .arg(m_ambiente)
        .arg(m_recibos.value(recibo));
}

namespace {

bool cnpjValido(const QString &cnpj)
{
    // The size is tested before the first digit is read. Repeated digits are refused outright
    // because fourteen zeros would satisfy the sums below.
    if (cnpj.size() != 14 || cnpj == QString(14, cnpj.at(0)))
        return false;
    // The same modulo 11 as the access key: the first 12 digits give the 13th, and the first 13
    // give the 14th. A sum of 102 leaves 3 and gives 8; a sum of 120 leaves 10 and gives 1.
    const auto digito = [&cnpj](int n) {
        int soma = 0, peso = 2;
        for (int i = n - 1; i >= 0; --i) {
            soma += cnpj.at(i).digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        return resto < 2 ? 0 : 11 - resto;
    };
    return digito(12) == cnpj.at(12).digitValue() && digito(13) == cnpj.at(13).digitValue();
}

// The CNPJ the signing certificate was issued to: the digits after the colon of its common name.
QString cnpjDoCertificado(xmlNodePtr assinatura)
{
    // The X509Certificate element holds the DER bytes in Base64. An unreadable certificate, or a
    // common name without a colon and 14 digits, gives an empty text, which then matches no
    // issuer's CNPJ.
    const QByteArray der = QByteArray::fromBase64(texto(busca(assinatura, "X509Certificate")).toLatin1());
    const QList<QSslCertificate> certificados = QSslCertificate::fromData(der, QSsl::Der);
    if (certificados.isEmpty())
        return {};
    const QString nome = certificados.first().subjectInfo(QSslCertificate::CommonName).value(0);
    static const QRegularExpression cnpj(QStringLiteral(":([0-9]{14})"));
    return cnpj.match(nome).captured(1);
}

// An offset in the text is kept, so two times written with different offsets still compare as
// moments.
QDateTime leDataHora(const QString &t) { return QDateTime::fromString(t.trimmed(), Qt::ISODate); }


// A refusal of the note: its status and the detail added to the status's reason.
struct RecusaNota {
    int cStat = 0;
    QString detalhe;
};

// The items' sums the note's totals are held against.
struct SomasNota {
    // Amounts in cents, so adding many items brings no rounding drift. confereItens fills them and
    // confereTotais reads them.
    qint64 vProd = 0, vDesc = 0, vBC = 0, vICMS = 0, vBCST = 0, vST = 0, vFrete = 0, vSeg = 0, vII = 0, vIPI = 0,
           vIPIDevol = 0, vPIS = 0, vCOFINS = 0, vOutro = 0, vFCP = 0, vFCPST = 0;
};

// 1000 and 1001 agree, 1000 and 1002 do not; the tolerance absorbs a rounding made on the other
// side.
bool umCentavo(qint64 a, qint64 b) { return qAbs(a - b) <= 1; }

// The QR code of an NFC-e against its note and the shop's CSCs by identifier: 0 when it holds,
// else the refusal's status.
int confereQrCode(xmlNodePtr nfe, const QString &chave, const QString &tpAmb, const QString &tpEmis, const QString &dhEmi,
                  const QString &digest, xmlNodePtr tot, const QMap<int, QString> &csc)
{
    // Two layouts are read: the one with everything in "?p=" separated by bars, and the one with
    // named parameters closed by cHashQRCode. Both are reduced to the hashed text, the hash, the
    // key and the CSC identifier, and share the checks at the end.
    const QString qr = texto(caminho(nfe, {"infNFeSupl", "qrCode"})).trimmed();
    QString entrada, hash, chaveQr;
    int idCsc = -1;
    bool formaOk = true;
    const qsizetype p = qr.indexOf(QLatin1String("?p="));
    if (p >= 0) {
        QStringList partes = qr.mid(p + 3).split(QLatin1Char('|'));
        // The hash is the last part and is not part of what was hashed, so it is taken off before
        // the rest is joined again.
        hash = partes.takeLast();
        entrada = partes.join(QLatin1Char('|'));
        const bool offline = tpEmis == QLatin1String("9");
        // On line the parts are key, 2, environment and CSC identifier; in contingency (tpEmis 9)
        // day, total and digest come before the identifier, which makes seven. The count is tested
        // first, so the fixed positions read below exist.
        formaOk = partes.size() == (offline ? 7 : 4) && partes.value(1) == QLatin1String("2") && partes.value(2) == tpAmb;
        if (formaOk && offline) {
            // This is the hexadecimal of the digest's Base64 characters, not of the bytes they
            // encode: a leading "A" gives 41.
            const QString digestHex = QString::fromLatin1(digest.toLatin1().toHex());
            // Characters 8 and 9 of "2024-05-02T12:00:00-03:00" are the day, "02". Totals are
            // compared in cents, so "10.0" and "10.00" are equal.
            formaOk = partes.at(3) == dhEmi.mid(8, 2) && centavos(partes.at(4)) == centavos(texto(filho(tot, "vNF"))) &&
                      partes.at(5).compare(digestHex, Qt::CaseInsensitive) == 0;
        }
        chaveQr = partes.value(0);
        // A "?p=" without any bar leaves no parts once the hash is gone, hence the test. Reading
        // the identifier as a number makes "000001" and "1" the same code.
        idCsc = partes.isEmpty() ? -1 : partes.last().toInt();
    } else {
        const qsizetype q = qr.indexOf(QLatin1Char('?'));
        const qsizetype h = qr.indexOf(QLatin1String("&cHashQRCode="));
        // In this layout the hashed text runs from after the question mark up to "&cHashQRCode=",
        // and the hash starts 13 characters on, the length of that mark.
        formaOk = q >= 0 && h > q;
        entrada = formaOk ? qr.mid(q + 1, h - q - 1) : QString();
        hash = formaOk ? qr.mid(h + 13) : QString();
        static const QRegularExpression chaveRe(QStringLiteral("chNFe=([0-9]{44})")), idRe(QStringLiteral("cIdToken=([0-9]+)"));
        chaveQr = chaveRe.match(entrada).captured(1);
        idCsc = idRe.match(entrada).hasMatch() ? idRe.match(entrada).captured(1).toInt() : -1;
    }
    // Form and key come first, then whether the identifier is registered, then the hash, since
    // without the code there is nothing to compute it with.
    if (!formaOk || chaveQr != chave)
        return 464;
    if (!csc.contains(idCsc))
        return 462;
    // The code is appended to the text before hashing and does not itself appear in the QR code;
    // letter case of the hexadecimal does not matter.
    if (sha1Hex(entrada + csc.value(idCsc)).compare(hash, Qt::CaseInsensitive) != 0)
        return 464;
    return 0;
}

// Checks item by item and adds its amounts to `s` along the way. The first failing item ends the
// walk with its number in the detail, leaving `s` incomplete, so the sums are good only when
// nothing is returned.
std::optional<RecusaNota> confereItens(xmlNodePtr inf, xmlNodePtr emitente, SomasNota &s)
{
    const bool simples = texto(filho(emitente, "CRT")) == QLatin1String("1");
    const QString ufEmitente = texto(caminho(emitente, {"enderEmit", "UF"}));
    xmlNodePtr destinatario = filho(inf, "dest");
    const QString ufDestino = texto(caminho(destinatario, {"enderDest", "UF"}));
    // Multiplies and rounds to cents. The tiny push away from zero repairs binary fractions: 1.005
    // times 1 becomes 100.49999999999999 cents, which would round to 100, and with the push gives
    // 101.
    const auto produto = [](const QString &a, const QString &b) {
        return qRound64(a.toDouble() * b.toDouble() * 100.0 + (a.toDouble() * b.toDouble() >= 0 ? 1e-7 : -1e-7));
    };
    for (xmlNodePtr det : filhos(inf, "det")) {
        xmlNodePtr prod = filho(det, "prod");
        const QString n = QStringLiteral(" [nItem:%1]").arg(atributo(det, "nItem"));
        // 3 times 0.333 is 0.999, so 100 cents: a vProd of 1.00 passes and 0.98 is refused.
        if (!umCentavo(produto(texto(filho(prod, "qCom")), texto(filho(prod, "vUnCom"))), centavos(texto(filho(prod, "vProd")))))
            return RecusaNota{629, n};
        // An item with another indTot stays out of the product total, while its discount, freight,
        // insurance and other costs are still added below.
        if (texto(filho(prod, "indTot")) == QLatin1String("1"))
            s.vProd += centavos(texto(filho(prod, "vProd")));
        s.vDesc += centavos(texto(filho(prod, "vDesc")));
        s.vFrete += centavos(texto(filho(prod, "vFrete")));
        s.vSeg += centavos(texto(filho(prod, "vSeg")));
        s.vOutro += centavos(texto(filho(prod, "vOutro")));
        const QString cfop = texto(filho(prod, "CFOP"));
        // The first digit of the CFOP says where the goods go or come from: 1 and 5 within the
        // state, 2 and 6 another state, 3 and 7 abroad. A recipient without a state, or no
        // recipient, leaves nothing to compare.
        if (destinatario && !ufDestino.isEmpty()) {
            const QChar c = cfop.isEmpty() ? QChar() : cfop.at(0);
            if ((c == QLatin1Char('5') || c == QLatin1Char('1')) && ufDestino != ufEmitente)
                return RecusaNota{522, n};
            if ((c == QLatin1Char('6') || c == QLatin1Char('2')) && ufDestino == ufEmitente)
                return RecusaNota{523, n};
            if ((c == QLatin1Char('7') || c == QLatin1Char('3')) && ufDestino != QLatin1String("EX"))
                return RecusaNota{520, n};
        }
        xmlNodePtr imposto = filho(det, "imposto");
        // The tax group's element name tells the regime: those starting with ICMSSN belong to the
        // simplified one (CRT 1). ICMSST is accepted from either kind of issuer.
        for (xmlNodePtr grupo : filhos(filho(imposto, "ICMS"))) {
            const bool grupoSimples = nomeLocal(grupo).startsWith(QLatin1String("ICMSSN"));
            if (simples && !grupoSimples && nomeLocal(grupo) != QLatin1String("ICMSST"))
                return RecusaNota{590, n};
            if (!simples && grupoSimples)
                return RecusaNota{591, n};
            const qint64 vBC = centavos(texto(filho(grupo, "vBC"))), vICMS = centavos(texto(filho(grupo, "vICMS")));
            // The product is checked only where both rate and value are present. With pDif part of
            // the tax is deferred, so base times rate is not the value charged. A base of 50.00 at
            // 18 becomes 50.00 times 0.18, 900 cents.
            if (filho(grupo, "pICMS") && filho(grupo, "vICMS") && !filho(grupo, "pDif")
                && !umCentavo(produto(texto(filho(grupo, "vBC")), QString::number(texto(filho(grupo, "pICMS")).toDouble() / 100.0, 'g', 12)), vICMS))
                return RecusaNota{528, n};
            s.vBC += vBC;
            s.vICMS += vICMS;
            s.vBCST += centavos(texto(filho(grupo, "vBCST")));
            s.vST += centavos(texto(filho(grupo, "vICMSST")));
            s.vFCP += centavos(texto(filho(grupo, "vFCP")));
            s.vFCPST += centavos(texto(filho(grupo, "vFCPST")));
        }
        s.vIPI += centavos(texto(caminho(imposto, {"IPI", "IPITrib", "vIPI"})));
        s.vII += centavos(texto(caminho(imposto, {"II", "vII"})));
        // PIS and COFINS hold a group whose name varies with the tax situation, so every child is
        // read and one without the value adds 0.
        for (xmlNodePtr g : filhos(filho(imposto, "PIS")))
            s.vPIS += centavos(texto(filho(g, "vPIS")));
        for (xmlNodePtr g : filhos(filho(imposto, "COFINS")))
            s.vCOFINS += centavos(texto(filho(g, "vCOFINS")));
        // The returned IPI stands beside `imposto` in the item, not inside it.
        s.vIPIDevol += centavos(texto(caminho(det, {"impostoDevol", "IPI", "vIPIDevol"})));
    }
    return std::nullopt;
}

std::optional<RecusaNota> confereTotais(xmlNodePtr inf, xmlNodePtr tot, const SomasNota &s)
{
    // The sums of the items against the totals, within a cent, in the authority's order.
    const auto total = [&](const char *nome) { return centavos(texto(filho(tot, nome))); };
    const auto difere = [](qint64 itens, qint64 totalNota) {
        return QStringLiteral(" [itens %1, total %2]").arg(reais(itens), reais(totalNota));
    };
    // The order of the rows decides which status is given when several totals are wrong, as the
    // first difference returns. A new total goes in with its sum, its element name and its status.
    const struct {
        qint64 itens;
        const char *total;
        int cStat;
    } somas[] = {{s.vProd, "vProd", 564}, {s.vDesc, "vDesc", 537}, {s.vICMS, "vICMS", 532}, {s.vBC, "vBC", 531},
                 {s.vBCST, "vBCST", 533},  {s.vST, "vST", 534},     {s.vFrete, "vFrete", 535}, {s.vSeg, "vSeg", 536},
                 {s.vIPI, "vIPI", 538},    {s.vII, "vII", 601},     {s.vPIS, "vPIS", 602},   {s.vCOFINS, "vCOFINS", 603},
                 {s.vOutro, "vOutro", 604}};
    for (const auto &c : somas)
        if (!umCentavo(c.itens, total(c.total)))
            return RecusaNota{c.cStat, difere(c.itens, total(c.total))};
    // Built from the note's stated totals, which by now agree with the items as far as the table
    // goes. Products 100.00 less a discount of 10.00 plus freight of 5.00 must give a vNF of
    // 95.00.
    const qint64 vNF = total("vProd") - total("vDesc") - total("vICMSDeson") + total("vST") + total("vFCPST") + total("vFrete") +
                       total("vSeg") + total("vOutro") + total("vII") + total("vIPI") + total("vIPIDevol");
    if (!umCentavo(vNF, total("vNF")))
        return RecusaNota{610, difere(vNF, total("vNF"))};

    // Payments less change are the note's total.
    xmlNodePtr pag = filho(inf, "pag");
    qint64 pagos = 0;
    bool semPagamento = true;
    for (xmlNodePtr det : filhos(pag, "detPag")) {
        pagos += centavos(texto(filho(det, "vPag")));
        // Stays true only while every payment has code 90, no payment; such a note, or one without
        // detPag, skips the comparison below.
        semPagamento = semPagamento && texto(filho(det, "tPag")) == QLatin1String("90");
    }
    if (!semPagamento) {
        xmlNodePtr troco = filho(pag, "vTroco");
        // For a total of 95.00: paying 90.00 is refused with 865; 100.00 without a vTroco element
        // with 866; 100.00 with change of 4.00 with 869; change of 5.00 passes. One cent either
        // way is tolerated.
        if (pagos < total("vNF") - 1)
            return RecusaNota{865, difere(pagos, total("vNF"))};
        if (pagos > total("vNF") + 1 && !troco)
            return RecusaNota{866, {}};
        if (troco && !umCentavo(pagos - centavos(texto(troco)), total("vNF")))
            return RecusaNota{869, QStringLiteral(" [pagos %1, troco %2, total %3]").arg(reais(pagos), reais(centavos(texto(troco))), reais(total("vNF")))};
    }
    return std::nullopt;
}

} // namespace

// Judges one NFe node, passed as an untyped pointer, with m_mutex held by autoriza. The checks run
// in a fixed order and the first that fails decides the status, so moving one changes what a note
// with several faults is told. Nothing is registered until they have all passed.
QString SefazAutoridade::julgaNota(void *no, const QString &dh, bool registra, bool &autorizada)
{
    autorizada = false;
    xmlNodePtr nfe = static_cast<xmlNodePtr>(no);
    xmlNodePtr inf = filho(nfe, "infNFe");
    xmlNodePtr ide = filho(inf, "ide");
    // The Id is "NFe" followed by the 44 digits of the key, so three characters are skipped.
    const QString chave = atributo(inf, "Id").mid(3);
    const QString digest = texto(busca(filho(nfe, "Signature"), "DigestValue")).trimmed();
    const QString tpAmb = texto(filho(ide, "tpAmb"));
    const QString tpEmis = texto(filho(ide, "tpEmis"));
    const QString modelo = texto(filho(ide, "mod"));
    xmlNodePtr tot = caminho(inf, {"total", "ICMSTot"});
    // Building a protocol also records the decision, so it is called once per note, at the moment
    // its outcome is settled. The number and the digest are left out of the reply when empty.
    const auto protocolo = [&](int cStat, const QString &xMotivo, const QString &nProt) {
        m_decisoes << Decisao{chave, cStat, xMotivo};
        return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>%1</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic><chNFe>%2</chNFe>"
                              "<dhRecbto>%3</dhRecbto>%4%5<cStat>%6</cStat><xMotivo>%7</xMotivo></infProt></protNFe>")
            .arg(tpAmb, chave, dh, nProt.isEmpty() ? QString() : QStringLiteral("<nProt>%1</nProt>").arg(nProt),
                 digest.isEmpty() ? QString() : QStringLiteral("<digVal>%1</digVal>").arg(digest))
            .arg(cStat)
            .arg(motivoCurto(xMotivo).toHtmlEscaped());
    };
    const auto recusa = [&](int cStat, const QString &detalhe = {}) { return protocolo(cStat, motivo(cStat) + detalhe, {}); };

    // The signature of the note, over its infNFe, by a certificate of the issuer's company.
    const QByteArray nota = elementoSozinho(nfe);
    if (!assinaturaConfere(nota, QStringLiteral("infNFe")))
        return recusa(297);
    xmlNodePtr emitente = filho(inf, "emit");
    const QString cnpjEmitente = texto(filho(emitente, "CNPJ"));
    // Only the first eight digits, the company's root, are compared, so a certificate of the head
    // office signs for a branch. An issuer identified by CPF has no CNPJ and skips this check and
    // the next.
    if (!cnpjEmitente.isEmpty() && cnpjDoCertificado(filho(nfe, "Signature")).left(8) != cnpjEmitente.left(8))
        return recusa(213);
    if (!cnpjEmitente.isEmpty() && !cnpjValido(cnpjEmitente))
        return recusa(207);
    // The environment it was sent to.
    if (tpAmb.toInt() != m_ambiente)
        return recusa(252);

    // The access key against the note's own fields.
    const QString documento = filho(emitente, "CNPJ") ? cnpjEmitente : zeros(texto(filho(emitente, "CPF")), 14);
    const QString dhEmi = texto(filho(ide, "dhEmi"));
    // Rebuilds the first 43 digits: state 2, year and month 2 each, document 14, model 2, series
    // 3, number 9, emission type 1, code 8. An emission in "2024-05" contributes "2405". A CPF is
    // padded with zeros to 14 places.
    const QString composta = zeros(texto(filho(ide, "cUF")), 2) + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + documento +
                             zeros(modelo, 2) + zeros(texto(filho(ide, "serie")), 3) + zeros(texto(filho(ide, "nNF")), 9) +
                             tpEmis + zeros(texto(filho(ide, "cNF")), 8);
    if (chave.left(43) != composta)
        return recusa(502);
    const QString cDV = texto(filho(ide, "cDV"));
    // The digit is checked twice: the key must end in the cDV field, and that field must be the
    // one calculated.
    if (chave.right(1) != cDV || cDV.toInt() != digitoChave(composta))
        return recusa(253);

    // The emission time against the reception: not ahead of it (five minutes of clock drift), not
    // older than its emission type allows (the NFC-e on line five minutes, its contingency and the
    // NF-e thirty days).
    {
        // Both times carry their offsets and are compared as moments. For a reception at 12:00:00,
        // an emission at 12:05:00 passes and 12:05:01 is ahead; an on-line NFC-e of 11:55:00
        // passes and 11:54:59 is late. An emission that cannot be read skips these checks.
        const QDateTime emissao = leDataHora(dhEmi), recepcao = leDataHora(dh);
        if (emissao.isValid()) {
            if (emissao > recepcao.addSecs(5 * 60))
                return recusa(703);
            if (modelo == QLatin1String("65") && tpEmis == QLatin1String("1") && emissao < recepcao.addSecs(-5 * 60))
                return recusa(704);
            if (emissao < recepcao.addDays(-30))
                return recusa(228);
        }
    }

    // The QR code: its hash with the CSC the shop registered under its identifier.
    if (modelo == QLatin1String("65")) {
        if (const int cStat = confereQrCode(nfe, chave, tpAmb, tpEmis, dhEmi, digest, tot, m_csc))
            return recusa(cStat);
    }

    // A number the authority authorised before.
    const QString numero = QStringList{texto(filho(ide, "cUF")), tpAmb, documento, modelo,
                                       QString::number(texto(filho(ide, "serie")).toInt()), QString::number(texto(filho(ide, "nNF")).toLongLong())}
                               .join(QLatin1Char('|'));
    // The lookup key leaves out the access key, so the same number sent with a different key is
    // still found and told apart here: 204 for the same note, 539 for another. Series and number
    // pass through integers, so "001" and "1" meet. inutiliza splits this text by position, so its
    // order must not change alone.
    if (m_porNumero.contains(numero)) {
        const NotaAutorizada &a = m_porNumero.value(numero);
        if (a.chave == chave)
            return recusa(204, QStringLiteral(" [nProt:%1]").arg(a.protocolo));
        return recusa(539, QStringLiteral(" [chNFe:%1][nProt:%2]").arg(a.chave, a.protocolo));
    }
    // A number the issuer voided never takes a note.
    {
        const qint64 nNF = texto(filho(ide, "nNF")).toLongLong();
        // The single number is asked as a range that begins and ends with it.
        if (inutilizada(documento, modelo, QString::number(texto(filho(ide, "serie")).toInt()), nNF, nNF))
            return recusa(206);
    }

    // Each item on its own: its value against quantity times price, its ICMS against base times
    // rate, its situation against the issuer's regime, its CFOP against where the goods go.
    SomasNota s;
    // The totals are compared only after all items passed, since `s` is complete only then.
    if (const auto r = confereItens(inf, emitente, s))
        return recusa(r->cStat, r->detalhe);
    if (const auto r = confereTotais(inf, tot, s))
        return recusa(r->cStat, r->detalhe);

    // A trial run ends here: the empty text means accepted, with no protocol used and no decision
    // recorded.
    if (!registra)
        return {};
    NotaAutorizada a;
    a.chave = chave;
    a.protocolo = novoProtocolo();
    a.digest = digest;
    a.nfe = QString::fromUtf8(nota);
    a.dhRecbto = dh;
    a.autorizadaEm = agora();
    m_porNumero.insert(numero, a);
    // The seven fields are read back by position in carregaLivro, so both sides must change
    // together. The line is written before the protocol is returned.
    anota({QStringLiteral("A"), numero, a.chave, a.protocolo, a.digest, a.dhRecbto,
           a.autorizadaEm.toString(Qt::ISODate)});
    autorizada = true;
    return protocolo(100, motivo(100), a.protocolo);
}

QString SefazAutoridade::consulta(const QByteArray &envelope) const
{
    // Searches the authorised notes one by one, as the register is keyed by number and not by
    // access key. A known note answers 100 or 101, an unknown 44-character key 217, and anything
    // else an empty string.
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    if (!pedido)
        return {};
    const QString chave = texto(busca(xmlDocGetRootElement(pedido.get()), "chNFe")).trimmed();
    for (const NotaAutorizada &a : m_porNumero) {
        if (a.chave != chave)
            continue;
        const int cStat = a.cancelada ? 101 : 100;
        // The protocol inside keeps status 100 even for a cancelled note, as it is the proof of
        // the authorisation; the status outside it and the event at the end tell of the
        // cancellation.
        return QStringLiteral(
                   "<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                   "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><dhRecbto>%5</dhRecbto><chNFe>%6</chNFe>"
                   "<protNFe "
                   "versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic><chNFe>%6</chNFe>"
                   "<dhRecbto>%7</dhRecbto><nProt>%8</nProt><digVal>%9</digVal><cStat>100</cStat>"
                   "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>%10</retConsSitNFe>")
            .arg(QLatin1String(kNsNFe))
            .arg(cStat)
            .arg(motivo(cStat), chave.left(2), dataHora(), chave, a.dhRecbto, a.protocolo, a.digest)
            // A cancelled note's situation carries its registered event: the event as received and
            // the authority's reply to it.
            .arg(a.cancelada ? QStringLiteral("<procEventoNFe versao=\"1.00\">") + a.eventoCancelamento
                                   + a.retornoCancelamento + QStringLiteral("</procEventoNFe>")
                             : QString());
    }
    // A text that is not 44 characters long is not taken for a key, and no reply is made.
    if (chave.size() != 44)
        return {};
    return QStringLiteral(
               "<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
               "<cStat>217</cStat><xMotivo>%2</xMotivo><cUF>%3</cUF><dhRecbto>%4</dhRecbto><chNFe>%5</chNFe></"
               "retConsSitNFe>")
        .arg(QLatin1String(kNsNFe), motivo(217), chave.left(2), dataHora(), chave);
}

// Answers for a stopped service in the shape that service's caller expects, repeating fields from
// the request. Nothing is judged, recorded or stored. The request may be unreadable; its fields
// are then empty, and state or lot number fall back to fixed values where a default is given. A
// service name other than the four tested gets the voiding reply.
QString SefazAutoridade::paralisado(const QString &servico, const QByteArray &envelope, int cStat) const
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    xmlNodePtr raiz = pedido ? xmlDocGetRootElement(pedido.get()) : nullptr;
    // Searches at any depth, so the same helper reads requests of different layouts.
    const auto campo = [&](const char *nome) { return raiz ? texto(busca(raiz, nome)).trimmed() : QString(); };
    const QString ns = QLatin1String(kNsNFe), dh = dataHora(), xMotivo = motivo(cStat);
    const QString amb = QString::number(m_ambiente);
    if (servico == QLatin1String("autoriza")) {
        const QString cUF = campo("cUF").isEmpty() ? QStringLiteral("35") : campo("cUF");
        return QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                              "<cStat>%3</cStat><xMotivo>%4</xMotivo><cUF>%5</cUF><dhRecbto>%6</dhRecbto></retEnviNFe>")
            .arg(ns, amb).arg(cStat).arg(xMotivo, cUF, dh);
    }
    if (servico == QLatin1String("status")) {
        const QString cUF = campo("cUF").isEmpty() ? QStringLiteral("35") : campo("cUF");
        return QStringLiteral("<retConsStatServ xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                              "<cStat>%3</cStat><xMotivo>%4</xMotivo><cUF>%5</cUF><dhRecbto>%6</dhRecbto></retConsStatServ>")
            .arg(ns, amb).arg(cStat).arg(xMotivo, cUF, dh);
    }
    if (servico == QLatin1String("consulta")) {
        const QString chave = campo("chNFe");
        return QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                              "<cStat>%3</cStat><xMotivo>%4</xMotivo><cUF>%5</cUF><dhRecbto>%6</dhRecbto><chNFe>%7</chNFe>"
                              "</retConsSitNFe>")
            .arg(ns, amb).arg(cStat).arg(xMotivo, chave.left(2), dh, chave);
    }
    if (servico == QLatin1String("evento"))
        return QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>%2</idLote><tpAmb>%3</tpAmb>"
                              "<verAplic>SEFAZ_TESTE</verAplic><cOrgao>%4</cOrgao><cStat>%5</cStat><xMotivo>%6</xMotivo>"
                              "</retEnvEvento>")
            .arg(ns, campo("idLote").isEmpty() ? QStringLiteral("1") : campo("idLote"), amb,
                 campo("cOrgao").isEmpty() ? QStringLiteral("35") : campo("cOrgao"))
            .arg(cStat)
            .arg(xMotivo);
    // A voiding: the range asked, no protocol.
    return QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut><tpAmb>%2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                          "<cStat>%3</cStat><xMotivo>%4</xMotivo><cUF>%5</cUF><ano>%6</ano><CNPJ>%7</CNPJ><mod>%8</mod>"
                          "<serie>%9</serie><nNFIni>%10</nNFIni><nNFFin>%11</nNFFin><dhRecbto>%12</dhRecbto></infInut>"
                          "</retInutNFe>")
        .arg(ns, amb)
        .arg(cStat)
        .arg(xMotivo, campo("cUF"), campo("ano"), campo("CNPJ"), campo("mod"), campo("serie"), campo("nNFIni"))
        .arg(campo("nNFFin"), dh);
}

// Judges a lot of events in turn. Lot-level faults end with 215; otherwise each judged event adds
// its own reply and the lot is answered with 128. An event that was not judged adds nothing, and
// if that holds for all of them the result is an empty string. With `registra` false only schemas
// and signatures are looked at.
QString SefazAutoridade::recebeEvento(const QByteArray &envelope, bool registra)
{
    QMutexLocker l(&m_mutex);
    const QString dh = dataHora();
    const auto lote = [&](int cStat, const QString &eventos) {
        return QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE</verAplic>"
                              "<cOrgao>35</cOrgao><cStat>%2</cStat><xMotivo>%3</xMotivo>%4</retEnvEvento>")
            .arg(QLatin1String(kNsNFe)).arg(cStat).arg(motivoCurto(motivo(cStat)).toHtmlEscaped(), eventos);
    };
    const Documento pedido = conteudoDoPedido(envelope);
    if (!pedido)
        return lote(215, {});
    xmlNodePtr raiz = xmlDocGetRootElement(pedido.get());
    if (!validaEsquema(pedido.get(), QStringLiteral("envEvento_v1.00.xsd")).isEmpty())
        return lote(215, {});
    // Each event's details by its own schema (the lot's lets any details through).
    static const QMap<QString, QString> detalhes{{QStringLiteral("110110"), QStringLiteral("e110110_v1.00.xsd")},
                                                 {QStringLiteral("110111"), QStringLiteral("e110111_v1.00.xsd")},
                                                 {QStringLiteral("110112"), QStringLiteral("e110112_v1.00.xsd")},
                                                 {QStringLiteral("110130"), QStringLiteral("e110130_v1.00.xsd")},
                                                 {QStringLiteral("110131"), QStringLiteral("e110131_v1.00.xsd")},
                                                 {QStringLiteral("110140"), QStringLiteral("e110140NFCe_v1.00.xsd")},
                                                 {QStringLiteral("110150"), QStringLiteral("e110150_v1.00.xsd")},
                                                 {QStringLiteral("110192"), QStringLiteral("e110192_v1.00.xsd")},
                                                 {QStringLiteral("110193"), QStringLiteral("e110193_v1.00.xsd")},
                                                 {QStringLiteral("110750"), QStringLiteral("e110750_v1.00.xsd")},
                                                 {QStringLiteral("110751"), QStringLiteral("e110751_v1.00.xsd")},
                                                 {QStringLiteral("111500"), QStringLiteral("e111500_v1.00.xsd")},
                                                 {QStringLiteral("111501"), QStringLiteral("e111501_v1.00.xsd")},
                                                 {QStringLiteral("111502"), QStringLiteral("e111502_v1.00.xsd")},
                                                 {QStringLiteral("111503"), QStringLiteral("e111503_v1.00.xsd")},
                                                 {QStringLiteral("210200"), QStringLiteral("e210200_v1.00.xsd")},
                                                 {QStringLiteral("210210"), QStringLiteral("e210210_v1.00.xsd")},
                                                 {QStringLiteral("210220"), QStringLiteral("e210220_v1.00.xsd")},
                                                 {QStringLiteral("210240"), QStringLiteral("e210240_v1.00.xsd")}};
    QString respostas;
    bool algumJulgado = false;
    for (xmlNodePtr evento : filhos(raiz, "evento")) {
        xmlNodePtr inf = filho(evento, "infEvento");
        const QString tpEvento = texto(filho(inf, "tpEvento"));
        const QString chave = texto(filho(inf, "chNFe"));
        // Records the decision while writing the reply, so it is called once per event. The
        // protocol is left out for a refusal.
        const auto resposta = [&](int cStat, const QString &nProt = {}) {
            m_decisoes << Decisao{chave, cStat, motivo(cStat)};
            return QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE</verAplic><cOrgao>%1</cOrgao>"
                                  "<cStat>%2</cStat><xMotivo>%3</xMotivo><chNFe>%4</chNFe><tpEvento>%5</tpEvento><nSeqEvento>%6</nSeqEvento>"
                                  "<dhRegEvento>%7</dhRegEvento>%8</infEvento></retEvento>")
                .arg(texto(filho(inf, "cOrgao")))
                .arg(cStat)
                .arg(motivo(cStat), chave, tpEvento, texto(filho(inf, "nSeqEvento")), dh,
                     nProt.isEmpty() ? QString() : QStringLiteral("<nProt>%1</nProt>").arg(nProt));
        };
        // The NF-e's EPEC carries the note's recipient; the NFC-e's does not.
        const QString esquemaDetalhe = tpEvento == QLatin1String("110140") && chave.mid(20, 2) == QLatin1String("55")
                                           ? QStringLiteral("e110140_v1.00.xsd")
                                           : detalhes.value(tpEvento);
        // An event type missing from the map above, or details its schema refuses, turns down the
        // lot and not just the event.
        if (esquemaDetalhe.isEmpty() || !validaElemento(filho(inf, "detEvento"), esquemaDetalhe).isEmpty())
            return lote(215, {});
        if (!assinaturaConfere(elementoSozinho(evento), QStringLiteral("infEvento"))) {
            respostas += resposta(297);
            algumJulgado = true;
            continue;
        }
        if (!registra)
            continue;
        const QString nSeq = texto(filho(inf, "nSeqEvento"));
        // The sequence takes two places here: "ID", the six-digit type, the 44-digit key and "01"
        // make 54 characters.
        const QString idEsperado =
            QStringLiteral("ID") + tpEvento + chave + QStringLiteral("%1").arg(nSeq.toInt(), 2, 10, QLatin1Char('0'));
        if (atributo(inf, "Id") != idEsperado) {
            respostas += resposta(572);
            algumJulgado = true;
            continue;
        }
        // An NF-e's issuer events come from the document the key names (a CPF as "000" + CPF);
        // the recipient's manifestations from whoever the event says.
        const QString autor = texto(filho(inf, "CNPJ")).isEmpty() ? QStringLiteral("000") + texto(filho(inf, "CPF"))
                                                                  : texto(filho(inf, "CNPJ"));
        // In the key, positions 6 to 19 hold the issuer's document and 20 to 21 the model. The
        // comparison is made for model 55 only.
        if (chave.mid(20, 2) == QLatin1String("55") && !tpEvento.startsWith(QLatin1String("2102"))
            && autor != chave.mid(6, 14)) {
            respostas += resposta(574);
            algumJulgado = true;
            continue;
        }
        // Type, key and sequence identify an event: the same three again are a duplicate, while
        // the next sequence number is judged afresh. The entry is made on acceptance only, so a
        // refused event can be sent again. carregaLivro rebuilds the same text.
        const QString registro = tpEvento + QLatin1Char('|') + chave + QLatin1Char('|') + QString::number(nSeq.toInt());
        if (m_registrados.contains(registro)) {
            respostas += resposta(573);
            algumJulgado = true;
            continue;
        }
        // The iterator is writable because an accepted cancellation changes the note in place.
        const auto nota = std::find_if(m_porNumero.begin(), m_porNumero.end(), [&](const NotaAutorizada &a) { return a.chave == chave; });
        // This event announces a note ahead of its authorisation, so it is accepted without one
        // and answered with 136, not linked. It has to stand before the test that skips unknown
        // notes.
        if (tpEvento == QLatin1String("110140")) {
            const QString nProt = novoProtocolo();
            m_registrados.insert(registro);
            m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + nProt;
            anota({QStringLiteral("E"), tpEvento, chave, QString::number(nSeq.toInt()), nProt});
            respostas += resposta(136, nProt);
            algumJulgado = true;
            continue;
        }
        if (tpEvento == QLatin1String("110112")) {
            // Cancellation by substitution: only of an NFC-e this authority authorised, replaced
            // by another authorised NFC-e of the same issuer.
            const QString referenciada = texto(caminho(inf, {"detEvento", "chNFeRef"})).trimmed();
            const auto substituta = std::find_if(m_porNumero.cbegin(), m_porNumero.cend(),
                                                 [&](const NotaAutorizada &a) { return a.chave == referenciada; });
            // The substitute's key unknown reads as any unknown key (494); a substitute of
            // another issuer as an author who is not the note's issuer (574).
            int recusa = 0;
            // The tests for a missing note or substitute come first, as the later ones read
            // through the iterator. A note naming itself as its substitute is refused too.
            if (nota == m_porNumero.end() || chave.mid(20, 2) != QLatin1String("65") || referenciada == chave
                || substituta == m_porNumero.cend() || substituta->cancelada
                || referenciada.mid(20, 2) != QLatin1String("65"))
                recusa = 494;
            else if (referenciada.mid(6, 14) != chave.mid(6, 14))
                recusa = 574;
            if (recusa != 0) {
                respostas += resposta(recusa);
                algumJulgado = true;
                continue;
            }
        }
        if (nota == m_porNumero.end())
            continue;   // a note this authority never saw: the test's own answer goes
        algumJulgado = true;
        // A cancelled note takes no other event.
        if (nota->cancelada) {
            // A second cancellation hears that the note is already cancelled, 218; other events
            // hear that they need an authorised note, 580.
            respostas += resposta(tpEvento == QLatin1String("110111") || tpEvento == QLatin1String("110112") ? 218 : 580);
            continue;
        }
        if (tpEvento == QLatin1String("110111") || tpEvento == QLatin1String("110112")) {
            // With a term of 24, a note authorised at 10:00:00 can be cancelled up to and
            // including 10:00:00 the next day. A note without a valid authorisation time has no
            // deadline.
            if (nota->autorizadaEm.isValid() && nota->autorizadaEm.addSecs(qint64(m_prazoCancelamento) * 3600) < agora()) {
                respostas += resposta(501);
                continue;
            }
            // The cancellation must quote the protocol given when the note was authorised.
            if (texto(caminho(inf, {"detEvento", "nProt"})).trimmed() != nota->protocolo) {
                respostas += resposta(222);
                continue;
            }
            // The protocol is drawn before the reply, which quotes it. Reply and event are kept as
            // text because consulta returns both with the note's situation.
            nota->cancelada = true;
            nota->protocoloCancelamento = novoProtocolo();
            m_registrados.insert(registro);
            m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + nota->protocoloCancelamento;
            nota->retornoCancelamento = resposta(135, nota->protocoloCancelamento);
            nota->eventoCancelamento = semDeclaracao(elementoSozinho(evento));
            // The ledger separates fields by spaces and records by line ends, so the two XML texts
            // go in as Base64. These are the sixth and seventh fields that carregaLivro reads.
            anota({QStringLiteral("E"), tpEvento, chave, QString::number(nSeq.toInt()), nota->protocoloCancelamento,
                   QString::fromLatin1(nota->retornoCancelamento.toUtf8().toBase64()),
                   QString::fromLatin1(nota->eventoCancelamento.toUtf8().toBase64())});
            respostas += nota->retornoCancelamento;
            continue;
        }
        // Other events leave the note as it is: they are registered under their own protocol and
        // answered with 135.
        const QString nProt = novoProtocolo();
        m_registrados.insert(registro);
        m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + nProt;
        anota({QStringLiteral("E"), tpEvento, chave, QString::number(nSeq.toInt()), nProt});
        respostas += resposta(135, nProt);
    }
    return algumJulgado ? lote(128, respostas) : QString();
}

// Voids a range of numbers once its schema and signature hold, no authorised note lies in it and
// no voided range overlaps it. A trial run stops after the signature and returns an empty text.
QString SefazAutoridade::inutiliza(const QByteArray &envelope, bool registra)
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    xmlNodePtr raiz = pedido ? xmlDocGetRootElement(pedido.get()) : nullptr;
    xmlNodePtr inf = filho(raiz, "infInut");
    // Records each answer under the request's Id. For an unreadable request `inf` is null and the
    // repeated fields are simply empty.
    const auto resposta = [&](int cStat, const QString &nProt = {}) {
        m_decisoes << Decisao{atributo(inf, "Id"), cStat, motivo(cStat)};
        return QStringLiteral(
                   "<retInutNFe xmlns=\"%1\" "
                   "versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE_4.00</verAplic>"
                   "<cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>%4</cUF><ano>%5</ano><CNPJ>%6</CNPJ><mod>%7</"
                   "mod><serie>%8</serie>"
                   "<nNFIni>%9</nNFIni><nNFFin>%10</nNFFin><dhRecbto>%11</dhRecbto>%12</infInut></retInutNFe>")
            .arg(QLatin1String(kNsNFe))
            .arg(cStat)
            .arg(motivo(cStat), texto(filho(inf, "cUF")), texto(filho(inf, "ano")), texto(filho(inf, "CNPJ")),
                 texto(filho(inf, "mod")), texto(filho(inf, "serie")), texto(filho(inf, "nNFIni")))
            .arg(texto(filho(inf, "nNFFin")), dataHora(),
                 nProt.isEmpty() ? QString() : QStringLiteral("<nProt>%1</nProt>").arg(nProt));
    };
    if (!pedido || !validaEsquema(pedido.get(), QStringLiteral("inutNFe_v4.00.xsd")).isEmpty())
        return resposta(215);
    if (!assinaturaConfere(elementoSozinho(raiz), QStringLiteral("infInut")))
        return resposta(297);
    if (!registra)
        return {};
    const qint64 ini = texto(filho(inf, "nNFIni")).toLongLong(), fim = texto(filho(inf, "nNFFin")).toLongLong();
    // Written as a plain integer, as julgaNota does, so "001" in one place and "1" in the other
    // compare equal.
    const QString serie = QString::number(texto(filho(inf, "serie")).toInt());
    for (auto i = m_porNumero.cbegin(); i != m_porNumero.cend(); ++i) {
        // The register's key splits into state, environment, document, model, series and number,
        // so positions 2 to 5 are the ones compared. For a range of 10 to 20, a note numbered 10
        // or 20 already blocks it.
        const QStringList c = i.key().split(QLatin1Char('|'));
        if (c.value(2) == texto(filho(inf, "CNPJ")) && c.value(3) == texto(filho(inf, "mod")) && c.value(4) == serie &&
            c.value(5).toLongLong() >= ini && c.value(5).toLongLong() <= fim)
            return resposta(241);
    }
    const QString cnpj = texto(filho(inf, "CNPJ")), modelo = texto(filho(inf, "mod"));
    if (inutilizada(cnpj, modelo, serie, ini, fim))
        return resposta(256);
    // The stored range makes julgaNota refuse these numbers with 206 and a later voiding that
    // touches them with 256.
    FaixaInutilizada faixa{cnpj, modelo, serie, ini, fim, novoProtocolo()};
    m_faixas << faixa;
    m_inutilizacoes << serie + QLatin1Char(':') + QString::number(ini) + QLatin1Char('-') + QString::number(fim);
    anota({QStringLiteral("I"), cnpj, modelo, serie, QString::number(ini), QString::number(fim), faixa.protocolo});
    return resposta(102, faixa.protocolo);
}

const SefazAutoridade::FaixaInutilizada *SefazAutoridade::inutilizada(const QString &cnpj, const QString &modelo,
                                                                      const QString &serie, qint64 inicio,
                                                                      qint64 fim) const
{
    // Two ranges overlap when each begins no later than the other ends. With 10 to 20 stored, 20
    // to 25 is found and 21 to 25 is not. The pointer leads into m_faixas and holds only until
    // that list changes; callers just test it for null.
    for (const FaixaInutilizada &f : m_faixas)
        if (f.cnpj == cnpj && f.modelo == modelo && f.serie == serie && inicio <= f.fim && fim >= f.inicio)
            return &f;
    return nullptr;
}

// ---- the ledger file -----------------------------------------------------------------------------

void SefazAutoridade::defineLivro(const QString &arquivo)
{
    // Sets the file and reads it at once, adding to what is already in memory without clearing it.
    // It belongs before the first request, so that earlier numbers and protocols are known when
    // judging starts.
    QMutexLocker l(&m_mutex);
    m_livro = arquivo;
    carregaLivro();
}

void SefazAutoridade::anota(const QStringList &campos)
{
    // Without a ledger the decisions live in memory only.
    if (m_livro.isEmpty())
        return;
    QFile f(m_livro);
    // One line per decision, appended and flushed at once, before its reply goes out: a kill loses
    // at most the line being written, whose reply nobody received. An empty field is written "-"
    // so every line keeps its count of fields.
    QStringList linha;
    for (const QString &c : campos)
        linha << (c.isEmpty() ? QStringLiteral("-") : c);
    // A failed write gives a warning and nothing more: the decision stands in memory and its reply
    // still goes out. Fields must hold no space or line end, as nothing is escaped here.
    if (!f.open(QIODevice::Append) || f.write(linha.join(QLatin1Char(' ')).toUtf8() + '\n') < 0 || !f.flush())
        qWarning("autoridade: livro %s não gravado", qPrintable(m_livro));
}

void SefazAutoridade::acompanhaProtocolo(const QString &protocolo)
{
    // Takes the ten counter digits: after 135260000000041 the next is 42. The maximum keeps the
    // counter from going back when lines are read out of order.
    m_proximoProtocolo = qMax(m_proximoProtocolo, protocolo.right(10).toLongLong() + 1);
}

// Rebuilds the registers from the ledger line by line, in the order written. A missing file simply
// means nothing was decided yet. The file is opened for writing as well because a cut last line
// may have to be removed.
void SefazAutoridade::carregaLivro()
{
    QFile f(m_livro);
    if (!f.exists() || !f.open(QIODevice::ReadWrite))
        return;
    const QByteArray conteudo = f.readAll();
    // A line cut by a kill (no end of line) is a decision never answered: it goes, so the next
    // decision's line starts a line of its own instead of joining it.
    const qsizetype inteiro = conteudo.lastIndexOf('\n') + 1;
    // The kept part ends after the last line end. If there is none, lastIndexOf gives -1, so the
    // length is 0 and the whole content is dropped.
    if (inteiro < conteudo.size()) {
        qWarning("autoridade: livro %s com a última linha cortada; descartada", qPrintable(m_livro));
        if (!f.resize(inteiro))
            qWarning("autoridade: livro %s não pôde ser acertado", qPrintable(m_livro));
    }
    f.close();
    static const QRegularExpression protocoloDaAutoridade(QStringLiteral("^13526\\d{10}$"));
    for (const QByteArray &bruta : conteudo.left(inteiro).split('\n')) {
        if (bruta.trimmed().isEmpty())
            continue;
        QStringList c = QString::fromUtf8(bruta).remove(QLatin1Char('\r')).split(QLatin1Char(' '));
        // Protocols are looked for in every field and before the record's type is examined, so
        // even a line rejected below moves the counter. The "-" of an empty field is turned back
        // afterwards.
        for (QString &campo : c) {
            // Whatever else a line holds, no protocol it names is given again.
            if (protocoloDaAutoridade.match(campo).hasMatch())
                acompanhaProtocolo(campo);
            if (campo == QLatin1String("-"))
                campo.clear();
        }
        // The field count is part of the test, so a damaged line falls through to the warning
        // instead of filling a note partly.
        if (c.value(0) == QLatin1String("A") && c.size() == 7) {
            NotaAutorizada a;
            a.chave = c.at(2);
            a.protocolo = c.at(3);
            a.digest = c.at(4);
            a.dhRecbto = c.at(5);
            a.autorizadaEm = QDateTime::fromString(c.at(6), Qt::ISODate);
            m_porNumero.insert(c.at(1), a);
        } else if (c.value(0) == QLatin1String("E") && c.size() >= 5) {
            // Five fields are enough for most events; cancellations carry two more. The two texts
            // rebuilt here must match those made in recebeEvento, or duplicates would no longer be
            // recognised.
            const QString &tpEvento = c.at(1), &chave = c.at(2);
            m_registrados.insert(tpEvento + QLatin1Char('|') + chave + QLatin1Char('|') + c.at(3));
            m_eventos << tpEvento + QLatin1Char(':') + chave + QLatin1Char(':') + c.at(4);
            if (tpEvento != QLatin1String("110111") && tpEvento != QLatin1String("110112"))
                continue;
            // The note was authorised before it was cancelled, so its line came earlier and it is
            // already in the map.
            for (NotaAutorizada &a : m_porNumero) {
                if (a.chave != chave)
                    continue;
                a.cancelada = true;
                a.protocoloCancelamento = c.at(4);
                // A line without the sixth or seventh field leaves these texts empty, as value()
                // does not fail past the end.
                a.retornoCancelamento = QString::fromUtf8(QByteArray::fromBase64(c.value(5).toLatin1()));
                a.eventoCancelamento = QString::fromUtf8(QByteArray::fromBase64(c.value(6).toLatin1()));
            }
        } else if (c.value(0) == QLatin1String("I") && c.size() == 7) {
            m_faixas << FaixaInutilizada{c.at(1), c.at(2), c.at(3), c.at(4).toLongLong(), c.at(5).toLongLong(),
                                         c.at(6)};
            m_inutilizacoes << c.at(3) + QLatin1Char(':') + c.at(4) + QLatin1Char('-') + c.at(5);
        } else {
            // An unknown line is reported with its first 80 bytes and skipped; reading goes on
            // with the next one.
            qWarning("autoridade: linha do livro %s ilegível: %s", qPrintable(m_livro), bruta.left(80).constData());
        }
    }
}

// Checks just the schema of a query. An empty result means the request may go on; otherwise the
// caller gets a finished 215 reply, with the root element and version it named.
QString SefazAutoridade::confereConsulta(const QByteArray &envelope, const QString &xsd, const QString &raiz,
                                         const QString &versao) const
{
    QMutexLocker l(&m_mutex);
    const Documento pedido = conteudoDoPedido(envelope);
    if (pedido && validaEsquema(pedido.get(), xsd).isEmpty())
        return {};
    return QStringLiteral(
               "<%1 xmlns=\"%2\" versao=\"%3\"><tpAmb>2</tpAmb><verAplic>SEFAZ_TESTE</verAplic><cStat>215</cStat>"
               "<xMotivo>%4</xMotivo><dhResp>%5</dhResp></%1>")
        .arg(raiz, QLatin1String(kNsNFe), versao, motivo(215), dataHora());
}

QList<SefazAutoridade::NotaAutorizada> SefazAutoridade::autorizadas() const
{
    // This reader and the three below return copies taken under the lock, so the caller can go
    // through them while requests are still being judged.
    QMutexLocker l(&m_mutex);
    return m_porNumero.values();
}

QList<SefazAutoridade::Decisao> SefazAutoridade::decisoes() const
{
    QMutexLocker l(&m_mutex);
    return m_decisoes;
}

QStringList SefazAutoridade::eventos() const
{
    QMutexLocker l(&m_mutex);
    return m_eventos;
}

QStringList SefazAutoridade::inutilizacoes() const
{
    QMutexLocker l(&m_mutex);
    return m_inutilizacoes;
}
