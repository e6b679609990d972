// "Consulta Check Express": the query to the cheque-information service prepared and checked.
#pragma once

#include <payment/conchequeexpress_rules.h>
#include <payment/movvendapagtocheque_rules.h>
#include <framework/relatorio.h>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class ServicosVenda;

// TFrmConChequeExpress: opened modally by the payment form on a cheque instalment (the fields
// filled with it) and empty from the main frame's query menu. "F8-Confirma" runs the query's
// checks, "F7-Captura" reads the cheque's CMC7 line with the station's reader, "..." picks the
// customer. The exchange with the service is not made here.
class TFrmConChequeExpress : public TFrmRelatorio, private TVisaoCheque {
    Q_OBJECT
public:
    TFrmConChequeExpress(QWidget *aOwner, TFrmDM &dm, ServicosVenda &servicos);
    ~TFrmConChequeExpress() override;

    TConChequeExpressRules &Rules() { return *m_rules; }
    // The fields as the payment form fills them.
    void Preenche(const TDadosChequeExpress &dados);
    TDadosChequeExpress Dados() const;

    QLineEdit *EdtInforma, *CBTipo, *EdtDDD, *EdtFone, *EdtCEP;
    QLabel *LblCliente, *LblStatus;
    QLineEdit *EdtBanco, *EdtAgencia, *EdtConta, *EdtNroCheque, *EdtC3, *CEValor, *EdtCaptura;
    QDateEdit *DEVencimento;
    QPushButton *BtnCaptura, *BtnCliente;
    QRadioButton *RbConsulta[8];
    QPlainTextEdit *Resp;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private slots:
    void BtnCapturaClick();
    void BtnClienteClick();

private:
    void EdtInformaExit();
    void EdtNroChequeExit();
    void MensagemImpressora(const QString &texto) override;
    void Resposta(const QString &texto) override;
    void focaCampo(const QString &nome);

    ServicosVenda &m_servicos;
    std::unique_ptr<TConChequeExpressRules> m_rules;
    QString m_nome;
};

// Registers "TFrmConChequeExpress" with the screen opener over the program's data module and sale
// services.
void RegistraTelaChequeExpress(TFrmDM &dm, ServicosVenda &servicos);
