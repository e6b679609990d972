// The DANFE's report datasets filled from authorised notes: the printed Brazilian forms, volumes,
// the vehicle plate, item taxes and messages, the additional-information box, references, and a
// batch whose notes keep their own details, under a "." and a "," locale.
#include <kit/nfe/zovnfedanfedados.h>
#include <kit/nfe/zovnfeexception.h>

#include <core/clientdataset.h>
#include <kit/nfe/zovnfeutils.h>

#include <tests/support/testmain.h>
#include <QtCore/QLocale>
#include <QtTest/QTest>

#include <clocale>

namespace {

// xml() puts this namespace on both nfeProc and NFe, and lote puts it on the cancellation event,
// so notes and event in one batch belong to the same vocabulary.
const QString kNsDD = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The version's datasets with the checks a version class makes left out: these tests fill them.
class DanfeDadosTeste : public nfe::TzovNFeDanfeDados {
public:
    // vm60 is the default; a test that reads DataSourceMed must pass vm40, because versoes shows
    // that pointer is null under vm60.
    explicit DanfeDadosTeste(nfe::TVersaoManual v = nfe::vm60) : TzovNFeDanfeDados(v) {}

protected:
    void ValidarNota() override {}
    // Reads the tag from whatever text Xml holds at the time of the call. A missing or non-numeric
    // tpEmis gives 0, since toInt returns 0 when it can't convert.
    int GetTipoEmissao() override { return nfe::GetValorTag(QStringLiteral("tpEmis"), Xml).toInt(); }
};

// The defaults make a complete authorised note without items. A test changes just the members it
// is about; the groups left as empty strings (dets, cobr, infAdic, ide, pag) are then absent from
// the XML, not present and empty.
struct NotaDD {
    // The 44 digits repeat data found elsewhere in the note: 35 for SP, 2403 for the month, the
    // issuer's CNPJ, model 55, series 001, number 000000123, then 1 for tpEmis, the code 00000123
    // and a check digit. A test that changes serie or nNF sets a matching key too, as lote does.
    QString chave = QStringLiteral("35240312345678000195550010000001231000001234");
    QString nNF = QStringLiteral("123");
    QString serie = QStringLiteral("1");
    QString versao = QStringLiteral("4.00");
    QString dets;
    QString transp = QStringLiteral("<transp><modFrete>9</modFrete></transp>");
    QString cobr, infAdic, ide,
        total = QStringLiteral("<total><ICMSTot><vBC>0.00</vBC><vNF>10.00</vNF></ICMSTot></total>");
    QString pag;
    QString tpAmb = QStringLiteral("1");

    QString xml() const
    {
        // Layout 2.00 carries a plain date in dEmi; the later ones carry a date-time with its
        // offset in dhEmi. The choice hangs on versao alone, so changing that member is enough to
        // switch the tag.
        const QString data = versao == QLatin1String("2.00")
                                 ? QStringLiteral("<dEmi>2024-03-01</dEmi>")
                                 : QStringLiteral("<dhEmi>2024-03-01T10:00:00-03:00</dhEmi>");
        // The first arg call fills the lowest markers, %1 to %7, and the second fills what is
        // left, %8 to %13, so the order of the arguments must follow the numbering. Values given
        // in one call go in together: a percent sign in dets or infAdic stays plain text, but a
        // percent sign with a digit in ide would be taken for a marker by the second call.
        return QStringLiteral(
                   "<nfeProc xmlns=\"%1\" versao=\"%2\"><NFe xmlns=\"%1\"><infNFe Id=\"NFe%3\" versao=\"%2\">"
                   "<ide><cNF>00000123</cNF><natOp>VENDA</natOp><serie>%4</serie><nNF>%5</nNF>%6<tpEmis>1</tpEmis>"
                   "%7</ide>"
                   "<emit><CNPJ>12345678000195</CNPJ><xNome>LOJA &amp; CIA</xNome><enderEmit><xLgr>RUA "
                   "A</xLgr><nro>10</nro>"
                   "<UF>SP</UF></enderEmit><IE>111</IE></emit>"
                   "<dest><idEstrangeiro>AB123</idEstrangeiro><xNome>CLIENTE</xNome></dest>%8%9%10%11%12%13</infNFe></"
                   "NFe>"
                   "<protNFe versao=\"%2\"><infProt><chNFe>%3</chNFe><nProt>135240000000001</nProt><cStat>100</cStat>"
                   "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
            .arg(kNsDD, versao, chave, serie, nNF, data, QStringLiteral("<tpAmb>%1</tpAmb>").arg(tpAmb) + ide)
            .arg(dets, total, transp, cobr, pag, infAdic);
    }
};

// The icms argument is the whole inner group, such as ICMS00 with its tags, while extra lands
// inside prod after vProd, which is where lote puts a med group. Quantity, price and PIS are the
// same for every item.
QString detDD(int n, const QString &icms, const QString &extra = {})
{
    return QStringLiteral(
               "<det nItem=\"%1\"><prod><cProd>P%1</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO "
               "%1</xProd><NCM>61091000</NCM>"
               "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd>%3</prod>"
               "<imposto><ICMS>%2</ICMS><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></"
               "PISAliq></PIS>"
               "</imposto></det>")
        .arg(n)
        .arg(icms, extra);
}

// Only the base varies. The rate stays 18.00 and the tax 1.80 whatever vBC is, so tests built on
// this group should compare bases and their totals, not the tax against the base.
QString icms00DD(const QString &vBC)
{
    return QStringLiteral(
               "<ICMS00><orig>0</orig><CST>00</CST><vBC>%1</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00>")
        .arg(vBC);
}

// Reads the record the cursor is on, so the caller has to position the dataset first; preencherDD
// does that for the header.
QString campoDD(TClientDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome))->AsString();
}

// Walks the whole dataset and leaves the cursor at the end, not where it was. Before reading a
// single field or a dependent dataset afterwards, call First() again, as notaEmDuasLocalidades
// does with the items.
QStringList colunaDD(TClientDataSet *ds, const char *nome)
{
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
        r << campoDD(ds, nome);
    return r;
}

// The XML declaration is added here and not in NotaDD::xml(), so lote can join several notes and
// an event behind a single declaration. The final First() puts the header on the first note, which
// also decides the records the detail datasets show. It may be called again on the same object:
// versoes and lote both refill one.
void preencherDD(nfe::TzovNFeDanfeDados &d, const QString &xml)
{
    d.Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml;
    d.PopulaDataSet();
    d.DataSource()->First();
}

// The locale a shop's machine may have: numbers must not follow it.
class LocalidadeDD {
public:
    // m_antes takes the default locale in the initialiser, before setDefault replaces it. Both
    // QLocale and the C library's LC_NUMERIC are changed, because number code may go through
    // either one. setlocale changes nothing when the system lacks pt_BR.UTF-8, and then only the
    // Qt side differs.
    explicit LocalidadeDD(const QLocale &l) : m_antes(QLocale())
    {
        QLocale::setDefault(l);
        std::setlocale(LC_NUMERIC, l.decimalPoint() == QLatin1String(",") ? "pt_BR.UTF-8" : "C");
    }
    // Runs on leaving the test function, including when a failed QCOMPARE returns early, so a
    // comma locale does not leak into the next row. LC_NUMERIC goes back to "C", not to a
    // remembered value.
    ~LocalidadeDD()
    {
        QLocale::setDefault(m_antes);
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    QLocale m_antes;
};

} // namespace

// QTest runs each private slot as a test. A slot named like another plus _data is not run itself:
// it supplies the rows, and the test reads them by column name with QFETCH. The tests build their
// own datasets object, so options set in one do not reach another.
class TstZovNFeDanfeDados : public QObject {
    Q_OBJECT

private slots:
    // There is no test called locale. These two rows are shared: notaEmDuasLocalidades_data and
    // lote_data call this function, so both tests run once with "." and once with "," as the
    // decimal sign.
    void locale_data()
    {
        QTest::addColumn<QLocale>("localidade");
        QTest::newRow("ponto") << QLocale::c();
        QTest::newRow("vírgula") << QLocale(QLocale::Portuguese, QLocale::Brazil);
    }

    void formatarValor_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        // The formatter groups thousands with a dot, uses a comma for decimals and keeps as many
        // decimals as came in: 1234.5 gives 1.234,5 and 100.0000 gives 100,0000. Nothing is
        // rounded or padded to two places.
        QTest::newRow("milhões") << "1234567.89"
                                 << "1.234.567,89";
        QTest::newRow("uma casa") << "1234.5"
                                  << "1.234,5";
        // Empty is the one case where decimals are made up: a missing amount prints as 0,00, while
        // the integer 15 stays 15.
        QTest::newRow("vazio") << ""
                               << "0,00";
        QTest::newRow("quatro casas") << "100.0000"
                                      << "100,0000";
        QTest::newRow("inteiro") << "15"
                                 << "15";
        QTest::newRow("zero") << "0.00"
                              << "0,00";
    }
    void formatarValor()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(nfe::TzovNFeDanfeDados::FormatarValor(valor), esperado);
    }

    // Number padding, item numbering, dates and the groups a note lacks, in both locales.
    void notaEmDuasLocalidades_data() { locale_data(); }
    void notaEmDuasLocalidades()
    {
        QFETCH(QLocale, localidade);
        LocalidadeDD loc(localidade);
        NotaDD n;
        // The third item is exempt and has no vBC. It must print 0,00 as its base and add nothing
        // to the total: 1000.00 + 250.50 gives 1.250,50.
        n.dets = detDD(1, icms00DD(QStringLiteral("1000.00"))) + detDD(2, icms00DD(QStringLiteral("250.50")))
                 + detDD(3, QStringLiteral("<ICMS40><orig>0</orig><CST>40</CST></ICMS40>"));
        n.transp =
            QStringLiteral("<transp><modFrete>0</modFrete><vol><qVol>1</qVol><pesoL>0.500</pesoL></vol></transp>");
        n.cobr = QStringLiteral(
            "<cobr><fat><nFat>F1</nFat><vOrig>1500.00</vOrig><vDesc>0.00</vDesc><vLiq>1500.00</vLiq></fat>"
            "<dup><nDup>001</nDup><dVenc>2024-03-05</dVenc><vDup>1500.00</vDup></dup></cobr>");
        n.infAdic = QStringLiteral("<infAdic><obsCont xCampo=\"Pedido\"><xTexto>42</xTexto></obsCont></infAdic>");
        // vm40 because the last lines read DataSourceMed, which vm60 does not have.
        DanfeDadosTeste d(nfe::vm40);
        preencherDD(d, n.xml());
        TClientDataSet *h = d.DataSource();
        QCOMPARE(h->RecordCount(), 1);
        // The number is padded to nine digits. The same padded text is stored in the detail
        // datasets, as the loop further down checks.
        QCOMPARE(campoDD(h, "nNF"), QStringLiteral("000000123"));
        QCOMPARE(campoDD(h, "CodBarra"), n.chave);
        QCOMPARE(campoDD(h, "DtEmissao"), QStringLiteral("01/03/2024"));
        QCOMPARE(campoDD(h, "EmitNome"), QStringLiteral("LOJA & CIA"));
        // The default recipient has neither CNPJ nor CPF, so the foreign id takes the document
        // field.
        QCOMPARE(campoDD(h, "DestCNPJ"), QStringLiteral("AB123"));
        // The note says modFrete 0 and the header field holds 1, so this field is not a plain copy
        // of the tag.
        QCOMPARE(campoDD(h, "TraModFrete"), QStringLiteral("1"));
        QCOMPARE(campoDD(h, "TotalItemBCalcIcms"), QStringLiteral("1.250,50"));
        // No item has an FCP base, and this total is then empty, unlike the amounts in the next
        // loop, which read 0,00 when the note lacks them.
        QCOMPARE(campoDD(h, "TotalItemBcalcFCP"), QString());
        for (const char *f : {"vRetPIS", "vRetPrev", "ValorTotServ", "vISSRet", "vTroco", "ValorIcmsDeson"})
            QCOMPARE(campoDD(h, f), QStringLiteral("0,00"));
        QCOMPARE(colunaDD(d.DataSourceItens(), "Item"), QStringList({"00001", "00002", "00003"}));
        QCOMPARE(colunaDD(d.DataSourceItens(), "ItemBCalcIcms"), QStringList({"1.000,00", "250,50", "0,00"}));
        QCOMPARE(campoDD(d.DataSourceCobranca(), "DtVencimento"), QStringLiteral("05/03/2024"));
        QCOMPARE(campoDD(d.DataSourceCobranca(), "ValorDuplicata"), QStringLiteral("1.500,00"));
        QCOMPARE(campoDD(d.DataSourceFatura(), "valorOriginalFatura"), QStringLiteral("1.500,00"));
        QCOMPARE(campoDD(d.DataSourceObsCont(), "xCampo"), QStringLiteral("Pedido"));
        // The header also takes the name of the note's contributor observation, here the same
        // Pedido that DataSourceObsCont holds.
        QCOMPARE(campoDD(h, "IdentCampo"), QStringLiteral("Pedido"));
        // Every detail of the note carries its padded number.
        for (TClientDataSet *ds :
             {d.DataSourceItens(), d.DataSourceVolume(), d.DataSourceCobranca(), d.DataSourceFatura(),
              d.DataSourceObsCont(), d.DataSourceLocalRetirada(), d.DataSourceLocalEntrega()}) {
            // The count comes first because a loop over an empty dataset would compare nothing and
            // pass. For the pickup and delivery places it matters most: the note has no such
            // groups, yet each dataset must still hold a record.
            QVERIFY2(ds->RecordCount() > 0, qPrintable(ds->Name()));
            for (ds->First(); !ds->Eof(); ds->Next())
                QCOMPARE(campoDD(ds, "nNF"), QStringLiteral("000000123"));
        }
        // Every item has its vehicle record and one batch record, empty but for the item.
        d.DataSourceItens()->First();
        QCOMPARE(d.DataSourceVeic()->RecordCount(), 1);
        QCOMPARE(campoDD(d.DataSourceVeic(), "Item"), QStringLiteral("00001"));
        QCOMPARE(d.DataSourceMed()->RecordCount(), 1);
    }

    void versoes()
    {
        DanfeDadosTeste v60(nfe::vm60), v40(nfe::vm40);
        QVERIFY(v60.DataSourceRastro() && v60.DataSourcePagamento() && v60.DataSourceDeclaracoesImportacao());
        // The batch details live in Med under vm40 and in Rastro under vm60. A dataset a version
        // lacks is a null pointer, so callers have to test it before use.
        QVERIFY(!v60.DataSourceMed());
        QVERIFY(v40.DataSourceMed());
        QVERIFY(!v40.DataSourceRastro() && !v40.DataSourcePagamento() && !v40.DataSourceDeclaracoesImportacao());
        // The two counts fit the pointers above: vm60 has Rastro, Pagamento and
        // DeclaracoesImportacao where vm40 has Med, so it comes out 3 - 1 = 2 ahead.
        QCOMPARE(v60.DataSets().size(), 17);
        QCOMPARE(v40.DataSets().size(), 15);
        QCOMPARE(v60.GetCodigoUF(QStringLiteral("SP")), QStringLiteral("35"));
        // An unknown state gives an empty string, not an error.
        QCOMPARE(v60.GetCodigoUF(QStringLiteral("XX")), QString());

        // 3.10: the date part of the date-time; before vm60 the change is always "0,00".
        NotaDD n;
        n.versao = QStringLiteral("3.10");
        n.dets = detDD(1, icms00DD(QStringLiteral("10.00")));
        n.pag = QStringLiteral("<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><vTroco>5.00</vTroco></pag>");
        preencherDD(v40, n.xml());
        QCOMPARE(campoDD(v40.DataSource(), "DtEmissao"), QStringLiteral("01/03/2024"));
        QCOMPARE(campoDD(v40.DataSource(), "vTroco"), QStringLiteral("0,00"));
        // The same note, with its 5.00 of change, goes to vm60 under layout 4.00. Now the value is
        // read, so the 0,00 above came from the version class and not from a missing tag.
        n.versao = QStringLiteral("4.00");
        preencherDD(v60, n.xml());
        QCOMPARE(campoDD(v60.DataSource(), "vTroco"), QStringLiteral("5,00"));
        QCOMPARE(campoDD(v60.DataSourcePagamento(), "vPag"), QStringLiteral("10,00"));

        // Not XML; or no note at all.
        v60.Xml = QStringLiteral("<nfeProc><NFe>");
        QVERIFY_THROWS_EXCEPTION(nfe::EzovNFeExportarPreverDanfeException, v60.PopulaDataSet());
        // The text that follows is well-formed XML, a query reply without an NFe, so it is loaded
        // with the business checks off. v60 held a full note earlier in this test: zero records
        // everywhere means the old ones are gone too.
        v60.ValidarRegrasNegocio = false;
        v60.Xml = QStringLiteral("<retConsSitNFe><cStat>217</cStat></retConsSitNFe>");
        v60.PopulaDataSet();
        for (TClientDataSet *ds : v60.DataSets())
            QCOMPARE(ds->RecordCount(), 0);
    }

    // The issuer's, the recipient's and the carrier's documents and CEPs with their separators; a
    // foreign recipient's id as it came.
    void documentos_data()
    {
        QTest::addColumn<QString>("destinatario"); // the dest group's document and address
        QTest::addColumn<QString>("destCNPJ");
        QTest::addColumn<QString>("destCep");
        // The mask follows the kind of document: 14 digits of a CNPJ become 11.444.777/0001-61, 11
        // of a CPF become 111.444.777-35. The CEP is handled as text, so the leading zero of
        // 01001000 survives.
        QTest::newRow("empresa") << "<CNPJ>11444777000161</CNPJ><xNome>C</xNome><enderDest><CEP>01001000</CEP></enderDest>"
                                 << "11.444.777/0001-61" << "01001-000";
        QTest::newRow("pessoa") << "<CPF>11144477735</CPF><xNome>C</xNome><enderDest><CEP>20040020</CEP></enderDest>"
                                << "111.444.777-35" << "20040-020";
        // There is no enderDest here, so the CEP must come out empty and not as a lone hyphen.
        QTest::newRow("estrangeiro") << "<idEstrangeiro>AB123</idEstrangeiro><xNome>C</xNome>"
                                     << "AB123" << "";
    }
    void documentos()
    {
        QFETCH(QString, destinatario);
        QFETCH(QString, destCNPJ);
        QFETCH(QString, destCep);
        NotaDD n;
        n.dets = detDD(1, icms00DD(QStringLiteral("10.00")));
        n.transp = QStringLiteral("<transp><modFrete>0</modFrete><transporta><CNPJ>44555666000199</CNPJ>"
                                  "<xNome>TRANSP</xNome></transporta></transp>");
        // Both replacements look for literal text from NotaDD::xml(). If that template is
        // reworded, replace finds nothing and raises no error; the checks on EmitCep and DestCNPJ
        // are what would then fail.
        QString xml = n.xml()
                          .replace(QStringLiteral("<UF>SP</UF></enderEmit>"),
                                   QStringLiteral("<UF>SP</UF><CEP>01310100</CEP></enderEmit>"))
                          .replace(QStringLiteral("<idEstrangeiro>AB123</idEstrangeiro><xNome>CLIENTE</xNome>"),
                                   destinatario);
        DanfeDadosTeste d(nfe::vm60);
        preencherDD(d, xml);
        TClientDataSet *h = d.DataSource();
        QCOMPARE(campoDD(h, "EmitCNPJ"), QStringLiteral("12.345.678/0001-95"));
        QCOMPARE(campoDD(h, "EmitCep"), QStringLiteral("01310-100"));
        QCOMPARE(campoDD(h, "DestCNPJ"), destCNPJ);
        QCOMPARE(campoDD(h, "DestCep"), destCep);
        QCOMPARE(campoDD(h, "TraCNPJ"), QStringLiteral("44.555.666/0001-99"));
    }

    void volumes_data()
    {
        QTest::addColumn<bool>("imprimir");
        QTest::addColumn<QStringList>("pesos");
        QTest::addColumn<QString>("liquido");
        QTest::addColumn<QString>("especie");
        // With printing on and more than one volume, net weights are added with three decimals
        // (0.500 + 0.500 gives 1,000) and the species gives way to a pointer to the additional
        // information.
        QTest::newRow("dois de meio quilo") << true << QStringList{"0.500", "0.500"} << "1,000"
                                            << "VER INF. COMP.";
        // A sum below one has no leading zero: 0.200 + 0.200 gives ",400". The next row shows that
        // sums carry no thousands dot either, 1234,500.
        QTest::newRow("abaixo de um") << true << QStringList{"0.200", "0.200"} << ",400"
                                      << "VER INF. COMP.";
        QTest::newRow("milhar") << true << QStringList{"1000.000", "234.500"} << "1234,500"
                                << "VER INF. COMP.";
        // A single volume is not summed, so its 0,700 keeps the zero. The species in this row is
        // not used: the test expects CX1 whenever there is one weight.
        QTest::newRow("um só") << true << QStringList{"0.700"} << "0,700"
                               << "CX3";
        // With the option off nothing is added up: three weights give the last one, 3,000, not
        // 6,000.
        QTest::newRow("desligado copia o último") << false << QStringList{"1.000", "2.000", "3.000"} << "3,000"
                                                  << "CX3";
    }
    void volumes()
    {
        QFETCH(bool, imprimir);
        QFETCH(QStringList, pesos);
        QFETCH(QString, liquido);
        QFETCH(QString, especie);
        LocalidadeDD loc(QLocale::c());
        NotaDD n;
        // The empty vol in front must leave no record; the record count below equals the number of
        // weights and would be one too high if it did.
        n.transp = QStringLiteral("<transp><modFrete>1</modFrete><vol/>");
        // The number after CX is the count of volumes, not the position of each, so all volumes of
        // a row share one species: CX3 for three weights.
        for (const QString &p : pesos)
            n.transp +=
                QStringLiteral("<vol><qVol>1</qVol><esp>CX%1</esp><pesoL>%2</pesoL></vol>").arg(pesos.size()).arg(p);
        n.transp += QStringLiteral("</transp>");
        DanfeDadosTeste d;
        d.ImprimirVolume = imprimir;
        preencherDD(d, n.xml());
        QCOMPARE(d.DataSourceVolume()->RecordCount(), pesos.size());
        QCOMPARE(campoDD(d.DataSource(), "VolPesoLiquido"), liquido);
        QCOMPARE(campoDD(d.DataSource(), "VolEspecie"), pesos.size() == 1 ? QStringLiteral("CX1") : especie);
        const QString obs = campoDD(d.DataSource(), "ObsContribuinte");
        // The volume details move into the additional-information box only when they no longer fit
        // the header fields, that is with the option on and at least two volumes.
        QCOMPARE(obs.contains(QLatin1String("Esp.: CX")), imprimir && pesos.size() > 1);
        // Each qVol is 1, so the total quantity equals the number of volumes.
        if (imprimir && pesos.size() > 1)
            QCOMPARE(campoDD(d.DataSource(), "VolQuantidade"), QString::number(pesos.size()));
    }

    void placa_data()
    {
        QTest::addColumn<QString>("transp");
        QTest::addColumn<QString>("infCpl");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("uf");
        // The plate is picked out of free text after the word PLACA, in any case, and stored in
        // capitals. Letters after a hyphen give the state: abc1d23-sp becomes ABC1D23 and SP.
        QTest::newRow("nova com estado") << ""
                                         << "PLACA: abc1d23-sp fim"
                                         << "ABC1D23"
                                         << "SP";
        // Other words may stand between PLACA and the plate, and the older pattern of three
        // letters and four digits is accepted. Without a hyphen and state, VeiUF stays empty.
        QTest::newRow("antiga sem estado") << ""
                                           << "Placa Veiculo xyz1234 entrega"
                                           << "XYZ1234"
                                           << "";
        // A plate-like word alone is not enough: without PLACA in the text both fields stay empty.
        QTest::newRow("sem a palavra") << ""
                                       << "carro abc1234-sp "
                                       << ""
                                       << "";
        // When the transport group names a vehicle, its plate and state are both used and the text
        // is ignored, so the two sources are never mixed.
        QTest::newRow("veículo do transporte vence") << "<veicTransp><placa>DEF5678</placa><UF>RJ</UF></veicTransp>"
                                                     << "PLACA: abc1d23-sp "
                                                     << "DEF5678"
                                                     << "RJ";
    }
    void placa()
    {
        QFETCH(QString, transp);
        QFETCH(QString, infCpl);
        QFETCH(QString, placa);
        QFETCH(QString, uf);
        NotaDD n;
        n.transp = QStringLiteral("<transp><modFrete>9</modFrete>%1</transp>").arg(transp);
        n.infAdic = QStringLiteral("<infAdic><infCpl>%1</infCpl></infAdic>").arg(infCpl);
        DanfeDadosTeste d;
        preencherDD(d, n.xml());
        QCOMPARE(campoDD(d.DataSource(), "VeiPlaca"), placa);
        QCOMPARE(campoDD(d.DataSource(), "VeiUF"), uf);
    }

    void itemIcms_data()
    {
        QTest::addColumn<QString>("icms");
        QTest::addColumn<QString>("vIcms");
        QTest::addColumn<QString>("obs");
        // With exemption reason 7 the tax is blanked to an empty string even though the note has
        // vICMS 1.80. Reason 9 in the next row prints the 1,80.
        QTest::newRow("desoneração 7 esconde o ICMS")
            << "<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>1.80</vICMSDeson><motDesICMS>7</motDesICMS><vICMS>1.80</"
               "vICMS></ICMS40>"
            << ""
            << "";
        QTest::newRow("outra desoneração mostra")
            << "<ICMS40><orig>0</orig><CST>40</CST><vICMS>1.80</vICMS><motDesICMS>9</motDesICMS></ICMS40>"
            << "1,80"
            << "";
        // The group has both its own and the retained values, and only the retained ones go into
        // the message: 50,00 and 55,00, not 100,00 and 120,00. ItemVIcms reads 0,00 because the
        // group has no vICMS.
        QTest::newRow("15 com retenção mostra só a retenção")
            << "<ICMS15><orig>0</orig><CST>15</CST><qBCMono>100.00</qBCMono><adRemICMS>1.2</"
               "adRemICMS><vICMSMono>120.00</vICMSMono>"
               "<qBCMonoReten>50.00</qBCMonoReten><adRemICMSReten>1.1</adRemICMSReten><vICMSMonoReten>55.00</"
               "vICMSMonoReten></ICMS15>"
            << "0,00"
            << QString::fromUtf8("\r\nICMS monofásico sujeito a retenção: BC 50,00 (em litros); Alíquota: R$ 1,1; ICMS "
                                 "mono: R$ 55,00");
        QTest::newRow("15 sem retenção mostra o próprio")
            << "<ICMS15><orig>0</orig><CST>15</CST><qBCMono>100.00</qBCMono><adRemICMS>1.2</"
               "adRemICMS><vICMSMono>120.00</vICMSMono></ICMS15>"
            << "0,00"
            << QString::fromUtf8(
                   "\r\nICMS monofásico próprio: BC 100,00 (em litros); Alíquota: R$ 1,2; ICMS mono: R$ 120,00");
        // CST 53 comes without any amount, and the message about the deferral must still appear.
        QTest::newRow("53 diferido")
            << "<ICMS53><orig>0</orig><CST>53</CST></ICMS53>"
            << "0,00"
            << QString::fromUtf8("\r\nICMS monofásico sobre combustíveis diferido conforme Convênio ICMS 199/2022");
        // The group has no FCP base of its own, so the message shows the ICMS base of 100.00. The
        // text opens with a line break even though the item has no infAdProd before it.
        QTest::newRow("FCP sem infAdProd começa com quebra")
            << "<ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>18</pICMS><vICMS>18.00</vICMS><pFCP>2.00</"
               "pFCP><vFCP>2.00</vFCP></ICMS00>"
            << "18,00"
            << QString::fromUtf8("\r\nBase de Cálculo FCP: R$100,00\r\nAlíquota FCP: 2,00%\r\nValor FCP: R$2,00");
    }
    void itemIcms()
    {
        QFETCH(QString, icms);
        QFETCH(QString, vIcms);
        QFETCH(QString, obs);
        NotaDD n;
        n.dets = detDD(1, icms);
        DanfeDadosTeste d;
        // Both messages are on for every row, so an empty ItemObs in the first two rows shows that
        // the item's own data, not the option, decides whether a text is added.
        d.MensagemIcmsMonofasico = true;
        d.MensagemFCP = true;
        preencherDD(d, n.xml());
        QCOMPARE(campoDD(d.DataSourceItens(), "ItemVIcms"), vIcms);
        QCOMPARE(campoDD(d.DataSourceItens(), "ItemObs"), obs);
    }

    void quebrarInfCpl()
    {
        DanfeDadosTeste d;
        QStringList oito;
        for (int i = 1; i <= 8; ++i)
            oito << QStringLiteral("linha %1").arg(i);
        QString primeira, resto;
        // The numbers are 68 characters per row and 7 rows for the box. Eight short lines overflow
        // by one: seven stay in primeira, and the eighth goes to resto under the continuation
        // heading.
        d.QuebrarInfCpl(oito.join(QStringLiteral("\r\n")), 68, 7, primeira, resto);
        QCOMPARE(primeira.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), oito.mid(0, 7));
        QCOMPARE(resto, QString::fromUtf8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES\r\nlinha 8\r\n"));

        const QString cem(100, QLatin1Char('x'));
        // One word of 100 characters is cut hard at the width, 68 + 32, with each row closed by a
        // line break. Two rows fit, so resto must be empty, although it still held text from the
        // call before.
        d.QuebrarInfCpl(cem, 68, 7, primeira, resto);
        QCOMPARE(primeira, QString(68, QLatin1Char('x')) + QStringLiteral("\r\n") + QString(32, QLatin1Char('x'))
                               + QStringLiteral("\r\n"));
        QCOMPARE(resto, QString());

        // Automatic: a few words stay on one row, their line breaks turned into blanks.
        d.InfCplQuebrarLinhaAut = true;
        // In automatic mode the incoming break becomes a blank and the last word gets one too,
        // hence the trailing blank in the exact comparison of the first row.
        d.QuebrarInfCpl(QStringLiteral("pedido 42\r\nentrega"), 68, 7, primeira, resto);
        QCOMPARE(primeira.split(QStringLiteral("\r\n")).first(), QStringLiteral("pedido 42 entrega "));
        QCOMPARE(primeira.trimmed(), QStringLiteral("pedido 42 entrega"));
        QCOMPARE(resto, QString());
        // A long text goes on in the continuation, nothing lost.
        QStringList palavras;
        // The 200 words with their blanks make 889 characters, more than the 7 x 68 = 476 of the
        // box, so a continuation is certain. Finding p199 there shows the end of the text was
        // kept.
        for (int i = 0; i < 200; ++i)
            palavras << QStringLiteral("p%1").arg(i);
        d.QuebrarInfCpl(palavras.join(QLatin1Char(' ')), 68, 7, primeira, resto);
        QVERIFY(resto.startsWith(QString::fromUtf8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES\r\n")));
        QVERIFY(resto.contains(QLatin1String("p199")));
        QVERIFY(primeira.startsWith(QLatin1String("p0 p1 ")));
    }

    // The box composed from volumes, duplicates, infCpl, the fiscal text and the observations.
    void caixaComposta()
    {
        NotaDD n;
        n.cobr = QStringLiteral("<cobr><dup><nDup>001</nDup><dVenc>2024-03-05</dVenc><vDup>50.00</vDup></dup></cobr>");
        n.infAdic = QStringLiteral("<infAdic><infAdFisco>LEI 1</infAdFisco><infCpl>OBS | LINHA 2</infCpl>"
                                   "<obsCont xCampo=\"A\"><xTexto>1</xTexto></obsCont><obsCont "
                                   "xCampo=\"B\"><xTexto>2</xTexto></obsCont></infAdic>");
        // Builds a fresh object for each pair of options, so nothing set or filled in one call
        // shows up in the next.
        const auto caixa = [&](bool duplicata, bool obsCont) {
            DanfeDadosTeste d;
            // The delimiter is replaced by a line break and the blanks around it stay: "OBS |
            // LINHA 2" becomes "OBS ", a break, then " LINHA 2".
            d.LineDelimiter = QStringLiteral("|");
            d.ImprimirDuplicata = duplicata;
            d.ImprimirObsCont = obsCont;
            preencherDD(d, n.xml());
            return campoDD(d.DataSource(), "ObsContribuinte");
        };
        // An exact comparison, so it fixes the order (duplicates, infCpl, fiscal text under its
        // heading, observations as name and text) and also the blanks and breaks between the
        // parts. A change to any separator shows up here.
        QCOMPARE(caixa(true, true),
                 QString::fromUtf8("Parcela Num.: 001, Venc.: 05/03/2024, Valor: 50,00\r\nOBS \r\n LINHA 2\r\n"
                                   "Observações destinadas ao Fisco:\r\nLEI 1  A: 1\r\nB: 2\r\n\r\n"));
        QVERIFY(!caixa(false, false).contains(QLatin1String("Parcela")));
        QVERIFY(!caixa(false, false).contains(QLatin1String("A: 1")));
    }

    void referencias()
    {
        NotaDD n;
        n.ide = QStringLiteral("<NFref><refNFe>35240312345678000195550010000000011000000010</refNFe></NFref>"
                               "<NFref><refNFe>35240312345678000195550010000000021000000020</refNFe></NFref>");
        DanfeDadosTeste d;
        preencherDD(d, n.xml());
        // Both references are of the refNFe kind, yet all five datasets must hold two records:
        // each NFref adds one to every kind, with the other kinds left without data of their own.
        for (TClientDataSet *ds : {d.DataSourceRefNFe(), d.DataSourceRefNF1A(), d.DataSourceRefProdutor(),
                                   d.DataSourceRefCupomFiscal(), d.DataSourceRefCTe()})
            QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(colunaDD(d.DataSourceRefNFe(), "ChaveNFeRef").last(),
                 QStringLiteral("35240312345678000195550010000000021000000020"));
    }

    // The marks and messages the print options put on the header.
    void marcas()
    {
        NotaDD n;
        n.tpAmb = QStringLiteral("2");
        // vFCPUFDest is present but zero: its header field reads 0,00, while the box below gets no
        // line for it.
        n.total = QStringLiteral(
            "<total><ICMSTot><vBC>0.00</vBC><vICMSDeson>12.50</vICMSDeson><vICMSUFDest>3.00</vICMSUFDest>"
            "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFRemet>1.00</vICMSUFRemet><vNF>10.00</vNF></ICMSTot></total>");
        DanfeDadosTeste d;
        d.FraseHomologacao = QStringLiteral("SEM VALOR FISCAL");
        d.ImprimirTarjaDenegada = true;
        d.ExibirAcrescimoEDesconto = true;
        d.ImprimirFrenteVerso = nfe::fvVertical;
        d.MensagemPartilhaAutomatica = true;
        d.MensagemIcmsDesonerado = true;
        // The second line of the expected box is 88 characters long. A narrower width would wrap
        // it and break the exact comparison.
        d.InfCplMaxCol = 200;
        preencherDD(d, n.xml());
        TClientDataSet *h = d.DataSource();
        QCOMPARE(campoDD(h, "FraseHomologacao"), QStringLiteral("SEM VALOR FISCAL"));
        // The band's second line is the protocol's xMotivo, taken from the note and not from an
        // option.
        QCOMPARE(campoDD(h, "TarjaDenegada"), QStringLiteral("NFe SEM VALOR FISCAL\r\nAutorizado o uso da NF-e"));
        QCOMPARE(campoDD(h, "ExibirAcrescimoEDesconto"), QStringLiteral("T"));
        QCOMPARE(campoDD(h, "ImprimirFrenteVerso"), QStringLiteral("VERTICAL"));
        QCOMPARE(campoDD(h, "vFCPUFDest"), QStringLiteral("0,00"));
        QCOMPARE(campoDD(h, "ObsContribuinte"),
                 QString::fromUtf8(
                     "\r\nTotal do ICMS interestadual para a UF do destinatário: 3,00\r\n"
                     "Total do ICMS interestadual para a UF do remetente: 1,00 Valor do ICMS Desonerado: 12,50\r\n"));

        // Without the checks: the bare infNFe, the preview phrase.
        DanfeDadosTeste p;
        p.ValidarRegrasNegocio = false;
        preencherDD(p, n.xml());
        QCOMPARE(campoDD(p.DataSource(), "CodBarra"), n.chave);
        // The preview phrase replaces the configured one: p has no FraseHomologacao set, and the
        // note itself is the same as above.
        QCOMPARE(campoDD(p.DataSource(), "FraseHomologacao"), QString::fromUtf8("PREVISÃO DE DANFE. SEM VALOR FISCAL"));
        QCOMPARE(campoDD(p.DataSource(), "TarjaDenegada"), QString());
        QCOMPARE(campoDD(p.DataSource(), "ExibirAcrescimoEDesconto"), QStringLiteral("F"));
    }

    // The items' base totals are summed in fixed point: a double sum reads each base a hair off,
    // so a half cent rounds down and a total past what a double holds in cents drifts.
    void totaisDosItensExatos_data()
    {
        QTest::addColumn<QStringList>("bases");
        QTest::addColumn<QString>("total");
        // The double nearest to 1.005 lies slightly below it and would round to 1,00. Fixed point
        // keeps the exact half and rounds it up to 1,01.
        QTest::newRow("meio centavo") << QStringList{QStringLiteral("1.005")} << QStringLiteral("1,01");
        // 30 x 9999999999999.99 = 299999999999999.70, about 3.0e16 in cents. Doubles hold every
        // whole number only up to 2^53, about 9.0e15, so the final 70 cents would be at risk.
        QTest::newRow("trinta bases no maior valor")
            << QStringList(30, QStringLiteral("9999999999999.99")) << QStringLiteral("299.999.999.999.999,70");
        QTest::newRow("bases de centavos")
            << QStringList{QStringLiteral("0.10"), QStringLiteral("0.20"), QStringLiteral("0.05")}
            << QStringLiteral("0,35");
    }
    void totaisDosItensExatos()
    {
        QFETCH(QStringList, bases);
        QFETCH(QString, total);
        NotaDD n;
        for (int i = 0; i < bases.size(); ++i)
            n.dets += detDD(i + 1, icms00DD(bases.at(i)));
        DanfeDadosTeste d(nfe::vm40);
        preencherDD(d, n.xml());
        QCOMPARE(campoDD(d.DataSource(), "TotalItemBCalcIcms"), total);
    }

    // Three notes, two of the same number in other series, the third cancelled by its event.
    void lote_data() { locale_data(); }
    void lote()
    {
        QFETCH(QLocale, localidade);
        LocalidadeDD loc(localidade);
        // a and b share the number 123 and differ in series and key, so the number alone cannot
        // tie details to their note. With it, the items and batch records of the two would mix.
        NotaDD a, b, c;
        a.dets = detDD(1, icms00DD(QStringLiteral("10.00"))) + detDD(2, icms00DD(QStringLiteral("20.00")));
        a.cobr = QStringLiteral("<cobr><dup><nDup>001</nDup><dVenc>2024-03-05</dVenc><vDup>30.00</vDup></dup></cobr>");
        b.serie = QStringLiteral("2");
        b.chave = QStringLiteral("35240312345678000195550020000001231000001230");
        b.dets = detDD(1, icms00DD(QStringLiteral("99.00")),
                       QStringLiteral("<med><nLote>L1</nLote><qLote>1</qLote><dFab>2024-01-02</dFab>"
                                      "<dVal>2025-01-02</dVal><vPMC>12.00</vPMC></med>"));
        c.nNF = QStringLiteral("7");
        c.chave = QStringLiteral("35240312345678000195550010000000071000000077");
        c.dets = detDD(1, icms00DD(QStringLiteral("5.00")));
        // The event names the third note by its key in chNFe, both in the request and in the
        // reply, whose status is 135. The key is the link, so the event can stand after all the
        // notes.
        const QString evento =
            QStringLiteral("<procEventoNFe xmlns=\"%1\"><evento><infEvento><chNFe>%2</chNFe><tpEvento>110111</tpEvento>"
                           "</infEvento></evento><retEvento><infEvento><chNFe>%2</chNFe><tpEvento>110111</tpEvento>"
                           "<cStat>135</cStat></infEvento></retEvento></procEventoNFe>")
                .arg(kNsDD, c.chave);
        DanfeDadosTeste d(nfe::vm40);
        d.ImprimirTarjaCancelada = true;
        preencherDD(d, a.xml() + b.xml() + c.xml() + evento);
        TClientDataSet *h = d.DataSource();
        QCOMPARE(colunaDD(h, "nNF"), QStringList({"000000123", "000000123", "000000007"}));
        // The band must land on the third note alone; a and b have no event and stay empty.
        QCOMPARE(colunaDD(h, "TarjaCancelada"), QStringList({"", "", "CANCELADA"}));
        QCOMPARE(colunaDD(h, "TotalItemBCalcIcms"), QStringList({"30,00", "99,00", "5,00"}));
        // Expected item bases and duplicate counts in header order. The index i moves with the
        // header cursor in the loop below, so these lists must keep the order a, b, c.
        const QList<QStringList> itens{{"10,00", "20,00"}, {"99,00"}, {"5,00"}};
        const QList<int> dups{1, 0, 0};
        int i = 0;
        // Moving the header is all it takes: the items, duplicates and delivery place read inside
        // the loop must already be those of the current note.
        for (h->First(); !h->Eof(); h->Next(), ++i) {
            QCOMPARE(colunaDD(d.DataSourceItens(), "ItemBCalcIcms"), itens[i]);
            QCOMPARE(d.DataSourceCobranca()->RecordCount(), dups[i]);
            QCOMPARE(d.DataSourceLocalEntrega()->RecordCount(), 1);
            // Item 00001 of each note has its own batch record.
            d.DataSourceItens()->First();
            QCOMPARE(colunaDD(d.DataSourceMed(), "nLote"), QStringList({i == 1 ? "L1" : ""}));
            if (i == 1)
                QCOMPARE(campoDD(d.DataSourceMed(), "dVal"), QStringLiteral("02/01/2025"));
        }
        // Without the option the band stays off.
        d.ImprimirTarjaCancelada = false;
        // The same object is filled again and h is read without being fetched anew, so the dataset
        // object has to survive a refill. Two rows, not five, show that the first batch was
        // cleared.
        preencherDD(d, a.xml() + c.xml() + evento);
        QCOMPARE(colunaDD(h, "TarjaCancelada"), QStringList({"", ""}));
    }
};

// The test class is declared in this .cpp, so the .moc include after the macro has to stay: it
// brings in the meta-object code that Q_OBJECT requires.
PDV_TEST_GUILESS_MAIN(TstZovNFeDanfeDados)
#include "tst_zovnfedanfedados.moc"
