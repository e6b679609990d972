// The writers of the PAF files V (the establishment's printers, or the DAV numbers of the
// electronic-note layout) and W (the DARE documents), with their records.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDate>

struct TRegistroV2 : TRegistroX1 {
    QDate DATA;
    qint64 DAV = 0;
};

struct TRegistroV3 : TRegistroX3 {
    QDate DATA;
    qint64 DAV = 0;
};

struct TRegistroV4 {
    QDate DATA;
    QString MARCAECF;
    QString MFADICIONAL;
    QString MODELOECF;
    QString NUMUMEROFABRICACAO;
};

struct TRegistroW4 {
    QString ORIGEMDARE;
    QString STATUSDARE;
    QString CRE;
    QString DAV;
    QString PREVENDA;
    int CCF = 0;
    Currency VALORTOTALDARE;
    QString NUMEROFABRICACAO;
    QString IDENTIFICACAOPEDIDO;
};

// The identification and totalization lines the Z, V and W files share.
class TPafArquivoSimples : public TPdvTXTClass {
protected:
    // The record's tests (reported, the line written anyway) and its 94-character line.
    QString identificacao(const char *codigo, const TRegistroX1 &r, const QString &prefixo, bool maiusculas) const;
    QString totalizacao(const char *codigo, const TRegistroX1 &desenvolvedor, const QString &prefixo, int total) const;
};

class TPAF_V : public TPafArquivoSimples {
public:
    TRegistroX1 RegistroV1;
    // The developer and the program in the printers' layout.
    TRegistroV2 RegistroV2;
    TRegistroV3 RegistroV3;
    // The DAV numbers with their dates and the closing date in the electronic-note layout.
    TPdvPAFLista<TRegistroV2> RegistrosV2;
    TPdvPAFLista<TRegistroV3> RegistrosV3;
    TRegistroV4 RegistroV4;
    // The printers in the printers' layout.
    TPdvPAFLista<TRegistroV4> RegistrosV4;
    TRegistroX9 RegistroV9;

    // V1, V2, V3, V4 and, in the printers' layout only, V9.
    void WriteRegistroV1(TLayoutPAF Layout);
    void LimpaRegistros();
};

class TPAF_W : public TPafArquivoSimples {
public:
    TRegistroX1 RegistroW1;
    TRegistroX1 RegistroW2;
    TRegistroX3 RegistroW3;
    TPdvPAFLista<TRegistroW4> RegistroW4;
    TRegistroX9 RegistroW9;

    // W1, W2, W3, the W4 lines, then W9 (printers' layout) or W5 (electronic notes).
    void WriteRegistroW1(TLayoutPAF Layout);
    void LimpaRegistros();
};
