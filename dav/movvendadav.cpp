/*
 * Runs the DAV editor: a search page that lists documents and a record page where header, lines,
 * surcharge and discount are typed. The constructor builds the widgets by hand; FormCreate then
 * creates m_registros, m_regras and m_itens and binds the datasets. Handlers check editando() or
 * editandoItem(), pass the work to those objects, show a refusal's message and refresh the display
 * through mostraCabecalho and HabilitaBotoes. mControleEstado is 1 while a change holds a
 * reservation, which cancelling, closing or destroying the screen gives back through LiberaDAV.
 */
#include <dav/movvendadav.h>
#include <platform/pdverror.h>
#include <platform/relogio.h>

#include <access/informaoperador.h>
#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/machineaddress.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <dav/davitens_rules.h>
#include <dav/movvendadavconferencia.h>
#include <dav/movvendadavdevolucao.h>
#include <dav/movvendadavitens.h>
#include <dav/movvendadavitens_rules.h>
#include <fiscal/ecf/dm_ecf.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/feravisoproduto_rules.h>
#include <sale/leitorrfid.h>
#include <sale/servicosvenda.h>
#include <sale/vendadav.h>
#include <sale/vendanotadav.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The read-only editors show columns that code fills, such as the name found for a typed seller or
// condition code.
TDBEdit *editorDav(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, bool somenteLeitura = false)
{
    TDBEdit *e = EditorLigado(pai, ds, nome, campo);
    e->setReadOnly(somenteLeitura);
    return e;
}

// The code goes into the item data and the caption is for display, so itemData and findData work
// with what the column stores: "P" is written while "Pedido venda" is seen.
QComboBox *comboDav(QWidget *pai, const char *nome, const QList<QPair<QString, QString>> &itens)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const auto &[valor, texto] : itens)
        c->addItem(texto, valor);
    return c;
}

QLineEdit *dataDav(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setMaximumWidth(90);
    return e;
}

// An empty mask, a half-typed date and an impossible one such as 31/02/2024 all give an invalid
// QDate, which filtro() passes on as it is.
QDate dataDigitada(const QLineEdit *e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

QPushButton *botaoDav(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// A null dataset, a closed one and a missing column all read as empty text, so the display methods
// can run before the lists are open.
QString textoCampo(const TClientDataSet *ds, const char *campo)
{
    const TField *f = ds && ds->Active() ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// Null, closed and missing all read as zero, so a caller that must tell zero from no value has to
// look at the field itself.
Currency valorCampo(const TClientDataSet *ds, const char *campo)
{
    const TField *f = ds && ds->Active() ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// A column that the dataset lacks is skipped without a message. An invalid QVariant is what the
// callers pass to empty a column.
void atribuiCampo(TClientDataSet *ds, const char *campo, const QVariant &valor)
{
    if (TField *f = ds->FindField(QLatin1String(campo)))
        f->SetValue(valor);
}

// Reads the row on which the register screen was left, so the screen returned by EscolheNoCadastro
// has to be kept until the last value is copied.
QString campoEscolhido(const TFrmCadastro &tela, const char *campo)
{
    const TField *f = tela.CDSCadastro->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

// Both casts give null when there is no parameter or when it carries another kind of object.
// BtnGeraVendaClick hands the two pointers on as they are, null included.
TFrmMovVendaDAV::TFrmMovVendaDAV(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosVenda &servicos)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    // The counter sale that opened the editor with F10 (mode "V").
    m_vendaDav = dynamic_cast<TVendaDav *>(parametro ? parametro->SubParametro : nullptr);
    // The fiscal-note sale that opened it with F10 (mode "VN").
    m_vendaNotaDav = dynamic_cast<TVendaNotaFiscalDav *>(parametro ? parametro->SubParametro : nullptr);
    // The widgets have to exist first, because FormCreate fills, hides and reads the ones that
    // monta creates.
    monta();
    CriaTela();
}

TFrmMovVendaDAV::~TFrmMovVendaDAV()
{
    // A screen freed while a change was open still gives the DAV back to the other stations.
    try {
        // An exception must not leave a destructor, so a failed release is written to the log and
        // the destruction goes on.
        liberaSeAlterando();
    } catch (const std::exception &e) {
        qWarning().noquote() << "DAV não liberado ao fechar a tela:" << errorText(e);
    }
    // The two line datasets follow CDSCadastro by DAV_COD. Cutting the link here keeps them from
    // following a master that is being destroyed.
    if (CDSItens)
        CDSItens->SetMasterSource(nullptr, {}, {});
    if (CDSDevolucao)
        CDSDevolucao->SetMasterSource(nullptr, {}, {});
}

void TFrmMovVendaDAV::monta()
{
    setObjectName(QStringLiteral("FrmMovVendaDAV"));
    setWindowTitle(QStringLiteral("Documento auxiliar de venda (DAV)"));
    resize(980, 620);
    // The inherited delete button serves to cancel: BtnExcluiClick changes the situation of the
    // DAV and keeps the row.
    BtnExclui->setText(QStringLiteral("F4-Cancela"));

    // The order of these calls matters. montaItens adds the price list to the header panel, binds
    // editors to CDSItens, places the code entry above PagItens and connects the percentage
    // editors, so montaCabecalho and montaPaginas must have run. ligaSinais connects widgets from
    // several of them and comes last.
    montaSelecao();
    // Record page: header fields, item pages and totals.
    auto *raiz = new QVBoxLayout(TabCadastro);
    montaCabecalho(raiz);
    montaPaginas(raiz);
    montaItens(raiz);
    montaTotais(raiz);
    montaBotoes();
    ligaSinais();
}

void TFrmMovVendaDAV::montaCabecalho(QVBoxLayout *raiz)
{
    PnlCabecalho = new QWidget(TabCadastro);
    PnlCabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *cab = new QGridLayout(PnlCabecalho);
    // These codes are the values kept in DAV_TPC. DBEColaboradorExit may replace the chosen one
    // with the type that TipoDocumento derives from the document.
    DBCTipoColaborador = comboDav(PnlCabecalho, "DBCTipoColaborador",
                                  {{QStringLiteral("CPF"), QStringLiteral("CPF")},
                                   {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
                                   {QStringLiteral("EX"), QStringLiteral("EX")}});
    DBEColaborador = editorDav(PnlCabecalho, CDSCadastro, "DBEColaborador", "DAV_INC");
    DBEColaborador->setMaxLength(14);
    BtnCliente = new QToolButton(PnlCabecalho);
    BtnCliente->setObjectName(QStringLiteral("BtnCliente"));
    BtnCliente->setText(QStringLiteral("..."));
    DBTNomeCliente = editorDav(PnlCabecalho, CDSCadastro, "DBTNomeCliente", "CLI_RAZ", true);
    DBEVendedor = editorDav(PnlCabecalho, CDSCadastro, "DBEVendedor", "DAV_FUN");
    BtnVendedor = new QToolButton(PnlCabecalho);
    BtnVendedor->setObjectName(QStringLiteral("BtnVendedor"));
    BtnVendedor->setText(QStringLiteral("..."));
    DBTVendedor = editorDav(PnlCabecalho, CDSCadastro, "DBTVendedor", "FUN_NOM", true);
    DBCTipo = comboDav(PnlCabecalho, "DBCTipo",
                       {{QStringLiteral("P"), QStringLiteral("Pedido venda")},
                        {QStringLiteral("O"), QStringLiteral("Orçamento")},
                        {QStringLiteral("C"), QStringLiteral("Condicional")}});
    PnlPauta = new QWidget(PnlCabecalho);
    PnlPauta->setObjectName(QStringLiteral("PnlPauta"));
    auto *lp = new QHBoxLayout(PnlPauta);
    lp->setContentsMargins(0, 0, 0, 0);
    DBCbxPauta =
        comboDav(PnlPauta, "DBCbxPauta",
                 {{QStringLiteral("V"), QStringLiteral("Varejo")}, {QStringLiteral("A"), QStringLiteral("Atacado")}});
    lp->addWidget(DBCbxPauta);
    DBECondicaoPagto = editorDav(PnlCabecalho, CDSCadastro, "DBECondicaoPagto", "DAV_CDP");
    BtnCondicao = new QToolButton(PnlCabecalho);
    BtnCondicao->setObjectName(QStringLiteral("BtnCondicao"));
    BtnCondicao->setText(QStringLiteral("..."));
    DBTCondicaoPagto = editorDav(PnlCabecalho, CDSCadastro, "DBTCondicaoPagto", "CDP_NOM", true);
    // The row of each item is its code minus 1, and eventFilter relies on that when it records the
    // payment form: row 2, "3 - Cartão", becomes 3. An item inserted in the middle or a new order
    // would break the match.
    DBCForma = comboDav(PnlCabecalho, "DBCForma",
                        {{QStringLiteral("1"), QStringLiteral("1 - Dinheiro")},
                         {QStringLiteral("2"), QStringLiteral("2 - Cheque")},
                         {QStringLiteral("3"), QStringLiteral("3 - Cartão")},
                         {QStringLiteral("4"), QStringLiteral("4 - Crediário")},
                         {QStringLiteral("5"), QStringLiteral("5 - Cred Shop")},
                         {QStringLiteral("6"), QStringLiteral("6 - Folha")},
                         {QStringLiteral("7"), QStringLiteral("7 - Boleto")},
                         {QStringLiteral("8"), QStringLiteral("8 - Depósito")},
                         {QStringLiteral("9"), QStringLiteral("9 - Pix")}});
    DBEObs = editorDav(PnlCabecalho, CDSCadastro, "DBEObs", "DAV_OBS");
    DBEObs->setMaxLength(50);
    DBEObs->setMinimumWidth(574);
    DBESequencial = editorDav(PnlCabecalho, CDSCadastro, "DBESequencial", "DAV_SEQ", true);
    DBEEmissao = editorDav(PnlCabecalho, CDSCadastro, "DBEEmissao", "DAV_DTE", true);
    DBEFinalizacao = editorDav(PnlCabecalho, CDSCadastro, "DBEFinalizacao", "DAV_DTF", true);
    DBESituacao = editorDav(PnlCabecalho, CDSCadastro, "DBESituacao", "SITUACAO", true);
    LblFinalizacao = new QLabel(QStringLiteral("Finalizado"), PnlCabecalho);
    LblFinalizacao->setObjectName(QStringLiteral("LblFinalizacao"));
    dispoeCabecalho(cab);
    raiz->addWidget(PnlCabecalho);
}

void TFrmMovVendaDAV::montaSelecao()
{
    GRBSelecao->setVisible(true);
    CbxSituacao = comboDav(GRBSelecao, "CbxSituacao",
                           {{QStringLiteral("A"), QStringLiteral("Aberto")},
                            {QStringLiteral("F"), QStringLiteral("Finalizado")},
                            {QStringLiteral("C"), QStringLiteral("Cancelado")},
                            {QString(), QStringLiteral("Todos")}});
    CbxTipo = comboDav(GRBSelecao, "CbxTipo",
                       {{QStringLiteral("P"), QStringLiteral("Pedido venda")},
                        {QStringLiteral("O"), QStringLiteral("Orçamento")},
                        {QStringLiteral("C"), QStringLiteral("Condicional")},
                        {QString(), QStringLiteral("Todos")}});
    CbxTipo->setCurrentIndex(3);
    EdtEmissaoInicial = dataDav(GRBSelecao, "EdtEmissaoInicial");
    EdtEmissaoFinal = dataDav(GRBSelecao, "EdtEmissaoFinal");
    EdtCancelamentoInicial = dataDav(GRBSelecao, "EdtCancelamentoInicial");
    EdtCancelamentoFinal = dataDav(GRBSelecao, "EdtCancelamentoFinal");
    EdtFinalizacaoInicial = dataDav(GRBSelecao, "EdtFinalizacaoInicial");
    EdtFinalizacaoFinal = dataDav(GRBSelecao, "EdtFinalizacaoFinal");
    // The fields are gathered in one widget and put ahead of what the inherited group already
    // holds. If that group has another kind of layout the cast gives null and this placing is
    // skipped.
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        auto *campos = new QWidget(GRBSelecao);
        auto *g = new QGridLayout(campos);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Situação"), campos), 0, 0);
        g->addWidget(CbxSituacao, 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Tipo"), campos), 0, 1);
        g->addWidget(CbxTipo, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Emissão"), campos), 0, 2, 1, 2);
        g->addWidget(EdtEmissaoInicial, 1, 2);
        g->addWidget(EdtEmissaoFinal, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Cancelamento"), campos), 0, 4, 1, 2);
        g->addWidget(EdtCancelamentoInicial, 1, 4);
        g->addWidget(EdtCancelamentoFinal, 1, 5);
        g->addWidget(new QLabel(QStringLiteral("Finalização"), campos), 0, 6, 1, 2);
        g->addWidget(EdtFinalizacaoInicial, 1, 6);
        g->addWidget(EdtFinalizacaoFinal, 1, 7);
        l->insertWidget(0, campos);
    }
    // The cancellation and finalisation dates are open or closed by the situation chosen.
    // Disabling a box does not empty it: filtro() still reads its text.
    const auto datasPorSituacao = [this] {
        const auto s = filtro().situacao;
        for (QLineEdit *e : {EdtCancelamentoInicial, EdtCancelamentoFinal})
            e->setEnabled(MovVendaDavRules::DatasCancelamento(s));
        for (QLineEdit *e : {EdtFinalizacaoInicial, EdtFinalizacaoFinal})
            e->setEnabled(MovVendaDavRules::DatasFinalizacao(s));
    };
    connect(CbxSituacao, &QComboBox::currentIndexChanged, this, datasPorSituacao);
    // Connecting does not emit the signal for the row already selected, so the first state of the
    // date boxes is set by this direct call.
    datasPorSituacao();
    PnlSelecao = new QLabel(TabPesquisa);
    PnlSelecao->setObjectName(QStringLiteral("PnlSelecao"));
    PnlSelecao->setVisible(false);
    if (auto *l = qobject_cast<QBoxLayout *>(TabPesquisa->layout()))
        l->addWidget(PnlSelecao);
}

void TFrmMovVendaDAV::dispoeCabecalho(QGridLayout *cab)
{
    // The grid has eight columns, 0 to 7. The client's name spans the last four, and the price
    // type shares the final row with the note. montaItens later puts the price list in a new row
    // below.
    int linha = 0;
    cab->addWidget(new QLabel(QStringLiteral("Código DAV"), PnlCabecalho), linha, 0);
    cab->addWidget(DBESequencial, linha, 1);
    cab->addWidget(new QLabel(QStringLiteral("Emissão"), PnlCabecalho), linha, 2);
    cab->addWidget(DBEEmissao, linha, 3);
    cab->addWidget(LblFinalizacao, linha, 4);
    cab->addWidget(DBEFinalizacao, linha, 5);
    cab->addWidget(new QLabel(QStringLiteral("Situação"), PnlCabecalho), linha, 6);
    cab->addWidget(DBESituacao, linha, 7);
    ++linha;
    cab->addWidget(new QLabel(QStringLiteral("Cliente"), PnlCabecalho), linha, 0);
    cab->addWidget(DBCTipoColaborador, linha, 1);
    cab->addWidget(DBEColaborador, linha, 2);
    cab->addWidget(BtnCliente, linha, 3);
    cab->addWidget(DBTNomeCliente, linha, 4, 1, 4);
    ++linha;
    cab->addWidget(new QLabel(QStringLiteral("Vendedor"), PnlCabecalho), linha, 0);
    cab->addWidget(DBEVendedor, linha, 1, 1, 2);
    cab->addWidget(BtnVendedor, linha, 3);
    cab->addWidget(DBTVendedor, linha, 4, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Tipo"), PnlCabecalho), linha, 6);
    cab->addWidget(DBCTipo, linha, 7);
    ++linha;
    cab->addWidget(new QLabel(QStringLiteral("Condição"), PnlCabecalho), linha, 0);
    cab->addWidget(DBECondicaoPagto, linha, 1, 1, 2);
    cab->addWidget(BtnCondicao, linha, 3);
    cab->addWidget(DBTCondicaoPagto, linha, 4, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Forma"), PnlCabecalho), linha, 6);
    cab->addWidget(DBCForma, linha, 7);
    ++linha;
    cab->addWidget(new QLabel(QStringLiteral("Observação"), PnlCabecalho), linha, 0);
    cab->addWidget(DBEObs, linha, 1, 1, 5);
    cab->addWidget(PnlPauta, linha, 6, 1, 2);
}

void TFrmMovVendaDAV::montaPaginas(QVBoxLayout *raiz)
{
    PagItens = new QTabWidget(TabCadastro);
    PagItens->setObjectName(QStringLiteral("PagItens"));
    TabItens = new QWidget(PagItens);
    TabItens->setObjectName(QStringLiteral("TabItens"));
    TabProdutoCanc = new QWidget(PagItens);
    TabProdutoCanc->setObjectName(QStringLiteral("TabProdutoCanc"));
    TabOutras = new QWidget(PagItens);
    TabOutras->setObjectName(QStringLiteral("TabOutras"));
    PagItens->addTab(TabItens, QStringLiteral("Produtos"));
    PagItens->addTab(TabProdutoCanc, QStringLiteral("Produtos cancelados"));
    PagItens->addTab(TabOutras, QStringLiteral("Outras informações"));
    // Both datasets are created without a provider so that the grid and the editors have something
    // to bind to. FormCreate gives them their select, their link to the header and their filter.
    CDSItens = new TClientDataSet(this);
    CDSItens->SetName(QStringLiteral("CDSItens"));
    CDSDevolucao = new TClientDataSet(this);
    CDSDevolucao->SetName(QStringLiteral("CDSDevolucao"));
    DBGItens = new TDBGrid(TabItens);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    DBGItens->SetDataSource(CDSItens);
    (new QVBoxLayout(TabItens))->addWidget(DBGItens);
    // The cancelled page shows the same grid over the other filter.
    new QVBoxLayout(TabProdutoCanc);
    auto *outras = new QFormLayout(TabOutras);
    DBEPercAcrescimo = editorDav(TabOutras, CDSCadastro, "DBEPercAcrescimo", "DAV_PAC");
    DBEAcrescimo = editorDav(TabOutras, CDSCadastro, "DBEAcrescimo", "DAV_ACR");
    DBEPercDesconto = editorDav(TabOutras, CDSCadastro, "DBEPercDesconto", "DAV_PDE");
    DBEDesconto = editorDav(TabOutras, CDSCadastro, "DBEDesconto", "DAV_DES");
    outras->addRow(QStringLiteral("% Acréscimo"), DBEPercAcrescimo);
    outras->addRow(QStringLiteral("Acréscimo"), DBEAcrescimo);
    outras->addRow(QStringLiteral("% Desconto"), DBEPercDesconto);
    outras->addRow(QStringLiteral("Desconto"), DBEDesconto);
    raiz->addWidget(PagItens, 1);
}

void TFrmMovVendaDAV::montaTotais(QVBoxLayout *raiz)
{
    auto *totais = new QWidget(TabCadastro);
    totais->setObjectName(QStringLiteral("PnlTotais"));
    auto *lt = new QHBoxLayout(totais);
    // The helper returns the label of the value, not the caption before it; mostraCabecalho writes
    // the amounts into the returned labels.
    const auto total = [&](const char *nome, const QString &titulo) {
        lt->addWidget(new QLabel(titulo, totais));
        auto *l = new QLabel(totais);
        l->setObjectName(QLatin1String(nome));
        lt->addWidget(l);
        return l;
    };
    LblTotalProdutos = total("LblTotalProdutos", QStringLiteral("Total produtos"));
    LblAcrescimo = total("LblAcrescimo", QStringLiteral("(+) Acréscimo"));
    LblDesconto = total("LblDesconto", QStringLiteral("(-) Desconto"));
    LblTotal = total("LblTotal", QStringLiteral("(=) Total"));
    raiz->addWidget(totais);
}

void TFrmMovVendaDAV::montaBotoes()
{
    // The other DAV commands sit beside the framework's.
    BtnMescla = botaoDav(PnlBotao, "BtnMescla", QStringLiteral("F6-Mescla"));
    BtnGeraVenda = botaoDav(PnlBotao, "BtnGeraVenda", QStringLiteral("F7-Gera venda"));
    BtnImprime = botaoDav(PnlBotao, "BtnImprime", QStringLiteral("F9-Imprime"));
    // Each button is inserted at the current place of BtnGrava, which moves one step to the right
    // every time. The buttons therefore stand in list order just before it: F6, F7, F9, and then
    // F10 by the same step further down.
    if (auto *l = qobject_cast<QBoxLayout *>(PnlBotao->layout()))
        for (QPushButton *b : {BtnMescla, BtnGeraVenda, BtnImprime})
            l->insertWidget(l->indexOf(BtnGrava), b);
    connect(BtnMescla, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnMesclaClick);
    connect(BtnGeraVenda, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnGeraVendaClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnImprimeClick);
    PMNImprime = new QMenu(this);
    PMNImprime->setObjectName(QStringLiteral("PMNImprime"));
    MenuImprimeDevolucao = PMNImprime->addAction(QStringLiteral("Itens da Devolução do DAV"));
    MenuImprimeDevolucao->setObjectName(QStringLiteral("MenuImprimeDevolucao"));
    connect(MenuImprimeDevolucao, &QAction::triggered, this, &TFrmMovVendaDAV::MenuImprimeDevolucaoClick);
    MenuImprimeDav = PMNImprime->addAction(QStringLiteral("Documento Auxiliar de Venda (DAV)"));
    MenuImprimeDav->setObjectName(QStringLiteral("MenuImprimeDav"));
    connect(MenuImprimeDav, &QAction::triggered, this, &TFrmMovVendaDAV::MenuImprimeDavClick);
    BtnOutros = botaoDav(PnlBotao, "BtnOutros", QStringLiteral("F10-Outros"));
    if (auto *l = qobject_cast<QBoxLayout *>(PnlBotao->layout()))
        l->insertWidget(l->indexOf(BtnGrava), BtnOutros);
    PMNBotao = new QMenu(this);
    PMNBotao->setObjectName(QStringLiteral("PMNBotao"));
    MenConferencia = PMNBotao->addAction(QStringLiteral("Conferência"));
    MenConferencia->setObjectName(QStringLiteral("MenConferencia"));
    connect(MenConferencia, &QAction::triggered, this, &TFrmMovVendaDAV::MenConferenciaClick);
    MenDevolucao = PMNBotao->addAction(QStringLiteral("Devolução"));
    MenDevolucao->setObjectName(QStringLiteral("MenDevolucao"));
    connect(MenDevolucao, &QAction::triggered, this, &TFrmMovVendaDAV::MenDevolucaoClick);
    connect(BtnOutros, &QPushButton::clicked, this,
            [this] { PMNBotao->popup(BtnOutros->mapToGlobal(QPoint(0, BtnOutros->height()))); });
}

void TFrmMovVendaDAV::ligaSinais()
{
    // Combos write their column while the DAV is written or changed.
    const auto liga = [this](QComboBox *c, const char *campo) {
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
        // combos that mostraCabecalho fills do not write back to the record. The editando() test
        // keeps a choice made outside an edit from reaching the dataset.
        connect(c, &QComboBox::activated, this, [this, c, campo](int i) {
            if (!editando())
                return;
            CDSCadastro->FieldByName(QLatin1String(campo))->SetAsString(c->itemData(i).toString());
        });
    };
    liga(DBCTipoColaborador, "DAV_TPC");
    liga(DBCTipo, "DAV_FRM");
    // The price type is not written directly like the other combos but handed to TrocaTipoPreco.
    // mostraCabecalho runs after a failure too and sets the combo to what DAV_VAV really holds;
    // the condition editors are refreshed apart because that method does not touch them.
    connect(DBCbxPauta, &QComboBox::activated, this, [this](int i) {
        if (!editando())
            return;
        try {
            m_itens->TrocaTipoPreco(DBCbxPauta->itemData(i).toString());
        } catch (const std::exception &) {
            Messages::caughtError();
        }
        mostraCabecalho();
        DBECondicaoPagto->Refresh();
        DBTCondicaoPagto->Refresh();
    });
    liga(DBCForma, "DAV_FPA");
    // This is a second slot on the same signal. Qt calls slots in the order of connection, so
    // DAV_FPA is already written when DAV_TIC is derived from it: "6" gives "2" and any other form
    // gives "1". Connecting this before liga would use the previous form.
    connect(DBCForma, &QComboBox::activated, this, [this] {
        if (!editando())
            return;
        CDSCadastro->FieldByName(QStringLiteral("DAV_TIC"))
            ->SetAsString(textoCampo(CDSCadastro, "DAV_FPA") == QLatin1String("6") ? QStringLiteral("2")
                                                                                   : QStringLiteral("1"));
        // On the cancelled page the filter of CDSItens admits that page's lines, so the totals
        // wait until PagItensChange returns to another filter.
        if (PagItens->currentWidget() != TabProdutoCanc)
            MovVendaDavRules::CalculaTotais(*CDSCadastro, *CDSItens);
    });
    // editingFinished comes both on Enter and on losing the focus, so one entry can run these
    // handlers twice. They have to bear being repeated with the same text.
    connect(DBEColaborador, &QLineEdit::editingFinished, this, &TFrmMovVendaDAV::DBEColaboradorExit);
    connect(DBEVendedor, &QLineEdit::editingFinished, this, &TFrmMovVendaDAV::DBEVendedorExit);
    connect(DBECondicaoPagto, &QLineEdit::editingFinished, this, &TFrmMovVendaDAV::DBECondicaoPagtoExit);
    DBECondicaoPagto->installEventFilter(this);
    connect(BtnCliente, &QToolButton::clicked, this, &TFrmMovVendaDAV::BtnClienteClick);
    connect(BtnVendedor, &QToolButton::clicked, this, &TFrmMovVendaDAV::BtnVendedorClick);
    connect(BtnCondicao, &QToolButton::clicked, this, &TFrmMovVendaDAV::BtnCondicaoClick);
    connect(PagItens, &QTabWidget::currentChanged, this, &TFrmMovVendaDAV::PagItensChange);
    connect(DBGPesquisa, &QTableView::clicked, this, &TFrmMovVendaDAV::DBGPesquisaCellClick);
    // The state, the current row and the values in it all decide which commands are open, so each
    // of these changes refreshes the header and the buttons.
    for (auto sinal : {&TClientDataSet::stateChanged, &TClientDataSet::currentChanged, &TClientDataSet::rowChanged})
        connect(CDSCadastro, sinal, this, [this] {
            mostraCabecalho();
            HabilitaBotoes();
        });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] {
        mostraCabecalho();
        HabilitaBotoes();
    });
    connect(PagPrincipal, &QTabWidget::currentChanged, this, &TFrmMovVendaDAV::HabilitaBotoes);
    connect(CDSItens, &TClientDataSet::stateChanged, this, &TFrmMovVendaDAV::HabilitaBotoes);
    connect(CDSItens, &TClientDataSet::dataSetChanged, this, &TFrmMovVendaDAV::HabilitaBotoes);
}

void TFrmMovVendaDAV::FormCreate()
{
    FbDatabase &db = m_dm.Conexao();
    // The till type is read from the station's ini file, with 0 when the key is absent, and
    // becomes part of the configuration that the rules load.
    const int tipoPDV =
        TIniFile(EcfStation::caminhoIniEstacao(m_dm.Sistema()))
            .ReadInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CbTipoPDV_ItemIndex"), 0);
    // The creation order follows the dependencies: m_regras is built with *m_registros, and
    // m_itens with the configuration taken from m_regras. m_regras also receives this screen as
    // its DavDialogos.
    m_registros = std::make_unique<DavRegistros>(db, GetIdentificacaoEstacao());
    m_regras = std::make_unique<MovVendaDavRules>(db, *m_registros, ConfigDav::Carrega(m_dm.QryPropriedade(), tipoPDV),
                                                  Parametro, Parametro2, static_cast<DavDialogos &>(*this),
                                                  m_dm.Autorizador());
    BtnGeraVenda->setText(m_regras->CaptionGeraVenda());
    const ConfigDav &c = m_regras->Config();
    m_itens = std::make_unique<DavItensRules>(db, m_dm.QryPropriedade(), c, m_servicos, m_dm.Sistema(), this,
                                              *CDSCadastro, *CDSItens, *CDSDevolucao);
    // Three options decide what is shown: the price list needs tipoPauta "M", the RFID button
    // needs rfid "S", and the price type appears when both upv and upa are "S", since a shop with
    // one of them has nothing to choose.
    PnlListaPauta->setVisible(c.tipoPauta == QLatin1String("M"));
    BtnRFID->setVisible(c.rfid == QLatin1String("S"));
    PnlPauta->setVisible(c.upv == QLatin1String("S") && c.upa == QLatin1String("S"));
    // isVisible() is false for children of a window not yet shown, whatever their own setting.
    // isVisibleTo tells whether the panel will appear with the window, and the note field takes
    // the wider minimum, 881, when it will not.
    DBEObs->setMinimumWidth(PnlPauta->isVisibleTo(this) ? 574 : 881);

    QVariantMap params;
    SQLCadastro = m_regras->SQLPesquisa(filtro(), params);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    // The list also shows columns such as CLI_RAZ and FUN_NOM that belong to other registers, so
    // the provider is told which table is the DAV's own.
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDA"));
    ligaTratamentoErros(*CDSCadastro);
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) { MovVendaDavRules::PreparaLista(ds); };
    // A new DAV is prepared in steps: the header's defaults, the start of the line rules, and the
    // default price list from the local ini, with 0 when none is set. A PdvError is shown here and
    // does not travel on through the dataset's insert.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
            m_itens->NovoDav();
            m_itens->CarregaPautaPadrao(TIniFile(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ZeltoLocal"))
                                            .ReadInteger(QStringLiteral("Venda"), QStringLiteral("Pauta_Padrao"), 0));
        } catch (const PdvError &) {
            Messages::caughtError();
        }
    };
    // The base method comes after the select, the parameters and the hooks are in place. What
    // follows it looks at whether the list is active, so it cannot move ahead of this call.
    TFrmCadastro::FormCreate();

    const QList<TColumn> colunas{{QStringLiteral("SELECAO"), QStringLiteral("S"), 24},
                                 {QStringLiteral("DAV_SEQ"), QStringLiteral("Código DAV"), 80},
                                 {QStringLiteral("DAV_DTE"), QStringLiteral("Emissão"), 80},
                                 {QStringLiteral("TIPO_DAV"), QStringLiteral("Tipo"), 90},
                                 {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 80},
                                 {QStringLiteral("CLI_RAZ"), QStringLiteral("Cliente"), 220},
                                 {QStringLiteral("FUN_NOM"), QStringLiteral("Vendedor"), 140},
                                 {QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma pagto"), 100},
                                 {QStringLiteral("DAV_TOT"), QStringLiteral("Total"), 90}};
    DBGPesquisa->SetColumns(colunas);
    DBGPesquisa->SetSelecao(QStringLiteral("SELECAO"), 1);
    // The list opens in the order of the DAV numbers (the mark column sorts nothing).
    SetIndiceOrdem(1);

    // The lines of the sale and of the return are prepared alike and differ in the flag given to
    // SQLItens and PreparaItens. They are linked and opened over an active list; otherwise they
    // stay closed and BtnConsultaClick opens them after a search that works.
    for (auto [ds, provider, devolucao] :
         {std::tuple{CDSItens, &m_dspItens, false}, std::tuple{CDSDevolucao, &m_dspDevolucao, true}}) {
        *provider = std::make_unique<TDataSetProvider>(db, MovVendaDavRules::SQLItens(devolucao));
        (*provider)->SetTableName(QStringLiteral("DOCUMENTOAUXILIARVENDAITENS"));
        ds->SetProvider(provider->get());
        ligaTratamentoErros(*ds);
        if (CDSCadastro->Active()) {
            ds->SetMasterSource(CDSCadastro, QStringLiteral("DAV_COD"), QStringLiteral("DAI_DAV"));
            try {
                ds->Open();
                m_regras->PreparaItens(*ds, devolucao);
            } catch (const PdvError &) {
                Messages::caughtError();
            }
        }
    }
    // Quantities with the shop's decimals, product codes in the shop's mask.
    if (TField *f = CDSItens->FindField(QStringLiteral("DAI_QTD")))
        f->SetDisplayFormat(c.cdq > 0 ? QStringLiteral(",0.") + QString(qMin(c.cdq, 8), QLatin1Char('0'))
                                      : QStringLiteral("###"));
    if (TField *f = CDSItens->FindField(QStringLiteral("PRO_CCP")))
        f->SetEditMask(GetMascaraProduto(Propriedades(m_dm.QryPropriedade())));
    // The grid starts with the filter of the product page; from here on PagItensChange exchanges
    // it as the pages are turned.
    CDSItens->SetFilter(MovVendaDavRules::FiltroPagina(false));
    CDSItens->SetFiltered(true);
    // The EPC column depends on the same option as the RFID button, through the last value of its
    // entry.
    DBGItens->SetColumns({{QStringLiteral("PRO_CCP"), QStringLiteral("Código"), 90},
                          {QStringLiteral("PRO_NOM"), QStringLiteral("Descrição"), 260},
                          {QStringLiteral("COR_NOM"), QStringLiteral("Cor"), 100},
                          {QStringLiteral("DAI_QTD"), QStringLiteral("Qtde"), 70},
                          {QStringLiteral("DAI_PRU"), QStringLiteral("Unitário"), 80},
                          {QStringLiteral("SUBTOTAL"), QStringLiteral("Total"), 90},
                          {QStringLiteral("DAI_CEC"), QStringLiteral("EPC"), 160, c.rfid == QLatin1String("S")}});
    PagItens->setCurrentWidget(TabItens);
    mostraCabecalho();
    HabilitaBotoes();
}

// An insert counts as editing as well as a change. Code that must tell the two apart looks at the
// dataset's state itself, as liberaSeAlterando does.
bool TFrmMovVendaDAV::editando() const
{
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

FiltroDav TFrmMovVendaDAV::filtro() const
{
    FiltroDav f;
    // qBound keeps the cast inside 0 to 3. A combo without a selection reports -1, which becomes
    // 0, the first row.
    f.situacao = FiltroDav::Situacao(qBound(0, CbxSituacao->currentIndex(), 3));
    f.tipo = FiltroDav::Tipo(qBound(0, CbxTipo->currentIndex(), 3));
    f.emissaoInicial = dataDigitada(EdtEmissaoInicial);
    f.emissaoFinal = dataDigitada(EdtEmissaoFinal);
    f.cancelamentoInicial = dataDigitada(EdtCancelamentoInicial);
    f.cancelamentoFinal = dataDigitada(EdtCancelamentoFinal);
    f.finalizacaoInicial = dataDigitada(EdtFinalizacaoInicial);
    f.finalizacaoFinal = dataDigitada(EdtFinalizacaoFinal);
    return f;
}

void TFrmMovVendaDAV::HabilitaBotoes()
{
    // Signals connected in the constructor can arrive before FormCreate has built the rules, and
    // there is nothing to decide until then.
    if (!m_regras)
        return;
    // The facts of the screen are collected here, Habilita judges them, and its answer is applied
    // below. The restrictions that depend on widgets are then laid over that answer: the search
    // group's tag, a line being typed and the focus in the code field.
    EntradaHabilitacaoDav e;
    e.estadoLista = CDSCadastro->State();
    e.estadoItens = CDSItens->State();
    e.registros = CDSCadastro->Active() ? CDSCadastro->RecordCount() : 0;
    e.filtro = Rules().FiltroAtivo();
    e.marcados = MovVendaDavRules::Marcados(*CDSCadastro);
    e.situacao = textoCampo(CDSCadastro, "DAV_SIT");
    e.temNota = !textoCampo(CDSCadastro, "DAV_NTF").isEmpty();
    e.linhasPagina = CDSItens->Active() ? CDSItens->RecordCount() : 0;
    e.devolucao = m_devolucao;
    const QString tela = objectName();
    // The rules ask for permissions by component name through this callback, so the object names
    // given to the widgets matter and cannot be changed freely.
    const HabilitacaoDav h = m_regras->Habilita(
        e, [this, &tela](const QString &componente) { return TFrmCadastro::Permite(&m_dm, tela, componente, 0); });
    // The answer is kept and goes in as e.devolucao on the next call, so the result depends on the
    // previous one as well as on the present facts.
    m_devolucao = h.devolucao;
    MenConferencia->setEnabled(h.conferencia);
    // A tag other than 0 on the search group holds back including, changing and cancelling.
    // BtnConsultaClick sets it to 0 again when a search is made.
    const bool selecaoOciosa = GRBSelecao->property("Tag").toInt() == 0;
    BtnInclui->setEnabled(h.inclui && selecaoOciosa);
    BtnAltera->setEnabled(h.altera && selecaoOciosa);
    BtnExclui->setEnabled(h.cancela && selecaoOciosa);
    BtnImprime->setEnabled(h.imprime);
    BtnMescla->setEnabled(h.mescla);
    BtnGeraVenda->setEnabled(h.geraVenda);
    BtnGrava->setEnabled(h.grava);
    BtnCancela->setEnabled(h.cancelaEdicao);
    PnlCabecalho->setEnabled(h.cabecalho);
    TabOutras->setEnabled(h.outras);
    GrbCodBarra->setEnabled(h.codigoBarras);
    const bool emLinha = editandoItem();
    BtnItensInclui->setEnabled(h.itemInclui && !emLinha);
    // A line can be cancelled from the product page alone, whatever the rules allow, since on the
    // other pages the grid shows cancelled lines or is out of sight.
    BtnItensExclui->setEnabled(h.itemCancela && !emLinha && PagItens->currentWidget() == TabItens);
    BtnItensGrava->setEnabled(h.itemGrava);
    BtnItensCancela->setEnabled(h.itemCancelaEdicao);
    // An open line must be saved or cancelled before the DAV can be, so the header, the code entry
    // and the DAV's own save and cancel are closed meanwhile. With the focus in the code field
    // just the last two are closed.
    if (emLinha) {
        BtnGrava->setEnabled(false);
        BtnCancela->setEnabled(false);
        PnlCabecalho->setEnabled(false);
        GrbCodBarra->setEnabled(false);
    } else if (EdtCodBarra->hasFocus()) {
        BtnGrava->setEnabled(false);
        BtnCancela->setEnabled(false);
    }
    mostraSelecao();
}

void TFrmMovVendaDAV::mostraSelecao()
{
    const Currency total = MovVendaDavRules::TotalSelecao(*CDSCadastro);
    // The label shows the sum of the marked DAVs and stays hidden while that sum is zero, as it is
    // with no mark.
    PnlSelecao->setVisible(total != Currency());
    PnlSelecao->setText(QStringLiteral("Seleção: ") + FormatFloat(QStringLiteral(",0.00"), total));
}

void TFrmMovVendaDAV::mostraCabecalho()
{
    // A DAV being inserted counts as present even if the dataset still reports itself empty;
    // otherwise the combos would be blank while it is typed.
    const bool ativo = CDSCadastro->Active() && (!CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert);
    // The row is found by the stored code, and a code that is not in the list gives -1, which
    // leaves the combo without a selection. The blocker keeps this filling from emitting signals.
    const auto poe = [&](QComboBox *c, const char *campo) {
        const QSignalBlocker b(c);
        c->setCurrentIndex(ativo ? c->findData(textoCampo(CDSCadastro, campo)) : -1);
    };
    poe(DBCTipoColaborador, "DAV_TPC");
    poe(DBCTipo, "DAV_FRM");
    poe(DBCbxPauta, "DAV_VAV");
    poe(DBCForma, "DAV_FPA");
    const auto dinheiro = [&](const char *campo) {
        return FormatFloat(QStringLiteral(",0.00"), valorCampo(CDSCadastro, campo));
    };
    LblTotalProdutos->setText(dinheiro("DAV_TOP"));
    LblAcrescimo->setText(dinheiro("DAV_ACR"));
    LblDesconto->setText(dinheiro("DAV_DES"));
    LblTotal->setText(dinheiro("DAV_TOT"));
    // DAV_DTF serves for the end of a DAV of either kind, so its caption follows the situation.
    LblFinalizacao->setText(textoCampo(CDSCadastro, "DAV_SIT") == QLatin1String("C") ? QStringLiteral("Cancelado")
                                                                                     : QStringLiteral("Finalizado"));
    // The document reads formatted by its kind outside its own field.
    if (ativo && !DBEColaborador->hasFocus()) {
        const QString doc = textoCampo(CDSCadastro, "DAV_INC");
        // The formatted text goes into the box alone, with its signals blocked, while the field
        // keeps its own value. Outside an edit the bound editor is left as it is.
        if (editando()) {
            const QString tipo = MovVendaDavRules::TipoDocumento(doc, textoCampo(CDSCadastro, "DAV_TPC"));
            const QSignalBlocker b(DBEColaborador);
            DBEColaborador->setText(FormataCPFCNPJ(tipo, doc));
        }
    }
}

void TFrmMovVendaDAV::avisoPendente(const QString &funcao)
{
    Messages::information(funcao + QStringLiteral(": esta função ainda não está disponível nesta versão do sistema."));
}

void TFrmMovVendaDAV::focaCampo(CampoDav campo)
{
    // The discount is on another tab, which has to come to the front before its editor can take
    // the focus.
    switch (campo) {
    case CampoDav::Cliente: DBEColaborador->setFocus(); break;
    case CampoDav::Condicao: DBECondicaoPagto->setFocus(); break;
    case CampoDav::Desconto:
        PagItens->setCurrentWidget(TabOutras);
        DBEPercDesconto->setFocus();
        break;
    case CampoDav::Nenhum: break;
    }
}

void TFrmMovVendaDAV::liberaSeAlterando()
{
    // Three conditions together mean that a reservation is held: the records object exists, the
    // DAV is in a change and not an insert, and BtnAlteraClick has set the flag. The code is read
    // from the row, so this has to run before the edit is closed.
    if (m_registros && CDSCadastro->State() == dsEdit && mControleEstado == 1) {
        const int cod = CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
        // The flag falls before the release, so the destructor that follows closeEvent finds
        // nothing left to free and does not release the DAV a second time.
        mControleEstado = 0;
        m_registros->LiberaDAV(cod);
    }
}

void TFrmMovVendaDAV::BtnConsultaClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pending changes are dropped before the list is read again, so this must not be called while
    // there is typed work to keep.
    CDSCadastro->CancelUpdates();
    QVariantMap params;
    const QString sql = m_regras->SQLPesquisa(filtro(), params);
    // The set of parameters varies with the filter, so those of the previous search are removed.
    // Without this a search by date followed by one without dates would leave the old values
    // behind.
    CDSCadastro->ClearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    QApplication::restoreOverrideCursor();
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(sql);
    // The mark title goes back to its starting text, from which DBGPesquisaTitleClick toggles the
    // next time.
    m_tituloSelecao = QStringLiteral("S");
    // The line datasets are normally open since FormCreate. This repeats its linking for one that
    // is still closed, which happens when the list could not be opened then.
    for (TClientDataSet *ds : {CDSItens, CDSDevolucao})
        if (!ds->Active() && CDSCadastro->Active()) {
            ds->SetMasterSource(CDSCadastro, QStringLiteral("DAV_COD"), QStringLiteral("DAI_DAV"));
            ds->Open();
            m_regras->PreparaItens(*ds, ds == CDSDevolucao);
        }
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    PagPrincipal->setCurrentWidget(TabPesquisa);
    DBGPesquisa->setFocus();
    PagItens->setCurrentWidget(TabItens);
    DSCadastroStateChange();
    HabilitaBotoes();
}

void TFrmMovVendaDAV::DBGPesquisaCellClick(const QModelIndex &index)
{
    const TField *f = DBGPesquisa->ColumnField(index.column());
    // A click counts as a mark in the SELECAO column alone, and not while a DAV is being edited,
    // because marking works on the same dataset that holds the edit.
    if (!f || f->FieldName().compare(QLatin1String("SELECAO"), Qt::CaseInsensitive) != 0 || editando())
        return;
    MovVendaDavRules::MarcaSelecao(*CDSCadastro);
    HabilitaBotoes();
}

void TFrmMovVendaDAV::DBGPesquisaTitleClick(int column)
{
    const TField *f = DBGPesquisa->ColumnField(column);
    if (f && f->FieldName().compare(QLatin1String("SELECAO"), Qt::CaseInsensitive) == 0) {
        if (editando())
            return;
        // The title is also the state of the toggle: MarcaTodos receives the present one, marks
        // accordingly and returns the one to show next.
        m_tituloSelecao = MovVendaDavRules::MarcaTodos(*CDSCadastro, m_tituloSelecao);
        QList<TColumn> colunas = DBGPesquisa->Columns();
        colunas[column].Title = m_tituloSelecao;
        DBGPesquisa->SetColumns(colunas);
        HabilitaBotoes();
        return;
    }
    TFrmCadastro::DBGPesquisaTitleClick(column);
}

void TFrmMovVendaDAV::BtnIncluiClick()
{
    // A new DAV has no row in the database to reserve, so the flag is cleared and neither a cancel
    // nor a close will try to release one.
    mControleEstado = 0;
    TFrmCadastro::BtnIncluiClick();
    PagItens->setCurrentWidget(TabItens);
    mostraCabecalho();
    (m_regras->Motivo() == 1 ? DBEVendedor : DBEColaborador)->setFocus();
}

void TFrmMovVendaDAV::BtnAlteraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // A printed DAV is refused from the value in the list, before the reservation is tried, so
    // there is nothing to give back on this way out.
    if (CDSCadastro->FieldByName(QStringLiteral("DAV_COV"))->AsInteger() > 0) {
        Messages::information(QStringLiteral("Dav já impresso, não é permitido alterar, favor verificar!"));
        DBGPesquisa->setFocus();
        return;
    }
    const int cod = CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    Result<bool> reserva(false);
    try {
        // The total shown in the list goes along so that ReservaDAV can tell whether the row is
        // out of date. An exception or a refusal ends here with the dataset still browsing.
        reserva = m_registros->ReservaDAV(cod, valorCampo(CDSCadastro, "DAV_TOT"));
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!reserva) {
        Messages::information(reserva.message());
        return;
    }
    // The result has two answers: reserva itself says whether this station holds the DAV, and its
    // value says whether the list is stale. A reservation can succeed and still ask for a fresh
    // read.
    if (reserva.value()) {
        // Saved elsewhere since the list was read: the list again, on the same DAV.
        CDSCadastro->Refresh();
        CDSCadastro->Locate(QStringLiteral("DAV_COD"), cod);
    }
    // The reservation is already committed, so the flag is raised before the edit starts; from
    // then on closing the screen finds it and frees the DAV.
    mControleEstado = 1;
    TFrmCadastro::BtnAlteraClick();
    if (editando()) {
        // A failure while the line rules prepare for the change is shown, and the edit that has
        // already begun stays open for the operator.
        try {
            m_itens->EntraEdicao();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    }
    PagItens->setCurrentWidget(TabItens);
    mostraCabecalho();
    (m_regras->Motivo() == 1 ? DBEVendedor : DBEColaborador)->setFocus();
}

void TFrmMovVendaDAV::BtnGravaClick()
{
    if (!editando())
        return;
    // The field being left writes its value first.
    if (QWidget *f = focusWidget(); f && f != BtnGrava)
        BtnGrava->setFocus();
    // ValidaGravacao changes foco to the field it objects to. A refusal shows the text first and
    // then moves the focus, so the cursor is in place when the message closes.
    CampoDav foco = CampoDav::Nenhum;
    Result<void> valida;
    try {
        valida = m_regras->ValidaGravacao(*CDSCadastro, foco);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!valida) {
        Messages::information(valida.message());
        focaCampo(foco);
        return;
    }
    MarcaCamposObrigatorios(this);
    // State and code are read before the save, because Grava may leave the dataset in another
    // state, while the failure branch and the final Locate still depend on both.
    const bool novo = CDSCadastro->State() == dsInsert;
    const int cod = CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    Result<void> gravou;
    // The outcomes differ in what happens to the typed data. EAbort returns to the open DAV; any
    // other exception gives the DAV back and searches again, which drops the edit; a refusal that
    // comes as a Result shows a warning and keeps the DAV open, unless the dataset is already
    // browsing.
    try {
        gravou = m_regras->Grava(*CDSCadastro, *CDSItens, CDSDevolucao, novo);
    } catch (const EAbort &) {
        // A required field: its box was shown by the post.
        return;
    } catch (const std::exception &) {
        Messages::caughtError();
        mControleEstado = 0;
        // A new DAV was not reserved by this station, so there is nothing to release after a
        // failed insert.
        if (!novo) {
            try {
                m_registros->LiberaDAV(cod);
            } catch (const std::exception &) {
                Messages::caughtError();
            }
        }
        BtnConsultaClick();
        return;
    }
    if (!gravou) {
        Messages::warning(gravou.message());
        // Refused by the database: the DAV stays in the editor as typed for F8 again.
        if (CDSCadastro->State() != dsBrowse)
            return;
    }
    mControleEstado = 0;
    // The search rebuilds the list under the present filter and loses the position, so the DAV is
    // looked up again by its code. If the filter leaves it out, Locate does not find it.
    BtnConsultaClick();
    CDSCadastro->Locate(QStringLiteral("DAV_COD"), cod);
}

void TFrmMovVendaDAV::BtnCancelaClick()
{
    // Both values are taken before the base cancels: afterwards the state is browse and the
    // current row need no longer be the DAV that was being changed.
    const bool alterando = CDSCadastro->State() == dsEdit && mControleEstado == 1;
    const int cod = alterando ? CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger() : 0;
    TFrmCadastro::BtnCancelaClick();
    // If the dataset is not browsing now, the cancel did not go through. The edit goes on, so the
    // reservation and the flag stay as they are.
    if (CDSCadastro->State() == dsBrowse) {
        if (alterando) {
            mControleEstado = 0;
            try {
                m_registros->LiberaDAV(cod);
            } catch (const std::exception &) {
                Messages::caughtError();
            }
        }
        PagItens->setCurrentWidget(TabItens);
    }
    HabilitaBotoes();
}

void TFrmMovVendaDAV::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || editando())
        return;
    // PodeCancelar may refuse without a text, and then the command ends without a message box.
    const Result<void> pode = m_regras->PodeCancelar();
    if (!pode) {
        if (!pode.message().isEmpty())
            Messages::information(pode.message());
        return;
    }
    if (!Messages::confirm(QStringLiteral("Confirma o cancelamento?")))
        return;
    const int cod = CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    try {
        // The reservation comes after the question, so the DAV is not held while the confirmation
        // waits on the screen. Its value is not looked at: a different total does not stop a
        // cancellation.
        const Result<bool> reserva = m_registros->ReservaDAV(cod, valorCampo(CDSCadastro, "DAV_TOT"));
        if (!reserva) {
            Messages::information(reserva.message());
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PagPrincipal->setCurrentWidget(TabPesquisa);
        m_registros->CancelaDAV(cod, Relogio::hoje());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        // The exception may have come before or after the wait cursor was set, so the loop removes
        // as many as there are, none included.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Messages::caughtError();
    }
    BtnConsultaClick();
    DBGPesquisa->setFocus();
}

bool TFrmMovVendaDAV::InformaOperador(const QString &titulo)
{
    TFrmInformaOperador dialogo(this, m_dm, QStringLiteral("S"));
    dialogo.setWindowTitle(titulo);
    // Closing the dialog in any way other than accepting it counts as a refusal.
    return Messages::execModal(&dialogo) == QDialog::Accepted;
}

void TFrmMovVendaDAV::DBEColaboradorExit()
{
    if (!editando())
        return;
    // The box may hold the formatted document, so it is reduced before the comparison. Leaving the
    // field with the same document then writes nothing and does not disturb the record.
    const QString doc = SomenteNumeros(DBEColaborador->text());
    if (textoCampo(CDSCadastro, "DAV_INC") != doc)
        CDSCadastro->FieldByName(QStringLiteral("DAV_INC"))->SetAsString(doc);
    // The type follows the document, with the present DAV_TPC as the second input. An empty
    // document leaves the chosen type alone.
    const QString tipo = MovVendaDavRules::TipoDocumento(doc, textoCampo(CDSCadastro, "DAV_TPC"));
    if (!doc.isEmpty() && tipo != textoCampo(CDSCadastro, "DAV_TPC"))
        CDSCadastro->FieldByName(QStringLiteral("DAV_TPC"))->SetAsString(tipo);
    // A failed search shows its error and returns, so the client register opens just when the
    // search ran and found nobody.
    bool achou = true;
    try {
        achou = m_regras->ProcuraCliente(*CDSCadastro, tipo, doc);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    mostraCabecalho();
    if (!achou)
        BtnClienteClick();
}

void TFrmMovVendaDAV::BtnClienteClick()
{
    if (!editando())
        return;
    const QString doc = SomenteNumeros(DBEColaborador->text());
    const auto limpaTelefones = [this] {
        for (const char *c : {"CLI_DDD", "CLI_FON", "CLI_DDC", "CLI_CEL"})
            atribuiCampo(CDSCadastro, c, QVariant());
    };
    std::unique_ptr<TFrmCadastro> escolha;
    // With the payment form "6 - Folha" the buyer is looked up in the sellers' register, and
    // further down its FUN_ columns are copied to the client's columns of the DAV.
    const bool folha = textoCampo(CDSCadastro, "DAV_FPA") == QLatin1String("6");
    if (folha) {
        TParametro p;
        p.AOwner = this;
        p.Modal = true;
        p.Parametro = QStringLiteral("S");
        // If that screen is not registered, escolha stays null and the method goes on as if
        // nothing had been chosen.
        if (TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadVendedor")))
            escolha = EscolheNoCadastro(QStringLiteral("TFrmCadVendedor"), p);
    } else {
        escolha = EscolheNoCadastro(QStringLiteral("TFrmCadCliente"), this, doc, "DAV: sem o cadastro de clientes");
    }
    if (escolha) {
        if (folha) {
            atribuiCampo(CDSCadastro, "DAV_TPC", campoEscolhido(*escolha, "FUN_TIP"));
            atribuiCampo(CDSCadastro, "DAV_INC", campoEscolhido(*escolha, "FUN_INF"));
            atribuiCampo(CDSCadastro, "CLI_RAZ", campoEscolhido(*escolha, "FUN_NOM"));
            // No phone is copied from the sellers' register, so the four phone columns are
            // emptied; otherwise those of the previous client would stay beside the new name.
            limpaTelefones();
        } else {
            atribuiCampo(CDSCadastro, "DAV_TPC", campoEscolhido(*escolha, "CLI_TIP"));
            atribuiCampo(CDSCadastro, "DAV_INC", campoEscolhido(*escolha, "CLI_INF"));
            for (const char *c : {"CLI_RAZ", "CLI_DDD", "CLI_FON"})
                atribuiCampo(CDSCadastro, c, campoEscolhido(*escolha, c));
            // The second phone pair is not copied from the choice and is emptied for the same
            // reason.
            atribuiCampo(CDSCadastro, "CLI_DDC", QVariant());
            atribuiCampo(CDSCadastro, "CLI_CEL", QVariant());
        }
        mostraCabecalho();
        DBEObs->setFocus();
        return;
    }
    // Nothing was chosen. With payment form "1", or with a document in the box, name, type,
    // document and phones are cleared so that no half-identified client remains. With another form
    // and an empty box just the focus returns to the field.
    if (textoCampo(CDSCadastro, "DAV_FPA") == QLatin1String("1") || !doc.isEmpty()) {
        for (const char *c : {"CLI_RAZ", "DAV_TPC", "DAV_INC"})
            atribuiCampo(CDSCadastro, c, QVariant());
        limpaTelefones();
        mostraCabecalho();
        return;
    }
    DBEColaborador->setFocus();
}

void TFrmMovVendaDAV::DBEVendedorExit()
{
    if (!editando())
        return;
    // Blank text or text that is no number is searched as 0. When no seller is found the register
    // opens, and when the search fails the error is shown and the focus is left alone.
    bool achou = false;
    try {
        achou = m_regras->ProcuraVendedor(*CDSCadastro, DBEVendedor->text().trimmed().toInt());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!achou)
        BtnVendedorClick();
}

void TFrmMovVendaDAV::BtnVendedorClick()
{
    if (!editando())
        return;
    std::unique_ptr<TFrmCadastro> escolha;
    if (TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadVendedor"))) {
        TParametro p;
        p.AOwner = this;
        p.Modal = true;
        p.Parametro = QStringLiteral("S");
        escolha = EscolheNoCadastro(QStringLiteral("TFrmCadVendedor"), p);
    }
    if (!escolha) {
        DBEVendedor->setFocus();
        return;
    }
    // Code and name are written together, because FUN_NOM is what the read-only editor shows for
    // DAV_FUN and would otherwise still name the former seller.
    atribuiCampo(CDSCadastro, "DAV_FUN", campoEscolhido(*escolha, "FUN_COD").toInt());
    atribuiCampo(CDSCadastro, "FUN_NOM", campoEscolhido(*escolha, "FUN_NOM"));
    DBCTipo->setFocus();
}

void TFrmMovVendaDAV::DBECondicaoPagtoExit()
{
    if (!editando())
        return;
    const QString codigo = DBECondicaoPagto->text().trimmed();
    // With no condition and a zero discount percentage there is nothing to look up, so just the
    // name is cleared. When DAV_PDE is not zero, even a blank code goes on to ProcuraCondicao, as
    // 0.
    if ((codigo.isEmpty() || codigo.toInt() == 0) && valorCampo(CDSCadastro, "DAV_PDE") == Currency()) {
        atribuiCampo(CDSCadastro, "CDP_NOM", QVariant());
        return;
    }
    bool achou = false;
    try {
        // mCondEntrada and mCondForma are the condition and the payment form as they stood when
        // the field got the focus. eventFilter records them, and ProcuraCondicao receives them
        // beside the new code.
        achou = m_regras->ProcuraCondicao(*CDSCadastro, codigo.toInt(), mCondEntrada, mCondForma);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!achou) {
        BtnCondicaoClick();
        return;
    }
    // The surcharge and discount are worked out again, since the condition just found is part of
    // the header they depend on.
    totais();
}

void TFrmMovVendaDAV::BtnCondicaoClick()
{
    if (!editando())
        return;
    std::unique_ptr<TFrmCadastro> escolha;
    if (TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadCondicaoPagto"))) {
        TParametro p;
        p.AOwner = this;
        p.Modal = true;
        // The register is opened for the price type of the DAV: "A" for wholesale, and "V" for
        // retail or for a DAV without a type.
        p.Parametro =
            textoCampo(CDSCadastro, "DAV_VAV") == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("V");
        escolha = EscolheNoCadastro(QStringLiteral("TFrmCadCondicaoPagto"), p);
    }
    if (!escolha) {
        DBECondicaoPagto->setFocus();
        return;
    }
    atribuiCampo(CDSCadastro, "DAV_CDP", campoEscolhido(*escolha, "CDP_COD").toInt());
    atribuiCampo(CDSCadastro, "CDP_NOM", campoEscolhido(*escolha, "CDP_NOM"));
    // A condition may bring its own payment form: a CDP_FLJ of 4 sets DAV_FPA to "4", the credit
    // plan row of the combo. Zero, or text that is no number, leaves the form already chosen.
    const int flj = campoEscolhido(*escolha, "CDP_FLJ").toInt();
    if (flj > 0)
        atribuiCampo(CDSCadastro, "DAV_FPA", QString::number(flj));
    totais();
    DBCForma->setFocus();
}

void TFrmMovVendaDAV::PagItensChange()
{
    const bool cancelados = PagItens->currentWidget() == TabProdutoCanc;
    // The third page has no lines, so the grid, the filter and the totals stay as the last item
    // page left them.
    if (PagItens->currentWidget() == TabOutras)
        return;
    // One grid serves both item pages.
    QWidget *pagina = cancelados ? TabProdutoCanc : TabItens;
    // A widget has one parent, so the grid moves to the page being shown. setParent hides a
    // widget, which is why show() has to follow.
    if (DBGItens->parentWidget() != pagina) {
        DBGItens->setParent(pagina);
        pagina->layout()->addWidget(DBGItens);
        DBGItens->show();
    }
    CDSItens->SetFilter(MovVendaDavRules::FiltroPagina(cancelados));
    CDSItens->SetFiltered(true);
    // CalculaTotais is handed CDSItens with its filter on. Here that filter admits the lines of
    // the product page; on the cancelled page the same call would add up the wrong ones.
    if (!cancelados)
        MovVendaDavRules::CalculaTotais(*CDSCadastro, *CDSItens);
    HabilitaBotoes();
}

bool TFrmMovVendaDAV::eventFilter(QObject *watched, QEvent *event)
{
    // The values at the moment of entry are recorded so that the exit handler can tell what
    // changed. The combo's row plus 1 is the form's code: row 0 gives 1, and no selection gives 0.
    if (watched == DBECondicaoPagto && event->type() == QEvent::FocusIn) {
        mCondEntrada = DBECondicaoPagto->text().trimmed().toInt();
        mCondForma = DBCForma->currentIndex() + 1;
    }
    if (event->type() == QEvent::FocusIn && m_itens) {
        if (watched == EdtCodBarra && editando()) {
            if (textoCampo(CDSCadastro, "DAV_FUN").toInt() <= 0) {
                // The message is queued to run after this focus event has finished. A modal box
                // opened inside it would take the focus away while Qt is still giving it.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        Messages::information(QStringLiteral("Favor informar o vendedor!"));
                        DBEVendedor->setFocus();
                    },
                    Qt::QueuedConnection);
            } else {
                // The cursor goes behind the text already there, such as a first digit passed on
                // from the grid, so that typing continues it. Save and cancel are closed, in line
                // with what HabilitaBotoes does for this field.
                EdtCodBarra->setCursorPosition(EdtCodBarra->text().size());
                BtnGrava->setEnabled(false);
                BtnCancela->setEnabled(false);
            }
        } else if (watched == DBEDesconto) {
            // The discount and the surcharge share mVlrEntrada. That works because one of them has
            // the focus at a time and each overwrites the value on entry.
            mVlrEntrada = valorCampo(CDSCadastro, "DAV_DES");
        } else if (watched == DBEAcrescimo) {
            mVlrEntrada = valorCampo(CDSCadastro, "DAV_ACR");
        } else if (watched == DBEProduto) {
            mProdutoEntrada = textoCampo(CDSItens, "PRO_CCP");
        } else if (watched == DBEPauta) {
            mPautaEntrada = textoCampo(CDSCadastro, "DAV_EPT").toInt();
        } else {
            // Entering a size field assigns the price of that size to the open line. Sizes count
            // from 1, so DBEGrade[0] asks for size 1 and DBEGrade[13] for size 14.
            for (int i = 0; i < 14; ++i)
                if (watched == DBEGrade[size_t(i)] && editandoItem()) {
                    m_itens->AtribuiPrecoTamanho(i + 1);
                    mostraItem();
                }
        }
    }
    if (event->type() == QEvent::FocusOut && watched == EdtCodBarra && m_itens)
        saiCodigoBarras();
    // The event goes on to the base class in every case, as this filter just takes note of focus
    // changes.
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmMovVendaDAV::FormKeyDown(QKeyEvent *event)
{
    // The tests run from the most particular to the most general: the code field, the open line,
    // the two grids, the keys shared with the line buttons, the DAV's own commands and at last the
    // base class. A key taken by an earlier test does not reach the later ones.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool esc = event->key() == Qt::Key_Escape;
    if (EdtCodBarra->hasFocus() && (enter || esc)) {
        // The barcode field keeps Enter and Esc to itself.
        event->accept();
        if (enter)
            EdtCodBarraEnter();
        else if (PagItens->currentWidget() == TabOutras)
            DBEPercAcrescimo->setFocus();
        else
            DBGItens->setFocus();
        return;
    }
    if (EdtCodBarra->hasFocus() && event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier && editando()
        && !editandoItem()) {
        // The save is greyed only while the field has the focus: F8 leaves it (which enables the
        // save again) and saves, as it does from any other field of the DAV.
        if (PagItens->currentWidget() == TabOutras)
            DBEPercAcrescimo->setFocus();
        else
            DBGItens->setFocus();
    }
    // Esc cancels the line while the focus is in the product field, the first one of the panel. In
    // the other fields of the line it goes on to the tests below.
    if (esc && editandoItem() && DBEProduto->hasFocus()) {
        event->accept();
        BtnItensCancelaClick();
        return;
    }
    // A scanner types as a keyboard does, so a digit arriving at the line grid begins a code. The
    // focus moves first and the digit is then set as the text: for a code 789 typed on the grid,
    // the "7" is placed here and "89" arrives in the field.
    if (DBGItens->hasFocus() && editando() && !editandoItem() && event->modifiers() == Qt::NoModifier
        && event->text().size() == 1 && event->text().at(0).isDigit() && GrbCodBarra->isEnabled()) {
        event->accept();
        EdtCodBarra->setFocus();
        EdtCodBarra->setText(event->text());
        return;
    }
    if (DBGPesquisa->hasFocus() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier
        && PagPrincipal->currentWidget() == TabPesquisa && CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        // The space bar marks the row the list stands on, as a click on its selection cell: a till
        // with a scanner and no mouse marks the DAV it sells.
        event->accept();
        if (!editando()) {
            MovVendaDavRules::MarcaSelecao(*CDSCadastro);
            HabilitaBotoes();
        }
        return;
    }
    if (event->modifiers() == Qt::NoModifier) {
        // F2, F4 and F8 serve both the DAV and its lines. The DAV's button has priority while it
        // can be used; when it is closed or hidden the key goes to the line's button. With a line
        // open, HabilitaBotoes closes BtnGrava, so F8 saves the line.
        const auto ativo = [](QWidget *w) { return w->isEnabled() && w->isVisible(); };
        QPushButton *item = nullptr;
        switch (event->key()) {
        case Qt::Key_F2: item = ativo(BtnInclui) ? nullptr : BtnItensInclui; break;
        case Qt::Key_F4: item = ativo(BtnExclui) ? nullptr : BtnItensExclui; break;
        case Qt::Key_F8: item = ativo(BtnGrava) ? nullptr : BtnItensGrava; break;
        case Qt::Key_F11:
            if (ativo(GrbCodBarra)) {
                event->accept();
                EdtCodBarra->setFocus();
                return;
            }
            break;
        default: break;
        }
        // When neither button can be used the key is not taken here and goes on to the base class.
        if (item && ativo(item)) {
            event->accept();
            item->click();
            return;
        }
    }
    if (event->modifiers() == Qt::NoModifier) {
        QPushButton *botao = nullptr;
        switch (event->key()) {
        case Qt::Key_F6: botao = BtnMescla; break;
        case Qt::Key_F7: botao = BtnGeraVenda; break;
        case Qt::Key_F9: botao = BtnImprime; break;
        case Qt::Key_F10: botao = BtnOutros; break;
        default: break;
        }
        if (botao) {
            // The key is taken even when the button is closed, so a disabled F6, F7, F9 or F10
            // does nothing instead of reaching the base class.
            event->accept();
            if (botao->isEnabled() && botao->isVisible()) {
                // A pending field exit runs first; a field that keeps the focus stops the command.
                botao->setFocus();
                if (botao->hasFocus() || !isActiveWindow())
                    botao->click();
            }
            return;
        }
    }
    TFrmCadastro::FormKeyDown(event);
}

void TFrmMovVendaDAV::closeEvent(QCloseEvent *event)
{
    // The DAV is released while the dataset is still in edit, a state that liberaSeAlterando
    // requires. A failure is shown and the close continues.
    try {
        liberaSeAlterando();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    TFrmCadastro::closeEvent(event);
}

void TFrmMovVendaDAV::montaItens(QVBoxLayout *raiz)
{
    // The price list of a DAV, beside the kind.
    PnlListaPauta = new QWidget(PnlCabecalho);
    PnlListaPauta->setObjectName(QStringLiteral("PnlListaPauta"));
    auto *lpl = new QHBoxLayout(PnlListaPauta);
    lpl->setContentsMargins(0, 0, 0, 0);
    lpl->addWidget(new QLabel(QStringLiteral("Pauta"), PnlListaPauta));
    DBEPauta = editorDav(PnlListaPauta, CDSCadastro, "DBEPauta", "DAV_EPT");
    BtnPauta = new QToolButton(PnlListaPauta);
    BtnPauta->setObjectName(QStringLiteral("BtnPauta"));
    BtnPauta->setText(QStringLiteral("..."));
    DBTPauta = editorDav(PnlListaPauta, CDSCadastro, "DBTPauta", "EPT_NOM", true);
    lpl->addWidget(DBEPauta);
    lpl->addWidget(BtnPauta);
    lpl->addWidget(DBTPauta);
    // rowCount() is the first row below those of dispoeCabecalho, so the price list gets a line of
    // its own across the eight columns.
    if (auto *cab = qobject_cast<QGridLayout *>(PnlCabecalho->layout()))
        cab->addWidget(PnlListaPauta, cab->rowCount(), 0, 1, 8);

    // Code entry.
    GrbCodBarra = new QGroupBox(QStringLiteral("F11-Código de barras"), TabCadastro);
    GrbCodBarra->setObjectName(QStringLiteral("GrbCodBarra"));
    auto *lc = new QHBoxLayout(GrbCodBarra);
    EdtCodBarra = new QLineEdit(GrbCodBarra);
    EdtCodBarra->setObjectName(QStringLiteral("EdtCodBarra"));
    RbInclusao = new QRadioButton(QStringLiteral("Inclusão"), GrbCodBarra);
    RbInclusao->setObjectName(QStringLiteral("RbInclusao"));
    RbInclusao->setChecked(true);
    RbEstorno = new QRadioButton(QStringLiteral("Estorno"), GrbCodBarra);
    RbEstorno->setObjectName(QStringLiteral("RbEstorno"));
    BtnRFID = botaoDav(GrbCodBarra, "BtnRFID", QStringLiteral("RFID"));
    lc->addWidget(EdtCodBarra, 1);
    lc->addWidget(RbInclusao);
    lc->addWidget(RbEstorno);
    lc->addWidget(BtnRFID);
    // The code entry goes in at the place of the item pages and pushes them down, which puts it
    // between the header and the lines.
    raiz->insertWidget(raiz->indexOf(PagItens), GrbCodBarra);
    // Choosing between inclusion and reversal takes the focus from the code field, so it is handed
    // back and the next code can be scanned at once.
    for (QRadioButton *r : {RbInclusao, RbEstorno})
        connect(r, &QRadioButton::clicked, this, [this] { EdtCodBarra->setFocus(); });
    connect(BtnRFID, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnRFIDClick);

    // The item panel: product, quantity or sizes, price and total.
    PnlCadItens = new QWidget(TabCadastro);
    PnlCadItens->setObjectName(QStringLiteral("PnlCadItens"));
    auto *li = new QGridLayout(PnlCadItens);
    DBEProduto = editorDav(PnlCadItens, CDSItens, "DBEProduto", "PRO_CCP");
    BtnProduto = new QToolButton(PnlCadItens);
    BtnProduto->setObjectName(QStringLiteral("BtnProduto"));
    BtnProduto->setText(QStringLiteral("..."));
    DBTProduto = editorDav(PnlCadItens, CDSItens, "DBTProduto", "PRO_NOM", true);
    PnlQtdade = new QWidget(PnlCadItens);
    PnlQtdade->setObjectName(QStringLiteral("PnlQtdade"));
    auto *lq = new QHBoxLayout(PnlQtdade);
    lq->setContentsMargins(0, 0, 0, 0);
    DBEQtdade = editorDav(PnlQtdade, CDSItens, "DBEQtdade", "DAI_QTD");
    lq->addWidget(DBEQtdade);
    DBEPrecoUnitario = editorDav(PnlCadItens, CDSItens, "DBEPrecoUnitario", "DAI_PRU");
    DBCSubTotal = editorDav(PnlCadItens, CDSItens, "DBCSubTotal", "SUBTOTAL", true);
    li->addWidget(new QLabel(QStringLiteral("Produto"), PnlCadItens), 0, 0);
    li->addWidget(DBEProduto, 0, 1);
    li->addWidget(BtnProduto, 0, 2);
    li->addWidget(DBTProduto, 0, 3);
    li->addWidget(new QLabel(QStringLiteral("Qtde"), PnlCadItens), 0, 4);
    li->addWidget(PnlQtdade, 0, 5);
    li->addWidget(new QLabel(QStringLiteral("Unitário"), PnlCadItens), 0, 6);
    li->addWidget(DBEPrecoUnitario, 0, 7);
    li->addWidget(new QLabel(QStringLiteral("Total"), PnlCadItens), 0, 8);
    li->addWidget(DBCSubTotal, 0, 9);
    PnlGradeItens = new QWidget(PnlCadItens);
    PnlGradeItens->setObjectName(QStringLiteral("PnlGradeItens"));
    auto *lg = new QGridLayout(PnlGradeItens);
    lg->setContentsMargins(0, 0, 0, 0);
    // The fourteen size fields take names and columns by number, padded to two digits: index 0 is
    // DBEGrade01 on DAI_Q01 and index 13 is DBEGrade14 on DAI_Q14. The array index is always one
    // below the size.
    for (int i = 0; i < 14; ++i) {
        const QString nn = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        LblGrade[size_t(i)] = new QLabel(PnlGradeItens);
        LblGrade[size_t(i)]->setObjectName(QStringLiteral("LblGrade") + nn);
        auto *e = new TDBEdit(PnlGradeItens);
        e->setObjectName(QStringLiteral("DBEGrade") + nn);
        e->SetDataSource(CDSItens);
        e->SetDataField(QStringLiteral("DAI_Q") + nn);
        e->setMaxLength(3);
        e->setMaximumWidth(44);
        DBEGrade[size_t(i)] = e;
        lg->addWidget(LblGrade[size_t(i)], 0, i);
        lg->addWidget(e, 1, i);
        e->installEventFilter(this);
        // A size left blank is written as 0 so that it enters the sum as a number. The line's
        // quantity is then worked out from the sizes again and the panel refreshed.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!editandoItem())
                return;
            if (e->text().trimmed().isEmpty())
                e->Field()->SetAsInteger(0);
            m_itens->CalculaQuantidadeItem();
            mostraItem();
        });
    }
    li->addWidget(PnlGradeItens, 1, 0, 1, 10);
    raiz->addWidget(PnlCadItens);
    // The panel stays hidden until BtnItensIncluiClick opens a line, and saving or cancelling the
    // line hides it again.
    PnlCadItens->setVisible(false);

    auto *botoes = new QWidget(TabCadastro);
    botoes->setObjectName(QStringLiteral("PnlBotaoItens"));
    auto *lb = new QHBoxLayout(botoes);
    lb->setContentsMargins(0, 0, 0, 0);
    BtnItensInclui = botaoDav(botoes, "BtnItensInclui", QStringLiteral("F2-Inclui"));
    BtnItensExclui = botaoDav(botoes, "BtnItensExclui", QStringLiteral("F4-Cancela"));
    BtnItensGrava = botaoDav(botoes, "BtnItensGrava", QStringLiteral("F8-Grava"));
    BtnItensCancela = botaoDav(botoes, "BtnItensCancela", QStringLiteral("Cancela"));
    for (QPushButton *b : {BtnItensInclui, BtnItensExclui, BtnItensGrava, BtnItensCancela})
        lb->addWidget(b);
    lb->addStretch(1);
    raiz->addWidget(botoes);
    connect(BtnItensInclui, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnItensIncluiClick);
    connect(BtnItensGrava, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnItensGravaClick);
    connect(BtnItensCancela, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnItensCancelaClick);
    connect(BtnItensExclui, &QPushButton::clicked, this, &TFrmMovVendaDAV::BtnItensExcluiClick);
    connect(DBEProduto, &QLineEdit::editingFinished, this, &TFrmMovVendaDAV::DBEProdutoExit);
    connect(BtnProduto, &QToolButton::clicked, this, &TFrmMovVendaDAV::BtnProdutoClick);
    // The quantity typed goes through the same calculation as the sizes, so the line ends up
    // consistent whichever way it was filled.
    connect(DBEQtdade, &QLineEdit::editingFinished, this, [this] {
        if (!editandoItem())
            return;
        m_itens->CalculaQuantidadeItem();
        mostraItem();
    });
    connect(DBEPauta, &QLineEdit::editingFinished, this, &TFrmMovVendaDAV::DBEPautaExit);
    connect(BtnPauta, &QToolButton::clicked, this, &TFrmMovVendaDAV::BtnPautaClick);

    // Surcharge and discount: a percentage left gives the value, a value typed the percentage.
    for (TDBEdit *e : {DBEPercAcrescimo, DBEPercDesconto})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!editando())
                return;
            m_itens->CalculaDescontoAcrescimo();
            mostraCabecalho();
        });
    // Both value editors need the event filter, which records the amount held on entry; the
    // comparison below depends on it.
    for (TDBEdit *e : {DBEAcrescimo, DBEDesconto}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!editando())
                return;
            const Currency valor = valorCampo(CDSCadastro, e == DBEDesconto ? "DAV_DES" : "DAV_ACR");
            // An unchanged amount must not recalculate the percentage, since leaving the field
            // without typing would otherwise alter it by rounding. Storing the new amount also
            // silences the second editingFinished that follows an Enter.
            if (valor == mVlrEntrada)
                return;
            mVlrEntrada = valor;
            // A refusal does not return early: the header and the editor are refreshed first, so
            // the operator reads the message with the value that was really kept already on the
            // screen.
            const Result<void> r =
                e == DBEDesconto ? m_itens->DescontoDigitado(valor) : m_itens->AcrescimoDigitado(valor);
            mostraCabecalho();
            e->Refresh();
            if (!r)
                Messages::information(r.message());
        });
    }
}

// This looks at the lines' dataset, whereas editando() looks at the header's. A line is typed
// inside an open DAV, so both are true then, and handlers for the DAV as a whole must test both.
bool TFrmMovVendaDAV::editandoItem() const
{
    return CDSItens->State() == dsEdit || CDSItens->State() == dsInsert;
}

void TFrmMovVendaDAV::totais()
{
    // The cancelled page is left out because CDSItens is then filtered to other lines. Returning
    // to the product page makes PagItensChange calculate the totals.
    if (PagItens->currentWidget() != TabProdutoCanc)
        m_itens->CalculaDescontoAcrescimo();
    mostraCabecalho();
}

void TFrmMovVendaDAV::focaItem(int foco)
{
    switch (FocoItemDav(foco)) {
    case FocoItemDav::CodigoBarras: EdtCodBarra->setFocus(); break;
    case FocoItemDav::Grade: DBGItens->setFocus(); break;
    case FocoItemDav::Vendedor: DBEVendedor->setFocus(); break;
    case FocoItemDav::Cliente: DBEColaborador->setFocus(); break;
    case FocoItemDav::Pauta: DBEPauta->setFocus(); break;
    case FocoItemDav::Produto: DBEProduto->setFocus(); break;
    case FocoItemDav::Quantidade: DBEQtdade->setFocus(); break;
    case FocoItemDav::Tamanho:
        // The first size open for this product gets the focus, going by what mostraItem enabled,
        // so that method has to run before this one. With no size open the focus stays where it
        // is.
        for (TDBEdit *e : DBEGrade)
            if (e->isEnabled()) {
                e->setFocus();
                break;
            }
        break;
    case FocoItemDav::Nenhum: break;
    }
}

// The size labels and fields of the line under the panel, and the quantity panel.
void TFrmMovVendaDAV::mostraItem()
{
    // Without a line the rules are not asked and all fourteen sizes count as closed.
    const std::array<bool, 14> habilitado =
        CDSItens->Active() && !CDSItens->IsEmpty() ? m_itens->HabilitaCamposGrade() : std::array<bool, 14>{};
    for (int i = 0; i < 14; ++i) {
        // Column names are built with two digits, PRO_G01 to PRO_G14. The converted name is a
        // temporary that lives until the end of this statement, which is long enough for the call
        // that uses it.
        LblGrade[size_t(i)]->setText(
            textoCampo(CDSItens, QStringLiteral("PRO_G%1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1().constData()));
        DBEGrade[size_t(i)]->setEnabled(editandoItem() && habilitado[size_t(i)]);
        DBEGrade[size_t(i)]->Refresh();
    }
    // A line without a size grid, DAI_GRD zero, takes its quantity directly. With a grid the
    // quantity comes from the sizes, so its own panel is closed.
    const bool semGrade = valorCampo(CDSItens, "DAI_GRD").isZero();
    PnlQtdade->setEnabled(semGrade);
    for (TDBEdit *e : {DBEProduto, DBTProduto, DBEQtdade, DBEPrecoUnitario, DBCSubTotal})
        e->Refresh();
}

void TFrmMovVendaDAV::saiCodigoBarras()
{
    // Text that was typed but not confirmed with Enter is dropped on leaving. HabilitaBotoes then
    // opens the save and cancel buttons that were closed while the field had the focus.
    EdtCodBarra->clear();
    HabilitaBotoes();
}

void TFrmMovVendaDAV::EdtCodBarraEnter()
{
    if (!editando())
        return;
    // The product page comes first, so that its filter is on the lines when the code is handled
    // and the new line can be seen.
    PagItens->setCurrentWidget(TabItens);
    // The text is taken and the field emptied before the code is processed, so the field is ready
    // for the next scan even when this one is refused or fails.
    const QString texto = EdtCodBarra->text();
    EdtCodBarra->clear();
    FocoItemDav foco = FocoItemDav::CodigoBarras;
    Result<void> r;
    try {
        r = m_itens->EntraCodigo(
            texto, RbEstorno->isChecked() ? DavItensRules::Modo::Estorno : DavItensRules::Modo::Inclusao, foco);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    mostraCabecalho();
    HabilitaBotoes();
    // A refusal is shown as a product notice, and after it the focus goes where EntraCodigo asked.
    // Unless that changes foco, it returns to the code field for the next scan.
    if (!r && !r.message().isEmpty())
        ExibeAvisoProduto(m_dm.Sistema(), r.message(), 0);
    focaItem(int(foco));
}

void TFrmMovVendaDAV::BtnRFIDClick()
{
    if (!editando())
        return;
    // Whether lines may be added is asked before the reader opens, so the operator does not read a
    // batch of tags that the DAV would then refuse.
    FocoItemDav foco = FocoItemDav::Nenhum;
    if (const Result<void> pode = m_itens->PodeIncluir(foco); !pode) {
        Messages::information(pode.message());
        focaItem(int(foco));
        return;
    }
    PagItens->setCurrentWidget(TabItens);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard takes the wait cursor off at each way out, including the return after the reader
    // is closed without accepting.
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TFrmLeitorRFID leitor(this, m_dm.Conexao(), m_dm.QryPropriedade(), m_servicos, true, QStringLiteral("S"),
                          &m_itens->CDSEpc(), nullptr, false, textoCampo(CDSCadastro, "DAV_TPC"),
                          textoCampo(CDSCadastro, "DAV_INC"));
    if (Messages::execModal(&leitor) != QDialog::Accepted)
        return;
    TClientDataSet &leituras = leitor.Rules().CDSValidas();
    // Each reading enters as a line of its own. A refused one shows its notice and the loop goes
    // on with the next, while an exception ends the loop; the readings already entered are not
    // undone here.
    try {
        for (leituras.First(); !leituras.Eof(); leituras.Next()) {
            EdtCodBarra->setFocus();
            const LeituraRfidDav l{textoCampo(&leituras, "EPC"), textoCampo(&leituras, "CODPRO").toInt(),
                                   textoCampo(&leituras, "CODTAM"), textoCampo(&leituras, "LINHA")};
            const Result<void> r = m_itens->EntraLeitura(l, foco);
            if (!r && !r.message().isEmpty())
                ExibeAvisoProduto(m_dm.Sistema(), r.message(), 0);
        }
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    mostraCabecalho();
    HabilitaBotoes();
    DBGItens->setFocus();
}

void TFrmMovVendaDAV::BtnItensIncluiClick()
{
    if (!editando() || editandoItem())
        return;
    FocoItemDav foco = FocoItemDav::Nenhum;
    PagItens->setCurrentWidget(TabItens);
    // NovaLinha checks and opens the line. When it refuses, nothing on the screen has changed yet,
    // so it is enough to show the text and go to the field it names.
    const Result<void> r = m_itens->NovaLinha(foco);
    if (!r) {
        Messages::information(r.message());
        focaItem(int(foco));
        return;
    }
    BtnItensInclui->setProperty("Tag", 1);
    // The product remembered from the previous line is forgotten, so that typing the same code
    // again is treated as a new entry and looked up.
    mProdutoEntrada.clear();
    // The grid is closed while the line is typed, because moving to another row would leave the
    // open line.
    DBGItens->setEnabled(false);
    PnlCadItens->setVisible(true);
    mostraItem();
    HabilitaBotoes();
    DBEProduto->setFocus();
}

void TFrmMovVendaDAV::DBEProdutoExit()
{
    if (!editandoItem())
        return;
    const QString texto = DBEProduto->text().trimmed();
    // Leaving the field with the product it had on entry changes nothing, so the line keeps a
    // price or sizes already typed. The DAI_PRO test lets the search run when the code is the same
    // but no product has been assigned yet.
    if (texto == mProdutoEntrada && !texto.isEmpty() && !valorCampo(CDSItens, "DAI_PRO").isZero())
        return;
    if (texto.isEmpty())
        return;
    bool buscar = false;
    FocoItemDav foco = FocoItemDav::Produto;
    Result<void> r;
    try {
        r = m_itens->ProdutoDigitado(texto, mProdutoEntrada, buscar, foco);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // The code is read back from the line, since the rules may have stored another form of it than
    // the one typed. It becomes the reference for the next exit from the field.
    mProdutoEntrada = textoCampo(CDSItens, "PRO_CCP");
    mostraItem();
    // The rules ask for the product list through buscar. BtnProdutoClick then takes over, and the
    // focus chosen there is the one that counts.
    if (buscar) {
        BtnProdutoClick();
        return;
    }
    if (!r && !r.message().isEmpty())
        Messages::information(r.message());
    focaItem(int(foco));
}

void TFrmMovVendaDAV::BtnProdutoClick()
{
    if (!editandoItem())
        return;
    int produto = 0;
    bool escolheu = false;
    {
        // The inner block limits the wait cursor to the selection, so it is gone before a message
        // or a return to the field.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        escolheu = m_servicos.selecionaProduto(produto);
    }
    if (!escolheu) {
        DBEProduto->setFocus();
        return;
    }
    FocoItemDav foco = FocoItemDav::Produto;
    try {
        const Result<void> r = m_itens->ProdutoEscolhido(produto, foco);
        if (!r && !r.message().isEmpty())
            Messages::information(r.message());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    mProdutoEntrada = textoCampo(CDSItens, "PRO_CCP");
    mostraItem();
    focaItem(int(foco));
}

void TFrmMovVendaDAV::BtnItensGravaClick()
{
    if (!editandoItem())
        return;
    // The field being left writes its value first.
    if (QWidget *f = focusWidget(); f && f != BtnItensGrava)
        BtnItensGrava->setFocus();
    // Moving the focus ran the exit handler of the field just left, and that one may open messages
    // or the product list. The line is therefore checked again before it is saved.
    if (!editandoItem())
        return;
    FocoItemDav foco = FocoItemDav::Nenhum;
    Result<void> r;
    try {
        r = m_itens->GravaLinha(foco);
    } catch (const std::exception &) {
        BtnItensInclui->setProperty("Tag", 0);
        Messages::caughtError();
        return;
    }
    // A refused line stays open with its panel, as typed, and the focus goes to the field that
    // GravaLinha objects to.
    if (!r) {
        BtnItensInclui->setProperty("Tag", 0);
        Messages::information(r.message());
        focaItem(int(foco));
        return;
    }
    PnlCadItens->setVisible(false);
    DBGItens->setEnabled(true);
    mostraCabecalho();
    HabilitaBotoes();
    DBGItens->setFocus();
    // The next line starts at once; "Cancela" or Esc leaves the loop.
    BtnItensIncluiClick();
}

void TFrmMovVendaDAV::BtnItensCancelaClick()
{
    // The same method closes the panel when the line is no longer open, so the cancel of the
    // dataset is conditional and the clean-up below is not.
    if (editandoItem())
        CDSItens->Cancel();
    BtnItensInclui->setProperty("Tag", 0);
    PnlCadItens->setVisible(false);
    DBGItens->setEnabled(true);
    mostraCabecalho();
    HabilitaBotoes();
    DBGItens->setFocus();
}

void TFrmMovVendaDAV::BtnItensExcluiClick()
{
    // A line is cancelled inside an open DAV and not while another line is being typed, since both
    // use the current row of CDSItens.
    if (!editando() || editandoItem() || !CDSItens->Active() || CDSItens->IsEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("Confirma o cancelamento?")))
        return;
    try {
        m_itens->CancelaLinha();
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // The totals are recalculated after an error as well, so the header agrees with the lines as
    // they stand.
    totais();
    HabilitaBotoes();
}

// Used for a typed code and for a chosen one. A code that InformaPauta does not find opens the
// price list selection, which calls back here with digitada false.
void TFrmMovVendaDAV::pautaEscolhida(int codigo, bool digitada)
{
    bool encontrada = true, avisoProduto = false;
    Result<void> r;
    try {
        r = m_itens->InformaPauta(codigo, digitada, encontrada, avisoProduto);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!encontrada) {
        BtnPautaClick();
        return;
    }
    mostraCabecalho();
    DBEPauta->Refresh();
    DBTPauta->Refresh();
    // The refusal can concern a product of the DAV or the list itself. A product notice leaves the
    // focus alone; a refusal of the list returns to its field so that another one can be given.
    if (!r) {
        if (avisoProduto)
            ExibeAvisoProduto(m_dm.Sistema(), r.message(), 0);
        else if (!r.message().isEmpty())
            Messages::information(r.message());
        if (!avisoProduto)
            DBEPauta->setFocus();
        return;
    }
    if (!digitada)
        DBGItens->setFocus();
}

void TFrmMovVendaDAV::DBEPautaExit()
{
    if (!editando())
        return;
    const int codigo = DBEPauta->text().trimmed().toInt();
    // The same list as on entry is not applied again. A code of 0 does not stop here, so an empty
    // field still reaches pautaEscolhida.
    if (codigo == mPautaEntrada && codigo > 0)
        return;
    pautaEscolhida(codigo, true);
    // The value is read back from the record, not taken from the typed text, because the selection
    // opened on the way may have put another list there.
    mPautaEntrada = textoCampo(CDSCadastro, "DAV_EPT").toInt();
}

void TFrmMovVendaDAV::BtnPautaClick()
{
    if (!editando())
        return;
    int codigo = 0;
    QString situacao;
    const int atual = textoCampo(CDSCadastro, "DAV_EPT").toInt();
    // Leaving the selection without a valid list empties code and name together, even if the DAV
    // had a list before, and the focus stays at the field.
    if (!m_servicos.escolheListaPreco(atual, codigo, situacao) || codigo <= 0) {
        atribuiCampo(CDSCadastro, "DAV_EPT", QVariant());
        atribuiCampo(CDSCadastro, "EPT_NOM", QVariant());
        DBEPauta->Refresh();
        DBTPauta->Refresh();
        DBEPauta->setFocus();
        return;
    }
    pautaEscolhida(codigo, false);
    mPautaEntrada = textoCampo(CDSCadastro, "DAV_EPT").toInt();
}

void TFrmMovVendaDAV::BtnGeraVendaClick()
{
    if (editando() || !CDSCadastro->Active())
        return;
    PagPrincipal->setCurrentWidget(TabPesquisa);
    // The marked DAV is the one that is sold, not the row under the cursor. Locate moves the
    // dataset to it, so the header values read below belong to that DAV; with no mark nothing
    // happens.
    if (!CDSCadastro->Locate(QStringLiteral("SELECAO"), QStringLiteral("X")))
        return;
    const QString modo = m_regras->Modo();
    FbDatabase &db = m_dm.Conexao();
    try {
        if (modo == QLatin1String("N")) {
            // In mode "N" the client's data must be fit for a fiscal note before the items are
            // shown. The validation also reports through cpf that the client is a person, and the
            // operator then has to agree to go on.
            bool cpf = false;
            const Result<void> nota = MovVendaDavItensRules::ValidaNotaFiscal(db, textoCampo(CDSCadastro, "DAV_TPC"),
                                                                              textoCampo(CDSCadastro, "DAV_INC"), cpf);
            if (!nota) {
                // The kind of message box depends on the start of the text, so a change to that
                // wording in the rules changes a warning into plain information here.
                if (nota.message().startsWith(QStringLiteral("Cliente não informado")))
                    Messages::warning(nota.message());
                else
                    Messages::information(nota.message());
                return;
            }
            if (cpf && !Messages::confirm(QStringLiteral("Nota fiscal para cliente CPF! Continuar? ")))
                return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The header values are copied into a structure of their own, so the items dialog receives
        // plain values for them and not the list's current row.
        TFrmMovVendaDavItens::Dav dav;
        dav.DAV_COD = textoCampo(CDSCadastro, "DAV_COD").toInt();
        dav.DAV_SEQ = textoCampo(CDSCadastro, "DAV_SEQ").toLongLong();
        dav.DAV_TPC = textoCampo(CDSCadastro, "DAV_TPC");
        dav.DAV_INC = textoCampo(CDSCadastro, "DAV_INC");
        dav.CLI_RAZ = textoCampo(CDSCadastro, "CLI_RAZ");
        dav.EPT_NOM = textoCampo(CDSCadastro, "EPT_NOM");
        dav.DAV_EPT = textoCampo(CDSCadastro, "DAV_EPT").toInt();
        dav.DAV_ACR = valorCampo(CDSCadastro, "DAV_ACR");
        dav.DAV_DES = valorCampo(CDSCadastro, "DAV_DES");
        if (const TField *f = CDSCadastro->FindField(QStringLiteral("DAV_DTE")); f && !f->IsNull())
            dav.DAV_DTE = f->AsDate();
        // findData gives -1 for a type that is not in the combo, and the maximum turns it into 0,
        // the "CPF" row.
        dav.tipoIndice = std::max(0, DBCTipoColaborador->findData(dav.DAV_TPC));
        TFrmMovVendaDavItens itens(this, m_dm, m_regras->Config(), dav, modo,
                                   MovVendaDavItensRules::CabecalhoVenda(*CDSCadastro, m_regras->Config(), modo),
                                   m_vendaDav, m_vendaNotaDav, m_servicos);
        // The wait cursor covers the construction of the dialog and has to be gone when it opens.
        // The guard is dismissed along with it, or it would remove a cursor it did not set.
        QApplication::restoreOverrideCursor();
        cursor.dismiss();
        // An accepted dialog closes the editor as accepted too, so the result reaches whoever
        // opened this screen. Otherwise the list stays for another choice.
        if (Messages::execModal(&itens) == QDialog::Accepted) {
            done(QDialog::Accepted);
            return;
        }
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    DBGPesquisa->setFocus();
}

void TFrmMovVendaDAV::BtnMesclaClick()
{
    PagPrincipal->setCurrentWidget(TabPesquisa);
    // The guard returns the focus to the list at each way out: after a refusal to confirm, after
    // an error and after the merge.
    auto foco = qScopeGuard([this] { DBGPesquisa->setFocus(); });
    if (!Messages::confirm(QStringLiteral("Deseja mesclar os DAV selecionados?")))
        return;
    const TClientDataSet &caixa = m_dm.CDSCaixa();
    // The operator comes from the open till record, and 0 is passed when there is none.
    const int operador = caixa.Active() && !caixa.IsEmpty() ? textoCampo(&caixa, "CXA_FUN").toInt() : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        const Result<int> r = m_regras->Mescla(*CDSCadastro, *CDSItens, *CDSDevolucao, operador);
        if (!r) {
            // The cursor is restored by hand before a message is shown, and the guard is dismissed
            // so that it does not restore a second time.
            QApplication::restoreOverrideCursor();
            cursor.dismiss();
            if (!r.message().isEmpty())
                Messages::information(r.message());
            return;
        }
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        cursor.dismiss();
        Messages::caughtError();
        return;
    }
    // The merge changes which DAVs exist, so the list is read again; the marks and the position of
    // the old list do not apply any more.
    BtnConsultaClick();
}

void TFrmMovVendaDAV::MenConferenciaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // The check opens on the DAV of the current row and does not need a mark.
    TFrmMovVendaDavConferencia conferencia(this, m_dm, true, textoCampo(CDSCadastro, "DAV_COD"));
    Messages::execModal(&conferencia);
    DBGPesquisa->setFocus();
}

void TFrmMovVendaDAV::MenDevolucaoClick()
{
    // Remembered before the dialog opens, because it decides both what is required first and what
    // happens to the result. Outside an edit the same dialog serves to look at the return.
    const bool escreve = editando();
    if (escreve) {
        // The seller, the client and, with tipoPauta "M", the price list must be known before a
        // return is entered. Each missing one is named and gets the focus, and the dialog does not
        // open.
        if (textoCampo(CDSCadastro, "DAV_FUN").toInt() <= 0) {
            Messages::information(QStringLiteral("Favor informar o vendedor!"));
            DBEVendedor->setFocus();
            return;
        }
        if (textoCampo(CDSCadastro, "DAV_INC").isEmpty()) {
            Messages::information(QStringLiteral("Favor informar o cliente!"));
            DBEColaborador->setFocus();
            return;
        }
        if (m_regras->Config().tipoPauta == QLatin1String("M") && textoCampo(CDSCadastro, "DAV_EPT").toInt() == 0) {
            Messages::information(QStringLiteral("Favor informar a pauta!"));
            DBEPauta->setFocus();
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The dialog works on this screen's own datasets: the header, the returned lines and the EPC
    // and single-item sets of m_itens. What it enters is therefore part of the DAV being edited
    // and is saved or dropped with it.
    TFrmMovVendaDavDevolucao dialogo(this, m_dm.Conexao(), m_dm.QryPropriedade(), m_regras->Config(), m_servicos,
                                     m_dm.Sistema(), *CDSCadastro, *CDSDevolucao, m_itens->CDSEpc(),
                                     m_itens->CDSUnico());
    QApplication::restoreOverrideCursor();
    cursor.dismiss();
    const int resultado = Messages::execModal(&dialogo);
    // When the return was just looked at, its total is not written and the totals are not
    // recalculated, since the header is not open for changes.
    if (!escreve) {
        PagPrincipal->setCurrentWidget(TabPesquisa);
        DBGPesquisa->setFocus();
        return;
    }
    // DAV_DEV takes the dialog's total when it is accepted. The DAV's totals are recalculated in
    // both cases.
    if (resultado == QDialog::Accepted)
        atribuiCampo(CDSCadastro, "DAV_DEV", QVariant::fromValue(dialogo.Rules().Total()));
    totais();
    PagPrincipal->setCurrentWidget(TabCadastro);
    PagItens->setCurrentWidget(TabItens);
    DBGItens->setFocus();
}

void RegistraTelaMovVendaDAV(TFrmDM &dm, ServicosVenda &servicos)
{
    // The factory runs later, each time the screen is asked for by name, and it holds references
    // to dm and servicos. Both must therefore live as long as screens can still be opened.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovVendaDAV"), &TFrmMovVendaDAV::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovVendaDAV(owner, dm, parametro, servicos);
                                  });
    // The checking screen is registered along with the editor, so a caller that registers this one
    // does not have to do it apart.
    RegistraTelaMovVendaDavConferencia(dm);
}
