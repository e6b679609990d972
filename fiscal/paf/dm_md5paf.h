// The signed list of the program's files ArqMD5.txt, whose digest every coupon prints,
// and the key pair of the electronic signature (EAD).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFuture>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class TArquivoAuxiliar;
class TPdvECF;
class TPdvEAD;
class TSistema;

// The EAD private key: the environment variable PDV_EAD_PRIVATE_KEY, else the key
// EAD_PRIVATE_KEY of [Credenciais] in "Credenciais.ini" of the system data folder; the
// value is the PEM text itself or the path of a PEM file. Without a setting the key is
// the file "ChavePrivadaEAD.pem" of the data folder, made on first use (1024-bit RSA,
// readable by its owner only). The key is never logged or shown; empty when it cannot be
// read or made.
QByteArray chavePrivadaEAD(const TSistema &sistema);
// The public key: PDV_EAD_PUBLIC_KEY or EAD_PUBLIC_KEY the same way, else the public half
// of the private key.
QByteArray chavePublicaEAD(const TSistema &sistema);
// The key file used when no setting names one.
QString caminhoChavePrivadaEADPadrao(const TSistema &sistema);
// The EAD component's key events answered with the system's keys; the system outlives it.
void ligaChavesEAD(TPdvEAD &ead, const TSistema &sistema);

// The digests of the program's files, read once per start.
struct DigestosPrograma {
    QStringList nomes;       // the libraries' file names, in list order
    QStringList md5;         // their MD5, upper-case hexadecimal
    QString md5Executavel;   // lower-case hexadecimal
    QString ausente;         // the first listed file that is missing
    bool falhou = false;     // a file that exists could not be read
};

// The program around the list, given at construction. Before a new list is written the version
// engine brings lines 1, 14 and 15 of the auxiliary file (report number, executable digest,
// version) up to date: the program's is the program update's UpdatingArquivoAuxiliar; tests
// count the calls. The other two answer as the running program unless a test says otherwise.
class RenovacaoArquivoAuxiliar {
public:
    virtual ~RenovacaoArquivoAuxiliar();
    virtual void AtualizaArquivoAuxiliar() = 0;
    // The executable's digest as the version engine keeps it (lower-case hexadecimal); none:
    // the MD5 of the executable file, read with the libraries.
    virtual std::optional<QString> Md5Executavel() { return std::nullopt; }
    // How the program is asked to end after a list that could not be written.
    virtual void EncerraPrograma();
};

// PafMd5List is TFrmDM.GeraMD5PAFECF with the data module's two EAD key handlers. The N3
// lines list the program's own files: the libraries given (by default every shared library
// in the program's folder and the project's own libraries the program has loaded or loads on
// demand, by name)
// and, last, the executable. A listed file that is missing ends the program after
// "Arquivo <name> não encontrado no diretorio padrão!" and leaves no list behind.
//
// The digests take a whole read of every program file, so they are read once per start on a
// worker thread (PreparaDigestos, once the main frame shows, so the start does not share its
// processor with them) and the list waits for them
// only when it is written.
class PafMd5List {
public:
    // `sistema`: the data folder of the list file.
    PafMd5List(RenovacaoArquivoAuxiliar &renovacao, const TSistema &sistema);
    ~PafMd5List();
    PafMd5List(PafMd5List &&) = default;

    // The list file; the data folder + "ArqMD5.txt" unless set.
    void setArquivo(const QString &arquivo) { m_arquivo = arquivo; }
    QString arquivo() const { return m_arquivo; }
    // The program's folder and executable; the running program's unless set.
    void setPastaPrograma(const QString &pasta) { m_pasta = pasta; }
    void setExecutavel(const QString &nome) { m_executavel = nome; }
    // The libraries to list, in order; unset: the shared libraries of the program's folder.
    void setBibliotecas(const QStringList &nomes) { m_bibliotecas = nomes; m_bibliotecasDadas = true; }
    // The signer: the printer's AssinaArquivoComEAD when it has one, else the EAD directly.
    void setEcf(TPdvECF *ecf) { m_ecf = ecf; }
    void setEad(TPdvEAD *ead) { m_ead = ead; }

    // Starts reading the digests of the program's files unless already started; the future
    // finishes when they are in.
    QFuture<void> PreparaDigestos();
    // The digests, waiting for them when they are still being read.
    const DigestosPrograma &Digestos();

    // Writes the list again unless the record's MD5 is the executable's and the file already
    // says what it would be written with; returns the list's MD5 in upper-case hexadecimal
    // (empty when it could not be written).
    QString GeraMD5PAFECF(const TArquivoAuxiliar &registro);

private:
    QString md5Exe();
    // The libraries to list: name and path.
    QList<QPair<QString, QString>> bibliotecas() const;
    void assina();

    QString m_arquivo;
    QString m_pasta;
    QString m_executavel;
    QStringList m_bibliotecas;
    bool m_bibliotecasDadas = false;
    QFuture<DigestosPrograma> m_digestos;
    std::optional<DigestosPrograma> m_resultado;
    RenovacaoArquivoAuxiliar &m_renovacao;
    TPdvECF *m_ecf = nullptr;
    TPdvEAD *m_ead = nullptr;
};
