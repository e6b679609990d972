// The installation's step for a station: makes the PAF auxiliary file that the maker's installer
// would supply, from the emulator's printer and the program beside it, puts the kits' folders
// (NFCe, NFe, DadosSistema) into the program folder when the station's program folder
// (PDV_PROGRAM_ROOT) is not where the program was built, and sets what the installer sets for the
// station.
//   vezidazozo-instala [--ecf-serie SERIE --ecf-numero N] [--senha-suporte] [program]
//     program            the till's executable (default: beside this one)
//     --ecf-serie/--ecf-numero
//                        the serial (20 letters or digits) and number of this station's printer
//                        emulator, before its memory is first made: each station of a shop needs
//                        its own (default EM010000000000000001, 1)
//     --senha-suporte    reads the maker-support password from the standard input (one line, at
//                        most 8 characters) and keeps it as SUPPORT_PASSWORD in Credenciais.ini
//                        of the station: it opens the start screen's connection editor
// Ends 0 when everything asked was set, the kits' folders are in place and the file was made or
// was already there.
#include <core/inifile.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <kit/nfce/zovnfceinstalacao.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/ecf/pdvecf.h>
#include <platform/roots.h>
#include <schema/versaosistema.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace {

// The support prompt compares at most 8 characters, upper-cased: a longer password could never
// be typed in.
QString gravaSenhaSuporte(const TSistema &sistema, const QString &senha)
{
    const QString s = senha.trimmed();
    if (s.isEmpty())
        return QStringLiteral("Senha de suporte vazia: nada foi gravado");
    if (s.size() > 8)
        return QStringLiteral("A senha de suporte tem no máximo 8 caracteres");
    const QString pasta = sistema.GetPathDataSistema();
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("Credenciais.ini");
    {
        TIniFile ini(arquivo);
        if (!ini.WriteString(QStringLiteral("Credenciais"), QStringLiteral("SUPPORT_PASSWORD"), s))
            return QStringLiteral("Não foi possível gravar ") + arquivo;
    }
    // The station's secrets are the station user's only.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const TSistema &sistema = *TSistema::GetInstance();
    QTextStream err(stderr);
    QCommandLineParser parser;
    const QCommandLineOption serie(QStringLiteral("ecf-serie"), QStringLiteral("Série do ECF emulado."),
                                   QStringLiteral("serie"));
    const QCommandLineOption numero(QStringLiteral("ecf-numero"), QStringLiteral("Número do ECF emulado."),
                                    QStringLiteral("numero"));
    const QCommandLineOption suporte(QStringLiteral("senha-suporte"),
                                     QStringLiteral("Lê a senha de suporte da entrada padrão."));
    parser.addOptions({serie, numero, suporte});
    parser.addPositionalArgument(QStringLiteral("programa"), QStringLiteral("O executável do PDV."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QString programa = !args.isEmpty()
                                 ? args.first()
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

    if (parser.isSet(serie) != parser.isSet(numero)) {
        err << "--ecf-serie e --ecf-numero vão juntos" << Qt::endl;
        return 2;
    }
    if (parser.isSet(serie)) {
        bool ok = false;
        const int n = parser.value(numero).toInt(&ok);
        // The auxiliary file names the printer it was made for: one made before for another
        // printer would make the PAF refuse this one.
        const QString auxiliar = PafAuxiliaryFile::caminhoPadrao(sistema);
        if (QFileInfo::exists(auxiliar)) {
            PafAuxiliaryFile arquivo(auxiliar, EcfStation::caminhoIniEstacao(sistema));
            const QString registrada = arquivo.ArquivoAuxiliar(1, Currency()).NumeroSerie20();
            if (registrada != parser.value(serie)) {
                err << "O arquivo auxiliar " << auxiliar << " já é do ECF " << registrada << Qt::endl;
                return 1;
            }
        }
        const QString erro = EcfEmulator::setStationIdentity(QString(), parser.value(serie), ok ? n : 0);
        if (!erro.isEmpty()) {
            err << erro << Qt::endl;
            return 1;
        }
    }
    if (parser.isSet(suporte)) {
        QTextStream in(stdin);
        const QString erro = gravaSenhaSuporte(sistema, in.readLine());
        if (!erro.isEmpty()) {
            err << erro << Qt::endl;
            return 1;
        }
        err << "Senha de suporte gravada em " << sistema.GetPathDataSistema() << "Credenciais.ini" << Qt::endl;
    }

    const QString arquivo = PafAuxiliaryFile::caminhoPadrao(sistema);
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
