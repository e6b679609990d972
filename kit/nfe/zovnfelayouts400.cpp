/*
 * Writes a whole note as XML for layouts 3.10 and 4.00, with one set of writers that ask Desde
 * which fields their package has. ConverterAuto runs the parts in the layout's order: the key and
 * the opening tag, head, parties, items, totals, payment and closing groups. ConvPartItens hands
 * the item's tax parts and the parts after them to the shared item loop. The writers read the data
 * sets named by the two AddDataSets lists, so a new part needs its set there from the same package
 * on. Desde compares enum values, so the order in which TVersaoEsquema declares the packages
 * matters.
 */
#include <kit/nfe/zovnfelayouts.h>

#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <unordered_map>

namespace nfe {

namespace {

// The writers name their fields by fixed texts, per item: each text is split once per thread.
QStringList l4Lista(const char *nomes)
{
    // The key is the address of the text, not its content, so callers must pass literals. A buffer
    // that is reused for another text would get the list of the first one. One map per thread
    // needs no lock.
    thread_local std::unordered_map<const char *, QStringList> partidas;
    const auto it = partidas.find(nomes);
    if (it != partidas.end())
        return it->second;
    return partidas.emplace(nomes, QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        .first->second;
}

// For texts put together at run time, as in ConvPartI, which have no fixed address: here the
// content is the key. The texts differ only by package, so the map stays small.
QStringList l4Lista(const QString &nomes)
{
    thread_local QHash<QString, QStringList> partidas;
    const auto it = partidas.constFind(nomes);
    if (it != partidas.constEnd())
        return *it;
    return *partidas.insert(nomes, nomes.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// The fuels whose ICMS the substitution already passed on (CST 60 of layout 4.00).
const QSet<QString> &l4ProdutosANPRepasseST()
{
    // Built at first use and then only read. The codes are compared as text, so a code with spaces
    // or other signs in it does not match.
    static const QSet<QString> codigos = [] {
        QSet<QString> s;
        for (const QString &c :
             l4Lista("210203001 320101001 320101002 320102002 320102001 320102003 320102005 320201001 320103001 "
                     "220102001 320301001 320103002 820101032 820101026 820101027 820101004 820101005 820101022 "
                     "820101031 820101030 820101014 820101006 820101016 820101015 820101025 820101017 820101018 "
                     "820101019 820101020 820101021 420105001 420101005 420101004 420102005 420102004 420104001 "
                     "820101033 820101034 420106001 820101011 820101003 820101013 820101012 420106002 830101001 "
                     "420301004 420202001 420301001 420301002 410103001 410101001 410102001 430101004 510101001 "
                     "510101002 510102001 510102002 510201001 510201003 510301003 510103001 510301001"))
            s.insert(c);
        return s;
    }();
    return codigos;
}

// The ICMS groups in the fields of the newest package; the older ones take fields out.
const QHash<QString, QStringList> &l4GruposICMS()
{
    // The key is the element name and the list gives the fields in the order of that group. This
    // order differs between groups: ICMS20 has pRedBC before vBC, ICMS90 has it after. CST 41 and
    // 50 have no entry, as ConvPartN sends them to other groups. A field new to a package is added
    // here and taken out for the older ones in grupoICMS.
    static const QHash<QString, QStringList> grupos{
        {QStringLiteral("ICMS00"),
         l4Lista("orig_N11 CST_N12 modBC_N13 vBC_N15 pICMS_N16 vICMS_N17 pFCP_N17b vFCP_N17c")},
        {QStringLiteral("ICMS10"),
         l4Lista("orig_N11 CST_N12 modBC_N13 vBC_N15 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c modBCST_N18 "
                 "pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d "
                 "vICMSSTDeson_N33a motDesICMSST_N33b")},
        {QStringLiteral("ICMS20"),
         l4Lista("orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c "
                 "vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b")},
        {QStringLiteral("ICMS30"),
         l4Lista("orig_N11 CST_N12 modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 "
                 "vBCFCPST_N23a pFCPST_N23b vFCPST_N23d vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b")},
        {QStringLiteral("ICMS40"),
         l4Lista("orig_N11 CST_N12 vICMS_N17 vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b")},
        {QStringLiteral("ICMSST"),
         l4Lista("orig_N11 CST_N12 vBCSTRet_N26 pST_N26a vICMSSubstituto_N26b vICMSSTRet_N27 vBCFCPSTRet_N27a "
                 "pFCPSTRet_N27b vFCPSTRet_N27d vBCSTDest_N31 vICMSSTDest_N32 pRedBCEfet_N34 vBCEfet_N35 "
                 "pICMSEfet_N36 vICMSEfet_N37")},
        {QStringLiteral("ICMS51"),
         l4Lista("orig_N11 CST_N12 modBC_N13 pRedBC_N14 cBenefRBC_N14a vBC_N15 pICMS_N16 vICMSOp_N16a pDif_N16b "
                 "vICMSDif_N16c vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c pFCPDif_N17d vFCPDif_N17e vFCPEfet_N17f")},
        {QStringLiteral("ICMS60"),
         l4Lista("orig_N11 CST_N12 vBCSTRet_N26 pST_N26a vICMSSubstituto_N26b vICMSSTRet_N27 vBCFCPST_N23a "
                 "vBCFCPSTRet_N27a pFCPSTRet_N27b vFCPSTRet_N27d pRedBCEfet_N34 vBCEfet_N35 pICMSEfet_N36 "
                 "vICMSEfet_N37")},
        {QStringLiteral("ICMS70"),
         l4Lista("orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c "
                 "modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b "
                 "vFCPST_N23d vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b vICMSSTDeson_N33a "
                 "motDesICMSST_N33b")},
        {QStringLiteral("ICMS90"),
         l4Lista("orig_N11 CST_N12 modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c "
                 "modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b "
                 "vFCPST_N23d vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b vICMSSTDeson_N33a "
                 "motDesICMSST_N33b")},
        {QStringLiteral("ICMS02"), l4Lista("orig_N11 CST_N12 qBCMono_N37a adRemICMS_N38 vICMSMono_N39")},
        {QStringLiteral("ICMS15"),
         l4Lista("orig_N11 CST_N12 qBCMono_N37a adRemICMS_N38 vICMSMono_N39 qBCMonoReten_N39a adRemICMSReten_N40 "
                 "vICMSMonoReten_N41 pRedAdRem_N47 motRedAdRem_N48")},
        {QStringLiteral("ICMS53"),
         l4Lista("orig_N11 CST_N12 qBCMono_N37a adRemICMS_N38 vICMSMonoOp_N41a pDif_N42 vICMSMonoDif_N43 "
                 "vICMSMono_N39")},
        {QStringLiteral("ICMS61"), l4Lista("orig_N11 CST_N12 qBCMonoRet_N43a adRemICMSRet_N44 vICMSMonoRet_N45")},
        {QStringLiteral("ICMSPart"),
         l4Lista("orig_N11 CST_N12 modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 "
                 "pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d pBCOp_N25 "
                 "UFST_N24")},
        {QStringLiteral("ICMSSN101"), l4Lista("orig_N11 CSOSN_N12a pCredSN_N29 vCredICMSSN_N30")},
        {QStringLiteral("ICMSSN102"), l4Lista("orig_N11 CSOSN_N12a")},
        {QStringLiteral("ICMSSN201"),
         l4Lista("orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 "
                 "vBCFCPST_N23a pFCPST_N23b vFCPST_N23d pCredSN_N29 vCredICMSSN_N30")},
        {QStringLiteral("ICMSSN202"),
         l4Lista("orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 "
                 "vBCFCPST_N23a pFCPST_N23b vFCPST_N23d")},
        {QStringLiteral("ICMSSN500"),
         l4Lista("orig_N11 CSOSN_N12a vBCSTRet_N26 pST_N26a vICMSSubstituto_N26b vICMSSTRet_N27 vBCFCPSTRet_N27a "
                 "pFCPSTRet_N27b vFCPSTRet_N27d pRedBCEfet_N34 vBCEfet_N35 pICMSEfet_N36 vICMSEfet_N37")},
        {QStringLiteral("ICMSSN900"),
         l4Lista("orig_N11 CSOSN_N12a modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 "
                 "pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d pCredSN_N29 "
                 "vCredICMSSN_N30")},
    };
    return grupos;
}

} // namespace

// ---- the frame ----------------------------------------------------------------------------------

QString TzovDS_pl008a::ConvCampo(const nfce::TzovNFCeXMLField *F) const
{
    // The shared writer: a text the caller set raw ("&", "<") can neither break the signed note nor
    // add elements; the entities of a value escaped when it was set stay as they are.
    return nfce::TzovXMLDataSetNFCe::ConvCampo(F);
}

// The steps match those of ConverterAuto and ConvPartB: YA01, YA, YB and ZD from pl_009, ZF from
// pl_009p and GPAGANTECIPADO from pl_010b. Moving a step here without moving the call leaves a
// writer asking for a set that was not listed.
QStringList TzovDS_pl008a::AddDataSetsListaNFE() const
{
    QStringList l = l4Lista("A B C D E F G AUTXML X W Y");
    if (Desde(pl_009))
        l << l4Lista("YA01 YA YB");
    l << QStringLiteral("Z");
    if (Desde(pl_009))
        l << QStringLiteral("ZD");
    l << l4Lista("REBOQUE VOL LACRE PROCREF OBSCONT MANAGER");
    if (Desde(pl_009p))
        l << QStringLiteral("ZF");
    if (Desde(pl_010b))
        l << QStringLiteral("GPAGANTECIPADO");
    // Every layout since manual 4.0 starts one sugar-cane record per note.
    return l << QStringLiteral("CANA");
}

// The sets of one item. NA, I80, LA18, I05G and the three of pl_010a start at the package whose
// item writers first read them.
QStringList TzovDS_pl008a::AddDataSetsListaItemNFe() const
{
    QStringList l = l4Lista("H I");
    if (Desde(pl_009))
        l << QStringLiteral("I80");
    l << l4Lista("NVE J K L M N");
    if (Desde(pl_008g))
        l << QStringLiteral("NA");
    l << l4Lista("O P Q R S T U UA V");
    if (Desde(pl_009i))
        l << QStringLiteral("V01");
    l << l4Lista("DI ADI DETEXPORT EXPORTIND L1 L2");
    if (Desde(pl_009k))
        l << QStringLiteral("LA18");
    if (Desde(pl_009m))
        l << QStringLiteral("I05G");
    if (Desde(pl_010a))
        l << l4Lista("UB VB VC");
    return l;
}

// Each part returns its text and the order of the calls is the order in the XML. The master source
// is made active before any part reads a field.
QString TzovDS_pl008a::ConverterAuto()
{
    SetActiveMasterSource(true);
    // The key part comes first: ide writes the fields it stores.
    using T = TzovDS_pl008a;
    // These are pointers to virtual methods, so an override in a later class runs even though the
    // name is taken from this class. ConvPartRef is not in the list because ConvPartB calls it
    // inside ide.
    QString r = nfce::JuntarPartes(*this, {&T::ConvPartA, &T::ConvPartB, &T::ConvPartC, &T::ConvPartD, &T::ConvPartE,
                                           &T::ConvPartF, &T::ConvPartG, &T::ConvPartAutXML, &T::ConvPartItens,
                                           &T::ConvPartW, &T::ConvPartX, &T::ConvPartY});
    // ConvPartYA is missing on purpose: ConvPartYA01 calls it inside pag, and naming it here would
    // write the payments twice.
    if (Desde(pl_009))
        r += nfce::JuntarPartes(*this, {&T::ConvPartYA01, &T::ConvPartYB});
    r += ConvPartZ();
    if (Desde(pl_009))
        r += ConvPartZD();
    if (Desde(pl_009p))
        r += ConvPartZF();
    // Closes the element that ConvPartA opened.
    return r + QStringLiteral("</infNFe>");
}

QString TzovDS_pl008a::ConvPartItens()
{
    using T = TzovDS_pl008a;
    // The content of the item's imposto. The total of taxes comes first, and PIS and COFINS are
    // each followed by their substitution part (Q, R, S, T). For a 4.00 package the pointers to O,
    // R and T reach the overrides of TzovDS_pl009.
    const auto impostos = [this] {
        QString r =
            nfce::JuntarPartes(*this, {&T::ConvPartM, &T::ConvPartN, &T::ConvPartO, &T::ConvPartP, &T::ConvPartU,
                                       &T::ConvPartQ, &T::ConvPartR, &T::ConvPartS, &T::ConvPartT});
        // The share of the destination state follows COFINS, and from pl_010a the IS and IBS/CBS
        // follow that. Swapping the two steps would swap the elements.
        if (Desde(pl_008g))
            r += convPartNA();
        if (Desde(pl_010a))
            r += ConvPartUB();
        return r;
    };
    // What follows the taxes within the item: returned tax, additional information, then by
    // package the item's remarks, its total value and its referenced document.
    const auto depois = [this] {
        QString r = ConvPartUA();
        r += ConvPartV();
        if (Desde(pl_009i))
            r += ConvPartObsItem();
        if (Desde(pl_010a)) {
            r += ConvPartVB();
            r += ConvPartVC();
        }
        return r;
    };
    return ConverterItens(impostos, depois);
}

// ---- head, parties and references ---------------------------------------------------------------

QString TzovDS_pl008a::ConvPartA()
{
    TXmlDataSetNFe &A = FindDataSet(QStringLiteral("A"));
    // Without a head there is no key either: the missing head is what the caller hears of.
    TXmlDataSetNFe &B = CabecalhoPreenchido();
    B.First();
    // The set is put in edit state before the key is stored. A set already being edited or
    // inserted is left as it is.
    if (A.State() != dsEdit && A.State() != dsInsert)
        A.Edit();
    const auto valor = [this](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    // The first filled document wins: CNPJ_D02, then from pl_009 the issuer's CPF, then the
    // issuer's CNPJ. With both CPF_C02a and CNPJ_C02 set, pl_009 builds the key with the CPF and
    // pl_008i2 with the CNPJ.
    QString documento = valor("CNPJ_D02");
    if (documento.isEmpty() && Desde(pl_009))
        documento = valor("CPF_C02a");
    if (documento.isEmpty())
        documento = valor("CNPJ_C02");
    // By meaning, in the builder's order: date, state, issuer, model, series, number, emission
    // type, code. A CPF of 11 digits takes its "000" there.
    const QString chave =
        MontarChaveNFe(valor("dhEmi_B09"), valor("cUF_B02"), documento, valor("mod_B06"), valor("serie_B07"),
                       valor("nNF_B08"), valor("tpEmis_B22"), valor("cNF_B03"), DiretorioLogErro());
    // The second argument is the last character of the key, its check digit. This call must stay
    // ahead of the return below, which writes Id_A03.
    GravarChave(chave, (QStringLiteral("NFe") + chave).right(1), 8);
    // Leaves infNFe open; the end tag is added by ConverterAuto after the last part.
    return QStringLiteral("<infNFe %1 %2>")
        .arg(ConvCampo(&Campo(QStringLiteral("Id_A03"))), ConvCampo(&Campo(QStringLiteral("versao_A02"))));
}

// Writes ide in two runs of fields, then the references and, from pl_010a, the government
// purchase. It relies on ConvPartA having run, since the key's fields are written here too.
QString TzovDS_pl008a::ConvPartB()
{
    const TXmlDataSetNFe &B = CabecalhoPreenchido();
    const bool rtc = Desde(pl_010a);
    // The newest package is tested first because Desde(pl_009) also holds for pl_010a. Layout 3.10
    // has indPag here; from pl_009 it belongs to each payment, as indPag_YA01b in ConvPartYA. From
    // pl_010a cMunFGIBS follows cMunFG.
    const QString primeira = ConvCamposObrigatorios(
        B, l4Lista(rtc             ? "cUF_B02 cNF_B03 natOp_B04 mod_B06 serie_B07 nNF_B08 dhEmi_B09 dhSaiEnt_B10 "
                                     "tpNF_B11 idDest_B11a cMunFG_B12 cMunFGIBS_B12a"
                   : Desde(pl_009) ? "cUF_B02 cNF_B03 natOp_B04 mod_B06 serie_B07 nNF_B08 dhEmi_B09 dhSaiEnt_B10 "
                                     "tpNF_B11 idDest_B11a cMunFG_B12"
                                   : "cUF_B02 cNF_B03 natOp_B04 indPag_B05 mod_B06 serie_B07 nNF_B08 dhEmi_B09 "
                                     "dhSaiEnt_B10 tpNF_B11 idDest_B11a cMunFG_B12"));
    // Same order of tests as above. indIntermed comes in with pl_009, and the debit and credit
    // note types with pl_010a, right after finNFe.
    const QString segunda = ConvCamposObrigatorios(
        B, l4Lista(rtc ? "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 tpNFDebito_B25_1 tpNFCredito_B25_2 "
                         "indFinal_B25a indPres_B25b indIntermed_B25c procEmi_B26 verProc_B27 dhCont_B28 xJust_B29"
                   : Desde(pl_009) ? "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 indFinal_B25a indPres_B25b "
                                     "indIntermed_B25c procEmi_B26 verProc_B27 dhCont_B28 xJust_B29"
                                   : "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 indFinal_B25a indPres_B25b "
                                     "procEmi_B26 verProc_B27 dhCont_B28 xJust_B29"));
    QString r = QStringLiteral("<ide>") + primeira + segunda + ConvPartRef();
    // tpOperGov joins the group at pl_010b; at pl_010a the group ends with pRedutor.
    if (rtc)
        r += SeHouver("gCompraGov",
                      ConvCamposObrigatorios(B, l4Lista(Desde(pl_010b) ? "tpEnteGov_B32 pRedutor_B33 tpOperGov_B34"
                                                                       : "tpEnteGov_B32 pRedutor_B33")));
    if (Desde(pl_010b))
        r += ConvPartBB();
    return r + QStringLiteral("</ide>");
}

// Gives at most one document per record: each form is tried only while the earlier ones gave
// nothing. A record with both refNFe and refCTe filled writes only refNFe.
QString TzovDS_pl008a::ConvPartRef()
{
    TXmlDataSetNFe &ref = FindDataSet(QStringLiteral("NREF"));
    QString r;
    for (ref.First(); !ref.Eof(); ref.Next()) {
        QString doc = ConvCamposObrigatorios(ref, {QStringLiteral("refNFe_BA02")});
        // From pl_009j a filled refNFeSig replaces refNFe, so the two never stand in the same
        // NFref.
        if (Desde(pl_009j)) {
            const QString assinada = ConvCamposObrigatorios(ref, {QStringLiteral("refNFeSig_BA02a")});
            if (!assinada.isEmpty())
                doc = assinada;
        }
        if (doc.isEmpty())
            doc = SeHouver("refNF", ConvCamposObrigatorios(
                                        ref, l4Lista("cUF_BA04 AAMM_BA05 CNPJ_BA06 mod_BA07 serie_BA08 nNF_BA09")));
        if (doc.isEmpty())
            doc = SeHouver("refNFP",
                           ConvCamposObrigatorios(ref, l4Lista("cUF_BA11 AAMM_BA12 CNPJ_BA13 CPF_BA14 IE_BA15 mod_BA16 "
                                                               "serie_BA17 nNF_BA18")));
        if (doc.isEmpty())
            doc = ConvCamposObrigatorios(ref, {QStringLiteral("refCTe_BA19")});
        if (doc.isEmpty())
            doc = SeHouver("refECF", ConvCamposObrigatorios(ref, l4Lista("mod_BA21 nECF_BA22 nCOO_BA23")));
        // A record without any document is passed over, so no empty NFref is written.
        if (!doc.isEmpty())
            r += QStringLiteral("<NFref>%1</NFref>").arg(doc);
    }
    return r;
}

// Writes the receiver in three runs: documents and name, address, then registrations and e-mail.
// Whether a document is there is read from the text already written, not from the fields.
QString TzovDS_pl008a::ConvPartE()
{
    const TXmlDataSetNFe &E = FindDataSet(QStringLiteral("E"));
    QString primeira = ConvCamposObrigatorios(E, l4Lista("CNPJ_E02 CPF_E03 idEstrangeiro_E03a xNome_E04"));
    const QString endereco = ConvCamposObrigatorios(
        E, l4Lista("xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 cMun_E10 xMun_E11 UF_E12 CEP_E13 cPais_E14 xPais_E15 "
                   "fone_E16"));
    const QString terceira = ConvCamposObrigatorios(E, l4Lista("indIEDest_E16a IE_E17 ISUF_E18 IM_E18a email_E19"));
    // A foreign receiver without its document still names the element the layout asks for.
    const bool semDocumento = !primeira.contains(QLatin1String("<CNPJ>")) && !primeira.contains(QLatin1String("<CPF>"))
                              && !primeira.contains(QLatin1String("<idEstrangeiro>"));
    const auto valor = [this](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    // Any one of three signs is enough: the state EX in the address, indIEDest 9 without an IE, or
    // idDest 3. A receiver in SP with indIEDest 9, no IE and no document therefore gets the empty
    // element too.
    const bool estrangeiro = endereco.contains(QLatin1String("<UF>EX</UF>"))
                             || (valor("indIEDest_E16a") == QLatin1String("9") && valor("IE_E17").isEmpty())
                             || valor("idDest_B11a") == QLatin1String("3");
    // Put in front of the name, the place where CNPJ or CPF would stand.
    if (semDocumento && estrangeiro)
        primeira.prepend(QStringLiteral("<idEstrangeiro/>"));
    // The three texts go through one arg call, which fills all marks in a single pass. With
    // chained calls a "%2" inside a name would be taken for a mark. enderDest is written even when
    // the address is empty.
    return QStringLiteral("<dest>%1<enderDest>%2</enderDest>%3</dest>").arg(primeira, endereco, terceira);
}

QString TzovDS_pl008a::localRetiradaEntrega(const char *aGrupo, const char *aTag, const QStringList &aCampos)
{
    const QString conteudo = ConvCamposObrigatorios(FindDataSet(QLatin1String(aGrupo)), aCampos);
    // This return comes before the document check; otherwise a note without this place would get a
    // group holding nothing but <CNPJ/>.
    if (conteudo.isEmpty())
        return {};
    const QString abre = QStringLiteral("<%1>").arg(QLatin1String(aTag));
    QString r = abre + conteudo + QStringLiteral("</%1>").arg(QLatin1String(aTag));
    // <retirada><xLgr>... becomes <retirada><CNPJ/><xLgr>..., so the empty document stands first
    // in the group.
    if (!r.contains(QLatin1String("<CNPJ>")) && !r.contains(QLatin1String("<CPF>")))
        r.replace(abre, abre + QStringLiteral("<CNPJ/>"), Qt::CaseInsensitive);
    return r;
}

QString TzovDS_pl008a::ConvPartF()
{
    // Up to pl_008i2 the list has no name and ends at the state; pl_009 adds the name, postal
    // code, country, phone, e-mail and IE.
    const char *campos = Desde(pl_009) ? "CNPJ_F02 CPF_F02a xNome_F02b xLgr_F03 nro_F04 xCpl_F05 xBairro_F06 cMun_F07 "
                                         "xMun_F08 UF_F09 CEP_F10 cPais_F11 xPais_F12 fone_F13 email_F14 IE_F15"
                                       : "CNPJ_F02 CPF_F02a xLgr_F03 nro_F04 xCpl_F05 xBairro_F06 cMun_F07 xMun_F08 "
                                         "UF_F09";
    return localRetiradaEntrega("F", "retirada", l4Lista(campos));
}

QString TzovDS_pl008a::ConvPartG()
{
    // The delivery place grows at the same package and by the same fields as the pickup place in
    // ConvPartF.
    const char *campos = Desde(pl_009) ? "CNPJ_G02 CPF_G02a xNome_G02b xLgr_G03 nro_G04 xCpl_G05 xBairro_G06 cMun_G07 "
                                         "xMun_G08 UF_G09 CEP_G10 cPais_G11 xPais_G12 fone_G13 email_G14 IE_G15"
                                       : "CNPJ_G02 CPF_G02a xLgr_G03 nro_G04 xCpl_G05 xBairro_G06 cMun_G07 xMun_G08 "
                                         "UF_G09";
    return localRetiradaEntrega("G", "entrega", l4Lista(campos));
}

// ---- the item's product -------------------------------------------------------------------------

QString TzovDS_pl008a::ConvPartI()
{
    const TXmlDataSetNFe &I = FindDataSet(QStringLiteral("I"));
    const auto campos = [&](const QString &nomes) { return ConvCamposObrigatorios(I, l4Lista(nomes)); };
    const bool barras = Desde(pl_009g);
    QString r = QStringLiteral("<prod>");
    // The product is written in stretches because groups from other data sets stand between its
    // own fields: the NVE codes come right after NCM, before CEST.
    r += campos(barras ? QStringLiteral("cProd_I02 cEAN_I03 cBarra_I03a xProd_I04 NCM_I05")
                       : QStringLiteral("cProd_I02 cEAN_I03 xProd_I04 NCM_I05"));
    r += ConvPartNVE();
    // Each piece ends with a space so that the pieces can be joined into one list of names.
    // Without it two names would run together into a field that does not exist. At pl_008g this
    // text is just "CEST_I05c ".
    QString meio;
    if (Desde(pl_008g))
        meio += QStringLiteral("CEST_I05c ");
    if (Desde(pl_009))
        meio += QStringLiteral("indEscala_I05d CNPJFab_I05e cBenef_I05f ");
    // The trade fields, with cBarraTrib from pl_009g. The last addition starts with a space
    // because the piece before it ends without one.
    const QString comercial =
        QStringLiteral("EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 cEANTrib_I12 ")
        + (barras ? QStringLiteral("cBarraTrib_I12a ") : QString())
        + QStringLiteral("uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b")
        + (Desde(pl_010b) ? QStringLiteral(" indBemMovelUsado_I17c") : QString());
    // From pl_009m the presumed credit stands between cBenef and EXTIPI, so the list is written in
    // two calls around it. Older packages have nothing there and take both pieces in one call.
    if (Desde(pl_009m)) {
        r += campos(meio);
        r += ConvPartI05G();
        r += campos(comercial);
    } else {
        r += campos(meio + comercial);
    }
    r += ConvPartDI();
    r += ConvPartDetExport();
    r += campos(QStringLiteral("xPed_I60 nItemPed_I61 nFCI_I70"));
    if (Desde(pl_009))
        r += ConvPartI80();
    r += ConvPartJ();
    // Layout 4.00 has its own medicine group; 3.10 keeps the one it inherits.
    r += Desde(pl_009) ? ConvPartK() : ConvPartMed();
    r += ConvPartArma();
    r += ConvPartL1();
    r += ConvPartL2();
    return r + QStringLiteral("</prod>");
}

// Gives one element per record with no group around them, since ConvPartI places them directly in
// prod.
QString TzovDS_pl008a::ConvPartNVE()
{
    TXmlDataSetNFe &nve = FindDataSet(QStringLiteral("NVE"));
    QString r;
    for (nve.First(); !nve.Eof(); nve.Next())
        r += ConvCampo(&Campo(QStringLiteral("NVE_I05a")));
    return r;
}

QString TzovDS_pl008a::ConvPartI05G()
{
    TXmlDataSetNFe &credito = FindDataSet(QStringLiteral("I05G"));
    const QStringList campos = l4Lista("cCredPresumido_I05h pCredPresumido_I05i vCredPresumido_I05j");
    QString r;
    for (credito.First(); !credito.Eof(); credito.Next()) {
        const QString c = ConvCamposObrigatorios(credito, campos);
        // The first form wrote the codes straight into prod; gCred groups them from pl_009n.
        r += Desde(pl_009n) ? SeHouver("gCred", c) : c;
    }
    return r;
}

// Each batch gets its own rastro, and a record without fields gives none.
QString TzovDS_pl008a::ConvPartI80()
{
    TXmlDataSetNFe &rastro = FindDataSet(QStringLiteral("I80"));
    QString r;
    for (rastro.First(); !rastro.Eof(); rastro.Next())
        r += SeHouver("rastro",
                      ConvCamposObrigatorios(rastro, l4Lista("nLote_I81 qLote_I82 dFab_I83 dVal_I84 cAgreg_I85")));
    return r;
}

// Unlike the batches above, the medicine is not looped: one med at most per item.
QString TzovDS_pl008a::ConvPartK()
{
    return SeHouver("med", ConvCamposObrigatorios(FindDataSet(QStringLiteral("K")),
                                                  l4Lista("cProdANVISA_K01a xMotivoIsencao_K01b vPMC_K06")));
}

// Writes comb as the product fields, CIDE, the pump readings from pl_008g, and the biodiesel share
// with the origins from pl_009k. With all of them empty the item has no comb.
QString TzovDS_pl008a::ConvPartL1()
{
    const TXmlDataSetNFe &L1 = FindDataSet(QStringLiteral("L1"));
    // The number LA03 is used by two fields: pMixGN in layout 3.10 and descANP in 4.00. The full
    // name with its suffix is what selects the field.
    QString r = ConvCamposObrigatorios(
        L1, l4Lista(Desde(pl_009) ? "cProdANP_LA02 descANP_LA03 pGLP_LA03a pGNn_LA03b pGNi_LA03c vPart_LA03d "
                                    "CODIF_LA04 qTemp_LA05 UFCons_LA06"
                                  : "cProdANP_LA02 pMixGN_LA03 CODIF_LA04 qTemp_LA05 UFCons_LA06"));
    r += SeHouver("CIDE", ConvCamposObrigatorios(L1, l4Lista("qBCProd_LA08 vAliqProd_LA09 vCIDE_LA10")));
    if (Desde(pl_008g))
        r += SeHouver("encerrante", ConvCamposObrigatorios(
                                        L1, l4Lista("nBico_LA12 nBomba_LA13 nTanque_LA14 vEncIni_LA15 vEncFin_LA16")));
    if (Desde(pl_009k)) {
        r += ConvCamposObrigatorios(L1, {QStringLiteral("pBio_LA17")});
        r += ConvPartLA18();
    }
    return SeHouver("comb", r);
}

QString TzovDS_pl008a::ConvPartLA18()
{
    TXmlDataSetNFe &origem = FindDataSet(QStringLiteral("LA18"));
    QString r;
    for (origem.First(); !origem.Eof(); origem.Next())
        r += SeHouver("origComb", ConvCamposObrigatorios(origem, l4Lista("indImport_LA19 cUFOrig_LA20 pOrig_LA21")));
    return r;
}

// nRECOPI goes straight into prod, without a group of its own.
QString TzovDS_pl008a::ConvPartL2()
{
    return ConvCamposObrigatorios(FindDataSet(QStringLiteral("L2")), {QStringLiteral("nRECOPI_LB01")});
}

// ---- the item's taxes ---------------------------------------------------------------------------

QString TzovDS_pl008a::grupoICMS(const QString &aElemento)
{
    // This is a copy, so the removals below do not touch the shared table. A name without an entry
    // would give an empty group; the names ConvPartN passes all have one.
    QStringList campos = l4GruposICMS().value(aElemento);
    // The steps down to the return add up: a package older than pl_009 goes through all of them.
    // ICMS40 at pl_008i2 ends as orig, CST, vICMS_N17, vICMSDeson_N27a and motDesICMS, since
    // indDeduzDeson is taken out by the last step.
    if (!Desde(pl_009)) {
        // Layout 3.10: no poverty fund, the exemption under its old number, the withheld ST alone.
        if (aElemento == QLatin1String("ICMSST"))
            campos = l4Lista("orig_N11 CST_N12 vBCSTRet_N26 vICMSSTRet_N27 vBCSTDest_N31 vICMSSTDest_N32");
        else if (aElemento == QLatin1String("ICMS60"))
            campos = l4Lista("orig_N11 CST_N12 vBCSTRet_N26 vICMSSTRet_N27");
        else if (aElemento == QLatin1String("ICMSSN500"))
            campos = l4Lista("orig_N11 CSOSN_N12a vBCSTRet_N26 vICMSSTRet_N27");
        static const QSet<QString> fcp{
            QStringLiteral("vBCFCP_N17a"),      QStringLiteral("pFCP_N17b"),      QStringLiteral("vFCP_N17c"),
            QStringLiteral("vBCFCPST_N23a"),    QStringLiteral("pFCPST_N23b"),    QStringLiteral("vFCPST_N23d"),
            QStringLiteral("vBCFCPSTRet_N27a"), QStringLiteral("pFCPSTRet_N27b"), QStringLiteral("vFCPSTRet_N27d"),
            QStringLiteral("pFCPDif_N17d"),     QStringLiteral("vFCPDif_N17e"),   QStringLiteral("vFCPEfet_N17f")};
        campos.removeIf([](const QString &c) { return fcp.contains(c); });
        // Only the field's number changes. The element is still vICMSDeson, as the suffix is not
        // part of its name.
        campos.replaceInStrings(QStringLiteral("vICMSDeson_N28a"), QStringLiteral("vICMSDeson_N27a"));
    }
    // The deferred poverty fund of ICMS51 and the ST exemption of ICMS10, ICMS70 and ICMS90 start
    // at pl_009g.
    if (!Desde(pl_009g))
        campos.removeIf([](const QString &c) {
            return c == QLatin1String("vICMSSTDeson_N33a") || c == QLatin1String("motDesICMSST_N33b")
                   || c == QLatin1String("pFCPDif_N17d") || c == QLatin1String("vFCPDif_N17e")
                   || c == QLatin1String("vFCPEfet_N17f");
        });
    // ICMSPart gets the ST poverty fund at pl_009i, while the other groups with these fields have
    // it from pl_009. The element name is therefore part of the test.
    if (!Desde(pl_009i) && aElemento == QLatin1String("ICMSPart"))
        campos.removeIf([](const QString &c) {
            return c == QLatin1String("vBCFCPST_N23a") || c == QLatin1String("pFCPST_N23b")
                   || c == QLatin1String("vFCPST_N23d");
        });
    if (!Desde(pl_009m))
        campos.removeIf([](const QString &c) {
            return c == QLatin1String("indDeduzDeson_N28b") || c == QLatin1String("cBenefRBC_N14a");
        });
    // The group is written whatever its fields give.
    return QStringLiteral("<%1>%2</%1>")
        .arg(aElemento, ConvCamposObrigatorios(FindDataSet(QStringLiteral("N")), campos));
}

// Chooses the ICMS group in layers, where a later rule replaces the choice of an earlier one: the
// CST, its special cases, then the CSOSN. Moving a rule changes which group wins.
QString TzovDS_pl008a::ConvPartN()
{
    const auto valor = [this](const char *nome) { return Campo(QLatin1String(nome)).AsString(); };
    // The single-phase codes are known from pl_009k. In an older package CST 61 matches nothing
    // and the item gets no ICMS, unless a CSOSN is set.
    QStringList cst = l4Lista("00 10 20 30 40 41 50 51 60 70 90");
    if (Desde(pl_009k))
        cst << l4Lista("02 15 53 61");
    const QString codigo = valor("CST_N12");
    QString elemento;
    if (cst.contains(codigo))
        elemento = codigo == QLatin1String("40") || codigo == QLatin1String("50") ? QStringLiteral("ICMS40")
                                                                                  : QStringLiteral("ICMS") + codigo;
    // Layout 3.10 also takes the withheld values as a sign of the passed-on tax, but there the
    // result matters only for CST 41, as the rule for CST 60 needs pl_009.
    const bool repasse = Desde(pl_009) ? !valor("vBCSTDest_N31").isEmpty() || !valor("vICMSSTDest_N32").isEmpty()
                                       : !valor("vBCSTRet_N26").isEmpty() || !valor("vICMSSTRet_N27").isEmpty()
                                             || !valor("vBCSTDest_N31").isEmpty();
    // Replaces the name ICMS41 set above, which has no field list. CST 41 with vICMSSTDest filled
    // gives ICMSST, without such values ICMS40.
    if (codigo == QLatin1String("41"))
        elemento = repasse ? QStringLiteral("ICMSST") : QStringLiteral("ICMS40");
    // One of the listed fuels is enough, even with no destination values: CST 60 with cProdANP
    // 820101032 gives ICMSST at pl_009 and ICMS60 at pl_008i2.
    if (codigo == QLatin1String("60") && Desde(pl_009)
        && (repasse || l4ProdutosANPRepasseST().contains(valor("cProdANP_LA02"))))
        elemento = QStringLiteral("ICMSST");
    // A filled UFST marks the ICMS shared between states; without it CST 10 and 90 keep their own
    // groups.
    if ((codigo == QLatin1String("10") || codigo == QLatin1String("90")) && !valor("UFST_N24").isEmpty())
        elemento = QStringLiteral("ICMSPart");
    // Several codes share a group because their fields are the same: 103, 300 and 400 are written
    // as ICMSSN102, and 203 as ICMSSN202. The real code still goes out in the CSOSN field.
    static const QHash<QString, QString> simples{
        {QStringLiteral("101"), QStringLiteral("ICMSSN101")}, {QStringLiteral("102"), QStringLiteral("ICMSSN102")},
        {QStringLiteral("103"), QStringLiteral("ICMSSN102")}, {QStringLiteral("300"), QStringLiteral("ICMSSN102")},
        {QStringLiteral("400"), QStringLiteral("ICMSSN102")}, {QStringLiteral("201"), QStringLiteral("ICMSSN201")},
        {QStringLiteral("202"), QStringLiteral("ICMSSN202")}, {QStringLiteral("203"), QStringLiteral("ICMSSN202")},
        {QStringLiteral("500"), QStringLiteral("ICMSSN500")}, {QStringLiteral("900"), QStringLiteral("ICMSSN900")}};
    const QString csosn = simples.value(valor("CSOSN_N12a"));
    // A known CSOSN wins over any CST. With CST 00 and CSOSN 102 both set, the group is ICMSSN102.
    if (!csosn.isEmpty())
        elemento = csosn;
    return elemento.isEmpty() ? QString() : QStringLiteral("<ICMS>%1</ICMS>").arg(grupoICMS(elemento));
}

// The CST decides between IPITrib, with its values, and IPINT, with the CST alone: 50 gives the
// first, 53 the second. An empty or unknown CST leaves out the whole IPI, even when cEnq is
// filled.
QString TzovDS_pl009::ConvPartO()
{
    const TXmlDataSetNFe &O = FindDataSet(QStringLiteral("O"));
    const QString cst = Campo(QStringLiteral("CST_O09")).AsString();
    QString parte;
    if (l4Lista("00 49 50 99").contains(cst))
        parte = QStringLiteral("<IPITrib>%1</IPITrib>")
                    .arg(ConvCamposObrigatorios(O, l4Lista("CST_O09 vBC_O10 pIPI_O13 qUnid_O11 vUnid_O12 vIPI_O14")));
    else if (l4Lista("01 02 03 04 05 51 52 53 54 55").contains(cst))
        parte = QStringLiteral("<IPINT>%1</IPINT>").arg(ConvCamposObrigatorios(O, {QStringLiteral("CST_O09")}));
    else
        return {};
    // The fields common to both forms stand ahead of the chosen one.
    return QStringLiteral("<IPI>%1%2</IPI>")
        .arg(ConvCamposObrigatorios(O, l4Lista("CNPJProd_O03 cSelo_O04 qSelo_O05 cEnq_O06")), parte);
}

QString TzovDS_pl008a::ConvPartQ()
{
    static const QStringList outras =
        l4Lista("49 50 51 52 53 54 55 56 60 61 62 63 64 65 66 67 70 71 72 73 74 75 98 99");
    const QString r = ConvPartPISCOFINS(true, l4Lista("04 05 06 07 08 09"), outras);
    // The shared writer can return the bare pair of tags; an item without PIS must not carry them,
    // so they become an empty text.
    return r == QLatin1String("<PIS></PIS>") ? QString() : r;
}

// Uses the same two code lists as the PIS in ConvPartQ. A code added to one has to be added to the
// other if both taxes take it.
QString TzovDS_pl008a::ConvPartS()
{
    static const QStringList outras =
        l4Lista("49 50 51 52 53 54 55 56 60 61 62 63 64 65 66 67 70 71 72 73 74 75 98 99");
    const QString r = ConvPartPISCOFINS(false, l4Lista("04 05 06 07 08 09"), outras);
    return r == QLatin1String("<COFINS></COFINS>") ? QString() : r;
}

QString TzovDS_pl009::ConvPartR()
{
    // All 4.00 classes inherit this override, pl_009 itself included, so the package is tested
    // here. Before pl_009g the parent's writer still applies, without indSomaPISST.
    if (!Desde(pl_009g))
        return TzovDS_pl008i2::ConvPartR();
    QString r;
    for (const QString &n : l4Lista("vBC_R02 pPIS_R03 qBCProd_R04 vAliqProd_R05 vPIS_R06 indSomaPISST_R07"))
        r += ConvCampo(&Campo(n));
    return SeHouver("PISST", r);
}

QString TzovDS_pl009::ConvPartT()
{
    // The same step as for PISST: indSomaCOFINSST exists only from pl_009g on, and before that the
    // parent's writer is used.
    if (!Desde(pl_009g))
        return TzovDS_pl008i2::ConvPartT();
    QString r;
    for (const QString &n : l4Lista("vBC_T02 pCOFINS_T03 qBCProd_T04 vAliqProd_T05 vCOFINS_T06 indSomaCOFINSST_T07"))
        r += ConvCampo(&Campo(n));
    return SeHouver("COFINSST", r);
}

QString TzovDS_pl008a::convPartNA()
{
    // The base of the poverty fund, vBCFCPUFDest, comes in with layout 4.00; the rest of the list
    // is the same in both.
    const char *campos = Desde(pl_009) ? "vBCUFDest_NA03 vBCFCPUFDest_NA04 pFCPUFDest_NA05 pICMSUFDest_NA07 "
                                         "pICMSInter_NA09 pICMSInterPart_NA11 vFCPUFDest_NA13 vICMSUFDest_NA15 "
                                         "vICMSUFRemet_NA17"
                                       : "vBCUFDest_NA03 pFCPUFDest_NA05 pICMSUFDest_NA07 pICMSInter_NA09 "
                                         "pICMSInterPart_NA11 vFCPUFDest_NA13 vICMSUFDest_NA15 vICMSUFRemet_NA17";
    return SeHouver("ICMSUFDest", ConvCamposObrigatorios(FindDataSet(QStringLiteral("NA")), l4Lista(campos)));
}

QString TzovDS_pl008a::ConvPartUA()
{
    const TXmlDataSetNFe &UA = FindDataSet(QStringLiteral("UA"));
    // pDevol alone gives impostoDevol without an IPI inside; with neither value nothing is
    // written.
    return SeHouver("impostoDevol",
                    ConvCamposObrigatorios(UA, {QStringLiteral("pDevol_UA02")})
                        + SeHouver("IPI", ConvCamposObrigatorios(UA, {QStringLiteral("vIPIDevol_UA04")})));
}

// ---- totals, payment and the closing groups -----------------------------------------------------

QString TzovDS_pl008a::ConvPartW()
{
    const TXmlDataSetNFe &W = FindDataSet(QStringLiteral("W"));
    // ICMSTot is written even without fields, while the other groups of the total appear only when
    // filled. The order is ICMSTot, ISSQNtot, retTrib and then the totals of the newer taxes.
    QString icms;
    if (Desde(pl_009)) {
        icms = QStringLiteral("vBC_W03 vICMS_W04 vICMSDeson_W04a vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g "
                              "vFCP_W04h vBCST_W05 vST_W06 vFCPST_W06a vFCPSTRet_W06b ");
        // The single-phase totals stand between vFCPSTRet and vProd, which is why the list is
        // built in three pieces. They start at the same package as the single-phase CST codes of
        // ConvPartN.
        if (Desde(pl_009k))
            icms += QStringLiteral("qBCMono_W06b1 vICMSMono_W06c qBCMonoReten_W06c1 vICMSMonoReten_W06d "
                                   "qBCMonoRet_W06d1 vICMSMonoRet_W06e ");
        icms += QStringLiteral("vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vIPIDevol_W12a vPIS_W13 "
                               "vCOFINS_W14 vOutro_W15 vNF_W16 vTotTrib_W16a");
    } else {
        // In layout 3.10 the totals of the destination state start at pl_008g, together with the
        // item group of convPartNA.
        icms = QStringLiteral("vBC_W03 vICMS_W04 vICMSDeson_W04a ")
               + (Desde(pl_008g) ? QStringLiteral("vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g ") : QString())
               + QStringLiteral("vBCST_W05 vST_W06 vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 "
                                "vPIS_W13 vCOFINS_W14 vOutro_W15 vNF_W16 vTotTrib_W16a");
    }
    QString r = QStringLiteral("<total><ICMSTot>")
                + ConvCamposObrigatorios(W, icms.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                + QStringLiteral("</ICMSTot>");
    r += SeHouver("ISSQNtot",
                  ConvCamposObrigatorios(W, l4Lista("vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22 dCompet_W22a "
                                                    "vDeducao_W22b vOutro_W22c vDescIncond_W22d vDescCond_W22e "
                                                    "vISSRet_W22f cRegTrib_W22g")));
    r += SeHouver("retTrib", ConvCamposObrigatorios(W, l4Lista("vRetPIS_W24 vRetCOFINS_W25 vRetCSLL_W26 vBCIRRF_W27 "
                                                               "vIRRF_W28 vBCRetPrev_W29 vRetPrev_W30")));
    // Must stay last: the newer totals follow retTrib and end with vNFTot.
    if (Desde(pl_010a))
        r += ConvTotaisIBSCBS();
    return r + QStringLiteral("</total>");
}

// pag is written even when there is no payment at all. The change, vTroco, comes once from YA01,
// after the payments that ConvPartYA loops over.
QString TzovDS_pl008a::ConvPartYA01()
{
    TXmlDataSetNFe &pag = FindDataSet(QStringLiteral("YA01"));
    pag.First();
    return QStringLiteral("<pag>") + ConvPartYA() + ConvCamposObrigatorios(pag, {QStringLiteral("vTroco_YA09")})
           + QStringLiteral("</pag>");
}

QString TzovDS_pl008a::ConvPartYA()
{
    TXmlDataSetNFe &det = FindDataSet(QStringLiteral("YA"));
    // pl_009m adds the date, CNPJ and state of the payment, and the receiver and terminal of the
    // card. Both lists are chosen ahead of the loop, as they do not depend on the record.
    const bool novos = Desde(pl_009m);
    const QStringList principal = l4Lista(novos ? "indPag_YA01b tPag_YA02 xPag_YA02a vPag_YA03 dPag_YA03a "
                                                  "CNPJPag_YA03c UFPag_YA03d"
                                                : "indPag_YA01b tPag_YA02 xPag_YA02a vPag_YA03");
    const QStringList cartao = l4Lista(novos ? "tpIntegra_YA04a CNPJ_YA05 tBand_YA06 cAut_YA07 CNPJReceb_YA07a "
                                               "idTermPag_YA07b"
                                             : "tpIntegra_YA04a CNPJ_YA05 tBand_YA06 cAut_YA07");
    QString r;
    // Each record gives one detPag with its card inside. A payment in cash, with no card fields
    // filled, has no card element.
    for (det.First(); !det.Eof(); det.Next()) {
        const QString p = ConvCamposObrigatorios(det, principal);
        // A card without the payment it belongs to is left out with it.
        if (!p.isEmpty())
            r += QStringLiteral("<detPag>%1%2</detPag>").arg(p, SeHouver("card", ConvCamposObrigatorios(det, cartao)));
    }
    return r;
}

// The intermediary of the sale, left out when neither field is filled. ConverterAuto places it
// right after the payment.
QString TzovDS_pl008a::ConvPartYB()
{
    return SeHouver("infIntermed",
                    ConvCamposObrigatorios(FindDataSet(QStringLiteral("YB")), l4Lista("CNPJ_YB02 idCadIntTran_YB03")));
}

QString TzovDS_pl008a::ConvExporta()
{
    return SeHouver("exporta",
                    ExpandirModelo(QStringLiteral("@z(UFSaidaPais_ZA02)@z(xLocExporta_ZA03)@z(xLocDespacho_ZA04)")));
}

QString TzovDS_pl008a::ConvPartZD()
{
    TXmlDataSetNFe &resp = FindDataSet(QStringLiteral("ZD"));
    // Only the first record: the layout has one technical responsible.
    resp.First();
    return SeHouver("infRespTec",
                    ConvCamposObrigatorios(
                        resp, l4Lista("CNPJ_ZD02 xContato_ZD04 email_ZD05 fone_ZD06 idCSRT_ZD08 hashCSRT_ZD09")));
}

QString TzovDS_pl008a::ConvPartZF()
{
    TXmlDataSetNFe &agro = FindDataSet(QStringLiteral("ZF"));
    QString r;
    // One record can give a defensivo, a guiaTransito or both, depending on the fields it has.
    // With nothing from any record, agropecuario is left out.
    for (agro.First(); !agro.Eof(); agro.Next()) {
        r += SeHouver("defensivo", ConvCamposObrigatorios(agro, l4Lista("nReceituario_ZF03 CPFRespTec_ZF03a")));
        r += SeHouver("guiaTransito",
                      ConvCamposObrigatorios(agro, l4Lista("tpGuia_ZF05 UFGuia_ZF06 serieGuia_ZF07 nGuia_ZF08")));
    }
    return SeHouver("agropecuario", r);
}

} // namespace nfe
