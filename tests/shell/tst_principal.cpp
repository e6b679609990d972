// The main frame on a fresh database: caption and tiles, the fiscal items by the emulated
// printer's state, the messages of unavailable items and of "Vendas", the close question and
// the tile layout saved to MENU; the start-up run once after the first showing and the
// requests of sibling programs over the frame's socket.
#include <access/senhagerenteautorizacao_rules.h>
#include <cloud/geravisos.h>
#include <cloud/threadavisos.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <payment/movtef.h>
#include <payment/movtefapi.h>
#include <payment/servicossaldo.h>
#include <sale/movvenda.h>
#include <shell/carregapropriedades.h>
#include <shell/instancia.h>
#include <shell/mensagensprincipal.h>
#include <shell/principal.h>
#include <shell/servicoscadastro.h>
#include <shell/servicosfiscais.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/inifile.h>
#include <core/machineaddress.h>
#include <core/operacoesexternas.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/certificados/certificatestore.h>
#include <platform/cheque/impressoracheque.h>
#include <platform/ecf/ecfemulator.h>
#include <schema/historicoversao_form.h>
#include <schema/versao.h>
#include <schema/versaosistema.h>
#include <tests/sale/cartaopresentelivro.h>
#include <tests/support/fakeatualizacaoprograma.h>
#include <tests/support/fakeservicosvenda.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <optional>

// Records the links the program hands to the system's handler.
class LinksAbertos : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival and with repeats, so comparing the whole list also shows that one
    // click opened one link.
    QList<QUrl> abertos;
public slots:
    // Reached by its name, the text "abre" given to QDesktopServices::setUrlHandler. It has to
    // remain a slot taking one QUrl, since a rename here still compiles and only fails when a link
    // is opened.
    void abre(const QUrl &url) { abertos << url; }
};

// Qt Test runs init and cleanup around each test, and around each row of a test with a _data
// function, so a row starts on its own folder, database copy and module. The tests build their
// frame as a local variable; it is destroyed at the end of the test body, before cleanup takes
// down the services and the module it refers to.
class TstPrincipal : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    // Declared before m_fiscais, which is built on *m_dm, so that the services are destroyed first
    // even if cleanup has not run.
    std::unique_ptr<TFrmDM> m_dm;
    // Built last in init, on a connected module with a settings row, and reset first in cleanup.
    std::unique_ptr<ServicosFiscais> m_fiscais;
    // The program's gate over its own dialogs, given to the module as shell/main.cpp gives it.
    TAutorizacaoRules m_autorizacao;
    // Not owned. The printer factory set in init stores the pointer here before handing the
    // emulator over, so it stays null until the module asks for its printer, and cleanup clears it
    // once the module is gone. A later call of the same factory would replace it.
    EcfEmulator *m_ecf = nullptr;
    // Passed by address to the version engines that the factories make. As a member it outlives an
    // engine made during a test.
    TestSupport::VersaoRecorder m_versao;

    // The path must end in a slash, because banco appends the database name straight to it. It
    // lies under the "data" folder that init exports as PDV_DATA_ROOT, and its last folder repeats
    // the PDV_SYSTEM_NAME set there.
    QString pastaDados() const { return m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo/")); }
    QString banco() const { return pastaDados() + QStringLiteral("ViduRID.fdb"); }

    // Changes the current settings row in the module's memory only: nothing is written to
    // PROPRIEDADE, and a reload of the settings discards the value. A test that needs the value to
    // survive a reload writes the table through exec instead. A row must exist, which init sees
    // to.
    void setPropriedade(const QString &campo, const QString &valor)
    {
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(campo)->SetAsString(valor);
        p.Post();
    }
    // Needs the module connected. After a frame has closed the connection, a test has to call
    // Conectar again before using this.
    void exec(const QString &sql) { TestSupport::executaSql(m_dm->Conexao(), sql); }
    // The station's PAF auxiliary file for the emulated printer (activated), its grand total
    // still zero.
    void escreveAuxiliar()
    {
        // A failed check here ends only this helper. The test is marked as failed, but the caller
        // goes on to its next statement.
        QVERIFY(m_ecf);
        m_ecf->Ativar();
        QFile f(PafAuxiliaryFile::caminhoPadrao(*TSistema::GetInstance()));
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.fileName()));
        for (int i = 1; i <= 25; ++i) {
            const QString v = i == 20 ? m_ecf->NumSerie() : i == 21 ? QStringLiteral("0") : QStringLiteral("valor %1").arg(i);
            // Each value is scrambled on its own and the line break is added afterwards in plain
            // form, so the file can be split into lines before it is unscrambled.
            f.write((EmbaralhaTexto(v, chaveEmbaralhamento(), 0, 1) + QStringLiteral("\r\n")).toLatin1());
        }
    }
    // -1 without a row.
    int inteiro(const QString &sql)
    {
        // An invalid variant stands for no row. The value -1 keeps a missing row apart from a
        // stored 0, and a count(*) can't produce it, so a comparison can't pass by accident.
        const QVariant v = TestSupport::valorSql(m_dm->Conexao(), sql);
        return v.isValid() ? v.toInt() : -1;
    }

    // The temporary folders as the process found them: each test moves TMPDIR into its own
    // folder, and a root that followed it would nest every test inside the one before, until
    // the frame's socket path is too long to listen on.
    QString m_raiz;
    // Empty when the variable was not set at all, which differs from being set to an empty text.
    // cleanup needs the difference to choose between restoring the value and removing the
    // variable.
    std::optional<QByteArray> m_tmpdir;

private slots:
    // Runs once, before the first init. The root and TMPDIR have to be read here, while TMPDIR
    // still has the process's own value; init overwrites it for each test.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_raiz = TestSupport::tempRoot();
        if (qEnvironmentVariableIsSet("TMPDIR"))
            m_tmpdir = qgetenv("TMPDIR");
        qputenv("PDV_TEST_TMP", QFile::encodeName(m_raiz));
    }
    // The order matters. The environment comes first because the paths are taken from it, then the
    // database copy, then the factories, which have to be in place when the module is constructed,
    // then the connection, the settings and finally the fiscal services, which take the finished
    // module.
    void init()
    {
        // The XXXXXX is replaced by a unique suffix. cleanup leaves the folder in place; it is
        // removed when the next init assigns a new one or when the test object is destroyed.
        m_roots = std::make_unique<QTemporaryDir>(m_raiz + QStringLiteral("/principal-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            // The root's name in capitals makes the variable: "data" sets PDV_DATA_ROOT to the
            // test's own data folder. The "docs" folder is given out twice, as PDV_DOCS_ROOT here
            // and as PDV_DOCUMENTS_ROOT just below.
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        // The frame's message socket lives in the temporary folder: one of our own per test.
        qputenv("TMPDIR", QFile::encodeName(m_roots->path()));
        QDir().mkpath(pastaDados());
        QString erro;
        // A fresh copy for each test lets the tests insert rows with fixed keys, such as sale 900
        // or menu row 1, and alter tables without disturbing one another.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco(), &erro), qPrintable(erro));

        TFrmDMFactories &f = TFrmDM::Factories();
        // The factories are shared by the whole process, so they are set back to their defaults
        // before the test's own are filled in.
        f = TFrmDMFactories();
        f.versaoPrograma = QString::fromLatin1(kVersaoPrograma);
        // Captures this for the recorder's address. atualizacoes replaces this factory with one
        // that also carries a fake updater.
        f.versao = [this](const QString &v) {
            auto e = std::make_shared<TVersaoPAF>(*TSistema::GetInstance(), v);
            e->setInteraction(&m_versao);
            return e;
        };
        f.carregaPropriedades = TPropriedades::Carrega;
        const QString memoria = m_roots->filePath(QStringLiteral("ecf"));
        // Captures the folder path by value, as the lambda outlives init. The raw pointer is taken
        // before the unique_ptr is returned, since ownership passes to the caller there and the
        // tests would otherwise have no way to drive the printer.
        f.ecf = [this, memoria]() -> std::unique_ptr<TPdvECF> {
            auto e = std::make_unique<EcfEmulator>(TPdvECFModelo::ecfBematech, memoria);
            m_ecf = e.get();
            return e;
        };
        ServicosFiscais::instalaFabricas(*TSistema::GetInstance());
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        // The module gets the address of the same gate that the frames receive, so both ask one
        // object for authorisation.
        m_dm->SetAutorizador(&m_autorizacao);
        // The fields are defined before the settings are loaded. The row appended below for an
        // empty table relies on them too.
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
        m_dm->Conectar(banco());
        m_dm->CarregaPropriedades(true);
        // Edit in setPropriedade needs a current row. When the table has none, a blank one is
        // added in memory so that the next call works.
        if (m_dm->QryPropriedade().IsEmpty()) {
            m_dm->QryPropriedade().Append();
            m_dm->QryPropriedade().Post();
        }
        setPropriedade(QStringLiteral("PRS_NFCE"), QStringLiteral("N"));
        m_fiscais = std::make_unique<ServicosFiscais>(*m_dm);
    }
    // Tears down in the reverse order of init. The fiscal services refer to the module and go
    // first; the emulator pointer is cleared after the module; the factories are reset because
    // their lambdas capture this test object. TMPDIR goes back to its first value so that nothing
    // run later depends on a folder about to be deleted.
    void cleanup()
    {
        m_fiscais.reset();
        m_dm.reset();
        m_ecf = nullptr;
        TFrmDM::Factories() = TFrmDMFactories();
        if (m_tmpdir)
            qputenv("TMPDIR", *m_tmpdir);
        else
            qunsetenv("TMPDIR");
    }

    // One MENU row is enough for a tile: MEN_NOM 'MENCADCLIENTE' becomes the button
    // BtnMenCadCliente. MEN_DES is empty in that row and the tile still reads "Clientes". The row
    // has to be inserted before the frame is built.
    void abreNumBancoNovoComMenusETiles()
    {
        exec(QStringLiteral("insert into MENU (MEN_COD, MEN_NOM, MEN_SIT, MEN_COR, MEN_ICO, MEN_TAM, MEN_GRU, MEN_POS, "
                            "MEN_DES) values (1, 'MENCADCLIENTE', 'S', 255, 3, 'S', 0, 0, '')"));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        // Switches off the question asked on closing, so that a frame can close without a queued
        // reply. Only fecharPerguntaEGravaOsTiles leaves it on, because the question is what it
        // tests.
        frame.mMensagemSair = false;
        frame.show();
        // Waiting for the exposure also runs the event loop, which lets work the frame queued for
        // its first showing begin.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.windowTitle().startsWith(QStringLiteral("Zelto Orva PDV PAF - ")));
        QVERIFY(frame.windowTitle().endsWith(QStringLiteral(" - 65215")));
        auto *tile = frame.findChild<QToolButton *>(QStringLiteral("BtnMenCadCliente"));
        QVERIFY(tile);
        QCOMPARE(tile->text(), QStringLiteral("Clientes"));
        QVERIFY(frame.acao(QStringLiteral("MenMovVenda")));
        // Grabbing makes the frame paint itself completely, so a failure in painting shows here
        // even though the picture's content is not compared. The picture is saved in the test's
        // folder and goes with it.
        const QImage imagem = frame.grab().toImage();
        QVERIFY(!imagem.isNull());
        QVERIFY(imagem.save(m_roots->filePath(QStringLiteral("principal.png"))));
    }

    // Two modules in one process, as two tills in a test: the frame signs in and lays its tiles
    // out on the module it was given, not on the last one made.
    void trabalhaNoModuloDado()
    {
        exec(QStringLiteral("insert into MENU (MEN_COD, MEN_NOM, MEN_SIT, MEN_COR, MEN_ICO, MEN_TAM, MEN_GRU, MEN_POS, "
                            "MEN_DES) values (1, 'MENCADCLIENTE', 'S', 255, 3, 'S', 0, 0, '')"));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        // The other till's module, made last and never connected; it has no printer of its own.
        TFrmDM::Factories().ecf = nullptr;
        // Made after m_dm and before the frame, so a frame that looked for the latest module
        // instead of using its argument would pick this one. The factory is emptied first because
        // running it again would also point m_ecf at another emulator.
        TFrmDM outro(*TSistema::GetInstance());
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Both halves are needed: the sign-in has to reach the given module, and the other one has
        // to stay untouched.
        QVERIFY(m_dm->pUsuarioSupervisor);
        QVERIFY(!outro.pUsuarioSupervisor);
        QVERIFY(frame.findChild<QToolButton *>(QStringLiteral("BtnMenCadCliente")));
    }

    // The gift-card post a stored sale still owes is sent again by the frame's own timer while
    // the till runs, once: the service's ledger shows one debit however often the timer fires.
    void repostagemPeloTimer()
    {
        MessageRecorder rec;
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TOP, MOV_TOT, "
                            "MOV_FUN) values (900, 1, 'S', current_date, current_date, 10, 10, 1)"));
        // The body is stored with the operation and posted from there. Its value is in whole
        // currency, "-10", while the fake service keeps its balances in cents.
        const QByteArray pedido = "{\"contrato\":\"1\",\"filial\":1,\"data\":\"2026-12-17\",\"periodo\":1,"
                                  "\"lancamento\":77,\"historico\":\"VALOR UTILIZADO NA VENDA Nº 900\","
                                  "\"cartoes\":[{\"codigo\":\"111\",\"valor\":\"-10\"}]}";
        {
            TransactionGuard g(m_dm->Conexao());
            // The debt is recorded in a transaction of its own and committed before the frame
            // exists, as a sale would have left it. The pair of kind and key "900" identifies it
            // and is used again to look it up at the end.
            OperacoesExternas::RegistraDevida(g.transaction(), 900, OperacoesExternas::kCartaoPresente,
                                              QStringLiteral("900"), Currency::fromDecimal(10, 0), pedido);
            g.commit();
        }
        CartaoPresenteLivro nuvem(m_roots->filePath(QStringLiteral("presente")));
        nuvem.Servico().Ativa(QStringLiteral("111"), 5000);
        TServicosSaldo saldo(*m_dm, {}, &nuvem);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        // Looked up by object name. The timer already runs after construction, without the frame
        // having been shown.
        auto *timer = frame.findChild<QTimer *>(QStringLiteral("TimerRepostagem"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), TFrmPrincipalPAF::kIntervaloRepostagem);
        // The handler is called directly, so the test need not wait for the interval. It returns
        // how many operations it settled: 1 for the debt of sale 900, then 0 because nothing is
        // owed any more. The balance confirms a single debit, 5000 - 1000 = 4000 cents; a second
        // one would leave 3000.
        QCOMPARE(frame.TimerRepostagemTimer(), 1);
        QCOMPARE(frame.TimerRepostagemTimer(), 0);
        QCOMPARE(nuvem.Servico().Saldo(QStringLiteral("111")), qint64(4000));
        const OperacoesExternas::Operacao o =
            OperacoesExternas::Busca(m_dm->Conexao(), OperacoesExternas::kCartaoPresente, QStringLiteral("900"));
        // The state the stored operation has once the service has accepted it. The reversal test
        // below expects the same.
        QCOMPARE(o.estado, QLatin1Char('C'));
    }

    // A cancelled sale's gift-card reversal its cancel could not post goes with the frame's timer
    // too: refused, the cashier reads it once, with the card and the amount, however often the
    // timer meets the refusal; taken, the card gets its value back once.
    void estornoDoCartaoPeloTimer()
    {
        MessageRecorder rec;
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_DTF, MOV_TOP, MOV_TOT, "
                            "MOV_FUN) values (901, 7, 'C', current_date, current_date, 10, 10, 1)"));
        // The reversal is built as a movement and turned into the request by PedidoCartaoPresente,
        // so the stored body has the form the program itself produces.
        TMovimentoCartaoPresente estorno;
        estorno.FContrato = QStringLiteral("1");
        estorno.FFilial = 1;
        estorno.FDataCaixa = QDate(2026, 12, 17);
        estorno.FPeriodoCaixa = 1;
        estorno.FLancamentoCaixa = 78;
        estorno.FHistorico = QStringLiteral("ESTORNO DA VENDA Nº 901");
        estorno.FTipoMovimento = QStringLiteral("4");
        estorno.FListaCartaoPresente << TCartaoPresente{QStringLiteral("222"), Currency::fromDecimal(10, 0)};
        {
            TransactionGuard g(m_dm->Conexao());
            OperacoesExternas::RegistraDevida(g.transaction(), 901, OperacoesExternas::kEstornoCartaoPresente,
                                              QStringLiteral("901"), Currency::fromDecimal(10, 0),
                                              PedidoCartaoPresente(estorno));
            g.commit();
        }
        CartaoPresenteLivro nuvem(m_roots->filePath(QStringLiteral("presente-estorno")));
        nuvem.Servico().Ativa(QStringLiteral("222"), 5000);
        // The sale's own debit is posted first, taking the card from 5000 to 4000 cents. Without
        // it the reversal would raise the balance above its starting value, and the last balance
        // check would not show a value given back.
        QVERIFY(nuvem.Servico().Movimenta(QStringLiteral("1/2026-12-17/1/78/3"), {{QStringLiteral("222"), -1000}}).ok);
        // Two refusals, matching the two timer calls that must return 0. The third call is the
        // first that the service accepts.
        nuvem.Servico().RecusaProximosLancamentos(2);
        TServicosSaldo saldo(*m_dm, {}, &nuvem);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        // Counts only warnings that name this sale, so other warnings raised while the frame is
        // built don't affect the number. It reads the recorder afresh on each call.
        const auto avisos = [&] { return rec.texts(MessageKind::Warning).filter(QStringLiteral("Venda 901")); };
        QCOMPARE(frame.TimerRepostagemTimer(), 0);
        QCOMPARE(frame.TimerRepostagemTimer(), 0);
        QCOMPARE(avisos().size(), 1);
        QVERIFY2(avisos().first().contains(QStringLiteral("Cartão presente 222: R$ 10,00")), qPrintable(avisos().first()));
        QCOMPARE(nuvem.Servico().Saldo(QStringLiteral("222")), qint64(4000));
        // The third attempt is accepted and brings the balance from 4000 back to 5000 cents; the
        // fourth finds nothing owed. Had the refused attempts been counted or repeated, the
        // balance would be above 5000.
        QCOMPARE(frame.TimerRepostagemTimer(), 1);
        QCOMPARE(frame.TimerRepostagemTimer(), 0);
        QCOMPARE(nuvem.Servico().Saldo(QStringLiteral("222")), qint64(5000));
        QCOMPARE(OperacoesExternas::Busca(m_dm->Conexao(), OperacoesExternas::kEstornoCartaoPresente,
                                          QStringLiteral("901"))
                     .estado,
                 QLatin1Char('C'));
        // Still the single warning from the first refusal: the success adds none.
        QCOMPARE(avisos().size(), 1);
    }

    // The program's Bloco X driver: the start-up check writes the Z-reduction document owed (the
    // stock documents are already accepted, so nothing goes to the service), and the fiscal menu's
    // "Envio ao FISCO-REDUÇÃO Z " writes the next one; with the Bloco X switch on.
    void blocoXNoInicioENoMenu()
    {
        escreveAuxiliar();
        const QString pasta = CertificateStore::defaultFolder();
        QDir().mkpath(pasta);
        QString erro;
        // The test makes its own certificate in the default store folder. Its serial number is not
        // known beforehand, so the certificate is read back and the serial is what goes into the
        // settings.
        QVERIFY2(TestSupport::makePkcs12(pasta, QStringLiteral("LOJA"), QStringLiteral("LOJA LTDA:11222333000181"),
                                         QStringLiteral("segredo-1"), &erro),
                 qPrintable(erro));
        CertificateInfo info;
        QVERIFY(CertificateStore(pasta).read(QStringLiteral("LOJA"), "segredo-1", &info, &erro));
        setPropriedade(QStringLiteral("PRS_CFBX"), info.serie);
        setPropriedade(QStringLiteral("PRS_SCBX"), QStringLiteral("segredo-1"));
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_CHA) values ('PRS_BLCX', 'S')"));
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_DTA) values ('PRS_DOBX', '2023-06-15')"));
        exec(QStringLiteral("delete from PRODUTO where PRO_UND is null or trim(PRO_UND) = ''"));
        const QString anterior = QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyyMM"));
        // Two closed months, 2023-12 and the month before today, are stored as accepted stock
        // documents. The second is taken from the computer's clock, not the printer's, so the test
        // keeps working as time passes.
        for (const QString &mes : {QStringLiteral("202312"), anterior})
            exec(QStringLiteral("insert into ESTOQUEPAF (ETQ_MES, ETQ_FILE, ETQ_REC, ETQ_STS) values ('%1', "
                                "'<Estoque/>', 'R%1', 1)")
                     .arg(mes));
        // Cut to 20 characters, the length in which these tables hold the printer's serial, so
        // that the rows are recognised as this printer's.
        const QString nfe = m_ecf->NumSerie().left(20);
        // Adds one Z-reduction row. The coupon number is derived from the reduction number, so
        // z(5, "2024-01-10") stores R02_CRZ 5 and R02_COO 50, and the day fills both the movement
        // and the issue date. R02_STS is left unset, which makes the document one still to be
        // written.
        const auto z = [&](int crz, const QString &dia) {
            exec(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, "
                                "R02_HRE, R02_VBD, R02_VGT) values ('%1', %2, %3, 1, '%4', '%4', '23:00:00', 0, 500)")
                     .arg(nfe)
                     .arg(crz)
                     .arg(crz * 10)
                     .arg(dia));
        };
        z(5, QStringLiteral("2024-01-10"));
        const QString folder = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("Arquivos - Redução Z/");

        // The maker's cloud gets the pending count.
        StubServer nuvem;
        // Answers whatever is asked, so requests other than the two checked below do not fail for
        // want of a route.
        nuvem.setFallback([](const StubServer::Request &) { return StubServer::Response::xml("<ok/>"); });
        QVERIFY(nuvem.start());
        qputenv("PDV_WEBSERVICE_URL", nuvem.url("/nuvem"));
        // Set up right after the variable is exported. A failing check returns from the test
        // early, and without the guard later tests would send their requests to a server that no
        // longer exists.
        const auto semNuvem = qScopeGuard([] { qunsetenv("PDV_WEBSERVICE_URL"); });

        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        m_ecf->setClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The cloud is also asked the approximate-tax table's version once the data module is up.
        const auto pedidoNuvem = [&nuvem](const char *operacao) {
            for (const StubServer::Request &r : nuvem.requests())
                if (r.body.contains(operacao))
                    return true;
            return false;
        };
        QTRY_VERIFY(pedidoNuvem("SetAzureBlocoX"));
        QTRY_VERIFY(pedidoNuvem("GetAzureVersaoIBPT"));
        // The file's name carries the movement day as ddMMyyyy, so 2024-01-10 gives 10012024. The
        // file is expected first and the status 'G' after it.
        QTRY_VERIFY2(QFileInfo::exists(folder + QStringLiteral("Redução Z 10012024.xml")),
                     qPrintable(rec.texts().join(QLatin1Char('|'))));
        QTRY_COMPARE(inteiro(QStringLiteral("select count(*) from RELATORIOR02 where R02_STS = 'G'")), 1);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));

        // Added only after the start-up has written the first document, so that the second can
        // come from nowhere but the menu item.
        z(6, QStringLiteral("2024-01-11"));
        rec.clear();
        // Brings the menu items in line with the printer before the trigger; triggering a disabled
        // QAction does nothing.
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        QAction *menu = frame.acao(QStringLiteral("MenEnvioaoFISCOREDUCAOZ"));
        QVERIFY(menu);
        menu->trigger();
        // No polling here: the menu item does its work before trigger returns. The final message
        // counts both documents now present, hence 2.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Redução Z 11012024.xml")));
        QCOMPARE(inteiro(QStringLiteral("select count(*) from RELATORIOR02 where R02_STS = 'G'")), 2);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY2(rec.texts(MessageKind::Information).join(QLatin1Char('|')).contains(QStringLiteral("Há 2 arquivo(s)")),
                 qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    void estadoDaImpressoraNosItensFiscais()
    {
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        QVERIFY(m_ecf);
        const QDate dia(2026, 3, 2);
        m_ecf->setClock(QDateTime(dia, QTime(10, 0)));
        m_ecf->Ativar();
        // A complete coupon: one item at 10, subtotal, a payment of 10 that covers it, then the
        // closing. The printer has to hold a finished sale for the day, as an open coupon would
        // give a different state.
        m_ecf->AbreCupom();
        m_ecf->VendeItem(QStringLiteral("1"), QStringLiteral("CAMISA"), QStringLiteral("FF"), 1, 10);
        m_ecf->SubtotalizaCupom();
        m_ecf->EfetuaPagamento(QStringLiteral("01"), 10);
        m_ecf->FechaCupom();
        // Moving the clock to the next day, with the sale's day not closed by a reduction, is what
        // makes the printer answer "REQUER Z".
        m_ecf->setClock(QDateTime(dia.addDays(1), QTime(10, 0)));
        const QString estado = frame.VerificaEstadoECF();
        QCOMPARE(estado, QStringLiteral("REQUER Z"));
        frame.HabilitaBotao(estado);
        QCOMPARE(frame.findChild<QLabel *>(QStringLiteral("LblStatusCupom"))->text(), estado);
        // In this state reading X and selling are blocked, while the reduction itself and the
        // memory file items stay available, so the cashier can always get out of it.
        QVERIFY(!frame.acao(QStringLiteral("MenLX"))->isEnabled());
        for (const char *n : {"MenRZ", "MenArqMF", "MenArqMFD", "MenEspelhoMFD", "MenVendasCNPJ"})
            QVERIFY2(frame.acao(QString::fromLatin1(n))->isEnabled(), n);
        QVERIFY(!frame.acao(QStringLiteral("MenMovVenda"))->isEnabled());

        // A tile of a disabled item says so instead of opening it.
        exec(QStringLiteral("insert into MENU (MEN_COD, MEN_NOM, MEN_SIT, MEN_GRU, MEN_POS, MEN_DES) "
                            "values (1, 'MENMOVVENDA', 'S', 0, 0, 'Vendas')"));
        // The row was inserted after the frame was built, so the tiles have to be laid out again
        // before the button can be found.
        frame.MontaMenuBotoes();
        frame.BotaoMenuClick(QStringLiteral("BtnMenMovVenda"));
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Menu Vendas não está disponível no momento.")});
        // The search reaches the same item, with the same answer.
        rec.clear();
        const auto linhas = frame.buscaMenu(QStringLiteral("movimentos --> vendas"));
        QVERIFY(!linhas.empty());
        // The index points into the result of the last buscaMenu, which is why the list is checked
        // for being non-empty first.
        frame.ExecutaMenuBusca(0);
        QCOMPARE(rec.texts(MessageKind::Information).size(), 1);
        QVERIFY(rec.texts(MessageKind::Information).first().endsWith(QStringLiteral(" não está disponível no momento.")));

        // Ctrl+L takes the cashier to the search from anywhere on the frame.
        frame.show();
        // Only an active window gives its widgets the keyboard focus, so exposure alone would not
        // be enough for the hasFocus checks.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto *busca = frame.findChild<QLineEdit *>(QStringLiteral("EdtBuscaMenu"));
        // Takes the focus away from the search box first. Otherwise the last check could pass
        // without the shortcut having done anything.
        frame.setFocus();
        QVERIFY(!busca->hasFocus());
        QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(busca->hasFocus());
    }

    // The request restores a minimised frame and leaves a maximised one maximised.
    void trazJanelaMantemMaximizada()
    {
        // A plain window is enough: TrazJanela takes no argument and finds the window to raise by
        // itself.
        QMainWindow frame;
        frame.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        TrazJanela();
        QVERIFY(frame.windowState() & Qt::WindowMaximized);
        // Adding the minimised flag with an "or" keeps the maximised one, as when a user minimises
        // a maximised window. The request must remove the first flag and leave the second.
        frame.setWindowState(frame.windowState() | Qt::WindowMinimized);
        TrazJanela();
        QVERIFY(!(frame.windowState() & Qt::WindowMinimized));
        QVERIFY(frame.windowState() & Qt::WindowMaximized);
        QVERIFY(frame.isVisible());
    }

    // With PRS_TPTA at 'S' the sale item stays enabled but answers with the message instead of
    // opening the sale screen.
    void vendasComTabelaDePrecosPendente()
    {
        setPropriedade(QStringLiteral("PRS_TPTA"), QStringLiteral("S"));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        // The state is passed as text instead of being asked of the printer, so the item is
        // enabled whatever the emulator reports and the answer can only come from the price table
        // check.
        frame.HabilitaBotao(QStringLiteral("LIVRE"));
        frame.acao(QStringLiteral("MenMovVenda"))->trigger();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Venda não disponível, favor receber o malote com a nova tabela de preços!")});
    }

    // Whether sales wait for the TEF API comes from the card contracts; when they cannot be read
    // the frame says so in the log and sales wait, as they do with a TEF API contract.
    void contratosTefIlegiveisEsperamOTefApi_data()
    {
        QTest::addColumn<QString>("contrato"); // the statement that sets the contracts up
        QTest::addColumn<bool>("espera");
        QTest::newRow("sem contrato do TEF API") << QString() << false;
        // Dropping a column the query reads makes the reading fail for real. The sales must then
        // wait, because an unread contract can't be told from a missing one.
        QTest::newRow("contratos nao lidos") << QStringLiteral("alter table CONTRATOCARTAO drop CTC_STS") << true;
    }
    void contratosTefIlegiveisEsperamOTefApi()
    {
        QFETCH(QString, contrato);
        QFETCH(bool, espera);
        if (!contrato.isEmpty()) {
            exec(contrato);
            // Has to be registered before the frame is built, and it also counts as a check: the
            // test fails if the warning never comes. The dot matches line breaks here because the
            // database's error text, in which CTC_STS must appear, may span several lines.
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    QStringLiteral(
                        "^Início: contratos de cartão do TEF API não lidos, a venda espera o TEF API: .*CTC_STS"),
                    QRegularExpression::DotMatchesEverythingOption));
        }
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(m_dm->mEsperaTefApiParaAbrirVenda, espera);
    }

    // A TEF API contract holds the sales back until the start-up has set up the TEF API wiring the
    // frame was given; a frame without one leaves them waiting.
    void inicioPreparaOTefApiDado_data()
    {
        QTest::addColumn<bool>("comTefApi");
        QTest::newRow("com o TEF API") << true;
        QTest::newRow("sem o TEF API") << false;
    }
    void inicioPreparaOTefApiDado()
    {
        QFETCH(bool, comTefApi);
        escreveAuxiliar();
        // This contract is what makes the sales wait. The row without the wiring proves it, since
        // there the flag is still set at the end.
        exec(QStringLiteral("insert into CONTRATOCARTAO (CCT_COD, CTC_COD, CTC_STS) values (1, 1, 4)"));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        // Declared before the frame so that it outlives it. It is built in both rows, but handed
        // over only in the one that tests the wiring.
        TTefApiPrograma tefApi(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, comTefApi ? &tefApi : nullptr);
        frame.mMensagemSair = false;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *timer = frame.findChild<QTimer *>(QStringLiteral("TimerTef"));
        QVERIFY(timer);
        // The timer stops in both cases, so its stopping only marks the end of the preparation.
        // The flag tells the outcome: false with the wiring, true without it.
        QTRY_VERIFY(!timer->isActive());
        QCOMPARE(m_dm->mEsperaTefApiParaAbrirVenda, !comTefApi);
    }

    // The notice starts with the menu item's own caption, "Produtos". The action works on a frame
    // that was never shown and whose items were not refreshed from the printer's state.
    void itemDeTelaPendenteAvisa()
    {
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.acao(QStringLiteral("MenCadProduto"))->trigger();
        QCOMPARE(rec.texts(MessageKind::Information),
                 QStringList{QStringLiteral("Produtos: esta função ainda não está disponível nesta versão do sistema.")});
    }

    // The agenda's count of due tasks reaches the frame through its interface: the number in
    // the label, label and icon shown only above 0.
    void tarefasVencidasNoRodape()
    {
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        // The frame must be shown because isVisible is false for a child of a hidden window,
        // whatever the child's own state. It turns true with show itself, so no wait is needed.
        frame.show();
        auto *rotulo = frame.findChild<QLabel *>(QStringLiteral("LblNotificacao"));
        auto *icone = frame.findChild<QLabel *>(QStringLiteral("ImgNotificacao"));
        QVERIFY(rotulo && icone && !rotulo->isVisible());
        // The TEF client's view reaches the printer-state mirror of the frame it is given.
        TVisaoTefTelas visao;
        visao.DefinePrincipal(&frame);
        visao.HabilitaBotao(QStringLiteral("REQUER Z"));
        QCOMPARE(frame.findChild<QLabel *>(QStringLiteral("LblStatusCupom"))->text(), QStringLiteral("REQUER Z"));
        // The task agenda hands its count over through the registrations' services of the program.
        ServicosCadastroPrograma cadastro;
        cadastro.MostraTarefasPrincipal(3);
        QCOMPARE(frame.mQtdTarefas, 3);
        QCOMPARE(rotulo->text(), QStringLiteral("3"));
        QVERIFY(rotulo->isVisible() && icone->isVisible());
        cadastro.MostraTarefasPrincipal(0);
        QCOMPARE(frame.mQtdTarefas, 0);
        QVERIFY(!rotulo->isVisible() && !icone->isVisible());
    }

    void modoGerenteAlternaOCaption()
    {
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        rec.clear(); // creation reads the PAF auxiliary file, which a test station lacks
        // The flag is set directly, which skips the password. MontaMenu then has to run, because
        // the caption is only rebuilt there and not when the flag changes.
        m_dm->pUsuariogerente = true;
        frame.MontaMenu();
        QVERIFY(frame.windowTitle().endsWith(QStringLiteral(" (Gerente)")));
        frame.acao(QStringLiteral("MenAjuSenhaGerente"))->trigger();  // leaves the mode, no prompt
        QVERIFY(!m_dm->pUsuariogerente);
        QVERIFY(!frame.windowTitle().endsWith(QStringLiteral(" (Gerente)")));
        // The recorder was cleared after the frame was built, so an empty list means that neither
        // entering nor leaving the mode showed a message.
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    void fecharPerguntaEGravaOsTiles()
    {
        exec(QStringLiteral("insert into MENU (MEN_COD, MEN_NOM, MEN_SIT, MEN_GRU, MEN_POS, MEN_DES) "
                            "values (1, 'MENCADCLIENTE', 'S', 0, 0, '')"));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.show();
        // The widget becomes a child of the MDI area and is freed with it. An open child window is
        // needed to see that a refused close leaves it alone and an accepted one closes it.
        auto *filha = frame.mdiArea()->addSubWindow(new QWidget);
        filha->show();

        // With "No", close returns false and nothing may have been taken down yet: the connection
        // and the child window must both still be there.
        rec.queueReply(MessageReply::No);
        QVERIFY(!frame.close());
        QCOMPARE(rec.texts(MessageKind::Confirmation), QStringList{QStringLiteral("Abandonar sessão do sistema?")});
        QVERIFY(m_dm->Conectado());
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);

        // The user moved the tile to the third group.
        auto *tile = frame.findChild<QToolButton *>(QStringLiteral("BtnMenCadCliente"));
        QVERIFY(tile);
        // The two properties stand in for dragging the tile. Groups count from 0, so the third
        // group is 2, and these are the numbers that have to arrive in MEN_GRU and MEN_POS.
        tile->setProperty("grupo", 2);
        tile->setProperty("indice", 4);
        rec.queueReply(MessageReply::Yes);
        QVERIFY(frame.close());
        QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
        QVERIFY(!m_dm->Conectado());
        // Closing the frame disconnected the module, so it is connected again to read back what
        // was saved.
        m_dm->Conectar(banco());
        QCOMPARE(inteiro(QStringLiteral("select MEN_GRU from MENU where MEN_NOM = 'MENCADCLIENTE'")), 2);
        QCOMPARE(inteiro(QStringLiteral("select MEN_POS from MENU where MEN_NOM = 'MENCADCLIENTE'")), 4);
    }

    // One request line to the frame's socket; the reply lines it got before the frame hung up.
    static QList<QJsonObject> pede(const QJsonObject &pedido)
    {
        QLocalSocket s;
        QByteArray resposta;
        // The reply is gathered as it arrives, since it may come in several pieces and carry more
        // than one line.
        QObject::connect(&s, &QLocalSocket::readyRead, &s, [&] { resposta += s.readAll(); });
        s.connectToServer(MensagensPrincipal::nomePadrao());
        // Failures come back as an object with "erro" instead of ending the helper with a check.
        // The caller's comparison then fails and prints the reason.
        if (!s.waitForConnected(2000))
            return {QJsonObject{{QStringLiteral("erro"), s.errorString()}}};
        // The line break ends the request. Compact JSON matters, as the indented form would
        // contain line breaks of its own.
        s.write(QJsonDocument(pedido).toJson(QJsonDocument::Compact) + '\n');
        s.flush();
        // The frame being asked lives in this same thread, so the wait has to keep the event loop
        // running; a blocking read would stop the frame from ever answering. The end of the reply
        // is the frame hanging up, so a request without a reply gives an empty list and not an
        // error.
        if (!QTest::qWaitFor([&] { return s.state() == QLocalSocket::UnconnectedState; }, 5000))
            return {QJsonObject{{QStringLiteral("erro"), QStringLiteral("sem resposta")}}};
        resposta += s.readAll();
        QList<QJsonObject> linhas;
        for (const QByteArray &l : resposta.split('\n'))
            if (!l.trimmed().isEmpty())
                linhas << QJsonDocument::fromJson(l).object();
        return linhas;
    }

    // The frame does not wait for the program files' digests; the first fiscal use of the
    // auxiliary file right after it shows finds the new list's digest in the file and the record.
    void digestoDaListaAntesDaPrimeiraOperacaoFiscal()
    {
        QStringList linhas;
        // Counted from 0 here, so index 24 is the 25th line, the one that holds the digest of the
        // program list. "ANTIGO" can't equal a real digest, so finding the right one later proves
        // that the line was rewritten.
        for (int i = 0; i < 25; ++i)
            linhas << EmbaralhaTexto(i == 24 ? QStringLiteral("ANTIGO") : QStringLiteral("V%1").arg(i),
                                     chaveEmbaralhamento(), 0, 1);
        {
            QFile f(PafAuxiliaryFile::caminhoPadrao(*TSistema::GetInstance()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        }
        const QString lista = TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("ArqMD5.txt");
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.show();
        PafAuxiliaryFile &aux = m_fiscais->arquivoAuxiliar();
        // Called straight after show, with no event loop run in between. A digest that depended on
        // a queued step would still be "ANTIGO" at this point.
        const TArquivoAuxiliar lido = aux.ArquivoAuxiliar(1, Currency());
        QVERIFY(lido.Ok);
        QVERIFY(QFileInfo::exists(lista));
        // Compared with the digest worked out from the list on disk, and then with the module's
        // own record, so the file, the record and the list must agree.
        QCOMPARE(lido.MD5TXT, CalculaMD5(lista, false));
        QCOMPARE(m_dm->pArquivoAuxiliar()->MD5TXT, lido.MD5TXT);
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    }

    void inicioUmaVezEMensagensDeOutrosProgramas()
    {
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA')"));
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN) values ('2026-03-02', 1, 1)"));
        exec(QStringLiteral("insert into NOTAFISCAL (NFS_COD, NFS_MOD, NFS_TGN) values (1, '55', '2')"));
        // DAVs held by this station, by another station of this machine (its own data folder) and,
        // from before holds named the station, by this machine's bare address: the start frees
        // the first and the last.
        const QStringList donos{GetIdentificacaoEstacao(), GetMacAddress() + QStringLiteral("/00000000"),
                                GetMacAddress().isEmpty() ? QStringLiteral("AA-BB-CC-DD-EE-FF") : GetMacAddress()};
        // The position gives the key: record 1 is held by this station, 2 by the other station and
        // 3 by the bare machine address. Each one is committed, so the start-up sees them all.
        for (qsizetype i = 0; i < donos.size(); ++i) {
            TransactionGuard g(m_dm->Conexao());
            FbStatement st(g.transaction(),
                           QStringLiteral("insert into DOCUMENTOAUXILIARVENDA (DAV_COD, DAV_MOT, DAV_SEQ, "
                                          "DAV_DTE, DAV_FUN, DAV_SIT, DAV_MAC) values (:COD, 1, :COD, "
                                          "'2026-03-02', 1, 'A', :MAC)"));
            st.setParam(QStringLiteral("COD"), int(i + 1));
            st.setParam(QStringLiteral("MAC"), donos.at(i));
            st.execute();
            g.commit();
        }
        // Selects a cheque printer in the station's INI before the frame exists, so that the
        // start-up finds it and opens the port of the emulator installed below.
        TIniFile(PrincipalRules::estacaoIni(m_dm->Sistema()))
            .WriteInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"), 1);
        ChequePrinterEmulator cheque(QStringLiteral("COM1:2400,N,8,1"));
        setChequePrinterPorts(&cheque);
        // Takes the emulator out of the global setting even when a check returns early. It is
        // declared after cheque and so destroyed before it, and the setting never points at a dead
        // object.
        struct Volta {
            ~Volta() { setChequePrinterPorts(nullptr); }
        } volta;

        MessageRecorder rec;
        QVERIFY(m_ecf);
        m_ecf->setClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        // A sale of this station's printer, as its auxiliary file names it, left unfinished.
        {
            // Inserted only now because the serial comes from the module's record of the auxiliary
            // file, which is read while the frame is built. The start-up runs after the first
            // showing and so still finds this sale.
            TransactionGuard g(m_dm->Conexao());
            FbStatement st(g.transaction(), QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, "
                                                           "MOV_FUN, MOV_FPA, MOV_NFE) values (501, 1, 'A', "
                                                           "'2026-02-27', 1, 1, :NFE)"));
            st.setParam(QStringLiteral("NFE"), m_dm->pArquivoAuxiliar()->NumeroSerie20());
            st.execute();
            g.commit();
        }
        // Counts the notices that begin with a text, as a number and not as a yes or no, so that a
        // second run of the start-up would show as 2.
        auto conta = [&rec](const QString &inicio) {
            int n = 0;
            for (const QString &t : rec.texts(MessageKind::Information))
                n += t.startsWith(inicio) ? 1 : 0;
            return n;
        };
        const QString cancelada = QStringLiteral("Venda referente ao dia 27/02/2026 foi cancelada!");
        const QString epec = QStringLiteral("Existem notas fiscais enviadas em contigência EPEC.");

        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The sale's MOV_MOT going from 1 to 7 marks the cancellation and serves as the sign that
        // the start-up has run. The checks after it rely on this wait.
        QTRY_COMPARE(inteiro(QStringLiteral("select MOV_MOT from MOVIMENTO where MOV_COD = 501")), 7);
        QCOMPARE(conta(cancelada), 1);
        QCOMPARE(conta(epec), 1);
        // Records 1 and 3 are freed, which gives 2. On a computer without a network address record
        // 3 carries a made-up one that is not this machine's, so only record 1 is freed. The hold
        // of record 2 must survive in both cases.
        QCOMPARE(inteiro(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_MAC is null and DAV_COD "
                                        "<> 2")),
                 GetMacAddress().isEmpty() ? 1 : 2);
        QCOMPARE(inteiro(QStringLiteral("select count(*) from DOCUMENTOAUXILIARVENDA where DAV_MAC is not null and "
                                        "DAV_COD = 2")),
                 1);
        QVERIFY(cheque.portaAberta());
        // Showing the frame again runs nothing of the start a second time.
        frame.hide();
        frame.show();
        // Gives a second start-up, if one had been queued, time to run before the notices are
        // counted again.
        QTest::qWait(50);
        QCOMPARE(conta(cancelada), 1);
        QCOMPARE(conta(epec), 1);

        // A statement asked while the printer holds a coupon: the busy reply, nothing printed.
        QVERIFY(frame.mensagens());
        m_ecf->AbreCupom();
        // The wparam is the till's date written as yyyyMMdd and the lparam its period, so this
        // asks for period 2 of 14/12/2025. Requests carry them as text, while the reply has
        // numbers and names the screen it is meant for.
        const QList<QJsonObject> ocupado = pede({{QStringLiteral("msg"), 1024},
                                                {QStringLiteral("wparam"), QStringLiteral("20251214")},
                                                {QStringLiteral("lparam"), QStringLiteral("2")}});
        const QJsonObject esperado{{QStringLiteral("msg"), 1024},
                                   {QStringLiteral("wparam"), 1},
                                   {QStringLiteral("lparam"), 0},
                                   {QStringLiteral("destino"), QStringLiteral("TFrmMovCaixa")}};
        QCOMPARE(ocupado, QList<QJsonObject>{esperado});

        // The reload request reads the settings row again: a value changed only in memory goes.
        TClientDataSet &p = m_dm->QryPropriedade();
        const QString antes = Propriedades(p).texto(QStringLiteral("PRS_TPTA"));
        // Sets the opposite of what was loaded, so the value in memory differs from the table
        // whichever one the table holds. Getting the first value back then proves that the row was
        // read again.
        setPropriedade(QStringLiteral("PRS_TPTA"), antes == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
        // With both parameters "0" the same message number means reload. It sends no reply, hence
        // the empty list.
        QCOMPARE(pede({{QStringLiteral("msg"), 1024}, {QStringLiteral("wparam"), QStringLiteral("0")},
                       {QStringLiteral("lparam"), QStringLiteral("0")}}),
                 QList<QJsonObject>{});
        QCOMPARE(Propriedades(m_dm->QryPropriedade()).texto(QStringLiteral("PRS_TPTA")), antes);

        // Forgets the calls made while the port was opened, so the list compared below holds only
        // what closing the frame did.
        cheque.limpaChamadas();
        QVERIFY(frame.close());
        QCOMPARE(cheque.chamadas(), QStringList{QStringLiteral("EndComm()")});
        QVERIFY(!cheque.portaAberta());
    }

    // The sibling programs' requests on the program's own frame: the reload reads the settings row
    // again and names the test environment; with the printer free the statement is printed (no
    // reply), so is the gift-card receipt of an existing entry, and one of a missing entry is
    // answered busy; a till date that makes no date reaches the program's handler.
    void mensagensComImpressoraLivre()
    {
        // The table says 2, the test environment, while the memory is set to 1 further down. The
        // label therefore stays empty until the reload request brings the stored value in.
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_AAMB', 2)"));
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_CAMB', 1)"));
        exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_SIT) values (55, '55', '1', 'A')"));
        setPropriedade(QStringLiteral("PRS_AAMB"), QStringLiteral("1"));
        escreveAuxiliar();
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        QVERIFY(frame.mensagens());
        auto *nota = frame.findChild<QLabel *>(QStringLiteral("LblStatusNota"));
        QVERIFY(nota);
        frame.MostraAmbienteHomologacao();
        QCOMPARE(nota->text(), QString());

        const auto pedido = [](int msg, const QString &w, const QString &l) {
            return QJsonObject{{QStringLiteral("msg"), msg}, {QStringLiteral("wparam"), w}, {QStringLiteral("lparam"), l}};
        };
        const auto ocupado = [](int msg, const char *destino) {
            return QJsonObject{{QStringLiteral("msg"), msg},
                               {QStringLiteral("wparam"), 1},
                               {QStringLiteral("lparam"), 0},
                               {QStringLiteral("destino"), QLatin1String(destino)}};
        };
        QCOMPARE(pede(pedido(1024, QStringLiteral("0"), QStringLiteral("0"))), QList<QJsonObject>{});
        QCOMPARE(nota->text(), QStringLiteral("DOCUMENTOS FISCAIS EM AMBIENTE DE HOMOLOGAÇÃO: NF-E; "));

        QCOMPARE(frame.VerificaEstadoECF(), QStringLiteral("LIVRE"));
        // The length of the tape before the request. Looking only from there on keeps earlier
        // print-outs from satisfying the check.
        const qsizetype fita = m_ecf->tape().size();
        QCOMPARE(pede(pedido(1024, QStringLiteral("20251214"), QStringLiteral("2"))), QList<QJsonObject>{});
        // The line is built to the printer's 48 columns: 23 characters of label and date, 16
        // spaces and 7 for the period make 46, and two spaces fill the rest.
        QVERIFY(m_ecf->tape().mid(fita).contains(
            (QStringLiteral("CAIXA......: 14/12/2025") + QString(16, QLatin1Char(' ')) + QStringLiteral("PER.: 2")).leftJustified(48)));
        exec(QStringLiteral("insert into MOVIMENTOCAIXA (MCX_DTA, MCX_PER, MCX_COD, MCX_TIP, MCX_VLR, MCX_DIN, MCX_HIS) "
                            "values ('2025-12-14', 1, 7, 31, 19.99, 19.99, 'CREDITO CARTAO PRESENTE 777')"));
        const qsizetype antesRecibo = m_ecf->tape().size();
        // The wparam is the date followed by the period: 20251214 and 1. The lparam carries the
        // entry's code 007 and its amount 1999, that is 19,99, which match the row just inserted.
        QCOMPARE(pede(pedido(1124, QStringLiteral("202512141"), QStringLiteral("10071999"))), QList<QJsonObject>{});
        const QStringList recibo = m_ecf->tape().mid(antesRecibo);
        QVERIFY2(recibo.contains(QStringLiteral("14/12/2025              001                0007"))
                     && recibo.contains(QStringLiteral("                 ") + QLatin1Char(' ')
                                        + QStringLiteral("19,99").rightJustified(13) + QLatin1Char(' ')
                                        + QStringLiteral("19,99").rightJustified(15)),
                 qPrintable(recibo.join(QLatin1Char('\n'))));
        // The code is 008 here, for which there is no entry, so two busy replies come back, one
        // for each gift-card screen. The parentheses around the expected list keep the macro from
        // splitting it at the comma.
        QCOMPARE(pede(pedido(1124, QStringLiteral("202512141"), QStringLiteral("10081999"))),
                 (QList<QJsonObject>{ocupado(1124, "TFrmMovCartaoPresenteEstorna"), ocupado(1124, "TFrmMovCartaoPresente")}));
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts(MessageKind::Error).join(QLatin1Char('|'))));
        // The digits split into year 2025, month 13 and day 41, which form no date. The sender
        // gets no reply; the error appears on the frame's side and is polled for, since it may
        // come after the socket has closed.
        QCOMPARE(pede(pedido(1024, QStringLiteral("20251341"), QStringLiteral("2"))), QList<QJsonObject>{});
        QTRY_COMPARE(rec.texts(MessageKind::Error), QStringList{QStringLiteral("'41/13/2025' is not a valid date")});
    }

    // The fiscal menu's own actions run on the printer through the frame's menu, with the fiscal
    // checks passing on the station's auxiliary file.
    void acoesDoMenuFiscal_data()
    {
        QTest::addColumn<QString>("item");
        // Names the document to leave open on the printer before the action: "relatorio",
        // "naofiscal", or empty for none.
        QTest::addColumn<QString>("documento");
        QTest::addColumn<MessageReply>("resposta");
        QTest::addColumn<QStringList>("perguntas");
        // Text that must appear on the new part of the tape. Empty means that no reading X may
        // have been printed.
        QTest::addColumn<QString>("naFita");
        QTest::addColumn<QString>("estado");
        QTest::newRow("LX confirmada") << "MenLX" << "" << MessageReply::Yes
                                       << QStringList{"Deseja imprimir a Leitura X (LX)?"} << "LEITURA X" << "LIVRE";
        QTest::newRow("LX recusada") << "MenLX" << "" << MessageReply::No
                                     << QStringList{"Deseja imprimir a Leitura X (LX)?"} << "" << "LIVRE";
        // Same menu item as in the next row, but with another kind of document open: a management
        // report is closed, a non-fiscal receipt is cancelled. Neither asks a question first.
        QTest::newRow("relatório gerencial aberto fecha") << "MenCancelaCupomNaoFiscal" << "relatorio"
                                                          << MessageReply::Yes << QStringList{} << "" << "LIVRE";
        QTest::newRow("comprovante não fiscal aberto cancela")
            << "MenCancelaCupomNaoFiscal"
            << "naofiscal" << MessageReply::Yes << QStringList{} << ""
            << "LIVRE";
    }
    void acoesDoMenuFiscal()
    {
        QFETCH(QString, item);
        QFETCH(QString, documento);
        QFETCH(MessageReply, resposta);
        escreveAuxiliar();
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        if (documento == QLatin1String("relatorio"))
            m_ecf->AbreRelatorioGerencial();
        if (documento == QLatin1String("naofiscal"))
            m_ecf->AbreNaoFiscal();
        // The document was opened behind the frame's back, directly on the emulator, so the menu
        // items have to be refreshed before they show it.
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        // A document left open holds the sale and the readings back until it goes.
        QCOMPARE(frame.acao(QStringLiteral("MenLX"))->isEnabled(), documento.isEmpty());
        const qsizetype antes = m_ecf->tape().size();
        rec.clear();
        // Used only by the rows that ask a question; in the others the empty list of questions
        // shows that it was not needed.
        rec.queueReply(resposta);
        QVERIFY(frame.acao(item)->isEnabled());
        frame.acao(item)->trigger();
        QFETCH(QStringList, perguntas);
        QCOMPARE(rec.texts(MessageKind::Confirmation), perguntas);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QFETCH(QString, naFita);
        const QString novas = m_ecf->tape().mid(antes).join(QLatin1Char('\n'));
        if (naFita.isEmpty())
            QVERIFY2(!novas.contains(QStringLiteral("LEITURA X")), qPrintable(novas));
        else
            QVERIFY2(novas.contains(naFita), qPrintable(novas));
        QFETCH(QString, estado);
        QCOMPARE(frame.findChild<QLabel *>(QStringLiteral("LblStatusCupom"))->text(), estado);
        // The menus follow the printer's new state, not only the label.
        QCOMPARE(frame.acao(QStringLiteral("MenLX"))->isEnabled(), estado == QLatin1String("LIVRE"));
        QCOMPARE(frame.acao(QStringLiteral("MenMovVenda"))->isEnabled(), estado == QLatin1String("LIVRE"));
    }

    // A Z run from the fiscal menu while a sale screen is open: the screen's printer label follows.
    void reducaoZComVendaAberta()
    {
        escreveAuxiliar();
        MessageRecorder rec;
        // The reduction's questions are not what is tested here, so whatever is asked gets a yes.
        rec.setDefaultReply(MessageReply::Yes);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        FakeServicosVenda servicos;
        servicos.dm = m_dm.get();
        // Opened over the frame, as its menu item opens it.
        TFrmMovVenda venda(&frame, *m_dm, servicos, nullptr, nullptr, &frame);
        QLabel *rotulo = venda.findChild<QLabel *>(QStringLiteral("LblStatusCupom"));
        QVERIFY(rotulo);
        // Gives the label a known starting text, kept in antes.
        venda.HabilitaBotao(QString());
        const QString antes = rotulo->text();
        QVERIFY(frame.acao(QStringLiteral("MenRZ"))->isEnabled());
        frame.acao(QStringLiteral("MenRZ"))->trigger();
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(rotulo->text(), EstadoECFNome(m_ecf->Estado()));
        // Without this check the comparison with the printer's state would also pass if the label
        // had shown that text from the start.
        QVERIFY2(rotulo->text() != antes, qPrintable(antes));
    }

    // "Atualizações" reads the newest installer on the maker's page: the same version is told so,
    // a newer one goes to the version engine's program update with the question.
    void atualizacoes_data()
    {
        QTest::addColumn<QByteArray>("pagina");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<QString>("versaoEntregue");
        QTest::newRow("mesma versão") << (QByteArray("<a href=\"vezidazozo_windows_v") + kVersaoPrograma + ".exe\">")
                                      << QStringList{"Não há atualizações disponíveis!"} << "";
        // Keeps the first seven characters of the current version and puts 99 in place of the
        // rest, so the test needs no change when the version moves on. The updater is expected to
        // receive the number without its dots.
        const QByteArray nova = QByteArray(kVersaoPrograma).left(7) + "99";  // a later build of this release
        QTest::newRow("versão nova") << QByteArray("<a href=\"vezidazozo_windows_v") + nova + ".exe\">" << QStringList{}
                                     << QString::fromLatin1(nova).remove(QLatin1Char('.'));
        // When no installer can be found on the page the user is told nothing and nothing is
        // offered, unlike the case of an equal version.
        QTest::newRow("sem marca na página") << QByteArray("<html></html>") << QStringList{} << "";
    }
    void atualizacoes()
    {
        QFETCH(QByteArray, pagina);
        StubServer site(StubServer::Mode::Https);
        site.route("GET", "/downloads/10/vidurid-paf", [pagina](const StubServer::Request &) {
            return StubServer::Response::text(pagina);
        });
        site.setMaxRequests(2);
        QVERIFY2(site.start(), qPrintable(site.errorString()));
        QByteArray base = site.url("/");
        // The address ends in a slash and the path asked for begins with one, so the last
        // character is dropped to keep them from doubling.
        base.chop(1);
        qputenv("PDV_MAKER_SITE_URL", base);
        qputenv("PDV_UPDATE_CA_FILE", QFile::encodeName(site.certificatePath()));
        FakeAtualizacaoPrograma atualizacao;
        // Replaces the factory from init before the frame is built. It captures local variables by
        // reference, which holds because the frame ends with this test and cleanup resets the
        // factories.
        TFrmDM::Factories().versao = [&](const QString &v) {
            auto e = std::make_shared<TVersaoPAF>(*TSistema::GetInstance(), v, atualizacao);
            e->setInteraction(&m_versao);
            return e;
        };
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        rec.clear();
        rec.queueReply(MessageReply::Yes);
        frame.acao(QStringLiteral("MenAtualizacoes"))->trigger();
        // Removed before the first check after the trigger, because a failing check leaves the
        // test and the variables would reach the tests that follow.
        qunsetenv("PDV_MAKER_SITE_URL");
        qunsetenv("PDV_UPDATE_CA_FILE");
        QCOMPARE(rec.texts(MessageKind::Confirmation),
                 QStringList{QStringLiteral("Necessário estar conectado na internet, deseja continuar?")});
        QFETCH(QStringList, avisos);
        QCOMPARE(rec.texts(MessageKind::Information), avisos);
        QFETCH(QString, versaoEntregue);
        // The fake notes an offer as the version, a bar and the question. Section 0 is the version
        // and the rest the question; with no offer the empty text matches the rows that expect
        // none.
        QCOMPARE(atualizacao.ofertas.isEmpty() ? QString() : atualizacao.ofertas.last().section(QLatin1Char('|'), 0, 0),
                 versaoEntregue);
        if (!versaoEntregue.isEmpty())
            QCOMPARE(atualizacao.ofertas.last().section(QLatin1Char('|'), 1),
                     QStringLiteral("Existe uma versão atualizada do sistema disponível para download!\r"
                                    "Deseja atualizar agora?"));
    }

    // The about box shows the versions; its "Versões" opens the release notes in history mode,
    // the versions to list chosen there.
    void sobreAbreOHistoricoDeVersoes()
    {
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        rec.clear();
        QString texto;
        bool botao = false;
        // Forms are answered in the order queued. The click on "Versões" opens the second dialog
        // from inside this callback, so the callback below has to be queued before the about item
        // is triggered.
        rec.queueForm([&](QDialog *sobre) {
            if (auto *l = sobre->findChild<QLabel *>(QStringLiteral("LblVersao")))
                texto = l->text();
            if (auto *b = sobre->findChild<QPushButton *>(QStringLiteral("BtnVersoes"))) {
                botao = b->text() == QStringLiteral("Versões");
                b->click();
            }
            return int(QDialog::Accepted);
        });
        // Each flag starts at the opposite of what is expected, so the checks fail if the release
        // notes never open.
        bool historico = false, selecao = false, atualiza = true;
        rec.queueForm([&](QDialog *form) {
            if (auto *h = qobject_cast<TFrmHistoricoVersao *>(form)) {
                historico = true;
                selecao = h->rules().mostraSelecao();
                atualiza = h->rules().atualiza();
            }
            return int(QDialog::Rejected);
        });
        frame.acao(QStringLiteral("MenAjuSobre"))->trigger();
        QVERIFY2(texto.startsWith(QStringLiteral("Versão ")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("\nFirebird ")));
        QVERIFY(botao);
        QVERIFY(historico);
        QVERIFY(selecao);
        QVERIFY(!atualiza);
    }

    // While the remote-support tool runs the background is plain, on every check; once the tool
    // has ended the configured background comes back.
    void suporteRemotoEscondeOFundo()
    {
        const QString programa = m_roots->filePath(QStringLiteral("program/divuvivazoz"));
        // A harmless program copied under the support tool's name: the check goes by the process
        // name, so this is enough to make the tool seem to be running.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), programa));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.VerificaSuporteRemoto();
        // Taken after a first check without the tool, so it is the configured background. It has
        // to differ from the plain one, or the later comparisons would prove nothing.
        const QBrush fundo = frame.mdiArea()->background();
        QVERIFY(fundo != frame.palette().window());

        TSistema *sistema = TSistema::GetInstance();
        QVERIFY(sistema->Executa(programa, QStringLiteral("30"), false));
        // Ends the process even when a check fails, as it would otherwise run on for its 30
        // seconds from the folder of a finished test.
        struct Encerra {
            QString programa;
            ~Encerra() { TSistema::GetInstance()->KillProcess(programa); }
        } encerra{programa};
        // Twice, because a check that merely switched the background over would bring the picture
        // back on the second call.
        for (int i = 0; i < 2; ++i) {
            frame.VerificaSuporteRemoto();
            QCOMPARE(frame.mdiArea()->background(), frame.palette().window());
        }
        QVERIFY(sistema->KillProcess(programa));
        // Ending a process takes a moment. The frame is asked again only once the process list no
        // longer shows it, as it would otherwise still find the tool.
        QTRY_VERIFY(!sistema->FindProcess(QStringLiteral("divuvivazoz.exe")));
        frame.VerificaSuporteRemoto();
        // The picture is painted again: the same kind of brush, not the plain one.
        QVERIFY(frame.mdiArea()->background() != frame.palette().window());
        QCOMPARE(frame.mdiArea()->background().style(), fundo.style());
    }

    // The maker's notices on the frame: the poll starts after the first showing and shows the icon
    // while the hub has today's notices; the icon opens and closes the panel left of it, a notice
    // opens its link and closes the panel; closing the frame stops the poll at once.
    void avisosDoHub()
    {
        StubServer hub(StubServer::Mode::Https);
        hub.setMaxLifetime(30000);
        hub.route("GET", "/dudided/avisos", [](const StubServer::Request &r) {
            if (r.header("Authorization") != "Bearer tk-avisos")
                return StubServer::Response::json(R"({"erro":"token"})", 401);
            // One notice whose validity runs from 2020 to 2099, so it counts as current on
            // whatever day the test runs.
            return StubServer::Response::json(
                R"([{"_id":"a1","link_arquivo":"","link_redirecionamento":"https://novidades.example/1",)"
                R"("nome_arquivo":"","sistema":"vezidazozo","situacao":true,"texto":"Nova versão","tipo":"aviso",)"
                R"("titulo":"Novidade","validade_fim":"2099-12-31T00:00:00.000Z","validade_inicio":"2020-01-01"}])");
        });
        QVERIFY(hub.start());
        QString base = QString::fromLatin1(hub.url(""));
        base.chop(1);
        const QList<QByteArray> variaveis{"PDV_HUB_TOKEN", "PDV_HUB_CA_FILE", "PDV_HUB_URL_DESENVOLVIMENTO",
                                          "PDV_HUB_URL_HOMOLOGACAO", "PDV_HUB_URL_PRODUCAO"};
        auto limpa = qScopeGuard([&] {
            for (const QByteArray &v : variaveis)
                qunsetenv(v.constData());
        });
        qputenv("PDV_HUB_TOKEN", "tk-avisos");
        qputenv("PDV_HUB_CA_FILE", hub.certificatePath().toUtf8());
        // The three environments all lead to the stub, so the test does not depend on which one
        // the program chooses.
        for (const char *v : {"PDV_HUB_URL_DESENVOLVIMENTO", "PDV_HUB_URL_HOMOLOGACAO", "PDV_HUB_URL_PRODUCAO"})
            qputenv(v, base.toUtf8());
        LinksAbertos links;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &links, "abre");
        // Declared after links and so run before links is destroyed; the handler never refers to a
        // dead object.
        auto semLinks = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });

        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        auto frame = std::make_unique<TFrmPrincipalPAF>(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame->mMensagemSair = false;
        frame->resize(1200, 800);
        auto *icone = frame->findChild<QToolButton *>(QStringLiteral("ImgAvisos"));
        auto *painel = frame->findChild<QFrame *>(QStringLiteral("PnlNotificacoes"));
        QVERIFY(icone && painel);
        // isHidden is used because the frame is not on screen yet: isVisible would be false for
        // any child and would not show that the icon itself is hidden.
        QVERIFY(icone->isHidden());
        QVERIFY(!frame->findChild<ThreadAvisos *>());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!icone->isHidden(), 10000);
        QCOMPARE(int(frame->findChildren<ThreadAvisos *>().size()), 1);
        // The background follows the frame's size once it is on screen.
        frame->resize(1201, 801);
        // The panel is 455 wide and opens to the left of the icon, so the icon has to be further
        // right than that. The layout follows the new size only through the event loop, hence the
        // polling.
        QTRY_VERIFY(icone->mapTo(frame.get(), QPoint(0, 0)).x() > 455);
        const StubServer::Request pedido = hub.requests().first();
        QCOMPARE(pedido.query, "sistema=vezidazozo&tipo=aviso&data="
                                   + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1());

        icone->click();
        QVERIFY(painel->isVisible());
        QCOMPARE(painel->size(), QSize(455, 404));
        QVERIFY(painel->geometry().right() < icone->mapTo(frame.get(), QPoint(0, 0)).x());
        auto *avisos = painel->findChild<TFrmGerAvisos *>();
        QVERIFY(avisos);
        QCOMPARE(avisos->CDSNotificacao().first().Titulo, QStringLiteral("Novidade"));
        icone->click();
        QVERIFY(!painel->isVisible());
        icone->click();
        avisos = nullptr;
        // Opening the panel again may leave the notices screen of the first opening among its
        // children, so the one on screen is picked by its visibility and not by its position.
        for (TFrmGerAvisos *a : painel->findChildren<TFrmGerAvisos *>())
            if (a->isVisible())
                avisos = a;
        QVERIFY(avisos);
        QTest::mouseClick(avisos->Paineis.first(), Qt::LeftButton);
        QCOMPARE(links.abertos, QList<QUrl>{QUrl(QStringLiteral("https://novidades.example/1"))});
        QVERIFY(!painel->isVisible());

        ThreadAvisos *poll = frame->findChild<ThreadAvisos *>();
        QVERIFY(poll->isRunning());
        QElapsedTimer relogio;
        // Measures how long close waits for the poll. Staying under a second shows that the thread
        // is woken up to end and does not sleep out its interval; it must be finished by the time
        // close returns.
        relogio.start();
        QVERIFY(frame->close());
        QVERIFY(poll->isFinished());
        QVERIFY2(relogio.elapsed() < 1000, qPrintable(QString::number(relogio.elapsed())));
    }

    // The status bar names the kinds of fiscal document whose active registration runs in the
    // test environment.
    void ambienteDeHomologacao_data()
    {
        QTest::addColumn<QString>("nfe");
        QTest::addColumn<QString>("nfce");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("produção") << "1" << "1" << "A" << "";
        // The value "2" is the test environment. Each kind named is followed by "; ", the last one
        // too, so the expected texts end in a space.
        QTest::newRow("NF-e em homologação") << "2" << "1" << "A"
                                             << "DOCUMENTOS FISCAIS EM AMBIENTE DE HOMOLOGAÇÃO: NF-E; ";
        QTest::newRow("os dois em homologação") << "2" << "2" << "A"
                                                << "DOCUMENTOS FISCAIS EM AMBIENTE DE HOMOLOGAÇÃO: NF-E; NFC-E; ";
        // Both settings say test environment, but no registration is active, so nothing is named.
        QTest::newRow("documentos inativos") << "2" << "2" << "I" << "";
    }
    void ambienteDeHomologacao()
    {
        QFETCH(QString, nfe);
        QFETCH(QString, nfce);
        QFETCH(QString, situacao);
        setPropriedade(QStringLiteral("PRS_AAMB"), nfe);
        setPropriedade(QStringLiteral("PRS_CAMB"), nfce);
        // Model 55 goes with PRS_AAMB and the name NF-E, model 65 with PRS_CAMB and NFC-E. Both
        // rows are inserted with the same situation, so only the settings decide which names
        // appear.
        for (const char *modelo : {"55", "65"})
            exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_MOD, DOF_SER, DOF_SIT) values (%1, '%2', '1', '%3')")
                     .arg(QLatin1String(modelo), QLatin1String(modelo), situacao));
        MessageRecorder rec;
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, nullptr);
        frame.mMensagemSair = false;
        frame.MostraAmbienteHomologacao();
        QFETCH(QString, texto);
        QCOMPARE(frame.findChild<QLabel *>(QStringLiteral("LblStatusNota"))->text(), texto);
    }
};

// The generated moc code is included below because classes with Q_OBJECT are defined in this
// source and not in a header; without it their slots and signals would not link.
PDV_TEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
