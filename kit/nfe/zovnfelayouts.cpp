/*
 * Writes the parts of an NF-e as XML text, one class for each schema package, and hands out the
 * class of a requested package. Each part method reads the current records of lettered datasets
 * and returns a piece of text, which the enclosing part joins in the order the XML needs. A
 * package class overrides just the parts that differ and calls up to its ancestor where it extends
 * one. The datasets' cursors are the shared state: the loops move them, and the part methods take
 * no record argument. Optional groups vanish by coming back as empty text.
 */
#include <kit/nfe/zovnfelayouts.h>

#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

namespace nfe {

namespace {

// Splits a literal of names or codes at blanks, dropping empty parts. Long lists are spliced from
// adjacent literals, so each piece but the last must end in a blank: without it "vBCST_N21" and
// "pICMSST_N22" would fuse into one unknown name. A doubled blank does no harm.
QStringList layLista(const char *nomes)
{
    return QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The codes that groups Q and S hand over as their second list. It is built once, on the first
// call, and the reference stays valid for the rest of the program.
const QStringList &layOutrPISCOFINS()
{
    static const QStringList l = layLista("49 50 51 52 53 54 55 56 60 61 62 63 64 65 66 67 70 71 72 73 74 75 98 99");
    return l;
}

// The packages whose writers are not built yet keep the form the container wrote until now.
class TzovDSGrupos : public TzovNFeCustomDataSet {
protected:
    QString ConverterAuto() override { return ConverterGrupos(); }
};

} // namespace

// ---- pl_005c ------------------------------------------------------------------------------------

QString TzovDS_pl005c::ConvPartN()
{
    // One template for each CST, where @n(...) marks a field of dataset N to be filled in. The
    // order in a template is the order in the XML and is not uniform: 90 has vBC before pRedBC,
    // while 20, 51 and 70 have it after. Codes 40, 41 and 50 share the element ICMS40.
    static const QHash<QString, QString> modelos{
        {QStringLiteral("00"),
         QStringLiteral("<ICMS00>@n(orig_N11)@n(CST_N12)@n(modBC_N13)@n(vBC_N15)@n(pICMS_N16)@n(vICMS_N17)</ICMS00>")},
        {QStringLiteral("10"),
         QStringLiteral(
             "<ICMS10>@n(orig_N11)@n(CST_N12)@n(modBC_N13)@n(vBC_N15)@n(pICMS_N16)@n(vICMS_N17)@n(modBCST_N18)"
             "@n(pMVAST_N19)@n(pRedBCST_N20)@n(vBCST_N21)@n(pICMSST_N22)@n(vICMSST_N23)</ICMS10>")},
        {QStringLiteral("20"),
         QStringLiteral(
             "<ICMS20>@n(orig_N11)@n(CST_N12)@n(modBC_N13)@n(pRedBC_N14)@n(vBC_N15)@n(pICMS_N16)@n(vICMS_N17)"
             "</ICMS20>")},
        {QStringLiteral("30"),
         QStringLiteral("<ICMS30>@n(orig_N11)@n(CST_N12)@n(modBCST_N18)@n(pMVAST_N19)@n(pRedBCST_N20)@n(vBCST_N21)"
                        "@n(pICMSST_N22)@n(vICMSST_N23)</ICMS30>")},
        {QStringLiteral("40"), QStringLiteral("<ICMS40>@n(orig_N11)@n(CST_N12)</ICMS40>")},
        {QStringLiteral("41"), QStringLiteral("<ICMS40>@n(orig_N11)@n(CST_N12)</ICMS40>")},
        {QStringLiteral("50"), QStringLiteral("<ICMS40>@n(orig_N11)@n(CST_N12)</ICMS40>")},
        {QStringLiteral("51"),
         QStringLiteral(
             "<ICMS51>@n(orig_N11)@n(CST_N12)@n(modBC_N13)@n(pRedBC_N14)@n(vBC_N15)@n(pICMS_N16)@n(vICMS_N17)"
             "</ICMS51>")},
        {QStringLiteral("60"), QStringLiteral("<ICMS60>@n(orig_N11)@n(CST_N12)@n(vBCST_N21)@n(vICMSST_N23)</ICMS60>")},
        {QStringLiteral("70"),
         QStringLiteral(
             "<ICMS70>@n(orig_N11)@n(CST_N12)@n(modBC_N13)@n(pRedBC_N14)@n(vBC_N15)@n(pICMS_N16)@n(vICMS_N17)"
             "@n(modBCST_N18)@n(pMVAST_N19)@n(pRedBCST_N20)@n(vBCST_N21)@n(pICMSST_N22)@n(vICMSST_N23)</ICMS70>")},
        {QStringLiteral("90"),
         QStringLiteral(
             "<ICMS90>@n(orig_N11)@n(CST_N12)@n(modBC_N13)@n(vBC_N15)@n(pRedBC_N14)@n(pICMS_N16)@n(vICMS_N17)"
             "@n(modBCST_N18)@n(pMVAST_N19)@n(pRedBCST_N20)@n(vBCST_N21)@n(pICMSST_N22)@n(vICMSST_N23)</ICMS90>")},
    };
    // A CST that is not in the table yields an empty string here, and the item then gets an ICMS
    // element with nothing inside. pl_006e differs: it leaves the element out.
    const QString modelo = modelos.value(Campo(QStringLiteral("CST_N12")).AsString());
    return QStringLiteral("<ICMS>%1</ICMS>").arg(modelo.isEmpty() ? QString() : ExpandirModelo(modelo));
}

// Holds the ICMS amounts of a fuel item, taken from L1. SeHouver receives the finished fields, so
// the wrapper depends on whether there is text to wrap.
QString TzovDS_pl005c::ConvPartICMSComb()
{
    return SeHouver("ICMSComb",
                    ConvCamposObrigatorios(FindDataSet(QStringLiteral("L1")),
                                           layLista("vBCICMS_L110 vICMS_L111 vBCICMSST_L112 vICMSST_L113")));
}

// ---- pl_005f and pl_006g ------------------------------------------------------------------------

QString TzovDS_pl005f::ConvPartQ()
{
    // The flag tells the shared writer which contribution is meant: true for group Q, false for
    // group S. Code 05 is in neither list of this package; pl_006g adds it to the first.
    return ConvPartPISCOFINS(true, layLista("04 06 07 08 09"), layOutrPISCOFINS());
}

// Must keep the same code lists as ConvPartQ, with only the flag changed, or the two contributions
// would treat the same code differently.
QString TzovDS_pl005f::ConvPartS()
{
    return ConvPartPISCOFINS(false, layLista("04 06 07 08 09"), layOutrPISCOFINS());
}

// Differs from pl_005f by code 05 in the first list; the second list is the same shared one.
QString TzovDS_pl006g::ConvPartQ()
{
    return ConvPartPISCOFINS(true, layLista("04 05 06 07 08 09"), layOutrPISCOFINS());
}

QString TzovDS_pl006g::ConvPartS()
{
    return ConvPartPISCOFINS(false, layLista("04 05 06 07 08 09"), layOutrPISCOFINS());
}

// ---- pl_006e ------------------------------------------------------------------------------------

QStringList TzovDS_pl006e::AddDataSetsListaNFE() const
{
    // Appends to the inherited names instead of replacing them, so the datasets of earlier
    // packages stay listed. ConvPartCana looks the new one up under exactly this name.
    return TzovDS_pl005d::AddDataSetsListaNFE() << QStringLiteral("CANA");
}

void TzovDS_pl006e::MontarChave()
{
    // A missing part is refused in the NF-e's own words before the key is built.
    FindDataSet(QStringLiteral("A"));
    // Both lookups are made for their refusal alone and their results are dropped; the values
    // below are read by field name through Campo.
    FindDataSet(QStringLiteral("B"));
    const auto valor = [this](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    const QString documento = DocumentoDaChave();
    // The parts go in as the text of the fields, so they must already be filled when this runs.
    const QString chave = MontarChaveNFe(valor("dEmi_B09"), valor("cUF_B02"), documento, valor("mod_B06"),
                                         valor("serie_B07"), valor("nNF_B08"), valor("tpEmis_B22"), valor("cNF_B03"));
    // The last character of an NF-e key is its check digit, so it is cut from the finished key and
    // not computed again: a key ending in 7 stores "7".
    GravarChave(chave, chave.right(1), 8);
}

QString TzovDS_pl006e::ConvPartB()
{
    const TXmlDataSetNFe &B = CabecalhoPreenchido();
    // The field list is cut in two because the referenced documents stand between cMunFG and
    // tpImp. The lists follow the order of the XML, so a new field has to go in at its place and
    // not at the end.
    return QStringLiteral("<ide>")
           + ConvCamposObrigatorios(
               B, layLista("cUF_B02 cNF_B03 natOp_B04 indPag_B05 mod_B06 serie_B07 nNF_B08 dEmi_B09 dSaiEnt_B10 "
                           "hSaiEnt_B10a tpNF_B11 cMunFG_B12"))
           + ConvPartRef()
           + ConvCamposObrigatorios(
               B, layLista("tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 procEmi_B26 verProc_B27 dhCont_B28 "
                           "xJust_B29"))
           + QStringLiteral("</ide>");
}

QString TzovDS_pl006e::ConvPartC()
{
    const TXmlDataSetNFe &C = FindDataSet(QStringLiteral("C"));
    // The address is an element of its own between the names and the registrations, hence three
    // lists from one dataset. The emit and enderEmit tags are written in any case, unlike the
    // groups that go through SeHouver.
    return QStringLiteral("<emit>") + ConvCamposObrigatorios(C, layLista("CNPJ_C02 CPF_C02a xNome_C03 xFant_C04"))
           + QStringLiteral("<enderEmit>")
           + ConvCamposObrigatorios(
               C, layLista("xLgr_C06 nro_C07 xCpl_C08 xBairro_C09 cMun_C10 xMun_C11 UF_C12 CEP_C13 cPais_C14 "
                           "xPais_C15 fone_C16"))
           + QStringLiteral("</enderEmit>")
           + ConvCamposObrigatorios(C, layLista("IE_C17 IEST_C18 IM_C19 CNAE_C20 CRT_C21")) + QStringLiteral("</emit>");
}

QString TzovDS_pl006e::ConvPartE()
{
    const TXmlDataSetNFe &E = FindDataSet(QStringLiteral("E"));
    // Built like the issuer, from dataset E: the address stands between the names and the
    // registrations, and both wrappers are written in any case.
    return QStringLiteral("<dest>") + ConvCamposObrigatorios(E, layLista("CNPJ_E02 CPF_E03 xNome_E04"))
           + QStringLiteral("<enderDest>")
           + ConvCamposObrigatorios(
               E, layLista("xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 cMun_E10 xMun_E11 UF_E12 CEP_E13 cPais_E14 "
                           "xPais_E15 fone_E16"))
           + QStringLiteral("</enderDest>") + ConvCamposObrigatorios(E, layLista("IE_E17 ISUF_E18 email_E19"))
           + QStringLiteral("</dest>");
}

QString TzovDS_pl006e::ConvPartItens()
{
    TXmlDataSetNFe &H = FindDataSet(QStringLiteral("H"));
    QString r;
    // Starts from the first item whatever the cursor's position, so the text can be built again.
    // The part methods get no item argument and write what is current while H stands here, so none
    // of them may move H. With no items the result is empty.
    for (H.First(); !H.Eof(); H.Next()) {
        // The calls follow the order of the XML, not of the alphabet: U comes between P and Q. The
        // template fills the item number into the opening tag of det.
        r += ExpandirModelo(QStringLiteral("<det @h(nItem_H02)>")) + ConvPartI() + QStringLiteral("<imposto>")
             + ConvPartN() + ConvPartO() + ConvPartP() + ConvPartU() + ConvPartQ() + ConvPartR() + ConvPartS()
             + ConvPartT() + QStringLiteral("</imposto>") + ConvPartV() + QStringLiteral("</det>");
    }
    return r;
}

QString TzovDS_pl006e::ConvPartL1()
{
    // Two nested optional groups. With no CIDE value the inner one is left out, and with no fuel
    // field either the whole comb goes, which lets ConvPartI call this for every item.
    const TXmlDataSetNFe &L1 = FindDataSet(QStringLiteral("L1"));
    return SeHouver(
        "comb", ConvCamposObrigatorios(L1, layLista("cProdANP_L102 CODIF_L103 qTemp_L104 UFCons_L120"))
                    + SeHouver("CIDE", ConvCamposObrigatorios(L1, layLista("qBCProd_L106 vAliqProd_L107 vCIDE_L108"))));
}

QString TzovDS_pl006e::ConvPartN()
{
    // One row of the tables below: the codes that share a group, separated by blanks, the element
    // to write, and its fields in XML order.
    struct Linha {
        const char *codigos;
        const char *elemento;
        const char *campos;
    };
    // Rows for the CST codes. Code 41 has no row, since its group depends on other fields and is
    // chosen after the loop: ICMS40 when vBCSTRet, vICMSSTRet and vBCSTDest are all empty, ICMSST
    // when any of them is filled.
    static const Linha cst[] = {
        {"00", "ICMS00", "orig_N11 CST_N12 modBC_N13 vBC_N15 pICMS_N16 vICMS_N17"},
        {"10", "ICMS10",
         "orig_N11 CST_N12 modBC_N13 vBC_N15 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 "
         "pICMSST_N22 "
         "vICMSST_N23"},
        {"20", "ICMS20", "orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17"},
        {"30", "ICMS30", "orig_N11 CST_N12 modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23"},
        {"40 50", "ICMS40", "orig_N11 CST_N12 vICMS_N17 motDesICMS_N28"},
        {"51", "ICMS51", "orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17"},
        {"60", "ICMS60", "orig_N11 CST_N12 vBCSTRet_N26 vICMSSTRet_N27"},
        {"70", "ICMS70",
         "orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 "
         "vBCST_N21 pICMSST_N22 vICMSST_N23"},
        {"90", "ICMS90",
         "orig_N11 CST_N12 modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 "
         "vBCST_N21 pICMSST_N22 vICMSST_N23"},
    };
    // Rows for the CSOSN codes, which issuers under the Simples Nacional regime use in place of
    // the CST. Codes 102, 103, 300 and 400 share one element and write just origin and code.
    static const Linha csosn[] = {
        {"101", "ICMSSN101", "orig_N11 CSOSN_N12a pCredSN_N29 vCredICMSSN_N30"},
        {"102 103 300 400", "ICMSSN102", "orig_N11 CSOSN_N12a"},
        {"201", "ICMSSN201",
         "orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 pCredSN_N29 "
         "vCredICMSSN_N30"},
        {"202 203", "ICMSSN202",
         "orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23"},
        {"500", "ICMSSN500", "orig_N11 CSOSN_N12a vBCSTRet_N26 vICMSSTRet_N27"},
        {"900", "ICMSSN900",
         "orig_N11 CSOSN_N12a modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 "
         "vBCST_N21 pICMSST_N22 vICMSST_N23 pCredSN_N29 vCredICMSSN_N30"},
    };
    const TXmlDataSetNFe &N = FindDataSet(QStringLiteral("N"));
    const auto grupo = [&](const char *elemento, const char *campos) {
        // Both values go into one arg call, which fills the markers in a single pass. With chained
        // calls, a percent sign and digit inside a field's text could be taken for a marker.
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(elemento), ConvCamposObrigatorios(N, layLista(campos)));
    };
    const auto valor = [&](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    const QString codigo = valor("CST_N12");
    QString r;
    for (const Linha &l : cst) {
        // Compares whole codes, so "40 50" matches 40 or 50 and no fragment. An empty code matches
        // no row, because layLista leaves no empty parts; an item without a CST therefore passes
        // through with r still empty.
        if (layLista(l.codigos).contains(codigo))
            r = grupo(l.elemento, l.campos);
    }
    // The ICMS the substitution already withheld is its own group.
    if (codigo == QLatin1String("41"))
        r = valor("vBCSTRet_N26").isEmpty() && valor("vICMSSTRet_N27").isEmpty() && valor("vBCSTDest_N31").isEmpty()
                ? grupo("ICMS40", "orig_N11 CST_N12 vICMS_N17 motDesICMS_N28")
                : grupo("ICMSST", "orig_N11 CST_N12 vBCSTRet_N26 vICMSSTRet_N27 vBCSTDest_N31 vICMSSTDest_N32");
    // Has to come after the table, as it replaces the group chosen there. CST 10 with UFST filled
    // first gets ICMS10 and then ICMSPart; with UFST empty ICMS10 stays.
    if ((codigo == QLatin1String("10") || codigo == QLatin1String("90")) && !valor("UFST_N24").isEmpty())
        r = grupo(
            "ICMSPart",
            "orig_N11 CST_N12 modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 "
            "vBCST_N21 pICMSST_N22 vICMSST_N23 pBCOp_N25 UFST_N24");
    const QString simples = valor("CSOSN_N12a");
    // Runs last, so a matching CSOSN wins over the CST: an item with CST 00 and CSOSN 102 ends up
    // with ICMSSN102.
    for (const Linha &l : csosn) {
        if (layLista(l.codigos).contains(simples))
            r = grupo(l.elemento, l.campos);
    }
    // If neither code matched a row, r is empty and the item gets no ICMS element.
    return SeHouver("ICMS", r);
}

QString TzovDS_pl006e::ConvPartO()
{
    const TXmlDataSetNFe &O = FindDataSet(QStringLiteral("O"));
    const QString cst = Campo(QStringLiteral("CST_O09")).AsString();
    QString tributo;
    // The code decides the inner group: 50 gives IPITrib with the amounts, 52 gives IPINT with the
    // code alone. An empty or unlisted code returns before anything is written, so the item has no
    // IPI at all, even if the general fields below are filled. In the list pIPI_O13 precedes
    // qUnid_O11: XML order counts, not the field number.
    if (layLista("00 49 50 99").contains(cst))
        tributo =
            QStringLiteral("<IPITrib>%1</IPITrib>")
                .arg(ConvCamposObrigatorios(O, layLista("CST_O09 vBC_O10 pIPI_O13 qUnid_O11 vUnid_O12 vIPI_O14")));
    else if (layLista("01 02 03 04 05 51 52 53 54 55").contains(cst))
        tributo = QStringLiteral("<IPINT>%1</IPINT>").arg(ConvCamposObrigatorios(O, {QStringLiteral("CST_O09")}));
    else
        return {};
    return QStringLiteral("<IPI>")
           + ConvCamposObrigatorios(O, layLista("clEnq_O02 CNPJProd_O03 cSelo_O04 qSelo_O05 cEnq_O06")) + tributo
           + QStringLiteral("</IPI>");
}

QString TzovDS_pl006e::ConvPartI()
{
    const TXmlDataSetNFe &I = FindDataSet(QStringLiteral("I"));
    // The import declarations stand between indTot and xPed, so the product's own fields are
    // written in two runs. The groups for particular kinds of product close the element, with fuel
    // last.
    return QStringLiteral("<prod>")
           + ConvCamposObrigatorios(
               I, layLista("cProd_I02 cEAN_I03 xProd_I04 NCM_I05 EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a "
                           "vProd_I11 cEANTrib_I12 uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 "
                           "vOutro_I17a indTot_I17b"))
           + ConvPartDI() + ConvCamposObrigatorios(I, layLista("xPed_I30 nItemPed_I31")) + ConvPartJ() + ConvPartMed()
           + ConvPartArma() + ConvPartL1() + QStringLiteral("</prod>");
}

QString TzovDS_pl006e::ConvPartXTrailers()
{
    // Does not call the ancestor's method, so these two fields are all this package writes here.
    return ExpandirModelo(QStringLiteral("@x(vagao_X25a)@x(balsa_X25b)"));
}

QString TzovDS_pl006e::ConvPartZ()
{
    // The sugar cane group is added behind the ancestor's text. It is empty when none of its
    // fields is filled, and other invoices keep that text unchanged.
    return TzovDS_pl005d::ConvPartZ() + ConvPartCana();
}

// Joins the harvest and month, the supply of each day, the quantity totals, the deductions and the
// value totals, in that order. The single fields come from one dataset, cut into three lists by
// the two loops.
QString TzovDS_pl006e::ConvPartCana()
{
    const TXmlDataSetNFe &cana = FindDataSet(QStringLiteral("CANA"));
    TXmlDataSetNFe &forDia = FindDataSet(QStringLiteral("FORDIA"));
    TXmlDataSetNFe &deduc = FindDataSet(QStringLiteral("DEDUC"));
    QString r = ConvCamposObrigatorios(cana, layLista("safra_ZC02 ref_ZC03"));
    forDia.SetTagXML(QStringLiteral("forDia"));
    for (forDia.First(); !forDia.Eof(); forDia.Next()) {
        // The quantity decides whether a day is written: a record with a day but no quantity is
        // skipped. The day goes inside the opening tag, so its field has to come out as an
        // attribute, such as dia="5".
        const QString qtde = ConvCamposObrigatorios(forDia, {QStringLiteral("qtde_ZC06")});
        if (!qtde.isEmpty())
            r += QStringLiteral("<forDia %1>%2</forDia>")
                     .arg(ConvCamposObrigatorios(forDia, {QStringLiteral("dia_ZC05")}), qtde);
    }
    r += ConvCamposObrigatorios(cana, layLista("qTotMes_ZC07 qTotAnt_ZC08 qTotGer_ZC09"));
    // ConvRegistro is given no element name, so the tag is set on the dataset before the loop.
    deduc.SetTagXML(QStringLiteral("deduc"));
    for (deduc.First(); !deduc.Eof(); deduc.Next())
        r += ConvRegistro(deduc);
    r += ConvCamposObrigatorios(cana, layLista("vFor_ZC13 vTotDed_ZC14 vLiqFor_ZC15"));
    return SeHouver("cana", r);
}

// Each NREF record gives at most one NFref, for the first kind of document with any text, in the
// order refNFe, refNF, refNFP, refCTe, refECF. A record with both an access key and receipt
// numbers is written as refNFe alone.
QString TzovDS_pl006e::ConvPartRef()
{
    TXmlDataSetNFe &ref = FindDataSet(QStringLiteral("NREF"));
    QString r;
    for (ref.First(); !ref.Eof(); ref.Next()) {
        // The chain below relies on unfilled fields giving empty text; a tag written for an empty
        // field would stop the search at the wrong kind.
        QString doc = ConvCamposObrigatorios(ref, {QStringLiteral("refNFe_B13")});
        if (doc.isEmpty())
            doc = SeHouver(
                "refNF", ConvCamposObrigatorios(ref, layLista("cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20")));
        if (doc.isEmpty())
            doc = SeHouver("refNFP",
                           ConvCamposObrigatorios(
                               ref, layLista("cUF_B20b AAMM_B20c CNPJ_B20d CPF_B20e IE_B20f mod_B20g serie_B20h "
                                             "nNF_B20ha")));
        if (doc.isEmpty())
            doc = ConvCamposObrigatorios(ref, {QStringLiteral("refCTe_B20i")});
        if (doc.isEmpty())
            doc = SeHouver("refECF", ConvCamposObrigatorios(ref, layLista("mod_B20k nECF_B20l nCOO_B20m")));
        // A record with no field of any kind adds nothing, so no empty NFref appears.
        if (!doc.isEmpty())
            r += QStringLiteral("<NFref>%1</NFref>").arg(doc);
    }
    return r;
}

// ---- pl_006r ------------------------------------------------------------------------------------

QString TzovDS_pl006r::ConvPartM()
{
    // Written without a wrapper of its own; the caller places it directly inside imposto.
    return ConvCamposObrigatorios(FindDataSet(QStringLiteral("M")), {QStringLiteral("vTotTrib_M02")});
}

QString TzovDS_pl006r::ConvPartItens()
{
    TXmlDataSetNFe &H = FindDataSet(QStringLiteral("H"));
    QString r;
    for (H.First(); !H.Eof(); H.Next()) {
        // The loop repeats that of pl_006e with one difference: ConvPartM comes first inside
        // imposto. A change to the order of the other parts has to be made in both loops.
        r += ExpandirModelo(QStringLiteral("<det @h(nItem_H02)>")) + ConvPartI() + QStringLiteral("<imposto>")
             + ConvPartM() + ConvPartN() + ConvPartO() + ConvPartP() + ConvPartU() + ConvPartQ() + ConvPartR()
             + ConvPartS() + ConvPartT() + QStringLiteral("</imposto>") + ConvPartV() + QStringLiteral("</det>");
    }
    return r;
}

QString TzovDS_pl006r::ConvPartW()
{
    QString r = TzovDS_pl006q::ConvPartW();
    // The ancestor returns finished text, so the new total is inserted just before the closing tag
    // of ICMSTot, making it the last field there. If that tag is not found, the text is returned
    // as it is, without the total.
    const qsizetype fim = r.indexOf(QLatin1String("</ICMSTot>"));
    if (fim >= 0)
        r.insert(fim, ExpandirModelo(QStringLiteral("@w(vTotTrib_W16a)")));
    return r;
}

// ---- the packages -------------------------------------------------------------------------------

std::unique_ptr<TzovNFeCustomDataSet> CriarLayout(TVersaoEsquema aVersao)
{
    // Every call builds a new object, which the caller owns. A new package needs its own case
    // here: without one it falls to the default and is written in the older group form, with no
    // error to show it.
    switch (aVersao) {
    case pl_005a: return std::make_unique<TzovDS_pl005a>();
    case pl_005b: return std::make_unique<TzovDS_pl005b>();
    case pl_005c: return std::make_unique<TzovDS_pl005c>();
    case pl_005d: return std::make_unique<TzovDS_pl005d>();
    case pl_005f: return std::make_unique<TzovDS_pl005f>();
    case pl_006e: return std::make_unique<TzovDS_pl006e>();
    case pl_006f: return std::make_unique<TzovDS_pl006f>();
    case pl_006g: return std::make_unique<TzovDS_pl006g>();
    case pl_006i: return std::make_unique<TzovDS_pl006i>();
    case pl_006j: return std::make_unique<TzovDS_pl006j>();
    case pl_006m: return std::make_unique<TzovDS_pl006m>();
    case pl_006n: return std::make_unique<TzovDS_pl006n>();
    case pl_006p: return std::make_unique<TzovDS_pl006p>();
    case pl_006q: return std::make_unique<TzovDS_pl006q>();
    case pl_006r: return std::make_unique<TzovDS_pl006r>();
    case pl_006s: return std::make_unique<TzovDS_pl006s>();
    case pl_006t: return std::make_unique<TzovDS_pl006t>();
    case pl_006u: return std::make_unique<TzovDS_pl006u>();
    case pl_006v: return std::make_unique<TzovDS_pl006v>();
    case pl_008a: return std::make_unique<TzovDS_pl008a>();
    case pl_008b: return std::make_unique<TzovDS_pl008b>();
    case pl_008c: return std::make_unique<TzovDS_pl008c>();
    case pl_008d: return std::make_unique<TzovDS_pl008d>();
    case pl_008e: return std::make_unique<TzovDS_pl008e>();
    case pl_008f: return std::make_unique<TzovDS_pl008f>();
    case pl_008g: return std::make_unique<TzovDS_pl008g>();
    case pl_008h: return std::make_unique<TzovDS_pl008h>();
    case pl_008i: return std::make_unique<TzovDS_pl008i>();
    case pl_008i1: return std::make_unique<TzovDS_pl008i1>();
    case pl_008i2: return std::make_unique<TzovDS_pl008i2>();
    case pl_009: return std::make_unique<TzovDS_pl009>();
    case pl_009g: return std::make_unique<TzovDS_pl009g>();
    case pl_009i: return std::make_unique<TzovDS_pl009i>();
    case pl_009j: return std::make_unique<TzovDS_pl009j>();
    case pl_009k: return std::make_unique<TzovDS_pl009k>();
    case pl_009m: return std::make_unique<TzovDS_pl009m>();
    case pl_009n: return std::make_unique<TzovDS_pl009n>();
    case pl_009o: return std::make_unique<TzovDS_pl009o>();
    case pl_009p: return std::make_unique<TzovDS_pl009p>();
    case pl_009q: return std::make_unique<TzovDS_pl009q>();
    case pl_010a: return std::make_unique<TzovDS_pl010a>();
    case pl_010b: return std::make_unique<TzovDS_pl010b>();
    default: return std::make_unique<TzovDSGrupos>();
    }
}

} // namespace nfe
