// Null-safe reads of the sale's datasets: a missing or null field reads as empty, 0 or zero money,
// the way the screens treat fields that a select may not carry.
#pragma once

#include <core/clientdataset.h>
#include <core/currency.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace CamposVenda {

inline QString texto(const TClientDataSet &ds, const QString &nome)
{
    const TField *f = ds.FindField(nome);
    return f ? f->AsString() : QString();
}
inline QString texto(const TClientDataSet &ds, const char *nome)
{
    const TField *f = ds.FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}
// The text without leading and trailing blanks, as codes and names are compared.
inline QString aparado(const TClientDataSet &ds, const QString &nome) { return texto(ds, nome).trimmed(); }
inline QString aparado(const TClientDataSet &ds, const char *nome)
{
    return texto(ds, nome).trimmed();
}

inline int inteiro(const TClientDataSet &ds, const QString &nome)
{
    const TField *f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
inline int inteiro(const TClientDataSet &ds, const char *nome)
{
    const TField *f = ds.FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

inline Currency moeda(const TClientDataSet &ds, const QString &nome)
{
    const TField *f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}
inline Currency moeda(const TClientDataSet &ds, const char *nome)
{
    const TField *f = ds.FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// A value as the database layer or a dataset hands it back: money, a double or text.
inline Currency moeda(const QVariant &v) { return Currency::fromVariant(v); }

// Writes a field the dataset has; a field it lacks is skipped.
inline void poe(TClientDataSet &ds, const char *nome, const QVariant &v)
{
    if (TField *f = ds.FindField(QLatin1String(nome)))
        f->SetValue(v);
}

// Writes a field the dataset has, clearing it for a null value; a field it lacks is skipped.
inline void poeOuLimpa(TClientDataSet &ds, const QString &nome, const QVariant &v)
{
    if (TField *f = ds.FindField(nome)) {
        if (v.isNull())
            f->Clear();
        else
            f->SetValue(v);
    }
}

// Money as the sale's columns store it: rounded to cents.
inline QVariant dinheiro(const Currency &c) { return QVariant::fromValue(c.roundTo(2)); }
// A text column's value: null for a blank text.
inline QVariant textoOuNulo(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); }

// Size position as the columns name it: 1 -> "01".
inline QString pos2(int p) { return QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')); }

} // namespace CamposVenda
