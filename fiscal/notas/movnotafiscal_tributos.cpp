// The note editor's tax rules, look-ups and header field checks.
#include <fiscal/notas/movnotafiscal_rules.h>
#include <platform/relogio.h>

#include <core/calculations.h>
#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <fiscal/notas/movnotafiscal_p.h>
#include <fiscal/notas/nfe.h>

#include <QtCore/QScopeGuard>

namespace {

using namespace MovNotaFiscalCampos;

// Leaves the column null, whereas assigning Currency() stores a zero. The rules use the
// difference: a null share column means the sharing does not apply, a zero rate means a rate of
// nothing.
void nftLimpa(TClientDataSet &ds, const char *campo)
{
    ds.FieldByName(QLatin1String(campo))->Clear();
}

// A column missing from the row gives an invalid QVariant, which reads as an empty string or 0, so
// callers need no separate test for it.
QVariant nftCampo(const QVariantMap &linha, const char *campo)
{
    return linha.value(QLatin1String(campo));
}

// Consulted by CfopValido alone. Every code starts with 5, so a model 65 note whose direction asks
// for an entry CFOP can pass none of them.
const QStringList &nftCfopsNfce()
{
    static const QStringList lista = {QStringLiteral("5101"), QStringLiteral("5102"), QStringLiteral("5103"),
                                      QStringLiteral("5104"), QStringLiteral("5115"), QStringLiteral("5405"),
                                      QStringLiteral("5656"), QStringLiteral("5667"), QStringLiteral("5933")};
    return lista;
}

// Decides only the way AplicaTributacaoItem taxes the item. The CFOP list, the CST restriction and
// the operation filter test for "65" alone, so a model 59 note gets the consumer taxation without
// those limits.
bool nftConsumidor(const QString &modelo)
{
    return modelo == QLatin1String("65") || modelo == QLatin1String("59");
}

// The columns the note keeps of its customer.
const char *const kNftColunasCliente[] = {"CLI_RAZ", "CLI_END", "CLI_BAI", "CLI_CEP", "CLI_DDD",
                                          "CLI_FON", "CLI_INE", "MUN_NOM", "MUN_EST", "CLI_ICM"};

// What one item's taxes are worked out from: the note's and the product's columns read once.
struct NftItem {
    // The two datasets are held by reference, and writes go to the item's current row, so the
    // cursor must not move while this object is in use. The other members are copies made when it
    // is built and do not follow later writes to the same columns.
    TClientDataSet &nota;
    TClientDataSet &item;
    bool simples = false;
    // `ori` is put in front of each CST or CSOSN written. The code that reads the situation back
    // with mid(1, 3) counts on it being one character: "0" and "102" make "0102", read back as
    // "102".
    QString sentido, cfopNota, ori, tri;
    // True only for CLI_ICM "S". A blank counts as a buyer that does not pay ICMS, yet nftPartilha
    // wants an explicit "N", so a blank does not start the sharing.
    bool contribuinte = false;
    // Follows NFS_SEN alone. It differs from the `saida` of AplicaTributacaoItem, which also
    // weighs the purpose: an "S" note of purpose 4 has saidaNota true but is taxed by the entry
    // rules.
    bool saidaNota = false;
    QString dofEst, uf;
    Currency proIcm;
    AliquotaEstadoLookup aliquotaEstado;

    // The destination is a parameter because the callers differ: nftSemRegraUf asks for the taxed
    // state `uf`, nftPartilha for the customer's MUN_EST.
    Currency interestadual(const QString &destino, const QString &cst) const
    {
        return GetAliquotaICMS(dofEst, destino, cst, QString(), QStringLiteral("S"), aliquotaEstado);
    }
};

// The CSOSNs of Simples Nacional that carry an ICMS rate.
const QStringList &nftCsosnsComAliquota()
{
    // Compared with the three digits after the origin. With any other CSOSN, the code that
    // consults this list sets the item's ICMS rate to zero.
    static const QStringList taxados = {QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                        QStringLiteral("900")};
    return taxados;
}

// PIS and COFINS: the product's, when the operation taxes them; else the operation's code and none.
void nftContribuicoes(const NftItem &x)
{
    TClientDataSet &nota = x.nota;
    TClientDataSet &item = x.item;
    // PIS and COFINS are decided apart, by OPC_PIT and OPC_CFT, so an operation may tax one and
    // not the other.
    if (nfTexto(nota, "OPC_PIT") == QLatin1String("S")) {
        // An "S" note reads the product's exit columns TPC_STP and TPC_PIS; any other direction
        // reads TPC_ETP and TPC_PIE. Only the situation and the rate are written here, the base
        // and value stay as they were.
        nfAtribui(item, "NFI_STP", item.FieldByName(QLatin1String(x.saidaNota ? "TPC_STP" : "TPC_ETP"))->Value());
        nfAtribui(item, "NFI_PIP", item.FieldByName(QLatin1String(x.saidaNota ? "TPC_PIS" : "TPC_PIE"))->Value());
    } else {
        nfAtribui(item, "NFI_STP", nota.FieldByName(QStringLiteral("OPC_STP"))->Value());
        // Base, rate and value are zeroed together; otherwise an item taxed earlier under another
        // operation would keep its old amounts beside the new situation.
        for (const char *c : {"NFI_PIB", "NFI_PIP", "NFI_PIV"})
            nfAtribui(item, c, Currency());
    }
    if (nfTexto(nota, "OPC_CFT") == QLatin1String("S")) {
        nfAtribui(item, "NFI_STC", item.FieldByName(QLatin1String(x.saidaNota ? "TPC_STC" : "TPC_ETC"))->Value());
        nfAtribui(item, "NFI_COP", item.FieldByName(QLatin1String(x.saidaNota ? "TPC_CFS" : "TPC_CFE"))->Value());
    } else {
        nfAtribui(item, "NFI_STC", nota.FieldByName(QStringLiteral("OPC_STC"))->Value());
        for (const char *c : {"NFI_COB", "NFI_COP", "NFI_COV"})
            nfAtribui(item, c, Currency());
    }
}

// A Simples Nacional credit code is only for a buyer that pays ICMS.
void nftFimCst(const NftItem &x)
{
    // Must run after the last write of NFI_CST, because a 101 can come from a state rule, from the
    // operation's OPC_CSO or from the code the item already had. For a buyer with CLI_ICM other
    // than "S", "0101" becomes "0102". A two-digit CST such as "000" gives "00" here and never
    // matches.
    TClientDataSet &item = x.item;
    if (nfTexto(item, "NFI_CST").mid(1, 3) == QLatin1String("101") && !x.contribuinte)
        nfAtribui(item, "NFI_CST", x.ori + QStringLiteral("102"));
}

// An item of a consumer note: the CST or CSOSN from the product's taxation, no reduction, and the
// note's CFOP, or its resale, consignment or substitution CFOP.
void nftTributaConsumidor(const NftItem &x, const QString &cfnf)
{
    TClientDataSet &item = x.item;
    if (!x.simples) {
        nfAtribui(item, "NFI_ICP", x.proIcm);
        // PRO_TRI picks the CST: with origin "0", "T" gives "000" and "S" gives "060". A value
        // outside these four leaves the item's CST as it stood.
        static const QHash<QString, QString> csts = {{QStringLiteral("T"), QStringLiteral("00")},
                                                     {QStringLiteral("I"), QStringLiteral("40")},
                                                     {QStringLiteral("N"), QStringLiteral("41")},
                                                     {QStringLiteral("S"), QStringLiteral("60")}};
        if (csts.contains(x.tri))
            nfAtribui(item, "NFI_CST", x.ori + csts.value(x.tri));
        if (x.tri == QLatin1String("S"))
            nfAtribui(item, "NFI_ICP", Currency());
    } else {
        // Under Simples, taxed and exempt products share the CSOSN 102; only "N" and "S" have
        // their own.
        static const QHash<QString, QString> csosns = {{QStringLiteral("T"), QStringLiteral("102")},
                                                       {QStringLiteral("I"), QStringLiteral("102")},
                                                       {QStringLiteral("N"), QStringLiteral("400")},
                                                       {QStringLiteral("S"), QStringLiteral("500")}};
        if (csosns.contains(x.tri))
            nfAtribui(item, "NFI_CST", x.ori + csosns.value(x.tri));
        // None of the CSOSNs given above carries a rate, so the rate is zeroed whatever the
        // product's PRO_ICM.
        nfAtribui(item, "NFI_ICP", Currency());
    }
    nfAtribui(item, "NFI_RED", Currency());
    const QString ter = nfTexto(item, "PRO_TER");
    QString cfop = x.cfopNota;
    // With the setting on, a 5101 note gives 5102 to an item whose PRO_TER is "S", and a 5101 or
    // 5102 note gives 5115 to one with "C". Other items keep the note's CFOP.
    if (cfnf == QLatin1String("S") && x.cfopNota == QLatin1String("5101") && ter == QLatin1String("S"))
        cfop = QStringLiteral("5102");
    else if (cfnf == QLatin1String("S") && (x.cfopNota == QLatin1String("5101") || x.cfopNota == QLatin1String("5102"))
             && ter == QLatin1String("C"))
        cfop = QStringLiteral("5115");
    // Comes last so that it wins over 5115. It tests the note's CFOP, not the one just chosen: on
    // a 5102 note a product with PRO_TRI "S" gets 5405, while on a 5101 note an item moved to 5102
    // above stays at 5102.
    if (x.tri == QLatin1String("S") && x.cfopNota == QLatin1String("5102"))
        cfop = QStringLiteral("5405");
    nfAtribui(item, "NFI_CFO", cfop);
}

// The state rule of the product's taxation for the buyer's group: CST, rates, modality and MVA.
void nftAplicaRegraUf(const NftItem &x, const std::optional<QVariantMap> &regra, bool saida)
{
    // `regra` is dereferenced without a test, so the caller must pass a row that was found;
    // AplicaTributacaoItem calls nftSemRegraUf otherwise.
    TClientDataSet &item = x.item;
    const QStringList &taxados = nftCsosnsComAliquota();
    // Names of the TRIBUTACAOUF columns for one kind of buyer, so that the code below is written
    // once for all the groups. A null `dif` means the group has no column for NFI_IDP.
    struct Grupo {
        const char *cst, *aliq, *red, *dif, *mod, *sas, *vus;
    };
    // Three groups: an exit to a buyer that pays ICMS, a buyer that does not pay it in either
    // direction, and an entry from one that does. The middle group has a `dif` column only on an
    // exit.
    const Grupo g =
        saida && x.contribuinte ? Grupo{"TRU_SST", "TRU_SAL", "TRU_SRE", "TRU_SAD", "TRU_MSC", "TRU_SAS", "TRU_SVS"}
        : !x.contribuinte
            ? Grupo{"TRU_NST", "TRU_NAL", "TRU_NRE", saida ? "TRU_NAD" : nullptr, "TRU_MSN", "TRU_NAS", "TRU_NVS"}
            : Grupo{"TRU_EST", "TRU_EAL", "TRU_ERE", nullptr, "TRU_MEN", "TRU_EAS", "TRU_EVS"};
    const auto v = [&regra](const char *c) { return Currency::fromVariant(nftCampo(*regra, c)); };
    // Written first because the Simples branch reads it back to decide on the rate.
    nfAtribui(item, "NFI_CST", x.ori + nftCampo(*regra, g.cst).toString().trimmed());
    if (x.simples) {
        // For example, origin "0" and rule code "201" make "0201", which is in the list, so the
        // rule's rate and reduction are taken. "0102" is not, and both become zero.
        const bool comAliquota = taxados.contains(nfTexto(item, "NFI_CST").mid(1, 3));
        nfAtribui(item, "NFI_ICP", comAliquota ? v(g.aliq) : Currency());
        nfAtribui(item, "NFI_RED", comAliquota ? v(g.red) : Currency());
    } else {
        nfAtribui(item, "NFI_ICP", v(g.aliq));
        nfAtribui(item, "NFI_RED", v(g.red));
        // On an entry, or under Simples, NFI_IDP is not touched and keeps what the item had.
        if (saida && g.dif)
            nfAtribui(item, "NFI_IDP", v(g.dif));
    }
    // The substitution modality, rate and value are taken from the rule for both tax regimes,
    // unlike the rate and reduction above.
    nfAtribui(item, "NFI_MSC", nftCampo(*regra, g.mod));
    nfAtribui(item, "NFI_SAS", v(g.sas));
    nfAtribui(item, "NFI_VUS", v(g.vus));
    // Only modality "4" on an exit to a buyer that pays ICMS takes its margin from the rule; in
    // all other cases NFI_MVA keeps the value already on the item.
    if (saida && x.contribuinte && nftCampo(*regra, g.mod).toString().trimmed() == QLatin1String("4"))
        nfAtribui(item, "NFI_MVA", v("TRU_SMV"));
}

// No state rule: the CST from the product's substitution and the buyer, the rate the product's or
// the interstate one.
void nftSemRegraUf(const NftItem &x, bool saida)
{
    TClientDataSet &item = x.item;
    const QStringList &taxados = nftCsosnsComAliquota();
    // These columns are reset up front because no rule row fills them; an item taxed earlier by a
    // rule would otherwise keep that rule's reduction and substitution data.
    nfAtribui(item, "NFI_RED", Currency());
    nfAtribui(item, "NFI_MSC", QStringLiteral("6"));
    nfAtribui(item, "NFI_SAS", Currency());
    nfAtribui(item, "NFI_VUS", Currency());
    // Substitution counts as already settled only inside the issuer's state. A product with
    // PRO_TRI "S" sold from SP to MG gives false here and is taxed like any other.
    const bool st = x.tri == QLatin1String("S") && x.uf == x.dofEst;
    if (saida) {
        if (!x.simples) {
            // The CST has to be on the item before the rate, since the interstate look-up below is
            // given the value read back from NFI_CST.
            nfAtribui(item, "NFI_CST", x.ori + (st ? QStringLiteral("60") : QStringLiteral("00")));
            // Three outcomes: zero when substitution applies, the interstate rate for a buyer in
            // another state that pays ICMS, else PRO_ICM. A final consumer in another state starts
            // with PRO_ICM, which nftPartilha may then lower.
            if (st)
                nfAtribui(item, "NFI_ICP", Currency());
            else if (x.contribuinte && x.uf != x.dofEst)
                nfAtribui(item, "NFI_ICP", x.interestadual(x.uf, nfTexto(item, "NFI_CST")));
            else
                nfAtribui(item, "NFI_ICP", x.proIcm);
        } else {
            // 101 grants the buyer a credit, so it goes only to one that pays ICMS; nftFimCst
            // holds to the same rule at the end.
            nfAtribui(item, "NFI_CST",
                   x.ori
                       + (st               ? QStringLiteral("500")
                          : x.contribuinte ? QStringLiteral("101")
                                           : QStringLiteral("102")));
            nfAtribui(item, "NFI_ICP", Currency());
        }
    } else {
        // On an entry a CST already on the item is kept, so taxing it again does not replace what
        // was typed or loaded. Only an empty one gets a default.
        if (nfTexto(item, "NFI_CST").isEmpty())
            nfAtribui(item, "NFI_CST", x.ori + (x.simples ? QStringLiteral("400") : QStringLiteral("00")));
        // Read after the default is filled in, so that it judges the code the item ends up with.
        const bool comAliquota = taxados.contains(nfTexto(item, "NFI_CST").mid(1, 3));
        if (x.contribuinte) {
            // Another state takes the interstate rate, the issuer's own state the product's
            // PRO_ICM. A Simples item has a rate at all only with a CSOSN of the list.
            if (!x.simples)
                nfAtribui(item, "NFI_ICP", x.uf != x.dofEst ? x.interestadual(x.uf, nfTexto(item, "NFI_CST")) : x.proIcm);
            else if (comAliquota)
                nfAtribui(item, "NFI_ICP", x.uf != x.dofEst ? x.interestadual(x.uf, QStringLiteral("999")) : x.proIcm);
            else
                nfAtribui(item, "NFI_ICP", Currency());
        } else {
            nfAtribui(item, "NFI_ICP", !x.simples || comAliquota ? x.proIcm : Currency());
        }
    }
}

// The destination state's share of the ICMS of a sale to a final consumer elsewhere.
void nftPartilha(const NftItem &x, FbDatabase &db, int aamb)
{
    // Reads NFI_CFO and NFI_ICP from the item, so both must already be written. It leaves the four
    // sharing columns alone when the conditions fail, which is why AplicaTributacaoItem clears
    // them beforehand.
    TClientDataSet &nota = x.nota;
    TClientDataSet &item = x.item;
    const QDate emissao = nota.FieldByName(QStringLiteral("NFS_DTE"))->AsDate();
    // The sharing starts with notes issued on 1 January 2016; homologation (2) skips the date
    // test. The rest must hold together: an exit, a buyer marked as not paying ICMS, a final
    // consumer and an interstate exit CFOP such as 6108.
    if ((aamb == 2 || (emissao.isValid() && emissao >= QDate(2016, 1, 1))) && x.sentido == QLatin1String("S")
        && nfTexto(nota, "CLI_ICM") == QLatin1String("N") && nfTexto(nota, "NFS_ICF") == QLatin1String("1")
        && nfTexto(item, "NFI_CFO").startsWith(QLatin1Char('6'))) {
        const QString munEst = nfTexto(nota, "MUN_EST");
        // When the state has no row, NFI_PFCP and NFI_PIUD stay null while the interstate rate and
        // the percentage below are still written.
        if (const auto estado =
                nfLinha(db.readTransaction(), QStringLiteral("select EST_FCP, EST_ICM from ESTADO where EST_SIG = ?"),
                         {munEst})) {
            nfAtribui(item, "NFI_PFCP", Currency::fromVariant(nftCampo(*estado, "EST_FCP")));
            nfAtribui(item, "NFI_PIUD", Currency::fromVariant(nftCampo(*estado, "EST_ICM")));
        }
        // Asked for with CST 00 behind the product's origin, whatever CST the item has, so that a
        // Simples or reduced item finds the same interstate rate as a fully taxed one.
        const Currency inter = x.interestadual(munEst, x.ori + QStringLiteral("00"));
        nfAtribui(item, "NFI_PINT", inter);
        // Caps the item's rate at the interstate one: with 18 on the item and 12 between the
        // states, 12 is written. A lower rate is kept, and a Simples item is not touched.
        if (!x.simples && nfValor(item, "NFI_ICP") > inter)
            nfAtribui(item, "NFI_ICP", inter);
        // A note without an issue date gets here only in homologation, since production needs a
        // valid date above; today's year then stands in.
        const int ano = emissao.isValid() ? emissao.year() : Relogio::hoje().year();
        // The destination's part by year of issue: 40% up to 2016, 60% in 2017, 80% in 2018 and
        // 100% from 2019 on.
        nfAtribui(item, "NFI_PPAR", ano <= 2016 ? 40 : ano == 2017 ? 60 : ano == 2018 ? 80 : 100);
    }
}

} // namespace

// To be called before the CFOP and tax methods. Until then both flags are empty, which counts as
// off, and the environment is 1, so sharing depends on the issue date. Trimming lets a padded
// column value match "S".
void MovNotaFiscalRules::SetPropriedades(const QString &cfc, const QString &cfnf, int aamb)
{
    m_cfc = cfc.trimmed();
    m_cfnf = cfnf.trimmed();
    m_aamb = aamb;
}

void MovNotaFiscalRules::DefineFinalidadeCFOP(TClientDataSet &nota)
{
    if (!nfEditando(nota))
        return;
    const QString finalidade = nfTexto(nota, "NFS_FIN");
    // Only purposes 1 and 4 follow the CFOP; any other was chosen for the note and is kept.
    if (finalidade != QLatin1String("1") && finalidade != QLatin1String("4"))
        return;
    // Works both ways: a return CFOP turns 1 into 4, and going back to an ordinary CFOP turns 4
    // into 1.
    nfAtribui(nota, "NFS_FIN",
           TNFe().CFOPDevolucao(nfTexto(nota, "NFS_CFO")) ? QStringLiteral("4") : QStringLiteral("1"));
}

// Works in three steps: the operation's CFOP for the state, then the swaps for a reseller and a
// final consumer, then the purpose, which depends on the final CFOP. The items are not changed
// here; callers follow with RecalculaItens.
void MovNotaFiscalRules::AplicaCfopOperacao(TClientDataSet &nota, const QString &uf, int operacao) const
{
    const QString dofEst = nfTexto(nota, "DOF_EST");
    const bool revenda = nfTexto(nota, "DOF_ERC") == QLatin1String("S");
    // The issuer's own state reads OPC_CFO, "EX" reads OPC_CFX and anything else OPC_CFF.
    const char *coluna = uf == dofEst ? "OPC_CFO" : (uf != QLatin1String("EX") ? "OPC_CFF" : "OPC_CFX");
    // A column name cannot be bound as a parameter, so it is put into the text; it is one of the
    // three literals above, and the operation code stays bound.
    const auto op = nfLinha(
        m_db.readTransaction(),
        QStringLiteral("select %1 from OPERACAOCOMERCIAL where OPC_COD = ?").arg(QLatin1String(coluna)), {operacao});
    // An unknown operation or a blank column leaves the note's CFOP standing, and the swaps below
    // then work on that one.
    if (op && !op->value(QLatin1String(coluna)).toString().trimmed().isEmpty())
        nfAtribui(nota, "NFS_CFO", op->value(QLatin1String(coluna)).toString().trimmed());
    // Replaces the CFOP only on an exact match and reads the note each time, so a later call sees
    // what an earlier one wrote.
    const auto troca = [&nota](const char *de, const char *para) {
        if (nfTexto(nota, "NFS_CFO") == QLatin1String(de))
            nfAtribui(nota, "NFS_CFO", QString::fromLatin1(para));
    };
    if (uf == dofEst) {
        if (revenda) {
            troca("5101", "5102");
            troca("1201", "1202");
            troca("5151", "5152");
        }
    } else if (uf != QLatin1String("EX")) {
        if (revenda) {
            // Must come before the final-consumer swaps, because the two chain: for a reseller
            // selling to a CPF, 6101 becomes 6102 here and 6108 below. Without DOF_ERC "S" the
            // same sale goes from 6101 to 6107.
            troca("6101", "6102");
            troca("2101", "2102");
        }
        // A recipient without CNPJ in another state buys as a final consumer.
        if (nfTexto(nota, "NFS_TPC") != QLatin1String("CNPJ") && m_cfc == QLatin1String("S")) {
            troca("6101", "6107");
            troca("6102", "6108");
        }
    } else if (revenda) {
        troca("7101", "7102");
        troca("3101", "3102");
    }
    // Called even when no CFOP changed, so the purpose agrees with whatever the note holds now.
    DefineFinalidadeCFOP(nota);
}

// Each step reads what the earlier ones wrote: CFOP, then CST and rate, then sharing, then the
// CSOSN correction. It writes situations and rates, not the amounts, so CalculaItem has to follow,
// as in RecalculaItens and AplicaProduto. `tributacao` is the product's PRO_TPC, used to find the
// state rule.
void MovNotaFiscalRules::AplicaTributacaoItem(TClientDataSet &nota, TClientDataSet &item, int tributacao) const
{
    if (!nfEditando(item))
        return;
    // Null by default: nftPartilha fills them only for an item that qualifies, and an item that no
    // longer does must not keep the old sharing.
    for (const char *c : {"NFI_PFCP", "NFI_PIUD", "NFI_PINT", "NFI_PPAR"})
        nftLimpa(item, c);
    const QString modelo = nfTexto(nota, "NFS_MOD");
    const QString regime = nfTexto(nota, "NFS_REG");
    const QString finalidade = nfTexto(nota, "NFS_FIN");
    // Read once, before any write to the item. Only NFS_REG "1" counts as Simples here; "2" and
    // "3" both follow the normal rules.
    const NftItem x{.nota = nota,
                    .item = item,
                    .simples = regime == QLatin1String("1"),
                    .sentido = nfTexto(nota, "NFS_SEN"),
                    .cfopNota = nfTexto(nota, "NFS_CFO"),
                    .ori = nfTexto(item, "PRO_ORI"),
                    .tri = nfTexto(item, "PRO_TRI"),
                    .contribuinte = nfTexto(nota, "CLI_ICM") == QLatin1String("S"),
                    .saidaNota = nfTexto(nota, "NFS_SEN") == QLatin1String("S"),
                    .dofEst = nfTexto(nota, "DOF_EST"),
                    .uf = UfTributado(nota),
                    .proIcm = nfValor(item, "PRO_ICM"),
                    .aliquotaEstado = aliquotaEstadoDoBanco(m_db)};

    // A consumer note takes its ICMS from the product alone. It leaves before the operation's
    // OPC_ICM, the state rules and the sharing are looked at, and its IPI situation is null.
    if (nftConsumidor(modelo)) {
        nftTributaConsumidor(x, m_cfnf);
        nftContribuicoes(x);
        nftLimpa(item, "NFI_STI");
        nftFimCst(x);
        return;
    }

    // The item CFOP: a substitution product leaves the note's resale CFOP for its ST one.
    if (x.tri == QLatin1String("S")
        && (x.cfopNota == QLatin1String("5102") || x.cfopNota == QLatin1String("6102")
            || x.cfopNota == QLatin1String("6108")))
        nfAtribui(item, "NFI_CFO",
               x.cfopNota.left(1)
                   + (x.cfopNota.startsWith(QLatin1Char('5')) ? QStringLiteral("405") : QStringLiteral("404")));
    else
        nfAtribui(item, "NFI_CFO", x.cfopNota);

    // A return is taxed by the rules of the opposite direction, so that it mirrors the note it
    // gives back. "E" with purpose 1 is an entry and with 4 an exit; "S" with purpose 1 is an exit
    // and with 4 an entry.
    const bool entrada = (x.sentido == QLatin1String("E") && finalidade != QLatin1String("4"))
                         || (x.sentido == QLatin1String("S") && finalidade == QLatin1String("4"));
    const bool saida = !entrada;
    // The operation does not tax ICMS: rate and reduction are zero and the situation is the
    // operation's OPC_CSO or OPC_CST. A product with PRO_TRI "S" keeps a substitution code
    // instead, "0500" or "060" with origin "0".
    if (nfTexto(nota, "OPC_ICM") != QLatin1String("S")) {
        nfAtribui(item, "NFI_ICP", Currency());
        if (x.simples)
            nfAtribui(item, "NFI_CST",
                   x.ori + (x.tri == QLatin1String("S") ? QStringLiteral("500") : nfTexto(nota, "OPC_CSO")));
        else
            nfAtribui(item, "NFI_CST",
                   x.ori + (x.tri == QLatin1String("S") ? QStringLiteral("60") : nfTexto(nota, "OPC_CST")));
        nfAtribui(item, "NFI_RED", Currency());
    } else {
        // A buyer that does not pay ICMS is looked up under the issuer's own state, wherever that
        // buyer is.
        const QString destino = x.contribuinte ? x.uf : x.dofEst;
        // All columns are read because the group of columns to use is chosen later, in
        // nftAplicaRegraUf.
        const auto regra =
            nfLinha(m_db.readTransaction(),
                     QStringLiteral("select * from TRIBUTACAOUF where TRU_TRI = ? and TRU_REG = ? and TRU_DES = ?"),
                     {tributacao, x.simples ? QStringLiteral("1") : QStringLiteral("3"), destino});
        if (regra)
            nftAplicaRegraUf(x, regra, saida);
        else
            nftSemRegraUf(x, saida);
        // A header column written from each exit item in turn, so after a pass over the note it
        // holds the rate of the last one taxed.
        if (saida)
            nfAtribui(nota, "NFS_AFS", nfValor(item, "NFI_ICP"));
        // Placed after the CFOP and the rate, which it tests and may lower.
        nftPartilha(x, m_db, m_aamb);
    }
    nftContribuicoes(x);
    // A Simples issuer has no IPI situation. An operation with OPC_IPI "N" gives its own, null
    // when blank. Otherwise the item gets 51 on an exit or 01 on an entry.
    if (x.simples)
        nftLimpa(item, "NFI_STI");
    else if (nfTexto(nota, "OPC_IPI") == QLatin1String("N"))
        nfAtribui(item, "NFI_STI", nfTexto(nota, "OPC_STI").isEmpty() ? QVariant() : QVariant(nfTexto(nota, "OPC_STI")));
    else
        nfAtribui(item, "NFI_STI", saida ? QStringLiteral("51") : QStringLiteral("01"));
    // Last, because any of the branches above may have left a CSOSN 101 on the item.
    nftFimCst(x);
}

// To be called after a header change that alters taxation, such as customer, operation or CFOP.
// The header must be complete by then, because every item reads it.
void MovNotaFiscalRules::RecalculaItens(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas,
                                        int forma, const QDate &hoje) const
{
    if (!itens.IsEmpty()) {
        itens.DisableControls();
        // Enables the controls again even if an item raises an exception, which would otherwise
        // leave the grid frozen. The guard ends with this block, before the totals are worked out.
        auto libera = qScopeGuard([&itens] { itens.EnableControls(); });
        // The loop moves the cursor to the end; the bookmark brings the user back to the item that
        // was current.
        const TBookmark marca = itens.GetBookmark();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            // Required, since AplicaTributacaoItem does nothing on a row that is not being edited.
            itens.Edit();
            AplicaTributacaoItem(nota, itens, itens.FieldByName(QStringLiteral("PRO_TPC"))->AsInteger());
            CalculaItem(nota, itens);
            itens.Post();
        }
        if (itens.BookmarkValid(marca))
            itens.GotoBookmark(marca);
    }
    // Outside the test for items, so the totals and instalments are also worked out for a note
    // without any.
    CalculaTotais(nota, itens, parcelas, forma, hoje);
}

// The outer joins keep a document without municipality or state in the result, with those columns
// null. The columns selected are the ones AplicaDocumento reads.
std::optional<QVariantMap> MovNotaFiscalRules::ProcuraDocumento(int codigo, bool digitado) const
{
    return nfLinha(
        m_db.readTransaction(),
        QStringLiteral("select DOF_COD, DOF_MOD, DOF_SER, DOF_SUB, DOF_NRA, DOF_OSF, DOF_SFI, MUN_EST, "
                       "DOF_ERC, EST_VPI from DOCUMENTOFISCAL left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                       "left outer join ESTADO on EST_SIG = MUN_EST where DOF_COD = ? and DOF_SIT = 'A'")
            + (digitado ? QStringLiteral(" and DOF_COD <> 90") : QString()),
        {codigo});
}

void MovNotaFiscalRules::AplicaDocumentoDigitado(TClientDataSet &nota, const QVariantMap &doc, bool digitado) const
{
    // Remembered before AplicaDocumento, which applies the defaults of a new note; the values are
    // put back after it.
    const QString tgn = nfTexto(nota, "NFS_TGN");
    const QString fpc = nfTexto(nota, "NFS_FPC");
    const QString fin = nfTexto(nota, "NFS_FIN");
    AplicaDocumento(nota, doc);
    // Only a new note's defaults change the freight and the purpose.
    nfAtribui(nota, "NFS_FPC", fpc);
    nfAtribui(nota, "NFS_FIN", fin);
    // The model is read after the document was applied, so it is the new document's. A typed NFC-e
    // document always gets generation type 1, other models the configured form. A document not
    // typed keeps the note's previous type.
    if (digitado)
        nfAtribui(nota, "NFS_TGN",
               nfTexto(nota, "NFS_MOD") == QLatin1String("65") ? QStringLiteral("1") : QString::number(m_prsAfen));
    else
        nfAtribui(nota, "NFS_TGN", tgn);
}

// The join to CFOP is an outer one and adds no columns, so an operation whose OPC_CFO is blank or
// unknown is still found.
std::optional<QVariantMap> MovNotaFiscalRules::ProcuraOperacao(const TClientDataSet &nota, int codigo) const
{
    return nfLinha(
        m_db.readTransaction(),
        QStringLiteral("select OPERACAOCOMERCIAL.* from OPERACAOCOMERCIAL left outer join CFOP on CFO_COD = "
                       "OPC_CFO where OPC_COD = ?")
            + (nfTexto(nota, "NFS_MOD") == QLatin1String("65") ? QStringLiteral(" and OPC_SIT = 'S'") : QString()),
        {codigo});
}

void MovNotaFiscalRules::AplicaOperacao(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas,
                                        const QVariantMap &op, bool novaNota, int forma, const QDate &hoje) const
{
    // The operation's standard text goes only into a new note; on an existing one it would
    // overwrite the user's remarks.
    if (novaNota)
        nfAtribui(nota, "NFS_OBS", nftCampo(op, "OPC_OBS"));
    nfAtribui(nota, "NFS_SEN", nftCampo(op, "OPC_SIT"));
    nfAtribui(nota, "NFS_OPC", nftCampo(op, "OPC_COD"));
    // Copied onto the note because the item rules read the operation from there, not from the
    // database; they must be in place before RecalculaItens.
    for (const char *c :
         {"OPC_NOM", "OPC_ICM", "OPC_CST", "OPC_PIT", "OPC_STP", "OPC_CFT", "OPC_STC", "OPC_IPI", "OPC_STI", "OPC_CSO"})
        nfAtribui(nota, c, nftCampo(op, c));
    const QString uf = UfTributado(nota);
    // A note without a taxed state yet counts as a sale inside the issuer's state and takes
    // OPC_CFO. "EX" takes OPC_CFX, another state OPC_CFF.
    const char *coluna = !uf.isEmpty() && uf != nfTexto(nota, "DOF_EST")
                             ? (uf == QLatin1String("EX") ? "OPC_CFX" : "OPC_CFF")
                             : "OPC_CFO";
    // The operation's CFOP is written as it stands; the reseller and final-consumer swaps belong
    // to AplicaCfopOperacao.
    nfAtribui(nota, "NFS_CFO", nftCampo(op, coluna));
    RecalculaItens(nota, itens, parcelas, forma, hoje);
    DefineFinalidadeCFOP(nota);
}

bool MovNotaFiscalRules::CfopValido(const TClientDataSet &nota, const QString &cfop, bool item) const
{
    const QString sentido = nfTexto(nota, "NFS_SEN");
    // Directions "F" and "G" count as entries for an item's CFOP, while the note's own CFOP is an
    // entry only with "E".
    const bool entrada =
        item ? (sentido == QLatin1String("E") || sentido == QLatin1String("F") || sentido == QLatin1String("G"))
             : sentido == QLatin1String("E");
    // The first digit tells the direction: an "S" note accepts "5102" or "6102" and refuses
    // "1202".
    const QString digitos = entrada ? QStringLiteral("123") : QStringLiteral("567");
    // The empty test must come first, because at(0) on an empty string is out of range.
    if (cfop.isEmpty() || !digitos.contains(cfop.at(0)))
        return false;
    if (nfTexto(nota, "NFS_MOD") == QLatin1String("65") && !nftCfopsNfce().contains(cfop))
        return false;
    // The table is queried only for a code that passed the checks above; it refuses one that looks
    // right but does not exist.
    const auto linha =
        nfLinha(m_db.readTransaction(), QStringLiteral("select CFO_COD from CFOP where CFO_COD = ?"), {cfop});
    return linha.has_value();
}

// Changes the CFOP alone. Rates, situations and totals stay as they are, and the cursor ends on
// the first item, not on the one that was current.
void MovNotaFiscalRules::AjustaCfopItens(TClientDataSet &itens, const QString &cfop)
{
    itens.DisableControls();
    auto libera = qScopeGuard([&itens] { itens.EnableControls(); });
    for (itens.First(); !itens.Eof(); itens.Next()) {
        try {
            itens.Edit();
            nfAtribui(itens, "NFI_CFO", cfop);
            itens.Post();
        } catch (...) {
            // Takes the failing row out of edit before the error goes on to the caller. The rows
            // posted before it keep the new CFOP.
            itens.Cancel();
            throw;
        }
    }
    itens.First();
}

// The length is measured after trimming only, so a CNPJ typed with its mask has 18 characters and
// falls through to the current kind.
Result<QString> MovNotaFiscalRules::TipoDocumento(const QString &documento, const QString &tipoAtual)
{
    const QString d = documento.trimmed();
    QString mensagem;
    if (d.size() == 14) {
        if (ValidarCNPJ(d, false, &mensagem))
            return QStringLiteral("CNPJ");
        // The fixed text is used when the validator refuses without giving a message, so the user
        // never gets an empty refusal.
        return Failure(mensagem.isEmpty() ? QStringLiteral("CNPJ Incorreto. Favor Verificar !") : mensagem);
    }
    if (d.size() == 11) {
        if (ValidarCPF(d, false, &mensagem))
            return QStringLiteral("CPF");
        return Failure(mensagem.isEmpty() ? QStringLiteral("CPF Incorreto. Favor Verificar !") : mensagem);
    }
    // Six characters are taken as a foreign recipient's document and are not validated.
    if (d.size() == 6)
        return QStringLiteral("EX");
    // Any other length, an empty document included, keeps the kind the note already has and is not
    // an error.
    return tipoAtual;
}

// A null CLI_BLQ counts as not blocked. CLI_INF is compared with the trimmed text as given, so
// mask characters matter. No value means not found or blocked, and the two cannot be told apart.
std::optional<QVariantMap> MovNotaFiscalRules::ProcuraCliente(const QString &tipo, const QString &documento) const
{
    return nfLinha(
        m_db.readTransaction(),
        QStringLiteral("select CLIENTE.*, MUN_NOM, MUN_EST from CLIENTE left outer join MUNICIPIO on MUN_COD "
                       "= CLI_MUN where CLI_TIP = ? and CLI_INF = ? and coalesce(CLI_BLQ, 'N') = 'N'"),
        {tipo, documento.trimmed()});
}

// The order matters: the customer's columns first, since the CFOP depends on the state and on
// NFS_TPC; then the CFOP, since the items copy it; then the items and totals.
void MovNotaFiscalRules::AplicaCliente(TClientDataSet &nota, TClientDataSet &itens, TClientDataSet &parcelas,
                                       const QVariantMap &cliente, int forma, const QDate &hoje) const
{
    // Kind and document are written twice: in the note's own NFS_ columns and in the CLI_ columns
    // the note dataset also carries.
    nfAtribui(nota, "NFS_TPC", nftCampo(cliente, "CLI_TIP"));
    nfAtribui(nota, "CLI_TIP", nftCampo(cliente, "CLI_TIP"));
    nfAtribui(nota, "NFS_INC", nftCampo(cliente, "CLI_INF"));
    nfAtribui(nota, "CLI_INF", nftCampo(cliente, "CLI_INF"));
    for (const char *c : kNftColunasCliente)
        nfAtribui(nota, c, nftCampo(cliente, c));
    nfAtribui(nota, "NFS_INM", nftCampo(cliente, "CLI_INM"));
    // An NFC-e buyer is always a final consumer, whatever the customer record says. nftPartilha
    // tests this same value.
    nfAtribui(nota, "NFS_ICF",
           nfTexto(nota, "NFS_MOD") == QLatin1String("65") ? QVariant(QStringLiteral("1"))
                                                            : nftCampo(cliente, "CLI_ICF"));
    // A blank CLI_TSP reads as 0. A customer without a carrier, or with one that is not found,
    // leaves the note's current carrier in place.
    const int transportadora = nftCampo(cliente, "CLI_TSP").toInt();
    if (transportadora > 0) {
        if (const auto t =
                nfLinha(m_db.readTransaction(),
                         QStringLiteral("select TSP_RAZ, TSP_INF, TSP_END, TSP_MUN, MUN_NOM, MUN_EST, TSP_INE "
                                        "from TRANSPORTADORA left outer join MUNICIPIO on MUN_COD = TSP_MUN "
                                        "where TSP_COD = ?"),
                         {transportadora})) {
            for (const auto &[campo, coluna] :
                 {std::pair{"NFS_TNM", "TSP_RAZ"}, std::pair{"NFS_TCN", "TSP_INF"}, std::pair{"NFS_TEN", "TSP_END"},
                  std::pair{"NFS_TMU", "TSP_MUN"}, std::pair{"NFS_TMN", "MUN_NOM"}, std::pair{"NFS_TUF", "MUN_EST"},
                  std::pair{"NFS_TIN", "TSP_INE"}})
                nfAtribui(nota, campo, nftCampo(*t, coluna));
        }
    }
    AplicaCfopOperacao(nota, UfTributado(nota), nota.FieldByName(QStringLiteral("NFS_OPC"))->AsInteger());
    nfAtribui(nota, "NFS_AFN", Currency());
    // Zeroed before the items are taxed again: NFS_AFS is written only by an exit item whose
    // operation taxes ICMS, so without this the former customer's rate could remain.
    nfAtribui(nota, "NFS_AFS", Currency());
    RecalculaItens(nota, itens, parcelas, forma, hoje);
}

// Follows the order of AplicaCliente with the recipient removed: clear, then CFOP, then items and
// totals.
void MovNotaFiscalRules::ConsumidorSemIdentificacao(TClientDataSet &nota, TClientDataSet &itens,
                                                    TClientDataSet &parcelas, int forma, const QDate &hoje) const
{
    // The kind falls back to CPF instead of null, which leaves the document empty under a valid
    // kind.
    nfAtribui(nota, "NFS_TPC", QStringLiteral("CPF"));
    for (const char *c : {"CLI_TIP", "NFS_INC", "CLI_INF", "NFS_INM", "NFS_TNM", "NFS_TCN", "NFS_TEN", "NFS_TMU",
                          "NFS_TMN", "NFS_TUF", "NFS_TIN"})
        nftLimpa(nota, c);
    for (const char *c : kNftColunasCliente)
        nftLimpa(nota, c);
    nfAtribui(nota, "NFS_ICF", QStringLiteral("1"));
    // With no recipient, the issuer's own state is passed directly, so the operation's in-state
    // CFOP is used.
    AplicaCfopOperacao(nota, nfTexto(nota, "DOF_EST"), nota.FieldByName(QStringLiteral("NFS_OPC"))->AsInteger());
    nfAtribui(nota, "NFS_AFN", Currency());
    nfAtribui(nota, "NFS_AFS", Currency());
    RecalculaItens(nota, itens, parcelas, forma, hoje);
}

// NFS_TPC and NFS_INC are left alone, as they hold the new kind and the typed number. CFOP and
// items are not recalculated here; AplicaCliente does that when a customer is applied.
void MovNotaFiscalRules::LimpaColaborador(TClientDataSet &nota)
{
    for (const char *c : {"CLI_TIP", "CLI_INF", "NFS_INM"})
        nftLimpa(nota, c);
    for (const char *c : kNftColunasCliente)
        nftLimpa(nota, c);
}

void MovNotaFiscalRules::ProcuraMunicipioTransportador(TClientDataSet &nota) const
{
    const auto m =
        nfLinha(m_db.readTransaction(), QStringLiteral("select MUN_NOM, MUN_EST from MUNICIPIO where MUN_COD = ?"),
                 {nota.FieldByName(QStringLiteral("NFS_TMU"))->AsInteger()});
    if (m) {
        nfAtribui(nota, "NFS_TMN", nftCampo(*m, "MUN_NOM"));
        nfAtribui(nota, "NFS_TUF", nftCampo(*m, "MUN_EST"));
    } else {
        // The code is cleared with the name and state, so an unknown code cannot stay on the note
        // without its municipality.
        for (const char *c : {"NFS_TMU", "NFS_TMN", "NFS_TUF"})
            nftLimpa(nota, c);
    }
}

// Both sides are in upper case, so the case typed does not matter. The outer join also finds a
// product without a tax class, whose TPC_ columns are then null.
std::optional<QVariantMap> MovNotaFiscalRules::ProcuraProduto(const QString &referencia) const
{
    return nfLinha(m_db.readTransaction(),
                    QStringLiteral("select * from PRODUTO left outer join TRIBUTACAO on PRO_TPC = TPC_COD where "
                                   "upper(PRO_CCP) = ?"),
                    {referencia.trimmed().toUpper()});
}

std::optional<QVariantMap> MovNotaFiscalRules::ProcuraProduto(int codigo) const
{
    return nfLinha(m_db.readTransaction(),
                    QStringLiteral("select * from PRODUTO left outer join TRIBUTACAO on PRO_TPC = TPC_COD where "
                                   "PRO_COD = ?"),
                    {codigo});
}

// Needs the item in edit, because the tax methods at its end do nothing otherwise. The volume
// texts change from the second product on: with itensAntes 1, "DIVERSOS" is written only when
// `escolhido` is true; with 2 it always is.
void MovNotaFiscalRules::AplicaProduto(TClientDataSet &nota, TClientDataSet &item, const QVariantMap &produto,
                                       int itensAntes, bool escolhido) const
{
    nfAtribui(item, "NFI_PRO", nftCampo(produto, "PRO_COD"));
    nfAtribui(item, "PRO_CCP", nftCampo(produto, "PRO_CCP"));
    nfAtribui(item, "NFI_PN1", nftCampo(produto, "PRO_NOM"));
    nftLimpa(item, "NFI_PN2");
    nfAtribui(item, "NFI_QTD", 1);
    nfAtribui(item, "NFI_VLR", nftCampo(produto, "PRO_VLR"));
    nfAtribui(item, "NFI_UND", nftCampo(produto, "PRO_UND"));
    nftLimpa(item, "NFI_CLF");
    // Must be on the item before AplicaTributacaoItem, which reads the origin, taxation, rate and
    // PRO_TER from there and not from `produto`.
    for (const char *c : {"PRO_ICM", "PRO_ORI", "PRO_TRI", "PRO_TPC", "PRO_TER"})
        nfAtribui(item, c, nftCampo(produto, c));
    // A product without a tax class has nothing to copy, so the item's TPC_ columns stay as they
    // were.
    if (nftCampo(produto, "PRO_TPC").toInt() > 0)
        for (const char *c : {"TPC_STP", "TPC_PIS", "TPC_ETP", "TPC_PIE", "TPC_STC", "TPC_CFS", "TPC_ETC", "TPC_CFE"})
            nfAtribui(item, c, nftCampo(produto, c));
    // A note of several products names its volumes in general.
    if (itensAntes > 1 || (escolhido && itensAntes >= 1))
        for (const char *c : {"NFS_MAR", "NFS_ESP", "NFS_NAT"})
            nfAtribui(nota, c, QStringLiteral("DIVERSOS"));
    AplicaTributacaoItem(nota, item, nftCampo(produto, "PRO_TPC").toInt());
    // Zeroes the PIS and then the COFINS fields that the new situation closes, before CalculaItem
    // works out the amounts.
    SituacaoContribuicao(item, false);
    SituacaoContribuicao(item, true);
    CalculaItem(nota, item);
}

void MovNotaFiscalRules::SaiCampoTributo(TClientDataSet &item, CampoTributo campo)
{
    if (!nfEditando(item))
        return;
    const Currency total = nfValor(item, "NFI_TOT");
    // The rate is a percentage, and each result is rounded to cents only at the end: 99.99 at 18
    // gives 17.9982, stored as 18.00.
    const auto pct = [](Currency base, Currency taxa) { return base * taxa / 100; };
    switch (campo) {
    case CampoTributo::BaseIcms:
        nfAtribui(item, "NFI_ICV", pct(nfValor(item, "NFI_BAS"), nfValor(item, "NFI_ICP")).roundTo(2));
        break;
    case CampoTributo::AliquotaIpi:
        // Leaving the IPI rate resets the base to the item total, discarding a base typed before.
        // Leaving the base keeps what was typed.
        nfAtribui(item, "NFI_IPB", total);
        nfAtribui(item, "NFI_IPV", pct(total, nfValor(item, "NFI_IPP")).roundTo(2));
        break;
    case CampoTributo::BaseIpi:
        nfAtribui(item, "NFI_IPV", pct(nfValor(item, "NFI_IPB"), nfValor(item, "NFI_IPP")).roundTo(2));
        break;
    // The PIS and COFINS rates apply to the item total and leave the base column alone, unlike the
    // IPI rate above.
    case CampoTributo::AliquotaPis: nfAtribui(item, "NFI_PIV", pct(total, nfValor(item, "NFI_PIP")).roundTo(2)); break;
    case CampoTributo::BasePis:
        nfAtribui(item, "NFI_PIV", pct(nfValor(item, "NFI_PIB"), nfValor(item, "NFI_PIP")).roundTo(2));
        break;
    case CampoTributo::AliquotaCofins:
        nfAtribui(item, "NFI_COV", pct(total, nfValor(item, "NFI_COP")).roundTo(2));
        break;
    case CampoTributo::BaseCofins:
        nfAtribui(item, "NFI_COV", pct(nfValor(item, "NFI_COB"), nfValor(item, "NFI_COP")).roundTo(2));
        break;
    }
}

void MovNotaFiscalRules::SituacaoIpi(const TClientDataSet &nota, TClientDataSet &item)
{
    const QString sentido = nfTexto(nota, "NFS_SEN");
    if (!nfEditando(item))
        return;
    // Entry situations and their exit counterparts. An exit code already chosen is not a key here
    // and passes unchanged.
    static const QHash<QString, QString> saida = {{QStringLiteral("00"), QStringLiteral("50")},
                                                  {QStringLiteral("01"), QStringLiteral("51")},
                                                  {QStringLiteral("03"), QStringLiteral("53")},
                                                  {QStringLiteral("49"), QStringLiteral("99")}};
    const QString sti = nfTexto(item, "NFI_STI");
    if ((sentido == QLatin1String("S") || sentido == QLatin1String("T")) && saida.contains(sti))
        nfAtribui(item, "NFI_STI", saida.value(sti));
    // NFI_STI is read again because it may just have been swapped. On an exit, "49" becomes "99"
    // and keeps its amounts; "03" becomes "53" and loses them, unless the note returns IPI.
    if (!IpiComValor(nfTexto(item, "NFI_STI")) && !IpiDevolvido(nota))
        for (const char *c : {"NFI_IPP", "NFI_IPB", "NFI_IPV"})
            nfAtribui(item, c, Currency());
}

MovNotaFiscalRules::EditsContribuicao MovNotaFiscalRules::SituacaoContribuicao(TClientDataSet &item, bool cofins)
{
    const QString cst = nfTexto(item, cofins ? "NFI_STC" : "NFI_STP");
    EditsContribuicao e;
    // An empty situation leaves all three edits closed, so an item in edit has its base, rate and
    // value zeroed.
    if (!cst.isEmpty()) {
        const int c = cst.toInt();
        // Situations that open all three edits. The codes are compared as numbers, so "01" is 1,
        // and text that is not a number becomes 0 and opens nothing.
        const bool comum = c == 1 || c == 2 || (c >= 49 && c <= 56) || (c >= 60 && c <= 67);
        // The exceptions open only a part: 98 the base, 99 the rate and the value, 3 the value
        // alone.
        e.base = comum || c == 98;
        e.aliquota = comum || c == 99;
        e.valor = comum || c == 3 || c == 99;
    }
    // The flags are returned in any state, so the screen can open and close its edits while merely
    // browsing; amounts are zeroed only in edit or insert.
    if (nfEditando(item)) {
        const char *const base = cofins ? "NFI_COB" : "NFI_PIB";
        const char *const taxa = cofins ? "NFI_COP" : "NFI_PIP";
        const char *const valor = cofins ? "NFI_COV" : "NFI_PIV";
        if (!e.base)
            nfAtribui(item, base, Currency());
        if (!e.aliquota)
            nfAtribui(item, taxa, Currency());
        if (!e.valor)
            nfAtribui(item, valor, Currency());
    }
    return e;
}

// The condition has no leading "and"; the caller adds it. Counting from position 2 skips the
// origin digit: "0102" is compared as "102" under Simples, and "060" as "60" otherwise.
QString MovNotaFiscalRules::RestricaoCst(const TClientDataSet &nota)
{
    if (nfTexto(nota, "NFS_MOD") != QLatin1String("65"))
        return {};
    if (nfTexto(nota, "NFS_REG") == QLatin1String("1"))
        return QStringLiteral(
            "  (substring(CST_COD from 2 for 3) = '102' or substring(CST_COD from 2 for 3) = '103' or "
            "substring(CST_COD from 2 for 3) = '300' or substring(CST_COD from 2 for 3) = '400' or "
            "substring(CST_COD from 2 for 3) = '500' or substring(CST_COD from 2 for 3) = '900') ");
    return QStringLiteral("  (substring(CST_COD from 2 for 2) = '00'  or substring(CST_COD from 2 for 2) = '20'  or "
                          "substring(CST_COD from 2 for 2) = '40'  or substring(CST_COD from 2 for 2) = '41'  or "
                          "substring(CST_COD from 2 for 2) = '60'  or substring(CST_COD from 2 for 2) = '90') ");
}

bool MovNotaFiscalRules::ValidaCst(const TClientDataSet &nota, TClientDataSet &item) const
{
    const QString restricao = RestricaoCst(nota);
    // Regime "1" searches the CSOSNs and any other the CSTs, so a code of the wrong table is not
    // found.
    const bool simples = nfTexto(nota, "NFS_REG") == QLatin1String("1");
    // The restriction is one of the two fixed texts above, never outside text.
    const auto achado = nfLinha(m_db.readTransaction(),
                                 QStringLiteral("select CST_COD from CST where CST_COD = ? and CST_REG = ?")
                                     + (restricao.isEmpty() ? QString() : QStringLiteral(" and ") + restricao),
                                 {nfTexto(item, "NFI_CST"), simples ? QStringLiteral("1") : QStringLiteral("3")});
    // A refused code leaves the item untouched, its rate included.
    if (!achado)
        return false;
    // None of these is in nftCsosnsComAliquota; the two lists must stay disjoint, or a code given
    // a rate by the state rules would lose it when validated.
    static const QStringList semAliquota = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                            QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500")};
    if (simples && nfEditando(item) && semAliquota.contains(nfTexto(item, "NFI_CST").mid(1, 3)))
        nfAtribui(item, "NFI_ICP", Currency());
    return true;
}

Result<void> MovNotaFiscalRules::ValidaSaida(const TClientDataSet &nota)
{
    const QDate saida = nota.FieldByName(QStringLiteral("NFS_DTS"))->AsDate();
    const QDate emissao = nota.FieldByName(QStringLiteral("NFS_DTE"))->AsDate();
    // Refuses only when both dates are present; leaving on the day of issue is accepted.
    if (saida.isValid() && emissao.isValid() && saida < emissao)
        return Failure(QStringLiteral("Data de saída não pode ser inferior a data de emissão"));
    return {};
}

Result<void> MovNotaFiscalRules::ValidaDocumentoTransportador(const QString &documento)
{
    if (documento.trimmed().isEmpty())
        return {};
    // The mask is removed before counting, so a formatted and a bare document are judged alike,
    // unlike in TipoDocumento.
    const QString d = SomenteNumeros(documento);
    QString mensagem;
    if (d.size() == 14) {
        if (!ValidarCNPJ(d, false, &mensagem))
            return Failure(mensagem.isEmpty() ? QStringLiteral("CNPJ Incorreto. Favor Verificar !") : mensagem);
        return {};
    }
    if (d.size() == 11) {
        if (!ValidarCPF(d, false, &mensagem))
            return Failure(mensagem.isEmpty() ? QStringLiteral("CPF Incorreto. Favor Verificar !") : mensagem);
        return {};
    }
    // Reached by any other number of digits, also by text with no digits at all, which the blank
    // test above lets through.
    return Failure(QStringLiteral("CNPJ/CPF incorreto, favor verificar!"));
}

// Blank is accepted, as the state is optional here. The text is compared in upper case, so "sp"
// passes, but the field itself is not rewritten.
Result<void> MovNotaFiscalRules::ValidaUF(const QString &uf, bool semExterior) const
{
    if (uf.trimmed().isEmpty())
        return {};
    const auto estado = nfLinha(m_db.readTransaction(),
                                 QStringLiteral("select EST_SIG from ESTADO where EST_SIG = ?")
                                     + (semExterior ? QStringLiteral(" and EST_SIG <> 'EX'") : QString()),
                                 {uf.trimmed().toUpper()});
    if (!estado)
        return Failure(QStringLiteral("UF inválida, favor verificar!"));
    return {};
}

QString MovNotaFiscalRules::FiltraPlaca(const QString &texto)
{
    QString placa;
    // Tests plain ASCII ranges, so accented letters are dropped as well as hyphens and spaces:
    // "abc-1d23" becomes "ABC1D23".
    for (const QChar c : texto)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            placa += c.toUpper();
    return placa;
}

QString MovNotaFiscalRules::DocumentoExibido(const QString &documento)
{
    const QString d = SomenteNumeros(documento);
    // The mask is a sign of a valid number: with wrong check digits the same 14 digits are shown
    // bare. Letters in a foreign document are lost, since only digits are kept.
    if (d.size() == 14 && ValidarCNPJ(d))
        return MaskApply(QStringLiteral("99.999.999/9999-99;0;"), d);
    if (d.size() == 11 && ValidarCPF(d))
        return MaskApply(QStringLiteral("999.999.999-99;0;"), d);
    return d;
}

Result<void> MovNotaFiscalRules::ValidaCnpjIntermediador(const QString &cnpj)
{
    const QString d = cnpj.trimmed();
    QString mensagem;
    // The intermediary is optional, so blank passes. The text is only trimmed, so a mask reaches
    // the validator as typed.
    if (d.isEmpty() || ValidarCNPJ(d, false, &mensagem))
        return {};
    return Failure(mensagem.isEmpty() ? QStringLiteral("CNPJ Incorreto. Favor Verificar !") : mensagem);
}
