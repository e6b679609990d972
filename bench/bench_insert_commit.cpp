// One insert and its commit, the smallest write a till makes, on the embedded
// file and on a (private, loopback) server. The figures are the floor later
// performance targets are compared with.
#include <core/fbdatabase.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Times the same loop twice, on a temporary embedded database and then on one created through a
// server, and prints a line for each. The loop creates its own table, so each run needs a database
// without BENCH; it collects one time per iteration and reduces them to these three figures. A
// database error or a server that does not start ends the run with exit code 1.
struct Figures {
    double median = 0;
    double best = 0;
    double worst = 0;
};

// Each iteration: a transaction, one prepared insert with parameters, the commit.
Figures measure(FbDatabase &db, int iterations)
{
    db.executeImmediate(QStringLiteral("CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60),"
                                       " VALOR NUMERIC(15,2))"));
    std::vector<double> ms;
    ms.reserve(size_t(iterations));
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        // Started before the transaction and statement exist, so a sample includes their set-up;
        // their destructors run after the reading.
        t.start();
        FbTransaction tr(db);
        FbStatement q(tr, QStringLiteral("INSERT INTO BENCH (ID, DESCRICAO, VALOR) VALUES (:ID, :DESCRICAO, :VALOR)"));
        q.setParam(QStringLiteral("ID"), i + 1);
        q.setParam(QStringLiteral("DESCRICAO"), QStringLiteral("Café com pão %1").arg(i));
        q.setParam(QStringLiteral("VALOR"), QVariant::fromValue(Currency::fromRaw(123400 + i)));
        q.execute();
        tr.commit();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // Needs at least one sample. For an even count this is the upper middle one: with 200, index
    // 100, the 101st.
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void print(QTextStream &out, const char *where, int iterations, const Figures &f)
{
    out << QStringLiteral("insert+commit %1: n=%2 median=%3 ms best=%4 ms worst=%5 ms\n")
               .arg(QLatin1String(where), -9)
               .arg(iterations)
               .arg(f.median, 0, 'f', 3)
               .arg(f.best, 0, 'f', 3)
               .arg(f.worst, 0, 'f', 3);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestSupport::setForcedWrites(true);
    // Text that is not a number converts to 0 and so runs one iteration, not 200.
    const int iterations = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 200;
    QTextStream out(stdout);
    try {
        {
            // The block destroys the embedded database before the server starts.
            TestSupport::TempDatabase embedded(QStringLiteral("bench.fdb"));
            print(out, "embedded", iterations, measure(embedded.db(), iterations));
        }
        TestSupport::PrivateFbServer server;
        if (!server.start()) {
            out << "private server did not start: " << server.error() << "\n";
            return 1;
        }
        // Declared after the server, so it is destroyed first, while the server object still
        // exists.
        FbDatabase remote;
        remote.create(server.params(server.dataFolder() + QStringLiteral("/bench.fdb")));
        print(out, "server", iterations, measure(remote, iterations));
    } catch (const FbError &e) {
        out << "database error: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
