#include "scrambler.h"

#include <QtCore/QRandomGenerator>

namespace {

const QString &alphabet()
{
    static const QString a = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return a;
}

bool keyOk(const QString &key)
{
    if (key.size() < 16)
        return false;
    for (int i = 0; i < key.size(); ++i) {
        if (!alphabet().contains(key.at(i)) || key.indexOf(key.at(i), i + 1) >= 0)
            return false;
    }
    return true;
}

// The last symbol moves to the front.
void rotateRight(QString &key)
{
    key.prepend(key.back());
    key.chop(1);
}

int randomBelow(int n)
{
    return n <= 0 ? 0 : int(QRandomGenerator::global()->bounded(n));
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
    if (maxV < minV)
        std::swap(minV, maxV);
    minV = qMax(minV, 0);
    maxV = qMin(maxV, 100);
    if (!keyOk(chave))
        return QString();

    QString filler;
    for (QChar c : alphabet()) {
        if (!chave.contains(c))
            filler += c;
    }

    QString working = chave;
    QString core;
    for (char byte : texto.toLatin1()) {
        const int c = static_cast<unsigned char>(byte);
        core += working.at(c % 16);
        rotateRight(working);
        core += working.at(c / 16);
        rotateRight(working);
    }

    const int spread = maxV - minV;
    QString out = SorteiaCaracteres(filler, randomBelow(spread) + minV + 1);
    for (QChar symbol : core) {
        out += symbol;
        out += SorteiaCaracteres(filler, randomBelow(spread) + minV);
    }
    return out;
}

QString DesembaralhaTexto(const QString &texto, const QString &chave)
{
    if (!keyOk(chave))
        return falhaDesembaralha();
    QString symbols;
    for (QChar c : texto) {
        if (chave.contains(c))
            symbols += c;
    }
    if (symbols.size() % 2 != 0)
        return falhaDesembaralha();

    QString working = chave;
    QByteArray decoded;
    for (int i = 0; i < symbols.size(); i += 2) {
        const int low = working.indexOf(symbols.at(i));
        rotateRight(working);
        const int high = working.indexOf(symbols.at(i + 1));
        rotateRight(working);
        // A key longer than 16 symbols can give positions past 15; such a text was
        // not written by the scrambler.
        if (low > 15 || high > 15)
            return falhaDesembaralha();
        decoded += char(low + 16 * high);
    }
    return QString::fromLatin1(decoded);
}
