// The installation's step for a station on the printer emulator: makes the PAF auxiliary file
// that the maker's installer would supply, from the emulator's printer and the program beside it,
// and puts the kits' folders (NFCe, NFe, DadosSistema) into the program folder when the station's
// program folder (PDV_PROGRAM_ROOT) is not where the program was built.
//   vezidazozo-instala [program]   -- program: the till's executable (default: beside this one)
// Ends 0 when the file was made or was already there and the kits' folders are in place.
#include <core/scrambler.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <kit/nfce/zovnfceinstalacao.h>
#include <platform/ecf/pdvecf.h>
#include <platform/roots.h>
#include <schema/versaosistema.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    const QString programa = args.size() > 1 ? args.at(1)
                                             : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vezidazozo"));
    // The folders are the program's, named after it, not after this tool.
    if (qEnvironmentVariableIsEmpty("PDV_SYSTEM_NAME"))
        qputenv("PDV_SYSTEM_NAME", QFile::encodeName(QFileInfo(programa).fileName()));
    // The kits' folders come from beside the program, or from beside this tool, which the build
    // puts with them; what the program folder already holds stays.
    const QString pastaPrograma = PlatformRoots::programFolder();
    for (const QString &pasta : {QStringLiteral("NFCe"), QStringLiteral("NFe"), QStringLiteral("DadosSistema")}) {
        const QString destino = QDir(pastaPrograma).filePath(pasta);
        QString origem = QDir(QFileInfo(programa).absolutePath()).filePath(pasta);
        if (!QFileInfo(origem).isDir())
            origem = QDir(QCoreApplication::applicationDirPath()).filePath(pasta);
        if (QFileInfo(origem).canonicalFilePath() == QFileInfo(destino).canonicalFilePath())
            continue;
        if (!QFileInfo(origem).isDir()) {
            if (!QFileInfo(destino).isDir()) {
                err << "Pasta " << pasta << " não encontrada para instalar em " << pastaPrograma << Qt::endl;
                return 1;
            }
            continue;
        }
        if (const int copiados = nfce::InstalarArquivosDaPasta(origem, destino); copiados > 0)
            err << "Pasta " << pasta << " instalada em " << pastaPrograma << ": " << copiados << " arquivos"
                << Qt::endl;
        if (!QFileInfo(destino).isDir()) {
            err << "Pasta " << pasta << " não instalada em " << pastaPrograma << Qt::endl;
            return 1;
        }
    }
    const QString arquivo = PafAuxiliaryFile::caminhoPadrao();
    if (QFileInfo::exists(arquivo))
        return 0;
    const std::unique_ptr<TPdvECF> ecf = CriaEcf(TPdvECFModelo::ecfBematech);
    const QString erro = CriaArquivoAuxiliar(arquivo, chaveEmbaralhamento(), *ecf, programa,
                                             QString::fromLatin1(kVersaoPrograma),
                                             QStringLiteral(PDV_LAUDO_PAF));
    if (!erro.isEmpty()) {
        err << erro << Qt::endl;
        return 1;
    }
    err << "Arquivo auxiliar criado: " << arquivo << Qt::endl;
    return 0;
}
