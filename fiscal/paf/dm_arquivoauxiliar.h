// The PAF auxiliary file ArquivoAuxiliar.aax of the data module: the record, its reading and
// rewriting, the serial-number and grand-total checks, the branch identity and the folder
// of the PAF files.
#pragma once

#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class FbDatabase;
class TClientDataSet;
class TPdvECF;
class TSistema;

// The auxiliary file's record (the data module's pArquivoAuxiliar). Fields in file order
// are listed by TArquivoAuxiliar::lineFields().
class TArquivoAuxiliar {
public:
    QString IncricaoEstadualZelto;
    QString IncricaoMunicipalZelto;
    QString CNPJZelto;
    QString RazaoSocialZelto;
    QString EnderecoZelto;
    QString TelefoneZelto;
    QString ContatoZelto;
    QString BairroZelto;
    QString MunicipioZelto;
    QString UFZelto;
    QString DenominacaoZelto;
    QString Aplicativo;
    QString Versao;
    QString MD5;
    QString NumeroSerie;
    QString GrandeTotal;
    QString TipoECF;
    QString MarcaECF;
    QString ModeloECF;
    QString VersaoSBECF;
    QString MarcaTNCI;
    QString ModeloTNCI;
    QString VersaoTNCI;
    QString NumLaudo;
    QString MD5TXT;
    bool Ok = false;

    // The first 20 characters of the serial: what every PAF row and look-up carries. It
    // comes from a file the user can write, so statements take it as a bound parameter.
    QString NumeroSerie20() const { return NumeroSerie.left(20); }

    // Field of line 1..25 of the file; null past the last line.
    QString *lineField(int line);
};

// The branch's identity, each field padded with blanks or cut to its width.
class TInformacaoFilial {
public:
    QString CNPJFilial;         // 14
    QString InscricaoEstadual;  // 14
    QString InscricaoMunicipal; // 14
    QString RazaoSocial;        // 50
    QString Endereco;           // 40
    QString Numero;             // 10
    QString Bairro;             // 20
    QString Municipio;          // 40
    QString UF;                 // 2
    QString CEP;                // 8
    QString Fax;                // 10: area code (2) and number (8), zero-padded
    QString Complemento;        // 22
    bool Ok = false;
};

// PafAuxiliaryFile is TFrmDM.ArquivoAuxiliar with its two checks. The data module (and the
// screens through it) hold one; the printer, the settings row and the record to refresh
// are the data module's. It shows its own messages, as the fiscal screens expect, and
// releases the input block before each; it never raises. The file is supplied with the
// installation: the program never creates it.
class PafAuxiliaryFile {
public:
    using GeraMD5 = std::function<QString(const TArquivoAuxiliar &registro)>;

    // `arquivo`: the file (the program's is caminhoPadrao); `iniEstacao`: the station INI
    // ViduRID_PAF_ECF.ini (the program's is its station's).
    PafAuxiliaryFile(const QString &arquivo, const QString &iniEstacao);
    ~PafAuxiliaryFile();
    // Moved only before a renewal is asked for: the renewal belongs to the object that asked.
    PafAuxiliaryFile(PafAuxiliaryFile &&) = default;

    // The system's per-user folder + "ArquivoAuxiliar.aax".
    static QString caminhoPadrao(const TSistema &sistema);
    QString arquivo() const { return m_arquivo; }

    void setEcf(TPdvECF *ecf) { m_ecf = ecf; }
    void setPropriedade(const TClientDataSet *propriedade) { m_propriedade = propriedade; }
    // The record the checks refresh (the data module's pArquivoAuxiliar); may stay unset.
    void setDestino(TArquivoAuxiliar *destino) { m_destino = destino; }
    // The MD5 list writer (PafMd5List::GeraMD5PAFECF) for a rewrite with Valor 0.
    void setGeraMD5(GeraMD5 gera) { m_geraMD5 = std::move(gera); }
    // The scrambling key; chaveEmbaralhamento() unless set.
    void setChave(const QString &chave) { m_chave = chave; }

    // Tipo other than 0 reads the file. Tipo 0 rewrites it: Valor > 0 becomes the grand total
    // (line 21), Valor 0 renews the MD5 list and stores its digest (line 25; a list that
    // could not be made leaves the file as it was and Ok false), a negative Valor changes
    // no line; after a rewrite only Ok is meaningful.
    TArquivoAuxiliar ArquivoAuxiliar(int Tipo, Currency Valor);
    // The start's rewrite with Valor 0 and a reading kept in the record, made once the
    // digests of the program's files are in (digestos) without waiting for them here. Until
    // it is done every use of the file finishes it first, so no fiscal operation sees the
    // previous list's digest.
    void RenovaListaMD5(const QFuture<void> &digestos);
    bool RenovacaoPendente() const { return m_renovacaoPendente; }

    // True when the printer is the registered one, or the check does not apply.
    bool VerificaNumSerie();
    // True when the printer's grand total equals the stored one, or the check does not apply.
    bool VerificaGrandeTotal();

    // The station type from CbTipoPDV_ItemIndex of the station INI (0 when missing).
    int TipoPDV() const;

    // The branch of the settings row (PRS_COD) with its town; "Filial não cadastrada, favor
    // verificar!" and Ok false when missing.
    static TInformacaoFilial InformacaoFilial(FbDatabase &conexao, const TClientDataSet &propriedade);
    // Where the PAF files are written, with a trailing separator, created when missing:
    // PDV_PROGRAM_ROOT when set, else "Programa" under the data root.
    static QString DiretorioPAFECF(const TSistema &sistema);

private:
    // A file as last read or written here, known by its size and time: a till reads the
    // file after every item, and parsing and unscrambling it each time is most of that.
    // Identity, size and change time of a file (a rewrite through a renamed file changes
    // the identity, one in place the time, to the nanosecond).
    struct Marca {
        quint64 no = 0;
        qint64 tamanho = -1;
        qint64 alteradoNs = 0;
        bool operator==(const Marca &) const = default;
    };
    static Marca marca(const QByteArray &nativo);
    // The file's lines as Latin-1 bytes, without their line ends.
    using Linhas = QList<QByteArray>;
    struct Copia {
        Marca marca;
        Linhas linhas;
        QString chave;  // the key `registro` was unscrambled with; empty: not yet
        TArquivoAuxiliar registro;
    };
    // The file's lines, read again only when its mark `agora` differs from the copy's; null
    // when it cannot be read.
    const Linhas *linhas(const Marca &agora) const;
    bool registroAtual(const QString &key) const { return !m_copia.chave.isEmpty() && m_copia.chave == key; }
    bool lido(TArquivoAuxiliar &registro, const QString &key) const;
    // `lida`: what the changed line reads as, when known; null: unscrambled from the line.
    void escrito(Linhas &&lines, const QString &key, int mudada, const QString *lida);

    QString chave() const;
    // ArquivoAuxiliar with the station type already read by the caller.
    TArquivoAuxiliar arquivoAuxiliar(int tipoPDV, int Tipo, Currency Valor);
    TArquivoAuxiliar le(int tipoPDV);
    void copiaParaDestino(const TArquivoAuxiliar &registro);
    QString propriedade(const char *campo) const;
    void concluiRenovacao();

    QString m_arquivo;
    QString m_iniEstacao;
    // The two paths as the system calls take them, encoded once.
    QByteArray m_arquivoNativo;
    QByteArray m_iniNativo;
    QString m_chave;
    TPdvECF *m_ecf = nullptr;
    const TClientDataSet *m_propriedade = nullptr;
    TArquivoAuxiliar *m_destino = nullptr;
    GeraMD5 m_geraMD5;
    mutable Copia m_copia;
    mutable Marca m_ini;
    mutable int m_tipoPdv = 0;
    // The stored grand total's text and the value it reads as: the text the last rewrite stored
    // from its value, or the last one parsed; another text is parsed again.
    struct GrandeTotalLido {
        QString texto;
        Currency valor;
        bool lido = false;
    };
    GrandeTotalLido m_grandeTotal;
    bool m_renovacaoPendente = false;
    QFuture<void> m_digestos;
    std::unique_ptr<QFutureWatcher<void>> m_vigia;
};

// Reads the auxiliary file into a record without any message: lines trimmed and
// unscrambled with the key; false when the file cannot be read.
bool LeArquivoAuxiliar(const QString &arquivo, const QString &chave, TArquivoAuxiliar &registro);

// The installation's step that stands in for the maker's installer on a station whose printer
// is the emulator: writes the auxiliary file with the program's identity (name, version, MD5 of
// the executable, certification report) and the printer's (serial, basic software, grand total),
// 24 scrambled lines; the main frame adds the MD5 list's digest at its next start. An existing
// file is never replaced. Empty when written, else why not.
QString CriaArquivoAuxiliar(const QString &arquivo, const QString &chave, TPdvECF &ecf, const QString &executavel,
                            const QString &versao, const QString &laudo);
