// The program's SMTP sender at a real SMTP server on the loopback: which server it takes (the
// user's, the caller's, the relay account), the sender it writes, recipients in Cc, the caller's
// attachment kept, and a refused send's message.
#include <fiscal/email/envioemail.h>

#include <cloud/emailapi.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/smtpsink.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Sends real messages through TEmail to an SmtpSink and compares what the sink received with what
// each data row expects. One setup fills a temporary database with three users, points the relay
// settings at the sink and writes the attachment; the two data-driven tests then reuse all of it.
// The sink therefore keeps growing from row to row, and the tests measure against counts taken
// just before sending. Relay and user servers share one address and port, so the login seen in the
// SMTP session is what tells which account was chosen.
class TstEnvioEmail : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the temporary directory, so the database and the sink are destroyed before
    // the folder that holds their files is removed; no cleanup slot does it.
    std::unique_ptr<FbDatabase> m_db;
    std::unique_ptr<SmtpSink> m_sink;

    // Usable only once initTestCase has created the directory.
    QString p(const QString &nome) const { return m_dir->filePath(nome); }
    void sql(const QString &texto) { TestSupport::executaSql(*m_db, texto); }

private slots:
    // Runs once, before the first test. The order matters: the sink's port is known only after
    // start(), and both the relay variables and the server rows need it.
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/envioemail-XXXXXX"));
        // Both roots lead into the temporary folder before the database is attached or a token is
        // saved.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", p(QStringLiteral("usuario")).toUtf8());
        const QString banco = p(QStringLiteral("email.fdb"));
        QString erro;
        // A fresh copy of the template, so the rows inserted below do not reach the template
        // itself.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco, &erro), qPrintable(erro));
        m_db = std::make_unique<FbDatabase>();
        FbConnectParams c;
        c.database = banco;
        m_db->attach(c);
        m_sink = std::make_unique<SmtpSink>(p(QStringLiteral("smtp")));
        QVERIFY2(m_sink->start(), qPrintable(m_sink->errorString()));
        const QByteArray porta = QByteArray::number(m_sink->port());
        // The relay is given the sink's own address and port but a login of its own,
        // usuario-relay, which the session checks look for. The sink's certificate is passed as
        // the CA file because the sessions go through STARTTLS.
        for (const auto &[nome, valor] :
             QList<QPair<const char *, QByteArray>>{{"PDV_MAIL_CA_FILE", m_sink->certificatePath().toUtf8()},
                                                    {"PDV_FISCAL_MAIL_ADDRESS", "naoresponda@fabricante.com.br"},
                                                    {"PDV_MAIL_RELAY1_HOST", "127.0.0.1"},
                                                    {"PDV_MAIL_RELAY1_PORT", porta},
                                                    {"PDV_MAIL_RELAY1_USER", "usuario-relay"},
                                                    {"PDV_MAIL_RELAY1_KEY", "chave-relay"}})
            qputenv(nome, valor);
        // User 1 has no server; user 2 the shop's server with STARTTLS and a login, no sender of its own.
        sql(QStringLiteral("insert into USUARIO (USU_COL, USU_SVE, USU_REM) values (1, null, 'vendas@loja.com.br')"));
        // The port is formatted into the statement because the sink gets it at run time. This
        // password and login pair is what user 2 is expected to authenticate with.
        sql(QStringLiteral(
                "insert into SERVIDOREMAIL (SVE_EMA, SVE_SER, SVE_POR, SVE_SEN, SVE_TLS, SVE_MET, SVE_AUT, SVE_SSL) "
                "values ('loja@propria.com.br', '127.0.0.1', %1, 'senha-loja', 3, 0, 'S', 'S')")
                .arg(m_sink->port()));
        // With USU_REM null, the server's login has to serve as the sender.
        sql(QStringLiteral("insert into USUARIO (USU_COL, USU_SVE, USU_REM) values (2, 'loja@propria.com.br', null)"));
        // User 3 sends through Office 365: the application's keys, no password, its sender's tokens.
        sql(QStringLiteral("insert into SERVIDOREMAIL (SVE_EMA, SVE_SER, SVE_POR, SVE_SEN, SVE_TLS, SVE_MET, SVE_AUT, SVE_SSL, "
                           "SVE_API, SVE_CID, SVE_CSE) values ('o365@loja.com.br', '127.0.0.1', %1, null, 3, 0, 'S', "
                           "'S', 'S', 'app-loja', 'segredo-app')")
                .arg(m_sink->port()));
        sql(QStringLiteral("insert into USUARIO (USU_COL, USU_SVE, USU_REM) values (3, 'o365@loja.com.br', null)"));
        // GravaTokens takes no address, so EmailRemetente has to be set first; it matches the
        // SVE_EMA of user 3's server.
        TEmailAPI tokens(*TSistema::GetInstance());
        tokens.EmailRemetente = QStringLiteral("o365@loja.com.br");
        tokens.GravaTokens(QStringLiteral("token-o365"), QStringLiteral("renovacao-o365"), 3600);
        // The file is closed, and its buffer written out, when this object leaves scope at the end
        // of the setup, before a test attaches it.
        QFile anexo(p(QStringLiteral("vendas.txt")));
        QVERIFY(anexo.open(QIODevice::WriteOnly));
        anexo.write("registro fiscal do periodo");
    }

    // Where the server comes from, and who the message is from.
    void servidorEscolhido_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("remetenteDado");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("remetente");
        // An empty mechanism means that a password login is expected, either PLAIN or LOGIN.
        QTest::addColumn<QString>("mecanismo");
        QTest::newRow("usuário sem servidor: o relay e seu remetente") << 1 << false << ""
                                                                       << "usuario-relay"
                                                                       << "naoresponda@fabricante.com.br" << "";
        // User 2 has a server, but the manual setting must keep it from being used, and the sender
        // given by the caller must give way to the relay's.
        QTest::newRow("manual sem host: o relay mesmo com remetente") << 2 << true << "eu@loja.com.br"
                                                                      << "usuario-relay"
                                                                      << "naoresponda@fabricante.com.br" << "";
        // Neither the caller nor USU_REM gives a sender here, so login and sender are expected to
        // be the same address.
        QTest::newRow("servidor do usuário sem remetente: o login") << 2 << false << ""
                                                                    << "loja@propria.com.br"
                                                                    << "loja@propria.com.br" << "";
        // This server row has no password, so authentication can only succeed with the token saved
        // in the setup.
        QTest::newRow("servidor do usuário no Office 365: o token do remetente")
            << 3 << false << "" << "o365@loja.com.br" << "o365@loja.com.br" << "XOAUTH2";
    }
    void servidorEscolhido()
    {
        QFETCH(int, usuario);
        QFETCH(bool, manual);
        QFETCH(QString, remetenteDado);
        QFETCH(QString, login);
        QFETCH(QString, remetente);
        QFETCH(QString, mecanismo);
        TSQLQuery acesso(*m_db), consulta(*m_db);
        // The open row carries just the user's code; server and sender are not part of it.
        acesso.SetCommandText(QStringLiteral("select USU_COL from USUARIO where USU_COL = %1").arg(usuario));
        acesso.Open();
        TEmail email(*TSistema::GetInstance(), acesso, consulta);
        // No host is set anywhere in this test, so a true value gives exactly the case of a manual
        // configuration without a host.
        email.SetConfiguracaoManual(manual);
        email.SetRemetente(remetenteDado);
        // Two addresses in one comma-separated string; the Cc check below expects both, in this
        // order.
        email.SetDestinatario(QStringLiteral("ana@cliente.com.br, bia@cliente.com.br"));
        email.SetCopiaOculta(QStringLiteral("gerente@loja.com.br"));
        email.SetAssunto(QStringLiteral("Relatório de vendas"));
        email.SetCorpo(QStringLiteral("Segue o relatório."));
        email.SetAnexo(p(QStringLiteral("vendas.txt")));
        // Messages and session steps of earlier rows are still in the sink, so both sizes are
        // taken before sending.
        const qsizetype antes = m_sink->mensagens().size(), passos = m_sink->sessao().size();
        MessageRecorder mensagens;
        QVERIFY(email.EnviarEmail(true, false));
        QCOMPARE(mensagens.texts(MessageKind::Information), QStringList{QStringLiteral("E-mail enviado com sucesso.")});
        const QList<SmtpSink::Mensagem> recebidas = m_sink->mensagens();
        QCOMPARE(recebidas.size(), antes + 1);
        const SmtpSink::Mensagem &m = recebidas.last();
        // A contains check, so a display name around the address does not matter.
        QVERIFY2(m.de.contains(remetente), qPrintable(m.de));
        QVERIFY(m.para.isEmpty());
        QCOMPARE(m.cc, QStringLiteral("ana@cliente.com.br, bia@cliente.com.br"));
        // The hidden copy must not show in the raw message, while the RCPT check at the end proves
        // that it was still addressed.
        QVERIFY(!m.bruta.contains("Bcc:"));
        // The body: the (empty) contract line, then the text.
        QVERIFY2(m.corpo.startsWith(QStringLiteral("\r\nSegue o relatório."))
                     || m.corpo.startsWith(QStringLiteral("\nSegue o relatório.")),
                 qPrintable(m.corpo));
        QCOMPARE(m.anexos.size(), 1);
        // Compared byte for byte with what the setup wrote, so a wrong transfer encoding would
        // show.
        QCOMPARE(m.anexos.first().conteudo, QByteArray("registro fiscal do periodo"));
        // The caller's file stays where it was.
        QVERIFY(QFileInfo::exists(p(QStringLiteral("vendas.txt"))));
        // Only the steps of this send. Without the cut, a login left by an earlier row could
        // satisfy the check.
        const QStringList sessao = m_sink->sessao().mid(passos);
        if (mecanismo.isEmpty())
            QVERIFY2(sessao.contains(QStringLiteral("AUTH PLAIN ") + login)
                         || sessao.contains(QStringLiteral("AUTH LOGIN ") + login),
                     qPrintable(sessao.join(QLatin1Char('|'))));
        else
            QVERIFY2(sessao.contains(QStringLiteral("AUTH ") + mecanismo + QLatin1Char(' ') + login),
                     qPrintable(sessao.join(QLatin1Char('|'))));
        QVERIFY(sessao.indexOf(QStringLiteral("STARTTLS")) >= 0);
        // The sink may log the address with or without angle brackets; both forms are accepted.
        QVERIFY(sessao.contains(QStringLiteral("RCPT <gerente@loja.com.br>"))
                || sessao.contains(QStringLiteral("RCPT gerente@loja.com.br")));
    }

    // A send that does not happen raises the sender's message with the cause, keeps the file and
    // says nothing of success.
    void envioRecusado_data()
    {
        QTest::addColumn<int>("modoTLS");
        QTest::addColumn<QString>("destinatario");
        // An empty cause marks the server that is down: the test then uses port 1, and since any
        // text contains the empty string, only the prefix and the length of the message are
        // checked.
        QTest::addColumn<QString>("causa");
        QTest::newRow("sem destinatário") << 3 << ""
                                          << "destinatário não informado";
        // Mode 0 together with a password: the send has to be refused before the password travels
        // over a plain connection.
        QTest::newRow("senha sem TLS") << 0 << "ana@cliente.com.br"
                                       << "conexão segura";
        QTest::newRow("servidor fora do ar") << 3 << "ana@cliente.com.br"
                                             << "";
    }
    void envioRecusado()
    {
        QFETCH(int, modoTLS);
        QFETCH(QString, destinatario);
        QFETCH(QString, causa);
        // The access query stays unopened, because the manual settings below supply the host, port
        // and login.
        TSQLQuery acesso(*m_db), consulta(*m_db);
        TEmail email(*TSistema::GetInstance(), acesso, consulta);
        email.SetConfiguracaoManual(true);
        email.SetHost(QStringLiteral("127.0.0.1"));
        // A port nobody listens on for the server that is down.
        email.SetPorta(causa.isEmpty() ? 1 : m_sink->port());
        email.SetLogin(QStringLiteral("loja@propria.com.br"));
        email.SetSenha(QStringLiteral("senha-loja"));
        email.SetAutenticacao(true);
        email.SetAutenticacaoTLS(modoTLS);
        email.SetDestinatario(destinatario);
        email.SetAssunto(QStringLiteral("Relatório"));
        email.SetAnexo(p(QStringLiteral("vendas.txt")));
        const qsizetype antes = m_sink->mensagens().size();
        MessageRecorder mensagens;
        // The failure has to arrive as an exception; if the call returns, QFAIL ends the row.
        try {
            email.EnviarEmail(true, false);
            QFAIL("sent");
        } catch (const std::exception &e) {
            const QString texto = QString::fromUtf8(e.what());
            // The prefix is 22 characters long, 21 letters and spaces plus the carriage return, so
            // a size above 22 means that some cause follows it.
            QVERIFY2(texto.startsWith(QStringLiteral("Falha ao enviar email\r")) && texto.size() > 22,
                     qPrintable(texto));
            QVERIFY2(texto.contains(causa), qPrintable(texto));
            // The error text can reach the user's screen, so the password must not be part of it.
            QVERIFY(!texto.contains(QStringLiteral("senha-loja")));
        }
        // The sender itself shows nothing, neither success nor error; reporting is left to whoever
        // catches the exception.
        QVERIFY(mensagens.shown().isEmpty());
        QCOMPARE(m_sink->mensagens().size(), antes);
        QVERIFY(QFileInfo::exists(p(QStringLiteral("vendas.txt"))));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the generated moc file is included after it, at the
// end.
PDV_TEST_GUILESS_MAIN(TstEnvioEmail)
#include "tst_envioemail.moc"
