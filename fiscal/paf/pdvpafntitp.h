// The writers of the N file (the program's files with their MD5 digests, which can be read back)
// and of the TITP table (merchandise and the inputs each one is made from), with their records.
#pragma once

#include <fiscal/paf/pdvpafregistros.h>
#include <fiscal/paf/pdvtxtclass.h>

#include <QtCore/QDateTime>

class PafWriterComponent;
class TPdvPAF;

class EPdvPAF_N : public PdvError {
public:
    using PdvError::PdvError;
};

using TRegistroN1 = TRegistroX1;
using TRegistroN2 = TRegistroX3;

struct TRegistroN3 {
    QString NOME_ARQUIVO; // a bare name lives in the program's folder
    QString MD5; // empty: computed when the line is written
};
using TRegistroN3List = TPdvPAFLista<TRegistroN3>;
using TRegistroN9 = TRegistroX9;

class TPAF_N : public TPdvTXTClass {
public:
    // The owner must be the file component ("Dono de TPAF_N deve ser do tipo TPdvPAF").
    explicit TPAF_N(PafWriterComponent *AOwner);

    TPdvPAF *Owner() const { return m_owner; }
    // The folder of bare N3 names; the running program's unless set.
    QString PastaPrograma;

    TRegistroN1 RegistroN1;
    TRegistroN2 RegistroN2;
    TRegistroN3List RegistroN3;
    TRegistroN9 RegistroN9;

    void LimpaRegistros();
    void WriteRegistroN1();
    void WriteRegistroN2();
    // Sorted by name; a missing digest is computed and kept in its record. A file that cannot be
    // digested is reported to OnError with its name and written with zeros.
    void WriteRegistroN3();
    void WriteRegistroN9();
    // N1, N2 and every N3 of a written file ("Arquivo "<path>" informado não existe." when missing).
    void LerDadosArquivo(const QString &APathArquivo);

private:
    TPdvPAF *m_owner = nullptr;
};

struct TTITP_Base {
    QString Descricao;
    QString Codigo;
    QString Ean;
    QString Unidade;
    QString CST;
    double Aliquota = 0;
    double Quantidade = 0;
    double VlrUnitario = 0;
};

using TTITP_Insumo = TTITP_Base;
using TTITP_Insumos = TPdvPAFLista<TTITP_Insumo>;

struct TTITP_Mercadoria : TTITP_Base {
    TTITP_Insumos Insumos;
};
using TTITP_Mercadorias = TPdvPAFLista<TTITP_Mercadoria>;

class TPAF_TITP : public TPdvTXTClass {
public:
    QString Titulo;
    QDateTime DataHora; // invalid: the zero date
    TTITP_Mercadorias Mercadorias;

    void LimpaRegistros();
    // The header, the rule and one block per merchandise (its line, its inputs' lines, an empty
    // line), then one more empty line; nothing for an empty list.
    void WriteMercadorias();
    // The lines the file component puts around the table.
    static QString LinhaTracos();
    QString LinhaRodape() const;

private:
    void WriteInsumos(const TTITP_Mercadoria &mercadoria);
    static QString linha(QChar tipo, const TTITP_Base &b);
};
