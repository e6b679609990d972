// The number edit typed at as a cashier does, on a machine whose own locale is the US one.
#include <widgets/currencyedit.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Checks the parser alone first, then the widget through real key events, where a refused key
// simply leaves no trace in the text.
class TstCurrencyEdit : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests. Under this locale the dot is the decimal sign, so the comma
    // results below cannot come from the default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void typedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("value");
        const int ok = int(TypedNumber::Acceptable), meio = int(TypedNumber::Intermediate),
                  nao = int(TypedNumber::Invalid);
        QTest::newRow("vírgula decimal") << "39,90" << 2 << ok << "39.9";
        QTest::newRow("milhares e vírgula") << "1.234,56" << 2 << ok << "1234.56";
        QTest::newRow("ponto do teclado numérico") << "39.90" << 2 << ok << "39.9";
        // A lone dot is read by the digits after it: three make a thousands group, so this is
        // 1500, while the two in "39.90" above are decimals.
        QTest::newRow("ponto de milhar sem vírgula") << "1.500" << 2 << ok << "1500";
        QTest::newRow("milhões") << "12.345.678,9" << 2 << ok << "12345678.9";
        QTest::newRow("negativo") << "-5,25" << 2 << ok << "-5.25";
        QTest::newRow("decimais demais na vírgula") << "39,905" << 2 << nao << "0";
        // Four digits after the dot are neither a thousands group nor two decimals, so no reading
        // is left.
        QTest::newRow("decimais demais no ponto") << "1.2345" << 2 << nao << "0";
        QTest::newRow("vírgula sem casas") << "3,5" << 0 << nao << "0";
        QTest::newRow("duas vírgulas") << "1,2,3" << 2 << nao << "0";
        QTest::newRow("grupo de milhar errado") << "1.23,45" << 2 << nao << "0";
        QTest::newRow("letra") << "12a" << 2 << nao << "0";
        // Unfinished input is Intermediate rather than Invalid, since the next key may complete
        // it.
        QTest::newRow("vazio") << "" << 2 << meio << "0";
        QTest::newRow("só o sinal") << "-" << 2 << meio << "0";
        QTest::newRow("vírgula ainda sem casas") << "12," << 2 << meio << "12";
        // The last group has one digit of three, yet the value so far, 12345, is already given.
        QTest::newRow("milhar a caminho") << "1.234.5" << 2 << meio << "12345";
        QTest::newRow("quantidade de três casas") << "1,125" << 3 << ok << "1.125";
    }
    void typedNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(int, state);
        QFETCH(QString, value);
        Currency v;
        QCOMPARE(int(ParseTypedNumber(text, decimals, &v)), state);
        // An Intermediate text must give its value as well. For Invalid the "0" in the table is
        // only a filler and is not compared.
        if (state != int(TypedNumber::Invalid))
            QCOMPARE(v, Currency::fromString(value));
    }
    void typing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("preço com vírgula") << "39,90" << 2 << 0.0 << 39.90 << "39,90";
        QTest::newRow("preço com ponto") << "39.90" << 2 << 0.0 << 39.90 << "39,90";
        QTest::newRow("milhares") << "1.234,56" << 2 << 0.0 << 1234.56 << "1.234,56";
        QTest::newRow("milhares sem vírgula") << "1.500" << 2 << 0.0 << 1500.0 << "1.500,00";
        QTest::newRow("total grande mostrado no formato da loja") << "39899960,1" << 2 << 0.0 << 39899960.10
                                                                  << "39.899.960,10";
        QTest::newRow("negativo onde a tela aceita") << "-5,5" << 2 << -100.0 << -5.5 << "-5,50";
        // With a minimum of 0 the minus key is dropped and the digits after it still count, so
        // "-5,5" ends as 5,50 and not as zero.
        QTest::newRow("negativo recusado onde não aceita") << "-5,5" << 2 << 0.0 << 5.5 << "5,50";
        // The parser calls the whole text "39,905" invalid, but typed key by key only the final 5
        // is refused, which leaves 39,90.
        QTest::newRow("terceira casa não entra") << "39,905" << 2 << 0.0 << 39.90 << "39,90";
        QTest::newRow("quantidade de três casas") << "2,125" << 3 << 0.0 << 2.125 << "2,125";
        QTest::newRow("letra não entra") << "1a2" << 2 << 0.0 << 12.0 << "12,00";
    }
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(int, decimals);
        QFETCH(double, minimum);
        QFETCH(double, value);
        QFETCH(QString, shown);
        TCurrencyEdit e;
        e.setDecimals(decimals);
        e.setRange(minimum, 999999999.99);
        e.show();
        e.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        // Selects the initial text so that the first key replaces it instead of being inserted
        // into it.
        e.selectAll();
        QTest::keyClicks(&e, keys);
        // Return finishes the entry, and the text is then shown with all its decimals and
        // thousands dots: "1.500" becomes "1.500,00".
        QTest::keyClick(&e, Qt::Key_Return);
        QCOMPARE(e.value(), value);
        QCOMPARE(e.text(), shown);
        QCOMPARE(e.AsCurrency(), Currency::fromDouble(value).roundTo(decimals));
    }

    // The keypad's decimal key of a US keyboard sends '.', which is the comma here.
    void keypadDecimal()
    {
        TCurrencyEdit e;
        e.setDecimals(2);
        e.setMaximum(99999.99);
        e.show();
        e.setFocus();
        e.selectAll();
        QTest::keyClicks(&e, QStringLiteral("12"));
        QTest::keyClick(&e, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(&e, QStringLiteral("5"));
        // Read before Return, so the comma was put there by the key itself and not by the final
        // formatting, which would show "12,50".
        QCOMPARE(e.text(), QStringLiteral("12,5"));
        QTest::keyClick(&e, Qt::Key_Return);
        QCOMPARE(e.value(), 12.5);
    }
};

PDV_TEST_MAIN(TstCurrencyEdit)
#include "tst_currencyedit.moc"
