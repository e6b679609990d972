// The head office's database as the till reaches it: the station switched off from it, the
// address missing from the settings, a wrong password, and the head office on a Firebird server
// of the test's own.
#include <core/conexaomatriz.h>

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

// The class keeps two copies of the template database: m_matriz in the private server's data
// folder, which stands for the head office, and m_local, a plain file that stands for the till. A
// test writes the till's settings into m_local (or a copy of it) with filial() and propriedade(),
// writes the station file with estacao(), and then calls ConectaMatriz. That file, the PROPRIEDADE
// rows and PDV_SYSDBA_PASSWORD outlive a test, so each test that connects sets the values it
// depends on before connecting.
class TstConexaoMatriz : public QObject {
    Q_OBJECT

    TestSupport::PrivateFbServer m_servidor;
    // Both members are file paths. m_local is attached by path alone, while m_matriz goes into the
    // PRS_IPB property and is reached through the server's address.
    QString m_local;
    QString m_matriz;

    // Rewrites the station's settings file with the given ChkMatrizOFF_Checked value. An empty
    // argument leaves no file at all, which is how a case gets the key missing rather than set to
    // "False".
    void estacao(const QString &desligada) const
    {
        const QString arquivo = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
        // The removal comes before the early return, so a file written for the previous data row
        // cannot answer for the row that wants none.
        QFile::remove(arquivo);
        if (desligada.isEmpty())
            return;
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Configura Impressora]\r\nChkMatrizOFF_Checked=" + desligada.toLatin1() + "\r\n");
    }
    // Stores the branch number in the integer column. The station's login follows from it: 5 goes
    // with user PDV5 and 41 with PDV41. Matching on PRP_COD replaces the row, so repeated calls
    // leave one PRS_COD.
    void filial(FbDatabase &db, int codigo) const
    {
        TestSupport::executaSql(
            db,
            QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_COD', ?) "
                           "matching (PRP_COD)"),
            {codigo});
    }
    // Parameters for opening the head office's database with the server's own password.
    // initTestCase() uses them to create a user, which needs more rights than a station login has
    // before it exists.
    FbConnectParams administrador() const
    {
        FbConnectParams p = m_servidor.params(m_matriz);
        p.password = m_servidor.password();
        return p;
    }
    // Stores a text property in PRP_STR, where filial() uses PRP_INT. Passing QString() is how the
    // cases leave an address missing: the row is overwritten, so the address of an earlier case
    // does not remain.
    void propriedade(FbDatabase &db, const char *codigo, const QString &valor) const
    {
        TestSupport::executaSql(db,
                                QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_STR) values (?, ?) "
                                               "matching (PRP_COD)"),
                                {QString::fromLatin1(codigo), valor});
    }

private slots:
    // The steps depend on each other: the preferred port has to be set before start(), the
    // password and data folder are read after it, and both database copies must exist before the
    // user and the branch number are written into them.
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/matriz-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/matriz-user")));
        TestSupport::useTestLockFolder();
        // A port of the /305x family, so the station's own DATABASE carries the suffix the head
        // office's address takes (another port when it is taken).
        m_servidor.setPreferredPort(3057);
        QVERIFY2(m_servidor.start(), qPrintable(m_servidor.error()));
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        QString erro;
        m_matriz = QDir(m_servidor.dataFolder()).filePath(QStringLiteral("matriz.fdb"));
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_matriz, &erro), qPrintable(erro));
        m_local = TestSupport::tempRoot() + QStringLiteral("/matriz-local.fdb");
        QFile::remove(m_local);
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_local, &erro), qPrintable(erro));
        // The station user of branch 5 is already at the head office for the connection cases.
        FbDatabase adm;
        // With PDV5 created here, the rows of conecta() can log in as the station at the first
        // attempt. Branch 41 is left without a user on purpose, since usuarioDaEstacaoCriado()
        // needs the creation path.
        adm.attach(administrador());
        {
            // The inner block ends the statement and its transaction before the connection they
            // belong to is detached.
            FbTransaction tr(adm);
            FbStatement st(tr, QStringLiteral("CREATE USER PDV5 PASSWORD 'masterkey' GRANT ADMIN ROLE"));
            st.execute();
            tr.commit();
        }
        adm.detach();
        FbDatabase local;
        FbConnectParams p;
        p.database = m_local;
        local.attach(p);
        filial(local, 5);
        local.detach();
    }
    // The factories are shared by the whole process, and Qt Test runs this after every test
    // function and every data row, so a cloud answer installed by one case does not reach the
    // next.
    void cleanup() { TFrmDM::Factories().ipMatriz = nullptr; }
    void cleanupTestCase()
    {
        m_servidor.stop();
        QFile::remove(m_local);
        qunsetenv("PDV_SYSDBA_PASSWORD");
    }

    // desligada goes to estacao(), comEndereco decides whether PRS_IPS holds the server's address,
    // and nuvem picks the cloud's answer: "servidor", "fora", or empty for no answer installed. An
    // empty mensagem on a connected row means that no information message may appear. On the
    // "senha errada" row it means the text is not compared.
    void conecta_data()
    {
        QTest::addColumn<QString>("desligada");
        QTest::addColumn<bool>("comEndereco");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("conectada");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("nuvem");
        const QString semAcesso = QStringLiteral("Não foi possível acessar o servidor na matriz!");
        QTest::newRow("matriz no servidor") << "False" << true << "" << true << ""
                                            << "";
        // "True" and a missing key must end alike, with the same two-line message. Of the three
        // values tried, "False" is the one that lets the station connect.
        QTest::newRow("estação sem matriz")
            << "True" << true << "" << false << semAcesso + "\rMatriz inacessível nas propriedades!"
            << "";
        QTest::newRow("chave ausente: sem matriz")
            << "" << true << "" << false << semAcesso + "\rMatriz inacessível nas propriedades!"
            << "";
        QTest::newRow("endereço da nuvem") << "False" << false << "" << true << ""
                                           << "servidor";
        // The last line of the expected message, "sem rede", is the text of the PdvError that
        // conecta() throws from the cloud lambda, so this row also checks that the cause reaches
        // the user.
        QTest::newRow("nuvem fora") << "False" << false << "" << false
                                    << semAcesso + "\rPor favor, tente mais tarde! \rsem rede"
                                    << "fora";
        // The server's default password is tried after the installation's, and fails too.
        QTest::newRow("senha errada") << "False" << true << "errada" << false << ""
                                      << "";
    }
    // Runs ConectaMatriz twice on the same settings, first with messages and then without. Both
    // calls must agree on whether the head office was reached, and the second must show nothing.
    void conecta()
    {
        QFETCH(QString, desligada);
        QFETCH(bool, comEndereco);
        QFETCH(QString, senha);
        QFETCH(bool, conectada);
        QFETCH(QString, mensagem);
        QFETCH(QString, nuvem);
        estacao(desligada);
        const QString servidor = m_servidor.serverAddress();
        // The address is captured by value because the lambda stays installed until cleanup(),
        // which runs after this function's locals are gone.
        if (nuvem == QLatin1String("servidor"))
            TFrmDM::Factories().ipMatriz = [servidor] { return servidor; };
        else if (nuvem == QLatin1String("fora"))
            TFrmDM::Factories().ipMatriz = []() -> QString { throw PdvError(QStringLiteral("sem rede")); };
        FbDatabase local;
        FbConnectParams p;
        p.database = m_local;
        local.attach(p);
        propriedade(local, "PRS_IPS", comEndereco ? m_servidor.serverAddress() : QString());
        propriedade(local, "PRS_IPB", m_matriz);
        if (!senha.isEmpty())
            qputenv("PDV_SYSDBA_PASSWORD", senha.toUtf8());
        MessageRecorder rec;
        // Qt Test fails a test when an announced message never arrives. The warning is therefore
        // announced just for the rows that try to connect and fail, "nuvem fora" and "senha
        // errada", and not for a station that is switched off.
        if (!conectada && desligada == QLatin1String("False"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Matriz: sem conexão")));
        std::unique_ptr<FbDatabase> matriz = ConectaMatriz(*TSistema::GetInstance(), local, true);
        // The right password returns before the check below, because a failed QCOMPARE leaves the
        // function at once and the wrong one would stay for the later rows.
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        // A null pointer and a database that is not attached both count as not connected.
        QCOMPARE(bool(matriz && matriz->isAttached()), conectada);
        if (conectada) {
            {
                // Reading a table shows that the connection serves queries and not just a login.
                // The block destroys the statement before detach().
                FbStatement q(matriz->readTransaction(), QStringLiteral("select count(*) from ABATIMENTOSALDO"));
                q.execute();
                QVERIFY(q.next());
            }
            matriz->detach();
        }
        if (!mensagem.isEmpty())
            QCOMPARE(rec.texts(MessageKind::Information), QStringList{mensagem});
        else if (conectada)
            QVERIFY(rec.texts(MessageKind::Information).isEmpty());
        // Without its messages the reason is only logged.
        if (!conectada && desligada == QLatin1String("False"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Matriz: sem conexão")));
        if (!senha.isEmpty())
            qputenv("PDV_SYSDBA_PASSWORD", senha.toUtf8());
        // The recorder still holds what the first call showed, so the silent call is checked by
        // the count staying the same and not by the list being empty.
        const qsizetype antes = rec.shown().size();
        QCOMPARE(bool(ConectaMatriz(*TSistema::GetInstance(), local, false)), conectada);
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        QCOMPARE(rec.shown().size(), antes);
        local.detach();
    }

    // The cloud's bare address takes the port of the station's own server.
    void enderecoComPorta_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("endereco");
        QTest::newRow("porta do banco local") << "127.0.0.1"
                                              << "localhost/3050:/data/loja.fdb"
                                              << "127.0.0.1/3050";
        // A port already in the answer wins over the local one: 3051 stays although the local
        // server uses 3050.
        QTest::newRow("resposta com porta") << "10.0.0.9/3051"
                                            << "localhost/3050:/data/loja.fdb"
                                            << "10.0.0.9/3051";
        // The slashes after the colon belong to the file path. Taking "/data" for a port would
        // spoil an address whose local string has none.
        QTest::newRow("local sem porta") << "127.0.0.1"
                                         << "localhost:/data/loja.fdb"
                                         << "127.0.0.1";
        // An empty answer must stay empty, since a lone "/3050" would look like an address to the
        // caller.
        QTest::newRow("resposta vazia") << ""
                                        << "localhost/3050:/data/loja.fdb"
                                        << "";
    }
    void enderecoComPorta()
    {
        QFETCH(QString, resposta);
        QFETCH(QString, local);
        QFETCH(QString, endereco);
        QCOMPARE(EnderecoMatrizComPorta(resposta, local), endereco);
        QCOMPARE(EnderecoMatrizComPorta(resposta, local) + QStringLiteral(":/data/matriz.fdb"),
                 endereco + QStringLiteral(":/data/matriz.fdb"));
    }

    // The station's own database on the server at 127.0.0.1/3057, no PRS_IPS and the cloud's bare
    // "127.0.0.1": the head office is reached at the station's port.
    void enderecoDaNuvemComPortaLocal()
    {
        // The server takes another port when 3057 is busy. Outside 3050 to 3059 the prefix checked
        // below would not match, so the test is skipped rather than failed.
        if (m_servidor.port() < 3050 || m_servidor.port() > 3059)
            QSKIP("the server did not get a port of the /305x family");
        estacao(QStringLiteral("False"));
        // The copy lies in the server's data folder because this test opens the till's database
        // through the server, unlike the others. QFile::copy does not overwrite, hence the removal
        // first.
        const QString copia = QDir(m_servidor.dataFolder()).filePath(QStringLiteral("loja-porta.fdb"));
        QFile::remove(copia);
        QVERIFY(QFile::copy(m_local, copia));
        FbDatabase local;
        FbConnectParams p = m_servidor.params(copia);
        p.password = m_servidor.password();
        QVERIFY(p.database.startsWith(QStringLiteral("127.0.0.1/305")));
        local.attach(p);
        propriedade(local, "PRS_IPS", QString());
        propriedade(local, "PRS_IPB", m_matriz);
        TFrmDM::Factories().ipMatriz = [] { return QStringLiteral("127.0.0.1"); };
        std::unique_ptr<FbDatabase> matriz = ConectaMatriz(*TSistema::GetInstance(), local, true);
        QVERIFY(matriz && matriz->isAttached());
        QCOMPARE(matriz->params().database, QStringLiteral("127.0.0.1/%1:").arg(m_servidor.port()) + m_matriz);
        matriz->detach();
        local.detach();
        QFile::remove(copia);
    }

    // A head office without this station's user: the first attempt fails at the station's login,
    // the administrator creates the user and the second attempt connects; the next time the
    // first attempt does.
    void usuarioDaEstacaoCriado()
    {
        estacao(QStringLiteral("False"));
        FbDatabase local;
        FbConnectParams p;
        p.database = m_local;
        local.attach(p);
        // Branch 41 leads to the login PDV41, which initTestCase() did not create, so the first
        // attempt has to fail.
        filial(local, 41);
        propriedade(local, "PRS_IPS", m_servidor.serverAddress());
        propriedade(local, "PRS_IPB", m_matriz);
        MessageRecorder rec;
        // The announced warning is also a check: if the first attempt succeeded, the message would
        // not come and the test would fail.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Matriz: usuário PDV41 não conectou")));
        std::unique_ptr<FbDatabase> matriz = ConectaMatriz(*TSistema::GetInstance(), local, true);
        QVERIFY(matriz && matriz->isAttached());
        // The returned connection must belong to the station's user. The administrator's login
        // serves to create that user and must not be the one handed back.
        QCOMPARE(matriz->params().user, QStringLiteral("PDV41"));
        {
            FbStatement q(matriz->readTransaction(),
                          QStringLiteral("select count(*) from SEC$USERS where SEC$USER_NAME = 'PDV41'"));
            q.execute();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        matriz->detach();
        // A first failure that is repaired on the way stays in the log, and the user sees no
        // message.
        QVERIFY(rec.texts().isEmpty());
        std::unique_ptr<FbDatabase> outra = ConectaMatriz(*TSistema::GetInstance(), local, true);
        QVERIFY(outra && outra->isAttached());
        outra->detach();
        // m_local is shared by the whole class, so the branch goes back to 5, the number that
        // initTestCase() set.
        filial(local, 5);
        local.detach();
    }
};

PDV_TEST_MAIN(TstConexaoMatriz)
#include "tst_conexaomatriz.moc"
