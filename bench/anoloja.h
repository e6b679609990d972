// A busy shop's year for the sale and period-file benchmarks: the database and the fiscal
// printer's memory after 300 trading days of 100 coupons of 10 items each, a Z reduction a
// day, over a catalogue of 4000 products (most with a size grid), built once and kept beside
// the template database, copied into each run's scratch folder.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

class QTextStream;

namespace AnoLoja {

constexpr int Dias = 300;
constexpr int CuponsPorDia = 100;
constexpr int ItensPorCupom = 10;
constexpr int Produtos = 4000;

// The history's shape: its trading days up to yesterday, the coupons a day of the last whole
// month multiplied by `fatorMes` (a busy month), and whether the printer's memory is built too
// (the period files do not read it).
struct Forma {
    int dias = Dias;
    int fatorMes = 1;
    bool impressora = true;
};

// The first and last day of the last whole month before today, the busy month of a shape.
QDate inicioDoUltimoMes();

// Copies the year's database to `banco` and the printer's memory into folder `ecf`,
// building them first when this template has none of this shape yet (a few minutes). False
// with the reason written to `out`.
bool copia(const QString &banco, const QString &ecf, QTextStream &out, const Forma &forma = {});

} // namespace AnoLoja
