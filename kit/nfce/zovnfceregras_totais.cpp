// The rules of the note's totals, transport, billing and payment, and the export, purchase and
// sugar-cane groups.
#include <kit/nfce/zovnfceregras_p.h>

#include <kit/nfce/zovxmldataset.h>

namespace nfce {

namespace {

using namespace regras;

#define T_CAMPO(nome) Campo(QStringLiteral(nome))
// Keeps an empty field apart from one that holds zero. NFCE_TOTAL_ISSQN skips a total that is
// empty but compares one that is filled with zero, provided the items' sum is not zero.
#define T_VAZIO(nome) CampoVazio(QStringLiteral(nome))
// Gives a double, so sums of these values are compared through Dentro with a margin: 0.5 for the
// item totals, 1.0 for the ISSQN totals and for TzovNFCeGW16e. The rules that compare without a
// margin convert to Currency with Dinheiro first.
#define T_NUMERO(nome) Numero(QStringLiteral(nome))

// ---- totals that follow the items, within 0.5

#define NFCE_TOTAL(Classe, item, total, conta)                                                                  \
    NFCE_REGRA(Classe, {                                                                                        \
        const double soma = SomaItens(QStringLiteral(item), [this] { return conta; });                         \
        REJEITA_SE(!Dentro(soma, T_NUMERO(total), 0.5))                                                         \
    })

// The last argument decides which items enter the sum, and true takes them all. It is wrapped in a
// lambda, so SomaItens receives the test and not a result worked out beforehand. Here items with
// CST 51 stay out: with 100.00 under CST 00 and 50.00 under CST 51 the sum is 100.00, so a vBC_W03
// of 100.40 passes and 150.00 is refused. Commas in this argument must stand inside parentheses,
// as it is a macro argument.
NFCE_TOTAL(TzovNFCeGW03_NT003_2012, "vBC_N15", "vBC_W03", T_CAMPO("CST_N12") != QLatin1String("51"))
NFCE_TOTAL(TzovNFCeGW04_NT003_2012, "vICMS_N17", "vICMS_W04",
           !(T_CAMPO("CST_N12") == QLatin1String("51")
             || (T_CAMPO("CST_N12") == QLatin1String("40") && umDe(T_CAMPO("motDesICMS_N28"), {"7", "8"}))))
NFCE_TOTAL(TzovNFCeGW04a_10, "vICMSDeson_N27a", "vICMSDeson_W04a", true)
NFCE_TOTAL(TzovNFCeGW04a_10_vm60, "vICMSDeson_N28a", "vICMSDeson_W04a", true)
NFCE_TOTAL(TzovNFCeGW05_NT003_2012, "vBCST_N21", "vBCST_W05", true)
NFCE_TOTAL(TzovNFCeGW06_NT003_2012, "vICMSST_N23", "vST_W06", true)
NFCE_TOTAL(TzovNFCeGW07_NT003_2012, "vProd_I11", "vProd_W07", T_CAMPO("indTot_I17b") == QLatin1String("1") && !T_VAZIO("Orig_N11"))
NFCE_TOTAL(TzovNFCeGW08_NT003_2012, "vFrete_I15", "vFrete_W08", true)
NFCE_TOTAL(TzovNFCeGW09_NT003_2012, "vSeg_I16", "vSeg_W09", true)
NFCE_TOTAL(TzovNFCeGW10_NT003_2012, "vDesc_I17", "vDesc_W10", true)
NFCE_TOTAL(TzovNFCeGW11_NT003_2012, "vII_P04", "vII_W11", true)
NFCE_TOTAL(TzovNFCeGW12_NT003_2012, "vIPI_O14", "vIPI_W12", true)
NFCE_TOTAL(TzovNFCeGW13_NT003_2012, "vPIS_Q09", "vPIS_W13", !T_VAZIO("Orig_N11"))
NFCE_TOTAL(TzovNFCeGW14_NT003_2012, "vCOFINS_S11", "vCOFINS_W14", !T_VAZIO("Orig_N11"))
NFCE_TOTAL(TzovNFCeGW15_NT003_2012, "vOutro_I17a", "vOutro_W15", true)
NFCE_TOTAL(TzovNFCeGW18_NT003_2012, "vProd_I11", "vServ_W18", !T_VAZIO("vISSQN_U04"))
NFCE_TOTAL(TzovNFCeGW19_NT003_2012, "vBC_U02", "vBC_W19", true)
NFCE_TOTAL(TzovNFCeGW20_NT003_2012, "vISSQN_U04", "vISS_W20", true)
NFCE_TOTAL(TzovNFCeGW21_NT003_2012, "vPIS_Q09", "vPIS_W21", !T_VAZIO("vISSQN_U04"))
NFCE_TOTAL(TzovNFCeGW22_NT003_2012, "vCOFINS_S11", "vCOFINS_W22", !T_VAZIO("vISSQN_U04"))

// ---- totals of the ISSQN group, within 1.0; a zero sum or an empty total is not checked

#define NFCE_TOTAL_ISSQN(Classe, item, total)                                                                   \
    NFCE_REGRA(Classe, {                                                                                        \
        double soma = 0;                                                                                        \
        TXmlDataSetNFCe &itens = DataSet()->FindDataSet(QStringLiteral("H"));                                   \
        TXmlDataSetNFCe &produtos = DataSet()->FindDataSet(QStringLiteral("I"));                                \
        for (itens.First(); !itens.Eof(); itens.Next()) {                                                       \
            for (produtos.First(); !produtos.Eof(); produtos.Next()) {                                          \
                if (!T_VAZIO(item))                                                                             \
                    soma += T_NUMERO(item);                                                                     \
            }                                                                                                   \
        }                                                                                                       \
        REJEITA_SE(soma != 0 && !T_VAZIO(total) && !Dentro(soma, T_NUMERO(total), 1.0))                        \
    })

NFCE_TOTAL_ISSQN(TzovNFCeGW22b_1, "vDeducao_U07", "vDeducao_W22b")
NFCE_TOTAL_ISSQN(TzovNFCeGW22c_1, "vOutro_U08", "vOutro_W22c")
NFCE_TOTAL_ISSQN(TzovNFCeGW22d_1, "vDescIncond_U09", "vDescIncond_W22d")
NFCE_TOTAL_ISSQN(TzovNFCeGW22e_1, "vDescCond_U10", "vDescCond_W22e")
NFCE_TOTAL_ISSQN(TzovNFCeGW22f_1, "vISSRet_U11", "vISSRet_W22f")

// Exact totals are added and compared in cents: in doubles 30 x 0.10 is not 3.00.
NFCE_REGRA(TzovNFCeW04b_10, {
    const Currency soma = SomaItensCentavos(QStringLiteral("vFCP_N17c"), [this] { return !T_VAZIO("vFCP_N17c"); });
    REJEITA_SE(soma != Dinheiro(T_NUMERO("vFCP_W04h")).roundTo(2))
})

// ---- the note's total

NFCE_REGRA(TzovNFCeGW16_NT003_2012, {
    if (T_CAMPO("tpNF_B11") == QLatin1String("1")) {
        // Services are added apart from vProd_W07 because the item rules total them apart:
        // TzovNFCeGW07_NT003_2012 counts items with Orig_N11, TzovNFCeGW18_NT003_2012 those with
        // vISSQN_U04. With products of 100.00, a discount of 10.00, freight of 5.00 and the rest
        // zero, 95.00 is expected. A note whose tpNF_B11 is not "1" is not checked.
        double esperado = T_NUMERO("vProd_W07") - T_NUMERO("vDesc_W10") + T_NUMERO("vFrete_W08") + T_NUMERO("vSeg_W09")
            + T_NUMERO("vOutro_W15") + T_NUMERO("vII_W11") + T_NUMERO("vIPI_W12") + T_NUMERO("vServ_W18");
        // Only the exact text "2" keeps vST_W06 out of the expected total; an empty tpOp_J02 lets
        // it in.
        if (T_CAMPO("tpOp_J02") != QLatin1String("2"))
            esperado += T_NUMERO("vST_W06");
        // With 95.00 expected, a vNF_W16 of 95.40 passes and 95.60 is refused. REJEITA_SE brings
        // its own semicolon and expands to a bare if, so an else written after it would attach to
        // that hidden if.
        REJEITA_SE(!Dentro(esperado, T_NUMERO("vNF_W16"), 0.5))
    }
})

NFCE_REGRA(TzovNFCeGW16_10_vm60, {
    if (T_CAMPO("tpNF_B11") == QLatin1String("1")) {
        // Rounds each amount to two places before it is added, which is what allows the comparison
        // without a margin at the end. The name arrives as a pointer and not as a literal, so
        // QLatin1String stands in place of T_NUMERO and its QStringLiteral.
        const auto c = [this](const char *nome) { return Dinheiro(Numero(QLatin1String(nome))).roundTo(2); };
        // Unlike TzovNFCeGW16_NT003_2012, this formula also takes off vICMSDeson_W04a. With
        // products of 100.00, a discount of 10.00, relief of 5.00 and freight of 5.00 it expects
        // 90.00 where the other rule expects 95.00. Such a note cannot satisfy both, so the choice
        // between the two classes matters.
        Currency esperado = c("vProd_W07") - c("vDesc_W10") - c("vICMSDeson_W04a") + c("vFrete_W08") + c("vSeg_W09") + c("vOutro_W15")
            + c("vII_W11") + c("vIPI_W12") + c("vServ_W18");
        // The three amounts share one condition: when tpOp_J02 is "2", neither vST_W06 nor
        // vFCPST_W06a nor vIPIDevol_W12a enters the expected total.
        if (T_CAMPO("tpOp_J02") != QLatin1String("2"))
            esperado += c("vST_W06") + c("vFCPST_W06a") + c("vIPIDevol_W12a");
        // Both sides have gone through the same rounding, so the test is for equality: against an
        // expected 90.00, a vNF_W16 of 90.01 is refused.
        REJEITA_SE(esperado != c("vNF_W16"))
    }
})

// ---- limits on the total and the consumer who is not identified

bool acimaDoLimite(double vNF) { return Currency::fromDouble(vNF) > Currency(10000); }

// The comparison is strict, so a total equal to the limit passes. This limit holds for every
// model, while the three rules that follow use the lower one of acimaDoLimite and look only at
// model 65. Above that lower limit they ask for three separate things: one of the three
// identifications, the name, and at least one of the address fields.
NFCE_REGRA(TzovNFCeGW16_30, { REJEITA_SE(Dinheiro(T_NUMERO("vNF_W16")) > Currency(200000)) })
NFCE_REGRA(TzovNFCeGW16b, {
    REJEITA_SE(IsModelo65() && acimaDoLimite(T_NUMERO("vNF_W16")) && T_VAZIO("CNPJ_E02") && T_VAZIO("CPF_E03") && T_VAZIO("idEstrangeiro_E03a"))
})
NFCE_REGRA(TzovNFCeGW16c, { REJEITA_SE(IsModelo65() && acimaDoLimite(T_NUMERO("vNF_W16")) && T_VAZIO("xNome_E04")) })
NFCE_REGRA(TzovNFCeGW16d, {
    REJEITA_SE(IsModelo65() && acimaDoLimite(T_NUMERO("vNF_W16")) && !AlgumInformado({"xLgr_E06", "nro_E07", "xBairro_E09", "xMun_E11", "UF_E12"}))
})

// ---- transport

NFCE_REGRA(TzovNFCeGX02, {
    REJEITA_SE(IsModelo65() && T_CAMPO("modFrete_X02") != QLatin1String("9") && T_CAMPO("indPres_B25b") != QLatin1String("4"))
})
NFCE_REGRA(TzovNFCeGX03, {
    REJEITA_SE(IsModelo65() && T_CAMPO("indPres_B25b") != QLatin1String("4")
               && AlgumInformado({"CNPJ_X04", "CPF_X05", "xNome_X06", "IE_X07", "xMun_X09", "xEnder_X08"}))
})
NFCE_REGRA(TzovNFCeGX03_2, {
    REJEITA_SE(T_CAMPO("indPres_B25b") == QLatin1String("4") && !AlgumInformado({"CNPJ_X04", "CPF_X05", "xNome_X06", "IE_X07", "xMun_X09", "xEnder_X08"}))
})
const std::initializer_list<const char *> kCombustiveis = {
    "1651", "1652", "1653", "1658", "1659", "1660", "1661", "1662", "2651", "2652", "2653", "2658", "2659", "2660", "2661", "2662",
    "5651", "5652", "5653", "5654", "5655", "5656", "5657", "5658", "5659", "5660", "5661", "5662", "5666", "5667", "6651", "6652",
    "6653", "6654", "6655", "6656", "6657", "6658", "6659", "6660", "6661", "6662", "6666", "6667", "7651", "7654", "7667"};

// Either document is enough: the rule refuses only when CNPJ_X04 and CPF_X05 are both empty. It
// does not test the model. The CFOP is compared as whole text, so 5656 asks for a carrier's
// document and 5102 does not.
NFCE_REGRA(TzovNFCeGX04_1, { REJEITA_SE(umDe(T_CAMPO("CFOP_I08"), kCombustiveis) && T_VAZIO("CNPJ_X04") && T_VAZIO("CPF_X05")) })
NFCE_REGRA(TzovNFCeGX11, {
    REJEITA_SE(IsModelo65() && AlgumInformado({"vServ_X12", "vBCRet_X13", "pICMSRet_X14", "vICMSRet_X15", "CFOP_X16", "cMunFG_X17"}))
})
NFCE_REGRA(TzovNFCeGX18, { REJEITA_SE(IsModelo65() && AlgumInformado({"placa_X19", "UF_X20", "RNTC_X21"})) })
NFCE_REGRA(TzovNFCeGX22, { REJEITA_SE(IsModelo65() && GrupoInformado(QStringLiteral("REBOQUE"))) })
NFCE_REGRA(TzovNFCeGX25a, { REJEITA_SE(IsModelo65() && !T_VAZIO("vagao_X25a")) })
NFCE_REGRA(TzovNFCeGX25b, { REJEITA_SE(IsModelo65() && !T_VAZIO("balsa_X25b")) })

// ---- billing and payment

NFCE_REGRA(TzovNFCeGY01, {
    if (IsModelo65()) {
        // The two tests are independent and nothing returns between them, so a note with group Y
        // and two DUP records calls Rejeitar twice. A single DUP record, or none, passes the
        // second test.
        REJEITA_SE(GrupoInformado(QStringLiteral("Y")))
        REJEITA_SE(DataSet()->FindDataSet(QStringLiteral("DUP")).RecordCount() >= 2)
    }
})
NFCE_REGRA(TzovNFCeGYA01b, { REJEITA_SE(IsModelo65() && !GrupoInformado(QStringLiteral("YA"))) })
NFCE_REGRA(TzovNFCeGYA04a_10, { REJEITA_SE(IsModelo65() && !T_VAZIO("tBand_YA06") && T_VAZIO("tpIntegra_YA04a")) })
NFCE_REGRA(TzovNFCeYA02_10, { REJEITA_SE(T_CAMPO("tPag_YA02") == QLatin1String("14")) })
NFCE_REGRA(TzovNFCeGW16e, { REJEITA_SE(!Dentro(SomaPagamentos(QStringLiteral("vPag_YA03")), T_NUMERO("vNF_W16"), 1.0)) })
NFCE_REGRA(TzovNFCeYA03_10, {
    const Currency falta = Dinheiro(T_NUMERO("vNF_W16")) - Dinheiro(SomaPagamentos(QStringLiteral("vPag_YA03")));
    REJEITA_SE(falta > Currency::fromDecimal(2, 2))
})
NFCE_REGRA(TzovNFCeYA03_20, {
    const Currency pago = Dinheiro(SomaPagamentos(QStringLiteral("vPag_YA03")));
    REJEITA_SE(pago > Dinheiro(T_NUMERO("vNF_W16")) && Dinheiro(T_NUMERO("vTroco_YA09")).isZero())
})
NFCE_REGRA(TzovNFCeYA09_10, {
    if (!T_VAZIO("vTroco_YA09")) {
        // The change is worked out from the payments and not taken from the note: 50.00 paid for a
        // total of 47.30 gives 2.70. When less than the total was paid the result is negative. The
        // subtraction is done in Currency so that no binary remainder reaches the comparison
        // below.
        const Currency troco = Dinheiro(SomaPagamentos(QStringLiteral("vPag_YA03"))) - Dinheiro(T_NUMERO("vNF_W16"));
        // The absolute value makes the rule work in both directions. Without it a declared change
        // of 9.00 against a real 2.70 would give -6.30, which is below the margin, and would pass.
        // A difference equal to the margin is accepted, since the comparison is strict. An empty
        // vTroco_YA09 never gets here; an overpayment with zero change is the matter of
        // TzovNFCeYA03_20.
        REJEITA_SE((troco - Dinheiro(T_NUMERO("vTroco_YA09"))).abs() > Currency::fromDecimal(2, 2))
    }
})

// ---- export, purchases and sugar cane

NFCE_REGRA(TzovNFCeGZA01_1, {
    REJEITA_SE(T_CAMPO("tpNF_B11") == QLatin1String("1") && T_CAMPO("idDest_B11a") == QLatin1String("3") && T_VAZIO("UFSaidaPais_ZA02")
               && T_VAZIO("xLocExporta_ZA03") && T_VAZIO("xLocDespacho_ZA04"))
})
NFCE_REGRA(TzovNFCeGZA02_1, {
    if (!T_VAZIO("UFSaidaPais_ZA02") && !T_VAZIO("xLocExporta_ZA03") && !T_VAZIO("xLocDespacho_ZA04"))
        REJEITA_SE(Inteiro(QStringLiteral("tpNF_B11")) == 0 || Inteiro(QStringLiteral("idDest_B11a")) != 3)
})
NFCE_REGRA(TzovNFCeGZA01_30, {
    const TXmlDataSetNFCe &z = DataSet()->FindDataSet(QStringLiteral("Z"));
    REJEITA_SE(IsModelo65() && (z.FindField(QStringLiteral("UFEmbarq_ZA02")) || z.FindField(QStringLiteral("xLocEmbarq_ZA03"))))
})
NFCE_REGRA(TzovNFCeGZA01_41, {
    REJEITA_SE(IsModelo65() && !T_VAZIO("UFSaidaPais_ZA02"))
    REJEITA_SE(!T_VAZIO("xLocExporta_ZA03") || !T_VAZIO("xLocDespacho_ZA04"))
})
NFCE_REGRA(TzovNFCeGZB01, { REJEITA_SE(IsModelo65() && AlgumInformado({"xNEmp_ZB02", "xPed_ZB03", "xCont_ZB04"})) })
NFCE_REGRA(TzovNFCeGZC01, { REJEITA_SE(IsModelo65() && GrupoInformado(QStringLiteral("CANA"))) })

#undef T_CAMPO
#undef T_VAZIO
#undef T_NUMERO
#undef NFCE_TOTAL
#undef NFCE_TOTAL_ISSQN

} // namespace

// The counterpart of classesItens, with the same type of table and no class name in common, so a
// name is found in one of the two at most. Both hold factories rather than rules: nothing is
// created until an entry is called.
const QHash<QString, regras::Fabrica> &regras::classesTotais()
{
    // Classes made by NFCE_TOTAL and NFCE_TOTAL_ISSQN are listed like the ones written out,
    // because the macros define ordinary classes under the given names. The compiler catches a
    // misspelt name here but not a missing one, so a new rule needs its entry added by hand. Each
    // call of an entry passes its five arguments to the constructor and returns a new object that
    // belongs to the caller.
    static const QHash<QString, Fabrica> todas{
        NFCE_CLASSE(TzovNFCeGW03_NT003_2012), NFCE_CLASSE(TzovNFCeGW04_NT003_2012), NFCE_CLASSE(TzovNFCeGW04a_10),
        NFCE_CLASSE(TzovNFCeGW04a_10_vm60),   NFCE_CLASSE(TzovNFCeGW05_NT003_2012), NFCE_CLASSE(TzovNFCeGW06_NT003_2012),
        NFCE_CLASSE(TzovNFCeGW07_NT003_2012), NFCE_CLASSE(TzovNFCeGW08_NT003_2012), NFCE_CLASSE(TzovNFCeGW09_NT003_2012),
        NFCE_CLASSE(TzovNFCeGW10_NT003_2012), NFCE_CLASSE(TzovNFCeGW11_NT003_2012), NFCE_CLASSE(TzovNFCeGW12_NT003_2012),
        NFCE_CLASSE(TzovNFCeGW13_NT003_2012), NFCE_CLASSE(TzovNFCeGW14_NT003_2012), NFCE_CLASSE(TzovNFCeGW15_NT003_2012),
        NFCE_CLASSE(TzovNFCeGW18_NT003_2012), NFCE_CLASSE(TzovNFCeGW19_NT003_2012), NFCE_CLASSE(TzovNFCeGW20_NT003_2012),
        NFCE_CLASSE(TzovNFCeGW21_NT003_2012), NFCE_CLASSE(TzovNFCeGW22_NT003_2012), NFCE_CLASSE(TzovNFCeGW22b_1),
        NFCE_CLASSE(TzovNFCeGW22c_1),         NFCE_CLASSE(TzovNFCeGW22d_1),         NFCE_CLASSE(TzovNFCeGW22e_1),
        NFCE_CLASSE(TzovNFCeGW22f_1),         NFCE_CLASSE(TzovNFCeW04b_10),         NFCE_CLASSE(TzovNFCeGW16_NT003_2012),
        NFCE_CLASSE(TzovNFCeGW16_10_vm60),    NFCE_CLASSE(TzovNFCeGW16_30),         NFCE_CLASSE(TzovNFCeGW16b),
        NFCE_CLASSE(TzovNFCeGW16c),           NFCE_CLASSE(TzovNFCeGW16d),           NFCE_CLASSE(TzovNFCeGX02),
        NFCE_CLASSE(TzovNFCeGX03),            NFCE_CLASSE(TzovNFCeGX03_2),          NFCE_CLASSE(TzovNFCeGX04_1),
        NFCE_CLASSE(TzovNFCeGX11),            NFCE_CLASSE(TzovNFCeGX18),            NFCE_CLASSE(TzovNFCeGX22),
        NFCE_CLASSE(TzovNFCeGX25a),           NFCE_CLASSE(TzovNFCeGX25b),           NFCE_CLASSE(TzovNFCeGY01),
        NFCE_CLASSE(TzovNFCeGYA01b),          NFCE_CLASSE(TzovNFCeGYA04a_10),       NFCE_CLASSE(TzovNFCeYA02_10),
        NFCE_CLASSE(TzovNFCeGW16e),           NFCE_CLASSE(TzovNFCeYA03_10),         NFCE_CLASSE(TzovNFCeYA03_20),
        NFCE_CLASSE(TzovNFCeYA09_10),         NFCE_CLASSE(TzovNFCeGZA01_1),         NFCE_CLASSE(TzovNFCeGZA02_1),
        NFCE_CLASSE(TzovNFCeGZA01_30),        NFCE_CLASSE(TzovNFCeGZA01_41),        NFCE_CLASSE(TzovNFCeGZB01),
        NFCE_CLASSE(TzovNFCeGZC01),
    };
    // The table is a function-local static, so the reference stays valid after the return and
    // later calls give the same object. It is const, and callers can only read it.
    return todas;
}

} // namespace nfce
