// "Status remessa consignado": F7 of the consignment stock query releases a customer's shipment,
// or undoes its release.
#pragma once

#include <framework/cadastro.h>
#include <sale/ferstatusconsignado_rules.h>

#include <memory>

class QLabel;
class QPushButton;

// TFrmFerStatusConsignado: opened modally with the customer's document type (Parametro), number
// (Parametro2) and name (Parametro3); lists the customer's shipments with pieces out. "F3-Libera"
// writes 'S' to the current shipment and all its items, "F3-Estorna" 'N'. Read-only otherwise.
class TFrmFerStatusConsignado : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmFerStatusConsignado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmFerStatusConsignado() override;

    QLabel *LblTipo = nullptr;
    QLabel *LblInscricao = nullptr;
    QLabel *LblRazao = nullptr;
    QPushButton *BtnLibera = nullptr;
    QPushButton *BtnFecha = nullptr;

    void BtnLiberaClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnMostraClick() override;
    void DBGPesquisaDblClick() override;

private:
    void DSCadastroDataChange();

    std::unique_ptr<TFerStatusConsignadoRules> m_regras;
};

// The screen opener's factory of "TFrmFerStatusConsignado" over `dm` (made with the consignment
// stock query, which opens it).
void RegistraTelaFerStatusConsignado(TFrmDM &dm);
