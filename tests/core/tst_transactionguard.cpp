#include <core/transactionguard.h>

#include <core/fbdatabase.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QtTest>

class TstTransactionGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    int m_id = 0;

    void insert(FbTransaction &tr)
    {
        FbStatement q(tr, QStringLiteral("INSERT INTO T (ID) VALUES (?)"));
        q.setParam(0, ++m_id);
        q.execute();
    }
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
        m_db = std::make_unique<TestSupport::TempDatabase>();
        m_db->db().executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    }
    void cleanup() { m_db.reset(); }

    void commitIsExplicit()
    {
        {
            TransactionGuard guard(m_db->db());
            insert(guard.transaction());
        }
        QCOMPARE(rows(), 0);
        {
            TransactionGuard guard(m_db->db());
            insert(guard.transaction());
            guard.commit();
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
            q.setParam(0, m_id);
            q.execute();  // key violation
            guard.commit();
            QFAIL("the duplicate key was accepted");
        } catch (const FbError &) {
        }
        QCOMPARE(rows(), 0);
    }

    void adoptsInactiveTransaction()
    {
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
        QVERIFY(!outer.transaction().isActive());
        QVERIFY_THROWS_EXCEPTION(FbError, outer.commit());
        QCOMPARE(rows(), 0);
    }
};

QTEST_GUILESS_MAIN(TstTransactionGuard)
#include "tst_transactionguard.moc"
