// "Pagamento com múltiplos cartões": the card part of a payment over card lines.
#pragma once

#include <payment/movvendapagtomulticartao_rules.h>

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// TFrmMovVendaPagtoMultiCartao: the lines in a grid, the current line's fields under it; F2 adds
// a line for the rest, F4 removes one, F8 checks and charges (OK when every card is taken), Esc
// leaves (the TEF API stops what it is doing). A charged line is frozen. The controls are off
// while a card is charged.
class TFrmMovVendaPagtoMultiCartao : public QDialog {
    Q_OBJECT
public:
    TFrmMovVendaPagtoMultiCartao(QWidget *owner, TFrmDM &dm, TMovVendaPagtoMultiCartaoRules &rules,
                                 TClientDataSet &cartoes);

    QLabel *CETotalPagto = nullptr, *LblMensagemTef = nullptr;
    QTableWidget *DBGCartao = nullptr;
    QComboBox *DBCRede = nullptr, *DBCBandeira = nullptr, *DBCTransacao = nullptr;
    QSpinBox *DBENroPar = nullptr;
    QLineEdit *DBEValor = nullptr, *DBENSU = nullptr, *DBEAutorizacao = nullptr;
    QPushButton *BtnInclui = nullptr, *BtnExclui = nullptr, *BtnGrava = nullptr, *BtnCancela = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnExcluiClick();
    void BtnGravaClick();

private:
    void mostra();
    void grava(const char *campo, const QVariant &valor);
    void mostraResposta(const TMovVendaPagtoMultiCartaoRules::Resposta &r);

    TFrmDM &m_dm;
    TMovVendaPagtoMultiCartaoRules &m_rules;
    TClientDataSet &m_cartoes;
    bool m_mostrando = false;
};
