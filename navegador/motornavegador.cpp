#include <navegador/motornavegador.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

#include <dlfcn.h>

namespace {

// The folder of the library (or, in a static build, the program) this code was linked into: the
// engine's library is built beside it. dlopen by a bare name would search from Qt's own library.
QString pastaDestaBiblioteca()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&motorNavegador), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

Result<MotorNavegador *> motorNavegador()
{
    static MotorNavegador *motor = nullptr;
    if (motor)
        return motor;
    const QString nome = QStringLiteral("libpdv_navegador_web.so");
    // Beside libpdv_navegador; in a static build, beside the program or in the build's navegador folder.
    const QString programa = QCoreApplication::applicationDirPath();
    const QStringList pastas{pastaDestaBiblioteca(), programa, programa + QStringLiteral("/../navegador")};
    QString erro;
    for (const QString &pasta : pastas) {
        if (pasta.isEmpty() || !QFileInfo::exists(QDir(pasta).filePath(nome)))
            continue;
        // Kept loaded for the run: the views it made live on in Qt's event loop.
        QLibrary biblioteca(QDir(pasta).filePath(nome));
        biblioteca.setLoadHints(QLibrary::PreventUnloadHint);
        using Fabrica = MotorNavegador *(*)();
        if (auto fabrica = reinterpret_cast<Fabrica>(biblioteca.resolve("pdv_motor_navegador"))) {
            motor = fabrica();
            if (motor)
                return motor;
        }
        erro = biblioteca.errorString();
    }
    qWarning("Navegador embutido indisponível: %s", qPrintable(erro.isEmpty() ? nome : erro));
    return Failure(QStringLiteral("O navegador embutido não está instalado (%1).").arg(nome));
}
