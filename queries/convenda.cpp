/*
 * Lists sales movements for a period and customer, shows the current one with its items,
 * instalments, returns and cheques, and lets the user accept the dialog on chosen movements. The
 * constructor builds the widgets and wires the signals; FormCreate then reads the shop's
 * properties and sets the base SQL and the quantity format that the later queries and labels use.
 * A row change in CDSCadastro leads to DSCadastroDataChange, which closes the four detail datasets
 * and reloads those that apply. ConVendaRules supplies the SQL and the rules that depend on
 * Parametro. The choice lives in the NMARCA field of the list, and confirming ends the dialog with
 * Accepted while those marks stand.
 */
#include <queries/convenda.h>
#include <platform/relogio.h>

#include <queries/convenda_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <registrations/cadcliente.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Installs a new vertical layout on pai, so pai must not have one yet. The constructor later adds
// labels below the grid through pai->layout(), which works only after this call.
TDBGrid *grade(QWidget *pai, const char *nome, TClientDataSet *ds)
{
    auto *g = new TDBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->SetDataSource(ds);
    auto *l = new QVBoxLayout(pai);
    l->addWidget(g, 1);
    return g;
}

QString moeda(const QVariant &v)
{
    return FormatFloat(QStringLiteral(",0.00"), Currency::fromVariant(v));
}

// Gives an empty text when the query has no such column, so a label can still be built from a
// result that lacks it.
QString texto(TClientDataSet &ds, const char *campo)
{
    TField *f = ds.FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

} // namespace

TFrmConVenda::TFrmConVenda(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmConVenda"));
    setWindowTitle(QStringLiteral("Vendas"));
    resize(980, 620);
    // Disabled as well as hidden, because a hidden QPushButton still answers click() while a
    // disabled one ignores it.
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava, BtnCancela}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    BtnConfirma = new QPushButton(QStringLiteral("F8-Gera Venda"), PnlBotao);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnCancelaEstorno = new QPushButton(QStringLiteral("Fecha"), PnlBotao);
    BtnCancelaEstorno->setObjectName(QStringLiteral("BtnCancelaEstorno"));
    PnlBotao->layout()->addWidget(BtnConfirma);
    PnlBotao->layout()->addWidget(BtnCancelaEstorno);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmConVenda::BtnConfirmaClick);
    // Closing here gives Rejected and BtnConfirmaClick gives Accepted; the dialog result is what
    // tells the two apart.
    connect(BtnCancelaEstorno, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // The selection: the dates and the customer.
    GRBSelecao->setVisible(true);
    // The base form must have given GRBSelecao a horizontal layout, since the cast result is used
    // below without a test.
    auto *ls = qobject_cast<QHBoxLayout *>(GRBSelecao->layout());
    DTDe = new QDateEdit(GRBSelecao);
    DTDe->setObjectName(QStringLiteral("DTDe"));
    DTDe->setCalendarPopup(true);
    DTAte = new QDateEdit(GRBSelecao);
    DTAte->setObjectName(QStringLiteral("DTAte"));
    DTAte->setCalendarPopup(true);
    CBTipo = new QComboBox(GRBSelecao);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("RUC"), QStringLiteral("EX")});
    EdtSelecao = new QLineEdit(GRBSelecao);
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    EdtSelecao->setMaximumWidth(140);
    BtnProcuraSelecao = new QPushButton(QStringLiteral("..."), GRBSelecao);
    BtnProcuraSelecao->setObjectName(QStringLiteral("BtnProcuraSelecao"));
    BtnProcuraSelecao->setMaximumWidth(30);
    LblSelecao = new QLabel(GRBSelecao);
    LblSelecao->setObjectName(QStringLiteral("LblSelecao"));
    // Inserting from index 0 upwards puts these widgets, in the listed order, ahead of whatever
    // the base form already placed in the layout.
    int i = 0;
    for (QWidget *w :
         {static_cast<QWidget *>(new QLabel(QStringLiteral("A partir de"), GRBSelecao)), static_cast<QWidget *>(DTDe),
          static_cast<QWidget *>(new QLabel(QStringLiteral("a"), GRBSelecao)), static_cast<QWidget *>(DTAte),
          static_cast<QWidget *>(CBTipo), static_cast<QWidget *>(EdtSelecao), static_cast<QWidget *>(BtnProcuraSelecao),
          static_cast<QWidget *>(LblSelecao)})
        ls->insertWidget(i++, w);
    // editingFinished comes on Enter and again when focus leaves. The modified flag lets through
    // only text the user has typed, and it is cleared before the lookup because EdtSelecaoExit
    // moves the focus itself and would otherwise run twice for one entry.
    connect(EdtSelecao, &QLineEdit::editingFinished, this, [this] {
        if (EdtSelecao->isModified()) {
            EdtSelecao->setModified(false);
            EdtSelecaoExit();
        }
    });
    connect(BtnProcuraSelecao, &QPushButton::clicked, this, &TFrmConVenda::BtnProcuraSelecaoClick);

    // The details of the current movement.
    CDSItens = new TClientDataSet(this);
    CDSItens->SetName(QStringLiteral("CDSItens"));
    CDSParcelas = new TClientDataSet(this);
    CDSParcelas->SetName(QStringLiteral("CDSParcelas"));
    CDSDevolucao = new TClientDataSet(this);
    CDSDevolucao->SetName(QStringLiteral("CDSDevolucao"));
    CDSCheque = new TClientDataSet(this);
    CDSCheque->SetName(QStringLiteral("CDSCheque"));
    // One provider per detail dataset, owned by the form; the datasets get plain pointers.
    // DSCadastroDataChange takes the presence of m_pItens as the sign that this setup is done.
    for (auto *p : {&m_pItens, &m_pParcelas, &m_pDevolucao, &m_pCheque})
        *p = std::make_unique<TDataSetProvider>(m_dm.Conexao());
    CDSItens->SetProvider(m_pItens.get());
    CDSParcelas->SetProvider(m_pParcelas.get());
    CDSDevolucao->SetProvider(m_pDevolucao.get());
    CDSCheque->SetProvider(m_pCheque.get());

    auto *lc = new QVBoxLayout(TabCadastro);
    LblCabecalho = new QLabel(TabCadastro);
    LblCabecalho->setObjectName(QStringLiteral("LblCabecalho"));
    lc->addWidget(LblCabecalho);
    PnlPauta = new QWidget(TabCadastro);
    PnlPauta->setObjectName(QStringLiteral("PnlPauta"));
    auto *lpp = new QHBoxLayout(PnlPauta);
    lpp->setContentsMargins(0, 0, 0, 0);
    auto *pauta = new QLabel(PnlPauta);
    pauta->setObjectName(QStringLiteral("LblPauta"));
    lpp->addWidget(pauta);
    lc->addWidget(PnlPauta);
    PagItens = new QTabWidget(TabCadastro);
    PagItens->setObjectName(QStringLiteral("PagItens"));
    TabProdutos = new QWidget;
    TabProdutos->setObjectName(QStringLiteral("TabProdutos"));
    TabOutras = new QWidget;
    TabOutras->setObjectName(QStringLiteral("TabOutras"));
    TabFatura = new QWidget;
    TabFatura->setObjectName(QStringLiteral("TabFatura"));
    TabDevolucao = new QWidget;
    TabDevolucao->setObjectName(QStringLiteral("TabDevolucao"));
    TabCheque = new QWidget;
    TabCheque->setObjectName(QStringLiteral("TabCheque"));
    PagItens->addTab(TabProdutos, QStringLiteral("Produtos"));
    PagItens->addTab(TabOutras, QStringLiteral("Outras Informações"));
    PagItens->addTab(TabFatura, QStringLiteral("Fatura"));
    PagItens->addTab(TabDevolucao, QStringLiteral("Devolução"));
    PagItens->addTab(TabCheque, QStringLiteral("Cheque"));
    DBGItens = grade(TabProdutos, "DBGItens", CDSItens);
    LblOutras = new QLabel(TabOutras);
    LblOutras->setObjectName(QStringLiteral("LblOutras"));
    (new QVBoxLayout(TabOutras))->addWidget(LblOutras);
    DBGParcelas = grade(TabFatura, "DBGParcelas", CDSParcelas);
    LblTenders = new QLabel(TabFatura);
    LblTenders->setObjectName(QStringLiteral("LblTenders"));
    TabFatura->layout()->addWidget(LblTenders);
    LblTroco = new QLabel(TabFatura);
    LblTroco->setObjectName(QStringLiteral("LblTroco"));
    TabFatura->layout()->addWidget(LblTroco);
    DBGDevolucao = grade(TabDevolucao, "DBGDevolucao", CDSDevolucao);
    // The sizes of the current returned item, when it has a size grid.
    PnlGradeDevolucao = new QLabel(TabDevolucao);
    PnlGradeDevolucao->setObjectName(QStringLiteral("PnlGradeDevolucao"));
    PnlGradeDevolucao->setVisible(false);
    TabDevolucao->layout()->addWidget(PnlGradeDevolucao);
    // Both signals are needed: one for moving between returned items, the other for the dataset
    // being opened, closed or changed under the same position.
    connect(CDSDevolucao, &TClientDataSet::currentChanged, this, [this] { DSDevolucaoDataChange(); });
    connect(CDSDevolucao, &TClientDataSet::dataSetChanged, this, [this] { DSDevolucaoDataChange(); });
    LblDevolucao = new QLabel(TabDevolucao);
    LblDevolucao->setObjectName(QStringLiteral("LblDevolucao"));
    TabDevolucao->layout()->addWidget(LblDevolucao);
    DBGCheque = grade(TabCheque, "DBGCheque", CDSCheque);
    lc->addWidget(PagItens, 1);
    LblTotais = new QLabel(TabCadastro);
    LblTotais->setObjectName(QStringLiteral("LblTotais"));
    lc->addWidget(LblTotais);
    LblQuantidade = new QLabel(TabCadastro);
    LblQuantidade->setObjectName(QStringLiteral("LblQuantidade"));
    lc->addWidget(LblQuantidade);
    // The item tabs change only while the items are browsing.
    connect(PagItens, &QTabWidget::tabBarClicked, this, [this](int) {
        if (CDSItens->Active() && CDSItens->State() != dsBrowse)
            PagItens->setCurrentWidget(TabProdutos);
    });
    connect(DBGPesquisa, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &ix) { DBGPesquisaCellClick(ix.row(), ix.column()); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { DSCadastroDataChange(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { DSCadastroDataChange(); });
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estadoCadastro(); });
    // Entering the selection from elsewhere on the screen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *depois) {
        if (antes && depois && GRBSelecao->isAncestorOf(depois) && !GRBSelecao->isAncestorOf(antes)
            && isAncestorOf(antes))
            GRBSelecaoEnter();
    });
    CriaTela();
}

// Defined here, where the header of TDataSetProvider is included, because a unique_ptr needs the
// complete type to delete what it holds.
TFrmConVenda::~TFrmConVenda() = default;

// Only the tab bar goes; the pages stay and code can still switch between them.
void TFrmConVenda::OcultaAbaPesquisaGrid()
{
    PagCadastro->tabBar()->setVisible(false);
}

// The order matters: the dates and properties come first because the filter and formats read them,
// the SQL and its parameters are set before the base FormCreate, and the field handlers and column
// changes come after it.
void TFrmConVenda::FormCreate()
{
    // The starting period reaches ten days back: opened on the 25th, it runs from the 15th to the
    // 25th.
    DTDe->setDate(Relogio::hoje().addDays(-10));
    DTAte->setDate(Relogio::hoje());
    PagItens->setCurrentWidget(TabProdutos);
    {
        const Propriedades prop(m_dm.QryPropriedade());
        // Decimal places for quantities are held within 0 to 8, so a property of 12 gives 8 and a
        // negative one gives 0.
        m_casasQtd = qBound(0, prop.inteiro(QStringLiteral("PRS_CDQ")), 8);
        m_pautaManual = prop.texto(QStringLiteral("PRS_TPTA")) == QLatin1String("M");
        const QString mascara = GetMascaraProduto(prop);
        // Set as an AfterOpen hook because the details are closed and reopened for each movement,
        // so the handler is put on the field found at each opening. The mask is captured by value
        // since it outlives this block. With an empty mask the code shows as stored.
        for (TClientDataSet *ds : {CDSItens, CDSDevolucao})
            ds->AfterOpen = [mascara](TClientDataSet &d) {
                if (TField *f = d.FindField(QStringLiteral("PRO_CCP")); f && !mascara.isEmpty())
                    f->OnGetText = [mascara](const TField &c, bool) {
                        return MaskApply(mascara, c.AsString(), QLatin1Char(' ')).trimmed();
                    };
            };
        DBGPesquisa->SetDestacaLinhaAtual(prop.texto(QStringLiteral("PRS_GSCL")) == QLatin1String("S"));
    }
    // Must be set before DSCadastroDataChange runs, which formats the quantity label even when the
    // list is empty.
    m_formatoQtd = ConVendaRules::FormatoQuantidade(m_casasQtd);
    setWindowTitle(ConVendaRules::Titulo(Parametro));
    mSQLEntrada = ConVendaRules::SqlEntrada(Parametro);
    ConVendaRules::Filtro f;
    f.de = DTDe->date();
    f.ate = DTAte->date();
    f.extra = Parametro2;
    f.origem = mWhereOrigem;
    QVariantMap params;
    // CondicaoCriacao returns the condition and fills params with the values it refers to, so the
    // text and the map must be used together.
    SQLCadastro = mSQLEntrada + ConVendaRules::CondicaoCriacao(f, params);
    // Old values are dropped first so that the list keeps just the parameters of the SQL set
    // above.
    CDSCadastro->ClearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    TFrmCadastro::FormCreate();
    // The inscriptions shown formatted by their type.
    for (const auto &[campo, tipo] : {std::pair{QStringLiteral("MOV_INC"), QStringLiteral("MOV_TPC")},
                                      std::pair{QStringLiteral("MOV_ING"), QStringLiteral("MOV_TPG")}})
        if (TField *f = CDSCadastro->FindField(campo))
            f->OnGetText = [this, tipo](const TField &c, bool exibe) {
                // The type is looked up on each call, so the format follows the row being shown.
                // When the text is not asked for display, or the type column is absent, the raw
                // value is returned.
                TField *t = CDSCadastro->FindField(tipo);
                return exibe && t ? FormataCPFCNPJ(t->AsString(), c.AsString()) : c.AsString();
            };
    const bool marca = ConVendaRules::Marcavel(Parametro);
    // The columns are edited in a local list, and the grid takes the new title and visibility when
    // SetColumns hands that list back.
    QList<TColumn> colunas = DBGPesquisa->Columns();
    for (TColumn &c : colunas) {
        if (c.FieldName == QLatin1String("NMARCA")) {
            c.Title = m_tituloMarca;
            c.Visible = marca;
        }
    }
    DBGPesquisa->SetColumns(colunas);
    if (marca)
        DBGPesquisa->SetSelecao(QStringLiteral("NMARCA"), 3);
    // The detail grids follow the search grid's row highlight, which was set from PRS_GSCL above.
    for (TDBGrid *g : {DBGItens, DBGParcelas, DBGDevolucao, DBGCheque})
        g->SetDestacaLinhaAtual(DBGPesquisa->DestacaLinhaAtual());
    DSCadastroDataChange();
}

// Finds the mark column by field name at each call, so it still works if the columns change place.
// The -1 for a missing column matches no real column index, which turns the mark clicks off.
int TFrmConVenda::colunaMarca() const
{
    for (int c = 0; c < DBGPesquisa->ColumnCount(); ++c)
        if (TField *f = DBGPesquisa->ColumnField(c); f && f->FieldName() == QLatin1String("NMARCA"))
            return c;
    return -1;
}

// Marks are written as 1 or 0, so the sum is the number of marked rows: three marked movements
// give 3. A closed list gives an invalid value, which BtnConfirmaClick treats as nothing marked.
QVariant TFrmConVenda::somaMarcas() const
{
    return CDSCadastro->Active() ? CDSCadastro->Sum(QStringLiteral("NMARCA")) : QVariant();
}

// Called after each step here that can change its inputs: the list's state, its rows or the marks.
// State and emptiness are asked only of an open dataset.
void TFrmConVenda::atualizaConfirma()
{
    const bool ativo = CDSCadastro->Active();
    BtnConfirma->setEnabled(ConVendaRules::GeraVendaHabilitada(Parametro, ativo && CDSCadastro->State() == dsBrowse,
                                                               ativo && !CDSCadastro->IsEmpty(), somaMarcas()));
}

// In Qt a disabled parent disables its children, so the page and the item tabs are enabled as a
// whole for browsing and the header parts are then disabled one by one.
void TFrmConVenda::estadoCadastro()
{
    // The record page shows; its header stays read-only.
    TabCadastro->setEnabled(true);
    LblCabecalho->setEnabled(false);
    PnlPauta->setEnabled(false);
    PagItens->setEnabled(true);
    TabProdutos->setEnabled(true);
    const int s = CDSCadastro->State();
    // This tab is enabled only while the movement is being edited or inserted; while browsing, its
    // label is greyed.
    TabOutras->setEnabled(s == dsEdit || s == dsInsert);
    PnlPauta->setVisible(m_pautaManual);
    atualizaConfirma();
}

// Replaces the query and its parameters while the dataset is closed, then opens it. A database
// error is shown and not passed on, so the caller carries on with the other details and must test
// Active() before using the rows.
void TFrmConVenda::abreDetalhe(TClientDataSet &ds, TDataSetProvider &p, const QString &sql, const QVariantMap &params)
{
    ds.Close();
    p.SetSQL(sql);
    ds.ClearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.SetParam(it.key(), it.value());
    try {
        ds.Open();
    } catch (const PdvError &e) {
        Messages::error(e.message());
    }
}

// Rebuilds all that depends on the current movement: details, tab visibility, labels and the
// confirm button. It runs from the dataset's signals and is also called directly after the list is
// reopened, so it must bear being repeated for the same row.
void TFrmConVenda::DSCadastroDataChange()
{
    // Without the providers no detail can be opened, so a call that comes too early does nothing.
    if (!m_pItens)
        return;
    const bool linha = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    // All four are closed first, even those that will not be reopened, so that no rows of the
    // previous movement stay beside the new header.
    for (TClientDataSet *ds : {CDSItens, CDSParcelas, CDSDevolucao, CDSCheque})
        ds->Close();
    if (!linha) {
        LblCabecalho->clear();
        LblTotais->clear();
        LblQuantidade->setText(QStringLiteral("Quantidade: ") + FormatFloat(m_formatoQtd, 0.0));
        PagItens->setTabVisible(PagItens->indexOf(TabDevolucao), false);
        PagItens->setTabVisible(PagItens->indexOf(TabCheque), false);
        atualizaConfirma();
        return;
    }
    const QVariant cod = CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->Value();
    const int motivo = CDSCadastro->FieldByName(QStringLiteral("MOV_MOT"))->AsInteger();
    // The items query comes in two forms, chosen by whether MOV_MOT is 7.
    abreDetalhe(*CDSItens, *m_pItens, ConVendaRules::SqlItens(motivo == 7), {{QStringLiteral("MOV_COD"), cod}});
    abreDetalhe(*CDSParcelas, *m_pParcelas, ConVendaRules::SqlParcelas(), {{QStringLiteral("MOV_COD"), cod}});
    for (TClientDataSet *ds : {CDSItens, CDSDevolucao})
        if (TField *q = ds->FindField(QStringLiteral("MOI_QTD")))
            q->SetDisplayFormat(m_formatoQtd);
    // If the items failed to open, an empty value goes to the label in place of a sum.
    const QVariant qtd = CDSItens->Active() ? CDSItens->Sum(QStringLiteral("MOI_QTD")) : QVariant();
    LblQuantidade->setText(QStringLiteral("Quantidade: ")
                           + FormatFloat(m_formatoQtd, Currency::fromVariant(qtd).toDouble()));
    const QVariant dtf = CDSCadastro->FieldByName(QStringLiteral("MOV_DTF"))->Value();
    // Returns and cheques are searched by these three closing values and not by MOV_COD, so
    // movements that share the same closing show the same rows.
    const QVariantMap fechamento{{QStringLiteral("DTF"), dtf},
                                 {QStringLiteral("PEF"), CDSCadastro->FieldByName(QStringLiteral("MOV_PEF"))->Value()},
                                 {QStringLiteral("MCF"), CDSCadastro->FieldByName(QStringLiteral("MOV_MCF"))->Value()}};
    // A movement without a closing date has no key for those two queries, so both tabs stay
    // hidden.
    const bool fechada = !dtf.isNull() && dtf.isValid();
    TField *dev = CDSCadastro->FindField(QStringLiteral("MOV_DEV"));
    // A missing MOV_DEV column counts as no return; otherwise the value must be above zero.
    const bool devolucao = fechada && dev && dev->AsFloat() > 0;
    PagItens->setTabVisible(PagItens->indexOf(TabDevolucao), devolucao);
    LblDevolucao->setText(QStringLiteral("Devolução: ") + moeda(dev ? dev->Value() : QVariant()));
    if (devolucao)
        abreDetalhe(*CDSDevolucao, *m_pDevolucao, ConVendaRules::SqlDevolucao(), fechamento);
    // Three conditions together: closed, browsing, and MOV_FPA equal to "2" once padding blanks
    // are trimmed.
    const bool cheque =
        fechada && CDSCadastro->State() == dsBrowse && texto(*CDSCadastro, "MOV_FPA").trimmed() == QLatin1String("2");
    PagItens->setTabVisible(PagItens->indexOf(TabCheque), cheque);
    if (cheque)
        abreDetalhe(*CDSCheque, *m_pCheque, ConVendaRules::SqlCheques(), fechamento);

    // MOV_INC is read through DisplayText() to get the formatting handler set in FormCreate; the
    // other fields use their plain text, with missing columns left blank.
    LblCabecalho->setText(QStringLiteral("Movimento %1 — %2 — %3 %4 — Guia: %5 — Condição: %6 — Vendedor: %7")
                              .arg(texto(*CDSCadastro, "MOV_COD"), texto(*CDSCadastro, "MOV_DTE"),
                                   CDSCadastro->FieldByName(QStringLiteral("MOV_INC"))->DisplayText(),
                                   texto(*CDSCadastro, "COL_RAZ"), texto(*CDSCadastro, "GUI_RAZ"),
                                   texto(*CDSCadastro, "CDP_NOM"), texto(*CDSCadastro, "FUN_NOM")));
    // The label has no member of its own and is found by object name, so renaming it in the
    // constructor alone would leave the text unset without an error.
    if (auto *pauta = findChild<QLabel *>(QStringLiteral("LblPauta")))
        pauta->setText(QStringLiteral("Pauta: ") + texto(*CDSCadastro, "EPT_NOM"));
    LblTotais->setText(QStringLiteral("Produtos: %1  Acréscimo: %2  Desconto: %3  Frete: %4  Total: %5")
                           .arg(moeda(CDSCadastro->FieldByName(QStringLiteral("MOV_TOP"))->Value()),
                                moeda(CDSCadastro->FieldByName(QStringLiteral("MOV_ACR"))->Value()),
                                moeda(CDSCadastro->FieldByName(QStringLiteral("DESCONTOTOTAL"))->Value()),
                                moeda(CDSCadastro->FieldByName(QStringLiteral("MOV_VFR"))->Value()),
                                moeda(CDSCadastro->FieldByName(QStringLiteral("MOV_TOT"))->Value())));
    // Tolerates a missing column, unlike the FieldByName calls used for the totals above.
    auto valor = [this](const char *c) {
        TField *f = CDSCadastro->FindField(QLatin1String(c));
        return moeda(f ? f->Value() : QVariant());
    };
    LblOutras->setText(QStringLiteral("Acréscimo: %1  Desconto da condição: %2  Desconto especial: %3  "
                                      "Desconto adicional: %4\nObservação: %5\nTransmissão: %6")
                           .arg(valor("MOV_ACR"), valor("MOV_DES"), valor("MOV_DSP"), valor("MOV_DAD"),
                                texto(*CDSCadastro, "MOV_OBS"), texto(*CDSCadastro, "MOV_DTT")));
    const bool parcelas = CDSParcelas->Active() && !CDSParcelas->IsEmpty();
    if (parcelas) {
        auto soma = [this](const char *c) { return CDSParcelas->Sum(QLatin1String(c)); };
        LblTenders->setText(QStringLiteral("Dinheiro: %1  Cheque: %2  Cartão: %3  Crediário: %4  Total: %5")
                                .arg(moeda(soma("DIN")), moeda(soma("CHQ")), moeda(soma("CRT")), moeda(soma("CRD")),
                                     moeda(soma("MOP_VLR"))));
        // What the instalments add up to beyond the movement's total: instalments of 120.00
        // against a total of 100.00 give 20.00, and 90.00 against 100.00 would show -10.00.
        const Currency troco =
            Currency::fromVariant(soma("MOP_VLR")) - CDSCadastro->FieldByName(QStringLiteral("MOV_TOT"))->AsCurrency();
        LblTroco->setText(QStringLiteral("Troco: ") + FormatFloat(QStringLiteral(",0.00"), troco));
    } else {
        LblTenders->clear();
        LblTroco->clear();
    }
    atualizaConfirma();
}

// Shows the sizes of the current returned item as one line of text. The line is hidden and emptied
// when there is no row, no MOI_GRD column or a MOI_GRD of zero.
void TFrmConVenda::DSDevolucaoDataChange()
{
    TField *grd = CDSDevolucao->Active() && !CDSDevolucao->IsEmpty()
                      ? CDSDevolucao->FindField(QStringLiteral("MOI_GRD"))
                      : nullptr;
    // This local hides the helper function of the same name for the rest of the method.
    const bool grade = grd && grd->AsInteger() > 0;
    PnlGradeDevolucao->setVisible(grade);
    if (!grade) {
        PnlGradeDevolucao->clear();
        return;
    }
    QStringList tamanhos;
    for (int g = 1; g <= 14; ++g) {
        // The number is padded to two digits to form the column names: 3 gives PRO_G03 for the
        // label and MOI_Q03 for the quantity.
        const QString n = QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
        TField *rotulo = CDSDevolucao->FindField(QStringLiteral("PRO_G") + n);
        TField *qtd = CDSDevolucao->FindField(QStringLiteral("MOI_Q") + n);
        // A size with a blank label is skipped, but a labelled one appears even with no pieces, as
        // in "P: 0  M: 2".
        if (rotulo && qtd && !rotulo->AsString().trimmed().isEmpty())
            tamanhos << rotulo->AsString().trimmed() + QStringLiteral(": ") + QString::number(qtd->AsInteger());
    }
    PnlGradeDevolucao->setText(tamanhos.join(QStringLiteral("  ")));
}

void TFrmConVenda::GRBSelecaoEnter()
{
    // The grid empties while the filter is edited.
    AbreLista(mSQLEntrada + QStringLiteral(" and MOV_COD is null"));
    DSCadastroDataChange();
}

// Builds the query afresh from the selection fields, on top of the same base SQL as FormCreate, so
// conditions do not pile up from one search to the next.
void TFrmConVenda::BtnConsultaClick()
{
    ConVendaRules::Filtro f;
    f.de = DTDe->date();
    f.ate = DTAte->date();
    f.tipoCliente = CBTipo->currentText();
    f.inscricao = EdtSelecao->text();
    f.extra = Parametro2;
    QVariantMap params;
    const QString sql = mSQLEntrada + ConVendaRules::CondicaoConsulta(f, params);
    // A pending edit is dropped before the parameters and the list are replaced, as its row is
    // about to go.
    if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
        CDSCadastro->Cancel();
    CDSCadastro->ClearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    AbreLista(sql);
    DBGPesquisa->setFocus();
    // The state and the details are refreshed directly, so the screen matches the new result even
    // if it leaves the state or position unchanged.
    DSCadastroStateChange();
    DSCadastroDataChange();
}

// Turns the typed inscription into a customer name: guess the type, look for an exact match, and
// open the customer search when there is none.
void TFrmConVenda::EdtSelecaoExit()
{
    const QString t = EdtSelecao->text().trimmed();
    if (t.isEmpty()) {
        LblSelecao->clear();
        return;
    }
    // When no type can be told from the text, the one already chosen in the combo stays and is
    // used in the lookup.
    const QString tipo = ConVendaRules::TipoInscricao(t);
    if (!tipo.isEmpty())
        CBTipo->setCurrentIndex(CBTipo->findText(tipo));
    QString nome;
    bool achou = false;
    try {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select CLI_RAZ from CLIENTE where CLI_TIP = ? and CLI_INF = ?"));
        // Both type and inscription must be equal to the stored ones. The text goes in as typed
        // apart from outer blanks, so a different punctuation counts as not found.
        st.setParam(0, CBTipo->currentText());
        st.setParam(1, t);
        st.execute();
        if (st.next()) {
            achou = true;
            nome = st.value(0).toString();
        }
    } catch (const PdvError &e) {
        // A failed query is not the same as an unknown customer, so it stops here and does not
        // open the search.
        Messages::error(e.message());
        return;
    }
    if (achou) {
        LblSelecao->setText(nome);
        BtnConsulta->setFocus();
        return;
    }
    BtnProcuraSelecaoClick();
}

// Serves both the button and the fallback of EdtSelecaoExit, starting from the text already typed.
// Giving up keeps that text and returns to the field.
void TFrmConVenda::BtnProcuraSelecaoClick()
{
    ClienteEscolhidoCadastro escolhido;
    if (!EscolheCliente(this, m_dm, EdtSelecao->text().trimmed(), escolhido)) {
        EdtSelecao->setFocus();
        return;
    }
    CBTipo->setCurrentIndex(CBTipo->findText(escolhido.CLI_TIP));
    // setText leaves the field unmodified, so leaving it afterwards does not start another lookup
    // for a customer just chosen.
    EdtSelecao->setText(escolhido.CLI_INF);
    LblSelecao->setText(escolhido.CLI_RAZ);
    BtnConsulta->setFocus();
}

// Toggles the mark of the clicked row, if this mode allows marks and the click was in the mark
// column.
void TFrmConVenda::DBGPesquisaCellClick(int row, int column)
{
    if (!ConVendaRules::Marcavel(Parametro) || column != colunaMarca() || !CDSCadastro->Active()
        || CDSCadastro->IsEmpty())
        return;
    // The click gives a row of the view, so the dataset is moved there first; the edit below acts
    // on the current record.
    CDSCadastro->moveToViewRow(row);
    TField *m = CDSCadastro->FieldByName(QStringLiteral("NMARCA"));
    CDSCadastro->Edit();
    // A mark of 1 becomes 0 and any other value becomes 1, which keeps the sum equal to the number
    // of marked rows.
    m->SetAsInteger(m->AsInteger() == 1 ? 0 : 1);
    CDSCadastro->Post();
    atualizaConfirma();
}

// A click on the mark column's title sets or clears the mark of all listed rows; other titles go
// to the base form.
void TFrmConVenda::DBGPesquisaTitleClick(int column)
{
    if (column != colunaMarca() || !CDSCadastro->Active()) {
        TFrmCadastro::DBGPesquisaTitleClick(column);
        return;
    }
    // The title tells what the click does: "S" writes 1 to the rows and then turns to "D", and a
    // click on "D" writes 0 and turns back to "S".
    const int valor = m_tituloMarca == QLatin1String("S") ? 1 : 0;
    // The loop leaves the dataset at its end, so the current row is remembered to go back to it,
    // and the controls are held off during the walk.
    const TBookmark atual = CDSCadastro->GetBookmark();
    CDSCadastro->DisableControls();
    for (CDSCadastro->First(); !CDSCadastro->Eof(); CDSCadastro->Next()) {
        CDSCadastro->Edit();
        CDSCadastro->FieldByName(QStringLiteral("NMARCA"))->SetAsInteger(valor);
        CDSCadastro->Post();
    }
    if (CDSCadastro->BookmarkValid(atual))
        CDSCadastro->GotoBookmark(atual);
    CDSCadastro->EnableControls();
    m_tituloMarca = valor == 1 ? QStringLiteral("D") : QStringLiteral("S");
    QList<TColumn> colunas = DBGPesquisa->Columns();
    for (TColumn &c : colunas)
        if (c.FieldName == QLatin1String("NMARCA"))
            c.Title = m_tituloMarca;
    DBGPesquisa->SetColumns(colunas);
    atualizaConfirma();
}

// Sets the mark to 1 and never toggles it, so a double click on a row already marked keeps it
// chosen. The post comes before the base handling, which then finds no edit pending.
void TFrmConVenda::DBGPesquisaDblClick()
{
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        CDSCadastro->Edit();
        CDSCadastro->FieldByName(QStringLiteral("NMARCA"))->SetAsInteger(1);
        CDSCadastro->Post();
    }
    TFrmCadastro::DBGPesquisaDblClick();
}

// Accepts only with something chosen. With marks allowed, the sum must be above zero; otherwise
// the current row is marked here, so in both cases NMARCA holds the choice when the dialog ends.
void TFrmConVenda::BtnConfirmaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    if (ConVendaRules::Marcavel(Parametro)) {
        const QVariant s = somaMarcas();
        if (s.isNull() || !s.isValid() || s.toDouble() <= 0)
            return;
    } else {
        CDSCadastro->Edit();
        CDSCadastro->FieldByName(QStringLiteral("NMARCA"))->SetAsInteger(1);
        CDSCadastro->Post();
    }
    done(QDialog::Accepted);
}

void TFrmConVenda::FormKeyDown(QKeyEvent *event)
{
    // Plain F8 is taken even when the button is disabled, so it does not reach the base form's
    // handling.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F8) {
        event->accept();
        if (BtnConfirma->isEnabled()) {
            // Moving the focus first ends any typing in another field, whose editingFinished
            // handler then runs before the confirmation.
            BtnConfirma->setFocus();
            BtnConfirma->click();
        }
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

// Enter on the list does the same as a double click. Return and the keypad's Enter are separate
// keys in Qt, so both are tested.
void TFrmConVenda::FormKeyPress(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (DBGPesquisa->hasFocus() || focusWidget() == DBGPesquisa)) {
        event->accept();
        DBGPesquisaDblClick();
        return;
    }
    TFrmCadastro::FormKeyPress(event);
}

// Lets the form be created by its class name. The factory keeps a reference to dm, which must
// therefore outlive the registration; each call makes a new form under the given owner.
void RegistraTelaConVenda(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmConVenda"), &TFrmConVenda::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new TFrmConVenda(owner, dm, parametro); });
}
