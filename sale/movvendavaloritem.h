// The promotional price asked for an item ("Promoção"): as a value or as a discount percent on
// the item's price.
#pragma once

#include <core/currency.h>
#include <widgets/libformzelto.h>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// TFrmMovVendaValorItem: shown modally by ValorPromocaoItem; on OK CEPromocao holds the price.
class TFrmMovVendaValorItem : public TFrmlibFormZelto {
    Q_OBJECT
public:
    explicit TFrmMovVendaValorItem(QWidget *parent = nullptr);

    // Percent off the original, rounded half away from zero at 2 decimals.
    static Currency ValorPorPercentual(Currency original, Currency percentual);
    // (1 - value / original) x 100, rounded the same way; 0 when the original is 0.
    static Currency PercentualPorValor(Currency original, Currency valor);

    QLineEdit *EdtProduto;
    QDoubleSpinBox *CEOriginal;
    QDoubleSpinBox *CEDesconto;
    QDoubleSpinBox *CEPromocao;
    QPushButton *BtnConfirma;
    QPushButton *BtnOk;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnConfirmaClick();
};

// The installation option PromocaoItemSemValor (off unless the installation turns it on).
bool &PromocaoItemSemValor();
// With the option on: the dialog over the product name and price; the confirmed value, else 0.
// Off: 0 without a dialog.
Currency ValorPromocaoItem(QWidget *owner, const QString &nome, Currency preco);
