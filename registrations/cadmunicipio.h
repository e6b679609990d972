// The municipality registration "Municípios".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadmunicipio_rules.h>

#include <memory>

class TFrmDM;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TDBEdit;

// TFrmCadMunicipio: the municipalities with their state, searched all or by state (the choice
// kept between sessions). Only foreign municipalities are added or deleted here; "F6-CEP Bloq."
// opens the blocked CEPs of the current one. Opened by class name and as the pick list of the
// address screens (the chosen row current: MUN_COD, MUN_NOM, MUN_EST, MUN_CEP, MUN_BNC).
class TFrmCadMunicipio : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadMunicipio(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadMunicipio(QWidget *aOwner, TFrmDM &dm, bool modal = true);
    ~TFrmCadMunicipio() override;

    QRadioButton *RdbTodos = nullptr;
    QRadioButton *RdbEstados = nullptr;
    QComboBox *CbbEstado = nullptr;
    TDBEdit *DBECodigo = nullptr;
    TDBEdit *DBENome = nullptr;
    TDBEdit *DBEEstado = nullptr;
    QToolButton *BtnEstado = nullptr;
    QLabel *LblEstado = nullptr;
    TDBEdit *DBECep = nullptr;
    TDBEdit *DBEIbge = nullptr;
    QCheckBox *DBCBloqueia = nullptr;
    QComboBox *DBCSuframa = nullptr;
    QPushButton *BtnCepBloqueado = nullptr;

    CadMunicipioRules &Regras() { return *m_regras; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;
    void BtnCepBloqueadoClick();

private:
    TFrmDM &m_dm;
    void monta();
    void estadosProprios();
    void guardaEscolha() const;
    std::unique_ptr<CadMunicipioRules> m_regras;
};

// The opener's factories of "TFrmCadEstado", "TFrmCadMunicipio" and "TFrmCadCepBloqueado".
void RegistraTelasEstadoMunicipio(TFrmDM &dm);
