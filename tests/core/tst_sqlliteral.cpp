/*
 * Checks the text SqlLiteral makes for strings and dates placed inside an SQL statement, with one
 * input and its expected literal in each data row.
 */
#include <core/sqlliteral.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstSqlLiteral : public QObject {
    Q_OBJECT
private slots:
    void quote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apóstrofo") << QStringLiteral("O'NEIL") << QStringLiteral("'O''NEIL'");
        // Each of the two apostrophes is doubled, giving four, and the enclosing pair makes six.
        QTest::newRow("só apóstrofos") << QStringLiteral("''") << QStringLiteral("''''''");
        QTest::newRow("tentativa de injeção") << QStringLiteral("x'; DELETE FROM VENDA; --")
                                              << QStringLiteral("'x''; DELETE FROM VENDA; --'");
        QTest::newRow("acentos intactos") << QStringLiteral("Ação") << QStringLiteral("'Ação'");
        QTest::newRow("vazio") << QString(QLatin1String("")) << QStringLiteral("''");
        // A null QString becomes the bare word NULL, without quotes, so the database receives a
        // null and not a text.
        QTest::newRow("nulo") << QString() << QStringLiteral("NULL");
    }
    void quote()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SqlLiteral::quote(text), expected);
    }

    void date_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // The month comes first and both parts take two digits: 5 March 2024 gives 03/05/2024.
        QTest::newRow("mês e dia com zero") << QDate(2024, 3, 5) << QStringLiteral("'03/05/2024'");
        QTest::newRow("fim de ano") << QDate(1999, 12, 31) << QStringLiteral("'12/31/1999'");
        // A default-built QDate is invalid and also becomes an unquoted NULL.
        QTest::newRow("sem data") << QDate() << QStringLiteral("NULL");
    }
    void date()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(SqlLiteral::date(date), expected);
    }
};

PDV_TEST_GUILESS_MAIN(TstSqlLiteral)
#include "tst_sqlliteral.moc"
