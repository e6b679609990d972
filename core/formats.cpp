#include "formats.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <cmath>
#include <cstdio>

namespace {

const QChar DecimalSeparator = QLatin1Char(',');
const QChar ThousandSeparator = QLatin1Char('.');
const QChar DateSeparator = QLatin1Char('/');
const QChar TimeSeparator = QLatin1Char(':');
const QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
const QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
const QString ShortTimeFormat = QStringLiteral("hh:mm");
const QString LongTimeFormat = QStringLiteral("hh:mm:ss");

const char *const ShortMonthNames[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                         "jul", "ago", "set", "out", "nov", "dez"};
const char *const LongMonthNames[12] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                        "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
// Sunday first, as the shop's calendars are.
const char *const ShortDayNames[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char *const LongDayNames[7] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                     "quinta-feira", "sexta-feira", "sábado"};

// A number as its decimal digits: value = 0.d1d2d3... * 10^exponent, so exponent is the count of
// integer digits. No leading or trailing zeros; no digits means zero.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
    bool isZero() const { return digits.isEmpty(); }
    char digitAt(int i) const { return i >= 0 && i < digits.size() ? digits.at(i) : '0'; }

    void normalize()
    {
        int lead = 0;
        while (lead < digits.size() && digits.at(lead) == '0')
            ++lead;
        digits.remove(0, lead);
        exponent -= lead;
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        if (digits.isEmpty())
            exponent = 0;
    }

    // Keeps the first `keep` digits, rounding the rest half away from zero.
    void roundDigits(int keep)
    {
        if (keep >= digits.size())
            return;
        if (keep < 0) {
            digits.clear();
            exponent = 0;
            return;
        }
        const bool up = digits.at(keep) >= '5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits.at(i) == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                digits[i] = char(digits.at(i) + 1);
            } else {
                digits.prepend('1');
                ++exponent;
            }
        }
        normalize();
    }

    void roundDecimals(int decimals) { roundDigits(exponent + decimals); }

    static Decimal fromDouble(double value)
    {
        Decimal d;
        if (value == 0.0 || !std::isfinite(value))
            return d;
        d.negative = value < 0;
        // 15 significant digits: the decimal text a shop sees for a double.
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
        const char *p = buf;
        for (; *p && *p != 'e'; ++p) {
            if (*p >= '0' && *p <= '9')
                d.digits.append(*p);
        }
        d.exponent = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
        d.normalize();
        return d;
    }

    static Decimal fromCurrency(Currency value)
    {
        Decimal d;
        const int64_t raw = value.raw();
        if (raw == 0)
            return d;
        d.negative = raw < 0;
        const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
        d.digits = QByteArray::number(magnitude);
        d.exponent = int(d.digits.size()) - 4;
        d.normalize();
        return d;
    }
};

// Plain text of a decimal without grouping: "1234,5", "0,05".
QString plainText(const Decimal &d)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    if (d.exponent <= 0) {
        out += QLatin1Char('0');
    } else {
        for (int i = 0; i < d.exponent; ++i)
            out += QLatin1Char(d.digitAt(i));
    }
    if (d.digits.size() > d.exponent) {
        out += DecimalSeparator;
        for (int i = d.exponent; i < d.digits.size(); ++i)
            out += QLatin1Char(d.digitAt(i));
    }
    return out;
}

// ---- number pictures ----

struct PictureToken {
    enum class Kind { Literal, Digit, Point, Exponent };
    Kind kind;
    QString text;     // Literal: the text; Exponent: "E" or "e"
    char sign = '+';  // Exponent: '+' always shows the sign, '-' only a minus
    int zeros = 0;    // Exponent: minimum digits
    bool zero = false;// Digit: '0' (true) or '#'
};

struct Picture {
    QList<PictureToken> tokens;
    bool thousands = false;
    bool scientific = false;
    int intPlaces = 0;
    int decPlaces = 0;
    int minInt = 0;
    int minDec = 0;
};

QStringList splitSections(const QString &picture)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar ch : picture) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

Picture parsePicture(const QString &section)
{
    Picture pic;
    bool pointSeen = false;
    int firstIntZero = -1;
    int lastDecZero = -1;
    auto literal = [&pic](const QString &text) {
        if (!pic.tokens.isEmpty() && pic.tokens.last().kind == PictureToken::Kind::Literal)
            pic.tokens.last().text += text;
        else
            pic.tokens.append({PictureToken::Kind::Literal, text});
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            int end = section.indexOf(ch, i + 1);
            if (end < 0)
                end = int(section.size());
            literal(section.mid(i + 1, end - i - 1));
            i = end;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            PictureToken t{PictureToken::Kind::Digit, {}};
            t.zero = ch == QLatin1Char('0');
            pic.tokens.append(t);
            if (pointSeen) {
                if (t.zero)
                    lastDecZero = pic.decPlaces;
                ++pic.decPlaces;
            } else {
                if (t.zero && firstIntZero < 0)
                    firstIntZero = pic.intPlaces;
                ++pic.intPlaces;
            }
        } else if (ch == QLatin1Char('.')) {
            // Only the first point counts; later ones are dropped.
            if (!pointSeen && !pic.scientific) {
                pointSeen = true;
                pic.tokens.append({PictureToken::Kind::Point, {}});
            }
        } else if (ch == QLatin1Char(',')) {
            pic.thousands = true;
        } else if ((ch == QLatin1Char('E') || ch == QLatin1Char('e')) && i + 1 < section.size()
                   && (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))
                   && !pic.scientific) {
            PictureToken t{PictureToken::Kind::Exponent, QString(ch)};
            t.sign = char(section.at(i + 1).unicode());
            i += 2;
            while (i < section.size() && section.at(i) == QLatin1Char('0') && t.zeros < 4) {
                ++t.zeros;
                ++i;
            }
            --i;
            pic.scientific = true;
            pic.tokens.append(t);
        } else {
            literal(QString(ch));
        }
    }
    pic.minInt = firstIntZero >= 0 ? pic.intPlaces - firstIntZero : 0;
    pic.minDec = lastDecZero + 1;
    return pic;
}

QString applyPicture(const Picture &pic, const Decimal &d, bool minusInFront)
{
    QString out;
    if (minusInFront)
        out += QLatin1Char('-');

    // Integer digits as text (most significant first), fraction digits as text.
    QString intDigits;
    QString fracDigits;
    int exponentShown = 0;
    if (pic.scientific) {
        if (!d.isZero())
            exponentShown = d.exponent - pic.intPlaces;
        for (int i = 0; i < pic.intPlaces; ++i)
            intDigits += QLatin1Char(d.isZero() ? '0' : d.digitAt(i));
        for (int i = 0; i < pic.decPlaces; ++i)
            fracDigits += QLatin1Char(d.isZero() ? '0' : d.digitAt(pic.intPlaces + i));
    } else {
        for (int i = 0; i < d.exponent; ++i)
            intDigits += QLatin1Char(d.digitAt(i));
        if (intDigits.size() < pic.minInt)
            intDigits = QString(pic.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
        for (int i = 0; i < pic.decPlaces; ++i)
            fracDigits += QLatin1Char(d.digitAt(d.exponent + i));
    }
    int fracShown = int(fracDigits.size());
    while (fracShown > pic.minDec && fracDigits.at(fracShown - 1) == QLatin1Char('0'))
        --fracShown;

    const int n = int(intDigits.size());
    auto emitInt = [&](int place) {
        out += intDigits.at(n - 1 - place);
        if (pic.thousands && !pic.scientific && place > 0 && place % 3 == 0)
            out += ThousandSeparator;
    };
    auto emitAllInt = [&]() {
        for (int place = n - 1; place >= 0; --place)
            emitInt(place);
    };

    int intSeen = 0;
    int decSeen = 0;
    bool pointDone = false;
    for (const PictureToken &t : pic.tokens) {
        switch (t.kind) {
        case PictureToken::Kind::Literal:
            out += t.text;
            break;
        case PictureToken::Kind::Digit:
            if (!pointDone) {
                const int place = pic.intPlaces - 1 - intSeen;
                // The first placeholder also takes the digits that have no placeholder of their own.
                const int from = intSeen == 0 ? n - 1 : place;
                for (int p = from; p >= place; --p) {
                    if (p < n)
                        emitInt(p);
                }
                ++intSeen;
            } else {
                if (decSeen < fracShown)
                    out += fracDigits.at(decSeen);
                ++decSeen;
            }
            break;
        case PictureToken::Kind::Point:
            if (intSeen == 0)
                emitAllInt();
            pointDone = true;
            if (fracShown > 0)
                out += DecimalSeparator;
            break;
        case PictureToken::Kind::Exponent:
            out += t.text;
            if (exponentShown < 0)
                out += QLatin1Char('-');
            else if (t.sign == '+')
                out += QLatin1Char('+');
            out += QString::number(std::abs(exponentShown)).rightJustified(t.zeros, QLatin1Char('0'));
            break;
        }
    }
    return out;
}

// A picture's sections, each parsed: a screen formats with the same few pictures all day.
struct ParsedPicture {
    QStringList sections;
    QList<Picture> pictures;
};

const ParsedPicture &parsedPicture(const QString &picture)
{
    thread_local QHash<QString, ParsedPicture> kept;
    const auto it = kept.constFind(picture);
    if (it != kept.constEnd())
        return *it;
    if (kept.size() >= 256)
        kept.clear();
    ParsedPicture p;
    p.sections = splitSections(picture);
    for (const QString &s : p.sections)
        p.pictures.append(parsePicture(s));
    return *kept.insert(picture, std::move(p));
}

QString formatDecimal(const QString &picture, const Decimal &value)
{
    // A copy: shared data, and no reference into the cache outlives a later insert.
    const ParsedPicture parsed = parsedPicture(picture);
    const QStringList &sections = parsed.sections;
    auto usable = [&sections](int i) { return i < sections.size() && !sections.at(i).isEmpty(); };

    int index = value.isZero() ? 2 : (value.negative ? 1 : 0);
    if (!usable(index))
        index = 0;
    Picture pic = parsed.pictures.at(index);
    Decimal d = value;
    if (pic.scientific)
        d.roundDigits(pic.intPlaces + pic.decPlaces);
    else
        d.roundDecimals(pic.decPlaces);
    if (d.isZero() && !value.isZero()) {
        // Rounded away to nothing: printed as a zero, by the zero section when there is one.
        if (usable(2)) {
            index = 2;
            pic = parsed.pictures.at(2);
        }
    }
    const bool minus = index == 0 && d.negative && !d.isZero();
    return applyPicture(pic, d, minus);
}

} // namespace

QString FormatFloat(const QString &picture, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (picture.isEmpty())
        return FloatToStr(value);
    return formatDecimal(picture, Decimal::fromDouble(value));
}

QString FormatFloat(const QString &picture, Currency value)
{
    if (picture.isEmpty())
        return CurrToStr(value);
    return formatDecimal(picture, Decimal::fromCurrency(value));
}

QString FormatCurr(const QString &picture, Currency value)
{
    return FormatFloat(picture, value);
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const Decimal d = Decimal::fromDouble(value);
    if (d.isZero())
        return QStringLiteral("0");
    if (d.exponent > 15 || d.exponent < -3) {
        QString out = d.negative ? QStringLiteral("-") : QString();
        out += QLatin1Char(d.digitAt(0));
        if (d.digits.size() > 1) {
            out += DecimalSeparator;
            out += QString::fromLatin1(d.digits.mid(1));
        }
        return out + QLatin1Char('E') + QString::number(d.exponent - 1);
    }
    return plainText(d);
}

QString CurrToStr(Currency value)
{
    // The plain text of a money value written straight from its units ("1234,5", "-0,05"):
    // every digest carries its money this way, several times a sale.
    const int64_t raw = value.raw();
    if (raw == 0)
        return QStringLiteral("0");
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    uint64_t inteiro = magnitude / uint64_t(Currency::Scale);
    uint64_t fracao = magnitude % uint64_t(Currency::Scale);
    char16_t buf[32];
    char16_t *fim = buf + 32, *p = fim;
    int casas = 4;
    while (casas > 0 && fracao % 10 == 0) {
        fracao /= 10;
        --casas;
    }
    for (int i = 0; i < casas; ++i, fracao /= 10)
        *--p = char16_t(u'0' + fracao % 10);
    if (casas > 0)
        *--p = DecimalSeparator.unicode();
    do {
        *--p = char16_t(u'0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro > 0);
    if (raw < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), fim - p);
}

QString FormatCurrencyBR(Currency value)
{
    return FormatCurr(QStringLiteral("R$ #,##0.00"), value.roundTo(2));
}

namespace {

// Brazilian number text to C-locale text ("-1234.56"), or empty when it is not a number.
QString normalizeNumber(const QString &text, bool allowExponent)
{
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    QString intPart = m.captured(2);
    const QString frac = m.captured(3);
    if (intPart.isEmpty() && frac.isEmpty())
        return {};
    if (!m.captured(4).isEmpty() && !allowExponent)
        return {};
    intPart.remove(ThousandSeparator);
    QString out = m.captured(1) + (intPart.isEmpty() ? QStringLiteral("0") : intPart);
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    if (!m.captured(4).isEmpty())
        out += QLatin1Char('e') + m.captured(4);
    return out;
}

} // namespace

bool TryStrToFloat(const QString &text, double *value)
{
    const QString plain = normalizeNumber(text, true);
    if (plain.isEmpty())
        return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool TryStrToCurr(const QString &text, Currency *value)
{
    const QString plain = normalizeNumber(text, false);
    if (plain.isEmpty())
        return false;
    // Beyond 15 integer digits the four decimals no longer fit in 64 bits.
    const int intDigits = int(plain.indexOf(QLatin1Char('.')) < 0 ? plain.size() : plain.indexOf(QLatin1Char('.')))
                          - (plain.startsWith(QLatin1Char('-')) || plain.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (intDigits > 15)
        return false;
    bool ok = false;
    const Currency c = Currency::fromString(plain, &ok);
    if (!ok)
        return false;
    if (value)
        *value = c;
    return true;
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    double v = defaultValue;
    return TryStrToFloat(text, &v) ? v : defaultValue;
}

Currency StrToCurrDef(const QString &text, Currency defaultValue)
{
    Currency v = defaultValue;
    return TryStrToCurr(text, &v) ? v : defaultValue;
}

// ---- dates and times ----

namespace {

QString number(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// True when an am/pm marker follows before the next hour token: the hour is then on the 12-hour clock.
bool twelveHourAhead(const QString &fmt, int from)
{
    QChar quote;
    for (int i = from; i < fmt.size(); ++i) {
        const QChar ch = fmt.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char('h') || ch == QLatin1Char('H')) {
            return false;
        } else if (ch == QLatin1Char('a') || ch == QLatin1Char('A')) {
            const QStringView rest = QStringView(fmt).mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)
                || rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)
                || rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

void appendDateTime(QString &out, const QString &fmt, const QDateTime &dt, int level)
{
    if (level > 2)
        return;
    const QDate date = dt.date();
    const QTime time = dt.time();
    QChar lastToken;
    for (int i = 0; i < fmt.size();) {
        const QChar starter = fmt.at(i);
        int count = 1;
        while (i + count < fmt.size() && fmt.at(i + count) == starter)
            ++count;
        QChar token = starter.toUpper();
        if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
            // "hh:mm" means minutes: an m right after an hour token is a minute.
            if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                token = QLatin1Char('N');
            lastToken = token;
        }
        switch (token.unicode()) {
        case 'Y':
            out += count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            i += count;
            break;
        case 'M':
            if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += number(date.month(), 2);
            else if (count == 3)
                out += QString::fromUtf8(ShortMonthNames[date.month() - 1]);
            else
                out += QString::fromUtf8(LongMonthNames[date.month() - 1]);
            i += count;
            break;
        case 'D': {
            const int dow = date.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += number(date.day(), 2);
            else if (count == 3)
                out += QString::fromUtf8(ShortDayNames[dow]);
            else if (count == 4)
                out += QString::fromUtf8(LongDayNames[dow]);
            else if (count == 5)
                appendDateTime(out, ShortDateFormat, dt, level + 1);
            else
                appendDateTime(out, LongDateFormat, dt, level + 1);
            i += count;
            break;
        }
        case 'H': {
            int hour = time.hour();
            if (twelveHourAhead(fmt, i + count)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? QString::number(hour) : number(hour, 2);
            i += count;
            break;
        }
        case 'N':
            out += count == 1 ? QString::number(time.minute()) : number(time.minute(), 2);
            i += count;
            break;
        case 'S':
            out += count == 1 ? QString::number(time.second()) : number(time.second(), 2);
            i += count;
            break;
        case 'Z':
            out += count == 1 ? QString::number(time.msec()) : number(time.msec(), 3);
            i += count;
            break;
        case 'T':
            appendDateTime(out, count == 1 ? ShortTimeFormat : LongTimeFormat, dt, level + 1);
            i += count;
            break;
        case 'C':
            appendDateTime(out, ShortDateFormat, dt, level + 1);
            if (time.hour() || time.minute() || time.second()) {
                out += QLatin1Char(' ');
                appendDateTime(out, LongTimeFormat, dt, level + 1);
            }
            i += count;
            break;
        case 'A': {
            const QStringView rest = QStringView(fmt).mid(i);
            const bool pm = time.hour() >= 12;
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                out += rest.mid(pm ? 3 : 0, 2);
                i += 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += rest.mid(pm ? 2 : 0, 1);
                i += 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                i += 4;
            } else {
                out += starter;
                ++i;
            }
            break;
        }
        case '/':
            out += DateSeparator;
            ++i;
            break;
        case ':':
            out += TimeSeparator;
            ++i;
            break;
        case '"':
        case '\'': {
            int end = fmt.indexOf(starter, i + 1);
            if (end < 0)
                end = int(fmt.size());
            out += QStringView(fmt).mid(i + 1, end - i - 1);
            i = end + 1;
            break;
        }
        default:
            out += starter;
            ++i;
            break;
        }
    }
}

} // namespace

QString FormatDateTime(const QString &picture, const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString out;
    appendDateTime(out, picture.isEmpty() ? QStringLiteral("c") : picture, value, 0);
    return out;
}

QString FormatDateTime(const QString &picture, const QDate &value)
{
    if (!value.isValid())
        return {};
    return FormatDateTime(picture, QDateTime(value, QTime(0, 0)));
}

// ---- edit masks ----

EditMask EditMask::parse(const QString &mask)
{
    EditMask m;
    // Field separators are the unescaped ';'.
    QList<int> separators;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask.at(i) == QLatin1Char('\\'))
            ++i;
        else if (mask.at(i) == QLatin1Char(';'))
            separators << i;
    }
    if (separators.isEmpty()) {
        m.positions = mask;
        return m;
    }
    m.positions = mask.left(separators.at(0));
    const int saveAt = separators.at(0) + 1;
    if (saveAt < mask.size() && (separators.size() < 2 || saveAt < separators.at(1)))
        m.saveLiterals = mask.at(saveAt) != QLatin1Char('0');
    if (separators.size() >= 2 && separators.at(1) + 1 < mask.size())
        m.blank = mask.at(separators.at(1) + 1);
    return m;
}

namespace {

struct MaskPosition {
    bool input = false;
    QChar ch;        // the literal, or the mask character of an input position
    int caseMode = 0; // 1 upper, -1 lower
};

struct ParsedMask {
    EditMask mask;
    QList<MaskPosition> positions;
    bool leadingBlanks = false;
    int inputCount = 0;
};

bool isInputChar(QChar c)
{
    switch (c.unicode()) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}

bool isRequired(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('L') || c == QLatin1Char('A') || c == QLatin1Char('C');
}

bool fits(QChar maskChar, QChar c)
{
    const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
    switch (maskChar.unicode()) {
    case '0': case '9':
        return digit;
    case '#':
        return digit || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'L': case 'l':
        return c.isLetter();
    case 'A': case 'a':
        return c.isLetterOrNumber();
    default:
        return !c.isNull();
    }
}

ParsedMask parseMask(const QString &text)
{
    ParsedMask p;
    p.mask = EditMask::parse(text);
    const QString &s = p.mask.positions;
    int caseMode = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('>')) {
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('<')) {
                caseMode = 0;
                ++i;
            } else {
                caseMode = 1;
            }
        } else if (c == QLatin1Char('<')) {
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('>')) {
                caseMode = 0;
                ++i;
            } else {
                caseMode = -1;
            }
        } else if (c == QLatin1Char('!')) {
            p.leadingBlanks = true;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size())
                p.positions.append({false, s.at(++i), caseMode});
        } else if (c == QLatin1Char('_')) {
            p.positions.append({false, QLatin1Char(' '), caseMode});
        } else if (isInputChar(c)) {
            p.positions.append({true, c, caseMode});
            ++p.inputCount;
        } else {
            p.positions.append({false, c, caseMode});
        }
    }
    return p;
}

QChar applyCase(QChar c, int caseMode)
{
    return caseMode > 0 ? c.toUpper() : (caseMode < 0 ? c.toLower() : c);
}

bool isLiteralOf(const ParsedMask &p, QChar c)
{
    for (const MaskPosition &pos : p.positions) {
        if (!pos.input && pos.ch == c)
            return true;
    }
    return false;
}

QString applyParsed(const ParsedMask &p, QString raw, QChar blank)
{
    if (p.leadingBlanks) {
        QString chars;
        for (QChar c : raw) {
            if (!isLiteralOf(p, c))
                chars += c;
        }
        if (chars.size() < p.inputCount)
            raw = QString(p.inputCount - chars.size(), QLatin1Char(' ')) + chars;
    }
    QString out;
    int r = 0;
    for (const MaskPosition &pos : p.positions) {
        if (!pos.input) {
            out += pos.ch;
            if (r < raw.size() && raw.at(r) == pos.ch)
                ++r;
            continue;
        }
        QChar placed = blank;
        while (r < raw.size()) {
            const QChar c = raw.at(r++);
            if (c == QLatin1Char(' ') || c == p.mask.blank)
                break;
            if (fits(pos.ch, c)) {
                placed = applyCase(c, pos.caseMode);
                break;
            }
        }
        out += placed;
    }
    return out;
}

// The text in the edit's own form: as typed when it already has every literal in place.
QString editForm(const ParsedMask &p, const QString &text)
{
    bool inForm = text.size() == p.positions.size();
    for (int i = 0; inForm && i < p.positions.size(); ++i) {
        if (!p.positions.at(i).input && text.at(i) != p.positions.at(i).ch)
            inForm = false;
    }
    return inForm ? text : applyParsed(p, text, p.mask.blank);
}

} // namespace

QString MaskApply(const QString &mask, const QString &raw, QChar fillBlank)
{
    const ParsedMask p = parseMask(mask);
    if (p.positions.isEmpty())
        return raw;
    return applyParsed(p, raw, fillBlank.isNull() ? p.mask.blank : fillBlank);
}

QString MaskStrip(const QString &mask, const QString &text)
{
    const ParsedMask p = parseMask(mask);
    if (p.positions.isEmpty())
        return text;
    const QString form = editForm(p, text);
    QString out;
    for (int i = 0; i < p.positions.size(); ++i) {
        const MaskPosition &pos = p.positions.at(i);
        if (!pos.input) {
            if (p.mask.saveLiterals)
                out += pos.ch;
            continue;
        }
        const QChar c = form.at(i);
        out += (c == p.mask.blank || c == QLatin1Char(' ')) ? QLatin1Char(' ') : applyCase(c, pos.caseMode);
    }
    if (!p.mask.saveLiterals) {
        // Empty optional positions are not part of the stored value.
        if (p.leadingBlanks) {
            int lead = 0;
            while (lead < out.size() && out.at(lead) == QLatin1Char(' '))
                ++lead;
            out.remove(0, lead);
        } else {
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
        }
    }
    return out;
}

bool MaskIsComplete(const QString &mask, const QString &text)
{
    const ParsedMask p = parseMask(mask);
    const QString form = editForm(p, text);
    for (int i = 0; i < p.positions.size(); ++i) {
        const MaskPosition &pos = p.positions.at(i);
        if (!pos.input)
            continue;
        const QChar c = form.at(i);
        if (c == p.mask.blank || c == QLatin1Char(' ')) {
            if (isRequired(pos.ch))
                return false;
        } else if (!fits(pos.ch, c)) {
            return false;
        }
    }
    return true;
}

QString MaskToQtInputMask(const QString &mask)
{
    const ParsedMask p = parseMask(mask);
    if (p.positions.isEmpty())
        return {};
    static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    QString out;
    int caseMode = 0;
    for (const MaskPosition &pos : p.positions) {
        if (pos.caseMode != caseMode) {
            out += pos.caseMode > 0 ? QLatin1Char('>') : (pos.caseMode < 0 ? QLatin1Char('<') : QLatin1Char('!'));
            caseMode = pos.caseMode;
        }
        if (!pos.input) {
            if (qtMeta.contains(pos.ch))
                out += QLatin1Char('\\');
            out += pos.ch;
            continue;
        }
        switch (pos.ch.unicode()) {
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        default: out += QLatin1Char('x'); break;
        }
    }
    return out + QLatin1Char(';') + p.mask.blank;
}
