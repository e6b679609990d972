// Time of an empty database to the current version through the upgrade engine, against
// the same statements run by isql-fb as one script. Prints both times and their ratio.
#include <schema/steplibrary.h>
#include <schema/versaosistema.h>

#include <core/fbdatabase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <cstdio>

namespace {

QString quoted(const QString &text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The statements the engine runs on an empty database, one terminator each, a commit per step.
QString dumpScript(const QString &path)
{
    QString out;
    QTextStream s(&out);
    s << "SET NAMES ISO8859_1;\nCONNECT " << quoted(path) << " USER 'SYSDBA' PASSWORD 'masterkey';\n";
    s << "SET TERM ^ ;\n";
    for (const QString &sql : Schema::baseStatements())
        s << sql << "^\n";
    s << "COMMIT^\n";
    const QString ip = QStringLiteral("127.0.0.1|bench");
    for (const StepRow &row : VersaoCatalogo::rows()) {
        const QString n = QString::fromLatin1(row.number);
        for (const Schema::StepAction &a : Schema::StepLibrary::instance().content(n).actions)
            for (const QString &sql : a.statements)
                s << sql << "^\n";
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
        s << "COMMIT^\n";
    }
    s << "SET TERM ; ^\n";
    return out;
}

void createEmpty(const QString &path)
{
    FbDatabase db;
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    db.create(p);
    db.detach();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(dir.filePath(QStringLiteral("lock")));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
    }
    const QString enginePath = dir.filePath(QStringLiteral("engine.fdb"));
    const QString scriptPath = dir.filePath(QStringLiteral("script.fdb"));
    const QString scriptFile = dir.filePath(QStringLiteral("upgrade.sql"));
    createEmpty(enginePath);
    createEmpty(scriptPath);
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(dumpScript(scriptPath).toLatin1());
    }

    QElapsedTimer t;
    t.start();
    TVersaoPAF engine;
    engine.SetUrlConexao(enginePath);
    engine.SetVersaoSistema();
    engine.FreeConexao();
    const qint64 engineMs = t.elapsed();

    t.restart();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), scriptFile});
    isql.waitForFinished(-1);
    const qint64 scriptMs = t.elapsed();
    const QByteArray output = isql.readAll();

    std::printf("steps: %d\nengine: %lld ms\nisql-fb script: %lld ms\nratio: %.2f (target <= 1.5)\n",
                TVersaoPAF::GetTotalVersoes(), static_cast<long long>(engineMs), static_cast<long long>(scriptMs),
                scriptMs > 0 ? double(engineMs) / double(scriptMs) : 0.0);
    if (!output.trimmed().isEmpty())
        std::printf("isql-fb said:\n%s\n", output.left(2000).constData());
    return 0;
}
