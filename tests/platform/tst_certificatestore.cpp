// The folder of PKCS#12 certificates: listing, reading modern and legacy A1 files,
// wrong passwords that never show up in the error, unsafe names and deleting.
#include <platform/certificados/certificatestore.h>

#include <tests/support/testsupport.h>

#include <QtCore/QProcess>
#include <QtTest/QtTest>
#include <tests/support/testmain.h>

class TstCertificateStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/certstore-XXXXXX")};

    bool openssl(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl command not available to make the test certificates");
        QVERIFY(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "k.pem", "-out", "c.pem", "-days", "30",
                         "-subj", "/CN=LOJA TESTE LTDA:11222333000181"}));
        QVERIFY(openssl({"pkcs12", "-export", "-inkey", "k.pem", "-in", "c.pem", "-out", "LOJA NOVA.pfx", "-passout",
                         "pass:segredo-123"}));
        QVERIFY(openssl({"pkcs12", "-export", "-legacy", "-inkey", "k.pem", "-in", "c.pem", "-out", "LOJA ANTIGA.p12",
                         "-passout", "pass:segredo-123"}));
        QFile::remove(m_dir.filePath(QStringLiteral("k.pem")));
    }

    void lista()
    {
        CertificateStore store(m_dir.path());
        QCOMPARE(store.names(), (QStringList{QStringLiteral("LOJA ANTIGA"), QStringLiteral("LOJA NOVA")}));
    }

    void le_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("arquivo atual") << "LOJA NOVA";
        QTest::newRow("arquivo antigo") << "LOJA ANTIGA";
    }
    void le()
    {
        QFETCH(QString, nome);
        CertificateStore store(m_dir.path());
        CertificateInfo info;
        QString erro;
        QVERIFY2(store.read(nome, "segredo-123", &info, &erro), qPrintable(erro));
        QCOMPARE(info.nome, nome);
        QCOMPARE(info.titular, QStringLiteral("LOJA TESTE LTDA:11222333000181"));
        QVERIFY(info.temChave);
        QVERIFY(info.validoAte > info.validoDe);
        QVERIFY(!info.serie.isEmpty());
    }

    void senhaErrada()
    {
        CertificateStore store(m_dir.path());
        QString erro;
        QVERIFY(!store.read(QStringLiteral("LOJA NOVA"), "senha-errada", nullptr, &erro));
        QVERIFY(erro.startsWith(QStringLiteral("Senha do certificado incorreta")));
        QVERIFY(!erro.contains(QStringLiteral("senha-errada")));
    }

    void nomesInseguros_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("sobe pasta") << "../LOJA NOVA";
        QTest::newRow("caminho absoluto") << "/etc/passwd";
        QTest::newRow("barra invertida") << "..\\LOJA NOVA";
        QTest::newRow("inexistente") << "OUTRA";
    }
    void nomesInseguros()
    {
        QFETCH(QString, nome);
        CertificateStore store(m_dir.path());
        QCOMPARE(store.path(nome), QString());
        QVERIFY(!store.remove(nome));
    }

    void exclui()
    {
        CertificateStore store(m_dir.path());
        QVERIFY(store.remove(QStringLiteral("LOJA ANTIGA")));
        QCOMPARE(store.names(), QStringList{QStringLiteral("LOJA NOVA")});
    }
};

PDV_TEST_GUILESS_MAIN(TstCertificateStore)
#include "tst_certificatestore.moc"
