/*
 * Runs the sale screen for fiscal-note sales: it builds the controls, leaves the sale decisions to
 * m_rules and shows their outcome. Controls exist before the rules load, and the rules load before
 * the configuration, grid and events that read them. Handlers typically call the rules and then
 * refresh through mostraPauta, MostraTotais and DSItensStateChange, which read the state back
 * instead of keeping copies. Two nested view classes let the customer and payment code act on the
 * screen. The keyboard rests on the grid, and a sale in progress must be cancelled before the
 * window closes.
 */
#include <sale/camposvenda.h>
#include <sale/leitorrfid.h>
#include <sale/movvenda.h>
#include <sale/movvenda_fechamento.h>
#include <sale/movvenda_itens.h>
#include <sale/movvenda_pagamento.h>
#include <sale/movvendadialogos.h>
#include <sale/movvendanotafiscal.h>
#include <sale/movvendanotafiscal_fechamento.h>
#include <sale/movvendanotafiscal_rules.h>
#include <sale/movvendanotafiscal_visao.h>
#include <sale/movvendapagtoclientebloq.h>
#include <sale/movvendaproduto.h>
#include <sale/movvendaproduto_rules.h>
#include <sale/movvendavaloritem.h>
#include <sale/produtopreco.h>
#include <sale/servicosvenda.h>
#include <sale/telasvenda.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The screen built last, or null when that one is gone. The constructor sets it without looking at
// the earlier value.
TFrmMovVendaNotaFiscal *s_instanciaNotaFiscal = nullptr;

// The menu checks of the station, kept in "ZeltoLocal" of the data folder.
QString iniOpcoes(const TSistema &sistema)
{
    // No separator is added between folder and name, so the folder path has to end with its own.
    return sistema.GetPathDataSistema() + QStringLiteral("ZeltoLocal");
}

} // namespace

TFrmMovVendaNotaFiscal *TFrmMovVendaNotaFiscal::Instancia()
{
    return s_instanciaNotaFiscal;
}

// The customer road's dialogs and strip on this screen.
class TFrmMovVendaNotaFiscal::VisaoCliente : public VisaoClienteDialogos {
public:
    explicit VisaoCliente(TFrmMovVendaNotaFiscal &tela) : VisaoClienteDialogos(tela, tela.Dm()), m_tela(tela) {}
    // click() does nothing on a disabled button, so the history opens this way only while
    // DSItensStateChange has left BtnHistorico enabled.
    void MostraHistorico() override { m_tela.BtnHistorico->click(); }
    void MostraCliente(const QString &rotulo, bool, bool) override { m_tela.LblCliente->setText(rotulo); }
    // A customer change can affect several buttons, so they are all recomputed from the rules
    // instead of one being switched here.
    void HabilitaBotao() override { m_tela.DSItensStateChange(); }

private:
    TFrmMovVendaNotaFiscal &m_tela;
};

// The close's view: the message line, the history, the grid's focus and the empty screen.
class TFrmMovVendaNotaFiscal::VisaoFechamento : public TMovVendaNotaFiscalFechamento::TVisao {
public:
    explicit VisaoFechamento(TFrmMovVendaNotaFiscal &tela) : m_tela(tela) {}
    void MensagemSistema(const QString &texto) override
    {
        m_tela.LblMensagem->setText(texto);
        // repaint() draws the text at once. setText() alone waits for the event loop, which a long
        // step of the close may not reach before the next message replaces this one.
        m_tela.LblMensagem->repaint();
    }
    void MostraHistorico() override { m_tela.BtnHistorico->click(); }
    // Input blocking has no effect on this screen, and the return check below always lets the
    // close go on.
    void BloqueiaEntrada(bool) override {}
    void MostraCashback(const QString &texto) override { Messages::information(texto); }
    bool VerificaDevolucao(const QString &, const QString &) override { return true; }
    void FocaItens() override { m_tela.DBGItens->setFocus(); }
    void TelaVazia() override
    {
        // Focus goes to the grid before the buttons are recomputed, because DSItensStateChange
        // holds the item buttons disabled while EdtProduto has the keyboard. The false passed to
        // configuraPauta resets the retail and wholesale boxes without touching which menu entries
        // are visible.
        m_tela.EdtPauta->clear();
        m_tela.DBGItens->setFocus();
        m_tela.DSItensStateChange();
        m_tela.configuraPauta(false);
    }

private:
    TFrmMovVendaNotaFiscal &m_tela;
};

// The order of the steps below matters. The view objects may be built before the controls because
// they only store a reference to the screen; whatever reads a control or a loaded setting comes
// later.
TFrmMovVendaNotaFiscal::TFrmMovVendaNotaFiscal(QWidget *aOwner, TFrmDM &dm, ServicosVenda &servicos,
                                               TRedistribuiParcelas &redistribui, TParametro *,
                                               TMovVendaFinaliza::TServicos *pagamento)
    : TFrmlibFormZelto(aOwner), m_dm(dm), m_servicos(servicos), m_pagamento(pagamento)
{
    setObjectName(QStringLiteral("FrmMovVendaNotaFiscal"));
    setWindowTitle(QStringLiteral("Vendas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    s_instanciaNotaFiscal = this;

    m_rules = std::make_unique<TMovVendaNotaFiscalRules>(m_dm, servicos, redistribui);
    m_visaoFechamento = std::make_unique<VisaoFechamento>(*this);
    // Without a payment service the screen still opens and sells; m_fechamento then stays null and
    // BtnPagamentoClick reports the missing service when it is used.
    if (pagamento)
        m_fechamento = std::make_unique<TMovVendaNotaFiscalFechamento>(m_dm, *m_rules, *pagamento, *m_visaoFechamento);

    criaControles();
    criaMenus();
    montaLayout();

    // Loads what the next steps read: mostraConfiguracao and montaGrade depend on rfidVisivel, and
    // mostraConfiguracao also on TipoPauta. Moved after them, the panels and columns would follow
    // values that are not loaded yet.
    m_rules->Carrega();
    mostraConfiguracao();
    montaGrade();
    ligaItens();
    mostraCaixa();
    ligaEventos();
    ligaDialogosItem();
    mostraPauta();
    MostraTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::criaControles()
{
    EdtProduto = new QLineEdit(this);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    // The filter is what makes Enter look up the code, Esc return to the grid and a focus change
    // recompute the buttons; see eventFilter.
    EdtProduto->installEventFilter(this);
    BtnRFID = botaoVenda(this, QStringLiteral("BtnRFID"), QStringLiteral("RFID"));
    PnlRFID = new QFrame(this);
    PnlRFID->setObjectName(QStringLiteral("PnlRFID"));
    LblProduto = rotuloVenda(this, QStringLiteral("LblProduto"));
    LblUnitario = painelVenda(this, QStringLiteral("LblUnitario"));
    LblPauta = rotuloVenda(this, QStringLiteral("LblPauta"), QStringLiteral("Pauta"));
    EdtPauta = new QLineEdit(this);
    EdtPauta->setObjectName(QStringLiteral("EdtPauta"));
    BtnPauta = botaoVenda(this, QStringLiteral("BtnPauta"), QStringLiteral("..."));
    PnlPauta = new QFrame(this);
    PnlPauta->setObjectName(QStringLiteral("PnlPauta"));
    // Both boxes are children of PnlPauta, so hiding the panel in configuraPauta hides the pair
    // together.
    CBVarejo = new QCheckBox(QStringLiteral("&Varejo"), PnlPauta);
    CBVarejo->setObjectName(QStringLiteral("CBVarejo"));
    CBAtacado = new QCheckBox(QStringLiteral("&Atacado"), PnlPauta);
    CBAtacado->setObjectName(QStringLiteral("CBAtacado"));
    auto *varejoAtacado = new QHBoxLayout(PnlPauta);
    varejoAtacado->setContentsMargins(0, 0, 0, 0);
    varejoAtacado->addWidget(CBVarejo);
    varejoAtacado->addWidget(CBAtacado);

    DBGItens = new TDBGrid(this);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    PnlGrade = new QFrame(this);
    PnlGrade->setObjectName(QStringLiteral("PnlGrade"));
    // Starts hidden; the OnDataChange handler set in ligaItens shows it for rows with a size grid.
    PnlGrade->setVisible(false);

    LblQtdPecas = painelVenda(this, QStringLiteral("LblQtdPecas"));
    LblValor = painelVenda(this, QStringLiteral("LblValor"));
    LblQtdDevolucao = painelVenda(this, QStringLiteral("LblQtdDevolucao"));
    LblValorDevolucao = painelVenda(this, QStringLiteral("LblValorDevolucao"));
    LblTotal = painelVenda(this, QStringLiteral("LblTotal"));
    LblCliente = rotuloVenda(this, QStringLiteral("LblCliente"));
    LblMensagem = rotuloVenda(this, QStringLiteral("LblMensagem"));
    LblCaixa = rotuloVenda(this, QStringLiteral("LblCaixa"));

    BtnInclui = botaoVenda(this, QStringLiteral("BtnInclui"), QStringLiteral("F2-Inclui"));
    BtnAltera = botaoVenda(this, QStringLiteral("BtnAltera"), QStringLiteral("F3-Altera"));
    BtnExclui = botaoVenda(this, QStringLiteral("BtnExclui"), QStringLiteral("F4-Exclui"));
    BtnApartir = botaoVenda(this, QStringLiteral("BtnApartir"), QStringLiteral("Inclui a partir"));
    BtnDevolucao = botaoVenda(this, QStringLiteral("BtnDevolucao"), QStringLiteral("F6-Devolução"));
    BtnPagamento = botaoVenda(this, QStringLiteral("BtnPagamento"), QStringLiteral("F8-Pagamento"));
    BtnDAV = botaoVenda(this, QStringLiteral("BtnDAV"), QStringLiteral("F10-DAV"));
    BtnConsignado = botaoVenda(this, QStringLiteral("BtnConsignado"), QStringLiteral("F11-Consignado"));
    BtnInformaCliente = botaoVenda(this, QStringLiteral("BtnInformaCliente"), QStringLiteral("Informa Cliente"));
    BtnRemoveCliente = botaoVenda(this, QStringLiteral("BtnRemoveCliente"), QStringLiteral("Remove Cliente"));
    BtnHistorico = botaoVenda(this, QStringLiteral("BtnHistorico"), QStringLiteral("Histórico Cliente"));
}

void TFrmMovVendaNotaFiscal::criaMenus()
{
    PMLogo = new QMenu(this);
    PMLogo->setObjectName(QStringLiteral("PMLogo"));
    // The object name given here has to stay stable and unique within the menu, since the same
    // actions are handed to opcoesVenda to be read from and written to the station's file.
    const auto check = [this](const char *nome, const QString &texto, bool marcado) {
        return opcaoVenda(PMLogo, QLatin1String(nome), texto, marcado);
    };
    MenF2 = check("MenF2", QStringLiteral("F2-Automático"), true);
    MenChequeTerceiro = check("MenChequeTerceiro", QStringLiteral("Cheque de Terceiros"), true);
    MenDefaultAtacado = check("MenDefaultAtacado", QStringLiteral("Default Atacado"), false);
    MenDesabilitaratalhoPauta = check("MenDesabilitaratalhoPauta", QStringLiteral("Desabilitar atalho Pauta"), false);
    MenPautaPadrao = check("MenPautaPadrao", QStringLiteral("Define pauta padrão"), true);
    PMNInclui = new QMenu(this);
    PMNInclui->setObjectName(QStringLiteral("PMNInclui"));
    // Each action captures its own modo by value and passes it to IncluiAPartir. BtnApartirClick
    // pairs the same actions with the same numbers to decide which are visible, so a mode changed
    // here has to change there as well.
    const auto inclui = [this](const char *nome, const QString &texto, int modo) {
        QAction *a = PMNInclui->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, [this, modo] { IncluiAPartir(modo); });
        return a;
    };
    MenIncluiTransferencia = inclui("MenIncluiTransferencia", QStringLiteral("Entrada por transferência (pauta)"), 4);
    MenIncluiDevConsignado =
        inclui("MenIncluiDevConsignado", QStringLiteral("Devolução de remessa consignada (pauta)"), 0);
    MenIncluiDevVenda = inclui("MenIncluiDevVenda", QStringLiteral("Devolução de venda (pauta)"), 3);
    MenIncluiVenda = inclui("MenIncluiVenda", QStringLiteral("Valor da venda original"), 1);
    MenIncluiPauta = inclui("MenIncluiPauta", QStringLiteral("Valor de pauta"), 2);
    PMNExclui = menuExclusao(this, MenExcluiRfid, MenExcluiCUni, MenExclui);
    connect(MenExcluiRfid, &QAction::triggered, this, &TFrmMovVendaNotaFiscal::MenExcluiRfidClick);
    connect(MenExcluiCUni, &QAction::triggered, this, &TFrmMovVendaNotaFiscal::MenExcluiCUniClick);
    connect(MenExclui, &QAction::triggered, this, &TFrmMovVendaNotaFiscal::MenExcluiClick);
    // The stored checks are read before the toggled signals are connected. In the other order,
    // each check restored from the file would at once write the file again, with the remaining
    // checks still at their defaults.
    opcoesVenda(iniOpcoes(m_dm.Sistema()), PMLogo->actions(), false);
    // toggled also fires when code changes a check, so the file follows the menu however the
    // change came about. Every change writes the whole set of options.
    for (QAction *a : PMLogo->actions())
        connect(a, &QAction::toggled, this,
                [this] { opcoesVenda(iniOpcoes(m_dm.Sistema()), PMLogo->actions(), true); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMLogo->popup(mapToGlobal(p)); });
}

void TFrmMovVendaNotaFiscal::montaLayout()
{
    // Layout: product line on top, the item grid, totals and customer, buttons below.
    auto *linha = new QHBoxLayout;
    linha->addWidget(LblPauta);
    linha->addWidget(EdtPauta);
    linha->addWidget(BtnPauta);
    linha->addWidget(new QLabel(QStringLiteral("Produto"), this));
    linha->addWidget(EdtProduto);
    linha->addWidget(BtnRFID);
    linha->addWidget(LblProduto, 1);
    linha->addWidget(LblUnitario);
    auto *pautas = new QHBoxLayout;
    pautas->addWidget(PnlPauta);
    pautas->addStretch();
    pautas->addWidget(LblCliente, 1);
    pautas->addWidget(BtnInformaCliente);
    pautas->addWidget(BtnRemoveCliente);
    pautas->addWidget(BtnHistorico);
    auto *totais = new QGridLayout;
    const QList<QPair<QString, QLabel *>> rotulos = {{QStringLiteral("Peças"), LblQtdPecas},
                                                     {QStringLiteral("Valor"), LblValor},
                                                     {QStringLiteral("Peças devolvidas"), LblQtdDevolucao},
                                                     {QStringLiteral("Valor devolvido"), LblValorDevolucao},
                                                     {QStringLiteral("Total"), LblTotal}};
    // Each pair takes one grid column, the caption in row 0 and its value in row 1, so the order
    // of the list is the order on the screen.
    for (int i = 0; i < rotulos.size(); ++i) {
        totais->addWidget(new QLabel(rotulos[i].first, this), 0, i);
        totais->addWidget(rotulos[i].second, 1, i);
    }
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b :
         {BtnInclui, BtnAltera, BtnExclui, BtnApartir, BtnDevolucao, BtnPagamento, BtnDAV, BtnConsignado})
        botoes->addWidget(b);
    auto *l = new QVBoxLayout(this);
    l->addLayout(linha);
    l->addLayout(pautas);
    l->addWidget(DBGItens, 1);
    l->addWidget(PnlGrade);
    l->addLayout(totais);
    l->addWidget(LblMensagem);
    l->addLayout(botoes);
    l->addWidget(LblCaixa);
}

void TFrmMovVendaNotaFiscal::mostraConfiguracao()
{
    TMovVendaNotaFiscalRules &r = *m_rules;
    PnlRFID->setVisible(r.rfidVisivel);
    BtnRFID->setVisible(r.rfidVisivel);
    BtnDAV->setVisible(r.davVisivel);
    // The price-list code can be typed only when TipoPauta is "M"; for other types its label,
    // field and button disappear together.
    const bool pautaManual = r.TipoPauta == QLatin1String("M");
    for (QWidget *w :
         {static_cast<QWidget *>(LblPauta), static_cast<QWidget *>(EdtPauta), static_cast<QWidget *>(BtnPauta)})
        w->setVisible(pautaManual);
}

void TFrmMovVendaNotaFiscal::montaGrade()
{
    TMovVendaNotaFiscalRules &r = *m_rules;
    DBGItens->SetDataSource(&r.CDSItens());
    // PRO_NOM has to stay second, because its width is set by index below: with a "0" 7 pixels
    // wide it gets 280 pixels. TIPO is always filtered out here, and RFID stays only when the
    // rules show RFID.
    QList<TColumn> colunas = {{QStringLiteral("PRO_CCP"), QStringLiteral("Código"), 0, true},
                              {QStringLiteral("PRO_NOM"), QStringLiteral("Descrição"), 0, true},
                              {QStringLiteral("MOI_QTD"), QStringLiteral("Quantidade "), 0, true},
                              {QStringLiteral("ESTOQUE"), QString(), 0, true},
                              {QStringLiteral("MOI_PRU"), QStringLiteral("Unitário "), 0, true},
                              {QStringLiteral("SUBTOTAL"), QStringLiteral("Subtotal "), 0, true},
                              {QStringLiteral("TIPO"), QStringLiteral("Situação"), 0, false},
                              {QStringLiteral("RFID"), QStringLiteral("RFID"), 0, r.rfidVisivel},
                              {QStringLiteral("MOI_PMO"), QStringLiteral("$"), 0, true},
                              {QStringLiteral("CASHBACK"), QStringLiteral("CB"), 0, true},
                              {QStringLiteral("PRO_UND"), QStringLiteral("Unidade"), 0, true}};
    // The description takes what the quantity, price and subtotal leave of a 1366-pixel screen,
    // not its 120 characters.
    colunas[1].Width = DBGItens->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40;
    // The grid shows every column it is given: the situation (consignment only) and the RFID
    // mark (without RFID) stay out.
    colunas.removeIf([](const TColumn &c) { return !c.Visible; });
    DBGItens->SetColumns(colunas);
    DBGItens->SetDestacaLinhaAtual(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL"))
                                   == QLatin1String("S"));
}

// Lets the dataset drive the screen: a state change recomputes the buttons, a scroll shows the
// product of the new row, and a data change shows or hides the size panel. The handlers capture
// this screen, so the destructor has to take them off again.
void TFrmMovVendaNotaFiscal::ligaItens()
{
    TMovVendaNotaFiscalRules &r = *m_rules;
    TClientDataSet &itens = r.CDSItens();
    itens.OnStateChange = [this](TClientDataSet &) { DSItensStateChange(); };
    itens.AfterScroll = [this](TClientDataSet &) { MostraProduto(); };
    itens.OnDataChange = [this](TClientDataSet &ds, TField *) {
        // Active and not empty are tested first, so that no field is read without a current row.
        // MOI_GRD above 0 shows the panel; 0 hides it.
        PnlGrade->setVisible(ds.Active() && !ds.IsEmpty()
                             && ds.FieldByName(QStringLiteral("MOI_GRD"))->AsInteger() > 0);
    };
}

void TFrmMovVendaNotaFiscal::mostraCaixa()
{
    // With no cash session loaded the label simply stays blank.
    const TClientDataSet &caixa = m_dm.CDSCaixa();
    if (caixa.Active() && !caixa.IsEmpty())
        LblCaixa->setText(
            FormatDateTime(QStringLiteral("dd/mm/yyyy"), caixa.FieldByName(QStringLiteral("CXA_DTA"))->AsDateTime())
            + QStringLiteral("   Período: ") + caixa.FieldByName(QStringLiteral("CXA_PER"))->AsString()
            + QStringLiteral("   ") + caixa.FieldByName(QStringLiteral("FUN_NOM"))->AsString());
}

void TFrmMovVendaNotaFiscal::ligaEventos()
{
    TMovVendaNotaFiscalRules &r = *m_rules;
    connect(BtnInclui, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnIncluiClick);
    // triggered and, for the boxes below, clicked are emitted by the user's action and not by
    // setChecked(). That lets mostraPauta and configuraPauta set the boxes without starting a
    // change of the sale's mode.
    connect(MenPautaPadrao, &QAction::triggered, this, &TFrmMovVendaNotaFiscal::MenPautaPadraoClick);
    connect(MenDesabilitaratalhoPauta, &QAction::triggered, this,
            &TFrmMovVendaNotaFiscal::MenDesabilitaratalhoPautaClick);
    DBGItens->installEventFilter(this);
    connect(BtnRemoveCliente, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnRemoveClienteClick);
    connect(BtnHistorico, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnHistoricoClick);
    connect(BtnInformaCliente, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnInformaClienteClick);
    connect(BtnPauta, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnPautaClick);
    connect(EdtPauta, &QLineEdit::editingFinished, this, &TFrmMovVendaNotaFiscal::EdtPautaExit);
    EdtPauta->installEventFilter(this);
    connect(BtnPagamento, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnPagamentoClick);
    connect(CBVarejo, &QCheckBox::clicked, this, [this] { CBVarejoAtacadoClick(false); });
    connect(CBAtacado, &QCheckBox::clicked, this, [this] { CBVarejoAtacadoClick(true); });
    // The view must exist before it is handed to the rules, and it is kept as a member because
    // VisaoDoCliente gives out a reference to it later. The document view is made and linked in
    // the same order.
    m_visaoCliente = std::make_unique<VisaoCliente>(*this);
    r.LigaCliente(*m_visaoCliente);
    m_documentos = new TMovVendaNotaFiscalVisao(*this);
    r.LigaDevolucao(*m_documentos);
    connect(BtnDevolucao, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnDevolucaoClick);
    connect(BtnConsignado, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnConsignadoClick);
    connect(BtnDAV, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnDAVClick);
    connect(BtnApartir, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnApartirClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnAlteraClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnExcluiClick);
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaNotaFiscal::BtnRFIDClick);
}

void TFrmMovVendaNotaFiscal::ligaDialogosItem()
{
    TMovVendaNotaFiscalRules &r = *m_rules;
    // The promotional value dialog, as the counter sale has it: no dialog unless the installation turns it on.
    r.PedeValorPromocao = [this](const QString &nome, Currency preco) { return ValorPromocaoItem(this, nome, preco); };
    // The rules call this when a product needs the dialog. item is written only after the operator
    // confirms; on a cancel the function returns false and the caller's item stays as it was. The
    // dialog's values are copied out before it is destroyed at the end of the call.
    r.AbreItemDialogo = [this](int PRO_COD, const QString &PRO_CCP, TItemVendaDialogo &item) {
        TFrmMovVendaProduto dialogo(this, regrasDialogoItem(), m_servicos);
        // F2 opens it empty; a grid product typed in the code field opens it on that product.
        if (PRO_COD != 0) {
            dialogo.EdtProduto->setText(PRO_CCP);
            dialogo.Carrega(PRO_COD);
        }
        if (Messages::execModal(&dialogo) != QDialog::Accepted)
            return false;
        item = dialogo.Rules().Valores();
        return true;
    };
}

// After this body C++ destroys the members, m_rules among them, and only then does Qt delete the
// child widgets. The grid therefore outlives the datasets and must let go of them here, and the
// datasets must not call back into a half-destroyed screen.
TFrmMovVendaNotaFiscal::~TFrmMovVendaNotaFiscal()
{
    // When another screen was built after this one, the pointer already belongs to it and must not
    // be cleared.
    if (s_instanciaNotaFiscal == this)
        s_instanciaNotaFiscal = nullptr;
    // The dataset events point at this screen, and the grid at the datasets that go with the rules.
    DBGItens->SetDataSource(nullptr);
    TClientDataSet &itens = m_rules->CDSItens();
    itens.OnStateChange = nullptr;
    itens.AfterScroll = nullptr;
    itens.OnDataChange = nullptr;
}

// The focus is given to the grid last, so the first character typed or scanned after opening
// passes through eventFilter and lands in the product field.
void TFrmMovVendaNotaFiscal::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // The whole screen also where no window manager maximizes a frameless window.
    if (const QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    configuraPauta(true);
    DBGItens->setFocus();
}

void TFrmMovVendaNotaFiscal::configuraPauta(bool mostrando)
{
    // The menu's default is an input to the rules, which answer with what to show and whether to
    // set the boxes. Called with true when the form is shown and with false after a sale ends or
    // is cancelled.
    const TPainelPauta p = m_rules->PainelPauta(MenDefaultAtacado->isChecked());
    PnlPauta->setVisible(p.painelVisivel);
    // Menu visibility is settled only on showing. The retail and wholesale entries and the
    // standard price-list entry exclude each other: exactly one of the two sets is offered.
    if (mostrando) {
        MenDefaultAtacado->setVisible(p.menusVarejoAtacado);
        MenDesabilitaratalhoPauta->setVisible(p.menusVarejoAtacado);
        MenPautaPadrao->setVisible(!p.menusVarejoAtacado);
        MenDesabilitaratalhoPautaClick();
    }
    // When the rules make no choice, the boxes keep what they show. Otherwise one is the opposite
    // of the other, so they never end up both checked or both clear.
    if (p.escolhe) {
        const QSignalBlocker v(CBVarejo), a(CBAtacado);
        CBVarejo->setChecked(!p.atacado);
        CBAtacado->setChecked(p.atacado);
    }
}

void TFrmMovVendaNotaFiscal::MenDesabilitaratalhoPautaClick()
{
    // Unchecked, Alt+V and Alt+A choose retail and wholesale.
    const bool atalho = !MenDesabilitaratalhoPauta->isChecked();
    CBVarejo->setText(atalho ? QStringLiteral("&Varejo") : QStringLiteral("Varejo"));
    CBAtacado->setText(atalho ? QStringLiteral("&Atacado") : QStringLiteral("Atacado"));
}

void TFrmMovVendaNotaFiscal::MenPautaPadraoClick()
{
    tentaVenda([&] { m_rules->DefinePautaPadrao(MenPautaPadrao->isChecked()); });
}

// The refresh runs whatever the rules answered, because a refused inclusion may still have changed
// the header or the price list that the screen shows.
void TFrmMovVendaNotaFiscal::BtnIncluiClick()
{
    tentaVenda([&] { m_rules->BtnIncluiClick(MenF2->isChecked()); });
    mostraPauta();
    MostraTotais();
    DSItensStateChange();
    if (m_rules->CaixaRecusado())
        DBGItens->setFocus();
}

// Recalculates the sale before showing it, while MostraTotais only displays what the header
// already holds. Used after the consignment, DAV and "Inclui a partir" imports.
void TFrmMovVendaNotaFiscal::CalculaTotais()
{
    m_rules->CalculaTotalVenda();
    MostraTotais();
}

// Clears all five labels first and fills in only what has a value, so figures of a previous sale
// cannot remain. It changes nothing in the sale and can be called at any time, also with the
// datasets closed.
void TFrmMovVendaNotaFiscal::MostraTotais()
{
    for (QLabel *l : {LblQtdPecas, LblValor, LblQtdDevolucao, LblValorDevolucao, LblTotal})
        l->clear();
    const TMovVendaNotaFiscalRules &r = *m_rules;
    const TClientDataSet &cab = r.CDSCadastro();
    const TClientDataSet &itens = r.CDSItens();
    const TClientDataSet &dev = r.CDSDevolucao();
    const bool temCabecalho = cab.Active() && !cab.IsEmpty();
    // A closed or empty dataset gives a null QVariant, which leaves the label blank instead of
    // showing 0 pieces.
    const QVariant pecas =
        itens.Active() && !itens.IsEmpty() ? itens.AggregateValue(QStringLiteral("AgrQtd")) : QVariant();
    if (!pecas.isNull())
        LblQtdPecas->setText(FormatFloat(QStringLiteral(",0"), CamposVenda::moeda(pecas)));
    const Currency top = temCabecalho ? CamposVenda::moeda(cab, "MOV_TOP") : Currency();
    if (top != Currency())
        LblValor->setText(FormatFloat(QStringLiteral(",0.00"), top));
    const QVariant devolvidas =
        dev.Active() && !dev.IsEmpty() ? dev.AggregateValue(QStringLiteral("AgrQtd")) : QVariant();
    if (!devolvidas.isNull())
        LblQtdDevolucao->setText(FormatFloat(QStringLiteral(",0"), CamposVenda::moeda(devolvidas)));
    const Currency mdev = temCabecalho ? CamposVenda::moeda(cab, "MOV_DEV") : Currency();
    if (mdev != Currency())
        LblValorDevolucao->setText(FormatFloat(QStringLiteral(",0.00"), mdev));
    // Unlike the two values above, the net total is shown even at zero as long as there is an item
    // or a return: when a return cancels out the items, the operator sees 0 and not a blank.
    if (temCabecalho && ((itens.Active() && !itens.IsEmpty()) || (dev.Active() && !dev.IsEmpty())))
        LblTotal->setText(FormatFloat(QStringLiteral(",0.00"), CamposVenda::moeda(cab, "LIQUIDO")));
    MostraProduto();
}

// Runs on each scroll of the items and at the end of MostraTotais. The labels are cleared before
// the early exit, so an emptied list does not keep the name of its last product, and a price of
// zero stays blank.
void TFrmMovVendaNotaFiscal::MostraProduto()
{
    const TClientDataSet &itens = m_rules->CDSItens();
    LblProduto->clear();
    LblUnitario->clear();
    if (!itens.Active() || itens.IsEmpty())
        return;
    LblProduto->setText(itens.FieldByName(QStringLiteral("PRO_NOM"))->AsString());
    const Currency pru = CamposVenda::moeda(itens, "MOI_PRU");
    if (pru != Currency())
        LblUnitario->setText(FormatFloat(QStringLiteral(",0.00"), pru));
}

void TFrmMovVendaNotaFiscal::DSItensStateChange()
{
    // The one place where the buttons are switched. The rules decide from the state of the sale
    // and the focus only narrows it: a button that the rules refuse is never enabled here.
    // Consignment, history, customer and price-list controls do not depend on the focus.
    const TBotoesNotaFiscal b = m_rules->Botoes();
    // While the code field has the keyboard the item buttons wait for it.
    const bool noCodigo = EdtProduto->hasFocus();
    BtnInclui->setEnabled(b.inclui && !noCodigo);
    BtnAltera->setEnabled(b.altera && !noCodigo);
    BtnExclui->setEnabled(b.exclui && !noCodigo);
    BtnDevolucao->setEnabled(b.devolucao && !noCodigo);
    BtnDAV->setEnabled(b.dav && !noCodigo);
    BtnPagamento->setEnabled(b.pagamento && !noCodigo);
    BtnConsignado->setEnabled(b.consignado);
    BtnHistorico->setEnabled(b.historico);
    BtnRemoveCliente->setEnabled(b.removeCliente);
    for (QWidget *w :
         {static_cast<QWidget *>(BtnInformaCliente), static_cast<QWidget *>(CBVarejo),
          static_cast<QWidget *>(CBAtacado), static_cast<QWidget *>(EdtPauta), static_cast<QWidget *>(BtnPauta)})
        w->setEnabled(b.cliente);
    BtnApartir->setEnabled(b.apartir);
}

bool TFrmMovVendaNotaFiscal::eventFilter(QObject *watched, QEvent *event)
{
    // Remembers the price list as it was on entry; EdtPautaExit passes it to the rules next to the
    // new text.
    if (watched == EdtPauta && event->type() == QEvent::FocusIn)
        mCampoEntradaPauta = EdtPauta->text();
    if (watched == DBGItens && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        const QString t = tecla->text();
        // text() is empty for arrows and function keys, so those stay with the grid, as do Alt and
        // Ctrl combinations. A "7" accepted here replaces the old content of EdtProduto, and since
        // setText() leaves the cursor at the end, the rest of the code follows it. Returning true
        // keeps the grid from handling the same key.
        if (t.size() == 1 && !(tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            && TMovVendaNotaFiscalRules::SaltaParaProduto(t.at(0), PnlPauta->isVisible(),
                                                          !MenDesabilitaratalhoPauta->isChecked())) {
            EdtProduto->setFocus();
            EdtProduto->setText(t);
            return true;
        }
    }
    if (watched == EdtProduto) {
        // Queued, so that the buttons are computed after the focus change is over and hasFocus()
        // in DSItensStateChange gives the final answer. Running it inside the event would enable
        // and disable widgets in the middle of the change.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            QMetaObject::invokeMethod(
                this, [this] { DSItensStateChange(); }, Qt::QueuedConnection);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Esc in the code field only goes back to the grid.
            DBGItens->setFocus();
            return true;
        }
        // Enter is the code's own: left to the form it would move on to the price-list field,
        // where a scanner's next code opens the chooser.
        if (event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)) {
            EdtProdutoEnter();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

// Sends the typed or scanned code to the rules. A code that was read clears the field and returns
// the focus to the grid; false leaves the text and the focus for correction, unless the rules
// report CaixaRecusado().
void TFrmMovVendaNotaFiscal::EdtProdutoEnter()
{
    const QString codigo = EdtProduto->text();
    bool lido = false;
    try {
        // A text too long to be a code stays in the field.
        lido = m_rules->EdtProduto(codigo);
        if (lido)
            EdtProduto->clear();
    } catch (const std::exception &) {
        Messages::caughtError();
        // Counts as read only so that the grid gets the focus. The text is not cleared after an
        // error, but the next character typed on the grid replaces it.
        lido = true;
    }
    mostraPauta();
    MostraTotais();
    // After each code the grid has the keyboard, so F8 and the item keys work at once; the next
    // code's first character brings the product field back with it.
    if (lido || m_rules->CaixaRecusado())
        DBGItens->setFocus();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnRemoveClienteClick()
{
    const Result<> r = m_rules->RemoveCliente();
    if (!r)
        return Messages::information(r.message());
    // Reached only when the rules removed the customer; after a refusal the label still names the
    // customer who stays in the sale.
    limpaCliente();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnInformaClienteClick()
{
    tentaVenda([&] { m_rules->InformaCliente(); });
    mostraPauta();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::mostraPauta()
{
    // The rules hold the current price list and mode, so this overwrites whatever the field and
    // boxes show, including text that the rules did not accept.
    EdtPauta->setText(m_rules->CampoPauta());
    const QSignalBlocker v(CBVarejo), a(CBAtacado);
    CBVarejo->setChecked(!m_rules->Atacado());
    CBAtacado->setChecked(m_rules->Atacado());
}

void TFrmMovVendaNotaFiscal::EdtPautaExit()
{
    // Starts as true so that, if SaiPauta ends in an error before giving an answer, the field is
    // not cleared as though it had been refused.
    bool caixa = true;
    tentaVenda([&] { caixa = m_rules->SaiPauta(EdtPauta->text(), mCampoEntradaPauta); });
    // editingFinished can come again without a new FocusIn in between. Renewing the entry text
    // here makes the next exit compare with the price list now in force and not with the one
    // before this change.
    mCampoEntradaPauta = m_rules->CampoPauta();
    mostraPauta();
    MostraTotais();
    if (!caixa) {
        EdtPauta->clear();
        DBGItens->setFocus();
    }
}

void TFrmMovVendaNotaFiscal::BtnPautaClick()
{
    tentaVenda([&] { m_rules->CarregaPauta(); });
    mostraPauta();
    MostraTotais();
    // Still empty means that no price list was chosen, so the operator is taken to the field to
    // type one.
    if (EdtPauta->text().isEmpty())
        EdtPauta->setFocus();
}

void TFrmMovVendaNotaFiscal::CBVarejoAtacadoClick(bool atacado)
{
    QCheckBox *clicado = atacado ? CBAtacado : CBVarejo;
    QCheckBox *outro = atacado ? CBVarejo : CBAtacado;
    // The signals of both boxes stay blocked to the end of the method, which covers each
    // correction of the checks below.
    const QSignalBlocker v(CBVarejo), a(CBAtacado);
    Result<> r;
    try {
        r = m_rules->EscolheVarejoAtacado(atacado);
    } catch (const std::exception &) {
        Messages::caughtError();
        // The empty text marks an error that has already been shown: the refusal branch below then
        // undoes the click without a second box.
        r = Failure(QString());
    }
    if (!r) {
        // The click is undone: the sale keeps its mode.
        clicado->setChecked(!clicado->isChecked());
        if (!r.message().isEmpty())
            Messages::warning(r.message());
        mostraPauta();
        MostraTotais();
        clicado->setFocus();
        return;
    }
    MostraTotais();
    // A box is never unchecked by clicking it; only the other one changes the mode.
    clicado->setChecked(true);
    outro->setChecked(false);
}

TMovVendaCliente::TVisao &TFrmMovVendaNotaFiscal::VisaoDoCliente() const
{
    // Valid only once ligaEventos has run, since that is where the view is created.
    return *m_visaoCliente;
}

void TFrmMovVendaNotaFiscal::BtnPagamentoClick()
{
    try {
        // Tested inside the try, so a missing service goes through the same error handling as a
        // failed payment.
        if (!m_pagamento || !m_fechamento)
            PDV_SERVICO_AUSENTE("pagamento da venda com nota fiscal");
        // The payment object belongs to this call and lasts exactly as long as one close. A null
        // one means there is no payment to run, and the sale stays as it is.
        const std::unique_ptr<PagamentoVenda> pagamento = m_pagamento->PagamentoNotaFiscal(*this);
        if (!pagamento) {
            DBGItens->setFocus();
        } else {
            m_fechamento->BtnPagamentoClick(*pagamento);
            mostraClienteDaVenda();
        }
    } catch (const std::exception &) {
        Messages::caughtError();
        // The customer label is refreshed after an error as well, because the close may have
        // changed or emptied the header before it failed.
        mostraClienteDaVenda();
    }
    MostraTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnDevolucaoClick()
{
    try {
        m_rules->BtnDevolucaoClick();
    } catch (const std::exception &) {
        // The normal cursor comes back before the message box opens, otherwise the operator would
        // have to answer it under the wait cursor.
        m_documentos->Cursor(false);
        Messages::caughtError();
    }
    MostraTotais();
    DSItensStateChange();
    if (m_rules->CaixaRecusado())
        DBGItens->setFocus();
}

void TFrmMovVendaNotaFiscal::BtnConsignadoClick()
{
    // Its failures are shown and the input released inside.
    m_documentos->Consignado().BtnConsignadoClick();
    // The imported items may leave the sale in another mode, so the mode is synchronized first,
    // then shown, and only then are the totals recalculated. The DAV and "Inclui a partir" imports
    // end with the same sequence.
    m_rules->SincronizaVarejoAtacado();
    mostraPauta();
    CalculaTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnDAVClick()
{
    TItemMostrado mostrado;
    try {
        m_documentos->IncluiAPartir().ImportaDav(mostrado);
    } catch (const std::exception &) {
        // Input is released before the error is shown; with it still blocked the box could not be
        // answered.
        BloqueiaEntradaUsuario(false);
        Messages::caughtError();
    }
    m_rules->SincronizaVarejoAtacado();
    mostraPauta();
    CalculaTotais();
    DSItensStateChange();
}

// Opens the menu of import sources, limited to the modes that the installation's PRS_PIVA setting
// offers. Nothing opens when the rules refuse the inclusion or no mode is offered.
void TFrmMovVendaNotaFiscal::BtnApartirClick()
{
    TMovVendaIncluiAPartir &apartir = m_documentos->IncluiAPartir();
    if (!apartir.PodeIncluir())
        return;
    const QList<int> modos = TMovVendaIncluiAPartir::ModosOferecidos(
        Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_PIVA")));
    // The numbers must match those bound to the actions in criaMenus. A mismatch would show one
    // entry according to the permission of another.
    const QList<std::pair<QAction *, int>> entradas{{MenIncluiTransferencia, 4},
                                                    {MenIncluiDevConsignado, 0},
                                                    {MenIncluiDevVenda, 3},
                                                    {MenIncluiVenda, 1},
                                                    {MenIncluiPauta, 2}};
    for (const auto &[acao, modo] : entradas)
        acao->setVisible(modos.contains(modo));
    if (modos.isEmpty())
        return;
    // Rising from the bottom, just above the button.
    const QPoint canto = BtnApartir->mapToGlobal(QPoint(0, 0));
    // The height is estimated at 18 pixels per offered mode, less a fixed 50. For a button of 90
    // by 24 at (300, 700) and 3 modes the menu opens at x = 300 - 90 = 210 and y = 700 - 24 - 54 +
    // 50 = 672.
    PMNInclui->popup(
        QPoint(canto.x() - BtnApartir->width(), canto.y() - BtnApartir->height() - 18 * int(modos.size()) + 50));
}

void TFrmMovVendaNotaFiscal::IncluiAPartir(int modo)
{
    // The wait cursor covers the whole import. On an error it is taken off before the message, and
    // the common call after the try covers the normal end.
    m_documentos->Cursor(true);
    try {
        m_documentos->IncluiAPartir().IncluiAPartir(modo);
    } catch (const std::exception &) {
        m_documentos->Cursor(false);
        Messages::caughtError();
    }
    m_documentos->Cursor(false);
    m_rules->SincronizaVarejoAtacado();
    mostraPauta();
    CalculaTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnAlteraClick()
{
    TMovVendaNotaFiscalRules &v = *m_rules;
    // Permission is asked before looking for a row, so a refusal is explained even when the list
    // is empty, while an empty list alone ends without a message.
    const Result<> pode = v.PodeAlterar();
    if (!pode)
        return Messages::information(pode.message());
    TClientDataSet &itens = v.CDSItens();
    if (!itens.Active() || itens.IsEmpty())
        return;
    try {
        TFrmMovVendaProduto dialogo(this, regrasDialogoItem(), m_servicos);
        // Position s goes to index s - 1 and its field name is padded to two digits: size 3 is
        // read from MOI_Q03 into grade[2].
        std::array<int, 14> grade{};
        for (int s = 1; s <= 14; ++s)
            grade[size_t(s - 1)] =
                itens.FieldByName(QStringLiteral("MOI_Q%1").arg(s, 2, 10, QLatin1Char('0')))->AsInteger();
        if (!dialogo.Altera(itens.FieldByName(QStringLiteral("MOI_PRO"))->AsInteger(),
                            itens.FieldByName(QStringLiteral("MOI_PRU"))->AsCurrency(),
                            itens.FieldByName(QStringLiteral("MOI_QTD"))->AsCurrency(), grade)
            || Messages::execModal(&dialogo) != QDialog::Accepted)
            return MostraTotais();
        const TItemVendaDialogo valores = dialogo.Rules().Valores();
        // Only the quantity and the sizes go back to the sale; the unit price handed to the dialog
        // is not returned through this call.
        v.AlteraItem(valores.quantidade, valores.grade);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    MostraTotais();
    DSItensStateChange();
}

// Builds fresh rules for each item dialog over one price library, which is created on first use
// and then kept in the sale's rules. TipoPauta is given to the library only at that moment, so it
// must be final before the first dialog opens.
std::unique_ptr<TMovVendaProdutoRules> TFrmMovVendaNotaFiscal::regrasDialogoItem()
{
    TMovVendaNotaFiscalRules &v = *m_rules;
    if (!v.LibProdutoPreco) {
        v.LibProdutoPreco = TLibProdutoPreco::New(m_dm.Conexao(), m_dm.Sistema());
        v.LibProdutoPreco->SetTipoPauta(v.TipoPauta);
    }
    // toInt() gives 0 when the price-list field is empty or not a number.
    return std::make_unique<TMovVendaProdutoRules>(m_dm.Conexao(), m_dm.QryPropriedade(), v.LibProdutoPreco,
                                                   v.CampoPauta().toInt(), v.VarejoAtacado(),
                                                   TTelaItemVenda::NotaFiscal);
}

void TFrmMovVendaNotaFiscal::BtnExcluiClick()
{
    if (!regraVenda([this] { return m_rules->LiberaExclusao(); }))
        return;
    // Tags and unique codes need their own way of deletion, so the menu opens when the sale has
    // either kind and offers only the kinds present. With neither, the plain deletion starts
    // directly.
    const bool tags = m_rules->TemEtiquetas(), unicos = m_rules->TemCodigosUnicos();
    if (tags || unicos) {
        MenExcluiRfid->setVisible(tags);
        MenExcluiCUni->setVisible(unicos);
        // popup() returns at once; the deletion happens later through the chosen action. Without
        // the return below, the plain deletion would be started as well.
        PMNExclui->popup(BtnExclui->mapToGlobal(QPoint(0, BtnExclui->height())));
        return;
    }
    MenExcluiClick();
}

void TFrmMovVendaNotaFiscal::MenExcluiRfidClick()
{
    leEtiquetas(false);
}

// Shared by inclusion and removal. inclui selects both the reader's mode and the rule that
// receives the tags, so the two always agree.
void TFrmMovVendaNotaFiscal::leEtiquetas(bool inclui)
{
    // The wait cursor covers only the construction of the reader and is taken off before the
    // dialog is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmLeitorRFID leitor(this, m_dm.Conexao(), m_dm.QryPropriedade(), m_servicos, true,
                          inclui ? QStringLiteral("L") : QStringLiteral("Y"), &m_rules->CDSEpc(), nullptr, false,
                          QString(), QString());
    QApplication::restoreOverrideCursor();
    // The valid tags live in the reader's own rules, so they have to be consumed here, before
    // leitor is destroyed at the end of the method.
    if (Messages::execModal(&leitor) == QDialog::Accepted)
        tentaVenda([&] {
            if (inclui)
                m_rules->IncluiEtiquetas(leitor.Rules().CDSValidas());
            else
                m_rules->ExcluiEtiquetas(leitor.Rules().CDSValidas());
        });
    MostraTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnRFIDClick()
{
    if (!regraVenda([this] { return m_rules->PodeLerRfid(); }))
        return;
    leEtiquetas(true);
    DBGItens->setFocus();
}

void TFrmMovVendaNotaFiscal::MenExcluiClick()
{
    // Both ways to the plain deletion, the menu entry and the direct call from BtnExcluiClick,
    // meet here, so the question is asked exactly once.
    if (!Messages::confirm(QStringLiteral("Confirma a exclusão?")))
        return;
    m_rules->ExcluiItem();
    MostraTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::MenExcluiCUniClick()
{
    // The helper gets the code and passes it to the callback, which does the removal; on false
    // there is nothing new to show.
    if (!excluiCodigoUnico([this](const QString &codigo) { m_rules->ExcluiCodigoUnico(codigo); }))
        return;
    MostraTotais();
    DSItensStateChange();
}

void TFrmMovVendaNotaFiscal::BtnHistoricoClick()
{
    AbreHistoricoClienteVenda(this, m_rules->CDSCadastro());
}

void TFrmMovVendaNotaFiscal::limpaCliente()
{
    LblCliente->clear();
}

// After the payment the label follows the header: a stored sale leaves an empty one.
void TFrmMovVendaNotaFiscal::mostraClienteDaVenda()
{
    TClientDataSet &cab = m_rules->CDSCadastro();
    // FindField() gives null for a missing column instead of failing, and a closed or empty header
    // also yields an empty document. All these cases end in a cleared label.
    const TField *inc = cab.Active() ? cab.FindField(QStringLiteral("MOV_INC")) : nullptr;
    const QString inscricao = inc && !cab.IsEmpty() ? inc->AsString().trimmed() : QString();
    if (inscricao.isEmpty()) {
        limpaCliente();
        return;
    }
    LblCliente->setText(MascaraCPFCNPJ(inscricao, cab.FieldByName(QStringLiteral("MOV_TPC"))->AsString().trimmed())
                        + QLatin1Char(' ') + cab.FieldByName(QStringLiteral("COL_RAZ"))->AsString().trimmed());
}

void TFrmMovVendaNotaFiscal::FormKeyDown(QKeyEvent *event)
{
    // The sale's shortcut keys are tried first, so a key taken by one of these buttons does not
    // reach the form's general handling.
    if (atalhoVenda(event, {BtnInclui, BtnAltera, BtnExclui, BtnDevolucao, BtnPagamento, BtnDAV, BtnConsignado}))
        return;
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Esc has two stages: without a sale it closes the screen, with one it offers to cancel
        // and the screen stays open even after the cancellation. A second Esc then closes it.
        if (!m_rules->VendaEmAndamento()) {
            close();
            return;
        }
        cancelaVenda();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

// Returns true only when the sale is really gone, which closeEvent relies on to let the window
// close. A "no" to the question, a refusal, another outcome or an error all return false and leave
// the screen's fields as they were.
bool TFrmMovVendaNotaFiscal::cancelaVenda()
{
    if (!Messages::confirm(QStringLiteral("Deseja cancelar a venda?")))
        return false;
    // Marks that a cancellation is running, so that a close arriving meanwhile is ignored by
    // closeEvent and does not start a second one. It has to be reset on the error path too, or the
    // window could not be closed during a later sale.
    m_cancelando = true;
    try {
        const Result<TCancelamentoVenda> r = m_rules->CancelaVenda();
        m_cancelando = false;
        if (!r) {
            Messages::information(r.message());
            return false;
        }
        // An outcome other than Cancelada carries no refusal text, so the method ends without a
        // message of its own.
        if (r.value() != TCancelamentoVenda::Cancelada)
            return false;
    } catch (const std::exception &) {
        m_cancelando = false;
        Messages::caughtError();
        return false;
    }
    // The rules have emptied the sale, but these texts were set directly on the widgets and have
    // to be cleared by hand. The totals and buttons follow from the rules afterwards.
    EdtPauta->clear();
    limpaCliente();
    LblMensagem->clear();
    DBGItens->setFocus();
    MostraTotais();
    DSItensStateChange();
    configuraPauta(false);
    return true;
}

void TFrmMovVendaNotaFiscal::closeEvent(QCloseEvent *event)
{
    // A sale in progress is not dropped by a close from elsewhere: it is cancelled as Esc does,
    // with its record, or the screen stays.
    if (m_rules->VendaEmAndamento() && (m_cancelando || !cancelaVenda())) {
        // Ignoring the event keeps the window open. This is reached when a cancellation is already
        // running or the one just offered did not succeed.
        event->ignore();
        return;
    }
    // From here on the close goes through: the menu options are saved and the payment-form dataset
    // is closed while m_rules still exists.
    opcoesVenda(iniOpcoes(m_dm.Sistema()), PMLogo->actions(), true);
    m_rules->CDSFormaPagto().Close();
    TFrmlibFormZelto::closeEvent(event);
}

// Registers the factory under the class name, so the form system can create the screen without
// knowing its constructor. The lambda keeps references to the three arguments, which must
// therefore outlive every later opening of the screen.
void RegistraTelaMovVendaNotaFiscal(TFrmDM &dm, ServicosVenda &servicos, TMovVendaFinaliza::TServicos &fechamento)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovVendaNotaFiscal"), &TFrmMovVendaNotaFiscal::staticMetaObject,
                                  [&dm, &servicos, &fechamento](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      // fechamento is passed twice: once to redistribute the
                                      // instalments and once, as a pointer, as the payment
                                      // service. A screen created here therefore always has its
                                      // close available.
                                      return new TFrmMovVendaNotaFiscal(owner, dm, servicos, fechamento, parametro,
                                                                        &fechamento);
                                  });
}
