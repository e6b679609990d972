// The price look-up's rules: the code schemes, the prices under each condition with the cash and
// credit summary, the pieces reserved, the price list's validity and the per-size prices.
#include <queries/conprecoproduto_rules.h>

#include <core/fbdatabase.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Exercises the price look-up rules against one Firebird database, copied from the template and
// filled once before the first test. The tests only read that data, so they can run in any order,
// but a row added to the fixture can change the counts and sums that several of them expect. Each
// test builds its own ConPrecoProdutoRules from a configuration and the shared connection, then
// compares the results with figures worked out from the fixture. The table-driven tests keep their
// inputs in the _data slot of the same name, and VendaPreco is declared a meta type here so that
// it can be a column there.
Q_DECLARE_METATYPE(VendaPreco)

class TstConPrecoProdutoRules : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first and the database is let go before its folder
    // is removed.
    FbDatabase m_db;

    void sql(const QString &s, const QVariantList &p = {}) { TestSupport::executaSql(m_db, s, p); }
    // Builds a condition as if read from the database. dias may hold fewer days than c.dias, and
    // the remaining entries keep their defaults, but it must never hold more, as the copy loop has
    // no bound of its own.
    static CondicaoPreco condicao(const char *tip, QList<int> dias, int nrp, double acr, double des,
                                  const char *cen = "N")
    {
        CondicaoPreco c;
        c.tip = QLatin1String(tip);
        for (int i = 0; i < dias.size(); ++i)
            c.dias[size_t(i)] = dias.at(i);
        c.nrp = nrp;
        c.acr = Currency::fromDouble(acr);
        c.des = Currency::fromDouble(des);
        c.cen = QLatin1String(cen);
        return c;
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/conpreco-XXXXXX"));
        QString erro;
        // A failure here makes QtTest skip every test function, so none of them has to check that
        // the database exists.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_dir->filePath(QStringLiteral("pdv.fdb")), &erro),
                 qPrintable(erro));
        FbConnectParams p;
        p.database = m_dir->filePath(QStringLiteral("pdv.fdb"));
        m_db.attach(p);
        // Size numbers are positions in this grid: size 1 is P and size 2 is M. The rules return
        // them in arrays counted from zero, so M is found at index 1.
        sql(QStringLiteral("insert into GRADE (GRD_COD, GRD_G01, GRD_G02) values (1, 'P', 'M')"));
        sql(QStringLiteral("insert into COR (COR_COD, COR_NOM) values (7, 'AZUL')"));
        // The stock is 5 of P and 2 of M, 7 in all. The reference is stored as '000045', which
        // lets the short input "45" match only after it has been padded with zeros.
        sql(QStringLiteral(
            "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_COR, PRO_Q01, PRO_Q02, PRO_QTD, "
            "PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA) values (1234, '000045', 'CAMISA AZUL', 1, 7, 5, 2, 7, 100, "
            "80, 70, 0)"));
        // This product has neither grid nor reservations. Its five-character reference serves both
        // the typed code and the code cut out of a longer label.
        sql(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM) values (77, '12345', 'BERMUDA')"));
        sql(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM) values ('7891234567895', 1234, 1)"));
        // Reservations of size 1: a pre-sale of 2 out, an open DAV item of 1; a cancelled item and a
        // DAV no longer open do not count.
        sql(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_ORI, MOV_SIT) values (900, 2, 1, 'S')"));
        sql(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_Q01, MOI_QTD) values "
                           "(901, 900, 1234, 'S', 2, 2)"));
        sql(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'VENDEDOR')"));
        // Conditions 1 and 2 are active and 3 is not, so a reading by sale kind must return two.
        // Their 5 % discount and 6 % surcharge are the rates that condicoes() repeats by hand.
        sql(QStringLiteral(
            "insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_C01, CDP_DES, CDP_SIT) values (1, "
            "'A VISTA', 'F', 0, 5, 'A')"));
        sql(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_C01, CDP_C02, CDP_C03, CDP_ACR, "
                           "CDP_SIT) values (2, '30/60/90', 'F', 30, 60, 90, 6, 'A')"));
        sql(QStringLiteral(
            "insert into CONDICAOPAGTO (CDP_COD, CDP_NOM, CDP_TIP, CDP_SIT) values (3, 'INATIVA', 'F', 'I')"));
        const QString dav =
            QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, "
                           "DAV_CDP, DAV_SIT) values (?, 2, ?, current_date, 1, 1, ?)");
        sql(dav, {1, 1, QStringLiteral("A")});
        sql(dav, {2, 2, QStringLiteral("F")});
        const QString item =
            QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_SIT, "
                           "DAI_Q01, DAI_QTD) values (?, ?, 1234, ?, ?, ?)");
        // The quantities differ so that a wrong sum tells which filter failed. With the 2 of the
        // pre-sale the right total is 3; letting the cancelled item in gives 8, and letting in the
        // DAV with situation F gives 7.
        sql(item, {1, 1, QStringLiteral("S"), 1, 1});
        sql(item, {2, 1, QStringLiteral("C"), 5, 5});
        sql(item, {3, 2, QStringLiteral("S"), 4, 4});
        // This list expired on 31 January 2024, before the 1 March 2024 that pauta() passes as the
        // current day.
        sql(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_DTV) values (5, 'VENCIDA', 'A', "
                           "'N', ?)"),
            {QDate(2024, 1, 31)});
        // List 6 has no expiry date and is the one marked with EPT_PDR, which makes it the answer
        // when no list code is given.
        sql(QStringLiteral(
            "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_PDR) values (6, 'LOJA', 'A', 'N', 'S')"));
        // List 6 names conditions 1 and 2, but only its row for 2 is active. Condition 1 is active
        // in CONDICAOPAGTO itself, so only the state of the list's own row can keep it out.
        sql(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_SIT) values (2, 6, 'A')"));
        sql(QStringLiteral("insert into PAUTACONDICAO (PTC_COD, PTC_PAT, PTC_SIT) values (1, 6, 'I')"));
        // Size 0 stands for the whole product: precosTamanho() expects 120 and 90 to come back as
        // the product's prices, with no row per size.
        sql(QStringLiteral(
            "insert into PAUTAPRODUTOTAMANHO (PPT_PAT, PPT_PRO, PPT_TAM, PPT_PRU, PPT_PRP) values (6, 1234, "
            "0, 120, 90)"));
        sql(QStringLiteral(
            "insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU, PMT_PRP) values (1234, 'V', "
            "2, 50, 40)"));
    }
    void cleanupTestCase() { m_db.detach(); }

    void codigo_data()
    {
        QTest::addColumn<QString>("dfp");
        QTest::addColumn<int>("dcs");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("produto"); // 0: the product search opens
        // The leading 1 marks a label whose next eight digits are the product code: 1, 00001234,
        // 9999 gives 1234, and the last four digits are ignored.
        QTest::newRow("A: 1 + 00001234 + quatro") << "M" << 5 << "S"
                                                  << "1000012349999" << 1234;
        QTest::newRow("B: 1 + 00001234 + quatro") << "P" << 6 << "S"
                                                  << "1000012349999" << 1234;
        QTest::newRow("B: sem dígitos, loja conectada") << "P" << 0 << "N"
                                                        << "1000012349999" << 1234;
        // Characters 3 to 7 of 9012345678901 are 12345, the reference of product 77. The
        // characters before and after them play no part.
        QTest::newRow("A: 9 lê caracteres 3 a 7") << "M" << 5 << "S"
                                                  << "9012345678901" << 77;
        // The digits after the first are those of the row above, so only the leading 2 can turn
        // product 77 into no product.
        QTest::newRow("A: 2 abre a pesquisa") << "M" << 5 << "S"
                                              << "2012345678901" << 0;
        QTest::newRow("A: código de barras") << "M" << 5 << "S"
                                             << "7891234567895" << 1234;
        QTest::newRow("B: código de barras") << "P" << 6 << "S"
                                             << "7891234567895" << 1234;
        // Six digits are configured, so "45" becomes "000045". The test also checks the padded
        // text itself, as a match alone would not show how it came about.
        QTest::newRow("B: 45 vira 000045") << "P" << 6 << "S"
                                           << "45" << 1234;
        QTest::newRow("A: referência como digitada") << "M" << 5 << "S"
                                                     << "12345" << 77;
        // Placed in the statement's own text, this input would make the condition true for every
        // row and some product would come back. Expecting none shows that it is compared as a
        // plain value.
        QTest::newRow("B: texto com aspas") << "P" << 0 << "S"
                                            << "1' or '1'='1" << 0;
    }
    void codigo()
    {
        QFETCH(QString, dfp);
        QFETCH(int, dcs);
        QFETCH(QString, off);
        QFETCH(QString, texto);
        QFETCH(int, produto);
        ConfigPrecoProduto c;
        c.dfp = dfp;
        c.dcs = dcs;
        c.off = off;
        ConPrecoProdutoRules r(m_db, c);
        const std::optional<BuscaProduto> b = r.Resolve(texto);
        // Resolve must yield a search for each row, even for those that end without a product. The
        // absence of a product shows only in what Carrega returns.
        QVERIFY(b);
        const std::optional<ProdutoPreco> p = r.Carrega(*b);
        QCOMPARE(p ? p->cod : 0, produto);
        if (texto == QLatin1String("45"))
            QCOMPARE(b->texto, QStringLiteral("000045"));
        // Two labels, the barcode and the padded reference all lead to product 1234, so the colour
        // name, the size label and the stock are checked for each of those paths.
        if (p && p->cod == 1234) {
            QCOMPARE(p->corNom, QStringLiteral("AZUL"));
            QCOMPARE(p->rotulos[1], QStringLiteral("M"));
            QCOMPARE(p->estoque[0], 5);
        }
    }

    // Own price columns, retail, 10 % difference: the cash condition, the credit one, a monthly
    // one of no instalments, and the summary.
    void condicoes_data()
    {
        QTest::addColumn<QString>("tdpp");
        QTest::addColumn<double>("promocao");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("resumo");
        // The base prices are 100 + 10 % = 110 and 80 + 10 % = 88. On the normal price, 5 % off
        // gives 104,50 and 6 % on top gives 116,60, or 38,87 in three parts. The promotional price
        // stays at 88,00 in each line because the condition is not applied to it.
        QTest::newRow("promoção sem condição")
            << "N" << 80.0
            << QStringList{"01 X 104,50 104,50 88,00", "03 X 38,87 116,60 88,00", "01 X 110,00 110,00 88,00"}
            << "104,50 116,60 88,00 88,00";
        // Here the condition also changes the promotional price: 88 less 5 % is 83,60 and 88 plus
        // 6 % is 93,28. The monthly condition has no rate, so its line keeps 88,00.
        QTest::newRow("promoção com condição")
            << "S" << 80.0
            << QStringList{"01 X 104,50 104,50 83,60", "03 X 38,87 116,60 93,28", "01 X 110,00 110,00 88,00"}
            << "104,50 116,60 83,60 93,28";
        // A promotional price of zero means there is none, and it stays zero through the
        // difference and the conditions.
        QTest::newRow("sem promoção") << "N" << 0.0
                                      << QStringList{"01 X 104,50 104,50 0,00", "03 X 38,87 116,60 0,00",
                                                     "01 X 110,00 110,00 0,00"}
                                      << "104,50 116,60 0,00 0,00";
    }
    void condicoes()
    {
        QFETCH(QString, tdpp);
        QFETCH(double, promocao);
        QFETCH(QStringList, linhas);
        QFETCH(QString, resumo);
        ConfigPrecoProduto c;
        c.tpta = QStringLiteral("S");
        c.tpp = QStringLiteral("P");
        c.dpv = Currency(10);
        c.tdpp = tdpp;
        c.cde = 2;
        ConPrecoProdutoRules r(m_db, c);
        const auto [normal, promo] = r.PrecoBase(Currency(100), Currency::fromDouble(promocao), VendaPreco::Varejo);
        QCOMPARE(normal, Currency(110));
        // Calcula writes the instalment count, the instalment and the totals into these entries
        // and returns the summary apart, so the list has to be a variable that can be read
        // afterwards. The monthly condition's 110,00 appears in neither figure of the summary.
        QList<CondicaoPreco> l{condicao("F", {0}, 0, 0, 5), condicao("F", {30, 60, 90}, 0, 6, 0),
                               condicao("M", {}, 0, 0, 0)};
        const ResumoPreco s = r.Calcula(l, normal, promo);
        // Formats with the Brazilian decimal comma whatever the machine's locale, so the expected
        // texts hold everywhere.
        const auto m = [](Currency v) {
            return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
        };
        QStringList vistas;
        for (const CondicaoPreco &k : l)
            vistas << k.vez + QLatin1Char(' ') + m(k.parcelaNormal) + QLatin1Char(' ') + m(k.totalNormal)
                          + QLatin1Char(' ') + m(k.totalPromo);
        QCOMPARE(vistas, linhas);
        QCOMPARE(m(s.avista) + QLatin1Char(' ') + m(s.aprazo) + QLatin1Char(' ') + m(s.avistaPromo) + QLatin1Char(' ')
                     + m(s.aprazoPromo),
                 resumo);
    }

    void precoBase_data()
    {
        QTest::addColumn<QString>("tpta");
        QTest::addColumn<QString>("tpp");
        QTest::addColumn<VendaPreco>("venda");
        QTest::addColumn<double>("normal");
        // Retail takes dpv and wholesale dpa: 100 + 10 % = 110 and 100 + 20 % = 120. The two rates
        // differ so that a swap would show.
        QTest::newRow("varejo com diferença") << "S"
                                              << "P" << VendaPreco::Varejo << 110.0;
        QTest::newRow("atacado com diferença") << "S"
                                               << "P" << VendaPreco::Atacado << 120.0;
        QTest::newRow("nenhuma venda escolhida") << "S"
                                                 << "P" << VendaPreco::Nenhuma << 0.0;
        QTest::newRow("sem diferença") << "S"
                                       << "N" << VendaPreco::Varejo << 100.0;
        // With tpta "M" the price comes from a list and is final: the difference is not added,
        // although tpp still asks for it.
        QTest::newRow("pauta: o preço da pauta") << "M"
                                                 << "P" << VendaPreco::Varejo << 100.0;
    }
    void precoBase()
    {
        QFETCH(QString, tpta);
        QFETCH(QString, tpp);
        QFETCH(VendaPreco, venda);
        QFETCH(double, normal);
        ConfigPrecoProduto c;
        c.tpta = tpta;
        c.tpp = tpp;
        c.dpv = Currency(10);
        c.dpa = Currency(20);
        ConPrecoProdutoRules r(m_db, c);
        QCOMPARE(r.PrecoBase(Currency(100), Currency(80), venda).first, Currency::fromDouble(normal));
    }

    void reservas()
    {
        ConPrecoProdutoRules r(m_db, ConfigPrecoProduto{});
        const ReservaPreco p = r.Reservas(1234);
        QCOMPARE(p.tamanho[0], 3);
        QCOMPARE(p.total, Currency(3));
        // A product without reservations gives a zero total, not an error.
        QCOMPARE(r.Reservas(77).total, Currency());
    }

    // The conditions: the list's active ones (its code bound), or the active ones of the sale kind.
    void condicoesLidas()
    {
        ConfigPrecoProduto c;
        c.tpta = QStringLiteral("M");
        ConPrecoProdutoRules pauta(m_db, c);
        // With tpta "M" the list code decides which conditions are read. The surcharge of 6
        // checked below is stored in CONDICAOPAGTO, not in the list's own row.
        QList<CondicaoPreco> l = pauta.Condicoes(6, VendaPreco::Varejo);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().cod, 2);
        QCOMPARE(l.first().acr, Currency(6));
        c.tpta = QStringLiteral("S");
        ConPrecoProdutoRules proprio(m_db, c);
        l = proprio.Condicoes(0, VendaPreco::Varejo);
        QCOMPARE(l.size(), 2);
    }

    void pauta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("codigo"); // 0: none, the search opens
        QTest::newRow("vencida") << "5"
                                 << "A pauta informada possui validade vencida, favor verificar!" << 0;
        QTest::newRow("válida sem validade") << "6"
                                             << "" << 6;
        QTest::newRow("desconhecida") << "9"
                                      << "" << 0;
        // The whole text has to be a number. Reading only the leading 6 would wrongly find the
        // valid list 6.
        QTest::newRow("não é número") << "6 or 1=1"
                                      << "" << 0;
        QTest::newRow("vazia") << ""
                               << "" << 0;
    }
    void pauta()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(int, codigo);
        ConPrecoProdutoRules r(m_db, ConfigPrecoProduto{});
        // The current day is an argument, so the expired row gives the same result whenever the
        // test runs.
        const auto v = r.ValidaPauta(texto, QDate(2024, 3, 1));
        QCOMPARE(v.message(), mensagem);
        // There are three outcomes: an error with its message, success without a list, and success
        // with one. The value may be read only when v is true, and it can still be empty then.
        if (v)
            QCOMPARE(v.value() ? v.value()->codigo : 0, codigo);
        // Code 0 gives the list marked as default. A known code gives that list even when it has
        // expired, and the unknown 99 gives list 5, not the default 6.
        QCOMPARE(r.PautaPadrao(0)->codigo, 6);
        QCOMPARE(r.PautaPadrao(5)->codigo, 5);
        QCOMPARE(r.PautaPadrao(99)->codigo, 5);
    }

    // A size-0 list price replaces every size's price and leaves no rows; the product's own size
    // prices take the condition's surcharge.
    void precosTamanho()
    {
        ConfigPrecoProduto c;
        c.tpta = QStringLiteral("M");
        c.ppdt = QStringLiteral("S");
        ConPrecoProdutoRules lista(m_db, c);
        std::array<QString, 14> rotulos{QStringLiteral("P"), QStringLiteral("M")};
        Currency preco, promo;
        QVERIFY(lista.PrecosTamanho(1234, 6, rotulos, Currency(), Currency(), &preco, &promo).isEmpty());
        QCOMPARE(preco, Currency(120));
        QCOMPARE(promo, Currency(90));
        QVERIFY(lista.TemPrecoTamanho(1234, 6));
        c.tpta = QStringLiteral("S");
        ConPrecoProdutoRules proprio(m_db, c);
        // The second argument is now a sale kind instead of a list code. The stored row is for
        // size 2, hence the label M, and the 6 % surcharge turns 50 into 53 and 40 into 42,40.
        const QList<PrecoTamanho> l =
            proprio.PrecosTamanho(1234, QStringLiteral("V"), rotulos, Currency(6), Currency(), &preco, &promo);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().grade, QStringLiteral("M"));
        QCOMPARE(l.first().aprazo, Currency(53));
        QCOMPARE(l.first().aprazoPromo, Currency::fromDouble(42.4));
        // The product has size prices for kind V only, so the same question for A must be answered
        // with no.
        QVERIFY(!proprio.TemPrecoTamanho(1234, QStringLiteral("A")));
    }
};

PDV_TEST_MAIN(TstConPrecoProdutoRules)
#include "tst_conprecoproduto_rules.moc"
