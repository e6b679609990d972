// The layouts per schema package over the project's pl_009o dictionary (and, for the fields older
// packages name, that dictionary with their fields added): a whole current note validated against
// the schema once signed, the packages that write alike, the group order, the ICMS group per code
// and package, taxes, payments and the fields one package reads and another does not.
#include <kit/nfce/zovnfcelayouts.h>
#include <tests/kit/notadoconsole.h>

#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

// The fields older packages read, added to the current dictionary's groups.
const char *const kCamposAntigos[][2] = {
    {"N", "vICMSDeson_N27a"}, {"I", "xPed_I30"}, {"I", "nItemPed_I31"}, {"L1", "pMixGN_LA03"}, {"L1", "cProdANP_L102"}, {"L1", "UFCons_L120"},
    {"NREF", "refNFe_B13"},
};

} // namespace

// Builds notes and single items in a freshly made layout and compares the XML text it writes with
// literal strings. Most tests start with novo(), which picks the package and the dictionary, then
// fill fields through set() and read the result either from the saved batch through salvar() or
// straight from one group writer through item(). The layout in m_n is shared by the helpers, so
// their calls depend on the last novo(). Paired _data functions supply rows of version, values and
// expected text, and both dictionaries are written once before any test runs.
class TstZovNFCeLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfcelayouts-XXXXXX")};
    // Paths of the two dictionary files written by initTestCase(). They lie in m_dir, so they last
    // as long as the test object.
    QString m_dicionario, m_dicionarioAntigo;
    // Replaced by each novo(). A pointer or reference taken from the former layout, such as a part
    // from FindDataSet(), must not be kept across that call.
    std::unique_ptr<TzovNFCeCustomDataSet> m_n;
    // Kept because notaDoConsole() hands the version to the filler next to the layout. It has to
    // name the package m_n was built for, which holds as long as novo() is the one place that
    // changes either.
    TVersaoEsquema m_versao = pl_009o;

    // Starts from a new layout, so no value, part or saved note of an earlier call remains. With
    // antigo the layout gets the dictionary holding the fields of kCamposAntigos; a test that sets
    // one of those, such as xPed_I30, asks for it.
    void novo(TVersaoEsquema v, bool antigo = false)
    {
        m_versao = v;
        m_n = CriarLayout(v);
        m_n->SetDiretorioLogErro(m_dir.filePath(QStringLiteral("logerro")));
        m_n->SetXMLDicionario(antigo ? m_dicionarioAntigo : m_dicionario);
    }
    // Values go in as text, and a field set to 0.00 still counts as filled: the "41 sem ST" row
    // expects vICMS 0.00 in the output, while fields never set leave no tag.
    void set(const QString &campo, const QString &valor) { m_n->Campo(campo).SetAsString(valor); }
    // Assigns the pairs in list order to whatever record is open, so item fields belong after
    // IncluirItem() and part fields between IncluirPart() and SalvarPart().
    void set(const Valores &valores)
    {
        for (const auto &[c, v] : valores)
            set(c, v);
    }

    // The console's note: issuer, a recipient by CPF, three items, cash paid with change.
    void notaDoConsole(int itens = 3, const Valores &doItem = {}) { preencheNotaDoConsole(*m_n, m_versao, itens, doItem); }
    // Closes the note and returns the newest entry of the batch. Earlier notes stay in LoteNFCe()
    // until it is cleared, which is why the last entry is taken and not the first.
    QString salvar()
    {
        m_n->Salvar();
        return m_n->LoteNFCe().last();
    }
    // The item's groups written by the ICMS writer of the package, from one item's values.
    QString item(TVersaoEsquema v, const Valores &valores, QString (TzovNFCeCustomDataSet::*writer)(), bool antigo = false)
    {
        // The layout is rebuilt on each call, so a test may call item() for several packages in a
        // row and compare them without one call touching the next.
        novo(v, antigo);
        m_n->Incluir();
        m_n->IncluirItem();
        set(QStringLiteral("nItem_H02"), QStringLiteral("1"));
        set(valores);
        // The item is still open here, since neither SalvarItem() nor Salvar() has run, so the
        // writer works from the values just set. get() is needed because unique_ptr has no ->*
        // operator.
        return (m_n.get()->*writer)();
    }

private slots:
    // Qt Test runs this once before the other slots. It copies the project's dictionary unchanged
    // for the current packages, then edits the text in memory and writes it again as the older
    // one.
    void initTestCase()
    {
        // The project's own dictionary is only read. What the tests load are the two copies in the
        // temporary folder.
        QFile f(TestSupport::buildPath("PDV_NFCE_DICIONARIO"));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QString texto = QString::fromUtf8(f.readAll());
        m_dicionario = m_dir.filePath(QStringLiteral("NFCeDataSets.xml"));
        QFile atual(m_dicionario);
        QVERIFY(atual.open(QIODevice::WriteOnly));
        atual.write(texto.toUtf8());
        // Closed so the buffered text is on disk before a layout opens the file. The second file
        // gets the same when its QFile goes out of scope at the end of this function.
        atual.close();
        for (const auto &c : kCamposAntigos) {
            // The match is on exact text, including the line feeds and the indentation. A
            // dictionary with other spacing or CRLF line ends fails the check below, rather than
            // quietly leaving the older fields out.
            const QString abre = QStringLiteral("<%1>\n    <campos>\n").arg(QLatin1String(c[0]));
            QVERIFY(texto.contains(abre));
            // The new field goes right after the opening of campos, ahead of the fields already
            // there. Two fields of one group therefore end up in reverse order: nItemPed_I31 is
            // inserted after xPed_I30 in time and stands before it in the file.
            texto.replace(abre, abre + QStringLiteral("      <campo nome=\"%1\" tamanho=\"15\" visible=\"s\" tpnode=\"elemento\"/>\n").arg(QLatin1String(c[1])));
        }
        m_dicionarioAntigo = m_dir.filePath(QStringLiteral("NFCeDataSetsAntigo.xml"));
        QFile antigo(m_dicionarioAntigo);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write(texto.toUtf8());
    }

    // Follows one note from filling to signing and schema validation, then builds a second note to
    // check the supplement.
    void notaCompleta()
    {
        novo(pl_009o);
        notaDoConsole();
        const QString xml = salvar();
        // The capture holds the 44 digits of the access key. They are used again below for the
        // check digit and for the Id to be signed.
        const QRegularExpression abertura(QStringLiteral("^<infNFe Id=\"NFe(\\d{44})\" versao=\"4.00\">"));
        const auto m = abertura.match(xml);
        QVERIFY2(m.hasMatch(), qPrintable(xml.left(80)));
        // The numeric code comes out padded with zeros to eight digits, here 123 as 00000123.
        QCOMPARE(m_n->Campo(QStringLiteral("cNF_B03")).AsString(), QStringLiteral("00000123"));
        // The check digit is the last of the key's 44 digits, and the layout must also have stored
        // it in its own field.
        QCOMPARE(m_n->Campo(QStringLiteral("cDV_B23")).AsString(), m.captured(1).right(1));
        QVERIFY(xml.endsWith(QStringLiteral("</infNFe>")));  // no qrCode nor urlChave: no infNFeSupl
        // Holds the position of the group found last, as text. It starts empty, which toInt()
        // reads as 0, so the first group must lie beyond the very start of the XML.
        QString ordem;
        for (const char *g : {"<ide>", "<emit>", "<dest>", "<det nItem=\"1\">", "<det nItem=\"2\">", "<det nItem=\"3\">", "<total>", "<transp>",
                              "<pag><detPag>", "<vTroco>20.00</vTroco></pag>", "<infAdic>"}) {
            const qsizetype i = xml.indexOf(QLatin1String(g));
            // One comparison covers both faults: a missing group gives -1, and a misplaced one
            // gives a position at or before the previous group's. The group's tag is the failure
            // message.
            QVERIFY2(i > ordem.toInt(), g);
            ordem = QString::number(i);
        }
        // The ampersand of the issuer's name has to be escaped, or the note would not be
        // well-formed XML.
        QVERIFY(xml.contains(QStringLiteral("<xNome>Loja &amp; Cia</xNome>")));
        // The whole group is compared, so this also shows that a recipient known by CPF and name
        // gets no empty address tags.
        QVERIFY(xml.contains(QStringLiteral("<dest><CPF>12345678909</CPF><xNome>MARIA</xNome><indIEDest>9</indIEDest></dest>")));
        // The space in the search text keeps detPag from being counted as an item.
        QCOMPARE(xml.count(QStringLiteral("<det ")), 3);

        // Signed inside NFe, the note satisfies the authority's schema.
        QString erro;
        // The file name, the password and the folder given here must agree with the signer
        // settings and the CertificateStore below, which look the certificate up by them.
        QVERIFY2(TestSupport::makePkcs12(m_dir.path(), QStringLiteral("LOJA"), QStringLiteral("LOJA:12345678000195"), QStringLiteral("s-1"), &erro),
                 qPrintable(erro));
        TzovVirA vira{CertificateStore(m_dir.path())};
        SignerSettings s;
        s.certificateName = QStringLiteral("LOJA");
        s.certificatePassword = "s-1";
        vira.setSignerSettings(s);
        // The note is wrapped in NFe with the namespace before signing, because the signature
        // covers the element as it stands in its final context. The Id to sign is the prefix NFe
        // plus the 44 digits, the same text as the Id attribute matched above.
        const QString nfe = vira.SignXmlById(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + xml + QStringLiteral("</NFe>"),
                                             QStringLiteral("NFe") + m.captured(1));
        TzovVerUdidu u;
        // The exception is caught to add the validator's own list of errors to the failure text.
        // That is why the validator is declared outside the try block.
        try {
            u.ValidateSchema(nfe, QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                             QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("nfe_v4.00.xsd")));
        } catch (const PdvError &e) {
            QFAIL(qPrintable(e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'))));
        }

        // With the QR code the supplement follows the note's end.
        novo(pl_009o);
        // One item is enough here. The address of the key query alone makes the supplement appear,
        // and it must come after infNFe closes, outside the part that is signed by Id.
        notaDoConsole(1);
        set(QStringLiteral("urlChave_ZX03"), QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta"));
        QVERIFY(salvar().endsWith(QStringLiteral("</infNFe><infNFeSupl><urlChave>https://www.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>")));
    }

    // Each row names a package and the one it must write like. The enum travels as int, which
    // QTest can store without a registered type, and is cast back in the test.
    void versoesIguais_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<int>("modelo");
        QTest::newRow("pl_008c como pl_008a") << int(pl_008c) << int(pl_008a);
        QTest::newRow("pl_009o como pl_009n") << int(pl_009o) << int(pl_009n);
        QTest::newRow("pl_008i como pl_008h") << int(pl_008i) << int(pl_008h);
        QTest::newRow("pl_008i1 como pl_008h") << int(pl_008i1) << int(pl_008h);
        QTest::newRow("pl_006r como pl_006n") << int(pl_006r) << int(pl_006n);
    }
    void versoesIguais()
    {
        QFETCH(int, versao);
        QFETCH(int, modelo);
        // Writes the same note for either package. The old dictionary is used because
        // vICMSDeson_N27a is not in the current one, and the item values reach the fuel, ICMS and
        // IPI groups so that a difference in those writers would show.
        const auto escreve = [this](int v) {
            novo(TVersaoEsquema(v), true);
            notaDoConsole(2, {{"UFCons_LA06", "SP"}, {"CSOSN_N12a", "900"}, {"vICMSDeson_N27a", "1.00"}, {"CST_O09", "99"}});
            // The instalment is added while the note is still open, since salvar() closes it.
            m_n->IncluirCobranca();
            set({{"nDup_Y08", "001"}, {"dVenc_Y09", "2027-01-14"}, {"vDup_Y10", "30.00"}});
            m_n->SalvarCobranca();
            return salvar();
        };
        const QString esperado = escreve(modelo);
        // Without this check, two packages that both wrote nothing would compare as equal.
        QVERIFY(!esperado.isEmpty());
        QCOMPARE(escreve(versao), esperado);
    }

    // A layout serves note after note and takes a new dictionary: what it looked up for one
    // note or one dictionary must not write the next.
    void layoutReusado_data()
    {
        // One row per package whose layout is reused: one recent and two older ones, which differ
        // in the order fields they read.
        QTest::addColumn<int>("versao");
        QTest::newRow("pl_009o") << int(pl_009o);
        QTest::newRow("pl_008h") << int(pl_008h);
        QTest::newRow("pl_008a") << int(pl_008a);
    }
    // Writes two notes with fresh layouts as references, then writes them again on one layout that
    // has already served another note and, for the last, another dictionary. The texts must be
    // identical.
    void layoutReusado()
    {
        QFETCH(int, versao);
        const TVersaoEsquema v = TVersaoEsquema(versao);
        // The second note fills taxes and a product name that the first one leaves at the
        // console's defaults, so a lookup remembered from the first note would change its text.
        const Valores segunda{{"CST_N12", "20"}, {"pRedBC_N14", "10.00"}, {"CST_Q06", "01"}, {"VBC_Q07", "10.00"}, {"PPIS_Q08", "1.65"},
                              {"VPIS_Q09", "0.17"}, {"CST_O09", "99"}, {"xProd_I04", "CALCA & CIA"}};
        // xPed_I30 and nItemPed_I31 exist just in the older dictionary, so this note can be
        // written only once the layout has taken that one.
        const Valores terceira{{"xPed_I30", "PED-7"}, {"nItemPed_I31", "3"}, {"CSOSN_N12a", "102"}};
        // Works on the current m_n and does not call novo(), which is what makes reuse possible.
        // The note number is a parameter because a reference and its repeat have to carry the same
        // one to compare equal.
        const auto nota = [&](int itens, const Valores &doItem, const QString &numero) {
            m_n->LoteNFCe().clear();
            preencheNotaDoConsole(*m_n, v, itens, doItem, {{"nNF_B08", numero}});
            return salvar();
        };
        novo(v);
        const QString esperadaSegunda = nota(2, segunda, QStringLiteral("11"));
        novo(v, true);
        const QString esperadaTerceira = nota(4, terceira, QStringLiteral("12"));
        // Compares two truths: the order number must appear for pl_008a and pl_008h and must be
        // absent for pl_009o, even though the field is in its dictionary.
        QVERIFY(esperadaTerceira.contains(QLatin1String("<xPed>PED-7</xPed>")) == (v == pl_008a || v == pl_008h));

        // From here one layout writes notes of three, two and four items in turn, so the number of
        // items both shrinks and grows between notes.
        novo(v);
        const QString primeira = nota(3, {}, QStringLiteral("10"));
        QCOMPARE(nota(2, segunda, QStringLiteral("11")), esperadaSegunda);
        // Shows that the first note really differed from the second; otherwise the repeat would
        // prove nothing about leftovers.
        QVERIFY(primeira != esperadaSegunda);
        // The dictionary is changed on the layout in use, without novo(). Field lookups made under
        // the former file have to be dropped for the fourth item count and the order fields to
        // come out right.
        m_n->SetXMLDicionario(m_dicionarioAntigo);
        QCOMPARE(nota(4, terceira, QStringLiteral("12")), esperadaTerceira);
    }

    // Checks the order in two places: the groups in the XML, and the lists of parts the layout
    // keeps for the note and for the item.
    void ordemDosGrupos()
    {
        const auto escreve = [this](TVersaoEsquema v) {
            novo(v, true);
            notaDoConsole(1);
            m_n->IncluirCobranca();
            set({{"nDup_Y08", "001"}, {"vDup_Y10", "30.00"}});
            m_n->SalvarCobranca();
            // Relies on the enum being declared in order of release. Only from pl_009 on is the
            // intermediary's CNPJ filled, and infIntermed is then expected between the payment and
            // infAdic.
            if (v >= pl_009)
                set(QStringLiteral("CNPJ_YB02"), QStringLiteral("11222333000181"));
            return salvar();
        };
        const QString p8c = escreve(pl_008c);
        // Before pl_009 the payment fields stand directly in pag, with no detPag and no change.
        QVERIFY2(p8c.contains(QStringLiteral("</dup></cobr><pag><tPag>01</tPag><vPag>50.00</vPag></pag><infAdic>")), qPrintable(p8c));
        const QString p8g = escreve(pl_008g);
        QVERIFY2(p8g.contains(QStringLiteral("</cobr><pag><tPag>01</tPag><vPag>50.00</vPag></pag><infAdic>")), qPrintable(p8g));
        QVERIFY(!p8g.contains(QStringLiteral("infIntermed")));
        const QString p9 = escreve(pl_009);
        QCOMPARE(p9.count(QStringLiteral("<pag>")), 1);
        // The change follows from the note's total: 50.00 paid for one item leaves 40.00, where
        // the three items of notaCompleta() leave 20.00, so each item costs 10.00.
        QVERIFY2(p9.contains(QStringLiteral("<vTroco>40.00</vTroco></pag><infIntermed><CNPJ>11222333000181</CNPJ></infIntermed><infAdic>")),
                 qPrintable(p9));

        novo(pl_009);
        QCOMPARE(m_n->PartsNFCeItem().last()->Name(), QStringLiteral("I80"));
        // Counts how often the part occurs. A package that extends another's list could add a part
        // its base already has, and the payments would then be listed twice.
        int ya = 0;
        QStringList fim;
        for (const TXmlDataSetNFCe *t : m_n->PartsNFCe()) {
            ya += t->Name() == QLatin1String("YA");
            fim << t->Name();
        }
        QCOMPARE(ya, 1);
        // Only the last five parts are compared, so parts may be added earlier in the list without
        // touching this test. This is the order of the list; the order in the XML is checked
        // above.
        QCOMPARE(fim.mid(fim.size() - 5), (QStringList{"ZX", "YA01", "YA", "YB", "ZD"}));
        novo(pl_008a);
        // The twenty parts of pl_008a are the base for the mid(20) below, which picks what follows
        // them in pl_009m.
        QCOMPARE(m_n->PartsNFCeItem().size(), 20);
        QCOMPARE(m_n->PartsNFCe().last()->Name(), QStringLiteral("AUTXML"));
        novo(pl_009m);
        // Compares pointers, not names: the list has to hold the very objects that FindDataSet()
        // returns, in this order.
        QCOMPARE(m_n->PartsNFCeItem().mid(20), (QList<TXmlDataSetNFCe *>{&m_n->FindDataSet("ICMSUFDEST"), &m_n->FindDataSet("I80"),
                                                                       &m_n->FindDataSet("LA18"), &m_n->FindDataSet("I05G")}));
    }

    // Each row gives a package, the item's values and the full text of the ICMS group. An empty
    // expected text means that no group is written at all, not even an empty ICMS tag.
    void icms_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<Valores>("valores");
        QTest::addColumn<QString>("esperado");
        // A braced list cannot be an operand of <<, so this lambda turns it into a Valores first.
        const auto v = [](std::initializer_list<QPair<QString, QString>> l) { return Valores(l); };
        QTest::newRow("00 sozinho") << int(pl_009o) << v({{"CST_N12", "00"}}) << "<ICMS><ICMS00><CST>00</CST></ICMS00></ICMS>";
        // The same code 41 goes to two groups. A retained ST value moves it to ICMSST; without
        // one, as in the next row, it is written in ICMS40.
        QTest::newRow("41 com ST retido") << int(pl_009o) << v({{"orig_N11", "0"}, {"CST_N12", "41"}, {"vICMSSTRet_N27", "1.00"}})
                                          << "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vICMSSTRet>1.00</vICMSSTRet></ICMSST></ICMS>";
        QTest::newRow("41 sem ST") << int(pl_009o) << v({{"CST_N12", "41"}, {"vICMS_N17", "0.00"}})
                                   << "<ICMS><ICMS40><CST>41</CST><vICMS>0.00</vICMS></ICMS40></ICMS>";
        QTest::newRow("50 em ICMS40") << int(pl_009o) << v({{"CST_N12", "50"}}) << "<ICMS><ICMS40><CST>50</CST></ICMS40></ICMS>";
        // A UFST value moves code 10 from ICMS10 to ICMSPart, and the FCP-ST base is then dropped.
        QTest::newRow("10 com UFST") << int(pl_009o) << v({{"CST_N12", "10"}, {"UFST_N24", "RJ"}, {"vBCFCPST_N23a", "1.00"}})
                                     << "<ICMS><ICMSPart><CST>10</CST><UFST>RJ</UFST></ICMSPart></ICMS>";
        // UFST has no such effect on code 20: the group stays ICMS20 and the value is left out.
        QTest::newRow("20 com UFST") << int(pl_009o) << v({{"CST_N12", "20"}, {"UFST_N24", "RJ"}}) << "<ICMS><ICMS20><CST>20</CST></ICMS20></ICMS>";
        // With both codes filled, CSOSN wins over CST. The calculation base is dropped because
        // this group does not carry it.
        QTest::newRow("00 e CSOSN 102") << int(pl_009o) << v({{"orig_N11", "0"}, {"CST_N12", "00"}, {"CSOSN_N12a", "102"}, {"vBC_N15", "10.00"}})
                                        << "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>";
        // These three codes share the group named after 102 but keep their own number inside it.
        // Code 203 does the same with ICMSSN202.
        for (const char *c : {"103", "300", "400"})
            QTest::newRow(qPrintable(QStringLiteral("CSOSN %1").arg(QLatin1String(c))))
                << int(pl_009o) << v({{"CSOSN_N12a", c}}) << QStringLiteral("<ICMS><ICMSSN102><CSOSN>%1</CSOSN></ICMSSN102></ICMS>").arg(QLatin1String(c));
        QTest::newRow("CSOSN 203") << int(pl_009o) << v({{"CSOSN_N12a", "203"}}) << "<ICMS><ICMSSN202><CSOSN>203</CSOSN></ICMSSN202></ICMS>";
        QTest::newRow("61 em pl_009k") << int(pl_009k) << v({{"CST_N12", "61"}, {"vICMSMonoRet_N45", "2.00"}})
                                       << "<ICMS><ICMS61><CST>61</CST><vICMSMonoRet>2.00</vICMSMonoRet></ICMS61></ICMS>";
        // The same code that gives ICMS61 in pl_009k is unknown to pl_009g, so the item gets no
        // ICMS group.
        QTest::newRow("61 em pl_009g") << int(pl_009g) << v({{"CST_N12", "61"}}) << "";
        // Codes are compared as they stand: a leading space is not trimmed and a single digit is
        // not padded, so neither " 41" nor "4" finds a group.
        QTest::newRow("espaço antes") << int(pl_009o) << v({{"CST_N12", " 41"}}) << "";
        QTest::newRow("um dígito") << int(pl_009o) << v({{"CST_N12", "4"}}) << "";
        QTest::newRow("nada") << int(pl_009o) << v({}) << "";
        // Two fields, two outcomes: pl_009 writes the FCP-ST base in ICMS10 and ignores
        // indDeduzDeson, which in these rows appears with pl_009m.
        QTest::newRow("pl_009: FCP-ST em ICMS10") << int(pl_009) << v({{"CST_N12", "10"}, {"vBCFCPST_N23a", "1.00"}, {"indDeduzDeson_N28b", "1"}})
                                                  << "<ICMS><ICMS10><CST>10</CST><vBCFCPST>1.00</vBCFCPST></ICMS10></ICMS>";
        // Code 60 is the counterpart of the rows around it: the same FCP-ST base is filled and
        // must not be written.
        QTest::newRow("pl_009: nunca em ICMS60") << int(pl_009) << v({{"CST_N12", "60"}, {"vBCFCPST_N23a", "1.00"}})
                                                 << "<ICMS><ICMS60><CST>60</CST></ICMS60></ICMS>";
        for (const auto &[cst, grupo] : {QPair<const char *, const char *>{"30", "ICMS30"}, {"70", "ICMS70"}, {"90", "ICMS90"}})
            QTest::newRow(qPrintable(QStringLiteral("pl_009: FCP-ST em %1").arg(QLatin1String(grupo))))
                << int(pl_009) << v({{"CST_N12", cst}, {"vBCFCPST_N23a", "1.00"}})
                << QStringLiteral("<ICMS><%1><CST>%2</CST><vBCFCPST>1.00</vBCFCPST></%1></ICMS>").arg(QLatin1String(grupo), QLatin1String(cst));
        for (const auto &[csosn, grupo] : {QPair<const char *, const char *>{"201", "ICMSSN201"}, {"202", "ICMSSN202"}, {"900", "ICMSSN900"}})
            QTest::newRow(qPrintable(QStringLiteral("pl_009: FCP-ST em %1").arg(QLatin1String(grupo))))
                << int(pl_009) << v({{"CSOSN_N12a", csosn}, {"vBCFCPST_N23a", "1.00"}})
                << QStringLiteral("<ICMS><%1><CSOSN>%2</CSOSN><vBCFCPST>1.00</vBCFCPST></%1></ICMS>").arg(QLatin1String(grupo), QLatin1String(csosn));
        // The benefit code is left out by pl_009 and written by pl_009o in the next row, while the
        // operation's ICMS value passes in pl_009.
        QTest::newRow("pl_009: ICMS51 sem benefício") << int(pl_009) << v({{"CST_N12", "51"}, {"cBenefRBC_N14a", "X"}, {"vICMSOp_N16a", "1.00"}})
                                                      << "<ICMS><ICMS51><CST>51</CST><vICMSOp>1.00</vICMSOp></ICMS51></ICMS>";
        QTest::newRow("pl_009o: ICMS51 com benefício") << int(pl_009o) << v({{"CST_N12", "51"}, {"cBenefRBC_N14a", "X"}})
                                                       << "<ICMS><ICMS51><CST>51</CST><cBenefRBC>X</cBenefRBC></ICMS51></ICMS>";
        // Code 90 behaves like code 10 when UFST is filled. Without it the code goes to ICMS90, as
        // the pl_009 loop above expects.
        QTest::newRow("90 com UFST") << int(pl_009o) << v({{"CST_N12", "90"}, {"UFST_N24", "RJ"}, {"pBCOp_N25", "50.00"}})
                                     << "<ICMS><ICMSPart><CST>90</CST><pBCOp>50.00</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>";
        QTest::newRow("pl_008a: sem FCP") << int(pl_008a) << v({{"CST_N12", "10"}, {"vBCFCPST_N23a", "1.00"}}) << "<ICMS><ICMS10><CST>10</CST></ICMS10></ICMS>";
        // Together with the next row this fixes where the field starts: the same values give
        // indDeduzDeson in pl_009m and nothing in pl_009k.
        QTest::newRow("pl_009m: deduz a desoneração") << int(pl_009m) << v({{"CST_N12", "40"}, {"indDeduzDeson_N28b", "1"}})
                                                      << "<ICMS><ICMS40><CST>40</CST><indDeduzDeson>1</indDeduzDeson></ICMS40></ICMS>";
        QTest::newRow("pl_009k: sem indDeduzDeson") << int(pl_009k) << v({{"CST_N12", "40"}, {"indDeduzDeson_N28b", "1"}})
                                                    << "<ICMS><ICMS40><CST>40</CST></ICMS40></ICMS>";
        // The reason for the exemption is filled for code 20 and must be ignored by pl_006n.
        QTest::newRow("pl_006n: motivo só no 40") << int(pl_006n) << v({{"CST_N12", "20"}, {"motDesICMS_N28", "9"}})
                                                  << "<ICMS><ICMS20><CST>20</CST></ICMS20></ICMS>";
        QTest::newRow("pl_006n: 02 fora da lista") << int(pl_006n) << v({{"CST_N12", "02"}}) << "";
    }
    void icms()
    {
        QFETCH(int, versao);
        QFETCH(Valores, valores);
        QFETCH(QString, esperado);
        QCOMPARE(item(TVersaoEsquema(versao), valores, &TzovNFCeCustomDataSet::ConvPartN), esperado);
    }

    // Both exemption fields are filled with different amounts, so the number in the one vICMSDeson
    // tag tells which was read: 1.00 from N27a in pl_008a, 2.00 from N28a in pl_009. The older
    // dictionary is needed because the current one lacks N27a.
    void desoneracaoPorVersao()
    {
        const Valores valores{{"CST_N12", "40"}, {"vICMSDeson_N27a", "1.00"}, {"vICMSDeson_N28a", "2.00"}, {"motDesICMS_N28", "9"}};
        QCOMPARE(item(pl_008a, valores, &TzovNFCeCustomDataSet::ConvPartN, true),
                 QStringLiteral("<ICMS><ICMS40><CST>40</CST><vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS40></ICMS>"));
        QCOMPARE(item(pl_009, valores, &TzovNFCeCustomDataSet::ConvPartN, true),
                 QStringLiteral("<ICMS><ICMS40><CST>40</CST><vICMSDeson>2.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS40></ICMS>"));
    }

    // The grupo column selects the writer in impostos(). A new group name therefore needs an entry
    // in the map there, or a branch of its own.
    void impostos_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<Valores>("valores");
        QTest::addColumn<QString>("esperado");
        const auto v = [](std::initializer_list<QPair<QString, QString>> l) { return Valores(l); };
        QTest::newRow("PIS 05") << int(pl_009o) << "Q" << v({{"CST_Q06", "05"}}) << "<PIS><PISNT><CST>05</CST></PISNT></PIS>";
        QTest::newRow("PIS 05 em pl_006n") << int(pl_006n) << "Q" << v({{"CST_Q06", "05"}}) << "<PIS><PISNT><CST>05</CST></PISNT></PIS>";
        // Code 47 has no PIS group here, and a filled value does not bring one about.
        QTest::newRow("PIS 47") << int(pl_009o) << "Q" << v({{"CST_Q06", "47"}, {"vPIS_Q09", "1.00"}}) << "";
        QTest::newRow("PIS 99") << int(pl_009o) << "Q" << v({{"CST_Q06", "99"}, {"vBC_Q07", "10.00"}, {"pPIS_Q08", "1.65"}, {"vPIS_Q09", "0.17"}})
                                << "<PIS><PISOutr><CST>99</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISOutr></PIS>";
        QTest::newRow("PIS 01") << int(pl_009o) << "Q" << v({{"CST_Q06", "01"}, {"vBC_Q07", "10.00"}})
                                << "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC></PISAliq></PIS>";
        QTest::newRow("COFINS 03") << int(pl_009o) << "S" << v({{"CST_S06", "03"}, {"qBCProd_S09", "2"}})
                                   << "<COFINS><COFINSQtde><CST>03</CST><qBCProd>2</qBCProd></COFINSQtde></COFINS>";
        QTest::newRow("COFINS 70") << int(pl_009o) << "S" << v({{"CST_S06", "70"}}) << "<COFINS><COFINSOutr><CST>70</CST></COFINSOutr></COFINS>";
        QTest::newRow("IPI 50") << int(pl_009o) << "O" << v({{"cEnq_O06", "999"}, {"CST_O09", "50"}, {"vIPI_O14", "1.00"}})
                                << "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>1.00</vIPI></IPITrib></IPI>";
        // The code decides between IPITrib and IPINT. The amount that code 50 writes is dropped
        // for code 53.
        QTest::newRow("IPI 53") << int(pl_009o) << "O" << v({{"cEnq_O06", "999"}, {"CST_O09", "53"}, {"vIPI_O14", "1.00"}})
                                << "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>";
        // Header fields without a tax code give nothing, so cEnq cannot stand alone in an IPI tag.
        QTest::newRow("IPI vazio com cabeçalho") << int(pl_009o) << "O" << v({{"cEnq_O06", "999"}, {"clEnq_O02", "X"}}) << "";
        QTest::newRow("comb só com UFCons") << int(pl_009o) << "L1" << v({{"UFCons_LA06", "SP"}}) << "<comb><UFCons>SP</UFCons></comb>";
        QTest::newRow("comb vazio") << int(pl_009o) << "L1" << v({}) << "";
        // The nozzle is nested in encerrante. The biodiesel share is ignored by pl_008g and
        // written by pl_009k in the next row.
        QTest::newRow("comb pl_008g: encerrante") << int(pl_008g) << "L1" << v({{"UFCons_LA06", "SP"}, {"nBico_LA12", "1"}, {"pBio_LA17", "12"}})
                                                  << "<comb><UFCons>SP</UFCons><encerrante><nBico>1</nBico></encerrante></comb>";
        QTest::newRow("comb pl_009k: biodiesel") << int(pl_009k) << "L1" << v({{"UFCons_LA06", "SP"}, {"pBio_LA17", "12"}})
                                                 << "<comb><UFCons>SP</UFCons><pBio>12</pBio></comb>";
        QTest::newRow("PISST pl_009g") << int(pl_009g) << "R" << v({{"vPIS_R06", "1.00"}, {"indSomaPISST_R07", "1"}})
                                       << "<PISST><vPIS>1.00</vPIS><indSomaPISST>1</indSomaPISST></PISST>";
        QTest::newRow("ICMSUFDest pl_009") << int(pl_009) << "ICMSUFDEST" << v({{"vBCUFDest_NA03", "10.00"}, {"vBCFCPUFDest_NA04", "10.00"}})
                                           << "<ICMSUFDest><vBCUFDest>10.00</vBCUFDest><vBCFCPUFDest>10.00</vBCFCPUFDest></ICMSUFDest>";
        // The same values as the row above, but the FCP base is dropped by the older package.
        QTest::newRow("ICMSUFDest pl_008h") << int(pl_008h) << "ICMSUFDEST" << v({{"vBCUFDest_NA03", "10.00"}, {"vBCFCPUFDest_NA04", "10.00"}})
                                            << "<ICMSUFDest><vBCUFDest>10.00</vBCUFDest></ICMSUFDest>";
    }
    void impostos()
    {
        QFETCH(int, versao);
        QFETCH(QString, grupo);
        QFETCH(Valores, valores);
        QFETCH(QString, esperado);
        // Static, so the map is built once for all rows. These writers are members of the base
        // class, which lets one pointer type hold them.
        static const QMap<QString, QString (TzovNFCeCustomDataSet::*)()> writers{
            {"Q", &TzovNFCeCustomDataSet::ConvPartQ}, {"S", &TzovNFCeCustomDataSet::ConvPartS}, {"O", &TzovNFCeCustomDataSet::ConvPartO},
            {"L1", &TzovNFCeCustomDataSet::ConvPartL1}, {"R", &TzovNFCeCustomDataSet::ConvPartR}};
        // This writer belongs to Tzov_pl008h_NFCe and does not fit the map. The cast to a
        // reference throws std::bad_cast if the package's layout is not derived from that class,
        // so rows for this group need pl_008h or a descendant.
        if (grupo == QLatin1String("ICMSUFDEST")) {
            novo(TVersaoEsquema(versao));
            m_n->Incluir();
            m_n->IncluirItem();
            set(valores);
            QCOMPARE(dynamic_cast<Tzov_pl008h_NFCe &>(*m_n).ConvPartICMSUFDest(), esperado);
            return;
        }
        // value() returns a null member pointer for a name not in the map, and calling that is
        // undefined.
        QCOMPARE(item(TVersaoEsquema(versao), valores, writers.value(grupo)), esperado);
    }

    void produto()
    {
        // pl_009 reads the order fields of its own ids; pl_009m writes the presumed credit in prod,
        // pl_009n inside gCred.
        const Valores valores{{"cProd_I02", "P1"}, {"xPed_I30", "OLD"}, {"xPed_I60", "PED1"}};
        // Both order fields are filled, so the text shows which id the package reads: PED1 from
        // I60 here, OLD from I30 in pl_008a below.
        QCOMPARE(item(pl_009, valores, &TzovNFCeCustomDataSet::ConvPartI, true),
                 QStringLiteral("<prod><cProd>P1</cProd><xPed>PED1</xPed></prod>"));
        QCOMPARE(item(pl_008a, valores, &TzovNFCeCustomDataSet::ConvPartI, true),
                 QStringLiteral("<prod><cProd>P1</cProd><xPed>OLD</xPed></prod>"));
        // In both packages the credit stands between NCM and CFOP; only the gCred wrapper differs.
        // The first pair spells out its type so that the list's type can be deduced.
        for (const auto &[v, esperado] : {QPair<TVersaoEsquema, QString>{pl_009m, "<prod><cProd>P1</cProd><NCM>61091000</NCM><cCredPresumido>SP000001</cCredPresumido><CFOP>5102</CFOP></prod>"},
                                          {pl_009n, "<prod><cProd>P1</cProd><NCM>61091000</NCM><gCred><cCredPresumido>SP000001</cCredPresumido></gCred><CFOP>5102</CFOP></prod>"}}) {
            novo(v);
            m_n->Incluir();
            m_n->IncluirItem();
            set({{"nItem_H02", "1"}, {"cProd_I02", "P1"}, {"NCM_I05", "61091000"}, {"CFOP_I08", "5102"}});
            m_n->IncluirPart(QStringLiteral("I05G"));
            set(QStringLiteral("cCredPresumido_I05h"), QStringLiteral("SP000001"));
            // The part is saved before its item, since it belongs to the item still open.
            m_n->SalvarPart(QStringLiteral("I05G"));
            m_n->SalvarItem();
            // Here the writer runs after SalvarItem(), unlike in item(), and must still find the
            // item with its saved part.
            QCOMPARE(m_n->ConvPartI(), esperado);
        }
        // Two batches of one item, each its own rastro.
        novo(pl_009o);
        m_n->Incluir();
        m_n->IncluirItem();
        set(QStringLiteral("nItem_H02"), QStringLiteral("1"));
        // Each batch is opened and saved on its own. Filling the second must not overwrite the
        // first, and both come out in the order they were added.
        for (const char *lote : {"L1", "L2"}) {
            m_n->IncluirPart(QStringLiteral("I80"));
            set({{"nLote_I81", lote}, {"qLote_I82", "1"}});
            m_n->SalvarPart(QStringLiteral("I80"));
        }
        m_n->SalvarItem();
        QVERIFY(m_n->ConvPartI().contains(QStringLiteral("<rastro><nLote>L1</nLote><qLote>1</qLote></rastro><rastro><nLote>L2</nLote>")));
    }

    // The test fills the same card fields, date and terminal for each payment, so the rows show
    // what a package or a payment type leaves out.
    void pagamentos_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<QString>("esperado");
        // Payment type 01 writes no card group although the card fields are filled.
        QTest::newRow("pl_009 dinheiro sem cartão") << int(pl_009) << QStringList{"01"}
                                                    << "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><vTroco>1.00</vTroco></pag>";
        // Type 03 writes the card, but the payment date and the terminal are not written by
        // pl_009.
        QTest::newRow("pl_009 cartão") << int(pl_009) << QStringList{"03"}
                                       << "<pag><detPag><tPag>03</tPag><vPag>10.00</vPag><card><tpIntegra>2</tpIntegra><cAut>AUT1</cAut></card>"
                                          "</detPag><vTroco>1.00</vTroco></pag>";
        // With no payment recorded, pag is still written for the change alone.
        QTest::newRow("pl_009 sem pagamento") << int(pl_009) << QStringList{} << "<pag><vTroco>1.00</vTroco></pag>";
        // The later package adds the date to both payments and the terminal to the card, and type
        // 17 counts as one that has a card.
        QTest::newRow("pl_009m dois") << int(pl_009m) << QStringList{"01", "17"}
                                      << "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag><dPag>2026-12-14</dPag></detPag><detPag><tPag>17</tPag>"
                                         "<vPag>10.00</vPag><dPag>2026-12-14</dPag><card><tpIntegra>2</tpIntegra><cAut>AUT1</cAut>"
                                         "<idTermPag>T1</idTermPag></card></detPag><vTroco>1.00</vTroco></pag>";
    }
    void pagamentos()
    {
        QFETCH(int, versao);
        QFETCH(QStringList, tipos);
        QFETCH(QString, esperado);
        novo(TVersaoEsquema(versao));
        m_n->Incluir();
        set(QStringLiteral("vTroco_YA09"), QStringLiteral("1.00"));
        // An empty list skips the loop, so the note reaches the writer with the change as its sole
        // payment field.
        for (const QString &t : tipos) {
            m_n->IncluirPart(QStringLiteral("YA"));
            set({{"tPag_YA02", t}, {"vPag_YA03", "10.00"}, {"dPag_YA03a", "2026-12-14"}, {"tpIntegra_YA04a", "2"}, {"cAut_YA07", "AUT1"},
                 {"idTermPag_YA07b", "T1"}});
            m_n->SalvarPart(QStringLiteral("YA"));
        }
        // The writer is declared from Tzov_pl009_NFCe on. The reference cast throws for a layout
        // not derived from it, so rows for older packages do not belong in this test.
        QCOMPARE(dynamic_cast<Tzov_pl009_NFCe &>(*m_n).ConvPartYA01(), esperado);
    }
};

PDV_TEST_GUILESS_MAIN(TstZovNFCeLayouts)
#include "tst_zovnfcelayouts.moc"
