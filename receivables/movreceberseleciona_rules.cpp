/*
 * Holds the checks and the row update behind the charges dialog, working on a ValoresSelecao
 * passed in by the caller. The constructor reads the discount settings once; SaiEncargo uses them
 * as a charge field is left, while Confirma is static and applies its own sign-dependent checks.
 * None of them recomputes v.total, so the caller fills it beforehand, with Total or with a typed
 * amount. Grava tests nothing and writes what it gets.
 */
#include <receivables/movreceberseleciona_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/formats.h>

namespace {

const QString kMaiorQueSaldo =
    QStringLiteral("O total a receber não pode ser maior que o saldo devedor + multa + juro - desconto!");

} // namespace

MovReceberSelecionaRules::MovReceberSelecionaRules(const TClientDataSet &propriedades, bool bloqueiaDesconto)
    : m_bloqueiaDesconto(bloqueiaDesconto)
{
    const Propriedades p(propriedades);
    m_ucr = p.texto(QStringLiteral("PRS_UCR")).trimmed();
    m_dmpr = Currency::fromVariant(p.valor(QStringLiteral("PRS_DMPR")));
    m_dmprTexto = FloatToStr(m_dmpr.toDouble());
}

Currency MovReceberSelecionaRules::Total(const ValoresSelecao &v)
{
    return v.saldo + v.multa + v.juro - v.desconto;
}

Result<> MovReceberSelecionaRules::SaiEncargo(const ValoresSelecao &v) const
{
    // With total 95, discount 10 and PRS_DMPR 5 the base is 105 and the limit 5.25, so the
    // discount is refused.
    if (m_ucr == QLatin1String("S") && m_dmpr > Currency()) {
        // The limit counts on what is owed before the discount, kept to four decimals.
        const Currency limite = (v.total + v.desconto) * m_dmpr / 100;
        if (v.desconto > limite)
            return Failure(QStringLiteral("Desconto maior do que o limite permitido de ") + m_dmprTexto
                           + QStringLiteral("%"));
    }
    return {};
}

Result<> MovReceberSelecionaRules::Confirma(const ValoresSelecao &v, CampoSelecao *foco)
{
    const Currency total = v.total.roundTo(2);
    const Currency devido = (v.saldo + v.multa + v.juro).roundTo(2);
    const Currency desconto = v.desconto.roundTo(2);
    // Rounded once after the whole sum, so cents lost in the single terms do not add up.
    const Currency limite = (v.saldo + v.multa + v.juro - v.desconto).roundTo(2);
    const auto recusa = [foco](CampoSelecao campo, const QString &texto) {
        // The caller may pass a null foco when it needs only the text.
        if (foco)
            *foco = campo;
        return Result<>(Failure(texto));
    };
    if (total == Currency())
        return recusa(CampoSelecao::Multa, QStringLiteral("O total a receber não pode ser igual a  zero!"));
    if (v.saldo > Currency()) {
        if (devido < desconto)
            return recusa(CampoSelecao::Total,
                          QStringLiteral("O Desconto não pode ser superior ao Saldo devedor + Multa + Juros!"));
        if (total > limite)
            return recusa(CampoSelecao::Total, kMaiorQueSaldo);
    } else {
        // Signs turn round for a return: with a balance of -50 and no charges, -60 is refused
        // here, -30 passes, and 10 falls to the next check.
        if (total < limite)
            return recusa(CampoSelecao::Total, kMaiorQueSaldo);
        if (total > Currency() && v.saldo < Currency())
            return recusa(CampoSelecao::Total,
                          QStringLiteral("O total a receber não pode ser maior que zero para as devoluções!"));
    }
    return {};
}

void MovReceberSelecionaRules::Grava(TClientDataSet &ds, const ValoresSelecao &v)
{
    ds.Edit();
    ds.FieldByName(QStringLiteral("JURO"))->SetAsCurrency(v.juro);
    ds.FieldByName(QStringLiteral("MULTA"))->SetAsCurrency(v.multa);
    ds.FieldByName(QStringLiteral("DESCONTO"))->SetAsCurrency(v.desconto);
    ds.FieldByName(QStringLiteral("TOTALRECEBER"))->SetAsCurrency(v.total);
    ds.FieldByName(QStringLiteral("SELECAO"))->SetAsString(QStringLiteral("X"));
    ds.FieldByName(QStringLiteral("NSELECAO"))->SetAsInteger(1);
    ds.Post();
    // Comes after Post, so that the posted row is part of what is merged and does not stay a
    // pending change.
    ds.MergeChangeLog();
}
