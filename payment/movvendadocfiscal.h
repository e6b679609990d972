// "Finaliza": the last question of the payment's confirmation, the fiscal document that ends the
// sale.
#pragma once

#include <widgets/libformzelto.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// TFrmMovVendaDocFiscal asks "Finalizar cupom fiscal?" with the number of a manual fiscal note
// ("Nº NF") and, when the caller offers it, "Autenticação da Venda" ticked. F12 or
// "F12-Finaliza" is OK, Esc or "Esc-Retorna" Cancel; Ctrl+F12 does nothing. The caller reads the
// note number and the tick after OK. `LblAviso`, hidden while empty, tells what the coupon will
// not carry (the sale's customer on a shop that prints none).
class TFrmMovVendaDocFiscal : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaDocFiscal(QWidget *aOwner, bool autenticacao);

    QLineEdit *EdtNF;
    QCheckBox *ChkAutenticaVenda;
    QPushButton *BtnFinaliza;
    QPushButton *BtnRetorna;
    QLabel *LblAviso;

    void MostraAviso(const QString &texto);

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
};
