// The chart of accounts "Plano de Contas".
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadplano_rules.h>

class TFrmDM;
class QComboBox;
class TDBEdit;

// TFrmCadPlano: the accounts with the framework's insert, change, delete and save; as a pick
// list the chosen row is current (PLA_COD, PLA_NOM, PLA_TIP). Synthetic accounts are bold.
class TFrmCadPlano : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadPlano(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    explicit TFrmCadPlano(QWidget *aOwner, TFrmDM &dm, bool modal = true);

    TDBEdit *DBECodigo = nullptr, *DBEContabil = nullptr, *DBENome = nullptr;
    QComboBox *DBCTipo = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;
    void DBGPesquisaTitleClick(int column) override;

private:
    TFrmDM &m_dm;
    void monta();
    QString m_mascara;
    bool m_mostrado = false;
};

// The opener's factory of "TFrmCadPlano".
void RegistraTelaCadPlano(TFrmDM &dm);
