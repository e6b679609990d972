/*
 * Fills in memory the tables that a SPED run reads, from the notes, coupons and products in the
 * database. CDSItens and CDSResumo hold one note at a time: the caller runs Esvazia, then
 * GravaItens with the note's code, and then reads the rows or asks Soma for a total. CDSProduto
 * belongs to the whole period: GravaProdutos rebuilds it and Esvazia leaves it alone. CfopPadrao
 * stores nothing; it reads the setting and the issuers and returns one code.
 */
#include <fiscal/tributos/ecfvendasperiodo_rules.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <fiscal/tributos/estoquenadata.h>

#include <QtCore/QSet>

#include <algorithm>
#include <tuple>

namespace {

// A null column becomes an empty text, so the cuts and blank tests below need no null check of
// their own.
QString vendasPeriodoTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void VendasPeriodoTabelas::Esvazia()
{
    CDSItens.clear();
    CDSResumo.clear();
}

// Adds to what the tables already hold: without Esvazia first, the next note's items would be
// numbered on from the last one's and summed into the same summary lines.
void VendasPeriodoTabelas::GravaItens(qint64 codigo)
{
    FbStatement st(m_conexao.readTransaction(),
                   QStringLiteral("select P.PRO_CCP, I.NFI_QTD, P.PRO_UND, I.NFI_TOT, I.NFI_DES, I.NFI_VLF, I.NFI_VLS, "
                                  "I.NFI_VLD, I.NFI_ACR, I.NFI_CST, I.NFI_CFO, N.NFS_CFO, I.NFI_BAS, I.NFI_ICP, "
                                  "I.NFI_RED, I.NFI_ICV, I.NFI_STI, I.NFI_IPB, I.NFI_IPP, I.NFI_IPV, I.NFI_STP, "
                                  "I.NFI_PIB, I.NFI_PIP, I.NFI_PIV, I.NFI_STC, I.NFI_COB, I.NFI_COP, I.NFI_COV "
                                  "from NOTAFISCALITENS I left join NOTAFISCAL N on N.NFS_COD = I.NFI_NFS "
                                  "left join PRODUTO P on P.PRO_COD = I.NFI_PRO where I.NFI_NFS = ?"));
    st.setParam(0, codigo);
    st.execute();
    const auto c = [&st](int i) { return Currency::fromVariant(st.value(i)); };
    while (st.next()) {
        VendasPeriodoItem it;
        it.COD_ITEM = vendasPeriodoTexto(st.value(0)).left(14);
        it.QTD = c(1);
        it.UNID = vendasPeriodoTexto(st.value(2)).left(6);
        it.VL_ITEM = c(3);
        it.VL_DESC = c(4);
        it.VL_FRETE = c(5);
        it.VL_SEGURO = c(6);
        it.VL_DESPESA = c(7) + c(8);
        it.IND_MOV = QStringLiteral("S");
        it.CST_ICMS = vendasPeriodoTexto(st.value(9)).trimmed();
        // A blank CST counts as 000, so the item still falls under a proper key in the summary.
        if (it.CST_ICMS.isEmpty())
            it.CST_ICMS = QStringLiteral("000");
        // The item's own CFOP wins; the note's CFOP stands in when the item has none.
        it.CFOP = vendasPeriodoTexto(st.value(10)).trimmed();
        if (it.CFOP.isEmpty())
            it.CFOP = vendasPeriodoTexto(st.value(11)).trimmed();
        it.VL_BC_ICMS = c(12);
        it.ALIQ_ICMS = c(13);
        it.VL_RED_BC = c(14);
        it.VL_ICMS = c(15);
        it.IND_APUR = QStringLiteral("0");
        it.CST_IPI = vendasPeriodoTexto(st.value(16));
        it.VL_BC_IPI = c(17);
        it.ALIQ_IPI = c(18);
        it.VL_IPI = c(19);
        // The code read here decides where the value of column 23 goes: with "05" a value of 1.65
        // lands in VL_PIS_ST and VL_PIS stays zero, with another code the reverse. The two totals
        // of Soma therefore never count the same value twice. COFINS follows the same rule below.
        it.CST_PIS = vendasPeriodoTexto(st.value(20));
        it.VL_BC_PIS = c(21);
        it.ALIQ_PIS = c(22);
        it.QUANT_BC_PIS = it.QTD;
        it.QUANT_BC_COFINS = it.QTD;
        (it.CST_PIS == QLatin1String("05") ? it.VL_PIS_ST : it.VL_PIS) = c(23);
        it.CST_COFINS = vendasPeriodoTexto(st.value(24));
        it.VL_BC_COFINS = c(25);
        it.ALIQ_COFINS = c(26);
        (it.CST_COFINS == QLatin1String("05") ? it.VL_COFINS_ST : it.VL_COFINS) = c(27);
        // Taken before the append, so the first item of an emptied table gets 1.
        it.ITEM = int(CDSItens.size()) + 1;
        CDSItens.append(it);

        // What the item adds to the note: 100.00 less a discount of 10.00 plus freight of 5.00 and
        // IPI of 2.00 gives 97.00.
        const Currency operacao =
            it.VL_ITEM - it.VL_DESC + it.VL_FRETE + it.VL_SEGURO + it.VL_DESPESA + it.VL_ICMS_ST + it.VL_IPI;
        const auto menor = [](const VendasPeriodoResumo &r, const VendasPeriodoItem &i) {
            return std::tie(r.CST_ICMS, r.CFOP, r.ALIQ_ICMS) < std::tie(i.CST_ICMS, i.CFOP, i.ALIQ_ICMS);
        };
        // The binary search works only while CDSResumo is sorted by these three fields, and
        // inserting at the place it finds keeps it so. Two items with 000, 5102 and 18.00 share
        // one line; a third with 060, 5405 and 0.00 opens another after it.
        auto r = std::lower_bound(CDSResumo.begin(), CDSResumo.end(), it, menor);
        if (r != CDSResumo.end() && r->CST_ICMS == it.CST_ICMS && r->CFOP == it.CFOP && r->ALIQ_ICMS == it.ALIQ_ICMS) {
            r->VL_OPR += operacao;
            r->VL_BC_ICMS += it.VL_BC_ICMS;
            r->VL_ICMS += it.VL_ICMS;
            r->VL_BC_ICMS_ST += it.VL_BC_ICMS_ST;
            r->VL_ICMS_ST += it.VL_ICMS_ST;
            r->VL_RED_BC += it.VL_RED_BC;
            r->VL_IPI += it.VL_IPI;
        } else {
            CDSResumo.insert(r, {it.CST_ICMS, it.CFOP, it.ALIQ_ICMS, operacao, it.VL_BC_ICMS, it.VL_ICMS,
                                 it.VL_BC_ICMS_ST, it.VL_ICMS_ST, it.VL_RED_BC, it.VL_IPI});
        }
    }
}

void VendasPeriodoTabelas::GravaProdutos(const QDate &inicio, const QDate &fim, const QString &serie,
                                         const QDate &inventario)
{
    // Built afresh at each call, so a second run with other dates does not pile up on the first.
    CDSProduto.clear();
    FbTransaction &t = m_conexao.readTransaction();
    // The products the period's coupons of the printer and its own notes name, each once.
    // The plan is fixed: left to itself the engine drives the join by the items' serial and
    // walks every item the printer ever sold, so the month would cost the whole history.
    QSet<qint64> usados;
    {
        FbStatement st(t, QStringLiteral("select distinct I.R05_PRO from RELATORIOR04 C join RELATORIOR05 I on "
                                         "I.R05_NFE = C.R04_NFE and I.R05_COO = C.R04_COO and I.R05_CRO = C.R04_CRO "
                                         "where C.R04_NFE = ? and C.R04_DTE between ? and ? and C.R04_IDC = 'N' and "
                                         "I.R05_IDC = 'N' "
                                         "PLAN SORT (JOIN (C INDEX (IDX_R04_DTE), I INDEX (FK_R05_R04)))"));
        st.setParam(0, serie.left(20));
        st.setParam(1, inicio);
        st.setParam(2, fim);
        st.execute();
        while (st.next())
            usados.insert(st.value(0).toLongLong());
    }
    {
        // The shop's own notes: the exits, and entries marked as its own. Model 55 is left out, so
        // a product sold on those notes alone gets in only through the stock test below.
        FbStatement st(t, QStringLiteral("select distinct I.NFI_PRO from NOTAFISCAL N join DOCUMENTOFISCAL D on "
                                         "D.DOF_COD = N.NFS_DOF join NOTAFISCALITENS I on I.NFI_NFS = N.NFS_COD "
                                         "where N.NFS_DTE between ? and ? and (N.NFS_SEN in ('S', 'T', 'R', 'V') or "
                                         "(N.NFS_SEN = 'E' and N.NFS_DOP = 'S')) and "
                                         "N.NFS_DOF is not null and D.DOF_MOD <> '55'"));
        st.setParam(0, inicio);
        st.setParam(1, fim);
        st.execute();
        while (st.next())
            usados.insert(st.value(0).toLongLong());
    }
    // Then every product once with its stock at the inventory date, worked out from one pass over
    // the later movements: those named above, and those with stock and a value for the inventory.
    const QHash<qint64, Currency> posteriores = EstoqueNaData::Posteriores(t, inventario);
    // Column 8 is the unit value: PRO_VLT when it is above zero, otherwise PRO_PRC, otherwise 0. A
    // null PRO_VLT fails the comparison and falls through to PRO_PRC.
    FbStatement st(t, QStringLiteral("select P.PRO_COD, P.PRO_CCP, P.PRO_NOM, P.PRO_UND, P.PRO_TER, P.PRO_CFI, "
                                     "P.PRO_ICM, P.PRO_CES, case when P.PRO_VLT > 0 then P.PRO_VLT else "
                                     "coalesce(P.PRO_PRC, 0) end, coalesce(P.PRO_QTD, 0) from PRODUTO P "
                                     "order by P.PRO_CCP"));
    st.execute();
    while (st.next()) {
        const Currency unitario = Currency::fromVariant(st.value(8));
        // Works back from today's stock: with 10 now and later movements that add up to -3, the
        // stock at the date was 13.
        const Currency estoque = Currency::fromVariant(st.value(9)) - posteriores.value(st.value(0).toLongLong());
        // A product named by a coupon or note stays even without stock or value; another one needs
        // both above zero.
        if (!usados.contains(st.value(0).toLongLong()) && !(unitario > Currency() && estoque > Currency()))
            continue;
        VendasPeriodoProduto p;
        p.PRO_CCP = vendasPeriodoTexto(st.value(1)).left(14);
        p.PRO_NOM = vendasPeriodoTexto(st.value(2)).left(120);
        p.PRO_UND = vendasPeriodoTexto(st.value(3)).left(3);
        p.PRO_TER = vendasPeriodoTexto(st.value(4)).left(1);
        p.PRO_CFI = vendasPeriodoTexto(st.value(5)).left(8);
        p.PRO_ICM = Currency::fromVariant(st.value(6));
        p.PRO_CES = vendasPeriodoTexto(st.value(7));
        p.PRO_PRC = unitario;
        p.PRO_QTD = estoque;
        CDSProduto.append(p);
    }
}

QString VendasPeriodoTabelas::CfopPadrao(const TClientDataSet &propriedade)
{
    // Each step overrides the one before, so the order is the priority: with an operation CFOP of
    // "5405" and an issuer whose DOF_ERC is 'S', the result is "5102". A setting that is not a
    // number is looked up as operation 0.
    QString cfop = QStringLiteral("5101");
    FbTransaction &t = m_conexao.readTransaction();
    {
        FbStatement st(t, QStringLiteral("select OPC_CFO from OPERACAOCOMERCIAL where OPC_COD = ?"));
        st.setParam(0, Propriedades(propriedade).texto(QStringLiteral("PRS_OPV")).trimmed().toInt());
        st.execute();
        if (st.next() && !vendasPeriodoTexto(st.value(0)).trimmed().isEmpty())
            cfop = vendasPeriodoTexto(st.value(0)).trimmed();
    }
    FbStatement st(t, QStringLiteral("select first 1 1 from DOCUMENTOFISCAL where DOF_ERC = 'S'"));
    st.execute();
    if (st.next())
        cfop = QStringLiteral("5102");
    return cfop;
}

// Walks the item table once for each call. A new Total needs its own case here, or its sum stays
// zero.
std::optional<Currency> VendasPeriodoTabelas::Soma(Total total) const
{
    if (CDSItens.isEmpty())
        return std::nullopt;
    Currency s;
    for (const VendasPeriodoItem &i : CDSItens) {
        switch (total) {
        case Total::Desconto: s += i.VL_DESC; break;
        case Total::Mercadorias: s += i.VL_ITEM; break;
        case Total::Frete: s += i.VL_FRETE; break;
        case Total::Seguro: s += i.VL_SEGURO; break;
        case Total::Despesa: s += i.VL_DESPESA; break;
        case Total::Pis: s += i.VL_PIS; break;
        case Total::Cofins: s += i.VL_COFINS; break;
        case Total::PisST: s += i.VL_PIS_ST; break;
        case Total::CofinsST: s += i.VL_COFINS_ST; break;
        }
    }
    return s;
}
