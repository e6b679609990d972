// The digital certificates of the fiscal components: a folder of PKCS#12 files (.pfx,
// .p12), one per certificate, named after it. Stands for the Windows certificate store.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct CertificateInfo {
    QString nome;       // the file's base name: the name the components know it by
    QString titular;    // subject common name
    QString emissor;    // issuer common name
    QString serie;      // serial number, hex
    QDateTime validoDe;
    QDateTime validoAte;
    bool temChave = false;
};

// A certificate with its private key, both PEM, handed to the signer and to the HTTPS client
// in memory. The key text is wiped when the object goes.
struct CertificateKeyPair {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
    QList<QByteArray> chainPem;  // the issuers the file carries, if any
    CertificateKeyPair() = default;
    CertificateKeyPair(const CertificateKeyPair &) = default;
    CertificateKeyPair &operator=(const CertificateKeyPair &) = default;
    ~CertificateKeyPair();
    bool isEmpty() const { return certificatePem.isEmpty() || privateKeyPem.isEmpty(); }
};

// Lists, reads, installs and deletes the certificates of one folder. Old A1 files protected
// with the legacy algorithms are read by loading the crypto library's legacy provider when
// the default one refuses them. As the Windows store does, a certificate installed with its
// password signs afterwards without it: the password is kept beside the file ("<name>.senha"),
// encrypted under the store's own key (".chave", readable by its owner only), never in the
// clear; no password is logged nor put into an error text.
class CertificateStore {
public:
    explicit CertificateStore(const QString &folder = defaultFolder());
    // The user's certificate folder: user root + "AppData/Roaming/Zelto/Certificados/".
    static QString defaultFolder();
    // The crypto library's legacy provider (RC2, 3DES of old PKCS#12 files) beside its default one,
    // loaded once for the run; false when either does not load.
    static bool loadLegacyProvider();
    QString folder() const { return m_folder; }

    // Base names of the certificate files, sorted.
    QStringList names() const;
    // Path of a certificate by name; empty for a name that is not a plain file name.
    QString path(const QString &name) const;
    // False with the reason in *error (wrong password, damaged file, not found). An empty
    // password stands for the one kept at install.
    bool read(const QString &name, const QByteArray &password, CertificateInfo *info, QString *error = nullptr) const;
    // The same for the bytes of a PKCS#12 file kept elsewhere (an imported PFX); `name` only
    // names it in the error text.
    static bool readBytes(const QByteArray &pkcs12, const QByteArray &password, const QString &name,
                          CertificateInfo *info, QString *error = nullptr);
    // Removes the certificate and the password kept for it.
    bool remove(const QString &name) const;
    // Installs a PKCS#12 file under `name` (a plain file name), replacing one of that name, once
    // it opens with the password; the password is kept protected. False with the reason in
    // *error ("Senha do certificado incorreta: <name>" for a wrong one); nothing is written then.
    bool install(const QString &name, const QByteArray &pkcs12, const QByteArray &password, CertificateInfo *info = nullptr,
                 QString *error = nullptr) const;
    // The password kept for an installed certificate; empty when none is kept.
    QByteArray keptPassword(const QString &name) const;
    // The certificate and its key in memory, for signing and client authentication. False
    // with the reason in *error, as read() (an empty password, or one the file refuses, gives way
    // to the kept one); a file without a private key is refused.
    bool loadKeyPair(const QString &name, const QByteArray &password, CertificateKeyPair *pair,
                     QString *error = nullptr) const;
    // The same for a PKCS#12 file given by path (the configured certificate file).
    static bool loadKeyPairFromFile(const QString &file, const QByteArray &password, CertificateKeyPair *pair,
                                    QString *error = nullptr);

private:
    QByteArray storeKey(bool create, QString *error) const;
    QString m_folder;
};
