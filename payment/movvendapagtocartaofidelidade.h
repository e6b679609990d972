// "Cartão fidelidade": the loyalty card of the sale's customer, to accumulate the sale's points
// or to pay part of the sale with the card's balance.
#pragma once

#include <framework/relatorio.h>
#include <payment/movvendapagtocartaofidelidade_rules.h>

class QRadioButton;
class TCurrencyEdit;
class QSpinBox;
class FbDatabase;
class TClientDataSet;

// TFrmMovVendaPagtoCartaoFidelidade: made by the payment form with (customer kind, document,
// card proposed, amount to pay less one cent, loyalty amount already used); shown modally.
// "F8-Confirma" closes with OK once a choice is made; the caller then reads CENroCartao and,
// with RBUtiliza selected, CEUtilizar.
class TFrmMovVendaPagtoCartaoFidelidade : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovVendaPagtoCartaoFidelidade(QWidget *aOwner, TFrmDM &dm, const QString &Parametro1, const QString &Parametro2,
                                      int Parametro3, const Currency &Parametro4, const Currency &Parametro5);
    ~TFrmMovVendaPagtoCartaoFidelidade() override;

    TMovVendaPagtoCartaoFidelidadeRules &Rules() { return m_rules; }

    QSpinBox *CENroCartao;
    TCurrencyEdit *CESaldo;
    QRadioButton *RBAcumular;
    TCurrencyEdit *CEAcumular;
    QRadioButton *RBUtiliza;
    TCurrencyEdit *CEUtilizar;

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    void CENroCartaoExit();
    void CEUtilizarExit();
    void mostra();

    TMovVendaPagtoCartaoFidelidadeRules m_rules;
    bool m_mostrando = false;
};
