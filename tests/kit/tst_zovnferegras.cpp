// The NF-e rules of the items, their taxes, the totals, transport, billing and the interstate
// partition, the controller that builds and runs a list, and the note's save that runs it.
#include "nferegrasnota.h"

#include <kit/nfe/zovnfeexception.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// Inside the namespace: the folder's tests share a build unit with the NFC-e kit's.
namespace nfe {

using namespace nferegrasteste;

namespace {

// Takes the list by const reference, so the rules stay owned by the caller's vector. Names come
// out in list order with repeats kept, which is what lets listas() compare order as well as
// content.
QStringList regrasNomes(const std::vector<std::unique_ptr<TzovNFeRule>> &aLista)
{
    QStringList nomes;
    for (const auto &r : aLista)
        nomes << r->Name();
    return nomes;
}

// The list of the kind run over the note; the failure's text or "".
QString regrasAplicar(NotaRegras &aNota, int aTipo, TVersaoEsquema aVersao, const QString &aExcecoes = {})
{
    // Each call builds its own controller, so the exceptions given in one run never reach the
    // next. The controller gets the address of the closed data set, and the note outlives it
    // because the caller holds it.
    TzovControllerRulesNFe c;
    c.SetNFeDataSet(&aNota.fechado());
    c.SetVersaoEsquema(aVersao);
    c.SetExcecoesDeRegras(aExcecoes);
    c.SetAgora(agora());
    try {
        // The run ends at the first exception, so the text returned speaks of one rule even when
        // the note breaks several.
        c.AplicarRegras(aTipo);
    } catch (const EzovNFeRuleException &e) {
        // Only the rule exception becomes text. Another exception type passes through and fails
        // the calling test, so it can't be mistaken for a rejection.
        return e.message();
    }
    return {};
}

} // namespace

// Qt Test pairs the slots by name: regras_data() fills a table and regras() then runs once for
// each of its rows, and likewise for the other pairs. Slots without a _data partner run once. Each
// one builds its own notes, so no state passes between them.
class TstZovNFeRegras : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the variable is set before a note or a
    // controller exists.
    void initTestCase() { qputenv("PDV_PROGRAM_ROOT", TestSupport::tempRoot().toUtf8() + '/'); }

    // Each case: the rule's class and manual, the note's fields, its items' fields, the rule that
    // fires ("" when the note passes).
    void regras_data()
    {
        QTest::addColumn<QString>("classe");
        // The manual travels as int and regras() casts it back, so the enum needs no metatype. The
        // values streamed into a row must follow the order and the types of these columns.
        QTest::addColumn<int>("versao");
        QTest::addColumn<CamposNFe>("campos");
        QTest::addColumn<QList<CamposNFe>>("itens");
        QTest::addColumn<QString>("dispara");
        // The empty map overrides nothing, so these rows run on the note's own starting values.
        const CamposNFe nada;
        // The expected tax is 100.00 x 18.00% = 18.00. The row with 18.99 is 0.99 above it and
        // passes; 19.01 is 1.01 above it and fires.
        const auto icms = [](const char *valor) {
            return QList<CamposNFe>{
                {{"CST_N12", "00"}, {"vBC_N15", "100.00"}, {"pICMS_N16", "18.00"}, {"vICMS_N17", valor}}};
        };
        QTest::newRow("GN17 18.99") << "GN17" << int(vm40) << nada << icms("18.99") << "";
        QTest::newRow("GN17 19.01") << "GN17" << int(vm40) << nada << icms("19.01") << "GN17";
        // Text that can't be read as a number must surface as the rule's own failure, not as a
        // conversion error that escapes the run.
        QTest::newRow("GN17 valor que não é número") << "GN17" << int(vm40) << nada << icms("18,99,0") << "GN17";

        // The base for the 4 per cent rows: origin 1, CFOP 6102 and a taxpayer in another state
        // accept 4.00 and refuse 12.00. Each later row keeps 12.00 and changes a condition, so a
        // pass there shows that the condition switches the rule off.
        const CamposNFe contribuinte{{"IE_E17", "110042490114"}, {"UF_E12", "RJ"}, {"dEmi_B09", "2026-12-14"}};
        const auto importado = [](const char *cfop, const char *aliquota) {
            return QList<CamposNFe>{
                {{"orig_N11", "1"}, {"CST_N12", "00"}, {"CFOP_I08", cfop}, {"pICMS_N16", aliquota}}};
        };
        QTest::newRow("4 por cento a 4.00")
            << "GN16_NT005_2012" << int(vm50) << contribuinte << importado("6102", "4.00") << "";
        QTest::newRow("4 por cento a 12.00")
            << "GN16_NT005_2012" << int(vm50) << contribuinte << importado("6102", "12.00") << "GN16";
        QTest::newRow("4 por cento CFOP 6107")
            << "GN16_NT005_2012" << int(vm50) << contribuinte << importado("6107", "12.00") << "";
        // This row passes its own map instead of the base one, so the state and the emission date
        // aren't overridden here.
        QTest::newRow("4 por cento destinatário isento")
            << "GN16_NT005_2012" << int(vm50) << CamposNFe{{"IE_E17", "ISENTO"}} << importado("6102", "12.00") << "";
        QTest::newRow("4 por cento antes de 2013")
            << "GN16_NT005_2012" << int(vm50) << CamposNFe{{"IE_E17", "110042490114"}, {"dEmi_B09", "2012-12-31"}}
            << importado("6102", "12.00") << "";
        // The same situation under the later manual uses another class, GN16_04. Here the
        // registration number is filled in, but the indicator 9 makes the rule let the 12.00 pass.
        QTest::newRow("4 por cento C não contribuinte")
            << "GN16_04" << int(vm50a) << CamposNFe{{"IE_E17", "110042490114"}, {"indIEDest_E16a", "9"}}
            << importado("6102", "12.00") << "";

        // One item for each accepted leading digit: 5, 6 and 7. The next row puts 2102 in second
        // place, so a rule that looked at the first item alone would miss it.
        const QList<CamposNFe> saida{{{"CFOP_I08", "5102"}}, {{"CFOP_I08", "6102"}}, {{"CFOP_I08", "7102"}}};
        QTest::newRow("GI08 saídas") << "GI08" << int(vm40) << nada << saida << "";
        QTest::newRow("GI08 entrada no segundo item")
            << "GI08" << int(vm40) << nada << QList<CamposNFe>{{{"CFOP_I08", "5102"}}, {{"CFOP_I08", "2102"}}}
            << "GI08";
        // Class names use an underscore where rule names have a dot: GI05_2 reports as GI05.2. The
        // same NCM 00 is refused by this class and accepted by GI05_10 in the next row.
        QTest::newRow("GI05.2 NCM 00") << "GI05_2" << int(vm50) << nada << QList<CamposNFe>{{{"NCM_I05", "00"}}}
                                       << "GI05.2";
        QTest::newRow("GI05.10 NCM 00 passa")
            << "GI05_10" << int(vm50a) << nada << QList<CamposNFe>{{{"NCM_I05", "00"}}} << "";
        QTest::newRow("GI08.12 devolução a não contribuinte 1949")
            << "GI08_12" << int(vm50a) << CamposNFe{{"finNFe_B25", "4"}} << QList<CamposNFe>{{{"CFOP_I08", "1949"}}}
            << "";
        // CFOP 5202 is refused with the note's starting purpose and accepted once finNFe_B25 is 4,
        // so the purpose alone decides between these two rows.
        QTest::newRow("GI08.13 venda com CFOP de devolução")
            << "GI08_13" << int(vm50a) << nada << QList<CamposNFe>{{{"CFOP_I08", "5202"}}} << "GI08.13";
        QTest::newRow("GI08.13 a mesma em devolução") << "GI08_13" << int(vm50a) << CamposNFe{{"finNFe_B25", "4"}}
                                                      << QList<CamposNFe>{{{"CFOP_I08", "5202"}}} << "";
        QTest::newRow("GI08.20 importação com IPI passa")
            << "GI08_120_NT005_2013" << int(vm50a) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "3102"}, {"CST_O09", "00"}}, {{"CFOP_I08", "3949"}, {"vIPI_O14", "1.00"}}}
            << "";
        // The first item without IPI data decides. Here item 1 has CST_O09, so item 2 is the first
        // without it, and its 3102 fires the rule.
        QTest::newRow("GI08.20 primeira importação sem IPI")
            << "GI08_120_NT005_2013" << int(vm50a) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "3949"}, {"CST_O09", "00"}},
                                {{"CFOP_I08", "3102"}},
                                {{"CFOP_I08", "3949"}}}
            << "GI08.20";
        // The counterpart of the row above: the first item without IPI is now a 3949, which
        // passes, and the 3102 after it isn't judged although it has no IPI either.
        QTest::newRow("GI08.20 só a primeira sem IPI decide")
            << "GI08_120_NT005_2013" << int(vm50a) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "3949"}}, {{"CFOP_I08", "3102"}}} << "";
        // The non-contributor's items: the first with a CST outside the list decides.
        const CamposNFe consumidor{{"indIEDest_E16a", "9"}, {"CRT_C21", "3"}};
        // CST 00 in the first item passes and the walk goes on; CST 90 in the second fires. A
        // check that stopped at the first item would return a pass.
        QTest::newRow("N12.70 o segundo item decide")
            << "N12_70_NT003_2015" << int(vm50a) << consumidor
            << QList<CamposNFe>{{{"CST_N12", "00"}, {"CSOSN_N12a", ""}}, {{"CST_N12", "90"}, {"CSOSN_N12a", ""}}}
            << "N12.70";
        // CST 90 again, but CFOP 5915 exempts the item, and the second item's 51 is an accepted
        // CST.
        QTest::newRow("N12.70 CFOP de não contribuinte")
            << "N12_70_NT003_2015" << int(vm50a) << consumidor
            << QList<CamposNFe>{{{"CST_N12", "90"}, {"CFOP_I08", "5915"}}, {{"CST_N12", "51"}}} << "";
        // The inner braces are one item with no overridden field, not an empty list. semItens()
        // covers notes that have no item at all.
        QTest::newRow("N12.70 Simples Nacional sem CST")
            << "N12_70_NT003_2015" << int(vm50a) << nada << QList<CamposNFe>{{}} << "";
        // Rules that look at every item from inside the item walk leave it where it stood.
        QTest::newRow("GL101 combustível sem ANP no segundo item")
            << "GL101_NT003_2012" << int(vm50) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "5102"}}, {{"CFOP_I08", "5656"}}, {{"CFOP_I08", "5102"}}} << "GL101";
        QTest::newRow("GL101 combustível com ANP")
            << "GL101_NT003_2012" << int(vm50a) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "5102"}}, {{"CFOP_I08", "5656"}, {"cProdANP_LA02", "320102001"}}} << "";
        // Item 1 is an export consumed abroad and item 2 is a domestic sale. The mix fires the
        // rule; the next row, with both items exported, passes.
        QTest::newRow("GI08.9 exportação com item consumido no país")
            << "GI08_9" << int(vm50a) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "7102"}, {"UFCons_LA06", "EX"}}, {{"CFOP_I08", "5102"}}} << "GI08.9";
        QTest::newRow("GI08.9 exportação toda para fora")
            << "GI08_9" << int(vm50a) << nada
            << QList<CamposNFe>{{{"CFOP_I08", "7102"}, {"UFCons_LA06", "EX"}},
                                {{"CFOP_I08", "7102"}, {"UFCons_LA06", "EX"}}}
            << "";
        QTest::newRow("GN28.2 nunca") << "GN28_2" << int(vm40) << nada << QList<CamposNFe>{{{"motDesICMS_N28", "7"}}}
                                      << "";

        // Totals: the bounds are included, and the later lists are stricter.
        const auto bc = [](const char *total) { return CamposNFe{{"vBC_W03", total}}; };
        // Items with CST 00 add up to 60.00 + 40.00 = 100.00. The 7.00 under CST 51 must stay out:
        // counted in, the sum would be 107.00 and a total of 101.00 would be 6.00 away.
        const QList<CamposNFe> cem{{{"CST_N12", "00"}, {"vBC_N15", "60.00"}},
                                   {{"CST_N12", "00"}, {"vBC_N15", "40.00"}},
                                   {{"CST_N12", "51"}, {"vBC_N15", "7.00"}}};
        // The 4.0 class allows a difference of 1.00, bound included: 101.00 passes and 101.01
        // fires. The 5.0 class narrows it to 0.50, so 100.50 passes and 100.51 fires.
        QTest::newRow("GW03 4.0 100.99") << "GW03" << int(vm40) << bc("100.99") << cem << "";
        QTest::newRow("GW03 4.0 101.00") << "GW03" << int(vm40) << bc("101.00") << cem << "";
        QTest::newRow("GW03 4.0 101.01") << "GW03" << int(vm40) << bc("101.01") << cem << "GW03";
        QTest::newRow("GW03 5.0 100.50") << "GW03_NT003_2012" << int(vm50) << bc("100.50") << cem << "";
        QTest::newRow("GW03 5.0 100.51") << "GW03_NT003_2012" << int(vm50) << bc("100.51") << cem << "GW03";
        // The items add up to 10.20 + 5.10 = 15.30. The newer class accepts only that sum and
        // refuses 15.31, while the older class lets the extra cent pass.
        const QList<CamposNFe> frete{{{"vFrete_I15", "10.20"}}, {{"vFrete_I15", "5.10"}}};
        QTest::newRow("GW08 5.0 15.30") << "GW08_NT003_2012" << int(vm50) << CamposNFe{{"vFrete_W08", "15.30"}} << frete
                                        << "";
        QTest::newRow("GW08 5.0a 15.31") << "GW08_NT003_2012" << int(vm50a) << CamposNFe{{"vFrete_W08", "15.31"}}
                                         << frete << "GW08";
        // In binary floating point 0.10 + 0.20 isn't exactly 0.30, so a plain comparison of
        // doubles would fire here. The row keeps an exact rule from refusing a correct total.
        QTest::newRow("GW08 5.0 0.10 + 0.20")
            << "GW08_NT003_2012" << int(vm50) << CamposNFe{{"vFrete_W08", "0.30"}}
            << QList<CamposNFe>{{{"vFrete_I15", "0.10"}}, {{"vFrete_I15", "0.20"}}} << "";
        QTest::newRow("GW08 4.0 15.31") << "GW08" << int(vm40) << CamposNFe{{"vFrete_W08", "15.31"}} << frete << "";
        // The second item's empty tax adds nothing, so 1.50 is the right total. An empty total is
        // refused when an item has tax, yet it passes when no item has any.
        const QList<CamposNFe> tributos{{{"vTotTrib_M02", "1.50"}}, {{"vTotTrib_M02", ""}}};
        QTest::newRow("GW16b total vazio") << "GW16b_NT003_2013" << int(vm50) << nada << tributos << "GW16b";
        QTest::newRow("GW16b total igual")
            << "GW16b_NT003_2013" << int(vm50) << CamposNFe{{"vTotTrib_W16a", "1.50"}} << tributos << "";
        QTest::newRow("GW16b sem tributos") << "GW16b_NT003_2013" << int(vm50) << nada << QList<CamposNFe>{{}} << "";
        QTest::newRow("GW16 nota igual") << "GW16_NT003_2012" << int(vm50a) << nada << QList<CamposNFe>{{}} << "";
        QTest::newRow("GW16 nota 0.51 acima")
            << "GW16_NT003_2012" << int(vm50a) << CamposNFe{{"vNF_W16", "10.51"}} << QList<CamposNFe>{{}} << "GW16";
        // The same 10.51 that fires in the row above passes once tpNF_B11 is 0.
        QTest::newRow("GW16 entrada") << "GW16_NT003_2012" << int(vm50a)
                                      << CamposNFe{{"vNF_W16", "10.51"}, {"tpNF_B11", "0"}} << QList<CamposNFe>{{}}
                                      << "";

        QTest::newRow("GZA01.1 entrada com local de exportação")
            << "GZA01_1" << int(vm50a)
            << CamposNFe{{"tpNF_B11", "0"}, {"xLocExporta_ZA03", "SANTOS"}, {"idDest_B11a", "3"}}
            << QList<CamposNFe>{{}} << "GZA01.1";
        // Only the last check digit is wrong: the number ending in 181, used in salvar(), is the
        // valid one.
        QTest::newRow("GX04 CNPJ inválido")
            << "GX04" << int(vm40) << CamposNFe{{"CNPJ_X04", "11222333000182"}} << QList<CamposNFe>{{}} << "GX04";
        QTest::newRow("GX04.1 combustível sem transportador")
            << "GX04_1" << int(vm50a) << nada << QList<CamposNFe>{{{"CFOP_I08", "5656"}}} << "GX04.1";
    }
    void regras()
    {
        QFETCH(QString, classe);
        QFETCH(int, versao);
        // The name and the type given to QFETCH must match a column of regras_data() exactly, or
        // the test aborts at run time.
        QFETCH(CamposNFe, campos);
        QFETCH(QList<CamposNFe>, itens);
        QFETCH(QString, dispara);
        NotaRegras nota;
        nota.campos(campos);
        // Items go in one at a time in the row's order, because several rows depend on which item
        // comes first.
        for (const CamposNFe &i : itens)
            nota.item(i);
        // rodar() returns the whole failure text, empty on a pass, and disparou() reduces it to
        // the rule's name. Rows therefore need only the name, not the wording.
        QCOMPARE(disparou(rodar(classe, TVersaoManual(versao), nota)), dispara);
    }

    // The interstate partition: one item with the destination state's group.
    void partilha_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("emissao");
        QTest::addColumn<CamposNFe>("na");
        QTest::addColumn<CamposNFe>("total");
        QTest::addColumn<QString>("dispara");
        // A fixed emission moment, not the clock, so the rows give the same result whenever they
        // run. Rows that depend on the period pass their own.
        const QString hoje = QStringLiteral("2026-12-14T10:00:00-03:00");
        // The expected amount is 1000.00 x 2.00% = 20.00. One cent of difference is allowed, so
        // 20.01 passes and 20.02 fires.
        const auto fcp = [](const char *v) {
            return CamposNFe{{"vBCUFDest_NA03", "1000.00"}, {"pFCPUFDest_NA05", "2.00"}, {"vFCPUFDest_NA13", v}};
        };
        QTest::newRow("NA13.10 20.00") << "NA13_10_NT003_2015" << hoje << fcp("20.00") << CamposNFe{} << "";
        QTest::newRow("NA13.10 20.01") << "NA13_10_NT003_2015" << hoje << fcp("20.01") << CamposNFe{} << "";
        QTest::newRow("NA13.10 20.02") << "NA13_10_NT003_2015" << hoje << fcp("20.02") << CamposNFe{} << "NA13.10";
        QTest::newRow("NA13.10 antes de 2016") << "NA13_10_NT003_2015"
                                               << "2015-12-31T10:00:00-03:00" << fcp("20.02") << CamposNFe{} << "";
        // The accepted share depends on the emission year: the earlier emission refuses 40.00 and
        // accepts 60.00, and the later one accepts 40.00.
        const auto parte = [](const char *v) { return CamposNFe{{"pICMSInterPart_NA11", v}}; };
        QTest::newRow("NA11.10 2017 a 40") << "NA11_10_NT003_2015"
                                           << "2017-05-10T10:00:00-03:00" << parte("40.00") << CamposNFe{} << "NA11.10";
        QTest::newRow("NA11.10 2017 a 60") << "NA11_10_NT003_2015"
                                           << "2017-05-10T10:00:00-03:00" << parte("60.00") << CamposNFe{} << "";
        QTest::newRow("NA11.10 2020 a 40") << "NA11_10_NT003_2015"
                                           << "2020-05-10T10:00:00-03:00" << parte("40.00") << CamposNFe{} << "";
        // The word null is read as text, and its case matters. W04c.10 leaves a lowercase null out
        // of the sum; W04e.10 takes uppercase NULL as zero but refuses the lowercase form.
        QTest::newRow("W04c.10 null fora da soma")
            << "W04c_10_NT003_2015" << hoje << CamposNFe{{"vFCPUFDest_NA13", "null"}}
            << CamposNFe{{"vFCPUFDest_W04c", "0.00"}} << "";
        QTest::newRow("W04e.10 NULL conta zero")
            << "W04e_10_NT003_2015" << hoje << CamposNFe{{"vICMSUFDest_NA15", "NULL"}}
            << CamposNFe{{"vICMSUFDest_W04e", "0.00"}} << "";
        QTest::newRow("W04e.10 null recusado")
            << "W04e_10_NT003_2015" << hoje << CamposNFe{{"vICMSUFDest_NA15", "null"}}
            << CamposNFe{{"vICMSUFDest_W04e", "0.00"}} << "W04e.10";
        QTest::newRow("W04e.10 soma difere") << "W04e_10_NT003_2015" << hoje << CamposNFe{{"vICMSUFDest_NA15", "12.00"}}
                                             << CamposNFe{{"vICMSUFDest_W04e", "10.99"}} << "W04e.10";
    }
    void partilha()
    {
        QFETCH(QString, classe);
        QFETCH(QString, emissao);
        QFETCH(CamposNFe, na);
        QFETCH(CamposNFe, total);
        QFETCH(QString, dispara);
        NotaRegras nota;
        nota.campos({{"dhEmi_B09", emissao}});
        nota.campos(total);
        nota.item();
        nota.parte(QStringLiteral("NA"), na);
        // The manual isn't a column here: every row runs under vm50a.
        QCOMPARE(disparou(rodar(classe, vm50a, nota)), dispara);
    }

    // This rule also writes to the note: it replaces the text NULL in the item's field with 0.00.
    // The field must be read after the run, and whoever reorders rules must count on that change.
    void partilhaTrocaNull()
    {
        NotaRegras nota;
        nota.campos({{"vICMSUFRemet_W04g", "0.00"}});
        nota.item();
        nota.parte(QStringLiteral("NA"), {{"vICMSUFRemet_NA17", "NULL"}});
        // Compared without disparou(), so an unexpected failure shows its full text.
        QCOMPARE(rodar(QStringLiteral("W04g_10_NT003_2015"), vm50a, nota), QString());
        QCOMPARE(nota.ds.Campo(QStringLiteral("vICMSUFRemet_NA17")).AsString(), QStringLiteral("0.00"));
    }

    void semItens()
    {
        // GNA01.20 once its six conditions hold: a note without items has none that is exempt.
        NotaRegras partilha;
        // The note gets no item on purpose. A walk over zero items finds no exempt one, so nothing
        // stops the rule from firing.
        partilha.campos({{"idDest_B11a", "2"}});
        QCOMPARE(disparou(rodar(QStringLiteral("NA01_20_NT003_2015"), vm50a, partilha)), QStringLiteral("GNA01.20"));

        // GY01 judges the instalments item by item: without items, never.
        NotaRegras semItem, comItem;
        // Both notes get the same 121 instalments, one more than the 120 the message allows. They
        // differ only by the item added after the loop, so that item alone explains the different
        // results.
        for (NotaRegras *n : {&semItem, &comItem}) {
            for (int i = 0; i < 121; ++i)
                n->parte(QStringLiteral("DUP"), {{"nDup_Y08", QString::number(i + 1)}});
        }
        comItem.item();
        QCOMPARE(rodar(QStringLiteral("GY01"), vm50a, semItem), QString());
        // The whole message is compared, including the line break and the trailing space, so a
        // change of wording in the rule breaks this test.
        QCOMPARE(rodar(QStringLiteral("GY01"), vm50a, comItem),
                 QStringLiteral("[GY01]:  - Número de ocorrências do Grupo da Duplicata maior que 120.\r\nVerifique o "
                                "Campo: "));
    }

    void listas()
    {
        // Joining the names makes one comparison cover the content, the order and the repeats. A
        // list with no rules joins to an empty string, which QCOMPARE treats as equal to
        // QString().
        const auto nomes = [](int tipo, TVersaoEsquema v) {
            return regrasNomes(TzovControllerRulesNFe::CriarLista(tipo, v)).join(QLatin1Char(' '));
        };
        const QString ajustes = QStringLiteral("Quarm1 Quarm2 Quarm3 Quarm4");
        for (TVersaoEsquema v : {pl_005a, pl_006e, pl_008a, pl_009, pl_010b})
            QCOMPARE(nomes(trAjustes, v), ajustes);
        // These packages have no rejection rules, so a note under them is never refused by this
        // list, whatever its fields hold.
        for (TVersaoEsquema v : {pl_005a, pl_005f, pl_009, pl_010a, pl_010b})
            QCOMPARE(nomes(trRejeicoes, v), QString());
        // A kind other than the two named ones gives an empty list instead of an exception.
        QCOMPARE(nomes(2, pl_008a), QString());
        // Order is part of the contract, because the first rule that fails is the one reported.
        // When adding a rule, put its name here at the place where it runs.
        const QString l40 = QStringLiteral(
            "GA03 GB07 GB09.1 GB10.2 GB10a GB12 GB12.1 GB13 GB17 GB20d GB20e GB20i GB22 GB22.1 GB23 GB25 "
            "GB25.1 GB25.2 GB26 GB28 GC02 GC02a GC02a.1 GC10 GC10.1 GC17 GD01 GE02 GE02.1 GE02.2 GE03 GE10 "
            "GE10.1 GE10.2 GE14 GE14.1 GE17 GF02 GF02a GF07 GF07.1 GF07.2 GG02 GG02a GG07 GG07.1 GG07.2 GI03 "
            "GI12 GI08 GI08.1 GI08.2 GI08.3 GI08.4 GI08.5 GI08.7 GI08.8 GN12 GN17 GU01 GU05 GX04 GX05 GX07 "
            "GX17 GI01 GI18 GY01 GN28 GN28.1 GN28.2 GW03 GW04 GW05 GW06 GW07 GW08 GW09 GW10 GW12 GW11 GW13 "
            "GW14 GW15 GW18 GW19 GW20 GW21 GW22 GI05.2 GI05.3 ");
        // Not just the 4.0 list with additions: GB09.1, GN28 and GN28.1 move towards the end, and
        // GW11 now runs before GW12.
        const QString l50 = QStringLiteral(
            "GA03 GB07 GB10.2 GB10a GB12 GB12.1 GB13 GB17 GB20d GB20e GB20i GB22 GB22.1 GB23 GB25 GB25.1 "
            "GB25.2 GB26 GB28 GC02 GC02a GC02a.1 GC10 GC10.1 GC17 GD01 GE02 GE02.1 GE02.2 GE03 GE10 GE10.1 "
            "GE10.2 GE14 GE14.1 GE17 GF02 GF02a GF07 GF07.1 GF07.2 GG02 GG02a GG07 GG07.1 GG07.2 GI03 GI12 "
            "GI08 GI08.1 GI08.2 GI08.3 GI08.4 GI08.5 GI08.7 GI08.8 GN12 GN17 GU01 GU05 GX04 GX05 GX07 GX17 "
            "GI01 GI18 GY01 GN28.2 GW03 GW04 GW05 GW06 GW07 GW08 GW09 GW10 GW11 GW12 GW13 GW14 GW15 GW18 "
            "GW19 GW20 GW21 GW22 J02c GB09.1 GL101 GN28 GN28.1 GI05.2 GI05.3 GN16 GB13a GB13b GB20 GB20ha "
            "GB20ia GB20m GB25.3 GW16b ");
        // Some entries are replaced, not added: GU05.10 stands where GU05 was, and GI05.10 takes
        // over from GI05.2. A few names keep an underscore, such as GN16_04, so an exception must
        // spell them that way.
        const QString l50a = QStringLiteral(
            "GA03 GB06 GB06.1 GB26.1 GB07 GB10.3 GB12 GB12.1 GB13 GB17 GB20d GB20e GB20i GB21.2 GB22 GB22.1 "
            "GB22.3 GB23 GB25 GB25.1 GB25.2 GB25.3 GB25.4 GB25b GB25.7 GB26 GB28 GC02 GC02a GC02a.1 GC10 "
            "GC10.1 GC17 GC18.14 GC18.40 GD01 GD01.2 GE02 GE02.1 GE02.2 GE03 GE10 GE10.1 GE10.2 GE14 GE14.1 "
            "GE17 GF02 GF02a GF07 GF07.1 GF07.2 GG02 GG02a GG07 GG07.1 GG07.2 GI03 GI12 GI08 GI08.1 GI08.2 "
            "GI08.3 GI08.4 GI08.5 GI08.7 GI08.8 GI08.9 GI08.10 GI08.12 GI08.13 GI17.10 GI23.10 GN12 GN17 "
            "GU01 GU05.10 GX04 GX05 GX07 GX17 GI01 GI18 GY01 GW03 GW04 GW04.a GW05 GW06 GW07 GW08 GW09 GW10 "
            "GW11 GW12 GI08.20 GI08.30 GW13 GW14 GW15 GW18 GW19 GW20 GW21 GW22 J02c GB09.1 GB09.2 GL101 GN28 "
            "GN28.1 GE01 GE03a GE03a.1 GE03a.2 GE03a.3 GE04 GE05 GE12 GE12.1 GE12.2 GE12.3 GE16.a GE17.1 "
            "GE17.2 GE17.3 GI23.b GI23.d GI23d.1 GI23.e GI29.a GI50 GI51 GI54 GI54.1 GL102a GLB01.3 GN16_04 "
            "GN16a GN16c GN17_2 GN28_2 GO09_10 GQ01_2 GS01_2 GW16a GW22b GW22c GW22d GW22e GW22f GX04.1 "
            "GZA01 GZA01.1 GZB02 GI05.10 GI05.3 GLA11.10 GLA16.10 GN16 N16.20 GW16b GNA01.20 GNA01.30 "
            "GNA09.10 GNA09.30 NA13.10 W04c.10 W04e.10 W04g.10 E16a.30 N12.70 N12.80 N12a.70 N23.10 NA09.20 "
            "NA11.10 GW16 BA02.40 U14.10 B09.30 G07.20 I08.190 ");
        for (TVersaoEsquema v : {pl_006e, pl_006j})
            QCOMPARE(nomes(trRejeicoes, v), l40.trimmed());
        for (TVersaoEsquema v : {pl_006m, pl_006s, pl_006v})
            QCOMPARE(nomes(trRejeicoes, v), l50.trimmed());
        for (TVersaoEsquema v : {pl_008a, pl_008i2})
            QCOMPARE(nomes(trRejeicoes, v), l50a.trimmed());
        // Each rule carries its list's manual, but for two entries of the 5.0a list.
        for (const auto &r : TzovControllerRulesNFe::CriarLista(trRejeicoes, pl_008a)) {
            const bool anterior = r->Name() == QLatin1String("GI08.8") || r->Name() == QLatin1String("GW16");
            QCOMPARE(r->VersaoManual(), anterior ? vm50 : vm50a);
        }
    }

    // The class of "GN16" by the package: only pl_006s counts origin 8 as imported.
    void classePorPacote_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<QString>("dispara");
        QTest::newRow("pl_006s") << int(pl_006s) << "GN16";
        QTest::newRow("pl_006r") << int(pl_006r) << "";
        QTest::newRow("pl_008a") << int(pl_008a) << "";
    }
    void classePorPacote()
    {
        QFETCH(int, pacote);
        QFETCH(QString, dispara);
        NotaRegras nota;
        nota.campos({{"IE_E17", "110042490114"}, {"UF_E12", "RJ"}});
        // The item of the 4 per cent rows with origin 8 in place of 1. At 12.00 it is refused only
        // where origin 8 counts as imported.
        nota.item({{"orig_N11", "8"}, {"CST_N12", "00"}, {"CFOP_I08", "6102"}, {"pICMS_N16", "12.00"}});
        // Counts the rules compared. Without it, a list that had lost GN16 would skip every pass
        // of the loop and the test would succeed without checking anything.
        int vistas = 0;
        for (const auto &r : TzovControllerRulesNFe::CriarLista(trRejeicoes, TVersaoEsquema(pacote))) {
            if (r->Name() != QLatin1String("GN16"))
                continue;
            ++vistas;
            // The rule runs outside the controller, so no earlier rule of the list can fail first
            // and hide its result. It needs the data set before execute().
            r->SetDataSet(&nota.fechado());
            QString falha;
            try {
                r->execute();
            } catch (const EzovNFeRuleException &e) {
                falha = e.message();
            }
            QCOMPARE(disparou(falha), dispara);
        }
        QCOMPARE(vistas, 1);
    }

    void excecoes_data()
    {
        QTest::addColumn<QString>("excecoes");
        QTest::addColumn<QString>("regra");
        QTest::addColumn<bool>("excetuada");
        // A name has to match whole. Semicolon, comma and space separate names, and a full stop at
        // the end of a name is dropped, but the dot inside GB25.2 belongs to it; otherwise
        // excepting GB25.2 would also except GB25.
        QTest::newRow("o próprio nome") << "GB25.2"
                                        << "GB25.2" << true;
        QTest::newRow("parte de outro nome") << "GB25.2"
                                             << "GB25" << false;
        // An empty text excepts nothing. A search for the text inside the name would get this
        // wrong, since every string contains the empty one.
        QTest::newRow("texto vazio") << ""
                                     << "GA03" << false;
        QTest::newRow("ponto e vírgula") << "GA03;GB07"
                                         << "GB07" << true;
        QTest::newRow("espaço") << "GA03 GB07"
                                << "GA03" << true;
        QTest::newRow("outra regra") << "GA03,GB07"
                                     << "GB12" << false;
        // Ordinary words may surround the names: Exceto matches no rule and does no harm.
        QTest::newRow("ponto final") << "Exceto GB07."
                                     << "GB07" << true;
        QTest::newRow("maiúsculas contam") << "gb07"
                                           << "GB07" << false;
    }
    void excecoes()
    {
        QFETCH(QString, excecoes);
        QFETCH(QString, regra);
        QFETCH(bool, excetuada);
        TzovControllerRulesNFe c;
        c.SetExcecoesDeRegras(excecoes);
        // The answer depends on the text alone, so no data set or list is needed before asking.
        QCOMPARE(c.RegraExcetuada(regra), excetuada);
    }

    void controlador()
    {
        // The base note passes every manual's list.
        for (TVersaoEsquema v : {pl_006e, pl_006m, pl_008a}) {
            NotaRegras nota;
            nota.item();
            QCOMPARE(regrasAplicar(nota, trRejeicoes, v), QString());
        }
        // Two broken rules: the first in list order reports, the exception lets the next one.
        NotaRegras duas;
        // Series 890 breaks GB07 and procEmi_B26 breaks GB26, which comes later in the list. The
        // first run stops at GB07; once that is excepted, the second run reaches GB26.
        duas.campos({{"serie_B07", "890"}, {"procEmi_B26", "1"}});
        duas.item();
        QCOMPARE(disparou(regrasAplicar(duas, trRejeicoes, pl_006m)), QStringLiteral("GB07"));
        QCOMPARE(disparou(regrasAplicar(duas, trRejeicoes, pl_006m, QStringLiteral("GB07"))), QStringLiteral("GB26"));
        // Excepting "GB25.2" does not except "GB25".
        NotaRegras complementar;
        complementar.campos({{"finNFe_B25", "2"}});
        complementar.item();
        // GB25 runs before GB25.2, so it reports although the exception's text begins with its
        // name.
        QCOMPARE(disparou(regrasAplicar(complementar, trRejeicoes, pl_006m, QStringLiteral("GB25.2"))),
                 QStringLiteral("GB25"));
        // No dataset: the first rule's refusal.
        TzovControllerRulesNFe semSet;
        // The missing data set must raise the rule exception, which callers already handle,
        // instead of dereferencing a null pointer.
        QVERIFY_THROWS_EXCEPTION(EzovNFeRuleException, semSet.AplicarRegras(trAjustes));
    }

    void salvar()
    {
        // Both flags off: only the conversion.
        NotaRegras desligado(pl_009);
        desligado.campos({{"UF_E12", "EX"}, {"CNPJ_E02", "11222333000181"}, {"serie_B07", "890"}});
        desligado.item();
        // Neither flag was set, so both are off by default. The CNPJ surviving for a recipient in
        // EX shows that no adjustment ran.
        desligado.ds.Salvar();
        QCOMPARE(desligado.ds.LoteNFe().size(), 1);
        QCOMPARE(desligado.ds.Campo(QStringLiteral("CNPJ_E02")).AsString(), QStringLiteral("11222333000181"));

        // The adjustments before the conversion, which writes what they left; pl_009 runs no
        // manual rule.
        NotaRegras ajustada(pl_009);
        ajustada.ds.SetValidaRegrasNegocioQuarm(true);
        ajustada.ds.SetValidaRegrasNegocio(true);
        ajustada.campos({{"UF_E12", "EX"}, {"CNPJ_E02", "11222333000181"}, {"cNF_B03", "0"}, {"serie_B07", "890"}});
        ajustada.item();
        ajustada.ds.Salvar();
        QCOMPARE(ajustada.ds.LoteNFe().size(), 1);
        // With UF_E12 as EX, the adjustment empties the CNPJ in the data set itself, so the caller
        // sees the changed note after saving.
        QCOMPARE(ajustada.ds.Campo(QStringLiteral("CNPJ_E02")).AsString(), QString());
        // The converted text is checked as well, since a changed field alone wouldn't show that
        // the adjustment came before the conversion. Reading the first entry needs the size check
        // above, which leaves the test if the lot is empty.
        QVERIFY(!ajustada.ds.LoteNFe().constFirst().contains(QStringLiteral("11144477735")));
                // The 4.00 writer gives the code in its eight digits.
        QVERIFY(ajustada.ds.LoteNFe().constFirst().contains(QStringLiteral("<cNF>00000077</cNF>")));

        // A manual's rule refuses the converted note, which stays in the lot.
        NotaRegras recusada(pl_008a);
        recusada.ds.SetValidaRegrasNegocio(true);
        recusada.campos({{"serie_B07", "890"}});
        recusada.item();
        try {
            recusada.ds.Salvar();
            // Without this line a save that refuses nothing would go unnoticed, because the lot
            // holds one note in that case too.
            QFAIL("não recusou");
        } catch (const EzovNFeRuleException &e) {
            QCOMPARE(disparou(e.message()), QStringLiteral("GB07"));
        }
        // The manual's rules run after the conversion, so a refused note is already in the lot. A
        // lot that isn't empty therefore doesn't mean the note was accepted; the exception is what
        // tells.
        QCOMPARE(recusada.ds.LoteNFe().size(), 1);

        // A failing adjustment leaves before the conversion, the earlier ones kept.
        NotaRegras falha(pl_009, true, {QStringLiteral("verProc_B27")});
        falha.ds.SetValidaRegrasNegocioQuarm(true);
        falha.campos({{"UF_E12", "EX"}, {"CNPJ_E02", "11222333000181"}});
        falha.item();
        // The field named in the constructor can't be found, so the adjustment that needs it
        // throws a data set exception. It leaves Salvar() as it is, not turned into a rule
        // failure.
        QVERIFY_THROWS_EXCEPTION(EzovDataSetFieldNotFoundException, falha.ds.Salvar());
        QVERIFY(falha.ds.LoteNFe().isEmpty());
        // Nothing is rolled back: an earlier adjustment had already written NULL here. Saving
        // again after such a failure starts from a partly adjusted note.
        QCOMPARE(falha.ds.Campo(QStringLiteral("CPF_E03")).AsString(), QStringLiteral("NULL"));
    }
};

} // namespace nfe

using TstZovNFeRegrasGlobal = nfe::TstZovNFeRegras;
// The alias gives the class a plain name outside its namespace for the entry point. The moc
// include must stay at the end, because a Q_OBJECT class declared in a .cpp gets its meta-object
// code from it.
PDV_TEST_GUILESS_MAIN(TstZovNFeRegrasGlobal)
#include "tst_zovnferegras.moc"
