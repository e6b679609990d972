// The registrations reach the embedded browser without loading its engine: QtWebEngine comes in
// only when a look-up first opens a browser, so the program starts without it.
#include <navegador/motornavegador.h>

#include <tests/support/testmain.h>
#include <tests/support/testsupport.h>
#include <QtTest/QTest>

class TstNavegadorSobDemanda : public QObject {
    Q_OBJECT
private slots:
    void motorCarregadoNoPrimeiroUso()
    {
        QVERIFY(TestSupport::bibliotecaCarregada("libpdv_navegador.so"));
        QVERIFY(!TestSupport::bibliotecaCarregada("libQt6WebEngineCore"));
        QVERIFY(!TestSupport::bibliotecaCarregada("libpdv_navegador_web"));
        const Result<MotorNavegador *> motor = motorNavegador();
        QVERIFY2(motor.ok(), qPrintable(motor.message()));
        QVERIFY(TestSupport::bibliotecaCarregada("libpdv_navegador_web"));
        QVERIFY(TestSupport::bibliotecaCarregada("libQt6WebEngineCore"));
        // Loaded once for the run.
        QCOMPARE(motorNavegador().value(), motor.value());
    }
};

PDV_TEST_MAIN(TstNavegadorSobDemanda)
#include "tst_navegadorsobdemanda.moc"
