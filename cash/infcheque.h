// The cheque-entry dialog "Cheques" and the cheque write-off selection "Baixa de Cheque" of the
// manual till operations.
#pragma once

#include <cash/movopnaofiscal_rules.h>

#include <widgets/libformzelto.h>

class FbDatabase;
class QLabel;
class QTableWidget;
class TClientDataSet;

// TFrmInfCheque: cheques typed for a supply or a receipt. The caller sets the till date, period
// and employee before showing it; the rows stay in memory (nothing is written) between openings.
// A row is accepted only with a value above zero and, when PRS_GICV is 'S', the bank, agency,
// account and number the settings ask for.
class TFrmInfCheque : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmInfCheque(QWidget *owner, const TClientDataSet &propriedade);

    QDate mData;
    int mPeriodo = 0;
    int mFuncionario = 0;

    const QList<ChequeInformado> &cheques() const { return m_cheques; }
    Currency CETotal() const;
    // The refusal of one row, empty when it may be kept.
    static QString recusaCheque(const ChequeInformado &c, const TClientDataSet &propriedade);

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void incluiLinha();
    void confirma();
    void atualizaTotal();

    const TClientDataSet &m_propriedade;
    QTableWidget *m_grade = nullptr;
    QLabel *m_total = nullptr;
    QList<ChequeInformado> m_cheques;
};

// TFrmMovChequeBaixa: the open cheques (CHQ_STS 1), marked and unmarked with a click or space;
// the marks stay while the dialog lives.
class TFrmMovChequeBaixa : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovChequeBaixa(QWidget *owner, FbDatabase &conexao);

    // Reloads the open cheques keeping the marks of those still listed.
    void Totais();
    QList<ChequeMarcado> marcados() const;
    Currency CETotalMarcado() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mostraTotal();

    FbDatabase &m_conexao;
    QTableWidget *m_grade = nullptr;
    QLabel *m_total = nullptr;
    QList<ChequeMarcado> m_lista;
    QList<bool> m_marca;
};
