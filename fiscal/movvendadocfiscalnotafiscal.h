// "Finaliza venda": the data of a fiscal note about to be made from a stored sale: the fiscal
// document (series and model), the customer, the carrier, the volumes, the shipping place of a
// foreign customer, the freight, the weights and the buyer's presence.
#pragma once

#include <fiscal/tipomovimento.h>

#include <QtWidgets/QDialog>

class FbDatabase;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// TFrmMovVendaDocFiscalNotaFiscal: the caller fills the controls, shows it modally and, after OK,
// reads the chosen document's model (mDofMod) and the controls back. The fiscal documents are
// read from DOCUMENTOFISCAL when it is created; none chosen leaves DocFiscal() 0.
class TFrmMovVendaDocFiscalNotaFiscal : public QDialog {
    Q_OBJECT
public:
    TFrmMovVendaDocFiscalNotaFiscal(QWidget *owner, TTipoMovimento tipo, FbDatabase &db);

    TTipoMovimento TipoMovimento() const { return m_tipo; }
    bool Gera = false;
    bool ValidaNotaFiscal = false;
    QString mDofMod;
    // DOF_COD of the chosen document, 0 for none.
    int DocFiscal() const;

    QComboBox *DBEDocFiscal = nullptr;
    // The number of a model "02" note written by hand.
    QLineEdit *DBENumeroNF = nullptr;
    // The consumer's CPF or CNPJ to print on the note.
    QLineEdit *EdtINF = nullptr;
    QComboBox *CBTipo = nullptr;            // "CPF", "CNPJ", "EX"
    QLineEdit *EdtCliente = nullptr;
    QLabel *LblCliente = nullptr;
    QLineEdit *EdtTransportador = nullptr;
    QLabel *LblTransportador = nullptr;
    // The carrier pick list of the carrier registration.
    QToolButton *BtnTransportador = nullptr;
    QDoubleSpinBox *EdtQuantidade = nullptr;
    QLineEdit *EdtEspecie = nullptr;
    QLineEdit *EdtMarca = nullptr;
    QLineEdit *EdtPlaca = nullptr;
    QLineEdit *EdtPlacaUF = nullptr;
    QWidget *PnlEstrangeiro = nullptr;
    QLineEdit *EdtLocalEmbarque = nullptr;
    QLineEdit *EdtUFLocalEmbarque = nullptr;
    QComboBox *CBFrete = nullptr;           // six entries, the last "sem frete"
    QDoubleSpinBox *CEValorFrete = nullptr;
    QDoubleSpinBox *CEPesoBruto = nullptr;
    QDoubleSpinBox *CEPesoLiquido = nullptr;
    QComboBox *CBIndicador = nullptr;

private:
    TTipoMovimento m_tipo;
};
