// The NF-e component's own INI: the environment and the state read through their checks, the
// secrets protected on saving and read back, and a file that loading leaves as it was.
#include <core/inifile.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfesettings.h>
#include <tests/kit/nfenotateste.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace nfe {

// Writes small INI files into a temporary directory, loads or saves them through TzovNFe and
// compares the properties, the failure text and the bytes left on disk. initTestCase points the
// data and program roots into that directory before a component exists, and prepara does the same
// for a component's key file and error log. A refused load is run through nfenotateste::falha,
// which gives the failure text, or an empty string when the call went through. The _data methods
// feed rows to the test of the same name.
class TstZovNFeConfig : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/nfeconfig-XXXXXX")};

    QString p(const QString &nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    void prepara(TzovNFe &c) const
    {
        // Two components prepared here share one key path, so what the first protects in
        // segredosProtegidos the second is set up to open.
        c.Via().ArquivoChaveProtecao = p(QStringLiteral("data/ChaveNFCe.key"));
        c.SetDiretorioLogErro(p(QStringLiteral("logerro/")));
    }
    // Writes the bytes as given, with no text mode to alter the line ends, and returns the path,
    // or an empty string if the file does not open. The file is closed when f goes out of scope. A
    // repeated name is truncated, so rows can reuse it.
    QString escreve(const QString &nome, const QByteArray &texto) const
    {
        QFile f(p(nome));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(texto);
        return f.fileName();
    }
    // An unreadable file reads as empty, just like a file with no bytes, so a check that something
    // is absent needs another that something is present.
    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("PDV_DATA_ROOT", p(QStringLiteral("data")).toUtf8());
        qputenv("PDV_PROGRAM_ROOT", p(QStringLiteral("programa")).toUtf8());
        // The directory is made but gets no nfeConfig.ini; arquivoOuObjeto counts on the default
        // file being absent.
        QDir().mkpath(p(QStringLiteral("programa")));
    }

    void ambiente_data()
    {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("esperado");
        // The second column holds either the environment's name or the whole failure text;
        // ambiente tells them apart by whether the load failed.
        QTest::newRow("1 produção") << QByteArray("Ambiente=1\r\n") << "producao";
        QTest::newRow("2 homologação") << QByteArray("Ambiente=2\r\n") << "homologacao";
        QTest::newRow("sem a chave") << QByteArray() << "homologacao";
        QTest::newRow("3 recusado")
            << QByteArray("Ambiente=3\r\n")
            << "Erro ao carregar configurações: o Ambiente 3 é inválido. Informe 1 (Produção) ou 2 (Homologação).";
    }
    void ambiente()
    {
        QFETCH(QByteArray, linha);
        QFETCH(QString, esperado);
        TzovNFe c;
        prepara(c);
        // Starts from production so that the row without the key shows a change: the load puts
        // homologação in place instead of keeping the old value.
        c.SetAmbiente(akProducao);
        const QString arquivo = escreve(QStringLiteral("ambiente.ini"), "[NFE]\r\nUF=RJ\r\n" + linha);
        const QString falha = nfenotateste::falha([&] { c.LoadConfig(arquivo); });
        if (!falha.isEmpty()) {
            QCOMPARE(falha, esperado);
            return;
        }
        QCOMPARE(c.Ambiente() == akProducao ? QStringLiteral("producao") : QStringLiteral("homologacao"), esperado);
        QCOMPARE(c.UF(), QStringLiteral("RJ"));
    }

    // A state outside the list stops the load; what was read before stays.
    void ufInvalida()
    {
        TzovNFe c;
        prepara(c);
        const QString arquivo =
            escreve(QStringLiteral("uf.ini"), "[NFE]\r\nCNPJ=11222333000181\r\nAmbiente=1\r\nUF=XX\r\n"
                                              "[MAIL]\r\nServidor=smtp.loja.com.br\r\n");
        QCOMPARE(nfenotateste::falha([&] { c.LoadConfig(arquivo); }),
                 QStringLiteral("Erro ao carregar configurações: a sigla da UF XX, é inválida."));
        // The failed load is not rolled back: these two values come from the file, while the mail
        // server stays empty although the file names one.
        QCOMPARE(c.CNPJ(), QStringLiteral("11222333000181"));
        QCOMPARE(c.Ambiente(), akProducao);
        QCOMPARE(c.EmailSettings().ServidorSmtp(), QString());
    }

    void segredosProtegidos()
    {
        TzovNFe c;
        prepara(c);
        c.SetUF(QStringLiteral("SP"));
        c.CaminhoCertificado = p(QStringLiteral("loja.pfx"));
        c.SenhaCertificado = QStringLiteral("senha-do-certificado");
        c.Senha = QStringLiteral("senha-do-proxy");
        c.PinCode = QStringLiteral("pin-do-cartao");
        c.CSRT = QStringLiteral("csrt-da-software-house");
        TzovEmailSettings &e = c.EmailSettings();
        e.SetSenha(QStringLiteral("senha-do-email"));
        e.SetRefreshToken(QStringLiteral("token-de-renovacao"));
        e.SetAccessToken(QStringLiteral("token-de-acesso"));
        e.ClientSecret = QStringLiteral("segredo-do-cliente");
        e.SetPorta(587);
        const QString arquivo = p(QStringLiteral("salvo.ini"));
        c.SaveConfig(arquivo);
        const QByteArray texto = le(arquivo);
        for (const char *segredo : {"senha-do-certificado", "senha-do-proxy", "pin-do-cartao", "csrt-da-software-house",
                                    "senha-do-email", "token-de-renovacao", "token-de-acesso", "segredo-do-cliente"})
            QVERIFY2(!texto.contains(segredo), segredo);
        // An unreadable file would pass the loop above as empty text; this mark shows that
        // protected values were written.
        QVERIFY(texto.contains("ZOV1:"));

        TzovNFe outro;
        prepara(outro);
        outro.LoadConfig(arquivo);
        QCOMPARE(outro.SenhaCertificado, c.SenhaCertificado);
        QCOMPARE(outro.Senha, c.Senha);
        QCOMPARE(outro.PinCode, c.PinCode);
        QCOMPARE(outro.CSRT, c.CSRT);
        QCOMPARE(outro.EmailSettings().Senha(), e.Senha());
        QCOMPARE(outro.EmailSettings().RefreshToken(), e.RefreshToken());
        QCOMPARE(outro.EmailSettings().AccessToken(), e.AccessToken());
        QCOMPARE(outro.EmailSettings().ClientSecret, e.ClientSecret);
        QCOMPARE(outro.EmailSettings().Porta(), 587);
        QCOMPARE(outro.UF(), QStringLiteral("SP"));
        // The environment was never set on c, and it comes back as homologação.
        QCOMPARE(outro.Ambiente(), akHomologacao);
        QCOMPARE(le(arquivo), texto);
    }

    // A file certificate keeps no PIN, but loading never writes: a mistyped type loses nothing.
    void carregarNaoGrava_data()
    {
        QTest::addColumn<QByteArray>("tipo");
        QTest::newRow("FILE") << QByteArray("FILE");
        // A type outside the known ones loads as ckFile, the same as FILE.
        QTest::newRow("tipo desconhecido") << QByteArray("ARQUIVO");
    }
    void carregarNaoGrava()
    {
        QFETCH(QByteArray, tipo);
        TzovNFe c;
        prepara(c);
        const QByteArray conteudo = "[NFE]\r\nTipoCertificado=" + tipo
                                    + "\r\nPinCode=1234\r\nUF=sp\r\n"
                                      "[DANFE]\r\nImprimirFrenteVerso=vertical\r\n";
        const QString arquivo = escreve(QStringLiteral("pin.ini"), conteudo);
        c.LoadConfig(arquivo);
        QCOMPARE(c.TipoCertificado(), ckFile);
        // The PIN is dropped in memory only; the 1234 is still in the file, as the byte comparison
        // below proves.
        QCOMPARE(c.PinCode, QString());
        QCOMPARE(c.DanfeSettings().ImprimirFrenteVerso(), fvVertical);
        QCOMPARE(le(arquivo), conteudo);
    }

    void arquivoOuObjeto()
    {
        TzovNFe c;
        prepara(c);
        QCOMPARE(nfenotateste::falha([&] { c.LoadConfig(QString()); }),
                 QStringLiteral("Arquivo %1 não foi encontrado").arg(c.ResolverArquivoConfig({})));
        // Pins the resolved path itself, since the expected text above is built with the same
        // resolver and would follow it anywhere.
        QVERIFY(c.ResolverArquivoConfig({}).endsWith(QStringLiteral("/programa/nfeConfig.ini")));
        QCOMPARE(nfenotateste::falha([&] { c.LoadConfig(static_cast<TCustomIniFile *>(nullptr)); }),
                 QStringLiteral("O parâmetro não pode ser nil para realizar o LoadConfig"));
        // An ini without a file name, so its values live in memory.
        TMemIniFile ini{QString()};
        ini.WriteString(QStringLiteral("NFE"), QStringLiteral("UF"), QStringLiteral("MG"));
        c.LoadConfig(&ini);
        QCOMPARE(c.UF(), QStringLiteral("MG"));
        // The caller's object is still its own; the component holds an empty one.
        QCOMPARE(ini.ReadString(QStringLiteral("NFE"), QStringLiteral("UF"), {}), QStringLiteral("MG"));
        QVERIFY(c.ConfigINI().ReadSections().isEmpty());
    }
};

} // namespace nfe

using TstZovNFeConfigGlobal = nfe::TstZovNFeConfig;
PDV_TEST_MAIN(TstZovNFeConfigGlobal)
#include "tst_zovnfeconfig.moc"
