/*
 * Runs the Sql helper functions against a real temporary database, so that binding, null results,
 * error messages and commits are checked with the engine itself. Before each test, and before each
 * data row, init builds table T with the same two rows: ID 1 named 'um' and ID 2 with a null name.
 * The counts expected in the tests rest on those two rows. Several tests run the same command both
 * inside a caller's FbTransaction and directly on the database, because the two forms differ in
 * who commits.
 */
#include <core/sqlcomando.h>

#include <core/fbdatabase.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Lets QtTest keep a Sql::Parametros in a data column and hand it back through QFETCH, which both
// work by metatype.
Q_DECLARE_METATYPE(Sql::Parametros)

class TstSqlComando : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

    // Valid only between init and cleanup; outside them m_db holds no database.
    FbDatabase &db() { return m_db->db(); }

private slots:
    // QtTest calls this before every test function and every data row, so a row inserted or
    // deleted by one test is never seen by the next.
    void init()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        db().executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))"));
        Sql::executa(db(), QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'um')"));
        Sql::executa(db(), QStringLiteral("INSERT INTO T (ID, NOME) VALUES (2, NULL)"));
    }
    void cleanup() { m_db.reset(); }

    void bindsValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Sql::Parametros>("params");
        // A QVariant, not a QString, so that a default-built one can stand for an expected null.
        QTest::addColumn<QVariant>("esperado");
        QTest::newRow("por posição") << QStringLiteral("select NOME from T where ID = ?") << Sql::Parametros{1}
                                     << QVariant(QStringLiteral("um"));
        // The key may carry its colon here; the map in the next row gives the name without a colon
        // and in lower case, and it still fits :ID.
        QTest::newRow("por nome, com dois pontos") << QStringLiteral("select NOME from T where ID = :ID")
                                                   << Sql::Parametros{{":ID", 1}} << QVariant(QStringLiteral("um"));
        // One value fills both places where the name appears: ID = 1 or ID = 1 + 1 finds rows 1
        // and 2, so the count is 2.
        QTest::newRow("por nome repetido, de um mapa")
            << QStringLiteral("select count(*) from T where ID = :ID or ID = :ID + 1")
            << Sql::Parametros::porNome({{QStringLiteral("id"), 1}}) << QVariant(2);
        // The quote would break a statement built as text; bound, it is just a name nobody has.
        QTest::newRow("texto com aspas não vira comando")
            << QStringLiteral("select count(*) from T where NOME = ?") << Sql::Parametros{QStringLiteral("um' or '1'='1")}
            << QVariant(0);
        QTest::newRow("sem linhas é nulo") << QStringLiteral("select NOME from T where ID = ?") << Sql::Parametros{9}
                                           << QVariant();
        // Gives the same null as the row that is missing, so valor alone can't tell the two apart;
        // existe can.
        QTest::newRow("valor nulo é nulo") << QStringLiteral("select NOME from T where ID = ?") << Sql::Parametros{2}
                                           << QVariant();
        // "is not distinct from" treats null as equal to null and finds row 2, so the count is 1.
        // With a plain "=" no row would match a null parameter.
        QTest::newRow("parâmetro nulo") << QStringLiteral("select count(*) from T where NOME is not distinct from ?")
                                        << Sql::Parametros{QVariant()} << QVariant(1);
    }
    void bindsValues()
    {
        QFETCH(QString, sql);
        QFETCH(Sql::Parametros, params);
        QFETCH(QVariant, esperado);
        FbTransaction t(db());
        const QVariant v = Sql::valor(t, sql, params);
        // Nullness is compared first because a null and an empty text both turn into an empty
        // string below. The values are then compared as text, so the integer type the engine
        // returns for a count doesn't matter.
        QCOMPARE(v.isNull(), esperado.isNull());
        if (!esperado.isNull())
            QCOMPARE(v.toString(), esperado.toString());
        // The form that takes the database must give the same value as the one in the caller's
        // transaction, which is still open here.
        QCOMPARE(Sql::valor(db(), sql, params).toString(), v.toString());
    }

    // A row whose value is null still exists; a missing row gives an empty row.
    void rowsAndExistence()
    {
        // Row 2 has a null NOME, so this would fail if existence were judged by the value read.
        QVERIFY(Sql::existe(db(), QStringLiteral("select NOME from T where ID = ?"), {2}));
        QVERIFY(!Sql::existe(db(), QStringLiteral("select NOME from T where ID = ?"), {9}));
        QCOMPARE(Sql::linha(db(), QStringLiteral("select ID, NOME from T where ID = ?"), {1}),
                 QVariantList({1, QStringLiteral("um")}));
        QVERIFY(Sql::linha(db(), QStringLiteral("select ID, NOME from T where ID = ?"), {9}).isEmpty());
        FbTransaction t(db());
        const QVariantMap porNome = Sql::linhaPorNome(t, QStringLiteral("select ID, NOME as n from T where ID = 2"));
        // The engine folds the unquoted alias n to upper case, so the key is N. A QVariantMap
        // keeps its keys sorted, which makes this order stable.
        QCOMPARE(porNome.keys(), QStringList({QStringLiteral("ID"), QStringLiteral("N")}));
        QVERIFY(porNome.value(QStringLiteral("N")).isNull());
        QCOMPARE(Sql::linhasPorNome(t, QStringLiteral("select ID from T order by ID desc")).size(), 2);
        // A "select *" over a join names ID twice: the first table's stays.
        const QVariantMap juncao = Sql::linhaPorNome(
            db(), QStringLiteral("select A.*, B.* from T A join T B on B.ID = A.ID + 1 where A.ID = ?"), {1});
        // The join pairs A.ID 1 with B.ID 2, so a value of 1 shows that the first table's column
        // was kept. The four columns come down to two keys, ID and NOME.
        QCOMPARE(juncao.value(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(juncao.size(), 2);
    }

    void errorsReachTheCaller_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Sql::Parametros>("params");
        // A piece of the message the error must carry, matched without regard to case.
        QTest::addColumn<QString>("trecho");
        QTest::newRow("parâmetro a mais") << QStringLiteral("select 1 from T where ID = ?") << Sql::Parametros{1, 2}
                                          << QStringLiteral("fora do intervalo");
        QTest::newRow("nome que o comando não tem") << QStringLiteral("select 1 from T where ID = :ID")
                                                    << Sql::Parametros{{"COD", 1}} << QStringLiteral("não encontrado");
        QTest::newRow("tabela que não existe") << QStringLiteral("select 1 from NADA") << Sql::Parametros{}
                                               << QStringLiteral("NADA");
        QTest::newRow("chave repetida") << QStringLiteral("insert into T (ID) values (?)") << Sql::Parametros{1}
                                        << QStringLiteral("PRIMARY");
    }
    void errorsReachTheCaller()
    {
        QFETCH(QString, sql);
        QFETCH(Sql::Parametros, params);
        QFETCH(QString, trecho);
        // Each bad command runs twice, first in a transaction of the test's own and then directly
        // on the database; both must throw FbError.
        for (const bool noBanco : {false, true}) {
            try {
                if (noBanco) {
                    Sql::executa(db(), sql, params);
                } else {
                    FbTransaction t(db());
                    Sql::executa(t, sql, params);
                }
                QFAIL("no error");
            } catch (const FbError &e) {
                QVERIFY2(e.message().contains(trecho, Qt::CaseInsensitive), qPrintable(e.message()));
            }
        }
        // Still the two rows from init: neither way of running left a change behind.
        QCOMPARE(Sql::valor(db(), QStringLiteral("select count(*) from T")).toInt(), 2);
    }

    // In the caller's transaction nothing is committed for it; on the database a write commits.
    void transactionUse()
    {
        // A second connection sees only committed data, which is how the test tells a pending
        // write from a committed one.
        auto outra = m_db->attachNew();
        const QString conta = QStringLiteral("select count(*) from T");
        {
            // The inner block matters: t is destroyed at its end without a commit, which undoes
            // the update and the insert and brings the count from 3 back to 2.
            FbTransaction t(db());
            // executa returns the number of rows affected, here both rows of T.
            QCOMPARE(Sql::executa(t, QStringLiteral("update T set NOME = ?"), {QStringLiteral("x")}), 2);
            QCOMPARE(Sql::executa(t, QStringLiteral("insert into T (ID) values (?)"), {3}), 1);
            QCOMPARE(Sql::valor(t, conta).toInt(), 3);
            QCOMPARE(Sql::valor(*outra, conta).toInt(), 2);
        }
        QCOMPARE(Sql::valor(db(), conta).toInt(), 2);

        // No transaction is passed, so the delete is committed on its own and the other connection
        // sees 1 row at once.
        QCOMPARE(Sql::executa(db(), QStringLiteral("delete from T where ID = ?"), {2}), 1);
        QCOMPARE(Sql::valor(*outra, conta).toInt(), 1);

        // Neither a read that writes nor one that locks runs on the kept read-only transaction.
        QCOMPARE(Sql::valor(db(), QStringLiteral("insert into T (ID) values (?) returning ID"), {7}).toInt(), 7);
        // Rows 1 and 7: the insert read through valor was committed too.
        QCOMPARE(Sql::valor(*outra, conta).toInt(), 2);
        QVERIFY(Sql::existe(db(), QStringLiteral("select ID from T where ID = ? with lock"), {7}));
    }
};

PDV_TEST_GUILESS_MAIN(TstSqlComando)
#include "tst_sqlcomando.moc"
