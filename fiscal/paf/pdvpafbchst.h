// The writers of the PAF register groups B (fuel-pump board replacements), C (fuel supplies with
// their meter readings), H (coupon change given as a donation), S (tables and their items) and T
// (daily ticket movement), with their records. Data problems go to OnError; the lines are written
// anyway. The registers file writes only their detail lines.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

using TRegistroB1 = TRegistroX1;
using TRegistroC1 = TRegistroX1;
using TRegistroT1 = TRegistroX1;
using TRegistroB9 = TRegistroX9;
using TRegistroC9 = TRegistroX9;
using TRegistroH9 = TRegistroX9;
using TRegistroT9 = TRegistroX9;

struct TRegistroH1 : TRegistroX1 {
    QDate DT_EST;
    QString MODELO_ECF;
    QString MARCA_ECF;
    QString TIPO_ECF;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    // Marked until the caller has checked it.
    bool RegistroValido = false;
};

struct TRegistroB2 {
    bool RegistroValido = true;
    QString BOMBA;
    QString BICO;
    QString TIPO;
    QDate DATA;
    QTime HORA;
    QString MOTIVO;
    QString CNPJ_EMPRESA;
    QString CPF_TECNICO;
    QString NRO_LACRE_ANTES;
    QString NRO_LACRE_APOS;
    Currency ENCERRANTE_ANTES;
    Currency ENCERRANTE_APOS;
};

struct TRegistroC2 {
    bool RegistroValido = true;
    QString ID_ABASTECIMENTO;
    QString TANQUE;
    QString BOMBA;
    QString BICO;
    QString COMBUSTIVEL;
    QDate DATA_ABASTECIMENTO;
    QTime HORA_ABASTECIMENTO;
    Currency ENCERRANTE_INICIAL;
    Currency ENCERRANTE_FINAL;
    QString STATUS_ABASTECIMENTO;
    QString NRO_SERIE_ECF;
    QDate DATA;
    QTime HORA;
    qint64 COO = 0;
    qint64 NRO_NOTA_FISCAL = 0;
    QString TIPOEVENTO;
    Currency VOLUME;
};

struct TRegistroH2 {
    bool RegistroValido = true;
    QString CNPJ_CRED_CARTAO;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    qint64 COO = 0;
    qint64 CCF = 0;
    Currency VLR_TROCO;
    QDate DT_TROCO;
    QString CPF;
    qint64 Titulo = 0;
    QString CNPJ;
};

struct TRegistroS3 {
    QString COD_ITEM;
    QString DESC_ITEM;
    QString UNI_ITEM;
    QString NUM_MESA;
    Currency QTDE_ITEM;
    Currency VL_UNIT;
    int QTDE_DECIMAL = 0;
    int VL_DECIMAL = 2;
    bool RegistroValido = true;
};
using TRegistroS3List = TPdvPAFLista<TRegistroS3>;

struct TRegistroS2 {
    QString CNPJ;
    QDateTime DT_ABER;
    QString SITU;
    QString NUM_MESA;
    QString COO_CM;
    QString NUM_FAB_CM;
    QString COO;
    QString NUM_FAB;
    Currency VL_TOT;
    TRegistroS3List RegistroS3;
    bool RegistroValido = true;
};

struct TRegistroT2 {
    bool RegistroValido = true;
    QDate DT_MOV;
    QString TP_DOCTO;
    QString SERIE;
    qint64 NUM_BILH_I = 0;
    qint64 NUM_BILH_F = 0;
    QString NUM_ECF;
    qint64 CRZ = 0;
    QString CFOP;
    Currency VL_CONT;
    Currency VL_BASECALC;
    Currency ALIQ;
    Currency VL_IMPOSTO;
    Currency VL_ISENTAS;
    Currency VL_OUTRAS;
};

using TRegistroB2List = TPdvPAFLista<TRegistroB2>;
using TRegistroC2List = TPdvPAFLista<TRegistroC2>;
using TRegistroH2List = TPdvPAFLista<TRegistroH2>;
using TRegistroS2List = TPdvPAFLista<TRegistroS2>;
using TRegistroT2List = TPdvPAFLista<TRegistroT2>;

// The 94-character establishment line B1, C1 and T1 share.
class TPafEstabelecimentoBCT : public TPdvTXTClass {
protected:
    void linhaEstabelecimento(const char *codigo, const TRegistroX1 &r, bool marca);
};

class TPAF_B : public TPafEstabelecimentoBCT {
public:
    TRegistroB1 RegistroB1;
    TRegistroB2List RegistroB2;
    TRegistroB9 RegistroB9;
    void WriteRegistroB1();
    // Sorted by date, pump and nozzle; the CNPJ of every line is B1's.
    void WriteRegistroB2(TLayoutPAF Layout);
    void WriteRegistroB9();
    void LimpaRegistros();
};

class TPAF_C : public TPafEstabelecimentoBCT {
public:
    TRegistroC1 RegistroC1;
    TRegistroC2List RegistroC2;
    TRegistroC9 RegistroC9;
    void WriteRegistroC1();
    // Sorted by pump, nozzle and initial meter reading; the CNPJ of every line is C1's.
    void WriteRegistroC2(TLayoutPAF Layout);
    void WriteRegistroC9();
    void LimpaRegistros();
};

class TPAF_H : public TPdvTXTClass {
public:
    TRegistroH1 RegistroH1;
    TRegistroH2List RegistroH2;
    TRegistroH9 RegistroH9;
    void WriteRegistroH1();
    // Sorted by COO.
    void WriteRegistroH2();
    void WriteRegistroH9();
    void LimpaRegistros();
};

class TPAF_S : public TPdvTXTClass {
public:
    TRegistroS2List RegistroS2;
    // Every S2 line (sorted by opening time), then each table's S3 lines in the order given.
    void WriteRegistroS2(TLayoutPAF Layout);
    void LimpaRegistros() { RegistroS2.Clear(); }

private:
    void WriteRegistroS3(const TRegistroS2 &mesa);
};

class TPAF_T : public TPafEstabelecimentoBCT {
public:
    TRegistroT1 RegistroT1;
    TRegistroT2List RegistroT2;
    TRegistroT9 RegistroT9;
    void WriteRegistroT1();
    // Sorted by day, document type, series and printer.
    void WriteRegistroT2();
    void WriteRegistroT9();
    void LimpaRegistros();
};
