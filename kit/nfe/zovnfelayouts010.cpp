/*
 * Turns the IBS, CBS and IS fields of a note into XML: the item's taxes, value and referenced
 * document, the advance payments of the head and the group of the totals. ConvPartItens calls the
 * item writers, ConvPartB the advance payments and ConvPartW the totals, from pl_010a on, or from
 * pl_010b for the advance payments. Groups are built from the inside out, so an outer element
 * appears only when something inside it was written.
 */
#include <kit/nfe/zovnfelayouts.h>

namespace nfe {

namespace {

QStringList l10Lista(const char *nomes)
{
    return QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The IBS of the state or the municipality, or the CBS: rate, deferral, returned tax, reduction
// and value, each sub-group gone when its fields are empty.
struct L10Aliquota {
    // Filled by position in ConvPartUB. All six are plain texts, so two swapped entries still
    // compile and put fields in the wrong sub-group.
    const char *tag, *aliquota, *dif, *devTrib, *red, *valor;
};

} // namespace

// Gives one IS and one IBSCBS for each UB record that has fields for them. The text g gathers the
// content of gIBSCBS in the layout's order, so a new sub-group must be added at its place in the
// sequence.
QString TzovDS_pl008a::ConvPartUB()
{
    TXmlDataSetNFe &UB = FindDataSet(QStringLiteral("UB"));
    const bool b = Desde(pl_010b);
    const auto campos = [&](const char *nomes) { return ConvCamposObrigatorios(UB, l10Lista(nomes)); };
    const auto aliquota = [&](const L10Aliquota &a) {
        // The value closes the group, after the sub-groups. With only pIBSUF and vIBSUF filled,
        // gIBSUF holds just those two, without gDif, gDevTrib or gRed.
        return SeHouver(a.tag, campos(a.aliquota) + SeHouver("gDif", campos(a.dif))
                                   + SeHouver("gDevTrib", campos(a.devTrib)) + SeHouver("gRed", campos(a.red))
                                   + campos(a.valor));
    };
    QString r;
    for (UB.First(); !UB.Eof(); UB.Next()) {
        r += SeHouver("IS", campos("CSTIS_UB02 cClassTribIS_UB03 vBCIS_UB05 pIS_UB06 pISEspec_UB07 uTrib_UB09 "
                                   "qTrib_UB10 vIS_UB11"));
        QString g = campos("vBC_UB16");
        g += aliquota({"gIBSUF", "pIBSUF_UB18", "pDif_UB22 vDif_UB23", "vDevTrib_UB25", "pRedAliq_UB27 pAliqEfet_UB28",
                       "vIBSUF_UB35"});
        g += aliquota({"gIBSMun", "pIBSMun_UB37", "pDif_UB41 vDif_UB42", "vDevTrib_UB44",
                       "pRedAliq_UB46 pAliqEfet_UB47", "vIBSMun_UB54"});
        // The item's IBS, the state's and the municipality's together, which the group must carry:
        // a note that gives only the two parts gets their sum.
        if (!g.isEmpty()) {
            QString vIbs = campos("vIBS_UB55");
            if (vIbs.isEmpty()) {
                // A part that is empty counts as 0: 0.10 for the state and nothing for the
                // municipality give <vIBS>0.10</vIBS>. A vIBS the caller set is kept, even if it
                // differs from the sum.
                const double soma = Campo(QStringLiteral("vIBSUF_UB35")).AsString().toDouble()
                                    + Campo(QStringLiteral("vIBSMun_UB54")).AsString().toDouble();
                vIbs = QStringLiteral("<vIBS>%1</vIBS>").arg(QString::number(soma, 'f', 2));
            }
            g += vIbs;
        }
        g += aliquota(
            {"gCBS", "pCBS_UB56", "pDif_UB60 vDif_UB61", "vDevTrib_UB63", "pRedAliq_UB65 pAliqEfet_UB66", "vCBS_UB67"});
        g += SeHouver("gTribRegular",
                      campos("CSTReg_UB69 cClassTribReg_UB70 pAliqEfetRegIBSUF_UB71 vTribRegIBSUF_UB72 "
                             "pAliqEfetRegIBSMun_UB72a vTribRegIBSMun_UB72b pAliqEfetRegCBS_UB72c vTribRegCBS_UB72d"));
        g += SeHouver("gIBSCredPres", campos("cCredPres_UB74 pCredPres_UB75 vCredPres_UB76 vCredPresCondSus_UB77"));
        g += SeHouver("gCBSCredPres", campos("cCredPres_UB79 pCredPres_UB80 vCredPres_UB81 vCredPresCondSus_UB82"));
        if (b)
            g += SeHouver("gTribCompraGov", campos("pAliqIBSUF_UB82b vTribIBSUF_UB82c pAliqIBSMun_UB82d "
                                                   "vTribIBSMun_UB82e pAliqCBS_UB82f vTribCBS_UB82g"));
        // CST and cClassTrib stand beside gIBSCBS, not in it, so a record with only these two
        // still gives an IBSCBS.
        QString ibscbs = campos("CST_UB13 cClassTrib_UB14") + SeHouver("gIBSCBS", g);
        ibscbs += SeHouver(
            "gIBSCBSMono",
            campos("qBCMono_UB85 adRemIBS_UB86 adRemCBS_UB87 vIBSMono_UB88 vCBSMono_UB89 qBCMonoReten_UB91 "
                   "adRemIBSReten_UB92 vIBSMonoReten_UB93 adRemCBSReten_UB93a vCBSMonoReten_UB93b qBCMonoRet_UB95 "
                   "adRemIBSRet_UB96 vIBSMonoRet_UB97 adRemCBSRet_UB98 vCBSMonoRet_UB98a pDifIBS_UB100 "
                   "vIBSMonoDif_UB101 pDifCBS_UB102 vCBSMonoDif_UB103 vTotIBSMonoItem_UB104 vTotCBSMonoItem_UB105"));
        if (b) {
            ibscbs += SeHouver("gTransfCred", campos("vIBS_UB107 vCBS_UB108"));
            ibscbs += SeHouver("gCredPresIBSZFM", campos("tpCredPresIBSZFM_UB110 vCredPresIBSZFM_UB111"));
        }
        r += SeHouver("IBSCBS", ibscbs);
    }
    return r;
}

QString TzovDS_pl008a::ConvPartVB()
{
    return ConvRegistro(FindDataSet(QStringLiteral("VB")));
}

QString TzovDS_pl008a::ConvPartVC()
{
    return SeHouver("DFeReferenciado",
                    ConvCamposObrigatorios(FindDataSet(QStringLiteral("VC")), l10Lista("chaveAcesso_VC02 nItem_VC03")));
}

QString TzovDS_pl008a::ConvPartBB()
{
    // The references of all records go side by side into one gPagAntecipado; without records the
    // group is left out.
    TXmlDataSetNFe &antecipado = FindDataSet(QStringLiteral("GPAGANTECIPADO"));
    QString r;
    for (antecipado.First(); !antecipado.Eof(); antecipado.Next())
        r += ConvCamposObrigatorios(antecipado, {QStringLiteral("refNFe_BB02")});
    return SeHouver("gPagAntecipado", r);
}

QString TzovDS_pl008a::ConvTotaisIBSCBS()
{
    const TXmlDataSetNFe &W = FindDataSet(QStringLiteral("W"));
    const auto campos = [&](const char *nomes) { return ConvCamposObrigatorios(W, l10Lista(nomes)); };
    QString r = SeHouver("ISTot", campos("vIS_W33"));
    // The suffix tells apart fields that share an element name: vDif_W38 is the state's, vDif_W43
    // the municipality's and vDif_W53 that of the CBS.
    const QString ibs = SeHouver("gIBSUF", campos("vDif_W38 vDevTrib_W39 vIBSUF_W41"))
                        + SeHouver("gIBSMun", campos("vDif_W43 vDevTrib_W44 vIBSMun_W46"))
                        + campos("vIBS_W47 vCredPres_W48 vCredPresCondSus_W49");
    r += SeHouver("IBSCBSTot",
                  campos("vBCIBSCBS_W35") + SeHouver("gIBS", ibs)
                      + SeHouver("gCBS", campos("vDif_W53 vDevTrib_W54 vCBS_W56 vCredPres_W56a vCredPresCondSus_W56b"))
                      + SeHouver("gMono", campos("vIBSMono_W58 vCBSMono_W59 vIBSMonoReten_W59a vCBSMonoReten_W59b "
                                                 "vIBSMonoRet_W59c vCBSMonoRet_W59d")));
    // vNFTot stands outside IBSCBSTot, after it.
    return r + campos("vNFTot_W60");
}

} // namespace nfe
