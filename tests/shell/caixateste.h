// The cashier of the first-day tests: a timer that plays the keyboard on whatever window of the
// real program is in front, answers its message boxes as a cashier reads them, and runs the day
// as a list of steps, each waiting for its window and acting once. Shared by the printer shop's
// and the electronic-note shop's first days and the new year's; the steps themselves belong to
// each test.
#pragma once

#include <QtCore/QList>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QTableView;
class TFrmDM;
class TFrmMovVenda;
class TFrmMovVendaNotaFiscal;
class TFrmPrincipalPAF;

namespace CaixaTeste {

// What went wrong, in order; the test fails when it is not empty.
extern QStringList g_falhas;
// Every message box and window the cashier read, "kind: text".
extern QStringList g_caixas;
// The cashier answers the next box with Enter alone.
extern bool g_soEnter;
// The entry to take from the next pop-up menu.
extern QString g_menuEscolha;
// Questions answered yes (by the start of their text); every other question is answered no.
extern QStringList g_respondeSim;
// What the next input box gets instead of the manager's password.
extern QString g_proximaEntrada;
// The till dies (SIGKILL) as a box holding this text comes up, before the cashier answers it.
extern QString g_mataNaCaixa;
// The cashier has the keyboard and the scanner only (PDV_CAIXA_TECLADO set): every button of the
// day is pressed by its key, by Enter on the window's default, or reached with Tab and pressed with
// Enter; boxes are answered the same way and menu entries taken with the arrows and Enter.
extern bool g_teclado;

void falha(const QString &texto);
void passo(const QString &texto);

// The visible window, or the visible widget inside one, of that object name.
template<typename T> T *janela(const char *nome)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            if (w->objectName() == QLatin1String(nome))
                if (auto *t = qobject_cast<T *>(w))
                    return t;
            if (auto *t = w->findChild<T *>(QLatin1String(nome)); t && t->isVisible())
                return t;
        }
    return nullptr;
}

TFrmPrincipalPAF *principal();
// The run's data module, as the main frame holds it; null while no frame is shown.
TFrmDM *modulo();

// Keys go where the focus is, as a keyboard's do.
void digita(const QString &texto);
void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
// The focus on that field: a click, or with the keyboard alone Tab and Shift+Tab to it (a
// field the keys cannot reach is a failure, and the click then stands in).
void focoEm(QWidget *campo);
// Typing into a field the cashier clicked first (reached by the keys with the keyboard alone).
void escreve(QWidget *campo, const QString &texto);
// Tab until the focus is on the named field (or inside it).
void vaiAoCampo(const char *nome);
// The cashier presses the button: a click, or with the keyboard alone (g_teclado) its shortcut,
// Enter on the window's default button, or Tab to it and Enter; a button the keys cannot reach
// is a failure. `chave` is the screen's own key for that button, which the keyboard alone presses.
void aperta(QAbstractButton *botao, Qt::Key chave = Qt::Key_unknown);
// The cashier leaves the window: its close box, or Esc with the keyboard alone.
void fecha(QWidget *janela);

// Answers what stands in front (a message box, a pop-up menu, the sale's own questions) and
// records it; false when nothing waits for the cashier.
bool respondeCaixa();
int caixasCom(const QString &texto);

// The modal window of that name is in front.
std::function<bool()> modal(const char *nome);
// A click on a button of the modal window in front.
std::function<void()> clica(const char *janela, const char *botao);

// The payment grid's column under a title, and its instalments as "value method" per row.
int colunaParcela(const QTableView *grade, const char *titulo);
QStringList parcelas();
// The first instalment's method chosen by its first letter in the cell's list, and its value
// typed over its cell ("100,00"), as a cashier splits the payment.
void formaDaPrimeiraParcela(Qt::Key letra, const QString &forma);
void valorDaPrimeiraParcela(const QString &valor);

struct Passo {
    QString nome;
    std::function<bool()> pronto;
    std::function<void()> age;
};

// The sale screen in front (it is modal itself), the focus on its product code, its items.
TFrmMovVenda *telaDeVenda();
bool codigoEmFoco();
int itensDaVenda();

// The settings screen's "ECF" page on a new station: the printer's payment methods read from it,
// the till's methods, receipts and reports given their printer codes, F8.
Passo formasDaImpressora();

// One piece of `codigo` sold from the main frame: the sale opened, the code typed, F8, the
// condition `abaixo` rows under "A VISTA" taken, the seller typed on the payment screen, then the
// steps of `pagamento` there (the last one's F8 is the caller's), F12 closes the coupon, Esc
// leaves the sale.
QList<Passo> vendaDeUmaPeca(const QString &nome, const QString &codigo, int abaixo, const QList<Passo> &pagamento);

// The Z from the main frame's fiscal menu, answered yes; done once the question was read `vezes`
// times in the run and the main frame is back in front.
QList<Passo> reducaoZ(const QString &nome, int vezes);

// The electronic-note shop.

// The fiscal-note sale screen, its items and its total as the screen shows it.
TFrmMovVendaNotaFiscal *venda();
int itensNaVenda();
QString totalNaVenda();
// That screen in front, the keyboard on its item grid (where the screen leaves it after each item).
bool vendaProntaParaBipar();
// A scanner: the code's characters into whatever has the keyboard, then Enter.
void bipa(const QString &codigo);
// A window in front fits the shop's 1366x768 screen.
void cabeNaTela(const QString &nome);
// A child of the modal window in front.
QWidget *filho(const char *nome);
// Clears a field the cashier clicked, then types.
void substitui(const char *nome, const QString &texto);
// The issuer record of one model on "Documentos fiscais": F2, model, series, the NFC-e token for
// 65, "Importa" with the A1 file `pfx` and its password (a wrong one told first), F8.
QList<Passo> emissor(const char *modelo, const char *serie, bool senhaErrada, const QString &pfx, const QString &senha);
// The DANFCE on screen: the cashier prints it, to the PDF `pdf` here, and closes the preview.
Passo imprimeDanfce(const QString &nome, const QString &pdf);

// The back office's part of a new electronic-note shop: its settings and registrations from the
// example folder (`exemplo` ends in "/"), through `retaguarda` (one run of the stand-in each).
void carregaLojaNfce(const std::function<void(const QStringList &)> &retaguarda, const QString &exemplo);
// What the build installs beside the program (the kits' dictionaries, the system's data), linked
// from `origem` into the test's program folder.
void ligaPastasDoPrograma(const QString &origem, const QString &pasta);
// The tax authority's program on the loopback, left running; its PID once it said its port, else
// 0. It dies with this process should the test end before paraAutoridade.
qint64 iniciaAutoridade(const QString &programa, const QStringList &argumentos = {},
                        const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment());
void paraAutoridade(qint64 &pid);

// Starts the cashier once the program's QApplication runs its loop (call it from the test's
// startup function). A step that waits longer than `esperaMs` ends the process with code 2
// after printing where the program stood (`ondeEstava` adds the test's own details).
void comeca(std::function<QList<Passo>()> roteiro, std::function<void()> ondeEstava = {}, int esperaMs = 120000);

} // namespace CaixaTeste
