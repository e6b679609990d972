/*
 * Fills a destination folder with the files it lacks from a source folder, subfolders included,
 * and finds out which folder holds the program's own files. Presence alone decides: a target that
 * exists is left as it is, whatever its content, so repeated runs copy just what is still absent.
 */
#include <kit/nfce/zovnfceinstalacao.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtDebug>

namespace nfce {

int InstalarArquivosNFCe(const QString &aPastaPrograma, const QString &aPastaData)
{
    return InstalarArquivosDaPasta(QDir(aPastaPrograma).filePath(QStringLiteral("NFCe")),
                                   QDir(aPastaData).filePath(QStringLiteral("NFCe")));
}

QString PastaComArquivosDoPrograma(const QString &aPastaPrograma, const QString &aNome)
{
    if (QFileInfo(QDir(aPastaPrograma).filePath(aNome)).isDir())
        return aPastaPrograma;
    // applicationDirPath needs a live application object; without one the path stays empty and
    // only the program folder is considered.
    const QString executavel = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!executavel.isEmpty() && QFileInfo(QDir(executavel).filePath(aNome)).isDir())
        return executavel;
    qWarning().noquote() << QStringLiteral("Pasta %1 do programa não encontrada em %2 nem em %3")
                                .arg(aNome, QDir::toNativeSeparators(aPastaPrograma),
                                     QDir::toNativeSeparators(executavel));
    return aPastaPrograma;
}

int InstalarArquivosDaPasta(const QString &aOrigem, const QString &aDestino)
{
    const QDir origem(aOrigem);
    if (!origem.exists())
        return 0;
    const QDir destino(aDestino);
    int copiados = 0;
    QDirIterator it(origem.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QString relativo = origem.relativeFilePath(arquivo);
        // The name is tested as well, because QDir::Files leaves dot files out only where the
        // platform counts them as hidden.
        if (QFileInfo(arquivo).fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString alvo = destino.filePath(relativo);
        if (QFileInfo::exists(alvo))
            continue;
        // Written under a temporary name first, so an interrupted start leaves no half file.
        const QString temporario = alvo + QStringLiteral(".tmp");
        // QFile::copy refuses to overwrite, so a temporary file left by an interrupted run would
        // block this file for good.
        QFile::remove(temporario);
        // The subfolder must exist before the copy, and the rename comes last.
        if (!QDir().mkpath(QFileInfo(alvo).path()) || !QFile::copy(arquivo, temporario) || !QFile::rename(temporario, alvo)) {
            QFile::remove(temporario);
            qWarning().noquote() << QStringLiteral("Não foi possível instalar %1 em %2").arg(relativo, destino.path());
            continue;
        }
        ++copiados;
    }
    return copiados;
}

} // namespace nfce
