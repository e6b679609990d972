/*
 * Builds the gift-card dialog over a dataset of card lines owned by the caller and keeps its
 * widgets in step with that dataset's state. Clicks and function keys meet in the Btn...Click()
 * methods. These hand including, saving and closing to m_rules, while editing and deleting act on
 * the dataset directly. The rules answer with a Result<>, and a refusal becomes a message plus a
 * focus move through recusa() and foca(). Leaving the card edit starts a lookup that is queued
 * from eventFilter() and guarded by m_saindo, so the messages and focus moves it causes do not
 * start it again.
 */
#include "movvendacartaopresente.h"

#include <core/clientdataset.h>
#include <core/datasetmodel.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <payment/cartaopresente.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendaCartaoPresente::TFrmMovVendaCartaoPresente(QWidget *aOwner, TClientDataSet &linhas,
                                                       TCartaoPresenteNuvem &nuvem, const Currency &mTotalVenda)
    : TFrmlibFormZelto(aOwner), m_linhas(linhas),
      m_rules(std::make_unique<TMovVendaCartaoPresenteRules>(linhas, nuvem, mTotalVenda))
{
    setObjectName(QStringLiteral("FrmMovVendaCartaoPresente"));
    setWindowTitle(QStringLiteral("Pagamento cartão presente"));
    // Only an inactive dataset is created here; lines the caller already holds are left as they
    // are.
    if (!m_linhas.Active())
        m_linhas.CreateDataSet();

    DBGLinhas = new QTableView(this);
    DBGLinhas->setObjectName(QStringLiteral("DBGLinhas"));
    m_modelo = new TDataSetModel(&m_linhas, DBGLinhas);
    DBGLinhas->setModel(m_modelo);
    m_modelo->bindSelection(DBGLinhas->selectionModel());
    DBGLinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGLinhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGLinhas->horizontalHeader()->setStretchLastSection(true);

    DBECartao = new TDBEdit(this);
    DBECartao->setObjectName(QStringLiteral("DBECartao"));
    DBECartao->SetDataSource(&m_linhas);
    DBECartao->SetDataField(QStringLiteral("MCP_CRP"));
    // Losing the focus of this edit is what starts the card lookup, see eventFilter().
    DBECartao->installEventFilter(this);
    LblSaldo = new QLabel(this);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    DBEValor = new TDBEdit(this);
    DBEValor->setObjectName(QStringLiteral("DBEValor"));
    DBEValor->SetDataSource(&m_linhas);
    DBEValor->SetDataField(QStringLiteral("MCP_VLR"));
    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));

    // The buttons take no focus, so clicking one does not take it from the card edit and no
    // FocusOut arrives. That is why BtnGravaClick() has to run the card's exit itself. With
    // autoDefault off, Enter in an edit does not press a button.
    const auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BtnInclui = botao("BtnInclui", QStringLiteral("F2-Inclui"));
    BtnAltera = botao("BtnAltera", QStringLiteral("F3-Altera"));
    BtnExclui = botao("BtnExclui", QStringLiteral("F4-Exclui"));
    BtnGrava = botao("BtnGrava", QStringLiteral("F8-Grava"));
    BtnRetorna = botao("BtnRetorna", QStringLiteral("Esc-Retorna"));
    connect(BtnInclui, &QPushButton::clicked, this, [this] { BtnIncluiClick(); });
    connect(BtnAltera, &QPushButton::clicked, this, [this] { BtnAlteraClick(); });
    connect(BtnExclui, &QPushButton::clicked, this, [this] { BtnExcluiClick(); });
    connect(BtnGrava, &QPushButton::clicked, this, [this] { BtnGravaClick(); });
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { reject(); });

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Cartão presente"), this), 0, 0);
    campos->addWidget(DBECartao, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Saldo"), this), 1, 0);
    campos->addWidget(LblSaldo, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Valor"), this), 2, 0);
    campos->addWidget(DBEValor, 2, 1);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnRetorna})
        botoes->addWidget(b);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGLinhas, 1);
    l->addLayout(campos);
    l->addWidget(LblTotal);
    l->addLayout(botoes);
    resize(520, 360);

    // State, content and current row each decide what is enabled or shown, so all three signals
    // lead to atualiza(). The direct call at the end sets the first picture, before any signal has
    // come.
    connect(&m_linhas, &TClientDataSet::stateChanged, this, [this](int) { atualiza(); });
    connect(&m_linhas, &TClientDataSet::dataSetChanged, this, [this] { atualiza(); });
    connect(&m_linhas, &TClientDataSet::rowChanged, this, [this](int) { atualiza(); });
    atualiza();
}

TFrmMovVendaCartaoPresente::~TFrmMovVendaCartaoPresente() = default;

void TFrmMovVendaCartaoPresente::atualiza()
{
    // Any state other than browse counts as editing, so inserting and changing a line lock the
    // grid and the include, change and delete buttons alike.
    const bool editando = m_linhas.State() != dsBrowse;
    const bool linha = !m_linhas.IsEmpty();
    // The card can be typed only on a new line; changing an existing line opens the value alone.
    DBECartao->setEnabled(m_linhas.State() == dsInsert);
    DBEValor->setEnabled(editando);
    BtnInclui->setEnabled(!editando);
    BtnAltera->setEnabled(!editando && linha);
    BtnExclui->setEnabled(!editando && linha);
    BtnGrava->setEnabled(editando);
    DBGLinhas->setEnabled(!editando);
    // The balance is blank when the field is missing or null, or when there is neither a line nor
    // an edit in progress.
    const TField *saldo = m_linhas.FindField(QStringLiteral("MCP_SLD"));
    LblSaldo->setText(saldo && !saldo->IsNull() && (linha || editando)
                          ? FormatFloat(QStringLiteral(",0.00"), saldo->AsCurrency())
                          : QString());
    LblTotal->setText(QStringLiteral("Total: ") + FormatFloat(QStringLiteral(",0.00"), m_rules->Total()));
}

void TFrmMovVendaCartaoPresente::foca()
{
    // Foco() answers with a name, and the name counts only while its edit is enabled; anything
    // else goes to the grid. Callers therefore run atualiza() first, so the enabled flags match
    // the present state.
    const QString f = m_rules->Foco();
    if (f == QLatin1String("cartao") && DBECartao->isEnabled())
        DBECartao->setFocus();
    else if (f == QLatin1String("valor") && DBEValor->isEnabled())
        DBEValor->setFocus();
    else
        DBGLinhas->setFocus();
}

void TFrmMovVendaCartaoPresente::recusa(const QString &texto)
{
    if (!texto.isEmpty())
        Messages::information(texto);
    foca();
}

void TFrmMovVendaCartaoPresente::BtnIncluiClick()
{
    m_rules->Inclui();
    atualiza();
    foca();
}

void TFrmMovVendaCartaoPresente::BtnAlteraClick()
{
    if (m_linhas.IsEmpty())
        return;
    m_linhas.Edit();
    // This must come before setFocus(): DBEValor is enabled only while editing, and Qt gives no
    // focus to a disabled widget.
    atualiza();
    DBEValor->setFocus();
}

void TFrmMovVendaCartaoPresente::BtnExcluiClick()
{
    // The empty test stands first, so no question is asked when there is nothing to delete.
    if (m_linhas.IsEmpty() || !Messages::confirm(QStringLiteral("Confirma a exclusão?")))
        return;
    m_linhas.Delete();
    atualiza();
}

void TFrmMovVendaCartaoPresente::BtnGravaClick()
{
    // The typed texts reach the line before its checks.
    DBECartao->ValidaEdicao();
    DBEValor->ValidaEdicao();
    // F8 can be pressed while the cursor is still in the card edit, so the lookup on exit has not
    // run and the balance is null. It is run here, and saving goes on only if the line is still
    // open and now has a balance.
    if (m_linhas.State() == dsInsert && !DBECartao->Field()->IsNull()
        && m_linhas.FieldByName(QStringLiteral("MCP_SLD"))->IsNull()) {
        DBECartaoExit();
        if (m_linhas.State() == dsBrowse || m_linhas.FieldByName(QStringLiteral("MCP_SLD"))->IsNull())
            return;
    }
    // A refusal comes back as a Result and moves the focus by rule; a failure comes as an
    // exception and is only shown. Either way the method ends before the focus goes to the grid.
    try {
        const Result<> r = m_rules->Grava();
        if (!r)
            return recusa(r.message());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    atualiza();
    DBGLinhas->setFocus();
}

void TFrmMovVendaCartaoPresente::DBECartaoExit()
{
    // The state is tested again because the call arrives queued, and the line may have been saved
    // or cancelled meanwhile.
    if (m_saindo || m_linhas.State() != dsInsert)
        return;
    // The message box and setFocus() below can take the focus from the card edit again. While the
    // flag is set, neither the filter nor this method reacts, so it must be cleared on every way
    // out, the exception path included.
    m_saindo = true;
    Result<> r;
    try {
        r = m_rules->SaiCartao();
    } catch (const std::exception &) {
        m_saindo = false;
        Messages::caughtError();
        return;
    }
    atualiza();
    if (!r)
        recusa(r.message());
    else
        DBEValor->setFocus();
    m_saindo = false;
}

bool TFrmMovVendaCartaoPresente::eventFilter(QObject *watched, QEvent *event)
{
    // Opening a popup, such as the edit's context menu, also takes the focus but does not mean the
    // user left the card. The cast relies on the FocusOut test before it.
    if (watched == DBECartao && event->type() == QEvent::FocusOut && !m_saindo
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        const bool r = TFrmlibFormZelto::eventFilter(watched, event);
        // Queued so that the lookup runs after Qt has finished the focus change; a message box or
        // setFocus() inside the event would interfere with it.
        QMetaObject::invokeMethod(this, [this] { DBECartaoExit(); }, Qt::QueuedConnection);
        return r;
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovVendaCartaoPresente::FormKeyPress(QKeyEvent *event)
{
    // The key is accepted even when its button is disabled, so F4 during an edit does nothing and
    // is not passed on to the base form.
    const auto aperta = [event](QPushButton *b) {
        event->accept();
        if (b->isEnabled())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F2: return aperta(BtnInclui);
    case Qt::Key_F3: return aperta(BtnAltera);
    case Qt::Key_F4: return aperta(BtnExclui);
    case Qt::Key_F8: return aperta(BtnGrava);
    case Qt::Key_Escape: return aperta(BtnRetorna);
    default: break;
    }
    TFrmlibFormZelto::FormKeyPress(event);
}

void TFrmMovVendaCartaoPresente::reject()
{
    // The question comes only with a line still open. Fecha() can then refuse, in which case the
    // dialog stays; atualiza() runs in both cases to show the state Fecha() left.
    if (m_linhas.State() != dsBrowse && !Messages::confirm(QStringLiteral("Deseja cancelar?")))
        return;
    const Result<> r = m_rules->Fecha();
    atualiza();
    if (!r)
        return recusa(r.message());
    TFrmlibFormZelto::reject();
}
