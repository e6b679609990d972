/*
 * Decides whether a registration number is acceptable for a state, giving 0 for accepted and 1 for
 * refused. The entry function turns the text into digits, picks the state's rule from a table by
 * its two-letter code and passes the digits on. Each rule tests the length before it reads single
 * digits, then recomputes the check digits from weighted sums and compares them. No result is kept
 * between calls.
 */
#include "regras.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Digits = std::vector<int>;

// Takes one digit per weight, starting at index from, with no bounds check, so callers must test
// the length first.
int weighted(const Digits &d, std::initializer_list<int> weights, size_t from = 0)
{
    int sum = 0;
    size_t i = from;
    for (int w : weights)
        sum += d[i++] * w;
    return sum;
}

// Weights n, n-1, ..., 2 over the first n-1 digits.
int descending(const Digits &d, int count, int firstWeight)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += d[i] * (firstWeight - i);
    return sum;
}

// The most common rule: remainder 0 or 1 gives 0, else 11 - remainder.
int mod11Low(int sum)
{
    const int r = sum % 11;
    return r <= 1 ? 0 : 11 - r;
}

// 11 - remainder, where 10 and 11 become 0.
int mod11Zero(int sum)
{
    // Remainders 0 and 1 give 11 and 10, both turned into 0, so the digit equals the one from
    // mod11Low.
    const int dv = 11 - sum % 11;
    return dv >= 10 ? 0 : dv;
}

int number(const Digits &d, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + d[i];
    return n;
}

bool startsWith(const Digits &d, int a, int b)
{
    return d.size() >= 2 && d[0] == a && d[1] == b;
}

bool ac(const Digits &d)
{
    if (d.size() != 13 || !startsWith(d, 0, 1))
        return false;
    // The second sum has twelve weights and so includes d[11], the check digit that the first
    // comparison has just confirmed.
    return mod11Zero(weighted(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[11]
        && mod11Zero(weighted(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

bool df(const Digits &d)
{
    if (d.size() != 13 || !(startsWith(d, 0, 7) || startsWith(d, 0, 8)))
        return false;
    return mod11Zero(weighted(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[11]
        && mod11Zero(weighted(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

bool al(const Digits &d)
{
    if (d.size() != 9 || !startsWith(d, 2, 4))
        return false;
    if (d[2] != 0 && d[2] != 3 && d[2] != 5 && d[2] != 7 && d[2] != 8)
        return false;
    // Multiplying by 10 before the remainder gives 11 - r directly: a sum of 24 leaves 2, and 240
    // % 11 is 9. Remainder 1 gives 10, which becomes 0.
    int dv = descending(d, 8, 9) * 10 % 11;
    if (dv == 10)
        dv = 0;
    return dv == d[8];
}

bool ap(const Digits &d)
{
    if (d.size() != 9 || !startsWith(d, 0, 3))
        return false;
    // The number's range selects a constant added to the sum and the digit used when the remainder
    // is 0. For 03012345 the sum is 74 and p is 5; 79 leaves 2, so the check digit is 9.
    const int n = number(d, 8);
    int p = 0, fallback = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        fallback = 1;
    }
    int dv = 11 - (p + descending(d, 8, 9)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = fallback;
    return dv == d[8];
}

bool am(const Digits &d)
{
    if (d.size() != 9)
        return false;
    const int sum = descending(d, 8, 9);
    // Eight zeros give a sum of 0 and so 11, which no digit can equal; that number is refused.
    const int dv = sum < 11 ? 11 - sum : mod11Low(sum);
    return dv == d[8];
}

bool ba(const Digits &d)
{
    if (d.size() != 8 && d.size() != 9)
        return false;
    const int base = int(d.size()) - 2;   // digits before the two check digits
    const int selector = d.size() == 8 ? d[0] : d[1];
    const bool useMod11 = selector == 6 || selector == 7 || selector == 9;
    auto dvOf = [&](int sum) {
        if (useMod11)
            return mod11Low(sum);
        const int r = sum % 10;
        return r == 0 ? 0 : 10 - r;
    };
    // The second check digit comes first and enters the first one.
    const int dv2 = dvOf(descending(d, base, base + 1));
    // For 12345663 the selector 1 means modulus 10. The first sum is 77, so dv2 is 3; the second
    // is 98 + 3 * 2 = 104, so dv1 is 6. They are stored as dv1, then dv2.
    const int dv1 = dvOf(descending(d, base, base + 2) + dv2 * 2);
    return dv1 == d[base] && dv2 == d[base + 1];
}

bool ce(const Digits &d)
{
    return d.size() == 9 && mod11Zero(descending(d, 8, 9)) == d[8];
}

bool es(const Digits &d)
{
    return d.size() == 9 && mod11Low(descending(d, 8, 9)) == d[8];
}

bool go(const Digits &d)
{
    if (d.size() != 9)
        return false;
    const int prefix = d[0] * 10 + d[1];
    if (prefix != 10 && prefix != 11 && prefix != 15 && (prefix < 20 || prefix > 29))
        return false;
    const int n = number(d, 8);
    // This one number is accepted with either of two check digits, so it must be answered before
    // the general calculation.
    if (n == 11094402)
        return d[8] == 0 || d[8] == 1;
    const int r = descending(d, 8, 9) % 11;
    int dv;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else
        dv = 11 - r;
    return dv == d[8];
}

bool ma(const Digits &d)
{
    return d.size() == 9 && startsWith(d, 1, 2) && mod11Low(descending(d, 8, 9)) == d[8];
}

bool mt(Digits d)
{
    if (d.size() < 9 || d.size() > 11)
        return false;
    // Shorter numbers are padded on the left to eleven digits so that the weights line up. The
    // parameter is a copy, so the caller's digits stay as they were.
    d.insert(d.begin(), 11 - d.size(), 0);
    return mod11Low(weighted(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[10];
}

bool ms(const Digits &d)
{
    if (d.size() != 9 || !(startsWith(d, 2, 8) || startsWith(d, 5, 0)))
        return false;
    const int r = descending(d, 8, 9) % 11;
    int dv = r == 0 ? 0 : 11 - r;
    if (dv > 9)
        dv = 0;
    return dv == d[8];
}

bool mg(const Digits &d)
{
    if (d.size() != 13)
        return false;
    // First check digit: a zero goes in after the three-digit town code, then the
    // digits are weighted 1, 2, 1, 2, ... and the digits of the products are added.
    Digits base(d.begin(), d.begin() + 11);
    // For 0623079040081 the products' digits add up to 32, so the first check digit is 8. The
    // inserted zero exists only in this copy; the second check uses the original digits and
    // includes d[11].
    base.insert(base.begin() + 3, 0);
    int sum = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        const int p = base[i] * (i % 2 == 0 ? 1 : 2);
        sum += p / 10 + p % 10;
    }
    const int dv1 = (10 - sum % 10) % 10;
    if (dv1 != d[11])
        return false;
    return mod11Low(weighted(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

bool pa(const Digits &d)
{
    return d.size() == 9 && startsWith(d, 1, 5) && mod11Low(descending(d, 8, 9)) == d[8];
}

bool pb(const Digits &d)
{
    return d.size() == 9 && mod11Zero(descending(d, 8, 9)) == d[8];
}

bool pr(const Digits &d)
{
    return d.size() == 10
        && mod11Low(weighted(d, {3, 2, 7, 6, 5, 4, 3, 2})) == d[8]
        && mod11Low(weighted(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == d[9];
}

bool pe(const Digits &d)
{
    if (d.size() == 9)
        return mod11Low(descending(d, 7, 8)) == d[7] && mod11Low(descending(d, 8, 9)) == d[8];
    if (d.size() == 14) {
        // The older fourteen-digit registration.
        int dv = 11 - weighted(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // Here 10 becomes 0 but 11 becomes 1, unlike in the mod11 helpers.
        if (dv > 9)
            dv -= 10;
        return dv == d[13];
    }
    return false;
}

bool pi(const Digits &d)
{
    return d.size() == 9 && mod11Zero(descending(d, 8, 9)) == d[8];
}

bool rj(const Digits &d)
{
    return d.size() == 8 && mod11Low(weighted(d, {2, 7, 6, 5, 4, 3, 2})) == d[7];
}

bool rn(const Digits &d)
{
    if ((d.size() != 9 && d.size() != 10) || !startsWith(d, 2, 0))
        return false;
    // Nine digits use weights 9 to 2 and ten digits use 10 to 2, with the last digit as the check
    // in both.
    const int count = int(d.size()) - 1;
    int dv = descending(d, count, count + 1) * 10 % 11;
    if (dv == 10)
        dv = 0;
    return dv == d[count];
}

bool rs(const Digits &d)
{
    return d.size() == 10 && mod11Zero(weighted(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[9];
}

bool ro(const Digits &d)
{
    int sum;
    if (d.size() == 14)
        sum = weighted(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    else if (d.size() == 9)
        sum = weighted(d, {6, 5, 4, 3, 2}, 3);   // older form: town code, then five digits
    else
        return false;
    int dv = 11 - sum % 11;
    // Remainder 1 gives 0 and remainder 0 gives 1, so neither mod11 helper can replace this.
    if (dv >= 10)
        dv -= 10;
    return dv == d.back();
}

bool rr(const Digits &d)
{
    // The weights rise and the modulus is 9, so a last digit of 9 is never accepted. For 24006628
    // the sum is 154, which leaves 1.
    return d.size() == 9 && startsWith(d, 2, 4) && weighted(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == d[8];
}

bool sc(const Digits &d)
{
    return d.size() == 9 && mod11Low(descending(d, 8, 9)) == d[8];
}

bool sp(const Digits &d)
{
    if (d.size() != 12)
        return false;
    // The remainder itself is the check digit, with 10 becoming 0. For 110042490114 the sums are
    // 164 and 125, giving 0 and 4. The first check digit sits at d[8], inside the range of the
    // second sum.
    const int dv1 = weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    const int dv2 = weighted(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return dv1 == d[8] && dv2 == d[11];
}

bool se(const Digits &d)
{
    return d.size() == 9 && mod11Zero(descending(d, 8, 9)) == d[8];
}

bool to(const Digits &d)
{
    if (d.size() == 9)
        return mod11Low(descending(d, 8, 9)) == d[8];
    if (d.size() != 11)
        return false;
    // The older form carries a two-digit kind in the middle that the check skips.
    const int kind = d[2] * 10 + d[3];
    if (kind != 1 && kind != 2 && kind != 3 && kind != 99)
        return false;
    // Leaving out d[2] and d[3] gives eight digits, so the same weights serve both lengths.
    const Digits core = {d[0], d[1], d[4], d[5], d[6], d[7], d[8], d[9]};
    return mod11Low(descending(core, 8, 9)) == d[10];
}

} // namespace

namespace InscricaoEstadualRegras {

int consiste(std::string_view inscricao, std::string_view uf)
{
    if (inscricao.empty() || uf.size() != 2)
        return 1;
    Digits d;
    d.reserve(inscricao.size());
    for (char c : inscricao) {
        // Dots, dashes and spaces are refused too, so callers must pass bare digits.
        if (c < '0' || c > '9')
            return 1;
        d.push_back(c - '0');
    }
    std::string state;
    for (char c : uf)
        state += char((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);

    using Rule = bool (*)(const Digits &);
    // Rules share one signature taking a const reference; mt takes its digits by value and needs
    // the lambda to fit.
    static const std::array<std::pair<const char *, Rule>, 27> rules = {{
        {"AC", ac}, {"AL", al}, {"AP", ap}, {"AM", am}, {"BA", ba}, {"CE", ce}, {"DF", df},
        {"ES", es}, {"GO", go}, {"MA", ma}, {"MT", [](const Digits &x) { return mt(x); }},
        {"MS", ms}, {"MG", mg}, {"PA", pa}, {"PB", pb}, {"PR", pr}, {"PE", pe}, {"PI", pi},
        {"RJ", rj}, {"RN", rn}, {"RS", rs}, {"RO", ro}, {"RR", rr}, {"SC", sc}, {"SP", sp},
        {"SE", se}, {"TO", to},
    }};
    for (const auto &[name, rule] : rules) {
        if (state == name)
            return rule(d) ? 0 : 1;
    }
    // A state code that is not in the table is refused.
    return 1;
}

} // namespace InscricaoEstadualRegras
