/*
 * Checks the check-digit, tag and bit helpers against fixed inputs whose answers can be worked out
 * by hand. A data slot feeds rows to the test slot it is named after, which runs once per row.
 * Refused input shows up in two ways: the EAN-13 helper answers 0 and shows a message that a
 * recorder catches, while the modulo 10 and tag helpers throw EConvertError. No state passes from
 * one slot to the next.
 */
#include <core/checkdigits.h>

#include <platform/pdverror.h>
#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstCheckDigits : public QObject {
    Q_OBJECT
private slots:
    void ean13_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("digito");
        // Weights 1 and 3 alternate from the left and the digit fills the sum up to the next ten.
        // For 789100000001 that is 7 + 24 + 9 + 3 + 3 = 46, so 4.
        QTest::newRow("soma 3") << "000000000001" << "7";
        QTest::newRow("soma 46") << "789100000001" << "4";
        QTest::newRow("soma terminada em zero") << "000000000000" << "0";
        QTest::newRow("código real") << "789835741001" << "5";
    }
    void ean13()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, digito);
        MessageRecorder recorder;
        QCOMPARE(DigitoEAN13(codigo), digito);
        QVERIFY(recorder.shown().isEmpty());
    }

    void ean13Refused_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("onze dígitos") << "78910000001";
        QTest::newRow("letra entre os doze") << "78910000000A";
        // Twelve characters with the space counted, so a length check alone would let it through.
        QTest::newRow("espaço entre os doze") << "7891000 0001";
    }
    void ean13Refused()
    {
        QFETCH(QString, codigo);
        MessageRecorder recorder;
        QCOMPARE(DigitoEAN13(codigo), QStringLiteral("0"));
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Erro:Informe os 12 Dígitos do Código! Informado: ") + codigo});
    }

    void modulo11_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("dois");
        QTest::addColumn<QString>("digito");
        // Weights run from 9 at the rightmost digit down to 2, then start again: 3x9 + 2x8 + 1x7 =
        // 50, 50 mod 11 = 6, 11 - 6 = 5.
        QTest::newRow("soma 50") << "123" << false << "5";
        QTest::newRow("só os dígitos contam") << "1-2.3" << false << "5";
        QTest::newRow("resto 0 dá zero") << "0" << false << "0";
        QTest::newRow("resto 1 dá zero") << "5" << false << "0";
        QTest::newRow("pesos recomeçam em 9") << "1111111111" << false << "5";
        // The second digit is worked out over 1235: 45 + 24 + 14 + 6 = 89, which leaves 1 and so
        // gives 0.
        QTest::newRow("dois dígitos") << "123" << true << "50";
    }
    void modulo11()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, dois);
        QFETCH(QString, digito);
        QCOMPARE(DigitoModulo11(codigo, dois), digito);
    }

    void modulo10_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("digito");
        // Weights 1 and 2 alternate from the left, and a two-figure product adds its figures: 3 +
        // 1 + 5 + 0 + 3 + 0 = 12, so 8.
        QTest::newRow("São Paulo") << "355030" << "8";
        QTest::newRow("Rio de Janeiro") << "330455" << "7";
        QTest::newRow("soma múltipla de 10") << "0" << "0";
    }
    void modulo10()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, digito);
        QCOMPARE(DigitoModulo10(codigo), digito);
        QVERIFY_THROWS_EXCEPTION(EConvertError, DigitoModulo10(QStringLiteral("35A030")));
    }

    void municipio_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        QTest::newRow("São Paulo") << "3550308" << true;
        QTest::newRow("dígito errado") << "3550309" << false;
        QTest::newRow("exterior") << "9999999" << true;
        // The modulo 10 rule gives 0 for 520393 (sum 30), so this code passes only as an
        // exception.
        QTest::newRow("criado fora da regra") << "5203939" << true;
        QTest::newRow("estado inexistente") << "9950308" << false;
        QTest::newRow("município 0000") << "3500001" << false;
        QTest::newRow("seis dígitos") << "355030" << false;
        QTest::newRow("com letra") << "35503O8" << false;
    }
    void municipio()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QCOMPARE(CodigoMunicipioValido(codigo), valido);
    }

    void cheque()
    {
        // 1x4 + 2x3 + 3x2 = 16; 160 mod 11 = 6.
        QCOMPARE(DigitoControleCheque(QStringLiteral("123")), QStringLiteral("6"));
        // 9x3 + 1x2 = 29; 290 mod 11 = 4.
        QCOMPARE(DigitoControleCheque(QStringLiteral("91")), QStringLiteral("4"));
    }

    void epc()
    {
        // Header 0x30, filter, partition 5, then the company prefix and the item reference.
        const auto build = [](quint32 header14, quint32 prefix, quint32 item) {
            // The padding fixes each field's width but never cuts, so a prefix of 2^24 or more, or
            // an item of 2^20 or more, would shift all that follows. The 58 bits are then filled
            // with zeros to 96, which makes 24 hex digits.
            QString bits = QString::number(header14, 2).rightJustified(14, QLatin1Char('0'))
                + QString::number(prefix, 2).rightJustified(24, QLatin1Char('0'))
                + QString::number(item, 2).rightJustified(20, QLatin1Char('0'));
            bits = bits.leftJustified(96, QLatin1Char('0'));
            QString hex;
            for (int i = 0; i < 96; i += 4)
                hex += QString::number(bits.mid(i, 4).toInt(nullptr, 2), 16).toUpper();
            return hex;
        };
        const QString tag = build(0b00110000011101, 789100, 12345);
        QVERIFY(tag.startsWith(QStringLiteral("3074")));
        QCOMPARE(EPCParaEAN(tag), QStringLiteral("0789100123450"));
        QCOMPARE(EPCParaEAN(tag.toLower()), QStringLiteral("0789100123450"));
        // Filter 2 instead of 3: the item is padded to six places, 012345. With filter 3 it keeps
        // five and a last digit follows, 0 here, which is also the EAN-13 digit of 078910012345
        // (sum 90).
        const QString otherFilter = build(0b00110000010101, 789100, 12345);
        QCOMPARE(EPCParaEAN(otherFilter), QStringLiteral("0789100012345"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, EPCParaEAN(QStringLiteral("3074")));
    }

    void bits()
    {
        QCOMPARE(IntToBin(0, 5), QStringLiteral("101"));
        QCOMPARE(IntToBin(8, 5), QStringLiteral("00000101"));
        // A width smaller than the number keeps its lowest digits: 101 becomes 01.
        QCOMPARE(IntToBin(2, 5), QStringLiteral("01"));
        QCOMPARE(IntToBin(0, 0), QString());
        QCOMPARE(IntToBin(3, -4), QStringLiteral("000"));
        QCOMPARE(BinToInt(QStringLiteral("101")), qint64(5));
        QCOMPARE(BinToInt(QStringLiteral("0010")), qint64(2));
        QVERIFY(BitLigado(5, 1));
        QVERIFY(!BitLigado(5, 2));
        QVERIFY(BitLigado(5, 4));
        QVERIFY(BitLigado(512, 512));
        QVERIFY(!BitLigado(1024, 1024)); // above bit 9
        QVERIFY(!BitLigado(5, 0));
    }
};

PDV_TEST_GUILESS_MAIN(TstCheckDigits)
#include "tst_checkdigits.moc"
