/*
 * Turns month numbers and month/year texts into names, dates and neighbouring periods, and finds
 * the next working day. Except for the completion of typed text, the period functions put "01/"
 * before their text and use one strict parser, so they agree on what a valid month is. The day
 * search asks a callable about holidays and needs no database itself.
 */
#include "dateutils.h"
#include <platform/relogio.h>

#include <core/fbdatabase.h>
#include <core/formats.h>

#include <QtCore/QStringList>


namespace {

// Day/month/year with "/", as the shop's date settings read them.
QDate parseDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QDate();
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts.at(0).trimmed().toInt(&okDay);
    const int month = parts.at(1).trimmed().toInt(&okMonth);
    const int year = parts.at(2).trimmed().toInt(&okYear);
    // A year must have four characters: "1/3/2024" parses, "1/3/24" gives a null date. Ranges are
    // left to QDate, which makes "31/02/2024" invalid.
    if (!okDay || !okMonth || !okYear || parts.at(2).trimmed().size() != 4)
        return QDate();
    return QDate(year, month, day);
}

} // namespace

QString NomeMes(int mes)
{
    if (mes < 1 || mes > 12)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    QString name = FormatDateTime(QStringLiteral("mmmm"), QDate(2000, mes, 1));
    for (QChar &c : name) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return name;
}

QDate UltimoDiaMes(const QString &mesAno)
{
    const QDate first = parseDate(QStringLiteral("01/") + mesAno);
    if (!first.isValid())
        return Relogio::hoje();
    // Going through the next month gets leap years right: "02/2024" becomes 1 March 2024, then 29
    // February.
    return first.addMonths(1).addDays(-1);
}

QString NormalizaMesAno(const QString &texto)
{
    QString bare = texto;
    bare.remove(QLatin1Char('/'));
    if (bare.trimmed().isEmpty())
        return texto;

    // The parts are cut by position, month at 0 and year at 3, as in an edit mask. A blank month
    // stays two blanks, which MesAnoValido then refuses.
    const QString monthText = texto.mid(0, 2).trimmed();
    QString month = QStringLiteral("  ");
    if (!monthText.isEmpty()) {
        bool ok = false;
        const int m = monthText.toInt(&ok);
        month = ok ? QString::number(m).rightJustified(2, QLatin1Char('0')) : monthText;
    }
    const QString year = texto.mid(3, 4).trimmed();
    switch (year.size()) {
    case 4:
        return month + QLatin1Char('/') + year;
    case 2:
        // Text comparison works here because both sides have two characters: "20" gives 2020, "21"
        // gives 1921.
        if (year < QLatin1String("0") || year > QLatin1String("20"))
            return month + QStringLiteral("/19") + year;
        return month + QStringLiteral("/20") + year;
    case 3:
        return month + QStringLiteral("/0") + year;
    default:
        return month + QLatin1Char('/') + QString::number(Relogio::hoje().year());
    }
}

bool MesAnoValido(const QString &texto)
{
    return parseDate(QStringLiteral("01/") + texto).isValid();
}

QString AvancaMesAno(const QString &mesAno, bool anterior)
{
    const QDate first = parseDate(QStringLiteral("01/") + mesAno);
    if (!first.isValid())
        throw EConvertError(QStringLiteral("'01/%1' is not a valid date").arg(mesAno));
    return FormatDateTime(QStringLiteral("mm/yyyy"), first.addMonths(anterior ? -1 : 1));
}

FeriadoLookup feriadosDoBanco(FbDatabase &db)
{
    // The callable keeps a reference to db, so the database must outlive it.
    return [&db](const QDate &data) {
        FbTransaction &tr = db.readTransaction();
        FbStatement st(tr, QStringLiteral("select FER_DTA from FERIADO where FER_DTA = :FER_DTA"));
        st.setParam(QStringLiteral("FER_DTA"), data);
        st.execute();
        const bool found = st.next();
        st.close();
        return found;
    };
}

QDate ProximoDiaUtil(const FeriadoLookup &ehFeriado, bool consideraFeriado, const QDate &data)
{
    QDate day = data;
    while (day.isValid()) {
        const int weekday = day.dayOfWeek();
        const bool weekend = weekday == Qt::Saturday || weekday == Qt::Sunday;
        // The holiday look-up runs for weekdays only, and an empty callable means no holidays.
        if (!weekend && !(consideraFeriado && ehFeriado && ehFeriado(day)))
            return day;
        day = day.addDays(1);
    }
    return day;
}
