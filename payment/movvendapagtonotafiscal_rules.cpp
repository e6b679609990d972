/*
 * Decides how the header's totals start on the fiscal-note sale's payment form, which customer
 * controls and instalment methods the typed sale method allows, and when a split entry falls due.
 * SetPreVenda has to come before Cria, which turns its two amounts into header fields and
 * percentages and rebuilds the instalments when it rewrote the total. ConfiguraCliente and
 * FormasParcela take the method as typed, and both may write to the header besides giving their
 * answer. The settings are read by name through Propriedade and compared with "S" or "N".
 */
#include <payment/movvendapagtonotafiscal_rules.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/validators.h>
#include <sale/vendaemcurso.h>

#include <algorithm>

namespace {

Currency moedaNotaFiscal(const TClientDataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo))->AsCurrency();
}

} // namespace

// The amounts are only kept here; the header does not change until Cria reads them.
void TMovVendaPagtoNotaFiscalRules::SetPreVenda(const Currency &desconto, const Currency &acrescimo)
{
    m_preVendaDesconto = desconto;
    m_preVendaAcrescimo = acrescimo;
}

void TMovVendaPagtoNotaFiscalRules::Cria()
{
    // Emptied before the base's creation runs, so that a customer already warned about is warned
    // about again on this showing.
    Venda().pAdverteCliente.clear();
    TMovVendaPagtoRules::Cria();
    TClientDataSet &cab = Cabecalho();
    const auto campo = [&cab](const char *nome) { return cab.FieldByName(QLatin1String(nome)); };
    // With MOV_TOP 100, MOV_ACR 5, MOV_VFR 10, MOV_DES 8 and MOV_CSB 2 the total is 105. MOV_CCF
    // is left out on purpose; it is taken off separately below.
    const auto totalCabecalho = [&] {
        campo("MOV_TOT")->SetAsCurrency(moedaNotaFiscal(cab, "MOV_TOP") + moedaNotaFiscal(cab, "MOV_ACR")
                                        + moedaNotaFiscal(cab, "MOV_VFR") - moedaNotaFiscal(cab, "MOV_DES")
                                        - moedaNotaFiscal(cab, "MOV_CSB"));
    };
    bool refaz = false;
    if (Propriedade("PRS_DPVV") == QLatin1String("N") && m_preVendaDesconto + m_preVendaAcrescimo > Currency()) {
        campo("MOV_DES")->SetAsCurrency(m_preVendaDesconto);
        campo("MOV_ACR")->SetAsCurrency(m_preVendaAcrescimo);
        const bool semPromocao =
            Propriedade("PRS_TPPL") == QLatin1String("S") && Propriedade("PRS_TDPP") == QLatin1String("N");
        // The percentages are taken either on BaseProduto or on the products less MOV_DEV,
        // depending on the two settings above.
        const Currency base =
            semPromocao ? BaseProduto() : moedaNotaFiscal(cab, "MOV_TOP") - moedaNotaFiscal(cab, "MOV_DEV");
        // With a base of zero or less, as when returns outweigh the products, the amounts stay in
        // the header but no percentage is worked out.
        if (base > Currency()) {
            const Currency dp = (base * moedaNotaFiscal(cab, "DESPAUTA") / 100).roundTo(2);
            const Currency ap = (base * moedaNotaFiscal(cab, "ACRPAUTA") / 100).roundTo(2);
            // The price list's share comes out first, and the rest is a percentage of what
            // remains. Base 200 with DESPAUTA 5 gives dp 10 and a divisor of 190; a pre-sale
            // discount of 29 then leaves 19, which is 10.00 in CDP_DES. A discount not above dp
            // leaves CDP_DES as it is.
            const Currency divisor = base + ap - dp;
            // A list discount of 100 % without a surcharge brings the divisor to zero.
            if (!divisor.isZero()) {
                if (m_preVendaDesconto > dp)
                    campo("CDP_DES")->SetAsCurrency(((m_preVendaDesconto - dp) * 100 / divisor).roundTo(2));
                if (m_preVendaAcrescimo > ap)
                    campo("CDP_ACR")->SetAsCurrency(((m_preVendaAcrescimo - ap) * 100 / divisor).roundTo(2));
            }
        }
        totalCabecalho();
        refaz = true;
    }
    // A loyalty discount already on the sale (a payment given up and taken again) stays off the total.
    if (campo("MOV_CTF")->AsInteger() > 0) {
        // The total is built from its parts again before MOV_CCF comes off, so a total that had
        // already lost it does not lose it twice.
        if (!refaz)
            totalCabecalho();
        campo("MOV_TOT")->SetAsCurrency(moedaNotaFiscal(cab, "MOV_TOT") - moedaNotaFiscal(cab, "MOV_CCF"));
        refaz = true;
    }
    // The instalments are rebuilt once, after both adjustments, and only if MOV_TOT was rewritten.
    if (refaz)
        RefazParcelas();
}

TClienteForma TMovVendaPagtoNotaFiscalRules::ConfiguraCliente(const QString &formaDigitada)
{
    TClientDataSet &cab = Cabecalho();
    const QString forma = formaDigitada.trimmed();
    const auto texto = [&cab](const char *campo) {
        return cab.FieldByName(QLatin1String(campo))->AsString().trimmed();
    };
    TClienteForma r;
    // Outside edit or insert nothing could be cleared in the header, so the defaults go back:
    // customer open, the other three off.
    if (cab.State() != dsEdit && cab.State() != dsInsert)
        return r;
    const TClientDataSet &devolucao = Venda().CDSDevolucao();
    r.cliente = cab.FieldByName(QStringLiteral("MOV_ORI"))->AsInteger() != 3;
    // The customer is locked only when all of it holds: returns present, a document already in
    // MOV_INC, PRS_BDEV other than "N" and PRS_VDVI "S".
    if (devolucao.Active() && !devolucao.IsEmpty() && !texto("MOV_INC").isEmpty()
        && Propriedade("PRS_BDEV") != QLatin1String("N") && Propriedade("PRS_VDVI") == QLatin1String("S"))
        r.cliente = false;
    r.emitente = forma == QLatin1String("2");
    r.nome = texto("MOV_INC").isEmpty() && Propriedade("PRS_CCCS") == QLatin1String("N") && forma == QLatin1String("5");
    // Method 6 looks in FUNCIONARIO and the others in CLIENTE, so changing from 4 to 6 clears a
    // customer who has no employee row with the same type and document. Method 5 keeps whoever is
    // there, and an empty method is not checked.
    if (!forma.isEmpty() && forma != QLatin1String("5")) {
        FbStatement st(Dm().Conexao().readTransaction(),
                       forma == QLatin1String("6")
                           ? QStringLiteral("select first 1 1 from FUNCIONARIO where FUN_TIP = ? and FUN_INF = ?")
                           : QStringLiteral("select first 1 1 from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        st.setParam(0, texto("MOV_TPC"));
        st.setParam(1, texto("MOV_INC"));
        st.execute();
        if (!st.next()) {
            cab.FieldByName(QStringLiteral("MOV_INC"))->Clear();
            cab.FieldByName(QStringLiteral("COL_RAZ"))->Clear();
            cab.FieldByName(QStringLiteral("MOV_TPC"))
                ->SetAsString(texto("MOV_VAV") == QLatin1String("A") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
        }
    }
    r.fidelidade = Propriedade("PRS_UCF") == QLatin1String("S") && forma != QLatin1String("10")
                   && moedaNotaFiscal(cab, "LIQUIDO") > Currency();
    return r;
}

TFormasParcela TMovVendaPagtoNotaFiscalRules::FormasParcela(const QString &formaDigitada)
{
    TClientDataSet &cab = Cabecalho();
    const QString forma = formaDigitada.trimmed();
    const auto positivo = [&cab](const char *campo) { return moedaNotaFiscal(cab, campo) > Currency(); };
    const auto s = [this](const char *campo) { return Propriedade(campo) == QLatin1String("S"); };
    const bool comCredito = positivo("MOV_DEV") || positivo("MOV_ABT");
    static const QStringList comuns{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                    QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    TFormasParcela r;
    QList<int> &l = r.codigos;
    // Returns or MOV_ABT alone bring in both -1 and 0 here, whereas the common methods test each
    // amount for its own code.
    if (forma == QLatin1String("1")) {
        r.somenteLeitura = true;
        l << 1;
        if (comCredito)
            l << -1 << 0;
        if (positivo("MOV_ADT"))
            l << -4;
        if (positivo("MOV_CRP"))
            l << -5;
    } else if (comuns.contains(forma)) {
        l << 1;
        // Code 5 is offered under method 5 alone; the optional list below has no entry for it.
        if (forma == QLatin1String("5"))
            l << 5;
        if (positivo("MOV_ABT"))
            l << -1;
        if (positivo("MOV_ADT"))
            l << -4;
        if (positivo("MOV_CRP"))
            l << -5;
        if (positivo("MOV_DEV"))
            l << 0;
        const std::pair<const char *, int> opcionais[] = {{"PRS_TCH", 2}, {"PRS_UCC", 3}, {"PRS_UCR", 4},
                                                          {"PRS_UBB", 7}, {"PRS_UDB", 8}, {"PRS_UPP", 9}};
        // Method 5 with a positive MOV_ABT and only PRS_TCH and PRS_UCR at "S" collects 1, 5, -1,
        // 2, 4, which leaves here sorted as -1, 1, 2, 4, 5.
        for (const auto &[campo, codigo] : opcionais) {
            if (s(campo))
                l << codigo;
        }
    } else if (forma == QLatin1String("6")) {
        l << 1 << 2 << 6;
        if (comCredito)
            l << -1 << 0;
    } else {
        // An unknown or empty method returns an empty list with filtrada not set, and MOV_FPA
        // keeps its earlier value.
        return r;
    }
    cab.FieldByName(QStringLiteral("MOV_FPA"))->SetAsString(forma);
    r.filtrada = true;
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return r;
}

bool TMovVendaPagtoNotaFiscalRules::DocumentoValido(const QString &documento) const
{
    return (documento.size() == 11 || documento.size() == 14) && ValidaCPFouCNPJ(documento);
}

bool TMovVendaPagtoNotaFiscalRules::ContratoCartao() const
{
    FbStatement st(Dm().Conexao().readTransaction(),
                   QStringLiteral("select first 1 1 from CONTRATOCARTAO where CTC_STS = 1"));
    st.execute();
    return st.next();
}

QDate TMovVendaPagtoNotaFiscalRules::VencimentoEntradaDividida(const QDate &vencimento) const
{
    // The method is taken from the header, where FormasParcela stores it, and not from what is
    // being typed.
    if (Cabecalho().FieldByName(QStringLiteral("MOV_FPA"))->AsString().trimmed() == QLatin1String("5")
        && Propriedade("PRS_UCS") == QLatin1String("S"))
        return Relogio::hoje();
    return vencimento;
}
