// Spreading the header's reductions over the sale items.
#include <sale/vendavalorliquido.h>
#include <sale/camposvenda.h>

#include <core/clientdataset.h>
#include <core/currency.h>

using namespace CamposVenda;

namespace {



// Cents with halves going up, towards the larger value also for negative shares (a surcharge
// spread over the items), as the shop's other programs round these shares.
Currency centavosMeioParaCima(const Currency &v)
{
    int64_t q = v.raw() / 100;
    int64_t resto = v.raw() % 100;
    if (resto < 0) {
        resto += 100;
        --q;
    }
    return Currency::fromRaw((resto >= 50 ? q + 1 : q) * 100);
}

} // namespace

void TVendaValorLiquido::CalculaValorLiquido(TClientDataSet &cab, TClientDataSet &itens, bool todosComDesconto)
{
    if (!itens.Active())
        return;
    const Currency reducao = moeda(cab, "MOV_DES") + moeda(cab, "MOV_CSB") + moeda(cab, "MOV_DSP")
                             + moeda(cab, "MOV_DAD") - moeda(cab, "MOV_ACR") - moeda(cab, "MOV_VFR");
    itens.DisableControls();
    struct Volta {
        TClientDataSet &ds;
        ~Volta()
        {
            if (ds.State() == dsEdit)
                ds.Cancel();
            ds.First();
            ds.EnableControls();
        }
    } volta{itens};

    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        const bool participa = itens.FieldByName(QStringLiteral("MOI_PDP"))->AsString() == QLatin1String("S")
                               && (todosComDesconto
                                   || itens.FieldByName(QStringLiteral("MOI_PMO"))->AsString() == QLatin1String("N"));
        poe(itens, "PERMITE_DESCONTO", participa ? 1 : 0);
        poe(itens, "BASE_DESCONTO", QVariant::fromValue(participa ? moeda(itens, "SUBTOTAL") : Currency()));
        itens.Post();
    }
    QVariant qtd = itens.AggregateValue(QStringLiteral("AgrPERMITE_DESCONTO"));
    // With no item taking part, surcharge and freight (or a discount) still belong to the sale:
    // every item not cancelled takes its share, so the net values add up to the sale's.
    if ((qtd.isNull() || qtd.toInt() == 0) && !reducao.isZero()) {
        const TField *situacao = itens.FindField(QStringLiteral("MOI_SIT"));
        for (itens.First(); !itens.Eof(); itens.Next()) {
            if (situacao && situacao->AsString().trimmed() == QLatin1String("C"))
                continue;
            itens.Edit();
            poe(itens, "PERMITE_DESCONTO", 1);
            poe(itens, "BASE_DESCONTO", QVariant::fromValue(moeda(itens, "SUBTOTAL")));
            itens.Post();
        }
        qtd = itens.AggregateValue(QStringLiteral("AgrPERMITE_DESCONTO"));
    }
    const QVariant base = itens.AggregateValue(QStringLiteral("AgrBASE_DESCONTO"));
    const int participantes = qtd.isNull() ? 0 : qtd.toInt();
    const Currency baseTotal = base.isNull() ? Currency() : base.value<Currency>();

    int k = 0;
    Currency rateado;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        const Currency subtotal = moeda(itens, "SUBTOTAL");
        Currency parte;
        if (itens.FieldByName(QStringLiteral("PERMITE_DESCONTO"))->AsInteger() == 1) {
            // The last participating item takes the remainder, so the shares add up exactly.
            if (++k < participantes)
                parte = baseTotal.isZero() ? Currency() : centavosMeioParaCima(reducao * moeda(itens, "BASE_DESCONTO") / baseTotal);
            else
                parte = reducao - rateado;
            rateado += parte;
        }
        poe(itens, "MOI_VLQ", QVariant::fromValue(subtotal - parte));
        poe(itens, "MOI_DAF", QVariant::fromValue(parte));
        itens.Post();
    }
}
