// "Cashback": how much of the customer's cashback balance the sale redeems (MOV_CSB).
#pragma once

#include <payment/cashback.h>
#include <widgets/libformzelto.h>

#include <memory>

class QLabel;
class QPushButton;
class TClientDataSet;
class TDBEdit;

// TFrmMovVendaCashback: made by the payment form with what is still to pay (TOTALPAGAR), the
// sale's header (the edit writes MOV_CSB) and the platform's balance answer; F8 confirms with OK.
class TFrmMovVendaCashback : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaCashback(QWidget *aOwner, const Currency &Total, TClientDataSet &DataSource,
                         const TVORetornoSaldoViruda &Saldo);
    ~TFrmMovVendaCashback() override;

    QLabel *LblTitulo, *LblSaldo, *LblLegenda1, *LblValor1, *LblLegenda2, *LblValor2;
    TDBEdit *DBECashback;
    QPushButton *BtnConfirma, *BtnRetorna;
    const TMovVendaCashbackRules &Regras() const { return *m_rules; }

protected:
    void FormShow() override;
    void FormKeyPress(QKeyEvent *event) override;

private:
    void BtnConfirmaClick();
    TClientDataSet &m_cab;
    std::unique_ptr<TMovVendaCashbackRules> m_rules;
};
