// The shop's bank accounts "Conta bancária" and sales channels "Canal de venda".
#pragma once

#include <framework/cadastro.h>
#include <payment/cadcontacanal_rules.h>

#include <memory>

class TFrmDM;

class QCheckBox;
class QComboBox;
class TDBEdit;

// TFrmCadConta: the active accounts that take deposits and PIX payments; a new one is allowed for
// both until changed. The buttons show only where the shop keeps its registrations (PRS_OFF "S").
class TFrmCadConta : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadConta(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    // As a pick list: `condicao` narrows the active accounts (the program's own text).
    explicit TFrmCadConta(QWidget *aOwner, TFrmDM &dm, bool modal = true, const QString &condicao = QString());
    ~TFrmCadConta() override;

    TDBEdit *DBECodigo = nullptr, *DBENome = nullptr, *DBEApelido = nullptr;
    QComboBox *DBCTipoPix = nullptr;
    QCheckBox *DBCDeposito = nullptr, *DBCPix = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;

private:
    void monta();
    TFrmDM &m_dm;
    std::unique_ptr<CadContaRules> m_regras;
};

// TFrmCadCanalVenda: the channels a sale names as its origin. F4 ("F4-Inativa") never deletes:
// the default channel stays, another is switched between active and inactive after the question.
// The situation list and F12 choose which channels are listed.
class TFrmCadCanalVenda : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCanalVenda(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadCanalVenda(QWidget *aOwner, TFrmDM &dm, bool modal = true, const QString &parametro = QString());
    ~TFrmCadCanalVenda() override;

    TDBEdit *DBECodigo = nullptr, *DBEDescricao = nullptr;
    QCheckBox *DBCInativo = nullptr;
    QComboBox *CbbSituacao = nullptr;

    SituacaoCanal Situacao() const;

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnConsultaClick() override;

private:
    void monta();
    TFrmDM &m_dm;
    std::unique_ptr<CadCanalVendaRules> m_regras;
};

// The screen opener's factories of the payment registrations over the program's data module:
// "TFrmCadConta", "TFrmCadCanalVenda", "TFrmCadContratoCartao" and "TFrmConCartaoPresente".
void RegistraTelasPagamento(TFrmDM &dm);
