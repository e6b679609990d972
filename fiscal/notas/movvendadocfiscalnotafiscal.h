// "Finaliza venda": the data of a fiscal note about to be made from a stored sale: the fiscal
// document (series and model), the customer, the carrier, the volumes, the shipping place of a
// foreign customer, the freight, the weights and the buyer's presence.
#pragma once

#include <fiscal/notas/movvendadocfiscalnotafiscal_rules.h>
#include <fiscal/notas/tipomovimento.h>

#include <QtWidgets/QDialog>

#include <memory>

class FbDatabase;
class TClientDataSet;
class TFrmDM;
class TSistema;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// TFrmMovVendaDocFiscalNotaFiscal: the caller fills the controls, shows it modally and, after OK,
// reads the chosen document's model (mDofMod) and the controls back. When shown it proposes the
// station's issuer; "F12-Finaliza" checks what was typed and, with ValidaNotaFiscal, the issuer's
// certificate.
class TFrmMovVendaDocFiscalNotaFiscal : public QDialog {
    Q_OBJECT
public:
    // On the data module: its connection, its services, its folders and the settings' species.
    TFrmMovVendaDocFiscalNotaFiscal(QWidget *owner, TTipoMovimento tipo, TFrmDM &dm);
    // On other services, with no settings row (no species proposed).
    TFrmMovVendaDocFiscalNotaFiscal(QWidget *owner, TTipoMovimento tipo, FbDatabase &db, const TSistema &sistema,
                                    ServicosDocFiscalNota &servicos);
    ~TFrmMovVendaDocFiscalNotaFiscal() override;

    TTipoMovimento TipoMovimento() const { return m_tipo; }
    bool Gera = false;
    bool ValidaNotaFiscal = false;
    QString mDofMod;
    QString mDofEstado;
    QString mDofInf;
    int mTipo = -1;
    QString mCliEstado;
    // DOF_COD of the chosen document, 0 for none.
    int DocFiscal() const;
    // The freight modality of the chosen entry: its position + 1, 9 for "9-Sem Frete".
    int ModalidadeFrete() const;
    // The buyer's presence of the chosen entry: "1", "2", "3" or "9".
    QString IndicadorPresenca() const;

    // What the dialog does when it is shown, when a field is left and on its buttons.
    void FormActivate();
    void DBEDocFiscalExit();
    void BtnDocFiscalClick();
    void EdtClienteExit();
    void BtnClienteClick();
    void EdtINFExit();
    void EdtTransportadorExit();
    void BtnTransportadorClick();
    // The plate's and the shipping place's state.
    void UFExit(QLineEdit *campo);
    void BtnConfirmaClick();

    QLineEdit *DBEDocFiscal = nullptr;
    QToolButton *BtnDocFiscal = nullptr;
    QWidget *PnlNumeroNF = nullptr;
    // The number of a model "02" note written by hand.
    QLineEdit *DBENumeroNF = nullptr;
    // The consumer's CPF or CNPJ to print on an NFC-e.
    QLineEdit *EdtINF = nullptr;
    QWidget *PnlINF = nullptr;
    QComboBox *CBTipo = nullptr; // "CPF", "CNPJ", "EX"
    QLineEdit *EdtCliente = nullptr;
    QToolButton *BtnCliente = nullptr;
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
    QComboBox *CBFrete = nullptr; // six entries, the last "9-Sem Frete"
    QDoubleSpinBox *CEValorFrete = nullptr;
    QDoubleSpinBox *CEPesoBruto = nullptr;
    QDoubleSpinBox *CEPesoLiquido = nullptr;
    QComboBox *CBIndicador = nullptr;
    QPushButton *BtnConfirma = nullptr;
    QPushButton *BtnRetorna = nullptr;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void monta();
    void AjustaTela();
    void tomaEmissor(const EmissorNota &e);
    void limpaEmissor();
    void numeroPeloModelo(const EmissorNota &e);
    void tomaCliente(const ClienteNota &c);
    void foco(FocoFinalizaNota f);

    TTipoMovimento m_tipo;
    TMovVendaDocFiscalNotaFiscalRules m_rules;
    std::unique_ptr<ServicosDocFiscalNota> m_servicosModulo;
    ServicosDocFiscalNota &m_servicos;
    const TSistema &m_sistema;
    const TClientDataSet *m_propriedade = nullptr;
    bool m_ativado = false;
    bool m_saindo = false;
    QWidget *m_pnlTransporte = nullptr;
};
