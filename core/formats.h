// Text formats of the till with the shop's Brazilian settings: decimal ',', thousands '.',
// date separator '/', short date dd/mm/yyyy, time hh:mm:ss, currency "R$".
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

// Number pictures as the shop's screens and documents use them: "#,###,###0.00", "R$ ###,##0.00",
// "0.000", "0%", up to three sections "positive;negative;zero". '0' is a digit that is always shown,
// '#' one shown only when significant, '.' the decimal point (printed ','), ',' anywhere turns on
// thousands grouping (printed '.'), "E+00"/"E-00" scientific; text in '...' or "..." and any other
// character are printed as they are. The value is rounded half away from zero on its decimal digits
// (doubles carry 15 significant digits). A negative value printed by the positive section gets '-'
// in front of the whole text ("-R$ 0,05"), unless it rounds to zero. An empty picture is FloatToStr.
QString FormatFloat(const QString &picture, double value);
QString FormatFloat(const QString &picture, Currency value);
QString FormatCurr(const QString &picture, Currency value);

// Shortest text with up to 15 significant digits and ',' ("1234,5", "0,0001", "1E-5", "1E15").
QString FloatToStr(double value);
// Exact text without grouping and without trailing zeros ("1234,56", "-10", "0,0005").
QString CurrToStr(Currency value);
// Money as the till shows it: "R$ 1.234,56", "-R$ 0,05"; rounded half away from zero to cents.
QString FormatCurrencyBR(Currency value);

// Parse "1234,56", "1.234,56", "-0,5" (spaces around allowed). Dots are thousands separators and
// only in groups of three; anything else is refused.
bool TryStrToFloat(const QString &text, double *value);
bool TryStrToCurr(const QString &text, Currency *value);
double StrToFloatDef(const QString &text, double defaultValue);
Currency StrToCurrDef(const QString &text, Currency defaultValue);

// Delphi date and time pictures: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an
// hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p ampm, c, t, tt, '/' and ':' separators and
// quoted text; Portuguese day and month names. An empty picture is "c". An invalid value gives "".
QString FormatDateTime(const QString &picture, const QDateTime &value);
QString FormatDateTime(const QString &picture, const QDate &value);

// Edit masks of the data-entry fields, "mask;save;blank" as in "999.999.999-99;0;" or
// "99/99/9999;1;_": 0 digit, 9 optional digit, # optional digit or sign, L/l letter, A/a letter or
// digit, C/c any character (upper case required, lower case optional), > upper case, < lower case,
// <> no case change, \ next character literal, _ a space, ! optional positions filled from the left,
// any other character a literal. save 0 stores the text without literals; blank is the character shown
// in empty positions ('_' when not given).
struct EditMask {
    QString positions;   // the mask part, before the first ';'
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
    static EditMask parse(const QString &mask);
};

// The text the edit shows for a stored value: "12345678901" -> "123.456.789-01". Characters that do
// not fit a position are skipped; literals already present are taken over. Empty positions get the
// mask's blank, or fillBlank when given (a space prints like the stored form).
QString MaskApply(const QString &mask, const QString &raw, QChar fillBlank = QChar());
// What the field stores for the text of the edit: "123.456.789-01" -> "12345678901" when literals are
// not saved (trailing empty positions dropped), the full width with spaces for blanks when they are.
QString MaskStrip(const QString &mask, const QString &text);
// True when every required position holds a fitting character and no optional one holds a wrong one.
bool MaskIsComplete(const QString &mask, const QString &text);
// The same mask in the syntax of QLineEdit::setInputMask, for the widgets that edit masked fields.
QString MaskToQtInputMask(const QString &mask);
