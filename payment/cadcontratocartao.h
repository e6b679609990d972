// The card contracts registration "Contratos cartões de crédito".
#pragma once

#include <framework/cadastro.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TDBEdit;
class TFrmDM;

// TFrmCadContratoCartao: one contract per card administrator (POS, TEF, inactive), its
// transaction kinds, default brand, acquirer and classic TEF client. A saved contract keeps its
// administrator. Include and delete are for the shops that keep their own registrations
// (PRS_OFF "S").
class TFrmCadContratoCartao : public TFrmCadastro {
    Q_OBJECT
public:
    TFrmCadContratoCartao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro);
    ~TFrmCadContratoCartao() override;

    QComboBox *DBLCBAdministradora = nullptr, *DBCSituacao = nullptr, *DBLCBBandeira = nullptr,
              *DBCGerenciador = nullptr;
    QCheckBox *DBCCreditoVista = nullptr, *DBCCreditoParceladoLoja = nullptr, *DBCCreditoParceladoAdm = nullptr,
              *DBCDebitoVista = nullptr, *DBCDebitoPre = nullptr, *DBCDebitoParcelado = nullptr;
    TDBEdit *DBENumero = nullptr, *DBETerminal = nullptr, *DBETipoDocumento = nullptr, *DBEDocumento = nullptr;
    QToolButton *BtnCliente = nullptr;
    QLabel *LblCliente = nullptr;

protected:
    void FormCreate() override;

protected slots:
    void BtnIncluiClick() override;
    void BtnAlteraClick() override;
    void BtnGravaClick() override;

private:
    TFrmDM &m_dm;
    void monta();
    void mostra();
    void DBEDocumentoExit();
    void BtnClienteClick();
};
