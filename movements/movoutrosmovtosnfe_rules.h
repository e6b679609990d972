// The documents a note made from stock movements refers to: the counterparty's authorised exit
// notes and the coupons that sold the movements' products, the movements' quantities allocated
// over them, and the references the note editor receives.
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <fiscal/notas/notafiscalorigem.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;

// One product of the movements (their summary).
struct TProdutoResumoNfe {
    int MOI_PRO = 0;
    QString PRO_CCP, PRO_NOM;
    Currency PRO_VLT, PRO_PSB, PRO_PSL;
    QDate MOI_DTE;
    Currency MOI_PRU, MOI_QTD;
};

struct TResumoNfe {
    QString mMovTpc, mMovInc;
    int mMovMot = 0;
    QList<TProdutoResumoNfe> produtos;
};

// One row of the reference list. TIPO 1 note item, 3 coupon item, 2 quantity without a document.
struct TLinhaRefNfe {
    int TIPO = 0;
    bool SELECAO = false;
    int NFS_DOF = 0;
    QString NFS_NRO, NFS_CHA;
    QDate NFI_DTE;
    int NFI_PRO = 0;
    QString PRO_CCP, PRO_NOM;
    Currency NFI_VLR, NFI_QTD;
    int NFI_COD = 0;
};

// The list built from the documents found: a type-2 row for what the notes leave uncovered, each
// product's quantity allocated over its rows (the rows that cover it chosen, the last one cut to
// what was left, the rest not chosen), chosen rows first and the latest first. `precoTransferencia`:
// type-2 rows of an exit by transfer take the transfer price when it is set; `soComDocumento`
// drops the rows without a document number.
QList<TLinhaRefNfe> AlocaReferenciasNfe(const TResumoNfe &resumo, QList<TLinhaRefNfe> documentos,
                                        bool precoTransferencia, bool soComDocumento);

// A return from a branch that is no customer yet: the customer copied from the branch with that
// document, in a transaction of its own. True when a row was inserted.
bool CopiaFilialComoCliente(FbDatabase &db, const QString &MOV_TPC, const QString &MOV_INC);

// TMovOutrosMovtosNfeRules: over the connection and the settings row, for movements of one kind.
class TMovOutrosMovtosNfeRules {
public:
    TMovOutrosMovtosNfeRules(FbDatabase &db, const TClientDataSet &propriedade, int tipo, QList<int> movimentos);

    TResumoNfe Resumo() const;
    // The reference list of the document types asked for (customer and products bound).
    QList<TLinhaRefNfe> Lista(const TResumoNfe &resumo, bool notas, bool cupons) const;
    // "F7-Gera NF": the keys, coupons and returned products of the chosen rows; the refusal of
    // documents of different fiscal-document records.
    Result<TDadosNotaOrigem> Referencias(const QList<TLinhaRefNfe> &linhas) const;
    // The invoice dialog's presets: weights from the summary, volumes when the shop counts pieces.
    static Currency PesoBruto(const TResumoNfe &resumo);
    static Currency PesoLiquido(const TResumoNfe &resumo);
    Currency Volumes(const TResumoNfe &resumo) const;
    QString Caption() const;
    int Tipo() const { return m_tipo; }
    QList<int> Movimentos() const { return m_movimentos; }

private:
    QString propriedade(const char *campo) const;

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    int m_tipo = 0;
    QList<int> m_movimentos;
};
