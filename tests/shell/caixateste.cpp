// The first-day tests' cashier: keys, message boxes, the step machine and the electronic-note
// shop's screens and peers.
#include "caixateste.h"

#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <sale/movvenda.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <shell/principal.h>
#include <widgets/libformzelto.h>

#include <core/clientdataset.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace CaixaTeste {

// Filled by falha(), which records and returns, so one run can gather several failures. A
// non-empty list is the sign that something went wrong even when the script reached its end.
QStringList g_falhas;
// One line per answered window, its kind first, as in "pergunta: Deseja imprimir...". The list
// grows over the whole run, so caixasCom() gives running totals, and the timeout report prints it
// all.
QStringList g_caixas;
// One-shot: the next message box clears it and takes Enter on its default, whatever g_respondeSim
// holds. Menus, password prompts and the product warning leave it set.
bool g_soEnter = false;
// Object name of the menu action to take, not its visible text. It is cleared once an entry has
// been taken, so set it again for a further menu.
QString g_menuEscolha;
// Beginnings of question texts. They are matched with startsWith and not used up, so an entry goes
// on answering yes until it is removed.
QStringList g_respondeSim;
// One-shot text for the next window that has an EdtRetorno field. Set it before the action that
// opens that window.
QString g_proximaEntrada;
// Part of a box text, found anywhere in it, unlike the beginnings in g_respondeSim. When a box
// contains it, the process kills itself before answering.
QString g_mataNaCaixa;
// Chosen by comeca() from the environment. When true, the helpers must reach fields and buttons
// with keys and record a failure where that does not work; when false they may click and set the
// focus directly.
bool g_teclado = false;

namespace {

// As a QPointer it turns null when the window is destroyed, so a new box at the same address is
// not taken for the old one.
QPointer<QWidget> g_respondida; // the box being answered: read once
// Borrowed from the preview, not owned. imprimeDanfce() takes it while waiting and sets it back to
// null after closing the preview; a pointer left here would make the next DANFCE step use the old
// printer.
QPrinter *g_impressora = nullptr; // the DANFCE preview's printer

} // namespace

// Does not stop the caller: helpers that cannot go on must return by themselves after calling it.
void falha(const QString &texto)
{
    g_falhas << texto;
    std::fprintf(stderr, "FALHA: %s\n", qPrintable(texto));
}

void passo(const QString &texto)
{
    std::fprintf(stderr, "passo: %s\n", qPrintable(texto));
}

// Null until the main window is visible, and again when it is hidden or gone. Steps use this as
// their test that the program is ready, so check it before use.
TFrmPrincipalPAF *principal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TFrmPrincipalPAF *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

TFrmDM *modulo()
{
    TFrmPrincipalPAF *p = principal();
    return p ? &p->Dm() : nullptr;
}

// The focus is read once: the whole text goes to that widget even if a key moves the focus midway.
// bipa() is the variant that follows the focus character by character.
void digita(const QString &texto)
{
    QWidget *foco = QApplication::focusWidget();
    if (!foco) {
        falha(QStringLiteral("sem foco para digitar \"%1\"").arg(texto));
        return;
    }
    QTest::keyClicks(foco, texto);
}

void tecla(Qt::Key k, Qt::KeyboardModifiers m)
{
    // Without a focused widget the key goes to the active window, which is enough for shortcuts
    // such as F8 or Esc.
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!alvo) {
        // The key code is written in hexadecimal: F8 appears as 1000037.
        falha(QStringLiteral("nenhuma janela ativa para a tecla %1").arg(int(k), 0, 16));
        return;
    }
    QTest::keyClick(alvo, k, m);
}

// Brings the focus to a field. In keyboard mode it must get there with Tab, and a miss is recorded
// with the path walked; the focus is then set directly, so that the step can go on and show
// further problems.
void focoEm(QWidget *campo)
{
    if (!campo) {
        falha(QStringLiteral("sem o campo a focar"));
        return;
    }
    // A focused child counts as well, since a compound field passes the focus to its inner editor.
    const auto dentro = [campo] {
        QWidget *f = QApplication::focusWidget();
        return f && (f == campo || campo->isAncestorOf(f));
    };
    const QString de = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    QStringList caminho;
    // Twenty Tabs forward, then twenty Shift+Tabs back. The limit ends the walk where a widget
    // keeps Tab to itself. Outside keyboard mode the loop does not run at all.
    for (int i = 0; g_teclado && i < 40 && !dentro(); ++i) {
        tecla(i < 20 ? Qt::Key_Tab : Qt::Key_Backtab);
        caminho << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    if (g_teclado && !dentro())
        falha(QStringLiteral("%1 não se alcança pelo teclado de %2 (%3)")
                  .arg(campo->objectName(), de, caminho.join(QLatin1Char(' '))));
    if (!dentro())
        campo->setFocus();
}

// Types into the field without selecting or clearing what it holds; substitui() is the one that
// replaces the content.
void escreve(QWidget *campo, const QString &texto)
{
    if (!campo) {
        falha(QStringLiteral("sem o campo para \"%1\"").arg(texto));
        return;
    }
    focoEm(campo);
    QTest::keyClicks(campo, texto);
}

// Presses Tab until the named field, or a direct child of it, has the focus. It gives up silently
// after twelve Tabs or when nothing has the focus, so the caller must check the arrival if it
// matters.
void vaiAoCampo(const char *nome)
{
    for (int i = 0; i < 12; ++i) {
        const QWidget *f = QApplication::focusWidget();
        if (!f || f->objectName() == QLatin1String(nome)
            || (f->parentWidget() && f->parentWidget()->objectName() == QLatin1String(nome)))
            return;
        tecla(Qt::Key_Tab);
    }
}

// Without the keyboard mode this is a plain click. With it there are three ways, in this order:
// the key given in chave, the button's own shortcut, or walking to the button and pressing Enter.
// A press that did not make the button emit clicked is a failure.
void aperta(QAbstractButton *botao, Qt::Key chave)
{
    if (!botao) {
        falha(QStringLiteral("sem o botão a apertar"));
        return;
    }
    if (!g_teclado) {
        botao->click();
        return;
    }
    // Built before the press, because the press may destroy the button whose text and name the
    // failure message needs.
    const QString nome = QStringLiteral("\"%1\" (%2)").arg(botao->text(), botao->objectName());
    // What the key did is known by the button's own signal: a press that opens a modal window
    // comes back only once that window is gone.
    QPointer<QAbstractButton> vivo(botao);
    // Shared with the slot, so that the answer can still be read here after the button and its
    // connection are gone.
    auto apertado = std::make_shared<bool>(false);
    const QMetaObject::Connection c =
        QObject::connect(botao, &QAbstractButton::clicked, botao, [apertado] { *apertado = true; });
    if (chave != Qt::Key_unknown) {
        tecla(chave);
    } else if (!botao->shortcut().isEmpty()) {
        // Sent to the button's window, since a shortcut works without the button having the focus.
        QTest::keySequence(botao->window(), botao->shortcut());
    } else {
        // A button on a page behind: Ctrl+Tab brings the pages forward in turn.
        for (int i = 0; i < 20 && !botao->isVisible(); ++i)
            tecla(Qt::Key_Tab, Qt::ControlModifier);
        // Enter from a field reaches the window's default button, save on the till's own forms,
        // where it goes to the next field.
        auto *p = qobject_cast<QPushButton *>(botao);
        // Whether a bare Enter would reach this button. A focused button excludes it, as Enter
        // would press that one instead.
        const bool padrao = p && p->isDefault() && !qobject_cast<TFrmlibFormZelto *>(botao->window())
                            && !qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        // A few Shift+Tab back first (a button a field's exit enabled stands behind the focus),
        // then Tab on: a grid keeps both for its own columns once they are in it.
        if (!padrao)
            for (int i = 0; i < 72 && QApplication::focusWidget() != botao; ++i)
                tecla(i < 12 ? Qt::Key_Backtab : Qt::Key_Tab);
        // A default button needs no focus of its own. For the others Enter is not sent at all
        // here, because it would press or change whatever has the focus.
        if (QApplication::focusWidget() != botao && !padrao) {
            falha(nome + QStringLiteral(" não se alcança pelo teclado"));
            QObject::disconnect(c);
            return;
        }
        tecla(Qt::Key_Return);
    }
    // A destroyed button has already dropped its connections, so there is nothing to disconnect.
    if (vivo)
        QObject::disconnect(c);
    if (!*apertado)
        falha(nome + QStringLiteral(" não se aperta pelo teclado"));
}

// Closes with close(), or with Esc in keyboard mode. If the focus is in another window the failure
// is recorded and the window activated first, so that Esc is not sent to the wrong one.
void fecha(QWidget *janela)
{
    if (!janela) {
        falha(QStringLiteral("sem a janela a fechar"));
        return;
    }
    if (!g_teclado) {
        janela->close();
        return;
    }
    QWidget *foco = QApplication::focusWidget();
    if (!foco || foco->window() != janela) {
        falha(QStringLiteral("%1 a fechar sem o teclado").arg(janela->objectName()));
        janela->activateWindow();
    }
    tecla(Qt::Key_Escape);
}

// The message boxes: the cashier reads each and answers it; only the questions of g_respondeSim
// are answered yes, and a question about a new version must never come.
bool respondeCaixa()
{
    // A pop-up menu: "Novo" of the product screen's F2, or the entry the step chose.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        // The product menu has a fixed entry; other menus take g_menuEscolha. With an empty choice
        // no entry matches, the function returns false, and the current step may deal with the
        // menu itself.
        const QString escolha =
            menu->objectName() == QLatin1String("PMNInclui") ? QStringLiteral("MenNovo") : g_menuEscolha;
        for (QAction *a : menu->actions())
            if (!escolha.isEmpty() && a->objectName() == escolha) {
                // Cleared before the entry runs, since its action may open another menu while
                // still running.
                g_menuEscolha.clear();
                passo(QStringLiteral("menu: ") + a->text());
                if (g_teclado) {
                    // The arrows to the entry and Enter.
                    QPointer<QMenu> aberto(menu);
                    // Queued, so that this call returns to the timer before the keys open
                    // anything. The QPointer covers a menu that closes in the meantime.
                    QTimer::singleShot(0, menu, [aberto, a] {
                        // One press more than the menu has actions, enough to go round once from
                        // any starting entry. It stops as soon as the wanted entry is active.
                        for (int i = 0; aberto && i <= aberto->actions().size() && aberto->activeAction() != a; ++i)
                            QTest::keyClick(aberto, Qt::Key_Down);
                        if (!aberto || aberto->activeAction() != a) {
                            falha(QStringLiteral("a entrada \"%1\" não se alcança pelas setas").arg(a->text()));
                            return;
                        }
                        // Queued before the Enter below: if the entry opens a modal window, Enter
                        // may not return until that window closes, and the activation has to
                        // happen earlier than that.
                        QTimer::singleShot(0, [] {
                            if (QWidget *m = QApplication::activeModalWidget())
                                QApplication::setActiveWindow(m);
                        });
                        QTest::keyClick(aberto, Qt::Key_Return);
                    });
                    return true;
                }
                // As a click on the entry: the menu closes, then its action runs.
                menu->close();
                // Tied to the action and run from the event loop, after the menu has closed. The
                // activation comes before the trigger, so keys sent by the action's windows find
                // an active window.
                QTimer::singleShot(0, a, [a] {
                    // The window under the menu takes the keyboard back, as a desktop gives it.
                    if (QWidget *m = QApplication::activeModalWidget())
                        QApplication::setActiveWindow(m);
                    a->trigger();
                });
                return true;
            }
        return false;
    }
    // An answered box that is still up keeps the steps waiting without being answered twice. If
    // another modal window opens above it, the comparison fails and that one is handled below.
    if (g_respondida && g_respondida->isVisible() && g_respondida == QApplication::activeModalWidget())
        return true;
    // The product warning of the sale: its own window, read and closed with OK (the Enter key).
    if (QWidget *m = QApplication::activeModalWidget(); m && m->objectName() == QLatin1String("FrmFerAvisoProduto")) {
        if (!m->isVisible())
            return false;
        auto *texto = m->findChild<QPlainTextEdit *>(QStringLiteral("LblMensagem"));
        g_caixas << QStringLiteral("aviso do produto: ") + (texto ? texto->toPlainText() : QString());
        passo(g_caixas.last());
        // Marked before the queued key or click runs, or the next tick would read and answer the
        // same window again.
        g_respondida = m;
        if (g_teclado)
            QTimer::singleShot(0, m, [] { tecla(Qt::Key_Return); });
        else if (auto *ok = m->findChild<QAbstractButton *>(QStringLiteral("BtnOk")))
            QTimer::singleShot(0, ok, &QAbstractButton::click);
        return true;
    }
    // What the coupon's opening asks: the price list offered (the price-list registration as a
    // look-up, standing on the list) is taken with Enter, the buyer's CPF of the state's invoice
    // programme is left empty with Enter.
    if (QWidget *m = QApplication::activeModalWidget();
        m && (m->objectName() == QLatin1String("FrmCadPauta") || m->objectName() == QLatin1String("FrmMovVendaNf"))) {
        if (!m->isVisible())
            return false;
        const bool pauta = m->objectName() == QLatin1String("FrmCadPauta");
        // The list name is read only from an open, non-empty dataset. With EPT_PAT 1 and EPT_NOM
        // VAREJO the entry is "pauta: 1 - VAREJO"; otherwise just "pauta: ". It is recorded before
        // Enter, while the window still stands on that row.
        auto *lista = qobject_cast<TFrmCadastro *>(m);
        g_caixas << (pauta ? QStringLiteral("pauta: ")
                                 + (lista && lista->CDSCadastro->Active() && !lista->CDSCadastro->IsEmpty()
                                        ? lista->CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsString()
                                              + QStringLiteral(" - ")
                                              + lista->CDSCadastro->FieldByName(QStringLiteral("EPT_NOM"))->AsString()
                                        : QString())
                           : QStringLiteral("documento do comprador"));
        passo(g_caixas.last());
        g_respondida = m;
        // The same Enter serves both windows: on the price list it takes the current row, on the
        // document request it confirms the empty field.
        QTimer::singleShot(0, m, [pauta] { tecla(Qt::Key_Return); });
        return true;
    }
    // The manager's password the stock check asks for an item without stock: the shop's, typed;
    // or the text a step gave for the next input box.
    if (QWidget *m = QApplication::activeModalWidget(); m && !qobject_cast<QMessageBox *>(m)) {
        // Recognised by the EdtRetorno field, not by the window's name, so different prompts go
        // through here. Message boxes were excluded above and are handled at the end.
        if (auto *senha = m->findChild<QLineEdit *>(QStringLiteral("EdtRetorno")); senha && m->isVisible()) {
            const auto *rotulo = m->findChild<QLabel *>();
            g_caixas << QStringLiteral("senha: ") + m->windowTitle() + QLatin1Char(' ')
                            + (rotulo ? rotulo->text() : QString());
            passo(g_caixas.last());
            g_respondida = m;
            const QString texto = g_proximaEntrada.isEmpty() ? QStringLiteral("4321") : g_proximaEntrada;
            // Used up here, so a later prompt falls back to the shop's password. emissor() depends
            // on this to give a wrong password first and the right one afterwards.
            g_proximaEntrada.clear();
            // The field is the timer's context: if the prompt is gone before the event loop gets
            // here, nothing is typed. Nothing may use the field after Enter, which can close the
            // window.
            QTimer::singleShot(0, senha, [senha, texto] {
                if (g_teclado && QApplication::focusWidget() != senha)
                    falha(QStringLiteral("a senha pedida sem o foco no seu campo"));
                senha->setFocus();
                QTest::keyClicks(senha, texto);
                QTest::keyClick(senha, Qt::Key_Return);
            });
            return true;
        }
    }
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return false;
    const QString texto = box->text();
    const QString tipo = box->icon() == QMessageBox::Critical   ? QStringLiteral("erro")
                         : box->icon() == QMessageBox::Warning  ? QStringLiteral("aviso")
                         : box->icon() == QMessageBox::Question ? QStringLiteral("pergunta")
                                                                : QStringLiteral("informação");
    // The kind goes in front of the text, so caixasCom() can count a text of any kind, or one kind
    // only by including "erro: " in the search.
    g_caixas << tipo + QStringLiteral(": ") + texto;
    passo(QStringLiteral("caixa %1: %2").arg(tipo, texto));
    // SIGKILL cannot be caught, so no destructor, commit or rollback of this process runs, as in a
    // power cut. Buffered output would be lost too, hence the flush before it.
    if (!g_mataNaCaixa.isEmpty() && texto.contains(g_mataNaCaixa)) {
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
    if (texto.startsWith(QStringLiteral("Nova versão do sistema")))
        falha(QStringLiteral("a base recém-criada perguntou pela atualização"));
    // The unexpected question is recorded as a failure above, yet answered yes, so that the run
    // can go on.
    bool sim = texto.startsWith(QStringLiteral("Nova versão do sistema"));
    for (const QString &s : std::as_const(g_respondeSim))
        sim = sim || texto.startsWith(s);
    // A button whose role fits the answer wins. An accept button only fills the place while none
    // has been found, and a later Yes or No replaces it. So a box with OK alone gets OK even when
    // the answer is no, and a Yes/No box without a match in g_respondeSim gets No.
    QAbstractButton *escolha = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        const QMessageBox::ButtonRole r = box->buttonRole(b);
        if ((sim && r == QMessageBox::YesRole) || (!sim && r == QMessageBox::NoRole))
            escolha = b;
        if (!escolha && r == QMessageBox::AcceptRole)
            escolha = b;
    }
    // Boxes with neither a fitting nor an accept role get their first button, so they do not hold
    // up the run.
    if (!escolha && !box->buttons().isEmpty())
        escolha = box->buttons().first();
    g_respondida = box;
    // Comes after the choice above but ignores it: the point is what the box does by itself when
    // Enter is pressed.
    if (g_soEnter) {
        // Enter alone, as a hurried cashier does: the box's own default answers.
        g_soEnter = false;
        QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        return true;
    }
    if (g_teclado) {
        // The box's default with Enter, another answer reached with Tab.
        QTimer::singleShot(0, box, [box, escolha] {
            // No Tab is needed when the wanted answer is the default and already focused.
            // Otherwise up to eight Tabs look for it, each sent to the widget that has the focus
            // at that moment.
            if (escolha != box->defaultButton() || QApplication::focusWidget() != escolha)
                for (int i = 0; i < 8 && QApplication::focusWidget() != escolha; ++i)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Tab);
            // Only an answer other than the default counts as unreachable here.
            if (escolha && QApplication::focusWidget() != escolha && escolha != box->defaultButton())
                falha(QStringLiteral("a resposta \"%1\" da caixa não se alcança pelo teclado").arg(escolha->text()));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        });
        return true;
    }
    QTimer::singleShot(0, escolha, &QAbstractButton::click);
    return true;
}

// Counts over the whole run, by case-sensitive substring. A step waiting for the second appearance
// of a text compares with 2, not with 1.
int caixasCom(const QString &texto)
{
    return int(g_caixas.filter(texto).size());
}

// Makes a condition for a step. The name's pointer is captured, not its text, so pass a string
// literal or something that outlives the script.
std::function<bool()> modal(const char *nome)
{
    return [nome] {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->objectName() == QLatin1String(nome) && m->isVisible();
    };
}

// Makes an action that looks for the window and the button when it runs, not when the script is
// built, as neither exists yet at that time. Both names must outlive the script.
std::function<void()> clica(const char *janelaNome, const char *botao)
{
    return [janelaNome, botao] {
        QWidget *m = QApplication::activeModalWidget();
        auto *b = m && m->objectName() == QLatin1String(janelaNome)
                      ? m->findChild<QAbstractButton *>(QLatin1String(botao))
                      : nullptr;
        if (!b)
            falha(QStringLiteral("%1 sem %2").arg(QLatin1String(janelaNome), QLatin1String(botao)));
        else
            aperta(b);
    };
}

// Finds the column by its exact heading, so the payment steps do not depend on column order.
// Returns -1 when no heading matches.
int colunaParcela(const QTableView *grade, const char *titulo)
{
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        if (grade->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String(titulo))
            return c;
    return -1;
}

// Reads the instalments as shown, value then payment method, as in "10,00 DINHEIRO". Without a
// payment form on top it gives an empty list, which lets the timeout report call it at any moment.
QStringList parcelas()
{
    QWidget *m = QApplication::activeModalWidget();
    // The counter sale's payment form or the fiscal-note sale's.
    const auto *grade = m && m->objectName().startsWith(QLatin1String("FrmMovVendaPagto"))
                            ? m->findChild<QTableView *>(QStringLiteral("DBGParcelas"))
                            : nullptr;
    QStringList l;
    for (int r = 0; grade && r < grade->model()->rowCount(); ++r)
        l << grade->model()->index(r, colunaParcela(grade, "Valor")).data().toString() + QLatin1Char(' ')
                 + grade->model()->index(r, colunaParcela(grade, "Forma pagamento")).data().toString();
    return l;
}

// Needs the payment form to be the active modal window, with at least one instalment. The letter
// goes to the grid, whose cell must open its CBFormaParcela list already standing on the expected
// method.
void formaDaPrimeiraParcela(Qt::Key letra, const QString &forma)
{
    auto *grade = QApplication::activeModalWidget()->findChild<QTableView *>(QStringLiteral("DBGParcelas"));
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, colunaParcela(grade, "Forma pagamento")));
    QTest::keyClick(grade, letra);
    auto *lista = grade->findChild<QComboBox *>(QStringLiteral("CBFormaParcela"));
    if (!lista) {
        falha(QStringLiteral("a célula da forma não abriu sua lista"));
        return;
    }
    // A wrong method is recorded and still confirmed, so the list does not stay open over the
    // following steps.
    if (lista->currentText() != forma)
        falha(QStringLiteral("a lista de formas ficou em \"%1\"").arg(lista->currentText()));
    QTest::keyClick(lista, Qt::Key_Return);
}

// Same need as formaDaPrimeiraParcela(), and valor must not be empty. With "50,00" the grid gets
// "5", which opens the editor, and the editor gets "0,00" and Enter.
void valorDaPrimeiraParcela(const QString &valor)
{
    auto *grade = QApplication::activeModalWidget()->findChild<QTableView *>(QStringLiteral("DBGParcelas"));
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, colunaParcela(grade, "Valor")));
    // The first key opens the cell's editor, the rest is typed into it.
    QTest::keyClick(grade, valor.at(0).toLatin1());
    // The editor is known by the focus having left the grid. If it is still there, the cell did
    // not open and the rest of the value is not typed.
    QWidget *editor = QApplication::focusWidget();
    if (!editor || editor == grade) {
        falha(QStringLiteral("a célula do valor não abriu"));
        return;
    }
    QTest::keyClicks(editor, valor.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

// The counter sale's window, but only while no other modal window stands over it. Steps use it to
// avoid sending keys to a sale that cannot take them.
TFrmMovVenda *telaDeVenda()
{
    TFrmMovVenda *v = janela<TFrmMovVenda>("FrmMovVenda");
    return v && (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == v) ? v : nullptr;
}

// True when the sale can take the next product code. It is also the sign that the previous item or
// payment has handed the focus back.
bool codigoEmFoco()
{
    TFrmMovVenda *v = telaDeVenda();
    return v && QApplication::focusWidget() == v->EdtProduto;
}

// Unlike telaDeVenda(), this counts with another window over the sale too. No sale and a closed
// dataset both give 0, so combine it with codigoEmFoco() when the sale must be open.
int itensDaVenda()
{
    TFrmMovVenda *v = janela<TFrmMovVenda>("FrmMovVenda");
    if (!v || !v->Rules().CDSItens().Active())
        return 0;
    return v->Rules().CDSItens().RecordCount();
}

// A single step that checks the size of the settings window, reads the printer's payment methods,
// fills in the codes and confirms with F8.
Passo formasDaImpressora()
{
    return {QStringLiteral("configurações: F8-Confirma"), modal("FrmCadPropriedade"),
     [] {
         QWidget *m = QApplication::activeModalWidget();
         if (m->frameGeometry().height() > 768 || m->frameGeometry().width() > 1366)
             falha(QStringLiteral("Configurações não cabe na tela: %1x%2")
                       .arg(m->frameGeometry().width())
                       .arg(m->frameGeometry().height()));
         // The printer's payment methods are read from it without setting its port first.
         auto *carrega = m->findChild<QPushButton *>(QStringLiteral("BtnCarregaFormaPagto"));
         auto *memo = m->findChild<QPlainTextEdit *>(QStringLiteral("MemImpressora"));
         if (!carrega || !memo)
             falha(QStringLiteral("Configurações sem a leitura das formas de pagamento"));
         else {
             // The memo is checked straight after the press, so the reading has to finish within
             // the button's click.
             aperta(carrega);
             if (!memo->toPlainText().contains(QLatin1String("DINHEIRO")))
                 falha(QStringLiteral("formas de pagamento da impressora: \"%1\"").arg(memo->toPlainText()));
         }
         // The "ECF" page: the printer's payment methods the till pays with.
         for (const auto &[campo, codigo] :
              std::initializer_list<std::pair<const char *, const char *>>{{"EdtDinheiroECF", "01"},
                                                                           {"EdtChequeECF", "02"},
                                                                           {"EdtCartaoPOSECF", "03"},
                                                                           {"EdtCrediarioECF", "04"},
                                                                           {"EdtDevolucaoECF", "07"},
                                                                           {"EdtCreditoECF", "08"},
                                                                           {"EdtTEFConsChequeECF", "02"},
                                                                           {"EdtTEFCartaoECF", "03"},
                                                                           {"EdtPagamento", "04"},
                                                                           {"EdtRecebimento", "03"},
                                                                           {"EdtSangria", "01"},
                                                                           {"EdtSuprimento", "02"},
                                                                           {"EdtRelatorioGerencial", "01"}}) {
             auto *e = m->findChild<QLineEdit *>(QLatin1String(campo));
             if (!e) {
                 falha(QStringLiteral("Configurações sem %1").arg(QLatin1String(campo)));
                 continue;
             }
             // Cleared first, as typing would otherwise add to a code already stored: "01" over
             // "01" would become "0101".
             e->clear();
             QTest::keyClicks(e, QLatin1String(codigo));
         }
         tecla(Qt::Key_F8);
     }};
}

// Sells one piece from opening the window to leaving it. abaixo is the number of Down presses in
// the list of payment conditions, 0 keeping the row it opens on. The steps in pagamento start from
// the payment form and must end with FrmMovVendaDocFiscal on screen, which the next step waits
// for.
QList<Passo> vendaDeUmaPeca(const QString &nome, const QString &codigo, int abaixo, const QList<Passo> &pagamento)
{
    QList<Passo> l{
        {nome + QStringLiteral(": abre a venda"),
         [] { return principal() && !janela<TFrmMovVenda>("FrmMovVenda") && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {nome + QStringLiteral(": bipa o código ") + codigo, [] { return codigoEmFoco() && itensDaVenda() == 0; },
         [codigo] {
             digita(codigo);
             tecla(Qt::Key_Return);
         }},
        {nome + QStringLiteral(": F8 pagamento"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {nome + QStringLiteral(": a condição"), modal("FrmMovVendaCondicao"),
         [abaixo] {
             for (int i = 0; i < abaixo; ++i)
                 tecla(Qt::Key_Down);
             tecla(Qt::Key_Return);
         }},
        {nome + QStringLiteral(": o vendedor"), modal("FrmMovVendaPagto"),
         [] {
             // Selects what the field already holds, so that the seller's code replaces it.
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
         }},
    };
    l << pagamento;
    l << QList<Passo>{
        {nome + QStringLiteral(": F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }},
        {nome + QStringLiteral(": Esc sai da venda"),
         [] {
             // Esc waits until the coupon is free and its items are gone. Earlier it would reach a
             // sale that is still closing.
             TFrmMovVenda *v = telaDeVenda();
             return v && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensDaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
    return l;
}

// vezes counts the Z-reduction questions since the start of the run, this one included: the second
// reduction of a day passes 2. Answering yes is up to g_respondeSim, which must hold the beginning
// of the question.
QList<Passo> reducaoZ(const QString &nome, int vezes)
{
    return {
        {nome + QStringLiteral(": a redução Z"),
         [] { return principal() && !janela<TFrmMovVenda>("FrmMovVenda") && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenRZ"))->trigger(); }},
        {nome + QStringLiteral(": redução Z impressa"),
         [vezes] {
             // The count must be equal, not just reached, so an extra question keeps the step
             // waiting until the time runs out. The step's empty action makes it a pure wait.
             return caixasCom(QStringLiteral("Deseja imprimir a Redução Z")) == vezes && principal()
                    && !QApplication::activeModalWidget();
         },
         [] {}},
    };
}

TFrmMovVendaNotaFiscal *venda()
{
    return janela<TFrmMovVendaNotaFiscal>("FrmMovVendaNotaFiscal");
}

int itensNaVenda()
{
    TFrmMovVendaNotaFiscal *v = venda();
    return v && v->Rules().CDSItens().Active() ? v->Rules().CDSItens().RecordCount() : 0;
}

// The total as the label shows it, formatting included. Empty means there is no sale window, not a
// total of zero.
QString totalNaVenda()
{
    TFrmMovVendaNotaFiscal *v = venda();
    return v ? v->LblTotal->text() : QString();
}

// In this sale codes go into the items grid itself, so readiness is the focus on the grid, with no
// other modal window on top.
bool vendaProntaParaBipar()
{
    TFrmMovVendaNotaFiscal *v = venda();
    QWidget *m = QApplication::activeModalWidget();
    return v && (!m || m == v) && QApplication::focusWidget() == static_cast<QWidget *>(v->DBGItens);
}

// Sends one character at a time and looks up the focus again for each. If the first one makes the
// grid open an editor, the rest of the code and the Enter go to that editor.
void bipa(const QString &codigo)
{
    for (const QChar c : codigo)
        digita(QString(c));
    tecla(Qt::Key_Return);
}

// The limit is a screen of 1366x768 and the window frame counts: 768 high passes, 769 is recorded.
// With no modal window there is nothing to measure.
void cabeNaTela(const QString &nome)
{
    QWidget *m = QApplication::activeModalWidget();
    if (!m)
        return;
    const QRect g = m->frameGeometry();
    if (g.width() > 1366 || g.height() > 768)
        falha(QStringLiteral("%1 não cabe na tela: %2x%3").arg(nome).arg(g.width()).arg(g.height()));
}

// Searches the active modal window at all depths. It gives null when there is no such window or no
// such child, so conditions can call it before the window exists.
QWidget *filho(const char *nome)
{
    QWidget *m = QApplication::activeModalWidget();
    return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
}

// Replaces the whole content by typing over a selection. It sets the focus directly in keyboard
// mode too, so it does not prove that the field can be reached with Tab.
void substitui(const char *nome, const QString &texto)
{
    QWidget *campo = filho(nome);
    if (!campo) {
        falha(QStringLiteral("sem o campo %1").arg(QLatin1String(nome)));
        return;
    }
    campo->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->selectAll();
    else
        tecla(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(campo, texto);
}

// Steps that register one fiscal document model with its certificate. With senhaErrada the file is
// first imported with a wrong password, which must be refused, and then again with senha.
QList<Passo> emissor(const char *modelo, const char *serie, bool senhaErrada, const QString &pfx, const QString &senha)
{
    const QString m = QLatin1String(modelo);
    QList<Passo> l{
        {QStringLiteral("documentos fiscais: F2 inclui o modelo ") + m,
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
             return modal("FrmCadDocFiscal")() && b && b->isEnabled();
         },
         [] {
             cabeNaTela(QStringLiteral("Documentos fiscais"));
             // F2 goes to the focused widget, so the focus has to be inside this window before the
             // key is sent.
             filho("BtnInclui")->setFocus();
             tecla(Qt::Key_F2);
         }},
        {QStringLiteral("modelo ") + m + QStringLiteral(": série, token e Importa"),
         [] {
             QWidget *c = filho("DBEModelo");
             return modal("FrmCadDocFiscal")() && c && c->isEnabled() && c->isVisible();
         },
         [m, serie = QLatin1String(serie)] {
             substitui("DBEModelo", m);
             // Leaves the model field before the series is filled in, so that whatever its exit
             // does has happened by then.
             tecla(Qt::Key_Tab);
             substitui("DBESerie", serie);
             // The token fields are filled in for model 65 alone; other models go straight to the
             // certificate.
             if (m == QLatin1String("65")) {
                 substitui("DBEIDToken", QStringLiteral("1"));
                 substitui("DBEToken", QStringLiteral("CSC-DE-TESTE-0123456789"));
             }
             // The file chooser may keep this call from returning. The script goes on regardless,
             // because Caixa clears its busy mark before running an action and its timer ticks
             // inside the chooser's event loop.
             aperta(qobject_cast<QAbstractButton *>(filho("BtnImporta")));
         }},
    };
    // "Importa" opens the file chooser: the path typed and Enter; then the password it asks.
    const auto arquivo = [pfx](const QString &nome, const QString &dada) {
        return Passo{nome, [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; },
                     [dada, pfx] {
                         auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                         // fileNameEdit is the name field of Qt's own file dialog. A native system
                         // dialog does not have it, and the step then records the failure and
                         // cancels.
                         auto *e = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                         if (!e) {
                             falha(QStringLiteral("o seletor de arquivos sem o campo do nome"));
                             d->reject();
                             return;
                         }
                         // Set before the Enter that accepts the file, since the password prompt
                         // may come up while that key is still being handled. respondeCaixa() then
                         // types it.
                         g_proximaEntrada = dada;
                         e->setFocus();
                         QTest::keyClicks(e, pfx);
                         QTest::keyClick(e, Qt::Key_Return);
                     }};
    };
    if (senhaErrada)
        l << arquivo(QStringLiteral("seletor: o arquivo do certificado, uma senha errada"),
                     QStringLiteral("nao-e-esta"))
          << Passo{QStringLiteral("senha recusada: Importa outra vez"),
                   [] {
                       // Waits for exactly one refusal over the run, so the script can include a
                       // single emissor() call with a wrong password.
                       return caixasCom(QStringLiteral("Senha do certificado incorreta, favor verificar!")) == 1
                              && modal("FrmCadDocFiscal")();
                   },
                   [] {
                       // A refused password must leave the certificate field empty; a name here
                       // would mean the file was taken in spite of the refusal.
                       auto *cer = qobject_cast<QLineEdit *>(filho("DBECertificado"));
                       if (cer && !cer->text().isEmpty())
                           falha(QStringLiteral("o certificado ficou com a senha errada: ") + cer->text());
                       aperta(qobject_cast<QAbstractButton *>(filho("BtnImporta")));
                   }};
    l << arquivo(QStringLiteral("seletor: o arquivo do certificado e sua senha"), senha)
      << Passo{QStringLiteral("certificado lido: F8 grava o modelo ") + m,
               [] {
                   // The expiry date shows that the certificate was read. An empty masked date
                   // still holds its slashes: "  /  /    " trimmed is "/  /", which must not pass
                   // for a date.
                   auto *v = qobject_cast<QLineEdit *>(filho("DBEValidadeCertificado"));
                   return modal("FrmCadDocFiscal")() && v && !v->text().trimmed().isEmpty()
                          && v->text().trimmed() != QLatin1String("/  /");
               },
               [] {
                   auto *cer = qobject_cast<QLineEdit *>(filho("DBECertificado"));
                   // The store keeps it by its file's name.
                   if (!cer || cer->text() != QLatin1String("LOJA"))
                       falha(QStringLiteral("certificado no registro: \"%1\"").arg(cer ? cer->text() : QString()));
                   tecla(Qt::Key_F8);
               }};
    return l;
}

// Waiting and acting share g_impressora: the condition obtains the preview's printer, and the
// action sends its output to a PDF, prints and closes.
Passo imprimeDanfce(const QString &nome, const QString &pdf)
{
    return {
        nome,
        [] {
            if (!modal("FrmPreviewRelatorio")())
                return false;
            auto *previa = qobject_cast<QPrintPreviewWidget *>(filho("PreviewPaginas"));
            if (previa && !g_impressora) {
                // The preview hands out its printer only through paintRequested. updatePreview()
                // asks for a repaint to get that signal, and the step is ready once the pointer
                // has arrived.
                QObject::connect(previa, &QPrintPreviewWidget::paintRequested, previa,
                                 [](QPrinter *p) { g_impressora = p; });
                previa->updatePreview();
            }
            return g_impressora != nullptr;
        },
        [pdf] {
            cabeNaTela(QStringLiteral("DANFCE"));
            if (QApplication::activeModalWidget()->windowTitle() != QLatin1String("DANFCE"))
                falha(QStringLiteral("a prévia se chama \"%1\"").arg(QApplication::activeModalWidget()->windowTitle()));
            // Format and file name are set on the preview's own printer before the print button is
            // pressed, so the document goes to the file instead of a device.
            g_impressora->setOutputFormat(QPrinter::PdfFormat);
            g_impressora->setOutputFileName(pdf);
            aperta(qobject_cast<QAbstractButton *>(filho("BtnImprimir")));
            aperta(qobject_cast<QAbstractButton *>(filho("BtnFechar")));
            // The printer belongs to the preview just closed. Null makes the next preview step
            // connect to its own.
            g_impressora = nullptr;
        }};
}

// exemplo is put in front of the file names as it is, so it must end with a slash: "/x/" gives
// "/x/estados.csv". The properties go first, then the tables.
void carregaLojaNfce(const std::function<void(const QStringList &)> &retaguarda, const QString &exemplo)
{
    retaguarda({QStringLiteral("propriedades"), exemplo + QStringLiteral("propriedades-nfce.txt")});
    // Loaded in the order written, one call per table, for instance carrega, ESTADO, then the
    // file's path. Tables that others build on, such as ESTADO for MUNICIPIO and PRODUTO for
    // PAUTAPRODUTO, stand earlier; keep that when adding one.
    for (const auto &[tabela, arquivo] :
         std::initializer_list<std::pair<const char *, const char *>>{{"ESTADO", "estados"},
                                                                      {"MUNICIPIO", "municipios"},
                                                                      {"FILIAL", "filial"},
                                                                      {"FUNCIONARIO", "funcionarios"},
                                                                      {"PAUTA", "pautas"},
                                                                      {"CONDICAOPAGTO", "condicoes"},
                                                                      {"PAUTACONDICAO", "pautacondicoes"},
                                                                      {"FORMAPAGTO", "formaspagto"},
                                                                      {"FORMAPAGTONF", "formaspagtonf"},
                                                                      {"ADMINISTRADORACARTAO", "administradoras"},
                                                                      {"BANDEIRACARTAO", "bandeiras"},
                                                                      {"CONTRATOCARTAO", "contratoscartao"},
                                                                      {"NCM", "ncm"},
                                                                      {"CFOP", "cfop"},
                                                                      {"OPERACAOCOMERCIAL", "operacoes"},
                                                                      {"CLIENTE", "clientes"},
                                                                      {"PRODUTO", "produtos"},
                                                                      {"PAUTAPRODUTO", "pautaprodutos"}})
        retaguarda({QStringLiteral("carrega"), QLatin1String(tabela),
                    exemplo + QLatin1String(arquivo) + QStringLiteral(".csv")});
}

// Makes symbolic links in pasta. A name already there makes the link fail and is recorded, so
// start from a folder without them. Give origem as an absolute path, because a relative target is
// resolved from the link's own folder.
void ligaPastasDoPrograma(const QString &origem, const QString &pasta)
{
    for (const char *nome : {"NFe", "NFCe", "DadosSistema"})
        if (!QFile::link(origem + QLatin1Char('/') + QLatin1String(nome),
                         pasta + QLatin1Char('/') + QLatin1String(nome)))
            falha(QStringLiteral("sem a pasta %1 do programa").arg(QLatin1String(nome)));
}

// Starts the authority and returns its PID once it has announced its port, or 0 after recording a
// failure. Stop it with paraAutoridade(). The ready line is read from its standard output; its
// errors go straight to the test's own.
qint64 iniciaAutoridade(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &ambiente)
{
    auto *sefaz = new QProcess;
    sefaz->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should the test die before it stops the authority, the authority goes with it.
    sefaz->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Replaces the environment as a whole: a variable missing from ambiente does not reach the
    // program.
    sefaz->setProcessEnvironment(ambiente);
    sefaz->start(programa, argumentos);
    QByteArray saida;
    // The output may come in pieces, such as "por" and then "ta ", so the search is over all of it
    // so far. The 60 seconds apply to each wait, not to the whole start, and the loop also ends if
    // the program exits.
    while (sefaz->waitForReadyRead(60000) && !(saida += sefaz->readAllStandardOutput()).contains("porta ")) {}
    if (!saida.contains("porta ")) {
        falha(QStringLiteral("a autoridade não começou: ") + QString::fromUtf8(saida));
        return 0;
    }
    // Left as it is: it lives until its PID is told to stop; its object is kept to the run's end.
    static auto *autoridades = new QList<QProcess *>;
    *autoridades << sefaz;
    return sefaz->processId();
}

// Takes the PID by reference and sets it to zero, so a second call does nothing.
void paraAutoridade(qint64 &pid)
{
    // kill() with 0 would signal the test's whole process group, and with -1 every process it may
    // signal, hence the test for a positive PID.
    if (pid > 0) {
        ::kill(pid_t(pid), SIGTERM);
        // A stopped authority takes its TERM only once it runs again.
        ::kill(pid_t(pid), SIGCONT);
    }
    pid = 0;
}

namespace {

// The day as steps: each waits for its window and acts once; a step that waits too long ends the run.
class Caixa : public QObject {
public:
    // Starts at once: a tick every 50 ms, and the clock for the first step running from here.
    // esperaMs is the limit for one step, not for the whole script.
    Caixa(QList<Passo> roteiro, std::function<void()> ondeEstava, int esperaMs)
        : m_roteiro(std::move(roteiro)), m_ondeEstava(std::move(ondeEstava)), m_esperaMs(esperaMs)
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &Caixa::tick);
        m_timer.start();
        m_relogio.start();
    }

private:
    // One round of the script. Boxes are answered before the step is looked at, so a step's
    // condition is tested only when no box is waiting for its answer.
    void tick()
    {
        // An action is queued but has not started. Going on could start the following step ahead
        // of it.
        if (m_agindo)
            return;
        // Answering a box does not restart the clock, so boxes that keep coming still end in the
        // timeout. Past the limit they are no longer answered and the report below is made.
        if (m_relogio.elapsed() <= m_esperaMs && respondeCaixa())
            return;
        if (m_relogio.elapsed() > m_esperaMs) {
            // Also covers the end: with the script finished, the program has the same time to exit
            // by itself.
            falha(m_atual < m_roteiro.size()
                      ? QStringLiteral("o passo \"%1\" não aconteceu").arg(m_roteiro.at(m_atual).nome)
                      : QStringLiteral("o programa não terminou"));
            for (const QString &c : std::as_const(g_caixas))
                std::fprintf(stderr, "  %s\n", qPrintable(c));
            // Where the program stood: its windows and the focus.
            const QWidget *foco = QApplication::focusWidget();
            std::fprintf(stderr, "  foco: %s (%s); janela ativa: %s; modal: %s\n",
                         foco ? qPrintable(foco->objectName()) : "-", foco ? foco->metaObject()->className() : "-",
                         QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "-",
                         QApplication::activeModalWidget() ? qPrintable(QApplication::activeModalWidget()->objectName())
                                                           : "-");
            if (m_ondeEstava)
                m_ondeEstava();
            std::fprintf(stderr, "  parcelas: %s\n", qPrintable(parcelas().join(QLatin1Char('|'))));
            for (const QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    std::fprintf(stderr, "  janela: %s (%s) \"%s\"\n", qPrintable(w->objectName()),
                                 w->metaObject()->className(), qPrintable(w->windowTitle()));
            std::fflush(stderr);
            // Leaves at once with code 2, without destructors or exit handlers, because this may
            // be running inside the nested event loops of open modal windows. That is why stderr
            // is flushed first.
            std::_Exit(2);
        }
        if (m_atual >= m_roteiro.size())
            return;
        // A modal window that just closed (a file dialog) hands the activation back through the event
        // loop; until the window under it is active, a key of the next step would reach no widget.
        if (QApplication::activeModalWidget() && !QApplication::activeWindow())
            return;
        const Passo &p = m_roteiro.at(m_atual);
        if (!p.pronto())
            return;
        passo(p.nome);
        // Moved on before the action runs: if it opens a modal window, the ticks inside that
        // window's loop must already be looking at the next step.
        ++m_atual;
        m_relogio.restart();
        // The action may open a modal window: it runs from the event loop, never inside this tick.
        QTimer::singleShot(0, this, [this, age = p.age] {
            // Cleared before the action, not after it. An action that opens a modal window returns
            // only when the window closes, and the later steps that close it need the ticks.
            m_agindo = false;
            age();
        });
        // Set after queueing, which works because a zero timer fires from the event loop and not
        // within this call.
        m_agindo = true;
    }

    QList<Passo> m_roteiro;
    // Optional: prints where the test's own windows stood when the time runs out.
    std::function<void()> m_ondeEstava;
    int m_esperaMs;
    // Index of the step being waited for; equal to the script's size once all have run.
    qsizetype m_atual = 0;
    QTimer m_timer;
    // Time since the last step was started, or since construction for the first one.
    QElapsedTimer m_relogio;
    bool m_agindo = false;
};

} // namespace

// Schedules the cashier on the event loop. roteiro is a function so that the steps are built
// there, when the application is already running, and not at the time of this call.
void comeca(std::function<QList<Passo>()> roteiro, std::function<void()> ondeEstava, int esperaMs)
{
    // Any non-empty value turns the keyboard mode on, "0" included.
    g_teclado = !qEnvironmentVariableIsEmpty("PDV_CAIXA_TECLADO");
    QTimer::singleShot(0, [roteiro = std::move(roteiro), ondeEstava = std::move(ondeEstava), esperaMs] {
        static bool comecou = false;
        // One cashier per process, however often this is called. Without a widgets application
        // nothing starts, and the mark stays unset.
        if (!comecou && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            comecou = true;
            // Has no parent and is not deleted: it goes on answering boxes until the process ends.
            new Caixa(roteiro(), ondeEstava, esperaMs);
        }
    });
}

} // namespace CaixaTeste
