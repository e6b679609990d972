/*
 * Recomputes the money totals in the header of the sale being typed, and reads from that header
 * whether the sale is retail or wholesale. CalculaTotalVenda applies the price-list percentage
 * first, then the payment condition's and the customer group's percentages on that result, and
 * writes the rounded totals back into the same row. The settings come from the properties dataset,
 * and a header that is not being edited or inserted stays untouched.
 */
#include <sale/camposvenda.h>
#include <sale/vendaemcurso.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>

using CamposVenda::moeda;

namespace {

void poeMoedaTotal(TClientDataSet &ds, const char *campo, Currency v)
{
    ds.FieldByName(QLatin1String(campo))->SetAsCurrency(v);
}

// pct % of base, exact, rounded half away from zero to cents.
Currency percentualTotal(Currency pct, Currency base)
{
    // Each raw carries four decimals and the percent adds two more. 2.5 % of 0.20 is 25000 x 2000
    // = 50000000: no whole cent, but twice the remainder reaches centavo, so the result is 0.01.
    const qint64 produto = pct.raw() * base.raw(); // reais x 10^10
    constexpr qint64 centavo = 100000000; // 10^8
    qint64 centavos = produto / centavo;
    const qint64 resto = produto % centavo;
    if (2 * (resto < 0 ? -resto : resto) >= centavo)
        centavos += produto < 0 ? -1 : 1;
    return Currency::fromRaw(centavos * 100);
}

} // namespace

VendaEmCurso::~VendaEmCurso() = default;

QString VendaEmCurso::VarejoAtacado() const
{
    const TClientDataSet &cab = CDSCadastro();
    return cab.Active() && !cab.IsEmpty() ? cab.FieldByName(QStringLiteral("MOV_VAV"))->AsString().trimmed()
                                          : QString();
}

void CalculaTotalVenda(TClientDataSet &c, const TClientDataSet &propriedades)
{
    if (c.State() != dsEdit && c.State() != dsInsert)
        return;
    const Propriedades prop(propriedades);
    poeMoedaTotal(c, "MOV_ACR", Currency());
    poeMoedaTotal(c, "MOV_DES", Currency());
    poeMoedaTotal(c, "DESPAUTA", Currency());
    poeMoedaTotal(c, "ACRPAUTA", Currency());
    // Returns lower only the base of the percentages, and goods taken back beyond the products
    // total make that base zero, never negative.
    Currency base = moeda(c, "MOV_TOP") - moeda(c, "MOV_DEV");
    if (base < Currency())
        base = Currency();

    const QString vav = c.FieldByName(QStringLiteral("MOV_VAV"))->AsString();
    QString pct;
    bool usaPauta = false;
    if (vav == QLatin1String("V") && prop.texto(QStringLiteral("PRS_UPV")) == QLatin1String("S")) {
        usaPauta = true;
        pct = prop.texto(QStringLiteral("PRS_DPV"));
    } else if (vav == QLatin1String("A") && prop.texto(QStringLiteral("PRS_UPA")) == QLatin1String("S")) {
        usaPauta = true;
        pct = prop.texto(QStringLiteral("PRS_DPA"));
    }
    Currency acr, des;
    if (usaPauta) {
        const Currency p = pct.trimmed().isEmpty() ? Currency() : Currency::fromString(pct.trimmed());
        if (p < Currency()) {
            poeMoedaTotal(c, "DESPAUTA", p.abs());
            des = percentualTotal(p.abs(), base);
        } else {
            poeMoedaTotal(c, "ACRPAUTA", p);
            acr = percentualTotal(p, base);
        }
    }
    // With a base of 100.00 and PRS_DPV "-10", des is 10.00 and x is 90.00. A CDP_DES of 5 is then
    // taken on 90.00, so MOV_DES becomes 14.50 while MOV_PDE shows 15.
    const Currency x = acr + base - des;
    // PRS_CDE gives the decimals of the sale's discount and surcharge; unset means cents.
    const QVariant cdeValor = prop.valor(QStringLiteral("PRS_CDE"));
    const int cde = cdeValor.isNull() ? 2 : qBound(0, prop.inteiro(QStringLiteral("PRS_CDE")), 4);
    const Currency cdpAcr = moeda(c, "CDP_ACR");
    const Currency cdpDes = moeda(c, "CDP_DES");
    acr = (acr + percentualTotal(cdpAcr, x)).roundTo(cde);
    des = (des + percentualTotal(moeda(c, "GRC_DST") + cdpDes, x)).roundTo(cde);
    poeMoedaTotal(c, "MOV_ACR", acr);
    poeMoedaTotal(c, "MOV_DES", des);
    poeMoedaTotal(c, "MOV_TOT", moeda(c, "MOV_TOP") + acr + moeda(c, "MOV_VFR") - des - moeda(c, "MOV_CSB"));
    poeMoedaTotal(c, "MOV_PAC", moeda(c, "ACRPAUTA") + cdpAcr);
    poeMoedaTotal(c, "MOV_PDE", moeda(c, "DESPAUTA") + cdpDes);
}
