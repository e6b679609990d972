/*
 * Checks the count keeper, which holds a scrambled row count per record code in CONTROLEPAF and
 * the increments not yet folded into it in CONTROLEPAFMOV. A test writes register rows and calls
 * GravaControlePAF in the same transaction, then compares the stored count (ValorControlePAF) with
 * a full count (ContaRegistrosPAF), before and after ConsolidaControlePAF folds the increments.
 * Single-connection cases use a temporary database; the cases with two tills use two attachments
 * to one database on a private server. Both databases are emptied before each test.
 */
#include <core/pafcontrol.h>

#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <tests/support/sqlteste.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// The register tables reduced to what the count keeper reads, and its two tables as the
// upgrade creates them.
void createSchema(FbDatabase &db)
{
    // CONTROLEPAF has one row per code, so two transactions that insert the first count of a code
    // collide on its key. CONTROLEPAFMOV has no key, so increments of the same code can stand side
    // by side.
    for (const char *sql : {
             "create table CONTROLEPAF (CTP_TIP varchar(3) not null primary key, CTP_CPT varchar(100) not null)",
             "create table CONTROLEPAFMOV (CPM_TIP varchar(3) character set ISO8859_1 not null, "
             "CPM_CPT varchar(100) character set ISO8859_1 not null)",
             "create table RELATORIOR04 (R04_COD integer not null primary key)",
             "create table RELATORIOR05 (R05_COD integer not null primary key)",
             "create table PRODUTO (PRO_COD integer not null primary key, PRO_SIT char(1))",
             "create generator G_REG"})
        db.executeImmediate(QString::fromLatin1(sql));
}

void run(FbDatabase &db, const QString &sql) { TestSupport::executaSql(db, sql); }

// Any code other than "R04" goes to RELATORIOR05, so callers must pass just "R04" or "R05".
void addRows(FbTransaction &tr, const QString &tipo, int rows)
{
    const QString table = tipo == QLatin1String("R04") ? QStringLiteral("RELATORIOR04") : QStringLiteral("RELATORIOR05");
    const QString column = tipo == QLatin1String("R04") ? QStringLiteral("R04_COD") : QStringLiteral("R05_COD");
    for (int i = 0; i < rows; ++i) {
        // A Firebird generator works outside transactions, so two tills with open transactions
        // never draw the same code, and a rollback leaves a gap instead of a code to be reused.
        FbStatement q(tr, QStringLiteral("insert into %1 (%2) values (gen_id(G_REG, 1))").arg(table, column));
        q.execute();
    }
}

// A register write as the writers make it: the rows, then the count keeper.
void write(FbTransaction &tr, const QString &tipo, int rows)
{
    // The rows must come first: when the code has no stored count yet, the keeper counts the table
    // in this same transaction, and rows inserted later would be missing from that count.
    addRows(tr, tipo, rows);
    GravaControlePAF(tr, tipo, rows);
}

// The CONTROLEPAF value alone, or -1 when the code has no row.
int baseCount(FbDatabase &db, const QString &tipo)
{
    // A transaction of its own, so work another transaction has not committed is not seen.
    FbTransaction tr(db);
    FbStatement q(tr, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = :T"));
    q.setParam(QStringLiteral("T"), tipo);
    q.execute();
    if (!q.next())
        return -1;
    // toInt() gives 0 for a text that is no number, so an unreadable value looks like a count of
    // zero here; just a missing row gives -1.
    return DesembaralhaTexto(q.value(0).toString(), chaveEmbaralhamento()).toInt();
}

int expected(FbDatabase &db, const QString &tipo)
{
    // Unlike baseCount, this also takes in the increments still waiting in CONTROLEPAFMOV, so it
    // can be compared with the full count before a fold.
    FbTransaction tr(db);
    return ValorControlePAF(tr, tipo);
}

int real(FbDatabase &db, const QString &tipo)
{
    // The reference value: counts the register table itself, whatever the keeper has stored.
    FbTransaction tr(db);
    return ContaRegistrosPAF(tr, tipo);
}

int pendingIncrements(FbDatabase &db)
{
    return TestSupport::valorSql(db, QStringLiteral("select count(*) from CONTROLEPAFMOV")).toInt();
}

} // namespace

class TstPafControl : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;
    // Usable from initTestCase until cleanupTestCase, which destroys the temporary database.
    FbDatabase &db() { return m_db->db(); }

    // Two tills on one database of the private server.
    FbConnectParams m_server;
    // Separate attachments, so each till has transactions of its own and can meet the other's
    // locks.
    std::unique_ptr<FbDatabase> m_tillA, m_tillB;

    void reset(FbDatabase &on)
    {
        // The generator G_REG is left as it is: codes go on rising from test to test, and the
        // tests compare counts, not codes.
        for (const char *t : {"CONTROLEPAF", "CONTROLEPAFMOV", "RELATORIOR04", "RELATORIOR05", "PRODUTO"})
            run(on, QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        createSchema(db());
        TestSupport::PrivateFbServer *server = TestSupport::PrivateFbServer::shared();
        // QFAIL leaves the function, and Qt Test then runs none of the test functions, so they can
        // rely on both tills being attached.
        if (!server)
            QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
        const QString path = server->dataFolder() + QStringLiteral("/pafcontrol.fdb");
        // A file left by an earlier run would stand in the way of creating the database anew.
        QFile::remove(path);
        m_server = server->params(path);
        FbDatabase created;
        created.create(m_server);
        createSchema(created);
        // The creating connection is closed once the tables exist; the tills then attach on their
        // own.
        created.detach();
        m_tillA = std::make_unique<FbDatabase>();
        m_tillA->attach(m_server);
        m_tillB = std::make_unique<FbDatabase>();
        m_tillB->attach(m_server);
    }
    void init()
    {
        reset(db());
        reset(*m_tillA);
    }
    void cleanupTestCase()
    {
        // The attachments are closed here, before the temporary database goes, instead of being
        // left to the test object's destructor.
        m_tillA.reset();
        m_tillB.reset();
        m_db.reset();
    }

    void primeiraGravacaoInsereAContagem()
    {
        {
            // These two rows are committed without telling the keeper, so the first write finds a
            // table that is already filled and a code with no count.
            FbTransaction tr(db());
            addRows(tr, QStringLiteral("R04"), 2);
            tr.commit();
        }
        FbTransaction tr(db());
        write(tr, QStringLiteral("R04"), 3);
        tr.commit();
        // 2 rows from before plus the 3 of this write. The full count went straight into
        // CONTROLEPAF, so no increment is left; adding the 3 to it as well would give 8.
        QCOMPARE(baseCount(db(), QStringLiteral("R04")), 5);
        QCOMPARE(expected(db(), QStringLiteral("R04")), 5);
        QCOMPARE(pendingIncrements(db()), 0);
    }

    // Scripts of two tills on the server, their transactions open at the same time.
    // Steps: "A5" till A writes 5 rows of R05 (starting its transaction when none is
    // open), "Ac"/"Ar" commit or roll back A's transaction, the same for "B"; "F" folds on
    // a third attachment; "H-" and "H+" delete or add one R05 row by hand. At the end the
    // expected count is compared with the real one, then again after a last fold.
    void contagemIgualAContagemCompleta_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::addColumn<int>("diferenca");  // expected count minus real count
        QTest::newRow("uma venda em cada caixa") << "A1 Ac B1 Bc" << 0;
        QTest::newRow("vendas ao mesmo tempo") << "A1 B1 A2 B3 Bc Ac" << 0;
        QTest::newRow("venda desfeita num caixa") << "A1 B2 Ar Bc A4 Ac" << 0;
        // The first fold can take just A's committed 1, since B's 2 are still open. The 2 and A's
        // later 3 are left for the last fold, which ends at 6.
        QTest::newRow("consolidação com venda aberta") << "A1 Ac B2 F A3 Bc Ac F" << 0;
        QTest::newRow("consolidação de venda desfeita") << "A1 Ac B2 F Br B1 Bc" << 0;
        // The keeper does not see changes by hand: 2 + 1 rows were written through it, but 2 are
        // in the table, so the difference is 1. The next row shows that folding does not hide it.
        QTest::newRow("linha apagada à mão") << "A2 Ac H- B1 Bc" << 1;
        QTest::newRow("linha apagada à mão e consolidada") << "A2 Ac H- F B1 Bc F" << 1;
        // The opposite case: 3 rows were written through the keeper and 4 are in the table.
        QTest::newRow("linha incluída à mão") << "A2 Ac H+ B1 Bc" << -1;
    }
    void contagemIgualAContagemCompleta()
    {
        QFETCH(QString, passos);
        QFETCH(int, diferenca);
        const QString r05 = QStringLiteral("R05");
        {
            // The register's count exists already, as after the upgrade.
            FbTransaction tr(*m_tillA);
            // Without this row, the first till to write would insert the count and keep it
            // uncommitted. The other would then wait for it, and this single thread could not go
            // on to commit.
            GravaControlePAF(tr, r05, 0);
            tr.commit();
        }
        // A null pointer means the till has no open transaction; the steps below rely on that.
        std::unique_ptr<FbTransaction> a, b;
        for (const QString &passo : passos.split(QLatin1Char(' '))) {
            const QChar quem = passo.at(0);
            const QString what = passo.mid(1);
            if (quem == QLatin1Char('F')) {
                // Attached just for this step, so the fold runs beside whatever transactions the
                // tills have open.
                FbDatabase fold;
                fold.attach(m_server);
                ConsolidaControlePAF(fold);
                continue;
            }
            if (quem == QLatin1Char('H')) {
                FbDatabase hand;
                hand.attach(m_server);
                run(hand, what == QLatin1String("-")
                              ? QStringLiteral("delete from RELATORIOR05 where R05_COD = (select min(R05_COD) from RELATORIOR05)")
                              : QStringLiteral("insert into RELATORIOR05 (R05_COD) values (gen_id(G_REG, 1))"));
                continue;
            }
            // A reference to the pointer itself, so that starting or ending a transaction below
            // changes the till's own slot.
            std::unique_ptr<FbTransaction> &tr = quem == QLatin1Char('A') ? a : b;
            FbDatabase &till = quem == QLatin1Char('A') ? *m_tillA : *m_tillB;
            if (what == QLatin1String("c") || what == QLatin1String("r")) {
                QVERIFY(tr);
                if (what == QLatin1String("c"))
                    tr->commit();
                else
                    tr->rollback();
                // Empties the slot, so the till's next write starts a new transaction.
                tr.reset();
                continue;
            }
            if (!tr)
                tr = std::make_unique<FbTransaction>(till);
            write(*tr, r05, what.toInt());
        }
        // A script must end each transaction it starts: rows left open would be missing from both
        // counts below.
        QVERIFY(!a && !b);
        // Compared once with increments still pending and again after the fold, when CONTROLEPAF
        // alone must show the same difference. For "A2 Ac H- B1 Bc" both give 3 - 2 = 1.
        QCOMPARE(expected(*m_tillB, r05) - real(*m_tillB, r05), diferenca);
        QVERIFY(ConsolidaControlePAF(*m_tillA) >= 0);
        QCOMPARE(pendingIncrements(*m_tillA), 0);
        QCOMPARE(baseCount(*m_tillA, r05) - real(*m_tillA, r05), diferenca);
    }

    // Both tills write the first count of a code at the same time: the second meets the
    // first one's row as a conflict, runs its sale again, and the count is still the full one.
    void primeiraContagemDeDoisCaixas()
    {
        const QString r04 = QStringLiteral("R04");
        {
            FbTransaction tr(*m_tillA);
            addRows(tr, r04, 2);
            tr.commit();
        }
        // Held open on purpose: its first count row is inserted but not committed when B starts.
        FbTransaction a(*m_tillA);
        write(a, r04, 1);
        int tentativas = 0;
        bool conflito = false;
        // B needs its own thread because it blocks inside the database. An exception leaving a
        // thread function would end the whole process, so it is caught and carried out in a flag,
        // read after join().
        std::thread b([&] {
            FbTransaction tr(*m_tillB);
            try {
                retryOnConflict(tr, [&] {
                    ++tentativas;
                    TransactionGuard g(tr);
                    write(g.transaction(), r04, 3);
                    g.commit();
                });
            } catch (const std::exception &) {
                // The conflict the test waits for.
                conflito = true;
            }
        });
        // B waits on A's uncommitted row until A commits.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Committed after the pause, which gives B time to reach A's row. If A committed before B
        // began, B would find the count there, run once, and the check for 2 attempts would fail.
        a.commit();
        b.join();
        QVERIFY(!conflito);
        QCOMPARE(tentativas, 2);
        // 2 rows from before, 1 of A and 3 of B. The rows of B's first attempt must be gone, or
        // this would be 9.
        QCOMPARE(real(*m_tillB, r04), 6);
        QCOMPARE(expected(*m_tillB, r04), 6);
    }

    // 500 sales (an R04 and three R05 each, one in eight undone) on two tills at once,
    // with folds running beside them: the stored counts equal the full counts.
    void quinhentasVendasEmDoisCaixas()
    {
        // Both counts are created up front, so the tills just add increments and do not collide on
        // a first count.
        for (const char *tipo : {"R04", "R05"}) {
            FbTransaction tr(*m_tillA);
            GravaControlePAF(tr, QString::fromLatin1(tipo), 0);
            tr.commit();
        }
        std::atomic<int> failures{0};
        std::atomic<bool> selling{true};
        // Run by two threads. Each makes its own attachment, and just the atomic failure counter
        // is shared between them.
        auto till = [&](int seed) {
            FbDatabase db;
            db.attach(m_server);
            for (int sale = 0; sale < 250; ++sale) {
                try {
                    FbTransaction tr(db);
                    write(tr, QStringLiteral("R04"), 1);
                    write(tr, QStringLiteral("R05"), 3);
                    // The seed shifts which sales are undone. Seed 0 undoes sales 0, 8 up to 248,
                    // which are 32; seed 3 undoes 5, 13 up to 245, which are 31. That leaves 500 -
                    // 63 = 437 committed sales.
                    if ((sale + seed) % 8 == 0)
                        tr.rollback();
                    else
                        tr.commit();
                } catch (const std::exception &) {
                    // Counted: the test wants none.
                    ++failures;
                }
            }
        };
        std::thread folder([&] {
            FbDatabase db;
            db.attach(m_server);
            while (selling.load()) {
                ConsolidaControlePAF(db);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::thread t1(till, 0), t2(till, 3);
        // The tills are joined before the flag is cleared, so folds go on until the last sale. The
        // folder is joined next, so nothing changes during the counts.
        t1.join();
        t2.join();
        selling = false;
        folder.join();
        QCOMPARE(failures.load(), 0);
        for (const char *tipo : {"R04", "R05"}) {
            const QString code = QString::fromLatin1(tipo);
            QCOMPARE(real(*m_tillB, code), code == QLatin1String("R04") ? 437 : 3 * 437);
            QCOMPARE(expected(*m_tillB, code), real(*m_tillB, code));
        }
        // Takes the increments that were committed after the folder thread's last round.
        ConsolidaControlePAF(*m_tillB);
        QCOMPARE(pendingIncrements(*m_tillB), 0);
        for (const char *tipo : {"R04", "R05"})
            QCOMPARE(baseCount(*m_tillB, QString::fromLatin1(tipo)), real(*m_tillB, QString::fromLatin1(tipo)));
    }

    void valorIlegivelContaComoZero()
    {
        // The row exists, so this is not a first count: the unreadable text stands for 0, and the
        // 2 new rows are added to it.
        run(db(), QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values ('R04', 'estragado')"));
        {
            FbTransaction tr(db());
            write(tr, QStringLiteral("R04"), 2);
            tr.commit();
        }
        QCOMPARE(expected(db(), QStringLiteral("R04")), 2);
        ConsolidaControlePAF(db());
        QCOMPARE(baseCount(db(), QStringLiteral("R04")), 2);
    }

    // A writer that adds no row (R04 completed at the close) writes nothing at all.
    void incrementoZeroNaoGrava()
    {
        // The stored text is kept and compared as it is, not as the number it holds, so a rewrite
        // with another text for the same 0 would also be noticed.
        const QString antes = EmbaralhaTexto(QStringLiteral("0"), chaveEmbaralhamento(), 3, 5);
        run(db(), QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values ('R04', '%1')").arg(antes));
        FbTransaction tr(db());
        GravaControlePAF(tr, QStringLiteral("R04"), 0);
        tr.commit();
        QCOMPARE(pendingIncrements(db()), 0);
        FbTransaction leitura(db());
        FbStatement q(leitura, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = 'R04'"));
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), antes);
    }

    void produtosContamSoAtivos()
    {
        run(db(), QStringLiteral("insert into PRODUTO (PRO_COD, PRO_SIT) values (1, 'A')"));
        run(db(), QStringLiteral("insert into PRODUTO (PRO_COD, PRO_SIT) values (2, 'I')"));
        run(db(), QStringLiteral("insert into PRODUTO (PRO_COD, PRO_SIT) values (3, 'A')"));
        FbTransaction tr(db());
        // Of the three products the one with PRO_SIT 'I' is left out. "PRO" and "ETQ" give the
        // same count here.
        QCOMPARE(ContaRegistrosPAF(tr, QStringLiteral("PRO")), 2);
        QCOMPARE(ContaRegistrosPAF(tr, QStringLiteral("ETQ")), 2);
        GravaControlePAF(tr, QStringLiteral("PRO"), 1);
        tr.commit();
        // The first count of a code is the full count, with the increment of 1 not added on top;
        // otherwise this would be 3.
        QCOMPARE(baseCount(db(), QStringLiteral("PRO")), 2);
    }

    void codigoDesconhecidoDesfazOTrabalho()
    {
        FbTransaction tr(db());
        addRows(tr, QStringLiteral("R04"), 1);
        // A refused code ends the caller's whole transaction, not just the keeper's part: the R04
        // row added before must be gone too, which the count of 0 shows.
        QVERIFY_THROWS_EXCEPTION(PdvError, GravaControlePAF(tr, QStringLiteral("X99"), 1));
        QVERIFY(!tr.isActive());
        QCOMPARE(real(db(), QStringLiteral("R04")), 0);
    }

    void falhaDoBancoDesfazOTrabalho()
    {
        // RELATORIOR01 does not exist here: the first count fails inside the writer's transaction.
        FbTransaction tr(db());
        addRows(tr, QStringLiteral("R04"), 1);
        // The database's own error type comes through to the caller, and the transaction has
        // already been rolled back by then.
        QVERIFY_THROWS_EXCEPTION(FbError, GravaControlePAF(tr, QStringLiteral("R01"), 1));
        QVERIFY(!tr.isActive());
        QCOMPARE(real(db(), QStringLiteral("R04")), 0);
    }

    void chaveInvalidaNaoGravaVazio()
    {
        run(db(), QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values ('R04', 'x')"));
        // With this key the write must throw, leaving neither an active transaction nor an
        // increment. The variable belongs to the process, so it is removed again below for the
        // tests that follow.
        qputenv("PDV_TEXT_KEY", "0123");
        FbTransaction tr(db());
        addRows(tr, QStringLiteral("R04"), 1);
        QVERIFY_THROWS_EXCEPTION(PdvError, GravaControlePAF(tr, QStringLiteral("R04"), 1));
        qunsetenv("PDV_TEXT_KEY");
        QVERIFY(!tr.isActive());
        QCOMPARE(pendingIncrements(db()), 0);
    }
};

PDV_TEST_GUILESS_MAIN(TstPafControl)
#include "tst_pafcontrol.moc"
