// The question before a coupon copy: "Deseja Imprimir Cupom Adicional?", with the gift box.
#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;

// TFrmMovVendaCupomAdicional "Cupom Adicional": Sim accepts, Não rejects; ChkAdicional
// "Cupom Para Presente?" asks for the second copy without values.
class TFrmMovVendaCupomAdicional : public QDialog {
public:
    explicit TFrmMovVendaCupomAdicional(QWidget *owner = nullptr);
    QCheckBox *ChkAdicional = nullptr;
};
