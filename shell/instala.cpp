// The installation's step for a station on the printer emulator: makes the PAF auxiliary file
// that the maker's installer would supply, from the emulator's printer and the program beside it.
//   vezidazozo-instala [program]   -- program: the till's executable (default: beside this one)
// Ends 0 when the file was made or was already there.
#include <core/scrambler.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/pdvecf.h>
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
