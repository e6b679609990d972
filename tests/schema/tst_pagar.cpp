// Payables and their settlements on the upgraded schema: the balance kept by the triggers.
#include <tests/support/testmain.h>
#include "schemafixture.h"

class TstPagar : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
    }
    void cleanup() { f.close(); }

    void settlementsKeepTheBalance()
    {
        addPayable(1, 100);
        QCOMPARE(balance(1), QStringLiteral("100.00"));  // open for its value from the start
        settle(1, 1, 60, 2, QStringLiteral("2024-03-05"));
        QCOMPARE(f.money(QStringLiteral("select PAG_VTP from PAGAR")), QStringLiteral("60.00"));
        QCOMPARE(f.money(QStringLiteral("select PAG_VJU from PAGAR")), QStringLiteral("2.00"));
        QCOMPARE(balance(1), QStringLiteral("42.00"));
        settle(1, 2, 42, 0, QStringLiteral("2024-03-09"));
        QCOMPARE(balance(1), QStringLiteral("0.00"));
        // The deleted settlement takes its interest with it: 100.00 - 42.00.
        f.exec(QStringLiteral("delete from PAGARBAIXA where BPA_COD = 1"));
        QCOMPARE(balance(1), QStringLiteral("58.00"));
        QCOMPARE(f.value(QStringLiteral("select PAG_DTP from PAGAR")).toDate(), QDate(2024, 3, 9));
        // A corrected settlement moves its payable by the difference.
        f.exec(QStringLiteral("update PAGARBAIXA set BPA_VLP = 30 where BPA_COD = 2"));
        QCOMPARE(balance(1), QStringLiteral("70.00"));
    }

    void overpaymentRefused()
    {
        addPayable(1, 100);
        QVERIFY(f.failure(QStringLiteral("insert into PAGARBAIXA (BPA_PAG, BPA_COD, BPA_VLP, BPA_DTP, BPA_DTB, BPA_PEB, "
                                         "BPA_MCB) values (1, 1, 150, '2024-03-05', '2024-03-05', 1, 1)"))
                    .contains(QStringLiteral("CHK_PAG_SLD")));
        QCOMPARE(balance(1), QStringLiteral("100.00"));
    }

    void negativePayable()
    {
        addPayable(1, -50);
        settle(1, 1, -20, 0, QStringLiteral("2024-03-05"));
        QCOMPARE(balance(1), QStringLiteral("-30.00"));
    }

    void updateRecomputesBalance()
    {
        addPayable(1, 100);
        f.exec(QStringLiteral("update PAGAR set PAG_SLD = 5, PAG_VDE = 10"));
        QCOMPARE(balance(1), QStringLiteral("90.00"));
    }

private:
    void addPayable(int cod, double value)
    {
        f.exec(QStringLiteral("insert into PAGAR (PAG_COD, PAG_TPC, PAG_INF, PAG_DTE, PAG_DTV, PAG_VLR) "
                              "values (?, 'J', '12345678000199', '2024-03-01', '2024-04-01', ?)"),
               {cod, value});
    }
    void settle(int pag, int cod, double paid, double interest, const QString &date)
    {
        f.exec(QStringLiteral("insert into PAGARBAIXA (BPA_PAG, BPA_COD, BPA_VLP, BPA_JUR, BPA_DTP, BPA_DTB, BPA_PEB, "
                              "BPA_MCB) values (?, ?, ?, ?, ?, ?, 1, 1)"),
               {pag, cod, paid, interest, QDate::fromString(date, Qt::ISODate), QDate::fromString(date, Qt::ISODate)});
    }
    QString balance(int cod) { return f.money(QStringLiteral("select PAG_SLD from PAGAR where PAG_COD = ?"), {cod}); }
    SchemaFixture f;
};

PDV_TEST_GUILESS_MAIN(TstPagar)
#include "tst_pagar.moc"
