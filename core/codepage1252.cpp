#include <core/codepage1252.h>

namespace {

// Characters of the bytes 0x80 to 0x9F; 0 where the code page defines none.
constexpr char16_t cp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (cp1252Alto[i] == c && c != 0)
            return 0x80 + i;
    }
    // The undefined bytes travel as the control characters of the same code.
    if (c >= 0x80 && c <= 0x9F && cp1252Alto[c - 0x80] == 0)
        return c;
    return -1;
}

} // namespace

namespace CodePage1252 {

QByteArray encode(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A character beyond the first plane is one "?", not one for each half.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i;
        const int b = cp1252Byte(texto.at(i).unicode());
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F && cp1252Alto[b - 0x80] != 0)
            texto.append(QChar(cp1252Alto[b - 0x80]));
        else
            texto.append(QChar(b));
    }
    return texto;
}

QString narrow(const QString &texto)
{
    return decode(encode(texto));
}

} // namespace CodePage1252
