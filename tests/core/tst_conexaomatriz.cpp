// The head office's database as the till reaches it: the station switched off from it, the
// address missing from the settings, a wrong password, and the head office on a Firebird server
// of the test's own.
#include <core/conexaomatriz.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <tests/support/testmain.h>

class TstConexaoMatriz : public QObject {
    Q_OBJECT

    TestSupport::PrivateFbServer m_servidor;
    QString m_local;
    QString m_matriz;

    void estacao(const QString &desligada) const
    {
        const QString arquivo = TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
        QFile::remove(arquivo);
        if (desligada.isEmpty())
            return;
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Configura Impressora]\r\nChkMatrizOFF_Checked=" + desligada.toLatin1() + "\r\n");
    }
    void propriedade(FbDatabase &db, const char *codigo, const QString &valor) const
    {
        FbTransaction tr(db);
        FbStatement st(tr, QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_STR) values (?, ?) "
                                          "matching (PRP_COD)"));
        st.setParam(0, QString::fromLatin1(codigo));
        st.setParam(1, valor);
        st.execute();
        tr.commit();
    }

private slots:
    void initTestCase()
    {
        qputenv("PDV_DATA_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/matriz-data")));
        qputenv("PDV_USER_ROOT", QFile::encodeName(TestSupport::tempRoot() + QStringLiteral("/matriz-user")));
        TestSupport::useTestLockFolder();
        QVERIFY2(m_servidor.start(), qPrintable(m_servidor.error()));
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        QString erro;
        m_matriz = QDir(m_servidor.dataFolder()).filePath(QStringLiteral("matriz.fdb"));
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_matriz, &erro), qPrintable(erro));
        m_local = TestSupport::tempRoot() + QStringLiteral("/matriz-local.fdb");
        QFile::remove(m_local);
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(m_local, &erro), qPrintable(erro));
    }
    void cleanupTestCase()
    {
        m_servidor.stop();
        QFile::remove(m_local);
        qunsetenv("PDV_SYSDBA_PASSWORD");
    }

    void conecta_data()
    {
        QTest::addColumn<QString>("desligada");
        QTest::addColumn<bool>("comEndereco");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("conectada");
        QTest::addColumn<QString>("mensagem");
        const QString semAcesso = QStringLiteral("Não foi possível acessar o servidor na matriz!");
        QTest::newRow("matriz no servidor") << "False" << true << "" << true << "";
        QTest::newRow("estação sem matriz") << "True" << true << "" << false
                                            << semAcesso + "\rMatriz inacessível nas propriedades!";
        QTest::newRow("chave ausente: sem matriz") << "" << true << "" << false
                                                   << semAcesso + "\rMatriz inacessível nas propriedades!";
        QTest::newRow("sem endereço") << "False" << false << "" << false
                                      << semAcesso + "\rPor favor, tente mais tarde! \r"
                                             "Endereço da matriz não informado nas propriedades.";
        QTest::newRow("senha errada") << "False" << true << "errada" << false << "";
    }
    void conecta()
    {
        QFETCH(QString, desligada);
        QFETCH(bool, comEndereco);
        QFETCH(QString, senha);
        QFETCH(bool, conectada);
        QFETCH(QString, mensagem);
        estacao(desligada);
        FbDatabase local;
        FbConnectParams p;
        p.database = m_local;
        local.attach(p);
        propriedade(local, "PRS_IPS", comEndereco ? m_servidor.serverAddress() : QString());
        propriedade(local, "PRS_IPB", m_matriz);
        if (!senha.isEmpty())
            qputenv("PDV_SYSDBA_PASSWORD", senha.toUtf8());
        MessageRecorder rec;
        if (!conectada && desligada == QLatin1String("False"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Matriz: sem conexão")));
        std::unique_ptr<FbDatabase> matriz = ConectaMatriz(local, true);
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        QCOMPARE(bool(matriz && matriz->isAttached()), conectada);
        if (conectada) {
            {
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
        const qsizetype antes = rec.shown().size();
        QCOMPARE(bool(ConectaMatriz(local, false)), conectada);
        qputenv("PDV_SYSDBA_PASSWORD", m_servidor.password().toUtf8());
        QCOMPARE(rec.shown().size(), antes);
        local.detach();
    }
};

PDV_TEST_MAIN(TstConexaoMatriz)
#include "tst_conexaomatriz.moc"
