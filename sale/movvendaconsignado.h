// The consignment settlement form in its sale mode: the shipment lines a customer still holds,
// of which the operator marks what the customer keeps.
#pragma once

#include <widgets/libformzelto.h>
#include <sale/movvenda_consignado.h>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TClientDataSet;
class TFrmDM;

// TFrmMovVendaConsignado: a small stand-in for the settlement form of the consignment screens,
// made with the parameter "V". The customer document typed in EdtCliente lists the customer's
// consignment stock rows (one per shipment line, quantities still held); each line is marked in
// its first column and its settled quantity edited in "Qtde acertada" (a gridded line settles all
// the pieces it holds). BtnGrava confirms. A bar code read in EdtCodBarra passes
// the unique-piece check and marks the first unmarked line of its product.
class TFrmMovVendaConsignado : public TFrmlibFormZelto, public AcertoConsignado {
    Q_OBJECT
public:
    TFrmMovVendaConsignado(QWidget *parent, TFrmDM &dm, const QString &parametro);
    ~TFrmMovVendaConsignado() override;

    bool Executa(const TAcertoVendaTextos &textos) override;
    TClientDataSet &CDSCadastro() override { return *m_lista; }
    QString LblSelecao() const override;
    // Lists the customer's shipment lines; false when the customer holds nothing.
    bool CarregaCliente(const QString &documento);
    // Enter in EdtCodBarra: the code read, checked and counted.
    void EdtCodBarraEnter();

    QLineEdit *EdtCliente;
    QLabel *LblSelecaoRotulo;
    QLabel *LblVlr;
    QLabel *LblQtde;
    QGroupBox *GrpCodBarra;
    QLineEdit *EdtCodBarra;
    QTableWidget *GrdRemessas;
    QPushButton *BtnGrava;
    QPushButton *BtnCancela;

private slots:
    void BtnGravaClick();

private:
    TFrmDM &m_dm;
    QString m_parametro;
    std::unique_ptr<TClientDataSet> m_lista;
    std::unique_ptr<TClientDataSet> m_unicos; // CDSUnico: MOB_CBA, ETE_COD of the pieces counted
    QString m_cliente;
};
