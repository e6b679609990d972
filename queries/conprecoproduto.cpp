/*
 * Builds the price query dialog and runs it: a product code goes in, and the product's
 * classification, stock per size, prices and payment conditions come out. ExecutaConsulta drives
 * the work: carregaProduto fills the product's labels and leaves the base prices in mPreco and
 * mPrecoPromo, then carregaCondicoes turns those into instalments and totals, so the order cannot
 * be swapped. TipoPauta decides the price source: "S" takes the product's own retail or wholesale
 * prices, "M" takes a price list typed in EdtPauta. The product and price-list searches end by
 * running the same query again. Lookups and calculations are left to m_regras, which FormCreate
 * makes from the settings row.
 */
#include <queries/conprecoproduto.h>
#include <platform/relogio.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <framework/parametro.h>
#include <registrations/cadproduto_rules.h>
#include <registrations/fotoproduto.h>
#include <registrations/pesfoto.h>
#include <sale/produtopreco.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

// Zero-padded to two digits, so position 1 gives "01" and 14 gives "14"; the result ends the
// object names of the per-size labels, such as CEPreco01.
QString posicaoPreco(int t)
{
    return QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
}

QString moedaPreco(Currency v)
{
    return FormatFloat(QStringLiteral(",0.00"), v);
}

// The parent owns the label, so callers keep plain pointers and never delete them.
QLabel *rotuloPreco(QWidget *pai, const QString &nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    return l;
}

// The order is a contract: kTitulosProduto runs parallel to it, and carregaProduto fills the first
// nine entries from arrays in this same order. PRO_EAN stays last because it is a text set apart
// from the numeric codes.
const char *const kCodigosProduto[] = {"PRO_CLO", "PRO_SCL", "PRO_GRU", "PRO_SGR", "PRO_MAR",
                                       "PRO_GRD", "PRO_MDL", "PRO_ATG", "PRO_COR", "PRO_EAN"};
const char *const kTitulosProduto[] = {"Coleção", "Sub-coleção", "Grupo",  "Subgrupo", "Marca",
                                       "Grade",   "Modelo",      "Artigo", "Cor",      "EAN tributável"};

} // namespace

// Only builds widgets and connections; whatever depends on the settings waits for FormCreate,
// because m_regras does not exist yet.
TFrmConPrecoProduto::TFrmConPrecoProduto(QWidget *aOwner, TFrmDM &dm, TParametro *parametro,
                                         ServicosCadProduto *servicos)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    setObjectName(QStringLiteral("FrmConPrecoProduto"));
    setWindowTitle(QStringLiteral("Consulta preço de venda"));
    resize(1000, 640);
    // No provider feeds this dataset: carregaCondicoes appends its rows by hand from calculated
    // values.
    CDSCadastro->SetProvider(nullptr);
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava})
        b->setVisible(false);
    BtnCancela->setText(QStringLiteral("Fecha"));
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), false);

    // The product and its details above the conditions.
    auto *lp = qobject_cast<QVBoxLayout *>(TabPesquisa->layout());
    auto *topo = new QWidget(TabPesquisa);
    auto *lt = new QGridLayout(topo);
    lt->addWidget(new QLabel(QStringLiteral("Produto"), topo), 0, 0);
    EdtProduto = new QLineEdit(topo);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    EdtProduto->installEventFilter(this);
    lt->addWidget(EdtProduto, 0, 1);
    BtnProduto = new QPushButton(QStringLiteral("..."), topo);
    BtnProduto->setObjectName(QStringLiteral("BtnProduto"));
    lt->addWidget(BtnProduto, 0, 2);
    LblProduto = rotuloPreco(topo, QStringLiteral("LblProduto"));
    lt->addWidget(LblProduto, 0, 3, 1, 3);
    RBVarejo = new QRadioButton(QStringLiteral("Varejo"), topo);
    RBVarejo->setObjectName(QStringLiteral("RBVarejo"));
    RBAtacado = new QRadioButton(QStringLiteral("Atacado"), topo);
    RBAtacado->setObjectName(QStringLiteral("RBAtacado"));
    lt->addWidget(RBVarejo, 0, 6);
    lt->addWidget(RBAtacado, 0, 7);
    PnlPauta = new QWidget(topo);
    PnlPauta->setObjectName(QStringLiteral("PnlPauta"));
    auto *lpa = new QHBoxLayout(PnlPauta);
    lpa->setContentsMargins(0, 0, 0, 0);
    lpa->addWidget(new QLabel(QStringLiteral("Pauta"), PnlPauta));
    EdtPauta = new QLineEdit(PnlPauta);
    EdtPauta->setObjectName(QStringLiteral("EdtPauta"));
    EdtPauta->setMaximumWidth(70);
    lpa->addWidget(EdtPauta);
    BtnPauta = new QPushButton(QStringLiteral("..."), PnlPauta);
    BtnPauta->setObjectName(QStringLiteral("BtnPauta"));
    lpa->addWidget(BtnPauta);
    LblPauta = rotuloPreco(PnlPauta, QStringLiteral("LblPauta"));
    lpa->addWidget(LblPauta, 1);
    lt->addWidget(PnlPauta, 1, 0, 1, 8);
    // Titles take grid rows 2 and 4, five to a row, and the second loop puts the values right
    // below in rows 3 and 5. For i = 7 the title lands in row 2 + 1 * 2 = 4, column 2, and its
    // value in row 5.
    for (int i = 0; i < 10; ++i) {
        const QString c = QLatin1String(kCodigosProduto[i]);
        lt->addWidget(new QLabel(QString::fromUtf8(kTitulosProduto[i]), topo), 2 + (i / 5) * 2, i % 5);
        LblCodigos[c] = rotuloPreco(topo, QStringLiteral("Lbl") + c);
        LblNomes[c] = rotuloPreco(topo, QStringLiteral("LblNome") + c);
    }
    for (int i = 0; i < 10; ++i) {
        const QString c = QLatin1String(kCodigosProduto[i]);
        auto *par = new QWidget(topo);
        auto *lh = new QHBoxLayout(par);
        lh->setContentsMargins(0, 0, 0, 0);
        // Adding the labels to this layout moves them from topo to the pair's own widget, so code
        // and name share one grid cell.
        lh->addWidget(LblCodigos[c]);
        lh->addWidget(LblNomes[c], 1);
        lt->addWidget(par, 3 + (i / 5) * 2, i % 5);
    }
    // Inserted at 0, with the later blocks at 1 to 4, so they stand in this order above what the
    // layout already held.
    lp->insertWidget(0, topo);

    // Stock per size: label, stock, reserved, available.
    GRBGrade = new QGroupBox(QStringLiteral("Grade"), TabPesquisa);
    GRBGrade->setObjectName(QStringLiteral("GRBGrade"));
    auto *lg = new QGridLayout(GRBGrade);
    PnlEstoque = new QWidget(GRBGrade);
    PnlEstoque->setObjectName(QStringLiteral("PnlEstoque"));
    auto *le = new QGridLayout(PnlEstoque);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(new QLabel(QStringLiteral("Estoque"), PnlEstoque), 0, 0);
    le->addWidget(new QLabel(QStringLiteral("(-) Pré-venda/DAV"), PnlEstoque), 1, 0);
    le->addWidget(new QLabel(QStringLiteral("(=) Total"), PnlEstoque), 2, 0);
    CEQuantidade = rotuloPreco(PnlEstoque, QStringLiteral("CEQuantidade"));
    CEPreVenda = rotuloPreco(PnlEstoque, QStringLiteral("CEPreVenda"));
    CETotalGeral = rotuloPreco(PnlEstoque, QStringLiteral("CETotal"));
    le->addWidget(CEQuantidade, 0, 1);
    le->addWidget(CEPreVenda, 1, 1);
    le->addWidget(CETotalGeral, 2, 1);
    // Arrays count from 0 and object names from 1: index 0 is LBLGrade01, index 13 is CETotal14.
    // The fourteen sizes fill columns 0 to 13, which leaves column 14 for the stock totals.
    for (int t = 0; t < 14; ++t) {
        const QString n = posicaoPreco(t + 1);
        LBLGrade[size_t(t)] = rotuloPreco(GRBGrade, QStringLiteral("LBLGrade") + n);
        CEEstoque[size_t(t)] = rotuloPreco(GRBGrade, QStringLiteral("CEEstoque") + n);
        CEPre[size_t(t)] = rotuloPreco(GRBGrade, QStringLiteral("CEPre") + n);
        CETotal[size_t(t)] = rotuloPreco(GRBGrade, QStringLiteral("CETotal") + n);
        lg->addWidget(LBLGrade[size_t(t)], 0, t);
        lg->addWidget(CEEstoque[size_t(t)], 1, t);
        lg->addWidget(CEPre[size_t(t)], 2, t);
        lg->addWidget(CETotal[size_t(t)], 3, t);
    }
    lg->addWidget(PnlEstoque, 0, 14, 4, 1);
    lp->insertWidget(1, GRBGrade);

    // The summary: cash and credit, with their promotional twins, over the per-size prices.
    auto *resumo = new QWidget(TabPesquisa);
    auto *lr = new QHBoxLayout(resumo);
    // Makes a titled box holding one bold label at twice the normal size, and returns the label so
    // the price can be written into it later.
    const auto valor = [resumo](const char *titulo, const char *nome, QWidget *pai, QLayout *l) {
        auto *caixa = new QGroupBox(QString::fromUtf8(titulo), pai);
        auto *lc = new QVBoxLayout(caixa);
        QLabel *v = rotuloPreco(caixa, QLatin1String(nome));
        QFont f = v->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() * 2);
        v->setFont(f);
        lc->addWidget(v);
        l->addWidget(caixa);
        Q_UNUSED(resumo);
        return v;
    };
    CEAvista = valor("À vista", "CEAvista", resumo, lr);
    CEAprazo = valor("A prazo", "CEAprazo", resumo, lr);
    PnlPromocao = new QWidget(resumo);
    PnlPromocao->setObjectName(QStringLiteral("PnlPromocao"));
    auto *lpr = new QHBoxLayout(PnlPromocao);
    lpr->setContentsMargins(0, 0, 0, 0);
    CEAvistaPromo = valor("À vista promoção", "CEAvistaPromo", PnlPromocao, lpr);
    CEAprazoPromo = valor("A prazo promoção", "CEAprazoPromo", PnlPromocao, lpr);
    lr->addWidget(PnlPromocao);
    lp->insertWidget(2, resumo);
    CDSPreco = new TClientDataSet(this);
    // The fields must stay in the order in which precoTamanho lists the values for AppendRecord,
    // which goes by position. PMT_TAM is kept in each row but hidden from the grid.
    CDSPreco->SetName(QStringLiteral("CDSPreco"));
    CDSPreco->AddField(QStringLiteral("PMT_TAM"), ftInteger)->SetVisible(false);
    CDSPreco->AddField(QStringLiteral("GRADE"), ftString, 10)->SetDisplayLabel(QStringLiteral("Grade"));
    for (const auto &[campo, titulo] :
         {std::pair{"AVISTA", "À vista"}, std::pair{"APRAZO", "A prazo"},
          std::pair{"AVISTAPROMOCAO", "À vista promoção"}, std::pair{"APRAZOPROMOCAO", "A prazo promoção"}}) {
        TField *f = CDSPreco->AddField(QLatin1String(campo), ftCurrency);
        f->SetDisplayLabel(QString::fromUtf8(titulo));
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
    CDSPreco->CreateDataSet();
    DBGValores = new TDBGrid(TabPesquisa);
    DBGValores->setObjectName(QStringLiteral("DBGValores"));
    DBGValores->SetDataSource(CDSPreco);
    lp->insertWidget(3, DBGValores);
    GRBValoresGrade = new QGroupBox(QStringLiteral("Valores por grade"), TabPesquisa);
    GRBValoresGrade->setObjectName(QStringLiteral("GRBValoresGrade"));
    auto *lv = new QGridLayout(GRBValoresGrade);
    lv->addWidget(new QLabel(QStringLiteral("Preço normal"), GRBValoresGrade), 0, 0);
    lv->addWidget(new QLabel(QStringLiteral("Preço promoção"), GRBValoresGrade), 1, 0);
    for (int t = 0; t < 14; ++t) {
        CEPreco[size_t(t)] = rotuloPreco(GRBValoresGrade, QStringLiteral("CEPreco") + posicaoPreco(t + 1));
        CEPromocao[size_t(t)] = rotuloPreco(GRBValoresGrade, QStringLiteral("CEPromocao") + posicaoPreco(t + 1));
        // Column 0 holds the row titles, so size index t goes to column t + 1.
        lv->addWidget(CEPreco[size_t(t)], 0, t + 1);
        lv->addWidget(CEPromocao[size_t(t)], 1, t + 1);
    }
    lp->insertWidget(4, GRBValoresGrade);
    BtnFoto = new QPushButton(QStringLiteral("F7-Foto"), PnlBotao);
    BtnFoto->setObjectName(QStringLiteral("BtnFoto"));
    BtnFoto->setEnabled(false);
    PnlBotao->layout()->addWidget(BtnFoto);
    connect(BtnFoto, &QPushButton::clicked, this, &TFrmConPrecoProduto::BtnFotoClick);

    connect(BtnProduto, &QPushButton::clicked, this, &TFrmConPrecoProduto::pesquisaProduto);
    connect(BtnPauta, &QPushButton::clicked, this, &TFrmConPrecoProduto::pesquisaPauta);
    connect(EdtPauta, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and again when the field loses focus, so only text the
        // user really changed is checked. The flag is dropped before the call because EdtPautaExit
        // can show a message or move the focus, which would raise the signal again. Text set by
        // code does not count as modified.
        if (EdtPauta->isModified()) {
            EdtPauta->setModified(false);
            EdtPautaExit();
        }
    });
    for (QRadioButton *rb : {RBVarejo, RBAtacado})
        connect(rb, &QRadioButton::clicked, this, [this] {
            if (EdtProduto->text().trimmed().isEmpty())
                EdtProduto->setFocus();
            else
                ExecutaConsulta(false);
        });
    // Comes last, once the widgets that the form's set-up touches exist.
    CriaTela();
}

TFrmConPrecoProduto::~TFrmConPrecoProduto() = default;

// Hides just the tab bar; the current page stays in view.
void TFrmConPrecoProduto::OcultaAbaPesquisaGrid()
{
    PagCadastro->tabBar()->setVisible(false);
}

// Nenhuma is the answer while neither button is checked, as when the settings offer neither kind
// of sale and FormShow checks none.
VendaPreco TFrmConPrecoProduto::Venda() const
{
    if (RBVarejo->isChecked())
        return VendaPreco::Varejo;
    if (RBAtacado->isChecked())
        return VendaPreco::Atacado;
    return VendaPreco::Nenhuma;
}

// Prepares the rules, the columns and the visibility from the settings before the base class's
// FormCreate runs, and puts in the default price list after it.
void TFrmConPrecoProduto::FormCreate()
{
    const ConfigPrecoProduto c = ConfigPrecoProduto::Le(Propriedades(m_dm.QryPropriedade()));
    m_regras = std::make_unique<ConPrecoProdutoRules>(m_dm.Conexao(), c);
    // "M" is the only setting that shows the price-list box; "S" picks prices by the retail and
    // wholesale buttons instead.
    TipoPauta = c.tpta;
    PnlPauta->setVisible(TipoPauta == QLatin1String("M"));
    PnlPromocao->setVisible(c.promocao());
    TClientDataSet &ds = *CDSCadastro;
    // The old structure has to go before the fields are defined anew. Their order is the one
    // carregaCondicoes uses in AppendRecord, so a field added here needs a value at the same
    // position there.
    ds.Close();
    ds.ClearFields();
    ds.AddField(QStringLiteral("CDP_COD"), ftInteger)->SetVisible(false);
    ds.AddField(QStringLiteral("CDP_NOM"), ftString, 60)->SetDisplayLabel(QStringLiteral("Descrição"));
    ds.AddField(QStringLiteral("CDP_TIP"), ftString, 6)->SetDisplayLabel(QStringLiteral("Tipo"));
    ds.AddField(QStringLiteral("CDP_ACR"), ftCurrency)->SetDisplayLabel(QStringLiteral(" % Acréscimo"));
    ds.AddField(QStringLiteral("CDP_DES"), ftCurrency)->SetDisplayLabel(QStringLiteral("% Desconto"));
    ds.AddField(QStringLiteral("CDP_VEZ"), ftString, 4)->SetDisplayLabel(QStringLiteral("Número parcelas"));
    for (const auto &[campo, titulo] :
         {std::pair{"ParcelaNormal", "Parcela"}, std::pair{"TotalNormal", "Total"},
          std::pair{"ParcelaPromo", "Parcela promoção"}, std::pair{"TotalPromo", "Total promoção"}}) {
        TField *f = ds.AddField(QLatin1String(campo), ftCurrency);
        f->SetDisplayLabel(QString::fromUtf8(titulo));
        f->SetDisplayFormat(QStringLiteral(",0.00"));
        // Without promotions the columns with "Promo" in their name are hidden but still exist, so
        // ParcelaPromo and TotalPromo can be filled in either case.
        f->SetVisible(c.promocao() || !QLatin1String(campo).contains(QLatin1String("Promo")));
    }
    ds.CreateDataSet();
    ds.SetTag(c.promocao() ? 6 : 4);
    const QString local = m_dm.Sistema().GetPathUserSistema();
    // A missing entry reads as "True", so the stock totals show unless this station has turned
    // them off.
    PnlEstoque->setVisible(TIniFile(local + QStringLiteral("ZeltoPdvLocal"))
                               .ReadString(QStringLiteral("Configura Impressora"),
                                           QStringLiteral("ChkEstoqueF1_Checked"), QStringLiteral("True"))
                           == QLatin1String("True"));
    // Folded to one pixel until a product is loaded; carregaProduto then sets the real height.
    GRBValoresGrade->setFixedHeight(1);
    DBGValores->setVisible(c.porTamanho());
    for (const char *campo : {"AVISTAPROMOCAO", "APRAZOPROMOCAO"})
        CDSPreco->FieldByName(QLatin1String(campo))->SetVisible(c.promocao());
    DBGValores->SetColumns(GridLayout::ColunasPadrao(*CDSPreco));
    // Outside "N" the whole button panel is hidden, and the photo button with it, which also stops
    // F7 because FormKeyDown asks for a visible button.
    const bool conectada = c.off == QLatin1String("N");
    BtnFoto->setVisible(conectada);
    PnlBotao->setVisible(conectada);
    limpaProduto();
    TFrmCadastro::FormCreate();
    // The station's default list is filled in only when PautaPadrao returns one; a missing entry
    // asks for list 0. Setting the text by code leaves the field unmodified, so EdtPautaExit is
    // not triggered.
    if (TipoPauta == QLatin1String("M"))
        if (const auto p = m_regras->PautaPadrao(
                TIniFile(local + QStringLiteral("ZeltoLocal"))
                    .ReadString(QStringLiteral("Venda"), QStringLiteral("Pauta_Padrao"), QStringLiteral("0"))
                    .toInt())) {
            EdtPauta->setText(QString::number(p->codigo));
            LblPauta->setText(p->nome);
        }
}

void TFrmConPrecoProduto::FormShow()
{
    TFrmCadastro::FormShow();
    const ConfigPrecoProduto &c = m_regras->Config();
    // One kind of sale allowed: its button is checked. Both allowed: the station's file decides,
    // and a missing entry means retail. Neither: both buttons are hidden and unchecked.
    const bool varejo = c.upv == QLatin1String("S");
    const bool atacado = c.upa == QLatin1String("S");
    RBVarejo->setVisible(varejo);
    RBAtacado->setVisible(atacado);
    if (varejo && !atacado)
        RBVarejo->setChecked(true);
    else if (!varejo && atacado)
        RBAtacado->setChecked(true);
    if (varejo && atacado) {
        const bool padraoAtacado =
            TIniFile(m_dm.Sistema().GetPathUserSistema() + QStringLiteral("ZeltoLocal"))
                .ReadString(QStringLiteral("Venda"), QStringLiteral("MenDefaultAtacado_Checked"),
                            QStringLiteral("False"))
            == QLatin1String("True");
        (padraoAtacado ? RBAtacado : RBVarejo)->setChecked(true);
    }
    EdtProduto->setFocus();
    // With "P" the query runs at opening on whatever EdtProduto holds; if no product is found,
    // carregaProduto opens the product search.
    if (Parametro == QLatin1String("P"))
        ExecutaConsulta(false);
}

void TFrmConPrecoProduto::FormKeyDown(QKeyEvent *event)
{
    // F7 is consumed even when the photo button is disabled or hidden, so the base class never
    // sees it.
    if (event->key() == Qt::Key_F7) {
        if (BtnFoto->isEnabled() && BtnFoto->isVisible())
            BtnFoto->click();
        event->accept();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

bool TFrmConPrecoProduto::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from going further, so Enter runs the query without also
    // reaching the dialog's own key handling.
    if (watched == EdtProduto && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape) {
            // Esc in the code field closes, whatever is shown.
            reject();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The code is left selected after a successful query, so the next one typed or scanned
            // replaces it.
            ExecutaConsulta(true);
            return true;
        }
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// Clears the name and classification labels only; stock, prices and conditions are left as they
// are.
void TFrmConPrecoProduto::limpaProduto()
{
    LblProduto->clear();
    for (QLabel *l : LblCodigos)
        l->clear();
    for (QLabel *l : LblNomes)
        l->clear();
}

// The type of the answer follows TipoPauta: the text "V" or "A" under "S", otherwise the list's
// number. Under "S" anything but a checked retail button gives "A"; an empty or non-numeric list
// gives 0.
QVariant TFrmConPrecoProduto::pautaTamanho() const
{
    if (TipoPauta == QLatin1String("S"))
        return RBVarejo->isChecked() ? QStringLiteral("V") : QStringLiteral("A");
    return EdtPauta->text().trimmed().toInt();
}

// selecionaTexto is true only for Enter in the code field; the other callers leave focus and
// selection alone.
void TFrmConPrecoProduto::ExecutaConsulta(bool selecionaTexto)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<BuscaProduto> busca = m_regras->Resolve(EdtProduto->text());
    EdtProduto->setText(busca->texto);
    bool achou = false;
    try {
        achou = carregaProduto(*busca);
    } catch (...) {
        // Override cursors are stacked, so the one set above has to be taken off before the error
        // travels on, or the hourglass would stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // By now the product search has run its own query, or the fields were emptied for a product
    // outside the list; going on would overwrite that result.
    if (!achou)
        return;
    carregaCondicoes();
    if (selecionaTexto) {
        EdtProduto->setFocus();
        EdtProduto->selectAll();
    }
    regraGradePreco(false);
    DSCadastroStateChange();
}

// True means the prices are ready for carregaCondicoes; false tells the caller to stop, because
// the product was not found or is not in the price list.
bool TFrmConPrecoProduto::carregaProduto(const BuscaProduto &busca)
{
    const std::optional<ProdutoPreco> achado = m_regras->Carrega(busca);
    if (!achado) {
        // A product picked there runs a complete query of its own before this call returns.
        pesquisaProduto();
        return false;
    }
    const ProdutoPreco &p = *achado;
    BtnFoto->setEnabled(true);
    EdtProduto->setText(p.ccp);
    LblProduto->setText(p.nom);
    // Both arrays follow kCodigosProduto from PRO_CLO to PRO_COR. The size grid has a code but no
    // name, hence the empty text in sixth place.
    const int codigos[] = {p.clo, p.scl, p.gru, p.sgr, p.mar, p.grd, p.mdl, p.atg, p.cor};
    const QString nomes[] = {p.cloNom, p.sclNom, p.gruNom, p.sgrNom, p.marNom, QString(), p.mdlNom, p.atgNom, p.corNom};
    for (int i = 0; i < 9; ++i) {
        // A product without that classification shows nothing, not a code 0.
        LblCodigos[QLatin1String(kCodigosProduto[i])]->setText(codigos[i] > 0 ? QString::number(codigos[i])
                                                                             : QString());
        LblNomes[QLatin1String(kCodigosProduto[i])]->setText(nomes[i]);
    }
    LblCodigos[QStringLiteral("PRO_EAN")]->setText(p.ean);
    // Kept for later steps: precoTamanho uses the size labels, regraGradePreco and the photo
    // button use the code.
    mCodProduto = p.cod;
    m_rotulos = p.rotulos;
    GRBGrade->setVisible(p.grd > 0);
    for (int t = 0; t < 14; ++t) {
        LBLGrade[size_t(t)]->setText(p.rotulos[size_t(t)]);
        CEEstoque[size_t(t)]->setText(QString::number(p.estoque[size_t(t)]));
        // Sizes without a price are not written again below, so the previous product's values must
        // be wiped here.
        CEPreco[size_t(t)]->clear();
        CEPromocao[size_t(t)]->clear();
    }
    const ConfigPrecoProduto &c = m_regras->Config();
    // isVisibleTo ignores whether the dialog itself is already on screen, so a query run during
    // opening gets the same answer. The height is 66 with the promotion row, 40 with the normal
    // row alone, and 1 when folded.
    const bool gradeVisivel = DBGPesquisa->isVisibleTo(this) && c.porTamanho();
    GRBValoresGrade->setFixedHeight(gradeVisivel ? (c.promocao() ? 66 : 40) : 1);
    CEQuantidade->setText(QString::number(p.qtd.roundHalfEven()));
    const ReservaPreco r = m_regras->Reservas(p.cod);
    for (int t = 0; t < 14; ++t) {
        CEPre[size_t(t)]->setText(QString::number(r.tamanho[size_t(t)]));
        // Can go below zero: 2 in stock with 3 reserved shows -1.
        CETotal[size_t(t)]->setText(QString::number(p.estoque[size_t(t)] - r.tamanho[size_t(t)]));
    }
    CEPreVenda->setText(QString::number(r.total.roundHalfEven()));
    // Subtracts first and rounds after, so the three figures may not add up on screen: stock 5.4
    // shows 5, reserved 1.6 shows 2, and the total 3.8 shows 4.
    CETotalGeral->setText(QString::number((p.qtd - r.total).roundHalfEven()));
    if (TipoPauta == QLatin1String("S")) {
        const bool varejo = RBVarejo->isChecked();
        // Under "S" the prices come straight from the product's record, the normal and promotional
        // pair of the chosen kind of sale.
        mPreco = varejo ? p.vlr : p.vla;
        mPrecoPromo = varejo ? p.vpv : p.vpa;
        if (c.porTamanho())
            precoTamanho(p.cod);
        return true;
    }
    if (TipoPauta == QLatin1String("M")) {
        auto servico = TLibProdutoPreco::New(m_dm.Conexao(), m_dm.Sistema());
        m_dm.SetLibProdutoPreco(servico);
        // List, product and grid must be set before GetValor, which works out the price from them.
        servico->SetCodigoPauta(EdtPauta->text().trimmed().toInt());
        servico->SetCodigoProduto(p.cod);
        servico->SetGrade(p.grd);
        servico->SetConsultaPreco(rtSim);
        const std::unique_ptr<TLibProdutoPrecoRetorno> preco = servico->GetValor();
        if (preco->ProdutoPauta() == rtNao) {
            // Outside the list: no price of another product may stay on screen.
            mPreco = mPrecoPromo = Currency();
            CDSCadastro->EmptyDataSet();
            CDSPreco->EmptyDataSet();
            for (QLabel *v : {CEAvista, CEAprazo, CEAvistaPromo, CEAprazoPromo})
                v->setText(moedaPreco(Currency()));
            EdtProduto->clear();
            EdtProduto->setFocus();
            return false;
        }
        mPreco = preco->Valor();
        mPrecoPromo = preco->ValorPromocao();
        // Sizes without a label in the product's grid stay blank. The price service counts sizes
        // from 1, so index 0 asks for size 1.
        for (int t = 0; t < 14; ++t)
            if (!p.rotulos[size_t(t)].isEmpty()) {
                CEPreco[size_t(t)]->setText(moedaPreco(preco->PrecoTamanho(t + 1)));
                CEPromocao[size_t(t)]->setText(moedaPreco(preco->PrecoPromocaoTamanho(t + 1)));
            }
        if (c.porTamanho())
            precoTamanho(p.cod);
    }
    return true;
}

// Rebuilds the per-size grid and the matching labels. mPreco and mPrecoPromo go in by pointer, so
// the rules can replace the base prices that carregaCondicoes uses next.
void TFrmConPrecoProduto::precoTamanho(int produto)
{
    Currency acr, des;
    // Surcharge and discount come from the current condition row; with no rows, as on the first
    // query, both stay 0.
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        acr = CDSCadastro->FieldByName(QStringLiteral("CDP_ACR"))->AsCurrency();
        des = CDSCadastro->FieldByName(QStringLiteral("CDP_DES"))->AsCurrency();
    }
    const QList<PrecoTamanho> l =
        m_regras->PrecosTamanho(produto, pautaTamanho(), m_rotulos, acr, des, &mPreco, &mPrecoPromo);
    CDSPreco->EmptyDataSet();
    for (const PrecoTamanho &p : l) {
        CDSPreco->AppendRecord({p.tam, p.grade, QVariant::fromValue(p.avista), QVariant::fromValue(p.aprazo),
                                QVariant::fromValue(p.avistaPromo), QVariant::fromValue(p.aprazoPromo)});
        // tam must lie between 1 and 14, as it indexes the label arrays directly: size 3 writes to
        // index 2, the label CEPreco03.
        CEPreco[size_t(p.tam - 1)]->setText(moedaPreco(p.preco));
        CEPromocao[size_t(p.tam - 1)]->setText(moedaPreco(p.promocao));
    }
    CDSPreco->First();
}

void TFrmConPrecoProduto::carregaCondicoes()
{
    int pauta = 0;
    if (TipoPauta != QLatin1String("S")) {
        pauta = EdtPauta->text().trimmed().toInt();
        // An empty, zero or non-numeric list number opens the search instead. Picking a list there
        // runs the whole query again, so this call leaves without filling anything.
        if (pauta == 0) {
            pesquisaPauta();
            return;
        }
    }
    QList<CondicaoPreco> condicoes = m_regras->Condicoes(pauta, Venda());
    // The base prices are settled for the kind of sale first, then Calcula applies the conditions
    // to them and returns the four summary prices.
    const auto [normal, promo] = m_regras->PrecoBase(mPreco, mPrecoPromo, Venda());
    const ResumoPreco r = m_regras->Calcula(condicoes, normal, promo);
    TClientDataSet &ds = *CDSCadastro;
    ds.EmptyDataSet();
    // Values go in by position, in the field order of FormCreate. Type "M" reads "Mensal" and any
    // other type reads "Fixo".
    for (const CondicaoPreco &c : condicoes)
        ds.AppendRecord({c.cod, c.nom, c.tip == QLatin1String("M") ? QStringLiteral("Mensal") : QStringLiteral("Fixo"),
                         QVariant::fromValue(c.acr), QVariant::fromValue(c.des), c.vez,
                         QVariant::fromValue(c.parcelaNormal), QVariant::fromValue(c.totalNormal),
                         QVariant::fromValue(c.parcelaPromo), QVariant::fromValue(c.totalPromo)});
    ds.First();
    CEAvista->setText(moedaPreco(r.avista));
    CEAprazo->setText(moedaPreco(r.aprazo));
    CEAvistaPromo->setText(moedaPreco(r.avistaPromo));
    CEAprazoPromo->setText(moedaPreco(r.aprazoPromo));
}

// The grid shows only for a product with per-size prices, and then only if rows were loaded,
// unless saidaCodigo waives that second test. This overrides the visibility FormCreate gave the
// grid.
void TFrmConPrecoProduto::regraGradePreco(bool saidaCodigo)
{
    const bool tem = m_regras->TemPrecoTamanho(mCodProduto, pautaTamanho()) && (saidaCodigo || !CDSPreco->IsEmpty());
    DBGValores->setVisible(tem);
    DBGValores->setEnabled(tem);
}

void TFrmConPrecoProduto::pesquisaProduto()
{
    std::unique_ptr<TFrmCadastro> escolha;
    if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadProduto"))) {
        // With no product screen registered, escolha stays null and the code below just returns
        // the focus to the field.
        qWarning("Consulta de preço sem o cadastro de produtos");
    } else {
        // The hourglass while the list opens; it goes once the list's own loop runs.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
        // The product registration takes its parameter as a list filter: none here.
        TParametro p;
        p.Modal = true;
        p.AOwner = this;
        escolha = EscolheNoCadastro(QStringLiteral("TFrmCadProduto"), p);
    }
    if (!escolha) {
        EdtProduto->setFocus();
        return;
    }
    BtnFoto->setEnabled(true);
    // The code is copied out before reset destroys the chosen form together with its dataset.
    EdtProduto->setText(escolha->CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->AsString());
    escolha.reset();
    ExecutaConsulta(false);
    // ExecutaConsulta returns early when no price is loaded and then skips this rule, so it is
    // applied here too.
    regraGradePreco(false);
}

// Unlike EdtPautaExit, runs the query even with no product typed; if nothing is found, the product
// search opens.
void TFrmConPrecoProduto::aplicaPauta(const PautaPreco &p)
{
    EdtPauta->setText(QString::number(p.codigo));
    LblPauta->setText(p.nome);
    ExecutaConsulta(false);
}

// Three outcomes: a refused list shows its message and empties the field, no list at all opens the
// search, and an accepted one shows its name and repeats the query if a product is typed.
void TFrmConPrecoProduto::EdtPautaExit()
{
    const Result<std::optional<PautaPreco>> r = m_regras->ValidaPauta(EdtPauta->text(), Relogio::hoje());
    if (!r) {
        Messages::information(r.message());
        EdtPauta->clear();
        LblPauta->clear();
        EdtPauta->setFocus();
        return;
    }
    if (!r.value()) {
        pesquisaPauta();
        return;
    }
    LblPauta->setText(r.value()->nome);
    if (!EdtProduto->text().trimmed().isEmpty())
        ExecutaConsulta(false);
}

void TFrmConPrecoProduto::pesquisaPauta()
{
    std::unique_ptr<TFrmCadastro> escolha = EscolheNoCadastro(QStringLiteral("TFrmCadPauta"), this, QString(),
                                                              "Consulta de preço sem o cadastro de pautas");
    if (!escolha) {
        EdtPauta->setFocus();
        return;
    }
    TClientDataSet &ds = *escolha->CDSCadastro;
    // Copied by value because the next step destroys the form that owns the dataset.
    const PautaPreco p{ds.FieldByName(QStringLiteral("EPT_PAT"))->AsInteger(),
                       ds.FieldByName(QStringLiteral("EPT_NOM"))->AsString(),
                       ds.FieldByName(QStringLiteral("EPT_DTV"))->AsDate()};
    escolha.reset();
    // A list picked from the search passes a validity check against today's date before it is
    // applied; a refused one leaves the field empty and focused.
    const Result<PautaPreco> valida = ConPrecoProdutoRules::ValidaValidade(p, Relogio::hoje());
    if (!valida) {
        Messages::information(valida.message());
        EdtPauta->clear();
        LblPauta->clear();
        EdtPauta->setFocus();
        return;
    }
    aplicaPauta(p);
}

void TFrmConPrecoProduto::BtnFotoClick()
{
    // mCodProduto stays 0 or less until a product has been loaded, so there is nothing to show a
    // photo of.
    if (!m_servicos || mCodProduto <= 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Propriedades prop(m_dm.QryPropriedade());
    const ConfigProduto c = ConfigProduto::Le(prop, false);
    PesFotoRules regras(m_dm.Conexao(), *m_servicos, c.off, c.apiw, ParametroRetaguarda::DaInstalacao(c.ips, c.apip));
    QLabel *modelo = LblCodigos.value(QStringLiteral("PRO_MDL"));
    const QString mascara = GetMascaraProduto(prop);
    const QString ccp = EdtProduto->text();
    // The code is shown through the product mask when one is set, otherwise as typed. The model
    // number is read back from its label, where a blank, meaning no model, becomes 0.
    TFrmPesFoto tela(this, m_dm.Sistema(), regras, *m_servicos, QStringLiteral("1"), QString::number(mCodProduto),
                     mascara.isEmpty() ? ccp : MaskApply(mascara, ccp, QLatin1Char(' ')).trimmed(), LblProduto->text(),
                     true, modelo ? modelo->text().trimmed().toInt() : 0);
    // The hourglass covers only the building of the window and must be gone before its modal loop
    // starts. The window is not opened when Conectado answers false.
    QApplication::restoreOverrideCursor();
    if (tela.Conectado())
        Messages::execModal(&tela);
}

void RegistraTelaConPrecoProduto(TFrmDM &dm, ServicosCadProduto &servicos)
{
    // The factory keeps references to dm and servicos, so both must outlive any later creation of
    // this screen by name.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmConPrecoProduto"), &TFrmConPrecoProduto::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmConPrecoProduto(owner, dm, parametro, &servicos);
                                  });
}
