// The rules of the items: product data, CFOP, quantities and values, the groups a consumer note
// must not carry, and the ICMS, IPI and ISSQN of each item.
#include <kit/nfce/zovnfceregras_p.h>

#include <kit/nfce/zovnfceutils.h>
#include <kit/nfce/zovxmldataset.h>

namespace nfce {

namespace {

using namespace regras;

// TzovNFCeGI04_1 compares xProd_I04 with this text only when tpAmb_B24 is "2" and nItem_H02 is
// "1"; item 2 of the same note may carry its own description. The comparison is exact: another
// case, an accent or a trailing space makes the first item fail.
const QString kItemHomologacao = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// The name must be a string literal, because QStringLiteral cannot take a variable. The bodies
// that use it are themselves macro arguments, and braces do not shield a comma there: in a rule
// body each comma has to stand inside parentheses, as in the umDe and Dentro calls, or the
// preprocessor splits the body in two.
#define C(nome) Campo(QStringLiteral(nome))
// Most item rules are written as return !(case to refuse), so a VAZIO inside the parentheses helps
// to describe the refused item. REJEITA_SE takes the refused case without the negation; a
// condition moved between the two kinds of rule has to be inverted.
#define VAZIO(nome) CampoVazio(QStringLiteral(nome))
// The first digit of the CFOP, so "5102" gives "5". The rules below tie 1 and 5 to a recipient in
// the issuer's own state, 3 and 7 to an eight-digit NCM, and refuse 5, 6 and 7 when tpNF_B11 is
// "0". An empty CFOP gives an empty family, which matches no list and therefore satisfies a
// negated umDe.
#define FAMILIA() C("CFOP_I08").left(1)

// ---- product identification and description

NFCE_REGRA_ITEM(TzovNFCeGI03, {
    const QString gtin = C("cEAN_I03");
    return gtin.trimmed() == QLatin1String("SEM GTIN") || ValidarGTIN(gtin);
})
NFCE_REGRA_ITEM(TzovNFCeGI12, {
    const QString gtin = C("cEANTrib_I12");
    return gtin.trimmed() == QLatin1String("SEM GTIN") || ValidarGTIN(gtin);
})
NFCE_REGRA_ITEM(TzovNFCeGI04_1, {
    return !(C("tpAmb_B24") == QLatin1String("2") && C("nItem_H02") == QLatin1String("1") && C("xProd_I04") != kItemHomologacao);
})
NFCE_REGRA(TzovNFCeGI05_4, {
    const QString ncm = C("NCM_I05");
    REJEITA_SE(ncm.size() == 2 && umDe(ncm, {"77", "98", "99"}))
})
NFCE_REGRA_ITEM(TzovNFCeGI50_10, {
    return C("idDest_B11a") == QLatin1String("3") || !AlgumInformado({"nDraw_I51", "nRE_I53", "chNFe_I54", "qExport_I55"});
})

// ---- CFOP of the item

NFCE_REGRA_ITEM(TzovNFCeGI08_1, { return !(C("tpNF_B11") == QLatin1String("0") && umDe(FAMILIA(), {"5", "6", "7"})); })
NFCE_REGRA_ITEM(TzovNFCeGI08_1c, { return !(umDe(FAMILIA(), {"1", "5"}) && C("idDest_B11a") != QLatin1String("1")); })
NFCE_REGRA_ITEM(TzovNFCeGI08_4, {
    return !(EnderecoDestinatarioInformado() && umDe(FAMILIA(), {"1", "5"}) && C("UF_E12") != C("UF_C12"));
})
NFCE_REGRA_ITEM(TzovNFCeGI08_5, { return !(!umDe(FAMILIA(), {"1", "5"}) && C("UF_E12") == C("UF_C12")); })
NFCE_REGRA_ITEM(TzovNFCeGI08_6, { return !(umDe(FAMILIA(), {"3", "7"}) && C("NCM_I05").size() != 8); })
NFCE_REGRA_ITEM(TzovNFCeGI08_7, { return !(!GrupoInformado(QStringLiteral("DI")) && FAMILIA() == QLatin1String("3")); })

bool importacaoSemGrupos(const QString &cfop) { return umDe(cfop, {"3201", "3202", "3211", "3503", "3553"}); }

// A family 3 item needs group O here and group P in the next rule, unless its CFOP is one of the
// five in importacaoSemGrupos. CFOP 3102 without O is refused, while 3202 without O passes; the
// exemption does not reach TzovNFCeGI08_7, which asks for DI with 3202 too.
NFCE_REGRA_ITEM(TzovNFCeGI08_7a, {
    const QString cfop = C("CFOP_I08");
    return !(!cfop.isEmpty() && !importacaoSemGrupos(cfop) && !GrupoInformado(QStringLiteral("O")) && FAMILIA() == QLatin1String("3"));
})
NFCE_REGRA_ITEM(TzovNFCeGI08_7b, {
    const QString cfop = C("CFOP_I08");
    return !(!cfop.isEmpty() && !importacaoSemGrupos(cfop) && !GrupoInformado(QStringLiteral("P")) && FAMILIA() == QLatin1String("3"));
})
NFCE_REGRA_ITEM(TzovNFCeGI08_8, { return !(FAMILIA() == QLatin1String("7") && (VAZIO("UFEmbarq_ZA02") || VAZIO("xLocEmbarq_ZA03"))); })
NFCE_REGRA_ITEM(TzovNFCeGI08_9, {
    return !(IsModelo65() && !umDe(C("CFOP_I08"), {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933"}));
})

bool servicoComunicacaoTransporte(const QString &cfop)
{
    // Tells a text that is not a number from a real zero, since toInt returns 0 in both cases.
    bool ok = false;
    // The number is needed because the codes below are tested as ranges; umDe only compares whole
    // texts.
    const int n = cfop.toInt(&ok);
    // The length is checked as well as the conversion: "05301" converts to 5301 but has five
    // characters and is not taken as a CFOP. An empty text fails the conversion, so it counts as
    // no such service.
    if (!ok || cfop.size() != 4)
        return false;
    // Families 5 and 6 have the same blocks of codes, 1000 apart, so one set of offsets serves
    // both.
    for (int base : {5300, 6300}) {
        // For base 5300 this accepts 5301 to 5307, 5351 to 5357, 5359 and 5360. The offset 58 is
        // left out on purpose of the ranges: 5358 gives false, and so does 6358.
        if (entre(n, base + 1, base + 7) || entre(n, base + 51, base + 57) || n == base + 59 || n == base + 60)
            return true;
    }
    // Family 7 does not follow the offsets above. Only these two codes count, and 7358 is accepted
    // although 5358 and 6358 are not.
    return n == 7301 || n == 7358;
}

// None of the codes found by servicoComunicacaoTransporte is in the list of TzovNFCeGI08_9. An
// item with CFOP 5353 on a model 65 note therefore fails both rules, each under its own class.
NFCE_REGRA_ITEM(TzovNFCeGI08_10, { return !(IsModelo65() && servicoComunicacaoTransporte(C("CFOP_I08"))); })
NFCE_REGRA_ITEM(TzovNFCeGI08_160, {
    return !(IsModelo65() && C("CFOP_I08") == QLatin1String("5933") && !GrupoInformado(QStringLiteral("U")));
})
NFCE_REGRA_ITEM(TzovNFCeGI08_170, {
    return !(IsModelo65() && C("CFOP_I08") != QLatin1String("5933") && GrupoInformado(QStringLiteral("U")));
})

// ---- quantities and values

NFCE_REGRA_ITEM(TzovNFCeGI10_a, {
    if (C("finNFe_B25") != QLatin1String("1"))
        return true;
    return Dentro(Arredondado(QStringLiteral("qCom_I10"), 4) * Arredondado(QStringLiteral("vUnCom_I10a"), 10), Numero(QStringLiteral("vProd_I11")), 0.01);
})
NFCE_REGRA_ITEM(TzovNFCeGI14_a, {
    if (C("finNFe_B25") != QLatin1String("1"))
        return true;
    return Dentro(Arredondado(QStringLiteral("qTrib_I14"), 2) * Arredondado(QStringLiteral("vUnTrib_I14a"), 2), Numero(QStringLiteral("vProd_I11")), 0.01);
})
NFCE_REGRA_ITEM(TzovNFCeGI10_a1, {
    return Dentro(Arredondado(QStringLiteral("qTrib_I14"), 2) * Arredondado(QStringLiteral("vUnTrib_I14a"), 2), Numero(QStringLiteral("vProd_I11")), 0.01);
})
NFCE_REGRA_ITEM(TzovNFCeGI17_10, { return !(Dinheiro(Numero(QStringLiteral("vDesc_I17"))) > Dinheiro(Numero(QStringLiteral("vProd_I11")))); })
NFCE_REGRA_ITEM(TzovNFCeGI17b, { return !(IsModelo65() && C("indTot_I17b") == QLatin1String("0")); })
NFCE_REGRA_ITEM(TzovNFCeGLA16_10, {
    return !(Dinheiro(Numero(QStringLiteral("vEncFin_LA16"))) < Dinheiro(Numero(QStringLiteral("vEncIni_LA15"))));
})

// ---- product groups a consumer note does not carry

#define NFCE_GRUPO_PROIBIDO(Classe, grupo) NFCE_REGRA_ITEM(Classe, { return !(IsModelo65() && GrupoInformado(QStringLiteral(grupo))); })

NFCE_GRUPO_PROIBIDO(TzovNFCeGJ01, "J")
NFCE_GRUPO_PROIBIDO(TzovNFCeGL01, "L")
NFCE_GRUPO_PROIBIDO(TzovNFCeGL101, "L1")
NFCE_GRUPO_PROIBIDO(TzovNFCeGO01, "O")
NFCE_GRUPO_PROIBIDO(TzovNFCeGP01, "P")
NFCE_GRUPO_PROIBIDO(TzovNFCeGR01, "R")
NFCE_GRUPO_PROIBIDO(TzovNFCeGT01, "T")

// ---- ICMS of the item

const std::initializer_list<const char *> kVendas = {"5101", "5102", "5103", "5104", "5115"};
// The CFOPs that CST 60 and CSOSN 500 require, while kVendas holds those for the other situations
// tested. The two lists share no code, and together with 5933 they make up the nine CFOPs of
// TzovNFCeGI08_9, so a code added to one place has to be weighed in the other. The braces
// initialise a namespace-scope object, so the array behind the list lives as long as the program
// uses it.
const std::initializer_list<const char *> kSubstituicao = {"5405", "5656", "5667"};

// This rule and the next divide the two codes by tax regime: CST_N12 is refused when CRT_C21 is
// "1", CSOSN_N12a when it is anything else. An item that fills both fails one of the two whatever
// the regime, and an item that fills neither passes both.
NFCE_REGRA_ITEM(TzovNFCeGN12_1, { return !(!VAZIO("CST_N12") && C("CRT_C21") == QLatin1String("1")); })
NFCE_REGRA_ITEM(TzovNFCeGN12a, { return !(!VAZIO("CSOSN_N12a") && C("CRT_C21") != QLatin1String("1")); })
NFCE_REGRA_ITEM(TzovNFCeGN12_1a, { return !(IsModelo65() && C("CST_N12") == QLatin1String("50")); })
NFCE_REGRA_ITEM(TzovNFCeGN12_1b, { return !(IsModelo65() && C("CST_N12") == QLatin1String("51")); })
NFCE_REGRA_ITEM(TzovNFCeGN12_1c, { return !(IsModelo65() && !VAZIO("UFST_N24") && !VAZIO("pBCOp_N25")); })
NFCE_REGRA_ITEM(TzovNFCeGN12_30, {
    return !(IsModelo65() && !umDe(C("CST_N12"), {"00", "20", "40", "41", "60", "90"}) && C("CRT_C21") == QLatin1String("3"));
})
NFCE_REGRA_ITEM(TzovNFCeGN12a_20, {
    return !(IsModelo65() && !umDe(C("CSOSN_N12a"), {"102", "103", "300", "400", "500", "900"}) && C("CRT_C21") != QLatin1String("3"));
})
NFCE_REGRA_ITEM(TzovNFCeGN12_34, { return !(IsModelo65() && C("CST_N12") == QLatin1String("90") && !VAZIO("modBCST_N18")); })
NFCE_REGRA_ITEM(TzovNFCeGN12a_34, { return !(IsModelo65() && C("CSOSN_N12a") == QLatin1String("900") && !VAZIO("modBCST_N18")); })
NFCE_REGRA_ITEM(TzovNFCeGN12_40, {
    return !(IsModelo65() && umDe(C("CST_N12"), {"00", "20", "40", "41", "90"}) && !umDe(C("CFOP_I08"), kVendas));
})
NFCE_REGRA_ITEM(TzovNFCeGN12a_40, {
    return !(IsModelo65() && umDe(C("CSOSN_N12a"), {"102", "103", "300", "400", "900"}) && !umDe(C("CFOP_I08"), kVendas));
})
NFCE_REGRA_ITEM(TzovNFCeGN12_44, { return !(IsModelo65() && C("CST_N12") == QLatin1String("60") && !umDe(C("CFOP_I08"), kSubstituicao)); })
NFCE_REGRA_ITEM(TzovNFCeGN12a_44, { return !(IsModelo65() && C("CSOSN_N12a") == QLatin1String("500") && !umDe(C("CFOP_I08"), kSubstituicao)); })
NFCE_REGRA_ITEM(TzovNFCeGN17, {
    if (!umDe(C("CST_N12"), {"00", "10", "20", "51", "70", "90"}) || !umDe(C("finNFe_B25"), {"1", "3"}))
        return true;
    return Dentro(Numero(QStringLiteral("vICMS_N17")), Numero(QStringLiteral("vBC_N15")) * Numero(QStringLiteral("pICMS_N16")) / 100, 1.0);
})
NFCE_REGRA_ITEM(TzovNFCeGN23_10, {
    if (!VAZIO("CEST_I05c"))
        return true;
    const QString st = C("vICMSST_N23");
    if (st.isEmpty() || st == QLatin1String("0.00"))
        return true;
    if (!umDe(C("CST_N12"), {"10", "30", "60", "70", "90"}) && !umDe(C("CSOSN_N12a"), {"201", "202", "203", "500", "900"}))
        return true;
    return !VAZIO("UFST_N24");
})
NFCE_REGRA_ITEM(TzovNFCeGN28, { return !(C("motDesICMS_N28") == QLatin1String("7") && VAZIO("ISUF_E18")); })
NFCE_REGRA_ITEM(TzovNFCeGN28_2, { return !(!VAZIO("motDesICMS_N28") && C("vICMS_N17") == QLatin1String("0.00")); })
NFCE_REGRA(TzovNFCeGN28_20, {
    REJEITA_SE(C("motDesICMS_N28") == QLatin1String("7")
               && !umDe(C("CFOP_I08"), {"1203", "1204", "1208", "1209", "2203", "2204", "2208", "2209", "5109", "5110", "5120",
                                        "5151", "5152", "5651", "5652", "5654", "5655", "5658", "5659", "6109", "6110", "6120",
                                        "6122", "6123", "6151", "6152", "6651", "6652", "6654", "6655", "6658", "6659"}))
})
NFCE_REGRA(TzovNFCeNA01_10, {
    REJEITA_SE(AlgumInformado({"vBCUFDest_NA03", "pFCPUFDest_NA05", "pICMSUFDest_NA07", "pICMSInter_NA09", "pICMSInterPart_NA11",
                               "vFCPUFDest_NA13", "vICMSUFDest_NA15", "vICMSUFRemet_NA17"}))
})

// ---- IPI of the item

NFCE_REGRA_ITEM(TzovNFCeGO07, { return !(umDe(C("CST_O09"), {"00", "49", "50", "99"}) && C("NCM_I05").size() != 8); })

// The legal framework codes of an immunity, a suspension or an exemption of IPI: each situation
// has its own block of three-digit codes.
bool enquadramentoAceito(const QString &cst, const QString &enq)
{
    // The limits are inclusive, as entre tests them. They are set in each branch that goes on to
    // the check; the last branch returns before they are read.
    int de = 0, ate = 0;
    // Each pair of situations shares one block: 02 and 52 take 301 to 399, 04 and 54 take 001 to
    // 099, 05 and 55 take 101 to 199. A situation outside these pairs, or an empty one, is
    // accepted without looking at enq. The comma operator keeps both assignments in one statement,
    // so splitting them would call for braces in every branch.
    if (umDe(cst, {"02", "52"}))
        de = 301, ate = 399;
    else if (umDe(cst, {"04", "54"}))
        de = 1, ate = 99;
    else if (umDe(cst, {"05", "55"}))
        de = 101, ate = 199;
    else
        return true;
    // Stays separate from the range test so that letters in the code are refused by the conversion
    // itself.
    bool ok = false;
    // The conversion is in base 10, so leading zeros do no harm: "099" is read as 99.
    const int n = enq.toInt(&ok);
    // All three tests count. With CST 04, "001" passes, "1" fails for its length and "301" fails
    // for its block; an empty code fails as well.
    return enq.size() == 3 && ok && entre(n, de, ate);
}

// Other models pass before the codes are read, because the left side of the or decides first. For
// model 65 an IPI situation without a block of its own passes inside enquadramentoAceito.
NFCE_REGRA_ITEM(TzovNFCeGO09_10, { return !IsModelo65() || enquadramentoAceito(C("CST_O09"), C("cEnq_O06")); })

// ---- ISSQN of the item

NFCE_REGRA(TzovNFCeGU01, { REJEITA_SE(GrupoInformado(QStringLiteral("U")) && VAZIO("IM_C19")) })
NFCE_REGRA_ITEM(TzovNFCeGU01_1, {
    return !(C("UF_C12") != QLatin1String("DF") && GrupoInformado(QStringLiteral("U")) && !GrupoInformado(QStringLiteral("N")));
})
NFCE_REGRA(TzovNFCeGU05, {
    const QString mun = C("cMunFG_U05");
    REJEITA_SE(!mun.isEmpty() && !ValidarCodigoMunicipio(mun, DataSet()->DiretorioLogErro())
               && !(mun == QLatin1String("9999999") && C("UF_E12") == QLatin1String("EX")))
})
NFCE_REGRA_ITEM(TzovNFCeGU14_10, {
    const QString mun = C("cMun_U14");
    return mun.isEmpty() || ValidarCodigoMunicipio(mun, DataSet()->DiretorioLogErro());
})

#undef C
#undef VAZIO
#undef FAMILIA
#undef NFCE_GRUPO_PROIBIDO

} // namespace

// The rule classes are in an unnamed namespace, so code outside reaches them only through this
// table. The definition is qualified with regras because the header declares the function in
// nfce::regras.
const QHash<QString, regras::Fabrica> &regras::classesItens()
{
    // Built once, on the first call, and the language guards that first construction between
    // threads. NFCE_CLASSE makes the key from the class name itself, so renaming a class also
    // changes the text by which it is looked up. A class that is defined above but not listed here
    // still compiles, yet cannot be created by name.
    static const QHash<QString, Fabrica> todas{
        NFCE_CLASSE(TzovNFCeGI03),     NFCE_CLASSE(TzovNFCeGI12),     NFCE_CLASSE(TzovNFCeGI04_1),   NFCE_CLASSE(TzovNFCeGI05_4),
        NFCE_CLASSE(TzovNFCeGI50_10),  NFCE_CLASSE(TzovNFCeGI08_1),   NFCE_CLASSE(TzovNFCeGI08_1c),  NFCE_CLASSE(TzovNFCeGI08_4),
        NFCE_CLASSE(TzovNFCeGI08_5),   NFCE_CLASSE(TzovNFCeGI08_6),   NFCE_CLASSE(TzovNFCeGI08_7),   NFCE_CLASSE(TzovNFCeGI08_7a),
        NFCE_CLASSE(TzovNFCeGI08_7b),  NFCE_CLASSE(TzovNFCeGI08_8),   NFCE_CLASSE(TzovNFCeGI08_9),   NFCE_CLASSE(TzovNFCeGI08_10),
        NFCE_CLASSE(TzovNFCeGI08_160), NFCE_CLASSE(TzovNFCeGI08_170), NFCE_CLASSE(TzovNFCeGI10_a),   NFCE_CLASSE(TzovNFCeGI14_a),
        NFCE_CLASSE(TzovNFCeGI10_a1),  NFCE_CLASSE(TzovNFCeGI17_10),  NFCE_CLASSE(TzovNFCeGI17b),    NFCE_CLASSE(TzovNFCeGLA16_10),
        NFCE_CLASSE(TzovNFCeGJ01),     NFCE_CLASSE(TzovNFCeGL01),     NFCE_CLASSE(TzovNFCeGL101),    NFCE_CLASSE(TzovNFCeGO01),
        NFCE_CLASSE(TzovNFCeGP01),     NFCE_CLASSE(TzovNFCeGR01),     NFCE_CLASSE(TzovNFCeGT01),     NFCE_CLASSE(TzovNFCeGN12_1),
        NFCE_CLASSE(TzovNFCeGN12a),    NFCE_CLASSE(TzovNFCeGN12_1a),  NFCE_CLASSE(TzovNFCeGN12_1b),  NFCE_CLASSE(TzovNFCeGN12_1c),
        NFCE_CLASSE(TzovNFCeGN12_30),  NFCE_CLASSE(TzovNFCeGN12a_20), NFCE_CLASSE(TzovNFCeGN12_34),  NFCE_CLASSE(TzovNFCeGN12a_34),
        NFCE_CLASSE(TzovNFCeGN12_40),  NFCE_CLASSE(TzovNFCeGN12a_40), NFCE_CLASSE(TzovNFCeGN12_44),  NFCE_CLASSE(TzovNFCeGN12a_44),
        NFCE_CLASSE(TzovNFCeGN17),     NFCE_CLASSE(TzovNFCeGN23_10),  NFCE_CLASSE(TzovNFCeGN28),     NFCE_CLASSE(TzovNFCeGN28_2),
        NFCE_CLASSE(TzovNFCeGN28_20),  NFCE_CLASSE(TzovNFCeNA01_10),  NFCE_CLASSE(TzovNFCeGO07),     NFCE_CLASSE(TzovNFCeGO09_10),
        NFCE_CLASSE(TzovNFCeGU01),     NFCE_CLASSE(TzovNFCeGU01_1),   NFCE_CLASSE(TzovNFCeGU05),     NFCE_CLASSE(TzovNFCeGU14_10),
    };
    // The caller gets a reference to the shared table, not a copy. QHash::value gives an empty
    // function for a name that is not there, and calling an empty std::function throws, so the
    // result has to be tested first.
    return todas;
}

} // namespace nfce
