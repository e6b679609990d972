// ArqMD5.txt: its fixed-width lines, its EAD line, when it is written again, and a missing file.
#include <fiscal/paf/dm_md5paf.h>

#include <core/sistema.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/pdvead.h>

#include <core/currency.h>
#include <core/files.h>
#include <core/scrambler.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <dlfcn.h>

namespace {

const QString Md5Exe = QStringLiteral("0123456789abcdef0123456789abcdef");

QStringList readAllLines(const QString &path)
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
    // The version engine's renewal of the auxiliary file's lines, counted.
    // The program around the list: the renewal of the auxiliary file's lines and the ends asked
    // for, counted; the executable's digest as the engine keeps it, when set.
    struct Renovacao : RenovacaoArquivoAuxiliar {
        int &vezes;
        int &encerrou;
        std::optional<QString> md5;
        Renovacao(int &contador, int &encerramentos) : vezes(contador), encerrou(encerramentos) {}
        void AtualizaArquivoAuxiliar() override { ++vezes; }
        std::optional<QString> Md5Executavel() override { return md5; }
        void EncerraPrograma() override { ++encerrou; }
    } m_renovacao{m_atualizou, m_encerrou};

    QString pasta() const { return m_dir->filePath(QStringLiteral("programa")); }
    QString lista() const { return m_dir->filePath(QStringLiteral("ArqMD5.txt")); }
    PafMd5List md5List()
    {
        PafMd5List l(m_renovacao, *TSistema::GetInstance());
        l.setArquivo(lista());
        l.setPastaPrograma(pasta());
        l.setExecutavel(QStringLiteral("vezidazozo"));
        l.setBibliotecas({QStringLiteral("libzelto.so"), QStringLiteral("DllInscE32.so")});
        m_renovacao.md5 = Md5Exe;
        l.setEad(&m_ead);
        return l;
    }

private slots:
    void initTestCase()
    {
        m_privada = TPdvEAD::GerarChavePrivada(1024);
        m_publica = TPdvEAD::ChavePublicaDe(m_privada);
        qputenv("PDV_EAD_PRIVATE_KEY", m_privada);
        qputenv("PDV_EAD_PUBLIC_KEY", m_publica);
        ligaChavesEAD(m_ead, *TSistema::GetInstance());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/md5-XXXXXX"));
        QDir().mkpath(pasta());
        writeFile(pasta() + QStringLiteral("/libzelto.so"), "biblioteca um");
        writeFile(pasta() + QStringLiteral("/DllInscE32.so"), "biblioteca dois");
        writeFile(pasta() + QStringLiteral("/vezidazozo"), "executavel");
        m_encerrou = m_atualizou = 0;
        m_renovacao.md5.reset();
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

        const QStringList linhas = readAllLines(lista());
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
        const QString n1 = readAllLines(lista()).at(0);
        QCOMPARE(n1.mid(2, 14), QStringLiteral("00000000000000"));
        QCOMPARE(n1.size(), 2 + 14 + 14 + 14 + 50);
        QCOMPARE(n1.mid(44), QString(50, QLatin1Char('R')));
    }

    // Each start reads the digests again: the list is left alone while it still says the same,
    // and a library changed under the same executable shows at the next start.
    void regravaSoQuandoMuda()
    {
        TArquivoAuxiliar atual = registro();
        atual.MD5 = Md5Exe;
        const QString primeiro = md5List().GeraMD5PAFECF(atual);
        QCOMPARE(m_atualizou, 1);
        QCOMPARE(md5List().GeraMD5PAFECF(atual), primeiro);
        QCOMPARE(m_atualizou, 1);

        writeFile(pasta() + QStringLiteral("/libzelto.so"), "biblioteca trocada");
        const QString trocada = md5List().GeraMD5PAFECF(atual);
        QCOMPARE(m_atualizou, 2);
        QVERIFY(trocada != primeiro);
        QCOMPARE(readAllLines(lista()).at(2).mid(52), CalculaMD5(pasta() + QStringLiteral("/libzelto.so"), false));
        QVERIFY(m_ead.VerificarEADArquivo(lista()));
        // The same size written at once: the run's digests of unchanged files do not hide it.
        writeFile(pasta() + QStringLiteral("/libzelto.so"), "biblioteca TROCADA");
        QVERIFY(md5List().GeraMD5PAFECF(atual) != trocada);
        QCOMPARE(m_atualizou, 3);
        QCOMPARE(readAllLines(lista()).at(2).mid(52), CalculaMD5(pasta() + QStringLiteral("/libzelto.so"), false));
        writeFile(pasta() + QStringLiteral("/libzelto.so"), "biblioteca trocada");
        QCOMPARE(md5List().GeraMD5PAFECF(atual), trocada);
        QCOMPARE(m_atualizou, 4);

        // A list edited by hand, or deleted, is written again.
        QStringList linhas = readAllLines(lista());
        linhas[3].replace(52, 4, QStringLiteral("0000"));
        writeFile(lista(), linhas.join(QStringLiteral("\r\n")).toLatin1());
        QCOMPARE(md5List().GeraMD5PAFECF(atual), trocada);
        QCOMPARE(m_atualizou, 5);
        QFile::remove(lista());
        QCOMPARE(md5List().GeraMD5PAFECF(atual), trocada);
        QCOMPARE(m_atualizou, 6);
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
        md5List().GeraMD5PAFECF(registro());
        QVERIFY(QFileInfo::exists(lista()));
        QFile::remove(pasta() + QLatin1Char('/') + removido);
        MessageRecorder recorder;
        QCOMPARE(md5List().GeraMD5PAFECF(registro()), QString());
        QCOMPARE(recorder.texts(MessageKind::Error),
                 QStringList{QStringLiteral("Arquivo ") + removido + QStringLiteral(" não encontrado no diretorio padrão!")});
        QVERIFY(!QFileInfo::exists(lista()));
        QCOMPARE(m_encerrou, 1);
    }

    // Without a list of libraries, the shared libraries of the program's folder are listed.
    void bibliotecasDaPasta()
    {
        writeFile(pasta() + QStringLiteral("/leiame.txt"), "nao listado");
        PafMd5List l(m_renovacao, *TSistema::GetInstance());
        l.setArquivo(lista());
        l.setPastaPrograma(pasta());
        l.setExecutavel(QStringLiteral("vezidazozo"));
        l.setEad(&m_ead);
        QVERIFY(!l.GeraMD5PAFECF(registro()).isEmpty());
        // Besides them, only the project's own libraries this test has loaded.
        QStringList nomes;
        const QStringList linhas = readAllLines(lista());
        for (const QString &linha : linhas)
            if (linha.startsWith(QLatin1String("N3")))
                nomes << linha.mid(2, 50).trimmed();
        QCOMPARE(nomes.last(), QStringLiteral("vezidazozo"));
        nomes.removeLast();
        QCOMPARE(nomes.indexOf(QStringLiteral("DllInscE32.so")), 0);
        QVERIFY(nomes.removeAll(QStringLiteral("libzelto.so")) == 1);
        nomes.removeFirst();
        for (const QString &nome : nomes)
            QVERIFY2(nome.startsWith(QLatin1String("libpdv_")), qPrintable(nome));
        QStringList ordenados = nomes;
        ordenados.sort();
        QCOMPARE(nomes, ordenados);
        QCOMPARE(linhas.at(linhas.size() - 3).mid(52), CalculaMD5(pasta() + QStringLiteral("/vezidazozo"), false).toLower());
    }

    // The project's own shared libraries the program has loaded are program files wherever they
    // lie; the list names them by file name.
    void bibliotecasCarregadasDoProjeto()
    {
        const QString origem = QStringLiteral("/usr/lib/x86_64-linux-gnu/libutil.so.1");
        if (!QFileInfo::exists(origem))
            QSKIP("no small shared library to load");
        const QString copia = m_dir->filePath(QStringLiteral("lib/libpdv_prova.so"));
        QDir().mkpath(QFileInfo(copia).absolutePath());
        QVERIFY(QFile::copy(origem, copia));
        // The browser's engine beside them is loaded only by the look-up screens: listed all the same.
        const QString motor = m_dir->filePath(QStringLiteral("lib/libpdv_navegador_web.so"));
        QVERIFY(QFile::copy(origem, motor));
        void *h = dlopen(QFile::encodeName(copia).constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY(h);
        PafMd5List l(m_renovacao, *TSistema::GetInstance());
        l.setArquivo(lista());
        l.setPastaPrograma(pasta());
        l.setExecutavel(QStringLiteral("vezidazozo"));
        l.setEad(&m_ead);
        const DigestosPrograma &d = l.Digestos();
        const qsizetype i = d.nomes.indexOf(QStringLiteral("libpdv_prova.so"));
        QVERIFY(i >= 0);
        QCOMPARE(d.md5.at(i), CalculaMD5(copia, false));
        QVERIFY(d.nomes.contains(QStringLiteral("libzelto.so")));
        const qsizetype j = d.nomes.indexOf(QStringLiteral("libpdv_navegador_web.so"));
        QVERIFY(j >= 0);
        QCOMPARE(d.md5.at(j), CalculaMD5(motor, false));
        QVERIFY(!l.GeraMD5PAFECF(registro()).isEmpty());
        QVERIFY(readAllLines(lista()).contains(QStringLiteral("N3") + QStringLiteral("libpdv_prova.so").leftJustified(50)
                                            + CalculaMD5(copia, false)));
        dlclose(h);
    }

    // The digests are read beside the caller; the auxiliary file's renewal waits for them
    // without holding the caller, and a use of the file meanwhile finds the new list in place.
    void renovacaoAntesDoUsoDoArquivo()
    {
        // An executable big enough to be still read when the file is used.
        QFile exe(pasta() + QStringLiteral("/vezidazozo"));
        QVERIFY(exe.open(QIODevice::ReadWrite));
        QVERIFY(exe.resize(qint64(384) << 20));
        exe.close();
        const QString aax = m_dir->filePath(QStringLiteral("ArquivoAuxiliar.aax"));
        QStringList linhas;
        for (int i = 0; i < 25; ++i)
            linhas << EmbaralhaTexto(i == 24 ? QStringLiteral("ANTIGO") : QStringLiteral("V%1").arg(i), chaveEmbaralhamento(), 0, 1);
        writeFile(aax, (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());

        PafMd5List l = md5List();
        m_renovacao.md5.reset();
        PafAuxiliaryFile aux(aax, m_dir->filePath(QStringLiteral("sem.ini")));
        TArquivoAuxiliar destino;
        aux.setDestino(&destino);
        aux.setGeraMD5([&l](const TArquivoAuxiliar &r) { return l.GeraMD5PAFECF(r); });

        QElapsedTimer t;
        t.start();
        const QFuture<void> digestos = l.PreparaDigestos();
        aux.RenovaListaMD5(digestos);
        QVERIFY(!digestos.isFinished());
        QVERIFY(aux.RenovacaoPendente());
        QVERIFY(!QFileInfo::exists(lista()));

        const TArquivoAuxiliar lido = aux.ArquivoAuxiliar(1, Currency());
        QVERIFY(digestos.isFinished());
        QVERIFY(!aux.RenovacaoPendente());
        QVERIFY(lido.Ok);
        QCOMPARE(lido.MD5TXT, CalculaMD5(lista(), false));
        QCOMPARE(destino.MD5TXT, lido.MD5TXT);
        QCOMPARE(readAllLines(lista()).at(4).mid(52), CalculaMD5(exe.fileName(), false).toLower());
        QCOMPARE(m_atualizou, 1);
    }

    // Nobody uses the file: the renewal ends on its own once the digests are in, once.
    void renovacaoSemUsoTerminaSozinha()
    {
        const QString aax = m_dir->filePath(QStringLiteral("ArquivoAuxiliar.aax"));
        QStringList linhas;
        for (int i = 0; i < 24; ++i)
            linhas << EmbaralhaTexto(QStringLiteral("V%1").arg(i), chaveEmbaralhamento(), 0, 1);
        writeFile(aax, (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        PafMd5List l = md5List();
        PafAuxiliaryFile aux(aax, m_dir->filePath(QStringLiteral("sem.ini")));
        TArquivoAuxiliar destino;
        aux.setDestino(&destino);
        aux.setGeraMD5([&l](const TArquivoAuxiliar &r) { return l.GeraMD5PAFECF(r); });
        aux.RenovaListaMD5(l.PreparaDigestos());
        QTRY_VERIFY(!aux.RenovacaoPendente());
        QVERIFY(destino.Ok);
        QCOMPARE(destino.MD5TXT, CalculaMD5(lista(), false));
        QTest::qWait(50);
        QCOMPARE(m_atualizou, 1);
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
        const QString arquivo = caminhoChavePrivadaEADPadrao(*TSistema::GetInstance());
        QVERIFY(arquivo.startsWith(m_dir->path()));
        const QByteArray gerada = chavePrivadaEAD(*TSistema::GetInstance());
        QVERIFY(gerada.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
        QCOMPARE(QFile(arquivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(chavePrivadaEAD(*TSistema::GetInstance()), gerada);
        QCOMPARE(chavePublicaEAD(*TSistema::GetInstance()), TPdvEAD::ChavePublicaDe(gerada));
        qputenv("PDV_EAD_PRIVATE_KEY", privada);
        qputenv("PDV_EAD_PUBLIC_KEY", publica);
        if (raiz.isEmpty())
            qunsetenv("PDV_DATA_ROOT");
        else
            qputenv("PDV_DATA_ROOT", raiz);
    }

    // Killed while the list is written or signed, or while the installation's key is first made,
    // or with a key file that an earlier kill or a full disk left empty or cut: the next start
    // signs the list, and the signature verifies.
    void interrompido_data()
    {
        QTest::addColumn<QString>("modo");        // what the helper does before it dies ("" none)
        QTest::addColumn<QString>("ponto");
        QTest::addColumn<bool>("chaveInstalacao"); // the installation's own key file, not the setting
        QTest::addColumn<QByteArray>("chaveDeixada"); // key file found at the start (null: none)
        QTest::newRow("lista morta ao gravar") << "lista" << "md5-lista" << false << QByteArray();
        QTest::newRow("lista morta ao assinar") << "lista" << "ead-assinatura" << false << QByteArray();
        QTest::newRow("chave morta ao gravar") << "chave" << "ead-chave" << true << QByteArray();
        QTest::newRow("primeira chave morta ao assinar a lista") << "lista" << "ead-chave" << true << QByteArray();
        QTest::newRow("chave vazia deixada") << "" << "" << true << QByteArray("");
        QTest::newRow("chave cortada deixada") << "" << "" << true << TPdvEAD::GerarChavePrivada(1024).left(300);
    }
    void interrompido()
    {
        QFETCH(QString, modo);
        QFETCH(QString, ponto);
        QFETCH(bool, chaveInstalacao);
        QFETCH(QByteArray, chaveDeixada);
        // A list signed by the program's earlier version is on the disk.
        TArquivoAuxiliar antigo = registro();
        antigo.Versao = QStringLiteral("25.013.34");
        QVERIFY(!md5List().GeraMD5PAFECF(antigo).isEmpty());

        const QByteArray privada = qgetenv("PDV_EAD_PRIVATE_KEY");
        const QByteArray publica = qgetenv("PDV_EAD_PUBLIC_KEY");
        const QByteArray raiz = qgetenv("PDV_DATA_ROOT");
        const auto restaura = qScopeGuard([&] {
            qputenv("PDV_EAD_PRIVATE_KEY", privada);
            qputenv("PDV_EAD_PUBLIC_KEY", publica);
            if (raiz.isEmpty())
                qunsetenv("PDV_DATA_ROOT");
            else
                qputenv("PDV_DATA_ROOT", raiz);
        });
        if (chaveInstalacao) {
            qunsetenv("PDV_EAD_PRIVATE_KEY");
            qunsetenv("PDV_EAD_PUBLIC_KEY");
            qputenv("PDV_DATA_ROOT", m_dir->filePath(QStringLiteral("dados")).toLocal8Bit());
        }
        const QString arquivoChave = caminhoChavePrivadaEADPadrao(*TSistema::GetInstance());
        if (!chaveDeixada.isNull()) {
            QDir().mkpath(QFileInfo(arquivoChave).absolutePath());
            writeFile(arquivoChave, chaveDeixada);
        }
        if (!modo.isEmpty()) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PDV_MATA_EM"), ponto);
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(TestSupport::buildPath("PAF_INTERROMPIDO"), {modo, m_dir->path()});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            if (modo == QLatin1String("lista")) {
                // The list on the disk is whole: the old one signed, or the new one unsigned.
                const QStringList linhas = readAllLines(lista());
                QVERIFY(linhas.size() >= 6);
                if (linhas.last().isEmpty())
                    QVERIFY(linhas.at(linhas.size() - 2).startsWith(QLatin1String("N9")));
                else
                    QVERIFY(m_ead.VerificarEADArquivo(lista()));
            }
        }

        // The next start.
        MessageRecorder recorder;
        const QString md5 = md5List().GeraMD5PAFECF(registro());
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(md5, CalculaMD5(lista(), false));
        QVERIFY(m_ead.VerificarEADArquivo(lista()));
        QCOMPARE(readAllLines(lista()).at(1).mid(62, 10), QStringLiteral("25.013.35 "));
        QCOMPARE(m_encerrou, 0);
        if (chaveInstalacao) {
            QFile chave(arquivoChave);
            QVERIFY(chave.open(QIODevice::ReadOnly));
            QCOMPARE(chave.readAll(), chavePrivadaEAD(*TSistema::GetInstance()));
            QCOMPARE(chave.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        }
    }
};

PDV_TEST_GUILESS_MAIN(TstDmMd5Paf)
#include "tst_dm_md5paf.moc"
