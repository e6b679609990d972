// "Condição de Pagto": the payment condition chooser of the counter sale.
#pragma once

#include <widgets/libformzelto.h>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class TDataSetModel;
class TMovVendaCondicaoRules;

// TFrmMovVendaCondicao lists the conditions of its rules with the preview of the highlighted
// one's instalments on the right. Enter or a double click on a row confirms it (OK; Cancel when
// the list is empty), Esc cancels, F5 ("F5-Libera"/"F5-Bloqueia") releases the conditions above
// the amount with the manager password. The caller loads the rules (Carrega) before showing it, so
// a failing statement reaches the caller, and reads the choice from the rules after OK.
class TFrmMovVendaCondicao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaCondicao(QWidget *aOwner, TMovVendaCondicaoRules &rules);
    ~TFrmMovVendaCondicao() override;

    QTableView *DBGCadastro;
    QTableView *DBGParcela;
    QPushButton *BtnLibera;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnLiberaClick();
    void DBGCadastroTitleClick(int coluna);

private:
    void confirma();

    TMovVendaCondicaoRules &m_rules;
    TDataSetModel *m_modelo;
    TDataSetModel *m_modeloParcela;
    int m_indiceOrdem = 3; // "Nro Par"
};
