// The writers of the PAF registers U1 (the user's establishment), A2 (daily totals per means of
// payment), P2 (products and prices) and E2/E3 (stock and the moment it was taken), with their
// records. Data problems go to OnError; the lines are written anyway.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

struct TRegistroA2 {
    bool RegistroValido = true;
    QDate DT;
    QString MEIO_PGTO;
    QString TIPO_DOC;
    Currency VL;
    QString CNPJ;
    QString NUMDOCUMENTO;
};

struct TRegistroP2 {
    bool RegistroValido = true;
    QString COD_MERC_SERV;
    QString CEST;
    QString NCM;
    QString DESC_MERC_SERV;
    QString UN_MED;
    QString IAT;
    QString IPPT;
    QString ST;
    Currency ALIQ;
    Currency VL_UNIT;
};

struct TRegistroE1 : TRegistroX1 {
    QDateTime DT_EST;
    QString MODELO_ECF;
    QString MARCA_ECF;
    QString TIPO_ECF;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    // Marked until the caller has checked it.
    bool RegistroValido = false;
};

struct TRegistroE2 {
    bool RegistroValido = true;
    QString COD_MERC;
    QString CEST;
    QString NCM;
    QString DESC_MERC;
    QString UN_MED;
    Currency QTDE_EST;
    QDateTime DATAEMISSAO;
    QDateTime DATAESTOQUE;
};

struct TRegistroE3 {
    bool RegistroValido = true;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    QDateTime DT_EST;
};

class TPAF_U : public TPdvTXTClass {
public:
    TRegistroX1 RegistroU1;
    void WriteRegistroU1();
    void LimpaRegistros() { RegistroU1 = {}; }
};

class TPAF_A : public TPdvTXTClass {
public:
    TPdvPAFLista<TRegistroA2> RegistroA2;
    // Sorted by day, means of payment and document type.
    void WriteRegistroA2(TLayoutPAF Layout);
    void LimpaRegistros() { RegistroA2.Clear(); }
};

class TPAF_P : public TPdvTXTClass {
public:
    TRegistroX1 RegistroP1;
    TPdvPAFLista<TRegistroP2> RegistroP2;
    TRegistroX9 RegistroP9;
    void WriteRegistroP1();
    // Sorted by product code; every line counts in P9.
    void WriteRegistroP2(TLayoutPAF Layout);
    void WriteRegistroP9();
    void LimpaRegistros();
};

class TPAF_E : public TPdvTXTClass {
public:
    TRegistroE1 RegistroE1;
    TPdvPAFLista<TRegistroE2> RegistroE2;
    TRegistroE3 RegistroE3;
    TRegistroX9 RegistroE9;
    void WriteRegistroE1();
    // Sorted by product code; every line counts in E9.
    void WriteRegistroE2(TLayoutPAF Layout);
    void WriteRegistroE3();
    void WriteRegistroE9();
    void LimpaRegistros();
};
