// The totals under the sale's item list, over items rung up on a copy of the upgraded database:
// the coupon's total and the pieces sold, cancelled lines left out, and the item list's cursor
// left where it was (the grid showing it neither scrolls nor loses an item being edited).
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/totaisvenda.h>

#include <core/clientdataset.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstTotaisVenda : public QObject, private VendaItensFixture {
    Q_OBJECT

    std::unique_ptr<TMovVendaRules> m_venda;
    std::unique_ptr<TMovVendaItens> m_itens;

    // Rings up one item per line of `itens` ("quantity x unit price situation") through the item
    // road and gives the lines and the sale's discount those values, as a sale resumed from the
    // database has them.
    void venda(const QStringList &itens, const QString &desconto = QStringLiteral("0"))
    {
        MessageRecorder msgs;
        for (int i = 0; i < itens.size(); ++i)
            QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
        FbTransaction t(m_dm->Conexao());
        FbStatement st(t, QStringLiteral("select MOI_COD from MOVIMENTOITENS order by MOI_COD"));
        st.execute();
        QList<int> codigos;
        while (st.next())
            codigos << st.value(0).toInt();
        t.commit();
        QCOMPARE(codigos.size(), itens.size());
        for (int i = 0; i < itens.size(); ++i) {
            const QStringList l = itens.at(i).split(QLatin1Char(' '));
            exec(QStringLiteral("update MOVIMENTOITENS set MOI_QTD = ?, MOI_PRU = ?, MOI_SIT = ? where MOI_COD = ?"),
                 {QVariant::fromValue(Currency::fromString(l.at(0).section(QLatin1Char('x'), 0, 0))),
                  QVariant::fromValue(Currency::fromString(l.at(0).section(QLatin1Char('x'), 1, 1))), l.at(1),
                  codigos.at(i)});
        }
        exec(QStringLiteral("update MOVIMENTO set MOV_DES = ?"), {QVariant::fromValue(Currency::fromString(desconto))});
        m_venda->RecarregaVenda();
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void init()
    {
        QString erro;
        QVERIFY2(monta(QStringLiteral("totais"), &erro), qPrintable(erro));
        m_venda = std::make_unique<TMovVendaRules>(*m_dm, *m_estacao, m_servicos, m_visaoVenda);
        m_venda->Carrega();
        m_itens = std::make_unique<TMovVendaItens>(*m_dm, *m_estacao, *m_aux, *m_venda, m_servicos, m_visaoItens);
        m_itens->Liga();
    }

    void cleanup()
    {
        m_itens.reset();
        m_venda.reset();
        desmonta();
    }

    void totais_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pecas");
        QTest::newRow("um item vendido") << QStringList{"1x15.50 S"} << "0" << "15.50" << "Produtos    : 1";
        QTest::newRow("item cancelado fica fora do total e das pecas")
            << QStringList{"2x15.50 S", "1x80 C", "1x15.50 S"} << "0" << "46.50" << "Produtos    : 3";
        QTest::newRow("todos cancelados") << QStringList{"1x15.50 C", "3x80 C"} << "0" << "0" << "Produtos    : 0";
        QTest::newRow("consignado levado conta como vendido")
            << QStringList{"1x15.50 S", "2x80 V"} << "0" << "175.50" << "Produtos    : 3";
        // The printer's subtotal: the sale's discount is given at the payment, not on the items.
        QTest::newRow("desconto da venda fora do total do cupom")
            << QStringList{"3x13.95 S", "1x80 C"} << "10" << "41.85" << "Produtos    : 3";
    }
    // The coupon's total and the pieces come out right, and the cursor stays on the line it was on.
    void totais()
    {
        QFETCH(QStringList, itens);
        QFETCH(QString, desconto);
        QFETCH(QString, total);
        QFETCH(QString, pecas);
        venda(itens, desconto);
        TClientDataSet &ds = m_venda->CDSItens();
        QCOMPARE(ds.RecordCount(), itens.size());
        ds.SetRecNo(itens.size());
        QSignalSpy cursor(&ds, &TClientDataSet::currentChanged);

        const TTotaisVenda t = TTotaisVenda::Calcula(ds);
        QCOMPARE(m_itens->AtualizaQtdVenda(), pecas);

        QVERIFY(t.temItens);
        QCOMPARE(t.totalCupom, Currency::fromString(total));
        QCOMPARE(t.TextoQtdVenda(), pecas);
        QCOMPARE(ds.RecNo(), itens.size());
        QCOMPARE(cursor.count(), 0);
    }

    // After an item is added the cursor is on it; recomputing the totals leaves it there, and an
    // item being edited stays in edit instead of being posted by a walk over the list.
    void cursorDepoisDeIncluirItem()
    {
        MessageRecorder msgs;
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        QVERIFY(m_itens->EdtProdutoEnter(QStringLiteral("12")));
        TClientDataSet &ds = m_venda->CDSItens();
        const int atual = ds.RecNo();
        QCOMPARE(atual, 2);
        QSignalSpy cursor(&ds, &TClientDataSet::currentChanged);
        QCOMPARE(m_itens->AtualizaQtdVenda(), QStringLiteral("Produtos    : 2"));
        QCOMPARE(ds.RecNo(), atual);
        QCOMPARE(cursor.count(), 0);

        ds.SetRecNo(1);
        cursor.clear();
        ds.Edit();
        const TTotaisVenda t = TTotaisVenda::Calcula(ds);
        QCOMPARE(t.totalCupom, Currency::fromString(QStringLiteral("31.00")));
        QCOMPARE(ds.State(), dsEdit);
        QCOMPARE(ds.RecNo(), 1);
        QCOMPARE(cursor.count(), 0);
        ds.Cancel();
        QVERIFY(msgs.texts(MessageKind::Error).isEmpty());
    }

    void semItens()
    {
        const TTotaisVenda t = TTotaisVenda::Calcula(m_venda->CDSItens());
        QVERIFY(!t.temItens);
        QCOMPARE(t.totalCupom, Currency());
        QCOMPARE(t.TextoQtdVenda(), QStringLiteral("Produtos    : 0"));
    }
};

PDV_TEST_MAIN(TstTotaisVenda)
#include "tst_totaisvenda.moc"
