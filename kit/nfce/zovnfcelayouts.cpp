/*
 * Turns the loaded data sets of a fiscal document into XML, with one class for a schema version or
 * a run of versions that write alike. The classes form a chain in which a later one redefines the
 * parts its schema changes and takes the others from its ancestors. ConverterAuto joins the parts
 * in document order, and the item part walks the records of H and writes product and taxes inside
 * that walk. Field lists in string literals fix both which tags are written and their order.
 * CriarLayout picks the class for a version, and NomeLayout tells which class an object has.
 */
#include <kit/nfce/zovnfcelayouts.h>

#include <kit/nfce/zovnfceutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace nfce {

// The members of the ICMS writer family.
enum class Membro { pl006n, pl008a, pl009, pl009g, pl009k, pl009m };

namespace {

// The ICMS groups of the newest member, in writing order: code, group, fields.
struct GrupoIcms {
    // Compared as text with CST_N12 or CSOSN_N12a, so the leading zero of "00" or "02" counts.
    const char *codigo;
    // Used both as the XML tag and as the name camposDoMembro filters by. Several codes may share
    // it: "40", "41" and "50" are all written as ICMS40.
    const char *grupo;
    // Field names separated by single spaces, in tag order. Null means that the row takes the list
    // of the row for "40".
    const char *campos;
};

// Row order matters in two ways. Icms reads only the first 11 or all 15 rows, so "02", "15", "53"
// and "61" have to stay behind "90". It also takes the shared ICMS40 list from index 4, so the row
// for "40" has to stay fifth.
const GrupoIcms kIcmsCst[] = {
    {"00", "ICMS00", "orig_N11 CST_N12 modBC_N13 vBC_N15 pICMS_N16 vICMS_N17 pFCP_N17b vFCP_N17c"},
    {"10", "ICMS10", "orig_N11 CST_N12 modBC_N13 vBC_N15 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c modBCST_N18 pMVAST_N19 "
                     "pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d vICMSSTDeson_N33a motDesICMSST_N33b"},
    {"20", "ICMS20", "orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c vICMSDeson_N28a "
                     "motDesICMS_N28 indDeduzDeson_N28b"},
    {"30", "ICMS30", "orig_N11 CST_N12 modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b "
                     "vFCPST_N23d vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b"},
    {"40", "ICMS40", "orig_N11 CST_N12 vICMS_N17 vICMSDeson_N28a motDesICMS_N28 indDeduzDeson_N28b"},
    {"41", "ICMS40", nullptr},
    {"50", "ICMS40", nullptr},
    {"51", "ICMS51", "orig_N11 CST_N12 modBC_N13 pRedBC_N14 cBenefRBC_N14a vBC_N15 pICMS_N16 vICMSOp_N16a pDif_N16b vICMSDif_N16c vICMS_N17 "
                     "vBCFCP_N17a pFCP_N17b vFCP_N17c pFCPDif_N17d vFCPDif_N17e vFCPEfet_N17f"},
    {"60", "ICMS60", "orig_N11 CST_N12 vBCSTRet_N26 pST_N26a vICMSSTRet_N27 vBCFCPSTRet_N27a pFCPSTRet_N27b vFCPSTRet_N27d pRedBCEfet_N34 "
                     "vBCEfet_N35 pICMSEfet_N36 vICMSEfet_N37"},
    {"70", "ICMS70", "orig_N11 CST_N12 modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c modBCST_N18 "
                     "pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d vICMSDeson_N28a "
                     "motDesICMS_N28 indDeduzDeson_N28b vICMSSTDeson_N33a motDesICMSST_N33b"},
    {"90", "ICMS90", "orig_N11 CST_N12 modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 vBCFCP_N17a pFCP_N17b vFCP_N17c modBCST_N18 "
                     "pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d vICMSDeson_N28a "
                     "motDesICMS_N28 indDeduzDeson_N28b vICMSSTDeson_N33a motDesICMSST_N33b"},
    {"02", "ICMS02", "orig_N11 CST_N12 qBCMono_N37a adRemICMS_N38 vICMSMono_N39"},
    {"15", "ICMS15", "orig_N11 CST_N12 qBCMono_N37a adRemICMS_N38 vICMSMono_N39 qBCMonoReten_N39a adRemICMSReten_N40 vICMSMonoReten_N41 "
                     "pRedAdRem_N47 motRedAdRem_N48"},
    {"53", "ICMS53", "orig_N11 CST_N12 qBCMono_N37a adRemICMS_N38 vICMSMonoOp_N41a pDif_N42 vICMSMonoDif_N43 vICMSMono_N39"},
    {"61", "ICMS61", "orig_N11 CST_N12 qBCMonoRet_N43a adRemICMSRet_N44 vICMSMonoRet_N45"},
};

// Kept out of the table because the code alone does not select it: Icms takes it for "41" only
// when one of three ST values is filled.
const GrupoIcms kIcmsSt = {"41", "ICMSST", "orig_N11 CST_N12 vBCSTRet_N26 vICMSSTRet_N27 vBCSTDest_N31 vICMSSTDest_N32"};
// The code is empty because two codes, "10" and "90", can lead here; the filled UFST_N24 makes the
// choice. Note that pBCOp_N25 is written before UFST_N24, against the order of their numbers.
const GrupoIcms kIcmsPart = {"", "ICMSPart", "orig_N11 CST_N12 modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 "
                                             "pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 pBCOp_N25 UFST_N24"};

// Searched in full for every member, without the row limit that applies to kIcmsCst. "102", "103",
// "300" and "400" share one group, as do "202" and "203", so a change to a shared group's list has
// to be made in all its rows.
const GrupoIcms kIcmsSn[] = {
    {"101", "ICMSSN101", "orig_N11 CSOSN_N12a pCredSN_N29 vCredICMSSN_N30"},
    {"102", "ICMSSN102", "orig_N11 CSOSN_N12a"},
    {"103", "ICMSSN102", "orig_N11 CSOSN_N12a"},
    {"300", "ICMSSN102", "orig_N11 CSOSN_N12a"},
    {"400", "ICMSSN102", "orig_N11 CSOSN_N12a"},
    {"201", "ICMSSN201", "orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a "
                         "pFCPST_N23b vFCPST_N23d pCredSN_N29 vCredICMSSN_N30"},
    {"202", "ICMSSN202", "orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a "
                         "pFCPST_N23b vFCPST_N23d"},
    {"203", "ICMSSN202", "orig_N11 CSOSN_N12a modBCST_N18 pMVAST_N19 pRedBCST_N20 vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a "
                         "pFCPST_N23b vFCPST_N23d"},
    {"500", "ICMSSN500", "orig_N11 CSOSN_N12a vBCSTRet_N26 pST_N26a vICMSSTRet_N27 vBCFCPSTRet_N27a pFCPSTRet_N27b vFCPSTRet_N27d "
                         "pRedBCEfet_N34 vBCEfet_N35 pICMSEfet_N36 vICMSEfet_N37"},
    {"900", "ICMSSN900", "orig_N11 CSOSN_N12a modBC_N13 vBC_N15 pRedBC_N14 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 "
                         "vBCST_N21 pICMSST_N22 vICMSST_N23 vBCFCPST_N23a pFCPST_N23b vFCPST_N23d pCredSN_N29 vCredICMSSN_N30"},
};

bool contem(const char *lista, const QString &nome)
{
    // Compares whole names after splitting, so a name that is merely part of a listed one does not
    // match.
    return QString::fromLatin1(lista).split(QLatin1Char(' ')).contains(nome);
}

// What a member lacks against the newest one, and what the "pl_008a" member writes instead.
QStringList camposDoMembro(Membro m, const QString &grupo, const char *campos)
{
    // The tables hold the newest lists, and an older member is derived by removing names from
    // them. A field added to a table therefore reaches the older members too, unless it is also
    // put in their drop rules below.
    const QStringList todos = QString::fromLatin1(campos).split(QLatin1Char(' '));
    // These four groups are the same for all members. None of their fields is in a drop list
    // below, so leaving early changes no result.
    if (grupo == QLatin1String("ICMSST") || grupo == QLatin1String("ICMSPart") || grupo == QLatin1String("ICMSSN101")
        || grupo == QLatin1String("ICMSSN102"))
        return todos;
    // The FCP fields of all groups together; the two oldest members have none of them.
    const char *fcp = "vBCFCP_N17a pFCP_N17b vFCP_N17c vBCFCPST_N23a pFCPST_N23b vFCPST_N23d pFCPDif_N17d vFCPDif_N17e vFCPEfet_N17f "
                      "vBCFCPSTRet_N27a pFCPSTRet_N27b vFCPSTRet_N27d";
    const char *deson = "vICMSDeson_N28a indDeduzDeson_N28b vICMSSTDeson_N33a motDesICMSST_N33b";
    // Applied only to ICMS60 and ICMSSN500, the two groups whose lists contain these names.
    const char *efetivos = "pST_N26a pRedBCEfet_N34 vBCEfet_N35 pICMSEfet_N36 vICMSEfet_N37";
    const bool g51 = grupo == QLatin1String("ICMS51");
    // The groups that get the exemption pair at their end in pl_008a, where newer members have it
    // at its place in the list.
    const bool desonNoFim = QStringList{"ICMS20", "ICMS30", "ICMS40", "ICMS70", "ICMS90"}.contains(grupo);
    QStringList r;
    for (const QString &c : todos) {
        bool falta = false;
        switch (m) {
        case Membro::pl006n:
        case Membro::pl008a:
            // motDesICMS_N28 survives only in ICMS40 of pl_006n. For pl_008a it is dropped here in
            // all groups and put back after the loop, behind the exemption value. In ICMS51,
            // pl_006n also loses the three deferral fields that pl_008a keeps. ICMS60 shrinks to
            // orig, CST, vBCSTRet_N26 and vICMSSTRet_N27 for both.
            falta = contem(fcp, c) || contem(deson, c) || (c == QLatin1String("motDesICMS_N28") && (m == Membro::pl008a || grupo != QLatin1String("ICMS40")))
                || (g51 && c == QLatin1String("cBenefRBC_N14a"))
                || (g51 && m == Membro::pl006n && contem("vICMSOp_N16a pDif_N16b vICMSDif_N16c", c))
                || ((grupo == QLatin1String("ICMS60") || grupo == QLatin1String("ICMSSN500")) && contem(efetivos, c));
            break;
        case Membro::pl009:
            // FCP and exemption fields stay from here on. The ST exemption pair is still missing
            // from ICMS10, ICMS70 and ICMS90, and ICMS51 ends at vFCP_N17c, without the deferred
            // FCP fields.
            falta = c == QLatin1String("indDeduzDeson_N28b")
                || (QStringList{"ICMS10", "ICMS70", "ICMS90"}.contains(grupo) && contem("vICMSSTDeson_N33a motDesICMSST_N33b", c))
                || (g51 && contem("cBenefRBC_N14a pFCPDif_N17d vFCPDif_N17e vFCPEfet_N17f", c));
            break;
        case Membro::pl009g:
        case Membro::pl009k:
            // Against pl_009, these two gain the ST exemption pair and the deferred FCP fields of
            // ICMS51, so only two names remain to be dropped.
            falta = c == QLatin1String("indDeduzDeson_N28b") || (g51 && c == QLatin1String("cBenefRBC_N14a"));
            break;
        // The tables describe this member, so nothing is removed.
        case Membro::pl009m:
            break;
        }
        if (!falta)
            r << c;
    }
    // The value goes in under the id N27a, not the N28a dropped above. ICMS20 in pl_008a thus
    // becomes orig, CST, modBC, pRedBC, vBC, pICMS and vICMS, followed by vICMSDeson_N27a and
    // motDesICMS_N28; in pl_006n it stops at vICMS.
    if (m == Membro::pl008a && desonNoFim)
        r << QStringLiteral("vICMSDeson_N27a") << QStringLiteral("motDesICMS_N28");
    return r;
}

} // namespace

// The two settings by which the layouts differ in Icms: which fields a group has, and how many
// rows of kIcmsCst are known. With {pl009, 11} the code "61" finds no row, while with {pl009k, 15}
// it gives ICMS61.
struct TzovDS_pl006n_NFCe::MembroIcms {
    Membro membro;
    int codigos;  // of the regular list: 11 up to "90", 15 with the single-phase groups
};

// ---- helpers ------------------------------------------------------------------------------------

QStringList TzovDS_pl006n_NFCe::Nomes(const char *lista)
{
    // Empty parts are skipped, so a doubled space in a list does not turn into a nameless field.
    return QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString TzovDS_pl006n_NFCe::Lista(const char *grupo, const char *lista) const
{
    // The names are looked up in the one data set called `grupo`, and the tags come out in the
    // order of the list, not in that of the data set.
    return ConvCampos(CamposDaLista(G(grupo), lista));
}

// Unlike Lista, it finds the fields by name alone through Campo, so the list may mix fields of
// several data sets. The fields found are kept, and a second call with the same list skips the
// search.
QString TzovDS_pl006n_NFCe::PorNome(const char *lista) const
{
    auto it = fPorNome.constFind(lista);
    if (it == fPorNome.constEnd()) {
        std::vector<TzovNFCeXMLField *> campos;
        for (const QString &n : Nomes(lista))
            campos.push_back(&Campo(n));  // a missing field raises, and nothing is kept
        // Stored only after the whole list has been resolved; an exception in the loop leaves the
        // cache untouched and the next call tries again.
        it = fPorNome.insert(lista, std::move(campos));
    }
    return ConvCampos(it.value());
}

QString TzovDS_pl006n_NFCe::Valor(const char *grupo, const char *campo) const
{
    // Meant for a single name: with a longer list only the first field is read. A field that is
    // not found gives an empty string, so callers can use one test for missing and for blank.
    const std::vector<TzovNFCeXMLField *> &f = CamposDaLista(G(grupo), campo);
    return f.empty() ? QString() : f.front()->AsString();
}

// Caches the filtered fields by member and by the addresses of the two texts, not by their
// content. The callers pass pointers from the static tables, which stay the same for the whole
// run; a text built in a reused buffer could hit the entry of another list. Equal texts at
// different addresses merely make a second entry.
const std::vector<TzovNFCeXMLField *> &TzovDS_pl006n_NFCe::CamposIcms(const MembroIcms &membro, const char *grupo, const char *campos) const
{
    auto &porMembro = fCamposIcms[int(membro.membro)];
    const std::pair<const void *, const void *> chave{grupo, campos};
    auto it = porMembro.constFind(chave);
    if (it == porMembro.constEnd()) {
        std::vector<TzovNFCeXMLField *> r;
        const TXmlDataSetNFCe &n = G("N");
        for (const QString &c : camposDoMembro(membro.membro, QLatin1String(grupo), campos)) {
            // A name that N does not have is left out without an error, in contrast to PorNome,
            // which raises.
            if (TzovNFCeXMLField *f = n.CampoXml(c))
                r.push_back(f);
        }
        it = porMembro.insert(chave, std::move(r));
    }
    return it.value();
}

void TzovDS_pl006n_NFCe::CarregarDicionario()
{
    // Both caches hold plain pointers to fields found under the previous dictionary. They are
    // emptied before the base class loads it again, since a kept entry could otherwise lead to a
    // field that the reload has replaced.
    fPorNome.clear();
    fCamposIcms.clear();
    TzovNFCeCustomDataSet::CarregarDicionario();
}

// ---- pl_006n --------------------------------------------------------------------------------------

void TzovDS_pl006n_NFCe::AddDataSetsListaNFE()
{
    TzovNFCeCustomDataSet::AddDataSetsListaNFE();
    // Added after the list of the base class. The layouts from pl_009 on take YA out again and put
    // it back at another place.
    fPartsNFCe << &G("YA");
}

void TzovDS_pl006n_NFCe::MontarIdNFe()
{
    // PrepararChave runs before the fields are read, and the document it returns goes into the key
    // between cUF_B02 and mod_B06.
    const QString documento = PrepararChave();
    const auto v = [&](const char *n) { return Campo(QLatin1String(n)).AsString(); };
    const QString chave = MontarChaveNFCe(v("dhEmi_B09"), v("cUF_B02"), documento, v("mod_B06"), v("serie_B07"), v("nNF_B08"),
                                          v("tpEmis_B22"), v("cNF_B03"), DiretorioLogErro());
    // The last character of the key is handed over separately from the key itself.
    GravarChave(chave, (QStringLiteral("NFe") + chave).right(1), 8);
}

QString TzovDS_pl006n_NFCe::ConvPartB()
{
    if (G("B").IsEmpty())
        return TzovNFCeCustomDataSet::ConvPartB();  // raises the missing-identification message
    // One arg call with all three texts replaces the markers in a single pass. Chained calls would
    // also replace a "%2" that happens to stand in a value written by the first one, such as
    // natOp_B04 or xJust_B29.
    return QStringLiteral("<ide>%1%2%3</ide>")
        .arg(Lista("B", "cUF_B02 cNF_B03 natOp_B04 indPag_B05 mod_B06 serie_B07 nNF_B08 dhEmi_B09 tpNF_B11 idDest_B11a cMunFG_B12"),
             Lista("B", "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 indFinal_B25a indPres_B25b procEmi_B26 verProc_B27 dhCont_B28 xJust_B29"),
             ConvPartRef());
}

QString TzovDS_pl006n_NFCe::ConvPartC()
{
    // The address element is written even when no address field is filled, unlike the one of the
    // recipient in Dest.
    return QStringLiteral("<emit>%1<enderEmit>%2</enderEmit>%3</emit>")
        .arg(Lista("C", "CNPJ_C02 CPF_C02a xNome_C03 xFant_C04"),
             Lista("C", "xLgr_C06 nro_C07 xCpl_C08 xBairro_C09 cMun_C10 xMun_C11 UF_C12 CEP_C13 cPais_C14 xPais_C15 fone_C16"),
             Lista("C", "IE_C17 IEST_C18 IM_C19 CNAE_C20 CRT_C21"));
}

// Writes the recipient for all layouts; `cauda` lists the fields that follow the address, which is
// where the layouts differ.
QString TzovDS_pl006n_NFCe::Dest(const char *cauda)
{
    // Without a document number, foreign id or name there is no recipient, and a filled address or
    // e-mail is then left out as well.
    const QString id = Lista("E", "CNPJ_E02 CPF_E03 idEstrangeiro_E03a xNome_E04");
    if (id.isEmpty())
        return {};
    const QString endereco = Lista("E", "xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 cMun_E10 xMun_E11 UF_E12 CEP_E13 cPais_E14 xPais_E15 fone_E16");
    const QString resto = Lista("E", cauda);
    // The address element is left out as a whole when it would be empty, while the trailing fields
    // still follow the identification.
    if (endereco.isEmpty())
        return QStringLiteral("<dest>%1%2</dest>").arg(id, resto);
    return QStringLiteral("<dest>%1<enderDest>%2</enderDest>%3</dest>").arg(id, endereco, resto);
}

QString TzovDS_pl006n_NFCe::ConvPartE() { return Dest("IE_E17 ISUF_E18 email_E19"); }

// Writes one NFref for a record of NREF, with just one kind of reference in it. The kinds are
// tried in the order NF-e, NF, NFP, CT-e, ECF and the first one filled wins: a record with both
// refNFe and refCTe gives refNFe alone.
QString TzovDS_pl006n_NFCe::Referencias(bool novas)
{
    // One field list for each kind of reference, so that the same code serves both numberings of
    // the fields.
    struct Ids {
        const char *nfe, *nf, *nfp, *cte, *ecf;
    };
    // The B ids are used by pl_006n and pl_007a; pl_008a switches to the BA ids. Both sets must
    // keep the member order of Ids, because they are initialised by position.
    static const Ids antigas{"refNFe_B13", "cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20",
                             "cUF_B20b AAMM_B20c CNPJ_B20d CPF_B20e IE_B20f mod_B20g serie_B20h nNF_B20ha", "refCTe_B20i",
                             "mod_B20k nECF_B20l nCOO_B20m"};
    static const Ids atuais{"refNFe_BA02", "cUF_BA04 AAMM_BA05 CNPJ_BA06 mod_BA07 serie_BA08 nNF_BA09",
                            "cUF_BA11 AAMM_BA12 CNPJ_BA13 CPF_BA14 IE_BA15 mod_BA16 serie_BA17 nNF_BA18", "refCTe_BA19",
                            "mod_BA21 nECF_BA22 nCOO_BA23"};
    const Ids &ids = novas ? atuais : antigas;
    TXmlDataSetNFCe &r = G("NREF");
    return PorRegistro(r, [&] {
        QString ref;
        // refNFe and refCTe are complete tags of their own, so they get no inner element as the
        // other three kinds do.
        if (!Valor("NREF", ids.nfe).isEmpty())
            ref = Lista("NREF", ids.nfe);
        else if (const QString nf = Lista("NREF", ids.nf); !nf.isEmpty())
            ref = QStringLiteral("<refNF>%1</refNF>").arg(nf);
        else if (const QString nfp = Lista("NREF", ids.nfp); !nfp.isEmpty())
            ref = QStringLiteral("<refNFP>%1</refNFP>").arg(nfp);
        else if (const QString cte = Lista("NREF", ids.cte); !cte.isEmpty())
            ref = cte;
        else
            ref = Envolver(QStringLiteral("refECF"), Lista("NREF", ids.ecf));
        return Envolver(QStringLiteral("NFref"), ref);
    });
}

QString TzovDS_pl006n_NFCe::ConvPartRef() { return Referencias(false); }

// Writes one det for each record of H. The layouts pass in only the tax part as a function, which
// runs inside the walk, so that it sees the values of the current item.
QString TzovDS_pl006n_NFCe::Itens(const std::function<QString()> &impostos)
{
    return PorRegistro(G("H"), [&] {
        return ConvTemplate(QStringLiteral("<det @h(nItem_H02)>")) + ConvPartI() + QStringLiteral("<imposto>") + impostos()
            + QStringLiteral("</imposto>") + ConvPartV() + QStringLiteral("</det>");
    });
}

QString TzovDS_pl006n_NFCe::ConvPartItens()
{
    // The order of the calls is the order of the tags in imposto. U comes between P and Q, against
    // the alphabet, because the schema wants ISSQN before PIS; sorting the calls would give
    // invalid XML.
    return Itens([this] { return ConvPartN() + ConvPartO() + ConvPartP() + ConvPartU() + ConvPartQ() + ConvPartR() + ConvPartS() + ConvPartT(); });
}

QString TzovDS_pl006n_NFCe::ConvPartI()
{
    // The product fields are split in two lists because the import declarations stand between
    // indTot_I17b and xPed_I30. A new field has to go in at its schema position, not at the end.
    return QStringLiteral("<prod>") + Lista("I", "cProd_I02 cEAN_I03 xProd_I04 NCM_I05 EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 "
                                                 "cEANTrib_I12 uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b")
        + ConvPartDI() + Lista("I", "xPed_I30 nItemPed_I31") + ConvPartJ() + ConvPartMed() + ConvPartL() + ConvPartL1() + QStringLiteral("</prod>");
}

QString TzovDS_pl006n_NFCe::ConvPartL1()
{
    // CIDE is an element inside comb and comes after the plain fuel fields.
    return Envolver(QStringLiteral("comb"), Lista("L1", "cProdANP_L102 CODIF_L103 qTemp_L104 UFCons_L120")
                                                + Envolver(QStringLiteral("CIDE"), Lista("L1", "qBCProd_L106 vAliqProd_L107 vCIDE_L108")));
}

// Finds the single ICMS group of the item in three steps, by CST, then by the ICMSPart exception,
// then by CSOSN. A later hit replaces the earlier one, so a filled CSOSN wins over any CST. With
// no hit the inner text stays empty.
QString TzovDS_pl006n_NFCe::Icms(const MembroIcms &membro)
{
    // %1 occurs twice, so the group name makes both the opening and the closing tag.
    const auto grupo = [&](const GrupoIcms &g, const char *campos) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(g.grupo), ConvCampos(CamposIcms(membro, g.grupo, campos)));
    };
    const QString cst = Valor("N", "CST_N12");
    QString r;
    // Stops at the member's row count, which hides the single-phase codes from the older layouts.
    for (int i = 0; i < membro.codigos; ++i) {
        const GrupoIcms &g = kIcmsCst[i];
        if (cst != QLatin1String(g.codigo))
            continue;
        // The three values are joined, so one of them being filled is enough to turn "41" into
        // ICMSST. Otherwise a row without a list borrows that of "40": the code "50" matches at
        // index 6, finds null and writes ICMS40 with the fields of index 4, still showing its own
        // CST.
        if (cst == QLatin1String("41")
            && !(Valor("N", "vBCSTRet_N26") + Valor("N", "vICMSSTRet_N27") + Valor("N", "vBCSTDest_N31")).isEmpty())
            r = grupo(kIcmsSt, kIcmsSt.campos);
        else
            r = grupo(g, g.campos ? g.campos : kIcmsCst[4].campos);
        break;
    }
    // Must come after the loop, as it replaces the ICMS10 or ICMS90 just built.
    if ((cst == QLatin1String("10") || cst == QLatin1String("90")) && !Valor("N", "UFST_N24").isEmpty())
        r = grupo(kIcmsPart, kIcmsPart.campos);
    const QString csosn = Valor("N", "CSOSN_N12a");
    for (const GrupoIcms &g : kIcmsSn) {
        if (csosn == QLatin1String(g.codigo)) {
            // Replaces the text rather than adding to it, so ICMS never holds two groups.
            r = grupo(g, g.campos);
            break;
        }
    }
    return Envolver(QStringLiteral("ICMS"), r);
}

// Eleven rows: the codes from "00" to "90" in table order.
QString TzovDS_pl006n_NFCe::ConvPartN() { return Icms({Membro::pl006n, 11}); }

// The CST decides between the taxed and the untaxed form of IPI. A code in neither list writes
// nothing at all, even when the leading fields are filled.
QString TzovDS_pl006n_NFCe::ConvPartO()
{
    const QString cst = Valor("O", "CST_O09");
    if (cst.isEmpty())
        return {};
    static const QStringList tributados{"00", "49", "50", "99"};
    static const QStringList naoTributados{"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"};
    // These fields stand before the inner group in both forms.
    const QString cabeca = Lista("O", "clEnq_O02 CNPJProd_O03 cSelo_O04 qSelo_O05 cEnq_O06");
    // pIPI_O13 is written before qUnid_O11 and vUnid_O12, so the list does not follow the numbers.
    if (tributados.contains(cst))
        return QStringLiteral("<IPI>%1<IPITrib>%2</IPITrib></IPI>").arg(cabeca, Lista("O", "CST_O09 vBC_O10 pIPI_O13 qUnid_O11 vUnid_O12 vIPI_O14"));
    if (naoTributados.contains(cst))
        return QStringLiteral("<IPI>%1<IPINT>%2</IPINT></IPI>").arg(cabeca, Lista("O", "CST_O09"));
    return {};
}

namespace {

// The template of a PIS or COFINS code, by its place in the list; empty outside it.
int classePisCofins(const QString &cst)
{
    static const QStringList codigos{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
                                     "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    const qsizetype i = codigos.indexOf(cst);
    if (i < 0)
        return -1;
    // Positions in the list give four classes: "01" and "02" are 0, "03" is 1, "04" to "09" are 2,
    // and "49" onwards are 3. For example "06" is at index 5 and gives 2, "49" is at index 9 and
    // gives 3. Inserting a code before "49" shifts these limits. A code outside the list gives -1.
    return i < 2 ? 0 : i == 2 ? 1 : i < 9 ? 2 : 3;
}

} // namespace

QString TzovDS_pl006n_NFCe::ConvPartQ()
{
    // The position is the class returned by classePisCofins, so the four templates have to stay in
    // the order rate, quantity, untaxed, other. The last one names both the percentage and the
    // quantity fields.
    static const char *const modelos[] = {
        "<PISAliq>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(VPIS_Q09)</PISAliq>",
        "<PISQtde>@q(CST_Q06)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISQtde>",
        "<PISNT>@q(CST_Q06)</PISNT>",
        "<PISOutr>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISOutr>",
    };
    const int c = classePisCofins(Valor("Q", "CST_Q06"));
    // The negative class is tested before the index is used; an unknown or blank CST gives no PIS
    // element.
    return c < 0 ? QString() : Envolver(QStringLiteral("PIS"), ConvTemplate(QLatin1String(modelos[c])));
}

QString TzovDS_pl006n_NFCe::ConvPartS()
{
    // Same order of classes as in ConvPartQ, since both index with the same function; a change to
    // the classes affects the two tables together.
    static const char *const modelos[] = {
        "<COFINSAliq>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(VCOFINS_S11)</COFINSAliq>",
        "<COFINSQtde>@s(CST_S06)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSQtde>",
        "<COFINSNT>@s(CST_S06)</COFINSNT>",
        "<COFINSOutr>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSOutr>",
    };
    const int c = classePisCofins(Valor("S", "CST_S06"));
    return c < 0 ? QString() : Envolver(QStringLiteral("COFINS"), ConvTemplate(QLatin1String(modelos[c])));
}

QString TzovDS_pl006n_NFCe::ConvPartX()
{
    // The closing tag added here ends the transp element begun by the first call. Wagon and barge
    // stand before the volumes.
    return ConvTranspInicio() + ConvTemplate(QStringLiteral("@x(vagao_X25a)")) + ConvTemplate(QStringLiteral("@x(balsa_X25b)")) + ConvTranspVolumes()
        + QStringLiteral("</transp>");
}

// In these older layouts payments follow directly on the billing part; pl_008g undoes this and
// gives them a step of their own.
QString TzovDS_pl006n_NFCe::ConvPartY() { return TzovNFCeCustomDataSet::ConvPartY() + ConvPartPag(); }

// Writes one element called `tag` for each YA record that has something in its main fields. The
// layouts differ only in the two field lists and the tag, "pag" at first and "detPag" from pl_009
// on.
QString TzovDS_pl006n_NFCe::Pagamentos(const char *principal, const char *cartao, const char *tag)
{
    TXmlDataSetNFCe &ya = G("YA");
    return PorRegistro(ya, [&] {
        const QString p = Lista("YA", principal);
        // A record without main fields is skipped even if card data is filled.
        if (p.isEmpty())
            return QString();
        // The codes "01" and "02" get no card group, whatever the card fields contain; with other
        // codes the card fields decide.
        const QString tPag = Valor("YA", "tPag_YA02");
        const QString c = tPag == QLatin1String("01") || tPag == QLatin1String("02") ? QString() : Envolver(QStringLiteral("card"), Lista("YA", cartao));
        return QStringLiteral("<%1>%2%3</%1>").arg(QLatin1String(tag), p, c);
    });
}

QString TzovDS_pl006n_NFCe::ConvPartPag() { return Pagamentos("tPag_YA02 vPag_YA03", "CNPJ_YA05 tBand_YA06 cAut_YA07", "pag"); }

QString TzovDS_pl006n_NFCe::Cana()
{
    TXmlDataSetNFCe &forDia = G("FORDIA");
    // The tag names are set before the records are walked.
    forDia.SetTagXML(QStringLiteral("forDia"));
    TXmlDataSetNFCe &deduc = G("DEDUC");
    deduc.SetTagXML(QStringLiteral("deduc"));
    const QString dias = PorRegistro(forDia, [&] {
        // A day without quantity is left out. The day itself is written inside the opening tag, as
        // an attribute, and so cannot be part of the element's content.
        const QString q = ConvCampoPorNome(forDia, QStringLiteral("qtde_ZC06"));
        return q.isEmpty() ? QString() : QStringLiteral("<forDia %1>%2</forDia>").arg(ConvCampoPorNome(forDia, QStringLiteral("dia_ZC05")), q);
    });
    const QString deducoes = PorRegistro(deduc, [&] { return ConvGrupo(deduc); });
    // Days and deductions are interleaved with the totals: season and month, the days, three
    // totals, the deductions, then the three final values. That is why the CANA fields are read in
    // three separate lists.
    return Envolver(QStringLiteral("cana"), Lista("CANA", "safra_ZC02 ref_ZC03") + dias + Lista("CANA", "qTotMes_ZC07 qTotAnt_ZC08 qTotGer_ZC09")
                                                + deducoes + Lista("CANA", "vFor_ZC13 vTotDed_ZC14 vLiqFor_ZC15"));
}

QString TzovDS_pl006n_NFCe::ConvPartZ() { return TzovNFCeCustomDataSet::ConvPartZ() + Cana(); }

// Builds the whole total element. `icmsTotPorNome` chooses how the ICMS list is resolved: by name
// through PorNome, which raises for an unknown name, or within the data set W through Lista. The
// other two groups are resolved by name in all layouts.
QString TzovDS_pl006n_NFCe::Total(const char *icmsTot, bool icmsTotPorNome, const char *issqnTot)
{
    return QStringLiteral("<total><ICMSTot>") + (icmsTotPorNome ? PorNome(icmsTot) : Lista("W", icmsTot)) + QStringLiteral("</ICMSTot>")
        + Envolver(QStringLiteral("ISSQNtot"), PorNome(issqnTot))
        + Envolver(QStringLiteral("retTrib"), PorNome("vRetPIS_W24 vRetCOFINS_W25 vRetCSLL_W26 vBCIRRF_W27 vIRRF_W28 vBCRetPrev_W29 vRetPrev_W30"))
        + QStringLiteral("</total>");
}

// ---- pl_007a --------------------------------------------------------------------------------------

QString TzovDS_pl007a_NFCe::ConvPartM() { return Lista("M", "vTotTrib_M02"); }

QString TzovDS_pl007a_NFCe::ConvPartItens()
{
    // The only difference from the older item part is ConvPartM, whose vTotTrib has to be the
    // first tag in imposto.
    return Itens([this] {
        return ConvPartM() + ConvPartN() + ConvPartO() + ConvPartP() + ConvPartU() + ConvPartQ() + ConvPartR() + ConvPartS() + ConvPartT();
    });
}

QString TzovDS_pl007a_NFCe::ConvPartW()
{
    return Total("vBC_W03 vICMS_W04 vBCST_W05 vST_W06 vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vPIS_W13 vCOFINS_W14 vOutro_W15 "
                 "vNF_W16 vTotTrib_W16a",
                 false, "vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22");
}

// ---- pl_008a --------------------------------------------------------------------------------------

namespace {
// Extends the five ISSQN fields of pl_007a by seven. Later layouts pass the same constant, so an
// edit here changes all of them.
const char *const kIssqnTot008 = "vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22 dCompet_W22a vDeducao_W22b vOutro_W22c vDescIncond_W22d "
                                 "vDescCond_W22e vISSRet_W22f cRegTrib_W22g";
}

void TzovDS_pl008a_NFCe::AddDataSetsListaNFE()
{
    TzovDS_pl007a_NFCe::AddDataSetsListaNFE();
    fPartsNFCe << &G("AUTXML");
}

void TzovDS_pl008a_NFCe::AddDataSetsListaItemNFCe()
{
    // The list is emptied and built anew, so whatever the older layouts put in is dropped. The
    // layouts after this one call up to here first and then append their own data sets.
    fPartsNFCeItem.clear();
    for (const QString &n : Nomes("H I J K L M N O P Q R S T U V DI ADI DETEXPORT EXPORTIND L1"))
        fPartsNFCeItem << &FindDataSet(n);
}

QString TzovDS_pl008a_NFCe::ConverterAuto()
{
    // Switched on before the first part is written, since the parts read from the data sets as
    // they go.
    SetActiveMasterSource(true);
    // One after the other: the opening writer stores the key that ide then writes.
    using T = TzovDS_pl008a_NFCe;
    // ConvPartAutXML stands between the delivery parts and the items. The closing tag is added
    // here because the element is opened by a part and spans all of them.
    return JuntarPartes(*this, {&T::ConvPartA, &T::ConvPartB, &T::ConvPartC, &T::ConvPartD, &T::ConvPartE,
                                &T::ConvPartF, &T::ConvPartG, &T::ConvPartAutXML, &T::ConvPartItens, &T::ConvPartW,
                                &T::ConvPartX, &T::ConvPartY, &T::ConvPartZ})
           + QStringLiteral("</infNFe>");
}

QString TzovDS_pl008a_NFCe::ConvExporta()
{
    return Envolver(QStringLiteral("exporta"), ConvTemplate(QStringLiteral("@z(UFSaidaPais_ZA02)@z(xLocExporta_ZA03)@z(xLocDespacho_ZA04)")));
}

// Adds indIEDest_E16a before the state registration and IM_E18a before the e-mail; everything else
// comes from Dest.
QString TzovDS_pl008a_NFCe::ConvPartE() { return Dest("indIEDest_E16a IE_E17 ISUF_E18 IM_E18a email_E19"); }

QString TzovDS_pl008a_NFCe::ConvPartI()
{
    // Differs from the older product in two places: export details follow the import declarations,
    // and nFCI_I70 joins the order fields.
    return QStringLiteral("<prod>") + Lista("I", "cProd_I02 cEAN_I03 xProd_I04 NCM_I05 EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 "
                                                 "cEANTrib_I12 uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b")
        + ConvPartDI() + ConvPartDetExport() + Lista("I", "xPed_I30 nItemPed_I31 nFCI_I70") + ConvPartJ() + ConvPartMed() + ConvPartL() + ConvPartL1()
        + QStringLiteral("</prod>");
}

// Returns the content of comb without the element itself, which lets pl_009k add more tags before
// closing it. `encerrante` is false only for pl_008a, whose schema has no pump readings yet.
QString TzovDS_pl008a_NFCe::Combustivel(const char *produto, bool encerrante)
{
    QString r = Lista("L1", produto) + Envolver(QStringLiteral("CIDE"), Lista("L1", "qBCProd_LA08 vAliqProd_LA09 vCIDE_LA10"));
    if (encerrante)
        r += Envolver(QStringLiteral("encerrante"), Lista("L1", "nBico_LA12 nBomba_LA13 nTanque_LA14 vEncIni_LA15 vEncFin_LA16"));
    return r;
}

QString TzovDS_pl008a_NFCe::ConvPartL1()
{
    return Envolver(QStringLiteral("comb"), Combustivel("cProdANP_LA02 pMixGN_LA03 CODIF_LA04 qTemp_LA05 UFCons_LA06", false));
}

// Still eleven rows, but the pl_008a rules move the exemption pair to the end of the group.
QString TzovDS_pl008a_NFCe::ConvPartN() { return Icms({Membro::pl008a, 11}); }

QString TzovDS_pl008a_NFCe::ConvPartRef() { return Referencias(true); }

QString TzovDS_pl008a_NFCe::ConvPartW()
{
    // The list gains vICMSDeson_W04a between vICMS and vBCST.
    return Total("vBC_W03 vICMS_W04 vICMSDeson_W04a vBCST_W05 vST_W06 vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vPIS_W13 "
                 "vCOFINS_W14 vOutro_W15 vNF_W16 vTotTrib_W16a",
                 false, kIssqnTot008);
}

// ---- pl_008g --------------------------------------------------------------------------------------

void Tzov_pl008g_NFCe::AddDataSetsListaNFE()
{
    Tzov_pl008f_NFCe::AddDataSetsListaNFE();
    fPartsNFCe << &G("ZX");
}

// The part of the document up to the items, split off because pl_009 starts in the same way and
// differs only in what follows.
QString Tzov_pl008g_NFCe::AntesDosItens()
{
    SetActiveMasterSource(true);
    using T = Tzov_pl008g_NFCe;
    return JuntarPartes(*this, {&T::ConvPartA, &T::ConvPartB, &T::ConvPartC, &T::ConvPartD, &T::ConvPartE,
                                &T::ConvPartF, &T::ConvPartG, &T::ConvPartAutXML});
}

QString Tzov_pl008g_NFCe::ConverterAuto()
{
    using T = Tzov_pl008g_NFCe;
    // Kept as a statement of its own: the operands of + may be evaluated in either order, and the
    // opening parts have to run before the items.
    QString r = AntesDosItens();
    r += JuntarPartes(*this,
                      {&T::ConvPartItens, &T::ConvPartW, &T::ConvPartX, &T::ConvPartY, &T::ConvPartYA, &T::ConvPartZ});
    // The supplement with the QR code is a sibling of infNFe, so it follows the closing tag;
    // inside it, it would become part of the signed content.
    return r + QStringLiteral("</infNFe>") + ConvPartZX();
}

QString Tzov_pl008g_NFCe::ConvPartL1()
{
    return Envolver(QStringLiteral("comb"), Combustivel("cProdANP_LA02 pMixGN_LA03 CODIF_LA04 qTemp_LA05 UFCons_LA06", true));
}

// Goes back to the base class because payments are written by ConvPartYA as a separate step. The
// inherited version would write them twice.
QString Tzov_pl008g_NFCe::ConvPartY() { return TzovNFCeCustomDataSet::ConvPartY(); }

QString Tzov_pl008g_NFCe::ConvPartYA()
{
    // tpIntegra_YA04a is new and has to be the first field in the card group.
    return Pagamentos("tPag_YA02 vPag_YA03", "tpIntegra_YA04a CNPJ_YA05 tBand_YA06 cAut_YA07", "pag");
}

QString Tzov_pl008g_NFCe::ConvPartZX() { return Envolver(QStringLiteral("infNFeSupl"), Lista("ZX", "qrCode_ZX02")); }

// ---- pl_008h --------------------------------------------------------------------------------------

void Tzov_pl008h_NFCe::AddDataSetsListaItemNFCe()
{
    Tzov_pl008g_NFCe::AddDataSetsListaItemNFCe();
    fPartsNFCeItem << &G("ICMSUFDEST");
}

void Tzov_pl008h_NFCe::MapeaDataSetsParaPropriedades()
{
    Tzov_pl008g_NFCe::MapeaDataSetsParaPropriedades();
    // Looked up only after the base class has done its own mapping.
    fICMSUFDest = &G("ICMSUFDEST");
}

QString Tzov_pl008h_NFCe::ConvPartI()
{
    // CEST_I05c enters between NCM and EXTIPI, which is the only change from pl_008a.
    return QStringLiteral("<prod>")
        + Lista("I", "cProd_I02 cEAN_I03 xProd_I04 NCM_I05 CEST_I05c EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 cEANTrib_I12 "
                     "uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b")
        + ConvPartDI() + ConvPartDetExport() + Lista("I", "xPed_I30 nItemPed_I31 nFCI_I70") + ConvPartJ() + ConvPartMed() + ConvPartL() + ConvPartL1()
        + QStringLiteral("</prod>");
}

QString Tzov_pl008h_NFCe::ConvPartItens()
{
    // The interstate group is the last one in imposto, after COFINSST.
    return Itens([this] {
        return ConvPartM() + ConvPartN() + ConvPartO() + ConvPartP() + ConvPartU() + ConvPartQ() + ConvPartR() + ConvPartS() + ConvPartT()
            + ConvPartICMSUFDest();
    });
}

QString Tzov_pl008h_NFCe::ConvPartICMSUFDest()
{
    return Envolver(QStringLiteral("ICMSUFDest"), Lista("ICMSUFDEST", "vBCUFDest_NA03 pFCPUFDest_NA05 pICMSUFDest_NA07 pICMSInter_NA09 "
                                                                      "pICMSInterPart_NA11 vFCPUFDest_NA13 vICMSUFDest_NA15 vICMSUFRemet_NA17"));
}

QString Tzov_pl008h_NFCe::ConvPartW()
{
    // The three interstate totals stand between vICMSDeson and vBCST.
    return Total("vBC_W03 vICMS_W04 vICMSDeson_W04a vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g vBCST_W05 vST_W06 vProd_W07 vFrete_W08 "
                 "vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vPIS_W13 vCOFINS_W14 vOutro_W15 vNF_W16 vTotTrib_W16a",
                 false, kIssqnTot008);
}

// ---- pl_009 ---------------------------------------------------------------------------------------

void Tzov_pl009_NFCe::AddDataSetsListaNFE()
{
    Tzov_pl008h_NFCe::AddDataSetsListaNFE();
    // An older layout has already added YA. It is removed first, so that it ends up behind YA01
    // and occurs just once.
    fPartsNFCe.removeAll(&G("YA"));
    for (const char *n : {"YA01", "YA", "YB", "ZD"})
        fPartsNFCe << &G(n);
}

void Tzov_pl009_NFCe::AddDataSetsListaItemNFCe()
{
    Tzov_pl008h_NFCe::AddDataSetsListaItemNFCe();
    fPartsNFCeItem << &G("I80");
}

QString Tzov_pl009_NFCe::ConverterAuto()
{
    using T = Tzov_pl009_NFCe;
    // The start is taken over from pl_008g. After it, ConvPartYA01 replaces ConvPartYA as the
    // payment step, the intermediary follows the payments, and the technical contact closes
    // infNFe.
    QString r = AntesDosItens();
    r += JuntarPartes(*this, {&T::ConvPartItens, &T::ConvPartW, &T::ConvPartX, &T::ConvPartY, &T::ConvPartYA01,
                              &T::ConvPartYB, &T::ConvPartZ, &T::ConvPartZD});
    return r + QStringLiteral("</infNFe>") + ConvPartZX();
}

QString Tzov_pl009_NFCe::ConvPartB()
{
    // The empty case goes straight to the base class, as in the older version.
    if (G("B").IsEmpty())
        return TzovNFCeCustomDataSet::ConvPartB();
    // indPag_B05 is gone, since the payment term now belongs to each payment as indPag_YA01b.
    // dhSaiEnt_B10 and indIntermed_B25c are new.
    return QStringLiteral("<ide>%1%2%3</ide>")
        .arg(Lista("B", "cUF_B02 cNF_B03 natOp_B04 mod_B06 serie_B07 nNF_B08 dhEmi_B09 dhSaiEnt_B10 tpNF_B11 idDest_B11a cMunFG_B12"),
             Lista("B", "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 indFinal_B25a indPres_B25b indIntermed_B25c procEmi_B26 verProc_B27 "
                        "dhCont_B28 xJust_B29"),
             ConvPartRef());
}

// Everything in prod from the import declarations on. The order fields are read under I60 and I61
// here, no longer under I30 and I31, and the batches come between them and the specific product
// groups.
QString Tzov_pl009_NFCe::ProdutoFim()
{
    return ConvPartDI() + ConvPartDetExport() + Lista("I", "xPed_I60 nItemPed_I61 nFCI_I70") + ConvPartI80() + ConvPartJ() + ConvPartK() + ConvPartL()
        + ConvPartL1();
}

// Joins the fields before and after `meio`, which is finished XML and not a field list. It gives a
// later layout a place for a repeated group in the middle of the product, without repeating the
// rest.
QString Tzov_pl009_NFCe::Produto(const char *inicio, const QString &meio, const char *fim)
{
    return QStringLiteral("<prod>") + Lista("I", inicio) + meio + Lista("I", fim) + ProdutoFim() + QStringLiteral("</prod>");
}

QString Tzov_pl009_NFCe::ConvPartI()
{
    // Nothing is inserted here, so the two lists simply follow each other.
    return Produto("cProd_I02 cEAN_I03 xProd_I04 NCM_I05", {},
                   "CEST_I05c indEscala_I05d CNPJFab_I05e cBenef_I05f EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 cEANTrib_I12 "
                   "uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b");
}

QString Tzov_pl009_NFCe::ConvPartI80()
{
    TXmlDataSetNFCe &r = G("I80");
    // One rastro for each batch record of the item.
    return PorRegistro(r, [&] { return Envolver(QStringLiteral("rastro"), Lista("I80", "nLote_I81 qLote_I82 dFab_I83 dVal_I84 cAgreg_I85")); });
}

QString Tzov_pl009_NFCe::ConvPartK()
{
    return Envolver(QStringLiteral("med"), Lista("K", "cProdANVISA_K01a xMotivoIsencao_K01b vPMC_K06"));
}

QString Tzov_pl009_NFCe::ConvPartICMSUFDest()
{
    // vBCFCPUFDest_NA04 is new and comes directly after the ICMS base.
    return Envolver(QStringLiteral("ICMSUFDest"), Lista("ICMSUFDEST", "vBCUFDest_NA03 vBCFCPUFDest_NA04 pFCPUFDest_NA05 pICMSUFDest_NA07 "
                                                                      "pICMSInter_NA09 pICMSInterPart_NA11 vFCPUFDest_NA13 vICMSUFDest_NA15 "
                                                                      "vICMSUFRemet_NA17"));
}

QString Tzov_pl009_NFCe::ConvPartL1()
{
    // pMixGN_LA03 gives way to the product description, the gas percentages and vPart.
    return Envolver(QStringLiteral("comb"), Combustivel("cProdANP_LA02 descANP_LA03 pGLP_LA03a pGNn_LA03b pGNi_LA03c vPart_LA03d CODIF_LA04 "
                                                        "qTemp_LA05 UFCons_LA06",
                                                        true));
}

QString Tzov_pl009_NFCe::ConvPartN() { return Icms({Membro::pl009, 11}); }

namespace {
// Adds the FCP totals and vIPIDevol_W12a to the pl_008h list. pl_009k has a longer list of its
// own, so the two need to be changed separately.
const char *const kIcmsTot009 = "vBC_W03 vICMS_W04 vICMSDeson_W04a vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g vFCP_W04h vBCST_W05 "
                                "vST_W06 vFCPST_W06a vFCPSTRet_W06b vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vIPIDevol_W12a "
                                "vPIS_W13 vCOFINS_W14 vOutro_W15 vNF_W16 vTotTrib_W16a";
}

// The one layout here that has its ICMS totals resolved by name, not within W.
QString Tzov_pl009_NFCe::ConvPartW() { return Total(kIcmsTot009, true, kIssqnTot008); }

QString Tzov_pl009_NFCe::ConvPartYA()
{
    // Payments are now detPag elements, and the payment term is the first field in each.
    return Pagamentos("indPag_YA01b tPag_YA02 xPag_YA02a vPag_YA03", "tpIntegra_YA04a CNPJ_YA05 tBand_YA06 cAut_YA07", "detPag");
}

// A single pag element holds all detPag elements and, after them, the change given. It is written
// even when there is no payment record.
QString Tzov_pl009_NFCe::ConvPartYA01()
{
    // Puts YA01 on its first record, from which vTroco_YA09 is read below.
    G("YA01").First();
    return QStringLiteral("<pag>%1%2</pag>").arg(ConvPartYA(), Lista("YA01", "vTroco_YA09"));
}

QString Tzov_pl009_NFCe::ConvPartYB() { return Envolver(QStringLiteral("infIntermed"), Lista("YB", "CNPJ_YB02 idCadIntTran_YB03")); }

QString Tzov_pl009_NFCe::ConvPartZD()
{
    return Envolver(QStringLiteral("infRespTec"), Lista("ZD", "CNPJ_ZD02 xContato_ZD04 email_ZD05 fone_ZD06 idCSRT_ZD08 hashCSRT_ZD09"));
}

// Adds the consultation address after the QR code.
QString Tzov_pl009_NFCe::ConvPartZX() { return Envolver(QStringLiteral("infNFeSupl"), Lista("ZX", "qrCode_ZX02 urlChave_ZX03")); }

// ---- pl_009g --------------------------------------------------------------------------------------

QString Tzov_pl009g_NFCe::ConvPartI()
{
    // The bar code fields come right after the two cEAN fields: cBarra_I03a before xProd,
    // cBarraTrib_I12a before uTrib.
    return Produto("cProd_I02 cEAN_I03 cBarra_I03a xProd_I04 NCM_I05", {},
                   "CEST_I05c indEscala_I05d CNPJFab_I05e cBenef_I05f EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 cEANTrib_I12 "
                   "cBarraTrib_I12a uTrib_I13 qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b");
}

QString Tzov_pl009g_NFCe::ConvPartN() { return Icms({Membro::pl009g, 11}); }

QString Tzov_pl009g_NFCe::ConvPartR()
{
    // Adds the indicator that says whether the value is summed, as the last tag. The names are
    // resolved through PorNome, so one missing from the dictionary raises.
    return Envolver(QStringLiteral("PISST"), PorNome("vBC_R02 pPIS_R03 qBCProd_R04 vAliqProd_R05 vPIS_R06 indSomaPISST_R07"));
}

QString Tzov_pl009g_NFCe::ConvPartT()
{
    return Envolver(QStringLiteral("COFINSST"), PorNome("vBC_T02 pCOFINS_T03 qBCProd_T04 vAliqProd_T05 vCOFINS_T06 indSomaCOFINSST_T07"));
}

// ---- pl_009k --------------------------------------------------------------------------------------

void Tzov_pl009k_NFCe::AddDataSetsListaItemNFCe()
{
    Tzov_pl009g_NFCe::AddDataSetsListaItemNFCe();
    // Must be in the item list because ConvPartLA18 walks these records inside the item.
    fPartsNFCeItem << &G("LA18");
}

QString Tzov_pl009k_NFCe::ConvPartL1()
{
    // Biodiesel share and fuel origins follow the pump readings, which is possible because
    // Combustivel leaves comb open to its caller.
    return Envolver(QStringLiteral("comb"), Combustivel("cProdANP_LA02 descANP_LA03 pGLP_LA03a pGNn_LA03b pGNi_LA03c vPart_LA03d CODIF_LA04 "
                                                        "qTemp_LA05 UFCons_LA06",
                                                        true)
                                                + Lista("L1", "pBio_LA17") + ConvPartLA18());
}

QString Tzov_pl009k_NFCe::ConvPartLA18()
{
    TXmlDataSetNFCe &o = G("LA18");
    // An item can have several origins; each record gives an origComb of its own.
    return PorRegistro(o, [&] { return Envolver(QStringLiteral("origComb"), Lista("LA18", "indImport_LA19 cUFOrig_LA20 pOrig_LA21")); });
}

// With 15 rows the codes "02", "15", "53" and "61" are found from this layout on.
QString Tzov_pl009k_NFCe::ConvPartN() { return Icms({Membro::pl009k, 15}); }

QString Tzov_pl009k_NFCe::ConvPartW()
{
    // Six single-phase totals stand between vFCPSTRet_W06b and vProd_W07. The list is resolved
    // within W, unlike in pl_009.
    return Total("vBC_W03 vICMS_W04 vICMSDeson_W04a vFCPUFDest_W04c vICMSUFDest_W04e vICMSUFRemet_W04g vFCP_W04h vBCST_W05 vST_W06 vFCPST_W06a "
                 "vFCPSTRet_W06b qBCMono_W06b1 vICMSMono_W06c qBCMonoReten_W06c1 vICMSMonoReten_W06d qBCMonoRet_W06d1 vICMSMonoRet_W06e "
                 "vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vIPIDevol_W12a vPIS_W13 vCOFINS_W14 vOutro_W15 vNF_W16 "
                 "vTotTrib_W16a",
                 false, kIssqnTot008);
}

// ---- pl_009m, pl_009n -----------------------------------------------------------------------------

void TzovDS_pl009m_NFCe::AddDataSetsListaItemNFCe()
{
    Tzov_pl009k_NFCe::AddDataSetsListaItemNFCe();
    fPartsNFCeItem << &G("I05G");
}

QString TzovDS_pl009m_NFCe::ConvPartI()
{
    // The presumed credit records must stand between cBenef_I05f and EXTIPI_I06. The fields from
    // CEST to cBenef therefore move into the middle text, ahead of them.
    return Produto("cProd_I02 cEAN_I03 cBarra_I03a xProd_I04 NCM_I05",
                   Lista("I", "CEST_I05c indEscala_I05d CNPJFab_I05e cBenef_I05f") + ConvPartI05G(),
                   "EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 cEANTrib_I12 cBarraTrib_I12a uTrib_I13 qTrib_I14 vUnTrib_I14a "
                   "vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b");
}

QString TzovDS_pl009m_NFCe::ConvPartI05G()
{
    TXmlDataSetNFCe &c = G("I05G");
    // The three fields are written without an element around them, so several records simply
    // follow each other.
    return PorRegistro(c, [&] { return Lista("I05G", "cCredPresumido_I05h pCredPresumido_I05i vCredPresumido_I05j"); });
}

QString TzovDS_pl009n_NFCe::ConvPartI05G()
{
    TXmlDataSetNFCe &c = G("I05G");
    // The same three fields, but with a gCred element for each record; this is what sets pl_009n
    // apart from pl_009m here.
    return PorRegistro(c, [&] { return Envolver(QStringLiteral("gCred"), Lista("I05G", "cCredPresumido_I05h pCredPresumido_I05i vCredPresumido_I05j")); });
}

// The member without drop rules, so cBenefRBC_N14a and indDeduzDeson_N28b appear from here on.
QString TzovDS_pl009m_NFCe::ConvPartN() { return Icms({Membro::pl009m, 15}); }

QString TzovDS_pl009m_NFCe::ConvPartYA()
{
    // The payment date with the payer's CNPJ and state ends the main fields, and the receiver's
    // CNPJ and terminal id end the card group.
    return Pagamentos("indPag_YA01b tPag_YA02 xPag_YA02a vPag_YA03 dPag_YA03a CNPJPag_YA03c UFPag_YA03d",
                      "tpIntegra_YA04a CNPJ_YA05 tBand_YA06 cAut_YA07 CNPJReceb_YA07a idTermPag_YA07b", "detPag");
}

// ---- choice ---------------------------------------------------------------------------------------

std::unique_ptr<TzovNFCeCustomDataSet> CriarLayout(TVersaoEsquema aVersao)
{
    // Versions that are written alike share a class, so the class alone does not tell the version:
    // pl_008h, pl_008i and pl_008i1 all give Tzov_pl008h_NFCe. There is no default branch; a value
    // outside the cases reaches the end.
    switch (aVersao) {
    case pl_006n:
    case pl_006p:
    case pl_006q:
    case pl_006r: return std::make_unique<TzovDS_pl006n_NFCe>();
    case pl_007a: return std::make_unique<TzovDS_pl007a_NFCe>();
    case pl_008a: return std::make_unique<TzovDS_pl008a_NFCe>();
    case pl_008b: return std::make_unique<Tzov_pl008b_NFCe>();
    case pl_008c: return std::make_unique<Tzov_pl008c_NFCe>();
    case pl_008d: return std::make_unique<Tzov_pl008d_NFCe>();
    case pl_008e: return std::make_unique<Tzov_pl008e_NFCe>();
    case pl_008f: return std::make_unique<Tzov_pl008f_NFCe>();
    case pl_008g: return std::make_unique<Tzov_pl008g_NFCe>();
    case pl_008h:
    case pl_008i:
    case pl_008i1: return std::make_unique<Tzov_pl008h_NFCe>();
    case pl_009: return std::make_unique<Tzov_pl009_NFCe>();
    case pl_009g: return std::make_unique<Tzov_pl009g_NFCe>();
    case pl_009k: return std::make_unique<Tzov_pl009k_NFCe>();
    case pl_009m: return std::make_unique<TzovDS_pl009m_NFCe>();
    case pl_009n: return std::make_unique<TzovDS_pl009n_NFCe>();
    case pl_009o: return std::make_unique<TzovDS_pl009o_NFCe>();
    }
    // A null result means that the version has no layout, so the caller has to test for it.
    return nullptr;
}

// dynamic_cast also succeeds for objects of derived classes, so the first match counts. If pl_009m
// were tested before pl_009n, a pl_009n object would be reported as pl_009m. A new layout has to
// be entered above the class it derives from.
QString NomeLayout(const TzovNFCeCustomDataSet &aLayout)
{
    // Most derived first.
    if (dynamic_cast<const TzovDS_pl009o_NFCe *>(&aLayout)) return QStringLiteral("TzovDS_pl009o_NFCe");
    if (dynamic_cast<const TzovDS_pl009n_NFCe *>(&aLayout)) return QStringLiteral("TzovDS_pl009n_NFCe");
    if (dynamic_cast<const TzovDS_pl009m_NFCe *>(&aLayout)) return QStringLiteral("TzovDS_pl009m_NFCe");
    if (dynamic_cast<const Tzov_pl009k_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl009k_NFCe");
    if (dynamic_cast<const Tzov_pl009g_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl009g_NFCe");
    if (dynamic_cast<const Tzov_pl009_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl009_NFCe");
    if (dynamic_cast<const Tzov_pl008h_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008h_NFCe");
    if (dynamic_cast<const Tzov_pl008g_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008g_NFCe");
    if (dynamic_cast<const Tzov_pl008f_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008f_NFCe");
    if (dynamic_cast<const Tzov_pl008e_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008e_NFCe");
    if (dynamic_cast<const Tzov_pl008d_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008d_NFCe");
    if (dynamic_cast<const Tzov_pl008c_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008c_NFCe");
    if (dynamic_cast<const Tzov_pl008b_NFCe *>(&aLayout)) return QStringLiteral("Tzov_pl008b_NFCe");
    if (dynamic_cast<const TzovDS_pl008a_NFCe *>(&aLayout)) return QStringLiteral("TzovDS_pl008a_NFCe");
    if (dynamic_cast<const TzovDS_pl007a_NFCe *>(&aLayout)) return QStringLiteral("TzovDS_pl007a_NFCe");
    if (dynamic_cast<const TzovDS_pl006n_NFCe *>(&aLayout)) return QStringLiteral("TzovDS_pl006n_NFCe");
    // Reached only by a layout that does not descend from TzovDS_pl006n_NFCe.
    return QStringLiteral("TzovNFCeCustomDataSet");
}

} // namespace nfce
