// The gift-card, cashback, PIX and MF-e validator stand-ins are as strict as their services: unknown cards and
// ids, amounts above the balance and a key sent again with other values are refused, the same
// post sent again is taken once, and the refusals a test orders reach a later instance too.
#include <platform/integrador/validadorposemulator.h>
#include <platform/saldos/saldosemulator.h>

#include <tests/support/testsupport.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstSaldosEmulator : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/saldos-XXXXXX")); }

    void cartaoPresente_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<qint64>("saldo");   // of card 111 afterwards
        QTest::addColumn<int>("debitos");
        QTest::newRow("uso dentro do saldo") << "E2" << "111" << qint64(-3000) << "" << qint64(1000) << 2;
        QTest::newRow("mesmo movimento outra vez") << "E1" << "111" << qint64(-1000) << "" << qint64(4000) << 1;
        QTest::newRow("mesmo movimento outro valor") << "E1" << "111" << qint64(-2000)
                                                     << "Movimento E1 já lançado com outros valores" << qint64(4000) << 1;
        QTest::newRow("acima do saldo") << "E2" << "111" << qint64(-4001) << "Cartão 111 sem saldo suficiente"
                                        << qint64(4000) << 1;
        QTest::newRow("saldo inteiro") << "E2" << "111" << qint64(-4000) << "" << qint64(0) << 2;
        QTest::newRow("cartao desconhecido") << "E2" << "999" << qint64(-1) << "Cartão 999 não encontrado" << qint64(4000)
                                             << 1;
    }
    void cartaoPresente()
    {
        QFETCH(QString, chave);
        QFETCH(QString, cartao);
        QFETCH(qint64, valor);
        QFETCH(QString, erro);
        CartaoPresenteEmulator servico(m_dir->path());
        servico.Ativa(QStringLiteral("111"), 5000);
        QVERIFY(servico.Movimenta(QStringLiteral("E1"), {{QStringLiteral("111"), -1000}}).ok);
        const RespostaServico r = servico.Movimenta(chave, {{cartao, valor}});
        QCOMPARE(r.ok, erro.isEmpty());
        QCOMPARE(r.erro, erro);
        QFETCH(qint64, saldo);
        QFETCH(int, debitos);
        // What a later start of the till meets is the same book.
        CartaoPresenteEmulator depois(m_dir->path());
        QCOMPARE(depois.Saldo(QStringLiteral("111")), saldo);
        int n = 0;
        for (const LancamentoServico &l : depois.Lancamentos())
            n += l.operacao == QLatin1String("debito") ? 1 : 0;
        QCOMPARE(n, debitos);
    }

    // Three refusals ordered by the test, seen by whichever instance asks next; the fourth post lands.
    void recusasOrdenadas()
    {
        CartaoPresenteEmulator(m_dir->path()).Ativa(QStringLiteral("111"), 5000);
        CartaoPresenteEmulator(m_dir->path()).RecusaProximas(3, QStringLiteral("fora do ar"));
        for (int i = 0; i < 3; ++i) {
            const RespostaServico r = CartaoPresenteEmulator(m_dir->path()).Movimenta(QStringLiteral("E1"),
                                                                                       {{QStringLiteral("111"), -10}});
            QVERIFY(!r.ok);
            QCOMPARE(r.erro, QStringLiteral("fora do ar"));
        }
        CartaoPresenteEmulator depois(m_dir->path());
        QVERIFY(depois.Movimenta(QStringLiteral("E1"), {{QStringLiteral("111"), -10}}).ok);
        QCOMPARE(CartaoPresenteEmulator(m_dir->path()).Saldo(QStringLiteral("111")), qint64(4990));
    }

    void cashback()
    {
        const QString cliente = QStringLiteral("12345678909");
        CashbackEmulator servico(m_dir->path());
        servico.Credita(cliente, 1500);
        QCOMPARE(servico.GravaVenda(QStringLiteral("7"), cliente, 2000).erro,
                 QStringLiteral("Saldo de cashback insuficiente"));
        const RespostaServico r = servico.GravaVenda(QStringLiteral("7"), cliente, 1000, 250);
        QVERIFY(r.ok);
        QCOMPARE(r.centavos, qint64(250));
        // The same sale again: its first answer, earnings included, and no second line.
        const RespostaServico outraVez = servico.GravaVenda(QStringLiteral("7"), cliente, 1000, 999);
        QCOMPARE(outraVez.autenticacao, r.autenticacao);
        QCOMPARE(outraVez.centavos, qint64(250));
        QVERIFY(!servico.GravaVenda(QStringLiteral("7"), cliente, 500).ok);
        QCOMPARE(servico.Saldo(cliente), qint64(750));
        QVERIFY(servico.Conhecido(cliente));
        QVERIFY(!servico.Conhecido(QStringLiteral("98765432100")));

        // An answer lost on the way back: the sale was taken, and sent again it is answered as the first.
        servico.PerdeProximasRespostas(1);
        QCOMPARE(servico.GravaVenda(QStringLiteral("9"), cliente, 0, 100).erro, LivroServicoEmulator::kSemResposta);
        const RespostaServico reenviada = servico.GravaVenda(QStringLiteral("9"), cliente, 0, 100);
        QVERIFY(reenviada.ok);
        QCOMPARE(reenviada.autenticacao, QStringLiteral("CB-9"));
        QCOMPARE(servico.Saldo(cliente), qint64(850));

        // A cancel gives the redemption back and takes the earnings away, once.
        QCOMPARE(servico.Cancela(QStringLiteral("CB-8")).erro, QStringLiteral("Cashback CB-8 não encontrado"));
        QVERIFY(servico.Cancela(r.autenticacao).ok);
        QCOMPARE(servico.Cancela(r.autenticacao).erro, QStringLiteral("Cashback %1 já cancelado").arg(r.autenticacao));
        QCOMPARE(CashbackEmulator(m_dir->path()).Saldo(cliente), qint64(1600));
    }

    // The MF-e validator: a payment is tied to one coupon; the terminal gives back any payment it
    // took, one tied to a cancelled coupon too, and a payment given back is tied to none.
    void validadorPos()
    {
        ValidadorPosEmulator v(m_dir->path());
        QCOMPARE(v.EnviarPagamento(QString(), 100), 0);
        const int a = v.EnviarPagamento(QStringLiteral("POS-01"), 3000);
        const int b = v.EnviarPagamento(QStringLiteral("POS-01"), 500);
        QVERIFY(a > 0 && b > a);
        QVERIFY(!v.RespostaFiscal(a, QStringLiteral("12")).ok);   // not paid yet
        QVERIFY(v.PagaNoTerminal(a).ok);
        QVERIFY(!v.PagaNoTerminal(a).ok);
        QVERIFY(v.PagaNoTerminal(b).ok);
        QVERIFY(v.RespostaFiscal(a, QStringLiteral("12")).ok);
        QVERIFY(v.RespostaFiscal(a, QStringLiteral("12")).ok);
        QCOMPARE(v.RespostaFiscal(a, QStringLiteral("13")).erro,
                 QStringLiteral("Pagamento %1 já vinculado ao documento 12").arg(a));
        QVERIFY(v.Estorna(b).ok);
        QVERIFY(v.Estorna(b).ok);
        QVERIFY(!v.RespostaFiscal(b, QStringLiteral("14")).ok);
        QVERIFY(!v.Estorna(9999).ok);
        const int c = v.EnviarPagamento(QStringLiteral("POS-01"), 700);
        QVERIFY(!v.Estorna(c).ok); // not paid
        // Coupon 12 cancelled: its payment given back on the terminal.
        QVERIFY(v.Estorna(a).ok);
        const ValidadorPosEmulator depois(m_dir->path());
        QCOMPARE(depois.Status(a)->documento, QStringLiteral("12"));
        QCOMPARE(depois.Status(a)->pago, qint64(3000));
        QVERIFY(depois.Status(a)->estornado);
        QVERIFY(depois.Status(b)->estornado);
        QVERIFY(!depois.Status(c)->estornado);
        int estornos = 0;
        for (const LancamentoServico &l : depois.Lancamentos())
            estornos += l.operacao == QLatin1String("estornado") ? 1 : 0;
        QCOMPARE(estornos, 2);
    }

    void pix()
    {
        PixEmulator servico(m_dir->path());
        const QString a = servico.Cria(QStringLiteral("C1"), 3000), b = servico.Cria(QStringLiteral("C1"), 500);
        QVERIFY(!a.isEmpty() && a != b);
        QCOMPARE(servico.Estado(a), QStringLiteral("ACTIVE"));
        QVERIFY(servico.Paga(a).ok);
        QCOMPARE(servico.Paga(a).erro, QStringLiteral("Cobrança %1 já paga").arg(a));
        QVERIFY(!servico.Paga(QStringLiteral("PIX-X")).ok);
        QCOMPARE(PixEmulator(m_dir->path()).Estado(a), QStringLiteral("LIQUIDATED"));
        QCOMPARE(PixEmulator(m_dir->path()).Estado(b), QStringLiteral("ACTIVE"));
        QVERIFY(servico.Cria(QStringLiteral("C1"), 0).isEmpty());
    }
};

PDV_TEST_GUILESS_MAIN(TstSaldosEmulator)
#include "tst_saldosemulator.moc"
