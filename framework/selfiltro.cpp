/*
 * Builds and drives a tabbed selection dialog in which each active parameter of the filter
 * catalogue gets a page with a grid, plus a subgrid or a situation combo where one applies. The
 * rules object opens the datasets, marks rows and checks the result, while the code here turns
 * keys, clicks and buttons into calls on it and then refreshes the title and the counters. One
 * search object serves all the pages, so it is restarted whenever the page or the sort column
 * changes. Every way of closing ends in done, which reports the outcome to the rules a single
 * time.
 */
#include "selfiltro.h"

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/gridhelpers.h>
#include <core/messages.h>
#include <framework/buttonselecao.h>
#include <framework/formhelpers.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <framework/parametro.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The hourglass of the longer actions, restored when an error passes.
struct Ampulheta {
    // Qt stacks override cursors, so instances may nest: AbreDialogoSelecao holds one while the
    // constructor's first page load creates another, and each destructor removes just its own.
    Ampulheta() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// A null button is accepted here and becomes a null catalogue, which the other constructor answers
// with EDatabaseError.
TFrmSelFiltro::TFrmSelFiltro(TButtonSelecaoPDV *botaoSelecao, FbDatabase &db, const TClientDataSet *propriedade)
    : TFrmSelFiltro(botaoSelecao, botaoSelecao ? botaoSelecao->Filtros() : nullptr, db, propriedade)
{
}

// The property dataset is kept by pointer and read again at each search restart, so it must stay
// alive as long as the dialog. It may be null, in which case the search keeps its own
// configuration.
TFrmSelFiltro::TFrmSelFiltro(QWidget *aOwner, TFiltroPadrao *filtros, FbDatabase &db, const TClientDataSet *propriedade)
    : TFrmlibFormZelto(aOwner ? aOwner->window() : nullptr), m_propriedade(propriedade), m_filtro(filtros)
{
    setObjectName(QStringLiteral("FrmSelFiltro"));
    setWindowTitle(QStringLiteral("Seleção"));
    // Must follow setWindowTitle, since it records the plain title that the subgrid search later
    // receives as the original caption.
    m_busca.SetCaptionOriginal(windowTitle());
    if (!m_filtro)
        throw EDatabaseError(QStringLiteral("Seleção sem catálogo"));
    // The rules have to be created and initialised before monta, which asks them for the active
    // parameters and their datasets and loads the first page.
    m_rules = std::make_unique<SelFiltroRules>(*m_filtro, db);
    m_rules->Inicializa();
    monta();
    reiniciaBusca();
}

TFrmSelFiltro::~TFrmSelFiltro() = default;

// Creates one page per active parameter, then the counters and the button bar, and connects the
// page change last. A tab and its entry in m_abas are added in the same pass, so a tab index is
// also an index into m_abas.
void TFrmSelFiltro::monta()
{
    auto *layout = new QVBoxLayout(this);
    PagSelecao = new QTabWidget(this);
    PagSelecao->setObjectName(QStringLiteral("PagSelecao"));
    layout->addWidget(PagSelecao);
    for (TFiltroParametro *p : m_rules->Ativos()) {
        const QString n = p->NomeComponente();
        Aba a;
        a.parametro = p;
        a.tab = new QWidget(PagSelecao);
        a.tab->setObjectName(QStringLiteral("Tab") + n);
        auto *v = new QVBoxLayout(a.tab);
        if (p->FiltroTela) {
            auto *painel = new QWidget(a.tab);
            painel->setObjectName(QStringLiteral("PnlFiltro") + n);
            auto *h = new QHBoxLayout(painel);
            h->addWidget(new QLabel(QStringLiteral("Situação"), painel));
            a.situacao = new QComboBox(painel);
            a.situacao->setObjectName(QStringLiteral("CBSit") + n);
            a.situacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
            a.situacao->setCurrentIndex(p->Situacao == tsAtivo ? 0 : p->Situacao == tsInativo ? 1 : 2);
            h->addWidget(a.situacao);
            h->addStretch();
            v->addWidget(painel);
        }
        auto *grades = new QHBoxLayout;
        a.grid = new TDBGrid(a.tab);
        a.grid->setObjectName(QStringLiteral("DBG") + n);
        a.grid->SetDataSource(m_rules->CDS(p));
        a.grid->installEventFilter(this);
        grades->addWidget(a.grid, 3);
        // The existence of a sub dataset decides whether the subgrid is created, while TemSub only
        // decides whether it is visible.
        if (m_rules->CDSSub(p)) {
            a.sub = new TDBGrid(a.tab);
            a.sub->setObjectName(QStringLiteral("DBGSub") + n);
            a.sub->SetDataSource(m_rules->CDSSub(p));
            a.sub->installEventFilter(this);
            a.sub->setVisible(m_rules->TemSub(p));
            grades->addWidget(a.sub, 2);
        }
        v->addLayout(grades);
        PagSelecao->addTab(a.tab, SelFiltroRules::TituloTab(p));
        m_abas << a;

        // The handlers capture the index and not a reference to the entry, because m_abas still
        // grows in this loop and may move its elements.
        const int indice = int(m_abas.size()) - 1;
        connect(a.grid, &TDBGrid::titleClicked, this, [this, indice](int coluna) { ordena(m_abas[indice], coluna); });
        connect(a.grid, &TDBGrid::dataDoubleClicked, this, [this]() { marca(false); });
        // A single click marks only in the NMARCA column; elsewhere it just selects the row, and a
        // double click is needed to mark.
        connect(a.grid, &QAbstractItemView::clicked, this, [this, indice](const QModelIndex &i) {
            const TField *f = m_abas[indice].grid->ColumnField(i.column());
            if (f && f->FieldName() == QLatin1String("NMARCA"))
                marca(false);
        });
        if (a.sub) {
            connect(a.sub, &TDBGrid::dataDoubleClicked, this, [this]() { marca(true); });
            // Moving the main row reopens its sub rows. This is skipped while the dataset has its
            // controls disabled, so that a pass over many rows does not reopen them at each step.
            // The colunas call has no effect once the subgrid has its columns.
            connect(m_rules->CDS(p), &TClientDataSet::currentChanged, this, [this, p](int) {
                if (m_rules->TemSub(p) && !m_rules->CDS(p)->ControlsDisabled())
                    m_rules->AbreSub(p);
                if (const Aba *x = aba(p); x && x->sub)
                    colunas(x->sub);
            });
        }
        if (a.situacao)
            connect(a.situacao, &QComboBox::currentIndexChanged, this,
                    [this, indice](int i) { situacaoMudou(m_abas[indice], i); });
    }

    auto *contadores = new QHBoxLayout;
    contadores->addWidget(new QLabel(QStringLiteral("Total de registros:"), this));
    LblTotal = new QLabel(QStringLiteral("0"), this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    contadores->addWidget(LblTotal);
    contadores->addWidget(new QLabel(QStringLiteral("Registros selecionados:"), this));
    LblSelecionados = new QLabel(QStringLiteral("0"), this);
    LblSelecionados->setObjectName(QStringLiteral("LblSelecionados"));
    contadores->addWidget(LblSelecionados);
    contadores->addStretch();
    layout->addLayout(contadores);

    auto *botoes = new QHBoxLayout;
    BtnCadastro = botaoBarra(this, botoes, QStringLiteral("BtnCadastro"), QStringLiteral("F3-Cadastro"));
    BtnAtivaFiltro = botaoBarra(this, botoes, QStringLiteral("BtnAtivaFiltro"), QStringLiteral("Ativa Filtro"));
    BtnCancelaFiltro = botaoBarra(this, botoes, QStringLiteral("BtnCancelaFiltro"), QStringLiteral("Cancela Filtro"));
    BtnLimpa = botaoBarra(this, botoes, QStringLiteral("BtnLimpa"), QStringLiteral("F4-Limpa"));
    BtnLimpaTodos = botaoBarra(this, botoes, QStringLiteral("BtnLimpaTodos"), QStringLiteral("F5-Limpa todos"));
    BtnSelecao = botaoBarra(this, botoes, QStringLiteral("BtnSelecao"), QStringLiteral("F6-Seleção"));
    BtnSelGeral = botaoBarra(this, botoes, QStringLiteral("BtnSelGeral"), QStringLiteral("F7-Seleção geral"));
    BtnConfirma = botaoBarra(this, botoes, QStringLiteral("BtnConfirma"), QStringLiteral("F8-Confirma"));
    BtnCancela = botaoBarra(this, botoes, QStringLiteral("BtnCancela"), QStringLiteral("Cancela"));
    // The two filter buttons take turns: one of them is hidden according to whether a filter is
    // active.
    BtnCancelaFiltro->setVisible(false);
    layout->addLayout(botoes);

    connect(BtnCadastro, &QPushButton::clicked, this, &TFrmSelFiltro::BtnCadastroClick);
    connect(BtnLimpa, &QPushButton::clicked, this, &TFrmSelFiltro::BtnLimpaClick);
    connect(BtnLimpaTodos, &QPushButton::clicked, this, &TFrmSelFiltro::BtnLimpaTodosClick);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmSelFiltro::BtnSelecaoClick);
    connect(BtnSelGeral, &QPushButton::clicked, this, &TFrmSelFiltro::BtnSelGeralClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmSelFiltro::BtnConfirmaClick);
    // reject goes through the virtual done, so cancelling also reaches the rules, with outcome 2.
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAtivaFiltro, &QPushButton::clicked, this, &TFrmSelFiltro::BtnAtivaFiltroClick);
    connect(BtnCancelaFiltro, &QPushButton::clicked, this, &TFrmSelFiltro::BtnCancelaFiltroClick);
    // Adding the first tab already emitted currentChanged, before this connection existed. That is
    // why the first page is loaded by the explicit call below.
    connect(PagSelecao, &QTabWidget::currentChanged, this, &TFrmSelFiltro::PagSelecaoChange);
    if (!m_abas.isEmpty())
        PagSelecaoChange();
}

// Finds the page by the address of its parameter, and gives null for a null or unknown one. The
// pointer refers to an element of m_abas, so it holds only while the list is unchanged, as it is
// after monta.
const TFrmSelFiltro::Aba *TFrmSelFiltro::aba(const TFiltroParametro *p) const
{
    for (const Aba &a : m_abas)
        if (a.parametro == p)
            return &a;
    return nullptr;
}

// Gives null when there is no page, because currentIndex is then -1; callers test for it.
TFiltroParametro *TFrmSelFiltro::ParametroAtivo() const
{
    const int i = PagSelecao ? PagSelecao->currentIndex() : -1;
    return i >= 0 && i < m_abas.size() ? m_abas[i].parametro : nullptr;
}

TDBGrid *TFrmSelFiltro::Grid(const TFiltroParametro *p) const
{
    const Aba *a = aba(p);
    return a ? a->grid : nullptr;
}

// Null means either an unknown parameter or a page without a subgrid.
TDBGrid *TFrmSelFiltro::SubGrid(const TFiltroParametro *p) const
{
    const Aba *a = aba(p);
    return a ? a->sub : nullptr;
}

// Changing the index fires PagSelecaoChange, so the page is also opened. An unknown parameter
// leaves the current page as it is.
void TFrmSelFiltro::MostraPagina(const TFiltroParametro *p)
{
    for (int i = 0; i < m_abas.size(); ++i)
        if (m_abas[i].parametro == p)
            PagSelecao->setCurrentIndex(i);
}

// Builds the columns only once, and only from an open dataset, as the fields are read from it.
// Later calls return at once and so keep the columns already in the grid.
void TFrmSelFiltro::colunas(TDBGrid *grid)
{
    TClientDataSet *ds = grid->DataSource();
    if (!ds || !ds->Active() || !grid->Columns().isEmpty())
        return;
    QList<TColumn> cols;
    // "S" first, as the marks are read at a glance.
    if (TField *m = ds->FindField(QStringLiteral("NMARCA")))
        cols << TColumn{m->FieldName(), QStringLiteral("S"), 0, true};
    // The mark was placed first above and is skipped here. With visible fields A, NMARCA and B the
    // grid shows S, A, B, so a grid column number is not always a field index.
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField *f = ds->Fields(i);
        if (f->Visible() && f->FieldName() != QLatin1String("NMARCA"))
            cols << TColumn{f->FieldName(), f->DisplayLabel(), 0, true};
    }
    grid->SetColumns(cols);
    if (ds->FindField(QStringLiteral("NMARCA")))
        grid->SetSelecao(QStringLiteral("NMARCA"), 3);
}

void TFrmSelFiltro::FormShow()
{
    TFrmlibFormZelto::FormShow();
    if (m_abas.isEmpty())
        return;
    // The first page was loaded in monta, so if it is still current this emits no signal and
    // nothing is loaded twice.
    PagSelecao->setCurrentIndex(0);
    m_abas.first().grid->setFocus();
}

// Opens the current page through the rules, then creates its columns, points the search at a field
// and refreshes title and counters. It runs on each tab change and once from monta.
void TFrmSelFiltro::PagSelecaoChange()
{
    TFiltroParametro *p = ParametroAtivo();
    const Aba *a = aba(p);
    if (!a)
        return;
    Ampulheta ampulheta;
    if (m_busca.FiltroAtivo())
        BtnCancelaFiltroClick();
    // The visibility also governs F3, since FormKeyDown does not click a hidden button.
    BtnCadastro->setVisible(p->NomeComponente() == QLatin1String("Cor"));
    try {
        // An error is shown and ends the page change here, so the dialog stays open and no columns
        // are built for a page that failed to load.
        m_rules->AbreTab(p);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (p == m_filtro->Municipio())
        m_rules->FiltraMunicipios();
    colunas(a->grid);
    if (a->sub)
        colunas(a->sub);
    TClientDataSet *ds = m_rules->CDS(p);
    // Tag holds the field index that ordena stored, so returning to a page searches the column
    // last sorted. With 5 fields, a tag of 2 selects field 2, while -1 or 7 falls back to field 0.
    const int col = ds->Tag() >= 0 && ds->Tag() < ds->FieldCount() ? ds->Tag() : 0;
    if (ds->FieldCount() > 0) {
        m_busca.BuscaCampo = ds->Fields(col)->FieldName();
        m_busca.BuscaTipo = ds->Fields(col)->DataType();
    }
    reiniciaBusca();
    atualizaContadores();
}

// Starts the search afresh, rereads the product code settings from the property dataset when there
// is one, and shows the resulting caption as the window title.
void TFrmSelFiltro::reiniciaBusca()
{
    m_busca.Reinicia();
    if (m_propriedade)
        m_busca.Config = CodigoProdutoConfig::daPropriedade(*m_propriedade);
    setWindowTitle(m_busca.Caption());
}

void TFrmSelFiltro::atualizaContadores()
{
    TFiltroParametro *p = ParametroAtivo();
    TClientDataSet *ds = p ? m_rules->CDS(p) : nullptr;
    // The marks are counted only for an open dataset with rows; otherwise both labels show 0.
    const bool vazio = !ds || !ds->Active() || ds->IsEmpty();
    LblTotal->setText(vazio ? QStringLiteral("0") : QString::number(ds->RecordCount()));
    LblSelecionados->setText(vazio ? QStringLiteral("0") : QString::number(m_rules->Marcados(p)));
}

// Sorts a page by the clicked title and makes that column the search field. Calculated fields and
// the mark column are ignored.
void TFrmSelFiltro::ordena(const Aba &a, int coluna)
{
    TField *f = a.grid->ColumnField(coluna);
    TClientDataSet *ds = a.grid->DataSource();
    if (!f || !ds || !ds->Active() || f->Calculated() || f->FieldName() == QLatin1String("NMARCA"))
        return;
    // The filter is cancelled before the search field changes, while the search still describes
    // the column it was made on.
    if (m_busca.FiltroAtivo())
        BtnCancelaFiltroClick();
    m_busca.BuscaCampo = f->FieldName();
    m_busca.BuscaTipo = f->DataType();
    // The name of the current index tells the direction. If it is "Crescente" plus this field, the
    // click asks for mode 2; with any other index it asks for mode 1, so repeated clicks can
    // alternate.
    const bool crescente = ds->IndexName() == QStringLiteral("Crescente") + f->FieldName();
    OrdenaDataSet(*ds, f->FieldName(), 0, QString(), crescente ? 2 : 1);
    a.grid->SetSortColumn(coluna);
    a.grid->SetSelectedIndex(coluna);
    // Stores the field index and not the grid column, because PagSelecaoChange reads it with
    // Fields(). With fields A, NMARCA and B, the title of A is column 1 but its field index is 0.
    ds->SetTag(f->Index());
    reiniciaBusca();
}

void TFrmSelFiltro::marca(bool noSub)
{
    TFiltroParametro *p = ParametroAtivo();
    if (!p)
        return;
    Ampulheta ampulheta;
    if (noSub) {
        m_rules->MarcaSubRegistro(p);
    } else {
        // A text returned by the rules is shown, and the method ends without restarting the search
        // or recounting.
        const QString mensagem = m_rules->MarcaRegistro(p);
        if (!mensagem.isEmpty()) {
            Messages::information(mensagem);
            return;
        }
    }
    reiniciaBusca();
    atualizaContadores();
}

void TFrmSelFiltro::situacaoMudou(const Aba &a, int indice)
{
    // Mirror of the index chosen in monta; the comparison below avoids reloading when the
    // situation has not changed.
    const TSituacao s = indice == 0 ? tsAtivo : indice == 1 ? tsInativo : tsTodos;
    if (s == a.parametro->Situacao)
        return;
    Ampulheta ampulheta;
    m_rules->AlteraSituacao(a.parametro, s);
    atualizaContadores();
}

void TFrmSelFiltro::BtnCadastroClick()
{
    TFiltroParametro *p = ParametroAtivo();
    // Needs a page with a screen name and an open dataset; otherwise the click does nothing.
    if (!p || p->NomeTelaCadastro.isEmpty() || !m_rules->CDS(p)->Active())
        return;
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = false;
    if (p->ParametroCadastro) {
        parametro.Parametro = p->ParametroCadastro->Parametro;
        parametro.Parametro2 = p->ParametroCadastro->Parametro2;
        parametro.Parametro3 = p->ParametroCadastro->Parametro3;
        parametro.WhereOrigem = p->ParametroCadastro->WhereOrigem;
    }
    delete TFormulario::Abre(p->NomeTelaCadastro, parametro);
    // New rows appear, marks stay: the reopening reads them from the returns.
    QString codigo = p->Retornos.Codigo;
    if (!codigo.isEmpty()) {
        p->Retornos.QtdSelecionada = m_rules->Marcados(p);
        m_rules->AbreTab(p, true);
    }
    atualizaContadores();
}

void TFrmSelFiltro::BtnLimpaClick()
{
    TFiltroParametro *p = ParametroAtivo();
    // Without a page the question is not even asked, as the null test comes first.
    if (!p || !Messages::confirm(QStringLiteral("Deseja Limpar a Seleção?")))
        return;
    Ampulheta ampulheta;
    m_rules->LimpaSelecao(p);
    atualizaContadores();
}

void TFrmSelFiltro::BtnLimpaTodosClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja Limpar todas as Seleções?")))
        return;
    Ampulheta ampulheta;
    // Walks the active parameters and not just the current page, so pages the user has not visited
    // are cleared too.
    for (TFiltroParametro *p : m_rules->Ativos())
        m_rules->LimpaSelecao(p);
    atualizaContadores();
}

void TFrmSelFiltro::BtnSelecaoClick()
{
    TFiltroParametro *p = ParametroAtivo();
    const Aba *a = aba(p);
    // The sub row is marked only while the subgrid has the keyboard focus; in every other case the
    // main row is marked.
    marca(a && a->sub && a->sub->hasFocus());
}

void TFrmSelFiltro::BtnSelGeralClick()
{
    TFiltroParametro *p = ParametroAtivo();
    if (!p)
        return;
    Ampulheta ampulheta;
    m_rules->SelecionaTodos(p);
    atualizaContadores();
}

void TFrmSelFiltro::BtnConfirmaClick()
{
    // Any filter is lifted before the check, so validation does not start with the current page
    // still filtered.
    if (m_busca.FiltroAtivo())
        BtnCancelaFiltroClick();
    // A returned parameter is the one that blocks the confirmation: the dialog stays open on its
    // page with the grid focused. Null lets it close as accepted.
    if (TFiltroParametro *p = m_rules->ValidaConfirmacao()) {
        Messages::information(SelFiltroRules::MensagemNenhum());
        MostraPagina(p);
        if (TDBGrid *g = Grid(p))
            g->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void TFrmSelFiltro::BtnAtivaFiltroClick()
{
    TFiltroParametro *p = ParametroAtivo();
    TClientDataSet *ds = p ? m_rules->CDS(p) : nullptr;
    if (!ds || !ds->Active())
        return;
    // The button works by feeding the search the same '%' a user could type in the grid. The
    // buttons then follow FiltroAtivo and not the click, because the search decides whether a
    // filter results.
    m_busca.BuscaTecla(ds, QLatin1Char('%'));
    BtnAtivaFiltro->setVisible(!m_busca.FiltroAtivo());
    BtnCancelaFiltro->setVisible(m_busca.FiltroAtivo());
    setWindowTitle(m_busca.Caption());
    if (TDBGrid *g = Grid(p))
        g->setFocus();
}

// Also called directly, without a click, by the page change, the sorting and the confirmation.
void TFrmSelFiltro::BtnCancelaFiltroClick()
{
    TFiltroParametro *p = ParametroAtivo();
    m_busca.CancelaFiltro(p ? m_rules->CDS(p) : nullptr);
    BtnAtivaFiltro->setVisible(true);
    BtnCancelaFiltro->setVisible(false);
    setWindowTitle(m_busca.Caption());
    atualizaContadores();
}

void TFrmSelFiltro::done(int r)
{
    // done can run twice, as AbreDialogoSelecao calls it again after the modal loop. The flag lets
    // Fecha run only the first time, with 1 for accepted and 2 for anything else, and it is set
    // first so that an error in Fecha does not cause a second run.
    if (!m_fechado) {
        m_fechado = true;
        m_rules->Fecha(r == QDialog::Accepted ? 1 : 2);
    }
    TFrmlibFormZelto::done(r);
}

void TFrmSelFiltro::FormKeyDown(QKeyEvent *event)
{
    // The key is accepted even when the button is hidden or disabled, so F3 on a page without the
    // register button is swallowed and goes no further.
    const auto aciona = [event](QPushButton *b) {
        event->accept();
        if (b && b->isEnabled() && b->isVisible())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F3:
        aciona(BtnCadastro);
        return;
    case Qt::Key_F4:
        aciona(BtnLimpa);
        return;
    case Qt::Key_F5:
        aciona(BtnLimpaTodos);
        return;
    case Qt::Key_F6:
        aciona(BtnSelecao);
        return;
    case Qt::Key_F7:
        aciona(BtnSelGeral);
        return;
    case Qt::Key_F8:
        aciona(BtnConfirma);
        return;
    default:
        TFrmlibFormZelto::FormKeyDown(event);
    }
}

// Sees the keys of both grids before they do. Returning true consumes a key, false lets the grid
// handle it.
bool TFrmSelFiltro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TFrmlibFormZelto::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    TFiltroParametro *p = ParametroAtivo();
    const Aba *a = aba(p);
    if (!a)
        return false;
    switch (k->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Moving through the rows ends a search in progress but keeps an active filter, so the
        // user can browse the filtered rows. The key still goes on to the grid.
        if (!m_busca.FiltroAtivo())
            reiniciaBusca();
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    // Function keys are handled here and consumed, so the same press cannot reach the form a
    // second time through the grid.
    if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) {
        FormKeyDown(k);
        return true;
    }
    QChar tecla;
    // These tests come before the general text case because Backspace, Ctrl+C and Ctrl+V can carry
    // control characters as their text. A key without text, such as Shift alone, leaves tecla null
    // and passes through.
    if (k->key() == Qt::Key_Backspace)
        tecla = BuscaSelecao::Backspace;
    else if (k->modifiers() & Qt::ControlModifier && k->key() == Qt::Key_C)
        tecla = BuscaSelecao::CtrlC;
    else if (k->modifiers() & Qt::ControlModifier && k->key() == Qt::Key_V)
        tecla = BuscaSelecao::CtrlV;
    else if (!k->text().isEmpty())
        tecla = k->text().at(0);
    if (tecla.isNull())
        return false;
    if (watched == a->grid) {
        QString copia;
        const QString area = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
        // The clipboard text goes in for a paste, and a copy comes back through copia, which is
        // put on the clipboard only if it is not empty. The counters are refreshed because a key
        // can turn the filter on or off and so change the rows.
        m_busca.BuscaTecla(m_rules->CDS(p), tecla, area, &copia);
        if (!copia.isEmpty())
            TFrmlibFormZelto::cp(copia);
        BtnAtivaFiltro->setVisible(!m_busca.FiltroAtivo());
        BtnCancelaFiltro->setVisible(m_busca.FiltroAtivo());
        setWindowTitle(m_busca.Caption());
        atualizaContadores();
        return true;
    }
    if (watched == a->sub) {
        // The subgrid search works on the window title: the current text goes in, and what is left
        // in caption becomes the new title. Filter buttons and counters are not touched.
        QString caption = windowTitle();
        PesquisaIncrementalGrid(caption, m_busca.CaptionOriginal(), tecla, m_busca.BuscaTipo, m_busca.BuscaCampo,
                                m_rules->CDSSub(p));
        setWindowTitle(caption);
        return true;
    }
    return false;
}

QColor TFrmSelFiltro::GetCorSelecao() const { return QColor(Qt::blue); }

// Takes the colour from PRS_CSE of the property dataset, and falls back to the base blue if the
// dataset is absent or closed, or the field is missing or null.
QColor TFrmSelFiltroPDV::GetCorSelecao() const
{
    if (m_propriedade && m_propriedade->Active())
        if (const TField *f = m_propriedade->FindField(QStringLiteral("PRS_CSE")); f && !f->IsNull())
            return TFrmlibFormZelto::CorDelphi(f->AsLargeInt());
    return TFrmSelFiltro::GetCorSelecao();
}

bool AbreDialogoSelecao(TButtonSelecaoPDV *b)
{
    TFrmDM *dm = b ? b->Modulo() : nullptr;
    if (!dm)
        return false;
    // Declared outside the block so that the hourglass covers only the construction and is gone
    // before the dialog waits for the user.
    std::unique_ptr<TFrmSelFiltroPDV> dialogo;
    {
        Ampulheta ampulheta;
        dialogo = std::make_unique<TFrmSelFiltroPDV>(b, dm->Conexao(), &dm->QryPropriedade());
    }
    const int r = Messages::execModal(dialogo.get());
    // The returns are written on every close, also when the box was answered without showing.
    dialogo->done(r);
    // The dialog is destroyed on return, after done has passed the outcome to the rules. False
    // therefore covers a cancelled dialog as well as a button without a module.
    return r == QDialog::Accepted;
}
