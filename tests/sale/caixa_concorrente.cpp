// One till of the two-tills run: rings up and closes sales on a shared server through the real
// item road and F8, while another copy of this program does the same. Arguments: the till's
// folder, the database ("host/port:path"; PDV_SYSDBA_PASSWORD gives the password), the printer
// serial, the number of sales, the items per sale and the number of products to pick from.
// Writes to stdout one "CUPOM coo items cancelled result" line per sale, one "MSG kind text" line
// per box shown, and "FIM sales ms" at the end. Exit 0 when the run went to its end.
#include <tests/sale/caixateste.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 7)
        return 2;
    const int vendas = a.at(4).toInt(), porVenda = a.at(5).toInt(), produtos = a.at(6).toInt();
    QTextStream out(stdout);
    MessageRecorder mensagens;
    mensagens.setDefaultReply(MessageReply::No);
    try {
        CaixaTeste caixa;
        caixa.monta(a.at(1), a.at(2), a.at(3));
        QRandomGenerator sorteio(quint32(qHash(a.at(3))));
        QElapsedTimer relogio;
        relogio.start();
        for (int v = 0; v < vendas; ++v) {
            const int fitaAntes = int(caixa.ecf->tape().size());
            for (int i = 0; i < porVenda; ++i)
                caixa.itens->EdtProdutoEnter(QString::number(1 + int(sorteio.bounded(produtos))));
            const int coo = caixa.ecf->NumCupom().toInt();
            const int itens = caixa.ecf->NumUltItem();
            int cancelados = 0;
            const QStringList fita = caixa.ecf->tape();
            for (int l = fitaAntes; l < fita.size(); ++l)
                if (fita.at(l).contains(QLatin1String("cancelamento item")))
                    ++cancelados;
            // The operator presses F8 again while the close asks to finish again.
            TFimPagamento fim = caixa.paga();
            for (int vez = 0; vez < 3 && fim == TFimPagamento::GravacaoRecusada; ++vez)
                fim = caixa.paga();
            out << "CUPOM " << coo << ' ' << itens << ' ' << cancelados << ' ' << int(fim) << '\n';
        }
        for (const MessageRecorder::Shown &m : mensagens.shown())
            out << "MSG " << int(m.kind) << ' ' << QString(m.text).replace(QLatin1Char('\r'), QLatin1Char(' '))
                                                     .replace(QLatin1Char('\n'), QLatin1Char(' '))
                << '\n';
        out << "FIM " << vendas << ' ' << relogio.elapsed() << '\n';
        out.flush();
        return 0;
    } catch (const std::exception &e) {
        out << "FALHA " << e.what() << '\n';
        return 3;
    }
}
