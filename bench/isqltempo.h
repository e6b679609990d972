// The floor several benchmarks measure against: isql-fb running a script on the database, timed
// on the wall and on the processor (its own process's time, as a child of this one).
#pragma once

#include <QtCore/QString>

struct Tempo {
    double wallMs = 0;
    double cpuMs = 0;
};

// Processor time of this process, and of its children that have ended, in milliseconds.
double cpuDoProcesso();
double cpuDosFilhos();

// isql-fb running `script` on `database`, its output thrown away.
Tempo isqlTempo(const QString &database, const QString &script);
