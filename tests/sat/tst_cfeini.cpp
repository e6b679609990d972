/*
 * Checks the INI side of a sale: the export by TPdvSAT::GerarCFeIni and the load by
 * TCFe::LoadFromIni. duasLinhas builds the two-item sale for the export and round-trip tests,
 * while secoes and valor take the exported text apart without the loader, so an error in one
 * direction cannot hide an error in the other. The load tests show three outcomes a caller must
 * tell apart: success merges into the document, a false result empties it, and a PdvError leaves
 * the data checked here as it was.
 */
#include "cfeteste.h"

#include <sat/pdvsat.h>

#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

namespace {

// The sale of the tests with a second item, ISSQN totals, a change and observations at both levels.
void duasLinhas(TCFe &cfe)
{
    // venda already adds one item, so the New below yields the second. The version is set after
    // both helpers so that neither can override it; 0.08 is a layout in which the document's
    // observations belong in cfe.obsFisco, where the last lines put one.
    CfeTeste::venda(cfe);
    CfeTeste::emitido(cfe);
    cfe.infCFe.versaoDadosEnt = Currency::fromDecimal(8, 2);
    TCFe::TDetCollectionItem *det = cfe.Det.New();
    det->nItem = 2;
    det->Prod.cProd = QStringLiteral("456");
    det->Prod.xProd = QStringLiteral("CALÇA JEANS");
    det->Prod.CFOP = QStringLiteral("5102");
    det->Prod.uCom = QStringLiteral("UN");
    // Has more decimals than the INI keeps: it is exported as 2,1235, so a round trip returns
    // 2.1235 and not this value.
    det->Prod.qCom = 2.123456;
    det->Prod.vUnCom = 89.9;
    det->Prod.vProd = TestSupport::money(QStringLiteral("179.8"));
    // Attached to the second item, hence the section ObsFisco002 in the export.
    det->Prod.obsFiscoDet.New()->xCampoDet = QStringLiteral("Cod. Produto ANP");
    det->Imposto.vItem12741 = TestSupport::money(QStringLiteral("12.34"));
    det->Imposto.ICMS.CSOSN = csosn102;
    det->Imposto.PIS.CST = pis49;
    det->Imposto.COFINS.CST = cof49;
    // The line break is here to test the escaping, as an INI value must fit on one line.
    det->infAdProd = QStringLiteral("linha 1\r\nlinha 2");
    cfe.Total.vCFeLei12741 = TestSupport::money(QStringLiteral("12.34"));
    cfe.Total.ISSQNtot.vISS = TestSupport::money(QStringLiteral("1.5"));
    cfe.Pagto.vTroco = TestSupport::money(QStringLiteral("0.2"));
    TCFe::TobsFiscoCollectionItem *obs = cfe.obsFisco.New();
    obs->xCampo = QStringLiteral("xCampo1");
    obs->xTexto = QStringLiteral("texto1");
}

// Returns the section names in file order, repeats included. Lines are split on CR LF only, as the
// export writes them. The cut drops both brackets: [Total] has 7 characters, and 5 taken from
// index 1 give Total.
QStringList secoes(const QString &ini)
{
    QStringList r;
    for (const QString &l : ini.split(QStringLiteral("\r\n")))
        if (l.startsWith(QLatin1Char('[')))
            r << l.mid(1, l.size() - 2);
    return r;
}

// Finds a key in one section of the raw text and returns the first match, compared with case. For
// qCom in Produto002, the line qCom=2,1235 is cut after 4 + 1 characters and gives 2,1235.
QString valor(const QString &ini, const QString &secao, const QString &chave)
{
    bool dentro = false;
    for (const QString &l : ini.split(QStringLiteral("\r\n"))) {
        // A header line switches the search on or off, so a key of the same name in another
        // section is not picked up.
        if (l.startsWith(QLatin1Char('[')))
            dentro = l == QLatin1Char('[') + secao + QLatin1Char(']');
        else if (dentro && l.startsWith(chave + QLatin1Char('=')))
            return l.mid(chave.size() + 1);
    }
    // A marker instead of an empty string, so that a missing key can be told from a key with an
    // empty value.
    return QStringLiteral("<ausente>");
}

} // namespace

// The temporary folder is a member, so it lasts as long as the test object and is deleted with it.
class TstCFeIni : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta{TestSupport::tempRoot() + QStringLiteral("/cfeini-XXXXXX")};

private slots:
    void exportacao()
    {
        TPdvSAT sat;
        duasLinhas(sat.CFe);
        // Taken before the export and compared after it: GerarCFeIni must leave the document
        // unchanged.
        const QByteArray antes = sat.CFe.GerarXML(false);
        const QString ini = sat.GerarCFeIni();
        QCOMPARE(sat.CFe.GerarXML(false), antes);
        // Sections follow each other without blank lines, and the text neither begins nor ends
        // with a line break.
        QVERIFY(!ini.contains(QStringLiteral("\r\n\r\n")));
        QVERIFY(!ini.startsWith(QStringLiteral("\r\n")) && !ini.endsWith(QStringLiteral("\n")));
        // The order counts too. Tax sections are grouped by kind and then by item, ICMS001 and
        // ICMS002 before PIS001. Item observations come right after the products, and the
        // document's own come last.
        const QStringList esperadas{
            "infCFe", "Identificacao", "Emitente", "Destinatario", "Entrega", "Produto001", "Produto002", "ObsFisco002",
            "ICMS001", "ICMS002", "PIS001", "PIS002", "PISST001", "PISST002", "COFINS001", "COFINS002", "COFINSST001",
            "COFINSST002", "ISSQN001", "ISSQN002", "Total", "DescAcrEntr", "ISSQNtot", "pag001", "DadosAdicionais", "ObsFisco001"};
        QCOMPARE(secoes(ini), esperadas);

        // The approximate tax total is written in DescAcrEntr and not in Total, and idaEVolta
        // shows that loading does not bring it back.
        QCOMPARE(valor(ini, "DescAcrEntr", "vCFeLei12741"), QStringLiteral("12,34"));
        QCOMPARE(valor(ini, "Total", "vCFeLei12741"), QStringLiteral("<ausente>"));
        QCOMPARE(valor(ini, "Identificacao", "dhEmi"), QStringLiteral("20/08/2015 14:30:05"));
        QCOMPARE(valor(ini, "Identificacao", "tpAmb"), QStringLiteral("2"));
        // duasLinhas set versaoDadosEnt to 0.08, so this 0,07 comes from another version field.
        // Numbers use a decimal comma.
        QCOMPARE(valor(ini, "infCFe", "versao"), QStringLiteral("0,07"));
        // Rounded to four decimals, 2.123456 to 2,1235. Trailing zeros are dropped, so 89.9 is
        // written 89,9.
        QCOMPARE(valor(ini, "Produto002", "qCom"), QStringLiteral("2,1235"));
        QCOMPARE(valor(ini, "Produto002", "vUnCom"), QStringLiteral("89,9"));
        QCOMPARE(valor(ini, "Produto002", "vProd"), QStringLiteral("179,8"));
        // CR and LF become the literal texts \x0D and \x0A, which keeps the value on one line; the
        // loader turns them back into a line break.
        QCOMPARE(valor(ini, "Produto002", "infAdProd"), QStringLiteral("linha 1\\x0D\\x0Alinha 2"));
        QCOMPARE(valor(ini, "ICMS002", "CSOSN"), QStringLiteral("102"));
        QCOMPARE(valor(ini, "pag001", "vTroco"), QStringLiteral("0,2"));
        QCOMPARE(valor(ini, "ISSQNtot", "vISS"), QStringLiteral("1,5"));
        // Document and item observations meet in one section, each with its own keys.
        QCOMPARE(valor(ini, "ObsFisco001", "xCampo"), QStringLiteral("xCampo1"));
        QCOMPARE(valor(ini, "ObsFisco002", "xCampoDet"), QStringLiteral("Cod. Produto ANP"));
    }

    void idaEVolta()
    {
        TPdvSAT sat;
        duasLinhas(sat.CFe);
        const QString ini = sat.GerarCFeIni();
        TCFe lido;
        // Presetting cUF lets the load succeed even if the INI names no state; on a new document a
        // missing UF makes LoadFromIni return false, as a row of leitura shows.
        lido.ide.cUF = 35;
        QVERIFY(lido.LoadFromIni(ini));
        QCOMPARE(lido.Det.Count(), 2);
        QCOMPARE(lido.Det.Items(1)->nItem, 2);
        QCOMPARE(lido.Det.Items(1)->Prod.xProd, QStringLiteral("CALÇA JEANS"));
        QCOMPARE(lido.Det.Items(1)->Prod.qCom, 2.1235);
        QCOMPARE(lido.Det.Items(1)->Prod.vProd, TestSupport::money(QStringLiteral("179.8")));
        QCOMPARE(lido.Det.Items(1)->infAdProd, QStringLiteral("linha 1\r\nlinha 2"));
        QCOMPARE(lido.Det.Items(1)->Imposto.ICMS.CSOSN, csosn102);
        QCOMPARE(lido.Det.Items(1)->Imposto.vItem12741, TestSupport::money(QStringLiteral("12.34")));
        QCOMPARE(lido.ide.dEmi(), QDate(2015, 8, 20));
        QCOMPARE(lido.ide.hEmi(), QTime(14, 30, 5));
        QCOMPARE(lido.ide.cUF, 35);
        // The CNPJ keeps its punctuation through export and load.
        QCOMPARE(lido.Emit.CNPJ, cnpjDaVenda());
        QCOMPARE(lido.Pagto.Count(), 1);
        // Zero although the export wrote 12,34, while the item's vItem12741 with the same amount
        // was restored above.
        QCOMPARE(lido.Total.vCFeLei12741, Currency());
        QCOMPARE(lido.Total.vCFe, Currency(10));
        // The export's version lands in versaoDadosEnt; ISSQN totals, item observations and the change (written
        // per payment, read from Total) do not come back.
        QCOMPARE(lido.Pagto.vTroco, Currency());
        QCOMPARE(lido.infCFe.versaoDadosEnt, Currency::fromDecimal(7, 2));
        QCOMPARE(lido.Total.ISSQNtot.vISS, Currency());
        QCOMPARE(lido.Det.Items(1)->Prod.obsFiscoDet.Count(), 0);
        // With versaoDadosEnt now 0.07 the document's observation goes to InfAdic.
        QCOMPARE(lido.obsFisco.Count(), 0);
        QCOMPARE(lido.InfAdic.obsFisco.Count(), 1);
        QCOMPARE(lido.InfAdic.obsFisco.Items(0)->xTexto, QStringLiteral("texto1"));
    }

    void leitura_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<int>("itens");
        QTest::addColumn<QString>("cProd");
        QTest::addColumn<int>("pagamentos");
        QTest::addColumn<int>("obsDocumento");
        QTest::addColumn<int>("obsInfAdic");
        // Put in front of the rows that must succeed, because a new document needs a known state.
        // SP is what gives the cUF 35 checked in leitura.
        const QString uf = QStringLiteral("[Emitente]\nUF=SP\n");
        QTest::newRow("um item pelo Codigo") << uf + "[Produto001]\nCodigo=1" << true << 1 << "1" << 0 << 0 << 0;
        // Items are read from 001 upward until a number is missing. Without Produto002 the loop
        // ends after one item and Produto003 is never reached.
        QTest::newRow("itens param na primeira falta") << uf + "[Produto001]\nCodigo=1\n[Produto003]\nCodigo=3" << true << 1 << "1"
                                                       << 0 << 0 << 0;
        // Codigo is a fallback for a missing cProd, not for an empty one: the key that is present
        // wins even without a value.
        QTest::newRow("cProd vazio vence Codigo") << uf + "[Produto001]\ncProd=\nCodigo=7" << true << 1 << "" << 0 << 0 << 0;
        // The word FIM as the code ends the list, and the section holding it adds no item.
        QTest::newRow("FIM encerra") << uf + "[Produto001]\nCodigo=FIM" << true << 0 << "" << 0 << 0 << 0;
        // pag001 has a value but no cMP, so it does not count as a payment and the Pagto sections
        // are read instead: 03 is a credit card, and 10,50 gives 10.5.
        QTest::newRow("Pagto quando pag não tem cMP") << uf + "[pag001]\nvMP=5\n[Pagto001]\ncMP=03\nvMP=10,50" << true << 0 << ""
                                                      << 1 << 0 << 0;
        // The version inside the INI decides where observations go. Here the first lands in the
        // document's obsFisco and FIM stops the second, so the counts are 1 and 0. A decimal point
        // is accepted as well as a comma.
        QTest::newRow("observação no documento desde 0.08")
            << uf + "[infCFe]\nversao=0.08\n[ObsFisco001]\nxCampo=a\nxTexto=b\n[ObsFisco002]\nCampo=FIM" << true << 0 << "" << 0 << 1 << 0;
        // At 0.07 the same sections fill InfAdic, giving 0 and 2. Campo works as another name for
        // xCampo.
        QTest::newRow("observação em InfAdic até 0.07")
            << uf + "[infCFe]\nversao=0.07\n[ObsFisco001]\nCampo=a\n[ObsFisco002]\nCampo=b" << true << 0 << "" << 0 << 0 << 2;
        QTest::newRow("sem UF num documento novo") << QStringLiteral("[Produto001]\nCodigo=1") << false << 0 << "" << 0 << 0 << 0;
        QTest::newRow("UF desconhecida") << QStringLiteral("[Emitente]\nUF=XX\n[Produto001]\nCodigo=1") << false << 0 << "" << 0 << 0 << 0;
    }
    void leitura()
    {
        QFETCH(QString, ini);
        QFETCH(bool, resultado);
        QFETCH(int, itens);
        QFETCH(QString, cProd);
        QFETCH(int, pagamentos);
        QFETCH(int, obsDocumento);
        QFETCH(int, obsInfAdic);
        TCFe cfe;
        // No row names xNome, so this value shows whether the load kept the document or emptied
        // it.
        cfe.Emit.xNome = QStringLiteral("ANTES");
        QCOMPARE(cfe.LoadFromIni(ini), resultado);
        QCOMPARE(cfe.Det.Count(), itens);
        // Items(0) may be read only when there is an item. Its nItem of 1 is assigned by the
        // loader, as no row supplies one.
        if (itens) {
            QCOMPARE(cfe.Det.Items(0)->nItem, 1);
            QCOMPARE(cfe.Det.Items(0)->Prod.cProd, cProd);
        }
        QCOMPARE(cfe.Pagto.Count(), pagamentos);
        if (pagamentos) {
            QCOMPARE(cfe.Pagto.Items(0)->cMP, mpCartaodeCredito);
            QCOMPARE(cfe.Pagto.Items(0)->vMP, TestSupport::money(QStringLiteral("10.5")));
        }
        QCOMPARE(cfe.obsFisco.Count(), obsDocumento);
        QCOMPARE(cfe.InfAdic.obsFisco.Count(), obsInfAdic);
        // A failure clears the whole document; a success keeps what no key names.
        QCOMPARE(cfe.Emit.xNome, resultado ? QStringLiteral("ANTES") : QString());
        // Not checked after a failure, since the document has been cleared by then.
        if (resultado)
            QCOMPARE(cfe.ide.cUF, 35);
    }

    void camposEEscapes()
    {
        TCFe cfe;
        // This INI has no UF, so the load succeeds only because the document already has a state,
        // which must still be 41 afterwards.
        cfe.ide.cUF = 41;
        cfe.Emit.xFant = QStringLiteral("MANTIDA");
        // Mixes layout names with readable alternatives such as Emissao, Razao and ValorTotal. The
        // doubled backslashes put literal escapes into the text: \x41 is A, \xC7 is Ç and \xE3 is
        // ã, so Razao reads LOJA AÇãO.
        const QString ini = QStringLiteral(
            "[Identificacao]\nEmissao=01/02/2024\nhEmi=08:09:10\nnNF=12\ntpAmb=1\n"
            "[Emitente]\nRazao=LOJA \\x41\\xC7\\xE3O\nCNPJ=11222333000181\n"
            "[Destinatario]\nCPF=111\nCNPJ=222\n"
            "[Produto001]\nDescricao=CAMISA\nCodigo=9\nQuantidade=1.234,5\nValorTotal=1,23456\n"
            "[ICMS001]\nCSOSN=500\n[PIS001]\nCST=49\n[PISST001]\nValorBase=3\n[ISSQN001]\ncListServ=14.01\n"
            "[OBSFISCODET001001]\nxCampoDet=c\nxTextoDet=t\n[OBSFISCODET001002]\nxCampoDet=\n"
            "[ISSQNtot]\nValorISSQN=7\n[Total]\nvPIS=2\n[DadosAdicionais]\nComplemento=obs");
        QVERIFY(cfe.LoadFromIni(ini));
        QCOMPARE(cfe.ide.cUF, 41);
        // Dates are day first: 01/02/2024 is 1 February.
        QCOMPARE(cfe.ide.dEmi(), QDate(2024, 2, 1));
        QCOMPARE(cfe.ide.hEmi(), QTime(8, 9, 10));
        QCOMPARE(cfe.ide.nCFe, 12);
        QCOMPARE(cfe.ide.tpAmb, taProducao);
        QCOMPARE(cfe.Emit.xNome, QStringLiteral("LOJA AÇãO"));
        QCOMPARE(cfe.Emit.xFant, QStringLiteral("MANTIDA"));
        // With both CPF and CNPJ present, the CNPJ wins.
        QCOMPARE(cfe.Dest.CNPJCPF, QStringLiteral("222"));
        const TCFe::TDetCollectionItem &det = *cfe.Det.Items(0);
        // With a comma in the number the dot separates thousands, so 1.234,5 is 1234.5. In the
        // next check 1,23456 is rounded to four decimals, 1.2346.
        QCOMPARE(det.Prod.qCom, 1234.5);
        QCOMPARE(det.Prod.vProd, TestSupport::money(QStringLiteral("1.2346")));
        // No key gives indRegra, nor indIncFisc further down; both checks pin the values an item
        // has when the INI is silent.
        QCOMPARE(det.Prod.indRegra, irArredondamento);
        QCOMPARE(det.Imposto.ICMS.CSOSN, csosn500);
        QCOMPARE(det.Imposto.PIS.CST, pis49);
        QCOMPARE(det.Imposto.PISST.vBc, Currency(3));
        QCOMPARE(det.Imposto.ISSQN.cListServ, QStringLiteral("14.01"));
        QCOMPARE(det.Imposto.ISSQN.indIncFisc, iiSim);
        // The section name joins the item number and the observation number, 001 and 001. The
        // second section has an empty xCampoDet and adds nothing.
        QCOMPARE(det.Prod.obsFiscoDet.Count(), 1);
        QCOMPARE(det.Prod.obsFiscoDet.Items(0)->xTextoDet, QStringLiteral("t"));
        QCOMPARE(cfe.Total.ISSQNtot.vISS, Currency(7));
        // Total's layout key feeds both totals.
        QCOMPARE(cfe.Total.ICMSTot.vPIS, Currency(2));
        QCOMPARE(cfe.Total.ISSQNtot.vPIS, Currency(2));
        QCOMPARE(cfe.InfAdic.infCpl, QStringLiteral("obs"));
        // Items are added to what the document holds.
        QVERIFY(cfe.LoadFromIni(QStringLiteral("[Produto001]\nCodigo=10")));
        QCOMPARE(cfe.Det.Count(), 2);
    }

    void entradasRecusadas_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("mensagem");
        const QString invalida = QStringLiteral("String INI informada não é válida.");
        // Holds lines that would pass for INI, so the refusal has to come from the surrounding
        // XML.
        QTest::newRow("XML") << "<CFe>[a]\nb=c</CFe>" << invalida;
        QTest::newRow("JSON") << "  {\"Produto001\": {\"Codigo\": \"1\"}} " << invalida;
        // Starts with a bracket like a section header, yet must be recognised as JSON.
        QTest::newRow("lista JSON") << "[1, 2]" << invalida;
        QTest::newRow("vazio") << "  " << invalida;
        // 255 letters without any section are refused as invalid text and not reported as a
        // missing file.
        QTest::newRow("longo demais") << QString(255, QLatin1Char('a')) << invalida;
        // The argument may be INI text or a file name. A short path is taken as a file name, hence
        // the different message.
        QTest::newRow("arquivo ausente") << "/nao/existe/cfe.ini" << "Arquivo: /nao/existe/cfe.ini não encontrado.";
    }
    void entradasRecusadas()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, mensagem);
        TCFe cfe;
        // The document is filled first, so the checks at the end can show that a refused input
        // leaves its item and issuer in place, unlike a load that returns false.
        CfeTeste::venda(cfe);
        try {
            cfe.LoadFromIni(entrada);
            QFAIL("accepted");
        } catch (const PdvError &e) {
            QCOMPARE(e.message(), mensagem);
        }
        QCOMPARE(cfe.Det.Count(), 1);
        QCOMPARE(cfe.Emit.CNPJ, cnpjDaVenda());
    }

    void arquivo()
    {
        const QString nome = m_pasta.filePath(QStringLiteral("venda.ini"));
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The byte \xc1 is Á in a single-byte Western encoding and invalid as UTF-8, so the
        // expected Água shows how the file is decoded. The escape ends before the g because g is
        // not a hexadecimal digit; a letter from a to f there would be absorbed into it.
        f.write("[Emitente]\r\nUF=MG\r\nxNome=Loja \xc1gua\r\n[Produto001]\r\ncProd=55\r\n");
        f.close();
        TCFe cfe;
        QVERIFY(cfe.LoadFromIni(nome));
        // MG gives state code 31, read here from a file with CR LF line ends.
        QCOMPARE(cfe.ide.cUF, 31);
        QCOMPARE(cfe.Emit.xNome, QStringLiteral("Loja Água"));
        QCOMPARE(cfe.Det.Items(0)->Prod.cProd, QStringLiteral("55"));
    }

private:
    // The issuer's CNPJ as venda sets it, punctuation included. It stands outside the slots
    // section, so Qt Test does not run it as a test.
    static QString cnpjDaVenda() { return QStringLiteral("11.222.333/0001-81"); }
};

PDV_TEST_GUILESS_MAIN(TstCFeIni)
#include "tst_cfeini.moc"
