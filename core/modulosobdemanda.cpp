#include <core/modulosobdemanda.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

#include <dlfcn.h>

namespace {

// The folder of the library (or, in a static build, the program) holding `ancora`: dlopen by a
// bare name would search from Qt's own library.
QString pastaDaBiblioteca(const void *ancora)
{
    Dl_info info{};
    if (!ancora || dladdr(ancora, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

Result<QFunctionPointer> funcaoDoModulo(const QString &nome, const char *simbolo, const void *ancora,
                                        const QString &pastaNoBuild)
{
    const QString programa = QCoreApplication::applicationDirPath();
    const QStringList pastas{pastaDaBiblioteca(ancora), programa, programa + QStringLiteral("/../") + pastaNoBuild};
    QString erro;
    for (const QString &pasta : pastas) {
        if (pasta.isEmpty() || !QFileInfo::exists(QDir(pasta).filePath(nome)))
            continue;
        QLibrary biblioteca(QDir(pasta).filePath(nome));
        biblioteca.setLoadHints(QLibrary::PreventUnloadHint);
        if (QFunctionPointer f = biblioteca.resolve(simbolo))
            return f;
        erro = biblioteca.errorString();
    }
    return Failure(erro.isEmpty() ? nome : erro);
}
