// The product warning dialog offscreen: its buttons, keys, message placement and alert sound.
#include <sale/feravisoproduto.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/somalerta.h>

#include <core/sistema.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

class TstFerAvisoProduto : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/aviso-XXXXXX")};

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before any test here asks TSistema for its data path, where two tests write and
        // delete Erro.wav.
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    }

    // The sound system comes in with the first warning that has a sound, not with the sale.
    void multimediaCarregadoNoPrimeiroSom()
    {
        QVERIFY(TestSupport::bibliotecaCarregada("libpdv_sale.so"));
        // Holds only while no earlier test has given a real player a file, so this test has to
        // stay ahead of the others: Qt Test runs the slots in declaration order.
        QVERIFY(!TestSupport::bibliotecaCarregada("libQt6Multimedia"));
        TSomAlertaQt som;
        // Playing with nothing loaded must not pull the sound library in; only Carrega with a file
        // does, as the checks below show.
        som.Toca();
        QVERIFY(!TestSupport::bibliotecaCarregada("libpdv_sale_som"));
        QVERIFY(gravaWav(m_dir.filePath(QStringLiteral("primeiro.wav"))));
        som.Carrega(m_dir.filePath(QStringLiteral("primeiro.wav")));
        QVERIFY(TestSupport::bibliotecaCarregada("libpdv_sale_som"));
        QVERIFY(TestSupport::bibliotecaCarregada("libQt6Multimedia"));
    }

    void resposta_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("acao");   // button name, or "esc" / "enter"
        QTest::addColumn<bool>("esperado");

        QTest::newRow("aviso OK") << 0 << "BtnOk" << true;
        QTest::newRow("aviso Enter") << 0 << "enter" << true;
        QTest::newRow("aviso Esc") << 0 << "esc" << false;
        QTest::newRow("pergunta Sim") << 1 << "BtnSim" << true;
        QTest::newRow("pergunta Não") << 1 << "BtnNao" << false;
        // Enter must not answer yes to a question; whether it leaves the dialog open or rejects
        // it, the expected answer is false.
        QTest::newRow("pergunta Enter não confirma") << 1 << "enter" << false;
    }
    void resposta()
    {
        QFETCH(int, tipo);
        QFETCH(QString, acao);
        QFETCH(bool, esperado);
        MessageRecorder rec;
        bool okVisivel = false, simVisivel = false;
        // Runs while ExibeAvisoProduto is showing the form, so the two flags are filled by
        // reference here and compared after the call returns.
        rec.queueForm([&](QDialog *form) {
            auto *aviso = qobject_cast<TFrmFerAvisoProduto *>(form);
            if (!aviso)
                return -1;
            aviso->show();
            // isHidden reads the button's own hide state, so the answer doesn't depend on whether
            // its parent is on screen.
            okVisivel = !aviso->BtnOk->isHidden();
            simVisivel = !aviso->BtnSim->isHidden();
            if (acao == QLatin1String("esc"))
                QTest::keyClick(aviso, Qt::Key_Escape);
            else if (acao == QLatin1String("enter"))
                QTest::keyClick(aviso, Qt::Key_Return);
            else
                aviso->findChild<QPushButton *>(acao)->click();
            // A key that doesn't close the dialog leaves it visible; that counts as Rejected, so
            // the test ends with false instead of waiting for an answer.
            return aviso->isVisible() ? int(QDialog::Rejected) : aviso->result();
        });
        QCOMPARE(ExibeAvisoProduto(*TSistema::GetInstance(), QStringLiteral("Produto sem estoque!"), tipo), esperado);
        QCOMPARE(okVisivel, tipo != 1);
        QCOMPARE(simVisivel, tipo == 1);
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(rec.shown().first().title, QStringLiteral("FrmFerAvisoProduto"));
    }

    void posicaoDaMensagem()
    {
        // More lines start higher: one line at 152, three at 120, four at 32, so the fourth line
        // alone moves the text up by 88.
        QCOMPARE(AvisoProduto::topoMensagem(QStringLiteral("uma linha")), 152);
        QCOMPARE(AvisoProduto::topoMensagem(QStringLiteral("a\nb\nc")), 120);
        QCOMPARE(AvisoProduto::topoMensagem(QStringLiteral("a\nb\nc\nd")), 32);
        TFrmFerAvisoProduto uma(nullptr, *TSistema::GetInstance(), QStringLiteral("uma linha"), 0);
        TFrmFerAvisoProduto quatro(nullptr, *TSistema::GetInstance(), QStringLiteral("a\nb\nc\nd"), 0);
        QVERIFY(uma.LblMensagem->y() > quatro.LblMensagem->y());
        QCOMPARE(uma.LblMensagem->toPlainText(), QStringLiteral("uma linha"));
        QCOMPARE(uma.size(), QSize(698, 362));
    }

    void arquivoSom()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("sons"));
        QDir().mkpath(pasta);
        QVERIFY(AvisoProduto::arquivoSom(pasta).isEmpty());
        QFile f(QDir(pasta).filePath(QStringLiteral("Erro.wav")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Four bytes are no playable sound, but the lookup goes by the file's presence, not its
        // content.
        f.write("RIFF");
        f.close();
        QCOMPARE(AvisoProduto::arquivoSom(pasta), f.fileName());
    }

    void som_data()
    {
        QTest::addColumn<bool>("comArquivo");
        QTest::newRow("sem Erro.wav") << false;
        QTest::newRow("com Erro.wav") << true;
    }
    void som()
    {
        QFETCH(bool, comArquivo);
        const QString arquivo = QDir(TSistema::GetInstance()->GetPathData()).filePath(QStringLiteral("Erro.wav"));
        // A failed check leaves the test before its last remove, so a file from an earlier row
        // could still be here and spoil the row without one.
        QFile::remove(arquivo);
        if (comArquivo)
            QVERIFY(gravaWav(arquivo));
        // Declared outside the block because the recorder keeps references to both and the dialog
        // owns the recorder; they can still be read once the dialog is gone.
        QStringList carregados;
        int tocados = 0;
        {
            TFrmFerAvisoProduto aviso(nullptr, *TSistema::GetInstance(), QStringLiteral("x"), 0,
                                      std::make_unique<SomGravado>(carregados, tocados));
            QCOMPARE(carregados, comArquivo ? QStringList{arquivo} : QStringList{});
            // Building the dialog only loads the sound; showing it plays it, once.
            QCOMPARE(tocados, 0);
            aviso.show();
            QCOMPARE(tocados, comArquivo ? 1 : 0);
            QCOMPARE(aviso.ArquivoSom(), comArquivo ? arquivo : QString());
        }
        QCOMPARE(carregados.size(), comArquivo ? 1 : 0);
        QFile::remove(arquivo);
    }

    // The station's player on a machine without a sound card (as here): it neither crashes nor
    // holds the warning up, with a good file, a broken one, or nothing loaded, nor the warning
    // after it.
    void somDaEstacao_data()
    {
        QTest::addColumn<QString>("conteudo");   // "wav", "quebrado" or "" (nothing loaded)
        QTest::newRow("nada carregado") << "";
        QTest::newRow("wav") << "wav";
        QTest::newRow("arquivo quebrado") << "quebrado";
        // Depends on the row order: it writes its own good file, but runs right after the broken
        // one in the same process.
        QTest::newRow("wav depois do quebrado") << "wav";
    }
    void somDaEstacao()
    {
        QFETCH(QString, conteudo);
        // Each row gets its own file: "arquivo quebrado" becomes estacao-arquivo-quebrado.wav.
        const QString arquivo = m_dir.filePath(QStringLiteral("estacao-%1.wav").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        if (conteudo == QLatin1String("wav")) {
            QVERIFY(gravaWav(arquivo));
        } else if (conteudo == QLatin1String("quebrado")) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF");
        }
        QElapsedTimer relogio;
        relogio.start();
        {
            TSomAlertaQt som;
            if (!conteudo.isEmpty())
                som.Carrega(arquivo);
            som.Toca();
            som.Toca();   // again at once: stops the first play
            QTest::qWait(300);
        }
        // Read after the block, so the limit covers the player's destruction as well as loading,
        // playing and the 300 ms wait.
        QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
        // A second warning after that one, as the till shows them one after the other.
        relogio.restart();
        {
            TSomAlertaQt outro;
            if (!conteudo.isEmpty())
                outro.Carrega(arquivo);
            outro.Toca();
            QTest::qWait(100);
        }
        QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
    }

    // The dialog with its own player and the data folder's Erro.wav, as the program shows it.
    void avisoComSomDaEstacao()
    {
        const QString arquivo = QDir(TSistema::GetInstance()->GetPathData()).filePath(QStringLiteral("Erro.wav"));
        QVERIFY(gravaWav(arquivo));
        MessageRecorder rec;
        rec.queueForm([](QDialog *form) {
            form->show();
            QTest::qWait(100);
            return int(QDialog::Accepted);
        });
        QVERIFY(ExibeAvisoProduto(*TSistema::GetInstance(), QStringLiteral("Produto sem estoque!"), 0));
        QCOMPARE(rec.shown().size(), 1);
        QFile::remove(arquivo);
    }

private:
    // Records what the dialog asks of its player.
    class SomGravado : public TSomAlerta {
    public:
        SomGravado(QStringList &carregados, int &tocados) : m_carregados(carregados), m_tocados(tocados) {}
        void Carrega(const QString &arquivo) override { m_carregados << arquivo; }
        void Toca() override { ++m_tocados; }

    private:
        QStringList &m_carregados;
        int &m_tocados;
    };

    // A tenth of a second of 8 kHz mono 16-bit silence.
    static bool gravaWav(const QString &arquivo)
    {
        // 800 samples at 8000 a second last 0.1 s; at two bytes each they make 1600 bytes of data.
        const quint32 amostras = 800, dados = amostras * 2;
        QByteArray wav;
        QDataStream out(&wav, QIODevice::WriteOnly);
        // WAV numbers are little-endian, while QDataStream writes big-endian by default.
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 36 of remaining headers plus 1600 of
        // data give 1636, for a file of 1644 bytes.
        out << quint32(36 + dados);
        out.writeRawData("WAVEfmt ", 8);
        // Format block: 16 bytes long, PCM, one channel, 8000 samples and 16000 bytes a second, 2
        // bytes a sample, 16 bits.
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
            << quint16(16);
        out.writeRawData("data", 4);
        out << dados;
        wav.append(QByteArray(int(dados), '\0'));
        QFile f(arquivo);
        // A short write also counts as failure; the file is closed on return, so callers can load
        // it at once.
        return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
    }
};

PDV_TEST_MAIN(TstFerAvisoProduto)
#include "tst_feravisoproduto.moc"
