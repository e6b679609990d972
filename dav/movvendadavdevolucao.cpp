/*
 * Runs the dialog in which the returned goods of a DAV are entered, changed and removed. The
 * widgets hold no data of their own: input goes to the current row of the shared returned-lines
 * dataset or to DavDevolucaoRules, and estados() and mostraLinha() then redraw the screen from
 * both. The dataset's insert or edit state decides what is enabled, so a handler that may change
 * that state calls estados() before it moves the focus. Closing passes through done(), where the
 * rules can refuse.
 */
#include <dav/movvendadavdevolucao.h>

#include <core/clientdataset.h>
#include <core/formats.h>
#include <core/messages.h>
#include <dav/davcampos.h>
#include <dav/davdevolucao_rules.h>
#include <dav/movvendadav_rules.h>
#include <framework/dbgrid.h>
#include <platform/pdverror.h>
#include <sale/leitorrfid.h>
#include <sale/leitorrfid_rules.h>

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// Qt lets Enter press an auto-default button of a dialog; with that off, Enter in EdtProduto runs
// EdtProdutoEnter without also clicking a button.
QPushButton *botaoDevDav(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The connection, settings, gateway, returned lines and tag list are kept as references, so the
// caller's objects must outlive the dialog. The rules object is made before the widgets because
// the closing estados() call already asks it for the editing state, the total and the enabled
// sizes.
TFrmMovVendaDavDevolucao::TFrmMovVendaDavDevolucao(QWidget *owner, FbDatabase &db, const TClientDataSet &propriedade,
                                                   const ConfigDav &config, PortaoVenda &portao,
                                                   const TSistema &sistema, const TClientDataSet &cabecalho,
                                                   TClientDataSet &devolucao, TClientDataSet &epc,
                                                   TClientDataSet &unico)
    : TFrmlibFormZelto(owner), m_portao(portao), m_db(db), m_propriedade(propriedade), m_epc(epc), m_dev(devolucao)
{
    setObjectName(QStringLiteral("FrmMovVendaDavDevolucao"));
    setWindowTitle(QStringLiteral("Devolução de produtos"));
    resize(820, 520);
    m_rules =
        std::make_unique<DavDevolucaoRules>(db, propriedade, config, portao, sistema, cabecalho, devolucao, epc, unico);
    auto *raiz = new QVBoxLayout(this);

    PnlProduto = new QWidget(this);
    PnlProduto->setObjectName(QStringLiteral("PnlProduto"));
    auto *lp = new QHBoxLayout(PnlProduto);
    lp->addWidget(new QLabel(QStringLiteral("Código"), PnlProduto));
    EdtProduto = new QLineEdit(PnlProduto);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    lp->addWidget(EdtProduto, 1);
    BtnRFID = botaoDevDav(PnlProduto, "BtnRFID", QStringLiteral("RFID"));
    BtnRFID->setVisible(config.rfid == QLatin1String("S"));
    lp->addWidget(BtnRFID);
    raiz->addWidget(PnlProduto);

    DBGItens = new TDBGrid(this);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    DBGItens->SetDataSource(&devolucao);
    DBGItens->SetColumns(
        {{QStringLiteral("PRO_CCP"), QStringLiteral("Código"), 90},
         {QStringLiteral("PRO_NOM"), QStringLiteral("Produto"), 260},
         {QStringLiteral("DAI_PRU"), QStringLiteral("Valor "), 80},
         {QStringLiteral("DAI_QTD"), QStringLiteral("Quantidade "), 80},
         {QStringLiteral("SUBTOTAL"), QStringLiteral("Subtotal "), 90},
         {QStringLiteral("DAI_CEC"), QStringLiteral("Código EPC"), 160, config.rfid == QLatin1String("S")}});
    raiz->addWidget(DBGItens, 1);

    PnlCadItens = new QWidget(this);
    PnlCadItens->setObjectName(QStringLiteral("PnlCadItens"));
    auto *lc = new QGridLayout(PnlCadItens);
    DBEProduto = new QLineEdit(PnlCadItens);
    DBEProduto->setObjectName(QStringLiteral("DBEProduto"));
    DBTProduto = new QLabel(PnlCadItens);
    DBTProduto->setObjectName(QStringLiteral("DBTProduto"));
    lc->addWidget(new QLabel(QStringLiteral("Produto"), PnlCadItens), 0, 0);
    lc->addWidget(DBEProduto, 0, 1, 1, 3);
    lc->addWidget(DBTProduto, 0, 4, 1, 10);
    // The index runs from 0 while object names and fields count from 1: i = 0 is LblGrade1,
    // DBEGrade1 and the field DAI_Q01.
    for (int i = 0; i < 14; ++i) {
        LblGrade[size_t(i)] = new QLabel(PnlCadItens);
        LblGrade[size_t(i)]->setObjectName(QStringLiteral("LblGrade%1").arg(i + 1));
        DBEGrade[size_t(i)] = new QSpinBox(PnlCadItens);
        DBEGrade[size_t(i)]->setObjectName(QStringLiteral("DBEGrade%1").arg(i + 1));
        DBEGrade[size_t(i)]->setRange(0, 99999);
        // The filter is how the form learns that a size box gained focus; eventFilter passes the
        // position on to EntraTamanho.
        DBEGrade[size_t(i)]->installEventFilter(this);
        lc->addWidget(LblGrade[size_t(i)], 1, i);
        lc->addWidget(DBEGrade[size_t(i)], 2, i);
        connect(DBEGrade[size_t(i)], &QSpinBox::editingFinished, this, [this, i] {
            // editingFinished also fires when the focus merely leaves the box, and a field can be
            // written only while its row is being inserted or edited.
            if (!m_dev.Active() || (m_dev.State() != dsInsert && m_dev.State() != dsEdit))
                return;
            // The row must hold the new value before SaiTamanho runs, and the redraw comes last so
            // that it shows whatever the rules changed in the row.
            m_dev.FieldByName(QStringLiteral("DAI_Q") + itPos(i + 1))->SetAsInteger(DBEGrade[size_t(i)]->value());
            m_rules->SaiTamanho();
            mostraLinha();
        });
    }
    DBEQtdade = new QLineEdit(PnlCadItens);
    DBEQtdade->setObjectName(QStringLiteral("DBEQtdade"));
    lc->addWidget(new QLabel(QStringLiteral("Quantidade"), PnlCadItens), 3, 0);
    lc->addWidget(DBEQtdade, 3, 1, 1, 2);
    connect(DBEQtdade, &QLineEdit::editingFinished, this, [this] {
        if (!m_dev.Active() || (m_dev.State() != dsInsert && m_dev.State() != dsEdit))
            return;
        // Text that is not a number falls back to a default Currency instead of raising an error.
        m_dev.FieldByName(QStringLiteral("DAI_QTD"))->SetAsCurrency(StrToCurrDef(DBEQtdade->text(), Currency()));
        m_rules->SaiQuantidade();
        mostraLinha();
    });
    raiz->addWidget(PnlCadItens);

    auto *rodape = new QWidget(this);
    auto *lr = new QHBoxLayout(rodape);
    PnlBotao = new QWidget(rodape);
    PnlBotao->setObjectName(QStringLiteral("PnlBotao"));
    auto *lb = new QHBoxLayout(PnlBotao);
    BtnInclui = botaoDevDav(PnlBotao, "BtnInclui", QStringLiteral("F2-Inclui"));
    BtnAltera = botaoDevDav(PnlBotao, "BtnAltera", QStringLiteral("F3-Altera"));
    BtnExclui = botaoDevDav(PnlBotao, "BtnExclui", QStringLiteral("F4-Exclui"));
    BtnGrava = botaoDevDav(PnlBotao, "BtnGrava", QStringLiteral("F8-Grava"));
    BtnCancela = botaoDevDav(PnlBotao, "BtnCancela", QStringLiteral("Cancela"));
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnCancela})
        lb->addWidget(b);
    lr->addWidget(PnlBotao);
    lr->addStretch(1);
    lr->addWidget(new QLabel(QStringLiteral("Total"), rodape));
    DBTTotal = new QLabel(rodape);
    DBTTotal->setObjectName(QStringLiteral("DBTTotal"));
    lr->addWidget(DBTTotal);
    BtnFecha = botaoDevDav(rodape, "BtnFecha", QStringLiteral("Fecha"));
    lr->addWidget(BtnFecha);
    raiz->addWidget(rodape);

    connect(BtnInclui, &QPushButton::clicked, this, &TFrmMovVendaDavDevolucao::BtnIncluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmMovVendaDavDevolucao::BtnAlteraClick);
    PMNExclui = new QMenu(this);
    PMNExclui->setObjectName(QStringLiteral("PMNExclui"));
    MenExclui = PMNExclui->addAction(QStringLiteral("Item selecionado"));
    MenExcluiCUni = PMNExclui->addAction(QStringLiteral("Leitura código único"));
    MenExcluiRfid = PMNExclui->addAction(QStringLiteral("Leitura RFID"));
    MenExcluiCUni->setVisible(config.cuni != QLatin1String("N"));
    MenExcluiRfid->setVisible(config.rfid == QLatin1String("S"));
    connect(MenExclui, &QAction::triggered, this, &TFrmMovVendaDavDevolucao::BtnExcluiClick);
    connect(MenExcluiCUni, &QAction::triggered, this, &TFrmMovVendaDavDevolucao::MenExcluiCUniClick);
    connect(MenExcluiRfid, &QAction::triggered, this, &TFrmMovVendaDavDevolucao::MenExcluiRfidClick);
    // The button deletes nothing itself: it opens the menu just under its lower edge, and the
    // entry chosen there decides which removal runs. F4 arrives here too, because FormKeyDown
    // clicks the button.
    connect(BtnExclui, &QPushButton::clicked, this,
            [this] { PMNExclui->popup(BtnExclui->mapToGlobal(QPoint(0, BtnExclui->height()))); });
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaDavDevolucao::BtnRFIDClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaDavDevolucao::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmMovVendaDavDevolucao::BtnCancelaClick);
    connect(BtnFecha, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(EdtProduto, &QLineEdit::returnPressed, this, &TFrmMovVendaDavDevolucao::EdtProdutoEnter);
    connect(DBEProduto, &QLineEdit::editingFinished, this, &TFrmMovVendaDavDevolucao::DBEProdutoExit);
    // A dataset that arrives open keeps the lines it already has; a closed one is created empty,
    // so that the state and field reads that follow have something to work on.
    if (!m_dev.Active())
        m_dev.CreateDataSet();
    estados();
}

// Defined here, where DavDevolucaoRules is a complete type; the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
TFrmMovVendaDavDevolucao::~TFrmMovVendaDavDevolucao() = default;

// Splits the form into two exclusive modes. With no row open, the code entry, the grid and the
// include, change and delete buttons work; with a row open, only the item panel, save and cancel
// do. Change and delete also need at least one line, and without Editando() the button panel
// disappears.
void TFrmMovVendaDavDevolucao::estados()
{
    const bool editando = m_rules->Editando();
    const bool aberto = m_dev.State() == dsInsert || m_dev.State() == dsEdit;
    PnlBotao->setVisible(editando);
    PnlProduto->setEnabled(editando && !aberto);
    PnlCadItens->setEnabled(aberto);
    BtnInclui->setEnabled(editando && !aberto);
    BtnAltera->setEnabled(editando && !aberto && !m_dev.IsEmpty());
    BtnExclui->setEnabled(editando && !aberto && !m_dev.IsEmpty());
    BtnGrava->setEnabled(aberto);
    BtnCancela->setEnabled(aberto);
    DBGItens->setEnabled(!aberto);
    DBTTotal->setText(FormatFloat(QStringLiteral(",0.00"), m_rules->Total()));
    mostraLinha();
}

// Copies the current row to the item panel, leaving DBEProduto and DBEQtdade alone while they have
// the focus so that half-typed text is not overwritten. It reads the dataset and writes none of
// its fields.
void TFrmMovVendaDavDevolucao::mostraLinha()
{
    const bool linha = m_dev.Active() && !m_dev.IsEmpty();
    const auto texto = [&](const QString &c) {
        // A row being inserted counts even when the dataset still reports itself empty; otherwise
        // the first item would show blanks while it is typed.
        const TField *f = linha || m_dev.State() == dsInsert ? m_dev.FindField(c) : nullptr;
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    };
    if (!DBEProduto->hasFocus())
        DBEProduto->setText(texto(QStringLiteral("PRO_CCP")));
    DBTProduto->setText(texto(QStringLiteral("PRO_NOM")));
    const DavDevolucaoRules::Grade g = m_rules->HabilitaGrade();
    for (int i = 0; i < 14; ++i) {
        LblGrade[size_t(i)]->setText(texto(QStringLiteral("PRO_G") + itPos(i + 1)));
        // The blocker silences the box's signals while it is filled from the row. A null or
        // missing field reads as empty text, which toInt turns into 0.
        const QSignalBlocker b(DBEGrade[size_t(i)]);
        DBEGrade[size_t(i)]->setValue(texto(QStringLiteral("DAI_Q") + itPos(i + 1)).toInt());
        DBEGrade[size_t(i)]->setEnabled(g.tamanho[size_t(i)]);
    }
    DBEQtdade->setEnabled(g.quantidade);
    if (!DBEQtdade->hasFocus()) {
        const TField *q = m_dev.Active() ? m_dev.FindField(QStringLiteral("DAI_QTD")) : nullptr;
        DBEQtdade->setText(q && !q->IsNull() ? FormatFloat(QStringLiteral(",0.###"), q->AsCurrency()) : QString());
    }
}

// A refusal may come without text; then no message appears, but the caller still treats the
// operation as refused.
void TFrmMovVendaDavDevolucao::recusa(const QString &texto)
{
    if (!texto.isEmpty())
        Messages::information(texto);
}

void TFrmMovVendaDavDevolucao::EdtProdutoEnter()
{
    const QString codigo = EdtProduto->text().trimmed();
    if (codigo.isEmpty())
        return;
    // The entry is cleared whether or not the code was accepted, ready for the next reading. If
    // the rules left a row in insertion, the focus goes to the item panel to complete it;
    // otherwise it stays here for the next code.
    const Result<void> r = m_rules->EntraCodigo(codigo);
    EdtProduto->clear();
    if (!r)
        recusa(r.message());
    estados();
    if (m_dev.State() == dsInsert)
        DBEProduto->setFocus();
    else
        EdtProduto->setFocus();
}

void TFrmMovVendaDavDevolucao::BtnIncluiClick()
{
    if (!m_rules->Inclui())
        return;
    // estados() must come before setFocus: the item panel is disabled until the insertion is open,
    // and a disabled widget cannot take the focus.
    estados();
    DBEProduto->clear();
    DBEProduto->setFocus();
}

void TFrmMovVendaDavDevolucao::DBEProdutoExit()
{
    // Leaving the field looks up a product only during an insertion. While the dialog is closing
    // the lookup is skipped, so that a focus change then does not start a new search or message.
    if (m_dev.State() != dsInsert || m_fechando)
        return;
    const QString codigo = DBEProduto->text().trimmed();
    // Passing through the field without changing the code must not load the product again over
    // sizes already typed.
    if (codigo.isEmpty() || codigo == m_dev.FieldByName(QStringLiteral("PRO_CCP"))->AsString().trimmed())
        return;
    const Result<void> r = m_rules->ProdutoDigitado(codigo);
    if (!r) {
        recusa(r.message());
        DBEProduto->clear();
        DBEProduto->setFocus();
        return;
    }
    estados();
    const DavDevolucaoRules::Grade g = m_rules->HabilitaGrade();
    // The focus goes to the first size the product accepts: if positions 3 to 6 are enabled, i
    // stops at 2 and DBEGrade3 gets it. With no size enabled, the quantity is the field to fill.
    for (int i = 0; i < 14; ++i)
        if (g.tamanho[size_t(i)]) {
            DBEGrade[size_t(i)]->setFocus();
            return;
        }
    DBEQtdade->setFocus();
}

void TFrmMovVendaDavDevolucao::BtnAlteraClick()
{
    const Result<void> r = m_rules->Altera();
    if (!r) {
        recusa(r.message());
        return;
    }
    estados();
}

void TFrmMovVendaDavDevolucao::BtnExcluiClick()
{
    if (m_dev.IsEmpty() || !Messages::confirm(QStringLiteral("Confirma a exclusão do item selecionado?")))
        return;
    m_rules->ExcluiSelecionado();
    estados();
}

void TFrmMovVendaDavDevolucao::BtnRFIDClick()
{
    // The reading adds pieces to the same dataset the item panel edits, so it does not start while
    // a row is open there.
    if (!m_rules->Editando() || m_dev.State() == dsInsert || m_dev.State() == dsEdit)
        return;
    TFrmLeitorRFID leitor(this, m_db, m_propriedade, m_portao, true, QStringLiteral("E"), &m_epc, nullptr, true,
                          QString(), QString());
    if (Messages::execModal(&leitor) != QDialog::Accepted)
        return;
    TClientDataSet &leituras = leitor.Rules().CDSValidas();
    const auto campo = [&leituras](const char *c) {
        const TField *f = leituras.FindField(QLatin1String(c));
        return f && !f->IsNull() ? f->AsString().trimmed() : QString();
    };
    // Tags are entered one by one: a refused tag shows its message and the loop goes on, so the
    // tags accepted before and after it stay. A missing or null field gives empty text, and its
    // numbers become 0.
    for (leituras.First(); !leituras.Eof(); leituras.Next()) {
        const Result<void> r = m_rules->EntraEtiqueta(campo("EPC"), campo("CODPRO").toInt(), campo("CODTAM").toInt());
        if (!r)
            recusa(r.message());
    }
    estados();
    DBGItens->setFocus();
}

void TFrmMovVendaDavDevolucao::MenExcluiCUniClick()
{
    InputRequest pedido;
    pedido.caption = QStringLiteral("Leitura código único");
    pedido.prompt = QStringLiteral("Código único");
    const InputReply resposta = Messages::input(pedido);
    if (!resposta.accepted || resposta.text.trimmed().isEmpty())
        return;
    // The trimmed text is used only to detect an empty answer; the rules receive the code as it
    // was typed.
    if (!m_rules->ExcluiCodigoUnico(resposta.text))
        Messages::information(QStringLiteral("Código de barras único não informado na devolução!"));
    estados();
}

void TFrmMovVendaDavDevolucao::MenExcluiRfidClick()
{
    TFrmLeitorRFID leitor(this, m_db, m_propriedade, m_portao, true, QStringLiteral("Z"), &m_epc, nullptr, true,
                          QString(), QString());
    if (Messages::execModal(&leitor) != QDialog::Accepted)
        return;
    // The reader owns this dataset, so the tags are consumed while the dialog object is still
    // alive. An answer other than Accepted has already returned without removing anything.
    TClientDataSet &leituras = leitor.Rules().CDSValidas();
    for (leituras.First(); !leituras.Eof(); leituras.Next())
        if (const TField *f = leituras.FindField(QStringLiteral("EPC")))
            m_rules->ExcluiEtiqueta(f->AsString());
    estados();
}

// F8 saves without moving the focus, so a value still being typed has not reached the row.
// Clearing the focus makes the edit emit editingFinished, whose handlers write the field and run
// the rules before Grava reads the row.
void TFrmMovVendaDavDevolucao::BtnGravaClick()
{
    // The edit in use hands its value to the row first.
    if (QWidget *w = focusWidget())
        w->clearFocus();
    try {
        const Result<void> r = m_rules->Grava();
        if (!r) {
            recusa(r.message());
            estados();
            // After a refusal the focus is not sent to the code entry, unlike after a successful
            // save.
            return;
        }
    } catch (const std::exception &e) {
        Messages::error(QStringLiteral("Erro ao gravar o item. ") + QLatin1Char('\r') + errorText(e));
        estados();
        // The user has been told and the buttons match the row's real state; the exception still
        // goes on to the caller's handling.
        throw;
    }
    estados();
    EdtProduto->setFocus();
}

void TFrmMovVendaDavDevolucao::BtnCancelaClick()
{
    m_rules->Cancela();
    estados();
    EdtProduto->setFocus();
}

// Turns the 0-based box into the 1-based position the rules expect, so DBEGrade[0] becomes
// EntraTamanho(1). The event still goes to the base class, which lets the box take the focus
// normally.
bool TFrmMovVendaDavDevolucao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < 14; ++i)
            if (watched == DBEGrade[size_t(i)]) {
                m_rules->EntraTamanho(i + 1);
                break;
            }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovVendaDavDevolucao::FormKeyDown(QKeyEvent *event)
{
    QPushButton *b = nullptr;
    if (event->modifiers() == Qt::NoModifier)
        switch (event->key()) {
        case Qt::Key_F2: b = BtnInclui; break;
        case Qt::Key_F3: b = BtnAltera; break;
        case Qt::Key_F4: b = BtnExclui; break;
        case Qt::Key_F8: b = BtnGrava; break;
        default: break;
        }
    if (b) {
        // The key is consumed even when its button is hidden or disabled, so F8 with no open row
        // does nothing rather than reaching the base form.
        event->accept();
        if (PnlBotao->isVisible() && b->isVisible() && b->isEnabled())
            b->click();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmMovVendaDavDevolucao::done(int r)
{
    // Esc and "Fecha" both close through the piece limit, which may keep the dialog open.
    m_fechando = true;
    // m_fechando is raised just for this call, which DBEProdutoExit checks. When the rules refuse,
    // the base done() is not reached, and estados() redraws whatever they changed.
    const bool fecha = m_rules->Fecha();
    m_fechando = false;
    if (!fecha) {
        estados();
        return;
    }
    // Esc arrives as Rejected and leaves as Accepted, so the caller cannot tell it from the
    // button; other results pass unchanged.
    TFrmlibFormZelto::done(r == QDialog::Rejected ? QDialog::Accepted : r);
}
