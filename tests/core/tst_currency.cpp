/*
 * Checks the money type, whose raw() value counts whole ten-thousandths, so 1234.56 is 12345600.
 * Most tests come in pairs: the _data method lays out named rows, and the method of the same name
 * runs once for each row. Results are compared as plain text or as raw units, which keeps binary
 * fractions out of the comparison. The cases hold three rounding rules apart: halves away from
 * zero, cutting toward zero, and halves to the even neighbour. The tests share no state and can
 * run in any order.
 */
#include <core/currency.h>

#include <QtTest/QTest>
#include <limits>
#include <tests/support/testmain.h>

class TstCurrency : public QObject {
    Q_OBJECT
private slots:
    void roundTo_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // 0.005 is 50 raw units, exactly half a cent, and goes to 0.01. The negative tie below
        // mirrors it, so halves move away from zero. "1" for 1.0049 shows that the plain text
        // drops trailing zeros.
        QTest::newRow("meio centavo sobe") << 0.005 << "0.01";
        QTest::newRow("meio centavo negativo desce") << -0.005 << "-0.01";
        QTest::newRow("abaixo do meio") << 1.0049 << "1";
        QTest::newRow("valor já em centavos") << 12.34 << "12.34";
        QTest::newRow("grande") << 12345678901.235 << "12345678901.24";
    }
    void roundTo()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Currency::fromDouble(value).roundTo(2).toPlainString(), expected);
    }

    // A double is read as its decimal text to eight places, then rounded half away from zero
    // to four: a value stored just under a tie still rounds up, past eight places nothing counts.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // To eight places this is 1.00005000, a tie at the fourth decimal that rounds to 1.0001.
        // Rounding the stored binary value directly could give 1 instead.
        QTest::newRow("guardado logo abaixo do meio") << 1.00005 << "1.0001";
        QTest::newRow("negativo logo abaixo do meio") << -2.00015 << "-2.0002";
        // Eight places give 1.00004999, which is under the tie, so the result is 1.
        QTest::newRow("abaixo do meio em oito casas") << 1.000049994 << "1";
        QTest::newRow("meio só na nona casa") << 0.001953125 << "0.002";
        QTest::newRow("zero negativo") << -0.0 << "0";
        // Doubles of this size lie about 0.000015 apart. The nearest one to the literal ends in
        // about .0000458, which is below half a ten-thousandth, so the fraction disappears.
        QTest::newRow("muito grande") << 123456789012.00005 << "123456789012";
        QTest::newRow("muito grande negativo") << -98765432109.5 << "-98765432109.5";
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Currency::fromDouble(value).toPlainString(), expected);
        // States the rule itself for each row: converting a double must equal parsing its text
        // with eight decimals.
        QCOMPARE(Currency::fromDouble(value), Currency::fromString(QString::number(value, 'f', 8)));
    }

    // Digits past the second are cut and not rounded, toward zero on both sides: -1.239 gives
    // -1.23, not -1.24. The first input also uses a decimal comma.
    void truncTo()
    {
        QCOMPARE(Currency::fromString(QStringLiteral("1,239")).truncTo(2).toPlainString(), QStringLiteral("1.23"));
        QCOMPARE(Currency::fromString(QStringLiteral("-1.239")).truncTo(2).toPlainString(), QStringLiteral("-1.23"));
    }

    // valor is divided by n, and arredonda chooses between rounding the result to cents and
    // cutting it. For 2 in 3 the quotient 0.666... becomes 0.67 or 0.66.
    void divideCentavos_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("arredonda");
        QTest::addColumn<QString>("parcela");
        QTest::newRow("cem em três, truncado") << "100" << 3 << false << "33.33";
        QTest::newRow("cem em três, arredondado") << "100" << 3 << true << "33.33";
        QTest::newRow("dois em três: meio centavo acima sobe") << "2" << 3 << true << "0.67";
        QTest::newRow("dois em três truncado") << "2" << 3 << false << "0.66";
        // 0.05 / 2 is 0.025, an exact half cent, so it goes up to 0.03. The negative row goes to
        // -0.03.
        QTest::newRow("exatamente meio centavo sobe") << "0.05" << 2 << true << "0.03";
        QTest::newRow("negativo arredonda para longe do zero") << "-0.05" << 2 << true << "-0.03";
        QTest::newRow("negativo truncado") << "-2" << 3 << false << "-0.66";
        // The amount is not cut to cents before dividing: 10.0099 over 1 rounds to 10.01, while
        // the truncated row below gives 10.
        QTest::newRow("décimos de centavo do valor contam") << "10,0099" << 1 << true << "10.01";
        QTest::newRow("uma parcela truncada") << "10,0099" << 1 << false << "10";
    }
    void divideCentavos()
    {
        QFETCH(QString, valor);
        QFETCH(int, n);
        QFETCH(bool, arredonda);
        QFETCH(QString, parcela);
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        QCOMPARE(::divideCentavos(Currency::fromString(valor), n, arredonda).toPlainString(), parcela);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("ponto decimal") << "1234.56" << true << qint64(12345600);
        QTest::newRow("separadores brasileiros") << "1.234,56" << true << qint64(12345600);
        QTest::newRow("com símbolo") << "R$ -0,05" << true << qint64(-500);
        QTest::newRow("texto inválido") << "12a" << false << qint64(0);
        QTest::newRow("vazio") << "" << false << qint64(0);
        // Seventy decimals are refused even though they are all zeros, while the eighteen of a
        // later row are accepted and give 1250.
        QTest::newRow("setenta casas decimais") << QStringLiteral("1,") + QString(70, QLatin1Char('0')) << false
                                                << qint64(0);
        QTest::newRow("dezoito casas decimais") << "0,125000000000000000" << true << qint64(1250);
        QTest::newRow("vinte noves") << QString(20, QLatin1Char('9')) << false << qint64(0);
        QTest::newRow("acima do maior valor") << "9.999.999.999.999.999,99" << false << qint64(0);
        // Fifteen nines times 10000 is about 9.99e18, above the 64-bit limit of about 9.22e18, so
        // the number of digits alone does not decide whether a value fits.
        QTest::newRow("quinze noves não cabem") << "999999999999999" << false << qint64(0);
        // The limits are those of the 64-bit raw value: 9223372036854775807 ten-thousandths is
        // 922337203685477.5807. The negative side reaches one unit further.
        QTest::newRow("maior valor") << "922337203685477,5807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("menor valor") << "-922337203685477,5808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("um décimo de milésimo acima do maior") << "922337203685477,5808" << false << qint64(0);
        QTest::newRow("quarenta dígitos inteiros") << QString(40, QLatin1Char('1')) << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, raw);
        bool parsed = false;
        const Currency c = Currency::fromString(text, &parsed);
        QCOMPARE(parsed, ok);
        // This is compared for refused texts too: a failed parse must yield zero and no partly
        // read number.
        QCOMPARE(c.raw(), raw);
    }

    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The smallest excess ends
    // the tie: 2.5001 gives 3.
    void roundHalfEven_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("meio vai ao par de baixo") << "2.5" << qint64(2);
        QTest::newRow("meio vai ao par de cima") << "3.5" << qint64(4);
        QTest::newRow("meio negativo") << "-2.5" << qint64(-2);
        QTest::newRow("meio negativo ímpar") << "-3.5" << qint64(-4);
        QTest::newRow("acima do meio") << "2.5001" << qint64(3);
        QTest::newRow("abaixo do meio negativo") << "-2.4999" << qint64(-2);
        QTest::newRow("inteiro") << "7" << qint64(7);
    }
    void roundHalfEven()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        QCOMPARE(qint64(Currency::fromString(value).roundHalfEven()), expected);
    }

    // Null and unreadable text both give zero without an error. The integer 42 means 42 whole
    // units, raw 420000, and is not taken as a raw value.
    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("nulo") << QVariant() << qint64(0);
        QTest::newRow("moeda") << QVariant::fromValue(Currency::fromRaw(123456)) << qint64(123456);
        QTest::newRow("double arredonda a quatro casas") << QVariant(1.23456) << qint64(12346);
        QTest::newRow("inteiro") << QVariant(qlonglong(42)) << qint64(420000);
        QTest::newRow("texto com vírgula") << QVariant(QStringLiteral("1.234,5")) << qint64(12345000);
        QTest::newRow("texto ilegível") << QVariant(QStringLiteral("abc")) << qint64(0);
    }
    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, raw);
        QCOMPARE(Currency::fromVariant(value).raw(), raw);
    }

    // Results keep four decimals: 10 / 3 gives 3.3333, and 2 / 3 through the integer overload
    // rounds up to 0.6667. Dividing by zero returns zero and does not throw.
    void arithmeticKeepsFourDecimals()
    {
        const Currency price = Currency::fromString(QStringLiteral("10.99"));
        QCOMPARE((price * Currency(3)).toPlainString(), QStringLiteral("32.97"));
        QCOMPARE((Currency(10) / Currency(3)).toPlainString(), QStringLiteral("3.3333"));
        QCOMPARE((Currency(2) / int64_t(3)).toPlainString(), QStringLiteral("0.6667"));
        QCOMPARE((Currency(1) / Currency(0)).raw(), qint64(0));
    }
};

PDV_TEST_GUILESS_MAIN(TstCurrency)
#include "tst_currency.moc"
