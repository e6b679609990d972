// The bench of a month's period file (SPED EFD, Sintegra) on the busy shop's year: the file
// made a few times beside its floor, isql-fb reading once the rows the file is made of, in the
// same run; wall and processor time, min/median/max.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

class FbDatabase;

namespace BancaPeriodo {

// The month and the printer the file is made for.
struct Mes {
    QDate inicio, fim;
    QString serie;
};

// Runs the bench: `gera` makes the file's bytes on the year's database, `leitura` is the
// floor's isql script (":INICIO", ":FIM" and ":SERIE" replaced by the month's values).
int executa(const char *nome, int argc, char **argv, const QString &leitura,
            const std::function<QByteArray(FbDatabase &, const Mes &)> &gera);

} // namespace BancaPeriodo
