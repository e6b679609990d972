// The MF-e integrator of a station with its card-payment validator, as a stand-in (README.md beside it):
//   vezidazozo-integrador [--pastas ENTRADA SAIDA LIVRO] inicia [--terminal] [--chave CHAVE]
//   vezidazozo-integrador [--pastas ...] paga ID [VALOR]      the customer pays on the POS terminal
//   vezidazozo-integrador [--pastas ...] estorna ID           the payment given back on the terminal
//   vezidazozo-integrador [--pastas ...] falha METODO erro|silencio|perde [VEZES]
//   vezidazozo-integrador [--pastas ...] livro
// "inicia" answers until it is stopped by its PID (written to integrador.pid in the ledger folder).
// Ends 0 when done, 1 when refused (the reason on stderr), 2 on bad usage.
#include <platform/integrador/integradorvalidador.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QThread>

#include <cmath>

namespace {

int usoIntegrador(QTextStream &err)
{
    err << "uso: vezidazozo-integrador [--pastas ENTRADA SAIDA LIVRO] inicia [--terminal] [--chave CHAVE]\n"
           "     vezidazozo-integrador [--pastas ...] paga ID [VALOR]\n"
           "     vezidazozo-integrador [--pastas ...] estorna ID\n"
           "     vezidazozo-integrador [--pastas ...] falha EnviarPagamento|VerificarStatusValidador|RespostaFiscal|"
           "EnviarStatusPagamento|* erro|silencio|perde [VEZES]\n"
           "     vezidazozo-integrador [--pastas ...] livro"
        << Qt::endl;
    return 2;
}

QString reaisIntegrador(qint64 centavos)
{
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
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
    IntegradorValidadorEmulator::Pastas pastas = IntegradorValidadorEmulator::PastasPadrao();
    if (args.size() >= 4 && args.first() == QLatin1String("--pastas")) {
        pastas = {args.at(1), args.at(2), args.at(3)};
        args = args.mid(4);
    }
    if (args.isEmpty())
        return usoIntegrador(err);
    const QString comando = args.takeFirst();

    if (comando == QLatin1String("inicia")) {
        auto pagamento = IntegradorValidadorEmulator::Pagamento::Automatico;
        QString chave;
        for (int i = 0; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--terminal"))
                pagamento = IntegradorValidadorEmulator::Pagamento::Terminal;
            else if (args.at(i) == QLatin1String("--chave") && i + 1 < args.size())
                chave = args.at(++i);
            else
                return usoIntegrador(err);
        }
        IntegradorValidadorEmulator integrador(pastas, pagamento, chave);
        const QString pid = QDir(pastas.livro).filePath(QStringLiteral("integrador.pid"));
        QSaveFile f(pid);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n') < 0
            || !f.commit()) {
            err << "Arquivo do PID não gravado: " << pid << Qt::endl;
            return 1;
        }
        out << "Integrador no ar, PID " << QCoreApplication::applicationPid() << " (" << pid << ")\n"
            << "  entrada: " << pastas.entrada << "\n  saída:   " << pastas.saida << "\n  livro:   " << pastas.livro
            << "\n  pagamento no POS: "
            << (pagamento == IntegradorValidadorEmulator::Pagamento::Automatico ? "automático" : "pelo comando paga")
            << "\nPara parar: kill " << QCoreApplication::applicationPid() << Qt::endl;
        // Stopped by its PID: every answer is in its files by then, the books append-only.
        for (;;) {
            integrador.Atende();
            QThread::msleep(50);
        }
    }

    ValidadorPosEmulator validador(pastas.livro);
    if (comando == QLatin1String("paga") && (args.size() == 1 || args.size() == 2)) {
        qint64 centavos = -1;
        if (args.size() == 2) {
            bool ok = false;
            const double v =
                QString(args.at(1)).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok || v <= 0)
                return usoIntegrador(err);
            centavos = qint64(std::llround(v * 100));
        }
        const RespostaServico r = validador.PagaNoTerminal(args.at(0).toInt(), centavos);
        if (!r.ok) {
            err << r.erro << Qt::endl;
            return 1;
        }
        out << "Pago no POS: pagamento " << args.at(0) << ", NSU " << r.autenticacao << Qt::endl;
        return 0;
    }
    if (comando == QLatin1String("estorna") && args.size() == 1) {
        const RespostaServico r = validador.Estorna(args.at(0).toInt());
        if (!r.ok) {
            err << r.erro << Qt::endl;
            return 1;
        }
        out << "Estornado no POS: pagamento " << args.at(0) << Qt::endl;
        return 0;
    }
    if (comando == QLatin1String("falha") && (args.size() == 2 || args.size() == 3)) {
        const int vezes = args.size() == 3 ? args.at(2).toInt() : 1;
        if (vezes <= 0 || !IntegradorValidadorEmulator::OrdenaFalha(pastas.livro, args.at(0), args.at(1), vezes))
            return usoIntegrador(err);
        out << "Próximos " << vezes << " pedido(s) de " << args.at(0) << ": " << args.at(1) << Qt::endl;
        return 0;
    }
    if (comando == QLatin1String("livro") && args.isEmpty()) {
        out << "ID;POS;PEDIDO;PAGO;NSU;DOCUMENTO;SITUACAO\n";
        for (const ValidadorPosEmulator::Pagamento &p : validador.Pagamentos())
            out << p.id << ';' << p.serial << ';' << reaisIntegrador(p.pedido) << ';' << reaisIntegrador(p.pago) << ';'
                << p.nsu << ';' << p.documento << ';'
                << (p.estornado              ? "estornado"
                    : !p.documento.isEmpty() ? "confirmado"
                    : p.pago > 0             ? "pago"
                                             : "aguardando")
                << '\n';
        out.flush();
        return 0;
    }
    return usoIntegrador(err);
}
