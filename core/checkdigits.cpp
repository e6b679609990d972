/*
 * Works out check digits by walking a code's characters and reducing a weighted sum, and turns an
 * RFID tag into a product barcode through a text of binary digits. The public functions build on
 * one another: the municipality test uses the modulo 10 digit, and the tag conversion uses
 * BinToInt and the EAN-13 digit. Some drop the characters that are not digits and others refuse
 * them, so a punctuated code is treated differently from one function to the next.
 */
#include "checkdigits.h"

#include <core/messages.h>
#include <platform/pdverror.h>

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <algorithm>

namespace {

int digitAt(const QString &text, int i)
{
    const int d = text.at(i).digitValue();
    if (d < 0 || d > 9)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.at(i)));
    return d;
}

QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    }
    return out;
}

// For "12" the sum is 2 * 9 + 1 * 8 = 26, the remainder 4 and the digit 11 - 4 = 7.
int modulo11(const QString &digits)
{
    int sum = 0;
    int weight = 9;
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = weight == 2 ? 9 : weight - 1;
    }
    const int rest = sum % 11;
    return rest <= 1 ? 0 : 11 - rest;
}

} // namespace

QString DigitoEAN13(const QString &codigo)
{
    // A letter among the twelve is as wrong as a missing digit: same message, no engine text.
    const bool soDigitos = std::all_of(codigo.begin(), codigo.end(),
                                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (codigo.size() != 12 || !soDigitos) {
        Messages::information(QStringLiteral("Erro:Informe os 12 Dígitos do Código! Informado: ") + codigo);
        return QStringLiteral("0");
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(codigo, i) * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns the 10 of a sum that ends in zero into 0.
    return QString::number((10 - sum % 10) % 10);
}

QString DigitoModulo11(const QString &codigo, bool doisDigitos)
{
    const QString digits = digitsOnly(codigo);
    const int first = modulo11(digits);
    if (!doisDigitos)
        return QString::number(first);
    // The second digit counts the first: "12" gives 7, then "127" gives 86, remainder 9 and digit
    // 2, so "72".
    return QString::number(first) + QString::number(modulo11(digits + QString::number(first)));
}

QString DigitoModulo10(const QString &codigo)
{
    int sum = 0;
    for (int i = 0; i < codigo.size(); ++i) {
        int product = digitAt(codigo, i) * (i % 2 == 0 ? 1 : 2);
        if (product > 9)
            product = product / 10 + product % 10;
        sum += product;
    }
    return QString::number((10 - sum % 10) % 10);
}

bool CodigoMunicipioValido(const QString &codigo)
{
    static const QStringList excecoes{QStringLiteral("2201919"), QStringLiteral("2201988"), QStringLiteral("2202251"),
                                      QStringLiteral("2611533"), QStringLiteral("3117836"), QStringLiteral("3152131"),
                                      QStringLiteral("4305871"), QStringLiteral("5203939"), QStringLiteral("5203962")};
    static const QList<int> estados{12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15,
                                    25, 41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17};
    // This test comes first so that toInt and DigitoModulo10 below see plain digits and cannot
    // throw.
    if (codigo.size() != 7 || digitsOnly(codigo) != codigo)
        return false;
    if (codigo == QLatin1String("9999999") || excecoes.contains(codigo))
        return true;
    if (!estados.contains(codigo.left(2).toInt()) || codigo.mid(2, 4) == QLatin1String("0000"))
        return false;
    return DigitoModulo10(codigo.left(6)) == codigo.right(1);
}

QString DigitoControleCheque(const QString &campo)
{
    // Punctuation is dropped before n is taken, since the weights depend on the count. "12" weighs
    // 1 * 3 + 2 * 2 = 7, and 70 mod 11 gives 4.
    const QString digits = digitsOnly(campo);
    const int n = int(digits.size());
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += digits.at(i).digitValue() * (n + 1 - i);
    return QString::number(((sum * 10) % 11) % 10);
}

QString EPCParaEAN(const QString &epc)
{
    const QString hex = epc.toUpper();
    if (hex.size() != 24)
        throw EConvertError(QStringLiteral("'%1' is not a valid EPC").arg(epc));
    QString bits;
    for (QChar c : hex) {
        bool ok = false;
        const int nibble = QString(c).toInt(&ok, 16);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid EPC").arg(epc));
        bits += QString::number(nibble, 2).rightJustified(4, QLatin1Char('0'));
    }
    // Bit positions count from 1, as the tag layout is written.
    const QString prefix = QString::number(BinToInt(bits.mid(14, 24))).rightJustified(7, QLatin1Char('0'));
    // The tag is read at fixed bit offsets: 14 bits are skipped, 24 give the prefix and the next
    // 20 the item.
    const qint64 item = BinToInt(bits.mid(38, 20));
    if (hex.startsWith(QLatin1String("3074"))) {
        const QString code = prefix + QString::number(item).rightJustified(5, QLatin1Char('0'));
        return code + DigitoEAN13(code);
    }
    return prefix + QString::number(item).rightJustified(6, QLatin1Char('0'));
}

QString IntToBin(int tamanho, qint64 valor)
{
    QString text = valor > 0 ? QString::number(valor, 2) : QString();
    if (tamanho > 0)
        text = text.rightJustified(tamanho, QLatin1Char('0')).right(tamanho);
    return text;
}

qint64 BinToInt(const QString &texto)
{
    qint64 value = 0;
    const int n = int(texto.size());
    // Stops at 63 bits so that the shift does not reach the sign bit. A character other than "1"
    // counts as zero.
    for (int k = 0; k < n && k < 63; ++k) {
        if (texto.at(n - 1 - k) == QLatin1Char('1'))
            value += qint64(1) << k;
    }
    return value;
}

bool BitLigado(qint64 valor, qint64 mascara)
{
    // The bits are reversed so that the lowest comes first. For valor 6 and mascara 4 the mask
    // "100" has three digits, and the third bit of "0110000000" is set.
    QString bits = IntToBin(10, valor);
    std::reverse(bits.begin(), bits.end());
    const int position = int(IntToBin(0, mascara).size()); // 1-based
    return position >= 1 && position <= bits.size() && bits.at(position - 1) == QLatin1Char('1');
}
