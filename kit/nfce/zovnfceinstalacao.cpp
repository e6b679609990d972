#include <kit/nfce/zovnfceinstalacao.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtDebug>

namespace nfce {

int InstalarArquivosNFCe(const QString &aPastaPrograma, const QString &aPastaData)
{
    const QDir origem(QDir(aPastaPrograma).filePath(QStringLiteral("NFCe")));
    if (!origem.exists())
        return 0;
    const QDir destino(QDir(aPastaData).filePath(QStringLiteral("NFCe")));
    int copiados = 0;
    QDirIterator it(origem.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QString relativo = origem.relativeFilePath(arquivo);
        if (QFileInfo(arquivo).fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString alvo = destino.filePath(relativo);
        if (QFileInfo::exists(alvo))
            continue;
        // Written under a temporary name first, so an interrupted start leaves no half file.
        const QString temporario = alvo + QStringLiteral(".tmp");
        QFile::remove(temporario);
        if (!QDir().mkpath(QFileInfo(alvo).path()) || !QFile::copy(arquivo, temporario) || !QFile::rename(temporario, alvo)) {
            QFile::remove(temporario);
            qWarning().noquote() << QStringLiteral("NFC-e: não foi possível instalar %1 em %2").arg(relativo, destino.path());
            continue;
        }
        ++copiados;
    }
    return copiados;
}

} // namespace nfce
