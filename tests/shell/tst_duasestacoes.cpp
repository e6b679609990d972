// Two printer stations of one shop on a Firebird server of its own on loopback, walked on the real
// program with nothing but its screens and the stand-ins' commands: each station installed with
// the support password (the second with its own printer's serial and number), the first naming
// the server on the start screen's connection editor and making the database there, the back
// office loading it and opening the one till without a float, the second naming the same server.
// Then both programs run at once, each with its own cashier: the ECF page, the drawer's float put
// in as a supply, one piece sold on both at the same moment, one DAV taken by both (one sells it,
// the other is told), an instalment sale on the second whose first instalment the first settles
// with its receipt, an exchange's store credit spent by both (one closes with it, the other is
// told and sells for cash), the last piece of a product sold by both (the second only with the
// manager's password), and each station's statement and Z. Each station checks its own tape
// against its own drawer; the test then reads the books once.
#include "caixateste.h"

#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <sale/movvenda.h>
#include <sale/movvendanotafiscal.h>
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/documentofiscal.h>
#include <tests/support/privatefbserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>

#include <cstdio>

// The real program's main, linked into this binary. A station process calls it, and comeca, hooked
// into Qt's start-up, drives the screens from inside.
int vezidazozoMain(int argc, char *argv[]);

using namespace CaixaTeste;

namespace {

// Handed to the installer of both stations in main and typed again in nomeiaOServidor, so both
// uses go through this one constant.
const QString kSenhaSuporte = QStringLiteral("SUPORTE1");
// The customer of the instalment sale, of the exchange and of the store credit. The queries in
// confereBase have the same number written out, so the two must change together.
const QString kCliente = QStringLiteral("11444777000161");

// Stays 0 in the process that starts the others. In a station, 3 - g_estacao gives the other one,
// which works for 1 and 2 alone.
int g_estacao = 0; // 1 or 2: the cashier this process plays
bool g_abertura = false; // the first station's first start: the server named, the database made
QString g_sinais; // the folder where the two cashiers meet
QString g_banco; // host/port:path of the shop's database
// This flag and the next are set while the route runs, once the outcome of each contest shows on
// the screen. The list of steps is built before that, so a step must read them inside its lambdas
// and not while the list is being made.
bool g_perdeuDav = false;
bool g_perdeuCredito = false;

QString sinal(const QString &nome, int estacao)
{
    // The file that marks one station's arrival, such as "DAV F7.2" for station 2. The files stay
    // there until the run ends, so a meeting's name may be used just once in a route; a repeated
    // name would find the old files and not wait.
    return g_sinais + QLatin1Char('/') + nome + QLatin1Char('.') + QString::number(estacao);
}

// The other till's DAV: held while it sells it, or already sold.
qsizetype avisosDoDav(const QStringList &caixas)
{
    // Which of the two texts appears depends on how far the other till has got, so both are
    // counted. filter looks for the text anywhere in an entry, and main expects a sum of one over
    // both stations.
    return caixas.filter(QStringLiteral("DAV já utilizada em uma venda!")).size()
           + caixas.filter(QStringLiteral("Este DAV está sendo alterado em outro computador")).size();
}

bool principalLivre()
{
    // Menu actions wait for this state, since a sale or a dialog in front would get in the way of
    // them. The order of the tests matters: modulo() is checked before its connection is asked
    // for, as the program may still be starting.
    return principal() && !janela<TFrmMovVenda>("FrmMovVenda") && !QApplication::activeModalWidget() && modulo()
           && modulo()->Conexao().isAttached();
}

// Both cashiers at the same point: each says it is there and waits for the other; then the
// action runs on both within a tick of each other.
Passo encontro(const QString &nome, std::function<bool()> pronto, std::function<void()> age)
{
    return {QStringLiteral("encontro: ") + nome,
            [nome, pronto] {
                // Asked again at each poll, so the action needs this station to be still ready at
                // the moment the other one arrives. For the meeting "venda", station 1 leaves
                // venda.1 and goes on once venda.2 exists. A meeting that only one station has in
                // its route would hold that station here.
                if (!pronto())
                    return false;
                // The file's existence is the whole message, so it stays empty and is not opened
                // again on later polls.
                if (QFile f(sinal(nome, g_estacao)); !f.exists())
                    f.open(QIODevice::WriteOnly);
                return QFile::exists(sinal(nome, 3 - g_estacao));
            },
            std::move(age)};
}

// The manual cash entry in front: the cash amount and the history typed, then F8.
void lancamentoManual(const QString &valor, const QString &historico)
{
    // Used without a null test, so this may be called only from a step whose ready condition has
    // found the entry window in front.
    QWidget *m = QApplication::activeModalWidget();
    QWidget *dinheiro = m->findChild<QWidget *>(QStringLiteral("CEDinheiro"));
    QWidget *texto = m->findChild<QWidget *>(QStringLiteral("EdtHistorico"));
    if (!dinheiro || !texto) {
        falha(QStringLiteral("lançamento manual sem os campos"));
        return;
    }
    dinheiro->setFocus();
    // Selects the amount already in the field, so that the typed one replaces it instead of being
    // added to it.
    tecla(Qt::Key_A, Qt::ControlModifier);
    digita(valor);
    texto->setFocus();
    digita(historico);
    tecla(Qt::Key_F8);
}

// The start screen's "..." (F11) behind the support password: F2, the connection's name and the
// server's database, F8, the editor closed, OK.
QList<Passo> nomeiaOServidor()
{
    // Gives the control only while the connection editor itself is in front. A password box or a
    // message over it yields null, so the ready conditions below stay false and the step waits.
    const auto editor = [](const char *nome) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->objectName() == QLatin1String("FrmConexao") ? m->findChild<QWidget *>(QLatin1String(nome))
                                                                   : nullptr;
    };
    return {
        {QStringLiteral("tela inicial: F11 e a senha do suporte"), modal("FrmAcesso"),
         [] {
             // Set before F11 is sent, because the key brings up the password prompt and the
             // answer has to be waiting for it.
             g_proximaEntrada = kSenhaSuporte;
             QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_F11);
         }},
        {QStringLiteral("conexões: F2 inclui"),
         [editor] {
             auto *b = qobject_cast<QPushButton *>(editor("BtnInclui"));
             return b && b->isEnabled();
         },
         [editor] { qobject_cast<QPushButton *>(editor("BtnInclui"))->click(); }},
        {QStringLiteral("conexão: o nome e o banco no servidor, F8"),
         [editor] {
             QWidget *n = editor("DBENome");
             return n && n->isVisible() && n->isEnabled();
         },
         [editor] {
             escreve(editor("DBENome"), QStringLiteral("LOJA"));
             auto *banco = qobject_cast<QLineEdit *>(editor("DBEBANCO"));
             banco->setFocus();
             // The field may already hold a path; selecting it all makes the typed address replace
             // it.
             banco->selectAll();
             digita(g_banco);
             qobject_cast<QPushButton *>(editor("BtnGrava"))->click();
         }},
        {QStringLiteral("conexão gravada: fecha o editor"),
         [editor] {
             // The add button is off while an insert is pending, so finding it on again means that
             // the connection has been saved and the editor may be closed.
             auto *b = qobject_cast<QPushButton *>(editor("BtnInclui"));
             return b && b->isEnabled();
         },
         [editor] { qobject_cast<QWidget *>(editor("BtnInclui")->window())->close(); }},
        {QStringLiteral("tela inicial com o servidor: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
    };
}

// What the cashier's drawer took, in cents, as the day goes.
qint64 g_gaveta = 0;

// The end shared by the cash sales. Escape goes out only when the status reads LIVRE and no item
// is left, that is, after the coupon has closed; sent earlier, it would meet a sale still open.
QList<Passo> fechaOCupom(const QString &nome)
{
    return {
        {nome + QStringLiteral(": F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }},
        {nome + QStringLiteral(": Esc sai da venda"),
         [] {
             TFrmMovVenda *v = telaDeVenda();
             return v && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensDaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
}

// The DAV: the first station makes it; both open the sale's list of DAVs, mark it and press F7
// together; one takes its items and sells it, the other is told and leaves the sale.
QList<Passo> davDosDois()
{
    QList<Passo> l;
    // Only the first station gets these steps. The second goes straight to the meeting "DAV feito"
    // and waits there until the document exists.
    if (g_estacao == 1) {
        // The window counts as reachable when nothing modal is open or when it is the modal one
        // itself. With a message box or another dialog over it the result is null and the step
        // keeps waiting.
        const auto davs = [] {
            QWidget *m = QApplication::activeModalWidget();
            auto *d = janela<TFrmCadastro>("FrmMovVendaDAV");
            return d && (!m || m == d) ? d : nullptr;
        };
        // Looks in the modal window first and falls back to the DAV window, so the same step works
        // whichever of the two holds the field.
        const auto campo = [](const char *nome) -> QWidget * {
            QWidget *m = QApplication::activeModalWidget();
            if (!m)
                m = janela<QWidget>("FrmMovVendaDAV");
            return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
        };
        l << QList<Passo>{
            {QStringLiteral("DAV: abre os documentos auxiliares"), principalLivre,
             [] { principal()->acao(QStringLiteral("MenMovDocumentoAuxiliarVenda"))->trigger(); }},
            {QStringLiteral("DAV: F2 inclui"), [davs] { return davs() && davs()->BtnInclui->isEnabled(); },
             [davs] {
                 davs()->activateWindow();
                 QTest::keyClick(davs()->DBGPesquisa, Qt::Key_F2);
             }},
            {QStringLiteral("DAV: o vendedor, a condição, a calça, F8"),
             [davs, campo] {
                 QWidget *v = campo("DBEVendedor");
                 return davs() && v && v->isVisible() && v->isEnabled();
             },
             [campo] {
                 // Both codes are confirmed with Enter before the next field is filled, in the
                 // order in which the form asks for them.
                 for (const char *nome : {"DBEVendedor", "DBECondicaoPagto"}) {
                     escreve(campo(nome), QStringLiteral("1"));
                     tecla(Qt::Key_Return);
                 }
                 QTest::keyClick(campo("DBEObs"), Qt::Key_F11);
                 digita(QStringLiteral("2"));
                 tecla(Qt::Key_Return);
                 tecla(Qt::Key_F8);
             }},
            {QStringLiteral("DAV gravado: fecha"),
             [davs, campo] {
                 // Saving brings both buttons back: the add button shows that no entry is pending,
                 // the print button that there is a record to print.
                 auto *b = qobject_cast<QPushButton *>(campo("BtnImprime"));
                 return davs() && davs()->BtnInclui->isEnabled() && b && b->isEnabled();
             },
             [davs] { davs()->close(); }},
        };
    }
    // From here on both stations run the same steps. The first leaves the DAV window before it
    // reports, so the list that each opens next already holds the stored document.
    l << QList<Passo>{
        encontro(
            QStringLiteral("DAV feito"), [] { return principalLivre() && !janela<QWidget>("FrmMovVendaDAV"); },
            [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }),
        {QStringLiteral("venda: F10 os DAVs"), [] { return codigoEmFoco() && itensDaVenda() == 0; },
         [] { tecla(Qt::Key_F10); }},
        {QStringLiteral("DAVs: marca o do dia"),
         [] {
             auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             // Exactly one row is expected, the document just made, so the click below cannot mark
             // another.
             return modal("FrmMovVendaDAV")() && d && d->DBGPesquisa->model()->rowCount() == 1;
         },
         [] {
             auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             const QModelIndex celula = d->DBGPesquisa->model()->index(0, 0);
             // Item views take their mouse events on the viewport, and visualRect is in its
             // coordinates, so the click has to go there and not to the grid.
             QTest::mouseClick(d->DBGPesquisa->viewport(), Qt::LeftButton, {},
                               d->DBGPesquisa->visualRect(celula).center());
         }},
        encontro(QStringLiteral("DAV F7"), modal("FrmMovVendaDAV"),
                 [] {
                     // Both stations have marked the document by now. Without the meeting the
                     // faster one would take it before the other had opened its list, and there
                     // would be no contest to check.
                     auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
                     QTest::keyClick(d->DBGPesquisa, Qt::Key_F7);
                 }),
        {QStringLiteral("itens do DAV: F8, Enter confirma a venda"), modal("FrmMovVendaDavItens"),
         [] {
             auto *grade = QApplication::activeModalWidget()->findChild<QTableView *>(QStringLiteral("DBGPesquisa"));
             grade->setFocus();
             g_soEnter = true;
             QTest::keyClick(grade, Qt::Key_F8);
         }},
        // The one that took it has its item on the coupon; the other reads why not, its coupon
        // untouched.
        {QStringLiteral("DAV: o item na venda ou o aviso"),
         [] {
             // Either outcome ends the wait: one item on the coupon for the station that took the
             // DAV, or the warning noted and its box gone for the other.
             return (codigoEmFoco() && itensDaVenda() == 1)
                    || (avisosDoDav(g_caixas) > 0 && !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
         },
         [] { g_perdeuDav = avisosDoDav(g_caixas) > 0; }},
    };
    // The winner sells it in cash; the loser closes what is open and leaves the sale.
    const auto ganhou = [](Passo p) {
        // Lets the losing station walk through a step that is not its own: ready at once, and the
        // action does nothing. The winner's steps cannot simply be left out, since the list is
        // built before anyone knows who wins. g_perdeuDav is therefore read at each call.
        return Passo{p.nome, [pronto = p.pronto] { return g_perdeuDav || pronto(); },
                     [age = p.age] {
                         if (!g_perdeuDav)
                             age();
                     }};
    };
    QList<Passo> venda{
        {QStringLiteral("DAV na venda: F8 pagamento"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("DAV: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("DAV: o vendedor, F8"), modal("FrmMovVendaPagto"),
         [] {
             // The DAV holds one pair of jeans at 89,80, paid whole in cash. Any other split means
             // that its item or its price did not reach the sale.
             if (parcelas() != QStringList{QStringLiteral("89,80 Dinheiro")})
                 falha(QStringLiteral("parcelas do DAV: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             tecla(Qt::Key_F8);
             // In cents, the sum checked just above: 89,80 adds 8980. Only the station that sells
             // the DAV gets here, and confereGaveta later compares the total with that station's
             // tape.
             g_gaveta += 8980;
         }},
    };
    venda << fechaOCupom(QStringLiteral("DAV"));
    for (const Passo &p : venda)
        l << ganhou(p);
    l << Passo{QStringLiteral("DAV de outro caixa: sai da venda sem cupom"),
               [] {
                   // The winner has already left the sale and is on the main board, so for it this
                   // step must pass without waiting for the code field.
                   if (!g_perdeuDav)
                       return true;
                   QWidget *m = QApplication::activeModalWidget();
                   // The loser may still have the DAV list in front. It is closed inside the ready
                   // check, and a later poll then finds the code field in focus with no item on
                   // the coupon.
                   if (m && m->objectName() == QLatin1String("FrmMovVendaDAV"))
                       m->close();
                   return codigoEmFoco() && itensDaVenda() == 0;
               },
               [] {
                   if (!g_perdeuDav)
                       return;
                   // Losing the DAV must not have opened a coupon on the printer, so the status
                   // still has to be LIVRE before Escape leaves the sale.
                   if (telaDeVenda()->LblStatusCupom->text() != QLatin1String("LIVRE"))
                       falha(QStringLiteral("o DAV de outro caixa deixou o cupom \"%1\"")
                                 .arg(telaDeVenda()->LblStatusCupom->text()));
                   tecla(Qt::Key_Escape);
               }};
    return l;
}

// The second station sells the jeans in three instalments to the shop's customer; the first,
// once it is stored, settles the first instalment at its till with its receipt.
QList<Passo> crediario()
{
    QList<Passo> l;
    // The first station skips the sale and waits at the meeting below, so the instalments are
    // stored before it looks for them.
    if (g_estacao == 2)
        l << vendaDeUmaPeca(
            QStringLiteral("crediário"), QStringLiteral("2"), 2,
            {{QStringLiteral("crediário: o CNPJ do cliente, F8"), modal("FrmMovVendaPagto"), [] {
                  QWidget *m = QApplication::activeModalWidget();
                  escreve(m->findChild<QWidget *>(QStringLiteral("DBEColaborador")), kCliente);
                  // Leaving the field with Tab makes the form take in the customer before F8 is
                  // pressed.
                  tecla(Qt::Key_Tab);
                  // 89,80 in three parts is 29,93 each with one cent over, and the last instalment
                  // takes it: 29,93 + 29,93 + 29,94 = 89,80.
                  if (parcelas()
                      != QStringList{QStringLiteral("29,93 Crediário"), QStringLiteral("29,93 Crediário"),
                                     QStringLiteral("29,94 Crediário")})
                      falha(QStringLiteral("parcelas do crediário: %1").arg(parcelas().join(QLatin1Char('|'))));
                  tecla(Qt::Key_F8);
              }}});
    // Both stations must have this meeting, though only the first acts after it. The second has
    // finished its sale by then and takes no further part here.
    l << encontro(QStringLiteral("crediário vendido"), principalLivre, [] {
        if (g_estacao == 1)
            principal()->acao(QStringLiteral("MenMovReceber"))->trigger();
    });
    if (g_estacao == 2)
        return l;
    // Same test as for the DAV window: the receivables count as reachable only with nothing modal
    // over them.
    const auto receber = [] {
        QWidget *m = QApplication::activeModalWidget();
        auto *r = janela<TFrmCadastro>("FrmMovReceber");
        return r && (!m || m == r) ? r : nullptr;
    };
    const auto campo = [](const char *nome) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            m = janela<QWidget>("FrmMovReceber");
        return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
    };
    l << QList<Passo>{
        {QStringLiteral("contas a receber: o CNPJ e F12"),
         [receber, campo] {
             QWidget *e = campo("EdtSelecao");
             return receber() && e && e->isVisible() && e->isEnabled();
         },
         [campo] {
             escreve(campo("EdtSelecao"), kCliente);
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("títulos do cliente: a primeira parcela, F6"),
         [receber] { return receber() && receber()->DBGPesquisa->model()->rowCount() == 3; },
         [receber] {
             // The three rows are the three instalments of the sale. F6 works on the grid's
             // current row, the first of them, so the grid needs the focus.
             receber()->DBGPesquisa->setFocus();
             tecla(Qt::Key_F6);
         }},
        {QStringLiteral("título: F8 o toma como está"), modal("FrmMovReceberSeleciona"), [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("título escolhido: F7 baixa"),
         [receber, campo] {
             auto *b = qobject_cast<QPushButton *>(campo("BtnBaixa"));
             return receber() && b && b->isEnabled();
         },
         [receber] {
             receber()->DBGPesquisa->setFocus();
             tecla(Qt::Key_F7);
         }},
        {QStringLiteral("baixa: F8 em dinheiro"), modal("FrmMovBaixa"),
         [] {
             tecla(Qt::Key_F8);
             // The first instalment, 29,93, is cash in the first station's drawer. The second
             // station added nothing for the sale itself, since no money changed hands there.
             g_gaveta += 2993;
         }},
        {QStringLiteral("baixa gravada: fecha Contas a receber"),
         [receber, campo] {
             // The settle button goes off again once the payment is stored and nothing is left
             // chosen, which is the sign that the window may be closed.
             auto *b = qobject_cast<QPushButton *>(campo("BtnBaixa"));
             return receber() && b && !b->isEnabled();
         },
         [receber] { receber()->close(); }},
    };
    return l;
}

// The other till spent the credit: told before the coupon closes, or by the closing transaction,
// which cancels the coupon it printed.
qsizetype avisosDoCredito(const QStringList &caixas)
{
    // The credit's number differs from run to run, so the text is matched with digits in its
    // place. An entry counts once however often the words occur in it.
    return caixas.filter(QRegularExpression(QStringLiteral("Crédito \\d+ já foi utilizado em outro caixa!"))).size();
}

// The customer's store credit: the first station takes the jeans back against the shorts, the
// 39,90 left becomes her credit; then both sell her a T-shirt at once, each using the credit and
// the rest in cash. One closes; the other is told and the cashier sells the T-shirt for cash, on
// the coupon left open or, when the close cancelled it, on a new one.
QList<Passo> creditoDosDois()
{
    const auto campo = [](const char *nome) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
    };
    // Stricter than the helper above: the customer list must itself be the modal window and be
    // visible, so Enter cannot reach a list that is still opening.
    const auto clientes = [] {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->objectName() == QLatin1String("FrmCadCliente") && m->isVisible()
                   ? qobject_cast<TFrmCadastro *>(m)
                   : nullptr;
    };
    QList<Passo> l;
    // Only the first station makes the exchange; the second waits at "crédito feito". The jeans
    // come back at 89,80 and 39,90 is left over, which puts the shorts at 49,90.
    if (g_estacao == 1)
        l << QList<Passo>{
            {QStringLiteral("troca: abre a venda"), principalLivre,
             [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
            {QStringLiteral("troca: a bermuda, código 3"), [] { return codigoEmFoco() && itensDaVenda() == 0; },
             [] {
                 digita(QStringLiteral("3"));
                 tecla(Qt::Key_Return);
             }},
            {QStringLiteral("troca: F6 devolução"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
             [] { tecla(Qt::Key_F6); }},
            {QStringLiteral("troca: Enter escolhe o cliente"),
             [clientes] {
                 TFrmCadastro *c = clientes();
                 return c && c->DBGPesquisa->isVisible() && c->DBGPesquisa->model()->rowCount() == 1;
             },
             [clientes] {
                 clientes()->DBGPesquisa->setFocus();
                 tecla(Qt::Key_Return);
             }},
            {QStringLiteral("devolução: a calça, código 2"), modal("FrmMovVendaDevolucao"),
             [campo] {
                 escreve(campo("EdtProduto"), QStringLiteral("2"));
                 tecla(Qt::Key_Return);
             }},
            {QStringLiteral("devolução: uma peça na lista, Esc volta à venda"),
             [campo] {
                 auto *g = qobject_cast<QTableView *>(campo("DBGItens"));
                 return modal("FrmMovVendaDevolucao")() && g && g->model()->rowCount() == 1;
             },
             [campo] {
                 campo("DBGItens")->setFocus();
                 tecla(Qt::Key_Escape);
             }},
            {QStringLiteral("troca: F8 pagamento"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
             [] { tecla(Qt::Key_F8); }},
            {QStringLiteral("troca: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
            {QStringLiteral("troca: o vendedor, o troco em crédito, F8"), modal("FrmMovVendaPagto"),
             [] {
                 tecla(Qt::Key_A, Qt::ControlModifier);
                 digita(QStringLiteral("1"));
                 tecla(Qt::Key_Return);
                 auto *tipo = QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("DBCTipoTroco"));
                 // The form must offer the credit by itself; the step checks the choice and does
                 // not make it. With the change given in cash there would be no credit for the two
                 // stations to compete for.
                 if (!tipo || tipo->currentText() != QStringLiteral("2-Crédito"))
                     falha(QStringLiteral("tipo do troco: \"%1\"").arg(tipo ? tipo->currentText() : QString()));
                 tecla(Qt::Key_F8);
             }},
        };
    // Nothing is added to g_gaveta for the exchange: the returned jeans cover the shorts and the
    // rest stays as credit, so no cash moves.
    if (g_estacao == 1)
        l << fechaOCupom(QStringLiteral("troca"));
    // Both stations from here on, each with a T-shirt for the same customer. The meeting comes
    // after the exchange has closed, so the credit exists for both.
    l << QList<Passo>{
        encontro(QStringLiteral("crédito feito"), principalLivre,
                 [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }),
        {QStringLiteral("crédito: a camiseta, código 1"), [] { return codigoEmFoco() && itensDaVenda() == 0; },
         [] {
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("crédito: F8 pagamento"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("crédito: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("crédito: o vendedor e o CNPJ do cliente"), modal("FrmMovVendaPagto"),
         [campo] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             escreve(campo("DBEColaborador"), kCliente);
             // Leaving the customer's field is what lets the form look up her credit; the next
             // step waits for the credit button to appear.
             tecla(Qt::Key_Tab);
         }},
        {QStringLiteral("crédito disponível: Utiliza"),
         [campo] {
             auto *b = qobject_cast<QPushButton *>(campo("BtnCredito"));
             return modal("FrmMovVendaPagto")() && b && b->isVisible() && b->isEnabled();
         },
         [campo] {
             auto *disponivel = qobject_cast<QLineEdit *>(campo("DBCCredito"));
             // Both stations must see the whole 39,90. Neither has closed its sale yet, so the
             // credit still looks free to each of them, which is what makes the contest real.
             if (!disponivel || disponivel->text() != QLatin1String("39,90"))
                 falha(QStringLiteral("crédito disponível: \"%1\"").arg(disponivel ? disponivel->text() : QString()));
             qobject_cast<QPushButton *>(campo("BtnCredito"))->click();
         }},
        {QStringLiteral("créditos: F6 marca, F8 confirma"), modal("FrmCadSaldoAbatimento"),
         [campo] {
             campo("DBGPesquisa")->setFocus();
             tecla(Qt::Key_F6);
             tecla(Qt::Key_F8);
         }},
        encontro(
            QStringLiteral("crédito F8"), [] { return modal("FrmMovVendaPagto")() && parcelas().size() == 2; },
            [] {
                // The T-shirt costs 59,90: the credit covers 39,90 and 20,00 is left to pay in
                // cash.
                if (parcelas() != QStringList{QStringLiteral("39,90 Crédito"), QStringLiteral("20,00 Dinheiro")})
                    falha(QStringLiteral("parcelas com o crédito: %1").arg(parcelas().join(QLatin1Char('|'))));
                tecla(Qt::Key_F8);
            }),
        encontro(QStringLiteral("crédito F12"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }),
        {QStringLiteral("crédito: o cupom fechado ou o aviso"),
         [] {
             TFrmMovVenda *v = telaDeVenda();
             // The first half is the winner's screen, a closed coupon with no items. The second is
             // the loser's, with the warning noted and its box already gone.
             return (v && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensDaVenda() == 0)
                    || (avisosDoCredito(g_caixas) > 0
                        && !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
         },
         [] {
             // Only the cash part counts for the drawer, 20,00 and not 59,90. The loser adds
             // nothing yet and does not press Escape, because it stays in the sale for the steps
             // below.
             g_perdeuCredito = avisosDoCredito(g_caixas) > 0;
             if (!g_perdeuCredito) {
                 g_gaveta += 2000;
                 tecla(Qt::Key_Escape);
             }
         }},
    };
    // The other till's cashier is back on the open coupon: the T-shirt paid in cash.
    QList<Passo> emDinheiro{
        {QStringLiteral("crédito de outro caixa: a camiseta de novo se o cupom foi cancelado"),
         [] { return codigoEmFoco() && itensDaVenda() <= 1; },
         [] {
             // With one item the coupon is still open and there is nothing to ring up. With none,
             // the closing transaction cancelled it and the T-shirt is entered again. Either way
             // the next step finds one item.
             if (itensDaVenda() == 1)
                 return;
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("crédito de outro caixa: F8 pagamento"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("crédito de outro caixa: A VISTA"), modal("FrmMovVendaCondicao"),
         [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("crédito de outro caixa: o vendedor, em dinheiro, F8"), modal("FrmMovVendaPagto"),
         [] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             // The credit has to be gone from the payment: the whole 59,90 is now due in cash.
             if (parcelas() != QStringList{QStringLiteral("59,90 Dinheiro")})
                 falha(QStringLiteral("parcelas depois do crédito de outro caixa: %1")
                           .arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
             g_gaveta += 5990;
         }},
    };
    emDinheiro << fechaOCupom(QStringLiteral("crédito de outro caixa"));
    // The same device as ganhou in davDosDois with the sense turned round: here the loser does the
    // steps and the winner passes through them.
    for (const Passo &p : emDinheiro)
        l << Passo{p.nome, [pronto = p.pronto] { return !g_perdeuCredito || pronto(); },
                   [age = p.age] {
                       if (g_perdeuCredito)
                           age();
                   }};
    return l;
}

// The shop's last party dress, one piece in stock, sold on both tills at once: both ring it (each
// entry saw the piece), both coupons close; the close that comes second finds it gone and sells
// it only with the manager's password, as the stock rule asks on a lone till.
QList<Passo> ultimaPeca()
{
    // No step here types the manager's password. That it was asked, and on one till only, is read
    // afterwards from the stations' logs by senhasDoGerente.
    return {
        encontro(QStringLiteral("última peça"), principalLivre,
                 [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }),
        {QStringLiteral("última peça: o vestido, código 6"), [] { return codigoEmFoco() && itensDaVenda() == 0; },
         [] {
             digita(QStringLiteral("6"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("última peça: F8 pagamento"), [] { return codigoEmFoco() && itensDaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("última peça: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("última peça: o vendedor, em dinheiro, F8"), modal("FrmMovVendaPagto"),
         [] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             if (parcelas() != QStringList{QStringLiteral("99,90 Dinheiro")})
                 falha(QStringLiteral("parcelas da última peça: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
             // Both stations sell the dress, so both drawers take 99,90, whichever of them needed
             // the password.
             g_gaveta += 9990;
         }},
        encontro(QStringLiteral("última peça F12"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }),
        {QStringLiteral("última peça: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = telaDeVenda();
             return v && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensDaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
}

// The manager's passwords asked of this cashier, the support password aside.
qsizetype senhasDoGerente(const QStringList &caixas)
{
    // Password prompts are the log entries that begin with "senha: ". The support prompt begins
    // the same way and is left out by its text, so the second sale of the last dress is the one
    // prompt main expects. Each bool adds 0 or 1.
    qsizetype n = 0;
    for (const QString &c : caixas)
        n += c.startsWith(QLatin1String("senha: ")) && !c.contains(QLatin1String("senha da Zelto"));
    return n;
}

// Where the cash statement's summary starts on this station's tape (-1 while not printed).
qsizetype extratoNaFita()
{
    // Reads the tape afresh at each call, so a waiting step sees what the program has printed
    // since. In a list search the expression has to match the whole entry: RESUMO, a space, then
    // equals signs to the end. The last match is taken, so an earlier statement does not count in
    // place of a later one.
    return EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder())
        .tape()
        .lastIndexOf(QRegularExpression(QStringLiteral("^RESUMO =+")));
}

QList<Passo> extratoEZ()
{
    QList<Passo> l{
        {QStringLiteral("o caixa do dia"), principalLivre,
         [] { principal()->acao(QStringLiteral("MenMovCaixa"))->trigger(); }},
        {QStringLiteral("caixas: a senha do caixa e F12 lista o dia"),
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             QWidget *m = QApplication::activeModalWidget();
             // The window must be in front or free of any dialog, and its password field must
             // exist, before the cashier's code is typed.
             return c && (!m || m == c) && c->findChild<QLineEdit *>(QStringLiteral("EdtSenha"));
         },
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             escreve(c->findChild<QLineEdit *>(QStringLiteral("EdtSenha")), QStringLiteral("1234"));
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("caixas: F9 imprime o extrato"),
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             auto *b = c ? c->findChild<QPushButton *>(QStringLiteral("BtnImprime")) : nullptr;
             QWidget *m = QApplication::activeModalWidget();
             return b && b->isEnabled() && (!m || m == c);
         },
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             c->activateWindow();
             c->findChild<QPushButton *>(QStringLiteral("BtnImprime"))->setFocus();
             // The choice is set before F9, as the key opens the menu from which it is picked. The
             // next step takes the emptied string as proof that it was used.
             g_menuEscolha = QStringLiteral("MenExtratoCaixa");
             tecla(Qt::Key_F9);
         }},
        {QStringLiteral("extrato impresso: fecha Caixas"),
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             QWidget *m = QApplication::activeModalWidget();
             // Two signs are needed before closing: the menu choice was consumed, and the
             // statement's summary is on the tape.
             return c && (!m || m == c) && g_menuEscolha.isEmpty() && extratoNaFita() >= 0;
         },
         [] { janela<QWidget>("FrmMovCaixa")->close(); }},
    };
    // The Z reduction closes the printer's fiscal day, so it comes after the statement and after
    // the last sale.
    l << reducaoZ(QStringLiteral("fim do dia"), 1);
    l << Passo{QStringLiteral("encerra o programa"), principalLivre, [] { principal()->close(); }};
    return l;
}

// The electronic-note shop.

const char *const kSenhaPfx = "senha-da-loja";
bool g_nfce = false; // both stations issue NFC-e
QString g_pfx; // the shop's A1 file, made by the authority's program
// Rounds for each station, so 4 gives 8 notes in all. confereNotas works out the expected numbers
// as 1 to 2 * kRodadas.
constexpr int kRodadas = 4;

// "Importa" opens the file chooser: the certificate's path and Enter, its password when asked.
Passo certificadoDoArquivo()
{
    return {QStringLiteral("seletor: o arquivo do certificado e sua senha"),
            [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; },
            [] {
                auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                // The object name that Qt's own file dialog gives to its name field; a native
                // dialog would have no such child.
                auto *e = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!e) {
                    falha(QStringLiteral("o seletor de arquivos sem o campo do nome"));
                    // Without the name field the chooser is closed, so the program is not left
                    // waiting inside a modal dialog after the failure is noted.
                    d->reject();
                    return;
                }
                // Set before Enter, because accepting the file leads to the prompt for the
                // certificate's password.
                g_proximaEntrada = QLatin1String(kSenhaPfx);
                e->setFocus();
                QTest::keyClicks(e, g_pfx);
                QTest::keyClick(e, Qt::Key_Return);
            }};
}

// The issuer record of the NFC-e: the first station makes it with the shop's certificate; the
// further one, once it is there, imports the same certificate into its own store on it (F3,
// "Importa", F8).
QList<Passo> emissorDaEstacao()
{
    // True with the window in front and its add button on, which means that no record is being
    // entered or changed.
    const auto livre = [] {
        auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
        return modal("FrmCadDocFiscal")() && b && b->isEnabled();
    };
    QList<Passo> l;
    if (g_estacao == 1)
        l << Passo{QStringLiteral("documentos fiscais"), principalLivre,
                   [] { principal()->acao(QStringLiteral("MenCadDocFiscal"))->trigger(); }}
          << emissor("65", "001", false, g_pfx, QLatin1String(kSenhaPfx));
    // The two stations are ready in different places: the first in the window with its record
    // saved, the second on the main board. Then the first closes the window and the second opens
    // its own, so the record is there when the second looks for it.
    l << encontro(
        QStringLiteral("emissor"), [livre] { return g_estacao == 2 ? principalLivre() : livre(); },
        [] {
            if (g_estacao == 1)
                QApplication::activeModalWidget()->close();
            else
                principal()->acao(QStringLiteral("MenCadDocFiscal"))->trigger();
        });
    if (g_estacao == 1)
        return l;
    l << QList<Passo>{
        {QStringLiteral("documentos fiscais: F3 altera o emissor da NFC-e"),
         [livre] {
             auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             // The shop has a single issuer record, shared by both stations. A second row would
             // mean that the further station had not found the first one's.
             return livre() && d && d->DBGPesquisa->model()->rowCount() == 1 && d->BtnAltera->isEnabled();
         },
         [] {
             auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             d->DBGPesquisa->setFocus();
             tecla(Qt::Key_F3);
         }},
        {QStringLiteral("emissor: Importa"),
         [] {
             auto *b = qobject_cast<QAbstractButton *>(filho("BtnImporta"));
             return modal("FrmCadDocFiscal")() && b && b->isEnabled() && b->isVisible();
         },
         [] {
             // The password typed for the first import is not the further station's to know.
             if (auto *senha = qobject_cast<QLineEdit *>(filho("EdtSenha1")))
                 senha->clear();
             qobject_cast<QAbstractButton *>(filho("BtnImporta"))->click();
         }},
        certificadoDoArquivo(),
        {QStringLiteral("certificado lido: F8 grava"),
         [] {
             auto *v = qobject_cast<QLineEdit *>(filho("DBEValidadeCertificado"));
             // An untouched date field still shows the slashes of its mask, so both an empty text
             // and "/  /" mean that no certificate has been read yet.
             return modal("FrmCadDocFiscal")() && !qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) && v
                    && !v->text().trimmed().isEmpty() && v->text().trimmed() != QLatin1String("/  /");
         },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("emissor gravado: fecha Documentos fiscais"), livre,
         [] { QApplication::activeModalWidget()->close(); }},
    };
    return l;
}

// One round: both open the sale together, one T-shirt each in cash, F12 on both at once; each
// console sends its note, the DANFCE closed, Esc leaves the sale.
QList<Passo> notaDaRodada(int rodada)
{
    // The round's number goes into the names of both meetings, which keeps them different from one
    // round to the next: "nota 1" and "nota 1 F12", then "nota 2" and so on.
    const QString nome = QStringLiteral("nota %1").arg(rodada);
    // The first meeting opens both sales together. The second, at F12, makes both stations ask for
    // a note number of the same series at once, and confereNotas checks afterwards that no number
    // was repeated or skipped.
    return {
        encontro(nome, principalLivre, [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }),
        {nome + QStringLiteral(": bipa 000001"), [] { return vendaProntaParaBipar() && itensNaVenda() == 0; },
         [] { bipa(QStringLiteral("000001")); }},
        {nome + QStringLiteral(": 59,90, F8 pagamento"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("59,90"); }, [] { tecla(Qt::Key_F8); }},
        {nome + QStringLiteral(": A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {nome + QStringLiteral(": em dinheiro, F8"), modal("FrmMovVendaPagtoNotaFiscal"), [] { tecla(Qt::Key_F8); }},
        encontro(nome + QStringLiteral(" F12"), modal("FrmMovVendaDocFiscalNotaFiscal"), [] { tecla(Qt::Key_F12); }),
        {nome + QStringLiteral(": F9 envia a nota"),
         [] {
             // The note's window can be in front before it is ready to send, so the step waits for
             // the button and not just for the window.
             auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
             return modal("FrmMovNotaFiscalNFCe")() && b && b->isEnabled();
         },
         [] { tecla(Qt::Key_F9); }},
        {nome + QStringLiteral(": fecha o DANFCE"), modal("FrmPreviewRelatorio"),
         [] { qobject_cast<QAbstractButton *>(filho("BtnFechar"))->click(); }},
        {nome + QStringLiteral(": Esc sai da venda"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             // The sale must be in front again and empty before Escape, as the next round's
             // meeting needs the main board.
             return venda() && (!m || m == venda()) && itensNaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
}

QList<Passo> roteiroNfce()
{
    QList<Passo> l;
    // The first station named the server in its opening run and needs only OK now. The second has
    // not run before and still has to be told where the database is.
    if (g_estacao == 2)
        l << nomeiaOServidor();
    else
        l << Passo{QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")};
    // Each station needs the certificate in its own store before it can sign a note, so this comes
    // ahead of the rounds.
    l << emissorDaEstacao();
    for (int r = 1; r <= kRodadas; ++r)
        l << notaDaRodada(r);
    l << Passo{QStringLiteral("encerra o programa"), principalLivre, [] { principal()->close(); }};
    return l;
}

QList<Passo> roteiro()
{
    // Tested before g_nfce, because the shop's database is made by the same opening run whichever
    // kind of document it issues.
    if (g_abertura) {
        QList<Passo> l = nomeiaOServidor();
        l << Passo{QStringLiteral("base criada no servidor: fecha o programa"), principalLivre,
                   [] { principal()->close(); }};
        return l;
    }
    if (g_nfce)
        return roteiroNfce();
    QList<Passo> l;
    if (g_estacao == 2)
        l << nomeiaOServidor();
    else
        l << Passo{QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")};
    l << Passo{QStringLiteral("quadro principal: configurações"), principalLivre, [] {
                   // The till was opened by the back office, so a station that does not load
                   // exactly one till is not working on the shared database.
                   if (!modulo()->CDSCaixa().Active() || modulo()->CDSCaixa().RecordCount() != 1)
                       falha(QStringLiteral("a estação não leu o caixa da loja"));
                   principal()->acao(QStringLiteral("MenCadConfigura"))->trigger();
               }};
    l << formasDaImpressora();
    l << QList<Passo>{
        {QStringLiteral("configurações gravadas: o troco da gaveta como suprimento"),
         [] { return principalLivre() && !janela<QWidget>("FrmCadPropriedade"); },
         [] { principal()->acao(QStringLiteral("MenMovSuprimento"))->trigger(); }},
        {QStringLiteral("suprimento de 100,00"), modal("FrmMovOpNaoFiscal"),
         [] {
             // The back office opened the till with 0,00, so this supply is what starts each
             // station's drawer, and g_gaveta begins at 10000 cents.
             lancamentoManual(QStringLiteral("100,00"), QStringLiteral("TROCO"));
             g_gaveta += 10000;
         }},
        encontro(
            QStringLiteral("venda"),
            [] { return caixasCom(QStringLiteral("Lançamento gravado com sucesso!")) == 1 && principalLivre(); },
            [] {}),
    };
    l << vendaDeUmaPeca(QStringLiteral("venda ao mesmo tempo"), QStringLiteral("1"), 0,
                        {{QStringLiteral("venda ao mesmo tempo: em dinheiro, F8"), modal("FrmMovVendaPagto"), [] {
                              tecla(Qt::Key_F8);
                              g_gaveta += 5990;
                          }}});
    // Both stations must build these parts in the same order, since a meeting reached by one alone
    // holds it there. The order also serves the data: the first instalment is settled after the
    // sale that made it, and the credit is spent after the exchange.
    l << davDosDois();
    l << crediario();
    l << creditoDosDois();
    l << ultimaPeca();
    // Neither station closes its day while the other is still selling.
    l << encontro(QStringLiteral("fim do dia"), principalLivre, [] {});
    l << extratoEZ();
    return l;
}

// Handed to CaixaTeste::comeca to tell what was on the screen of a station that got stuck. An item
// count of -1 means that the sale's item set was not open.
void ondeEstava()
{
    if (auto *o = janela<QTextEdit>("REOcorrencia"))
        std::fprintf(stderr, "  estação %d ocorrências: %s\n", g_estacao, qPrintable(o->toPlainText()));
    if (const auto *v = janela<TFrmMovVenda>("FrmMovVenda"))
        std::fprintf(stderr, "  estação %d venda: estado \"%s\", itens %d, mensagem \"%s\"\n", g_estacao,
                     qPrintable(v->LblStatusCupom->text()),
                     v->Rules().CDSItens().Active() ? v->Rules().CDSItens().RecordCount() : -1,
                     qPrintable(v->LblMensagem->text()));
}

void comeca()
{
    // Pieces of the questions that this route needs answered with yes. They are set before the
    // route starts, since the first run already meets one of them, about the database.
    g_respondeSim = {QStringLiteral("Deseja sair da venda?"), QStringLiteral("Abandonar sessão do sistema?"),
                     QStringLiteral("Deseja imprimir a Redução Z"),
                     QStringLiteral("Deseja imprimir o extrato do caixa?"), QStringLiteral("O banco de dados")};
    CaixaTeste::comeca(roteiro, ondeEstava, 180000);
}

// Writes cents as the printer does, with a comma and two digits: 5990 gives 59,90 and 10005 gives
// 100,05, the zero coming from the padded field. There is no thousands separator.
QString reais(qint64 centavos)
{
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// This station's tape against its drawer: the statement's cash balance and the Z's cash are what
// the cashier put in and took, nothing of the other station's.
void confereGaveta()
{
    // With station 1 winning both the DAV and the credit, its drawer is 100,00 + 59,90 + 89,80 +
    // 29,93 + 20,00 + 99,90 = 399,53, and station 2's is 100,00 + 59,90 + 59,90 + 99,90 = 319,70.
    // The total depends on who wins, so it is added up along the way and not written here.
    const QStringList fita = EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder()).tape();
    const qsizetype resumo = fita.lastIndexOf(QRegularExpression(QStringLiteral("^RESUMO =+")));
    const QStringList extrato = resumo < 0 ? QStringList() : fita.mid(resumo, 40);
    // The amount is matched between spaces and with its characters escaped, so 99,90 cannot pass
    // as the tail of 399,90.
    const QString saldo = QStringLiteral("^SLD +%1 ").arg(QRegularExpression::escape(reais(g_gaveta)));
    if (extrato.filter(QRegularExpression(saldo)).isEmpty())
        falha(QStringLiteral("estação %1: gaveta %2, extrato:\n%3")
                  .arg(g_estacao)
                  .arg(reais(g_gaveta), extrato.join(QLatin1Char('\n'))));
    // The .* on both sides is needed because a list search must match the whole entry, while
    // filter, used below, is content with a part of it.
    const qsizetype z = fita.lastIndexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")));
    const QStringList dinheiro =
        z < 0 ? QStringList() : fita.mid(z).filter(QRegularExpression(QStringLiteral("^DINHEIRO ")));
    // Exactly one cash line may follow the last Z heading, and it has to end with this station's
    // own total.
    if (dinheiro.size() != 1 || !dinheiro.first().endsWith(QLatin1Char(' ') + reais(g_gaveta)))
        falha(QStringLiteral("estação %1: gaveta %2, dinheiro na redução Z: %3")
                  .arg(g_estacao)
                  .arg(reais(g_gaveta), dinheiro.join(QLatin1Char('|'))));
    else
        passo(QStringLiteral("estação %1: gaveta %2; extrato \"%3\"; redução Z \"%4\"")
                  .arg(g_estacao)
                  .arg(reais(g_gaveta), extrato.filter(QRegularExpression(saldo)).value(0), dinheiro.value(0)));
}

} // namespace

// The books of the day, read once both stations closed.
int confereBase(const QString &banco, const QString &senha)
{
    try {
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        params.password = senha;
        db.attach(params);
        FbTransaction tr(db);
        // Gives the first row of a query as text joined with bars. A query without rows gives an
        // empty text, which then fails the comparison that follows.
        const auto umaLinha = [&tr](const QString &sql) {
            QVariantList l;
            FbStatement st(tr, sql);
            st.execute();
            if (st.next())
                for (int i = 0; i < st.columnCount(); ++i)
                    l << st.value(i);
            return QVariant(l).toStringList().join(QLatin1Char('|'));
        };
        // The piece sold at once on both, the DAV on one, the instalment sale on the second, the
        // exchange and the T-shirt on both (one with the credit, the other in cash).
        const QString vendas = umaLinha(QStringLiteral(
            "select count(*), sum(iif(MOV_COD in (select DAV_MOV from DOCUMENTOAUXILIARVENDA), 1, 0)) from MOVIMENTO "
            "where MOV_MOT = 1 and MOV_DTF is not null"));
        // Nine sales: the T-shirt on both, the DAV, the instalment sale, the exchange, the T-shirt
        // on both around the credit and the dress on both. One of the nine belongs to the DAV. A
        // coupon cancelled over the credit must not show up as a tenth.
        if (vendas != QLatin1String("9|1"))
            falha(QStringLiteral("vendas na base (vendas|do DAV): %1").arg(vendas));
        const QString dav = umaLinha(QStringLiteral(
            "select count(*), min(DAV_SIT), count(DAV_MOV), count(DAV_MAC) from DOCUMENTOAUXILIARVENDA"));
        // count of a column skips nulls, so the last two figures say that the DAV is tied to one
        // sale and that DAV_MAC was left empty.
        if (dav != QLatin1String("1|F|1|0"))
            falha(QStringLiteral("DAV na base: %1").arg(dav));
        const QString titulos = umaLinha(QStringLiteral(
            "select list(R.REC_VLR || '/' || coalesce((select sum(PRE_VLP) from RECEBERPAGTO where PRE_DTA = R.REC_DTA "
            "and PRE_PER = R.REC_PER and PRE_MCX = R.REC_MCX and PRE_REC = R.REC_COD), 0), ' ') from (select * from "
            "RECEBER where REC_INF = '11444777000161' and REC_VLR > 0 order by REC_DTV) R"));
        // Each entry is the value and what was paid on it: the first instalment settled in full,
        // the other two untouched. REC_VLR > 0 keeps out the store credit, which is held in the
        // same table as a negative value.
        if (titulos != QLatin1String("29.93/29.93 29.93/0.00 29.94/0.00"))
            falha(QStringLiteral("crediário na base: %1").arg(titulos));
        // The exchange's credit spent once, by one abatement.
        const QString credito = umaLinha(QStringLiteral(
            "select list(R.REC_VLR || '/' || R.REC_SLD || '/' || (select count(*) from RECEBERPAGTO where PRE_DTA = "
            "R.REC_DTA and PRE_PER = R.REC_PER and PRE_MCX = R.REC_MCX and PRE_REC = R.REC_COD), ' ') from RECEBER R "
            "where REC_INF = '11444777000161' and REC_VLR < 0"));
        // The credit is a receivable of -39.90 with nothing left on it and one payment row, so the
        // station that lost left no abatement behind.
        if (credito != QLatin1String("-39.90/0.00/1"))
            falha(QStringLiteral("crédito na base (valor/saldo/abatimentos): %1").arg(credito));
        // The last piece sold twice, the second with the manager's password: the stock one short.
        const QString estoque = umaLinha(QStringLiteral(
            "select cast(PRO_QTD as integer), (select count(*) from MOVIMENTOITENS I join MOVIMENTO M on M.MOV_COD = "
            "I.MOI_MOV where I.MOI_PRO = 6 and M.MOV_MOT = 1 and M.MOV_DTF is not null) from PRODUTO where PRO_COD = "
            "6"));
        // One in stock less two sold makes -1, and both sales must be in the books.
        if (estoque != QLatin1String("-1|2"))
            falha(QStringLiteral("a última peça na base (estoque|vendidas): %1").arg(estoque));
        const QString caixas = umaLinha(QStringLiteral("select count(*) from CAIXA"));
        // Both stations worked in the one till the back office opened; neither may have opened
        // another.
        if (caixas != QLatin1String("1"))
            falha(QStringLiteral("caixas da loja: %1").arg(caixas));
        tr.commit();
        db.detach();
    } catch (const std::exception &e) {
        // An error in the database or in a query becomes a noted failure, so the process ends with
        // code 1 and its message is printed like the others.
        falha(QStringLiteral("base: ") + QString::fromUtf8(e.what()));
    }
    return g_falhas.isEmpty() ? 0 : 1;
}

// The electronic-note shop's books: every NFC-e both stations issued stored authorised under
// one series, numbers 1 to 8 with no repeat and no gap, each verifying, and the authority's
// ledger holding those notes and no other.
int confereNotas(const QString &banco, const QString &senha, const QString &decisoes)
{
    QStringList chaves, numeros;
    try {
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        params.password = senha;
        db.attach(params);
        FbTransaction tr(db);
        // The left join keeps a note that has no stored XML, so it is reported by the verification
        // instead of dropping out of the list.
        FbStatement st(tr,
                       QStringLiteral("select NFS_CHA, NFS_SER, NFS_NRO, NFS_STS, NFE_XML from NOTAFISCAL left join "
                                      "NOTAFISCALNFE on NFE_NFS = NFS_COD where NFS_MOD = '65' order by NFS_NRO"));
        st.execute();
        while (st.next()) {
            chaves << st.value(0).toString().trimmed();
            // One text for each note, such as 001/5/3 for series, number and state. The values are
            // trimmed because fixed-width columns come padded with blanks.
            numeros << st.value(1).toString().trimmed() + QLatin1Char('/') + st.value(2).toString().trimmed()
                           + QLatin1Char('/') + st.value(3).toString().trimmed();
            if (const QString erro = TestSupport::verificaDocumentoFiscal(st.value(4).toString()); !erro.isEmpty())
                falha(QStringLiteral("NFC-e %1: %2").arg(chaves.last(), erro));
        }
        st.close();
        tr.commit();
        db.detach();
    } catch (const std::exception &e) {
        falha(QStringLiteral("base: ") + QString::fromUtf8(e.what()));
    }
    // Series 001, numbers 1 to 8, each authorised (state 3).
    QStringList esperado;
    for (int n = 1; n <= 2 * kRodadas; ++n)
        esperado << QStringLiteral("001/%1/3").arg(n);
    // The lists are compared in order and the query sorts by number, so a gap, a repeat, another
    // series or a note not authorised shows up here.
    if (numeros != esperado)
        falha(QStringLiteral("NFC-e na base (série/número/situação): %1").arg(numeros.join(u' ')));
    QFile f(decisoes);
    QStringList autorizadas;
    // If the ledger cannot be opened the list stays empty, and the comparison with the stored
    // notes reports it.
    if (f.open(QIODevice::ReadOnly))
        for (const QString &d : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (d.section(QLatin1Char(' '), 1, 1) == QLatin1String("100"))
                autorizadas << d.section(QLatin1Char(' '), 0, 0);
    // The ledger is in order of arrival and the database list in order of number, so both are
    // sorted before they are compared.
    autorizadas.sort();
    chaves.sort();
    if (autorizadas != chaves)
        falha(QStringLiteral("livro da autoridade:\n%1\nnotas na base:\n%2")
                  .arg(autorizadas.join(u'\n'), chaves.join(u'\n')));
    return g_falhas.isEmpty() ? 0 : 1;
}

// Qt calls comeca while the application object is being built, which for a station happens inside
// vezidazozoMain. That is why main fills in the g_ variables before it calls the program.
Q_COREAPP_STARTUP_FUNCTION(comeca)

int main(int argc, char *argv[])
{
    // Read in each process. The stations inherit it, since their environments start as a copy of
    // this one, so parent and stations follow the same route.
    g_nfce = !qEnvironmentVariableIsEmpty("PDV_DUAS_NFCE");
    // A station's run: --estacao N banco sinais [abertura]
    if (argc >= 5 && qstrcmp(argv[1], "--estacao") == 0) {
        g_estacao = atoi(argv[2]);
        g_banco = QString::fromLocal8Bit(argv[3]);
        g_sinais = QString::fromLocal8Bit(argv[4]);
        g_abertura = argc == 6 && qstrcmp(argv[5], "abertura") == 0;
        // The same place where the parent has the certificate written: from raiz/sinais, one step
        // up and into loja.
        g_pfx = QDir::cleanPath(g_sinais + QStringLiteral("/../loja/LOJA.pfx"));
        // The program sees only its own name, not the station's arguments, which it does not know.
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        if (rc != 0)
            falha(QStringLiteral("o programa terminou com %1").arg(rc));
        // Only a whole day that went well on the fiscal printer has a drawer to compare. The
        // opening run sells nothing, and after a failure the totals would say little.
        if (!g_abertura && !g_nfce && g_falhas.isEmpty())
            confereGaveta();
        // Written after a failure too, so the parent can print what the station saw. The opening
        // run uses another name and stays out of the day's counts.
        QFile caixas(sinal(g_abertura ? QStringLiteral("caixas-abertura") : QStringLiteral("caixas"), g_estacao));
        if (caixas.open(QIODevice::WriteOnly))
            caixas.write(g_caixas.join(QLatin1Char('\n')).toUtf8());
        return g_falhas.isEmpty() ? 0 : 1;
    }
    // The books are read in a process of their own, which the parent starts once both stations
    // have ended and the back office has closed the till.
    if (argc >= 4 && qstrcmp(argv[1], "--base") == 0) {
        QCoreApplication app(argc, argv);
        return confereBase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc >= 5 && qstrcmp(argv[1], "--notas") == 0) {
        QCoreApplication app(argc, argv);
        return confereNotas(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
    }
    TestSupport::useTestLockFolder();
    QCoreApplication app(argc, argv);
    // Holds both stations' folders, the meeting files and the certificate, and is deleted with its
    // contents when main returns.
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/duasestacoes-XXXXXX"));
    const QString sinais = raiz.filePath(QStringLiteral("sinais"));
    g_sinais = sinais;
    QDir().mkpath(sinais);
    TestSupport::PrivateFbServer servidor;
    if (!servidor.start()) {
        std::fprintf(stderr, "servidor: %s\n", qPrintable(servidor.error()));
        return 1;
    }
    // The file does not exist yet: the first station's opening run creates it at this address.
    const QString banco = servidor.databaseUrl(servidor.dataFolder() + QStringLiteral("/LOJA.FDB"));

    // Each station's roots and installation settings; the server's password is the shop's.
    QProcessEnvironment ambiente[2];
    // Separate roots make the two processes behave as two computers, each with its own settings,
    // its own certificate store and its own printer tape.
    for (int e = 0; e < 2; ++e) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString pasta = raiz.filePath(QStringLiteral("estacao%1").arg(e + 1));
        for (const char *r : {"data", "user", "docs", "program"}) {
            QDir().mkpath(pasta + QLatin1Char('/') + QLatin1String(r));
            // "data" becomes PDV_DATA_ROOT, "user" PDV_USER_ROOT and "program" PDV_PROGRAM_ROOT;
            // "docs" alone has a longer name, PDV_DOCUMENTS_ROOT.
            env.insert(
                QStringLiteral("PDV_%1_ROOT")
                    .arg(QByteArray(r) == "docs" ? QStringLiteral("DOCUMENTS") : QString::fromLatin1(r).toUpper()),
                pasta + QLatin1Char('/') + QLatin1String(r));
        }
        env.insert(QStringLiteral("PDV_SYSTEM_NAME"), QStringLiteral("vezidazozo"));
        env.insert(QStringLiteral("PDV_SYSDBA_PASSWORD"), servidor.password());
        // Removed so that a value set in the caller's shell cannot take the place of the password
        // that the installer stores.
        env.remove(QStringLiteral("PDV_SUPPORT_PASSWORD"));
        env.insert(QStringLiteral("TMPDIR"), pasta);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A fixed screen size keeps the layout of the windows, and so the mouse positions,
        // independent of the computer that runs the test.
        env.insert(QStringLiteral("QT_QPA_OFFSCREEN_SCREENS"), QStringLiteral("1366x768"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        ambiente[e] = env;
    }
    // Starts a program and returns without waiting, which is what lets two stations run at once.
    // The input is written and the channel closed at once, so a program that reads to the end is
    // not left waiting. Output goes straight to this process's own.
    const auto roda = [](const QProcessEnvironment &env, const QString &programa, const QStringList &argumentos,
                         const QByteArray &entrada = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(programa, argumentos);
        p->write(entrada);
        p->closeWriteChannel();
        return p;
    };
    // Takes over the process and ends with it: after a timeout, destroying the QProcess kills the
    // program. A bad end is only noted, so the blocks further down test g_falhas before they go
    // on.
    const auto espera = [](std::unique_ptr<QProcess> p, const QString &oque, int ms = 240000) {
        if (!p->waitForFinished(ms) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            falha(oque);
    };
    const QString retaguarda = TestSupport::buildPath("PDV_RETAGUARDA");
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    // The two arguments are put in front in reverse order, so fecha-caixa becomes --banco, the
    // address, fecha-caixa. The number chooses whose environment the back office runs in, and so
    // which computer it seems to be on.
    const auto naRetaguarda = [&](int e, QStringList argumentos) {
        argumentos.prepend(banco);
        argumentos.prepend(QStringLiteral("--banco"));
        espera(roda(ambiente[e], retaguarda, argumentos),
               QStringLiteral("a retaguarda recusou: ") + argumentos.join(u' '));
    };

    // The installer on each station: the support password, and the second printer's identity.
    espera(roda(ambiente[0], TestSupport::buildPath("PDV_INSTALA"),
                {QStringLiteral("--senha-suporte"), QCoreApplication::applicationFilePath()},
                kSenhaSuporte.toLatin1() + '\n'),
           QStringLiteral("instalação da estação 1"));
    // The first station keeps the default printer identity. The second needs another serial and
    // number, or the shop would have two printers under one identity.
    espera(roda(ambiente[1], TestSupport::buildPath("PDV_INSTALA"),
                {QStringLiteral("--ecf-serie"), QStringLiteral("EM010000000000000002"), QStringLiteral("--ecf-numero"),
                 QStringLiteral("2"), QStringLiteral("--senha-suporte"), QCoreApplication::applicationFilePath()},
                kSenhaSuporte.toLatin1() + '\n'),
           QStringLiteral("instalação da estação 2"));
    // The first station names the server and makes the database there.
    const QString programa = QCoreApplication::applicationFilePath();
    // Waited for to its end, because the back office can load nothing until the database exists.
    if (g_falhas.isEmpty())
        espera(roda(ambiente[0], programa,
                    {QStringLiteral("--estacao"), QStringLiteral("1"), banco, sinais, QStringLiteral("abertura")}),
               QStringLiteral("a primeira estação não criou a base no servidor"));
    // The electronic-note shop's back office, the tax table on each station, the one till; the
    // authority started for the shop naming the further station, the shop's certificate.
    qint64 autoridade = 0;
    // The authority is started with the first station's environment, so its ledger lies under that
    // station's data folder; confereNotas is given the path at the end.
    const QString dadosDaAutoridade = ambiente[0].value(QStringLiteral("PDV_DATA_ROOT"));
    if (g_nfce && g_falhas.isEmpty()) {
        carregaLojaNfce([&](const QStringList &argumentos) { naRetaguarda(0, argumentos); }, exemplo);
        for (int e = 0; e < 2; ++e)
            naRetaguarda(e, {QStringLiteral("ibpt"), exemplo + QStringLiteral("TabelaIBPTaxSP26.1.A.csv")});
        // The till opens with its 100,00 at once here, since the electronic-note route has no
        // supply step.
        naRetaguarda(0, {QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
                         QStringLiteral("--valor"), QStringLiteral("100,00")});
        // The authority keeps running while the stations sell and must be up before they start.
        // Making the certificate is a separate, short run of the same program, and that one is
        // waited for.
        autoridade = iniciaAutoridade(TestSupport::buildPath("PDV_AUTORIDADE"),
                                      {QStringLiteral("--estacao"), ambiente[1].value(QStringLiteral("PDV_DATA_ROOT"))},
                                      ambiente[0]);
        espera(roda(ambiente[0], TestSupport::buildPath("PDV_AUTORIDADE"),
                    {QStringLiteral("certificado"), raiz.filePath(QStringLiteral("loja/LOJA.pfx"))},
                    QByteArray(kSenhaPfx) + '\n'),
               QStringLiteral("o certificado da loja"));
    }
    // The back office's part, once for the shop; the tax table on each station.
    if (!g_nfce && g_falhas.isEmpty()) {
        // The loads go one after another, each waited for. A table comes after those its rows
        // refer to, such as MUNICIPIO after ESTADO, and PAUTAPRODUTO after PAUTA and PRODUTO, so a
        // new one has to be put in at the right place.
        naRetaguarda(0, {QStringLiteral("propriedades"), exemplo + QStringLiteral("propriedades.txt")});
        for (const auto &[tabela, arquivo] :
             std::initializer_list<std::pair<const char *, const char *>>{{"ESTADO", "estados.csv"},
                                                                          {"MUNICIPIO", "municipios.csv"},
                                                                          {"FILIAL", "filial.csv"},
                                                                          {"FUNCIONARIO", "funcionarios.csv"},
                                                                          {"PAUTA", "pautas.csv"},
                                                                          {"CONDICAOPAGTO", "condicoes.csv"},
                                                                          {"PAUTACONDICAO", "pautacondicoes.csv"},
                                                                          {"FORMAPAGTO", "formaspagto.csv"},
                                                                          {"NCM", "ncm.csv"},
                                                                          {"PRODUTO", "produtos.csv"},
                                                                          {"PAUTAPRODUTO", "pautaprodutos.csv"},
                                                                          {"CLIENTE", "clientes.csv"}})
            naRetaguarda(
                0, {QStringLiteral("carrega"), QString::fromLatin1(tabela), exemplo + QString::fromLatin1(arquivo)});
        // A one-off piece the head office registers for the shop: one party dress in stock.
        for (const auto &[tabela, linhas] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"PRODUTO", "PRO_COD;PRO_CCP;PRO_NOM;PRO_TRI;PRO_ICM;PRO_VLR;PRO_QTD;PRO_UND;PRO_CFI;PRO_TER\n"
                             "6;000006;VESTIDO FESTA;S;0;99,90;1;UN;61091000;S\n"},
                 {"PAUTAPRODUTO", "EPP_PAT;EPP_PRO;EPP_PRV;EPP_PRP\n1;6;99,90;0\n"}}) {
            // Code 6, price 99,90 and a stock of 1 are the figures that ultimaPeca types and
            // checks and that confereBase looks up, so they change together.
            QFile csv(raiz.filePath(QString::fromLatin1(tabela).toLower() + QStringLiteral(".csv")));
            if (!csv.open(QIODevice::WriteOnly) || csv.write(linhas) < 0)
                falha(QStringLiteral("sem o arquivo da retaguarda %1").arg(csv.fileName()));
            // Closed before the back office starts, so that what is still in the buffer reaches
            // the file it reads.
            csv.close();
            naRetaguarda(0, {QStringLiteral("carrega"), QString::fromLatin1(tabela), csv.fileName()});
        }
        for (int e = 0; e < 2; ++e)
            naRetaguarda(e, {QStringLiteral("ibpt"), exemplo + QStringLiteral("TabelaIBPTaxSP26.1.A.csv")});
        // Opened with nothing in it: each station puts in its own float as a supply, and the
        // statement can then be compared with that station's drawer alone.
        naRetaguarda(0, {QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
                         QStringLiteral("--valor"), QStringLiteral("0,00")});
    }
    // Both tills' day, at once.
    if (g_falhas.isEmpty()) {
        QElapsedTimer relogio;
        relogio.start();
        // Both are started before either is waited for. Waiting for the first before starting the
        // second would leave it at its first meeting until the time ran out.
        auto um = roda(ambiente[0], programa, {QStringLiteral("--estacao"), QStringLiteral("1"), banco, sinais});
        auto dois = roda(ambiente[1], programa, {QStringLiteral("--estacao"), QStringLiteral("2"), banco, sinais});
        espera(std::move(um), QStringLiteral("o dia da estação 1"), 600000);
        espera(std::move(dois), QStringLiteral("o dia da estação 2"), 600000);
        std::fprintf(stderr, "o dia das duas estações: %lld s\n", relogio.elapsed() / 1000);
    }
    // Outside the test for failures, so the authority is stopped after a bad day too.
    paraAutoridade(autoridade);
    // The till is closed once for the shop, after both stations have ended and before the books
    // are read.
    if (g_falhas.isEmpty())
        naRetaguarda(0, {QStringLiteral("fecha-caixa")});
    if (g_nfce) {
        // The server must still be running for this check, which is why it is stopped only
        // afterwards.
        if (g_falhas.isEmpty())
            espera(roda(QProcessEnvironment::systemEnvironment(), programa,
                        {QStringLiteral("--notas"), banco, servidor.password(),
                         dadosDaAutoridade + QStringLiteral("/Zelto/autoridade/decisoes.txt")}),
                   QStringLiteral("as notas do dia"));
        servidor.stop();
        if (!g_falhas.isEmpty()) {
            std::fprintf(stderr, "%d falha(s)\n", int(g_falhas.size()));
            return 1;
        }
        std::fprintf(stderr, "duas estações de NFC-e: tudo certo\n");
        return 0;
    }
    // One DAV, two tills: one sold it, the other was told.
    QStringList vistas[2];
    for (int e = 0; e < 2; ++e) {
        QFile f(sinal(QStringLiteral("caixas"), e + 1));
        // The logs are printed even after failures, as they show what each cashier was told.
        if (f.open(QIODevice::ReadOnly))
            vistas[e] = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        std::fprintf(stderr, "estação %d viu:\n  %s\n", e + 1, qPrintable(vistas[e].join(QStringLiteral("\n  "))));
    }
    // Which station wins changes from run to run, so the warnings of both are added and only the
    // sum is fixed. Two would mean that neither got it, none that both did. For the stock it is
    // the manager's password prompts that are counted.
    if (g_falhas.isEmpty()) {
        // One DAV and one credit, two tills: one got each, the other was told once.
        for (const auto &[nome, avisos] :
             {std::pair{"DAV", avisosDoDav(vistas[0]) + avisosDoDav(vistas[1])},
              std::pair{"crédito", avisosDoCredito(vistas[0]) + avisosDoCredito(vistas[1])},
              std::pair{"estoque", senhasDoGerente(vistas[0]) + senhasDoGerente(vistas[1])}})
            if (avisos != 1)
                falha(QStringLiteral("avisos do %1 nas duas estações: %2").arg(QLatin1String(nome)).arg(avisos));
        espera(roda(QProcessEnvironment::systemEnvironment(), programa,
                    {QStringLiteral("--base"), banco, servidor.password()}),
               QStringLiteral("os livros do dia"));
    }
    // Reached after failures as well, so the server does not outlive the test; the exit code is
    // decided after it.
    servidor.stop();
    if (!g_falhas.isEmpty()) {
        std::fprintf(stderr, "%d falha(s)\n", int(g_falhas.size()));
        return 1;
    }
    std::fprintf(stderr, "duas estações: tudo certo\n");
    return 0;
}
