// NF-e lots written as text turned into notes, and notes read back: TX2 commands and field lines,
// receipt records placed by the dictionary's "rec" positions, the older block text with its
// dictionary files and test notes, the facade by layout kind and the component's entry, and an
// NF-e XML read back into the entry component and written again unchanged.
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeconverter.h>
#include <kit/nfe/zovnfeconvtxtdataset.h>
#include <kit/nfe/zovnfedatasets.h>
#include <kit/nfe/zovnfeexception.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

namespace nfe {

namespace {

// Runs f and returns the message of the PdvError it throws, or an empty string when it ends
// normally. A test can thus compare success and refusal with one QCOMPARE: an empty expected text
// means that the call must not throw. Exceptions of other types pass through to the test runner.
QString convFalha(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

// Writes the bytes to the given path and truncates what was there, so data-driven tests can use
// one file name for several rows. A failed open marks the running test as failed, but QVERIFY
// returns from this helper, not from its caller.
void convGrava(const QString &arquivo, const QByteArray &conteudo)
{
    // QFile does not create folders when it opens a file, so the parent path has to exist first.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The data may still sit in the buffer here; the QFile destructor flushes and closes it on
    // return, before the caller gives the path to a converter.
    f.write(conteudo);
}

// The head of a note in TX2: SP, 2024-05-02, issuer 11222333000181, number 123.
const char *const convCabecaTX2 = "versao_A02=4.00\ncUF_B02=35\ncNF_B03=123\nnatOp_B04=VENDA\nmod_B06=55\n"
                                  "serie_B07=1\nnNF_B08=123\ndhEmi_B09=2024-05-02T10:00:00-03:00\ntpNF_B11=1\n"
                                  "idDest_B11a=1\ncMunFG_B12=3550308\ntpImp_B21=1\ntpEmis_B22=1\ntpAmb_B24=2\n"
                                  "finNFe_B25=1\nindFinal_B25a=1\nindPres_B25b=1\nprocEmi_B26=0\n"
                                  "CNPJ_C02=11222333000181\nxNome_C03=LOJA\nCRT_C21=3\nmodFrete_X02=9\n";

// Wraps head lines into a TX2 lot with one note and one item. The head must end in a line break,
// because the item command is joined directly to it. Passing {} as fim leaves the closing SALVAR
// out, which the row "sem SALVAR" needs.
QString convTX2(const QString &cabeca, const QString &fim = QStringLiteral("SALVAR\n"))
{
    return QStringLiteral("INCLUIR\n") + cabeca
           + QStringLiteral("INCLUIRITEM\nnItem_H02=1\ncProd_I02=CAMISA\nSALVARITEM\n") + fim;
}

using ConvVolumes = QList<QPair<QString, QStringList>>;

} // namespace

// The slots share the temporary folder and the dictionaries that initTestCase writes there. Each
// test builds its own converter or container, so no note or error list passes from one test to
// another.
class TstZovNFeConversores : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeconversores-XXXXXX")};
    // Ends in a slash, because conversor() and initTestCase append "Conversor" to it with no
    // separator. It is empty until initTestCase has run.
    QString m_templates;

    // Builds a path inside the temporary folder, which QTemporaryDir removes together with the
    // test object. Tests that write files take their names from here, so nothing is left behind.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    QString conversor(const QString &nome) const { return m_templates + QStringLiteral("Conversor/") + nome; }

    // Points a facade at the test dictionaries and keeps its error log inside the temporary
    // folder. Call it before the first conversion, since the dictionaries are looked up under this
    // template folder.
    void prepara(TzovNFeConverter &f) const
    {
        f.SetDiretorioTemplates(m_templates);
        f.SetDiretorioLogErro(p(QStringLiteral("erros")));
    }

    // The note of the layout 4.00 writers: two items, one payment, and the volumes given.
    QString notaEscrita(const ConvVolumes &volumes)
    {
        // The note is built straight on the container, without the text converter, so the reading
        // tests compare against a note that does not depend on text parsing. Schema version and
        // dictionary are set before Incluir, and fields are filled after it.
        TzovNFeDataSets ds;
        ds.SetDiretorioLogErro(p(QStringLiteral("erros")));
        ds.SetVersaoEsquema(pl_009q);
        ds.SetXMLDicionario(conversor(QStringLiteral("NFeDataSets.xml")));
        ds.Incluir();
        // The text before the first "=" is the field name and the whole rest is the value:
        // "cUF_B02=35" sets field cUF_B02 to 35. An "=" inside a value would be kept.
        for (const QString &l : QString::fromLatin1(convCabecaTX2).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ds.Campo(l.section(QLatin1Char('='), 0, 0)).SetAsString(l.section(QLatin1Char('='), 1));
        // The receiver's name holds an "&" on purpose. leituraDeVolta places the written note
        // inside another XML text, so the character must be escaped on writing and restored on
        // reading for the two notes to match.
        for (const auto &[n, v] : QList<QPair<const char *, const char *>>{{"CPF_E03", "11144477735"},
                                                                           {"xNome_E04", "MARIA & FILHOS"},
                                                                           {"UF_E12", "SP"},
                                                                           {"indIEDest_E16a", "9"},
                                                                           {"vProd_W07", "30.00"},
                                                                           {"vNF_W16", "30.00"},
                                                                           {"tPag_YA02", "01"},
                                                                           {"vPag_YA03", "30.00"},
                                                                           {"vTroco_YA09", "0.00"},
                                                                           {"infCpl_Z03", "VOLTE SEMPRE"}})
            ds.Campo(QLatin1String(n)).SetAsString(QLatin1String(v));
        // Seals are saved while their volume is still open, and the volume is saved last; this
        // nesting ties each seal to its own volume. {"1", {"A1", "A2"}} gives one vol with qVol 1
        // and two lacres groups inside it.
        for (const auto &[quantidade, lacres] : volumes) {
            ds.IncluirPart(QStringLiteral("VOL"));
            ds.Campo(QStringLiteral("qVol_X27")).SetAsString(quantidade);
            for (const QString &l : lacres) {
                ds.IncluirPart(QStringLiteral("LACRE"));
                ds.Campo(QStringLiteral("nLacre_X34")).SetAsString(l);
                ds.SalvarPart(QStringLiteral("LACRE"));
            }
            ds.SalvarPart(QStringLiteral("VOL"));
        }
        // The two items use different ICMS fields, CST 00 and CSOSN 102, and the second leaves out
        // CST_Q06, CST_S06 and infAdProd_V01. Values carried over from one item to the next would
        // thus show in the comparison. The amounts agree: 10.00 at 18.00 percent is 1.80, and
        // 10.00 plus 20.00 is the note's 30.00. Keep nItem_H02 first in each list, because the
        // drawback number below is made from the first pair.
        const QList<QList<QPair<const char *, const char *>>> itens{{{"nItem_H02", "1"},
                                                                     {"cProd_I02", "CAMISA"},
                                                                     {"vProd_I11", "10.00"},
                                                                     {"orig_N11", "0"},
                                                                     {"CST_N12", "00"},
                                                                     {"modBC_N13", "3"},
                                                                     {"vBC_N15", "10.00"},
                                                                     {"pICMS_N16", "18.00"},
                                                                     {"vICMS_N17", "1.80"},
                                                                     {"CST_Q06", "07"},
                                                                     {"CST_S06", "07"},
                                                                     {"infAdProd_V01", "TAM M"}},
                                                                    {{"nItem_H02", "2"},
                                                                     {"cProd_I02", "CALCA"},
                                                                     {"vProd_I11", "20.00"},
                                                                     {"orig_N11", "0"},
                                                                     {"CSOSN_N12a", "102"}}};
        // A reference to another note belongs to the note as a whole, so it is saved before the
        // first item is opened. The key names note 124, which keeps it apart from this note,
        // number 123.
        ds.IncluirPart(QStringLiteral("NREF"));
        ds.Campo(QStringLiteral("refNFe_BA02"))
            .SetAsString(QStringLiteral("35240511222333000181550010000001241000001248"));
        ds.SalvarPart(QStringLiteral("NREF"));
        for (const auto &item : itens) {
            ds.IncluirItem();
            for (const auto &[n, v] : item)
                ds.Campo(QLatin1String(n)).SetAsString(QLatin1String(v));
            // Each item's own export drawback.
            ds.IncluirPart(QStringLiteral("DETEXPORT"));
            // The first pair of the item is its number, so item 1 gets 20240000001 and item 2 gets
            // 20240000002. leituraDeVolta expects to find each of them exactly once.
            ds.Campo(QStringLiteral("nDraw_I51")).SetAsString(QStringLiteral("2024000000") + item.constFirst().second);
            ds.SalvarPart(QStringLiteral("DETEXPORT"));
        }
        // Salvar puts the finished note into the lot, so the lot can be read only after it. The
        // container is local, and the XML text is returned by value.
        ds.Salvar();
        return ds.LoteNFe().constFirst();
    }

private slots:
    // QtTest runs this slot before the test functions and skips them if a check in it fails. It
    // builds the template folder that the later slots read.
    void initTestCase()
    {
        // The facade is given this vm60 folder itself, while componenteConverteLote gives the
        // component its parent, "Templates/". Both have to arrive at the same dictionary, so the
        // folder name matters.
        m_templates = p(QStringLiteral("Templates/vm60/"));
        // QFile::copy does not create the target folder, so this must come before the copy below.
        QDir().mkpath(m_templates + QStringLiteral("Conversor"));
        QVERIFY(
            QFile::copy(TestSupport::buildPath("PDV_NFE_DICIONARIO"), conversor(QStringLiteral("NFeDataSets.xml"))));
        // The receipt positions the cases use, as the shop's dictionary carries them.
        QString dic = TzovVerUdidu::LoadFromFileUTF8(conversor(QStringLiteral("NFeDataSets.xml")));
        // Each pair is a group and a position in it, where the group id itself counts as position
        // 1. In the record "B|35|123|" the value 35 is therefore at B=2 and 123 at B=3. Group ZZ
        // has no entry here, which recibo relies on for its error list.
        const QList<QPair<const char *, const char *>> rec{
            {"cUF_B02", "B=2"},   {"cNF_B03", "B=3"},      {"natOp_B04", "B=4"}, {"mod_B06", "B=5"},
            {"serie_B07", "B=6"}, {"nNF_B08", "B=7"},      {"dhEmi_B09", "B=8"}, {"tpEmis_B22", "B=9"},
            {"CNPJ_C02", "C=2"},  {"xNome_C03", "C=3"},    {"nItem_H02", "H=2"}, {"cProd_I02", "I=2"},
            {"xProd_I04", "I=3"}, {"modFrete_X02", "X=2"}, {"versao_A02", "A=2"}};
        // The search text includes the closing quote, so a field whose name merely starts the same
        // is not touched. nome="cUF_B02" becomes nome="cUF_B02" rec="B=2". The result goes to a
        // second file, and the plain dictionary used by the other tests stays as copied.
        for (const auto &[campo, pos] : rec)
            dic.replace(QStringLiteral("nome=\"%1\"").arg(QLatin1String(campo)),
                        QStringLiteral("nome=\"%1\" rec=\"%2\"").arg(QLatin1String(campo), QLatin1String(pos)));
        convGrava(conversor(QStringLiteral("NFeDataSetsRec.xml")), dic.toUtf8());
        // The block text's dictionaries: line k names the values of the k-th line after the marker.
        QString icms;
        // The ICMS lines are alternatives, not a sequence: an item in the text carries one of
        // them. textoEmBlocos gives ICMS10 for its first item and ICMS00 for its second, and each
        // must come out under its own tag.
        for (const char *s : {"00", "10", "20", "30", "40", "51", "60", "70", "90"})
            icms += QStringLiteral("ICMS%1|orig|CST|/ICMS%1|\n").arg(QLatin1String(s));
        // A name ending in "*" becomes an attribute and the plain names become elements: "infNFe
        // Id*" is written as infNFe with an Id attribute, "ide|cUF|" as cUF inside ide. Both emit
        // and dest have a CNPJ, so the key has to pick the right one.
        convGrava(conversor(QStringLiteral("dicCabecalho.txt")),
                  "C|\ninfNFe Id*|\nide|cUF|cNF|natOp|mod|serie|nNF|dEmi|cDV|/ide|\nemit|CNPJ|xNome|/emit|\n"
                  "dest|CNPJ|/dest|\n");
        // "det nItem*" gives the item number as an attribute of det. The texts carry no PIS line,
        // and no PIS tag is expected in the result.
        convGrava(conversor(QStringLiteral("dicDetalhe.txt")),
                  ("D|\ndet nItem*|prod|cProd|/prod|\n" + icms + "PIS|\n/det|\n").toUtf8());
        convGrava(conversor(QStringLiteral("dicRodape.txt")), "R|\ntotal|vNF|/total|\n/infNFe|\n");
        // Sample note for GeraNFs_Random in the same block layout. %UF and %CNPJ take the caller's
        // values, and %nNF takes a number for each note; the other values are fixed.
        convGrava(conversor(QStringLiteral("template.txt")),
                  "C|\nx|\nide|%UF|00000123|VENDA|55|1|%nNF|2024-05-02|0|/ide|\nemit|%CNPJ|LOJA|/emit|\n"
                  "dest|99888777000166|/dest|\nD|\n1|prod|CAMISA|/prod|\nICMS10|0|10|/ICMS10|\n/det|\nR|\n"
                  "total|10.00|/total|\n/infNFe|\n");
    }

    // ---- TX2 ------------------------------------------------------------------------------------

    void tx2_data()
    {
        // An empty falha means that the text must convert, and each entry of contem must then
        // appear in the XML. Rows that expect a refusal leave contem empty, because no XML comes
        // back.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("contem");
        QTest::addColumn<QString>("falha");
        const QString cabeca = QString::fromLatin1(convCabecaTX2);
        // "Incluir=1" must be read as the command, not as a field named Incluir. The item is never
        // closed with SALVARITEM, yet its det is expected: saving the note also keeps the open
        // item.
        QTest::newRow("comandos em qualquer caixa, Incluir=1")
            << QStringLiteral("Incluir=1\n") + cabeca.mid(0) + QStringLiteral("incluiritem\nnItem_H02=1\nSalvar\n")
            << QStringList{"<ide><cUF>35</cUF>", "<det nItem=\"1\">"} << QString();
        // The search text includes the line break, so INCLUIRITEM does not match and stays as it
        // is.
        QTest::newRow("incluir em minúsculas")
            << convTX2(cabeca).replace(QStringLiteral("INCLUIR\n"), QStringLiteral("incluir\n"))
            << QStringList{"<ide><cUF>35</cUF>"} << QString();
        // Blanks are dropped on both sides of the value, before and after the 35.
        QTest::newRow("brancos depois do igual ficam fora")
            << convTX2(QString(cabeca).replace(QStringLiteral("cUF_B02=35"), QStringLiteral("cUF_B02=  35 ")))
            << QStringList{"<cUF>35</cUF>"} << QString();
        // The tab is removed, not turned into a blank, so "VEN", tab, "DA" joins to VENDA.
        QTest::newRow("tabulação tirada do valor")
            << convTX2(QString(cabeca).replace(QStringLiteral("natOp_B04=VENDA"), QStringLiteral("natOp_B04=VEN\tDA")))
            << QStringList{"<natOp>VENDA</natOp>"} << QString();
        // Unlike the value, the name is taken as it stands up to the "=". The expected message has
        // two blanks in a row: the one that belongs to the name and the one in the message text.
        QTest::newRow("nome com branco não é o campo")
            << convTX2(QString(cabeca).replace(QStringLiteral("cUF_B02=35"), QStringLiteral("cUF_B02 =35")))
            << QStringList{} << QStringLiteral("Campo cUF_B02  não encontrado");
        // The text ends after SALVARITEM. A note left open at the end is refused with a message,
        // not saved silently.
        QTest::newRow("sem SALVAR") << convTX2(cabeca, {}) << QStringList{} << QStringLiteral("NFe não foi Salva.");
        QTest::newRow("texto vazio") << QString() << QStringList{}
                                     << QStringLiteral("Conteúdo a ser convertido é inválido.");
    }
    void tx2()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, contem);
        QFETCH(QString, falha);
        TzovNFeConverter f;
        prepara(f);
        QString xml;
        // The result is assigned inside the lambda, so it remains at hand for the checks below
        // when the call succeeds and stays empty when it throws.
        QCOMPARE(convFalha([&] { xml = f.ConvertToXml(texto, QStringLiteral("4.00"), lkTXTDataSet, pl_009q); }), falha);
        for (const QString &c : contem)
            QVERIFY2(xml.contains(c), qPrintable(c + QLatin1Char('\n') + xml));
    }

    void tx2DuasNotasEJson()
    {
        TzovNFeConverter f;
        prepara(f);
        const QString uma = convTX2(QString::fromLatin1(convCabecaTX2));
        // Notes come back separated by CR LF, and SkipEmptyParts drops an empty piece after a
        // final separator. The same note given twice must yield two equal notes: repeats are not
        // merged, and the second does not inherit data from the first.
        const QStringList lote =
            f.ConvertToXml(uma + uma, {}, lkTXTDataSet, pl_009q).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lote.size(), 2);
        QCOMPARE(lote.at(0), lote.at(1));
        // The same note as JSON in a file, read as UTF-8.
        QStringList linhas;
        // Each TX2 line becomes an object with one pair inside an array, which keeps the order of
        // the lines; a single object could not hold the commands and fields as a sequence. INCLUIR
        // has no "=", so it becomes a pair with an empty value.
        for (const QString &l : uma.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString valor =
                l.section(QLatin1Char('='), 1).replace(QStringLiteral("VENDA"), QStringLiteral("VENDA ÇÃO"));
            linhas << QStringLiteral("{\"%1\": \"%2\"}").arg(l.section(QLatin1Char('='), 0, 0), valor);
        }
        const QString arquivo = p(QStringLiteral("lote.json"));
        convGrava(arquivo, (QLatin1Char('[') + linhas.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
        // For this layout kind the first argument is the path of the file, where lkTXTDataSet was
        // given the text itself.
        const QString json = f.ConvertToXml(arquivo, {}, lkTXTJson, pl_009q);
        QVERIFY2(json.contains(QStringLiteral("<natOp>VENDA ÇÃO</natOp>")), qPrintable(json));
    }

    // ---- receipt records ------------------------------------------------------------------------

    void recibo()
    {
        // The record converter is used here without the facade, so schema version, dictionary and
        // log folder are set by hand, with the dictionary that carries the "rec" positions.
        TzovNFeRecToDs rec;
        rec.SetVersaoEsquema(pl_009q);
        rec.SetXMLDicionario(conversor(QStringLiteral("NFeDataSetsRec.xml")));
        rec.SetDiretorioLogErro(p(QStringLiteral("erros")));
        // One note with the special cases mixed in: an apostrophe that must be escaped in the XML,
        // the group "nota fiscal" that is ignored, "W|" with no value, and "ZZ|7|" with a value
        // that no field claims. Only ZZ may produce an error entry, and the rest of the note must
        // still be converted.
        const QString nota = QStringLiteral("A|4.00|\nB|35|123|VENDA D'AGUA|55|1|123|2024-05-02T10:00:00-03:00|1|\n"
                                            "C|11222333000181|LOJA|\nnota fiscal|1|\nH|1|\nI|CAMISA|ROUPA|\n"
                                            "ZZ|7|\nW|\nX|9|\n");
        rec.SetTXT(nota + nota);
        const QStringList lote = rec.ConverterXML().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The second "A" saved the first note; the second is saved at the end.
        QCOMPARE(lote.size(), 2);
        const QString &xml = lote.constFirst();
        for (const char *c : {"<cUF>35</cUF>", "<natOp>VENDA D&apos;AGUA</natOp>", "<CNPJ>11222333000181</CNPJ>",
                              "<det nItem=\"1\"><prod><cProd>CAMISA</cProd>", "<modFrete>9</modFrete>"})
            QVERIFY2(xml.contains(QLatin1String(c)), qPrintable(QLatin1String(c) + QLatin1Char('\n') + xml));
        // The unmapped position of each note is noted, and the ignored group is not.
        QCOMPARE(rec.ErrorList(),
                 QStringList(2, QStringLiteral("EXCEPTION, EzovDataSetFieldNotFoundException, Não foi encontrado "
                                               "campo configurado para o Grupo ZZ na posição 2")));
        // An ignored id in lower case still counts.
        rec.IgnoreList() << QStringLiteral("zz");
        // The previous run left two entries in the error list. Finding it empty after this one
        // shows that ZZ is now ignored, and also that old entries do not survive a new conversion.
        rec.SetTXT(nota);
        rec.ConverterXML();
        QVERIFY(rec.ErrorList().isEmpty());
    }

    void reciboSemComponente()
    {
        TzovNFeRecToDs rec;
        rec.SetTXT(QStringLiteral("B|35|"));
        // A null container is refused with a message before the text is used.
        QCOMPARE(convFalha([&] { rec.Converter(nullptr); }),
                 QStringLiteral("Não foi definido um dataset para executar a conversão."));
    }

    // ---- block text ------------------------------------------------------------------------------

    void textoEmBlocos()
    {
        const QString arquivo = p(QStringLiteral("blocos.txt"));
        // One note with two items: each "D|" opens another item, and "R|" closes the note. The "x"
        // line only holds the place of the Id. Text after "/infNFe|" must not reach the XML.
        convGrava(arquivo, "C|\nx|\nide|35|00000123|VENDA|55|1|123|2024-05-02|0|/ide|\n"
                           "emit|11222333000181|LOJA|/emit|\ndest|99888777000166|/dest|\nD|\n1|prod|CAMISA|/prod|\n"
                           "ICMS10|0|10|/ICMS10|\n/det|\nD|\n2|prod|CALCA|/prod|\nICMS00|0|00|/ICMS00|\n/det|\nR|\n"
                           "total|30.00|/total|\n/infNFe|texto depois do fim\n");
        TzovNFeConverter f;
        prepara(f);
        // The key replaces the "x" and is made of 35, 2405, 11222333000181, 55, 001, 000000123, 1,
        // 00000123 and the check digit 2. That digit also replaces the 0 which the text gave for
        // cDV.
        const QString xml = f.ConvertToXml(arquivo, QStringLiteral("4.00"), lkTXTDic, pl_009q);
        // The issuer's CNPJ, not the receiver's, made the key.
        QCOMPARE(xml, QStringLiteral("<infNFe Id=\"NFe35240511222333000181550010000001231000001232\" versao=\"4.00\" >"
                                     "<ide><cUF>35</cUF><cNF>00000123</cNF><natOp>VENDA</natOp><mod>55</mod>"
                                     "<serie>1</serie><nNF>123</nNF><dEmi>2024-05-02</dEmi><cDV>2</cDV></ide>"
                                     "<emit><CNPJ>11222333000181</CNPJ><xNome>LOJA</xNome></emit>"
                                     "<dest><CNPJ>99888777000166</CNPJ></dest>"
                                     "<det nItem=\"1\"><prod><cProd>CAMISA</cProd></prod>"
                                     "<ICMS10><orig>0</orig><CST>10</CST></ICMS10></det>"
                                     "<det nItem=\"2\"><prod><cProd>CALCA</cProd></prod>"
                                     "<ICMS00><orig>0</orig><CST>00</CST></ICMS00></det>"
                                     "<total><vNF>30.00</vNF></total></infNFe>"));
    }

    void textoEmBlocosRecusado_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("falha");
        // The rows break the block order C, then one or more D, then R, or the shape of a line.
        // Each expects the exact message, including its "\r" separators where it has them.
        QTest::newRow("detalhe primeiro")
            << QByteArray("D|\n1|prod|X|/prod|\n") << "O Arquivo deve ser iniciado com cabecalho - C.";
        QTest::newRow("linha vazia primeiro")
            << QByteArray("\nC|\n") << "Não é permitido iniciar Linha sem Caracter válido.";
        QTest::newRow("cabeçalho sem detalhe")
            << QByteArray("C|\nx|\nR|\n") << "O Cabecalho deve possuir pelo menos um registro de detalhe - D.";
        // The message names note 77, taken from the nNF value of the ide line, so the ide line
        // must already have been read when the new "C|" exposes the unfinished note.
        QTest::newRow("detalhe sem rodapé") << QByteArray("C|\nx|\nide|35|1|V|55|1|77|2024-05-02|0|/ide|\nD|\nC|\n")
                                            << "A NF: 77 não foi finalizada com o registro de Rodape - R";
        QTest::newRow("valores fora de bloco") << QByteArray("ide|35|\n")
                                               << "Arquivo TXT inválido. Não foi possível identificar início de Bloco "
                                                  "(C/D/R).";
        // The first line after "C|" has one value in the dictionary, the Id, but "x|y|" carries
        // two. The message quotes the line, the count found and the count expected.
        QTest::newRow("valores demais") << QByteArray("C|\nx|y|\n") << "x|y|\rPossui 2.\rQuando deveria ter: 1";
    }
    void textoEmBlocosRecusado()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, falha);
        const QString arquivo = p(QStringLiteral("recusado.txt"));
        convGrava(arquivo, texto);
        TzovNFeConverter f;
        prepara(f);
        QCOMPARE(convFalha([&] { f.ConvertToXml(arquivo, {}, lkTXTDic, pl_009q); }), falha);
    }

    void notasDeTeste()
    {
        TzovNFeConverter f;
        prepara(f);
        // Each of the three refusals changes one argument and leaves the others valid, so the
        // message can come only from that argument. Here the CNPJ has 13 digits instead of 14.
        QCOMPARE(convFalha([&] { f.GeraNFs_Random(1, QStringLiteral("35"), QStringLiteral("1122233300018"), {}); }),
                 QStringLiteral("CNPJ deve conter 14 dígitos. "));
        // The state is expected as its numeric code, 35, and not as the letters that the
        // component's SetUF takes.
        QCOMPARE(convFalha([&] { f.GeraNFs_Random(1, QStringLiteral("SP"), QStringLiteral("11222333000181"), {}); }),
                 QStringLiteral("Valor para UF inválido. "));
        QCOMPARE(convFalha([&] { f.GeraNFs_Random(0, QStringLiteral("35"), QStringLiteral("11222333000181"), {}); }),
                 QStringLiteral("Quantidade de Nfs Inválido "));
        // "035" is accepted and must be written as 35, which the pattern below demands.
        const QString xml =
            f.GeraNFs_Random(2, QStringLiteral("035"), QStringLiteral("11222333000181"), QStringLiteral("4.00"));
        // The lazy ".*?" ends each match at the nearest closing tag, so two notes are found as two
        // matches and not as one long one. Group 1 is the 44-digit key and group 2 the note
        // number.
        static const QRegularExpression nota(QStringLiteral("<infNFe Id=\"NFe(\\d{44})\" versao=\"4.00\" ><ide>"
                                                            "<cUF>35</cUF>.*?<nNF>(\\d+)</nNF>.*?</infNFe>"));
        QStringList numeros;
        for (auto it = nota.globalMatch(xml); it.hasNext();) {
            // The number starts at offset 25 of the key, after state (2), year and month (4), CNPJ
            // (14), model (2) and series (3), and takes nine digits. Comparing as integers drops
            // the leading zeros: 000000123 equals 123.
            const auto m = it.next();
            QVERIFY(m.captured(0).contains(QStringLiteral("<emit><CNPJ>11222333000181</CNPJ>")));
            // The key carries the note's own number.
            QCOMPARE(m.captured(1).mid(25, 9).toInt(), m.captured(2).toInt());
            numeros << m.captured(2);
        }
        QCOMPARE(numeros.size(), 2);
    }

    // ---- the facade and the component ------------------------------------------------------------

    void fachadaRecusa()
    {
        TzovNFeConverter f;
        prepara(f);
        // 7 stands for a layout kind the facade does not know; it is refused, not treated as a
        // default.
        QCOMPARE(convFalha([&] { f.ConvertToXml(QStringLiteral("INCLUIR"), {}, 7, pl_009q); }),
                 QStringLiteral("Layout de Conversão Inválido."));
        // The last argument asks for the export dictionary. initTestCase does not create that
        // file, so the full path in the message shows which name and folder were looked up.
        QCOMPARE(convFalha([&] { f.ConvertToXml(QStringLiteral("INCLUIR"), {}, lkTXTDataSet, pl_009q, true); }),
                 QStringLiteral("Arquivo de template do conversor não encontrado: ")
                     + conversor(QStringLiteral("NFeDataSets_Exportacao.xml")));
    }

    void componenteConverteLote()
    {
        TzovNFe c;
        c.SetDiretorioLogErro(p(QStringLiteral("erros")));
        c.SetUF(QStringLiteral("SP"));
        // The component gets the parent folder and has to reach vm60 by itself, unlike the facade
        // in prepara().
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        const QString tx2 = convTX2(QString::fromLatin1(convCabecaTX2));
        // The TX2 text gives no Id, so the key at the start of the XML comes from the fields: cNF
        // 123 is padded to 00000123, and 2 is the check digit.
        const QString xml = c.ConverterLoteParaXml(tx2, lkTXTDataSet, pl_009q, false);
        QVERIFY2(xml.startsWith(QStringLiteral("<infNFe Id=\"NFe35240511222333000181550010000001231000001232\"")),
                 qPrintable(xml));
        // The same text with an older schema must be refused, and the message lists the versions
        // that are accepted.
        const QString falha = convFalha([&] { c.ConverterLoteParaXml(tx2, lkTXTDataSet, pl_008i, false); });
        QCOMPARE(falha, QStringLiteral("Versão esquema não condiz com a versão manual definida, utilize ( pl_009, "
                                       "pl_009g, pl_009i, pl_009j, pl_009k, pl_009m, pl_009n, pl_009o, pl_009p, "
                                       "pl_009q, pl_010a, pl_010b )."));
    }

    // ---- reading a note back ---------------------------------------------------------------------

    void leituraDeVolta_data()
    {
        QTest::addColumn<ConvVolumes>("volumes");
        QTest::newRow("sem volumes") << ConvVolumes{};
        // The volumes have different numbers of seals with different names, so a seal read into
        // the wrong volume would change the rewritten note.
        QTest::newRow("dois volumes, cada um com os seus lacres") << ConvVolumes{{"1", {"A1", "A2"}}, {"2", {"B1"}}};
    }
    void leituraDeVolta()
    {
        QFETCH(ConvVolumes, volumes);
        const QString escrita = notaEscrita(volumes);
        const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
        TzovNFeConverter f;
        prepara(f);
        QStringList dados;
        // The container writes infNFe alone, so the test adds the NFe element and its namespace
        // before reading. The last argument receives the protocol data as "name=value" lines.
        auto ds = f.ConvertXmlToDataSet(QStringLiteral("<NFe xmlns=\"%1\">%2</NFe>").arg(ns, escrita), pl_009q, false,
                                        &dados);
        QCOMPARE(ds->LoteNFe().size(), 1);
        QCOMPARE(ds->LoteNFe().constFirst(), escrita);
        QVERIFY2(escrita.contains(QStringLiteral("<NFref><refNFe>35240511222333000181550010000001241000001248</refNFe>"
                                                 "</NFref>")),
                 qPrintable(escrita));
        // A count of one shows that each drawback number sits in a single item and was not
        // repeated or copied to the other.
        QCOMPARE(escrita.count(QStringLiteral("<detExport><nDraw>20240000001</nDraw></detExport>")), 1);
        QCOMPARE(escrita.count(QStringLiteral("<detExport><nDraw>20240000002</nDraw></detExport>")), 1);
        if (!volumes.isEmpty())
            QVERIFY2(escrita.contains(QStringLiteral("<vol><qVol>1</qVol><lacres><nLacre>A1</nLacre></lacres><lacres>"
                                                     "<nLacre>A2</nLacre></lacres></vol><vol><qVol>2</qVol><lacres>"
                                                     "<nLacre>B1</nLacre></lacres></vol>")),
                     qPrintable(escrita));
        // Without a protocol: the eight names, no values.
        QCOMPARE(dados, (QStringList{
                            "tpAmb=", "verAplic=", "chNFe=", "dhRecbto=", "nProt=", "digVal=", "cStat=", "xMotivo="}));
        // Saved again, the container writes it once more the same.
        ds->Salvar();
        // Salvar adds to the lot and does not replace: the note that was read stays at 0 and the
        // new one is at 1. Equality shows that the fields were really loaded, not just the text
        // kept.
        QCOMPARE(ds->LoteNFe().at(1), escrita);
    }

    // Layout 010b: the government purchase, every note an advance payment refers to, and the
    // farm groups come back as written.
    void leituraPl010b_data()
    {
        // linhas is added to the end of the head, before the first item, so its fields and parts
        // belong to the note. contem is the XML that they must produce.
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QString>("contem");
        // Two GPAGANTECIPADO parts are saved, but the XML must hold one gPagAntecipado with both
        // refNFe inside it, not one group for each part.
        QTest::newRow("dois pagamentos antecipados num grupo")
            << "tpEnteGov_B32=1\ntpOperGov_B34=2\nINCLUIRPARTE=GPAGANTECIPADO\n"
               "refNFe_BB02=35240511222333000181550010000001231000001232\nSALVARPARTE=GPAGANTECIPADO\n"
               "INCLUIRPARTE=GPAGANTECIPADO\nrefNFe_BB02=35240511222333000181550010000001241000001248\n"
               "SALVARPARTE=GPAGANTECIPADO\n"
            << "<gCompraGov><tpEnteGov>1</tpEnteGov><tpOperGov>2</tpOperGov></gCompraGov><gPagAntecipado><refNFe>"
               "35240511222333000181550010000001231000001232</refNFe><refNFe>"
               "35240511222333000181550010000001241000001248</refNFe></gPagAntecipado></ide>";
        // The first prescription is set directly on the note and the second through a ZF part.
        // Both must appear, in this order, each in its own defensivo.
        QTest::newRow("dois receituários")
            << "nReceituario_ZF03=R1\nCPFRespTec_ZF03a=11144477735\nINCLUIRPARTE=ZF\nnReceituario_ZF03=R2\n"
               "CPFRespTec_ZF03a=11144477735\nSALVARPARTE=ZF\n"
            << "<agropecuario><defensivo><nReceituario>R1</nReceituario><CPFRespTec>11144477735</CPFRespTec>"
               "</defensivo><defensivo><nReceituario>R2</nReceituario><CPFRespTec>11144477735</CPFRespTec>"
               "</defensivo></agropecuario>";
        QTest::newRow("guia de trânsito fica")
            << "tpGuia_ZF05=1\nUFGuia_ZF06=SP\nnGuia_ZF08=123\n"
            << "<agropecuario><guiaTransito><tpGuia>1</tpGuia><UFGuia>SP</UFGuia><nGuia>123</nGuia></guiaTransito>"
               "</agropecuario>";
    }
    void leituraPl010b()
    {
        QFETCH(QString, linhas);
        QFETCH(QString, contem);
        TzovNFeConverter f;
        prepara(f);
        // The converter ends a note with a line separator; trimmed() removes it, since the note
        // read back is compared as a whole.
        const QString escrita =
            f.ConvertToXml(convTX2(QString::fromLatin1(convCabecaTX2) + linhas), {}, lkTXTDataSet, pl_010b).trimmed();
        QVERIFY2(escrita.contains(contem), qPrintable(escrita));
        auto ds = f.ConvertXmlToDataSet(
            QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1</NFe>").arg(escrita), {}, pl_010b);
        QCOMPARE(ds->LoteNFe().constFirst(), escrita);
    }

    void leituraComProtocolo()
    {
        const QString escrita = notaEscrita({});
        const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
        // Namespace and note go into a single arg() call, which replaces both in one pass, so a
        // "%" followed by a digit inside the note would not be taken for a place marker.
        const QString proc =
            QStringLiteral(
                "<nfeProc xmlns=\"%1\" versao=\"4.00\"><NFe>%2</NFe><protNFe versao=\"4.00\"><infProt>"
                "<tpAmb>2</tpAmb><verAplic>SP_1</verAplic><chNFe>35240511222333000181550010000001231000001232"
                "</chNFe><dhRecbto>2024-05-02T10:01:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                "</infProt></protNFe></nfeProc>")
                .arg(ns, escrita);
        TzovNFeConverter f;
        prepara(f);
        QStringList dados;
        auto ds = f.ConvertXmlToDataSet(proc, pl_009q, false, &dados);
        QCOMPARE(ds->LoteNFe().constFirst(), escrita);
        // The entries keep the fixed order checked in leituraDeVolta, where nProt is at index 4
        // and cStat at index 6.
        QCOMPARE(dados.at(4), QStringLiteral("nProt=135240000000001"));
        QCOMPARE(dados.at(6), QStringLiteral("cStat=100"));
        // The NFe element is never closed. Only the text before the first "\r" is compared, so the
        // detail that follows it is not fixed by this test.
        QCOMPARE(convFalha([&] {
                     f.ConvertXmlToDataSet(QStringLiteral("<NFe>"), {}, pl_009q);
                 }).section(QLatin1Char('\r'), 0, 0),
                 QStringLiteral("Conteúdo a ser convertido é inválido."));
        // An item number of four digits is refused, never read back cut to three.
        QString milItens = proc;
        // Makes sure that the replacement below has something to change; otherwise the refusal
        // would be tested on an unaltered note.
        QVERIFY(milItens.contains(QStringLiteral("nItem=\"1\"")));
        milItens.replace(QStringLiteral("nItem=\"1\""), QStringLiteral("nItem=\"1000\""));
        // The list for the protocol data is optional, so null is passed when it is not wanted.
        QCOMPARE(convFalha([&] { f.ConvertXmlToDataSet(milItens, pl_009q, false, nullptr); }),
                 QStringLiteral("Conteúdo a ser convertido é inválido.\rNúmero do item 1000 acima de 999."));
    }
};

} // namespace nfe

using TstZovNFeConversoresGlobal = nfe::TstZovNFeConversores;
// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it;
// without that the program would not link.
PDV_TEST_GUILESS_MAIN(TstZovNFeConversoresGlobal)
#include "tst_zovnfeconversores.moc"
