/*
 * Drives the connection screen and its connection editor as real widgets, over temporary folders
 * and a copied template database. Before each test init points the program's folders at a fresh
 * root and installs the factories, then builds the data module that the screens are given; cleanup
 * undoes this in reverse. The tests find widgets by object name, press buttons and keys, and then
 * check both the rules object behind the screen and the list file left on disk.
 */
#include <shell/acesso.h>
#include <shell/carregapropriedades.h>
#include <shell/conexao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/sistema.h>
#include <schema/versaosistema.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

class TstAcesso : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    // Rebuilt for every test. cleanup resets it while the temporary folder and m_versao, whose
    // address the version objects receive, still exist.
    std::unique_ptr<TFrmDM> m_dm;
    TestSupport::VersaoRecorder m_versao;

    // Ends in a slash, so the tests append file names to it directly.
    QString pastaDados() const { return m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo/")); }
    // No update service, the support password right, nothing downloaded or started.
    struct Servicos : AcessoServicos {
        AtualizacaoService *atualizacao() override { return nullptr; }
        bool pedeSenhaSuporte(const QString &) override { return true; }
        bool downloadBase(const QString &, const QString &) override { return false; }
        bool executa(const QString &, const QStringList &) override { return false; }
        QString contrato() override { return QString(); }
    } m_servicos;
    AcessoServicos &servicos() { return m_servicos; }

private slots:
    void initTestCase() { TestSupport::useTestLockFolder(); }
    void init()
    {
        // Assigning a new folder deletes the previous test's one with its contents, so no list
        // file or database carries over.
        m_roots = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/acessotela-XXXXXX"));
        for (const char *raiz : {"data", "user", "docs", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        // The loop has already published this folder as PDV_DOCS_ROOT; the same path is set under
        // the longer name too.
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        TFrmDMFactories &f = TFrmDM::Factories();
        // Starting from default factories drops anything set earlier. f is a reference to the
        // shared object, so these assignments have to come before the TFrmDM below is built.
        f = TFrmDMFactories();
        f.versaoPrograma = QString::fromLatin1(kVersaoPrograma);
        f.versao = [this](const QString &v) {
            auto e = std::make_shared<TVersaoPAF>(*TSistema::GetInstance(), v);
            e->setInteraction(&m_versao);
            return e;
        };
        f.carregaPropriedades = TPropriedades::Carrega;
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
    }
    void cleanup()
    {
        // The module goes first, while the factory that captured this object is still in place.
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
    }

    void telaRealMostraAConexaoEFechaComOk()
    {
        QDir().mkpath(pastaDados());
        QString erro;
        // With a database already at the default place, the list made on the first load points at
        // it and OK has something to connect to.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(pastaDados() + QStringLiteral("ViduRID.fdb"), &erro), qPrintable(erro));
        MessageRecorder rec;
        // The 1 builds the screen that loads the list; the splash test below passes 0 and gets
        // neither a list nor a file.
        TFrmAcesso tela(*m_dm, 1, nullptr, servicos());
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("Acessando..."));
        QCOMPARE(tela.size(), QSize(960, 700));
        QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("LblVersao"))->text(), QString::fromLatin1(kVersaoPrograma));
        QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("LblConexao"))->text(), QStringLiteral("vezidazozo"));
        QVERIFY(QFile::exists(pastaDados() + QStringLiteral("Conexao.ini")));
        // The screen was opened with show, not exec, so the click runs to its end here and
        // result() can be read straight after it.
        tela.BtnOkClick();
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('\n'))));
        QCOMPARE(tela.result(), int(QDialog::Accepted));
        QCOMPARE(tela.rules().conexaoLembrada(), QStringLiteral("vezidazozo"));
    }

    void splashNaoCarregaALista()
    {
        TFrmAcesso splash(*m_dm, 0, nullptr, servicos());
        splash.show();
        // Loading the list writes Conexao.ini as a side effect, so the missing file and the closed
        // dataset each show that nothing was loaded.
        QVERIFY(!QFile::exists(pastaDados() + QStringLiteral("Conexao.ini")));
        QVERIFY(!splash.rules().CDSConexao().Active());
    }

    void editorIncluiConexaoESalvaALista()
    {
        MessageRecorder rec;
        // This handler plays the user once the screen opens the editor. The negative codes mark
        // where it stopped: -1 when F2 did not bring up the edit tab, -2 when the second F8 did
        // not return the editor to status 0.
        rec.queueForm([](QDialog *form) {
            auto *editor = qobject_cast<TFrmConexao *>(form);
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            QTest::keyClick(editor, Qt::Key_F2);
            if (!editor->findChild<QTabWidget *>(QStringLiteral("GrpConexao"))->isVisible())
                return -1;
            QTest::keyClick(editor, Qt::Key_F8);  // no name yet
            // Typed in lower case but expected as MATRIZ in the screen and in the file, while the
            // database path typed next keeps its case.
            editor->findChild<QLineEdit *>(QStringLiteral("DBENome"))->setText(QStringLiteral("matriz"));
            editor->findChild<QLineEdit *>(QStringLiteral("DBEBANCO"))->setText(QStringLiteral("servidor/3050:/base/loja.fdb"));
            QTest::keyClick(editor, Qt::Key_F8);
            return editor->rules().mStatus() == 0 ? int(QDialog::Accepted) : -2;
        });
        TFrmAcesso tela(*m_dm, 1, nullptr, servicos());
        tela.show();
        tela.BtnConexaoClick();
        // This single message comes from the first F8, pressed with the name empty; the second one
        // must add none.
        QCOMPARE(rec.texts(MessageKind::Information), QStringList{QStringLiteral("Favor Informar Nome da Conexão!")});
        QCOMPARE(tela.conexaoTexto(), QStringLiteral("MATRIZ"));

        TAcessoRules outra(*m_dm, servicos());
        outra.CriaListaConexao();
        // A second rules object reads the list from disk, so the edit must have been saved. The
        // two records are the default vezidazozo entry made on the first load and the new MATRIZ.
        QCOMPARE(outra.CDSConexao().RecordCount(), 2);
        QVERIFY(outra.CDSConexao().Locate(QStringLiteral("Nome"), QStringLiteral("MATRIZ")));
        QCOMPARE(outra.CDSConexao().FieldByName(QStringLiteral("Banco"))->AsString(),
                 QStringLiteral("servidor/3050:/base/loja.fdb"));
    }
};

PDV_TEST_MAIN(TstAcesso)
#include "tst_acesso.moc"
