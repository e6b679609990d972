// A new shop on electronic notes issues its first NFC-e and NF-e on the real program, offscreen at
// 1366x768, as README's "A shop on electronic notes" walks it: empty data folders, the
// installation's step, a first start that creates the database, the back office's stand-in with
// the electronic-note settings and the example shop, the tax authority's stand-in program on the
// loopback (stopped by its PID) and a throw-away A1 certificate it makes for the shop. Then only
// the program's screens: the issuer records of models 65 and 55 with the certificate imported
// from its file and password (a wrong password told first), a sale on the fiscal-note screen
// scanned with a scanner's Enter only (three codes, one twice, a quantity changed, an item
// removed, a discount the condition refuses and then one it allows), paid 100,00 cash and the
// rest by card, ending in an NFC-e the authority authorises and its DANFCE; that NFC-e cancelled
// on the notes screen; an NF-e to the company customer the back office sent, typed in the fiscal
// note editor and authorised. The database, the authority's ledger and the DANFCE are checked at
// the end.
// Run as tst_primeiranfce_semresposta, the same sale with the authority stopped (SIGSTOP) before
// F12 and a station waiting 5 s for it: the console's offline contingency accepted, the note
// printed under the series' next number with its contingency key and text; then the authority
// continued (SIGCONT) and the console of the menu run again, which sends the note and settles the
// unanswered first key. Checked: one authorised note per number, number 1 voided or cancelled by
// substitution, the sale with its one valid note, nothing pending.
// The program's own main runs; a timer plays the cashier on whatever window is in front.
#include "caixateste.h"

#include <framework/cadastro.h>
#include <framework/dbgrid.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_rules.h>
#include <shell/principal.h>

#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <tests/support/documentofiscal.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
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
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>

#include <csignal>
#include <cstdio>

int vezidazozoMain(int argc, char *argv[]);

using namespace CaixaTeste;

namespace {

bool g_abertura = false; // the first start alone: the database made, the program closed
bool g_semResposta = false; // the authority stops answering before the sale's note
qint64 g_pidAutoridade = 0;
QString g_pfx; // the shop's A1 file
QString g_danfce; // the DANFCE printed, as a PDF
QString g_danfceEnviada; // the contingency note's DANFCE once the authority authorised it
const char *const kSenhaPfx = "minha-senha";

QList<Passo> roteiro()
{
    if (g_abertura)
        return {
            {QStringLiteral("primeira entrada: OK cria e atualiza a base"), modal("FrmAcesso"),
             clica("FrmAcesso", "BtnOk")},
            {QStringLiteral("base criada: fecha o programa para a retaguarda"),
             [] { return principal() && !QApplication::activeModalWidget() && modulo() && modulo()->Conexao().isAttached(); },
             [] { principal()->close(); }},
        };
    const auto semModal = [] { return principal() && !QApplication::activeModalWidget(); };
    QList<Passo> dia{
        {QStringLiteral("tela inicial: OK"), modal("FrmAcesso"), clica("FrmAcesso", "BtnOk")},
        {QStringLiteral("quadro principal: Documentos fiscais"),
         [semModal] { return semModal() && modulo() && modulo()->Conexao().isAttached(); },
         [] {
             if (!principal()->windowTitle().contains(QStringLiteral("NFC-e")))
                 falha(QStringLiteral("o quadro principal fora do modo NFC-e: ") + principal()->windowTitle());
             principal()->acao(QStringLiteral("MenCadDocFiscal"))->trigger();
         }},
    };
    dia << emissor("65", "001", true, g_pfx, QLatin1String(kSenhaPfx));
    dia << emissor("55", "002", false, g_pfx, QLatin1String(kSenhaPfx));
    dia << QList<Passo>{
        {QStringLiteral("emissores gravados: fecha Documentos fiscais"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
             return modal("FrmCadDocFiscal")() && b && b->isEnabled();
         },
         [] { fecha(QApplication::activeModalWidget()); }},
        {QStringLiteral("abre a venda"), [semModal] { return semModal() && !janela<QWidget>("FrmCadDocFiscal"); },
         [] { principal()->acao(QStringLiteral("MenMovVenda"))->trigger(); }},
        {QStringLiteral("venda aberta: bipa 000001"), [] { return vendaProntaParaBipar(); },
         [] { bipa(QStringLiteral("000001")); }},
        {QStringLiteral("59,90: bipa 000002"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("59,90"); },
         [] { bipa(QStringLiteral("000002")); }},
        {QStringLiteral("149,70: bipa 000001 outra vez"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("149,70"); },
         [] { bipa(QStringLiteral("000001")); }},
        {QStringLiteral("209,60: bipa 000003"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("209,60"); },
         [] { bipa(QStringLiteral("000003")); }},
        {QStringLiteral("259,50: F3 altera a bermuda"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("259,50"); }, [] { tecla(Qt::Key_F3); }},
        {QStringLiteral("item da venda: duas bermudas"), modal("FrmMovVendaProduto"),
         [] {
             vaiAoCampo("CEQuantidade");
             tecla(Qt::Key_A, Qt::ControlModifier);
             digita(QStringLiteral("2"));
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("309,40: a calça sai com F4"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("309,40"); },
         [] {
             // The cashier walks the grid up to the trousers.
             TFrmMovVendaNotaFiscal *v = venda();
             for (int i = 0; i < 4
                             && v->Rules().CDSItens().FieldByName(QStringLiteral("PRO_CCP"))->AsString()
                                    != QLatin1String("000002");
                  ++i)
                 tecla(Qt::Key_Up);
             tecla(Qt::Key_F4);
         }},
        {QStringLiteral("219,60: F8 pagamento"),
         [] { return vendaProntaParaBipar() && totalNaVenda() == QLatin1String("219,60"); },
         [] {
             cabeNaTela(QStringLiteral("Vendas"));
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("condição de pagamento: A VISTA CARTAO"), modal("FrmMovVendaCondicao"),
         [] {
             cabeNaTela(QStringLiteral("Condição de Pagto"));
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Return);
         }},
        {QStringLiteral("pagamento: 15% de desconto, acima do limite da condição"), modal("FrmMovVendaPagtoNotaFiscal"),
         [] {
             cabeNaTela(QStringLiteral("Pagamento"));
             if (parcelas() != QStringList{QStringLiteral("219,60 Cartão")})
                 falha(QStringLiteral("pagamento sem a parcela de 219,60 no cartão: %1")
                           .arg(parcelas().join(QLatin1Char('|'))));
             substitui("DBEPerDesconto", QStringLiteral("15"));
             tecla(Qt::Key_Tab);
         }},
        {QStringLiteral("desconto recusado: o pagamento como antes, 5%"),
         [] {
             return caixasCom(QStringLiteral("O valor de desconto é maior do que o permitido na condição de pagamento"))
                        == 1
                    && modal("FrmMovVendaPagtoNotaFiscal")();
         },
         [] {
             if (parcelas() != QStringList{QStringLiteral("219,60 Cartão")})
                 falha(QStringLiteral("o desconto recusado deixou as parcelas %1")
                           .arg(parcelas().join(QLatin1Char('|'))));
             substitui("DBEPerDesconto", QStringLiteral("5"));
             tecla(Qt::Key_Tab);
         }},
        {QStringLiteral("5% de desconto, 208,62: F6 à parcela e F2 divide a entrada"),
         [] {
             return modal("FrmMovVendaPagtoNotaFiscal")() && parcelas() == QStringList{QStringLiteral("208,62 Cartão")};
         },
         [] {
             tecla(Qt::Key_F6);
             tecla(Qt::Key_F2);
         }},
        {QStringLiteral("entrada dividida: a primeira em dinheiro"),
         [] { return modal("FrmMovVendaPagtoNotaFiscal")() && parcelas().size() == 2; },
         [] { formaDaPrimeiraParcela(Qt::Key_D, QStringLiteral("Dinheiro")); }},
        {QStringLiteral("a primeira em dinheiro: 100,00"),
         [] { return parcelas().value(0).endsWith(QLatin1String(" Dinheiro")) && !QApplication::activePopupWidget(); },
         [] { valorDaPrimeiraParcela(QStringLiteral("100,00")); }},
        {QStringLiteral("100,00 em dinheiro e 108,62 no cartão: F8"),
         [] {
             return modal("FrmMovVendaPagtoNotaFiscal")()
                    && parcelas() == QStringList{QStringLiteral("100,00 Dinheiro"), QStringLiteral("108,62 Cartão")};
         },
         [] { tecla(Qt::Key_F8); }},
        {QStringLiteral("cartões: a rede e F8"), modal("FrmMovVendaPagtoMultiCartao"),
         [] {
             cabeNaTela(QStringLiteral("Pagamento com múltiplos cartões"));
             QWidget *m = QApplication::activeModalWidget();
             auto *rede = m->findChild<QComboBox *>(QStringLiteral("DBCRede"));
             auto *valor = m->findChild<QLineEdit *>(QStringLiteral("DBEValor"));
             if (!rede || rede->count() == 0 || !valor || valor->text() != QLatin1String("108,62"))
                 falha(QStringLiteral("cartões: rede %1, valor \"%2\"")
                           .arg(rede ? rede->currentText() : QString(), valor ? valor->text() : QString()));
             if (rede)
                 rede->setFocus();
             tecla(Qt::Key_F8);
         }},
        {QStringLiteral("finaliza venda: o emissor da NFC-e e F12"), modal("FrmMovVendaDocFiscalNotaFiscal"),
         [] {
             cabeNaTela(QStringLiteral("Finaliza venda"));
             auto *doc = qobject_cast<QLineEdit *>(filho("DBEDocFiscal"));
             if (!doc || doc->text() != QLatin1String("1"))
                 falha(QStringLiteral("Finaliza venda propõe o emissor \"%1\"").arg(doc ? doc->text() : QString()));
             // The authority stops answering: its connections wait, unread, until it runs again.
             if (g_semResposta)
                 ::kill(pid_t(g_pidAutoridade), SIGSTOP);
             tecla(Qt::Key_F12);
         }},
        {QStringLiteral("Geração e Impressão da NFC-e: F9 envia a nota"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
             return modal("FrmMovNotaFiscalNFCe")() && b && b->isEnabled();
         },
         [] {
             cabeNaTela(QStringLiteral("Geração e Impressão da NFC-e"));
             tecla(Qt::Key_F9);
         }},
        imprimeDanfce(QStringLiteral("DANFCE na tela: imprime"), g_danfce),
        {g_semResposta ? QStringLiteral("NFC-e em contingência: Esc sai da venda")
                       : QStringLiteral("NFC-e autorizada: Esc sai da venda"),
         [] {
             TFrmMovVendaNotaFiscal *v = venda();
             QWidget *m = QApplication::activeModalWidget();
             return v && (!m || m == v) && itensNaVenda() == 0;
         },
         [] {
             if (!venda()->LblMensagem->text().contains(QStringLiteral("208,62")))
                 falha(QStringLiteral("a venda diz \"%1\"").arg(venda()->LblMensagem->text()));
             tecla(Qt::Key_Escape);
         }},
    };
    if (g_semResposta) {
        // The authority answers again: the console of the menu sends the contingency note and
        // settles the key that went unanswered.
        dia << QList<Passo>{
            {QStringLiteral("venda fechada: a autoridade volta, Geração e Impressão da NFC-e"),
             [semModal] { return semModal() && !venda(); },
             [] {
                 ::kill(pid_t(g_pidAutoridade), SIGCONT);
                 QAction *console = principal()->acao(QStringLiteral("MenMovNotaFiscalNFCe"));
                 if (!console->isVisible() || !console->isEnabled())
                     falha(QStringLiteral("o menu sem \"Geração e Impressão da NFC-e\""));
                 console->trigger();
             }},
            {QStringLiteral("a nota em contingência na lista: F9 a envia"),
             [] {
                 auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
                 return modal("FrmMovNotaFiscalNFCe")() && b && b->isEnabled();
             },
             [] { tecla(Qt::Key_F9); }},
            imprimeDanfce(QStringLiteral("autorizada: o DANFCE outra vez, imprime"), g_danfceEnviada),
            {QStringLiteral("encerra o programa"),
             [semModal] { return semModal() && !janela<QWidget>("FrmMovNotaFiscalNFCe"); },
             [] {
                 // Asked once, on the wait; the second run had the authority's answers.
                 if (caixasCom(QStringLiteral("A SEFAZ não respondeu. Deseja emitir a NFC-e em contingência off-line?"))
                     != 1)
                     falha(QStringLiteral("a contingência não foi oferecida uma vez"));
                 principal()->close();
             }},
        };
        return dia;
    }
    dia << QList<Passo>{
        {QStringLiteral("venda fechada: Nota fiscal"), [semModal] { return semModal() && !venda(); },
         [] { principal()->acao(QStringLiteral("MenNotaFiscalNFCe"))->trigger(); }},
        {QStringLiteral("notas fiscais: F4 anula a NFC-e"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnExclui"));
             return modal("FrmMovNotaFiscal")() && b && b->isEnabled();
         },
         [] {
             cabeNaTela(QStringLiteral("Notas fiscais"));
             filho("BtnExclui")->setFocus();
             tecla(Qt::Key_F4);
         }},
        {QStringLiteral("cancelamento da NFC-e: a justificativa e F8"),
         [] { return filho("EdtJustificativa") != nullptr; },
         [] {
             cabeNaTela(QStringLiteral("Cancelamento de NFC-e"));
             escreve(filho("EdtJustificativa"), QStringLiteral("cliente desistiu da compra"));
             tecla(Qt::Key_F8);
         }},
        // The NF-e to a company customer, typed in the fiscal note editor of the same screen.
        {QStringLiteral("NFC-e cancelada: F2 inclui a NF-e"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
             return modal("FrmMovNotaFiscal")() && b && b->isEnabled() && !filho("EdtJustificativa");
         },
         [] {
             filho("BtnInclui")->setFocus();
             tecla(Qt::Key_F2);
         }},
        {QStringLiteral("NF-e: o emissor do modelo 55, a operação, o CFOP e o cliente"),
         [] {
             QWidget *c = filho("DBEDocFiscal");
             auto *t = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             return modal("FrmMovNotaFiscal")() && c && c->isVisible() && c->isEnabled() && t
                    && t->CDSCadastro->State() == dsInsert;
         },
         [] {
             substitui("DBEDocFiscal", QStringLiteral("2"));
             tecla(Qt::Key_Tab);
             substitui("DBEOpComercial", QStringLiteral("1"));
             tecla(Qt::Key_Tab);
             substitui("DBECfop", QStringLiteral("5102"));
             tecla(Qt::Key_Tab);
             if (auto *tipo = qobject_cast<QComboBox *>(filho("DBCTipoColaborador"))) {
                 tipo->setFocus();
                 tipo->setCurrentIndex(tipo->findText(QStringLiteral("CNPJ")));
             }
             substitui("DBEColaborador", QStringLiteral("11444777000161"));
             tecla(Qt::Key_Tab);
             aperta(qobject_cast<QAbstractButton *>(filho("BtnOutrosInclui")), Qt::Key_F2);
         }},
        {QStringLiteral("NF-e: três camisetas a 59,90"),
         [] {
             QWidget *c = filho("DBEProduto");
             return modal("FrmMovNotaFiscal")() && c && c->isVisible() && c->isEnabled();
         },
         [] {
             substitui("DBEProduto", QStringLiteral("000001"));
             tecla(Qt::Key_Tab);
             substitui("DBEQuantidade", QStringLiteral("3"));
             tecla(Qt::Key_Tab);
             substitui("DBEUnitario", QStringLiteral("59,90"));
             tecla(Qt::Key_Tab);
             aperta(qobject_cast<QAbstractButton *>(filho("BtnOutrosGrava")), Qt::Key_F8);
         }},
        {QStringLiteral("NF-e: F8 grava a nota"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnOutrosInclui"));
             return modal("FrmMovNotaFiscal")() && b && b->isEnabled();
         },
         [] { aperta(qobject_cast<QAbstractButton *>(filho("BtnGrava")), Qt::Key_F8); }},
        {QStringLiteral("NF-e gravada: a lista vai à NF-e"),
         [] {
             auto *t = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             return modal("FrmMovNotaFiscal")() && t && t->CDSCadastro->State() == dsBrowse;
         },
         [] {
             // The list stands on the counter's issuer: the cashier goes back to the search (Esc),
             // clears the issuer filter, searches again (F12) and walks down to the new note.
             auto *t = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             if (t->PagPrincipal->currentWidget() != t->TabPesquisa)
                 tecla(Qt::Key_Escape);
             if (auto *doc = qobject_cast<QLineEdit *>(filho("EdtDocFiscal")); doc && doc->text() != QLatin1String("1"))
                 falha(QStringLiteral("a lista das notas filtra o emissor \"%1\"").arg(doc->text()));
             substitui("EdtDocFiscal", QString());
             tecla(Qt::Key_Delete);
             tecla(Qt::Key_F12);
             QWidget *lista = filho("DBGPesquisa");
             if (lista)
                 lista->setFocus();
             for (int i = 0;
                  i < 3 && t->CDSCadastro->FieldByName(QStringLiteral("NFS_MOD"))->AsString() != QLatin1String("55");
                  ++i)
                 tecla(Qt::Key_Down);
         }},
        {QStringLiteral("NF-e na lista: F9 a gera"),
         [] {
             auto *t = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget());
             auto *b = qobject_cast<QPushButton *>(filho("BtnImprime"));
             return modal("FrmMovNotaFiscal")() && t
                    && t->CDSCadastro->FieldByName(QStringLiteral("NFS_MOD"))->AsString() == QLatin1String("55") && b
                    && b->isEnabled();
         },
         [] {
             filho("BtnImprime")->setFocus();
             tecla(Qt::Key_F9);
         }},
        {QStringLiteral("Geração e Impressão da NF-e: F9 envia a nota"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnGrava"));
             return modal("FrmMovNotaFiscalNFe")() && b && b->isEnabled();
         },
         [] {
             cabeNaTela(QStringLiteral("Geração e Impressão da NF-e"));
             tecla(Qt::Key_F9);
         }},
        {QStringLiteral("DANFE na tela: fecha"), modal("FrmPreviewRelatorio"),
         [] { aperta(qobject_cast<QAbstractButton *>(filho("BtnFechar"))); }},
        {QStringLiteral("NF-e autorizada: fecha Notas fiscais"),
         [] {
             auto *b = qobject_cast<QPushButton *>(filho("BtnInclui"));
             return modal("FrmMovNotaFiscal")() && b && b->isEnabled();
         },
         [] { fecha(QApplication::activeModalWidget()); }},
        {QStringLiteral("encerra o programa"),
         [semModal] { return semModal() && !janela<QWidget>("FrmMovNotaFiscal"); }, [] { principal()->close(); }},
    };
    return dia;
}

void ondeEstava()
{
    // The run ends here: the authority goes with it.
    paraAutoridade(g_pidAutoridade);
    if (TFrmMovVendaNotaFiscal *v = venda())
        std::fprintf(stderr, "  venda: total \"%s\", itens %d, mensagem \"%s\"\n", qPrintable(v->LblTotal->text()),
                     itensNaVenda(), qPrintable(v->LblMensagem->text()));
    // The list and the fields of the window in front.
    if (auto *t = qobject_cast<TFrmCadastro *>(QApplication::activeModalWidget()); t && t->CDSCadastro->Active())
        std::fprintf(stderr, "  lista: %d registro(s), no %d (%s), estado %d, página %s, consulta %s\n",
                     t->CDSCadastro->RecordCount(), t->CDSCadastro->RecNo(),
                     qPrintable(t->CDSCadastro->FieldByName(QStringLiteral("NFS_COD"))->AsString() + QLatin1Char('/')
                                + t->CDSCadastro->FieldByName(QStringLiteral("NFS_MOD"))->AsString()),
                     int(t->CDSCadastro->State()), qPrintable(t->PagPrincipal->currentWidget()->objectName()),
                     t->BtnConsulta && t->BtnConsulta->isVisible() ? "visível" : "oculta");
    if (QWidget *m = QApplication::activeModalWidget())
        for (const QLineEdit *e : m->findChildren<QLineEdit *>())
            if (e->isVisible() && !e->objectName().isEmpty())
                std::fprintf(stderr, "  campo %s: \"%s\"%s\n", qPrintable(e->objectName()), qPrintable(e->text()),
                             e->isEnabled() ? "" : " (desabilitado)");
    // What the note consoles said.
    if (auto *o = janela<QTextEdit>("REOcorrencia"))
        std::fprintf(stderr, "  ocorrências: %s\n", qPrintable(o->toPlainText()));
}

void comeca()
{
    g_respondeSim = {QStringLiteral("Deseja sair da venda?"), QStringLiteral("Abandonar sessão do sistema?"),
                     QStringLiteral("Confirma a exclusão?"), QStringLiteral("Deseja dividir a entrada?"),
                     QStringLiteral("Deseja Cancelar a Nota Fiscal?")};
    // The console's question after the wait: "<why> ... A SEFAZ não respondeu. Deseja emitir ...?"
    if (g_semResposta)
        g_respondeSim << QStringLiteral("Tempo esgotado na comunicação com o servidor");
    // Each step is a window or an answer of the authority on the loopback: a minute is plenty.
    CaixaTeste::comeca(roteiro, ondeEstava, 60000);
}

// The day's ledgers: the database's (a process of its own), the authority's and the DANFCE's.
void confere(const QString &dados)
{
    QProcess base;
    base.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    base.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--base"), dados + QStringLiteral("Zelto/vezidazozo/ViduRID.fdb")});
    if (!base.waitForFinished(60000) || base.exitCode() != 0)
        falha(QStringLiteral("a base não tem o dia"));
    const QStringList chaves = QString::fromLatin1(base.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString chave = chaves.value(0).trimmed();
    // Without the authority the NFC-e is number 2 issued offline (9); number 1's key went unanswered.
    const QString nfce = g_semResposta ? QStringLiteral("0{8}29") : QStringLiteral("0{8}11");
    if (!QRegularExpression(QStringLiteral("^35\\d{4}1122233300018165001%1\\d{9}$").arg(nfce)).match(chave).hasMatch())
        falha(QStringLiteral("chave da NFC-e: ") + chave);
    const QString chaveNFe = g_semResposta ? QString() : chaves.value(1).trimmed();
    const QStringList semResposta = g_semResposta ? chaves.value(1).trimmed().split(QLatin1Char('|')) : QStringList();
    const QString enviada = semResposta.value(0);
    if (!g_semResposta
        && !QRegularExpression(QStringLiteral("^35\\d{4}11222333000181550020{8}11\\d{9}$")).match(chaveNFe).hasMatch())
        falha(QStringLiteral("chave da NF-e: ") + chaveNFe);
    if (g_semResposta
        && !QRegularExpression(QStringLiteral("^35\\d{4}11222333000181650010{8}11\\d{9}$")).match(enviada).hasMatch())
        falha(QStringLiteral("chave enviada sem resposta: ") + chaves.value(1));

    // The authority authorised one note per number, and these.
    const auto linhas = [](const QString &arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                           : QStringList();
    };
    const QString autoridade = dados + QStringLiteral("Zelto/autoridade/");
    const QStringList decisoes = linhas(autoridade + QStringLiteral("decisoes.txt"));
    QHash<QString, int> autorizadas; // by model, series and number
    for (const QString &d : decisoes)
        if (d.section(QLatin1Char(' '), 1, 1) == QLatin1String("100"))
            ++autorizadas[d.section(QLatin1Char(' '), 0, 0).mid(20, 14)];
    if (autorizadas.value(chave.mid(20, 14)) != 1 || decisoes.filter(chave + QStringLiteral(" 100 ")).size() != 1
        || (!g_semResposta && decisoes.filter(chaveNFe + QStringLiteral(" 100 ")).size() != 1))
        falha(QStringLiteral("decisões da autoridade:\n") + decisoes.join(QLatin1Char('\n')));
    for (auto i = autorizadas.cbegin(); i != autorizadas.cend(); ++i)
        if (i.value() != 1)
            falha(QStringLiteral("a autoridade autorizou %1 notas do número %2").arg(i.value()).arg(i.key()));
    const QStringList eventos = linhas(autoridade + QStringLiteral("eventos.txt"));
    if (!g_semResposta && eventos.filter(chave).filter(QStringLiteral("110111")).size() != 1)
        falha(QStringLiteral("eventos da autoridade:\n") + eventos.join(QLatin1Char('\n')));
    if (g_semResposta) {
        // Number 1 is accounted for as the database says: the key the authority got and authorised
        // cancelled by substitution, or, never received, its number voided under the protocol kept.
        const QString situacao = semResposta.value(1), protocolo = semResposta.value(2);
        const QStringList livro = linhas(autoridade + QStringLiteral("livro.txt"));
        const bool substituida = situacao == QLatin1String("C")
                                 && decisoes.filter(enviada + QStringLiteral(" 100 ")).size() == 1
                                 && eventos.filter(enviada).filter(QStringLiteral("110112")).size() == 1;
        const bool inutilizada = situacao == QLatin1String("I") && decisoes.filter(enviada).isEmpty()
                                 && livro.filter(QStringLiteral("I 11222333000181 65 1 1 1 ") + protocolo).size() == 1;
        if (!substituida && !inutilizada)
            falha(QStringLiteral("o número 1 sem conta (%1):\n%2\n%3\n%4")
                      .arg(chaves.value(1), decisoes.join(QLatin1Char('\n')), eventos.join(QLatin1Char('\n')),
                           livro.join(QLatin1Char('\n'))));
    }

    // The DANFCE the cashier printed: the shop, the items, the sums, the payment, the key, the
    // protocol; offline, the contingency text instead of the protocol, and the protocol on the
    // one printed once the authority answered.
    const auto le = [](const QString &pdf) {
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!texto.waitForFinished(30000) || texto.exitCode() != 0) {
            falha(QStringLiteral("DANFCE não impresso (pdftotext, de poppler-utils, lê o PDF): ") + pdf);
            return QString();
        }
        return QString::fromUtf8(texto.readAllStandardOutput());
    };
    const QString contingencia = QStringLiteral("Danfce em contingência - Impresso em decorrência");
    const QString protocolo = QStringLiteral("Protocolo de autorização: \\d{15}");
    QList<std::pair<QString, QStringList>> impressos{{g_danfce, {g_semResposta ? contingencia : protocolo}}};
    if (g_semResposta)
        impressos << std::pair<QString, QStringList>{g_danfceEnviada, {contingencia, protocolo}};
    for (const auto &[pdf, proprios] : std::as_const(impressos)) {
        const QString danfce = le(pdf);
        if (danfce.isEmpty())
            continue;
        for (const QString &padrao :
             QStringList{QStringLiteral("LOJA EMULADA LTDA"), QStringLiteral("CNPJ: 11222333000181"),
                         QStringLiteral("BERMUDA"), QStringLiteral("2,0000 UN x 59,9000 +119,80"),
                         QStringLiteral("Valor total R\\$ +219,60"), QStringLiteral("Descontos R\\$ +10,98"),
                         QStringLiteral("Valor a Pagar R\\$ +208,62"),
                         QStringLiteral("Tributos Totais Incidentes \\(Lei Federal"), QStringLiteral("12.741/2012\\): R\\$ [1-9]"),
                         QStringLiteral("Dinheiro +100,00"), QStringLiteral("Cartão de Crédito +108,62"),
                         QStringLiteral("NFC-e nº 00000000%1 Série 1").arg(g_semResposta ? 2 : 1),
                         QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")}
                 + proprios)
            if (!danfce.contains(QRegularExpression(padrao)))
                falha(QStringLiteral("o DANFCE não tem \"%1\":\n%2").arg(padrao, danfce));
        if (!QString(danfce).remove(QLatin1Char(' ')).contains(chave))
            falha(QStringLiteral("o DANFCE sem a chave ") + chave);
        if (!proprios.contains(protocolo) && danfce.contains(QRegularExpression(protocolo)))
            falha(QStringLiteral("o DANFCE em contingência com protocolo:\n") + danfce);
    }
}

} // namespace

// The database the day left, read by a fresh process (the program's exit has shut the embedded
// engine of this one down): the sale stored once with its payment, its one NFC-e authorised under
// the ledger's key and then cancelled, nothing left pending. Prints the NFC-e's key, then the
// NF-e's; without the authority, the key sent unanswered with how it was settled.
int confereBase(const QString &banco)
{
    try {
        FbDatabase::prepareEmbeddedEnvironment();
        FbDatabase db;
        FbConnectParams params;
        params.database = banco;
        db.attach(params);
        FbTransaction tr(db);
        const auto linha = [&tr](const QString &sql) {
            QStringList l;
            FbStatement st(tr, sql);
            st.execute();
            if (st.next())
                for (int i = 0; i < st.columnCount(); ++i)
                    l << st.value(i).toString().trimmed();
            st.close();
            return l.join(QLatin1Char('|'));
        };
        QList<std::pair<QString, QString>> esperado{
            {QStringLiteral("select count(*), cast(cast(sum(MOV_TOT) as numeric(15, 2)) as varchar(20)) from MOVIMENTO "
                            "where MOV_MOT = 1 and MOV_DTF is not null"),
             QStringLiteral("1|208.62")},
            {QStringLiteral("select list(MOP_FPA || ':' || cast(MOP_VLR as numeric(15, 2)), ' ') from (select MOP_FPA, "
                            "MOP_VLR from MOVIMENTOPARCELAS order by MOP_NRO)"),
             QStringLiteral("1:100.00 3:108.62")},
            {QStringLiteral(
                 "select list(PRO_CCP || 'x' || cast(MOI_QTD as integer), ' ') from (select PRO_CCP, MOI_QTD "
                 "from MOVIMENTOITENS join PRODUTO on PRO_COD = MOI_PRO order by PRO_CCP)"),
             QStringLiteral("000001x2 000003x2")},
            {QStringLiteral("select count(*) from NOTAVENDAPENDENTE"), QStringLiteral("0")},
        };
        const QString nfce = QStringLiteral(
            "select count(*), min(NFS_NRO), min(NFS_STS), min(NFS_SIT), min(NFS_TGN), "
            "cast(cast(min(NFS_TON) as numeric(15, 2)) as varchar(20)), count(NFS_MOV), count(NFS_PTC) from NOTAFISCAL "
            "where NFS_MOD = '65'");
        const QString emissores = QStringLiteral(
            "select list(DOF_MOD || ':' || DOF_SER || ':' || coalesce(DOF_NRA, 0) || ':' || trim(DOF_CER), ' ') from "
            "(select * from DOCUMENTOFISCAL order by DOF_MOD desc)");
        if (g_semResposta)
            esperado << QList<std::pair<QString, QString>>{
                // The sale's one valid note: issued offline under the series' next number, then sent
                // and authorised (3, normal form 1 again) with its protocol, still the sale's.
                {nfce, QStringLiteral("1|2|3|A|1|208.62|1|1")},
                // The key sent unanswered under number 1, settled with the authority's protocol.
                {QStringLiteral("select count(*), min(NCP_NRO), count(NCP_SIT), count(NCP_PTC), min(NCP_NFS) - "
                                "(select min(NFS_COD) from NOTAFISCAL) from NFCECHAVEPENDENTE"),
                 QStringLiteral("1|1|1|1|0")},
                {QStringLiteral("select count(*) from NOTAFISCAL where NFS_MOD = '55'"), QStringLiteral("0")},
                {emissores, QStringLiteral("65:001:2:LOJA 55:002:0:LOJA")},
            };
        else
            esperado << QList<std::pair<QString, QString>>{
                // The NFC-e cancelled (4), inactive and let go of the sale, as the cancellation leaves a note.
                {nfce, QStringLiteral("1|1|4|I|1|208.62|0|1")},
                // The NF-e: authorised (3), to the company customer, three pieces at 59,90.
                {QStringLiteral("select count(*), min(NFS_NRO), min(NFS_STS), min(NFS_TPC), min(NFS_INC), "
                                "cast(cast(min(NFS_TON) as numeric(15, 2)) as varchar(20)), (select count(*) from "
                                "NOTAFISCALITENS join NOTAFISCAL N on N.NFS_COD = NFI_NFS where N.NFS_MOD = '55' and "
                                "NFI_QTD = 3) from NOTAFISCAL where NFS_MOD = '55'"),
                 QStringLiteral("1|1|3|CNPJ|11444777000161|179.70|1")},
                {QStringLiteral("select count(*) from NFCECHAVEPENDENTE"), QStringLiteral("0")},
                {emissores, QStringLiteral("65:001:1:LOJA 55:002:1:LOJA")},
            };
        for (const auto &[sql, valor] : esperado)
            if (const QString visto = linha(sql); visto != valor)
                falha(QStringLiteral("base: %1\n  esperado %2, visto %3").arg(sql, valor, visto));
        // Every note and event the shop keeps is the one the authority took: the official schema
        // and its signature.
        {
            FbStatement docs(tr,
                             QStringLiteral("select NFE_NFS, NFE_XML, NFE_XMC from NOTAFISCALNFE order by NFE_NFS"));
            docs.execute();
            int guardados = 0;
            while (docs.next())
                for (int i = 1; i <= 2; ++i) {
                    const QString xml = docs.value(i).toString();
                    if (xml.trimmed().isEmpty())
                        continue;
                    ++guardados;
                    if (const QString f = TestSupport::verificaDocumentoFiscal(xml); !f.isEmpty())
                        falha(QStringLiteral("base: documento guardado da nota %1: %2")
                                  .arg(docs.value(0).toInt())
                                  .arg(f));
                }
            docs.close();
            if (guardados == 0)
                falha(QStringLiteral("base: nenhum documento fiscal guardado"));
        }
        std::printf("%s\n", qPrintable(linha(QStringLiteral("select NFS_CHA from NOTAFISCAL where NFS_MOD = '65'"))));
        std::printf("%s\n", qPrintable(linha(g_semResposta ? QStringLiteral("select NCP_CHA, NCP_SIT, NCP_PTC from "
                                                                            "NFCECHAVEPENDENTE")
                                                           : QStringLiteral("select NFS_CHA from NOTAFISCAL where "
                                                                            "NFS_MOD = '55'"))));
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
    g_semResposta = !qEnvironmentVariableIsEmpty("PDV_PRIMEIRANFCE_SEMRESPOSTA");
    if (argc == 3 && qstrcmp(argv[1], "--base") == 0) {
        TestSupport::useTestLockFolder();
        QCoreApplication app(argc, argv);
        return confereBase(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 2 && qstrcmp(argv[1], "--abertura") == 0) {
        g_abertura = true;
        int argc1 = 1;
        const int rc = vezidazozoMain(argc1, argv);
        return rc == 0 && g_falhas.isEmpty() ? 0 : 1;
    }
    TestSupport::useTestLockFolder();
    QTemporaryDir raiz(TestSupport::tempRoot() + QStringLiteral("/primeiranfce-XXXXXX"));
    for (const char *r : {"data", "user", "docs", "program"}) {
        QDir().mkpath(raiz.filePath(QString::fromLatin1(r)));
        qputenv(QByteArray("PDV_") + (QByteArray(r) == "docs" ? QByteArray("DOCUMENTS") : QByteArray(r).toUpper())
                    + "_ROOT",
                QFile::encodeName(raiz.filePath(QString::fromLatin1(r))));
    }
    qputenv("PDV_SYSTEM_NAME", "vezidazozo");
    qputenv("TMPDIR", QFile::encodeName(raiz.path()));
    // The shop's 1366x768 screen, which the offscreen platform takes from its configuration file.
    {
        QFile tela(raiz.filePath(QStringLiteral("tela.json")));
        if (!tela.open(QIODevice::WriteOnly)
            || tela.write(R"({"screens": [{"name": "loja", "x": 0, "y": 0, "width": 1366, "height": 768,
                                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   <= 0)
            falha(QStringLiteral("tela.json não gravado"));
        // Offscreen, unless run by hand on a display (QT_QPA_PLATFORM=xcb under Xvfb at 1366x768).
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(tela.fileName()));
    }
    // A machine whose own locale is the US one.
    qputenv("LC_ALL", "en_US.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    g_pfx = raiz.filePath(QStringLiteral("loja/LOJA.pfx"));
    g_danfce = raiz.filePath(QStringLiteral("danfce.pdf"));
    g_danfceEnviada = raiz.filePath(QStringLiteral("danfce-enviada.pdf"));

    // A station trying the contingency waits for the authority a few seconds, not the default 30,
    // through the NFC-e component's own file beside the program.
    // The example's own NFC-e file beside the program, as README puts it there: the DANFCE's
    // discount line.
    {
        QFile exemplo(qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QStringLiteral("/nfceConfig.ini"));
        QFile ini(raiz.filePath(QStringLiteral("program/nfceConfig.ini")));
        if (!exemplo.open(QIODevice::ReadOnly) || !ini.open(QIODevice::WriteOnly) || ini.write(exemplo.readAll()) <= 0
            || (g_semResposta && ini.write("[NFCE]\r\nTimeOut=5000\r\n") <= 0))
            falha(QStringLiteral("nfceConfig.ini não gravado"));
    }

    const auto roda = [](const QString &programa, const QStringList &argumentos, const QByteArray &entrada = {}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programa, argumentos);
        if (!entrada.isEmpty()) {
            p.write(entrada);
            p.closeWriteChannel();
        }
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            falha(QStringLiteral("%1 recusou: %2")
                      .arg(QFileInfo(programa).fileName(), argumentos.join(QLatin1Char(' '))));
    };
    const QString retaguarda = TestSupport::buildPath("PDV_RETAGUARDA");
    const QString autoridade = TestSupport::buildPath("PDV_AUTORIDADE");
    const QString exemplo = qEnvironmentVariable("PDV_RETAGUARDA_EXEMPLO") + QLatin1Char('/');
    {
        QCoreApplication preparo(argc, argv);
        // README's first steps: the installation, the first start, then the back office's part.
        roda(TestSupport::buildPath("PDV_INSTALA"), {QCoreApplication::applicationFilePath()});
        // A program folder that is not the build's: the installation puts the kits' dictionaries
        // and the system's data there.
        for (const char *pasta : {"NFe/Templates", "NFCe/Templates", "DadosSistema"})
            if (!QFileInfo(raiz.filePath(QStringLiteral("program/") + QLatin1String(pasta))).isDir())
                falha(QStringLiteral("a instalação não pôs a pasta %1 do programa").arg(QLatin1String(pasta)));
        roda(QCoreApplication::applicationFilePath(), {QStringLiteral("--abertura")});
        carregaLojaNfce([&](const QStringList &argumentos) { roda(retaguarda, argumentos); }, exemplo);
        roda(retaguarda, {QStringLiteral("abre-caixa"), QStringLiteral("--funcionario"), QStringLiteral("1"),
                          QStringLiteral("--valor"), QStringLiteral("100,00")});
        // The authority, left running: it says its port once its files are written.
        g_pidAutoridade = iniciaAutoridade(autoridade);
        // The shop's throw-away certificate, its password on the input.
        roda(autoridade, {QStringLiteral("certificado"), g_pfx}, QByteArray(kSenhaPfx) + '\n');
    }
    if (g_falhas.isEmpty()) {
        const int rc = vezidazozoMain(argc, argv);
        if (rc != 0)
            falha(QStringLiteral("o programa terminou com %1").arg(rc));
    }
    paraAutoridade(g_pidAutoridade);

    QCoreApplication fim(argc, argv);
    if (g_falhas.isEmpty())
        confere(raiz.filePath(QStringLiteral("data/")));
    std::fprintf(stderr, "caixas vistas:\n");
    for (const QString &c : std::as_const(g_caixas))
        std::fprintf(stderr, "  %s\n", qPrintable(c));
    if (!g_falhas.isEmpty()) {
        std::fprintf(stderr, "%d falha(s)\n", int(g_falhas.size()));
        return 1;
    }
    std::fprintf(stderr, "primeira NFC-e: tudo certo\n");
    return 0;
}
