/*
 * Edits the extra columns of a grid on two levels: the title of a field row, and the joined tables
 * that supply further columns. The AddFieldsGridRules object owns the data; CDSCadastro and
 * GrdTabela are only views, redrawn by mostraCampos and mostraTabelas after a change. A field must
 * be in edit before a join can be added or altered, and while a join is being edited the field's
 * own save and cancel are off. estados derives these modes from the dataset state and
 * m_editandoTabela, so it has to run after either changes. Nothing reaches the database until
 * FormClose writes the whole setup.
 */
#include "addfieldsgrid.h"

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <framework/camposbanco.h>
#include <framework/dbgrid.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QPushButton *botaoTabela(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Inside a QDialog, push buttons are auto-default, so Enter in an edit could click one of
    // them; this switches that off.
    b->setAutoDefault(false);
    return b;
}

QToolButton *reticencias(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    return b;
}

// isVisible is also false when a parent is hidden, so a button on a tab page that is not showing
// does not count as active.
bool ativo(const QWidget *w) { return w->isEnabled() && w->isVisible(); }

} // namespace

TFrmAddFieldsGrid::TFrmAddFieldsGrid(QWidget *aOwner, TFrmDM *dm, const QHash<QString, QString> &dicField,
                                     TDBGrid *dbGrid, const QString &nameTela, const QString &tableDefault)
    : TFrmCadastro(aOwner, dm, true),
      FTableDefault(tableDefault),
      FNameTela(nameTela),
      FDBGrid(dbGrid),
      FDicField(dicField)
{
    setObjectName(QStringLiteral("FrmAddFieldsGrid"));
    setWindowTitle(QStringLiteral("Campos adicionais do grid"));
    fDesconsideraConfiguraGrid = true;
    // The grid's object name, together with the screen name, is the key of the stored setup;
    // renaming the grid object would lose touch with what was saved under the old name.
    const QString grid = FDBGrid ? FDBGrid->objectName() : QString();
    if (!dm)
        PDV_SERVICO_AUSENTE("banco de dados");
    m_rules = std::make_unique<AddFieldsGridRules>(dm->Conexao(), FNameTela, grid, FTableDefault, FDicField);

    // The list lives in memory: the rows come from the rules, not from a provider.
    CDSCadastro->SetProvider(nullptr);
    // mostraCampos appends its values by position, so the order of this table and of that value
    // list must stay the same. A new column has to be added to both.
    const struct { const char *nome; TFieldType tipo; int tamanho; const char *titulo; } campos[] = {
        {"CAMPO", ftString, 63, "Campo"},          {"DESCRICAO", ftString, 250, "Descrição"},
        {"TIPO_CAMPO", ftString, 20, "Tipo"},      {"TAMANHO", ftInteger, 0, "Tamanho"},
        {"ESCALA", ftFloat, 0, "Escala"},          {"COLUNA_ADD", ftInteger, 0, "Situação"},
        {"TITULO", ftString, 250, "Titulo grid"},  {"TABELA", ftString, 63, "Tabela"},
        {"ALIAS_TAB", ftString, 30, "Alias"}};
    for (const auto &c : campos)
        CDSCadastro->AddField(QLatin1String(c.nome), c.tipo, c.tamanho)->SetDisplayLabel(QString::fromUtf8(c.titulo));
    CDSCadastro->CreateDataSet();

    auto *filtro = new QWidget(TabPesquisa);
    auto *lf = new QHBoxLayout(filtro);
    lf->setContentsMargins(0, 0, 0, 0);
    CmbFiltro = new QComboBox(filtro);
    CmbFiltro->setObjectName(QStringLiteral("CmbFiltro"));
    CmbFiltro->addItems({QStringLiteral("Campos já adicionados na grid"), QStringLiteral("Campos editados"),
                         QStringLiteral("Ambos")});
    // Index 2 shows every row. It is set before the signal is connected, so CmbFiltroChange does
    // not run during construction.
    CmbFiltro->setCurrentIndex(2);
    lf->addWidget(CmbFiltro);
    const struct { const char *cor; const char *texto; } legendas[] = {
        {"fuchsia", "Campos já dicionados na grid"}, {"green", "Campos editados"}, {"blue", "Campos já configurados"}};
    for (const auto &l : legendas) {
        auto *lbl = new QLabel(QString::fromUtf8(l.texto), filtro);
        lbl->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(l.cor)));
        lf->addWidget(lbl);
    }
    lf->addStretch();
    // The cast relies on the base form giving TabPesquisa a QVBoxLayout; index 0 puts the filter
    // bar above the list.
    static_cast<QVBoxLayout *>(TabPesquisa->layout())->insertWidget(0, filtro);

    auto *lc = new QVBoxLayout(TabCadastro);
    auto *form = new QFormLayout;
    EdtTitulo = new QLineEdit(TabCadastro);
    EdtTitulo->setObjectName(QStringLiteral("EdtTitulo"));
    EdtTitulo->setMaxLength(250);
    form->addRow(QStringLiteral("Titulo grid"), EdtTitulo);
    lc->addLayout(form);

    PagTabela = new QTabWidget(TabCadastro);
    PagTabela->setObjectName(QStringLiteral("PagTabela"));
    TabLigacao = new QWidget;
    TabLigacao->setObjectName(QStringLiteral("TabLigacao"));
    PagTabela->addTab(TabLigacao, QStringLiteral("Tabelas de ligação"));
    lc->addWidget(PagTabela, 1);
    auto *lt = new QVBoxLayout(TabLigacao);
    GrdTabela = new QTableWidget(0, 5, TabLigacao);
    GrdTabela->setObjectName(QStringLiteral("GrdTabela"));
    GrdTabela->setHorizontalHeaderLabels({QStringLiteral("Alias"), QStringLiteral("Campos"), QStringLiteral("Tabela"),
                                          QStringLiteral("Campos ligação"), QStringLiteral("Campos add")});
    GrdTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdTabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lt->addWidget(GrdTabela, 1);
    auto *painel = new QWidget(TabLigacao);
    painel->setObjectName(QStringLiteral("PnlTabela"));
    auto *lp = new QFormLayout(painel);
    // edt and btn are references to the member pointers, so each call both builds a row of the
    // panel and fills in the two members passed to it.
    auto linha = [&](const QString &titulo, QLineEdit *&edt, const char *nomeEdt, QToolButton *&btn, const char *nomeBtn) {
        auto *w = new QWidget(painel);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        edt = new QLineEdit(w);
        edt->setObjectName(QLatin1String(nomeEdt));
        btn = reticencias(w, nomeBtn);
        l->addWidget(edt);
        l->addWidget(btn);
        lp->addRow(titulo, w);
    };
    linha(QStringLiteral("Tabela ligação"), EdtTabela, "EdtTabela", BtnPesTabela, "BtnPesTabela");
    linha(QStringLiteral("Campos"), EdtCampos, "EdtCampos", BtnPesCampos, "BtnPesCampos");
    linha(QStringLiteral("Campos ligação"), EdtCamposLigacao, "EdtCamposLigacao", BtnPesCamposLigacao,
          "BtnPesCamposLigacao");
    // The key lists come from the column picker only.
    EdtCampos->setReadOnly(true);
    EdtCamposLigacao->setReadOnly(true);
    lt->addWidget(painel);
    auto *botoes = new QWidget(TabLigacao);
    auto *lb = new QHBoxLayout(botoes);
    BtnIncluiTab = botaoTabela(botoes, "BtnIncluiTab", QStringLiteral("F2-Inclui"));
    BtnAlteraTab = botaoTabela(botoes, "BtnAlteraTab", QStringLiteral("F3-Altera"));
    BtnExcluiTab = botaoTabela(botoes, "BtnExcluiTab", QStringLiteral("F4-Exclui"));
    BtnGravaTab = botaoTabela(botoes, "BtnGravaTab", QStringLiteral("F8-Grava"));
    BtnCancelaTab = botaoTabela(botoes, "BtnCancelaTab", QStringLiteral("Cancela"));
    BtnAddColuna = botaoTabela(botoes, "BtnAddColuna", QStringLiteral("F7-Add coluna"));
    lb->addStretch();
    for (QPushButton *b : {BtnIncluiTab, BtnAlteraTab, BtnExcluiTab, BtnGravaTab, BtnCancelaTab, BtnAddColuna})
        lb->addWidget(b);
    lt->addWidget(botoes);

    connect(BtnIncluiTab, &QPushButton::clicked, this, &TFrmAddFieldsGrid::BtnIncluiTabClick);
    connect(BtnAlteraTab, &QPushButton::clicked, this, &TFrmAddFieldsGrid::BtnAlteraTabClick);
    connect(BtnExcluiTab, &QPushButton::clicked, this, &TFrmAddFieldsGrid::BtnExcluiTabClick);
    connect(BtnGravaTab, &QPushButton::clicked, this, &TFrmAddFieldsGrid::BtnGravaTabClick);
    connect(BtnCancelaTab, &QPushButton::clicked, this, &TFrmAddFieldsGrid::BtnCancelaTabClick);
    connect(BtnAddColuna, &QPushButton::clicked, this, &TFrmAddFieldsGrid::BtnAddColunaClick);
    connect(BtnPesTabela, &QToolButton::clicked, this, &TFrmAddFieldsGrid::BtnPesTabelaClick);
    connect(BtnPesCampos, &QToolButton::clicked, this, &TFrmAddFieldsGrid::BtnPesCamposClick);
    connect(BtnPesCamposLigacao, &QToolButton::clicked, this, &TFrmAddFieldsGrid::BtnPesCamposLigacaoClick);
    // editingFinished comes on Enter as well as on leaving the field, so EdtTabelaExit compares
    // texts to tell a real change from a repeat.
    connect(EdtTabela, &QLineEdit::editingFinished, this, &TFrmAddFieldsGrid::EdtTabelaExit);
    connect(CmbFiltro, &QComboBox::currentIndexChanged, this, &TFrmAddFieldsGrid::CmbFiltroChange);
    // After the base's own handler, so these states win.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estados(); });
    connect(PagPrincipal, &QTabWidget::currentChanged, this, [this] { estados(); });

    // The rules must be loaded before the two lists are drawn from them, and estados comes last
    // because it looks at the number of join rows.
    m_rules->Carrega();
    mostraCampos();
    mostraTabelas();
    CriaTela();
    estados();
}

// Rebuilds all field rows from the rules. The current row is remembered by its CAMPO, since row
// numbers can shift when joined columns are added, and it is looked up again afterwards.
void TFrmAddFieldsGrid::mostraCampos()
{
    const QString atual = CDSCadastro->IsEmpty() ? QString() : CDSCadastro->FieldByName(QStringLiteral("CAMPO"))->AsString();
    CDSCadastro->DisableControls();
    CDSCadastro->EmptyDataSet();
    // A title that was never set is a null string and goes in as a null value, which keeps it
    // apart from a title that was set to empty text.
    for (const CampoEditor &c : m_rules->campos)
        CDSCadastro->AppendRecord({c.campo, c.descricao, c.tipoCampo, c.tamanho, c.escala, c.colunaAdd,
                                   c.titulo.isNull() ? QVariant() : QVariant(c.titulo), c.tabela, c.aliasTab});
    CDSCadastro->First();
    if (!atual.isEmpty())
        CDSCadastro->Locate(QStringLiteral("CAMPO"), atual);
    CDSCadastro->EnableControls();
}

// Redraws the joins and keeps the selection within range. With row 2 selected out of three and one
// row deleted, the count becomes 2 and the clamp gives row 1; with no selection, -1 becomes 0. An
// empty list is left without a current cell, as the clamp needs at least one row.
void TFrmAddFieldsGrid::mostraTabelas()
{
    const int atual = GrdTabela->currentRow();
    GrdTabela->setRowCount(int(m_rules->tabelas.size()));
    for (int i = 0; i < m_rules->tabelas.size(); ++i) {
        const TabelaLigacaoEditor &t = m_rules->tabelas[i];
        // The order of these five values must follow the header labels set in the constructor.
        const QString valores[] = {t.alias, t.campos, t.tabela, t.camposLigacao, t.camposAdd};
        for (int c = 0; c < 5; ++c)
            GrdTabela->setItem(i, c, new QTableWidgetItem(valores[c]));
    }
    if (GrdTabela->rowCount() > 0)
        GrdTabela->setCurrentCell(std::clamp(atual, 0, GrdTabela->rowCount() - 1), 0);
}

// Sets the buttons for three modes. When browsing, all save, cancel and join buttons are off. With
// a field in edit, its save and cancel work, F2-Inclui of the joins works, and the other join
// actions also need a row. With a join in edit, only the join's save and cancel remain, so a field
// cannot be saved around a half-entered join.
void TFrmAddFieldsGrid::estados()
{
    const bool editandoCampo = CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
    // Field rows come from the rules, not from the user, so the base form's insert and delete stay
    // off in every mode.
    BtnInclui->setEnabled(false);
    BtnExclui->setEnabled(false);
    BtnGrava->setEnabled(editandoCampo && !m_editandoTabela);
    BtnCancela->setEnabled(editandoCampo && !m_editandoTabela);
    const bool navegando = editandoCampo && !m_editandoTabela;
    BtnIncluiTab->setEnabled(navegando);
    const bool temLinha = GrdTabela->rowCount() > 0;
    BtnAlteraTab->setEnabled(navegando && temLinha);
    BtnExcluiTab->setEnabled(navegando && temLinha);
    BtnAddColuna->setEnabled(navegando && temLinha);
    BtnGravaTab->setEnabled(m_editandoTabela);
    BtnCancelaTab->setEnabled(m_editandoTabela);
    // EdtCampos and EdtCamposLigacao are not in this list because they are read-only in any mode;
    // their picker buttons are what gets locked.
    for (QWidget *w : {static_cast<QWidget *>(EdtTabela), static_cast<QWidget *>(BtnPesTabela),
                       static_cast<QWidget *>(BtnPesCampos), static_cast<QWidget *>(BtnPesCamposLigacao)})
        w->setEnabled(m_editandoTabela);
    // The join list is locked during an edit so that the selected row cannot move away from the
    // row held in m_linhaTabela.
    GrdTabela->setEnabled(!m_editandoTabela);
    EdtTitulo->setEnabled(editandoCampo && !m_editandoTabela);
}

// Index 0 keeps rows with COLUNA_ADD 1 and index 1 those with 2. Index 2 also sets the second
// filter text, but filtering is switched off, so all rows show.
void TFrmAddFieldsGrid::CmbFiltroChange()
{
    const int i = CmbFiltro->currentIndex();
    CDSCadastro->SetFilter(i == 0 ? QStringLiteral("COLUNA_ADD = 1") : QStringLiteral("COLUNA_ADD = 2"));
    CDSCadastro->SetFiltered(i == 0 || i == 1);
}

void TFrmAddFieldsGrid::BtnAlteraClick()
{
    // With no row there is no field whose title could be edited, for example when the filter
    // leaves the list empty.
    if (CDSCadastro->IsEmpty())
        return;
    TFrmCadastro::BtnAlteraClick();
    // The title box is not bound to the dataset, so its text is copied in by hand here and handed
    // to the rules by BtnGravaClick.
    EdtTitulo->setText(CDSCadastro->FieldByName(QStringLiteral("TITULO"))->AsString());
    EdtTitulo->setFocus();
    EdtTitulo->setCursorPosition(int(EdtTitulo->text().size()));
    estados();
}

// Saves the title through the rules instead of posting the row. The dataset's edit state serves
// only as a mode: the field name is read while the row is current, the edit is cancelled, and
// mostraCampos then rebuilds the rows with the new title and any joined columns.
void TFrmAddFieldsGrid::BtnGravaClick()
{
    if (CDSCadastro->State() != dsEdit)
        return;
    const QString campo = CDSCadastro->FieldByName(QStringLiteral("CAMPO"))->AsString();
    CDSCadastro->Cancel();
    try {
        m_rules->GravaCampo(campo, EdtTitulo->text());
    } catch (const FbError &) {
        Messages::caughtError();
    }
    mostraCampos();
    // The base class's save is not called, so the way back to the search page is done here.
    SetPaginaPesquisa();
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    estados();
}

void TFrmAddFieldsGrid::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    estados();
}

// Opens the join panel for a row, or for a new join when linha is -1, which starts from empty
// values. The panel works on copies: the rules change only in BtnGravaTabClick.
void TFrmAddFieldsGrid::editaTabela(int linha)
{
    m_linhaTabela = linha;
    const TabelaLigacaoEditor t = linha >= 0 ? m_rules->tabelas.value(linha) : TabelaLigacaoEditor{};
    EdtTabela->setText(t.tabela);
    EdtCampos->setText(t.campos);
    EdtCamposLigacao->setText(t.camposLigacao);
    // The panel has no box for the added columns, so they are carried in this member; without it,
    // altering a join would drop them on saving.
    m_camposAdd = t.camposAdd;
    // Remembering the name now keeps EdtTabelaExit from clearing the link columns when the user
    // leaves the field unchanged.
    m_tabelaAntes = t.tabela;
    m_editandoTabela = true;
    estados();
    EdtTabela->setFocus();
}

void TFrmAddFieldsGrid::BtnIncluiTabClick() { editaTabela(-1); }

void TFrmAddFieldsGrid::BtnAlteraTabClick()
{
    if (GrdTabela->currentRow() >= 0)
        editaTabela(GrdTabela->currentRow());
}

void TFrmAddFieldsGrid::BtnExcluiTabClick()
{
    // The row test comes first, so no question is asked when nothing is selected.
    if (GrdTabela->currentRow() < 0 || !Messages::confirm(QStringLiteral("Confirma a exclusão?")))
        return;
    m_rules->ExcluiTabela(GrdTabela->currentRow());
    mostraTabelas();
    estados();
}

// Stores the panel as a join and leaves edit mode only on success. An unknown table name opens the
// table picker; a refusal from the rules is shown, and the user is taken to the first empty item
// in the order table, columns, link columns. In both cases the user has to save again.
void TFrmAddFieldsGrid::BtnGravaTabClick()
{
    // Only a user table may be joined: its name goes into the grid's query.
    if (!EdtTabela->text().trimmed().isEmpty() && !m_rules->TabelaValida(EdtTabela->text())) {
        BtnPesTabelaClick();
        return;
    }
    // The alias is left empty because GravaTabela derives it from the table name.
    const TabelaLigacaoEditor t{QString(), EdtCampos->text(), EdtTabela->text(), EdtCamposLigacao->text(), m_camposAdd};
    const QString recusa = m_rules->GravaTabela(m_linhaTabela, t);
    if (!recusa.isEmpty()) {
        Messages::information(recusa);
        if (EdtTabela->text().trimmed().isEmpty())
            EdtTabela->setFocus();
        else if (EdtCampos->text().trimmed().isEmpty())
            BtnPesCamposClick();
        else if (EdtCamposLigacao->text().trimmed().isEmpty())
            BtnPesCamposLigacaoClick();
        return;
    }
    m_editandoTabela = false;
    // A new join is appended, so its row is the last one: with two joins before, the size is now 3
    // and the row is 2. Selecting it lets the user go straight on to F7-Add coluna.
    if (m_linhaTabela < 0)
        m_linhaTabela = int(m_rules->tabelas.size()) - 1;
    mostraTabelas();
    GrdTabela->setCurrentCell(m_linhaTabela, 0);
    estados();
}

// The rules were not touched during the edit, so dropping the mode is enough to undo it; the texts
// left in the panel are replaced by the next editaTabela.
void TFrmAddFieldsGrid::BtnCancelaTabClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja cancelar o item?")))
        return;
    m_editandoTabela = false;
    mostraTabelas();
    estados();
}

// Runs the column picker for one table, with the given list as its starting choice. On cancel it
// returns that same list and sets ok to false, so callers can leave their data alone.
QString TFrmAddFieldsGrid::escolheColunas(const QString &tabela, const QString &campos, bool *ok)
{
    TFrmCamposBanco picker(this, Modulo(), tabela, campos);
    *ok = Messages::execModal(&picker) == QDialog::Accepted;
    return *ok ? picker.GetCamposAdicionado() : campos;
}

// Chooses which columns a saved join adds to the grid. It writes straight into the selected join
// without opening the panel; the columns become field rows only when the field is saved, through
// GravaCampo.
void TFrmAddFieldsGrid::BtnAddColunaClick()
{
    const int linha = GrdTabela->currentRow();
    if (linha < 0 || linha >= m_rules->tabelas.size())
        return;
    // This reference points into the rules' list, so the list must not grow or shrink until the
    // choice has been stored.
    TabelaLigacaoEditor &t = m_rules->tabelas[linha];
    if (!m_rules->TabelaValida(t.tabela))
        return;
    bool ok = false;
    const QString escolha = escolheColunas(t.tabela, t.camposAdd, &ok);
    if (ok) {
        t.camposAdd = escolha;
        mostraTabelas();
    }
}

// Reacts to a typed table name. The link columns belong to the previous table, so a change clears
// them, and a name that is not valid brings up the picker.
void TFrmAddFieldsGrid::EdtTabelaExit()
{
    if (!m_editandoTabela || EdtTabela->text() == m_tabelaAntes)
        return;
    // Updated before the picker opens, so a second editingFinished for the same text returns at
    // once and does not open it again.
    m_tabelaAntes = EdtTabela->text();
    EdtCamposLigacao->clear();
    if (!EdtTabela->text().trimmed().isEmpty() && !m_rules->TabelaValida(EdtTabela->text()))
        BtnPesTabelaClick();
}

void TFrmAddFieldsGrid::BtnPesTabelaClick()
{
    TFrmPesTabelaBanco pes(this, Modulo(), FTableDefault);
    // An accepted dialog is not enough: its list may be closed or empty, and then there is no row
    // to read.
    if (Messages::execModal(&pes) == QDialog::Accepted && pes.CDSCadastro->Active() && !pes.CDSCadastro->IsEmpty()) {
        EdtTabela->setText(pes.CDSCadastro->FieldByName(QStringLiteral("TABELA"))->AsString().trimmed());
        // setText does not emit editingFinished, so the steps of EdtTabelaExit, remembering the
        // name and clearing the link columns, are repeated here.
        m_tabelaAntes = EdtTabela->text();
        EdtCamposLigacao->clear();
    }
    EdtTabela->setFocus();
}

void TFrmAddFieldsGrid::BtnPesCamposClick()
{
    bool ok = false;
    // These are the main table's side of the join, so the picker lists FTableDefault, while
    // BtnPesCamposLigacaoClick lists the joined table.
    const QString escolha = escolheColunas(FTableDefault, EdtCampos->text(), &ok);
    if (ok)
        EdtCampos->setText(escolha);
}

void TFrmAddFieldsGrid::BtnPesCamposLigacaoClick()
{
    if (EdtTabela->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar a tabela de ligação!"));
        EdtTabela->setFocus();
        return;
    }
    if (!m_rules->TabelaValida(EdtTabela->text()))
        return;
    bool ok = false;
    const QString escolha = escolheColunas(EdtTabela->text().trimmed(), EdtCamposLigacao->text(), &ok);
    if (ok)
        EdtCamposLigacao->setText(escolha);
}

// Shares the function keys between the field buttons of the base form and the join buttons. A join
// button gets its key only on the join page and only while the base button for that key is
// inactive. F8, for example, saves the field while BtnGrava is enabled; once a join is in edit,
// estados disables BtnGrava and F8 saves the join.
void TFrmAddFieldsGrid::FormKeyDown(QKeyEvent *event)
{
    const bool naTabela = PagPrincipal->currentWidget() == TabCadastro && PagTabela->currentWidget() == TabLigacao;
    if (event->modifiers() == Qt::NoModifier && naTabela) {
        QPushButton *alvo = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: alvo = ativo(BtnInclui) ? nullptr : BtnIncluiTab; break;
        case Qt::Key_F3: alvo = ativo(BtnAltera) ? nullptr : BtnAlteraTab; break;
        case Qt::Key_F4: alvo = ativo(BtnExclui) ? nullptr : BtnExcluiTab; break;
        case Qt::Key_F8: alvo = ativo(BtnGrava) ? nullptr : BtnGravaTab; break;
        case Qt::Key_F7: alvo = BtnAddColuna; break;
        default: break;
        }
        if (alvo && ativo(alvo)) {
            event->accept();
            alvo->click();
            return;
        }
    }
    // Escape first ends an open join edit, with its question; otherwise the key goes on to the
    // base form.
    if (event->key() == Qt::Key_Escape && m_editandoTabela && ativo(BtnCancelaTab)) {
        event->accept();
        BtnCancelaTab->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

void TFrmAddFieldsGrid::FormClose()
{
    // Written whatever the user did, once per editor.
    if (!m_gravou) {
        // Set before writing, so closing again does not repeat the write even when the first
        // attempt failed.
        m_gravou = true;
        try {
            m_rules->Grava();
        } catch (const FbError &) {
            Messages::caughtError();
        }
    }
    TFrmCadastro::FormClose();
}
