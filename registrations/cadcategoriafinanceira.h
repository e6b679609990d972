// The financial-category registration "Categoria financeira", opened by the customer screen for
// the current customer's category.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadcategoriafinanceira_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QLabel;
class TDBEdit;

// TFrmCadCategoriaFinanceira: the record page is enabled only in a shop that keeps its own
// registrations (PRS_OFF "S"); within it each rule's fields follow its tick box, and unticking a
// rule while editing clears what it held. Saves and deletes run the rules' checks first.
class TFrmCadCategoriaFinanceira : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCategoriaFinanceira(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadCategoriaFinanceira(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &whereOrigem = QString());
    ~TFrmCadCategoriaFinanceira() override;

    QWidget *PnlDados = nullptr;
    TDBEdit *DBECodigo = nullptr, *DBENome = nullptr, *DBEApelido = nullptr, *DBELimite = nullptr, *DBEDias = nullptr,
            *DBETolerancia = nullptr, *DBETitulos = nullptr;
    QCheckBox *DBCLimite = nullptr, *DBCReceber = nullptr, *DBCCheques = nullptr, *DBCConsignado = nullptr,
              *DBCDias = nullptr, *DBCPadrao = nullptr, *DBCChequeDevolvido = nullptr;
    QLabel *LblConsiderar = nullptr, *LblTolerancia = nullptr, *LblTitulos = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    // The rules' dependants enabled by their tick boxes; `limpa` clears a switched-off rule.
    void estados(bool limpa);
    std::unique_ptr<CadCategoriaFinanceiraRules> m_regras;
};

// The opener's factory of "TFrmCadCategoriaFinanceira".
void RegistraTelaCadCategoriaFinanceira(TFrmDM &dm);
