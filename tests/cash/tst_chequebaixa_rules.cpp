// The marks of the cheque write-off selection: the totals of named cheque sets, what a close with
// and without confirmation leaves, and the condition text callers put on CHEQUE.
#include <cash/chequebaixa_rules.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

namespace {

ChequeMarcado cheque(int cod, const char *valor, int mcx = 7, int per = 1)
{
    return ChequeMarcado{QDate(2026, 3, 5), mcx, per, cod, Currency::fromString(QLatin1String(valor))};
}

// 100, 50 and 25 in three cheques of one till entry.
QList<ChequeMarcado> tres()
{
    return {cheque(1, "100"), cheque(2, "50"), cheque(3, "25")};
}

} // namespace

class TstChequeBaixaRules : public QObject {
    Q_OBJECT

private slots:
    // Each set: the rows marked with F6 (by index), the F7 uses, then the totals.
    void totais_data()
    {
        QTest::addColumn<QList<int>>("f6");
        QTest::addColumn<int>("f7");
        QTest::addColumn<QString>("selecao");
        QTest::addColumn<QString>("naoSelecionado");
        QTest::newRow("first and third") << QList<int>{0, 2} << 0 << "125"
                                         << "50";
        QTest::newRow("one marked then unmarked") << QList<int>{1, 1} << 0 << "0"
                                                  << "175";
        QTest::newRow("F7 on a fresh list marks all") << QList<int>{} << 1 << "175"
                                                      << "0";
        QTest::newRow("F7 again unmarks all") << QList<int>{} << 2 << "0"
                                              << "175";
        QTest::newRow("F7 a third time marks all again") << QList<int>{} << 3 << "175"
                                                         << "0";
        QTest::newRow("F7 after a single mark still marks all") << QList<int>{1} << 1 << "175"
                                                                << "0";
    }
    void totais()
    {
        QFETCH(QList<int>, f6);
        QFETCH(int, f7);
        QFETCH(QString, selecao);
        QFETCH(QString, naoSelecionado);
        TChequeBaixaRules r;
        r.Totais(tres());
        for (int i : f6)
            r.alterna(i);
        for (int i = 0; i < f7; ++i)
            r.geral();
        QCOMPARE(r.totalMarcado(), Currency::fromString(selecao));
        QCOMPARE(r.totalNaoMarcado(), Currency::fromString(naoSelecionado));
        QCOMPARE(r.totalCheques(), Currency::fromString(QStringLiteral("175")));
        // Confirming keeps what the showing did.
        r.fecha(true);
        QCOMPARE(r.totalMarcado(), Currency::fromString(selecao));
    }

    // "Cancela" puts back the marks the form was shown with; F8 keeps them for the next showing.
    void fechamento()
    {
        TChequeBaixaRules r;
        r.Totais(tres());
        r.alterna(0);
        r.alterna(1);
        r.fecha(false);
        QVERIFY(r.marcados().isEmpty());
        QVERIFY(r.mSelecao().isEmpty());
        QCOMPARE(r.totalNaoMarcado(), Currency::fromString(QStringLiteral("175")));

        r.alterna(0);
        r.alterna(1);
        r.fecha(true);
        QCOMPARE(r.marcados().size(), 2);
        // Next showing: unmarking one and cancelling brings it back, marking the third and
        // cancelling drops it again.
        r.alterna(0);
        r.alterna(2);
        r.fecha(false);
        QCOMPARE(r.totalMarcado(), Currency::fromString(QStringLiteral("150")));
        QCOMPARE(r.marcados().first().CHQ_COD, 1);
        // A new operation starts clean.
        r.Totais(tres());
        QVERIFY(r.marcados().isEmpty());
        QVERIFY(r.mSelecao().isEmpty());
    }

    void selecao_data()
    {
        QTest::addColumn<QList<int>>("marca");
        QTest::addColumn<QString>("texto");
        QTest::newRow("nothing marked") << QList<int>{} << QString();
        QTest::newRow("one cheque") << QList<int>{
            1} << "and ( (CHQ_DTA = '03/05/2026' and CHQ_MCX = 7 and CHQ_PER = 1 and CHQ_COD = 2) or";
        QTest::newRow("first and third, joined by or")
            << QList<int>{0, 2}
            << "and ( (CHQ_DTA = '03/05/2026' and CHQ_MCX = 7 and CHQ_PER = 1 and CHQ_COD = 1) or"
               " (CHQ_DTA = '03/05/2026' and CHQ_MCX = 7 and CHQ_PER = 1 and CHQ_COD = 3) or";
    }
    void selecao()
    {
        QFETCH(QList<int>, marca);
        QFETCH(QString, texto);
        TChequeBaixaRules r;
        r.Totais(tres());
        for (int i : marca)
            r.alterna(i);
        QVERIFY(r.mSelecao().isEmpty()); // built when the form closes
        r.fecha(true);
        QCOMPARE(r.mSelecao(), texto);
    }

    // The caller's condition closes the bracket and keeps to open cheques, so one paid by
    // another till meanwhile is not paid again.
    void condicaoDoChamador()
    {
        TChequeBaixaRules r;
        r.Totais(tres());
        r.alterna(0);
        r.fecha(true);
        QCOMPARE(TChequeBaixaRules::condicaoAbertos(r.mSelecao()),
                 QStringLiteral("and ( (CHQ_DTA = '03/05/2026' and CHQ_MCX = 7 and CHQ_PER = 1 and CHQ_COD = 1) ) "
                                "and CHQ_STS = 1"));
        QCOMPARE(TChequeBaixaRules::condicaoAbertos(QString()), QStringLiteral("and (1 = 0)"));
    }
};

PDV_TEST_MAIN(TstChequeBaixaRules)
#include "tst_chequebaixa_rules.moc"
