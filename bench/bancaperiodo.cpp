/*
 * Times the making of a month's file against isql-fb reading the rows behind it, on databases
 * copied through AnoLoja. executa picks the cases by the keys on the command line and runs mede
 * for each of them. mede copies the database, derives the month from the case, times the isql-fb
 * scripts, then attaches and times the caller's gera. The isql-fb runs must be over before the
 * attachment, as the embedded engine keeps the file to one process. The wall medians go back to
 * executa, which compares the 900-day history with the 300-day one when both ran.
 */
#include "bancaperiodo.h"

#include "anoloja.h"
#include "isqltempo.h"

#include <core/fbdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace {

// min, median and max of the wall times, and of the processor times, each sorted on its own.
struct PeriodoSerie {
    Tempo min, med, max;
};
// Needs at least one entry, which executa ensures by keeping vezes at 1 or more. With an even
// count the upper of the two middle values is the median: runs of 10, 20, 30 and 40 ms give 30.
PeriodoSerie periodoSerie(std::vector<Tempo> v)
{
    PeriodoSerie s;
    std::sort(v.begin(), v.end(), [](const Tempo &a, const Tempo &b) { return a.wallMs < b.wallMs; });
    s.min.wallMs = v.front().wallMs;
    s.med.wallMs = v[v.size() / 2].wallMs;
    s.max.wallMs = v.back().wallMs;
    // This sort reorders the same vector, so the wall figures have to be copied out before it.
    std::sort(v.begin(), v.end(), [](const Tempo &a, const Tempo &b) { return a.cpuMs < b.cpuMs; });
    s.min.cpuMs = v.front().cpuMs;
    s.med.cpuMs = v[v.size() / 2].cpuMs;
    s.max.cpuMs = v.back().cpuMs;
    return s;
}

// Rounds to whole milliseconds for reading only; the ratios in mede use the unrounded figures.
QString periodoTexto(const PeriodoSerie &s)
{
    const auto f = [](double v) { return QString::number(v, 'f', 0); };
    return QStringLiteral("wall %1/%2/%3 ms, processor %4/%5/%6 ms")
        .arg(f(s.min.wallMs), f(s.med.wallMs), f(s.max.wallMs), f(s.min.cpuMs), f(s.med.cpuMs), f(s.max.cpuMs));
}

} // namespace

namespace BancaPeriodo {

namespace {

// One case: a month on a history of some shape.
struct Caso {
    // Matched against the command line's second and later arguments, and the key under which
    // executa keeps the median.
    const char *chave;
    const char *nome;
    AnoLoja::Forma forma;
    // Chooses between the history's last month and its first whole one. It also decides whether
    // the printed coupons a day are multiplied by fatorMes.
    bool ultimoMes;
};

// Gives the file's median wall time in `mediana`.
int mede(const char *nome, const Caso &caso, int vezes, const QString &leitura,
         const std::function<QByteArray(FbDatabase &, const Mes &)> &gera, QTextStream &out, double &mediana)
{
    // Each case has a folder of its own, deleted with its database and scripts when mede returns.
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/bench-periodo-XXXXXX"));
    const QString banco = raiz.filePath(QStringLiteral("pdv.fdb"));
    QDir().mkpath(raiz.filePath(QStringLiteral("ecf")));
    if (!AnoLoja::copia(banco, raiz.filePath(QStringLiteral("ecf")), out, caso.forma))
        return 1;
    FbDatabase::prepareEmbeddedEnvironment();
    Mes mes;
    if (caso.ultimoMes) {
        mes.inicio = AnoLoja::inicioDoUltimoMes();
    } else {
        // The history's first whole month.
        const QDate primeiro = QDate::currentDate().addDays(-caso.forma.dias);
        // The history may begin in the middle of a month, so the first day of the next one is
        // taken: a start on 10 March gives 1 April. A start on the 1st moves on a month too.
        mes.inicio = QDate(primeiro.year(), primeiro.month(), 1).addMonths(1);
    }
    // Going a month on and a day back gives the last day whatever the month's length: 1 April
    // becomes 1 May, then 30 April.
    mes.fim = mes.inicio.addMonths(1).addDays(-1);
    mes.serie = QStringLiteral("EM010000000000000001");
    // The floor: the same rows read once by isql-fb, less its own start and attachment.
    QString script = leitura;
    // isql-fb takes no bound parameters, so the placeholders become quoted literals. The values
    // are ISO dates and a serial of letters and digits, with no quote to double.
    const auto literal = [](const QString &v) { return QLatin1Char('\'') + v + QLatin1Char('\''); };
    script.replace(QStringLiteral(":INICIO"), literal(mes.inicio.toString(QStringLiteral("yyyy-MM-dd"))));
    script.replace(QStringLiteral(":FIM"), literal(mes.fim.toString(QStringLiteral("yyyy-MM-dd"))));
    script.replace(QStringLiteral(":SERIE"), literal(mes.serie));
    // Beside it, the month's own rows alone: without the movements after the inventory date,
    // which only the stock at that date needs.
    QStringList doMes = script.split(QLatin1Char('\n'));
    // Works line by line: a statement that names MOVIMENTOITENS must stand whole on one line of
    // leitura, or the rest of it would stay in the script.
    doMes.removeIf([](const QString &l) { return l.contains(QLatin1String("MOVIMENTOITENS")); });
    const QString leituraSql = raiz.filePath(QStringLiteral("leitura.sql"));
    const QString mesSql = raiz.filePath(QStringLiteral("mes.sql"));
    const QString vazioSql = raiz.filePath(QStringLiteral("vazio.sql"));
    {
        // The three files close at the end of this block, which writes out their buffers before
        // isql-fb reads them.
        QFile f(leituraSql);
        QFile m(mesSql);
        QFile v(vazioSql);
        if (!f.open(QIODevice::WriteOnly) || !m.open(QIODevice::WriteOnly) || !v.open(QIODevice::WriteOnly))
            return 1;
        f.write(script.toLatin1());
        m.write(doMes.join(QLatin1Char('\n')).toLatin1());
        // RDB$DATABASE holds a single row, so this run is almost nothing but start and attachment.
        v.write("select 1 from RDB$DATABASE;\n");
    }
    isqlTempo(banco, leituraSql); // the page cache as the runs below find it
    std::vector<Tempo> pisos, pisosMes, partidas;
    for (int i = 0; i < vezes; ++i) {
        // The three scripts take turns, so a change in the machine's load touches them alike, and
        // the start taken off is that of the same round: 250 ms with a start of 50 ms leaves a
        // floor of 200 ms.
        const Tempo l = isqlTempo(banco, leituraSql);
        const Tempo m = isqlTempo(banco, mesSql);
        const Tempo p = isqlTempo(banco, vazioSql);
        pisos.push_back({l.wallMs - p.wallMs, l.cpuMs - p.cpuMs});
        pisosMes.push_back({m.wallMs - p.wallMs, m.cpuMs - p.cpuMs});
        partidas.push_back(p);
    }

    FbConnectParams params;
    params.database = banco;
    params.password = QStringLiteral("masterkey");
    FbDatabase db;
    db.attach(params);
    std::vector<Tempo> arquivos;
    QByteArray arquivo;
    // Runs once more than vezes: with 5, the file is made six times and five times are kept.
    for (int i = 0; i <= vezes; ++i) {
        const double cpu = cpuDoProcesso();
        QElapsedTimer t;
        t.start();
        // Each run replaces the bytes of the one before, so the size and SHA-1 printed are those
        // of the last.
        arquivo = gera(db, mes);
        if (i > 0) // the first run warms the engine's cache as isql's warm-up did
            arquivos.push_back({double(t.nsecsElapsed()) / 1e6, cpuDoProcesso() - cpu});
    }
    db.detach();
    const PeriodoSerie a = periodoSerie(arquivos), piso = periodoSerie(pisos), partida = periodoSerie(partidas),
                       pisoMes = periodoSerie(pisosMes);
    out << nome << " of " << mes.inicio.toString(QStringLiteral("MM/yyyy")) << ", " << caso.nome << " ("
        << AnoLoja::CuponsPorDia * (caso.ultimoMes ? caso.forma.fatorMes : 1) << " coupons of "
        << AnoLoja::ItensPorCupom << " items a day, " << AnoLoja::Produtos << " products), " << arquivo.size()
        << " bytes, SHA-1 " << QCryptographicHash::hash(arquivo, QCryptographicHash::Sha1).toHex() << ", " << vezes
        << " runs (min/median/max)\n";
    out << "  file:  " << periodoTexto(a) << "\n";
    out << "  floor: " << periodoTexto(piso) << " (isql-fb reading its rows once, less start "
        << QString::number(partida.med.wallMs, 'f', 0) << " ms)\n";
    // The floor is a difference and can come out at zero or below, so the divisor is held at 1 ms
    // or more. A file of 300 ms over a floor of 200 ms prints 1.50.
    out << "  file / floor (medians): wall " << QString::number(a.med.wallMs / qMax(1.0, piso.med.wallMs), 'f', 2)
        << ", processor " << QString::number(a.med.cpuMs / qMax(1.0, piso.med.cpuMs), 'f', 2) << " (target <= 1.5)\n";
    out << "  the month's rows alone (no later movements): " << periodoTexto(pisoMes) << "; file / it: wall "
        << QString::number(a.med.wallMs / qMax(1.0, pisoMes.med.wallMs), 'f', 2) << "\n";
    out.flush();
    mediana = a.med.wallMs;
    return 0;
}

} // namespace

// The first argument is the number of runs: 5 when missing, and 1 when it is not a number, as
// toInt then gives 0. The others are case keys; with none every case runs, and a key that matches
// no case is passed over in silence. Gives 1 when a case fails or throws, which also skips the
// cases after it.
int executa(const char *nome, int argc, char **argv, const QString &leitura,
            const std::function<QByteArray(FbDatabase &, const Mes &)> &gera)
{
    QCoreApplication app(argc, argv);
    const int vezes = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    QStringList chaves;
    for (int i = 2; i < argc; ++i)
        chaves << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    // The same last month after 300 and after 900 days must take the same time: the file reads
    // the month, not the history before it.
    const Caso casos[] = {
        {"primeiro", "the year's first month", {}, false},
        {"ultimo", "the last month of 300 days", {}, true},
        {"900", "the last month of 900 days", {900, 1, false}, true},
        {"cheio", "the last month of 300 days at ten times the coupons", {AnoLoja::Dias, 10, false}, true},
    };
    try {
        QHash<QString, double> medianas;
        for (const Caso &c : casos)
            if (chaves.isEmpty() || chaves.contains(QLatin1String(c.chave))) {
                double m = 0;
                if (mede(nome, c, vezes, leitura, gera, out, m) != 0)
                    return 1;
                medianas.insert(QLatin1String(c.chave), m);
            }
        // Both cases must have run, or there is nothing to compare. Medians of 400 ms for "ultimo"
        // and 420 ms for "900" print 1.05.
        if (medianas.contains(QStringLiteral("ultimo")) && medianas.contains(QStringLiteral("900")))
            out << "the same month after 900 days / after 300 (medians): wall "
                << QString::number(medianas.value(QStringLiteral("900")) / qMax(1.0, medianas.value(QStringLiteral("ultimo"))), 'f', 2)
                << " (target within 10 %)\n";
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace BancaPeriodo
