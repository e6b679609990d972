// The PAF register file writer of the data module ("PdvPAF"): the register records the fiscal
// screens fill and the fixed-width text file made from them.
#pragma once

#include <core/currency.h>
#include <core/dmcomponents.h>
#include <fiscal/paf/pdvpafbchst.h>
#include <fiscal/paf/pdvpafdj.h>
#include <fiscal/paf/pdvpaffglm.h>
#include <fiscal/paf/pdvpafntitp.h>
#include <fiscal/paf/pdvpafr.h>
#include <fiscal/paf/pdvpafuape.h>
#include <fiscal/paf/pdvpafvw.h>
#include <fiscal/paf/pdvpafz.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>

#include <platform/pdverror.h>

class TPdvAAC;
class TPdvECF;

// The records of the U, A, P, E, J and R groups are their writers' own.
using TPdvPAFIdentificacao = TRegistroX1;
using TPdvPAFA2 = TRegistroA2;
using TPdvPAFP2 = TRegistroP2;
using TPdvPAFE2 = TRegistroE2;
using TPdvPAFE3 = TRegistroE3;
using TPdvPAFJ1 = TRegistroJ1;
using TPdvPAFJ2 = TRegistroJ2;

using TPdvPAFR01 = TRegistroR01;
using TPdvPAFR02 = TRegistroR02;
using TPdvPAFR03 = TRegistroR03;
using TPdvPAFR04 = TRegistroR04;
using TPdvPAFR05 = TRegistroR05;
using TPdvPAFR06 = TRegistroR06;
using TPdvPAFR07 = TRegistroR07;

using TPdvPAFZ3 = TRegistroX3;
using TPdvPAFZ4 = TRegistroZ4;

class EPdvPAFException : public PdvError {
public:
    using PdvError::PdvError;
};

// TPdvPAF: the data module holds one for the whole run; the register-file builder fills it,
// saves it and the writer empties itself. Lines are fixed width, ISO-8859-1, CR LF. The U, A,
// P, E, D and J lines come from their group writers; the tests those writers make go to OnError.
// A register whose test failed (RegistroValido false, or InclusaoExclusao true) carries "?" in
// its mark field (the printer model in the R registers).
class TPdvPAF : public PafWriterComponent {
public:
    enum class TLayout { lpPAFECF, lpPAFNFCe };

    TPdvPAF() = default;
    // The N writer belongs to this component.
    TPdvPAF(const TPdvPAF &) = delete;
    TPdvPAF &operator=(const TPdvPAF &) = delete;

    TLayout Layout() const { return m_layout; }
    // Changing the layout empties every register but W's.
    void SetLayout(TLayout layout);
    // The folder that completes a bare file name (".\\": the working folder).
    QString Path() const { return m_path; }
    void SetPath(const QString &path) { m_path = path; }
    // When true, every file saved is signed: through the signer given to SetEAD (the data
    // module's), or else through the printer given to SetEcf. A file whose signing fails is removed.
    bool Assinar = false;
    void SetEAD(EadComponent *ead) { m_ead = ead; }
    EadComponent *EAD() const { return m_ead; }
    void SetEcf(TPdvECF *ecf) { m_ecf = ecf; }
    // The auxiliary file the N file completes its records from and updates; none by default.
    void SetAAC(TPdvAAC *aac) { m_aac = aac; }
    TPdvAAC *AAC() const { return m_aac; }

    TPdvPAFIdentificacao RegistroU1;
    TPdvPAFLista<TPdvPAFA2> RegistroA2;
    TPdvPAFIdentificacao RegistroP1;
    TPdvPAFLista<TPdvPAFP2> RegistroP2;
    TPdvPAFIdentificacao RegistroE1;
    TPdvPAFLista<TPdvPAFE2> RegistroE2;
    TPdvPAFE3 RegistroE3;
    // The pre-sale documents: D1 gives the CNPJ every D line carries.
    TPdvPAFIdentificacao RegistroD1;
    TPdvPAFLista<TRegistroD2> RegistroD2;
    TPdvPAFLista<TPdvPAFJ1> RegistroJ1;
    TPdvPAFLista<TPdvPAFR01> RegistroR01;
    // The file of sales identified by CPF/CNPJ: the user's establishment (Z1), the developer
    // (Z2, whose CNPJ and IE also close the file in Z9), the program (Z3), one Z4 per buyer.
    TPdvPAFIdentificacao RegistroZ1;
    TPdvPAFIdentificacao RegistroZ2;
    TPdvPAFZ3 RegistroZ3;
    TPdvPAFLista<TPdvPAFZ4> RegistroZ4;
    // The V and W files' writers with their records. W is kept over a layout change and the
    // register file; in the electronic-note layout that file ends with the W lines when there are W4.
    TPAF_V PAF_V;
    TPAF_W PAF_W;
    // The dormant groups: fuel (B, C), donations (H), tables (S), tickets (T), passenger
    // transport and tolls (F, G, L, M). The register file writes their detail lines when their
    // lists have items: B2, C2 and S2 in both layouts, the others in the printers' layout only.
    TPAF_B PAF_B;
    TPAF_C PAF_C;
    TPAF_F PAF_F;
    TPAF_G PAF_G;
    TPAF_H PAF_H;
    TPAF_L PAF_L;
    TPAF_M PAF_M;
    TPAF_S PAF_S;
    TPAF_T PAF_T;
    // The program files' list and the merchandise table, each a file of its own; Clear leaves them.
    TPAF_N PAF_N{this};
    TPAF_TITP PAF_TITP;
    // Told every failed check of the registers (the file is written anyway); unset: logged.
    std::function<void(const QString &mensagem)> OnError;

    // Writes the file (a bare name completed with Path; the folder made when missing; an existing
    // file replaced) and then empties every register. Fails with "Caminho ou nome do arquivo não
    // informado!" or "Caminho do arquivo não existe!"; a write failure raises too. Returns the
    // full path written.
    QString SaveToFile_RegistrosPAF(const QString &arquivo);
    // The Z file, saved and emptied like the register file, signed when Assinar is set.
    QString SaveToFile_Z(const QString &arquivo);
    // The V and W files, saved, signed and emptied like the Z file.
    QString SaveToFile_V(const QString &arquivo);
    QString SaveToFile_W(const QString &arquivo);
    // The N file: with an auxiliary file linked, its empty N1 and N2 fields and (when the file lists
    // any) the N3 list come from it first, and afterwards it is given the list written and the
    // finished file's MD5. Saved and signed like the Z file; only the N records are emptied.
    QString SaveToFile_N(const QString &arquivo);
    // The TITP table with its title, dash lines and closing line; only the TITP records are emptied.
    QString SaveToFile_TITP(const QString &arquivo);
    // Empties every register but W's.
    void Clear();

    // The text lines the registers make, in file order (without the signature).
    QStringList Linhas() const;
    // The Z file's lines; `agora` is the generation time every Z4 line carries.
    QStringList LinhasZ(const QDateTime &agora) const;

private:
    QString grava(const QString &arquivo, const QStringList &linhas);
    // The full path of a file name, its folder made; the file is not touched.
    QString caminhoCompleto(const QString &arquivo) const;
    // Writes the file whole and signs it when asked.
    void escreve(const QString &completo, const QStringList &linhas);
    void erro(const QString &mensagem) const;

    TLayout m_layout = TLayout::lpPAFECF;
    QString m_path = QStringLiteral(".\\");
    TPdvECF *m_ecf = nullptr;
    EadComponent *m_ead = nullptr;
    TPdvAAC *m_aac = nullptr;
};
