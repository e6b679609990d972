/*
 * Dialog that lists the connections in a grid and edits one row at a time in a tab below it. A
 * button or function key calls its handler, the handler asks m_rules to act on the shared dataset,
 * and SetStatus then sets the controls from the resulting state. The two line edits are not bound
 * to the dataset: SetStatus fills them when the panel is shown, and their text reaches the row
 * only through BtnGravaClick.
 */
#include "conexao.h"

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/messages.h>
#include <platform/roots.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmConexao::TFrmConexao(TClientDataSet &CDSConexao, QWidget *parent)
    : TFrmlibFormZelto(parent), m_cds(CDSConexao), m_rules(CDSConexao)
{
    setObjectName(QStringLiteral("FrmConexao"));
    setWindowTitle(QStringLiteral("Conexão"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    DBGConexao = new QTableView(this);
    DBGConexao->setObjectName(QStringLiteral("DBGConexao"));
    m_model = new TDataSetModel(&m_cds, this);
    DBGConexao->setModel(m_model);
    // setModel() gives the view a new selection model, so the binding has to follow it.
    m_model->bindSelection(DBGConexao->selectionModel());
    DBGConexao->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGConexao->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGConexao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGConexao->horizontalHeader()->setStretchLastSection(true);
    DBGConexao->verticalHeader()->hide();

    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a line
        // edit would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    BtnInclui = botao("BtnInclui", QStringLiteral("F2-Inclui"));
    BtnAltera = botao("BtnAltera", QStringLiteral("F3-Altera"));
    BtnExclui = botao("BtnExclui", QStringLiteral("F4-Exclui"));
    BtnGrava = botao("BtnGrava", QStringLiteral("F8-Grava"));
    BtnFechar = botao("BtnFechar", QStringLiteral("Cancela"));

    GrpConexao = new QTabWidget(this);
    GrpConexao->setObjectName(QStringLiteral("GrpConexao"));
    auto *pagina = new QWidget(GrpConexao);
    auto *grade = new QGridLayout(pagina);
    DBENome = new QLineEdit(pagina);
    DBENome->setObjectName(QStringLiteral("DBENome"));
    DBENome->setMaxLength(20);
    // textEdited fires for typing but not for setText(), so the handler does not call itself.
    // setText() moves the cursor to the end: typing x after the A of "ABC" gives "AXBC" with the
    // cursor at 4, and the saved position 2 puts it back behind the X.
    connect(DBENome, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = DBENome->cursorPosition();
        DBENome->setText(t.toUpper());
        DBENome->setCursorPosition(pos);
    });
    DBEBANCO = new QLineEdit(pagina);
    DBEBANCO->setObjectName(QStringLiteral("DBEBANCO"));
    DBEBANCO->setMaxLength(255);
    SpeedButton1 = new QToolButton(pagina);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    grade->addWidget(new QLabel(QStringLiteral("Conexao"), pagina), 0, 0);
    grade->addWidget(DBENome, 0, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Banco"), pagina), 1, 0);
    grade->addWidget(DBEBANCO, 1, 1);
    grade->addWidget(SpeedButton1, 1, 2);
    GrpConexao->addTab(pagina, QStringLiteral("&Conexão"));

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnFechar})
        botoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGConexao);
    layout->addLayout(botoes);
    layout->addWidget(GrpConexao);
    resize(560, 360);

    connect(BtnInclui, &QPushButton::clicked, this, &TFrmConexao::BtnIncluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmConexao::BtnAlteraClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmConexao::BtnExcluiClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmConexao::BtnGravaClick);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmConexao::BtnFecharClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmConexao::SpeedButton1Click);
    connect(DBGConexao, &QTableView::doubleClicked, this, &TFrmConexao::DBGConexaoDblClick);

    SetStatus(0);
}

TFrmConexao::~TFrmConexao() = default;

void TFrmConexao::SetStatus(int status)
{
    m_rules.SetStatus(status);
    const TConexaoRules::Controles c = m_rules.controles();
    DBGConexao->setEnabled(c.grid);
    BtnInclui->setEnabled(c.inclui);
    BtnAltera->setEnabled(c.altera);
    BtnExclui->setEnabled(c.exclui);
    BtnGrava->setEnabled(c.grava);
    BtnFechar->setEnabled(c.cancela);
    GrpConexao->setVisible(c.painel);
    // Entering state 1 or 2 overwrites whatever the edits hold with the current row, so the
    // dataset has to be on the right row before SetStatus is called.
    if (c.painel && m_cds.Active()) {
        DBENome->setText(m_cds.FieldByName(QStringLiteral("Nome"))->AsString());
        DBEBANCO->setText(m_cds.FieldByName(QStringLiteral("Banco"))->AsString());
    }
}

void TFrmConexao::focaGrid()
{
    DBGConexao->setFocus();
    DBGConexao->viewport()->update();
}

void TFrmConexao::FormActivate()
{
    TFrmlibFormZelto::FormActivate();
    // Skipped while a row is being edited, because SetStatus would refill the edits from the
    // dataset and lose the typed text.
    if (m_rules.mStatus() == 0)
        SetStatus(0);
}

void TFrmConexao::BtnIncluiClick()
{
    // The append comes first: SetStatus(1) copies the current row into the edits, which would
    // otherwise show the row that was selected before.
    m_rules.Inclui();
    SetStatus(1);
    GrpConexao->setCurrentIndex(0);
    DBENome->setFocus();
}

void TFrmConexao::BtnAlteraClick()
{
    m_rules.Altera();
    // On an empty list Altera() leaves the state at 0, so the state is read back instead of
    // assuming 2.
    SetStatus(m_rules.mStatus());
    GrpConexao->setCurrentIndex(0);
    DBENome->setFocus();
}

void TFrmConexao::BtnExcluiClick()
{
    // State 3 disables the grid and the buttons and hides the panel while the question is open.
    // SetStatus(0) afterwards enables them again, with change and delete left off if the last row
    // went.
    SetStatus(3);
    m_rules.Exclui(Messages::confirm(TConexaoRules::perguntaExclusao()));
    SetStatus(0);
    focaGrid();
}

void TFrmConexao::BtnGravaClick()
{
    const TConexaoRules::Gravacao g = m_rules.Grava(DBENome->text(), DBEBANCO->text());
    // State and panel stay as they are after a refusal, so the user can correct the text and press
    // F8 again.
    if (!g.mensagem.isEmpty()) {
        Messages::information(g.mensagem);
        GrpConexao->setCurrentIndex(0);
        (g.foco == TConexaoRules::Foco::Banco ? DBEBANCO : DBENome)->setFocus();
        return;
    }
    SetStatus(0);
    focaGrid();
}

void TFrmConexao::BtnFecharClick()
{
    if (m_rules.Cancela()) {
        m_fechando = true;
        // The call is qualified because the overridden reject() leads back to this handler and
        // would recurse without end.
        TFrmlibFormZelto::reject();
        return;
    }
    SetStatus(0);
    focaGrid();
}

// While a row is being edited this only drops its changes; a second call, now in browsing state,
// closes the dialog.
void TFrmConexao::reject() { BtnFecharClick(); }

void TFrmConexao::SpeedButton1Click()
{
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Banco de Dados"),
                                                         PlatformRoots::mapWindowsPath(QStringLiteral("C:\\")),
                                                         QStringLiteral("Banco de Dados Zelto (*.FDB *.fdb)"));
    if (arquivo.isEmpty())
        return;
    DBEBANCO->setText(TConexaoRules::bancoDoArquivo(arquivo));
}

void TFrmConexao::DBGConexaoDblClick()
{
    m_fechando = true;
    accept();
}

void TFrmConexao::FormKeyDown(QKeyEvent *event)
{
    QPushButton *alvo = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: alvo = BtnInclui; break;
    case Qt::Key_F3: alvo = BtnAltera; break;
    // Alt+F4 gets no button and falls through to the base class; plain F4 deletes.
    case Qt::Key_F4: alvo = event->modifiers() == Qt::AltModifier ? nullptr : BtnExclui; break;
    case Qt::Key_F8: alvo = BtnGrava; break;
    default: break;
    }
    if (alvo) {
        event->accept();
        // The key is consumed even when its button is disabled, so F8 while browsing does nothing.
        if (alvo->isEnabled()) {
            alvo->setFocus();
            alvo->click();
        }
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtnFecharClick();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmConexao::closeEvent(QCloseEvent *event)
{
    // The close box leaves no row half edited in the list the start screen saves.
    if (!m_fechando && (m_cds.State() == dsEdit || m_cds.State() == dsInsert))
        m_cds.Cancel();
    TFrmlibFormZelto::closeEvent(event);
}
