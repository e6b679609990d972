/*
 * Pins the Brazilian text forms of numbers, money and dates, the parsing of typed numbers, and the
 * edit masks, one table of inputs and results for each group. The functions under test take their
 * input as arguments, and the slots share no state, so they can run in any order. Two number paths
 * run side by side: doubles, rounded from their decimal text, and Currency, an integer count of
 * ten-thousandths that must never pass through a double. The mask tests follow a value from raw
 * text to its shown form and back to what is stored, and then to the mask syntax of Qt.
 */
#include <core/formats.h>

#include <QtTest/QTest>
#include <limits>
#include <tests/support/testmain.h>

class TstFormats : public QObject {
    Q_OBJECT
private slots:
    void formatFloat_data()
    {
        // In a picture the comma asks for grouping and the dot marks the decimals, while the
        // output uses the Brazilian signs, the other way round. A "0" forces a digit and a "#"
        // shows one only if it is significant.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("milhares com meio centavo") << "#,###,###0.00" << 1234567.5 << "1.234.567,50";
        QTest::newRow("milhares valor pequeno") << "#,###,###0.00" << 0.5 << "0,50";
        QTest::newRow("moeda") << "R$ ###,##0.00" << 1234.5 << "R$ 1.234,50";
        // The minus goes before the literal prefix, not between "R$" and the digits.
        QTest::newRow("moeda negativa") << "R$ ###,##0.00" << -0.05 << "-R$ 0,05";
        QTest::newRow("moeda zero") << "R$ ###,##0.00" << 0.0 << "R$ 0,00";
        // The sign is settled after rounding: -0.004 becomes 0,00 and loses its minus.
        QTest::newRow("negativo que arredonda a zero") << "R$ ###,##0.00" << -0.004 << "R$ 0,00";
        QTest::newRow("moeda milhões") << "R$ ###,##0.00" << 12345678.9 << "R$ 12.345.678,90";
        QTest::newRow("três decimais") << "0.000" << 2.5 << "2,500";
        QTest::newRow("três decimais arredonda para cima") << "0.000" << 1.2345 << "1,235";
        QTest::newRow("três decimais negativo arredonda para longe do zero") << "0.000" << -1.2345 << "-1,235";
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1,00. The rounding works on the decimal text "1.005", where the half goes up.
        QTest::newRow("texto decimal vence o binário") << "0.00" << 1.005 << "1,01";
        QTest::newRow("percentual não multiplica") << "0%" << 15.4 << "15%";
        // Halves go away from zero, in both directions: 2.5 gives 3 and -2.5 gives -3. Rounding to
        // even would give 2.
        QTest::newRow("percentual arredonda metade") << "0%" << 2.5 << "3%";
        QTest::newRow("percentual negativo") << "0%" << -2.5 << "-3%";
        QTest::newRow("inteiro sem casas") << "###,##0" << 1234.49 << "1.234";
        // Since "#" also drops the zero before the comma, 0.5 starts with the comma. With no
        // decimals in the picture, zero leaves nothing at all, as the next row shows.
        QTest::newRow("sustenido esconde zero") << "#.##" << 0.5 << ",5";
        QTest::newRow("sustenido tudo vazio") << "#" << 0.0 << "";
        QTest::newRow("casas opcionais somem") << "0.##" << 5.0 << "5";
        QTest::newRow("casas opcionais parciais") << "0.0#" << 5.1 << "5,1";
        QTest::newRow("zeros à esquerda") << "000000" << 42.0 << "000042";
        // Placeholders set a minimum width, not a limit: digits that don't fit are written anyway,
        // so a large value is never cut.
        QTest::newRow("mais dígitos que marcadores") << "00" << 12345.0 << "12345";
        // Digits are placed from the right, so 1234 puts 34 after the hyphen and 12 before it.
        QTest::newRow("literal entre dígitos") << "00-00" << 1234.0 << "12-34";
        QTest::newRow("texto entre aspas") << "\"Total: \"0.00" << 3.0 << "Total: 3,00";
        // A dot inside quotes is plain text. Were it read as the decimal point, "kg." would upset
        // the number's layout.
        QTest::newRow("texto entre apóstrofos com ponto") << "0.00' kg.'" << 1.5 << "1,50 kg.";
        // Semicolons split the picture into positive, negative and zero sections. The negative
        // section brings its own marking, so no minus is added to "(1.000,00)". If that section is
        // empty, the positive one is used and the minus returns.
        QTest::newRow("duas seções positivo") << "#,##0.00;(#,##0.00)" << 1000.0 << "1.000,00";
        QTest::newRow("duas seções negativo sem sinal") << "#,##0.00;(#,##0.00)" << -1000.0 << "(1.000,00)";
        QTest::newRow("seção negativa vazia usa a positiva") << "##0.00;" << -1.5 << "-1,50";
        QTest::newRow("seção zero") << "0.00;-0.00;zero" << 0.0 << "zero";
        // The section is chosen for the rounded value: -0.001 becomes 0.00 and takes the third
        // section, not the second.
        QTest::newRow("arredonda a zero usa seção zero") << "0.00;-0.00;zero" << -0.001 << "zero";
        // 1234.5 is 1.2345 times ten to the third, cut to two decimals: 1,23E+03. "E+" writes the
        // sign of the exponent in both directions, "E-" just the negative one, and the zeros after
        // it set the least number of exponent digits.
        QTest::newRow("científico") << "0.00E+00" << 1234.5 << "1,23E+03";
        QTest::newRow("científico negativo expoente") << "0.00E+00" << 0.000123 << "1,23E-04";
        QTest::newRow("científico sinal só no negativo") << "0.0E-0" << 1500.0 << "1,5E3";
        QTest::newRow("científico zero") << "0.00E+00" << 0.0 << "0,00E+00";
        QTest::newRow("carry propaga") << "0.00" << 9.999 << "10,00";
        // Rounding up 999.995 adds a fourth whole digit, so the thousands separator has to be
        // placed after the rounding.
        QTest::newRow("carry com milhar") << "#,##0.00" << 999.995 << "1.000,00";
        QTest::newRow("sem figura é FloatToStr") << "" << 1234.5 << "1234,5";
    }
    void formatFloat()
    {
        QFETCH(QString, picture);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(picture, value), expected);
    }

    void formatCurrExact_data()
    {
        QTest::addColumn<QString>("picture");
        // The raw value counts ten-thousandths: 12345675000 is 1234567.5000 and 50 is 0.0050,
        // exactly half a cent.
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("milhares") << "#,###,###0.00" << qint64(12345675000) << "1.234.567,50";
        QTest::newRow("meio centavo sobe") << "0.00" << qint64(50) << "0,01";
        QTest::newRow("meio centavo negativo") << "R$ ###,##0.00" << qint64(-50) << "-R$ 0,01";
        // This raw value is beyond 2 to the 53rd, past which a double can't hold every integer.
        // Going through one would damage the last digits.
        QTest::newRow("valor grande exato") << "#,##0.00" << qint64(123456789012345678) << "12.345.678.901.234,57";
        QTest::newRow("quatro casas") << "0.0000" << qint64(1) << "0,0001";
    }
    void formatCurrExact()
    {
        QFETCH(QString, picture);
        QFETCH(qint64, raw);
        QFETCH(QString, expected);
        QCOMPARE(FormatCurr(picture, Currency::fromRaw(raw)), expected);
        // FormatFloat given a Currency has to match FormatCurr, the large value included, so it
        // may not convert to double first.
        QCOMPARE(FormatFloat(picture, Currency::fromRaw(raw)), expected);
    }

    void plainNumbers()
    {
        QCOMPARE(FloatToStr(1234.5), QStringLiteral("1234,5"));
        QCOMPARE(FloatToStr(-0.1), QStringLiteral("-0,1"));
        // These lines mark where plain notation ends: 0.0001 and 1e14 are written out, 0.00001 and
        // 1e15 take an exponent.
        QCOMPARE(FloatToStr(0.0001), QStringLiteral("0,0001"));
        QCOMPARE(FloatToStr(0.00001), QStringLiteral("1E-5"));
        QCOMPARE(FloatToStr(1e15), QStringLiteral("1E15"));
        QCOMPARE(FloatToStr(1e14), QStringLiteral("100000000000000"));
        // The sum is 0.30000000000000004 as a double; its last digits are noise and must not show.
        QCOMPARE(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
        QCOMPARE(CurrToStr(Currency::fromRaw(12345600)), QStringLiteral("1234,56"));
        QCOMPARE(CurrToStr(Currency(-10)), QStringLiteral("-10"));
        QCOMPARE(CurrToStr(Currency()), QStringLiteral("0"));
        // The shortest text of the units, whatever their size or sign.
        QCOMPARE(CurrToStr(Currency::fromRaw(500)), QStringLiteral("0,05"));
        QCOMPARE(CurrToStr(Currency::fromRaw(-1)), QStringLiteral("-0,0001"));
        QCOMPARE(CurrToStr(Currency::fromRaw(100000)), QStringLiteral("10"));
        QCOMPARE(CurrToStr(Currency::fromRaw(std::numeric_limits<qint64>::max())),
                 QStringLiteral("922337203685477,5807"));
        // The smallest qint64 has no positive counterpart, so taking the sign off by negating the
        // raw value would overflow.
        QCOMPARE(CurrToStr(Currency::fromRaw(std::numeric_limits<qint64>::min())),
                 QStringLiteral("-922337203685477,5808"));
    }

    void currencyText_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("expected");
        // Two decimals are shown from four stored. Raw 150 is 0.0150 and goes up to 0,02, 149
        // stays at 0,01, and -49 becomes zero and drops its minus.
        QTest::newRow("milhares") << qint64(12345600) << "R$ 1.234,56";
        QTest::newRow("negativo com sinal antes do símbolo") << qint64(-500) << "-R$ 0,05";
        QTest::newRow("zero") << qint64(0) << "R$ 0,00";
        QTest::newRow("arredonda meio centavo") << qint64(150) << "R$ 0,02";
        QTest::newRow("abaixo de meio centavo") << qint64(149) << "R$ 0,01";
        QTest::newRow("negativo abaixo de meio centavo") << qint64(-49) << "R$ 0,00";
    }
    void currencyText()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, expected);
        QCOMPARE(FormatCurrencyBR(Currency::fromRaw(raw)), expected);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("milhares e vírgula") << "1.234,56" << true << 1234.56;
        QTest::newRow("só vírgula") << "1234,56" << true << 1234.56;
        QTest::newRow("negativo com espaços") << " -0,5 " << true << -0.5;
        QTest::newRow("inteiro") << "42" << true << 42.0;
        QTest::newRow("vírgula no começo") << ",5" << true << 0.5;
        QTest::newRow("expoente") << "1,5E3" << true << 1500.0;
        // The dot is accepted as a thousands separator alone, before exactly three digits. "1.5"
        // is refused rather than read as 15 or as one and a half, and "12.34,5" fails for its
        // group of two.
        QTest::newRow("ponto decimal recusado") << "1.5" << false << 0.0;
        QTest::newRow("milhar mal agrupado") << "12.34,5" << false << 0.0;
        QTest::newRow("texto") << "abc" << false << 0.0;
        QTest::newRow("vazio") << "" << false << 0.0;
        QTest::newRow("só sinal") << "-" << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double parsed = 0;
        QCOMPARE(TryStrToFloat(text, &parsed), ok);
        // The fallback -99 is not the value of any row, so a refused text can't pass for a parsed
        // one. In the refused rows the value column is ignored.
        QCOMPARE(StrToFloatDef(text, -99.0), ok ? value : -99.0);
        if (ok)
            QCOMPARE(parsed, value);
    }

    void parseCurrency()
    {
        QCOMPARE(StrToCurrDef(QStringLiteral("1.234,5678"), Currency()).raw(), qint64(12345678));
        // The fifth decimal is rounded: 0.00005 is half a ten-thousandth and goes up to one raw
        // unit.
        QCOMPARE(StrToCurrDef(QStringLiteral("0,00005"), Currency()).raw(), qint64(1));
        // The exponent that the float parser accepts is refused for money, and the default comes
        // back.
        QCOMPARE(StrToCurrDef(QStringLiteral("1,5E3"), Currency(7)), Currency(7));
        // Sixteen whole digits times 10000 is about 1.2e19, above the qint64 limit of about
        // 9.2e18. The last text in the list below, just under 1e15, passes the limit in the same
        // way.
        QCOMPARE(StrToCurrDef(QStringLiteral("1234567890123456"), Currency(7)), Currency(7));
        QCOMPARE(StrToCurrDef(QStringLiteral("x"), Currency(7)), Currency(7));
        // What the payment total and the multi-card value box refuse instead of crashing or wrapping.
        for (const QString &t : {QStringLiteral("1,") + QString(70, QLatin1Char('0')), QString(20, QLatin1Char('9')),
                                 QStringLiteral("9.999.999.999.999.999,99"), QStringLiteral("999.999.999.999.999,99")})
            QVERIFY2(!TryStrToCurr(t, nullptr), qPrintable(t));
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // This is a Tuesday with single-digit day, month, minute and second, so padded and
        // unpadded codes give different texts. The 45 milliseconds show that "zzz" pads to 045.
        const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
        const QDateTime midnight(QDate(2023, 12, 31), QTime(0, 0));
        QTest::newRow("data e hora") << "dd/mm/yyyy hh:nn:ss" << afternoon << "05/03/2024 14:07:09";
        // "mm" is the month unless it follows an hour code, when it means minutes. Here the first
        // one gives 03 and the second 07.
        QTest::newRow("mm depois de hora são minutos") << "dd/mm/yyyy hh:mm:ss" << afternoon << "05/03/2024 14:07:09";
        QTest::newRow("compacto") << "yyyymmddhhnnss" << afternoon << "20240305140709";
        QTest::newRow("sem zeros") << "d/m/yy h:n:s" << afternoon << "5/3/24 14:7:9";
        QTest::newRow("milissegundos") << "hh:nn:ss.zzz" << afternoon << "14:07:09.045";
        QTest::newRow("nomes curtos") << "ddd, d mmm" << afternoon << "ter, 5 mar";
        // The quotes around "de" are needed, because a bare "d" would be replaced by the day.
        QTest::newRow("nomes longos") << "dddd, d 'de' mmmm" << afternoon << "terça-feira, 5 de março";
        QTest::newRow("data curta") << "ddddd" << afternoon << "05/03/2024";
        QTest::newRow("data longa") << "dddddd" << afternoon << "terça-feira, 5 de março de 2024";
        QTest::newRow("c com hora") << "c" << afternoon << "05/03/2024 14:07:09";
        // "c" leaves out a time of midnight, so a date stored without a time prints as a date
        // alone.
        QTest::newRow("c à meia-noite") << "c" << midnight << "31/12/2023";
        QTest::newRow("hora curta e longa") << "t|tt" << afternoon << "14:07|14:07:09";
        // An am/pm mark later in the picture switches the hour before it to twelve-hour counting:
        // 14 becomes 2 and midnight becomes 12. The mark is written in the case used in the
        // picture.
        QTest::newRow("doze horas") << "h:nn am/pm" << afternoon << "2:07 pm";
        QTest::newRow("doze horas maiúsculo") << "hh:nn AM/PM" << midnight << "12:00 AM";
        QTest::newRow("a/p") << "ha/p" << afternoon << "2p";
        QTest::newRow("mês para SQL") << "mm/dd/yyyy" << afternoon << "03/05/2024";
        QTest::newRow("mês e ano") << "mm/yyyy" << afternoon << "03/2024";
        QTest::newRow("sábado") << "dddd" << QDateTime(QDate(2024, 3, 9), QTime(8, 0)) << "sábado";
        QTest::newRow("domingo") << "ddd" << QDateTime(QDate(2024, 3, 10), QTime(8, 0)) << "dom";
        QTest::newRow("texto entre aspas com letras") << "\"Emitido em\" dd" << afternoon << "Emitido em 05";
    }
    void formatDateTime()
    {
        QFETCH(QString, picture);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTime(picture, value), expected);
    }

    void formatDateOnly()
    {
        QCOMPARE(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(2024, 1, 2)), QStringLiteral("02/01/2024"));
        QCOMPARE(FormatDateTime(QString(), QDate(2024, 1, 2)), QStringLiteral("02/01/2024"));
        // An invalid date gives an empty text, even with a full picture.
        QCOMPARE(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
    }

    void masks_data()
    {
        // A mask has three parts split by semicolons: the positions, 1 or 0 for storing the
        // literals or not, and the character shown for blanks. When the third part is empty, the
        // blank is "_".
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("complete");
        QTest::newRow("cpf") << "999.999.999-99;0;" << "12345678901" << "123.456.789-01" << "12345678901" << true;
        QTest::newRow("cpf já formatado") << "999.999.999-99;0;" << "123.456.789-01" << "123.456.789-01" << "12345678901" << true;
        // A "9" is an optional digit, so a half-filled value still counts as complete. A "0" is
        // required, which is why "0503" in the date mask further down does not.
        QTest::newRow("cpf pela metade") << "999.999.999-99;0;" << "12345" << "123.45_.___-__" << "12345" << true;
        QTest::newRow("cpf com espaço como branco") << "999.999.999-99;0; " << "123" << "123.   .   -  " << "123" << true;
        QTest::newRow("data") << "00/00/0000;0;" << "05032024" << "05/03/2024" << "05032024" << true;
        QTest::newRow("data incompleta") << "00/00/0000;0;" << "0503" << "05/03/____" << "0503" << false;
        QTest::newRow("data vazia") << "00/00/0000;0;" << "" << "__/__/____" << "" << false;
        QTest::newRow("data com literais salvos") << "99/99/9999;1;_" << "05032024" << "05/03/2024" << "05/03/2024" << true;
        // With literals stored, blanks are saved as spaces whatever blank the screen shows, so an
        // empty date is stored as separators and spaces, not as an empty text.
        QTest::newRow("literais salvos vazio") << "99/99/9999;1;_" << "" << "__/__/____" << "  /  /    " << true;
        QTest::newRow("cnpj salvo") << "99.999.999/9999-99;1;_" << "12345678000195" << "12.345.678/0001-95" << "12.345.678/0001-95" << true;
        QTest::newRow("letras maiúsculas") << ">LL;0;_" << "sp" << "SP" << "SP" << true;
        // A character that doesn't fit its position is skipped and the next one is tried: the "a"
        // vanishes and the digits close up.
        QTest::newRow("letra onde vai dígito é pulada") << "00000-000;0;" << "1a2345678" << "12345-678" << "12345678" << true;
        QTest::newRow("cep com exclamação") << "!99999-999;0;_" << "12345678" << "12345-678" << "12345678" << true;
        // The backslash turns "A", otherwise a mask code, into a literal. It is shown but not
        // stored, as the flag is 0.
        QTest::newRow("literal escapado") << "\\A000;0;_" << "123" << "A123" << "123" << true;
        QTest::newRow("sublinhado é espaço") << "00_00;0;_" << "1234" << "12 34" << "1234" << true;
        QTest::newRow("placa") << ">LLL-0000;0;_" << "abc1234" << "ABC-1234" << "ABC1234" << true;
        QTest::newRow("sem máscara") << "" << "livre" << "livre" << "livre" << true;
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(bool, complete);
        QCOMPARE(MaskApply(mask, raw), shown);
        QCOMPARE(MaskStrip(mask, shown), stored);
        // Stripping gives the same result from the raw text as from the shown one, so a caller may
        // pass a value that was never formatted.
        QCOMPARE(MaskStrip(mask, raw), stored);
        QCOMPARE(MaskIsComplete(mask, shown), complete);
    }

    void maskParts()
    {
        const EditMask m = EditMask::parse(QStringLiteral("999.999.999-99;0; "));
        QCOMPARE(m.positions, QStringLiteral("999.999.999-99"));
        QCOMPARE(m.saveLiterals, false);
        QCOMPARE(m.blank, QLatin1Char(' '));
        QCOMPARE(EditMask::parse(QStringLiteral("00/00/0000;0;")).blank, QLatin1Char('_'));
        // A mask without further parts stores its literals.
        QCOMPARE(EditMask::parse(QStringLiteral("00/00/0000")).saveLiterals, true);
        // A third argument overrides the blank that the mask itself names.
        QCOMPARE(MaskApply(QStringLiteral("00/00/0000;0;"), QStringLiteral("0503"), QLatin1Char(' ')),
                 QStringLiteral("05/03/    "));
        // The optional digits may be blank, but a letter in their place makes the value
        // incomplete.
        QCOMPARE(MaskIsComplete(QStringLiteral("999.999.999-99;0;"), QStringLiteral("123.45a.789-01")), false);
    }

    void qtInputMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        // Qt gives the digit codes the opposite meaning: its "0" is optional and its "9" is
        // required, so the two are swapped. The storing flag has no place in a Qt mask and is
        // dropped.
        QTest::newRow("cpf") << "999.999.999-99;0;" << "000.000.000-00;_";
        QTest::newRow("data obrigatória") << "00/00/0000;0; " << "99/99/9999; ";
        QTest::newRow("maiúsculas e literal especial") << ">LL-A;0;_" << ">AA-N;_";
        // "H" asks for a hexadecimal digit in a Qt mask, so the escape has to be kept in the
        // translation.
        QTest::newRow("literal que é comando no Qt") << "\\H00;1;_" << "\\H99;_";
    }
    void qtInputMask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(MaskToQtInputMask(mask), expected);
    }
};

PDV_TEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
