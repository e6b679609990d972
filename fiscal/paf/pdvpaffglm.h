// The writers of the PAF register groups of passenger transport and toll roads: F (trip
// manifests, the tickets of each trip, totals per service type), G (daily toll movement per
// booth), L and M (passenger tickets as non-fiscal documents and as fiscal tickets). They have no
// establishment or totalization lines; only F2 tests its data, and only reports.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

struct TRegistroF2 {
    QString CNPJ_ORG;
    QString CNPJ_EMP;
    QString COD_LOCAL;
    QString ID_LINHA;
    QString DESC_LINHA;
    QDateTime DT_PART;
    QString COD_VIAGEM;
    bool RegistroValido = true;
};

struct TRegistroF3 {
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString MODELO_ECF;
    qint64 NUM_USU = 0;
    qint64 CCF = 0;
    qint64 COO = 0;
    QString COD_ORIG;
    QString COD_DEST;
    Currency VL_DOC;
    QString ST;
    QString COD_TSER;
    qint64 POLTRONA = 0;
    bool RegistroValido = true;
};

struct TRegistroF4 {
    QString COD_TSER;
    qint64 QTDE_TOTAL = 0;
    bool RegistroValido = true;
};

struct TRegistroG2 {
    QString CNPJ;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    qint64 NUM_CAB = 0;
    QDate DT;
    qint64 COO_INI = 0;
    qint64 COO_FIN = 0;
    qint64 CCF_INI = 0;
    qint64 CCF_FIN = 0;
    Currency VL_2EIX_SIMPLES;
    Currency VL_2EIX_SIMPLES_MOTO;
    Currency VL_2EIX_DUPLA;
    Currency VL_3EIX_SIMPLES;
    Currency VL_3EIX_DUPLA;
    Currency VL_4EIX_SIMPLES;
    Currency VL_4EIX_DUPLA;
    Currency VL_5EIX_DUPLA;
    Currency VL_6EIX_DUPLA;
    Currency VL_OUTROS;
    Currency VL_TOTAL_DIA;
    qint64 QTDE_VEIC_ISENTO = 0;
    QString LOCALIZACAO;
};

// The fields the non-fiscal (L2) and fiscal (M2) passenger tickets share.
struct TRegistroBilhete {
    QString CNPJ;
    QString IE;
    QString IM;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    qint64 NUM_USU = 0;
    qint64 COO = 0;
    QDateTime DT_EMI;
    QString COD_MOD;
    QString COD_CAT;
    QString ID_LINHA;
    QString COD_ORIG;
    QString COD_DEST;
    QString COD_TSER;
    QDateTime DT_VIA;
    QString TIP_VIA;
    qint64 POLTRONA = 0;
    QString PLATAFORMA;
    QString COD_DESC;
    Currency VL_TARIFA;
    Currency VL_PEDAGIO;
    Currency VL_TAXA;
    Currency VL_TOTAL;
    QString FORM_PAG;
    Currency VL_PAGO;
    QString NOME_PAS;
    QString NDOC_PAS;
    QString SAC;
    QString AGENCIA;
};

struct TRegistroL2 : TRegistroBilhete {
    qint64 GNF = 0;
    qint64 GRG = 0;
};

struct TRegistroM2 : TRegistroBilhete {
    qint64 CCF = 0;
    Currency ALIQ;
};

using TRegistroF2List = TPdvPAFLista<TRegistroF2>;
using TRegistroF3List = TPdvPAFLista<TRegistroF3>;
using TRegistroF4List = TPdvPAFLista<TRegistroF4>;
using TRegistroG2List = TPdvPAFLista<TRegistroG2>;
using TRegistroL2List = TPdvPAFLista<TRegistroL2>;
using TRegistroM2List = TPdvPAFLista<TRegistroM2>;

class TPAF_F : public TPdvTXTClass {
public:
    TRegistroF2List RegistroF2;
    TRegistroF3List RegistroF3;
    TRegistroF4List RegistroF4;
    // Sorted by company, place, line and departure; the first company's and public body's CNPJ
    // are tested.
    void WriteRegistroF2();
    // Sorted by printer, CCF and COO.
    void WriteRegistroF3();
    // Sorted by service type.
    void WriteRegistroF4();
    void LimpaRegistros();
};

class TPAF_G : public TPdvTXTClass {
public:
    TRegistroG2List RegistroG2;
    // Sorted by day.
    void WriteRegistroG2();
    void LimpaRegistros() { RegistroG2.Clear(); }
};

class TPAF_L : public TPdvTXTClass {
public:
    TRegistroL2List RegistroL2;
    // Sorted by company, line, trip, printer, GNF, GRG and COO.
    void WriteRegistroL2();
    void LimpaRegistros() { RegistroL2.Clear(); }
};

class TPAF_M : public TPdvTXTClass {
public:
    TRegistroM2List RegistroM2;
    // Sorted by company, line, trip, printer, CCF and COO.
    void WriteRegistroM2();
    void LimpaRegistros() { RegistroM2.Clear(); }
};
