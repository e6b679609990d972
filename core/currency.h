// Fixed-point money of the till: int64 with four decimals, as the database's
// NUMERIC columns and the shop's documents expect.
#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <cstdint>
#include <compare>

class QVariant;

// Currency holds an amount as ten-thousandths. Arithmetic is exact; conversions
// from double round half away from zero to four decimals. Rounding to cents
// (roundTo / truncTo) is explicit, because the rules of the till differ on it.
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int units) : m_value(int64_t(units) * Scale) {}
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_value = raw; return c; }
    // Rounds half away from zero to four decimals.
    static Currency fromDouble(double value);
    // Exact decimal value with raw ten-thousandths, e.g. fromDecimal(1234, 2) = 12.34.
    static Currency fromDecimal(int64_t value, int scale);
    // Parses "1234.56", "1.234,56" or "-0,05"; ok is false on anything else, on a value outside
    // the money range and on more than 18 decimals.
    static Currency fromString(const QString &text, bool *ok = nullptr);
    // A value as the database layer or a dataset hands it back: money as it is, a double
    // rounded as fromDouble, anything else read as text (fromString); null and unreadable text
    // read as zero.
    static Currency fromVariant(const QVariant &value);

    constexpr int64_t raw() const { return m_value; }
    double toDouble() const { return double(m_value) / Scale; }
    // Plain text with '.' and the fewest decimals needed ("10.5", "1234", "0.05").
    QString toPlainString() const;

    // Half away from zero to the given number of decimals (0..4).
    Currency roundTo(int decimals = 2) const;
    // Delphi's Round: to whole units, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    int64_t roundHalfEven() const;
    // Drops the digits past the given number of decimals.
    Currency truncTo(int decimals = 2) const;
    Currency abs() const { return fromRaw(m_value < 0 ? -m_value : m_value); }
    bool isZero() const { return m_value == 0; }

    Currency operator-() const { return fromRaw(-m_value); }
    Currency operator+(Currency o) const { return fromRaw(m_value + o.m_value); }
    Currency operator-(Currency o) const { return fromRaw(m_value - o.m_value); }
    // Products and quotients keep four decimals, rounded half away from zero.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency operator*(int64_t n) const { return fromRaw(m_value * n); }
    Currency operator/(int64_t n) const;
    Currency &operator+=(Currency o) { m_value += o.m_value; return *this; }
    Currency &operator-=(Currency o) { m_value -= o.m_value; return *this; }

    friend constexpr bool operator==(Currency a, Currency b) { return a.m_value == b.m_value; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_value <=> b.m_value; }

private:
    int64_t m_value = 0;
};

// One instalment of `valor` split in n at cents: truncated, or rounded half away from zero when
// `arredonda`. The caller gives the remainder (valor - (n - 1) x the answer) to the instalment its
// rule names. n must be above 0.
Currency divideCentavos(Currency valor, int n, bool arredonda);

Q_DECLARE_METATYPE(Currency)
