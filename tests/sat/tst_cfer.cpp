/*
 * Checks that the CF-e model turns its fields into XML and reads them back without loss, both in
 * memory and through files. One builder fills a model completely, and two small text builders make
 * documents by hand for cases the writer would not produce. The round trip compares bytes, while
 * the reading tests compare single fields after SetXMLString. A text that carries the device's
 * serial number replaces what the model held, and one without it adds to it, so the order of reads
 * into one model matters. The file test adds names, line ends, accents and errors.
 */
#include <sat/cfe.h>
#include <sat/cfer.h>

#include "cfeteste.h"

#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

namespace {

// The bare 44 digits, without the "CFe" prefix; tests that need the prefix put it in front
// themselves. Digits 7 to 20 are the issuer's CNPJ, 11222333000181.
const QString cferChave = QStringLiteral("35150811222333000181599000026310000111111111");

// A full issued CF-e with every group the writer knows: a taxed product with its observation, a service and
// fuel; a recipient, a delivery address, two card payments, totals, observations and the signature.
void cferTesteCompleto(TCFe &cfe)
{
    // The sale has to be laid down first: it supplies the one item and the one payment that the
    // code below takes with Items(0) and changes in place.
    CfeTeste::venda(cfe);
    CfeTeste::emitido(cfe);
    // The second argument of fromDecimal is the number of decimal places, so 9 with 2 is version
    // 0.09.
    cfe.infCFe.versao = Currency::fromDecimal(9, 2);
    cfe.infCFe.versaoDadosEnt = Currency::fromDecimal(9, 2);
    cfe.infCFe.ID = cferChave;
    cfe.ide.tpAmb = taProducao;
    cfe.Emit.cRegTrib = RTRegimeNormal;
    cfe.Emit.IM = QStringLiteral("12345");
    cfe.Emit.cRegTribISSQN = RTISSMEEPP;
    cfe.Emit.indRatISSQN = irNao;
    cfe.Emit.xFant = QStringLiteral("ROUPAS & CIA");
    cfe.Emit.EnderEmit.xCpl = QStringLiteral("LOJA 2");
    cfe.Dest.CNPJCPF = QStringLiteral("11144477735");
    cfe.Dest.xNome = QStringLiteral("MARIA DA SILVA");
    cfe.Entrega.xLgr = QStringLiteral("AV PAULISTA");
    cfe.Entrega.nro = QStringLiteral("1000");
    cfe.Entrega.xBairro = QStringLiteral("BELA VISTA");
    cfe.Entrega.xMun = QStringLiteral("SAO PAULO");
    cfe.Entrega.UF = QStringLiteral("SP");

    TCFe::TDetCollectionItem &produto = *cfe.Det.Items(0);
    produto.Prod.cEAN = QStringLiteral("7891234567895");
    produto.Prod.NCM = QStringLiteral("61091000");
    produto.Prod.CEST = QStringLiteral("2806300");
    // 2.5 at 19.90 gives 49.75, which is the PIS base further down. Keep the two in step when
    // either changes.
    produto.Prod.qCom = 2.5;
    produto.Prod.vUnCom = 19.9;
    produto.Prod.vDesc = Currency(1);
    produto.Prod.vRatDesc = Currency::fromDecimal(50, 2);
    TCFe::TobsFiscoDetCollectionItem *obsDet = produto.Prod.obsFiscoDet.New();
    obsDet->xCampoDet = QStringLiteral("Cod.Prod");
    obsDet->xTextoDet = QStringLiteral("123");
    produto.Imposto.vItem12741 = Currency::fromDecimal(512, 2);
    produto.Imposto.ICMS.CST = cst00;
    produto.Imposto.ICMS.orig = oeEstrangeiraAdquiridaBrasil;
    // The ICMS rate is held as a whole percentage, 18, unlike the PIS rates below, which are
    // fractions.
    produto.Imposto.ICMS.pICMS = Currency(18);
    produto.Imposto.ICMS.vICMS = Currency::fromDecimal(891, 2);
    produto.Imposto.PIS.CST = pis01;
    produto.Imposto.PIS.vBC = Currency::fromDecimal(4975, 2);
    // 165 with four places is 0.0165, that is 1.65 percent. On the base of 49.75 it gives 0.8209,
    // held as 0.82.
    produto.Imposto.PIS.pPIS = Currency::fromDecimal(165, 4);
    produto.Imposto.PIS.vPIS = Currency::fromDecimal(82, 2);
    produto.Imposto.PISST.vBc = Currency(10);
    produto.Imposto.PISST.pPis = Currency::fromDecimal(65, 4);
    produto.Imposto.PISST.vPIS = Currency::fromDecimal(7, 2);
    produto.Imposto.COFINS.CST = cof99;
    // COFINS is charged by quantity here, so there is no base or percentage: 3 units at 0.12 make
    // 0.36. Together with the PIS above, the item covers both ways of stating a tax.
    produto.Imposto.COFINS.qBCProd = Currency(3);
    produto.Imposto.COFINS.vAliqProd = Currency::fromDecimal(12, 2);
    produto.Imposto.COFINS.vCOFINS = Currency::fromDecimal(36, 2);
    produto.Imposto.COFINSST.qBCProd = Currency(2);
    produto.Imposto.COFINSST.vAliqProd = Currency::fromDecimal(5, 2);
    produto.Imposto.COFINSST.vCOFINS = Currency::fromDecimal(10, 2);

    // The service fills ISSQN and leaves ICMS alone. New appends the item but its number is set by
    // hand, so nItem has to follow the position.
    TCFe::TDetCollectionItem &servico = *cfe.Det.New();
    servico.nItem = 2;
    servico.Prod.cProd = QStringLiteral("S1");
    servico.Prod.xProd = QStringLiteral("AJUSTE DE BAINHA");
    servico.Prod.CFOP = QStringLiteral("5933");
    servico.Prod.uCom = QStringLiteral("SV");
    servico.Prod.qCom = 1;
    servico.Prod.vUnCom = 15;
    servico.infAdProd = QStringLiteral("Entrega em 2 dias");
    servico.Imposto.ISSQN.cNatOp = 1;
    // The price of 15 less this deduction of 1 leaves the base of 14, and 5 percent of that is the
    // 0.70 below. The ISSQN totals repeat both figures.
    servico.Imposto.ISSQN.vDeducISSQN = Currency(1);
    servico.Imposto.ISSQN.vBC = Currency(14);
    servico.Imposto.ISSQN.vAliq = Currency(5);
    servico.Imposto.ISSQN.vISSQN = Currency::fromDecimal(70, 2);
    servico.Imposto.ISSQN.cMunFG = 3550308;
    servico.Imposto.ISSQN.cListServ = QStringLiteral("14.01");
    servico.Imposto.ISSQN.indIncFisc = iiSim;
    servico.Imposto.PIS.CST = pis04;
    servico.Imposto.COFINS.CST = cof06;

    TCFe::TDetCollectionItem &combustivel = *cfe.Det.New();
    combustivel.nItem = 3;
    combustivel.Prod.cProd = QStringLiteral("G");
    combustivel.Prod.xProd = QStringLiteral("GASOLINA");
    combustivel.Prod.CFOP = QStringLiteral("5656");
    combustivel.Prod.uCom = QStringLiteral("L");
    // Quantity and price both use three decimals. idaEVolta expects 5.499 back, so a writer or
    // reader that cut the price to two places would be noticed.
    combustivel.Prod.qCom = 10.123;
    combustivel.Prod.vUnCom = 5.499;
    combustivel.Prod.EhCombustivel = true;
    combustivel.Imposto.ICMS.CST = cst60;
    combustivel.Imposto.PIS.CST = pis49;
    combustivel.Imposto.COFINS.CST = cof49;

    cfe.Total.ICMSTot.vICMS = Currency::fromDecimal(891, 2);
    cfe.Total.ICMSTot.vDesc = Currency(1);
    cfe.Total.ISSQNtot.vBC = Currency(14);
    cfe.Total.ISSQNtot.vISS = Currency::fromDecimal(70, 2);
    // The two PIS totals differ on purpose of the check: with 1 and 2, a reader that swapped the
    // plain value and the ST value would fail in idaEVolta.
    cfe.Total.ISSQNtot.vPIS = Currency(1);
    cfe.Total.ISSQNtot.vPISST = Currency(2);
    cfe.Total.DescAcrEntr.vDescSubtot = Currency::fromDecimal(50, 2);
    cfe.Total.vCFeLei12741 = Currency::fromDecimal(512, 2);
    // Turns the sale's existing payment into a credit card one, with administrator and
    // authorization. The payment added below has neither, so the optional fields are covered both
    // present and absent.
    cfe.Pagto.Items(0)->cMP = mpCartaodeCredito;
    cfe.Pagto.Items(0)->cAdmC = 5;
    cfe.Pagto.Items(0)->cAut = QStringLiteral("A1B2");
    TCFe::TMPCollectionItem *mp = cfe.Pagto.New();
    mp->cMP = mpPagamentoInstantaneo;
    mp->vMP = Currency(100);
    cfe.Pagto.vTroco = Currency::fromDecimal(350, 2);
    cfe.InfAdic.infCpl = QStringLiteral("Volte sempre");
    TCFe::TobsFiscoCollectionItem *obs = cfe.obsFisco.New();
    obs->xCampo = QStringLiteral("xCampo1");
    obs->xTexto = QStringLiteral("xTexto1");
    // The signature texts are only carried through, and no test here verifies them. They are
    // needed because idaEVolta looks for the Signature element in the XML.
    cfe.signature.SetDigestValue(QStringLiteral("ZGlnZXN0"));
    cfe.signature.SetSignatureValue(QStringLiteral("YXNzaW5hdHVyYQ=="));
    cfe.signature.SetX509Certificate(QStringLiteral("Y2VydGlmaWNhZG8="));
}

// Wraps attributes and children in the smallest CF-e document. Both texts go in as given, with
// nothing escaped, so a caller can pass broken or unusual markup. The result is UTF-8, as the
// declaration says, which the accent check in arquivos relies on.
QByteArray cferDocumento(const QString &infCFe, const QString &corpo)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe ") + infCFe + QLatin1Char('>')
            + corpo + QStringLiteral("</infCFe></CFe>"))
        .toUtf8();
}

// The quote character is a parameter so that the same item can be written as nItem="7" or
// nItem='7'. The number is text, which lets leitura pass "x".
QString cferItem(const QString &numero, const QString &produto, const QString &aspas = QStringLiteral("\""))
{
    return QStringLiteral("<det nItem=") + aspas + numero + aspas + QStringLiteral("><prod><cProd>") + produto
           + QStringLiteral("</cProd></prod><imposto></imposto></det>");
}

} // namespace

// Each test builds its own models, so the tests share no state and can run in any order. impostos
// is run once for each row of impostos_data.
class TstCfeR : public QObject {
    Q_OBJECT
private slots:
    // Writes the full model, reads the text into a second model, spot-checks fields that are easy
    // to lose, then compares the rewritten text with the first one byte for byte.
    void idaEVolta()
    {
        TCFe original;
        cferTesteCompleto(original);
        const QByteArray xml = original.GerarXML(false);
        // The trade name contains an ampersand, so a writer that left it unescaped would already
        // fail here.
        QVERIFY(CfeTeste::bemFormado(xml));
        QVERIFY(xml.contains("<Signature "));

        // What the device returns reads back into a model that writes the same document again.
        TCFe lido;
        lido.SetXMLString(xml);
        QCOMPARE(lido.Det.Count(), 3);
        QCOMPARE(lido.infCFe.ID, cferChave);
        QCOMPARE(lido.Det.Items(0)->Prod.qCom, 2.5);
        QCOMPARE(lido.Det.Items(2)->Prod.vUnCom, 5.499);
        QVERIFY(lido.Det.Items(2)->Prod.EhCombustivel);
        QCOMPARE(lido.Det.Items(0)->Prod.obsFiscoDet.Items(0)->xCampoDet, QStringLiteral("Cod.Prod"));
        QCOMPARE(lido.Emit.xFant, QStringLiteral("ROUPAS & CIA"));
        QCOMPARE(lido.ide.dEmi(), QDate(2015, 8, 20));
        QCOMPARE(lido.ide.hEmi(), QTime(14, 30, 5));
        QCOMPARE(lido.Total.ISSQNtot.vPIS, Currency(1));
        QCOMPARE(lido.Total.ISSQNtot.vPISST, Currency(2));
        QCOMPARE(lido.Pagto.Items(0)->cAut, QStringLiteral("A1B2"));
        QCOMPARE(lido.signature.URI(), cferChave);
        // Equal bytes also cover what the field checks above leave out, such as element order,
        // number of decimals and escaping.
        QCOMPARE(lido.AsXMLString(), xml);
        // After the clearing, the same text must give the same document again. Anything left over
        // from the first read, such as doubled items, would appear in the output.
        lido.ClearSessao();
        lido.SetXMLString(xml);
        QCOMPARE(lido.GerarXML(false), xml);
    }

    // Reads several hand-written documents into the same model one after another, so each step
    // also shows what happens to the content of the step before.
    void leitura()
    {
        // The device's key carries the "CFe" prefix; the model holds the 44 digits.
        TCFe cfe;
        cfe.SetXMLString(cferDocumento(QStringLiteral("versao=\"0.07\" versaoDadosEnt=\"0.07\" versaoSB=\"010000\" Id=\"CFe")
                                           + cferChave + QLatin1Char('"'),
                                       QStringLiteral("<ide><nserieSAT>900002631</nserieSAT></ide>")
                                           + cferItem("1", "A") + cferItem("2", "B") + cferItem("3", "C")
                                           + QStringLiteral("<total></total>")));
        QCOMPARE(cfe.infCFe.ID, cferChave);
        // The attribute "010000" is read as a number, so its leading zero is gone and 10000
        // remains.
        QCOMPARE(cfe.infCFe.versaoSB, 10000);
        QCOMPARE(cfe.Det.Count(), 3);
        QCOMPARE(cfe.Det.Items(2)->nItem, 3);
        QCOMPARE(cfe.Det.Items(2)->Prod.cProd, QStringLiteral("C"));
        // On writing, the Id comes out as the bare digits, although the text that was read had the
        // prefix.
        QVERIFY(cfe.GerarXML(false).contains(QStringLiteral("Id=\"%1\"").arg(cferChave).toUtf8()));

        // Apostrophes, a repeated number, and an issued document that clears what was there.
        cfe.SetXMLString(cferDocumento(QStringLiteral("versao='0.07' Id='CFe") + cferChave + QLatin1Char('\''),
                                       QStringLiteral("<ide><nserieSAT>1</nserieSAT></ide>") + cferItem("7", "A", "'")
                                           + cferItem("7", "B", "'") + QStringLiteral("<total></total>")));
        QCOMPARE(cfe.infCFe.ID, cferChave);
        // Two items, not five: the three from the previous document were dropped. Both items
        // numbered 7 are kept as well, so the number is not used as a unique key.
        QCOMPARE(cfe.Det.Count(), 2);
        QCOMPARE(cfe.Det.Items(0)->nItem, 7);
        QCOMPARE(cfe.Det.Items(1)->Prod.cProd, QStringLiteral("B"));

        // This document has an item but no total element after it. The item is not taken, and the
        // two earlier ones are gone too, hence the count of 0.
        cfe.SetXMLString(cferDocumento(QStringLiteral("versao=\"0.07\""),
                                       QStringLiteral("<ide><nserieSAT>1</nserieSAT></ide>") + cferItem("1", "A")));
        QCOMPARE(cfe.Det.Count(), 0);

        // An item number that is not numeric is an error and does not quietly become 0. The total
        // element is present so that the item is really read.
        QVERIFY_THROWS_EXCEPTION(PdvError, cfe.SetXMLString(cferDocumento(
                                               QStringLiteral("versao=\"0.07\""),
                                               cferItem("x", "A") + QStringLiteral("<total></total>"))));
    }

    // The enum values travel as int, which a test data column holds without registering each enum
    // as a metatype.
    void impostos_data()
    {
        QTest::addColumn<QString>("icms");
        QTest::addColumn<int>("csosn");
        QTest::addColumn<int>("cst");
        QTest::addColumn<int>("orig");
        QTest::addColumn<bool>("combustivel");

        QTest::newRow("Simples 102") << "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
                                     << int(csosn102) << int(cstVazio) << int(oeNacional) << false;
        // The group is called ICMS40 but the CST inside says 41. The value must come from the CST
        // element and not from the group's name.
        QTest::newRow("ICMS sem CSOSN") << "<ICMS><ICMS40><Orig>2</Orig><CST>41</CST></ICMS40></ICMS>"
                                        << int(csosnVazio) << int(cst41) << int(oeEstrangeiraAdquiridaBrasil) << true;
        // Codes outside the tables are tolerated: origin X falls back to national and CST 77 to
        // empty, with no exception.
        QTest::newRow("código fora da tabela") << "<ICMS><ICMS00><Orig>X</Orig><CST>77</CST></ICMS00></ICMS>"
                                               << int(csosnVazio) << int(cstVazio) << int(oeNacional) << false;
    }
    // Puts the row's ICMS group into a one-item document and checks the codes read from it, with a
    // fixed PIS group next to it.
    void impostos()
    {
        QFETCH(QString, icms);
        QFETCH(int, csosn);
        QFETCH(int, cst);
        QFETCH(int, orig);
        QFETCH(bool, combustivel);

        // The rule indicator decides whether the item counts as fuel: T does, A does not.
        const QString regra = combustivel ? QStringLiteral("T") : QStringLiteral("A");
        TCFe cfe;
        cfe.SetXMLString(cferDocumento(QStringLiteral("versao=\"0.07\""),
                                       QStringLiteral("<det nItem=\"1\"><prod><indRegra>") + regra
                                           + QStringLiteral("</indRegra></prod><imposto>") + icms
                                           + QStringLiteral("<PIS><PISNT><CST>07</CST></PISNT></PIS></imposto></det><total/>")));
        QCOMPARE(cfe.Det.Count(), 1);
        const TCFe::TDetCollectionItem &det = *cfe.Det.Items(0);
        QCOMPARE(int(det.Imposto.ICMS.CSOSN), csosn);
        QCOMPARE(int(det.Imposto.ICMS.CST), cst);
        QCOMPARE(int(det.Imposto.ICMS.orig), orig);
        QCOMPARE(det.Prod.EhCombustivel, combustivel);
        QCOMPARE(det.Imposto.PIS.CST, pis07);
        // The document has no COFINS group, so cof01 is what an item holds when nothing was read
        // for it.
        QCOMPARE(det.Imposto.COFINS.CST, cof01);
    }

    // The observations sit inside infAdic in layout 0.07 and beside it in 0.08. Both places must
    // end up in the top-level collection.
    void observacoes()
    {
        const QString obs = QStringLiteral("<obsFisco xCampo=\"a\"><xTexto>1</xTexto></obsFisco>"
                                           "<obsFisco xCampo=\"b\"><xTexto>2</xTexto></obsFisco>");
        TCFe v007;
        v007.SetXMLString(cferDocumento(QStringLiteral("versao=\"0.07\""),
                                        QStringLiteral("<ide><nserieSAT>1</nserieSAT></ide><infAdic><infCpl>c</infCpl>")
                                            + obs + QStringLiteral("</infAdic>")));
        QCOMPARE(v007.InfAdic.infCpl, QStringLiteral("c"));
        QCOMPARE(v007.InfAdic.obsFisco.Count(), 2);
        // For 0.07 the same two entries are found in both collections, so code that reads the
        // top-level one works for either layout.
        QCOMPARE(v007.obsFisco.Count(), 2);
        QCOMPARE(v007.obsFisco.Items(1)->xCampo, QStringLiteral("b"));
        QCOMPARE(v007.obsFisco.Items(1)->xTexto, QStringLiteral("2"));

        TCFe v008;
        v008.SetXMLString(cferDocumento(QStringLiteral("versao=\"0.08\""),
                                        QStringLiteral("<ide><nserieSAT>1</nserieSAT></ide><infAdic></infAdic>") + obs));
        QCOMPARE(v008.InfAdic.obsFisco.Count(), 0);
        QCOMPARE(v008.obsFisco.Count(), 2);
        QCOMPARE(v008.obsFisco.Items(0)->xCampo, QStringLiteral("a"));
    }

    // Reads the same application text twice into one model. One item and one payment per read must
    // give two of each.
    void formaAplicacaoSoma()
    {
        // A text without a device part adds to the model; the station's issuer data stays where the text has none.
        TCFe cfe;
        // Set before the reads, because the check below is that a name missing from the text does
        // not blank this one.
        cfe.Emit.xNome = QStringLiteral("LOJA");
        TCFe venda;
        CfeTeste::venda(venda);
        const QByteArray aplicacao = venda.GerarXML(true);
        cfe.SetXMLString(aplicacao);
        cfe.SetXMLString(aplicacao);
        QCOMPARE(cfe.Det.Count(), 2);
        QCOMPARE(cfe.Pagto.Count(), 2);
        QCOMPARE(cfe.Emit.xNome, QStringLiteral("LOJA"));
        QCOMPARE(cfe.Emit.CNPJ, QStringLiteral("11222333000181"));
        QCOMPARE(cfe.ide.numeroCaixa, 1);
        QCOMPARE(cfe.infCFe.versaoDadosEnt, Currency::fromDecimal(7, 2));
    }

    // Goes through saving, loading, a file with accents and two failures, in a temporary folder
    // that is removed when the test ends.
    void arquivos()
    {
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/cfer-XXXXXX"));
        QVERIFY(pasta.isValid());
        const QString nome = pasta.filePath(QStringLiteral("AD") + cferChave + QStringLiteral(".xml"));

        TCFe original;
        cferTesteCompleto(original);
        QVERIFY(original.SaveToFile(nome));
        QCOMPARE(original.NomeArquivo, nome);
        QFile gravado(nome);
        QVERIFY(gravado.open(QIODevice::ReadOnly));
        // The saved file holds exactly the bytes of XMLOriginal, with no line break added.
        QCOMPARE(gravado.readAll(), original.XMLOriginal());

        TCFe lido;
        QVERIFY(lido.LoadFromFile(nome));
        QCOMPARE(lido.NomeArquivo, nome);
        QCOMPARE(lido.Det.Count(), 3);
        // Loading is not neutral: XMLOriginal of the loaded model ends in one CR LF more than the
        // file has.
        QCOMPARE(lido.XMLOriginal(), original.XMLOriginal() + "\r\n");

        // Accents of a stored UTF-8 file survive the code page of the station.
        QFile acentos(pasta.filePath(QStringLiteral("acentos.xml")));
        QVERIFY(acentos.open(QIODevice::WriteOnly));
        acentos.write(cferDocumento(QStringLiteral("versao=\"0.07\""),
                                    QStringLiteral("<ide><nserieSAT>1</nserieSAT></ide><emit><xNome>Confecções São João</xNome></emit>")));
        // Closing flushes the buffered bytes to disk, otherwise the load below could read an empty
        // file.
        acentos.close();
        QVERIFY(lido.LoadFromFile(acentos.fileName()));
        QCOMPARE(lido.Emit.xNome, QStringLiteral("Confecções São João"));

        const QString ausente = pasta.filePath(QStringLiteral("nao-existe.xml"));
        try {
            lido.LoadFromFile(ausente);
            // Reached only if the load did not throw. QFAIL ends the test, so a missing exception
            // cannot pass unnoticed.
            QFAIL("no error");
        } catch (const PdvError &e) {
            QVERIFY(e.message().contains(ausente));
        }
        try {
            // A folder is given as the target, so the write must fail. The check after it makes
            // sure the attempt left the folder in place.
            original.SaveToFile(pasta.path());
            QFAIL("no error");
        } catch (const PdvError &e) {
            QVERIFY(e.message().contains(pasta.path()));
        }
        QVERIFY(QDir(pasta.path()).exists());
    }
};

// Nothing here draws or shows a window, so the main without a GUI is enough. The moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
PDV_TEST_GUILESS_MAIN(TstCfeR)
#include "tst_cfer.moc"
