// What a screen hands the fiscal note editor when a stored movement or a DAV becomes a note: the
// transport and shipping data of its invoice dialog and, for a return, the documents it refers to.
#pragma once

#include <core/currency.h>
#include <framework/parametro.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A fiscal-printer coupon a return refers to.
class TCupomFiscal {
public:
    QString NumeroSerie;
    QString SequencialECF;
    QString COO;
    QDateTime Emissao;
};

// The editor's fields of the same names.
struct TDadosNotaOrigem {
    int mCodMovimento = 0; // NFS_MOV of a note made from a movement
    int mTransportadora = 0; // carrier code, 0 when none or not a number
    QString mFrete; // freight modality "1".."5", "9" without freight
    Currency mValorFrete;
    QString mPlaca, mUFPlaca;
    Currency mQtdade; // volumes
    QString mEspecie, mMarca;
    Currency mPesoBruto, mPesoLiquido;
    QString mDocFiscal; // fiscal-document code
    QString mLocalEmbarque, mUFLocalEmbarque;
    QString mIndicador; // buyer's presence "1", "2", "3", "9"
    QStringList mChave; // NF-e keys a return refers to, without repeats
    QList<TCupomFiscal> mCupomFiscal; // coupons a return refers to
    QString mProdutoDev; // comma-separated product codes a return is limited to
    // DAV: the products whose first line of the item selection is marked.
    QList<int> mProdutosMarcados;
};

// The editor's sub-parameter when it is opened on a movement (Parametro the movement, Parametro3
// its kind "4", "5", "6" or "8") or a DAV (Parametro the DAV, Parametro3 "D").
class TParametroNotaOrigem : public TSubParametro {
public:
    TDadosNotaOrigem dados;
};
