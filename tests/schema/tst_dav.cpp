// The pre-sale document tables as the upgrade leaves them: keys, defaults, the links
// that keep rows from going, the old item merge trigger while it existed and the fill
// of the item date.
#include "stepfixture.h"

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Starts each test with one pre-sale document, number 1, and the rows it needs. The helpers add
// items to that document or put single statements of past upgrade steps back to work.
class Dav : public SchemaTest::Database {
public:
    // The employee and the payment condition come before the header, which refers to both. The
    // header's date lies in the past so that it can be told apart from the default date of an
    // item.
    Dav()
    {
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'VENDEDOR')"));
        exec(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD) values (1)"));
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM) values (1, 'CAMISA')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_CDP) "
                            "values (1, 1, 1, ?, 1, 1)"),
             {QDate(2024, 5, 10)});
    }

    // Items go under document 1, and DAI_DTE is left out so that it takes its default. The result
    // is the error text, empty when the row was accepted.
    QString item(int cod, int pro, const QString &sit, int q1, double qtd)
    {
        return failure(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO, DAI_SIT, "
                                      "DAI_Q01, DAI_QTD) values (?, 1, ?, ?, ?, ?)"),
                       {cod, pro, sit, q1, qtd});
    }

    // One statement of a step, found by a word it contains.
    void runStatementOf(const QString &step, const QString &word)
    {
        for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(step).actions)
            for (const QString &sql : a.statements)
                if (sql.contains(word)) {
                    // The first match runs and the search ends there, so the word has to single
                    // out the wanted statement among those before it.
                    exec(sql);
                    return;
                }
        // QFAIL leaves this helper but not the test that called it: the test is marked as failed
        // and its next lines still run.
        QFAIL(qPrintable(QStringLiteral("no statement with %1 in %2").arg(word, step)));
    }
};

} // namespace

class TstDav : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultsAndGenerators();
    void headerTakesItsItemsAlong();
    void linkedRowsCannotGo_data();
    void linkedRowsCannotGo();
    void noMergeTriggerAnyMore();
    void oldMergeTriggerSumsRepeatedProducts();
    void itemDateFilledFromTheHeader();
};

void TstDav::initTestCase()
{
    TestSupport::useTestLockFolder();
}

void TstDav::defaultsAndGenerators()
{
    Dav d;
    QCOMPARE(d.item(1, 1, QStringLiteral("S"), 1, 1), QString());
    // Just the key, the document and the product are given, so the status and date read below can
    // come only from the schema.
    d.exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO) values (2, 1, 1)"));
    QCOMPARE(d.value(QStringLiteral("select DAI_SIT from DOCUMENTOAUXILIARVENDAITENS where DAI_COD = 2")).toString(),
             QStringLiteral("S"));
    QCOMPARE(d.value(QStringLiteral("select DAI_DTE from DOCUMENTOAUXILIARVENDAITENS where DAI_COD = 2")).toDate(),
             QDate::currentDate());
    // The constructor gives none of these four columns. A null in one of them would make the
    // joined text null, so the comparison also proves that all are filled.
    QCOMPARE(d.value(QStringLiteral("select DAV_FRM || DAV_SIT || DAV_TIC || trim(DAV_USE) "
                                    "from DOCUMENTOAUXILIARVENDA"))
                 .toString(),
             QStringLiteral("CA1SYSDBA"));
    // 1 + 1 = 2 holds because both generators still stand at zero: rows written with their codes
    // given do not draw from them.
    QCOMPARE(d.value(QStringLiteral("select gen_id(GEN_DAV_COD, 1) + gen_id(GEN_DAI_COD, 1) from rdb$database"))
                 .toLongLong(),
             2);
    // The column descriptions are kept in the system tables, so the upgrade has to carry this text
    // over along with the column.
    QCOMPARE(d.value(QStringLiteral("select rdb$description from rdb$relation_fields where "
                                    "rdb$relation_name = 'DOCUMENTOAUXILIARVENDA' and rdb$field_name = 'DAV_COO'"))
                 .toString(),
             QStringLiteral("CONTADOR DE ORDEM DE OPERAÇÃO DO DOCUMENTO FISCAL VINCULADO"));
}

void TstDav::headerTakesItsItemsAlong()
{
    Dav d;
    QCOMPARE(d.item(1, 1, QStringLiteral("S"), 1, 1), QString());
    QCOMPARE(d.item(2, 1, QStringLiteral("S"), 1, 1), QString());
    // The items are not deleted first, so this would fail or leave them behind if the link did not
    // cascade.
    d.exec(QStringLiteral("delete from DOCUMENTOAUXILIARVENDA"));
    QCOMPARE(d.value(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 0);
}

void TstDav::linkedRowsCannotGo_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("remove");
    // The link is empty where the constructor's header already refers to the row; the product and
    // the movement need a statement of their own to become linked.
    QTest::newRow("vendedor") << "" << "delete from FUNCIONARIO";
    QTest::newRow("condição de pagamento") << "" << "delete from CONDICAOPAGTO";
    QTest::newRow("produto de um item") << "insert into DOCUMENTOAUXILIARVENDAITENS (DAI_COD, DAI_DAV, DAI_PRO) "
                                           "values (1, 1, 1)"
                                        << "delete from PRODUTO";
    QTest::newRow("movimento") << "update DOCUMENTOAUXILIARVENDA set DAV_MOV = 7" << "delete from MOVIMENTO";
}

void TstDav::linkedRowsCannotGo()
{
    QFETCH(QString, link);
    QFETCH(QString, remove);
    Dav d;
    // Written for all rows, because DAV_MOV = 7 can be set only when movement 7 exists.
    d.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_DTE) values (7, 1, current_date)"));
    if (!link.isEmpty())
        d.exec(link);
    // Looks for the kind of error, so that a delete failing for some other reason does not pass.
    QVERIFY(d.failure(remove).contains(QStringLiteral("FOREIGN KEY")));
}

void TstDav::noMergeTriggerAnyMore()
{
    Dav d;
    QCOMPARE(d.item(1, 1, QStringLiteral("S"), 1, 1), QString());
    // Product and status repeat those of the first item, which is just the case the old trigger
    // merged.
    QCOMPARE(d.item(2, 1, QStringLiteral("S"), 2, 2), QString());
    QCOMPARE(d.value(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDAITENS")).toInt(), 2);
}

void TstDav::oldMergeTriggerSumsRepeatedProducts()
{
    Dav d;
    // Both steps have a statement for this trigger. They run in step order, so the later
    // definition is the one in force.
    d.runStatementOf(QStringLiteral("1100302"), QStringLiteral("TR_DAI_BINS"));
    d.runStatementOf(QStringLiteral("1100401"), QStringLiteral("TR_DAI_BINS"));
    QCOMPARE(d.item(1, 1, QStringLiteral("S"), 1, 1), QString());
    QCOMPARE(d.item(2, 1, QStringLiteral("S"), 2, 2), QString());
    QCOMPARE(d.item(3, 1, QStringLiteral("C"), 4, 4), QString());
    // Item 2 repeats product and status, so it is added to item 1: 1 + 2 = 3 in both columns, and
    // no row 2 remains. Item 3 has the same product but status C and stays apart. The inner select
    // fixes the order in which list joins the rows.
    QCOMPARE(d.value(QStringLiteral("select list(DAI_COD || ':' || DAI_SIT || DAI_Q01 || '/' || cast(DAI_QTD as "
                                    "integer)) from (select * from DOCUMENTOAUXILIARVENDAITENS order by DAI_COD)"))
                 .toString(),
             QStringLiteral("1:S3/3,3:C4/4"));
}

void TstDav::itemDateFilledFromTheHeader()
{
    Dav d;
    // The item starts with today's date by default, so finding 10 May 2024 afterwards proves that
    // the step's statement copied the header's date.
    QCOMPARE(d.item(1, 1, QStringLiteral("S"), 1, 1), QString());
    d.runStatementOf(QStringLiteral("1200102"), QStringLiteral("DAI_DTE"));
    QCOMPARE(d.value(QStringLiteral("select DAI_DTE from DOCUMENTOAUXILIARVENDAITENS")).toDate(), QDate(2024, 5, 10));
}

PDV_TEST_GUILESS_MAIN(TstDav)
#include "tst_dav.moc"
