/*
 * Pins down the exact results of the text helpers: padding and alignment, accent and symbol
 * removal, document masks, Base64, money formats and small list or SQL texts. The functions are
 * called directly and share no state, so each check stands alone. The cases with many variants are
 * data-driven, and the remaining ones are plain comparisons grouped by subject.
 */
#include <core/textutils.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstTextUtils : public QObject {
    Q_OBJECT
private slots:
    void preencherZeros_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("mostraZero");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("completa com zeros") << 3 << true << qint64(7) << "007";
        // A zero that is not to be shown gives an empty text, not blanks of the column's width.
        QTest::newRow("zero sem mostrar") << 3 << false << qint64(0) << "";
        QTest::newRow("zero mostrado") << 3 << true << qint64(0) << "000";
        QTest::newRow("número maior não é cortado") << 2 << true << qint64(12345) << "12345";
        // The sign counts in the width: minus, two zeros and 42 make five characters.
        QTest::newRow("negativo mantém a largura") << 5 << true << qint64(-42) << "-0042";
        QTest::newRow("negativo mais largo que a coluna") << 3 << true << qint64(-12345) << "-12345";
        // Three digits and the sign need four characters in a column of three; nothing is cut.
        QTest::newRow("negativo que enche a coluna") << 3 << true << qint64(-123) << "-123";
    }
    void preencherZeros()
    {
        QFETCH(int, tamanho);
        QFETCH(bool, mostraZero);
        QFETCH(qint64, valor);
        QFETCH(QString, expected);
        QCOMPARE(PreencherZeros(tamanho, mostraZero, valor), expected);
    }

    void padding()
    {
        QCOMPARE(CompletaTexto(QStringLiteral("ABC"), 1, 5), QStringLiteral("ABC  "));
        // Positions count from 1: two characters from the third on are "CD".
        QCOMPARE(CompletaTexto(QStringLiteral("ABCDEF"), 3, 2), QStringLiteral("CD"));
        // With size 0 the result takes the length of the whole input: "BC" is padded to three
        // characters.
        QCOMPARE(CompletaTexto(QStringLiteral("ABC"), 2, 0), QStringLiteral("BC "));
        // "D" puts the text on the right and "E" on the left; a text already wider than the column
        // comes back whole.
        QCOMPARE(AlinhaTexto(QStringLiteral("12"), QStringLiteral("D"), 5), QStringLiteral("   12"));
        QCOMPARE(AlinhaTexto(QStringLiteral("12"), QStringLiteral("E"), 5), QStringLiteral("12   "));
        QCOMPARE(AlinhaTexto(QStringLiteral("1234567"), QStringLiteral("D"), 5), QStringLiteral("1234567"));
        // Unlike AlinhaTexto, this cuts a longer text to the size and keeps its left end.
        QCOMPARE(CompletaEsquerda(QStringLiteral("123456"), 4, QStringLiteral("0")), QStringLiteral("1234"));
        QCOMPARE(CompletaEsquerda(QStringLiteral("12"), 4, QStringLiteral("0")), QStringLiteral("0012"));
        QCOMPARE(Espacos(3), QStringLiteral("   "));
        // A negative count gives an empty text.
        QCOMPARE(Espacos(-1), QString());
        QCOMPARE(CompletaZeros(QStringLiteral("12"), 5, QStringLiteral("N")), QStringLiteral("00012"));
        // Zeros are added only for the type "N" here; "X" leaves the text alone, and an empty text
        // stays empty even with "N".
        QCOMPARE(CompletaZeros(QStringLiteral("12"), 5, QStringLiteral("X")), QStringLiteral("12"));
        QCOMPARE(CompletaZeros(QString(), 5, QStringLiteral("N")), QString());
    }

    void retiraCaracteresEspeciais_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("trocaE");
        QTest::addColumn<bool>("aspas");
        QTest::addColumn<QString>("expected");
        QTest::newRow("e comercial escapado") << "Ação & Cia" << true << false << "Acao &amp; Cia";
        // Only the sign itself goes; the blanks on both sides remain, hence two in a row.
        QTest::newRow("e comercial retirado") << "Ação & Cia" << false << false << "Acao  Cia";
        QTest::newRow("aspas retiradas") << "D'Ávila \"Ltda\"" << false << true << "DAvila Ltda";
        // With aspas false the apostrophe becomes a blank, while with true it vanishes and joins
        // the letters, as in "DAvila" above.
        QTest::newRow("apóstrofo vira branco sem retirar aspas") << "D'Ávila" << false << false << "D Avila";
        // The ordinal sign gives a blank before the existing one, hence two after N. CR, LF, the
        // feminine ordinal, the bar and the tab give five blanks after the 5, and the euro sign
        // becomes C. Blanks at the ends are trimmed.
        QTest::newRow("sinais e quebras viram brancos") << " Nº 5\r\nª|\t€uro " << false << false << "N  5     Curo";
        // The angle brackets leave no blank behind, and the slash is kept.
        QTest::newRow("maior e menor retirados") << "<b>negrito</b>" << false << false << "bnegrito/b";
        // Curved quotes are removed even with aspas false, unlike the straight apostrophe.
        QTest::newRow("aspas curvas retiradas") << "“citação”" << false << false << "citacao";
    }
    void retiraCaracteresEspeciais()
    {
        QFETCH(QString, texto);
        QFETCH(bool, trocaE);
        QFETCH(bool, aspas);
        QFETCH(QString, expected);
        QCOMPARE(RetiraCaracteresEspeciais(texto, trocaE, aspas), expected);
    }

    void accents()
    {
        QCOMPARE(LimpaTexto(QStringLiteral("Pão & 'Cia'")), QStringLiteral("Pao  Cia"));
        QCOMPARE(MinusculasComAcento(QStringLiteral("  JOÃO DA CONCEIÇÃO ")), QStringLiteral("joão da conceição"));
        // The remaining letters are put in lower case, and the accented first letter is handled
        // like any other.
        QCOMPARE(PrimeiraMaiuscula(QStringLiteral("ÁGUA SANITÁRIA")), QStringLiteral("Água sanitária"));
        QCOMPARE(PrimeiraMaiuscula(QStringLiteral("maçã")), QStringLiteral("Maçã"));
        QCOMPARE(PrimeiraMaiuscula(QString()), QString());
        QCOMPARE(MaiusculasAcentuadas(QStringLiteral("CAMISã POLO Ç ç")), QStringLiteral("CAMISÃ POLO Ç Ç"));
        // Code page 850 text read as Windows text: "AÇÃO" and "CAMINHÃO".
        QCOMPARE(ConverteAcentosDOS(QStringLiteral("A€ÇO#CAMINHÇO")), QStringLiteral("AÇÃO CAMINHÃO"));
        // The entity is recognised in any mix of upper and lower case.
        QCOMPARE(DesfazEscapeAmp(QStringLiteral("A&amp;B &AMP; C&Amp;")), QStringLiteral("A&B & C&"));
    }

    void numbersAndMasks()
    {
        QCOMPARE(SomenteNumeros(QStringLiteral("123.456.789-09")), QStringLiteral("12345678909"));
        QCOMPARE(MascaraCPFCNPJ(QStringLiteral("12345678909"), QStringLiteral("CPF")), QStringLiteral("123.456.789-09"));
        QCOMPARE(MascaraCPFCNPJ(QStringLiteral("11222333000181"), QStringLiteral("CNPJ")), QStringLiteral("11.222.333/0001-81"));
        // A document type other than CPF and CNPJ, such as this one, gets no mask.
        QCOMPARE(MascaraCPFCNPJ(QStringLiteral("X123"), QStringLiteral("RUC")), QStringLiteral("X123"));
        // The text is encoded as UTF-8 first: ç and ã take two bytes each and o one, and five
        // bytes make eight Base64 characters with one "=".
        QCOMPARE(CodificaBase64(QStringLiteral("ção")), QStringLiteral("w6fDo28="));
        // 120 bytes give 160 characters, split into lines of 76, 76 and 8: two breaks, with none
        // after the last line.
        const QString longText = CodificaBase64(QString(120, QLatin1Char('a')));
        QCOMPARE(longText.indexOf(QStringLiteral("\r\n")), 76);
        QCOMPARE(longText.count(QStringLiteral("\r\n")), 2);
        QVERIFY(!longText.endsWith(QStringLiteral("\r\n")));
    }

    void money()
    {
        const Currency v = Currency::fromString(QStringLiteral("1234,5"));
        // PYG has no cents here, so 1234.5 rounds up to 1.235. Mode 1 pads on the left to the
        // mask's length: the mask has eight characters and the number five, so three blanks are
        // added.
        QCOMPARE(FormatarMoeda(QStringLiteral("#,##0.00"), 1, true, v, QStringLiteral("PYG")), QStringLiteral("   1.235"));
        QCOMPARE(FormatarMoeda(QStringLiteral("#,##0.00"), 0, true, v), QStringLiteral("1.234,50"));
        // Mode 2 writes a dot as the decimal mark and also keeps the dot between thousands.
        QCOMPARE(FormatarMoeda(QStringLiteral("#,##0.00"), 2, false, v), QStringLiteral("1.234.50"));
        // The mask has no thousands mark and neither has the result; seven blanks and seven
        // characters fill its fourteen places.
        QCOMPARE(FormatarMoeda(QStringLiteral("##########0.00"), 1, false, v), QStringLiteral("       1234,50"));
        QCOMPARE(FormatarDecimalPonto(2, Currency::fromString(QStringLiteral("12,5"))), QStringLiteral("12.50"));
        // The fourth decimal is rounded, not cut: 0.1235 gives 0.124.
        QCOMPARE(FormatarDecimalPonto(3, Currency::fromString(QStringLiteral("0,1235"))), QStringLiteral("0.124"));
    }

    void smallTexts()
    {
        QCOMPARE(ContaOcorrencias(QStringLiteral("ab"), QStringLiteral("abcabab")), 3);
        // Matches don't overlap: "aaaa" holds "aa" at the first and third letters only.
        QCOMPARE(ContaOcorrencias(QStringLiteral("aa"), QStringLiteral("aaaa")), 2);
        QCOMPARE(ContaOcorrencias(QString(), QStringLiteral("abc")), 0);
        QCOMPARE(ContaOcorrencias(QStringLiteral("x"), QStringLiteral("abc")), 0);
        QCOMPARE(MontaListaIN(QStringLiteral(";"), QStringLiteral("PRO_COD;PRO_DES")), QStringLiteral("'PRO_COD','PRO_DES'"));
        QCOMPARE(MontaListaIN(QStringLiteral(";"), QString()), QString());
        // Everything from the word where on is cut, whatever its case, and the blank before it
        // stays.
        QCOMPARE(RetiraClausulaWhere(QStringLiteral("select * from CLIENTE Where CLI_COD = 1")),
                 QStringLiteral("select * from CLIENTE "));
        QCOMPARE(RetiraClausulaWhere(QStringLiteral("select * from CLIENTE")), QStringLiteral("select * from CLIENTE"));
    }

    void commaList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The list begins and ends with a comma, so each code lies between two commas and the
        // result must keep that form.
        QTest::newRow("do meio") << ",1,7,12," << "7" << ",1,12,";
        QTest::newRow("o último") << ",1,7," << "7" << ",1,";
        // Code 1 is not taken out of 17, because the match needs the commas on both sides.
        QTest::newRow("só o código inteiro") << ",17,7," << "1" << ",17,7,";
        QTest::newRow("ausente") << ",1,2," << "3" << ",1,2,";
    }
    void commaList()
    {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // Changes the list in place, which is why list itself is compared afterwards.
        removeFromCommaList(list, code);
        QCOMPARE(list, expected);
    }
};

PDV_TEST_GUILESS_MAIN(TstTextUtils)
#include "tst_textutils.moc"
