// The fiscal-note sale screen of the electronic-note mode ("Vendas"): the product line, the item
// grid, the totals panel, the customer strip and the sale buttons by dataset state.
#pragma once

#include <sale/movvenda_cliente.h>
#include <sale/movvenda_finaliza.h>
#include <widgets/libformzelto.h>

#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class ServicosVenda;
class TDBGrid;
class TFrmDM;
class TMovVendaNotaFiscalRules;
class TMovVendaNotaFiscalFechamento;
class TMovVendaNotaFiscalVisao;
class TMovVendaProdutoRules;
class TParametro;
class TRedistribuiParcelas;

// TFrmMovVendaNotaFiscal: one instance at a time, opened modally by the main frame through the
// screen opener (class name "TFrmMovVendaNotaFiscal", see RegistraTelasVenda). It binds its
// controls to TMovVendaNotaFiscalRules, which the payment form and the other sale dialogs reach
// through Rules(). A sale in progress is never dropped silently: Esc and any other close ask
// "Deseja cancelar a venda?" and leave the cancelled-sale record, or keep the sale open.
class TFrmMovVendaNotaFiscal : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `pagamento`: the program's payment screens of F8; none: F8 refuses and says so in the log.
    TFrmMovVendaNotaFiscal(QWidget *aOwner, TFrmDM &dm, ServicosVenda &servicos, TRedistribuiParcelas &redistribui,
                           TParametro *parametro = nullptr, TMovVendaFinaliza::TServicos *pagamento = nullptr);
    ~TFrmMovVendaNotaFiscal() override;

    // The one open fiscal-note sale screen, else null.
    static TFrmMovVendaNotaFiscal *Instancia();
    TMovVendaNotaFiscalRules &Rules() const { return *m_rules; }
    // The customer dialogs of this screen, which the payment form's customer checks use too.
    TMovVendaCliente::TVisao &VisaoDoCliente() const;
    ServicosVenda &Servicos() const { return m_servicos; }
    TFrmDM &Dm() const { return m_dm; }

    void CalculaTotais();
    void MostraTotais();
    void MostraProduto();
    void DSItensStateChange();

    QLineEdit *EdtProduto;
    QLabel *LblProduto;
    QLabel *LblUnitario;
    QLabel *LblPauta;
    QLineEdit *EdtPauta;
    QPushButton *BtnPauta;
    QCheckBox *CBVarejo;
    QCheckBox *CBAtacado;
    // The retail/wholesale panel.
    QFrame *PnlPauta;
    TDBGrid *DBGItens;
    QFrame *PnlGrade;
    QFrame *PnlRFID;
    QLabel *LblQtdPecas;
    QLabel *LblValor;
    QLabel *LblQtdDevolucao;
    QLabel *LblValorDevolucao;
    QLabel *LblTotal;
    QLabel *LblCliente;
    QLabel *LblMensagem;
    QLabel *LblCaixa;
    QPushButton *BtnInclui;
    QPushButton *BtnAltera;
    QPushButton *BtnExclui;
    QPushButton *BtnApartir;
    QPushButton *BtnRFID;
    QPushButton *BtnDevolucao;
    QPushButton *BtnPagamento;
    QPushButton *BtnDAV;
    QPushButton *BtnConsignado;
    QPushButton *BtnInformaCliente;
    QPushButton *BtnRemoveCliente;
    QPushButton *BtnHistorico;
    QMenu *PMLogo;
    QAction *MenF2;
    QAction *MenChequeTerceiro;
    QAction *MenDefaultAtacado;
    QAction *MenDesabilitaratalhoPauta;
    QAction *MenPautaPadrao;
    // "Inclui a partir": the earlier documents a new sale may start from.
    QMenu *PMNInclui;
    QAction *MenIncluiTransferencia;
    QAction *MenIncluiDevConsignado;
    QAction *MenIncluiDevVenda;
    QAction *MenIncluiVenda;
    QAction *MenIncluiPauta;
    // "F4-Exclui" when the sale has tags or unique pieces.
    QMenu *PMNExclui;
    QAction *MenExcluiRfid;
    QAction *MenExcluiCUni;
    QAction *MenExclui;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void EdtProdutoEnter();
    void BtnRemoveClienteClick();
    void BtnHistoricoClick();
    void BtnInformaClienteClick();
    void BtnPautaClick();
    void EdtPautaExit();
    void CBVarejoAtacadoClick(bool atacado);
    void BtnPagamentoClick();
    void BtnIncluiClick();
    void MenPautaPadraoClick();
    void MenDesabilitaratalhoPautaClick();
    void BtnDevolucaoClick();
    void BtnConsignadoClick();
    void BtnDAVClick();
    void BtnApartirClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void MenExcluiClick();
    void MenExcluiCUniClick();
    void MenExcluiRfidClick();
    void BtnRFIDClick();
    void IncluiAPartir(int modo);

private:
    // The creation, step by step: the controls, the pop-up menus, the layout; once the rules have
    // read the settings, what they show, the item grid, the items' events, the till's line, the
    // handlers and the item dialogs the rules open.
    void criaControles();
    void criaMenus();
    void montaLayout();
    void mostraConfiguracao();
    void montaGrade();
    void ligaItens();
    void mostraCaixa();
    void ligaEventos();
    void ligaDialogosItem();
    // The item dialog's rules at the sale's price list and basis (the price look-up made once).
    std::unique_ptr<TMovVendaProdutoRules> regrasDialogoItem();
    // The tag reader: the tags it confirmed added to the sale (`inclui`) or taken off it, then the totals and buttons.
    void leEtiquetas(bool inclui);
    // Esc on a sale in progress; true when the sale was cancelled and the screen is empty again.
    bool cancelaVenda();
    void limpaCliente();
    void mostraClienteDaVenda();
    // The price-list field and the boxes as the sale now has them.
    void mostraPauta();
    // The panel, boxes and (at showing) menu items of the price list, as a new sale starts.
    void configuraPauta(bool mostrando);
    class VisaoCliente;
    class VisaoFechamento;
    // The F6, F10 and F11 parts' view, a child of this screen.
    TMovVendaNotaFiscalVisao *m_documentos = nullptr;

    TFrmDM &m_dm;
    ServicosVenda &m_servicos;
    TMovVendaFinaliza::TServicos *m_pagamento = nullptr;
    std::unique_ptr<VisaoCliente> m_visaoCliente;
    // The price-list field's text when it was entered.
    QString mCampoEntradaPauta;
    std::unique_ptr<TMovVendaNotaFiscalRules> m_rules;
    std::unique_ptr<VisaoFechamento> m_visaoFechamento;
    // F8's close, made with the program's services (none: F8 refuses and says so in the log).
    std::unique_ptr<TMovVendaNotaFiscalFechamento> m_fechamento;
    bool m_cancelando = false;
};

// The fiscal-note sale screen with the program's sale services and the receivables' re-spreading
// of instalments, registered with the screen opener by RegistraTelasVenda.
void RegistraTelaMovVendaNotaFiscal(TFrmDM &dm, ServicosVenda &servicos, TMovVendaFinaliza::TServicos &fechamento);
