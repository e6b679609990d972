// The EAD line: format, replacement of an old line, and the check with the public key.
#include <fiscal/pdvead.h>

#include <tests/support/testsupport.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

class TstPdvEAD : public QObject {
    Q_OBJECT

    QByteArray m_privada;
    QByteArray m_publica;
    std::unique_ptr<QTemporaryDir> m_dir;

    TPdvEAD ead()
    {
        TPdvEAD e;
        e.OnGetChavePrivada = [this](QByteArray &c) { c = m_privada; };
        e.OnGetChavePublica = [this](QByteArray &c) { c = m_publica; };
        return e;
    }
    QString write(const QByteArray &content)
    {
        const QString path = m_dir->filePath(QStringLiteral("arquivo.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void initTestCase()
    {
        m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_publica = TPdvEAD::ChavePublicaDe(m_privada);
        QVERIFY(m_privada.startsWith("-----BEGIN RSA PRIVATE KEY-----\r\n"));
        QVERIFY(m_publica.startsWith("-----BEGIN PUBLIC KEY-----\r\n"));
    }
    void init() { m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/ead-XXXXXX")); }

    void assinatura_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QByteArray>("antesDoEAD");
        QTest::newRow("termina com quebra") << QByteArray("N1ABC\r\nN9XYZ\r\n") << QByteArray("N1ABC\r\nN9XYZ\r\n");
        QTest::newRow("sem quebra no fim") << QByteArray("N1ABC\r\nN9XYZ") << QByteArray("N1ABC\r\nN9XYZ\r\n");
        QTest::newRow("arquivo vazio") << QByteArray() << QByteArray("\r\n");
    }
    void assinatura()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QByteArray, antesDoEAD);
        TPdvEAD e = ead();
        const QString path = write(conteudo);
        const QString linha = e.AssinarArquivoComEAD(path, true);
        QCOMPARE(linha.size(), 259);
        QVERIFY(linha.startsWith(QLatin1String("EAD")));
        QCOMPARE(linha.mid(3), linha.mid(3).toUpper());
        QCOMPARE(read(path), antesDoEAD + linha.toLatin1());
        QVERIFY(e.VerificarEADArquivo(path));
    }

    // Signing again replaces the old line; a changed byte or another key fails the check.
    void reassinaturaEAdulteracao()
    {
        TPdvEAD e = ead();
        const QString path = write("N1ABC\r\n");
        e.AssinarArquivoComEAD(path, true);
        e.AssinaArquivo(path);
        const QByteArray assinado = read(path);
        // The signature itself is hex and may hold the letters E, A, D in a row: count lines.
        QCOMPARE(assinado.count("\r\nEAD") + (assinado.startsWith("EAD") ? 1 : 0), 1);
        QVERIFY(e.VerificarEADArquivo(path));

        QByteArray adulterado = assinado;
        adulterado[2] = 'X';
        write(adulterado);
        QVERIFY(!e.VerificarEADArquivo(path));

        write(assinado);
        const QByteArray outraPublica = TPdvEAD::ChavePublicaDe(TPdvEAD::GerarChavePrivada(1024));
        e.OnGetChavePublica = [&](QByteArray &c) { c = outraPublica; };
        QVERIFY(!e.VerificarEADArquivo(path));
    }

    void semChave()
    {
        TPdvEAD e;
        const QString path = write("N1\r\n");
        try {
            e.AssinarArquivoComEAD(path, true);
            QFAIL("signed without a key");
        } catch (const EPdvEADException &x) {
            QCOMPARE(x.message(), QStringLiteral("Erro ao ler a Chave"));
        }
        QCOMPARE(read(path), QByteArray("N1\r\n"));
    }
};

PDV_TEST_GUILESS_MAIN(TstPdvEAD)
#include "tst_pdvead.moc"
