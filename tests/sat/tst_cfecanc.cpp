/*
 * Checks how a SAT cancellation document is written to XML, read back and kept on disk. Two
 * helpers fill a TCFeCanc in stages, first the request and then the issued data; TCFeCancW or
 * GerarXML turns it into the short application form (true) or the complete form (false), and
 * SetXMLString or LoadFromFile brings it back. Several inputs carry punctuation or lack leading
 * zeros, so the expected texts show what the writer normalises. Each test builds its own
 * documents, so they can run in any order.
 */
#include <sat/cfecanc.h>

#include "cfeteste.h"

#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

namespace {

// The sale's key carries the CFe prefix and the cancellation's does not. The tests rely on this:
// chCanc is written and read with its prefix, while ID comes back as bare digits. In the second
// key 000012 and the final 7 agree with nCFe and cDV in cfecancTesteEmitido, so keep them in step.
const QString cfecancVenda = QStringLiteral("CFe35150811222333000181599000026310000111111111");
const QString cfecancChave = QStringLiteral("35150811222333000181599000026310000122222227");

// The cancellation the till asks for: the sale's key, the software house and the till.
void cfecancTestePedido(TCFeCanc &canc)
{
    // With two decimal places, 7 becomes 0.07. Tests that need another layout overwrite this after
    // the call.
    canc.infCFe.versao = Currency::fromDecimal(7, 2);
    canc.infCFe.chCanc = cfecancVenda;
    canc.ide.CNPJ = QStringLiteral("16716114000172");
    canc.ide.signAC = QString(344, QLatin1Char('S'));
    canc.ide.numeroCaixa = 1;
    // The punctuation matters: the expected XML has 11144477735 in a CPF tag, which shows that the
    // writer strips dots and dash.
    canc.Dest.CNPJCPF = QStringLiteral("111.444.777-35");
}

// What the device fills in the issued cancellation.
void cfecancTesteEmitido(TCFeCanc &canc)
{
    canc.infCFe.ID = cfecancChave;
    canc.infCFe.SetdEmi(QDate(2015, 8, 20));
    // 14:40 at the root and 14:30:05 in ide differ, so a mix-up of the two hEmi fields fails a
    // comparison. Written out they are 144000 and 143005.
    canc.infCFe.SethEmi(QTime(14, 40));
    canc.ide.cUF = 35;
    canc.ide.cNF = 2222;
    canc.ide.modelo = 59;
    canc.ide.nserieSAT = 900002631;
    canc.ide.nCFe = 12;
    canc.ide.SetdEmi(QDate(2015, 8, 20));
    canc.ide.SethEmi(QTime(14, 30, 5));
    canc.ide.cDV = 7;
    canc.ide.assinaturaQRCODE = QString(441, QLatin1Char('Q'));
    canc.Emit.CNPJ = QStringLiteral("11222333000181");
    canc.Emit.xNome = QStringLiteral("LOJA DE ROUPAS LTDA");
    canc.Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    // Written as 007 and read back as that text, since nro is a string: the padding survives a
    // round trip, the original 7 does not.
    canc.Emit.EnderEmit.nro = QStringLiteral("7");
    canc.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    canc.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    // An integer cannot hold the leading zero, so the writer pads to eight digits, 01001000, and
    // reading gives 1001000 again.
    canc.Emit.EnderEmit.CEP = 1001000;
    canc.Emit.IE = QStringLiteral("111.111.111.111");
    canc.Total.vCFe = Currency(10);
    canc.signature.SetDigestValue(QStringLiteral("ZGlnZXN0"));
    canc.signature.SetSignatureValue(QStringLiteral("YXNzaW5hdHVyYQ=="));
    canc.signature.SetX509Certificate(QStringLiteral("Y2VydA=="));
}

} // namespace

// Qt Test runs the private slots as tests, except those ending in _data, which fill the rows for
// the slot of the same name. Renaming one of a pair without the other breaks the link.
class TstCfeCanc : public QObject {
    Q_OBJECT
private slots:
    void formaAplicacao_data()
    {
        // The version is given in hundredths. The CPF is set in all three rows, so the empty dest
        // at 0.07 and 0.08 comes from the version and not from missing input.
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("dest");
        QTest::newRow("0.07 sem destinatário") << 7 << "<dest></dest>";
        QTest::newRow("0.08 sem destinatário") << 8 << "<dest></dest>";
        QTest::newRow("0.06 com o CPF") << 6 << "<dest><CPF>11144477735</CPF></dest>";
    }
    void formaAplicacao()
    {
        QFETCH(int, versao);
        QFETCH(QString, dest);
        TCFeCanc canc;
        cfecancTestePedido(canc);
        canc.infCFe.versao = Currency::fromDecimal(versao, 2);
        TCFeCancW w(canc);
        QVERIFY2(w.GerarXml(true), qPrintable(w.Gerador.ListaDeAlertas.join(QLatin1Char('\n'))));
        // Compares the entire text, so an extra or missing tag fails. In this form the version is
        // not an attribute, numeroCaixa 1 is padded to 001, and emit and total stay as empty pairs
        // instead of being left out.
        QCOMPARE(QString::fromUtf8(canc.GerarXML(true)),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe chCanc=\"") + cfecancVenda
                     + QStringLiteral("\"><ide><CNPJ>16716114000172</CNPJ><signAC>") + QString(344, QLatin1Char('S'))
                     + QStringLiteral("</signAC><numeroCaixa>001</numeroCaixa></ide><emit></emit>") + dest
                     + QStringLiteral("<total></total></infCFe></CFeCanc>"));
    }

    void formaCompleta()
    {
        TCFeCanc canc;
        cfecancTestePedido(canc);
        cfecancTesteEmitido(canc);
        TCFeCancW w(canc);
        QVERIFY2(w.GerarXml(false), qPrintable(w.Gerador.ListaDeAlertas.join(QLatin1Char('\n'))));
        const QString xml = w.Gerador.ArquivoFormatoXML;
        // The double spaces between the attributes are part of the expected output. The compared
        // prefix stops after the CNPJ, just before the long signAC. Both cNF and nCFe are padded
        // to six digits, 2222 giving 002222.
        QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe versao=\"0.07\"  Id=\"")
                               + cfecancChave + QStringLiteral("\"  chCanc=\"") + cfecancVenda
                               + QStringLiteral("\"><dEmi>20150820</dEmi><hEmi>144000</hEmi><ide><cUF>35</cUF>"
                                                "<cNF>002222</cNF><mod>59</mod><nserieSAT>900002631</nserieSAT>"
                                                "<nCFe>000012</nCFe><dEmi>20150820</dEmi><hEmi>143005</hEmi><cDV>7</cDV>"
                                                "<CNPJ>16716114000172</CNPJ>")));
        // Unlike the application form, the complete form writes dest at 0.07 too. The dots of the
        // IE are gone, and the total gets two decimals, 10 becoming 10.00.
        QVERIFY(xml.contains(QStringLiteral("<emit><CNPJ>11222333000181</CNPJ><xNome>LOJA DE ROUPAS LTDA</xNome><enderEmit>"
                                            "<xLgr>RUA DAS FLORES</xLgr><nro>007</nro><xBairro>CENTRO</xBairro>"
                                            "<xMun>SAO PAULO</xMun><CEP>01001000</CEP></enderEmit><IE>111111111111</IE>"
                                            "</emit><dest><CPF>11144477735</CPF></dest><total><vCFe>10.00</vCFe></total>"
                                            "</infCFe><Signature ")));
        QVERIFY(xml.endsWith(QStringLiteral("</Signature></CFeCanc>")));
        // The name is built from the ID without its CFe prefix, so both ways of storing the ID
        // must give the same file name.
        QCOMPARE(w.ObterNomeArquivo(), cfecancChave + QStringLiteral("-can-cfe.xml"));
        canc.infCFe.ID = QStringLiteral("CFe") + cfecancChave;
        QCOMPARE(w.ObterNomeArquivo(), cfecancChave + QStringLiteral("-can-cfe.xml"));
        QVERIFY(CfeTeste::bemFormado(canc.GerarXML(false)));

        // Switched on last, because the comparisons above need XML without line breaks. Indented
        // output uses CR LF, also after the declaration.
        canc.IdentarXML = true;
        QVERIFY(canc.GerarXML(false).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CFeCanc>\r\n"));
    }

    void observacoes_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QString>("xCampo");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("alerta");
        const QString grande(21, QLatin1Char('c'));
        // An oversized value is reported but still written in full, so this row expects both the
        // alert and all 21 characters.
        QTest::newRow("0.08 campo grande alerta em Z04")
            << 8 << grande << "<infAdic><obsFisco xCampo=\"" + grande + "\"><xTexto>t</xTexto></obsFisco></infAdic>"
            << "TAG:<CFeCanc><infAdic> ID:Z04/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido.";
        QTest::newRow("0.07 campo vazio")
            << 7 << "" << "<infAdic><obsFisco xCampo=\"\"><xTexto>t</xTexto></obsFisco></infAdic>"
            << "TAG:<CFeCanc><infAdic> ID:Z04/xCampo(Identificação do Campo) - Nenhum valor informado.";
        // Quote and ampersand must be escaped inside the attribute. The empty alert column means
        // that GerarXml has to succeed.
        QTest::newRow("campo com aspas e e comercial")
            << 8 << "a\"&b" << "<obsFisco xCampo=\"a&quot;&amp;b\"><xTexto>t</xTexto></obsFisco>" << "";
    }
    void observacoes()
    {
        QFETCH(int, versao);
        QFETCH(QString, xCampo);
        QFETCH(QString, xml);
        QFETCH(QString, alerta);
        TCFeCanc canc;
        cfecancTestePedido(canc);
        cfecancTesteEmitido(canc);
        canc.infCFe.versao = Currency::fromDecimal(versao, 2);
        TCFeCanc::TobsFiscoCollectionItem *obs = canc.InfAdic.obsFisco.New();
        obs->xCampo = xCampo;
        obs->xTexto = QStringLiteral("t");
        TCFeCancW w(canc);
        // No alert text in the row means that true is expected. The XML is checked in either case,
        // because alerts do not stop it from being built. The alert list is compared as a whole
        // further down, so a second, unexpected alert fails the row too.
        QCOMPARE(w.GerarXml(false), alerta.isEmpty());
        QVERIFY2(w.Gerador.ArquivoFormatoXML.contains(xml), qPrintable(w.Gerador.ArquivoFormatoXML));
        QCOMPARE(w.Gerador.ListaDeAlertas.join(QLatin1Char('\n')), alerta);
        QVERIFY(CfeTeste::bemFormado(canc.GerarXML(false)));
        // The application form carries the group empty.
        w.GerarXml(true);
        // obsFisco still holds the item added above, yet the match from total to the end of infCFe
        // leaves no room for it.
        QVERIFY(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("</total><infAdic></infAdic></infCFe>")));

        TCFeCanc lido;
        lido.SetXMLString(canc.GerarXML(false));
        // Reading returns the unescaped name. The oversized and the empty name survive as well: a
        // value that raised an alert on writing is still accepted on reading.
        QCOMPARE(lido.InfAdic.obsFisco.Count(), 1);
        QCOMPARE(lido.InfAdic.obsFisco.Items(0)->xCampo, xCampo);
    }

    void leitura()
    {
        TCFeCanc emitido;
        cfecancTestePedido(emitido);
        cfecancTesteEmitido(emitido);
        emitido.infCFe.ID = QStringLiteral("CFe") + cfecancChave;
        const QByteArray xml = emitido.GerarXML(false);

        TCFeCanc canc;
        // The XML has no xFant, so this leftover must be gone after SetXMLString: reading replaces
        // the old content instead of merging with it.
        canc.Emit.xFant = QStringLiteral("de antes");
        canc.SetXMLString(xml);
        QCOMPARE(canc.infCFe.ID, cfecancChave);
        QCOMPARE(canc.infCFe.chCanc, cfecancVenda);
        QCOMPARE(canc.infCFe.versao, Currency::fromDecimal(7, 2));
        QCOMPARE(canc.infCFe.dEmi(), QDate(2015, 8, 20));
        QCOMPARE(canc.infCFe.hEmi(), QTime(14, 40));
        QCOMPARE(canc.ide.hEmi(), QTime(14, 30, 5));
        QCOMPARE(canc.ide.cNF, 2222);
        QCOMPARE(canc.ide.numeroCaixa, 1);
        QCOMPARE(canc.Emit.EnderEmit.nro, QStringLiteral("007"));
        QCOMPARE(canc.Emit.EnderEmit.CEP, 1001000);
        QVERIFY(canc.Emit.xFant.isEmpty());
        QCOMPARE(canc.Dest.CNPJCPF, QStringLiteral("11144477735"));
        QCOMPARE(canc.Total.vCFe, Currency(10));
        // Neither helper sets the URI. It equals the bare key, so it follows the document's ID.
        QCOMPARE(canc.signature.URI(), cfecancChave);
        QCOMPARE(canc.signature.X509Certificate(), QStringLiteral("Y2VydA=="));
        QCOMPARE(canc.AsXMLString(), xml);

        // Without root dates the first ones are those of ide.
        TCFeCanc semData;
        semData.SetXMLString("<CFeCanc><infCFe versao=\"0.07\" chCanc=\"x\"><ide><dEmi>20240105</dEmi><hEmi>101112</hEmi>"
                             "</ide></infCFe></CFeCanc>");
        QCOMPARE(semData.infCFe.dEmi(), QDate(2024, 1, 5));
        QCOMPARE(semData.infCFe.hEmi(), QTime(10, 11, 12));
        QVERIFY(semData.infCFe.ID.isEmpty());
        TCFeCanc qualquer;
        // Text that is not XML raises no error here and leaves the fields empty, so a caller has
        // to look at them to notice.
        qualquer.SetXMLString("isto nao e um CF-e");
        QVERIFY(qualquer.infCFe.chCanc.isEmpty());
        QCOMPARE(qualquer.Total.vCFe, Currency());

        // Clear and ClearSessao keep apart the station and the document.
        canc.ClearSessao();
        // ClearSessao keeps the till number, the issuer, the sale's key and the XML that was read,
        // but empties nCFe, the customer and the signature. XMLOriginal therefore still describes
        // a document whose fields are partly gone.
        QCOMPARE(canc.ide.numeroCaixa, 1);
        QCOMPARE(canc.Emit.xNome, QStringLiteral("LOJA DE ROUPAS LTDA"));
        QCOMPARE(canc.infCFe.chCanc, cfecancVenda);
        QCOMPARE(canc.ide.nCFe, 0);
        QVERIFY(canc.Dest.CNPJCPF.isEmpty());
        QVERIFY(canc.signature.DigestValue().isEmpty());
        QCOMPARE(canc.XMLOriginal(), xml);
        // Has to follow the checks above, since it also drops the till number and the sale's key
        // that ClearSessao kept.
        canc.Clear();
        QCOMPARE(canc.ide.numeroCaixa, 0);
        QVERIFY(canc.infCFe.chCanc.isEmpty());

        TLoteCFeCancCollection lote;
        TCFeCanc *novo = lote.New();
        QCOMPARE(lote.Count(), 1);
        // A document created through the batch starts with accent removal on and an indentation of
        // 3, with nothing set by the caller.
        QVERIFY(novo->RetirarAcentos);
        QCOMPARE(novo->TamanhoIdentacao, 3);
    }

    void arquivos()
    {
        // Qt replaces XXXXXX with a unique suffix and deletes the folder when this object goes out
        // of scope. Being declared first, it outlives the QFile objects below, which are closed
        // before the folder is removed.
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/cfecanc-XXXXXX"));
        QVERIFY(pasta.isValid());
        const QString nome = pasta.filePath(QStringLiteral("ADC") + cfecancChave + QStringLiteral(".xml"));
        // A stored file as the device left it, with line breaks of its own: read back byte for byte.
        TCFeCanc emitido;
        cfecancTestePedido(emitido);
        cfecancTesteEmitido(emitido);
        emitido.IdentarXML = true;
        // GerarXML did not write the two extra line feeds, so they survive only if the loaded
        // bytes themselves are kept.
        const QByteArray texto = emitido.GerarXML(false) + "\n\n";
        QFile arquivo(nome);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(texto);
        // Closing flushes the buffered bytes; without it LoadFromFile could find an incomplete
        // file.
        arquivo.close();

        TCFeCanc canc;
        QVERIFY(canc.LoadFromFile(nome));
        QCOMPARE(canc.NomeArquivo, nome);
        QCOMPARE(canc.AsXMLString(), texto);
        QCOMPARE(canc.infCFe.chCanc, cfecancVenda);
        QCOMPARE(canc.ide.nCFe, 12);

        const QString copia = pasta.filePath(QStringLiteral("copia.xml"));
        // Saving writes the loaded bytes back, not newly generated XML, and moves NomeArquivo to
        // the copy.
        QVERIFY(canc.SaveToFile(copia));
        QCOMPARE(canc.NomeArquivo, copia);
        QFile gravada(copia);
        QVERIFY(gravada.open(QIODevice::ReadOnly));
        QCOMPARE(gravada.readAll(), texto);

        // A failed write names the file and leaves nothing half written.
        const QString semPasta = pasta.filePath(QStringLiteral("nao/existe.xml"));
        try {
            // The folder nao does not exist, so the file cannot be created. If no exception comes,
            // QFAIL records the failure and returns from the test.
            canc.SaveToFile(semPasta);
            QFAIL("no error");
        } catch (const PdvError &e) {
            QVERIFY(e.message().contains(semPasta));
        }
        QVERIFY_THROWS_EXCEPTION(PdvError, canc.LoadFromFile(semPasta));
        // A failed save or load must not touch NomeArquivo, which still names the last file that
        // worked.
        QCOMPARE(canc.NomeArquivo, copia);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
PDV_TEST_GUILESS_MAIN(TstCfeCanc)
#include "tst_cfecanc.moc"
