// The folder of PKCS#12 certificates: listing, reading modern and legacy A1 files,
// wrong passwords that never show up in the error, unsafe names, installing a file with its
// password kept encrypted, and deleting.
#include <platform/certificados/certificatestore.h>

#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstCertificateStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/certstore-XXXXXX")};

private slots:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(m_dir.path(), QStringLiteral("LOJA NOVA"), QStringLiteral("LOJA TESTE LTDA:11222333000181"),
                                         QStringLiteral("segredo-123"), &erro),
                 qPrintable(erro));
        // One file of each kind under its own name; the certificate alone is no store entry.
        QVERIFY(QFile::rename(m_dir.filePath(QStringLiteral("LOJA NOVA-legacy.p12")), m_dir.filePath(QStringLiteral("LOJA ANTIGA.p12"))));
        QFile::remove(m_dir.filePath(QStringLiteral("LOJA NOVA.crt")));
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

    void carregaChave_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("senha");
        QTest::addColumn<QString>("erro");
        QTest::newRow("arquivo atual") << "LOJA NOVA" << QByteArray("segredo-123") << "";
        QTest::newRow("arquivo antigo") << "LOJA ANTIGA" << QByteArray("segredo-123") << "";
        QTest::newRow("senha errada") << "LOJA NOVA" << QByteArray("outra-senha") << "Senha do certificado incorreta: LOJA NOVA";
        QTest::newRow("inexistente") << "OUTRA" << QByteArray("segredo-123") << "Certificado não encontrado: OUTRA";
    }
    void carregaChave()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, senha);
        QFETCH(QString, erro);
        CertificateStore store(m_dir.path());
        CertificateKeyPair pair;
        QString motivo;
        const bool ok = store.loadKeyPair(nome, senha, &pair, &motivo);
        QCOMPARE(ok, erro.isEmpty());
        QCOMPARE(motivo, erro);
        if (ok) {
            QVERIFY(pair.certificatePem.startsWith("-----BEGIN CERTIFICATE-----"));
            QVERIFY(pair.privateKeyPem.startsWith("-----BEGIN PRIVATE KEY-----"));
        } else {
            QVERIFY(pair.isEmpty());
            QVERIFY(!motivo.contains(QString::fromLatin1(senha)));
        }
    }

    // Installing takes the file only when it opens with the password; the password is kept
    // encrypted beside it and stands for an empty one afterwards.
    void instala_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("senha");
        QTest::addColumn<QString>("erro");
        QTest::newRow("senha certa") << "LOJA INSTALADA" << QByteArray("segredo-123") << "";
        QTest::newRow("senha errada") << "LOJA RECUSADA" << QByteArray("outra-senha")
                                      << "Senha do certificado incorreta: LOJA RECUSADA";
        QTest::newRow("nome com pasta") << "../LOJA" << QByteArray("segredo-123") << "Nome de certificado inválido: ../LOJA";
        QTest::newRow("nome oculto") << ".chave" << QByteArray("segredo-123") << "Nome de certificado inválido: .chave";
    }
    void instala()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, senha);
        QFETCH(QString, erro);
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/certstore-instala-XXXXXX"));
        const CertificateStore store(pasta.path() + QStringLiteral("/Certificados"));
        QFile pfx(m_dir.filePath(QStringLiteral("LOJA NOVA.pfx")));
        QVERIFY(pfx.open(QIODevice::ReadOnly));
        CertificateInfo info;
        QString motivo;
        QCOMPARE(store.install(nome, pfx.readAll(), senha, &info, &motivo), erro.isEmpty());
        QCOMPARE(motivo, erro);
        if (!erro.isEmpty()) {
            QVERIFY(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            return;
        }
        QCOMPARE(store.names(), QStringList{nome});
        QCOMPARE(info.titular, QStringLiteral("LOJA TESTE LTDA:11222333000181"));
        QCOMPARE(store.keptPassword(nome), senha);
        QFile kept(store.folder() + nome + QStringLiteral(".senha"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(!kept.readAll().contains(senha));
        QCOMPARE(QFileInfo(store.folder() + QStringLiteral(".chave")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
        CertificateKeyPair pair;
        QVERIFY2(store.loadKeyPair(nome, QByteArray(), &pair, &motivo), qPrintable(motivo));
        // A wrong password a component was configured with gives way to the kept one.
        QVERIFY2(store.loadKeyPair(nome, "senha-de-um-ini-antigo", &pair, &motivo), qPrintable(motivo));
        QVERIFY(store.read(nome, QByteArray(), nullptr, &motivo));
        // Another store's key cannot read the password: the certificate asks for it again.
        const CertificateStore outra(pasta.path() + QStringLiteral("/Outra"));
        QVERIFY(QDir().mkpath(outra.folder()));
        QVERIFY(QFile::copy(store.folder() + nome + QStringLiteral(".pfx"), outra.folder() + nome + QStringLiteral(".pfx")));
        QVERIFY(QFile::copy(store.folder() + nome + QStringLiteral(".senha"), outra.folder() + nome + QStringLiteral(".senha")));
        QVERIFY(outra.install(QStringLiteral("OUTRA"), QByteArray(pfx.seek(0) ? pfx.readAll() : QByteArray()), senha));
        QVERIFY(outra.keptPassword(nome).isEmpty());
        // Removing takes the kept password with the file.
        QVERIFY(store.remove(nome));
        QVERIFY(!QFileInfo::exists(store.folder() + nome + QStringLiteral(".senha")));
        QVERIFY(store.names().isEmpty());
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
