/*
 * Turns typed text into money and back with its own rules for comma and dot, leaving the machine's
 * locale out of it. ParseTypedNumber is the one reader: validate uses its state to take or refuse
 * a key, valueFromText uses its number, and fixup runs the text through both conversions to give
 * it its final form. The spin box holds a double, so the value is rounded to the edit's decimals
 * on the way out as Currency and on display.
 */
#include <widgets/currencyedit.h>

#include <core/formats.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

// Writes *value for Acceptable and Intermediate text; on Invalid it returns early and leaves
// *value as it was. value may be null when only the state matters.
TypedNumber ParseTypedNumber(const QString &text, int decimals, Currency *value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    for (const QChar c : std::as_const(t))
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return TypedNumber::Invalid;
    if (t.count(QLatin1Char(',')) > 1)
        return TypedNumber::Invalid;

    QString intPart = t, frac;
    bool partial = false;
    if (const qsizetype comma = t.indexOf(QLatin1Char(',')); comma >= 0) {
        intPart = t.left(comma);
        frac = t.mid(comma + 1);
        if (frac.contains(QLatin1Char('.')))
            return TypedNumber::Invalid;
        partial = frac.isEmpty();
        // With a comma present the dots can only separate thousands: "1.234,56" splits into 1 and
        // 234 and passes, "12.34,5" fails on the two-digit group.
        const QStringList groups = intPart.split(QLatin1Char('.'));
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3 || groups.first().isEmpty() || groups.first().size() > 3)
                return TypedNumber::Invalid;
        intPart.remove(QLatin1Char('.'));
    } else if (t.contains(QLatin1Char('.'))) {
        const QStringList groups = t.split(QLatin1Char('.'));
        // A first group of one to three digits and threes after it read as thousands, so "1.500"
        // is 1500, while "39.90" fails on its last group and falls to the decimal case.
        bool thousands = !groups.first().isEmpty() && groups.first().size() <= 3;
        for (qsizetype i = 1; i < groups.size() && thousands; ++i)
            thousands = groups.at(i).size() == 3;
        if (thousands) {
            intPart = groups.join(QString());
        } else if (groups.size() == 2) {
            // One dot that does not separate thousands: the keypad's decimal point.
            intPart = groups.first();
            frac = groups.last();
            partial = frac.isEmpty();
        } else {
            // "1.234.5" is on its way to "1.234.567"; "1.23.4" never gets there.
            bool caminho = !groups.first().isEmpty() && groups.first().size() <= 3 && groups.last().size() < 3;
            for (qsizetype i = 1; i + 1 < groups.size() && caminho; ++i)
                caminho = groups.at(i).size() == 3;
            if (!caminho)
                return TypedNumber::Invalid;
            partial = true;
            intPart = groups.join(QString());
        }
    }
    if (frac.size() > decimals)
        return TypedNumber::Invalid;
    if (intPart.size() > 15)
        return TypedNumber::Invalid;
    // "" and "-" come here: a number not begun, passed on as zero so that the user can go on
    // typing.
    if (intPart.isEmpty() && frac.isEmpty())
        partial = true;
    Currency c = Currency::fromString((intPart.isEmpty() ? QStringLiteral("0") : intPart)
                                      + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac));
    if (negative)
        c = -c;
    if (value)
        *value = c;
    return partial ? TypedNumber::Intermediate : TypedNumber::Acceptable;
}

TCurrencyEdit::TCurrencyEdit(QWidget *parent) : QDoubleSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

Currency TCurrencyEdit::AsCurrency() const
{
    return Currency::fromDouble(value()).roundTo(decimals());
}

void TCurrencyEdit::SetCurrency(Currency value)
{
    setValue(value.toDouble());
}

QValidator::State TCurrencyEdit::validate(QString &input, int &) const
{
    // A spin box starts with a minimum of 0, so a minus sign is refused until a screen sets a
    // negative minimum.
    if (minimum() >= 0 && input.contains(QLatin1Char('-')))
        return QValidator::Invalid;
    Currency v;
    switch (ParseTypedNumber(input, decimals(), &v)) {
    case TypedNumber::Invalid:
        return QValidator::Invalid;
    case TypedNumber::Intermediate:
        return QValidator::Intermediate;
    case TypedNumber::Acceptable:
        break;
    }
    // A value above the top can still be mended by deleting digits; the edit does not take it.
    if (v.toDouble() > maximum() || v.toDouble() < minimum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

double TCurrencyEdit::valueFromText(const QString &text) const
{
    Currency v;
    // The state is ignored: unfinished text counts for what it holds so far, "12," as 12, and is
    // then held to the edit's range.
    ParseTypedNumber(text, decimals(), &v);
    return qBound(minimum(), v.toDouble(), maximum());
}

QString TCurrencyEdit::textFromValue(double value) const
{
    QString picture = QStringLiteral(",0");
    if (decimals() > 0)
        picture += QLatin1Char('.') + QString(decimals(), QLatin1Char('0'));
    return FormatFloat(picture, Currency::fromDouble(value).roundTo(decimals()));
}

void TCurrencyEdit::fixup(QString &input) const
{
    input = textFromValue(valueFromText(input));
}

void TCurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's decimal key of a US keyboard types '.', of an ABNT2 one ','; both mean the comma.
    if ((event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        // The key is accepted even when nothing is inserted (a comma already there, or no
        // decimals), so it never reaches the spin box as a dot.
        if (!lineEdit()->text().contains(QLatin1Char(',')) && decimals() > 0)
            lineEdit()->insert(QStringLiteral(","));
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}
