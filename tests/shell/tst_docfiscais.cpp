#include <shell/docfiscais.h>

#include <core/files.h>
#include <core/sistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Starts nothing and waits for nothing: start notes the command and reports success, and espera
// adds up the milliseconds asked for. A test fills emExecucao beforehand to make an installer look
// as if it were running.
struct ProcessosGravados : KitProcessos {
    QStringList iniciados;
    QStringList emExecucao;
    int esperas = 0;
    bool start(const QString &programa, const QStringList &argumentos) override
    {
        iniciados << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
        return true;
    }
    bool executando(const QString &executavel) override { return emExecucao.contains(executavel, Qt::CaseInsensitive); }
    void espera(int ms) override { esperas += ms; }
};

// A failed QVERIFY in here is recorded but returns from this helper alone; the calling test goes
// on.
void escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// md5Esperado hashes this text, so it can change freely as long as it keeps a 4, the character
// that the altered library replaces.
const QByteArray kBiblioteca = QByteArrayLiteral("biblioteca do kit, versão 4.00 14");

} // namespace

class TstDocFiscais : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    ProcessosGravados m_processos;
    QStringList m_downloads;
    bool m_downloadOk = true;
    QByteArray m_baixado = QByteArrayLiteral("instalador");

    // The kit and data folders of the test, the digest of kind 1 only (unless semDigesto), the
    // download noted and written as m_downloadOk says (or failing outright with falhaDownload).
    struct Ambiente : DocFiscaisAmbiente {
        // Keeps just the reference, and the folders are asked of m_dir at each call, so init can
        // replace the folder under a living Ambiente.
        explicit Ambiente(TstDocFiscais &teste) : t(teste) {}
        // File names are joined straight onto these folders, so both must end with a slash.
        QString pastaKit() override { return t.m_dir->filePath(QStringLiteral("programa")) + QLatin1Char('/'); }
        QString pastaDados() override { return t.m_dir->filePath(QStringLiteral("dados")) + QLatin1Char('/'); }
        // An empty digest means that the kind has nothing to be compared with; the others come as
        // upper-case hex.
        QString md5Esperado(int tipo) override
        {
            return tipo == 1 && !semDigesto
                       ? QString::fromLatin1(QCryptographicHash::hash(kBiblioteca, QCryptographicHash::Md5).toHex().toUpper())
                       : QString();
        }
        bool download(const QString &instalador) override
        {
            // Thrown before the download is noted, so m_downloads stays empty in this case, unlike
            // a download that returns false.
            if (falhaDownload)
                throw std::runtime_error("sem rede");
            t.m_downloads << instalador;
            if (t.m_downloadOk)
                escreve(pastaDados() + instalador, t.m_baixado);
            return t.m_downloadOk;
        }
        KitProcessos &processos() override { return t.m_processos; }
        TstDocFiscais &t;
        bool semDigesto = false;
        bool falhaDownload = false;
    } m_ambiente{*this};
    DocFiscaisAmbiente &ambiente() { return m_ambiente; }
    QString kit() const { return m_dir->filePath(QStringLiteral("programa/zovNfeLibUNICODE.dll")); }
    QString instalador() const { return m_dir->filePath(QStringLiteral("dados/NFE_v4.00_14.exe")); }

private slots:
    // Also runs before each data row; replacing m_dir deletes the previous folder and its files.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/docfiscais-XXXXXX"));
        QDir(m_dir->path()).mkpath(QStringLiteral("programa"));
        QDir(m_dir->path()).mkpath(QStringLiteral("dados"));
        m_processos = ProcessosGravados();
        m_downloads.clear();
        m_downloadOk = true;
        m_ambiente.semDigesto = false;
        m_ambiente.falhaDownload = false;
    }

    void tabelaDoKit()
    {
        QCOMPARE(TDocFiscais::entrada(1)->descricao, QStringLiteral("A Nfe 4.00 14"));
        QCOMPARE(TDocFiscais::entrada(2)->instalador, QStringLiteral("NFCE_v6.00_10.exe"));
        QCOMPARE(TDocFiscais::entrada(3)->biblioteca, QStringLiteral("zovNFCeDataSetLib.dll"));
        // Kinds start at 1, and a number outside the table gives a null entry, which callers have
        // to test.
        QVERIFY(!TDocFiscais::entrada(0));
        QVERIFY(!TDocFiscais::entrada(4));
    }

    void verificacao_data()
    {
        QTest::addColumn<QByteArray>("biblioteca");       // empty: no library
        QTest::addColumn<QByteArray>("instaladorPronto");  // empty: no installer yet
        QTest::addColumn<bool>("downloadOk");
        QTest::addColumn<bool>("continua");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<bool>("iniciou");
        QTest::addColumn<QString>("erro");
        // Same length as the right library, so only the content can tell them apart.
        const QByteArray alterada = QByteArray(kBiblioteca).replace('4', '5');
        QTest::newRow("biblioteca certa segue") << kBiblioteca << QByteArray() << true << true << 0 << false << "";
        QTest::newRow("um byte diferente baixa e instala") << alterada << QByteArray() << true << false << 1 << true << "";
        // With no library there is nothing to hash, and that counts as a mismatch, not as a pass.
        QTest::newRow("biblioteca ausente nunca confere") << QByteArray() << QByteArray() << true << false << 1 << true << "";
        // An installer already in the data folder is enough to skip the download, so the count
        // stays 0.
        QTest::newRow("instalador já baixado roda sem download")
            << alterada << QByteArray("danificado") << true << false << 0 << true << "";
        QTest::newRow("download falho avisa e encerra")
            << alterada << QByteArray() << false << false << 1 << false
            << "Arquivo NFE_v4.00_14.exe corrompido, favor baixar novamente!";
    }
    void verificacao()
    {
        QFETCH(QByteArray, biblioteca);
        QFETCH(QByteArray, instaladorPronto);
        QFETCH(bool, downloadOk);
        QFETCH(bool, continua);
        QFETCH(int, downloads);
        QFETCH(bool, iniciou);
        QFETCH(QString, erro);
        if (!biblioteca.isEmpty())
            escreve(kit(), biblioteca);
        if (!instaladorPronto.isEmpty())
            escreve(instalador(), instaladorPronto);
        m_downloadOk = downloadOk;
        const QByteArray antes = biblioteca;

        MessageRecorder rec;
        TDocFiscais doc(*TSistema::GetInstance(), ambiente());
        // Kind 2 has no digest in Ambiente, so kind 1 alone decides the result.
        QCOMPARE(doc.validaVersao({1, 2}), continua);
        QCOMPARE(m_downloads.size(), downloads);
        QCOMPARE(m_processos.iniciados.size(), iniciou ? 1 : 0);
        if (iniciou) {
            QCOMPARE(m_processos.iniciados.first(), instalador() + QStringLiteral(" /SILENT"));
            QCOMPARE(m_processos.esperas, 1000);
            QCOMPARE(rec.texts(MessageKind::Information),
                     QStringList{QStringLiteral("A Nfe 4.00 14, será atualizada! \rDiretório Windows = ") +
                                 m_dir->filePath(QStringLiteral("programa")) +
                                 QStringLiteral("/\rArquivo de validação = zovNfeLibUNICODE.dll")});
        }
        QCOMPARE(rec.texts(MessageKind::Error), erro.isEmpty() ? QStringList() : QStringList{erro});
        // After a failed download no installer may stay behind, or the next start would find it
        // and skip the download.
        if (!erro.isEmpty())
            QVERIFY(!QFile::exists(instalador()));
        // The kit's own library is only read.
        if (!antes.isEmpty()) {
            QFile f(kit());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), antes);
        }
    }

    // With the installer already running, no second one is started and no message appears, but the
    // program still may not go on. Its file is not in the data folder, so one download is noted
    // all the same.
    void instaladorEmExecucaoEncerraSemIniciarOutro()
    {
        m_processos.emExecucao << QStringLiteral("NFE_v4.00_14.exe");
        MessageRecorder rec;
        TDocFiscais doc(*TSistema::GetInstance(), ambiente());
        QVERIFY(!doc.validaVersao({1}));
        QCOMPARE(m_downloads.size(), 1);
        QVERIFY(m_processos.iniciados.isEmpty());
        QVERIFY(rec.shown().isEmpty());
    }

    void semDigestoNoBuildNadaVerifica()
    {
        MessageRecorder rec;
        m_ambiente.semDigesto = true;
        TDocFiscais doc(*TSistema::GetInstance(), ambiente());
        // No kind has a digest here, so all pass. The list also holds 7, beyond the three kinds
        // that tabelaDoKit looks up, and it must not stop the start.
        QVERIFY(doc.validaVersao({1, 2, 3, 7}));
        QVERIFY(m_downloads.isEmpty());
        QVERIFY(rec.shown().isEmpty());
    }

    // An exception during the check lets the program start, whereas a download that returns false
    // ends it.
    void falhaDaVerificacaoNaoImpedeOInicio()
    {
        MessageRecorder rec;
        m_ambiente.falhaDownload = true;
        TDocFiscais doc(*TSistema::GetInstance(), ambiente());
        QVERIFY(doc.validaVersao({1}));
        QVERIFY(m_processos.iniciados.isEmpty());
    }
};

PDV_TEST_GUILESS_MAIN(TstDocFiscais)
#include "tst_docfiscais.moc"
