// The till payment dialog's arithmetic: cash with change, cheques and cards sharing the amount
// due, the card instalments and their due dates, and the refusals of F7 and F8.
#include <receivables/movbaixa_rules.h>

#include <tests/support/testmain.h>
#include <QtTest/QTest>

// Tests the payment arithmetic alone, with no dialog or database. Each test builds its own
// TMovBaixaRules, mostly for 100 due, hands it cards, cheques or cash as the dialog would, and
// compares the resulting amounts as text. Nothing is shared, so the order of the tests doesn't
// matter; the order of calls within a test does, since cards and cheques recompute the cash.
class TstMovBaixaRules : public QObject {
    Q_OBJECT

    static Currency m(const char *v) { return Currency::fromString(QLatin1String(v)); }
    // Rounds to cents and prints with a dot whatever the locale, so amounts can be compared as
    // plain strings.
    static QString t(const Currency &v) { return QString::number(v.roundTo(2).toDouble(), 'f', 2); }

private slots:
    // What is typed and handed in, and what the dialog shows and hands back.
    void tenders_data()
    {
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<QString>("tef");
        // In each row the cash kept is the cash less the change: 150 - 50 = 100, and 40 - (-60) =
        // 100.
        QTest::addColumn<QString>("mostra"); // cash, paid, missing, change, cash kept
        QTest::addColumn<QString>("recusa");
        QTest::newRow("F8 de imediato") << ""
                                        << ""
                                        << ""
                                        << "100.00 100.00 0.00 0.00 100.00"
                                        << "";
        QTest::newRow("troco") << "150"
                               << ""
                               << ""
                               << "150.00 150.00 0.00 50.00 100.00"
                               << "";
        QTest::newRow("pouco dinheiro") << "40"
                                        << ""
                                        << ""
                                        << "40.00 40.00 60.00 -60.00 100.00"
                                        << "Valor Informado para o Pagamento é Inferior ao Total da Baixa!";
        // The cash falls to what cheques and cards leave: 100 - 30 - 20 = 50.
        QTest::newRow("cheques e TEF") << ""
                                       << "30"
                                       << "20"
                                       << "50.00 100.00 0.00 0.00 50.00"
                                       << "";
        // Cheques above the amount due bring the cash to 0, not below it. The change of 20 still
        // leaves the till, so the cash kept is -20.
        QTest::newRow("cheques acima do devido") << ""
                                                 << "120"
                                                 << ""
                                                 << "0.00 120.00 0.00 20.00 -20.00"
                                                 << "";
    }
    void tenders()
    {
        QFETCH(QString, dinheiro);
        QFETCH(QString, cheque);
        QFETCH(QString, tef);
        // Typed cash is set last because taking cards or cheques recalculates CEDinheiro and would
        // overwrite it.
        TMovBaixaRules r(m("100"), QStringLiteral("MARIA"), true);
        if (!tef.isEmpty()) {
            ParcelaCartaoBaixa p;
            p.CRT_VLR = p.VALOR = Currency::fromString(tef);
            p.CRT_NSU = QStringLiteral("123");
            // The TEF card counts although the first argument is false; that flag decides about
            // the manual cards, as cartaoManualETef shows.
            r.Cartoes(false, {}, {p});
        }
        if (!cheque.isEmpty())
            r.Cheques(Currency::fromString(cheque));
        if (!dinheiro.isEmpty())
            r.CEDinheiro = Currency::fromString(dinheiro);
        QTEST(QStringList(
                  {t(r.CEDinheiro), t(r.CEPagemento()), t(r.CEFaltaPagto()), t(r.CETroco()), t(r.DinheiroRecebido())})
                  .join(QLatin1Char(' ')),
              "mostra");
        QTEST(r.Confirma(0).message(), "recusa");
    }

    void historico()
    {
        // The whole text is held to 40 characters: 11 of prefix and 29 of the name.
        QCOMPARE(TMovBaixaRules(m("1"), QString(40, QLatin1Char('X')), true).Historico(),
                 QStringLiteral("REC. CRED. ") + QString(29, QLatin1Char('X')));
    }

    // Instalments and due dates of one manual card line charged on Friday 16/01/2026.
    void parcelas_data()
    {
        QTest::addColumn<bool>("arredonda");
        QTest::addColumn<int>("transacao");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("parcelas");
        // Each instalment but the last is rounded and the last takes the rest: 33.33 + 33.33
        // leaves 33.34.
        QTest::newRow("3x arredondadas") << true << 1 << 3 << "100"
                                         << QStringList{"33.33 16/02/2026", "33.33 18/03/2026", "33.34 15/04/2026"};
        // Without rounding the odd cent goes to the first instalment instead.
        QTest::newRow("3x com PRS_GAUP N")
            << false << 1 << 3 << "100" << QStringList{"33.34 16/02/2026", "33.33 18/03/2026", "33.33 15/04/2026"};
        // The day after this Friday is a Saturday, so the due date moves on to Monday the 19th.
        QTest::newRow("débito à vista na sexta") << true << 4 << 1 << "100" << QStringList{"100.00 19/01/2026"};
        // Half a cent rounds up to 0.01 in the first instalment, which leaves 0.00 for the last; a
        // zero instalment is still produced.
        QTest::newRow("2x de 0,01") << true << 3 << 2 << "0.01" << QStringList{"0.01 16/02/2026", "0.00 18/03/2026"};
        // This type gets no due date, and a null QDate prints as nothing, hence the trailing
        // space.
        QTest::newRow("tipo sem vencimento") << true << 9 << 1 << "10" << QStringList{"10.00 "};
    }
    void parcelas()
    {
        QFETCH(bool, arredonda);
        QFETCH(int, transacao);
        QFETCH(int, n);
        QFETCH(QString, valor);
        // The charge date is fixed, so the weekend shift doesn't depend on the day the test runs.
        const TMovBaixaRules r(m("100"), QString(), arredonda, QDate(2026, 1, 16));
        LinhaCartaoBaixa l;
        l.transacao = transacao;
        l.parcelas = n;
        l.valor = Currency::fromString(valor);
        QStringList feitas;
        Currency soma;
        for (const ParcelaCartaoBaixa &p : r.Parcelas(l)) {
            feitas << t(p.CRT_VLR) + QLatin1Char(' ') + p.CRT_DVE.toString(QStringLiteral("dd/MM/yyyy"));
            soma += p.CRT_VLR;
        }
        QTEST(feitas, "parcelas");
        // Wherever the odd cent lands, the instalments must add up to the value of the line.
        QCOMPARE(soma, l.valor);
    }

    // A manual card of 60 and a TEF card of 40: the TEF one joins the card amount only at F8.
    void cartaoManualETef()
    {
        TMovBaixaRules r(m("100"), QString(), true);
        LinhaCartaoBaixa manual, tef;
        manual.valor = m("60");
        manual.parcelas = 2;
        tef.valor = m("40");
        tef.nsu = QStringLiteral("000123");
        tef.tef = true;
        ParcelaCartaoBaixa cobrada;
        cobrada.CRT_VLR = cobrada.VALOR = m("40");
        cobrada.CRT_NSU = QStringLiteral("000123");
        // The TEF card appears both as a line and as a charged card, yet it must be recorded once.
        // The manual line of 60 becomes two rows of 30, followed by the single charged row.
        r.Cartoes(true, {manual, tef}, {cobrada});
        QCOMPARE(QStringList({t(r.CECartao), t(r.CECartaoTEF), t(r.CEDinheiro)}),
                 (QStringList{"60.00", "40.00", "0.00"}));
        QStringList linhas;
        for (const ParcelaCartaoBaixa &p : r.CDSMultiCartao())
            linhas << QStringLiteral("%1/%2 %3 %4").arg(p.CRT_PAR).arg(p.CRT_TPAR).arg(t(p.CRT_VLR), p.CRT_NSU);
        QCOMPARE(linhas, (QStringList{"1/2 30.00 ", "2/2 30.00 ", "1/1 40.00 000123"}));
        QVERIFY(r.TemTef());
        QVERIFY(r.CartoesValem());
        QVERIFY(r.Confirma(0));
        // F8 adds the 40 of TEF to the 60 of manual cards.
        QCOMPARE(t(r.CECartao), QStringLiteral("100.00"));
        // The change and the cash kept stay as they were: the TEF cards are not counted twice.
        QCOMPARE(QStringList({t(r.CETroco()), t(r.DinheiroRecebido()), t(r.CEPagemento())}),
                 (QStringList{"0.00", "0.00", "100.00"}));
        // Given up, the manual cards go and the TEF ones stay until they are undone.
        TMovBaixaRules desistiu(m("100"), QString(), true);
        // False means the card form was given up: the 60 of manual cards returns to cash, while
        // the 40 already charged still counts.
        desistiu.Cartoes(false, {manual, tef}, {cobrada});
        QCOMPARE(QStringList({t(desistiu.CECartao), t(desistiu.CECartaoTEF), t(desistiu.CEDinheiro)}),
                 (QStringList{"0.00", "40.00", "60.00"}));
    }

    // A POS line keeps the NSU typed from its receipt: it is still a manual card, not a TEF one.
    void cartaoPosComNsu()
    {
        TMovBaixaRules r(m("100"), QString(), true);
        LinhaCartaoBaixa pos;
        pos.valor = m("100");
        pos.nsu = QStringLiteral("4455");
        // The tef flag is left unset and nothing was charged, so the 100 goes to CECartao despite
        // the NSU.
        r.Cartoes(true, {pos}, {});
        QCOMPARE(QStringList({t(r.CECartao), t(r.CECartaoTEF), t(r.CEDinheiro)}),
                 (QStringList{"100.00", "0.00", "0.00"}));
        QCOMPARE(r.CDSMultiCartao().size(), 1);
        QVERIFY(!r.TemTef());
    }

    void recusas()
    {
        TMovBaixaRules r(m("100"), QString(), true);
        r.Cheques(m("100"));
        QCOMPARE(r.PodeCartao().message(), QStringLiteral("Saldo a pagar já atingiu o valor! Favor Verificar!"));
        // Cheques already cover the whole amount, but with a card value present the card form may
        // be opened again, so that value can be changed.
        r.CECartao = m("10");
        QVERIFY(r.PodeCartao());
        TMovBaixaRules semCheque(m("100"), QString(), true);
        // Two cheques are reported while the cheque amount is still zero.
        QCOMPARE(semCheque.Confirma(2).message(),
                 QStringLiteral("Valor Informado para o Cheque incorreto! Favor Verificar!"));
        bool perguntou = false;
        // The lambda notes that it was called and then answers false. Declining gives a refusal
        // with an empty message, unlike the refusals above, which carry a text to show.
        const Result<> recusou = semCheque.Confirma(0, [&perguntou] { return !(perguntou = true); });
        QVERIFY(perguntou && !recusou && recusou.message().isEmpty());
    }
};

PDV_TEST_GUILESS_MAIN(TstMovBaixaRules)
#include "tst_movbaixa_rules.moc"
