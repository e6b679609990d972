// Month names, "mm/yyyy" periods and the next working day.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

class FbDatabase;

// The month's long name in upper case, letters a-z only ("MARçO"). A month outside 1..12
// throws EConvertError.
QString NomeMes(int mes);
// The last day of the month of "mm/yyyy"; today when "01/" + mesAno is no date.
QDate UltimoDiaMes(const QString &mesAno);
// A typed "mm/yyyy" completed: two-digit month, a year of two digits read as 1921..2020
// ("03/25" -> "03/1925", "03/15" -> "03/2015"), three digits after a 0, an empty or one-digit
// year as the current one. A blank edit comes back unchanged.
QString NormalizaMesAno(const QString &texto);
// True when "01/" + texto is a date.
bool MesAnoValido(const QString &texto);
// "mm/yyyy" one month back or forward. A text that is no month throws EConvertError.
QString AvancaMesAno(const QString &mesAno, bool anterior);

// Whether a date is a holiday; a look-up that cannot answer throws, and the error reaches the
// caller of ProximoDiaUtil instead of a holiday being taken for a working day.
using FeriadoLookup = std::function<bool(const QDate &data)>;
// Looks the date up in FERIADO.FER_DTA.
FeriadoLookup feriadosDoBanco(FbDatabase &db);
// The first date from `data` on that is no Saturday or Sunday and, with consideraFeriado, no
// holiday.
QDate ProximoDiaUtil(const FeriadoLookup &ehFeriado, bool consideraFeriado, const QDate &data);
