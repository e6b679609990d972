// The start screen against a database on a Firebird server of its own on loopback: what a
// failed connection says, and the first station making the database there.
#include <access/senhasuporte.h>
#include <shell/acesso_rules.h>
#include <shell/carregapropriedades.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/ecf/ecfemulator.h>
#include <schema/versaosistema.h>
#include <tests/support/fakeatualizacaoprograma.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// Each service refuses or answers empty, so no test can get past the start screen through a
// support password, a downloaded base or a started program. What BtnOk returns then depends on the
// connection and on the replies the recorders give.
struct AcessoServidorServicos : AcessoServicos {
    AtualizacaoService *atualizacao() override { return nullptr; }
    bool pedeSenhaSuporte(const QString &) override { return false; }
    bool downloadBase(const QString &, const QString &) override { return false; }
    bool executa(const QString &, const QStringList &) override { return false; }
    QString contrato() override { return QString(); }
};

// The engine's questions answered, and whether the version history was shown.
struct AcessoServidorVersao : TestSupport::VersaoRecorder {
    // Starts again at zero for each test, because init() assigns a fresh recorder.
    int historicos = 0;
    void showHistory(const QString &) override { ++historicos; }
};

// Just the opening of the message: the engine's own cause follows it, so the tests compare with
// startsWith and look for the cause separately. The \r separators are part of the compared text.
const QString kAcessoServidorFalha = QStringLiteral("Não foi possível conectar o banco de dados!\r"
                                                    "Verifique a configuração da conexão.\r");

} // namespace

// One server serves the whole class, while folders, environment and data module are made again for
// each test. Tests on the shared server each use a file name of their own in its data folder, so
// none depends on what another left there.
class TstAcessoServidor : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    // Reset in cleanup() rather than left to the destructor: m_versao and m_atualizacao, which the
    // version factory hands out, are declared after it and would be destroyed first.
    std::unique_ptr<TFrmDM> m_dm;
    AcessoServidorVersao m_versao;
    FakeAtualizacaoPrograma m_atualizacao;
    AcessoServidorServicos m_servicos;
    // Borrowed from PrivateFbServer::shared() and not deleted here. Null until initTestCase() has
    // run.
    TestSupport::PrivateFbServer *m_server = nullptr;

    // Points the start screen at a database by rewriting the Banco field of the connection list's
    // current record. Call it before BtnOk().
    void escolheBanco(TAcessoRules &r, const QString &banco)
    {
        r.CriaListaConexao();
        r.CDSConexao().Edit();
        r.CDSConexao().FieldByName(QStringLiteral("Banco"))->SetAsString(banco);
        // Without the Post the new address would stay in the edit buffer of the record.
        r.CDSConexao().Post();
    }
    // Sets the two passwords a connection may try: the installation's first, then the server's
    // default. Every test calls it before BtnOk(), and cleanup() removes both variables.
    void senhas(const QString &configurada, const QString &padrao)
    {
        qputenv("PDV_SYSDBA_PASSWORD", configurada.toUtf8());
        qputenv("PDV_SYSDBA_PASSWORD_SERVER", padrao.toUtf8());
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_server = TestSupport::PrivateFbServer::shared();
        // A failure in initTestCase makes Qt Test skip the test functions, so the rest of the
        // class uses m_server without a null check.
        if (!m_server)
            QFAIL(qPrintable(TestSupport::PrivateFbServer::sharedError()));
    }
    void init()
    {
        // The assignment also deletes the previous test's folder, since a QTemporaryDir removes
        // its tree when destroyed.
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/acessoserv-XXXXXX"));
        QVERIFY(m_roots->isValid());
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            // The variable name comes from the folder name: "data" gives PDV_DATA_ROOT, "user"
            // gives PDV_USER_ROOT.
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        // Set apart because the loop turns "docs" into PDV_DOCS_ROOT, not into this name.
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        // The last part of the path repeats the value of PDV_SYSTEM_NAME above; the two must
        // change together.
        QDir().mkpath(m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo")));
        // Clears the questions, errors, progress runs and history count of the test before. The
        // object keeps its address, which the factory below passes on.
        m_versao = AcessoServidorVersao();
        TFrmDMFactories &f = TFrmDM::Factories();
        f = TFrmDMFactories();
        f.versaoPrograma = QString::fromLatin1(kVersaoPrograma);
        // The lambda captures this and is stored in factories that outlive the test, hence their
        // reset in cleanup().
        f.versao = [this](const QString &v) {
            auto e = std::make_shared<TVersaoPAF>(*TSistema::GetInstance(), v, m_atualizacao);
            VersaoSenhas s;
            // All three are the private server's password, so the version object does not depend
            // on the right or wrong ones a test passes to senhas().
            s.normal = s.autenticada = s.fallback = m_server->password();
            e->setSenhas(s);
            e->setInteraction(&m_versao);
            return e;
        };
        f.carregaPropriedades = TPropriedades::Carrega;
        // Made once the roots and the factories are in place, so it belongs to this test's
        // station.
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
    }
    void cleanup()
    {
        // The data module goes first, while the factories and the recorders they refer to still
        // exist.
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        qunsetenv("PDV_SYSDBA_PASSWORD");
        qunsetenv("PDV_SYSDBA_PASSWORD_SERVER");
    }

    // The cause shown is the engine's: a second try with the server's default password never
    // hides that the file is missing behind a refused login.
    void falhaMostraACausaDoMotor_data()
    {
        // A row says whether the file exists and which of the two passwords is right, then gives
        // the text the error must contain and the text it must not.
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("senhaCerta");
        QTest::addColumn<bool>("padraoCerta");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("naoDiz");
        const QString login = QStringLiteral("user name and password are not defined");
        const QString arquivo = QStringLiteral("No such file or directory");
        // The first password is refused and the second gets far enough to find no file: the later
        // error is the one to tell.
        QTest::newRow("arquivo ausente, senha da instalação errada") << false << false << true << arquivo << login;
        // The reverse order: the first password already finds the file missing, and the refusal of
        // the second must not replace that.
        QTest::newRow("arquivo ausente, só a padrão errada") << false << true << false << arquivo << login;
        QTest::newRow("as duas senhas erradas") << true << false << false << login << arquivo;
    }
    void falhaMostraACausaDoMotor()
    {
        QFETCH(bool, existe);
        QFETCH(bool, senhaCerta);
        QFETCH(bool, padraoCerta);
        QFETCH(QString, causa);
        QFETCH(QString, naoDiz);
        const QString caminho = m_server->dataFolder() + QStringLiteral("/causa.fdb");
        QFile::remove(caminho);
        // The block ends the creating connection before the start screen tries its own.
        if (existe) {
            FbDatabase db;
            db.create(m_server->params(caminho));
        }
        // Two different wrong texts, so the second try is not a mere repeat of the first.
        senhas(senhaCerta ? m_server->password() : QStringLiteral("errada1"),
               padraoCerta ? m_server->password() : QStringLiteral("errada2"));
        MessageRecorder rec;
        // Declines the offer to make the missing database, which the first two rows reach.
        rec.setDefaultReply(MessageReply::No);
        TAcessoRules r(*m_dm, m_servicos);
        escolheBanco(r, m_server->databaseUrl(caminho));
        QCOMPARE(r.BtnOk(), AcessoResultado::Fica);
        const QStringList textos = rec.texts(MessageKind::Information);
        // With one good password the server itself answered and only the file is missing, so the
        // program offers to make it. The row with two wrong passwords skips this branch and must
        // get the failure message below.
        if (!existe && (senhaCerta || padraoCerta)) {
            // Refused to be made: nothing more is said and nothing is made.
            QCOMPARE(rec.texts(MessageKind::Confirmation).size(), 1);
            QVERIFY(textos.isEmpty());
            QVERIFY(!QFile::exists(caminho));
            // The cause reaches the data module's caller as the engine put it.
            FbDatabase db;
            FbConnectParams p = m_server->params(caminho);
            p.password = senhaCerta ? m_server->password() : QStringLiteral("errada1");
            try {
                // The same passwords in the same order, with one more wrong one at the end. In the
                // first row that is wrong, right, wrong: the missing file must be reported
                // although login refusals stand on both sides of it.
                db.attachTrying(
                    p, {padraoCerta ? m_server->password() : QStringLiteral("errada2"), QStringLiteral("errada3")});
                QFAIL("attached to a missing file");
            } catch (const FbError &e) {
                QVERIFY2(e.message().contains(causa) && !e.message().contains(naoDiz), qPrintable(e.message()));
                QVERIFY(e.isMissingDatabase());
            }
            // The checks below are for the failure message, which a declined creation does not
            // show.
            return;
        }
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().startsWith(kAcessoServidorFalha), qPrintable(textos.first()));
        QVERIFY2(textos.first().contains(causa) && !textos.first().contains(naoDiz), qPrintable(textos.first()));
        QVERIFY(!m_dm->Conectado());
        QFile::remove(caminho);
    }

    // No server on the port: the network failure, not a password.
    void servidorForaDoAr()
    {
        // A server of its own, because stopping the shared one would break the other tests.
        TestSupport::PrivateFbServer parado;
        QVERIFY2(parado.start(), qPrintable(parado.error()));
        const QString banco = parado.databaseUrl(parado.dataFolder() + QStringLiteral("/x.fdb"));
        // Started and stopped so that the address is well formed and had a real port, with nothing
        // listening there any more. The URL is taken while the server still runs.
        parado.stop();
        // Both wrong on purpose: had any server answered, the message would speak of the login
        // instead of the network.
        senhas(QStringLiteral("errada1"), QStringLiteral("errada2"));
        MessageRecorder rec;
        TAcessoRules r(*m_dm, m_servicos);
        escolheBanco(r, banco);
        QCOMPARE(r.BtnOk(), AcessoResultado::Fica);
        const QStringList textos = rec.texts(MessageKind::Information);
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().contains(QStringLiteral("Unable to complete network request")),
                 qPrintable(textos.first()));
        // An unreachable server says nothing about the file, so no offer to make it may appear.
        QVERIFY(rec.texts(MessageKind::Confirmation).isEmpty());
    }

    // The first station on an empty server: asked once, the database is made there with the
    // installation's password and brought to the current version without the upgrade's question.
    void primeiraEstacaoCriaOBancoNoServidor()
    {
        const QString caminho = m_server->dataFolder() + QStringLiteral("/loja.fdb");
        QFile::remove(caminho);
        // Only the second password is right, so both finding the file missing and making it depend
        // on the fallback.
        senhas(QStringLiteral("errada1"), m_server->password());
        // If the upgrade asked its question it would be refused, and the entry in confirms would
        // fail the check below.
        m_versao.answer = false;
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TAcessoRules r(*m_dm, m_servicos);
        escolheBanco(r, m_server->databaseUrl(caminho));
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        const QStringList perguntas = rec.texts(MessageKind::Confirmation);
        QCOMPARE(perguntas.size(), 1);
        QVERIFY2(perguntas.first().contains(QStringLiteral("não existe no servidor")), qPrintable(perguntas.first()));
        QVERIFY2(m_versao.confirms.isEmpty(), qPrintable(m_versao.confirms.join('|')));
        QVERIFY2(m_versao.errors.isEmpty(), qPrintable(m_versao.errors.join('|')));
        QVERIFY(QFile::exists(caminho));
        bool lido = false;
        // The database holds the version without its dots: a program version written 1.2.3 would
        // be compared as 123.
        QCOMPARE(r.versaoNoBanco(&lido), QString::fromLatin1(kVersaoPrograma).remove(QLatin1Char('.')));
        QVERIFY(m_dm->CDSCaixa().Active());
        // Disconnects before the file is deleted, so no open connection still uses it.
        m_dm->Desconectar();
        QFile::remove(caminho);
    }

    // An empty database made by hand on the server is upgraded after the question, and no
    // history of changes is shown for it: it had no version to change from.
    void bancoVazioFeitoAMaoSemHistorico()
    {
        const QString caminho = m_server->dataFolder() + QStringLiteral("/amao.fdb");
        QFile::remove(caminho);
        {
            // The block closes the connection that made the file, leaving an empty database with
            // no tables of the program.
            FbDatabase db;
            db.create(m_server->params(caminho));
        }
        senhas(m_server->password(), m_server->password());
        m_versao.answer = true;
        MessageRecorder rec;
        TAcessoRules r(*m_dm, m_servicos);
        escolheBanco(r, m_server->databaseUrl(caminho));
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        QCOMPARE(m_versao.confirms.size(), 1);
        QCOMPARE(m_versao.progressRuns, 1);
        QCOMPARE(m_versao.historicos, 0);
        // The file exists, so the start screen's own question about making it must not come; the
        // single question counted above is the upgrade's.
        QVERIFY(rec.texts(MessageKind::Confirmation).isEmpty());
        m_dm->Desconectar();
        QFile::remove(caminho);
    }

    // The several-stations set-up as README walks it, with no SQL and no file edited by hand:
    // the first station makes the database on the server, the back office loads it and opens
    // the one till, the second station's installer gives its printer its own serial, and the
    // second station starts on the same database.
    void duasEstacoesNoMesmoBanco()
    {
        const QString caminho = m_server->dataFolder() + QStringLiteral("/duas.fdb");
        QFile::remove(caminho);
        const QString url = m_server->databaseUrl(caminho);
        // The first password is the right one here, so this walk does not rest on the fallback.
        senhas(m_server->password(), QStringLiteral("masterkey"));
        m_versao.answer = true;
        {
            MessageRecorder rec;
            rec.setDefaultReply(MessageReply::Yes);
            TAcessoRules r(*m_dm, m_servicos);
            escolheBanco(r, url);
            QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
            // Lets go of the database before the back office's processes work on it.
            m_dm->Desconectar();
        }
        // Runs a program to its end and returns an empty string on success, otherwise the command
        // line with all it printed. The merged channels put its error output in that text too.
        const auto roda = [](const QString &programa, const QStringList &args, const QProcessEnvironment &env,
                             const QByteArray &entrada = {}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(programa, args);
            p.write(entrada);
            // Closing the channel gives a program that reads its standard input an end of file
            // instead of an endless wait.
            p.closeWriteChannel();
            if (!p.waitForFinished(120000) || p.exitCode() != 0)
                return QStringLiteral("%1 %2: %3").arg(programa, args.join(u' '), QString::fromLocal8Bit(p.readAll()));
            return QString();
        };
        // A copy taken now, with the passwords and the first station's roots. Later qputenv calls
        // do not reach it, so the second station's values are written both to the process and to
        // env.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString ex = TestSupport::buildPath("PDV_RETAGUARDA_EXEMPLO");
        const QString retaguarda = TestSupport::buildPath("PDV_RETAGUARDA");
        QString erro = roda(
            retaguarda,
            {QStringLiteral("--banco"), url, QStringLiteral("propriedades"), ex + QStringLiteral("/propriedades.txt")},
            env);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // Each entry pairs a table with its file: "ESTADO:estados" loads ESTADO from estados.csv.
        for (const char *t : {"ESTADO:estados", "MUNICIPIO:municipios", "FILIAL:filial", "FUNCIONARIO:funcionarios"}) {
            const QString tabela = QString::fromLatin1(t);
            erro = roda(retaguarda,
                        {QStringLiteral("--banco"), url, QStringLiteral("carrega"), tabela.section(u':', 0, 0),
                         ex + QLatin1Char('/') + tabela.section(u':', 1) + QStringLiteral(".csv")},
                        env);
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        }
        erro = roda(retaguarda,
                    {QStringLiteral("--banco"), url, QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"),
                     QStringLiteral("1"), QStringLiteral("--valor"), QStringLiteral("0,00")},
                    env);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));

        // The second station: roots of its own, its printer's identity and the support password.
        const QString segunda = m_roots->filePath(QStringLiteral("estacao2"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            const QString pasta = segunda + QLatin1Char('/') + QLatin1String(raiz);
            QDir().mkpath(pasta);
            const QByteArray nome = QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT";
            qputenv(nome, QFile::encodeName(pasta));
            env.insert(QString::fromLatin1(nome), pasta);
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(segunda + QStringLiteral("/docs")));
        env.insert(QStringLiteral("PDV_DOCUMENTS_ROOT"), segunda + QStringLiteral("/docs"));
        // Taken out of the installer's environment so that the password comes from the line sent
        // to its standard input.
        env.remove(QStringLiteral("PDV_SUPPORT_PASSWORD"));
        erro = roda(TestSupport::buildPath("PDV_INSTALA"),
                    {QStringLiteral("--ecf-serie"), QStringLiteral("EM010000000000000002"),
                     QStringLiteral("--ecf-numero"), QStringLiteral("2"), QStringLiteral("--senha-suporte")},
                    env, "suporte2\n");
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        {
            // Read in this process through the roots just changed: the serial comes back as given,
            // and the number 2 comes back padded to 002.
            EcfEmulator ecf;
            ecf.Ativar();
            QCOMPARE(ecf.NumSerie(), QStringLiteral("EM010000000000000002"));
            QCOMPARE(ecf.NumECF(), QStringLiteral("002"));
        }
        // The support prompt takes the password the installer kept for this station.
        qunsetenv("PDV_SUPPORT_PASSWORD");
        {
            MessageRecorder rec;
            rec.queueInput(QStringLiteral("suporte2"));
            QVERIFY(pedeSenhaSuporteInput(QStringLiteral("Senha")));
        }
        // Replaces the first station's data module with one made after the roots moved to
        // estacao2. Being new, it needs its property fields defined again, as in init().
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
        MessageRecorder rec;
        TAcessoRules r(*m_dm, m_servicos);
        escolheBanco(r, url);
        QCOMPARE(r.BtnOk(), AcessoResultado::Ok);
        QVERIFY2(rec.texts(MessageKind::Confirmation).isEmpty(), qPrintable(rec.texts().join(u'|')));
        // m_versao has counted since the start of the test, so 1 is the first station's run alone:
        // the second found the schema current and upgraded nothing.
        QCOMPARE(m_versao.progressRuns, 1);
        // Both stations on the one till the back office opened.
        QVERIFY(m_dm->CDSCaixa().Active());
        // A single record shows that the second station joined the open till and did not add its
        // own.
        QCOMPARE(m_dm->CDSCaixa().RecordCount(), 1);
        m_dm->Desconectar();
    }

    // A folder the server does not have: the engine's cause and the statement to run there.
    void criacaoRecusadaDizOQueExecutar()
    {
        // The folder "nada" is not created, so the engine cannot make the file even though both
        // passwords are right.
        const QString caminho = m_server->dataFolder() + QStringLiteral("/nada/loja.fdb");
        senhas(m_server->password(), m_server->password());
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TAcessoRules r(*m_dm, m_servicos);
        escolheBanco(r, m_server->databaseUrl(caminho));
        QCOMPARE(r.BtnOk(), AcessoResultado::Fica);
        const QStringList textos = rec.texts(MessageKind::Information);
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().startsWith(QStringLiteral("Não foi possível criar o banco de dados no servidor!")),
                 qPrintable(textos.first()));
        QVERIFY2(textos.first().contains(QStringLiteral("No such file or directory")), qPrintable(textos.first()));
        // The statement must carry the path as the server sees it, not the connection URL, since
        // it is meant to be run there.
        QVERIFY2(textos.first().contains(QStringLiteral("CREATE DATABASE '") + caminho + QStringLiteral("'")),
                 qPrintable(textos.first()));
        QVERIFY(!m_dm->Conectado());
    }
};

PDV_TEST_MAIN(TstAcessoServidor)
#include "tst_acesso_servidor.moc"
