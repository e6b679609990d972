// Two tills on the private server selling at the same time through the real item road and F8:
// every sale written, none cancelled, every item the printer kept in the database, stock, the
// PAF registers and the cash movements exact. bench/bench_doiscaixas runs the long version.
#include <tests/sale/doiscaixas.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>

class TstDoisCaixas : public QObject {
    Q_OBJECT

private slots:
    void doisCaixasAoMesmoTempo()
    {
        const int vendas = qEnvironmentVariableIsSet("PDV_DOIS_CAIXAS_VENDAS")
                               ? qEnvironmentVariableIntValue("PDV_DOIS_CAIXAS_VENDAS")
                               : 40;
        const ResultadoDoisCaixas r = rodaDoisCaixas(TestSupport::buildPath("CAIXA_CONCORRENTE"), vendas);
        qInfo("%d vendas em %lld ms, %d conflitos tentados de novo", r.vendas, r.ms, r.conflitos);
        // The boxes the tills showed tell why a check failed.
        QVERIFY2(r.falhas.isEmpty(), qPrintable((r.falhas + r.mensagens).join(QLatin1Char('\n'))));
        QVERIFY2(r.mensagens.isEmpty(), qPrintable(r.mensagens.join(QLatin1Char('\n'))));
    }
};

PDV_TEST_GUILESS_MAIN(TstDoisCaixas)
#include "tst_doiscaixas.moc"
