// The report explorer and data dictionary tables, and the report templates the steps
// store from files beside the program.
#include "stepfixture.h"

#include <core/reportengine.h>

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
    void giftCardDocuments();
};

void TstRelatorio::initTestCase()
{
    TestSupport::useTestLockFolder();
}

void TstRelatorio::keysComeFromTheGenerators()
{
    SchemaTest::Database d;
    // The templates the upgrade ships took their numbers from the item generator already.
    const int item = d.value(QStringLiteral("select gen_id(ITEM_ID_GEN, 0) from rdb$database")).toInt();
    d.exec(QStringLiteral("insert into RB_FOLDER (FOLDER_ID, NAME, PARENT_ID) values (500, 'A', 0)"));
    d.exec(QStringLiteral("insert into RB_ITEM (ITEM_ID, FOLDER_ID, NAME, ITEM_TYPE, MODIFIED) "
                          "values (500, 0, 'X', 1, 1)"));
    // The generators were set to 1 by the step, so the first keys are 2.
    QCOMPARE(d.value(QStringLiteral("select FOLDER_ID from RB_FOLDER")).toInt(), 2);
    QCOMPARE(d.value(QStringLiteral("select ITEM_ID from RB_ITEM where NAME = 'X'")).toInt(), item + 1);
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
            QCOMPARE(d.value(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = ?"), {name}).toByteArray(),
                     QByteArray("old"));
        return;
    }
    QCOMPARE(d.value(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = ?"), {name}).toByteArray(), bytes);
    if (existing) {
        // Replaced in place: the folder and the date stay.
        QCOMPARE(d.value(QStringLiteral("select FOLDER_ID || '/' || cast(MODIFIED as integer) from RB_ITEM where NAME = ?"),
                         {name})
                     .toString(),
                 QStringLiteral("3/45000"));
        return;
    }
    QCOMPARE(d.value(QStringLiteral("select FOLDER_ID || '/' || ITEM_SIZE || '/' || ITEM_TYPE || '/' || "
                                    "cast(MODIFIED * 10000 as bigint) || '/' || iif(DELETED is null, 'null', 'set') from RB_ITEM "
                                    "where NAME = ?"),
                         {name})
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

// The gift card's history (kind 46, screen data) and credit receipt (kind 47, queries) come with
// one document and a readable template each; a kind the shop already has documents of is left
// as it is, and running the step again adds nothing.
void TstRelatorio::giftCardDocuments()
{
    SchemaTest::Database d;
    for (const auto &[tipo, kind] : {std::pair{46, "T"}, std::pair{47, "S"}}) {
        QCOMPARE(d.value(QStringLiteral("select DOT_TIP from DOCUMENTOTIPO where DOT_COD = ?"), {tipo}).toString(),
                 QLatin1String(kind));
        QCOMPARE(d.value(QStringLiteral("select count(*) from DOCUMENTO where DOC_DOT = ?"), {tipo}).toInt(), 1);
        const int doc = d.value(QStringLiteral("select DOC_COD from DOCUMENTO where DOC_DOT = ?"), {tipo}).toInt();
        const QString nome = QStringLiteral("PDV%1_%2").arg(tipo, 3, 10, QLatin1Char('0')).arg(doc, 3, 10, QLatin1Char('0'));
        const QByteArray modelo = d.value(QStringLiteral("select TEMPLATE from RB_ITEM where NAME = ?"), {nome}).toByteArray();
        QVERIFY2(!modelo.isEmpty(), qPrintable(nome));
        ReportTemplate::parse(QString::fromUtf8(modelo));
    }

    d.exec(QStringLiteral("delete from RB_ITEM where NAME starting with 'PDV047'"));
    d.exec(QStringLiteral("delete from DOCUMENTO where DOC_DOT = 47"));
    d.exec(QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM) values (30, 47, 'Recibo da loja')"));
    const int itens = d.value(QStringLiteral("select count(*) from RB_ITEM")).toInt();
    d.runStep(QStringLiteral("2501558"));
    QCOMPARE(d.value(QStringLiteral("select list(DOC_COD) from DOCUMENTO where DOC_DOT = 47")).toString(),
             QStringLiteral("30"));
    QCOMPARE(d.value(QStringLiteral("select count(*) from DOCUMENTO where DOC_DOT = 46")).toInt(), 1);
    QCOMPARE(d.value(QStringLiteral("select count(*) from RB_ITEM")).toInt(), itens);
}

PDV_TEST_GUILESS_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
