/*
 * Writes datasets as nested JSON by walking their records. Each record writes its details through
 * the same function that writes a top dataset, so details of details nest to any depth. The walk
 * moves the datasets themselves and does not put them back.
 */
#include <core/datasetjson.h>

#include <core/clientdataset.h>

#include <QtCore/QJsonDocument>

namespace {

QJsonArray jsonRegistro(TClientDataSet &ds)
{
    QJsonArray registro;
    const bool vazio = ds.IsEmpty();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField *f = ds.Fields(i);
        registro.append(QJsonObject{{QStringLiteral("Name"), f->FieldName()},
                                    {QStringLiteral("Value"), vazio ? QString() : f->AsString()},
                                    {QStringLiteral("Size"), f->Size()},
                                    {QStringLiteral("Type"), QStringLiteral("string")}});
    }
    // A copy: serialising a detail moves it, which must not change the list being walked.
    const std::vector<TClientDataSet *> detalhes = ds.Details();
    for (TClientDataSet *d : detalhes) {
        // The detail is walked while its master stands on the current record, so it has to be
        // written before the master moves on.
        QJsonObject o = GerarJsonDataSet(*d);
        o.insert(QStringLiteral("Type"), QStringLiteral("dataset"));
        o.insert(QStringLiteral("IndexFieldNames"), d->IndexFieldNames());
        o.insert(QStringLiteral("MasterFields"), d->MasterFields());
        registro.append(o);
    }
    return registro;
}

} // namespace

QJsonObject GerarJsonDataSet(TClientDataSet &aDataSet)
{
    QJsonArray itens;
    aDataSet.First();
    do {
        itens.append(jsonRegistro(aDataSet));
        aDataSet.Next();
    } while (!aDataSet.Eof());
    return QJsonObject{{QStringLiteral("Items"), itens}, {QStringLiteral("Name"), aDataSet.Name()}};
}

QString GerarJsonDataSets(const QList<TClientDataSet *> &aDataSets)
{
    if (aDataSets.isEmpty())
        return {};
    QJsonArray saida;
    for (TClientDataSet *ds : aDataSets) {
        // A detail whose master is in the list appears inside that master's records; writing it
        // here too would repeat it. If only null entries are given, the result is "[]" and not an
        // empty text.
        if (!ds || (ds->MasterSource() && aDataSets.contains(ds->MasterSource())))
            continue;
        saida.append(GerarJsonDataSet(*ds));
    }
    return QString::fromUtf8(QJsonDocument(saida).toJson(QJsonDocument::Compact));
}
