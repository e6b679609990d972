// The rules of the items: product codes, CFOP against the direction and destination, NCM, import
// and export data, fuel, and the ICMS, IPI, PIS, COFINS and ISSQN of each item.
#include <kit/nfe/zovnferegras_p.h>

namespace nfe {

namespace {

// GI08_12 and GI08_13 read this list from opposite sides: an item of a note of finality 4 passes
// with these codes, and an item of a note whose finality is neither 4 nor 2 fails with them. A
// code added here changes both rules. For finality 4 the codes 1949 and 2949 also pass, but only
// when indIEDest is 9, so the rule holds them itself.
const QStringList &itensDevolucao()
{
    // Adjacent literals join into a single string, so the blank that ends each piece is what keeps
    // 2203 and 2204 two codes instead of 22032204. The static local is filled on the first call
    // and lives until the program ends, which is why a reference to it can be returned.
    static const QStringList l = regras::codigos(
        "1201 1202 1203 1204 1208 1209 1410 1411 1503 1504 1505 1506 1553 1660 1661 1662 1918 1919 2201 2202 2203 "
        "2204 2208 2209 2410 2411 2503 2504 2505 2506 2553 2660 2661 2662 2918 2919 3201 3202 3211 3503 3553 5201 "
        "5202 5208 5209 5210 5410 5411 5412 5413 5503 5553 5555 5556 5660 5661 5662 5918 5919 5921 6201 6202 6208 "
        "6209 6210 6410 6411 6412 6413 6503 6553 6555 6556 6660 6661 6662 6918 6919 6921 7201 7202 7210 7211 7553 "
        "7556");
    return l;
}

const QStringList &itensCombustivel()
{
    static const QStringList l = regras::codigos(
        "1651 1652 1653 1658 1659 1660 1661 1662 1663 1664 2651 2652 2653 2658 2659 2660 2661 2662 2663 2664 3651 "
        "3652 3653 5651 5652 5653 5654 5655 5656 5657 5658 5659 5660 5661 5662 5663 5664 5665 5666 5667 6651 6652 "
        "6653 6654 6655 6656 6657 6658 6659 6660 6661 6662 6663 6664 6665 6666 6667 7651 7654 7667");
    return l;
}

// GN28_1_NT003_2012 accepts motDesICMS 7 on these codes alone. The list differs from the 2013 one
// in six codes: 5910 and 6910 stand only here, while 6651, 6652, 6654 and 6655 stand only there.
const QStringList &itensZFM()
{
    static const QStringList l =
        regras::codigos("1203 1204 1208 1209 2203 2204 2208 2209 5109 5110 5151 5152 5658 6109 "
                        "6110 6122 6123 6151 6152 6910 5910 5120 5651 5652 5654 5655 5659 6120 "
                        "6658 6659");
    return l;
}

const QStringList &itensZFM2013()
{
    static const QStringList l =
        regras::codigos("1203 1204 1208 1209 2203 2204 2208 2209 5109 5110 5120 5151 5152 5651 "
                        "5652 5654 5655 5658 5659 6109 6110 6120 6122 6123 6151 6152 6651 6652 "
                        "6654 6655 6658 6659");
    return l;
}

// Items with these codes leave Quatro before their origin and rate are looked at, in each of its
// three variants. The codes all start with 6, so without the list they would go on towards the 4 %
// ceiling like other interstate items.
const QStringList &itensInterestaduaisExcecao()
{
    static const QStringList l =
        regras::codigos("6201 6202 6208 6209 6210 6410 6411 6412 6413 6503 6553 6555 6556 6660 "
                        "6661 6662 6664 6665 6902 6903 6906 6907 6909 6913 6916 6918 6919 6921 "
                        "6925");
    return l;
}

// Variant A of Quatro alone consults these ANP codes; under B and C the product releases nothing.
const QStringList &itensANPGLP()
{
    static const QStringList l = regras::codigos("220101001 220101002 220101003 220101004 220101005 220101006");
    return l;
}

} // namespace

// The CFOP of the item the rule stands on, and the lists it is tested against.
class TzovNFeRegraItemCfop : public TzovNFeTemplateItem {
public:
    using TzovNFeTemplateItem::TzovNFeTemplateItem;

    // These codes release an item from the CST and CSOSN limits of N12_70, N12_80 and N12a_70. In
    // N12_80 they help CST 50 only; CST 51 fails whatever the CFOP.
    static const QStringList &NaoContribuinte()
    {
        static const QStringList l = regras::codigos("5915 5916 6915 6916 5912 5913");
        return l;
    }

protected:
    QString Cfop() const { return Campo(QStringLiteral("CFOP_I08")); }
    // The CFOP starts with one of the digits.
    bool CfopComeca(const char *aDigitos) const
    {
        const QString c = Cfop();
        // The argument is a set of digits, not a prefix: "15" holds for 1102 and for 5102, and not
        // for 6102. The empty test has to come first because at(0) needs a character. An empty
        // CFOP gives false, so a rule that negates the call, such as GI08_5 or GI50, treats it as
        // a code of the wrong kind.
        return !c.isEmpty() && QByteArray(aDigitos).contains(c.at(0).toLatin1());
    }
    // Compares the whole code. Braced literals match this overload directly, so the QStringList
    // one is reached with the ready lists only.
    bool CfopEm(std::initializer_list<const char *> aCodigos) const { return UmDe(Cfop(), aCodigos); }
    bool CfopEm(const QStringList &aCodigos) const { return UmDe(Cfop(), aCodigos); }
    // The consumption state of the fuel group by the layout of the rule's manual.
    QString UFConsumo() const
    {
        // GI08_3 and GI08_4 compare the result with the issuer's state, and a blank result counts
        // as a different state. GI08_4 therefore fails a 1xxx item with the other party in another
        // state when IE_C17 is filled and no consumption state is given.
        return Campo(VersaoManual() == vm50a ? QStringLiteral("UFCons_LA06") : QStringLiteral("UFCons_L120"));
    }
    QString ProdutoANP() const
    {
        return Campo(VersaoManual() == vm50a ? QStringLiteral("cProdANP_LA02") : QStringLiteral("cProdANP_L102"));
    }
};

// A rule over the whole note that looks at the items' CFOPs.
class TzovNFeRegraNotaCfop : public TzovNFeRegraItemCfop {
public:
    using TzovNFeRegraItemCfop::TzovNFeRegraItemCfop;
    void execute() override
    {
        // Naming TzovNFeRule skips any execute of the item template in between, so the body runs
        // once for the note. A body that has to see each item walks them itself, with AlgumItem or
        // with a loop over group H.
        TzovNFeRule::execute();
        Avaliar();
    }

protected:
    // The verdict is given through FALHA_SE, whose condition describes the fault. That is the
    // reverse of the item rules, where the returned expression is true for an item that passes, so
    // a condition moved from one kind to the other must be negated.
    virtual void Avaliar() = 0;
    bool ExpressaoDeValidacao() override { return true; }
};

// The body is taken as __VA_ARGS__ because the preprocessor splits arguments at commas outside
// parentheses, even inside braces. A body that declares two variables in one statement would
// otherwise be cut in two.
#define NFE_REGRA_CFOP(Classe, ...) NFE_REGRA_DE_ITEM(Classe, TzovNFeRegraItemCfop, __VA_ARGS__)
// The body becomes Avaliar, so a plain return in it ends the rule without a fault. The expansion
// already closes the class with its semicolon, and uses of the macro add none. A new rule also
// needs its NFE_CLASSE line in classesItens, or the table has no factory for it.
#define NFE_REGRA_NOTA_CFOP(Classe, ...)                                                                               \
    class TzovNFe##Classe : public TzovNFeRegraNotaCfop {                                                              \
    public:                                                                                                            \
        using TzovNFeRegraNotaCfop::TzovNFeRegraNotaCfop;                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        void Avaliar() override { __VA_ARGS__ }                                                                        \
    };

// ---- product, CFOP and NCM ----------------------------------------------------------------------

NFE_REGRA_ITEM(GI01, return Grupo("DI").RecordCount() <= 100;)
NFE_REGRA_ITEM(GI18, return Grupo("ADI").RecordCount() <= 100;)
NFE_REGRA_ITEM(GI03, return ValidarGTIN(Campo("cEAN_I03"));)
NFE_REGRA_ITEM(GI12, return ValidarGTIN(Campo("cEANTrib_I12"));)
NFE_REGRA_ITEM(GI05_2, return Campo("NCM_I05").size() == 8;)
NFE_REGRA_ITEM(GI05_3, return !(Campo("NCM_I05") == "00" && Campo("finNFe_B25") != "3");)
NFE_REGRA(GI05_10, FALHA_SE(AlgumItem([this] {
              const QString ncm = Campo("NCM_I05");
              // "00" is accepted in place of a full code, here for any finality. Otherwise only
              // the length is tested: eight characters pass, four fail, and an empty NCM has
              // length 0 and fails too.
              return ncm != "00" && ncm.size() != 8;
          })))
NFE_REGRA_CFOP(GI08, return !(Campo("tpNF_B11") == "1" && CfopComeca("123"));)
NFE_REGRA_CFOP(GI08_1, return !(Campo("tpNF_B11") == "0" && CfopComeca("567"));)
NFE_REGRA_CFOP(GI08_2, return !(CfopComeca("37") && Campo("UF_E12") != "EX");)
NFE_REGRA_CFOP(GI08_3, {
    if (!CfopComeca("5") || Campo("UF_E12") == Campo("UF_C12") || Vazio("IE_E17") || UFConsumo() == Campo("UF_C12"))
        return true;
    return Campo("modFrete_X02") == "9";
})
NFE_REGRA_CFOP(GI08_4, return !(CfopComeca("1") && Campo("UF_E12") != Campo("UF_C12") && Preenchido("IE_C17")
                                && UFConsumo() != Campo("UF_C12"));)
NFE_REGRA_CFOP(GI08_5, return !(!CfopComeca("15") && Campo("UF_E12") == Campo("UF_C12"));)
NFE_REGRA_CFOP(GI08_5_NT005_2013,
               return !(CfopComeca("15") && Campo("idDest_B11a") != "1" && Campo("UF_E12") == Campo("UF_C12"));)
NFE_REGRA_CFOP(GI08_7, return !(!GrupoInformado("DI") && CfopComeca("3") && !CfopEm({"3201", "3202", "3503", "3553"}));)
NFE_REGRA_CFOP(GI08_8, return !(CfopComeca("7") && (Vazio("UFEmbarq_ZA02") || Vazio("xLocEmbarq_ZA03")));)
NFE_REGRA_CFOP(GI08_8_NT005_2013,
               return !(CfopComeca("7") && (Vazio("UFSaidaPais_ZA02") || Vazio("xLocExporta_ZA03")));)
NFE_REGRA_CFOP(GI08_9, {
    if (!CfopComeca("37") || Campo("idDest_B11a") == "3")
        return true;
    return !AlgumItem([this] { return Campo("UFCons_LA06") != "EX" && !CfopComeca("7"); });
})
NFE_REGRA_CFOP(GI08_10, return !(CfopComeca("26") && Campo("idDest_B11a") != "2");)
NFE_REGRA_CFOP(GI08_12, return !(Campo("finNfe_B25") == "4" && !CfopEm(itensDevolucao())
                                 && (Campo("indIEDest_E16a") != "9" || !CfopEm({"1949", "2949"})));)
NFE_REGRA_CFOP(GI08_13, return !(!Em("finNfe_B25", {"4", "2"}) && CfopEm(itensDevolucao()));)

// The first import item without the group's data decides.
class TzovNFeRegraImportacao : public TzovNFeRegraNotaCfop {
public:
    using TzovNFeRegraNotaCfop::TzovNFeRegraNotaCfop;

protected:
    // aPermitidos holds the codes that may go without the group. An item of 3102 without it fails
    // and one of 3202 does not, while items that have the group or do not start with 3 are passed
    // over.
    void FalhaSemGrupo(const char *aGrupo, std::initializer_list<const char *> aPermitidos)
    {
        TXmlDataSetNFe &itens = Grupo(QStringLiteral("H"));
        for (itens.First(); !itens.Eof(); itens.Next()) {
            if (CfopComeca("3") && !GrupoInformado(QLatin1String(aGrupo))) {
                FALHA_SE(!CfopEm(aPermitidos));
                // The verdict is taken on this item either way, so the walk ends even when its
                // code is a permitted one.
                return;
            }
        }
    }
};
#define NFE_REGRA_IMPORTACAO(Classe, ...)                                                                              \
    class TzovNFe##Classe : public TzovNFeRegraImportacao {                                                            \
    public:                                                                                                            \
        using TzovNFeRegraImportacao::TzovNFeRegraImportacao;                                                          \
                                                                                                                       \
    protected:                                                                                                         \
        void Avaliar() override { __VA_ARGS__ }                                                                        \
    };
// Code 3949 may go without group O but not without group P; the other four codes may go without
// either.
NFE_REGRA_IMPORTACAO(GI08_120_NT005_2013, FalhaSemGrupo("O", {"3202", "3211", "3503", "3553", "3949"});)
NFE_REGRA_IMPORTACAO(GI08_130_NT005_2013, FalhaSemGrupo("P", {"3202", "3211", "3503", "3553"});)
NFE_REGRA_NOTA_CFOP(I08_190_NT015_002, FALHA_SE(AlgumItem([this] {
                        return CfopEm({"3503", "7501"}) && Vazio("refNFe_BA02");
                    })))
NFE_REGRA_ITEM(GI17_10, return !(Preenchido("vDesc_I17") && Valor("vDesc_I17") > Valor("vProd_I11"));)
NFE_REGRA_ITEM(GI23_10, {
    if (Vazio("dDesemb_I23"))
        return true;
    const QDate desembaraco = Data("dDesemb_I23"), hoje = Agora().date();
    return !(desembaraco > hoje || qAbs(desembaraco.daysTo(hoje)) / 365.25 >= 6);
})
NFE_REGRA_ITEM(GI23_b, return !(Campo("tpViaTransp_I23a") == "1" && Vazio("vAFRMM_I23b"));)
NFE_REGRA_ITEM(GI23_d, return !(Vazio("CNPJ_I23d") && Em("tpIntermedio_I23c", {"2", "3"}));)
NFE_REGRA_ITEM(GI23d_1, return !(Preenchido("CNPJ_I23d") && !CNPJValido(Campo("CNPJ_I23d")));)
NFE_REGRA_ITEM(GI23_e, return !(Vazio("UFTerceiro_I23e") && Em("tpIntermedio_I23c", {"2", "3"}));)
NFE_REGRA_CFOP(GI29_a, return !(Vazio("nDraw_I29a") && CfopEm({"3127", "3211"}));)
// An item's export group belongs to an export (or import) CFOP.
NFE_REGRA_CFOP(GI50, return !GrupoInformado("DETEXPORT") || CfopComeca("37");)
NFE_REGRA_CFOP(GI51, return !(Vazio("nDraw_I51") && CfopEm({"7127", "7211"}));)
NFE_REGRA_ITEM(GI54, return Vazio("chNFe_I54") || DigitoChaveValido(Campo("chNFe_I54"));)
NFE_REGRA_ITEM(GI54_1, return Vazio("chNFe_I54") || Campo("chNFe_I54").mid(20, 2) == "55";)

// ---- fuel ---------------------------------------------------------------------------------------

NFE_REGRA_CFOP(GL101_NT003_2012,
               return !AlgumItem([this] { return CfopEm(itensCombustivel()) && ProdutoANP().isEmpty(); });)
NFE_REGRA_ITEM(GL102a, return !(Campo("cProdANP_LA02") != "210203001" && Preenchido("pMixGN_LA03"));)
NFE_REGRA_CFOP(GLA11_10, return !(Preenchido("nBico_LA12") && !CfopEm({"5656", "5667"}));)
NFE_REGRA_ITEM(GLA16_10, return !(Preenchido("vEncFin_LA16") && Valor("vEncFin_LA16") < Valor("vEncIni_LA15"));)
NFE_REGRA_ITEM(GLB01_3, return !(Preenchido("nRECOPI_LB01") && Campo("nRECOPI_LB01").size() != 20);)

// ---- ICMS ---------------------------------------------------------------------------------------

NFE_REGRA_CFOP(GN12, {
    if (!CfopComeca("7"))
        return true;
    const QString crt = Campo("CRT_C21");
    return !((crt == "3" && Campo("CST_N12") != "41") || (crt == "1" && Campo("CSOSN_N12a") != "300"));
})

// The 4 % rate of imported goods in interstate sales: the tests that let an item pass, in order.
class TzovNFeRegraQuatroPorCento : public TzovNFeRegraItemCfop {
public:
    using TzovNFeRegraItemCfop::TzovNFeRegraItemCfop;

protected:
    // The variants share one chain and differ at four points: A also releases the listed ANP
    // products and can read the date from dhEmi_B09, B adds origin 8, and C releases recipients
    // with indIEDest 9.
    enum Variante { A, B, C };
    // Each early exit returns true, so an item is refused only by the last line, once no release
    // applies to it. Take a 6102 item with a filled IE, origin 1, CST 00, a date in 2014 and none
    // of the special cases: it gets that far in all three variants, passes with a rate of 4 and
    // fails with 12.
    bool Quatro(Variante v) const
    {
        if (Campo(QStringLiteral("finNFe_B25")) == QLatin1String("2") && ReferenciaAnterior2013())
            return true;
        if (CfopEm({"6929", "6107", "6108"}) || Em(QStringLiteral("tpOp_J02"), {"2", "3"}))
            return true;
        if (v == A && UmDe(ProdutoANP(), itensANPGLP()))
            return true;
        if (CfopEm(itensInterestaduaisExcecao())
            || (v == C && Campo(QStringLiteral("indIEDest_E16a")) == QLatin1String("9")))
            return true;
        if (!CfopComeca("6") || Vazio(QStringLiteral("IE_E17"))
            || Campo(QStringLiteral("IE_E17")) == QLatin1String("ISENTO"))
            return true;
        // An item of origin 8 goes on to the ceiling in B and is let through in A and C.
        const bool origem = v == B ? Em(QStringLiteral("orig_N11"), {"1", "2", "3", "8"})
                                   : Em(QStringLiteral("orig_N11"), {"1", "2", "3"});
        // An item without a CST, such as one that carries a CSOSN instead, is released here, as
        // CST 40 or 60 is.
        if (!origem || !Em(QStringLiteral("CST_N12"), {"00", "10", "20", "70", "90"}))
            return true;
        const QString emissao =
            v == A && VersaoManual() == vm50a ? QStringLiteral("dhEmi_B09") : QStringLiteral("dEmi_B09");
        if (Anterior(emissao, "2013-01-01"))
            return true;
        return Valor(QStringLiteral("pICMS_N16")) <= 4;
    }

private:
    bool ReferenciaAnterior2013() const
    {
        return AlgumRegistro(QStringLiteral("NREF"), [this] {
            const QString chave = Campo(QStringLiteral("refNFe_B13")), aamm = Campo(QStringLiteral("AAMM_B16"));
            // In an access key the state's two digits come first and the year's two follow, so
            // mid(2, 2) of a key that starts with 3512 is 12, which is below 13. AAMM starts with
            // the year: 1305 gives 13 and does not count. The empty tests keep blank text away
            // from Inteiro when a reference fills only one of the two fields.
            return (!chave.isEmpty() && Inteiro(chave.mid(2, 2), *this) < 13)
                   || (!aamm.isEmpty() && Inteiro(aamm.left(2), *this) < 13);
        });
    }
};
NFE_REGRA_DE_ITEM(GN16_NT005_2012, TzovNFeRegraQuatroPorCento, return Quatro(A);)
NFE_REGRA_DE_ITEM(GN16_NT006_2013, TzovNFeRegraQuatroPorCento, return Quatro(B);)
NFE_REGRA_DE_ITEM(GN16_04, TzovNFeRegraQuatroPorCento, return Quatro(C);)

NFE_REGRA_ITEM(GN16a, return Campo("CST_N12") != "51"
                             || Dentro(Valor("vICMSOp_N16a"), Valor("pICMS_N16") / 100 * Valor("vBC_N15"), 1.00);)
NFE_REGRA_ITEM(GN16c, return Campo("CST_N12") != "51"
                             || Dentro(Valor("vICMSDif_N16c"), Valor("pDif_N16b") / 100 * Valor("vICMSOp_N16a"), 1.00);)
NFE_REGRA_ITEM(GN17, {
    if (!Em("CST_N12", {"00", "10", "20", "51", "70", "90"}) || Campo("finNFe_B25") != "1")
        return true;
    return Dentro(Valor("vICMS_N17"), Valor("vBC_N15") * Valor("pICMS_N16") / 100, 1.00);
})
NFE_REGRA_ITEM(GN17_NT005_2013,
               return Campo("CST_N12") != "51"
                      || Dentro(Valor("vICMS_N17"), Valor("vICMSOp_N16a") - Valor("vICMSDif_N16c"), 1.00);)
NFE_REGRA_ITEM(GN17_2, {
    if (!Em("CST_N12", {"00", "10", "20", "70", "90"}) || Campo("finNFe_B25") != "1")
        return true;
    return Dentro(Valor("vICMS_N17"), Valor("pICMS_N16") / 100 * Valor("vBC_N15"), 1.00);
})
NFE_REGRA_ITEM(GN28, return !(Campo("motDesICMS_N28") == "7" && Vazio("ISUF_E18"));)
NFE_REGRA_CFOP(GN28_1, return !(Campo("motDesICMS_N28") == "7" && !CfopEm({"6109", "6110"}));)
// The desonerated value is never missing in the lists that hold it.
NFE_REGRA_ITEM(GN28_2, return true;)
NFE_REGRA_CFOP(GN28_NT003_2012, return !(Campo("motDesICMS_N28") == "7" && Vazio("ISUF_E18") && !CfopComeca("12"));)
NFE_REGRA_CFOP(GN28_1_NT003_2012, return !(Campo("motDesICMS_N28") == "7" && !CfopEm(itensZFM()));)
NFE_REGRA_CFOP(GN28_2_NT005_2013, return !(Campo("motDesICMS_N28") == "7" && !CfopEm(itensZFM2013()));)

NFE_REGRA_NOTA_CFOP(N12_70_NT003_2015, {
    if (Anterior("dhEmi_B09", "2016-07-01T00:01:00-03:00") || GrupoInformado("J") || Campo("tpNF_B11") == "0")
        return;
    TXmlDataSetNFe &itens = Grupo("H");
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // An item of the Simples Nacional has no CST to judge (its CSOSN is N12a.70's).
        if (Campo("indIEDest_E16a") == "9" && Preenchido("CST_N12") && !Em("CST_N12", {"00", "20", "40", "41", "60"})) {
            // The first item with a CST outside the list settles the rule. CST 10 under CFOP 5102
            // fails unless tpOp is 2 or 3; under 5915 it passes, and the walk ends there in both
            // cases.
            FALHA_SE(!Em("tpOp_J02", {"2", "3"}) && !CfopEm(NaoContribuinte()));
            return;
        }
    }
})
NFE_REGRA_NOTA_CFOP(N12_80_NT003_2015, {
    if (Anterior("dhEmi_B09", "2016-07-01T00:01:00-03:00") || Campo("indIEDest_E16a") != "2")
        return;
    FALHA_SE(AlgumItem([this] {
        const QString cst = Campo("CST_N12");
        // For indIEDest 2, CST 51 is refused outright and CST 50 only outside the listed codes: 50
        // passes with 5915 and fails with 5102.
        return cst == "51" || (cst == "50" && !CfopEm(NaoContribuinte()));
    }));
})
NFE_REGRA_NOTA_CFOP(N12a_70_NT003_2015, {
    if (Anterior("dhEmi_B09", "2016-07-01T00:01:00-03:00") || Campo("indIEDest_E16a") != "9"
        || Campo("tpNF_B11") == "0")
        return;
    FALHA_SE(AlgumItem([this] {
        // The filled test leaves items with a CST to N12_70. An item released by its CFOP does not
        // end the search here, so a later item with CSOSN 101 and CFOP 5102 still fails the note.
        return Preenchido("CSOSN_N12a") && !Em("CSOSN_N12a", {"102", "103", "300", "400", "500"})
               && !CfopEm(NaoContribuinte());
    }));
})
NFE_REGRA_NOTA_CFOP(N16_20_NT003_2015, {
    if (Campo("UF_C12") == Campo("UF_G09") || Campo("indIEDest_E16a") == "9" || Em("tpOp_J02", {"2", "3"})
        || Campo("finNFe_B25") == "4" || !CfopComeca("6") || Em("orig_N11", {"1", "2", "3", "8"}))
        return;
    const double aliquota = Valor("pICMSInter_NA09");
    FALHA_SE(
        aliquota > 12
        || (aliquota > 7 && UmDe(Campo("UF_C12"), regras::ufOrigem7()) && UmDe(Campo("UF_E12"), regras::ufDestino7())));
})
NFE_REGRA(N23_10_NT003_2015, {
    if (Anterior("dhEmi_B09", "2016-04-01T00:01:00-03:00") || GrupoInformado("NA"))
        return;
    FALHA_SE(AlgumItem([this] {
        // The parentheses around the two code lists matter, since && binds before ||: without them
        // a matching CSOSN with no UFST would fail the note even with the CEST filled. A vICMSST
        // of 0 asks for no CEST.
        return Vazio("CEST_I05c") && Preenchido("vICMSST_N23") && Valor("vICMSST_N23") != 0
               && (Em("CST_N12", {"10", "30", "60", "70", "90"})
                   || Em("CSOSN_N12a", {"201", "202", "203", "500", "900"}))
               && Vazio("UFST_N24");
    }));
})

// ---- IPI, PIS, COFINS and ISSQN -----------------------------------------------------------------

NFE_REGRA_ITEM(GO09_10, {
    const QString cst = Campo("CST_O09"), enq = Campo("cEnq_O06");
    if (cst.isEmpty())
        return true;
    return !((UmDe(cst, {"02", "52"}) && !enq.startsWith(QLatin1Char('3')))
             || (UmDe(cst, {"04", "54"}) && !enq.startsWith(QLatin1Char('0')))
             || (UmDe(cst, {"05", "55"}) && !enq.startsWith(QLatin1Char('1'))));
})
NFE_REGRA_ITEM(GQ01_2, {
    for (const char *c : {"CST_Q06", "CST_Q02", "vBC_Q07", "pPIS_Q08", "vPIS_Q09", "qBCProd_Q10", "vAliqProd_Q11"}) {
        // One filled field is enough, so the order of the seven names has no effect on the result.
        // The item fails only when the loop runs out with none of them filled.
        if (Preenchido(QLatin1String(c)))
            return true;
    }
    return false;
})
NFE_REGRA_ITEM(GS01_2, {
    for (const char *c : {"CST_S06", "vBC_S07", "pCOFINS_S08", "qBCProd_S09", "vAliqProd_S10", "vCOFINS_S11"}) {
        // The COFINS fields are judged apart from the PIS ones: an item with PIS data alone passes
        // GQ01_2 and fails here.
        if (Preenchido(QLatin1String(c)))
            return true;
    }
    return false;
})
NFE_REGRA(GU01, FALHA_SE(GrupoInformado("U") && Vazio("IM_C19")))
NFE_REGRA(GU05, FALHA_SE(Preenchido("cMunFG_U05") && !ValidarCodigoMunicipio(Campo("cMunFG_U05"))))
NFE_REGRA(GU05_10,
          FALHA_SE(Preenchido("cMunFG_U05") && !ValidarCodigoMunicipio(Campo("cMunFG_U05")) && Campo("UF_E12") != "EX"))
NFE_REGRA(U14_10_NT015_002, FALHA_SE(Preenchido("cMun_U14") && !ValidarCodigoMunicipio(Campo("cMun_U14"))))

const QHash<QString, regras::Fabrica> &regras::classesItens()
{
    // A rule has to be defined above this point to be listed. Rules with several wordings, such as
    // GN16_NT005_2012, GN16_NT006_2013 and GN16_04, are all entered; nothing here chooses among
    // them, so the caller has to ask for the right name.
    static const QHash<QString, Fabrica> c{
        NFE_CLASSE(GI01),
        NFE_CLASSE(GI18),
        NFE_CLASSE(GI03),
        NFE_CLASSE(GI12),
        NFE_CLASSE(GI05_2),
        NFE_CLASSE(GI05_3),
        NFE_CLASSE(GI05_10),
        NFE_CLASSE(GI08),
        NFE_CLASSE(GI08_1),
        NFE_CLASSE(GI08_2),
        NFE_CLASSE(GI08_3),
        NFE_CLASSE(GI08_4),
        NFE_CLASSE(GI08_5),
        NFE_CLASSE(GI08_5_NT005_2013),
        NFE_CLASSE(GI08_7),
        NFE_CLASSE(GI08_8),
        NFE_CLASSE(GI08_8_NT005_2013),
        NFE_CLASSE(GI08_9),
        NFE_CLASSE(GI08_10),
        NFE_CLASSE(GI08_12),
        NFE_CLASSE(GI08_13),
        NFE_CLASSE(GI08_120_NT005_2013),
        NFE_CLASSE(GI08_130_NT005_2013),
        NFE_CLASSE(I08_190_NT015_002),
        NFE_CLASSE(GI17_10),
        NFE_CLASSE(GI23_10),
        NFE_CLASSE(GI23_b),
        NFE_CLASSE(GI23_d),
        NFE_CLASSE(GI23d_1),
        NFE_CLASSE(GI23_e),
        NFE_CLASSE(GI29_a),
        NFE_CLASSE(GI50),
        NFE_CLASSE(GI51),
        NFE_CLASSE(GI54),
        NFE_CLASSE(GI54_1),
        NFE_CLASSE(GL101_NT003_2012),
        NFE_CLASSE(GL102a),
        NFE_CLASSE(GLA11_10),
        NFE_CLASSE(GLA16_10),
        NFE_CLASSE(GLB01_3),
        NFE_CLASSE(GN12),
        NFE_CLASSE(GN16_NT005_2012),
        NFE_CLASSE(GN16_NT006_2013),
        NFE_CLASSE(GN16_04),
        NFE_CLASSE(GN16a),
        NFE_CLASSE(GN16c),
        NFE_CLASSE(GN17),
        NFE_CLASSE(GN17_NT005_2013),
        NFE_CLASSE(GN17_2),
        NFE_CLASSE(GN28),
        NFE_CLASSE(GN28_1),
        NFE_CLASSE(GN28_2),
        NFE_CLASSE(GN28_NT003_2012),
        NFE_CLASSE(GN28_1_NT003_2012),
        NFE_CLASSE(GN28_2_NT005_2013),
        NFE_CLASSE(N12_70_NT003_2015),
        NFE_CLASSE(N12_80_NT003_2015),
        NFE_CLASSE(N12a_70_NT003_2015),
        NFE_CLASSE(N16_20_NT003_2015),
        NFE_CLASSE(N23_10_NT003_2015),
        NFE_CLASSE(GO09_10),
        NFE_CLASSE(GQ01_2),
        NFE_CLASSE(GS01_2),
        NFE_CLASSE(GU01),
        NFE_CLASSE(GU05),
        NFE_CLASSE(GU05_10),
        NFE_CLASSE(U14_10_NT015_002),
    };
    return c;
}

} // namespace nfe
