// The lines of a DAV being written, on one upgraded database: prices by kind, promotion, size and
// RFID line; surcharge and discount as value and percentage; the codes read in "Inclusão" and
// "Estorno"; the item panel's split per size; the cancel of a line; the price-list change.
#include <tests/support/testmain.h>

#include "davfixture.h"

#include <dav/davitens_rules.h>
#include <sale/feravisoproduto.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

using TestSupport::money;

// The database is built once and shared by the whole class, because the tests mostly work on lines
// that are not stored. The test that does store a DAV reads back the code it was given, so it does
// not rely on an empty table.
class TstDavItensRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void percentuaisDaPauta_data();
    void percentuaisDaPauta();
    void descontoEAcrescimo_data();
    void descontoEAcrescimo();
    void precoDoItemLido_data();
    void precoDoItemLido();
    void codigoRecusado_data();
    void codigoRecusado();
    void estornoPecaAPeca();
    void pecaUnicaLidaDuasVezes();
    void leituraRfid();
    void gradeDividePorTamanho_data();
    void gradeDividePorTamanho();
    void linhaCanceladaForaDosTotais();
    void trocaDeTipoDePreco();
    void escolhaDePauta_data();
    void escolhaDePauta();

private:
    // Gives a test its own header, lines and rules over the shared database. valores overrides
    // shop properties for this world alone. It is called once per data row, so nothing typed in
    // one row is seen by the next.
    std::unique_ptr<DavItensMundo> mundo(const QVariantMap &valores = {})
    {
        return std::make_unique<DavItensMundo>(*m_banco.db, valores);
    }
    DavBanco m_banco;
};

// Loads the products and prices that the expected values below are worked out from; changing a
// price here changes those too. Colour and grid come before product 1234, which refers to both. If
// the database cannot be built, the failed check makes QTest skip the tests.
void TstDavItensRules::initTestCase()
{
    QString erro;
    QVERIFY2(m_banco.monta(&erro), qPrintable(erro));
    FbDatabase &db = *m_banco.db;
    using TestSupport::executaSql;
    executaSql(db, QStringLiteral("insert into COR (COR_COD, COR_NOM) values (1, 'AZUL')"));
    executaSql(db, QStringLiteral("insert into GRADE (GRD_COD, GRD_NOM) values (1, 'ROUPA')"));
    // Products 10 and 11 have no grid and no promotion: 100 at retail and 80 wholesale. The zeros
    // in PRO_VPV and PRO_VPA mean that there is no promotional price to choose.
    executaSql(db, QStringLiteral("update PRODUTO set PRO_VLR = 100, PRO_VLA = 80, PRO_VPV = 0, PRO_VPA = 0 "
                                  "where PRO_COD in (10, 11)"));
    // Product 21 has a retail promotion, 40 instead of 50, and none for wholesale.
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA) "
                                  "values (21, '000021', 'SAIA', 50, 40, 45, 0)"));
    // Labels exist at positions 1, 3 and 5 alone. The gaps matter: position 2 is the size that the
    // refusal tests use as one the product does not have.
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_COR, PRO_GRD, PRO_G01, PRO_G03, "
                                  "PRO_G05, PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA) "
                                  "values (1234, '001234', 'VESTIDO', 1, 1, 'P', 'G', 'XG', 60, 0, 45, 0)"));
    // Inactive and without stock at once, which is the combination that the check under PRS_BMPI
    // "N" refuses.
    executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_SIT, PRO_QTD) "
                                  "values (30, '000030', 'PARADO', 'I', 0)"));
    // Size 1 has its own price of 50, size 3 has 55 and a promotion of 52, and size 5 has none and
    // falls back to the product's 60. Both size prices belong to kind "V", retail. The code ending
    // in 99 points to size 2, which has no label. Price list 1 covers products 10 and 11, list 2
    // has expired, and list 3 lacks product 11.
    for (const char *sql : {"insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU, PMT_PRP) "
                            "values (1234, 'V', 1, 50, 0)",
                            "insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU, PMT_PRP) "
                            "values (1234, 'V', 3, 55, 52)",
                            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT) "
                            "values ('7891000000031', 1234, 3, 'N', 'N')",
                            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT) "
                            "values ('7891000000017', 1234, 1, 'N', 'N')",
                            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT) "
                            "values ('UN0000000001', 1234, 5, 'U', 'N')",
                            "insert into CODIGOBARRAS (CBA_COD, CBA_PRO, CBA_TAM, CBA_TIP, CBA_SIT) "
                            "values ('7891000000099', 1234, 2, 'N', 'N')",
                            "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (1, 'LISTA A', 'A', 'N')",
                            "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF, EPT_DTV) "
                            "values (2, 'VENCIDA', 'A', 'N', '2020-01-31')",
                            "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (3, 'SO CAMISA', 'A', 'N')",
                            "insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (1, 10, 90)",
                            "insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (1, 11, 70)",
                            "insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (3, 10, 95)"})
        executaSql(db, QLatin1String(sql));
}

// The connection is closed before the folder that contains the database file is removed.
void TstDavItensRules::cleanupTestCase()
{
    m_banco.db.reset();
    m_banco.dir.reset();
}

// The price difference of the shop is one signed number, but the header keeps it as two fields
// without sign: -5 becomes a discount of 5 in DAV_PDP, and 7 a surcharge of 7 in DAV_PAP. The last
// row shows that PRS_TPP must be "P" for the difference to count.
void TstDavItensRules::percentuaisDaPauta_data()
{
    QTest::addColumn<QString>("upa");
    QTest::addColumn<QString>("tpp");
    QTest::addColumn<QString>("dpv");
    QTest::addColumn<QString>("dpa");
    QTest::addColumn<QString>("vav");
    QTest::addColumn<QString>("pap");
    QTest::addColumn<QString>("pdp");
    QTest::newRow("varejo com diferença negativa") << "N"
                                                   << "P"
                                                   << "-5"
                                                   << "0"
                                                   << "V"
                                                   << "0"
                                                   << "5";
    QTest::newRow("varejo sem diferença") << "N"
                                          << "P"
                                          << "0"
                                          << "0"
                                          << "V"
                                          << "0"
                                          << "0";
    QTest::newRow("varejo com acréscimo") << "N"
                                          << "P"
                                          << "7"
                                          << "0"
                                          << "V"
                                          << "7"
                                          << "0";
    QTest::newRow("diferença sem PRS_TPP P") << "N"
                                             << "N"
                                             << "-5"
                                             << "0"
                                             << "V"
                                             << "0"
                                             << "0";
}

void TstDavItensRules::percentuaisDaPauta()
{
    QFETCH(QString, upa);
    QFETCH(QString, tpp);
    QFETCH(QString, dpv);
    QFETCH(QString, dpa);
    // The header is filled while the world is created, so the properties must be passed in here;
    // there is no later call in this test that would apply them. Currency travels inside QVariant
    // by fromValue.
    auto m = mundo({{QStringLiteral("PRS_UPA"), upa},
                    {QStringLiteral("PRS_TPP"), tpp},
                    {QStringLiteral("PRS_DPV"), QVariant::fromValue(money(dpv))},
                    {QStringLiteral("PRS_DPA"), QVariant::fromValue(money(dpa))}});
    // QTEST compares with the data column of that name, which is why "vav" needs no QFETCH.
    QTEST(m->lista().FieldByName(QStringLiteral("DAV_VAV"))->AsString(), "vav");
    QFETCH(QString, pap);
    QFETCH(QString, pdp);
    QCOMPARE(m->cab("DAV_PAP"), money(pap));
    QCOMPARE(m->cab("DAV_PDP"), money(pdp));
}

// Each row gives the lines, the header values and possibly one typed amount. The expected text
// lists surcharge percentage and value, discount percentage and value, and total. pap and pdp are
// the percentages of the price list, pac and pde the free ones that come on top.
void TstDavItensRules::descontoEAcrescimo_data()
{
    QTest::addColumn<QString>("tdpp");
    QTest::addColumn<QString>("linhas"); // produto:qtd:preço:promoção;...
    QTest::addColumn<QString>("dev");
    QTest::addColumn<QString>("pap");
    QTest::addColumn<QString>("pdp");
    QTest::addColumn<QString>("pac");
    QTest::addColumn<QString>("pde");
    QTest::addColumn<QString>("digitado"); // "D 39": discount value typed, "A 20": surcharge value
    QTest::addColumn<QString>("esperado"); // pac acr pde des tot
    QTest::addColumn<QString>("mensagem");
    const QString duzentos = QStringLiteral("10:2:100:N");
    // The two discounts are applied one after the other: 5% of 200 is 10, then 10% of the
    // remaining 190 is 19. That makes 29 and a total of 171, not the 30 that a plain 15% would
    // give.
    QTest::newRow("desconto da pauta e livre") << "S" << duzentos << "0"
                                               << "0"
                                               << "5"
                                               << "0"
                                               << "10"
                                               << ""
                                               << "0 0 10 29 171"
                                               << "";
    // The typed 39 contains the list's 10. The remaining 29 is measured against 190, which gives
    // 15.26%, and this replaces the 10% that was there.
    QTest::newRow("desconto digitado vira percentual") << "S" << duzentos << "0"
                                                       << "0"
                                                       << "5"
                                                       << "0"
                                                       << "10"
                                                       << "D 39"
                                                       << "0 0 15.26 39 161"
                                                       << "";
    // 8 is less than the 10 that the list grants by itself. The entry is refused with a message,
    // and the header is left with the list's discount alone: free percentage 0, value 10, total
    // 190.
    QTest::newRow("desconto abaixo do da pauta") << "S" << duzentos << "0"
                                                 << "0"
                                                 << "5"
                                                 << "0"
                                                 << "10"
                                                 << "D 8"
                                                 << "0 0 0 10 190"
                                                 << "Valor do desconto não pode ser inferior ao desconto da pauta!";
    // Without a list discount zero is a valid entry: it clears the free 5% and brings the total
    // back to 200.
    QTest::newRow("zero sem desconto da pauta") << "S" << duzentos << "0"
                                                << "0"
                                                << "0"
                                                << "0"
                                                << "5"
                                                << "D 0"
                                                << "0 0 0 0 200"
                                                << "";
    // With PRS_TDPP "N" promotional lines give no base for the discount. The percentage stays at
    // 10 but takes 0 from the 80.
    QTest::newRow("promoção fora do desconto") << "N"
                                               << "21:2:40:S"
                                               << "0"
                                               << "0"
                                               << "0"
                                               << "0"
                                               << "10"
                                               << ""
                                               << "0 0 10 0 80"
                                               << "";
    // The 10% is taken from the normal line of 100 alone, so the discount is 10 on products worth
    // 180, which leaves 170.
    QTest::newRow("promoção fora, normal dentro") << "N"
                                                  << "21:2:40:S;10:1:100:N"
                                                  << "0"
                                                  << "0"
                                                  << "0"
                                                  << "0"
                                                  << "10"
                                                  << ""
                                                  << "0 0 10 10 170"
                                                  << "";
    // Products less returns is 0, so a typed value cannot be turned into a percentage. DAV_PDE
    // stays 0, the value 15 is kept as typed, and the total goes down to -15.
    QTest::newRow("devolução igual aos produtos: desconto") << "S" << duzentos << "200"
                                                            << "0"
                                                            << "0"
                                                            << "0"
                                                            << "0"
                                                            << "D 15"
                                                            << "0 0 0 15 -15"
                                                            << "";
    // The same zero base for the surcharge: the percentage stays 0, and the 10 is kept and becomes
    // the total.
    QTest::newRow("devolução igual aos produtos: acréscimo") << "S" << duzentos << "200"
                                                             << "0"
                                                             << "0"
                                                             << "0"
                                                             << "0"
                                                             << "A 10"
                                                             << "0 10 0 0 10"
                                                             << "";
    // 20 on 200 is stored as 10% as well as the value.
    QTest::newRow("acréscimo digitado") << "S" << duzentos << "0"
                                        << "0"
                                        << "0"
                                        << "0"
                                        << "0"
                                        << "A 20"
                                        << "10 20 0 0 220"
                                        << "";
    // The counterpart of the discount limit: the list's 5% on 200 is already 10, so 6 is refused
    // and the surcharge stays at 10.
    QTest::newRow("acréscimo abaixo do da pauta") << "S" << duzentos << "0"
                                                  << "5"
                                                  << "0"
                                                  << "0"
                                                  << "0"
                                                  << "A 6"
                                                  << "0 10 0 0 210"
                                                  << "Valor do acréscimo não pode ser inferior ao acréscimo da pauta!";
}

void TstDavItensRules::descontoEAcrescimo()
{
    QFETCH(QString, tdpp);
    QFETCH(QString, linhas);
    QFETCH(QString, digitado);
    // The typed entry starts from a header that is already calculated. Lines come first, then the
    // percentages and returns, then CalculaDescontoAcrescimo, and last the typed value, which is
    // checked against what the list gives on those lines.
    auto m = mundo({{QStringLiteral("PRS_TDPP"), tdpp}});
    for (const QString &l : linhas.split(QLatin1Char(';'))) {
        const QStringList c = l.split(QLatin1Char(':'));
        m->linha(c.at(0).toInt(), c.at(1), c.at(2), c.at(3));
    }
    QFETCH(QString, dev);
    QFETCH(QString, pap);
    QFETCH(QString, pdp);
    QFETCH(QString, pac);
    QFETCH(QString, pde);
    // The fields are set by the test itself, over whatever the properties put there, so a row
    // controls the percentages directly.
    for (auto [campo, valor] : {std::pair{"DAV_DEV", &dev}, std::pair{"DAV_PAP", &pap}, std::pair{"DAV_PDP", &pdp},
                                std::pair{"DAV_PAC", &pac}, std::pair{"DAV_PDE", &pde}})
        m->lista().FieldByName(QLatin1String(campo))->SetAsCurrency(money(*valor));
    m->itens->CalculaDescontoAcrescimo();
    // A row without a typed amount keeps this default result, whose message is empty like the
    // expected one.
    Result<void> r;
    if (!digitado.isEmpty()) {
        // The first two characters are the letter and a blank, so "D 39" leaves "39" for the
        // amount and "D" for the choice of the method.
        const Currency valor = money(digitado.mid(2));
        r = digitado.startsWith(QLatin1Char('D')) ? m->itens->DescontoDigitado(valor)
                                                  : m->itens->AcrescimoDigitado(valor);
    }
    QTEST(r.message(), "mensagem");
    // The five values are compared as one text, so a failure shows the whole state of the header
    // at once. toPlainString drops zeros at the end, hence "29" and "15.26".
    const QString obtido = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(m->cab("DAV_PAC").toPlainString(), m->cab("DAV_ACR").toPlainString(),
                                    m->cab("DAV_PDE").toPlainString(), m->cab("DAV_DES").toPlainString(),
                                    m->cab("DAV_TOT").toPlainString());
    QTEST(obtido, "esperado");
}

// The expected line reads product, quantity, price, then t with position and pieces for a grid
// product: "1234 1 50 t1:1" is one piece of size 1 at 50. promocao is the mark kept in DAI_PMO.
void TstDavItensRules::precoDoItemLido_data()
{
    QTest::addColumn<QVariantMap>("ajustes");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("promocao");
    // Shortens the rows. The keys mix shop properties with DAV_VAV, a header field, which the test
    // method takes out again.
    const auto aj = [](std::initializer_list<std::pair<const char *, QVariant>> l) {
        QVariantMap m;
        for (const auto &[k, v] : l)
            m.insert(QLatin1String(k), v);
        return m;
    };
    QTest::newRow("referência curta, varejo") << aj({}) << "10"
                                              << "10 1 100"
                                              << "N";
    // With retail switched off and wholesale on, the price is 80 although the row chooses nothing
    // on the DAV.
    QTest::newRow("só atacado") << aj({{"PRS_UPV", "N"}, {"PRS_UPA", "S"}}) << "10"
                                << "10 1 80"
                                << "N";
    // Here the choice is made on the DAV itself. The code is typed with its zeros, and it finds
    // the same product as the short "10" does.
    QTest::newRow("atacado escolhido no DAV") << aj({{"PRS_UPA", "S"}, {"DAV_VAV", "A"}}) << "000010"
                                              << "10 1 80"
                                              << "N";
    // PRS_TPPL decides whether a promotion is used: with "S" the line gets 40 and is marked, with
    // "N" it gets the normal 50 and no mark.
    QTest::newRow("promoção com PRS_TPPL") << aj({{"PRS_TPPL", "S"}}) << "21"
                                           << "21 1 40"
                                           << "S";
    QTest::newRow("promoção sem PRS_TPPL") << aj({{"PRS_TPPL", "N"}}) << "21"
                                           << "21 1 50"
                                           << "N";
    QTest::newRow("barras com preço do tamanho") << aj({{"PRS_PPDT", "S"}}) << "7891000000017"
                                                 << "1234 1 50 t1:1"
                                                 << "N";
    // The size has both prices, and the promotion of 52 wins over its normal 55.
    QTest::newRow("barras com promoção do tamanho") << aj({{"PRS_PPDT", "S"}, {"PRS_TPPL", "S"}}) << "7891000000031"
                                                    << "1234 1 52 t3:1"
                                                    << "S";
    // Without PRS_PPDT the size prices are ignored: size 3 costs 60 like the product, though the
    // size itself is still recorded.
    QTest::newRow("barras sem preço por tamanho") << aj({}) << "7891000000031"
                                                  << "1234 1 60 t3:1"
                                                  << "N";
    // This number is not in CODIGOBARRAS. Product 1234 and size 5 are read from its digits, and
    // size 5 has no price of its own, so the line gets 60.
    QTest::newRow("código próprio com produto e tamanho") << aj({}) << "1000012340057"
                                                          << "1234 1 60 t5:1"
                                                          << "N";
}

void TstDavItensRules::precoDoItemLido()
{
    QFETCH(QVariantMap, ajustes);
    QFETCH(QString, codigo);
    // take() removes the header field from the map, so what remains are properties only, and it
    // returns an invalid QVariant when the row has none. The header is set before the code is
    // read, since the price is chosen at that moment.
    const QVariant vav = ajustes.take(QStringLiteral("DAV_VAV"));
    auto m = mundo(ajustes);
    if (vav.isValid())
        m->lista().FieldByName(QStringLiteral("DAV_VAV"))->SetAsString(vav.toString());
    FocoItemDav foco = FocoItemDav::Nenhum;
    Result<void> r;
    // Runs the reading and collects the warnings it shows, so that a code which is accepted but
    // raises a message would also fail the test.
    const QStringList avisos =
        davAvisos([&] { r = m->itens->EntraCodigo(codigo, DavItensRules::Modo::Inclusao, foco); });
    QVERIFY2(r, qPrintable(r.message()));
    QVERIFY(avisos.isEmpty());
    QFETCH(QString, linha);
    QCOMPARE(m->linhasDe(), QStringList{linha});
    QTEST(m->linhas().FieldByName(QStringLiteral("DAI_PMO"))->AsString(), "promocao");
    // After a good reading the focus goes back to the bar code field, ready for the next piece.
    QCOMPARE(foco, FocoItemDav::CodigoBarras);
}

// The order of the checks can be read from the messages: an unreadable code, a product that does
// not exist and a size without label are told apart, and the rows hold the exact text for each.
void TstDavItensRules::codigoRecusado_data()
{
    QTest::addColumn<QVariantMap>("ajustes");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    // The product exists, but it has a grid, and a bare reference does not say which size is
    // meant.
    QTest::newRow("referência de produto com grade") << QVariantMap() << "1234"
                                                     << "Código de barras inválido!";
    QTest::newRow("referência que não existe") << QVariantMap() << "999"
                                               << "Código de barras inválido!";
    QTest::newRow("texto longo demais") << QVariantMap() << "12345678901234567890123"
                                        << "Código de barras inválido!";
    // The same digits as the code accepted in the price test, apart from the first one.
    QTest::newRow("código próprio sem 1 nem 9") << QVariantMap() << "5000012340057"
                                                << "Código do produto inválido!";
    // The very code that the price test accepts. With no digits set for the product code and
    // PRS_OFF "S" it is no longer taken apart and counts as invalid.
    QTest::newRow("código próprio sem dígitos de código e PRS_OFF")
        << QVariantMap{{QStringLiteral("PRS_DCS"), 0}, {QStringLiteral("PRS_OFF"), QStringLiteral("S")}}
        << "1000012340057"
        << "Código de barras inválido!";
    QTest::newRow("produto do código próprio não existe") << QVariantMap() << "1000099990057"
                                                          << "Código do produto inválido!";
    // The bar code is registered and the product found, but PRO_G02 is empty. Accepting it would
    // store pieces in a size that the product does not have.
    QTest::newRow("tamanho sem rótulo no produto") << QVariantMap() << "7891000000099"
                                                   << "Código de barras com grade inválida, favor verificar!";
    QTest::newRow("inativo sem saldo com PRS_BMPI N")
        << QVariantMap{{QStringLiteral("PRS_BMPI"), QStringLiteral("N")}} << "30"
        << "Produto inativo, favor verificar!";
}

void TstDavItensRules::codigoRecusado()
{
    QFETCH(QVariantMap, ajustes);
    QFETCH(QString, codigo);
    auto m = mundo(ajustes);
    FocoItemDav foco = FocoItemDav::Nenhum;
    const Result<void> r = m->itens->EntraCodigo(codigo, DavItensRules::Modo::Inclusao, foco);
    QVERIFY(!r);
    QTEST(r.message(), "mensagem");
    // A refusal must leave nothing behind: no line in the DAV, and the dataset back in browse
    // state rather than holding a half-filled insert that a later post would write.
    QVERIFY(m->linhasDe().isEmpty());
    QVERIFY(m->linhas().State() == dsBrowse);
}

void TstDavItensRules::estornoPecaAPeca()
{
    auto m = mundo();
    FocoItemDav foco = FocoItemDav::Nenhum;
    // Returns the message alone, so an empty text stands for a code that was accepted.
    const auto entra = [&](const QString &codigo, DavItensRules::Modo modo) {
        return m->itens->EntraCodigo(codigo, modo, foco).message();
    };
    const auto inclusao = DavItensRules::Modo::Inclusao;
    const auto estorno = DavItensRules::Modo::Estorno;
    // Size 3 is read twice and gives two lines of one piece: readings of the same size are not
    // added up.
    for (const char *c : {"7891000000031", "7891000000017", "7891000000031"})
        QCOMPARE(entra(QLatin1String(c), inclusao), QString());
    // This line goes in directly and not through a code, so the totals have to be calculated by an
    // explicit call: 3 x 60 + 200 = 380.
    m->linha(10, "2", "100", "N");
    m->itens->CalculaDescontoAcrescimo();
    QCOMPARE(m->linhasDe(), (QStringList{"1234 1 60 t3:1", "1234 1 60 t1:1", "1234 1 60 t3:1", "10 2 100"}));
    QCOMPARE(m->cab("DAV_TOT"), money("380"));

    // A size the DAV does not hold, a product it does not hold.
    QCOMPARE(entra(QStringLiteral("1000012340057"), estorno),
             QStringLiteral("Produto/tamanho não encontrado no movimento!"));
    QCOMPARE(entra(QStringLiteral("11"), estorno), QStringLiteral("Produto não encontrado no movimento!"));
    // The size found on a later line of the product; the last piece takes the line away.
    QCOMPARE(entra(QStringLiteral("7891000000017"), estorno), QString());
    // Two pieces are on the line, so taking one back lowers the quantity to 1 and keeps the line,
    // while size 1 had a single piece and its line is gone.
    QCOMPARE(entra(QStringLiteral("10"), estorno), QString());
    QCOMPARE(m->linhasDe(), (QStringList{"1234 1 60 t3:1", "1234 1 60 t3:1", "10 1 100"}));
    // Reading the same size again proves that the search does not settle for another size of the
    // same product: two lines of size 3 are still there.
    QCOMPARE(entra(QStringLiteral("7891000000017"), estorno),
             QStringLiteral("Produto/tamanho não encontrado no movimento!"));
    // The refused readings changed nothing: 380 - 60 - 100 = 220.
    QCOMPARE(m->cab("DAV_TOT"), money("220"));
}

// A code of type "U" stands for one physical piece, so it may be in the DAV once. The line keeps
// it in DAI_CBA and CDSUnico lists the codes in use. The reversal has to clear both, or the code
// would still count as used after its line is gone.
void TstDavItensRules::pecaUnicaLidaDuasVezes()
{
    auto m = mundo();
    FocoItemDav foco = FocoItemDav::Nenhum;
    QVERIFY(m->itens->EntraCodigo(QStringLiteral("UN0000000001"), DavItensRules::Modo::Inclusao, foco));
    QCOMPARE(m->linhas().FieldByName(QStringLiteral("DAI_CBA"))->AsString(), QStringLiteral("UN0000000001"));
    QCOMPARE(m->itens->CDSUnico().RecordCount(), 1);
    Result<void> r;
    // The repeated reading fails and also warns, and the line keeps its one piece. For a normal
    // bar code the same reading would have added another line.
    const QStringList avisos = davAvisos(
        [&] { r = m->itens->EntraCodigo(QStringLiteral("UN0000000001"), DavItensRules::Modo::Inclusao, foco); });
    QVERIFY(!r);
    QCOMPARE(avisos, QStringList{QStringLiteral("Código único já informado no movimento")});
    QCOMPARE(m->linhasDe(), QStringList{QStringLiteral("1234 1 60 t5:1")});
    QVERIFY(m->itens->EntraCodigo(QStringLiteral("UN0000000001"), DavItensRules::Modo::Estorno, foco));
    QVERIFY(m->linhasDe().isEmpty());
    QCOMPARE(m->itens->CDSUnico().RecordCount(), 0);
}

// A reading carries the tag, the product, the size in two digits and a kind. "00" is a product
// without sizes. Kind "2" is priced with PRS_PDSL, which brings 100 down to 90, while kind "1"
// keeps 100.
void TstDavItensRules::leituraRfid()
{
    auto m = mundo({{QStringLiteral("PRS_PDSL"), QVariant::fromValue(money("10"))}});
    FocoItemDav foco = FocoItemDav::Nenhum;
    const QString tag2 = QStringLiteral("E2000000000000000000A002");
    const QString tag1 = QStringLiteral("E2000000000000000000A001");
    // The tag arrives with trailing blanks, and the checks below compare it trimmed.
    QVERIFY(m->itens->EntraLeitura({tag2 + QStringLiteral("  "), 10, QStringLiteral("00"), QStringLiteral("2")}, foco));
    QVERIFY(m->itens->EntraLeitura({tag1, 11, QStringLiteral("00"), QStringLiteral("1")}, foco));
    // A size the product has no label for: refused, and its tag names no line.
    QVERIFY(!m->itens->EntraLeitura(
        {QStringLiteral("E2000000000000000000A003"), 1234, QStringLiteral("02"), QStringLiteral("1")}, foco));
    QCOMPARE(m->linhasDe(), (QStringList{"10 1 90", "11 1 100"}));
    // Two entries for three readings: the refused one must not leave its tag in the list, because
    // that entry would point to a line that does not exist.
    TClientDataSet &epc = m->itens->CDSEpc();
    QCOMPARE(epc.RecordCount(), 2);
    epc.First();
    QCOMPARE(epc.FieldByName(QStringLiteral("MOE_CEC"))->AsString().trimmed(), tag2);
    // Both datasets are put on their first record, so the comparison is between the first tag and
    // the line it created. MOE_MOI holds that line's DAI_COD, which is how a tag finds its line.
    m->linhas().First();
    QCOMPARE(epc.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger(),
             m->linhas().FieldByName(QStringLiteral("DAI_COD"))->AsInteger());
    QCOMPARE(m->linhas().FieldByName(QStringLiteral("DAI_CEC"))->AsString().trimmed(), tag2);
    // The lists rebuilt from the lines give the same tags.
    m->itens->CarregaListaEPC();
    // Rebuilding replaces the list and does not add to it; otherwise there would be four entries.
    QCOMPARE(epc.RecordCount(), 2);
}

// Shows when one entry in the item panel becomes several lines. A line has a single price, so
// sizes with different prices have to be split, and this happens under PRS_PPDT alone.
void TstDavItensRules::gradeDividePorTamanho_data()
{
    QTest::addColumn<QVariantMap>("ajustes");
    QTest::addColumn<QString>("tamanhos"); // posição:peças,...
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("mensagem");
    const QVariantMap ppdt{{QStringLiteral("PRS_PPDT"), QStringLiteral("S")}};
    // Two pieces of size 1 at 50 and one of size 3 at 55 cannot share a line, so two are written.
    QTest::newRow("dois tamanhos com preço próprio")
        << ppdt << "1:2,3:1" << QStringList{"1234 2 50 t1:2", "1234 1 55 t3:1"} << "";
    // Size 5 has no price row and takes the product's 60, on a line apart from size 1.
    QTest::newRow("tamanho sem preço próprio fica numa linha")
        << ppdt << "1:2,5:1" << QStringList{"1234 2 50 t1:2", "1234 1 60 t5:1"} << "";
    QTest::newRow("promoção do tamanho") << QVariantMap{{QStringLiteral("PRS_PPDT"), QStringLiteral("S")},
                                                        {QStringLiteral("PRS_TPPL"), QStringLiteral("S")}}
                                         << "3:1" << QStringList{"1234 1 52 t3:1"} << "";
    // With one price for the product the three pieces stay together on one line at 60, with both
    // sizes on it.
    QTest::newRow("sem preço por tamanho uma linha")
        << QVariantMap() << "1:2,3:1" << QStringList{"1234 3 60 t1:2 t3:1"} << "";
    QTest::newRow("sem peças") << ppdt << "" << QStringList() << "Favor informar a quantidade para o item!";
}

void TstDavItensRules::gradeDividePorTamanho()
{
    QFETCH(QVariantMap, ajustes);
    QFETCH(QString, tamanhos);
    auto m = mundo(ajustes);
    FocoItemDav foco = FocoItemDav::Nenhum;
    // The calls follow the order of a user in the panel: new line, product, sizes with their
    // pieces, then the save.
    QVERIFY(m->itens->NovaLinha(foco));
    // Passed in as true and expected back as false: the product was found by what was typed, so no
    // search is needed.
    bool buscar = true;
    QVERIFY(m->itens->ProdutoDigitado(QStringLiteral("1234"), QString(), buscar, foco));
    QVERIFY(!buscar);
    QCOMPARE(foco, FocoItemDav::Tamanho);
    // The array counts from 0 and the sizes from 1, so the labels at positions 1, 3 and 5 enable
    // the elements 0, 2 and 4, and no others.
    const std::array<bool, 14> habilitado = m->itens->HabilitaCamposGrade();
    QCOMPARE(std::count(habilitado.cbegin(), habilitado.cend(), true), 3);
    QVERIFY(habilitado[0] && habilitado[2] && habilitado[4]);
    // Empty parts are skipped so that the row without pieces runs the loop zero times; otherwise
    // it would ask for a size at position 0.
    for (const QString &t : tamanhos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int pos = t.section(QLatin1Char(':'), 0, 0).toInt();
        // The price of the size is assigned before its pieces are entered, and the line's quantity
        // is then summed from the size columns, so it must be calculated again after each change.
        m->itens->AtribuiPrecoTamanho(pos);
        m->linhas()
            .FieldByName(QStringLiteral("DAI_Q%1").arg(pos, 2, 10, QLatin1Char('0')))
            ->SetAsInteger(t.section(QLatin1Char(':'), 1).toInt());
        m->itens->CalculaQuantidadeItem();
    }
    const Result<void> r = m->itens->GravaLinha(foco);
    QTEST(r.message(), "mensagem");
    if (r)
        QVERIFY(m->linhas().State() == dsBrowse);
    else
        m->linhas().Cancel();
    // A refused save leaves the line open for correction. It is cancelled above, so the list
    // compared here holds the lines that were really written.
    QTEST(m->linhasDe(), "linhas");
}

// A line of a stored DAV is cancelled by its status and not deleted. The test follows it through
// the totals in memory and then through the database after a second save.
void TstDavItensRules::linhaCanceladaForaDosTotais()
{
    auto m = mundo();
    m->linha(10, "2", "100", "N");
    m->linha(11, "1", "100", "N");
    m->itens->CalculaDescontoAcrescimo();
    QCOMPARE(m->cab("DAV_TOT"), money("300"));
    QVERIFY(m->regras->Grava(m->lista(), m->linhas(), &m->ds->devolucao, true));
    // The code is read after the save, because the new DAV has it only then, and it finds the
    // record again for the change.
    const int dav = m->lista().FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    QVERIFY(m->lista().Locate(QStringLiteral("DAV_COD"), dav));
    // The header has to be in edit state, as cancelling the line writes new totals to it.
    m->lista().Edit();
    // The same filter as the page of normal lines, so the cancel is made with the dataset as the
    // screen has it; the cancelled line leaves this view as soon as its status changes.
    m->linhas().SetFilter(MovVendaDavRules::FiltroPagina(false));
    m->linhas().SetFiltered(true);
    QVERIFY(m->linhas().Locate(QStringLiteral("DAI_PRO"), 11));
    m->itens->CancelaLinha();
    QCOMPARE(m->linhasDe(QStringLiteral("C")), QStringList{QStringLiteral("11 1 100")});
    // 300 less the line of 100: it still exists with its quantity and price but no longer counts.
    QCOMPARE(m->cab("DAV_TOT"), money("200"));
    QVERIFY(m->regras->Grava(m->lista(), m->linhas(), &m->ds->devolucao, false));
    // The stored line is cancelled and digested as it now stands.
    const auto stored = [&](const char *col) {
        return TestSupport::valorSql(*m_banco.db,
                                     QStringLiteral("select %1 from DOCUMENTOAUXILIARVENDAITENS where DAI_DAV = ? "
                                                    "and DAI_PRO = 11")
                                         .arg(QLatin1String(col)),
                                     {dav});
    };
    QCOMPARE(stored("DAI_SIT").toString(), QStringLiteral("C"));
    // The digest includes the status, so it must be calculated again when the line is cancelled.
    // One left from the first save, made with status "S", would not match the stored row.
    QCOMPARE(stored("DAI_MD5").toString(),
             DavDigest::Item(dav, 11, stored("DAI_QTD"), stored("DAI_PRU"), QStringLiteral("C")));
    // The header's total in the database must follow too, not just the one on the screen.
    QCOMPARE(Currency::fromVariant(TestSupport::valorSql(
                 *m_banco.db, QStringLiteral("select DAV_TOT from DOCUMENTOAUXILIARVENDA where DAV_COD = ?"), {dav})),
             money("200"));
}

// Changing from retail to wholesale has to do four things together: price the lines again, clear
// the payment condition, take the percentage of the new kind, and calculate the totals.
void TstDavItensRules::trocaDeTipoDePreco()
{
    auto m = mundo({{QStringLiteral("PRS_UPA"), QStringLiteral("S")},
                    {QStringLiteral("PRS_PPDT"), QStringLiteral("S")},
                    {QStringLiteral("PRS_TPP"), QStringLiteral("P")},
                    {QStringLiteral("PRS_DPA"), QVariant::fromValue(money("3"))}});
    m->lista().FieldByName(QStringLiteral("DAV_VAV"))->SetAsString(QStringLiteral("V"));
    m->lista().FieldByName(QStringLiteral("DAV_CDP"))->SetAsInteger(3);
    FocoItemDav foco = FocoItemDav::Nenhum;
    QVERIFY(m->itens->EntraCodigo(QStringLiteral("10"), DavItensRules::Modo::Inclusao, foco));
    QVERIFY(m->itens->EntraCodigo(QStringLiteral("7891000000017"), DavItensRules::Modo::Inclusao, foco));
    QCOMPARE(m->linhasDe(), (QStringList{"10 1 100", "1234 1 50 t1:1"}));
    m->itens->TrocaTipoPreco(QStringLiteral("A"));
    // Size 1 has its own price for retail alone, so under "A" it falls back to the product's
    // wholesale price of 45 and not to the 50 it had before.
    QCOMPARE(m->linhasDe(), (QStringList{"10 1 80", "1234 1 45 t1:1"}));
    // The condition has a payment-form part: it goes.
    QVERIFY(m->lista().FieldByName(QStringLiteral("DAV_CDP"))->IsNull());
    QCOMPARE(m->cab("DAV_PAP"), money("3"));
    // The wholesale difference of 3 is positive and becomes a surcharge on the new prices: 80 + 45
    // = 125, 3% of it is 3.75, and the total is 128.75.
    QCOMPARE(m->cab("DAV_ACR"), money("3.75"));
    QCOMPARE(m->cab("DAV_TOT"), money("128.75"));
}

// fica is the list the DAV is left with, and 0 stands for none. In the refused rows the lines must
// show the prices from before the choice.
void TstDavItensRules::escolhaDePauta_data()
{
    QTest::addColumn<int>("pauta");
    QTest::addColumn<bool>("digitada");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("fica");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("pauta válida reprecifica") << 1 << true << "" << 1 << QStringList{"10 2 90", "11 1 70"};
    // An expired list is refused whether typed or picked, but each way has its own message text,
    // so both are tested.
    QTest::newRow("vencida digitada") << 2 << true << "A pauta informada possui validade vencida, favor verificar!" << 0
                                      << QStringList{"10 2 100", "11 1 100"};
    QTest::newRow("vencida escolhida") << 2 << false << "A pauta informada possui validade vencida! Favor Verificar!"
                                       << 0 << QStringList{"10 2 100", "11 1 100"};
    QTest::newRow("produto fora da nova pauta")
        << 3 << true << "Produto 000011 da venda não encontrado na pauta." << 1 << QStringList{"10 2 90", "11 1 70"};
}

void TstDavItensRules::escolhaDePauta()
{
    QFETCH(int, pauta);
    QFETCH(bool, digitada);
    auto m = mundo({{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}});
    // The DAV's date lies after the expiry given to list 2, and it is fixed so that the data does
    // not change with the day the test runs.
    m->lista().FieldByName(QStringLiteral("DAV_DTE"))->SetAsDate(QDate(2024, 3, 1));
    m->linha(10, "2", "100", "N");
    m->linha(11, "1", "100", "N");
    bool encontrada = false, aviso = false;
    // For list 3 another list is chosen first, so the test can tell "the previous list stays" from
    // "no list at all".
    if (pauta != 1 && pauta != 2)
        QVERIFY(m->itens->InformaPauta(1, true, encontrada, aviso));
    const Result<void> r = m->itens->InformaPauta(pauta, digitada, encontrada, aviso);
    // True in the refused rows as well: it says that the list exists, not that it was accepted, so
    // a caller has to look at the result too.
    QVERIFY(encontrada);
    QTEST(r.message(), "mensagem");
    // The flag is set in just one case here, the list that lacks a product of the sale; an expired
    // list is reported by the message alone.
    QCOMPARE(aviso, pauta == 3);
    QTEST(m->lista().FieldByName(QStringLiteral("DAV_EPT"))->AsInteger(), "fica");
    QTEST(m->linhasDe(), "linhas");
}

PDV_TEST_MAIN(TstDavItensRules)
#include "tst_davitens_rules.moc"
