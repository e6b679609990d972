// The base of the registration and query screens: a search page with the grid of the screen's
// records, a record page for the descendant's editors and the button bar "F2-Inclui",
// "F3-Altera", "F4-Exclui", "F8-Grava", "Cancela".
#pragma once

#include <framework/cadastro_rules.h>
#include <framework/formzelto.h>

#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TDataSetProvider;
class TPesquisaClasse;

// TFrmCadastro: a descendant sets SQLCadastro (and may define CDSCadastro's fields with their
// titles), places its editors on TabCadastro and ends its constructor with CriaTela(). The
// screen then opens CDSCadastro, restores its grid layout and shows the search page (or the
// record page with a where-origin). Keys reach the screen before the focused control, as the
// function keys and the search while typing need. Rights: VerificaPermissao of the data module
// (another check given at construction replaces it). Rules: CadastroRules; boxes through the
// message service.
class TFrmCadastro : public TFormZelto {
    Q_OBJECT
public:
    // The screen opener's path. `dm`: the data module of the records, the rights and the
    // settings (none: no provider, every right granted, as a screen of a program without one).
    TFrmCadastro(QWidget *aOwner, TFrmDM *dm, TParametro *parametro);
    // The screen's own path: the parameter is built here and owned by the screen. `permissao`
    // replaces the data module's rights check (none: the data module's).
    TFrmCadastro(QWidget *aOwner, TFrmDM *dm, bool modal, const QString &paramer = QString(),
                 const QString &paramer2 = QString(), const QString &whereOrigem = QString(),
                 const QString &paramer3 = QString(), CadastroRules::Permissao permissao = {});
    ~TFrmCadastro() override;

    // The data module's rights check, for the screens' own buttons (none: every right granted);
    // the member form asks the screen's own module.
    static bool Permite(TFrmDM *dm, const QString &tela, const QString &componente, int tag);
    bool Permite(const QString &tela, const QString &componente, int tag) const;

    void SetIndiceOrdem(int index) override;
    void SetPaginaPesquisa() override;
    void SetPaginaCadastro() override;
    void SetParametroTela(TParametro *parametroTela) override;
    void CancelaFiltro() override;
    virtual void OcultaAbaPesquisaGrid();
    virtual void AplicaCamposGrid();
    virtual void SetCampoCpfCnpj();

    // One typed character; QChar(0) clears the search and the caption.
    void Pesquisa(QChar key);
    // The button states for the dataset's state.
    void DSCadastroStateChange();
    CadastroRules &Rules() { return m_rules; }

    bool Retorna = false;
    QString Parametro, Parametro2, Parametro3;
    TParametro *ParametroLocal = nullptr;
    TPesquisaClasse *PesquisaClasse = nullptr;
    bool PreencheCpfCnpj = false;
    QString Mensagem;

    QString SQLCadastro;
    std::unique_ptr<TDataSetProvider> DspCadastro;
    TClientDataSet *CDSCadastro = nullptr;

    QWidget *PnlTopo = nullptr;
    QTabWidget *PagPrincipal = nullptr;
    QWidget *TabPesquisa = nullptr;
    QWidget *TabCadastro = nullptr;
    QGroupBox *GRBSelecao = nullptr;
    QWidget *PnlConsulta = nullptr;
    QPushButton *BtnConsulta = nullptr;
    QTabWidget *PagCadastro = nullptr;
    QWidget *TabPesquisaGrid = nullptr;
    TDBGrid *DBGPesquisa = nullptr;
    QWidget *PnlBotao = nullptr;
    QLabel *LblModoRemoto = nullptr;
    QPushButton *BtnInclui = nullptr;
    QPushButton *BtnAltera = nullptr;
    QPushButton *BtnExclui = nullptr;
    QPushButton *BtnGrava = nullptr;
    QPushButton *BtnCancela = nullptr;
    QToolButton *BtnPesquisa = nullptr;
    QToolButton *BtnMostra = nullptr;
    QWidget *DBNPesquisa = nullptr;
    QToolButton *BtnExcel = nullptr;
    QToolButton *BtnFiltro = nullptr;
    QToolButton *BtnFiltroDesativa = nullptr;
    QToolButton *BtnConfiguraImpressao = nullptr;
    QToolButton *BtnFiltraComponente = nullptr;
    QProgressBar *PBExecucao = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The search grid: DBGPesquisa unless a page control of the descendant has one.
    TDBGrid *GridPesquisa() const;

protected slots:
    virtual void BtnIncluiClick();
    virtual void BtnAlteraClick();
    virtual void BtnExcluiClick();
    virtual void BtnGravaClick();
    virtual void BtnCancelaClick();
    virtual void BtnPesquisaClick();
    virtual void BtnMostraClick();
    virtual void BtnExcelClick();
    virtual void BtnFiltroClick();
    virtual void BtnFiltroDesativaClick();
    virtual void BtnFiltraComponenteClick();
    virtual void BtnConsultaClick();
    // The list read again with another statement, the hourglass meanwhile; a failure is shown.
    void AbreLista(const QString &sql);
    virtual void DBGPesquisaTitleClick(int column);
    virtual void DBGPesquisaDblClick();

private:
    void monta();
    void mostraAbaPesquisa();
    void clicaComFoco(QPushButton *botao);
    void removeMolduras();
    bool m_donoParametro = false;
    bool gridComTeclado() const;
    // The rights check of the base's buttons: the one given at construction, else Permite.
    bool permiteBotao(const QString &tela, const QString &componente, int tag) const;
    bool m_teclaEmCurso = false;
    QObject *m_alvoTecla = nullptr;
    CadastroRules::Permissao m_permissao;
    CadastroRules m_rules;
};

// A registration screen as a pick list: `classe` opened modally by name (TFormulario::Abre) with
// `parametro`. The screen when it closed with OK on a row, its CDSCadastro on the row chosen; null
// when it was closed without a choice or the program has no such screen.
std::unique_ptr<TFrmCadastro> EscolheNoCadastro(const QString &classe, TParametro &parametro);
// The same with the parameter of the registrations' pick lists: the unblocked rows ("N"), the
// list on the first name starting with `busca`. A program without the screen logs `semTela`.
std::unique_ptr<TFrmCadastro> EscolheNoCadastro(const QString &classe, QWidget *owner, const QString &busca,
                                                const char *semTela);
