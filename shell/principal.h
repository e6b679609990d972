// The main frame of the till: an MDI frame whose background carries the tile menu, with the
// menu search, the side panels, the fiscal menus and the password modes.
#pragma once

#include <shell/mensagensprincipal.h>
#include <shell/principal_rules.h>

#include <widgets/libformzelto.h>

#include <QtCore/QSet>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <exception>

#include <vector>

class AtalhosPrincipal;
enum class AtalhoPrincipal;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;
class ThreadAvisos;

// TFrmPrincipalPAF: created once by the program's entry after the start screen; closing it
// ends the run. Menus live as actions named after the items (objectName), so tiles, the
// search and the side panels all end by triggering the same action, under the same rights
// and printer state. Rules come from PrincipalRules; this class only binds them.
// TAplicacaoPDV: the program's application object; a failure that leaves an event handler ends
// in TFrmPrincipalPAF::ManipulaExcecoes instead of ending the program.
class TAplicacaoPDV : public QApplication {
public:
    TAplicacaoPDV(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

class Autorizacao;
class ServicosFiscais;
class TFrmDM;
class TFrmMovVenda;
class TParametro;
class TTefApiPrograma;

class TServicosSaldo;
class TImpressao;

class TFrmPrincipalPAF : public QMainWindow, public PrincipalDaVenda, public AcoesMensagens, public MolduraPrincipal {
    Q_OBJECT
public:
    // `dm`: the run's data module; `fiscais`: the printer station and auxiliary file of the run;
    // `saldo`: the gift-card and cashback services, which a coupon cancel reverses and the
    // start-up posts again; `autorizacao`: the gate of the manager and support passwords;
    // `tefApi`: the TEF API wiring the start-up sets up, null where the run has none. All
    // outlive the frame.
    TFrmPrincipalPAF(TFrmDM &dm, ServicosFiscais &fiscais, TServicosSaldo &saldo, Autorizacao &autorizacao,
                     TTefApiPrograma *tefApi, QWidget *parent = nullptr);
    ~TFrmPrincipalPAF() override;

    TFrmDM &Dm() const { return m_dm; }

    // The forms opened over the frame colour their focused editor with PRS_CSE of the settings row.
    const DestaqueEditores &Destaque() const override { return m_destaque; }

    // The sale screen's calls (PrincipalDaVenda).
    void CancelaCupomPrincipal() override { MenCancelaCupomClick(); }
    bool PrincipalPedeFicar() override;
    void HabilitaBotaoPrincipal(const QString &Estado) override { HabilitaBotao(Estado); }
    // mQtdTarefas and LblNotificacao; label and icon visible only above 0.
    void MostraTarefasPrincipal(int qtd) override;

    void MontaMenu();
    void MontaMenuBotoes();
    void GravaMenuBotoes();
    void HabilitaBotao(const QString &Estado);
    // The printer state through the program's fiscal services; "NÃO INICIALIZADA" without them.
    QString VerificaEstadoECF() override;
    // After any work on the printer: its state read again, on the label and in the menus' state.
    void AtualizaEstadoECF();
    void CarregaFundo();
    // Applies a background without storing it (the appearance screen's "Aplicar").
    void aplicaFundo(const ConfiguracaoFundo &configuracao);
    const ConfiguracaoFundo &fundoAtual() const { return m_fundo; }
    void FechaMenusLaterais();
    void MontaMenuContexto(int Indice);
    void MontaMenuFiscal();
    void MontaMenuSair();
    void MontaSubMenuContexto(int Indice);

    // The action of a menu item, else null.
    QAction *acao(const QString &nome) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    std::vector<LinhaMenu> &CDSMenu() { return m_cdsMenu; }
    const ListaMenu &menuPrincipal() const { return m_principal; }
    // The click of the tile "Btn" + item name.
    void BotaoMenuClick(const QString &tile);
    // The rows the search shows for the text (indexes into CDSMenu).
    std::vector<int> buscaMenu(const QString &texto);
    void ExecutaMenuBusca(int linha);
    // Runs the side-panel button "Act" + item name.
    void AcaoMenuExecute(const QString &acaoLateral);
    bool reiniciarAoSair() const { return m_reiniciar; }
    // ConfiguracaoSistema.ini of the user's folder.
    QString arquivoConfiguracaoSistema() const;
    // The open tile editor's row save goes through here.
    void abreEditorMenu();
    // The station's printer options and the cheque printer's port.
    void InicializaImpressoras();
    // The one-shot start-up checks (run by TimerTef after the first showing).
    void TimerTefTimer();
    // The gift-card and cashback posts stored sales still owe, and the reversals cancelled
    // sales owe, sent again while the till runs (TimerRepostagem, every kIntervaloRepostagem ms),
    // never inside a sale's F8, whose boxes run their own event loop half way through the close.
    // Each refusal is shown once while the till runs. How many the services took.
    int TimerRepostagemTimer();
    static constexpr int kIntervaloRepostagem = 5 * 60 * 1000;
    // The sibling programs' requests; null when the socket could not be taken.
    MensagensPrincipal *mensagens() const { return m_mensagens; }
    // LblStatusNota: "DOCUMENTOS FISCAIS EM AMBIENTE DE HOMOLOGAÇÃO: " and the kinds of document
    // (NF-E, NFC-E) whose active fiscal document runs in the test environment; empty otherwise.
    void MostraAmbienteHomologacao();
    // The background is hidden while the remote-support tool runs, else applied again.
    void VerificaSuporteRemoto();
    // The handler of what no screen caught: the failure's text in an error box; the program
    // goes on. Text that does not fill a data-bound edit's mask gets the fixed invalid-value
    // box, and an emptied one clears its field and passes the focus on.
    static void ManipulaExcecoes(QObject *Sender, const std::exception &E);

    bool mMensagemSair = true;
    // The frame's own tag: 99 when a coupon cancellation asked the sale screen to stay.
    int Tag = 0;
    // "Cancela cupom"'s tag: not 0 while a cancellation runs without its questions.
    int TagCancelaCupom = 0;
    int ActiveMenu = -1;
    int ActiveSubMenu = -1;
    int mQtdTarefas = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void MenSSairClick();
    void MenSReiniciarClick();
    void MenMovVendaClick();
    void MenMovVendaNotaFiscalClick();
    void MenAjuSenhaGerenteClick();
    void MenAjuSenhaZeltoClick();
    void MenAjuSuporteRemotoClick();
    void MenMenuFiscalClick();
    void MenCadConfiguraClick();
    void MenCancelaCupomClick();
    void MenCancelaCupomNaoFiscalClick();
    void MenLXClick();
    void MenRZClick();
    void RecuperaReduoZ1Click();
    void MenMeiosdePagtoClick();
    // LMF, mirror, binary memory files and printer programming: their checks, then the screen.
    void memoriaFiscal(const ItemMenu &item, const QString &parametro);
    void MenArqMemoriaClick(bool mfd);
    void programacaoEcf(const ItemMenu &item);
    void BtnRestauraClick();
    void MenFerAtualizaMACDAVClick();
    void MenAtualizacoesClick();
    // Opens or closes the notices panel left of the notices icon.
    void ImgAvisosClick();

private:
    class CancelamentoPrincipal;
    class PassosPrincipal;
    class ReducaoZPrincipal;
    class ImpressaoPrincipal;
    // A report of TImpressao from the fiscal menu, after the fiscal checks; its failure is shown.
    void relatorioFiscal(void (TImpressao::*relatorio)());
    // The fiscal checks of the menu items: the PAF auxiliary file, the printer's serial number
    // and grand total; false (the checks said why) ends the click.
    bool verificacoesFiscais();
    void FormCreate();
    void FormShow();
    void criaMenus();
    QMenu *criaMenu(ListaMenu &lista, const QString &titulo, QWidget *dono);
    void aplicaVisibilidade(ListaMenu &lista);
    void executaItem(const QString &nome);
    // The fiscal menu's two Bloco X items: the stock or Z-reduction step, then the pending items.
    void envioBlocoX(bool estoque);
    void abreTela(const ItemMenu &item, TParametro *parametro = nullptr);
    void lancamentoManual(const ItemMenu &item);
    void abreSobre();
    void AbreConfiguracaoSistema();
    ContextoMenu contexto() const;
    void avisoIndisponivel(const QString &texto);
    void posicionaPainelBusca();
    void preencheBusca();
    QFrame *criaPainelLateral(const QString &nome, int largura);
    void enchePainel(QFrame *painel, const ListaMenu &itens, const QString &prefixo);
    // The station screen's OK: settings row, printers, menus, tiles and printer state.
    void recarregaEstacao();
    // The sibling programs' requests (AcoesMensagens): the reload adds the test-environment label.
    void recarrega() override;
    // Neither printout is in the program yet: both answer false, so the sender gets the busy reply.
    bool ImprimeExtratoCaixa(const QDate &data, int periodo) override;
    bool ImprimeRecargaCartaoPresenteECF(const QString &json) override;
    void falhaPedido(const std::exception &e) override { ManipulaExcecoes(this, e); }
    void iniciaMensagens();
    // The notices poll, started once at the end of the first showing.
    void iniciaAvisos();
    void instalaAtalhos();
    void executaAtalho(AtalhoPrincipal atalho);
    // The sale screen opened over this frame (its owner), else null.
    TFrmMovVenda *vendaAberta() const;
    // The signed-in user's levels, as the permission rules take them.
    UsuarioAtual usuario() const;
    // The caption's version: the module's engine's, else the program's own.
    QString versaoMascarada() const;

    bool m_suporteRemoto = false;
    bool m_fundoAplicado = false;
    QMdiArea *m_mdi = nullptr;
    QWidget *PnlFundo = nullptr;
    QWidget *TLCPrincipal = nullptr;
    QWidget *pnlferramentas = nullptr;
    QLabel *LblStatusCupom = nullptr;
    QLabel *LblEstCupom = nullptr;
    QLabel *LblBlocoX = nullptr;
    QLabel *LblMensagemTef = nullptr, *LblTefTeste = nullptr;
    QLabel *LblMD5TXT = nullptr;
    QLabel *LblStatusNota = nullptr;
    QLabel *LblNotificacao = nullptr;
    QLabel *ImgNotificacao = nullptr;
    QToolButton *ImgAvisos = nullptr;
    QFrame *PnlNotificacoes = nullptr;
    ThreadAvisos *m_threadAvisos = nullptr;
    // Maintenance: renews every PAF digest and control count; hidden from the operator.
    QPushButton *BtnRestaura = nullptr;
    QLabel *LblSerie = nullptr;
    QLineEdit *EdtBuscaMenu = nullptr;
    QFrame *PnlMenu = nullptr;
    QListWidget *DBGMenu = nullptr;
    QFrame *SplitView1 = nullptr;
    QFrame *SplitView2 = nullptr;
    QFrame *SplitView3 = nullptr;
    QMenu *MenPrincipal = nullptr;
    QMenu *PmnFiscal = nullptr;
    QMenu *PmnFiscalNfce = nullptr;
    QMenu *PMNInicio = nullptr;
    QMenu *MenSair = nullptr;
    QTimer *TimerTef = nullptr;
    QTimer *TimerRepostagem = nullptr;
    MensagensPrincipal *m_mensagens = nullptr;
    AtalhosPrincipal *m_atalhos = nullptr;

    TFrmDM &m_dm;
    ServicosFiscais &m_fiscais;
    TServicosSaldo &m_saldo;
    Autorizacao &m_autorizacao;
    TTefApiPrograma *m_tefApi;
    DestaqueEditores m_destaque;
    ListaMenu m_principal;
    ListaMenu m_fiscal;
    ListaMenu m_fiscalNfce;
    std::vector<LinhaMenu> m_cdsMenu;
    std::vector<int> m_busca;
    QString m_placeholderBusca;
    ConfiguracaoFundo m_fundo;
    bool m_reiniciar = false;
    bool m_primeiraExibicao = true;
    QSet<QString> m_recusadosAvisados; // the timer's refusals the cashier has seen
};
