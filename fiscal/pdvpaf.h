// The PAF register file writer of the data module ("PdvPAF"): the register records the fiscal
// screens fill and the fixed-width text file made from them.
#pragma once

#include <core/currency.h>
#include <core/dmcomponents.h>
#include <fiscal/pdvpafdj.h>
#include <fiscal/pdvpafuape.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>

#include <platform/pdverror.h>

class TPdvECF;

// The records of the U, A, P, E and J groups are their writers' own.
using TPdvPAFIdentificacao = TRegistroX1;
using TPdvPAFA2 = TRegistroA2;
using TPdvPAFP2 = TRegistroP2;
using TPdvPAFE2 = TRegistroE2;
using TPdvPAFE3 = TRegistroE3;
using TPdvPAFJ1 = TRegistroJ1;
using TPdvPAFJ2 = TRegistroJ2;

struct TPdvPAFR03 {
    QString TOT_PARCIAL;
    Currency VL_ACUM;
    bool RegistroValido = true;
};

struct TPdvPAFR02 {
    int NUM_USU = 0;
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    QDate DT_MOV;
    QDate DT_EMI;
    QTime HR_EMI;
    Currency VL_VBD;
    QString PAR_ECF;
    bool RegistroValido = true;
    TPdvPAFLista<TPdvPAFR03> RegistroR03;
};

struct TPdvPAFR05 {
    int NUM_ITEM = 0;
    QString COD_ITEM;
    QString DESC_ITEM;
    Currency QTDE_ITEM;
    QString UN_MED;
    Currency VL_UNIT;
    Currency DESCTO_ITEM;
    Currency ACRES_ITEM;
    Currency VL_TOT_ITEM;
    QString COD_TOT_PARC;
    QString IND_CANC;
    Currency QTDE_CANC;
    Currency VL_CANC;
    Currency VL_CANC_ACRES;
    QString IAT;
    QString IPPT;
    int QTDE_DECIMAL = 2;
    int VL_DECIMAL = 2;
    bool RegistroValido = true;
};

struct TPdvPAFR07 {
    int CCF = 0;
    QString MP;
    Currency VL_PAGTO;
    QString IND_EST;
    Currency VL_EST;
    bool RegistroValido = true;
};

struct TPdvPAFR04 {
    int NUM_USU = 0;
    int NUM_CONT = 0;
    int COO = 0;
    QDate DT_INI;
    Currency SUB_DOCTO;
    Currency SUB_DESCTO;
    QString TP_DESCTO;
    Currency SUB_ACRES;
    QString TP_ACRES;
    Currency VL_TOT;
    QString CANC;
    Currency VL_CA;
    QString ORDEM_DA;
    QString NOME_CLI;
    QString CNPJ_CPF;
    bool RegistroValido = true;
    TPdvPAFLista<TPdvPAFR05> RegistroR05;
    TPdvPAFLista<TPdvPAFR07> RegistroR07;
};

struct TPdvPAFR06 {
    int NUM_USU = 0;
    int COO = 0;
    int GNF = 0;
    int GRG = 0;
    int CDC = 0;
    QString DENOM;
    QDate DT_FIN;
    QTime HR_FIN;
    bool RegistroValido = true;
    TPdvPAFLista<TPdvPAFR07> RegistroR07;
};

struct TPdvPAFR01 {
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    QString VERSAO_SB;
    QDate DT_INST_SB;
    QTime HR_INST_SB;
    int NUM_SEQ_ECF = 0;
    QString CNPJ;
    QString IE;
    QString CNPJ_SH;
    QString IE_SH;
    QString IM_SH;
    QString NOME_SH;
    QString NOME_PAF;
    QString VER_PAF;
    QString COD_MD5;
    QDate DT_INI;
    QDate DT_FIN;
    QString ER_PAF_ECF;
    bool InclusaoExclusao = false;
    bool RegistroValido = true;
    TPdvPAFLista<TPdvPAFR02> RegistroR02;
    TPdvPAFLista<TPdvPAFR04> RegistroR04;
    TPdvPAFLista<TPdvPAFR06> RegistroR06;
};

// The PAF program register of the Z file.
struct TPdvPAFZ3 {
    QString LAUDO;
    QString NOME;
    QString VERSAO;
};

// One buyer document's totals in the Z file (amounts in reais).
struct TPdvPAFZ4 {
    QString CPF_CNPJ;
    Currency VL_TOTAL_MENSAL;
    Currency VL_TOTAL_VENDAS;
    Currency VL_TOTAL_OUTRAS_SAIDAS;
    QDate DATA_INI;
    QDate DATA_FIM;
};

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

    TLayout Layout() const { return m_layout; }
    // Changing the layout empties every register.
    void SetLayout(TLayout layout);
    // The folder that completes a bare file name (".\\": the working folder).
    QString Path() const { return m_path; }
    void SetPath(const QString &path) { m_path = path; }
    // When true, SaveToFile_RegistrosPAF signs the file through the printer given to SetEcf.
    bool Assinar = false;
    void SetEcf(TPdvECF *ecf) { m_ecf = ecf; }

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
    // Told every failed check of the registers (the file is written anyway); unset: logged.
    std::function<void(const QString &mensagem)> OnError;

    // Writes the file (a bare name completed with Path; the folder made when missing; an existing
    // file replaced) and then empties every register. Fails with "Caminho ou nome do arquivo não
    // informado!" or "Caminho do arquivo não existe!"; a write failure raises too. Returns the
    // full path written.
    QString SaveToFile_RegistrosPAF(const QString &arquivo);
    // The Z file, saved and emptied like the register file, signed when Assinar is set.
    QString SaveToFile_Z(const QString &arquivo);
    // Empties every register.
    void Clear();

    // The text lines the registers make, in file order (without the signature).
    QStringList Linhas() const;
    // The Z file's lines; `agora` is the generation time every Z4 line carries.
    QStringList LinhasZ(const QDateTime &agora) const;

private:
    QString grava(const QString &arquivo, const QStringList &linhas);
    void erro(const QString &mensagem) const;

    TLayout m_layout = TLayout::lpPAFECF;
    QString m_path = QStringLiteral(".\\");
    TPdvECF *m_ecf = nullptr;
};
