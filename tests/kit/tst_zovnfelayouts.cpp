// The NF-e notes written by the schema packages' sets: fields as elements and attributes, the
// oldest layout's groups chosen by their CST, the access key of both key forms, and what the
// packages up to pl_006r change (ICMS of manual 4.0 and of the Simples Nacional, PIS lists, the
// approximate total of taxes). Every note written parses as XML.
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace nfe {

namespace {

using LayCampos = QMap<QString, QString>;

// Group, fields (an "@" before a name makes it an attribute, a "+" gives it an empty element),
// master group of the item-level details.
struct LayGrupo {
    const char *nome;
    // Names separated by blanks. Long lists are made of adjacent literals, which the compiler
    // joins with nothing between them, so a piece followed by another must end in a blank, or two
    // names melt into one.
    const char *campos;
    // An empty text stands for a group with no link to another; otherwise the group gets a handle
    // field named after its master, such as handleH.
    const char *master;
};

// The part of a field name before the underscore is the XML tag (xCpl_C08 is written as xCpl), and
// the code after it keeps equal tags apart: CNPJ_C02 and CNPJ_E02 are both found by Campo()
// without naming a group. LACRE hangs on VOL, while the other linked groups hang on the item, H.
const LayGrupo kLayGrupos[] = {
    {"A", "@versao_A02 @Id_A03", ""},
    {"B",
     "cUF_B02 cNF_B03 natOp_B04 indPag_B05 mod_B06 serie_B07 nNF_B08 dEmi_B09 dSaiEnt_B10 hSaiEnt_B10a tpNF_B11 "
     "cMunFG_B12 "
     "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 procEmi_B26 verProc_B27 dhCont_B28 xJust_B29",
     ""},
    {"NREF",
     "refNFe_B13 cUF_B15 AAMM_B16 CNPJ_B17 mod_B18 serie_B19 nNF_B20 cUF_B20b AAMM_B20c CNPJ_B20d CPF_B20e IE_B20f "
     "mod_B20g "
     "serie_B20h nNF_B20ha refCTe_B20i mod_B20k nECF_B20l nCOO_B20m",
     ""},
    {"C",
     "CNPJ_C02 CPF_C02a xNome_C03 +xFant_C04 xLgr_C06 nro_C07 +xCpl_C08 xBairro_C09 cMun_C10 xMun_C11 UF_C12 CEP_C13 "
     "cPais_C14 "
     "xPais_C15 fone_C16 IE_C17 IEST_C18 IM_C19 CNAE_C20 CRT_C21",
     ""},
    {"D", "CNPJ_D02 xOrgao_D03", ""},
    {"E",
     "CNPJ_E02 CPF_E03 xNome_E04 xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 cMun_E10 xMun_E11 UF_E12 CEP_E13 cPais_E14 "
     "xPais_E15 "
     "fone_E16 IE_E17 ISUF_E18 email_E19",
     ""},
    {"F", "CNPJ_F02 xLgr_F03", ""},
    {"G", "CNPJ_G02 xLgr_G03", ""},
    {"H", "@nItem_H02", ""},
    {"I",
     "cProd_I02 cEAN_I03 xProd_I04 NCM_I05 EXTIPI_I06 CFOP_I08 uCom_I09 qCom_I10 vUnCom_I10a vProd_I11 cEANTrib_I12 "
     "uTrib_I13 "
     "qTrib_I14 vUnTrib_I14a vFrete_I15 vSeg_I16 vDesc_I17 vOutro_I17a indTot_I17b xPed_I30 nItemPed_I31",
     "H"},
    {"DI", "nDI_I19", "H"},
    {"ADI", "nAdicao_I26", "H"},
    {"J", "chassi_J03", "H"},
    {"K", "nLote_K02", "H"},
    {"L", "nSerie_L02", "H"},
    {"L1",
     "cProdANP_L102 CODIF_L103 qTemp_L104 qBCProd_L106 vAliqProd_L107 vCIDE_L108 vBCICMS_L110 vICMS_L111 "
     "vBCICMSST_L112 "
     "vICMSST_L113 vBCICMSSTDest_L115 vICMSSTDest_L116 vBCICMSSTCons_L118 vICMSSTCons_L119 UFcons_L120",
     "H"},
    {"M", "vTotTrib_M02", "H"},
    {"N",
     "orig_N11 CST_N12 CSOSN_N12a modBC_N13 pRedBC_N14 vBC_N15 pICMS_N16 vICMS_N17 modBCST_N18 pMVAST_N19 pRedBCST_N20 "
     "vBCST_N21 "
     "pICMSST_N22 vICMSST_N23 UFST_N24 pBCOp_N25 vBCSTRet_N26 vICMSSTRet_N27 motDesICMS_N28 pCredSN_N29 "
     "vCredICMSSN_N30 "
     "vBCSTDest_N31 vICMSSTDest_N32",
     "H"},
    {"O", "clEnq_O02 CNPJProd_O03 cSelo_O04 qSelo_O05 cEnq_O06 CST_O09 vBC_O10 qUnid_O11 vUnid_O12 pIPI_O13 vIPI_O14",
     "H"},
    {"P", "vBC_P02 vII_P04", "H"},
    {"Q", "CST_Q06 vBC_Q07 pPIS_Q08 vPIS_Q09 qBCProd_Q10 vAliqProd_Q11", "H"},
    {"R", "vPIS_R06", "H"},
    {"S", "CST_S06 vBC_S07 pCOFINS_S08 qBCProd_S09 vAliqProd_S10 vCOFINS_S11", "H"},
    {"T", "vCOFINS_T06", "H"},
    {"U", "vBC_U02", "H"},
    {"V", "infAdProd_V01", "H"},
    {"W",
     "vBC_W03 vICMS_W04 vBCST_W05 vST_W06 vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 vPIS_W13 "
     "vCOFINS_W14 "
     "vOutro_W15 vNF_W16 vTotTrib_W16a vServ_W18 vBC_W19 vISS_W20 vPIS_W21 vCOFINS_W22 vRetPIS_W24 vRetCOFINS_W25 "
     "vRetCSLL_W26 "
     "vBCIRRF_W27 vIRRF_W28 vBCRetPrev_W29 vRetPrev_W30",
     ""},
    {"X", "modFrete_X02 CNPJ_X04 xNome_X06 placa_X19 vagao_X25a balsa_X25b", ""},
    {"REBOQUE", "placa_X23", ""},
    {"VOL", "qVol_X27", ""},
    {"LACRE", "nLacre_X34", "VOL"},
    {"Y", "nFat_Y03 vOrig_Y04 vDesc_Y05 vLiq_Y06", ""},
    {"DUP", "nDup_Y08 dVenc_Y09 vDup_Y10", ""},
    {"Z", "infAdFisco_Z02 infCpl_Z03 UFEmbarq_ZA02 xLocEmbarq_ZA03 xNEmp_ZB02 xPed_ZB03 xCont_ZB04", ""},
    {"OBSCONT", "@xCampo_Z05 xTexto_Z06", ""},
    {"OBSFISCO", "@xCampo_Z08 xTexto_Z09", ""},
    {"PROCREF", "nProc_Z11 indProc_Z12", ""},
    {"MANAGER", "", ""},
    {"CANA", "safra_ZC02 ref_ZC03 qTotMes_ZC07 qTotAnt_ZC08 qTotGer_ZC09 vFor_ZC13 vTotDed_ZC14 vLiqFor_ZC15", ""},
    {"FORDIA", "@dia_ZC05 qtde_ZC06", ""},
    {"DEDUC", "xDed_ZC11 vDed_ZC12", ""},
};

// Builds the dictionary text the cases save to a file for SetXMLDicionario: one element per group,
// holding campos and master. semGrupo names a group to leave out, as dicionarioSemCana does; the
// default leaves out none.
QString layDicionario(const QString &semGrupo = {})
{
    QStringList presentes;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>");
    const auto grupo = [&](const QString &nome, const QString &campos, const QString &master) {
        // Leaving before presentes is filled means that a left-out single letter comes back in the
        // closing loop, where this same check turns it away again.
        if (nome == semGrupo)
            return;
        presentes << nome;
        // The master element of a detail group names this field as its masterfield, so a group
        // without it could not serve as a master.
        QString c = QStringLiteral("<c nome=\"handle\" tamanho=\"10\"/>");
        QString m;
        // For LACRE, whose master is VOL, this adds the field handleVOL and the attributes
        // mastersource="VOL" masterfield="handle" keyfield="handleVOL". Without a master, m stays
        // empty and the master element has no attributes.
        if (!master.isEmpty()) {
            c += QStringLiteral("<c nome=\"handle%1\" tamanho=\"10\"/>").arg(master);
            m = QStringLiteral("mastersource=\"%1\" masterfield=\"handle\" keyfield=\"handle%1\"").arg(master);
        }
        // f is a copy because its prefix is cut off below. SkipEmptyParts makes a group with no
        // fields, such as MANAGER, yield nothing here instead of one field with an empty name.
        for (QString f : campos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool atributo = f.startsWith(QLatin1Char('@'));
            const bool vazia = f.startsWith(QLatin1Char('+'));
            if (atributo || vazia)
                f = f.mid(1);
            // "+xFant_C04" gives nome xFant_C04, tpnode elemento and tagvazia s; "@versao_A02"
            // gives tpnode atributo and no tagvazia.
            c += QStringLiteral("<c nome=\"%1\" tamanho=\"60\" tpnode=\"%2\" visible=\"s\"%3/>")
                     .arg(f, atributo ? QStringLiteral("atributo") : QStringLiteral("elemento"),
                          vazia ? QStringLiteral(" tagvazia=\"s\"") : QString());
        }
        // The three values go in through one arg() call, which replaces them in a single pass, so
        // a percent sign inside a value is not taken for a placeholder.
        xml += QStringLiteral("<%1><campos>%2</campos><master %3/></%1>").arg(nome, c, m);
    };
    for (const LayGrupo &g : kLayGrupos)
        grupo(QLatin1String(g.nome), QLatin1String(g.campos), QLatin1String(g.master));
    for (char g = 'A'; g <= 'Z'; ++g) {
        if (!presentes.contains(QString(QLatin1Char(g))))
            grupo(QString(QLatin1Char(g)), {}, {});
    }
    return xml + QStringLiteral("</NFe>");
}

// Turns an expected failure into a text to compare. A call that raises nothing gives an empty
// text, which differs from the messages the cases expect; an exception outside PdvError is not
// caught and fails the test.
QString layFalha(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

// The note's header: the fields every note of the cases carries.
LayCampos layNota()
{
    // These values lead to the first 34 digits of the access key: 35 from cUF, 1005 from the year
    // and month of dEmi, the issuer's 14 digits, 55 from mod, 001 from serie and 000000123 from
    // nNF. Changing the state, the month or the issuer also breaks the Id expected in
    // layoutBase_data.
    return {{"versao_A02", "2.00"},
            {"cUF_B02", "35"},
            {"cNF_B03", "1234"},
            {"natOp_B04", "VENDA"},
            {"mod_B06", "55"},
            {"serie_B07", "1"},
            {"nNF_B08", "123"},
            {"dEmi_B09", "2010-05-17"},
            {"tpEmis_B22", "1"},
            {"tpAmb_B24", "2"},
            {"CNPJ_C02", "11222333000181"},
            {"xNome_C03", "LOJA"},
            {"CPF_E03", "11144477735"},
            {"vNF_W16", "10.00"},
            {"modFrete_X02", "9"}};
}

LayCampos layItem(const LayCampos &extra = {})
{
    // The three CST values choose the ICMS, PIS and COFINS groups, so a case changes a group by
    // overriding one of them.
    LayCampos i{{"nItem_H02", "1"}, {"cProd_I02", "CAMISA"}, {"CST_N12", "00"},
                {"orig_N11", "0"},  {"CST_Q06", "01"},       {"CST_S06", "01"}};
    // operator[] replaces a field already there and adds a new one: with CST_N12 41 as extra, the
    // default 00 is gone and the other five fields stay.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        i[it.key()] = it.value();
    return i;
}

} // namespace

// The cases build a fresh set through conjunto(), most of them by way of nota(), which hands back
// the text of one note. What they share is the temporary folder and the dictionary file, written
// once before the first case and then read.
class TstZovNFeLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfelayouts-XXXXXX")};
    // Path of the shared dictionary; empty until initTestCase has run, so conjunto() cannot be
    // used with its default before that.
    QString m_dicionario;

    // Gives a set ready for Incluir(). An empty dicionario means the shared file. A dictionary
    // lacking a group the package needs raises inside this call, and the unique_ptr then frees the
    // half-prepared set.
    std::unique_ptr<TzovNFeDataSets> conjunto(TVersaoEsquema pacote, const QString &dicionario = {})
    {
        auto ds = std::make_unique<TzovNFeDataSets>();
        ds->SetDiretorioLogErro(m_dir.filePath(QStringLiteral("erros/")));
        ds->SetVersaoEsquema(pacote);
        ds->SetXMLDicionario(dicionario.isEmpty() ? m_dicionario : dicionario);
        return ds;
    }

    // Fills and saves one note; its infNFe text (checked to parse).
    QString nota(TVersaoEsquema pacote, const LayCampos &nota, const QList<LayCampos> &itens = {layItem()},
                 const QList<LayCampos> &refs = {})
    {
        // A new set for each note, so the lot read at the end holds just the one saved here. The
        // note is opened and filled first, then come the references and the items, and Salvar
        // closes it.
        auto ds = conjunto(pacote);
        ds->Incluir();
        // QMap walks its keys in sorted order, so CNPJ_C02 is set before cUF_B02 however the case
        // wrote them. The element order the cases check therefore comes from the kit, not from
        // this loop.
        for (auto it = nota.cbegin(); it != nota.cend(); ++it)
            ds->Campo(it.key()).SetAsString(it.value());
        // A reference with no fields is still opened and saved; the row that expects an empty
        // refNF depends on that.
        for (const LayCampos &r : refs) {
            ds->IncluirPart(QStringLiteral("NREF"));
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                ds->Campo(it.key()).SetAsString(it.value());
            ds->SalvarPart(QStringLiteral("NREF"));
        }
        // Unlike a reference, an item has no save call of its own: the next IncluirItem or the
        // final Salvar follows directly.
        for (const LayCampos &i : itens) {
            ds->IncluirItem();
            for (auto it = i.cbegin(); it != i.cend(); ++it)
                ds->Campo(it.key()).SetAsString(it.value());
        }
        ds->Salvar();
        // constFirst needs a list that is not empty, so this must stay after Salvar.
        const QString xml = ds->LoteNFe().constFirst();
        if (!TzovVerUdidu::IsValidXml(xml))
            qWarning("%s", qPrintable(xml));
        // Text that does not parse goes to the warning, and the marker returned in its place holds
        // none of the fragments the cases expect to find.
        return TzovVerUdidu::IsValidXml(xml) ? xml : QStringLiteral("<não é XML>");
    }

    static LayCampos com(LayCampos base, const LayCampos &extra)
    {
        // base is a copy, so the caller's fields stay as they were; where both have a name, extra
        // wins.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            base[it.key()] = it.value();
        return base;
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls this slot once before the first case and skips the cases if a check here
        // fails. f is flushed and closed when it goes out of scope, before a case reads the file.
        m_dicionario = m_dir.filePath(QStringLiteral("NFeDataSets.xml"));
        QFile f(m_dicionario);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(layDicionario().toUtf8());
    }

    void campos()
    {
        // xFant_C04 and xCpl_C08 are both marked tagvazia in the dictionary. The text null takes
        // xFant out altogether, while xCpl, left unset, appears as an empty pair of tags.
        const QString xml = nota(pl_005a, com(layNota(), {{"xFant_C04", "null"}, {"CNPJ_F02", ""}}));
        const QString chave = GetChaveIdInfNFe(xml);
        QCOMPARE(chave.size(), 44);
        // Attributes: the tag, "=" and the value in quotes, with no leading blank of their own.
        QVERIFY2(xml.startsWith(QStringLiteral("<infNFe Id=\"NFe%1\" versao=\"2.00\"><ide>").arg(chave)),
                 qPrintable(xml));
        QVERIFY(!xml.contains(QLatin1String("xFant")));
        QVERIFY(xml.contains(QLatin1String("<xCpl></xCpl>")));
        QVERIFY(!xml.contains(QLatin1String("retirada")));
        QVERIFY(xml.endsWith(QLatin1String("</infNFe>")));
        // The oldest key: no emission type, a nine-digit code that cDV closes.
        QCOMPARE(chave.mid(34, 9), QStringLiteral("000001234"));
        // The code 1234 is padded to nine digits, the same nine that follow the first 34 digits of
        // the key.
        QVERIFY(xml.contains(QLatin1String("<cNF>000001234</cNF>")));
        // The last of the 44 digits is the check digit, and cDV must repeat it.
        QVERIFY(xml.contains(QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1))));
        // The key form has to match the package: this one is checked as vm202a, the one of pl_006e
        // further down as vm40.
        QVERIFY(ValidarDigitoChaveNFe(chave, vm202a));

        // Just Salvar runs inside layFalha, so a failure while this second set is being prepared
        // is not taken for the expected one.
        auto ds = conjunto(pl_005a);
        ds->Incluir();
        ds->B().Cancel();
        QCOMPARE(layFalha([&] { ds->Salvar(); }),
                 QStringLiteral("Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida."));
    }

    void layoutBase_data()
    {
        // The first three columns are what nota() gets besides the package. Each text of contem
        // must appear in the note, and no text of naoContem may.
        QTest::addColumn<LayCampos>("notaExtra");
        QTest::addColumn<QList<LayCampos>>("itens");
        QTest::addColumn<QList<LayCampos>>("refs");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<QStringList>("naoContem");
        // CST 41 has no group of its own name: it goes into ICMS40, which then holds just the two
        // ICMS fields the item set.
        QTest::newRow("ICMS CST 41") << LayCampos{} << QList<LayCampos>{layItem({{"CST_N12", "41"}})}
                                     << QList<LayCampos>{}
                                     << QStringList{"<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"}
                                     << QStringList{};
        // 49 opens IPITrib. In the next row 06 leads to no group, and the whole IPI element is
        // dropped although cEnq was set.
        QTest::newRow("IPI 49 tributado")
            << LayCampos{} << QList<LayCampos>{layItem({{"CST_O09", "49"}, {"cEnq_O06", "999"}})} << QList<LayCampos>{}
            << QStringList{"<IPI><cEnq>999</cEnq><IPITrib><CST>49</CST></IPITrib></IPI>"} << QStringList{};
        QTest::newRow("IPI 06 sem parte")
            << LayCampos{} << QList<LayCampos>{layItem({{"CST_O09", "06"}, {"cEnq_O06", "999"}})} << QList<LayCampos>{}
            << QStringList{} << QStringList{"<IPI>"};
        QTest::newRow("PIS 05 não tributado")
            << LayCampos{} << QList<LayCampos>{layItem({{"CST_Q06", "05"}})} << QList<LayCampos>{}
            << QStringList{"<PIS><PISNT><CST>05</CST></PISNT></PIS>"} << QStringList{};
        // A CST without a group leaves PIS behind as an empty pair of tags, whereas IPI
        // disappears.
        QTest::newRow("PIS 49 vazio") << LayCampos{} << QList<LayCampos>{layItem({{"CST_Q06", "49"}})}
                                      << QList<LayCampos>{} << QStringList{"<PIS></PIS>"} << QStringList{};
        // The last list holds one reference with no fields, unlike the empty list of the rows
        // above, which holds no reference.
        QTest::newRow("referência vazia") << LayCampos{} << QList<LayCampos>{layItem()} << QList<LayCampos>{LayCampos{}}
                                          << QStringList{"<NFref><refNF></refNF></NFref>"} << QStringList{};
        // The key wins over the fields of the other reference form. The forbidden text ends in a
        // bracket because refNF alone would also match inside refNFe.
        QTest::newRow("referência por chave")
            << LayCampos{} << QList<LayCampos>{layItem()}
            << QList<LayCampos>{LayCampos{{"refNFe_B13", "3510"}, {"cUF_B15", "35"}}}
            << QStringList{"<NFref><refNFe>3510</refNFe></NFref>"} << QStringList{"refNF>"};
        // The value x shows that this package leaves vTotTrib_M02 out: ICMS follows imposto at
        // once. The forbidden text would appear if the CST 60 of the second item landed in the
        // group of the first.
        QTest::newRow("dois itens")
            << LayCampos{}
            << QList<LayCampos>{layItem({{"vTotTrib_M02", "x"}}),
                                layItem({{"nItem_H02", "2"}, {"cProd_I02", "CALCA"}, {"CST_N12", "60"}})}
            << QList<LayCampos>{}
            << QStringList{"<det nItem=\"1\"><prod><cProd>CAMISA</cProd></prod><imposto><ICMS><ICMS00>",
                           "<det nItem=\"2\"><prod><cProd>CALCA</cProd></prod><imposto><ICMS><ICMS60>"}
            << QStringList{"ICMS00><orig>0</orig><CST>60"};
        // The item outside the table gets no group, not the previous item's ICMS00.
        QTest::newRow("CST fora da tabela")
            << LayCampos{} << QList<LayCampos>{layItem(), layItem({{"nItem_H02", "2"}, {"CST_N12", "99"}})}
            << QList<LayCampos>{} << QStringList{"<det nItem=\"2\"><prod><cProd>CAMISA</cProd></prod><imposto><PIS>"}
            << QStringList{"<CST>99</CST>"};
        // The note has two CNPJs. The key takes CNPJ_C02, so the Id goes on with 11222333000181
        // after 35 and 1005, while CNPJ_D02 goes into avulsa.
        QTest::newRow("avulsa sem CPF usa o CNPJ do emitente")
            << LayCampos{{"CNPJ_D02", "99888777000166"}} << QList<LayCampos>{layItem()} << QList<LayCampos>{}
            << QStringList{"Id=\"NFe35100511222333000181", "<avulsa><CNPJ>99888777000166</CNPJ></avulsa>"}
            << QStringList{};
    }
    void layoutBase()
    {
        QFETCH(LayCampos, notaExtra);
        QFETCH(QList<LayCampos>, itens);
        QFETCH(QList<LayCampos>, refs);
        QFETCH(QStringList, contem);
        QFETCH(QStringList, naoContem);
        const QString xml = nota(pl_005a, com(layNota(), notaExtra), itens, refs);
        for (const QString &c : contem)
            QVERIFY2(xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
        for (const QString &c : naoContem)
            QVERIFY2(!xml.contains(c), qPrintable(c + QStringLiteral("\n") + xml));
    }

    void icmsDoManual40_data()
    {
        QTest::addColumn<LayCampos>("item");
        QTest::addColumn<QString>("esperado");
        // vBCSTRet_N26 makes the difference: CST 41 with it goes to ICMSST, and without it, as in
        // the next row, to ICMS40.
        QTest::newRow("41 com ST retido")
            << LayCampos{{"CST_N12", "41"}, {"vBCSTRet_N26", "5.00"}}
            << "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>5.00</vBCSTRet></ICMSST></ICMS>";
        QTest::newRow("41 sem ST") << LayCampos{{"CST_N12", "41"}}
                                   << "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>";
        QTest::newRow("90 com UF da ST") << LayCampos{
            {"CST_N12", "90"},
            {"UFST_N24", "RJ"}} << "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><UFST>RJ</UFST></ICMSPart></ICMS>";
        // The expected text runs from ICMS to its closing tag, so a second group for CST 00 beside
        // ICMSSN102 would not match.
        QTest::newRow("CST e CSOSN: só o do Simples")
            << LayCampos{{"CST_N12", "00"}, {"CSOSN_N12a", "102"}}
            << "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>";
        QTest::newRow("ambos fora das listas") << LayCampos{{"CST_N12", "99"}, {"CSOSN_N12a", "999"}} << "";
    }
    void icmsDoManual40()
    {
        QFETCH(LayCampos, item);
        QFETCH(QString, esperado);
        const QString xml = nota(pl_006e, layNota(), {layItem(item)});
        // An empty esperado marks the case with no ICMS at all: imposto must then open directly
        // with PIS.
        if (esperado.isEmpty())
            QVERIFY2(xml.contains(QLatin1String("<imposto><PIS>")) && !xml.contains(QLatin1String("<ICMS>")),
                     qPrintable(xml));
        else
            QVERIFY2(xml.contains(esperado), qPrintable(xml));
    }

    void chaveDoManual40()
    {
        const QString xml = nota(pl_006e, com(layNota(), {{"tpEmis_B22", "3"}, {"CRT_C21", "3"}}));
        const QString chave = GetChaveIdInfNFe(xml);
        // Counted from 0, position 34 now holds the emission type, and the code after it has eight
        // digits instead of nine: 3 and 00001234. One digit plus eight fills the nine places of
        // the older form, so the key keeps its length.
        QCOMPARE(chave.mid(34, 1), QStringLiteral("3"));
        QCOMPARE(chave.mid(35, 8), QStringLiteral("00001234"));
        QVERIFY(xml.contains(QLatin1String("<cNF>00001234</cNF>")));
        // The closing emit tag in the text proves that CRT is the last element of its group.
        QVERIFY(xml.contains(QLatin1String("<CRT>3</CRT></emit>")));
        QVERIFY(ValidarDigitoChaveNFe(chave, vm40));
    }

    void pisPorPacote_data()
    {
        // The package travels through the table as an int and is cast back to TVersaoEsquema in
        // the slot.
        QTest::addColumn<int>("pacote");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("pl_005f: 05 vazio") << int(pl_005f) << "05"
                                           << "<PIS></PIS>";
        QTest::newRow("pl_005f: 49 outras") << int(pl_005f) << "49"
                                            << "<PIS><PISOutr><CST>49</CST></PISOutr></PIS>";
        QTest::newRow("pl_006g: 05 não tributado") << int(pl_006g) << "05"
                                                   << "<PIS><PISNT><CST>05</CST></PISNT></PIS>";
        // The lists do not simply grow with the package name: 49 has its group in pl_005f but
        // leaves PIS empty in pl_006e, as it does in pl_005a.
        QTest::newRow("pl_006e: 49 como o mais antigo") << int(pl_006e) << "49"
                                                        << "<PIS></PIS>";
    }
    void pisPorPacote()
    {
        QFETCH(int, pacote);
        QFETCH(QString, cst);
        QFETCH(QString, esperado);
        // The same code goes to PIS and COFINS, so one expected text serves for both.
        const QString xml = nota(TVersaoEsquema(pacote), layNota(), {layItem({{"CST_Q06", cst}, {"CST_S06", cst}})});
        QVERIFY2(xml.contains(esperado), qPrintable(xml));
        // replace changes each occurrence in the copy: <PIS><PISNT> becomes <COFINS><COFINSNT>.
        QVERIFY2(xml.contains(QString(esperado).replace(QLatin1String("PIS"), QLatin1String("COFINS"))),
                 qPrintable(xml));
    }

    void totalDeTributos()
    {
        const QString xml =
            nota(pl_006r, com(layNota(), {{"vTotTrib_W16a", "1.50"}}), {layItem({{"vTotTrib_M02", "1.50"}})});
        // The total has two places: first inside the imposto of the item, from vTotTrib_M02, and
        // last inside ICMSTot, from vTotTrib_W16a.
        QVERIFY2(xml.contains(QLatin1String("<imposto><vTotTrib>1.50</vTotTrib><ICMS>")), qPrintable(xml));
        QVERIFY2(xml.contains(QLatin1String("<vTotTrib>1.50</vTotTrib></ICMSTot>")), qPrintable(xml));
        // pl_006q, its parent, has no such field in the note.
        QVERIFY(!nota(pl_006q, com(layNota(), {{"vTotTrib_W16a", "1.50"}})).contains(QLatin1String("vTotTrib")));
    }

    void dicionarioSemCana()
    {
        const QString semCana = m_dir.filePath(QStringLiteral("SemCana.xml"));
        QFile f(semCana);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(layDicionario(QStringLiteral("CANA")).toUtf8());
        // Closed by hand because the file is read in this same scope; text still in the buffer
        // would be missing from the dictionary.
        f.close();
        // The failure comes from conjunto() itself, before a note is opened.
        QCOMPARE(layFalha([&] { conjunto(pl_006e, semCana); }), QStringLiteral("Parte CANA não encontrada."));
        // The older packages do not read the group.
        conjunto(pl_005f, semCana);
    }
};

} // namespace nfe

using TstZovNFeLayoutsGlobal = nfe::TstZovNFeLayouts;
PDV_TEST_GUILESS_MAIN(TstZovNFeLayoutsGlobal)
#include "tst_zovnfelayouts.moc"
