// The close of a sale killed (SIGKILL) at each of its steps, or whose write the database refuses,
// or that stops before the coupon, paid in cash, with a card on either TEF stand-in or on the POS
// through the MF-e, two classic cards whose second receipt fails, a gift card, a PIX charge or with cashback: after the
// restart the database holds the whole sale or the unfinished one, never part of a close, the start-up check clears the
// unfinished one with its coupon, and each stand-in's ledger holds exactly the money of the stored
// sale, tender by tender, nothing pending; a paid PIX no sale holds is shown with its charge, and
// the cancelled sale's message names each card given back with its amount.
// The POS road also runs through the station's MF-e set-up against the integrator's stand-in
// program, killed once it charged, and with the integrator silent. Cashback and PIX go through the
// program's own clients to the stand-in program of both services, and the next start's own checks
// make the posts a stored sale owes and ask again a charge the customer paid after its dialog closed.
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <core/tefestacao.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <payment/cartaopresente.h>
#include <payment/controllerpix.h>
#include <payment/posmfe.h>
#include <payment/servicossaldo.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/integrador/integradorvalidador.h>
#include <platform/saldos/saldosemulator.h>
#include <platform/tef/pdvtefapi.h>
#include <platform/tef/pdvtefd.h>
#include <sale/repostagemsaldos.h>
#include <sat/cfesat.h>
#include <shell/inicializacao.h>
#include <tests/sale/cartaopresentelivro.h>
#include <tests/sale/saldosprograma.h>
#include <tests/sale/validadorposlivro.h>
#include <tests/sale/vendafixture.h>
#include <tests/support/fakepassosinicio.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QProcess>
#include <cmath>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

constexpr int kVendaInterrompida = 700;

} // namespace

class TstFechamentoInterrompido : public QObject {
    Q_OBJECT

    VendaFixture m_f;
    std::unique_ptr<QProcess> m_integrador;
    // The cashback platform and the PIX provider, one stand-in program for the whole run.
    SaldosPrograma m_saldos;

    // The integrator's stand-in program on the station's folders, with fresh books.
    void iniciaIntegrador()
    {
        const IntegradorValidadorEmulator::Pastas pastas = IntegradorValidadorEmulator::PastasPadrao();
        for (const QString &p : {pastas.entrada, pastas.saida, pastas.livro})
            QDir(p).removeRecursively();
        m_integrador = std::make_unique<QProcess>();
        m_integrador->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_integrador->start(TestSupport::buildPath("INTEGRADOR"), {QStringLiteral("inicia")});
        QVERIFY(m_integrador->waitForStarted());
        QVERIFY(m_integrador->waitForReadyRead(10000));
    }
    // A command of the stand-in program, as the shop types it.
    static void comandoIntegrador(const QStringList &argumentos)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(TestSupport::buildPath("INTEGRADOR"), argumentos);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }

    int conta(const QString &sql) const { return m_f.scalar(QStringLiteral("select count(*) from ") + sql).toInt(); }

    // A sale of two items (60 and 40) rung up on the printer and stored, as item entry leaves it.
    void vendaNoCupom()
    {
        QFile ini(m_f.dir->filePath(QStringLiteral("estacao.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Propriedade Sistema]\r\nEdtDinheiroECF_Text=01\r\nEdtChequeECF_Text=02\r\n"
                  "EdtCartaoPOSECF_Text=03\r\nEdtTEFCartaoECF_Text=03\r\nEdtCrediarioECF_Text=04\r\n"
                  "EdtDevolucaoECF_Text=01\r\n");
        ini.close();
        EcfEmulator &ecf = m_f.ecf();
        ecf.Ativar();
        ecf.AbreCupom();
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 60);
        ecf.VendeItem(QStringLiteral("1"), QStringLiteral("CALCA"), QStringLiteral("FF"), 1, 40);
        const Currency total = Currency::fromDecimal(100, 0);
        m_f.exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_NFE, MOV_TOP, MOV_TOT, "
                                "MOV_FUN, MOV_ECF, MOV_TPC, MOV_INC) values (?, 1, 'S', ?, ?, ?, ?, 1, ?, 'CPF', "
                                "'12345678909')"),
                 {kVendaInterrompida, QDate::currentDate(), VendaFixture::serie(), QVariant::fromValue(total),
                  QVariant::fromValue(total), ecf.NumCupom().toInt()});
        m_saldos.cadastra(m_f);
        // A PIX paid for the sale while its payment form was open (not a tender of this close).
        m_f.exec(QStringLiteral("insert into MOVIMENTOPIX (MPX_UID, MPX_CTA, MPX_VLR, MPX_STS, MPX_MOV) "
                                "values ('E-PIX-700', 1, 10, 'LIQUIDATED', ?)"),
                 {kVendaInterrompida});
        int n = 0;
        for (int preco : {60, 40})
            m_f.exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, "
                                    "MOI_PDP, MOI_PMO) values (?, ?, 1, 'S', 1, ?, 'S', 'N')"),
                     {kVendaInterrompida * 100 + (++n), kVendaInterrompida, QVariant::fromValue(Currency::fromDecimal(preco, 0))});
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/interrompido-data")));
        // The till's folders, for this program and the helper alike (the station file among them).
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        QString erro;
        QVERIFY2(m_saldos.inicia(TestSupport::tempRoot() + QStringLiteral("/interrompido-saldos"), {}, &erro),
                 qPrintable(erro));
    }
    void cleanupTestCase() { m_saldos.para(); }
    void cleanup()
    {
        // Stopped by its PID, as the shop stops it.
        if (m_integrador) {
            m_integrador->terminate();
            m_integrador->waitForFinished(5000);
            m_integrador.reset();
        }
        QFile::remove(TCFeSATIni::Arquivo(*TSistema::GetInstance()));
        m_f.desmonta();
    }

    void morteNoFechamento_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<bool>("gravada");
        QTest::addColumn<QString>("cartao"); // "", "tef", "tef2", "tefapi", "pos", "cashback", "presente" or "pix"
        const QList<std::tuple<const char *, const char *, bool>> pontos{
            {"cupom subtotalizado", "cupom subtotalizado", false},
            // The printer kept the closed coupon in its memory, its tape lines not yet appended.
            {"fita do cupom fechado", "ecf fita FechaCupom", false},
            {"primeiro pagamento na impressora", "pagamento na impressora", false},
            {"cupom impresso", "cupom impresso", false},
            {"R04 gravado", "r04", false},
            {"transacao aberta", "transacao", false},
            {"registros do PAF", "registros paf", false},
            {"movimento de caixa", "caixa", false},
            {"cheques e contas a receber", "receber", false},
            {"cabecalho aplicado", "cabecalho gravado", false},
            {"antes do commit", "antes do commit", false},
            {"depois do commit", "gravada", true},
            {"depois dos servicos", "postada", true},
            {"depois dos cartoes", "cartoes confirmados", true},
            {"no fim", "fim", true},
            {"sem morte", "", true},
            // Not kills: the closing write refused by the database after the coupon printed, and a
            // stop before the coupon (a tender the printer does not know).
            {"gravacao recusada pelo banco", "falha", false},
            {"parada antes do cupom", "parada", false},
        };
        for (const char *cartao : {"", "tef", "tef2", "tefapi", "pos", "cashback", "presente", "pix"})
            for (const auto &[nome, ponto, gravada] : pontos)
                QTest::addRow("%s%s%s", nome, *cartao ? " - " : "", cartao) << ponto << gravada << cartao;
        // The POS through the integrator's program: charged, then killed on the printer, before
        // and after the commit, or not at all; and the integrator that never answers.
        for (const auto &[nome, ponto, gravada] : pontos)
            if (QByteArrayList{"cupom impresso", "antes do commit", "gravada", ""}.contains(ponto))
                QTest::addRow("%s - integrador", nome) << ponto << gravada << "integrador";
        QTest::newRow("integrador calado") << "silencio" << false << "integrador";
        // The platform took the post and its answer never came back: the sale waits for the start,
        // whose post is answered as the first.
        QTest::newRow("resposta perdida - cashback") << "resposta perdida" << true << "cashback";
    }
    void morteNoFechamento()
    {
        QFETCH(QString, ponto);
        QFETCH(bool, gravada);
        QFETCH(QString, cartao);
        QString erro;
        QVERIFY2(m_f.monta(&erro), qPrintable(erro));
        m_saldos.livrosNovos();
        m_f.abreCaixa();
        vendaNoCupom();
        const bool comPix = cartao == QLatin1String("pix");
        if (comPix) {
            // A charge of this sale whose dialog the cashier left with Esc before the customer
            // paid it: still active in the record, paid at the provider by the next start.
            TVOPix antes;
            antes.Conta = 1;
            antes.Valor = Currency::fromDecimal(10, 0);
            antes.Duracao = 3600;
            antes.Movimento = kVendaInterrompida;
            QCOMPARE(TControllerPix(m_f.dm->Conexao(), RuzevSpeedConfig::daInstalacao(m_f.dm->Sistema())).Criar(antes),
                     QStringLiteral("PIX-000001"));
        }
        const QString pasta = m_f.dir->path();
        CartaoPresenteEmulator(m_f.dir->filePath(QStringLiteral("presente"))).Ativa(QStringLiteral("111"), 5000);
        const bool falha = ponto == QLatin1String("falha"), parada = ponto == QLatin1String("parada");
        const bool integrador = cartao == QLatin1String("integrador"), calado = ponto == QLatin1String("silencio");
        const bool perdida = ponto == QLatin1String("resposta perdida");
        if (perdida)
            QCOMPARE(m_saldos.comando({QStringLiteral("perde"), QStringLiteral("1")}), 0);
        if (integrador) {
            // The station's MF-e as the back office sets it, with the CF-e's issuer record.
            QFile ini(TCFeSATIni::Arquivo(*TSistema::GetInstance()));
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write("[CFESAT]\r\nChkMFE_Checked=1\r\nCbAmbienteCfe_ItemIndex=1\r\nEdtDocFiscalCfe_Text=59\r\n"
                      "EdtChaveAcessoValidador_Text=C0FFEE00-1234-4ABC-8DEF-0123456789AB\r\n");
            ini.close();
            m_f.exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_OSF, DOF_INE) values "
                                    "(59, '11222333000181', '59', 'M', '123456789')"));
        }
        const QString ini = m_f.dir->filePath(QStringLiteral("estacao.ini"));
        QByteArray estacaoIni;
        if (parada) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::ReadWrite));
            estacaoIni = f.readAll();
            f.resize(0);
            f.write(QByteArray(estacaoIni).replace("EdtCrediarioECF_Text=04\r\n", ""));
        }
        if (falha) {
            m_f.exec(QStringLiteral("create exception E_TESTE_FECHA 'falha de teste'"));
            m_f.exec(QStringLiteral("create trigger T_TESTE_FECHA for MOVIMENTOCAIXA before insert as begin "
                                    "exception E_TESTE_FECHA; end"));
        }
        m_f.dm.reset();
        // Started with the database closed: a child process keeps what the parent had open.
        if (integrador) {
            iniciaIntegrador();
            if (calado)
                comandoIntegrador(
                    {QStringLiteral("falha"), QStringLiteral("EnviarPagamento"), QStringLiteral("silencio")});
        }

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PDV_MATA_EM"), falha || parada || calado || perdida ? QString() : ponto);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(TestSupport::buildPath("FECHAMENTO_INTERROMPIDO"), {pasta, cartao});
        QVERIFY(p.waitForFinished(90000));
        if (ponto.isEmpty() || falha || parada || calado || perdida) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), falha || parada || calado ? 1 : 0);
        } else {
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        }

        // The restart: the same database and printer memory.
        m_f.abre(pasta);
        if (falha)
            m_f.exec(QStringLiteral("drop trigger T_TESTE_FECHA"));
        if (parada) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(estacaoIni);
        }
        // The tape ends with the closed coupon's footer, whatever moment the kill chose.
        if (ponto.startsWith(QLatin1String("ecf fita"))) {
            m_f.ecf().Ativar();
            const QStringList fita = m_f.ecf().tape();
            QVERIFY(!fita.isEmpty());
            QCOMPARE(fita.last(), QStringLiteral("FAB:") + VendaFixture::serie());
            QCOMPARE(fita.count(fita.last()), 1);
        }
        const QString venda = QString::number(kVendaInterrompida);
        const bool fechada =
            !m_f.scalar(QStringLiteral("select MOV_DTF from MOVIMENTO where MOV_COD = ") + venda).isNull();
        QCOMPARE(fechada, gravada);
        const int mcx = m_f.scalar(QStringLiteral("select coalesce(max(MCX_COD), 0) from MOVIMENTOCAIXA where MCX_TIP = 8"))
                            .toInt();
        // The PAF registers count cash, cheque, card and store credit: a gift card or a PIX has none.
        const int registros = cartao == QLatin1String("presente") || cartao == QLatin1String("pix") ? 2 : 3;
        const QList<std::pair<QString, int>> linhas{
            {QStringLiteral("MOVIMENTOCAIXA where MCX_TIP = 8"), 1},
            {QStringLiteral("MOVIMENTOPARCELAS where MOP_MOV = ") + venda, 3},
            {QStringLiteral("CHEQUE"), 1},
            {QStringLiteral("RECEBER"), 1},
            {QStringLiteral("RELATORIOR07"), registros},
            {QStringLiteral("RELATORIOA02"), registros},
            {QStringLiteral("MOVIMENTOCAIXAOCORRENCIA"), 1},
            {QStringLiteral("MOVIMENTOITENS where MOI_MOV = ") + venda + QStringLiteral(" and MOI_VLQ = MOI_QTD * MOI_PRU"), 2},
        };
        for (const auto &[tabela, quantas] : linhas)
            QVERIFY2(conta(tabela) == (fechada ? quantas : 0), qPrintable(tabela));
        // The restart's card clients, over what the killed till left in the folder.
        TefEmulator classico(m_f.dir->filePath(QStringLiteral("tef")), m_f.dm->ECF(), QStringLiteral("03"));
        TefApiEmulator api(m_f.dir->filePath(QStringLiteral("tefapi")));
        ValidadorPosEmulator validador(integrador ? IntegradorValidadorEmulator::PastasPadrao().livro
                                                  : m_f.dir->filePath(QStringLiteral("pos")));
        ValidadorPosLivro mfe(validador);
        TMFePagamentoPosEstacao estacaoMfe(m_f.dm->Conexao(), m_f.dm->Sistema(), QStringLiteral("1"));
        TPosMFe pos(m_f.dir->filePath(QStringLiteral("pos/pendentes.json")),
                    integrador ? static_cast<TMFePagamentoPos &>(estacaoMfe) : mfe);
        TefEstacao tef(&classico, &api, &pos);
        // The program's gift-card and cashback services, as main makes them.
        CartaoPresenteLivro nuvem(m_f.dir->filePath(QStringLiteral("presente")));
        TServicosSaldo saldos(*m_f.dm, {}, &nuvem);
        const PixEmulator pix(m_saldos.livroPix());
        // What the stored sales took by one tender.
        const auto vendido = [&](int forma) {
            return m_f.scalar(QStringLiteral("select coalesce(sum(MOP_VLR), 0) from MOVIMENTOPARCELAS join MOVIMENTO "
                                             "on MOV_COD = MOP_MOV where MOP_FPA = %1 and MOV_DTF is not null "
                                             "and MOV_SIT <> 'C'")
                                  .arg(forma))
                .value<Currency>();
        };
        const auto emCentavos = [](const Currency &v) { return qint64(std::llround(v.toDouble() * 100)); };
        const bool doisCartoes = cartao == QLatin1String("tef2");
        const bool comCartao = cartao == QLatin1String("tef") || doisCartoes || cartao == QLatin1String("tefapi")
                               || cartao == QLatin1String("pos") || integrador;
        // The silent integrator charged nothing.
        const bool cobrou = comCartao && !calado;
        // Confirmed on the host, tender by tender, is what the stored sales took by card.
        const auto confereCartoes = [&] {
            double confirmado = 0;
            for (const TTefTransacao &t : classico.Confirmadas())
                confirmado += t.valor;
            for (const TPdvTEFResp &r : api.Confirmadas())
                confirmado += r.valorTotal;
            // A POS payment is confirmed by the fiscal answer that names its coupon.
            int estornados = 0;
            for (const ValidadorPosEmulator::Pagamento &p : validador.Pagamentos()) {
                QVERIFY2(p.documento.isEmpty() == p.estornado, qPrintable(QString::number(p.id)));
                if (!p.documento.isEmpty())
                    confirmado += double(p.pago) / 100;
                estornados += p.estornado ? 1 : 0;
            }
            QCOMPARE(Currency::fromDouble(confirmado), vendido(3));
            QCOMPARE(vendido(3), comCartao && fechada ? Currency::fromDecimal(30, 0) : Currency());
            QVERIFY(classico.Pendentes().isEmpty());
            QVERIFY(api.Pendentes().isEmpty());
            QVERIFY(pos.TransacoesPendentes().isEmpty());
            QCOMPARE(int(classico.Canceladas().size() + api.Desfeitas().size()) + estornados,
                     cobrou && !fechada ? (doisCartoes ? 2 : 1) : 0);
            QCOMPARE(int(validador.Pagamentos().size()),
                     cartao == QLatin1String("pos") || (integrador && cobrou) ? 1 : 0);
            QCOMPARE(OperacoesExternas::Lista(m_f.dm->Conexao(), QStringLiteral("RD")).size(), 0);
            // The cashback posted once for the stored sale, never for one that was not stored, and
            // the sale keeps the platform's first authentication.
            QStringList postadas;
            for (const LancamentoServico &l : CashbackEmulator(m_saldos.livroCashback()).Lancamentos())
                if (l.operacao == QLatin1String("venda"))
                    postadas << l.chave;
            const bool comCashback = cartao == QLatin1String("cashback");
            QCOMPARE(postadas, comCashback && fechada ? QStringList{venda} : QStringList());
            QCOMPARE(m_f.scalar(QStringLiteral("select MOV_ATC from MOVIMENTO where MOV_COD = ") + venda).toString(),
                     comCashback && fechada ? QStringLiteral("CB-") + venda : QString());
            // The gift card debited once, by what the stored sale took from it.
            qint64 debitado = 0, debitos = 0;
            for (const LancamentoServico &l : nuvem.Servico().Lancamentos())
                if (l.operacao == QLatin1String("debito")) {
                    debitado -= l.centavos;
                    ++debitos;
                }
            QCOMPARE(debitado, emCentavos(vendido(-5)));
            QCOMPARE(debitos, cartao == QLatin1String("presente") && fechada ? 1 : 0);
        };
        if (fechada) {
            m_f.ecf().Ativar();
            QCOMPARE(m_f.scalar(QStringLiteral("select MOV_MCF from MOVIMENTO where MOV_COD = ") + venda).toInt(), mcx);
            // The classic client's receipt is a linked coupon of its own after the sale's.
            const bool comprovante = (cartao == QLatin1String("tef") || doisCartoes)
                                     && ponto != QLatin1String("gravada") && ponto != QLatin1String("postada");
            QCOMPARE(m_f.ecf().NumCupom().toInt(),
                     m_f.scalar(QStringLiteral("select MOV_ECF from MOVIMENTO where MOV_COD = ") + venda).toInt()
                         + (comprovante ? 1 : 0));
        }

        // The start-up checks themselves settle what the kill left: a card whose sale was stored
        // but not yet confirmed is confirmed, a post the stored sale owes is made; the unfinished
        // sale is cancelled with its coupon, open or printed.
        MessageRecorder msgs;
        msgs.setDefaultReply(MessageReply::No);
        EcfStation estacao(*m_f.dm->ECF(), m_f.dir->filePath(QStringLiteral("estacao.ini")));
        estacao.setPropriedade(&m_f.dm->QryPropriedade());
        PafAuxiliaryFile auxiliar(m_f.dir->filePath(QStringLiteral("auxiliar.aax")),
                                  m_f.dir->filePath(QStringLiteral("estacao.ini")));
        TArquivoAuxiliar registro;
        registro.NumeroSerie = VendaFixture::serie();
        FakePassosInicio passos;
        InicializacaoPDV inicio(m_f.dm->Conexao(), m_f.dm->Sistema(), m_f.dm->writeTransaction(), *m_f.dm->ECF(), estacao, auxiliar,
                                registro, m_f.dm->QryPropriedade(), passos, CouponCancelServices::ausentes(), &tef,
                                {&saldos.CartaoPresenteVenda(), &saldos.CashbackVenda()});
        inicio.TimerTefTimer();
        QStringList avisos = msgs.texts(MessageKind::Warning);
        if (integrador && cobrou && !fechada) {
            // The validator has no reversal: the start tells the cashier to give the money back
            // on the terminal and keeps the payment pending until the validator says it was.
            const QStringList avisoPos = avisos.filter(QStringLiteral("estorne o pagamento no POS"));
            QVERIFY2(avisoPos.size() == 1, qPrintable(avisos.join('|')));
            // With the amount the customer is owed.
            QVERIFY2(avisoPos.first().contains(QStringLiteral("R$ 30,00")), qPrintable(avisoPos.first()));
            avisos.removeAll(avisoPos.first());
            QCOMPARE(validador.Pagamentos().size(), 1);
            QVERIFY(validador.Pagamentos().first().documento.isEmpty());
            QVERIFY(!validador.Pagamentos().first().estornado);
            QCOMPARE(pos.TransacoesPendentes().size(), 1);
            comandoIntegrador({QStringLiteral("estorna"), QString::number(validador.Pagamentos().first().id)});
            // The next start's settling of the cards.
            QCOMPARE(TRecuperacaoCartoes(m_f.dm->Conexao(), tef).Executa().desfeitas, 1);
        }
        // The sale cancelled at the start names every card given back, with its amount: the
        // customer pays again.
        if (cobrou && !fechada && !parada && !calado && !integrador) {
            const QString cancelada = msgs.texts(MessageKind::Information).join(QLatin1Char('|'));
            const QStringList esperados =
                doisCartoes ? QStringList{QStringLiteral("Cartão NSU 4242 de R$ 20,00 desfeito: o cliente deve pagar "
                                                         "novamente."),
                                          QStringLiteral("Cartão NSU 4343 de R$ 10,00 desfeito: o cliente deve pagar "
                                                         "novamente.")}
                            : QStringList{QStringLiteral(" de R$ 30,00 desfeito: o cliente deve pagar novamente.")};
            for (const QString &e : esperados)
                QVERIFY2(cancelada.contains(e), qPrintable(cancelada));
            QCOMPARE(cancelada.count(QStringLiteral("o cliente deve pagar novamente")), int(esperados.size()));
        }
        if (calado) {
            // The form said it waited, then what the integrator's silence is.
            QFile f(m_f.dir->filePath(QStringLiteral("espera.txt")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList espera = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(espera.size() > 3 && espera.first() == QStringLiteral("aguardando EnviarPagamento 0")
                         && espera.contains(QStringLiteral("aguardando EnviarPagamento 20")),
                     qPrintable(espera.join('|')));
            QCOMPARE(espera.mid(espera.size() - 2),
                     (QStringList{QStringLiteral("fim"), QStringLiteral("erro Sem Resposta do Integrador")}));
        }
        confereCartoes();
        // Every PIX the customer paid is held by a line of the stored sale with its amount, or
        // listed by the start as money no sale holds; the one paid after Esc is known only
        // because the start asked the provider again.
        const QString avisoPix = avisos.join(QLatin1Char('|'));
        qint64 pago = 0;
        for (const LancamentoServico &l : pix.Lancamentos()) {
            if (l.operacao != QLatin1String("pago"))
                continue;
            pago += l.centavos;
            const QVariant linha = m_f.scalar(QStringLiteral("select MOP_VLR from MOVIMENTOPARCELAS join MOVIMENTO on "
                                                             "MOV_COD = MOP_MOV where MOP_IPX = '%1' and MOV_DTF is "
                                                             "not null and MOV_SIT <> 'C'")
                                                  .arg(l.chave));
            if (linha.isNull())
                QVERIFY2(avisoPix.contains(l.chave), qPrintable(l.chave + QLatin1String(": ") + avisoPix));
            else
                QCOMPARE(emCentavos(linha.value<Currency>()), l.centavos);
        }
        QCOMPARE(pago, comPix ? 4000 : 0);
        QCOMPARE(emCentavos(vendido(9)), comPix && fechada ? 3000 : 0);
        if (comPix)
            QCOMPARE(
                m_f.scalar(QStringLiteral("select MPX_STS from MOVIMENTOPIX where MPX_UID = 'PIX-000001'")).toString(),
                TDAOPix::kLiquidado);
        // The PIX paid while the payment form was open, which no tender of the close holds, is
        // shown with its charge whether or not the sale was stored.
        if (fechada) {
            QVERIFY2(avisos.join(QLatin1Char('|')).contains(QStringLiteral("E-PIX-700")), qPrintable(avisos.join('|')));
            QCOMPARE(m_f.scalar(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ") + venda).toString(),
                     QStringLiteral("S"));
            return;
        }
        QVERIFY2(avisos.size() == 1 && avisos.first().contains(QStringLiteral("E-PIX-700")),
                 qPrintable(avisos.join('|')));
        // A stop before the coupon leaves the sale open on its open coupon for the operator to go
        // on with; any other end cancels it with its coupon.
        QCOMPARE(m_f.scalar(QStringLiteral("select MOV_SIT from MOVIMENTO where MOV_COD = ") + venda).toString(),
                 parada || calado ? QStringLiteral("S") : QStringLiteral("C"));
        QCOMPARE(conta(QStringLiteral("MOVIMENTO where MOV_MOT = 1 and MOV_DTF is null")), parada || calado ? 1 : 0);
        QCOMPARE(estacao.VerificaEstadoECF(), parada || calado ? QStringLiteral("VENDA") : QStringLiteral("LIVRE"));
    }
};

PDV_TEST_MAIN(TstFechamentoInterrompido)
#include "tst_fechamento_interrompido.moc"
