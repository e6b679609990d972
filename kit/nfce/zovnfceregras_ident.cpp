// The rules of the access key, identification, issuer, recipient and the withdrawal and
// delivery places.
#include <kit/nfce/zovnfceregras_p.h>

#include <core/validators.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfce/zovxmldataset.h>

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <cstdlib>
#include <functional>

namespace nfce {

namespace {

using namespace regras;

// Local name for the CNPJ check shared by the issuer, recipient, withdrawal and delivery rules.
// Each of them first tests that the field is filled, so an absent CNPJ is not rejected by the
// digit rules; whether one is required is left to other rules.
bool cnpjValido(const QString &v) { return ValidarCNPJ(v); }
// CPF counterpart, called under the same condition: the rules that use it look at the field only
// once it is known to be filled.
bool cpfValido(const QString &v) { return ValidarCPF(v); }
// Compared with != in the recipient name rule, so case, spacing and the missing accents all count.
// With an identified recipient and tpAmb_B24 equal to "2", a name that differs by a single
// character is rejected.
const QString kHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// ---- key and model

NFCE_REGRA(TzovNFCeGA03, {
    const QString chave = Campo(FieldName()).mid(3, 44);
    REJEITA_SE(chave.size() != 44 || DecodeChaveNFCe(chave, VersaoManual(), DataSet()->DiretorioLogErro()).cDV != Campo(QStringLiteral("cDV_B23")))
})
NFCE_REGRA(TzovNFCeGB23, {
    const QString chave = Chave();
    REJEITA_SE(chave.size() != 44 || !ValidarDigitoChaveNFCe(chave, VersaoManual(), DataSet()->DiretorioLogErro()))
})
NFCE_REGRA(TzovNFCeGB06_2, { REJEITA_SE(!IsModelo65()) })
NFCE_REGRA(TzovNFCeGB06_4, { REJEITA_SE(!IsModelo65()) })
NFCE_REGRA(TzovNFCeGB11, { REJEITA_SE(Campo(FieldName()) == QLatin1String("0") && IsModelo65()) })
NFCE_REGRA(TzovNFCeGB11a, { REJEITA_SE(IsModelo65() && Campo(FieldName()) != QLatin1String("1")) })
NFCE_REGRA(TzovNFCeGB12a, {
    REJEITA_SE(IsModelo65() && !CampoVazio(VersaoManual() == vm50 ? QStringLiteral("refNFe_B13") : QStringLiteral("refNFe_BA02")))
})
NFCE_REGRA(TzovNFCeGBA01, { REJEITA_SE(IsModelo65() && GrupoInformado(QStringLiteral("NREF"))) })
NFCE_REGRA(TzovNFCeGB21, {
    REJEITA_SE(CampoVazio(FieldName()))
    REJEITA_SE(IsModelo65() && !entre(Inteiro(FieldName()), 4, 5))
})
NFCE_REGRA(TzovNFCeGB25, {
    REJEITA_SE(IsModelo65() && Inteiro(FieldName()) != 1 && Inteiro(FieldName()) != 4)
})
NFCE_REGRA(TzovNFCeGB25a, { REJEITA_SE(IsModelo65() && Campo(FieldName()) == QLatin1String("0")) })
NFCE_REGRA(TzovNFCeGB25b, { REJEITA_SE(IsModelo65() && !umDe(Campo(FieldName()), {"1", "4"})) })

// ---- series and emission process

NFCE_REGRA(TzovNFCeGB07_1, {
    REJEITA_SE(Campo(QStringLiteral("tpEmis_B22")) == QLatin1String("3") && !entre(Inteiro(QStringLiteral("serie_B07")), 900, 999))
})
NFCE_REGRA(TzovNFCeGB26, {
    const int proc = Inteiro(QStringLiteral("procEmi_B26"));
    REJEITA_SE((proc == 1 || proc == 2) && !entre(Inteiro(QStringLiteral("serie_B07")), 890, 899))
})
NFCE_REGRA(TzovNFCeGB26_1, {
    const int proc = Inteiro(QStringLiteral("procEmi_B26"));
    REJEITA_SE(proc != 1 && proc != 2 && !entre(Inteiro(FieldName()), 0, 889))
})
NFCE_REGRA(TzovNFCeGB26_3, {
    REJEITA_SE(umDe(Campo(QStringLiteral("procEmi_B26")), {"1", "2"}) && Campo(QStringLiteral("tpEmis_B22")) != QLatin1String("1"))
})
NFCE_REGRA(TzovNFCeGD01, {
    if (GrupoInformado(QStringLiteral("D"))) {
        // Works as a pair with the next rule. This one rejects group D when the process is neither
        // 1 nor 2, the next one rejects process 1 or 2 without group D. Together they accept the
        // group exactly when procEmi_B26 is 1 or 2, so a change to the set of values has to be
        // made in both.
        const int proc = Inteiro(QStringLiteral("procEmi_B26"));
        // Both inequalities must hold to reject: process 0 with group D fails, while process 2
        // stops at the second test and passes.
        REJEITA_SE(proc != 1 && proc != 2)
    }
})
NFCE_REGRA(TzovNFCeGD01_2, {
    REJEITA_SE(umDe(Campo(QStringLiteral("procEmi_B26")), {"1", "2"}) && !GrupoInformado(QStringLiteral("D")))
})

// ---- emission date and time: full date-times, so a note near midnight or of another day is
// judged by how far it really is from now.

qint64 minutosEntre(const QDateTime &de, const QDateTime &ate) { return de.secsTo(ate) / 60; }

// Looks in one direction only. The difference runs from now to the emission, so it is positive for
// a note dated ahead and negative for a past one, and a past note passes however old it is. Whole
// minutes are compared: 5 min 59 s ahead is 359 / 60 = 5 and passes, 6 min ahead gives 6 and is
// rejected. The emission type plays no part here.
NFCE_REGRA(TzovNFCeGB09, {
    const qint64 m = minutosEntre(Agora(), DataHora(FieldName()));
    REJEITA_SE(m > 5)
})
// Normal emission only: the delay of a contingency note is the next rule's.
NFCE_REGRA(TzovNFCeGB09_4, {
    if (Campo(QStringLiteral("tpEmis_B22")) == QLatin1String("1")) {
        // secsTo measures between instants, not clock readings, so differing UTC offsets do not
        // distort the result: 12:00 at -03:00 and 11:00 at -04:00 are 0 minutes apart.
        const qint64 m = minutosEntre(Agora(), DataHora(FieldName()));
        // The absolute value makes the window run both ways, unlike the rule before it, which has
        // no limit on the past. A normal note issued 10 minutes ago gives -10, then 10, and is
        // rejected here. The 64-bit form matches the qint64 that the subtraction yields.
        REJEITA_SE(std::llabs(m) > 5)
    }
})
NFCE_REGRA(TzovNFCeGB09_5, {
    if (Campo(QStringLiteral("tpEmis_B22")) == QLatin1String("9")) {
        // The clock is read once, so the time zone used for the emission and the end of the
        // interval come from the same moment.
        const QDateTime agora = Agora();
        // Only the date of the field is used, set to midnight. Passing the zone of the current
        // time keeps both ends on the same calendar; without it QDateTime would take the system's
        // local zone, and the hours counted could shift.
        const QDateTime emissao(Data(FieldName()), QTime(0, 0), agora.timeZone());
        // The limit is 168 whole hours, or 7 days, counted from midnight of the emission date, so
        // the present time of day adds to the total. At 14:00 on the 10th, a note of the 4th is 6
        // * 24 + 14 = 158 hours away and passes, while one of the 3rd is 182 hours away and is
        // rejected. Dates ahead are measured the same way through the absolute value.
        REJEITA_SE(std::llabs(emissao.secsTo(agora) / 3600) > 168)
    }
})

// ---- contingency

NFCE_REGRA(TzovNFCeGB22_1, {
    REJEITA_SE(Campo(QStringLiteral("tpEmis_B22")) != QLatin1String("1")
               && (CampoVazio(QStringLiteral("dhCont_B28")) || CampoVazio(QStringLiteral("xJust_B29"))))
})
NFCE_REGRA(TzovNFCeGB22_3, { REJEITA_SE(umDe(Campo(QStringLiteral("tpEmis_B22")), {"3", "6", "7"})) })
NFCE_REGRA(TzovNFCeGB22_5, { REJEITA_SE(Inteiro(QStringLiteral("tpEmis_B22")) == 3) })
NFCE_REGRA(TzovNFCeGB22_6, {
    REJEITA_SE(umDe(Campo(QStringLiteral("tpEmis_B22")), {"6", "7"}) && CampoVazio(QStringLiteral("xJust_B29"))
               && CampoVazio(QStringLiteral("dhCont_B28")))
})
NFCE_REGRA(TzovNFCeGB22_34, { REJEITA_SE(umDe(Campo(QStringLiteral("tpEmis_B22")), {"2", "5"})) })
NFCE_REGRA(TzovNFCeGB28, {
    REJEITA_SE(!CampoVazio(FieldName()) && Data(QStringLiteral("dhEmi_B09")) < Data(FieldName()))
})
NFCE_REGRA(TzovNFCeGB28a, {
    if (!CampoVazio(FieldName())) {
        // An empty field skips the whole test, since a note without a contingency date has nothing
        // to measure. One reading of the clock serves both the zone and the comparison.
        const QDateTime agora = Agora();
        // Midnight of the contingency date in the zone of the current time, so the distance below
        // is counted from the start of that day whatever time the field carries.
        const QDateTime contingencia(Data(FieldName()), QTime(0, 0), agora.timeZone());
        // Whole days, with the remainder dropped. At 14:00 on 31 January, a contingency of 1
        // January is 30 days and 14 hours away, which gives 30 and passes; one of 31 December
        // gives 31 and is rejected. The absolute value applies the same limit to dates ahead.
        REJEITA_SE(std::llabs(contingencia.secsTo(agora) / 86400) > 30)
    }
})

// ---- place of the taxable event and issuer

NFCE_REGRA(TzovNFCeGB12, { REJEITA_SE(!ValidarCodigoMunicipio(Campo(QStringLiteral("cMunFG_B12")), DataSet()->DiretorioLogErro())) })
NFCE_REGRA(TzovNFCeGB12_1, { REJEITA_SE(Campo(QStringLiteral("cMunFG_B12")).left(2) != Campo(QStringLiteral("cUF_B02"))) })
NFCE_REGRA(TzovNFCeGC02, {
    const QString v = Campo(QStringLiteral("CNPJ_C02"));
    REJEITA_SE(!v.isEmpty() && !cnpjValido(v))
})
NFCE_REGRA(TzovNFCeGC02_a1, {
    const QString v = Campo(QStringLiteral("CPF_C02a"));
    REJEITA_SE(!v.isEmpty() && !cpfValido(v))
})
NFCE_REGRA(TzovNFCeGC02_a4, { REJEITA_SE(IsModelo65() && !CampoVazio(QStringLiteral("CPF_C02a"))) })
NFCE_REGRA(TzovNFCeGC10, { REJEITA_SE(!ValidarCodigoMunicipio(Campo(QStringLiteral("cMun_C10")), DataSet()->DiretorioLogErro())) })
NFCE_REGRA(TzovNFCeGC10_1, { REJEITA_SE(Campo(QStringLiteral("cMun_C10")).left(2) != Campo(QStringLiteral("cUF_B02"))) })
NFCE_REGRA(TzovNFCeGC17, { REJEITA_SE(CampoVazio(QStringLiteral("IE_C17"))) })
NFCE_REGRA(TzovNFCeGC18, { REJEITA_SE(IsModelo65() && !CampoVazio(FieldName())) })

// ---- recipient

NFCE_REGRA(TzovNFCeGE02_2, { REJEITA_SE(Informado(QStringLiteral("CNPJ_E02")) && !cnpjValido(Campo(QStringLiteral("CNPJ_E02")))) })
NFCE_REGRA(TzovNFCeGE03, { REJEITA_SE(Informado(QStringLiteral("CPF_E03")) && !cpfValido(Campo(QStringLiteral("CPF_E03")))) })
// Only identifications that are there: a consumer note has neither, and that is no match.
NFCE_REGRA(TzovNFCeGE02_20, {
    REJEITA_SE(Informado(QStringLiteral("CNPJ_E02")) && Informado(QStringLiteral("CNPJ_C02"))
               && Campo(QStringLiteral("CNPJ_E02")) == Campo(QStringLiteral("CNPJ_C02")))
})
NFCE_REGRA(TzovNFCeGE03a_60, {
    static const QRegularExpression invalido(QStringLiteral("[^0-9A-Za-z:.+\\-/()]"));
    REJEITA_SE(invalido.match(Campo(QStringLiteral("idEstrangeiro_E03a"))).hasMatch())
})
NFCE_REGRA(TzovNFCeGE01_2, {
    REJEITA_SE(Campo(QStringLiteral("indPres_B25b")) == QLatin1String("4") && CampoVazio(QStringLiteral("CNPJ_E02"))
               && CampoVazio(QStringLiteral("CPF_E03")) && CampoVazio(QStringLiteral("idEstrangeiro_E03a")))
})
NFCE_REGRA(TzovNFCeGE05_2, {
    if (Campo(QStringLiteral("indPres_B25b")) == QLatin1String("4")) {
        // Starts as false so that six empty fields end in a rejection. The rule applies under the
        // same indPres_B25b value "4" as the one before it, which asks for an identification where
        // this one asks for an address.
        bool algum = false;
        // The names are plain literals turned into strings on each pass. Once one field is found
        // filled, the || skips the remaining lookups, so the result records that at least one is
        // present, not which one.
        for (const char *c : {"xLgr_E06", "nro_E07", "xBairro_E09", "cMun_E10", "xMun_E11", "UF_E12"})
            algum = algum || !CampoVazio(QLatin1String(c));
        // One filled field is enough: a recipient with nothing but UF_E12 passes this test. The
        // municipality code and the state are judged by the rules that follow.
        REJEITA_SE(!algum)
    }
})
NFCE_REGRA(TzovNFCeGE04, {
    REJEITA_SE(DestinatarioIdentificado() && Campo(QStringLiteral("tpAmb_B24")) == QLatin1String("2") && Campo(FieldName()) != kHomologacao)
})
NFCE_REGRA(TzovNFCeGE10, {
    REJEITA_SE(EnderecoDestinatarioInformado() && Campo(QStringLiteral("UF_E12")).toUpper() != QLatin1String("EX")
               && !ValidarCodigoMunicipio(Campo(QStringLiteral("cMun_E10")), DataSet()->DiretorioLogErro()))
})
NFCE_REGRA(TzovNFCeGE10_1, {
    const QString uf = Campo(QStringLiteral("UF_E12"));
    REJEITA_SE(uf != QLatin1String("EX") && Campo(QStringLiteral("cMun_E10")).left(2) != GetCodigoUF(uf))
})
NFCE_REGRA(TzovNFCeGE12, {
    REJEITA_SE(DestinatarioIdentificado() && EnderecoDestinatarioInformado() && Campo(QStringLiteral("idDest_B11a")) == QLatin1String("1")
               && Campo(FieldName()) != Campo(QStringLiteral("UF_C12")))
})
NFCE_REGRA(TzovNFCeGE14_1, {
    REJEITA_SE(DestinatarioIdentificado() && EnderecoDestinatarioInformado() && Campo(QStringLiteral("idDest_B11a")) != QLatin1String("3")
               && Campo(QStringLiteral("cPais_E14")) != QLatin1String("1058"))
})
NFCE_REGRA(TzovNFCeGE16a_1, {})
NFCE_REGRA(TzovNFCeGE18a, { REJEITA_SE(IsModelo65() && !CampoVazio(QStringLiteral("ISUF_E18"))) })

// ---- withdrawal (F) and delivery (G) places: the same tests on each group's fields

#define NFCE_REGRAS_LOCAL(G, L)                                                                                    \
    NFCE_REGRA(TzovNFCe##G##02, {                                                                               \
        REJEITA_SE(Informado(QStringLiteral("CNPJ_" #L "02")) && !cnpjValido(Campo(QStringLiteral("CNPJ_" #L "02")))) \
    })                                                                                                          \
    NFCE_REGRA(TzovNFCe##G##02_a, {                                                                             \
        REJEITA_SE(Informado(QStringLiteral("CPF_" #L "02a")) && !cpfValido(Campo(QStringLiteral("CPF_" #L "02a")))) \
    })                                                                                                          \
    NFCE_REGRA(TzovNFCe##G##07, {                                                                               \
        REJEITA_SE(Campo(QStringLiteral("UF_" #L "09")) == QLatin1String("EX")                                  \
                   && Campo(QStringLiteral("cMun_" #L "07")) != QLatin1String("9999999"))                       \
    })                                                                                                          \
    NFCE_REGRA(TzovNFCe##G##07_1, {                                                                             \
        const QString uf = Campo(QStringLiteral("UF_" #L "09"));                                                \
        REJEITA_SE(uf.toUpper() != QLatin1String("EX") && !uf.isEmpty()                                        \
                   && !ValidarCodigoMunicipio(Campo(QStringLiteral("cMun_" #L "07")), DataSet()->DiretorioLogErro())) \
    })                                                                                                          \
    NFCE_REGRA(TzovNFCe##G##07_2, {                                                                             \
        const QString mun = Campo(QStringLiteral("cMun_" #L "07"));                                             \
        REJEITA_SE(!mun.isEmpty() && mun.left(2) != GetCodigoUF(Campo(QStringLiteral("UF_" #L "09"))))          \
    })

NFCE_REGRAS_LOCAL(GF, F)
NFCE_REGRAS_LOCAL(GG, G)

const QHash<QString, Fabrica> &classes()
{
    // Maps each class name to the factory that builds it, filled once on the first call. A rule
    // defined above can be created by name only if it is listed here. The withdrawal and delivery
    // rules appear under the names their macro pastes together: GF with F yields TzovNFCeGF02,
    // TzovNFCeGF02_a, TzovNFCeGF07, TzovNFCeGF07_1 and TzovNFCeGF07_2, and a rule added to that
    // macro needs one entry for GF and one for GG.
    static const QHash<QString, Fabrica> todas{
        NFCE_CLASSE(TzovNFCeGA03),    NFCE_CLASSE(TzovNFCeGB23),     NFCE_CLASSE(TzovNFCeGB06_2),   NFCE_CLASSE(TzovNFCeGB06_4),
        NFCE_CLASSE(TzovNFCeGB11),    NFCE_CLASSE(TzovNFCeGB11a),    NFCE_CLASSE(TzovNFCeGB12a),    NFCE_CLASSE(TzovNFCeGBA01),
        NFCE_CLASSE(TzovNFCeGB21),    NFCE_CLASSE(TzovNFCeGB25),     NFCE_CLASSE(TzovNFCeGB25a),    NFCE_CLASSE(TzovNFCeGB25b),
        NFCE_CLASSE(TzovNFCeGB07_1),  NFCE_CLASSE(TzovNFCeGB26),     NFCE_CLASSE(TzovNFCeGB26_1),   NFCE_CLASSE(TzovNFCeGB26_3),
        NFCE_CLASSE(TzovNFCeGD01),    NFCE_CLASSE(TzovNFCeGD01_2),   NFCE_CLASSE(TzovNFCeGB09),     NFCE_CLASSE(TzovNFCeGB09_4),
        NFCE_CLASSE(TzovNFCeGB09_5),  NFCE_CLASSE(TzovNFCeGB22_1),   NFCE_CLASSE(TzovNFCeGB22_3),   NFCE_CLASSE(TzovNFCeGB22_5),
        NFCE_CLASSE(TzovNFCeGB22_6),  NFCE_CLASSE(TzovNFCeGB22_34),  NFCE_CLASSE(TzovNFCeGB28),     NFCE_CLASSE(TzovNFCeGB28a),
        NFCE_CLASSE(TzovNFCeGB12),    NFCE_CLASSE(TzovNFCeGB12_1),   NFCE_CLASSE(TzovNFCeGC02),     NFCE_CLASSE(TzovNFCeGC02_a1),
        NFCE_CLASSE(TzovNFCeGC02_a4), NFCE_CLASSE(TzovNFCeGC10),     NFCE_CLASSE(TzovNFCeGC10_1),   NFCE_CLASSE(TzovNFCeGC17),
        NFCE_CLASSE(TzovNFCeGC18),    NFCE_CLASSE(TzovNFCeGE02_2),   NFCE_CLASSE(TzovNFCeGE03),     NFCE_CLASSE(TzovNFCeGE02_20),
        NFCE_CLASSE(TzovNFCeGE03a_60), NFCE_CLASSE(TzovNFCeGE01_2),  NFCE_CLASSE(TzovNFCeGE05_2),   NFCE_CLASSE(TzovNFCeGE04),
        NFCE_CLASSE(TzovNFCeGE10),    NFCE_CLASSE(TzovNFCeGE10_1),   NFCE_CLASSE(TzovNFCeGE12),     NFCE_CLASSE(TzovNFCeGE14_1),
        NFCE_CLASSE(TzovNFCeGE16a_1), NFCE_CLASSE(TzovNFCeGE18a),    NFCE_CLASSE(TzovNFCeGF02),     NFCE_CLASSE(TzovNFCeGF02_a),
        NFCE_CLASSE(TzovNFCeGF07),    NFCE_CLASSE(TzovNFCeGF07_1),   NFCE_CLASSE(TzovNFCeGF07_2),   NFCE_CLASSE(TzovNFCeGG02),
        NFCE_CLASSE(TzovNFCeGG02_a),  NFCE_CLASSE(TzovNFCeGG07),     NFCE_CLASSE(TzovNFCeGG07_1),   NFCE_CLASSE(TzovNFCeGG07_2),
    };
    // The table is static, so the reference stays valid after the return. The lookup below relies
    // on this when it keeps the table's address.
    return todas;
}

} // namespace

// Builds a rule from its class name, which serves only as the lookup key and is not handed to the
// rule. The field name is passed on because many rules read FieldName() instead of a fixed field,
// so one class can serve different fields. The caller owns the result and must allow for null when
// the name is in none of the tables.
std::unique_ptr<TzovNFCeRule> CriarRegraNFCe(const QString &aClasse, const QString &aName, const QString &aFieldName,
                                             const QString &aCodMensagem, const QString &aMensagem, TVersaoManual aVersaoManual)
{
    // Searches the tables in this order and stops at the first hit, so a name held by two of them
    // would resolve to the earlier one. Pointers are listed because a braced list cannot hold
    // references, and listing the tables by value would copy them.
    for (const QHash<QString, Fabrica> *tabela : {&classes(), &classesItens(), &classesTotais()}) {
        // constFind separates a missing name from a stored one in a single lookup. Indexing the
        // const table would return a default-made factory for an unknown name, with nothing to
        // tell it apart before the call. The match is exact, including case.
        const auto it = tabela->constFind(aClasse);
        // The end must come from the same table as the iterator. A QHash iterator dereferences to
        // the value, not to a pair, so what is called on a hit is the factory itself.
        if (it != tabela->constEnd())
            return (*it)(aName, aFieldName, aCodMensagem, aMensagem, aVersaoManual);
    }
    // Reached only after all three tables have missed. An unknown class is reported through the
    // null pointer alone, without an exception or a message from here.
    return nullptr;
}

} // namespace nfce
