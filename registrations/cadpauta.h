// The price-list registration "Pauta" and the conditions of one price list.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadpauta_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TDBEdit;

// TFrmCadPauta: with PRS_TPTA "M" the rows of PAUTA, otherwise the fixed lists "ATACADO" and
// "VAREJO" of the settings, which F8 refuses to save. As a look-up (the sale, the customer, the
// product tools) it is opened modally with Parametro "N" and Parametro2 the list to stand on;
// Enter or a double click hands back the current list (EPT_PAT, EPT_NOM, EPT_DTV, EPT_SIT). An
// empty Parametro3 hides expired lists. F4 inactivates or activates, F7 "F7-Condição" opens the
// list's payment conditions. Editing only in a shop that keeps its own registrations.
class TFrmCadPauta : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadPauta(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmCadPauta() override;

    SituacaoPauta Situacao() const;
    bool ModoPautas() const { return m_modoPautas; }

    TDBEdit *DBECodigo = nullptr, *DBEDescricao = nullptr, *DBEEmissao = nullptr, *DBEValidade = nullptr,
            *DBEMaximoDesconto = nullptr, *DBEObservacao = nullptr;
    QCheckBox *DBCTransferencia = nullptr, *ChkInativo = nullptr;
    QComboBox *CbbSituacao = nullptr;
    QPushButton *BtnCondicao = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;
    void BtnCondicaoClick();

private:
    TFrmDM &m_dm;
    void monta();
    void atualizaBotoes();
    bool comParametro() const { return !Parametro.trimmed().isEmpty(); }
    std::unique_ptr<CadPautaRules> m_regras;
    bool m_modoPautas = false;
    bool m_proprio = false;
};

// TFrmCadPautaCondicao: the payment conditions of the price list Parametro (or of the given where
// clause), with the terms they get there. The condition code looks up CONDICAOPAGTO; one not found
// opens the condition registration as a look-up.
class TFrmCadPautaCondicao : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadPautaCondicao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmCadPautaCondicao() override;

    TDBEdit *DBECondicao = nullptr, *DBEAcrescimo = nullptr, *DBEDesconto = nullptr, *DBEMaximoDesconto = nullptr,
            *DBELiberar = nullptr, *DBELimite = nullptr, *DBELimiteUltima = nullptr;
    QLabel *LblCondicao = nullptr;
    QToolButton *BtnProcuraCondicao = nullptr;
    QComboBox *DBCForma = nullptr, *DBCTipoAcrescimo = nullptr, *DBCPermiteDesconto = nullptr, *DBCTipoLimite = nullptr;
    QCheckBox *ChkAutorizacao = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void permiteDesconto();
    void mostraRegistro();
    void saiCondicao();
    void escolheCondicao();
    std::unique_ptr<CadPautaCondicaoRules> m_regras;
    bool m_saindo = false;
};

void RegistraTelaCadPauta(TFrmDM &dm);

void RegistraTelaCadPautaCondicao(TFrmDM &dm);
