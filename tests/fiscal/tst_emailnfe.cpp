// The fiscal documents' mail at a real SMTP server on the loopback: which server each setting
// chooses (relay service, maker's relay, the shop's OAuth2 server, the INI server), STARTTLS before
// every login, the bearer login with a token renewed at a local token endpoint, and the message.
#include <cloud/emailapi.h>
#include <fiscal/notas/emailnfe.h>

#include <core/clientdataset.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

// Drives TEmailNfe::EnviaMensagem against two local SMTP servers and one HTTPS token endpoint,
// then reads what those servers recorded. initTestCase starts the servers first, because their
// ports and certificates go into the environment and nfeConfig.ini that the sender reads. Each
// test chooses a route through the m_prop record and the rows of SERVIDOREMAIL. The servers' logs
// and m_pedidosToken grow for the whole run, so a test compares against a count taken before its
// own send. The exception is servidorOAuth2, which expects absolute counts and therefore has to
// run before oauth2SemAutorizacao.
class TstEmailNfe : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The database file and the sinks' folders lie inside m_dir. Members are destroyed in reverse
    // order of declaration, so m_dir, declared first, removes the folder after its users are gone.
    std::unique_ptr<FbDatabase> m_db;
    // Plays three servers at once: both relays and the INI server point at its port. The login and
    // the sender of a message are what tell which setting was followed.
    std::unique_ptr<SmtpSink> m_sink;    // takes any login
    std::unique_ptr<SmtpSink> m_oauth;   // takes only the bearer token the endpoint gave
    std::unique_ptr<StubServer> m_token;
    TClientDataSet m_prop;
    // Bodies of the requests the token endpoint received, in order of arrival. Nothing clears the
    // list, so its size is the number of renewals attempted since the start of the run.
    QList<QByteArray> m_pedidosToken;

    QString p(const QString &nome) const { return m_dir->filePath(nome); }
    // Creates the parent folder when needed and replaces the file's whole content. QVERIFY returns
    // from the function it stands in, so a failed open marks the test as failed but the caller
    // still goes on.
    static void grava(const QString &arquivo, const QByteArray &texto)
    {
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }
    // Builds the one-record dataset again from nothing, so no field or record of an earlier row
    // survives. AppendRecord fills by position: the values must stay in the order of the AddField
    // calls.
    void propriedades(const QString &eesg, const QString &esm)
    {
        m_prop.Close();
        m_prop.ClearFields();
        m_prop.AddField(QStringLiteral("PRS_EESG"), ftString, 1);
        m_prop.AddField(QStringLiteral("PRS_ESM"), ftString, 1);
        m_prop.CreateDataSet();
        m_prop.AppendRecord({eesg, esm});
    }
    // Where the tokens of this shop's sender are expected after a send. The sender's address is
    // part of the file name, so it must match the SVE_EMA used by the OAuth2 tests.
    QString tokens() const { return TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("tokens_loja@office.com.br.ini"); }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/emailnfe-XXXXXX"));
        // Both roots are set before this class first calls TSistema::GetInstance(), so the paths
        // it gives lead into the temporary folder and not to a real installation.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("usuario")).toUtf8());
        const QString banco = p(QStringLiteral("email.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams c;
        c.database = banco;
        m_db->attach(c);

        m_sink = std::make_unique<SmtpSink>(p(QStringLiteral("smtp")));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        // The bearer token given here is the same text the token endpoint hands out below. A
        // message accepted by this sink therefore shows that the renewed token, not the stale one
        // in the file, reached the login.
        m_oauth = std::make_unique<SmtpSink>(p(QStringLiteral("smtp-oauth")), QStringLiteral("loja@office.com.br"), QStringLiteral("token-novo-123"));
        QVERIFY2(m_oauth->start(), qPrintable(m_oauth->errorString()));
        m_token = std::make_unique<StubServer>(StubServer::Mode::Https);
        // Answers by the refresh token received, in three ways: one known value gets an access
        // token without a next refresh token, another gets both, and anything else gets HTTP 400
        // with invalid_grant. The order matters, since the second test rejects whatever the first
        // has not already caught.
        m_token->route("POST", "/token", [this](const StubServer::Request &r) {
            m_pedidosToken << r.body;
            const QUrlQuery q(QString::fromUtf8(r.body));
            if (q.queryItemValue(QStringLiteral("refresh_token")) == QLatin1String("renova-sem-proximo"))
                return StubServer::Response::json(R"({"access_token":"token-novo-123","expires_in":3600})");
            if (q.queryItemValue(QStringLiteral("refresh_token")) != QLatin1String("renova-456"))
                return StubServer::Response::json(R"({"error":"invalid_grant"})", 400);
            return StubServer::Response::json(R"({"access_token":"token-novo-123","refresh_token":"renova-789","expires_in":3600})");
        });
        QVERIFY(m_token->start());
        // One bundle trusts both servers of the run.
        grava(p(QStringLiteral("ca.pem")), [&] {
            // Joins the PEM texts of the two SMTP sinks and of the token endpoint into a single
            // file. Each server has its own certificate, so leaving one out would make the TLS
            // connection to that server fail.
            QByteArray todos;
            for (const QString &c : {m_sink->certificatePath(), m_oauth->certificatePath(), m_token->certificatePath()}) {
                QFile f(c);
                if (f.open(QIODevice::ReadOnly))
                    todos += f.readAll();
            }
            return todos;
        }());
        const QByteArray porta = QByteArray::number(m_sink->port());
        // Both relays get the same host and port and differ in their logins. The second has no
        // user variable: its row in servidorEscolhido_data expects the fiscal mail address as the
        // login. The list can be built only after the servers have started, as it holds the sink's
        // port and the endpoint's URL.
        const QList<QPair<const char *, QByteArray>> ambiente{
            {"PDV_MAIL_CA_FILE", p(QStringLiteral("ca.pem")).toUtf8()},
            {"PDV_FISCAL_MAIL_ADDRESS", "fiscal@fabricante.com.br"},
            {"PDV_MAIL_RELAY1_HOST", "127.0.0.1"},
            {"PDV_MAIL_RELAY1_PORT", porta},
            {"PDV_MAIL_RELAY1_USER", "usuario-servico"},
            {"PDV_MAIL_RELAY1_KEY", "chave-servico"},
            {"PDV_MAIL_RELAY2_HOST", "127.0.0.1"},
            {"PDV_MAIL_RELAY2_PORT", porta},
            {"PDV_MAIL_RELAY2_KEY", "chave-fabricante"},
            {"PDV_MAIL_OAUTH2_TOKEN_URL", m_token->url("/token")},
            {"PDV_MAIL_OAUTH2_REDIRECT_PORT", "0"},
        };
        for (const auto &[nome, valor] : ambiente)
            qputenv(nome, valor);
        TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
        // The data folder has to exist before the first WriteString below, which creates the file
        // in it.
        QDir().mkpath(TSistema::GetInstance()->GetPathDataSistema());
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1")));
        QVERIFY(ini.WriteInteger(QStringLiteral("MAIL"), QStringLiteral("PortaEmail"), m_sink->port()));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Usuario"), QStringLiteral("usuario-ini")));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("Senha"), QStringLiteral("senha-ini")));
        QVERIFY(ini.WriteString(QStringLiteral("MAIL"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@propria.com.br")));
        grava(p(QStringLiteral("anexos/chave-nfe.xml")), "<nfeProc/>");
        grava(p(QStringLiteral("anexos/chave-nfe.pdf")), "%PDF-1.4");
    }

    // The server each setting chooses, and the login it gets after STARTTLS.
    void servidorEscolhido_data()
    {
        QTest::addColumn<QString>("eesg");
        QTest::addColumn<QString>("esm");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("remetente");
        QTest::newRow("serviço de envio") << "S" << "N" << "usuario-servico" << "fiscal@fabricante.com.br";
        // With both settings on, the first one decides. Without this row, a change in the order of
        // the two checks would go unnoticed, because the other rows turn on at most one.
        QTest::newRow("serviço de envio vence o do fabricante") << "S" << "S" << "usuario-servico" << "fiscal@fabricante.com.br";
        QTest::newRow("relay do fabricante") << "N" << "S" << "fiscal@fabricante.com.br" << "fiscal@fabricante.com.br";
        // Neither setting is on and the test empties SERVIDOREMAIL, so the INI file is what
        // remains. Both the login and the sender then come from its MAIL section.
        QTest::newRow("servidor do nfeConfig.ini") << "N" << "N" << "usuario-ini" << "loja@propria.com.br";
    }
    void servidorEscolhido()
    {
        QFETCH(QString, eesg);
        QFETCH(QString, esm);
        QFETCH(QString, login);
        QFETCH(QString, remetente);
        // A row left in this table would offer the shop's own server as another choice and spoil
        // the row that expects the INI server.
        sql(QStringLiteral("delete from SERVIDOREMAIL"));
        propriedades(eesg, esm);
        // Length of the log before the send. The mid() below keeps the steps of this row alone;
        // otherwise a STARTTLS from an earlier row could satisfy the check.
        const qsizetype passos = m_sink->sessao().size();
        TEmailNfe::EnviaMensagem(*m_db, m_prop, *TSistema::GetInstance(), QStringLiteral("cli@loja.com;cont@escritorio.com"), QStringLiteral("Nota Fiscal Eletronica Serie/Numero [1/42]"),
                                 p(QStringLiteral("anexos/chave-nfe.pdf")), p(QStringLiteral("anexos/chave-nfe.xml")),
                                 QStringLiteral("linha 1\rlinha 2"));
        const QStringList sessao = m_sink->sessao().mid(passos);
        const qsizetype tls = sessao.indexOf(QStringLiteral("STARTTLS"));
        // The mechanism may be any single word, but the login must match to the end of the line.
        // It is escaped because the dots of an address would otherwise match any character.
        const qsizetype auth = sessao.indexOf(QRegularExpression(QStringLiteral("^AUTH \\S+ ") + QRegularExpression::escape(login) + QLatin1Char('$')));
        // indexOf gives -1 for a missing step. With tls at 3 and no login, auth is -1 and the
        // comparison fails, so the one condition covers a missing STARTTLS, a missing login and
        // the wrong order.
        QVERIFY2(tls >= 0 && auth > tls, qPrintable(sessao.join(QLatin1Char('|'))));
        const SmtpSink::Mensagem m = m_sink->mensagens().last();
        QVERIFY2(m.de.contains(remetente), qPrintable(m.de));
        // The recipients were passed with a semicolon between them and arrive as a comma-separated
        // list.
        QCOMPARE(m.para, QStringLiteral("cli@loja.com, cont@escritorio.com"));
        QCOMPARE(m.assunto, QStringLiteral("Nota Fiscal Eletronica Serie/Numero [1/42]"));
        QCOMPARE(m.anexos.size(), 2);
        // The PDF's path is passed before the XML's, yet the XML is expected as the first
        // attachment.
        QCOMPARE(m.anexos[0].nome, QStringLiteral("chave-nfe.xml"));
        QCOMPARE(m.anexos[1].nome, QStringLiteral("chave-nfe.pdf"));
        for (const char *segredo : {"chave-servico", "chave-fabricante", "senha-ini"})
            QVERIFY(!sessao.join(QLatin1Char('\n')).contains(QLatin1String(segredo)));
    }

    // The shop's Office 365 server: the token renewed first, then the bearer login as SVE_EMA.
    void servidorOAuth2()
    {
        propriedades(QStringLiteral("N"), QStringLiteral("N"));
        // Both settings are off, as in the INI case. The row inserted next is the sole difference,
        // so it is what moves the mail to the OAuth2 server.
        sql(QStringLiteral("delete from SERVIDOREMAIL"));
        sql(QStringLiteral("insert into SERVIDOREMAIL (SVE_EMA, SVE_SER, SVE_POR, SVE_API, SVE_CID, SVE_CSE) values "
                           "('loja@office.com.br', '127.0.0.1', %1, 'S', 'id-do-app', 'segredo-do-app')")
                .arg(m_oauth->port()));
        // An older version left the tokens beside the program, readable by all; the access token is stale.
        const QString antigo = QCoreApplication::applicationDirPath() + QStringLiteral("/tokens_loja@office.com.br.ini");
        // The access token has expired but the refresh token is one the endpoint accepts. The send
        // must therefore make exactly one renewal request before it can log in.
        grava(antigo, "[OAuth2]\r\naccess_token=vencido\r\nrefresh_token=renova-456\r\nexpires_at=2020-01-01T00:00:00Z\r\n");
        TEmailNfe::EnviaMensagem(*m_db, m_prop, *TSistema::GetInstance(), QStringLiteral("cli@loja.com"), QStringLiteral("Assunto"), QString(),
                                 p(QStringLiteral("anexos/chave-nfe.xml")), QStringLiteral("corpo"));
        QCOMPARE(m_pedidosToken.size(), 1);
        const QUrlQuery q(QString::fromUtf8(m_pedidosToken.first()));
        QCOMPARE(q.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        QCOMPARE(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("id-do-app"));
        QCOMPARE(q.queryItemValue(QStringLiteral("client_secret")), QStringLiteral("segredo-do-app"));
        const QStringList sessao = m_oauth->sessao();
        const qsizetype tls = sessao.indexOf(QStringLiteral("STARTTLS"));
        const qsizetype auth = sessao.indexOf(QStringLiteral("AUTH XOAUTH2 loja@office.com.br"));
        QVERIFY2(tls >= 0 && auth > tls, qPrintable(sessao.join(QLatin1Char('|'))));
        QCOMPARE(m_oauth->mensagens().size(), 1);
        // The sender is the address of the SERVIDOREMAIL row, although the INI file still names
        // another one.
        QVERIFY(m_oauth->mensagens().first().de.contains(QStringLiteral("loja@office.com.br")));
        // The tokens now live in the data folder, for this user only; the old file is gone.
        QVERIFY(!QFileInfo::exists(antigo));
        QVERIFY(QFileInfo::exists(tokens()));
        // Masks the permissions down to the group and other read bits and expects none of them,
        // whatever the owner's bits are.
        QCOMPARE(QFile::permissions(tokens()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Kept protected, never in plain text.
        QFile arquivoTokens(tokens());
        QVERIFY(arquivoTokens.open(QIODevice::ReadOnly));
        const QByteArray guardado = arquivoTokens.readAll();
        QVERIFY2(!guardado.contains("token-novo-123") && !guardado.contains("renova-789"), guardado.constData());
        // Reads the tokens back through the API itself. Together with the check above, it shows
        // that the stored form is both unreadable as text and still recoverable. The sender is set
        // first, as the tokens are kept per address.
        TEmailAPI api(*TSistema::GetInstance());
        api.EmailRemetente = QStringLiteral("loja@office.com.br");
        QCOMPARE(api.AccessToken(), QStringLiteral("token-novo-123"));

        // A valid token is used without asking the endpoint again.
        TEmailNfe::EnviaMensagem(*m_db, m_prop, *TSistema::GetInstance(), QStringLiteral("cli@loja.com"), QStringLiteral("Assunto"), QString(),
                                 p(QStringLiteral("anexos/chave-nfe.xml")), QStringLiteral("corpo"));
        // The renewed token was given 3600 seconds, so the second send finds it still valid: one
        // more message, and the request count stays at 1.
        QCOMPARE(m_pedidosToken.size(), 1);
        QCOMPARE(m_oauth->mensagens().size(), 2);
    }

    // Each row gives the tokens file's content, the sender's address and the start of the expected
    // error. An empty content means that no file is written at all.
    void oauth2SemAutorizacao_data()
    {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("sem token de renovação") << QByteArray("[OAuth2]\r\naccess_token=\r\n") << "loja@office.com.br"
                                                << "E-mail loja@office.com.br sem autorização OAuth2";
        QTest::newRow("renovação recusada") << QByteArray("[OAuth2]\r\nrefresh_token=outro\r\n") << "loja@office.com.br"
                                            << "Falha ao renovar o token OAuth2 do e-mail: HTTP 400 invalid_grant";
        // The endpoint answers this one with success and a usable access token, but without the
        // next refresh token. The renewal must still count as failed, and no mail may go out.
        QTest::newRow("renovação sem o próximo token")
            << QByteArray("[OAuth2]\r\nrefresh_token=renova-sem-proximo\r\n") << "loja@office.com.br"
            << "Falha ao renovar o token OAuth2 do e-mail: Value 'refresh_token' not found";
        // The address becomes part of a file name, so one holding path separators has to be
        // refused before any tokens file is looked up.
        QTest::newRow("remetente que seria um caminho") << QByteArray() << "../../etc/x@y.z" << "E-mail do remetente inválido para o OAuth2";
    }
    void oauth2SemAutorizacao()
    {
        QFETCH(QByteArray, arquivo);
        QFETCH(QString, email);
        QFETCH(QString, inicio);
        // Removes what the previous row or servidorOAuth2 left. A token still valid there would
        // let the mail through and hide the error expected here.
        QFile::remove(tokens());
        if (!arquivo.isEmpty())
            grava(tokens(), arquivo);
        propriedades(QStringLiteral("N"), QStringLiteral("N"));
        sql(QStringLiteral("delete from SERVIDOREMAIL"));
        sql(QStringLiteral("insert into SERVIDOREMAIL (SVE_EMA, SVE_SER, SVE_POR, SVE_API) values ('%1', '127.0.0.1', %2, 'S')")
                .arg(email)
                .arg(m_oauth->port()));
        const qsizetype antes = m_oauth->mensagens().size();
        QString erro;
        try {
            TEmailNfe::EnviaMensagem(*m_db, m_prop, *TSistema::GetInstance(), QStringLiteral("cli@loja.com"), QStringLiteral("Assunto"), QString(),
                                     p(QStringLiteral("anexos/chave-nfe.xml")), QStringLiteral("corpo"));
        } catch (const PdvError &e) {
            erro = e.message();
        }
        // If nothing was thrown, erro is still empty and does not start with the expected text, so
        // a send that wrongly succeeds fails here too.
        QVERIFY2(erro.startsWith(inicio), qPrintable(erro));
        QCOMPARE(m_oauth->mensagens().size(), antes);
    }

    void cleanupTestCase()
    {
        sql(QStringLiteral("delete from SERVIDOREMAIL"));
        // Lets go of the database while the temporary folder that holds its file still exists.
        m_db.reset();
    }
};

PDV_TEST_GUILESS_MAIN(TstEmailNfe)
#include "tst_emailnfe.moc"
