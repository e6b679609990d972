// The start-up checks on a database copy and the emulated printer: a sale left unfinished,
// a card sale without its till posting, another printer's sale, the pre-sale reservations,
// the contingency warning and the cheque printer's port.
#include <fiscal/ecf/dm_cancelacupom.h>
#include <shell/carregapropriedades.h>
#include <shell/inicializacao.h>
#include <shell/servicosfiscais.h>

#include <core/operacoesexternas.h>
#include <core/tefestacao.h>
#include <payment/posmfe.h>
#include <payment/servicossaldo.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/cheque/impressoracheque.h>
#include <platform/ecf/ecfemulator.h>
#include <schema/versao.h>
#include <tests/sale/cartaopresentelivro.h>
#include <tests/support/fakepassosinicio.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

// The host refusing to settle a card, and a validator that is silent or holds the customer's
// money on the terminal: the failures the start must explain to the cashier.
class TstInicioTefRecusa : public TefEmulator {
public:
    using TefEmulator::TefEmulator;
    // Settling fails but listing still works, so the start knows the card and can name it with its
    // amount.
    bool recusa = false;
    // Listing itself fails, so the start learns of no card at all and can only report the TEF as a
    // whole.
    bool foraDoAr = false;
    QList<TTefTransacao> TransacoesPendentes() override
    {
        if (foraDoAr)
            throw ETefError(QStringLiteral("TEF fora do ar"));
        return TefEmulator::TransacoesPendentes();
    }
    void ConfirmarTransacao(const QString &rede, const QString &nsu) override
    {
        // Thrown before the base call, so the emulator still holds the transaction as pending;
        // cartoesNoInicio counts it after the run.
        if (recusa)
            throw ETefError(QStringLiteral("Host recusou"));
        TefEmulator::ConfirmarTransacao(rede, nsu);
    }
    void DesfazerTransacao(const QString &rede, const QString &nsu) override
    {
        if (recusa)
            throw ETefError(QStringLiteral("Host recusou"));
        TefEmulator::DesfazerTransacao(rede, nsu);
    }
};

// Answers for the POS terminal with fixed figures, payment 1002 of R$ 109,80, which the expected
// messages repeat. The two strings choose how it behaves from one row to the next.
class TstInicioValidador : public TMFePagamentoPos {
public:
    // Steers Estorna(): empty lets the reversal go through, "calado" raises the plain no-answer
    // error, "pago" raises the one saying the customer has paid.
    QString estorno; // "", "calado" or "pago"
    QString codigo; // the payment code the terminal answers
    int EnviarPagamento(const QString &, const Currency &) override { return 1002; }
    std::optional<TStatus> VerificarStatus(int id) override
    {
        TStatus s;
        s.codigoPagamento = codigo;
        s.valorPagamento = 109.80;
        s.idFila = id;
        return s;
    }
    // Fails on every call, so a POS payment whose sale is recorded cannot be confirmed here.
    void RespostaFiscal(int, const QString &, const QString &, const QString &) override
    {
        throw ETefError(QStringLiteral("Sem Resposta do Integrador"));
    }
    void Estorna(int id) override
    {
        if (estorno == QLatin1String("calado"))
            throw ETefError(QStringLiteral("Sem Resposta do Integrador"));
        if (estorno == QLatin1String("pago"))
            throw ETefPagoNoTerminal(QStringLiteral("Pagamento POS %1 sem venda gravada").arg(id));
    }
};

// init() gives each slot and each data row its own folders, database copy, printer and services. A
// slot then plants the state a stop would leave, runs the start or one of its static checks, and
// reads the messages, the database and the card clients. cleanup() takes the services and the data
// module down again.
class TstInicializacao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    // Declared after the folders and before the services built from it, so the members are also
    // destroyed in the order needed: services, data module, folders.
    std::unique_ptr<TFrmDM> m_dm;
    std::unique_ptr<ServicosFiscais> m_fiscais;
    // Not owned: the factory in init() notes the address as it hands the printer over, and
    // cleanup() clears it after the data module has gone.
    EcfEmulator *m_ecf = nullptr;
    // Carries the emulator's serial number. A sale stored with its NumeroSerie20() counts as this
    // printer's, and one with a different serial is left alone.
    TArquivoAuxiliar m_registro;
    // Gathers the log of every roda() in the slot, as m_postadas does the postings; the fake steps
    // that record them live no longer than the call.
    QStringList m_log;
    QStringList m_postadas;

    QString pastaDados() const { return m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo/")); }
    QString banco() const { return pastaDados() + QStringLiteral("ViduRID.fdb"); }

    void exec(const QString &sql) { TestSupport::executaSql(m_dm->Conexao(), sql); }
    QVariant valor(const QString &sql) { return TestSupport::valorSql(m_dm->Conexao(), sql); }
    // An open sale; with a coupon open on the printer it is that coupon's, as the item road stores it.
    // A coupon closed on the printer before the crash (`cooFechado`) leaves its number and total on the sale.
    void venda(int cod, const QString &serie, const QVariant &fpa, const QDate &dte, int cooFechado = 0,
               const QVariant &total = QVariant())
    {
        // The printer's open coupon wins over cooFechado, and with neither the number is null.
        // With the printer free, 123 stores 123 and 0 stores NULL; with a coupon open, cooFechado
        // is not looked at.
        const QVariant coo = m_ecf->Estado() == TPdvECFEstado::estVenda ? QVariant(m_ecf->NumCupom().toInt())
                             : cooFechado > 0                           ? QVariant(cooFechado)
                                                                        : QVariant();
        TransactionGuard g(m_dm->Conexao());
        // MOV_MOT 1 and MOV_SIT 'A' are the same for each sale made here; the slots then watch
        // whether the start turns MOV_MOT into 7.
        FbStatement st(g.transaction(),
                       QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, "
                                      "MOV_FPA, MOV_NFE, MOV_ECF, MOV_TOT) values (:COD, 1, 'A', :DTE, 1, "
                                      ":FPA, :NFE, :ECF, :TOT)"));
        st.setParam(QStringLiteral("TOT"), total);
        st.setParam(QStringLiteral("ECF"), coo);
        st.setParam(QStringLiteral("COD"), cod);
        st.setParam(QStringLiteral("DTE"), dte);
        st.setParam(QStringLiteral("FPA"), fpa);
        st.setParam(QStringLiteral("NFE"), serie);
        st.execute();
        g.commit();
    }
    // Runs the whole start once against the current database and printer. Without a tef or saldos
    // there are no cards and no reversals to settle, so the sale checks are seen alone.
    void roda(TPdvTEFD *tef = nullptr, QList<ServicoSaldoVenda *> saldos = {})
    {
        FakePassosInicio p;
        p.anotaPostagens = true;
        InicializacaoPDV inicio(m_dm->Conexao(), m_dm->Sistema(), m_dm->writeTransaction(), *m_ecf,
                                m_fiscais->estacao(), m_fiscais->arquivoAuxiliar(), m_registro, m_dm->QryPropriedade(),
                                p, CouponCancelServices::ausentes(), tef, saldos, m_dm->pInfFilial());
        inicio.TimerTefTimer();
        m_log << p.log;
        m_postadas << p.postadas;
    }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    // The order matters: folders and environment before anything asks TSistema for a path, the
    // database copy before Conectar, the factories before TFrmDM, which takes its printer from
    // them, and the services last, since they are built on the connected data module.
    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/inicio-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        // The loop turns "docs" into PDV_DOCS_ROOT, so the longer name is set by hand for the same
        // folder.
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        QDir().mkpath(pastaDados());
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco(), &erro), qPrintable(erro));
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        f.carregaPropriedades = TPropriedades::Carrega;
        const QString memoria = m_roots->filePath(QStringLiteral("ecf"));
        // memoria is captured by value because the factory stays in the shared table after init()
        // returns; this is captured to fill m_ecf, and for that reason cleanup() empties the table
        // again.
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        ServicosFiscais::instalaFabricas(*TSistema::GetInstance());
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
        m_dm->Conectar(banco());
        m_dm->CarregaPropriedades(true);
        // A database copy without a property row gets a blank one, since Edit() below needs a
        // current record to change.
        if (m_dm->QryPropriedade().IsEmpty()) {
            m_dm->QryPropriedade().Append();
            m_dm->QryPropriedade().Post();
        }
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        // Puts the program in coupon-printer mode; modoNotaEletronicaSoHabilitaVenda changes the
        // same field to "S" and gets another course from the start.
        p.FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("N"));
        p.Post();
        m_fiscais = std::make_unique<ServicosFiscais>(*m_dm);
        // A fixed clock, set before the printer is activated: sales dated 27/02 and 01/03 are then
        // in the past whatever day the tests run, and the till row below has the clock's own day.
        m_ecf->setClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        m_ecf->Ativar();
        m_registro = TArquivoAuxiliar();
        m_registro.NumeroSerie = m_ecf->NumSerie();
        m_log.clear();
        m_postadas.clear();
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN) values ('2026-03-02', 1, 1)"));
    }
    void cleanup()
    {
        // The services were built on *m_dm, so they go first. m_roots is left alone: the next
        // init() replaces it, and by then the data module that used its database is gone.
        m_fiscais.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
    }

    void vendaInacabada_data()
    {
        QTest::addColumn<bool>("cupomAberto");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<int>("coo"); // the coupon closed on the printer, 0 none
        QTest::addColumn<QString>("aviso"); // what the cashier is told after the date
        QTest::newRow("impressora livre") << false << QString() << true << 0 << QString();
        QTest::newRow("cupom ainda aberto") << true << QString() << false << 0 << QString();
        QTest::newRow("venda de outra impressora")
            << false << QStringLiteral("OUTRA0000000000000009") << false << 0 << QString();
        // The number is padded to six digits and the amount set in Brazilian form: 123 becomes
        // 000123 and 1089.80 becomes R$ 1.089,80.
        QTest::newRow("cupom fechado com o total")
            << false << QString() << true << 123 << QStringLiteral("\rCupom: 000123\rValor cancelado: R$ 1.089,80");
    }
    void vendaInacabada()
    {
        QFETCH(bool, cupomAberto);
        QFETCH(QString, serie);
        QFETCH(bool, cancela);
        QFETCH(int, coo);
        QFETCH(QString, aviso);
        // Opened before venda(), which asks the printer for its state to decide which coupon
        // number goes on the sale.
        if (cupomAberto) {
            m_ecf->AbreCupom();
            QCOMPARE(m_fiscais->estacao().VerificaEstadoECF(), QStringLiteral("VENDA"));
        }
        venda(501, serie.isEmpty() ? m_registro.NumeroSerie20() : serie.left(20), 1, QDate(2026, 2, 27), coo,
              coo > 0 ? QVariant::fromValue(Currency::fromString(QStringLiteral("1089.80"))) : QVariant());
        MessageRecorder rec;
        roda();
        const QStringList info = rec.texts(MessageKind::Information);
        // QStringList::contains compares whole messages, so the row's tail counts too. In the rows
        // that keep the sale, the text is the bare sentence, and finding it is the failure.
        aviso.prepend(QStringLiteral("Venda referente ao dia 27/02/2026 foi cancelada!"));
        QVERIFY2(info.contains(aviso) == cancela, qPrintable(info.join(QLatin1Char('|'))));
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 501")).toInt(), cancela ? 7 : 1);
        // The log has to name the sale when it is cancelled and must say nothing of it otherwise;
        // case is ignored, so the line may begin with the phrase.
        const bool registrou = std::any_of(m_log.cbegin(), m_log.cend(), [](const QString &l) {
            return l.contains(QStringLiteral("cupom da venda 501"), Qt::CaseInsensitive);
        });
        QCOMPARE(registrou, cancela);
        QVERIFY(m_postadas.isEmpty());
    }

    // A sale the database refuses to cancel stays unfinished: the cashier hears its amount, why,
    // and that the next start cancels it again.
    void vendaNaoCancelada()
    {
        venda(501, m_registro.NumeroSerie20(), 1, QDate(2026, 2, 27), 123,
              QVariant::fromValue(Currency::fromString(QStringLiteral("1089.80"))));
        // Created before the trigger, which names it. The trigger refuses updates of sale 501
        // alone, so the cancel fails inside the database and its text has to travel up to the
        // cashier.
        exec(QStringLiteral("create exception TST_RECUSA 'cancelamento recusado pelo banco'"));
        exec(QStringLiteral("create trigger TST_RECUSA_MOV for MOVIMENTO before update as begin if (old.MOV_COD = 501) "
                            "then exception TST_RECUSA; end"));
        MessageRecorder rec;
        roda();
        // The auxiliary file's own errors are not this test's.
        const QStringList erros = rec.texts(MessageKind::Error).filter(QStringLiteral("Venda referente"));
        QCOMPARE(erros.size(), 1);
        const QString e = erros.first();
        // Checked by its beginning, a middle part and its end, so whatever wording the database
        // adds round its own text does not break the comparison.
        QVERIFY2(
            e.startsWith(QStringLiteral("Venda referente ao dia 27/02/2026 não foi cancelada!\rCupom: 000123\rValor "
                                        "da venda: R$ 1.089,80\rOcorreu um erro ao cancelar o movimento."))
                && e.contains(QStringLiteral("cancelamento recusado pelo banco"))
                && e.endsWith(QStringLiteral("\rO cancelamento é refeito na próxima abertura do sistema.")),
            qPrintable(e));
        for (const QString &t : rec.texts(MessageKind::Information))
            QVERIFY2(!t.contains(QStringLiteral("foi cancelada")), qPrintable(t));
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 501")).toInt(), 1);
    }

    void vendaEmCartaoSemLancamento_data()
    {
        QTest::addColumn<bool>("cupomAberto");
        QTest::addColumn<bool>("posta");
        QTest::newRow("impressora livre") << false << true;
        QTest::newRow("cupom ainda aberto") << true << false;
    }
    void vendaEmCartaoSemLancamento()
    {
        QFETCH(bool, cupomAberto);
        QFETCH(bool, posta);
        if (cupomAberto)
            m_ecf->AbreCupom();
        // Unlike the sales of vendaInacabada this one has MOV_FPA 3, and on a free printer the
        // start posts it to the till instead of cancelling it.
        venda(601, m_registro.NumeroSerie20(), 3, QDate(2026, 3, 1));
        MessageRecorder rec;
        roda();
        QCOMPARE(m_postadas, posta ? QStringList{QStringLiteral("601")} : QStringList{});
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 601")).toInt(), 1);
        for (const QString &t : rec.texts(MessageKind::Information))
            QVERIFY2(!t.contains(QStringLiteral("foi cancelada")), qPrintable(t));
    }

    void modoNotaEletronicaSoHabilitaVenda()
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(QStringLiteral("PRS_NFCE"))->SetAsString(QStringLiteral("S"));
        p.Post();
        // The same kind of sale that the "impressora livre" row of vendaInacabada sees cancelled;
        // in this mode the start must leave it at MOV_MOT 1.
        venda(701, m_registro.NumeroSerie20(), 1, QDate(2026, 2, 27));
        FakePassosInicio passos;
        // Built here and not through roda(), because the check needs the fake steps after the run,
        // and roda() keeps just their log and postings.
        InicializacaoPDV inicio(m_dm->Conexao(), m_dm->Sistema(), m_dm->writeTransaction(), *m_ecf, m_fiscais->estacao(),
                                m_fiscais->arquivoAuxiliar(), m_registro, m_dm->QryPropriedade(), passos,
                                CouponCancelServices::ausentes(), nullptr, {});
        MessageRecorder rec;
        inicio.TimerTefTimer();
        const bool habilitou = passos.habilitouVenda;
        const QStringList blocoX = passos.etapasBlocoX;
        QVERIFY(habilitou);
        // In this mode the start goes straight to enabling the sale: habilitouVenda is set and no
        // Bloco X step is recorded.
        QVERIFY(blocoX.isEmpty());
        // The program has its NFC-e kit: nothing to say at the start.
        QVERIFY2(!rec.texts(MessageKind::Error).contains(QStringLiteral("Serviço não configurado nesta instalação do sistema: NFC-e.")),
                 qPrintable(rec.texts(MessageKind::Error).join(QLatin1Char('|'))));
        QCOMPARE(valor(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 701")).toInt(), 1);
    }

    // Every card the start settles, or cannot, is told to the cashier with its amount and what
    // she must do; one given back for a sale the start cancels is named in that sale's message
    // only.
    void cartoesNoInicio_data()
    {
        QTest::addColumn<QString>("cartao"); // "tef" 4242 of R$ 30,00; "pos" 1002 of R$ 109,80
        QTest::addColumn<QString>("registro"); // the card's record: "" none, "R" or "D"
        QTest::addColumn<QString>("situacao"); // the sale: "" none, "gravada", "pendente" (the start cancels it)
        QTest::addColumn<QString>("falha"); // "" none, "recusa", "calado", "pago", "posPago"
        QTest::addColumn<QString>("aviso"); // the warning, empty none
        QTest::addColumn<QString>("informacao");
        // A heading, then the card's line after \r. The rows that use these headings hold one
        // card, so heading and line make the whole text.
        const QString pendentes = QStringLiteral("Cartões pendentes não acertados:\r");
        const QString desfeitos = QStringLiteral("Cartões desfeitos no início:\r");
        // The record is made under sale 900, but no such sale is in MOVIMENTO, so the card is
        // undone and the customer has to pay again.
        QTest::newRow("cartão sem venda desfeito")
            << "tef"
            << "R"
            << ""
            << "" << QString() << desfeitos + "Cartão NSU 4242 de R$ 30,00 desfeito: o cliente deve pagar novamente.";
        // Even with no record of its own the card is found, through the TEF's own list of pending
        // transactions.
        QTest::newRow("cartão sem registro desfeito")
            << "tef"
            << ""
            << ""
            << "" << QString() << desfeitos + "Cartão NSU 4242 de R$ 30,00 desfeito: o cliente deve pagar novamente.";
        QTest::newRow("cartão da venda gravada confirmado") << "tef"
                                                            << "D"
                                                            << "gravada"
                                                            << "" << QString() << QString();
        // One message covers both facts. The undone card is told under the cancelled sale, and the
        // "Cartões desfeitos" box must not repeat it.
        QTest::newRow("cartão da venda cancelada no início")
            << "tef"
            << "R"
            << "pendente"
            << "" << QString()
            << "Venda referente ao dia 27/02/2026 foi cancelada!\rCartão NSU 4242 de R$ 30,00 desfeito: o cliente "
               "deve pagar novamente.";
        QTest::newRow("cartão sem venda que o host não desfaz")
            << "tef"
            << "R"
            << ""
            << "recusa"
            << pendentes
                   + "Cartão NSU 4242 de R$ 30,00 sem venda gravada não desfeito: Host recusou. Verifique o "
                     "TEF: o cartão é desfeito na próxima abertura do sistema e o cliente deve pagar novamente."
            << QString();
        // Here the sale exists, so the advice turns round: the customer has paid and must not be
        // charged again, whereas the row above ends in a new payment.
        QTest::newRow("cartão da venda gravada que o host não confirma")
            << "tef"
            << "D"
            << "gravada"
            << "recusa"
            << pendentes
                   + "Cartão NSU 4242 de R$ 30,00 da venda 900 não confirmado: Host recusou. Já está pago, "
                     "não cobre novamente; verifique o TEF, a confirmação é refeita na próxima abertura do "
                     "sistema."
            << QString();
        // Silence leaves the payment unknown, so the text can only say that the customer may have
        // paid and send the cashier to the POS.
        QTest::newRow("POS anunciado com o integrador calado")
            << "pos"
            << ""
            << ""
            << "calado"
            << pendentes
                   + "Pagamento POS 1002 de R$ 109,80 sem venda gravada: Sem Resposta do Integrador. O "
                     "cliente pode já ter pago: confira no POS e, se pagou, estorne o pagamento no POS e "
                     "cobre a venda novamente."
            << QString();
        // The client polled the terminal before the start and learnt the code 777, so the message
        // can give the NSU; in the next row there was no poll and the text has none.
        QTest::newRow("POS pago no terminal sem venda")
            << "pos"
            << ""
            << ""
            << "posPago"
            << pendentes
                   + "Pagamento POS 1002 (NSU 777) de R$ 109,80 sem venda gravada: o cliente pagou no POS; "
                     "estorne o pagamento no POS e cobre a venda novamente."
            << QString();
        QTest::newRow("POS anunciado que o validador diz pago")
            << "pos"
            << ""
            << ""
            << "pago"
            << pendentes
                   + "Pagamento POS 1002 de R$ 109,80 sem venda gravada: o cliente pagou no POS; estorne o "
                     "pagamento no POS e cobre a venda novamente."
            << QString();
        // The payment is known and the sale is recorded; what fails is RespostaFiscal, so the
        // confirmation is left to the next start and the payment stays pending.
        QTest::newRow("POS da venda gravada sem resposta fiscal")
            << "pos"
            << "D"
            << "gravada"
            << "posPago"
            << pendentes
                   + "Pagamento POS 1002 (NSU 777) de R$ 109,80 da venda 900 não confirmado: Sem Resposta do "
                     "Integrador. Já está pago, não cobre novamente; verifique o integrador, a confirmação é "
                     "refeita na próxima abertura do sistema."
            << QString();
        // The list could not be read, so the text names no card and no amount, and the reason
        // stands on the heading's own line.
        QTest::newRow("TEF que não diz o que tem pendente")
            << "tef"
            << "R"
            << ""
            << "foraDoAr"
            << "Cartões pendentes não acertados: TEF fora do ar\rNenhum cartão foi confirmado nem desfeito: verifique "
               "o "
               "TEF e o integrador; o acerto é refeito no próximo pagamento e na próxima abertura do sistema."
            << QString();
        QTest::newRow("POS estornado no terminal")
            << "pos"
            << ""
            << ""
            << "" << QString()
            << desfeitos + "Pagamento POS 1002 de R$ 109,80 desfeito: o cliente deve pagar novamente.";
    }
    void cartoesNoInicio()
    {
        QFETCH(QString, cartao);
        QFETCH(QString, registro);
        QFETCH(QString, situacao);
        QFETCH(QString, falha);
        QFETCH(QString, aviso);
        QFETCH(QString, informacao);
        // Sale 501 is unfinished and made by venda(), 900 is the recorded one. With an empty
        // situacao no sale is inserted, yet a record under 900 may still be made: that is a card
        // without a sale.
        const int mov = situacao == QLatin1String("pendente") ? 501 : 900;
        if (situacao == QLatin1String("pendente"))
            venda(mov, m_registro.NumeroSerie20(), 1, QDate(2026, 2, 27));
        else if (situacao == QLatin1String("gravada"))
            exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_FUN, MOV_FPA) "
                                "values (900, 1, 'A', '2026-03-02', '2026-03-02', 1, 3)"));
        TstInicioTefRecusa classico(m_roots->filePath(QStringLiteral("tef")));
        // Made before pos, which goes on using it, so it is still alive when pos is destroyed.
        TstInicioValidador validador;
        TPosMFe pos(m_roots->filePath(QStringLiteral("pos.json")), validador, QStringLiteral("000009"));
        QString rede, nsu, fin;
        // From here on this name hides the valor() helper of the class.
        Currency valor;
        if (cartao == QLatin1String("tef")) {
            TTefTransacao t;
            t.rede = rede = QStringLiteral("REDE");
            t.nsu = nsu = QStringLiteral("4242");
            t.valor = 30;
            classico.AdicionaTransacao(t);
            classico.recusa = falha == QLatin1String("recusa");
            classico.foraDoAr = falha == QLatin1String("foraDoAr");
            valor = Currency::fromString(QStringLiteral("30.00"));
        } else {
            QCOMPARE(pos.EnviarPagamento(QStringLiteral("POS-A"), Currency::fromString(QStringLiteral("109.80"))),
                     1002);
            // Polling once with a code set is what makes the client know the payment as made, NSU
            // 777; without it the payment is merely announced.
            if (falha == QLatin1String("posPago")) {
                validador.codigo = QStringLiteral("777");
                QVERIFY(pos.VerificarStatus(1002));
            }
            // "posPago" and "pago" end in the same answer to a reversal and differ only by the
            // poll above; "" and "calado" go through as they are.
            validador.estorno = falha == QLatin1String("posPago") ? QStringLiteral("pago") : falha;
            rede = TPosMFe::kRede;
            // Taken from the client's own list, because the record below is keyed by network and
            // NSU and has to carry the same identifier as the pending payment.
            nsu = pos.TransacoesPendentes().first().nsu;
            fin = QStringLiteral("1002");
            valor = Currency::fromString(QStringLiteral("109.80"));
        }
        if (!registro.isEmpty()) {
            OperacoesExternas::Registra(m_dm->Conexao(), mov, OperacoesExternas::kCartao,
                                        IdentificadorCartao(rede, nsu), valor, rede, fin);
            // Registra leaves the record at "R"; the fresh database holds this one record, so an
            // update without a where reaches it alone.
            if (registro == QLatin1String("D"))
                exec(QStringLiteral("update OPERACAOEXTERNA set OPX_STS = 'D'"));
        }
        TefEstacao tef(&classico, nullptr, &pos);
        MessageRecorder rec;
        roda(&tef);
        QCOMPARE(rec.texts(MessageKind::Warning), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        // The start's other notices (the branch, the printer's serial) are not this test's.
        const QStringList informado = rec.texts(MessageKind::Information)
                                          .filter(QRegularExpression(QStringLiteral("Cartão|Pagamento POS|cancelada")));
        QCOMPARE(informado, informacao.isEmpty() ? QStringList() : QStringList{informacao});
        // What could not be settled stays pending for the next start; the rest left the clients.
        classico.foraDoAr = false;
        QCOMPARE(tef.TransacoesPendentes().size(), aviso.isEmpty() ? 0 : 1);
    }

    // A cancelled sale's gift-card reversal left owed (a kill before its post, or the cloud
    // failing it) goes at the start under its key: taken, it is done and nothing is said; refused
    // or unanswered, it stays owed and the cashier reads the card and the amount, since the
    // cancel's own box may never have shown.
    void estornoDoCartaoNoInicio_data()
    {
        QTest::addColumn<QString>("nuvem");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("titulo"); // the heading over the reversal in the start's box
        QTest::newRow("aceito") << "aceito"
                                << "C" << QString();
        // Refused and unanswered both keep the record at "D"; the heading is what tells the two
        // apart.
        QTest::newRow("recusado") << "recusado"
                                  << "D"
                                  << "Lançamentos recusados pelo serviço:";
        QTest::newRow("sem resposta") << "sem resposta"
                                      << "D"
                                      << "Estornos sem resposta do serviço:";
    }
    void estornoDoCartaoNoInicio()
    {
        QFETCH(QString, nuvem);
        QFETCH(QString, estado);
        QFETCH(QString, titulo);
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_FUN) values "
                            "(902, 7, 'C', '2026-03-02', '2026-03-02', 1)"));
        TMovimentoCartaoPresente estorno;
        estorno.FFilial = 1;
        estorno.FDataCaixa = QDate(2026, 3, 2);
        estorno.FPeriodoCaixa = 1;
        estorno.FLancamentoCaixa = 61;
        estorno.FHistorico = QStringLiteral("ESTORNO DA VENDA Nº 902");
        estorno.FTipoMovimento = QStringLiteral("4");
        estorno.FListaCartaoPresente << TCartaoPresente{QStringLiteral("333"), Currency::fromDecimal(25, 0)};
        {
            // The reversal is stored with its full request, under the sale's number as key, and
            // committed before the start looks for it.
            TransactionGuard g(m_dm->Conexao());
            OperacoesExternas::RegistraDevida(g.transaction(), 902, OperacoesExternas::kEstornoCartaoPresente,
                                              QStringLiteral("902"), Currency::fromDecimal(25, 0),
                                              PedidoCartaoPresente(estorno));
            g.commit();
        }
        CartaoPresenteLivro livro(m_roots->filePath(QStringLiteral("presente")));
        // Amounts here are in cents: 10000 less the sale's 2500 leaves 7500 on card 333, and the
        // reversal brings it back to 10000.
        livro.Servico().Ativa(QStringLiteral("333"), 10000);
        // The key has the reversal's own parts, branch 1, day, period 1 and entry 61, but ends in
        // 3 where FTipoMovimento has "4", so the two postings are told apart.
        QVERIFY(livro.Servico().Movimenta(QStringLiteral("1/2026-03-02/1/61/3"), {{QStringLiteral("333"), -2500}}).ok);
        // Both refusals are armed after the set-up postings, so the single one asked for falls on
        // the start's reversal.
        if (nuvem == QLatin1String("recusado"))
            livro.Servico().RecusaProximosLancamentos(1);
        if (nuvem == QLatin1String("sem resposta"))
            livro.Servico().RecusaProximas(1);
        TServicosSaldo saldos(*m_dm, {}, &livro);
        MessageRecorder rec;
        roda(nullptr, {&saldos.CartaoPresenteVenda()});
        QCOMPARE(
            OperacoesExternas::Busca(m_dm->Conexao(), OperacoesExternas::kEstornoCartaoPresente, QStringLiteral("902"))
                .estado,
            estado.at(0));
        // The balance shows what was really posted: 10000 when the record was closed, 7500 while
        // it is owed, and not the 12500 that a double reversal would give.
        QCOMPARE(livro.Servico().Saldo(QStringLiteral("333")), qint64(estado == QLatin1String("C") ? 10000 : 7500));
        const QStringList avisos = rec.texts(MessageKind::Warning).filter(QStringLiteral("Venda 902"));
        if (titulo.isEmpty()) {
            QCOMPARE(avisos, QStringList());
            return;
        }
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().startsWith(titulo + QLatin1Char('\r')), qPrintable(avisos.first()));
        QVERIFY(avisos.first().contains(QStringLiteral("Cartão presente 333: R$ 25,00")));
    }

    void liberaReservaDAV_data()
    {
        QTest::addColumn<QString>("mac");
        // Document 4 has no computer from the outset, so it is in every list; 3 is held with
        // DAV_SIT 'F' and is in none, even when its own computer is freed.
        QTest::addColumn<QStringList>("livres");  // DAV_COD without DAV_MAC afterwards
        QTest::newRow("deste computador") << QStringLiteral("AA-BB-CC-DD-EE-FF")
                                          << QStringList{QStringLiteral("1"), QStringLiteral("4")};
        QTest::newRow("computador sem reserva") << QStringLiteral("00-00-00-00-00-01")
                                               << QStringList{QStringLiteral("4")};
        // An empty mac frees the reservations of all computers, but still not the one with DAV_SIT
        // 'F'.
        QTest::newRow("todos os computadores") << QString()
                                               << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
    }
    void liberaReservaDAV()
    {
        QFETCH(QString, mac);
        QFETCH(QStringList, livres);
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT, DAV_MAC) "
                            "values (1, 1, 1, '2026-03-02', 1, 'A', 'AA-BB-CC-DD-EE-FF')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT, DAV_MAC) "
                            "values (2, 1, 2, '2026-03-02', 1, 'A', '11-22-33-44-55-66')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT, DAV_MAC) "
                            "values (3, 1, 3, '2026-03-02', 1, 'F', 'AA-BB-CC-DD-EE-FF')"));
        exec(QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, DAV_DTE, DAV_FUN, DAV_SIT) "
                            "values (4, 1, 4, '2026-03-02', 1, 'A')"));
        InicializacaoPDV::LiberaReservaDAV(m_dm->Conexao(), mac);
        QStringList semReserva;
        TransactionGuard g(m_dm->Conexao());
        FbStatement st(g.transaction(), QStringLiteral("select DAV_COD from DOCUMENTOAUXILIARVENDA where DAV_MAC is null "
                                                       "order by DAV_COD"));
        st.execute();
        while (st.next())
            semReserva << st.value(0).toString();
        QCOMPARE(semReserva, livres);
    }

    // The shipments a station was settling when it stopped are freed at its start; another
    // station's stay held.
    void liberaReservaRemessa()
    {
        exec(
            QStringLiteral("insert into REMESSARESERVA (RMR_MOV, RMR_EST) values (120, 'AA-BB-CC-DD-EE-FF/0A1B2C3D')"));
        exec(
            QStringLiteral("insert into REMESSARESERVA (RMR_MOV, RMR_EST) values (121, 'AA-BB-CC-DD-EE-FF/0A1B2C3D')"));
        exec(
            QStringLiteral("insert into REMESSARESERVA (RMR_MOV, RMR_EST) values (130, 'AA-BB-CC-DD-EE-FF/99999999')"));
        // The key is the computer and, after the slash, a second part. Shipment 130 shares the
        // computer but not that part, so matching by computer alone would free it wrongly.
        InicializacaoPDV::LiberaReservaRemessa(m_dm->Conexao(), QStringLiteral("AA-BB-CC-DD-EE-FF/0A1B2C3D"));
        // list() joins what is left in one string, so "130" means that both 120 and 121 have gone
        // and 130 has not.
        QCOMPARE(valor(QStringLiteral("select list(RMR_MOV) from REMESSARESERVA")).toString(), QStringLiteral("130"));
    }

    void avisoNotasContingencia_data()
    {
        QTest::addColumn<QStringList>("notas");  // NFS_MOD|NFS_TGN
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<bool>("offline");
        // NFS_TGN 1 gives no notice for either model; with 2 the model decides the text, 55 for
        // EPEC and 65 for off-line.
        QTest::newRow("nenhuma") << QStringList{QStringLiteral("55|1"), QStringLiteral("65|1")} << QString() << false;
        QTest::newRow("epec modelo 55") << QStringList{QStringLiteral("55|2")}
                                        << QStringLiteral("Existem notas fiscais enviadas em contigência EPEC.") << false;
        QTest::newRow("off-line modelo 65") << QStringList{QStringLiteral("65|2")}
                                            << QStringLiteral("Existem notas fiscais enviadas em contigência off-line.")
                                            << true;
        QTest::newRow("as duas") << QStringList{QStringLiteral("55|2"), QStringLiteral("65|2")}
                                 << QStringLiteral("Existem notas fiscais enviadas em contigência EPEC.") << true;
    }
    void avisoNotasContingencia()
    {
        QFETCH(QStringList, notas);
        QFETCH(QString, inicio);
        QFETCH(bool, offline);
        int cod = 1;
        for (const QString &n : notas) {
            TransactionGuard g(m_dm->Conexao());
            FbStatement st(g.transaction(), QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_MOD, NFS_TGN) values "
                                                           "(:COD, :MOD, :TGN)"));
            st.setParam(QStringLiteral("COD"), cod++);
            st.setParam(QStringLiteral("MOD"), n.section(QLatin1Char('|'), 0, 0));
            st.setParam(QStringLiteral("TGN"), n.section(QLatin1Char('|'), 1, 1));
            st.execute();
            g.commit();
        }
        const QString texto = InicializacaoPDV::AvisaNotasContingencia(m_dm->Conexao());
        if (inicio.isEmpty())
            QVERIFY(texto.isEmpty());
        else
            QVERIFY2(texto.startsWith(inicio), qPrintable(texto));
        QCOMPARE(texto.contains(QStringLiteral("validade de 24 horas")), offline);
    }

    // The NFC-e left unsent by a stop (in typing, rejected, in a lot, off line without a
    // protocol) are named at the start; authorised, cancelled and inactive ones and the NF-e are not.
    void avisoNfcePendentes_data()
    {
        QTest::addColumn<QStringList>("notas"); // NFS_MOD|NFS_STS|NFS_TGN|NFS_PTC|NFS_SIT|NFS_NRO
        QTest::addColumn<QStringList>("avisadas");
        // Notes 1 and 3 are kept out by their protocol, 2 has status 4, 4 is model 55, and 5 is
        // still in typing but inactive.
        QTest::newRow("nenhuma pendente")
            << QStringList{QStringLiteral("65|3|1|135260000000001|A|1"), QStringLiteral("65|4|1|135260000000002|I|2"),
                           QStringLiteral("65|3|2|135260000000003|A|3"), QStringLiteral("55|1|1||A|4"),
                           QStringLiteral("65|1|1||I|5")}
            << QStringList{};
        QTest::newRow("digitação deixada pela parada")
            << QStringList{QStringLiteral("65|1|1||A|7")} << QStringList{"7"};
        // Both notes have status 3, so status alone does not settle it: 8 went off line and has no
        // protocol yet, 9 has one.
        QTest::newRow("off-line sem protocolo")
            << QStringList{QStringLiteral("65|3|2||A|8"), QStringLiteral("65|3|1|135260000000004|A|9")}
            << QStringList{"8"};
        QTest::newRow("rejeitada e em lote")
            << QStringList{QStringLiteral("65|2|1||A|10"), QStringLiteral("65|6|1||A|11")} << QStringList{"10", "11"};
    }
    void avisoNfcePendentes()
    {
        QFETCH(QStringList, notas);
        QFETCH(QStringList, avisadas);
        int cod = 1;
        for (const QString &n : notas) {
            // split() keeps empty parts, so a note without a protocol still gives six fields:
            // "65|1|1||A|7" has "" at 3, A at 4 and 7 at 5.
            const QStringList c = n.split(QLatin1Char('|'));
            TransactionGuard g(m_dm->Conexao());
            FbStatement st(
                g.transaction(),
                QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_MOD, NFS_STS, NFS_TGN, NFS_PTC, NFS_SIT, "
                               "NFS_SER, NFS_NRO) values (:COD, :MOD, :STS, :TGN, :PTC, :SIT, '1', :NRO)"));
            st.setParam(QStringLiteral("COD"), cod++);
            st.setParam(QStringLiteral("MOD"), c.at(0));
            st.setParam(QStringLiteral("STS"), c.at(1));
            st.setParam(QStringLiteral("TGN"), c.at(2));
            st.setParam(QStringLiteral("PTC"), c.at(3).isEmpty() ? QVariant() : QVariant(c.at(3)));
            st.setParam(QStringLiteral("SIT"), c.at(4));
            st.setParam(QStringLiteral("NRO"), c.at(5).toInt());
            st.execute();
            g.commit();
        }
        const QString texto = InicializacaoPDV::AvisaNfcePendentes(m_dm->Conexao());
        QStringList numeros;
        // The numbers are read back from the text itself; each note is stored with series 1, which
        // the pattern can therefore spell out.
        static const QRegularExpression numero(QStringLiteral("Série\\.: 1   Num\\.: (\\d+)"));
        // next() moves the iterator on inside the body, so the loop has no step of its own. The
        // order of the numbers counts in the comparison below.
        for (auto m = numero.globalMatch(texto); m.hasNext();)
            numeros << m.next().captured(1);
        QCOMPARE(numeros, avisadas);
        QCOMPARE(texto.isEmpty(), avisadas.isEmpty());
    }

    void portaDaImpressoraDeCheque_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("atendida");
        QTest::addColumn<QStringList>("chamadas");
        QTest::addColumn<QString>("mensagem");
        const QString erro = QStringLiteral("Erro na porta serial para impressora de cheque!");
        // The call list pins the order: type 1 and type 3 close the port before they open it, type
        // 4 opens it straight away.
        QTest::newRow("pertochek aberta") << 1 << QStringLiteral("COM2:2400,N,8,1")
                                          << QStringList{QStringLiteral("EndComm()"), QStringLiteral("IniComm(COM2:2400,N,8,1)")}
                                          << QString();
        // No port string is answered, so the opening fails and the cashier's message is expected.
        // This type gets the bare port name, without speed or parity.
        QTest::newRow("bematech sem resposta") << 3 << QString()
                                               << QStringList{QStringLiteral("Bematech_DP_FechaPorta()"),
                                                              QStringLiteral("Bematech_DP_IniciaPorta(COM2)")}
                                               << erro;
        QTest::newRow("pertopay aberta") << 4 << QStringLiteral("COM2:2400,N,8,1")
                                         << QStringList{QStringLiteral("IniciaPorta(COM2:2400,N,8,1)")} << QString();
        // Type 2 makes no call on the port and gives no error, although nothing answers.
        QTest::newRow("matricial sem porta") << 2 << QString() << QStringList{} << QString();
    }
    void portaDaImpressoraDeCheque()
    {
        QFETCH(int, tipo);
        QFETCH(QString, atendida);
        QFETCH(QStringList, chamadas);
        QFETCH(QString, mensagem);
        const QString ini = pastaDados() + QStringLiteral("ViduRID_PAF_ECF.ini");
        TIniFile f(ini);
        f.WriteInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"), tipo);
        f.WriteString(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBPortaCheque_Text"), QStringLiteral("COM2"));
        ChequePrinterEmulator cheque(atendida);
        const OpcoesImpressoras o = OpcoesImpressoras::le(ini);
        QCOMPARE(o.velocidadeCheque, QStringLiteral("2400"));
        QVERIFY(o.negrito);
        QCOMPARE(AbrePortaCheque(cheque, o), mensagem);
        QCOMPARE(cheque.chamadas(), chamadas);
    }
};

PDV_TEST_MAIN(TstInicializacao)
#include "tst_inicializacao.moc"
