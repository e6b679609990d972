// The Firebird layer against both places a till's database lives: the embedded
// file and a server (the private one of the test).
#include <core/fbdatabase.h>

#include <tests/support/privatefbserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <ibase.h>
#include <iberror.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using TestSupport::PrivateFbServer;
using TestSupport::TempDatabase;

namespace {

// These names are the values of the "backend" column and part of the row tags. db() and paramsOf()
// compare only with Server, so another text selects the embedded database.
const char *const Embedded = "embutido";
const char *const Server = "servidor";

// initTestCase runs these one at a time, in this order, on both databases, so a table has to come
// before the rows put into it. DUPL holds two equal rows on purpose: a unique index on it can be
// declared but not built. C is a CHAR(20), which bounds the sample texts of textRoundTrip.
const char *const EsquemaFb[] = {
    "CREATE TABLE TEXTO (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(60), C CHAR(20), B BLOB SUB_TYPE 1)",
    "CREATE TABLE VALOR (ID INTEGER NOT NULL PRIMARY KEY, N152 NUMERIC(15,2), N142 NUMERIC(14,2),"
    " N62 NUMERIC(6,2), N184 NUMERIC(18,4))",
    "CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, I INTEGER, S SMALLINT, G BIGINT, D DATE, T TIME,"
    " TS TIMESTAMP, DP DOUBLE PRECISION, BL BLOB SUB_TYPE 0, BO BOOLEAN, V VARCHAR(20))",
    "CREATE TABLE DUPL (A INTEGER)",
    "INSERT INTO DUPL VALUES (1)",
    "INSERT INTO DUPL VALUES (1)",
    "CREATE GENERATOR GEN_TESTE",
    "CREATE EXCEPTION EX_GERAL 'Erro geral'",
};

// Runs the statement and the commit; the message of the first failure, or a null string.
QString failureOf(FbDatabase &db, const QString &sql)
{
    // The transaction and the statement live inside the try block, so on a failure both are
    // destroyed before the handler runs, and the transaction rolls back. Preparing happens in here
    // too, so a text the engine can't prepare is also returned as a message.
    try {
        FbTransaction tr(db);
        FbStatement q(tr, sql);
        q.execute();
        tr.commit();
    } catch (const FbError &e) {
        return e.message();
    }
    // Null means that nothing failed. failingDdlIsReported tells it apart with isNull().
    return QString();
}

} // namespace

// QtTest calls the slots in the order they are declared, and a slot with a _data partner once per
// row. The two databases are made once and shared by the slots, so committed rows pile up during
// the run. A test must therefore look only at ids it took from m_nextId, or compare with a count
// it has just read. A failed check returns from the slot at once, and the local transactions then
// roll back in their destructors.
class TstFbDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_embedded;
    // Comes from PrivateFbServer::shared() and is not deleted by this class. It is set in
    // initTestCase, so helpers that use the server backend work only after that.
    PrivateFbServer *m_server = nullptr;
    std::unique_ptr<FbDatabase> m_remote;
    QString m_remotePath;
    // One counter serves both databases, so an id used in one is not used again in the other.
    // Tests that need several rows take several ids at once; handing one out twice would break the
    // primary key of TEXTO or VALOR.
    int m_nextId = 1;

    // The shared attachment itself, not a new one. Tests that must see only what was committed, or
    // that shut down or detach a database, open their own through paramsOf() or a database of
    // their own.
    FbDatabase &db(const QString &backend) { return backend == QLatin1String(Server) ? *m_remote : m_embedded->db(); }

    FbConnectParams paramsOf(const QString &backend) const
    {
        return backend == QLatin1String(Server) ? m_server->params(m_remotePath) : m_embedded->params();
    }

    static void addBackendColumn() { QTest::addColumn<QString>("backend"); }

    // One row per backend, for tests that take no other column.
    static void addBackendRows()
    {
        addBackendColumn();
        QTest::newRow(Embedded) << QString::fromLatin1(Embedded);
        QTest::newRow(Server) << QString::fromLatin1(Server);
    }

    // The backend goes into the tag because the same case is added once for each, and the log must
    // tell them apart: "vazio" on the server becomes "vazio (servidor)". The first part is read as
    // UTF-8 since the case names have accents.
    static QString rowName(const char *what, const char *backend) { return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(what), QLatin1String(backend)); }

    // Runs in a transaction of its own that is not committed, so the destructor rolls it back. It
    // can't see what another open transaction has written, which makes it a check of committed
    // data. No row gives -1, so that is not mistaken for a count of zero.
    qint64 count(FbDatabase &database, const QString &sql)
    {
        FbTransaction tr(database);
        FbStatement q(tr, sql);
        q.execute();
        return q.next() ? q.value(0).toLongLong() : -1;
    }

private slots:
    void initTestCase()
    {
        m_embedded = std::make_unique<TempDatabase>();
        m_server = PrivateFbServer::shared();
        // Checked before the first use of the pointer. A failure in initTestCase makes QtTest skip
        // the other tests, so the server's own error text is the one thing the log will show.
        QVERIFY2(m_server, qPrintable(PrivateFbServer::sharedError()));
        m_remotePath = m_server->dataFolder() + QStringLiteral("/remoto.fdb");
        m_remote = std::make_unique<FbDatabase>();
        m_remote->create(m_server->params(m_remotePath));
        // Both databases get the same tables, so a test can run the same SQL on either one and
        // expect the same result.
        for (FbDatabase *d : {&m_embedded->db(), m_remote.get()})
            for (const char *sql : EsquemaFb)
                d->executeImmediate(QString::fromLatin1(sql));
    }

    void cleanupTestCase()
    {
        m_remote.reset();
        m_embedded.reset();
    }

    void textRoundTrip_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("text");
        for (const char *backend : {Embedded, Server}) {
            QTest::newRow(qPrintable(rowName("não inicializada", backend))) << QString::fromLatin1(backend) << QStringLiteral("Não Inicializada");
            QTest::newRow(qPrintable(rowName("ação", backend))) << QString::fromLatin1(backend) << QStringLiteral("Ação");
            QTest::newRow(qPrintable(rowName("café com pão", backend))) << QString::fromLatin1(backend) << QStringLiteral("Café com pão");
            // At 18 characters this is the longest sample, so it still fits CHAR(20) and comes
            // back with two spaces of padding. Its characters all exist in Latin-1, including the
            // last one of that set, and the apostrophe shows that a parameter needs no quoting.
            QTest::newRow(qPrintable(rowName("apóstrofo", backend))) << QString::fromLatin1(backend) << QStringLiteral("D'Ávila ÇÃÕÜ ñ ß ÿ");
            QTest::newRow(qPrintable(rowName("vazio", backend))) << QString::fromLatin1(backend) << QString(QLatin1String(""));
        }
    }
    void textRoundTrip()
    {
        QFETCH(QString, backend);
        QFETCH(QString, text);
        FbDatabase &d = db(backend);
        const int id = m_nextId++;
        {
            // The insert is committed and its objects are gone before the row is read, so the
            // second transaction reads what the database stored and not its own pending work.
            FbTransaction tr(d);
            // ":T" stands three times but is set once: the one value fills a VARCHAR, a CHAR and a
            // text blob, so the three ways of storing text are checked together.
            FbStatement ins(tr, QStringLiteral("INSERT INTO TEXTO (ID, V, C, B) VALUES (:ID, :T, :T, :T)"));
            ins.setParam(QStringLiteral("ID"), id);
            ins.setParam(QStringLiteral("T"), text);
            ins.execute();
            QCOMPARE(ins.rowsAffected(), 1);
            tr.commit();
        }
        FbTransaction tr(d);
        FbStatement q(tr, QStringLiteral("SELECT V, C, B, OCTET_LENGTH(V), OCTET_LENGTH(B) FROM TEXTO WHERE ID = ?"));
        q.setParam(0, id);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("V")).toString(), text);
        // CHAR comes back padded, as the engine keeps it.
        QCOMPARE(q.value(QStringLiteral("C")).toString(), text.leftJustified(20));
        QCOMPARE(q.value(QStringLiteral("B")).toString(), text);
        // One byte per character is expected. "Ação" must take 4 bytes; stored as UTF-8 it would
        // take 6, as "ç" and "ã" need two each. Comparing the text alone would miss this, since a
        // wrong encoding used both ways still reads back well.
        QCOMPARE(q.value(3).toLongLong(), qint64(text.size()));
        QCOMPARE(q.value(4).toLongLong(), qint64(text.size()));
        QCOMPARE(q.columns().at(0).type, FbType::VarChar);
        // The declared length in characters, not the length of this row's value.
        QCOMPARE(q.columns().at(0).length, 60);
        QCOMPARE(q.columns().at(1).type, FbType::Char);
        QCOMPARE(q.columns().at(2).type, FbType::BlobText);
        QVERIFY(!q.next());
    }

    void literalTextIsLatin1_data() { addBackendRows(); }
    void literalTextIsLatin1()
    {
        QFETCH(QString, backend);
        FbTransaction tr(db(backend));
        // The accented text is part of the SQL here, not a parameter, so this checks how the
        // statement text itself is encoded. RDB$DATABASE has exactly one row, which makes it the
        // usual source for selecting an expression.
        FbStatement q(tr, QStringLiteral("SELECT OCTET_LENGTH('Ação'), 'Ação' FROM RDB$DATABASE"));
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ação"));
    }

    void numericIsExact_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        for (const char *backend : {Embedded, Server}) {
            const QString b = QString::fromLatin1(backend);
            QTest::newRow(qPrintable(rowName("onze dígitos (15,2)", backend))) << b << "N152" << "12345678901.23";
            QTest::newRow(qPrintable(rowName("três décimos (15,2)", backend))) << b << "N152" << "0.3";
            QTest::newRow(qPrintable(rowName("negativo (14,2)", backend))) << b << "N142" << "-999999999999.99";
            QTest::newRow(qPrintable(rowName("máximo (6,2)", backend))) << b << "N62" << "9999.99";
            // 18 digits, so the scaled integer is 123456789012345678. That is above 2^53, where a
            // double no longer holds every integer, so any step through floating point would
            // change the last digits.
            QTest::newRow(qPrintable(rowName("quatro decimais (18,4)", backend))) << b << "N184" << "12345678901234.5678";
        }
    }
    void numericIsExact()
    {
        QFETCH(QString, backend);
        QFETCH(QString, column);
        QFETCH(QString, value);
        bool ok = false;
        // The expected value is parsed from text and compared later by raw(), so no double takes
        // part in the test itself. The ok flag keeps a failed parse from becoming the expected
        // value.
        const Currency expected = Currency::fromString(value, &ok);
        QVERIFY(ok);
        FbDatabase &d = db(backend);
        const int id = m_nextId++;
        // Insert, select and update share this transaction, so the select reads the row before it
        // is committed.
        FbTransaction tr(d);
        {
            // The column name is put in with arg() because a parameter can stand for a value but
            // not for a name. The id and the amount remain parameters.
            FbStatement ins(tr, QStringLiteral("INSERT INTO VALOR (ID, %1) VALUES (:ID, :V)").arg(column));
            ins.setParam(QStringLiteral("ID"), id);
            ins.setParam(QStringLiteral("V"), QVariant::fromValue(expected));
            ins.execute();
        }
        // The cast makes the engine write the number as text. It gives a second reading of the
        // stored value that does not depend on how a NUMERIC is turned into a Currency.
        FbStatement q(tr, QStringLiteral("SELECT %1, CAST(%1 AS VARCHAR(30)) FROM VALOR WHERE ID = :ID").arg(column));
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.columns().at(0).type, FbType::Numeric);
        const QVariant read = q.value(0);
        QCOMPARE(read.metaType(), QMetaType::fromType<Currency>());
        QCOMPARE(read.value<Currency>().raw(), expected.raw());
        // What the engine stored, in its own words.
        QCOMPARE(Currency::fromString(q.value(1).toString()).raw(), expected.raw());

        // Text sent to a NUMERIC parameter is converted by the engine, exactly.
        FbStatement upd(tr, QStringLiteral("UPDATE VALOR SET %1 = :V WHERE ID = :ID RETURNING %1").arg(column));
        upd.setParam(QStringLiteral("ID"), id);
        upd.setParam(QStringLiteral("V"), value);
        upd.execute();
        // The returned value is read right after execute(), without next(). It must equal the
        // value first sent as a Currency, so both ways of sending an amount store the same number.
        QCOMPARE(upd.value(0).value<Currency>().raw(), expected.raw());
        tr.commit();
    }

    void typesRoundTrip_data() { addBackendRows(); }
    void typesRoundTrip()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        const int id = m_nextId++;
        // 100000 bytes going through every byte value, zeros included. That is more than the 65535
        // bytes one blob segment can hold, so the value can't be written or read in a single
        // piece, and code that stops at a zero byte would cut it short.
        QByteArray binary;
        for (int i = 0; i < 100000; ++i)
            binary.append(char(i % 256));
        const QDate date(2024, 2, 29);
        // The milliseconds are there to show that the fraction of a second is kept, both here and
        // in the timestamp below.
        const QTime time(23, 59, 58, 123);
        const QDateTime stamp(QDate(1999, 12, 31), QTime(8, 5, 0, 7));
        const qint64 big = Q_INT64_C(9007199254740993); // not representable as a double

        // This transaction is not committed, so its rows disappear when the test ends.
        FbTransaction tr(d);
        FbStatement ins(tr, QStringLiteral("INSERT INTO TIPOS (ID, I, S, G, D, T, TS, DP, BL, BO, V)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QCOMPARE(ins.paramCount(), 11);
        // The order follows the column list of the insert. The last value is a number for a
        // VARCHAR column, and is expected back as the text "1234".
        const QVariantList values = {id, -2147483647, 32767, big, date, time, stamp, 0.1, binary, true, 1234};
        for (int i = 0; i < values.size(); ++i)
            ins.setParam(i, values.at(i));
        ins.execute();
        // After this only the id is set, so the other ten columns of the second row must be NULL.
        // Without clearing, the values of the first run would still be bound and the check for
        // nulls below would fail.
        ins.clearParams();
        // The offset keeps this id far from those m_nextId hands out, and puts the empty row
        // second under ORDER BY ID.
        ins.setParam(0, id + 100000);
        ins.execute();

        FbStatement q(tr, QStringLiteral("SELECT I, S, G, D, T, TS, DP, BL, BO, V FROM TIPOS WHERE ID IN (?, ?) ORDER BY ID"));
        q.setParam(0, id);
        q.setParam(1, id + 100000);
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0), QVariant(-2147483647));
        QCOMPARE(q.value(1), QVariant(32767));
        QCOMPARE(q.value(2), QVariant(big));
        QCOMPARE(q.value(3), QVariant(date));
        QCOMPARE(q.value(4), QVariant(time));
        QCOMPARE(q.value(5), QVariant(stamp));
        QCOMPARE(q.value(6), QVariant(0.1));
        QCOMPARE(q.value(7), QVariant(binary));
        QCOMPARE(q.value(8), QVariant(true));
        QCOMPARE(q.value(9), QVariant(QStringLiteral("1234")));
        const QList<FbType> types = {FbType::Integer, FbType::SmallInt, FbType::BigInt, FbType::Date, FbType::Time,
                                     FbType::Timestamp, FbType::Double, FbType::BlobBinary, FbType::Boolean, FbType::VarChar};
        for (int i = 0; i < types.size(); ++i)
            QCOMPARE(q.columns().at(i).type, types.at(i));
        QVERIFY(q.next());
        // A NULL must show in both ways: isNull() is true and value() is an invalid QVariant, not
        // a zero or an empty text of the column's type.
        for (int i = 0; i < q.columnCount(); ++i) {
            QVERIFY2(q.isNull(i), qPrintable(q.columns().at(i).name));
            QVERIFY(!q.value(i).isValid());
        }
        QVERIFY(!q.next());

        // Values of another type are converted to the column's: 0 to a boolean, text to a date.
        FbStatement upd(tr, QStringLiteral("UPDATE TIPOS SET BO = ?, D = ? WHERE ID = ? RETURNING BO, D"));
        upd.setParam(0, 0);
        upd.setParam(1, QStringLiteral("2023-07-14"));
        upd.setParam(2, id);
        upd.execute();
        QCOMPARE(upd.value(0), QVariant(false));
        QCOMPARE(upd.value(1), QVariant(QDate(2023, 7, 14)));
    }

    void rollbackDiscards_data() { addBackendRows(); }
    void rollbackDiscards()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        const int rolledBack = m_nextId++;
        const int dropped = m_nextId++;
        const int retained = m_nextId++;
        // The insert statement ends with each call, before the caller finishes the transaction.
        auto insert = [](FbTransaction &tr, int id) {
            FbStatement ins(tr, QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (?, 'x')"));
            ins.setParam(0, id);
            ins.execute();
        };
        {
            FbTransaction tr(d);
            insert(tr, rolledBack);
            tr.rollback();
            QVERIFY(!tr.isActive());
        }
        {
            FbTransaction tr(d);
            insert(tr, dropped);
        } // leaving the scope rolls back
        // A second attachment to the same database. It sees the rows of the first only once they
        // are committed, so it can tell a retained commit from work still pending.
        FbDatabase other;
        other.attach(paramsOf(backend));
        {
            FbTransaction tr(d);
            insert(tr, retained);
            // The row becomes visible to others while the same transaction goes on. The
            // rollbackRetaining() that follows can undo only work done after this point, and there
            // is none.
            tr.commitRetaining();
            QVERIFY(tr.isActive());
            QCOMPARE(count(other, QStringLiteral("SELECT COUNT(*) FROM TEXTO WHERE ID = %1").arg(retained)), 1);
            tr.rollbackRetaining();
            tr.commit();
        }
        // One query covers both ways of discarding, the explicit rollback and the transaction that
        // just left its scope.
        QCOMPARE(count(other, QStringLiteral("SELECT COUNT(*) FROM TEXTO WHERE ID IN (%1, %2)").arg(rolledBack).arg(dropped)), 0);
    }

    void failingDdlIsReported_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("absentCheck");
        for (const char *backend : {Embedded, Server}) {
            const QString b = QString::fromLatin1(backend);
            // No absent check here: TEXTO exists before the test and must stay, so the column is
            // left empty and the last step is skipped.
            QTest::newRow(qPrintable(rowName("tabela que já existe", backend)))
                << b << "CREATE TABLE TEXTO (X INTEGER)" << "TEXTO" << QString();
            QTest::newRow(qPrintable(rowName("chave estrangeira sem tabela", backend)))
                << b << "CREATE TABLE FILHA (ID INTEGER REFERENCES NAO_EXISTE (ID))" << "NAO_EXISTE"
                << "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FILHA'";
            // Only the commit builds the index and finds the duplicates.
            QTest::newRow(qPrintable(rowName("índice único sobre duplicados", backend)))
                << b << "CREATE UNIQUE INDEX UX_DUPL ON DUPL (A)" << "attempt to store duplicate value"
                << "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UX_DUPL'";
        }
    }
    void failingDdlIsReported()
    {
        QFETCH(QString, backend);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QString, absentCheck);
        FbDatabase &d = db(backend);

        // The same SQL runs twice, first as a statement with its own commit and then through
        // executeImmediate(). Both must report the failure, even when it appears only at the
        // commit, as with the unique index.
        const QString inTransaction = failureOf(d, sql);
        QVERIFY2(!inTransaction.isNull(), "the statement and its commit both passed");
        QVERIFY2(inTransaction.contains(expected), qPrintable(inTransaction));

        // Stays empty if nothing is thrown, and then the contains() check below fails, so a silent
        // success is caught as well.
        QString immediate;
        try {
            d.executeImmediate(sql);
        } catch (const FbError &e) {
            immediate = e.message();
        }
        QVERIFY2(immediate.contains(expected), qPrintable(immediate));
        // An error message is not enough. The system tables must show that neither attempt left
        // the table or index behind.
        if (!absentCheck.isEmpty())
            QCOMPARE(count(d, absentCheck), 0);
    }

    void commitFailureKeepsTransaction()
    {
        FbDatabase &d = m_embedded->db();
        FbTransaction tr(d);
        FbStatement q(tr, QStringLiteral("CREATE UNIQUE INDEX UX_DUPL2 ON DUPL (A)"));
        q.execute();
        // Executing the statement passes and the commit fails on the two equal rows of DUPL. The
        // transaction has to stay active after that, so that the caller can still roll it back.
        QVERIFY_THROWS_EXCEPTION(FbError, tr.commit());
        QVERIFY(tr.isActive());
        tr.rollback();
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UX_DUPL2'")), 0);
    }

    void returningAndBlocks_data() { addBackendRows(); }
    void returningAndBlocks()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        FbTransaction tr(d);
        const int id = m_nextId++;

        FbStatement ins(tr, QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (:ID, :V) RETURNING ID, V, GEN_ID(GEN_TESTE, 1) AS SEQ"));
        ins.setParam(QStringLiteral("ID"), id);
        ins.setParam(QStringLiteral("V"), QStringLiteral("Devolução"));
        ins.execute();
        // The row of a RETURNING is there right after execute(). The next lines also show that
        // columns are found by name in either case: "v" finds V.
        QCOMPARE(ins.value(QStringLiteral("ID")).toInt(), id);
        QCOMPARE(ins.value(QStringLiteral("v")).toString(), QStringLiteral("Devolução"));
        // Only the sign is checked, because other tests draw from the same generator and the exact
        // number depends on what ran before.
        QVERIFY(ins.value(QStringLiteral("SEQ")).toLongLong() > 0);
        QCOMPARE(ins.rowsAffected(), 1);
        // A read loop sees the returned row once.
        QVERIFY(ins.next());
        QCOMPARE(ins.value(0).toInt(), id);
        QVERIFY(!ins.next());

        // ":X" in the body of a block is its own variable, not a parameter.
        FbStatement block(tr, QStringLiteral("EXECUTE BLOCK (A INTEGER = :A) RETURNS (DOBRO INTEGER, NOME VARCHAR(20))"
                                             " AS DECLARE X INTEGER; BEGIN X = :A; DOBRO = :X * 2; NOME = 'Pão'; SUSPEND; END"));
        QCOMPARE(block.paramNames(), QStringList{QStringLiteral("A")});
        block.setParam(QStringLiteral("A"), 21);
        block.execute();
        // 21 goes in as A, the body copies it to X, and 21 * 2 gives 42. If ":X" had been taken
        // for a parameter, the list of names above would hold two entries.
        QCOMPARE(block.value(QStringLiteral("DOBRO")).toInt(), 42);
        QCOMPARE(block.value(QStringLiteral("NOME")).toString(), QStringLiteral("Pão"));

        FbStatement rows(tr, QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = 1; WHILE (N <= 3) DO"
                                            " BEGIN SUSPEND; N = N + 1; END END"));
        rows.execute();
        // Looking at the first row before next() must not use it up: the loop still has to collect
        // 1, 2 and 3, not just 2 and 3.
        QCOMPARE(rows.value(0).toInt(), 1);
        QList<int> seen;
        while (rows.next())
            seen << rows.value(0).toInt();
        QCOMPARE(seen, (QList<int>{1, 2, 3}));

        // Rows of earlier tests are still in TEXTO, so the expected number is counted in this same
        // transaction instead of being written down.
        FbStatement total(tr, QStringLiteral("SELECT COUNT(*) FROM TEXTO WHERE ID <= ?"));
        total.setParam(0, id);
        total.execute();
        QVERIFY(total.next());
        FbStatement upd(tr, QStringLiteral("UPDATE TEXTO SET V = V WHERE ID <= ?"));
        upd.setParam(0, id);
        upd.execute();
        QCOMPARE(qint64(upd.rowsAffected()), total.value(0).toLongLong());
        tr.commit();
    }

    // The count of touched rows is of the statement's last run, whenever it is asked: right
    // after, after a later run, after the commit, or of a kept statement another one took over.
    void rowsAffectedOfTheLastRun_data() { addBackendRows(); }
    void rowsAffectedOfTheLastRun()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        // Takes three ids at once: base, base + 1 and base + 2. The queries use a half-open range,
        // so base + 3 is the limit for all of them.
        const int base = m_nextId;
        m_nextId += 3;
        const QString sql = QStringLiteral("UPDATE TEXTO SET V = 'x' WHERE ID >= ? AND ID < ?");
        FbTransaction tr(d);
        {
            FbStatement ins(tr, QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (?, 'a')"));
            for (int i = 0; i < 3; ++i) {
                ins.setParam(0, base + i);
                ins.execute();
            }
            // 1 and not 3, since the count is that of the last run and is not added up over the
            // loop.
            QCOMPARE(ins.rowsAffected(), 1);
            FbStatement upd(tr, sql);
            upd.setParam(0, base);
            upd.setParam(1, base + 3);
            upd.execute();
            // Only the upper limit changes and the first parameter keeps its value, so the range
            // is base to base + 1 and two rows are touched. Asking twice must give the same
            // answer.
            upd.setParam(1, base + 2);
            upd.execute();
            QCOMPARE(upd.rowsAffected(), 2);
            QCOMPARE(upd.rowsAffected(), 2);
            // The range is now base + 3 up to, but not including, base + 2. That is empty, so the
            // count must fall to 0 and not keep the 2 of the run before.
            upd.setParam(0, base + 3);
            upd.execute();
            QCOMPARE(upd.rowsAffected(), 0);
        }
        // The same text again: the kept statement, its count of this run.
        FbStatement upd(tr, sql);
        upd.setParam(0, base);
        upd.setParam(1, base + 3);
        upd.execute();
        tr.commit();
        // Asked after the commit on purpose: the count must survive the end of the transaction it
        // belongs to.
        QCOMPARE(upd.rowsAffected(), 3);
        FbTransaction tr2(d);
        FbStatement del(tr2, QStringLiteral("DELETE FROM TEXTO WHERE ID >= ? AND ID < ?"));
        del.setParam(0, base);
        del.setParam(1, base + 3);
        del.execute();
        // The delete before this touched three rows. Preparing another text on the same object,
        // without running it, must already give a count of 0.
        del.prepare(QStringLiteral("DELETE FROM TEXTO WHERE ID = -1"));
        QCOMPARE(del.rowsAffected(), 0);
        tr2.commit();
    }

    void engineTextPassesThrough_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<qint64>("gds");
        QTest::addColumn<int>("sqlCode");
        for (const char *backend : {Embedded, Server}) {
            const QString b = QString::fromLatin1(backend);
            // The block makes its own duplicate, so the row needs nothing from other tests. As the
            // transaction is not committed, the id -1 does not stay in the table.
            QTest::newRow(qPrintable(rowName("chave duplicada", backend)))
                << b << "EXECUTE BLOCK AS BEGIN INSERT INTO TEXTO (ID) VALUES (-1); INSERT INTO TEXTO (ID) VALUES (-1); END"
                << QStringList{"violation of PRIMARY or UNIQUE KEY constraint", "on table \"TEXTO\""}
                << qint64(isc_unique_key_violation) << -803;
            // The text given when raising replaces the default "Erro geral" of the exception, and
            // it is the replaced text that must reach the caller.
            QTest::newRow(qPrintable(rowName("exceção do banco", backend)))
                << b << "EXECUTE BLOCK AS BEGIN EXCEPTION EX_GERAL 'Estoque insuficiente'; END"
                << QStringList{"EX_GERAL", "Estoque insuficiente"} << qint64(isc_except) << -836;
            QTest::newRow(qPrintable(rowName("coluna obrigatória nula", backend)))
                << b << "INSERT INTO TEXTO (ID) VALUES (NULL)"
                << QStringList{"validation error for column \"TEXTO\".\"ID\""} << qint64(isc_not_valid) << -625;
        }
    }
    void engineTextPassesThrough()
    {
        QFETCH(QString, backend);
        QFETCH(QString, sql);
        QFETCH(QStringList, texts);
        QFETCH(qint64, gds);
        QFETCH(int, sqlCode);
        FbTransaction tr(db(backend));
        try {
            FbStatement q(tr, sql);
            q.execute();
            QFAIL("the engine accepted the statement");
        } catch (const FbError &e) {
            for (const QString &t : texts)
                QVERIFY2(e.message().contains(t), qPrintable(e.message()));
            // The engine's code is checked as well as the words, so callers can react to the kind
            // of error without reading its text.
            QVERIFY2(e.hasGds(gds), qPrintable(e.message()));
            QCOMPARE(e.sqlCode(), sqlCode);
            // what() must carry the same message in UTF-8, which is how fromStdString() reads it.
            // Accented text would come out damaged in any other encoding.
            QCOMPARE(QString::fromStdString(e.what()), e.message());
        }
    }

    void textOutsideLatin1IsRefused_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        for (const char *backend : {Embedded, Server}) {
            const QString b = QString::fromLatin1(backend);
            QTest::newRow(qPrintable(rowName("euro", backend))) << b << QStringLiteral("Total € 10,00") << QStringLiteral("€");
            QTest::newRow(qPrintable(rowName("ideograma", backend))) << b << QStringLiteral("Pão 中") << QStringLiteral("中");
            // The emoji lies beyond the first 65536 code points, so a QString holds it as two
            // units. The message has to show the whole pair; half of it would not match.
            QTest::newRow(qPrintable(rowName("emoji", backend))) << b << QStringLiteral("Café 😀") << QStringLiteral("😀");
        }
    }
    void textOutsideLatin1IsRefused()
    {
        QFETCH(QString, backend);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        FbDatabase &d = db(backend);
        const int id = m_nextId++;
        {
            FbTransaction tr(d);
            FbStatement ins(tr, QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (?, ?)"));
            ins.setParam(0, id);
            ins.setParam(1, text);
            try {
                // The refusal is expected here, when the statement runs, and not at setParam(),
                // which stands outside the try block.
                ins.execute();
                QFAIL("the text was accepted");
            } catch (const FbError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("não pode ser gravado")), qPrintable(e.message()));
                QVERIFY2(e.message().contains(shown), qPrintable(e.message()));
            }
            // The refused text must not spoil the transaction: it can still be committed, and it
            // has nothing to write.
            tr.commit();
        }
        FbTransaction tr(d);
        // The same text inside the SQL is refused too, here already while the statement is being
        // constructed. The final count shows that none of the attempts stored a row.
        QVERIFY_THROWS_EXCEPTION(FbError, FbStatement(tr, QStringLiteral("SELECT '%1' FROM RDB$DATABASE").arg(text)));
        QVERIFY_THROWS_EXCEPTION(FbError, d.executeImmediate(QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (%1, '%2')").arg(id).arg(text)));
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TEXTO WHERE ID = %1").arg(id)), 0);
    }

    void namedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("count");
        // paramNames() lists each name once, without regard to case, while paramCount() counts the
        // places. ":A", ":B" and ":a" therefore give two names and a count of 3.
        QTest::newRow("nome repetido") << "SELECT 1 FROM RDB$DATABASE WHERE :A = 1 AND :B = 2 AND :a = 1"
                                       << QStringList{"A", "B"} << 3;
        // The three quotes at the end are an escaped quote and then the closing one, so ":Y" is
        // still inside the literal. Ending the literal too early would shift what counts as
        // quoted, and ":P" would be lost.
        QTest::newRow("nome entre aspas") << "SELECT ':X', \"RDB$RELATION_ID\" FROM RDB$DATABASE WHERE 'a:Y''' = :P"
                                          << QStringList{"P"} << 1;
        // The line break ends the "--" comment, so ":P" on the next line is a real parameter while
        // the two names inside comments are not.
        QTest::newRow("nome em comentário") << "SELECT 1 /* :X */ FROM RDB$DATABASE -- :Y\n WHERE 1 = :P"
                                            << QStringList{"P"} << 1;
        // A "?" takes a place but has no name, so the count is 2 with only one name.
        QTest::newRow("interrogação e nome") << "SELECT 1 FROM RDB$DATABASE WHERE 1 = ? AND 2 = :B_2"
                                             << QStringList{"B_2"} << 2;
        QTest::newRow("variável de bloco") << "EXECUTE BLOCK (A INTEGER = :A) RETURNS (R INTEGER) AS DECLARE X INTEGER;"
                                              " BEGIN X = :A; R = :X; SUSPEND; END"
                                           << QStringList{"A"} << 1;
        QTest::newRow("sem parâmetros") << "SELECT ':A' FROM RDB$DATABASE" << QStringList{} << 0;
    }
    void namedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(int, count);
        // The statements are only prepared, not executed, so the parameters need no values.
        FbTransaction tr(m_embedded->db());
        FbStatement q(tr, sql);
        QCOMPARE(q.paramNames(), names);
        QCOMPARE(q.paramCount(), count);
    }

    void repeatedNameTakesOneValue()
    {
        FbTransaction tr(m_embedded->db());
        FbStatement q(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE :A = 7 AND :B = 'O''Neil' AND :a + 1 = 8"));
        // One call must fill both ":A" and ":a": 7 = 7 and 7 + 1 = 8. If one of them were left
        // out, the condition would not hold and the count would be 0. The next call shows that a
        // name may also be given with its colon.
        q.setParam(QStringLiteral("a"), 7);
        q.setParam(QStringLiteral(":B"), QStringLiteral("O'Neil"));
        q.execute();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), qint64(1));
        QVERIFY_THROWS_EXCEPTION(FbError, q.setParam(QStringLiteral("NAO_HA"), 1));
        // The statement has three places, 0 to 2, so 5 is out of range. An unknown parameter,
        // index or column must throw and not be ignored.
        QVERIFY_THROWS_EXCEPTION(FbError, q.setParam(5, 1));
        QVERIFY_THROWS_EXCEPTION(FbError, q.value(QStringLiteral("NAO_HA")));
    }

    void generatorsAndVersion_data() { addBackendRows(); }
    void generatorsAndVersion()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        const qint64 first = d.generatorValue(QStringLiteral("GEN_TESTE"));
        // The default step is 1. With a step of 0, as on the next line, the current value is read
        // without moving the generator.
        QCOMPARE(d.generatorValue(QStringLiteral("GEN_TESTE")), first + 1);
        QCOMPARE(d.generatorValue(QStringLiteral("GEN_TESTE"), 0), first + 1);
        // A generator name is an identifier and can't be sent as a parameter. One that carries
        // more SQL must end in an FbError.
        QVERIFY_THROWS_EXCEPTION(FbError, d.generatorValue(QStringLiteral("GEN_TESTE, 1) FROM RDB$DATABASE --")));
        QVERIFY(d.engineVersion().startsWith(QLatin1String("3.")));
    }

    // A value drawn in a unit of work stays taken when the unit rolls back, so a number is
    // never handed out twice; the kept read-only transaction can draw one too.
    void generatorInsideATransaction_data() { addBackendRows(); }
    void generatorInsideATransaction()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        qint64 drawn = 0;
        {
            FbTransaction tr(d);
            drawn = tr.generatorValue(QStringLiteral("GEN_TESTE"));
            QCOMPARE(tr.generatorValue(QStringLiteral("GEN_TESTE"), 0), drawn);
            tr.rollback();
        }
        // drawn + 1 and not drawn again, because the rollback does not return a generator's value.
        // The call goes through the kept read transaction to show that drawing works there too.
        QCOMPARE(d.readTransaction().generatorValue(QStringLiteral("GEN_TESTE")), drawn + 1);
        FbTransaction tr(d);
        QVERIFY_THROWS_EXCEPTION(FbError, tr.generatorValue(QStringLiteral("GEN_TESTE, 1) FROM RDB$DATABASE --")));
    }

    void serverRefusesWrongPassword()
    {
        // A copy, so the wrong password stays in this test.
        FbConnectParams p = m_server->params(m_remotePath);
        p.password = QStringLiteral("errada");
        FbDatabase other;
        try {
            other.attach(p);
            QFAIL("the server accepted a wrong password");
        } catch (const FbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Your user name and password are not defined. "
                                                         "Ask your database administrator to set up a Firebird login.")),
                     qPrintable(e.message()));
            QVERIFY(e.hasGds(isc_login));
        }
        // A failed attach must leave the object detached, not half open.
        QVERIFY(!other.isAttached());
    }

    void shutdownAndOnline_data() { addBackendRows(); }
    void shutdownAndOnline()
    {
        QFETCH(QString, backend);
        const bool server = backend == QLatin1String(Server);
        // The test uses a database of its own, since a shutdown ends every attachment and would
        // take the shared ones away from the tests that follow.
        std::unique_ptr<TempDatabase> local;
        FbConnectParams params;
        QString path;
        if (server) {
            path = m_server->dataFolder() + QStringLiteral("/manutencao.fdb");
            params = m_server->params(path);
            // The temporary object creates the file and lets go of it at the end of this
            // statement, so "first" is the only attachment before the shutdown. The embedded
            // branch gets there with detach().
            FbDatabase().create(params);
        } else {
            local = std::make_unique<TempDatabase>(QStringLiteral("manutencao.fdb"));
            local->db().detach();
            path = local->path();
            params = local->params();
        }
        FbDatabase first;
        first.attach(params);

        FbServices services(server ? m_server->serverAddress() : QString(), QStringLiteral("SYSDBA"), params.password);
        services.shutdown(path);
        FbDatabase second;
        try {
            second.attach(params);
            QFAIL("the database accepted an attachment while shut down");
        } catch (const FbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("shutdown")), qPrintable(e.message()));
        }
        // The forced shutdown ended the attachment that was open.
        QVERIFY_THROWS_EXCEPTION(FbError, first.engineVersion());

        services.bringOnline(path);
        // The same object whose attach failed a moment ago is used again, so a refused attach must
        // not make it unusable.
        second.attach(params);
        QVERIFY(second.engineVersion().startsWith(QLatin1String("3.")));

        // A service not seen to finish within its limit (an installation setting) is a failure.
        qputenv("PDV_FB_SERVICE_WAIT_MS", "0");
        // The variable is set only while this object is constructed, so the limit has to be read
        // there. "services" was made earlier and keeps its own limit, which is why it can still
        // bring the database online below.
        FbServices hurried(server ? m_server->serverAddress() : QString(), QStringLiteral("SYSDBA"), params.password);
        qunsetenv("PDV_FB_SERVICE_WAIT_MS");
        second.detach();
        try {
            hurried.shutdown(path);
            QFAIL("the wait limit passed without a failure");
        } catch (const FbError &e) {
            QCOMPARE(e.message(), QStringLiteral("O serviço do banco de dados não terminou em 0 segundos."));
        }
        // The wait running out does not tell whether the shutdown took effect, so the database is
        // brought online in either case, and attaching proves it.
        services.bringOnline(path);
        second.attach(params);
    }

    void serverSkipsTakenPort()
    {
        // Someone else listens on the port the server is told to use first.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        // The address is zeroed, so the port is 0 and the system picks a free one. getsockname()
        // then tells which, and no fixed port has to be free on the machine.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0);
        QVERIFY(::listen(fd, 1) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
        const int taken = ntohs(addr.sin_port);

        PrivateFbServer server;
        server.setPreferredPort(taken);
        // The result is kept in a variable so that the socket is closed before a check can return
        // from the test.
        const bool started = server.start();
        ::close(fd);
        QVERIFY2(started, qPrintable(server.error()));
        QVERIFY(server.port() != taken);
        // Declared after the server, so it is destroyed first and detaches while the server still
        // exists.
        FbDatabase d;
        d.create(server.params(server.dataFolder() + QStringLiteral("/porta.fdb")));
        QVERIFY(d.engineVersion().startsWith(QLatin1String("3.")));
    }

    void embeddedLockFolder()
    {
        // The environment belongs to the whole process, and later tests open embedded databases,
        // so both variables are remembered before they are changed.
        const QByteArray saved = qgetenv("FIREBIRD_LOCK");
        const QByteArray savedRoot = qgetenv("PDV_DATA_ROOT");
        QTemporaryDir root(TestSupport::tempRoot() + QStringLiteral("/roots-XXXXXX"));
        qputenv("PDV_DATA_ROOT", QFile::encodeName(root.path()));
        qunsetenv("FIREBIRD_LOCK");
        // With FIREBIRD_LOCK unset, the folder is chosen under the data root. The temporary root
        // is new and empty, so the folder found below must have been made by this call.
        FbDatabase::prepareEmbeddedEnvironment();
        const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
        QCOMPARE(lock, root.path() + QStringLiteral("/firebird-lock"));
        QVERIFY(QFileInfo(lock).isDir() && QFileInfo(lock).isWritable());
        // A folder the user chose stays.
        qputenv("FIREBIRD_LOCK", "/srv/outra");
        FbDatabase::prepareEmbeddedEnvironment();
        QCOMPARE(qgetenv("FIREBIRD_LOCK"), QByteArray("/srv/outra"));
        qputenv("FIREBIRD_LOCK", saved);
        if (savedRoot.isNull())
            qunsetenv("PDV_DATA_ROOT");
        else
            qputenv("PDV_DATA_ROOT", savedRoot);
    }

    void serverModes_data()
    {
        // The mode travels as an int, which QtTest can already store in a column, and is cast back
        // in the test.
        QTest::addColumn<int>("mode");
        QTest::newRow("classic") << int(PrivateFbServer::Mode::Classic);
        QTest::newRow("superclassic") << int(PrivateFbServer::Mode::SuperClassic);
    }
    void serverModes()
    {
        QFETCH(int, mode);
        PrivateFbServer server(static_cast<PrivateFbServer::Mode>(mode));
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(server.port() != m_server->port());
        // Read while the server runs, because it is needed after stop() to look for the process.
        const qint64 pid = server.pid();
        {
            // The block ends the statement, the transaction and the attachment before the server
            // is stopped.
            FbDatabase d;
            d.create(server.params(server.dataFolder() + QStringLiteral("/modo.fdb")));
            d.executeImmediate(QStringLiteral("CREATE TABLE T (V VARCHAR(10))"));
            FbTransaction tr(d);
            FbStatement q(tr, QStringLiteral("SELECT OCTET_LENGTH(CAST(? AS VARCHAR(10))) FROM RDB$DATABASE"));
            q.setParam(0, QStringLiteral("Ação"));
            q.execute();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 4);
        }
        server.stop();
        // A process that has ended but was not waited for still has its entry in /proc, so this
        // also checks that stop() collected it.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    }

    // A kept statement serves the next FbStatement of the same text in another transaction,
    // with its own parameters and rows, also while another one of that text is open.
    void keptStatementsAreReused_data() { addBackendRows(); }
    void keptStatementsAreReused()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        // a is smaller than b, so ORDER BY ID returns a first. The checks on the outer cursor
        // depend on that.
        const int a = m_nextId++, b = m_nextId++;
        const QString insert = QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (:ID, :V)");
        const QString select = QStringLiteral("SELECT ID, V FROM TEXTO WHERE ID IN (?, ?) ORDER BY ID");
        for (int id : {a, b}) {
            FbTransaction tr(d);
            FbStatement st(tr, insert);
            st.setParam(QStringLiteral("ID"), id);
            st.setParam(QStringLiteral("V"), QStringLiteral("linha %1").arg(id));
            st.execute();
            tr.commit();
        }
        const int kept = d.cachedStatementCount();
        FbTransaction tr(d);
        FbStatement outer(tr, select);
        outer.setParam(0, a);
        outer.setParam(1, b);
        outer.execute();
        QVERIFY(outer.next());
        {
            // Same text while the first cursor is open: a statement of its own.
            FbStatement inner(tr, select);
            inner.setParam(0, b);
            // Both places get b, so the inner query has one row. The outer one has a and b, and a
            // mix-up of parameters or rows between the two would show.
            inner.setParam(1, b);
            inner.execute();
            QVERIFY(inner.next());
            QCOMPARE(inner.value(1).toString(), QStringLiteral("linha %1").arg(b));
            QVERIFY(!inner.next());
        }
        // The outer cursor must still stand on its first row after the inner one was read to its
        // end and destroyed.
        QCOMPARE(outer.value(0).toInt(), a);
        QVERIFY(outer.next());
        QCOMPARE(outer.value(0).toInt(), b);
        QVERIFY(!outer.next());
        QCOMPARE(outer.columns().size(), 2);
        outer.close();
        tr.commit();
        QVERIFY(d.cachedStatementCount() >= 1);
        // Only the select is new since the count was taken, so at most one statement may be added,
        // although two objects with that text were open at once.
        QVERIFY(d.cachedStatementCount() <= kept + 1);
    }

    // DDL and blocks drop the kept statements: a table they read can be dropped, and a
    // changed table is read with its new columns.
    void ddlDropsKeptStatements_data()
    {
        addBackendColumn();
        QTest::addColumn<bool>("immediate");
        for (const char *backend : {Embedded, Server}) {
            QTest::newRow(qPrintable(rowName("executeImmediate", backend))) << QString::fromLatin1(backend) << true;
            QTest::newRow(qPrintable(rowName("comando preparado", backend))) << QString::fromLatin1(backend) << false;
        }
    }
    void ddlDropsKeptStatements()
    {
        QFETCH(QString, backend);
        QFETCH(bool, immediate);
        FbDatabase &d = db(backend);
        const QString table = QStringLiteral("CACHE%1").arg(m_nextId++);
        // The same DDL goes either through executeImmediate() or through a prepared statement with
        // a commit, and both must drop the kept statements.
        const auto ddl = [&](const QString &sql) {
            if (immediate) {
                d.executeImmediate(sql);
            } else {
                FbTransaction tr(d);
                FbStatement st(tr, sql);
                st.execute();
                tr.commit();
            }
        };
        const auto columnsOf = [&] {
            FbTransaction tr(d);
            FbStatement st(tr, QStringLiteral("SELECT * FROM %1").arg(table));
            st.execute();
            return st.columns().size();
        };
        ddl(QStringLiteral("CREATE TABLE %1 (A INTEGER)").arg(table));
        QCOMPARE(columnsOf(), 1);
        QVERIFY(d.cachedStatementCount() > 0);
        ddl(QStringLiteral("ALTER TABLE %1 ADD B INTEGER").arg(table));
        // SELECT * is the same text as before the ALTER. A statement kept from then would still
        // report one column, so 2 shows that it was prepared again.
        QCOMPARE(columnsOf(), 2);
        {
            FbTransaction tr(d);
            FbStatement st(tr, QStringLiteral("INSERT INTO %1 (A, B) VALUES (1, 2)").arg(table));
            st.execute();
            tr.commit();
        }
        {
            FbTransaction tr(d);
            // The command is hidden in a string that the block runs, so the outer text does not
            // tell what it changes. That is why a block drops the kept statements as DDL does.
            FbStatement block(tr, QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'DELETE FROM %1'; END").arg(table));
            block.execute();
            tr.commit();
        }
        // Checked before columnsOf() runs again, because that call would keep a statement once
        // more. It also leaves one that reads the table just before the DROP, which must still
        // succeed.
        QCOMPARE(d.cachedStatementCount(), 0);
        QCOMPARE(columnsOf(), 2);
        ddl(QStringLiteral("DROP TABLE %1").arg(table));
        QCOMPARE(failureOf(d, QStringLiteral("SELECT * FROM %1").arg(table)).isEmpty(), false);
    }

    // Detaching frees what was kept; a statement still alive then is let go of safely, and the
    // next attachment prepares afresh.
    void detachEndsKeptStatementsAndReads()
    {
        // An attachment of its own, since detaching the shared one would disturb the other tests.
        FbDatabase d;
        d.attach(m_embedded->params());
        // Held by pointers so that the test can choose when each object ends: both must outlive
        // the detach, and the statement has to go before the transaction it belongs to.
        auto tr = std::make_unique<FbTransaction>(d);
        auto alive = std::make_unique<FbStatement>(*tr, QStringLiteral("SELECT COUNT(*) FROM TEXTO"));
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM DUPL")), 2);
        // Starts the kept read transaction, so that detach() also has one to end.
        d.readTransaction();
        QVERIFY(d.cachedStatementCount() > 0);
        tr->rollback();
        d.detach();
        QCOMPARE(d.cachedStatementCount(), 0);
        // The attachment is already gone here, so the destructor must cope with a statement whose
        // connection no longer exists.
        alive.reset();
        tr.reset();
        d.attach(m_embedded->params());
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM DUPL")), 2);
        QVERIFY(d.readTransaction().isActive());
    }

    // The kept read transaction sees what others commit, refuses writes, and starts again
    // after a caller commits it.
    void readTransactionReadsCommittedOnly_data() { addBackendRows(); }
    void readTransactionReadsCommittedOnly()
    {
        QFETCH(QString, backend);
        FbDatabase &d = db(backend);
        const int id = m_nextId++;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM TEXTO WHERE ID = %1").arg(id);
        // Asks for the read transaction on every call and doesn't keep it, so it also works after
        // the transaction was committed and started again.
        const auto seen = [&] {
            FbStatement st(d.readTransaction(), sql);
            st.execute();
            return st.next() ? st.value(0).toInt() : -1;
        };
        QCOMPARE(seen(), 0);
        FbDatabase other;
        other.attach(paramsOf(backend));
        FbTransaction tr(other);
        FbStatement ins(tr, QStringLiteral("INSERT INTO TEXTO (ID, V) VALUES (?, 'x')"));
        ins.setParam(0, id);
        ins.execute();
        QCOMPARE(seen(), 0);
        tr.commit();
        // The read transaction was already in use before the other attachment committed. Seeing
        // the row now shows that it reads what is committed at the time; one with a fixed snapshot
        // would still answer 0.
        QCOMPARE(seen(), 1);
        // Gives one of three texts: refused as read-only, another error in the engine's words, or
        // written. If the comparison fails, the log then says which of them happened.
        const QString refused = [&] {
            try {
                FbStatement st(d.readTransaction(), QStringLiteral("DELETE FROM TEXTO WHERE ID = %1").arg(id));
                st.execute();
            } catch (const FbError &e) {
                return e.hasGds(isc_read_only_trans) ? QStringLiteral("recusado") : e.message();
            }
            return QStringLiteral("gravou");
        }();
        QCOMPARE(refused, QStringLiteral("recusado"));
        d.readTransaction().commit();
        QCOMPARE(seen(), 1);
    }

    void plainSelect_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("plain");
        QTest::newRow("select") << QStringLiteral("select * from TEXTO") << true;
        // Comments before the first word must be skipped, or the text would not be seen to begin
        // with SELECT.
        QTest::newRow("comentário antes") << QStringLiteral("-- lista\n  /* x */ SELECT 1 FROM RDB$DATABASE") << true;
        QTest::newRow("cte") << QStringLiteral("with X as (select 1 A from RDB$DATABASE) select A from X") << true;
        // Begins like a plain select but locks the rows it reads, so it doesn't count as one. The
        // two spaces show that the words are not matched as one fixed string.
        QTest::newRow("with lock") << QStringLiteral("select * from TEXTO where ID = 1 with  lock") << false;
        QTest::newRow("insert") << QStringLiteral("insert into TEXTO (ID) values (1)") << false;
        QTest::newRow("bloco") << QStringLiteral("execute block returns (A int) as begin A = 1; suspend; end") << false;
        // The word "select" appears only inside a literal, so looking for it anywhere in the text
        // would give the wrong answer.
        QTest::newRow("coluna selecionada") << QStringLiteral("update TEXTO set V = 'select'") << false;
    }
    void plainSelect()
    {
        QFETCH(QString, sql);
        QFETCH(bool, plain);
        QCOMPARE(FbDatabase::isPlainSelect(sql), plain);
    }

    // The kept statements stay within their bound however many texts an attachment runs.
    void keptStatementsAreBounded()
    {
        FbDatabase d;
        d.attach(m_embedded->params());
        // 200 different texts, more than the 128 that may be kept, so some must be let go on the
        // way. Each one returns its own number, which would show a statement reused for the wrong
        // text.
        for (int i = 0; i < 200; ++i)
            QCOMPARE(count(d, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i)), i);
        QVERIFY(d.cachedStatementCount() <= 128);
        QCOMPARE(count(d, QStringLiteral("SELECT 199 FROM RDB$DATABASE")), 199);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the code moc generates for it has to be
// included at the end of this same file.
PDV_TEST_GUILESS_MAIN(TstFbDatabase)
#include "tst_fbdatabase.moc"
