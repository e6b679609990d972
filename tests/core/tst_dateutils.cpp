/*
 * Checks the month/year text helpers and the working-day search, first as plain functions, then
 * against a real Firebird table and a line edit. Data-driven slots take their rows from the
 * matching _data slot, so column names and types must agree between the two. The holiday source is
 * passed in as a function, which lets a test supply one fixed holiday, a lookup that throws, or
 * one backed by the database.
 */
#include <core/dateutils.h>
#include <core/fbdatabase.h>
#include <widgets/mesanoedit.h>

#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>


class TstDateUtils : public QObject {
    Q_OBJECT
private slots:
    void normalizaMesAno_data()
    {
        // Taken at run time because the rows with no usable year expect the current one.
        const QString year = QString::number(QDate::currentDate().year());
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("expected");
        // The century is chosen by a cut: 20 lands in 2020 but 25 in 1925, so the cut lies above
        // 20 and no higher than 25.
        QTest::newRow("ano 25 é 1925") << "03/25" << "03/1925";
        QTest::newRow("ano 15 é 2015") << "03/15" << "03/2015";
        QTest::newRow("ano 20 é 2020") << "03/20" << "03/2020";
        QTest::newRow("ano 00 é 2000") << "03/00" << "03/2000";
        QTest::newRow("sem ano") << "03/" << "03/" + year;
        QTest::newRow("ano de um dígito") << "03/5" << "03/" + year;
        // Three digits are zero-padded, not moved into a century: 999 gives 0999.
        QTest::newRow("ano de três dígitos") << "03/999" << "03/0999";
        QTest::newRow("mês de um dígito") << "3 /2024" << "03/2024";
        QTest::newRow("ano completo") << "11/2023" << "11/2023";
        // Without a month the text must come back unchanged, blanks included, even if a year was
        // typed.
        QTest::newRow("edição vazia") << "  /    " << "  /    ";
        QTest::newRow("sem mês") << "  /2024" << "  /2024";
    }
    void normalizaMesAno()
    {
        QFETCH(QString, texto);
        QFETCH(QString, expected);
        QCOMPARE(NormalizaMesAno(texto), expected);
    }

    void months()
    {
        QCOMPARE(UltimoDiaMes(QStringLiteral("02/2024")), QDate(2024, 2, 29));
        QCOMPARE(UltimoDiaMes(QStringLiteral("12/2023")), QDate(2023, 12, 31));
        // Month 13 does not exist, and the expected answer is today, not an error.
        QCOMPARE(UltimoDiaMes(QStringLiteral("13/2023")), QDate::currentDate());
        // The flag gives the direction: false steps forward, true steps back, and both carry
        // across the year end.
        QCOMPARE(AvancaMesAno(QStringLiteral("12/2023"), false), QStringLiteral("01/2024"));
        QCOMPARE(AvancaMesAno(QStringLiteral("01/2024"), true), QStringLiteral("12/2023"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, AvancaMesAno(QStringLiteral("  /    "), true));
        QCOMPARE(NomeMes(1), QStringLiteral("JANEIRO"));
        QCOMPARE(NomeMes(3), QStringLiteral("MARçO"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, NomeMes(13));
    }

    void proximoDiaUtil_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("consideraFeriado");
        QTest::addColumn<QDate>("expected");
        // 2024-03-23 is a Saturday; the Monday after it is a holiday below.
        QTest::newRow("sábado antes de feriado na segunda") << QDate(2024, 3, 23) << true << QDate(2024, 3, 26);
        // The weekend is still skipped, so Saturday 23 stops at Monday 25 instead of Tuesday 26.
        QTest::newRow("sem considerar feriado") << QDate(2024, 3, 23) << false << QDate(2024, 3, 25);
        QTest::newRow("dia útil fica") << QDate(2024, 3, 21) << true << QDate(2024, 3, 21);
        QTest::newRow("domingo") << QDate(2024, 3, 31) << true << QDate(2024, 4, 1);
    }
    void proximoDiaUtil()
    {
        QFETCH(QDate, data);
        QFETCH(bool, consideraFeriado);
        QFETCH(QDate, expected);
        const FeriadoLookup feriado = [](const QDate &d) { return d == QDate(2024, 3, 25); };
        QCOMPARE(ProximoDiaUtil(feriado, consideraFeriado, data), expected);
    }

    void holidayLookupFailureIsNotAWorkingDay()
    {
        // The error must reach the caller, since swallowing it could pass a holiday off as a
        // working day. With the flag off the same lookup must never run, or it would throw here
        // too.
        const FeriadoLookup failing = [](const QDate &) -> bool { throw FbError(QStringLiteral("connection lost")); };
        QVERIFY_THROWS_EXCEPTION(FbError, ProximoDiaUtil(failing, true, QDate(2024, 3, 21)));
        QCOMPARE(ProximoDiaUtil(failing, false, QDate(2024, 3, 21)), QDate(2024, 3, 21));
    }

    void holidaysFromTheDatabase()
    {
        TestSupport::TempDatabase temp;
        FbDatabase &db = temp.db();
        const FeriadoLookup feriado = feriadosDoBanco(db);
        // FERIADO does not exist yet, so the query fails. The same lookup object succeeds below,
        // so it has to query at call time.
        QVERIFY_THROWS_EXCEPTION(FbError, ProximoDiaUtil(feriado, true, QDate(2024, 3, 21)));
        db.executeImmediate(QStringLiteral("create table FERIADO (FER_DTA date not null)"));
        db.executeImmediate(QStringLiteral("insert into FERIADO values ('03/25/2024')"));
        // Two holidays in a row force repeated steps: Saturday 23, past Monday 25 and Tuesday 26,
        // to Wednesday 27.
        db.executeImmediate(QStringLiteral("insert into FERIADO values ('03/26/2024')"));
        QCOMPARE(ProximoDiaUtil(feriado, true, QDate(2024, 3, 23)), QDate(2024, 3, 27));
    }

    void monthEdits()
    {
        QLineEdit edit;
        edit.setText(QStringLiteral("03/25"));
        ValidaMesAnoEdit(&edit);
        QCOMPARE(edit.text(), QStringLiteral("03/1925"));
        // Works on the text the validation just wrote, so 03/1925 becomes 04/1925.
        AvancaMesAnoEdit(&edit, false);
        QCOMPARE(edit.text(), QStringLiteral("04/1925"));
    }
};

// monthEdits builds a QLineEdit, which Qt allows only once a QApplication exists.
PDV_TEST_MAIN(TstDateUtils)
#include "tst_dateutils.moc"
