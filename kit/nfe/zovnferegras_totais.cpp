// The rules of the note's totals against the sums of its items, the carrier, the instalments, the
// export and public-purchase data, and the ICMS due to the destination state in interstate sales
// to final consumers.
#include <kit/nfe/zovnferegras_p.h>

#include <kit/nfe/zovnfeexception.h>

namespace nfe {

namespace {

// GX04_1 reads this list: when the carrier's CNPJ and CPF are both blank, or one that is filled
// does not validate, a single item with one of these CFOPs is enough to fail the note.
const QStringList &totaisCombustivelVenda()
{
    // Adjacent literals are joined by the compiler into one string and codigos splits it at the
    // blanks, so a literal followed by another must end in a blank. Without it "5655 " and "5656"
    // would fuse into "56555656" and both codes would drop out of the list.
    static const QStringList l = regras::codigos(
        "1651 1652 1653 1658 1659 1660 1661 1662 2651 2652 2653 2658 2659 2660 2661 2662 5651 5652 5653 5654 5655 "
        "5656 5657 5658 5659 5660 5661 5662 5666 5667 6651 6652 6653 6654 6655 6656 6657 6658 6659 6660 6661 6662 "
        "6666 6667 7651 7654 7667");
    return l;
}

// These CFOPs release an item in two rules: NA01_20 counts it as exempt from the group "NA", and
// NA09_30 skips its rate check when finNFe_B25 is 4 and tpNF_B11 is 0.
const QStringList &totaisPartilha()
{
    // Built once, on the first call, and shared by later calls through the returned reference. An
    // edit here moves both NA01_20 and NA09_30.
    static const QStringList l = regras::codigos(
        "1414 1415 1451 1452 1554 1664 1902 1903 1904 1906 1907 1909 1913 1914 1916 1921 1925 2414 2415 2554 2664 "
        "2902 2903 2904 2906 2907 2909 2913 2914 2916 2921 2925 5664 5665 5902 5903 5906 5907 5909 5913 5916 5925 "
        "6664 6665 6902 6903 6906 6907 6909 6913 6916 6925");
    return l;
}

// The list works in opposite directions: in NA01_20 a listed product excuses a missing group "NA",
// while in NA01_30 it makes a group "NA" that is present an error, provided the group "L1" is
// informed too.
const QStringList &totaisANPPartilha()
{
    static const QStringList l =
        regras::codigos("820101001 820101010 810102001 810102004 810102002 810102003 810101002 "
                        "810101001 810101003 220101003 220101004 220101002 220101001 220101005 "
                        "220101006");
    return l;
}

// First moment from which NA01_30, NA11_10 and NA13_10 judge a note; they return early for one
// issued before it. The text carries its own UTC offset.
const char *const kTotaisJaneiro2016 = "2016-01-01T00:01:00-03:00";
// The later limit. The NA09 rules return for notes issued before it, and NA01_20 counts their
// items as exempt.
const char *const kTotaisJulho2016 = "2016-07-01T00:01:00-03:00";

} // namespace

// A total of group "W" against the sum of the items' field.
class TzovNFeRegraTotal : public TzovNFeRule {
public:
    using TzovNFeRule::TzovNFeRule;

protected:
    // Rounding to cents turns the double into an exact amount, so the callers that compare with ==
    // or != are not misled by binary fractions. NA11_10 uses it for a percentage as well.
    Currency Total(const QString &aCampo) const { return Currency::fromDouble(Valor(aCampo)).roundTo(2); }
    // Shared body of the sum rules. aConta picks the items that enter the sum; the lists that pass
    // {} hand SomaItens an empty function, that is, no filter. With items adding up to 100.00 and
    // a total of 102.00, both tolerances, 1.00 and 0.50, report the error.
    void FalhaSeDifere(const char *aItem, const char *aTotal, double aTolerancia,
                       const std::function<bool()> &aConta = {}) const
    {
        const Currency soma = SomaItens(QLatin1String(aItem), aConta);
        // FALHA_SE expands to an if that already ends in its own semicolon, so the one written
        // here is an empty statement. An else placed after it would not compile.
        FALHA_SE(!Dentro(soma, Total(QLatin1String(aTotal)), aTolerancia));
    }
    // The sum of the filled values is not 0, the total is filled and differs by more than 1.00.
    void FalhaSeSomaInformadaDifere(const char *aItem, const char *aTotal) const
    {
        const QString item = QLatin1String(aItem);
        // Blank fields are kept out of the sum by the filter. The lambda captures item by
        // reference, which holds because it is used only during this call.
        const Currency soma = SomaItens(item, [&] { return Preenchido(item); });
        // Both sides must say something before they are compared: a sum of 0 against a total of
        // 50.00 passes, and so does a sum of 50.00 against a blank total. A sum of 50.00 against
        // 52.00 fails.
        FALHA_SE(soma != Currency() && Preenchido(QLatin1String(aTotal))
                 && !Dentro(soma, Total(QLatin1String(aTotal)), 1.00));
    }
    bool Filled(const char *aCampo) const { return Preenchido(QLatin1String(aCampo)); }
    // The field exists in the layout and is filled.
    bool PreenchidoNoLayout(const QString &aCampo) const
    {
        // GW16b depends on this answer: with false it no longer compares the totals but fails as
        // soon as the items' sum is above 0. Other exceptions are not caught here and pass
        // through.
        try {
            return Preenchido(aCampo);
        } catch (const EzovDataSetFieldNotFoundException &) {
            // A field the layout does not have is not filled.
            return false;
        }
    }
    // What the items' values make of the note's total.
    double ValorDaNota() const
    {
        // Built from the totals of the note, not from its items. With vProd 100, vFrete 10, vDesc
        // 5 and vST 8 the result is 113. The relief in vICMSDeson_W04a is not taken off here;
        // GW16_NT005_2013 subtracts it itself.
        double p = 0;
        // A new component of the note's value belongs in this list, and it then changes both GW16
        // rules that call this method.
        for (const char *c : {"vProd_W07", "vFrete_W08", "vSeg_W09", "vOutro_W15", "vII_W11", "vIPI_W12", "vServ_W18"})
            p += Valor(QLatin1String(c));
        p -= Valor(QStringLiteral("vDesc_W10"));
        // The vST is left out when tpOp_J02 is 2: the figures above then give 105 instead of 113.
        // A blank tpOp_J02 counts as different from 2, so the vST is added.
        if (Campo(QStringLiteral("tpOp_J02")) != QLatin1String("2"))
            p += Valor(QStringLiteral("vST_W06"));
        return p;
    }
};

// The body travels as __VA_ARGS__, so it may hold commas outside parentheses. It runs inside
// execute, after the call to TzovNFeRule::execute, and a return in it ends only the rule.
#define NFE_REGRA_TOTAL(Classe, ...) NFE_REGRA_DE(Classe, TzovNFeRegraTotal, __VA_ARGS__)
// The sum rules of the 4.0 list (tolerance 1.00) and of the later lists (0.50).
#define NFE_TOTAIS(Classe, item, total, ...)                                                                           \
    NFE_REGRA_TOTAL(Classe, FalhaSeDifere(item, total, 1.00, __VA_ARGS__);)                                            \
    NFE_REGRA_TOTAL(Classe##_NT003_2012, FalhaSeDifere(item, total, 0.50, __VA_ARGS__);)

// ---- totals -------------------------------------------------------------------------------------

NFE_TOTAIS(GW03, "vBC_N15", "vBC_W03", [this] { return Campo("CST_N12") != "51"; })
NFE_TOTAIS(GW04, "vICMS_N17", "vICMS_W04", [this] { return !Em("CST_N12", {"40", "41", "50", "51"}); })
NFE_TOTAIS(GW05, "vBCST_N21", "vBCST_W05", {})
NFE_TOTAIS(GW06, "vICMSST_N23", "vST_W06", {})
NFE_TOTAIS(GW07, "vProd_I11", "vProd_W07", [this] { return Campo("indTot_I17b") == "1" && Filled("Orig_N11"); })
NFE_TOTAIS(GW09, "vSeg_I16", "vSeg_W09", {})
NFE_TOTAIS(GW10, "vDesc_I17", "vDesc_W10", {})
NFE_TOTAIS(GW11, "vII_P04", "vII_W11", {})
NFE_TOTAIS(GW12, "vIPI_O14", "vIPI_W12", {})
NFE_TOTAIS(GW13, "vPIS_Q09", "vPIS_W13", [this] { return Filled("Orig_N11"); })
NFE_TOTAIS(GW14, "vCOFINS_S11", "vCOFINS_W14", [this] { return Filled("Orig_N11"); })
NFE_TOTAIS(GW15, "vOutro_I17a", "vOutro_W15", {})
NFE_TOTAIS(GW18, "vProd_I11", "vServ_W18", [this] { return Filled("vISSQN_U04"); })
NFE_TOTAIS(GW19, "vBC_U02", "vBC_W19", {})
NFE_TOTAIS(GW20, "vISSQN_U04", "vISS_W20", {})
NFE_TOTAIS(GW21, "vPIS_Q09", "vPIS_W21", [this] { return Filled("vISSQN_U04"); })
NFE_TOTAIS(GW22, "vCOFINS_S11", "vCOFINS_W22", [this] { return Filled("vISSQN_U04"); })
NFE_REGRA_TOTAL(GW08, FalhaSeDifere("vFrete_I15", "vFrete_W08", 1.00);)
// Summed and compared in cents: a sum that only binary rounding moves is still equal.
NFE_REGRA_TOTAL(GW08_NT003_2012, FALHA_SE(SomaItens("vFrete_I15") != Total("vFrete_W08")))
NFE_REGRA_TOTAL(GW04a, {
    const auto desonerado = [this] { return Em("CST_N12", {"20", "30", "40", "70", "90"}); };
    if (!desonerado())
        return;
    FalhaSeDifere("vICMSDeson_N27a", "vICMSDeson_W04a", 0.50, desonerado);
})
NFE_REGRA_TOTAL(GW16_NT003_2012, {
    if (Campo("tpNF_B11") != "1")
        return;
    FALHA_SE(!Dentro(Valor("vNF_W16"), ValorDaNota(), 0.50));
})
NFE_REGRA_TOTAL(GW16_NT005_2013, {
    if (Campo("tpNF_B11") != "1" || Campo("CFOP_I08").startsWith(QLatin1Char('3')))
        return;
    const Currency nota = Total("vNF_W16"), desonerado = Total("vICMSDeson_W04a");
    const Currency resto = Currency::fromDouble(ValorDaNota()).roundTo(2) - desonerado;
    if (nota == resto + desonerado)
        return;
    FALHA_SE(!Dentro(nota, resto, 1.00));
})
NFE_REGRA_TOTAL(GW16b_NT003_2013, {
    const Currency soma = SomaItens("vTotTrib_M02", [this] { return Filled("vTotTrib_M02"); });
    const bool informado = PreenchidoNoLayout("vTotTrib_W16a");
    FALHA_SE(informado ? !Dentro(soma, Total("vTotTrib_W16a"), 1.00) : soma > Currency());
})
NFE_REGRA_TOTAL(GW16a, FalhaSeSomaInformadaDifere("vTotTrib_M02", "vTotTrib_W16a");)
NFE_REGRA_TOTAL(GW22b, FalhaSeSomaInformadaDifere("vDeducao_U07", "vDeducao_W22b");)
NFE_REGRA_TOTAL(GW22c, FalhaSeSomaInformadaDifere("vOutro_U08", "vOutro_W22c");)
NFE_REGRA_TOTAL(GW22d, FalhaSeSomaInformadaDifere("vDescIncond_U09", "vDescIncond_W22d");)
NFE_REGRA_TOTAL(GW22e, FalhaSeSomaInformadaDifere("vDescCond_U10", "vDescCond_W22e");)
NFE_REGRA_TOTAL(GW22f, FalhaSeSomaInformadaDifere("vISSRet_U11", "vISSRet_W22f");)

// ---- transport, billing and export ------------------------------------------------------------

NFE_REGRA(GX04, FALHA_SE(Preenchido("CNPJ_X04") && !CNPJValido(Campo("CNPJ_X04"))))
NFE_REGRA(GX05, FALHA_SE(Preenchido("CPF_X05") && !CPFValido(Campo("CPF_X05"))))
NFE_REGRA(GX07, FALHA_SE(Preenchido("IE_X07") && Vazio("UF_X10")))
NFE_REGRA(GX17, FALHA_SE(Preenchido("cMunFG_X17") && !ValidarCodigoMunicipio(Campo("cMunFG_X17"))))
NFE_REGRA(GX04_1, {
    if (Campo("finNFe_B25") != "1" || Campo("UF_X10") == "EX")
        return;
    const QString cnpj = Campo("CNPJ_X04"), cpf = Campo("CPF_X05");
    const bool semTransportador = (cnpj.isEmpty() && cpf.isEmpty()) || (!cnpj.isEmpty() && !CNPJValido(cnpj))
                                  || (!cpf.isEmpty() && !CPFValido(cpf));
    FALHA_SE(semTransportador && AlgumItem([this] { return UmDe(Campo("CFOP_I08"), totaisCombustivelVenda()); }));
})
NFE_REGRA_ITEM(GY01, return Grupo("DUP").RecordCount() <= 120;)
NFE_REGRA(GZA01, FALHA_SE(Campo("tpNF_B11") == "1" && Campo("idDest_B11a") == "3" && Vazio("UFSaidaPais_ZA02")
                          && Vazio("xLocExporta_ZA03") && Vazio("xLocDespacho_ZA04")))
NFE_REGRA(GZA01_1, {
    const bool local =
        Preenchido("UFSaidaPais_ZA02") || Preenchido("xLocExporta_ZA03") || Preenchido("xLocDespacho_ZA04");
    FALHA_SE(local && !(Campo("tpNF_B11") != "0" && Campo("idDest_B11a") == "3"));
})
NFE_REGRA(GZB02, FALHA_SE(Campo("motDesICMS_N28") == "8" && Vazio("xNEmp_ZB02")))

// ---- ICMS for the destination state -------------------------------------------------------------

class TzovNFeRegraPartilha : public TzovNFeRegraTotal {
public:
    using TzovNFeRegraTotal::TzovNFeRegraTotal;

protected:
    // The issue date of the note is what decides which rules apply, not the date of any referenced
    // note.
    bool AntesDe(const char *aLimite) const { return Anterior(QStringLiteral("dhEmi_B09"), aLimite); }
    // Reads the current item's field, so call it from inside a walk over the items, as the NA09
    // rules do within AlgumItem.
    bool OrigemImportada() const { return Em(QStringLiteral("orig_N11"), {"1", "2", "3", "8"}); }
    bool ProdutoANPDaPartilha() const { return UmDe(Campo(QStringLiteral("cProdANP_LA02")), totaisANPPartilha()); }
    // A return of notes of 2015 or before: every reference's key is of such a year.
    bool DevolucaoDeNotasAntigas() const
    {
        TXmlDataSetNFe &refs = Grupo(QStringLiteral("NREF"));
        // The empty case must leave here: with no references the search below would find no recent
        // one, and its negation would declare the note an old return.
        if (refs.IsEmpty() || Campo(QStringLiteral("finNFe_B25")) != QLatin1String("4"))
            return false;
        // Looks for a counterexample: one reference of a later year is enough to make the whole
        // answer false.
        return !AlgumRegistro(QStringLiteral("NREF"), [this] {
            const QString chave = Campo(QStringLiteral("refNFe_BA02"));
            // Declared outside the try because the comparison after the catch needs it.
            QString ano;
            try {
                // AAMM holds two digits of the year and two of the month, so "1509" gives "15".
                ano = DecodeChaveNFe(chave, vm50a, DS().DiretorioLogErro()).AAMM.left(2);
            } catch (const nfce::EzovException &) {
                // The rule's own error takes the place of the conversion's.
                GeraErroRegra();
            }
            // The year is compared as two digits: 15 is not above 15 and counts as old, while 16
            // is above it and ends the search.
            return Inteiro(ano, *this) > 15;
        });
    }
    // The items' sum of the field among those whose group "NA" is informed.
    void FalhaSePartilhaDifere(const char *aItem, const char *aTotal, bool aTrocaNull, bool aSemNull)
    {
        const QString item = QLatin1String(aItem);
        // The lambda is more than a filter: it also replaces "NULL" values while SomaItens walks
        // the items, so it has to run with the item in question as the current one.
        const Currency soma = SomaItens(item, [&] {
            // Tested first, so an item without the group is neither changed nor summed.
            if (!GrupoInformado(QStringLiteral("NA")))
                return false;
            // This assigns "0.00" to the item's field, so a rule that only seems to check also
            // writes to the note's data. The match is exact here, whereas the exclusion below
            // ignores case.
            if (aTrocaNull && Campo(item) == QLatin1String("NULL"))
                Atribuir(item, QStringLiteral("0.00"));
            // Both ways of treating "NULL" give the same sum: items of "NULL" and 10.00 make
            // 10.00, whether the first is skipped, as for vFCPUFDest, or counted as 0.00, as for
            // the two vICMS fields.
            return !(aSemNull && Campo(item).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0);
        });
        // The tolerance is fixed at 1.00 for the three W04 rules that use this method.
        FALHA_SE(!Dentro(soma, Total(QLatin1String(aTotal)), 1.00));
    }
};
// Rules made with this macro reach the helpers of both TzovNFeRegraPartilha and TzovNFeRegraTotal,
// since the first derives from the second.
#define NFE_REGRA_PARTILHA(Classe, ...) NFE_REGRA_DE(Classe, TzovNFeRegraPartilha, __VA_ARGS__)

// Demands the group "NA". The first test drops the notes it does not concern: those with tpNF_B11
// of 0, those that miss one of the three values for destination, final consumer and payer
// indicator, those with vBC_U02 filled, and those where the group is already there.
NFE_REGRA_PARTILHA(NA01_20_NT003_2015, {
    if (Campo("tpNF_B11") == "0" || Campo("idDest_B11a") != "2" || Campo("indFinal_B25a") != "1"
        || Campo("indIEDest_E16a") != "9" || Preenchido("vBC_U02") || GrupoInformado("NA"))
        return;
    // The last item decides; a note without items has none that is exempt.
    bool isento = false;
    TXmlDataSetNFe &itens = Grupo("H");
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // The order matters: DevolucaoDeNotasAntigas decodes the keys of the references and can
        // report the rule's error by itself, so it is reached only when the cheaper tests before
        // it have all said no.
        isento = Preenchido("UFST_N24") || AntesDe(kTotaisJulho2016) || UmDe(Campo("CFOP_I08"), totaisPartilha())
                 || ProdutoANPDaPartilha() || DevolucaoDeNotasAntigas() || Campo("UF_C12") == Campo("UF_G09");
    }
    FALHA_SE(!isento);
})
NFE_REGRA_PARTILHA(NA01_30_NT003_2015, {
    if (AntesDe(kTotaisJaneiro2016))
        return;
    FALHA_SE(AlgumItem([this] {
        // The counterpart of NA01_20: here the group "NA" is present although one of the
        // conditions for it does not hold. One such item fails the note.
        return GrupoInformado("NA")
               && (Campo("idDest_B11a") != "2" || Campo("indFinal_B25a") != "1" || Campo("indIEDest_E16a") != "9"
                   || Preenchido("vBC_U02") || (GrupoInformado("L1") && ProdutoANPDaPartilha()));
    }));
})
NFE_REGRA_PARTILHA(NA09_10_NT003_2015, {
    if (AntesDe(kTotaisJulho2016))
        return;
    FALHA_SE(AlgumItem([this] { return GrupoInformado("NA") && Valor("pICMSInter_NA09") == 4 && !OrigemImportada(); }));
})
NFE_REGRA_PARTILHA(NA09_20_NT003_2015, {
    if (AntesDe(kTotaisJulho2016))
        return;
    FALHA_SE(AlgumItem([this] {
        const double aliquota = Valor("pICMSInter_NA09");
        return (aliquota == 7 || aliquota == 12) && !OrigemImportada();
    }));
})
NFE_REGRA_PARTILHA(NA09_30_NT003_2015, {
    if (AntesDe(kTotaisJulho2016))
        return;
    FALHA_SE(AlgumItem([this] {
        // These entry returns are released before their rate is looked at, so any rate passes for
        // them.
        if (Campo("finNFe_B25") == "4" && Campo("tpNF_B11") == "0" && UmDe(Campo("CFOP_I08"), totaisPartilha()))
            return false;
        // A blank rate leaves before it is read as a number; otherwise it would be held against 7
        // and 12 below.
        if (Vazio("pICMSInter_NA09"))
            return false;
        const double aliquota = Valor("pICMSInter_NA09");
        // A rate of 4 is accepted here whatever the states; NA09_10 is the rule that ties it to
        // the origin of the goods.
        if (aliquota == 4)
            return false;
        // A rate other than 4, 7 and 12, such as 18, fails at once. A rate of 12 passes without a
        // look at the states, which are consulted only for 7.
        return (aliquota != 7 && aliquota != 12)
               || (aliquota == 7 && !UmDe(Campo("UF_C12"), regras::ufOrigem7())
                   && !UmDe(Campo("UF_E12"), regras::ufDestino7()));
    }));
})
NFE_REGRA_PARTILHA(NA11_10_NT003_2015, {
    if (AntesDe(kTotaisJaneiro2016))
        return;
    const int ano = Inteiro(Campo("dhEmi_B09").left(4), *this);
    static const QHash<int, int> percentual{{2016, 40}, {2017, 60}, {2018, 80}, {2019, 100}};
    if (!percentual.contains(ano))
        return;
    FALHA_SE(AlgumItem([&] {
        // The share must match exactly once rounded to two decimals: a note issued in 2017 has to
        // carry 60.00, and 59.99 fails. Years that are not in the table have already returned
        // above, so a note of 2020 is not judged.
        return GrupoInformado("NA") && Preenchido("pICMSInterPart_NA11")
               && Total("pICMSInterPart_NA11") != Currency::fromDouble(percentual.value(ano));
    }));
})
NFE_REGRA_PARTILHA(NA13_10_NT003_2015, {
    if (AntesDe(kTotaisJaneiro2016))
        return;
    FALHA_SE(AlgumItem([this] {
        // The expected amount keeps its fractions of a cent: a base of 33.33 at 2 % gives 0.6666,
        // and an informed 0.67 differs by 0.0034, within the tolerance of 0.01.
        const double calculado = Valor("vBCUFDest_NA03") * Valor("pFCPUFDest_NA05") / 100,
                     informado = Valor("vFCPUFDest_NA13");
        // With both amounts at 0 there is nothing to compare. If only one is filled the rule still
        // bites: an informed 5.00 without a base fails against 0.
        return calculado + informado > 0 && !Dentro(informado, calculado, 0.01);
    }));
})
NFE_REGRA_PARTILHA(W04c_10_NT003_2015, FalhaSePartilhaDifere("vFCPUFDest_NA13", "vFCPUFDest_W04c", false, true);)
NFE_REGRA_PARTILHA(W04e_10_NT003_2015, FalhaSePartilhaDifere("vICMSUFDest_NA15", "vICMSUFDest_W04e", true, false);)
NFE_REGRA_PARTILHA(W04g_10_NT003_2015, FalhaSePartilhaDifere("vICMSUFRemet_NA17", "vICMSUFRemet_W04g", true, false);)

const QHash<QString, regras::Fabrica> &regras::classesTotais()
{
    // The key is the macro argument as text, without the "TzovNFe" prefix, which is how the
    // catalogue rows spell their classe. A new rule must be added here as well as defined above,
    // and NFE_TOTAIS defines two classes, so it takes two lines: GW03 and GW03_NT003_2012, for
    // example.
    static const QHash<QString, Fabrica> c{
        NFE_CLASSE(GW03),
        NFE_CLASSE(GW04),
        NFE_CLASSE(GW05),
        NFE_CLASSE(GW06),
        NFE_CLASSE(GW07),
        NFE_CLASSE(GW09),
        NFE_CLASSE(GW10),
        NFE_CLASSE(GW11),
        NFE_CLASSE(GW12),
        NFE_CLASSE(GW13),
        NFE_CLASSE(GW14),
        NFE_CLASSE(GW15),
        NFE_CLASSE(GW18),
        NFE_CLASSE(GW19),
        NFE_CLASSE(GW20),
        NFE_CLASSE(GW21),
        NFE_CLASSE(GW22),
        NFE_CLASSE(GW03_NT003_2012),
        NFE_CLASSE(GW04_NT003_2012),
        NFE_CLASSE(GW05_NT003_2012),
        NFE_CLASSE(GW06_NT003_2012),
        NFE_CLASSE(GW07_NT003_2012),
        NFE_CLASSE(GW09_NT003_2012),
        NFE_CLASSE(GW10_NT003_2012),
        NFE_CLASSE(GW11_NT003_2012),
        NFE_CLASSE(GW12_NT003_2012),
        NFE_CLASSE(GW13_NT003_2012),
        NFE_CLASSE(GW14_NT003_2012),
        NFE_CLASSE(GW15_NT003_2012),
        NFE_CLASSE(GW18_NT003_2012),
        NFE_CLASSE(GW19_NT003_2012),
        NFE_CLASSE(GW20_NT003_2012),
        NFE_CLASSE(GW21_NT003_2012),
        NFE_CLASSE(GW22_NT003_2012),
        NFE_CLASSE(GW08),
        NFE_CLASSE(GW08_NT003_2012),
        NFE_CLASSE(GW04a),
        NFE_CLASSE(GW16_NT003_2012),
        NFE_CLASSE(GW16_NT005_2013),
        NFE_CLASSE(GW16b_NT003_2013),
        NFE_CLASSE(GW16a),
        NFE_CLASSE(GW22b),
        NFE_CLASSE(GW22c),
        NFE_CLASSE(GW22d),
        NFE_CLASSE(GW22e),
        NFE_CLASSE(GW22f),
        NFE_CLASSE(GX04),
        NFE_CLASSE(GX05),
        NFE_CLASSE(GX07),
        NFE_CLASSE(GX17),
        NFE_CLASSE(GX04_1),
        NFE_CLASSE(GY01),
        NFE_CLASSE(GZA01),
        NFE_CLASSE(GZA01_1),
        NFE_CLASSE(GZB02),
        NFE_CLASSE(NA01_20_NT003_2015),
        NFE_CLASSE(NA01_30_NT003_2015),
        NFE_CLASSE(NA09_10_NT003_2015),
        NFE_CLASSE(NA09_20_NT003_2015),
        NFE_CLASSE(NA09_30_NT003_2015),
        NFE_CLASSE(NA11_10_NT003_2015),
        NFE_CLASSE(NA13_10_NT003_2015),
        NFE_CLASSE(W04c_10_NT003_2015),
        NFE_CLASSE(W04e_10_NT003_2015),
        NFE_CLASSE(W04g_10_NT003_2015),
    };
    return c;
}

} // namespace nfe
