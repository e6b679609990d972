// The writer of the PAF registers R01-R07 (the fiscal printers, their Z reductions, coupons,
// items, other documents and payments), with their records.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDate>
#include <QtCore/QTime>

struct TRegistroR03 {
    bool RegistroValido = true;
    QString TOT_PARCIAL;
    Currency VL_ACUM;
};

struct TRegistroR02 {
    bool RegistroValido = true;
    int NUM_USU = 0;
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    QDate DT_MOV;
    QDate DT_EMI;
    QTime HR_EMI;
    Currency VL_VBD;
    QString PAR_ECF;
    TPdvPAFLista<TRegistroR03> RegistroR03;
};

struct TRegistroR05 {
    // -1: the coupon's NUM_CONT.
    int NUM_CONT = -1;
    bool RegistroValido = true;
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
    // The decimals written for the quantity and for the unit price.
    int QTDE_DECIMAL = 0;
    int VL_DECIMAL = 0;
};

// A payment of a coupon (R04) or of another document (R06); the line takes the parent's
// NUM_USU, its key also the parent's COO.
struct TRegistroR07 {
    bool RegistroValido = true;
    int CCF = 0;
    int GNF = 0;
    QString MP;
    Currency VL_PAGTO;
    QString IND_EST;
    Currency VL_EST;
    int COO = 0;
};

struct TRegistroR04 {
    bool RegistroValido = true;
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
    TPdvPAFLista<TRegistroR05> RegistroR05;
    TPdvPAFLista<TRegistroR07> RegistroR07;
};

struct TRegistroR06 {
    bool RegistroValido = true;
    int NUM_USU = 0;
    int COO = 0;
    int GNF = 0;
    int GRG = 0;
    int CDC = 0;
    QString DENOM;
    QDate DT_FIN;
    QTime HR_FIN;
    TPdvPAFLista<TRegistroR07> RegistroR07;
};

struct TRegistroR01 {
    bool RegistroValido = true;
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
    // Rows were found inserted or deleted outside the program: the developer's name carries the mark.
    bool InclusaoExclusao = false;
    TPdvPAFLista<TRegistroR02> RegistroR02;
    TPdvPAFLista<TRegistroR04> RegistroR04;
    TPdvPAFLista<TRegistroR06> RegistroR06;
};

class TPAF_R : public TPdvTXTClass {
public:
    TPdvPAFLista<TRegistroR01> RegistroR01;
    // The R03 and R05 lines written since the last LimpaRegistros.
    int RegistroR03Count = 0;
    int RegistroR05Count = 0;
    // Kept with the others; writing does not count the R07 lines.
    int RegistroR07Count = 0;

    // All R01 lines, then all R02 of every printer, and so on to R07; each list sorted in place
    // by its key. Only the first printer's CNPJs are tested.
    void WriteRegistroR01();
    void LimpaRegistros();

private:
    QString cabecalho(const char *codigo, const TRegistroR01 &r01, bool valido) const;
    QString hora(const QTime &v, bool nulo) const;
    void WriteRegistroR02(TRegistroR01 &r01);
    void WriteRegistroR03(TRegistroR02 &r02, const TRegistroR01 &r01);
    void WriteRegistroR04(TRegistroR01 &r01);
    void WriteRegistroR05(TRegistroR04 &r04, const TRegistroR01 &r01);
    void WriteRegistroR06(TRegistroR01 &r01);
    void WriteRegistroR07(TRegistroR01 &r01);
};
