// A busy shop's year for the sale and period-file benchmarks: the database and the fiscal
// printer's memory after 300 trading days of 100 coupons of 10 items each, a Z reduction a
// day, over a catalogue of 4000 products (most with a size grid), built once and kept beside
// the template database, copied into each run's scratch folder.
#pragma once

#include <QtCore/QString>

class QTextStream;

namespace AnoLoja {

constexpr int Dias = 300;
constexpr int CuponsPorDia = 100;
constexpr int ItensPorCupom = 10;
constexpr int Produtos = 4000;

// Copies the year's database to `banco` and the printer's memory into folder `ecf`,
// building them first when this template has none yet (a few minutes). False with the
// reason written to `out`.
bool copia(const QString &banco, const QString &ecf, QTextStream &out);

} // namespace AnoLoja
