#include <core/pafcontrol.h>

#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QtTest>

#include <stdexcept>

// The register tables reduced to what the count keeper reads.
class TstPafControl : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

    void run(const QString &sql)
    {
        FbTransaction tr(m_db->db());
        FbStatement q(tr, sql);
        q.execute();
        tr.commit();
    }
    void addR04Rows(FbTransaction &tr, int rows)
    {
        for (int i = 0; i < rows; ++i) {
            FbStatement q(tr, QStringLiteral("insert into RELATORIOR04 (R04_COD) values (gen_id(G_R04, 1))"));
            q.execute();
        }
    }
    // The stored count, or -1 when the code has no row.
    int storedCount(const QString &tipo)
    {
        FbTransaction tr(m_db->db());
        FbStatement q(tr, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = :T"));
        q.setParam(QStringLiteral("T"), tipo);
        q.execute();
        if (!q.next())
            return -1;
        const QString scrambled = q.value(0).toString();
        // Kept scrambled: the plain number is not in the column.
        return DesembaralhaTexto(scrambled, chaveEmbaralhamento()).toInt();
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        m_db->db().executeImmediate(QStringLiteral("create table CONTROLEPAF (CTP_TIP varchar(3) not null, CTP_CPT varchar(100))"));
        m_db->db().executeImmediate(QStringLiteral("create table RELATORIOR04 (R04_COD integer not null primary key)"));
        m_db->db().executeImmediate(QStringLiteral("create table PRODUTO (PRO_COD integer not null primary key, PRO_SIT char(1))"));
        m_db->db().executeImmediate(QStringLiteral("create generator G_R04"));
    }
    void init()
    {
        run(QStringLiteral("delete from CONTROLEPAF"));
        run(QStringLiteral("delete from RELATORIOR04"));
        run(QStringLiteral("delete from PRODUTO"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void primeiraGravacaoInsereAContagem()
    {
        FbTransaction tr(m_db->db());
        addR04Rows(tr, 3);
        GravaControlePAF(tr, QStringLiteral("R04"), 3);
        tr.commit();
        QCOMPARE(storedCount(QStringLiteral("R04")), 3);
    }

    void contagemAcompanhaCadaGravacao()
    {
        for (int i = 1; i <= 3; ++i) {
            FbTransaction tr(m_db->db());
            addR04Rows(tr, 2);
            GravaControlePAF(tr, QStringLiteral("R04"), 2);
            tr.commit();
            QCOMPARE(storedCount(QStringLiteral("R04")), 2 * i);
        }
    }

    void linhaApagadaAForaMantemAContagem()
    {
        {
            FbTransaction tr(m_db->db());
            addR04Rows(tr, 3);
            GravaControlePAF(tr, QStringLiteral("R04"), 3);
            tr.commit();
        }
        // A row deleted by hand, then a writer adds one: the real count equals the
        // stored one, so the stale count stays for the integrity test to report.
        run(QStringLiteral("delete from RELATORIOR04 where R04_COD = (select min(R04_COD) from RELATORIOR04)"));
        FbTransaction tr(m_db->db());
        addR04Rows(tr, 1);
        GravaControlePAF(tr, QStringLiteral("R04"), 1);
        tr.commit();
        QCOMPARE(storedCount(QStringLiteral("R04")), 3);
    }

    void valorIlegivelContaComoZero()
    {
        run(QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values ('R04', 'estragado')"));
        FbTransaction tr(m_db->db());
        addR04Rows(tr, 2);
        GravaControlePAF(tr, QStringLiteral("R04"), 2);
        tr.commit();
        QCOMPARE(storedCount(QStringLiteral("R04")), 2);
    }

    // A writer that adds no row (R04 completed at the close) leaves a right count as it is
    // but still mends an unreadable one.
    void incrementoZero_data()
    {
        QTest::addColumn<bool>("legivel");
        QTest::newRow("contagem legivel fica como esta") << true;
        QTest::newRow("contagem ilegivel e regravada") << false;
    }
    void incrementoZero()
    {
        QFETCH(bool, legivel);
        {
            FbTransaction tr(m_db->db());
            addR04Rows(tr, 2);
            tr.commit();
        }
        // More filler than the writer puts in, so a rewrite always shows.
        const QString antes = legivel ? EmbaralhaTexto(QStringLiteral("2"), chaveEmbaralhamento(), 3, 5)
                                      : QStringLiteral("estragado");
        {
            FbTransaction tr(m_db->db());
            FbStatement q(tr, QStringLiteral("insert into CONTROLEPAF (CTP_TIP, CTP_CPT) values ('R04', ?)"));
            q.setParam(0, antes);
            q.execute();
            tr.commit();
        }
        if (!legivel) {
            // Unreadable counts as 0, so only an empty table matches it.
            run(QStringLiteral("delete from RELATORIOR04"));
        }
        FbTransaction tr(m_db->db());
        GravaControlePAF(tr, QStringLiteral("R04"), 0);
        tr.commit();
        FbTransaction leitura(m_db->db());
        FbStatement q(leitura, QStringLiteral("select CTP_CPT from CONTROLEPAF where CTP_TIP = 'R04'"));
        q.execute();
        QVERIFY(q.next());
        if (legivel) {
            QCOMPARE(q.value(0).toString(), antes);
        } else {
            QVERIFY(q.value(0).toString() != antes);
            QCOMPARE(storedCount(QStringLiteral("R04")), 0);
        }
    }

    void produtosContamSoAtivos()
    {
        run(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_SIT) values (1, 'A')"));
        run(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_SIT) values (2, 'I')"));
        run(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_SIT) values (3, 'A')"));
        FbTransaction tr(m_db->db());
        QCOMPARE(ContaRegistrosPAF(tr, QStringLiteral("PRO")), 2);
        QCOMPARE(ContaRegistrosPAF(tr, QStringLiteral("ETQ")), 2);
        GravaControlePAF(tr, QStringLiteral("PRO"), 1);
        tr.commit();
        QCOMPARE(storedCount(QStringLiteral("PRO")), 2);
    }

    void codigoDesconhecidoDesfazOTrabalho()
    {
        FbTransaction tr(m_db->db());
        addR04Rows(tr, 1);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GravaControlePAF(tr, QStringLiteral("X99"), 1));
        QVERIFY(!tr.isActive());
        FbTransaction check(m_db->db());
        QCOMPARE(ContaRegistrosPAF(check, QStringLiteral("R04")), 0);
    }

    void falhaDoBancoDesfazOTrabalho()
    {
        // RELATORIOR01 does not exist here: the count fails inside the writer's transaction.
        FbTransaction tr(m_db->db());
        addR04Rows(tr, 1);
        QVERIFY_THROWS_EXCEPTION(FbError, GravaControlePAF(tr, QStringLiteral("R01"), 1));
        QVERIFY(!tr.isActive());
        FbTransaction check(m_db->db());
        QCOMPARE(ContaRegistrosPAF(check, QStringLiteral("R04")), 0);
    }

    void chaveInvalidaNaoGravaVazio()
    {
        qputenv("PDV_TEXT_KEY", "0123");
        FbTransaction tr(m_db->db());
        addR04Rows(tr, 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GravaControlePAF(tr, QStringLiteral("R04"), 1));
        qunsetenv("PDV_TEXT_KEY");
        QVERIFY(!tr.isActive());
        QCOMPARE(storedCount(QStringLiteral("R04")), -1);
    }
};

QTEST_GUILESS_MAIN(TstPafControl)
#include "tst_pafcontrol.moc"
