// The screen "Comprovante não fiscal": supply, withdrawal, payment or receipt at the till.
#pragma once

#include <cash/movopnaofiscal_rules.h>

#include <widgets/libformzelto.h>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ServicosCaixa;
class TCurrencyEdit;
class TFrmDM;
class TFrmInfCheque;
class TFrmMovChequeBaixa;
class TParametro;

// TFrmMovOpNaoFiscal: opened with the operation code in Parametro ("SU", "SA", "PG", "RC"); the
// widget binds the fields to TMovOpNaoFiscalRules. The cheque-entry dialog lives with the screen;
// the write-off selection from the first cheque click until a successful post.
class TFrmMovOpNaoFiscal : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovOpNaoFiscal(QWidget *owner, TFrmDM &dm, ServicosCaixa &servicos, TParametro *parametro);
    ~TFrmMovOpNaoFiscal() override;

    TMovOpNaoFiscalRules &rules() { return *m_rules; }
    // The screen's fields as the rules read them.
    LancamentoNaoFiscal lancamento() const;

    void BtnConfirmaClick();
    void BtnChequeClick();
    void BtnPlanoClick();
    void EdtPlanoExit();
    void AtualizaTotal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TFrmDM &m_dm;
    ServicosCaixa &m_servicos;
    std::unique_ptr<TMovOpNaoFiscalRules> m_rules;
    QLabel *LblTitulo = nullptr;
    TCurrencyEdit *CEDinheiro = nullptr;
    TCurrencyEdit *CECheque = nullptr;
    TCurrencyEdit *CETotal = nullptr;
    QPushButton *BtnCheque = nullptr;
    QLineEdit *EdtHistorico = nullptr;
    QWidget *PnlPlano = nullptr;
    QLineEdit *EdtPlano = nullptr;
    QLabel *LblPlano = nullptr;
    QCheckBox *ChkIntTecnica = nullptr;
    QPushButton *BtnConfirma = nullptr;
    TFrmInfCheque *m_infCheque = nullptr;
    TFrmMovChequeBaixa *m_baixa = nullptr;
    QList<ChequeMarcado> m_baixas;
};

// Registers "TFrmMovOpNaoFiscal", "TFrmMovCaixa" and "TFrmMovCheque" with the screen opener; `servicos` and
// `dm` outlive every screen.
void RegistraTelasCaixa(TFrmDM &dm, ServicosCaixa &servicos);
