// The borderless cashback box "Cashback": a balance or a cashback service message.
#pragma once

#include <widgets/libformzelto.h>

class QLabel;
class QPushButton;
class TParametro;

// TFrmCadClienteCashback: opened by class name with the text to show in Parametro, modally and
// without owner, by the customer screen's "Saldo cashback" and the sale's close; "Ok" closes it.
class TFrmCadClienteCashback : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmCadClienteCashback(QWidget *aOwner, TParametro *parametro);

    QLabel *ImgCashback = nullptr;
    QLabel *LblCashback = nullptr;
    QPushButton *BtnOk = nullptr;
};
