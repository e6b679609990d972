// RSA with MD5 over OpenSSL for the EAD line of PAF files.
#include <fiscal/pdvead.h>

#include <core/pontoteste.h>

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

constexpr int kEadLength = 259; // "EAD" + 128 bytes in hexadecimal

[[noreturn]] void fail(const QString &text)
{
    throw EPdvEADException(text);
}

// OpenSSL's PEM reader wants LF line ends.
QByteArray normalizedPem(const QByteArray &pem)
{
    QByteArray text = pem.trimmed();
    text.replace("\r\n", "\n");
    return text + '\n';
}

KeyPtr readPrivateKey(const QByteArray &pem)
{
    const QByteArray text = normalizedPem(pem);
    BioPtr bio(BIO_new_mem_buf(text.constData(), int(text.size())), &BIO_free);
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return key;
}

KeyPtr readPublicKey(const QByteArray &pem)
{
    const QByteArray text = normalizedPem(pem);
    BioPtr bio(BIO_new_mem_buf(text.constData(), int(text.size())), &BIO_free);
    KeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return key;
}

QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray text(data, int(size));
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

QByteArray readAll(const QString &arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Arquivo não encontrado: %1").arg(arquivo));
    return file.readAll();
}

QByteArray sign(const QByteArray &privatePem, const QByteArray &content)
{
    KeyPtr key = readPrivateKey(privatePem);
    MdCtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t size = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_md5(), nullptr, key.get()) != 1
        || EVP_DigestSignUpdate(ctx.get(), content.constData(), size_t(content.size())) != 1
        || EVP_DigestSignFinal(ctx.get(), nullptr, &size) != 1)
        fail(QStringLiteral("Erro ao calcular a assinatura"));
    QByteArray signature(int(size), '\0');
    if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size) != 1)
        fail(QStringLiteral("Erro ao calcular a assinatura"));
    signature.resize(int(size));
    return signature;
}

// Where an EAD line at the end of the content starts (line breaks after it allowed), or -1.
qsizetype eadStart(const QByteArray &content)
{
    qsizetype end = content.size();
    while (end > 0 && (content.at(end - 1) == '\r' || content.at(end - 1) == '\n'))
        --end;
    if (end < kEadLength)
        return -1;
    const qsizetype start = end - kEadLength;
    return content.mid(start, 3).toUpper() == "EAD" ? start : -1;
}

} // namespace

QString TPdvEAD::CalcularEADArquivo(const QString &NomeArquivo)
{
    const QByteArray content = readAll(NomeArquivo);
    QByteArray chave;
    if (OnGetChavePrivada)
        OnGetChavePrivada(chave);
    if (chave.trimmed().isEmpty())
        fail(QStringLiteral("Erro ao ler a Chave"));
    return QString::fromLatin1(sign(chave, content).toHex().toUpper());
}

QString TPdvEAD::AssinarArquivoComEAD(const QString &NomeArquivo, bool RemoveEADSeExistir)
{
    QByteArray content = readAll(NomeArquivo);
    if (RemoveEADSeExistir) {
        const qsizetype start = eadStart(content);
        if (start >= 0)
            content.truncate(start);
    }
    if (content.isEmpty() || !content.endsWith('\n'))
        content.append("\r\n");

    QByteArray chave;
    if (OnGetChavePrivada)
        OnGetChavePrivada(chave);
    if (chave.trimmed().isEmpty())
        fail(QStringLiteral("Erro ao ler a Chave"));
    const QString ead = QStringLiteral("EAD") + QString::fromLatin1(sign(chave, content).toHex().toUpper());

    // Written whole only once the signature exists, through a synced file renamed over the old
    // one: a failure, a full disk or a kill leaves the file as it was.
    QSaveFile file(NomeArquivo);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Erro ao gravar LineBreak"));
    const QByteArray assinado = content + ead.toLatin1();
    if (file.write(assinado) != assinado.size())
        fail(QStringLiteral("Erro ao gravar LineBreak"));
    PONTO_TESTE("ead-assinatura");
    if (!file.commit())
        fail(QStringLiteral("Erro ao gravar LineBreak"));
    return ead;
}

bool TPdvEAD::VerificarEADArquivo(const QString &NomeArquivo)
{
    const QByteArray content = readAll(NomeArquivo);
    const qsizetype start = eadStart(content);
    if (start < 0)
        return false;
    const QByteArray signature = QByteArray::fromHex(content.mid(start + 3, kEadLength - 3));
    QByteArray chave;
    if (OnGetChavePublica)
        OnGetChavePublica(chave);
    if (chave.trimmed().isEmpty())
        fail(QStringLiteral("Chave RSA Publica não especificada no evento: \"OnGetChavePublica\""));
    KeyPtr key = readPublicKey(chave);
    MdCtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const QByteArray signed_ = content.left(start);
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_md5(), nullptr, key.get()) == 1
        && EVP_DigestVerifyUpdate(ctx.get(), signed_.constData(), size_t(signed_.size())) == 1
        && EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                 size_t(signature.size()))
        == 1;
}

void TPdvEAD::AssinaArquivo(const QString &arquivo)
{
    AssinarArquivoComEAD(arquivo, true);
}

QByteArray TPdvEAD::GerarChavePrivada(int bits)
{
    KeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)), &EVP_PKEY_free);
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!key || !bio || PEM_write_bio_PrivateKey_traditional(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail(QStringLiteral("Erro ao gerar a Chave"));
    return bioText(bio.get());
}

QByteArray TPdvEAD::ChavePublicaDe(const QByteArray &chavePrivada)
{
    KeyPtr key = readPrivateKey(chavePrivada);
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return bioText(bio.get());
}
