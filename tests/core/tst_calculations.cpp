/*
 * Checks the interest, percentage, ICMS rate and payment condition calculations against fixed
 * results, mostly through data tables. Amounts travel as text and are converted by money(), so
 * that cents are compared exactly and not as floating point. The state's own rate reaches the ICMS
 * function through a lookup, which is replaced by a recording lambda in one test and read from a
 * temporary database in another. The payment text is likewise tested from a filled structure and
 * from a table row.
 */
#include <core/calculations.h>
#include <core/fbdatabase.h>

#include <tests/support/tempdatabase.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

namespace {
using TestSupport::money;
} // namespace

class TstCalculations : public QObject {
    Q_OBJECT
private slots:
    // "S" is simple and "C" compound interest on a monthly rate with 30 days to the month; the
    // result is the interest alone. Two compound months at 10% on 100 give 121 - 100 = 21.
    void juros_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("taxa");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("expected");
        QTest::newRow("simples um mês") << "S" << "100" << "3" << 30 << "3";
        QTest::newRow("composto dois meses") << "C" << "100" << "10" << 60 << "21";
        // 1 / 30 is cut to 0.03333, times 30 days gives 0.9999%, and on 10000 that is 99.99 and
        // not 100. Rounding the daily rate at another step would change this result.
        QTest::newRow("taxa diária truncada em cinco casas") << "S" << "10000" << "1" << 30 << "99.99";
        QTest::newRow("simples arredonda o centavo") << "S" << "10" << "2" << 1 << "0.01";
        // Half a month is a fractional exponent: 1000 * (1.02^0.5 - 1) is about 9.9505, hence
        // 9.95.
        QTest::newRow("composto meio mês") << "C" << "1000" << "2" << 15 << "9.95";
        QTest::newRow("sem dias") << "S" << "100" << "3" << 0 << "0";
    }
    void juros()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, taxa);
        QFETCH(int, dias);
        QFETCH(QString, expected);
        QCOMPARE(CalculaJuros(tipo, money(valor), money(taxa), dias).toPlainString(), expected);
    }

    void percentual_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("doze e meio") << "200" << "12.5" << "25";
        // 50% of 0.05 is 0.025, a tie that must round away from zero; the next row asks the same
        // of the negative side.
        QTest::newRow("meio centavo sobe") << "0.05" << "50" << "0.03";
        QTest::newRow("meio centavo negativo desce") << "-0.05" << "50" << "-0.03";
        QTest::newRow("abaixo do meio") << "10.01" << "0.1" << "0.01";
    }
    void percentual()
    {
        QFETCH(QString, valor);
        QFETCH(QString, percentual);
        QFETCH(QString, expected);
        QCOMPARE(CalculaPercentual(money(valor), money(percentual)).toPlainString(), expected);
    }

    void aliquotaICMS_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("importado");
        QTest::addColumn<int>("expected");
        QTest::newRow("SP para BA") << "SP" << "BA" << "000" << "N" << 7;
        QTest::newRow("BA para SP") << "BA" << "SP" << "000" << "N" << 12;
        QTest::newRow("entre sul e sudeste") << "RS" << "SP" << "000" << "N" << 12;
        QTest::newRow("exterior") << "SP" << "EX" << "000" << "N" << 0;
        // The 4% needs three things at once: the "S" mark, a first CST digit for an imported
        // origin and an accepted ending. The rows below break one at a time: "N", the ending 40,
        // and the first digit 5 each fall back to 7.
        QTest::newRow("importado") << "SP" << "BA" << "100" << "S" << 4;
        QTest::newRow("importado CST 90") << "BA" << "SP" << "890" << "S" << 4;
        QTest::newRow("origem importada sem marca") << "SP" << "BA" << "100" << "N" << 7;
        QTest::newRow("CST fora da lista") << "SP" << "BA" << "140" << "S" << 7;
        QTest::newRow("origem nacional") << "SP" << "BA" << "500" << "S" << 7;
        QTest::newRow("mesmo estado") << "SP" << "SP" << "000" << "N" << 18;
    }
    void aliquotaICMS()
    {
        QFETCH(QString, origem);
        QFETCH(QString, destino);
        QFETCH(QString, cst);
        QFETCH(QString, importado);
        QFETCH(int, expected);
        QStringList asked;
        const AliquotaEstadoLookup lookup = [&asked](const QString &uf) {
            asked.append(uf);
            return Currency(18);
        };
        QCOMPARE(GetAliquotaICMS(origem, destino, cst, QString(), importado, lookup), Currency(expected));
        // The lookup must be consulted when both states are equal and not otherwise, so an
        // interstate sale never depends on the state table.
        QCOMPARE(asked.isEmpty(), origem != destino);
    }

    void aliquotaDoEstadoNoBanco()
    {
        TestSupport::TempDatabase temp;
        FbDatabase &db = temp.db();
        // The lookup is created before the table exists and used again after it does, so the query
        // has to run on each call.
        const AliquotaEstadoLookup lookup = aliquotaEstadoDoBanco(db);
        // Without the table the failure reaches the caller instead of a rate of 0.
        QVERIFY_THROWS_EXCEPTION(FbError, GetAliquotaICMS(QStringLiteral("SP"), QStringLiteral("SP"), QStringLiteral("000"),
                                                          QString(), QStringLiteral("N"), lookup));
        db.executeImmediate(QStringLiteral("create table ESTADO (EST_SIG char(2) not null, EST_ICM numeric(15,2))"));
        db.executeImmediate(QStringLiteral("insert into ESTADO values ('SP', 18)"));
        db.executeImmediate(QStringLiteral("insert into ESTADO values ('RJ', null)"));
        QCOMPARE(lookup(QStringLiteral("SP")), Currency(18));
        // A null rate and an unknown state both count as 0, whereas a missing table throws.
        QCOMPARE(lookup(QStringLiteral("RJ")), Currency(0));
        QCOMPARE(lookup(QStringLiteral("XX")), Currency(0));
        QCOMPARE(GetAliquotaICMS(QStringLiteral("SP"), QStringLiteral("SP"), QStringLiteral("000"), QString(),
                                 QStringLiteral("N"), lookup), Currency(18));
    }

    void condicaoPagamento()
    {
        CondicaoPagamento c;
        c.parcelas = 1;
        QCOMPARE(TextoCondicaoPagamento(c), QStringLiteral("\rVenda em 1 vez\n"));
        c.parcelas = 3;
        QCOMPARE(TextoCondicaoPagamento(c), QStringLiteral("\rVenda em 3 vezes\n"));
        c.parcelas = 0;
        QCOMPARE(TextoCondicaoPagamento(c), QString());
        // With type "F" the filled day slots are counted and parcelas is ignored: slots 0 and 5
        // give 2 despite the 9, and the gap between them does no harm.
        c.tipo = QStringLiteral("F");
        c.parcelas = 9;
        c.dias[0] = 30;
        c.dias[5] = 60;
        QCOMPARE(TextoCondicaoPagamento(c), QStringLiteral("\rVenda em 2 vezes\n"));

        TestSupport::TempDatabase temp;
        FbDatabase &db = temp.db();
        QString columns;
        // Makes the columns CDP_C01 to CDP_C12, with the number padded to two digits. Filling the
        // last one below shows that all twelve are read.
        for (int i = 1; i <= 12; ++i)
            columns += QStringLiteral(", CDP_C%1 integer").arg(i, 2, 10, QLatin1Char('0'));
        db.executeImmediate(QStringLiteral("create table CONDICAOPAGTO (CDP_COD integer not null, CDP_TIP char(1), "
                                           "CDP_NRP integer") + columns + QStringLiteral(")"));
        db.executeImmediate(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_TIP, CDP_NRP) values (1, 'N', 4)"));
        db.executeImmediate(QStringLiteral("insert into CONDICAOPAGTO (CDP_COD, CDP_TIP, CDP_NRP, CDP_C01, CDP_C02, CDP_C12) "
                                           "values (2, 'F', 0, 30, 60, 90)"));
        QCOMPARE(TextoCondicaoPagamento(db, 1), QStringLiteral("\rVenda em 4 vezes\n"));
        QCOMPARE(TextoCondicaoPagamento(db, 2), QStringLiteral("\rVenda em 3 vezes\n"));
        // A code with no row gives an empty text, not an error.
        QCOMPARE(TextoCondicaoPagamento(db, 3), QString());
    }
};

PDV_TEST_GUILESS_MAIN(TstCalculations)
#include "tst_calculations.moc"
