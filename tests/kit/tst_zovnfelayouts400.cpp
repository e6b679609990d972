// The NF-e notes of layouts 3.10 and 4.00 written from the project's dictionary: the access key by
// meaning and the head groups, the order of the note's groups per package, the receiver, pickup and
// reference rules, free texts escaped, the dictionary itself (names, escaping, every package loads
// it) and its installation into the data folder.
#include <core/inifile.h>
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/support/testcertificates.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace nfe {

namespace {

using L4Campos = QList<QPair<QString, QString>>;
// Further records of repeated groups: the group and the fields of each record.
using L4Partes = QList<QPair<QString, L4Campos>>;

// The note of the cases: SP, 2024-05-02, issuer 11222333000181, model 55, series 1, number 123,
// normal emission, code 123.
L4Campos l4Nota(const L4Campos &extra = {})
{
    // Each name ends in a suffix that tells equal tags apart, such as xNome_C03 of the issuer and
    // xNome_E04 of the receiver. The values are enough for the access key to be built and for the
    // ide, emit and transp groups to have content.
    L4Campos c{{"versao_A02", "4.00"},     {"cUF_B02", "35"},
               {"cNF_B03", "123"},         {"natOp_B04", "VENDA"},
               {"mod_B06", "55"},          {"serie_B07", "1"},
               {"nNF_B08", "123"},         {"dhEmi_B09", "2024-05-02T10:00:00-03:00"},
               {"tpNF_B11", "1"},          {"idDest_B11a", "1"},
               {"cMunFG_B12", "3550308"},  {"tpImp_B21", "1"},
               {"tpEmis_B22", "1"},        {"tpAmb_B24", "2"},
               {"finNFe_B25", "1"},        {"indFinal_B25a", "1"},
               {"indPres_B25b", "1"},      {"procEmi_B26", "0"},
               {"verProc_B27", "PDV 1.0"}, {"CNPJ_C02", "11222333000181"},
               {"xNome_C03", "LOJA"},      {"CRT_C21", "3"},
               {"modFrete_X02", "9"}};
    // The extra fields go after the defaults, and preenche stores the list in order, so a repeated
    // name ends with the later value. {"CNPJ_C02", ""} in extra blanks the issuer's CNPJ, and
    // {"nNF_B08", "12A"} replaces the 123.
    return c + extra;
}

L4Campos l4Item(const L4Campos &extra = {})
{
    // An extra nItem_H02 would replace the "1" here by the same rule as in l4Nota.
    return L4Campos{{"nItem_H02", "1"}, {"cProd_I02", "CAMISA"}} + extra;
}

QString l4Falha(const std::function<void()> &f)
{
    // Only a PdvError turns into text. An exception of another type leaves the function, and an
    // empty result means that f ran to its end without a PdvError.
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

// The text between the first "<tag" and its closing tag, both included; empty when absent.
QString l4Elemento(const QString &xml, const QString &tag)
{
    const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const qsizetype fim = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), ini);
    return ini < 0 || fim < 0 ? QString() : xml.mid(ini, fim + tag.size() + 3 - ini);
}

} // namespace

// Test cases that fill a TzovNFeDataSets field by field, save it and compare the resulting infNFe
// text with expected fragments. Most go through nota or notaItens, which build a fresh set per
// call, so no state passes from one note to the next; the row tables vary the schema package, the
// fields and the further records. What the cases share is the temporary folder and the dictionary
// copy that initTestCase puts there, which must exist before the first set is made. The last cases
// check the dictionary itself and its installation.
class TstZovNFeLayouts400 : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfelayouts400-XXXXXX")};
    // Path of the dictionary copy inside m_dir. It is set once in initTestCase and read by
    // conjunto when a case gives no dictionary of its own.
    QString m_dicionario;

    // The paths made here sit under the temporary folder, which QTemporaryDir removes with its
    // content when the test object goes.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }

    // Gives a set that is ready for Incluir but holds no note. An empty dicionario means the
    // shared copy, and tagVaziaENull passes the path of its altered one.
    std::unique_ptr<TzovNFeDataSets> conjunto(TVersaoEsquema pacote, const QString &dicionario = {})
    {
        auto ds = std::make_unique<TzovNFeDataSets>();
        // The error log goes under the temporary folder, so a refused note writes nothing beside
        // the program or in the source tree.
        ds->SetDiretorioLogErro(p(QStringLiteral("erros/")));
        ds->SetVersaoEsquema(pacote);
        ds->SetXMLDicionario(dicionario.isEmpty() ? m_dicionario : dicionario);
        return ds;
    }
    static void preenche(TzovNFeDataSets &ds, const L4Campos &campos)
    {
        // The field is found by its full name, whatever group it belongs to, so one list can fill
        // the head, the receiver and the payment together. The group that holds the field must
        // already be open for editing.
        for (const auto &[nome, valor] : campos)
            ds.Campo(nome).SetAsString(valor);
    }
    static void incluiPartes(TzovNFeDataSets &ds, const L4Partes &partes)
    {
        // The first record of a repeated group can come from the plain field list; what is added
        // here follows it. With tPag_YA02 "01" among the fields and a YA part with "03", the note
        // has two detPag, 01 and then 03.
        for (const auto &[grupo, valores] : partes) {
            // The fields must be set between IncluirPart and SalvarPart, because preenche writes
            // to the record that is open at that moment.
            ds.IncluirPart(grupo);
            preenche(ds, valores);
            ds.SalvarPart(grupo);
        }
    }
    // The note entered as the fiscal-note screen does; the infNFe text saved.
    QString nota(TVersaoEsquema pacote, const L4Campos &campos, const QList<L4Campos> &itens = {l4Item()},
                 const L4Partes &partes = {}, const QString &dicionario = {})
    {
        // Each item gets an empty list of parts, so both entry points run through the single
        // sequence in notaItens.
        QList<QPair<L4Campos, L4Partes>> comPartes;
        for (const L4Campos &i : itens)
            comPartes.append({i, {}});
        return notaItens(pacote, campos, comPartes, partes, dicionario);
    }
    // The same with further records of each item's own groups (NVE, presumed credits).
    QString notaItens(TVersaoEsquema pacote, const L4Campos &campos, const QList<QPair<L4Campos, L4Partes>> &itens,
                      const L4Partes &partes = {}, const QString &dicionario = {})
    {
        // The set lives for this one call, and the text is copied out before it is destroyed.
        auto ds = conjunto(pacote, dicionario);
        // Incluir opens the note and its head groups; before it there is no record for preenche to
        // write to.
        ds->Incluir();
        preenche(*ds, campos);
        // The note's own parts go in before the first item is opened, while the parts of an item
        // go in right after its fields, so they attach to that item and not to the next.
        incluiPartes(*ds, partes);
        for (const auto &[i, dele] : itens) {
            ds->IncluirItem();
            preenche(*ds, i);
            incluiPartes(*ds, dele);
        }
        // Salvar builds the key and the XML and adds the text to LoteNFe. A PdvError thrown here
        // reaches the caller, so a refused note fails the test.
        ds->Salvar();
        const QString xml = ds->LoteNFe().constFirst();
        // Text that does not parse is logged and replaced by a marker that matches no expected
        // fragment, so the caller's search for one fails and the log shows what was written.
        if (!TzovVerUdidu::IsValidXml(xml)) {
            qWarning("%s", qPrintable(xml));
            return QStringLiteral("<não é XML>");
        }
        return xml;
    }

    // A row of columns pacote, campos, partes, contem and naoContem: the note holds every text of
    // the one and none of the other.
    void confereTrechos()
    {
        // QFETCH reads the current row of the running test, so it works from this helper too. The
        // calling slot needs a _data method with these five columns under these exact names.
        QFETCH(int, pacote);
        QFETCH(L4Campos, campos);
        QFETCH(L4Partes, partes);
        QFETCH(QStringList, contem);
        QFETCH(QStringList, naoContem);
        // The row's fields come after the defaults of l4Nota, so a row can add a field or replace
        // a default such as idDest_B11a. The item stays the same in these rows.
        const QString xml = nota(TVersaoEsquema(pacote), l4Nota(campos), {l4Item()}, partes);
        for (const QString &c : contem)
            QVERIFY2(xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
        for (const QString &c : naoContem)
            QVERIFY2(!xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
    }

private slots:
    void initTestCase()
    {
        // The subfolders match the place where the installed program keeps the file, which is the
        // layout that instalacao checks.
        m_dicionario = p(QStringLiteral("data/Templates/vm60/Conversor/NFeDataSets.xml"));
        // QFile::copy does not create folders, and it returns false when the target exists, so the
        // folder has to be made first and the copy can run only once per temporary folder.
        QDir().mkpath(QFileInfo(m_dicionario).absolutePath());
        QVERIFY(QFile::copy(TestSupport::buildPath("PDV_NFE_DICIONARIO"), m_dicionario));
    }

    // ---- the key and the head ------------------------------------------------------------------

    void chaveDaNota()
    {
        // The set is kept here and not made through nota, because the case saves the same note
        // twice and looks at both texts.
        auto ds = conjunto(pl_009q);
        ds->Incluir();
        preenche(*ds, l4Nota());
        ds->IncluirItem();
        preenche(*ds, l4Item());
        ds->Salvar();
        const QString xml = ds->LoteNFe().constFirst();
        // The key reads 35 (UF), 2405 (year and month of dhEmi), 11222333000181, 55, 001,
        // 000000123, tpEmis 1, code 00000123 and the check digit 2, 44 digits in all. The weighted
        // sum of the first 43, with weights 2 to 9 from the right, is 350; the remainder by 11 is
        // 9, and 11 - 9 gives 2.
        QVERIFY2(xml.startsWith(QStringLiteral(
                     "<infNFe Id=\"NFe35240511222333000181550010000001231000001232\" versao=\"4.00\"><ide>")),
                 qPrintable(xml));
        // The code was entered as "123", and the element carries the same eight digits as the key.
        // The schema asks for that width too.
        QVERIFY(xml.contains(QStringLiteral("<cNF>00000123</cNF>")));
        QVERIFY(xml.contains(QStringLiteral("<cDV>2</cDV>")));
        // The key is built again from the same fields: the same text.
        ds->Salvar();
        // A second save appends to LoteNFe and does not replace the first text, so the two can be
        // compared.
        QCOMPARE(ds->LoteNFe().size(), 2);
        QCOMPARE(ds->LoteNFe().at(1), xml);
    }

    void documentoDaChave_data()
    {
        // The package travels as int and is cast back in the test, here and in the other tables.
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("emitente");
        QTest::addColumn<QString>("documento");
        // The blank CNPJ replaces the one from l4Nota, so only the CPF is left. It has 11 digits,
        // and three zeros in front bring it to the 14 places of the key.
        QTest::newRow("4.00 só com CPF") << int(pl_009) << L4Campos{{"CNPJ_C02", ""}, {"CPF_C02a", "11144477735"}}
                                         << "00011144477735";
        // The issuer's CNPJ_C02 is still filled from l4Nota, so the row shows that the document of
        // the avulsa group takes precedence over it.
        QTest::newRow("4.00 avulsa vence")
            << int(pl_009q) << L4Campos{{"CNPJ_D02", "99888777000166"}} << "99888777000166";
        // Both documents are filled. With a 3.10 package the CPF does not reach the key.
        QTest::newRow("3.10 sempre o CNPJ")
            << int(pl_008a) << L4Campos{{"CPF_C02a", "11144477735"}} << "11222333000181";
    }
    void documentoDaChave()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, emitente);
        QFETCH(QString, documento);
        // GetChaveIdInfNFe takes the key out of the Id attribute and gives the digits without the
        // "NFe" prefix; the positions below count from there.
        const QString chave = GetChaveIdInfNFe(nota(TVersaoEsquema(pacote), l4Nota(emitente)));
        // The document starts at position 6, after two digits of UF and four of year and month,
        // and takes 14.
        QCOMPARE(chave.mid(6, 14), documento);
        // The check digit is verified as well, since it has to be computed over the document that
        // was really chosen and not over CNPJ_C02.
        QVERIFY(ValidarDigitoChaveNFe(chave));
    }

    void chaveRecusada()
    {
        auto ds = conjunto(pl_009q);
        ds->Incluir();
        // The number must be numeric to fill its nine places in the key, so "12A" cannot be placed
        // there.
        preenche(*ds, l4Nota({{"nNF_B08", "12A"}}));
        const QString falha = l4Falha([&] { ds->Salvar(); });
        QVERIFY2(falha.startsWith(QStringLiteral("Falha ao montar chave da NFe - Motivo: ")), qPrintable(falha));
        // A text longer than the prefix means that a reason follows it, without tying the test to
        // the wording of that reason.
        QVERIFY(falha.size() > QStringLiteral("Falha ao montar chave da NFe - Motivo: ").size());
        // The failure comes before anything is stored: the A group is still in edit, so the user
        // can correct the number and save again, and no text was added to the batch.
        QCOMPARE(ds->A().State(), dsEdit);
        QVERIFY(ds->LoteNFe().isEmpty());
    }

    void semIdentificacao()
    {
        auto ds = conjunto(pl_009q);
        ds->Incluir();
        // Incluir has opened the identification group, so it is cancelled here to leave the note
        // without one. Salvar then refuses it with a message that names the part.
        ds->B().Cancel();
        QCOMPARE(l4Falha([&] { ds->Salvar(); }),
                 QStringLiteral("Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida."));
        QVERIFY(ds->LoteNFe().isEmpty());
    }

    // ---- the note's groups in order -----------------------------------------------------------------

    void ordemDosGrupos_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("novos");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("ausentes");
        // "det " ends in a space because that tag is followed by its nItem attribute; the other
        // names are searched with ">" right after them.
        const QStringList inicio{"ide",    "emit", "avulsa", "dest",   "retirada", "entrega",
                                 "autXML", "det ", "total",  "transp", "cobr"};
        // The groups of the newer layouts, filled where the package starts them.
        const L4Campos de400{{"tPag_YA02", "01"},
                             {"vPag_YA03", "10.00"},
                             {"CNPJ_YB02", "11222333000181"},
                             {"CNPJ_ZD02", "11222333000181"}};
        // Kept apart from de400 because agropecuario is expected in the pl_009q row and not in the
        // pl_009o one.
        const L4Campos agro{{"tpGuia_ZF05", "1"}};
        QTest::newRow("4.00 pl_009q") << int(pl_009q) << de400 + agro
                                      << inicio + QStringList{"pag",    "infIntermed", "infAdic",    "exporta",
                                                              "compra", "cana",        "infRespTec", "agropecuario"}
                                      << QStringList{"indPag>"};
        // The same fields as the row above without the guide type, so the text has to end its list
        // of groups at infRespTec.
        QTest::newRow("4.00 pl_009o sem agropecuário")
            << int(pl_009o) << de400
            << inicio + QStringList{"pag", "infIntermed", "infAdic", "exporta", "compra", "cana", "infRespTec"}
            << QStringList{"agropecuario"};
        // Nothing beyond the common fields is filled here, and the pag group, which the 4.00
        // packages write even when empty, must not appear at all.
        QTest::newRow("3.10 pl_008a") << int(pl_008a) << L4Campos{}
                                      << inicio + QStringList{"infAdic", "exporta", "compra", "cana"}
                                      << QStringList{"<pag>", "infIntermed", "infRespTec", "agropecuario"};
    }
    void ordemDosGrupos()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, novos);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, ausentes);
        // One field per group is enough to bring the group into the text. transp needs none here
        // because l4Nota already fills modFrete_X02, and indPag_B05 is filled in all rows to show
        // that the 4.00 packages leave it out.
        const L4Campos todos{{"indPag_B05", "0"},
                             {"xOrgao_D03", "POSTO FISCAL"},
                             {"CPF_E03", "11144477735"},
                             {"CNPJ_F02", "11222333000181"},
                             {"CNPJ_G02", "11222333000181"},
                             {"CPF_GA03", "11144477735"},
                             {"vNF_W16", "10.00"},
                             {"nFat_Y03", "1"},
                             {"infCpl_Z03", "OBRIGADO"},
                             {"UFSaidaPais_ZA02", "SP"},
                             {"xPed_ZB03", "P1"},
                             {"safra_ZC02", "2024"}};
        const QString xml = nota(TVersaoEsquema(pacote), l4Nota(todos + novos));
        // Starting at -1 makes a missing group fail as well: indexOf gives -1 for it, and -1 is
        // not greater than -1.
        qsizetype antes = -1;
        for (const QString &grupo : ordem) {
            // The search gives the first occurrence from the start of the text, so each group must
            // open after the one before it.
            const qsizetype at = xml.indexOf(QLatin1Char('<') + grupo + (grupo.endsWith(QLatin1Char(' ')) ? "" : ">"));
            QVERIFY2(at > antes, qPrintable(grupo + QStringLiteral(" fora de ordem em ") + xml));
            antes = at;
        }
        // Some of these texts carry no "<" or a closing bracket on purpose: "indPag>" matches the
        // opening and the closing tag alike.
        for (const QString &a : ausentes)
            QVERIFY2(!xml.contains(a), qPrintable(a));
        QVERIFY(xml.endsWith(QStringLiteral("</infNFe>")));
    }

    void notaSemItens()
    {
        // The explicit {} is an empty list of items; leaving the argument out would give the
        // default of one item.
        const QString xml = nota(pl_009q, l4Nota(), {});
        QVERIFY(!xml.contains(QStringLiteral("<det ")));
        // With no det between them, the receiver is followed directly by the totals.
        QVERIFY(xml.contains(QStringLiteral("</dest><total><ICMSTot>")));
        // pag is then the last group, since the optional ones after it are left out when none of
        // their fields is filled.
        QVERIFY(xml.endsWith(QStringLiteral("</pag></infNFe>")));
    }

    // ---- receiver, pickup, references and fields -----------------------------------------------

    void cabecalho_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("campos");
        QTest::addColumn<L4Partes>("partes");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<QStringList>("naoContem");
        // A receiver with UF EX and no document gets an empty idEstrangeiro, which takes the place
        // of the CNPJ or CPF.
        QTest::newRow("estrangeiro só com nome e UF EX")
            << int(pl_009q) << L4Campos{{"xNome_E04", "JOHN"}, {"UF_E12", "EX"}} << L4Partes{}
            << QStringList{"<dest><idEstrangeiro/><xNome>JOHN</xNome><enderDest><UF>EX</UF></enderDest></dest>"}
            << QStringList{};
        // The CPF takes the document's place even with UF EX, so idEstrangeiro must not appear
        // next to it.
        QTest::newRow("com CPF nunca") << int(pl_009q) << L4Campos{{"CPF_E03", "11144477735"}, {"UF_E12", "EX"}}
                                       << L4Partes{} << QStringList{"<dest><CPF>11144477735</CPF><enderDest>"}
                                       << QStringList{"idEstrangeiro"};
        // idDest 3 leads to the same empty idEstrangeiro without the UF being filled, so either of
        // the two conditions is enough.
        QTest::newRow("destino exterior sem documento")
            << int(pl_009q) << L4Campos{{"idDest_B11a", "3"}, {"xNome_E04", "JOHN"}} << L4Partes{}
            << QStringList{"<dest><idEstrangeiro/><xNome>"} << QStringList{};
        // With no receiver field at all the group and its address are still written, both empty
        // and without idEstrangeiro.
        QTest::newRow("sem destinatário") << int(pl_009q) << L4Campos{} << L4Partes{}
                                          << QStringList{"<dest><enderDest></enderDest></dest>"} << QStringList{};
        // A pickup place without a document gets an empty CNPJ element ahead of the name.
        // "<entrega" has no closing bracket so that an opening tag in either form would be found.
        QTest::newRow("retirada sem documento")
            << int(pl_009q) << L4Campos{{"xLgr_F03", "RUA A"}, {"xNome_F02b", "DEPOSITO"}} << L4Partes{}
            << QStringList{"<retirada><CNPJ/><xNome>DEPOSITO</xNome><xLgr>RUA A</xLgr></retirada>"}
            << QStringList{"<entrega"};
        // The name is filled but must not be written in this 3.10 package. The CPF stands in the
        // document's place, so the empty CNPJ of the row above does not appear.
        QTest::newRow("entrega 3.10 sem nome")
            << int(pl_008i2) << L4Campos{{"CPF_G02a", "11144477735"}, {"xNome_G02b", "X"}, {"xLgr_G03", "RUA B"}}
            << L4Partes{} << QStringList{"<entrega><CPF>11144477735</CPF><xLgr>RUA B</xLgr></entrega>"}
            << QStringList{"<CNPJ/>"};
        // The word null as a value counts as no value; tagVaziaENull covers the upper-case form.
        QTest::newRow("texto null não escreve")
            << int(pl_009q) << L4Campos{{"xFant_C04", "null"}} << L4Partes{} << QStringList{} << QStringList{"xFant"};
        // Ampersand, angle brackets and quotes are all replaced. Without that the receiver's name
        // would open a tag and break the note.
        QTest::newRow("texto livre escapado")
            << int(pl_009q) << L4Campos{{"xNome_E04", "A & B <C>"}, {"infCpl_Z03", "PAGO & \"QUITADO\""}} << L4Partes{}
            << QStringList{"<xNome>A &amp; B &lt;C&gt;</xNome>", "<infCpl>PAGO &amp; &quot;QUITADO&quot;</infCpl>"}
            << QStringList{};
        // One reference record fills both the key and a field of the paper-note form. The key
        // wins, so refNF is not written, and the justification comes ahead of the references
        // inside ide.
        QTest::newRow("referência por chave vence a da nota")
            << int(pl_009q) << L4Campos{{"xJust_B29", "SEM REDE NA LOJA"}}
            << L4Partes{{"NREF", {{"refNFe_BA02", "35240511222333000181550010000000011000000011"}, {"cUF_BA04", "35"}}}}
            << QStringList{"<xJust>SEM REDE NA LOJA</xJust><NFref><refNFe>35240511222333000181550010000000011000000011"
                           "</refNFe></NFref></ide>"}
            << QStringList{"refNF>"};
        // An opened and saved record with no field must not leave an empty NFref behind.
        QTest::newRow("referência vazia fica fora")
            << int(pl_009q) << L4Campos{} << L4Partes{{"NREF", {}}} << QStringList{} << QStringList{"NFref"};
        // Both forms of the key are filled. From pl_009j on the refNFeSig one replaces refNFe; in
        // pl_009i, the next row, the new field is ignored and the common key is written.
        QTest::newRow("referência assinada de pl_009j")
            << int(pl_009j) << L4Campos{} << L4Partes{{"NREF", {{"refNFe_BA02", "1"}, {"refNFeSig_BA02a", "2"}}}}
            << QStringList{"<NFref><refNFeSig>2</refNFeSig></NFref>"} << QStringList{"<refNFe>"};
        QTest::newRow("referência assinada antes de pl_009j")
            << int(pl_009i) << L4Campos{} << L4Partes{{"NREF", {{"refNFe_BA02", "1"}, {"refNFeSig_BA02a", "2"}}}}
            << QStringList{"<NFref><refNFe>1</refNFe></NFref>"} << QStringList{"refNFeSig"};
        // Filling the coupon's fields alone selects the refECF form, and the group of the
        // reference is chosen by which fields have content.
        QTest::newRow("cupom referenciado")
            << int(pl_008a) << L4Campos{} << L4Partes{{"NREF", {{"mod_BA21", "2D"}, {"nCOO_BA23", "000010"}}}}
            << QStringList{"<NFref><refECF><mod>2D</mod><nCOO>000010</nCOO></refECF></NFref>"} << QStringList{};
        // indPag has its place between natOp and mod in 3.10. indIntermed_B25c is filled as well,
        // to show that this package skips it.
        QTest::newRow("ide 3.10 com indPag")
            << int(pl_008a) << L4Campos{{"indPag_B05", "0"}, {"indIntermed_B25c", "0"}} << L4Partes{}
            << QStringList{"<natOp>VENDA</natOp><indPag>0</indPag><mod>55</mod>"} << QStringList{"indIntermed"};
        // The mirror of the row above with the same two fields: a 4.00 package drops indPag and
        // writes indIntermed between indPres and procEmi.
        QTest::newRow("ide 4.00 com indIntermed")
            << int(pl_009) << L4Campos{{"indPag_B05", "0"}, {"indIntermed_B25c", "0"}} << L4Partes{}
            << QStringList{"<indPres>1</indPres><indIntermed>0</indIntermed><procEmi>"} << QStringList{"<indPag>"};
    }
    // The row columns carry the whole case, so this slot and fechamento share one check.
    void cabecalho() { confereTrechos(); }

    void tagVaziaENull()
    {
        // A dictionary whose trade name is written even empty.
        QString texto = QString::fromUtf8(TzovVerUdidu::LoadFromFileUTF8(m_dicionario).toUtf8());
        // The new attribute is put right behind the field's name in the file's text. If the name
        // were written differently there, nothing would be replaced and the first check below
        // would fail.
        texto.replace(QStringLiteral("nome=\"xFant_C04\""), QStringLiteral("nome=\"xFant_C04\" tagvazia=\"s\""));
        // A separate folder keeps the altered dictionary away from the shared one, which the other
        // cases go on using.
        const QString dic = p(QStringLiteral("vazia/NFeDataSets.xml"));
        QDir().mkpath(QFileInfo(dic).absolutePath());
        QFile f(dic);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        // The content must be on disk before nota opens the file by its path.
        f.close();
        QVERIFY(nota(pl_009q, l4Nota(), {l4Item()}, {}, dic).contains(QStringLiteral("<xFant></xFant>")));
        // The null word is stronger than tagvazia: the same dictionary that writes an empty name
        // leaves the element out for it.
        QVERIFY(!nota(pl_009q, l4Nota({{"xFant_C04", "NULL"}}), {l4Item()}, {}, dic).contains(QStringLiteral("xFant")));
    }

    void itemSemImpostos()
    {
        const QString xml = nota(pl_009q, l4Nota());
        // imposto is written even with nothing inside, right after prod. The tax rows below rely
        // on it, expecting "<imposto></imposto>" where no group applies.
        QVERIFY2(xml.contains(QStringLiteral("</prod><imposto></imposto></det>")), qPrintable(xml));
    }

    // ---- the item's taxes ------------------------------------------------------------------------------

    void impostos_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("item");
        QTest::addColumn<QString>("imposto");
        // CST 41 has two possible groups. A filled vBCSTDest_N31 selects ICMSST; without it, as in
        // the next row, the item goes to ICMS40.
        QTest::newRow("41 com ST de destino")
            << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "41"}, {"vBCSTDest_N31", "5.00"}}
            << "<imposto><ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTDest>5.00</vBCSTDest></ICMSST></ICMS>"
               "</imposto>";
        QTest::newRow("41 sem ST") << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "41"}}
                                   << "<imposto><ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS></imposto>";
        // For CST 60 the ANP product code decides: 320102001 leads to ICMSST and 320102004, in the
        // next row, to ICMS60. No ST value is filled here, so the code alone makes the choice.
        QTest::newRow("60 de combustível da lista")
            << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "60"}, {"cProdANP_LA02", "320102001"}}
            << "<imposto><ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST></ICMS></imposto>";
        QTest::newRow("60 de outro combustível")
            << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "60"}, {"cProdANP_LA02", "320102004"}}
            << "<imposto><ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS></imposto>";
        // The same product code as the ICMSST row. A 3.10 package does not look at it and keeps
        // ICMS60.
        QTest::newRow("60 em 3.10 sempre ICMS60")
            << int(pl_008i2) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "60"}, {"cProdANP_LA02", "320102001"}}
            << "<imposto><ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS></imposto>";
        // CST 10 moves to the shared-tax group ICMSPart because UFST is filled.
        QTest::newRow("10 com UF da ST só partilha")
            << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "10"}, {"UFST_N24", "RJ"}}
            << "<imposto><ICMS><ICMSPart><orig>0</orig><CST>10</CST><UFST>RJ</UFST></ICMSPart></ICMS></imposto>";
        QTest::newRow("CSOSN 102") << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CSOSN_N12a", "102"}}
                                   << "<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
                                      "</imposto>";
        // Both codes are filled on the same item. CSOSN decides the group and the CST leaves no
        // trace, so an item cannot end up with two ICMS groups.
        QTest::newRow("CSOSN vence o CST")
            << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "00"}, {"CSOSN_N12a", "102"}}
            << "<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto>";
        // A code outside the known list writes no ICMS group at all, not even one holding the
        // origin.
        QTest::newRow("CST 99 fora da lista")
            << int(pl_009q) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "99"}} << "<imposto></imposto>";
        // The CST alone opens the group, and the blank origin is left out instead of being written
        // empty.
        QTest::newRow("CST 00 sem valores") << int(pl_009q) << L4Campos{{"CST_N12", "00"}}
                                            << "<imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS></imposto>";
        // Code 02 exists from pl_009k on. In pl_009j, the next row, it is treated like an unlisted
        // code and nothing is written.
        QTest::newRow("monofásico 02 de pl_009k")
            << int(pl_009k) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "02"}, {"qBCMono_N37a", "10.0000"}}
            << "<imposto><ICMS><ICMS02><orig>0</orig><CST>02</CST><qBCMono>10.0000</qBCMono></ICMS02></ICMS>"
               "</imposto>";
        QTest::newRow("monofásico 02 antes de pl_009k")
            << int(pl_009j) << L4Campos{{"orig_N11", "0"}, {"CST_N12", "02"}} << "<imposto></imposto>";
        QTest::newRow("PIS 05 não tributado") << int(pl_009q) << L4Campos{{"CST_Q06", "05"}}
                                              << "<imposto><PIS><PISNT><CST>05</CST></PISNT></PIS></imposto>";
        // Code 49 leads to the PISOutr group, and the filled vBC follows the CST inside it.
        QTest::newRow("PIS 49 outras")
            << int(pl_009q) << L4Campos{{"CST_Q06", "49"}, {"vBC_Q07", "1.00"}}
            << "<imposto><PIS><PISOutr><CST>49</CST><vBC>1.00</vBC></PISOutr></PIS></imposto>";
        // As with ICMS, an unlisted PIS code gives no group instead of falling into PISOutr.
        QTest::newRow("PIS 10 fora da lista") << int(pl_009q) << L4Campos{{"CST_Q06", "10"}} << "<imposto></imposto>";
        QTest::newRow("COFINS 05 não tributado")
            << int(pl_009q) << L4Campos{{"CST_S06", "05"}}
            << "<imposto><COFINS><COFINSNT><CST>05</CST></COFINSNT></COFINS></imposto>";
        QTest::newRow("COFINS 49 outras")
            << int(pl_009q) << L4Campos{{"CST_S06", "49"}}
            << "<imposto><COFINS><COFINSOutr><CST>49</CST></COFINSOutr></COFINS></imposto>";
        // cEnq by itself does not open the IPI group; the CST is what selects between IPITrib and
        // IPINT.
        QTest::newRow("IPI com enquadramento e sem CST")
            << int(pl_009q) << L4Campos{{"cEnq_O06", "999"}} << "<imposto></imposto>";
        // CST 50 selects IPITrib and 53, in the next row, IPINT. cEnq stands outside that inner
        // group and before it.
        QTest::newRow("IPI tributado")
            << int(pl_009q) << L4Campos{{"cEnq_O06", "999"}, {"CST_O09", "50"}, {"vIPI_O14", "1.00"}}
            << "<imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>1.00</vIPI></IPITrib></IPI></imposto>";
        QTest::newRow("IPI não tributado em 3.10 com classe")
            << int(pl_008a) << L4Campos{{"clEnq_O02", "A"}, {"cEnq_O06", "999"}, {"CST_O09", "53"}}
            << "<imposto><IPI><clEnq>A</clEnq><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI></imposto>";
        // impostoDevol is a sibling of imposto and not a child, and comes between it and
        // infAdProd. No IPI value is filled, so the group has no IPI element; the next row adds
        // it.
        QTest::newRow("devolução logo após o imposto")
            << int(pl_009q) << L4Campos{{"pDevol_UA02", "100.00"}, {"infAdProd_V01", "DEVOLVIDO"}}
            << "<imposto></imposto><impostoDevol><pDevol>100.00</pDevol></impostoDevol><infAdProd>DEVOLVIDO</"
               "infAdProd>";
        QTest::newRow("devolução com IPI")
            << int(pl_009q) << L4Campos{{"pDevol_UA02", "100.00"}, {"vIPIDevol_UA04", "2.00"}}
            << "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>2.00</vIPIDevol></IPI></impostoDevol></det>";
        // The interstate share needs no ICMS group beside it, and its blank fields between
        // vBCUFDest and vICMSUFDest are left out.
        QTest::newRow("partilha para o consumidor de outra UF")
            << int(pl_009q) << L4Campos{{"vBCUFDest_NA03", "10.00"}, {"vICMSUFDest_NA15", "1.00"}}
            << "<imposto><ICMSUFDest><vBCUFDest>10.00</vBCUFDest><vICMSUFDest>1.00</vICMSUFDest></ICMSUFDest>"
               "</imposto>";
        // The fields are entered in another order than they are written: CST_S06 comes before
        // vPIS_R06, yet PISST stands ahead of COFINS. The order therefore comes from the writer
        // and not from the caller.
        QTest::newRow("ordem dentro do imposto")
            << int(pl_009q)
            << L4Campos{{"vTotTrib_M02", "3.00"}, {"CST_N12", "40"},    {"CST_O09", "53"},           {"CST_Q06", "07"},
                        {"CST_S06", "07"},        {"vPIS_R06", "0.10"}, {"pICMSInter_NA09", "12.00"}}
            << "<imposto><vTotTrib>3.00</vTotTrib><ICMS><ICMS40><CST>40</CST></ICMS40></ICMS><IPI><IPINT><CST>53"
               "</CST></IPINT></IPI><PIS><PISNT><CST>07</CST></PISNT></PIS><PISST><vPIS>0.10</vPIS></PISST><COFINS>"
               "<COFINSNT><CST>07</CST></COFINSNT></COFINS><ICMSUFDest><pICMSInter>12.00</pICMSInter></ICMSUFDest>"
               "</imposto>";
    }
    void impostos()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, item);
        QFETCH(QString, imposto);
        const QString xml = nota(TVersaoEsquema(pacote), l4Nota(), {l4Item(item)});
        // The expected texts run mostly from <imposto> to </imposto>, so an extra group inside the
        // element would make the search fail, not just a missing one.
        QVERIFY2(xml.contains(imposto), qPrintable(imposto + QStringLiteral("\n") + xml));
    }

    // ---- the item's product ------------------------------------------------------------------------------

    void produto_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("item");
        QTest::addColumn<L4Partes>("partes");
        QTest::addColumn<QString>("trecho");
        // The first credit comes with the item's own fields and the second as an I05G record, the
        // same way payments and NVE codes are repeated.
        const L4Campos credito{{"cCredPresumido_I05h", "SP000001"}, {"pCredPresumido_I05i", "1.0000"}};
        const L4Partes outroCredito{{"I05G",
                                     {{"cCredPresumido_I05h", "SP000002"},
                                      {"pCredPresumido_I05i", "2.0000"},
                                      {"vCredPresumido_I05j", "0.20"}}}};
        // In pl_009m the credits follow cBenef without a wrapper. Ending the text at <CFOP> shows
        // that nothing stands between the last credit and the next product field.
        QTest::newRow("créditos soltos em pl_009m")
            << int(pl_009m) << L4Campos{{"cBenef_I05f", "SP123456"}} + credito << outroCredito
            << "<cBenef>SP123456</cBenef><cCredPresumido>SP000001</cCredPresumido><pCredPresumido>1.0000"
               "</pCredPresumido><cCredPresumido>SP000002</cCredPresumido><pCredPresumido>2.0000</pCredPresumido>"
               "<vCredPresumido>0.20</vCredPresumido><CFOP>";
        // The same two credits as above. From pl_009n on each one gets its own gCred, so the value
        // of the second cannot be read as belonging to the first.
        QTest::newRow("créditos agrupados de pl_009n")
            << int(pl_009n) << credito << outroCredito
            << "<gCred><cCredPresumido>SP000001</cCredPresumido><pCredPresumido>1.0000</pCredPresumido></gCred>"
               "<gCred><cCredPresumido>SP000002</cCredPresumido><pCredPresumido>2.0000</pCredPresumido>"
               "<vCredPresumido>0.20</vCredPresumido></gCred>";
        // The text goes straight from UFCons to the end of comb, so the pump group is not written
        // when its fields are blank.
        QTest::newRow("combustível só com produto e UF")
            << int(pl_009q) << L4Campos{{"cProdANP_LA02", "320102001"}, {"UFCons_LA06", "SP"}} << L4Partes{}
            << "<comb><cProdANP>320102001</cProdANP><UFCons>SP</UFCons></comb></prod>";
        QTest::newRow("combustível com encerrante")
            << int(pl_009q)
            << L4Campos{{"cProdANP_LA02", "320102001"},
                        {"UFCons_LA06", "SP"},
                        {"nBico_LA12", "1"},
                        {"vEncIni_LA15", "10.000"},
                        {"vEncFin_LA16", "20.000"}}
            << L4Partes{}
            << "<UFCons>SP</UFCons><encerrante><nBico>1</nBico><vEncIni>10.000</vEncIni><vEncFin>20.000</vEncFin>"
               "</encerrante></comb>";
        // The origin group is checked in pl_009k, the package where it starts, and it follows
        // UFCons directly when there is no pump reading.
        QTest::newRow("origem do combustível de pl_009k")
            << int(pl_009k)
            << L4Campos{{"cProdANP_LA02", "210203001"},
                        {"UFCons_LA06", "SP"},
                        {"indImport_LA19", "0"},
                        {"cUFOrig_LA20", "35"},
                        {"pOrig_LA21", "100.0000"}}
            << L4Partes{}
            << "<UFCons>SP</UFCons><origComb><indImport>0</indImport><cUFOrig>35</cUFOrig><pOrig>100.0000</pOrig>"
               "</origComb></comb>";
        // One item carries all four groups so that a single text fixes their order: rastro, med,
        // arma, nRECOPI. The weapon's description is free text, hence the escaped ampersand.
        QTest::newRow("lote, remédio, arma e RECOPI")
            << int(pl_009q)
            << L4Campos{{"nLote_I81", "L10"},
                        {"qLote_I82", "1.000"},
                        {"dFab_I83", "2024-01-01"},
                        {"dVal_I84", "2025-01-01"},
                        {"cProdANVISA_K01a", "1234567890123"},
                        {"vPMC_K06", "9.90"},
                        {"tpArma_L02", "0"},
                        {"nSerie_L03", "S1"},
                        {"nCano_L04", "C1"},
                        {"descr_L05", "PISTOLA & CIA"},
                        {"nRECOPI_LB01", "20240101000000000001"}}
            << L4Partes{}
            << "<rastro><nLote>L10</nLote><qLote>1.000</qLote><dFab>2024-01-01</dFab><dVal>2025-01-01</dVal></rastro>"
               "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>9.90</vPMC></med><arma><tpArma>0</tpArma><nSerie>S1"
               "</nSerie><nCano>C1</nCano><descr>PISTOLA &amp; CIA</descr></arma><nRECOPI>20240101000000000001"
               "</nRECOPI></prod>";
        // NVE is a repeated plain element with no wrapper: the item's own field gives the first
        // and the part gives the second, both between NCM and CFOP.
        QTest::newRow("NVE repetida") << int(pl_009q) << L4Campos{{"NCM_I05", "61091000"}, {"NVE_I05a", "AA0001"}}
                                      << L4Partes{{"NVE", {{"NVE_I05a", "AB0002"}}}}
                                      << "<NCM>61091000</NCM><NVE>AA0001</NVE><NVE>AB0002</NVE><CFOP>";
    }
    void produto()
    {
        QFETCH(int, pacote);
        QFETCH(L4Campos, item);
        QFETCH(L4Partes, partes);
        QFETCH(QString, trecho);
        const QString xml =
            notaItens(TVersaoEsquema(pacote), l4Nota(), {{l4Item(item + L4Campos{{"CFOP_I08", "5102"}}), partes}});
        QVERIFY2(xml.contains(trecho), qPrintable(trecho + QStringLiteral("\n") + xml));
    }

    void nveDeCadaItem()
    {
        // The first item has an extra NVE record and the second has none, so a record kept from
        // the first item would show up as an additional NVE in the second det.
        const QString xml =
            notaItens(pl_009q, l4Nota(),
                      {{l4Item({{"NVE_I05a", "AA0001"}}), {{"NVE", {{"NVE_I05a", "AA0002"}}}}},
                       {L4Campos{{"nItem_H02", "2"}, {"cProd_I02", "CALCA"}, {"NVE_I05a", "BB0001"}}, {}}});
        QVERIFY2(xml.contains(QStringLiteral("<det nItem=\"1\"><prod><cProd>CAMISA</cProd><NVE>AA0001</NVE><NVE>AA0002"
                                             "</NVE></prod>")),
                 qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<det nItem=\"2\"><prod><cProd>CALCA</cProd><NVE>BB0001</NVE></prod>")));
    }

    // ---- totals, transport, billing, payment and the closing groups ----------------------------------

    void fechamento_data()
    {
        QTest::addColumn<int>("pacote");
        QTest::addColumn<L4Campos>("campos");
        QTest::addColumn<L4Partes>("partes");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<QStringList>("naoContem");
        // ICMSTot and pag are written even when empty, since the layout expects them, while
        // billing and carrier are left out when they have no content.
        QTest::newRow("totais vazios e pagamento vazio")
            << int(pl_009q) << L4Campos{} << L4Partes{}
            << QStringList{"</det><total><ICMSTot></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag></pag>"}
            << QStringList{"<cobr>", "transporta"};
        // Change alone fills pag, with no empty detPag in front of it.
        QTest::newRow("troco sem pagamentos") << int(pl_009q) << L4Campos{{"vTroco_YA09", "0.50"}} << L4Partes{}
                                              << QStringList{"<pag><vTroco>0.50</vTroco></pag>"} << QStringList{};
        // The card group appears only in the second payment, the one with tpIntegra filled.
        QTest::newRow("duas formas de pagamento")
            << int(pl_009q) << L4Campos{{"tPag_YA02", "01"}, {"vPag_YA03", "5.00"}}
            << L4Partes{{"YA", {{"tPag_YA02", "03"}, {"vPag_YA03", "5.00"}, {"tpIntegra_YA04a", "2"}}}}
            << QStringList{"<pag><detPag><tPag>01</tPag><vPag>5.00</vPag></detPag><detPag><tPag>03</tPag><vPag>5.00"
                           "</vPag><card><tpIntegra>2</tpIntegra></card></detPag></pag>"}
            << QStringList{};
        // All three installments come as parts, with none among the plain fields, and no empty dup
        // may appear ahead of them. The second and third have no due date, so that element is
        // missing from them alone.
        QTest::newRow("três duplicatas sem fatura")
            << int(pl_009q) << L4Campos{}
            << L4Partes{{"DUP", {{"nDup_Y08", "001"}, {"dVenc_Y09", "2024-06-01"}, {"vDup_Y10", "1.00"}}},
                        {"DUP", {{"nDup_Y08", "002"}, {"vDup_Y10", "1.00"}}},
                        {"DUP", {{"nDup_Y08", "003"}, {"vDup_Y10", "1.00"}}}}
            << QStringList{"</transp><cobr><dup><nDup>001</nDup><dVenc>2024-06-01</dVenc><vDup>1.00</vDup></dup><dup>"
                           "<nDup>002</nDup><vDup>1.00</vDup></dup><dup><nDup>003</nDup><vDup>1.00</vDup></dup></cobr>"
                           "<pag>"}
            << QStringList{"<fat>"};
        // A further ZD record is accepted on entry, but infRespTec occurs once in the layout, so
        // just the first record is written.
        QTest::newRow("só o primeiro responsável técnico")
            << int(pl_009q) << L4Campos{{"CNPJ_ZD02", "11222333000181"}, {"xContato_ZD04", "SUPORTE"}}
            << L4Partes{{"ZD", {{"CNPJ_ZD02", "99888777000166"}, {"xContato_ZD04", "OUTRO"}}}}
            << QStringList{"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE</xContato></infRespTec>"}
            << QStringList{"99888777000166"};
        // The type alone is enough to open agropecuario with the guide in it, and the pesticide
        // form must not appear beside it.
        QTest::newRow("guia de trânsito só com o tipo")
            << int(pl_009q) << L4Campos{{"tpGuia_ZF05", "1"}} << L4Partes{}
            << QStringList{"<agropecuario><guiaTransito><tpGuia>1</tpGuia></guiaTransito></agropecuario></infNFe>"}
            << QStringList{"defensivo"};
        // One field is enough for the carrier group, and the vehicle is written separately after
        // it.
        QTest::newRow("transportadora com um campo")
            << int(pl_009q) << L4Campos{{"xNome_X06", "TRANSP & CIA"}, {"placa_X19", "ABC1D23"}, {"UF_X20", "SP"}}
            << L4Partes{}
            << QStringList{"<transp><modFrete>9</modFrete><transporta><xNome>TRANSP &amp; CIA</xNome></transporta>"
                           "<veicTransp><placa>ABC1D23</placa><UF>SP</UF></veicTransp></transp>"}
            << QStringList{};
        // The seal is entered as a group of its own after the volume is saved, yet it has to come
        // out nested in that volume.
        QTest::newRow("volumes com lacres")
            << int(pl_009q) << L4Campos{}
            << L4Partes{{"VOL", {{"qVol_X27", "2"}, {"esp_X28", "CAIXA"}}}, {"LACRE", {{"nLacre_X34", "L1"}}}}
            << QStringList{"<vol><qVol>2</qVol><esp>CAIXA</esp><lacres><nLacre>L1</nLacre></lacres></vol></transp>"}
            << QStringList{};
        // The name of the contributor's remark becomes the xCampo attribute and its text a child
        // element, which the dictionary has to tell apart.
        QTest::newRow("intermediador e informações")
            << int(pl_009q)
            << L4Campos{{"CNPJ_YB02", "11222333000181"}, {"idCadIntTran_YB03", "LOJA1"}, {"infCpl_Z03", "OBRIGADO"}}
            << L4Partes{{"OBSCONT", {{"xCampo_Z05", "PEDIDO"}, {"xTexto_Z06", "77"}}}}
            << QStringList{"</pag><infIntermed><CNPJ>11222333000181</CNPJ><idCadIntTran>LOJA1</idCadIntTran>"
                           "</infIntermed><infAdic><infCpl>OBRIGADO</infCpl><obsCont xCampo=\"PEDIDO\"><xTexto>77"
                           "</xTexto></obsCont></infAdic>"}
            << QStringList{};
        QTest::newRow("exportação e compra")
            << int(pl_009q) << L4Campos{{"UFSaidaPais_ZA02", "SP"}, {"xLocExporta_ZA03", "SANTOS"}, {"xPed_ZB03", "P1"}}
            << L4Partes{}
            << QStringList{"<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>SANTOS</xLocExporta></exporta>"
                           "<compra><xPed>P1</xPed></compra>"}
            << QStringList{};
    }
    void fechamento() { confereTrechos(); }

    // ---- a whole note ----------------------------------------------------------------------------------------

    // Two items (ICMS 00 and CSOSN 102) and one payment: put in NFe and signed, the authority's
    // schema and xmlsec1 take it.
    void notaCompletaAssinada()
    {
        // The totals agree with the two items below: products 10.00 + 20.00 = 30.00, ICMS base and
        // tax from the first item alone, and one payment of 30.00. The schema checks presence,
        // order and format, not these sums, so they have to be kept in step by hand.
        const L4Campos cabeca{{"xLgr_C06", "RUA A"},         {"nro_C07", "10"},
                              {"xBairro_C09", "CENTRO"},     {"cMun_C10", "3550308"},
                              {"xMun_C11", "SAO PAULO"},     {"UF_C12", "SP"},
                              {"CEP_C13", "01001000"},       {"IE_C17", "111222333444"},
                              {"CPF_E03", "11144477735"},    {"xNome_E04", "MARIA & FILHOS"},
                              {"xLgr_E06", "RUA B"},         {"nro_E07", "20"},
                              {"xBairro_E09", "CENTRO"},     {"cMun_E10", "3550308"},
                              {"xMun_E11", "SAO PAULO"},     {"UF_E12", "SP"},
                              {"indIEDest_E16a", "9"},       {"vBC_W03", "10.00"},
                              {"vICMS_W04", "1.80"},         {"vICMSDeson_W04a", "0.00"},
                              {"vFCP_W04h", "0.00"},         {"vBCST_W05", "0.00"},
                              {"vST_W06", "0.00"},           {"vFCPST_W06a", "0.00"},
                              {"vFCPSTRet_W06b", "0.00"},    {"vProd_W07", "30.00"},
                              {"vFrete_W08", "0.00"},        {"vSeg_W09", "0.00"},
                              {"vDesc_W10", "0.00"},         {"vII_W11", "0.00"},
                              {"vIPI_W12", "0.00"},          {"vIPIDevol_W12a", "0.00"},
                              {"vPIS_W13", "0.00"},          {"vCOFINS_W14", "0.00"},
                              {"vOutro_W15", "0.00"},        {"vNF_W16", "30.00"},
                              {"tPag_YA02", "01"},           {"vPag_YA03", "30.00"},
                              {"infCpl_Z03", "VOLTE SEMPRE"}};
        // Fields common to both products are written once here. The quantity is 1, so the same
        // value serves as unit price and as total, and the tax fields that differ come in through
        // icms.
        const auto produto = [](const char *n, const char *codigo, const char *valor, const L4Campos &icms) {
            return L4Campos{{"nItem_H02", QLatin1String(n)},
                            {"cProd_I02", QLatin1String(codigo)},
                            {"cEAN_I03", "SEM GTIN"},
                            {"xProd_I04", "ROUPA"},
                            {"NCM_I05", "61091000"},
                            {"CFOP_I08", "5102"},
                            {"uCom_I09", "UN"},
                            {"qCom_I10", "1.0000"},
                            {"vUnCom_I10a", QLatin1String(valor)},
                            {"vProd_I11", QLatin1String(valor)},
                            {"cEANTrib_I12", "SEM GTIN"},
                            {"uTrib_I13", "UN"},
                            {"qTrib_I14", "1.0000"},
                            {"vUnTrib_I14a", QLatin1String(valor)},
                            {"indTot_I17b", "1"},
                            {"CST_Q06", "07"},
                            {"CST_S06", "07"}}
                   + icms;
        };
        // The first item pays 18% of 10.00, the 1.80 of the totals. The second uses a CSOSN and
        // adds nothing to the ICMS base.
        const QString xml = nota(pl_009q, l4Nota(cabeca),
                                 {produto("1", "CAMISA", "10.00",
                                          {{"orig_N11", "0"},
                                           {"CST_N12", "00"},
                                           {"modBC_N13", "3"},
                                           {"vBC_N15", "10.00"},
                                           {"pICMS_N16", "18.00"},
                                           {"vICMS_N17", "1.80"}}),
                                  produto("2", "CALCA", "20.00", {{"orig_N11", "0"}, {"CSOSN_N12a", "102"}})});
        QVERIFY(xml.contains(QStringLiteral("<det nItem=\"2\">")));
        QString erro;
        // The certificate is made for the test inside the temporary folder, so the case depends on
        // none installed on the machine. The CertificateStore below opens that same folder and
        // finds it by name.
        QVERIFY2(TestSupport::makePkcs12(m_dir.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA:11222333000181"),
                                         QStringLiteral("s-1"), &erro),
                 qPrintable(erro));
        TzovVirA vira{CertificateStore(m_dir.path())};
        SignerSettings s;
        s.certificateName = QStringLiteral("LOJA");
        s.certificatePassword = "s-1";
        vira.setSignerSettings(s);
        const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
        // The infNFe text has no namespace of its own and takes the one declared on NFe. The
        // wrapper must be in place before signing, because the namespace in scope is part of what
        // the digest covers. The Id passed must equal the attribute in infNFe: "NFe" followed by
        // the key.
        const QString nfe = vira.SignXmlById(QStringLiteral("<NFe xmlns=\"%1\">%2</NFe>").arg(ns, xml),
                                             QStringLiteral("NFe") + GetChaveIdInfNFe(xml));
        TzovVerUdidu u;
        try {
            // Validation comes after signing because the schema of NFe requires the Signature
            // element, so the unsigned text would be refused.
            u.ValidateSchema(nfe, ns,
                             QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("nfe_v4.00.xsd")));
        } catch (const PdvError &e) {
            // The validator's own messages and the full note go into the failure text, since the
            // exception alone may not show which element was refused.
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'))
                             + QLatin1Char('\n') + xml));
        }
        const QString arquivo = p(QStringLiteral("assinada.xml"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(nfe.toUtf8());
        // Closed before xmlsec1 starts, so that the other process reads the complete file.
        f.close();
        QProcess xmlsec;
        // xmlsec1 reports errors on its error channel; merging the channels lets readAll below
        // show them.
        xmlsec.setProcessChannelMode(QProcess::MergedChannels);
        // Without a DTD, xmlsec1 does not know which attribute is an identifier. The id-attr
        // option names Id on infNFe, and without it the signature's reference to the note could
        // not be resolved. The test certificate is given as the trust anchor.
        xmlsec.start(QStringLiteral("xmlsec1"),
                     {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), ns + QStringLiteral(":infNFe"),
                      QStringLiteral("--trusted-pem"), m_dir.path() + QStringLiteral("/LOJA.crt"), arquivo});
        // This returns false on a timeout of 60 seconds and also when xmlsec1 could not be
        // started, so the program has to be available where the test runs.
        QVERIFY(xmlsec.waitForFinished(60000));
        // The exit code has a meaning only after a normal end, hence the check of both.
        QVERIFY2(xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0, xmlsec.readAll().constData());
    }

    // ---- the dictionary --------------------------------------------------------------------------------

    void dicionarioEmTodosOsPacotes()
    {
        // Every field of every group filled: each name any writer of any package asks for is in
        // the dictionary, and what they write parses.
        for (int pacote = pl_008a; pacote <= pl_010b; ++pacote) {
            auto ds = conjunto(TVersaoEsquema(pacote));
            ds->Incluir();
            ds->IncluirItem();
            QStringList preenchidos;
            for (const auto &t : ds->ListDataSets()) {
                // Groups fall into three cases: already open after Incluir and IncluirItem, empty
                // and in need of a new record, or holding a record that has to be put in edit.
                // Setting a field in any other state would fail.
                const bool aberto = t->State() == dsInsert || t->State() == dsEdit;
                const bool novo = !aberto && t->IsEmpty();
                if (novo)
                    ds->IncluirPart(t->Name());
                else if (!aberto)
                    t->Edit();
                for (const auto &c : t->CamposXml()) {
                    // Hidden fields are internal to the set and keep the values the set gave them.
                    if (c->Field().Visible()) {
                        c->SetAsString(QStringLiteral("1"));
                        preenchidos << c->Field().FieldName();
                    }
                }
                // Only the records opened in this loop are closed; those opened by Incluir and
                // IncluirItem stay open for Salvar.
                if (novo)
                    ds->SalvarPart(t->Name());
            }
            // Head, item and closing groups all took part.
            for (const char *n : {"natOp_B04", "xProd_I04", "vICMS_N17", "vNF_W16", "infCpl_Z03"})
                QVERIFY2(preenchidos.contains(QLatin1String(n)), n);
            // The head again, as the key needs it; a part saved above is opened once more.
            for (const auto &t : ds->ListDataSets()) {
                if (!t->IsEmpty() && t->State() != dsInsert && t->State() != dsEdit)
                    t->Edit();
            }
            // The loop left "1" in the date, the documents and the other parts of the key, which
            // cannot be built from that. Valid values go over them, with CNPJ_D02 among them
            // because the avulsa document, when filled, is the one the key takes.
            preenche(*ds, l4Nota({{"CNPJ_D02", "99888777000166"}, {"CPF_C02a", "11144477735"}}));
            const QString falha = l4Falha([&] { ds->Salvar(); });
            QVERIFY2(falha.isEmpty(),
                     qPrintable(VersaoEsquemaToStr(TVersaoEsquema(pacote)) + QStringLiteral(": ") + falha));
            // With nearly all fields set to "1" the note is checked for being well-formed, not
            // against a schema.
            QVERIFY(TzovVerUdidu::IsValidXml(ds->LoteNFe().constFirst()));
        }
    }

    void dicionarioNomesEEscape()
    {
        // The schema is read as plain text and searched for names; it is not parsed.
        QString xsd = TzovVerUdidu::LoadFromFileUTF8(
            QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("leiauteNFe_v4.00.xsd")));
        QVERIFY(!xsd.isEmpty());
        // The IBS, CBS and IS groups of layout 010 are typed in the schemas' shared file.
        xsd += TzovVerUdidu::LoadFromFileUTF8(
            QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("DFeTiposBasicos_v1.00.xsd")));
        const QString dic = TzovVerUdidu::LoadFromFileUTF8(m_dicionario);
        // The free texts of the layout: what a person types.
        static const QStringList livres{
            "natOp",       "xJust",          "xNome",   "xFant",       "xLgr",    "nro",    "xCpl",      "xBairro",
            "xMun",        "xPais",          "email",   "xOrgao",      "xAgente", "xProd",  "infAdProd", "xTexto",
            "xCampo",      "infAdFisco",     "infCpl",  "xContato",    "xPag",    "xEnder", "esp",       "marca",
            "xLocExporta", "xLocDespacho",   "xNEmp",   "xPed",        "xCont",   "xDed",   "descr",     "xCor",
            "xLocDesemb",  "xMotivoIsencao", "descANP", "idCadIntTran"};
        // Splits a name such as xNome_E04 at the underscore: the first capture is the tag xNome
        // and the second holds the remaining attributes, where escape is looked for.
        static const QRegularExpression campo(QStringLiteral("<campo nome=\"([A-Za-z0-9]+)_[A-Za-z0-9]+\"([^>]*)/>"));
        // Names of layout 3.10 the newer package dropped.
        static const QStringList so310{"pMixGN", "clEnq"};
        // Collects the tags met, so that the end of the test can tell a real pass from a pattern
        // that matched nothing.
        QStringList vistos;
        for (auto it = campo.globalMatch(dic); it.hasNext();) {
            const auto m = it.next();
            const QString tag = m.captured(1);
            // This name is left out of the schema search and of the escape rules.
            if (tag == QLatin1String("handle"))
                continue;
            vistos << tag;
            if (!so310.contains(tag))
                QVERIFY2(xsd.contains(QStringLiteral("name=\"%1\"").arg(tag)), qPrintable(tag));
            const bool escapa = m.captured(2).contains(QLatin1String("escape=\"s\""));
            // One tag can belong to several groups, such as xNome of issuer, receiver and carrier,
            // and each of its entries must have the escape.
            if (livres.contains(tag))
                QVERIFY2(escapa, qPrintable(m.captured(0)));
            // Codes and amounts stay as the caller stored them.
            if (tag.startsWith(QLatin1Char('v')) && tag.size() > 1 && tag.at(1).isUpper())
                QVERIFY2(!escapa, qPrintable(m.captured(0)));
        }
        // A change in how the dictionary writes its entries could make the pattern match nothing,
        // and the loop above would then pass in silence. These names come from different groups
        // and must have been seen.
        for (const char *n : {"cUF", "xNome", "CFOP", "vBCST", "vNF", "tPag", "hashCSRT", "tpGuia"})
            QVERIFY2(vistos.contains(QLatin1String(n)), n);
    }

    void instalacao()
    {
        // The build puts the project's dictionary in the program's folder.
        const QString programa = TestSupport::buildPath("PDV_NFE_PROGRAMA");
        const QString doPrograma = programa + QStringLiteral("/NFe/Templates/vm60/Conversor/NFeDataSets.xml");
        QFile a(doPrograma), b(TestSupport::buildPath("PDV_NFE_DICIONARIO"));
        // Both files are opened before the comparison, because readAll on a closed file gives an
        // empty array and two of those would be equal.
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        const QString data = p(QStringLiteral("instalado"));
        const QString alvo = data + QStringLiteral("/Templates/vm60/Conversor/NFeDataSets.xml");
        // The result is the number of files installed. The target folder does not exist yet, so at
        // least one is expected, and the folders are created on the way.
        QVERIFY(InstalarArquivosNFe(programa, data) >= 1);
        QVERIFY(QFileInfo(alvo).isFile());
        // The DANFE templates under the names the issuer configuration checks and sets.
        for (const char *m :
             {"Retrato.rtm", "Paisagem.rtm", "RetratoSimplificado.rtm", "RetratoSimplificadoEtiqueta.rtm",
              "RetratoSimplificado80mm.rtm", "RetratoCanc.rtm", "Resumo.rtm", "CCe.rtm"})
            QVERIFY2(QFileInfo(data + QStringLiteral("/Templates/vm60/Danfe/") + QLatin1String(m)).isFile(), m);
        // What the shop has stays.
        QFile f(alvo);
        // A short text of its own stands for a dictionary the shop has changed; truncating
        // matters, since the rest of the longer installed file would otherwise remain behind it.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<NFeDataSets/>");
        f.close();
        // With all targets present the second run installs nothing and returns 0, so running it at
        // each start leaves the shop's files as they are.
        QCOMPARE(InstalarArquivosNFe(programa, data), 0);
        QCOMPARE(TzovVerUdidu::LoadFromFileUTF8(alvo), QStringLiteral("<NFeDataSets/>"));
    }
};

} // namespace nfe

using TstZovNFeLayouts400Global = nfe::TstZovNFeLayouts400;
// The .moc file is included at the end because the class with Q_OBJECT is declared in this source
// file and not in a header; without it the generated code for the slots would be missing at link
// time.
PDV_TEST_GUILESS_MAIN(TstZovNFeLayouts400Global)
#include "tst_zovnfelayouts400.moc"
