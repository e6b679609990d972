// The blocked postal codes of one municipality.
#pragma once

#include <framework/cadastro.h>
#include <registrations/cadcepbloqueado_rules.h>

class TFrmDM;
class TDBEdit;

// TFrmCadCepBloqueado: the CEPs of the municipality Parametro (its name in Parametro2) closed to
// new customers. Only a shop that keeps its own registrations changes them; a shop linked to the
// head office only looks. Opened modally by the municipality registration.
class TFrmCadCepBloqueado : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadCepBloqueado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadCepBloqueado(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &municipio, const QString &nome);
    ~TFrmCadCepBloqueado() override;

    TDBEdit *DBECep = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
};
