/*
 * Edits the list of returned products of a sale, one row at a time. The entry controls are not
 * bound to the list: escreveEditor copies them into the open row, a method of the rules object
 * works on it, and mostraEditor copies the row back. The state of the list decides which buttons
 * and panels are usable, through DSDevolucaoStateChange. Pieces come in by a typed code, the
 * product search or the RFID reader, and closing goes through done, which asks the rules first.
 * The host class at the end connects those rules to the sale, its services and the operator
 * windows.
 */
#include <sale/movvendadevolucao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <sale/camposvenda.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/leitorrfid.h>
#include <sale/leitorrfid_rules.h>
#include <sale/movvenda_devolucao.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/servicosvenda.h>
#include <sale/telasvenda.h>
#include <sale/vendaemcurso.h>
#include <widgets/currencyedit.h>

#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace CamposVenda;

namespace {

// True while a row is open for typing. The exits, the writing of the editor and the cancel test
// this first, as there is no row to change otherwise.
bool editando(const TClientDataSet &ds)
{
    return ds.State() == dsInsert || ds.State() == dsEdit;
}

// An option of the installation: the unit price of a returned piece cannot be typed.
bool precoDevolucaoBloqueado(const TSistema &sistema)
{
    // A missing entry reads as empty and leaves the price free. Blanks and case do not matter, so
    // " s " blocks it too.
    const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    return ini.ReadString(QStringLiteral("Devolucao"), QStringLiteral("PrecoDevolucaoBloqueado"), QString())
               .trimmed()
               .toUpper()
           == QLatin1String("S");
}

// Builds a button that never becomes the dialog's default, so Enter in an entry field does not
// press it.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The plain return dialog: it has the CUNI column, and its confirmation text is the one
// MenExcluiClick compares against.
TFrmMovVendaDevolucao::TFrmMovVendaDevolucao(QWidget *parent, TFrmDM &dm, TMovVendaDevolucaoRules::THost &host,
                                             bool menF2)
    : TFrmMovVendaDevolucao(parent, dm, host, menF2, true, QStringLiteral("Confirma a exclusão?"))
{
    setObjectName(QStringLiteral("FrmMovVendaDevolucao"));
}

// Shared by both dialogs, which differ in the CUNI column and the confirmation text. monta runs in
// the body because it needs m_rules and m_dm already set. The host is kept by reference and must
// outlive the dialog.
TFrmMovVendaDevolucao::TFrmMovVendaDevolucao(QWidget *parent, TFrmDM &dm, TMovVendaDevolucaoRules::THost &host,
                                             bool menF2, bool colunaUnico, const QString &confirmaExclusao)
    : TFrmlibFormZelto(parent),
      m_dm(dm),
      m_host(host),
      m_rules(std::make_unique<TMovVendaDevolucaoRules>(dm, host)),
      m_menF2(menF2),
      m_confirmaExclusao(confirmaExclusao)
{
    setWindowTitle(QStringLiteral("Devolução de produtos"));
    monta(colunaUnico);
}

TFrmMovVendaDevolucao::~TFrmMovVendaDevolucao()
{
    // The handler installed in monta captures this dialog and the list outlives it, so the earlier
    // handler is put back before the members go. m_rules is still alive here, as members are
    // destroyed after this body.
    m_rules->Lista().OnStateChange = m_estadoAnterior;
    DBGItens->SetDataSource(nullptr);
}

// Creates the controls, connects them and hooks the list's state change. The order matters at the
// end: the handlers and the first refresh use the controls built above.
void TFrmMovVendaDevolucao::monta(bool colunaUnico)
{
    const Propriedades prop(m_dm.QryPropriedade());
    const auto p = [&prop](const char *c) { return prop.texto(QLatin1String(c)).trimmed(); };

    PnlBotao = new QWidget(this);
    PnlBotao->setObjectName(QStringLiteral("PnlBotao"));
    BtnInclui = botao(PnlBotao, "BtnInclui", QStringLiteral("F2-Inclui"));
    BtnAltera = botao(PnlBotao, "BtnAltera", QStringLiteral("F3-Altera"));
    BtnExclui = botao(PnlBotao, "BtnExclui", QStringLiteral("F4-Exclui"));
    BtnGrava = botao(PnlBotao, "BtnGrava", QStringLiteral("F8-Grava"));
    BtnCancela = botao(PnlBotao, "BtnCancela", QStringLiteral("Cancela"));
    BtnRetorna = botao(PnlBotao, "BtnRetorna", QStringLiteral("Esc-Retorna"));
    auto *lb = new QHBoxLayout(PnlBotao);
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnCancela})
        lb->addWidget(b);
    lb->addStretch();
    lb->addWidget(BtnRetorna);

    PnlProduto = new QWidget(this);
    PnlProduto->setObjectName(QStringLiteral("PnlProduto"));
    EdtProduto = new QLineEdit(PnlProduto);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    BtnRFID = botao(PnlProduto, "BtnRFID", QStringLiteral("RFID"));
    // The reader button and the RFID column of the grid depend on the same setting and need an
    // explicit "S".
    BtnRFID->setVisible(p("PRS_RFID") == QLatin1String("S"));
    auto *lp = new QHBoxLayout(PnlProduto);
    lp->addWidget(new QLabel(QStringLiteral("Produto"), PnlProduto));
    lp->addWidget(EdtProduto, 1);
    lp->addWidget(BtnRFID);

    TClientDataSet &dev = m_rules->Lista();
    DBGItens = new TDBGrid(this);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    DBGItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGItens->SetDataSource(&dev);
    QList<TColumn> colunas = {{QStringLiteral("DEV_CCP"), QStringLiteral("Código"), 0, true},
                              {QStringLiteral("PRO_NOM"), QStringLiteral("Produto"), 0, true},
                              {QStringLiteral("DEV_VLR"), QStringLiteral("Valor "), 0, true},
                              {QStringLiteral("DEV_QTD"), QStringLiteral("Quantidade "), 0, true},
                              {QStringLiteral("SUBTOT"), QStringLiteral("Subtotal "), 0, true},
                              {QStringLiteral("RFID"), QString(), 0, p("PRS_RFID") == QLatin1String("S")}};
    // The other way round from RFID: only "N" hides this column, so an empty setting shows it.
    if (colunaUnico)
        colunas << TColumn{QStringLiteral("CUNI"), QStringLiteral("C.Uni"), 0, p("PRS_CUNI") != QLatin1String("N")};
    colunas << TColumn{QStringLiteral("ERRO"), QString(), 0, true};
    DBGItens->SetColumns(colunas);
    DBGItens->SetDestacaLinhaAtual(p("PRS_GSCL") == QLatin1String("S"));

    PnlCadItens = new QWidget(this);
    PnlCadItens->setObjectName(QStringLiteral("PnlCadItens"));
    auto *lc = new QGridLayout(PnlCadItens);
    DBEProduto = new QLineEdit(PnlCadItens);
    DBEProduto->setObjectName(QStringLiteral("DBEProduto"));
    const int dcs = prop.inteiro(QStringLiteral("PRS_DCS"));
    // Zero or less leaves the field at its default length.
    if (dcs > 0)
        DBEProduto->setMaxLength(dcs);
    BtnProduto = botao(PnlCadItens, "BtnProduto", QStringLiteral("..."));
    DBTProduto = new QLabel(PnlCadItens);
    DBTProduto->setObjectName(QStringLiteral("DBTProduto"));
    lc->addWidget(new QLabel(QStringLiteral("Produto"), PnlCadItens), 0, 0);
    lc->addWidget(DBEProduto, 0, 1, 1, 3);
    lc->addWidget(BtnProduto, 0, 4);
    lc->addWidget(DBTProduto, 0, 5, 1, 9);
    for (int i = 0; i < 14; ++i) {
        DBText[size_t(i)] = new QLabel(PnlCadItens);
        DBText[size_t(i)]->setObjectName(QStringLiteral("DBText%1").arg(i + 1));
        DBEGrade[size_t(i)] = new QLineEdit(PnlCadItens);
        DBEGrade[size_t(i)]->setObjectName(QStringLiteral("DBEGrade") + pos2(i + 1));
        // Keeps out signs and letters. A box left empty is read as 0 by escreveEditor.
        DBEGrade[size_t(i)]->setValidator(new QIntValidator(0, 99999, DBEGrade[size_t(i)]));
        lc->addWidget(DBText[size_t(i)], 1, i);
        lc->addWidget(DBEGrade[size_t(i)], 2, i);
    }
    PnlQtdade = new QWidget(PnlCadItens);
    PnlQtdade->setObjectName(QStringLiteral("PnlQtdade"));
    DBEQtdade = new TCurrencyEdit(PnlQtdade);
    DBEQtdade->setObjectName(QStringLiteral("DBEQtdade"));
    // Limited to 0 to 4 decimals: a setting of -1 gives 0 and one of 7 gives 4.
    DBEQtdade->setDecimals(qBound(0, prop.inteiro(QStringLiteral("PRS_CDQ")), 4));
    auto *lq = new QHBoxLayout(PnlQtdade);
    lq->addWidget(new QLabel(QStringLiteral("Quantidade"), PnlQtdade));
    lq->addWidget(DBEQtdade);
    PnlValor = new QWidget(PnlCadItens);
    PnlValor->setObjectName(QStringLiteral("PnlValor"));
    DBEPrecoUnitario = new TCurrencyEdit(PnlValor);
    DBEPrecoUnitario->setObjectName(QStringLiteral("DBEPrecoUnitario"));
    DBEPrecoUnitario->setDecimals(2);
    // Two settings can lock the price: this local option disables the field, and PRS_PAPD with "N"
    // disables the whole panel further down. Either one is enough to keep escreveEditor from
    // writing DEV_VLR.
    DBEPrecoUnitario->setEnabled(!precoDevolucaoBloqueado(m_dm.Sistema()));
    auto *lv = new QHBoxLayout(PnlValor);
    lv->addWidget(new QLabel(QStringLiteral("Unitário"), PnlValor));
    lv->addWidget(DBEPrecoUnitario);
    auto *pnlTotal = new QWidget(PnlCadItens);
    pnlTotal->setObjectName(QStringLiteral("PnlTotal"));
    DBCSubTotal = new QLabel(pnlTotal);
    DBCSubTotal->setObjectName(QStringLiteral("DBCSubTotal"));
    auto *lt = new QHBoxLayout(pnlTotal);
    lt->addWidget(new QLabel(QStringLiteral("Total"), pnlTotal));
    lt->addWidget(DBCSubTotal);
    lc->addWidget(PnlQtdade, 3, 0, 1, 4);
    lc->addWidget(PnlValor, 3, 4, 1, 4);
    lc->addWidget(pnlTotal, 3, 8, 1, 4);
    PnlValor->setEnabled(p("PRS_PAPD") != QLatin1String("N"));

    PnlGrade = new QWidget(this);
    PnlGrade->setObjectName(QStringLiteral("PnlGrade"));
    auto *lg = new QHBoxLayout(PnlGrade);
    for (int i = 0; i < 14; ++i) {
        LblGrade[size_t(i)] = new QLabel(PnlGrade);
        lg->addWidget(LblGrade[size_t(i)]);
    }
    PnlTotais = new QWidget(this);
    PnlTotais->setObjectName(QStringLiteral("PnlTotais"));
    DBTTotal = new QLabel(PnlTotais);
    DBTTotal->setObjectName(QStringLiteral("DBTTotal"));
    DBText15 = new QLabel(PnlTotais);
    DBText15->setObjectName(QStringLiteral("DBText15"));
    auto *lto = new QHBoxLayout(PnlTotais);
    lto->addStretch();
    lto->addWidget(new QLabel(QStringLiteral("Total:"), PnlTotais));
    lto->addWidget(DBTTotal);
    lto->addWidget(new QLabel(QStringLiteral("Quantidade:"), PnlTotais));
    lto->addWidget(DBText15);

    // Has to come before the connections below, which use the three menu actions.
    PMNExclui = menuExclusao(this, MenExcluiRfid, MenExcluiCUni, MenExclui);

    auto *l = new QVBoxLayout(this);
    l->addWidget(PnlBotao);
    l->addWidget(PnlProduto);
    l->addWidget(DBGItens, 1);
    l->addWidget(PnlCadItens);
    l->addWidget(PnlGrade);
    l->addWidget(PnlTotais);
    resize(780, 480);

    connect(BtnInclui, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnIncluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnAlteraClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnExcluiClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnCancelaClick);
    connect(BtnRetorna, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnRFIDClick);
    connect(BtnProduto, &QPushButton::clicked, this, &TFrmMovVendaDevolucao::BtnProdutoClick);
    connect(MenExclui, &QAction::triggered, this, &TFrmMovVendaDevolucao::MenExcluiClick);
    connect(MenExcluiCUni, &QAction::triggered, this, &TFrmMovVendaDevolucao::MenExcluiCUniClick);
    connect(MenExcluiRfid, &QAction::triggered, this, &TFrmMovVendaDevolucao::MenExcluiRfidClick);
    // eventFilter recognises these controls by their pointer; a new entry field has to be
    // installed here too, or its exit would write nothing to the row.
    for (QWidget *w :
         {static_cast<QWidget *>(EdtProduto), static_cast<QWidget *>(DBEProduto), static_cast<QWidget *>(DBEQtdade),
          static_cast<QWidget *>(DBEPrecoUnitario), static_cast<QWidget *>(DBGItens)})
        w->installEventFilter(this);
    for (QLineEdit *g : DBEGrade)
        g->installEventFilter(this);
    // The host's list: its own handler comes back when the dialog goes.
    m_estadoAnterior = dev.OnStateChange;
    // The earlier handler runs first, then the dialog refreshes itself on the state it left.
    dev.OnStateChange = [this](TClientDataSet &ds) {
        if (m_estadoAnterior)
            m_estadoAnterior(ds);
        DSDevolucaoStateChange();
    };
    // No state change has fired yet, so the first enabling is done by hand.
    HabilitaGrade();
    DSDevolucaoStateChange();
}

void TFrmMovVendaDevolucao::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    EdtProduto->setFocus();
}

// Runs a button from a function key as if it had been clicked. A hidden or disabled button
// refuses, so the shortcuts follow what DSDevolucaoStateChange allows. Moving the focus to the
// button makes the current field run its exit, which writes the typed value to the row before the
// action.
bool TFrmMovVendaDevolucao::aciona(QPushButton *b)
{
    if (!b->isVisible() || !b->isEnabled())
        return false;
    // A field's exit check that keeps the focus stops the action.
    b->setFocus();
    // Without an active window the application's focus widget cannot be this button, so the test
    // is left out there.
    if (isActiveWindow() && QApplication::focusWidget() != b)
        return false;
    b->click();
    return true;
}

// F2, F3 and F4 are swallowed while the code field has the focus. Escape closes the dialog only
// when no row is open; during an edit it does nothing here, and cancelling by key works from
// DBEProduto, through eventFilter.
void TFrmMovVendaDevolucao::keyPressEvent(QKeyEvent *event)
{
    const bool noCodigo = EdtProduto->hasFocus();
    switch (event->key()) {
    case Qt::Key_F2:
        if (!noCodigo)
            aciona(BtnInclui);
        return;
    case Qt::Key_F3:
        if (!noCodigo)
            aciona(BtnAltera);
        return;
    case Qt::Key_F4:
        if (!noCodigo)
            aciona(BtnExclui);
        return;
    case Qt::Key_F8: aciona(BtnGrava); return;
    case Qt::Key_Escape:
        if (!BtnCancela->isEnabled())
            done(QDialog::Accepted);
        return;
    default: break;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

// Handles Enter and Escape in the code fields, typing on the grid, and the entry and exit of the
// editor fields. Keys dealt with here return true so that the control does not process them again.
bool TFrmMovVendaDevolucao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == EdtProduto && enter) {
            // Copied before the call, as the handling of the result clears the field.
            const QString texto = EdtProduto->text();
            tentaVenda([&] { resultadoEntrada(m_rules->EntraCodigo(texto)); });
            return true;
        }
        if (watched == EdtProduto && k->key() == Qt::Key_Escape) {
            DBGItens->setFocus();
            return true;
        }
        if (watched == DBEProduto && k->key() == Qt::Key_Escape) {
            BtnCancela->click();
            return true;
        }
        // A character from "0" to "z" typed on the grid starts a new code: it replaces the text of
        // EdtProduto and the focus follows, so the next characters are added after it. A 7 typed
        // on the grid and then 89 in the field give 789. It is skipped while PnlProduto is
        // disabled, that is, while a row is open.
        if (watched == DBGItens && k->text().size() == 1 && k->text().at(0).unicode() >= 48
            && k->text().at(0).unicode() <= 122 && PnlProduto->isEnabled()) {
            EdtProduto->setText(k->text());
            EdtProduto->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == EdtProduto)
            EdtProdutoEnter();
        else if (watched == DBEProduto)
            m_rules->ReiniciaPergunta();
        else if (watched == DBEPrecoUnitario && editando(m_rules->Lista()))
            m_rules->EntraPreco();
        else
            for (int i = 0; i < 14; ++i)
                if (watched == DBEGrade[size_t(i)] && editando(m_rules->Lista())) {
                    // The typed quantities go to the row before the rules see it, and the row is
                    // shown again because the rules may have changed it. Positions count from 1,
                    // so the box at index 2 passes 3.
                    escreveEditor();
                    m_rules->EntraTamanho(i + 1);
                    mostraEditor();
                }
    } else if (event->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        // A box or a popup over the dialog is no exit from the field.
        if (m_mostrando || razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return false;
        // With no open row, after a cancel for instance, the text in the field belongs to nothing
        // and is dropped.
        if (!editando(m_rules->Lista()))
            return false;
        // Exceptions must not pass through Qt's event delivery, so an exit that fails is reported
        // here and the focus change goes on.
        try {
            if (watched == DBEProduto)
                DBEProdutoExit();
            else if (watched == DBEQtdade)
                DBEQtdadeExit();
            else if (watched == DBEPrecoUnitario)
                DBEPrecoUnitarioExit();
            else if (std::find(DBEGrade.begin(), DBEGrade.end(), watched) != DBEGrade.end())
                DBEGradeExit();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovVendaDevolucao::EdtProdutoEnter()
{
    m_rules->ReiniciaPergunta();
}

// Carries out what the rules decided about a code typed in EdtProduto: open a new row with it,
// wait for the next code, go to the row left open, or go back to the grid.
void TFrmMovVendaDevolucao::resultadoEntrada(TMovVendaDevolucaoRules::TEntrada e)
{
    using E = TMovVendaDevolucaoRules::TEntrada;
    // Read before the field is cleared, because the manual entry below still needs it.
    const QString texto = EdtProduto->text().trimmed();
    switch (e) {
    case E::Manual:
        EdtProduto->clear();
        BtnInclui->click();
        // If the inclusion was refused no row is open, and the typed code is dropped.
        if (editando(m_rules->Lista())) {
            DBEProduto->setText(texto);
            // Called directly because setText causes no focus change, so the exit would not run by
            // itself.
            DBEProdutoExit();
        }
        break;
    case E::Codigo:
        EdtProduto->clear();
        EdtProduto->setFocus();
        break;
    case E::LinhaAberta:
        EdtProduto->clear();
        // The row is shown before the focus moves, so that the exit of DBEProduto later reads the
        // row's own code and not an older text.
        mostraEditor();
        DBEProduto->setFocus();
        break;
    case E::Lista:
        EdtProduto->clear();
        DBGItens->setFocus();
        break;
    }
    DSDevolucaoStateChange();
}

// Copies the typed values into the open row. Disabled controls are skipped, so a value that only
// the rules may set is not overwritten by what is on display: with sizes in use and PnlQtdade
// disabled, DEV_QTD stays as the rules left it. It has to run before anything that calls
// mostraEditor, which replaces the texts with the row's values.
void TFrmMovVendaDevolucao::escreveEditor()
{
    TClientDataSet &dev = m_rules->Lista();
    if (!editando(dev))
        return;
    for (int i = 0; i < 14; ++i)
        if (DBEGrade[size_t(i)]->isEnabled())
            dev.FieldByName(QStringLiteral("DEV_Q") + pos2(i + 1))->SetAsInteger(DBEGrade[size_t(i)]->text().toInt());
    if (PnlQtdade->isEnabled())
        dev.FieldByName(QStringLiteral("DEV_QTD"))->SetAsCurrency(DBEQtdade->AsCurrency());
    if (PnlValor->isEnabled() && DBEPrecoUnitario->isEnabled())
        dev.FieldByName(QStringLiteral("DEV_VLR"))->SetAsCurrency(DBEPrecoUnitario->AsCurrency());
}

// Fills the editor, the size line and the totals from the current row. What was typed and not yet
// written by escreveEditor is lost.
void TFrmMovVendaDevolucao::mostraEditor()
{
    TClientDataSet &dev = m_rules->Lista();
    // A row being inserted counts as present even when the list has no other, so the first new row
    // is shown as well.
    const bool vazio = !dev.Active() || (dev.IsEmpty() && !editando(dev));
    const auto t = [&](const QString &c) { return vazio ? QString() : dev.FieldByName(c)->AsString().trimmed(); };
    DBEProduto->setText(t(QStringLiteral("DEV_CCP")));
    DBTProduto->setText(t(QStringLiteral("PRO_NOM")));
    for (int i = 0; i < 14; ++i) {
        const QString g = t(QStringLiteral("DEV_G") + pos2(i + 1));
        DBText[size_t(i)]->setText(g);
        // Size label and quantity together: label 38 with 2 pieces shows "38 2". A position
        // without label stays blank.
        LblGrade[size_t(i)]->setText(g.isEmpty() ? QString()
                                                 : g + QLatin1Char(' ') + t(QStringLiteral("DEV_Q") + pos2(i + 1)));
        DBEGrade[size_t(i)]->setText(vazio ? QString()
                                           : QString::number(inteiro(dev, QStringLiteral("DEV_Q") + pos2(i + 1))));
    }
    DBEQtdade->SetCurrency(vazio ? Currency() : moeda(dev, "DEV_QTD"));
    DBEPrecoUnitario->SetCurrency(vazio ? Currency() : moeda(dev, "DEV_VLR"));
    DBCSubTotal->setText(vazio ? QString() : FormatFloat(QStringLiteral(",0.00"), moeda(dev, "SUBTOT")));
    // The aggregates are only asked of an open list with rows; otherwise an empty value is
    // formatted instead.
    const QVariant tot = dev.Active() && !dev.IsEmpty() ? dev.AggregateValue(QStringLiteral("AgrTot")) : QVariant();
    const QVariant qtd = dev.Active() && !dev.IsEmpty() ? dev.AggregateValue(QStringLiteral("AgrQtd")) : QVariant();
    DBTTotal->setText(FormatFloat(QStringLiteral(",0.00"), moeda(tot)));
    DBText15->setText(FormatFloat(QStringLiteral(",0"), moeda(qtd)));
}

// Sets buttons and panels by the list's state: browsing allows adding, changing and deleting, an
// open row allows saving and cancelling. The list's handler calls it, and so do the actions after
// a call to the rules, because rows and totals can change while the state remains the same. It
// ends in mostraEditor, so the typed values must already be in the row.
void TFrmMovVendaDevolucao::DSDevolucaoStateChange()
{
    TClientDataSet &dev = m_rules->Lista();
    const bool browse = dev.State() == dsBrowse;
    // Changing and deleting need a current row, so both stay off on an empty list while adding is
    // possible.
    const bool linhas = dev.Active() && !dev.IsEmpty();
    PnlProduto->setEnabled(browse);
    DBGItens->setEnabled(browse);
    PnlCadItens->setVisible(editando(dev));
    PnlTotais->setVisible(browse && linhas);
    BtnInclui->setEnabled(browse);
    BtnAltera->setEnabled(browse && linhas);
    BtnExclui->setEnabled(browse && linhas);
    BtnGrava->setEnabled(editando(dev));
    BtnCancela->setEnabled(editando(dev));
    BtnRetorna->setEnabled(!editando(dev));
    // The size line appears only for a row whose DEV_GRD is above zero.
    PnlGrade->setVisible(browse && linhas && inteiro(dev, "DEV_GRD") > 0);
    mostraEditor();
}

// Opens the size boxes or the quantity as the rules answer for the current row. Run it after the
// product of the row has changed and before focaEditor, which chooses its target by what is
// enabled here.
void TFrmMovVendaDevolucao::HabilitaGrade()
{
    const TMovVendaDevolucaoRules::TGradeHabilitada h = m_rules->HabilitaGrade();
    for (int i = 0; i < 14; ++i)
        DBEGrade[size_t(i)]->setEnabled(h.tamanho[size_t(i)]);
    PnlQtdade->setEnabled(h.quantidade);
}

void TFrmMovVendaDevolucao::FocaPrimeiraGrade()
{
    // The boxes count as visible only once the editor panel is shown, so DSDevolucaoStateChange
    // has to run before this. If none qualifies, the focus stays where it is.
    for (QLineEdit *g : DBEGrade)
        if (g->isEnabled() && g->isVisible()) {
            g->setFocus();
            return;
        }
}

void TFrmMovVendaDevolucao::focaEditor()
{
    if (PnlQtdade->isEnabled())
        DBEQtdade->setFocus();
    else
        FocaPrimeiraGrade();
}

// Opens a new row and takes the focus to the product field. If the rules refuse, the screen is
// left as it was.
void TFrmMovVendaDevolucao::BtnIncluiClick()
{
    if (!regraVenda([this] { return m_rules->Inclui(); }))
        return;
    HabilitaGrade();
    DSDevolucaoStateChange();
    // Needed because BtnAlteraClick disables the field and nothing else enables it again.
    DBEProduto->setEnabled(true);
    // The button that took the focus for F2 has just been disabled: focus once that settled.
    QMetaObject::invokeMethod(
        this, [this] { DBEProduto->setFocus(); }, Qt::QueuedConnection);
}

// Gives the typed code to the rules. A code not found opens the product search, which refreshes
// the screen itself; an accepted one takes the focus on to the quantity or the first open size;
// with another answer the focus goes where the operator was heading.
void TFrmMovVendaDevolucao::DBEProdutoExit()
{
    using P = TMovVendaDevolucaoRules::TProduto;
    const P r = m_rules->ProdutoSai(DBEProduto->text());
    if (r == P::NaoEncontrado) {
        BtnProduto->click();
        return;
    }
    HabilitaGrade();
    DSDevolucaoStateChange();
    // The focus is on its way to the next control: move it once it got there.
    if (r == P::Aceito)
        QMetaObject::invokeMethod(
            this, [this] { focaEditor(); }, Qt::QueuedConnection);
}

// Lets the operator pick a product and loads it into the open row. Giving up the search returns
// the focus to the product field. When the rules do not accept the product, the screen is
// refreshed but the focus is not moved on.
void TFrmMovVendaDevolucao::BtnProdutoClick()
{
    if (!editando(m_rules->Lista()))
        return;
    m_rules->ReiniciaPergunta();
    int PRO_COD = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool escolheu = m_host.SelecionaProduto(PRO_COD);
    QApplication::restoreOverrideCursor();
    if (!escolheu) {
        DBEProduto->setFocus();
        return;
    }
    const bool aceitou = m_rules->CarregaProduto(PRO_COD);
    HabilitaGrade();
    DSDevolucaoStateChange();
    if (aceitou)
        focaEditor();
}

// Write, recalculate, show, in this order: the total has to be taken from the sizes just typed,
// and the operator has to see the result.
void TFrmMovVendaDevolucao::DBEGradeExit()
{
    escreveEditor();
    m_rules->AtualizaTotalGrade();
    mostraEditor();
}

void TFrmMovVendaDevolucao::DBEQtdadeExit()
{
    escreveEditor();
    TClientDataSet &dev = m_rules->Lista();
    // Quantity and price are read from the row, where escreveEditor has just put the typed
    // quantity, so the subtotal does not lag one edit behind.
    dev.FieldByName(QStringLiteral("SUBTOT"))
        ->SetAsCurrency(ValorLinhaDevolucao(moeda(dev, "DEV_QTD"), moeda(dev, "DEV_VLR")));
    mostraEditor();
}

// The rules may refuse the price. The focus is then already leaving the field, so the return to it
// is queued and happens after that move has ended.
void TFrmMovVendaDevolucao::DBEPrecoUnitarioExit()
{
    escreveEditor();
    // PrecoSai may ask for an operator's release in another window; the flag stops eventFilter
    // from treating focus losses in that time as new exits.
    m_mostrando = true;
    const bool aceito = m_rules->PrecoSai();
    m_mostrando = false;
    mostraEditor();
    if (!aceito)
        QMetaObject::invokeMethod(
            this, [this] { DBEPrecoUnitario->setFocus(); }, Qt::QueuedConnection);
}

// Saves the open row. When the rules miss a quantity or a size, the focus goes to the field
// concerned and the row stays open. After a save, the F2 option m_menF2 opens the next row at
// once, for entering several products in a run.
void TFrmMovVendaDevolucao::BtnGravaClick()
{
    using G = TMovVendaDevolucaoRules::TGrava;
    escreveEditor();
    // Starts as refused, so if Grava does not finish, nothing is treated as saved and the focus
    // stays.
    G r = G::Recusado;
    tentaVenda([&] { r = m_rules->Grava(); });
    DSDevolucaoStateChange();
    switch (r) {
    // focaEditor picks the quantity box, or the first open size when the quantity is disabled.
    case G::FocoQuantidade: focaEditor(); return;
    case G::FocoGrade: DBEGrade[0]->setFocus(); return;
    case G::Recusado: return;
    case G::Gravado: break;
    }
    DBGItens->setFocus();
    if (m_menF2)
        BtnInclui->click();
}

void TFrmMovVendaDevolucao::BtnAlteraClick()
{
    if (!m_rules->Altera())
        return;
    HabilitaGrade();
    DSDevolucaoStateChange();
    // The product of an existing row cannot be changed; its sizes, quantity and price can, as far
    // as they are enabled.
    DBEProduto->setEnabled(false);
    focaEditor();
}

void TFrmMovVendaDevolucao::BtnCancelaClick()
{
    if (!editando(m_rules->Lista()))
        return;
    m_rules->Cancela();
    DSDevolucaoStateChange();
    DBGItens->setFocus();
}

// Without tags and unique pieces in the sale the current row is deleted directly. Otherwise a menu
// asks what to delete, offering the tag and unique piece entries only when the sale holds some.
void TFrmMovVendaDevolucao::BtnExcluiClick()
{
    VendaEmCurso &v = m_host.Venda();
    const bool epc = v.CDSEpc().Active() && !v.CDSEpc().IsEmpty();
    const bool unico = v.CDSUnico().Active() && !v.CDSUnico().IsEmpty();
    if (!epc && !unico) {
        MenExcluiClick();
        return;
    }
    MenExcluiRfid->setVisible(epc);
    MenExcluiCUni->setVisible(unico);
    const QPoint p = BtnExclui->mapToGlobal(QPoint(0, 0));
    // Places the menu to the left of the button and above it. For a button at 200, 300 on the
    // screen, 80 wide and 25 high, the menu opens at 120, 234.
    PMNExclui->popup(QPoint(p.x() - BtnExclui->width(), p.y() - (BtnExclui->height() + 41)));
}

void TFrmMovVendaDevolucao::MenExcluiClick()
{
    // The second argument depends on the exact text, capitals included: it is true for "Confirma a
    // exclusão?" and false for the "Confirma a Exclusão?" of the other dialog. Changing either
    // text can therefore change how the rules delete, not just what is shown.
    if (m_rules->ExcluiSelecionado(m_confirmaExclusao, m_confirmaExclusao == QStringLiteral("Confirma a exclusão?")))
        DSDevolucaoStateChange();
}

void TFrmMovVendaDevolucao::MenExcluiCUniClick()
{
    // The helper obtains the code and hands it to the rules through the callback; the screen is
    // refreshed only when it answers true.
    if (excluiCodigoUnico([this](const QString &codigo) { m_rules->ExcluiCodigoUnico(codigo); }))
        DSDevolucaoStateChange();
}

// Reads tags with the RFID reader and takes the valid ones out of the return one by one. Closing
// the reader without OK deletes nothing.
void TFrmMovVendaDevolucao::MenExcluiRfidClick()
{
    VendaEmCurso &v = m_host.Venda();
    TFrmLeitorRFID leitor(this, m_dm.Conexao(), m_dm.QryPropriedade(), m_host.Portao(), true, QStringLiteral("Z"),
                          &v.CDSEpc(), nullptr, false, QString(), QString());
    if (Messages::execModal(&leitor) != QDialog::Accepted)
        return;
    // This list belongs to the reader dialog, which therefore has to live until the loop has
    // ended.
    TClientDataSet &lidas = leitor.Rules().CDSValidas();
    for (lidas.First(); !lidas.Eof(); lidas.Next())
        m_rules->ExcluiEtiqueta(aparado(lidas, "EPC"), aparado(lidas, "CODTAM"));
    DSDevolucaoStateChange();
}

// Enters the valid readings as returned pieces, one call per tag. The reader gets the sale's tag
// list and two fields of the sale's header.
void TFrmMovVendaDevolucao::BtnRFIDClick()
{
    VendaEmCurso &v = m_host.Venda();
    const TClientDataSet &cab = v.CDSCadastro();
    TFrmLeitorRFID leitor(this, m_dm.Conexao(), m_dm.QryPropriedade(), m_host.Portao(), true, QStringLiteral("E"),
                          &v.CDSEpc(), nullptr, true, aparado(cab, "MOV_TPC"), aparado(cab, "MOV_INC"));
    if (Messages::execModal(&leitor) != QDialog::Accepted)
        return;
    TClientDataSet &lidas = leitor.Rules().CDSValidas();
    // An error ends the loop: tags entered before it are not taken back here, and the later ones
    // are left out. The refresh below runs in both cases.
    try {
        for (lidas.First(); !lidas.Eof(); lidas.Next()) {
            const int produto = inteiro(lidas, "CODPRO");
            // The size comes as text: "03" gives 3 and a blank gives 0.
            const int tamanho = aparado(lidas, "CODTAM").toInt();
            m_rules->EntraEtiqueta(aparado(lidas, "EPC"), produto, tamanho);
        }
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    DSDevolucaoStateChange();
    DBGItens->setFocus();
}

// Closes the dialog if the rules agree. The result code passed in is ignored, so a caller gets
// Accepted however the dialog was closed.
void TFrmMovVendaDevolucao::done(int)
{
    // Fecha may show windows of its own; a second close request arriving meanwhile is ignored.
    if (m_fechando)
        return;
    m_fechando = true;
    // Stays false when Fecha refuses or does not finish, and the dialog then remains open.
    bool fecha = false;
    tentaVenda([&] { fecha = m_rules->Fecha(); });
    m_fechando = false;
    DSDevolucaoStateChange();
    if (fecha)
        TFrmlibFormZelto::done(QDialog::Accepted);
}

// The same dialog without the CUNI column. Its confirmation text differs in one capital, which
// MenExcluiClick takes into account.
TFrmMovVendaNotaFiscalDevolucao::TFrmMovVendaNotaFiscalDevolucao(QWidget *parent, TFrmDM &dm,
                                                                 TMovVendaDevolucaoRules::THost &host, bool menF2)
    : TFrmMovVendaDevolucao(parent, dm, host, menF2, false, QStringLiteral("Confirma a Exclusão?"))
{
    setObjectName(QStringLiteral("FrmMovVendaNotaFiscalDevolucao"));
}

namespace {

// Gives the return rules their access to the sale, the services and the windows, so that the rules
// need no screen of their own. It holds references and owns none of the objects, which must all
// outlive it.
class HostDevolucaoVenda : public TMovVendaDevolucaoRules::THost {
public:
    HostDevolucaoVenda(QWidget &tela, VendaEmCurso &venda, ServicosVenda &servicos, TMovVendaDevolucao &devolucao,
                       bool atualizaDigesto)
        : m_tela(tela), m_venda(venda), m_servicos(servicos), m_devolucao(devolucao), m_atualizaDigesto(atualizaDigesto)
    {
    }

    VendaEmCurso &Venda() override { return m_venda; }
    PortaoVenda &Portao() override { return m_servicos; }
    std::unique_ptr<TValorDev> CarregaPrecoDevolucao(int produto, int grade, int tamanho) override
    {
        return m_devolucao.CarregaPrecoDevolucao(produto, grade, tamanho);
    }
    bool VerificaCodigoUnico(const TCodigoLido &lido) override
    {
        // User and rules are built anew for each check, so nothing is carried over from one piece
        // to the next. A refusal is shown through the product warning.
        const UsuarioAtual usuario;
        const DmRules regras(m_venda.Dm().Conexao(), m_venda.Dm().QryPropriedade(), usuario);
        return regras.ValidaCodigoBarrasUnico(
            QStringLiteral("E"), lido.barras, m_venda.CDSUnico(),
            [this](const QString &m) { ExibeAvisoProduto(m_venda.Dm().Sistema(), m, 0); });
    }
    bool AtualizaDigesto() const override { return m_atualizaDigesto; }
    // Writes the two notes to the sale's header. An empty text leaves the existing note as it is,
    // and a field the header does not have is skipped.
    void GravaObservacoes(const QString &ob2, const QString &ob3) override
    {
        TClientDataSet &cab = m_venda.CDSCadastro();
        if (!cab.Active() || cab.IsEmpty())
            return;
        for (auto [campo, texto] : {std::pair{"MOV_OB2", ob2}, std::pair{"MOV_OB3", ob3}}) {
            TField *f = cab.FindField(QLatin1String(campo));
            if (texto.isEmpty() || !f)
                continue;
            // The Post at the end of the loop returns the header to browsing, so the second note
            // has to open it again. A header already open for edit is used as it is and posted
            // too.
            if (cab.State() == dsBrowse)
                cab.Edit();
            // Cut to the size of the field: 50 characters for a field of 40 lose the last 10. A
            // size of 0 means no limit.
            f->SetAsString(texto.left(f->Size() > 0 ? f->Size() : texto.size()));
            cab.Post();
        }
    }
    // Asks an operator to release an operation. Operator and name are filled only on acceptance,
    // so after a cancel the caller's values are unchanged.
    bool LiberaOperador(const QString &caption, const QString &titulo, int &operador, QString &nome) override
    {
        TFrmMovVendaPagtoClienteBloq libera(&m_tela, m_venda.Dm().Conexao());
        libera.setWindowTitle(caption);
        libera.LblTitulo->setText(titulo);
        if (Messages::execModal(&libera) != QDialog::Accepted)
            return false;
        operador = libera.Operador();
        nome = libera.PnlOperador->text();
        return true;
    }
    bool SelecionaProduto(int &PRO_COD) override { return m_servicos.selecionaProduto(PRO_COD); }

private:
    QWidget &m_tela;
    VendaEmCurso &m_venda;
    ServicosVenda &m_servicos;
    TMovVendaDevolucao &m_devolucao;
    bool m_atualizaDigesto;
};

} // namespace

// Hides the host class from the callers. The caller owns the result and must keep it longer than
// the dialog that uses it, and the objects passed in longer still.
std::unique_ptr<TMovVendaDevolucaoRules::THost> CriaHostDevolucao(QWidget &tela, VendaEmCurso &venda, ServicosVenda &servicos,
                                                                TMovVendaDevolucao &devolucao, bool atualizaDigesto)
{
    return std::make_unique<HostDevolucaoVenda>(tela, venda, servicos, devolucao, atualizaDigesto);
}
