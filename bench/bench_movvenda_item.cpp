// Ringing up one item as the till does (code look-up among 100,000 products, the emulated fiscal
// printer, the item and its R05 row committed), on an empty database and on a shop's year,
// beside the floor of one insert and its commit measured in the same run on the same file.
#include "anoloja.h"
#include "bancadavenda.h"

#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>

#include <core/fbdatabase.h>
#include <tests/support/messagerecorder.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

struct Medida {
    double primeiro = 0;  // the item that opens the coupon
    double item = 0;      // p50 of the later items
    double piso = 0;      // p50 of one insert and its commit on the same file
};

// One run of `itens` items on a station with `produtos` products, empty or at a year.
bool mede(bool ano, int itens, int produtos, QTextStream &out, Medida &m)
{
    BancadaVenda bancada;
    if (!bancada.prepara(ano ? QStringLiteral("item-ano") : QStringLiteral("item"), produtos, out, ano))
        return false;
    TFrmDM &dm = bancada.dm();
    FbDatabase &db = bancada.db();
    EcfStation &estacao = bancada.estacao();
    PafAuxiliaryFile &aux = bancada.aux();
    TMovVendaRules venda(dm, estacao);
    venda.Carrega();
    TMovVendaItens entrada(dm, estacao, aux, venda);
    entrada.Liga();
    entrada.AvisoProduto = [&out](const QString &a) { out << "aviso: " << a << "\n"; };

    QElapsedTimer t;
    t.start();
    entrada.EdtProdutoEnter(QStringLiteral("1"));
    m.primeiro = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> item;
    for (int i = 0; i < itens; ++i) {
        const QString codigo = QString::number(1 + (i * 7919) % produtos);
        t.start();
        entrada.EdtProdutoEnter(codigo);
        item.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    m.item = mediana(item);
    m.piso = mediana(pisoInsertCommit(db, itens));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int itens = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100;
    const int produtos = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 100000;
    QTextStream out(stdout);
    MessageRecorder mensagens;
    try {
        Medida vazio, ano;
        if (!mede(false, itens, produtos, out, vazio) || !mede(true, itens, produtos, out, ano))
            return 1;
        const auto ms = [](double v) { return QString::number(v, 'f', 3); };
        const auto x = [](double a, double b) { return QString::number(b > 0 ? a / b : 0, 'f', 2); };
        out << "item on " << produtos << " products, n=" << itens << "\n";
        out << "  empty: first item " << ms(vazio.primeiro) << " ms; item p50 " << ms(vazio.item)
            << " ms; insert+commit p50 " << ms(vazio.piso) << " ms; item/floor " << x(vazio.item, vazio.piso)
            << " (target <= 4.5)\n";
        out << "  year (" << AnoLoja::Dias * AnoLoja::CuponsPorDia << " coupons, " << AnoLoja::Dias << " Z): first item "
            << ms(ano.primeiro) << " ms; item p50 " << ms(ano.item) << " ms; insert+commit p50 " << ms(ano.piso)
            << " ms\n";
        out << "  year/empty " << x(ano.item, vazio.item) << " (target <= 1.15); first/later item at the year "
            << x(ano.primeiro, ano.item) << " (target <= 2)\n";
        if (!mensagens.texts(MessageKind::Error).isEmpty())
            out << "errors: " << mensagens.texts(MessageKind::Error).join(QLatin1Char('|')) << "\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
