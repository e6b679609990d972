// The back office's part of a station, on the station's database (see README.md beside it):
//   vezidazozo-retaguarda [--banco BANCO] abre-caixa [--data dd/mm/aaaa] [--periodo N] [--funcionario N] [--valor V]
//   vezidazozo-retaguarda [--banco BANCO] fecha-caixa
//   vezidazozo-retaguarda [--banco BANCO] propriedades ARQUIVO
//   vezidazozo-retaguarda [--banco BANCO] carrega TABELA ARQUIVO.csv
//   vezidazozo-retaguarda cfesat ARQUIVO              the station file CFESAT.ini
//   vezidazozo-retaguarda ibpt TabelaIBPTaxUFversao.csv
// BANCO is a file for the embedded engine or host/port:path; by default the till's own database.
// Ends 0 when the command was done, 1 when it was refused (the reason on stderr), 2 on bad usage.
#include <programas/retaguarda/retaguarda.h>
#include <platform/relogio.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>
#include <platform/pdverror.h>
#include <shell/acesso_rules.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace {

int usoRetaguarda(QTextStream &err)
{
    err << "uso: vezidazozo-retaguarda [--banco BANCO] abre-caixa [--data dd/mm/aaaa] [--periodo N] "
           "[--funcionario N] [--valor V]\n"
           "     vezidazozo-retaguarda [--banco BANCO] fecha-caixa\n"
           "     vezidazozo-retaguarda [--banco BANCO] propriedades ARQUIVO\n"
           "     vezidazozo-retaguarda [--banco BANCO] carrega TABELA ARQUIVO.csv\n"
           "     vezidazozo-retaguarda cfesat ARQUIVO\n"
           "     vezidazozo-retaguarda ibpt TabelaIBPTaxUFversão.csv\n"
           "tabelas: "
        << RetaguardaEmulator::TabelasCarga().join(QStringLiteral(", ")) << Qt::endl;
    return 2;
}

// The file as text: UTF-8 when it reads as such, else Latin-1 as the shop's spreadsheets save it.
bool leArquivoRetaguarda(const QString &caminho, QString *texto, QTextStream &err)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        err << "Arquivo não encontrado: " << caminho << Qt::endl;
        return false;
    }
    const QByteArray bytes = f.readAll();
    QString t = QString::fromUtf8(bytes);
    if (t.contains(QChar::ReplacementCharacter))
        t = QString::fromLatin1(bytes);
    *texto = t;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    // The folders are the till's, named after it, not after this tool.
    if (qEnvironmentVariableIsEmpty("PDV_SYSTEM_NAME"))
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    // This program's composition: the system its commands are given.
    const TSistema &sistema = *TSistema::GetInstance();
    QString banco;
    if (args.size() >= 2 && args.first() == QLatin1String("--banco")) {
        banco = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usoRetaguarda(err);
    // The station's files: no database.
    if ((args.first() == QLatin1String("cfesat") || args.first() == QLatin1String("ibpt")) && args.size() == 2) {
        try {
            if (args.first() == QLatin1String("ibpt")) {
                const Result<QString> r = RetaguardaEmulator::InstalaIBPT(args.at(1), sistema.GetPathDataIBPT());
                if (!r) {
                    err << QString(r.message()).replace(QLatin1Char('\r'), QLatin1Char('\n')) << Qt::endl;
                    return 1;
                }
                out << "Tabela do IBPT instalada: " << r.value() << Qt::endl;
                return 0;
            }
            QString texto;
            if (!leArquivoRetaguarda(args.at(1), &texto, err))
                return 1;
            const QString arquivo = sistema.GetPathDataSistema() + QStringLiteral("CFESAT.ini");
            const Result<int> r = RetaguardaEmulator::GravaCFeSAT(sistema, texto, arquivo);
            if (!r) {
                err << r.message() << Qt::endl;
                return 1;
            }
            out << "CFESAT.ini gravado: " << r.value() << " chave(s) em " << arquivo << Qt::endl;
            return 0;
        } catch (...) {
            err << errorText() << Qt::endl;
            return 1;
        }
    }
    if (banco.isEmpty())
        banco = TAcessoRules::bancoPadrao();
    if (!banco.contains(QLatin1Char(':')) && !QFileInfo::exists(banco)) {
        err << "Banco não encontrado: " << banco
            << "\nO banco é criado pelo programa na primeira entrada (\"OK\" na tela inicial)." << Qt::endl;
        return 1;
    }
    const QString comando = args.takeFirst();
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        FbDatabase db;
        FbConnectParams p;
        p.database = banco;
        p.password = sistema.SenhaSYSDBA();
        // As the till attaches: the server's own password only after a refused login.
        db.attachTrying(p, {installationCredential(InstallationCredential::SysdbaPasswordServer)});
        RetaguardaEmulator retaguarda(db);
        QString feito, recusa;
        if (comando == QLatin1String("abre-caixa")) {
            QDate data = Relogio::hoje();
            int periodo = 0, funcionario = 1;
            Currency valor;
            for (int i = 0; i + 1 < args.size(); i += 2) {
                const QString &opcao = args.at(i), &v = args.at(i + 1);
                bool ok = true;
                if (opcao == QLatin1String("--data"))
                    data = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
                else if (opcao == QLatin1String("--periodo"))
                    periodo = v.toInt(&ok);
                else if (opcao == QLatin1String("--funcionario"))
                    funcionario = v.toInt(&ok);
                else if (opcao == QLatin1String("--valor"))
                    valor = Currency::fromString(v, &ok);
                else
                    return usoRetaguarda(err);
                if (!ok)
                    return usoRetaguarda(err);
            }
            if (args.size() % 2 != 0)
                return usoRetaguarda(err);
            const Result<QString> r = retaguarda.AbreCaixa(data, periodo, funcionario, valor);
            r ? feito = QStringLiteral("Caixa aberto: ") + r.value() : recusa = r.message();
        } else if (comando == QLatin1String("fecha-caixa") && args.isEmpty()) {
            const Result<QString> r = retaguarda.FechaCaixa();
            r ? feito = QStringLiteral("Caixa fechado: ") + r.value() : recusa = r.message();
        } else if (comando == QLatin1String("propriedades") && args.size() == 1) {
            QString texto;
            if (!leArquivoRetaguarda(args.at(0), &texto, err))
                return 1;
            const Result<int> r = retaguarda.GravaPropriedades(texto);
            r ? feito = QStringLiteral("Propriedades gravadas: %1").arg(r.value()) : recusa = r.message();
        } else if (comando == QLatin1String("carrega") && args.size() == 2) {
            QString texto;
            if (!leArquivoRetaguarda(args.at(1), &texto, err))
                return 1;
            const Result<int> r = retaguarda.Carrega(args.at(0), texto);
            r ? feito = QStringLiteral("%1: %2 linha(s) gravada(s)").arg(args.at(0).toUpper()).arg(r.value())
              : recusa = r.message();
        } else {
            return usoRetaguarda(err);
        }
        db.detach();
        if (!recusa.isEmpty()) {
            err << QString(recusa).replace(QLatin1Char('\r'), QLatin1Char('\n')) << Qt::endl;
            return 1;
        }
        out << feito << Qt::endl;
        return 0;
    } catch (...) {
        err << errorText() << Qt::endl;
        return 1;
    }
}
