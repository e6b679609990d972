// The state registration "Estados".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadestado_rules.h>

#include <memory>

class TFrmDM;
class QComboBox;
class TDBEdit;

// TFrmCadEstado: keeps the states with their region and interstate ICMS rate. Opened by class
// name and as the state pick list of the tax and fiscal screens (the chosen row current:
// EST_SIG, EST_NOM). The abbreviation is typed only on insert.
class TFrmCadEstado : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadEstado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadEstado(QWidget *aOwner, TFrmDM &dm, bool modal = true);
    ~TFrmCadEstado() override;

    TDBEdit *DBESigla = nullptr;
    TDBEdit *DBENome = nullptr;
    QComboBox *DBCRegiao = nullptr;
    TDBEdit *DBEAliquota = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    std::unique_ptr<CadEstadoRules> m_regras;
};
