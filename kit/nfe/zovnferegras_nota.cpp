// The rules of the note's identification and references, the issuer, the avulsa note, the
// recipient, the pick-up and delivery places, and the kit's four adjustments.
#include <kit/nfe/zovnferegras_p.h>

namespace nfe {

namespace {

// Minutes from aAgora to aHora, whole, negative when aHora is earlier in the day; the dates do
// not count.
int notaMinutosApos(const QTime &aHora, const QTime &aAgora)
{
    // secsTo works on the time of day and gives 0 when either time is invalid, so an invalid hour
    // counts as 0 minutes.
    const int segundos = aAgora.secsTo(aHora);
    // Part minutes are dropped. The callers fail above 5, so an hour 5 min 59 s ahead (359 s)
    // still gives 5 and passes, while 360 s gives 6 and fails. An hour that lies behind gives 0 or
    // a negative count and passes.
    return segundos >= 0 ? segundos / 60 : -((-segundos) / 60);
}

// Chooses between the two sets of reference fields, for example refNFe_BA02 under vm50a and
// refNFe_B13 otherwise. The rule comes in as an argument, so a macro body passes *this.
bool notaVm50a(const TzovNFeRule &r)
{
    return r.VersaoManual() == vm50a;
}

} // namespace

// The rules that walk the references ("NREF") and those that compare a place's city.
class TzovNFeRegraNota : public TzovNFeRule {
public:
    using TzovNFeRule::TzovNFeRule;

protected:
    // Some reference has the field filled and the test holds for it.
    bool AlgumaReferencia(const QString &aCampo, const std::function<bool(const QString &)> &aTeste) const
    {
        return AlgumRegistro(QStringLiteral("NREF"), [&] {
            const QString v = Campo(aCampo);
            // A reference may fill only the fields of its own kind, so blank ones have to be
            // skipped: otherwise a reference given by CNPJ alone would reach the check digit test
            // of GB13 with an empty key. The tests handed in can count on text that is not empty,
            // and a rule built on this does not report a missing field.
            return !v.isEmpty() && aTeste(v);
        });
    }
    // For the references whose first field is filled: the fields joined by "#" occur inside the
    // text of the earlier ones (each followed by "#").
    void FalhaSeRepetida(std::initializer_list<const char *> aCampos) const
    {
        QString anteriores;
        TXmlDataSetNFe &refs = Grupo(QStringLiteral("NREF"));
        for (refs.First(); !refs.Eof(); refs.Next()) {
            // The first field tells whether the reference is of the kind being compared, so the
            // list must hold at least one name. The remaining fields may be blank and still take
            // their place between the separators.
            if (Vazio(QLatin1String(*aCampos.begin())))
                continue;
            QStringList partes;
            for (const char *c : aCampos)
                partes << Campo(QLatin1String(c));
            // For GB20m_NT003_2013 a reference becomes model, ECF and COO in one text, such as
            // 2D#1#25. The separator keeps the pair 1 and 25 apart from 12 and 5.
            const QString texto = partes.join(QLatin1Char('#'));
            // The search comes before the append; the other way round each reference would find
            // itself and fail.
            FALHA_SE(anteriores.contains(texto));
            anteriores += texto + QLatin1Char('#');
        }
    }
    // The first two digits of the city differ from the state's code.
    bool MunicipioForaDaUF(const char *aMunicipio, const char *aUF) const
    {
        // City codes begin with the two digits of their state: 3550308 gives 35, the code of SP. A
        // blank city gives an empty text, which differs from a state's code, so GF07_2 and GG07_2
        // first ask whether the city is filled.
        return Campo(QLatin1String(aMunicipio)).left(2) != GetCodigoUF(Campo(QLatin1String(aUF)));
    }
    bool AlgumItemComCFOP(const char *aCFOP) const
    {
        // Lets a rule about the note look into its items. The recipient rules use it for 6667,
        // where a single such item lifts the fault for the whole note. The test reads the current
        // item, so a caller should not count on standing on the same item afterwards.
        return AlgumItem([&] { return Campo(QStringLiteral("CFOP_I08")) == QLatin1String(aCFOP); });
    }
};

// ---- identification and references -------------------------------------------------------------

NFE_REGRA(GA03, FALHA_SE(Decodificar(ChaveId()).cDV != Campo("cDV_B23")))
NFE_REGRA(GB06, FALHA_SE(!UmDe(Campo("mod_B06"), {"55", "65"})))
NFE_REGRA(GB06_1, FALHA_SE(Campo("mod_B06") != "55"))
NFE_REGRA(GB07, {
    const int serie = Inteiro(FieldName());
    FALHA_SE(serie >= 890 && serie < 900);
})

// More than 30 whole days between now and the day of the field, either way.
class TzovNFeRegraAtraso : public TzovNFeRule {
public:
    using TzovNFeRule::TzovNFeRule;

protected:
    // The date comes from FieldName, so the class names no field itself and works for whichever
    // one the rule is attached to.
    bool MuitoAtrasada() const
    {
        // Rebuilt from date and time alone, so that both ends of the subtraction are plain local
        // times and a zone carried by the clock value cannot shift the result.
        const QDateTime agora(Agora().date(), Agora().time());
        // The field counts from its midnight, and the integer division drops the part day. A field
        // of 1 March read on 31 March at 23:59 gives 30 and passes; on 1 April at 00:00 it gives
        // 31 and fails. qAbs holds dates in the future to the same limit.
        return qAbs(QDateTime(Data(FieldName()), QTime(0, 0)).secsTo(agora)) / 86400 > 30;
    }
};
// GB09 applies in any emission mode. GB09_1 below adds a condition on tpEmis, so an old note
// issued under a mode outside its list, such as 2, passes it.
NFE_REGRA_DE(GB09, TzovNFeRegraAtraso, FALHA_SE(MuitoAtrasada()))
NFE_REGRA_DE(GB09_1_NT003_2012, TzovNFeRegraAtraso, FALHA_SE(MuitoAtrasada() && Em("tpEmis_B22", {"1", "3", "6", "7"})))
NFE_REGRA(GB09_2, FALHA_SE(notaMinutosApos(Hora(FieldName()), Agora().time()) > 5))
NFE_REGRA(GB10_2,
          FALHA_SE(Campo("tpNF_B11") == "1" && Preenchido("dSaiEnt_B10") && Data("dEmi_B09") > Data("dSaiEnt_B10")))
NFE_REGRA(GB10_3,
          FALHA_SE(Campo("tpNF_B11") == "1" && Preenchido("dhSaiEnt_B10") && Data("dhEmi_B09") > Data("dhSaiEnt_B10")))
NFE_REGRA(GB10a, FALHA_SE(Preenchido("hSaiEnt_B10a") && Vazio("dSaiEnt_B10")))
NFE_REGRA(GB12, FALHA_SE(!ValidarCodigoMunicipio(Campo("cMunFG_B12"))))
NFE_REGRA(GB12_1, FALHA_SE(Campo("cMunFG_B12").left(2) != Campo("cUF_B02")))
NFE_REGRA_DE(GB13, TzovNFeRegraNota,
             FALHA_SE(AlgumaReferencia(notaVm50a(*this) ? "refNFe_BA02" : "refNFe_B13",
                                       [this](const QString &k) { return !DigitoChaveValido(k); })))
NFE_REGRA_DE(GB13a_NT003_2013, TzovNFeRegraNota, FALHA_SE(AlgumaReferencia("refNFe_B13", [this](const QString &k) {
                 // The model is taken from the key itself, so the reference needs no model field
                 // of its own.
                 return Decodificar(k).Modelo != "55";
             })))
NFE_REGRA_DE(GB13b_NT003_2013, TzovNFeRegraNota, FalhaSeRepetida({"refNFe_B13"});)
NFE_REGRA_DE(GB17, TzovNFeRegraNota,
             FALHA_SE(AlgumaReferencia(notaVm50a(*this) ? "CNPJ_BA06" : "CNPJ_B17",
                                       [](const QString &c) { return !CNPJValido(c); })))
NFE_REGRA_DE(GB20_NT003_2013, TzovNFeRegraNota, FalhaSeRepetida({"CNPJ_B17", "mod_B18", "serie_B19", "nNF_B20"});)
NFE_REGRA_DE(GB20d, TzovNFeRegraNota,
             FALHA_SE(AlgumaReferencia(notaVm50a(*this) ? "CNPJ_BA13" : "CNPJ_B20d",
                                       [](const QString &c) { return !CNPJValido(c); })))
NFE_REGRA_DE(GB20e, TzovNFeRegraNota,
             FALHA_SE(AlgumaReferencia(notaVm50a(*this) ? "CPF_BA14" : "CPF_B20e",
                                       [](const QString &c) { return !CPFValido(c); })))
NFE_REGRA_DE(GB20ha_NT003_2013, TzovNFeRegraNota, FalhaSeRepetida({"IE_B20f", "mod_B20g", "serie_B20h", "nNF_B20ha"});)
NFE_REGRA_DE(GB20i, TzovNFeRegraNota,
             FALHA_SE(AlgumaReferencia(notaVm50a(*this) ? "refCTe_BA19" : "refCTE_B20i",
                                       [this](const QString &k) { return !DigitoChaveValido(k); })))
NFE_REGRA_DE(GB20ia_NT003_2013, TzovNFeRegraNota, FALHA_SE(AlgumaReferencia("refCTe_B20i", [this](const QString &k) {
                 return Decodificar(k).Modelo != "57";
             })))
NFE_REGRA_DE(GB20m_NT003_2013, TzovNFeRegraNota, FalhaSeRepetida({"mod_B20k", "nECF_B20l", "nCOO_B20m"});)
NFE_REGRA(GB21_2, FALHA_SE(Em("tpImp_B21", {"4", "5"})))
NFE_REGRA(GB22, FALHA_SE(Campo("tpEmis_B22") == "1" && (Preenchido("dhCont_B28") || Preenchido("xJust_B29"))))
NFE_REGRA(GB22_1, FALHA_SE(Campo("tpEmis_B22") == "9"))
NFE_REGRA(GB22_3, FALHA_SE(Em("tpEmis_B22", {"3", "6", "7"}) && Vazio("xJust_B29")))
NFE_REGRA(GB23, FALHA_SE(!DigitoChaveValido(ChaveId())))
NFE_REGRA(GB25, FALHA_SE(Campo("finNFe_B25") == "2" && Grupo("NREF").IsEmpty()))
NFE_REGRA(GB25_1, FALHA_SE(Campo("finNFe_B25") == "2" && Grupo("NREF").RecordCount() > 1))
NFE_REGRA_DE(GB25_2, TzovNFeRegraNota, {
    if (Campo("finNFe_B25") != "2")
        return;
    const QString emitente = Campo("CNPJ_C02");
    FALHA_SE(AlgumRegistro("NREF", [&] {
        const QString chave = Campo("refNFe_B13"), cnpj = Campo("CNPJ_B17");
        // Each reference is held to the note's issuer in whichever form it is given, by key or by
        // CNPJ. left(44) cuts the text to the length of an access key before it is decoded. A
        // reference with neither field is not judged here.
        return (!chave.isEmpty() && Decodificar(chave.left(44)).CNPJ != emitente)
               || (!cnpj.isEmpty() && cnpj != emitente);
    }));
})
NFE_REGRA(GB25_3, FALHA_SE(Campo("finNfe_B25") == "2" && Grupo("NREF").IsEmpty()))
NFE_REGRA_DE(GB25_3_NT003_2013, TzovNFeRegraNota, {
    if (Campo("finNFe_B25") != "2")
        return;
    const QString uf = Campo("cUF_B02");
    FALHA_SE(AlgumRegistro("NREF", [&] {
        const QString chave = Campo("refNFe_B13"), cUF = Campo("cUF_B15");
        // The key has priority, and its first two digits are the state: a key that starts with 35
        // agrees with a cUF_B02 of 35, and one that starts with 31 fails. cUF_B15 is looked at
        // only without a key, and a reference with both blank passes.
        return chave.isEmpty() ? !cUF.isEmpty() && cUF != uf : chave.left(2) != uf;
    }));
})
NFE_REGRA(GB25_4, FALHA_SE(Campo("finNfe_B25") == "2" && Grupo("NREF").RecordCount() > 1))
NFE_REGRA(GB25_7, FALHA_SE(Campo("finNFe_B25") == "4" && Grupo("NREF").IsEmpty()
                           && !Em("CFOP_I08", {"1201", "1202", "1410", "1411", "5921", "6921"})))
NFE_REGRA(GB25b, FALHA_SE(Campo("indPres_B25b") == "4"))
NFE_REGRA(GB26, FALHA_SE(!UmDe(Campo("procEmi_B26"), {"0", "3"})))
NFE_REGRA(GB26_1, FALHA_SE(Em("procEmi_B26", {"1", "2"}) && Campo("tpEmis_B22") != "1"))
NFE_REGRA(GB28, {
    if (Vazio("dhCont_B28"))
        return;
    switch (VersaoManual()) {
    // These three manuals share one test. Data gives whole days, so an emission on the day the
    // contingency began passes at any hour.
    case vm30:
    case vm40:
    case vm50: FALHA_SE(Data("dEmi_B09") < Data("dhCont_B28")); break;
    case vm50a:
        // Under vm50a the field's hour may also be no more than 5 whole minutes ahead of the
        // clock, the tolerance GB09_2 uses. The emission date is then read from dhEmi_B09 instead
        // of dEmi_B09.
        FALHA_SE(notaMinutosApos(Hora(FieldName()), Agora().time()) > 5);
        FALHA_SE(Data("dhEmi_B09") < Data("dhCont_B28"));
        break;
    // A manual not named above leaves the contingency date unchecked.
    default: break;
    }
})
NFE_REGRA(J02_c_NT003_2012, {
    const int ano = Inteiro(Campo("ID_A03").mid(5, 2), *this);
    FALHA_SE(ano > Agora().date().year() % 100 || ano < 6);
})
NFE_REGRA_DE(BA02_40_NT015_002, TzovNFeRegraNota, {
    QString chave;
    const QString dhEmi = Campo("dhEmi_B09"), cUF = Campo("cUF_B02"), cnpj = Campo("CNPJ_C02"),
                  modelo = Campo("mod_B06"), serie = Campo("serie_B07"), numero = Campo("nNF_B08"),
                  tpEmis = Campo("tpEmis_B22"), cNF = Campo("cNF_B03");
    try {
        // The key is put together from the note's fields and not taken from its ID, so a note that
        // refers to itself is found whatever the ID holds. When the key cannot be built, chave
        // stays empty and cannot match a reference, since blank ones are skipped.
        chave = MontarChaveNFe(dhEmi, cUF, cnpj, modelo, serie, numero, tpEmis, cNF, DS().DiretorioLogErro());
    } catch (const nfce::EzovException &) {
        // The rule's own error takes the place of the conversion's.
        GeraErroRegra();
    }
    FALHA_SE(AlgumaReferencia("refNFe_BA02", [&](const QString &k) { return k == chave; }));
})
NFE_REGRA(B09_30_NT015_002, FALHA_SE(Anterior("dhEmi_B09", "2006-09-14T00:01:00-03:00")))

// ---- issuer and avulsa note ---------------------------------------------------------------------

NFE_REGRA(GC02, FALHA_SE(Preenchido("CNPJ_C02") && !CNPJValido(Campo("CNPJ_C02"))))
NFE_REGRA(GC02_a, FALHA_SE(Preenchido("CPF_C02a") && !GrupoInformado("D")))
NFE_REGRA(GC02_a1, FALHA_SE(Preenchido("CPF_C02a") && !CPFValido(Campo("CPF_C02a"))))
NFE_REGRA(GC10, FALHA_SE(!ValidarCodigoMunicipio(Campo("cMun_C10"))))
NFE_REGRA(GC10_1, FALHA_SE(Campo("cMun_C10").left(2) != Campo("cUF_B02")))
NFE_REGRA(GC17, FALHA_SE(Vazio("IE_C17")))
NFE_REGRA(GC18_14, FALHA_SE(Preenchido("IEST_C18") && Campo("idDest_B11a") == "3"))
NFE_REGRA(GC18_40, {
    const QString iest = Campo("IEST_C18");
    FALHA_SE(!iest.isEmpty() && (iest == Campo("IE_C17") || iest == Campo("IE_E17")));
})
NFE_REGRA(GD01, FALHA_SE(GrupoInformado("D")))
NFE_REGRA(GD01_2, FALHA_SE(Em("procEmi_B26", {"1", "2"})))

// ---- recipient ----------------------------------------------------------------------------------

NFE_REGRA(GE01, FALHA_SE(Grupo("E").IsEmpty()))
NFE_REGRA(GE02, FALHA_SE(Campo("UF_E12") == "EX" && Preenchido("CNPJ_E02")))
NFE_REGRA(GE02_1, FALHA_SE(Campo("UF_E12") != "EX" && Vazio("CNPJ_E02") && Vazio("CPF_E03")))
NFE_REGRA(GE02_2, FALHA_SE(Informado("CNPJ_E02") && !CNPJValido(Campo("CNPJ_E02"))))
NFE_REGRA(GE03, FALHA_SE(Informado("CPF_E03") && !CPFValido(Campo("CPF_E03"))))
NFE_REGRA(GE03a, FALHA_SE(Campo("idDest_B11a") == "3" && Vazio("idEstrangeiro_E03a")))
NFE_REGRA_DE(GE03a_1, TzovNFeRegraNota,
             FALHA_SE(Campo("idDest_B11a") == "2" && Preenchido("idEstrangeiro_E03a") && !AlgumItemComCFOP("6667")))
NFE_REGRA(GE03a_2, FALHA_SE(Campo("idDest_B11a") == "2" && Preenchido("idEstrangeiro_E03a")))
NFE_REGRA(GE03a_3,
          FALHA_SE(Campo("idDest_B11a") == "1" && Preenchido("idEstrangeiro_E03a") && Campo("indFinal_B25a") != "1"))
NFE_REGRA(GE04, FALHA_SE(Vazio("xNome_E04")))
NFE_REGRA(GE05, FALHA_SE(Grupo("E").IsEmpty()))
NFE_REGRA(GE10, FALHA_SE(Campo("UF_E12").toUpper() != "EX" && !ValidarCodigoMunicipio(Campo("cMun_E10"))))
NFE_REGRA_DE(GE10_1, TzovNFeRegraNota, FALHA_SE(Campo("UF_E12") != "EX" && MunicipioForaDaUF("cMun_E10", "UF_E12")))
NFE_REGRA(GE10_2, FALHA_SE(Campo("UF_E12") == "EX" && Campo("cMun_E10") != "9999999"))
NFE_REGRA(GE10_2_NT005_2013, FALHA_SE(Campo("idDest_B11a") == "3" && Campo("cMun_E10") != "9999999"))
NFE_REGRA(GE12, FALHA_SE(Campo("idDest_B11a") == "3" && Campo("uf_E12") != "EX"))
NFE_REGRA_DE(GE12_1, TzovNFeRegraNota,
             FALHA_SE(Campo("idDest_B11a") == "2" && Campo("UF_E12") == "EX" && !AlgumItemComCFOP("6667")))

// The consumption state of the first item is empty, or that of the items against the issuer's.
class TzovNFeRegraConsumo : public TzovNFeRule {
public:
    using TzovNFeRule::TzovNFeRule;

protected:
    bool PrimeiroSemUFConsumo() const
    {
        // Vazio reads the current record, so without this step the answer would depend on where an
        // earlier walk left the item dataset.
        Grupo(QStringLiteral("H")).First();
        return Vazio(QStringLiteral("UFCons_LA06"));
    }
    bool AlgumItemConsumidoNaUF(const QString &aUF) const
    {
        // The states are compared letter for letter, unlike the test of UF_E12 in GE12_2 and
        // GE12_3, which ignores case.
        return AlgumItem([&] { return Campo(QStringLiteral("UFCons_LA06")) == aUF; });
    }
    bool AlgumItemConsumidoForaDaUF(const QString &aUF) const
    {
        // This is not the negation of the test above: with items consumed in SP and in RJ and an
        // issuer in SP, both are true. A blank state also differs from the issuer's, and GE12_2
        // therefore looks for a blank on the first item before it calls this.
        return AlgumItem([&] { return Campo(QStringLiteral("UFCons_LA06")) != aUF; });
    }
};
// With idDest 2 and both parties in SP the note fails unless some item is consumed outside SP: a
// single item consumed in RJ passes, one consumed in SP fails, and so does a first item with no
// consumption state. A recipient whose CNPJ equals CNPJ_BA06 is released. GE12_3 turns the test
// round: with idDest 1, indFinal 0 and parties in different states, some item must be consumed in
// the issuer's state.
NFE_REGRA_DE(GE12_2, TzovNFeRegraConsumo, {
    const QString ufEmitente = Campo("UF_C12");
    FALHA_SE(Campo("idDest_B11a") == "2" && Campo("UF_E12").compare(ufEmitente, Qt::CaseInsensitive) == 0
             && Campo("CNPJ_E02") != Campo("CNPJ_BA06")
             && (PrimeiroSemUFConsumo() || !AlgumItemConsumidoForaDaUF(ufEmitente)));
})
NFE_REGRA_DE(GE12_3, TzovNFeRegraConsumo, {
    const QString ufEmitente = Campo("UF_C12");
    FALHA_SE(Campo("idDest_B11a") == "1" && Campo("indFinal_B25a") == "0"
             && Campo("UF_E12").compare(ufEmitente, Qt::CaseInsensitive) != 0
             && (PrimeiroSemUFConsumo() || !AlgumItemConsumidoNaUF(ufEmitente)));
})
NFE_REGRA(GE14, FALHA_SE(Campo("UF_E12") == "EX" && (Campo("cPais_E14") == "1058" || Vazio("cPais_E14"))))
NFE_REGRA(GE14_1, FALHA_SE(Campo("UF_E12") != "EX" && Campo("cPais_E14") != "1058"))
NFE_REGRA(GE14_NT005_2013,
          FALHA_SE(Campo("idDest_B11a") == "3" && (Campo("cPais_E14") == "1058" || Vazio("cPais_E14"))))
NFE_REGRA_DE(GE14_1_NT005_2013, TzovNFeRegraNota, {
    const QString idDest = Campo("idDest_B11a");
    FALHA_SE(idDest != "3" && Campo("cPais_E14") != "1058" && !(idDest == "1" && Preenchido("idEstrangeiro_E03a"))
             && !(idDest == "2" && AlgumItemComCFOP("6667")));
})
NFE_REGRA(GE16a, FALHA_SE(Campo("idDest_B11a") == "3" && Campo("indIEDest_E16a") != "9"))
NFE_REGRA(GE17, FALHA_SE(Campo("UF_E12") == "EX" && Preenchido("IE_E17") && Campo("IE_E17") != "ISENTO"))
NFE_REGRA(GE17_1, FALHA_SE(Campo("indIEDest_E16a") == "1" && Vazio("IE_E17")))
NFE_REGRA(GE17_2, FALHA_SE(Campo("indIEDest_E16a") == "2" && Preenchido("IE_E17")))
NFE_REGRA(GE17_3, FALHA_SE(Preenchido("IE_E17") && Campo("UF_E12") == "EX"))
NFE_REGRA(E16a_30_NT003_2015, {
    if (Anterior("dhEmi_B09", "2016-07-01T00:01:00-03:00") || Campo("indIEDest_E16a") != "2"
        || !Em("UF_E12", {"AM", "BA", "CE", "GO", "MG", "MS", "MT", "PE", "RN", "SE", "SP"}))
        return;
    FALHA_SE(!(SomaItens("vICMSST_N23") > Currency()) && !(SomaItens("vICMSSTRet_N27") > Currency()));
})

// ---- pick-up and delivery places ----------------------------------------------------------------

NFE_REGRA(GF02, FALHA_SE(Informado("CNPJ_F02") && !CNPJValido(Campo("CNPJ_F02"))))
NFE_REGRA(GF02_a, FALHA_SE(Informado("CPF_F02a") && !CPFValido(Campo("CPF_F02a"))))
NFE_REGRA(GF07, FALHA_SE(Campo("UF_F09") == "EX" && Campo("cMun_F07") != "9999999"))
NFE_REGRA(GF07_1, FALHA_SE(Campo("UF_F09").toUpper() != "EX" && Preenchido("UF_F09")
                           && !ValidarCodigoMunicipio(Campo("cMun_F07"))))
NFE_REGRA_DE(GF07_2, TzovNFeRegraNota, FALHA_SE(Preenchido("cMun_F07") && MunicipioForaDaUF("cMun_F07", "UF_F09")))
NFE_REGRA(GG02, FALHA_SE(Informado("CNPJ_G02") && !CNPJValido(Campo("CNPJ_G02"))))
NFE_REGRA(GG02_a, FALHA_SE(Informado("CPF_G02a") && !CPFValido(Campo("CPF_G02a"))))
NFE_REGRA(GG07, FALHA_SE(Campo("UF_G09") == "EX" && Campo("cMun_G07") != "9999999"))
NFE_REGRA(GG07_1, FALHA_SE(Campo("UF_G09").toUpper() != "EX" && Preenchido("UF_G09")
                           && !ValidarCodigoMunicipio(Campo("cMun_G07"))))
NFE_REGRA_DE(GG07_2, TzovNFeRegraNota, FALHA_SE(Preenchido("cMun_G07") && MunicipioForaDaUF("cMun_G07", "UF_G09")))
NFE_REGRA(G07_20_NT015_002,
          FALHA_SE(Campo("UF_G09") != "EX" && Preenchido("UF_G09") && !ValidarCodigoMunicipio(Campo("cMun_G07"))))

// ---- the kit's adjustments ----------------------------------------------------------------------

// A foreign recipient carries no CNPJ and no CPF (the writer leaves a "NULL" out).
NFE_REGRA(Quarm1, {
    if (Campo("UF_E12") != "EX")
        return;
    Atribuir("CNPJ_E02", QString());
    Atribuir("CPF_E03", QStringLiteral("NULL"));
})
NFE_REGRA(Quarm2, {
    if (Informado("CPF_E03"))
        Atribuir("CNPJ_E02", QStringLiteral("NULL"));
})
NFE_REGRA(Quarm3, {
    const QString codigo = Campo("cNF_B03");
    if (codigo.isEmpty() || codigo == "0")
        Atribuir("cNF_B03", Campo("nNF_B08"));
})
NFE_REGRA(Quarm4, {
    if (Vazio("verProc_B27"))
        Atribuir("verProc_B27", QStringLiteral("1.0"));
})

const QHash<QString, regras::Fabrica> &regras::classesNota()
{
    // Besides the checks the table holds Quarm1 to Quarm4, which write into the note. A hash keeps
    // no order, so nothing here makes them run first: whether BA02_40 sees the cNF_B03 that Quarm3
    // fills from nNF_B08 depends on the order the caller uses. Not all entries can apply to the
    // same note either. Model 65 passes GB06 and fails GB06_1, so the caller has to pick the names
    // that apply.
    static const QHash<QString, Fabrica> c{
        NFE_CLASSE(GA03),
        NFE_CLASSE(GB06),
        NFE_CLASSE(GB06_1),
        NFE_CLASSE(GB07),
        NFE_CLASSE(GB09),
        NFE_CLASSE(GB09_1_NT003_2012),
        NFE_CLASSE(GB09_2),
        NFE_CLASSE(GB10_2),
        NFE_CLASSE(GB10_3),
        NFE_CLASSE(GB10a),
        NFE_CLASSE(GB12),
        NFE_CLASSE(GB12_1),
        NFE_CLASSE(GB13),
        NFE_CLASSE(GB13a_NT003_2013),
        NFE_CLASSE(GB13b_NT003_2013),
        NFE_CLASSE(GB17),
        NFE_CLASSE(GB20_NT003_2013),
        NFE_CLASSE(GB20d),
        NFE_CLASSE(GB20e),
        NFE_CLASSE(GB20ha_NT003_2013),
        NFE_CLASSE(GB20i),
        NFE_CLASSE(GB20ia_NT003_2013),
        NFE_CLASSE(GB20m_NT003_2013),
        NFE_CLASSE(GB21_2),
        NFE_CLASSE(GB22),
        NFE_CLASSE(GB22_1),
        NFE_CLASSE(GB22_3),
        NFE_CLASSE(GB23),
        NFE_CLASSE(GB25),
        NFE_CLASSE(GB25_1),
        NFE_CLASSE(GB25_2),
        NFE_CLASSE(GB25_3),
        NFE_CLASSE(GB25_3_NT003_2013),
        NFE_CLASSE(GB25_4),
        NFE_CLASSE(GB25_7),
        NFE_CLASSE(GB25b),
        NFE_CLASSE(GB26),
        NFE_CLASSE(GB26_1),
        NFE_CLASSE(GB28),
        NFE_CLASSE(J02_c_NT003_2012),
        NFE_CLASSE(BA02_40_NT015_002),
        NFE_CLASSE(B09_30_NT015_002),
        NFE_CLASSE(GC02),
        NFE_CLASSE(GC02_a),
        NFE_CLASSE(GC02_a1),
        NFE_CLASSE(GC10),
        NFE_CLASSE(GC10_1),
        NFE_CLASSE(GC17),
        NFE_CLASSE(GC18_14),
        NFE_CLASSE(GC18_40),
        NFE_CLASSE(GD01),
        NFE_CLASSE(GD01_2),
        NFE_CLASSE(GE01),
        NFE_CLASSE(GE02),
        NFE_CLASSE(GE02_1),
        NFE_CLASSE(GE02_2),
        NFE_CLASSE(GE03),
        NFE_CLASSE(GE03a),
        NFE_CLASSE(GE03a_1),
        NFE_CLASSE(GE03a_2),
        NFE_CLASSE(GE03a_3),
        NFE_CLASSE(GE04),
        NFE_CLASSE(GE05),
        NFE_CLASSE(GE10),
        NFE_CLASSE(GE10_1),
        NFE_CLASSE(GE10_2),
        NFE_CLASSE(GE10_2_NT005_2013),
        NFE_CLASSE(GE12),
        NFE_CLASSE(GE12_1),
        NFE_CLASSE(GE12_2),
        NFE_CLASSE(GE12_3),
        NFE_CLASSE(GE14),
        NFE_CLASSE(GE14_1),
        NFE_CLASSE(GE14_NT005_2013),
        NFE_CLASSE(GE14_1_NT005_2013),
        NFE_CLASSE(GE16a),
        NFE_CLASSE(GE17),
        NFE_CLASSE(GE17_1),
        NFE_CLASSE(GE17_2),
        NFE_CLASSE(GE17_3),
        NFE_CLASSE(E16a_30_NT003_2015),
        NFE_CLASSE(GF02),
        NFE_CLASSE(GF02_a),
        NFE_CLASSE(GF07),
        NFE_CLASSE(GF07_1),
        NFE_CLASSE(GF07_2),
        NFE_CLASSE(GG02),
        NFE_CLASSE(GG02_a),
        NFE_CLASSE(GG07),
        NFE_CLASSE(GG07_1),
        NFE_CLASSE(GG07_2),
        NFE_CLASSE(G07_20_NT015_002),
        NFE_CLASSE(Quarm1),
        NFE_CLASSE(Quarm2),
        NFE_CLASSE(Quarm3),
        NFE_CLASSE(Quarm4),
    };
    return c;
}

} // namespace nfe
