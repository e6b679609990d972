// Spreading the header's reductions over the sale items.
#include <sale/vendavalorliquido.h>
#include <sale/camposvenda.h>

#include <core/clientdataset.h>
#include <core/currency.h>

#include <vector>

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

    // The fields once, by position; the items read in one pass and written in one more, each
    // record edited and posted once.
    const TField *pdp = itens.FieldByName(QStringLiteral("MOI_PDP"));
    const TField *pmo = itens.FieldByName(QStringLiteral("MOI_PMO"));
    const TField *situacao = itens.FindField(QStringLiteral("MOI_SIT"));
    const TField *subtotalCampo = itens.FindField(QStringLiteral("SUBTOTAL"));
    TField *permite = itens.FieldByName(QStringLiteral("PERMITE_DESCONTO"));
    TField *baseCampo = itens.FindField(QStringLiteral("BASE_DESCONTO"));
    TField *vlq = itens.FindField(QStringLiteral("MOI_VLQ"));
    TField *daf = itens.FindField(QStringLiteral("MOI_DAF"));
    struct Item {
        Currency subtotal;
        bool participa = false;
        bool cancelado = false;
    };
    std::vector<Item> lidos;
    int participantes = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        Item i;
        i.subtotal = subtotalCampo && !subtotalCampo->IsNull() ? subtotalCampo->AsCurrency() : Currency();
        i.participa =
            pdp->AsString() == QLatin1String("S") && (todosComDesconto || pmo->AsString() == QLatin1String("N"));
        i.cancelado = situacao && situacao->AsString().trimmed() == QLatin1String("C");
        participantes += i.participa ? 1 : 0;
        lidos.push_back(i);
    }
    // With no item taking part, surcharge and freight (or a discount) still belong to the sale:
    // every item not cancelled takes its share, so the net values add up to the sale's.
    if (participantes == 0 && !reducao.isZero())
        for (Item &i : lidos)
            if (!i.cancelado) {
                i.participa = true;
                ++participantes;
            }
    Currency baseTotal;
    if (baseCampo)
        for (const Item &i : lidos)
            if (i.participa)
                baseTotal += i.subtotal;

    int k = 0;
    Currency rateado;
    size_t n = 0;
    for (itens.First(); !itens.Eof() && n < lidos.size(); itens.Next(), ++n) {
        const Item &i = lidos[n];
        itens.Edit();
        permite->SetValue(i.participa ? 1 : 0);
        if (baseCampo)
            baseCampo->SetValue(QVariant::fromValue(i.participa ? i.subtotal : Currency()));
        Currency parte;
        if (i.participa) {
            // The last participating item takes the remainder, so the shares add up exactly.
            if (++k < participantes)
                parte = baseTotal.isZero() ? Currency() : centavosMeioParaCima(reducao * i.subtotal / baseTotal);
            else
                parte = reducao - rateado;
            rateado += parte;
        }
        if (vlq)
            vlq->SetValue(QVariant::fromValue(i.subtotal - parte));
        if (daf)
            daf->SetValue(QVariant::fromValue(parte));
        itens.Post();
    }
}
