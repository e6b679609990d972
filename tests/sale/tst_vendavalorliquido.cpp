// The header's reductions spread over the sale items: shares by subtotal, the remainder on the
// last participating item, items that take no discount left whole.
#include <sale/vendavalorliquido.h>

#include <core/clientdataset.h>
#include <core/currency.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

Currency c(const QString &t) { return Currency::fromString(t); }

} // namespace

class TstVendaValorLiquido : public QObject {
    Q_OBJECT

private slots:
    void calcula_data()
    {
        QTest::addColumn<QString>("cabecalho"); // field=value, ...
        QTest::addColumn<QString>("itens");     // subtotal:MOI_PDP:MOI_PMO, ...
        QTest::addColumn<bool>("todos");        // promotional items share too
        QTest::addColumn<QString>("partes");    // MOI_DAF of each item

        QTest::newRow("tres iguais, resto no ultimo") << "MOV_DES=10" << "10:S:N,10:S:N,10:S:N" << false
                                                   << "3.33,3.33,3.34";
        QTest::newRow("proporcional ao subtotal") << "MOV_DSP=4,MOV_DES=6" << "25:S:N,75:S:N" << false << "2.5,7.5";
        QTest::newRow("item sem desconto fica inteiro") << "MOV_DES=10" << "50:N:N,25:S:N,25:S:N" << false
                                                      << "0,5,5";
        QTest::newRow("promocao fora do rateio") << "MOV_DES=10" << "20:S:S,20:S:N" << false << "0,10";
        QTest::newRow("promocao no rateio quando todos") << "MOV_DES=10" << "20:S:S,20:S:N" << true << "5,5";
        QTest::newRow("cashback e desconto adicional") << "MOV_CSB=3,MOV_DAD=1" << "10:S:N,30:S:N" << false << "1,3";
        QTest::newRow("acrescimo e frete aumentam o liquido") << "MOV_ACR=4,MOV_VFR=2" << "10:S:N,20:S:N" << false
                                                            << "-2,-4";
        QTest::newRow("meio centavo de acrescimo sobe") << "MOV_ACR=0.05" << "10:S:N,10:S:N" << false << "-0.02,-0.03";
        QTest::newRow("meio centavo de desconto sobe") << "MOV_DES=0.05" << "10:S:N,10:S:N" << false << "0.03,0.02";
        QTest::newRow("sem reducao") << "" << "10:S:N,5:N:N" << false << "0,0";
        // Nothing takes part: the whole sale carries its freight and surcharge, never lost.
        QTest::newRow("nenhum item participa: todos no rateio") << "MOV_DES=10" << "10:N:N,5:N:N" << false << "6.67,3.33";
        QTest::newRow("frete sem item com desconto") << "MOV_VFR=3" << "10:N:N,20:N:S" << false << "-1,-2";
    }
    void calcula()
    {
        QFETCH(QString, cabecalho);
        QFETCH(QString, itens);
        QFETCH(bool, todos);
        QFETCH(QString, partes);

        TClientDataSet cab;
        for (const char *f : {"MOV_DES", "MOV_CSB", "MOV_DSP", "MOV_DAD", "MOV_ACR", "MOV_VFR"})
            cab.AddField(QLatin1String(f), ftCurrency);
        cab.CreateDataSet();
        cab.Append();
        for (const QString &par : cabecalho.split(QLatin1Char(','), Qt::SkipEmptyParts))
            cab.FieldByName(par.section(QLatin1Char('='), 0, 0))->SetAsCurrency(c(par.section(QLatin1Char('='), 1)));
        cab.Post();

        TClientDataSet it;
        it.AddField(QStringLiteral("SUBTOTAL"), ftCurrency);
        it.AddField(QStringLiteral("MOI_PDP"), ftString, 1);
        it.AddField(QStringLiteral("MOI_PMO"), ftString, 1);
        it.AddField(QStringLiteral("PERMITE_DESCONTO"), ftInteger);
        it.AddField(QStringLiteral("BASE_DESCONTO"), ftCurrency);
        it.AddField(QStringLiteral("MOI_VLQ"), ftCurrency);
        it.AddField(QStringLiteral("MOI_DAF"), ftCurrency);
        it.AddAggregate(QStringLiteral("AgrPERMITE_DESCONTO"), QStringLiteral("sum(PERMITE_DESCONTO)"));
        it.AddAggregate(QStringLiteral("AgrBASE_DESCONTO"), QStringLiteral("sum(BASE_DESCONTO)"));
        it.CreateDataSet();
        for (const QString &i : itens.split(QLatin1Char(','))) {
            it.Append();
            it.FieldByName(QStringLiteral("SUBTOTAL"))->SetAsCurrency(c(i.section(QLatin1Char(':'), 0, 0)));
            it.FieldByName(QStringLiteral("MOI_PDP"))->SetAsString(i.section(QLatin1Char(':'), 1, 1));
            it.FieldByName(QStringLiteral("MOI_PMO"))->SetAsString(i.section(QLatin1Char(':'), 2, 2));
            it.Post();
        }
        it.Last();

        TVendaValorLiquido::CalculaValorLiquido(cab, it, todos);

        QCOMPARE(it.RecNo(), 1);
        const QStringList esperadas = partes.split(QLatin1Char(','));
        Currency soma;
        int n = 0;
        for (it.First(); !it.Eof(); it.Next(), ++n) {
            const Currency parte = it.FieldByName(QStringLiteral("MOI_DAF"))->AsCurrency();
            QCOMPARE(parte, c(esperadas.at(n)));
            QCOMPARE(it.FieldByName(QStringLiteral("MOI_VLQ"))->AsCurrency(),
                     it.FieldByName(QStringLiteral("SUBTOTAL"))->AsCurrency() - parte);
            soma += parte;
        }
        QCOMPARE(n, int(esperadas.size()));
        // Whatever the shares, they add up to the reduction when anything takes part.
        if (soma != Currency()) {
            Currency reducao;
            for (const char *f : {"MOV_DES", "MOV_CSB", "MOV_DSP", "MOV_DAD"})
                reducao += cab.FieldByName(QLatin1String(f))->AsCurrency();
            reducao = reducao - cab.FieldByName(QStringLiteral("MOV_ACR"))->AsCurrency()
                      - cab.FieldByName(QStringLiteral("MOV_VFR"))->AsCurrency();
            QCOMPARE(soma, reducao);
        }
    }
};

PDV_TEST_MAIN(TstVendaValorLiquido)
#include "tst_vendavalorliquido.moc"
