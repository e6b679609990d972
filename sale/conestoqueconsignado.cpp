/*
 * Lists the goods out on consignment, shows the balance lines and movements behind the current
 * row, and prints them. The rules objects supply the queries and calculations; the form turns its
 * controls into one filter, loads the list and its balance lines from it, and fills the two
 * movement tabs only when they are opened. A change of list row discards those movements. The Tag
 * property of the filter box is shared state: 1 while the filters are being edited, 0 after a full
 * query, and the status and print buttons work only at 0. The balance lines follow the list as a
 * master-detail pair, and the code unties them wherever they must be read whole or the full query
 * reloads the list.
 */
#include <sale/conestoqueconsignado.h>
#include <platform/relogio.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <fiscal/ecf/registrocaixa.h>
#include <framework/buttonselecao.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/impressaodocumento.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <sale/conestoqueconsignadoimp.h>
#include <sale/ferstatusconsignado.h>

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>


namespace {

// The label belongs to `pai`, so Qt deletes it with its parent.
QLabel *rotuloConsignado(QWidget *pai, const char *nome, const QString &texto = QString())
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// An unfilled or impossible date gives an invalid QDate, not an error: the empty masked field
// reads "//", and 31/02/2024 does not parse either.
QDate dataConsignado(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The constructor reads this section and FormClose writes it, so the key names in both places must
// stay the same.
const QString kSecaoConsignado = QStringLiteral("Grade Consignado");

QString arquivoLocalConsignado(const TSistema &sistema)
{
    return sistema.GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal");
}

// A closed dataset or a null aggregate gives an empty text, so the label goes blank and does not
// show a 0 that was never calculated.
QString totalConsignado(const TClientDataSet &ds, const char *agregado, const QString &formato)
{
    if (!ds.Active())
        return QString();
    const QVariant v = ds.AggregateValue(QLatin1String(agregado));
    return v.isNull() ? QString() : FormatFloat(formato, Currency::fromVariant(v));
}

} // namespace

TFrmConEstoqueConsignado::TFrmConEstoqueConsignado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro,
                                                   ServicosImpressao impressao)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicosImpressao(std::move(impressao))
{
    // The rules must exist before monta(), which asks them for the combo's status setting and for
    // the fields of the detail datasets. Today's date is handed over as a function, so it can be
    // asked afresh at each use and is not fixed when the screen is made.
    m_regras = std::make_unique<TConEstoqueConsignadoRules>(m_dm.Conexao(), m_dm.QryPropriedade(),
                                                            [] { return Relogio::hoje(); });
    m_impressao = std::make_unique<TConEstoqueConsignadoImpRules>(m_dm.Conexao(), *m_regras);
    monta();
    const TIniFile ini(arquivoLocalConsignado(m_dm.Sistema()));
    LblDetalharGrade->setProperty("Tag", ini.ReadInteger(kSecaoConsignado, QStringLiteral("LblDetalharGrade_Tag"), 1));
    const int agrupado = ini.ReadInteger(kSecaoConsignado, QStringLiteral("CbxAgrupado_ItemIndex"), 0);
    // The saved position is checked against the combo as it is now: -1, or a number equal to
    // count() or above it, falls back to the first grouping.
    CbxAgrupado->setCurrentIndex(agrupado >= 0 && agrupado < CbxAgrupado->count() ? agrupado : 0);
    mostraGradeRemessa();
    m_regras->DefineLista(*CDSCadastro);
    // One snapshot of the filter serves both the list query and the balance load below, so the two
    // describe the same goods.
    m_ultimoFiltro = Filtro();
    const ConsultaConsignado q = m_regras->Lista(m_ultimoFiltro);
    SQLCadastro = q.sql;
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    CriaTela();
    // A PdvError while loading the balances is shown and the screen still opens with its list; any
    // other exception leaves the constructor.
    try {
        m_regras->CarregaSaldos(*CDSDetalhes, *CDSCadastro, m_ultimoFiltro);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    AtualizaPercentuais();
    // Fills the row totals and the panels for the starting row without waiting for a scroll.
    linhaMudou();
}

TFrmConEstoqueConsignado::~TFrmConEstoqueConsignado()
{
    // The balance lines follow the list: unhook them before the list goes.
    CDSDetalhes->SetMasterSource(nullptr, QString(), QString());
}

void TFrmConEstoqueConsignado::monta()
{
    setObjectName(QStringLiteral("FrmConEstoqueConsignado"));
    setWindowTitle(QStringLiteral("Estoque consignado"));
    resize(1000, 640);
    // The inherited editing buttons are hidden, as this form has no handler that changes a list
    // row.
    for (QWidget *w :
         {static_cast<QWidget *>(BtnInclui), static_cast<QWidget *>(BtnAltera), static_cast<QWidget *>(BtnExclui),
          static_cast<QWidget *>(BtnGrava), static_cast<QWidget *>(BtnCancela)})
        w->setVisible(false);

    // The order matters: marcaAtrasos needs the grid made by montaCadastro, and ligaEventos needs
    // every widget and dataset. With the events connected last, adding the first tab, which makes
    // it current, does not yet reach PagEstoqueChange.
    montaFiltros();
    montaTotais();
    montaCadastro();
    marcaAtrasos();
    montaBotoes();
    ligaEventos();
}

void TFrmConEstoqueConsignado::montaFiltros()
{
    GRBSelecao->setVisible(true);
    GRBSelecao->setTitle(QString());
    // 0 says that the list answers to the filters; GRBSelecaoEnter sets 1 and MontaSQLPrincipal
    // sets 0 again.
    GRBSelecao->setProperty("Tag", 0);
    auto *filtros = new QWidget(GRBSelecao);
    filtros->setObjectName(QStringLiteral("PnlFiltros"));
    auto *lf = new QGridLayout(filtros);
    lf->setContentsMargins(0, 0, 0, 0);
    EdtProduto = new QLineEdit(filtros);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    BtnProduto = new QPushButton(QStringLiteral("..."), filtros);
    BtnProduto->setObjectName(QStringLiteral("BtnProduto"));
    LblProduto = rotuloConsignado(filtros, "LblProduto");
    CbxAgrupado = new QComboBox(filtros);
    CbxAgrupado->setObjectName(QStringLiteral("CbxAgrupado"));
    // Filtro() passes the position of the chosen entry, not its text, so the order of these
    // entries must match what the rules expect. The same holds for the situation and status
    // combos, and FormClose also saves this position.
    CbxAgrupado->addItems(TConEstoqueConsignadoRules::Agrupamentos());
    CBSituacao = new QComboBox(filtros);
    CBSituacao->setObjectName(QStringLiteral("CBSituacao"));
    CBSituacao->addItems(TConEstoqueConsignadoRules::Situacoes());
    CBTipo = new QComboBox(filtros);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("RUC"), QStringLiteral("EX")});
    // The operator cannot pick the type: EdtClienteExit derives it from the number and
    // BtnClienteClick takes it from the chosen customer.
    CBTipo->setEnabled(false);
    EdtCliente = new QLineEdit(filtros);
    EdtCliente->setObjectName(QStringLiteral("EdtCliente"));
    EdtCliente->setMaxLength(20);
    BtnCliente = new QPushButton(QStringLiteral("..."), filtros);
    BtnCliente->setObjectName(QStringLiteral("BtnCliente"));
    LblCliente = rotuloConsignado(filtros, "LblCliente");
    DBDDti = new QLineEdit(filtros);
    DBDDti->setObjectName(QStringLiteral("DBDDti"));
    DBDDtf = new QLineEdit(filtros);
    DBDDtf->setObjectName(QStringLiteral("DBDDtf"));
    for (QLineEdit *d : {DBDDti, DBDDtf})
        d->setInputMask(QStringLiteral("99/99/9999;_"));
    CBStatus = new QComboBox(filtros);
    CBStatus->setObjectName(QStringLiteral("CBStatus"));
    CBStatus->addItems(TConEstoqueConsignadoRules::ListaStatus());
    CBStatus->setEnabled(m_regras->TemStatus());
    lf->addWidget(rotuloConsignado(filtros, "LblRotProduto", QStringLiteral("Produto")), 0, 0);
    lf->addWidget(EdtProduto, 0, 1);
    lf->addWidget(BtnProduto, 0, 2);
    lf->addWidget(LblProduto, 0, 3, 1, 3);
    lf->addWidget(rotuloConsignado(filtros, "LblRotAgrupado", QStringLiteral("Agrupar por")), 0, 6);
    lf->addWidget(CbxAgrupado, 0, 7);
    lf->addWidget(rotuloConsignado(filtros, "LblRotSituacao", QStringLiteral("Situação")), 0, 8);
    lf->addWidget(CBSituacao, 0, 9);
    lf->addWidget(rotuloConsignado(filtros, "LblRotCliente", QStringLiteral("Cliente")), 1, 0);
    lf->addWidget(CBTipo, 1, 1);
    lf->addWidget(EdtCliente, 1, 2, 1, 2);
    lf->addWidget(BtnCliente, 1, 4);
    lf->addWidget(LblCliente, 1, 5, 1, 3);
    lf->addWidget(rotuloConsignado(filtros, "LblRotRemessa", QStringLiteral("Remessa")), 2, 0);
    lf->addWidget(DBDDti, 2, 1);
    lf->addWidget(rotuloConsignado(filtros, "LblRotA", QStringLiteral("a")), 2, 2);
    lf->addWidget(DBDDtf, 2, 3);
    lf->addWidget(rotuloConsignado(filtros, "LblRotStatus", QStringLiteral("Status")), 2, 6);
    lf->addWidget(CBStatus, 2, 7);
    BtnSelecao = new TButtonSelecaoPDV(Modulo(), filtros);
    BtnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    BtnSelecao->setText(QStringLiteral("F6-Seleção"));
    BtnSelecao->setAutoDefault(false);
    lf->addWidget(BtnSelecao, 2, 9);
    // The filters go in front of what the inherited box already holds and take the spare width.
    // The cast is unchecked, so the box must keep a QHBoxLayout.
    static_cast<QHBoxLayout *>(GRBSelecao->layout())->insertWidget(0, filtros, 1);
}

void TFrmConEstoqueConsignado::montaTotais()
{
    // The search tab must likewise come with a QVBoxLayout; the warning and the totals are added
    // below its inherited contents.
    auto *pesquisa = static_cast<QVBoxLayout *>(TabPesquisa->layout());
    PnlMsgAvisoPrinc = rotuloConsignado(TabPesquisa, "PnlMsgAvisoPrinc");
    PnlMsgAvisoPrinc->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    PnlMsgAvisoPrinc->setVisible(false);
    pesquisa->addWidget(PnlMsgAvisoPrinc);
    auto *totais = new QWidget(TabPesquisa);
    totais->setObjectName(QStringLiteral("PnlTotais"));
    auto *lt = new QHBoxLayout(totais);
    lt->setContentsMargins(0, 0, 0, 0);
    // Each entry holds the address of a member pointer, so the loop can create the label and store
    // it in its member. A new total needs an entry here and a line in AtualizaPercentuais that
    // fills it.
    const struct {
        QLabel **rotulo;
        const char *nome;
        const char *titulo;
    } campos[] = {{&LblTotRemessa, "LblTotRemessa", "Remessa"},       {&LblTotSaldo, "LblTotSaldo", "Saldo"},
                  {&LblTotValor, "LblTotValor", "Valor saldo"},       {&LblSaldo, "LblSaldo", "% saldo"},
                  {&LblTotAcerto, "LblTotAcerto", "Acerto"},          {&LblAcerto, "LblAcerto", "% acerto"},
                  {&LblTotDevolucao, "LblTotDevolucao", "Devolução"}, {&LblDev, "LblDev", "% devolução"}};
    for (const auto &c : campos) {
        // The captions are UTF-8 literals with accents, as in "Devolução", so they are decoded as
        // UTF-8 while the plain object names can go through QLatin1String.
        lt->addWidget(new QLabel(QString::fromUtf8(c.titulo), totais));
        *c.rotulo = rotuloConsignado(totais, c.nome);
        lt->addWidget(*c.rotulo);
    }
    lt->addStretch();
    pesquisa->addWidget(totais);
}

// The record page: the current row's balance lines and movements.
void TFrmConEstoqueConsignado::montaCadastro()
{
    CDSDetalhes = new TClientDataSet(this);
    CDSDetalhes->SetName(QStringLiteral("CDSDetalhes"));
    CDSMovimento = new TClientDataSet(this);
    CDSMovimento->SetName(QStringLiteral("CDSMovimento"));
    CDSMovimentoRemessa = new TClientDataSet(this);
    CDSMovimentoRemessa->SetName(QStringLiteral("CDSMovimentoRemessa"));
    // The fields must be defined before the loop below asks for PRO_CCP and before the grids take
    // their columns from the datasets.
    m_regras->DefineSaldos(*CDSDetalhes);
    m_regras->DefineMovimentos(*CDSMovimento);
    m_regras->DefineMovimentosRemessa(*CDSMovimentoRemessa);
    const QString mascara = GetMascaraProduto(Propriedades(m_dm.QryPropriedade()));
    for (TClientDataSet *ds : {CDSDetalhes, CDSMovimento, CDSMovimentoRemessa})
        ds->FieldByName(QStringLiteral("PRO_CCP"))->SetEditMask(mascara);
    // The setting holds a Delphi-style mask; Qt reads its letters otherwise ("c" shows as text).
    EdtProduto->setInputMask(MaskToQtInputMask(mascara));

    auto *cadastro = new QVBoxLayout(TabCadastro);
    PnlMsgAviso = rotuloConsignado(TabCadastro, "PnlMsgAviso");
    cadastro->addWidget(PnlMsgAviso);
    PagEstoque = new QTabWidget(TabCadastro);
    PagEstoque->setObjectName(QStringLiteral("PagEstoque"));
    cadastro->addWidget(PagEstoque, 1);
    // Builds one tab with its grid and stores both through the given pointers. The page starts
    // without a parent and belongs to PagEstoque after addTab. The layout is returned so that the
    // caller can put its totals under the grid.
    const auto aba = [this](QWidget **destino, const char *nome, const QString &titulo, TDBGrid **grade,
                            const char *nomeGrade, TClientDataSet *ds) {
        *destino = new QWidget;
        (*destino)->setObjectName(QLatin1String(nome));
        PagEstoque->addTab(*destino, titulo);
        auto *l = new QVBoxLayout(*destino);
        *grade = new TDBGrid(*destino);
        (*grade)->setObjectName(QLatin1String(nomeGrade));
        (*grade)->SetDataSource(ds);
        (*grade)->SetColumns(GridLayout::ColunasPadrao(*ds));
        l->addWidget(*grade, 1);
        return l;
    };
    QVBoxLayout *ls = aba(&TabSaldo, "TabSaldo", QStringLiteral("Saldo"), &DBGDetalhes, "DBGDetalhes", CDSDetalhes);
    PnlGrade = rotuloConsignado(TabSaldo, "PnlGrade");
    LblTotalQuantidade = rotuloConsignado(TabSaldo, "LblTotalQuantidade");
    LblTotalValor = rotuloConsignado(TabSaldo, "LblTotalValor");
    ls->addWidget(PnlGrade);
    auto *lts = new QHBoxLayout;
    lts->addWidget(new QLabel(QStringLiteral("Total quantidade"), TabSaldo));
    lts->addWidget(LblTotalQuantidade);
    lts->addWidget(new QLabel(QStringLiteral("Total valor"), TabSaldo));
    lts->addWidget(LblTotalValor);
    lts->addStretch();
    ls->addLayout(lts);
    QVBoxLayout *lm =
        aba(&TabMovimento, "TabMovimento", QStringLiteral("Movimentos"), &DBGMovimento, "DBGMovimento", CDSMovimento);
    LblTotaisMovimento = rotuloConsignado(TabMovimento, "LblTotaisMovimento");
    lm->addWidget(LblTotaisMovimento);
    QVBoxLayout *lr = aba(&TabMovimentoRemessa, "TabMovimentoRemessa", QStringLiteral("Movimentos por remessa"),
                          &DBGMovimentoRemessa, "DBGMovimentoRemessa", CDSMovimentoRemessa);
    LblDetalharGrade = rotuloConsignado(TabMovimentoRemessa, "LblDetalharGrade");
    LblDetalharGrade->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter catches the mouse release and calls
    // LblDetalharGradeClick.
    LblDetalharGrade->installEventFilter(this);
    lr->addWidget(LblDetalharGrade);
    PnlGradeRemessa = rotuloConsignado(TabMovimentoRemessa, "PnlGradeRemessa");
    LblTotaisRemessa = rotuloConsignado(TabMovimentoRemessa, "LblTotaisRemessa");
    lr->addWidget(PnlGradeRemessa);
    lr->addWidget(LblTotaisRemessa);
    const bool destaca = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL")) == QLatin1String("S");
    for (TDBGrid *g : {DBGDetalhes, DBGMovimento, DBGMovimentoRemessa})
        g->SetDestacaLinhaAtual(destaca);
}

// Late pieces in red: the list by its oldest open piece, the balance lines by their date.
void TFrmConEstoqueConsignado::marcaAtrasos()
{
    // The value is read by the index of the row being painted, so colouring does not move the
    // dataset's current record. QColor() is an invalid colour and marks a row that is not late.
    DBGPesquisa->CorTextoLinha = [this](const TClientDataSet &ds, int linha) {
        return m_regras->Atrasado(ds.valueAt(linha, ds.fieldIndex(QStringLiteral("ABERTO"))).toDate()) ? QColor(Qt::red)
                                                                                                       : QColor();
    };
    DBGDetalhes->CorTextoLinha = [this](const TClientDataSet &ds, int linha) {
        return m_regras->Atrasado(ds.valueAt(linha, ds.fieldIndex(QStringLiteral("ETE_DTE"))).toDate())
                   ? QColor(Qt::red)
                   : QColor();
    };
}

void TFrmConEstoqueConsignado::montaBotoes()
{
    BtnStatus = new QPushButton(QStringLiteral("F7-Status"), PnlBotao);
    BtnStatus->setObjectName(QStringLiteral("BtnStatus"));
    BtnStatus->setAutoDefault(false);
    // The release tool opens once the program has it.
    BtnStatus->setVisible(TFormulario::FabricaRegistrada(QStringLiteral("TFrmFerStatusConsignado")));
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), PnlBotao);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnImprime->setAutoDefault(false);
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), PnlBotao);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    BtnFecha->setAutoDefault(false);
    PnlBotao->layout()->addWidget(BtnStatus);
    PnlBotao->layout()->addWidget(BtnImprime);
    PnlBotao->layout()->addWidget(BtnFecha);
}

void TFrmConEstoqueConsignado::ligaEventos()
{
    connect(BtnStatus, &QPushButton::clicked, this, &TFrmConEstoqueConsignado::BtnStatusClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmConEstoqueConsignado::BtnImprimeClick);
    connect(BtnFecha, &QPushButton::clicked, this, &TFrmConEstoqueConsignado::BtnFechaClick);
    connect(BtnCliente, &QPushButton::clicked, this, &TFrmConEstoqueConsignado::BtnClienteClick);
    connect(BtnProduto, &QPushButton::clicked, this, &TFrmConEstoqueConsignado::BtnProdutoClick);
    connect(EdtCliente, &QLineEdit::editingFinished, this, &TFrmConEstoqueConsignado::EdtClienteExit);
    connect(EdtProduto, &QLineEdit::editingFinished, this, &TFrmConEstoqueConsignado::EdtProdutoExit);
    connect(PagEstoque, &QTabWidget::currentChanged, this, &TFrmConEstoqueConsignado::PagEstoqueChange);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmConEstoqueConsignado::BtnSelecaoClick);
    connect(DBGDetalhes, &TDBGrid::dataDoubleClicked, this, &TFrmConEstoqueConsignado::DBGDetalhesDblClick);
    // A selection made under one grouping is not carried to another: the button's and the filter's
    // results and the condition kept in m_selecao are dropped together. The list itself changes
    // only at the next query.
    connect(CbxAgrupado, &QComboBox::currentIndexChanged, this, [this] {
        BtnSelecao->LimpaRetornosSelecaoTela();
        BtnSelecao->Filtros()->ClearRetornosSelecaoTela();
        m_selecao.clear();
    });
    // These hooks carry a row change downwards: a list row discards the movements and refreshes
    // the balance panels, a balance line refreshes its sizes, and a row of the shipment tab
    // refreshes the panel below it.
    CDSCadastro->AfterScroll = [this](TClientDataSet &) { linhaMudou(); };
    CDSDetalhes->AfterScroll = [this](TClientDataSet &) { detalheMudou(); };
    CDSMovimentoRemessa->AfterScroll = [this](TClientDataSet &) { remessaMudou(); };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { botoes(); });
}

// Reads the controls as they stand now, except for two parts worked out earlier: m_produto comes
// from the look-up in EdtProdutoExit, and m_selecao from the selection screen. Callers that need
// the filter of the loaded list use m_ultimoFiltro instead.
FiltroConsignado TFrmConEstoqueConsignado::Filtro() const
{
    FiltroConsignado f;
    f.agrupamento = CbxAgrupado->currentIndex();
    f.situacao = CBSituacao->currentIndex();
    f.status = CBStatus->currentIndex();
    f.tipo = CBTipo->currentText();
    f.cliente = EdtCliente->text().trimmed();
    f.inicio = dataConsignado(DBDDti);
    f.fim = dataConsignado(DBDDtf);
    f.produto = m_produto;
    f.selecao = m_selecao;
    return f;
}

void TFrmConEstoqueConsignado::FormShow()
{
    TFrmCadastro::FormShow();
    PnlMsgAviso->setText(QStringLiteral(" Valor de desconto da remessa só é calculado ao finalizar a venda!"));
    // Queries again with the controls as they stand on showing; this also puts the focus in the
    // list and sets the buttons.
    MontaSQLPrincipal();
}

void TFrmConEstoqueConsignado::FormClose()
{
    // Written before the inherited close runs, while the label and the combo are still there to be
    // read.
    TIniFile ini(arquivoLocalConsignado(m_dm.Sistema()));
    ini.WriteInteger(kSecaoConsignado, QStringLiteral("LblDetalharGrade_Tag"),
                     LblDetalharGrade->property("Tag").toInt());
    ini.WriteInteger(kSecaoConsignado, QStringLiteral("CbxAgrupado_ItemIndex"), CbxAgrupado->currentIndex());
    TFrmCadastro::FormClose();
}

void TFrmConEstoqueConsignado::mostraGradeRemessa()
{
    // Tag 1 means expanded. The caption names what the next click will do, so an expanded panel
    // offers "(-) Recolher grade".
    const bool mostra = LblDetalharGrade->property("Tag").toInt() == 1;
    LblDetalharGrade->setText(mostra ? QStringLiteral("(-) Recolher grade") : QStringLiteral("(+) Expandir grade"));
    PnlGradeRemessa->setVisible(mostra);
}

// Toggles only while the tab has rows.
void TFrmConEstoqueConsignado::LblDetalharGradeClick()
{
    if (!CDSMovimentoRemessa->Active() || CDSMovimentoRemessa->IsEmpty())
        return;
    LblDetalharGrade->setProperty("Tag", LblDetalharGrade->property("Tag").toInt() == 1 ? 0 : 1);
    mostraGradeRemessa();
}

void TFrmConEstoqueConsignado::BtnConsultaClick()
{
    TFrmCadastro::BtnConsultaClick();
    MontaSQLPrincipal();
}

// The full query, used on showing, by the consult button and after the status screen. It takes a
// new filter snapshot, reloads the list and its balance lines, refreshes totals and warnings, and
// ends the filter editing begun by GRBSelecaoEnter.
void TFrmConEstoqueConsignado::MontaSQLPrincipal()
{
    // The product is looked up once more because a QLineEdit with an input mask emits
    // editingFinished only when its text satisfies the mask. Without this call an emptied field
    // could leave the former product in m_produto.
    EdtProdutoExit();
    m_ultimoFiltro = Filtro();
    const ConsultaConsignado q = m_regras->Lista(m_ultimoFiltro);
    // The set of parameters depends on the filter, so those of the former query are removed first;
    // one left over would not belong to the new SQL.
    CDSCadastro->ClearParams();
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    // The balance lines still hold the former query's rows. They are untied here so that they do
    // not follow the list while it is being replaced.
    CDSDetalhes->SetMasterSource(nullptr, QString(), QString());
    AbreLista(q.sql);
    try {
        // Must come after AbreLista, because the balances are loaded against the rows of the list
        // just opened. If it fails with a PdvError, the message is shown and the list stays
        // usable.
        m_regras->CarregaSaldos(*CDSDetalhes, *CDSCadastro, m_ultimoFiltro);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    AtualizaPercentuais();
    CDSCadastro->First();
    // The direct call refreshes the panels whether or not First() moved the list.
    linhaMudou();
    // Must be set before botoes() below, which keeps the status and print buttons off while Tag is
    // 1.
    GRBSelecao->setProperty("Tag", 0);
    DBGPesquisa->setFocus();
    botoes();
}

// Fills the percentages and totals above the list from the list's own aggregates, so it must run
// after the list is loaded. It also raises the late warning.
void TFrmConEstoqueConsignado::AtualizaPercentuais()
{
    const TConEstoqueConsignadoRules::Percentuais p = TConEstoqueConsignadoRules::PercentuaisTotais(*CDSCadastro);
    LblAcerto->setText(p.acerto);
    LblDev->setText(p.devolucao);
    LblSaldo->setText(p.saldo);
    // Quantities are shown without decimals; only TOTVLR, which is money, gets two.
    const QString inteiro = QStringLiteral(",0");
    LblTotRemessa->setText(totalConsignado(*CDSCadastro, "TOTREM", inteiro));
    LblTotSaldo->setText(totalConsignado(*CDSCadastro, "TOTQTD", inteiro));
    LblTotValor->setText(totalConsignado(*CDSCadastro, "TOTVLR", QStringLiteral(",0.00")));
    LblTotAcerto->setText(totalConsignado(*CDSCadastro, "TOTVENDA", inteiro));
    LblTotDevolucao->setText(totalConsignado(*CDSCadastro, "TOTDEV", inteiro));
    // Once a late row is listed the warning stays while the screen is open.
    m_avisoPrincipal = m_avisoPrincipal || m_regras->AlgumAtrasado(*CDSCadastro, QStringLiteral("ABERTO"));
    if (m_avisoPrincipal) {
        PnlMsgAvisoPrinc->setText(m_regras->AvisoAtraso());
        PnlMsgAvisoPrinc->setVisible(true);
    }
}

void TFrmConEstoqueConsignado::linhaMudou()
{
    // The flags and the two datasets are reset together. If a flag stayed true after its dataset
    // was closed, PagEstoqueChange would not load the new row's movements and the tab would stay
    // empty.
    m_movimentosCarregados = false;
    m_remessaCarregada = false;
    CDSMovimento->Close();
    CDSMovimentoRemessa->Close();
    // Returning to the balance tab keeps a just emptied movement tab from staying in front. The
    // change signal reaches PagEstoqueChange, which loads nothing for TabSaldo.
    if (PagEstoque->currentWidget() != TabSaldo)
        PagEstoque->setCurrentWidget(TabSaldo);
    // With no current row the totals are blank and the row's fields are not read.
    const bool linha = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    LblTotalQuantidade->setText(
        linha ? FormatFloat(QStringLiteral(",0"), CDSCadastro->FieldByName(QStringLiteral("ETE_QTD"))->AsCurrency())
              : QString());
    LblTotalValor->setText(
        linha ? FormatFloat(QStringLiteral(",0.00"), CDSCadastro->FieldByName(QStringLiteral("VALOR"))->AsCurrency())
              : QString());
    // A new list row also means other balance lines, so their panel is refreshed here as well as
    // from their own scroll hook.
    detalheMudou();
}

void TFrmConEstoqueConsignado::detalheMudou()
{
    const QString tamanhos = TConEstoqueConsignadoRules::TamanhosSaldo(*CDSDetalhes);
    // A line without sizes hides the panel, so no empty strip is left under the grid.
    PnlGrade->setVisible(!tamanhos.isEmpty());
    PnlGrade->setText(tamanhos);
    // The balance grid's panel warns of late pieces, else tells how discounts are taken.
    PnlMsgAviso->setText(m_regras->AlgumAtrasado(*CDSDetalhes, QStringLiteral("ETE_DTE"))
                             ? m_regras->AvisoAtraso()
                             : QStringLiteral(" Valor de desconto da remessa só é calculado ao finalizar a venda!"));
}

void TFrmConEstoqueConsignado::remessaMudou()
{
    PnlGradeRemessa->setText(TConEstoqueConsignadoRules::GradeRemessa(*CDSMovimentoRemessa));
}

// Loads a movement tab the first time it is opened for the current list row; coming back to it
// costs no new query. With no row there is nothing to load.
void TFrmConEstoqueConsignado::PagEstoqueChange()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    try {
        if (PagEstoque->currentWidget() == TabMovimento && !m_movimentosCarregados) {
            m_regras->Carrega(*CDSMovimento, m_regras->Movimentos(Filtro(), *CDSCadastro));
            // Set only after Carrega has returned, so a load that failed is tried again the next
            // time the tab is opened.
            m_movimentosCarregados = true;
            LblTotaisMovimento->setText(
                QStringLiteral("(+) Total remessa %1   (-) Total devolução %2   (-) Total venda "
                               "%3   (=) Total saldo %4")
                    .arg(totalConsignado(*CDSMovimento, "AGRREM", QStringLiteral(",0")),
                         totalConsignado(*CDSMovimento, "AGRDEV", QStringLiteral(",0")),
                         totalConsignado(*CDSMovimento, "AGRVEN", QStringLiteral(",0")),
                         totalConsignado(*CDSMovimento, "AGRSAL", QStringLiteral(",0"))));
        } else if (PagEstoque->currentWidget() == TabMovimentoRemessa && !m_remessaCarregada) {
            CarregaMovimentosRemessa();
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Loads the shipment tab for the current list row and writes its totals. It catches nothing:
// PagEstoqueChange and BtnImprimeClick, from which it is reached, each show the error in their own
// way.
void TFrmConEstoqueConsignado::CarregaMovimentosRemessa()
{
    m_regras->Carrega(*CDSMovimentoRemessa, m_regras->MovimentosRemessa(Filtro(), *CDSCadastro));
    m_remessaCarregada = true;
    LblTotaisRemessa->setText(QStringLiteral("(+)Remessa %1   (-)Devolução %2   (-) Venda %3   (=) Saldo %4   Total "
                                             "remessa %5   Total venda %6")
                                  .arg(totalConsignado(*CDSMovimentoRemessa, "AGRREM", QStringLiteral(",0")),
                                       totalConsignado(*CDSMovimentoRemessa, "AGRDEV", QStringLiteral(",0")),
                                       totalConsignado(*CDSMovimentoRemessa, "AGRVEN", QStringLiteral(",0")),
                                       totalConsignado(*CDSMovimentoRemessa, "AGRSAL", QStringLiteral(",0")),
                                       totalConsignado(*CDSMovimentoRemessa, "AGRTRE", QStringLiteral(",0.00")),
                                       totalConsignado(*CDSMovimentoRemessa, "AGRTVE", QStringLiteral(",0.00"))));
    // The panel below the grid is refreshed directly, so it fits the first row without the
    // operator having to scroll.
    remessaMudou();
}

void TFrmConEstoqueConsignado::BtnMostraClick()
{
    TFrmCadastro::BtnMostraClick();
    // On the record page this button goes back to the list, as BtnFechaClick tests, so its caption
    // changes here and is put back by BtnPesquisaClick.
    BtnFecha->setText(QStringLiteral("Retorna"));
    DBGDetalhes->setFocus();
}

void TFrmConEstoqueConsignado::BtnPesquisaClick()
{
    TFrmCadastro::BtnPesquisaClick();
    BtnFecha->setText(QStringLiteral("Fecha"));
}

void TFrmConEstoqueConsignado::BtnFechaClick()
{
    // Only from the list page does the button close the screen; from the record page it returns to
    // the list first.
    if (PagPrincipal->currentWidget() == TabCadastro) {
        BtnPesquisaClick();
        return;
    }
    close();
}

void TFrmConEstoqueConsignado::BtnExcelClick()
{
    // The permission is tested before the question, so a user without it is not asked to confirm.
    if (!VerificaPermissaoExcel(m_dm))
        return;
    if (!Messages::confirm(QStringLiteral("Exportar dados para planilha excel?")))
        return;
    // Exports the grid the operator is looking at: the list on the search page, else the grid of
    // the open tab. With the shipment tab open, for example, that is DBGMovimentoRemessa.
    TDBGrid *grade = DBGPesquisa;
    if (PagPrincipal->currentWidget() == TabCadastro)
        grade = PagEstoque->currentWidget() == TabMovimento          ? DBGMovimento
                : PagEstoque->currentWidget() == TabMovimentoRemessa ? DBGMovimentoRemessa
                                                                     : DBGDetalhes;
    BtnExcel->setEnabled(false);
    // The maximum is at least 1, because a QProgressBar whose minimum and maximum are both 0 shows
    // a busy indicator and no progress.
    PBExecucao->setMaximum(std::max(grade->DataSource() ? grade->DataSource()->RecordCount() : 0, 1));
    PBExecucao->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UltimaExportacao = ExportaGridExcel(windowTitle(), grade);
    // Qt stacks override cursors, so this call pairs with the setOverrideCursor above.
    QApplication::restoreOverrideCursor();
    PBExecucao->setVisible(false);
    BtnExcel->setEnabled(true);
}

// Checks the typed number when the field is left. An empty number only clears the name; a known
// one shows it; an unknown one opens the customer list with that number.
void TFrmConEstoqueConsignado::EdtClienteExit()
{
    const QString numero = EdtCliente->text().trimmed();
    if (numero.isEmpty()) {
        LblCliente->clear();
        return;
    }
    // The type must be set before the look-up, which takes it from the combo together with the
    // number.
    CBTipo->setCurrentText(TConEstoqueConsignadoRules::TipoInscricao(numero));
    const QString nome = m_regras->NomeCliente(CBTipo->currentText(), numero);
    if (!nome.isEmpty()) {
        LblCliente->setText(nome);
        return;
    }
    BtnClienteClick();
}

void TFrmConEstoqueConsignado::BtnClienteClick()
{
    const std::unique_ptr<TFrmCadastro> lista =
        EscolheNoCadastro(QStringLiteral("TFrmCadCliente"), this, EdtCliente->text().trimmed(),
                          "Estoque consignado: sem a tela de clientes");
    // When nothing was chosen, the typed number and the name label stay as they were.
    if (!lista)
        return;
    // `c` refers to a dataset inside `lista`, so its fields are copied to the controls while
    // `lista` is still alive.
    TClientDataSet &c = *lista->CDSCadastro;
    CBTipo->setCurrentText(c.FieldByName(QStringLiteral("CLI_TIP"))->AsString());
    EdtCliente->setText(c.FieldByName(QStringLiteral("CLI_INF"))->AsString());
    LblCliente->setText(c.FieldByName(QStringLiteral("CLI_RAZ"))->AsString());
    CBSituacao->setFocus();
}

void TFrmConEstoqueConsignado::EdtProdutoExit()
{
    // An unknown code restricts nothing: the whole stock is listed.
    const TConEstoqueConsignadoRules::Produto p =
        m_regras->ProdutoPorCodigo(EdtProduto->text().remove(QLatin1Char('_')));
    // Filtro() passes this code, not the typed text, so the field has effect only after this
    // look-up has run.
    m_produto = p.codigo;
    LblProduto->setText(p.nome);
}

void TFrmConEstoqueConsignado::BtnProdutoClick()
{
    // Asked first so that a program without the product screen logs a warning and leaves the field
    // as it is.
    if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadProduto"))) {
        qWarning("Estoque consignado: sem a tela de produtos");
        return;
    }
    // The product registration takes its parameter as a list filter: none here.
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = this;
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(QStringLiteral("TFrmCadProduto"), parametro);
    if (!lista)
        return;
    EdtProduto->setText(lista->CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->AsString());
    // setText does not emit editingFinished, so the look-up of the chosen product is called
    // directly.
    EdtProdutoExit();
    BtnConsulta->setFocus();
}

void TFrmConEstoqueConsignado::BtnStatusClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const UsuarioAtual u{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    // The check writes the day's R01 like every other till check.
    RegistroCaixaPaf registro(m_dm);
    // The status screen opens only when the till check passes; otherwise nothing on this screen
    // changes.
    if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), u, registro)
             .ValidaCaixaMovimento(m_dm.CDSCaixa(), true, m_regras->Hoje()))
        return;
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    // The current row's customer is handed on as type, number and name, in that order.
    p.Parametro = CDSCadastro->FieldByName(QStringLiteral("ETE_TPC"))->AsString();
    p.Parametro2 = CDSCadastro->FieldByName(QStringLiteral("ETE_INC"))->AsString();
    p.Parametro3 = CDSCadastro->FieldByName(QStringLiteral("CLI_RAZ"))->AsString();
    delete TFormulario::Abre(QStringLiteral("TFrmFerStatusConsignado"), p);
    // The status screen may have changed what the list shows, so the whole query runs again; the
    // list then starts at its first row.
    MontaSQLPrincipal();
}

void TFrmConEstoqueConsignado::BtnSelecaoClick()
{
    TFiltroPDV *f = BtnSelecao->Filtros();
    // The two choices put their conditions on these columns, so the SQL that receives m_selecao
    // must know the alias MOV.
    f->Vendedor()->SetCampoSelecao(QStringLiteral("MOV.MOV_FUN"));
    f->Guia()->SetCampoSelecao(QStringLiteral("MOV.MOV_ING"));
    // Leaving the selection screen without confirming removes an earlier selection as well; it
    // does not bring it back.
    if (!BtnSelecao->AbrirTela()) {
        f->ClearRetornosSelecaoTela();
        m_selecao.clear();
        return;
    }
    // The new condition is only stored here. It narrows the list when the next query builds its
    // filter.
    if (TButtonSelecaoPDV::ExecutaSelecao(BtnSelecao))
        m_selecao = f->fSelecaoGeral;
}

// The shipment column of a balance line opens that shipment.
void TFrmConEstoqueConsignado::DBGDetalhesDblClick()
{
    TField *campo = DBGDetalhes->ColumnField(DBGDetalhes->SelectedIndex());
    // Other columns, and lines without a shipment number, do nothing on a double click.
    if (!campo || campo->FieldName() != QLatin1String("MOI_MOV") || campo->AsInteger() <= 0)
        return;
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    p.Parametro = QStringLiteral("1");
    p.Parametro2 = QStringLiteral("X");
    // The condition is built from an integer, so it needs no quoting: shipment 1523 gives " where
    // MOV_COD = 1523".
    p.WhereOrigem = QStringLiteral(" where MOV_COD = ") + QString::number(campo->AsInteger());
    delete TFormulario::Abre(QStringLiteral("TFrmPesVenda"), p);
}

// Runs when the focus first enters the filter box after a full query. It reopens the list with the
// second form of the list query, clears the percentages, which belonged to the former rows, and
// turns the status and print buttons off.
void TFrmConEstoqueConsignado::GRBSelecaoEnter()
{
    // Set first, since eventFilter calls this method only at Tag 0; otherwise each step from one
    // filter field to the next would run the query again.
    GRBSelecao->setProperty("Tag", 1);
    const ConsultaConsignado q = m_regras->Lista(Filtro(), true);
    CDSCadastro->ClearParams();
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    AbreLista(q.sql);
    LblAcerto->clear();
    LblDev->clear();
    LblSaldo->clear();
    linhaMudou();
    botoes();
}

void TFrmConEstoqueConsignado::botoes()
{
    // Both buttons need a list at rest with at least one row and filters that are not being
    // edited. The status button also needs the user's permission, which is asked only when the
    // rest holds.
    const bool lista = CDSCadastro->Active() && CDSCadastro->State() == dsBrowse && !CDSCadastro->IsEmpty()
                       && GRBSelecao->property("Tag").toInt() == 0;
    BtnStatus->setEnabled(lista && Permite(metaObject()->className(), QStringLiteral("MenConStatusConsignado"), 0));
    BtnImprime->setEnabled(lista);
}

void TFrmConEstoqueConsignado::FormKeyDown(QKeyEvent *event)
{
    // A shortcut works only when its button is visible and enabled, so a key cannot do what the
    // button refuses. The same pattern serves F9 and F6 below.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F7 && BtnStatus->isVisible()
        && BtnStatus->isEnabled()) {
        event->accept();
        // Moving the focus first makes the field being typed in finish its edit, so its exit
        // handler runs before the click.
        BtnStatus->setFocus();
        BtnStatus->click();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F9 && BtnImprime->isVisible()
        && BtnImprime->isEnabled()) {
        event->accept();
        BtnImprime->setFocus();
        BtnImprime->click();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F6
        && PagPrincipal->currentWidget() == TabPesquisa && BtnSelecao->isVisible() && BtnSelecao->isEnabled()) {
        event->accept();
        BtnSelecao->setFocus();
        BtnSelecao->click();
        return;
    }
    // Opens the record page only from the list page and only with a row to show; otherwise the key
    // goes on to the inherited handler.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5
        && PagPrincipal->currentWidget() == TabPesquisa && CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        event->accept();
        BtnMostraClick();
        return;
    }
    // On the record page Esc returns to the list and is accepted here, so the inherited handler
    // does not see it.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape
        && PagPrincipal->currentWidget() == TabCadastro) {
        event->accept();
        BtnPesquisaClick();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

bool TFrmConEstoqueConsignado::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release, as a button does, and returns true so that the label does not handle
    // the event too.
    if (watched == LblDetalharGrade && event->type() == QEvent::MouseButtonRelease) {
        LblDetalharGradeClick();
        return true;
    }
    if (event->type() == QEvent::FocusIn && GRBSelecao && GRBSelecao->property("Tag").toInt() == 0) {
        auto *w = qobject_cast<QWidget *>(watched);
        // The consult button is left out although it sits in the box: reaching it must not start
        // another edit, since its click runs the full query.
        if (w && w != BtnConsulta && GRBSelecao->isAncestorOf(w))
            GRBSelecaoEnter();
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// --- prints ---

QString TFrmConEstoqueConsignado::DescricaoFiltros() const
{
    const FiltroConsignado f = Filtro();
    // The selection's printed text is added only while m_selecao holds a condition, so the heading
    // does not name a selection that the query does not use.
    return TConEstoqueConsignadoImpRules::DescricaoFiltros(
        f, CbxAgrupado->currentText(), CBSituacao->currentText(), LblCliente->text(), EdtProduto->text().trimmed(),
        LblProduto->text(), m_selecao.isEmpty() ? QString() : BtnSelecao->Filtros()->fImpressaoGeral);
}

namespace {

// The balance lines whole while a print reads them, tied to the list's row again afterwards.
struct SaldosInteirosConsignado {
    TClientDataSet &saldos;
    TClientDataSet &lista;
    QString campos;
    SaldosInteirosConsignado(TClientDataSet &s, TClientDataSet &l, const QString &c) : saldos(s), lista(l), campos(c)
    {
        // Without a master the dataset offers the lines of all list rows, not just those of the
        // current one.
        saldos.SetMasterSource(nullptr, QString(), QString());
    }
    // Being a destructor, this also runs when a print throws, so the screen does not keep an
    // untied balance grid. The same names are used on both sides, so both datasets must have the
    // fields in `campos`.
    ~SaldosInteirosConsignado() { saldos.SetMasterSource(&lista, campos, campos); }
};

} // namespace

// Prints what is in front: the movement tabs have their own prints, and the list page and the
// balance tab go through the options dialog. Any standard exception from a print is shown here,
// and the focus then goes back to a grid.
void TFrmConEstoqueConsignado::BtnImprimeClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    try {
        if (PagPrincipal->currentWidget() == TabCadastro && PagEstoque->currentWidget() == TabMovimento)
            imprimeMovimentos();
        else if (PagPrincipal->currentWidget() == TabCadastro && PagEstoque->currentWidget() == TabMovimentoRemessa)
            imprimeMovimentosRemessa();
        else
            imprimeOpcoes();
    } catch (const std::exception &) {
        Messages::information(errorText(std::current_exception()));
    }
    if (PagPrincipal->currentWidget() == TabPesquisa)
        DBGPesquisa->setFocus();
    else
        DBGDetalhes->setFocus();
}

// Common path of the prints whose document type is fixed in the code. The job holds plain pointers
// to the datasets, and callers pass local ones, so these must live until Imprime returns.
void TFrmConEstoqueConsignado::imprimeDocumento(const QString &tipo, TClientDataSet *itens, TClientDataSet *subItens,
                                                const QString &mestres)
{
    TConfiguraImpressao job;
    job.fDSItens = itens;
    job.fDSSubItens = subItens;
    job.FMasterFields = mestres;
    job.fFiltros = DescricaoFiltros();
    job.fTitulo = windowTitle();
    ImpressaoDocumento::Imprime(this, tipo, job);
}

void TFrmConEstoqueConsignado::imprimeOpcoes()
{
    const FiltroConsignado f = Filtro();
    // The total is null when the list has nothing to add up; the dialog then receives 0.
    const QVariant total = CDSCadastro->AggregateValue(QStringLiteral("TOTQTD"));
    TFrmConEstoqueConsignadoImp dialogo(this, f.agrupamento,
                                        total.isNull() ? Currency() : Currency::fromVariant(total),
                                        m_servicosImpressao);
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return;
    const OpcoesImpressaoConsignado &o = dialogo.Opcoes();
    const bool selecionado = o.registro == OpcoesImpressaoConsignado::Selecionado;
    // The fields that tie balance lines to a list row depend on the grouping. The same text ties
    // the datasets again after the print and tells the report how to join them.
    const QString mestres = TConEstoqueConsignadoRules::CamposLigacao(f.agrupamento);
    // Prints through the report model chosen in the dialog, for the summary and the custom print.
    // Without a model row it tells the operator which document type has none and prints nothing.
    // The caller sets the datasets; this adds the model's codes, filters and title.
    const auto comModelo = [&](TConfiguraImpressao &job) {
        if (!dialogo.CDSRelatorio->Active() || dialogo.CDSRelatorio->IsEmpty()) {
            Messages::information(QStringLiteral("Documento %1 não cadastrado!").arg(o.TiposDocumento(f.agrupamento)));
            return;
        }
        job.fCodigoDocto = dialogo.CDSRelatorio->FieldByName(QStringLiteral("DOC_DOT"))->AsInteger();
        job.fCodigoRelatorio = dialogo.CDSRelatorio->FieldByName(QStringLiteral("DOC_COD"))->AsInteger();
        job.fFiltros = DescricaoFiltros();
        job.fTitulo = windowTitle();
        dialogo.ImprimeDocumento(&job, false);
    };
    switch (o.opcao) {
    case OpcoesImpressaoConsignado::Resumida: {
        // The variable is not used again, but it must stay: it keeps the balance lines untied
        // until the end of this block, after the print.
        SaldosInteirosConsignado inteiros(*CDSDetalhes, *CDSCadastro, mestres);
        TConfiguraImpressao job;
        job.fDSItens = CDSCadastro;
        job.fDSSubItens = CDSDetalhes;
        job.FMasterFields = mestres;
        comModelo(job);
        break;
    }
    case OpcoesImpressaoConsignado::Detalhada: {
        // Taken before any filter is set, because a row number counts only the rows that the
        // filter lets through.
        const int atual = CDSCadastro->RecNo();
        SaldosInteirosConsignado inteiros(*CDSDetalhes, *CDSCadastro, mestres);
        // To print one row, the list is filtered down to the rows with the current row's link
        // values. If `mestres` were "ETE_TPC;ETE_INC", both type and number would have to match.
        if (selecionado) {
            QVariantList chave;
            const QStringList campos = mestres.split(QLatin1Char(';'));
            for (const QString &c : campos)
                chave << CDSCadastro->FieldByName(c)->Value();
            // The lambda holds copies of the names and values. It could not compare with the
            // current record, since that moves while the filter is applied.
            CDSCadastro->OnFilterRecord = [campos, chave](TClientDataSet &ds) {
                for (int i = 0; i < campos.size(); ++i)
                    if (ds.FieldByName(campos.at(i))->Value() != chave.at(i))
                        return false;
                return true;
            };
            CDSCadastro->SetFiltered(true);
        }
        // The filter is removed before the row number is restored, as that number belongs to the
        // unfiltered list. This guard is declared after `inteiros`, so it runs first, and the
        // balance lines are tied again to a list already whole and back on its row.
        const auto volta = qScopeGuard([&] {
            CDSCadastro->SetFiltered(false);
            CDSCadastro->OnFilterRecord = nullptr;
            CDSCadastro->SetRecNo(atual);
        });
        ImprimeDocto(TConEstoqueConsignadoRules::TipoDocumento(f.agrupamento), CDSCadastro, nullptr, mestres,
                     CDSDetalhes, DescricaoFiltros(), windowTitle());
        break;
    }
    case OpcoesImpressaoConsignado::SaldoProdutos: {
        TClientDataSet produtos;
        // The list is handed over only for a print of the selected row; otherwise the query works
        // from the filter alone.
        m_impressao->Carrega(produtos, m_impressao->SaldoProdutos(f, selecionado ? CDSCadastro : nullptr));
        imprimeDocumento(QStringLiteral("81"), &produtos, nullptr);
        break;
    }
    case OpcoesImpressaoConsignado::SaldoRemessa: {
        TClientDataSet cabecalho, itens;
        // The status combo becomes the flag the query takes: released gives "S", pending gives "N"
        // and any other choice an empty text.
        const QString status = f.status == FiltroConsignado::Liberada   ? QStringLiteral("S")
                               : f.status == FiltroConsignado::Pendente ? QStringLiteral("N")
                                                                        : QString();
        // This print is for the current list row whatever the dialog's record choice says. When
        // there is no balance to print, the operator is told and no document is made.
        if (!m_impressao->MontaSaldoRemessa(cabecalho, itens,
                                            CDSCadastro->FieldByName(QStringLiteral("ETE_TPC"))->AsString(),
                                            CDSCadastro->FieldByName(QStringLiteral("ETE_INC"))->AsString(), status,
                                            CDSCadastro->FieldByName(QStringLiteral("MOI_MOV"))->AsInteger())) {
            Messages::information(QStringLiteral("Não há saldo para impressão do consignado!"));
            break;
        }
        imprimeDocumento(QStringLiteral("78"), &cabecalho, &itens);
        break;
    }
    case OpcoesImpressaoConsignado::Personalizado: {
        TClientDataSet personalizado;
        m_impressao->Carrega(personalizado, m_impressao->Personalizado(f));
        TConfiguraImpressao job;
        // Points to a local dataset, so comModelo must print before this block ends.
        job.fDSItens = &personalizado;
        comModelo(job);
        break;
    }
    default: break;
    }
}

void TFrmConEstoqueConsignado::imprimeMovimentosRemessa()
{
    // The tab normally loads when it is opened, but if that load failed the flag is still false,
    // and the print tries again before going on.
    if (!m_remessaCarregada)
        CarregaMovimentosRemessa();
    const FiltroConsignado f = Filtro();
    TClientDataSet cabecalho, itens;
    // Heading and items take the same filter and the same list row, so they cover the same
    // shipments.
    m_impressao->Carrega(cabecalho, m_impressao->CabecalhoMovimentosRemessa(f, *CDSCadastro));
    m_impressao->Carrega(itens, m_impressao->ItensMovimentosRemessa(f, *CDSCadastro));
    imprimeDocumento(QStringLiteral("24"), &cabecalho, &itens);
}

// Prints the movement tab as a text page, through the document that the data module keeps. Each
// way out must therefore end it, with Fechar when it is complete or Descarta when it is not.
void TFrmConEstoqueConsignado::imprimeMovimentos()
{
    TTextPageDocument &doc = m_dm.RDPDocumento();
    TextPageOptions &o = doc.Opcoes();
    o.fontePadrao = TextFontSize::S17cpp;
    o.linhas = 66;
    o.colunas = 106;
    o.preview = true;
    o.captionSetup = QStringLiteral("Consulta Estoque Consignado");
    o.captionPreview = QStringLiteral("Consulta Estoque Consignado");
    doc.Abrir();
    // Goes back to the first movement on each way out, also after a cancelled setup or an error,
    // so the grid is not left where the print stopped.
    const auto volta = qScopeGuard([this] { CDSMovimento->First(); });
    try {
        // When the setup is not confirmed, the document already opened is thrown away and nothing
        // is printed.
        if (!doc.Setup()) {
            doc.Descarta();
            return;
        }
        TConEstoqueConsignadoImpRules::ImprimeMovimentos(
            doc, *CDSMovimento, Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("FIL_RAZ")).trimmed(),
            QString());
        doc.Fechar();
    } catch (...) {
        // The open document is discarded first, then the error goes on to BtnImprimeClick, which
        // shows it.
        doc.Descarta();
        throw;
    }
}

// Makes the screen available under its class name. The factory keeps a reference to `dm`, which
// must outlive the registration, and its own copy of `impressao`.
void RegistraTelaConEstoqueConsignado(TFrmDM &dm, ServicosImpressao impressao)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmConEstoqueConsignado"),
                                  &TFrmConEstoqueConsignado::staticMetaObject,
                                  [&dm, impressao](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmConEstoqueConsignado(owner, dm, parametro, impressao);
                                  });
    // Registered along with this screen because F7 opens it; montaBotoes shows that button only
    // when the status screen's factory is already registered.
    RegistraTelaFerStatusConsignado(dm);
}
