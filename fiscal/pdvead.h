// The electronic signature (EAD) of PAF files: the last line "EAD" + the RSA signature
// of the MD5 digest of everything before it, in upper-case hexadecimal.
#pragma once

#include <core/dmcomponents.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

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
    // True when the file ends in an EAD line that the public key accepts for the bytes
    // before it; false for a missing, malformed or wrong one.
    bool VerificarEADArquivo(const QString &NomeArquivo);

    // EadComponent: what the fiscal printer calls; replaces an existing EAD line.
    void AssinaArquivo(const QString &arquivo) override;

    // A new RSA key pair of `bits` bits, exponent 65537, as PEM text of a PKCS#1 private
    // key with CR LF line ends.
    static QByteArray GerarChavePrivada(int bits = 1024);
    // The SubjectPublicKeyInfo PEM text of a private key's public half, CR LF line ends.
    static QByteArray ChavePublicaDe(const QByteArray &chavePrivada);
};
