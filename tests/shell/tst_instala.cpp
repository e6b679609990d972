// The installer's step for a station, run as the shop runs it: its printer's identity and the
// support password it keeps.
#include <access/senhasuporte.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class TstInstala : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;

    // The installer's exit code and what it said.
    int instala(const QStringList &args, const QByteArray &entrada, QString *saida)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestSupport::buildPath("PDV_INSTALA"), args);
        p.write(entrada);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        *saida = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }

private slots:
    void init()
    {
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/instala-XXXXXX"));
        QVERIFY(m_roots->isValid());
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        qunsetenv("PDV_SUPPORT_PASSWORD");
    }

    // A further station's printer takes its serial only before anything was made for another.
    void identidadeDoEcf_data()
    {
        QTest::addColumn<QString>("antes"); // "", "memoria" (the printer started) or "auxiliar" (the file made)
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("diz");
        QTest::addColumn<QString>("serieFinal");
        QTest::newRow("estação nova") << "" << 0 << "Arquivo auxiliar criado"
                                      << "EM010000000000000002";
        QTest::newRow("impressora já iniciada") << "memoria" << 1 << "já tem memória"
                                                << "EM010000000000000001";
        QTest::newRow("arquivo auxiliar de outro ECF") << "auxiliar" << 1 << "já é do ECF EM010000000000000001"
                                                       << "EM010000000000000001";
    }
    void identidadeDoEcf()
    {
        QFETCH(QString, antes);
        QFETCH(int, codigo);
        QFETCH(QString, diz);
        QFETCH(QString, serieFinal);
        QString saida;
        if (!antes.isEmpty()) {
            QCOMPARE(instala({}, {}, &saida), 0);
            // Only the printer's memory, or only the file, is left of that first install.
            if (antes == QLatin1String("auxiliar"))
                QVERIFY(QDir(EcfEmulator::defaultFolder()).removeRecursively());
            else
                QVERIFY(QFile::remove(
                    m_roots->filePath(QStringLiteral("user/AppData/Roaming/Zelto/vezidazozo/ArquivoAuxiliar.aax"))));
        }
        QCOMPARE(instala({QStringLiteral("--ecf-serie"), QStringLiteral("EM010000000000000002"),
                          QStringLiteral("--ecf-numero"), QStringLiteral("2")},
                         {}, &saida),
                 codigo);
        QVERIFY2(saida.contains(diz), qPrintable(saida));
        EcfEmulator ecf;
        ecf.Ativar();
        QCOMPARE(ecf.NumSerie(), serieFinal);
    }

    // The prompt compares at most 8 characters: what could never be typed is refused.
    void senhaDeSuporte_data()
    {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("abre");
        QTest::newRow("gravada") << QByteArray("Loja2024\n") << 0 << "loja2024" << true;
        QTest::newRow("vazia") << QByteArray("  \n") << 1 << "" << false;
        QTest::newRow("longa demais") << QByteArray("senhamuitolonga\n") << 1 << "senhamui" << false;
    }
    void senhaDeSuporte()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(int, codigo);
        QFETCH(QString, digitada);
        QFETCH(bool, abre);
        QString saida;
        QCOMPARE(instala({QStringLiteral("--senha-suporte")}, entrada, &saida), codigo);
        const QString arquivo = m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo/Credenciais.ini"));
        if (codigo == 0)
            QCOMPARE(QFile::permissions(arquivo) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        MessageRecorder rec;
        rec.queueInput(digitada);
        QCOMPARE(pedeSenhaSuporteInput(QStringLiteral("Senha")), abre);
    }
};

PDV_TEST_MAIN(TstInstala)
#include "tst_instala.moc"
