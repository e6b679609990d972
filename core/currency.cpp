#include "currency.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Integer division rounding half away from zero.
int64_t divRound(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    return int64_t(q);
}

// A plain decimal text ("-12.3400": sign, ASCII digits, a point), the form numbers and the
// database's texts come in, read to the value the cleaning and the pattern of fromString give
// it, without them. False for any other text, which goes the long way.
bool plainDecimal(const QString &input, bool *ok, int64_t *raw)
{
    const QChar *p = input.constData();
    const QChar *const end = p + input.size();
    const auto digit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    bool negative = false;
    if (p != end && (*p == QLatin1Char('+') || *p == QLatin1Char('-'))) {
        negative = *p == QLatin1Char('-');
        ++p;
    }
    const QChar *const intBegin = p;
    while (p != end && digit(*p))
        ++p;
    const QChar *const intEnd = p;
    const QChar *fracBegin = p, *fracEnd = p;
    if (p != end && *p == QLatin1Char('.')) {
        fracBegin = ++p;
        while (p != end && digit(*p))
            ++p;
        fracEnd = p;
    }
    if (p != end || (intBegin == intEnd && fracBegin == fracEnd))
        return false;
    constexpr int64_t Scale = 10000;
    constexpr int MaxFractionDigits = 18;
    const __int128 limit = __int128(std::numeric_limits<int64_t>::max()) + 1;
    *ok = false;
    *raw = 0;
    __int128 intPart = 0;
    for (const QChar *c = intBegin; c != intEnd; ++c) {
        intPart = intPart * 10 + (c->unicode() - '0');
        if (intPart * Scale > limit)
            return true;
    }
    if (fracEnd - fracBegin > MaxFractionDigits)
        return true;
    __int128 fracNum = 0, fracDen = 1;
    for (const QChar *c = fracBegin; c != fracEnd; ++c) {
        fracNum = fracNum * 10 + (c->unicode() - '0');
        fracDen *= 10;
    }
    __int128 value = intPart * Scale + divRound(fracNum * Scale, fracDen);
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
        return true;
    *ok = true;
    *raw = int64_t(value);
    return true;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    // Going through decimal text avoids 0.005 * 10000 = 49.999... rounding down. The usual
    // magnitudes are written into a buffer and read back by hand: the same eight decimals,
    // rounded to four the way fromString rounds them, without a QString made and parsed.
    if (std::isfinite(value) && std::fabs(value) < 1e10) {
        char buf[40];
        const auto [fim, erro] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 8);
        if (erro == std::errc()) {
            const char *p = buf;
            const bool negativo = *p == '-';
            if (negativo)
                ++p;
            int64_t inteiro = 0;
            for (; p != fim && *p != '.'; ++p)
                inteiro = inteiro * 10 + (*p - '0');
            int64_t fracao = 0;
            if (p != fim)
                for (++p; p != fim; ++p)
                    fracao = fracao * 10 + (*p - '0');
            const int64_t raw = inteiro * Scale + divRound(fracao, 10000);
            return fromRaw(negativo ? -raw : raw);
        }
    }
    bool ok = false;
    Currency c = fromString(QString::number(value, 'f', 8), &ok);
    if (!ok) {
        return fromRaw(int64_t(std::llround(value * Scale)));
    }
    return c;
}

Currency Currency::fromDecimal(int64_t value, int scale)
{
    if (scale == 4)
        return fromRaw(value);
    if (scale < 4)
        return fromRaw(value * pow10(4 - scale));
    return fromRaw(divRound(value, pow10(scale - 4)));
}

Currency Currency::fromString(const QString &input, bool *ok)
{
    bool plainOk = false;
    int64_t plainRaw = 0;
    if (plainDecimal(input, &plainOk, &plainRaw)) {
        if (ok)
            *ok = plainOk;
        return plainOk ? fromRaw(plainRaw) : Currency();
    }
    QString text = input.trimmed();
    text.remove(QStringLiteral("R$"));
    text = text.trimmed();
    // A comma is the decimal separator when present; dots are then thousands.
    if (text.contains(QLatin1Char(','))) {
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        if (ok)
            *ok = false;
        return {};
    }
    const bool negative = m.captured(1) == QLatin1String("-");
    const auto refuse = [ok]() {
        if (ok)
            *ok = false;
        return Currency();
    };
    // Digits are summed in 128 bits and checked as they come: a pasted or wrapped text must be
    // refused, never wrapped round nor divided by a power of ten that does not fit.
    constexpr int MaxFractionDigits = 18;
    const __int128 limit = __int128(std::numeric_limits<int64_t>::max()) + 1;
    __int128 intPart = 0;
    for (QChar ch : m.captured(2)) {
        intPart = intPart * 10 + (ch.unicode() - '0');
        if (intPart * Scale > limit)
            return refuse();
    }
    const QString frac = m.captured(3);
    if (frac.size() > MaxFractionDigits)
        return refuse();
    __int128 fracNum = 0;
    for (QChar ch : frac)
        fracNum = fracNum * 10 + (ch.unicode() - '0');
    __int128 fracDen = 1;
    for (qsizetype i = 0; i < frac.size(); ++i)
        fracDen *= 10;
    const int64_t fracRaw = divRound(fracNum * Scale, fracDen);
    __int128 raw = intPart * Scale + fracRaw;
    if (negative)
        raw = -raw;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return refuse();
    if (ok)
        *ok = true;
    return fromRaw(int64_t(raw));
}

QString Currency::toPlainString() const
{
    const int64_t a = m_value < 0 ? -m_value : m_value;
    QString s = QString::number(a / Scale);
    int64_t frac = a % Scale;
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return m_value < 0 ? QLatin1Char('-') + s : s;
}

Currency Currency::roundTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    const int64_t unit = pow10(4 - (decimals < 0 ? 0 : decimals));
    return fromRaw(divRound(m_value, unit) * unit);
}

int64_t Currency::roundHalfEven() const
{
    int64_t q = m_value / Scale;
    const int64_t r = m_value % Scale;
    const int64_t half = Scale / 2;
    if (r > half || (r == half && (q % 2) != 0))
        ++q;
    else if (r < -half || (r == -half && (q % 2) != 0))
        --q;
    return q;
}

Currency Currency::fromVariant(const QVariant &v)
{
    if (v.isNull())
        return Currency();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    if (v.metaType() == QMetaType::fromType<double>())
        return fromDouble(v.toDouble());
    return fromString(v.toString());
}

Currency Currency::truncTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    const int64_t unit = pow10(4 - (decimals < 0 ? 0 : decimals));
    return fromRaw(m_value / unit * unit);
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divRound(__int128(m_value) * o.m_value, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_value == 0)
        return {};
    return fromRaw(divRound(__int128(m_value) * Scale, o.m_value));
}

Currency Currency::operator/(int64_t n) const
{
    if (n == 0)
        return {};
    return fromRaw(divRound(m_value, n));
}

Currency divideCentavos(Currency valor, int n, bool arredonda)
{
    const int64_t raw = valor.raw();
    const int64_t divisor = int64_t(n) * 100; // raw is in ten-thousandths: cents = raw / 100
    int64_t cents = raw / divisor;
    if (arredonda) {
        const int64_t resto = raw % divisor;
        if ((resto < 0 ? -resto : resto) * 2 >= divisor)
            cents += raw < 0 ? -1 : 1;
    }
    return Currency::fromRaw(cents * 100);
}
