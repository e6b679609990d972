// The price service against a copy of the upgraded database: price lists, sizes, promotions,
// discount flags and the product's own columns.
#include <sale/produtopreco.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>

namespace {

// Prices products through TLibProdutoPreco and compares the result object that GetValor returns. A
// price case refills the tables with dados(), changes a setting if it needs to, builds a new
// object, hands it the product, list or sale type through setters and then asks for the price. The
// order matters: a wrong PRS_TPPL already makes the constructor throw, so settings have to be
// stored before the object exists. Expected amounts are written as text and parsed into Currency,
// which keeps floating point out of the comparisons.
Currency m(const char *v)
{
    return Currency::fromString(QString::fromLatin1(v));
}

} // namespace

// One database copy serves all the slots, and cases change its rows and settings, so a case may
// not count on what an earlier one left; the ones that ask for a price start with dados().
class TstProdutoPreco : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/preco-XXXXXX")};
    FbDatabase m_db;

    void exec(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_db, sql, params); }
    // Replaces the setting if PRP_COD is already stored and inserts it otherwise, so it can be
    // called again after dados(). A null QString is stored as SQL NULL, while an empty one is
    // stored as empty text; configuracao tests the empty text.
    void setting(const QString &cod, const QString &cha)
    {
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_CHA) values (?, 'C', ?) "
                            "matching (PRP_COD)"),
             {cod, cha.isNull() ? QVariant() : QVariant(cha)});
    }
    // Product 10, collection 3 ("N"), list 1 at 100.00 / 80.00; product 20 with its own columns.
    void dados(const QString &tpta = QStringLiteral("M"))
    {
        // Rows that name a product go before the products, and those before the collections they
        // point at, so nothing is left pointing at a deleted row between two statements.
        for (const char *t : {"PAUTAPRODUTOTAMANHO", "PRODUTOPAUTATAMANHO", "PAUTAPRODUTO", "PRODUTO", "COLECAO",
                              "PROPRIEDADE"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // The default M has prices taken from the price list; the cases on the product's own
        // columns and on rows handed in pass S.
        setting(QStringLiteral("PRS_TPTA"), tpta);
        setting(QStringLiteral("PRS_TPPL"), QStringLiteral("S"));
        setting(QStringLiteral("PRS_PPDT"), QStringLiteral("S"));
        setting(QStringLiteral("PRS_TPP"), QStringLiteral("N"));
        // CLO_PDE 'N' is the collection's refusal of discounts. Product 11 belongs to collection
        // 3, which is why its expected permission on list 1 is N, while product 10, with PRO_CLO
        // 0, gets S.
        exec(QStringLiteral("insert into COLECAO (CLO_COD, CLO_NOM, CLO_PDE) values (3, 'VERAO', 'N')"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_PRC, PRO_GRD, PRO_CLO) "
                            "values (10, '10', 'CAMISA', 55, 1, 0)"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_GRD, PRO_CLO) "
                            "values (11, '11', 'BLUSA', 0, 3)"));
        // Retail 120 with promotion 99, wholesale 90 with promotion 0: the zero is what makes the
        // wholesale price come out as not promotional in colunasDoProduto.
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA, "
                            "PRO_GRD) values (20, '20', 'CALCA', 120, 99, 90, 0, 0)"));
        exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 10, 100, 80)"));
        exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 11, 50, 0)"));
        exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP, EPP_PDP) "
                            "values (2, 11, 50, 0, 'N')"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("preco.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
        FbConnectParams p;
        p.database = path;
        p.password = QStringLiteral("masterkey");
        m_db.attach(p);
    }

    void pauta_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("pauta");
        QTest::addColumn<bool>("consignado");
        QTest::addColumn<QString>("informado");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("promocao");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("permite");

        QTest::newRow("promocional") << 10 << 1 << false << "0" << "80" << true << "100" << "S";
        // Product 10 has a promotional price of 80 on this list, but a consigned sale takes the
        // normal 100 and is not marked as a promotion.
        QTest::newRow("consignado usa o normal") << 10 << 1 << true << "0" << "100" << false << "100" << "S";
        QTest::newRow("sem preco promocional") << 11 << 1 << false << "0" << "50" << false << "50" << "N";
        // An informed price is kept as it is; what changes is the mark. 90 is not below the
        // promotional 80 and stays marked as promotion, 70 in the next row is below it and loses
        // the mark.
        QTest::newRow("informado acima da promocao") << 10 << 1 << false << "90" << "90" << true << "100" << "S";
        QTest::newRow("informado abaixo da promocao") << 10 << 1 << false << "70" << "70" << false << "100" << "S";
        QTest::newRow("desconto da pauta N vence a colecao") << 11 << 2 << false << "0" << "50" << false << "50"
                                                             << "N";
    }
    void pauta()
    {
        QFETCH(int, produto);
        QFETCH(int, pauta);
        QFETCH(bool, consignado);
        QFETCH(QString, informado);
        QFETCH(QString, valor);
        QFETCH(bool, promocao);
        QFETCH(QString, normal);
        QFETCH(QString, permite);
        dados();
        MessageRecorder rec;
        TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
        lib.SetCodigoProduto(produto);
        lib.SetCodigoPauta(pauta);
        lib.SetPautaVarejoAtacado(QStringLiteral("V"));
        lib.SetRemessaConsignada(consignado ? rtSim : rtNao);
        lib.SetValor(Currency::fromString(informado));
        const auto r = lib.GetValor();
        QCOMPARE(r->Valor(), Currency::fromString(valor));
        QCOMPARE(r->Promocao(), promocao ? rtSim : rtNao);
        QCOMPARE(r->ValorNormal(), Currency::fromString(normal));
        QCOMPARE(r->PermiteDesconto(), permite);
        QCOMPARE(r->ProdutoPauta(), rtSim);
        QVERIFY(rec.shown().isEmpty());
    }

    void foraDaPauta()
    {
        dados();
        MessageRecorder rec;
        QString mostrado;
        rec.queueForm([&](QDialog *form) {
            mostrado = form->findChild<QPlainTextEdit *>(QStringLiteral("LblMensagem"))->toPlainText();
            return int(QDialog::Accepted);
        });
        TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
        lib.SetCodigoProduto(20);
        lib.SetCodigoPauta(1);
        const auto r = lib.GetValor();
        QCOMPARE(mostrado, QStringLiteral("Produto não encontrado na pauta!"));
        // No call set the validation, so this first reading runs with the default, which warns and
        // reports the product as outside the list.
        QCOMPARE(r->ProdutoPauta(), rtNao);
        QCOMPARE(r->Valor(), Currency());

        // Without validation nothing is shown and the price stays 0.
        lib.SetValidaProdutoPauta(rtNao);
        const auto r2 = lib.GetValor();
        // Still one box, the one from the first reading. With the validation off the result says
        // rtSim although list 1 has no row for product 20, so rtSim here does not mean that a
        // price was found.
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(r2->ProdutoPauta(), rtSim);
        QCOMPARE(r2->Valor(), Currency());
    }

    void tamanhos_data()
    {
        QTest::addColumn<QString>("linhas");      // "tam:pru:prp" separated by ','
        QTest::addColumn<QString>("posicao");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("porTamanho");  // the 14 prices

        const QStringList base14(14, QStringLiteral("80"));
        QStringList doisECinco = base14;
        // The list counts from 0 and the sizes from 1: index 1 is size 2 and index 4 is size 5.
        // The other twelve sizes keep the list's promotional price of 80.
        doisECinco[1] = QStringLiteral("70");
        doisECinco[4] = QStringLiteral("95");
        QTest::newRow("so os tamanhos 2 e 5") << "2:70:0,5:95:0" << "" << "80" << doisECinco;
        // A row for size 0 stands for all sizes: position 3 has no row of its own and gets 60, as
        // do all 14 sizes.
        QTest::newRow("tamanho 3 pelo tamanho 0") << "0:60:0" << "3" << "60" << QStringList(14, QStringLiteral("60"));
        QTest::newRow("tamanho 0 promocional") << "0:60:45" << "" << "45" << QStringList(14, QStringLiteral("45"));
        QTest::newRow("sem linhas por tamanho") << "" << "" << "80" << base14;
    }
    void tamanhos()
    {
        QFETCH(QString, linhas);
        QFETCH(QString, posicao);
        QFETCH(QString, valor);
        QFETCH(QStringList, porTamanho);
        dados();
        // Each part becomes one row: 2:70:0 gives size 2, normal price 70, promotional price 0.
        // SkipEmptyParts makes an empty text insert nothing, which is the case without size rows.
        for (const QString &l : linhas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList c = l.split(QLatin1Char(':'));
            exec(QStringLiteral("insert into PAUTAPRODUTOTAMANHO (PPT_PAT, PPT_PRO, PPT_TAM, PPT_PRU, PPT_PRP) "
                                "values (1, 10, ?, ?, ?)"),
                 {c[0].toInt(), QVariant::fromValue(Currency::fromString(c[1])),
                  QVariant::fromValue(Currency::fromString(c[2]))});
        }
        TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
        lib.SetCodigoProduto(10);
        lib.SetCodigoPauta(1);
        lib.SetGrade(1);
        lib.SetPosicaoGrade(posicao);
        const auto r = lib.GetValor();
        QCOMPARE(r->Valor(), Currency::fromString(valor));
        QCOMPARE(r->IsPrecoTamanho(), linhas.isEmpty() ? rtNao : rtSim);
        for (int i = 1; i <= 14; ++i)
            QCOMPARE(r->PrecoTamanho(i), Currency::fromString(porTamanho.at(i - 1)));
    }

    void colunasDoProduto_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("diferenca");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("promocao");

        QTest::newRow("varejo promocional") << "V" << "N" << "99" << true;
        QTest::newRow("atacado sem promocao") << "A" << "N" << "90" << false;
        // With PRS_TPP at P a wholesale sale takes the retail columns, so product 20 costs 99 and
        // is a promotion instead of costing 90.
        QTest::newRow("atacado com colunas do varejo") << "A" << "P" << "99" << true;
    }
    void colunasDoProduto()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, diferenca);
        QFETCH(QString, valor);
        QFETCH(bool, promocao);
        dados(QStringLiteral("S"));
        setting(QStringLiteral("PRS_TPP"), diferenca);
        TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
        lib.SetCodigoProduto(20);
        lib.SetPautaVarejoAtacado(tipo);
        const auto r = lib.GetValor();
        QCOMPARE(r->Valor(), Currency::fromString(valor));
        QCOMPARE(r->Promocao(), promocao ? rtSim : rtNao);
        QCOMPARE(r->ValorNormal(), Currency());
    }

    // The item road hands the row it just read: the same answer as the read, the collection's
    // discount flag included, and only for the product it was read for, once.
    void precosLidos_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("colunas do varejo") << 20 << "V";
        QTest::newRow("colunas do atacado") << 20 << "A";
        QTest::newRow("colecao sem desconto") << 11 << "V";
        QTest::newRow("sem colecao") << 10 << "V";
    }
    void precosLidos()
    {
        QFETCH(int, produto);
        QFETCH(QString, tipo);
        dados(QStringLiteral("S"));
        TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
        lib.SetCodigoProduto(produto);
        lib.SetPautaVarejoAtacado(tipo);
        const auto lido = lib.GetValor();

        TSQLQuery q(m_db);
        // The order of these columns is the index order of colunas that the rest of the slot
        // relies on: 0 is PRO_VLR, 2 is PRO_VLA and 6 is PRO_CLO.
        q.SetCommandText(QStringLiteral("select PRO_VLR, PRO_VPV, PRO_VLA, PRO_VPA, PRO_PDPV, PRO_PDPA, PRO_CLO "
                                        "from PRODUTO where PRO_COD = :P"));
        q.SetParam(QStringLiteral("P"), produto);
        q.Open();
        TLibProdutoPreco::PrecosLidos linha{produto, {}};
        for (int i = 0; i < 7; ++i)
            linha.colunas[size_t(i)] = q.Fields(i)->Value();
        lib.SetPrecosLidos(linha);
        const auto dado = lib.GetValor();
        QCOMPARE(dado->Valor(), lido->Valor());
        QCOMPARE(dado->Promocao(), lido->Promocao());
        QCOMPARE(dado->PermiteDesconto(), lido->PermiteDesconto());

        // A row of another product is not used; a row handed is used once.
        TLibProdutoPreco::PrecosLidos outro{produto + 1000, {}};
        outro.colunas.fill(QVariant());
        // Retail and wholesale both get 1.23, so the made-up row is recognisable whichever sale
        // type the data row uses; the promotional columns stay null.
        outro.colunas[0] = outro.colunas[2] = QVariant::fromValue(m("1.23"));
        lib.SetPrecosLidos(outro);
        QCOMPARE(lib.GetValor()->Valor(), lido->Valor());
        TLibProdutoPreco::PrecosLidos proprio = outro;
        proprio.produto = produto;
        lib.SetPrecosLidos(proprio);
        QCOMPARE(lib.GetValor()->Valor(), m("1.23"));
        QCOMPARE(lib.GetValor()->Valor(), lido->Valor());
    }

    // An empty setting is a shop that never set it: it must not stop the program.
    void configuracao_data()
    {
        QTest::addColumn<QString>("tppl");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<bool>("promocional");

        QTest::newRow("vazio vale N") << "" << false << false;
        QTest::newRow("sem linha vale N") << QString() << false << false;
        QTest::newRow("S") << "S" << false << true;
        QTest::newRow("outro texto") << "X" << true << false;
        QTest::newRow("s minusculo") << "s" << true << false;
    }
    void configuracao()
    {
        QFETCH(QString, tppl);
        QFETCH(bool, falha);
        QFETCH(bool, promocional);
        dados();
        // isNull, not isEmpty: a null text means the row must not exist at all, an empty one that
        // it exists with no letter. Both have to count as N.
        if (tppl.isNull())
            exec(QStringLiteral("delete from PROPRIEDADE where PRP_COD = 'PRS_TPPL'"));
        else
            setting(QStringLiteral("PRS_TPPL"), tppl);
        try {
            TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
            // Reached only if the constructor did not throw, so the rows with falha set fail here
            // when a wrong letter is accepted. The comparison of letters is exact: a small s is
            // refused like X.
            QVERIFY(!falha);
            QCOMPARE(lib.TrabalhaPrecoPromocional(), promocional ? rtSim : rtNao);
        } catch (const ETipoNaoDefinido &e) {
            QVERIFY(falha);
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Tipo não definido!"));
        }
    }

    // What the screens test a stored flag with.
    void conversoes()
    {
        QVERIFY(RetornoToBoolean(StrToRetorno(QStringLiteral("S"))));
        QVERIFY(!RetornoToBoolean(StrToRetorno(QStringLiteral("N"))));
        QCOMPARE(RetornoToStr(StrToRetorno(RetornoToStr(rtSim))), QStringLiteral("S"));
        QCOMPARE(RetornoToStr(rtNao), QStringLiteral("N"));
    }

    void precoSimples()
    {
        dados();
        TLibProdutoPreco lib(m_db, *TSistema::GetInstance());
        lib.SetCodigoProduto(10);
        // Makes GetValor take PRO_PRC, the one seeded price of 55, with no list chosen although
        // PRS_TPTA is M.
        lib.SetBuscaPrecoPor(1);
        QCOMPARE(lib.GetValor()->Valor(), m("55"));
    }
};

PDV_TEST_MAIN(TstProdutoPreco)
#include "tst_produtopreco.moc"
