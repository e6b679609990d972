/*
 * Checks the XML that TCFeW writes from a TCFe, in the application form (true) and the complete
 * form (false). Most tests fill their own model with venda, add emitido where the complete form is
 * wanted, change a few fields and then compare fragments of the text and the list of alerts. The
 * writer reads the model again on each GerarXml call, so some tests alter the model or the options
 * between calls on one writer. The last tests turn to the model itself: what its clearing methods
 * keep, its initial values and how it holds XML text.
 */
#include <sat/cfe.h>
#include <sat/cfew.h>

#include "cfeteste.h"

#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <functional>

namespace {

using CfeTesteAjuste = std::function<void(TCFe &)>;

// An empty list gives an empty string, which the data tables use to mean that no alert is
// expected. A single alert comes back unchanged, so it can be compared with its full text.
QString cfeTesteAlertas(const TCFeW &w)
{
    return w.Gerador.ListaDeAlertas.join(QLatin1Char('\n'));
}

} // namespace

// Lets the test table carry the adjustment functions as a column. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and ahead of the class that uses the
// type.
Q_DECLARE_METATYPE(CfeTesteAjuste)

class TstCfe : public QObject {
    Q_OBJECT
private slots:
    // Uses both ways to the XML: the writer directly, for its alerts, and GerarXML of the model,
    // which puts the XML declaration in front and returns bytes.
    void formaAplicacao()
    {
        TCFe cfe;
        CfeTeste::venda(cfe);
        TCFeW w(cfe);
        QVERIFY2(w.GerarXml(true), qPrintable(cfeTesteAlertas(w)));

        const QByteArray xml = cfe.GerarXML(true);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\"><ide>"));
        QVERIFY(xml.contains("<CNPJ>16716114000172</CNPJ>"));
        // Numbers are padded to the width of their tag, here 1 to 001. The empty dest and the zero
        // vCFeLei12741 below are written even though the sale sets neither.
        QVERIFY(xml.contains("<numeroCaixa>001</numeroCaixa>"));
        QVERIFY(xml.contains("<dest></dest>"));
        QVERIFY(xml.contains("<vCFeLei12741>0.00</vCFeLei12741>"));
        QVERIFY(xml.contains("<MP><cMP>01</cMP><vMP>10.00</vMP></MP>"));
        QVERIFY(xml.contains("<IE>111111111111</IE>"));
        QVERIFY(xml.contains("<det nItem=\"1\"><prod><cProd>123</cProd><xProd>CAMISETA</xProd><CFOP>5102</CFOP>"));
        // Parts that belong to the complete form. cRegTrib is on the list although venda sets it,
        // so the form decides here and not whether the field is filled. The search is for exact
        // text: "versao=" does not match versaoDadosEnt.
        for (const char *ausente : {"versao=", "Id=", "<cUF>", "<vCFe>", "<vTroco>", "<Signature", "<xNome>",
                                    "<enderEmit>", "<cRegTrib>", "<vProd>", "<vItem>", "<vPIS>"})
            QVERIFY2(!xml.contains(ausente), ausente);
        QVERIFY(CfeTeste::bemFormado(xml));
        // GerarXML also keeps its result in the model, byte for byte what it returned.
        QCOMPARE(cfe.XMLOriginal(), xml);
    }

    // Goes through the complete form once and then through the signature options on the same
    // writer. The text is taken from Gerador, which holds it without the XML declaration, hence
    // the start at the CFe tag.
    void formaCompleta()
    {
        TCFe cfe;
        CfeTeste::venda(cfe);
        CfeTeste::emitido(cfe);
        TCFeW w(cfe);
        QVERIFY2(w.GerarXml(false), qPrintable(cfeTesteAlertas(w)));
        const QString xml = w.Gerador.ArquivoFormatoXML;
        // The long prefix fixes the order of attributes and tags as well as their formats: 10000
        // becomes 010000, 11 becomes 000011, 14:30:05 becomes 143005. Neither helper sets tpAmb,
        // so its 2 is the model's initial value.
        QVERIFY(xml.startsWith(QStringLiteral("<CFe><infCFe versao=\"0.07\" versaoDadosEnt=\"0.07\" versaoSB=\"010000\" "
                                              "Id=\"CFe35150811222333000181599000026310000111111111\"><ide><cUF>35</cUF>"
                                              "<cNF>111111</cNF><mod>59</mod><nserieSAT>900002631</nserieSAT>"
                                              "<nCFe>000011</nCFe><dEmi>20150820</dEmi><hEmi>143005</hEmi><cDV>1</cDV>"
                                              "<tpAmb>2</tpAmb>")));
        // A house number made of digits is padded to three places, so "5" is written as 005.
        QVERIFY(xml.contains(QStringLiteral("<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>005</nro>")));
        QVERIFY(xml.contains(QStringLiteral("<CEP>01001000</CEP></enderEmit><IE>111111111111</IE><cRegTrib>1</cRegTrib>")));
        QVERIFY(xml.contains(QStringLiteral("<ICMSTot><vICMS>0.00</vICMS><vProd>10.00</vProd>")));
        QVERIFY(xml.contains(QStringLiteral("</ICMSTot><vCFe>10.00</vCFe><vCFeLei12741>0.00</vCFeLei12741></total>")));
        QVERIFY(xml.contains(QStringLiteral("</MP><vTroco>0.00</vTroco></pgto>")));
        QVERIFY(xml.endsWith(QStringLiteral("</infCFe></CFe>")));
        // The file name is the ID without its leading "CFe", followed by "-cfe.xml".
        QCOMPARE(w.ObterNomeArquivo(), QStringLiteral("35150811222333000181599000026310000111111111-cfe.xml"));

        // An unsigned document gets the element only when the option asks for it always.
        w.Opcoes.GerarTagAssinatura = taSempre;
        QVERIFY(w.GerarXml(false));
        const QString assinado = w.Gerador.ArquivoFormatoXML;
        QVERIFY(assinado.contains(QStringLiteral("</infCFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
        // The reference also takes the ID without "CFe", and with no "#" in front.
        QVERIFY(assinado.contains(QStringLiteral("<Reference URI=\"35150811222333000181599000026310000111111111\">")));
        QVERIFY(assinado.endsWith(QStringLiteral("</Signature></CFe>")));
        // The signature fields are still empty at this point, so this option writes the element
        // too. It is left out once the three fields below are filled, with the option unchanged.
        w.Opcoes.GerarTagAssinatura = taSomenteParaNaoAssinada;
        QVERIFY(w.GerarXml(false));
        QVERIFY(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<Signature ")));
        // Set between two calls with the same option, so that the state of the signature is the
        // sole difference between the two results. This relies on the writer seeing changes made
        // to the model after it was constructed.
        cfe.signature.SetDigestValue(QStringLiteral("ZGlnZXN0"));
        cfe.signature.SetSignatureValue(QStringLiteral("YXNzaW5hdHVyYQ=="));
        cfe.signature.SetX509Certificate(QStringLiteral("Y2VydA=="));
        QVERIFY(w.GerarXml(false));
        QVERIFY(!w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<Signature ")));
        // From here the document counts as signed: this option writes the element with the stored
        // values, and taNunca leaves it out all the same.
        w.Opcoes.GerarTagAssinatura = taSomenteSeAssinada;
        QVERIFY(w.GerarXml(false));
        QVERIFY(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<DigestValue>ZGlnZXN0</DigestValue>")));
        w.Opcoes.GerarTagAssinatura = taNunca;
        QVERIFY(w.GerarXml(false));
        QVERIFY(!w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<Signature ")));

        QVERIFY(CfeTeste::bemFormado(cfe.GerarXML(false)));
    }

    // Each row gives, in the order of the columns, a change to the base sale, the form to write,
    // fragments that must and must not appear, and the exact alert text. An empty alert also means
    // that GerarXml must return true.
    void grupos_data()
    {
        QTest::addColumn<CfeTesteAjuste>("ajuste");
        QTest::addColumn<bool>("aplicacao");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::addColumn<QString>("alerta");

        QTest::newRow("combustível trunca com três casas")
            << CfeTesteAjuste([](TCFe &c) {
                   // The row leaves indRegra alone: the fuel flag by itself brings both the T and
                   // the third decimal, so 5.499 stays 5.499.
                   c.Det.Items(0)->Prod.EhCombustivel = true;
                   c.Det.Items(0)->Prod.vUnCom = 5.499;
               })
            << true << QStringList{"<vUnCom>5.499</vUnCom><indRegra>T</indRegra>"} << QStringList{} << "";
        QTest::newRow("não combustível arredonda com duas")
            << CfeTesteAjuste([](TCFe &c) {
                   // Asks for truncation on an item that is not fuel, and the writer still gives
                   // A. The price goes to two places by rounding, 5.499 to 5.50, where truncation
                   // would have given 5.49.
                   c.Det.Items(0)->Prod.indRegra = irTruncamento;
                   c.Det.Items(0)->Prod.vUnCom = 5.499;
               })
            << true << QStringList{"<vUnCom>5.50</vUnCom><indRegra>A</indRegra>"} << QStringList{} << "";
        QTest::newRow("Simples com CSOSN 900")
            << CfeTesteAjuste([](TCFe &c) {
                   // This code has a group of its own with the rate in it. The value vICMS stays
                   // out because the row uses the application form.
                   c.Det.Items(0)->Imposto.ICMS.CSOSN = csosn900;
                   c.Det.Items(0)->Imposto.ICMS.pICMS = Currency(18);
               })
            << true << QStringList{"<ICMS><ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>18.00</pICMS></ICMSSN900></ICMS>"}
            << QStringList{"<vICMS>"} << "";
        // No tag is written inside ICMS for this code, and that raises no alert.
        QTest::newRow("Simples com CSOSN 101 fica vazio")
            << CfeTesteAjuste([](TCFe &c) { c.Det.Items(0)->Imposto.ICMS.CSOSN = csosn101; }) << true
            << QStringList{"<ICMS></ICMS>"} << QStringList{} << "";
        QTest::newRow("regime normal tributado")
            << CfeTesteAjuste([](TCFe &c) {
                   // With this regime the writer goes by CST; the CSOSN that venda left in the
                   // item plays no part. The value 1.80 is 18% of 10.00, set by hand, and shows
                   // because the row uses the complete form.
                   c.Emit.cRegTrib = RTRegimeNormal;
                   c.Det.Items(0)->Imposto.ICMS.CST = cst00;
                   c.Det.Items(0)->Imposto.ICMS.pICMS = Currency(18);
                   c.Det.Items(0)->Imposto.ICMS.vICMS = Currency::fromDecimal(180, 2);
               })
            << false << QStringList{"<ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS>"}
            << QStringList{} << "";
        QTest::newRow("regime normal isento")
            << CfeTesteAjuste([](TCFe &c) {
                   c.Emit.cRegTrib = RTRegimeNormal;
                   // CST 60 is written inside the ICMS40 group, so the group's name does not
                   // always match the code it holds.
                   c.Det.Items(0)->Imposto.ICMS.CST = cst60;
                   c.Det.Items(0)->Imposto.ICMS.orig = oeEstrangeiraImportacaoDireta;
               })
            << true << QStringList{"<ICMS><ICMS40><Orig>1</Orig><CST>60</CST></ICMS40></ICMS>"} << QStringList{} << "";
        QTest::newRow("situação sem texto deixa CST vazio")
            << CfeTesteAjuste([](TCFe &c) {
                   // This enumerator has no text to write. The tag comes out empty and is
                   // reported, yet the rest of the XML is still produced and stays well formed.
                   c.Emit.cRegTrib = RTRegimeNormal;
                   c.Det.Items(0)->Imposto.ICMS.CST = cst01;
               })
            << true << QStringList{"<ICMS00><Orig>0</Orig><CST/>"} << QStringList{}
            << "TAG:<CFe><det nItem=\"1\"><imposto><ICMS><ICMS00> ID:N07/CST(Código da situação tributária) - Nenhum valor informado.";
        QTest::newRow("serviço no lugar do ICMS")
            << CfeTesteAjuste([](TCFe &c) {
                   // The service data takes the place of the ICMS group. The rate is padded to
                   // three digits before the point, 2 giving 002.00, and indIncFisc is 2 without
                   // being set because the model starts with iiNao.
                   c.Det.Items(0)->Imposto.ISSQN.cNatOp = 1;
                   c.Det.Items(0)->Imposto.ISSQN.vAliq = Currency(2);
               })
            << true << QStringList{"<ISSQN><vDeducISSQN>0.00</vDeducISSQN><vAliq>002.00</vAliq><cNatOp>01</cNatOp><indIncFisc>2</indIncFisc></ISSQN>"}
            << QStringList{"<ICMS>"} << "";
        // The nature of the operation alone is enough to drop ICMS but not to write ISSQN, so PIS
        // comes first inside imposto. This is why the other service rows also set vAliq.
        QTest::newRow("serviço sem valores não tem grupo de imposto")
            << CfeTesteAjuste([](TCFe &c) { c.Det.Items(0)->Imposto.ISSQN.cNatOp = 1; }) << true
            << QStringList{"<imposto><PIS>"} << QStringList{"<ICMS>", "<ISSQN>"} << "";
        QTest::newRow("município do serviço inválido")
            << CfeTesteAjuste([](TCFe &c) {
                   c.Det.Items(0)->Imposto.ISSQN.cNatOp = 1;
                   c.Det.Items(0)->Imposto.ISSQN.vAliq = Currency(2);
                   // Differs from the valid code in the next row only in the last digit, 9 in
                   // place of 8. The writer reports the code but still writes it.
                   c.Det.Items(0)->Imposto.ISSQN.cMunFG = 3550309;
               })
            << true << QStringList{"<cMunFG>3550309</cMunFG>"} << QStringList{}
            << "TAG:<CFe><det nItem=\"1\"><imposto><ISSQN> ID:U06/cMunFG(Código do Município FG) - Conteúdo inválido.";
        QTest::newRow("município do serviço válido")
            << CfeTesteAjuste([](TCFe &c) {
                   c.Det.Items(0)->Imposto.ISSQN.cNatOp = 1;
                   c.Det.Items(0)->Imposto.ISSQN.vAliq = Currency(2);
                   c.Det.Items(0)->Imposto.ISSQN.cMunFG = 3550308;
                   c.Det.Items(0)->Imposto.ISSQN.cListServ = QStringLiteral("14.01");
               })
            << true << QStringList{"<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ>"} << QStringList{} << "";
        QTest::newRow("PIS outras por quantidade e por valor")
            << CfeTesteAjuste([](TCFe &c) {
                   // Mixes a quantity base with a percentage rate, 165 with two places being 1.65.
                   // The writer keeps the quantity pair, drops pPIS and raises the alert.
                   c.Det.Items(0)->Imposto.PIS.CST = pis99;
                   c.Det.Items(0)->Imposto.PIS.qBCProd = Currency(10);
                   c.Det.Items(0)->Imposto.PIS.pPIS = Currency::fromDecimal(165, 2);
               })
            << true << QStringList{"<PIS><PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.0000</vAliqProd></PISOutr></PIS>"}
            << QStringList{"<pPIS>"}
            << "TAG:<CFe><det nItem=\"1\"><imposto><PIS><PISOutr> ID:Q06/PISOutr(Grupo PIS outras operações) - As TAG "
               "<vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.";
        QTest::newRow("PIS e COFINS pela alíquota")
            << CfeTesteAjuste([](TCFe &c) {
                   c.Det.Items(0)->Imposto.PIS.CST = pis01;
                   c.Det.Items(0)->Imposto.PIS.vBC = Currency(10);
                   // Four decimal places here, so 165 means 0.0165 and not 1.65. The COFINS half
                   // of the row takes the path by quantity, where 5 with one place gives 0.5,
                   // written as 0.5000.
                   c.Det.Items(0)->Imposto.PIS.pPIS = Currency::fromDecimal(165, 4);
                   c.Det.Items(0)->Imposto.COFINS.CST = cof03;
                   c.Det.Items(0)->Imposto.COFINS.qBCProd = Currency(2);
                   c.Det.Items(0)->Imposto.COFINS.vAliqProd = Currency::fromDecimal(5, 1);
               })
            << true
            << QStringList{"<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>0.0165</pPIS></PISAliq></PIS>",
                           "<COFINS><COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd></COFINSQtde></COFINS>"}
            << QStringList{} << "";
        // One value that is not zero is enough to bring up the group, and the bases and rates left
        // at zero are not written.
        QTest::newRow("PIS ST só com o valor")
            << CfeTesteAjuste([](TCFe &c) { c.Det.Items(0)->Imposto.PISST.vPIS = Currency(1); }) << false
            << QStringList{"<PISST><vPIS>1.00</vPIS></PISST>"} << QStringList{} << "";
        // The sale is left as it is, to show that both ST groups disappear when all their values
        // are zero.
        QTest::newRow("PIS ST zerado não aparece")
            << CfeTesteAjuste([](TCFe &) {}) << false << QStringList{} << QStringList{"<PISST>", "<COFINSST>"} << "";
        // The base alone opens the group; the amount at zero gets neither a tag nor an alert.
        QTest::newRow("COFINS ST sem valor deixa a tag de fora")
            << CfeTesteAjuste([](TCFe &c) { c.Det.Items(0)->Imposto.COFINSST.vBC = Currency(10); }) << false
            << QStringList{"<COFINSST><vBC>10.00</vBC></COFINSST>"} << QStringList{} << "";
        QTest::newRow("itens pelo número do modelo")
            << CfeTesteAjuste([](TCFe &c) {
                   // The numbers come from the model and not from the position in the list, hence
                   // 10 and 20. The closing quote in the text that must be absent matters: without
                   // it, nItem="10" would match.
                   c.Det.Items(0)->nItem = 10;
                   TCFe::TDetCollectionItem *d = c.Det.New();
                   d->nItem = 20;
                   d->Prod.cProd = QStringLiteral("9");
                   d->Prod.xProd = QStringLiteral("MEIA");
                   d->Prod.CFOP = QStringLiteral("5102");
                   d->Prod.uCom = QStringLiteral("PR");
                   d->Prod.qCom = 2.5;
                   d->Prod.vUnCom = 3;
                   d->Imposto.ICMS.CSOSN = csosn102;
                   d->infAdProd = QStringLiteral("Tam. M");
               })
            << true << QStringList{"<det nItem=\"10\">", "<det nItem=\"20\">", "<qCom>2.5000</qCom>", "<infAdProd>Tam. M</infAdProd></det>"}
            << QStringList{"nItem=\"1\""} << "";
        // The mask is stripped and the eleven digits that remain select the CPF tag.
        QTest::newRow("destinatário CPF com máscara")
            << CfeTesteAjuste([](TCFe &c) { c.Dest.CNPJCPF = QStringLiteral("111.444.777-35"); }) << true
            << QStringList{"<dest><CPF>11144477735</CPF></dest>"} << QStringList{} << "";
        // The word has no digits, so the tag is written empty, and no alert is raised.
        QTest::newRow("IE isenta fica vazia")
            << CfeTesteAjuste([](TCFe &c) { c.Emit.IE = QStringLiteral("ISENTO"); }) << true
            << QStringList{"<IE></IE>"} << QStringList{} << "";
        // Surrounding spaces are cut, but a number with a letter is not padded. The row needs the
        // complete form, as the issuer's address is not written in the other.
        QTest::newRow("número com letras fica como está")
            << CfeTesteAjuste([](TCFe &c) { c.Emit.EnderEmit.nro = QStringLiteral(" 12A "); }) << false
            << QStringList{"<nro>12A</nro>"} << QStringList{} << "";
        QTest::newRow("número sem ajuste")
            << CfeTesteAjuste([](TCFe &c) {
                   // The switch is set on the model; grupos copies it to the options of its writer
                   // before writing. With it off, "5" stays "5" and not 005.
                   c.AjustarTagNro = false;
                   c.Emit.EnderEmit.nro = QStringLiteral("5");
               })
            << false << QStringList{"<nro>5</nro>"} << QStringList{} << "";
        QTest::newRow("entrega com UF inválida")
            << CfeTesteAjuste([](TCFe &c) {
                   // A state that does not exist is reported and still written. The fragment ends
                   // in the opening of det, which pins the delivery group directly before the
                   // items.
                   c.Entrega.xLgr = QStringLiteral("RUA B");
                   c.Entrega.nro = QStringLiteral("12");
                   c.Entrega.xBairro = QStringLiteral("CENTRO");
                   c.Entrega.xMun = QStringLiteral("SANTOS");
                   c.Entrega.UF = QStringLiteral("XX");
               })
            << true << QStringList{"<entrega><xLgr>RUA B</xLgr><nro>012</nro><xBairro>CENTRO</xBairro><xMun>SANTOS</xMun><UF>XX</UF></entrega><det"}
            << QStringList{} << "TAG:<CFe><entrega> ID:G07/UF(Sigla da UF) - Conteúdo inválido.";
        // The surcharge appears without its discount partner: each of the two tags depends on its
        // own value, and the group goes away when both are zero, as in the next row.
        QTest::newRow("acréscimo sem desconto")
            << CfeTesteAjuste([](TCFe &c) { c.Total.DescAcrEntr.vAcresSubtot = Currency(2); }) << true
            << QStringList{"<total><DescAcrEntr><vAcresSubtot>2.00</vAcresSubtot></DescAcrEntr><vCFeLei12741>"}
            << QStringList{"<vDescSubtot>"} << "";
        QTest::newRow("sem desconto nem acréscimo")
            << CfeTesteAjuste([](TCFe &) {}) << true << QStringList{"<total><vCFeLei12741>0.00</vCFeLei12741></total>"}
            << QStringList{"<DescAcrEntr>"} << "";
        QTest::newRow("texto complementar guarda os espaços")
            << CfeTesteAjuste([](TCFe &c) {
                   // The two texts are treated differently: the double space survives in infCpl,
                   // while the three spaces in xNome are reduced to one.
                   c.InfAdic.infCpl = QStringLiteral("Troca em  30 dias");
                   c.Emit.xNome = QStringLiteral("LOJA   CENTRO");
               })
            << false << QStringList{"<infAdic><infCpl>Troca em  30 dias</infCpl></infAdic>", "<xNome>LOJA CENTRO</xNome>"}
            << QStringList{} << "";
        QTest::newRow("estado do SAT inválido")
            << CfeTesteAjuste([](TCFe &c) { c.ide.cUF = 99; }) << false << QStringList{"<cUF>99</cUF>"} << QStringList{}
            << "TAG:<CFe><ide> ID:B02/cUF(Código IBGE da UF) - Conteúdo inválido.";
        QTest::newRow("observação do fisco com aspas e e comercial")
            << CfeTesteAjuste([](TCFe &c) {
                   // The document's own list of observations is not used at 0.07, the version
                   // venda sets, so the row moves to 0.08. The names hold a quote, an ampersand
                   // and a less-than sign because they go into attributes and must be escaped
                   // there.
                   c.infCFe.versaoDadosEnt = Currency::fromDecimal(8, 2);
                   TCFe::TobsFiscoCollectionItem *o = c.obsFisco.New();
                   o->xCampo = QStringLiteral("a\"b&c");
                   o->xTexto = QStringLiteral("texto");
                   TCFe::TobsFiscoDetCollectionItem *d = c.Det.Items(0)->Prod.obsFiscoDet.New();
                   d->xCampoDet = QStringLiteral("x<y");
                   d->xTextoDet = QStringLiteral("z");
               })
            << false
            << QStringList{"</pgto><obsFisco xCampo=\"a&quot;b&amp;c\"><xTexto>texto</xTexto></obsFisco></infCFe>",
                           "<obsFiscoDet xCampoDet=\"x&lt;y\"><xTextoDet>z</xTextoDet></obsFiscoDet>"}
            << QStringList{} << "";
    }

    // Runs one row. The adjustment comes after the base data so that it can override it, and
    // before the XML is written.
    void grupos()
    {
        QFETCH(CfeTesteAjuste, ajuste);
        QFETCH(bool, aplicacao);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        QFETCH(QString, alerta);

        TCFe cfe;
        CfeTeste::venda(cfe);
        // The complete form needs the device's fields; the application form is tested without
        // them.
        if (!aplicacao)
            CfeTeste::emitido(cfe);
        ajuste(cfe);
        TCFeW w(cfe);
        // A writer made by hand has its own copy of this option, so the model's switch has to be
        // carried over or the row that turns it off would have no effect.
        w.Opcoes.AjustarTagNro = cfe.AjustarTagNro;
        const bool valido = w.GerarXml(aplicacao);
        const QString xml = w.Gerador.ArquivoFormatoXML;
        for (const QString &p : presentes)
            QVERIFY2(xml.contains(p), qPrintable(p + QStringLiteral("\n") + xml));
        for (const QString &a : ausentes)
            QVERIFY2(!xml.contains(a), qPrintable(a));
        // The whole list is compared, so an alert that the row does not expect fails too.
        QCOMPARE(cfeTesteAlertas(w), alerta);
        // The return value and the alerts must agree: true exactly when the list is empty.
        QCOMPARE(valido, alerta.isEmpty());
        // Rows with an alert must be well formed as well, since an alert does not stop the
        // writing.
        QVERIFY(CfeTeste::bemFormado(cfe.GerarXML(aplicacao)));
    }

    // The version is given in hundredths, 7 for 0.07 and 10 for 0.10. The same filled model is
    // used for all rows, so what differs between them comes from the version alone.
    void versoes_data()
    {
        QTest::addColumn<int>("versao");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::addColumn<QString>("alerta");

        // CEST, cAut and cANP are filled in the model but must stay out at this version.
        QTest::newRow("0.07: observações dentro de infAdic")
            << 7 << QStringList{"<infAdic><obsFisco xCampo=\"xCampo1\"><xTexto>xTexto1</xTexto></obsFisco></infAdic>"}
            << QStringList{"<cEAN>", "<NCM>", "<CEST>", "<cAut>", "<cANP>"} << "";
        // The source of the observations changes here: the document's list is written after
        // infAdic, and the one inside InfAdic is ignored, leaving that group empty.
        QTest::newRow("0.08: observações depois de infAdic, CEST")
            << 8 << QStringList{"<infAdic></infAdic><obsFisco xCampo=\"doc\"><xTexto>do documento</xTexto></obsFisco></infCFe>",
                                "<CEST>1234567</CEST>"}
            << QStringList{"<cEAN>", "<cAut>", "xCampo1"} << "";
        QTest::newRow("0.09: autorização do cartão")
            << 9 << QStringList{"<MP><cMP>01</cMP><vMP>10.00</vMP><cAut>123456</cAut></MP>"} << QStringList{"<cEAN>"} << "";
        // The sale gives neither a barcode nor an NCM. The first gets a fixed text in its place;
        // the second comes out as an empty tag with an alert.
        QTest::newRow("0.10: SEM GTIN, NCM obrigatório e código ANP")
            << 10 << QStringList{"<cEAN>SEM GTIN</cEAN>", "<NCM/>", "<cANP>210203001</cANP></prod>"} << QStringList{}
            << "TAG:<CFe><det nItem=\"1\"><prod> ID:I05/NCM(Código NCM) - Nenhum valor informado.";
    }

    void versoes()
    {
        QFETCH(int, versao);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        QFETCH(QString, alerta);

        TCFe cfe;
        CfeTeste::venda(cfe);
        CfeTeste::emitido(cfe);
        // Must follow venda, which sets the version to 0.07.
        cfe.infCFe.versaoDadosEnt = Currency::fromDecimal(versao, 2);
        // Both lists are filled with different texts, so the output shows which of the two the
        // writer took.
        TCFe::TobsFiscoCollectionItem *o = cfe.InfAdic.obsFisco.New();
        o->xCampo = QStringLiteral("xCampo1");
        o->xTexto = QStringLiteral("xTexto1");
        o = cfe.obsFisco.New();
        o->xCampo = QStringLiteral("doc");
        o->xTexto = QStringLiteral("do documento");
        cfe.Det.Items(0)->Prod.CEST = QStringLiteral("1234567");
        cfe.Det.Items(0)->Prod.cANP = 210203001;
        cfe.Pagto.Items(0)->cAut = QStringLiteral("123456");
        TCFeW w(cfe);
        const bool valido = w.GerarXml(false);
        const QString xml = w.Gerador.ArquivoFormatoXML;
        for (const QString &p : presentes)
            QVERIFY2(xml.contains(p), qPrintable(p + QStringLiteral("\n") + xml));
        for (const QString &a : ausentes)
            QVERIFY2(!xml.contains(a), qPrintable(a));
        QCOMPARE(cfeTesteAlertas(w), alerta);
        QCOMPARE(valido, alerta.isEmpty());
        // The application form never carries the device's observations.
        w.GerarXml(true);
        QVERIFY(!w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<obsFisco")));
    }

    // Goes one past each maximum. Too many entries are reported once but all written, so the
    // counts of tags are 11 and 501 and not the maximum.
    void limites()
    {
        const QString maximo = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");
        TCFe cfe;
        CfeTeste::venda(cfe);
        // The sale already holds one payment, so ten more make eleven.
        for (int i = 1; i <= 10; ++i)
            cfe.Pagto.New()->vMP = Currency(1);
        TCFeW w(cfe);
        QVERIFY(!w.GerarXml(true));
        QCOMPARE(w.Gerador.ListaDeAlertas,
                 QStringList{"TAG:<CFe><pgto> ID:WA02/MP(Grupo de informações sobre Pagamento do CFe) - " + maximo + "10."});
        QCOMPARE(w.Gerador.ArquivoFormatoXML.count(QStringLiteral("<MP>")), 11);

        // A second call on the same writer reports only its own document.
        cfe.Pagto.Clear();
        cfe.Pagto.New()->vMP = Currency(10);
        QVERIFY(w.GerarXml(true));

        // Starts at 2 because venda has added item 1, which gives 501 items in all.
        for (int i = 2; i <= 501; ++i) {
            TCFe::TDetCollectionItem *d = cfe.Det.New();
            d->nItem = i;
            d->Prod.cProd = QStringLiteral("1");
            d->Prod.xProd = QStringLiteral("MEIA");
            d->Prod.CFOP = QStringLiteral("5102");
            d->Prod.uCom = QStringLiteral("UN");
            d->Prod.qCom = 1;
            d->Imposto.ICMS.CSOSN = csosn102;
        }
        QVERIFY(!w.GerarXml(true));
        QCOMPARE(w.Gerador.ListaDeAlertas, QStringList{"TAG:<CFe> ID:H02/nItem(Numero do item) - " + maximo + "500."});
        QCOMPARE(w.Gerador.ArquivoFormatoXML.count(QStringLiteral("<det nItem=")), 501);

        // More than ten observations and field names out of size.
        TCFe obs;
        CfeTeste::venda(obs);
        CfeTeste::emitido(obs);
        obs.infCFe.versaoDadosEnt = Currency::fromDecimal(8, 2);
        for (int i = 0; i < 11; ++i) {
            TCFe::TobsFiscoCollectionItem *o = obs.obsFisco.New();
            // The first name has 21 characters, too many, and the second holds only spaces, which
            // counts as empty. The rest are valid, so the alerts expected are the one for the
            // count and then these two, in item order.
            o->xCampo = i == 0 ? QString(21, QLatin1Char('c')) : i == 1 ? QStringLiteral("  ") : QStringLiteral("c");
            o->xTexto = QStringLiteral("t");
        }
        TCFeW wo(obs);
        QVERIFY(!wo.GerarXml(false));
        QCOMPARE(wo.Gerador.ListaDeAlertas,
                 (QStringList{"TAG:<CFe> ID:ZA01/obsFisco(Observações de interesse do Fisco) - " + maximo + "10.",
                              "TAG:<CFe> ID:ZA02/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido.",
                              "TAG:<CFe> ID:ZA02/xCampo(Identificação do Campo) - Nenhum valor informado."}));
        // The space after the name keeps closing tags and obsFiscoDet out of the count.
        QCOMPARE(wo.Gerador.ArquivoFormatoXML.count(QStringLiteral("<obsFisco ")), 11);
    }

    void listaServicos_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        QTest::newRow("informática") << "01.01" << true;
        QTest::newRow("sem ponto") << "1401" << true;
        QTest::newRow("item vetado") << "13.01" << false;
        QTest::newRow("além do último item do grupo") << "14.15" << false;
        QTest::newRow("grupo inexistente") << "41.01" << false;
        QTest::newRow("sem número") << "ab" << false;
    }
    // Tries each code twice: in the static check itself, and through the writer, whose alert must
    // appear exactly when the check says no.
    void listaServicos()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QCOMPARE(TCFeW::ItemListaServicosValido(codigo), valido);

        TCFe cfe;
        CfeTeste::venda(cfe);
        cfe.Det.Items(0)->Imposto.ISSQN.cNatOp = 1;
        // Without a value the ISSQN group is not written, and the service code would not be
        // reached.
        cfe.Det.Items(0)->Imposto.ISSQN.vAliq = Currency(2);
        cfe.Det.Items(0)->Imposto.ISSQN.cListServ = codigo;
        TCFeW w(cfe);
        // The check against the list has to be switched on for this writer.
        w.Opcoes.ValidarListaServicos = true;
        w.GerarXml(true);
        // Looks for this one alert by its text instead of comparing the list, so other alerts
        // would not disturb the test.
        QCOMPARE(w.Gerador.ListaDeAlertas.join(QString()).contains(QStringLiteral("ID:U07/cListServ(Lista Prestação de "
                                                                                  "Serviços) - Conteúdo inválido.")),
                 !valido);
    }

    // Works on the model. Setting the date and setting the time must not disturb each other,
    // clearing a sale must keep the setup of the till, and a full clear must go back to the
    // initial values.
    void modelo()
    {
        TCFe cfe;
        cfe.ide.SethEmi(QTime(14, 30));
        // The argument carries 9:15, but the date setter takes just the date, so the 14:30 set
        // before it remains.
        cfe.ide.SetdEmi(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
        QCOMPARE(cfe.ide.dEmi(), QDate(2024, 3, 5));
        QCOMPARE(cfe.ide.hEmi(), QTime(14, 30));
        cfe.ide.SethEmi(QTime(8, 0));
        QCOMPARE(cfe.ide.dEmi(), QDate(2024, 3, 5));

        CfeTeste::venda(cfe);
        CfeTeste::emitido(cfe);
        cfe.ide.nserieSAT = 900002631;
        // These values, and the XML kept by GerarXML, are there so that ClearSessao has something
        // to remove; on fields still empty the checks below would prove nothing.
        cfe.Pagto.vTroco = Currency(5);
        cfe.Dest.CNPJCPF = QStringLiteral("11144477735");
        cfe.signature.SetDigestValue(QStringLiteral("x"));
        cfe.GerarXML(false);
        // Keeps what is the same from sale to sale: the till, signAC, the device's serial number,
        // the issuer and versaoSB. Items, payments, change, recipient, document number, date,
        // signature and kept XML go.
        cfe.ClearSessao();
        QCOMPARE(cfe.ide.numeroCaixa, 1);
        QCOMPARE(cfe.ide.signAC, QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"));
        QCOMPARE(cfe.ide.nserieSAT, 900002631);
        QCOMPARE(cfe.Emit.CNPJ, QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(cfe.Emit.xNome, QStringLiteral("LOJA DE ROUPAS LTDA"));
        QCOMPARE(cfe.infCFe.versaoSB, 10000);
        QCOMPARE(cfe.Det.Count(), 0);
        QCOMPARE(cfe.Pagto.Count(), 0);
        QVERIFY(cfe.Pagto.vTroco.isZero());
        QVERIFY(cfe.Dest.CNPJCPF.isEmpty());
        QCOMPARE(cfe.ide.nCFe, 0);
        QCOMPARE(cfe.ide.dEmi(), DataHoraZero().date());
        QVERIFY(cfe.signature.DigestValue().isEmpty());
        QVERIFY(cfe.XMLOriginal().isEmpty());

        // Unlike ClearSessao, this also drops the till and the issuer, and puts the enumerations
        // back to their starting values.
        cfe.Clear();
        QCOMPARE(cfe.ide.numeroCaixa, 0);
        QVERIFY(cfe.Emit.CNPJ.isEmpty());
        QCOMPARE(cfe.ide.tpAmb, taHomologacao);
        QCOMPARE(cfe.Emit.indRatISSQN, irSim);
        QCOMPARE(cfe.Emit.cRegTribISSQN, RTISSNenhum);

        TCFe::TDetCollectionItem *det = cfe.Det.New();
        // The cast is needed because QCOMPARE wants the same type on both sides and cANP is 64
        // bits wide.
        QCOMPARE(det->Prod.cANP, qint64(0));
        QCOMPARE(det->Imposto.PIS.CST, pis01);
        QCOMPARE(det->Imposto.COFINS.CST, cof01);
        QCOMPARE(det->Imposto.ISSQN.indIncFisc, iiNao);
        QCOMPARE(det->Imposto.ICMS.CSOSN, csosnVazio);
        QCOMPARE(cfe.Pagto.New()->cMP, mpDinheiro);
        det->Prod.cANP = 5;
        det->Prod.obsFiscoDet.New();
        // Clearing the product must also empty the list of observations nested in it.
        det->Prod.Clear();
        QCOMPARE(det->Prod.cANP, qint64(0));
        QCOMPARE(det->Prod.obsFiscoDet.Count(), 0);
        // After the full clear just one item was added, so 0 is the last valid index and 1 throws.
        QVERIFY_THROWS_EXCEPTION(PdvError, cfe.Det.Items(1));

        // Two similar names side by side: writing the second must not change the first.
        cfe.Total.ISSQNtot.vPIS = Currency(1);
        cfe.Total.ISSQNtot.vPISST = Currency(2);
        QCOMPARE(cfe.Total.ISSQNtot.vPIS, Currency(1));
        QCOMPARE(cfe.Total.ISSQNtot.vPISST, Currency(2));
    }

    // Covers the two sources of the model's XML text: the one it writes itself and the one handed
    // to it.
    void xmlTexto()
    {
        TCFe cfe;
        CfeTeste::venda(cfe);
        // A character code page 1252 lacks becomes "?"; an accent the writer strips, as the device expects.
        cfe.Det.Items(0)->Prod.xProd = QStringLiteral("CAMISA Ω AÇÃO");
        const QByteArray xml = cfe.GerarXML(true);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>"));
        QVERIFY2(xml.contains("<xProd>CAMISA ? ACAO</xProd>"), xml.constData());

        // What the device returned stays as it came, until the sale's data is cleared.
        const QByteArray recebido = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CFe><infCFe versaoDadosEnt=\"0.07\">"
                                    "<ide><numeroCaixa>002</numeroCaixa></ide></infCFe></CFe>";
        // Reads the fields into the model and also keeps the bytes. The line break after the
        // declaration shows that the text was not written anew, since GerarXML puts none there.
        cfe.SetXMLString(recebido);
        QCOMPARE(cfe.AsXMLString(), recebido);
        QCOMPARE(cfe.ide.numeroCaixa, 2);
        cfe.ClearSessao();
        // With the kept text gone, the XML is built from the model in the complete form. The till
        // number read earlier is still there, versaoSB comes out as six zeros and the ID is empty.
        QVERIFY(cfe.AsXMLString().contains("<numeroCaixa>002</numeroCaixa>"));
        QVERIFY(cfe.AsXMLString().contains("versaoDadosEnt=\"0.07\" versaoSB=\"000000\" Id=\"\""));
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output is included below it, where
// the class is already declared.
PDV_TEST_GUILESS_MAIN(TstCfe)
#include "tst_cfe.moc"
