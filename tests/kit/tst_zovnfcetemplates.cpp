// The request templates: names in lower case, states compared exactly, the versions each manual
// and the national environment write, every template well-formed once filled, and the files of
// the templates folder for the older manuals.
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcetemplates.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

namespace {

// Numbers the placeholders in the order they stand: "a%sb%s" becomes "av1bv2". The loop ends
// because the inserted text never holds a "%s" itself, and plain letters and digits cannot upset
// the markup around them.
QString templatesFill(QString text)
{
    int n = 0;
    while (text.contains(QStringLiteral("%s")))
        text.replace(text.indexOf(QStringLiteral("%s")), 2, QStringLiteral("v%1").arg(++n));
    return text;
}

// Parses the whole text and judges it by the reader's error state. The error text is written only
// on failure, so the pointer must be valid and its content means nothing when the result is true.
bool templatesWellFormed(const QString &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    // atEnd() also turns true once the reader has met an error, so broken markup stops the loop
    // instead of hanging it. That is why the error has to be asked for afterwards.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        *error = reader.errorString() + QStringLiteral(" @") + QString::number(reader.characterOffset());
    return !reader.hasError();
}

// Reads as far as the first start element, stepping over an XML declaration if there is one. The
// result is empty both when the root has no versao attribute and when the text holds no element at
// all.
QString templatesRootVersion(const QString &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes().value(QStringLiteral("versao")).toString();
    }
    return {};
}

} // namespace

// Lets the enumeration travel through addColumn and QFETCH. The macro must stand outside any
// namespace, hence the qualified name, and before the first use of the type as a column.
Q_DECLARE_METATYPE(nfce::TVersaoManual)

class TstZovNFCeTemplates : public QObject {
    Q_OBJECT

private slots:
    void escolha_data()
    {
        QTest::addColumn<TVersaoManual>("manual");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("raiz");
        QTest::addColumn<QString>("versao");
        // The mixed-case name has to find the same template as the lower-case one, so this row
        // fails if the lookup stops folding names.
        QTest::newRow("status 6.0 SP, nome misto") << vm60 << "SP" << "Pedido_Status.XML" << "consStatServ" << "4.00";
        QTest::newRow("status 5.0b SP") << vm50b << "SP" << "pedido_status.xml" << "consStatServ" << "3.10";
        // Differs from the row above in the state alone: the same manual and name give 3.10 for SP
        // and 2.00 for AN.
        QTest::newRow("status 5.0b AN") << vm50b << "AN" << "pedido_status.xml" << "consStatServ" << "2.00";
        QTest::newRow("situação AN") << vm60 << "AN" << "pedido_consultanf.xml" << "consSitNFe" << "2.01";
        QTest::newRow("lote 6.0 RS") << vm60 << "RS" << "pedido_enviarnota.xml" << "enviNFe" << "4.00";
        QTest::newRow("lote AN sem indSinc") << vm50b << "AN" << "pedido_enviarnota.xml" << "enviNFe" << "2.00";
        QTest::newRow("evento") << vm60 << "SP" << "evento_envio.xml" << "envEvento" << "1.00";
    }
    void escolha()
    {
        QFETCH(TVersaoManual, manual);
        QFETCH(QString, uf);
        QFETCH(QString, nome);
        QFETCH(QString, raiz);
        QFETCH(QString, versao);
        const QString text = TzovNFCeTemplates::LoadTemplate(manual, uf, nome);
        // The raw template must open directly with its root element, with no XML declaration
        // before it, and xmlns must be the first attribute. The text is shown on failure because
        // the comparison alone would not tell which part differs.
        QVERIFY2(text.startsWith(QLatin1Char('<') + raiz + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"")), qPrintable(text));
        // A version left as a placeholder would come back from the filling as something like "v1"
        // and fail here, so the templates must carry the number themselves.
        QCOMPARE(templatesRootVersion(templatesFill(text)), versao);
        // Works in both directions: the RS batch must hold indSinc, while the AN batch and the
        // rows with another root must not.
        QCOMPARE(text.contains(QStringLiteral("<indSinc>")), raiz == QLatin1String("enviNFe") && uf != QLatin1String("AN"));
    }

    void regrasDeNome_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        // Loaded once as the reference for the two rows below. Those rows prove equality only; the
        // version inside this text is pinned by the 5.0b SP row of escolha.
        const QString status = TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("SP"), QStringLiteral("pedido_status.xml"));
        QTest::newRow("uf minúscula é a classe base") << "sp" << "pedido_status.xml" << status;
        // With "AN" the version would be 2.00. In lower case the text must equal the SP one, which
        // carries 3.10, so folding the case of the state would break this row.
        QTest::newRow("an minúscula não é o ambiente nacional") << "an" << "pedido_status.xml" << status;
        QTest::newRow("envio cancelar = envio")
            << "SP" << "evento_enviocancelar.xml"
            << TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("SP"), QStringLiteral("evento_envio.xml"));
        // The template is nothing but the placeholder, so filling it yields the caller's text
        // unchanged.
        QTest::newRow("inutilizar passa o texto") << "SP" << "pedido_inutilizarnf.xml" << "%s";
        // An unknown name gives an empty text and no exception, so a caller has to test for
        // emptiness.
        QTest::newRow("nome desconhecido") << "SP" << "pedido_qualquer.xml" << "";
        QTest::newRow("evento dest = cancelamento dest")
            << "SP" << "evento_dest.xml"
            << TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("SP"), QStringLiteral("cancxmlevento_dest.xml"));
    }
    void regrasDeNome()
    {
        QFETCH(QString, uf);
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        // The manual is fixed here, so expected texts in the data function must be loaded with
        // vm50b too.
        QCOMPARE(TzovNFCeTemplates::LoadTemplate(vm50b, uf, nome), esperado);
    }

    // Compares SOAP envelopes across manuals and states: which ones share a text, and where the
    // placeholders and the version sit inside them.
    void envelopes()
    {
        const QString sp50b = TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("SP"), QStringLiteral("envio.soap"));
        QVERIFY(sp50b.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:xsi=")));
        QVERIFY(sp50b.contains(QStringLiteral("<versaoDados>1.00</versaoDados>")));
        const QString sp60 = TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("envio.soap"));
        // The match runs to the closing bracket of the tag, so an extra namespace declared on the
        // envelope would fail as well.
        QVERIFY(sp60.startsWith(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                                               "xmlns:nfer=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\">")));
        // The number of placeholders is the number of values a caller must supply: one under 6.0,
        // two under 5.0b. A change here has to go together with the code that fills the envelope.
        QCOMPARE(sp60.count(QStringLiteral("%s")), 1);
        QCOMPARE(sp50b.count(QStringLiteral("%s")), 2);
        // This name gives the 6.0 event envelope even when asked for with the 5.0b manual.
        QCOMPARE(TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("SP"), QStringLiteral("pedido_cancelamfe_integrador.soap")), sp60);
        const QString status = TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("SP"), QStringLiteral("pedido_status.soap"));
        QVERIFY(status.contains(QStringLiteral("<SOAP-ENV:Envelope")));
        const QString ce = TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("CE"), QStringLiteral("pedido_consultarecibo.soap"));
        // CE has its own envelope here, with prefixed elements and versaoDados before cUF. The AN
        // envelope checked below has them the other way round.
        QVERIFY(ce.contains(QStringLiteral("<rec:versaoDados>3.10</rec:versaoDados><rec:cUF>%s</rec:cUF>")));
        // Under 6.0 the CE envelope for this name is no longer special and must equal the SP one.
        QCOMPARE(TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("CE"), QStringLiteral("pedido_consultarecibo.soap")),
                 TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("pedido_consultarecibo.soap")));
        QVERIFY(TzovNFCeTemplates::LoadTemplate(vm50b, QStringLiteral("AN"), QStringLiteral("pedido_enviarnfe.soap"))
                    .contains(QStringLiteral("wsdl/NfeRecepcao2\"><cUF>%s</cUF><versaoDados>2.00</versaoDados>")));
    }

    // Crosses three states, two manuals and the full catalogue, so a name added to
    // NomesTemplates() is tested without touching this function. With 44 names that is at most 3 x
    // 2 x 44 = 264 rows.
    void todosBemFormados_data()
    {
        QTest::addColumn<TVersaoManual>("manual");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("nome");
        for (const QString &uf : {QStringLiteral("SP"), QStringLiteral("AN"), QStringLiteral("CE")}) {
            for (TVersaoManual manual : {vm50b, vm60}) {
                for (const QString &nome : TzovNFCeTemplates::NomesTemplates()) {
                    // Once filled it would read "v1", which has no root element and could not pass
                    // the parser.
                    if (nome == QLatin1String("pedido_inutilizarnf.xml"))
                        continue;  // the text passes through: no document of its own
                    QTest::addRow("%s %s %s", qPrintable(uf), manual == vm60 ? "6.0" : "5.0b", qPrintable(nome)) << manual << uf << nome;
                }
            }
        }
    }
    void todosBemFormados()
    {
        QFETCH(TVersaoManual, manual);
        QFETCH(QString, uf);
        QFETCH(QString, nome);
        const QString text = TzovNFCeTemplates::LoadTemplate(manual, uf, nome);
        // An unknown name yields an empty text, so this shows that a listed name has a template
        // for the state and manual of the row.
        QVERIFY(!text.isEmpty());
        QString error;
        QVERIFY2(templatesWellFormed(templatesFill(text), &error), qPrintable(error + QStringLiteral("\n") + text));
        // A blank between attributes.
        static const QRegularExpression glued(QStringLiteral("=\"[^\"]*\"[A-Za-z]"));
        // The pattern finds a closing quote followed at once by a letter: a="1"b="2" matches,
        // a="1" b="2" does not. It runs on the unfilled text, as the missing blank would be in the
        // template itself.
        QVERIFY2(!glued.match(text).hasMatch(), qPrintable(text));
    }

    void catalogo()
    {
        QCOMPARE(TzovNFCeTemplates::NomesTemplates().size(), 44);
        QCOMPARE(TzovNFCeTemplates::NomesTemplates().last(), QStringLiteral("menufiscal.xml"));
    }

    void amostrasValidasPeloEsquema()
    {
        // The samples around a part under validation must pass the schema once the part is valid.
        const QString esquema = QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("enviNFe_v4.00.xsd"));
        const QString cabecalho = TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("valida_cabecalho.xml"));
        const QString item = TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("valida_item.xml"));
        QString lote = cabecalho;
        // Replaces every placeholder in the header sample, not just the first, so the item is put
        // in wherever one stands.
        lote.replace(QStringLiteral("%s"), item);
        TzovVerUdidu u;
        try {
            // A schema violation arrives as an exception. QFAIL then leaves the function, so the
            // second half runs only with a batch that has passed.
            u.ValidateSchema(lote, QStringLiteral("http://www.portalfiscal.inf.br/nfe"), esquema);
        } catch (const EFiscalXmlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QString infNFe;
        // local-name() ignores the namespace, so the query needs no registered prefix. The element
        // found becomes the note for the second sample.
        QVERIFY(u.XPathSelectSingleNode(lote, QStringLiteral("//*[local-name()=\"infNFe\"]"), &infNFe));
        // The note's element read alone declares its namespace; inside NFe it inherits it.
        infNFe.replace(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QString());
        QString comNota = TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("valida_itemcabec.xml"));
        comNota.replace(QStringLiteral("%s"), infNFe);
        try {
            u.ValidateSchema(comNota, QStringLiteral("http://www.portalfiscal.inf.br/nfe"), esquema);
        } catch (const EFiscalXmlError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // Covers three cases of CarregarTemplate: vm50 takes its text from the folder, vm60 ignores a
    // file that is there, and vm50a with no file raises an exception and leaves a log.
    void arquivosDosManuaisAntigos()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/templates-XXXXXX"));
        // The trailing slash belongs to the value: the state and the file name are appended
        // straight after it.
        const QString pasta = dir.path() + QStringLiteral("/Templates/vm50/");
        QVERIFY(QDir().mkpath(pasta + QStringLiteral("SP")));
        QFile f(pasta + QStringLiteral("SP/pedido_status.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The byte e3 is "ã" in Latin-1 and is not valid UTF-8 before an "o". The escape ends
        // there because "o" is no hexadecimal digit.
        f.write("<consStatServ versao=\"2.00\"><tpAmb>%s</tpAmb><xServ>STATUS</xServ><x>S\xe3o Paulo</x></consStatServ>");
        f.close();
        const QString lido = TzovNFCeTemplates::CarregarTemplate(vm50, QStringLiteral("SP"), QStringLiteral("pedido_status.xml"), pasta);
        QVERIFY2(lido.contains(QStringLiteral("versao=\"2.00\"")), qPrintable(lido));
        // This element was written only to the file, so finding it proves both that the file was
        // read and that its single-byte text was decoded.
        QVERIFY(lido.contains(QStringLiteral("São Paulo")));
        // The newer manuals keep the built-in text.
        QCOMPARE(TzovNFCeTemplates::CarregarTemplate(vm60, QStringLiteral("SP"), QStringLiteral("pedido_status.xml"), pasta),
                 TzovNFCeTemplates::LoadTemplate(vm60, QStringLiteral("SP"), QStringLiteral("pedido_status.xml")));
        // Neither this folder nor the one below is created by the test. The log must nevertheless
        // exist by the time the exception has been caught.
        const QString log = dir.path() + QStringLiteral("/LogErro/");
        const QString outra = dir.path() + QStringLiteral("/Templates/vm50a/");
        try {
            TzovNFCeTemplates::CarregarTemplate(vm50a, QStringLiteral("SP"), QStringLiteral("pedido_status.xml"), outra, log);
            QFAIL("a missing template was accepted");
        } catch (const EzovTemplateNotFoundException &e) {
            // The message names the full path that was tried, which is what someone needs to put
            // the missing file in place.
            QCOMPARE(e.message(), QStringLiteral("Arquivo de template não encontrado: ") + outra + QStringLiteral("SP/pedido_status.xml"));
        }
        QVERIFY(QFile::exists(log + QStringLiteral("nfce_exception.log")));
    }
};

// The moc output is included after this because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same unit.
PDV_TEST_GUILESS_MAIN(TstZovNFCeTemplates)
#include "tst_zovnfcetemplates.moc"
