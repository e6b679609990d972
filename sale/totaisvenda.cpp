// Totals of the open sale over its item lines.
#include <sale/totaisvenda.h>

#include <core/clientdataset.h>
#include <core/formats.h>

TTotaisVenda TTotaisVenda::Calcula(const TClientDataSet &itens)
{
    TTotaisVenda t;
    if (!itens.Active())
        return t;
    const TField *sit = itens.FindField(QStringLiteral("MOI_SIT"));
    const TField *qtd = itens.FindField(QStringLiteral("MOI_QTD"));
    const int linhas = itens.viewRowCount();
    t.temItens = linhas > 0;
    if (sit && qtd) {
        // By row, not by cursor: First/Next would scroll the grid and post an item in edit.
        for (int row = 0; row < linhas; ++row) {
            const QString s = itens.valueAt(row, sit->Index()).toString().trimmed();
            if (s == QLatin1String("S") || s == QLatin1String("V"))
                t.pecas += Currency::fromVariant(itens.valueAt(row, qtd->Index()));
        }
    }
    if (itens.FindAggregate(QStringLiteral("AgrSubTotalCupom"))) {
        const QVariant total = itens.AggregateValue(QStringLiteral("AgrSubTotalCupom"));
        t.totalCupom = total.isNull() ? Currency() : total.value<Currency>();
    }
    return t;
}

QString TTotaisVenda::TextoQtdVenda() const
{
    return QStringLiteral("Produtos    : ") + FormatFloat(QStringLiteral("0"), pecas);
}
