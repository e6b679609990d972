/*
 * Runs the till's main frame: it builds the tool bar, tiles, search list and side panels, and
 * turns each choice into a screen, a printer command or a settings change. The menu trees are the
 * common source: criaMenus makes a named action for each leaf, MontaMenu hides what the rules
 * refuse, and tiles, search and panels find the action by name and trigger it, which ends in
 * executaItem. Start-up runs in the order constructor, FormCreate, FormShow on the first show,
 * then TimerTefTimer from the event loop. The printer state flows from VerificaEstadoECF to
 * HabilitaBotao, which enables or disables those same actions. closeEvent asks first and only then
 * stores the layout, disconnects and stops the notices thread.
 */
#include "principal.h"
#include <platform/relogio.h>
#include <core/tefestacao.h>
#include <payment/servicossaldo.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <cloud/geravisos.h>
#include <cloud/threadavisos.h>
#include <fiscal/blocox/blocox.h>
#include <fiscal/ecf/ecfmeiopagamento.h>
#include <fiscal/ecf/ecfmemorias.h>
#include <fiscal/ecf/impressaopaf.h>
#include <fiscal/ecf/reducaoz_rules.h>
#include <fiscal/ecf/reducaozmanual_rules.h>
#include <fiscal/paf/dm_integridadepaf.h>
#include <fiscal/paf/dm_relatoriospaf.h>
#include <fiscal/paf/movestoquediario.h>
#include <fiscal/paf/movregistrospafecf.h>
#include <payment/movtef.h>
#include <payment/movtefapi.h>
#include <payment/posmfe.h>
#include <platform/tef/pdvtefd.h>
#include <sale/movvenda.h>
#include <sale/movvenda_fechamento.h>
#include <sale/repostagemsaldos.h>
#include <shell/atalhosprincipal.h>
#include <shell/cadconfiguracaosistema.h>
#include <shell/cadpropriedade.h>
#include <shell/carregapropriedades.h>
#include <shell/fermenu.h>
#include <shell/inicializacao.h>
#include <shell/mensagensprincipal.h>
#include <shell/servicosfiscais.h>
#include <shell/telaspendentes.h>

#include <framework/parametro.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/machineaddress.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <fiscal/paf/dm_md5paf.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <platform/cheque/impressoracheque.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <platform/roots.h>
#include <schema/downloadcdn.h>
#include <schema/historicoversao.h>
#include <schema/versao.h>
#include <schema/versaosistema.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kPlaceholderBusca = QStringLiteral("Localizar Menus (Crtl + L)");

// The two built-in backgrounds: light and dark gradients of the frame's own.
QPixmap fundoPadrao(bool escuro, const QSize &tamanho)
{
    // A null pixmap cannot be painted on, so an invalid or empty size falls back to 1280 x 800
    // instead of giving an empty background.
    QPixmap pix(tamanho.isValid() && !tamanho.isEmpty() ? tamanho : QSize(1280, 800));
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, escuro ? QColor(32, 36, 44) : QColor(236, 242, 248));
    g.setColorAt(1, escuro ? QColor(12, 14, 18) : QColor(196, 214, 232));
    p.fillRect(pix.rect(), g);
    return pix;
}

// Only the low three bytes count, so the result is a valid colour for any number. 0xFF8000 splits
// into red 0x00, green 0x80 and blue 0xFF, which is the QColor(0, 128, 255) the tiles use by
// default.
QColor corWindows(int cor)
{
    // Windows colours keep red in the low byte.
    return QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
}

// A side panel floats over the frame below the tool bar: the first one as tall as the frame, the
// others as tall as their items, never past the frame's bottom.
void colocaPainel(QFrame *painel, int esquerda, bool inteiro, int topo, int alturaJanela)
{
    // The free height is at least 120 even in a very low window. With a window of 700 and a bar of
    // 44 it is 656: a full panel takes 656, one whose items ask for 300 takes 300. QWidget still
    // holds the result to a fixed height set on the panel, as enchePainel does.
    const int livre = qMax(120, alturaJanela - topo);
    const int altura = inteiro ? livre : qMin(livre, painel->sizeHint().height());
    painel->setGeometry(esquerda, topo, painel->width(), altura);
}

} // namespace

// Builds every widget first and calls FormCreate near the end, because FormCreate writes to the
// labels, fills the side panels and makes the tiles. The references passed in are kept, not
// copied, so their objects must outlive the frame. tefApi may be null, and its use is guarded by a
// test.
TFrmPrincipalPAF::TFrmPrincipalPAF(TFrmDM &dm, ServicosFiscais &fiscais, TServicosSaldo &saldo,
                                   Autorizacao &autorizacao, TTefApiPrograma *tefApi, QWidget *parent)
    : QMainWindow(parent),
      m_dm(dm),
      m_fiscais(fiscais),
      m_saldo(saldo),
      m_autorizacao(autorizacao),
      m_tefApi(tefApi),
      m_destaque(dm.QryPropriedade())
{
    setObjectName(QStringLiteral("FrmPrincipalPAF"));
    setWindowTitle(QStringLiteral("Zelto Orva PDV PAF"));
    m_placeholderBusca = kPlaceholderBusca;

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlferramentas = new QWidget(central);
    pnlferramentas->setObjectName(QStringLiteral("pnlferramentas"));
    pnlferramentas->setFixedHeight(44);
    auto *barra = new QHBoxLayout(pnlferramentas);
    auto *menuBtn = new QToolButton(pnlferramentas);
    menuBtn->setObjectName(QStringLiteral("BtnMenuGlobal"));
    menuBtn->setText(QStringLiteral("☰"));
    // The lambda captures only the frame, so SplitView1 is read at the click and may be created
    // further down. The panel is placed again each time because the window's height may have
    // changed since the last click.
    connect(menuBtn, &QToolButton::clicked, this, [this] {
        colocaPainel(SplitView1, 0, true, pnlferramentas->height(), height());
        SplitView1->setVisible(!SplitView1->isVisible());
        SplitView1->raise();
    });
    barra->addWidget(menuBtn);
    LblStatusCupom = new QLabel(QStringLiteral("Status"), pnlferramentas);
    LblStatusCupom->setObjectName(QStringLiteral("LblStatusCupom"));
    LblEstCupom = new QLabel(QStringLiteral("Estado do cupom"), pnlferramentas);
    LblEstCupom->setObjectName(QStringLiteral("LblEstCupom"));
    LblBlocoX = new QLabel(QStringLiteral("Bloco X - Redução Z"), pnlferramentas);
    LblBlocoX->setObjectName(QStringLiteral("LblBlocoX"));
    barra->addWidget(LblEstCupom);
    barra->addWidget(LblStatusCupom);
    barra->addWidget(LblBlocoX);
    // What the TEF clients say while a card is taken, and the state of a classic TEF request.
    LblMensagemTef = new QLabel(pnlferramentas);
    LblMensagemTef->setObjectName(QStringLiteral("LblMensagemTef"));
    LblTefTeste = new QLabel(pnlferramentas);
    LblTefTeste->setObjectName(QStringLiteral("LblTefTeste"));
    barra->addWidget(LblMensagemTef);
    barra->addWidget(LblTefTeste);
    barra->addStretch();
    EdtBuscaMenu = new QLineEdit(pnlferramentas);
    EdtBuscaMenu->setObjectName(QStringLiteral("EdtBuscaMenu"));
    EdtBuscaMenu->setPlaceholderText(kPlaceholderBusca);
    EdtBuscaMenu->setMinimumWidth(280);
    // Enter and Esc in the search box are handled in eventFilter, which moves the focus to the
    // result list or clears the search.
    EdtBuscaMenu->installEventFilter(this);
    barra->addWidget(EdtBuscaMenu);
    auto *buscaMenu = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(buscaMenu, &QShortcut::activated, EdtBuscaMenu, [this] { EdtBuscaMenu->setFocus(Qt::ShortcutFocusReason); });
    layout->addWidget(pnlferramentas);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // The background panel lives under the MDI children, in the client area itself.
    PnlFundo = new QWidget(m_mdi->viewport());
    PnlFundo->setObjectName(QStringLiteral("PnlFundo"));
    PnlFundo->installEventFilter(this);
    auto *fundo = new QVBoxLayout(PnlFundo);
    TLCPrincipal = new QWidget(PnlFundo);
    TLCPrincipal->setObjectName(QStringLiteral("TLCPrincipal"));
    TLCPrincipal->installEventFilter(this);
    new QHBoxLayout(TLCPrincipal);
    TLCPrincipal->layout()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fundo->addWidget(TLCPrincipal, 1);
    auto *pnlBarra = new QWidget(PnlFundo);
    pnlBarra->setObjectName(QStringLiteral("PnlBarra"));
    auto *rodape = new QHBoxLayout(pnlBarra);
    LblSerie = new QLabel(pnlBarra);
    LblSerie->setObjectName(QStringLiteral("LblSerie"));
    LblMD5TXT = new QLabel(pnlBarra);
    LblMD5TXT->setObjectName(QStringLiteral("LblMD5TXT"));
    LblStatusNota = new QLabel(pnlBarra);
    LblStatusNota->setObjectName(QStringLiteral("LblStatusNota"));
    rodape->addWidget(LblSerie);
    rodape->addWidget(LblMD5TXT);
    rodape->addWidget(LblStatusNota);
    rodape->addStretch();
    // The due tasks of the agenda, shown only when there are some.
    ImgNotificacao = new QLabel(pnlBarra);
    ImgNotificacao->setObjectName(QStringLiteral("ImgNotificacao"));
    ImgNotificacao->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    ImgNotificacao->hide();
    LblNotificacao = new QLabel(pnlBarra);
    LblNotificacao->setObjectName(QStringLiteral("LblNotificacao"));
    LblNotificacao->hide();
    rodape->addWidget(ImgNotificacao);
    rodape->addWidget(LblNotificacao);
    // The maker's current notices: shown by the notices poll, opens their panel.
    ImgAvisos = new QToolButton(pnlBarra);
    ImgAvisos->setObjectName(QStringLiteral("ImgAvisos"));
    ImgAvisos->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    ImgAvisos->setAutoRaise(true);
    ImgAvisos->hide();
    connect(ImgAvisos, &QToolButton::clicked, this, &TFrmPrincipalPAF::ImgAvisosClick);
    rodape->addWidget(ImgAvisos);
    BtnRestaura = new QPushButton(QStringLiteral("Restaura"), pnlBarra);
    BtnRestaura->setObjectName(QStringLiteral("BtnRestaura"));
    BtnRestaura->hide();
    rodape->addWidget(BtnRestaura);
    connect(BtnRestaura, &QPushButton::clicked, this, &TFrmPrincipalPAF::BtnRestauraClick);
    fundo->addWidget(pnlBarra);
    // Keeps the background panel at the bottom of the viewport's stack, so child windows opened in
    // the MDI area are drawn over the tiles and not hidden by them.
    PnlFundo->lower();
    PnlNotificacoes = new QFrame(this);
    PnlNotificacoes->setObjectName(QStringLiteral("PnlNotificacoes"));
    PnlNotificacoes->setFrameShape(QFrame::StyledPanel);
    PnlNotificacoes->setAutoFillBackground(true);
    PnlNotificacoes->setFixedSize(455, 404);
    new QVBoxLayout(PnlNotificacoes);
    PnlNotificacoes->layout()->setContentsMargins(0, 0, 0, 0);
    PnlNotificacoes->hide();

    // Search results.
    PnlMenu = new QFrame(this);
    PnlMenu->setObjectName(QStringLiteral("PnlMenu"));
    PnlMenu->setFrameShape(QFrame::Box);
    PnlMenu->setAutoFillBackground(true);
    PnlMenu->resize(280, 309);
    auto *pm = new QVBoxLayout(PnlMenu);
    auto *fecha = new QPushButton(QStringLiteral("X"), PnlMenu);
    fecha->setObjectName(QStringLiteral("BitBtn1"));
    connect(fecha, &QPushButton::clicked, this, [this] {
        PnlMenu->hide();
        EdtBuscaMenu->clear();
    });
    pm->addWidget(fecha, 0, Qt::AlignRight);
    DBGMenu = new QListWidget(PnlMenu);
    DBGMenu->setObjectName(QStringLiteral("DBGMenu"));
    DBGMenu->installEventFilter(this);
    connect(DBGMenu, &QListWidget::itemDoubleClicked, this, [this] { ExecutaMenuBusca(DBGMenu->currentRow()); });
    pm->addWidget(DBGMenu);
    PnlMenu->hide();
    // Connected only now because preencheBusca uses both DBGMenu and PnlMenu; a text change before
    // they exist would reach null pointers.
    connect(EdtBuscaMenu, &QLineEdit::textChanged, this, [this] { preencheBusca(); });

    // These widths are repeated as offsets where the panels are placed: the second starts at 180
    // beside the first, and the third at 455 (180 + 275), or at 340 (65 + 275) when the first is
    // hidden. Change a width and the offsets in MontaMenuContexto, MontaMenuFiscal, MontaMenuSair
    // and MontaSubMenuContexto must follow.
    SplitView1 = criaPainelLateral(QStringLiteral("SplitView1"), 180);
    SplitView2 = criaPainelLateral(QStringLiteral("SplitView2"), 275);
    SplitView3 = criaPainelLateral(QStringLiteral("SplitView3"), 280);

    // Only set up here. FormShow starts it on a station of type 0, and with a zero interval it
    // fires at the next turn of the event loop, once.
    TimerTef = new QTimer(this);
    TimerTef->setObjectName(QStringLiteral("TimerTef"));
    TimerTef->setSingleShot(true);
    TimerTef->setInterval(0);
    connect(TimerTef, &QTimer::timeout, this, &TFrmPrincipalPAF::TimerTefTimer);
    TimerRepostagem = new QTimer(this);
    TimerRepostagem->setObjectName(QStringLiteral("TimerRepostagem"));
    // Repeats while the frame lives, unlike TimerTef. Its turns arrive only while an event loop
    // runs, and the lambda drops the count that TimerRepostagemTimer returns.
    TimerRepostagem->setInterval(kIntervaloRepostagem);
    connect(TimerRepostagem, &QTimer::timeout, this, [this] { TimerRepostagemTimer(); });
    TimerRepostagem->start();

    // Needs every widget created above; moving it up would make it work on null pointers.
    FormCreate();
    resize(1024, 700);
}

// Left to Qt, the message server would go with the other children in QObject's destructor, when
// this class's own members are already destroyed and a request could still call into them.
TFrmPrincipalPAF::~TFrmPrincipalPAF()
{
    // The socket's handler calls back into this frame: it goes first.
    delete m_mensagens;
    m_mensagens = nullptr;
}

// Gives a hidden panel with a fixed width and a layout that stacks its buttons from the top. The
// height stays free here; it is set when the panel is filled or placed.
QFrame *TFrmPrincipalPAF::criaPainelLateral(const QString &nome, int largura)
{
    auto *f = new QFrame(this);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    f->setFixedWidth(largura);
    new QVBoxLayout(f);
    f->layout()->setAlignment(Qt::AlignTop);
    f->hide();
    return f;
}

// Uses the version engine when the data module has one, and otherwise the version constant built
// into the program, so the caption and the about box have a version to show either way.
QString TFrmPrincipalPAF::versaoMascarada() const
{
    if (m_dm.Versao())
        return m_dm.Versao()->GetVersaoAtualMascarada();
    return QString::fromLatin1(kVersaoPrograma);
}

// A snapshot of the three user flags of the data module. Take it anew for each check: the password
// commands change the flags while the program runs, and a stored copy would keep the old rights.
UsuarioAtual TFrmPrincipalPAF::usuario() const
{
    return {m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
}

// Null when there is no sale screen among the frame's descendants. The search follows ownership,
// not visibility, so a hidden sale screen is found too.
TFrmMovVenda *TFrmPrincipalPAF::vendaAberta() const
{
    // The sale screen is opened with this frame as its owner.
    return findChild<TFrmMovVenda *>();
}

QString TFrmPrincipalPAF::arquivoConfiguracaoSistema() const
{
    return m_dm.Sistema().GetPathUserSistema() + QStringLiteral("ConfiguracaoSistema.ini");
}

// Prepares what must be ready before the first show. The log files are trimmed before the printer
// driver gets its log path, the user flags are set before the menus ask for permissions, and the
// shortcuts and the message server come last, when the menus they lead to exist.
void TFrmPrincipalPAF::FormCreate()
{
    LblBlocoX->clear();
    TSistema &sistema = m_dm.Sistema();
    const QString dados = sistema.GetPathDataSistema();
    // The station type read from its settings file; type 0 is the one that works with the fiscal
    // printer and the auxiliary file here. The other types skip the printer log and the auxiliary
    // file below.
    const bool ordinaria = PrincipalRules::TipoPDV(PrincipalRules::estacaoIni(m_dm.Sistema())) == 0;
    ApagaLogGrande(dados + QStringLiteral("LogEcf.log"));
    if (ordinaria && m_dm.ECF())
        m_dm.ECF()->SetArqLOG(dados + QStringLiteral("LogEcf.log"));
    ApagaLogGrande(dados + QStringLiteral("LogTef.log"));
    // The module's NF-e services come with the program's wiring; a module without them only
    // misses this clean-up, which is logged.
    if (TNFe *nfe = m_dm.NFe())
        nfe->DeletaLogNfe(sistema);
    else
        pdvCheckFailed("m_dm.NFe() != nullptr", __FILE__, __LINE__);
    // Makes closeEvent ask before leaving. MenSReiniciarClick turns it off because it has already
    // asked.
    mMensagemSair = true;

    // A development machine starts with support and manager rights together, so the first use of
    // either password command signs out instead of asking. Any other machine starts as supervisor
    // without manager rights.
    if (sistema.SetorDesenvolvimento()) {
        m_dm.pUsuarioZelto = true;
        m_dm.pUsuariogerente = true;
    } else {
        m_dm.pUsuarioSupervisor = true;
        m_dm.pUsuariogerente = false;
    }
    // The order matters: criaMenus creates the trees and actions, MontaMenu decides which are
    // visible, MontaMenuBotoes builds the tiles from the decided tree, and FechaMenusLaterais
    // fills the first side panel from the same visibility flags.
    criaMenus();
    MontaMenu();
    MontaMenuBotoes();
    FechaMenusLaterais();
    instalaAtalhos();
    iniciaMensagens();

    if (ordinaria) {
        ServicosFiscais &fiscais = m_fiscais;
        PafAuxiliaryFile &aux = fiscais.arquivoAuxiliar();
        aux.ArquivoAuxiliar(1, Currency());
        // The program files' digests are still being read when the operator was quick; the list
        // and its digest follow as soon as they are in, and before any use of the file.
        aux.RenovaListaMD5(fiscais.md5().PreparaDigestos());
    }
}

// Runs FormShow at the first show only; later shows, such as a return from being hidden, skip it.
// The flag is cleared before the call because FormShow can open message boxes, and events handled
// while a box is open must not start it a second time.
void TFrmPrincipalPAF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_primeiraExibicao) {
        m_primeiraExibicao = false;
        FormShow();
    }
}

// The check waits until the frame has been shown once, since FormShow makes the first one itself.
// After that each activation looks for the remote support program again, so the background follows
// the end of a session without a timer.
void TFrmPrincipalPAF::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The frame comes back to the front when the remote session ends: the background returns.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_primeiraExibicao)
        VerificaSuporteRemoto();
}

// Work that needs the frame on its way to the screen: printers, the TEF API wait, the labels, the
// printer state and then the notices to the operator. The steps that read the database are skipped
// without a connection; the printer steps run only on a station of type 0.
void TFrmPrincipalPAF::FormShow()
{
    InicializaImpressoras();
    if (m_dm.Conectado()) {
        try {
            FbStatement st(m_dm.Conexao().readTransaction(),
                           QStringLiteral("select count(*) from CONTRATOCARTAO where CTC_STS = 4"));
            st.execute();
            // At least one matching contract makes MenMovVendaClick hold back the sale. With a
            // count of 0, or no row at all, sales open at once.
            m_dm.mEsperaTefApiParaAbrirVenda = st.next() && st.value(0).toInt() > 0;
        } catch (const std::exception &e) {
            // Unknown contracts: sales wait for the TEF API as they would with one, until it starts.
            qWarning().noquote() << "Início: contratos de cartão do TEF API não lidos, a venda espera o TEF API:"
                                 << errorText(e);
            m_dm.mEsperaTefApiParaAbrirVenda = true;
        }
    }
    // The path is shown only where PRS_NFCE is not "S", and it is the same file that
    // relatorioFiscal hands to the reports.
    if (Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_NFCE")) != QLatin1String("S"))
        LblMD5TXT->setText(QStringLiteral("Local do Arquivo MD5 TXT: ") + m_dm.Sistema().GetPathDataSistema()
                           + QStringLiteral("ArqMD5.txt"));
    MostraAmbienteHomologacao();
    VerificaSuporteRemoto();
    // The menus follow the printer state at once, while the longer TEF and fiscal start-up is left
    // to the timer so that the window can appear first.
    if (PrincipalRules::TipoPDV(PrincipalRules::estacaoIni(m_dm.Sistema())) == 0) {
        HabilitaBotao(VerificaEstadoECF());
        // Fires once the event loop runs again, after the frame is on screen.
        TimerTef->start();
    }
    // The steps share one try block, so a failure in one skips the ones after it: if the pending
    // NFC-e query throws, the holds on DAVs and shipments stay as they are until the next start.
    // The box shows the error and the frame goes on.
    if (m_dm.Conectado()) {
        try {
            const QString aviso = InicializacaoPDV::AvisaNotasContingencia(m_dm.Conexao());
            if (!aviso.isEmpty())
                Messages::information(aviso);
            const QString pendentes = InicializacaoPDV::AvisaNfcePendentes(m_dm.Conexao());
            if (!pendentes.isEmpty()) {
                qWarning().noquote() << pendentes;
                Messages::information(pendentes);
            }
            InicializacaoPDV::LiberaReservaDAV(m_dm.Conexao(), GetIdentificacaoEstacao());
            // A DAV this machine held under its bare address, before holds named the station.
            if (const QString mac = GetMacAddress(); !mac.isEmpty())
                InicializacaoPDV::LiberaReservaDAV(m_dm.Conexao(), mac);
            InicializacaoPDV::LiberaReservaRemessa(m_dm.Conexao(), GetIdentificacaoEstacao());
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    iniciaAvisos();
}

// The start-up checks on the frame: its items by the printer state, the coupon and Bloco X labels.
class TFrmPrincipalPAF::PassosPrincipal : public PassosInicio {
public:
    explicit PassosPrincipal(TFrmPrincipalPAF &frame) : m_frame(frame), m_dm(frame.m_dm) {}
    void HabilitaBotao(const QString &estado) override { m_frame.HabilitaBotao(estado); }
    // The start-up steps run inside a single timer event, so no paint event is handled between
    // them. Without repaint the label would jump to the last state and the operator would not see
    // the progress.
    void StatusCupom(const QString &estado) override
    {
        m_frame.LblStatusCupom->setText(estado);
        m_frame.LblStatusCupom->repaint();
    }
    void BlocoX(const QString &texto) override
    {
        m_frame.LblBlocoX->setText(texto);
        m_frame.LblBlocoX->repaint();
    }
    void HabilitaVenda() override
    {
        if (QAction *a = m_frame.acao(QStringLiteral("MenMovVenda")))
            a->setEnabled(true);
    }
    void MontaEstoqueDiario(const QDateTime &dataHoraECF) override
    {
        const UsuarioAtual u = m_frame.usuario();
        // The rules decide whether and for which date the stock screen is needed; the lambda only
        // opens it, over the frame and in the module's write transaction.
        DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u).MontaEstoqueDiario(dataHoraECF, [this](const QDateTime &d) {
            TFrmMovEstoqueDiario::Executa(&m_frame, d, m_dm.writeTransaction());
        });
    }
    void InicializaTEF() override
    {
        // The wiring is optional: a null pointer means there is no TEF API to start, and the step
        // passes without effect.
        if (m_frame.m_tefApi)
            m_frame.m_tefApi->Inicializa();
    }
    // One driver for the three Bloco X steps, freed after the pending-items check.
    void EtapaBlocoX(const QString &etapa) override
    {
        // The step's name picks the action, and the order is a rule: "Estoque" creates the driver,
        // "ReducaoZ" uses it, and any other name runs the pending-items check and frees it. If the
        // driver could not be created, or "Estoque" never came, the later steps do nothing.
        if (etapa == QLatin1String("Estoque")) {
            m_blocoX = ServicosFiscais::criaBlocoX(m_dm, &m_frame);
            if (m_blocoX) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // The guard restores the cursor on every way out, an exception included. Override
                // cursors stack, so a missed restore would leave the wait cursor on for the rest
                // of the session.
                const auto volta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
                m_blocoX->VerificaEstoque(false);
            }
            return;
        }
        if (!m_blocoX)
            return;
        if (etapa == QLatin1String("ReducaoZ")) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto volta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            m_blocoX->VerificaReducaoZ();
            return;
        }
        // Taking the driver out of the member first leaves the member null even when the check
        // throws, so a later step cannot use a driver that has already finished.
        const std::unique_ptr<TBlocoX> driver = std::move(m_blocoX);
        driver->ConsultaPendencias();
    }
    void GravaUltimaReducaoZ() override
    {
        if (!m_dm.pArquivoAuxiliar())
            return;
        // The printer is used here without a null test: TimerTefTimer, which creates this object,
        // returns early when there is no printer driver.
        PafRegisters registros(m_dm.writeTransaction(), *m_dm.ECF(), m_dm.pArquivoAuxiliar()->NumeroSerie20());
        registros.setModeloImpressora(m_dm.pImpECF);
        registros.GravaUltimaReducaoZ();
    }

private:
    TFrmPrincipalPAF &m_frame;
    TFrmDM &m_dm;
    std::unique_ptr<TBlocoX> m_blocoX;
};

// Runs the start-up checks once. It needs the connection, the printer driver and the auxiliary
// file, and ends silently without any of them. All the helpers are locals that must last until the
// final call returns, because the start-up object works through them.
void TFrmPrincipalPAF::TimerTefTimer()
{
    TimerTef->stop();
    ServicosFiscais *fiscal = &m_fiscais;
    if (!m_dm.Conectado() || !m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    PassosPrincipal passos(*this);
    // Every card client: what any holds pending is settled against the stored sales.
    TefEstacao tef(m_dm);
    // May hold null when the station has no such client; SetPos receives the bare pointer, and the
    // ownership stays in this function.
    const std::unique_ptr<TPosMFe> pos = TPosMFe::Estacao(m_dm);
    tef.SetPos(pos.get());
    TFrmDM &dm = m_dm;
    InicializacaoPDV inicio(dm.Conexao(), dm.Sistema(), dm.writeTransaction(), *dm.ECF(), fiscal->estacao(),
                            fiscal->arquivoAuxiliar(), *dm.pArquivoAuxiliar(), dm.QryPropriedade(), passos, m_saldo,
                            &tef, {&m_saldo.CartaoPresenteVenda(), &m_saldo.CashbackVenda()}, dm.pInfFilial());
    inicio.TimerTefTimer();
}

// Posts the gift card and cashback entries still pending and returns how many went through. It
// returns 0 without a connection, when posting fails, and while a sale is being closed, so the
// timer does not post in the middle of a closing.
int TFrmPrincipalPAF::TimerRepostagemTimer()
{
    if (!m_dm.Conectado() || TMovVendaFechamento::EmAndamento())
        return 0;
    int postadas = 0;
    QStringList novos;
    try {
        TRepostagemSaldos repostagem(m_dm.Conexao(), {&m_saldo.CartaoPresenteVenda(), &m_saldo.CashbackVenda()});
        postadas = repostagem.Executa();
        // A refusal is money the cashier must settle: told once while the till runs (every
        // start tells it again), not at each of the timer's turns.
        for (const QString &l : repostagem.Recusados())
            if (!m_recusadosAvisados.contains(l)) {
                // Remembered before the box is shown, because the box runs its own event loop and
                // the timer may fire again behind it. If one turn is refused entries A and B, both
                // are told; if the next is refused A, B and C, only C is.
                m_recusadosAvisados.insert(l);
                novos << l;
            }
    } catch (...) {
        qWarning().noquote() << "Lançamentos de cartão presente e cashback pendentes:" << errorText();
    }
    // Outside the try block, so that refusals gathered before a failure are still told to the
    // cashier.
    if (!novos.isEmpty())
        Messages::warning(QStringLiteral("Lançamentos recusados pelo serviço:\r") + novos.join(QLatin1Char('\r')));
    return postadas;
}

// Reads the station's printer options again into the shared opcoesEstacao and opens the cheque
// printer's port with them. A non-empty text means the port did not open; it is shown, and the
// till goes on without it. closeEvent closes the port with the same options.
void TFrmPrincipalPAF::InicializaImpressoras()
{
    opcoesEstacao() = OpcoesImpressoras::le(PrincipalRules::estacaoIni(m_dm.Sistema()));
    const QString erro = AbrePortaCheque(chequePrinterPorts(), opcoesEstacao());
    if (!erro.isEmpty())
        Messages::information(erro);
}

// The settings row is reloaded first because everything after it reads the new values. The menus
// are rebuilt before the printer state is applied, so HabilitaBotao has the last word on which
// items are enabled. Exceptions go to the caller: MenCadConfiguraClick shows them, the message
// rules log them.
void TFrmPrincipalPAF::recarregaEstacao()
{
    // Everything the station settings touch.
    if (m_dm.Conectado())
        TPropriedades::Carrega(m_dm.Conexao(), m_dm.QryPropriedade(), true);
    InicializaImpressoras();
    MontaMenu();
    MontaMenuBotoes();
    // Written and repainted before VerificaECF, which keeps the event loop from running; the
    // operator sees that the printer is being started and not its former state.
    LblStatusCupom->setText(QStringLiteral("NÃO INICIALIZADA"));
    LblStatusCupom->repaint();
    m_fiscais.estacao().VerificaECF();
    HabilitaBotao(VerificaEstadoECF());
}

// The reload another program asks for through the message server. When the first call throws, the
// environment label is not renewed here, whereas MenCadConfiguraClick renews it in any case.
void TFrmPrincipalPAF::recarrega()
{
    recarregaEstacao();
    MostraAmbienteHomologacao();
}

// The reports' side of the program: the daily stock check after each report.
class TFrmPrincipalPAF::ImpressaoPrincipal : public TImpressao::TServicos {
public:
    explicit ImpressaoPrincipal(TFrmPrincipalPAF &frame) : m_frame(frame), m_dm(frame.m_dm) {}
    void MontaEstoqueDiario(const QDateTime &dataHoraECF) override
    {
        const UsuarioAtual u = m_frame.usuario();
        DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u).MontaEstoqueDiario(dataHoraECF, [this](const QDateTime &d) {
            TFrmMovEstoqueDiario::Executa(&m_frame, d, m_dm.writeTransaction());
        });
    }

private:
    TFrmPrincipalPAF &m_frame;
    TFrmDM &m_dm;
};

// False, when the printer driver or the auxiliary file is missing or nothing was printed, becomes
// the busy reply to the program that asked. An exception passes through MsgExtratoCaixa to the
// message server, which answers the sender first and then reports the failure.
bool TFrmPrincipalPAF::ImprimeExtratoCaixa(const QDate &data, int periodo)
{
    if (!m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return false;
    ImpressaoPrincipal servicos(*this);
    TImpressao impressao(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), servicos);
    impressao.setModeloImpressora(m_dm.pImpECF);
    impressao.setIniEstacao(m_fiscais.estacao().iniEstacao());
    const bool impresso = impressao.ImprimeExtratoCaixa(data, periodo, 1);
    AtualizaEstadoECF();
    return impresso;
}

// Takes the report as a pointer to a member of TImpressao, so the checks, the set-up and the error
// handling are written once and executaItem only names the report. Nothing is printed unless
// verificacoesFiscais passes.
void TFrmPrincipalPAF::relatorioFiscal(void (TImpressao::*relatorio)())
{
    if (!verificacoesFiscais() || !m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    ImpressaoPrincipal servicos(*this);
    TImpressao impressao(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), servicos);
    impressao.setModeloImpressora(m_dm.pImpECF);
    impressao.setIniEstacao(m_fiscais.estacao().iniEstacao());
    impressao.setArquivoMD5(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ArqMD5.txt"));
    try {
        (impressao.*relatorio)();
    } catch (const std::exception &) {
        // The state is read before the error box opens, so the menus and the label behind the box
        // already tell what the failed report did to the printer.
        AtualizaEstadoECF();
        Messages::caughtError();
        return;
    }
    AtualizaEstadoECF();
}

// Only with the auxiliary file valid and the printer's serial and grand total accepted.
void TFrmPrincipalPAF::MenMeiosdePagtoClick()
{
    if (!verificacoesFiscais() || !m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    ImpressaoPrincipal servicos(*this);
    TImpressao impressao(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), servicos);
    impressao.setModeloImpressora(m_dm.pImpECF);
    impressao.setIniEstacao(m_fiscais.estacao().iniEstacao());
    // The dialog works with impressao, which in turn works with servicos. Declared in this order,
    // they are destroyed in the reverse one, and the dialog never refers to something already
    // gone.
    TFrmEcfMeioPagamento dlg(this, impressao);
    Messages::execModal(&dlg);
    AtualizaEstadoECF();
}

// Only with the auxiliary file valid and the printer's serial and grand total accepted.
void TFrmPrincipalPAF::memoriaFiscal(const ItemMenu &, const QString &parametro)
{
    if (!verificacoesFiscais() || !m_dm.ECF())
        return;
    // Both screens derive from TFrmRelatorio, so one pointer serves either. executaItem passes an
    // empty text for MenLMF, which opens the memory reading, and "e" for MenEspelhoMFD, which
    // opens the detail tape screen with that value.
    std::unique_ptr<TFrmRelatorio> dlg;
    if (parametro.isEmpty())
        dlg = std::make_unique<TFrmEcfLeituraMemoriaFiscal>(this, *m_dm.ECF(), m_dm.Sistema());
    else
        dlg = std::make_unique<TFrmEcfMemoriaFitaDetalhe>(this, *m_dm.ECF(), m_dm.Sistema(), parametro);
    Messages::execModal(dlg.get());
    AtualizaEstadoECF();
}

// No checks: the printer writes its own memory.
void TFrmPrincipalPAF::MenArqMemoriaClick(bool mfd)
{
    if (!m_dm.ECF())
        return;
    if (mfd)
        ArquivoMFD(*m_dm.ECF(), m_dm.Sistema());
    else
        ArquivoMF(*m_dm.ECF(), m_dm.Sistema());
}

// The serial check first; after the payment forms the printer's list is read again.
void TFrmPrincipalPAF::programacaoEcf(const ItemMenu &item)
{
    if (!m_dm.ECF() || !m_fiscais.arquivoAuxiliar().VerificaNumSerie())
        return;
    // Opens the item's screen by its class name like any other. Only the payment forms screen
    // leads to a new reading of the driver's list; a failure there is shown, and the printer state
    // is still refreshed afterwards.
    abreTela(item);
    if (item.tela == QLatin1String("TFrmEcfCargaFormas")) {
        try {
            m_dm.ECF()->CarregaFormasPagamento();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    AtualizaEstadoECF();
}

// Follows the same contract as ImprimeExtratoCaixa, with one difference in failure:
// MsgCartaoPresente catches an exception from here and answers busy, so the sender gets a reply
// and no box opens on the till.
bool TFrmPrincipalPAF::ImprimeRecargaCartaoPresenteECF(const QString &json)
{
    if (!m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return false;
    ImpressaoPrincipal servicos(*this);
    TImpressao impressao(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), servicos);
    impressao.setModeloImpressora(m_dm.pImpECF);
    impressao.setIniEstacao(m_fiscais.estacao().iniEstacao());
    const bool impresso = impressao.ImprimeRecargaCartaoPresenteECF(json);
    AtualizaEstadoECF();
    return impresso;
}

// Listening is optional. When the name cannot be taken, the reason is logged and the server is
// dropped, and the till works without requests from the sibling programs. A null m_mensagens means
// exactly that.
void TFrmPrincipalPAF::iniciaMensagens()
{
    m_mensagens = new MensagensPrincipal(*this, this);
    if (!m_mensagens->inicia()) {
        qWarning("Mensagens de outros programas indisponíveis: %s", qPrintable(m_mensagens->erro()));
        delete m_mensagens;
        m_mensagens = nullptr;
    }
}

// The first lambda gathers the facts that decide whether a shortcut applies, the second carries it
// out. The facts are collected when the lambda is called and not here, so a changed setting or a
// newly opened screen counts at the next key.
void TFrmPrincipalPAF::instalaAtalhos()
{
    auto estado = [this] {
        EstadoAtalhos e;
        const QString ini = PrincipalRules::estacaoIni(m_dm.Sistema());
        e.atalhoPauta =
            TIniFile(ini).ReadInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBAtalhoPauta_ItemIndex"), 0);
        e.tipoPDV = PrincipalRules::TipoPDV(ini);
        // Looks for screens that are already open, by exact class name among the visible top-level
        // windows. The |= keeps a true found earlier in the loop when a later window is of another
        // class.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const QLatin1String classe(w->metaObject()->className());
            if (!w->isVisible())
                continue;
            e.consultaPrecoAberta |= classe == QLatin1String("TFrmConPrecoProduto");
            e.historicoClienteAberto |= classe == QLatin1String("TFrmConHistoricoCliente");
            e.cartaoPresenteAberto |= classe == QLatin1String("TFrmConCartaoPresente");
        }
        if (QAction *a = acao(QStringLiteral("MenConHistoricoCliente")))
            e.historicoClienteVisivel = a->isVisible();
        e.arquivoAuxiliarOk = m_dm.pArquivoAuxiliar() && m_dm.pArquivoAuxiliar()->Ok;
        e.usaCartaoPresente =
            Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_UCPR")) == QLatin1String("S");
        e.desenvolvimento = m_dm.Sistema().SetorDesenvolvimento();
        e.gradeFocada = qobject_cast<QAbstractItemView *>(QApplication::focusWidget()) != nullptr;
        return e;
    };
    m_atalhos = new AtalhosPrincipal(estado, [this](AtalhoPrincipal a) { executaAtalho(a); }, this);
    // A filter on the application object sees the events of every window, so the shortcuts also
    // work while a modal screen has the keyboard. The filter belongs to the frame, and Qt drops a
    // filter that is destroyed.
    qApp->installEventFilter(m_atalhos);
}

void TFrmPrincipalPAF::executaAtalho(AtalhoPrincipal atalho)
{
    // Makes a menu item on the fly for screens opened by key alone. abreTela needs just two of its
    // fields: the class to open and the caption for the notice when that class is not registered.
    auto tela = [this](const char *classe, const char *caption) {
        ItemMenu item;
        item.tela = QString::fromLatin1(classe);
        item.caption = QString::fromUtf8(caption);
        abreTela(item);
    };
    switch (atalho) {
    case AtalhoPrincipal::SuporteZelto: return MenAjuSenhaZeltoClick();
    case AtalhoPrincipal::Gerente: return MenAjuSenhaGerenteClick();
    case AtalhoPrincipal::ConsultaPreco: return tela("TFrmConPrecoProduto", "Consulta de preços");
    case AtalhoPrincipal::HistoricoCliente:
        // Going through the action keeps the rule of the menu: Qt ignores trigger on a disabled
        // action, so the key cannot open what the menu has switched off.
        if (QAction *a = acao(QStringLiteral("MenConHistoricoCliente")))
            a->trigger();
        return;
    case AtalhoPrincipal::SuporteRemoto: return MenAjuSuporteRemotoClick();
    case AtalhoPrincipal::MenuFiscal: return MenMenuFiscalClick();
    case AtalhoPrincipal::CartaoPresente: return tela("TFrmConCartaoPresente", "Cartão presente");
    case AtalhoPrincipal::CopiaUnidade:
        if (QWidget *w = QApplication::activeWindow())
            QGuiApplication::clipboard()->setText(NomeUnidade(QString::fromLatin1(w->metaObject()->className())));
        return;
    case AtalhoPrincipal::CopiaSQL: {
        // Grids name their data source; its query is the form's "SQL" + that name.
        QWidget *grade = QApplication::focusWidget();
        QWidget *janela = QApplication::activeWindow();
        // Drops the first two characters of the source's name and keeps up to 20 of the rest:
        // "DSClientes" gives "Clientes", and the query looked for is the object "SQLClientes".
        // Without a focused grid or a source name the text is empty, the search is skipped and the
        // operator is told.
        const QString fonte = grade ? grade->property("DataSource").toString().mid(2, 20).trimmed() : QString();
        QObject *sql = janela && !fonte.isEmpty() ? janela->findChild<QObject *>(QStringLiteral("SQL") + fonte) : nullptr;
        if (sql && sql->property("CommandText").isValid())
            QGuiApplication::clipboard()->setText(sql->property("CommandText").toString());
        else
            Messages::information(QStringLiteral("Não foi possível capturar o SQL."));
        return;
    }
    case AtalhoPrincipal::Nenhum: return;
    }
}

// The settings screen lives in its own block, so it is destroyed before the reload starts. A
// cancelled screen reloads nothing but still renews the environment label.
void TFrmPrincipalPAF::MenCadConfiguraClick()
{
    int resultado = QDialog::Rejected;
    {
        TFrmCadPropriedade tela(this, m_dm, m_fiscais.estacao());
        resultado = Messages::execModal(&tela);
    }
    if (resultado == QDialog::Accepted) {
        try {
            recarregaEstacao();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    // Closed either way, the label follows the environment the settings now name.
    MostraAmbienteHomologacao();
}

// Reads the station file at each call, so a changed station type or cheque printer takes effect at
// the next MontaMenu without a restart.
ContextoMenu TFrmPrincipalPAF::contexto() const
{
    ContextoMenu c;
    const QString ini = PrincipalRules::estacaoIni(m_dm.Sistema());
    c.tipoPDV = PrincipalRules::TipoPDV(ini);
    c.tipoImpressoraCheque =
        TIniFile(ini).ReadInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CBImpressoraCheque_ItemIndex"), 0);
    c.usuario = usuario();
    return c;
}

// Walks the tree and calls itself for each item with children. A separator is tested first, then a
// submenu, and what is left is a leaf with an action. Each one gets the item's name as object
// name, which is how acao finds it later.
QMenu *TFrmPrincipalPAF::criaMenu(ListaMenu &lista, const QString &titulo, QWidget *dono)
{
    auto *menu = new QMenu(titulo, dono);
    for (ItemMenu &i : lista) {
        if (i.separador()) {
            menu->addSeparator()->setObjectName(i.nome);
            continue;
        }
        if (!i.filhos.empty()) {
            QMenu *sub = criaMenu(i.filhos, i.caption, menu);
            // The submenu's own action carries the group's name, so aplicaVisibilidade can hide
            // the whole group through it as it hides a single item.
            sub->menuAction()->setObjectName(i.nome);
            menu->addMenu(sub);
            continue;
        }
        QAction *a = menu->addAction(i.caption);
        a->setObjectName(i.nome);
        // The lambda keeps a copy of the name, not a pointer to the item. executaItem looks the
        // item up again at each trigger, so it works on the tree as it is at that moment.
        const QString nome = i.nome;
        connect(a, &QAction::triggered, this, [this, nome] { executaItem(nome); });
    }
    return menu;
}

void TFrmPrincipalPAF::criaMenus()
{
    m_principal = MenPrincipalPadrao();
    m_fiscal = PmnFiscalPadrao();
    m_fiscalNfce = PmnFiscalNfcePadrao();
    MenPrincipal = criaMenu(m_principal, QStringLiteral("MenPrincipal"), this);
    MenPrincipal->setObjectName(QStringLiteral("MenPrincipal"));
    PmnFiscal = criaMenu(m_fiscal, QStringLiteral("PmnFiscal"), this);
    PmnFiscal->setObjectName(QStringLiteral("PmnFiscal"));
    PmnFiscalNfce = criaMenu(m_fiscalNfce, QStringLiteral("PmnFiscalNfce"), this);
    PmnFiscalNfce->setObjectName(QStringLiteral("PmnFiscalNfce"));
    PMNInicio = new QMenu(this);
    PMNInicio->setObjectName(QStringLiteral("PMNInicio"));
    QAction *configura = PMNInicio->addAction(QStringLiteral("Adicionar ou remover botões"));
    configura->setObjectName(QStringLiteral("MenConfiguraMenu"));
    connect(configura, &QAction::triggered, this, &TFrmPrincipalPAF::abreEditorMenu);
    MenSair = new QMenu(this);
    MenSair->setObjectName(QStringLiteral("MenSair"));
    QAction *reinicia = MenSair->addAction(QStringLiteral("Reiniciar"));
    // MontaMenuSair builds its two buttons from this name and "MenSSair"; renaming an action here
    // without changing it there would leave a button that does nothing.
    reinicia->setObjectName(QStringLiteral("MenSReiniciar"));
    connect(reinicia, &QAction::triggered, this, &TFrmPrincipalPAF::MenSReiniciarClick);
    QAction *sai = MenSair->addAction(QStringLiteral("Sair"));
    sai->setObjectName(QStringLiteral("MenSSair"));
    connect(sai, &QAction::triggered, this, &TFrmPrincipalPAF::MenSSairClick);
    // The menus are never shown as a bar; they are reached through tiles, search and panels,
    // and kept as actions of the frame so shortcuts and tests find them by name.
    for (QMenu *m : {MenPrincipal, PmnFiscal, PmnFiscalNfce, PMNInicio, MenSair})
        addActions(m->actions());
}

// Searches the menus in this fixed order, submenus included and without regard to case, and
// returns the first match; a name used twice therefore means the one in MenPrincipal. Null when
// there is no match, and menus not yet created are skipped, so callers must test the result.
QAction *TFrmPrincipalPAF::acao(const QString &nome) const
{
    for (QMenu *m : {MenPrincipal, PmnFiscal, PmnFiscalNfce, PMNInicio, MenSair}) {
        if (!m)
            continue;
        for (QAction *a : m->findChildren<QAction *>())
            if (a->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                return a;
    }
    return nullptr;
}

// Copies the flags of the tree to the actions, level by level. Items without an action of their
// name are passed over, but their children are still visited.
void TFrmPrincipalPAF::aplicaVisibilidade(ListaMenu &lista)
{
    for (ItemMenu &i : lista) {
        if (QAction *a = acao(i.nome))
            a->setVisible(i.visivel);
        aplicaVisibilidade(i.filhos);
    }
}

// Decides again which items are visible and writes the result to the actions and the window title.
// It must run after a change of user, station type or settings. Only the main and the fiscal list
// take part; the NFC-e list keeps the visibility it was made with. Tiles are built from the tree,
// so callers run MontaMenuBotoes afterwards.
void TFrmPrincipalPAF::MontaMenu()
{
    setEnabled(false);
    const ContextoMenu c = contexto();
    const TClientDataSet &prop = m_dm.QryPropriedade();
    PrincipalRules rules(prop);
    // Fresh design state each time, then the rules decide.
    for (ListaMenu *l : {&m_principal, &m_fiscal})
        for (ItemMenu &i : *l) {
            // Declared as std::function because it calls itself for the children. Without this
            // reset an item hidden for one user could stay hidden after a manager signs in, since
            // the flags are kept in the tree between calls.
            std::function<void(ItemMenu &)> reset = [&](ItemMenu &x) {
                x.visivel = true;
                for (ItemMenu &f : x.filhos)
                    reset(f);
            };
            reset(i);
        }
    const UsuarioAtual atual = c.usuario;
    PrincipalRules::Permissao permissao = [&](const QString &nome, int tag) {
        return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), atual)
            .VerificaPermissao(QStringLiteral("FrmPrincipalPAF"), nome, tag);
    };
    rules.MontaMenu(m_principal, m_fiscal, c, permissao);
    aplicaVisibilidade(m_principal);
    aplicaVisibilidade(m_fiscal);
    // The coupon labels make sense only with a fiscal printer: station type 0 and PRS_NFCE other
    // than "S".
    const bool ecf = c.tipoPDV == 0 && Propriedades(prop).texto(QStringLiteral("PRS_NFCE")) != QLatin1String("S");
    LblStatusCupom->setVisible(ecf);
    LblEstCupom->setVisible(ecf);
    setWindowTitle(rules.Caption(c, versaoMascarada()));
    setEnabled(true);
}

// Turns a failure of the printer into a state text, so callers may use it outside a try block,
// even from an error handler. Code that needs a free printer compares the text with "LIVRE", which
// the fallback never equals.
QString TFrmPrincipalPAF::VerificaEstadoECF()
{
    try {
        return m_fiscais.estacao().VerificaEstadoECF();
    } catch (const std::exception &) {
        // Shown as not initialised; the commands that need the printer say why.
        return QStringLiteral("NÃO INICIALIZADA");
    }
}

// Sets the label itself after HabilitaBotao, because that method returns before touching the label
// when the rules have no table for the state. This way the label shows the state in both cases.
void TFrmPrincipalPAF::AtualizaEstadoECF()
{
    const QString estado = VerificaEstadoECF();
    HabilitaBotao(estado);
    LblStatusCupom->setText(estado);
}

// The rules answer with a table of item names and whether each is enabled, from the printer state
// and whether the till is open. No table means nothing changes. Items the table leaves out keep
// their present state, and names without an action are ignored.
void TFrmPrincipalPAF::HabilitaBotao(const QString &Estado)
{
    PrincipalRules rules(m_dm.QryPropriedade());
    // The till counts as open only when its data set is active and has a row; the activity is
    // tested first, so a closed set is not asked for its rows.
    const bool caixaAberto = m_dm.CDSCaixa().Active() && !m_dm.CDSCaixa().IsEmpty();
    const auto mapa = rules.HabilitaBotao(Estado, caixaAberto);
    if (!mapa)
        return;
    LblStatusCupom->setText(Estado);
    LblStatusCupom->repaint();
    for (auto it = mapa->cbegin(); it != mapa->cend(); ++it)
        if (QAction *a = acao(it.key()))
            a->setEnabled(it.value());
}

// The checks run from left to right and stop at the first that fails: the printer's serial is
// compared only once the auxiliary file is Ok, and the grand total only once the serial is
// accepted.
bool TFrmPrincipalPAF::verificacoesFiscais()
{
    PafAuxiliaryFile &aux = m_fiscais.arquivoAuxiliar();
    return aux.ArquivoAuxiliar(1, Currency()).Ok && aux.VerificaNumSerie() && aux.VerificaGrandeTotal();
}

// The frame's side of "Cancela cupom": its printer state, the till check, the sale permission,
// its tags and items. The sale screen, when open, cancels with a view of its own.
class TFrmPrincipalPAF::CancelamentoPrincipal : public CouponCancelView {
public:
    explicit CancelamentoPrincipal(TFrmPrincipalPAF &frame) : m_frame(frame), m_dm(frame.m_dm) {}
    QString VerificaEstadoECF(TPdvECF &) override { return m_frame.VerificaEstadoECF(); }
    bool ValidaCaixaMovimento(bool verificaData, const QDate &data) override
    {
        const UsuarioAtual u = m_frame.usuario();
        RegistroCaixaPaf registro(m_dm);
        // The till check is the call that also hands DmRules the till register. The object is a
        // local declared before the rules, so it lasts until the answer is back.
        return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u, registro)
            .ValidaCaixaMovimento(m_dm.CDSCaixa(), verificaData, data);
    }
    bool AutorizaVenda(const QString &titulo, const QString &tipo) override
    {
        return m_frame.m_autorizacao.AutorizaVenda(m_dm.Conexao(), titulo, tipo);
    }
    int TagCancelaCupom() override { return m_frame.TagCancelaCupom; }
    bool TelaVendaAberta() override { return false; }
    bool TefTemPendentes() override
    {
        // Either the TEF service or its client may be missing; both cases count as nothing
        // pending.
        TPdvTEFD *tef = m_dm.TEF() ? m_dm.TEF()->Cliente() : nullptr;
        return tef && tef->TemTransacoesPendentes();
    }
    void TefCancelarPendentes() override
    {
        TPdvTEFD *tef = m_dm.TEF() ? m_dm.TEF()->Cliente() : nullptr;
        if (!tef)
            PDV_SERVICO_AUSENTE("TEF");
        tef->CancelarTransacoesPendentes();
    }
    // The card goes back through whichever of the station's clients took it.
    bool TefCancelaCartao(const QString &gerenciador, const QString &rede, const QString &nsu,
                          const Currency &valor) override
    {
        TefEstacao tef(m_dm);
        // The manager's code is stored as text. A blank or non-numeric text becomes 0 here, since
        // toInt returns 0 when it cannot read a number.
        tef.SetGPAtual(gerenciador.trimmed().toInt());
        return tef.CancelarTransacao(rede, nsu, valor.toDouble());
    }
    bool TefApiCancelaCartao(const QString &rede, const QString &nsu, const Currency &valor) override
    {
        return TefEstacao(m_dm).CancelarTransacaoApi(rede, nsu, valor.toDouble());
    }
    void SetTagCancelaCupom(int tag) override { m_frame.TagCancelaCupom = tag; }
    // This is the Tag that PrincipalPedeFicar reads and clears, so the value 99 set through here
    // makes that method answer true once.
    void SetTagPrincipal(int tag) override { m_frame.Tag = tag; }
    void HabilitaBotao(const QString &estado) override { m_frame.HabilitaBotao(estado); }

private:
    TFrmPrincipalPAF &m_frame;
    TFrmDM &m_dm;
};

// Unlike the printing commands it has no refresh of its own: the cancellation works through the
// view, whose HabilitaBotao passes the printer state on to the frame. The view is declared first
// because the cancellation uses it to the end.
void TFrmPrincipalPAF::MenCancelaCupomClick()
{
    if (!verificacoesFiscais() || !m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    CancelamentoPrincipal tela(*this);
    CouponCancellation cancelamento(m_dm.writeTransaction(), *m_dm.ECF(), m_dm.QryPropriedade(),
                                    m_dm.pArquivoAuxiliar()->NumeroSerie20(), m_saldo, tela);
    try {
        cancelamento.ConfirmaCancelaMentoCupomFiscal(0, QString(), 0, 0);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

// Tries the two kinds of open document in turn. An error from the first attempt is taken to mean
// that a managerial report is open and is not shown; only when closing the report fails too does
// the operator see an error. The printer state is refreshed in every case.
void TFrmPrincipalPAF::MenCancelaCupomNaoFiscalClick()
{
    if (!verificacoesFiscais() || !m_dm.ECF())
        return;
    TPdvECF &ecf = *m_dm.ECF();
    try {
        ecf.CancelaNaoFiscal();
    } catch (const std::exception &) {
        // Not a non-fiscal document: the managerial report is what stays open.
        try {
            ecf.FechaRelatorio();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    AtualizaEstadoECF();
}

void TFrmPrincipalPAF::BtnRestauraClick()
{
    if (!m_dm.Conectado())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PafIntegridade(m_dm.writeTransaction()).Restaura();
    } catch (const std::exception &) {
        // The cursor goes back before the box opens, otherwise the operator would answer it under
        // a wait cursor.
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Checks and the operator's consent come first, then the input is blocked for the whole print so
// that no second command reaches the printer. The daily stock check afterwards takes its date from
// the printer's clock, not from the computer's.
void TFrmPrincipalPAF::MenLXClick()
{
    if (!verificacoesFiscais() || !m_dm.ECF())
        return;
    if (!Messages::confirm(QStringLiteral("Deseja imprimir a Leitura X (LX)?")))
        return;
    TPdvECF &ecf = *m_dm.ECF();
    BloqueiaEntradaUsuario(true);
    try {
        ecf.LeituraX();
        const UsuarioAtual u = usuario();
        DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u)
            .MontaEstoqueDiario(ecf.DataHora(), [this](const QDateTime &d) {
                TFrmMovEstoqueDiario::Executa(this, d, m_dm.writeTransaction());
            });
    } catch (const std::exception &) {
        // The input must be released before the error box, or the operator could not close it. On
        // success the state is refreshed first and the input released last.
        BloqueiaEntradaUsuario(false);
        AtualizaEstadoECF();
        Messages::caughtError();
        return;
    }
    AtualizaEstadoECF();
    BloqueiaEntradaUsuario(false);
}

// The frame's side of the Z: the period's register file and the printer state afterwards.
class TFrmPrincipalPAF::ReducaoZPrincipal : public ReducaoZRules::TVisao {
public:
    explicit ReducaoZPrincipal(TFrmPrincipalPAF &frame) : m_frame(frame), m_dm(frame.m_dm) {}
    bool GeraRegistrosPAFECF(const QString &Selecao, const QDate &DTI, const QDate &DTF) override
    {
        // The leading :: is needed: the method has the same name as the global function and hides
        // it inside the class.
        return ::GeraRegistrosPAFECF(&m_frame, m_dm, m_frame.m_fiscais.arquivoAuxiliar(), Selecao, DTI, DTF);
    }
    // The frame and a sale screen open under the fiscal menu show the printer after the Z.
    void AtualizaEstado() override
    {
        m_frame.HabilitaBotao(m_frame.VerificaEstadoECF());
        if (TFrmMovVenda *venda = m_frame.vendaAberta())
            venda->HabilitaBotao(QString());
    }

private:
    TFrmPrincipalPAF &m_frame;
    TFrmDM &m_dm;
};

// Does not call verificacoesFiscais first, as the X reading does; the rules object receives the
// auxiliary file and handles the whole command. On success the frame is refreshed through the
// view's AtualizaEstado, on failure by the handler below.
void TFrmPrincipalPAF::MenRZClick()
{
    if (!m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    ReducaoZPrincipal visao(*this);
    ReducaoZRules reducao(m_dm.writeTransaction(), *m_dm.ECF(), m_fiscais.arquivoAuxiliar(), *m_dm.pArquivoAuxiliar(),
                          m_dm.pImpECF, visao);
    try {
        reducao.MenRZClick();
    } catch (const std::exception &) {
        AtualizaEstadoECF();
        Messages::caughtError();
    }
}

// The capture of the printed reductions: an installation setting (PDV_RZ_CAPTURE_FILE), a bare
// name in the data folder, "rz.txt" by default.
void TFrmPrincipalPAF::RecuperaReduoZ1Click()
{
    if (!m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    // Only the last part of the setting counts: "/tmp/z1.txt" gives "z1.txt", which is then looked
    // for in the folder of GetPathSistema. An unset variable, or one that ends in a slash, gives
    // an empty name and so the default.
    QString nome = QFileInfo(qEnvironmentVariable("PDV_RZ_CAPTURE_FILE")).fileName();
    if (nome.isEmpty())
        nome = QStringLiteral("rz.txt");
    const QString arquivo = QDir(m_dm.Sistema().GetPathSistema()).filePath(nome);
    ReducaoZManual rules(m_dm.writeTransaction(), *m_dm.ECF(), m_dm.pImpECF);
    try {
        rules.RecuperaReducaoZ(arquivo, m_dm.pArquivoAuxiliar()->NumeroSerie20());
    } catch (const std::exception &) {
        // Shown with the step it stopped at.
    }
}

// Passes an empty station name where FormShow passes this station's identification. FormShow
// leaves out the call when the machine address is empty, so an address that could not be read is
// not mistaken for this command.
void TFrmPrincipalPAF::MenFerAtualizaMACDAVClick()
{
    try {
        InicializacaoPDV::LiberaReservaDAV(m_dm.Conexao(), QString());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

// The maker's site (an installation setting, PDV_MAKER_SITE_URL) names the newest installer
// on its download page; a newer one goes to the version engine's program update.
void TFrmPrincipalPAF::MenAtualizacoesClick()
{
    if (!Messages::confirm(QStringLiteral("Necessário estar conectado na internet, deseja continuar?")))
        return;
    const QString falha = QStringLiteral("Falha na conexão com servidor Orva Kelo, tente novamente mais tarde!\r");
    QString versao;
    {
        // The folder and the page in it are deleted at the end of this block, before any update
        // starts; only the digits gathered in versao leave it.
        QTemporaryDir pasta;
        const QString pagina = pasta.filePath(QStringLiteral("pagina.html"));
        HttpsDownload http(qEnvironmentVariable("PDV_UPDATE_CA_FILE"), qint64(4) << 20, 30000);
        const QString site = qEnvironmentVariable("PDV_MAKER_SITE_URL");
        const DownloadResult r = http.fetch(site + QStringLiteral("/downloads/10/vidurid-paf"), pagina, {}, {});
        if (!r.ok())
            return Messages::information(falha + r.message());
        QFile f(pagina);
        if (!f.open(QIODevice::ReadOnly))
            return Messages::information(falha + f.errorString());
        const QString texto = QString::fromUtf8(f.readAll());
        const QString marca = QStringLiteral("vezidazozo_windows_v");
        const qsizetype i = texto.indexOf(marca);
        if (i < 0)
            return;
        for (QChar c : texto.mid(i + marca.size(), 9))
            if (c.isDigit())
                versao += c;
    }
    // An engine of the program's own making carries the program update.
    std::shared_ptr<TVersaoPAF> proprio;
    // The shared pointer holds a specially made engine alive until the function returns, while the
    // bare pointer below serves that engine or the module's own. With neither of them the command
    // ends.
    if (TFrmDM::Factories().versao)
        proprio = TFrmDM::Factories().versao(QString());
    TVersaoPAF *engine = proprio ? proprio.get() : m_dm.Versao();
    if (!engine)
        return;
    // This compares text, character by character. It orders versions properly as long as both
    // sides are bare digits of the same length, the form the loop above produces.
    if (versao > engine->GetVersaoAtual())
        engine->AtualizaExecutavel(versao,
                                   QStringLiteral("Existe uma versão atualizada do sistema disponível para download!\r"
                                                  "Deseja atualizar agora?"),
                                   false);
    else
        Messages::information(QStringLiteral("Não há atualizações disponíveis!"));
}

// Qt's event loop does not support exceptions passing through it, so each delivery is wrapped here
// and a failure in one slot leaves the program running. The receiver of the event goes along as
// the sender. False tells Qt that the event was not handled.
bool TAplicacaoPDV::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        TFrmPrincipalPAF::ManipulaExcecoes(receiver, e);
    } catch (...) {
        // No text to read from it: the handler shows and logs the unknown failure.
        TFrmPrincipalPAF::ManipulaExcecoes(receiver, PdvError(QStringLiteral("Erro desconhecido.")));
    }
    return false;
}

// The last stop for failures that no command caught. An edit's validation error is treated apart:
// an emptied edit clears its field and lets the focus go on, while a wrong value stays in place
// for correction. Anything else is logged and shown. It runs inside a catch block of notify, so it
// must not throw.
void TFrmPrincipalPAF::ManipulaExcecoes(QObject *Sender, const std::exception &E)
{
    if (const auto *erro = dynamic_cast<const EDBEditError *>(&E)) {
        auto *edit = qobject_cast<TDBEdit *>(erro->Edit() ? erro->Edit() : Sender);
        if (edit && edit->text().isEmpty()) {
            // An emptied edit gives its field up and lets the operator go on.
            if (TField *f = edit->Field()) {
                // A failure to clear is only logged; an exception leaving this handler would pass
                // through notify into Qt.
                try {
                    f->Clear();
                } catch (const std::exception &e) {
                    qWarning().noquote() << "Campo não limpo:" << errorText(e);
                }
            }
            // Nothing typed is left to check when the focus goes on.
            edit->SetDigitado(false);
            edit->FocaProximo();
            Messages::error(erro->message());
            return;
        }
        Messages::error(QStringLiteral("Valor informado inválido. Tecle <ESC> para cancelar."));
        return;
    }
    const QString texto = errorText(E);
    qWarning().noquote() << "Falha não tratada:" << texto;
    Messages::error(texto);
}

// Zero hides both the icon and the number, so the footer shows them only when there is something
// due.
void TFrmPrincipalPAF::MostraTarefasPrincipal(int qtd)
{
    mQtdTarefas = qtd;
    LblNotificacao->setText(QString::number(qtd));
    LblNotificacao->setVisible(qtd > 0);
    ImgNotificacao->setVisible(qtd > 0);
}

// The label is cleared first, so a lost connection or a switch to production does not leave an old
// warning standing. With both documents in the test environment and active, the text ends in
// "NF-E; NFC-E; ".
void TFrmPrincipalPAF::MostraAmbienteHomologacao()
{
    LblStatusNota->clear();
    if (!m_dm.Conectado())
        return;
    const Propriedades prop(m_dm.QryPropriedade());
    // Asked only when the setting before it is 2, since && stops at a false left side; a till in
    // production makes no query. A database error is logged and counts as not active, so the label
    // may be missing but the frame still opens.
    const auto ativo = [this](const char *modelo) {
        try {
            FbStatement st(m_dm.Conexao().readTransaction(),
                           QStringLiteral("select count(*) from DOCUMENTOFISCAL where DOF_MOD = ? and DOF_SIT = 'A'"));
            st.setParam(0, QString::fromLatin1(modelo));
            st.execute();
            return st.next() && st.value(0).toInt() > 0;
        } catch (const FbError &e) {
            qWarning().noquote() << "Principal: documentos fiscais em homologação:" << e.message();
            return false;
        }
    };
    QString documentos;
    if (prop.inteiro(QStringLiteral("PRS_AAMB")) == 2 && ativo("55"))
        documentos += QStringLiteral("NF-E; ");
    if (prop.inteiro(QStringLiteral("PRS_CAMB")) == 2 && ativo("65"))
        documentos += QStringLiteral("NFC-E; ");
    if (!documentos.isEmpty())
        LblStatusNota->setText(QStringLiteral("DOCUMENTOS FISCAIS EM AMBIENTE DE HOMOLOGAÇÃO: ") + documentos);
}

// Two flags keep this cheap, as it runs at each activation. While the support program runs, the
// background is plain and m_suporteRemoto is set. Without it the picture is loaded only once after
// the session ends, or the very first time; every other activation changes nothing.
void TFrmPrincipalPAF::VerificaSuporteRemoto()
{
    // The remote support program under any of the names it runs as, in one walk of the process list.
    if (m_dm.Sistema().FindProcess(QStringList{QStringLiteral("divuvivazoz.exe"), QStringLiteral("divuvivazoz[1].exe"),
                                               QStringLiteral("divuvivazoz[2].exe")})) {
        // A plain background keeps the remote session's picture light.
        m_mdi->setBackground(palette().window());
        m_suporteRemoto = true;
        return;
    }
    if (m_suporteRemoto || !m_fundoAplicado) {
        m_suporteRemoto = false;
        m_fundoAplicado = true;
        CarregaFundo();
    }
}

// Reading the request also uses it up: with Tag at 99 the first call answers true and the next one
// false.
bool TFrmPrincipalPAF::PrincipalPedeFicar()
{
    const bool fica = Tag == 99;
    Tag = 0;
    return fica;
}

void TFrmPrincipalPAF::avisoIndisponivel(const QString &texto)
{
    Messages::information(QStringLiteral("Menu ") + texto + QStringLiteral(" não está disponível no momento."));
}

// The one place where a menu name becomes an action. The name is looked up in the main, the fiscal
// and the NFC-e tree, and the first match wins; an unknown name is ignored. Names with their own
// handling are tested first, and whatever is left opens the screen its item names.
void TFrmPrincipalPAF::executaItem(const QString &nome)
{
    ItemMenu *item = achaItem(m_principal, nome);
    if (!item)
        item = achaItem(m_fiscal, nome);
    if (!item)
        item = achaItem(m_fiscalNfce, nome);
    if (!item)
        return;
    if (nome == QLatin1String("MenMovVenda"))
        return MenMovVendaClick();
    if (nome == QLatin1String("MenMovVendaNotaFiscal"))
        return MenMovVendaNotaFiscalClick();
    if (nome == QLatin1String("MenAjuSenhaGerente"))
        return MenAjuSenhaGerenteClick();
    if (nome == QLatin1String("MenAjuSenhaZelto"))
        return MenAjuSenhaZeltoClick();
    if (nome == QLatin1String("MenAjuSuporteRemoto"))
        return MenAjuSuporteRemotoClick();
    if (nome == QLatin1String("MenMenuFiscal"))
        return MenMenuFiscalClick();
    if (nome == QLatin1String("MenMenu"))
        return abreEditorMenu();
    if (nome == QLatin1String("MenCadConfigura"))
        return MenCadConfiguraClick();
    if (nome == QLatin1String("MenAjuSobre"))
        return abreSobre();
    if (nome == QLatin1String("MenCancelaCupom"))
        return MenCancelaCupomClick();
    if (nome == QLatin1String("MenCancelaCupomNaoFiscal"))
        return MenCancelaCupomNaoFiscalClick();
    // Two items share one handler, and the comparison passed on tells them apart: true for the
    // stock file, false for the Z reduction.
    if (nome == QLatin1String("MenFISCOESTOQUE") || nome == QLatin1String("MenEnvioaoFISCOREDUCAOZ"))
        return envioBlocoX(nome == QLatin1String("MenFISCOESTOQUE"));
    if (nome == QLatin1String("MenLX"))
        return MenLXClick();
    if (nome == QLatin1String("MenRZ"))
        return MenRZClick();
    if (nome == QLatin1String("RecuperaReduoZ1"))
        return RecuperaReduoZ1Click();
    if (nome == QLatin1String("MenMeiosdePagto"))
        return MenMeiosdePagtoClick();
    if (nome == QLatin1String("MenLMF"))
        return memoriaFiscal(*item, QString());
    if (nome == QLatin1String("MenEspelhoMFD"))
        return memoriaFiscal(*item, QStringLiteral("e"));
    if (nome == QLatin1String("MenArqMF"))
        return MenArqMemoriaClick(false);
    if (nome == QLatin1String("MenArqMFD"))
        return MenArqMemoriaClick(true);
    // A prefix covers the whole group of printer set-up items, so a new item whose name starts
    // like this goes through the serial check without a line of its own.
    if (nome.startsWith(QLatin1String("MenProg")))
        return programacaoEcf(*item);
    if (nome == QLatin1String("MenParametroConfiguracao"))
        return relatorioFiscal(&TImpressao::ParametroConfiguracao);
    if (nome == QLatin1String("MenIdentificaodoPAFECF"))
        return relatorioFiscal(&TImpressao::IdentificacaoPAF_ECF);
    if (nome == QLatin1String("MenFerAtualizaMACDAV"))
        return MenFerAtualizaMACDAVClick();
    if (nome == QLatin1String("MenAtualizacoes"))
        return MenAtualizacoesClick();
    if (nome == QLatin1String("MenTabIndiceTecnicoProducao"))
        return Messages::information(
            QStringLiteral("Este PAF-ECF não executa funções de baixa de estoque com \rbase em índices técnicos de "
                           "produção, não podendo ser \rutilizado por estabelecimento que necessite deste recurso."));
    if (nome == QLatin1String("MenDAVEmitidos"))
        return Messages::information(QStringLiteral("Função não suportada pelo modelo de ECF utilizado"));
    // Ends here without effect; otherwise the item would fall through to abreTela at the end.
    if (nome == QLatin1String("MenRequisiesExternasRegistradas"))
        return;
    // Both ends of the name must fit, as in "MenMovSangria". lancamentoManual reads the operation
    // from the same four endings, so a fifth needs a change in both places.
    if (nome.startsWith(QLatin1String("MenMov")) &&
        (nome.endsWith(QLatin1String("Suprimento")) || nome.endsWith(QLatin1String("Sangria")) ||
         nome.endsWith(QLatin1String("Pagamento")) || nome.endsWith(QLatin1String("Recebimento"))))
        return lancamentoManual(*item);
    if (nome == QLatin1String("MenMovDocumentoAuxiliarVenda")) {
        // Pre-sale documents of motive 2, opened from the menu without a caller's mode.
        TParametro parametro;
        parametro.AOwner = this;
        parametro.Modal = true;
        parametro.Parametro = QStringLiteral("2");
        return abreTela(*item, &parametro);
    }
    if (nome == QLatin1String("MenMovDevolucaoVenda")) {
        // The other stock movements of kind 8, the sale returns, without a caller's restriction.
        TParametro parametro;
        parametro.AOwner = this;
        parametro.Modal = true;
        parametro.Parametro = QStringLiteral("8");
        return abreTela(*item, &parametro);
    }
    if (nome == QLatin1String("MenFerBlocoX")) {
        // The printer's serial and the obligation date, as the pending-items check gives them.
        TParametro parametro;
        parametro.AOwner = this;
        parametro.Modal = true;
        if (m_dm.pArquivoAuxiliar())
            parametro.Parametro = m_dm.pArquivoAuxiliar()->NumeroSerie20();
        // The field is looked up only in an active data set and may still be null when the row has
        // no such column; the next test covers that and an empty value.
        const TField *obrigacao =
            m_dm.QryPropriedade().Active() ? m_dm.QryPropriedade().FindField(QStringLiteral("PRS_DOBX")) : nullptr;
        // The date travels as text with the month first: 5 March 2024 is passed as "03/05/2024".
        // An empty date leaves the second parameter unset.
        if (obrigacao && !obrigacao->IsNull())
            parametro.Parametro2 = obrigacao->AsDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
        return abreTela(*item, &parametro);
    }
    if (nome == QLatin1String("MenCadVendedor")) {
        // The salespeople, with their situation filter.
        TParametro parametro;
        parametro.Parametro = QStringLiteral("S");
        parametro.Parametro2 = QStringLiteral("S");
        return abreTela(*item, &parametro);
    }
    abreTela(*item);
}

// The menu's own sending to the tax office, with a driver made for this call alone. A null driver
// is reported as the auxiliary file not being loaded. After either kind of sending the pending
// items are checked.
void TFrmPrincipalPAF::envioBlocoX(bool estoque)
{
    if (!m_dm.Conectado())
        return;
    const std::unique_ptr<TBlocoX> driver = ServicosFiscais::criaBlocoX(m_dm, this);
    if (!driver)
        return Messages::information(QStringLiteral("Arquivo auxiliar do PAF-ECF não carregado."));
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Being inside the try block, the guard restores the cursor before the handler opens its
        // box.
        const auto volta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (estoque)
            driver->VerificaEstoque(true);
        else
            driver->VerificaReducaoZ();
        driver->ConsultaPendencias();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

// Opens a screen by the class name in the menu item. An empty name does nothing, and an
// unregistered one gives a notice with the item's caption. Callers without parameters get the
// defaults built here: owned by the frame and modal.
void TFrmPrincipalPAF::abreTela(const ItemMenu &item, TParametro *parametro)
{
    if (item.tela.isEmpty())
        return;
    if (TFormulario::FabricaRegistrada(item.tela)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TParametro proprio;
        proprio.AOwner = this;
        proprio.Modal = true;
        QApplication::restoreOverrideCursor();
        QWidget *tela = TFormulario::Abre(item.tela, parametro ? *parametro : proprio);
        // A screen that is no longer visible when the call returns has been closed and is freed
        // here. One that is still on screen must be left alone, as the operator is using it.
        if (tela && !tela->isVisible())
            delete tela;
        return;
    }
    // Screens of parts of the program still to come (see telaspendentes.cpp).
    Messages::information(TelasPendentes::aviso(semAtalho(item.caption)));
}

// The gates before a sale run in order, each with its own notice: price table, TEF API, and then,
// for the fiscal printer only, the auxiliary file, the till of today and the tax table folder. The
// first that refuses ends the command.
void TFrmPrincipalPAF::MenMovVendaClick()
{
    const TClientDataSet &prop = m_dm.QryPropriedade();
    PrincipalRules rules(prop);
    const QString recusa = rules.RecusaTabelaPreco();
    if (!recusa.isEmpty())
        return Messages::information(recusa);
    const QString pasta = m_dm.Sistema().GetPathSistema();
    const bool bibliotecaTefApi = QFile::exists(QDir(pasta).filePath(QStringLiteral("PGWebLib.dll")));
    // With the library in place the sale waits until the flag is cleared. Without it the flag is
    // cleared here after one notice, so the next sale opens without being told again.
    if (m_dm.mEsperaTefApiParaAbrirVenda) {
        if (bibliotecaTefApi)
            return Messages::information(QStringLiteral("TEF API inicializando, favor tente mais tarde!"));
        // A TEF API contract without its library would block every sale for good.
        Messages::information(QStringLiteral("Biblioteca do TEF API (PGWebLib.dll) não encontrada na pasta do "
                                             "sistema, a venda seguirá sem TEF API!"));
        m_dm.mEsperaTefApiParaAbrirVenda = false;
    }
    const ItemMenu *item = achaItem(m_principal, QStringLiteral("MenMovVenda"));
    // Anything but "N", an empty value included, leads to the note sale screen and leaves out the
    // fiscal printer checks below. The item is copied because only this opening uses another
    // screen; the menu tree must keep its own.
    if (Propriedades(prop).texto(QStringLiteral("PRS_NFCE")) != QLatin1String("N")) {
        ItemMenu nota = *item;
        nota.tela = QStringLiteral("TFrmMovVendaNotaFiscal");
        return abreTela(nota);
    }
    if (!verificacoesFiscais())
        return;
    RegistroCaixaPaf registro(m_dm);
    if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario(), registro)
             .ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje()))
        return;
    if (!QDir(m_dm.Sistema().GetPathDataIBPT()).exists())
        return Messages::information(QStringLiteral("Arquivos IBPT não encontrados, favor verificar!"));
    abreTela(*item);
}

// Opens the note sale directly from its own menu item; only the price table can refuse it, as no
// fiscal printer takes part.
void TFrmPrincipalPAF::MenMovVendaNotaFiscalClick()
{
    PrincipalRules rules(m_dm.QryPropriedade());
    const QString recusa = rules.RecusaTabelaPreco();
    if (!recusa.isEmpty())
        return Messages::information(recusa);
    abreTela(*achaItem(m_principal, QStringLiteral("MenMovVendaNotaFiscal")));
}

// Cash in, cash out, payment and receipt share one screen and differ only in the code passed:
// "MenMovSangria" gives "SA", and a name with none of the first three endings gives "RC". The
// printer state is read again afterwards because the entry may have changed it.
void TFrmPrincipalPAF::lancamentoManual(const ItemMenu &item)
{
    if (!m_fiscais.arquivoAuxiliar().ArquivoAuxiliar(1, Currency()).Ok)
        return;
    const QString recusa = PrincipalRules(m_dm.QryPropriedade()).RecusaLancamentoManual();
    if (!recusa.isEmpty())
        return Messages::information(recusa);
    // The screen tells the four operations apart by their code.
    TParametro parametro;
    parametro.Parametro = item.nome.endsWith(QLatin1String("Suprimento")) ? QStringLiteral("SU")
                          : item.nome.endsWith(QLatin1String("Sangria"))  ? QStringLiteral("SA")
                          : item.nome.endsWith(QLatin1String("Pagamento")) ? QStringLiteral("PG")
                                                                           : QStringLiteral("RC");
    abreTela(item, &parametro);
    HabilitaBotao(VerificaEstadoECF());
}

// Works as a switch: with manager rights present it takes them and the support rights away without
// asking, otherwise it asks for the password. A refused password leaves the rights off. The menus
// are rebuilt either way, as the permissions depend on the user.
void TFrmPrincipalPAF::MenAjuSenhaGerenteClick()
{
    if (m_dm.pUsuariogerente) {
        m_dm.pUsuariogerente = false;
        m_dm.pUsuarioZelto = false;
    } else {
        m_dm.pUsuariogerente = m_autorizacao.PedeSenhaGerente(m_dm.Conexao(), QStringLiteral("Senha"));
    }
    MontaMenu();
    MontaMenuBotoes();
}

// The same switch for support. It also tests the manager flag, so a signed-in manager is signed
// out by it. An accepted password grants both rights, since support includes the manager's.
void TFrmPrincipalPAF::MenAjuSenhaZeltoClick()
{
    if (m_dm.pUsuariogerente) {
        m_dm.pUsuariogerente = false;
        m_dm.pUsuarioZelto = false;
    } else {
        m_dm.pUsuarioZelto = m_autorizacao.PedeSenhaSuporte(QStringLiteral("Senha"));
        m_dm.pUsuariogerente = m_dm.pUsuarioZelto;
    }
    MontaMenu();
    MontaMenuBotoes();
}

void TFrmPrincipalPAF::MenAjuSuporteRemotoClick()
{
    // Only the installed copy: a program dropped on the desktop is never started.
    const QString programa =
        PlatformRoots::mapWindowsPath(QStringLiteral("C:\\Arquivos de Programas\\Zelto\\divuvivazoz.exe"));
    if (!QFile::exists(programa))
        return Messages::information(QStringLiteral("Suporte remoto não foi encontrado no local padrão!"));
    QProcess::startDetached(programa, {});
}

// Only stations of type 0 have the fiscal menu. popup returns at once and the chosen action runs
// later, from the event loop.
void TFrmPrincipalPAF::MenMenuFiscalClick()
{
    if (PrincipalRules::TipoPDV(PrincipalRules::estacaoIni(m_dm.Sistema())) != 0)
        return;
    const bool nfce = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_NFCE")) == QLatin1String("S");
    (nfce ? PmnFiscalNfce : PmnFiscal)->popup(QCursor::pos());
}

void TFrmPrincipalPAF::abreSobre()
{
    // The program's and the engine's versions; "Versões" opens the release notes of the
    // versions, chosen there.
    QDialog sobre(this);
    sobre.setObjectName(QStringLiteral("FrmSobre"));
    sobre.setWindowTitle(QStringLiteral("Sobre"));
    // Without a connection the engine's line is left out, because its version comes from the
    // database. The label and the buttons belong to the dialog and are destroyed with it.
    auto *texto =
        new QLabel(QStringLiteral("Versão ") + versaoMascarada()
                       + (m_dm.Conectado()
                              ? QStringLiteral("\nFirebird ")
                                    + DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), UsuarioAtual()).GetVersaoFirebird()
                              : QString()),
                   &sobre);
    texto->setObjectName(QStringLiteral("LblVersao"));
    auto *versoes = new QPushButton(QStringLiteral("Versões"), &sobre);
    versoes->setObjectName(QStringLiteral("BtnVersoes"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &sobre);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(versoes, &QPushButton::clicked, &sobre, [] { showHistoricoVersao(QString()); });
    connect(ok, &QPushButton::clicked, &sobre, &QDialog::accept);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(versoes);
    botoes->addWidget(ok);
    auto *layout = new QVBoxLayout(&sobre);
    layout->addWidget(texto);
    layout->addLayout(botoes);
    Messages::execModal(&sobre);
}

// --- tiles ---

void TFrmPrincipalPAF::MontaMenuBotoes()
{
    // Rebuilds all tiles from nothing, and the old buttons are deleted at once. Code that runs
    // from a tile's click must therefore not touch that button after a command that may lead back
    // here.
    for (QToolButton *b : TLCPrincipal->findChildren<QToolButton *>())
        delete b;
    for (QWidget *g : TLCPrincipal->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete g;
    // The list starts with the layout derived from the menu tree, and the table's stored choices
    // are laid over it. If the table cannot be read, the error is shown and the tiles are built
    // from the list as it stands.
    m_cdsMenu = MenuBotoes::MontaLista(m_principal);
    if (m_dm.Conectado()) {
        try {
            MenuBotoes::AplicaTabela(m_cdsMenu, m_dm.Conexao());
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    std::vector<QGridLayout *> grupos;
    for (const LinhaMenu &l : m_cdsMenu) {
        if (l.ATIVO != QLatin1String("S"))
            continue;
        // Group widgets are created up to the number a row asks for: a first row in group 2
        // creates groups 0, 1 and 2. Groups without tiles stay as empty widgets, which keeps the
        // index in the vector equal to the group number.
        while (int(grupos.size()) <= l.GRUPO) {
            auto *g = new QWidget(TLCPrincipal);
            g->setObjectName(QStringLiteral("Grupo%1").arg(grupos.size()));
            auto *grid = new QGridLayout(g);
            grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            TLCPrincipal->layout()->addWidget(g);
            grupos.push_back(grid);
        }
        auto *b = new QToolButton(TLCPrincipal);
        b->setObjectName(QStringLiteral("Btn") + l.NAME);
        b->setText(l.DESCRICAO);
        // GravaMenuBotoes reads these two properties back from the buttons, so they, and not the
        // list, hold the position while the tiles are on screen.
        b->setProperty("grupo", l.GRUPO);
        b->setProperty("indice", l.INDICE);
        QFont f(QStringLiteral("Arial"), 10, QFont::Bold);
        b->setFont(f);
        const bool grande = l.LARGE == QLatin1String("S");
        b->setFixedSize(grande ? 247 : 120, 120);
        b->setToolButtonStyle(grande ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
        // A row with neither icon nor colour gets the default blue. A colour of 0 together with an
        // icon is taken as it is, which is black.
        const QColor cor = l.ICON == 0 && l.COR == 0 ? QColor(0, 128, 255) : corWindows(l.COR);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; }").arg(cor.name()));
        const QString nome = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, nome] { BotaoMenuClick(nome); });
        QGridLayout *grid = grupos[l.GRUPO];
        // Four tiles to a row, each with two grid columns, so a wide tile can span both. The sixth
        // tile has pos 5, so it goes to row 1, column 2. The count is read before the tile is
        // added.
        const int pos = grid->count();
        grid->addWidget(b, pos / 4, (pos % 4) * 2, 1, grande ? 2 : 1);
    }
}

// Copies group and position from the tiles back to the list and stores them. Rows without a tile
// keep the values they had. It needs the connection, so closeEvent calls it before disconnecting.
void TFrmPrincipalPAF::GravaMenuBotoes()
{
    if (!m_dm.Conectado())
        return;
    // The layout as the user left it on screen.
    for (LinhaMenu &l : m_cdsMenu) {
        if (QToolButton *b = TLCPrincipal->findChild<QToolButton *>(QStringLiteral("Btn") + l.NAME)) {
            l.GRUPO = b->property("grupo").toInt();
            l.INDICE = b->property("indice").toInt();
        }
    }
    try {
        MenuBotoes::GravaPosicoes(m_cdsMenu, m_dm.Conexao());
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

// The tile's name is "Btn" plus the menu item's name, so mid(3) turns "BtnMenMovVenda" into
// "MenMovVenda". A disabled action gives a notice instead of silence.
void TFrmPrincipalPAF::BotaoMenuClick(const QString &tile)
{
    FechaMenusLaterais();
    QAction *a = acao(tile.mid(3));
    if (!a)
        return;
    // Triggering must be the last step: the command may rebuild the tiles, for instance after a
    // password, and delete the button that was clicked.
    if (a->isEnabled())
        return a->trigger();
    QToolButton *b = TLCPrincipal->findChild<QToolButton *>(tile);
    avisoIndisponivel(b ? b->text() : a->text());
}

// The editor is destroyed at the end of its block, and only then are the tiles rebuilt. They are
// rebuilt after a failure too, so the screen matches what the table now holds.
void TFrmPrincipalPAF::abreEditorMenu()
{
    {
        TFrmFerMenu editor(*this, m_dm, this);
        try {
            Messages::execModal(&editor);
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    MontaMenuBotoes();
}

// --- search ---

std::vector<int> TFrmPrincipalPAF::buscaMenu(const QString &texto)
{
    // setText emits textChanged before it returns, so preencheBusca has already filled m_busca on
    // the next line. Setting the text already there emits nothing, and the earlier result is
    // returned.
    EdtBuscaMenu->setText(texto);
    return m_busca;
}

// The list belongs to the frame while the edit belongs to the tool bar, so the edit's lower left
// corner is converted to the frame's coordinates. The list goes 15 below it and is raised over the
// tiles.
void TFrmPrincipalPAF::posicionaPainelBusca()
{
    const QPoint origem = EdtBuscaMenu->mapTo(this, QPoint(0, EdtBuscaMenu->height() + 15 - 15));
    PnlMenu->move(qMax(0, origem.x()), origem.y() + 15);
    PnlMenu->raise();
}

// m_busca holds positions in m_cdsMenu, and the visible list gets its lines in the same order, so
// line n on screen is m_busca[n]. That pairing is what ExecutaMenuBusca relies on. With no match
// the list is emptied and the panel is neither moved nor shown.
void TFrmPrincipalPAF::preencheBusca()
{
    // The ATIVO column is for the tile editor only; the search lists paths.
    m_busca = MenuBotoes::Busca(m_cdsMenu, EdtBuscaMenu->text());
    DBGMenu->clear();
    for (int i : m_busca)
        DBGMenu->addItem(m_cdsMenu[i].MENU);
    if (!DBGMenu->count())
        return;
    DBGMenu->setCurrentRow(0);
    posicionaPainelBusca();
    PnlMenu->show();
}

// Accepts -1, which Qt gives when no line is current, and ignores it. The result is looked up
// through m_busca, and triggering the action is the last step, because the command may replace the
// list that l refers to.
void TFrmPrincipalPAF::ExecutaMenuBusca(int linha)
{
    FechaMenusLaterais();
    if (linha < 0 || linha >= int(m_busca.size()))
        return;
    const LinhaMenu &l = m_cdsMenu[m_busca[linha]];
    QAction *a = acao(l.NAME);
    if (!a)
        return;
    PnlMenu->hide();
    if (a->isEnabled())
        return a->trigger();
    avisoIndisponivel(l.DESCRICAO);
}

// --- side panels ---

void TFrmPrincipalPAF::FechaMenusLaterais()
{
    // Hides all panels and then builds the first one again, since the visible top-level menus may
    // have changed with the user or the settings.
    SplitView1->hide();
    SplitView2->hide();
    SplitView3->hide();
    PnlMenu->hide();
    // The first panel lists the top-level menus once, as they stand.
    QLayout *l = SplitView1->layout();
    // takeAt hands the item over to the caller, so the button and its layout item are both deleted
    // here. That happens at once, so this method must not be called from a click on one of the
    // first panel's own buttons; those lead to the MontaMenu methods instead.
    while (QLayoutItem *it = l->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    static const char *titulos[] = {"Cadastros", "Movimentos", "Consultas", "Relatórios", "Ferramentas",
                                    "Menu fiscal Ctrl + F7", "Ajuda"};
    // Titles and menus are matched by position alone, and index 5 is treated as the fiscal menu. A
    // top-level menu added or moved in the main tree needs the same change in this array.
    for (int i = 0; i < int(m_principal.size()) && i < 7; ++i) {
        if (!m_principal[i].visivel)
            continue;
        auto *b = new QPushButton(QString::fromUtf8(titulos[i]), SplitView1);
        // The name is "Action" plus the first word of the caption: "Menu Fiscal" gives
        // "ActionMenu".
        b->setObjectName(QStringLiteral("Action") + semAtalho(m_principal[i].caption).section(QLatin1Char(' '), 0, 0));
        b->setFixedHeight(60);
        connect(b, &QPushButton::clicked, this, [this, i] { i == 5 ? MontaMenuFiscal() : MontaMenuContexto(i); });
        l->addWidget(b);
    }
    auto *sair = new QPushButton(QStringLiteral("Sair"), SplitView1);
    sair->setObjectName(QStringLiteral("ActionSair"));
    sair->setFixedHeight(60);
    connect(sair, &QPushButton::clicked, this, &TFrmPrincipalPAF::MontaMenuSair);
    l->addWidget(sair);
}

// Replaces a panel's buttons with one for each visible item, and then fits their heights to the
// window. The prefix plus the item's name becomes the button's name, from which AcaoMenuExecute
// recovers the action.
void TFrmPrincipalPAF::enchePainel(QFrame *painel, const ListaMenu &itens, const QString &prefixo)
{
    QLayout *l = painel->layout();
    while (QLayoutItem *it = l->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (int pos = 0; pos < int(itens.size()); ++pos) {
        const ItemMenu &i = itens[pos];
        if (i.separador() || !i.visivel)
            continue;
        // The tag is the item's position in the whole list, hidden items and separators included,
        // because MontaSubMenuContexto uses it as an index. 0 stands for no submenu, so an item at
        // position 0 is treated as a plain command.
        const bool sub = !i.filhos.empty() && pos > 0;
        auto *b = new QPushButton(i.caption + (sub ? QStringLiteral("         >") : QString()), painel);
        b->setObjectName(prefixo + i.nome);
        b->setFixedHeight(60);
        b->setProperty("tag", sub ? pos : 0);
        const QString nome = b->objectName();
        connect(b, &QPushButton::clicked, this, [this, nome] { AcaoMenuExecute(nome); });
        l->addWidget(b);
    }
    // 60 for each button and 60 to spare, but no more than the window allows. In a window 700 high
    // the limit is 585: five buttons take 360, while twelve would need 780 and get 585.
    const int altura = qMin(60 * l->count() + 60, qMax(120, height() - 115));
    painel->setFixedHeight(altura);
    // A long list (the fiscal menu) shares the panel's height instead of its buttons overlapping.
    if (l->count() > 0) {
        const QMargins m = l->contentsMargins();
        // Takes margins and gaps off before dividing. With margins of 9, gaps of 6 and twelve
        // buttons in 585, 501 is left, so each button gets 41. The result is held between 28 and
        // 60, and the test above keeps an empty panel from dividing by zero.
        const int livre = altura - m.top() - m.bottom() - l->spacing() * (l->count() - 1);
        const int botao = qBound(28, livre / l->count(), 60);
        for (int i = 0; i < l->count(); ++i)
            if (QWidget *w = l->itemAt(i)->widget())
                w->setFixedHeight(botao);
    }
}

// Opens the second panel for a top-level menu; a second click on the same menu closes it. The
// third panel is hidden first because it belongs to the menu shown before. An index outside the
// tree does nothing more.
void TFrmPrincipalPAF::MontaMenuContexto(int Indice)
{
    SplitView3->hide();
    if (Indice < 0 || Indice >= int(m_principal.size()))
        return;
    if (Indice == ActiveMenu && SplitView2->isVisible()) {
        SplitView2->hide();
        return;
    }
    enchePainel(SplitView2, m_principal[Indice].filhos, QStringLiteral("Act"));
    colocaPainel(SplitView2, SplitView1->isVisible() ? 180 : 65, false, pnlferramentas->height(), height());
    SplitView2->show();
    SplitView2->raise();
    ActiveMenu = Indice;
}

// The fiscal menu has its own lists outside the main tree, chosen by PRS_NFCE, so it does not go
// through MontaMenuContexto. ActiveMenu 5 marks it as open and lets a second click close it.
void TFrmPrincipalPAF::MontaMenuFiscal()
{
    SplitView3->hide();
    const bool nfce = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_NFCE")) == QLatin1String("S");
    if (ActiveMenu == 5 && SplitView2->isVisible()) {
        SplitView2->hide();
        return;
    }
    enchePainel(SplitView2, nfce ? m_fiscalNfce : m_fiscal, QStringLiteral("Act"));
    colocaPainel(SplitView2, SplitView1->isVisible() ? 180 : 65, false, pnlferramentas->height(), height());
    SplitView2->show();
    SplitView2->raise();
    ActiveMenu = 5;
}

// Makes two items on the spot instead of keeping a tree for them. Their buttons are named
// "ActMenSReiniciar" and "ActMenSSair", and without the prefix these are the names of the actions
// that criaMenus created.
void TFrmPrincipalPAF::MontaMenuSair()
{
    ListaMenu sair;
    ItemMenu r;
    r.nome = QStringLiteral("MenSReiniciar");
    r.caption = QStringLiteral("Reiniciar");
    ItemMenu s = r;
    s.nome = QStringLiteral("MenSSair");
    s.caption = QStringLiteral("Sair");
    sair = {r, s};
    enchePainel(SplitView2, sair, QStringLiteral("Act"));
    colocaPainel(SplitView2, SplitView1->isVisible() ? 180 : 65, false, pnlferramentas->height(), height());
    SplitView2->show();
    SplitView2->raise();
    ActiveMenu = 0;
}

// Opens the third panel, and the same tag again closes it. Comparing with ActiveSubMenu is enough
// even across menus: the second panel's methods for the menus hide the third one first, so an
// equal index from another menu finds it closed and opens it.
void TFrmPrincipalPAF::MontaSubMenuContexto(int Indice)
{
    const ListaMenu &topo = ActiveMenu == 5 ? m_fiscal : m_principal[qBound(0, ActiveMenu, 6)].filhos;
    if (Indice < 0 || Indice >= int(topo.size()))
        return;
    if (Indice == ActiveSubMenu && SplitView3->isVisible()) {
        SplitView3->hide();
        return;
    }
    enchePainel(SplitView3, topo[Indice].filhos, QStringLiteral("Act"));
    colocaPainel(SplitView3, SplitView1->isVisible() ? 455 : 340, false, pnlferramentas->height(), height());
    SplitView3->show();
    SplitView3->raise();
    ActiveSubMenu = Indice;
}

// A button with a tag above 0 opens its submenu and leaves the panels open. Any other closes them
// and triggers its action: "ActMenMovVenda" without its first three letters is "MenMovVenda". A
// name without a button still works as a plain command.
void TFrmPrincipalPAF::AcaoMenuExecute(const QString &acaoLateral)
{
    auto *b = findChild<QPushButton *>(acaoLateral);
    const int tag = b ? b->property("tag").toInt() : 0;
    if (tag > 0)
        return MontaSubMenuContexto(tag);
    // Read before the panels are closed, for the notice that may follow.
    const QString texto = b ? b->text() : acaoLateral;
    FechaMenusLaterais();
    QAction *a = acao(acaoLateral.mid(3));
    if (!a)
        return;
    PnlMenu->hide();
    if (a->isEnabled())
        return a->trigger();
    avisoIndisponivel(texto);
}

// --- background ---

void TFrmPrincipalPAF::CarregaFundo()
{
    // Reads the file at each call, so a change saved by the settings screen is seen without a
    // restart.
    aplicaFundo(ConfiguracaoFundo::le(arquivoConfiguracaoSistema()));
}

// Type 1 is a plain colour with an optional picture over it, type 2 the dark gradient, and any
// other number the light one. The result is a picture of the current size, so a new window size
// needs a new call, which resizeEvent makes.
void TFrmPrincipalPAF::aplicaFundo(const ConfiguracaoFundo &c)
{
    // At least 1 x 1, since a pixmap of size zero is null and cannot be painted.
    const QSize tamanho = m_mdi->viewport()->size().expandedTo(QSize(1, 1));
    QPixmap pinta;
    if (c.tipo == 1) {
        pinta = QPixmap(tamanho);
        const QColor cor = corWindows(c.cor);
        pinta.fill(cor.isValid() ? cor : Qt::white);
        // A picture that cannot be read leaves the colour alone.
        QPixmap fundo;
        if (!c.arquivo.isEmpty())
            fundo.load(c.arquivo);
        // A fitted picture is stretched to the whole area without regard to its proportions;
        // otherwise it is drawn at its own size from the top left corner, and the colour shows
        // around it.
        if (!fundo.isNull()) {
            QPainter p(&pinta);
            if (c.ajustar)
                p.drawPixmap(pinta.rect(), fundo);
            else
                p.drawPixmap(0, 0, fundo);
        }
    } else {
        // The gradient covers the whole area: drawn at its size, nothing under it to fill or copy.
        pinta = fundoPadrao(c.tipo == 2, tamanho);
    }
    m_mdi->setBackground(QBrush(pinta));
    m_fundo = c;
    PnlFundo->setVisible(true);
}

// Refused while a child window is open in the MDI area. The background is loaded again however the
// screen was closed, since the file is what counts.
void TFrmPrincipalPAF::AbreConfiguracaoSistema()
{
    if (!m_mdi->subWindowList().isEmpty())
        return;
    {
        TFrmCadConfiguracaoSistema tela(this, arquivoConfiguracaoSistema());
        Messages::execModal(&tela);
    }
    CarregaFundo();
}

// Qt can deliver a resize before the widgets exist, hence the null tests. Before the first show
// the background is left alone, because FormShow loads it through VerificaSuporteRemoto.
void TFrmPrincipalPAF::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (PnlFundo)
        PnlFundo->setGeometry(m_mdi->viewport()->rect());
    // A panel taller than the window allows is cut to its height less 115, with a minimum of 120:
    // a window of 500 allows 385. Panels that fit are left as they are.
    for (QFrame *f : {SplitView1, SplitView2, SplitView3})
        if (f && f->height() > height() - 115)
            f->setFixedHeight(qMax(120, height() - 115));
    if (!m_primeiraExibicao)
        CarregaFundo();
}

// Handles the mouse on the background and the keys of the search. Returning true ends an event
// here; whatever is not consumed goes on to the base class and then to the widget itself.
bool TFrmPrincipalPAF::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == PnlFundo || watched == TLCPrincipal)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            AbreConfiguracaoSistema();
            return true;
        }
        // A click beside the panels closes them, and a right click also opens the tile menu 50
        // below the pointer. The event is not consumed, so the widget still receives it.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (SplitView1->isVisible() || SplitView2->isVisible())
                FechaMenusLaterais();
            if (me->button() == Qt::RightButton)
                PMNInicio->popup(me->globalPosition().toPoint() + QPoint(0, 50));
        }
    }
    if (watched == EdtBuscaMenu && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            DBGMenu->setFocus();
            return true;
        }
        // Clearing the text runs preencheBusca at once, which can show the list again, so the list
        // is hidden after it.
        if (ke->key() == Qt::Key_Escape) {
            EdtBuscaMenu->clear();
            PnlMenu->hide();
            return true;
        }
    }
    if (watched == DBGMenu && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            ExecutaMenuBusca(DBGMenu->currentRow());
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            PnlMenu->hide();
            return true;
        }
        // Up on the first line goes back to the search box, so the list and the box can be used by
        // keyboard alone. On other lines the key moves the selection as usual.
        if (ke->key() == Qt::Key_Up && DBGMenu->currentRow() <= 0) {
            EdtBuscaMenu->setFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- close and restart ---

void TFrmPrincipalPAF::closeEvent(QCloseEvent *event)
{
    // Both chances to stay, this question and an open sale that refuses to close, come before
    // anything is stored, closed or disconnected. A cancelled close therefore leaves the session
    // as it was.
    if (mMensagemSair && !Messages::confirm(QStringLiteral("Abandonar sessão do sistema?"))) {
        event->ignore();
        return;
    }
    // A sale still on the screen is left its own way first: it asks about its coupon and may
    // keep the session open.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->inherits("TFrmMovVenda") && !w->close()) {
            event->ignore();
            return;
        }
    // Has to run while the database is still connected, as the tile positions are written to it.
    GravaMenuBotoes();
    FechaPortaCheque(chequePrinterPorts(), opcoesEstacao());
    // Closed from the newest to the oldest, so a window opened from another one goes before it.
    const auto janelas = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = janelas.crbegin(); it != janelas.crend(); ++it)
        (*it)->close();
    // A failed disconnect is only logged; at this point the close has been agreed and must go
    // through.
    try {
        m_dm.Desconectar();
    } catch (...) {
        qWarning().noquote() << "Banco de dados não desconectado ao sair:" << errorText();
    }
    // The notices poll ends with the frame; its wait is cut short.
    if (m_threadAvisos) {
        // Termina asks the thread to stop, and wait blocks until it has. The thread is a child of
        // the frame, and Qt aborts the program when a QThread is destroyed while still running.
        m_threadAvisos->Termina();
        m_threadAvisos->wait();
    }
    event->accept();
    // Ends the exec call in the program's entry, which then asks the frame whether a restart was
    // requested.
    QCoreApplication::quit();
}

void TFrmPrincipalPAF::MenSSairClick() { close(); }

// Sets the restart request and closes the frame in the normal way, so the sale check and the
// clean-up in closeEvent run for a restart too.
void TFrmPrincipalPAF::MenSReiniciarClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja reiniciar a aplicação?")))
        return;
    // The new copy starts once this one has let go of the station (see main).
    m_reiniciar = true;
    // The operator has just confirmed, so closeEvent must not ask again.
    mMensagemSair = false;
    close();
}

// A switch for the notices panel. The form gets this same method as its way to close, so the icon
// and the form's own button end in the same branch. A form that cannot be created gives an error
// box, and the panel stays hidden.
void TFrmPrincipalPAF::ImgAvisosClick()
{
    if (PnlNotificacoes->isVisible()) {
        PnlNotificacoes->hide();
        // The panel form may be the caller (its notice or close button): freed afterwards.
        for (QWidget *w : PnlNotificacoes->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->deleteLater();
        return;
    }
    try {
        auto *avisos = new TFrmGerAvisos(
            PnlNotificacoes, QStringLiteral("vezidazozo"), [this] { ImgAvisosClick(); },
            TControllerAviso(TEndpointAviso(m_dm.Sistema())));
        PnlNotificacoes->layout()->addWidget(avisos);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Left of the icon, its bottom at the icon's.
    const QPoint icone = ImgAvisos->mapTo(this, QPoint(0, ImgAvisos->height()));
    // Puts the panel's lower right corner at the icon's lower left one, but not past the frame's
    // left or top edge. For an icon at x 900 with its bottom at 690, the panel of 455 x 404 goes
    // to 445, 286.
    PnlNotificacoes->move(qMax(0, icone.x() - PnlNotificacoes->width()),
                          qMax(0, icone.y() - PnlNotificacoes->height()));
    PnlNotificacoes->show();
    PnlNotificacoes->raise();
}

// Starts the poll once; a second call finds the thread and returns. Making the frame the parent
// ties the thread's life to it, and closeEvent stops it before that.
void TFrmPrincipalPAF::iniciaAvisos()
{
    if (m_threadAvisos)
        return;
    m_threadAvisos = new ThreadAvisos(QStringLiteral("vezidazozo"), TControllerAviso(TEndpointAviso(m_dm.Sistema())));
    m_threadAvisos->setParent(this);
    // Widgets may be touched only from the main thread. The queued connection carries the poll's
    // signal there, and it is made before start so that the first result is not missed.
    connect(m_threadAvisos, &ThreadAvisos::temAvisos, ImgAvisos, &QWidget::setVisible, Qt::QueuedConnection);
    m_threadAvisos->start();
}
