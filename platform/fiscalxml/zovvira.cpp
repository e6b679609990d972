/*
 * Signs XML with the configured certificate, posts XML with that same certificate as the TLS
 * client identity, and reads the certificate's name and validity dates. Settings arrive first,
 * through Configure or setSignerSettings; keyPair() then loads the key at first need, and signing,
 * posting and the date checks all draw on it. The PEM pair, the parsed xmlsec key and the
 * expiration are cached and describe one certificate, so a change of signer settings has to drop
 * all three together. Failures are raised as EFiscalXmlError or a subclass, and for a post the
 * subclass tells whether the request may have reached the server.
 */
#include <platform/fiscalxml/zovvira.h>
#include <platform/relogio.h>

#include <platform/fiscalxml/xmldocument.h>
#include <platform/fiscalxml/xmlsecinicio.h>

#include <platform/espera.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QTimeZone>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <curl/curl.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/templates.h>

#include <memory>
#include <mutex>

namespace {

// Comes before the xmlsec calls of sign, and turns a failed start into the exception callers
// already handle.
void initXmlSec()
{
    if (!iniciaXmlSec())
        throw EFiscalXmlError(QStringLiteral("Não foi possível iniciar a biblioteca de assinatura XML"));
}

// The global start has to precede the first easy handle and must not run twice at once; call_once
// makes a second thread wait until the first has finished it.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The template's own line breaks go before signing, as they are part of what is signed.
void dropBlankText(xmlNodePtr node)
{
    for (xmlNodePtr n = node->children; n;) {
        // Read before the node may be freed, since n->next is gone after xmlFreeNode.
        xmlNodePtr next = n->next;
        // Only text made wholly of white space goes; text with any other character stays as it is.
        if (n->type == XML_TEXT_NODE && xmlIsBlankNode(n)) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        } else if (n->type == XML_ELEMENT_NODE) {
            dropBlankText(n);
        }
        n = next;
    }
}

// Searches depth first in document order, through the given node, its later siblings and all they
// contain, so with duplicate Ids the first one wins. The attribute name is matched by exact case:
// "ID" or "id" is not found. Gives nullptr when nothing matches.
xmlNodePtr findById(xmlNodePtr node, const QByteArray &id)
{
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // xmlGetProp returns a copy that the caller owns, so it is freed before either way out.
        if (xmlChar *value = xmlGetProp(n, BAD_CAST "Id")) {
            const bool same = id == reinterpret_cast<const char *>(value);
            xmlFree(value);
            if (same)
                return n;
        }
        if (xmlNodePtr inner = findById(n->children, id))
            return inner;
    }
    return nullptr;
}

// The caller owns the result and must X509_free it; nullptr when the text holds no readable
// certificate. The BIO reads straight from the bytes of pem without copying them, so it is freed
// while they are still alive.
X509 *parseCertificate(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return cert;
}

QDateTime asn1Time(const ASN1_TIME *time)
{
    struct tm t = {};
    // A time that cannot be read gives an invalid QDateTime.
    if (ASN1_TIME_to_tm(time, &t) != 1)
        return {};
    // tm counts years from 1900 and months from 0: 31 March 2025 comes as 125, 2 and 31, and
    // leaves as 2025, 3 and 31. Certificate times are in UTC.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec), QTimeZone::utc());
}

QString subjectName(X509 *cert)
{
    // Zeroed so that a subject without a common name gives an empty text; a name longer than 511
    // bytes is cut.
    char buffer[512] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// libcurl hands the body over in pieces, without a closing zero, so each is appended by its
// length. Returning any other count than the one received would make libcurl abort the transfer.
size_t collectBody(char *data, size_t size, size_t count, void *userData)
{
    static_cast<QByteArray *>(userData)->append(data, qsizetype(size * count));
    return size * count;
}

// A post in progress as the program's wait window shows it: once a second after the first.
struct EsperaPost {
    // Null when nobody is to be told, as for a post from a worker thread; esperaPost is then not
    // installed.
    TEsperaExterna *espera = nullptr;
    QString oQue;
    int limite = 0;
    QElapsedTimer relogio;
    // The last second announced. Zero means nothing was shown yet, and so nothing has to be closed
    // at the end.
    int mostrado = 0;
};

// libcurl calls it about once a second while the server is silent, on the caller's thread.
int esperaPost(void *dados, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *e = static_cast<EsperaPost *>(dados);
    const int segundos = int(e->relogio.elapsed() / 1000);
    // Calls can come more often than once a second: at 2300 ms and 2900 ms both give 2, and only
    // the first is announced. Replies within the first second show nothing.
    if (segundos >= 1 && segundos != e->mostrado) {
        e->mostrado = segundos;
        e->espera->Aguardando(e->oQue, segundos, e->limite);
    }
    // Any other value would make libcurl abort the post.
    return 0;
}

// Blanks and case do not count: " S " and "TRUE" are true. Everything outside the four words is
// false, the empty text and "sim" included.
bool truthy(const QString &value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("true") || v == QLatin1String("s");
}

// The content of the first element of that local name, serialised; empty when absent.
QString resultContent(const QString &reply, const QString &tag)
{
    try {
        const XmlDocument doc(reply);
        // Each entry is the first node of a list of siblings. Lists are taken from the front and
        // children added at the back, so the search goes level by level and a shallow element wins
        // over a deeper one that comes earlier in the text.
        QList<xmlNodePtr> todo{doc.root()};
        const QByteArray name = tag.toUtf8();
        while (!todo.isEmpty()) {
            xmlNodePtr n = todo.takeFirst();
            for (; n; n = n->next) {
                if (n->type != XML_ELEMENT_NODE)
                    continue;
                // libxml2 keeps the prefix apart from the name, so "Body" finds "soap:Body" too.
                if (name == reinterpret_cast<const char *>(n->name)) {
                    QString out;
                    for (xmlNodePtr c = n->children; c; c = c->next)
                        out += c->type == XML_ELEMENT_NODE ? XmlDocument::nodeXml(c) : XmlDocument::nodeText(c);
                    // An element that is present but empty gives the same empty text as an absent
                    // one, and PostSOAP then returns the whole reply.
                    return out.trimmed();
                }
                if (n->children)
                    todo.append(n->children);
            }
        }
    } catch (const EFiscalXmlError &) {
        // Not XML: the caller gets the reply as it came.
    }
    return {};
}

} // namespace

TzovVirA::TzovVirA(const CertificateStore &store) : m_store(store) {}

void TzovVirA::setSignerSettings(const SignerSettings &settings)
{
    // Drops the cached key even when the settings are equal to the old ones, unlike Configure,
    // which compares first.
    m_signer = settings;
    m_pair = {};
    m_signKey.reset();
    m_expirationRead = false;
}

void TzovVirA::Configure(const QString &aPropertyName, const QString &aValue)
{
    // Names are matched without regard to case or outer blanks; an unknown one raises, so a
    // mistyped setting does not pass unnoticed.
    const QString name = aPropertyName.trimmed().toLower();
    // The key is read again only when what names it changes: the components push every
    // setting before each call, and opening a PKCS#12 file costs milliseconds.
    const auto signer = [this](auto &field, const auto &value) {
        // Generic because the password is held as UTF-8 bytes while the other signer fields are
        // QString. All three caches go together: sign loads a key only when m_signKey is empty, so
        // a key left behind would go on signing for the old certificate.
        if (field != value) {
            field = value;
            m_pair = {};
            m_signKey.reset();
            m_expirationRead = false;
        }
    };
    if (name == QLatin1String("tipocertificado")) {
        signer(m_signer.certificateKind, aValue);
    } else if (name == QLatin1String("nomecertificado")) {
        signer(m_signer.certificateName, aValue);
    } else if (name == QLatin1String("caminhocertificado")) {
        signer(m_signer.certificateFile, aValue);
    } else if (name == QLatin1String("senhacertificado")) {
        signer(m_signer.certificatePassword, aValue.toUtf8());
    } else if (name == QLatin1String("ignoreinvalidcertificates")) {
        // Only PostSOAP heeds this; UpdateResource verifies the server whatever is set here.
        m_http.ignoreInvalidCertificates = truthy(aValue);
    } else if (name == QLatin1String("timeout")) {
        // Milliseconds. A text that is no number gives 0, and the transfers take 0 or less as
        // 30000.
        m_http.timeoutMs = aValue.toInt();
    } else if (name == QLatin1String("proxy")) {
        m_http.proxy = aValue;
    } else if (name == QLatin1String("usuario")) {
        m_http.proxyUser = aValue;
    } else if (name == QLatin1String("senha")) {
        m_http.proxyPassword = aValue;
    } else if (name == QLatin1String("cafile")) {
        m_http.caFile = aValue;
    } else if (name == QLatin1String("contenttype")) {
        m_http.contentType = aValue;
    } else if (name == QLatin1String("httplibs")) {
        m_httpLibs = aValue;
    } else {
        throw EFiscalXmlError(QStringLiteral("Propriedade de configuração desconhecida: %1").arg(aPropertyName));
    }
}

// The reference points at the cached pair and holds good until the signer settings change, so it
// should not be kept across a Configure call.
const CertificateKeyPair &TzovVirA::keyPair()
{
    if (!m_pair.isEmpty())
        return m_pair;
    const QString kind = m_signer.certificateKind;
    // The kinds are compared by exact case, unlike the property names in Configure.
    if (kind != QLatin1String("ckFile") && kind != QLatin1String("ckMemory"))
        throw EFiscalXmlError(QStringLiteral("Tipo de certificado não disponível nesta estação: %1. Use um arquivo PKCS#12 (.pfx).").arg(kind));
    // Loaded into a local first: a failed attempt leaves m_pair empty, and the next call tries
    // again.
    CertificateKeyPair pair;
    QString error;
    bool ok = false;
    // A file wins over a store name when both are set.
    if (!m_signer.certificateFile.isEmpty())
        ok = CertificateStore::loadKeyPairFromFile(TzovVerUdidu::ExpandPath(m_signer.certificateFile), m_signer.certificatePassword, &pair, &error);
    else if (!m_signer.certificateName.isEmpty())
        ok = m_store.loadKeyPair(m_signer.certificateName, m_signer.certificatePassword, &pair, &error);
    else
        error = QStringLiteral("Nenhum certificado digital configurado.");
    if (!ok)
        throw EFiscalXmlError(error);
    m_pair = pair;
    return m_pair;
}

// An empty Id is refused here because sign would look for an element with an empty Id; signing the
// whole document is asked for by a null pointer, as SignXml does.
QString TzovVirA::SignXmlById(const QString &aXml, const QString &aId)
{
    if (aId.isEmpty())
        throw EFiscalXmlError(QStringLiteral("Id do elemento a assinar não informado."));
    return sign(aXml, &aId);
}

QString TzovVirA::SignXmlById(const QString &aXml, const QString &aId, QString *aDigestValue)
{
    if (aId.isEmpty())
        throw EFiscalXmlError(QStringLiteral("Id do elemento a assinar não informado."));
    return sign(aXml, &aId, aDigestValue);
}

// Works on the caller's own tree, which spares a parse; the signature stays in aDoc as well as in
// the text returned.
QString TzovVirA::SignXmlById(XmlDocument &aDoc, const QString &aId, QString *aDigestValue)
{
    if (aId.isEmpty())
        throw EFiscalXmlError(QStringLiteral("Id do elemento a assinar não informado."));
    return sign(aDoc, &aId, aDigestValue);
}

QString TzovVirA::SignXml(const QString &aXml)
{
    // Without an Id the reference has an empty URI, which stands for the whole document.
    return sign(aXml, nullptr);
}

QString TzovVirA::sign(const QString &aXml, const QString *aId, QString *aDigestValue)
{
    keyPair(); // a certificate that cannot sign is refused before the text is read
    initXmlSec();
    // Parsed once here; the overload below does the signing and is also entered directly by
    // callers that already hold a document.
    XmlDocument doc(aXml);
    return sign(doc, aId, aDigestValue);
}

QString TzovVirA::sign(XmlDocument &doc, const QString *aId, QString *aDigestValue)
{
    const CertificateKeyPair &pair = keyPair();
    initXmlSec();
    xmlNodePtr target = doc.root();
    QByteArray uri;
    if (aId) {
        const QByteArray id = aId->toUtf8();
        target = findById(doc.root(), id);
        if (!target)
            throw EFiscalXmlError(QStringLiteral("Elemento com Id %1 não encontrado no XML a assinar.").arg(*aId));
        // xmlsec resolves "#..." through libxml2's table of IDs, where a plain "Id" attribute is
        // not listed by itself. Without this registration the reference would find no element. The
        // list must end in nullptr.
        const xmlChar *ids[] = {BAD_CAST "Id", nullptr};
        xmlSecAddIDs(doc.doc(), doc.root(), ids);
        // An Id of "NFe123" gives the URI "#NFe123".
        uri = '#' + id;
    }
    xmlNodePtr signature = xmlSecTmplSignatureCreate(doc.doc(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!signature)
        throw EFiscalXmlError(QStringLiteral("Não foi possível montar a assinatura."));
    // When the target is the root, or no Id was given, the signature goes inside the root, as a
    // document can have only one root element.
    if (aId && target != doc.root()) {
        // After the element's later siblings as well: a note's QR-code supplement stays between
        // infNFe and the signature, where the authority's schema wants it.
        xmlNodePtr last = target;
        while (last->next)
            last = last->next;
        xmlAddNextSibling(last, signature);
    } else
        xmlAddChild(doc.root(), signature);
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr,
                                                     uri.isEmpty() ? BAD_CAST "" : BAD_CAST uri.constData(), nullptr);
    // Takes the signature itself out of what is digested, needed when it sits inside the signed
    // element. It works on nodes, so it comes before the canonicalisation, which turns them into
    // bytes.
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNodePtr x509 = xmlSecTmplKeyInfoAddX509Data(keyInfo);
    // Only an empty placeholder: xmlsec fills it while signing, from the certificate attached to
    // the key below.
    xmlSecTmplX509DataAddCertificate(x509);
    // Touches the template alone; the line breaks of the caller's own document are kept.
    dropBlankText(signature);

    // Parsed once and kept for the following signatures, until the signer settings change.
    if (!m_signKey) {
        xmlSecKeyPtr key = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte *>(pair.privateKeyPem.constData()),
                                                        static_cast<xmlSecSize>(pair.privateKeyPem.size()), xmlSecKeyDataFormatPem,
                                                        nullptr, nullptr, nullptr);
        // A key is kept only with its certificate attached. If the certificate fails to load the
        // key is destroyed, m_signKey stays empty and the signing below ends in the exception.
        if (key && xmlSecCryptoAppKeyCertLoadMemory(key, reinterpret_cast<const xmlSecByte *>(pair.certificatePem.constData()),
                                                    static_cast<xmlSecSize>(pair.certificatePem.size()), xmlSecKeyDataFormatPem) >= 0)
            m_signKey.reset(key, xmlSecKeyDestroy);
        else if (key)
            xmlSecKeyDestroy(key);
    }
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    // The context only reads the key: it is lent, and taken back before the context goes.
    ctx->signKey = m_signKey.get();
    const bool ok = ctx->signKey && xmlSecDSigCtxSign(ctx, signature) >= 0;
    // xmlSecDSigCtxDestroy destroys a key still set in the context, which would leave m_signKey
    // pointing at freed memory.
    ctx->signKey = nullptr;
    xmlSecDSigCtxDestroy(ctx);
    // Tested only after the context is gone, so that the exception leaks nothing.
    if (!ok)
        throw EFiscalXmlError(QStringLiteral("Falha ao assinar o XML com o certificado digital."));
    // Read after signing, as the template's digest is empty until then. ref is still valid here
    // because dropBlankText frees nothing but text nodes.
    if (aDigestValue) {
        const xmlNodePtr digest = xmlSecFindChild(ref, xmlSecNodeDigestValue, xmlSecDSigNs);
        *aDigestValue = digest ? XmlDocument::nodeText(digest) : QString();
    }
    // The whole document, not just the signature. Reformatting the signed part afterwards, even
    // its blanks, would change the digest and break the signature.
    return doc.toString();
}

// Returns the content of the first aResultTag element, or the whole reply when no tag is asked
// for, none is found or the element is empty.
QString TzovVirA::PostSOAP(const QString &aURL, const QString &aContent, const QString &aSoapAction,
                           const QString &aResultTag, const QString &aTargetNamespace)
{
    initCurl();
    const CertificateKeyPair &pair = keyPair();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw EFiscalXmlError(QStringLiteral("Não foi possível iniciar a comunicação HTTP."));
    QString action = aSoapAction;
    // A short action is completed with the namespace: "Enviar" under "urn:ws" becomes
    // "urn:ws/Enviar". One that already holds "://" is taken as complete.
    if (!action.isEmpty() && !action.contains(QStringLiteral("://")) && !aTargetNamespace.isEmpty())
        action = aTargetNamespace + QLatin1Char('/') + action;
    QByteArray contentType = "Content-Type: " + m_http.contentType.toUtf8();
    // The action travels as a parameter of the content type, as SOAP 1.2 has it. The semicolon is
    // added only when the configured type does not already end in one.
    if (!action.isEmpty()) {
        if (!contentType.endsWith(';'))
            contentType += ';';
        contentType += "action=\"" + action.toUtf8() + '"';
    }
    curl_slist *headers = curl_slist_append(nullptr, contentType.constData());
    // A header name without a value removes the header: libcurl would otherwise announce larger
    // bodies with "Expect: 100-continue" and wait for the server's go-ahead.
    headers = curl_slist_append(headers, "Expect:");

    // libcurl does not copy the post body, so these byte arrays have to live until
    // curl_easy_perform returns.
    const QByteArray url = aURL.toUtf8();
    const QByteArray body = aContent.toUtf8();
    // The station's own certificate comes first and its issuers after it, the order in which TLS
    // expects a chain.
    QByteArray certChain = pair.certificatePem;
    for (const QByteArray &issuer : pair.chainPem)
        certChain += issuer;
    QByteArray reply;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // NOCOPY leaves libcurl reading these buffers in place: certChain and the cached pair must not
    // change before the transfer ends.
    curl_blob cert{certChain.data(), size_t(certChain.size()), CURL_BLOB_NOCOPY};
    curl_blob key{const_cast<char *>(pair.privateKeyPem.constData()), size_t(pair.privateKeyPem.size()), CURL_BLOB_NOCOPY};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    // The length in UTF-8 bytes, not in characters: "ção" has 3 characters and 5 bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which do not go well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Bounds the whole transfer, connection included. libcurl reads 0 as no limit at all, hence
    // the 30 seconds in its place.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_http.timeoutMs > 0 ? m_http.timeoutMs : 30000));
    curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &cert);
    curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt(curl, CURLOPT_SSLKEY_BLOB, &key);
    curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
    const QByteArray caFile = QFile::encodeName(m_http.caFile.isEmpty() ? QString() : TzovVerUdidu::ExpandPath(m_http.caFile));
    if (m_http.ignoreInvalidCertificates) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    } else {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the name in the server's certificate match the host of the address.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Without a file of its own, libcurl's default set of authorities applies.
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    }
    const QByteArray proxy = m_http.proxy.toUtf8();
    const QByteArray proxyUser = m_http.proxyUser.toUtf8();
    const QByteArray proxyPassword = m_http.proxyPassword.toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        // An empty text is not the same as leaving the option unset: it also makes libcurl ignore
        // proxies named in environment variables.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }

    // A silent server would leave the cashier before a frozen screen for the whole timeout: the
    // program's wait says what is awaited and for how long (on the main thread only: a post
    // from a worker has no screen to tell).
    EsperaPost espera;
    // Must follow the same rule as CURLOPT_TIMEOUT_MS above, or the window would show a limit
    // other than the real one.
    const int timeoutMs = m_http.timeoutMs > 0 ? m_http.timeoutMs : 30000;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        espera.espera = TEsperaExterna::Programa();
    if (espera.espera) {
        // The part after the last slash: "urn:ws/Enviar" shows as "Enviar".
        const QString servico = action.section(QLatin1Char('/'), -1);
        espera.oQue = QStringLiteral("resposta de ") + QUrl(aURL).host()
                      + (servico.isEmpty() ? QString() : QStringLiteral(" (") + servico + QLatin1Char(')'));
        // Rounded up to whole seconds: 30000 gives 30 and 1500 gives 2.
        espera.limite = (timeoutMs + 999) / 1000;
        espera.relogio.start();
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, esperaPost);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &espera);
        // Progress calls are off by default; without this esperaPost would never run.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    // Runs on each way out below, the exceptions included. mostrado is other than zero only after
    // Aguardando was called, so a window never announced is not closed and a null espera is not
    // touched.
    const auto fimEspera = qScopeGuard([&espera] {
        if (espera.mostrado)
            espera.espera->FimEspera();
    });
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (rc != CURLE_OK) {
        // libcurl does not fill the buffer for every error; its general text for the code then
        // serves.
        const QString detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed();
        switch (rc) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            throw EFiscalXmlError(QStringLiteral("O certificado do servidor %1 não é confiável: %2").arg(aURL, detail));
        // The time may run out after the request went through, so this is a missing answer and not
        // a plain failure. A limit reached while still connecting comes under this code as well.
        case CURLE_OPERATION_TIMEDOUT:
            throw EFiscalSemResposta(
                QStringLiteral("Tempo esgotado na comunicação com o servidor %1: %2").arg(aURL, detail));
        // No connection was made, so the caller may rely on nothing having been delivered.
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            throw EFiscalSemConexao(QStringLiteral("Falha na comunicação com o servidor %1: %2").arg(aURL, detail));
        // The connection broke while sending or reading, or closed without a byte of reply: the
        // server may have acted on the request.
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            throw EFiscalSemResposta(QStringLiteral("Falha na comunicação com o servidor %1: %2").arg(aURL, detail));
        case CURLE_SSL_CERTPROBLEM:
            throw EFiscalXmlError(QStringLiteral("O certificado digital não pôde ser usado na conexão com %1: %2").arg(aURL, detail));
        default:
            throw EFiscalXmlError(QStringLiteral("Falha na comunicação com o servidor %1: %2").arg(aURL, detail));
        }
    }
    // A refusal of the request itself (403 when the address is barred) is no reply to read; a
    // server error may still carry the SOAP fault, which the caller reads.
    if (status >= 400 && (reply.isEmpty() || status < 500)) {
        // Reached by a 403 with or without a body and by a 500 with an empty one; a 500 with a
        // body goes on to be read below. Codes outside this list show the number alone, while 404
        // reads "404 - Not Found".
        const char *razao = status == 400 ? "Bad Request" : status == 401 ? "Unauthorized" : status == 403 ? "Forbidden"
                          : status == 404 ? "Not Found" : status == 500 ? "Internal Server Error"
                          : status == 503 ? "Service Unavailable" : "";
        throw EFiscalHttpError(QStringLiteral("O servidor %1 respondeu com o código HTTP %2%3.")
                                   .arg(aURL)
                                   .arg(status)
                                   .arg(*razao ? QStringLiteral(" - ") + QLatin1String(razao) : QString()),
                               int(status));
    }
    const QString text = QString::fromUtf8(reply);
    if (!aResultTag.isEmpty()) {
        const QString result = resultContent(text, aResultTag);
        if (!result.isEmpty())
            return result;
    }
    return text;
}

// The whole download is held in memory and written only after it succeeded, so a failed transfer
// leaves an existing file as it was.
void TzovVirA::UpdateResource(const QString &aURL, const QString &aFileName)
{
    if (!aURL.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw EFiscalXmlError(QStringLiteral("Endereço de download deve usar HTTPS: %1").arg(aURL));
    initCurl();
    // The handle is released by its owner on every exit, the exceptions included.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw EFiscalXmlError(QStringLiteral("Não foi possível iniciar a comunicação HTTP."));
    CURL *c = curl.get();
    const QByteArray url = aURL.toUtf8();
    QByteArray corpo;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Holds redirects to HTTPS too; the check of aURL above covers only the first address.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Makes a status of 400 or more an error, so that a server's error page is not saved as the
    // resource.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_http.timeoutMs > 0 ? m_http.timeoutMs : 30000));
    // The lists name every address the notes are posted to: their source is always verified.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(m_http.caFile.isEmpty() ? QString() : TzovVerUdidu::ExpandPath(m_http.caFile));
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    const QByteArray proxy = m_http.proxy.toUtf8();
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        throw EFiscalXmlError(QStringLiteral("Falha no download de %1: %2")
                                  .arg(aURL, QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed()));
    // Writes to a temporary file that takes the final name only at commit. If a step fails before
    // that, the temporary is discarded and the old file stays whole.
    QSaveFile arquivo(aFileName);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(corpo) != corpo.size() || !arquivo.commit())
        throw EFiscalXmlError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(aFileName));
}

QString TzovVirA::RequestAutoUpdaterLocal(const QString &aVersao, const QString &aDocumento, const QString &aConteudo,
                                          const QString &aMetodo, const QString &aURL, int aTimeOutMs, qint64 aProcessId)
{
    const QUrl endereco(aURL);
    // QUrl gives the host in lower case and an IPv6 address without its brackets, the form
    // compared below.
    const QString host = endereco.host();
    const bool local = host == QLatin1String("localhost") || host == QLatin1String("::1") || host.startsWith(QLatin1String("127."));
    if (!local || (endereco.scheme() != QLatin1String("http") && endereco.scheme() != QLatin1String("https")))
        throw EFiscalXmlError(QStringLiteral("O serviço de atualização deve estar neste computador: %1").arg(aURL));
    QUrl pedido(endereco);
    // An address without a path, or with just "/", gets "/atualizar"; any other path is kept.
    pedido.setPath(endereco.path().isEmpty() || endereco.path() == QLatin1String("/") ? QStringLiteral("/atualizar") : endereco.path());
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("versao"), aVersao);
    consulta.addQueryItem(QStringLiteral("documento"), aDocumento);
    consulta.addQueryItem(QStringLiteral("processo"), QString::number(aProcessId));
    // Replaces whatever query aURL carried.
    pedido.setQuery(consulta);
    initCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw EFiscalXmlError(QStringLiteral("Não foi possível iniciar a comunicação HTTP."));
    CURL *c = curl.get();
    const QByteArray url = pedido.toString(QUrl::FullyEncoded).toUtf8();
    // A blank method means GET; " post " becomes "POST".
    const QByteArray metodo = aMetodo.trimmed().isEmpty() ? QByteArrayLiteral("GET") : aMetodo.trimmed().toUpper().toLatin1();
    const QByteArray corpo = aConteudo.toUtf8();
    QByteArray resposta;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: text/plain; charset=UTF-8");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Changes only the method word sent; the body set below goes along with it, even for a GET.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // The service is on this computer, so the configured proxy and those of the environment are
    // left out.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // At least 1 ms, because libcurl would read 0 as no limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(qMax(1, aTimeOutMs)));
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    // Differs from other failures only in its text: the exception type is the same, unlike in
    // PostSOAP.
    if (rc == CURLE_OPERATION_TIMEDOUT)
        throw EFiscalXmlError(QStringLiteral("Tempo esgotado na comunicação com o serviço de atualização %1").arg(aURL));
    if (rc != CURLE_OK)
        throw EFiscalXmlError(QStringLiteral("Falha na comunicação com o serviço de atualização %1: %2")
                                  .arg(aURL, QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed()));
    return QString::fromUtf8(resposta);
}

QStringList TzovVirA::ListCertificates() const
{
    return m_store.names();
}

QDateTime TzovVirA::CertificateExpiration()
{
    // Asked before the cache is looked at, so a certificate that cannot be loaded raises here.
    const CertificateKeyPair &pair = keyPair();
    if (m_expirationRead)
        return m_expiration;  // every note checks it: the certificate is read once
    X509 *cert = parseCertificate(pair.certificatePem);
    if (!cert)
        throw EFiscalXmlError(QStringLiteral("Não foi possível ler o certificado digital."));
    // X509_get0_notAfter points inside the certificate, so the time is converted before X509_free.
    m_expiration = asn1Time(X509_get0_notAfter(cert));
    m_expirationRead = true;
    X509_free(cert);
    return m_expiration;
}

// Parsed anew at each call, unlike the expiration; the time is in UTC.
QDateTime TzovVirA::CertificateValidFrom()
{
    X509 *cert = parseCertificate(keyPair().certificatePem);
    if (!cert)
        throw EFiscalXmlError(QStringLiteral("Não foi possível ler o certificado digital."));
    const QDateTime inicio = asn1Time(X509_get0_notBefore(cert));
    X509_free(cert);
    return inicio;
}

void TzovVirA::CheckCertificate()
{
    // Compared in UTC, whatever the station's time zone; only the date in the message is turned
    // into local time.
    const QDateTime expires = CertificateExpiration();
    if (expires.isValid() && expires < Relogio::agoraUtc())
        throw EFiscalXmlError(QStringLiteral("O certificado digital venceu em %1.")
                                  .arg(expires.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))));
}

bool TzovVirA::RemoveCertificate(const QString &aName) const
{
    return m_store.remove(aName);
}

QString TzovVirA::CertificateNameByPath(const QString &aPath, const QByteArray &aPassword)
{
    // With neither path nor password the name comes from the configured certificate. Otherwise the
    // given file is read into loaded, and the cached pair and the settings are left alone.
    const CertificateKeyPair *pair = nullptr;
    CertificateKeyPair loaded;
    if (aPath.isEmpty() && aPassword.isEmpty()) {
        pair = &keyPair();
    } else {
        QString error;
        if (!CertificateStore::loadKeyPairFromFile(TzovVerUdidu::ExpandPath(aPath), aPassword, &loaded, &error))
            throw EFiscalXmlError(error);
        pair = &loaded;
    }
    X509 *cert = parseCertificate(pair->certificatePem);
    if (!cert)
        throw EFiscalXmlError(QStringLiteral("Não foi possível ler o certificado digital."));
    const QString name = subjectName(cert);
    X509_free(cert);
    return name;
}
