// The carrier registration "Transportadoras".
#pragma once

#include <registrations/cadparceiro.h>
#include <registrations/cadtransportadora_rules.h>

#include <memory>

// TFrmCadTransportadora: registers carriers with a code of their own; the inscription is checked
// after the kind the operator chose. Opened from the main menu and as the carrier pick list of
// the sale's fiscal document (the chosen row current: TSP_COD, TSP_RAZ).
class TFrmDM;
class TFrmCadTransportadora : public TFrmCadParceiro {
    Q_OBJECT
public:
    TFrmCadTransportadora(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    TFrmCadTransportadora(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer = QString(),
                          const QString &paramer2 = QString());
    ~TFrmCadTransportadora() override;

    CadTransportadoraRules &Regras() { return *m_regras; }

protected:
    CadParceiroRules &regras() override { return *m_regras; }
    void saiInscricao() override;
    std::optional<RecusaParceiro> validaGravacao() override;

private:
    void inicia();
    std::unique_ptr<CadTransportadoraRules> m_regras;
};

// The opener's factory of "TFrmCadTransportadora".
void RegistraTelaCadTransportadora(TFrmDM &dm);
