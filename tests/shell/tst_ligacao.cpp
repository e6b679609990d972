// The main frame started as the program starts it: the program's factories, the data module on a
// copy of the upgraded database with the emulated printer, the fiscal services and the program's
// wiring. Each built screen opens through its menu item as a cashier would open it, each pending
// one shows its notice, and every service the screens' rules reach is there: a service the wiring
// left out fails here, not at a shop's till.
#include <access/senhagerenteautorizacao_rules.h>
#include <cloud/servidorftp.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <payment/movtefapi.h>
#include <payment/servicossaldo.h>
#include <shell/carregapropriedades.h>
#include <shell/ligacao.h>
#include <shell/mensagensprincipal.h>
#include <shell/principal.h>
#include <shell/servicoscadastro.h>
#include <shell/servicoscaixa.h>
#include <shell/servicosfechamento.h>
#include <shell/servicosfiscais.h>
#include <shell/servicospesvenda.h>
#include <shell/servicosvenda.h>
#include <shell/telaspendentes.h>

#include <cash/movopnaofiscal.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/log.h>
#include <core/scrambler.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/notas/movnotafiscal.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/movregistrospafecf.h>
#include <fiscal/paf/pdvead.h>
#include <fiscal/tributos/ecfvendasperiodo.h>
#include <framework/cadastro.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/ecfemulator.h>
#include <platform/nfecadastro/consultacadastro.h>
#include <receivables/movreceberdividirparcelas.h>
#include <receivables/movreceberocorrencia.h>
#include <registrations/cadfilial.h>
#include <registrations/movagendadortarefas.h>
#include <sale/movvenda.h>
#include <sale/movvenda_rules.h>
#include <sale/movvendanf.h>
#include <sale/movvendaproduto.h>
#include <sale/movvendaproduto_rules.h>
#include <sale/notafiscaldav.h>
#include <sale/ocorrencias.h>
#include <sale/produtopreco.h>
#include <schema/downloadcdn.h>
#include <schema/versaosistema.h>
#include <shell/cadpropriedade_rules.h>
#include <tests/support/messagerecorder.h>
#include <tests/support/sqlteste.h>
#include <tests/support/stubserver.h>
#include <tests/support/tempdatabase.h>
#include <tests/support/templatedatabase.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QToolButton>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <functional>
#include <optional>

namespace {

// What the wiring refused ("service not wired: ..."), caught on its way to the log.
QStringList g_recusas;
// Null until initTestCase installs capturaRecusas, hence the test before it is called. It is kept
// to pass messages on and to be put back in cleanupTestCase.
QtMessageHandler g_anterior = nullptr;

// Qt calls this for the messages logged while it is installed. The match is on the beginning of
// the text, so a message that merely quotes the phrase further on is not taken for a refusal. What
// is collected here is joined and reported by cleanup(), which fails the running test or data row.
void capturaRecusas(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (texto.startsWith(QLatin1String("service not wired: ")))
        g_recusas << texto;
    // Refusals are passed on too, not swallowed, so they stay visible in the ordinary output next
    // to the failure they cause.
    if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

// Every item of the frame's three menus that names a screen, with its caption.
void itensComTela(const ListaMenu &lista, QList<const ItemMenu *> &saida)
{
    // Depth first, a parent before its children; an item that names a screen is reported and its
    // children are still visited. The result holds pointers into the menu lists, so those lists
    // must outlive it. telasPendentesAvisam keeps the two fiscal menus in local variables for that
    // reason.
    for (const ItemMenu &i : lista) {
        // Items without a screen name, such as a heading that only groups others, are left out
        // themselves but not their children.
        if (!i.tela.isEmpty())
            saida << &i;
        itensComTela(i.filhos, saida);
    }
}

// The menu items whose screen or function the program has, and what the cashier meets first
// when choosing one: the form (closed at once), or the question (answered no) or notice.
// `preparo` is what the item needs to be on: "suporte" the maker-support mode, "dav" the pre-sale
// documents in use, "relatorio" a managerial report open on the printer, "lancamento" manual
// till operations allowed, "crediario" the shop's own credit. "capturarz" a capture of printed
// reductions in the data folder. "gerentelocal"/"gerenteremoto" a manager in the local/remote mode.
struct TelaConstruida {
    // The name of the data row in both tests that use the table. Several rows may share one item,
    // so this is what tells them apart in a failure.
    const char *linha;
    // The name by which frame.acao() finds the action. It is plain ASCII and read with fromLatin1,
    // unlike `mostrado`, whose accents need fromUtf8.
    const char *item;
    // The exact text that primeiroMostrado() must return: a kind, a colon and the title or
    // message. An empty string means that nothing may be shown at all. The prefix "tela: " has a
    // second use: telasCabemNaTela_data takes just the rows that begin with it, so another
    // spelling would silently drop a screen from the size check.
    const char *mostrado;
    // The default lets a row end after three values when the item needs no preparation. A new word
    // here has to be handled in telasConstruidasAbremPeloMenu and, for a row that shows a form, in
    // telasCabemNaTela too; an unknown word is ignored and the item is then met in its default
    // state.
    const char *preparo = "";
};

// Three tests read this table: one opens each row, one measures the rows that show a form, and
// telasPendentesAvisam requires a row for each menu item whose screen is no longer pending. A
// screen that gets built therefore fails that last test until it is added here.
const QList<TelaConstruida> &telasConstruidas()
{
    // Built once, at the first call. An item appears again when its result depends on the state:
    // MenTrocaSenha opens FrmTrocaSenha by default and for "gerenteremoto", but
    // FrmTrocaSenhaGerente for "gerentelocal". The \r characters belong to the messages compared.
    // "{pasta PAF}" is replaced at run time, since that folder lies under the temporary root of
    // the test.
    static const QList<TelaConstruida> lista{
        {"troca de senha", "MenTrocaSenha", "tela: FrmTrocaSenha"},
        {"troca de senha do gerente em modo local", "MenTrocaSenha", "tela: FrmTrocaSenhaGerente", "gerentelocal"},
        {"troca de senha do gerente em modo remoto", "MenTrocaSenha", "tela: FrmTrocaSenha", "gerenteremoto"},
        {"configurações", "MenCadConfigura", "tela: FrmCadPropriedade"},
        {"vendas", "MenMovVenda", "tela: FrmMovVenda"},
        {"venda com nota fiscal", "MenMovVendaNotaFiscal", "tela: FrmMovVendaNotaFiscal", "notafiscal"},
        {"produtos", "MenCadProduto", "tela: FrmCadProduto"},
        {"condições de pagamento", "MenCadCondicaoPagto", "tela: FrmCadCondicaoPagto"},
        {"pautas", "MenCadPauta", "tela: FrmCadPauta"},
        {"clientes", "MenCadCliente", "tela: FrmCadCliente"},
        {"funcionários", "MenCadFuncionario", "tela: FrmCadVendedor"},
        {"vendedores", "MenCadVendedor", "tela: FrmCadVendedor"},
        {"guias", "MenCadGuia", "tela: FrmCadGuia"},
        {"transportadoras", "MenCadTransportadora", "tela: FrmCadTransportadora"},
        {"fornecedores", "MenCadFornecedores", "tela: FrmCadFornecedor"},
        {"tabela de tributação", "MenCadTributacao", "tela: FrmCadTributacao"},
        {"NCM", "MenCadNCM", "tela: FrmCadNCM"},
        {"CFOP", "MenCadCfop", "tela: FrmCadCfop"},
        {"informações fiscais", "MenCadInformacaoFiscal", "tela: FrmCadInformacaoFiscal"},
        {"filial", "menCadFilial", "tela: FrmCadFilial"},
        {"documentos fiscais", "MenCadDocFiscal", "tela: FrmCadDocFiscal"},
        {"operações comerciais", "MenCadOperacaoComercial", "tela: FrmCadOperacaoComercial"},
        {"atualiza MAC no DAV", "MenFerAtualizaMACDAV", "", "suporte"},
        {"atualizações", "MenAtualizacoes", "confirmação: Necessário estar conectado na internet, deseja continuar?"},
        {"menu", "MenMenu", "tela: FrmFerMenu"},
        {"sobre", "MenAjuSobre", "tela: FrmSobre"},
        {"senha gerente", "MenAjuSenhaGerente", "pergunta: Digite a senha do gerente:"},
        {"senha zelto", "MenAjuSenhaZelto", "pergunta: Digite a senha da Zelto:"},
        {"suporte remoto", "MenAjuSuporteRemoto", "informação: Suporte remoto não foi encontrado no local padrão!"},
        {"LX", "MenLX", "confirmação: Deseja imprimir a Leitura X (LX)?"},
        {"parâmetros de configuração", "MenParametroConfiguracao", ""},
        {"identificação do PAF-ECF", "MenIdentificaodoPAFECF", ""},
        {"RZ", "MenRZ", "confirmação: Deseja imprimir a Redução Z (RZ)?"},
        {"registros do PAF-ECF", "MenRegistrosPAFECF", "tela: FrmRegistrosPAFECF"},
        {"Bloco X estoque", "MenFISCOESTOQUE", ""},
        {"Bloco X redução Z", "MenEnvioaoFISCOREDUCAOZ", ""},
        {"manutenção Bloco X", "MenFerBlocoX", "tela: FrmFerBlocoX", "suporte"},
        {"totalizadores PAF", "MenTotalizadoresPAF", "tela: FrmFerTotalizadoresPAF"},
        {"registros do PAF-NFC-e", "MenRegistrosdoPAFNFCe", "tela: FrmRegistrosPAFECF", "nfce"},
        {"cancela cupom sem cupom", "MenCancelaCupom",
         "informação: É Permitido cancelar apenas o último documento emitido!"},
        {"cancela relatório gerencial", "MenCancelaCupomNaoFiscal", "", "relatorio"},
        {"índice técnico", "MenTabIndiceTecnicoProducao",
         "informação: Este PAF-ECF não executa funções de baixa de estoque com \rbase em índices técnicos de "
         "produção, não podendo ser \rutilizado por estabelecimento que necessite deste recurso."},
        {"DAVs emitidos", "MenDAVEmitidos", "informação: Função não suportada pelo modelo de ECF utilizado", "dav"},
        {"DAV", "MenMovDocumentoAuxiliarVenda", "tela: FrmMovVendaDAV", "dav"},
        {"devolução de venda", "MenMovDevolucaoVenda", "tela: FrmMovOutrosMovtos"},
        {"caixas", "MenMovCaixa", "tela: FrmMovCaixa"},
        {"contas a receber", "MenMovReceber", "tela: FrmMovReceber", "crediario"},
        {"agendador de tarefas", "MenMovAgendadorTarefas", "tela: FrmMovAgendadorTarefas"},
        {"suprimento", "MenMovSuprimento", "tela: FrmMovOpNaoFiscal", "lancamento"},
        {"sangria", "MenMovSangria", "tela: FrmMovOpNaoFiscal", "lancamento"},
        {"pagamento", "MenMovPagamento", "tela: FrmMovOpNaoFiscal", "lancamento"},
        {"recebimento", "MenMovRecebimento", "tela: FrmMovOpNaoFiscal", "lancamento"},
        {"console da NFC-e", "MenMovNotaFiscalNFCe", "tela: FrmMovNotaFiscalNFCe", "nfce"},
        {"manutenção de notas fiscais", "MenMovNotaFiscal", "tela: FrmMovNotaFiscal", "notafiscal"},
        {"notas fiscais da NFC-e", "MenNotaFiscalNFCe", "tela: FrmMovNotaFiscal", "nfce"},
        {"modelo do DANFCE sem nota", "MenFerConfiguraDANFENfce",
         "informação: O modelo do DANFCE abre com uma NFC-e emitida: emita a primeira NFC-e por um documento fiscal "
         "com certificado válido e tente novamente.",
         "suporte"},
        {"modelo do DANFE sem nota", "MenConfiguraDANFENfe", "", "suporte"},
        {"Check Express", "MenConCheckExpress", "tela: FrmConChequeExpress", "checkexpress"},
        {"contratos de cartão", "MenCadContratoCartao", "tela: FrmCadContratoCartao", "cartao"},
        {"TEF API - funções administrativas", "MenFerTefAPI", ""},
        {"TEF - funções administrativas", "MenFerTef", ""},
        {"inclui redução Z", "MenFerIncluiReduoZ", "tela: FrmRelIncluiReducaoZ", "suporte"},
        {"recupera redução Z", "RecuperaReduoZ1", "informação: OK", "capturarz"},
        {"meios de pagamento", "MenMeiosdePagto", "tela: FrmEcfMeioPagamento"},
        {"vendas por ECF", "MenRelVendasPorEcf", "tela: FrmEcfRelProdutos"},
        {"Sintegra", "MenRelSintegra", "tela: FrmRelSintegra"},
        {"vendas do período", "MenVendasNoPeriodo", "tela: FrmEcfVendasPeriodo"},
        {"histórico cartão presente", "MenConCartaoPresente", "tela: FrmConCartaoPresente", "cartaopresente"},
        {"histórico do cliente", "MenConHistoricoCliente", "tela: FrmConHistoricoCliente"},
        {"estoque consignado", "MenConEstoqueConsignado", "tela: FrmConEstoqueConsignado"},
        {"atualiza bloqueio", "MenFerAtualizaListaNegra", "tela: FrmFerAtualizaListaNegra"},
        {"vendas por CPF/CNPJ", "MenVendasCNPJ", "tela: FrmMovVendasCNPJ"},
        {"vendas por CPF/CNPJ na NFC-e", "MenVendasIdentificadaspeloCPFCNPJ", "tela: FrmMovVendasCNPJ", "nfce"},
        {"LMF", "MenLMF", "tela: FrmEcfLeituraMemoriaFiscal"},
        {"espelho MFD", "MenEspelhoMFD", "tela: FrmEcfMemoriaFitaDetalhe"},
        {"Arq. MF", "MenArqMF", "informação: Arq. MF gerado com sucesso!\rArquivo gerado em: {pasta PAF}"},
        {"Arq. MFD", "MenArqMFD", "informação: Arq. MFD gerado com sucesso!\rArquivo gerado em: {pasta PAF}"},
        {"programa alíquota", "MenProgAliquota", "tela: FrmEcfCargaAliquotas"},
        {"programa forma de pagamento", "MenProgFormaPagamento", "tela: FrmEcfCargaFormas"},
        {"programa comprovante não fiscal", "MenProgComprovanteNaoFiscal", "tela: FrmEcfCargaComprovanteNaoFiscal"},
        {"programa relatório gerencial", "MenProgRelatorioGerencial", "tela: FrmEcfCargaRelatorioGerencial"},
        {"identificação do PAF-NFC-e", "MenIdentificaodoPAFNFCe", "tela: FrmCadIdentificacaoPAFNFCe", "nfce"},
        {"PertoChek", "MenFerPertoChekConfigurao", "tela: FrmFerPertoCheque"},
        {"DP-20 configuração", "MenFerBemaDPConfigurcao", "tela: FrmFerDP20Cheque", "dp20"},
        {"DP-20 modelo", "MenFerBemaDPModelo", "tela: FrmFerDP20Modelo", "dp20"},
        {"documento fiscal", "MenFerDocFiscal", "tela: FrmFerDocFiscal", "suporte"},
        {"inutiliza faixa NF-e", "MenFerInutilizaFaixaNFe", "tela: FrmFerInutilizaNFe", "suporte"},
    };
    return lista;
}

// The pick lists the cashier opens from a screen of the menu: the screen, then what she types
// there to open the list over it, and the list (the window that must fit).
struct ListaDaTela {
    const char *linha;
    const char *item;
    // Entries for digita(), sent in order. A list that is not empty has a second meaning in
    // telasCabemNaTela: the first form is then only the way to the list and is not measured
    // itself.
    QStringList teclas;
    // The object name expected of the second form that opens, after the screen of the menu item.
    const char *lista;
    const char *preparo = "";
};

const QList<ListaDaTela> &listasDasTelas()
{
    // The product code 1 is the one preparaEstacao stores. The code and Enter are typed before F6,
    // so the customer list is opened over a sale that already has something in it.
    static const QList<ListaDaTela> lista{
        {"clientes da venda (F6)",
         "MenMovVenda",
         {QStringLiteral("1"), QStringLiteral("<Enter>"), QStringLiteral("<F6>")},
         "FrmCadCliente"},
    };
    return lista;
}

// Types `teclas` where the focus of `janela` stands: text, or a key named in angle brackets.
void digita(QWidget *janela, const QStringList &teclas)
{
    // Only these names are known. Another one in brackets, say "<Esc>", would not be found and
    // would be typed as five separate characters, so a new key has to be added here before a row
    // uses it.
    static const QHash<QString, Qt::Key> nomes{{QStringLiteral("<Enter>"), Qt::Key_Return},
                                               {QStringLiteral("<Down>"), Qt::Key_Down},
                                               {QStringLiteral("<F6>"), Qt::Key_F6},
                                               {QStringLiteral("<F12>"), Qt::Key_F12}};
    for (const QString &t : teclas) {
        // The focus is read again for each entry, because the entry before it may have moved the
        // focus or opened a window.
        QWidget *foco = QApplication::focusWidget();
        // isAncestorOf() is false when the focus is in another window, and then the key goes to
        // `janela` itself. It is false as well when `janela` has the focus, which leads to the
        // same target.
        QWidget *alvo = foco && janela->isAncestorOf(foco) ? foco : janela;
        if (nomes.contains(t))
            QTest::keyClick(alvo, nomes.value(t));
        else
            QTest::keyClicks(alvo, t);
    }
}

// What a cashier cannot reach on a shown window: the window (with its frame) off the screen, or a
// visible button off the screen or cut off by the edge of the window or of the panel it sits on.
// A page that scrolls does not excuse a button below its fold; buttons of a list's rows and the
// scroll buttons of a tab bar come into view with what they scroll and are left out.
QStringList foraDaTela(QWidget *janela)
{
    // Each entry names one thing out of reach with its rectangle in screen coordinates; an empty
    // list means that all is well. Only the state shown now is judged: buttons on tab pages that
    // are not in front count as hidden, and foraDaTelaEmCadaPagina covers those by bringing the
    // pages forward.
    QStringList falhas;
    const QRect tela = janela->screen()->availableGeometry();
    const auto texto = [](const QRect &r) {
        // Written as position and size: a rectangle at 10,20 that is 300 wide and 40 high becomes
        // "10,20 300x40".
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // contains() asks for the whole rectangle, frame included. On the 1366 pixel wide screen a
    // window at x 0 with a width of 1400 is reported, even if each of its buttons can be reached.
    if (!tela.contains(janela->frameGeometry()))
        falhas << QStringLiteral("%1 em %2").arg(janela->objectName(), texto(janela->frameGeometry()));
    const auto botoes = janela->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : botoes) {
        // findChildren() also returns the buttons of dialogs that have `janela` as parent; those
        // belong to another window and are judged when that window is checked. isVisibleTo() drops
        // buttons that are hidden themselves or through a panel between them and `janela`.
        if (b->window() != janela || !b->isVisibleTo(janela))
            continue;
        // Starts as the part of the window that lies on the screen and is cut down by each panel
        // between the button and the window. What remains is the area where the button could be
        // seen.
        QRect visivel = tela & janela->geometry();
        bool rola = false;
        for (QWidget *p = b->parentWidget(); p && p != janela; p = p->parentWidget()) {
            // Item views cover the lists and grids. An ordinary scroll area is neither of these
            // two classes, so a button inside one is still held to the rule.
            rola = rola || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QTabBar *>(p);
            // Panels report positions relative to their parents, so each is converted to screen
            // coordinates before the intersection. For example, a panel that covers x 0 to 299
            // holding a button at x 280 with a width of 40 leaves the button 20 pixels outside,
            // and it is reported even though the window is wider.
            visivel &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        }
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!rola && !visivel.contains(r))
            falhas << QStringLiteral("%1 \"%2\" em %3").arg(b->objectName(), b->text(), texto(r));
    }
    return falhas;
}

// Brings forward the page that holds `w`, through every tab around it.
void mostraPagina(QWidget *w)
{
    // Climbs from `w` to the top of the window, so nested tabs are all switched and not just the
    // innermost. At each level `c` is the direct child of the widget being looked at, which is the
    // page itself when that parent is a stack.
    for (QWidget *c = w; c && c->parentWidget(); c = c->parentWidget()) {
        auto *pilha = qobject_cast<QStackedWidget *>(c->parentWidget());
        if (!pilha)
            continue;
        // A QTabWidget keeps its pages in an inner QStackedWidget. The change goes through the tab
        // widget so that its tab bar follows; a stack that stands alone is switched directly.
        if (auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget()))
            abas->setCurrentWidget(c);
        else
            pilha->setCurrentWidget(c);
    }
}

// The same on every page of the window's tabs, each brought forward in turn.
QStringList foraDaTelaEmCadaPagina(QWidget *janela)
{
    // The window is judged first as it opened, which is the whole check for one without tabs.
    QStringList falhas = foraDaTela(janela);
    const auto abas = janela->findChildren<QTabWidget *>();
    // findChildren() finds tab widgets at any depth, including those on pages now hidden;
    // mostraPagina() brings the outer pages forward along with the inner one. The window is left
    // on the last page visited, so a caller that needs the first page has to look at it before
    // this call.
    for (QTabWidget *a : abas) {
        for (int i = 0; i < a->count(); ++i) {
            mostraPagina(a->widget(i));
            // The page lays itself out on its first showing, through posted events.
            QApplication::processEvents();
            // The whole window is judged again, not the page alone, because a page can change the
            // layout around it. The tab's caption goes in front, so the same button may be listed
            // once without it and once under each caption.
            for (const QString &f : foraDaTela(janela))
                falhas << a->tabText(i) + QStringLiteral(": ") + f;
        }
    }
    // Only identical lines are merged, for example from two pages that have the same caption and
    // the same fault.
    falhas.removeDuplicates();
    return falhas;
}

} // namespace

class TstLigacao : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_roots;
    // The services below are built on this module, so init() makes it before them and cleanup()
    // releases it after them.
    std::unique_ptr<TFrmDM> m_dm;
    // Made right after the module, because the sale, close and cash services take it or parts of
    // it: its auxiliary file and its station go to the close.
    std::unique_ptr<ServicosFiscais> m_fiscais;
    // The sale screens' services and F8's: the screens take them at construction, so one missing
    // is a screen that cannot be made; what they refuse at run time is caught as a refusal.
    std::unique_ptr<ServicosVendaPrograma> m_venda;
    // Used directly by the tests that check the close without its screen, as well as by the
    // screens that LigaTelas wires.
    std::unique_ptr<ServicosFechamento> m_fechamento;
    std::unique_ptr<ServicosPesVenda> m_pesVenda;
    std::unique_ptr<ServicosCaixaPrograma> m_caixa;
    // The program's gate over its own dialogs, given to the module as shell/main.cpp gives it.
    TAutorizacaoRules m_autorizacao;
    // Handed back by LigaTelas in init() and passed to the main frame. This class does not delete
    // it, and a pointer from one test must not be used in the next, since init() wires everything
    // again.
    TTefApiPrograma *m_tefApi = nullptr;
    // Taken once in initTestCase, before init() points TMPDIR into a test's own folder, so the
    // folders of successive tests lie side by side and not one inside another.
    QString m_raiz;
    // An optional, because a variable that is not set differs from one set to nothing: cleanup()
    // removes TMPDIR in the first case and restores the value, even an empty one, in the second.
    std::optional<QByteArray> m_tmpdir;

    // The last folder repeats the PDV_SYSTEM_NAME that init() sets, below the root exported as
    // PDV_DATA_ROOT. The path ends in a slash, so file names are appended to it directly.
    QString pastaDados() const { return m_roots->filePath(QStringLiteral("data/Zelto/vezidazozo/")); }
    QString banco() const { return pastaDados() + QStringLiteral("ViduRID.fdb"); }

    // The values in `params` take the place of the question marks in their order. Dates go this
    // way, so no test depends on how a date is written in SQL.
    void exec(const QString &sql, const QVariantList &params = {}) { TestSupport::executaSql(m_dm->Conexao(), sql, params); }
    // toInt() gives 0 for a null or for text that is no number. That suits the count queries it is
    // used for, but it could not tell a missing value from a zero.
    int inteiro(const QString &sql) { return TestSupport::valorSql(m_dm->Conexao(), sql).toInt(); }
    void setPropriedade(const QString &campo, const QString &valor)
    {
        // Changes the settings row that the module holds, through Edit and Post, so a current row
        // has to exist; init() adds one when the table is empty. For code that reads a setting
        // from the database itself, gravaPropriedade() is the one to use.
        TClientDataSet &p = m_dm->QryPropriedade();
        p.Edit();
        p.FieldByName(campo)->SetAsString(valor);
        p.Post();
    }
    // A one-letter setting kept in the database, as the settings screen saves it.
    void gravaPropriedade(const QString &campo, const QString &valor)
    {
        // The database is written and committed first, then the module's row gets the same value.
        // Without the second step the services that read the row would go on with the old setting;
        // without the commit, another transaction would not see the new one.
        FbTransaction tr(m_dm->Conexao());
        TPropriedades::Grava(tr, campo, ColunaPropriedade::Caracter, valor);
        tr.commit();
        setPropriedade(campo, valor);
    }
    // Null if the module's printer is not the emulator. preparaEstacao() checks that once for each
    // test, and the later calls rely on it.
    EcfEmulator *ecf() const { return dynamic_cast<EcfEmulator *>(m_dm->ECF()); }

    // The station as a shop has it before the first sale: the auxiliary file naming this printer,
    // the day's till open, one product, the tax tables' folder.
    void preparaEstacao()
    {
        // Runs at the end of init(), because it needs the module's printer and its till dataset.
        // The printer is activated before its serial number is asked for.
        EcfEmulator *e = ecf();
        QVERIFY(e);
        e->Ativar();
        {
            QFile f(PafAuxiliaryFile::caminhoPadrao(*TSistema::GetInstance()));
            QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.fileName()));
            for (int i = 1; i <= 25; ++i) {
                const QString v = i == 20 ? e->NumSerie() : i == 21 ? QStringLiteral("0") : QStringLiteral("valor %1").arg(i);
                f.write((EmbaralhaTexto(v, chaveEmbaralhamento(), 0, 1) + QStringLiteral("\r\n")).toLatin1());
            }
        }
        const QDate hoje = QDate::currentDate();
        // "update or insert ... matching" works whether or not the template database already has
        // the row. The plain inserts below rely on a fresh copy of the database for each test; in
        // a database used twice they would repeat a key.
        exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST) values (3550308, 'SAO PAULO', 'SP') "
                            "matching (MUN_COD)"));
        exec(QStringLiteral("update or insert into FILIAL (FIL_COD, FIL_RAZ, FIL_APE, FIL_INF, FIL_MUN) "
                            "values (1, 'LOJA EMULADA LTDA', 'LOJA', '11222333000181', 3550308) matching (FIL_COD)"));
        // The same value as the FIL_COD just stored.
        setPropriedade(QStringLiteral("PRS_COD"), QStringLiteral("1"));
        exec(QStringLiteral("insert into FUNCIONARIO (FUN_COD, FUN_NOM) values (1, 'CAIXA UM')"));
        // The till of today, period 1, employee 1. It opens one second after midnight, so that
        // moment lies before practically any clock time a test meets during the day. Tests that
        // name a till use this period.
        exec(QStringLiteral("insert into CAIXA (CXA_DTA, CXA_PER, CXA_FUN, CXA_DHA, CXA_STS) values (?, 1, 1, ?, 1)"),
             {hoje, QDateTime(hoje, QTime(0, 0, 1))});
        exec(QStringLiteral("update or insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                            "PRO_UND) values (1, '1', 'CAMISETA BASICA', 'S', 0, 59.90, 100, 'UN') matching (PRO_COD)"));
        // Sales priced by the shop's price list, chosen when the coupon opens.
        setPropriedade(QStringLiteral("PRS_TPTA"), QStringLiteral("M"));
        exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (1, 'VAREJO', 'A')"));
        // The list price equals the product's own price, 59.90, so the totals expected elsewhere
        // are the same whichever of the two a sale takes.
        exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 1, 59.90, 0)"));
        // Opened after the insert, so that the dataset loads the till row just written.
        m_dm->CDSCaixa().Open();
        QDir().mkpath(TSistema::GetInstance()->GetPathDataIBPT());
    }

    // What the cashier sees for one menu item: the first form or box, as "kind: text".
    static QString primeiroMostrado(const MessageRecorder &rec)
    {
        // Looks at the first thing recorded and ignores what followed, so callers clear the
        // recorder just before they trigger an item. With nothing recorded the result is empty,
        // which is what the rows without an expected text compare with.
        if (rec.shown().isEmpty())
            return QString();
        const MessageRecorder::Shown &s = rec.shown().first();
        // A form gives its title, which in the expected texts is an object name such as
        // "FrmSobre"; the other kinds give their message. The kind is part of the result, so a
        // notice that turns into an error with the same words still fails the comparison.
        switch (s.kind) {
        case MessageKind::Form: return QStringLiteral("tela: ") + s.title;
        case MessageKind::Input: return QStringLiteral("pergunta: ") + s.text;
        case MessageKind::Confirmation: return QStringLiteral("confirmação: ") + s.text;
        case MessageKind::Error: return QStringLiteral("erro: ") + s.text;
        case MessageKind::Warning: return QStringLiteral("aviso: ") + s.text;
        case MessageKind::Information: return QStringLiteral("informação: ") + s.text;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        TestSupport::useTestLockFolder();
        m_raiz = TestSupport::tempRoot();
        // Saved before the first init() changes it. Reading it there would take the folder of an
        // earlier test for the original value.
        if (qEnvironmentVariableIsSet("TMPDIR"))
            m_tmpdir = qgetenv("TMPDIR");
        qputenv("PDV_TEST_TMP", QFile::encodeName(m_raiz));
        g_anterior = qInstallMessageHandler(capturaRecusas);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_anterior); }

    void init()
    {
        // The new folder is made first; the assignment then destroys the previous QTemporaryDir,
        // which removes its folder with the old database and files.
        m_roots = std::make_unique<QTemporaryDir>(m_raiz + QStringLiteral("/ligacao-XXXXXX"));
        for (const char *raiz : {"data", "user", "program"}) {
            QDir().mkpath(m_roots->filePath(QString::fromLatin1(raiz)));
            // Builds the variable from the folder name: "data" gives PDV_DATA_ROOT, "user"
            // PDV_USER_ROOT and "program" PDV_PROGRAM_ROOT. The documents folder is set apart
            // below, because its name "docs" does not match its variable.
            qputenv(QByteArray("PDV_") + QByteArray(raiz).toUpper() + "_ROOT",
                    QFile::encodeName(m_roots->filePath(QString::fromLatin1(raiz))));
        }
        QDir().mkpath(m_roots->filePath(QStringLiteral("docs")));
        qputenv("PDV_DOCUMENTS_ROOT", QFile::encodeName(m_roots->filePath(QStringLiteral("docs"))));
        qputenv("PDV_SYSTEM_NAME", "vezidazozo");
        // Temporary files that the program makes go into the test's own folder and disappear with
        // it.
        qputenv("TMPDIR", QFile::encodeName(m_roots->path()));
        QDir().mkpath(pastaDados());
        QString erro;
        // Each test, and each data row, gets its own copy of the database file, so rows inserted
        // by one cannot change the counts of another.
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(banco(), &erro), qPrintable(erro));

        // As shell/main.cpp: factories, module, fiscal services, the screens' wiring.
        TFrmDM::Factories() = TFrmDMFactories();
        // The factories are static and shared by every module. They are emptied first, so nothing
        // of an earlier test remains, and installed before the module is made, because it is to be
        // built with the program's own parts.
        InstalaFabricas(*TSistema::GetInstance());
        m_dm = std::make_unique<TFrmDM>(*TSistema::GetInstance());
        m_dm->SetAutorizador(&m_autorizacao);
        TPropriedades::DefineCampos(m_dm->QryPropriedade());
        m_dm->Conectar(banco());
        m_dm->CarregaPropriedades(true);
        // setPropriedade() edits the current row, so there has to be one before the first call
        // just below.
        if (m_dm->QryPropriedade().IsEmpty()) {
            m_dm->QryPropriedade().Append();
            m_dm->QryPropriedade().Post();
        }
        // The starting point is a station with the fiscal printer. Tests and rows about the NFC-e
        // set it to "S" themselves.
        setPropriedade(QStringLiteral("PRS_NFCE"), QStringLiteral("N"));
        // The day's till takes the day's movements.
        setPropriedade(QStringLiteral("PRS_DVL"), QStringLiteral("1"));
        // From here the order follows the constructors: each service takes the module, most the
        // authorization gate, and the later ones parts of the earlier. The screens are wired once
        // the services they use exist.
        m_fiscais = std::make_unique<ServicosFiscais>(*m_dm);
        m_venda = std::make_unique<ServicosVendaPrograma>(*m_dm, m_autorizacao, *m_fiscais);
        m_fechamento = std::make_unique<ServicosFechamento>(*m_dm, m_autorizacao, m_fiscais->arquivoAuxiliar(),
                                                            CouponCancelServices::ausentes(), &m_fiscais->estacao());
        m_pesVenda = std::make_unique<ServicosPesVenda>(*m_dm, m_autorizacao, CouponCancelServices::ausentes());
        // The sale, close and weighing services are handed over together, and the result carries
        // the TEF object that the main frame needs later.
        m_tefApi = LigaTelas(*m_dm, *m_fiscais, *m_venda, *m_fechamento, *m_pesVenda).tefApi;
        m_caixa = std::make_unique<ServicosCaixaPrograma>(*m_dm, *m_fiscais, *m_pesVenda);
        LigaTelasCaixa(*m_dm, *m_caixa);
        // Comes after the wiring, since it works through the finished module.
        preparaEstacao();
        // The upgrade engine offers updates and digests the executable through the program's update.
        QVERIFY(m_dm->Versao());
        // The cast fails if the engine holds another implementation of the update interface. The
        // line before makes sure that there is an engine, as this one dereferences it.
        QVERIFY(dynamic_cast<TProgramUpdate *>(&m_dm->Versao()->atualizacao()));
        // What was logged while the parts were being joined does not count. From here until
        // cleanup(), one refusal is enough to fail the test.
        g_recusas.clear();
    }
    void cleanup()
    {
        // Runs after each data row too, so a refusal is charged to the row that caused it, even if
        // the row's own comparisons passed.
        QVERIFY2(g_recusas.isEmpty(), qPrintable(g_recusas.join(QLatin1Char('\n'))));
        m_pesVenda.reset();
        m_caixa.reset();
        m_fechamento.reset();
        m_venda.reset();
        m_fiscais.reset();
        // The module goes after the services built on it, and only then are the shared factories
        // emptied again.
        m_dm.reset();
        TFrmDM::Factories() = TFrmDMFactories();
        if (m_tmpdir)
            qputenv("TMPDIR", *m_tmpdir);
        else
            qunsetenv("TMPDIR");
    }

    // The cloud's FTP choice and the head office's address come from the program's wiring.
    void nuvemLigada()
    {
        // The last check below converts the factory to bool, which tells whether a function was
        // installed without calling it, so no head office has to answer.
        QVERIFY(m_dm->ServidorFTP());
        QCOMPARE(m_dm->ServidorFTP()->Servidor(), 1);
        QVERIFY(m_dm->WebService());
        QVERIFY(bool(TFrmDM::Factories().ipMatriz));
    }

    // The items whose screen or function the program has, and what the cashier meets first when
    // choosing each (a question answered no, a form closed at once).
    void telasConstruidasAbremPeloMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("preparo");
        // The table holds plain character pointers; the conversions happen here, with UTF-8 for
        // the text that has accents.
        for (const TelaConstruida &t : telasConstruidas())
            QTest::newRow(t.linha) << QString::fromLatin1(t.item) << QString::fromUtf8(t.mostrado)
                                   << QString::fromLatin1(t.preparo);
    }
    void telasConstruidasAbremPeloMenu()
    {
        // `preparo` sets the module, the printer or a file before the frame exists, so that
        // HabilitaBotao() works out the menu from the prepared state. The manager flag is the
        // exception and is set once the frame stands.
        QFETCH(QString, item);
        QFETCH(QString, mostrado);
        QFETCH(QString, preparo);
        if (preparo == QLatin1String("suporte"))
            m_dm->pUsuarioZelto = true;
        else if (preparo == QLatin1String("dav"))
            setPropriedade(QStringLiteral("PRS_ECP"), QStringLiteral("S"));
        else if (preparo == QLatin1String("nfce"))
            setPropriedade(QStringLiteral("PRS_NFCE"), QStringLiteral("S"));
        else if (preparo == QLatin1String("relatorio"))
            ecf()->AbreRelatorioGerencial();
        else if (preparo == QLatin1String("notafiscal"))
            setPropriedade(QStringLiteral("PRS_NFS"), QStringLiteral("S"));
        else if (preparo.startsWith(QLatin1String("gerente")))
            setPropriedade(QStringLiteral("PRS_OFF"),
                           preparo == QLatin1String("gerentelocal") ? QStringLiteral("S") : QStringLiteral("N"));
        else if (preparo == QLatin1String("checkexpress"))
            setPropriedade(QStringLiteral("PRS_UCE"), QStringLiteral("S"));
        else if (preparo == QLatin1String("cartaopresente"))
            setPropriedade(QStringLiteral("PRS_UCPR"), QStringLiteral("S"));
        else if (preparo == QLatin1String("dp20"))
            TIniFile(PrincipalRules::estacaoIni(m_dm->Sistema()))
                .WriteInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"), 3);
        else if (preparo == QLatin1String("capturarz")) {
            // The capture lies in the system's data folder under a fixed name. One line is enough
            // content for this row, which only has to end in the "OK" notice.
            QFile rz(QDir(TSistema::GetInstance()->GetPathSistema()).filePath(QStringLiteral("rz.txt")));
            QVERIFY(rz.open(QIODevice::WriteOnly));
            rz.write("REDUCAO Z\r\n");
        }
        // The NFC-e station's menu, for this row only.
        const QString nfceAntes = m_dm->QryPropriedade().FieldByName(QStringLiteral("PRS_NFCE"))->AsString();
        auto restauraNfce = qScopeGuard([&] { setPropriedade(QStringLiteral("PRS_NFCE"), nfceAntes); });
        if (preparo == QLatin1String("nfce"))
            setPropriedade(QStringLiteral("PRS_NFCE"), QStringLiteral("S"));
        const QString ucrAntes = m_dm->QryPropriedade().FieldByName(QStringLiteral("PRS_UCR"))->AsString();
        // The guard runs however the function is left. The Qt Test macros return at the first
        // failed check, so a plain restoring line at the end would be skipped just when something
        // goes wrong.
        auto restauraUcr = qScopeGuard([&] { setPropriedade(QStringLiteral("PRS_UCR"), ucrAntes); });
        if (preparo == QLatin1String("crediario"))
            setPropriedade(QStringLiteral("PRS_UCR"), QStringLiteral("S"));
        // The card contracts item needs both settings.
        if (preparo == QLatin1String("cartao")) {
            setPropriedade(QStringLiteral("PRS_UCC"), QStringLiteral("S"));
            setPropriedade(QStringLiteral("PRS_CMV"), QStringLiteral("S"));
        }
        // Manual till operations need both settings, and the four rows for supply, withdrawal,
        // payment and receipt share them.
        if (preparo == QLatin1String("lancamento")) {
            setPropriedade(QStringLiteral("PRS_PER"), QStringLiteral("S"));
            setPropriedade(QStringLiteral("PRS_PEG"), QStringLiteral("S"));
        }
        // Takes the place of the user: boxes and forms are recorded and answered instead of
        // waiting for someone. The default No makes the rows that meet a question stop there, so
        // the one for the Z reduction, for instance, prints nothing. It exists before the frame,
        // because the frame may already show something while it starts.
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        // The enabled items depend on the printer's state, which is read first and then applied to
        // the menu.
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        // The frame starts without a manager; the manager's password makes one.
        if (preparo.startsWith(QLatin1String("gerente")))
            m_dm->pUsuariogerente = true;
        // Drops what the frame showed while starting, so the first entry afterwards belongs to the
        // item.
        rec.clear();
        QAction *a = frame.acao(item);
        QVERIFY2(a, qPrintable(item));
        // The recovery stays off the menu the shops see; its action is still wired.
        if (preparo == QLatin1String("capturarz"))
            a->setVisible(true);
        // Triggering a disabled action does nothing. Without this check, a row that expects
        // nothing on screen would pass although the item never ran.
        QVERIFY2(a->isEnabled(), qPrintable(item));
        a->trigger();
        // Files the PAF rules put in the program's folder name it in their message.
        QCOMPARE(primeiroMostrado(rec),
                 QString(mostrado).replace(QStringLiteral("{pasta PAF}"),
                                           PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance())));
        // The comparison above sees only the first thing shown; this one catches an error that
        // came after it.
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts(MessageKind::Error).join(QLatin1Char('|'))));
        QVERIFY2(!primeiroMostrado(rec).contains(QStringLiteral("ainda não está disponível")), qPrintable(item));
    }

    // The program's post of a finished sale to the marketing service: the stored sale and its
    // customer in the body, the shop's token; a service gone leaves nothing on screen.
    // The sale's and the cash screens' customer choosers are the customer registration as a pick
    // list: the chosen row comes back, a list closed without OK chooses nothing.
    void escolhaDeClienteDoPrograma()
    {
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA SILVA')"));
        MessageRecorder rec;
        QString tela;
        // Handlers answer the forms in the order they open. This one shows the list, notes which
        // screen it is and accepts it, so the row on which the list stands becomes the choice.
        rec.queueForm([&tela](QDialog *d) {
            d->show();
            tela = d->objectName();
            return int(QDialog::Accepted);
        });
        TClienteEscolhido c;
        // The search text "5299" is the beginning of the stored document 52998224725.
        QVERIFY(m_venda->selecionaCliente(QStringLiteral("5299"), c));
        QCOMPARE(tela, QStringLiteral("FrmCadCliente"));
        // The three fields are compared in one string, so a value put in the wrong field fails as
        // surely as a missing one.
        QCOMPARE(c.CLI_TIP + c.CLI_INF + c.CLI_RAZ, QStringLiteral("CPF52998224725MARIA SILVA"));
        // The second half goes through the cash service, whose result is another type. The list is
        // closed without OK, and the object passed in has to stay empty.
        rec.queueForm(int(QDialog::Rejected));
        ClienteCheque cheque;
        QVERIFY(!m_caixa->selecionaCliente(nullptr, cheque));
        QVERIFY(cheque.CLI_INF.isEmpty());
    }

    // The till's account button opens the chart of accounts as a pick list; the chosen account
    // reaches the withdrawal, a list closed without OK leaves it empty.
    void escolhaDePlanoDoPrograma()
    {
        // Two accounts are stored, so that code 7 cannot come back just because it is the only
        // row; the handler below has to reach it.
        exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_TIP, PLA_CTB, PLA_NOM) values "
                            "(1, 'S', '1', 'DESPESAS')"));
        exec(QStringLiteral("insert into PLANODECONTAS (PLA_COD, PLA_TIP, PLA_CTB, PLA_NOM) values "
                            "(7, 'A', '101', 'ALUGUEL')"));
        MessageRecorder rec;
        QString tela;
        rec.queueForm([&tela](QDialog *d) {
            d->show();
            tela = d->objectName();
            // The registration is handled through TFrmCadastro, whose dataset can be moved to a
            // row by its key. If the form is of another type or has no account 7, the handler
            // rejects it, and the comparisons after the click fail instead of the cast crashing.
            auto *cad = qobject_cast<TFrmCadastro *>(d);
            // The cashier's OK on the account's row.
            const int r = cad && cad->CDSCadastro->Locate(QStringLiteral("PLA_COD"), 7, {}) ? int(QDialog::Accepted)
                                                                                            : int(QDialog::Rejected);
            // The result is both set on the dialog and returned, so code that asks the dialog and
            // code that uses the returned value see the same answer.
            d->setResult(r);
            return r;
        });
        TParametro p;
        p.Parametro = QStringLiteral("SA");
        // The screen gets the program's cash services, so the click below takes the same way as in
        // the program: screen, service, registration by name, and back with the code and the
        // caption.
        TFrmMovOpNaoFiscal sangria(nullptr, *m_dm, *m_caixa, &p);
        sangria.BtnPlanoClick();
        QCOMPARE(tela, QStringLiteral("FrmCadPlano"));
        QCOMPARE(sangria.lancamento().plano, QStringLiteral("7"));
        QCOMPARE(sangria.findChild<QLabel *>(QStringLiteral("LblPlano"))->text(), QStringLiteral("ALUGUEL"));
        // Checks that the choice was made without a single message; the form itself is not a text.
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The service is now called without the screen, to see that a rejected list returns false
        // and leaves the code at 0.
        rec.queueForm(int(QDialog::Rejected));
        PlanoEscolhido nenhum;
        QVERIFY(!m_caixa->selecionaPlano(nullptr, nenhum));
        QCOMPARE(nenhum.PLA_COD, 0);
    }

    // The branch registration opened by name asks the program's state registry through the NF-e
    // component, never a reply file kept in the data folder: with no authority to answer, the new
    // branch stays as typed (the authority's answer is tst_autoridadelocal's).
    void consultaCadastroFilialDoPrograma()
    {
        const QString certificados = m_roots->filePath(QStringLiteral("user/AppData/Roaming/Zelto/Certificados"));
        QVERIFY(QDir().mkpath(certificados));
        QString erro;
        // Makes a certificate file named "loja" in the folder where the program looks for them.
        // DOF_CER in the row below names the same file, and the DOF_INF there is the document of
        // the branch that preparaEstacao stores.
        QVERIFY2(TestSupport::makePkcs12(certificados, QStringLiteral("loja"), QStringLiteral("LOJA"),
                                         QStringLiteral("1234"), &erro),
                 qPrintable(erro));
        // The validity date is counted from today, 30 days ahead, so the certificate's row does
        // not expire as the test ages.
        exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_CER, DOF_DTV, DOF_MUN) values "
                            "(1, '11222333000181', 'loja', dateadd(30 day to current_date), 3550308)"));
        exec(QStringLiteral("update MUNICIPIO set MUN_IBG = '3550308' where MUN_COD = 3550308"));
        const QString respostas = pastaDados() + QStringLiteral("NFeCadastro");
        QVERIFY(QDir().mkpath(respostas));
        QFile resposta(respostas + QStringLiteral("/45997418000153.xml"));
        QVERIFY(resposta.open(QIODevice::WriteOnly));
        // A bait: a complete reply for the very document asked about, in the data folder. A
        // program that read it would fill FIL_RAZ with "LOJA CINCO LTDA", and the three blank
        // comparisons at the end would fail.
        resposta.write(NfeConsultaCadastroEmulator::respostaUmaOcorrencia(
                           {{QStringLiteral("IE"), QStringLiteral("111222333444")},
                            {QStringLiteral("CNPJ"), QStringLiteral("45997418000153")},
                            {QStringLiteral("xNome"), QStringLiteral("LOJA CINCO LTDA")},
                            {QStringLiteral("xLgr"), QStringLiteral("RUA AUGUSTA")},
                            {QStringLiteral("cMun"), QStringLiteral("3550308")}},
                           QStringLiteral("SP"))
                           .toUtf8());
        resposta.close();

        MessageRecorder rec;
        TParametro p;
        std::unique_ptr<QWidget> tela(TFormulario::Abre(QStringLiteral("TFrmCadFilial"), p, {false, true}));
        auto *filial = qobject_cast<TFrmCadFilial *>(tela.get());
        QVERIFY(filial);
        // The click starts a new record, which is what the values below are written into.
        filial->BtnInclui->click();
        TClientDataSet &ds = *filial->CDSCadastro;
        ds.FieldByName(QStringLiteral("FIL_INF"))->SetAsString(QStringLiteral("45997418000153"));
        ds.FieldByName(QStringLiteral("FIL_MUN"))->SetAsInteger(3550308);
        // The values are set through the dataset and not typed, so the rule that runs on leaving
        // the municipality field is called by hand before the query is made.
        QVERIFY(filial->Regras().SaiMunicipio(ds));
        filial->BtnConsultaSituacao->click();
        // The fields that an answer would have filled are still empty; the document typed above is
        // not touched by this check.
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_INE"))->AsString(), QString());
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_RAZ"))->AsString(), QString());
        QCOMPARE(ds.FieldByName(QStringLiteral("FIL_END"))->AsString(), QString());
    }

    void divulgacaoDigitalDoPrograma()
    {
        // A local HTTPS server stands for the service and answers the one route with an empty JSON
        // object. It records the requests, which is what the comparisons below read.
        StubServer stub(StubServer::Mode::Https);
        stub.route("POST", "/vendas", [](const StubServer::Request &) { return StubServer::Response::json("{}"); });
        QVERIFY2(stub.start(), qPrintable(stub.errorString()));
        // The client has to accept the stub's own certificate, so the variable points it to that
        // file. The guard removes the variable again however the test ends.
        qputenv("PDV_DIVULGA_DIGITAL_CA_FILE", QFile::encodeName(stub.certificatePath()));
        auto semCA = qScopeGuard([] { qunsetenv("PDV_DIVULGA_DIGITAL_CA_FILE"); });
        // The setting ends in two spaces. The request still has to arrive at the route, so the
        // address must be trimmed before it is used.
        setPropriedade(QStringLiteral("PRS_DDUR"), QString::fromLatin1(stub.url("/vendas")) + QStringLiteral("  "));
        setPropriedade(QStringLiteral("PRS_DDTK"), QStringLiteral("tk-loja"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DDC, CLI_CEL, CLI_EMA) "
                            "values ('CPF', '52998224725', 'MARIA SILVA', '11', '987654321', 'maria@example.com')"));
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_TPC, MOV_INC, MOV_FUN) "
                            "values (900, 1, 'F', ?, 'CPF', '52998224725', 1)"),
             {QDate(2026, 3, 7)});
        MessageRecorder rec;
        // The amount is passed in and not read from the sale row, which has none. 1234.5 must
        // reach the body as "1234.50", with two decimals.
        m_fechamento->DivulgaDigital(900, Currency::fromString(QStringLiteral("1234.5")));
        // Exactly one request: the post is made once and not repeated.
        QCOMPARE(stub.requests().size(), 1);
        const StubServer::Request r = stub.requests().first();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tk-loja"));
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(o.value(QStringLiteral("cpfCnpj")).toString(), QStringLiteral("52998224725"));
        QCOMPARE(o.value(QStringLiteral("dataPedido")).toString(), QStringLiteral("2026-03-07"));
        QCOMPARE(o.value(QStringLiteral("numeroPedido")).toString(), QStringLiteral("900"));
        QCOMPARE(o.value(QStringLiteral("valorTransacao")).toString(), QStringLiteral("1234.50"));
        QCOMPARE(o.value(QStringLiteral("nomeCliente")).toString(), QStringLiteral("MARIA SILVA"));
        // The area code 11 and the number 987654321, two separate columns, joined without a
        // separator.
        QCOMPARE(o.value(QStringLiteral("telefoneCelular")).toString(), QStringLiteral("11987654321"));
        QCOMPARE(o.value(QStringLiteral("email")).toString(), QStringLiteral("maria@example.com"));
        // The customer was stored without a birth date. An empty date is sent as 1899-12-30, day
        // zero of the Delphi date count, and not left out.
        QCOMPARE(o.value(QStringLiteral("nascimento")).toString(), QStringLiteral("1899-12-30"));
        QCOMPARE(o.value(QStringLiteral("cartaoId")).toString(), QString());

        // Waiting until the server has really stopped makes sure that the next post meets no
        // listener. That call has to return quietly, and the empty recorder covers both calls.
        stub.stop();
        QVERIFY(stub.waitForStopped(5000));
        m_fechamento->DivulgaDigital(900, Currency(10));
        QVERIFY2(rec.shown().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
    }

    // The sale's services of the program: the customer's open store credit and alert occurrences
    // from this shop's tables, no head office while the station is off it, and the guarantee
    // service's log-on read back from its scrambled file.
    void servicosVendaDoPrograma()
    {
        // The customer has neither an occurrence nor a receivable yet, so the first answer is no.
        // Each step after this adds one fact or changes one setting, so the order of the calls
        // matters.
        QVERIFY(!m_venda->adverteCrediarioCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), false));
        exec(QStringLiteral("insert into CLIENTEOCORRENCIA (COC_COD, COC_TIP, COC_INF, COC_AVS) "
                            "values (1, 'CPF', '52998224725', 'A')"));
        QVERIFY(m_venda->adverteCrediarioCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), false));
        // The warning text by what was found; none while PRS_BCR is "N".
        QString aviso = QStringLiteral("x");
        // `aviso` starts as "x", so the empty text afterwards shows that the call cleared it and
        // did not just leave it alone. The answer is still true: PRS_BCR governs the text, not the
        // finding.
        gravaPropriedade(QStringLiteral("PRS_BCR"), QStringLiteral("N"));
        QVERIFY(m_venda->adverteCrediarioCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), false, &aviso));
        QCOMPARE(aviso, QString());
        gravaPropriedade(QStringLiteral("PRS_BCR"), QStringLiteral("A"));
        QVERIFY(m_venda->adverteCrediarioCliente(QStringLiteral("CPF"), QStringLiteral("52998224725"), false, &aviso));
        QCOMPARE(aviso, QStringLiteral("Cliente com Crediário vencido, favor verificar histórico do cliente!"));
        // A second customer with an open receivable of 80 and no occurrence. The two causes give
        // two texts: the occurrence speaks of overdue credit, the receivable of open credit.
        exec(QStringLiteral("insert into RECEBER (REC_COD, REC_DTA, REC_PER, REC_MCX, REC_TPC, REC_INF, REC_CTL, "
                            "REC_TIP, REC_VLR) values (1, ?, 1, 1, 'CPF', '11144477735', 2, 1, 80)"),
             {QDate::currentDate()});
        QVERIFY(m_venda->adverteCrediarioCliente(QStringLiteral("CPF"), QStringLiteral("11144477735"), false, &aviso));
        QCOMPARE(aviso, QStringLiteral("Cliente com crediário em aberto, favor verificar histórico do cliente!"));
        // Already shown as restricted: no second warning.
        QVERIFY(!m_venda->adverteCrediarioCliente(QStringLiteral("CPF"), QStringLiteral("11144477735"), true, &aviso));
        QCOMPARE(aviso, QString());
        // Puts back the setting and removes the rows, so that what follows does not meet these
        // findings.
        gravaPropriedade(QStringLiteral("PRS_BCR"), QStringLiteral("N"));
        exec(QStringLiteral("delete from CLIENTEOCORRENCIA"));
        exec(QStringLiteral("delete from RECEBER where REC_COD = 1"));

        // Without this file in the user's folder the station counts as off the head office, and
        // the connection has to be refused without an error.
        QFile::remove(TSistema::GetInstance()->GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
        QVERIFY(!m_venda->conectaMatriz());

        // The writer here is the rule of the settings screen that protects the password, and the
        // reader is the sale service. The plain password coming back shows that the two sides
        // agree on the scrambling.
        TIniFile ce(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("CheckExpress.ini"));
        ce.WriteString(QStringLiteral("CheckExpress"), QStringLiteral("EdtLogonCheckExpress_Text"), QStringLiteral("loja7"));
        ce.WriteString(QStringLiteral("CheckExpress"), QStringLiteral("EdtSenhaCheckExpress_Text"),
                       CadPropriedadeRules::ProtegeSenha(QStringLiteral("s3gredo")));
        QString logon, senha;
        m_venda->logonChequeExpress(logon, senha);
        QCOMPARE(logon, QStringLiteral("loja7"));
        QCOMPARE(senha, QStringLiteral("s3gredo"));
    }

    // A DAV made an NF-e: the program checks its data first and keeps the issuing screen, as the
    // holder of the findings, only when there is one.
    void notaNFeDoDavPeloPrograma()
    {
        // The screen that holds the findings is opened by its class name. A name nobody registered
        // would show up only when a sale had findings, so it is checked first.
        QVERIFY(TFormulario::FabricaRegistrada(QStringLiteral("TFrmMovNotaFiscalNFe")));
        exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                            "(3550308, 'SAO PAULO', 'SP', 3550308) matching (MUN_COD)"));
        exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_RAZ, DOF_END, "
                            "DOF_BAI, DOF_INE, DOF_MUN) values (7, '12345678000195', '55', '1', 'LOJA', 'RUA A', "
                            "'CENTRO', 'ISENTO', 3550308)"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_END, CLI_BAI, CLI_MUN, CLI_PAS, "
                            "CLI_ICM) values ('CPF', '52998224725', 'JOSE', 'RUA C', 'BRAS', 3550308, 1, 'N')"));
        // The tax table is an empty file whose name carries the state SP. The check below still
        // returns 0, so this test needs the file to be there but no content in it.
        const QString ibpt = TSistema::GetInstance()->GetPathData() + QStringLiteral("IBPT/");
        QDir().mkpath(ibpt);
        QFile tabela(ibpt + QStringLiteral("TabelaIBPTaxSP25.1.A.csv"));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
        TVerificaNFeDav dav;
        dav.tipo = QStringLiteral("CPF");
        dav.documento = QStringLiteral("52998224725");
        dav.docFiscal = QStringLiteral("7");
        dav.data = QDate::currentDate();
        // The check counts findings: a complete customer, document and municipality give 0. The
        // same object is then changed in two fields and checked again.
        QCOMPARE(m_venda->verificaCamposNFe(dav), 0);
        // An unknown customer and carrier: three findings, held by the screen until it is shown.
        dav.documento = QStringLiteral("11144477735");
        dav.transportadora = QStringLiteral("999");
        QCOMPARE(m_venda->verificaCamposNFe(dav), 3);
    }

    // The customer screen's satellites are opened by class name: its category menu item, its
    // group picker and the head office's occurrences of a refused customer.
    void satelitesDoClienteNoPrograma()
    {
        // Only the registration of each name is checked; nothing is opened. The name is the
        // failure text, so the missing one is known at once.
        for (const char *tela : {"TFrmCadCategoriaFinanceira", "TFrmCadGrupoCliente", "TFrmLibColaboradorEmpresaOcorrencia"})
            QVERIFY2(TFormulario::FabricaRegistrada(QLatin1String(tela)), tela);
    }

    // The customer checks of the program's sale and close services: a customer the head office
    // blocked is barred and told why, unless the data module's release note names it; a closed
    // business is seen; the municipality notice comes only where the customer is taken.
    void restricoesDoClienteNoPrograma()
    {
        gravaPropriedade(QStringLiteral("PRS_LVD"), QStringLiteral("N"));
        // MUN_BNC "S" blocks the municipality of the first customer for new registrations. That
        // customer is also blocked through CLI_BLM, so both rules can be seen on one record.
        exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_BNC) "
                            "values (3550308, 'SAO PAULO', 'SP', 'S') matching (MUN_COD)"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_BLM, CLI_MUN) "
                            "values ('CPF', '52998224725', 'MARIA', 'B', 3550308)"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_DEA) "
                            "values ('CPF', '11144477735', 'JOSE', ?)"),
             {QDate(2025, 1, 31)});
        MessageRecorder rec;
        // Without the fourth argument the call only answers, and nothing is shown. With true, just
        // below, it also gives the notice about the municipality.
        QVERIFY(m_venda->listaNegra(QStringLiteral("CPF"), QStringLiteral("52998224725"), Currency()));
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(m_venda->listaNegra(QStringLiteral("CPF"), QStringLiteral("52998224725"), Currency(), true));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cliente cadastrado com município bloqueado para novos cadastros!")});
        const QString motivo = QStringLiteral("Cliente bloqueado pela matriz, favor verificar!");
        QCOMPARE(m_fechamento->ListaNegraMsg(QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("Cliente"),
                                             Currency(100)),
                 motivo);
        m_venda->listaNegraMsg(QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("Cliente"), Currency());
        // The first text is the municipality notice, skipped by mid(1). The two that remain come
        // from the close and from the sale: each showed the reason once, and the close returned it
        // too.
        QCOMPARE(rec.texts().mid(1), (QStringList{motivo, motivo}));
        // The pair shows the rule for a closed business: the customer without a closing date is
        // open, the one with CLI_DEA in the past is closed.
        QVERIFY(!m_venda->clienteEncerramentoAtividades(QStringLiteral("CPF"), QStringLiteral("52998224725")));
        QVERIFY(m_venda->clienteEncerramentoAtividades(QStringLiteral("CPF"), QStringLiteral("11144477735")));
        // The release names a document, not a customer code, and both services have to respect it.
        m_dm->pLiberadoListaNegra = QStringLiteral("52998224725");
        QVERIFY(!m_venda->listaNegra(QStringLiteral("CPF"), QStringLiteral("52998224725"), Currency()));
        QVERIFY(m_fechamento->ListaNegraMsg(QStringLiteral("CPF"), QStringLiteral("52998224725"), QStringLiteral("Cliente"),
                                            Currency(100))
                    .isEmpty());
        // Still 3 after the released calls: one notice and two reasons, with nothing added.
        QCOMPARE(rec.texts().size(), 3);
        m_dm->pLiberadoListaNegra.clear();
        exec(QStringLiteral("delete from CLIENTE where CLI_INF in ('52998224725', '11144477735')"));
        exec(QStringLiteral("update MUNICIPIO set MUN_BNC = 'N' where MUN_COD = 3550308"));
    }

    // The first days' windows at the till's 1366x768 screen, opened through their menu items over
    // the shown main frame: each lies on the screen with every button in reach, on every tab.
    void telasCabemNaTela_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QStringList>("teclas");
        QTest::addColumn<QString>("lista");
        // Takes the rows that open a form; those that end in a question or notice have no window
        // to measure. They get an empty key list and no list name.
        for (const TelaConstruida &t : telasConstruidas()) {
            if (QByteArray(t.mostrado).startsWith("tela: "))
                QTest::newRow(t.linha) << QString::fromLatin1(t.item) << QString::fromLatin1(t.preparo) << QStringList()
                                       << QString();
        }
        for (const ListaDaTela &l : listasDasTelas())
            QTest::newRow(l.linha) << QString::fromLatin1(l.item) << QString::fromLatin1(l.preparo) << l.teclas
                                   << QString::fromLatin1(l.lista);
    }
    void telasCabemNaTela()
    {
        QFETCH(QString, item);
        QFETCH(QString, preparo);
        QFETCH(QStringList, teclas);
        QFETCH(QString, lista);
        // The offscreen screen is set up in main(). Under another platform the measures would mean
        // nothing, so the test stops here.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
        // The preparations for an open report and for the captured reductions do not appear here,
        // because their rows show no form and are filtered out of the data.
        if (preparo == QLatin1String("suporte"))
            m_dm->pUsuarioZelto = true;
        else if (preparo == QLatin1String("dav"))
            setPropriedade(QStringLiteral("PRS_ECP"), QStringLiteral("S"));
        else if (preparo == QLatin1String("nfce"))
            setPropriedade(QStringLiteral("PRS_NFCE"), QStringLiteral("S"));
        else if (preparo == QLatin1String("notafiscal"))
            setPropriedade(QStringLiteral("PRS_NFS"), QStringLiteral("S"));
        else if (preparo.startsWith(QLatin1String("gerente")))
            setPropriedade(QStringLiteral("PRS_OFF"),
                           preparo == QLatin1String("gerentelocal") ? QStringLiteral("S") : QStringLiteral("N"));
        else if (preparo == QLatin1String("checkexpress"))
            setPropriedade(QStringLiteral("PRS_UCE"), QStringLiteral("S"));
        else if (preparo == QLatin1String("cartaopresente"))
            setPropriedade(QStringLiteral("PRS_UCPR"), QStringLiteral("S"));
        else if (preparo == QLatin1String("crediario"))
            setPropriedade(QStringLiteral("PRS_UCR"), QStringLiteral("S"));
        else if (preparo == QLatin1String("dp20"))
            TIniFile(PrincipalRules::estacaoIni(m_dm->Sistema()))
                .WriteInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"), 3);
        else if (preparo == QLatin1String("cartao")) {
            setPropriedade(QStringLiteral("PRS_UCC"), QStringLiteral("S"));
            setPropriedade(QStringLiteral("PRS_CMV"), QStringLiteral("S"));
        } else if (preparo == QLatin1String("lancamento")) {
            setPropriedade(QStringLiteral("PRS_PER"), QStringLiteral("S"));
            setPropriedade(QStringLiteral("PRS_PEG"), QStringLiteral("S"));
        }
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        // Positions and sizes are final only once the window is really shown, so the frame is
        // maximized and waited for before it is measured.
        frame.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The frame is measured before the menu is enabled, as a window of its own, so a fault
        // here is not charged to the item's screen.
        QCOMPARE(foraDaTela(&frame), QStringList());
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        rec.clear();
        // The screen and the first forms it opens itself.
        QStringList falhas;
        int vistas = 0;
        QStringList abertas;
        // Three handlers cover the item's screen and up to two more forms that it opens. Those
        // that are not needed stay unused.
        for (int i = 0; i < 3; ++i) {
            // The handler runs inside the call that opened the form. When the keys sent to the
            // first form open a list, the next handler runs while this one is still waiting in
            // digita(), which is why the lists outside are shared by reference.
            rec.queueForm([&](QDialog *form) {
                form->show();
                if (!QTest::qWaitForWindowExposed(form))
                    falhas << form->objectName() + QStringLiteral(" não mostrada");
                ++vistas;
                abertas << form->objectName();
                // A list opened over the screen is checked, not the screen (the screen's own row).
                if (!teclas.isEmpty() && abertas.size() == 1) {
                    // focusWidget() follows the active window, so the form is made active and the
                    // focus waited for before the first key is sent; otherwise the keys would go
                    // to the form as a whole.
                    QApplication::setActiveWindow(form);
                    QTest::qWaitFor([form] { return form->isAncestorOf(QApplication::focusWidget()); }, 3000);
                    digita(form, teclas);
                } else {
                    // With keys given, this branch is reached by the second form, the list.
                    // Without keys, each form that opens is measured.
                    falhas << foraDaTelaEmCadaPagina(form);
                }
                form->hide();
                return int(QDialog::Rejected);
            });
        }
        QAction *a = frame.acao(item);
        QVERIFY2(a && a->isEnabled(), qPrintable(item));
        a->trigger();
        // If no form opened, `falhas` would be empty and the test would pass without having
        // measured anything.
        QVERIFY2(vistas > 0, qPrintable(rec.texts().join(QLatin1Char('|'))));
        // value(1) gives an empty string when there was no second form, so the failure shows what
        // did open and does not read past the end.
        if (!lista.isEmpty())
            QVERIFY2(abertas.value(1) == lista, qPrintable(abertas.join(QLatin1Char(',')) + QLatin1Char('|')
                                                           + rec.texts().join(QLatin1Char('|'))));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    }

    // Every menu item that names a screen is either built (above) or shows the pending notice.
    void telasPendentesAvisam()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        QList<const ItemMenu *> itens;
        // These two lists have to live as long as `itens`, which points into them.
        const ListaMenu fiscal = PmnFiscalPadrao();
        const ListaMenu fiscalNfce = PmnFiscalNfcePadrao();
        itensComTela(frame.menuPrincipal(), itens);
        itensComTela(fiscal, itens);
        itensComTela(fiscalNfce, itens);
        QStringList construidas;
        int pendentes = 0;
        for (const ItemMenu *i : std::as_const(itens)) {
            // An item whose screen is built is only noted here; opening it is the work of
            // telasConstruidasAbremPeloMenu.
            if (!TelasPendentes::pendente(i->tela)) {
                construidas << i->nome;
                continue;
            }
            QAction *a = frame.acao(i->nome);
            if (!a || !a->isEnabled())
                continue;   // hidden or off in this printer state: its notice is the frame's test
            // Cleared for each item, so the comparison below accepts exactly one text: one notice,
            // with the item's own caption freed of its shortcut mark.
            rec.clear();
            a->trigger();
            ++pendentes;
            QCOMPARE(rec.texts(), QStringList{TelasPendentes::aviso(semAtalho(i->caption))});
        }
        // The loop reached the frame's items (the pending count falls to none as screens are built).
        QVERIFY2(!itens.isEmpty() && pendentes + construidas.size() <= itens.size(),
                 qPrintable(QString::number(pendentes)));
        // The built ones are the rows of the table above.
        QStringList tabela;
        // The check runs from the menu to the table. A built screen without a row fails with its
        // name, while a row whose item is not among the built screens is accepted.
        for (const TelaConstruida &t : telasConstruidas())
            tabela << QString::fromLatin1(t.item);
        for (const QString &c : std::as_const(construidas))
            QVERIFY2(tabela.contains(c), qPrintable(c + " está construída: ponha-a na tabela das telas construídas"));
    }

    // The program gives the module its NF-e services, and the main frame's creation clears the
    // component's logs older than 30 days from the user's log folder.
    void frameLimpaLogsNfe()
    {
        QVERIFY(m_dm->NFe());
        const QString pasta = TSistema::GetInstance()->GetPathUserSistemaLog();
        // flush() comes before setFileTime(), because bytes written later would bring the
        // modification time back to now. The file has to be still open for setFileTime() to work.
        const auto cria = [&](const QString &nome, int dias) {
            QFile f(pasta + nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<x/>");
            f.flush();
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-dias), QFileDevice::FileModificationTime));
        };
        // One file on each side of the 30 day limit: 45 days old must go and 2 days old must stay.
        cria(QStringLiteral("lote-velho.xml"), 45);
        cria(QStringLiteral("lote-recente.xml"), 2);
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        // Making the frame is the step under test; no item is triggered and nothing else is called
        // before the files are looked at.
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        QVERIFY(!QFile::exists(pasta + QStringLiteral("lote-velho.xml")));
        QVERIFY(QFile::exists(pasta + QStringLiteral("lote-recente.xml")));
    }

    // The program's close splits a sale's store-card receivable: number 1 of the close's cash entry
    // becomes the network's instalments under the open till, the source divided.
    void fechamentoDivideCredshop()
    {
        // The receivable to be split: 200 in one piece, number 1 of cash entry 7701 in period 1,
        // with the state '1'.
        exec(QStringLiteral("insert into RECEBER (REC_DTA, REC_PER, REC_MCX, REC_COD, REC_ORI, REC_TIP, REC_TPC, "
                            "REC_INF, REC_DTE, REC_DTV, REC_VLT, REC_VLR, REC_CTL, REC_STD, REC_NTP, REC_BKP) "
                            "values ('2024-03-01', 1, 7701, 1, 2, 2, 'CNPJ', '99999999000191', '2024-03-01', "
                            "'2024-04-01', 200, 200, 2, '1', 1, 'N')"));
        MessageRecorder mensagens;
        mensagens.queueForm([](QDialog *d) {
            auto *f = qobject_cast<TFrmMovReceberDividirParcelas *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            QApplication::setActiveWindow(f);
            // The old number is selected so that "2" replaces it and is not added to it. Tab
            // leaves the field, so the value is taken before F8 confirms.
            f->DBEParcelas->setFocus(Qt::TabFocusReason);
            f->DBEParcelas->selectAll();
            QTest::keyClicks(f->DBEParcelas, QStringLiteral("2"));
            QTest::keyClick(f->DBEParcelas, Qt::Key_Tab);
            QTest::keyClick(f, Qt::Key_F8);
            return f->result();
        });
        // The first three fields find the source by date, period and cash entry. The other two
        // name the till open now, 5 March in period 2, under which the new rows have to appear.
        TDivisaoCredshop d;
        d.data = QDate(2024, 3, 1);
        d.periodo = 1;
        d.movimento = 7701;
        d.dataCaixaAtual = QDate(2024, 3, 5);
        d.periodoAtual = 2;
        m_fechamento->DivideCredshop(d);
        // The source stays in the table, moved from the state '1' to '2'.
        QCOMPARE(
            TestSupport::valorSql(m_dm->Conexao(), QStringLiteral("select REC_STD from RECEBER where REC_MCX = 7701"))
                .toString(),
            QStringLiteral("2"));
        // The new rows are recognised by REC_OMC, which points back to entry 7701, by the state
        // '3' and by the open till. 200 split in 2 gives 100.00 and 100.00; the inner query is
        // sorted so that the order of the list is known.
        QCOMPARE(
            TestSupport::valorSql(m_dm->Conexao(),
                                  QStringLiteral("select list(REC_VLR, ';') from (select REC_VLR from RECEBER "
                                                 "where REC_OMC = 7701 and REC_STD = '3' and REC_DTA = '2024-03-05' "
                                                 "and REC_PER = 2 order by REC_COD)"))
                .toString(),
            QStringLiteral("100.00;100.00"));
        exec(QStringLiteral("delete from RECEBER where REC_MCX = 7701 or REC_OMC = 7701"));
    }

    // A task made for a receivable title's note opens, from the agenda's origin link, that
    // title's occurrences screen through the program's wiring.
    void agendaAbreOcorrenciasDoTitulo()
    {
        exec(QStringLiteral("insert into RECEBEROCORRENCIA (ORE_COD, ORE_RDT, ORE_RPE, ORE_RMC, ORE_REC, ORE_DTE, "
                            "ORE_OBS, ORE_ORI, ORE_STS) values (901, '2024-03-01', 1, 7702, 1, '2024-03-02', "
                            "'LIGAR PARA O CLIENTE', 1, 'A')"));
        // AGT_INT carries the ORE_COD of the occurrence stored above, 901. Together with AGT_ORI,
        // this lets the task find its origin.
        exec(QStringLiteral("insert into AGENDADORTAREFAS (AGT_COD, AGT_USI, AGT_DTI, AGT_USU, AGT_DTA, AGT_HOR, "
                            "AGT_OBS, AGT_ORI, AGT_INT) values (901, 1, current_timestamp, 1, ?, '10:00', "
                            "'LIGAR PARA O CLIENTE', 3, 901)"),
             {QDate::currentDate().addDays(1)});
        MessageRecorder mensagens;
        QString classe, cabecalho;
        // Notes the class of the form that opens and the first line of its list. An empty list
        // leaves `cabecalho` empty, and the comparison fails with a clear value.
        mensagens.queueForm([&](QDialog *d) {
            classe = QString::fromLatin1(d->metaObject()->className());
            if (auto *f = qobject_cast<TFrmMovReceberOcorrencia *>(d); f && !f->Linhas().isEmpty())
                cabecalho = f->Linhas().first().linha;
            return int(QDialog::Accepted);
        });
        {
            ServicosCadastroPrograma cadastro;
            TFrmMovAgendadorTarefas tela(nullptr, *m_dm, cadastro, nullptr);
            tela.show();
            // The column is found by its field name, so the test does not break when columns are
            // added or moved.
            int coluna = -1;
            for (int c = 0; c < tela.DBGPesquisa->ColumnCount(); ++c)
                if (tela.DBGPesquisa->ColumnField(c)->FieldName() == QLatin1String("ORI"))
                    coluna = c;
            QVERIFY(coluna >= 0);
            QVERIFY(tela.CDSCadastro->Locate(QStringLiteral("AGT_COD"), 901));
            // RecNo() counts from 1 and the rows of the model from 0, so record 1 is row 0. The
            // signal is sent directly, in place of a mouse click on the cell.
            emit tela.DBGPesquisa->clicked(tela.DBGPesquisa->model()->index(tela.CDSCadastro->RecNo() - 1, coluna));
        }
        exec(QStringLiteral("delete from AGENDADORTAREFAS where AGT_COD = 901"));
        exec(QStringLiteral("delete from RECEBEROCORRENCIA where ORE_COD = 901"));
        // The comparisons come after the rows are deleted, so a failure does not leave them
        // behind.
        QCOMPARE(classe, QStringLiteral("TFrmMovReceberOcorrencia"));
        // The occurrence was stored as 2024-03-02 and is shown day first.
        QCOMPARE(cabecalho, QStringLiteral("02/03/2024 - Manual"));
    }

    // The program's close services re-spread the sale's instalments after an edit in the payment
    // grid: the lines after the edited one take what is left of the total.
    void fechamentoRedistribuiParcelas()
    {
        // The service works on any dataset that has these columns, so this one lives in memory and
        // no sale is needed.
        TClientDataSet ds;
        ds.AddField(QStringLiteral("MOP_NRO"), ftInteger);
        ds.AddField(QStringLiteral("MOP_VLR"), ftCurrency);
        ds.AddField(QStringLiteral("MOP_FPA"), ftInteger);
        ds.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("MOP_NRO"))->SetAsInteger(i);
            ds.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(100));
            ds.FieldByName(QStringLiteral("MOP_FPA"))->SetAsInteger(1);
            ds.Post();
        }
        ds.SetRecNo(2);
        ds.Edit();
        ds.FieldByName(QStringLiteral("MOP_VLR"))->SetAsCurrency(Currency(150));
        ds.Post();
        m_fechamento->AtualizaParcelas(ds, QStringLiteral("MOP_VLR"), 1, QDate::currentDate(), Currency(300));
        ds.SetRecNo(3);
        QCOMPARE(ds.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency(), Currency(50));
    }

    // The program's upgrade engine: a step that fails at a shop leaves its error in the till's log
    // file, not only in the box the operator closed.
    void atualizacaoQueFalhaFicaNoLog()
    {
        const QString antigo = m_roots->filePath(QStringLiteral("antigo.fdb"));
        QString erro;
        QVERIFY2(TestSupport::TemplateDatabase::copyTo(antigo, &erro), qPrintable(erro));
        {
            // The inner scope closes this connection before the engine opens the same file.
            FbDatabase db;
            FbConnectParams p;
            p.database = antigo;
            p.password = QStringLiteral("masterkey");
            db.attach(p);
            // With the later versions gone from VERSAO, the engine takes their steps as not yet
            // done. That is how the step made to fail below comes to be run on a database that was
            // already up to date.
            TestSupport::executaSql(db, QStringLiteral("delete from VERSAO where VRS_COD = '1000496' and VRS_PAF > '2501302'"));
        }
        const std::shared_ptr<TVersaoPAF> engine = TFrmDM::Factories().versao(QString());
        QVERIFY(engine);
        TestSupport::VersaoRecorder respostas;
        // Answers the engine in place of its boxes and keeps the errors it was told, which are
        // compared further down.
        engine->setInteraction(&respostas);
        // Called before each step with its number. It throws the same type a database fault would,
        // at one step only, so the earlier ones run for real.
        engine->setBeforeStepHook([](const QString &n) {
            if (n == QLatin1String("2501320"))
                throw FbError(QStringLiteral("falha provocada"));
        });
        ProgramLog::install();
        const QString log = ProgramLog::path();
        // Removed after its path is known, so the lines read below come from this upgrade alone.
        QFile::remove(log);
        const int resultado = engine->Atualiza(antigo);
        // Uninstalled before the first comparison, because a failed one returns at once and would
        // leave the log installed for the tests that follow.
        ProgramLog::uninstall();
        // A run stopped by an error returns 4; the complete run in atualizacaoInteiraNoLogEmBlocos
        // returns 3.
        QCOMPARE(resultado, 4);
        QCOMPARE(respostas.errors, QStringList{QStringLiteral("Erro na atualização do banco: falha provocada")});
        QFile f(log);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(log));
        const QStringList erros = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")).filter(QStringLiteral("Erro"));
        // Exactly one line, so the fault is neither missing nor logged twice. It has the level of
        // a warning and carries the text of the exception.
        QVERIFY2(erros.filter(QStringLiteral("warning: Atualização do banco: Erro na atualização: falha provocada")).size() == 1,
                 qPrintable(erros.join(QLatin1Char('\n'))));
    }

    // A whole upgrade traces thousands of lines; the log flushes each message to the disk, so
    // they reach it in blocks, all of them and in order by the time the upgrade ends.
    void atualizacaoInteiraNoLogEmBlocos()
    {
        const QString novo = m_roots->filePath(QStringLiteral("novo.fdb"));
        QString erro;
        // An empty database makes the engine run the whole series of steps, which is what produces
        // the many lines.
        QVERIFY2(TestSupport::TemplateDatabase::copyEmptyTo(novo, &erro), qPrintable(erro));
        const std::shared_ptr<TVersaoPAF> engine = TFrmDM::Factories().versao(QString());
        TestSupport::VersaoRecorder respostas;
        engine->setInteraction(&respostas);
        int linhas = 0;
        ProgramLog::install();
        const QString log = ProgramLog::path();
        QFile::remove(log);
        // Tells the engine that the database was just created, to be filled from the first step
        // on.
        engine->SetBancoCriado(true);
        const int resultado = engine->Atualiza(novo);
        ProgramLog::uninstall();
        QCOMPARE(resultado, 3);
        QFile f(log);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(log));
        const QString texto = QString::fromUtf8(f.readAll());
        // Each line of the upgrade has the prefix, but only the first line of a block also has the
        // level in front. So this counts lines, and the next statement counts the messages
        // written.
        linhas = int(texto.count(QStringLiteral("Atualização do banco: ")));
        const int mensagens = int(texto.count(QStringLiteral("info: Atualização do banco: ")));
        QVERIFY2(linhas > 1000, qPrintable(QString::number(linhas)));
        // More than 100 lines to a message on average. With 5000 lines, for example, 49 messages
        // pass and 50 do not.
        QVERIFY2(mensagens * 100 < linhas,
                 qPrintable(QStringLiteral("%1 mensagens, %2 linhas").arg(mensagens).arg(linhas)));
        // A rough check of the order: the opening line stands before the last of the lines that
        // begin with "60".
        QVERIFY(texto.indexOf(QStringLiteral("Inicio do processo de atualização"))
                < texto.lastIndexOf(QStringLiteral("Atualização do banco: 60")));
    }

    // The cashier at a 1366x768 screen: "Vendas" from the menu, a code typed with Enter is the
    // coupon's first item.
    // The close's consumer note of a coupon sale goes through the program's fiscal note
    // generator: the note with its line and instalment, numbered as typed; the same sale again is
    // refused and nothing more is written.
    void notaFiscalDoCupomPeloFechamento()
    {
        const QDate hoje = QDate::currentDate();
        exec(QStringLiteral("insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, DOF_MUN, "
                            "DOF_OSF) values (7, '11222333000181', '02', 'D', 0, 'N', 3550308, 'N')"));
        exec(QStringLiteral("insert into OPERACAOCOMERCIAL (OPC_COD, OPC_DES, OPC_CFO, OPC_CFF, OPC_CFX, OPC_ICM) "
                            "values (1, 'VENDA', '5102', '6102', '7102', 'S')"));
        // The operation used for sales, pointing at the row with OPC_COD 1 just stored.
        exec(QStringLiteral("update or insert into PROPRIEDADE (PRP_COD, PRP_INT) values ('PRS_OPV', 1) matching (PRP_COD)"));
        // Two pieces at 59.90 make the total of 119.80. The instalment stored below is 150, more
        // than the total, so that the note also has change to give.
        exec(QStringLiteral("insert into MOVIMENTO (MOV_COD, MOV_MOT, MOV_SIT, MOV_DTE, MOV_FUN, MOV_TOP, MOV_TOT, "
                            "MOV_ECF, MOV_VAV) values (500, 1, 'S', ?, 1, 119.80, 119.80, 44, 'V')"),
             {hoje});
        exec(QStringLiteral("insert into MOVIMENTOITENS (MOI_COD, MOI_MOV, MOI_PRO, MOI_SIT, MOI_QTD, MOI_PRU, MOI_DTE) "
                            "values (500, 500, 1, 'S', 2, 59.90, ?)"),
             {hoje});
        exec(QStringLiteral("insert into MOVIMENTOPARCELAS (MOP_MOV, MOP_NRO, MOP_DTV, MOP_FPA, MOP_VLR) "
                            "values (500, 1, ?, 1, 150)"),
             {hoje});
        MessageRecorder rec;
        // Holds what the cashier gives for the note: the fiscal document, the sale and the number
        // 123.
        TNotaFiscalManual nota;
        nota.DOF_COD = 7;
        nota.MOV_COD = 500;
        nota.MOV_VAV = QStringLiteral("V");
        nota.numero = 123;
        m_fechamento->GeraNotaFiscal(nota);
        QCOMPARE(rec.texts(), QStringList());
        const auto texto = [this](const QString &sql) { return TestSupport::valorSql(m_dm->Conexao(), sql).toString(); };
        // One string compares six columns of the note. The number is the one typed, the total is
        // 119.80 and the change is 150 less 119.80, which is 30.20. The operation code is 5929 and
        // not the 5102 of the operation stored above.
        QCOMPARE(texto(QStringLiteral("select NFS_NRO || '|' || trim(NFS_ORI) || '|' || NFS_CFO || '|' || NFS_TON || '|' "
                                      "|| NFS_TRC || '|' || NFS_STS from NOTAFISCAL where NFS_MOV = 500")),
                 QStringLiteral("123|-1|5929|119.80|30.20|1"));
        QCOMPARE(texto(QStringLiteral("select NFI_QTD || '|' || NFI_TOT || '|' || NFI_CST from NOTAFISCALITENS")),
                 QStringLiteral("2.000|119.80|060"));
        QCOMPARE(texto(QStringLiteral("select NFP_NRO || '|' || NFP_VLR from NOTAFISCALPARCELAS")), QStringLiteral("1|150.00"));

        // The same request again. The refusal has to come before anything is written, which the
        // two counts below confirm: still one note and one line.
        m_fechamento->GeraNotaFiscal(nota);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Esta venda já possui Nota Fiscal gerada, favor verificar! ")});
        QCOMPARE(inteiro(QStringLiteral("select count(*) from NOTAFISCAL")), 1);
        QCOMPARE(inteiro(QStringLiteral("select count(*) from NOTAFISCALITENS")), 1);
    }

    // "Registros do PAF-ECF" as the fiscal officer asks for it: the period typed, F8, the
    // file signed in the program's folder and its full path told.
    // A paper consumer invoice (model 02) in the program's note editor asks the station's fiscal
    // printer: refused while the printer that the auxiliary file names is online, saved once it
    // is off.
    void nota02PerguntaAImpressoraDoPrograma()
    {
        exec(QStringLiteral(
            "insert into DOCUMENTOFISCAL (DOF_COD, DOF_INF, DOF_MOD, DOF_SER, DOF_NRA, DOF_AZU, DOF_MUN, "
            "DOF_OSF, DOF_SIT) values (2, '11222333000181', '02', '1', 0, 'N', 3550308, 'M', 'A')"));
        exec(QStringLiteral("insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ, CLI_MUN) values ('CPF', '12345678909', "
                            "'MARIA SILVA', 3550308)"));
        exec(QStringLiteral(
            "update or insert into CFOP (CFO_COD, CFO_NOM) values ('5102', 'VENDA') matching (CFO_COD)"));
        // The module's auxiliary data gets the serial number and the grand total of the emulator,
        // so the program recognises the connected printer as its own. The total is written with a
        // decimal comma: 1234.5 becomes "1234,50".
        m_dm->pArquivoAuxiliar()->NumeroSerie = ecf()->NumSerie();
        m_dm->pArquivoAuxiliar()->GrandeTotal =
            QString::number(ecf()->GrandeTotal(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        MessageRecorder rec;
        TParametro parametro;
        // Neither modal nor opened by the call, so Abre() returns the screen at once and the test
        // shows it and sends the keys itself. The unique_ptr takes over the widget.
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<QWidget> aberta(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscal"), parametro, abertura));
        auto *tela = qobject_cast<TFrmMovNotaFiscal *>(aberta.get());
        QVERIFY(tela);
        tela->show();
        QApplication::processEvents();
        // Hides the function of the same name above for the rest of this test. Text is typed into
        // an editor and the focus moved to the next one, since leaving a field is what makes the
        // screen take its value and fill in what depends on it.
        const auto digita = [](TDBEdit *e, const QString &texto, QWidget *proxima) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, texto);
            proxima->setFocus();
            QApplication::processEvents();
        };
        // F2 starts a new note, and the state of the dataset confirms it before anything is typed.
        QTest::keyClick(tela, Qt::Key_F2);
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);
        digita(tela->DBEDocFiscal, QStringLiteral("2"), tela->DBENroNota);
        digita(tela->DBENroNota, QStringLiteral("80"), tela->DBECfop);
        digita(tela->DBECfop, QStringLiteral("5102"), tela->DBEColaborador);
        digita(tela->DBEColaborador, QStringLiteral("12345678909"), tela->DBEEmissao);
        // The item editors are on a tab of their own, which has to be in front before they can
        // take the focus.
        tela->PagOutros->setCurrentWidget(tela->TabItens);
        tela->BtnOutrosInclui->click();
        digita(tela->DBEProduto, QStringLiteral("1"), tela->DBEQuantidade);
        digita(tela->DBEQuantidade, QStringLiteral("1"), tela->DBEUnitario);
        digita(tela->DBEUnitario, QStringLiteral("50"), tela->DBEUnidade);
        tela->BtnOutrosGrava->click();
        // Back in browse, the item was accepted. If it were still being edited, the F8 below would
        // be judged with an unfinished line.
        QCOMPARE(tela->CDSItens->State(), dsBrowse);
        rec.clear();

        QTest::keyClick(tela, Qt::Key_F8);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral(
                                  "Para gerar nota fiscal de venda a consumidor o ECF deve estar Off-Line!")});
        QCOMPARE(inteiro(QStringLiteral("select count(*) from NOTAFISCAL where NFS_NRO = 80")), 0);
        // The refusal keeps the note in insertion, so the same one can be confirmed again without
        // being typed anew; the second F8 does just that.
        QCOMPARE(tela->CDSCadastro->State(), dsInsert);

        rec.clear();
        // Only the printer changes between the two attempts, so it alone explains the different
        // result.
        ecf()->setPoweredOn(false);
        QTest::keyClick(tela, Qt::Key_F8);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(inteiro(QStringLiteral("select count(*) from NOTAFISCAL where NFS_NRO = 80")), 1);
    }

    void registrosPafPeloMenu()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        // The form in which the date is typed, day, month and year without separators: 7 March
        // 2026 is "07032026". The name of the file ends in the same digits.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
        QStringList avisos;
        rec.queueForm([&](QDialog *form) {
            auto *tela = qobject_cast<TFrmRegistrosPAFECF *>(form);
            if (!tela)
                return int(QDialog::Rejected);
            tela->show();
            if (!QTest::qWaitForWindowExposed(tela))
                return int(QDialog::Rejected);
            // A blank initial date is refused with its message.
            tela->DEInicial->clear();
            QTest::keyClick(tela, Qt::Key_F8);
            // Copied now, because the recorder goes on collecting and will also hold the final
            // message.
            avisos << rec.texts();
            tela->DEInicial->setFocus();
            tela->DEInicial->selectAll();
            QTest::keyClicks(tela->DEInicial, hoje);
            QTest::keyClick(tela, Qt::Key_F8);
            // The screen's own result, set by F8 when it accepted, is what the program gets back.
            return tela->result();
        });
        QAction *a = frame.acao(QStringLiteral("MenRegistrosPAFECF"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QCOMPARE(avisos, QStringList{QStringLiteral("Favor informar a data inicial!")});
        const QStringList info = rec.texts(MessageKind::Information);
        QVERIFY2(!info.isEmpty() && info.last().startsWith(QStringLiteral("Arquivo gerado com sucesso em\r")),
                 qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The message is a sentence, a CR and the path, so all that follows the first CR is the
        // path.
        const QString caminho = info.last().section(QLatin1Char('\r'), 1);
        QVERIFY2(QFileInfo(caminho).isAbsolute() && caminho.endsWith(hoje + QStringLiteral(".txt")), qPrintable(caminho));
        QVERIFY(caminho.startsWith(PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance())));
        // The program's own signer checks the file, which fails if the signature is missing or the
        // content was changed after signing.
        auto *ead = dynamic_cast<TPdvEAD *>(m_dm->PdvEAD());
        QVERIFY(ead && ead->VerificarEADArquivo(caminho));
    }

    // The sales-of-period screen in the program: leaving the municipality field with an unknown
    // code (only digits can be typed) opens the municipality registration, whose chosen row fills
    // the field before the focus goes to "F8-Confirma"; the SPED file's warnings are shown in the
    // occurrences list.
    void vendasPeriodoNoPrograma()
    {
        exec(QStringLiteral("update or insert into MUNICIPIO (MUN_COD, MUN_NOM, MUN_EST, MUN_IBG) values "
                            "(9901, 'FLORIANOPOLIS', 'SC', '4205407') matching (MUN_COD)"));
        const QDate hoje = QDate::currentDate();
        // A reduction with the grand total at 0. This is the gap in the data that the occurrences
        // list has to report at the end.
        exec(QStringLiteral("insert into RELATORIOR02 (R02_NFE, R02_CRZ, R02_COO, R02_CRO, R02_DTM, R02_DTE, R02_HRE, "
                            "R02_VBD, R02_VGT) values ('LIG01', 3, 5, 1, ?, ?, '20:00:00', 10, 0)"),
             {hoje, hoje});
        // The folder is made here, since no earlier step of this test writes to it.
        QDir().mkpath(PafAuxiliaryFile::DiretorioPAFECF(*TSistema::GetInstance()));
        MessageRecorder rec;
        QString escolha;
        // Stands for the cashier in the municipality list: moves to 9901 and accepts, or rejects
        // if that row cannot be found.
        rec.queueForm([&](QDialog *d) {
            d->show();
            escolha = d->objectName();
            auto *cad = qobject_cast<TFrmCadastro *>(d);
            const int r = cad && cad->CDSCadastro->Locate(QStringLiteral("MUN_COD"), 9901, {}) ? int(QDialog::Accepted)
                                                                                               : int(QDialog::Rejected);
            d->setResult(r);
            return r;
        });
        TParametro parametro;
        TAberturaTela abertura;
        abertura.modal = false;
        abertura.abrirTela = false;
        std::unique_ptr<QWidget> aberta(TFormulario::Abre(QStringLiteral("TFrmEcfVendasPeriodo"), parametro, abertura));
        QVERIFY(qobject_cast<TFrmEcfVendasPeriodo *>(aberta.get()));
        TFrmEcfVendasPeriodo &tela = *qobject_cast<TFrmEcfVendasPeriodo *>(aberta.get());
        tela.show();
        tela.activateWindow();
        // Tab moves the focus only in an active window, and focusWidget() is compared further
        // down.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.EdtMunicipio->clear();
        tela.EdtMunicipio->setFocus();
        // The letter is dropped by the editor, which leaves 123, a code that is not in the table.
        // Leaving the field with it is what opens the list.
        QTest::keyClicks(tela.EdtMunicipio, QStringLiteral("12a3"));
        QTest::keyClick(tela.EdtMunicipio, Qt::Key_Tab);
        QCOMPARE(escolha, QStringLiteral("FrmCadMunicipio"));
        QCOMPARE(tela.EdtMunicipio->text(), QStringLiteral("9901"));
        QCOMPARE(QApplication::focusWidget(), tela.findChild<QWidget *>(QStringLiteral("BtnConfirma")));
        // A known code is kept without asking.
        const qsizetype mostrados = rec.shown().size();
        tela.EdtMunicipio->setFocus();
        tela.EdtMunicipio->clear();
        QTest::keyClicks(tela.EdtMunicipio, QStringLiteral("9901"));
        QTest::keyClick(tela.EdtMunicipio, Qt::Key_Tab);
        QCOMPARE(tela.EdtMunicipio->text(), QStringLiteral("9901"));
        QCOMPARE(rec.shown().size(), mostrados);

        QString lista;
        // Queued for the occurrences list that F8 brings up. Its text is copied, because the form
        // is gone when the comparison is made.
        rec.queueForm([&](QDialog *d) {
            if (auto *o = qobject_cast<TFrmOcorrencias *>(d))
                lista = o->MemOcorrencia->toPlainText();
            return int(QDialog::Accepted);
        });
        // The question that the screen asks during the confirmation is answered No.
        rec.queueReply(MessageReply::No);
        tela.EdtRespSintegra->setText(QStringLiteral("MARIA"));
        tela.EdtDDDSintegra->setText(QStringLiteral("48"));
        tela.EdtFoneSintegra->setText(QStringLiteral("33334444"));
        tela.EdtEmail->setText(QStringLiteral("contador@loja.com.br"));
        tela.EdtEcf->setText(QStringLiteral("LIG01"));
        tela.CBlayout->setCurrentIndex(1);
        QTest::keyClick(&tela, Qt::Key_F8);
        // The printer's name and the CRZ 3 come from the row stored at the beginning, so the
        // warning is tied to that reduction.
        QCOMPARE(lista, QStringLiteral("ECF LIG01 CRZ 3 - grande total não informado.\n "));
        // A warning does not stop the file from being written. It is then deleted, and the
        // deletion is checked too.
        QVERIFY(QFile::exists(tela.mArquivo));
        QVERIFY(QFile::remove(tela.mArquivo));
    }

    // A sibling program asks for the statement of today's till: the frame prints it on the fiscal
    // printer as a managerial report and sends no busy reply.
    void extratoPedidoPorOutroPrograma()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        // The emulator's tape grows with everything printed. Remembering its length lets the check
        // below look only at what this request added.
        const int antes = int(ecf()->tape().size());
        MensagensPrincipalRules regras(frame);
        // The message comes as a JSON object with its number, the date of the till in year, month
        // and day without separators, and the period as text. Both match the till that
        // preparaEstacao opened.
        QJsonObject pedido;
        pedido.insert(QStringLiteral("msg"), kMsgExtratoCaixa);
        pedido.insert(QStringLiteral("wparam"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        pedido.insert(QStringLiteral("lparam"), QStringLiteral("1"));
        // An empty reply means that the request was taken; a busy frame would have answered
        // something.
        QVERIFY(regras.processa(pedido).isEmpty());
        const QStringList impresso = ecf()->tape().mid(antes);
        QVERIFY2(std::any_of(impresso.begin(), impresso.end(),
                             [](const QString &l) { return l.startsWith(QStringLiteral("CAIXA......: ")); }),
                 qPrintable(impresso.join(QLatin1Char('\n'))));
        QVERIFY(rec.texts(MessageKind::Error).isEmpty());
    }

    // "RZ (Redução Z)" answered Yes: the printer's Z with its R02 row committed, then the register
    // file of the closed period signed and its path told.
    void reducaoZPeloMenu()
    {
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::Yes);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        // Read before the reduction and compared after it. An increase of exactly 1 shows that the
        // printer made one reduction and that the program did not repeat it.
        const int crz = ecf()->NumCRZ().toInt();
        QAction *a = frame.acao(QStringLiteral("MenRZ"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(ecf()->NumCRZ().toInt(), crz + 1);
        // Read through the module's connection, in a database that held no reduction when the test
        // began.
        QCOMPARE(inteiro(QStringLiteral("select count(*) from RELATORIOR02")), 1);
        const QStringList info = rec.texts(MessageKind::Information);
        QVERIFY2(!info.isEmpty() && info.last().startsWith(QStringLiteral("Arquivo gerado com sucesso em\r")),
                 qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY(QFileInfo::exists(info.last().section(QLatin1Char('\r'), 1)));
    }

    void caixaVendeUmItemPeloMenu()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
        MessageRecorder rec;
        rec.setDefaultReply(MessageReply::No);
        TServicosSaldo saldo(*m_dm);
        TFrmPrincipalPAF frame(*m_dm, *m_fiscais, saldo, m_autorizacao, m_tefApi);
        frame.mMensagemSair = false;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.HabilitaBotao(frame.VerificaEstadoECF());
        // The focused editor takes the shop's colour (PRS_CSE, a BGR number: red).
        setPropriedade(QStringLiteral("PRS_CSE"), QStringLiteral("255"));
        QColor corDoFoco;
        int itens = -1;
        QString status, descricao, resumo;
        bool vista = false;
        // Three handlers are queued, in the order the forms are expected: the sale, the price list
        // and a possible warning about the product. The last two run inside the first, while it
        // waits for the typed code to become an item.
        rec.queueForm([&](QDialog *form) {
            auto *venda = qobject_cast<TFrmMovVenda *>(form);
            if (!venda)
                return int(QDialog::Rejected);
            venda->show();
            // Waits for the product field to have the focus, not just for the window to appear,
            // because the code is sent to whichever widget has it.
            vista = QTest::qWaitForWindowExposed(venda)
                    && QTest::qWaitFor([&] { return QApplication::focusWidget() == venda->EdtProduto; }, 5000);
            if (!vista)
                return int(QDialog::Rejected);
            corDoFoco = venda->EdtProduto->palette().color(QPalette::Base);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The item passes through the price list and the printer before it arrives, so the
            // dataset is polled for up to 5 seconds. If it never comes, the test goes on and the
            // count reports it.
            const bool item = QTest::qWaitFor(
                [&] { return venda->Rules().CDSItens().Active() && venda->Rules().CDSItens().RecordCount() > 0; }, 5000);
            Q_UNUSED(item);   // the count below says it
            itens = venda->Rules().CDSItens().Active() ? venda->Rules().CDSItens().RecordCount() : 0;
            // The values are copied while the screen exists and are compared after the menu action
            // returns. The Qt Test macros could not stand here, since they leave with a plain
            // return and this function has to return a number.
            status = venda->LblStatusCupom->text();
            descricao = venda->LblDescricao->text();
            resumo = venda->GetResumoVenda();
            venda->hide();
            return int(QDialog::Rejected);
        });
        // The price list of the coupon, offered by the price-list registration as the look-up of
        // the ordinary lists when the shop has more than one: Enter takes the list it stands on.
        exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (2, 'ATACADO', 'A')"));
        QString pauta;
        int escolhida = 0;
        rec.queueForm([&](QDialog *form) {
            pauta = form->objectName();
            auto *lista = qobject_cast<TFrmCadastro *>(form);
            if (!lista || lista->Parametro != QLatin1String("N"))
                return int(QDialog::Rejected);
            lista->show();
            // Read before Enter, so that it tells on which list the registration stood when it
            // opened.
            escolhida = lista->CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsInteger();
            QTest::keyClick(lista->DBGPesquisa, Qt::Key_Return);
            return lista->result();
        });
        // A product warning would stand between the code and the item: its text is the failure.
        QString aviso;
        rec.queueForm([&](QDialog *form) {
            if (auto *texto = form->findChild<QPlainTextEdit *>(QStringLiteral("LblMensagem")))
                aviso = texto->toPlainText();
            return int(QDialog::Rejected);
        });
        // Runs the whole sale: it returns only after the handlers above have finished.
        frame.acao(QStringLiteral("MenMovVenda"))->trigger();
        // Checked before the rest, because a warning explains why the item is missing better than
        // the count does.
        QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
        QCOMPARE(corDoFoco, QColor(Qt::red));
        QCOMPARE(pauta, QStringLiteral("FrmCadPauta"));
        QCOMPARE(escolhida, 1);
        QVERIFY2(vista, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts(MessageKind::Error).join(QLatin1Char('|'))));
        // The failure text gathers the messages and the titles of the forms shown, since an item
        // can go missing at several points on the way.
        QVERIFY2(itens == 1, qPrintable(QStringLiteral("itens %1; mostrado: ").arg(itens) + rec.texts().join(QLatin1Char('|'))
                                        + QStringLiteral("; formulários: ") + [&] {
                                              QStringList f;
                                              for (const auto &m : rec.shown())
                                                  if (m.kind == MessageKind::Form)
                                                      f << m.title;
                                              return f.join(QLatin1Char(','));
                                          }()));
        QCOMPARE(status, QStringLiteral("VENDA"));
        QCOMPARE(descricao, QStringLiteral("CAMISETA BASICA"));
        // The summary a release would carry, from the sale's own datasets.
        const QStringList linhas = resumo.split(QStringLiteral("\r\n"));
        // The size is checked before the lines are taken by index below.
        QVERIFY2(linhas.size() > 12, qPrintable(resumo));
        QCOMPARE(linhas[3].trimmed(), QStringLiteral("RESUMO DA VENDA"));
        QCOMPARE(linhas[5], QStringLiteral("Cliente.: CONSUMIDOR FINAL"));
        // The first 13 characters hold the code and are skipped. The rest is compared with its
        // spacing, because the summary is laid out in columns of fixed width.
        QCOMPARE(linhas[9].mid(13), QStringLiteral(" CAMISETA BASICA                                        1"
                                                   "          59,90          59,90"));
        QCOMPARE(linhas[11], QStringLiteral("Quantidade de peças.: 1                                       "
                                            "Total dos produtos:              59,90"));
        // The item is in the database and not only in the screen's dataset.
        QCOMPARE(inteiro(QStringLiteral("select count(*) from MOVIMENTOITENS")), 1);
        // The till check that let the sale in wrote the printer's R01 of the day.
        QCOMPARE(inteiro(QStringLiteral("select count(*) from RELATORIOR01 where R01_DTI = current_date")), 1);
        QVERIFY(ecf()->tape().join(QLatin1Char('\n')).contains(QStringLiteral("CAMISETA BASICA")));
    }

    // What a scanner types into each prompt and pick list of the sale, payment and till roads, in
    // both fiscal modes: the dialog opened by the program's own services, the keys sent where the
    // focus stands, no click. Enter ends it with the row or text typed; where Enter has another job
    // (a refused document), the row says what stays.
    void enterConcluiOsDialogos_data()
    {
        QTest::addColumn<bool>("nfce");
        // Names the service to be called; the test has one branch for each name. `esperado` is the
        // value that this service returns, or "aberta" when the dialog has to stay open.
        QTest::addColumn<QString>("abre");
        QTest::addColumn<QStringList>("teclas");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("esperado");
        const QStringList enter{QStringLiteral("<Enter>")};
        for (const bool nfce : {false, true}) {
            // Added to the name of each row, so the rows of the two modes can be told apart.
            const QByteArray modo = nfce ? " (NFC-e)" : " (ECF)";
            QTest::newRow("lista de preços: Enter toma a primeira" + modo)
                << nfce << QStringLiteral("pauta") << enter << QStringLiteral("FrmCadPauta") << QStringLiteral("1");
            QTest::newRow("lista de preços: seta e Enter" + modo)
                << nfce << QStringLiteral("pauta") << QStringList{QStringLiteral("<Down>"), QStringLiteral("<Enter>")}
                << QStringLiteral("FrmCadPauta") << QStringLiteral("2");
            QTest::newRow("cliente da venda: Enter a escolhe" + modo)
                << nfce << QStringLiteral("cliente") << enter << QStringLiteral("FrmCadCliente")
                << QStringLiteral("MARIA SILVA");
            QTest::newRow("documento do comprador: CPF e Enter" + modo)
                << nfce << QStringLiteral("documento")
                << QStringList{QStringLiteral("52998224725"), QStringLiteral("<Enter>")}
                << QStringLiteral("FrmMovVendaNf") << QStringLiteral("52998224725");
            // Enter on the empty prompt is a valid answer, no document, and has to close it; the
            // next row shows the case in which it stays open.
            QTest::newRow("documento do comprador: Enter sem documento" + modo)
                << nfce << QStringLiteral("documento") << enter << QStringLiteral("FrmMovVendaNf") << QString();
            // Enter's other job: a document that fails its check digits keeps the prompt open.
            QTest::newRow("documento do comprador recusado: segue aberto" + modo)
                << nfce << QStringLiteral("documento")
                << QStringList{QStringLiteral("12345678900"), QStringLiteral("<Enter>")}
                << QStringLiteral("FrmMovVendaNf") << QStringLiteral("aberta");
            // The registration lists by F12 (the Parts' key for it), then Enter picks.
            QTest::newRow("produto: F12 lista, Enter escolhe" + modo)
                << nfce << QStringLiteral("produto") << QStringList{QStringLiteral("<F12>"), QStringLiteral("<Enter>")}
                << QStringLiteral("FrmCadProduto") << QStringLiteral("1");
            QTest::newRow("vendedor do DAV e do caixa: Enter o escolhe" + modo)
                << nfce << QStringLiteral("vendedor") << enter << QStringLiteral("FrmCadVendedor")
                << QStringLiteral("CAIXA UM");
            // The same registration as for the sale, reached through the cash service. The
            // document is compared here and the name there, so the two rows cover two fields of
            // the choice.
            QTest::newRow("cliente do cheque: Enter a escolhe" + modo)
                << nfce << QStringLiteral("clientecaixa") << enter << QStringLiteral("FrmCadCliente")
                << QStringLiteral("52998224725");
            QTest::newRow("conta da sangria: Enter a escolhe" + modo)
                << nfce << QStringLiteral("plano") << enter << QStringLiteral("FrmCadPlano")
                << QStringLiteral("ALUGUEL");
        }
    }
    void enterConcluiOsDialogos()
    {
        QFETCH(bool, nfce);
        QFETCH(QString, abre);
        QFETCH(QStringList, teclas);
        QFETCH(QString, janela);
        QFETCH(QString, esperado);
        // Set before the service is called, so that the row runs in its own fiscal mode.
        setPropriedade(QStringLiteral("PRS_NFCE"), nfce ? QStringLiteral("S") : QStringLiteral("N"));
        exec(QStringLiteral("insert into PAUTA (EPT_PAT, EPT_NOM, EPT_SIT) values (2, 'ATACADO', 'A')"));
        exec(QStringLiteral(
            "insert into CLIENTE (CLI_TIP, CLI_INF, CLI_RAZ) values ('CPF', '52998224725', 'MARIA SILVA')"));
        exec(QStringLiteral(
            "insert into PLANODECONTAS (PLA_COD, PLA_TIP, PLA_CTB, PLA_NOM) values (7, 'A', '101', 'ALUGUEL')"));
        // The employee stored by preparaEstacao becomes a seller in use, so that the list of
        // sellers has one to offer.
        exec(QStringLiteral("update FUNCIONARIO set FUN_VND = 'S', FUN_SIT = 'A', FUN_BRV = 'N' where FUN_COD = 1"));
        MessageRecorder rec;
        QString aberta, ficou;
        rec.queueForm([&](QDialog *d) {
            aberta = d->objectName();
            d->show();
            if (!QTest::qWaitForWindowExposed(d))
                return int(QDialog::Rejected);
            QApplication::setActiveWindow(d);
            if (!QTest::qWaitFor(
                    [d] { return QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()); },
                    3000)) {
                // A dialog without the focus would swallow the keys. The word takes the place of
                // the result, so the failure says what went wrong.
                ficou = QStringLiteral("sem foco");
                return int(QDialog::Rejected);
            }
            for (const QString &t : teclas) {
                // The keys follow the focus wherever it is, as a scanner's would; nothing is aimed
                // at a particular field.
                QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : d;
                if (t == QLatin1String("<Enter>"))
                    QTest::keyClick(alvo, Qt::Key_Return);
                else if (t == QLatin1String("<Down>"))
                    QTest::keyClick(alvo, Qt::Key_Down);
                else if (t == QLatin1String("<F12>"))
                    QTest::keyClick(alvo, Qt::Key_F12);
                else
                    QTest::keyClicks(alvo, t);
            }
            // The dialog has to close by itself. If it is still visible after 3 seconds, it is
            // hidden and rejected so that the service returns, and the row ends as "aberta".
            if (!QTest::qWaitFor([d] { return !d->isVisible(); }, 3000)) {
                ficou = QStringLiteral("aberta");
                d->hide();
                return int(QDialog::Rejected);
            }
            return d->result();
        });
        QString obtido;
        // Each branch calls the service that the screens use and keeps one value of the choice. If
        // the service returns false, `obtido` stays empty.
        if (abre == QLatin1String("pauta")) {
            int pauta = 0;
            QString situacao;
            if (m_venda->escolheListaPreco(1, pauta, situacao))
                obtido = QString::number(pauta);
        } else if (abre == QLatin1String("cliente")) {
            TClienteEscolhido c;
            if (m_venda->selecionaCliente(QString(), c))
                obtido = c.CLI_RAZ;
        } else if (abre == QLatin1String("documento")) {
            obtido = TFrmMovVendaNf::Documento(nullptr, QStringLiteral("SP"));
        } else if (abre == QLatin1String("produto")) {
            int produto = 0;
            if (m_venda->selecionaProduto(produto))
                obtido = QString::number(produto);
        } else if (abre == QLatin1String("vendedor")) {
            VendedorEscolhido v;
            if (m_caixa->selecionaVendedor(nullptr, v))
                obtido = v.FUN_NOM;
        } else if (abre == QLatin1String("clientecaixa")) {
            ClienteCheque c;
            if (m_caixa->selecionaCliente(nullptr, c))
                obtido = c.CLI_INF;
        } else if (abre == QLatin1String("plano")) {
            PlanoEscolhido p;
            if (m_caixa->selecionaPlano(nullptr, p))
                obtido = p.PLA_NOM;
        }
        QCOMPARE(aberta, janela);
        // A word left by the handler goes before the value returned, so "aberta" can be expected
        // by one row and is a failure in the others.
        QCOMPARE(ficou.isEmpty() ? obtido : ficou, esperado);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(),
                 qPrintable(rec.texts(MessageKind::Error).join(QLatin1Char('|'))));
    }

    // The item dialog's "..." opens the product registration as a pick list: F12 lists the
    // products, Enter on a row brings it into the dialog with its price; Esc leaves the dialog
    // as it was, the cursor back on the code.
    void itemEscolheProdutoNoCadastro_data()
    {
        QTest::addColumn<bool>("escolhe");
        QTest::newRow("escolhido") << true;
        QTest::newRow("cancelado") << false;
    }
    void itemEscolheProdutoNoCadastro()
    {
        QFETCH(bool, escolhe);
        exec(QStringLiteral("insert into PRODUTO (PRO_COD, PRO_CCP, PRO_NOM, PRO_TRI, PRO_ICM, PRO_VLR, PRO_QTD, "
                            "PRO_UND) values (2, '2', 'CALCA JEANS', 'S', 0, 129.90, 10, 'UN')"));
        // The price belongs to list 1, the one given to the dialog's rules below. Without this
        // row, product 2 would have no price in that list.
        exec(QStringLiteral("insert into PAUTAPRODUTO (EPP_PAT, EPP_PRO, EPP_PRV, EPP_PRP) values (1, 2, 129.90, 0)"));
        MessageRecorder rec;
        // Priced as the sale screen prices its items: by the shop's price list.
        std::shared_ptr<TLibProdutoPreco> preco = TLibProdutoPreco::New(m_dm->Conexao(), m_dm->Sistema());
        // The same type that preparaEstacao sets in PRS_TPTA for the sale screen.
        preco->SetTipoPauta(QStringLiteral("M"));
        // The dialog takes over its rules, while the price object is shared with them. The sale
        // services are the program's, and through them the button reaches the registration.
        TFrmMovVendaProduto dialogo(nullptr,
                                    std::make_unique<TMovVendaProdutoRules>(m_dm->Conexao(), m_dm->QryPropriedade(),
                                                                            preco, 1, QStringLiteral("V")),
                                    *m_venda);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QString tela;
        int listados = -1;
        rec.queueForm([&](QDialog *form) {
            tela = QString::fromLatin1(form->metaObject()->className());
            auto *lista = qobject_cast<TFrmCadastro *>(form);
            if (!lista)
                return int(QDialog::Rejected);
            form->show();
            if (!QTest::qWaitForWindowExposed(form))
                return int(QDialog::Rejected);
            QTest::keyClick(form, Qt::Key_F12);
            // The products are listed only by F12, so they are counted after it. The 2 expected
            // are the one of the station and the one added here.
            listados = lista->CDSCadastro->Active() ? lista->CDSCadastro->RecordCount() : 0;
            if (escolhe) {
                lista->CDSCadastro->Locate(QStringLiteral("PRO_COD"), 2);
                lista->DBGPesquisa->setFocus();
                QTest::keyClick(lista->DBGPesquisa, Qt::Key_Return);
            } else {
                // Esc on the grid leaves the list without a choice, although it stands on a row.
                QTest::keyClick(lista->DBGPesquisa, Qt::Key_Escape);
            }
            form->hide();
            return form->result();
        });
        QTest::mouseClick(dialogo.BtnProduto, Qt::LeftButton);
        QCOMPARE(tela, QStringLiteral("TFrmCadProduto"));
        QCOMPARE(listados, 2);
        QVERIFY2(rec.texts(MessageKind::Error).isEmpty(), qPrintable(rec.texts(MessageKind::Error).join(QLatin1Char('|'))));
        if (escolhe) {
            QVERIFY(dialogo.Rules().Carregado());
            QCOMPARE(dialogo.LBLProduto->text(), QStringLiteral("CALCA JEANS"));
            // The price comes from the list and the quantity starts at 1, without anything having
            // been typed in the dialog.
            QCOMPARE(dialogo.CEValor->value(), 129.90);
            QCOMPARE(dialogo.CEQuantidade->value(), 1.0);
        } else {
            QVERIFY(!dialogo.Rules().Carregado());
            QVERIFY(dialogo.LBLProduto->text().isEmpty());
            // The dialog's own record of its focus is compared and not that of the application, so
            // the check does not depend on which window is active after the list closes.
            QCOMPARE(dialogo.focusWidget(), dialogo.EdtProduto);
        }
    }
};

int main(int argc, char *argv[])
{
    // The till's screen: the offscreen platform with one 1366x768 screen.
    QTemporaryDir pasta(TestSupport::tempRoot() + QStringLiteral("/tela-XXXXXX"));
    // The folder is declared before the application, so the file is still there while the platform
    // starts and goes away after the application has ended.
    const QString configuracao = pasta.filePath(QStringLiteral("tela.json"));
    {
        QFile f(configuracao);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        // One screen whose logical resolution equals its base resolution, with a pixel ratio of 1,
        // so a pixel in the layout is a pixel on the screen and the measures can be compared with
        // 1366x768 directly.
        f.write(R"({"screens": [{"name": "caixa", "x": 0, "y": 0, "width": 1366, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    // Set before the application object is made, because Qt chooses and loads its platform in that
    // constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuracao));
    TAplicacaoPDV app(argc, argv);
    TstLigacao t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_ligacao.moc"
