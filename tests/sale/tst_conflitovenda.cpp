// A write of the sale that meets another till's once: the engine's conflict injected at each
// write of the coupon opening, of an item and of the close is tried again and the sale lands whole
// without a word to the operator. The conflicts that stay are tst_conflitovenda_persistente's.
#include <tests/sale/conflitovendateste.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Runs one complete sale of two items and its payment per table row, with a single conflict placed
// on one table and one kind of write. The row's phase decides when the conflict is armed: before
// the first item, between the two items or before the payment. The sale then has to finish as if
// nothing had happened. QtTest calls init and cleanup around each row, so a row starts with its
// own opened m_t, while the lock folder is set once for the whole run.
class TstConflitoVenda : public QObject {
    Q_OBJECT

    ConflitoVendaTeste m_t;

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init() { m_t.abre(); }
    void cleanup() { m_t.fecha(); }

    void conflitoUmaVez_data()
    {
        // The phase is needed besides table and event because some writes repeat: CONTROLEPAFMOV
        // is inserted in all three phases, and MOVIMENTO is updated by both the item and the
        // close.
        QTest::addColumn<QString>("fase");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("evento");
        QTest::newRow("abertura: cabeçalho") << "abertura" << "MOVIMENTO" << "insert";
        QTest::newRow("abertura: R04") << "abertura" << "RELATORIOR04" << "insert";
        QTest::newRow("abertura: contador do PAF") << "abertura" << "CONTROLEPAFMOV" << "insert";
        QTest::newRow("item: R05") << "item" << "RELATORIOR05" << "insert";
        QTest::newRow("item: linha") << "item" << "MOVIMENTOITENS" << "insert";
        QTest::newRow("item: estoque do produto") << "item" << "PRODUTO" << "update";
        QTest::newRow("item: total do cabeçalho") << "item" << "MOVIMENTO" << "update";
        QTest::newRow("item: contador do PAF") << "item" << "CONTROLEPAFMOV" << "insert";
        QTest::newRow("fechamento: R04") << "fechamento" << "RELATORIOR04" << "update";
        QTest::newRow("fechamento: R07") << "fechamento" << "RELATORIOR07" << "insert";
        QTest::newRow("fechamento: A02") << "fechamento" << "RELATORIOA02" << "insert";
        QTest::newRow("fechamento: caixa") << "fechamento" << "MOVIMENTOCAIXA" << "insert";
        QTest::newRow("fechamento: parcelas") << "fechamento" << "MOVIMENTOPARCELAS" << "insert";
        QTest::newRow("fechamento: itens") << "fechamento" << "MOVIMENTOITENS" << "update";
        QTest::newRow("fechamento: estoque") << "fechamento" << "PRODUTO" << "update";
        QTest::newRow("fechamento: cabeçalho") << "fechamento" << "MOVIMENTO" << "update";
        QTest::newRow("fechamento: contador do PAF") << "fechamento" << "CONTROLEPAFMOV" << "insert";
    }
    void conflitoUmaVez()
    {
        QFETCH(QString, fase);
        QFETCH(QString, tabela);
        QFETCH(QString, evento);
        MessageRecorder msgs;
        std::unique_ptr<TestSupport::ConflitoInjetado> conflito;
        // The 1 is the number of times the write fails, so the next attempt goes through.
        const auto arma = [&] { conflito = std::make_unique<TestSupport::ConflitoInjetado>(m_t.db(), tabela, 1, evento); };
        if (fase == QLatin1String("abertura"))
            arma();
        // The first item also opens the coupon, which is why the opening's conflict is armed
        // before it and the item's only after it.
        QVERIFY(m_t.item("1"));
        if (fase == QLatin1String("item"))
            arma();
        QVERIFY(m_t.item("2"));
        if (fase == QLatin1String("fechamento"))
            arma();
        QCOMPARE(m_t.caixa->paga(), TFimPagamento::Gravada);
        // Zero left proves that the conflict really struck; otherwise a row whose write never
        // happens would pass without testing anything. The pointer is set only by the three phase
        // names above, so a new row must use one of them.
        QCOMPARE(conflito->remaining(), 0);
        QVERIFY2(msgs.texts(MessageKind::Error).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        QVERIFY2(msgs.texts(MessageKind::Information).isEmpty(), qPrintable(msgs.texts().join(QLatin1Char('|'))));
        m_t.confereVendaInteira(2);
    }
};

PDV_TEST_MAIN(TstConflitoVenda)
#include "tst_conflitovenda.moc"
