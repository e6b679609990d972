// The classic TEF client's events answered by the data module: the waits and messages on the
// labels, the card receipts printed on the fiscal printer with their PAF registers (a printer
// failure leaves the card pending), the request states, the administrative functions, and the
// two SiTef dialogs offscreen.
#include <payment/movtef.h>
#include <payment/tefclassico_rules.h>

#include <core/dm.h>
#include <core/dmcomponents.h>
#include <core/fbdatabase.h>
#include <core/screenhelpers.h>
#include <platform/ecf/pdvecf.h>
#include <platform/tef/pdvtefd.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <tests/support/testmain.h>

class TstTefClassico : public QObject {
    Q_OBJECT

    // The screens as the handlers see them: every label write and dialog recorded.
    struct Visao : TTefEventosDM::TVisao {
        QStringList mensagens, estados, menus, campos;
        QString rotulo;
        QList<bool> bloqueios;
        int cancelamentos = 0;
        int respostaMenu = 0;
        bool voltarMenu = false;
        QString respostaCampo;
        void MensagemTef(const QString &m) override
        {
            rotulo = m;
            mensagens << m;
        }
        QString TextoMensagemTef() const override { return rotulo; }
        void LimpaMensagemPrincipal() override { mensagens << QStringLiteral("<limpa>"); }
        void EstadoTef(const QString &t) override { estados << t; }
        void ReiniciaStatus() override {}
        void BloqueiaEntrada(bool b) override { bloqueios << b; }
        void CancelaCupom() override { ++cancelamentos; }
        void HabilitaBotao(const QString &) override {}
        int MenuSiTef(const QString &titulo, const QStringList &opcoes, bool &voltar) override
        {
            menus << titulo + QLatin1Char('|') + opcoes.join(QLatin1Char(';'));
            voltar = voltarMenu;
            return respostaMenu;
        }
        bool CampoSiTef(const QString &titulo, int, int, TPdvTEFDCliSiTefOperacaoCampo, QString &resposta, bool &) override
        {
            campos << titulo;
            resposta = respostaCampo;
            return !respostaCampo.isEmpty();
        }
        void ProcessaEventos() override {}
        void Espera(int) override {}
    };

    VendaFixture m_f;
    TefEmulator *m_tef = nullptr;
    std::unique_ptr<MessageRecorder> m_msgs;

    int conta(const QString &sql)
    {
        FbStatement st(m_f.dm->Conexao().readTransaction(), sql);
        st.execute();
        return st.next() ? st.value(0).toInt() : -1;
    }
    // A coupon of `valor` paid on the printer's card tender "05".
    // A coupon of `valor` plus `dinheiro`, the cash paid first and `valor` on the TEF card.
    void cupomCartao(double valor, double dinheiro = 0)
    {
        TPdvECF &ecf = *m_f.dm->ECF();
        ecf.Ativar();
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, valor + dinheiro);
        ecf.SubtotalizaCupom();
        if (dinheiro > 0)
            ecf.EfetuaPagamento(QStringLiteral("01"), dinheiro);
        ecf.EfetuaPagamento(QStringLiteral("05"), valor);
        ecf.FechaCupom();
    }

private slots:
    void init()
    {
        m_f.criaTef = [this](const TefSettings &s) {
            auto e = std::make_unique<TefEmulator>(QString(), s.ecf, QStringLiteral("05"));
            m_tef = e.get();
            return std::make_shared<TefClienteComponent>(std::move(e));
        };
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_msgs = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        m_msgs.reset();
        m_f.desmonta();
    }

    void espera_data()
    {
        QTest::addColumn<int>("gp");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("TefDial") << 1 << "intpos.sts" << "Aguardando: intpos.sts 7";
        QTest::newRow("CliSiTef esperando o operador") << 4 << "23" << "Tecle \"ESC\" para cancelar.";
        QTest::newRow("VeSPague noutro passo") << 6 << "10" << "";
    }
    void espera()
    {
        QFETCH(int, gp);
        QFETCH(QString, arquivo);
        QFETCH(QString, texto);
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_tef->SetGPAtual(gp);
        m_f.dm->fCanceladoTef = true;
        bool interromper = false;
        eventos.AguardaResp(arquivo, 7, interromper);
        QCOMPARE(v.mensagens.value(0), texto);
        // Esc pressed earlier interrupts, except at the CliSiTef wait, which starts afresh.
        QCOMPARE(interromper, arquivo != QLatin1String("23"));
    }

    void mensagens()
    {
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        using O = TPdvTEFDOperacaoMensagem;
        m_msgs->queueReply(MessageReply::No);
        QCOMPARE(eventos.ExibeMsg(O::opmYesNo, QStringLiteral("Confirma?")), 0);
        v.rotulo = QStringLiteral("antes");
        eventos.ExibeMsg(O::opmDestaqueVia, QStringLiteral("Destaque a via"));
        QCOMPARE(v.mensagens.first(), QStringLiteral("Destaque a via 3"));
        QVERIFY(v.mensagens.contains(QStringLiteral("Destaque a via 1")));
        QCOMPARE(v.rotulo, QStringLiteral("antes"));
        eventos.ExibeMsg(O::opmRemoverMsgCliente, QStringLiteral("x"));
        QCOMPARE(v.rotulo, QString());
        QCOMPARE(eventos.ExibeMsg(O::opmOK, QStringLiteral("Aviso")), 1);
        QCOMPARE(m_msgs->texts(MessageKind::Information), QStringList{QStringLiteral("Aviso")});
    }

    // A card of the coupon: its receipt as a linked receipt on the printer with an R06 "CC" and a
    // card R07 of the card's own value (the coupon was paid partly in cash), the confirmation
    // shown; the request's states on the labels with the input blocked only while the client waits.
    void comprovanteNoEcf()
    {
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_tef->SetEventos(&eventos);
        cupomCartao(50, 30);
        TTefTransacao r;
        m_tef->SetGPAtual(1);
        QVERIFY(m_tef->CRT(50, QStringLiteral("05"), m_f.dm->ECF()->NumCupom(), r));
        QCOMPARE(v.estados.first(), QStringLiteral("Iniciando Requisição (REQ)"));
        QVERIFY(v.estados.contains(QStringLiteral("Processando a Resposta (RESP)")));
        QCOMPARE(v.bloqueios.first(), true);
        QCOMPARE(v.bloqueios.last(), false);
        const int r06 = conta(QStringLiteral("select count(*) from RELATORIOR06 where R06_DEN = 'CC'"));
        v.mensagens.clear();
        m_tef->ImprimirTransacoesPendentes();
        QCOMPARE(m_tef->Confirmadas().size(), 1);
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR06 where R06_DEN = 'CC'")), r06 + 1);
        QCOMPARE(conta(QStringLiteral("select count(*) from RELATORIOR07 where R07_FPA = 3 and R07_MOV is null")), 1);
        QCOMPARE(conta(QStringLiteral("select cast(R07_VLR * 100 as integer) from RELATORIOR07 where R07_FPA = 3")),
                 5000);
        QCOMPARE(m_f.dm->ECF()->Estado(), TPdvECFEstado::estLivre);
        QCOMPARE(v.mensagens.value(0), TTefEventosDM::TextoConfirmado(m_tef->Confirmadas().first()));
        QVERIFY(v.mensagens.value(0).startsWith(QStringLiteral("Confirmado: CRT ID: 1 Rede: REDE NSU: 900001 Valor: 50,00Campo 11: 10")));
        QCOMPARE(v.mensagens.value(1), QStringLiteral("<limpa>"));
    }

    // The printer refuses the linked receipt (no coupon paid by card): the card stays pending.
    void falhaDaImpressoraDeixaPendente()
    {
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_tef->SetEventos(&eventos);
        m_f.dm->ECF()->Ativar();
        TTefTransacao r;
        QVERIFY(m_tef->CRT(30, QStringLiteral("05"), QStringLiteral("1"), r));
        QVERIFY_THROWS_EXCEPTION(ETefError, m_tef->ImprimirTransacoesPendentes());
        QCOMPARE(m_tef->Pendentes().size(), 1);
        QVERIFY(m_tef->Confirmadas().isEmpty());
        // Given up: the cancel marks the payment's cards as cancelled for the multi-card dialog.
        m_f.dm->fCanceladoTef = false;
        m_tef->CancelarTransacoesPendentes();
        QVERIFY(m_f.dm->fCanceladoTef);
        QCOMPARE(m_f.dm->fTransacaoTef, r.autorizacao);
        QVERIFY(v.mensagens.contains(QStringLiteral("Cancelamento transação nº: ") + r.autorizacao));
    }

    void informacoesDaImpressora()
    {
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_f.dm->pValorTef = TestSupport::money(QStringLiteral("12.5"));
        QCOMPARE(eventos.InfoECF(TPdvTEFDInfoECF::ineSubTotal), QStringLiteral("12.50"));
        QCOMPARE(eventos.InfoECF(TPdvTEFDInfoECF::ineEstadoECF), QStringLiteral("L"));
        m_f.dm->ECF()->AbreCupom();
        QCOMPARE(eventos.InfoECF(TPdvTEFDInfoECF::ineEstadoECF), QStringLiteral("V"));
    }

    // CliSiTef asks through its own dialogs; a cancelled menu refuses the card.
    void perguntasCliSiTef()
    {
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_tef->SetEventos(&eventos);
        m_tef->SetGPAtual(4);
        m_tef->programaPerguntasSiTef({{QStringLiteral("Selecione a forma"), {QStringLiteral("Crédito"), QStringLiteral("Débito")}, 0, 0},
                                       {QStringLiteral("Forneca o codigo do supervisor"), {}, 4, 8}});
        v.respostaMenu = 1;
        v.respostaCampo = QStringLiteral("1234");
        TTefTransacao r;
        QVERIFY(m_tef->CRT(10, QString(), QStringLiteral("1"), r));
        QCOMPARE(m_tef->RespostasSiTef(), (QStringList{"1", "1234"}));
        QCOMPARE(v.menus, QStringList{QStringLiteral("Selecione a forma|Crédito;Débito")});
        m_tef->programaPerguntasSiTef({{QStringLiteral("Selecione a forma"), {QStringLiteral("Crédito")}, 0, 0}});
        v.respostaMenu = -1;
        QVERIFY(!m_tef->CRT(10, QString(), QStringLiteral("1"), r));
        QCOMPARE(m_tef->Pendentes().size(), 1);
    }

    // "TEF - funções administrativas": the first TEF contract's client, its report on the printer.
    void administracao()
    {
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_tef->SetEventos(&eventos);
        m_f.dm->ECF()->Ativar();
        TTefAdministracao(*m_f.dm, v).Executa();
        QVERIFY(m_tef->ClientesUsados().isEmpty());
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_GER) values (7, 2, '17')"));
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_GER) values (8, 2, '4')"));
        TTefAdministracao(*m_f.dm, v).Executa();
        QCOMPARE(m_tef->ClientesUsados(), QList<int>{17});
        QVERIFY(v.mensagens.contains(QStringLiteral("INICIANDO FUNÇÃO ADMINISTRATIVAS TEF")));
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_f.dm->ECF()->Estado(), TPdvECFEstado::estLivre);
    }

    void dialogoCampoSiTef()
    {
        TFerTefSiTEFLeitora f(nullptr);
        f.SetTitulo(QStringLiteral("Forneca o codigo do supervisor"));
        f.Operacao = TPdvTEFDCliSiTefOperacaoCampo::tcCMC7;
        f.TamanhoMinimo = 6;
        f.TamanhoMaximo = 5;
        f.show();
        QCOMPARE(f.Edit1->echoMode(), QLineEdit::Password);
        QTest::keyClicks(f.Edit1, QStringLiteral("12a3,456"));
        QCOMPARE(f.Edit1->text(), QStringLiteral("123,4"));
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("O Tamanho Mínimo para este campo e: 6")});
        QVERIFY(f.isVisible());

        TFerTefSiTEFLeitora d(nullptr);
        d.Operacao = TPdvTEFDCliSiTefOperacaoCampo::tcDouble;
        d.show();
        QCOMPARE(d.Edit1->text(), QStringLiteral("0,00"));
        QCOMPARE(d.Edit1->echoMode(), QLineEdit::Normal);
    }

    void dialogoMenuSiTef()
    {
        TFerTefSiTEFADM f(nullptr);
        f.ListBox1->addItems({QStringLiteral("Reimpressão"), QStringLiteral("Cancelamento")});
        f.show();
        QCOMPARE(f.ItemSelecionado(), 0);
        QVERIFY(!f.Memo1->isVisible());
        f.BtnRetorna->click();
        QCOMPARE(f.result(), int(TFerTefSiTEFADM::Retorna));
    }

    // A confirmed card given back by the client: only by its network, NSU and whole amount; it
    // then counts as cancelled, no longer confirmed, and the input is not left blocked.
    void cancelamentoDeCartaoConfirmado_data()
    {
        QTest::addColumn<QString>("rede");
        QTest::addColumn<bool>("outroNsu");
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("cancela");
        QTest::newRow("pelo NSU e valor") << QStringLiteral("REDE") << false << 50.0 << true;
        QTest::newRow("sem a rede, pelo NSU") << QString() << false << 50.0 << true;
        QTest::newRow("outra rede") << QStringLiteral("OUTRA") << false << 50.0 << false;
        QTest::newRow("NSU desconhecido") << QStringLiteral("REDE") << true << 50.0 << false;
        QTest::newRow("valor de uma parte") << QStringLiteral("REDE") << false << 25.0 << false;
    }
    void cancelamentoDeCartaoConfirmado()
    {
        QFETCH(QString, rede);
        QFETCH(bool, outroNsu);
        QFETCH(double, valor);
        QFETCH(bool, cancela);
        Visao v;
        TTefEventosDM eventos(*m_f.dm, v);
        m_tef->SetEventos(&eventos);
        cupomCartao(50);
        TTefTransacao r;
        QVERIFY(m_tef->CRT(50, QStringLiteral("05"), m_f.dm->ECF()->NumCupom(), r));
        m_tef->ImprimirTransacoesPendentes();
        QCOMPARE(m_tef->Confirmadas().size(), 1);
        const QString nsu = outroNsu ? QStringLiteral("1") : r.nsu;
        v.bloqueios.clear();
        if (cancela) {
            QVERIFY(m_tef->CancelarTransacao(rede, nsu, valor));
            QVERIFY(m_tef->Confirmadas().isEmpty());
            QCOMPARE(m_tef->Canceladas().size(), 1);
            QCOMPARE(m_tef->Canceladas().first().nsu, r.nsu);
            QCOMPARE(v.bloqueios.value(v.bloqueios.size() - 1, false), false);
        } else {
            QVERIFY_THROWS_EXCEPTION(ETefError, m_tef->CancelarTransacao(rede, nsu, valor));
            QCOMPARE(m_tef->Confirmadas().size(), 1);
            QVERIFY(m_tef->Canceladas().isEmpty());
        }
    }

    // The pause after a confirmation while the program holds the input blocked (the start-up
    // checks settling a card) runs no timer: one that opened a screen there would nest its modal
    // loop over the blocked start, and the screen would take no key.
    void pausaComEntradaBloqueada_data()
    {
        QTest::addColumn<bool>("bloqueada");
        QTest::newRow("entrada livre") << false;
        QTest::newRow("entrada bloqueada") << true;
    }
    void pausaComEntradaBloqueada()
    {
        QFETCH(bool, bloqueada);
        BloqueiaEntradaUsuario(bloqueada);
        QCOMPARE(entradaUsuarioBloqueada(), bloqueada);
        bool rodou = false;
        QTimer::singleShot(0, this, [&rodou] { rodou = true; });
        TVisaoTefTelas visao;
        visao.Espera(150);
        visao.ProcessaEventos();
        BloqueiaEntradaUsuario(false);
        QCOMPARE(rodou, !bloqueada);
        QCoreApplication::processEvents();
        QVERIFY(rodou);
    }
};

PDV_TEST_MAIN(TstTefClassico)
#include "tst_tefclassico.moc"
