/*
 * Checks who ends a transaction under TransactionGuard, which errors count as conflicts, and how
 * retryOnConflict repeats a unit of work. The tests write through insert, inside the guard's
 * transaction, and then count through rows, which uses a transaction of its own and so sees only
 * committed rows. That difference separates a real commit from a pending or undone write. Apart
 * from the table of error codes, each test and data row gets a new database from init.
 */
#include <core/transactionguard.h>

#include <core/databaseerror.h>
#include <core/fbdatabase.h>
#include <tests/support/conflitoinjetado.h>
#include <tests/support/tempdatabase.h>

#include <ibase.h>
#include <iberror.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstTransactionGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    // The last ID written. It is never reset, as QtTest uses one object for all tests, but each
    // new database starts with an empty T, so the values can't clash.
    int m_id = 0;

    // Writes the next ID and leaves the commit to whoever owns the transaction.
    void insert(FbTransaction &tr)
    {
        FbStatement q(tr, QStringLiteral("INSERT INTO T (ID) VALUES (?)"));
        q.setParam(0, ++m_id);
        q.execute();
    }
    // Counts in a new transaction, so rows another one hasn't committed are left out. It can
    // therefore be called while a guard is still open.
    int rows()
    {
        FbTransaction tr(m_db->db());
        FbStatement q(tr, QStringLiteral("SELECT COUNT(*) FROM T"));
        q.execute();
        q.next();
        return q.value(0).toInt();
    }

private slots:
    void init()
    {
        // The code table needs no database: a new file per row costs seconds on a busy disk.
        if (QByteArray(QTest::currentTestFunction()) == "conflictByCode")
            return;
        m_db = std::make_unique<TestSupport::TempDatabase>();
        m_db->db().executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    }
    void cleanup() { m_db.reset(); }

    void commitIsExplicit()
    {
        {
            // The block ends without a commit, so the guard's destructor undoes the insert.
            TransactionGuard guard(m_db->db());
            insert(guard.transaction());
        }
        QCOMPARE(rows(), 0);
        {
            TransactionGuard guard(m_db->db());
            insert(guard.transaction());
            guard.commit();
            // The commit ends the transaction at once, without waiting for the guard to be
            // destroyed.
            QVERIFY(!guard.transaction().isActive());
        }
        QCOMPARE(rows(), 1);
    }

    void exceptionRollsBack()
    {
        try {
            TransactionGuard guard(m_db->db());
            insert(guard.transaction());
            FbStatement q(guard.transaction(), QStringLiteral("INSERT INTO T (ID) VALUES (?)"));
            // m_id still holds the ID that insert has just written, so this repeats the key.
            q.setParam(0, m_id);
            q.execute();  // key violation
            guard.commit();
            QFAIL("the duplicate key was accepted");
        } catch (const FbError &) {
            // Expected: the duplicate key is refused.
        }
        // The first insert had succeeded, yet it is gone too: the exception left the try block,
        // and the guard was destroyed without a commit.
        QCOMPARE(rows(), 0);
    }

    void adoptsInactiveTransaction()
    {
        // The false leaves the transaction unstarted. The guard starts it, and having started it
        // owns the commit, so it isn't nested.
        FbTransaction tr(m_db->db(), false);
        {
            TransactionGuard guard(tr);
            QVERIFY(!guard.isNested());
            QVERIFY(tr.isActive());
            insert(tr);
            guard.commit();
        }
        QVERIFY(!tr.isActive());
        QCOMPARE(rows(), 1);
    }

    void nestedGuardLeavesCommitToOwner()
    {
        TransactionGuard outer(m_db->db());
        {
            TransactionGuard inner(outer.transaction());
            QVERIFY(inner.isNested());
            insert(inner.transaction());
            // The transaction was already active when the inner guard took it, so this commit only
            // marks the inner part as done; the database sees nothing until the outer commit.
            inner.commit();
            QVERIFY(outer.transaction().isActive());
        }
        QCOMPARE(rows(), 0);
        outer.commit();
        QCOMPARE(rows(), 1);
    }

    void nestedFailureUndoesTheWhole()
    {
        TransactionGuard outer(m_db->db());
        insert(outer.transaction());
        {
            TransactionGuard inner(outer.transaction());
            insert(inner.transaction());
        } // no commit: the whole unit is undone
        // The inner guard rolled back the shared transaction, which takes the outer insert with
        // it.
        QVERIFY(!outer.transaction().isActive());
        // The outer commit must throw here; if it returned normally, the caller would believe that
        // the lost rows were saved.
        QVERIFY_THROWS_EXCEPTION(FbError, outer.commit());
        QCOMPARE(rows(), 0);
    }

    // The engine's codes decide, never the text: a conflict is worth a new try, a refused
    // value or a broken link is not.
    void conflictByCode_data()
    {
        QTest::addColumn<QList<qint64>>("codes");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("deadlock with update conflict")
            << QList<qint64>{isc_deadlock, isc_update_conflict, isc_concurrent_transaction} << true;
        QTest::newRow("deadlock alone") << QList<qint64>{isc_deadlock} << true;
        QTest::newRow("lock conflict of a no wait transaction") << QList<qint64>{isc_lock_conflict} << true;
        QTest::newRow("lock time-out") << QList<qint64>{isc_lock_timeout, isc_concurrent_transaction} << true;
        QTest::newRow("conflict inside a trigger") << QList<qint64>{isc_deadlock, isc_update_conflict, 335544842} << true;
        QTest::newRow("key violation") << QList<qint64>{isc_unique_key_violation, isc_no_dup} << false;
        QTest::newRow("foreign key") << QList<qint64>{isc_foreign_key} << false;
        QTest::newRow("user exception") << QList<qint64>{isc_except} << false;
        QTest::newRow("no codes") << QList<qint64>{} << false;
    }
    void conflictByCode()
    {
        QFETCH(QList<qint64>, codes);
        QFETCH(bool, conflict);
        // The verdict must be the same from FbError itself, from isConflictError, and for an
        // EDatabaseError carrying the same codes.
        QCOMPARE(FbError(QStringLiteral("x"), codes).isConflict(), conflict);
        QCOMPARE(isConflictError(FbError(QStringLiteral("x"), codes)), conflict);
        QCOMPARE(isConflictError(EDatabaseError(QStringLiteral("x"), codes)), conflict);
    }

    // A unit that meets another connection's write is run again from its start in a new
    // transaction until it lands; one that keeps meeting it gives up after the bounded tries
    // with the engine's error and leaves nothing written; any other failure is not repeated.
    void retryOnConflict_data()
    {
        // How many conflicts are injected; runs is how often the unit must be executed, and lands
        // tells whether it ends committed.
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<bool>("otherFailure");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("lands");
        QTest::addColumn<bool>("alsoRetry"); // the caller names the key violation as worth another try
        QTest::newRow("no conflict") << 0 << false << 1 << true << false;
        QTest::newRow("one conflict") << 1 << false << 2 << true << false;
        // Four failed tries and a fifth that succeeds: the last case that still fits the limit of
        // five.
        QTest::newRow("four conflicts, five tries") << 4 << false << 5 << true << false;
        // 100 is simply more than the five tries allowed, so every one of them fails.
        QTest::newRow("conflict that stays") << 100 << false << 5 << false << false;
        QTest::newRow("key violation is not tried again") << 0 << true << 1 << false << false;
        QTest::newRow("key violation the caller knows, tried as a conflict") << 0 << true << 5 << false << true;
    }
    void retryOnConflict()
    {
        QFETCH(int, conflicts);
        QFETCH(bool, otherFailure);
        QFETCH(int, runs);
        QFETCH(bool, lands);
        QFETCH(bool, alsoRetry);
        // The first value is the limit of five tries that the data rows count on.
        ConflictRetry policy{5, 0, 2};
        if (alsoRetry)
            policy.alsoRetry = [](const std::exception &e) {
                // A key violation is no conflict by its codes, so only this function, given by the
                // caller, makes it worth another try.
                return errorText(e).contains(QLatin1String("PRIMARY or UNIQUE KEY"));
            };
        // The conflict is injected on a second table, so it strikes after the insert into T has
        // succeeded. The row count of T then shows whether that earlier write was undone.
        m_db->db().executeImmediate(QStringLiteral("CREATE TABLE U (ID INTEGER NOT NULL PRIMARY KEY)"));
        TestSupport::ConflitoInjetado conflito(m_db->db(), QStringLiteral("U"), conflicts, QStringLiteral("insert"));
        // Left unstarted so that the guard inside each run starts it and owns its end. Were it
        // already active, the guard would be nested and its commit would leave the work pending.
        FbTransaction tr(m_db->db(), false);
        int ran = 0;
        QList<int> retries;
        bool failed = false;
        try {
            ::retryOnConflict(
                tr,
                [&] {
                    ++ran;
                    // A new guard for every run: when the insert throws, its destructor rolls back
                    // and leaves tr inactive, ready for the next try.
                    TransactionGuard guard(tr);
                    insert(guard.transaction());
                    FbStatement u(guard.transaction(), QStringLiteral("INSERT INTO U (ID) VALUES (?)"));
                    // Normally the ID differs on each run. For the other failure it is fixed at 0,
                    // and the second execute repeats it, so every run ends in a key violation.
                    u.setParam(0, otherFailure ? 0 : ran);
                    u.execute();
                    if (otherFailure)
                        u.execute();
                    guard.commit();
                },
                policy, [&](int attempt) { retries << attempt; });
        } catch (const FbError &e) {
            failed = true;
            // The engine's own error reaches the caller after the last try, so it can still be
            // told whether it was a conflict.
            QCOMPARE(e.isConflict(), !otherFailure);
        }
        QCOMPARE(ran, runs);
        QCOMPARE(failed, !lands);
        // The callback runs once before each repetition with the number of the coming try: five
        // runs give 2, 3, 4 and 5, which is four calls.
        QCOMPARE(retries.size(), runs - 1);
        if (!retries.isEmpty())
            QCOMPARE(retries.first(), 2);
        QVERIFY(!tr.isActive());
        // One row and not one per run: each failed try took its insert into T back with it.
        QCOMPARE(rows(), lands ? 1 : 0);
    }
};

PDV_TEST_GUILESS_MAIN(TstTransactionGuard)
#include "tst_transactionguard.moc"
