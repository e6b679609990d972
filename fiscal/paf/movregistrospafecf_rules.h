// The builder of the "Registros do PAF-ECF" file: the registers filled from the database,
// the file named, written and signed.
#pragma once

#include <core/currency.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class FbStatement;
class FbTransaction;
class TClientDataSet;
class TPdvECF;
class TPdvPAF;
struct TRegistroR01;

// RegistrosPafEcf is TFrmMovRegistrosPAFECF's run without its window: the progress window, the
// Z reduction and the tests call MontaArquivo. It reads through the data module's write
// transaction when work is open on it, through the connection's read transaction otherwise,
// and writes nothing to the database. It fills the data module's writer, saves the file into
// `pasta` (the PAF folder: one path for writing, signing and the message) and signs it through
// the printer. Failures raise; a file half made is never signed.
class RegistrosPafEcf {
public:
    using Status = std::function<void(const QString &texto)>;

    RegistrosPafEcf(FbTransaction &transacao, TPdvPAF &paf, TPdvECF &ecf, const TClientDataSet &propriedade,
                    const TArquivoAuxiliar &auxiliar, const TInformacaoFilial &filial, const QString &pasta);

    // The product condition of a partial stock: " and PRO_COD in (codes) ", or empty. Only whole
    // numbers of the selection's list are taken.
    static QString SelecaoProdutos(const QString &codigos);
    // TNCI brand, model and version, the last 14 of the serial's first 20 characters, the final
    // date as ddmmyyyy and ".txt".
    static QString NomeArquivo(const TArquivoAuxiliar &auxiliar, const QDate &DTF);

    // Runs the nine steps; `status` (may be empty) gets each step's text before it runs.
    // Returns the full path of the signed file; mLocal holds its bare name.
    QString MontaArquivo(const QString &Selecao, const QDate &DTI, const QDate &DTF, const Status &status = {});

    // The partial-totalizer code of a fiscal-note item: taxed CSTs by rate (the first rate of the
    // file 01T..., a rate that already has a code keeps it), "N01", "I01", "F01" for the untaxed
    // groups, empty for a CST in none of them.
    QString TotalizadorParcial(const QString &CST, Currency Aliquota);

    QString mLocal;

private:
    FbTransaction &leitura();
    void registrosU();
    void registrosA(const QDate &DTI, const QDate &DTF);
    void registrosP();
    void registrosE(const QString &Selecao);
    void registrosJ(const QDate &DTI, const QDate &DTF);
    void registrosR(const QDate &DTI, const QDate &DTF);
    // The registers under R01 of the printer `chave` in the period, each read once.
    void registrosR02(FbTransaction &t, TRegistroR01 &r01, const QString &chave, const QDate &DTI, const QDate &DTF);
    void registrosR04(FbTransaction &t, TRegistroR01 &r01, const QString &chave, const QDate &DTI, const QDate &DTF);
    void registrosR06(FbTransaction &t, TRegistroR01 &r01, const QString &chave, const QDate &DTI, const QDate &DTF);

    FbTransaction &m_transacao;
    TPdvPAF &m_paf;
    TPdvECF &m_ecf;
    const TClientDataSet &m_propriedade;
    TArquivoAuxiliar m_auxiliar;
    TInformacaoFilial m_filial;
    QString m_pasta;
    int mIndiceT = 0;
    QStringList mListaAliq;
};

// The fiscal-note digests the register file checks (NFS_MD5, NFI_MD5) and the restore renews:
// the note's issuer CNPJ, issue date, discount, surcharge, net total, status, customer name,
// customer registration, number, series, key and model ("01" when none); an item's adds the
// product reference, text, quantity, unit, price, discount, surcharge, total, CST and rate.
namespace PafDigestNota {
QString nota(const QVariantList &campos);
// The notes the PAF files take: exit notes with an issuer of model 02, or 55 not typed, sent or
// denied ('1', '2', '6'). Columns: NFS_COD, DOF_INF, NFS_DTE, NFS_DES, NFS_ACR, NFS_TON, NFS_STS,
// CLI_RAZ, NFS_INC, NFS_NRO, NFS_SER, NFS_CHA, model text, then NFS_TOP, NFS_MD5.
QString sqlNotas(bool periodo);
// The items of one note (parameter: NFS_COD). Columns: NFI_COD, DOF_INF, NFS_DTE, PRO_CCP,
// NFI_PN1, NFI_QTD, NFI_UND, NFI_VLR, NFI_DES, NFI_ACR, NFI_TOT, NFI_CST, NFI_ICP, NFS_NRO,
// NFS_SER, NFS_CHA, model text, then NFI_MD5.
QString sqlItens();
// Renews NFS_MD5 of every such note and NFI_MD5 of their items inside the caller's work; a note
// without items has no item pass.
void Restaura(FbTransaction &transacao);
// Renews NFS_MD5 of one note and NFI_MD5 of its items, whatever its model and status (the NF-e
// screen's authorisation).
void RenovaNota(FbTransaction &transacao, int NFS_COD);
} // namespace PafDigestNota

// What the PAF-ECF and PAF-NFC-e register files fill the same way.
namespace RegistrosPafComum {
// The caller's write transaction when work is open on it, else the connection's read one.
FbTransaction &leituraDe(FbTransaction &transacao);
// Refuses ("Seleção de produtos inválida.") any product condition but the form SelecaoProdutos makes.
void ValidaSelecao(const QString &Selecao);
// The A2 registers: the period's A02 totals per day, means of payment and document kind;
// `tipoDocumento` gives the kind's text in the file.
void RegistrosA(FbTransaction &transacao, TPdvPAF &paf, const QDate &DTI, const QDate &DTF,
                const std::function<QString(int tipo)> &tipoDocumento);
// The P2 registers: one per active product and price setting (PRS_UPV, then PRS_UPA). With
// `tributacaoLivre` the taxation letter goes as stored; without it only I, N and T do.
void RegistrosP(FbTransaction &transacao, TPdvPAF &paf, const TClientDataSet &propriedade, bool tributacaoLivre);
// Saves the writer's registers into `pasta` + `nome` with its own signing off (back as it was
// after) and has `assina` sign the file, which is removed when that fails. `passo` gets the
// texts of the three last steps. Returns the full path.
QString GravaEAssina(TPdvPAF &paf, const QString &pasta, const QString &nome,
                     const std::function<void(const char *texto)> &passo,
                     const std::function<void(const QString &arquivo)> &assina);
// Whether a product row (PRO_CCP ... PRO_DEM, PRO_MD5) still matches its stored digest.
bool ProdutoValido(const FbStatement &st);
} // namespace RegistrosPafComum
