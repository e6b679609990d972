// The payment form's cheque page ("F3-Cheque" and "Terceiros"), the sale's issuer and the
// customer's credit panel, over their rules.
#pragma once

#include <payment/movvendapagtocheque_rules.h>

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

class QComboBox;
class QLabel;
class QPushButton;
class ServicosVenda;
class TDBEdit;
class TFrmDM;
class TMovVendaPagtoCreditoRules;
class VendaEmCurso;

// TPagChequePagto ("PagCheque"): shown by the payment form while the current instalment is a
// cheque. Entering it puts the instalments into edit; leaving it posts the instalment and numbers
// the following cheques. F7 reads the cheque, F9 prints it, "Check Express" opens the
// cheque-guarantee query filled with it.
class TPagChequePagto : public QTabWidget, private TVisaoCheque {
    Q_OBJECT
public:
    TPagChequePagto(QWidget *pai, TFrmDM &dm, VendaEmCurso &venda, ServicosVenda &servicos,
                    const TOpcoesCheque &opcoes);
    ~TPagChequePagto() override;

    TMovVendaPagtoChequeRules &Rules() { return *m_rules; }

    QWidget *TabCheque, *TabTerceiros, *PnlLeitora, *PnlEmitente;
    TDBEdit *DBECaptura, *DBEBanco, *DBEAgencia, *DBEConta, *DBENumero, *DBEComp;
    QLabel *LblMensImpressora, *LblResposta;
    QPushButton *BtnLeitura, *BtnImprime, *BtnCheckExpress;
    QComboBox *DBCTipo;
    TDBEdit *DBEInscricao, *DBEEmissor, *DBEDdd, *DBEFone, *DBEIE;
    QLabel *LabelInscricao, *ImgAlertaTerceiro, *ImgAdverteTerceiro;
    QPushButton *BtnEmitenteCheque, *BtnEmitente;
    // The sale's issuer.
    TDBEdit *DBEEmitente;
    QLineEdit *DBTEmitente;
    QLabel *ImgAlertaEmitente, *ImgAdverteEmitente;

    void BtnLeituraClick();
    void BtnImprimeClick();
    void BtnCheckExpressClick();
    // The customer list ("Clientes") for the outside issuer and for the sale's issuer.
    void BtnEmitenteChequeClick();
    void BtnEmitenteClick();
    // Puts the instalments into edit for the cheque's fields; the payment form calls it again
    // when the field it left posted them on the way in.
    void PagChequeEnter();

private:
    void PagChequeExit();
    void DBECapturaExit();
    void DBEInscricaoExit();
    void DBEEmitenteExit();
    void mostraMarcas();
    void mostraRecusa(const Result<> &r, QWidget *foco);
    void MensagemImpressora(const QString &texto) override;
    void Resposta(const QString &texto) override;

    TFrmDM &m_dm;
    VendaEmCurso &m_venda;
    ServicosVenda &m_servicos;
    std::unique_ptr<TMovVendaPagtoChequeRules> m_rules;
};

// TPnlCreditoPagto ("PnlCredito", "Crédito disponível"): the customer's credit and "Utiliza",
// which opens "Saldo em créditos para abater" and deducts what was marked.
class TPnlCreditoPagto : public QGroupBox {
    Q_OBJECT
public:
    TPnlCreditoPagto(QWidget *pai, TMovVendaPagtoCreditoRules &rules);

    QLabel *LblCredito, *LblMatrizOff;
    QLineEdit *DBCCredito;
    QPushButton *BtnCredito;

    // GetSaldoAbatimento: the list and the panel again (at creation and after the customer).
    void GetSaldoAbatimento();
    void BtnCreditoClick();

signals:
    // The deductions changed: the form shows the instalments and the total again.
    void abatimentoAlterado();

private:
    void mostra();
    TMovVendaPagtoCreditoRules &m_rules;
};
