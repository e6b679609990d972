// Registration columns, the loyalty-card table, the birthday procedure and the seed rows
// of the fiscal code tables on the upgraded schema.
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>
#include "schemafixture.h"
#include "stepfixture.h"

#include <QtCore/QDirIterator>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>

// Reads rows and rules that the upgraded database must already have. init gives each test its own
// copy through f; the birthday cases pass their dates to a stored procedure, and one test takes
// structures out of a second copy, SchemaTest::Database, and runs an upgrade step on it. Another
// reads the program's sources and looks up the table names found there in the database's
// catalogue.
class TstCadastros : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
    }
    void cleanup() { f.close(); }

    void countries()
    {
        QCOMPARE(f.number(QStringLiteral("select count(*) from PAIS")), 245);
        QCOMPARE(f.text(QStringLiteral("select PAI_NOM from PAIS where PAI_COD = 1")), QStringLiteral("BRASIL"));
        // between includes both ends: 90 to 99 must hold no row, and 290 to 299 in the next check
        // ten.
        QCOMPARE(f.number(QStringLiteral("select count(*) from PAIS where PAI_COD between 90 and 99")), 0);
        QCOMPARE(f.number(QStringLiteral("select count(*) from PAIS where PAI_COD between 290 and 299")), 10);
        QCOMPARE(f.text(QStringLiteral("select PAI_NOM from PAIS where PAI_COD = 199")), QStringLiteral("IEMEN"));
        QCOMPARE(f.text(QStringLiteral("select PAI_NOM from PAIS where PAI_COD = 290")),
                 QStringLiteral("SAO CRISTOVAO E NEVES,ILHAS"));
        QCOMPARE(f.number(QStringLiteral("select PAI_SIS from PAIS where PAI_IBG = 1058")), 105);
        QCOMPARE(f.number(QStringLiteral("select count(*) from PAIS where PAI_IBG is null")), 4);
    }

    void fiscalCodes()
    {
        QCOMPARE(f.number(QStringLiteral("select count(*) from CST where CST_REG = '1'")), 30);
        QCOMPARE(f.text(QStringLiteral("select CST_NOM from CST where CST_COD = '0101'")),
                 QStringLiteral("NACIONAL - TRIBUTADA PELO SIMPLES NACIONAL COM PERMISSÃO DE CRÉDITO"));
        QCOMPARE(f.text(QStringLiteral("select CST_NOM from CST where CST_COD = '2900'")),
                 QStringLiteral("ESTRANGEIRA - ADQUIRIDA MERC.INTERNO - OUTROS"));
        QCOMPARE(f.number(QStringLiteral("select count(*) from NCM")), 99);
        QCOMPARE(f.text(QStringLiteral("select NCM_NOM from NCM where NCM_COD = '61'")),
                 QStringLiteral("Vestuário e seus acessórios, de malha"));
        QCOMPARE(f.text(QStringLiteral("select MDF_NOM from MODFISCAL where MDF_COD = '55'")),
                 QStringLiteral("Nota Fiscal Eletrônica"));
        QCOMPARE(f.number(QStringLiteral("select count(*) from CFOP where CFO_COD like '_934'")), 4);
        QCOMPARE(f.text(QStringLiteral("select MUN_IBG from MUNICIPIO where MUN_COD = 9892")), QStringLiteral("5104526"));
    }

    void birthday_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("status");
        // 2023 has no 29 February, so the birthday must still fall inside a window from 28
        // February to 1 March.
        QTest::newRow("29 de fevereiro") << QDate(1992, 2, 29) << QDate(2023, 2, 28) << QDate(2023, 3, 1) << "S";
        // Both ends of the window count as inside, here the first day and in the next row the
        // last.
        QTest::newRow("igual ao início") << QDate(1980, 5, 10) << QDate(2024, 5, 10) << QDate(2024, 5, 20) << "S";
        QTest::newRow("igual ao fim") << QDate(1980, 5, 20) << QDate(2024, 5, 10) << QDate(2024, 5, 20) << "S";
        QTest::newRow("fora da janela") << QDate(1980, 5, 21) << QDate(2024, 5, 10) << QDate(2024, 5, 20) << "N";
        // The window runs over New Year: as month and day, 20 December is greater than 10 January,
        // so a plain from-to comparison would find nobody. 25 December must match by the start and
        // 5 January by the end.
        QTest::newRow("virada do ano, dezembro") << QDate(1970, 12, 25) << QDate(2024, 12, 20) << QDate(2025, 1, 10) << "S";
        QTest::newRow("virada do ano, janeiro") << QDate(1970, 1, 5) << QDate(2024, 12, 20) << QDate(2025, 1, 10) << "S";
        QTest::newRow("virada do ano, fora") << QDate(1970, 6, 5) << QDate(2024, 12, 20) << QDate(2025, 1, 10) << "N";
        QTest::newRow("sem data") << QDate() << QDate(2024, 5, 10) << QDate(2024, 5, 20) << "N";
    }
    void birthday()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, status);
        // An invalid QDate goes in as null, and a null birth date must give N.
        QCOMPARE(f.text(QStringLiteral("select STATUS from SP_ANIVERSARIO(?, ?, ?)"),
                        {birth.isValid() ? QVariant(birth) : QVariant(), from, to}),
                 status);
    }

    // Every table a statement of the program names (after from, join, into or update) is in the
    // upgraded database: a table the code reads but no step creates fails here, not at the shop.
    void tablesTheProgramNamesExist()
    {
        // Takes the text between two quotes in the C++ source; a backslash takes the next
        // character with it, so an escaped quote does not end the literal.
        const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        // Only literals that start with an SQL verb are searched, so ordinary messages containing
        // a word like from name no table. Each literal is judged alone, also when the source
        // splits one statement over several.
        const QRegularExpression statement(QStringLiteral("^\\s*(select|insert|update|delete|with|merge)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
        // The look-ahead passes over the update of "update or insert into PROPSISTEMA": without
        // it, OR would be taken as a table. PROPSISTEMA is still found, through into.
        const QRegularExpression table(
            QStringLiteral("\\b(?:from|join|into|update(?!\\s+or\\s+insert))\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression datePart(
            QStringLiteral("\\b(?:year|month|day|hour|minute|second|millisecond|week|weekday|yearday)\\s+from\\b"),
            QRegularExpression::CaseInsensitiveOption);
        QMap<QString, QString> named;  // table -> first source naming it
        const QString root = TestSupport::buildPath("PDV_SOURCE_DIR");
        QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // What remains starts with the slash that the prefixes below begin with. /build has no
            // closing slash, so folders such as /build-debug are left out too.
            const QString relative = path.mid(root.size());
            if (relative.startsWith(QLatin1String("/build")) || relative.startsWith(QLatin1String("/tests/"))
                || relative.startsWith(QLatin1String("/bench/")) || relative.startsWith(QLatin1String("/schema/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto l = literal.globalMatch(text); l.hasNext();) {
                QString sql = l.next().captured(1);
                if (!statement.match(sql).hasMatch())
                    continue;
                sql.remove(datePart);  // extract(day from X), datediff(day from X to Y) name no table
                // Upper case, because Firebird stores unquoted names that way and the catalogue
                // lookup compares exactly. A table found again keeps one entry, with the source
                // read last.
                for (auto t = table.globalMatch(sql); t.hasNext();)
                    named.insert(t.next().captured(1).toUpper(), relative);
            }
        }
        // Without this, a wrong source folder or a pattern that finds nothing would leave the map
        // empty and let the test pass.
        QVERIFY(named.contains(QStringLiteral("MOVIMENTO")));
        QStringList missing;
        // The pattern captures just letters, digits, _ and $, so the names can be put straight
        // between the quotes of the query. RDB$RELATIONS lists views along with tables, so a view
        // counts as present.
        for (auto i = named.cbegin(); i != named.cend(); ++i)
            if (f.number(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                             .arg(i.key())) == 0)
                missing << i.key() + QStringLiteral(" (") + i.value() + QLatin1Char(')');
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void newRowsGetDefaults()
    {
        f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '1', 'A')"));
        QCOMPARE(f.number(QStringLiteral("select CLI_PAS from CLIENTE")), 1);
        f.exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_NOM) values (1, 'X')"));
        QCOMPARE(f.text(QStringLiteral("select PRO_ORI from PRODUTO")), QStringLiteral("0"));
        QCOMPARE(f.text(QStringLiteral("select PRO_USE from PRODUTO")), QStringLiteral("SYSDBA"));
        QVERIFY(!f.value(QStringLiteral("select PRO_DEM from PRODUTO")).isNull());
        // A barcode no longer needs its product.
        QCOMPARE(f.failure(QStringLiteral("insert into CODIGOBARRAS (CBA_COD, CBA_PRO) values ('789', 999)")), QString());
    }

    void loyaltyCardsGoWithCustomer()
    {
        f.exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('F', '1', 'A')"));
        f.exec(QStringLiteral("insert into CLIENTECARTAOFIDELIDADE (CCF_TIP, CCF_INF, CCF_NCF) values ('F', '1', 5)"));
        // The test deletes just the customer; the database itself must take the card along.
        f.exec(QStringLiteral("delete from CLIENTE"));
        QCOMPARE(f.number(QStringLiteral("select count(*) from CLIENTECARTAOFIDELIDADE")), 0);
    }

    void grantsWithoutSystemTablesOrGrantOption()
    {
        // Proves that the user holds grants at all; without it the two zero counts below would
        // also pass for a user with none.
        QVERIFY(f.number(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'VIROREZARA' "
                                        "and RDB$RELATION_NAME = 'PAGAR'"))
                > 0);
        QCOMPARE(f.number(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'VIROREZARA' "
                                         "and RDB$RELATION_NAME starting with 'RDB$'")),
                 0);
        QCOMPARE(f.number(QStringLiteral("select count(*) from RDB$USER_PRIVILEGES p where p.RDB$USER = 'VIROREZARA' "
                                         "and p.RDB$GRANT_OPTION = 1 and p.RDB$RELATION_NAME in ('PAGAR', 'MOVIMENTO', "
                                         "'RELATORIOR04', 'CLIENTECARTAOFIDELIDADE')")),
                 0);
    }

    // A database made before the price-list adjustment lacks its tables, generators, column and
    // history trigger: its step brings them all, and running it again changes nothing.
    void priceAdjustmentReachesAnOlderDatabase()
    {
        f.close();
        SchemaTest::Database antigo;
        // The trigger goes first, since Firebird refuses to drop a table or column that a trigger
        // still uses.
        for (const char *sql : {"DROP TRIGGER TR_EPP_AUPD", "DROP TABLE PAUTAREAJUSTEPRODUTO", "DROP TABLE PAUTAREAJUSTE",
                                "DROP GENERATOR GEN_EPR_COD", "DROP GENERATOR GEN_ERP_COD",
                                "ALTER TABLE PAUTAPRODUTO DROP EPP_EPR"})
            antigo.exec(QString::fromLatin1(sql));
        // The first pass builds what was dropped; the second meets it already there. runStep
        // rethrows an FbError that the action's guard does not cover, which would fail the test.
        for (int vez = 0; vez < 2; ++vez)
            antigo.runStep(QStringLiteral("2501487"));
        antigo.exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 7, 10, 0)"));
        // gen_id with step 1 advances the generator and returns the new number, once, because
        // RDB$DATABASE has a single row. It fails if the step did not bring GEN_EPR_COD back.
        const int run = antigo.value(QStringLiteral("select gen_id(GEN_EPR_COD, 1) from RDB$DATABASE")).toInt();
        antigo.exec(QStringLiteral("insert into PAUTAREAJUSTE (EPR_COD, EPR_PAT) values (?, 1)"), {run});
        // The price and the run number change in one statement, so the trigger can record 10 to 12
        // under that run.
        antigo.exec(QStringLiteral("update PAUTAPRODUTO set EPP_PRV = 12, EPP_EPR = ? where EPP_PRO = 7"), {run});
        // EPR_DTE was not sent with the insert; the database must fill in today.
        QCOMPARE(antigo.value(QStringLiteral("select EPR_DTE from PAUTAREAJUSTE")).toDate(), QDate::currentDate());
        QCOMPARE(antigo.value(QStringLiteral("select count(*) from PAUTAREAJUSTEPRODUTO where ERP_EPR = ? and ERP_PRO = 7 "
                                             "and ERP_CAM = 'EPP_PRV' and ERP_VLO = 10 and ERP_VLN = 12"),
                              {run})
                     .toInt(),
                 1);
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
    }

private:
    SchemaFixture f;
};

PDV_TEST_GUILESS_MAIN(TstCadastros)
#include "tst_cadastros.moc"
