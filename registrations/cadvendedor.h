// The employee and salesperson registration: "Funcionários", or "Vendedores" in the salespeople mode.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadvendedor_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TDBEdit;

// TFrmCadVendedor: Parametro "S" lists the salespeople only (caption "Vendedores"); Parametro2
// "S" shows the situation filter; a non-empty Parametro3 leaves out the employees barred from
// selling. As a pick list, Enter or a double click hands back the current FUN_COD and FUN_NOM.
// A shop linked to the head office (PRS_OFF "N") adds and changes no employee here: F4 on a
// salesperson only takes the mark away.
class TFrmCadVendedor : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadVendedor(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadVendedor(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer = QString(),
                    const QString &paramer2 = QString(), const QString &paramer3 = QString());
    ~TFrmCadVendedor() override;

    TDBEdit *DBECodigo = nullptr, *DBENome = nullptr, *DBEInscricao = nullptr;
    TDBEdit *DBELimite = nullptr, *DBESaldo = nullptr, *DBELimiteCredito = nullptr, *DBESaldoCredito = nullptr;
    QComboBox *DBCTipo = nullptr, *DBCSituacao = nullptr, *CbbSituacao = nullptr;
    QCheckBox *DBCVendedor = nullptr, *DBCBloqueado = nullptr;
    // A new password: never filled with the stored one; left empty the stored one stays.
    QLineEdit *EdtSenha = nullptr;

    SituacaoFuncionario Situacao() const;
    CadVendedorRules &Regras() { return *m_regras; }

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void estadosProprios();
    std::unique_ptr<CadVendedorRules> m_regras;
};

// The opener's factory of "TFrmCadVendedor".
void RegistraTelaCadVendedor(TFrmDM &dm);
