// A cashier's first day and the next on the real program, offscreen at 1366x768, with nothing but
// the program's screens and the back office's stand-in: empty data folders, the installation's
// auxiliary file, a first start that creates and upgrades the database, the stand-in's settings,
// registrations, approximate-tax table and open till, then the settings screen, two products with a size grid
// registered on the product screen, five items typed and scanned (an unknown barcode told, 999999 pieces refused before
// the printer, the grid products without stock by their labels with the manager's password, the new products' ICMS rate
// proposed from the printer's, Esc and Enter leaving the sale open), the payment split into 100,00 cash and the rest on
// a card charged through the TEF client; an exchange by a customer new to the shop (registered from the sale's pick
// list), whose returned dress is worth more than the shorts she takes, the rest as her store credit; her next sale
// paying with that credit and cash; a DAV made, printed on the fiscal printer and sold; a credit sale to her in three
// instalments, the first settled at the till with its receipt on the fiscal printer; a supply, a withdrawal, the
// cash statement on the fiscal printer, the Z, the register file and the month's Sintegra from the menus. The stand-in
// closes the till and opens the next day's; on a clock a day ahead the program sells once more (a short cash payment
// refused first, then change given) and prints that day's Z, whose cash is what stayed in the drawer. The database
// rows, the TEF client's ledger, the printer's tape, statement and Z (its cash what the drawer moved), the register
// file (no line marked, each R07 a tender of the tape), Sintegra and the auxiliary file's grand total are checked. Run
// as tst_primeiravenda_sat the station also has CFESAT.ini (naming the device emulator and the CF-e's issuer record):
// the coupon is the sale's one fiscal document, no CF-e is issued for it. Run as tst_primeiravenda_mfe the back office
// also sets the station's MF-e up as README says and the integrator's stand-in program runs beside the till: the card
// goes on the POS ("Conectar POS", "Confirmar pagamento POS"), and the integrator's books hold it confirmed for the
// coupon. The program's own main runs; a timer plays the cashier on whatever window is in front.
#include "caixateste.h"

#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <sale/movvenda.h>
#include <sale/movvenda_rules.h>
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/integrador/integradorvalidador.h>
#include <platform/relogio.h>
#include <platform/tef/pdvtefd.h>
#include <tests/support/relogiofilho.h>
#include <tests/support/sqlteste.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <csignal>
#include <cstdio>
#include <functional>

int vezidazozoMain(int argc, char *argv[]);

using namespace CaixaTeste;

namespace {

QString g_pasta;
bool g_sat = false;     // a SAT station
bool g_mfe = false;     // an MF-e station taking cards on POS terminals
bool g_abertura = false; // the first start alone: the database made, the program closed
bool g_segundoDia = false; // the next day's run, under a clock a day ahead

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

// Where the cash statement's summary starts on the printer's tape (-1 while not printed).
qsizetype extratoNaFita()
{
    return EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder())
        .tape()
        .lastIndexOf(QRegularExpression(QStringLiteral("^RESUMO =+")));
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
             // The rate proposed is one the fiscal printer has programmed (the shop's state has
             // none registered): the cashier leaves it.
             if (auto *icms = t->findChild<QLineEdit *>(QStringLiteral("DBEIcms"));
                 !icms
                 || Currency::fromString(icms->text().replace(QLatin1Char(','), QLatin1Char('.')))
                        != Currency::fromDecimal(18, 0))
                 falha(
                     QStringLiteral("alíquota proposta ao produto novo: \"%1\"").arg(icms ? icms->text() : QString()));
             QWidget *ncm = t->findChild<QWidget *>(QStringLiteral("DBENcm"));
             escreve(ncm, QStringLiteral("61091000"));
             QTest::keyClick(ncm, Qt::Key_F8);
         }},
    };
    return l;
}

QList<Passo> segundoDia();

// On an MF-e station the card goes on the POS instead of the TEF client: its network, "Conectar
// POS" (the integrator's customer pays at once), "Confirmar pagamento POS", F8.
QList<Passo> cartaoNoPos()
{
    return {
        {QStringLiteral("cartões: a rede do POS e Conectar POS"), modal("FrmMovVendaPagtoMultiCartao"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             auto *rede = m->findChild<QComboBox *>(QStringLiteral("DBCRede"));
             auto *valor = m->findChild<QLineEdit *>(QStringLiteral("DBEValor"));
             auto *conecta = m->findChild<QPushButton *>(QStringLiteral("BtnConectarPOS"));
             if (!rede || !valor || valor->text() != QLatin1String("199,40") || !conecta || !conecta->isVisible())
                 falha(QStringLiteral("cartões sem a linha de 199,40 ou sem o Conectar POS"));
             if (!rede || !conecta)
                 return;
             rede->setFocus();
             for (int i = 0; i < 3 && rede->currentText() != QLatin1String("2-POS MFE"); ++i)
                 QTest::keyClick(rede, Qt::Key_Down);
             if (rede->currentText() != QLatin1String("2-POS MFE"))
                 falha(QStringLiteral("rede do POS: \"%1\"").arg(rede->currentText()));
             aperta(conecta);
         }},
        {QStringLiteral("pagamento anunciado ao POS: Confirmar pagamento POS"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             auto *confirma = m && m->objectName() == QLatin1String("FrmMovVendaPagtoMultiCartao")
                                  ? m->findChild<QPushButton *>(QStringLiteral("BtnConfirmarPagamentoPOS"))
                                  : nullptr;
             return confirma && confirma->isEnabled();
         },
         [] {
             aperta(QApplication::activeModalWidget()->findChild<QPushButton *>(
                 QStringLiteral("BtnConfirmarPagamentoPOS")));
         }},
        {QStringLiteral("pago no POS: o NSU na linha, F8"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             auto *nsu = m && m->objectName() == QLatin1String("FrmMovVendaPagtoMultiCartao")
                             ? m->findChild<QLineEdit *>(QStringLiteral("DBENSU"))
                             : nullptr;
             return nsu && !nsu->text().isEmpty();
         },
         [] { tecla(Qt::Key_F8); }},
    };
}

// A customer new to the shop brings the dress M back for a pair of shorts: F6 asks who she is,
// the pick list of customers registers her (F2, CPF, name, municipality, F8) and Enter takes
// her; the dress by its label in the return dialog, Esc back to the sale. The 79,90 returned pays the 49,90 of
// the coupon and the 30,00 left becomes her store credit.
QList<Passo> trocaComCredito()
{
    const auto campo = [](const char *nome) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
    };
    // The customers' registration as the pick list of the sale.
    const auto clientes = [] {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->objectName() == QLatin1String("FrmCadCliente") && m->isVisible()
                   ? qobject_cast<TFrmCadastro *>(m)
                   : nullptr;
    };
    return {
        {QStringLiteral("troca: abre a venda"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("troca: bipa a bermuda, código 3"), [] { return focoNoCodigo() && itensNaVenda() == 0; },
         [] {
             digita(QStringLiteral("3"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("troca: F6 devolução"), [] { return focoNoCodigo() && itensNaVenda() == 1; },
         [] { tecla(Qt::Key_F6); }},
        {QStringLiteral("troca: clientes, F2 inclui"),
         [clientes] { return clientes() && clientes()->BtnInclui->isEnabled(); },
         [clientes] { QTest::keyClick(clientes()->BtnInclui, Qt::Key_F2); }},
        {QStringLiteral("cliente: CPF, nome e município, F8"),
         [clientes, campo] {
             QWidget *c = campo("DBEInscricao");
             return clientes() && c && c->isVisible() && c->isEnabled();
         },
         [campo] {
             for (const auto &[nome, texto] : std::initializer_list<std::pair<const char *, const char *>>{
                      {"DBEInscricao", "52998224725"}, {"DBERazao", "MARIA DA SILVA"}, {"DBEMunicipio", "7107"}}) {
                 escreve(campo(nome), QLatin1String(texto));
                 tecla(Qt::Key_Tab);
             }
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("cliente gravado: Enter o escolhe"),
         [clientes] {
             TFrmCadastro *c = clientes();
             return c && c->BtnInclui->isEnabled() && c->DBGPesquisa->isVisible()
                    && c->DBGPesquisa->model()->rowCount() == 1;
         },
         [clientes] {
             clientes()->DBGPesquisa->setFocus();
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("devolução: o vestido M pela etiqueta"), modal("FrmMovVendaDevolucao"),
         [campo] {
             // She never bought here: the cashier goes on with Enter.
             g_soEnter = true;
             escreve(campo("EdtProduto"), QStringLiteral("1000000040020"));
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
        {QStringLiteral("troca: o valor devolvido na tela, F8 pagamento"),
         [] { return focoNoCodigo() && itensNaVenda() == 1 && !venda()->Rules().CDSDevolucao().IsEmpty(); },
         [] {
             if (!venda()->LblQtdDevolucao->text().contains(QLatin1String("79,90")))
                 falha(QStringLiteral("devolução na tela: \"%1\"").arg(venda()->LblQtdDevolucao->text()));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("troca: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("troca: o vendedor, o troco em crédito, F8"), modal("FrmMovVendaPagto"),
         [] {
             if (parcelas() != QStringList{QStringLiteral("79,90 Devolução")})
                 falha(QStringLiteral("parcelas da troca: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             // What the coupon does not take becomes her credit: the change's kind says so already.
             auto *tipo = QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("DBCTipoTroco"));
             if (!tipo || !tipo->isVisible() || tipo->currentText() != QStringLiteral("2-Crédito"))
                 falha(QStringLiteral("tipo do troco: \"%1\"").arg(tipo ? tipo->currentText() : QString()));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("troca: F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }},
        {QStringLiteral("troca fechada: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensNaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
        // She comes back for a T-shirt: her CPF in the payment shows her credit, "Utiliza" marks it
        // with F6 and F8, the rest in cash.
        {QStringLiteral("crédito: abre a venda"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("crédito: bipa a camiseta, código 1"), [] { return focoNoCodigo() && itensNaVenda() == 0; },
         [] {
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("crédito: F8 pagamento"), [] { return focoNoCodigo() && itensNaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("crédito: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("crédito: o vendedor e o CPF da cliente"), modal("FrmMovVendaPagto"),
         [campo] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             escreve(campo("DBEColaborador"), QStringLiteral("52998224725"));
             tecla(Qt::Key_Tab);
         }},
        {QStringLiteral("crédito disponível: Utiliza"),
         [campo] {
             auto *b = qobject_cast<QPushButton *>(campo("BtnCredito"));
             return modal("FrmMovVendaPagto")() && b && b->isVisible() && b->isEnabled();
         },
         [campo] {
             auto *disponivel = qobject_cast<QLineEdit *>(campo("DBCCredito"));
             if (!disponivel || disponivel->text() != QLatin1String("30,00"))
                 falha(QStringLiteral("crédito disponível: \"%1\"").arg(disponivel ? disponivel->text() : QString()));
             aperta(qobject_cast<QPushButton *>(campo("BtnCredito")));
         }},
        {QStringLiteral("créditos: F6 marca, F8 confirma"), modal("FrmCadSaldoAbatimento"),
         [campo] {
             campo("DBGPesquisa")->setFocus();
             tecla(Qt::Key_F6);
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("crédito abatido: o resto em dinheiro, F8"),
         [] { return modal("FrmMovVendaPagto")() && parcelas().size() == 2; },
         [] {
             if (parcelas() != QStringList{QStringLiteral("30,00 Crédito"), QStringLiteral("29,90 Dinheiro")})
                 falha(QStringLiteral("parcelas com o crédito: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("crédito: F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"),
         [] {
             // The shop prints no customer on its coupons: "Finaliza" says that hers goes out without her.
             auto *aviso = QApplication::activeModalWidget()->findChild<QLabel *>(QStringLiteral("LblAviso"));
             if (!aviso || !aviso->isVisible()
                 || aviso->text() != QStringLiteral("Cliente 529.982.247-25 não identificado no cupom fiscal"))
                 falha(
                     QStringLiteral("Finaliza sem o aviso da cliente: \"%1\"").arg(aviso ? aviso->text() : QString()));
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("crédito usado: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensNaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
}

// A pre-sale document: the DAV screen, F2, the seller, the condition and the jeans scanned, F8,
// F9 prints it on the fiscal printer; then the sale's F10 marks it, F7 and F8 bring its items
// (Enter says yes to the sale) and it is paid in cash.
QList<Passo> davVendido()
{
    const auto davs = [] {
        QWidget *m = QApplication::activeModalWidget();
        auto *d = janela<TFrmCadastro>("FrmMovVendaDAV");
        return d && (!m || m == d) ? d : nullptr;
    };
    const auto campo = [](const char *nome) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            m = janela<QWidget>("FrmMovVendaDAV");
        return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
    };
    return {
        {QStringLiteral("DAV: abre os documentos auxiliares"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovDocumentoAuxiliarVenda"))->trigger(); }},
        {QStringLiteral("DAV: F2 inclui"), [davs] { return davs() && davs()->BtnInclui->isEnabled(); },
         [davs] {
             davs()->activateWindow();
             QTest::keyClick(davs()->DBGPesquisa, Qt::Key_F2);
         }},
        {QStringLiteral("DAV: o vendedor, a condição, a calça pelo código 2, F8 no código de barras"),
         [davs, campo] {
             QWidget *v = campo("DBEVendedor");
             return davs() && v && v->isVisible() && v->isEnabled();
         },
         [campo] {
             for (const char *nome : {"DBEVendedor", "DBECondicaoPagto"}) {
                 escreve(campo(nome), QStringLiteral("1"));
                 tecla(Qt::Key_Return);
             }
             QTest::keyClick(campo("DBEObs"), Qt::Key_F11);
             digita(QStringLiteral("2"));
             tecla(Qt::Key_Return);
             // Still in the barcode field, F8 saves the DAV.
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("DAV gravado: F9 imprime"),
         [davs, campo] {
             auto *b = qobject_cast<QPushButton *>(campo("BtnImprime"));
             return davs() && davs()->BtnInclui->isEnabled() && b && b->isEnabled();
         },
         [davs] {
             // Printed once: Enter says yes to that.
             g_menuEscolha = QStringLiteral("MenuImprimeDav");
             g_soEnter = true;
             QTest::keyClick(davs()->DBGPesquisa, Qt::Key_F9);
         }},
        {QStringLiteral("DAV impresso: fecha"),
         [davs] {
             return davs() && g_menuEscolha.isEmpty()
                    && EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder())
                           .tape()
                           .join(QLatin1Char('\n'))
                           .contains(QLatin1String("DOCUMENTO AUXILIAR DE VENDA - "));
         },
         [davs] { fecha(davs()); }},
        {QStringLiteral("DAV: abre a venda"),
         [] {
             return principal() && !janela<QWidget>("FrmMovVendaDAV") && !venda() && !QApplication::activeModalWidget();
         },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("venda: F10 os DAVs"), [] { return focoNoCodigo() && itensNaVenda() == 0; },
         [] { tecla(Qt::Key_F10); }},
        {QStringLiteral("DAVs: marca o do dia, F7"), modal("FrmMovVendaDAV"),
         [] {
             auto *d = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             const QModelIndex celula = d->DBGPesquisa->model()->index(0, 0);
             if (g_teclado) {
                 // The space bar marks the row the list stands on.
                 d->DBGPesquisa->setCurrentIndex(celula);
                 QTest::keyClick(d->DBGPesquisa, Qt::Key_Space);
             } else
                 QTest::mouseClick(d->DBGPesquisa->viewport(), Qt::LeftButton, {},
                                   d->DBGPesquisa->visualRect(celula).center());
             QTest::keyClick(d->DBGPesquisa, Qt::Key_F7);
         }},
        {QStringLiteral("itens do DAV: F8, Enter confirma a venda"), modal("FrmMovVendaDavItens"),
         [] {
             auto *grade = QApplication::activeModalWidget()->findChild<QTableView *>(QStringLiteral("DBGPesquisa"));
             if (!grade) {
                 falha(QStringLiteral("Itens do DAV sem a lista"));
                 return;
             }
             grade->setFocus();
             g_soEnter = true;
             QTest::keyClick(grade, Qt::Key_F8);
         }},
        {QStringLiteral("DAV na venda: F8 pagamento"), [] { return focoNoCodigo() && itensNaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("DAV: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("DAV: o vendedor, F8"), modal("FrmMovVendaPagto"),
         [] {
             if (parcelas() != QStringList{QStringLiteral("89,80 Dinheiro")})
                 falha(QStringLiteral("parcelas do DAV: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("DAV: F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }},
        {QStringLiteral("DAV vendido: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensNaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
    };
}

// The jeans to the same customer in three monthly instalments, then the first of them paid at the
// till: "Contas a receber", her CPF and F12, F6 takes the title, F7 the cash, F8; the receipt
// prints on the fiscal printer before the title counts as paid.
QList<Passo> crediarioRecebido()
{
    const auto campo = [](const char *nome) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            m = janela<QWidget>("FrmMovReceber");
        return m ? m->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
    };
    const auto receber = [] {
        QWidget *m = QApplication::activeModalWidget();
        auto *r = janela<TFrmCadastro>("FrmMovReceber");
        return r && (!m || m == r) ? r : nullptr;
    };
    return {
        {QStringLiteral("crediário: abre a venda"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("crediário: bipa a calça, código 2"), [] { return focoNoCodigo() && itensNaVenda() == 0; },
         [] {
             digita(QStringLiteral("2"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("crediário: F8 pagamento"), [] { return focoNoCodigo() && itensNaVenda() == 1; },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("crediário: 3X CREDIARIO"), modal("FrmMovVendaCondicao"),
         [] {
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("crediário: o vendedor e o CPF da cliente, F8"), modal("FrmMovVendaPagto"),
         [campo] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             escreve(campo("DBEColaborador"), QStringLiteral("52998224725"));
             tecla(Qt::Key_Tab);
             if (parcelas()
                 != QStringList{QStringLiteral("29,93 Crediário"), QStringLiteral("29,93 Crediário"),
                                QStringLiteral("29,94 Crediário")})
                 falha(QStringLiteral("parcelas do crediário: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("crediário: F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }},
        {QStringLiteral("crediário fechado: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensNaVenda() == 0;
         },
         [] { tecla(Qt::Key_Escape); }},
        {QStringLiteral("contas a receber: abre"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenMovReceber"))->trigger(); }},
        {QStringLiteral("contas a receber: o CPF e F12"),
         [receber, campo] {
             QWidget *e = campo("EdtSelecao");
             return receber() && e && e->isVisible() && e->isEnabled();
         },
         [campo] {
             escreve(campo("EdtSelecao"), QStringLiteral("52998224725"));
             tecla(Qt::Key_F12);
         }},
        // Her credit used up this morning heads the list, then the three instalments.
        {QStringLiteral("títulos da cliente: a primeira parcela, F6"),
         [receber] { return receber() && receber()->DBGPesquisa->model()->rowCount() == 4; },
         [receber] {
             receber()->DBGPesquisa->setFocus();
             tecla(Qt::Key_Down);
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
        {QStringLiteral("baixa: F8 em dinheiro"), modal("FrmMovBaixa"), [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("baixa gravada: fecha Contas a receber"),
         [receber, campo] {
             auto *b = qobject_cast<QPushButton *>(campo("BtnBaixa"));
             return receber() && b && !b->isEnabled();
         },
         [receber] { fecha(receber()); }},
    };
}

QList<Passo> roteiro()
{
    const auto itens = [](int n) { return [n] { return itensNaVenda() == n && focoNoCodigo(); }; };
    if (g_abertura)
        return {
            {QStringLiteral("primeira entrada: OK cria e atualiza a base"), modal("FrmAcesso"),
             clica("FrmAcesso", "BtnOk")},
            {QStringLiteral("base criada: fecha o programa para a retaguarda"),
             [] { return principal() && !QApplication::activeModalWidget() && modulo() && modulo()->Conexao().isAttached(); },
             [] { principal()->close(); }},
        };
    if (g_segundoDia)
        return segundoDia();
    QList<Passo> dia{
        {QStringLiteral("tela inicial: OK cria e atualiza a base"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
        {QStringLiteral("quadro principal aberto: configurações"),
         [] { return principal() && !QApplication::activeModalWidget() && modulo() && modulo()->Conexao().isAttached(); },
         [] {
             // The day's till, the settings and the registrations came from the back office.
             if (!modulo()->CDSCaixa().Active() || modulo()->CDSCaixa().IsEmpty())
                 falha(QStringLiteral("o caixa aberto pela retaguarda não foi lido"));
             principal()->acao(QStringLiteral("MenCadConfigura"))->trigger();
         }},
        formasDaImpressora(),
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
         [] { fecha(janela<QWidget>("FrmCadProduto")); }},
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
         [] {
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
        // The grid products by the shop's own 13-digit labels: kind 1, the product, the size.
        {QStringLiteral("três itens: o vestido M pela etiqueta"), itens(3),
         [] {
             digita(QStringLiteral("1000000040020"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("quatro itens: a blusa P pela etiqueta"), itens(4),
         [] {
             digita(QStringLiteral("1000000050010"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("cinco itens: Esc e Enter não cancelam a venda"), itens(5),
         [] {
             g_soEnter = true;
             tecla(Qt::Key_Escape);
         }},
        {QStringLiteral("a venda segue aberta: outro Enter no código vazio"),
         [] { return caixasCom(QStringLiteral("Deseja sair da venda?")) == 1 && focoNoCodigo(); },
         [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("cinco itens ainda: F8 pagamento"),
         [] {
             return itensNaVenda() == 5 && focoNoCodigo() && venda()->LblStatusCupom->text() == QLatin1String("VENDA");
         },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("condição de pagamento: A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             const auto *grade = m->findChild<QTableView *>(QStringLiteral("DBGCadastro"));
             if (!grade || grade->model()->rowCount() != 3
                 || grade->model()->index(0, 0).data().toString() != QLatin1String("A VISTA")
                 || grade->model()->index(1, 0).data().toString() != QLatin1String("A VISTA CARTAO")
                 || grade->model()->index(2, 0).data().toString() != QLatin1String("3X CREDIARIO")
                 || grade->model()->index(1, 5).data().toString() != QLatin1String("299,40"))
                 falha(QStringLiteral("condições na tela: %1").arg(grade ? grade->model()->rowCount() : -1));
             if (!m->screen()->geometry().contains(m->frameGeometry()))
                 falha(QStringLiteral("Condição de Pagto fora da tela"));
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("pagamento: o vendedor, F6 à parcela do cartão e F2 divide a entrada"),
         modal("FrmMovVendaPagto"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             if (!QApplication::focusWidget() || QApplication::focusWidget()->objectName() != QLatin1String("DBEVendedor"))
                 falha(QStringLiteral("Pagamento sem o foco no vendedor"));
             if (!m->screen()->geometry().contains(m->frameGeometry()))
                 falha(QStringLiteral("Pagamento fora da tela"));
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             tecla(Qt::Key_F6);
             if (parcelas() != QStringList{QStringLiteral("299,40 Cartão")})
                 falha(QStringLiteral("Pagamento sem a parcela de 299,40 no cartão: %1")
                           .arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F2);
         }},
        {QStringLiteral("entrada dividida: a primeira em dinheiro, 100,00"),
         [] {
             return parcelas().size() == 2
                    && QApplication::activeModalWidget()->objectName() == QLatin1String("FrmMovVendaPagto");
         },
         [] {
             if (parcelas() != QStringList{QStringLiteral("149,70 Cartão"), QStringLiteral("149,70 Cartão")})
                 falha(QStringLiteral("entrada dividida: %1").arg(parcelas().join(QLatin1Char('|'))));
             formaDaPrimeiraParcela(Qt::Key_D, QStringLiteral("Dinheiro"));
         }},
        {QStringLiteral("a primeira em dinheiro: o valor de 100,00"),
         [] { return parcelas().value(0).endsWith(QLatin1String(" Dinheiro")) && !QApplication::activePopupWidget(); },
         [] { valorDaPrimeiraParcela(QStringLiteral("100,00")); }},
        {QStringLiteral("a segunda parcela segue a primeira: F8 confirma"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             return m && m->objectName() == QLatin1String("FrmMovVendaPagto")
                    && parcelas().value(0).startsWith(QLatin1String("100,00"));
         },
         [] {
             if (parcelas() != QStringList{QStringLiteral("100,00 Dinheiro"), QStringLiteral("199,40 Cartão")})
                 falha(QStringLiteral("parcelas depois da primeira: %1").arg(parcelas().join(QLatin1Char('|'))));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("cartões: a rede do TEF e F8 cobra 199,40"), modal("FrmMovVendaPagtoMultiCartao"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             auto *rede = m->findChild<QComboBox *>(QStringLiteral("DBCRede"));
             auto *valor = m->findChild<QLineEdit *>(QStringLiteral("DBEValor"));
             if (!rede || !valor || valor->text() != QLatin1String("199,40"))
                 falha(QStringLiteral("cartões sem a linha de 199,40: \"%1\"").arg(valor ? valor->text() : QString()));
             if (rede) {
                 rede->setFocus();
                 if (rede->currentText() != QLatin1String("1-REDE CARTOES"))
                     QTest::keyClick(rede, Qt::Key_Down);
                 if (rede->currentText() != QLatin1String("1-REDE CARTOES"))
                     falha(QStringLiteral("rede do cartão: \"%1\"").arg(rede->currentText()));
             }
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("finaliza: F12 fecha o cupom fiscal"), modal("FrmMovVendaDocFiscal"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             if (m->windowTitle() != QLatin1String("Finaliza"))
                 falha(QStringLiteral("Finaliza com o título \"%1\"").arg(m->windowTitle()));
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("cupom fechado: Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && itensNaVenda() == 0;
         },
         [] {
             TFrmMovVenda *v = venda();
             if (v->PnlTroco->isVisible())
                 falha(QStringLiteral("troco na tela de uma venda paga na conta: \"%1\"").arg(v->PnlTroco->text()));
             if (v->frameGeometry().width() > 1366)
                 falha(QStringLiteral("a venda passou da largura da tela: %1").arg(v->frameGeometry().width()));
             tecla(Qt::Key_Escape);
         }},
    };
    dia << trocaComCredito();
    dia << davVendido();
    dia << crediarioRecebido();
    dia << QList<Passo>{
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
        {QStringLiteral("sangria gravada: o caixa do dia"),
         [] {
             return caixasCom(QStringLiteral("Lançamento gravado com sucesso!")) == 2 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->acao(QStringLiteral("MenMovCaixa"))->trigger(); }},
        {QStringLiteral("caixas: a senha do caixa e F12 lista o dia"),
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             QWidget *m = QApplication::activeModalWidget();
             return c && (!m || m == c) && c->findChild<QLineEdit *>(QStringLiteral("EdtSenha"));
         },
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             if (auto *f = c->findChild<QLineEdit *>(QStringLiteral("EdtFuncionario"));
                 !f || f->text() != QLatin1String("1"))
                 falha(QStringLiteral("Caixas sem o funcionário do caixa aberto"));
             escreve(c->findChild<QLineEdit *>(QStringLiteral("EdtSenha")), QStringLiteral("1234"));
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("caixas: F9 imprime o extrato na impressora fiscal"),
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
             g_menuEscolha = QStringLiteral("MenExtratoCaixa");
             tecla(Qt::Key_F9);
         }},
        {QStringLiteral("extrato impresso: fecha Caixas"),
         [] {
             QWidget *c = janela<QWidget>("FrmMovCaixa");
             QWidget *m = QApplication::activeModalWidget();
             return c && (!m || m == c) && g_menuEscolha.isEmpty() && extratoNaFita() >= 0;
         },
         [] { fecha(janela<QWidget>("FrmMovCaixa")); }},
        {QStringLiteral("Caixas fechado: a redução Z do dia"),
         [] { return principal() && !janela<QWidget>("FrmMovCaixa") && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenRZ"))->trigger(); }},
        {QStringLiteral("redução Z impressa: os registros do PAF-ECF"),
         [] {
             return caixasCom(QStringLiteral("Deseja imprimir a Redução Z")) == 1 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->acao(QStringLiteral("MenRegistrosPAFECF"))->trigger(); }},
        {QStringLiteral("registros do PAF-ECF: o dia de hoje, F8"), modal("FrmRegistrosPAFECF"),
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("registros gravados: o Sintegra do mês"),
         [] {
             // The Z wrote the day's file first; the menu's writes it again.
             return caixasCom(QStringLiteral("Arquivo gerado com sucesso em")) == 2 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->acao(QStringLiteral("MenRelSintegra"))->trigger(); }},
        {QStringLiteral("Sintegra: o responsável, o fone e este mês, F8"), modal("FrmRelSintegra"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             // Masked fields take the digits from their start.
             for (const auto &[campo, texto] : std::initializer_list<std::pair<const char *, QString>>{
                      {"EdtRespSintegra", QStringLiteral("ANA")},
                      {"EdtDDDSintegra", QStringLiteral("11")},
                      {"EdtFoneSintegra", QStringLiteral("555512345")},
                      {"EdtInicio", QDate::currentDate().toString(QStringLiteral("MMyyyy"))}}) {
                 auto *e = m->findChild<QLineEdit *>(QLatin1String(campo));
                 if (!e) {
                     falha(QStringLiteral("Sintegra sem %1").arg(QLatin1String(campo)));
                     continue;
                 }
                 e->setFocus();
                 tecla(Qt::Key_A, Qt::ControlModifier);
                 tecla(Qt::Key_Delete);
                 tecla(Qt::Key_Home);
                 digita(texto);
             }
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("Sintegra gravado: Fecha"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             return caixasCom(QStringLiteral("Arquivo Gerado com Sucesso!")) == 1 && m
                    && m->objectName() == QLatin1String("FrmRelSintegra");
         },
         [] { fecha(QApplication::activeModalWidget()); }},
        {QStringLiteral("Sintegra fechado: encerra o programa"),
         [] { return principal() && !QApplication::activeModalWidget(); }, [] { principal()->close(); }},
    };
    if (g_mfe)
        for (qsizetype i = 0; i < dia.size(); ++i)
            if (dia.at(i).nome.startsWith(QStringLiteral("cartões: a rede do TEF"))) {
                dia.remove(i);
                const QList<Passo> pos = cartaoNoPos();
                for (qsizetype j = 0; j < pos.size(); ++j)
                    dia.insert(i + j, pos.at(j));
                break;
            }
    return dia;
}

// The next day, after the back office closed the day's till and opened the next one: a start,
// one piece paid in cash, the program closed.
QList<Passo> segundoDia()
{
    return {
        {QStringLiteral("dia seguinte: OK na tela inicial"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
        {QStringLiteral("dia seguinte: abre a venda"),
         [] { return principal() && !QApplication::activeModalWidget() && modulo() && modulo()->Conexao().isAttached(); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("dia seguinte: bipa o código 1"), [] { return focoNoCodigo(); },
         [] {
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("dia seguinte: F8 pagamento"), [] { return itensNaVenda() == 1 && focoNoCodigo(); },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("dia seguinte: A VISTA"), modal("FrmMovVendaCondicao"), [] { tecla(Qt::Key_Return); }},
        {QStringLiteral("dia seguinte: 50,00 em dinheiro não paga a venda"), modal("FrmMovVendaPagto"),
         [] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("1"));
             tecla(Qt::Key_Return);
             tecla(Qt::Key_F6);
             // The first key opens the cell's editor, which takes the rest.
             digita(QStringLiteral("5"));
             digita(QStringLiteral("0,00"));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("dia seguinte: pagamento recusado antes da impressora, 60,00"),
         [] {
             QWidget *m = QApplication::activeModalWidget();
             return caixasCom(QStringLiteral("Total pago não pode ser inferior ao total da venda!")) == 1 && m
                    && m->objectName() == QLatin1String("FrmMovVendaPagto") && QApplication::focusWidget()
                    && m->isAncestorOf(QApplication::focusWidget());
         },
         [] {
             digita(QStringLiteral("6"));
             digita(QStringLiteral("0,00"));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("dia seguinte: F12 fecha o cupom"), modal("FrmMovVendaDocFiscal"), [] { tecla(Qt::Key_F12); }},
        {QStringLiteral("dia seguinte: troco de 0,10 e Esc sai da venda"),
         [] {
             TFrmMovVenda *v = venda();
             return vendaNaFrente(v) && v->LblStatusCupom->text() == QLatin1String("LIVRE") && v->PnlTroco->isVisible();
         },
         [] {
             if (venda()->PnlTroco->text() != QLatin1String("0,10"))
                 falha(QStringLiteral("troco na tela: \"%1\"").arg(venda()->PnlTroco->text()));
             tecla(Qt::Key_Escape);
         }},
        {QStringLiteral("dia seguinte: a redução Z do dia"),
         [] { return principal() && !venda() && !QApplication::activeModalWidget(); },
         [] { principal()->acao(QStringLiteral("MenRZ"))->trigger(); }},
        {QStringLiteral("dia seguinte: encerra o programa"),
         [] {
             return caixasCom(QStringLiteral("Deseja imprimir a Redução Z")) == 1 && principal()
                    && !QApplication::activeModalWidget();
         },
         [] { principal()->close(); }},
    };
}

// Where the sale, the till and the product screen stood when a step did not happen.
void ondeEstava()
{
    if (const auto *v = janela<TFrmMovVenda>("FrmMovVenda"))
        std::fprintf(stderr, "  venda: estado \"%s\", troco %s \"%s\", itens %d\n",
                     qPrintable(v->LblStatusCupom->text()), v->PnlTroco->isVisible() ? "visível" : "oculto",
                     qPrintable(v->PnlTroco->text()),
                     v->Rules().CDSItens().Active() ? v->Rules().CDSItens().RecordCount() : -1),
            std::fprintf(stderr, "  mensagem: \"%s\"\n", qPrintable(v->LblMensagem->text()));
    if (QWidget *c = janela<QWidget>("FrmMovCaixa"))
        for (const char *nome : {"BtnImprime", "DBGPesquisa", "DEDataBase"})
            if (const auto *w = c->findChild<QWidget *>(QLatin1String(nome)))
                std::fprintf(stderr, "  caixas %s: %s %s\n", nome, w->isVisible() ? "visível" : "oculto",
                             w->isEnabled() ? "habilitado" : "desabilitado");
    if (QWidget *t = janela<QWidget>("FrmCadProduto"))
        for (const char *nome : {"DBENome", "DBEGrade", "BtnGrava", "BtnInclui", "DBCGrade01"})
            if (const auto *w = t->findChild<QWidget *>(QLatin1String(nome)))
                std::fprintf(stderr, "  produtos %s: %s %s\n", nome, w->isVisible() ? "visível" : "oculto",
                             w->isEnabled() ? "habilitado" : "desabilitado");
}

// The tenders of each document on the printer's tape, by COO: the lines after a document's
// "TOTAL R$" up to its closing rule (the change left out), and a card slip's own line.
QMap<int, QStringList> pagamentosNaFita(const QStringList &fita)
{
    static const QRegularExpression inicio(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d +COO:(\\d{6})$"));
    static const QRegularExpression valor(QStringLiteral("^\\S.*\\s(\\d{1,3}(\\.\\d{3})*,\\d\\d)$"));
    QMap<int, QStringList> porCoo;
    int coo = 0;
    bool pagamentos = false, vinculado = false;
    for (const QString &l : fita) {
        if (const QRegularExpressionMatch m = inicio.match(l); m.hasMatch()) {
            coo = m.captured(1).toInt();
            pagamentos = vinculado = false;
            continue;
        }
        if (l.startsWith(QLatin1String("TOTAL R$"))) {
            pagamentos = true;
            continue;
        }
        if (l.startsWith(QLatin1String("COO do documento vinculado:"))) {
            vinculado = true;
            continue;
        }
        if (l.startsWith(QLatin1String("---")))
            pagamentos = false;
        const QRegularExpressionMatch m = valor.match(l);
        if ((pagamentos || vinculado) && m.hasMatch() && !l.startsWith(QLatin1String("TROCO")))
            porCoo[coo] << m.captured(1).remove(QLatin1Char('.'));
        vinculado = false;
    }
    for (QStringList &l : porCoo)
        l.sort();
    return porCoo;
}

// The register file of the day as the fiscal officer reads it: no line marked as changed outside
// the program, and each document's R07 rows the tenders its tape shows, value for value.
void confereRegistrosPaf(const QString &caminho, const QStringList &fita)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        falha(QStringLiteral("registros do PAF-ECF ilegíveis: %1").arg(caminho));
        return;
    }
    QMap<int, QStringList> r07;
    for (const QByteArray &bruta : f.readAll().split('\n')) {
        const QString l = QString::fromLatin1(bruta).trimmed();
        if (l.startsWith(QLatin1String("EAD")) || l.isEmpty())
            continue;
        if (l.contains(QLatin1Char('?')))
            falha(QStringLiteral("registro marcado como alterado: %1").arg(l));
        // R07: the header to column 46, COO (9), CCF (9), GNF (6), the means (15), the value (13).
        if (l.startsWith(QLatin1String("R07"))) {
            const qint64 centavos = l.mid(85, 13).toLongLong();
            r07[l.mid(46, 9).toInt()]
                << QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
        }
    }
    for (QStringList &l : r07)
        l.sort();
    const QMap<int, QStringList> naFita = pagamentosNaFita(fita);
    if (r07 != naFita) {
        QStringList a, b;
        for (auto it = r07.cbegin(); it != r07.cend(); ++it)
            a << QStringLiteral("%1:%2").arg(it.key()).arg(it.value().join(QLatin1Char('+')));
        for (auto it = naFita.cbegin(); it != naFita.cend(); ++it)
            b << QStringLiteral("%1:%2").arg(it.key()).arg(it.value().join(QLatin1Char('+')));
        falha(QStringLiteral("R07 %1, na fita %2").arg(a.join(QLatin1Char(' ')), b.join(QLatin1Char(' '))));
    }
}

// The month's Sintegra: the day's items sold on the printer by product (60D), each product with
// its NCM (75). The dress came back in the exchange as a return movement, not as an item of its
// coupon: it stays sold once, by the first coupon, as the printer's memory has it.
void confereSintegra(const QString &pasta)
{
    QFile f(pasta + QStringLiteral("/FISCAL.TXT"));
    if (!f.open(QIODevice::ReadOnly)) {
        falha(QStringLiteral("Sintegra ilegível em %1").arg(pasta));
        return;
    }
    QStringList vendidos, ncm;
    for (const QByteArray &bruta : f.readAll().split('\n')) {
        const QString l = QString::fromLatin1(bruta).trimmed();
        // 60D: date to column 11, series (20), product (14), quantity (13, three decimals).
        if (l.startsWith(QLatin1String("60D")))
            vendidos << l.mid(31, 14).trimmed() + QLatin1Char(':') + QString::number(l.mid(45, 13).toLongLong() / 1000);
        // 75: the period to column 18, product (14), NCM (8).
        if (l.startsWith(QLatin1String("75")))
            ncm << l.mid(18, 14).trimmed() + QLatin1Char(':') + l.mid(32, 8);
    }
    vendidos.sort();
    ncm.sort();
    if (vendidos != QStringList{"000001:2", "000002:3", "000003:2", "000004:1", "000005:1"})
        falha(QStringLiteral("Sintegra 60D: %1").arg(vendidos.join(QLatin1Char(' '))));
    if (ncm.size() != 5 || ncm.filter(QRegularExpression(QStringLiteral(":61091000$"))).size() != 5)
        falha(QStringLiteral("Sintegra 75: %1").arg(ncm.join(QLatin1Char(' '))));
}

// Runs when the program makes its QApplication; the cashier starts once its loop runs.
void comeca()
{
    g_respondeSim = {QStringLiteral("Deseja sair da venda?"), QStringLiteral("Abandonar sessão do sistema?"),
                     QStringLiteral("Deseja imprimir a Redução Z"), QStringLiteral("Deseja dividir a entrada?"),
                     QStringLiteral("Deseja imprimir o extrato do caixa?")};
    CaixaTeste::comeca(roteiro, ondeEstava);
}

} // namespace

// The database rows of the day, read by a fresh process: the program's exit has shut the
// embedded engine of this one down. After the next day (`dia` 2) its sale and till as well.
int confereBase(const QString &banco, bool sat, int dia)
{
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        db.attach(params);
        FbTransaction tr(db);
        const auto umaLinha = [&tr](const QString &sql) {
            QVariantList l;
            try {
                FbStatement st(tr, sql);
                st.execute();
                if (st.next())
                    for (int i = 0; i < st.columnCount(); ++i)
                        l << st.value(i);
                st.close();
            } catch (const std::exception &e) {
                falha(QStringLiteral("base: %1\n%2").arg(QString::fromUtf8(e.what()), sql));
            }
            return l;
        };
        const auto dinheiro = [](const QVariant &v) { return v.value<Currency>(); };
        const auto valor = [](const char *v) { return Currency::fromString(QLatin1String(v)); };
        // The first day's five (the exchange's coupon the shorts alone) and the next day's one.
        QVariantList l = umaLinha(QStringLiteral("select count(*), max(MOV_TOT), min(MOV_TOT) from MOVIMENTO "
                                                 "where MOV_MOT = 1 and MOV_DTF is not null"));
        if (l.value(0).toInt() != dia + 4 || dinheiro(l.value(1)) != valor("299.40")
            || dinheiro(l.value(2)) != valor("49.90"))
            falha(QStringLiteral("vendas fechadas na base: %1, totais %2 e %3")
                      .arg(l.value(0).toInt())
                      .arg(dinheiro(l.value(1)).toPlainString(), dinheiro(l.value(2)).toPlainString()));
        // The first day's sale: five items paid with 100,00 cash and the rest by the TEF card.
        l = umaLinha(QStringLiteral(
            "select count(*), cast(sum(MOI_QTD * MOI_PRU) as numeric(15, 2)) from MOVIMENTOITENS where MOI_MOV = "
            "(select min(MOV_COD) from MOVIMENTO where MOV_MOT = 1)"));
        if (l.value(0).toInt() != 5 || dinheiro(l.value(1)) != valor("299.40"))
            falha(QStringLiteral("itens na base: %1, %2").arg(l.value(0).toInt()).arg(l.value(1).toString()));
        l = umaLinha(QStringLiteral("select list(MOP_FPA || ':' || cast(MOP_VLR as numeric(15,2)), ' ') from "
                                    "(select MOP_FPA, MOP_VLR from MOVIMENTOPARCELAS where MOP_MOV = "
                                    "(select min(MOV_COD) from MOVIMENTO where MOV_MOT = 1) order by MOP_NRO)"));
        if (l.value(0).toString() != QLatin1String("1:100.00 3:199.40"))
            falha(QStringLiteral("pagamento na base: %1").arg(l.value(0).toString()));
        // The integrator's books: the one POS payment charged and confirmed for this coupon, with
        // the NSU the sale keeps.
        if (!qEnvironmentVariableIsEmpty("PDV_PRIMEIRAVENDA_MFE") && dia == 1) {
            l = umaLinha(QStringLiteral("select MOV_ECF, (select max(MOP_NSU) from MOVIMENTOPARCELAS where MOP_MOV = "
                                        "MOV_COD and MOP_FPA = 3) from MOVIMENTO where MOV_COD = (select min(MOV_COD) "
                                        "from MOVIMENTO where MOV_MOT = 1)"));
            const QList<ValidadorPosEmulator::Pagamento> pagos =
                ValidadorPosEmulator(IntegradorValidadorEmulator::PastasPadrao().livro).Pagamentos();
            if (pagos.size() != 1 || pagos.first().pedido != 19940 || pagos.first().pago != 19940
                || pagos.first().estornado || pagos.first().documento.toInt() != l.value(0).toInt()
                || pagos.first().nsu != l.value(1).toString().trimmed())
                falha(QStringLiteral("livro do integrador: %1 pagamento(s), cupom %2, NSU %3")
                          .arg(pagos.size())
                          .arg(l.value(0).toString(), l.value(1).toString()));
        }
        // The products registered on the product screen: grid 1 with its three sizes, the price list.
        l = umaLinha(QStringLiteral("select count(*), min(PRO_GRD), max(PRO_GRD), min(GRD_G01 || GRD_G02 || GRD_G03), "
                                    "sum((select EPP_PRV from PAUTAPRODUTO where EPP_PAT = 1 and EPP_PRO = PRO_COD)) "
                                    "from PRODUTO join GRADE on GRD_COD = PRO_GRD where PRO_COD in (4, 5)"));
        if (l.value(0).toInt() != 2 || l.value(1).toInt() != 1 || l.value(2).toInt() != 1
            || l.value(3).toString().remove(QLatin1Char(' ')) != QLatin1String("PMG")
            || dinheiro(l.value(4)) != valor("109.80"))
            falha(QStringLiteral("produtos com grade na base: %1")
                      .arg(QVariant(l).toStringList().join(QLatin1Char('|'))));
        // The coupon is the sale's fiscal document, also on a station with the SAT's file: no
        // model 59 note beside it.
        l = umaLinha(QStringLiteral("select count(*) from NOTAFISCAL where NFS_MOD = '59'"));
        if (const int notas = l.value(0).toInt(); notas != 0)
            falha(QStringLiteral("CF-e na base: %1 (SAT: %2)").arg(notas).arg(sat));
        // The first day's cash in the payment totals: 100,00, 29,90 and 89,80 from the coupons,
        // 29,93 from the instalment settled, 50,00 in, 30,00 out; the drawer moved as much, its
        // opening aside.
        l = umaLinha(QStringLiteral("select sum(A02_VLR), (select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_DTA = "
                                    "(select min(CXA_DTA) from CAIXA) and MCX_TIP <> 1) from RELATORIOA02 where "
                                    "A02_FPA = 1 and A02_DTE = (select min(CXA_DTA) from CAIXA)"));
        if (dinheiro(l.value(0)) != valor("269.63") || dinheiro(l.value(1)) != valor("269.63"))
            falha(QStringLiteral("A2 do dinheiro %1, gaveta %2")
                      .arg(dinheiro(l.value(0)).toPlainString(), dinheiro(l.value(1)).toPlainString()));
        // The exchange: the dress back as a return movement, the 30,00 left over as her credit,
        // which the next sale used up.
        l = umaLinha(QStringLiteral(
            "select (select count(*) from MOVIMENTO M join MOVIMENTOITENS I on I.MOI_MOV = M.MOV_COD where "
            "M.MOV_MOT = 8 and M.MOV_SIT = 'E' and I.MOI_PRO = 4 and I.MOI_QTD = 1 and M.MOV_INC = '52998224725'), "
            "R.REC_VLR, R.REC_OB1, (select sum(PRE_VLP) from RECEBERPAGTO where PRE_DTA = R.REC_DTA and PRE_PER = "
            "R.REC_PER and PRE_MCX = R.REC_MCX and PRE_REC = R.REC_COD) from RECEBER R where R.REC_INF = "
            "'52998224725' and R.REC_ORI = 2"));
        if (l.value(0).toInt() != 1 || dinheiro(l.value(1)) != valor("-30")
            || !l.value(2).toString().startsWith(QLatin1String("CREDITO REFERENTE DEV OU TROCO DE VENDA"))
            || dinheiro(l.value(3)) != valor("-30"))
            falha(
                QStringLiteral("troca com crédito na base: %1").arg(QVariant(l).toStringList().join(QLatin1Char('|'))));
        // The credit sale's three instalments a month apart, the first paid with its receipt.
        l = umaLinha(QStringLiteral(
            "select list(R.REC_VLR || '/' || (R.REC_DTV - R.REC_DTE) || '/' || coalesce((select sum(PRE_VLP) from "
            "RECEBERPAGTO where PRE_DTA = R.REC_DTA and PRE_PER = R.REC_PER and PRE_MCX = R.REC_MCX and PRE_REC = "
            "R.REC_COD), 0), ' ') from (select * from RECEBER where REC_INF = '52998224725' and REC_VLR > 0 order by "
            "REC_DTV) R"));
        if (l.value(0).toString() != QLatin1String("29.93/30/29.93 29.93/60/0.00 29.94/90/0.00"))
            falha(QStringLiteral("crediário na base: %1").arg(l.value(0).toString()));
        // The DAV: printed once (its COO kept) and finished by the sale that took its items.
        l = umaLinha(QStringLiteral("select count(*), min(D.DAV_SIT), min(D.DAV_COV), min(M.MOV_TOT) from "
                                    "DOCUMENTOAUXILIARVENDA D join MOVIMENTO M on M.MOV_COD = D.DAV_MOV and "
                                    "M.MOV_MOT = 1 and M.MOV_DTF is not null"));
        if (l.value(0).toInt() != 1 || l.value(1).toString() != QLatin1String("F") || l.value(2).toInt() <= 0
            || dinheiro(l.value(3)) != valor("89.80"))
            falha(QStringLiteral("DAV na base: %1").arg(QVariant(l).toStringList().join(QLatin1Char('|'))));
        // The back office's tills: the first day's opened with its opening row and closed, the
        // next day's opened with its own.
        l = umaLinha(QStringLiteral(
            "select list(CXA_STS || '/' || trim(iif(CXA_DHF is null, 'aberto', 'fechado')) || '/' || coalesce((select "
            "cast(sum(MCX_DIN) as numeric(15, 2)) from MOVIMENTOCAIXA where MCX_DTA = C.CXA_DTA and MCX_PER = "
            "C.CXA_PER and MCX_TIP = 1), 0), ' '), max(CXA_DTA) - min(CXA_DTA) from (select * from CAIXA order by "
            "CXA_DTA) C"));
        if (l.value(0).toString() != QLatin1String("2/fechado/100.00 1/aberto/100.00") || l.value(1).toInt() != 1)
            falha(QStringLiteral("caixas da retaguarda: %1").arg(QVariant(l).toStringList().join(QLatin1Char('|'))));
        if (dia == 2) {
            l = umaLinha(QStringLiteral("select count(*) from MOVIMENTO where MOV_MOT = 1 and MOV_DTF is not null and "
                                        "MOV_DTE = (select max(CXA_DTA) from CAIXA)"));
            if (l.value(0).toInt() != 1)
                falha(QStringLiteral("venda do dia seguinte no caixa do dia seguinte: %1").arg(l.value(0).toInt()));
            // 60,00 handed over and 0,10 given back: the drawer kept 59,90, the next day's Z's cash.
            l = umaLinha(QStringLiteral("select sum(MCX_DIN) from MOVIMENTOCAIXA where MCX_DTA = (select max(CXA_DTA) "
                                        "from CAIXA) and MCX_TIP <> 1"));
            if (dinheiro(l.value(0)) != valor("59.90"))
                falha(QStringLiteral("gaveta do dia seguinte: %1").arg(dinheiro(l.value(0)).toPlainString()));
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
    if (argc >= 4 && qstrcmp(argv[1], "--base") == 0) {
        TestSupport::useTestLockFolder();
        QCoreApplication app(argc, argv);
        return confereBase(QString::fromLocal8Bit(argv[2]), argc == 5 && qstrcmp(argv[4], "sat") == 0, atoi(argv[3]));
    }
    if (argc >= 2 && qstrcmp(argv[1], "--segundo-dia") == 0) {
        g_segundoDia = true;
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        return rc == 0 && g_falhas.isEmpty() ? 0 : 1;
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
    // Offscreen, unless run by hand on a display (QT_QPA_PLATFORM=xcb under Xvfb at 1366x768).
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A machine whose own locale is the US one.
    qputenv("LC_ALL", "en_US.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("QT_QPA_OFFSCREEN_SCREENS", "1366x768");

    // A SAT station: the device's library, its activation code, the software house's signature and
    // the issuer record of the CF-e in the station file.
    const QString emuladorSAT = qEnvironmentVariable("PDV_PRIMEIRAVENDA_SAT");
    g_sat = !emuladorSAT.isEmpty();
    g_mfe = !qEnvironmentVariableIsEmpty("PDV_PRIMEIRAVENDA_MFE");
    qint64 pidIntegrador = 0;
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
        for (const auto &[tabela, arquivo] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"ESTADO", "estados.csv"},
                 {"MUNICIPIO", "municipios.csv"},
                 {"FILIAL", "filial.csv"},
                 {"FUNCIONARIO", "funcionarios.csv"},
                 {"PAUTA", "pautas.csv"},
                 {"CONDICAOPAGTO", "condicoes.csv"},
                 {"PAUTACONDICAO", "pautacondicoes.csv"},
                 {"FORMAPAGTO", "formaspagto.csv"},
                 {"ADMINISTRADORACARTAO", "administradoras.csv"},
                 {"BANDEIRACARTAO", "bandeiras.csv"},
                 {"CONTRATOCARTAO", "contratoscartao.csv"},
                 {"NCM", "ncm.csv"},
                 {"PRODUTO", "produtos.csv"},
                 {"PAUTAPRODUTO", "pautaprodutos.csv"}})
            retaguarda({QStringLiteral("carrega"), QString::fromLatin1(tabela), exemplo + QString::fromLatin1(arquivo)});
        // The approximate-tax table of the branch's state, as README's first day loads it.
        retaguarda({QStringLiteral("ibpt"), exemplo + QStringLiteral("TabelaIBPTaxSP26.1.A.csv")});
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
        // README's MF-e station: its station file, the CF-e's issuer record, the POS contract and
        // its terminal, and the integrator's stand-in beside the till, stopped by its PID.
        if (g_mfe) {
            retaguarda({QStringLiteral("cfesat"), exemplo + QStringLiteral("cfesat.txt")});
            for (const auto &[tabela, arquivo] : std::initializer_list<std::pair<const char *, const char *>>{
                     {"DOCUMENTOFISCAL", "documentofiscalmfe.csv"},
                     {"CONTRATOCARTAO", "contratocartaomfe.csv"},
                     {"CONTRATOCARTAOPOS", "contratoscartaopos.csv"}})
                retaguarda(
                    {QStringLiteral("carrega"), QString::fromLatin1(tabela), exemplo + QString::fromLatin1(arquivo)});
            if (!QProcess::startDetached(qEnvironmentVariable("PDV_PRIMEIRAVENDA_MFE"), {QStringLiteral("inicia")},
                                         QString(), &pidIntegrador))
                falha(QStringLiteral("o integrador não começou"));
        }
        retaguarda({QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
                    QStringLiteral("--valor"), QStringLiteral("100,00")});
    }
    if (g_falhas.isEmpty()) {
        const int rc = vezidazozoMain(argc, argv);
        if (rc != 0)
            falha(QStringLiteral("o programa terminou com %1").arg(rc));
    }
    if (pidIntegrador > 0)
        ::kill(pid_t(pidIntegrador), SIGTERM);

    // What the day left behind, once the back office has closed the till.
    QCoreApplication fim(argc, argv);
    const QString banco = raiz.filePath(QStringLiteral("data/Zelto/vezidazozo/ViduRID.fdb"));
    const auto confere = [&banco](int dia) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList argumentos{QStringLiteral("--base"), banco, QString::number(dia)};
        if (g_sat)
            argumentos << QStringLiteral("sat");
        p.start(QCoreApplication::applicationFilePath(), argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("a base não tem o dia %1").arg(dia));
    };
    // The next day is this walk's own clock a day on, which may itself run moved.
    const QDateTime amanha = Relogio::agora().addDays(1);
    retaguarda({QStringLiteral("fecha-caixa")});
    // The next day's till, opened by the back office after the Z and the closed till.
    retaguarda({QStringLiteral("abre-caixa"), QStringLiteral("--data"),
                amanha.date().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("--funcionario"),
                QStringLiteral("1"), QStringLiteral("--valor"), QStringLiteral("100,00")});
    confere(1);
    {
        // The TEF client's ledger: the card of the sale confirmed once its receipt was printed.
        const TefEmulator tef(pastaDados + QStringLiteral("TEF"));
        if (tef.Confirmadas().size() != (g_mfe ? 0 : 1)
            || (!g_mfe && qAbs(tef.Confirmadas().first().valor - 199.40) > 0.001) || !tef.Pendentes().isEmpty()
            || !tef.Canceladas().isEmpty())
            falha(QStringLiteral("TEF: %1 confirmada(s), %2 pendente(s), %3 cancelada(s)")
                      .arg(tef.Confirmadas().size())
                      .arg(tef.Pendentes().size())
                      .arg(tef.Canceladas().size()));
    }
    {
        EcfEmulator ecf(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder());
        const QStringList linhas = ecf.tape();
        const QString fita = linhas.join(QLatin1Char('\n'));
        for (const char *linha :
             {"CAMISETA BASICA", "CALCA JEANS", "BERMUDA", "VESTIDO MALHA", "BLUSA REGATA", "299,40", "DINHEIRO",
              "COMPROVANTE TEF", "VALOR: 199,40", "Trib aprox R$:", "RECEBIMENTO"})
            // The POS prints its own receipt: no TEF receipt on the printer.
            if ((!g_mfe || (!QByteArray(linha).contains("199,40") && !QByteArray(linha).contains("TEF")))
                && !fita.contains(QLatin1String(linha), Qt::CaseInsensitive))
                falha(QStringLiteral("a fita não tem \"%1\"").arg(QLatin1String(linha)));
        // The cash statement on the printer: the till, the summary of its movements (opening 100,00,
        // supply 50,00, withdrawal 30,00) and its balance line.
        const qsizetype resumo = extratoNaFita();
        const QStringList extrato = resumo < 0 ? QStringList() : linhas.mid(resumo, 40);
        const auto temLinha = [&extrato](const QString &padrao) {
            return !extrato.filter(QRegularExpression(padrao)).isEmpty();
        };
        // The summary by method (cash, cheque, card, store credit, total), each column and row
        // adding up: the store credit given in the exchange and used in the next sale cancel out.
        // The supply and the withdrawal with their histories, the three sales.
        if (!temLinha(QStringLiteral("^Ini +100,00 +0,00 +0,00 +0,00 +100,00$"))
            || !temLinha(QStringLiteral("^Rec +50,00 +0,00 +0,00 +0,00 +50,00$"))
            || !temLinha(QStringLiteral("^Pag +-30,00 +0,00 +0,00 +0,00 +-30,00$"))
            || !temLinha(QStringLiteral("^RCr +29,93 +0,00 +0,00 +-29,93 +0,00$"))
            || !temLinha(QStringLiteral("^Ven +219,70 +0,00 +199,40 +89,80 +508,90$"))
            || !temLinha(QStringLiteral("^SLD +369,63 +0,00 +199,40 +59,87 +628,90$"))
            || !temLinha(QStringLiteral("^000009 SUPRIMENTO TROCO +50,00$"))
            || !temLinha(QStringLiteral("^000010 SANGRIA COFRE +30,00$"))
            || !temLinha(QStringLiteral("^0003 MARIA DA SILVA +0,00 +-30,00$"))
            || !temLinha(QStringLiteral("^0004 MARIA DA SILVA +0,00 +59,90$"))
            || !temLinha(QStringLiteral("^0006 +0,00 +89,80$"))
            || !temLinha(QStringLiteral("^0007 MARIA DA SILVA +0,00 +89,80$"))
            || !temLinha(QStringLiteral("^TOTAL\\.: +508,90 +0,00 +508,90$"))
            || linhas.mid(0, resumo).filter(QRegularExpression(QStringLiteral("^CAIXA\\.+: "))).isEmpty())
            falha(QStringLiteral("extrato do caixa na impressora:\n%1").arg(extrato.join(QLatin1Char('\n'))));
        // The day's Z: its cash form is what the drawer moved (the database's check), the
        // returned dress and the credit used not counted as cash.
        const qsizetype z = linhas.lastIndexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")));
        const QStringList dinheiro = z < 0 ? QStringList() : linhas.mid(z).filter(QRegularExpression(QStringLiteral("^DINHEIRO ")));
        if (dinheiro.size() != 1 || !dinheiro.first().endsWith(QLatin1String(" 269,63")))
            falha(QStringLiteral("dinheiro na redução Z: %1").arg(dinheiro.join(QLatin1Char('|'))));
        // The register file written from the menu after the Z, against the tape.
        if (const QStringList escritos = g_caixas.filter(QStringLiteral("Arquivo gerado com sucesso em"));
            escritos.isEmpty())
            falha(QStringLiteral("sem os registros do PAF-ECF"));
        else
            confereRegistrosPaf(escritos.last().section(QLatin1Char('\r'), 1), linhas);
        if (const QStringList escritos = g_caixas.filter(QStringLiteral("Arquivo Gerado com Sucesso!"));
            escritos.isEmpty())
            falha(QStringLiteral("sem o Sintegra"));
        else
            confereSintegra(escritos.last().section(QStringLiteral("Arquivo gerado em: "), 1));
        // Its file went to the program root, not beside the executable.
        if (QDir(raiz.filePath(QStringLiteral("program"))).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty())
            falha(QStringLiteral("a redução Z não gravou o arquivo na pasta do programa"));
    }
    // The next day, on a clock a day ahead for the program and the printer alike.
    if (g_falhas.isEmpty()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (QString erro; !TestSupport::relogioDoFilho(env, amanha, &erro))
            falha(erro + QStringLiteral(" para o dia seguinte"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--segundo-dia")});
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("o dia seguinte não vendeu"));
        confere(2);
        // The next day's Z: 60,00 handed over for 59,90 and 0,10 given back, so its cash is
        // what stayed in the drawer.
        const QStringList fita = EcfEmulator(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder()).tape();
        const qsizetype z = fita.lastIndexOf(QRegularExpression(QStringLiteral(".*REDUÇÃO Z.*")));
        const QStringList dinheiro = z < 0 ? QStringList() : fita.mid(z).filter(QRegularExpression(QStringLiteral("^DINHEIRO ")));
        if (dinheiro.size() != 1 || !dinheiro.first().endsWith(QLatin1String(" 59,90")))
            falha(QStringLiteral("dinheiro na redução Z do dia seguinte: %1").arg(dinheiro.join(QLatin1Char('|'))));
    }
    EcfEmulator ecf(TPdvECFModelo::ecfBematech, EcfEmulator::defaultFolder());
    ecf.Ativar();
    TArquivoAuxiliar aux;
    if (!LeArquivoAuxiliar(PafAuxiliaryFile::caminhoPadrao(*TSistema::GetInstance()), chaveEmbaralhamento(), aux))
        falha(QStringLiteral("arquivo auxiliar ilegível"));
    else if (Currency::fromString(aux.GrandeTotal.replace(QLatin1Char(','), QLatin1Char('.')))
             != Currency::fromDouble(ecf.GrandeTotal()).roundTo(2))
        falha(QStringLiteral("grande total do arquivo auxiliar %1, da impressora %2")
                  .arg(aux.GrandeTotal)
                  .arg(ecf.GrandeTotal()));
    if (Currency::fromDouble(ecf.GrandeTotal()).roundTo(2) != Currency::fromString(QStringLiteral("648.70")))
        falha(QStringLiteral("grande total da impressora: %1").arg(ecf.GrandeTotal()));

    if (g_sat) {
        // The device issued nothing: it would have filed it under the data folder's SAT, in the
        // folder of its month (the walk may have run into the next one).
        QDirIterator emitidos(pastaDados + QStringLiteral("SAT/11222333000181"), {QStringLiteral("AD*.xml")}, QDir::Files,
                              QDirIterator::Subdirectories);
        if (emitidos.hasNext())
            falha(QStringLiteral("o SAT emitiu um CF-e: %1").arg(emitidos.next()));
        if (!g_caixas.filter(QStringLiteral("CF-e")).isEmpty())
            falha(QStringLiteral("o caixa viu um aviso do CF-e"));
    }
    // The two grid products registered on the product screen have no stock: each was sold only
    // after the manager's password, never without a word.
    if (caixasCom(QStringLiteral("senha: ")) != 2 || caixasCom(QStringLiteral("Senha inválida!")) != 0)
        falha(QStringLiteral("senhas do gerente pedidas: %1").arg(caixasCom(QStringLiteral("senha: "))));
    // The first day's table gives every coupon its approximate-tax text: no warning about it.
    if (caixasCom(QStringLiteral("O cupom sairá sem o texto dos tributos aproximados")) != 0)
        falha(QStringLiteral("o caixa foi avisado do cupom sem os tributos aproximados"));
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
