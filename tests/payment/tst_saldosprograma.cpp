// The cashback platform's and the PIX provider's stand-in program, reached by the program's own
// clients through the station's settings: as strict as the services it stands for. A sale posted
// twice is taken once and answered with its first authentication, a redemption above the balance
// or a programme's wrong key is refused, a cancel happens once; a PIX charge is paid once, and an
// unknown charge, another account or a wrong contract password are refused. The cloud's gift cards
// through the program's own SOAP client: unknown cards, a use above the balance, a movement's key
// sent again with other values, a cancel of a use that never was and another shop's token are
// refused; the same movement sent again is taken once; a failure or a lost answer is a failed call.
#include <cloud/webservicenuvem.h>
#include <cloud/zeltonuvemapi.h>
#include <payment/cartaopresente.h>
#include <payment/cashback.h>
#include <payment/controllerpix.h>

#include <platform/pdverror.h>
#include <platform/saldos/saldosemulator.h>
#include <tests/sale/saldosprograma.h>
#include <tests/sale/vendafixture.h>

#include <tests/support/testmain.h>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Calls the cashback, PIX and gift-card clients as a till would and judges each result twice: by
// what the client returns and by the entries lancamentos counts in the service's books. The
// service program is started once for the whole run, while init mounts a fixture, asks for new
// books and registers the fixture before each data row. Tests prepare or disturb the service
// through m_saldos.comando and check its exit code, then talk to it through a client. The cashback
// and PIX clients are built on m_f's connection, so they belong between init and cleanup.
class TstSaldosPrograma : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    // Shared by every test in the run. The tests count on books that start empty: card 111 is
    // activated with exit code 0 in many rows, although activating the same card twice in one set
    // of books gives 1.
    SaldosPrograma m_saldos;
    // The XXXXXX is replaced by a unique suffix, so parallel runs do not share a log folder, and
    // QTemporaryDir removes the folder when the test object is destroyed.
    QTemporaryDir m_log{TestSupport::tempRoot() + QStringLiteral("/saldosprograma-log-XXXXXX")};

    // Sets the log folder and the timeout and leaves the rest of the configuration at its
    // defaults. The programme's key is not passed here: it sits in the CASHBACK table, which is
    // how vendaCashback can change it under a client that already exists.
    TControllerCashbackViruda plataforma() const
    {
        CashbackConfig c;
        c.pastaLog = m_log.path();
        c.timeoutMs = 10000;
        return TControllerCashbackViruda(m_f.dm->Conexao(), c);
    }
    // One item of 100,00, so the 5 % campaign earns exactly 5,00 in every sale. The document
    // carries punctuation here while the commands and Saldo use bare digits, so the balances match
    // only if both forms lead to the same customer.
    static TVOVendaViruda vendaCsb(int movimento, const char *resgate)
    {
        TVOVendaViruda v;
        v.Cliente.FDocumento = QStringLiteral("123.456.789-09");
        v.Vendedor.Codigo = QStringLiteral("1");
        // The movement number is the sale's identity: two calls with 81 are the same sale sent
        // again, and its authentication is expected to be CB-81.
        v.CodigoMovimento = QString::number(movimento);
        v.ValorResgatado = Currency::fromString(QLatin1String(resgate));
        v.Itens << TVOItemViruda{QStringLiteral("1"), Currency::fromDecimal(100, 0)};
        return v;
    }
    // Opens the book again on each call, so the count includes what the service wrote since the
    // last one. The folder selects the service and the operation name must match exactly.
    int lancamentos(const QString &pasta, const char *operacao) const
    {
        int n = 0;
        for (const LancamentoServico &l : LivroServicoEmulator(pasta).Lancamentos())
            n += l.operacao == QLatin1String(operacao) ? 1 : 0;
        return n;
    }
    // Builds a new client with freshly read settings at each call. recusaPix relies on this by
    // updating the contract tables first and calling provedor() afterwards.
    TControllerPix provedor() const { return TControllerPix(m_f.dm->Conexao(), RuzevSpeedConfig::daInstalacao(m_f.dm->Sistema())); }
    // Movement 90 and account 1 are the values the tests use later to find the charge, in
    // Ativos(90), ReleAtivos(90) and BuscarPorId(id, 1); change them together.
    static TVOPix cobrancaPix(const char *valor)
    {
        TVOPix p;
        p.Conta = 1;
        p.Valor = Currency::fromString(QLatin1String(valor));
        p.Duracao = 3600;
        p.NomeCliente = QStringLiteral("MARIA");
        p.InscricaoCliente = QStringLiteral("12345678909");
        p.Movimento = 90;
        return p;
    }

    // Only the till entry number varies among the fields that place the movement, so two calls
    // with the same caixa describe the same entry and the service must treat them as one. The sign
    // of valor gives the direction: "-10" uses the card and "10" gives value back. Qt Test does
    // not run this overload, because it takes arguments and stands outside the slots section.
    static TMovimentoCartaoPresente movimentoPresente(const QString &tipo, int caixa, const QString &cartao,
                                                      const QString &valor)
    {
        TMovimentoCartaoPresente m;
        m.FContrato = contratoInstalacao();
        m.FFilial = 1;
        m.FDataCaixa = QDate(2026, 3, 2);
        m.FPeriodoCaixa = 1;
        m.FLancamentoCaixa = caixa;
        m.FHistorico = QStringLiteral("VALOR UTILIZADO NA VENDA Nº %1").arg(caixa);
        m.FTipoMovimento = tipo;
        m.FListaCartaoPresente << TCartaoPresente{cartao, Currency::fromString(valor)};
        return m;
    }
    // A query needs just the contract and the card, so the till entry fields keep their defaults.
    static TMovimentoCartaoPresente cartaoPresente(const QString &cartao)
    {
        TMovimentoCartaoPresente m;
        m.FContrato = contratoInstalacao();
        m.FCodigoCartao = cartao;
        return m;
    }
    // The balance the program's client reads; empty when refused.
    static QString saldoPresente(TCartaoPresenteNuvem &nuvem, const QString &cartao, QString *recusa = nullptr)
    {
        // A refusal by the service arrives as text in r, whereas a failed call throws and passes
        // straight through this helper; falhaEPerdaPresente depends on that difference.
        QString r;
        const TMovimentoCartaoPresente s = nuvem.BuscaSaldoCartaoPresente(cartaoPresente(cartao), true, &r);
        if (recusa)
            *recusa = r;
        // Two fixed decimals with a point let the result be compared with the text columns: 25.5
        // becomes "25.50". An emptied card gives "0.00", which stays distinct from the empty
        // string of a refusal.
        return r.isEmpty() ? QString::number(s.FSaldo.toDouble(), 'f', 2) : QString();
    }

private slots:
    void initTestCase()
    {
        // These come before inicia and before the first fixture is mounted, so whatever reads them
        // later in the run finds the test's own data folder.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/saldosprograma-data")));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        QString erro;
        // Charges wait for the customer's payment, given by the program's command.
        QVERIFY2(m_saldos.inicia(TestSupport::tempRoot() + QStringLiteral("/saldosprograma"),
                                 {QStringLiteral("--aguarda")}, &erro),
                 qPrintable(erro));
    }
    // The order matters: cadastra needs a mounted fixture, and it must follow livrosNovos so that
    // the registration belongs to the books the test is about to use.
    void init()
    {
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_saldos.livrosNovos();
        m_saldos.cadastra(m_f);
    }
    void cleanup() { m_f.desmonta(); }
    void cleanupTestCase() { m_saldos.para(); }

    // The expected balance is credit minus redemption plus the 5,00 earned: 15,00 - 10 + 5,00 =
    // 10,00, and 15,00 - 15 + 5,00 = 5,00. A refused sale changes neither part, so the credit
    // stays whole. An empty saldo means that the platform must not know the customer at all.
    void vendaCashback_data()
    {
        QTest::addColumn<QString>("credito"); // given to the customer before the sale
        QTest::addColumn<QString>("resgate");
        QTest::addColumn<QString>("chave"); // the programme's API key at the till
        QTest::addColumn<QString>("erro"); // part of the refusal; empty: taken
        QTest::addColumn<QString>("saldo"); // the customer's balance afterwards, as the platform answers
        // No credit is given first, so the customer is new to the platform. The sale itself has to
        // register them, or the later balance query would be refused instead of answering 5,00.
        QTest::newRow("sem resgate") << ""
                                     << "0" << SaldosPrograma::kChave << ""
                                     << "5,00";
        QTest::newRow("resgate dentro do saldo") << "15,00"
                                                 << "10" << SaldosPrograma::kChave << ""
                                                 << "10,00";
        QTest::newRow("resgate do saldo inteiro") << "15,00"
                                                  << "15" << SaldosPrograma::kChave << ""
                                                  << "5,00";
        // One cent above the balance, the smallest step that must be refused; together with the
        // row before it this fixes the limit at exactly the balance.
        QTest::newRow("resgate acima do saldo") << "15,00"
                                                << "15,01" << SaldosPrograma::kChave << "Saldo de cashback insuficiente"
                                                << "15,00";
        // The refused sale must not leave a customer behind either: the balance query afterwards
        // still answers that the customer is not registered.
        QTest::newRow("resgate sem saldo") << ""
                                           << "1" << SaldosPrograma::kChave << "Saldo de cashback insuficiente"
                                           << "";
        // With no redemption in the sale, the key is the one thing left that can cause the
        // refusal.
        QTest::newRow("chave de outro programa") << "15,00"
                                                 << "0"
                                                 << "outra-chave"
                                                 << "Credenciais inválidas"
                                                 << "15,00";
    }
    // Posted twice under its code, as a restart posts what the till could not note down.
    void vendaCashback()
    {
        QFETCH(QString, credito);
        QFETCH(QString, resgate);
        QFETCH(QString, chave);
        QFETCH(QString, erro);
        QFETCH(QString, saldo);
        // Crediting makes the customer known to the platform, so rows without a credit skip the
        // command rather than credit zero.
        if (!credito.isEmpty())
            QCOMPARE(m_saldos.comando({QStringLiteral("credita"), QStringLiteral("12345678909"), credito}), 0);
        m_f.exec(QStringLiteral("update CASHBACK set CSB_KEY = ?"), {chave});
        TControllerCashbackViruda cliente = plataforma();
        const TVORetornoViruda primeira = cliente.Grava(1, vendaCsb(81, qPrintable(resgate)));
        const TVORetornoViruda segunda = cliente.Grava(1, vendaCsb(81, qPrintable(resgate)));
        // The right key has to be back before the balance is read; with the wrong one the query
        // would be refused too and the untouched 15,00 could not be seen.
        m_f.exec(QStringLiteral("update CASHBACK set CSB_KEY = ?"), {SaldosPrograma::kChave});
        const TVORetornoSaldoViruda depois = cliente.Saldo(1, QStringLiteral("12345678909"));
        if (!erro.isEmpty()) {
            QVERIFY2(!primeira.Sucesso && primeira.Erro.contains(erro), qPrintable(primeira.Erro));
            QVERIFY(!segunda.Sucesso);
            QCOMPARE(lancamentos(m_saldos.livroCashback(), "venda"), 0);
        } else {
            QVERIFY2(primeira.Sucesso, qPrintable(primeira.Erro));
            QCOMPARE(primeira.Autenticacao, QStringLiteral("CB-81"));
            // The same authentication together with a single book entry shows that the second post
            // was recognised. Either check alone would let through a duplicate or a bare refusal.
            QCOMPARE(segunda.Autenticacao, primeira.Autenticacao);
            // 5 % of the campaign's item, answered the same the second time.
            QCOMPARE(primeira.ValorCashback, Currency::fromDecimal(5, 0));
            QCOMPARE(segunda.ValorCashback, primeira.ValorCashback);
            QCOMPARE(lancamentos(m_saldos.livroCashback(), "venda"), 1);
        }
        QCOMPARE(depois.Sucesso, !saldo.isEmpty());
        if (depois.Sucesso)
            QCOMPARE(depois.SaldoCliente, Currency::fromString(saldo));
        else
            QCOMPARE(depois.Erro, QStringLiteral("Cliente não cadastrado na Viruda"));
    }

    // A coupon cancelled gives the redemption back and takes the earnings away, once.
    void cancelamentoCashback()
    {
        QCOMPARE(m_saldos.comando({QStringLiteral("credita"), QStringLiteral("12345678909"), QStringLiteral("20,00")}),
                 0);
        TControllerCashbackViruda cliente = plataforma();
        const TVORetornoViruda venda = cliente.Grava(1, vendaCsb(82, "12"));
        QVERIFY2(venda.Sucesso, qPrintable(venda.Erro));
        // 20,00 - 12 redeemed + 5,00 earned = 13,00.
        QCOMPARE(cliente.Saldo(1, QStringLiteral("12345678909")).SaldoCliente, Currency::fromDecimal(13, 0));
        // The cancel names the sale by the authentication the platform returned, not by the till's
        // movement number 82.
        const TVORetornoViruda cancelado = cliente.Cancela(1, venda.Autenticacao, QStringLiteral("Cupom cancelado"));
        QVERIFY2(cancelado.Sucesso, qPrintable(cancelado.Erro));
        QVERIFY(cancelado.Autenticacao.endsWith(QStringLiteral("situacao_cashback --> CANCELADO")));
        // 13,00 + 12 given back - 5,00 taken away = 20,00, the balance before the sale.
        QCOMPARE(cliente.Saldo(1, QStringLiteral("12345678909")).SaldoCliente, Currency::fromDecimal(20, 0));
        // Unlike a repeated sale, which is answered as the first time, a repeated cancel must be
        // refused, and with a different text from that of an unknown authentication.
        const TVORetornoViruda outraVez = cliente.Cancela(1, venda.Autenticacao, QStringLiteral("Cupom cancelado"));
        QVERIFY2(!outraVez.Sucesso && outraVez.Erro.contains(QStringLiteral("já cancelado")),
                 qPrintable(outraVez.Erro));
        const TVORetornoViruda desconhecido = cliente.Cancela(1, QStringLiteral("CB-999"), QStringLiteral("x"));
        QVERIFY2(!desconhecido.Sucesso && desconhecido.Erro.contains(QStringLiteral("não encontrado")),
                 qPrintable(desconhecido.Erro));
        QCOMPARE(lancamentos(m_saldos.livroCashback(), "cancelamento"), 1);
    }

    // The charge waits for the customer, is paid once, and the record follows what the provider says.
    void cobrancaPaga()
    {
        TControllerPix cliente = provedor();
        const TVOPix criada = cliente.CriareConsultar(cobrancaPix("30"));
        QCOMPARE(criada.Status, TDAOPix::kAtivo);
        QCOMPARE(criada.Valor, Currency::fromDecimal(30, 0));
        QCOMPARE(criada.NomeCliente, QStringLiteral("MARIA"));
        QVERIFY(!criada.Emv.isEmpty());
        // The till's own table holds the charge as active as soon as it is created, which is what
        // ReleAtivos later works from.
        QCOMPARE(TDAOPix(m_f.dm->Conexao()).Ativos(90).size(), 1);
        // The payment happens at the provider, without the till being told. The second command
        // must end with exit code 1, and the book then shows one payment for the two attempts.
        QCOMPARE(m_saldos.comando({QStringLiteral("paga"), criada.Id}), 0);
        QCOMPARE(m_saldos.comando({QStringLiteral("paga"), criada.Id}), 1);
        // This poll moves the local record from active to paid, so Pagos is checked after it.
        QCOMPARE(cliente.ReleAtivos(90), 1);
        QCOMPARE(TDAOPix(m_f.dm->Conexao()).Pagos(90).size(), 1);
        QCOMPARE(cliente.BuscarPorId(criada.Id, 1).Status, TDAOPix::kLiquidado);
        QCOMPARE(lancamentos(m_saldos.livroPix(), "pago"), 1);
    }

    // Each row spoils one of password, account and value and keeps the other two right, so the
    // expected text can be traced to a single cause.
    void recusaPix_data()
    {
        QTest::addColumn<QString>("senha"); // the contract's password at the till
        QTest::addColumn<QString>("conta"); // the account's id at the provider
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("erro");
        QTest::newRow("senha do contrato errada") << "outra" << SaldosPrograma::kConta << "30"
                                                  << "Usuário ou senha inválidos";
        QTest::newRow("conta que o provedor não tem") << SaldosPrograma::kSenha << "CONTA-OUTRA"
                                                      << "30"
                                                      << "Conta CONTA-OUTRA não cadastrada";
        QTest::newRow("valor zero") << SaldosPrograma::kSenha << SaldosPrograma::kConta << "0"
                                    << "Valor da cobrança inválido";
    }
    // Nothing is charged nor recorded for a refused charge.
    void recusaPix()
    {
        QFETCH(QString, senha);
        QFETCH(QString, conta);
        QFETCH(QString, valor);
        QFETCH(QString, erro);
        m_f.exec(QStringLiteral("update CONTRATOZOV set ZOV_SEN = ?"), {senha});
        m_f.exec(QStringLiteral("update CONTRATOZOVCONTAS set SPC_UID = ?"), {conta});
        // Stays empty if the call does not throw. Every row expects a non-empty text, so a charge
        // that is wrongly accepted fails the check below without a separate flag.
        QString texto;
        try {
            provedor().CriareConsultar(cobrancaPix(qPrintable(valor)));
        } catch (const std::exception &e) {
            texto = errorText(e);
        }
        QVERIFY2(texto.contains(erro), qPrintable(texto));
        QCOMPARE(lancamentos(m_saldos.livroPix(), "cobranca"), 0);
        QCOMPARE(TestSupport::valorSql(m_f.dm->Conexao(), QStringLiteral("select count(*) from MOVIMENTOPIX")).toInt(),
                 0);
    }

    // Every row starts from 50,00 - 10,00 = 40,00 on card 111. A new use of 30,00 leaves 10,00,
    // one of 40,00 leaves 0,00, and 40,01 is refused. Type "3" is a use and type "4" the return of
    // a use; a return is matched through the entry number, so entry 1 finds the 10,00 and gives
    // 50,00, while entry 2 finds nothing.
    void movimentoPresente_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("caixa"); // the till entry; entry 1 used 10,00 of card 111 (50,00) before
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("erro"); // part of the refusal; empty: taken
        QTest::addColumn<QString>("saldo"); // of card 111 afterwards
        const QString t = SaldosPrograma::kToken;
        QTest::newRow("uso dentro do saldo") << "3" << 2 << "111" << "-30.00" << t << "" << "10.00";
        QTest::newRow("uso do saldo inteiro") << "3" << 2 << "111" << "-40.00" << t << "" << "0.00";
        QTest::newRow("o mesmo uso outra vez") << "3" << 1 << "111" << "-10.00" << t << "" << "40.00";
        QTest::newRow("o mesmo lançamento com outro valor")
            << "3" << 1 << "111" << "-20.00" << t << "já lançado com outros valores" << "40.00";
        QTest::newRow("acima do saldo") << "3" << 2 << "111" << "-40.01" << t << "sem saldo suficiente" << "40.00";
        QTest::newRow("cartão desconhecido") << "3" << 2 << "999" << "-1.00" << t << "não encontrado" << "40.00";
        QTest::newRow("uso que credita") << "3" << 2 << "111" << "5.00" << t << "inválido" << "40.00";
        QTest::newRow("token de outra loja") << "3" << 2 << "111" << "-1.00" << "outro" << "Token" << "40.00";
        QTest::newRow("venda cancelada: o uso devolvido") << "4" << 1 << "111" << "10.00" << t << "" << "50.00";
        QTest::newRow("cancelamento de uma venda que não houve")
            << "4" << 2 << "111" << "10.00" << t << "não encontrada" << "40.00";
        QTest::newRow("cancelamento com outro valor")
            << "4" << 1 << "111" << "20.00" << t << "valores diferentes" << "40.00";
    }
    // Each movement is sent twice, as a till sends it again after a lost answer or a restart.
    void movimentoPresente()
    {
        QFETCH(QString, tipo);
        QFETCH(int, caixa);
        QFETCH(QString, cartao);
        QFETCH(QString, valor);
        QFETCH(QString, token);
        QFETCH(QString, erro);
        QFETCH(QString, saldo);
        QCOMPARE(m_saldos.comando({QStringLiteral("ativa"), QStringLiteral("111"), QStringLiteral("50,00")}), 0);
        TWebServiceNuvem servico(WebServiceNuvemConfig::daInstalacao());
        TCartaoPresenteNuvem nuvem(&servico);
        // This use is the one debit the final count starts from: a row that takes nothing new ends
        // with 1, and an accepted new movement brings the count to 2.
        const ServiceAnswer uso = nuvem.Grava(movimentoPresente(QStringLiteral("3"), 1, QStringLiteral("111"), "-10"));
        QVERIFY2(uso.Sucesso, qPrintable(uso.Erro));
        // The token changes after the service object was built and after the first use, so the row
        // with another shop's token is refused only if the token is read at the time of the call.
        qputenv("PDV_CLOUD_TOKEN", token.toUtf8());
        const ServiceAnswer primeira = nuvem.Grava(movimentoPresente(tipo, caixa, cartao, valor));
        const ServiceAnswer segunda = nuvem.Grava(movimentoPresente(tipo, caixa, cartao, valor));
        // Removed before the first comparison, because a failing QCOMPARE returns from the test at
        // once and would leave the token set for later rows. The balance query below also needs
        // the shop's own token.
        qunsetenv("PDV_CLOUD_TOKEN");
        QCOMPARE(primeira.Sucesso, erro.isEmpty());
        QCOMPARE(segunda.Sucesso, erro.isEmpty());
        // For accepted rows erro is empty and contains() is true for an empty string, so this line
        // checks the text of refusals alone.
        QVERIFY2(primeira.Erro.contains(erro), qPrintable(primeira.Erro));
        QCOMPARE(saldoPresente(nuvem, QStringLiteral("111")), saldo);
        // The books hold the activation and each movement taken once.
        QCOMPARE(lancamentos(m_saldos.livroPresente(), "debito") + lancamentos(m_saldos.livroPresente(), "credito"),
                 erro.isEmpty() && !(tipo == QLatin1String("3") && caixa == 1) ? 2 : 1);
    }

    // The balance answer carries the activation date the payment dialog asks for; an unknown card
    // is the service's refusal; the history lists the card's movements.
    void saldoEHistoricoPresente()
    {
        QCOMPARE(m_saldos.comando({QStringLiteral("ativa"), QStringLiteral("222"), QStringLiteral("25,50")}), 0);
        QCOMPARE(m_saldos.comando({QStringLiteral("ativa"), QStringLiteral("222"), QStringLiteral("25,50")}), 1);
        TWebServiceNuvem servico(WebServiceNuvemConfig::daInstalacao());
        TCartaoPresenteNuvem nuvem(&servico);
        const TMovimentoCartaoPresente s = nuvem.BuscaSaldoCartaoPresente(cartaoPresente(QStringLiteral("222")), true);
        QVERIFY(s.FDataCaixa.isValid());
        QCOMPARE(s.FSaldo, Currency::fromString(QStringLiteral("25.50")));
        QString recusa;
        QCOMPARE(saldoPresente(nuvem, QStringLiteral("333"), &recusa), QString());
        QCOMPARE(recusa, QStringLiteral("Cartão presente 333 não encontrado!"));
        QVERIFY(nuvem.Grava(movimentoPresente(QStringLiteral("3"), 7, QStringLiteral("222"), "-5.50")).Sucesso);
        const QList<TMovimentoCartaoPresente> h = nuvem.BuscaMovimentosCartaoPresente(cartaoPresente(QStringLiteral("222")));
        QCOMPARE(h.size(), 2);
        QCOMPARE(h.at(0).FTipoMovimento, QStringLiteral("1"));
        QCOMPARE(h.at(1).FTipoMovimento, QStringLiteral("3"));
        QCOMPARE(h.at(1).FLancamentoCaixa, 7);
        // In the history FSaldo carries the value of the movement, -5.50, and not the balance
        // after it, which would be 20.00.
        QCOMPARE(h.at(1).FSaldo, Currency::fromString(QStringLiteral("-5.50")));
    }

    // An ordered failure is a call that failed, nothing taken; a lost answer is a failed call whose
    // movement was taken, and sending it again is answered as taken without a second debit.
    void falhaEPerdaPresente()
    {
        QCOMPARE(m_saldos.comando({QStringLiteral("ativa"), QStringLiteral("111"), QStringLiteral("50,00")}), 0);
        TWebServiceNuvem servico(WebServiceNuvemConfig::daInstalacao());
        TCartaoPresenteNuvem nuvem(&servico);
        const TMovimentoCartaoPresente uso = movimentoPresente(QStringLiteral("3"), 5, QStringLiteral("111"), "-20");
        // Turns a throwing call into its error text and a normal return into an empty string, so
        // failures can be compared in one line. Both returns must have the same type for the
        // lambda's result to be deduced.
        auto falhou = [&](const std::function<void()> &f) {
            try {
                f();
            } catch (const std::exception &e) {
                return errorText(e);
            }
            return QString();
        };
        // Two failures are ordered and the next two calls use them up, one balance query and one
        // post, so the client's separate text for each is seen.
        QCOMPARE(m_saldos.comando({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("2")}), 0);
        QCOMPARE(falhou([&] { saldoPresente(nuvem, QStringLiteral("111")); }), kFalhaAcessoCartao);
        QCOMPARE(falhou([&] { nuvem.Grava(uso); }), kFalhaGravaCartao);
        QCOMPARE(lancamentos(m_saldos.livroPresente(), "debito"), 0);
        QCOMPARE(m_saldos.comando({QStringLiteral("perde"), QStringLiteral("presente"), QStringLiteral("1")}), 0);
        // The client reports the same text as for the failed post above, so a till cannot tell the
        // two cases apart. The book can: it goes from 0 debits to 1.
        QCOMPARE(falhou([&] { nuvem.Grava(uso); }), kFalhaGravaCartao);
        QCOMPARE(lancamentos(m_saldos.livroPresente(), "debito"), 1);
        // The very same object is sent again, so its entry matches the debit already taken: 50,00
        // - 20,00 = 30,00, not 10,00.
        QVERIFY(nuvem.Grava(uso).Sucesso);
        QCOMPARE(saldoPresente(nuvem, QStringLiteral("111")), QStringLiteral("30.00"));
        QCOMPARE(lancamentos(m_saldos.livroPresente(), "debito"), 1);
    }

    // Orders for the posts alone: the balance reads go on answering while the cloud refuses the
    // movement (its own answer, nothing written) or takes it and loses the answer.
    void lancamentoRecusadoOuPerdido()
    {
        QCOMPARE(m_saldos.comando({QStringLiteral("ativa"), QStringLiteral("111"), QStringLiteral("50,00")}), 0);
        TWebServiceNuvem servico(WebServiceNuvemConfig::daInstalacao());
        TCartaoPresenteNuvem nuvem(&servico);
        const TMovimentoCartaoPresente uso = movimentoPresente(QStringLiteral("3"), 5, QStringLiteral("111"), "-20");
        QCOMPARE(m_saldos.comando({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("lancamento"),
                                   QStringLiteral("1"), QStringLiteral("Cartão cancelado!")}),
                 0);
        // A balance query must neither fail nor use up the order, which still waits for the post
        // that follows.
        QCOMPARE(saldoPresente(nuvem, QStringLiteral("111")), QStringLiteral("50.00"));
        // The refusal comes back as an ordinary answer with the ordered text, not as an exception
        // as in falhaEPerdaPresente.
        const ServiceAnswer recusado = nuvem.Grava(uso);
        QVERIFY(!recusado.Sucesso);
        QCOMPARE(recusado.Erro, QStringLiteral("Cartão cancelado!"));
        QCOMPARE(lancamentos(m_saldos.livroPresente(), "debito"), 0);
        // Without a text of its own, the order makes the service answer with its default refusal.
        QCOMPARE(m_saldos.comando({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("lancamento"),
                                   QStringLiteral("1")}),
                 0);
        QCOMPARE(nuvem.Grava(uso).Erro, CartaoPresenteEmulator::kLancamentoRecusado);
        QCOMPARE(m_saldos.comando({QStringLiteral("perde"), QStringLiteral("presente"), QStringLiteral("lancamento"),
                                   QStringLiteral("1")}),
                 0);
        QCOMPARE(saldoPresente(nuvem, QStringLiteral("111")), QStringLiteral("50.00"));
        // Becomes true only if the post throws with exactly the client's failure text; a normal
        // return leaves it false and fails the test.
        bool perdida = false;
        try {
            nuvem.Grava(uso);
        } catch (const std::exception &e) {
            perdida = errorText(e) == kFalhaGravaCartao;
        }
        QVERIFY(perdida);
        QCOMPARE(saldoPresente(nuvem, QStringLiteral("111")), QStringLiteral("30.00"));
        QVERIFY(nuvem.Grava(uso).Sucesso);
        QCOMPARE(lancamentos(m_saldos.livroPresente(), "debito"), 1);
        // A count that is not a number ends with exit code 2, apart from the 1 that the paid
        // charge and the activated card give when repeated.
        QCOMPARE(m_saldos.comando({QStringLiteral("falha"), QStringLiteral("presente"), QStringLiteral("lancamento"),
                                   QStringLiteral("x")}),
                 2);
    }

    // Account 1 is valid, so the refusal must concern the charge, and its text must name the id
    // that was asked for.
    void cobrancaDesconhecida()
    {
        QString texto;
        try {
            provedor().BuscarPorId(QStringLiteral("PIX-999999"), 1);
        } catch (const std::exception &e) {
            texto = errorText(e);
        }
        QVERIFY2(texto.contains(QStringLiteral("Cobrança PIX-999999 não encontrada")), qPrintable(texto));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be absent and the program would not link.
PDV_TEST_MAIN(TstSaldosPrograma)
#include "tst_saldosprograma.moc"
