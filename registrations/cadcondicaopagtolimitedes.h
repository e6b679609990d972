// The discount caps of one payment condition "Limite da condição", opened by the condition
// screen's F7.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadcondicaopagtolimitedes_rules.h>

#include <memory>

class TFrmDM;
class QComboBox;
class TDBEdit;

// TFrmCadCondicaoPagtoLimiteDes: created with a TParametroLimite; lists the caps of the condition
// for its present method and the kinds it is active in. The buttons show only in a shop that keeps
// its own registrations (PRS_OFF "S"); elsewhere the caps are read-only here.
class TFrmCadCondicaoPagtoLimiteDes : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCondicaoPagtoLimiteDes(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmCadCondicaoPagtoLimiteDes() override;

    TDBEdit *DBEValor = nullptr, *DBEPercentual = nullptr;
    QComboBox *DBCPauta = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    TParametroLimite m_limite;
    std::unique_ptr<CadCondicaoPagtoLimiteDesRules> m_regras;
};

void RegistraTelaCadCondicaoPagtoLimiteDes(TFrmDM &dm);
