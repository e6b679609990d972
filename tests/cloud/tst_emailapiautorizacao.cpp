// The first consent of an Office 365 sender: the authorization address, the loopback callback
// that only a valid code and state get past, the code exchanged at a local token endpoint and
// the token file the renewal then reads.
#include <cloud/emailapi.h>

#include <core/inifile.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/stubserver.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

// Each callback row plays the whole consent in one process. The API object produces the
// authorization address, the test acts as the browser and calls the loopback listener, and a local
// HTTPS stub stands in for the token endpoint. The row sets m_resposta before the callback and
// reads the exchanges from m_trocas afterwards. Listener and client share one thread, so the event
// loop must be run while the client waits.
class TstEmailApiAutorizacao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Its route handler captures this and uses the two members below, so they are the channel
    // between a row and the stub.
    std::unique_ptr<StubServer> m_token;
    // Form bodies received by the token endpoint, refresh requests included. It is cleared at the
    // start of a row, so its size counts that row's exchanges.
    QList<QUrlQuery> m_trocas;
    // What the stub returns for an accepted code; it must be set before the callback is called.
    QByteArray m_resposta;

    // A GET at the listener, as the browser comes back; the reply as received.
    static QByteArray chama(int porta, const QString &consulta)
    {
        QTcpSocket s;
        // The connection can succeed before the listener has run, because the system completes the
        // handshake for a listening socket. The answer, however, needs the event loop below.
        s.connectToHost(QHostAddress::LocalHost, quint16(porta));
        if (!s.waitForConnected(2000))
            return "sem conexão";
        s.write("GET /?" + consulta.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QByteArray r;
        // The listener runs on this thread's loop: let it answer while we wait.
        for (int i = 0; i < 400 && s.state() == QAbstractSocket::ConnectedState; ++i) {
            // Each pass waits up to about 5 ms for events and 5 ms for data, so 400 passes bound
            // the wait to roughly four seconds. The loop normally ends earlier, when the listener
            // closes the connection.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            s.waitForReadyRead(5);
            r += s.readAll();
        }
        // Bytes that arrive together with the close end the loop unread; this last read collects
        // them.
        return r + s.readAll();
    }
    // The token file carries the sender's address in its name, so each sender has its own. The
    // test needs the same path the API writes to, to check, delete and alter the file.
    QString arquivo(const QString &remetente) const
    {
        return TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("tokens_") + remetente
               + QStringLiteral(".ini");
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/emailapi-XXXXXX"));
        // Both roots are set before this class first asks for TSistema, so that its data paths
        // fall inside the temporary folder.
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toUtf8());
        qputenv("PDV_USER_ROOT", m_dir->filePath(QStringLiteral("usuario")).toUtf8());
        m_token = std::make_unique<StubServer>(StubServer::Mode::Https);
        m_token->route("POST", "/token", [this](const StubServer::Request &r) {
            const QUrlQuery q(QString::fromUtf8(r.body));
            m_trocas << q;
            // A refresh is honoured just for renova-1, the token issued by the first exchange.
            // Getting acesso-2 therefore proves that the renewal sent the stored refresh token.
            if (q.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("refresh_token"))
                return q.queryItemValue(QStringLiteral("refresh_token")) == QLatin1String("renova-1")
                           ? StubServer::Response::json(
                               R"({"access_token":"acesso-2","refresh_token":"renova-2","expires_in":3600})")
                           : StubServer::Response::json(R"({"error":"invalid_grant"})", 400);
            // The exchange must bring the right grant type, the good code and the client secret;
            // otherwise the stub answers 400, which is what the refused-code row relies on.
            if (q.queryItemValue(QStringLiteral("grant_type")) != QLatin1String("authorization_code")
                || q.queryItemValue(QStringLiteral("code")) != QLatin1String("codigo-bom")
                || q.queryItemValue(QStringLiteral("client_secret")) != QLatin1String("segredo"))
                return StubServer::Response::json(R"({"error":"invalid_grant"})", 400);
            return StubServer::Response::json(m_resposta);
        });
        QVERIFY(m_token->start());
        // The client is given the stub's own certificate file so that HTTPS to it can be verified.
        qputenv("PDV_MAIL_CA_FILE", m_token->certificatePath().toUtf8());
        qputenv("PDV_MAIL_OAUTH2_TOKEN_URL", m_token->url("/token"));
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The test
        // learns the chosen port from redirect_uri.
        qputenv("PDV_MAIL_OAUTH2_REDIRECT_PORT", "0");
    }

    // Only the valid callback writes the file; the forced first request, a wrong state, a refused
    // code and a reply without a refresh token leave it as it was.
    void callback_data()
    {
        // grava says whether the token file must exist afterwards. erro is the start of the
        // expected error message; when it is empty, no message of any kind may appear.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("estadoCerto");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("grava");
        QTest::addColumn<QString>("erro");
        const QByteArray tokens(R"({"access_token":"acesso-1","refresh_token":"renova-1","expires_in":3600})");
        QTest::newRow("válido") << "codigo-bom" << true << tokens << true << "";
        QTest::newRow("forçado") << "forcado" << true << tokens << false << "";
        QTest::newRow("estado errado") << "codigo-bom" << false << tokens << false << "";
        QTest::newRow("código recusado") << "codigo-ruim" << true << tokens << false << "Erro protocolo: HTTP 400";
        QTest::newRow("sem refresh token") << "codigo-bom" << true << QByteArray(R"({"access_token":"acesso-1"})")
                                           << false << "Erro geral: Value 'refresh_token' not found";
    }
    void callback()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, estadoCerto);
        QFETCH(QByteArray, resposta);
        QFETCH(bool, grava);
        QFETCH(QString, erro);
        m_resposta = resposta;
        m_trocas.clear();
        // Removes what an earlier row left, so that the file's existence says something about this
        // row.
        QFile::remove(arquivo(QStringLiteral("loja@office.com.br")));
        QUrl aberto;
        int porta = 0;
        {
            TEmailAPI api(*TSistema::GetInstance());
            api.ClientID = QStringLiteral("cliente-1");
            api.ClientSecret = QStringLiteral("segredo");
            api.EmailRemetente = QStringLiteral("loja@office.com.br");
            // Replaces the opening of a browser: the address is just kept for the test to take
            // apart.
            api.AbreNavegador = [&aberto](const QUrl &u) { aberto = u; };
            // The comparison takes aberto by reference, so it sees the address the call has just
            // stored. The returned address and the opened one must be the same.
            QCOMPARE(api.AutorizaNavegador(), aberto);
            // The object goes; the pending authorization stays.
        }
        const QUrlQuery q(aberto);
        QVERIFY(aberto.toString().startsWith(
            QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize?")));
        QCOMPARE(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        QCOMPARE(q.queryItemValue(QStringLiteral("response_mode")), QStringLiteral("query"));
        QCOMPARE(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("cliente-1"));
        // The client secret belongs in the exchange with the token endpoint and must not travel in
        // an address the browser shows.
        QVERIFY(!aberto.toString().contains(QStringLiteral("segredo")));
        // The state ties the callback to this request. It is taken from the address because the
        // listener accepts no other, and it must have at least 16 characters.
        const QString estado = q.queryItemValue(QStringLiteral("state"));
        QVERIFY(estado.size() >= 16);
        // redirect_uri is itself an address encoded inside the query, so it is fully decoded
        // before being parsed for its port.
        porta = QUrl(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).port();
        QVERIFY(porta > 0);

        // Created after the authorization step, so it records the messages of the callback and the
        // exchange alone.
        MessageRecorder mensagens;
        const QByteArray r = chama(
            porta, QStringLiteral("code=%1&state=%2").arg(codigo, estadoCerto ? estado : QStringLiteral("outro")));
        // The page the browser gets depends on the code and the state, not on the exchange. The
        // rows with a refused code and without a refresh token therefore also see the success
        // text, make one exchange, and report their error through a message.
        const bool aceito = codigo != QLatin1String("forcado") && estadoCerto;
        QCOMPARE(r.contains("Autorizado com sucesso. Pode fechar esta janela."), aceito);
        QCOMPARE(m_trocas.size(), aceito ? 1 : 0);
        // OAuth 2 requires the exchange to repeat the redirect_uri of the authorization request;
        // with a port chosen at run time, a rebuilt address could differ.
        if (aceito)
            QCOMPARE(m_trocas.first().queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                     q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(QFile::exists(arquivo(QStringLiteral("loja@office.com.br"))), grava);
        if (erro.isEmpty())
            QVERIFY(mensagens.shown().isEmpty());
        else
            QVERIFY2(mensagens.texts(MessageKind::Error).join(QLatin1Char('|')).startsWith(erro),
                     qPrintable(mensagens.texts(MessageKind::Error).join(QLatin1Char('|'))));
        if (grava) {
            // Renewal reads what the callback wrote.
            TEmailAPI api(*TSistema::GetInstance());
            api.ClientID = QStringLiteral("cliente-1");
            api.ClientSecret = QStringLiteral("segredo");
            api.EmailRemetente = QStringLiteral("loja@office.com.br");
            QCOMPARE(api.AccessToken(), QStringLiteral("acesso-1"));
            // Neither the group nor other users may read the file, since it holds the tokens;
            // masking those two bits must leave nothing.
            QCOMPARE(QFile::permissions(arquivo(QStringLiteral("loja@office.com.br")))
                         & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                     QFileDevice::Permissions());
            // An expiry in the past makes the stored access token stale and forces a renewal.
            TIniFile ini(arquivo(QStringLiteral("loja@office.com.br")));
            ini.WriteString(QStringLiteral("OAuth2"), QStringLiteral("expires_at"),
                            QStringLiteral("2000-01-01T00:00:00Z"));
            // The result of the sending itself is not checked. What matters is the token
            // afterwards: this object never made the exchange, so renova-1 can only have come from
            // the file.
            api.EnviarEmail(false);
            QCOMPARE(api.AccessToken(), QStringLiteral("acesso-2"));
        } else if (!aceito) {
            // Still waiting: the valid callback is still heard after a wrong one.
            m_resposta = R"({"access_token":"acesso-1","refresh_token":"renova-1"})";
            // This reply has no expires_in, and the file must still be written. The same port and
            // state are used again, which shows that a rejected callback neither closes the
            // listener nor uses up the state.
            QVERIFY(
                chama(porta, QStringLiteral("code=codigo-bom&state=") + estado).contains("Autorizado com sucesso."));
            QVERIFY(QFile::exists(arquivo(QStringLiteral("loja@office.com.br"))));
        }
    }
};

PDV_TEST_GUILESS_MAIN(TstEmailApiAutorizacao)
#include "tst_emailapiautorizacao.moc"
