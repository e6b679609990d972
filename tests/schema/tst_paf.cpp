// The PAF-ECF register tables and the PAF control tables on the upgraded schema.
#include <tests/support/testmain.h>
#include "schemafixture.h"

// Checks the register tables in two ways: by reading the Firebird catalogue for fields,
// descriptions and triggers, and by trying inserts and deletes to see which ones the keys let
// through. The fixture is opened before each test and closed after it. Refusals are read through
// failure(), which returns the error text, or an empty string on success.
class TstPaf : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
    }
    void cleanup() { f.close(); }

    void controlePafHasNineRows()
    {
        // The plain count and the filtered one must agree, so a row with a type outside the list
        // fails the test.
        QCOMPARE(f.number(QStringLiteral("select count(*) from CONTROLEPAF")), 9);
        QCOMPARE(f.number(QStringLiteral("select count(*) from CONTROLEPAF where CTP_TIP in "
                                         "('ETQ','PRO','R01','R02','R03','R04','R05','R06','R07')")),
                 9);
    }

    void registerTablesHaveUserAndDigest_data()
    {
        QTest::addColumn<QString>("prefix");
        // Gives R01 to R07; the fixed zero is enough because r stays a single digit.
        for (int r = 1; r <= 7; ++r)
            QTest::newRow(qPrintable(QStringLiteral("R0%1").arg(r))) << QStringLiteral("R0%1").arg(r);
    }
    void registerTablesHaveUserAndDigest()
    {
        QFETCH(QString, prefix);
        const QString sql = QStringLiteral(
            "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? and RDB$FIELD_NAME in (?, ?)");
        // Table and field names come from the prefix: R04 looks in RELATORIOR04 for R04_USE and
        // R04_MD5, and 2 means both exist.
        QCOMPARE(f.number(sql, {QStringLiteral("RELATORIO") + prefix, prefix + QStringLiteral("_USE"),
                                prefix + QStringLiteral("_MD5")}),
                 2);
        // The field description is compared whole, so rewording it in the schema breaks this test.
        QCOMPARE(f.text(QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? "
                                       "and RDB$FIELD_NAME = ?"),
                        {QStringLiteral("RELATORIO") + prefix, prefix + QStringLiteral("_USE")}),
                 QStringLiteral("DEFINE SE O CAMPO TEVE ALTERACAO PELO SISTEMA OU POR OUTRO APLICATIVO"));
    }

    void noTriggersOnRegisters()
    {
        // Triggers the engine creates for constraints carry a system flag and are left out;
        // coalesce counts a null flag as a user trigger.
        QCOMPARE(f.number(QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$RELATION_NAME starting with "
                                         "'RELATORIOR0' and coalesce(RDB$SYSTEM_FLAG, 0) = 0")),
                 0);
    }

    void keysAndCascades()
    {
        // Product and sale come first because the register rows below refer to them.
        f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM) values (1, 'CALCA')"));
        f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE) values (1, 1, 'S', '2024-03-01')"));
        f.exec(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_DTE, R04_HRA, R04_MOV) "
                              "values ('BE01', 10, '2024-03-01', '10:00', 1)"));
        // Shares 'BE01' and 10 with the R04 row, which ties the item to it.
        f.exec(QStringLiteral("insert into RELATORIOR05 (R05_NFE, R05_COO, R05_ITE, R05_PRO, R05_CTP) "
                              "values ('BE01', 10, 1, 1, 'T01')"));
        // A product with register items cannot go: the items stay.
        QVERIFY(!f.failure(QStringLiteral("delete from PRODUTO where PRO_COD = 1")).isEmpty());
        QCOMPARE(f.number(QStringLiteral("select count(*) from RELATORIOR05")), 1);
        // The sale is held by the R04 row that names it in R04_MOV.
        QVERIFY(!f.failure(QStringLiteral("delete from MOVIMENTO where MOV_COD = 1")).isEmpty());
        // Removing the R04 row takes its item along, so the count falls from 1 to 0.
        f.exec(QStringLiteral("delete from RELATORIOR04"));
        QCOMPARE(f.number(QStringLiteral("select count(*) from RELATORIOR05")), 0);

        f.exec(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                              "R02_VBD) values ('BE01', 3, 10, 1, '2024-03-01', '2024-03-01', '23:00', 100)"));
        // Belongs to the R02 row through 'BE01' and 3, so deleting that row must remove it as
        // well.
        f.exec(QStringLiteral("insert into RELATORIOR03 (R03_NFE, R03_CRZ, R03_CTP, R03_VAT) values ('BE01', 3, 'T01', 1)"));
        f.exec(QStringLiteral("delete from RELATORIOR02"));
        QCOMPARE(f.number(QStringLiteral("select count(*) from RELATORIOR03")), 0);
    }

    void r06NullableAndR04TimeRequired()
    {
        // Only three columns are filled; an empty error text shows that the rest accept null.
        QCOMPARE(f.failure(QStringLiteral("insert into RELATORIOR06 (R06_NFE, R06_COO, R06_DEN) values ('BE01', 1, 'RG')")),
                 QString());
        QVERIFY(!f.failure(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (2, 1, '2024-03-01')"))
                     .contains(QStringLiteral("R04")));
        // Leaves out R04_HRA. The error has to name that column, so a refusal for some other
        // reason does not pass.
        QVERIFY(f.failure(QStringLiteral("insert into RELATORIOR04 (R04_NFE, R04_COO, R04_DTE, R04_MOV) "
                                         "values ('BE01', 11, '2024-03-01', 2)"))
                    .contains(QStringLiteral("R04_HRA")));
    }

private:
    SchemaFixture f;
};

PDV_TEST_GUILESS_MAIN(TstPaf)
#include "tst_paf.moc"
