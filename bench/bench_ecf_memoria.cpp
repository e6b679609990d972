// One command of the emulated fiscal printer, on a new memory and on a shop's year of it
// (300 Z reductions, a year's tape): the printer started from its files, then the commands
// of a 10-item coupon, each timed on its own.
#include "anoloja.h"

#include <platform/ecf/ecfemulator.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Medida {
    double inicio = 0;  // construction and Ativar on the memory folder
    double p50 = 0;     // of every command
    double maximo = 0;
};

bool mede(bool ano, int cupons, QTextStream &out, Medida &m)
{
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/bench-ecf-XXXXXX"));
    const QString memoria = raiz.filePath(QStringLiteral("ecf"));
    QDir().mkpath(memoria);
    if (ano && !AnoLoja::copia(raiz.filePath(QStringLiteral("pdv.fdb")), memoria, out))
        return false;
    QElapsedTimer t;
    t.start();
    EcfEmulator ecf(TPdvECFModelo::ecfBematech, memoria);
    ecf.Ativar();
    m.inicio = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> ms;
    const auto comando = [&](const std::function<void()> &fn) {
        t.start();
        fn();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    for (int c = 0; c < cupons; ++c) {
        comando([&] { ecf.AbreCupom(); });
        for (int i = 1; i <= 10; ++i)
            comando([&] { ecf.VendeItem(QString::number(i), QStringLiteral("PRODUTO %1").arg(i), QStringLiteral("FF"), 1, 9.90); });
        comando([&] { ecf.SubtotalizaCupom(); });
        comando([&] { ecf.EfetuaPagamento(QStringLiteral("01"), 99.0); });
        comando([&] { ecf.FechaCupom(); });
    }
    std::sort(ms.begin(), ms.end());
    m.p50 = ms[ms.size() / 2];
    m.maximo = ms.back();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int cupons = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 50;
    QTextStream out(stdout);
    try {
        Medida vazio, ano;
        if (!mede(false, cupons, out, vazio) || !mede(true, cupons, out, ano))
            return 1;
        const auto ms = [](double v) { return QString::number(v, 'f', 3); };
        out << "printer commands of " << cupons << " coupons of 10 items\n";
        out << "  new memory: start " << ms(vazio.inicio) << " ms; command p50 " << ms(vazio.p50) << " ms, max "
            << ms(vazio.maximo) << " ms\n";
        out << "  a year (" << AnoLoja::Dias << " Z): start " << ms(ano.inicio) << " ms (target <= 300); command p50 "
            << ms(ano.p50) << " ms (target <= 1), max " << ms(ano.maximo) << " ms\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
