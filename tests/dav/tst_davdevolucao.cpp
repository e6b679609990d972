// The goods a customer gives back inside a DAV being written, on one upgraded database: their
// price from the product or the price list, the refusals of a returned product, the piece limit
// at closing, and the returned lines rebuilt by a price-list change.
#include <tests/support/testmain.h>

#include "davfixture.h"

#include <dav/davdevolucao_rules.h>

#include <QtTest/QTest>

using TestSupport::money;

// The database is filled once and shared, while every test opens its own Dialogo, so returned
// lines from one test do not reach the next.
class TstDavDevolucao : public QObject {
    Q_OBJECT

    struct Dialogo {
        // The rules work on datasets and a gate that belong to m. Members are destroyed in reverse
        // order, so dev goes before m; swapping the two declarations would break that.
        std::unique_ptr<DavItensMundo> m;
        std::unique_ptr<DavDevolucaoRules> dev;
    };
    // Settings in valores adjust the test world's defaults; vav is "V" for retail or "A" for
    // wholesale and decides which product price applies.
    Dialogo abre(const QVariantMap &valores = {}, const QString &vav = QStringLiteral("V"))
    {
        Dialogo d;
        d.m = std::make_unique<DavItensMundo>(*m_banco.db, valores);
        d.m->lista().FieldByName(QStringLiteral("DAV_VAV"))->SetAsString(vav);
        // The rules share the tag and unique-item datasets of the item rules, and the same gate
        // object: tests assign portao.senhaGerente after this call and the rules still use it.
        d.dev = std::make_unique<DavDevolucaoRules>(*m_banco.db, d.m->prop, d.m->config, d.m->portao,
                                                    *TSistema::GetInstance(), d.m->lista(), d.m->ds->devolucao,
                                                    d.m->itens->CDSEpc(), d.m->itens->CDSUnico());
        // Moving the struct out is harmless to those references, because the objects sit behind
        // pointers and keep their addresses.
        return d;
    }
    // "produto qtd preço promoção [tamanho:peças]" of every returned line.
    static QStringList devolvidos(TClientDataSet &l)
    {
        // Leaves the cursor at the end of the lines, so a caller has to locate a line before
        // reading its fields.
        QStringList r;
        for (l.First(); !l.Eof(); l.Next()) {
            QString t = QStringLiteral("%1 %2 %3 %4")
                            .arg(l.FieldByName(QStringLiteral("DAI_PRO"))->AsInteger())
                            .arg(l.FieldByName(QStringLiteral("DAI_QTD"))->AsCurrency().toPlainString(),
                                 l.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency().toPlainString(),
                                 l.FieldByName(QStringLiteral("DAI_PMO"))->AsString());
            // Sizes are printed by position and not by label: "t1:2" means two pieces in DAI_Q01.
            for (int i = 1; i <= 14; ++i)
                if (const int q = l.FieldByName(QStringLiteral("DAI_Q%1").arg(i, 2, 10, QLatin1Char('0')))->AsInteger())
                    t += QStringLiteral(" t%1:%2").arg(i).arg(q);
            r << t + QLatin1Char(' ') + l.FieldByName(QStringLiteral("DAI_SIT"))->AsString();
        }
        return r;
    }
    // Database and temporary directory shared by the tests, filled in initTestCase.
    DavBanco m_banco;

private slots:
    void initTestCase()
    {
        QString erro;
        // When this check fails, QtTest runs none of the test functions, so they can rely on the
        // database.
        QVERIFY2(m_banco.monta(&erro), qPrintable(erro));
        using TestSupport::executaSql;
        FbDatabase &db = *m_banco.db;
        // Prices are chosen so that the source of a result can be told from its value. Product 10
        // costs 100, or 90 on list 1 and 95 on list 3. Product 21 is 50, 40 in retail promotion
        // and 45 in wholesale. Product 1234 is 60, with 50 and 55 for sizes 1 and 2; list 1 has 65
        // for it, but 61 and 63 for sizes 1 and 3. List 3 lacks product 1234, which repreco()
        // needs for its refusal.
        for (const char *sql :
             {"insert into COR (COR_COD, COR_NOM, COR_BDV) values (1, 'AZUL', 'N')",
              "insert into COR (COR_COD, COR_NOM, COR_BDV) values (2, 'NEON', 'S')",
              "insert into COLECAO (CLO_COD, CLO_NOM, CLO_DTV) values (1, 'VERAO PASSADO', '2020-01-31')",
              "insert into GRADE (GRD_COD, GRD_NOM) values (1, 'ROUPA')",
              "update PRODUTO set PRO_VLR = 100, PRO_VLA = 80, PRO_VPV = 0, PRO_VPA = 0 where PRO_COD in (10, 11)",
              "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA) "
              "values (21, '000021', 'SAIA', 50, 40, 45, 0)",
              "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_COR, PRO_GRD, PRO_G01, PRO_G02, PRO_G03, PRO_VLR, "
              "PRO_VPV, PRO_VLA, PRO_VPA) values (1234, '001234', 'VESTIDO', 1, 1, 'P', 'M', 'G', 60, 0, 45, 0)",
              "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLR, PRO_CLO) values (40, '000040', 'REGATA', 30, "
              "1)",
              "insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLR, PRO_COR) values (41, '000041', 'TOP', 30, 2)",
              "insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU, PMT_PRP) values (1234, 'V', 1, 50, "
              "0)",
              "insert into PRODUTOPAUTATAMANHO (PMT_PRO, PMT_PAT, PMT_TAM, PMT_PRU, PMT_PRP) values (1234, 'V', 2, 55, "
              "0)",
              "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (1, 'LISTA A', 'A', 'N')",
              "insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT, EPT_GNF) values (3, 'SO CAMISA', 'A', 'N')",
              "insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (1, 10, 90)",
              "insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (1, 1234, 65)",
              "insert into PAUTAPRODUTOTAMANHO (PPT_PAT, PPT_PRO, PPT_TAM, PPT_PRU) values (1, 1234, 1, 61)",
              "insert into PAUTAPRODUTOTAMANHO (PPT_PAT, PPT_PRO, PPT_TAM, PPT_PRU) values (1, 1234, 3, 63)",
              "insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV) values (3, 10, 95)"})
            executaSql(db, QLatin1String(sql));
    }
    void cleanupTestCase()
    {
        // The database is closed before its directory is removed.
        m_banco.db.reset();
        m_banco.dir.reset();
    }

    // QtTest pairs a function with the one of the same name ending in _data and runs it once per
    // row of that table.
    void preco_data();
    void preco();
    void recusas_data();
    void recusas();
    void limiteDePecas();
    void repreco();
    void listaDoClienteForaDaPauta();
};

// F2, the product typed in the item editor and F8: the price of the returned piece.
void TstDavDevolucao::preco_data()
{
    QTest::addColumn<QVariantMap>("config");
    QTest::addColumn<QString>("vav");
    QTest::addColumn<int>("pauta");
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QString>("tamanhos"); // "1=1,2=1": pieces per size of a grid product, else 1 piece
    QTest::addColumn<QStringList>("esperado");
    const QVariantMap promocoes{{QStringLiteral("PRS_TPPL"), QStringLiteral("S")}};
    // A promotion price of zero means no promotion: the price stays at PRO_VLR, 100, with the flag
    // "N".
    QTest::newRow("varejo, promoção zerada") << promocoes << "V" << 0 << "000010"
                                             << "" << QStringList{"10 1 100 N E"};
    // PRO_VPV is 40, so the retail price drops from 50 to 40 and the flag becomes "S".
    QTest::newRow("varejo em promoção") << promocoes << "V" << 0 << "000021"
                                        << "" << QStringList{"21 1 40 S E"};
    // The same product in wholesale takes PRO_VLA, 45; its wholesale promotion price is zero, so
    // the flag is "N".
    QTest::newRow("atacado") << promocoes << "A" << 0 << "000021"
                             << "" << QStringList{"21 1 45 N E"};
    // One entry with two sizes ends as two lines, because the sizes have different prices, 50 and
    // 55, and a line holds a single unit price.
    QTest::newRow("preço por tamanho, dois tamanhos")
        << QVariantMap{{QStringLiteral("PRS_PPDT"), QStringLiteral("S")}} << "V" << 0 << "001234"
        << "1=1,2=1" << QStringList{"1234 1 50 N t1:1 E", "1234 1 55 N t2:1 E"};
    // With list 1 on the DAV the price comes from the list, 90, and not from the product, 100.
    QTest::newRow("pauta") << QVariantMap{{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}} << "V" << 1 << "000010"
                           << "" << QStringList{"10 1 90 N E"};
}

void TstDavDevolucao::preco()
{
    QFETCH(QVariantMap, config);
    QFETCH(QString, vav);
    QFETCH(int, pauta);
    QFETCH(QString, produto);
    QFETCH(QString, tamanhos);
    Dialogo d = abre(config, vav);
    // The list is put on the DAV before the product is typed; rows with 0 leave the field as it
    // was opened.
    if (pauta > 0)
        d.m->lista().FieldByName(QStringLiteral("DAV_EPT"))->SetAsInteger(pauta);
    // Checked before Inclui: the rules must report editing as soon as the dialog opens on a DAV
    // being written.
    QVERIFY(d.dev->Editando());
    QVERIFY(d.dev->Inclui());
    // The result converts to true on success; otherwise message() tells why, and the test prints
    // it.
    const Result<void> r = d.dev->ProdutoDigitado(produto);
    QVERIFY2(r, qPrintable(r.message()));
    TClientDataSet &l = d.m->ds->devolucao;
    if (!tamanhos.isEmpty()) {
        // "1=1,2=1" gives position 1 with 1 piece, then position 2 with 1 piece.
        for (const QString &t : tamanhos.split(QLatin1Char(','))) {
            const int pos = t.section(QLatin1Char('='), 0, 0).toInt();
            // EntraTamanho and SaiTamanho surround the write as entering and leaving the size
            // field would, in the order the rules see on screen.
            d.dev->EntraTamanho(pos);
            l.FieldByName(QStringLiteral("DAI_Q%1").arg(pos, 2, 10, QLatin1Char('0')))
                ->SetAsInteger(t.section(QLatin1Char('='), 1).toInt());
            d.dev->SaiTamanho();
        }
    }
    const Result<void> g = d.dev->Grava();
    QVERIFY2(g, qPrintable(g.message()));
    // QTEST reads the expected lines from the current data row, so this column needs no QFETCH.
    QTEST(devolvidos(l), "esperado");
    // The total is added up again from the lines and compared with the rules' own: two sizes at 50
    // and 55 must give 105.
    Currency total;
    for (l.First(); !l.Eof(); l.Next())
        total += l.FieldByName(QStringLiteral("DAI_QTD"))->AsCurrency()
                 * l.FieldByName(QStringLiteral("DAI_PRU"))->AsCurrency();
    QCOMPARE(d.dev->Total(), total);
}

// A returned product out of its collection's deadline or of a blocked colour is refused with no
// release asked; the switches off let it in.
void TstDavDevolucao::recusas_data()
{
    // An empty message in this table means that the product is accepted.
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QVariantMap>("config");
    QTest::addColumn<QString>("mensagem");
    // The collection of product 40 ended on 2020-01-31, and without any setting the deadline
    // applies.
    QTest::newRow("coleção vencida")
        << "000040" << QVariantMap()
        << "Produto 000040 - REGATA está fora do prazo de validade da coleção para devolução, favor verificar!";
    QTest::newRow("prazo da coleção desligado")
        << "000040" << QVariantMap{{QStringLiteral("PRS_DFPC"), QStringLiteral("S")}} << "";
    // Colour 2 carries COR_BDV "S", but it blocks a return just when PRS_DVCR is also "S"; the
    // next row has the same product with the rule off.
    QTest::newRow("cor bloqueada") << "000041" << QVariantMap{{QStringLiteral("PRS_DVCR"), QStringLiteral("S")}}
                                   << "Produto 000041 com cor bloqueada para devolução, favor verificar!";
    QTest::newRow("cor bloqueada sem a regra")
        << "000041" << QVariantMap{{QStringLiteral("PRS_DVCR"), QStringLiteral("N")}} << "";
}

void TstDavDevolucao::recusas()
{
    QFETCH(QString, produto);
    QFETCH(QVariantMap, config);
    QFETCH(QString, mensagem);
    Dialogo d = abre(config);
    // The gate would grant any request. A refusal with the counter still at 0 therefore proves
    // that no release was asked, not that one was denied.
    int senhas = 0;
    d.m->portao.senhaGerente = [&senhas](const QString &) {
        ++senhas;
        return true;
    };
    // Typed in the item editor and read by the code field alike.
    QVERIFY(d.dev->Inclui());
    QTEST(d.dev->ProdutoDigitado(produto).message(), "mensagem");
    // Drops the line begun in the editor, accepted or not, so that the code field starts without
    // it.
    d.dev->Cancela();
    QTEST(d.dev->EntraCodigo(produto).message(), "mensagem");
    QCOMPARE(senhas, 0);
    // After Cancela the one line that can remain is the one from EntraCodigo, so an accepted
    // product leaves 1 record and a refused one leaves 0.
    QCOMPARE(d.m->ds->devolucao.RecordCount(), mensagem.isEmpty() ? 1 : 0);
}

// Above PRS_MPDV pieces closing asks the manager password every time and keeps the dialog open
// when refused.
void TstDavDevolucao::limiteDePecas()
{
    Dialogo d = abre({{QStringLiteral("PRS_MPDV"), 2}});
    QStringList titulos;
    // Captured by reference, so changing it later changes the gate's answer without installing a
    // new function.
    bool libera = false;
    d.m->portao.senhaGerente = [&](const QString &t) {
        titulos << t;
        return libera;
    };
    QVERIFY(d.dev->EntraCodigo(QStringLiteral("000010")));
    QVERIFY(d.dev->EntraCodigo(QStringLiteral("000010")));
    // Two pieces reach the limit of 2 without passing it, so closing asks nothing.
    QVERIFY(d.dev->Fecha());
    QVERIFY(titulos.isEmpty());
    QVERIFY(d.dev->EntraCodigo(QStringLiteral("000010")));
    // Reading the same code three times adds pieces to one line and does not create three.
    QCOMPARE(devolvidos(d.m->ds->devolucao), QStringList{QStringLiteral("10 3 100 N E")});
    QVERIFY(!d.dev->Fecha());
    libera = true;
    QVERIFY(d.dev->Fecha());
    // One title for the refused attempt and one for the granted: the second closing asks again, so
    // an answer is not remembered.
    QCOMPARE(titulos, QStringList(2, QStringLiteral("Devolução acima do limite de peças")));
}

// A price-list change rebuilds the returned lines one per size at the new list's prices; their tags
// follow the new line codes and DAV_DEV the new total.
void TstDavDevolucao::repreco()
{
    Dialogo d =
        abre({{QStringLiteral("PRS_TPTA"), QStringLiteral("M")}, {QStringLiteral("PRS_PPDT"), QStringLiteral("S")}});
    TClientDataSet &l = d.m->ds->devolucao;
    // The line is written straight into the dataset, with two sizes at one price of 60, to give
    // the price-list change something to split. DAI_QTD has to match the sizes, 2 + 1 = 3.
    l.Append();
    l.FieldByName(QStringLiteral("DAI_PRO"))->SetAsInteger(1234);
    l.FieldByName(QStringLiteral("DAI_GRD"))->SetAsInteger(1);
    l.FieldByName(QStringLiteral("DAI_Q01"))->SetAsInteger(2);
    l.FieldByName(QStringLiteral("DAI_Q03"))->SetAsInteger(1);
    l.FieldByName(QStringLiteral("DAI_QTD"))->SetAsCurrency(money("3"));
    l.FieldByName(QStringLiteral("DAI_PRU"))->SetAsCurrency(money("60"));
    l.FieldByName(QStringLiteral("PRO_CCP"))->SetAsString(QStringLiteral("001234"));
    l.Post();
    // The test never sets DAI_COD; it is read after Post, and the tag is then tied to this code
    // through MOE_MOI.
    const int antes = l.FieldByName(QStringLiteral("DAI_COD"))->AsInteger();
    const QString tag = QStringLiteral("300833B2DDD9014000000009");
    d.m->itens->CDSEpc().AppendRecord({tag, antes, QStringLiteral("E")});
    bool encontrada = false, aviso = false;
    const Result<void> r = d.m->itens->InformaPauta(1, true, encontrada, aviso);
    QVERIFY2(r, qPrintable(r.message()));
    // The new prices are those of list 1 per size, 61 and 63, and not its product price of 65. The
    // two P pieces stay together on one line.
    const QStringList repreco{QStringLiteral("1234 2 61 N t1:2 E"), QStringLiteral("1234 1 63 N t3:1 E")};
    QCOMPARE(devolvidos(l), repreco);
    // List 3 lacks the dress: the DAV keeps list 1 and its lines.
    QCOMPARE(d.m->itens->InformaPauta(3, true, encontrada, aviso).message(),
             QStringLiteral("Produto 001234 da devolução não encontrado na pauta."));
    // The refused change must leave nothing half done: the list code and the rebuilt lines are
    // compared again after it.
    QCOMPARE(d.m->lista().FieldByName(QStringLiteral("DAV_EPT"))->AsInteger(), 1);
    QCOMPARE(devolvidos(l), repreco);
    TClientDataSet &epc = d.m->itens->CDSEpc();
    // Splitting one line in two must not duplicate the tag.
    QCOMPARE(epc.RecordCount(), 1);
    epc.First();
    // The old line code is gone after the rebuild, so a tag still holding it would belong to no
    // line. The Locate that follows checks that the new code exists.
    QVERIFY(epc.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger() != antes);
    QVERIFY(l.Locate(QStringLiteral("DAI_COD"), epc.FieldByName(QStringLiteral("MOE_MOI"))->AsInteger()));
    // 2 x 61 + 1 x 63 = 185, in place of the 3 x 60 = 180 the line was worth before.
    QCOMPARE(d.m->cab("DAV_DEV"), money("185"));
}

// A shop not on price lists still takes the customer's list on the DAV; the lines keep the prices
// and promotion flags they had instead of being rebuilt without a price.
void TstDavDevolucao::listaDoClienteForaDaPauta()
{
    Dialogo d = abre({{QStringLiteral("PRS_TPTA"), QStringLiteral("S")}});
    // A sale line of 2 pieces at 100 with the promotion flag "S". List 1 has this product at 90,
    // so a wrong repricing would show in the price.
    d.m->linha(10, "2", "100", "S");
    QVERIFY(d.dev->EntraCodigo(QStringLiteral("000010")));
    bool encontrada = false, aviso = false;
    QVERIFY(d.m->itens->InformaPauta(1, false, encontrada, aviso));
    // The list code is stored on the DAV although the prices do not follow it: both the sale line
    // and the returned line stay at 100.
    QCOMPARE(d.m->lista().FieldByName(QStringLiteral("DAV_EPT"))->AsInteger(), 1);
    QCOMPARE(d.m->linhasDe(), QStringList{QStringLiteral("10 2 100")});
    QCOMPARE(d.m->linhas().FieldByName(QStringLiteral("DAI_PMO"))->AsString(), QStringLiteral("S"));
    QCOMPARE(devolvidos(d.m->ds->devolucao), QStringList{QStringLiteral("10 1 100 N E")});
}

PDV_TEST_MAIN(TstDavDevolucao)
#include "tst_davdevolucao.moc"
