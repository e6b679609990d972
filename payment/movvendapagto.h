// "Pagamento": the payment form of the counter sale, over the sale screen's datasets.
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <widgets/libformzelto.h>

#include <memory>

class QAbstractItemDelegate;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;
class TClientDataSet;
class TDataSetModel;
class TDBEdit;
class TDialogoMultiCartao;
class TDialogoPix;
class TMovVendaPagtoConfirmaRules;
class TMovVendaPagtoPartesRules;
class TMovVendaPagtoRules;
class TMovVendaCliente;
class VendaEmCurso;
class TParcelasPagtoModelo;
class TMovVendaPagtoCreditoRules;
class TPagChequePagto;
class TPnlCreditoPagto;
class TServicosSaldo;
class TIndicadoresClienteRules;

// TFrmMovVendaPagto: made by the payment side of F8 with the sale screen as owner and shown
// modally; it binds its controls to the sale screen's header and instalments and asks
// TMovVendaPagtoRules for every rule. Made: the base, the methods and the instalments (Cria).
// Shown: the discount fields, the method list, the method's checks or the method chooser.
// F8-Confirma runs the confirmation's rules (TMovVendaPagtoConfirmaRules) and ends with OK; Esc ("Esc-Retorna") with Cancel, refused while card or PIX money
// is held. It never writes to the database: the sale screen stores the sale after OK.
class TFrmMovVendaPagto : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovVendaPagto(QWidget *aOwner, TMovVendaPagtoRules &rules, TMovVendaPagtoConfirmaRules &confirma,
                      VendaEmCurso &venda, TDialogoMultiCartao &multiCartao);
    ~TFrmMovVendaPagto() override;

    QWidget *PnlBotoes, *PnlCondicao, *PnlForma, *PnlVendedor, *PnlCliente, *PnlTotais, *PnlBaseProduto,
        *PnlParcela, *PnlTroco;
    QPushButton *BtnDivide, *BtnConfirma, *BtnRetorna, *BtnForma, *BtnCanalVenda;
    // Typed by the cashier.
    TDBEdit *DBEForma, *DBEVendedor, *DBECanalVenda, *DBEColaborador, *DBEGuia, *DBEAcrescimo, *DBEPerAcrescimo,
        *DBEDesconto, *DBEPerDesconto, *DBEFrete;
    // "Total a pagar": shown from the header and typed, surcharge or discount follow it.
    QLineEdit *DBCVenda;
    // Shown from the header, never typed here.
    QLineEdit *DBTCondicao, *DBTPauta, *DBTForma, *DBTVendedor, *DBTCanalVenda, *DBCTipoColaborador, *DBENomeCliente,
        *DBTGuia, *DBCProduto, *DBCTroco;
    QWidget *PnlGuia;
    // The sale's other parties under the customer, one 27-pixel row each: the cheque issuer
    // (PagCheque's PnlEmitente), the guide and the observation.
    QWidget *PnlOutros = nullptr, *PnlObs = nullptr;
    TDBEdit *DBEObs = nullptr;
    QLineEdit *DBCTipoGuia = nullptr, *DBTCodGuia = nullptr;
    QPushButton *BtnVendedor = nullptr, *BtnGuia = nullptr;
    // The account of the current deposit or PIX instalment.
    QWidget *PnlDepositoConta;
    TDBEdit *DBEContaDeposito;
    QLineEdit *DBTContaDeposito;
    QPushButton *BtnContaDeposito;
    QPushButton *BtnCartaoFidelidade;
    // "(-) Desconto do cartão": the loyalty discount in force (MOV_CCF).
    QLineEdit *CECartaoFidelidade;
    QLabel *LblCanalVenda, *LblBaseProduto, *LblTroco;
    QComboBox *DBCTipoTroco;
    QTableView *DBGParcelas;
    // The customer's credit ("Crédito disponível") and the cheque page of a cheque instalment.
    TPnlCreditoPagto *PnlCredito = nullptr;
    TPagChequePagto *PagCheque = nullptr;
    // Gift cards, cashback and the customer's indicators: loyalty points, birthdays, history.
    QPushButton *BtnCartaoPresente = nullptr, *BtnCashback = nullptr, *BtnHistorico = nullptr;
    QWidget *PnlCashback = nullptr, *PnlCartaoPontos = nullptr, *PnlNiver = nullptr;
    QLabel *LblSaldo = nullptr, *LblPontosAcumulados = nullptr, *LblPontosVenda = nullptr, *LblPontosTotal = nullptr,
           *ImgNiver = nullptr, *LblNiver = nullptr;
    TDBEdit *DBECashback = nullptr;
    // The customer's restriction picture (barred, ended activities or inactive).
    QLabel *IMGAlertaCliente = nullptr, *ImgAdverte = nullptr;

    // The program's gift card and cashback; without them their buttons say the service is missing.
    void SetServicosSaldo(TServicosSaldo *saldo) { m_saldo = saldo; }

public slots:
    void reject() override;

protected:
    // The form without its confirmation (`confirma` and `multiCartao` null): "F8-Confirma" does
    // nothing.
    TFrmMovVendaPagto(QWidget *aOwner, TMovVendaPagtoRules &rules, TMovVendaPagtoConfirmaRules *confirma,
                      VendaEmCurso &venda, TDialogoMultiCartao *multiCartao);
    TMovVendaPagtoRules &Rules() const { return m_rules; }
    TMovVendaPagtoPartesRules &Partes() const { return *m_partes; }
    VendaEmCurso &Venda() const { return m_venda; }
    // Where the focus goes once a customer was taken from the customer list; none: it stays.
    virtual QWidget *FocoAposCliente() const { return nullptr; }
    // After the method's instalment list was set up (the method typed, chosen or shown).
    virtual void FormaConfigurada() {}
    // "Finaliza" after the confirmation's rules, cards, PIX and operator: the finishing of the
    // tenders; success closes the form with OK.
    virtual Result<> finaliza();

    void FormShow() override;
    void FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnFormaClick();
    void BtnDivideClick();
    void BtnConfirmaClick();
    void BtnRetornaClick();
    void BtnCanalVendaClick();
    void BtnContaDepositoClick();
    void BtnVendedorClick();
    void BtnGuiaClick();

private:
    void DBEFormaExit();
    void DBEVendedorExit();
    void DBEColaboradorExit();
    // The buyer's document of the coupon as the sale's customer (see TMovVendaPagtoPartesRules).
    void assumeDocumentoComprador();
    void DBEGuiaExit();
    void DBEContaDepositoExit();
    void BtnCartaoFidelidadeClick();
    void BtnCartaoPresenteClick();
    void BtnCashbackClick();
    void BtnHistoricoClick();
    // The constructor's panels, in the order it makes them.
    void montaCondicao(TClientDataSet &cab);
    void montaVendedor(TClientDataSet &cab);
    void montaCliente(TClientDataSet &cab);
    // The rows of the other parties; their layout, which the issuer's row joins later.
    QVBoxLayout *montaOutros(TClientDataSet &cab);
    // The totals; the large font the change shows too.
    QFont montaTotais(TClientDataSet &cab);
    // The instalment grid and the deposit account; the grid's editor delegate.
    QAbstractItemDelegate *montaParcelas(TMovVendaPagtoRules &rules, VendaEmCurso &venda);
    void montaTroco(TClientDataSet &cab, const QFont &grande);
    void montaBotoes();
    void montaCredito(TMovVendaPagtoRules &rules, VendaEmCurso &venda);
    // The panels placed on the form, the issuer among the parties, the tab order.
    void montaDisposicao(QVBoxLayout *lo);
    // The buttons, keys, focus moves and dataset signals, once.
    void ligaSinais(VendaEmCurso &venda, TClientDataSet &cab, QAbstractItemDelegate *delegate);
    // The panel of the indicators and the gift-card button; made once by the constructor.
    QWidget *montaSaldos();
    // Points and birthday again; `cliente`: the customer is new, so its cashback balance is asked.
    void atualizaIndicadores(bool cliente);
    // A party rule's refusal: its text, the field emptied when it says so, the focus back.
    void recusaParte(const QString &texto);
    void DBECanalVendaExit();
    void ValidaFormaPagamento();
    void AtualizaFormasPagamento();
    void RecalculaTotalPagamento();
    // A surcharge, discount or total field left: its rule, its message and the focus back.
    void saiValor(QWidget *campo);
    void entraValor(QWidget *campo);
    // False when the operator must stay in the grid (the instalments do not add up).
    bool DBGParcelasExit();
    void DBGParcelasEnter();
    void proximaColuna();
    void mostraTroco();
    void mostraDivide();
    // The focus after a refusal: the first of the names ("A|B") enabled and shown.
    void focaRecusa(const QString &nomes);
    void focaColuna(const QString &campo);

    TMovVendaPagtoRules &m_rules;
    std::unique_ptr<TMovVendaPagtoPartesRules> m_partes;
    std::unique_ptr<TMovVendaPagtoCreditoRules> m_credito;
    // The customer and the seller on entering their fields.
    QString m_entCliente, m_entVendedor;
    TMovVendaPagtoConfirmaRules *m_confirma;
    TDialogoMultiCartao *m_multiCartao;
    // The PIX charges of the confirmation.
    std::unique_ptr<TDialogoPix> m_dialogoPix;
    VendaEmCurso &m_venda;
    TDataSetModel *m_modeloParcelas;
    TParcelasPagtoModelo *m_grade;
    bool m_naGrade = false;
    // The value of the surcharge, discount or total field when it was entered, and the discount
    // percentage when its own field was.
    Currency m_valorEnt;
    Currency m_valorEntDesc;
    // A refusal puts the focus back: the field it leaves meanwhile is not acted on.
    bool m_voltaFoco = false;
    TServicosSaldo *m_saldo = nullptr;
    std::unique_ptr<TIndicadoresClienteRules> m_indicadores;
};
