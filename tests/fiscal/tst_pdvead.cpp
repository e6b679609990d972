// The EAD line: format, replacement of an old line, and the check with the public key.
#include <fiscal/paf/pdvead.h>

#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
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
    // The message the call raised, or empty when it did not raise.
    static QString falha(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EPdvEADException &e) {
            return e.message();
        }
        return QString();
    }
    // RSA PKCS#1 v1.5 over the bare 16 digest bytes (no DigestInfo): what a fiscal-printer
    // library makes; its raw decryption holds the digest, yet it is no MD5 signature.
    QByteArray assinaturaSemDigestInfo(const QByteArray &conteudo)
    {
        const QByteArray md5 = QCryptographicHash::hash(conteudo, QCryptographicHash::Md5);
        BIO *bio = BIO_new_mem_buf(m_privada.constData(), int(m_privada.size()));
        EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
        QByteArray sig(128, '\0');
        size_t size = size_t(sig.size());
        const bool ok = ctx && EVP_PKEY_sign_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1
                        && EVP_PKEY_sign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &size,
                                         reinterpret_cast<const unsigned char *>(md5.constData()), size_t(md5.size()))
                               == 1;
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(key);
        return ok ? sig.left(int(size)) : QByteArray();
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

        const QString longa = QStringLiteral("Não foi possível verificar a assinatura do arquivo:");
        QByteArray adulterado = assinado;
        adulterado[2] = 'X';
        write(adulterado);
        QVERIFY(falha([&] { e.VerificarEADArquivo(path); }).startsWith(longa));

        write(assinado);
        const QByteArray outraPublica = TPdvEAD::ChavePublicaDe(TPdvEAD::GerarChavePrivada(1024));
        e.OnGetChavePublica = [&](QByteArray &c) { c = outraPublica; };
        QVERIFY(falha([&] { e.VerificarEADArquivo(path); }).startsWith(longa));
    }

    // The last line is the EAD under test; the file form reads only a full-length line from the end.
    void eadsRecusados_data()
    {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem EAD") << QByteArray() << "Registro EAD não informado ou não existe no final do Arquivo";
        QTest::newRow("só o prefixo") << QByteArray("EAD")
                                      << "Registro EAD não informado ou não existe no final do Arquivo";
        QTest::newRow("254 dígitos") << "EAD" + QByteArray(254, 'A') << "EAD deve conter 256 caracteres";
        QTest::newRow("258 dígitos") << "EAD" + QByteArray(258, 'A') << "EAD deve conter 256 caracteres";
        QTest::newRow("assinatura sem DigestInfo") << "EAD" + assinaturaSemDigestInfo("N1ABC\r\n").toHex().toUpper()
                                                   << "Não foi possível verificar a assinatura do arquivo:";
    }
    void eadsRecusados()
    {
        QFETCH(QByteArray, linha);
        QFETCH(QString, mensagem);
        TPdvEAD e = ead();
        QStringList linhas{QStringLiteral("N1ABC"), QString::fromLatin1(linha)};
        QVERIFY(falha([&] { e.VerificarEAD(linhas); }).startsWith(mensagem));
        if (linha.size() == 259 || linha.isEmpty()) {
            const QString path = write("N1ABC\r\n" + linha);
            QVERIFY(falha([&] { e.VerificarEADArquivo(path); }).startsWith(mensagem));
        }
    }

    void nomesDeArquivo()
    {
        TPdvEAD e = ead();
        const QString faltando = m_dir->filePath(QStringLiteral("nada.txt"));
        QCOMPARE(falha([&] { e.VerificarEADArquivo(QStringLiteral("  ")); }),
                 QStringLiteral("Nome do arquivo não informado!"));
        QCOMPARE(falha([&] { e.AssinarArquivoComEAD(faltando, true); }),
                 QStringLiteral("Arquivo: ") + faltando + QStringLiteral(" não encontrado!"));
        QCOMPARE(falha([&] { e.MD5FromFile(faltando); }),
                 QStringLiteral("Arquivo: ") + faltando + QStringLiteral(" não encontrado!"));
        QVERIFY(!QFile::exists(faltando));
    }

    void hashes_data()
    {
        QTest::addColumn<int>("digest");
        QTest::addColumn<int>("saida");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("md5 hexa") << int(TPdvEADDgst::dgstMD5) << int(TPdvEADDgstOutput::outHexa)
                                  << QByteArray("900150983CD24FB0D6963F7D28E17F72");
        QTest::newRow("md5 base64") << int(TPdvEADDgst::dgstMD5) << int(TPdvEADDgstOutput::outBase64)
                                    << QByteArray("kAFQmDzST7DWlj99KOF/cg==");
        QTest::newRow("sha1 hexa") << int(TPdvEADDgst::dgstSHA1) << int(TPdvEADDgstOutput::outHexa)
                                   << QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D");
        QTest::newRow("md5 binário") << int(TPdvEADDgst::dgstMD5) << int(TPdvEADDgstOutput::outBinary)
                                     << QByteArray::fromHex("900150983CD24FB0D6963F7D28E17F72");
    }
    void hashes()
    {
        QFETCH(int, digest);
        QFETCH(int, saida);
        QFETCH(QByteArray, esperado);
        TPdvEAD e;
        QCOMPARE(e.CalcularHash(QByteArray("abc"), TPdvEADDgst(digest), TPdvEADDgstOutput(saida)), esperado);
    }

    // The signature as the outside tool checks it, and the line-list and read/cut forms.
    void assinaturaConferidaPorFora()
    {
        TPdvEAD e = ead();
        const QByteArray conteudo("U1LOJA\r\nA2X\r\n");
        const QByteArray sig = e.CalcularAssinatura(conteudo, TPdvEADDgst::dgstMD5, TPdvEADDgstOutput::outBinary);
        QVERIFY(e.VerificarAssinatura(conteudo, sig, TPdvEADDgst::dgstMD5));
        QVERIFY(!e.VerificarAssinatura(conteudo + "x", sig, TPdvEADDgst::dgstMD5));
        const QString dados = write(conteudo);
        const QString chave = m_dir->filePath(QStringLiteral("pub.pem"));
        const QString assinatura = m_dir->filePath(QStringLiteral("sig.bin"));
        QFile c(chave), s(assinatura);
        QVERIFY(c.open(QIODevice::WriteOnly) && c.write(m_publica) > 0);
        c.close();
        QVERIFY(s.open(QIODevice::WriteOnly) && s.write(sig) == 128);
        s.close();
        QProcess p;
        p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-verify"),
                                            chave, QStringLiteral("-signature"), assinatura, dados});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(e.CalcularEAD(conteudo), QString::fromLatin1(sig.toHex().toUpper()));

        QStringList linhas{QStringLiteral("U1LOJA"), QStringLiteral("A2X"),
                           QStringLiteral("EAD") + e.CalcularEAD(conteudo)};
        QVERIFY(e.VerificarEAD(linhas));
        QCOMPARE(linhas.size(), 2);
        QStringList vazia;
        QCOMPARE(falha([&] { e.VerificarEAD(vazia); }), QStringLiteral("Conteudo Informado é vazio"));

        // A lower-case line is read back upper-cased, with its line breaks, and can be cut off.
        const QByteArray minuscula = "ead" + sig.toHex() + "\r\n";
        const QString path = write(conteudo + minuscula);
        QCOMPARE(e.LeEADArquivo(path), QString::fromLatin1(minuscula.toUpper()));
        QVERIFY(e.VerificarEADArquivo(path));
        QCOMPARE(e.RemoveEADArquivo(path), QString::fromLatin1(minuscula.toUpper()));
        QCOMPARE(read(path), conteudo);
        QCOMPARE(e.LeEADArquivo(path), QString());
    }

    void formasDaChave()
    {
        TPdvEAD e = ead();
        QByteArray publica, privada;
        e.GerarChaves(publica, privada);
        QVERIFY(privada.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
        QCOMPARE(TPdvEAD::ChavePublicaDe(privada), publica);

        QString modulo, expoente;
        e.CalcularModuloeExpoente(modulo, expoente);
        QCOMPARE(expoente, QStringLiteral("10001"));
        QCOMPARE(modulo.size(), 256);
        const QString xml = e.GerarXMLeECFc(QStringLiteral("SOFTHOUSE"));
        QVERIFY(xml.contains(QStringLiteral("    <expoente_publico>10001</expoente_publico>\r\n")));
        QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n\r\n<empresa_desenvolvedora>\r\n")));
        QVERIFY(e.GerarXMLeECFc(QStringLiteral("SOFTHOUSE"), m_dir->path()));
        const QString arquivoXml = m_dir->filePath(QStringLiteral("SOFTHOUSE.xml"));
        QCOMPARE(e.ConverteXMLeECFcParaOpenSSL(arquivoXml), m_publica);
        // The XML form serves as the public key too.
        const QString assinado = write("N1\r\n");
        e.AssinarArquivoComEAD(assinado, true);
        const QByteArray xmlBytes = xml.toLatin1();
        e.OnGetChavePublica = [&](QByteArray &c) { c = xmlBytes; };
        QVERIFY(e.VerificarEADArquivo(assinado));

        const QString ssh = e.ConverteChavePublicaParaOpenSSH();
        QVERIFY(ssh.startsWith(QStringLiteral("ssh-rsa AAAAB3NzaC1yc2E")));
        QCOMPARE(TPdvEAD::ConverterChavePublicaDeOpenSSH(ssh + QStringLiteral(" loja@caixa")), m_publica);
        QCOMPARE(falha([] { TPdvEAD::ConverterChavePublicaDeOpenSSH(QStringLiteral("ssh-dss AAAAB3NzaC1kc3M=")); }),
                 QStringLiteral("Conteudo de chave Publica de OpenSSH inválido"));
    }

    void pfx()
    {
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(m_dir->path(), QStringLiteral("ead"), QStringLiteral("LOJA"),
                                         QStringLiteral("s3nha"), &erro),
                 qPrintable(erro));
        for (const QString &nome : {QStringLiteral("ead.pfx"), QStringLiteral("ead-legacy.p12")}) {
            TPdvEAD e;
            QByteArray publica, privada;
            e.LerChavesArquivoPFX(m_dir->filePath(nome), "s3nha", publica, privada);
            QVERIFY(privada.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
            QCOMPARE(TPdvEAD::ChavePublicaDe(privada), publica);
            QCOMPARE(falha([&] { e.LerChavesArquivoPFX(m_dir->filePath(nome), "errada", publica, privada); }),
                     QStringLiteral("Erro ao interpretar PFX"));
        }
        QByteArray publica, privada;
        QCOMPARE(falha([&] { TPdvEAD::LerChavesPFX("lixo", "s3nha", publica, privada); }),
                 QStringLiteral("Erro ao ler PFX"));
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
