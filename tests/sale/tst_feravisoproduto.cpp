// The product warning dialog offscreen: its buttons, keys, message placement and sound file.
#include <sale/feravisoproduto.h>
#include <sale/feravisoproduto_rules.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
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
        qputenv("PDV_DATA_ROOT", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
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
        QTest::newRow("pergunta Enter não confirma") << 1 << "enter" << false;
    }
    void resposta()
    {
        QFETCH(int, tipo);
        QFETCH(QString, acao);
        QFETCH(bool, esperado);
        MessageRecorder rec;
        bool okVisivel = false, simVisivel = false;
        rec.queueForm([&](QDialog *form) {
            auto *aviso = qobject_cast<TFrmFerAvisoProduto *>(form);
            if (!aviso)
                return -1;
            aviso->show();
            okVisivel = !aviso->BtnOk->isHidden();
            simVisivel = !aviso->BtnSim->isHidden();
            if (acao == QLatin1String("esc"))
                QTest::keyClick(aviso, Qt::Key_Escape);
            else if (acao == QLatin1String("enter"))
                QTest::keyClick(aviso, Qt::Key_Return);
            else
                aviso->findChild<QPushButton *>(acao)->click();
            return aviso->isVisible() ? int(QDialog::Rejected) : aviso->result();
        });
        QCOMPARE(ExibeAvisoProduto(QStringLiteral("Produto sem estoque!"), tipo), esperado);
        QCOMPARE(okVisivel, tipo != 1);
        QCOMPARE(simVisivel, tipo == 1);
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(rec.shown().first().title, QStringLiteral("FrmFerAvisoProduto"));
    }

    void posicaoDaMensagem()
    {
        QCOMPARE(AvisoProduto::topoMensagem(QStringLiteral("uma linha")), 152);
        QCOMPARE(AvisoProduto::topoMensagem(QStringLiteral("a\nb\nc")), 120);
        QCOMPARE(AvisoProduto::topoMensagem(QStringLiteral("a\nb\nc\nd")), 32);
        TFrmFerAvisoProduto uma(nullptr, QStringLiteral("uma linha"), 0);
        TFrmFerAvisoProduto quatro(nullptr, QStringLiteral("a\nb\nc\nd"), 0);
        QVERIFY(uma.LblMensagem->y() > quatro.LblMensagem->y());
        QCOMPARE(uma.LblMensagem->toPlainText(), QStringLiteral("uma linha"));
        QCOMPARE(uma.size(), QSize(698, 362));
    }

    void som()
    {
        QStringList tocados;
        TFrmFerAvisoProduto::SetTocaSom([&](const QString &arquivo) { tocados << arquivo; });
        const QString pasta = m_dir.filePath(QStringLiteral("sons"));
        QDir().mkpath(pasta);
        QVERIFY(AvisoProduto::arquivoSom(pasta).isEmpty());
        {
            TFrmFerAvisoProduto semSom(nullptr, QStringLiteral("x"), 0);
            semSom.show();
            QVERIFY(semSom.ArquivoSom().isEmpty());
        }
        QVERIFY(tocados.isEmpty());
        QFile f(QDir(pasta).filePath(QStringLiteral("Erro.wav")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        f.close();
        QCOMPARE(AvisoProduto::arquivoSom(pasta), f.fileName());
        TFrmFerAvisoProduto::SetTocaSom({});
    }
};

PDV_TEST_MAIN(TstFerAvisoProduto)
#include "tst_feravisoproduto.moc"
