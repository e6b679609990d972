// The number edit of the till's screens: money and quantities typed and shown in the Brazilian
// form whatever the machine's locale.
#pragma once

#include <core/currency.h>

#include <QtWidgets/QDoubleSpinBox>

// What a number edit of the till makes of the text being typed, whatever the machine's locale:
// "39,90", "1.234,56", "-5" and, with no comma, "39.90" (a dot that cannot separate thousands is
// the decimal point a numeric keypad types). "1.500" is fifteen hundred. Incomplete is text still
// on its way to a number ("", "-", "12,", "1.234.5"); Invalid is text no key can mend: letters,
// a second comma, more decimals than the edit takes.
enum class TypedNumber { Acceptable, Intermediate, Invalid };
TypedNumber ParseTypedNumber(const QString &text, int decimals, Currency *value);

// TCurrencyEdit (the "CE" edits of the screens) takes "39,90", "1.234,56", "-5" and the keypad's
// "39.90", refuses letters and more decimals than it has, and shows "1.234,56". The numeric
// keypad's decimal key types the comma. It is a spin box without buttons, so value(), setValue()
// and valueChanged() are the ones every screen already uses.
class TCurrencyEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

    // The value as money, rounded to the edit's decimals.
    Currency AsCurrency() const;
    void SetCurrency(Currency value);

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString &input) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
