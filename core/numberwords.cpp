/*
 * Spells amounts and whole numbers in Portuguese words, in two separate styles. ValorPorExtenso
 * cuts the whole part into groups of three digits from the right, spells them with the lower-case
 * tables and adds the currency names. NumeroPorExtenso and InteiroPorExtenso bring their number to
 * six digits and go through sixDigits to CentenaPorExtenso, which reads the capitalised tables.
 * The tables are indexed directly by digit, number or group position, so their empty entries hold
 * the other words in place.
 */
#include "numberwords.h"

#include <core/formats.h>
#include <core/messages.h>

#include <QtCore/QStringList>

namespace {

// Lower-case words of the amount in words.
const char *const small[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
                             "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito",
                             "dezenove"};
// Entries 0 and 1 are not read, because belowHundred takes numbers under 20 from small; they keep
// "vinte" at index 2.
const char *const tens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                            "noventa"};
// "cento" is the form used before other words, as in "cento e um"; ValorPorExtenso turns an exact
// 100 into "cem" before it reads this table.
const char *const hundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                "setecentos", "oitocentos", "novecentos"};
// Indexed by the group's position from the right: 0 units, 1 thousands, 2 millions. The singular
// serves a group that is exactly 1.
const char *const scaleOne[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char *const scaleMany[] = {"", "mil", "milhões", "bilhões", "trilhões"};

// Capitalised words of the general library ("Tres" without accent, as printed before).
const char *const units[] = {"", "Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
// Indexed by the unit digit alone: 13 reads entry 3, "Treze". Ten itself comes from tensCap.
const char *const teens[] = {"", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito",
                             "Dezenove"};
const char *const tensCap[] = {"", "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta",
                               "Oitenta", "Noventa"};
const char *const hundredsCap[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                                   "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

QString word(const char *text)
{
    return QString::fromUtf8(text);
}

// 1 to 99 in lower-case words.
QString belowHundred(int r)
{
    if (r < 20)
        return word(small[r]);
    // 42 reads tens[4] and small[2] and gives "quarenta e dois"; 40 stops at "quarenta".
    QString text = word(tens[r / 10]);
    if (r % 10 != 0)
        text += QStringLiteral(" e ") + word(small[r % 10]);
    return text;
}

// The limit must bring its own full stop, since the sentence after it starts with just a space.
QString rangeMessage(const char *limit)
{
    return QStringLiteral("O valor está fora do intervalo permitido.") + QStringLiteral("O número deve ser maior ou igual a zero e menor que ")
        + QString::fromUtf8(limit) + QStringLiteral(" Se não for corrigido o número não será escrito por extenso.");
}

// Thousands and units of a six-digit text, as both capitalised routines join them.
QString sixDigits(const QString &digits)
{
    // "001234" splits into "001" and "234" and gives "Um Mil e Duzentos e Trinta e Quatro";
    // "005000" gives "Cinco Mil", without the "e".
    const QString thousands = CentenaPorExtenso(digits.mid(0, 3));
    const QString rest = digits.mid(3, 3);
    QString text = thousands;
    if (!thousands.isEmpty())
        text += rest == QLatin1String("000") ? QStringLiteral(" Mil") : QStringLiteral(" Mil e ");
    return text + CentenaPorExtenso(rest);
}

} // namespace

QString ValorPorExtenso(Currency valor)
{
    if (valor.isZero())
        return QStringLiteral("zero");
    const qint64 raw = valor.abs().raw();
    qint64 whole = raw / Currency::Scale;
    const qint64 fraction = raw % Currency::Scale; // ten-thousandths
    // A half cent goes to the even neighbour: 0.0150 has cents 1 and rest 50 and becomes 2, while
    // 0.0250 stays at 2.
    qint64 cents = fraction / 100;
    const qint64 rest = fraction % 100;
    if (rest > 50 || (rest == 50 && cents % 2 != 0))
        ++cents;
    // ,995 and more round up to the next real.
    if (cents == 100) {
        cents = 0;
        ++whole;
    }
    if (whole >= 1000000000000000LL)
        return QStringLiteral("Erro: valor superior a 999 trilhões.");

    const QString digits = QString::number(whole);
    QString words;
    bool exactlyOneReal = false;
    bool unitsGaveWords = false;
    bool thousandsGaveWords = false;
    int index = 0;
    // 1234 is read as "234" at index 0, then "1" at index 1, so each higher group is put in front
    // of the words already built.
    for (int end = int(digits.size()); end > 0; end -= 3, ++index) {
        const int start = qMax(end - 3, 0);
        const QString group = digits.mid(start, end - start);
        if (group == QLatin1String("000"))
            continue;
        QString text;
        if (group == QLatin1String("100")) {
            text = QStringLiteral("cem");
        } else {
            const int value = group.toInt();
            const int h = value / 100;
            const int r = value % 100;
            QStringList parts;
            if (h > 0)
                parts.append(word(hundreds[h]));
            if (r > 0)
                parts.append(belowHundred(r));
            text = parts.join(QStringLiteral(" e "));
        }
        const bool one = group == QLatin1String("1") || group == QLatin1String("001");
        if (index == 0)
            exactlyOneReal = one;
        else
            text += QLatin1Char(' ') + word(one ? scaleOne[index] : scaleMany[index]);
        // Without words here is the group "0" of an amount under one real; skipping it lets the
        // cents stand alone.
        if (text.trimmed().isEmpty())
            continue;
        if (index == 0)
            unitsGaveWords = true;
        if (index == 1)
            thousandsGaveWords = true;
        words = words.isEmpty() ? text : text + QStringLiteral(", ") + words;
    }

    // "de" is needed when both the units and the thousands are empty: 2,000,000 gives "dois
    // milhões de reais", but 2,500,000 gives "dois milhões, quinhentos mil reais".
    if (!words.isEmpty()) {
        if (exactlyOneReal)
            words += QStringLiteral(" real");
        else if (unitsGaveWords || thousandsGaveWords)
            words += QStringLiteral(" reais");
        else
            words += QStringLiteral(" de reais");
    }
    if (cents != 0) {
        if (!words.isEmpty())
            words += QStringLiteral(" e ");
        words += cents == 1 ? QStringLiteral("um centavo") : belowHundred(int(cents)) + QStringLiteral(" centavos");
    }
    return words;
}

QString CentenaPorExtenso(const QString &centena)
{
    // Short text is padded and long text keeps its last three digits: "5" becomes "005".
    const QString d = centena.rightJustified(3, QLatin1Char('0')).right(3);
    const int h = d.at(0).digitValue();
    const int t = d.at(1).digitValue();
    const int u = d.at(2).digitValue();
    // digitValue gives -1 for a character that is not a digit, which must not reach the tables as
    // an index.
    if (h < 0 || t < 0 || u < 0)
        return QString();
    QString tensWord;
    QString unitWord;
    // 11 to 19 are one word, so unitWord stays empty and no "e" is put inside them.
    if (t == 1 && u != 0) {
        tensWord = word(teens[u]);
    } else {
        if (t != 0)
            tensWord = word(tensCap[t]);
        if (u != 0)
            unitWord = word(units[u]);
    }
    QString hundredWord;
    if (h == 1 && tensWord.isEmpty() && unitWord.isEmpty())
        hundredWord = QStringLiteral("cem");
    else if (h != 0)
        hundredWord = word(hundredsCap[h]);

    QString text = hundredWord;
    if (!hundredWord.isEmpty() && (!tensWord.isEmpty() || !unitWord.isEmpty()))
        text += QStringLiteral(" e ");
    text += tensWord;
    if (!tensWord.isEmpty() && !unitWord.isEmpty())
        text += QStringLiteral(" e ");
    return text + unitWord;
}

QString CentenaPorExtensoInteiro(const QString &centena)
{
    return CentenaPorExtenso(centena);
}

QString EscolheTexto(bool condicao, const QString &seVerdadeiro, const QString &seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

QString EscolheTextoInteiro(bool condicao, const QString &seVerdadeiro, const QString &seFalso)
{
    return EscolheTexto(condicao, seVerdadeiro, seFalso);
}

QString NumeroPorExtenso(Currency valor)
{
    // Refusing all above 999,999.99 also keeps the formatted text at six whole digits, which the
    // fixed positions below rely on.
    if (valor > Currency::fromDecimal(99999999, 2) || valor < Currency(0)) {
        Messages::information(rangeMessage("999.999,99."));
        return QString();
    }
    if (valor.isZero())
        return QString();
    const QString text = FormatFloat(QStringLiteral("000000.00"), valor); // "001234,56"
    const QString thousandsAndUnits = sixDigits(text.left(6));
    // The cents start at position 7, after six digits and the separator; the leading zero makes
    // them a group of three, "56" becoming "056".
    const QString cents = CentenaPorExtenso(QLatin1Char('0') + text.mid(7, 2));
    if (cents.isEmpty())
        return thousandsAndUnits;
    if (thousandsAndUnits.isEmpty())
        return cents;
    return thousandsAndUnits + QStringLiteral(" e ") + cents;
}

QString InteiroPorExtenso(qint64 numero)
{
    if (numero < 0 || numero > 999999) {
        Messages::information(rangeMessage("999.999."));
        return QString();
    }
    if (numero == 0)
        return QStringLiteral("zero");
    return sixDigits(QString::number(numero).rightJustified(6, QLatin1Char('0')));
}
