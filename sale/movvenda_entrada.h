// The item entry of the sale screen: binds the code field, the barcode window, the price-list
// chooser and the item panels of TFrmMovVenda to the item road and the customer identification.
#pragma once

#include <sale/movvenda_inclusao.h>

#include <QtCore/QObject>

#include <memory>

class PafAuxiliaryFile;
class QPushButton;
class TFrmMovVenda;
class TMovVendaCliente;
class TMovVendaItens;

// TMovVendaEntrada lives as a child of the sale screen from its creation (LigaEntradaItens) and
// goes with it. It owns the item road and the customer identification of that screen and fills
// their screen hooks; the gate, the PAF auxiliary file and the registration screens are the
// program's services the screen was made with (TFrmMovVenda::Servicos()). It is F2's view too.
class TMovVendaEntrada : public QObject, public TMovVendaInclusao::TVisao {
    Q_OBJECT
public:
    explicit TMovVendaEntrada(TFrmMovVenda &tela);
    ~TMovVendaEntrada() override;

    TMovVendaItens &Itens() const { return *m_itens; }
    TMovVendaCliente &Cliente() const { return *m_cliente; }
    TMovVendaInclusao &Inclusao() const { return *m_inclusao; }
    // The reader button inside the screen's RFID panel.
    QPushButton *BtnRFID = nullptr;

    // The one entry of the open sale screen, else null.
    static TMovVendaEntrada *De(TFrmMovVenda *tela);

private slots:
    void EdtProdutoKeyPress();
    void BtnIncluiCodigoBarrasClick();
    void BtnRFIDClick();
    void BtnIncluiClick();
    void MenPautaPadraoClick();

private:
    // F2's view: the item dialog and the screen's "F2-Automático".
    bool ItemDialogo(TItemVendaDialogo &valores) override;
    bool Automatico() override;

    TFrmMovVenda &m_tela;
    std::unique_ptr<TMovVendaItens> m_itens;
    std::unique_ptr<TMovVendaCliente> m_cliente;
    std::unique_ptr<TMovVendaInclusao> m_inclusao;
};

// Made by TFrmMovVenda once its rules exist.
void LigaEntradaItens(TFrmMovVenda &tela);
