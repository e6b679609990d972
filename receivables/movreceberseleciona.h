// The title charges dialog "Título (n)": fine, interest, discount and the amount to receive now
// for the title under the cursor of the receivables grid.
#pragma once

#include <receivables/movreceberseleciona_rules.h>
#include <widgets/libformzelto.h>

class MovReceberRules;
class QLabel;
class QPushButton;
class QWidget;
class TClientDataSet;
class TCurrencyEdit;

// TFrmMovReceberSeleciona: opened modally by "F6-Seleção" of the receivables screen on the grid's
// current row, which it reads and, on "F8-Confirma" or "F7-Zera", writes (result 1); "Cancela" or
// Esc leave the row alone (result 2). It writes nothing to the database.
class TFrmMovReceberSeleciona : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovReceberSeleciona(QWidget *owner, TClientDataSet &grade, const MovReceberRules &regrasTela,
                            const TClientDataSet &propriedades, bool bloqueiaDesconto);

    ValoresSelecao Valores() const;

    TCurrencyEdit *CESaldoDevedor = nullptr;
    TCurrencyEdit *CEMulta = nullptr;
    TCurrencyEdit *CEJuro = nullptr;
    TCurrencyEdit *CEDesconto = nullptr;
    TCurrencyEdit *CETotalReceber = nullptr;
    QWidget *PnlSaldoNegativo = nullptr;
    QWidget *PnlDesconto = nullptr;
    QLabel *LblMulta = nullptr, *LblJuro = nullptr, *LblDesconto = nullptr;
    QPushButton *BtnZera = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnCancela = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnConfirmaClick();
    void BtnZeraClick();

private:
    void AtualizaTela();
    // The exit check of a charge field; false when it kept the focus.
    bool saiEncargo(QWidget *campo);
    void clicaComFoco(QPushButton *botao);

    TClientDataSet &m_grade;
    const MovReceberRules &m_regrasTela;
    MovReceberSelecionaRules m_regras;
    bool m_verificando = false;
};
