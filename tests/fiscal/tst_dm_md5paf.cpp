// ArqMD5.txt: its fixed-width lines, its EAD line, when it is written again, and a missing file.
#include <fiscal/dm_md5paf.h>

#include <fiscal/dm_arquivoauxiliar.h>
#include <fiscal/pdvead.h>

#include <core/files.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtTest/QtTest>

namespace {

const QString Md5Exe = QStringLiteral("0123456789abcdef0123456789abcdef");

QStringList readLines(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
}

TArquivoAuxiliar registro()
{
    TArquivoAuxiliar r;
    r.CNPJZelto = QStringLiteral("1234567000190");
    r.IncricaoEstadualZelto = QStringLiteral("110042490114");
    r.IncricaoMunicipalZelto = QStringLiteral("4455");
    r.RazaoSocialZelto = QStringLiteral("ZELTO SISTEMAS LTDA");
    r.NumLaudo = QStringLiteral("LAU0012024");
    r.Aplicativo = QStringLiteral("VEZIDAZOZO");
    r.Versao = QStringLiteral("25.013.35");
    r.MD5 = QStringLiteral("velho");
    return r;
}

} // namespace

class TstDmMd5Paf : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_privada;
    QByteArray m_publica;
    TPdvEAD m_ead;
    int m_encerrou = 0;
    int m_atualizou = 0;

    QString pasta() const { return m_dir->filePath(QStringLiteral("programa")); }
    QString lista() const { return m_dir->filePath(QStringLiteral("ArqMD5.txt")); }
    PafMd5List md5List()
    {
        PafMd5List l;
        l.setArquivo(lista());
        l.setPastaPrograma(pasta());
        l.setExecutavel(QStringLiteral("vezidazozo"));
        l.setBibliotecas({QStringLiteral("libzelto.so"), QStringLiteral("DllInscE32.so")});
        l.setMd5Exe([] { return Md5Exe; });
        l.setAtualizaArquivoAuxiliar([this] { ++m_atualizou; });
        l.setEad(&m_ead);
        l.setEncerraPrograma([this] { ++m_encerrou; });
        return l;
    }

private slots:
    void initTestCase()
    {
        m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_publica = TPdvEAD::ChavePublicaDe(m_privada);
        qputenv("PDV_EAD_PRIVATE_KEY", m_privada);
        qputenv("PDV_EAD_PUBLIC_KEY", m_publica);
        m_ead.OnGetChavePrivada = &PafMd5List::PdvEADGetChavePrivada;
        m_ead.OnGetChavePublica = &PafMd5List::PdvEADGetChavePublica;
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/md5-XXXXXX"));
        QDir().mkpath(pasta());
        writeFile(pasta() + QStringLiteral("/libzelto.so"), "biblioteca um");
        writeFile(pasta() + QStringLiteral("/DllInscE32.so"), "biblioteca dois");
        writeFile(pasta() + QStringLiteral("/vezidazozo"), "executavel");
        m_encerrou = m_atualizou = 0;
    }

    void linhasDaLista()
    {
        PafMd5List l = md5List();
        MessageRecorder recorder;
        const QString md5 = l.GeraMD5PAFECF(registro());
        QCOMPARE(md5, CalculaMD5(lista(), false));
        QCOMPARE(md5.size(), 32);
        QCOMPARE(m_atualizou, 1);
        QVERIFY(recorder.texts().isEmpty());

        const QStringList linhas = readLines(lista());
        QCOMPARE(linhas.size(), 7);
        QCOMPARE(linhas.at(0), QStringLiteral("N1") + QStringLiteral("01234567000190") + QStringLiteral("110042490114  ")
                                   + QStringLiteral("4455          ")
                                   + QStringLiteral("ZELTO SISTEMAS LTDA").leftJustified(50));
        QCOMPARE(linhas.at(1), QStringLiteral("N2LAU0012024") + QStringLiteral("VEZIDAZOZO").leftJustified(50)
                                   + QStringLiteral("25.013.35 "));
        QCOMPARE(linhas.at(2), QStringLiteral("N3") + QStringLiteral("libzelto.so").leftJustified(50)
                                   + CalculaMD5(pasta() + QStringLiteral("/libzelto.so"), false));
        QCOMPARE(linhas.at(3), QStringLiteral("N3") + QStringLiteral("DllInscE32.so").leftJustified(50)
                                   + CalculaMD5(pasta() + QStringLiteral("/DllInscE32.so"), false));
        QCOMPARE(linhas.at(4), QStringLiteral("N3") + QStringLiteral("vezidazozo").leftJustified(50) + Md5Exe);
        QCOMPARE(linhas.at(5), QStringLiteral("N9") + QStringLiteral("01234567000190")
                                   + QStringLiteral("110042490114  ") + QStringLiteral("000003"));
        QCOMPARE(linhas.at(6).size(), 259);
        QVERIFY(linhas.at(6).startsWith(QLatin1String("EAD")));
        QVERIFY(m_ead.VerificarEADArquivo(lista()));
    }

    // Signed through the printer when it has the signer linked.
    void assinadaPelaImpressora()
    {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, m_dir->filePath(QStringLiteral("ecf")));
        QStringList assinados;
        ecf.SetEAD([&](const QString &arquivo) {
            assinados << arquivo;
            m_ead.AssinaArquivo(arquivo);
        });
        PafMd5List l = md5List();
        l.setEcf(&ecf);
        QVERIFY(!l.GeraMD5PAFECF(registro()).isEmpty());
        QCOMPARE(assinados, QStringList{lista()});
        QVERIFY(m_ead.VerificarEADArquivo(lista()));
    }

    void camposLimitados()
    {
        TArquivoAuxiliar r = registro();
        r.CNPJZelto = QStringLiteral("12.345.678/0001-90");
        r.RazaoSocialZelto = QString(60, QLatin1Char('R'));
        PafMd5List l = md5List();
        l.GeraMD5PAFECF(r);
        const QString n1 = readLines(lista()).at(0);
        QCOMPARE(n1.mid(2, 14), QStringLiteral("00000000000000"));
        QCOMPARE(n1.size(), 2 + 14 + 14 + 14 + 50);
        QCOMPARE(n1.mid(44), QString(50, QLatin1Char('R')));
    }

    // Same executable and a list on disk: nothing is written again.
    void naoRegravaMesmaVersao()
    {
        PafMd5List l = md5List();
        const QString primeiro = l.GeraMD5PAFECF(registro());
        TArquivoAuxiliar atual = registro();
        atual.MD5 = Md5Exe;
        writeFile(pasta() + QStringLiteral("/libzelto.so"), "biblioteca trocada");
        QCOMPARE(l.GeraMD5PAFECF(atual), primeiro);
        QCOMPARE(m_atualizou, 1);

        QFile::remove(lista());
        const QString novo = l.GeraMD5PAFECF(atual);
        QVERIFY(!novo.isEmpty());
        QVERIFY(novo != primeiro);
        QCOMPARE(m_atualizou, 2);
    }

    void arquivoFaltando_data()
    {
        QTest::addColumn<QString>("removido");
        QTest::newRow("biblioteca") << "DllInscE32.so";
        QTest::newRow("executavel") << "vezidazozo";
    }
    void arquivoFaltando()
    {
        QFETCH(QString, removido);
        PafMd5List l = md5List();
        l.GeraMD5PAFECF(registro());
        QVERIFY(QFileInfo::exists(lista()));
        QFile::remove(pasta() + QLatin1Char('/') + removido);
        MessageRecorder recorder;
        QCOMPARE(l.GeraMD5PAFECF(registro()), QString());
        QCOMPARE(recorder.texts(MessageKind::Error),
                 QStringList{QStringLiteral("Arquivo ") + removido + QStringLiteral(" não encontrado no diretorio padrão!")});
        QVERIFY(!QFileInfo::exists(lista()));
        QCOMPARE(m_encerrou, 1);
    }

    // Without a list of libraries, the shared libraries of the program's folder are listed.
    void bibliotecasDaPasta()
    {
        writeFile(pasta() + QStringLiteral("/leiame.txt"), "nao listado");
        PafMd5List l;
        l.setArquivo(lista());
        l.setPastaPrograma(pasta());
        l.setExecutavel(QStringLiteral("vezidazozo"));
        l.setEad(&m_ead);
        l.setEncerraPrograma([this] { ++m_encerrou; });
        QVERIFY(!l.GeraMD5PAFECF(registro()).isEmpty());
        const QStringList linhas = readLines(lista());
        QCOMPARE(linhas.size(), 7);
        QCOMPARE(linhas.at(2).mid(2, 50).trimmed(), QStringLiteral("DllInscE32.so"));
        QCOMPARE(linhas.at(3).mid(2, 50).trimmed(), QStringLiteral("libzelto.so"));
        QCOMPARE(linhas.at(4).mid(52), CalculaMD5(pasta() + QStringLiteral("/vezidazozo"), false).toLower());
    }

    // Without a key setting the installation gets a key of its own, kept private.
    void chavePadraoGerada()
    {
        const QByteArray privada = qgetenv("PDV_EAD_PRIVATE_KEY");
        const QByteArray publica = qgetenv("PDV_EAD_PUBLIC_KEY");
        const QByteArray raiz = qgetenv("PDV_DATA_ROOT");
        qunsetenv("PDV_EAD_PRIVATE_KEY");
        qunsetenv("PDV_EAD_PUBLIC_KEY");
        qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toLocal8Bit());
        const QString arquivo = caminhoChavePrivadaEADPadrao();
        QVERIFY(arquivo.startsWith(m_dir->path()));
        const QByteArray gerada = chavePrivadaEAD();
        QVERIFY(gerada.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
        QCOMPARE(QFile(arquivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(chavePrivadaEAD(), gerada);
        QCOMPARE(chavePublicaEAD(), TPdvEAD::ChavePublicaDe(gerada));
        qputenv("PDV_EAD_PRIVATE_KEY", privada);
        qputenv("PDV_EAD_PUBLIC_KEY", publica);
        if (raiz.isEmpty())
            qunsetenv("PDV_DATA_ROOT");
        else
            qputenv("PDV_DATA_ROOT", raiz);
    }
};

QTEST_GUILESS_MAIN(TstDmMd5Paf)
#include "tst_dm_md5paf.moc"
