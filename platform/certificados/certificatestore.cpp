/*
 * Keeps PKCS#12 certificates as files in one folder and opens them with OpenSSL, either to
 * describe them or to hand out the certificate and key as PEM. A name is resolved by path(), the
 * bytes are opened by openPkcs12(), and the result goes to a CertificateInfo or through
 * toKeyPair(). install() also stores the password, encrypted under the key that storeKey() makes
 * on first need, and keptPassword() reads it back when the caller gives none. The folder's files
 * are the only state of a store, so two objects on the same folder see the same certificates.
 */
#include <platform/certificados/certificatestore.h>

#include <platform/fiscalxml/zovverudidu.h>
#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>
#include <QtCore/QTimeZone>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <mutex>

namespace {

// The order counts: path() tries "pfx" first, which is also the extension install() writes.
const QStringList kExtensions{QStringLiteral("pfx"), QStringLiteral("p12")};

QString commonName(const X509_NAME *name)
{
    if (!name)
        return {};
    // A longer name is cut to 255 bytes plus the terminating null; a subject without a common name
    // gives -1 and so an empty text.
    char buffer[256] = {};
    if (X509_NAME_get_text_by_NID(const_cast<X509_NAME *>(name), NID_commonName, buffer, sizeof buffer) < 0)
        return {};
    return QString::fromUtf8(buffer);
}

QDateTime toDateTime(const ASN1_TIME *time)
{
    struct tm t = {};
    // The null test comes first because ASN1_TIME_to_tm fills in the current time for a null
    // pointer, which would pass for a real date.
    if (!time || ASN1_TIME_to_tm(time, &t) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0, so March 2025 arrives as 125 and 2. The
    // certificate's time is in UTC.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     QTimeZone::utc());
}

} // namespace

CertificateStore::CertificateStore(const QString &folder) : m_folder(folder)
{
    // Paths are built by plain joining, so the folder must end in a slash. An empty folder is left
    // empty, since adding one would turn it into the root.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

QString CertificateStore::defaultFolder()
{
    return PlatformRoots::userProfile() + QStringLiteral("AppData/Roaming/Zelto/Certificados/");
}

QStringList CertificateStore::names() const
{
    QStringList out;
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        if (kExtensions.contains(f.suffix(), Qt::CaseInsensitive))
            out << f.completeBaseName();
    }
    return out;
}

QString CertificateStore::path(const QString &name) const
{
    // The name comes from the user or the issuer record: a plain file name only.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return {};
    for (const QString &ext : kExtensions) {
        const QString candidate = m_folder + name + QLatin1Char('.') + ext;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // Second try, for extensions in another case: on a case-sensitive file system "loja.PFX" is
    // missed by the loop above but is listed by names().
    for (const QFileInfo &f : QDir(m_folder).entryInfoList(QDir::Files)) {
        if (f.completeBaseName() == name && kExtensions.contains(f.suffix(), Qt::CaseInsensitive))
            return f.absoluteFilePath();
    }
    return {};
}

namespace {

// What PKCS12_parse hands back, freed together.
struct Pkcs12Parts {
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *ca = nullptr;
    Pkcs12Parts() = default;
    // The pointers are owned, so a copy would free them twice.
    Pkcs12Parts(const Pkcs12Parts &) = delete;
    Pkcs12Parts &operator=(const Pkcs12Parts &) = delete;
    // These free functions accept null, so a file without a key or without issuers needs no
    // special case.
    ~Pkcs12Parts()
    {
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(ca, X509_free);
    }
};

// Always answers false, so a caller can set the reason and leave in one statement; a null error
// means the caller does not want the text.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Opens the PKCS#12 bytes with the password; old files fall back on the legacy provider.
// The error texts carry the certificate's label, never the password.
bool openPkcs12(const QByteArray &bytes, const QByteArray &password, const QString &label, Pkcs12Parts *parts,
                QString *error)
{
    BIO *bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    PKCS12 *p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12) {
        // OpenSSL keeps its errors in a queue per thread; what stays there could be taken for the
        // failure of a later call.
        ERR_clear_error();
        return failWith(error, QStringLiteral("Arquivo de certificado inválido: ") + label);
    }
    const QByteArray pass = password;  // keeps a terminating null for the library
    // The MAC is checked apart from the parsing so that a wrong password gets its own message, and
    // a later failure points to the contents or their algorithms.
    if (PKCS12_verify_mac(p12, pass.constData(), int(pass.size())) != 1) {
        PKCS12_free(p12);
        ERR_clear_error();
        return failWith(error, QStringLiteral("Senha do certificado incorreta: ") + label);
    }
    int ok = PKCS12_parse(p12, pass.constData(), &parts->key, &parts->cert, &parts->ca);
    if (ok != 1) {
        ERR_clear_error();
        // With the password already accepted, a refusal may come from an old cipher the default
        // provider lacks, so the parsing is tried once more with the legacy one loaded.
        if (CertificateStore::loadLegacyProvider())
            ok = PKCS12_parse(p12, pass.constData(), &parts->key, &parts->cert, &parts->ca);
    }
    PKCS12_free(p12);
    // The parsing can succeed with no certificate in the file, hence the second test. A missing
    // key passes here: read() reports it in temChave, and toKeyPair() refuses it.
    if (ok != 1 || !parts->cert) {
        ERR_clear_error();
        return failWith(error, QStringLiteral("Não foi possível abrir o certificado ") + label);
    }
    return true;
}

QByteArray readBio(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The pointer leads into the BIO's own buffer, so the bytes are copied before the BIO is
    // freed. The BIO belongs to this function from the call on.
    QByteArray out(data, int(size));
    BIO_free(bio);
    return out;
}

QByteArray certificateToPem(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    return readBio(bio);
}

bool toKeyPair(const Pkcs12Parts &parts, const QString &label, CertificateKeyPair *pair, QString *error)
{
    if (!parts.key)
        return failWith(error, QStringLiteral("O certificado não possui chave privada: ") + label);
    // Without a pair to fill, the call serves as a check that the file opens and has a key.
    if (!pair)
        return true;
    pair->certificatePem = certificateToPem(parts.cert);
    // The key stays in memory only, unencrypted as the signer reads it; its buffer is wiped.
    BIO *bio = BIO_new(BIO_s_secmem());
    // The null cipher is what makes the PEM unencrypted; with it no passphrase is asked for.
    PEM_write_bio_PrivateKey(bio, parts.key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    pair->privateKeyPem = QByteArray(data, int(size));
    BIO_free(bio);
    pair->chainPem.clear();
    // A file without issuers leaves the stack null, for which sk_X509_num answers -1, so the loop
    // does not run.
    for (int i = 0; i < sk_X509_num(parts.ca); ++i)
        pair->chainPem << certificateToPem(sk_X509_value(parts.ca, i));
    return true;
}

} // namespace

bool CertificateStore::loadLegacyProvider()
{
    // The library drops its own hold on loaded providers when the process ends; these are the run's
    // hold, so the providers and what they cache stay reachable to the end instead of lost.
    static OSSL_PROVIDER *legacy = nullptr;
    static OSSL_PROVIDER *base = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading a provider by hand stops OpenSSL from loading the default one by itself, so it
        // is loaded here too; otherwise the ordinary algorithms would be gone after "legacy" came
        // in.
        base = OSSL_PROVIDER_load(nullptr, "default");
    });
    return legacy && base;
}

CertificateKeyPair::~CertificateKeyPair()
{
    // A copy still sharing the bytes wipes them when it goes.
    if (!privateKeyPem.isEmpty() && privateKeyPem.isDetached())
        OPENSSL_cleanse(privateKeyPem.data(), size_t(privateKeyPem.size()));
}

bool CertificateStore::read(const QString &name, const QByteArray &password, CertificateInfo *info, QString *error) const
{
    const QString file = path(name);
    if (file.isEmpty())
        return failWith(error, QStringLiteral("Certificado não encontrado: ") + name);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Não foi possível ler o certificado ") + name);
    // An empty password is replaced by the kept one; if none is kept it stays empty, and the file
    // is tried with that.
    return readBytes(f.readAll(), password.isEmpty() ? keptPassword(name) : password, name, info, error);
}

bool CertificateStore::readBytes(const QByteArray &pkcs12, const QByteArray &password, const QString &name,
                                 CertificateInfo *info, QString *error)
{
    Pkcs12Parts parts;
    if (!openPkcs12(pkcs12, password, name, &parts, error))
        return false;
    // With a null info the call still proves that the bytes open with the password.
    if (info) {
        info->nome = name;
        info->titular = commonName(X509_get_subject_name(parts.cert));
        info->emissor = commonName(X509_get_issuer_name(parts.cert));
        if (BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(parts.cert), nullptr)) {
            // The text is allocated by OpenSSL and must go back through OPENSSL_free. The digits
            // come in upper-case pairs: serial 10 reads "0A".
            char *hex = BN_bn2hex(bn);
            info->serie = QString::fromLatin1(hex);
            OPENSSL_free(hex);
            BN_free(bn);
        }
        info->validoDe = toDateTime(X509_get0_notBefore(parts.cert));
        info->validoAte = toDateTime(X509_get0_notAfter(parts.cert));
        info->temChave = parts.key != nullptr;
    }
    return true;
}

bool CertificateStore::loadKeyPair(const QString &name, const QByteArray &password, CertificateKeyPair *pair,
                                   QString *error) const
{
    const QString file = path(name);
    if (file.isEmpty())
        return failWith(error, QStringLiteral("Certificado não encontrado: ") + name);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Não foi possível ler o certificado ") + name);
    const QByteArray bytes = f.readAll();
    const QByteArray kept = keptPassword(name);
    Pkcs12Parts parts;
    // The given password has the first turn. Once the file opens, the answer is final: a missing
    // key is reported at once, as another password would not supply it.
    if (openPkcs12(bytes, password.isEmpty() ? kept : password, name, &parts, error))
        return toKeyPair(parts, name, pair, error);
    // A password a component was configured with by hand loses to the one the store took the
    // file with, as the Windows store asks for none once a certificate is in it.
    if (password.isEmpty() || kept.isEmpty() || kept == password)
        return false;
    Pkcs12Parts guardadas;
    return openPkcs12(bytes, kept, name, &guardadas, error) && toKeyPair(guardadas, name, pair, error);
}

bool CertificateStore::loadKeyPairFromFile(const QString &file, const QByteArray &password, CertificateKeyPair *pair,
                                           QString *error)
{
    const QString label = QFileInfo(file).fileName();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Certificado não encontrado: ") + file);
    Pkcs12Parts parts;
    return openPkcs12(f.readAll(), password, label, &parts, error) && toKeyPair(parts, label, pair, error);
}

bool CertificateStore::remove(const QString &name) const
{
    const QString file = path(name);
    // The certificate goes first, and the password stays if that fails. Whether a password file
    // existed does not change the answer.
    if (file.isEmpty() || !QFile::remove(file))
        return false;
    QFile::remove(m_folder + name + QStringLiteral(".senha"));
    return true;
}

namespace {

bool certStoreWrite(const QString &file, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves the earlier file whole.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return failWith(error, QStringLiteral("Não foi possível gravar ") + file + QStringLiteral(": ") + f.errorString());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace

// Answers the 32-byte key that protects the kept passwords, or empty on failure. With create false
// a missing key file is just an empty answer, with no error set. Replacing the key would make the
// passwords already kept unreadable, so an existing file is used as it is, even when it turns out
// invalid.
QByteArray CertificateStore::storeKey(bool create, QString *error) const
{
    const QString file = m_folder + QStringLiteral(".chave");
    if (!QFileInfo::exists(file)) {
        if (!create)
            return {};
        QByteArray key(32, '\0');
        // The 32 bytes are filled as eight 32-bit numbers from the system's generator and stored
        // as 64 hex digits.
        QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(key.data()),
                                             reinterpret_cast<quint32 *>(key.data() + key.size()));
        // Made readable by its owner only from the start, and never replaced.
        QFile f(file);
        const QByteArray hex = key.toHex();
        // NewOnly makes the open fail if the file has appeared since the test above, so a key
        // written by another process is not overwritten.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(hex) != hex.size()) {
            failWith(error, QStringLiteral("Não foi possível gravar a chave do repositório de certificados"));
            return {};
        }
    }
    // A key just made is read back from the disk as well, so both paths go through the same size
    // check.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        failWith(error, QStringLiteral("Não foi possível ler a chave do repositório de certificados"));
        return {};
    }
    const QByteArray key = QByteArray::fromHex(f.readAll().trimmed());
    // fromHex skips characters that are not hex digits, so a damaged or shortened file shows up
    // here as a wrong length.
    if (key.size() != 32) {
        failWith(error, QStringLiteral("Chave do repositório de certificados inválida"));
        return {};
    }
    return key;
}

bool CertificateStore::install(const QString &name, const QByteArray &pkcs12, const QByteArray &password,
                               CertificateInfo *info, QString *error) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return failWith(error, QStringLiteral("Nome de certificado inválido: ") + name);
    // The order matters: the file must open with the password, and the folder and key must be
    // ready, before anything under this name is touched. A wrong password therefore leaves an
    // installed certificate of the same name as it was.
    if (!readBytes(pkcs12, password, name, info, error))
        return false;
    if (!QDir().mkpath(m_folder))
        return failWith(error, QStringLiteral("Não foi possível criar a pasta ") + m_folder);
    const QByteArray key = storeKey(true, error);
    if (key.isEmpty())
        return false;
    const QString kept = TzovVerUdidu::Encrypt(QString::fromUtf8(password), key);
    // Another file of the same name (another extension) would shadow the new one.
    for (const QString &ext : kExtensions)
        if (ext != QLatin1String("pfx"))
            QFile::remove(m_folder + name + QLatin1Char('.') + ext);
    // The password is saved first and the .pfx only if that worked, so a certificate new to the
    // folder does not appear without its password.
    return certStoreWrite(m_folder + name + QStringLiteral(".senha"), kept.toLatin1(), error)
        && certStoreWrite(m_folder + name + QStringLiteral(".pfx"), pkcs12, error);
}

QByteArray CertificateStore::keptPassword(const QString &name) const
{
    // Refuses names that are not plain file names before a path is built from them, and ignores a
    // password file whose certificate is gone.
    if (path(name).isEmpty())
        return {};
    QFile f(m_folder + name + QStringLiteral(".senha"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Asking for a password must not create a key: without the key file nothing kept here could be
    // decrypted anyway.
    const QByteArray key = storeKey(false, nullptr);
    if (key.isEmpty())
        return {};
    try {
        return TzovVerUdidu::Decrypt(QString::fromLatin1(f.readAll().trimmed()), key).toUtf8();
    } catch (const std::exception &) {
        // A password kept under another key is no password: the certificate asks for it again.
        return {};
    }
}
