/*
 * Times one isql-fb run from outside: the wall clock runs around the process, and its processor
 * time is the growth of the total the system keeps for ended children.
 */
#include "isqltempo.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <ctime>

#include <sys/resource.h>

double cpuDoProcesso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double cpuDosFilhos()
{
    rusage r{};
    // A child enters this total once it has ended and been waited for.
    getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0
           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

Tempo isqlTempo(const QString &database, const QString &script)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // Read before the start, because the total also holds earlier children.
    const double cpu = cpuDosFilhos();
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        QStringLiteral("-password"), QStringLiteral("masterkey"), database,
                                        QStringLiteral("-i"), script});
    p.waitForFinished(-1);
    return {double(t.nsecsElapsed()) / 1e6, cpuDosFilhos() - cpu};
}
