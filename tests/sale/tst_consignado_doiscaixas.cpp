// Two tills on the private server settling the same consignment shipment at the same moment,
// each taking the customer's last piece into its sale as the item road writes it (one unit of
// work, tried again after a conflict): one sale takes the piece, the other is refused with the
// database's own words, and the customer's consignment stock ends at zero, never below.
#include <core/fbdatabase.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <latch>
#include <thread>

// Races two threads, each with its own connection, to insert a sold line against one consignment
// stock row, and compares the outcome with the figures of the data row. Each run builds a fresh
// database from the template, seeds one shipment and two open sales, and releases both threads
// from a latch. A thread leaves its error text in its own slot, an empty slot meaning that its
// insert was committed. After both joins the main thread counts the refusals and reads the sold
// quantity and the remaining stock through its own connection.
class TstConsignadoDoisCaixas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }

    void ultimaPecaNosDoisCaixas_data()
    {
        QTest::addColumn<int>("remetidas");
        QTest::addColumn<int>("porCaixa");
        QTest::addColumn<int>("vendidas"); // pieces sold in all
        QTest::addColumn<int>("recusas");
        QTest::newRow("a última peça nos dois caixas") << 1 << 1 << 1 << 1;
        // Three pieces shipped and two wanted by each till: the first sale leaves 1, which cannot
        // cover the second, so 2 are sold, one till is refused and 1 piece stays in stock.
        QTest::newRow("duas de três nos dois caixas") << 3 << 2 << 2 << 1;
        QTest::newRow("cada caixa a sua") << 2 << 1 << 2 << 0;
    }
    void ultimaPecaNosDoisCaixas()
    {
        QFETCH(int, remetidas);
        QFETCH(int, porCaixa);
        QFETCH(int, vendidas);
        QFETCH(int, recusas);
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        QVERIFY2(server, qPrintable(TestSupport::PrivateFbServer::sharedError()));
        const QString path = server->dataFolder()
                             + QStringLiteral("/consignado-%1.fdb").arg(QCoreApplication::applicationPid());
        // The name changes only with the process, so every data row uses the same path and must
        // start without an earlier file.
        QFile::remove(path);
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &erro), qPrintable(erro));
        // Declared before db, so on an early return from a failed check the connection is
        // destroyed first and the file removed after it.
        const auto apaga = qScopeGuard([&] { QFile::remove(path); });
        FbDatabase db;
        db.attach(server->params(path));
        using TestSupport::executaSql;
        executaSql(db, QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '11144477735', "
                                      "'MARIA')"));
        executaSql(db, QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_QTD) values (10, '000010', "
                                      "'CAMISA', 100)"));
        executaSql(db, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC) "
                                      "values (1, 4, 'R', current_date - 3, 'CPF', '11144477735')"));
        executaSql(db, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, "
                                      "MOI_PRU, MOI_DTE) values (1, 1, 10, 'R', ?, 50, current_date - 3)"),
                   {remetidas});
        // The test inserts no stock row itself; it reads the code of the one present once the
        // shipment's item is stored, and both tills then name it in MOI_ETE.
        const int ete = TestSupport::valorSql(db, QStringLiteral("select ETE_COD from ESTOQUETERCEIROS")).toInt();
        for (int n = 0; n < 2; ++n)
            executaSql(db, QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, "
                                          "MOV_INC) values (?, 1, 'A', current_date, 'CPF', '11144477735')"),
                       {10 + n});

        QStringList respostas(2);
        std::latch largada(2);
        const auto caixa = [&](int n) {
            try {
                FbDatabase c;
                c.attach(server->params(path));
                // Both connections are open before either till goes on, so a slow attach cannot
                // turn the race into two sales in sequence.
                largada.arrive_and_wait();
                TransactionGuard g(c);
                retryOnConflict(
                    g.transaction(),
                    [&] {
                        // A repeated attempt may find the transaction already ended, and the
                        // insert needs an active one.
                        if (!g.transaction().isActive())
                            g.transaction().start();
                        FbStatement st(g.transaction(),
                                       QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, "
                                                      "MOI_QTD, MOI_PRU, MOI_DTE, MOI_ETE) values (?, ?, 10, 'V', ?, "
                                                      "50, current_date, ?)"));
                        // Item codes 100 and 101 and sales 10 and 11 keep the tills' own rows
                        // apart, leaving the stock row as what they contend for.
                        st.setParam(0, 100 + n);
                        st.setParam(1, 10 + n);
                        st.setParam(2, porCaixa);
                        st.setParam(3, ete);
                        st.execute();
                        // The commit is inside the retried block, so a conflict raised there
                        // repeats the insert as well.
                        g.commit();
                    },
                    ConflictRetry{12, 10, 150});
                c.detach();
            } catch (const std::exception &e) {
                // An exception leaving a thread's function would end the whole program, so its
                // text is kept for the main thread to check.
                respostas[n] = errorText(e);
            }
        };
        std::thread a(caixa, 0), b(caixa, 1);
        a.join();
        b.join();
        int recusadas = 0;
        for (const QString &r : std::as_const(respostas)) {
            if (r.isEmpty())
                continue;
            ++recusadas;
            // A till that merely ran out of attempts on a conflict fails here, since only the
            // stock refusal counts as the expected answer.
            QVERIFY2(r.contains(QStringLiteral("Estoque de terceiros não pode ficar negativo!")), qPrintable(r));
        }
        QCOMPARE(recusadas, recusas);
        const auto valor = [&db](const QString &sql) { return TestSupport::valorSql(db, sql).toString(); };
        QCOMPARE(valor(QStringLiteral("select cast(sum(MOI_QTD) as integer) from MOVIMENTOITENS where MOI_SIT = 'V'")),
                 QString::number(vendidas));
        QCOMPARE(valor(QStringLiteral("select cast(ETE_QTD as integer) from ESTOQUETERCEIROS")),
                 QString::number(remetidas - vendidas));
        db.detach();
    }
};

PDV_TEST_GUILESS_MAIN(TstConsignadoDoisCaixas)
#include "tst_consignado_doiscaixas.moc"
