// The note editor's rules read and set the note's fields and read single rows the same way in each of
// their units; these are those few helpers, written once.
#pragma once

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/fbdatabase.h>

#include <QtCore/QVariantMap>

#include <optional>

namespace MovNotaFiscalCampos {

inline QString nfTexto(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

inline Currency nfValor(const TClientDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QLatin1String(campo));
    return f && !f->IsNull() ? Currency::fromVariant(f->Value()) : Currency();
}

inline void nfAtribui(TClientDataSet &ds, const char *campo, const QVariant &valor)
{
    ds.FieldByName(QLatin1String(campo))->SetValue(valor);
}

inline void nfAtribui(TClientDataSet &ds, const char *campo, int valor)
{
    ds.FieldByName(QLatin1String(campo))->SetValue(valor);
}

inline void nfAtribui(TClientDataSet &ds, const char *campo, Currency valor)
{
    ds.FieldByName(QLatin1String(campo))->SetValue(QVariant::fromValue(valor));
}

inline bool nfEditando(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// The first row of a statement by column name (a repeated name: the last column's value).
inline std::optional<QVariantMap> nfLinha(FbTransaction &t, const QString &sql, const QVariantList &params)
{
    FbStatement st(t, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    if (!st.next())
        return std::nullopt;
    QVariantMap m;
    for (int c = 0; c < st.columnCount(); ++c)
        m.insert(st.columns().at(c).name, st.value(c));
    return m;
}

} // namespace MovNotaFiscalCampos
