// Time of an empty database to the current version through the upgrade engine, against
// the same statements run by isql-fb as one script with the same transactions. Prints both
// times and their ratio per run, then min/median/max over the runs (argument: runs, default 1).
// With --servidor both run over TCP against a private Firebird server on loopback, the shop's
// several tills' set-up, instead of the embedded engine.
#include <schema/steplibrary.h>
#include <schema/versaosistema.h>
#include <tests/support/privatefbserver.h>

#include <core/fbdatabase.h>
#include <core/sistema.h>

#include <sys/resource.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

QString quoted(const QString &text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// What the script holds beside the statements: its commits and the statements the engine's
// guards may pass over (their failures are isql's only expected errors).
struct ScriptCounts {
    int commits = 0;
    int guarded = 0;
    // The line each statement starts on and its step ("base" for the base step's), so that a
    // statement isql reports failing is known by its step.
    QList<QPair<int, QString>> starts;
};

// Failures per step: isql's by the line it reports ("After line N": the failing statement
// starts after N), the engine's by the step its log names.
QMap<QString, int> isqlFailuresByStep(const QByteArray &output, const ScriptCounts &counts)
{
    QMap<QString, int> by;
    static const QRegularExpression after(QStringLiteral("After line (\\d+) in file"));
    for (auto it = after.globalMatch(QString::fromLatin1(output)); it.hasNext();) {
        const int line = it.next().captured(1).toInt();
        const auto at = std::upper_bound(counts.starts.begin(), counts.starts.end(), line,
                                         [](int l, const QPair<int, QString> &st) { return l < st.first; });
        by[at == counts.starts.end() ? QStringLiteral("?") : at->second] += 1;
    }
    return by;
}

// The statements the engine runs on an empty database, in one transaction per step as the
// engine runs them: isql's automatic DDL commits off, a COMMIT where each step ends, and one
// inside a step where the engine commits too (before the first data statement after metadata
// changes, and before a record whose table a change touched). Work done in code is not in it.
QString dumpScript(const QString &path, const QString &password, ScriptCounts &counts)
{
    QString out;
    QTextStream s(&out);
    s << "SET NAMES ISO8859_1;\nCONNECT " << quoted(path) << " USER 'SYSDBA' PASSWORD " << quoted(password) << ";\n";
    s << "SET AUTODDL OFF;\nSET TERM ^ ;\n";
    bool pending = false, versao = false;
    int line = 5; // the lines above and the first statement's
    QString step = QStringLiteral("base");
    static const QRegularExpression versaoWord(QStringLiteral("\\bVERSAO\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    auto commit = [&] {
        s << "COMMIT^\n";
        ++line;
        ++counts.commits;
        pending = versao = false;
    };
    auto statement = [&](const QString &sql) {
        if (pending && Schema::needsCommittedMetadata(sql))
            commit();
        counts.starts.append({line, step});
        s << sql << "^\n";
        line += int(sql.count(QLatin1Char('\n'))) + 1;
        if (Schema::isDdl(sql)) {
            pending = true;
            versao = versao || versaoWord.match(sql).hasMatch();
        }
    };
    for (const QString &sql : Schema::baseStatements())
        statement(sql);
    commit();
    const QString ip = QStringLiteral("127.0.0.1|bench");
    for (const StepRow &row : VersaoCatalogo::rows()) {
        const QString n = QString::fromLatin1(row.number);
        step = n;
        for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(n).actions) {
            if (a.work && pending)
                commit();
            if (a.guard != Schema::Guard::None)
                counts.guarded += int(a.statements.size());
            for (const QString &sql : a.statements)
                statement(sql);
        }
        if (versao)
            commit();
        const QString note = row.note ? QString::fromUtf8(row.note) : QString();
        const QString date = QStringLiteral("'%1-%2-%3'").arg(row.date.year).arg(row.date.month).arg(row.date.day);
        if (row.form == RecordForm::A)
            s << "Insert into VERSAO (VRS_COD, VRS_TXT, VRS_DTA) VALUES (" << quoted(n) << ", " << quoted(note)
              << ", " << date << ")^\n";
        else if (row.form == RecordForm::B)
            s << "Insert into VERSAO (VRS_COD, VRS_PAF, VRS_TXT, VRS_DTA, VRS_IPA) VALUES ('1000496', " << quoted(n)
              << ", " << quoted(note) << ", " << date << ", " << quoted(ip) << ")^\n";
        else
            s << "Update or Insert into VERSAO (VRS_COD, VRS_PAF, VRS_IPA, VRS_PAR, VRS_TPA) VALUES ('1000496', "
              << quoted(n) << ", " << quoted(ip) << ", 1, 1)^\n";
        counts.starts.append({line, n});
        ++line;
        commit();
    }
    s << "SET TERM ; ^\n";
    return out;
}

void createEmpty(const QString &url, const QString &password)
{
    FbDatabase db;
    FbConnectParams p;
    p.database = url;
    p.password = password;
    db.create(p);
    db.detach();
}

double cpuSeconds(int who)
{
    rusage u {};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool servidor = args.removeAll(QStringLiteral("--servidor")) > 0;
    const int runs = !args.isEmpty() ? qMax(1, args.first().toInt()) : 1;
    QTemporaryDir dir(qEnvironmentVariableIsEmpty("PDV_TEST_TMP") ? QDir::tempPath() + QStringLiteral("/bench-XXXXXX")
                                                                  : qEnvironmentVariable("PDV_TEST_TMP")
                                                                        + QStringLiteral("/bench-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(dir.filePath(QStringLiteral("lock")));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
    }
    std::unique_ptr<TestSupport::PrivateFbServer> server;
    QString password = QStringLiteral("masterkey");
    if (servidor) {
        server = std::make_unique<TestSupport::PrivateFbServer>(qEnvironmentVariableIsSet("BENCH_CLASSIC")
                                                                    ? TestSupport::PrivateFbServer::Mode::Classic
                                                                    : TestSupport::PrivateFbServer::Mode::Super);
        if (!server->start()) {
            std::fprintf(stderr, "server: %s\n", qPrintable(server->error()));
            return 1;
        }
        password = server->password();
        std::printf("server %s, files in %s\n", qPrintable(server->serverAddress()), qPrintable(server->dataFolder()));
    }
    // Where each side's database is, as the engine and isql name it.
    const auto url = [&](const QString &name) {
        return server ? server->databaseUrl(server->dataFolder() + QLatin1Char('/') + name) : dir.filePath(name);
    };
    const auto file = [&](const QString &name) {
        return server ? server->dataFolder() + QLatin1Char('/') + name : dir.filePath(name);
    };
    QList<double> engineTimes, scriptTimes, ratios, cpuRatios;
    ScriptCounts counts;
    for (int run = 0; run < runs; ++run) {
        const QString enginePath = url(QStringLiteral("engine%1.fdb").arg(run));
        const QString scriptPath = url(QStringLiteral("script%1.fdb").arg(run));
        const QString scriptFile = dir.filePath(QStringLiteral("upgrade%1.sql").arg(run));
        createEmpty(enginePath, password);
        createEmpty(scriptPath, password);
        counts = ScriptCounts();
        {
            QFile f(scriptFile);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            f.write(dumpScript(scriptPath, password, counts).toLatin1());
        }

        // The disk's forced writes of the moment weigh on both sides: the order alternates, and
        // the processor time of each side (the engine runs in this process, isql's in its own)
        // is printed beside the wall time.
        qint64 engineMs = 0, scriptMs = 0;
        double engineCpu = 0, scriptCpu = 0;
        int passedOver = 0, failures = 0;
        QMap<QString, int> passedOverByStep;
        qint64 engineStarts = 0, engineCommits = 0, engineExecutes = 0, logLines = 0;
        QByteArray output;
        auto runEngine = [&] {
            const double cpu0 = cpuSeconds(RUSAGE_SELF);
            QElapsedTimer t;
            t.start();
            TVersaoPAF engine(*TSistema::GetInstance());
            VersaoSenhas senhas;
            senhas.normal = senhas.autenticada = senhas.fallback = password;
            if (qEnvironmentVariableIsSet("BENCH_SENHA_PADRAO"))
                senhas.normal = senhas.autenticada = QStringLiteral("masterkey");
            engine.setSenhas(senhas);
            engine.SetLog([&passedOver, &passedOverByStep, &logLines](const QString &line) {
                ++logLines;
                if (line.contains(QLatin1String(" guarded"))) {
                    ++passedOver;
                    passedOverByStep[line.section(QLatin1Char(' '), 0, 0)] += 1;
                }
            });
            engine.SetUrlConexao(enginePath);
            engine.SetVersaoSistema();
            const FbActivity a = engine.GetConexao().activity();
            engineStarts = a.readWriteStarts;
            engineCommits = a.commits;
            engineExecutes = a.executes;
            engine.FreeConexao();
            engineMs = t.elapsed();
            engineCpu = cpuSeconds(RUSAGE_SELF) - cpu0;
        };
        auto runScript = [&] {
            const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
            QElapsedTimer t;
            t.start();
            QProcess isql;
            isql.setProcessChannelMode(QProcess::MergedChannels);
            isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), scriptFile});
            isql.waitForFinished(-1);
            scriptMs = t.elapsed();
            scriptCpu = cpuSeconds(RUSAGE_CHILDREN) - cpu0;
            output = isql.readAll();
            failures = int(output.count("Statement failed"));
        };
        if (run % 2 == 0) {
            runEngine();
            runScript();
        } else {
            runScript();
            runEngine();
        }

        const double ratio = scriptMs > 0 ? double(engineMs) / double(scriptMs) : 0.0;
        engineTimes << double(engineMs);
        scriptTimes << double(scriptMs);
        ratios << ratio;
        cpuRatios << (scriptCpu > 0 ? engineCpu / scriptCpu : 0.0);
        std::printf("run %d: engine %lld ms (processor %.2f s), isql-fb script %lld ms (processor %.2f s), ratio %.2f "
                    "(processor %.2f); failures passed over by the engine's guards %d, statements failed in isql %d "
                    "(guarded statements %d); the engine's read-write starts %lld, commits %lld, statements %lld\n",
                    run + 1, static_cast<long long>(engineMs), engineCpu, static_cast<long long>(scriptMs), scriptCpu,
                    ratio, cpuRatios.last(), passedOver, failures, counts.guarded, static_cast<long long>(engineStarts),
                    static_cast<long long>(engineCommits), static_cast<long long>(engineExecutes));
        // Each line reaches the program's log, which flushes every line to the disk.
        std::printf("  the engine's trace: %lld lines\n", static_cast<long long>(logLines));
        // isql's only errors must be the statements the engine's guards passed over: the same
        // number of failures in every step.
        const QMap<QString, int> failuresByStep = isqlFailuresByStep(output, counts);
        if (failuresByStep == passedOverByStep) {
            std::printf(
                "  isql's failures are the guarded statements the engine passed over, step by step (%d steps)\n",
                int(failuresByStep.size()));
        } else {
            QStringList steps = failuresByStep.keys() + passedOverByStep.keys();
            steps.removeDuplicates();
            steps.sort();
            for (const QString &step : steps)
                if (failuresByStep.value(step) != passedOverByStep.value(step))
                    std::printf("  step %s: %d failed in isql, %d passed over by the engine\n", qPrintable(step),
                                failuresByStep.value(step), passedOverByStep.value(step));
        }
        if (failures > 0 && qEnvironmentVariableIsSet("BENCH_ISQL"))
            std::printf("isql-fb said:\n%s\n", output.left(4000).constData());
        QFile::remove(file(QStringLiteral("engine%1.fdb").arg(run)));
        QFile::remove(file(QStringLiteral("script%1.fdb").arg(run)));
    }
    auto mmm = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return QStringLiteral("%1/%2/%3").arg(v.first(), 0, 'f', 2).arg(median(v), 0, 'f', 2).arg(v.last(), 0, 'f', 2);
    };
    std::printf("steps: %d; transactions of the script (and of the engine): %d\n"
                "engine ms min/median/max: %s\nisql-fb script ms: %s\nratio: %s (target <= 1.2)\nprocessor ratio: %s\n",
                TVersaoPAF::GetTotalVersoes(), counts.commits, qPrintable(mmm(engineTimes)),
                qPrintable(mmm(scriptTimes)), qPrintable(mmm(ratios)), qPrintable(mmm(cpuRatios)));
    return 0;
}
