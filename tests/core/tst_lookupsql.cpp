/*
 * Runs the lookup functions against a real temporary Firebird database and checks both the SQL
 * text they build and what comes back. Before a test, init creates fresh tables with two products,
 * an empty table and a generator at 41, so tests can change rows freely. Statements are compared
 * character by character, doubled and trailing spaces included. LookupSql::lastStatement() holds
 * the text of the latest lookup, so it is read before another one runs. Functions ending in _data
 * feed rows to the test of the same name.
 */
#include <core/currency.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstLookupSql : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempDatabase> m_db;

    void exec(const QString &sql) { m_db->db().executeImmediate(sql); }
    // Only the description has its apostrophes doubled, so cod and dta must not contain any. The
    // date is text with the month first. Price is the same for all products, and PRO_REF is left
    // null, which the null tests depend on.
    void addProduct(const QString &cod, const QString &des, int qtd, const QString &dta)
    {
        exec(QStringLiteral("INSERT INTO PRODUTO (PRO_COD, PRO_DES, PRO_QTD, PRO_PRE, PRO_DTA) "
                            "VALUES ('%1', '%2', %3, 1234.5, '%4')")
                 .arg(cod, QString(des).replace(QLatin1String("'"), QLatin1String("''")))
                 .arg(qtd)
                 .arg(dta));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestSupport::TempDatabase>();
        // PRO_REF is a text column so that tests can put numbers, letters, empty text or null in
        // it and take its maximum.
        exec(QStringLiteral("CREATE TABLE PRODUTO (PRO_COD VARCHAR(20), PRO_DES VARCHAR(60), PRO_QTD INTEGER, "
                            "PRO_PRE NUMERIC(14,2), PRO_DTA DATE, PRO_REF VARCHAR(10))"));
        // Stays without rows, so max() over it returns null.
        exec(QStringLiteral("CREATE TABLE VAZIA (VAZ_COD INTEGER, VAZ_DTA DATE, VAZ_TXT VARCHAR(10))"));
        exec(QStringLiteral("CREATE GENERATOR GEN_TESTE"));
        // The next value drawn with a step of 1 is therefore 42.
        exec(QStringLiteral("SET GENERATOR GEN_TESTE TO 41"));
        // Stored in upper case because the lookups raise text values to upper case before
        // comparing; a lower-case description would not be found. The apostrophe exercises the
        // quoting.
        addProduct(QStringLiteral("A1"), QStringLiteral("O'NEIL"), 7, QStringLiteral("03/25/2024"));
        addProduct(QStringLiteral("B2"), QStringLiteral("CAMISA"), 3, QStringLiteral("01/10/2024"));
    }
    void cleanup() { m_db.reset(); }

    // Each row holds the arguments, the exact statement and whether a record is found. A pair is
    // written with a space after it and the joining AND brings its own space before it, hence the
    // two spaces between conditions.
    void locateStatement_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QString>("groupBy");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("found");

        // Empty text becomes a test for null instead of = ''. Both products have a code, so
        // nothing is found.
        QTest::newRow("texto vazio vira is Null")
            << QStringList{"PRO_COD"} << QVariantList{QString()} << "" << "" << "" << ""
            << "Select * From PRODUTO where PRO_COD is Null " << false;
        // O'Neil is raised to O'NEIL and its apostrophe doubled, which matches the stored A1 row.
        QTest::newRow("aspas dobradas e maiusculas")
            << QStringList{"PRO_DES"} << QVariantList{QStringLiteral("O'Neil")} << "" << "" << "" << ""
            << "Select * From PRODUTO where PRO_DES = 'O''NEIL' " << true;
        QTest::newRow("data com o mes primeiro")
            << QStringList{"PRO_DTA"} << QVariantList{QDate(2024, 3, 25)} << "" << "" << "" << ""
            << "Select * From PRODUTO where PRO_DTA = '03/25/2024' " << true;
        // The value is parsed with a decimal comma but must reach the SQL with a point, since a
        // comma would split the number in two.
        QTest::newRow("moeda com ponto")
            << QStringList{"PRO_PRE"} << QVariantList{QVariant::fromValue(Currency::fromString("1234,5"))}
            << "" << "" << "" << "" << "Select * From PRODUTO where PRO_PRE = 1234.5 " << true;
        // Shows the full order: pairs in the order given, then the free condition, then order by.
        // The number 7 stays bare while a1 is quoted and raised to A1.
        QTest::newRow("inteiro sem aspas, dois pares e condicao")
            << QStringList{"PRO_QTD", "PRO_COD"} << QVariantList{7, QStringLiteral("a1")} << "" << "PRO_COD"
            << "PRO_PRE > 0" << ""
            << "Select * From PRODUTO where PRO_QTD = 7  AND PRO_COD = 'A1'  AND PRO_PRE > 0 order by PRO_COD"
            << true;
        // B2 has quantity 3, yet the expected answer is false: the engine refuses select * grouped
        // by one column, so the call throws and no answer is returned.
        QTest::newRow("so a condicao")
            << QStringList{} << QVariantList{} << "PRO_COD" << "" << "PRO_QTD = 3" << ""
            << "Select * From PRODUTO where PRO_QTD = 3 group by PRO_COD" << false;
        // The base statement is cut at its own where, whatever its letter case, and the order by
        // after it goes too. The search for A1 is thus replaced by one for B2, which is found.
        QTest::newRow("sql base perde o seu where")
            << QStringList{"PRO_COD"} << QVariantList{QStringLiteral("B2")} << "" << "" << ""
            << "select PRO_COD, PRO_DES from PRODUTO Where PRO_COD = 'A1' order by 1"
            << "select PRO_COD, PRO_DES from PRODUTO  where PRO_COD = 'B2'  " << true;
        // With the apostrophes doubled the whole value remains one literal, which equals no code.
        // Left single, the OR would be true and a row would be found.
        QTest::newRow("texto que tenta mudar o comando")
            << QStringList{"PRO_COD"} << QVariantList{QStringLiteral("X' OR '1'='1")} << "" << "" << "" << ""
            << "Select * From PRODUTO where PRO_COD = 'X'' OR ''1''=''1' " << false;
    }
    void locateStatement()
    {
        QFETCH(QStringList, campos);
        QFETCH(QVariantList, valores);
        QFETCH(QString, groupBy);
        QFETCH(QString, orderBy);
        QFETCH(QString, condicao);
        QFETCH(QString, sql);
        QFETCH(QString, statement);
        QFETCH(bool, found);
        TSQLQuery q(m_db->db());
        // Stays false when the call throws, which is what the grouped row expects.
        bool answer = false;
        try {
            answer = LocateSQL(QStringLiteral("PRODUTO"), q, campos, valores, groupBy, orderBy, condicao, sql);
        } catch (const LookupSqlError &e) {
            // Grouping by a column while selecting * is refused by the engine; the text is what counts.
            QVERIFY2(!groupBy.isEmpty(), qPrintable(e.message()));
        }
        // Checked after the catch on purpose: the text has to be recorded even when the engine
        // refuses to run it, both in the shared last statement and in the query.
        QCOMPARE(LookupSql::lastStatement(), statement);
        QCOMPARE(q.CommandText(), statement);
        QCOMPARE(answer, found);
    }

    // A successful lookup leaves the query open on the record found, so callers read its fields
    // straight away without another Open.
    void foundRowStaysOpen()
    {
        TSQLQuery q(m_db->db());
        QVERIFY(LocateSQL(QStringLiteral("PRODUTO"), q, {QStringLiteral("PRO_COD")}, {QStringLiteral("B2")}));
        QVERIFY(q.Active());
        QCOMPARE(q.FieldByName(QStringLiteral("PRO_DES"))->AsString(), QStringLiteral("CAMISA"));
    }

    void locateFailures_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QString>("containing");

        // With nothing to compare, LocateSQL still writes the word where, and the engine rejects
        // the incomplete statement. Utility::LocateSQL behaves differently and drops the where.
        QTest::newRow("sem pares, condicao nem sql termina em where")
            << "PRODUTO" << QStringList{} << QVariantList{} << "Dynamic SQL Error";
        QTest::newRow("tabela inexistente")
            << "NAOEXISTE" << QStringList{"X"} << QVariantList{1} << "NAOEXISTE";
        // The table text is refused as an invalid name. The row count at the end of the test would
        // show it if the delete had run.
        QTest::newRow("tabela com segundo comando")
            << "PRODUTO; DELETE FROM PRODUTO" << QStringList{"PRO_COD"} << QVariantList{1} << "Nome inválido";
        QTest::newRow("campo com expressao")
            << "PRODUTO" << QStringList{"PRO_COD = PRO_COD or 1"} << QVariantList{1} << "Nome inválido";
        // Two fields with one value is an error, not a lookup on the first pair alone.
        QTest::newRow("pares incompletos")
            << "PRODUTO" << QStringList{"PRO_COD", "PRO_DES"} << QVariantList{1} << "valores";
    }
    void locateFailures()
    {
        QFETCH(QString, tabela);
        QFETCH(QStringList, campos);
        QFETCH(QVariantList, valores);
        QFETCH(QString, containing);
        TSQLQuery q(m_db->db());
        try {
            LocateSQL(tabela, q, campos, valores);
            QFAIL("no error");
        } catch (const LookupSqlError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro no LocateSQL: ")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(containing, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        // The connection must still work after the failure, and no row may have been lost: two
        // seeded products plus C3 make 3.
        exec(QStringLiteral("INSERT INTO PRODUTO (PRO_COD) VALUES ('C3')"));
        TSQLQuery count(m_db->db());
        count.SetCommandText(QStringLiteral("select count(*) from PRODUTO"));
        count.Open();
        QCOMPARE(count.Fields(0)->AsInteger(), 3);
    }

    // The table argument may carry an alias and a join, so the name check has to let these through
    // while refusing a second command. The value p is raised to P to match the stored size.
    void joinedTableAndAlias()
    {
        exec(QStringLiteral("CREATE TABLE GRADE (GRD_PRO VARCHAR(20), GRD_TAM VARCHAR(5))"));
        exec(QStringLiteral("INSERT INTO GRADE VALUES ('A1', 'P')"));
        TSQLQuery q(m_db->db());
        QVERIFY(LocateSQL(QStringLiteral("PRODUTO P left outer join GRADE on GRD_PRO = P.PRO_COD "), q,
                          {QStringLiteral("GRD_TAM")}, {QStringLiteral("p")}));
        QCOMPARE(q.FieldByName(QStringLiteral("PRO_COD"))->AsString(), QStringLiteral("A1"));
    }

    void boundVariant()
    {
        TSQLQuery q(m_db->db());
        // Values travel as parameters :P1 and :P2 instead of literals, so no quotes are doubled.
        // Text is still matched in upper case: o'neil finds O'NEIL.
        QVERIFY(locateSqlBound(QStringLiteral("PRODUTO"), q, {QStringLiteral("PRO_DES"), QStringLiteral("PRO_DTA")},
                               {QStringLiteral("o'neil"), QDate(2024, 3, 25)}));
        QCOMPARE(q.CommandText(), QStringLiteral("Select * From PRODUTO where PRO_DES = :P1  AND PRO_DTA = :P2 "));
        QCOMPARE(q.FieldByName(QStringLiteral("PRO_COD"))->AsString(), QStringLiteral("A1"));
        // Null text takes no parameter and is written as is Null. Both products have a null
        // PRO_REF, so it is the extra condition on ZZ that makes the result false.
        QVERIFY(!locateSqlBound(QStringLiteral("PRODUTO"), q, {QStringLiteral("PRO_REF")}, {QString()},
                                QString(), QStringLiteral("PRO_COD = 'ZZ'")));
        QCOMPARE(q.CommandText(), QStringLiteral("Select * From PRODUTO where PRO_REF is Null  AND PRO_COD = 'ZZ'"));
    }

    void utilityLocate()
    {
        TSQLQuery q(m_db->db());
        // Here the caller picks the columns, and with no pairs or condition there is no where at
        // all, so both products come back.
        QVERIFY(Utility::LocateSQL(QStringLiteral("PRODUTO"), q, QStringLiteral("PRO_COD"), QStringLiteral("PRO_COD"),
                                   QString(), QString(), {}, {}));
        QCOMPARE(q.CommandText(), QStringLiteral("Select PRO_COD From PRODUTO  order by PRO_COD"));
        QCOMPARE(q.RecordCount(), 2);
        // Takes the connection instead of a query, so the text can only be checked through
        // lastStatement(). The values come before the fields, the reverse of the order in
        // LocateSQL.
        QVERIFY(Utility::LocateSQLConexao(m_db->db(), QStringLiteral("PRODUTO"), QStringLiteral("PRO_DES"),
                                          {QStringLiteral("b2")}, {QStringLiteral("PRO_COD")}));
        QCOMPARE(LookupSql::lastStatement(), QStringLiteral("Select PRO_DES From PRODUTO where PRO_COD = 'B2' "));
        // An error is an error, never "not found".
        QVERIFY_THROWS_EXCEPTION(LookupSqlError,
                                 Utility::LocateSQL(QStringLiteral("NAOEXISTE"), q, QStringLiteral("*"), QString(),
                                                    QString(), QString(), {}, {}));
    }

    void maxCodigo_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("incrementa");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("statement");

        // A null maximum counts as 0: with the increment the first code is 1, without it the
        // result is 0.
        QTest::newRow("tabela vazia com incremento") << "VAZIA" << "VAZ_COD" << true << QStringList{}
            << QVariantList{} << QVariant(1) << "Select max(VAZ_COD) as Codigo From VAZIA";
        QTest::newRow("tabela vazia sem incremento") << "VAZIA" << "VAZ_COD" << false << QStringList{}
            << QVariantList{} << QVariant(0) << "Select max(VAZ_COD) as Codigo From VAZIA";
        QTest::newRow("inteiro mais um") << "PRODUTO" << "PRO_QTD" << true << QStringList{}
            << QVariantList{} << QVariant(8) << "Select max(PRO_QTD) as Codigo From PRODUTO";
        // Unlike LocateSQL, empty text is compared with = '' here and not with is Null. B2 has
        // quantity 3, so the next value is 4.
        QTest::newRow("com par: texto vazio e aspas") << "PRODUTO" << "PRO_QTD" << true
            << QStringList{"PRO_COD", "PRO_REF"} << QVariantList{QStringLiteral("b2"), QString()} << QVariant(4)
            << "Select max(PRO_QTD) as Codigo From PRODUTO where PRO_COD = 'B2'  AND PRO_REF = '' ";
        // The increment follows the type of the column: for a date it adds one day, so 25 March
        // gives 26 March.
        QTest::newRow("data mais um dia") << "PRODUTO" << "PRO_DTA" << true << QStringList{}
            << QVariantList{} << QVariant(QDate(2024, 3, 26)) << "Select max(PRO_DTA) as Codigo From PRODUTO";
        // Text that reads as a number is counted as one: '12' gives the number 13.
        QTest::newRow("texto numerico") << "PRODUTO" << "PRO_REF" << true << QStringList{}
            << QVariantList{} << QVariant(13) << "Select max(PRO_REF) as Codigo From PRODUTO";
    }
    void maxCodigo()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QFETCH(bool, incrementa);
        QFETCH(QStringList, campos);
        QFETCH(QVariantList, valores);
        QFETCH(QVariant, expected);
        QFETCH(QString, statement);
        // Gives the text row its 12. B2 keeps a null PRO_REF, which max() ignores.
        exec(QStringLiteral("UPDATE PRODUTO SET PRO_REF = '12' WHERE PRO_COD = 'A1'"));
        // The pair on PRO_REF = '' would not match a null, so B2 needs real empty text for this
        // row. The tag must stay identical to the row name in maxCodigo_data, or the update is
        // skipped and the row fails.
        if (QTest::currentDataTag() == QByteArrayLiteral("com par: texto vazio e aspas"))
            exec(QStringLiteral("UPDATE PRODUTO SET PRO_REF = '' WHERE PRO_COD = 'B2'"));
        TSQLQuery q(m_db->db());
        QVariant resultado;
        MaxCodigo(tabela, campo, q, resultado, incrementa, QString(), valores, campos);
        QCOMPARE(LookupSql::lastStatement(), statement);
        QCOMPARE(resultado, expected);
    }

    void maxCodigoTextNotANumberAndUtility()
    {
        exec(QStringLiteral("UPDATE PRODUTO SET PRO_REF = 'ABC'"));
        TSQLQuery q(m_db->db());
        QVariant r;
        MaxCodigo(QStringLiteral("PRODUTO"), QStringLiteral("PRO_REF"), q, r);
        // Text that is no number counts as 0, so the result is 1. It also shows that the increment
        // is on by default.
        QCOMPARE(r, QVariant(1));
        Utility::MaxCodigo(QStringLiteral("VAZIA"), QStringLiteral("VAZ_COD"), q, r);
        QCOMPARE(r, QVariant(1));
        // The condition leaves out A1 with its 7, so the maximum is B2's 3 and the result 4.
        Utility::MaxCodigo(QStringLiteral("PRODUTO"), QStringLiteral("PRO_QTD"), q, r, QStringLiteral("PRO_QTD < 5"));
        QCOMPARE(LookupSql::lastStatement(), QStringLiteral("Select max(PRO_QTD) as Codigo From PRODUTO where PRO_QTD < 5"));
        QCOMPARE(r, QVariant(4));
    }

    void maxCodigoErrorRaises()
    {
        TSQLQuery q(m_db->db());
        // A value no lookup here would produce, to prove that a failed call leaves the caller's
        // variable as it was.
        QVariant r = 99;
        try {
            MaxCodigo(QStringLiteral("NAOEXISTE"), QStringLiteral("X"), q, r);
            QFAIL("no error");
        } catch (const LookupSqlError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro no MaxCodigo: ")), qPrintable(e.message()));
        }
        QCOMPARE(r, QVariant(99));
        QVERIFY_THROWS_EXCEPTION(LookupSqlError, Utility::MaxCodigo(QStringLiteral("PRODUTO"),
                                                                    QStringLiteral("max(1)) --"), q, r));
    }

    void generators()
    {
        FbDatabase &db = m_db->db();
        // A step of 0 reads the generator without moving it, so asking twice gives 41 both times.
        // From there a step of 1 gives 42 and a step of 5 gives 47.
        QCOMPARE(Utility::ValorGenerator(QStringLiteral("GEN_TESTE"), db, 0), 41);
        QCOMPARE(Utility::ValorGenerator(QStringLiteral("GEN_TESTE"), db, 0), 41);
        QCOMPARE(LookupSql::lastStatement(), QStringLiteral("select Gen_ID(GEN_TESTE,0) from RDB$DataBase"));
        QCOMPARE(Utility::ProximoValorGenerator(QStringLiteral("GEN_TESTE"), db), 42);
        QCOMPARE(Utility::ValorGenerator(QStringLiteral("GEN_TESTE"), db, 5), 47);
        QCOMPARE(db.generatorValue(QStringLiteral("GEN_TESTE"), 0), qint64(47));
        // Callers meet two error types: an unknown generator comes back as FbError, while text
        // that is no valid name raises LookupSqlError.
        QVERIFY_THROWS_EXCEPTION(FbError, Utility::ValorGenerator(QStringLiteral("GEN_NAOEXISTE"), db, 1));
        QVERIFY_THROWS_EXCEPTION(LookupSqlError, Utility::ValorGenerator(QStringLiteral("GEN_TESTE,0) from RDB$DATABASE; --"), db, 1));
    }
};

PDV_TEST_GUILESS_MAIN(TstLookupSql)
#include "tst_lookupsql.moc"
