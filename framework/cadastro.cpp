#include <framework/cadastro.h>

#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <framework/fieldsconf.h>
#include <framework/filtrocomponente.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/pesquisa.h>

#include <widgets/screenwidgets.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>


namespace {

bool verificaPermissao(TFrmDM *dm, const QString &tela, const QString &componente, int tag)
{
    if (!dm)
        return true;
    const UsuarioAtual usuario{dm->pUsuarioZelto, dm->pUsuariogerente, dm->pUsuarioSupervisor};
    return DmRules(dm->Conexao(), dm->QryPropriedade(), usuario).VerificaPermissao(tela, componente, tag);
}

int tagDe(const QObject *o) { return o ? o->property("Tag").toInt() : 0; }

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int tag)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    return b;
}

// The tool bar's buttons carry the style's own pictures: a bare button says nothing to the operator.
QToolButton *ferramenta(QWidget *pai, const char *nome, const QString &dica, QStyle::StandardPixmap figura)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setIcon(pai->style()->standardIcon(figura));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(38, 22);
    return b;
}

bool editorDeTexto(const QObject *o)
{
    if (qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o)
        || qobject_cast<const QTextEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(o);
    return combo && combo->isEditable();
}

QChar caractere(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Backspace)
        return QChar(8);
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_C)
            return QChar(3);
        if (e->key() == Qt::Key_V)
            return QChar(22);
        return QChar();
    }
    const QString t = e->text();
    return t.size() == 1 && t.at(0).isPrint() ? t.at(0) : QChar();
}

} // namespace

bool TFrmCadastro::Permite(TFrmDM *dm, const QString &tela, const QString &componente, int tag)
{
    return verificaPermissao(dm, tela, componente, tag);
}

bool TFrmCadastro::Permite(const QString &tela, const QString &componente, int tag) const
{
    return verificaPermissao(Modulo(), tela, componente, tag);
}

bool TFrmCadastro::permiteBotao(const QString &tela, const QString &componente, int tag) const
{
    return m_permissao ? m_permissao(tela, componente, tag) : verificaPermissao(Modulo(), tela, componente, tag);
}

TFrmCadastro::TFrmCadastro(QWidget *aOwner, TFrmDM *dm, TParametro *parametro) : TFormZelto(aOwner, dm, parametro)
{
    monta();
}

TFrmCadastro::TFrmCadastro(QWidget *aOwner, TFrmDM *dm, bool modal, const QString &paramer, const QString &paramer2,
                           const QString &whereOrigem, const QString &paramer3, CadastroRules::Permissao permissao)
    : TFormZelto(aOwner, dm, [&] {
          auto *p = new TParametro;
          p->AOwner = aOwner;
          p->Modal = modal;
          p->Parametro = paramer;
          p->Parametro2 = paramer2;
          p->Parametro3 = paramer3;
          p->WhereOrigem = whereOrigem;
          return p;
      }()),
      m_permissao(std::move(permissao))
{
    m_donoParametro = true;
    monta();
}

TFrmCadastro::~TFrmCadastro()
{
    delete PesquisaClasse;
    if (m_donoParametro)
        delete ParametroLocal;
}

void TFrmCadastro::monta()
{
    setObjectName(QStringLiteral("FrmCadastro"));
    setWindowTitle(QStringLiteral("Cadastro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(698, 525);
    PesquisaClasse = new TPesquisaClasse(nullptr);

    CDSCadastro = new TClientDataSet(this);
    CDSCadastro->SetName(QStringLiteral("CDSCadastro"));
    CDSCadastro->SetFilterOptions(foCaseInsensitive);
    ligaTratamentoErros(*CDSCadastro);
    if (TFrmDM *dm = Modulo()) {
        DspCadastro = std::make_unique<TDataSetProvider>(dm->Conexao());
        DspCadastro->SetUpdateMode(upWhereKeyOnly);
        CDSCadastro->SetProvider(DspCadastro.get());
    }

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    PnlTopo = new QWidget(this);
    PnlTopo->setObjectName(QStringLiteral("PnlTopo"));
    PnlTopo->setFixedHeight(7);
    raiz->addWidget(PnlTopo);

    auto *ferramentas = new QWidget(this);
    ferramentas->setObjectName(QStringLiteral("PnlFerramentas"));
    auto *lf = new QHBoxLayout(ferramentas);
    lf->setContentsMargins(2, 0, 2, 0);
    BtnPesquisa = ferramenta(ferramentas, "BtnPesquisa", QStringLiteral("Esc-Mostra Pesquisa"), QStyle::SP_FileDialogListView);
    BtnMostra = ferramenta(ferramentas, "BtnMostra", QStringLiteral("F5-Mostra folha de dados"), QStyle::SP_FileDialogDetailedView);
    DBNPesquisa = new QWidget(ferramentas);
    DBNPesquisa->setObjectName(QStringLiteral("DBNPesquisa"));
    auto *ln = new QHBoxLayout(DBNPesquisa);
    ln->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *nome;
        const char *dica;
        QStyle::StandardPixmap figura;
        void (TClientDataSet::*acao)();
    } nav[] = {{"NavPrimeiro", "Primeiro registro", QStyle::SP_MediaSkipBackward, &TClientDataSet::First},
               {"NavAnterior", "Registro anterior", QStyle::SP_MediaSeekBackward, &TClientDataSet::Prior},
               {"NavProximo", "Próximo registro", QStyle::SP_MediaSeekForward, &TClientDataSet::Next},
               {"NavUltimo", "Último registro", QStyle::SP_MediaSkipForward, &TClientDataSet::Last}};
    for (const auto &n : nav) {
        QToolButton *b = ferramenta(DBNPesquisa, n.nome, QString::fromUtf8(n.dica), n.figura);
        ln->addWidget(b);
        auto acao = n.acao;
        connect(b, &QToolButton::clicked, this, [this, acao] {
            if (CDSCadastro->Active())
                (CDSCadastro->*acao)();
        });
    }
    BtnExcel = ferramenta(ferramentas, "BtnExcel", QStringLiteral("Exporta Excel"), QStyle::SP_DialogSaveButton);
    BtnFiltro = ferramenta(ferramentas, "BtnFiltro", QStringLiteral("Ativa Filtro"), QStyle::SP_FileDialogContentsView);
    BtnFiltroDesativa = ferramenta(ferramentas, "BtnFiltroDesativa", QStringLiteral("Cancela Filtro"), QStyle::SP_DialogResetButton);
    BtnFiltroDesativa->setVisible(false);
    BtnConfiguraImpressao = ferramenta(ferramentas, "BtnConfiguraImpressao", QStringLiteral("Configura Impressão"), QStyle::SP_FileDialogInfoView);
    BtnConfiguraImpressao->setVisible(false);
    BtnFiltraComponente = ferramenta(ferramentas, "BtnFiltraComponente", QStringLiteral("Filtrar configurações"), QStyle::SP_FileDialogContentsView);
    BtnFiltraComponente->setVisible(false);
    PBExecucao = new QProgressBar(ferramentas);
    PBExecucao->setObjectName(QStringLiteral("PBExecucao"));
    PBExecucao->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(BtnPesquisa), static_cast<QWidget *>(BtnMostra), DBNPesquisa,
                       static_cast<QWidget *>(BtnExcel), static_cast<QWidget *>(BtnFiltro),
                       static_cast<QWidget *>(BtnFiltroDesativa), static_cast<QWidget *>(BtnConfiguraImpressao),
                       static_cast<QWidget *>(BtnFiltraComponente), static_cast<QWidget *>(PBExecucao)})
        lf->addWidget(w);
    lf->addStretch();
    BtnPesquisa->setEnabled(false);
    BtnMostra->setEnabled(false);
    BtnExcel->setEnabled(false);
    raiz->addWidget(ferramentas);

    PagPrincipal = new QTabWidget(this);
    PagPrincipal->setObjectName(QStringLiteral("PagPrincipal"));
    PagPrincipal->setFocusPolicy(Qt::NoFocus);
    TabPesquisa = new QWidget;
    TabPesquisa->setObjectName(QStringLiteral("TabPesquisa"));
    TabCadastro = new QWidget;
    TabCadastro->setObjectName(QStringLiteral("TabCadastro"));
    PagPrincipal->addTab(TabPesquisa, QStringLiteral("Pesquisa"));
    PagPrincipal->addTab(TabCadastro, QStringLiteral("Cadastro"));
    raiz->addWidget(PagPrincipal, 1);

    auto *lp = new QVBoxLayout(TabPesquisa);
    GRBSelecao = new QGroupBox(QStringLiteral("Seleção"), TabPesquisa);
    GRBSelecao->setObjectName(QStringLiteral("GRBSelecao"));
    GRBSelecao->setVisible(false);
    auto *ls = new QHBoxLayout(GRBSelecao);
    ls->addStretch();
    PnlConsulta = new QWidget(GRBSelecao);
    PnlConsulta->setObjectName(QStringLiteral("PnlConsulta"));
    auto *lc = new QHBoxLayout(PnlConsulta);
    BtnConsulta = botao(PnlConsulta, "BtnConsulta", QStringLiteral("F12-Consulta"), 8);
    lc->addWidget(BtnConsulta);
    ls->addWidget(PnlConsulta);
    lp->addWidget(GRBSelecao);
    PagCadastro = new QTabWidget(TabPesquisa);
    PagCadastro->setObjectName(QStringLiteral("PagCadastro"));
    TabPesquisaGrid = new QWidget;
    TabPesquisaGrid->setObjectName(QStringLiteral("TabPesquisaGrid"));
    PagCadastro->addTab(TabPesquisaGrid, QStringLiteral("Pesquisa"));
    auto *lg = new QVBoxLayout(TabPesquisaGrid);
    lg->setContentsMargins(0, 0, 0, 0);
    DBGPesquisa = new TDBGrid(TabPesquisaGrid);
    DBGPesquisa->setObjectName(QStringLiteral("DBGPesquisa"));
    lg->addWidget(DBGPesquisa);
    lp->addWidget(PagCadastro, 1);

    PnlBotao = new QWidget(this);
    PnlBotao->setObjectName(QStringLiteral("PnlBotao"));
    PnlBotao->setFixedHeight(34);
    auto *lb = new QHBoxLayout(PnlBotao);
    BtnInclui = botao(PnlBotao, "BtnInclui", QStringLiteral("F2-Inclui"), 2);
    BtnAltera = botao(PnlBotao, "BtnAltera", QStringLiteral("F3-Altera"), 3);
    BtnExclui = botao(PnlBotao, "BtnExclui", QStringLiteral("F4-Exclui"), 4);
    BtnGrava = botao(PnlBotao, "BtnGrava", QStringLiteral("F8-Grava"), 8);
    BtnCancela = botao(PnlBotao, "BtnCancela", QStringLiteral("Cancela"), 27);
    // Why the editing buttons are grey on a station whose registrations come from the back office.
    LblModoRemoto = new QLabel(QStringLiteral("Cadastro mantido pela retaguarda (modo de operação remoto)"), PnlBotao);
    LblModoRemoto->setObjectName(QStringLiteral("LblModoRemoto"));
    LblModoRemoto->setVisible(false);
    lb->addWidget(LblModoRemoto);
    lb->addStretch();
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnCancela})
        lb->addWidget(b);
    raiz->addWidget(PnlBotao);

    connect(BtnInclui, &QPushButton::clicked, this, &TFrmCadastro::BtnIncluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmCadastro::BtnAlteraClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmCadastro::BtnExcluiClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmCadastro::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmCadastro::BtnCancelaClick);
    connect(BtnPesquisa, &QToolButton::clicked, this, &TFrmCadastro::BtnPesquisaClick);
    connect(BtnMostra, &QToolButton::clicked, this, &TFrmCadastro::BtnMostraClick);
    connect(BtnExcel, &QToolButton::clicked, this, &TFrmCadastro::BtnExcelClick);
    connect(BtnFiltro, &QToolButton::clicked, this, &TFrmCadastro::BtnFiltroClick);
    connect(BtnFiltroDesativa, &QToolButton::clicked, this, &TFrmCadastro::BtnFiltroDesativaClick);
    connect(BtnFiltraComponente, &QToolButton::clicked, this, &TFrmCadastro::BtnFiltraComponenteClick);
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmCadastro::BtnConsultaClick);
    connect(DBGPesquisa, &TDBGrid::titleClicked, this, &TFrmCadastro::DBGPesquisaTitleClick);
    connect(DBGPesquisa, &TDBGrid::dataDoubleClicked, this, &TFrmCadastro::DBGPesquisaDblClick);
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { DSCadastroStateChange(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { DSCadastroStateChange(); });
    connect(PagPrincipal, &QTabWidget::currentChanged, this, [this] {
        if (PagPrincipal->currentWidget() == TabPesquisa) {
            if (DBGPesquisa->isVisible())
                DBGPesquisa->setFocus();
            BtnPesquisa->setEnabled(false);
        } else {
            BtnMostra->setEnabled(false);
        }
        DSCadastroStateChange();
    });
    DBGPesquisa->SetDataSource(CDSCadastro);
}

void TFrmCadastro::SetParametroTela(TParametro *p)
{
    if (!p)
        return;
    Retorna = p->Modal;
    mWhereOrigem = p->WhereOrigem;
    Parametro = p->Parametro;
    Parametro2 = p->Parametro2;
    Parametro3 = p->Parametro3;
    ParametroLocal = p;
}

void TFrmCadastro::SetIndiceOrdem(int index) { CDSCadastro->SetTag(index); }
void TFrmCadastro::SetPaginaPesquisa()
{
    // An insert hides the list; a screen that goes back to it after a save brings it back, except
    // where the screen was opened over one record only.
    if (mWhereOrigem.isEmpty())
        PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    PagPrincipal->setCurrentWidget(TabPesquisa);
}
void TFrmCadastro::SetPaginaCadastro() { PagPrincipal->setCurrentWidget(TabCadastro); }

void TFrmCadastro::CancelaFiltro()
{
    if (!BtnFiltro->isVisible() && BtnFiltroDesativa->isVisibleTo(this))
        BtnFiltroDesativaClick();
}

void TFrmCadastro::OcultaAbaPesquisaGrid() { PagCadastro->tabBar()->setVisible(false); }

void TFrmCadastro::AplicaCamposGrid()
{
    if (!Modulo() || !CDSCadastro->Provider())
        return;
    TConfFields conf(Modulo()->Conexao());
    conf.FNameTela = metaObject()->className();
    conf.FGrid = DBGPesquisa->objectName();
    conf.FTableDefault = GetTabelaPadrao();
    conf.FDataSet = CDSCadastro;
    if (DspCadastro && DspCadastro->SQL().isEmpty())
        DspCadastro->SetSQL(SQLCadastro);
    const QString recusa = conf.AddFieldsGrid();
    if (!recusa.isEmpty())
        Messages::warning(recusa);
    else if (DspCadastro)
        SQLCadastro = DspCadastro->SQL();
}

void TFrmCadastro::AbreLista(const QString &sql)
{
    if (!DspCadastro)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DspCadastro->SetSQL(sql);
        CDSCadastro->Close();
        CDSCadastro->Open();
    } catch (const PdvError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFrmCadastro::SetCampoCpfCnpj()
{
    TPesquisa *pesquisa = PesquisaClasse ? PesquisaClasse->GetPesquisa() : nullptr;
    if (!pesquisa || !CDSCadastro->Active())
        return;
    const QString valor = pesquisa->ValorCampo();
    if (TField *tipo = CDSCadastro->FindField(pesquisa->CampoTipoCPFCNPJ()))
        tipo->SetAsString(valor.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    if (TField *doc = CDSCadastro->FindField(pesquisa->CampoCPFCNPJ()))
        doc->SetAsString(valor);
}

void TFrmCadastro::FormCreate()
{
    CaptionOriginal = windowTitle();
    m_rules.mVirgulaDigitada = false;
    mPrimeiraVez = 0;
    m_rules.Busca.clear();
    try {
        if (DspCadastro)
            DspCadastro->SetSQL(SQLCadastro);
        CDSCadastro->Open();
    } catch (const EDatabaseError &e) {
        Messages::error(QStringLiteral("Informe a mensagem abaixo ao suporte!\r\r") + e.message());
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } catch (const FbError &e) {
        Messages::error(QStringLiteral("Informe a mensagem abaixo ao suporte!\r\r") + e.message());
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    m_rules.TituloForm.clear();
    if (CDSCadastro->Active())
        DBGPesquisa->SetColumns(GridLayout::ColunasPadrao(*CDSCadastro));
    OcultaAbaPesquisaGrid();
    TFormZelto::FormCreate();
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    DSCadastroStateChange();
}

void TFrmCadastro::FormShow()
{
    TFormZelto::FormShow();
    if (mWhereOrigem.isEmpty()) {
        const int coluna = CDSCadastro->Tag() < DBGPesquisa->ColumnCount() ? CDSCadastro->Tag() : 0;
        OrdenaColuna(coluna, CDSCadastro, DBGPesquisa);
    }
    if (CDSCadastro->Active())
        CDSCadastro->First();
    AjustaCamposMoeda(this);
    TPesquisa *pesquisa = PesquisaClasse ? PesquisaClasse->GetPesquisa() : nullptr;
    if (PreencheCpfCnpj && pesquisa && !pesquisa->CampoCPFCNPJ().isEmpty()) {
        BtnInclui->click();
        SetCampoCpfCnpj();
        if (auto *inscricao = findChild<QWidget *>(QStringLiteral("DBEInscricao")))
            inscricao->setFocus();
    }
    // A list opened with nothing focused gives its keys to the grid: arrows move, Enter picks.
    if (!focusWidget() && PagPrincipal->currentWidget() == TabPesquisa && DBGPesquisa->isVisibleTo(this))
        DBGPesquisa->setFocus();
}

TDBGrid *TFrmCadastro::GridPesquisa() const
{
    for (const char *nome : {"PagConsulta", "PagCadastro", "PagPesquisa"}) {
        auto *pag = findChild<QTabWidget *>(QLatin1String(nome));
        if (!pag || !pag->currentWidget())
            continue;
        for (TDBGrid *g : pag->currentWidget()->findChildren<TDBGrid *>(Qt::FindDirectChildrenOnly))
            if (g->DataSource())
                return g;
    }
    return DBGPesquisa;
}

void TFrmCadastro::Pesquisa(QChar key)
{
    TDBGrid *grid = GridPesquisa();
    CadastroRules::Contexto c;
    c.paginaCadastroAtiva = PagPrincipal->currentWidget() == TabCadastro;
    c.botoesFiltroVisiveis = BtnFiltro->isVisibleTo(this) || BtnFiltroDesativa->isVisibleTo(this);
    c.areaTransferencia = QGuiApplication::clipboard()->text();
    if (TFrmDM *dm = Modulo()) {
        const Propriedades prop(dm->QryPropriedade());
        c.prsDMA = prop.texto(QStringLiteral("PRS_DMA"));
        c.prsDMD = prop.inteiro(QStringLiteral("PRS_DMD"));
        c.prsDCS = prop.inteiro(QStringLiteral("PRS_DCS"));
    }
    const bool filtroAntes = m_rules.FiltroAtivo();
    QString caption = windowTitle();
    m_rules.Pesquisa(key, grid ? grid->DataSource() : nullptr, BuscaCampo, caption, c);
    setWindowTitle(caption);
    if (m_rules.PediuCopia() && grid)
        QGuiApplication::clipboard()->setText(grid->SelectedText());
    if (m_rules.FiltroAtivo() != filtroAntes) {
        BtnFiltro->setVisible(!m_rules.FiltroAtivo());
        BtnFiltroDesativa->setVisible(m_rules.FiltroAtivo());
    }
}

void TFrmCadastro::DSCadastroStateChange()
{
    const int estado = CDSCadastro->State();
    if (estado != dsInactive && estado != dsBrowse)
        Pesquisa(QChar(0));
    if (estado == dsInactive && CDSCadastro->Active())
        return;
    const bool where = !mWhereOrigem.isEmpty();
    CadastroRules::Entrada e;
    e.aberto = CDSCadastro->Active();
    e.estado = estado;
    e.temRegistro = e.aberto && !CDSCadastro->IsEmpty();
    e.registros = e.aberto ? CDSCadastro->RecordCount() : 0;
    e.pnlBotaoVisivel = PnlBotao->isVisibleTo(this);
    e.selecaoOciosa = tagDe(GRBSelecao) == 0;
    e.grbSelecaoVisivel = GRBSelecao->isVisibleTo(this);
    e.paginaCadastroAtiva = PagPrincipal->currentWidget() == TabCadastro;
    e.paginaPesquisaAtiva = PagPrincipal->currentWidget() == TabPesquisa;
    e.whereOrigem = where;
    e.tela = objectName();
    e.tagInclui = tagDe(BtnInclui);
    e.tagAltera = tagDe(BtnAltera);
    e.tagExclui = tagDe(BtnExclui);
    e.tagMostra = tagDe(BtnMostra);
    const CadastroRules::Estados s =
        CadastroRules::CalculaEstados(e, [this](const QString &tela, const QString &componente, int tag) {
            return permiteBotao(tela, componente, tag);
        });
    bool remoto = false;
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui}) {
        const bool recusado = tagDe(b) == -9 && !permiteBotao(e.tela, b->objectName(), -9);
        b->setToolTip(recusado ? LblModoRemoto->text() : QString());
        remoto = remoto || recusado;
    }
    LblModoRemoto->setVisible(remoto);
    BtnConsulta->setEnabled(s.consulta);
    BtnInclui->setEnabled(s.inclui);
    BtnAltera->setEnabled(s.altera);
    BtnExclui->setEnabled(s.exclui);
    BtnExcel->setEnabled(s.excel);
    BtnGrava->setEnabled(s.grava);
    BtnCancela->setEnabled(s.cancela);
    DBNPesquisa->setEnabled(s.navegador);
    TabCadastro->setEnabled(s.tabCadastro);
    BtnPesquisa->setEnabled(s.pesquisa && !where);
    BtnMostra->setEnabled(s.mostra);
    BtnFiltro->setEnabled(s.filtro);
    BtnFiltroDesativa->setEnabled(s.filtro);
    const bool browse = estado == dsBrowse;
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), !(browse && where));
    if (where) {
        for (QWidget *w : {DBNPesquisa, static_cast<QWidget *>(BtnPesquisa), static_cast<QWidget *>(BtnMostra),
                           static_cast<QWidget *>(BtnInclui), static_cast<QWidget *>(BtnAltera),
                           static_cast<QWidget *>(BtnExclui), static_cast<QWidget *>(BtnGrava),
                           static_cast<QWidget *>(BtnCancela), static_cast<QWidget *>(BtnExcel),
                           static_cast<QWidget *>(BtnFiltro), static_cast<QWidget *>(BtnConfiguraImpressao),
                           static_cast<QWidget *>(BtnFiltraComponente)})
            w->setVisible(false);
        PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), false);
    }
}

void TFrmCadastro::mostraAbaPesquisa()
{
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    PagPrincipal->setCurrentWidget(TabPesquisa);
}

void TFrmCadastro::BtnIncluiClick()
{
    CancelaFiltro();
    CadastroRules::Inclui(*CDSCadastro);
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), false);
    PagPrincipal->setCurrentWidget(TabCadastro);
}

void TFrmCadastro::BtnAlteraClick()
{
    CancelaFiltro();
    CadastroRules::Altera(*CDSCadastro);
    PagPrincipal->setCurrentWidget(TabCadastro);
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), false);
}

void TFrmCadastro::BtnExcluiClick()
{
    if (Messages::confirm(QStringLiteral("Confirma a exclusão?"))) {
        try {
            CadastroRules::Exclui(*CDSCadastro);
        } catch (const EAbort &) {
            // A silent abort: the rule that refused the delete has said why.
        }
        if (CDSCadastro->IsEmpty()) {
            mostraAbaPesquisa();
            DBGPesquisa->setFocus();
        }
    }
    DSCadastroStateChange();
}

void TFrmCadastro::BtnGravaClick()
{
    MarcaCamposObrigatorios(this);
    try {
        CadastroRules::Grava(*CDSCadastro);
    } catch (const EAbort &) {
        // A silent abort: whoever raised it has told the user already.
        return;
    }
    if (CDSCadastro->State() == dsBrowse)
        mostraAbaPesquisa();
}

void TFrmCadastro::removeMolduras()
{
    for (QFrame *f : findChildren<QFrame *>())
        if (f->objectName().startsWith(QLatin1String("BRDZELTO")))
            delete f;
}

void TFrmCadastro::BtnCancelaClick()
{
    if (Messages::confirm(QStringLiteral("Deseja cancelar?")))
        CadastroRules::Cancela(*CDSCadastro);
    removeMolduras();
    DSCadastroStateChange();
    if (CDSCadastro->State() == dsBrowse)
        mostraAbaPesquisa();
}

void TFrmCadastro::BtnPesquisaClick() { PagPrincipal->setCurrentWidget(TabPesquisa); }

void TFrmCadastro::BtnMostraClick()
{
    CancelaFiltro();
    PagPrincipal->setCurrentWidget(TabCadastro);
}

void TFrmCadastro::BtnExcelClick()
{
    if (!ExcelInstalado()) {
        Messages::information(QStringLiteral("Excel não instalado, favor verificar!"));
        return;
    }
    if (CDSCadastro->State() == dsBrowse)
        mostraAbaPesquisa();
    if (Messages::confirm(QStringLiteral("Exportar dados para planilha excel?"))) {
        BtnExcel->setEnabled(false);
        PBExecucao->setValue(0);
        PBExecucao->setMaximum(std::max(CDSCadastro->RecordCount(), 1));
        PBExecucao->setVisible(true);
        ExportaGridExcel(windowTitle(), DBGPesquisa);
    }
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    BtnExcel->setEnabled(true);
    PBExecucao->setVisible(false);
}

void TFrmCadastro::BtnFiltroClick()
{
    TDBGrid *grid = GridPesquisa();
    if (CDSCadastro->State() == dsBrowse)
        mostraAbaPesquisa();
    if (grid && grid->DataSource() && grid->DataSource()->Active())
        Pesquisa(QLatin1Char('%'));
    if (grid && grid->isVisible())
        grid->setFocus();
}

void TFrmCadastro::BtnFiltroDesativaClick()
{
    BtnFiltro->setVisible(true);
    BtnFiltroDesativa->setVisible(false);
    TDBGrid *grid = GridPesquisa();
    QString caption = windowTitle();
    if (grid && grid->DataSource())
        m_rules.CancelaFiltro(*grid->DataSource(), caption);
    setWindowTitle(caption);
    if (PagPrincipal->currentWidget() == TabPesquisa && grid && grid->isVisible())
        grid->setFocus();
}

void TFrmCadastro::BtnConsultaClick() {}

void TFrmCadastro::BtnFiltraComponenteClick() { TFiltroComponentes::New(this, Modulo()); }

void TFrmCadastro::DBGPesquisaTitleClick(int column)
{
    OrdenaColuna(column, nullptr, qobject_cast<TDBGrid *>(sender()) ? qobject_cast<TDBGrid *>(sender()) : DBGPesquisa);
    Pesquisa(QChar(0));
}

void TFrmCadastro::DBGPesquisaDblClick()
{
    if (Retorna)
        done(CDSCadastro->Active() && !CDSCadastro->IsEmpty() ? QDialog::Accepted : QDialog::Rejected);
}

void TFrmCadastro::clicaComFoco(QPushButton *b)
{
    b->setFocus();
    // Focusing first lets the editor being left refuse; an inactive window gives no focus at all.
    if (b->hasFocus() || !isActiveWindow())
        b->click();
}

bool TFrmCadastro::gridComTeclado() const
{
    // An inactive window (offscreen, or behind a box) still knows which child holds its focus.
    return DBGPesquisa->hasFocus() || focusWidget() == DBGPesquisa || m_alvoTecla == DBGPesquisa;
}

void TFrmCadastro::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        auto ativo = [](QWidget *w) { return w->isEnabled() && w->isVisible(); };
        switch (event->key()) {
        case Qt::Key_F2:
            if (ativo(BtnInclui)) { event->accept(); clicaComFoco(BtnInclui); return; }
            break;
        case Qt::Key_F3:
            if (ativo(BtnAltera)) { event->accept(); BtnAltera->click(); return; }
            break;
        case Qt::Key_F4:
            if (ativo(BtnExclui)) { event->accept(); BtnExclui->click(); return; }
            break;
        case Qt::Key_F5:
            if (ativo(BtnMostra)) { event->accept(); BtnMostra->click(); return; }
            break;
        case Qt::Key_F8:
            if (ativo(BtnGrava)) { event->accept(); clicaComFoco(BtnGrava); return; }
            break;
        case Qt::Key_F12:
            if (PagPrincipal->currentWidget() == TabPesquisa && GRBSelecao->isVisible() && PnlConsulta->isVisible()
                && ativo(BtnConsulta)) {
                event->accept();
                clicaComFoco(BtnConsulta);
                return;
            }
            break;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::AltModifier && CDSCadastro->State() == dsBrowse
        && GRBSelecao->isVisible()) {
        event->accept();
        mostraAbaPesquisa();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && gridComTeclado()
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up
            || event->key() == Qt::Key_Down))
        Pesquisa(QChar(0));
    TFormZelto::FormKeyDown(event);
}

void TFrmCadastro::FormKeyPress(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && gridComTeclado()) {
        if (Retorna) {
            event->accept();
            DBGPesquisaDblClick();
        }
        return;
    }
    if (enter) {
        event->accept();
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (!mWhereOrigem.isEmpty() || PagPrincipal->currentWidget() == TabPesquisa)
            close();
        else if (CDSCadastro->State() == dsBrowse)
            mostraAbaPesquisa();
        else if (BtnCancela->isEnabled() && BtnCancela->isVisible())
            BtnCancela->click();
        return;
    }
    const QChar c = caractere(event);
    // A character typed into an editor of the search page (the price look-up's code field) is the
    // editor's: only keys the grid or the page get start the incremental search.
    if (editorDeTexto(m_alvoTecla ? m_alvoTecla : focusWidget()))
        return;
    if (!c.isNull() && tagDe(GRBSelecao) == 0 && mWhereOrigem.isEmpty() && PagPrincipal->currentWidget() == TabPesquisa) {
        event->accept();
        Pesquisa(c);
    }
}

bool TFrmCadastro::eventFilter(QObject *watched, QEvent *event)
{
    // The screen sees the keys first, as the registration screens always did; an open pop-up menu
    // of the screen (F2's "Novo") keeps its own, so Enter takes the entry it stands on.
    if (event->type() == QEvent::KeyPress && !m_teclaEmCurso && !qobject_cast<QMenu *>(watched)) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (EnterNoBotao(tecla))
            return true;
        m_teclaEmCurso = true;
        m_alvoTecla = watched;
        tecla->ignore();
        FormKeyDown(tecla);
        if (!tecla->isAccepted())
            FormKeyPress(tecla);
        m_teclaEmCurso = false;
        m_alvoTecla = nullptr;
        if (tecla->isAccepted())
            return true;
        tecla->accept();
    }
    return TFormZelto::eventFilter(watched, event);
}

std::unique_ptr<TFrmCadastro> EscolheNoCadastro(const QString &classe, TParametro &parametro)
{
    std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, parametro));
    auto *lista = qobject_cast<TFrmCadastro *>(tela.get());
    if (!lista || lista->result() != QDialog::Accepted || !lista->CDSCadastro->Active() || lista->CDSCadastro->IsEmpty())
        return nullptr;
    tela.release();
    return std::unique_ptr<TFrmCadastro>(lista);
}

std::unique_ptr<TFrmCadastro> EscolheNoCadastro(const QString &classe, QWidget *owner, const QString &busca,
                                                const char *semTela)
{
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning().noquote() << semTela;
        return nullptr;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = owner;
    parametro.Parametro = QStringLiteral("N");
    parametro.Parametro2 = busca;
    return EscolheNoCadastro(classe, parametro);
}
