// "Baixa do Contas a Receber": how the amount due of a receivables settlement is paid at the
// till. It writes nothing; the settlement reads it after OK.
#pragma once

#include <receivables/movbaixa_rules.h>

#include <widgets/libformzelto.h>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCurrencyEdit;
class TFrmDM;
class TFrmInfCheque;

// What the station gives: whether "Intervenção Técnica?" is offered, the serial check of F8
// (null: a station without a fiscal printer) and the opening of the non-fiscal receipt
// before the cards (null: none, as in the electronic-note mode).
struct EstacaoBaixa {
    bool intervencaoTecnica = false;
    std::function<bool()> verificaNumSerie;
    std::function<void()> abreNaoFiscal;
};

// TFrmMovBaixa: F6 the cheques of the cheque form the caller made (may be null), F7 the cards
// through the multi-card form (charged TEF cards stay pending in their client: the caller
// confirms them after its commit or undoes them), F8 confirms (modal result 1), Esc and
// "Cancela" close with 2, undoing the TEF cards when the operator agrees.
class TFrmMovBaixa : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovBaixa(QWidget *owner, TFrmDM &dm, const QString &cliente, const Currency &total, const QString &parametro,
                 TFrmInfCheque *cheques, const EstacaoBaixa &estacao = EstacaoBaixa());
    ~TFrmMovBaixa() override;

    QString mCliente, mParametro;
    Currency mTotal;
    int mCodOperador = 0;
    QString mDesOperador;

    QDateEdit *DBDCaixa = nullptr;
    QComboBox *CBPeriodo = nullptr;
    QLineEdit *EdtHistorico = nullptr;
    TCurrencyEdit *CETotal = nullptr, *CEDinheiro = nullptr, *CECheque = nullptr, *CECartao = nullptr,
                  *CECartaoTEF = nullptr, *CEPagemento = nullptr, *CEFaltaPagto = nullptr, *CETroco = nullptr;
    QCheckBox *ChkIntTecnica = nullptr;
    QPushButton *BtnCheque = nullptr, *BtnCartao = nullptr, *BtnConfirma = nullptr, *BtnCancela = nullptr;

    TMovBaixaRules &Rules() { return m_rules; }
    TClientDataSet &CDSCartao() { return *m_cartao; }
    TClientDataSet &CDSTEF() { return *m_tef; }
    // The card instalments handed back, manual first, then the pending TEF ones.
    const QList<ParcelaCartaoBaixa> &CDSMultiCartao() const { return m_rules.CDSMultiCartao(); }

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnChequeClick();
    void BtnCartaoClick();
    void BtnConfirmaClick();

private:
    void AtualizaValores();
    void mostra();

    TFrmDM &m_dm;
    TFrmInfCheque *m_cheques;
    EstacaoBaixa m_estacao;
    TMovBaixaRules m_rules;
    std::unique_ptr<TClientDataSet> m_cartao, m_tef;
    int m_funcionario = 0;
    int m_primeiraRede = 0, m_primeiraBandeira = 0;
    bool m_confirmado = false;
};
