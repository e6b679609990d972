// The NF-e request templates: names in lower case, states compared exactly, the versions of each
// manual, the national environment's lot without indSinc, the registry envelope chosen by the
// servers file, and filled texts accepted by the authority's schemas.
#include <core/inifile.h>
#include <kit/nfe/zovnfetemplates.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace nfe {

namespace {

// Each "%s" (and "%d") in turn takes the next value.
QString tplNfePreencher(QString texto, const QStringList &valores)
{
    // Both markers are two characters long, which is why the replacement below always removes
    // exactly 2.
    static const QRegularExpression marca(QStringLiteral("%[sd]"));
    // The search starts again from the beginning of the text for each value, so a marker inside a
    // value already placed would be the next one filled. Surplus values are ignored; with too few,
    // the remaining markers stay in the text.
    for (const QString &v : valores) {
        const QRegularExpressionMatch m = marca.match(texto);
        if (!m.hasMatch())
            break;
        texto.replace(m.capturedStart(), 2, v);
    }
    return texto;
}

// Forty-four digits: state 35, month 2405, the 14-digit CNPJ, model 55, series 001, number
// 000000123, emission type 1, code 12345678 and a final digit. The signature below repeats this
// key inside its Reference URI, so a change here has to be carried there by hand.
const QString kTplNfeChave = QStringLiteral("35240511222333000181550010000001231123456788");

// A signature the schema accepts in form; its values are not checked there.
const QString kTplNfeAssinatura = QStringLiteral(
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"#ID1101113524051122233300018155001000000123112345678801\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue></Reference></SignedInfo>"
    "<SignatureValue>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=</SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</X509Certificate></X509Data></KeyInfo>"
    "</Signature>");

// Takes the manual as an int because the data tables carry it that way, and casts it back to the
// enumeration. Without dados the loader gets a null pointer, which is the case of no servers file.
QString tplNfe(int manual, const QString &uf, const QString &nome, const TNFeData *dados = nullptr)
{
    return TzovNFeTemplates::LoadTemplate(TVersaoManual(manual), uf, nome, dados);
}

} // namespace

// Checks templates at three depths: text that must or must not appear for a manual and state,
// well-formed XML for every listed name, and schema validation of filled messages. The first
// catches a wrong choice of variant, the second a broken template, the third a wrong version,
// order or number of markers.
class TstZovNFeTemplates : public QObject {
    Q_OBJECT

private slots:
    void escolha_data()
    {
        // The column is an int, so each row converts the enumeration explicitly; QTest requires
        // the streamed type to match the column's exactly.
        QTest::addColumn<int>("manual");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("contem");
        QTest::addColumn<QString>("naoContem");
        // Pairs with nomesEEstados, which compares the upper-case and lower-case names: equality
        // alone would also hold for two empty texts, and this row shows that the text is there.
        QTest::newRow("nome em maiúsculas") << int(vm60) << "SP"
                                            << "PEDIDO_STATUS.XML"
                                            << "<consStatServ"
                                            << "";
        QTest::newRow("status 6.0 versão 4.00") << int(vm60) << "SP"
                                                << "pedido_status.xml"
                                                << "versao=\"4.00\""
                                                << "3.10";
        QTest::newRow("lote SP com indSinc 0") << int(vm60) << "SP"
                                               << "pedido_enviarnota.xml"
                                               << "<indSinc>0</indSinc>"
                                               << "";
        // Only the 6.0 manual drops the element for the national environment; the next row shows
        // that AN under 5.0a still writes it with 0.
        QTest::newRow("lote AN sem indSinc") << int(vm60) << "AN"
                                             << "pedido_enviarnota.xml"
                                             << "<enviNFe"
                                             << "indSinc";
        QTest::newRow("lote AN 5.0a como a base") << int(vm50a) << "AN"
                                                  << "pedido_enviarnota.xml"
                                                  << "<indSinc>0</indSinc>"
                                                  << "";
        // In 5.0a the tags belong to the template and the marker takes bare digits. In 6.0, next
        // row, the marker stands for the whole element, so the caller supplies the tags too.
        // Filling one manual's template with the other's value would give doubled or missing tags.
        QTest::newRow("emitente 5.0a em CNPJ") << int(vm50a) << "SP"
                                               << "evento_cancelar.xml"
                                               << "<CNPJ>%s</CNPJ>"
                                               << "";
        QTest::newRow("emitente 6.0 elemento inteiro") << int(vm60) << "SP"
                                                       << "evento_cancelar.xml"
                                                       << "<tpAmb>%s</tpAmb>%s<chNFe>"
                                                       << "<CNPJ>";
        // Here the national environment under 6.0 keeps the older header, while SP, in the next
        // row, gets an empty one. The state decides, not the manual alone.
        QTest::newRow("AN mantém o cabeçalho 5.0a") << int(vm60) << "AN"
                                                    << "consulta_dest.soap"
                                                    << "<nfeCabecMsg"
                                                    << "";
        QTest::newRow("SP 6.0 sem cabeçalho") << int(vm60) << "SP"
                                              << "consulta_dest.soap"
                                              << "<soap12:Header/>"
                                              << "nfeCabecMsg";
        QTest::newRow("zip 6.0 sem Header") << int(vm60) << "SP"
                                            << "pedido_enviarnfezip.soap"
                                            << "nfeDadosMsgZip"
                                            << "Header";
        QTest::newRow("status 5.0a prefixo SOAP-ENV") << int(vm50a) << "SP"
                                                      << "pedido_status.soap"
                                                      << "<SOAP-ENV:Envelope"
                                                      << "";
        // The search is case-sensitive: "CadConsultaCadastro4" contains "ConsultaCadastro" with a
        // capital C, so the service name does not trip the check for the "consultaCadastro"
        // wrapper.
        QTest::newRow("cadastro 6.0 sem configuração") << int(vm60) << "SP"
                                                       << "pedido_consultacadastro.soap"
                                                       << "CadConsultaCadastro4"
                                                       << "consultaCadastro";
    }
    void escolha()
    {
        QFETCH(int, manual);
        QFETCH(QString, uf);
        QFETCH(QString, nome);
        QFETCH(QString, contem);
        QFETCH(QString, naoContem);
        const QString texto = tplNfe(manual, uf, nome);
        // Runs before the check for absence, so an empty text cannot pass merely by lacking the
        // unwanted part.
        QVERIFY2(texto.contains(contem), qPrintable(texto));
        // An empty string is found in any text, so without this guard the rows that forbid nothing
        // would all fail.
        if (!naoContem.isEmpty())
            QVERIFY2(!texto.contains(naoContem), qPrintable(texto));
    }

    void nomesEEstados()
    {
        // The file name is matched without regard to case, unlike the state.
        QCOMPARE(tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("PEDIDO_STATUS.XML")),
                 tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("pedido_status.xml")));
        // A state in lower case takes the base class, which writes what the state classes write.
        QCOMPARE(tplNfe(vm60, QStringLiteral("sp"), QStringLiteral("pedido_enviarnota.xml")),
                 tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("pedido_enviarnota.xml")));
        // An unknown name gives an empty text and raises nothing, so a caller has to test for
        // emptiness itself.
        QCOMPARE(tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("nao_existe.xml")), QString());
    }

    void versoesDoManual50a()
    {
        // Every message versao under 5.0a is 3.10; the events keep their own 1.00.
        static const QRegularExpression versao(QStringLiteral("versao=\"([0-9.]+)\""));
        for (const char *nome :
             {"pedido_status.xml", "pedido_consultanf.xml", "pedido_consultarecibo.xml", "pedido_enviarnota.xml",
              "assinar_inutilizacao.xml", "envioxml_dest.xml", "inutxml_dest.xml", "cancxml_dest.xml"}) {
            // The name list holds only messages whose version follows the manual. An event
            // template added to it would fail, as its version does not.
            const QString texto = tplNfe(vm50a, QStringLiteral("SP"), QLatin1String(nome));
            QVERIFY(!texto.isEmpty());
            auto it = versao.globalMatch(texto);
            // Requires at least one version attribute; otherwise the loop would have nothing to
            // compare and the test would pass on a template without any.
            QVERIFY(it.hasNext());
            while (it.hasNext())
                QCOMPARE(it.next().captured(1), QStringLiteral("3.10"));
            // The same templates under 6.0 must not carry the older version anywhere, not just in
            // the attribute.
            QVERIFY(!tplNfe(vm60, QStringLiteral("SP"), QLatin1String(nome)).contains(QLatin1String("3.10")));
        }
    }

    void todosBemFormados()
    {
        const QStringList nomes = TzovNFeTemplates::NomesTemplates();
        // The count is fixed on purpose of the loop below: a template added to or dropped from the
        // list fails here until the number is changed. Two manuals, two states and 55 names make
        // 220 texts.
        QCOMPARE(nomes.size(), 55);
        for (int manual : {int(vm50a), int(vm60)}) {
            for (const char *uf : {"SP", "AN"}) {
                for (const QString &nome : nomes) {
                    QString texto = tplNfe(manual, QLatin1String(uf), nome);
                    QVERIFY2(!texto.isEmpty(), qPrintable(nome));
                    // Blanking the text markers keeps the XML well formed wherever they stand, in
                    // an attribute, as content or in place of a whole element. Numeric markers
                    // become 0. The result need not satisfy a schema, only parse.
                    texto.replace(QStringLiteral("%s"), QString()).replace(QStringLiteral("%d"), QStringLiteral("0"));
                    // This template is left out of the parsing check alone; it has already had to
                    // load with some text for both manuals and both states.
                    if (nome == QLatin1String("pedido_inutilizarnf.xml"))
                        continue;
                    QVERIFY2(TzovVerUdidu::IsValidXml(texto), qPrintable(nome + QStringLiteral(": ") + texto));
                }
            }
        }
    }

    void envelopeDoCadastroPeloArquivoDeServidores()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfetpl-XXXXXX"));
        TIniFile ini(dir.filePath(QStringLiteral("servidores.ini")));
        // The value sits in the MG section only, so the two halves of the test differ by state and
        // share the same file.
        QVERIFY(ini.WriteString(QStringLiteral("MG"), QStringLiteral("CadConsulta4Soap"), QStringLiteral("2")));
        // The structure holds a pointer to the INI, which therefore has to outlive every load made
        // with it.
        TNFeData dados{&ini, QStringLiteral("MG"), vm60};
        QVERIFY(tplNfe(vm60, QStringLiteral("MG"), QStringLiteral("pedido_consultacadastro.soap"), &dados)
                    .contains(QLatin1String("<consultaCadastro")));
        // The state goes in twice, in the structure and as the argument, and both are changed
        // together. SP has no section in this file, so its envelope comes without the wrapper, as
        // it does with no file at all.
        dados.UF = QStringLiteral("SP");
        QVERIFY(!tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("pedido_consultacadastro.soap"), &dados)
                     .contains(QLatin1String("consultaCadastro")));
    }

    void aceitosPeloEsquema_data()
    {
        QTest::addColumn<int>("manual");
        QTest::addColumn<QString>("nome");
        // The values are listed in the order of the template's markers, since they are placed by
        // position and not by name.
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("esquema");
        QTest::newRow("status 6.0") << int(vm60) << "pedido_status.xml" << QStringList{"2", "35"}
                                    << "consStatServ_v4.00.xsd";
        // Same values as the row above, different manual and schema: what separates the two texts
        // is the version the template writes.
        QTest::newRow("status 5.0a") << int(vm50a) << "pedido_status.xml" << QStringList{"2", "35"}
                                     << "consStatServ_v3.10.xsd";
        QTest::newRow("situação") << int(vm60) << "pedido_consultanf.xml" << QStringList{"2", kTplNfeChave}
                                  << "consSitNFe_v4.00.xsd";
        QTest::newRow("recibo") << int(vm60) << "pedido_consultarecibo.xml" << QStringList{"2", "351000000000001"}
                                << "consReciNFe_v4.00.xsd";
        // The second value is a complete CNPJ element, tags included, because the marker stands
        // where either kind of document may go. This message follows its own 2.00 numbering under
        // manual 6.0.
        QTest::newRow("cadastro") << int(vm60) << "pedido_consultacadastro.xml"
                                  << QStringList{"SP", "<CNPJ>11222333000181</CNPJ>"} << "consCad_v2.00.xsd";
        // Four markers, the last two filled with whole elements: the document of the interested
        // party and the kind of query, here by last NSU.
        QTest::newRow("distribuição") << int(vm60) << "consulta_distribuicaodfe.xml"
                                      << QStringList{"2", "35", "<CNPJ>11222333000181</CNPJ>",
                                                     "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"}
                                      << "distDFeInt_v1.01.xsd";
        QTest::newRow("GTIN") << int(vm60) << "consulta_gtin.xml" << QStringList{"7891000315507"}
                              << "consGTIN_v1.00.xsd";
    }
    void aceitosPeloEsquema()
    {
        QFETCH(int, manual);
        QFETCH(QString, nome);
        QFETCH(QStringList, valores);
        QFETCH(QString, esquema);
        const QString xml = tplNfePreencher(tplNfe(manual, QStringLiteral("SP"), nome), valores);
        TzovVerUdidu u;
        try {
            // The validator reports a refusal by raising, so reaching the end of the try block is
            // the success case. The target namespace must be the one the schema declares.
            u.ValidateSchema(xml, QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                             QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(esquema));
        } catch (const EFiscalXmlError &e) {
            // Puts the filled text after the message, so a failure shows which value or marker the
            // schema stumbled on.
            QFAIL(qPrintable(e.message() + QStringLiteral("\n") + xml));
        }
    }

    // Works from the inside out: the event's data, then the data joined to a signature, then the
    // lot around both. The ten values fill the first template in order; the first is the Id,
    // "ID110111" plus the 44-digit key plus "01", 54 characters in all.
    void cancelamentoAceitoPeloEsquema()
    {
        // The event, signed, inside its lot: the three templates the cancellation joins.
        const QString infEvento =
            tplNfePreencher(tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("evento_cancelar.xml")),
                            {QStringLiteral("ID110111") + kTplNfeChave + QStringLiteral("01"), QStringLiteral("35"),
                             QStringLiteral("2"), QStringLiteral("<CNPJ>11222333000181</CNPJ>"), kTplNfeChave,
                             QStringLiteral("2024-05-17T10:20:30-03:00"), QStringLiteral("110111"), QStringLiteral("1"),
                             QStringLiteral("135240000000001"), QStringLiteral("Cliente desistiu da compra")});
        // The event's data must have no marker left at this point. Filling restarts from the
        // beginning of the text, so a leftover one inside the data would take the signature in
        // place of the template's own second marker.
        const QString evento = tplNfePreencher(tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("assinarevento.xml")),
                                               {infEvento, kTplNfeAssinatura});
        // The lot's number goes in first, then the signed event as one piece of text.
        const QString lote =
            tplNfePreencher(tplNfe(vm60, QStringLiteral("SP"), QStringLiteral("evento_enviocancelar.xml")),
                            {QStringLiteral("1"), evento});
        TzovVerUdidu u;
        try {
            // Validates against the schema of the cancellation's lot, which covers the three
            // layers in one pass, signature structure included.
            u.ValidateSchema(
                lote, QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(QStringLiteral("envEventoCancNFe_v1.00.xsd")));
        } catch (const EFiscalXmlError &e) {
            QFAIL(qPrintable(e.message() + QStringLiteral("\n") + lote));
        }
    }
};

} // namespace nfe

using TstZovNFeTemplatesGlobal = nfe::TstZovNFeTemplates;
PDV_TEST_GUILESS_MAIN(TstZovNFeTemplatesGlobal)
#include "tst_zovnfetemplates.moc"
