/*
 * Builds one tab per offered kind, each with a grid over a dataset owned by the rules object, and
 * turns clicks, buttons and keys into calls on that object. The rules open their datasets first,
 * since the grid columns are derived from the loaded fields. Tab index and m_ordem run in
 * parallel, and TipoAtivo uses this to tell every handler which kind it acts on. The sort column
 * of a page lives in its dataset's Tag, which also decides the field that typed characters search.
 * Results are computed on confirmation, before the dialog is accepted.
 */
#include "selecaoform.h"

#include <core/gridhelpers.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formhelpers.h>
#include <framework/gridlayout.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Gives the grid of GpoEcon the object name DBGGrupoEconomico, while its tab and labels keep
// aba.nome, as in TabGpoEcon. Code that finds widgets by object name has to follow this exception.
QString nomeGrade(const AbaSelecao &aba)
{
    return aba.tipo == TipoSelecao::GpoEcon ? QStringLiteral("GrupoEconomico") : aba.nome;
}

} // namespace

TFrmSelecao::TFrmSelecao(QWidget *aOwner, TFiltro *filtro, FbDatabase &db) : TFrmlibFormZelto(aOwner)
{
    setObjectName(QStringLiteral("FrmSelecao"));
    setWindowTitle(QStringLiteral("Seleção"));
    resize(1010, 609);
    // filtro is dereferenced here, so it must not be null. Cria has to run before the loop below,
    // which reads datasets and counts from the rules.
    m_rules = std::make_unique<SelecaoFormRules>(*filtro, db);
    m_rules->Cria();

    auto *layout = new QVBoxLayout(this);
    PagSelecao = new QTabWidget(this);
    PagSelecao->setObjectName(QStringLiteral("PagSelecao"));
    layout->addWidget(PagSelecao);
    for (const AbaSelecao &aba : AbasSelecao()) {
        if (!m_rules->Visivel(aba.tipo))
            continue;
        auto *tab = new QWidget(PagSelecao);
        tab->setObjectName(QStringLiteral("Tab") + aba.nome);
        auto *v = new QVBoxLayout(tab);
        auto *grid = new TDBGrid(tab);
        grid->setObjectName(QStringLiteral("DBG") + nomeGrade(aba));
        grid->SetDataSource(m_rules->CDS(aba.tipo));
        grid->installEventFilter(this);
        colunas(grid);
        // Filled for the same kinds as m_ordem, which is why FormShow can use Grid(m_ordem[i])
        // without a null test.
        m_grids.insert(int(aba.tipo), grid);
        if (aba.tipo == TipoSelecao::Grupo) {
            auto *h = new QHBoxLayout;
            h->addWidget(new QLabel(QStringLiteral("Situação"), tab));
            CBSituacao = new QComboBox(tab);
            CBSituacao->setObjectName(QStringLiteral("CBSituacao"));
            CBSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
            CBSituacao->setCurrentIndex(2);
            h->addWidget(CBSituacao);
            h->addStretch();
            v->addLayout(h);
            auto *grades = new QHBoxLayout;
            grades->addWidget(grid, 3);
            DBGSubGrupo = new TDBGrid(tab);
            DBGSubGrupo->setObjectName(QStringLiteral("DBGSubGrupo"));
            DBGSubGrupo->setVisible(m_rules->ComSubGrupo());
            // The rules create this dataset when the filter works with subgroups; otherwise it is
            // null and the hidden grid stays without a source.
            if (m_rules->CDSSubGrupo()) {
                DBGSubGrupo->SetDataSource(m_rules->CDSSubGrupo());
                m_rules->FiltraSubGrupos();
                colunas(DBGSubGrupo);
                // Moving to another group shows that group's subgroups. Walks that disable the
                // controls, such as the group loop in Confirma, are ignored, because the rules
                // have lifted the filter for them and setting it again would interfere.
                connect(m_rules->CDS(TipoSelecao::Grupo), &TClientDataSet::currentChanged, this, [this](int) {
                    if (!m_rules->CDS(TipoSelecao::Grupo)->ControlsDisabled())
                        m_rules->FiltraSubGrupos();
                });
            }
            // Marking a subgroup can also mark or unmark its group, so the group counter is
            // refreshed.
            connect(DBGSubGrupo, &TDBGrid::dataDoubleClicked, this, [this]() {
                m_rules->MarcaSubGrupo();
                contadores();
            });
            grades->addWidget(DBGSubGrupo, 2);
            v->addLayout(grades);
            connect(CBSituacao, &QComboBox::currentIndexChanged, this, [this](int i) {
                if (TipoAtivo() != TipoSelecao::Grupo)
                    return;
                // Reopens the group query, and the subgroups with it when they are in use. The
                // marks are read again from the filter record, so the subgroup filter and the
                // counter must be renewed afterwards.
                m_rules->SetSituacaoGrupo(i);
                m_rules->FiltraSubGrupos();
                contadores();
            });
        } else {
            v->addWidget(grid);
        }
        // These two kinds get no counters and hence no entry in m_lblTotSel; code that uses the
        // map tests for a null label.
        if (aba.tipo != TipoSelecao::Estado && aba.tipo != TipoSelecao::FormaPagto) {
            auto *h = new QHBoxLayout;
            h->addWidget(new QLabel(QStringLiteral("Total de registros:"), tab));
            auto *tot = new QLabel(QString::number(m_rules->CDS(aba.tipo)->RecordCount()), tab);
            tot->setObjectName(QStringLiteral("LblTot") + aba.nome);
            h->addWidget(tot);
            h->addWidget(new QLabel(QStringLiteral("Registros selecionados:"), tab));
            auto *sel = new QLabel(QString::number(m_rules->Marcados(aba.tipo)), tab);
            sel->setObjectName(QStringLiteral("LblTotSel") + aba.nome);
            h->addWidget(sel);
            h->addStretch();
            v->addLayout(h);
            m_lblTotSel.insert(int(aba.tipo), sel);
        }
        connect(grid, &TDBGrid::titleClicked, this, [this, grid](int c) { ordena(grid, c); });
        connect(grid, &TDBGrid::dataDoubleClicked, this, &TFrmSelecao::BtnSelecaoClick);
        // A single click toggles the row when it lands on the mark column; elsewhere it just moves
        // the cursor.
        connect(grid, &QAbstractItemView::clicked, this, [this, grid](const QModelIndex &i) {
            const TField *f = grid->ColumnField(i.column());
            if (f && f->FieldName() == QLatin1String("MARCSQL"))
                BtnSelecaoClick();
        });
        PagSelecao->addTab(tab, aba.titulo);
        // Must be appended together with addTab, and skipped kinds add to neither, so that tab i
        // is kind m_ordem[i].
        m_ordem << aba.tipo;
    }

    auto *botoes = new QHBoxLayout;
    BtnLimpa = botaoBarra(this, botoes, QStringLiteral("BtnLimpa"), QStringLiteral("F4-Limpa"));
    BtnLimpaGeral = botaoBarra(this, botoes, QStringLiteral("BtnLimpaGeral"), QStringLiteral("F5-Limpa geral"));
    BtnSelecao = botaoBarra(this, botoes, QStringLiteral("BtnSelecao"), QStringLiteral("F6-Seleção"));
    BtnSelGeral = botaoBarra(this, botoes, QStringLiteral("BtnSelGeral"), QStringLiteral("F7-Seleção geral"));
    BtnConfirma = botaoBarra(this, botoes, QStringLiteral("BtnConfirma"), QStringLiteral("F8-Confirma"));
    BtnCancela = botaoBarra(this, botoes, QStringLiteral("BtnCancela"), QStringLiteral("Cancela"));
    layout->addLayout(botoes);
    connect(BtnLimpa, &QPushButton::clicked, this, &TFrmSelecao::BtnLimpaClick);
    connect(BtnLimpaGeral, &QPushButton::clicked, this, &TFrmSelecao::BtnLimpaGeralClick);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmSelecao::BtnSelecaoClick);
    connect(BtnSelGeral, &QPushButton::clicked, this, &TFrmSelecao::BtnSelGeralClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmSelecao::BtnConfirmaClick);
    // Cancel goes straight to reject without Confirma, so no new result is built.
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(PagSelecao, &QTabWidget::currentChanged, this, [this](int) {
        setWindowTitle(QStringLiteral("Seleção"));
        entraAba();
    });
    // The first addTab changed the current page before the signal above was connected, so the
    // initial page is entered by hand.
    entraAba();
}

TFrmSelecao::~TFrmSelecao() = default;

// With no tab the index is -1 and the answer falls back to Cliente, which may have no page. Grid
// then returns null, and callers have to allow for that.
TipoSelecao TFrmSelecao::TipoAtivo() const
{
    const int i = PagSelecao->currentIndex();
    return i >= 0 && i < m_ordem.size() ? m_ordem[i] : TipoSelecao::Cliente;
}

void TFrmSelecao::colunas(TDBGrid *grid)
{
    TClientDataSet *ds = grid->DataSource();
    if (!ds || !ds->Active())
        return;
    QList<TColumn> cols;
    // The mark is column 0, so data columns count from 1, and so do the sort columns kept in Tag.
    // Hidden keys take no number: for Modelo, MDL_COD is skipped and column 1 is MDL_CCP.
    cols << TColumn{QStringLiteral("MARCSQL"), QString(), 0, true};
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const QString n = ds->Fields(i)->FieldName();
        // Keys that the lists use but the user does not read stay loaded and hidden.
        if (n == QLatin1String("MARCSQL") || n == QLatin1String("PRO_COD") || n == QLatin1String("MDL_COD")
            || n == QLatin1String("EST_REG") || n == QLatin1String("SGR_GRU")
            || (n == QLatin1String("FUN_COD") && ds->FindField(QStringLiteral("FUN_INF"))))
            continue;
        cols << TColumn{n, ds->Fields(i)->DisplayLabel(), 0, true};
    }
    grid->SetColumns(cols);
}

// Shows the number of marked rows of the active page; a kind without a counter label is passed
// over.
void TFrmSelecao::contadores()
{
    const TipoSelecao t = TipoAtivo();
    if (QLabel *l = m_lblTotSel.value(int(t)))
        l->setText(QString::number(m_rules->Marcados(t)));
}

// Points the incremental search at the column the page is sorted by. A Tag beyond the last column
// falls back to 1, the first data column. The search is called with a null character, and the
// title is then reset so that no text from the previous page remains.
void TFrmSelecao::entraAba()
{
    TDBGrid *grid = Grid(TipoAtivo());
    TClientDataSet *ds = grid ? grid->DataSource() : nullptr;
    if (!ds || !ds->Active())
        return;
    const int c = ds->Tag() < grid->ColumnCount() ? ds->Tag() : 1;
    if (TField *f = grid->ColumnField(c)) {
        m_buscaCampo = f->FieldName();
        m_buscaTipo = f->DataType();
    }
    QString caption = windowTitle();
    PesquisaIncremental(ds, caption, QChar(), m_buscaTipo, m_buscaCampo);
    setWindowTitle(QStringLiteral("Seleção"));
}

// Sorting by a title also makes that column the search field. The mark column and calculated
// fields are refused. Saving the column in Tag lets entraAba and FormShow return to it.
void TFrmSelecao::ordena(TDBGrid *grid, int coluna)
{
    TField *f = grid->ColumnField(coluna);
    TClientDataSet *ds = grid->DataSource();
    if (!f || !ds || f->Calculated() || f->FieldName() == QLatin1String("MARCSQL"))
        return;
    m_buscaCampo = f->FieldName();
    m_buscaTipo = f->DataType();
    OrdenaDataSet(*ds, f->FieldName(), 0, QString(), 0);
    grid->SetSortColumn(coluna);
    grid->SetSelectedIndex(coluna);
    ds->SetTag(coluna);
    setWindowTitle(QStringLiteral("Seleção"));
}

void TFrmSelecao::FormShow()
{
    TFrmlibFormZelto::FormShow();
    for (int i = 0; i < m_ordem.size(); ++i) {
        TDBGrid *g = Grid(m_ordem[i]);
        TClientDataSet *ds = g->DataSource();
        if (ds && ds->Active()) {
            const int c = ds->Tag() < g->ColumnCount() ? ds->Tag() : 1;
            if (TField *f = g->ColumnField(c)) {
                OrdenaDataSet(*ds, f->FieldName(), 0, QString(), 1);
                g->SetSortColumn(c);
            }
            // Puts the cursor on the first row of the new order.
            ds->First();
        }
    }
    if (!m_ordem.isEmpty()) {
        PagSelecao->setCurrentIndex(0);
        Grid(m_ordem.first())->setFocus();
        // setCurrentIndex emits nothing if page 0 is already current, so the page is entered
        // explicitly.
        entraAba();
    }
}

void TFrmSelecao::BtnLimpaClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja Limpar a Seleção?")))
        return;
    m_rules->Limpa(TipoAtivo());
    // The counter goes blank rather than to 0 until the next contadores call.
    if (QLabel *l = m_lblTotSel.value(int(TipoAtivo())))
        l->clear();
}

void TFrmSelecao::BtnLimpaGeralClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja Limpar todas as Seleções?")))
        return;
    m_rules->LimpaGeral();
    for (QLabel *l : m_lblTotSel)
        l->clear();
}

// Marca toggles the current row and returns a text when the limit refuses it. Focus goes back to
// the grid because the search keys are caught there by eventFilter.
void TFrmSelecao::BtnSelecaoClick()
{
    const QString mensagem = m_rules->Marca(TipoAtivo());
    if (!mensagem.isEmpty())
        Messages::information(mensagem);
    contadores();
    if (TDBGrid *g = Grid(TipoAtivo()))
        g->setFocus();
}

void TFrmSelecao::BtnSelGeralClick()
{
    m_rules->SelecionaGeral(TipoAtivo());
    contadores();
}

void TFrmSelecao::BtnConfirmaClick()
{
    // Has to come before accept, since the caller reads the texts as soon as the dialog returns.
    m_rules->Confirma();
    accept();
}

// Maps F4 to F8 to the buttons, so a key and a click share one path and a disabled button also
// blocks its key. Other keys go to the base form.
void TFrmSelecao::FormKeyDown(QKeyEvent *event)
{
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_F4: b = BtnLimpa; break;
    case Qt::Key_F5: b = BtnLimpaGeral; break;
    case Qt::Key_F6: b = BtnSelecao; break;
    case Qt::Key_F7: b = BtnSelGeral; break;
    case Qt::Key_F8: b = BtnConfirma; break;
    default:
        TFrmlibFormZelto::FormKeyDown(event);
        return;
    }
    event->accept();
    if (b->isEnabled())
        b->click();
}

// Watches the page grids and sees their keys first. Returning true consumes the key; returning
// false lets the grid handle it.
bool TFrmSelecao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TFrmlibFormZelto::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    TDBGrid *grid = qobject_cast<TDBGrid *>(watched);
    if (!grid)
        return false;
    if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) {
        FormKeyDown(k);
        // The key has been handled by FormKeyDown; letting it continue could run the same action
        // twice.
        return true;
    }
    if (k->key() == Qt::Key_Escape)
        return false;
    QString caption = windowTitle();
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        // An arrow reaches the search as a null character, then goes on to the grid so the cursor
        // still moves.
        PesquisaIncremental(grid->DataSource(), caption, QChar(), m_buscaTipo, m_buscaCampo);
        setWindowTitle(caption);
        return false;
    }
    // Backspace becomes character 8 and Enter 13, whichever Enter key was used. Keys without text,
    // such as Shift or Home, give a null character and are left to the grid.
    const QChar tecla = k->key() == Qt::Key_Backspace ? QChar(8) : k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter
        ? QChar(13)
        : (k->text().isEmpty() ? QChar() : k->text().at(0));
    if (tecla.isNull())
        return false;
    PesquisaIncremental(grid->DataSource(), caption, tecla, m_buscaTipo, m_buscaCampo);
    setWindowTitle(caption);
    // Consumed here, so the item view's own keyboard search does not also react to the character.
    return true;
}
