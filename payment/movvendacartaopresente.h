// "Pagamento cartão presente": the gift cards a sale pays with, over the sale's gift-card lines.
#pragma once

#include <core/currency.h>
#include <widgets/libformzelto.h>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class TCartaoPresenteNuvem;
class TClientDataSet;
class TDataSetModel;
class TDBEdit;
class TMovVendaCartaoPresenteRules;

// TFrmMovVendaCartaoPresente: made by the payment form over the sale's CDSCartaoPresente with
// mTotalVenda (MOV_TOT); F2 includes a card, F3 changes its value, F4 deletes, F8 saves the line,
// Esc closes (refused while the lines pay more than the sale).
class TFrmMovVendaCartaoPresente : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaCartaoPresente(QWidget *aOwner, TClientDataSet &linhas, TCartaoPresenteNuvem &nuvem,
                               const Currency &mTotalVenda);
    ~TFrmMovVendaCartaoPresente() override;

    TDBEdit *DBECartao, *DBEValor;
    QLabel *LblSaldo, *LblTotal;
    QTableView *DBGLinhas;
    QPushButton *BtnInclui, *BtnAltera, *BtnExclui, *BtnGrava, *BtnRetorna;

public slots:
    void reject() override;

protected:
    void FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnGravaClick();
    void DBECartaoExit();
    void foca();
    void atualiza();
    // A refusal's text (an empty one was shown already), then the focus where the rule says.
    void recusa(const QString &texto);

    TClientDataSet &m_linhas;
    std::unique_ptr<TMovVendaCartaoPresenteRules> m_rules;
    TDataSetModel *m_modelo;
    bool m_saindo = false;
};
