// RSA with MD5 over OpenSSL for the EAD line of PAF files.
#include <fiscal/paf/pdvead.h>

#include <core/pontoteste.h>
#include <platform/certificados/certificatestore.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// A 1024-bit RSA key gives a 128-byte signature, so the line is 3 + 2 * 128 = 259 characters.
// eadStart and LeEAD cut by this fixed length, so it has to change together with the 128 that
// VerificarEADConteudo checks.
constexpr int kEadLength = 259; // "EAD" + 128 bytes in hexadecimal

// It never returns, so the code after a call can rely on the tested condition. Raw OpenSSL
// pointers must be freed before calling it, since only the smart pointers are released by the
// throw.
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

// The BIO reads straight from the text's memory without copying it, so the text is declared first
// and outlives it.
KeyPtr readPrivateKey(const QByteArray &pem)
{
    const QByteArray text = normalizedPem(pem);
    BioPtr bio(BIO_new_mem_buf(text.constData(), int(text.size())), &BIO_free);
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return key;
}

// Expects the "BEGIN PUBLIC KEY" form, the one pemPublica writes.
KeyPtr readPublicKey(const QByteArray &pem)
{
    const QByteArray text = normalizedPem(pem);
    BioPtr bio(BIO_new_mem_buf(text.constData(), int(text.size())), &BIO_free);
    KeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return key;
}

// Copies the text out of the BIO's own buffer, so the result stays valid after the BIO is freed.
QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray text(data, int(size));
    // Every line end is first brought to LF and then to CRLF; with the second step alone, a CRLF
    // already there would become CR CR LF.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

// A blank name and a file that does not exist raise different messages; readAll runs this before
// it opens anything.
void checaArquivo(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        fail(QStringLiteral("Nome do arquivo não informado!"));
    if (!QFileInfo::exists(arquivo))
        fail(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" não encontrado!"));
}

QByteArray readAll(const QString &arquivo)
{
    checaArquivo(arquivo);
    // Opened without text translation, because hashes and signatures must cover the exact bytes on
    // disk, line ends included.
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" não encontrado!"));
    return file.readAll();
}

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

const EVP_MD *digestDe(TPdvEADDgst d)
{
    // Indexed by the number of the enumerator, so the order here must follow that of TPdvEADDgst.
    // A digest that the OpenSSL in use does not offer comes back null and raises the error below.
    static const char *const nomes[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};
    const EVP_MD *md = EVP_get_digestbyname(nomes[int(d)]);
    if (!md)
        fail(QStringLiteral("Erro ao calcular Hash"));
    return md;
}

QByteArray saida(const QByteArray &bytes, TPdvEADDgstOutput o)
{
    switch (o) {
    case TPdvEADDgstOutput::outHexa: return bytes.toHex().toUpper();
    case TPdvEADDgstOutput::outBase64: return bytes.toBase64().trimmed();
    case TPdvEADDgstOutput::outBinary: break;
    }
    return bytes;
}

// BN_bn2hex writes whole bytes, so 65537 comes out as "010001" and is returned as "10001". The
// size test keeps one digit, so zero stays "0" and does not become empty.
QByteArray hexDe(const BIGNUM *bn)
{
    char *h = BN_bn2hex(bn);
    QByteArray r(h ? h : "");
    OPENSSL_free(h);
    while (r.size() > 1 && r.startsWith('0'))
        r.remove(0, 1);
    return r.toUpper();
}

// A public key from its modulus and exponent in hexadecimal.
KeyPtr chaveDe(const QString &moduloHex, const QString &expoenteHex)
{
    const QByteArray m = moduloHex.trimmed().toLatin1(), e = expoenteHex.trimmed().toLatin1();
    if (m.isEmpty())
        fail(QStringLiteral("Erro: Modulo não informada"));
    if (e.isEmpty())
        fail(QStringLiteral("Erro: Expoente não informado"));
    BIGNUM *bn = nullptr, *be = nullptr;
    // BN_hex2bn returns how many characters it took and stops at the first that is not
    // hexadecimal: "10001x" gives 5 against a size of 6 and is refused. It may have allocated the
    // number by then, hence the free before the throw.
    if (BN_hex2bn(&be, e.constData()) != e.size()) {
        BN_free(be);
        fail(QStringLiteral("Erro: Expoente inválido"));
    }
    BnPtr expoente(be, &BN_free);
    if (BN_hex2bn(&bn, m.constData()) != m.size()) {
        BN_free(bn);
        fail(QStringLiteral("Erro: Modulo inválido"));
    }
    BnPtr modulo(bn, &BN_free);
    EVP_PKEY *pkey = nullptr;
    OSSL_PARAM_BLD *bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM *params = nullptr;
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    // Each step runs only if the one before it worked, and any failure leaves pkey null. That one
    // pointer is tested after the three raw objects are freed, so the throw leaks none of them.
    if (bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, modulo.get()) == 1
        && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, expoente.get()) == 1
        && (params = OSSL_PARAM_BLD_to_param(bld)) != nullptr && ctx && EVP_PKEY_fromdata_init(ctx) == 1)
        EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    if (!pkey)
        fail(QStringLiteral("Erro ao atribuir Chave lida"));
    return KeyPtr(pkey, &EVP_PKEY_free);
}

// Returns the text of the first such element, ignoring case and letting it span lines. The tag
// must carry no attributes. With no match the result is empty, which chaveDe then reports as a
// missing modulus or exponent.
QString elemento(const QString &xml, const QString &nome)
{
    const QRegularExpression re(QStringLiteral("<%1>(.*?)</%1>").arg(nome),
                                QRegularExpression::CaseInsensitiveOption
                                    | QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(1);
}

// The XML holds just the modulus and the public exponent, so the key made here has no private
// part.
KeyPtr chaveDoXml(const QByteArray &xml)
{
    const QString texto = QString::fromLatin1(xml);
    return chaveDe(elemento(texto, QStringLiteral("modulo")), elemento(texto, QStringLiteral("expoente_publico")));
}

QByteArray pemPublica(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return bioText(bio.get());
}

// Writes the traditional "BEGIN RSA PRIVATE KEY" form with no cipher and no password, so whoever
// receives the text holds the bare key.
QByteArray pemPrivada(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return bioText(bio.get());
}

// Gives both numbers as hexDe writes them: upper case, no leading zeros. OpenSSL allocates the two
// BIGNUMs for the caller, so they are freed here on both paths; BN_free accepts the null left by a
// failed read.
void moduloEExpoente(EVP_PKEY *key, QByteArray &modulo, QByteArray &expoente)
{
    BIGNUM *n = nullptr, *e = nullptr;
    if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n) != 1
        || EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) != 1) {
        BN_free(n);
        BN_free(e);
        fail(QStringLiteral("Erro ao ler a Chave"));
    }
    modulo = hexDe(n);
    expoente = hexDe(e);
    BN_free(n);
    BN_free(e);
}

// A wrong signature, one of the wrong length and a failure inside OpenSSL all give false; nothing
// is thrown here.
bool verificaAssinatura(EVP_PKEY *key, const EVP_MD *md, const QByteArray &conteudo, const QByteArray &assinatura)
{
    MdCtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, key) == 1
                    && EVP_DigestVerifyUpdate(ctx.get(), conteudo.constData(), size_t(conteudo.size())) == 1
                    && EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                             size_t(assinatura.size()))
                           == 1;
    // A failed check leaves entries in the thread's OpenSSL error queue; they are dropped so that
    // a later call does not report them as its own.
    ERR_clear_error();
    return ok;
}

// An SSH wire field: the length in four bytes, highest first, then the bytes. "ssh-rsa" becomes 00
// 00 00 07 followed by its 7 letters, 11 bytes in all.
QByteArray campoSsh(const QByteArray &bytes)
{
    QByteArray r(4, '\0');
    const quint32 n = quint32(bytes.size());
    r[0] = char(n >> 24);
    r[1] = char(n >> 16);
    r[2] = char(n >> 8);
    r[3] = char(n);
    return r + bytes;
}

// hexDe drops leading zeros, so the count of digits can be odd: "10001" is padded to "010001" and
// gives the bytes 01 00 01.
QByteArray bytesDeHex(QByteArray hex)
{
    if (hex.size() % 2)
        hex.prepend('0');
    return QByteArray::fromHex(hex);
}

QByteArray sign(const QByteArray &privatePem, const QByteArray &content, const EVP_MD *md = EVP_md5())
{
    KeyPtr key = privatePem.contains("<modulo>") ? chaveDoXml(privatePem) : readPrivateKey(privatePem);
    MdCtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t size = 0;
    // The first EVP_DigestSignFinal, with no buffer, only asks for the largest size; the second
    // writes the signature and sets the real size, to which the array is then cut. With a 1024-bit
    // key both are 128.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, key.get()) != 1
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
    // Trailing CR and LF are skipped, then the line is measured backwards. With 500 bytes ending
    // in CRLF, end is 498 and start is 239. Only the letters "EAD" are compared, in any case; the
    // 256 characters after them are not examined here.
    qsizetype end = content.size();
    while (end > 0 && (content.at(end - 1) == '\r' || content.at(end - 1) == '\n'))
        --end;
    if (end < kEadLength)
        return -1;
    const qsizetype start = end - kEadLength;
    return content.mid(start, 3).toUpper() == "EAD" ? start : -1;
}

} // namespace

// Returns the bare hexadecimal signature without the "EAD" prefix and leaves the file alone. The
// bytes are signed as they stand, including an EAD line already at the end; no line break is
// added, unlike in AssinarArquivoComEAD.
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

// With RemoveEADSeExistir the old line is replaced; without it, the old line stays, becomes part
// of the signed content, and the new one goes below it.
QString TPdvEAD::AssinarArquivoComEAD(const QString &NomeArquivo, bool RemoveEADSeExistir)
{
    QByteArray content = readAll(NomeArquivo);
    if (RemoveEADSeExistir) {
        const qsizetype start = eadStart(content);
        if (start >= 0)
            content.truncate(start);
    }
    // The break must be added before signing: the verifier cuts the content right where "EAD"
    // begins, so the break is among the signed bytes. An empty file is signed as a single CRLF;
    // one that already ends in LF gets nothing more.
    if (content.isEmpty() || !content.endsWith('\n'))
        content.append("\r\n");

    QByteArray chave;
    if (OnGetChavePrivada)
        OnGetChavePrivada(chave);
    // An event that is not set or that leaves the key blank ends here, before the file is opened
    // for writing.
    if (chave.trimmed().isEmpty())
        fail(QStringLiteral("Erro ao ler a Chave"));
    const QString ead = QStringLiteral("EAD") + QString::fromLatin1(sign(chave, content).toHex().toUpper());

    // Written whole only once the signature exists, through a synced file renamed over the old
    // one: a failure, a full disk or a kill leaves the file as it was.
    QSaveFile file(NomeArquivo);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Erro ao gravar LineBreak"));
    // No line break follows the EAD line; eadStart accepts the file with or without one.
    const QByteArray assinado = content + ead.toLatin1();
    if (file.write(assinado) != assinado.size())
        fail(QStringLiteral("Erro ao gravar LineBreak"));
    PONTO_TESTE("ead-assinatura");
    if (!file.commit())
        fail(QStringLiteral("Erro ao gravar LineBreak"));
    return ead;
}

namespace {

// The event is asked on each call and the key is not kept. Blank text counts as no key, but the
// text is handed back untrimmed.
QByteArray textoPrivado(const TPdvEAD &e)
{
    QByteArray chave;
    if (e.OnGetChavePrivada)
        e.OnGetChavePrivada(chave);
    if (chave.trimmed().isEmpty())
        fail(QStringLiteral("Erro ao ler a Chave"));
    return chave;
}

// The event may supply either the XML with a <modulo> element or a PEM public key; the lower-case
// tag decides which reader is used.
KeyPtr chavePublica(const TPdvEAD &e)
{
    QByteArray chave;
    if (e.OnGetChavePublica)
        e.OnGetChavePublica(chave);
    if (chave.trimmed().isEmpty())
        fail(QStringLiteral("Chave RSA Publica não especificada no evento: \"OnGetChavePublica\""));
    return chave.contains("<modulo>") ? chaveDoXml(chave) : readPublicKey(chave);
}

// Every line gets a CRLF, the last one too, so a list hashes or verifies the same as a Latin-1
// file whose lines all end in CRLF.
QByteArray linhas(const QStringList &l)
{
    QByteArray r;
    for (const QString &x : l)
        r += x.toLatin1() + "\r\n";
    return r;
}

} // namespace

// Returns true or throws; it never returns false. With a given EAD the whole content is what was
// signed; with an empty one the signature is taken from the end of the content, and the rest is
// what was signed.
bool TPdvEAD::VerificarEADConteudo(const QByteArray &conteudo, const QString &EAD)
{
    QString ead = EAD.trimmed();
    QByteArray assinado = conteudo;
    if (ead.isEmpty()) {
        const QByteArray lida = LeEAD(conteudo);
        ead = QString::fromLatin1(lida).trimmed();
        // LeEAD returns the line with the breaks after it, so its size is exactly the tail to
        // drop: for 500 bytes ending in CRLF it is 261, which leaves the 239 bytes before "EAD".
        // It has to be the untrimmed size.
        assinado.chop(lida.size());
    }
    if (ead.left(3).toUpper() == QLatin1String("EAD"))
        ead.remove(0, 3);
    if (ead.isEmpty())
        fail(QStringLiteral("Registro EAD não informado ou não existe no final do Arquivo"));
    // Half the length rounded, halves to the even neighbour.
    int metade = int(ead.size() / 2);
    // 256 digits give 128. 255 give 127, which is odd and goes up to 128; 257 give 128, which is
    // even and stays. 254 and 258 end at 127 and 129 and are refused.
    if (ead.size() % 2 && metade % 2)
        ++metade;
    if (metade != 128)
        fail(QStringLiteral("EAD deve conter 256 caracteres"));
    KeyPtr key = chavePublica(*this);
    // Only a PKCS#1 v1.5 signature over MD5 is accepted.
    if (verificaAssinatura(key.get(), EVP_md5(), assinado, QByteArray::fromHex(ead.toLatin1())))
        return true;
    fail(QStringLiteral("Não foi possível verificar a assinatura do arquivo:\n\n"
                        "Verifique se a chave pública informada é a correta e se o arquivo não foi assinado com a "
                        "biblioteca de um fabricante de ECF: esses fabricantes criptografam o MD5 antes da "
                        "assinatura, e então só o aplicativo eECFc consegue verificá-la."));
}

// The empty EAD makes the check look for the signature at the end of the file itself.
bool TPdvEAD::VerificarEADArquivo(const QString &NomeArquivo)
{
    return VerificarEADConteudo(readAll(NomeArquivo), QString());
}

bool TPdvEAD::VerificarEAD(const QString &AString)
{
    return VerificarEADConteudo(AString.toLatin1(), QString());
}

bool TPdvEAD::VerificarEAD(QStringList &AStringList)
{
    if (AStringList.isEmpty())
        fail(QStringLiteral("Conteudo Informado é vazio"));
    // The last line is taken out of the caller's own list, which stays one line shorter even when
    // the check throws. If that line is blank, the signature is looked for at the end of the
    // remaining lines.
    const QString ead = AStringList.takeLast();
    return VerificarEADConteudo(linhas(AStringList), ead);
}

// Returns the line in upper case followed by the untouched line breaks after it, or empty when
// there is none. VerificarEADConteudo and RemoveEADArquivo use the size of this result to cut the
// content, so it must stay equal to the length of the tail.
QByteArray TPdvEAD::LeEAD(const QByteArray &conteudo)
{
    const qsizetype start = eadStart(conteudo);
    return start < 0 ? QByteArray() : conteudo.mid(start).trimmed().toUpper() + conteudo.mid(start + kEadLength);
}

QString TPdvEAD::LeEADArquivo(const QString &NomeArquivo)
{
    return QString::fromLatin1(LeEAD(readAll(NomeArquivo)));
}

// Without an EAD line it returns an empty string and does not write the file. Otherwise the line
// and the breaks after it go, while the break before it stays. The file is replaced only by the
// commit, so a failed write leaves the old one.
QString TPdvEAD::RemoveEADArquivo(const QString &NomeArquivo)
{
    const QByteArray conteudo = readAll(NomeArquivo);
    const QByteArray ead = LeEAD(conteudo);
    if (ead.isEmpty())
        return QString();
    QSaveFile file(NomeArquivo);
    const QByteArray resto = conteudo.left(conteudo.size() - ead.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(resto) != resto.size() || !file.commit())
        fail(QStringLiteral("Erro ao gravar o arquivo %1").arg(NomeArquivo));
    return QString::fromLatin1(ead);
}

// The buffer has room for the largest digest and tamanho receives the real length: MD5 fills 16
// bytes, which is 32 digits as outHexa.
QByteArray TPdvEAD::CalcularHash(const QByteArray &conteudo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(conteudo.constData(), size_t(conteudo.size()), md, &tamanho, digestDe(Digest), nullptr) != 1)
        fail(QStringLiteral("Erro ao calcular Hash"));
    return saida(QByteArray(reinterpret_cast<const char *>(md), int(tamanho)), OutputType);
}

QByteArray TPdvEAD::CalcularHash(const QStringList &AStringList, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType)
{
    return CalcularHash(linhas(AStringList), Digest, OutputType);
}

QByteArray TPdvEAD::CalcularHashArquivo(const QString &NomeArquivo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType)
{
    return CalcularHash(readAll(NomeArquivo), Digest, OutputType);
}

// Signs with whichever digest is asked for, whereas the check of an EAD line accepts MD5 alone.
QByteArray TPdvEAD::CalcularAssinatura(const QByteArray &conteudo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType)
{
    return saida(sign(textoPrivado(*this), conteudo, digestDe(Digest)), OutputType);
}

QByteArray TPdvEAD::CalcularAssinaturaArquivo(const QString &NomeArquivo, TPdvEADDgst Digest,
                                              TPdvEADDgstOutput OutputType)
{
    return CalcularAssinatura(readAll(NomeArquivo), Digest, OutputType);
}

// Assinatura is the raw bytes, so a signature obtained as hexadecimal or Base64 must be decoded
// first. A mismatch returns false, but a missing or unreadable key still throws.
bool TPdvEAD::VerificarAssinatura(const QByteArray &conteudo, const QByteArray &Assinatura, TPdvEADDgst Digest)
{
    KeyPtr key = chavePublica(*this);
    return verificaAssinatura(key.get(), digestDe(Digest), conteudo, Assinatura);
}

QString TPdvEAD::MD5FromString(const QString &AString)
{
    return QString::fromLatin1(CalcularHash(AString.toLatin1(), TPdvEADDgst::dgstMD5, TPdvEADDgstOutput::outHexa));
}

QString TPdvEAD::MD5FromFile(const QString &APathArquivo)
{
    return QString::fromLatin1(CalcularHashArquivo(APathArquivo, TPdvEADDgst::dgstMD5, TPdvEADDgstOutput::outHexa));
}

// Gives the hexadecimal digits alone; the caller puts "EAD" in front to form the line. The content
// is signed exactly as passed, with no line break added.
QString TPdvEAD::CalcularEAD(const QByteArray &conteudo)
{
    return QString::fromLatin1(CalcularAssinatura(conteudo, TPdvEADDgst::dgstMD5, TPdvEADDgstOutput::outHexa));
}

void TPdvEAD::GerarChaves(QByteArray &AChavePublica, QByteArray &AChavePrivada)
{
    // The size is tied to the EAD format: 1024 bits make the 128-byte signature that kEadLength
    // and VerificarEADConteudo count on.
    KeyPtr key(EVP_RSA_gen(1024), &EVP_PKEY_free);
    if (!key)
        fail(QStringLiteral("Erro ao gerar par de Chaves RSA"));
    AChavePrivada = pemPrivada(key.get());
    AChavePublica = pemPublica(key.get());
}

QByteArray TPdvEAD::CalcularChavePublica()
{
    return ChavePublicaDe(textoPrivado(*this));
}

// For a 1024-bit key the modulus has 256 digits; an exponent of 65537 is given as "10001".
void TPdvEAD::CalcularModuloeExpoente(QString &Modulo, QString &Expoente)
{
    KeyPtr key = chavePublica(*this);
    QByteArray m, e;
    moduloEExpoente(key.get(), m, e);
    Modulo = QString::fromLatin1(m);
    Expoente = QString::fromLatin1(e);
}

// The names modulo and expoente_publico are the ones chaveDoXml searches for, so this text can be
// read back by ConverteXMLeECFcParaOpenSSL or returned by OnGetChavePublica.
QString TPdvEAD::GerarXMLeECFc(const QString &NomeSwHouse)
{
    QString m, e;
    CalcularModuloeExpoente(m, e);
    const QStringList l{QStringLiteral("<?xml version=\"1.0\"?>"),
                        QString(),
                        QStringLiteral("<empresa_desenvolvedora>"),
                        QStringLiteral("  <nome>") + NomeSwHouse + QStringLiteral("</nome>"),
                        QStringLiteral("  <chave>"),
                        QStringLiteral("    <modulo>") + m + QStringLiteral("</modulo>"),
                        QStringLiteral("    <expoente_publico>") + e + QStringLiteral("</expoente_publico>"),
                        QStringLiteral("  </chave>"),
                        QStringLiteral("</empresa_desenvolvedora>")};
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The file takes its name from NomeSwHouse, with ".xml" added, inside the folder. Returns true or
// throws, and an existing file is replaced only at the commit.
bool TPdvEAD::GerarXMLeECFc(const QString &NomeSwHouse, const QString &Diretorio)
{
    QString pasta = QDir::fromNativeSeparators(Diretorio);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    const QByteArray xml = GerarXMLeECFc(NomeSwHouse).toLatin1();
    QSaveFile f(pasta + NomeSwHouse + QStringLiteral(".xml"));
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        fail(QStringLiteral("Erro ao gravar o arquivo %1").arg(f.fileName()));
    return true;
}

QByteArray TPdvEAD::ConverteXMLeECFcParaOpenSSL(const QString &ArquivoXML)
{
    if (!QFileInfo::exists(ArquivoXML))
        fail(QStringLiteral("Arquivo: ") + ArquivoXML + QStringLiteral(" não encontrado!"));
    KeyPtr key = chaveDoXml(readAll(ArquivoXML));
    return pemPublica(key.get());
}

QString TPdvEAD::ConverteChavePublicaParaOpenSSH()
{
    KeyPtr key = chavePublica(*this);
    QByteArray m, e;
    moduloEExpoente(key.get(), m, e);
    // The order is fixed by the format: type, exponent, modulus. SSH integers are signed and the
    // top bit of the modulus is set, so without the zero byte it would read as negative. With 1024
    // bits and exponent 65537 the fields take 11 + 7 + 133 = 151 bytes.
    const QByteArray blob =
        campoSsh("ssh-rsa") + campoSsh(bytesDeHex(e)) + campoSsh(QByteArray(1, '\0') + bytesDeHex(m));
    return QStringLiteral("ssh-rsa ") + QString::fromLatin1(blob.toBase64());
}

QByteArray TPdvEAD::ConverterChavePublicaDeOpenSSH(const QString &AChavePublicaOpenSSH)
{
    // The second word of the line is the Base64 part, so a comment after it is ignored.
    const QByteArray blob = QByteArray::fromBase64(AChavePublicaOpenSSH.section(QLatin1Char(' '), 1, 1).toLatin1());
    qsizetype pos = 0;
    bool ok = true;
    // Reads the field at pos and moves past it. Once a field does not fit, ok stays false for
    // good, so the three reads can run in a row and be tested once at the end.
    auto campo = [&]() {
        if (pos + 4 > blob.size()) {
            ok = false;
            return QByteArray();
        }
        // The uchar casts keep bytes from 80 up from being sign-extended and spoiling the length.
        const quint32 n = (quint32(uchar(blob[pos])) << 24) | (quint32(uchar(blob[pos + 1])) << 16)
                          | (quint32(uchar(blob[pos + 2])) << 8) | quint32(uchar(blob[pos + 3]));
        pos += 4;
        // The announced length is compared with the bytes that are left before anything is taken,
        // so a false length is refused instead of giving a shortened field.
        if (qsizetype(n) > blob.size() - pos) {
            ok = false;
            return QByteArray();
        }
        const QByteArray r = blob.mid(pos, qsizetype(n));
        pos += qsizetype(n);
        return r;
    };
    // Each call advances pos, so these three must stay separate statements in the order of the
    // fields.
    const QByteArray tipo = campo();
    const QByteArray e = campo();
    const QByteArray m = campo();
    if (!ok || tipo != "ssh-rsa")
        fail(QStringLiteral("Conteudo de chave Publica de OpenSSH inválido"));
    // The zero byte in front of the modulus needs no removal, as leading zeros do not change the
    // number.
    KeyPtr key = chaveDe(QString::fromLatin1(m.toHex()), QString::fromLatin1(e.toHex()));
    return pemPublica(key.get());
}

void TPdvEAD::LerChavesArquivoPFX(const QString &AArquivoPFX, const QByteArray &Senha, QByteArray &AChavePublica,
                                  QByteArray &AChavePrivada)
{
    LerChavesPFX(readAll(AArquivoPFX), Senha, AChavePublica, AChavePrivada);
}

void TPdvEAD::LerChavesPFX(const QByteArray &ADadosPFX, const QByteArray &Senha, QByteArray &AChavePublica,
                           QByteArray &AChavePrivada)
{
    BioPtr bio(BIO_new_mem_buf(ADadosPFX.constData(), int(ADadosPFX.size())), &BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr,
                                                        &PKCS12_free);
    if (!p12) {
        ERR_clear_error();
        fail(QStringLiteral("Erro ao ler PFX"));
    }
    EVP_PKEY *pkey = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *ca = nullptr;
    // A failure here may be a wrong password or a cipher that the default provider lacks, so any
    // failure gets one more try after the legacy provider is loaded. A wrong password fails the
    // second time too.
    int ok = PKCS12_parse(p12.get(), Senha.constData(), &pkey, &cert, &ca);
    if (ok != 1) {
        ERR_clear_error();
        CertificateStore::loadLegacyProvider(); // old PKCS#12 files: RC2 and 3DES
        ok = PKCS12_parse(p12.get(), Senha.constData(), &pkey, &cert, &ca);
    }
    // Only the private key is used; the certificate and its chain are freed whether or not the
    // parse worked, as both calls accept null.
    X509_free(cert);
    sk_X509_pop_free(ca, X509_free);
    KeyPtr key(pkey, &EVP_PKEY_free);
    // A PFX that parses but holds no private key ends in the same error. The outputs are assigned
    // only after this test, so this failure leaves the caller's values alone.
    if (ok != 1 || !key) {
        ERR_clear_error();
        fail(QStringLiteral("Erro ao interpretar PFX"));
    }
    AChavePrivada = pemPrivada(key.get());
    AChavePublica = pemPublica(key.get());
}

void TPdvEAD::AssinaArquivo(const QString &arquivo)
{
    AssinarArquivoComEAD(arquivo, true);
}

// The caller chooses the size, but EAD lines need 1024 bits: a 2048-bit key signs into 512 digits,
// which VerificarEADConteudo refuses.
QByteArray TPdvEAD::GerarChavePrivada(int bits)
{
    KeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)), &EVP_PKEY_free);
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!key || !bio || PEM_write_bio_PrivateKey_traditional(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail(QStringLiteral("Erro ao gerar a Chave"));
    return bioText(bio.get());
}

// Accepts a private key in PEM only, as it does not look for the XML form. CalcularChavePublica
// passes the event's key through here.
QByteArray TPdvEAD::ChavePublicaDe(const QByteArray &chavePrivada)
{
    KeyPtr key = readPrivateKey(chavePrivada);
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1)
        fail(QStringLiteral("Erro ao ler a Chave"));
    return bioText(bio.get());
}
