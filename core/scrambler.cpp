#include "scrambler.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kAlphabetSize = 36;

bool inAlphabet(char16_t u)
{
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
}

// A key checked once per call, with each symbol's position: the working key's rotations are
// counted, not made, so no text is built per character.
struct Key {
    char symbols[kAlphabetSize];
    qint8 position[128]; // -1: not a key symbol
    int size = 0;
    bool ok = false;

    explicit Key(const QString &key)
    {
        std::memset(position, -1, sizeof position);
        // More symbols than the alphabet has means a repeated one.
        if (key.size() < 16 || key.size() > kAlphabetSize)
            return;
        for (int i = 0; i < int(key.size()); ++i) {
            const char16_t u = key.at(i).unicode();
            if (!inAlphabet(u) || position[u] >= 0)
                return;
            position[u] = qint8(i);
            symbols[i] = char(u);
        }
        size = int(key.size());
        ok = true;
    }
    int of(char16_t u) const { return u < 128 ? position[u] : -1; }
};

// The last symbol moves to the front: after r rotations the symbol at position p is the key's
// (p - r) mod size, and the key's symbol i stands at (i + r) mod size.
struct Working {
    const Key &key;
    int rotations = 0;
    char at(int p) const { return key.symbols[p >= rotations ? p - rotations : p - rotations + key.size]; }
    int positionOf(int i) const { return i + rotations < key.size ? i + rotations : i + rotations - key.size; }
    void rotate() { rotations = rotations + 1 == key.size ? 0 : rotations + 1; }
};

int randomBelow(int n)
{
    return n <= 0 ? 0 : int(QRandomGenerator::global()->bounded(n));
}

// SorteiaCaracteres over a symbol array, with the same draws.
char *draw(const char *alphabet, int size, int quantity, char *out)
{
    if (quantity <= 0 || size <= 0)
        return out;
    char remaining[kAlphabetSize];
    std::memcpy(remaining, alphabet, size_t(size));
    for (int i = 0; i < quantity && size > 0; ++i) {
        const int at = randomBelow(size);
        *out++ = remaining[at];
        std::memmove(remaining + at, remaining + at + 1, size_t(size - at - 1));
        --size;
    }
    return out;
}

// The scrambled symbols into `out`; false for an invalid key.
bool scramble(const QString &text, const QString &chave, int minV, int maxV, QVarLengthArray<char, 512> &out)
{
    if (maxV < minV)
        std::swap(minV, maxV);
    minV = qMax(minV, 0);
    maxV = qMin(maxV, 100);
    const Key key(chave);
    if (!key.ok)
        return false;

    char filler[kAlphabetSize];
    int fillerSize = 0;
    for (int i = 0; i < kAlphabetSize; ++i) {
        if (key.position[uchar(kAlphabet[i])] < 0)
            filler[fillerSize++] = kAlphabet[i];
    }

    // A group never holds more than the whole filler.
    out.resize(fillerSize + 2 * text.size() * (1 + fillerSize));
    const int spread = maxV - minV;
    char *p = draw(filler, fillerSize, randomBelow(spread) + minV + 1, out.data());
    Working working{key};
    for (QChar ch : text) {
        // Characters outside Latin-1 become "?", as QString::toLatin1 makes them.
        const int c = ch.unicode() > 0xff ? '?' : ch.unicode();
        *p++ = working.at(c % 16);
        working.rotate();
        p = draw(filler, fillerSize, randomBelow(spread) + minV, p);
        *p++ = working.at(c / 16);
        working.rotate();
        p = draw(filler, fillerSize, randomBelow(spread) + minV, p);
    }
    out.resize(p - out.data());
    return true;
}

template<typename Unit> QString unscramble(const Unit *text, qsizetype size, const QString &chave)
{
    const Key key(chave);
    if (!key.ok)
        return falhaDesembaralha();
    qsizetype symbols = 0;
    for (qsizetype i = 0; i < size; ++i)
        symbols += key.of(text[i]) >= 0;
    if (symbols % 2 != 0)
        return falhaDesembaralha();
    if (symbols == 0)
        return QString();

    QString decoded(symbols / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(decoded.data());
    Working working{key};
    int low = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const int at = key.of(text[i]);
        if (at < 0)
            continue;
        const int position = working.positionOf(at);
        working.rotate();
        // A key longer than 16 symbols can give positions past 15; such a text was
        // not written by the scrambler.
        if (position > 15)
            return falhaDesembaralha();
        if (low < 0) {
            low = position;
        } else {
            *out++ = char16_t(low + 16 * position);
            low = -1;
        }
    }
    return decoded;
}

} // namespace

QString chaveEmbaralhamento()
{
    const QString configured = qEnvironmentVariable("PDV_TEXT_KEY");
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("5F0K8RZ2WD7QM1XA");
}

QString falhaDesembaralha()
{
    return QString(QChar(1));
}

QString SorteiaCaracteres(const QString &alfabeto, int quantidade)
{
    QString remaining = alfabeto;
    QString drawn;
    for (int i = 0; i < quantidade && !remaining.isEmpty(); ++i) {
        const int at = randomBelow(remaining.size());
        drawn += remaining.at(at);
        remaining.remove(at, 1);
    }
    return drawn;
}

QString EmbaralhaTexto(const QString &texto, const QString &chave, int minV, int maxV)
{
    QVarLengthArray<char, 512> out;
    if (!scramble(texto, chave, minV, maxV, out) || out.isEmpty())
        return QString();
    return QString::fromLatin1(out.data(), out.size());
}

QByteArray EmbaralhaBytes(const QString &texto, const QString &chave, int minV, int maxV)
{
    QVarLengthArray<char, 512> out;
    if (!scramble(texto, chave, minV, maxV, out) || out.isEmpty())
        return QByteArray();
    return QByteArray(out.data(), out.size());
}

QString DesembaralhaTexto(const QString &texto, const QString &chave)
{
    return unscramble(reinterpret_cast<const char16_t *>(texto.constData()), texto.size(), chave);
}

QString DesembaralhaBytes(QByteArrayView texto, const QString &chave)
{
    return unscramble(reinterpret_cast<const uchar *>(texto.data()), texto.size(), chave);
}
