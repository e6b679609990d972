/*
 * Loads the browser engine's library on the first call and hands the same engine to later callers;
 * a failed load leaves the static pointer null, so the next call tries again.
 */
#include <navegador/motornavegador.h>

#include <core/modulosobdemanda.h>

Result<MotorNavegador *> motorNavegador()
{
    static MotorNavegador *motor = nullptr;
    if (motor)
        return motor;
    const QString nome = QStringLiteral("libpdv_navegador_web.so");
    using Fabrica = MotorNavegador *(*)();
    const Result<QFunctionPointer> f = funcaoDoModulo(nome, "pdv_motor_navegador",
                                                      reinterpret_cast<const void *>(&motorNavegador), QStringLiteral("navegador"));
    if (f.ok())
        motor = reinterpret_cast<Fabrica>(f.value())();
    if (motor)
        return motor;
    // The log line carries the loader's reason when the load itself failed.
    qWarning("Navegador embutido indisponível: %s", qPrintable(f.ok() ? nome : f.message()));
    return Failure(QStringLiteral("O navegador embutido não está instalado (%1).").arg(nome));
}
