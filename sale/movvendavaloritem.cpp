/*
 * Asks for an item's promotional price in a modal dialog and hands the confirmed value back.
 * ValorPromocaoItem loads the item's price into the original and the promotional field, runs the
 * dialog and reads the promotional field once it closes with OK. Meanwhile, finishing an edit in
 * the percent field rewrites the value and the reverse, both worked out from the original price. A
 * result of zero stands for no promotional price, so the confirmation refuses it.
 */
#include <sale/movvendavaloritem.h>

#include <core/messages.h>

#include <QtGui/QKeyEvent>
#include <widgets/currencyedit.h>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QDoubleSpinBox *campo(QWidget *pai, const QString &nome, double maximo)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(nome);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDecimals(2);
    // The spin box holds its value within this limit, also a value given by setValue.
    e->setMaximum(maximo);
    e->setGroupSeparatorShown(true);
    return e;
}

Currency moedaCentavos(const QDoubleSpinBox *e) { return Currency::fromDouble(e->value()).roundTo(2); }

} // namespace

TFrmMovVendaValorItem::TFrmMovVendaValorItem(QWidget *parent) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmMovVendaValorItem"));
    setWindowTitle(QStringLiteral("Promoção"));
    EdtProduto = new QLineEdit(this);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    EdtProduto->setReadOnly(true);
    EdtProduto->setFocusPolicy(Qt::NoFocus);
    CEOriginal = campo(this, QStringLiteral("CEOriginal"), 999999.00);
    CEOriginal->setReadOnly(true);
    CEOriginal->setFocusPolicy(Qt::NoFocus);
    CEDesconto = campo(this, QStringLiteral("CEDesconto"), 100);
    CEPromocao = campo(this, QStringLiteral("CEPromocao"), 9999999.00);
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    // With autoDefault on, Enter in a field could press the button; here Enter has to move the
    // focus instead.
    BtnConfirma->setAutoDefault(false);
    BtnOk = new QPushButton(QStringLiteral("Cancela"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Produto"), EdtProduto);
    form->addRow(QStringLiteral("Valor original"), CEOriginal);
    form->addRow(QStringLiteral("% de desconto"), CEDesconto);
    form->addRow(QStringLiteral("Valor promoção"), CEPromocao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnOk);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(form);
    raiz->addLayout(botoes);

    // setValue does not emit editingFinished, so this handler and the next do not set each other
    // off.
    connect(CEDesconto, &QDoubleSpinBox::editingFinished, this, [this] {
        CEPromocao->setValue(ValorPorPercentual(moedaCentavos(CEOriginal), moedaCentavos(CEDesconto)).toDouble());
    });
    connect(CEPromocao, &QDoubleSpinBox::editingFinished, this, [this] {
        CEDesconto->setValue(PercentualPorValor(moedaCentavos(CEOriginal), moedaCentavos(CEPromocao)).toDouble());
    });
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovVendaValorItem::BtnConfirmaClick);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::reject);
    CEDesconto->setFocus();
}

// 49.90 at 15%: 49.90 x 85 = 4241.50, divided by 100 = 42.415, rounded to 42.42.
Currency TFrmMovVendaValorItem::ValorPorPercentual(Currency original, Currency percentual)
{
    const Currency cem = Currency::fromDecimal(100, 0);
    return (original * (cem - percentual) / 100).roundTo(2);
}

// Value 60.00 on an original of 80.00: 60 / 80 = 0.75, so 25.00 percent. The zero test keeps the
// division from a zero divisor.
Currency TFrmMovVendaValorItem::PercentualPorValor(Currency original, Currency valor)
{
    if (original.isZero())
        return Currency();
    return ((Currency::fromDecimal(1, 0) - valor / original) * 100).roundTo(2);
}

void TFrmMovVendaValorItem::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8) {
        event->accept();
        // Taking the focus from the field being typed in finishes its edit, so the other field is
        // recalculated before the click reads the price.
        BtnConfirma->setFocus();
        // An inactive window cannot give its button the focus, so there the click goes ahead
        // without it.
        if (BtnConfirma->hasFocus() || !isActiveWindow())
            BtnConfirma->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        focusNextChild();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmMovVendaValorItem::BtnConfirmaClick()
{
    // A 100% discount on 50.00 gives 0.00 and stops here, with the dialog still open.
    if (moedaCentavos(CEPromocao) <= Currency()) {
        Messages::information(QStringLiteral("Valor deve ser superior 0,00!"));
        CEPromocao->setFocus();
        return;
    }
    accept();
}

bool &PromocaoItemSemValor()
{
    // One flag for the whole program; the returned reference lets a caller switch it on.
    static bool ligado = false;
    return ligado;
}

Currency ValorPromocaoItem(QWidget *owner, const QString &nome, Currency preco)
{
    if (!PromocaoItemSemValor())
        return Currency();
    TFrmMovVendaValorItem f(owner);
    f.EdtProduto->setText(nome);
    f.CEOriginal->setValue(preco.toDouble());
    f.CEPromocao->setValue(preco.toDouble());
    if (Messages::execModal(&f) != QDialog::Accepted)
        return Currency();
    return moedaCentavos(f.CEPromocao);
}
