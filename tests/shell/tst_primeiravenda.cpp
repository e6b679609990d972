// A cashier's first day on the real program, offscreen at 1366x768, with nothing but the program's
// screens and the back office's stand-in: empty data folders, the installation's auxiliary file, a
// first start that creates and upgrades the database, the stand-in's settings, registrations and
// open till, then the settings screen, two products with a size grid registered on the product
// screen of the local mode (the grid made from the product's grid field, the list price typed on
// its list page), three items typed at the keyboard (an unknown barcode told, 999999 pieces refused
// before the printer, Esc and Enter leaving the sale open), a short payment refused, the payment,
// the closed coupon with its change, a supply, a withdrawal and the Z. The stand-in closes the till
// and opens the next day's. Then the database rows, the printer's tape and Z, and the auxiliary
// file's grand total are checked.
// Run as tst_primeiravenda_sat the station also has CFESAT.ini (naming the device emulator and the
// CF-e's issuer record): the coupon is the sale's one fiscal document, no CF-e is issued for it.
// The program's own main runs; a timer plays the cashier on whatever window is in front.
#include <sale/movvenda.h>
#include <sale/movvenda_rules.h>
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <fiscal/dm_arquivoauxiliar.h>
#include <framework/cadastro.h>
#include <platform/ecf/ecfemulator.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <functional>

int vezidazozoMain(int argc, char *argv[]);

namespace {

QStringList g_falhas;
QStringList g_caixas;   // every message box, "kind: text"
QString g_pasta;
bool g_sat = false;     // a SAT station
bool g_abertura = false; // the first start alone: the database made, the program closed
bool g_soEnter = false;  // the cashier answers the next box with Enter alone
QString g_menuEscolha; // the entry to take from the next pop-up menu

void falha(const QString &texto)
{
    g_falhas << texto;
    std::fprintf(stderr, "FALHA: %s\n", qPrintable(texto));
}

void passo(const QString &texto)
{
    std::fprintf(stderr, "passo: %s\n", qPrintable(texto));
}

template <typename T> T *janela(const char *nome)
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

TFrmPrincipalPAF *principal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TFrmPrincipalPAF *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Keys go where the focus is, as a keyboard's do.
void digita(const QString &texto)
{
    QWidget *foco = QApplication::focusWidget();
    if (!foco) {
        falha(QStringLiteral("sem foco para digitar \"%1\"").arg(texto));
        return;
    }
    QTest::keyClicks(foco, texto);
}

void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : QApplication::activeWindow(), k, m);
}

// The message boxes: the cashier reads each and answers it. Only the question about leaving the
// sale or the session is answered yes; a question about a new version must never come.
QPointer<QWidget> g_respondida;   // the box being answered: read once

bool respondeCaixa()
{
    // A pop-up menu: "Novo" of the product screen's F2, or the entry the step chose.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        const QString escolha =
            menu->objectName() == QLatin1String("PMNInclui") ? QStringLiteral("MenNovo") : g_menuEscolha;
        for (QAction *a : menu->actions())
            if (!escolha.isEmpty() && a->objectName() == escolha) {
                g_menuEscolha.clear();
                passo(QStringLiteral("menu: ") + a->text());
                // As a click on the entry: the menu closes, then its action runs.
                menu->close();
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
    if (g_respondida && g_respondida->isVisible() && g_respondida == QApplication::activeModalWidget())
        return true;
    // The product warning of the sale: its own window, read and closed with OK (the Enter key).
    if (QWidget *m = QApplication::activeModalWidget(); m && m->objectName() == QLatin1String("FrmFerAvisoProduto")) {
        if (!m->isVisible())
            return false;
        auto *texto = m->findChild<QPlainTextEdit *>(QStringLiteral("LblMensagem"));
        g_caixas << QStringLiteral("aviso do produto: ") + (texto ? texto->toPlainText() : QString());
        passo(g_caixas.last());
        g_respondida = m;
        if (auto *ok = m->findChild<QAbstractButton *>(QStringLiteral("BtnOk")))
            QTimer::singleShot(0, ok, &QAbstractButton::click);
        return true;
    }
    // What the coupon's opening asks: the price list offered (the price-list registration as a
    // look-up, standing on the list) is taken with Enter, the buyer's CPF of the state's invoice
    // programme is left empty with F8.
    if (QWidget *m = QApplication::activeModalWidget();
        m && (m->objectName() == QLatin1String("FrmCadPauta") || m->objectName() == QLatin1String("FrmMovVendaNf"))) {
        if (!m->isVisible())
            return false;
        const bool pauta = m->objectName() == QLatin1String("FrmCadPauta");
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
        QTimer::singleShot(0, m, [pauta] { tecla(pauta ? Qt::Key_Return : Qt::Key_F8); });
        return true;
    }
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return false;
    const QString texto = box->text();
    const QString tipo = box->icon() == QMessageBox::Critical ? QStringLiteral("erro")
                         : box->icon() == QMessageBox::Warning ? QStringLiteral("aviso")
                         : box->icon() == QMessageBox::Question ? QStringLiteral("pergunta")
                                                                 : QStringLiteral("informação");
    g_caixas << tipo + QStringLiteral(": ") + texto;
    passo(QStringLiteral("caixa %1: %2").arg(tipo, texto));
    if (texto.startsWith(QStringLiteral("Nova versão do sistema")))
        falha(QStringLiteral("a base recém-criada perguntou pela atualização"));
    const bool sim = texto.startsWith(QLatin1String("Deseja sair da venda?"))
                     || texto.startsWith(QStringLiteral("Abandonar sessão do sistema?"))
                     || texto.startsWith(QStringLiteral("Nova versão do sistema"))
                     || texto.startsWith(QStringLiteral("Deseja imprimir a Redução Z"));
    QAbstractButton *escolha = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        const QMessageBox::ButtonRole r = box->buttonRole(b);
        if ((sim && r == QMessageBox::YesRole) || (!sim && r == QMessageBox::NoRole))
            escolha = b;
        if (!escolha && r == QMessageBox::AcceptRole)
            escolha = b;
    }
    if (!escolha && !box->buttons().isEmpty())
        escolha = box->buttons().first();
    g_respondida = box;
    if (g_soEnter) {
        // Enter alone, as a hurried cashier does: the box's own default answers.
        g_soEnter = false;
        QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        return true;
    }
    QTimer::singleShot(0, escolha, &QAbstractButton::click);
    return true;
}

// The cashier's day as steps: each waits for its window and acts once; a step that waits too
// long ends the run.
struct Passo {
    QString nome;
    std::function<bool()> pronto;
    std::function<void()> age;
};

QList<Passo> roteiro();

class Caixa : public QObject {
public:
    Caixa() : m_roteiro(roteiro())
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &Caixa::tick);
        m_timer.start();
        m_relogio.start();
    }

private:
    void tick()
    {
        if (m_agindo)
            return;
        if (m_relogio.elapsed() <= 120000 && respondeCaixa())
            return;
        if (m_relogio.elapsed() > 120000) {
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
            if (const auto *v = janela<TFrmMovVenda>("FrmMovVenda"))
                std::fprintf(stderr, "  venda: estado \"%s\", troco %s \"%s\", itens %d\n", qPrintable(v->LblStatusCupom->text()),
                             v->PnlTroco->isVisible() ? "visível" : "oculto", qPrintable(v->PnlTroco->text()),
                             v->Rules().CDSItens().Active() ? v->Rules().CDSItens().RecordCount() : -1);
            for (const QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    std::fprintf(stderr, "  janela: %s (%s) \"%s\"\n", qPrintable(w->objectName()),
                                 w->metaObject()->className(), qPrintable(w->windowTitle()));
            std::fflush(stderr);
            std::_Exit(2);
        }
        if (m_atual >= m_roteiro.size())
            return;
        const Passo &p = m_roteiro.at(m_atual);
        if (!p.pronto())
            return;
        passo(p.nome);
        ++m_atual;
        m_relogio.restart();
        // The action may open a modal window: it runs from the event loop, never inside this tick.
        QTimer::singleShot(0, this, [this, age = p.age] {
            m_agindo = false;
            age();
        });
        m_agindo = true;
    }

    QList<Passo> m_roteiro;
    qsizetype m_atual = 0;
    QTimer m_timer;
    QElapsedTimer m_relogio;
    bool m_agindo = false;
};

TFrmMovVenda *venda() { return janela<TFrmMovVenda>("FrmMovVenda"); }

// The manual cash entry in front: the cash amount and the history typed, then F8.
void lancamentoManual(const char *valor, const char *historico)
{
    QWidget *m = QApplication::activeModalWidget();
    QWidget *dinheiro = m->findChild<QWidget *>(QStringLiteral("CEDinheiro"));
    QWidget *texto = m->findChild<QWidget *>(QStringLiteral("EdtHistorico"));
    if (!dinheiro || !texto) {
        falha(QStringLiteral("lançamento manual sem os campos"));
        return;
    }
    dinheiro->setFocus();
    tecla(Qt::Key_A, Qt::ControlModifier);
    digita(QLatin1String(valor));
    texto->setFocus();
    digita(QLatin1String(historico));
    tecla(Qt::Key_F8);
}

// Typing into a field the cashier clicked first.
void escreve(QWidget *campo, const QString &texto)
{
    if (!campo) {
        falha(QStringLiteral("sem o campo para \"%1\"").arg(texto));
        return;
    }
    campo->setFocus();
    QTest::keyClicks(campo, texto);
}

// Tab until the focus is on the named field (or inside it).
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

// The sale screen is itself modal: nothing stands in front of it.
bool vendaNaFrente(const TFrmMovVenda *v)
{
    return v && (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == v);
}

bool focoNoCodigo()
{
    TFrmMovVenda *v = venda();
    return vendaNaFrente(v) && QApplication::focusWidget() == v->EdtProduto;
}

int itensNaVenda()
{
    TFrmMovVenda *v = venda();
    if (!v || !v->Rules().CDSItens().Active())
        return 0;
    return v->Rules().CDSItens().RecordCount();
}

int caixasCom(const QString &texto)
{
    return int(g_caixas.filter(texto).size());
}

// The product screen is modal: nothing stands in front of it.
bool produtoNaFrente()
{
    QWidget *m = QApplication::activeModalWidget();
    return !m || m->objectName() == QLatin1String("FrmCadProduto");
}

// The product screen open on its search, ready for F2.
bool produtoEmConsulta()
{
    QWidget *t = janela<QWidget>("FrmCadProduto");
    auto *b = t ? t->findChild<QPushButton *>(QStringLiteral("BtnInclui")) : nullptr;
    return b && b->isEnabled() && !QApplication::activePopupWidget() && produtoNaFrente();
}

struct ProdutoNovo {
    const char *nome;
    const char *preco;
    bool gradeNova;
};

// One product typed on the product screen: F2 "Novo", its name and grid 1 (made from the grid
// field when it does not exist yet), the price of the shop's price list, its ICMS rate and NCM, F8.
QList<Passo> cadastraProduto(const ProdutoNovo &p)
{
    const QString nome = QLatin1String(p.nome);
    const auto produto = [] { return janela<QWidget>("FrmCadProduto"); };
    const auto grade = [](const char *filho) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->objectName() == QLatin1String("FrmCadGrade") ? m->findChild<QWidget *>(QLatin1String(filho))
                                                                    : nullptr;
    };
    QList<Passo> l{
        {QStringLiteral("produtos: F2 inclui ") + nome, [] { return produtoEmConsulta(); },
         [produto] {
             QWidget *t = produto();
             // The local mode: nothing says the registrations belong to the back office.
             if (auto *aviso = t->findChild<QLabel *>(QStringLiteral("LblModoRemoto")); !aviso || aviso->isVisible())
                 falha(QStringLiteral("Produtos diz que o cadastro é da retaguarda no modo local"));
             t->activateWindow();
             t->findChild<QPushButton *>(QStringLiteral("BtnInclui"))->setFocus();
             tecla(Qt::Key_F2);
         }},
        {nome + QStringLiteral(": nome e grade 1"),
         [produto] {
             QWidget *t = produto();
             QWidget *n = t ? t->findChild<QWidget *>(QStringLiteral("DBENome")) : nullptr;
             auto *grava = t ? t->findChild<QPushButton *>(QStringLiteral("BtnGrava")) : nullptr;
             return n && n->isVisible() && n->isEnabled() && grava && grava->isEnabled() && produtoNaFrente();
         },
         [produto, nome] {
             QWidget *t = produto();
             escreve(t->findChild<QWidget *>(QStringLiteral("DBENome")), nome);
             QWidget *grade = t->findChild<QWidget *>(QStringLiteral("DBEGrade"));
             escreve(grade, QStringLiteral("1"));
             QTest::keyClick(grade, Qt::Key_Tab);
         }},
    };
    if (p.gradeNova)
        l << QList<Passo>{
            {QStringLiteral("grade 1 não existe: F2 inclui na grade"),
             [grade] {
                 auto *b = qobject_cast<QPushButton *>(grade("BtnInclui"));
                 return b && b->isEnabled();
             },
             [grade] { QTest::keyClick(grade("BtnInclui"), Qt::Key_F2); }},
            {QStringLiteral("grade: P, M e G, F8 grava"),
             [grade] {
                 QWidget *c = grade("DBECodigo");
                 return c && c->isEnabled() && QApplication::activeModalWidget()->focusWidget() == c;
             },
             [grade] {
                 for (const auto &[caixa, tamanho] : std::initializer_list<std::pair<const char *, const char *>>{
                          {"DBEGrade01", "P"}, {"DBEGrade02", "M"}, {"DBEGrade03", "G"}}) {
                     escreve(grade(caixa), QLatin1String(tamanho));
                 }
                 QTest::keyClick(grade("DBEGrade03"), Qt::Key_F8);
             }},
            {QStringLiteral("grade gravada: Esc e Enter a escolhem"),
             [grade] {
                 auto *b = qobject_cast<QPushButton *>(grade("BtnInclui"));
                 return b && b->isEnabled();
             },
             [grade] {
                 // Esc leaves the record page for the search, where Enter picks the grid.
                 auto *paginas = qobject_cast<QTabWidget *>(grade("PagPrincipal"));
                 if (paginas && paginas->currentWidget()
                     && paginas->currentWidget()->objectName() != QLatin1String("TabPesquisa"))
                     QTest::keyClick(grade("BtnInclui"), Qt::Key_Escape);
                 QWidget *g = grade("DBGPesquisa");
                 if (!g) {
                     falha(QStringLiteral("Grade de produtos sem a pesquisa"));
                     return;
                 }
                 g->setFocus();
                 QTest::keyClick(g, Qt::Key_Return);
             }},
        };
    l << QList<Passo>{
        {nome + QStringLiteral(": tamanhos P, M e G, preço na pauta, NCM, F8"),
         [produto] {
             QWidget *t = produto();
             QWidget *p = t ? t->findChild<QWidget *>(QStringLiteral("DBCGrade01")) : nullptr;
             return p && p->isVisible() && produtoNaFrente();
         },
         [produto, preco = QLatin1String(p.preco)] {
             QWidget *t = produto();
             for (const char *c : {"DBCGrade01", "DBCGrade02", "DBCGrade03"})
                 if (auto *b = t->findChild<QAbstractButton *>(QLatin1String(c)); !b || !b->isChecked())
                     falha(QStringLiteral("tamanho %1 sem marca no produto").arg(QLatin1String(c)));
             auto *abas = t->findChild<QTabWidget *>(QStringLiteral("PagDetalhe"));
             QWidget *aba = t->findChild<QWidget *>(QStringLiteral("TabPautaOff"));
             auto *pauta = t->findChild<QTableView *>(QStringLiteral("DBGPauta"));
             if (!abas || !aba || !pauta) {
                 falha(QStringLiteral("Produtos sem a página da pauta"));
                 return;
             }
             abas->setCurrentWidget(aba);
             pauta->setFocus();
             for (int c = 0; c < pauta->model()->columnCount(); ++c)
                 if (pauta->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Preço normal"))
                     pauta->setCurrentIndex(pauta->model()->index(0, c));
             // The first key opens the cell's editor, which takes the rest and Enter.
             QTest::keyClick(pauta, preco.at(0).toLatin1());
             QWidget *editor = pauta->findChild<QLineEdit *>();
             if (!editor) {
                 falha(QStringLiteral("a pauta não abriu a célula do preço"));
                 return;
             }
             QTest::keyClicks(editor, preco.mid(1));
             QTest::keyClick(editor, Qt::Key_Return);
             abas->setCurrentWidget(t->findChild<QWidget *>(QStringLiteral("TabGeral")));
             // The state's rate, one the fiscal printer has programmed.
             QWidget *icms = t->findChild<QWidget *>(QStringLiteral("DBEIcms"));
             escreve(icms, QString());
             QTest::keyClick(icms, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(icms, QStringLiteral("18,00"));
             QWidget *ncm = t->findChild<QWidget *>(QStringLiteral("DBENcm"));
             escreve(ncm, QStringLiteral("61091000"));
             QTest::keyClick(ncm, Qt::Key_F8);
         }},
    };
    return l;
}

QList<Passo> roteiro()
{
    const auto modal = [](const char *nome) {
        return [nome] {
            QWidget *m = QApplication::activeModalWidget();
            return m && m->objectName() == QLatin1String(nome) && m->isVisible();
        };
    };
    const auto clica = [](const char *janelaNome, const char *botao) {
        return [janelaNome, botao] {
            QWidget *m = QApplication::activeModalWidget();
            auto *b = m && m->objectName() == QLatin1String(janelaNome) ? m->findChild<QAbstractButton *>(QLatin1String(botao))
                                                                        : nullptr;
            if (!b)
                falha(QStringLiteral("%1 sem %2").arg(QLatin1String(janelaNome), QLatin1String(botao)));
            else
                b->click();
        };
    };
    const auto itens = [](int n) { return [n] { return itensNaVenda() == n && focoNoCodigo(); }; };
    if (g_abertura)
        return {
            {QStringLiteral("primeira entrada: OK cria e atualiza a base"), modal("FrmAcesso"),
             clica("FrmAcesso", "BtnOk")},
            {QStringLiteral("base criada: fecha o programa para a retaguarda"),
             [] { return principal() && !QApplication::activeModalWidget() && FrmDM && FrmDM->Conexao().isAttached(); },
             [] { principal()->close(); }},
        };
    QList<Passo> dia{
        {QStringLiteral("tela inicial: OK cria e atualiza a base"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
        {QStringLiteral("quadro principal aberto: configurações"),
         [] { return principal() && !QApplication::activeModalWidget() && FrmDM && FrmDM->Conexao().isAttached(); },
         [] {
             // The day's till, the settings and the registrations came from the back office.
             if (!FrmDM->CDSCaixa().Active() || FrmDM->CDSCaixa().IsEmpty())
                 falha(QStringLiteral("o caixa aberto pela retaguarda não foi lido"));
             principal()->acao(QStringLiteral("MenCadConfigura"))->trigger();
         }},
        {QStringLiteral("configurações: F8-Confirma"), modal("FrmCadPropriedade"),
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
                 carrega->click();
                 if (!memo->toPlainText().contains(QLatin1String("DINHEIRO")))
                     falha(QStringLiteral("formas de pagamento da impressora: \"%1\"").arg(memo->toPlainText()));
             }
             // The "ECF" page: the printer's payment methods the till pays with.
             for (const auto &[campo, codigo] :
                  std::initializer_list<std::pair<const char *, const char *>>{{"EdtDinheiroECF", "01"},
                                                                               {"EdtChequeECF", "02"},
                                                                               {"EdtCartaoPOSECF", "03"},
                                                                               {"EdtCrediarioECF", "04"},
                                                                               {"EdtDevolucaoECF", "01"}}) {
                 auto *e = m->findChild<QLineEdit *>(QLatin1String(campo));
                 if (!e) {
                     falha(QStringLiteral("Configurações sem %1").arg(QLatin1String(campo)));
                     continue;
                 }
                 e->clear();
                 QTest::keyClicks(e, QLatin1String(codigo));
             }
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("configurações gravadas: abre os produtos"),
         [] { return principal() && !QApplication::activeModalWidget() && !janela<QWidget>("FrmCadPropriedade"); },
         [] {
             if (caixasCom(QStringLiteral("vias para impressão do DAV")))
                 falha(QStringLiteral("Configurações pediu vias do DAV sem impressão do DAV"));
             principal()->acao(QStringLiteral("MenCadProduto"))->trigger();
         }},
    };
    // Two products with the size grid P, M, G, registered on the product screen of the local mode:
    // the first one's grid made from its grid field, the second takes it by its code.
    for (const ProdutoNovo &p :
         {ProdutoNovo{"VESTIDO MALHA", "79,90", true}, ProdutoNovo{"BLUSA REGATA", "29,90", false}})
        dia << cadastraProduto(p);
    dia << QList<Passo>{
        {QStringLiteral("produtos cadastrados: fecha Produtos"), [] { return produtoEmConsulta(); },
         [] { janela<QWidget>("FrmCadProduto")->close(); }},
        {QStringLiteral("Produtos fechado: abre a venda"),
         [] { return principal() && !janela<QWidget>("FrmCadProduto") && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("venda aberta: bipa o código 1"), [] { return focoNoCodigo(); },
         [] {
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("um item: bipa um código de barras que não existe"), itens(1),
         [] {
             digita(QStringLiteral("7899999999999"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("produto não encontrado: o código segue com o foco; bipa o código 2"),
         [] { return caixasCom(QStringLiteral("Produto não encontrado!")) == 1 && focoNoCodigo(); },
         [] {
             digita(QStringLiteral("2"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("dois itens: F2 abre o Item da Venda"), itens(2), [] { tecla(Qt::Key_F2); }},
        {QStringLiteral("item da venda: código 3 e 999999 peças"), modal("FrmMovVendaProduto"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             const QRect tela = m->screen()->availableGeometry();
             if (!tela.contains(m->frameGeometry()))
                 falha(QStringLiteral("Item da Venda fora da tela"));
             digita(QStringLiteral("3"));
             tecla(Qt::Key_Tab);
             vaiAoCampo("CEQuantidade");
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("999999"));
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("999999 peças recusadas antes da impressora: uma peça a 39,90"),
         [modal] {
             return caixasCom(QStringLiteral("Quantidade máxima por item: 9.999!")) == 1 && modal("FrmMovVendaProduto")()
                    && QApplication::focusWidget();
         },
         [] {
             if (itensNaVenda() != 2 || EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder())
                                            .tape()
                                            .join(QLatin1Char('\n'))
                                            .contains(QLatin1String("999999")))
                 falha(QStringLiteral("as 999999 peças chegaram à venda"));
             vaiAoCampo("CEQuantidade");
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Tab);
             vaiAoCampo("CEValor");
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("39,90"));
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("três itens: Esc e Enter não cancelam a venda"), itens(3),
         [] {
             g_soEnter = true;
             tecla(Qt::Key_Escape);
         }},
        {QStringLiteral("a venda segue aberta: outro Enter no código vazio"),
         [] { return caixasCom(QStringLiteral("Deseja sair da venda?")) == 1 && focoNoCodigo(); },
         [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("três itens ainda: F8 pagamento"),
         [] {
             return itensNaVenda() == 3 && focoNoCodigo() && venda()->LblStatusCupom->text() == QLatin1String("VENDA");
         },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("condição de pagamento: Enter escolhe A VISTA"), modal("FrmMovVendaCondicao"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             const auto *grade = m->findChild<QTableView *>(QStringLiteral("DBGCadastro"));
             if (!grade || grade->model()->rowCount() != 1
                 || grade->model()->index(0, 0).data().toString() != QLatin1String("A VISTA")
                 || grade->model()->index(0, 5).data().toString() != QLatin1String("189,60"))
                 falha(QStringLiteral("condições na tela: %1").arg(grade ? grade->model()->rowCount() : -1));
             if (!m->screen()->geometry().contains(m->frameGeometry()))
                 falha(QStringLiteral("Condição de Pagto fora da tela"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("pagamento: 100,00 em dinheiro não paga a venda"), modal("FrmMovVendaPagto"),
         [] {
             // The seller first, then F6 to the cash instalment of the whole sale.
             QWidget *m = QApplication::activeModalWidget();
             if (!QApplication::focusWidget() || QApplication::focusWidget()->objectName() != QLatin1String("DBEVendedor"))
                 falha(QStringLiteral("Pagamento sem o foco no vendedor"));
             if (!m->screen()->geometry().contains(m->frameGeometry()))
                 falha(QStringLiteral("Pagamento fora da tela"));
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             tecla(Qt::Key_F6);
             const auto *grade = m->findChild<QTableView *>(QStringLiteral("DBGParcelas"));
             if (!grade || QApplication::focusWidget() != grade || grade->model()->rowCount() != 1
                 || grade->currentIndex().data().toString() != QLatin1String("189,60"))
                 falha(QStringLiteral("Pagamento sem a parcela de 189,60 na grade em foco"));
             digita(QStringLiteral("1"));
             digita(QStringLiteral("00,00"));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("pagamento recusado antes da impressora: 200,00"),
         [] {
             return caixasCom(QStringLiteral("Total pago não pode ser inferior ao total da venda!")) == 1
                    && QApplication::activeModalWidget()
                    && QApplication::activeModalWidget()->objectName() == QLatin1String("FrmMovVendaPagto")
                    && QApplication::focusWidget()
                    && QApplication::activeModalWidget()->isAncestorOf(QApplication::focusWidget());
         },
         [] {
             digita(QStringLiteral("2"));
             digita(QStringLiteral("00,00"));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("finaliza: F12 fecha o cupom fiscal"), modal("FrmMovVendaDocFiscal"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             if (m->windowTitle() != QLatin1String("Finaliza"))
                 falha(QStringLiteral("Finaliza com o título \"%1\"").arg(m->windowTitle()));
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("cupom fechado com o troco na tela: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && v->PnlTroco->isVisible();
         },
         [] {
             TFrmMovVenda *v = venda();
             if (v->PnlTroco->text() != QLatin1String("10,40"))
                 falha(QStringLiteral("troco na tela: \"%1\"").arg(v->PnlTroco->text()));
             if (v->frameGeometry().width() > 1366)
                 falha(QStringLiteral("a venda passou da largura da tela: %1").arg(v->frameGeometry().width()));
             tecla(Qt::Key_Escape);
         }},
        {QStringLiteral("venda fechada: suprimento"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovSuprimento"))->trigger(); }},
        {QStringLiteral("suprimento de 50,00"), modal("FrmMovOpNaoFiscal"), [] { lancamentoManual("50,00", "TROCO"); }},
        {QStringLiteral("suprimento gravado: sangria"),
         [] {
             return caixasCom(QStringLiteral("Lançamento gravado com sucesso!")) == 1 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->acao(QStringLiteral("MenMovSangria"))->trigger(); }},
        {QStringLiteral("sangria de 30,00"), modal("FrmMovOpNaoFiscal"), [] { lancamentoManual("30,00", "COFRE"); }},
        {QStringLiteral("sangria gravada: a redução Z do dia"),
         [] {
             return caixasCom(QStringLiteral("Lançamento gravado com sucesso!")) == 2 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->acao(QStringLiteral("MenRZ"))->trigger(); }},
        {QStringLiteral("redução Z impressa: encerra o programa"),
         [] {
             return caixasCom(QStringLiteral("Deseja imprimir a Redução Z")) == 1 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->close(); }},
    };
    return dia;
}

// Runs when the program makes its QApplication; the cashier starts once its loop runs.
void comeca()
{
    QTimer::singleShot(0, [] {
        static bool comecou = false;
        if (!comecou && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            comecou = true;
            new Caixa;
        }
    });
}

} // namespace

// The database rows of the day, read by a fresh process: the program's exit has shut the
// embedded engine of this one down.
int confereBase(const QString &banco, bool sat)
{
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        db.attach(params);
        FbTransaction tr(db);
        // The statements end before their transaction and attachment do.
        {
            FbStatement st(tr, QStringLiteral("select count(*), max(MOV_TOT), max(MOV_ECF) from MOVIMENTO "
                                              "where MOV_MOT = 1 and MOV_DTF is not null"));
            st.execute();
            st.next();
            if (st.value(0).toInt() != 1)
                falha(QStringLiteral("vendas fechadas na base: %1").arg(st.value(0).toInt()));
            if (st.value(1).value<Currency>() != Currency::fromString(QStringLiteral("189.60")))
                falha(QStringLiteral("total da venda: %1").arg(st.value(1).toString()));
            FbStatement it(tr, QStringLiteral("select count(*), sum(MOI_QTD * MOI_PRU) from MOVIMENTOITENS"));
            it.execute();
            it.next();
            if (it.value(0).toInt() != 3)
                falha(QStringLiteral("itens na base: %1").arg(it.value(0).toInt()));
            FbStatement pa(tr, QStringLiteral("select count(*), sum(MOP_VLR) from MOVIMENTOPARCELAS"));
            pa.execute();
            pa.next();
            if (pa.value(0).toInt() != 1
                || pa.value(1).value<Currency>() != Currency::fromString(QStringLiteral("200")))
                falha(QStringLiteral("pagamento na base: %1 parcelas, %2")
                          .arg(pa.value(0).toInt())
                          .arg(pa.value(1).toString()));
            // The products registered on the product screen: grid 1 with its three sizes, the list prices.
            FbStatement pr(
                tr, QStringLiteral("select count(*), min(PRO_GRD), max(PRO_GRD), min(GRD_G01 || GRD_G02 || GRD_G03), "
                                   "sum((select EPP_PRV from PAUTAPRODUTO where EPP_PAT = 1 and EPP_PRO = PRO_COD)) "
                                   "from PRODUTO join GRADE on GRD_COD = PRO_GRD where PRO_COD in (4, 5)"));
            pr.execute();
            pr.next();
            if (pr.value(0).toInt() != 2 || pr.value(1).toInt() != 1 || pr.value(2).toInt() != 1
                || pr.value(3).toString().remove(QLatin1Char(' ')) != QLatin1String("PMG")
                || pr.value(4).value<Currency>() != Currency::fromString(QStringLiteral("109.80")))
                falha(QStringLiteral("produtos com grade na base: %1 %2")
                          .arg(pr.value(0).toInt())
                          .arg(pr.value(3).toString()));
            pr.close();
            // The coupon is the sale's fiscal document, also on a station with the SAT's file: no
            // model 59 note beside it.
            FbStatement cf(tr, QStringLiteral("select count(*) from NOTAFISCAL where NFS_MOD = '59'"));
            cf.execute();
            cf.next();
            if (const int notas = cf.value(0).toInt(); notas != 0)
                falha(QStringLiteral("CF-e na base: %1 (SAT: %2)").arg(notas).arg(sat));
            cf.close();
            // The day's cash in the payment totals: 200,00 tendered, 50,00 in, 30,00 out.
            FbStatement a2(tr, QStringLiteral("select sum(A02_VLR) from RELATORIOA02 where A02_FPA = 1"));
            a2.execute();
            a2.next();
            if (a2.value(0).value<Currency>() != Currency::fromString(QStringLiteral("220")))
                falha(QStringLiteral("A2 do dinheiro: %1").arg(a2.value(0).toString()));
            a2.close();
            // The back office's till: opened with its opening row, closed after the day.
            FbStatement cx(tr,
                           QStringLiteral("select count(*), max(CXA_STS), max(iif(CXA_DHF is null, 0, 1)), "
                                          "max((select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_DTA = CXA_DTA and "
                                          "MCX_PER = CXA_PER and MCX_TIP = 1)) from CAIXA"));
            cx.execute();
            cx.next();
            if (cx.value(0).toInt() != 1 || cx.value(1).toInt() != 2 || cx.value(2).toInt() != 1
                || cx.value(3).value<Currency>() != Currency::fromString(QStringLiteral("100")))
                falha(QStringLiteral("caixa da retaguarda: %1 caixa(s), situação %2")
                          .arg(cx.value(0).toInt())
                          .arg(cx.value(1).toInt()));
            cx.close();
        }
        tr.commit();
        db.detach();
    } catch (const std::exception &e) {
        falha(QStringLiteral("base: ") + QString::fromUtf8(e.what()));
    }

    return g_falhas.isEmpty() ? 0 : 1;
}

Q_COREAPP_STARTUP_FUNCTION(comeca)

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--base") == 0) {
        TestSupport::useTestLockFolder();
        QCoreApplication app(argc, argv);
        return confereBase(QString::fromLocal8Bit(argv[2]), argc == 4 && qstrcmp(argv[3], "sat") == 0);
    }
    if (argc >= 2 && qstrcmp(argv[1], "--abertura") == 0) {
        g_abertura = true;
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        return rc == 0 && g_falhas.isEmpty() ? 0 : 1;
    }
    TestSupport::useTestLockFolder();
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/primeiravenda-XXXXXX"));
    g_pasta = raiz.path();
    for (const char *r : {"data", "user", "docs", "program"}) {
        QDir().mkpath(raiz.filePath(QString::fromLatin1(r)));
        qputenv(QByteArray("PDV_") + (QByteArray(r) == "docs" ? QByteArray("DOCUMENTS") : QByteArray(r).toUpper())
                    + "_ROOT",
                QFile::encodeName(raiz.filePath(QString::fromLatin1(r))));
    }
    qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    qputenv("TMPDIR", QFile::encodeName(raiz.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A machine whose own locale is the US one.
    qputenv("LC_ALL", "en_US.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("QT_QPA_OFFSCREEN_SCREENS", "1366x768");

    // A SAT station: the device's library, its activation code, the software house's signature and
    // the issuer record of the CF-e in the station file.
    const QString emuladorSAT = qEnvironmentVariable("PDV_PRIMEIRAVENDA_SAT");
    g_sat = !emuladorSAT.isEmpty();
    const QString pastaDados = raiz.filePath(QStringLiteral("data/Zelto/vezidazozo/"));
    if (g_sat) {
        QDir().mkpath(pastaDados);
        QDir().mkpath(raiz.filePath(QStringLiteral("lib")));
        const QString dll = raiz.filePath(QStringLiteral("lib/SAT.DLL"));
        if (!QFile::copy(emuladorSAT, dll))
            falha(QStringLiteral("sem o emulador do SAT"));
        QFile ini(pastaDados + QStringLiteral("CFESAT.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            falha(QStringLiteral("CFESAT.ini não gravado"));
        ini.write(("[CFESAT]\r\nedtCaminhoDLLSAT_Text=" + QFile::encodeName(dll) + "\r\nedtCodigoAtivacao_text=12345678\r\n"
                   "EdtAssinaturaSwHouse_Text=" + QByteArray(344, 'S') + "\r\nEdtDocFiscalCfe_Text=59\r\n"));
        ini.close();
        qputenv("PDV_SAT_CNPJ_SOFTWARE_HOUSE", "16716114000172");
    }

    // The installation's step, as scripts/pdv runs it before the program.
    {
        QCoreApplication instalacao(argc, argv);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(TestSupport::buildPath("PDV_INSTALA"), {QCoreApplication::applicationFilePath()});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            falha(QStringLiteral("a instalação não criou o arquivo auxiliar"));
    }

    // The first start makes the database, in a run of its own; then the back office sets the
    // station up, with the files its README gives, while the program is closed.
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    const auto retaguarda = [](const QStringList &argumentos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(TestSupport::buildPath("PDV_RETAGUARDA"), argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("a retaguarda recusou: ") + argumentos.join(QLatin1Char(' ')));
    };
    {
        QCoreApplication abertura(argc, argv);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--abertura")});
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("a primeira entrada não criou a base"));
        retaguarda({QStringLiteral("propriedades"), exemplo + QStringLiteral("propriedades.txt")});
        for (const auto &[tabela, arquivo] :
             std::initializer_list<std::pair<const char *, const char *>>{{"MUNICIPIO", "municipios.csv"},
                                                                          {"FILIAL", "filial.csv"},
                                                                          {"FUNCIONARIO", "funcionarios.csv"},
                                                                          {"PAUTA", "pautas.csv"},
                                                                          {"CONDICAOPAGTO", "condicoes.csv"},
                                                                          {"PAUTACONDICAO", "pautacondicoes.csv"},
                                                                          {"FORMAPAGTO", "formaspagto.csv"},
                                                                          {"NCM", "ncm.csv"},
                                                                          {"PRODUTO", "produtos.csv"},
                                                                          {"PAUTAPRODUTO", "pautaprodutos.csv"}})
            retaguarda({QStringLiteral("carrega"), QString::fromLatin1(tabela), exemplo + QString::fromLatin1(arquivo)});
        // The CF-e's issuer record that the station file names.
        if (g_sat) {
            QFile csv(raiz.filePath(QStringLiteral("documentofiscal.csv")));
            if (!csv.open(QIODevice::WriteOnly))
                falha(QStringLiteral("documentofiscal.csv não gravado"));
            csv.write("DOF_COD;DOF_INF;DOF_MOD;DOF_SER;DOF_NRA;DOF_AZU;DOF_MUN;DOF_OSF;DOF_INE\n"
                      "59;11222333000181;59;001;0;N;7107;M;123456789\n");
            csv.close();
            retaguarda({QStringLiteral("carrega"), QStringLiteral("DOCUMENTOFISCAL"), csv.fileName()});
        }
        retaguarda({QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
                    QStringLiteral("--valor"), QStringLiteral("100,00")});
    }
    if (g_falhas.isEmpty()) {
        const int rc = vezidazozoMain(argc, argv);
        if (rc != 0)
            falha(QStringLiteral("o programa terminou com %1").arg(rc));
    }

    // What the day left behind, once the back office has closed the till.
    QCoreApplication fim(argc, argv);
    retaguarda({QStringLiteral("fecha-caixa")});
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList argumentos{QStringLiteral("--base"),
                               raiz.filePath(QStringLiteral("data/Zelto/vezidazozo/ViduRID.fdb"))};
        if (g_sat)
            argumentos << QStringLiteral("sat");
        p.start(QCoreApplication::applicationFilePath(), argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("a base não tem a venda"));
    }
    // The next day's till, opened by the back office after the Z and the closed till.
    retaguarda({QStringLiteral("abre-caixa"), QStringLiteral("--data"),
                QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("--funcionario"),
                QStringLiteral("1")});
    EcfEmulator ecf(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder());
    const QString fita = ecf.tape().join(QLatin1Char('\n'));
    for (const char *linha : {"CAMISETA BASICA", "CALCA JEANS", "BERMUDA", "189,60", "DINHEIRO", "TROCO"})
        if (!fita.contains(QLatin1String(linha), Qt::CaseInsensitive))
            falha(QStringLiteral("a fita não tem \"%1\"").arg(QLatin1String(linha)));
    ecf.Ativar();
    // The day's Z: its cash form agrees with the day's payment totals checked in the database.
    {
        const QStringList linhas = ecf.tape();
        const qsizetype z = linhas.lastIndexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")));
        const QStringList dinheiro = z < 0 ? QStringList() : linhas.mid(z).filter(QRegularExpression(QStringLiteral("^DINHEIRO ")));
        if (dinheiro.size() != 1 || !dinheiro.first().endsWith(QLatin1String(" 220,00")))
            falha(QStringLiteral("dinheiro na redução Z: %1").arg(dinheiro.join(QLatin1Char('|'))));
        // Its file went to the program root, not beside the executable.
        if (QDir(raiz.filePath(QStringLiteral("program"))).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty())
            falha(QStringLiteral("a redução Z não gravou o arquivo na pasta do programa"));
    }
    TArquivoAuxiliar aux;
    if (!LeArquivoAuxiliar(PafAuxiliaryFile::caminhoPadrao(), chaveEmbaralhamento(), aux))
        falha(QStringLiteral("arquivo auxiliar ilegível"));
    else if (Currency::fromString(aux.GrandeTotal.replace(QLatin1Char(','), QLatin1Char('.')))
             != Currency::fromDouble(ecf.GrandeTotal()).roundTo(2))
        falha(QStringLiteral("grande total do arquivo auxiliar %1, da impressora %2")
                  .arg(aux.GrandeTotal)
                  .arg(ecf.GrandeTotal()));
    if (Currency::fromDouble(ecf.GrandeTotal()).roundTo(2) != Currency::fromString(QStringLiteral("189.60")))
        falha(QStringLiteral("grande total da impressora: %1").arg(ecf.GrandeTotal()));

    if (g_sat) {
        // The device issued nothing: it would have filed it under the data folder's SAT.
        const QDir pasta(pastaDados + QStringLiteral("SAT/11222333000181/") + QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        if (!pasta.entryList({QStringLiteral("AD*.xml")}, QDir::Files).isEmpty())
            falha(QStringLiteral("o SAT emitiu um CF-e em %1").arg(pasta.path()));
        if (!g_caixas.filter(QStringLiteral("CF-e")).isEmpty())
            falha(QStringLiteral("o caixa viu um aviso do CF-e"));
    }
    // No approximate-tax table on a new station: the cashier was told, once.
    if (!g_sat && caixasCom(QStringLiteral("O cupom sairá sem o texto dos tributos aproximados")) != 1)
        falha(QStringLiteral("o caixa não soube do cupom sem os tributos aproximados"));
    std::fprintf(stderr, "caixas vistas:\n");
    for (const QString &c : std::as_const(g_caixas))
        std::fprintf(stderr, "  %s\n", qPrintable(c));
    if (!g_falhas.isEmpty()) {
        std::fprintf(stderr, "%d falha(s)\n", int(g_falhas.size()));
        return 1;
    }
    std::fprintf(stderr, "primeira venda: tudo certo\n");
    return 0;
}
