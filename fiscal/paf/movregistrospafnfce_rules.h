// The builder of the "Registros do PAF-NFC-e" file: the electronic-note station's registers
// filled from the database, the file named, written and signed.
#pragma once

#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

class EadComponent;
class FbTransaction;
class TClientDataSet;
class TPdvPAF;

// RegistrosPafNfce is TFrmMovRegistrosPAFNFCe's run without its window. It reads through the
// data module's write transaction when work is open on it, through the connection's read
// transaction otherwise, and writes nothing to the database. The writer is filled in the PAF-NFC-e
// layout and saved into `pasta`; the installation's signer (the data module's) signs the file.
// Failures raise; a file that could not be signed is removed, and the writer's own signing
// switch is back as it was whatever the outcome.
class RegistrosPafNfce {
public:
    using Status = std::function<void(const QString &texto)>;

    RegistrosPafNfce(FbTransaction &transacao, TPdvPAF &paf, EadComponent &ead, const TClientDataSet &propriedade,
                     const TInformacaoFilial &filial, const QString &pasta);

    // "Registros do PAF-NFC-e " + the final date as ddmmyyyy + ".txt".
    static QString NomeArquivo(const QDate &DTF);

    // Runs the phases; `status` (may be empty) gets each phase's text before it runs. `Selecao`
    // is empty or the product condition RegistrosPafEcf::SelecaoProdutos makes (anything else is
    // refused). Returns the full path of the signed file; mLocal holds its bare name.
    QString MontaArquivo(const QDate &DTI, const QDate &DTF, const QString &Selecao, const Status &status = {});

    QString mLocal;

private:
    void registrosU();
    void registrosE(const QString &Selecao);
    void registrosD(const QDate &DTI, const QDate &DTF);
    void registrosJ(const QDate &DTI, const QDate &DTF);

    FbTransaction &m_transacao;
    TPdvPAF &m_paf;
    EadComponent &m_ead;
    const TClientDataSet &m_propriedade;
    TInformacaoFilial m_filial;
    QString m_pasta;
};
