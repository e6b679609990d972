// The writers of the PAF registers D2-D4 (pre-sale documents, their items and item changes)
// and J1/J2 (electronic fiscal notes and their items), with their records.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>

struct TRegistroD_Base {
    QString COD_ITEM;
    QString DESC_ITEM;
    Currency QTDE_ITEM;
    QString UNI_ITEM;
    Currency VL_UNIT;
    Currency VL_DESCTO;
    Currency VL_ACRES;
    Currency VL_TOTAL;
    QString SIT_TRIB;
    Currency ALIQ;
    QString IND_CANC;
    int DEC_QTDE_ITEM = 0;
    int DEC_VL_UNIT = 0;
};

struct TRegistroD3 : TRegistroD_Base {
    bool RegistroValido = true;
    QDateTime DT_INCLUSAO;
    int NUM_ITEM = 0;
};

struct TRegistroD4 : TRegistroD_Base {
    bool RegistroValido = true;
    QString NUM_DAV;
    QDateTime DT_ALT;
    QString TIP_ALT;
};

struct TRegistroD2 {
    bool RegistroValido = true;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    QString COO;
    QString NUM_DAV;
    QDateTime DT_DAV;
    QString TIT_DAV;
    Currency VLT_DAV;
    QString COO_DFV;
    QString NUMERO_ECF;
    QString NOME_CLIENTE;
    QString CPF_CNPJ;
    TPdvPAFLista<TRegistroD3> RegistroD3;
    TPdvPAFLista<TRegistroD4> RegistroD4;
};

struct TRegistroD9 : TRegistroX9 {
    int TOT_REG_D2 = 0;
    int TOT_REG_D3 = 0;
};

struct TRegistroJ2 {
    bool RegistroValido = true;
    QString CNPJ;
    QDate DATA_EMISSAO;
    QString NUMERO_ITEM;
    QString CODIGO_PRODUTO;
    QString DESCRICAO;
    Currency QUANTIDADE;
    QString UNIDADE;
    Currency VALOR_UNITARIO;
    Currency DESCONTO_ITEM;
    Currency ACRESCIMO_ITEM;
    Currency VALOR_LIQUIDO;
    QString TOTALIZADOR_PARCIAL;
    QString CASAS_DECIMAIS_QTDE;
    QString CASAS_DECIMAIS_VAL_UNIT;
    QString NUMERO_NOTA;
    QString SERIE_NOTA;
    QString CHAVE_NF;
    QString TIPO_DOC;
};

struct TRegistroJ1 {
    bool RegistroValido = true;
    QString CNPJ;
    QDate DATA_EMISSAO;
    Currency SUBTOTAL;
    Currency DESC_SUBTOTAL;
    QString INDICADOR_DESC;
    Currency ACRES_SUBTOTAL;
    QString INDICADOR_ACRES;
    Currency VALOR_LIQUIDO;
    QString INDICADOR_CANC;
    Currency VAL_CANC_ACRES;
    QString ORDEM_APLIC_DES_ACRES;
    QString NOME_CLIENTE;
    QString CPFCNPJ_CLIENTE;
    QString NUMERO_NOTA;
    QString SERIE_NOTA;
    QString CHAVE_NF;
    QString TIPO_DOC;
    QString TIPOEMISSAO;
    TPdvPAFLista<TRegistroJ2> RegistroJ2;
};

class TPAF_D : public TPdvTXTClass {
public:
    TRegistroX1 RegistroD1;
    TPdvPAFLista<TRegistroD2> RegistroD2;
    TRegistroD9 RegistroD9;
    void WriteRegistroD1();
    // All D2 lines by DAV number, then the D3 lines of every D2 by item, then their D4 lines.
    void WriteRegistroD2(TLayoutPAF Layout);
    void WriteRegistroD9();
    void LimpaRegistros();
};

class TPAF_J : public TPdvTXTClass {
public:
    TPdvPAFLista<TRegistroJ1> RegistroJ1;
    // The J1 lines in list order, then the J2 lines of every J1.
    void WriteRegistroJ1(TLayoutPAF Layout);
    void LimpaRegistros() { RegistroJ1.Clear(); }
};
