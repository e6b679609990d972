// The electronic signature (EAD) of PAF files: the last line "EAD" + the RSA signature
// of the MD5 digest of everything before it, in upper-case hexadecimal.
#pragma once

#include <core/dmcomponents.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <platform/pdverror.h>

class EPdvEADException : public PdvError {
public:
    using PdvError::PdvError;
};

// TPdvEAD signs and checks files for the data module ("PdvEAD"); the fiscal printer signs
// through it. It holds no key: it asks its two events each time, and the data module
// answers them from its settings. It never logs or shows a key. Failures raise
// EPdvEADException ("Erro ao ler a Chave" when no usable key comes back).
enum class TPdvEADDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
// Upper-case hexadecimal, trimmed Base64, or the raw bytes.
enum class TPdvEADDgstOutput { outHexa, outBase64, outBinary };

class TPdvEAD : public EadComponent {
public:
    using TPdvEADGetChave = std::function<void(QByteArray &Chave)>;

    TPdvEADGetChave OnGetChavePrivada;
    TPdvEADGetChave OnGetChavePublica;

    // The signature of the MD5 digest of the file's bytes, upper-case hexadecimal, no prefix.
    QString CalcularEADArquivo(const QString &NomeArquivo);
    // Appends CR LF when the file does not end in a line feed, then "EAD" + the signature
    // of the whole file as it then stands, without a line break; returns that line. With
    // RemoveEADSeExistir an EAD line already at the end is replaced.
    QString AssinarArquivoComEAD(const QString &NomeArquivo, bool RemoveEADSeExistir);
    // True when the file ends in an EAD line that the public key accepts (RSA PKCS#1 v1.5 over
    // MD5) for the bytes before it; a missing, malformed or wrong one raises.
    bool VerificarEADArquivo(const QString &NomeArquivo);
    // Text forms: the EAD read from the end of the text (ISO-8859-1 bytes).
    bool VerificarEAD(const QString &AString);
    // The last line is the EAD; it is taken out of the list, the rest (CR LF after each) verified.
    bool VerificarEAD(QStringList &AStringList);
    // `EAD` empty: read from the end of the content; otherwise it signs the whole content.
    bool VerificarEADConteudo(const QByteArray &conteudo, const QString &EAD);

    // The EAD line at the end with the line breaks after it, upper case; empty when none.
    static QByteArray LeEAD(const QByteArray &conteudo);
    QString LeEADArquivo(const QString &NomeArquivo);
    // Cuts the EAD line off the file's end; returns what was cut.
    QString RemoveEADArquivo(const QString &NomeArquivo);

    QByteArray CalcularHash(const QByteArray &conteudo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType);
    QByteArray CalcularHash(const QStringList &AStringList, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType);
    QByteArray CalcularHashArquivo(const QString &NomeArquivo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType);
    QByteArray CalcularAssinatura(const QByteArray &conteudo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType);
    QByteArray CalcularAssinaturaArquivo(const QString &NomeArquivo, TPdvEADDgst Digest, TPdvEADDgstOutput OutputType);
    // True when `Assinatura` (raw bytes) signs the content under the public key.
    bool VerificarAssinatura(const QByteArray &conteudo, const QByteArray &Assinatura, TPdvEADDgst Digest);
    QString MD5FromString(const QString &AString);
    QString MD5FromFile(const QString &APathArquivo);
    QString CalcularEAD(const QByteArray &conteudo);

    // A new 1024-bit pair: SubjectPublicKeyInfo and PKCS#1 PEM texts.
    void GerarChaves(QByteArray &AChavePublica, QByteArray &AChavePrivada);
    QByteArray CalcularChavePublica();
    // The public key's modulus and exponent in upper-case hexadecimal.
    void CalcularModuloeExpoente(QString &Modulo, QString &Expoente);
    // The XML form the fiscal authority's checker reads; the second form writes
    // Diretorio + NomeSwHouse + ".xml".
    QString GerarXMLeECFc(const QString &NomeSwHouse);
    bool GerarXMLeECFc(const QString &NomeSwHouse, const QString &Diretorio);
    QByteArray ConverteXMLeECFcParaOpenSSL(const QString &ArquivoXML);
    QString ConverteChavePublicaParaOpenSSH();
    static QByteArray ConverterChavePublicaDeOpenSSH(const QString &AChavePublicaOpenSSH);
    // The pair of a PKCS#12 file opened with Senha (legacy algorithms too).
    void LerChavesArquivoPFX(const QString &AArquivoPFX, const QByteArray &Senha, QByteArray &AChavePublica,
                             QByteArray &AChavePrivada);
    static void LerChavesPFX(const QByteArray &ADadosPFX, const QByteArray &Senha, QByteArray &AChavePublica,
                             QByteArray &AChavePrivada);

    // EadComponent: what the fiscal printer calls; replaces an existing EAD line.
    void AssinaArquivo(const QString &arquivo) override;

    // A new RSA key pair of `bits` bits, exponent 65537, as PEM text of a PKCS#1 private
    // key with CR LF line ends.
    static QByteArray GerarChavePrivada(int bits = 1024);
    // The SubjectPublicKeyInfo PEM text of a private key's public half, CR LF line ends.
    static QByteArray ChavePublicaDe(const QByteArray &chavePrivada);
};
