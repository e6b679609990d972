// Two tills on one private server, each a process with its own printer, ringing up and closing
// sales of three items at the same time (default 500 each), then the checks of the server test.
// Prints the run's wall time, sales per second, the writes tried again after a conflict, and
// every check that did not hold.
#include <tests/sale/doiscaixas.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A shop's server flushes every commit to disk: so does the run it is measured against.
    TestSupport::setForcedWrites(true);
    const int vendas = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 500;
    QTextStream out(stdout);
    const ResultadoDoisCaixas r = rodaDoisCaixas(QStringLiteral(CAIXA_CONCORRENTE), vendas);
    out << "2 caixas x " << vendas << " vendas de 3 itens: " << r.vendas << " gravadas em " << r.ms << " ms ("
        << QString::number(r.ms > 0 ? 1000.0 * r.vendas / double(r.ms) : 0, 'f', 1) << " vendas/s), "
        << r.conflitos << " gravações repetidas por conflito\n";
    for (const QString &m : r.mensagens)
        out << "mensagem: " << m << "\n";
    for (const QString &f : r.falhas)
        out << "FALHA: " << f << "\n";
    return r.falhas.isEmpty() && r.mensagens.isEmpty() ? 0 : 1;
}
