// The registrations reach the embedded browser without loading its engine: QtWebEngine comes in
// only when a look-up first opens a browser, so the program starts without it.
#include <navegador/motornavegador.h>

#include <tests/support/testmain.h>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>

#include <link.h>

namespace {

bool carregada(const char *prefixo)
{
    struct Busca {
        const char *prefixo;
        bool achou = false;
    } busca{prefixo};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *dados) {
            auto *b = static_cast<Busca *>(dados);
            if (QFileInfo(QFile::decodeName(info->dlpi_name)).fileName().startsWith(QLatin1String(b->prefixo)))
                b->achou = true;
            return 0;
        },
        &busca);
    return busca.achou;
}

} // namespace

class TstNavegadorSobDemanda : public QObject {
    Q_OBJECT
private slots:
    void motorCarregadoNoPrimeiroUso()
    {
        QVERIFY(carregada("libpdv_navegador.so"));
        QVERIFY(!carregada("libQt6WebEngineCore"));
        QVERIFY(!carregada("libpdv_navegador_web"));
        const Result<MotorNavegador *> motor = motorNavegador();
        QVERIFY2(motor.ok(), qPrintable(motor.message()));
        QVERIFY(carregada("libpdv_navegador_web"));
        QVERIFY(carregada("libQt6WebEngineCore"));
        // Loaded once for the run.
        QCOMPARE(motorNavegador().value(), motor.value());
    }
};

PDV_TEST_MAIN(TstNavegadorSobDemanda)
#include "tst_navegadorsobdemanda.moc"
