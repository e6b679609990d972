// The card terminal rules on an upgraded database: the NSU duplicate rule, the TEF API set-up
// from the TEF API contract, the data module's answers to the TEF API emulator's events and the
// TEF API receipts (file and printing).
#include <payment/tefapi_rules.h>

#include <core/dm.h>
#include <core/operacoesexternas.h>
#include <core/sistema.h>
#include <platform/tef/pdvtefapi.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// Checks the card terminal rules with an emulator in the client's place, on a database mounted
// anew for each data row. init installs a factory that hands the emulator to the fixture and keeps
// a bare pointer to it, through which tests script questions, refusals and failures. The event
// handler under test is joined to a recording view and a recording printer, and m_msgs captures
// dialogs, so each outcome can be read back as data. Some tests run a whole operation through the
// emulator, others call a rule or an event directly. The metatype declared here lets the QR code
// enum serve as a test data column.
Q_DECLARE_METATYPE(TPdvTEFExibicaoQRCode)

namespace {

// The dialogs as the operator would answer them, recorded.
class TefApiVisaoTeste : public TTefApiEventosDM::TVisao {
public:
    // Each list grows with every call and is never emptied by the class itself, so a test that
    // checks one step clears the list before it.
    QStringList menus, campos, mensagens, rotulos;
    // A zero-based position in the options, not the number printed in front of them: 3 picks "4 -
    // Estorno, Erro na Impressão".
    int respostaMenu = 0;
    bool campoOk = true;
    QString respostaCampo;
    int Menu(const QString &titulo, const QStringList &opcoes, int, bool atalhos, bool) override
    {
        // Recorded as title|option;option, with |atalhos added when shortcut keys are on, so a
        // test can check title, options and shortcuts with startsWith, contains and endsWith.
        menus << titulo + QLatin1Char('|') + opcoes.join(QLatin1Char(';')) + (atalhos ? QStringLiteral("|atalhos") : QString());
        return respostaMenu;
    }
    bool Campo(const TTefApiEventosDM::TCampo &c, QString &resposta) override
    {
        campos << c.titulo;
        // The answer is written whatever campoOk says; the return value alone tells the caller
        // whether the field was confirmed.
        resposta = respostaCampo;
        return campoOk;
    }
    void Mensagem(const QString &m, int ms) override { mensagens << QStringLiteral("%1 %2").arg(m).arg(ms); }
    void MensagemTef(const QString &m) override { rotulos << m; }
    void ProcessaEventos() override {}
};

class TefApiImpressoraTeste : public TComprovantesTefApi::TImpressora {
public:
    // One entry for each print call, holding the lines of that copy, so the size of the list is
    // the number of copies printed.
    QList<QStringList> impressos;
    void ImprimeComprovanteTefApi(const QStringList &c) override { impressos << c; }
};

} // namespace

// Its helpers and pointers are valid between init and cleanup, since both the emulator and the
// message recorder are created anew for each data row.
class TstTefApiRules : public QObject {
    Q_OBJECT

    // A credit card at sight of `valor`.
    static TPdvTEFPagamento aVista(double valor)
    {
        TPdvTEFPagamento p;
        p.valor = valor;
        p.cartoesAceitos = {TPdvTEFTipoCartao::teftcCredito};
        p.financiamento = TPdvTEFFinanciamento::tefmfAVista;
        p.parcelas = 1;
        return p;
    }

    VendaFixture m_f;
    // Owned by this class. It stays null if mounting the fixture fails in init, and cleanup can
    // still delete it, as deleting a null pointer does nothing.
    MessageRecorder *m_msgs = nullptr;
    // Does not own the emulator, which is moved into the component that the factory returns; using
    // it after the fixture is taken down would read freed memory.
    TefApiEmulator *m_cliente = nullptr;
    QString m_user;

    // The extra column names and their values must agree in number, as one placeholder is added
    // for each value. With "CTC_ICN, CTC_IVC" and two values the statement ends in "CTC_PNI,
    // CTC_ICN, CTC_IVC) values (9, 4, 2, 1, ?, ?)". It is called by the tests that need a contract
    // and not by init, because configuracao first checks what happens without one.
    void contratoTefApi(const QString &extra = {}, const QVariantList &valores = {})
    {
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_TPE, CTC_PNI%1) values (9, 4, 2, 1%2)")
                     .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra,
                          QString(QStringLiteral(", ?")).repeated(int(valores.size()))),
                 valores);
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/tefapi-data")));
        m_user = TestSupport::tempRoot() + QStringLiteral("/tefapi-user");
        qputenv("PDV_USER_ROOT", QFile::encodeName(m_user));
    }
    void init()
    {
        // Receipt files outlive a fixture, so they are deleted before each row; otherwise a file
        // from an earlier row could satisfy the checks in comprovantes.
        QDir(m_user).removeRecursively();
        QDir(TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("TefApi")).removeRecursively();
        // Must be assigned before monta, so that the fixture finds the factory when it needs a
        // client.
        m_f.criaTefApi = [this] {
            auto e = std::make_unique<TefApiEmulator>(QString());
            // Taken before the move: afterwards e is null and the emulator can no longer be
            // reached from here.
            m_cliente = e.get();
            return std::make_shared<TefApiClienteComponent>(std::move(e));
        };
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        // Created once the fixture is up, so the tests that compare the whole list of messages
        // start from an empty one.
        m_msgs = new MessageRecorder;
    }
    void cleanup()
    {
        delete m_msgs;
        m_msgs = nullptr;
        m_f.desmonta();
    }

    // The stored record always has administrator 2, flag 1 and NSU 123456; the rows vary what is
    // asked about it. An empty recusa means that the card is accepted.
    void nsuDuplicado_data()
    {
        QTest::addColumn<QString>("anterior"); // "parcela MOT AUT" or "recebimento" or empty
        QTest::addColumn<QString>("nsu");
        QTest::addColumn<QString>("autorizacao");
        QTest::addColumn<int>("bandeira");
        QTest::addColumn<int>("administradora");
        QTest::addColumn<QString>("recusa");
        const QString semAut = QStringLiteral("Lançamento de administradora, bandeira e NSU já efetuado. Favor verificar!");
        const QString comAut =
            QStringLiteral("Lançamento de administradora, bandeira, NSU e autorização já efetuado. Favor verificar!");
        // A blank NSU is not compared at all and is accepted.
        QTest::newRow("NSU em branco") << "parcela 1 A1" << "   " << "" << 1 << 2 << "";
        // Movement state 7 is the cancelled sale: its NSU may be used again, while state 1 blocks
        // it.
        QTest::newRow("venda cancelada") << "parcela 7 A1" << "123456" << "" << 1 << 2 << "";
        // Spaces on either side do not count: " 123456 " is asked and '123456 ' is stored, and
        // they still match.
        QTest::newRow("parcela de venda") << "parcela 1 A1" << " 123456 " << "" << 1 << 2 << semAut;
        QTest::newRow("recebimento do caixa") << "recebimento" << "123456" << "" << 1 << 2 << semAut;
        // A cash receipt is refused although its stored authorisation is Z and X9 is asked, so for
        // receipts the authorisation affects the wording alone. For a sale it decides: B2 against
        // a stored A1 is accepted two rows further on, and " A1" is refused.
        QTest::newRow("recebimento com autorização") << "recebimento" << "123456" << "X9" << 1 << 2 << comAut;
        QTest::newRow("outra bandeira") << "parcela 1 A1" << "123456" << "" << 3 << 2 << "";
        QTest::newRow("outra administradora") << "recebimento" << "123456" << "" << 1 << 5 << "";
        QTest::newRow("outra autorização") << "parcela 1 A1" << "123456" << "B2" << 1 << 2 << "";
        QTest::newRow("mesma autorização") << "parcela 1 A1" << "123456" << " A1" << 1 << 2 << comAut;
    }
    void nsuDuplicado()
    {
        QFETCH(QString, anterior);
        QFETCH(QString, nsu);
        QFETCH(QString, autorizacao);
        QFETCH(int, bandeira);
        QFETCH(int, administradora);
        QFETCH(QString, recusa);
        if (anterior.startsWith(QLatin1String("parcela"))) {
            // "parcela 1 A1" splits into the movement's state, 1, and the instalment's
            // authorisation, A1; a row without those two parts would read past the end of the
            // list.
            const QStringList p = anterior.split(QLatin1Char(' '));
            m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_FUN) values (50, ?, 7)"), {p.at(1).toInt()});
            m_f.exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_VLR, MOP_FPA, MOP_ADC, "
                                    "MOP_BAN, MOP_NSU, MOP_AUT) values (50, 1, '2026-01-15', 10, 3, 2, 1, '123456 ', ?)"),
                     {p.at(2)});
        } else {
            m_f.exec(QStringLiteral("insert into MOVIMENTOCAIXARECEBERCARTAO (MCRC_COD, MCRC_ADC, MCRC_BAN, MCRC_NSU, "
                                    "MCRC_AUT) values (1, 2, 1, '123456', 'Z')"));
        }
        // The authorisation comes before the NSU. Both are strings, so swapping them would compile
        // and quietly compare the wrong values.
        const Result<> r = TValidacao::ValidaCartaoNSU(m_f.dm->Conexao(), autorizacao, nsu, bandeira, administradora);
        QCOMPARE(r ? QString() : r.message(), recusa);
    }

    void exibicaoQRCode_data()
    {
        QTest::addColumn<int>("ctcQrc");
        QTest::addColumn<TPdvTEFExibicaoQRCode>("esperado");
        // Values 3 and 4 share one result, and 9, which has no meaning of its own, falls back to
        // automatic, the same as 1.
        QTest::newRow("0") << 0 << TPdvTEFExibicaoQRCode::qrapiNaoSuportado;
        QTest::newRow("1") << 1 << TPdvTEFExibicaoQRCode::qrapiAuto;
        QTest::newRow("2") << 2 << TPdvTEFExibicaoQRCode::qrapiExibirPinPad;
        QTest::newRow("3") << 3 << TPdvTEFExibicaoQRCode::qrapiExibirAplicacao;
        QTest::newRow("4") << 4 << TPdvTEFExibicaoQRCode::qrapiExibirAplicacao;
        QTest::newRow("9") << 9 << TPdvTEFExibicaoQRCode::qrapiAuto;
    }
    void exibicaoQRCode()
    {
        QFETCH(int, ctcQrc);
        QFETCH(TPdvTEFExibicaoQRCode, esperado);
        QCOMPARE(TContratoTefApi::ExibicaoQRCode(ctcQrc), esperado);
    }

    // Without a TEF API contract nothing is set; with one, the contract, the branch and the
    // installation's identity reach the client, which never confirms by itself.
    void configuracao()
    {
        m_f.exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_INF) values (3, 'LOJA MODELO LTDA', "
                                "'11222333000181') matching (FIL_COD)"));
        // This property makes branch 3 the current one, which is how its name and registration
        // number reach the client's configuration below.
        m_f.exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_COD', 3) matching (PRP_COD)"));
        // A marker value: if it is still there after the first call, a missing contract really
        // left the data module untouched and did not reset the field.
        m_f.dm->mUtilizaPixTefApi = QStringLiteral("antes");
        TTefApiInicio inicio(*m_f.dm);
        QVERIFY(!inicio.ConfiguraTEFAPI());
        QCOMPARE(m_f.dm->mUtilizaPixTefApi, QStringLiteral("antes"));

        qputenv("PDV_TEFAPI_SOFTWARE_HOUSE", "CASA DO SOFTWARE");
        qputenv("PDV_TEFAPI_SOFTWARE_HOUSE_CNPJ", "99888777000166");
        // QVERIFY and QCOMPARE return from the function when they fail, so the guard is what keeps
        // these variables from leaking into later tests.
        const auto limpa = qScopeGuard([] {
            qunsetenv("PDV_TEFAPI_SOFTWARE_HOUSE");
            qunsetenv("PDV_TEFAPI_SOFTWARE_HOUSE_CNPJ");
        });
        m_f.exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_STS, CTC_TPE, CTC_PNI, CTC_CTA, CTC_CSS, CTC_UPT, "
                                "CTC_QRC) values (9, 4, 0, 2, 'S', 'S', 'S', 9)"));
        QVERIFY(inicio.ConfiguraTEFAPI());
        // Read from the emulator and not from the data module, so the checks cover what was
        // actually handed to the client.
        const TPdvTEFAPIConfiguracao c = m_cliente->Configuracao();
        QCOMPARE(c.modelo, QStringLiteral("tefApiPayGoWeb"));
        QCOMPARE(c.tratamentoTransacaoPendente, TPdvTEFTratamentoPendente::tefpenConfirmar);
        // Whatever the contract says, the client's start leaves its pending approvals to the till's.
        QCOMPARE(c.tratamentoTransacaoInicializacao, TPdvTEFOperacaoInicializacao::tefopiNenhum);
        QVERIFY(!c.confirmarTransacaoAutomaticamente);
        QVERIFY(c.automacao.suportaSaque);
        QVERIFY(!c.automacao.suportaDesconto);
        QCOMPARE(c.exibicaoQRCode, TPdvTEFExibicaoQRCode::qrapiAuto);
        QCOMPARE(c.automacao.nomeSoftwareHouse, QStringLiteral("CASA DO SOFTWARE"));
        QCOMPARE(c.automacao.cnpjSoftwareHouse, QStringLiteral("99888777000166"));
        QCOMPARE(c.estabelecimento.razaoSocial, QStringLiteral("LOJA MODELO LTDA"));
        QCOMPARE(c.estabelecimento.cnpj, QStringLiteral("11222333000181"));
        QVERIFY(c.arquivoLog.endsWith(QLatin1String("ViduRID/Log/TefApi/logTEFAPI.log")));
        QCOMPARE(m_f.dm->mUtilizaPixTefApi, QStringLiteral("S"));
        QVERIFY(inicio.InicializaTEFAPI());
        QVERIFY(m_cliente->Inicializado());

        // The client is already initialised at this point; the ordered failure must still make the
        // call return false. Comparing the whole list also shows that the successful start before
        // it displayed no information message.
        m_cliente->FalhaInicializacao(QStringLiteral("sem conexão"));
        QVERIFY(!inicio.InicializaTEFAPI());
        QCOMPARE(m_msgs->texts(MessageKind::Information), QStringList{QStringLiteral("Erro ao inicilizar TEF API\nsem conexão")});
    }

    // What the menus and fields show by mTipoItemTefApi; a pending answer resolved from its menu.
    void perguntasDoCliente()
    {
        TefApiVisaoTeste visao;
        TefApiImpressoraTeste impressora;
        TComprovantesTefApi comprovantes(*m_f.dm, impressora);
        TTefApiEventosDM eventos(*m_f.dm, visao, comprovantes);
        // The handler is attached before the client starts, because starting can itself raise
        // events, as the pending menu at the end of this test does.
        m_cliente->SetEventos(&eventos);
        m_cliente->Inicializar();
        using P = TefApiEmulator::Pergunta;
        P menu;
        menu.tipo = P::Tipo::Menu;
        menu.titulo = QStringLiteral("Escolha a forma");
        menu.opcoes = {QStringLiteral("1 - Crédito"), QStringLiteral("2 - Débito")};
        P campo;
        campo.tipo = P::Tipo::Campo;
        campo.campo.titulo = QStringLiteral("Últimos 4 dígitos");
        campo.campo.valorInicial = QStringLiteral("0000");

        // A multi-card payment: the menu answered 1 with no dialog, the field asked.
        m_f.dm->mTipoItemTefApi = 1;
        visao.respostaCampo = QStringLiteral("4321");
        // The emulator asks in the order given here, and Respostas lists the answers in that same
        // order.
        m_cliente->ProgramaPerguntas({menu, campo});
        QVERIFY(m_cliente->EfetuarPagamento(aVista(50)));
        // The view's respostaMenu is still 0, so the "1" can only have come from the handler
        // itself.
        QCOMPARE(m_cliente->Respostas(), (QStringList{QStringLiteral("1"), QStringLiteral("4321")}));
        QVERIFY(visao.menus.isEmpty());
        QCOMPARE(visao.campos, QStringList{QStringLiteral("Últimos 4 dígitos")});
        // The sale's card waits for the sale to be stored.
        QCOMPARE(m_cliente->Pendentes().size(), 1);
        QVERIFY(m_msgs->shown().isEmpty());

        // Idle: the field answers its initial value, not cancelled; the menu cancels.
        m_f.dm->mTipoItemTefApi = -1;
        visao.campos.clear();
        m_cliente->ProgramaPerguntas({campo});
        // The field is answered but the payment then fails by order, so no second card becomes
        // pending and the counts at the end still concern the first payment.
        m_cliente->RecusaProxima(QStringLiteral("fim do roteiro"));
        QVERIFY(!m_cliente->EfetuarPagamento(aVista(10)));
        QCOMPARE(m_cliente->Respostas(), QStringList{QStringLiteral("0000")});
        QVERIFY(visao.campos.isEmpty());
        m_cliente->ProgramaPerguntas({menu});
        // No refusal is ordered this time: the -1 returned for the menu is enough to make the
        // payment fail.
        QVERIFY(!m_cliente->EfetuarPagamento(aVista(10)));
        QCOMPARE(m_cliente->Respostas(), QStringList{QStringLiteral("-1")});

        // The administrative functions open the menu, with shortcut keys.
        m_f.dm->mTipoItemTefApi = 2;
        visao.respostaMenu = 1;
        QVERIFY(m_cliente->EfetuarAdministrativa());
        QCOMPARE(visao.menus.size(), 1);
        QVERIFY(visao.menus.first().endsWith(QLatin1String("|atalhos")));
        QCOMPARE(m_cliente->Respostas(), QStringList{QStringLiteral("1")});

        // At the next start the pending card is resolved as a print failure: undone, nothing printed.
        visao.menus.clear();
        visao.respostaMenu = 3;
        // Stopping and starting the client again imitates a restart of the till. The card from the
        // first payment is still pending and is put to the operator as soon as the client starts.
        m_cliente->DesInicializar();
        m_cliente->Inicializar();
        QCOMPARE(visao.menus.size(), 1);
        QVERIFY(visao.menus.first().startsWith(QStringLiteral("Transação Pendente|1 - Confirmação Manual;")));
        QVERIFY(visao.menus.first().contains(QStringLiteral("4 - Estorno, Erro na Impressão")));
        QCOMPARE(m_cliente->StatusFinalizados(), QList<TPdvTEFStatusTransacao>{TPdvTEFStatusTransacao::tefstsErroImpressao});
        QCOMPARE(m_cliente->Desfeitas().size(), 1);
        QVERIFY(m_cliente->Pendentes().isEmpty());
        QVERIFY(impressora.impressos.isEmpty());
    }

    // Outside a sale an approval is put to the operator and finalised once with the answer.
    void confirmacaoDoOperador_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<int>("status");
        // The status travels as an int because this enum, unlike the QR code one, is not declared
        // as a metatype in this test; it is cast back for the comparison.
        QTest::newRow("pagamento, não") << "CRT" << false << int(TPdvTEFStatusTransacao::tefstsErroDiverso);
        QTest::newRow("pagamento, sim") << "CRT" << true << int(TPdvTEFStatusTransacao::tefstsSucessoManual);
        QTest::newRow("administrativa, não") << "ADM" << false << int(TPdvTEFStatusTransacao::tefstsErroDiverso);
    }
    void confirmacaoDoOperador()
    {
        QFETCH(QString, header);
        QFETCH(bool, sim);
        QFETCH(int, status);
        TefApiVisaoTeste visao;
        TefApiImpressoraTeste impressora;
        TComprovantesTefApi comprovantes(*m_f.dm, impressora);
        TTefApiEventosDM eventos(*m_f.dm, visao, comprovantes);
        m_cliente->Inicializar();
        m_f.dm->mTipoItemTefApi = 0;
        // The payment runs before this test's handler is attached, so its approval is still
        // pending when the event is raised by hand below.
        QVERIFY(m_cliente->EfetuarPagamento(aVista(20)));
        m_cliente->SetEventos(&eventos);
        TPdvTEFResp r = m_cliente->Pendentes().first();
        // Changes the header on a copy, so the administrative row can use the approval of an
        // ordinary payment.
        r.header = header;
        // Queued beforehand, because the question is asked and answered inside the event call.
        m_msgs->queueReply(sim ? MessageReply::Yes : MessageReply::No);
        eventos.QuandoFinalizarOperacao(r);
        QCOMPARE(m_msgs->texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("TEF, Transação Autorizada\r\n\r\nDeseja Confirmar ?")});
        // Comparing the whole list proves that the approval was finalised once, not merely that
        // the right status appears somewhere.
        QCOMPARE(m_cliente->StatusFinalizados(), QList<TPdvTEFStatusTransacao>{TPdvTEFStatusTransacao(status)});
    }

    // The host's end of a card moves the sale's record of it: a payment confirmed is done, one
    // undone or cancelled later is undone, so the settling of the cards never turns it round.
    void finalizacaoMoveRegistro_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        QTest::newRow("pagamento confirmado") << "CRT" << true << "D" << "C";
        QTest::newRow("pagamento desfeito") << "CRT" << false << "R" << "X";
        QTest::newRow("cancelamento de um confirmado") << "CNC" << true << "C" << "X";
        QTest::newRow("cancelamento recusado") << "CNC" << false << "C" << "C";
    }
    void finalizacaoMoveRegistro()
    {
        QFETCH(QString, header);
        QFETCH(bool, sucesso);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        // The identity is the network name and the NSU joined by a slash, and the event has to
        // rebuild it from the response: REDE and 777 give REDE/777.
        m_f.exec(QStringLiteral("insert into OPERACAOEXTERNA (OPX_COD, OPX_MOV, OPX_SRV, OPX_IDT, OPX_VLR, OPX_STS) "
                                "values (1, 50, 'CARTAO', 'REDE/777', 30, ?)"),
                 {antes});
        TefApiVisaoTeste visao;
        TefApiImpressoraTeste impressora;
        TComprovantesTefApi comprovantes(*m_f.dm, impressora);
        TTefApiEventosDM eventos(*m_f.dm, visao, comprovantes);
        TPdvTEFResp r;
        r.header = header;
        r.rede = QStringLiteral("REDE");
        // A payment is found by its own NSU, a cancellation by the NSU of the payment it cancels;
        // r.nsu stays empty in the second case, so using it there would miss the record.
        if (header == QLatin1String("CRT"))
            r.nsu = QStringLiteral("777");
        else
            r.nsuTransacaoCancelada = QStringLiteral("777");
        r.valorTotal = 30;
        eventos.QuandoFinalizarTransacao(r, sucesso ? TPdvTEFStatusTransacao::tefstsSucessoAutomatico
                                                    : TPdvTEFStatusTransacao::tefstsErroDiverso);
        QCOMPARE(OperacoesExternas::Busca(m_f.dm->Conexao(), OperacoesExternas::kCartao, QStringLiteral("REDE/777")).estado,
                 depois.at(0));
    }

    // Receipts by CTC_ICN and CTC_IVC; the file always, named by date and the NSU's digits.
    void comprovantes_data()
    {
        // With icn "S" nothing is printed. With "N" the establishment's copy always is, and ivc
        // decides on the customer's: 0 prints it, 1 asks, 2 leaves it out. So 2 means both copies
        // and 1 the establishment's alone.
        QTest::addColumn<QString>("icn");
        QTest::addColumn<int>("ivc");
        QTest::addColumn<QList<MessageReply>>("respostas");
        QTest::addColumn<int>("impressos");
        QTest::addColumn<int>("perguntas");
        QTest::newRow("sistema não imprime") << "S" << 0 << QList<MessageReply>{} << 0 << 0;
        QTest::newRow("via do cliente sempre") << "N" << 0 << QList<MessageReply>{} << 2 << 0;
        QTest::newRow("via do cliente perguntada, sim") << "N" << 1 << QList<MessageReply>{MessageReply::Yes} << 2 << 1;
        QTest::newRow("via do cliente perguntada, não") << "N" << 1 << QList<MessageReply>{MessageReply::No} << 1 << 1;
        QTest::newRow("via do cliente nunca") << "N" << 2 << QList<MessageReply>{} << 1 << 0;
    }
    void comprovantes()
    {
        QFETCH(QString, icn);
        QFETCH(int, ivc);
        QFETCH(QList<MessageReply>, respostas);
        QFETCH(int, impressos);
        QFETCH(int, perguntas);
        // Goes in before the receipts object is built, so the contract is there whenever its
        // settings are read.
        contratoTefApi(QStringLiteral("CTC_ICN, CTC_IVC"), {icn, ivc});
        m_msgs->queueReplies(respostas);
        TefApiImpressoraTeste impressora;
        TComprovantesTefApi comprovantes(*m_f.dm, impressora);
        TPdvTEFResp r;
        r.header = QStringLiteral("CRT");
        // The file name keeps the digits alone: 12.34-56 becomes 123456, and with the date 5 March
        // 2025 the name is 05-03-2025_123456.txt.
        r.nsu = QStringLiteral("12.34-56");
        r.dataHoraTransacaoLocal = QDateTime(QDate(2025, 3, 5), QTime(14, 30));
        // The second copy is the establishment's and the first is the customer's; the
        // establishment's must be printed first, as checked below.
        r.imagemComprovante2aVia = {QStringLiteral("LOJA D'ÁGUA"), QStringLiteral("EC: 1 REF: 2")};
        r.imagemComprovante1aVia = {QStringLiteral("VIA CLIENTE")};
        m_f.dm->ImagemComprovante.clear();
        m_f.dm->ImagemComprovanteCliente.clear();
        comprovantes.ImprimirComprovantes(r);
        comprovantes.ImprimirTodosComprovantes(&r);
        // Both print calls have run by now, so this is their sum: a copy printed by each of them
        // would show up as one too many.
        QCOMPARE(int(impressora.impressos.size()), impressos);
        QCOMPARE(int(m_msgs->texts(MessageKind::Confirmation).size()), perguntas);
        // In the row that prints nothing the list is empty, and first() on an empty list is not
        // allowed.
        if (impressos > 0) {
            QVERIFY(impressora.impressos.first().first().startsWith(QStringLiteral("LOJA D'ÁGUA\nEC: 1 REF: 2")));
            // The establishment copy with "EC" and "REF" sends the next copy to the customer list.
            QCOMPARE(m_f.dm->ImagemComprovanteCliente.isEmpty(), ivc >= 2);
        }
        const QString arquivo = TComprovantesTefApi::ArquivoComprovante(m_f.dm->Sistema(), r);
        QVERIFY2(arquivo.startsWith(TSistema::GetInstance()->GetPathUserSistema())
                     && arquivo.endsWith(QLatin1String("/TefApi/05-03-2025_123456.txt")),
                 qPrintable(arquivo));
        // Checked for every row, including the one that prints nothing, since the file does not
        // depend on the print settings.
        QFile f(arquivo);
        QVERIFY(f.exists());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Within a copy the lines are joined by a line feed, and a carriage return followed by
        // dashes closes it, so a change of separator fails here.
        QVERIFY(QString::fromUtf8(f.readAll()).startsWith(QStringLiteral("LOJA D'ÁGUA\nEC: 1 REF: 2\r---------------------  ")));
    }
};

// As this class is also defined in a .cpp file, the moc output has to be included after it for the
// slots to be found and run.
PDV_TEST_MAIN(TstTefApiRules)
#include "tst_tefapi_rules.moc"
