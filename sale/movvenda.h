// The counter-sale screen of the fiscal-printer mode ("Venda"): the code field, the coupon
// tape, the item and coupon totals, the customer strip and the sale buttons by printer state.
#pragma once

#include <fiscal/ecf/dm_ecf.h>
#include <sale/movvenda_cliente.h>
#include <sale/movvenda_finaliza.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_rules.h>
#include <sale/servicosvenda.h>
#include <widgets/libformzelto.h>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class PrincipalDaVenda;
class QTimer;
class TClientDataSet;
class TFrmDM;
class TParametro;

// TFrmMovVenda: one instance at a time, opened by the main frame's "Vendas" through the screen
// opener (class name "TFrmMovVenda", see RegistraTelasVenda). It binds its controls to
// TMovVendaRules, which the payment, return and pre-sale screens reach through Rules(). The
// printer station is the program's (ServicosVenda::estacao) or one of its own over the data module's printer.
// The program's services come at construction and go to the parts that need them.
class TFrmMovVenda : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // `fechamento`: the program's services of F8; null: F8 refuses (see LigaPagamento).
    // `principal`: the main frame the screen runs in (its owner when the frame opens it); null:
    // none, its coupon cancel and button mirror are skipped.
    TFrmMovVenda(QWidget *aOwner, TFrmDM &dm, ServicosVenda &servicos, TParametro *parametro = nullptr,
                 TMovVendaFinaliza::TServicos *fechamento = nullptr, PrincipalDaVenda *principal = nullptr);
    ~TFrmMovVenda() override;

    TMovVendaRules &Rules() const { return *m_rules; }
    // What the item road and the customer identification of this screen ask and show through it.
    TMovVendaItens::TVisao &VisaoItens() const;
    TMovVendaCliente::TVisao &VisaoCliente() const;
    EcfStation &Estacao() const { return *m_estacao; }
    TFrmDM &Dm() const { return m_dm; }
    ServicosVenda &Servicos() const { return m_servicos; }

    // Public operations of the screen.
    void HabilitaBotao(const QString &Estado);
    QString GetResumoVenda() const { return m_rules->GetResumoVenda(); }
    void MensagemSistema(const QString &Msg);
    void VerificaCaixa();
    void CalculaTotalVenda() { m_rules->CalculaTotalVenda(); }
    // Description, prices and counters emptied, the tape memo cleared.
    void LimpaTela();
    // The item panels and the piece counters emptied, the printed tape kept (after a stored sale).
    void LimpaPaineis();
    // The panels of the current sale (totals and counters).
    void AtualizaTotais();
    // Shows the change due of the sale just closed; 0 hides it.
    void MostraTroco(Currency troco);

    QLineEdit *EdtProduto;
    QFrame *PnlDescricao;
    QLabel *LblDescricao;
    QLabel *LblUnidade;
    QLabel *LblGrade;
    QLabel *PnlQtde;
    QLabel *PnlUnitario;
    QLabel *PnlPrecoTotal;
    QLabel *LblTotalCupom;
    QLabel *PnlTotalCupom;
    // The change due of the sale just closed, until the next item.
    QLabel *LblTroco;
    QLabel *PnlTroco;
    QPlainTextEdit *MmCupom;
    QLabel *LblMensagem;
    QLabel *LblStatusCupom;
    QFrame *PnlCli;
    QLabel *LblCliente;
    QLabel *IMGAlertaCliente;
    QLabel *ImgAdverte;
    QLabel *ImgPreVenda;
    QPushButton *BtnRemoveCliente;
    QPushButton *BtnHistoricoCliente;
    QLabel *LblQtdVenda;
    QLabel *LblQtdDevolucao;
    QFrame *PnlRFID;
    QPushButton *BtnInclui;
    QPushButton *BtnIncluiAPartir;
    QPushButton *BtnCodigoBarras;
    QPushButton *BtnCancelaItem;
    QPushButton *BtnDevolucao;
    QPushButton *BtnPagamento;
    QPushButton *BtnDAV;
    QPushButton *BtnConsignado;
    QLabel *LblCaixa;
    QMenu *PopVenda;
    QAction *MenF2;
    QAction *MenChequeTerceiro;
    QAction *MenDefaultAtacado;
    QAction *MenPautaPadrao;
    QTimer *TmMensagem;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void BtnRemoveClienteClick();
    void BtnHistoricoClienteClick();
    void TmMensagemTimer();

private:
    class CancelamentoVenda;
    class VisaoVenda;
    class VisaoItensTela;
    class VisaoClienteTela;

    void AjustaTela();
    void limpaCliente();
    // Esc and the window's close box: asks "Deseja sair da venda?" and leaves the sale as the
    // rules say; true when the screen may close.
    bool saiDaVenda();

    TFrmDM &m_dm;
    ServicosVenda &m_servicos;
    // Made before the rules and the parts that ask through them, and gone after them.
    std::unique_ptr<VisaoVenda> m_visaoVenda;
    std::unique_ptr<VisaoItensTela> m_visaoItens;
    std::unique_ptr<VisaoClienteTela> m_visaoCliente;
    std::unique_ptr<EcfStation> m_estacaoPropria;
    EcfStation *m_estacao = nullptr;
    std::unique_ptr<TMovVendaRules> m_rules;
    EcfSaleScreen m_telaEcf;
    bool m_mostrada = false;
    bool m_saidaConfirmada = false;
};

// Registers the sale screens with the screen opener (TFormulario), so "Vendas" opens
// "TFrmMovVenda" (and the electronic-note mode "TFrmMovVendaNotaFiscal") by name, each screen
// made with `servicos` and F8's `fechamento`, which outlive them. The program calls it once at start.
void RegistraTelasVenda(TFrmDM &dm, ServicosVenda &servicos, TMovVendaFinaliza::TServicos &fechamento);

// The customer history ("TFrmConHistoricoCliente", a screen of the queries) opened modally by
// class name on the sale's customer (MOV_TPC, MOV_INC of `cabecalho`): the sale screen's and the
// payment form's history buttons. A program without it says so in an information box.
void AbreHistoricoClienteVenda(QWidget *owner, const TClientDataSet &cabecalho);
