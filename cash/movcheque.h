// The screen "Movimento de Cheques": the cheques of the till by status.
#pragma once

#include <cash/movcheque_rules.h>

#include <widgets/libformzelto.h>

#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;
class ServicosCaixa;
class TFrmDM;
class TParametro;

// TFrmMovCheque: the list of CHEQUE with the customer's, employee's and account's names, the
// status search (F12) and the maintenance buttons, enabled only with the edit permission, which
// no opener grants yet: as the program stands the screen shows cheques.
class TFrmMovCheque : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovCheque(QWidget *owner, TFrmDM &dm, ServicosCaixa &servicos, TParametro *parametro);
    ~TFrmMovCheque() override;

    TMovChequeRules &rules() { return *m_rules; }
    int linhas() const;
    // The list reloaded from `sql`.
    void Carrega(const QString &sql);
    void BtnConsultaClick();
    void BtnExcluiClick();
    void DSCadastroStateChange();

    bool mPermissao = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ChequeRegistro atual() const;

    TFrmDM &m_dm;
    std::unique_ptr<TMovChequeRules> m_rules;
    QTableWidget *m_grade = nullptr;
    QComboBox *CbSituacao = nullptr;
    QPushButton *BtnInclui = nullptr;
    QPushButton *BtnAltera = nullptr;
    QPushButton *BtnExclui = nullptr;
    QList<ChequeRegistro> m_registros;
};
