// The encrypted auxiliary file (AAC) of the PAF rules: the software house, the program and its
// profile, the fiscal printers authorised for the shop with the last grand total seen on each,
// and the MD5 of the authenticated-files list, as one enciphered INI text closed by its CRC-16.
#pragma once

#include <fiscal/paf/pdvpafclass.h>

#include <platform/pdverror.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <functional>

class TSistema;

class EPdvAAC : public PdvError {
public:
    using PdvError::PdvError;
};
class EPdvAAC_ArqNaoEncontrado : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};
class EPdvAAC_SemNomeArquivo : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};
class EPdvAAC_SemChave : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};
class EPdvAAC_SemResposta : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};
class EPdvAAC_ArquivoInvalido : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};
class EPdvAAC_NumSerieNaoEncontrado : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};
// Raised by a printer driver whose grand total does not agree with the file.
class EPdvAAC_ValorGTInvalido : public EPdvAAC {
public:
    using EPdvAAC::EPdvAAC;
};

// The installation's key of the file: the environment variable PDV_AAC_KEY, else the key AAC_KEY
// of [Credenciais] in "Credenciais.ini" of the system data folder, else the file "ChaveAAC.key" of
// the data folder, made on first use (random, readable by its owner only). Never logged or shown;
// empty when it cannot be read or made.
QByteArray chaveAAC(const TSistema &sistema);

class TPdvAAC {
public:
    using TAntesArquivo = std::function<void(bool &Continua)>;
    using TOnCrypt = std::function<void(const QByteArray &Conteudo, QByteArray &Resposta)>;
    using TNotificacao = std::function<void(TPdvAAC &Sender)>;

    // The system whose data folder keeps the installation's key; it outlives the object.
    explicit TPdvAAC(const TSistema &sistema) : m_sistema(&sistema) {}

    // The log of every step; empty: none. The key never reaches it.
    QString ArqLOG;
    // Keep the previous file as name.bak on each save.
    bool CriarBAK = true;
    // The file's modification time when it was last read or written; invalid: the content is not
    // to be trusted and is read again before use.
    QDateTime DtHrArquivo;
    bool ArquivoInvalido() const { return !DtHrArquivo.isValid(); }
    bool EfetuarFlush = true;
    bool GravarDadosPAF = true;
    bool GravarDadosSH = true;
    bool GravarTodosECFs = true;
    bool GravarConfigApp = true;

    QString NomeArquivoAux() const { return m_nomeArquivoAux; }
    // A bare name lives in the program's folder.
    void SetNomeArquivoAux(const QString &nome);
    QString NomeCompleto() const { return m_nomeCompleto; }
    // The folder of bare names; the running program's unless set.
    QString PastaPrograma;

    TAntesArquivo OnAntesAbrirArquivo;
    TAntesArquivo OnAntesGravarArquivo;
    // A host's own cipher, both directions.
    TOnCrypt OnCrypt;
    TOnCrypt OnDeCrypt;
    TNotificacao OnDepoisAbrirArquivo;
    TNotificacao OnDepoisGravarArquivo;
    // The key; unset: the installation's (chaveAAC).
    std::function<void(QByteArray &Chave)> OnGetChave;

    QStringList Params;
    TPdvECFIdentificacaoPAF IdentPAF;

    // Asked at each use.
    QByteArray Chave() const;

    void AbrirArquivo();
    // Written whole under the name (a kill leaves the old file or the new one), enciphered.
    void SalvarArquivo();
    void VerificaReCarregarArquivo();
    // The printer whose trimmed serial is the trimmed argument; none: nullptr.
    TPdvAACECF *AchaECF(const QString &NumSerie);
    // The position of the printer with exactly that serial, or -1.
    int AchaIndiceECF(const QString &NumeroSerie);
    // 0 agrees (at two decimals), -1 serial not listed, -2 differs (ValorGT then holds the file's).
    int VerificarGTECF(const QString &NumeroSerie, double &ValorGT);
    void AtualizarValorGT(const QString &NumeroSerie, double ValorGT);
    void AtualizarMD5(const QString &AMD5);

    // The file's own cipher: AES-256 in counter mode under the SHA-256 of the key, a random
    // 16-byte nonce in front.
    static QByteArray Cifrar(const QByteArray &texto, const QByteArray &chave);
    static QByteArray Decifrar(const QByteArray &cifrado, const QByteArray &chave);
    // The INI text with its "CRC:" line, as it is enciphered.
    QByteArray TextoArquivo() const;

private:
    void log(const QString &texto) const;
    QByteArray cifra(const QByteArray &texto) const;
    QByteArray decifra(const QByteArray &cifrado) const;
    QString nomeBak() const;

    const TSistema *m_sistema;
    QString m_nomeArquivoAux;
    QString m_nomeCompleto;
};
