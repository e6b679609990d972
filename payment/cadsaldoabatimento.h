// "Saldo em créditos para abater": the customer's credits, marked for the sale with F6.
#pragma once

#include <payment/cadsaldoabatimento_rules.h>
#include <widgets/libformzelto.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TClientDataSet;
class TDataSetModel;

// TFrmCadSaldoAbatimento: opened modally by the payment form's "Utiliza" over the sale's credit
// list. "F6-Seleção" (also a click in the "S" column) marks or unmarks the current credit,
// "F8-Grava" confirms the marks (OK), "Cancela" leaves them for the payment form to put back.
class TFrmCadSaldoAbatimento : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `propriedade`: the settings row whose colours the grid shows.
    TFrmCadSaldoAbatimento(QWidget *aOwner, const TClientDataSet &propriedade, const TParametroSaldoAbatimento &parametro);

    TCadSaldoAbatimentoRules &Rules() { return m_rules; }

    QTableView *DBGPesquisa;
    QLineEdit *CETotalVenda, *CETotalSelecionado, *CETotalGeral;
    QPushButton *BtnSelecao, *BtnGrava, *BtnCancela, *BtnFolhaDados;

protected:
    void FormKeyPress(QKeyEvent *event) override;

private slots:
    void BtnSelecaoClick();
    void BtnGravaClick();
    void BtnCancelaClick();

private:
    void DBGPesquisaCellClick(const QModelIndex &indice);
    void mostraTotais();

    TCadSaldoAbatimentoRules m_rules;
    TDataSetModel *m_modelo;
};
