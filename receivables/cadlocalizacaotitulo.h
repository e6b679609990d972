// The title holders registration "Portadores".
#pragma once

#include <framework/cadastro.h>

class QCheckBox;
class QComboBox;
class TDBEdit;
class TFrmDM;

// TFrmCadLocalizacaoTitulo: keeps the holders a receivable title can be with, exactly one of
// them the default. Opened by class name and as the holder chooser of the title occurrences
// (the chosen row current: LZT_COD, LZT_NOM, LZT_SIT). Lists the active holders at first;
// F12 lists by "Ativos", "Inativos" or "Ambos". The code is typed only on insert.
class TFrmCadLocalizacaoTitulo : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadLocalizacaoTitulo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadLocalizacaoTitulo(QWidget *aOwner, TFrmDM &dm, bool modal = true);

    TDBEdit *DBECodigo = nullptr;
    TDBEdit *DBENome = nullptr;
    QCheckBox *DBCInativo = nullptr;
    QCheckBox *DBCPadrao = nullptr;
    QComboBox *CBSituacao = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void BtnConsultaClick() override;

private:
    void monta();

    TFrmDM &m_dm;
};

void RegistraTelaCadLocalizacaoTitulo(TFrmDM &dm);
