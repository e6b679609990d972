// Reading and writing the columns of the DAV's in-memory lists: blanks trimmed, nulls as zero.
#pragma once

#include <core/clientdataset.h>
#include <core/currency.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

// A column the list lacks reads like a null one, so a misspelt name shows up as an empty text and
// not as an error.
inline QString itTexto(const TClientDataSet &ds, const QString &campo)
{
    const TField *f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

inline Currency itValor(const TClientDataSet &ds, const QString &campo)
{
    const TField *f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

inline int itInteiro(const TClientDataSet &ds, const QString &campo)
{
    const TField *f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Skips a column that is not there without telling the caller.
inline void itAtribui(TClientDataSet &ds, const QString &campo, const QVariant &valor)
{
    if (TField *f = ds.FindField(campo))
        f->SetValue(valor);
}

inline QVariant itMoeda(const Currency &c)
{
    return QVariant::fromValue(c);
}

// A size position as the column suffix ("01".."14").
inline QString itPos(int i)
{
    // 3 gives "03" and 12 stays "12", which completes names such as DAI_Q03.
    return QString::number(i).rightJustified(2, QLatin1Char('0'));
}

inline bool itEditando(const TClientDataSet &ds)
{
    // True for a new row and for an existing one under change; any other state is false.
    return ds.State() == dsEdit || ds.State() == dsInsert;
}
