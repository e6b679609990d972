// The NFC-e component's configuration file with its protected keys, the refresh of the two server
// lists from a local HTTPS store, and the request to a local updater.
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>

#include <core/files.h>
#include <core/inifile.h>
#include <tests/support/stubserver.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

using namespace nfce;

// Drives TzovNFCe through real files under one temporary folder and through stub servers on this
// machine. Most tests build a component, point it at the folder with prepara or paraLoja, feed it
// an INI text with carrega, and compare what its getters or a saved file then show. The slots
// ending in _data supply the rows that QtTest passes to the slot of the same name. The HTTPS store
// is started once in initTestCase and shared, so the download tests compare its request count with
// a count taken beforehand. They also age both lists again with listasAntigas before an update,
// because an earlier test may have left them fresh or replaced.
class TstZovNFCeConfig : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfceconfig-XXXXXX")};

    // Joins names with a slash and creates nothing, so a caller can also use it for a path that
    // must not exist.
    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    static void grava(const QString &arquivo, const QByteArray &texto)
    {
        // QFile::open does not create missing folders, so the parent path comes first; this lets
        // tests write to "pasta/" or "listas/" without preparing them.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        // QVERIFY leaves just the function it stands in. If the open fails the test is marked as
        // failed, but the caller goes on without the file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    static QByteArray le(const QString &arquivo)
    {
        // A missing or unreadable file gives empty bytes, the same as an empty file. Checks that a
        // text is absent therefore also pass when nothing was written.
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A component whose protected values use this run's key file.
    void prepara(TzovNFCe &c, const QString &chave = {})
    {
        // Without a key name, components of different tests share one key file in the data folder.
        // Tests that compare two installations pass their own names, so that one key cannot open
        // the other's values.
        c.ArquivoChaveProtecao = chave.isEmpty() ? p(QStringLiteral("data/ChaveNFCe.key")) : chave;
        // Keeps the error log inside the temporary folder, which is removed with the test object.
        c.SetDiretorioLogErro(p(QStringLiteral("logerro")));
    }
    // Loads an INI text through a file of its own.
    void carrega(TzovNFCe &c, const QByteArray &texto, const QString &nome = QStringLiteral("cfg.ini"))
    {
        // The default name is overwritten by each load. A test that later reads the file back, or
        // saves to it, passes a name of its own.
        grava(p(nome), texto);
        c.LoadConfig(p(nome));
    }
    // Runs the call and turns its EzovException into the message text, so a test can compare the
    // wording. When nothing is thrown the marker "<sem falha>" comes back, which makes the
    // comparison fail with a readable reason. Exceptions of other types are not caught here and
    // travel on to the caller.
    template <typename F>
    static QString falha(F &&f)
    {
        try {
            f();
        } catch (const EzovException &e) {
            return e.message();
        }
        return QStringLiteral("<sem falha>");
    }

    // The server lists' store and the lists in their folder.
    std::unique_ptr<StubServer> m_loja;
    // Bytes the store's two routes serve. The handlers read these fields at the time of a request,
    // so a test sets them before it calls UpdateIniServidores, not before the server starts.
    QByteArray m_zipProd, m_zipHom;
    QString listaProd() const { return p(QStringLiteral("listas/nfceServidoresProd.ini")); }
    QString listaHom() const { return p(QStringLiteral("listas/nfceServidoresHom.ini")); }
    QByteArray zipDe(const QByteArray &conteudo, const QString &nome)
    {
        // One folder for each list name, so the production and homologation archives do not mix.
        const QString pasta = p(QStringLiteral("zip-") + nome + QLatin1Char('/'));
        // Clears what an earlier row left, including its lista.zip; a failed compression then
        // yields empty bytes instead of the previous archive.
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        grava(pasta + nome, conteudo);
        // QVERIFY expands to a return without a value, which does not compile in a function
        // returning QByteArray; the lambda called on the spot gives it a void function to leave.
        // The target is passed without an extension and read back as lista.zip.
        [&] { QVERIFY(CompactaArquivo(pasta, nome, pasta + QStringLiteral("lista"))); }();
        return le(pasta + QStringLiteral("lista.zip"));
    }
    static QByteArray lista(const char *marca, const char *url)
    {
        // Builds the smallest list the tests need: the marker line under [PORTAL], by which a list
        // is accepted or refused, and one service address under [SP], the UF that paraLoja sets.
        return QByteArray("[PORTAL]\r\n") + marca + "\r\n[SP]\r\nNfeStatusServico4=" + url + "\r\n";
    }
    // Rewrites both lists with the old addresses and sets their modification time back. The extra
    // 60 seconds put the age clearly past the full hour: 4 gives 4 * 3600 + 60 = 14460 seconds.
    // The tests rely on 3 counting as recent and 4 as old.
    void listasAntigas(int horas)
    {
        grava(listaProd(), "[SP]\r\nNfeStatusServico4=https://antiga.prod/ws\r\n");
        grava(listaHom(), "[SP]\r\nNfeStatusServico4=https://antiga.hom/ws\r\n");
        for (const QString &l : {listaProd(), listaHom()}) {
            QFile f(l);
            // setFileTime needs an open file, and ReadWrite without Truncate keeps the text just
            // written.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-horas * 3600 - 60), QFileDevice::FileModificationTime));
        }
    }
    // Makes a component whose list refresh goes to the stub store. It does not write the lists
    // themselves, so the tests call listasAntigas first.
    void paraLoja(TzovNFCe &c)
    {
        prepara(c);
        c.SetUF(QStringLiteral("SP"));
        c.SetArquivoServidoresProd(listaProd());
        c.SetArquivoServidoresHom(listaHom());
        c.SetDiretorioTemporario(p(QStringLiteral("temp")));
        // The stub's own certificate serves as the authority; without it the TLS handshake with
        // the store would have no trust anchor to verify against.
        c.ArquivoCA = m_loja->certificatePath();
        // The base ends in a slash, and the requested paths start at "/ini-servidores/nfce/", as
        // the routes in initTestCase expect.
        c.EnderecoServidores = QString::fromLatin1(m_loja->url("/"));
    }

private slots:
    void initTestCase()
    {
        // Set before the first component exists, so that a data folder looked up through the
        // environment falls inside the temporary folder.
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        m_loja = std::make_unique<StubServer>(StubServer::Mode::Https);
        m_loja->route("GET", "/ini-servidores/nfce/nfceServidoresProd.zip", [this](const StubServer::Request &) {
            return StubServer::Response{200, {{"Content-Type", "application/zip"}}, m_zipProd};
        });
        m_loja->route("GET", "/ini-servidores/nfce/nfceServidoresHom.zip", [this](const StubServer::Request &) {
            return StubServer::Response{200, {{"Content-Type", "application/zip"}}, m_zipHom};
        });
        // QtTest runs no test function when initTestCase fails, so a store that cannot start stops
        // the run here with its own error text.
        QVERIFY2(m_loja->start(), qPrintable(m_loja->errorString()));
    }

    // ---- reading and writing -----------------------------------------------------------------

    void leituraDasChaves_data()
    {
        // Each row is an INI text, the name of the value to look at, and that value as text. A
        // single string column lets one slot check booleans, enums and groups of numbers.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Ambiente=1 produção") << QByteArray("[NFCE]\r\nAmbiente=1\r\n") << "ambiente" << "producao";
        QTest::newRow("sem Ambiente homologação") << QByteArray("[NFCE]\r\nUF=SP\r\n") << "ambiente" << "homologacao";
        // With both names present and contradicting each other, the shorter one decides: 0 against
        // 1 gives 0.
        QTest::newRow("ValidarEsquema vence") << QByteArray("[NFCE]\r\nValidarEsquema=0\r\nValidarEsquemaAntesEnvio=1\r\n") << "esquema" << "0";
        QTest::newRow("só ValidarEsquemaAntesEnvio") << QByteArray("[NFCE]\r\nValidarEsquemaAntesEnvio=1\r\n") << "esquema" << "1";
        QTest::newRow("sem TipoCertificado arquivo") << QByteArray("[NFCE]\r\n") << "certificado" << "ckFile";
        // An unknown kind is not an error; it falls back to the same kind as a missing key. The
        // next row shows that the case of the name does not matter.
        QTest::newRow("TipoCertificado desconhecido") << QByteArray("[NFCE]\r\nTipoCertificado=NUVEM\r\n") << "certificado" << "ckFile";
        QTest::newRow("TipoCertificado memory") << QByteArray("[NFCE]\r\nTipoCertificado=memory\r\n") << "certificado" << "ckMemory";
        // The losing key stands first in the text, so the result comes from the precedence of the
        // names and not from their order in the file.
        QTest::newRow("Servidor antes de ServidorSmtp") << QByteArray("[MAIL]\r\nServidorSmtp=b.com\r\nServidor=a.com\r\n") << "smtp" << "a.com";
        QTest::newRow("só ServidorSmtp") << QByteArray("[MAIL]\r\nServidorSmtp=b.com\r\n") << "smtp" << "b.com";
        QTest::newRow("UseTLS padrão") << QByteArray("[MAIL]\r\n") << "tls" << "2";
        // Attempts, timeout and port joined by slashes, as the "mail" branch below formats them: 3
        // attempts, 30000 and port 0 when the section is empty.
        QTest::newRow("tentativas e tempo padrão") << QByteArray("[MAIL]\r\n") << "mail" << "3/30000/0";
        // The two sections disagree on purpose: the 0 of the main section must win over the 1
        // under [MAIL], although the value is read from the e-mail settings.
        QTest::newRow("AnexarDanfcePDF na seção principal") << QByteArray("[NFCE]\r\nAnexarDanfcePDF=0\r\n[MAIL]\r\nAnexarDanfcePDF=1\r\n")
                                                            << "anexar" << "0";
        QTest::newRow("Integrador padrões") << QByteArray("[NFCE]\r\n") << "integrador" << "0/30/111111";
        QTest::newRow("DANFCE padrões") << QByteArray("[DANFCE]\r\n") << "danfce" << "1/68/7";
        // Both sections hold a UF, so reading the wrong one would give RS. The lower-case "sc"
        // also shows that the value is normalised to capitals.
        QTest::newRow("seção principal outra") << QByteArray("[NFCE]\r\nUF=RS\r\n[LOJA]\r\nUF=sc\r\n") << "uf-loja" << "SC";
    }
    void leituraDasChaves()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        TzovNFCe c;
        prepara(c);
        // The section name has to be set before the load, since that is when the keys are looked
        // up under it.
        if (campo == QLatin1String("uf-loja"))
            c.SectionINI = QStringLiteral("LOJA");
        carrega(c, ini);
        QString lido;
        // Picks the getter for the row's field. A field name without a branch leaves the text
        // empty, so a mistyped row fails instead of passing unnoticed. The certificate names are
        // listed in enum order because the enum's value is used as the index; at() asserts on an
        // index outside the list in debug builds.
        if (campo == QLatin1String("ambiente"))
            lido = c.Ambiente() == akProducao ? QStringLiteral("producao") : QStringLiteral("homologacao");
        else if (campo == QLatin1String("esquema"))
            lido = c.ValidarEsquemaAntesEnvio ? QStringLiteral("1") : QStringLiteral("0");
        else if (campo == QLatin1String("certificado"))
            lido = QStringList{"ckMemory", "ckLocalMachine", "ckFile", "ckActiveDiretory", "ckSmartCard"}.at(int(c.TipoCertificado()));
        else if (campo == QLatin1String("smtp"))
            lido = c.EmailSettings().ServidorSmtp();
        else if (campo == QLatin1String("tls"))
            lido = QString::number(int(c.EmailSettings().UseTLS()));
        else if (campo == QLatin1String("mail"))
            lido = QStringLiteral("%1/%2/%3").arg(c.EmailSettings().QtdeTentativas()).arg(c.EmailSettings().TimeOut()).arg(c.EmailSettings().Porta());
        else if (campo == QLatin1String("anexar"))
            lido = c.EmailSettings().AnexarDanfcePDF() ? QStringLiteral("1") : QStringLiteral("0");
        else if (campo == QLatin1String("integrador"))
            lido = QStringLiteral("%1/%2/%3").arg(int(c.Integrador().Ativar)).arg(c.Integrador().TimeOut).arg(c.Integrador().NumeroSessao);
        else if (campo == QLatin1String("danfce"))
            lido = QStringLiteral("%1/%2/%3").arg(c.DanfceSettings().QtdeCopias()).arg(c.DanfceSettings().InfCplMaxCol()).arg(c.DanfceSettings().InfCplMaxRow());
        else if (campo == QLatin1String("uf-loja"))
            lido = c.UF();
        QCOMPARE(lido, esperado);
    }

    void falhasDaLeitura_data()
    {
        // The messages are matched as prefixes, so a row may stop where the wording of the cause
        // begins, as the UseTLS one does.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("manual 6.1") << QByteArray("[NFCE]\r\nVersaoManual=6.1\r\n")
                                    << QStringLiteral("Erro ao carregar configurações: Versão do Manual informada: 6.1 não é suportada. \r"
                                                      "Utilize: 5.0, 5.0a, 5.0b ou 6.0");
        QTest::newRow("UF inexistente") << QByteArray("[NFCE]\r\nUF=XX\r\n")
                                        << QStringLiteral("Erro ao carregar configurações: a sigla da UF XX, é inválida.");
        QTest::newRow("UseTLS inválido") << QByteArray("[MAIL]\r\nUseTLS=Talvez\r\n") << QStringLiteral("Erro ao carregar configurações: ");
        // A value carrying the protection prefix that cannot be opened makes the load fail; it is
        // not taken as a plain password.
        QTest::newRow("valor protegido adulterado") << QByteArray("[NFCE]\r\nSenha=ZOV1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n")
                                                    << QStringLiteral("Erro ao carregar configurações: Valor protegido não pode ser lido");
    }
    void falhasDaLeitura()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        prepara(c);
        // carrega writes the file before loading it, so the failure caught here comes from reading
        // the keys and not from a missing file.
        const QString m = falha([&] { carrega(c, ini); });
        QVERIFY2(m.startsWith(mensagem), qPrintable(m));
    }

    void arquivoEObjetoDoChamador()
    {
        TzovNFCe c;
        prepara(c);
        // The cast chooses the overload that takes an INI object over the one that takes a file
        // name.
        QCOMPARE(falha([&] { c.LoadConfig(static_cast<TCustomIniFile *>(nullptr)); }),
                 QStringLiteral("O parâmetro não pode ser nil para realizar o LoadConfig"));
        QCOMPARE(falha([&] { c.SaveConfig(static_cast<TCustomIniFile *>(nullptr)); }),
                 QStringLiteral("Parâmetro não pode ser nil para realizar o SaveConfig"));
        const QString faltando = p(QStringLiteral("naoexiste/x.ini"));
        // The message names the standard file even though the path asked for ends in x.ini.
        QVERIFY(falha([&] { c.LoadConfig(faltando); }).endsWith(QStringLiteral("nfceConfig.ini não foi encontrado")));
        // Unnamed, the station's file is the one in the program folder, where the NF-e's is.
        {
            const QByteArray antes = qgetenv("PDV_PROGRAM_ROOT");
            // Puts the variable back at the end of the block, also when the comparison fails and
            // returns early. A null value means it was not set, so it is removed again instead of
            // being left empty.
            const auto volta = qScopeGuard([&antes] {
                if (antes.isNull())
                    qunsetenv("PDV_PROGRAM_ROOT");
                else
                    qputenv("PDV_PROGRAM_ROOT", antes);
            });
            qputenv("PDV_PROGRAM_ROOT", p(QStringLiteral("programa")).toUtf8());
            QCOMPARE(c.ResolverArquivoConfig({}), p(QStringLiteral("programa/nfceConfig.ini")));
        }

        // The caller's object is read and written, and stays as the caller left it.
        TMemIniFile meu(QString{});
        meu.WriteString(QStringLiteral("NFCE"), QStringLiteral("UF"), QStringLiteral("PR"));
        c.LoadConfig(&meu);
        QCOMPARE(c.UF(), QStringLiteral("PR"));
        c.SetUF(QStringLiteral("RJ"));
        c.SaveConfig(&meu);
        QCOMPARE(meu.ReadString(QStringLiteral("NFCE"), QStringLiteral("UF"), {}), QStringLiteral("RJ"));
        // The component's own INI stays without sections: loading and saving through the caller's
        // object does not copy its content there.
        QVERIFY(c.ConfigINI().ReadSections().isEmpty());

        // A folder names its "nfceConfig.ini".
        grava(p(QStringLiteral("pasta/nfceConfig.ini")), "[NFCE]\r\nUF=MG\r\n");
        // The trailing slash marks the path as a folder; the file name is then appended to it.
        QCOMPARE(c.ResolverArquivoConfig(p(QStringLiteral("pasta/"))), p(QStringLiteral("pasta/nfceConfig.ini")));
        c.LoadConfig(p(QStringLiteral("pasta/")));
        QCOMPARE(c.UF(), QStringLiteral("MG"));
    }

    void gravacaoRepositorioSemTipo()
    {
        TzovNFCe c;
        prepara(c);
        carrega(c, "[NFCE]\r\nTipoCertificado=MEMORY\r\n");
        QCOMPARE(c.TipoCertificado(), ckMemory);
        const QString saida = p(QStringLiteral("gravado.ini"));
        c.SaveConfig(saida);
        // Opened as a new object from the saved file, so the checks see what reached the disk and
        // not what the component still holds.
        const TMemIniFile ini(saida);
        // The memory kind is written as a repository name, and the key it was loaded from is
        // absent from the new file.
        QCOMPARE(ini.ReadString(QStringLiteral("NFCE"), QStringLiteral("Repositorio"), {}), QStringLiteral("MEMORY_STORE"));
        QVERIFY(!ini.ValueExists(QStringLiteral("NFCE"), QStringLiteral("TipoCertificado")));
        // Read back, the store is lost: the file kind.
        TzovNFCe d;
        prepara(d);
        d.LoadConfig(saida);
        QCOMPARE(d.TipoCertificado(), ckFile);
        // The keys that existed keep their names.
        carrega(c, "[NFCE]\r\nValidarEsquema=1\r\n[MAIL]\r\nServidor=smtp.loja\r\n", QStringLiteral("nomes.ini"));
        // An empty name saves to the file loaded last, nomes.ini here, which is why the next lines
        // open that one and not gravado.ini.
        c.SaveConfig(QString());
        const TMemIniFile nomes(p(QStringLiteral("nomes.ini")));
        QVERIFY(nomes.ValueExists(QStringLiteral("NFCE"), QStringLiteral("ValidarEsquema")));
        // An existing alias is updated in place. Writing the second name as well would leave two
        // keys for one setting, with the precedence between them deciding on the next load.
        QVERIFY(!nomes.ValueExists(QStringLiteral("NFCE"), QStringLiteral("ValidarEsquemaAntesEnvio")));
        QCOMPARE(nomes.ReadString(QStringLiteral("MAIL"), QStringLiteral("Servidor"), {}), QStringLiteral("smtp.loja"));
        QVERIFY(!nomes.ValueExists(QStringLiteral("MAIL"), QStringLiteral("ServidorSmtp")));
    }

    void chavesProtegidas()
    {
        const QString chave = p(QStringLiteral("chaves/primeira.key"));
        TzovNFCe c;
        prepara(c, chave);
        // Seven different texts, one for each protected setting, so a failure names the one that
        // leaked. The order matters: the indices below and the list read back at the end follow
        // it.
        const QStringList segredos{QStringLiteral("senha-do-certificado"), QStringLiteral("pin-9911"), QStringLiteral("senha-do-proxy"),
                                   QStringLiteral("senha-do-email"), QStringLiteral("CSRT-XYZ-0123456789"), QStringLiteral("CSC-CSC-CSC"),
                                   QStringLiteral("000042")};
        c.SenhaCertificado = segredos[0];
        c.PinCode = segredos[1];
        c.Senha = segredos[2];
        c.EmailSettings().SetSenha(segredos[3]);
        c.CSRT = segredos[4];
        c.DanfceSettings().SetTokenNFCe(segredos[5]);
        c.DanfceSettings().SetIdTokenNFCe(segredos[6]);
        c.Usuario = QStringLiteral("usuario-proxy");
        const QString saida = p(QStringLiteral("protegido.ini"));
        c.SaveConfig(saida);
        const QByteArray texto = le(saida);
        for (const QString &s : segredos)
            QVERIFY2(!texto.contains(s.toUtf8()), qPrintable(s));
        // The proxy user is not a protected setting and stays legible, which also proves that the
        // file was written and the absence checks above had something to search.
        QVERIFY(texto.contains("usuario-proxy"));
        // One prefix per secret: seven values, seven marks. A smaller count would mean that a
        // secret was dropped, a larger one that another setting is being protected too.
        QCOMPARE(texto.count("ZOV1:"), qsizetype(segredos.size()));
        // The installation's key: made on first use, readable by its owner only.
        QCOMPARE(QFile::permissions(chave) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // A second component shares nothing with the first but the key file and the INI, so the
        // values can come back only by being decrypted.
        TzovNFCe d;
        prepara(d, chave);
        d.LoadConfig(saida);
        QCOMPARE(QStringList({d.SenhaCertificado, d.PinCode, d.Senha, d.EmailSettings().Senha(), d.CSRT, d.DanfceSettings().TokenNFCe(),
                              d.DanfceSettings().IdTokenNFCe()}),
                 segredos);

        // The key file given at construction is the one the program's factory gives.
        TzovNFCe dada(CertificateStore(), chave);
        // prepara is left out here because it would assign the key file again and hide whether the
        // constructor's argument was used.
        dada.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        dada.LoadConfig(saida);
        QCOMPARE(dada.PinCode, segredos[1]);
        // None given: the secrets are refused, never written in plain nor under a key of nobody's.
        TzovNFCe semChave;
        semChave.SetDiretorioLogErro(p(QStringLiteral("logerro")));
        semChave.PinCode = segredos[1];
        const QString semChaveIni = p(QStringLiteral("semchave.ini"));
        // Accepts any standard exception, since the refusal need not be an EzovException. The
        // check after it holds both when no file was made and when one was begun.
        QVERIFY_THROWS_EXCEPTION(std::exception, semChave.SaveConfig(semChaveIni));
        QVERIFY(!le(semChaveIni).contains(segredos[1].toUtf8()));

        // Another installation's key cannot open them.
        TzovNFCe outra;
        prepara(outra, p(QStringLiteral("chaves/outra.key")));
        // Only the general prefix is compared; the cause that follows it is left open.
        QVERIFY(falha([&] { outra.LoadConfig(saida); }).startsWith(QStringLiteral("Erro ao carregar configurações: ")));

        // Values written in plain (by hand, or read by another program) still read.
        TzovNFCe plano;
        prepara(plano, chave);
        // The prefix tells the two forms apart: these values lack it and are taken as they stand,
        // one from each of the three sections.
        carrega(plano, "[NFCE]\r\nSenhaCertificado=abc123\r\n[MAIL]\r\nSenha=plana\r\n[DANFCE]\r\nTokenNFCe=TOKEN\r\n", QStringLiteral("plano.ini"));
        QCOMPARE(plano.SenhaCertificado, QStringLiteral("abc123"));
        QCOMPARE(plano.EmailSettings().Senha(), QStringLiteral("plana"));
        QCOMPARE(plano.DanfceSettings().TokenNFCe(), QStringLiteral("TOKEN"));
        // A DANFCE protected key missing keeps the current value.
        TzovNFCe atual;
        prepara(atual, chave);
        atual.DanfceSettings().SetTokenNFCe(QStringLiteral("ATUAL"));
        // The section exists but has no token key, so this separates a missing key from a missing
        // section: the token set before the load must survive it.
        carrega(atual, "[DANFCE]\r\nQtdeCopias=2\r\n", QStringLiteral("semtoken.ini"));
        QCOMPARE(atual.DanfceSettings().TokenNFCe(), QStringLiteral("ATUAL"));
    }

    void idaEVolta()
    {
        TzovNFCe c;
        prepara(c);
        // The values differ from the defaults checked in leituraDasChaves, for example 40 columns
        // against 68 and session 42 against 111111. A key lost while saving would therefore come
        // back as its default and be noticed.
        carrega(c, "[NFCE]\r\nUF=rs\r\nAmbiente=1\r\nVersaoManual=5.0b\r\nMaxSizeLoteEnvio=321\r\nTimeOut=9000\r\nCNPJ=12345678000195\r\n"
                   "[INTEGRADOR]\r\nTimeOut=12\r\nNumeroSessao=42\r\n[MAIL]\r\nPorta=2525\r\nAutenticacao=1\r\nUseTLS=UseImplicitTLS\r\nCC=a@b.c\r\n"
                   "[DANFCE]\r\nFormatoDanfce=MensagemEletronica\r\nInfCplMaxCol=40\r\n[ESCPOS]\r\nPortaEscPos=COM3\r\nQtdeCopiasEscPos=2\r\n");
        const QString saida = p(QStringLiteral("volta.ini"));
        c.SaveConfig(saida);
        TzovNFCe d;
        prepara(d);
        // Read by a fresh component, because the first one would still hold the values in memory.
        d.LoadConfig(saida);
        QCOMPARE(d.UF(), QStringLiteral("RS"));
        QCOMPARE(d.Ambiente(), akProducao);
        QCOMPARE(d.VersaoManual(), vm50b);
        QCOMPARE(d.MaxSizeLoteEnvio, 321);
        QCOMPARE(d.TimeOut, 9000);
        QCOMPARE(d.CNPJ(), QStringLiteral("12345678000195"));
        QCOMPARE(d.Integrador().TimeOut, 12);
        QCOMPARE(d.Integrador().NumeroSessao, 42);
        QCOMPARE(d.EmailSettings().Porta(), 2525);
        QVERIFY(d.EmailSettings().Autenticacao());
        QCOMPARE(d.EmailSettings().UseTLS(), utUseImplicitTLS);
        QCOMPARE(d.EmailSettings().CC(), QStringLiteral("a@b.c"));
        QCOMPARE(d.DanfceSettings().FormatoDanfce(), fdMensagemEletronica);
        QCOMPARE(d.DanfceSettings().InfCplMaxCol(), 40);
        QCOMPARE(d.EscPosSettings().PortaEscPos(), QStringLiteral("COM3"));
        QCOMPARE(d.EscPosSettings().QtdeCopiasEscPos(), 2);
    }

    // ---- the server lists ----------------------------------------------------------------------

    void listasRecentesNaoBaixam()
    {
        listasAntigas(3);
        const QByteArray antes = le(listaProd());
        // The store is shared by the whole run, so the count is taken here and the test looks for
        // no increase.
        const qsizetype pedidos = m_loja->requests().size();
        TzovNFCe c;
        paraLoja(c);
        c.UpdateIniServidores();
        QCOMPARE(m_loja->requests().size(), pedidos);
        QCOMPARE(le(listaProd()), antes);
        // Turned off, even old lists stay.
        listasAntigas(5);
        // The lists are now 5 hours old, an age that would start a download; the switch alone
        // holds it back.
        c.AtualizarArquivoServidores = false;
        c.UpdateIniServidores();
        QCOMPARE(m_loja->requests().size(), pedidos);
    }

    void listasAntigasAtualizamAsDuas()
    {
        m_zipProd = zipDe(lista("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx", "https://nova.prod/ws"),
                          QStringLiteral("nfceServidoresProd.ini"));
        // This marker is in capitals with spaces around the equals sign, where the production one
        // is neither; both must be recognised.
        m_zipHom = zipDe(lista("ENDERECO = https://hom.nfe.fazenda.gov.br/portal/webServices.aspx", "https://nova.hom/ws"),
                         QStringLiteral("nfceServidoresHom.ini"));
        listasAntigas(4);
        const qsizetype pedidos = m_loja->requests().size();
        // One second of slack, since a file system may store times rounded down and a list written
        // just now could otherwise look older than the start.
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
        TzovNFCe c;
        paraLoja(c);
        c.UpdateIniServidores();
        // Keeps the requests made since the count was taken. Their number is checked first, so the
        // two indices below are valid.
        const auto feitos = m_loja->requests().mid(pedidos);
        QCOMPARE(feitos.size(), 2);
        QCOMPARE(feitos[0].path, QByteArray("/ini-servidores/nfce/nfceServidoresProd.zip"));
        QCOMPARE(feitos[1].path, QByteArray("/ini-servidores/nfce/nfceServidoresHom.zip"));
        QVERIFY(le(listaProd()).contains("https://nova.prod/ws"));
        QVERIFY(le(listaHom()).contains("https://nova.hom/ws"));
        // The new list must carry the time of the update. Its age decides the next refresh, so an
        // old time would cause a download on every operation.
        QVERIFY(QFileInfo(listaProd()).lastModified() >= inicio);
        // The bkp_ copies belong to the replacement step and must be gone once both lists are in
        // place.
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("listas/bkp_nfceServidoresProd.ini"))));
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("listas/bkp_nfceServidoresHom.ini"))));
        // Fresh now: the next operation downloads nothing.
        c.UpdateIniServidores();
        // Still the same two requests: the second call found both lists recent.
        QCOMPARE(m_loja->requests().size(), pedidos + 2);
    }

    void downloadRuimDeixaAsListas_data()
    {
        QTest::addColumn<QByteArray>("prod");
        QTest::addColumn<QByteArray>("hom");
        QTest::addColumn<QString>("endereco");
        // The good versions of both lists. Each row spoils one part and keeps the rest good, so
        // the refusal can come only from that part.
        const QByteArray prodBoa = lista("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx", "https://nova.prod/ws");
        const QByteArray homBoa = lista("endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx", "https://nova.hom/ws");
        QTest::newRow("produção sem a marca") << lista("endereco=https://outro.site/", "https://nova.prod/ws") << homBoa << QString();
        // The production list is good here and still must not be installed: the pair is replaced
        // together or not at all.
        QTest::newRow("homologação com a marca da produção") << prodBoa
                                                              << lista("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx", "x")
                                                              << QString();
        // The marker is right, but the list has only [RS] while the component is set to SP, so it
        // would leave that UF without addresses.
        QTest::newRow("sem a seção da UF") << QByteArray("[PORTAL]\r\nendereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx\r\n"
                                                         "[RS]\r\nA=b\r\n")
                                            << homBoa << QString();
        QTest::newRow("arquivo que não é zip") << QByteArray("não sou um zip") << homBoa << QString();
        QTest::newRow("loja em http") << prodBoa << homBoa << QStringLiteral("http");
    }
    void downloadRuimDeixaAsListas()
    {
        QFETCH(QByteArray, prod);
        QFETCH(QByteArray, hom);
        QFETCH(QString, endereco);
        // The row whose text starts with "não" is served raw, to be something other than an
        // archive. The others start with "[PORTAL]" and are zipped.
        m_zipProd = prod.startsWith("não") ? prod : zipDe(prod, QStringLiteral("nfceServidoresProd.ini"));
        m_zipHom = zipDe(hom, QStringLiteral("nfceServidoresHom.ini"));
        listasAntigas(6);
        const QByteArray antesProd = le(listaProd()), antesHom = le(listaHom());
        TzovNFCe c;
        paraLoja(c);
        // Same port, but without TLS in the address; the lists offered are good, so the refusal is
        // due to the connection.
        if (endereco == QLatin1String("http"))
            c.EnderecoServidores = QStringLiteral("http://127.0.0.1:%1/").arg(m_loja->port());
        c.UpdateIniServidores();  // never raises
        QCOMPARE(le(listaProd()), antesProd);
        QCOMPARE(le(listaHom()), antesHom);
        // Checked after a failure too: a leftover copy would show that the replacement had begun
        // and was not fully undone.
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("listas/bkp_nfceServidoresProd.ini"))));
        QVERIFY(!QFileInfo::exists(p(QStringLiteral("listas/bkp_nfceServidoresHom.ini"))));
    }

    // ---- the local updater ---------------------------------------------------------------------

    void atualizarVersaoConfere_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("mensagem");
        // A single space counts as empty and gets the message for a missing version, not the one
        // for a malformed version.
        QTest::newRow("vazia") << QStringLiteral(" ") << QStringLiteral("Favor preencher o parâmetro aVersao");
        QTest::newRow("três partes") << QStringLiteral("1.2.3") << QStringLiteral("Parâmetro aVersao com valor inválido.");
        QTest::newRow("letras") << QStringLiteral("1.2.3.a") << QStringLiteral("Parâmetro aVersao com valor inválido.");
    }
    void atualizarVersaoConfere()
    {
        QFETCH(QString, versao);
        QFETCH(QString, mensagem);
        TzovNFCe c;
        prepara(c);
        // No updater address or folder is set, so these messages show that the version is checked
        // before either of them.
        QCOMPARE(falha([&] { c.AtualizarVersao(versao); }), mensagem);
    }

    void atualizarVersaoPedeAoServico()
    {
        StubServer atualizador;
        QByteArray corpo, consulta;
        atualizador.route("GET", "/atualizar", [](const StubServer::Request &) { return StubServer::Response::text("OK"); });
        QVERIFY(atualizador.start());
        // One hour old is recent, so no list download takes part; the call also creates the
        // "listas" folder whose path is sent to the updater.
        listasAntigas(1);
        // The schema and template folders have to exist, since the request is refused when one is
        // missing, as the end of this test shows.
        QDir().mkpath(p(QStringLiteral("Esquemas/vm60")));
        QDir().mkpath(p(QStringLiteral("Templates/vm60")));
        TzovNFCe c;
        paraLoja(c);
        c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        c.EnderecoAtualizador = QStringLiteral("http://127.0.0.1:%1").arg(atualizador.port());
        // Two options joined as bits; the third is left out so that the body must show it as 0.
        QVERIFY(c.AtualizarVersao(QStringLiteral("1.2.3.4"), TzovNFCe::auNFCeReiniciarAplicacao | TzovNFCe::auNFCeNaoMostrarProgresso));
        QCOMPARE(atualizador.requests().size(), 1);
        const StubServer::Request r = atualizador.requests().first();
        const QUrlQuery q(QString::fromLatin1(r.query));
        QCOMPARE(q.queryItemValue(QStringLiteral("versao")), QStringLiteral("1.2.3.4"));
        QCOMPARE(q.queryItemValue(QStringLiteral("documento")), QStringLiteral("NFCE"));
        // Just tested for being present, because the value changes from run to run.
        QVERIFY(!q.queryItemValue(QStringLiteral("processo")).isEmpty());
        const QStringList linhas = QString::fromUtf8(r.body).split(QStringLiteral("\r\n"));
        // Three folder lines followed by three switches, separated by CRLF. The size is checked
        // before the lines are indexed.
        QCOMPARE(linhas.size(), 6);
        QCOMPARE(linhas[0], QStringLiteral("pastaEsquemas=") + p(QStringLiteral("Esquemas/")));
        // The folder is derived from the path of the server lists and is sent without a closing
        // slash, while the schema folder keeps the one it was given.
        QCOMPARE(linhas[2], QStringLiteral("pastaInis=") + p(QStringLiteral("listas")));
        QCOMPARE(linhas.mid(3), QStringList({"reiniciarAplicacao=1", "naoAtualizarRTMs=0", "naoMostrarProgresso=1"}));

        // A missing folder is named before anything is asked.
        c.SetDiretorioTemplates(p(QStringLiteral("SemTemplates/")));
        QVERIFY(falha([&] { c.AtualizarVersao(QStringLiteral("1.2.3.4")); }).startsWith(QStringLiteral("Caminho da pasta Templates inválido. ")));
        // Still the single request from before: the folder check refused the call before any
        // connection.
        QCOMPARE(atualizador.requests().size(), 1);
        // Only a service of this computer is asked.
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        // An address from a range reserved for documentation, so that even an attempted connection
        // would reach no real host. The folder is valid again, which leaves the address as the one
        // reason to refuse.
        c.EnderecoAtualizador = QStringLiteral("http://192.0.2.10:3210");
        QVERIFY(falha([&] { c.AtualizarVersao(QStringLiteral("1.2.3.4")); }).startsWith(QStringLiteral("O serviço de atualização deve estar")));
    }

    void atualizadorMudoDesisteNoPrazo()
    {
        // A peer that takes the connection and never answers.
        StubServer mudo(StubServer::Mode::TcpLines);
        // An empty reply for whatever line arrives, so the connection is accepted and the wait for
        // an answer has to end by the time limit.
        mudo.setLineHandler([](const QByteArray &) { return QByteArray(); });
        QVERIFY(mudo.start());
        listasAntigas(1);
        QDir().mkpath(p(QStringLiteral("Esquemas/vm60")));
        QDir().mkpath(p(QStringLiteral("Templates/vm60")));
        TzovNFCe c;
        paraLoja(c);
        c.SetDiretorioEsquemas(p(QStringLiteral("Esquemas/")));
        c.SetDiretorioTemplates(p(QStringLiteral("Templates/")));
        c.EnderecoAtualizador = QStringLiteral("http://127.0.0.1:%1").arg(mudo.port());
        // The smallest whole limit keeps the test short. The 5000 ms allowed below are a wide
        // margin for a slow machine, yet still catch a wait that ignores this setting.
        c.TimeOutAtualizador = 1;
        QElapsedTimer t;
        t.start();
        QVERIFY(falha([&] { c.AtualizarVersao(QStringLiteral("1.2.3.4")); }).startsWith(QStringLiteral("Tempo esgotado")));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }
};

// The moc file is included after the main macro because the Q_OBJECT class is defined in this
// source file and not in a header; without it the class's meta-object would be undefined at link
// time.
PDV_TEST_GUILESS_MAIN(TstZovNFCeConfig)
#include "tst_zovnfceconfig.moc"
