// Two tills on the private server selling the same product at the same time: the item
// triggers change the stock by relative updates, so none of the sales is lost.
#include <core/currency.h>
#include <core/fbdatabase.h>

#include "../support/privatefbserver.h"
#include "../support/templatedatabase.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <atomic>
#include <chrono>
#include <thread>

class TstEstoqueServer : public QObject {
    Q_OBJECT

private slots:
    void concurrentTillsKeepExactStock();
};

void TstEstoqueServer::concurrentTillsKeepExactStock()
{
    TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
    if (!server)
        QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
    const QString path = server->dataFolder() + QStringLiteral("/estoque.fdb");
    QString error;
    QVERIFY2(TestSupport::TemplateDatabase::copyTo(path, &error), qPrintable(error));
    const FbConnectParams params = server->params(path);
    {
        FbDatabase db;
        db.attach(params);
        db.executeImmediate(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM, PRO_QTD) values (1, 'CAMISA', 100)"));
        db.executeImmediate(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (1, 1, current_date)"));
    }

    constexpr int kItemsPerTill = 15;
    std::atomic<int> conflicts{0};
    std::atomic<int> failures{0};
    std::atomic<int> attached{0};
    auto till = [&](int first) {
        FbDatabase db;
        db.attach(params);
        // Both tills start selling together.
        ++attached;
        while (attached.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < kItemsPerTill; ++i) {
            // The writer's usual answer to an update conflict: roll back and write again.
            for (int attempt = 0;; ++attempt) {
                FbTransaction tr(db);
                try {
                    FbStatement st(tr, QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, "
                                                      "MOI_QTD, MOI_DTE) values (?, 1, 1, 'S', 2, ?)"));
                    st.setParam(0, first + i);
                    st.setParam(1, QDate::currentDate());
                    st.execute();
                    // Keep the product row locked a moment so the other till runs into it.
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                    tr.commit();
                    break;
                } catch (const FbError &) {
                    // The other till's lock: tried again.
                    tr.rollback();
                    ++conflicts;
                    if (attempt > 200) {
                        ++failures;
                        break;
                    }
                }
            }
        }
    };
    std::thread a(till, 1000);
    std::thread b(till, 2000);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);

    FbDatabase db;
    db.attach(params);
    FbTransaction tr(db);
    FbStatement st(tr, QStringLiteral("select PRO_QTD, (select count(*) from MOVIMENTOITENS) from PRODUTO"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.value(1).toInt(), 2 * kItemsPerTill);
    QCOMPARE(st.value(0).value<Currency>().toDouble(), 100.0 - 2 * 2 * kItemsPerTill);
    st.close();
    tr.commit();
    qInfo("update conflicts retried: %d", conflicts.load());
}

PDV_TEST_GUILESS_MAIN(TstEstoqueServer)
#include "tst_estoque_server.moc"
