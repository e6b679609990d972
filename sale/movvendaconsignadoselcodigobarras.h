// "Informe o código": one code of the consignment settlement's F2 entry, a product code of the
// customer's list with the pieces to settle per size, or a barcode counting one piece.
#pragma once

#include <widgets/libformzelto.h>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TMovVendaConsignadoRules;

// TFrmMovVendaConsignadoSelCodigoBarras: Enter in EdtCodigo looks the code up among the list's
// product codes (mPRO_CCP); a code that is none closes the dialog with OK, for the caller to read
// it as a barcode. "OK" with a product code needs a quantity.
class TFrmMovVendaConsignadoSelCodigoBarras : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaConsignadoSelCodigoBarras(QWidget *owner, const TMovVendaConsignadoRules &regras);

    void EdtCodigoEnter();
    void BtnOkClick();
    // What the operator asked for, sizes 1..14 and the total.
    std::array<int, 14> Tamanhos() const;
    int Quantidade() const;

    bool mPRO_CCP = false;
    QLineEdit *EdtCodigo;
    std::array<QLabel *, 14> LblGrade{};
    std::array<QSpinBox *, 14> CEGrade{};
    std::array<QSpinBox *, 14> CEGradeSld{};
    QSpinBox *CEQuantidade;
    QPushButton *BtnOk;
    QPushButton *BtnCancela;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter in a size box moves on, and settles when it reaches "OK".
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EdtCodigoChange();
    void somaGrade();
    const TMovVendaConsignadoRules &m_regras;
};
