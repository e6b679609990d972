// The report explorer and data dictionary tables, and the report templates the steps
// store from files beside the program.
#include "stepfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstRelatorio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void keysComeFromTheGenerators();
    void existingDictionaryKeepsItsNumbering();
    void storedTemplates_data();
    void storedTemplates();
    void replaceReachesEveryFolder();
    void shopAccountUsesTheDictionary();
};

void TstRelatorio::initTestCase()
{
    TestSupport::useTestLockFolder();
}

void TstRelatorio::keysComeFromTheGenerators()
{
    SchemaTest::Database d;
    d.exec(QStringLiteral("insert into RB_FOLDER (FOLDER_ID, NAME, PARENT_ID) values (500, 'A', 0)"));
    d.exec(QStringLiteral("insert into RB_ITEM (ITEM_ID, FOLDER_ID, NAME, ITEM_TYPE, MODIFIED) "
                          "values (500, 0, 'X', 1, 1)"));
    // The generators were set to 1 by the step, so the first keys are 2.
    QCOMPARE(d.value(QStringLiteral("select FOLDER_ID from RB_FOLDER")).toInt(), 2);
    QCOMPARE(d.value(QStringLiteral("select ITEM_ID from RB_ITEM")).toInt(), 2);
    d.exec(QStringLiteral("insert into RB_FIELD (TABLE_NAME, FIELD_NAME) values ('T', 'F')"));
    d.exec(QStringLiteral("insert into RB_JOIN (TABLE_NAME1, TABLE_NAME2) values ('T', 'U')"));
    d.exec(QStringLiteral("insert into RB_TABLE (TABLE_NAME) values ('T')"));
}

void TstRelatorio::existingDictionaryKeepsItsNumbering()
{
    SchemaTest::Database d;
    d.exec(QStringLiteral("set generator ITEM_ID_GEN to 40"));
    d.exec(QStringLiteral("set generator FOLDER_ID_GEN to 30"));
    d.runStep(QStringLiteral("1100501"));
    QCOMPARE(d.value(QStringLiteral("select gen_id(ITEM_ID_GEN, 0) from rdb$database")).toLongLong(), 40);
    QCOMPARE(d.value(QStringLiteral("select gen_id(FOLDER_ID_GEN, 0) from rdb$database")).toLongLong(), 30);
}

void TstRelatorio::storedTemplates_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("rows");
    QTest::newRow("DAV sem arquivo") << "1401301" << "DAV.rtm" << "DAV" << false << false << 0;
    QTest::newRow("DAV inserido") << "1401301" << "DAV.rtm" << "DAV" << true << false << 1;
    QTest::newRow("DAV substituído sem arquivo") << "1401403" << "DAV.rtm" << "DAV" << false << true << 1;
    QTest::newRow("DAV substituído") << "1401403" << "DAV.rtm" << "DAV" << true << true << 1;
    QTest::newRow("DAV inserido por falta") << "1401403" << "DAV.rtm" << "DAV" << true << false << 1;
    QTest::newRow("promissória") << "1401601" << "NOTAPROMISSORIA.rtm" << "NOTAPROMISSORIA" << true << true << 1;
    QTest::newRow("promissória de novo") << "1401605" << "NOTAPROMISSORIA.rtm" << "NOTAPROMISSORIA" << true << false
                                         << 1;
    QTest::newRow("DAV1 inserido") << "1500405" << "DAV1.rtm" << "DAV1" << true << false << 1;
}

void TstRelatorio::storedTemplates()
{
    QFETCH(QString, step);
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(bool, present);
    QFETCH(bool, existing);
    QFETCH(int, rows);
    SchemaTest::Database d;
    const QByteArray bytes("TPF0\x00\x01\xff template", 17);
    if (present)
        writeFile(QDir(d.folder()).filePath(file), bytes);
    if (existing)
        d.exec(QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_TYPE, MODIFIED, TEMPLATE) "
                              "values (3, ?, 1, 45000, ?)"),
               {name, QByteArray("old")});
    const qint64 generator = d.value(QStringLiteral("select gen_id(ITEM_ID_GEN, 0) from rdb$database")).toLongLong();
    d.runStep(step);
    QCOMPARE(d.value(QStringLiteral("select count(*) from RB_ITEM where NAME = ?"), {name}).toInt(), rows);
    if (!present) {
        if (existing)
            QCOMPARE(d.value(QStringLiteral("select TEMPLATE from RB_ITEM")).toByteArray(), QByteArray("old"));
        return;
    }
    QCOMPARE(d.value(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = ?"), {name}).toByteArray(), bytes);
    if (existing) {
        // Replaced in place: the folder and the date stay.
        QCOMPARE(d.value(QStringLiteral("select FOLDER_ID || '/' || cast(MODIFIED as integer) from RB_ITEM"))
                     .toString(),
                 QStringLiteral("3/45000"));
        return;
    }
    QCOMPARE(d.value(QStringLiteral("select FOLDER_ID || '/' || ITEM_SIZE || '/' || ITEM_TYPE || '/' || "
                                    "cast(MODIFIED * 10000 as bigint) || '/' || iif(DELETED is null, 'null', 'set') from RB_ITEM"))
                 .toString(),
             QStringLiteral("0/210/1/418557154/null"));
    // One number taken by the step, one by the key trigger.
    QCOMPARE(d.value(QStringLiteral("select gen_id(ITEM_ID_GEN, 0) from rdb$database")).toLongLong(), generator + 2);
}

void TstRelatorio::replaceReachesEveryFolder()
{
    SchemaTest::Database d;
    writeFile(QDir(d.folder()).filePath(QStringLiteral("DAV.rtm")), "novo");
    for (int folder : {0, 4})
        d.exec(QStringLiteral("insert into RB_ITEM (FOLDER_ID, NAME, ITEM_TYPE, MODIFIED, TEMPLATE) "
                              "values (?, 'DAV', 1, 45000, 'velho')"),
               {folder});
    d.runStep(QStringLiteral("1401403"));
    QCOMPARE(d.value(QStringLiteral("select count(*) from RB_ITEM where NAME = 'DAV' and TEMPLATE = 'novo'")).toInt(),
             2);
}

void TstRelatorio::shopAccountUsesTheDictionary()
{
    SchemaTest::Database d;
    QCOMPARE(d.value(QStringLiteral("select count(distinct rdb$relation_name) from rdb$user_privileges "
                                    "where rdb$user = 'VIROREZARA' and rdb$relation_name starting with 'RB_' "
                                    "and rdb$privilege = 'S' and rdb$grant_option = 0"))
                 .toInt(),
             5);
}

PDV_TEST_GUILESS_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
