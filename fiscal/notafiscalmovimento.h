// A fiscal note prepared from a stock movement: what the other-movements screen hands the note
// editor "Notas fiscais" (opened by class name with Parametro the movement, Parametro2 "0" and
// Parametro3 the movement kind) as its sub-parameter.
#pragma once

#include <core/currency.h>
#include <framework/parametro.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A fiscal coupon the note refers to.
struct TCupomFiscal {
    QString FNumeroSerie; // the printer's serial number
    int FSequencialECF = 0; // the printer's sequence number in the shop
    QString FCOO; // coupon number
    QDateTime FEmissao;
};

// The invoice data and the references, named as the editor's fields they preset.
struct TDadosNotaMovimento {
    int mCodMovimento = 0;
    int mTransportadora = 0; // carrier code, 0 when none or not a number
    QString mFrete; // freight modality "1".."5", "9" without freight
    Currency mValorFrete;
    Currency mQtdade; // volumes
    QString mEspecie;
    Currency mPesoBruto, mPesoLiquido;
    QString mDocFiscal; // fiscal-document code
    QString mPlaca, mUFPlaca;
    QString mIndicador; // buyer's presence "1", "2", "3", "9"
    QString mDofMod; // document model
    QStringList mChave; // access keys of the notes referred to, each once
    QList<TCupomFiscal> mCupomFiscal;
    QString mProdutoDev; // product codes of the coupon references, comma-separated
};

class TParametroNotaMovimento : public TSubParametro {
public:
    TDadosNotaMovimento dados;
};
