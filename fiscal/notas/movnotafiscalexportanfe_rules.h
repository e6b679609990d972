// The rules of "Exporta nota fiscal": the stored XML of the electronic notes of a number range or
// a period written as a folder tree per issuer, copied to the cloud storage and, in production,
// zipped and mailed to the accountant.
#pragma once

#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>

class FbDatabase;
class NfeComponent;
class TClientDataSet;
class TSistema;
namespace nfe {
class TDanfeSettings;
}

// The dialog's choices.
struct OpcoesExportacao {
    bool porNumero = true; // "Número", else "Emissão"
    int inicial = 0, final_ = 0;
    QDate de, ate;
    QString documento; // "Documento fiscal": empty every issuer
    bool ativo = true;
    QString pastaNfe, pastaNfce;
    bool autorizadas = true, canceladas = true, denegadas = true, cce = true, inutilizadas = true;
    bool xml = true;
    bool pdf = true; // the DANFE or DANFCE as PDF under "PDF/"
    bool imprimir = false; // the DANFE of every note printed
    int tipoImpressao = 0; // mTipo: 0 prints on the current printer, any other value previews
    bool email = true;
    QString contador;
};

// Where a refusal sends the focus.
enum class CampoExportacao { Nenhum, Inicial, Apartir, Autorizadas, Documento };

// What an export wrote.
struct ResultadoExportacao {
    int notas = 0; // notes visited
    QStringList raizes; // the "Num_"/"Emi_" folders written, in order
    QStringList arquivos; // every file written
    bool interrompida = false; // "Yes" to stop after a failure
    QString ultimoModelo;
    struct Emitente {
        QString cnpj, razao;
    };
    QList<Emitente> emitentes; // distinct issuers of the notes visited
};

class MovNotaFiscalExportaNfeRules {
public:
    // sistema: the station's CF-e settings, for the SAT receipts.
    MovNotaFiscalExportaNfeRules(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema);

    // The refusals before anything is written.
    static Result<void> Valida(const OpcoesExportacao &o, CampoExportacao &foco);
    // "Num_1_10" or "Emi_01012026_31012026".
    static QString NomeFaixa(const OpcoesExportacao &o);
    // The cloud key of a note: its access key, or for a voided one its number padded to 44 digits.
    // The DANFE template of the layout PRS_ADAN (1 portrait ... 5 simplified on 80 mm) among the
    // component's configured ones; any other value gives none (the component's own choice).
    static QString ModeloDanfe(const nfe::TDanfeSettings &danfe, int prsAdan);
    static QString ChaveNuvem(const QString &status, const QString &numero, const QString &chave);

    // Asked after a failed file with the question's text: true ("Yes") stops the loop.
    std::function<bool(const QString &pergunta)> Cancela;
    std::function<void(int posicao, int total)> Progresso;
    // The data module's NF-e and NFC-e components, configured per issuer for the PDFs.
    void SetComponentes(NfeComponent *nfe, NfeComponent *nfce)
    {
        m_nfe = nfe;
        m_nfce = nfce;
    }

    // Writes every file of the selection; the refusal when none is selected.
    Result<ResultadoExportacao> Exporta(const OpcoesExportacao &o);

    // Production only (the last note's model's environment 1), "E-mail" ticked and an address:
    // the roots zipped into "Num_..zip", the message to the accountant. The outcome's text:
    // empty when sent, else why nothing was sent. A server that cannot be reached is refused
    // with "Não foi possível conectar no servidor SMTP. Favor verificar!".
    bool Producao(const ResultadoExportacao &r) const;
    Result<QString> EnviaContador(const OpcoesExportacao &o, const ResultadoExportacao &r,
                                  const std::function<void(const QString &)> &status);
    // The message's body.
    static QString Corpo(const ResultadoExportacao &r, const QString &zip);
    // Whether the shop's e-mail is configured (the editor's check); the program sets it.
    std::function<bool()> EmailConfigurado;

private:
    struct NotaExportada;
    // The notes of the selection with their issuer and latest correction letter, in file order.
    QList<QVariantMap> consultaNotas(const OpcoesExportacao &o) const;

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    const TSistema &m_sistema;
    NfeComponent *m_nfe = nullptr;
    NfeComponent *m_nfce = nullptr;
};
