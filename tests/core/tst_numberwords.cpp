/*
 * Checks how money amounts and integers are turned into Portuguese words. Two data-driven tests
 * feed decimal texts through Currency into ValorPorExtenso, which names reais and centavos, and
 * into NumeroPorExtenso, which writes bare numbers. The other two tests call the range limits and
 * the smaller helpers directly. A refused number shows a message and gives an empty text, so a
 * MessageRecorder is set up before the NumeroPorExtenso calls to catch what is shown.
 */
#include <core/numberwords.h>

#include <tests/support/messagerecorder.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

namespace {
using TestSupport::money;
} // namespace

class TstNumberWords : public QObject {
    Q_OBJECT
private slots:
    void valorPorExtenso_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << "0" << "zero";
        QTest::newRow("um real") << "1" << "um real";
        QTest::newRow("cento e um") << "101" << "cento e um reais";
        QTest::newRow("cem") << "100" << "cem reais";
        QTest::newRow("cem mil") << "100000" << "cem mil reais";
        QTest::newRow("mil e duzentos com centavos") << "1234,56"
                                                     << "um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos";
        QTest::newRow("um centavo") << "0,01" << "um centavo";
        QTest::newRow("só centavos") << "0,45" << "quarenta e cinco centavos";
        QTest::newRow("um milhão e um real") << "1000001" << "um milhão, um real";
        // An amount that ends at the millions takes "de" before "reais"; with a thousands group
        // after it, as in the next row, the "de" goes away.
        QTest::newRow("milhões redondos") << "2000000" << "dois milhões de reais";
        QTest::newRow("milhão e mil") << "1001000" << "um milhão, um mil reais";
        QTest::newRow("mil redondo") << "1000" << "um mil reais";
        QTest::newRow("dezenove") << "19" << "dezenove reais";
        QTest::newRow("três com acento") << "3" << "três reais";
        QTest::newRow("sinal não escrito") << "-2,50" << "dois reais e cinquenta centavos";
        // Half a centavo goes to the even neighbour: 12,5 centavos become 12 and, in the next row,
        // 13,5 become 14.
        QTest::newRow("meio centavo para o par") << "0,125" << "doze centavos";
        QTest::newRow("meio centavo para o par acima") << "0,135" << "quatorze centavos";
        QTest::newRow("trilhões") << "900000000000000" << "novecentos trilhões de reais";
        // Rounding has to come before the split into reais and centavos: 199,99 centavos become
        // 200, so the words are two reais with no centavos part.
        QTest::newRow("centavos que completam um real") << "1,9999" << "dois reais";
    }
    void valorPorExtenso()
    {
        QFETCH(QString, valor);
        QFETCH(QString, expected);
        bool ok = false;
        const Currency v = Currency::fromString(valor, &ok);
        QVERIFY(ok);
        QCOMPARE(ValorPorExtenso(v), expected);
    }

    void numeroPorExtenso_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("expected");
        // The groups are joined with "e" and the centavos follow as one more bare number, so
        // 1234,56 reads as 1234 and then 56 with no currency name.
        QTest::newRow("mil e duzentos") << "1234,56" << "Um Mil e Duzentos e Trinta e Quatro e Cinquenta e Seis";
        QTest::newRow("cem") << "100" << "cem";
        QTest::newRow("só centavos") << "0,50" << "Cinquenta";
        // Zero gives an empty text here, while InteiroPorExtenso(0) gives "zero".
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("mil redondo") << "1000" << "Um Mil";
        QTest::newRow("mil e centavos") << "1000,05" << "Um Mil e Cinco";
        QTest::newRow("dez e onze") << "110,11" << "Cento e Dez e Onze";
        QTest::newRow("tres sem acento") << "3" << "Tres";
        // One centavo more is 1000000, which outOfRange expects to be refused.
        QTest::newRow("maior valor") << "999999,99"
                                     << "Novecentos e Noventa e Nove Mil e Novecentos e Noventa e Nove e Noventa e Nove";
    }
    void numeroPorExtenso()
    {
        QFETCH(QString, valor);
        QFETCH(QString, expected);
        // Must exist before the call, so that a message shown for a valid amount makes the test
        // fail.
        MessageRecorder recorder;
        QCOMPARE(NumeroPorExtenso(money(valor.toLatin1().constData())), expected);
        QVERIFY(recorder.shown().isEmpty());
    }

    void outOfRange()
    {
        // One recorder spans the three refused calls, so the texts are compared in call order: two
        // from the Currency form, then one from the integer form, whose stated limit has no
        // centavos.
        MessageRecorder recorder;
        QCOMPARE(NumeroPorExtenso(money("1000000")), QString());
        QCOMPARE(NumeroPorExtenso(money("-0,01")), QString());
        QCOMPARE(InteiroPorExtenso(1000000), QString());
        QCOMPARE(recorder.texts(),
                 QStringList({QStringLiteral("O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor que 999.999,99. Se não for corrigido o número não será escrito por extenso."),
                              QStringLiteral("O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor que 999.999,99. Se não for corrigido o número não será escrito por extenso."),
                              QStringLiteral("O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor que 999.999. Se não for corrigido o número não será escrito por extenso.")}));
    }

    void inteiroECentena()
    {
        QCOMPARE(InteiroPorExtenso(0), QStringLiteral("zero"));
        QCOMPARE(InteiroPorExtenso(21015), QStringLiteral("Vinte e Um Mil e Quinze"));
        QCOMPARE(InteiroPorExtenso(999999), QStringLiteral("Novecentos e Noventa e Nove Mil e Novecentos e Noventa e Nove"));
        // A group is passed as three digits with leading zeros. "000" gives an empty text, and
        // "100" is a case of its own: "cem" alone, but "Cento" once something follows.
        QCOMPARE(CentenaPorExtenso(QStringLiteral("000")), QString());
        QCOMPARE(CentenaPorExtenso(QStringLiteral("100")), QStringLiteral("cem"));
        QCOMPARE(CentenaPorExtenso(QStringLiteral("101")), QStringLiteral("Cento e Um"));
        QCOMPARE(CentenaPorExtenso(QStringLiteral("010")), QStringLiteral("Dez"));
        QCOMPARE(CentenaPorExtenso(QStringLiteral("217")), QStringLiteral("Duzentos e Dezessete"));
        QCOMPARE(CentenaPorExtensoInteiro(QStringLiteral("340")), QStringLiteral("Trezentos e Quarenta"));
        QCOMPARE(EscolheTexto(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
        QCOMPARE(EscolheTextoInteiro(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    }
};

PDV_TEST_GUILESS_MAIN(TstNumberWords)
#include "tst_numberwords.moc"
