// Signing and posting for the fiscal components: XML-DSig of a note, event or voiding by its Id
// (xmlsec1 on the key of the certificate store) and SOAP 1.2 posts to the tax authority over
// HTTPS with the shop's certificate (libcurl). The in-process stand-in for the signing object of
// the server the components were written against.
#pragma once

#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class XmlDocument;

// How the posts reach the authority. The server's certificate is verified against the system's
// store, or against caFile when it is set; only ignoreInvalidCertificates turns that off.
struct HttpSettings {
    int timeoutMs = 30000;
    QString proxy;  // "host:port"; empty: no proxy
    QString proxyUser;
    QString proxyPassword;
    bool ignoreInvalidCertificates = false;
    QString caFile;
    QString contentType = QStringLiteral("application/soap+xml;charset=UTF-8;");
};

// Which certificate signs and authenticates: a name of the certificate store or a PKCS#12 file,
// with its password (used only to open it, never written anywhere). Other kinds of certificate
// (Windows store, smart card) do not exist here and are refused.
struct SignerSettings {
    QString certificateKind = QStringLiteral("ckFile");  // "ckFile" or "ckMemory"; others raise
    QString certificateName;
    QString certificateFile;
    QByteArray certificatePassword;
};

// One object per caller thread. Every failure raises EFiscalXmlError with a text for the
// operator (never a password); a failed call changes nothing.
class TzovVirA {
public:
    explicit TzovVirA(const CertificateStore &store = CertificateStore());

    HttpSettings &httpSettings() { return m_http; }
    const HttpSettings &httpSettings() const { return m_http; }
    const SignerSettings &signerSettings() const { return m_signer; }
    void setSignerSettings(const SignerSettings &settings);
    // Settings by name, as the components push them: "TipoCertificado", "NomeCertificado",
    // "CaminhoCertificado", "SenhaCertificado", "IgnoreInvalidCertificates", "TimeOut",
    // "Proxy", "Usuario", "Senha", "CAFile", "ContentType", "HttpLibs" (kept, no effect).
    void Configure(const QString &aPropertyName, const QString &aValue);
    QString HttpLibs() const { return m_httpLibs; }

    // The XML with an enveloped signature (rsa-sha1, sha1 digest, C14N) of the element whose
    // Id is aId, carrying the certificate, as the last child of that element's parent (after
    // infNFeSupl in a note).
    QString SignXmlById(const QString &aXml, const QString &aId);
    // The same, giving the reference's digest (Base64) as well.
    QString SignXmlById(const QString &aXml, const QString &aId, QString *aDigestValue);
    // The same on a text the caller has already parsed: the signature goes into aDoc, whose
    // text is returned (one parse of the note where the caller reads it before signing).
    QString SignXmlById(XmlDocument &aDoc, const QString &aId, QString *aDigestValue);
    // The same for the whole document (Reference URI ""), the signature as the root's last child.
    QString SignXml(const QString &aXml);

    // Posts the envelope as SOAP 1.2 with the action in the content type (aSoapAction joined to
    // aTargetNamespace when it is not a URI itself). Returns the content of the element
    // aResultTag of the reply when there is one, else the reply as it came (an envelope or a
    // fault).
    QString PostSOAP(const QString &aURL, const QString &aContent, const QString &aSoapAction, const QString &aResultTag = {},
                     const QString &aTargetNamespace = {});

    // Downloads aURL into aFileName (replaced only once the whole body arrived). HTTPS only, the
    // server's certificate verified as for the posts (the CA file when set); no client certificate.
    void UpdateResource(const QString &aURL, const QString &aFileName);
    // Asks the local updater service at aURL (http or https on the loopback only) to update the
    // document's schemas, templates and lists: a request with the version, the document, the
    // content lines and the caller's process id; the reply's text. Gives up after aTimeOutMs.
    QString RequestAutoUpdaterLocal(const QString &aVersao, const QString &aDocumento, const QString &aConteudo,
                                    const QString &aMetodo, const QString &aURL, int aTimeOutMs, qint64 aProcessId);

    // Certificates of the store.
    QStringList ListCertificates() const;
    QDateTime CertificateExpiration();
    // The first moment the configured certificate is valid (UTC).
    QDateTime CertificateValidFrom();
    // Raises when the configured certificate cannot sign (missing, wrong password, no key, expired).
    void CheckCertificate();
    bool RemoveCertificate(const QString &aName) const;
    // Subject of the certificate in the file; empty arguments: the configured file.
    QString CertificateNameByPath(const QString &aPath = {}, const QByteArray &aPassword = {});

private:
    const CertificateKeyPair &keyPair();
    QString sign(const QString &aXml, const QString *aId, QString *aDigestValue = nullptr);
    QString sign(XmlDocument &doc, const QString *aId, QString *aDigestValue);

    CertificateStore m_store;
    HttpSettings m_http;
    SignerSettings m_signer;
    QString m_httpLibs;
    CertificateKeyPair m_pair;
    // The signing key read from m_pair once, copied for each signature (reading the PEM and
    // preparing the RSA key cost more than the signature itself).
    std::shared_ptr<struct _xmlSecKey> m_signKey;
    QDateTime m_expiration;  // of m_pair's certificate, once read
    bool m_expirationRead = false;
};
