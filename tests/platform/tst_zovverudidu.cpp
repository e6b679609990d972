// The XML and file utilities: schema validation against the authority's schemas, XPath and tag
// values, Escape keeping notes and envelopes well-formed and their meaning, gzip and Base64,
// Windows-1252 files, step logs, and appends from two threads.
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <thread>

namespace {

// Holds three cStat values, 104 directly under the root and 100 and 110 in one infProt each, so a
// search of the whole document can be told from one inside a parent. The default namespace covers
// every element.
const QString kUdiduLote = QStringLiteral(
    "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
    "<protNFe versao=\"4.00\"><infProt><chNFe>3524</chNFe><cStat>100</cStat></infProt></protNFe>"
    "<protNFe versao=\"4.00\"><infProt><chNFe>3525</chNFe><cStat>110</cStat></infProt></protNFe></retEnviNFe>");

// The text content of a document, element by element, to compare meanings.
QString udiduMeaning(const QString &xml)
{
    // The reader resolves character references and reports CDATA as plain characters, so two
    // spellings of the same content give the same string.
    QXmlStreamReader r(xml);
    QString out;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            out += QLatin1Char('<') + r.qualifiedName().toString();
            // Attributes are written in document order, so a change of order counts as a
            // difference.
            for (const auto &a : r.attributes())
                out += QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            out += QLatin1Char('>');
            break;
        case QXmlStreamReader::Characters:
            out += r.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            // The name can be left out, since the reader itself reports a closing tag that does
            // not match.
            out += QStringLiteral("</>");
            break;
        // Comments, declarations and processing instructions add nothing to the meaning compared
        // here.
        default:
            break;
        }
    }
    // An error replaces all the output, so a broken document never equals a well-formed one.
    return r.hasError() ? QStringLiteral("ERRO: ") + r.errorString() : out;
}

} // namespace

class TstZovVerUdidu : public QObject {
    Q_OBJECT

    QString xsd(const QString &name) const
    {
        return QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(name);
    }

private slots:
    void esquema_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("valido");
        QTest::newRow("pedido de status completo")
            << "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
               "<xServ>STATUS</xServ></consStatServ>"
            << true;
        QTest::newRow("sem xServ")
            << "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF></consStatServ>"
            << false;
        QTest::newRow("ambiente inválido")
            << "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>7</tpAmb><cUF>35</cUF>"
               "<xServ>STATUS</xServ></consStatServ>"
            << false;
        // The elements and values are those of the valid row; only the namespace is gone, and that
        // alone must be refused.
        QTest::newRow("sem namespace")
            << "<consStatServ versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>" << false;
    }
    void esquema()
    {
        QFETCH(QString, xml);
        QFETCH(bool, valido);
        TzovVerUdidu u;
        bool raised = false;
        try {
            // An invalid document is reported by exception, so a plain return means it was
            // accepted. The message must begin with the schema's file name, without its folder.
            u.ValidateSchema(xml, QStringLiteral("http://www.portalfiscal.inf.br/nfe"), xsd(QStringLiteral("consStatServ_v4.00.xsd")));
        } catch (const EFiscalXmlError &e) {
            raised = true;
            QVERIFY(e.message().startsWith(QStringLiteral("XML inválido pelo esquema consStatServ_v4.00.xsd")));
        }
        QCOMPARE(raised, !valido);
        // The error list can still be read after the exception, and is empty exactly for the valid
        // row.
        QCOMPARE(u.ValidatorErrors().isEmpty(), valido);
        // By folder: the root and its versao name the schema.
        raised = false;
        try {
            u.ValidateSchemaByDirectory(xml, TestSupport::buildPath("PDV_XSD_DIR"));
        } catch (const EFiscalXmlError &) {
            // The refusal an invalid document must get.
            raised = true;
        }
        QCOMPARE(raised, !valido);
    }

    void esquemaFaltandoOuXmlRuim()
    {
        TzovVerUdidu u;
        // The XML is well-formed here, and the schema file named does not exist.
        QVERIFY_THROWS_EXCEPTION(EFiscalXmlError, u.ValidateSchema(QStringLiteral("<a/>"), {}, xsd(QStringLiteral("naoexiste_v1.00.xsd"))));
        try {
            u.ValidateSchema(QStringLiteral("<consStatServ><tpAmb>"), {}, xsd(QStringLiteral("consStatServ_v4.00.xsd")));
            // Without this a document accepted in silence would pass the test, since the check on
            // the message sits in the handler.
            QFAIL("accepted");
        } catch (const EFiscalXmlError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("XML mal formado: ")), qPrintable(e.message()));
        }
    }

    void tags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("esperado");
        // With no parent the whole document is searched, and the first cStat is the 104 under the
        // root.
        QTest::newRow("o primeiro do documento") << "cStat" << "" << 0 << "104";
        QTest::newRow("o do primeiro infProt") << "cStat" << "infProt" << 0 << "100";
        // The index runs on across parents: each infProt has a single cStat, so 1 reaches the
        // second one's 110.
        QTest::newRow("o do segundo infProt") << "cStat" << "infProt" << 1 << "110";
        // An index past the last match gives an empty text, not an exception, the same as a
        // missing tag.
        QTest::newRow("índice além") << "cStat" << "infProt" << 2 << "";
        QTest::newRow("ausente") << "nProt" << "" << 0 << "";
    }
    void tags()
    {
        QFETCH(QString, tag);
        QFETCH(QString, pai);
        QFETCH(int, indice);
        QFETCH(QString, esperado);
        QCOMPARE(TzovVerUdidu().GetValueTag(tag, kUdiduLote, pai, indice), esperado);
    }

    void xpath()
    {
        TzovVerUdidu u;
        // In XPath 1.0 a name without prefix matches only elements in no namespace, so the batch's
        // default namespace has to be bound to a prefix, here n.
        QStringList chaves = u.XPathSelectNodes(kUdiduLote, QStringLiteral("//n:infProt/n:chNFe"),
                                                QStringLiteral("xmlns:n=\"http://www.portalfiscal.inf.br/nfe\""), true);
        QCOMPARE(chaves, (QStringList{QStringLiteral("3524"), QStringLiteral("3525")}));
        // Starting with ".//" selects from the whole document as well; the 104 outside infProt is
        // left out.
        QCOMPARE(u.XPathSelectNodes(kUdiduLote, QStringLiteral(".//n:infProt/n:cStat"),
                                    QStringLiteral("xmlns:n=\"http://www.portalfiscal.inf.br/nfe\""), true),
                 (QStringList{QStringLiteral("100"), QStringLiteral("110")}));
        QString versao;
        // Three attributes match, all with the value 4.00, and one is returned. Attributes without
        // prefix are in no namespace, so no binding is passed.
        QVERIFY(u.XPathSelectSingleNode(kUdiduLote, QStringLiteral("//@versao"), &versao, {}, true));
        QCOMPARE(versao, QStringLiteral("4.00"));
        // A miss must also clear the output: versao still holds 4.00 from the call before.
        QVERIFY(!u.XPathSelectSingleNode(kUdiduLote, QStringLiteral("//nada"), &versao));
        QVERIFY(versao.isEmpty());
        QCOMPARE(u.GetXMLNamespace(kUdiduLote), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
        QVERIFY_THROWS_EXCEPTION(EFiscalXmlError, u.XPathSelectNodes(kUdiduLote, QStringLiteral("//[")));
    }

    void escape_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("& solto") << "<xNome>A & B</xNome>" << "<xNome>A &amp; B</xNome>";
        // References already present stay as they are; escaping their ampersand would turn &amp;
        // into &amp;amp;.
        QTest::newRow("entidade existente") << "<x>a &amp; b &lt; c &#233;</x>" << "<x>a &amp; b &lt; c &#233;</x>";
        // Accented letters become decimal references: ã is code point 227.
        QTest::newRow("acentos") << "<xMun>São Paulo</xMun>" << "<xMun>S&#227;o Paulo</xMun>";
        // References are not expanded inside CDATA, so replacing anything there would change the
        // content.
        QTest::newRow("cdata intocado") << "<q><![CDATA[a & ç]]></q>" << "<q><![CDATA[a & ç]]></q>";
        QTest::newRow("marcação intocada") << "<a b=\"1\"><c/></a>" << "<a b=\"1\"><c/></a>";
    }
    void escape()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(TzovVerUdidu::Escape(texto), esperado);
    }

    void ampersandEBarra_data()
    {
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("& solto") << "amp"
                                 << "A & B&C"
                                 << "A &amp; B&amp;C";
        // Named, decimal and hexadecimal references are all recognised and kept.
        QTest::newRow("entidades mantidas") << "amp"
                                            << "&amp;&lt;&#39;&#x41;"
                                            << "&amp;&lt;&#39;&#x41;";
        // Without its semicolon "&amp" is not a reference, so the ampersand is escaped and the
        // letters after it stay.
        QTest::newRow("& sem ponto e vírgula") << "amp"
                                               << "&amp x"
                                               << "&amp;amp x";
        QTest::newRow("pasta Windows") << "barra"
                                       << "C:\\Xml"
                                       << "C:\\Xml\\";
        QTest::newRow("pasta já com barra") << "barra"
                                            << "C:\\Xml\\"
                                            << "C:\\Xml\\";
        // The slash added follows the style of the path: a backslash for C:\Xml, a forward slash
        // here.
        QTest::newRow("pasta com barras normais") << "barra"
                                                  << "/tmp/xml"
                                                  << "/tmp/xml/";
    }
    void ampersandEBarra()
    {
        QFETCH(QString, rotina);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // The rotina column picks the routine under test, so both share one table.
        QCOMPARE(rotina == QLatin1String("amp") ? TzovVerUdidu::ReplaceAmpersandToEntity(texto)
                                                : TzovVerUdidu::FixSlash(texto),
                 esperado);
    }

    void escapeMantemNotaEEnvelope()
    {
        // Puts the difficult cases in one note: accented capitals, an ampersand already escaped,
        // and a CDATA section with a bare ampersand and an accent.
        const QString nota = QStringLiteral(
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\"><emit><xNome>CONFECÇÕES AÇAÍ &amp; CIA</xNome>"
            "</emit><infAdic><infCpl>Troca em até 30 dias</infCpl></infAdic></infNFe><qrCode><![CDATA[https://x?p=1&q=ç]]></qrCode></NFe>");
        const QString envelope = QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>")
            + nota + QStringLiteral("</soap:Body></soap:Envelope>");
        for (const QString &xml : {nota, envelope}) {
            const QString escapado = TzovVerUdidu::Escape(xml);
            // Checked first because udiduMeaning turns a parse error into text, and two broken
            // documents with the same error would compare equal.
            QVERIFY(TzovVerUdidu::IsValidXml(escapado));
            QCOMPARE(udiduMeaning(escapado), udiduMeaning(xml));
            // Unescape gives back the exact input, so it undoes the accent references but leaves
            // the note's own &amp; escaped.
            QCOMPARE(TzovVerUdidu::Unescape(escapado), xml);
            // Escaping twice changes nothing more: the &#199; made from Ç must not become
            // &amp;#199;.
            QCOMPARE(TzovVerUdidu::Escape(escapado), escapado);
        }
    }

    void textos()
    {
        QCOMPARE(TzovVerUdidu::RemoveAccents(QStringLiteral("Ação Çaí nº ª")), QStringLiteral("Acao Cai no a"));
        // Only the letters listed in the second argument lose their accent, so ã and é stay.
        QCOMPARE(TzovVerUdidu::DynamicRemoveAccents(QStringLiteral("ação é"), QStringLiteral("ç")), QStringLiteral("acão é"));
        QCOMPARE(TzovVerUdidu::RemoveBOM(QStringLiteral("\uFEFF<a/>")), QStringLiteral("<a/>"));
        QCOMPARE(TzovVerUdidu::Czro(QStringLiteral("123"), 8), QStringLiteral("00000123"));
        // The width is a minimum: nine digits asked to fill eight come back whole, not cut.
        QCOMPARE(TzovVerUdidu::Czro(QStringLiteral("123456789"), 8), QStringLiteral("123456789"));
        QCOMPARE(TzovVerUdidu::HashSha1(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
        QCOMPARE(TzovVerUdidu::HashSha1Base64(QStringLiteral("abc")), QStringLiteral("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
        QCOMPARE(TzovVerUdidu::DecodeBase64(TzovVerUdidu::EncodeBase64(QStringLiteral("São Paulo"))), QStringLiteral("São Paulo"));
        // The long run of one letter lets the size check below prove real compression, and the ç
        // at the end shows that the text goes through as UTF-8.
        const QString lote = QStringLiteral("<enviNFe>") + QString(2000, QLatin1Char('x')) + QStringLiteral("ç</enviNFe>");
        const QByteArray gz = TzovVerUdidu::GZipString(lote);
        // These two bytes open every gzip stream.
        QVERIFY(gz.startsWith("\x1f\x8b"));
        QVERIFY(gz.size() < 200);
        QCOMPARE(QString::fromUtf8(TzovVerUdidu::GUnzip(gz)), lote);
        QVERIFY_THROWS_EXCEPTION(EFiscalXmlError, TzovVerUdidu::GUnzip("nao e gzip"));
        QVERIFY(TzovVerUdidu::ValidateTimeZone(QStringLiteral("-03:00")));
        // Hours beyond the range are refused, and so is an offset without its sign in the next
        // check.
        QVERIFY(!TzovVerUdidu::ValidateTimeZone(QStringLiteral("-13:00")));
        QVERIFY(!TzovVerUdidu::ValidateTimeZone(QStringLiteral("03:00")));
        QVERIFY(TzovVerUdidu::IsNumber(QStringLiteral("12,50")));
        QVERIFY(!TzovVerUdidu::IsNumber(QStringLiteral("12a")));
        // The key is found whatever its case, and the value comes without the line break that
        // separates the entries.
        QCOMPARE(TzovVerUdidu::GetValueParam(QStringLiteral("Modelo=1\r\nPorta=COM1"), QStringLiteral("porta")), QStringLiteral("COM1"));
        QCOMPARE(TzovVerUdidu::ParseString(QStringLiteral("a|b|c"), QStringLiteral("|")).size(), 3);
        QCOMPARE(TzovVerUdidu::RegexMatch(QStringLiteral("cStat 100"), QStringLiteral("[0-9]+")), QStringLiteral("100"));
    }

    void arquivos()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/udidu-XXXXXX"));
        const QString ansi = dir.filePath(QStringLiteral("ansi.txt"));
        // The euro sign and the curly quotes tell Windows-1252 from Latin-1: they are the single
        // bytes 80, 93 and 94 there, while Latin-1 has no such characters.
        TzovVerUdidu::SaveToFile(ansi, QStringLiteral("Ação € “ok”"));
        QFile f(ansi);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("A\xe7\xe3o \x80 \x93ok\x94"));
        f.close();
        QCOMPARE(TzovVerUdidu::LoadFromFile(ansi), QStringLiteral("Ação € “ok”"));
        // The folder "sub" does not exist yet, so saving has to create it.
        const QString utf8 = dir.filePath(QStringLiteral("sub/utf8.xml"));
        TzovVerUdidu::SaveToFileUtf8(utf8, QStringLiteral("<a>ç</a>"));
        QCOMPARE(TzovVerUdidu::LoadFromFileUTF8(utf8), QStringLiteral("<a>ç</a>"));
        QVERIFY_THROWS_EXCEPTION(EFiscalXmlError, TzovVerUdidu::LoadFromFile(dir.filePath(QStringLiteral("nao.txt"))));
    }

    void logsDePasso()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/udidu-XXXXXX"));
        TzovVerUdidu u;
        const QString nome = u.GetLogFileName(QStringLiteral("ped-sit"), QStringLiteral("3524"));
        // The leading 17 digits differ from call to call, so the name is matched by pattern:
        // digits, then the key, then the step.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{17}-3524-ped-sit\\.xml$")).match(nome).hasMatch(), qPrintable(nome));
        const QString escrito = u.Log(QStringLiteral("<consSitNFe/>"), QStringLiteral("ped-sit"), QStringLiteral("3524"), {}, dir.path());
        QVERIFY(escrito.endsWith(QStringLiteral("-3524-ped-sit.xml")));
        QVERIFY(QFile::exists(escrito));
        // Only the file name of the path given is used: "../fora.xml" is written inside the log
        // folder, not beside it.
        QCOMPARE(u.Log(QStringLiteral("<x/>"), QStringLiteral("sit"), {}, QStringLiteral("../fora.xml"), dir.path()),
                 dir.filePath(QStringLiteral("fora.xml")));
        u.SetSaveLogToFile(false);
        // With logging off the call returns an empty path.
        QVERIFY(u.Log(QStringLiteral("<x/>"), QStringLiteral("sta"), {}, {}, dir.path()).isEmpty());
        // Two files are left, the ped-sit log and fora.xml; neither GetLogFileName nor the call
        // with logging off has created one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void anexaDeDuasThreads()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/udidu-XXXXXX"));
        // The "log" folder is missing at the start, so the appends must create it, whichever
        // thread comes first.
        const QString file = dir.filePath(QStringLiteral("log/a.log"));
        // The path is captured by value, so each thread works with its own copy of the string.
        const auto write = [file](char c) {
            for (int i = 0; i < 300; ++i)
                TzovVerUdidu::AppendToFile(QString(100, QLatin1Char(c)), file);
        };
        std::thread a(write, 'a');
        std::thread b(write, 'b');
        // Both threads must have ended before the file is read, or lines could still be missing.
        a.join();
        b.join();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Two threads write 300 lines each, and the line break after the last one leaves an empty
        // piece at the end: 600 + 1.
        QCOMPARE(lines.size(), 601);
        // The order of the threads is free, but each line must be 100 equal letters; interleaved
        // appends would mix letters or change a length.
        for (int i = 0; i < 600; ++i)
            QVERIFY(lines.at(i) == QByteArray(100, 'a') || lines.at(i) == QByteArray(100, 'b'));
    }
};

PDV_TEST_GUILESS_MAIN(TstZovVerUdidu)
#include "tst_zovverudidu.moc"
