// The program's wait window over a silent integrator: a request without a screen of its own shows
// what it waits for and how long while it blocks, and the window goes when the wait ends; a
// request whose screen shows its own wait leaves the program's window alone. A post to a silent
// authority shows it the same way, with the timers of the screen still running.
#include <shell/esperaprograma.h>

#include <platform/fiscalxml/zovvira.h>
#include <sat/pdvintegrador.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace {

// A screen's own wait: only counts what it was shown.
class EsperaDaTelaTeste : public TEsperaIntegrador {
public:
    void AguardandoIntegrador(const QString &, int, int) override { ++vezes; }
    void FimEsperaIntegrador() override {}
    int vezes = 0;
};

} // namespace

class TstEsperaPrograma : public QObject {
    Q_OBJECT

private slots:
    void integradorSemResposta_data()
    {
        QTest::addColumn<bool>("esperaDaTela");
        QTest::newRow("sem tela própria") << false;
        QTest::newRow("com a espera da tela") << true;
    }
    void integradorSemResposta()
    {
        QFETCH(bool, esperaDaTela);
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/espera-XXXXXX"));
        QDir().mkpath(pasta.filePath(QStringLiteral("Input")));
        QDir().mkpath(pasta.filePath(QStringLiteral("Output")));
        TEsperaPrograma espera;
        TPdvIntegrador::DefineEsperaPrograma(&espera);
        const auto semEspera = qScopeGuard([] { TPdvIntegrador::DefineEsperaPrograma(nullptr); });
        EsperaDaTelaTeste daTela;
        TPdvIntegrador integrador;
        integrador.SetPastaInput(pasta.filePath(QStringLiteral("Input")));
        integrador.SetPastaOutput(pasta.filePath(QStringLiteral("Output")));
        // One second of the exchange is 10 ms: the 30 s of the wait take 300 ms.
        integrador.ComandoIntegrador().MilissegundosPorSegundo = 10;
        if (esperaDaTela)
            integrador.Espera = &daTela;
        QString visto;
        bool visivel = false;
        QObject linha;  // the look ends with this row: a later row must not run it on freed locals
        QTimer::singleShot(120, &linha, [&] {
            visto = espera.Texto();
            visivel = espera.Janela() && espera.Janela()->isVisible();
        });
        integrador.NomeComponente = QStringLiteral("MF-e");
        integrador.NomeMetodo = QStringLiteral("EnviarDadosVenda");
        try {
            integrador.Enviar(true);
        } catch (const std::exception &) {
            // "Sem Resposta do Integrador": the silent integrator is what this test makes.
        }
        if (esperaDaTela) {
            QVERIFY(daTela.vezes > 0);
            QCOMPARE(visto, QString());
            QVERIFY(!visivel);
        } else {
            QVERIFY2(visto.startsWith(QStringLiteral("Aguardando resposta do Integrador (EnviarDadosVenda)... ")),
                     qPrintable(visto));
            QVERIFY2(visto.endsWith(QStringLiteral(" de 30 s")), qPrintable(visto));
            QVERIFY(visivel);
        }
        QCOMPARE(espera.Texto(), QString());
        QVERIFY(!espera.Janela() || !espera.Janela()->isVisible());
    }

    void autoridadeCalada()
    {
        QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/espera-XXXXXX"));
        QString erro;
        QVERIFY2(TestSupport::makePkcs12(pasta.path(), QStringLiteral("LOJA"),
                                         QStringLiteral("LOJA DE ROUPAS LTDA:12345678000100"),
                                         QStringLiteral("segredo-123"), &erro),
                 qPrintable(erro));
        TEsperaPrograma espera;
        TEsperaExterna::DefinePrograma(&espera);
        const auto semEspera = qScopeGuard([] { TEsperaExterna::DefinePrograma(nullptr); });
        // Takes the connection and the request, never answers.
        QTcpServer calada;
        QVERIFY(calada.listen(QHostAddress::LocalHost));
        TzovVirA vira{CertificateStore(pasta.path())};
        SignerSettings assinatura;
        assinatura.certificateName = QStringLiteral("LOJA");
        assinatura.certificatePassword = "segredo-123";
        vira.setSignerSettings(assinatura);
        vira.httpSettings().timeoutMs = 3000;
        QString visto;
        bool visivel = false;
        QObject linha;  // the look ends with this row: a later row must not run it on freed locals
        QTimer::singleShot(1600, &linha, [&] {
            visto = espera.Texto();
            visivel = espera.Janela() && espera.Janela()->isVisible();
        });
        try {
            vira.PostSOAP(QStringLiteral("http://127.0.0.1:%1/ws/NFeAutorizacao4.asmx").arg(calada.serverPort()),
                          QStringLiteral("<a/>"), QStringLiteral("nfeAutorizacaoLote"));
            QFAIL("a silent server answered");
        } catch (const EFiscalSemResposta &) {
            // "Tempo esgotado": the silent authority is what this test makes.
        }
        QVERIFY2(visto.startsWith(QStringLiteral("Aguardando resposta de 127.0.0.1 (nfeAutorizacaoLote)... ")),
                 qPrintable(visto));
        QVERIFY2(visto.endsWith(QStringLiteral(" de 3 s")), qPrintable(visto));
        QVERIFY(visivel);
        QCOMPARE(espera.Texto(), QString());
        QVERIFY(!espera.Janela()->isVisible());
    }
};

PDV_TEST_MAIN(TstEsperaPrograma)
#include "tst_esperaprograma.moc"
