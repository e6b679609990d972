/*
 * Runs the accounts-receivable screen, where a debtor's titles are searched, listed with their
 * charges, marked, settled, printed, added, changed, split or deleted. A search goes from the
 * search area through Filtro to m_regras, which returns the condition; abre loads the rows,
 * recalcula fills in the charges, mostraTotais sums them into m_totais and HabilitaBotoes decides
 * the buttons. That order matters, because the buttons and the settlement read m_totais. The state
 * of CDSCadastro decides whether the list or the edit page is shown. Handlers that write to the
 * database finish by calling BtnConsultaClick, so the list shows what was stored.
 */
#include <access/senhagerenteautorizacao_rules.h>
#include <receivables/manutencaotitulo_rules.h>
#include <receivables/movgeracaotitulos.h>
#include <receivables/movreceber.h>
#include <receivables/movreceberdividirparcelas.h>
#include <receivables/movreceberestorna.h>

#include <cash/infcheque.h>
#include <cash/servicoscaixa.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textpage.h>
#include <core/textutils.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/impressaopaf.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <framework/cadastro_rules.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/impressaodocumento.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <receivables/movbaixa.h>
#include <receivables/movreceberbaixa_rules.h>
#include <receivables/movreceberseleciona.h>
#include <receivables/recibopagamento.h>
#include <receivables/servicosreceber.h>
#include <widgets/currencyedit.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// An empty date edit shows its minimum as blank.
const QDate kSemData(1900, 1, 1);

// Builds a date edit that can be blank. QDateEdit cannot hold an invalid date, so kSemData serves
// as both the minimum and the starting value. Read and write these edits through dataDe and
// poeData: a direct date() on a blank field gives 01/01/1900 as if it had been typed.
QDateEdit *dataReceber(QWidget *pai, const char *nome)
{
    auto *d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumDate(kSemData);
    // The text must be a space, not an empty string: Qt takes an empty special text as none set
    // and would show 01/01/1900.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(kSemData);
    return d;
}

// Turns the blank value into an invalid QDate, so callers test isValid() and need not know the
// sentinel.
QDate dataDe(const QDateEdit *d)
{
    return d->date() == kSemData ? QDate() : d->date();
}
// The reverse of dataDe. The conversion is needed because QDateEdit ignores an invalid date passed
// to setDate, and the old date would stay on screen when the field should become blank.
void poeData(QDateEdit *d, const QDate &data)
{
    d->setDate(data.isValid() ? data : kSemData);
}

// Builds an amount that is shown but not typed. It is read-only and refuses focus, so Tab passes
// over it. The range reaches below zero because totals can be negative, and mostraTotais then
// paints them in another colour.
TCurrencyEdit *totalReceber(QWidget *pai, const char *nome)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDecimals(2);
    e->setRange(-999999999999.0, 999999999999.0);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// In a QDialog an auto-default button can take the Enter key. Turning that off leaves these
// buttons to the mouse, the space bar and the function keys handled in FormKeyDown.
QPushButton *botaoReceber(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// One mask for each entry of CBTipo, in the same order: CPF, CNPJ, EX. CBTipoChange uses the
// combo's position as index, so position 1 gives the CNPJ mask. A new document type needs an entry
// in both lists and a wider clamp there.
const char *const kMascaras[] = {"999.999.999-99;0;_", "99.999.999/9999-99;0;_", "999999;0;_"};

// One grid column. Titles contain accented letters and are decoded as UTF-8 by colunas; field
// names are plain ASCII.
struct ColunaReceber {
    const char *campo;
    const char *titulo;
};
// The grid's columns from left to right. MULTA, JURO and DESCONTO are different fields from
// REC_VMU, REC_VJU and REC_VDE, although their titles are alike: DESCONTO and TOTALRECEBER decide
// the colour of a row, while the REC_ fields enter the balance worked out in valorSaida.
const ColunaReceber kColunas[] = {
    {"SELECAO", "S"},
    {"MOV_COD", "Venda"},
    {"REC_DTE", "Emissão"},
    {"REC_COD", "Par"},
    {"REC_DTV", "Vencimento"},
    {"REC_DTP", "Pagamento"},
    {"REC_VLR", "Valor parcela"},
    {"REC_SLD", "Saldo devedor"},
    {"MULTA", "Multa"},
    {"JURO", "Juros"},
    {"DESCONTO", "Desconto"},
    {"TOTALRECEBER", "Total a receber"},
    {"REC_VTP", "Total pago"},
    {"REC_VLT", "Fatura"},
    {"REC_ECF", "Cupom fiscal"},
    {"REC_PER", "Per."},
    {"REC_MCX", "Lancto"},
    {"REC_DTA", "Caixa"},
    {"REC_NTF", "Nota fiscal"},
    {"REC_FUN", "Funcionário"},
    {"FUN_NOM", "Funcionário"},
    {"REC_ORI", "Origem"},
    {"REC_TIP", "Tipo"},
    {"REC_INF", "Informação"},
    {"COL_RAZ", "Colaborador"},
    {"REC_CTL", "Controle"},
    {"REC_VMU", "Multa"},
    {"REC_VJU", "Juro"},
    {"REC_VDE", "Desconto"},
    {"REC_OB1", "Obs.1"},
    {"REC_PAR", "Par"},
};

} // namespace

// True for "S" alone, after trimming and upper-casing: " s " counts, "Sim" does not, and a missing
// file or key gives an empty text and so false. The file is read at each call, so a changed option
// takes effect the next time the selection dialog is opened.
bool TFrmMovReceber::BloqueiaDescontoRecebimento() const
{
    // An option of the installation, kept with the station's other choices.
    const TIniFile ini(m_dm.Sistema().GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    return ini.ReadString(QStringLiteral("Recebimento"), QStringLiteral("BloqueiaDescontoRecebimento"), QString())
               .trimmed()
               .toUpper()
           == QLatin1String("S");
}

// monta goes first because FormCreate works on the combos, edits, buttons and menus made there.
// The rules object comes later still, in FormCreate, which is why HabilitaBotoes and the cell
// colouring test m_regras before using it.
TFrmMovReceber::TFrmMovReceber(QWidget *aOwner, TFrmDM &dm, ServicosReceber &servicos, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    monta();
    CriaTela();
}

TFrmMovReceber::~TFrmMovReceber() = default;

ServicosCaixa &TFrmMovReceber::servicos() const
{
    return m_servicos.caixa();
}

// Reads one property of the shop as trimmed text. Callers turn it into a number with toInt or
// toLongLong, where an empty text becomes 0; for PRS_ICP and PRS_INP that matches none of the
// printing choices, so nothing is printed.
QString TFrmMovReceber::prs(const char *campo) const
{
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Adds this screen's own widgets to the panels and pages that the base class has already made,
// then connects the signals. It relies on those base widgets existing and is meant to run once for
// each window.
void TFrmMovReceber::monta()
{
    setObjectName(QStringLiteral("FrmMovReceber"));
    setWindowTitle(QStringLiteral("Contas a receber"));
    resize(1000, 620);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("RECEBER"));

    // The search area.
    auto *area = new QWidget(GRBSelecao);
    area->setObjectName(QStringLiteral("PnlSelecao"));
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    CBBSelecao = new QComboBox(area);
    CBBSelecao->setObjectName(QStringLiteral("CBBSelecao"));
    // The position is what the code uses, not the text. 1 takes the shop's own document and locks
    // the document fields, 2 makes the search button list employees instead of customers, and 3
    // fills in the history of the settlement. Reordering the entries would change all of these.
    CBBSelecao->addItems({QStringLiteral("1-Cred próprio"), QStringLiteral("2-Cred Shop"),
                          QStringLiteral("3-Débito folha"), QStringLiteral("4-Cheque devol.")});
    CBTipo = new QComboBox(area);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    EdtSelecao = new QLineEdit(area);
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    EdtSelecao->setMaxLength(20);
    BtnSelecionaCliente = new QToolButton(area);
    BtnSelecionaCliente->setObjectName(QStringLiteral("BtnSelecionaCliente"));
    BtnSelecionaCliente->setText(QStringLiteral("..."));
    LblNome = new QLabel(area);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblFone = new QLabel(area);
    LblFone->setObjectName(QStringLiteral("LblFone"));
    LblCelular = new QLabel(area);
    LblCelular->setObjectName(QStringLiteral("LblCelular"));
    CBBSituacao = new QComboBox(area);
    CBBSituacao->setObjectName(QStringLiteral("CBBSituacao"));
    // Read by position as well: Filtro passes the index to the rules, and index 1 changes the
    // caption of the F3 button to "F3-Divide".
    CBBSituacao->addItems(
        {QStringLiteral("Em aberto"), QStringLiteral("A dividir"), QStringLiteral("Pagos"), QStringLiteral("Todos")});
    CBBPeriodo = new QComboBox(area);
    CBBPeriodo->setObjectName(QStringLiteral("CBBPeriodo"));
    CBBPeriodo->addItems({QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Pagamento")});
    CBBPeriodo->setCurrentIndex(1);
    DBDDti = dataReceber(area, "DBDDti");
    DBDDtf = dataReceber(area, "DBDDtf");
    ChkPagamentosDia = new QCheckBox(QStringLiteral("Pagamentos do dia"), area);
    ChkPagamentosDia->setObjectName(QStringLiteral("ChkPagamentosDia"));
    ChkPagamentosDia->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("Tipo"), area), 0, 0);
    g->addWidget(CBBSelecao, 0, 1);
    g->addWidget(CBTipo, 0, 2);
    g->addWidget(EdtSelecao, 0, 3);
    g->addWidget(BtnSelecionaCliente, 0, 4);
    g->addWidget(LblNome, 0, 5, 1, 3);
    g->addWidget(LblFone, 1, 5);
    g->addWidget(LblCelular, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Situação"), area), 1, 0);
    g->addWidget(CBBSituacao, 1, 1);
    g->addWidget(CBBPeriodo, 1, 2);
    g->addWidget(DBDDti, 1, 3);
    g->addWidget(DBDDtf, 1, 4);
    g->addWidget(ChkPagamentosDia, 2, 1, 1, 2);
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout()))
        l->insertWidget(0, area, 1);
    GRBSelecao->setVisible(true);

    // The totals panel under the grid.
    auto *totais = new QWidget(TabPesquisa);
    totais->setObjectName(QStringLiteral("PnlTotais"));
    auto *lt = new QGridLayout(totais);
    lt->setContentsMargins(0, 0, 0, 0);
    // Each entry ties a member pointer to its object name and label; the loop creates the edit and
    // stores it through the pointer. The signs in the labels read from left to right as one sum,
    // so the order of the entries is part of what the operator reads.
    const struct {
        TCurrencyEdit **edit;
        const char *nome;
        const char *rotulo;
    } campos[] = {{&CETotalParcelas, "CETotalParcelas", "(=) Total das parcelas"},
                  {&CETotalPago, "CETotalPago", "(-) Total pago"},
                  {&CESaldoDevedor, "CESaldoDevedor", "(=) Saldo devedor"},
                  {&CEMulta, "CEMulta", "(+) Multa"},
                  {&CEJuro, "CEJuro", "(+) Juro"},
                  {&CEDesconto, "CEDesconto", "(-) Desconto"},
                  {&CETotalReceber, "CETotalReceber", "(=) Total a receber"}};
    int coluna = 0;
    for (const auto &c : campos) {
        *c.edit = totalReceber(totais, c.nome);
        lt->addWidget(new QLabel(QString::fromUtf8(c.rotulo), totais), 0, coluna);
        lt->addWidget(*c.edit, 1, coluna++);
    }
    if (auto *l = qobject_cast<QVBoxLayout *>(TabPesquisa->layout()))
        l->addWidget(totais);

    // The screen's buttons before the framework's.
    auto *lb = qobject_cast<QHBoxLayout *>(PnlBotao->layout());
    LblOrigem = new QLabel(QStringLiteral("Origem"), PnlBotao);
    LblOrigem->setObjectName(QStringLiteral("LblOrigem"));
    // A QLabel has no clicked signal, so eventFilter catches the mouse release on it and calls
    // LblOrigemClick.
    LblOrigem->installEventFilter(this);
    PnlVenda = new QWidget(PnlBotao);
    PnlVenda->setObjectName(QStringLiteral("PnlVenda"));
    auto *lv = new QHBoxLayout(PnlVenda);
    lv->setContentsMargins(0, 0, 0, 0);
    LblVenda = new QLabel(PnlVenda);
    LblVenda->setObjectName(QStringLiteral("LblVenda"));
    lv->addWidget(new QLabel(QStringLiteral("Venda"), PnlVenda));
    lv->addWidget(LblVenda);
    PnlVenda->setVisible(false);
    BtnSelecao = botaoReceber(PnlBotao, "BtnSelecao", QStringLiteral("F6-Seleção"));
    BtnBaixa = botaoReceber(PnlBotao, "BtnBaixa", QStringLiteral("F7-Baixa"));
    BtnImprime = botaoReceber(PnlBotao, "BtnImprime", QStringLiteral("F9-Imprime"));
    BtnPagto = botaoReceber(PnlBotao, "BtnPagto", QStringLiteral("F11-Outros"));
    CEBaixa = totalReceber(PnlBotao, "CEBaixa");
    int i = 0;
    // The counter rises with each widget, so they stand in the listed order to the left of the
    // framework's buttons. Inserting each of them at 0 would reverse them.
    for (QWidget *w : {static_cast<QWidget *>(LblOrigem), PnlVenda, static_cast<QWidget *>(BtnSelecao),
                       static_cast<QWidget *>(BtnBaixa), static_cast<QWidget *>(CEBaixa),
                       static_cast<QWidget *>(BtnImprime), static_cast<QWidget *>(BtnPagto)})
        lb->insertWidget(i++, w);
    // Hiding this button also frees its key: FormKeyDown finds it inactive and sends F5 to
    // LblOrigemClick.
    BtnMostra->setVisible(false);
    montaFicha();

    PmnImprime = new QMenu(this);
    PmnImprime->setObjectName(QStringLiteral("PmnImprime"));
    MenNotaPromissoria = PmnImprime->addAction(QStringLiteral("Nota Promissória"));
    MenNotaPromissoria->setObjectName(QStringLiteral("MenNotaPromissoria"));
    MenCarnePagamento = PmnImprime->addAction(QStringLiteral("Carne de Pagamento"));
    MenCarnePagamento->setObjectName(QStringLiteral("MenCarnePagamento"));
    MenExtrato = PmnImprime->addAction(QStringLiteral("Extrato Contas a Receber"));
    MenExtrato->setObjectName(QStringLiteral("MenExtrato"));
    PmnOutros = new QMenu(this);
    PmnOutros->setObjectName(QStringLiteral("PmnOutros"));
    MenGeracaoTitulos = PmnOutros->addAction(QStringLiteral("Geração de títulos"));
    MenGeracaoTitulos->setObjectName(QStringLiteral("MenGeracaoTitulos"));
    MenPagamentos = PmnOutros->addAction(QStringLiteral("Pagamentos"));
    MenPagamentos->setObjectName(QStringLiteral("MenPagamentos"));

    // The activated signal comes from the operator's choice and not from setCurrentIndex or
    // setCurrentText. The code depends on this: EdtSelecaoExit corrects CBTipo after a document
    // was typed, and with currentIndexChanged that correction would run CBTipoChange and erase the
    // document.
    connect(CBBSelecao, &QComboBox::activated, this, &TFrmMovReceber::CBBSelecaoSelect);
    connect(CBTipo, &QComboBox::activated, this, &TFrmMovReceber::CBTipoChange);
    connect(BtnSelecionaCliente, &QToolButton::clicked, this, &TFrmMovReceber::BtnSelecionaClienteClick);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmMovReceber::BtnSelecaoClick);
    connect(BtnBaixa, &QPushButton::clicked, this, &TFrmMovReceber::BtnBaixaClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmMovReceber::BtnImprimeClick);
    connect(BtnPagto, &QPushButton::clicked, this, &TFrmMovReceber::BtnPagtoClick);
    connect(MenNotaPromissoria, &QAction::triggered, this, &TFrmMovReceber::MenNotaPromissoriaClick);
    connect(MenCarnePagamento, &QAction::triggered, this, &TFrmMovReceber::MenCarnePagamentoClick);
    connect(MenExtrato, &QAction::triggered, this, &TFrmMovReceber::MenExtratoClick);
    connect(MenGeracaoTitulos, &QAction::triggered, this, &TFrmMovReceber::MenGeracaoTitulosClick);
    connect(MenPagamentos, &QAction::triggered, this, &TFrmMovReceber::MenPagamentosClick);
    connect(DBGPesquisa, &QAbstractItemView::clicked, this, &TFrmMovReceber::clicaSelecao);
    // Which buttons apply depends on the title under the cursor, on its balance, payments and
    // origin, so they are decided again each time another row becomes current.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { HabilitaBotoes(); });
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, &TFrmMovReceber::mostraPaginas);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, &TFrmMovReceber::mostraPaginas);
    DBGPesquisa->SetSelecao(QStringLiteral("SELECAO"), 1);
    // A row with values in the shop's selection colour; the others black, their due date red once
    // it has come.
    DBGPesquisa->CorTextoCelula = [this](const TClientDataSet &ds, int linha, const TField *campo) {
        // Reads the row being painted, not the current record. Reading through the field itself
        // would give the values of the current title for all painted rows.
        const auto valor = [&](const char *nome) {
            const TField *f = ds.FindField(QLatin1String(nome));
            return f ? ds.valueAt(linha, f->Index()) : QVariant();
        };
        const Currency total = Currency::fromVariant(valor("TOTALRECEBER"));
        const Currency desconto = Currency::fromVariant(valor("DESCONTO"));
        // The discount is tested apart from the total because it can bring the total to zero: a
        // row with TOTALRECEBER 0.00 and DESCONTO 50.00 still gets the selection colour.
        if (total != Currency() || desconto > Currency())
            return TFrmlibFormZelto::CorDelphi(prs("PRS_CSE").toLongLong());
        if (campo && campo->FieldName() == QLatin1String("REC_DTV")) {
            const QDate vencimento = valor("REC_DTV").toDate();
            // The due day itself counts: a title due on the 10th is red on the 10th and black on
            // the 9th. Until FormCreate has made the rules there is no day to compare with, and
            // the date stays black.
            if (vencimento.isValid() && m_regras && vencimento <= m_regras->Hoje())
                return QColor(Qt::red);
        }
        return QColor(Qt::black);
    };
}

// Runs after each opening of the dataset, through AfterOpen, and sets the key, the display formats
// and the origin's text on its fields. The key has four parts, REC_DTA, REC_PER, REC_MCX and
// REC_COD; the flag is added to those a field already has. Fields missing from the query are
// passed over.
void TFrmMovReceber::defineCampos(TClientDataSet &ds)
{
    // A title changed on the edit page is found by its key.
    for (const char *c : {"REC_DTA", "REC_PER", "REC_MCX", "REC_COD"})
        if (TField *f = ds.FindField(QLatin1String(c)))
            f->SetProviderFlags(f->ProviderFlags() | pfInKey);
    // Formats go by data type, so a new amount or date column in the query gets them without being
    // named here. An amount of 1234.5 is shown with a thousands separator and two decimals.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField *f = ds.Fields(i);
        if (f->DataType() == ftCurrency || f->DataType() == ftFloat)
            f->SetDisplayFormat(QStringLiteral(",0.00"));
        if (f->DataType() == ftDate)
            f->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    }
    // The edit page names the origin; the code stays the field's value.
    if (TField *f = ds.FindField(QStringLiteral("ORIGEM")))
        f->OnGetText = [](const TField &c, bool) {
            // A null origin stays blank and is not looked up as a number.
            return c.IsNull() ? QString() : MovReceberRules::NomeOrigem(c.AsInteger());
        };
}

// Rebuilds the grid's columns. The title of the SELECAO column tells what the next click on it
// will do: "S" while m_marcaTodos is true and a click marks the rows, "D" when a click will clear
// them. So it has to run again whenever m_marcaTodos changes.
void TFrmMovReceber::colunas()
{
    QList<TColumn> lista;
    for (const ColunaReceber &c : kColunas) {
        TColumn col;
        col.FieldName = QLatin1String(c.campo);
        col.Title = QString::fromUtf8(c.titulo);
        if (col.FieldName == QLatin1String("SELECAO"))
            col.Title = m_marcaTodos ? QStringLiteral("S") : QStringLiteral("D");
        col.Width = col.FieldName == QLatin1String("SELECAO") ? 24 : 0;
        lista << col;
    }
    DBGPesquisa->SetColumns(lista);
}

// The rules, the SQL and the two dataset hooks are set before the base method, so that whatever it
// opens already uses them. What follows the base call works on the finished screen: columns,
// starting choices, event filters, totals and pages.
void TFrmMovReceber::FormCreate()
{
    // The day is passed as a function, not as a value, so that the rules can ask for it anew in a
    // window that stays open past midnight.
    m_regras =
        std::make_unique<MovReceberRules>(m_dm.Conexao(), m_dm.QryPropriedade(), [this] { return m_servicos.hoje(); });
    // With mWhereOrigem filled, another screen has asked for particular titles and they are the
    // list. Without it the condition matches no row, and the grid stays empty until the operator
    // searches.
    SQLCadastro =
        MovReceberRules::SQLBase() + (mWhereOrigem.isEmpty() ? MovReceberRules::CondicaoVazia() : mWhereOrigem);
    CDSCadastro->AfterOpen = [this](TClientDataSet &ds) { defineCampos(ds); };
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) { novoTitulo(ds); };
    TFrmCadastro::FormCreate();
    colunas();
    // The grid opens sorted by the due date, the screen's default date kind.
    CDSCadastro->SetTag(4);
    // A list opened for an origin is for viewing. Hiding the buttons also silences their keys,
    // because FormKeyDown requires a button to be visible.
    if (!mWhereOrigem.isEmpty())
        for (QPushButton *b : {BtnSelecao, BtnBaixa, BtnImprime, BtnPagto})
            b->setVisible(false);
    // The screen starts on Cred Shop only when both properties agree, PRS_UCS "S" and PRS_FCC "2";
    // any other pair starts on the shop's own credit.
    CBBSelecao->setCurrentIndex(prs("PRS_UCS") == QLatin1String("S") && prs("PRS_FCC") == QLatin1String("2") ? 1 : 0);
    // Both handlers are called by hand because setCurrentIndex does not emit activated.
    // CBBSelecaoSelect goes first, as it can move the combo back to 0; CBTipoChange then sets the
    // mask, or returns at once for Cred Shop so that the document just filled in stays.
    CBBSelecaoSelect();
    CBTipoChange();
    for (QWidget *w :
         {static_cast<QWidget *>(EdtSelecao), static_cast<QWidget *>(DBDDti), static_cast<QWidget *>(DBDDtf)})
        w->installEventFilter(this);
    // The screen opens in its search area, the grid empty until F12.
    GRBSelecao->setProperty("Tag", mWhereOrigem.isEmpty() ? 1 : 0);
    recalcula();
    mostraPaginas();
}

void TFrmMovReceber::mostraPaginas()
{
    // The list is the screen while browsing; a title typed or changed has the edit page alone.
    const bool editando = CDSCadastro->State() == dsInsert || CDSCadastro->State() == dsEdit;
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), editando);
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), !editando);
    // The page is chosen after the visibilities are set, since hiding the current tab makes
    // QTabWidget move to another one by itself.
    PagPrincipal->setCurrentWidget(editando ? TabCadastro : TabPesquisa);
    coloreFicha();
}

void TFrmMovReceber::FormShow()
{
    TFrmCadastro::FormShow();
    mostraPaginas();
    if (mWhereOrigem.isEmpty())
        CBBSelecao->setFocus();
    HabilitaBotoes();
}

// Takes a snapshot of the search area for the search, for new titles, for the settlement and for
// the statement. Typed punctuation is dropped, so "111.222.333-44" becomes "11122233344". For Cred
// Shop the type and document come from the rules and not from the fields. Blank dates arrive as
// invalid QDates.
FiltroReceber TFrmMovReceber::Filtro() const
{
    FiltroReceber f;
    f.tipo = CBBSelecao->currentIndex();
    f.documentoTipo = CBTipo->currentText();
    f.documento = SomenteNumeros(EdtSelecao->text());
    if (f.tipo == 1) {
        f.documentoTipo = m_regras->TipoCredShop();
        f.documento = m_regras->DocumentoCredShop();
    }
    f.situacao = CBBSituacao->currentIndex();
    f.periodo = CBBPeriodo->currentIndex();
    f.inicio = dataDe(DBDDti);
    f.fim = dataDe(DBDDtf);
    f.pagamentosDoDia = ChkPagamentosDia->isChecked();
    return f;
}

// LblNome is more than decoration: devedor, BtnIncluiClick and MenExtratoClick take the debtor's
// name from it. It has to be cleared whenever the document changes, or a title could be stored
// with the name of the previous debtor.
void TFrmMovReceber::limpaDevedor()
{
    LblNome->clear();
    LblFone->clear();
    LblCelular->clear();
}

// Prepares the search fields for the chosen kind of credit. For Cred Shop the debtor is fixed by
// the shop's configuration, so type, document and name are filled in and locked; for the other
// kinds the document is left empty for typing.
void TFrmMovReceber::CBBSelecaoSelect()
{
    EdtSelecao->clear();
    limpaDevedor();
    if (CBBSelecao->currentIndex() == 1) {
        if (prs("PRS_UCS") == QLatin1String("N")) {
            Messages::information(QStringLiteral("Cred Shop não definido para a loja, favor verificar!"));
            // The combo goes back to 0 without a signal, and the code below reads the index again,
            // so a refused Cred Shop leaves the document fields enabled.
            CBBSelecao->setCurrentIndex(0);
        } else {
            CBTipo->setCurrentText(m_regras->TipoCredShop());
            // The mask has to go before the text is set: with a mask in place, QLineEdit fits the
            // text into the mask's positions instead of taking it as it is.
            EdtSelecao->setInputMask(QString());
            EdtSelecao->setText(m_regras->DocumentoCredShop());
            QString documento = m_regras->DocumentoCredShop();
            try {
                LblNome->setText(m_regras->LocalizaDevedor(1, m_regras->TipoCredShop(), documento).nome);
            } catch (const PdvError &) {
                Messages::caughtError();
            }
            if (!dataDe(DBDDtf).isValid())
                poeData(DBDDtf, m_regras->Hoje());
        }
    }
    // Undoes the end date that Cred Shop fills in. With both dates blank, choosing Cred Shop sets
    // the end to today; going back to own credit finds the start still blank and blanks the end
    // again. An end date the operator typed without a start is cleared too, while a start date
    // keeps both.
    if (CBBSelecao->currentIndex() != 1 && !dataDe(DBDDti).isValid())
        poeData(DBDDtf, QDate());
    const bool documento = CBBSelecao->currentIndex() != 1;
    EdtSelecao->setEnabled(documento);
    BtnSelecionaCliente->setEnabled(documento);
    CBTipo->setEnabled(documento);
}

// Choosing another document type empties the field and sets the mask of that type. For Cred Shop
// it returns first, because the document there was filled in by the program and must not be
// erased. The clamp keeps the index inside kMascaras even when the combo has no current entry.
void TFrmMovReceber::CBTipoChange()
{
    if (CBBSelecao->currentIndex() == 1)
        return;
    EdtSelecao->clear();
    limpaDevedor();
    const int i = std::clamp(CBTipo->currentIndex(), 0, 2);
    EdtSelecao->setInputMask(MaskToQtInputMask(QLatin1String(kMascaras[i])));
}

// Runs when the document field loses focus and looks up the debtor typed there. While a title is
// being inserted or edited it does nothing, so the debtor of that title is not replaced under it.
void TFrmMovReceber::EdtSelecaoExit()
{
    if (CDSCadastro->State() != dsBrowse && CDSCadastro->State() != dsInactive)
        return;
    limpaDevedor();
    QString documento = SomenteNumeros(EdtSelecao->text());
    // An EX document may hold more than digits, so its text is kept and merely trimmed.
    if (CBTipo->currentText() == QLatin1String("EX"))
        documento = EdtSelecao->text().trimmed();
    // The rules may decide from the document itself that it is of another type than the one
    // chosen. The combo then follows, without running CBTipoChange, which would empty the field.
    const QString tipoDoc = MovReceberRules::TipoDoDocumento(documento, CBTipo->currentText());
    if (tipoDoc != CBTipo->currentText())
        CBTipo->setCurrentText(tipoDoc);
    const int tipo = CBBSelecao->currentIndex();
    if (documento.isEmpty())
        return;
    try {
        const DevedorReceber d = m_regras->LocalizaDevedor(tipo, tipoDoc, documento);
        // The document is written back without a mask before the result is examined, because
        // BtnSelecionaClienteClick searches with the text of this field when no debtor was found.
        EdtSelecao->setInputMask(QString());
        EdtSelecao->setText(documento);
        if (!d.encontrado)
            return BtnSelecionaClienteClick();
        LblNome->setText(d.nome);
        LblFone->setText(d.fone);
        LblCelular->setText(d.celular);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Lets the operator pick the debtor from a list, of employees for payroll debits and of customers
// for the other kinds, starting from the text already typed. It is reached from its button and
// also from EdtSelecaoExit when the document is not found.
void TFrmMovReceber::BtnSelecionaClienteClick()
{
    const QString busca = EdtSelecao->text().trimmed();
    const bool folha = CBBSelecao->currentIndex() == 2;
    const QString classe = folha ? QStringLiteral("TFrmCadVendedor") : QStringLiteral("TFrmCadCliente");
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning().noquote() << "Contas a receber: sem a tela" << classe << "para escolher o devedor.";
        EdtSelecao->setFocus();
        return;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = this;
    parametro.Parametro = QStringLiteral("N");
    parametro.Parametro2 = busca;
    TAberturaTela abertura;
    // The window is created but not run, so that its title can be changed first and its result
    // read here after execModal.
    abertura.abrirTela = false;
    // The pointer destroys the window on return, although it also has this screen as owner; Qt
    // then removes it from its parent's children. The chosen values must therefore be copied out
    // before the method ends.
    std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, parametro, abertura));
    auto *lista = qobject_cast<TFrmCadastro *>(tela.get());
    if (!lista) {
        EdtSelecao->setFocus();
        return;
    }
    if (folha)
        lista->setWindowTitle(QStringLiteral("Funcionários"));
    const int r = Messages::execModal(lista);
    TClientDataSet *ds = lista->CDSCadastro;
    // Cancelling, a closed dataset and an empty list are treated alike: the fields keep what they
    // had and the focus goes back to the document.
    if (r != QDialog::Accepted || !ds->Active() || ds->IsEmpty()) {
        EdtSelecao->setFocus();
        return;
    }
    const auto campo = [ds](const char *nome) {
        const TField *f = ds->FindField(QLatin1String(nome));
        return f ? f->AsString().trimmed() : QString();
    };
    const QString prefixo = folha ? QStringLiteral("FUN_") : QStringLiteral("CLI_");
    CBTipo->setCurrentText(campo(folha ? "FUN_TIP" : "CLI_TIP"));
    EdtSelecao->setInputMask(QString());
    EdtSelecao->setText(campo(folha ? "FUN_INF" : "CLI_INF"));
    LblNome->setText(campo(folha ? "FUN_NOM" : "CLI_RAZ"));
    if (!folha) {
        // Area code and number are joined before the mask is applied, so "00" and "12345678"
        // become "(00) 1234-5678". For the mobile the mask covers the area code alone and the
        // number follows as it was stored.
        LblFone->setText(QStringLiteral("Fone: ")
                         + MaskApply(QStringLiteral("(99) 9999-9999;0;_"), campo("CLI_DDD") + campo("CLI_FON")));
        LblCelular->setText(QStringLiteral("Celular: ") + MaskApply(QStringLiteral("(99) ;0;_"), campo("CLI_DDC"))
                            + campo("CLI_CEL"));
    }
    BtnConsulta->setFocus();
}

// Reopens the list with another condition and order. The old parameters are cleared because each
// condition brings its own. If opening fails, the error is shown and the list has already been
// closed, so BtnConsultaClick tests Active() before it goes on.
void TFrmMovReceber::abre(const QString &where, const QVariantMap &parametros, const QString &ordem)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Pending changes of the grid are thrown away with the old rows.
        CDSCadastro->Close();
        CDSCadastro->ClearParams();
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            CDSCadastro->SetParam(it.key(), it.value());
        DspCadastro->SetSQL(MovReceberRules::SQLBase() + where
                            + (ordem.isEmpty() ? QString() : QStringLiteral(" ") + ordem));
        CDSCadastro->Open();
    } catch (const PdvError &) {
        // Qt stacks override cursors, so each path must restore exactly once. Here it comes before
        // the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    colunas();
}

// Searches with the current filter and brings rows, sorting, totals and buttons up to date. It is
// also the common refresh after deleting, splitting, saving, settling and generating titles. When
// the rules refuse the filter, the present list is left untouched and the focus goes to the
// document.
void TFrmMovReceber::BtnConsultaClick()
{
    const Result<ConsultaReceber> q = m_regras->Consulta(Filtro());
    if (!q) {
        Messages::information(q.message());
        EdtSelecao->setFocus();
        return;
    }
    // This changes the caption alone. Whether F3 splits or edits is decided in BtnAlteraClick from
    // the REC_STD of the current title, whatever the button says.
    BtnAltera->setText(CBBSituacao->currentIndex() == 1 ? QStringLiteral("F3-Divide") : QStringLiteral("F3-Altera"));
    abre(q->where, q->parametros, q->ordem);
    // Finds the column of the date kind that was searched and points the sorting, the grid's sort
    // mark, the selected column and BuscaCampo at the same field, so that the list is ordered by
    // the date the operator filtered on.
    if (CDSCadastro->Active())
        for (int c = 0; c < DBGPesquisa->ColumnCount(); ++c)
            if (DBGPesquisa->Columns().at(c).FieldName == q->campoData) {
                FormZeltoRules::AplicaOrdem(*CDSCadastro, q->campoData, false);
                DBGPesquisa->SetSortColumn(c);
                DBGPesquisa->SetSelectedIndex(c);
                BuscaCampo = q->campoData;
            }
    recalcula();
    if (CDSCadastro->Active())
        CDSCadastro->First();
    // From here on the screen is in list mode: settling becomes possible, and going back to the
    // search area empties the list through eventFilter. The mode changes before HabilitaBotoes,
    // which reads it.
    GRBSelecao->setProperty("Tag", 0);
    DBGPesquisa->setFocus();
    DSCadastroStateChange();
    HabilitaBotoes();
}

// Has the rules work out the charges of the listed titles, then shows the sums. The totals of
// instalments, payments and balance are written here and not in mostraTotais, so marking rows does
// not alter them. If the calculation fails, the error is shown and the sums are taken from the
// rows as they stand.
void TFrmMovReceber::recalcula()
{
    for (TCurrencyEdit *e : {CETotalParcelas, CETotalPago, CESaldoDevedor})
        e->SetCurrency(Currency());
    try {
        m_regras->Recalcula(*CDSCadastro);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    const TotaisReceber t = MovReceberRules::Totais(*CDSCadastro);
    CETotalParcelas->SetCurrency(t.parcelas);
    CETotalPago->SetCurrency(t.pago);
    CESaldoDevedor->SetCurrency(t.saldo);
    mostraTotais();
}

// Sums the list again and keeps the result in m_totais, which HabilitaBotoes, BtnBaixaClick and
// the statement use later. After a change in the marked rows it must run before HabilitaBotoes, or
// the buttons would be decided from the previous count.
void TFrmMovReceber::mostraTotais()
{
    m_totais = MovReceberRules::Totais(*CDSCadastro);
    CEMulta->SetCurrency(m_totais.multa);
    CEJuro->SetCurrency(m_totais.juro);
    CEDesconto->SetCurrency(m_totais.desconto);
    CETotalReceber->SetCurrency(m_totais.totalReceber);
    CEBaixa->SetCurrency(m_totais.baixa);
    const QColor negativo = TFrmlibFormZelto::CorDelphi(prs("PRS_CVN").toLongLong());
    const QColor positivo = TFrmlibFormZelto::CorDelphi(prs("PRS_CVP").toLongLong());
    for (TCurrencyEdit *e :
         {CETotalParcelas, CETotalPago, CESaldoDevedor, CEMulta, CEJuro, CEDesconto, CETotalReceber, CEBaixa}) {
        QPalette p = e->palette();
        // Zero takes the positive colour: -0.01 is painted with PRS_CVN, 0.00 with PRS_CVP.
        p.setColor(QPalette::Text, e->AsCurrency() < Currency() ? negativo : positivo);
        e->setPalette(p);
    }
    // The text colour of a row depends on its charges, so the visible cells are painted again
    // after the sums change.
    DBGPesquisa->viewport()->update();
}

// Tells which mode the screen is in, not where the keyboard focus is. The mode lives in the
// dynamic property "Tag" of GRBSelecao: FormCreate sets the first value, entraSelecao sets 1 and a
// successful search sets 0. A property that was never set reads as 0.
bool TFrmMovReceber::focoNaSelecao() const
{
    return GRBSelecao->property("Tag").toInt() != 0;
}

// Gathers the state of the screen, the user's rights and the shop's properties into one structure,
// lets MovReceberRules::Botoes decide, and applies the answer. The rule itself touches no widget.
// It returns at once while the rules do not exist yet, since signals connected in monta can arrive
// that early.
void TFrmMovReceber::HabilitaBotoes()
{
    if (!m_regras || !CDSCadastro)
        return;
    EstadoTelaReceber e;
    e.navegando = CDSCadastro->State() == dsBrowse;
    e.temRegistros = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    e.focoNaSelecao = focoNaSelecao();
    e.temDocumento = !SomenteNumeros(EdtSelecao->text()).isEmpty() || CBBSelecao->currentIndex() == 1;
    // Rights are looked up under the window's object name, so renaming the window in monta would
    // change which rights apply.
    const QString tela = objectName();
    e.direitoSelecao = TFrmCadastro::Permite(tela, QStringLiteral("BtnSelecao"), 0);
    e.direitoImprime = TFrmCadastro::Permite(tela, QStringLiteral("BtnImprime"), 0);
    e.direitoPagto = TFrmCadastro::Permite(tela, QStringLiteral("BtnPagto"), 0);
    e.prsIcp = prs("PRS_ICP").toInt();
    e.prsInp = prs("PRS_INP").toInt();
    // With no rows there is no current title to read, and the structure keeps its initial values
    // for these fields.
    if (e.temRegistros) {
        const auto moeda = [this](const char *c) {
            const TField *f = CDSCadastro->FindField(QLatin1String(c));
            return f && !f->IsNull() ? f->AsCurrency() : Currency();
        };
        e.saldo = moeda("REC_SLD");
        e.pago = moeda("REC_VTP");
        e.desconto = moeda("REC_VDE");
        e.controle = CDSCadastro->FieldByName(QStringLiteral("REC_CTL"))->AsInteger();
        e.divisao = CDSCadastro->FieldByName(QStringLiteral("REC_STD"))->AsString().trimmed();
        e.origem = CDSCadastro->FieldByName(QStringLiteral("ORIGEM"))->AsInteger();
        LblVenda->setText(CDSCadastro->FieldByName(QStringLiteral("MOV_COD"))->AsString());
    }
    e.selecionados = m_totais.selecionados;
    const BotoesReceber b = MovReceberRules::Botoes(e);
    BtnSelecao->setEnabled(b.selecao);
    BtnImprime->setEnabled(b.imprime);
    MenCarnePagamento->setVisible(b.carne);
    MenNotaPromissoria->setVisible(b.promissoria);
    BtnPagto->setEnabled(b.outros);
    MenPagamentos->setVisible(b.pagamentos);
    MenGeracaoTitulos->setVisible(b.geracao);
    // The mode is tested here besides the rule's answer, so nothing can be settled from the search
    // area.
    BtnBaixa->setEnabled(b.baixa && !e.focoNaSelecao);
    LblOrigem->setText(b.origemLink ? QStringLiteral("F5-Origem") : QStringLiteral("Origem"));
    QFont f = LblOrigem->font();
    f.setBold(b.origemLink);
    f.setUnderline(b.origemLink);
    LblOrigem->setFont(f);
    LblOrigem->setCursor(e.origem == 2 || e.origem == 3 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    PnlVenda->setVisible(b.painelVenda);
}

// Goes back to search mode and empties the list. The mode is set first, because eventFilter calls
// this only while the mode is off: focus events raised during the reopening then do not enter it
// again.
void TFrmMovReceber::entraSelecao()
{
    GRBSelecao->setProperty("Tag", 1);
    for (TCurrencyEdit *e : {CETotalParcelas, CETotalPago, CESaldoDevedor})
        e->SetCurrency(Currency());
    // An empty or closed list needs no new query; otherwise the condition that matches no row
    // clears it and the charges are summed again.
    if (CDSCadastro->Active() && !CDSCadastro->IsEmpty()) {
        abre(MovReceberRules::CondicaoVazia(), {}, QString());
        mostraTotais();
    }
    BtnBaixa->setEnabled(false);
}

// Gives the button the focus before clicking it, so that the field being left runs its exit checks
// as it would with the mouse. If such a check takes the focus back, as happens when the end date
// is earlier than the start, the button has no focus and is not clicked. In an inactive window
// hasFocus is false anyway, so the click goes ahead.
void TFrmMovReceber::clicaComFoco(QPushButton *b)
{
    b->setFocus();
    if (b->hasFocus() || !isActiveWindow())
        b->click();
}

// Handles the screen's own keys and leaves the others to the framework. Alt+F8 is accepted in any
// state but acts only on a browsed list that was not opened for an origin.
void TFrmMovReceber::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::AltModifier) {
        event->accept();
        if (mWhereOrigem.isEmpty() && CDSCadastro->State() == dsBrowse)
            saldoAnterior();
        return;
    }
    if (event->modifiers() == Qt::NoModifier) {
        // A button answers to its key only while it is both enabled and visible, so rights and
        // hidden buttons hold for the keyboard as well.
        auto ativo = [](QWidget *w) { return w->isEnabled() && w->isVisible(); };
        QPushButton *botao = nullptr;
        switch (event->key()) {
        case Qt::Key_F6: botao = BtnSelecao; break;
        case Qt::Key_F7: botao = BtnBaixa; break;
        case Qt::Key_F9: botao = BtnImprime; break;
        case Qt::Key_F11: botao = BtnPagto; break;
        case Qt::Key_F3: botao = BtnAltera; break;
        case Qt::Key_F5:
            if (!ativo(BtnMostra)) {
                event->accept();
                return LblOrigemClick();
            }
            break;
        default: break;
        }
        if (botao) {
            // The key is taken even when the button cannot be used; otherwise the framework would
            // receive it and might do something else with it.
            event->accept();
            if (ativo(botao))
                clicaComFoco(botao);
            return;
        }
    }
    TFrmCadastro::FormKeyDown(event);
}

// Carries out what has to happen when focus enters or leaves the fields. Only the click on the
// origin label is consumed; the other events are acted upon and still passed to the base class,
// which the fields need in order to work normally.
bool TFrmMovReceber::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the search area starts a new search: the list empties until F12, as the
    // framework's search screens do, and the typed keys go to the fields, not to the grid's search.
    if (event->type() == QEvent::FocusIn && !focoNaSelecao() && mWhereOrigem.isEmpty()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && GRBSelecao->isAncestorOf(w) && CDSCadastro->State() == dsBrowse) {
            entraSelecao();
            DSCadastroStateChange();
            HabilitaBotoes();
        }
    }
    // The event type is tested first, which makes the cast to QFocusEvent valid. The checks on
    // value and seller run only during an insert or edit, as both write to the record.
    if (event->type() == QEvent::FocusOut && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))
        && (CDSCadastro->State() == dsInsert || CDSCadastro->State() == dsEdit)) {
        if (watched == DBEValorParcela)
            valorSaida();
        else if (watched == DBEVendedor)
            vendedorSaida();
    }
    if (watched == LblOrigem && event->type() == QEvent::MouseButtonRelease) {
        LblOrigemClick();
        return true;
    }
    // The mask is for the field at rest. It comes off as the operator enters, so that a document
    // of another length can be typed, and EdtSelecaoExit then works out the type from what was
    // typed.
    if (watched == EdtSelecao && event->type() == QEvent::FocusIn)
        EdtSelecao->setInputMask(QString());
    if (watched == EdtSelecao && event->type() == QEvent::FocusOut)
        EdtSelecaoExit();
    // A start later than the end pulls the end along: start 10/05 with end 01/05 gives 10/05 to
    // 10/05. With either date blank nothing is compared.
    if (watched == DBDDti && event->type() == QEvent::FocusOut && dataDe(DBDDti).isValid() && dataDe(DBDDtf).isValid()
        && dataDe(DBDDti) > dataDe(DBDDtf))
        poeData(DBDDtf, dataDe(DBDDti));
    // Leaving the end date is treated differently: an end earlier than the start is not changed,
    // and the focus returns to it until the operator corrects it.
    if (watched == DBDDtf && event->type() == QEvent::FocusOut && dataDe(DBDDti).isValid() && dataDe(DBDDtf).isValid()
        && dataDe(DBDDti) > dataDe(DBDDtf))
        DBDDtf->setFocus();
    return TFrmCadastro::eventFilter(watched, event);
}

// A click on the marker column marks or clears the current title; clicks on other columns do
// nothing here. Titles without a balance cannot be marked, as there is nothing to receive. The
// totals are refreshed before the buttons, which depend on the number of marked rows.
void TFrmMovReceber::clicaSelecao(const QModelIndex &index)
{
    if (!index.isValid() || !CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const TField *campo = DBGPesquisa->ColumnField(index.column());
    if (!campo || campo->FieldName() != QLatin1String("SELECAO"))
        return;
    if (CDSCadastro->FieldByName(QStringLiteral("REC_SLD"))->AsCurrency() == Currency() || !BtnSelecao->isEnabled())
        return;
    m_regras->AlternaSelecao(*CDSCadastro);
    mostraTotais();
    HabilitaBotoes();
}

// A click on the SELECAO title marks or clears the whole list; the other titles go to the
// framework. It is checked against the right of F6, the same one that selection button needs, and
// does nothing while the search area is active.
void TFrmMovReceber::DBGPesquisaTitleClick(int column)
{
    const TField *campo = DBGPesquisa->ColumnField(column);
    if (!campo || campo->FieldName() != QLatin1String("SELECAO")) {
        TFrmCadastro::DBGPesquisaTitleClick(column);
        return HabilitaBotoes();
    }
    if (!TFrmCadastro::Permite(objectName(), QStringLiteral("BtnSelecao"), 0) || !CDSCadastro->Active()
        || CDSCadastro->IsEmpty() || focoNaSelecao())
        return;
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(m_dm);
    // Marking the whole list first requires the cash till to pass validation for today; when it
    // does not, no row is touched.
    if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro)
             .ValidaCaixaMovimento(m_dm.CDSCaixa(), true, m_regras->Hoje()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_regras->SelecionaTodos(*CDSCadastro, m_marcaTodos);
    // Flips only after the rows were treated, and before colunas, so that the title shows the next
    // action: a click on "S" marks the rows and leaves "D".
    m_marcaTodos = !m_marcaTodos;
    QApplication::restoreOverrideCursor();
    colunas();
    mostraTotais();
    HabilitaBotoes();
}

void TFrmMovReceber::DBGPesquisaDblClick()
{
    if (BtnSelecao->isEnabled() && BtnSelecao->isVisible())
        BtnSelecaoClick();
}

// The dialog works directly on the list's dataset, so its result is not examined: however it was
// closed, the totals and buttons are brought in line with the rows.
void TFrmMovReceber::BtnSelecaoClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    TFrmMovReceberSeleciona dialogo(this, *CDSCadastro, *m_regras, m_dm.QryPropriedade(),
                                    BloqueiaDescontoRecebimento());
    Messages::execModal(&dialogo);
    mostraTotais();
    DBGPesquisa->setFocus();
    HabilitaBotoes();
}

// Deletes the current title, or undoes the division it came from. The title is fetched by its
// four-part key and checked, the operator confirms, and only then is anything written. Success
// ends in a new search; a refusal shows its message and leaves the list as it was.
void TFrmMovReceber::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    ManutencaoTituloRules regras(m_dm);
    try {
        const std::optional<TituloManutencao> t =
            regras.Titulo(CDSCadastro->FieldByName(QStringLiteral("REC_DTA"))->AsDate(),
                          CDSCadastro->FieldByName(QStringLiteral("REC_PER"))->AsInteger(),
                          CDSCadastro->FieldByName(QStringLiteral("REC_MCX"))->AsInteger(),
                          CDSCadastro->FieldByName(QStringLiteral("REC_COD"))->AsInteger());
        // The title is no longer there although the grid still lists it, so the list is read again
        // and nothing is deleted.
        if (!t) {
            BtnConsultaClick();
            return;
        }
        if (const Result<> r = regras.PodeExcluir(*t); !r) {
            Messages::information(r.message());
            return;
        }
        // REC_STD "3" takes the path that undoes a division, with a question of its own, instead
        // of deleting the single title.
        if (t->REC_STD == QLatin1String("3")) {
            if (!Messages::confirm(ManutencaoTituloRules::PerguntaDivisao()))
                return;
            if (const Result<> r = regras.DesfazDivisao(*t); !r) {
                Messages::information(r.message());
                return;
            }
        } else {
            if (!Messages::confirm(QStringLiteral("Confirma a exclusão?")))
                return;
            if (const Result<RecordedCashMovement> r = regras.Exclui(*t); !r) {
                Messages::information(r.message());
                return;
            }
        }
        BtnConsultaClick();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    HabilitaBotoes();
}

// Builds the edit page on a grid of label and editor pairs. Each pair takes two columns, which
// gives the double column numbers. The editors are bound to the fields of CDSCadastro, so they
// follow the current record.
void TFrmMovReceber::montaFicha()
{
    auto *g = new QGridLayout(TabCadastro);
    const auto rotulo = [this](const char *texto) { return new QLabel(QString::fromUtf8(texto), TabCadastro); };
    const auto mostra = [this](const char *nome, const char *campo) {
        TDBEdit *e = EditorLigado(TabCadastro, CDSCadastro, nome, campo);
        e->setEnabled(false);
        return e;
    };
    // What the title is: shown, never typed.
    const struct {
        const char *rotulo, *nome, *campo;
    } fixos[] = {{"Caixa", "DBECaixa", "REC_DTA"},
                 {"Período", "DBEPeriodo", "REC_PER"},
                 {"Lançamento", "DBELancamento", "REC_MCX"},
                 {"Parcela", "DBEParcela", "REC_COD"},
                 {"Tipo", "DBETipo", "REC_TIP"},
                 {"Controle", "DBEControle", "REC_CTL"},
                 {"Documento", "DBETipoDocumento", "REC_TPC"},
                 {"", "DBEDocumento", "REC_INF"},
                 {"Cliente", "DBECliente", "COL_RAZ"},
                 {"Venda", "DBEVenda", "MOV_COD"},
                 {"Origem", "DBEOrigem", "ORIGEM"}};
    // The fixed fields go four to a row. With eleven of them, rows 0 and 1 are full and row 2
    // holds three; the increment after the loop then puts the seller on row 3. A field added to
    // the table moves everything below it by itself.
    int linha = 0, coluna = 0;
    for (const auto &f : fixos) {
        g->addWidget(rotulo(f.rotulo), linha, coluna * 2);
        g->addWidget(mostra(f.nome, f.campo), linha, coluna * 2 + 1);
        if (++coluna == 4) {
            coluna = 0;
            ++linha;
        }
    }
    ++linha;
    // What the operator types, in the order the focus takes.
    DBEVendedor = EditorLigado(TabCadastro, CDSCadastro, "DBEVendedor", "REC_FUN", 5);
    DBEVendedor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), DBEVendedor));
    BtnVendedor = new QToolButton(TabCadastro);
    BtnVendedor->setObjectName(QStringLiteral("BtnVendedor"));
    BtnVendedor->setText(QStringLiteral("..."));
    // Without focus on the button, clicking it does not leave DBEVendedor, so vendedorSaida does
    // not run first and open the same list.
    BtnVendedor->setFocusPolicy(Qt::NoFocus);
    DBENomeVendedor = mostra("DBENomeVendedor", "FUN_NOM");
    auto *vendedor = new QHBoxLayout;
    vendedor->addWidget(DBEVendedor);
    vendedor->addWidget(BtnVendedor);
    vendedor->addWidget(DBENomeVendedor, 1);
    g->addWidget(rotulo("Vendedor"), linha, 0);
    g->addLayout(vendedor, linha++, 1, 1, 3);
    DBEEmissao = EditorLigado(TabCadastro, CDSCadastro, "DBEEmissao", "REC_DTE");
    DBEVencimento = EditorLigado(TabCadastro, CDSCadastro, "DBEVencimento", "REC_DTV");
    g->addWidget(rotulo("Emissão"), linha, 0);
    g->addWidget(DBEEmissao, linha, 1);
    g->addWidget(rotulo("Vencimento"), linha, 2);
    g->addWidget(DBEVencimento, linha++, 3);
    DBETotalFatura = EditorLigado(TabCadastro, CDSCadastro, "DBETotalFatura", "REC_VLT");
    DBEValorParcela = EditorLigado(TabCadastro, CDSCadastro, "DBEValorParcela", "REC_VLR");
    // No value below 0 is typed: the credits shown negative are never typed here.
    for (TDBEdit *e : {DBETotalFatura, DBEValorParcela}) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
        e->setAlignment(Qt::AlignRight);
    }
    g->addWidget(rotulo("Total da fatura"), linha, 0);
    g->addWidget(DBETotalFatura, linha, 1);
    g->addWidget(rotulo("Valor da parcela"), linha, 2);
    g->addWidget(DBEValorParcela, linha++, 3);
    DBECupom = EditorLigado(TabCadastro, CDSCadastro, "DBECupom", "REC_ECF", 6);
    DBENota = EditorLigado(TabCadastro, CDSCadastro, "DBENota", "REC_NTF", 6);
    for (TDBEdit *e : {DBECupom, DBENota})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), e));
    g->addWidget(rotulo("Cupom fiscal"), linha, 0);
    g->addWidget(DBECupom, linha, 1);
    g->addWidget(rotulo("Nota fiscal"), linha, 2);
    g->addWidget(DBENota, linha++, 3);
    DBEObservacao = EditorLigado(TabCadastro, CDSCadastro, "DBEObservacao", "REC_OB1", 0, true);
    g->addWidget(rotulo("Observação"), linha, 0);
    g->addWidget(DBEObservacao, linha++, 1, 1, 3);
    // The charges and payments, coloured by their sign.
    const struct {
        TDBEdit **edit;
        const char *rotulo, *nome, *campo;
    } valores[] = {{&DBEMulta, "(+) Multa", "DBEMulta", "REC_VMU"},
                   {&DBEJuro, "(+) Juro", "DBEJuro", "REC_VJU"},
                   {&DBESaldo, "(=) Saldo devedor", "DBESaldo", "REC_SLD"},
                   {&DBEPago, "(-) Total pago", "DBEPago", "REC_VTP"},
                   {&DBEDesconto, "(-) Desconto", "DBEDesconto", "REC_VDE"}};
    // The five amounts start on row 8: four fill it and the fifth opens row 9. The stretch then
    // goes to row 10, which is empty and takes the spare height, keeping the fields together at
    // the top.
    coluna = 0;
    for (const auto &v : valores) {
        *v.edit = mostra(v.nome, v.campo);
        (*v.edit)->setAlignment(Qt::AlignRight);
        g->addWidget(rotulo(v.rotulo), linha, coluna * 2);
        g->addWidget(*v.edit, linha, coluna * 2 + 1);
        if (++coluna == 4) {
            coluna = 0;
            ++linha;
        }
    }
    g->setRowStretch(linha + 1, 1);
    // Each call places its second widget right after its first, so the pairs must form an unbroken
    // chain. A new field needs the pair it separates rewritten as two.
    setTabOrder(DBEVendedor, DBEEmissao);
    setTabOrder(DBEEmissao, DBEVencimento);
    setTabOrder(DBEVencimento, DBETotalFatura);
    setTabOrder(DBETotalFatura, DBEValorParcela);
    setTabOrder(DBEValorParcela, DBECupom);
    setTabOrder(DBECupom, DBENota);
    setTabOrder(DBENota, DBEObservacao);
    for (QWidget *w : {static_cast<QWidget *>(DBEValorParcela), static_cast<QWidget *>(DBEVendedor)})
        w->installEventFilter(this);
    connect(BtnVendedor, &QToolButton::clicked, this, &TFrmMovReceber::BtnVendedorClick);
    // Two signals are needed: one for moving to another title, the other for values that change
    // within the current one.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { coloreFicha(); });
    connect(CDSCadastro, &TClientDataSet::rowChanged, this, [this] { coloreFicha(); });
}

// Paints the five amounts of the edit page by their sign; null and zero take the positive colour.
// DBEMulta stands for the whole page: while it is null the editors have not been built. These
// editors are disabled, so it is the palette's Disabled group that the operator sees.
void TFrmMovReceber::coloreFicha()
{
    if (!DBEMulta || !CDSCadastro->Active())
        return;
    const QColor negativo = TFrmlibFormZelto::CorDelphi(prs("PRS_CVN").toLongLong());
    const QColor positivo = TFrmlibFormZelto::CorDelphi(prs("PRS_CVP").toLongLong());
    for (TDBEdit *e : {DBEMulta, DBEJuro, DBESaldo, DBEPago, DBEDesconto}) {
        const TField *f = e->Field();
        const bool abaixo = f && !f->IsNull() && f->AsCurrency() < Currency();
        QPalette p = e->palette();
        p.setColor(QPalette::Text, abaixo ? negativo : positivo);
        p.setColor(QPalette::Disabled, QPalette::Text, abaixo ? negativo : positivo);
        e->setPalette(p);
    }
}

// Fills in a new record through the dataset's OnNewRecord. The cash date and period come from the
// open till, and the instalment number is asked for under that same provisional entry. Without an
// open till these key fields stay empty. The debtor is not set here: BtnIncluiClick writes it
// afterwards.
void TFrmMovReceber::novoTitulo(TClientDataSet &ds)
{
    const auto poe = [&ds](const char *campo, const QVariant &valor) {
        if (TField *f = ds.FindField(QLatin1String(campo)))
            f->SetValue(valor);
    };
    ManutencaoTituloRules regras(m_dm);
    try {
        // The database gives the title its own cash entry in place of the provisional 1.
        if (const std::optional<OpenTill> caixa = regras.Caixa()) {
            poe("REC_DTA", caixa->CXA_DTA);
            poe("REC_PER", caixa->CXA_PER);
            poe("REC_MCX", 1);
            poe("REC_COD", regras.ProximaParcela(caixa->CXA_DTA, caixa->CXA_PER, 1));
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    const QDate hoje = m_regras->Hoje();
    poe("REC_ORI", 1);
    poe("ORIGEM", 1);
    // Own credit gives type 1; the other three kinds of search give 4.
    poe("REC_TIP", CBBSelecao->currentIndex() == 0 ? 1 : 4);
    poe("REC_CTL", 2);
    poe("REC_DTE", hoje);
    poe("REC_DTV", hoje);
    poe("REC_BKP", QStringLiteral("N"));
    poe("REC_STD", QStringLiteral("0"));
    poe("REC_NTP", 1);
    poe("SELECAO", QString());
    poe("NSELECAO", 0);
}

// Starts a new title for the debtor in the search area. The rules are asked first, so a refused
// insert leaves the list as it was.
void TFrmMovReceber::BtnIncluiClick()
{
    ManutencaoTituloRules regras(m_dm);
    try {
        if (const Result<> r = regras.PodeIncluir(CBBSelecao->currentIndex(), Filtro().documento); !r) {
            Messages::information(r.message());
            // The refusal is recognised by its exact text, so that wording has to stay the same
            // here and in the rules; otherwise the focus no longer moves to the combo.
            if (r.message() == QLatin1String("Informe o colaborador!"))
                CBBSelecao->setFocus();
            return;
        }
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    const FiltroReceber f = Filtro();
    TFrmCadastro::BtnIncluiClick();
    // The debtor can be written only after the base method has started the insert, and it comes
    // from the filter taken just before that call.
    CDSCadastro->FieldByName(QStringLiteral("REC_TPC"))->SetValue(f.documentoTipo);
    CDSCadastro->FieldByName(QStringLiteral("REC_INF"))->SetValue(f.documento);
    CDSCadastro->FieldByName(QStringLiteral("COL_RAZ"))->SetValue(LblNome->text().trimmed());
    // The edit page must be visible before DBEVendedor is given the focus.
    mostraPaginas();
    DSCadastroStateChange();
    DBEVendedor->setFocus();
}

// REC_STD decides what F3 does: "1" opens the division of the title, any other value opens the
// edit page if the rules allow the change.
void TFrmMovReceber::BtnAlteraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    if (CDSCadastro->FieldByName(QStringLiteral("REC_STD"))->AsString().trimmed() == QLatin1String("1"))
        return divideParcela();
    ManutencaoTituloRules regras(m_dm);
    try {
        // Filled from the current row with the four fields handed to the check; the others keep
        // their initial values, so a rule that looks at more of them needs them set here.
        TituloManutencao t;
        t.REC_DTA = CDSCadastro->FieldByName(QStringLiteral("REC_DTA"))->AsDate();
        t.REC_PER = CDSCadastro->FieldByName(QStringLiteral("REC_PER"))->AsInteger();
        t.REC_ORI = CDSCadastro->FieldByName(QStringLiteral("REC_ORI"))->AsInteger();
        t.REC_STD = CDSCadastro->FieldByName(QStringLiteral("REC_STD"))->AsString().trimmed();
        if (const Result<> r = regras.PodeAlterar(t); !r)
            return Messages::information(r.message());
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    TFrmCadastro::BtnAlteraClick();
    mostraPaginas();
    DSCadastroStateChange();
    DBEVendedor->setFocus();
}

// Splits the current title into instalments. Two cash references are passed and must not be mixed
// up: the date, period, entry and number that identify the title, and the date and period of the
// till open now.
void TFrmMovReceber::divideParcela()
{
    SetPaginaPesquisa();
    try {
        const std::optional<OpenTill> caixa = ManutencaoTituloRules(m_dm).Caixa();
        if (!caixa)
            return Messages::information(QStringLiteral("Não existe caixa aberto, favor verificar!"));
        TCredshop divisao(m_dm, OrigemDivisao::Receber);
        divisao.Data = CDSCadastro->FieldByName(QStringLiteral("REC_DTA"))->AsDate();
        divisao.Periodo = CDSCadastro->FieldByName(QStringLiteral("REC_PER"))->AsInteger();
        divisao.Movimento = CDSCadastro->FieldByName(QStringLiteral("REC_MCX"))->AsInteger();
        divisao.Receber = CDSCadastro->FieldByName(QStringLiteral("REC_COD"))->AsInteger();
        divisao.DataCaixaAtual = caixa->CXA_DTA;
        divisao.PeriodoAtual = caixa->CXA_PER;
        // When nothing was divided the list is still right and is not read again.
        if (!divisao.DivideCredshop(this, m_regras->Hoje()))
            return HabilitaBotoes();
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    BtnConsultaClick();
    DBGPesquisa->setFocus();
    HabilitaBotoes();
}

// Checks the instalment against the invoice and works out the balance: value plus fine plus
// interest, less discount, less what was paid. With 100.00, 2.00, 1.00, 3.00 and 40.00 it gives
// 60.00. Nulls count as zero. The result matters to BtnGravaClick, which stops on false; on
// leaving the field it is ignored, as the message was already shown.
bool TFrmMovReceber::valorSaida()
{
    const auto moeda = [this](const char *campo) {
        const TField *f = CDSCadastro->FindField(QLatin1String(campo));
        return f && !f->IsNull() ? f->AsCurrency() : Currency();
    };
    if (const Result<> r = ManutencaoTituloRules::ValidaParcela(moeda("REC_VLR"), moeda("REC_VLT")); !r) {
        Messages::information(r.message());
        DBETotalFatura->setFocus();
        return false;
    }
    CDSCadastro->FieldByName(QStringLiteral("REC_SLD"))
        ->SetAsCurrency(moeda("REC_VLR") + moeda("REC_VMU") + moeda("REC_VJU") - moeda("REC_VDE") - moeda("REC_VTP"));
    coloreFicha();
    return true;
}

// Completes the seller's name from the typed code. An empty code clears the name, so the name of a
// former seller does not remain; an unknown code opens the list of sellers.
void TFrmMovReceber::vendedorSaida()
{
    TField *codigo = CDSCadastro->FieldByName(QStringLiteral("REC_FUN"));
    TField *nome = CDSCadastro->FieldByName(QStringLiteral("FUN_NOM"));
    if (codigo->IsNull() || codigo->AsString().trimmed().isEmpty()) {
        nome->Clear();
        return;
    }
    try {
        if (const std::optional<QString> achado = ManutencaoTituloRules(m_dm).Vendedor(codigo->AsInteger())) {
            nome->SetValue(*achado);
            return;
        }
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    BtnVendedorClick();
}

void TFrmMovReceber::BtnVendedorClick()
{
    // The chosen seller is written to the record, which is possible only during an insert or edit.
    if (CDSCadastro->State() != dsInsert && CDSCadastro->State() != dsEdit)
        return;
    const std::unique_ptr<TFrmCadastro> lista =
        EscolheNoCadastro(QStringLiteral("TFrmCadVendedor"), this, DBEVendedor->text().trimmed(),
                          "Contas a receber: sem a tela de vendedores para escolher o vendedor.");
    // Without a choice the typed code stays, selected, so that typing replaces it.
    if (!lista) {
        DBEVendedor->setFocus();
        DBEVendedor->selectAll();
        return;
    }
    const TClientDataSet &ds = *lista->CDSCadastro;
    CDSCadastro->FieldByName(QStringLiteral("REC_FUN"))->SetValue(ds.FieldByName(QStringLiteral("FUN_COD"))->Value());
    CDSCadastro->FieldByName(QStringLiteral("FUN_NOM"))
        ->SetValue(ds.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed());
    DBEEmissao->setFocus();
}

// Checks the values, recalculates the balance and leaves the writing to the framework. The
// record's state afterwards tells whether it worked.
void TFrmMovReceber::BtnGravaClick()
{
    if (CDSCadastro->State() != dsInsert && CDSCadastro->State() != dsEdit)
        return;
    const auto moeda = [this](const char *campo) {
        const TField *f = CDSCadastro->FindField(QLatin1String(campo));
        return f && !f->IsNull() ? f->AsCurrency() : Currency();
    };
    const Currency fatura = moeda("REC_VLT"), parcela = moeda("REC_VLR");
    if (const Result<> r = ManutencaoTituloRules::ValidaGravacao(fatura, parcela); !r) {
        Messages::information(r.message());
        (fatura <= Currency() ? DBETotalFatura : DBEValorParcela)->setFocus();
        return;
    }
    // The invoice may have been lowered after the instalment was left.
    if (!valorSaida())
        return;
    // A title saved from this page gets origin 1, whether it is new or changed; REC_ORI and ORIGEM
    // are kept equal.
    CDSCadastro->FieldByName(QStringLiteral("REC_ORI"))->SetValue(1);
    CDSCadastro->FieldByName(QStringLiteral("ORIGEM"))->SetValue(1);
    TFrmCadastro::BtnGravaClick();
    // Still inserting or editing means that the record was not stored, so the page stays open with
    // the typed values. A new search here would throw them away.
    if (CDSCadastro->State() != dsBrowse)
        return;
    BtnConsultaClick();
}

// The base method may leave the record in edit, so the charges are worked out again only once the
// list is being browsed.
void TFrmMovReceber::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    mostraPaginas();
    HabilitaBotoes();
    if (CDSCadastro->State() == dsBrowse)
        recalcula();
}

// Records a balance brought from an earlier system, reached with Alt+F8. The till must be open
// before the value is asked for. The manager's password goes in as a function, so the rules decide
// when to ask for it.
void TFrmMovReceber::saldoAnterior()
{
    ManutencaoTituloRules regras(m_dm);
    try {
        if (const Result<> r = regras.CaixaAberto(); !r) {
            Messages::information(r.message());
            return;
        }
        InputRequest pedido;
        pedido.caption = QStringLiteral("Valor Crediario");
        pedido.prompt = QStringLiteral("Valor");
        pedido.defaultText = QStringLiteral("0");
        const InputReply valor = Messages::input(pedido);
        if (!valor.accepted)
            return;
        const auto r = regras.SaldoAnterior(
            valor.text, [this] { return PedeSenhaGerente(m_dm, QStringLiteral("Saldo sistema anterior")); },
            m_regras->Hoje());
        if (!r) {
            Messages::information(r.message());
            return;
        }
        // Success has two forms: with a value something was recorded and the list is read again;
        // without one nothing changed.
        if (r->has_value() && CDSCadastro->Active())
            BtnConsultaClick();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    HabilitaBotoes();
}

void TFrmMovReceber::avisoPendente(const QString &funcao)
{
    qWarning().noquote() << "Contas a receber:" << funcao << "ainda não está neste programa.";
    Messages::information(funcao + QStringLiteral(": esta função ainda não está disponível nesta versão do sistema."));
}

DevedorBaixa TFrmMovReceber::devedor() const
{
    const FiltroReceber f = Filtro();
    DevedorBaixa d;
    d.selecao = f.tipo;
    d.tipo = f.documentoTipo;
    d.documento = f.documento;
    d.nome = LblNome->text().trimmed();
    return d;
}

// Settles the marked titles in fixed steps: check amount and till, collect the payment in a
// dialog, check the printer when the payment is fiscal, write, then do what follows the writing.
// Up to the writing, each way out has to undo what the dialog may have started; after it, the
// settlement stands.
void TFrmMovReceber::BtnBaixaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    MovReceberBaixaRules baixa(m_dm, m_servicos);
    try {
        // The sums are taken again so that the amount offered for payment matches the rows as they
        // are now.
        mostraTotais();
        if (const Result<> r = baixa.PodeBaixar(m_totais.baixa); !r)
            return Messages::information(r.message());
        const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        RegistroCaixaPaf registro(m_dm);
        if (!DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro)
                 .ValidaCaixaMovimento(m_dm.CDSCaixa(), true, m_servicos.hoje()))
            return;
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    SetPaginaPesquisa();
    // Approvals an earlier failure left in the TEF client are settled before new ones are made.
    baixa.AcertaCartoes();
    const DevedorBaixa quem = devedor();
    const auto linha = [this](const char *campo) {
        return CDSCadastro->FieldByName(QLatin1String(campo))->AsString().trimmed();
    };
    const auto volta = [this] {
        DBGPesquisa->setFocus();
        recalcula();
        HabilitaBotoes();
    };
    // Declared outside the block because the dialogs inside it are destroyed at its end, before
    // anything is written; what is needed later is copied here. Within the block the cheque form
    // comes before the payment dialog, which holds a pointer to it and so is destroyed first.
    PagamentoBaixa p;
    {
        TFrmInfCheque cheques(this, m_dm.QryPropriedade(), TOpcoesCheque::Estacao(m_dm.Sistema()), &m_dm.Conexao(),
                              linha("REC_TPC"), linha("REC_INF"), &servicos());
        EstacaoBaixa estacao;
        TPdvECF *ecf = m_dm.ECF();
        if (ecf && baixa.EstacaoFiscal()) {
            EcfStation &est = servicos().estacao();
            // The starting values describe a printer that does not answer. If either call throws,
            // they remain, and the station is treated as under technical intervention.
            bool emLinha = false;
            QString estado;
            try {
                emLinha = ecf->EmLinha(1);
                estado = est.VerificaEstadoECF();
            } catch (const std::exception &e) {
                qWarning().noquote() << "Contas a receber: impressora fiscal sem resposta:" << errorText(e);
            }
            // A printer that is on line and in the state "LIVRE" gives false; any other state, or
            // being off line, gives true.
            estacao.intervencaoTecnica = estado != QLatin1String("LIVRE") || !emLinha;
            estacao.verificaNumSerie = [this] { return servicos().arquivoAuxiliar().VerificaNumSerie(); };
            estacao.abreNaoFiscal = [ecf, &est] {
                if (est.VerificaEstadoECF() == QLatin1String("LIVRE"))
                    ecf->AbreNaoFiscal();
            };
        }
        TFrmMovBaixa dialogo(this, m_dm, MovReceberBaixaRules::ClienteDialogo(quem, linha("COL_RAZ")), m_totais.baixa,
                             QString(), &cheques, estacao);
        // The prefix has 17 characters, so the limit of 40 leaves 23 for the debtor's name.
        if (quem.selecao == 3)
            dialogo.EdtHistorico->setText((QStringLiteral("REC. CHEQUE DEV. ") + LblNome->text()).left(40));
        if (Messages::execModal(&dialogo) != 1) {
            // F7 may have opened the non-fiscal receipt on the printer: nothing is paid, so it goes.
            if (estacao.abreNaoFiscal)
                baixa.CancelaNaoFiscalAberto();
            return volta();
        }
        TMovBaixaRules &r = dialogo.Rules();
        p.data = dialogo.DBDCaixa->date();
        // The combo counts from 0 and periods from 1: the first entry is period 1.
        p.periodo = dialogo.CBPeriodo->currentIndex() + 1;
        p.historico = dialogo.EdtHistorico->text();
        p.operador = dialogo.mCodOperador;
        p.total = r.CETotal();
        p.dinheiro = r.CEDinheiro;
        p.troco = r.CETroco();
        p.cheque = r.CECheque;
        p.cartao = r.CECartao;
        p.cartaoTef = r.CECartaoTEF;
        p.intervencaoTecnica = dialogo.ChkIntTecnica->isChecked();
        p.cheques = cheques.cheques();
        p.cartoes = dialogo.CDSMultiCartao();
    }
    if (baixa.CondicaoFiscal(p)) {
        Result<> r;
        try {
            r = baixa.VerificaImpressora();
        } catch (const PdvError &e) {
            // An exception becomes an ordinary failure, so that both ways of failing go through
            // the same undoing below.
            r = Failure(errorText(e));
        }
        if (!r) {
            // Input is released before the message, which the operator has to be able to answer.
            // The card approvals made in the dialog are undone because no settlement will be
            // stored for them.
            BloqueiaEntradaUsuario(false);
            baixa.DesfazCartoes();
            Messages::information(r.message());
            return volta();
        }
    }
    const QList<TituloBaixa> titulos = MovReceberBaixaRules::Titulos(*CDSCadastro);
    const Result<BaixaGravada> gravada = baixa.Grava(p, titulos, quem);
    // Leaves without a new search or recalculation, so the titles keep their marks and values
    // after the error.
    if (!gravada) {
        Messages::error(gravada.message());
        DBGPesquisa->setFocus();
        return;
    }
    // From here the settlement is stored: a failure is told in its own words and the grid shows
    // the titles paid.
    if (const Result<> r = baixa.DepoisDaGravacao(p, gravada.value(), quem); !r) {
        Messages::error(r.message());
    } else {
        try {
            // The debtors are looked up from the titles collected before the writing. An error in
            // this step is shown but does not touch the stored settlement, and the list is still
            // refreshed.
            const QList<QPair<QString, QString>> barrados = baixa.DevedoresBarrados(titulos);
            if (!barrados.isEmpty() && Messages::confirm(QStringLiteral("Atualizar a situação do cliente (Bloqueio)?")))
                baixa.AtualizaListaNegra(barrados);
        } catch (const PdvError &) {
            Messages::caughtError();
        }
    }
    BtnConsultaClick();
    BtnBaixa->setEnabled(false);
    volta();
}

void TFrmMovReceber::BtnImprimeClick()
{
    SetPaginaPesquisa();
    // HabilitaBotoes also decides which entries of the menu are visible, so it has to run before
    // the menu opens. BtnPagtoClick does the same.
    HabilitaBotoes();
    MontaMenuSuspenso(PmnImprime, BtnImprime, 0, true);
}

void TFrmMovReceber::BtnPagtoClick()
{
    SetPaginaPesquisa();
    HabilitaBotoes();
    MontaMenuSuspenso(PmnOutros, BtnPagto, 0, true);
}

// Opens the screen where the title was born, from F5 or a click on the label. The rules answer
// with a notice to show, with no screen at all, or with the screen and the condition that finds
// the origin; that condition is handed over in WhereOrigem.
void TFrmMovReceber::LblOrigemClick()
{
    if (CDSCadastro->State() != dsBrowse || CDSCadastro->IsEmpty())
        return;
    OrigemTitulo o;
    try {
        o = m_regras->Origem(*CDSCadastro);
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    if (!o.aviso.isEmpty())
        return Messages::information(o.aviso);
    if (o.tela == OrigemTitulo::Tela::Nenhuma)
        return;
    const bool venda = o.tela == OrigemTitulo::Tela::Venda;
    const QString classe = venda ? QStringLiteral("TFrmPesVenda") : QStringLiteral("TFrmMovOutrosMovtos");
    if (!TFormulario::FabricaRegistrada(classe))
        return avisoPendente(venda ? QStringLiteral("Pesquisa de vendas") : QStringLiteral("Outros Movtos"));
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = true;
    parametro.WhereOrigem = o.where;
    parametro.Parametro = venda ? QStringLiteral("R") : QStringLiteral("8");
    if (venda)
        parametro.Parametro2 = QStringLiteral("1");
    std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, parametro));
}

// Prints the promissory note for the cash entry of the current title. PRS_INP 2 prints through the
// cash services; 1 goes to the fiscal printer and needs both the printer and its auxiliary file;
// with any other value nothing happens.
void TFrmMovReceber::MenNotaPromissoriaClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QDate dta = CDSCadastro->FieldByName(QStringLiteral("REC_DTA"))->AsDate();
    const int per = CDSCadastro->FieldByName(QStringLiteral("REC_PER"))->AsInteger();
    const int mcx = CDSCadastro->FieldByName(QStringLiteral("REC_MCX"))->AsInteger();
    const int inp = prs("PRS_INP").toInt();
    try {
        if (inp == 2)
            return servicos().imprimeNotaPromissoria(per, mcx, dta);
        if (inp != 1 || !m_dm.ECF() || !m_dm.pArquivoAuxiliar())
            return;
        RelatoriosReceber rel(m_dm, servicos());
        rel.impressao().RGNotaPromissoria_1(dta, per, mcx, prs("PRS_COD").toInt());
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

void TFrmMovReceber::MenCarnePagamentoClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QDate dta = CDSCadastro->FieldByName(QStringLiteral("REC_DTA"))->AsDate();
    const int per = CDSCadastro->FieldByName(QStringLiteral("REC_PER"))->AsInteger();
    const int mcx = CDSCadastro->FieldByName(QStringLiteral("REC_MCX"))->AsInteger();
    const int cod = CDSCadastro->FieldByName(QStringLiteral("REC_COD"))->AsInteger();
    const int icp = prs("PRS_ICP").toInt();
    try {
        if (icp == 2 || icp == 3) {
            TConfiguraImpressao job;
            // Two conditions for one job: the items cover all instalments of the cash entry, while
            // the header fields come from the current instalment, the one that also passes its
            // number.
            job.fWhereItens = MovReceberRules::WhereCarne(dta, per, mcx);
            job.fWhereCampos = MovReceberRules::WhereCarne(dta, per, mcx, cod);
            ImpressaoDocumento::Imprime(this, QStringLiteral("3"), job);
            return;
        }
        if (icp != 1 || !m_dm.ECF() || !m_dm.pArquivoAuxiliar())
            return;
        RelatoriosReceber rel(m_dm, servicos());
        rel.impressao().RGCarne_1(dta, per, mcx, false);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Prints the list as it stands, with the sums last kept in m_totais. An open list without rows is
// accepted too. When the branch is not found its name stays blank and the statement is still
// printed.
void TFrmMovReceber::MenExtratoClick()
{
    if (!CDSCadastro->Active())
        return;
    SetPaginaPesquisa();
    const FiltroReceber f = Filtro();
    ExtratoReceber e;
    e.tipo = f.documentoTipo;
    e.documento = f.documento;
    e.nome = LblNome->text().trimmed();
    e.totais = m_totais;
    try {
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select FIL_RAZ from FILIAL where FIL_COD = ?"));
        st.setParam(0, prs("PRS_COD").toInt());
        st.execute();
        if (st.next())
            e.razao = st.value(0).toString().trimmed();
        st.close();
        ImprimeExtratoReceber(m_dm.RDPDocumento(), *CDSCadastro, e);
    } catch (const PdvError &ex) {
        Messages::information(errorText(ex));
    }
    DBGPesquisa->setFocus();
    HabilitaBotoes();
}

// Generates a schedule of titles for the debtor in the search area. The rules and the till are
// checked before the dialog opens, so nobody types a schedule that would then be refused. The
// dialog only collects the data; the titles are written here, after OK.
void TFrmMovReceber::MenGeracaoTitulosClick()
{
    SetPaginaPesquisa();
    const FiltroReceber f = Filtro();
    std::optional<OpenTill> caixa;
    try {
        ManutencaoTituloRules regras(m_dm);
        if (const Result<> r = regras.PodeIncluir(f.tipo, f.documento); !r)
            return Messages::information(r.message());
        caixa = regras.Caixa();
        if (!caixa)
            return Messages::information(QStringLiteral("Não existe caixa aberto, favor verificar!"));
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    TFrmMovGeracaoTitulos dialogo(this, m_dm, QStringLiteral("R"), m_regras->Hoje());
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return;
    try {
        GeracaoTitulos::Grava(m_dm, dialogo.Cabecalho(), dialogo.Parcelas(), caixa->CXA_DTA, caixa->CXA_PER,
                              f.documentoTipo, f.documento);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    // Runs after a failure as well, so the list shows what the database holds either way.
    BtnConsultaClick();
    HabilitaBotoes();
}

void TFrmMovReceber::MenPagamentosClick()
{
    SetPaginaPesquisa();
    const QString classe = QStringLiteral("TFrmMovReceberEstorna");
    if (!TFormulario::FabricaRegistrada(classe))
        return avisoPendente(QStringLiteral("Pagamentos"));
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = true;
    std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, parametro));
    // The window has already run and closed inside Abre, but the object is still alive, so its
    // result can be asked: the list is read again only if it ended with Accepted.
    if (auto *d = qobject_cast<QDialog *>(tela.get()); d && d->result() == QDialog::Accepted)
        BtnConsultaClick();
    DBGPesquisa->setFocus();
    HabilitaBotoes();
}

// Registers this screen and the one that reverses payments. The latter gets a function that reads
// the current title and debtor from its owner at the moment it is opened. If the owner is not this
// screen, or has no rows, the context goes back with its initial values.
void RegistraTelaMovReceber(TFrmDM &dm, ServicosReceber &servicos)
{
    RegistraTelaMovReceberEstorna(dm, servicos, [](QWidget *owner) {
        ContextoEstorno c;
        auto *tela = qobject_cast<TFrmMovReceber *>(owner);
        if (!tela || !tela->CDSCadastro->Active() || tela->CDSCadastro->IsEmpty())
            return c;
        const TClientDataSet &ds = *tela->CDSCadastro;
        const auto campo = [&ds](const char *nome) { return ds.FindField(QLatin1String(nome)); };
        if (const TField *f = campo("REC_DTA"))
            c.REC_DTA = f->AsDateTime().date();
        if (const TField *f = campo("REC_PER"))
            c.REC_PER = f->AsInteger();
        if (const TField *f = campo("REC_MCX"))
            c.REC_MCX = f->AsInteger();
        if (const TField *f = campo("REC_COD"))
            c.REC_COD = f->AsInteger();
        const FiltroReceber filtro = tela->Filtro();
        c.cliente.tipo = filtro.documentoTipo;
        c.cliente.documento = filtro.documento;
        const TField *razao = campo("COL_RAZ");
        // The name stored in the title is preferred; the name from the search area serves when
        // that one is missing or blank.
        c.cliente.nome = razao && !razao->AsString().trimmed().isEmpty() ? razao->AsString().trimmed()
                                                                         : tela->LblNome->text().trimmed();
        return c;
    });
    // The factory keeps references to dm and servicos, so both must live as long as the screen can
    // be opened. Each call makes a new window.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovReceber"), &TFrmMovReceber::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovReceber(owner, dm, servicos, parametro);
                                  });
}
