// The return dialog of the counter sale ("Devolução de produtos"): the goods the customer brings
// back, typed one product at a time into the sale's return list.
#pragma once

#include <widgets/libformzelto.h>

#include <functional>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TFrmDM;
class TMovVendaDevolucao;
class VendaEmCurso;

// TFrmMovVendaDevolucao: a small stand-in for the return dialogs of the returns subsystem, owned
// by the sale screen. "F8-Confirma" looks the typed code up, prices it with the sale's return
// price and records the row (the list's own events mark what needs a release); a row that needs
// one asks the manager password of the sale's gate and is dropped when it is refused. "Exclui" removes the current
// row. With "F2-Automático" ticked the code field takes the next product at once.
class TFrmMovVendaDevolucao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaDevolucao(QWidget *parent, TFrmDM &dm, VendaEmCurso &venda, TMovVendaDevolucao &devolucao);

    // The message to show, empty when the row went in (or was dropped after a refused release).
    QString IncluiLinha(const QString &codigo, int tamanho, int quantidade);

    QLineEdit *EdtProduto;
    QSpinBox *EdtTamanho;
    QSpinBox *EdtQuantidade;
    QTableWidget *GrdDevolucao;
    QPushButton *BtnGrava;
    QPushButton *BtnExclui;
    QPushButton *BtnFecha;
    bool Automatico = true;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnGravaClick();
    void BtnExcluiClick();

private:
    void mostraLista();

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    TMovVendaDevolucao &m_devolucao;
};
