/*
 * Runs the product screen: it builds the search and record pages and moves data between the
 * widgets, the product dataset CDSCadastro and the details kept beside it (list prices in
 * CDSPauta, colours in CDSCor, pictures in m_imagens). Decisions are left to two rule objects:
 * m_regras for layout, statements and defaults, m_grava for look-ups, checks and writing. Insert
 * and change fill the details through carregaDetalhes, the save collects them through detalhes,
 * and estados recalculates what is visible and enabled. The last function registers the factories
 * of the registration screens.
 */
#include <registrations/cadproduto.h>

#include <registrations/cadguia.h>
#include <registrations/cadvendedor.h>
#include <registrations/cadfilial.h>
#include <registrations/cadfornecedor.h>
#include <registrations/cadplano.h>
#include <registrations/cadtransportadora.h>
#include <registrations/cadprodutoferramentas.h>

#include <cloud/zeltonuvemapi.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/pictures.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>
#include <registrations/cadclassificacao.h>
#include <registrations/cadclientecamposobrigatorios.h>
#include <registrations/cadclienteocorrencia.h>
#include <registrations/cadcondicaopagto.h>
#include <registrations/cadcondicaopagtolimitedes.h>
#include <registrations/cadgrade.h>
#include <registrations/cadmunicipio.h>
#include <registrations/cadpauta.h>
#include <registrations/cadprodutocodbarra.h>
#include <registrations/fiscalcodes.h>
#include <registrations/movagendadortarefas.h>
#include <registrations/pesfoto.h>

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtGui/QIntValidator>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The settings are read together with the current user's right to see cost prices, so the returned
// configuration belongs to the user logged in when the screen was built.
ConfigProduto configuracaoProduto(const TFrmDM &dm)
{
    const UsuarioAtual usuario{dm.pUsuarioZelto, dm.pUsuariogerente, dm.pUsuarioSupervisor};
    const bool custo = DmRules(dm.Conexao(), dm.QryPropriedade(), usuario).GetExibePrecoCusto();
    const Propriedades prop(dm.QryPropriedade());
    ConfigProduto config = ConfigProduto::Le(prop, custo);
    // A station on a fiscal printer proposes only a rate the printer can sell on.
    const bool impressoraFiscal =
        dm.ECF() && prop.texto(QStringLiteral("PRS_NFCE")) != QLatin1String("S") && dm.ECF()->Ativo();
    // Only rates of type T above zero are taken, rounded to two places so they compare as money
    // values. If the printer can't be read, a warning is logged and the screen still opens with
    // whatever rates were collected.
    if (impressoraFiscal) {
        try {
            for (const TPdvECFAliquota &a : dm.ECF()->Aliquotas())
                if (a.Tipo == u'T' && a.Aliquota > 0)
                    config.aliquotasImpressora << Currency::fromDouble(a.Aliquota).roundTo(2);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Produtos: alíquotas da impressora fiscal não lidas:" << errorText(e);
        }
    }
    return config;
}

// The user's flags are taken from dm on each call, so a change of user is noticed the next time
// the screen recalculates its states.
bool direito(const TFrmDM &dm, const QString &tela, const QString &componente)
{
    const UsuarioAtual usuario{dm.pUsuarioZelto, dm.pUsuariogerente, dm.pUsuarioSupervisor};
    return DmRules(dm.Conexao(), dm.QryPropriedade(), usuario).VerificaPermissao(tela, componente, 0);
}

// Makes an editor bound to one field of the dataset. The object name matters: other methods here
// find editors by it with findChild. A width of 0 leaves the editor free to grow.
TDBEdit *editorProduto(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, int largura = 0)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

// A combo box bound to a text field by the values of its items.
QComboBox *combo(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo,
                 const QList<QPair<QString, QString>> &itens)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const auto &[valor, texto] : itens)
        c->addItem(texto, valor);
    const QString nomeCampo = QLatin1String(campo);
    // The item is found by its stored value, not by its caption. The field is trimmed first, so "S
    // " finds "S"; a value that isn't among the items gives -1 and the box shows blank. While
    // editing, the field is read even if the dataset counts as empty.
    auto mostra = [c, ds, nomeCampo] {
        const bool editando = ds->State() == dsEdit || ds->State() == dsInsert;
        c->setEnabled(editando);
        const TField *f = ds->Active() ? ds->FindField(nomeCampo) : nullptr;
        // Showing a row must not look like a choice to listeners of the combo. The write-back
        // below hangs on activated, which Qt emits for the user's choice and not for
        // setCurrentIndex.
        const QSignalBlocker b(c);
        c->setCurrentIndex(f && (editando || !ds->IsEmpty()) ? c->findData(f->AsString().trimmed()) : -1);
    };
    // State changes, cursor moves, reloads and changes within the row can each alter the value or
    // the right to edit it, so all four refresh the box. The combo is the context object, so the
    // connections end with it.
    QObject::connect(ds, &TClientDataSet::stateChanged, c, mostra);
    QObject::connect(ds, &TClientDataSet::currentChanged, c, mostra);
    QObject::connect(ds, &TClientDataSet::dataSetChanged, c, mostra);
    QObject::connect(ds, &TClientDataSet::rowChanged, c, mostra);
    QObject::connect(c, &QComboBox::activated, c, [c, ds, nomeCampo](int i) {
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->FieldByName(nomeCampo)->SetAsString(c->itemData(i).toString());
    });
    return c;
}

QLabel *painel(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(140);
    return l;
}

} // namespace

// monta has to run before CriaTela in both constructors: FormCreate and the state handlers use the
// rule objects and widgets it creates without testing them for null.
TFrmCadProduto::TFrmCadProduto(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosCadProduto &servicos)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    monta();
    CriaTela();
}

TFrmCadProduto::TFrmCadProduto(QWidget *aOwner, TFrmDM &dm, ServicosCadProduto &servicos, bool modal,
                               const QString &parametro, const QString &parametro2)
    : TFrmCadastro(aOwner, &dm, modal, parametro, parametro2), m_dm(dm), m_servicos(servicos)
{
    monta();
    CriaTela();
}

TFrmCadProduto::~TFrmCadProduto() = default;

void TFrmCadProduto::monta()
{
    setObjectName(QStringLiteral("FrmCadProduto"));
    setWindowTitle(QStringLiteral("Produtos"));
    resize(1000, 640);
    const ConfigProduto config = configuracaoProduto(m_dm);
    // Both rule objects get the same configuration, read once just above, so a changed setting
    // takes effect in the next screen opened. m_regras works on the connection, while m_grava
    // works on the write transaction.
    m_regras = std::make_unique<CadProdutoRules>(m_dm.Conexao(), config, m_servicos);
    m_grava = std::make_unique<CadProdutoGravaRules>(m_dm.writeTransaction(), config,
                                                     CadProdutoGravaRules::PerfilInstalacao());
    CDSPauta = new TClientDataSet(this);
    CDSPauta->setObjectName(QStringLiteral("CDSPauta"));
    CDSCor = new TClientDataSet(this);
    CDSCor->setObjectName(QStringLiteral("CDSCor"));
    m_fotos = std::make_unique<PesFotoRules>(m_dm.Conexao(), m_servicos, config.off, config.apiw,
                                             ParametroRetaguarda::DaInstalacao(config.ips, config.apip));
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("PRODUTO"));
    // A connected store keeps its products at the back office.
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui})
        b->setProperty("Tag", -9);
    montaPesquisa();
    montaCadastro();
    PMNInclui = new QMenu(this);
    PMNInclui->setObjectName(QStringLiteral("PMNInclui"));
    QAction *novo = PMNInclui->addAction(QStringLiteral("Novo"));
    novo->setObjectName(QStringLiteral("MenNovo"));
    connect(novo, &QAction::triggered, this, &TFrmCadProduto::Novo);
    QAction *apartir = PMNInclui->addAction(QStringLiteral("A partir..."));
    apartir->setObjectName(QStringLiteral("MenApartir"));
    connect(apartir, &QAction::triggered, this, &TFrmCadProduto::APartir);

    // AfterOpen is installed before the list is opened by this screen, so the fields are set up
    // from the first opening. The current row can change by a cursor move or by a reload, hence
    // two signals leading to linhaMudou.
    CDSCadastro->AfterOpen = [this](TClientDataSet &) { configuraCampos(); };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estados(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { linhaMudou(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { linhaMudou(); });
}

void TFrmCadProduto::montaPesquisa()
{
    GRBSelecao->setVisible(true);
    auto *selecao = new QWidget(GRBSelecao);
    selecao->setObjectName(QStringLiteral("PnlSelecao"));
    auto *lsel = new QVBoxLayout(selecao);
    lsel->setContentsMargins(0, 0, 0, 0);
    // Position 0 puts the selection before whatever the base class already placed in the group.
    // The cast relies on that group having a horizontal box layout.
    static_cast<QHBoxLayout *>(GRBSelecao->layout())->insertWidget(0, selecao);
    auto *linha1 = new QHBoxLayout;
    lsel->addLayout(linha1);
    linha1->addWidget(new QLabel(QStringLiteral("Situação"), selecao));
    CbbSituacao = new QComboBox(selecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    linha1->addWidget(CbbSituacao);
    ChkInativosSaldo = new QCheckBox(QStringLiteral("Visualizar inativos com saldo em estoque"), selecao);
    ChkInativosSaldo->setObjectName(QStringLiteral("ChkInativosSaldo"));
    linha1->addWidget(ChkInativosSaldo);
    ChkSomenteSaldo = new QCheckBox(QStringLiteral("Visualizar somente produtos com saldo em estoque"), selecao);
    ChkSomenteSaldo->setObjectName(QStringLiteral("ChkSomenteSaldo"));
    linha1->addWidget(ChkSomenteSaldo);
    linha1->addStretch();
    // Index 0 is "Ativos", the one situation in which adding inactive products with stock makes a
    // difference. The box keeps its tick while disabled; filtro ignores it then.
    connect(CbbSituacao, &QComboBox::currentIndexChanged, this,
            [this](int i) { ChkInativosSaldo->setEnabled(i == 0); });
    // This box repeats the search as soon as it is clicked. The situation and the other stock box
    // only take effect when the search is next run.
    connect(ChkInativosSaldo, &QCheckBox::clicked, this, &TFrmCadProduto::BtnConsultaClick);

    auto *filtros = new QWidget(selecao);
    filtros->setObjectName(QStringLiteral("PnlFiltros"));
    auto *lf = new QHBoxLayout(filtros);
    lf->setContentsMargins(4, 0, 4, 0);
    // One row per filter. The last two columns are addresses of the members, so the loop can fill
    // EdtColecao, PnlColecao and the others without repeating the construction three times.
    const struct { const char *titulo; const char *edit; const char *painel; const char *botao; const char *tabela;
                   QLineEdit **e; QLabel **p; } fs[] = {
        {"Coleção", "EdtColecao", "PnlColecao", "BtnColecao", "COLECAO", &EdtColecao, &PnlColecao},
        {"Marca", "EdtMarca", "PnlMarca", "BtnMarca", "MARCA", &EdtMarca, &PnlMarca},
        {"Grupo", "EdtGrupo", "PnlGrupo", "BtnGrupo", "GRUPO", &EdtGrupo, &PnlGrupo}};
    for (const auto &f : fs) {
        lf->addWidget(new QLabel(QString::fromUtf8(f.titulo), filtros));
        auto *e = new QLineEdit(filtros);
        e->setObjectName(QLatin1String(f.edit));
        e->setMaximumWidth(80);
        // Eight digits at most keep the code within an int: 99999999 is below 2147483647, so toInt
        // in filtroDeixado can't overflow.
        e->setMaxLength(8);
        // Codes only: typed text never reaches the statement.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), e));
        auto *p = painel(filtros, f.painel);
        auto *b = new QToolButton(filtros);
        b->setObjectName(QLatin1String(f.botao));
        b->setText(QStringLiteral("..."));
        lf->addWidget(e);
        lf->addWidget(b);
        lf->addWidget(p);
        *f.e = e;
        *f.p = p;
        // The handlers run long after this method has ended, so they capture copies of the
        // pointers and of the table name; a reference to f would dangle with the local array.
        const QString tabela = QLatin1String(f.tabela);
        connect(e, &QLineEdit::editingFinished, this, [this, e, p, tabela] { filtroDeixado(e, p, tabela); });
        connect(b, &QToolButton::clicked, this, [this, e, p, tabela] { abreFiltro(e, p, tabela); });
    }
    lf->addStretch();
    lsel->addWidget(filtros);

    // Two rows of fourteen cells: linhaMudou writes the size labels into the first row and their
    // quantities into the second.
    GrpGrade = new QTableWidget(2, 14, TabPesquisa);
    GrpGrade->setObjectName(QStringLiteral("GrpGrade"));
    GrpGrade->horizontalHeader()->setVisible(false);
    GrpGrade->verticalHeader()->setVisible(false);
    GrpGrade->verticalHeader()->setDefaultSectionSize(20);
    GrpGrade->horizontalHeader()->setDefaultSectionSize(56);
    GrpGrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrpGrade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height holds exactly both rows and the frame: with a frame of 1 pixel, 2 * 20 + 2 * 1 =
    // 42. Scroll bars are off, so a change in row height has to be made here too.
    GrpGrade->setFixedHeight(2 * 20 + 2 * GrpGrade->frameWidth());
    GrpGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrpGrade->setFocusPolicy(Qt::NoFocus);
    GrpGrade->setVisible(false);
    static_cast<QVBoxLayout *>(TabPesquisa->layout())->addWidget(GrpGrade);
    LblTotal = new QLabel(TabPesquisa);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    static_cast<QVBoxLayout *>(TabPesquisa->layout())->addWidget(LblTotal);
}

// Builds the record page: the header, the general tab with its three-column form, sizes,
// classification and prices, and then the other tabs. The editors' object names are used by
// recusa, aplicaLayout and the handlers, so renaming one here means renaming it there.
void TFrmCadProduto::montaCadastro()
{
    auto *raiz = new QVBoxLayout(TabCadastro);
    PnlCabecalho = new QWidget(TabCadastro);
    PnlCabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *lc = new QGridLayout(PnlCabecalho);
    DBECodigo = editorProduto(PnlCabecalho, CDSCadastro, "DBECodigo", "PRO_CCP", 140);
    DBEModeloCCP = editorProduto(PnlCabecalho, CDSCadastro, "DBEModeloCCP", "MDL_CCP", 120);
    DBENome = editorProduto(PnlCabecalho, CDSCadastro, "DBENome", "PRO_NOM");
    auto *apelido = editorProduto(PnlCabecalho, CDSCadastro, "DBEApelido", "PRO_APE", 140);
    auto *tipo = combo(PnlCabecalho, CDSCadastro, "DBCTipo", "PRO_TER",
                       {{QStringLiteral("N"), QStringLiteral("Produção do estabelecimento")},
                        {QStringLiteral("S"), QStringLiteral("Mercadoria de terceiros")},
                        {QStringLiteral("C"), QStringLiteral("Mercadoria de terceiros em consignação cfop 5115")}});
    ChkInativo = new QCheckBox(QStringLiteral("Inativo"), PnlCabecalho);
    ChkInativo->setObjectName(QStringLiteral("ChkInativo"));
    // clicked comes from the user only, so setting the tick from estados doesn't write to the row.
    // Outside insert and change the click leaves the field alone.
    connect(ChkInativo, &QCheckBox::clicked, this, [this](bool marcado) {
        if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
            CDSCadastro->FieldByName(QStringLiteral("PRO_SIT"))->SetAsString(marcado ? QStringLiteral("I") : QStringLiteral("A"));
    });
    lc->addWidget(new QLabel(QStringLiteral("Código"), PnlCabecalho), 0, 0);
    lc->addWidget(DBECodigo, 1, 0);
    auto *rotuloModelo = new QLabel(QStringLiteral("Modelo"), PnlCabecalho);
    rotuloModelo->setObjectName(QStringLiteral("LblModelo"));
    lc->addWidget(rotuloModelo, 0, 1);
    lc->addWidget(DBEModeloCCP, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Descrição"), PnlCabecalho), 0, 2);
    lc->addWidget(DBENome, 1, 2);
    lc->addWidget(new QLabel(QStringLiteral("Apelido"), PnlCabecalho), 0, 3);
    lc->addWidget(apelido, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Tipo"), PnlCabecalho), 0, 4);
    lc->addWidget(tipo, 1, 4);
    lc->addWidget(ChkInativo, 1, 5);
    lc->setColumnStretch(2, 1);
    raiz->addWidget(PnlCabecalho);

    PagDetalhe = new QTabWidget(TabCadastro);
    PagDetalhe->setObjectName(QStringLiteral("PagDetalhe"));
    TabGeral = new QWidget;
    TabGeral->setObjectName(QStringLiteral("TabGeral"));
    TabOutras = new QWidget;
    TabOutras->setObjectName(QStringLiteral("TabOutras"));
    PagDetalhe->addTab(TabGeral, QStringLiteral("Geral"));
    PagDetalhe->addTab(TabOutras, QStringLiteral("Outras informações"));
    raiz->addWidget(PagDetalhe, 1);

    auto *lg = new QGridLayout(TabGeral);
    int linha = 0, coluna = 0;
    // Places a label and its widget side by side, three pairs to a row. The second pair uses grid
    // columns 2 and 3, the third 4 and 5; the fourth starts again at column 0 of the next row.
    auto poe = [&](const QString &titulo, QWidget *w) {
        lg->addWidget(new QLabel(titulo, TabGeral), linha, coluna * 2);
        lg->addWidget(w, linha, coluna * 2 + 1);
        if (++coluna == 3) {
            coluna = 0;
            ++linha;
        }
    };
    poe(QStringLiteral("Unidade"), editorProduto(TabGeral, CDSCadastro, "DBEUnidade", "PRO_UND", 80));
    poe(QStringLiteral("EAN tributável"), editorProduto(TabGeral, CDSCadastro, "DBEEan", "PRO_EAN", 140));
    poe(QStringLiteral("Complemento"), editorProduto(TabGeral, CDSCadastro, "DBEComplemento", "PRO_CPL"));
    poe(QStringLiteral("Peso bruto (kg)"), editorProduto(TabGeral, CDSCadastro, "DBEPesoBruto", "PRO_PSB", 100));
    poe(QStringLiteral("Peso líquido (kg)"), editorProduto(TabGeral, CDSCadastro, "DBEPesoLiquido", "PRO_PSL", 100));
    auto *grade = editorProduto(TabGeral, CDSCadastro, "DBEGrade", "PRO_GRD", 80);
    connect(grade, &QLineEdit::editingFinished, this, &TFrmCadProduto::gradeDeixada);
    poe(QStringLiteral("Grade"), grade);
    auto *ncm = editorProduto(TabGeral, CDSCadastro, "DBENcm", "PRO_CFI", 100);
    connect(ncm, &QLineEdit::editingFinished, this, &TFrmCadProduto::ncmDeixado);
    poe(QStringLiteral("NCM"), ncm);
    auto *cest = editorProduto(TabGeral, CDSCadastro, "DBECest", "PRO_CES", 100);
    connect(cest, &QLineEdit::editingFinished, this, &TFrmCadProduto::cestDeixado);
    poe(QStringLiteral("CEST"), cest);
    poe(QStringLiteral("Tributação"), editorProduto(TabGeral, CDSCadastro, "DBETributacao", "PRO_TPC", 80));
    poe(QStringLiteral("Base ST"), editorProduto(TabGeral, CDSCadastro, "DBEBaseST", "PRO_BST", 100));
    poe(QStringLiteral("Situação tributária"),
        combo(TabGeral, CDSCadastro, "DBCTributacao", "PRO_TRI",
              {{QStringLiteral("T"), QStringLiteral("Tributado")}, {QStringLiteral("I"), QStringLiteral("Isento")},
               {QStringLiteral("N"), QStringLiteral("Não Incidente")}, {QStringLiteral("S"), QStringLiteral("Substituição")}}));
    poe(QStringLiteral("Alíquota ICMS"), editorProduto(TabGeral, CDSCadastro, "DBEIcms", "PRO_ICM", 80));
    // The codes 0 to 8 are offered as they are stored: value and caption are the same digit.
    QList<QPair<QString, QString>> origens;
    for (int i = 0; i <= 8; ++i)
        origens.append({QString::number(i), QString::number(i)});
    poe(QStringLiteral("Origem"), combo(TabGeral, CDSCadastro, "DBCOrigem", "PRO_ORI", origens));
    poe(QStringLiteral("Bloqueio de remessa em consignação"),
        combo(TabGeral, CDSCadastro, "DBCBloqueio", "PRO_BLC",
              {{QStringLiteral("N"), QStringLiteral("Não")}, {QStringLiteral("S"), QStringLiteral("Sim")}}));
    poe(QStringLiteral("Bloqueado para consignado até"), editorProduto(TabGeral, CDSCadastro, "DBEBloqueioData", "PRO_DBC", 100));
    // The fifteen pairs above fill rows 0 to 4 completely, so linha is already 5 and becomes 6
    // here. The step keeps the sizes from sharing a row with the form if the number of pairs stops
    // being a multiple of three.
    ++linha;
    coluna = 0;
    GrbTamanhos = new QGroupBox(QStringLiteral("Tamanhos"), TabGeral);
    GrbTamanhos->setObjectName(QStringLiteral("GrbTamanhos"));
    auto *lt = new QHBoxLayout(GrbTamanhos);
    // The array counts from 0, the field names and the rules from 1: DBCGrade[0] is named
    // "DBCGrade01" and reports position 1, which belongs to the field P01.
    for (int i = 0; i < 14; ++i) {
        DBCGrade[i] = new QCheckBox(GrbTamanhos);
        DBCGrade[i]->setObjectName(QStringLiteral("DBCGrade%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        lt->addWidget(DBCGrade[i]);
        connect(DBCGrade[i], &QCheckBox::clicked, this, [this, i](bool marcado) { tamanhoClicado(i + 1, marcado); });
    }
    lt->addStretch();
    GrbTamanhos->setVisible(false);
    lg->addWidget(GrbTamanhos, linha++, 0, 1, 6);
    montaClassificacao(TabGeral, lg, linha++);

    PnlPreco = new QGroupBox(QStringLiteral("Preços"), TabGeral);
    PnlPreco->setObjectName(QStringLiteral("PnlPreco"));
    auto *lp = new QGridLayout(PnlPreco);
    const struct { const char *titulo; const char *nome; const char *campo; } precos[] = {
        {"Preço varejo", "DBEPrecoVarejo", "PRO_VLR"},
        {"Preço atacado", "DBEPrecoAtacado", "PRO_VLA"},
        {"Promocão varejo", "DBEPromocaoVarejo", "PRO_VPV"},
        {"Promocão atacado", "DBEPromocaoAtacado", "PRO_VPA"}};
    int c = 0;
    for (const auto &p : precos) {
        auto *l = new QLabel(QString::fromUtf8(p.titulo), PnlPreco);
        // Dropping "DBE" gives the label the editor's name: "DBEPromocaoVarejo" becomes
        // "LblPromocaoVarejo", which aplicaLayout looks up in order to hide both together.
        l->setObjectName(QStringLiteral("Lbl") + QLatin1String(p.nome).mid(3));
        lp->addWidget(l, 0, c);
        lp->addWidget(editorProduto(PnlPreco, CDSCadastro, p.nome, p.campo, 120), 1, c);
        ++c;
    }
    // Label and editor of the cost price share one container, so that aplicaLayout can hide them
    // with a single call when the cost may not be seen.
    PnlCusto = new QWidget(PnlPreco);
    PnlCusto->setObjectName(QStringLiteral("PnlCusto"));
    auto *lcu = new QVBoxLayout(PnlCusto);
    lcu->setContentsMargins(0, 0, 0, 0);
    lcu->addWidget(new QLabel(QStringLiteral("Preço de custo"), PnlCusto));
    lcu->addWidget(editorProduto(PnlCusto, CDSCadastro, "DBECusto", "PRO_PRC", 120));
    lp->addWidget(PnlCusto, 0, c, 2, 1);
    lg->addWidget(PnlPreco, linha, 0, 1, 6);
    lg->setRowStretch(linha + 1, 1);

    auto *lo = new QVBoxLayout(TabOutras);
    MmObs = new QPlainTextEdit(TabOutras);
    MmObs->setObjectName(QStringLiteral("MmObs"));
    MmObs->setReadOnly(true);
    lo->addWidget(new QLabel(QStringLiteral("Observação"), TabOutras));
    lo->addWidget(MmObs);
    // These calls append the list, colour and picture tabs in this order. estados shows or hides
    // them through indexOf, so it doesn't depend on their position.
    montaPauta();
    montaCores();
    montaFoto();
    BtnCodBarra = new QPushButton(QStringLiteral("F11-Cód. Barras"), PnlBotao);
    BtnCodBarra->setObjectName(QStringLiteral("BtnCodBarra"));
    BtnCodBarra->setShortcut(QKeySequence(Qt::Key_F11));
    PnlBotao->layout()->addWidget(BtnCodBarra);
    connect(BtnCodBarra, &QPushButton::clicked, this, &TFrmCadProduto::BtnCodBarraClick);
    montaFerramentas();
    // The names are looked up when the record page is opened, since linhaMudou skips them while
    // the list is in front. During an edit the labels already follow each look-up and aren't read
    // again.
    connect(PagPrincipal, &QTabWidget::currentChanged, this, [this] {
        if (PagPrincipal->currentWidget() == TabCadastro && !editando())
            carregaDescricoes();
    });
    // A click on the picture column opens the photo; clicks on other columns only select the row.
    connect(DBGPesquisa, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (TField *f = DBGPesquisa->ColumnField(i.column()); f && f->FieldName() == QLatin1String("PRO_IMG"))
            MostraFoto();
    });

    connect(DBECodigo, &QLineEdit::editingFinished, this, &TFrmCadProduto::codigoDeixado);
    connect(DBEModeloCCP, &QLineEdit::editingFinished, this, &TFrmCadProduto::modeloDeixado);
    // The price editors have no members of their own and are found by object name, so these names
    // must match the table and the cost editor above; otherwise connect gets a null sender.
    connect(findChild<TDBEdit *>(QStringLiteral("DBEPrecoVarejo")), &QLineEdit::editingFinished, this,
            &TFrmCadProduto::varejoDeixado);
    connect(findChild<TDBEdit *>(QStringLiteral("DBEPrecoAtacado")), &QLineEdit::editingFinished, this,
            &TFrmCadProduto::atacadoDeixado);
    connect(findChild<TDBEdit *>(QStringLiteral("DBECusto")), &QLineEdit::editingFinished, this,
            &TFrmCadProduto::custoDeixado);
}

void TFrmCadProduto::montaClassificacao(QWidget *pai, QGridLayout *grade, int linha)
{
    auto *grupo = new QGroupBox(QStringLiteral("Classificação"), pai);
    grupo->setObjectName(QStringLiteral("GrbClassificacao"));
    auto *lc = new QGridLayout(grupo);
    // The titles are matched by position with CadProdutoGravaRules::Classificacoes(). Both lists
    // must keep the same order, and there must be a title for each entry, because the index isn't
    // checked.
    static const char *const titulos[] = {"Coleção", "Subcoleção", "Grupo", "Subgrupo", "Marca", "Submarca",
                                          "Modelo", "Artigo", "Cor", "Modelista", "Localização"};
    int i = 0;
    for (const CampoClassificacao &c : CadProdutoGravaRules::Classificacoes()) {
        // Two classifications share a row, four cells each: editor title, editor, button and name.
        // Entry 5 lands in row 2, starting at column 4.
        const int l = i / 2, col = (i % 2) * 4;
        lc->addWidget(new QLabel(QString::fromUtf8(titulos[i]), grupo), l, col);
        auto *e = new TDBEdit(grupo);
        e->setObjectName(c.edit);
        e->SetDataSource(CDSCadastro);
        e->SetDataField(c.coluna);
        e->setMaximumWidth(100);
        auto *b = new QToolButton(grupo);
        b->setObjectName(QStringLiteral("Btn") + c.edit.mid(3));
        b->setText(QStringLiteral("..."));
        auto *rotulo = painel(grupo, c.rotulo.toLatin1().constData());
        lc->addWidget(e, l, col + 1);
        lc->addWidget(b, l, col + 2);
        lc->addWidget(rotulo, l, col + 3);
        // The handlers keep a pointer to the entry for as long as the widgets live, so
        // Classificacoes() has to hand out entries that outlive the screen.
        const CampoClassificacao *campo = &c;
        connect(e, &QLineEdit::editingFinished, this, [this, campo] { classificacaoDeixada(*campo); });
        connect(b, &QToolButton::clicked, this, [this, campo] { abreClassificacao(*campo); });
        ++i;
    }
    grade->addWidget(grupo, linha, 0, 1, 6);
}

void TFrmCadProduto::montaPauta()
{
    TabPautaOff = new QWidget;
    TabPautaOff->setObjectName(QStringLiteral("TabPautaOff"));
    auto *l = new QVBoxLayout(TabPautaOff);
    auto *grid = new TDBGrid(TabPautaOff);
    grid->setObjectName(QStringLiteral("DBGPauta"));
    // The grid gets its columns later, in carregaDetalhes: CDSPauta has no fields yet at this
    // point.
    grid->SetDataSource(CDSPauta);
    l->addWidget(grid);
    PagDetalhe->addTab(TabPautaOff, QStringLiteral("Pauta"));
}

void TFrmCadProduto::montaCores()
{
    TabCores = new QWidget;
    TabCores->setObjectName(QStringLiteral("TabCores"));
    auto *l = new QVBoxLayout(TabCores);
    DBGCor = new TDBGrid(TabCores);
    DBGCor->setObjectName(QStringLiteral("DBGCor"));
    DBGCor->SetDataSource(CDSCor);
    l->addWidget(DBGCor);
    auto *botoes = new QHBoxLayout;
    BtnIncluiCor = new QPushButton(QStringLiteral("Inclui"), TabCores);
    BtnIncluiCor->setObjectName(QStringLiteral("BtnIncluiCor"));
    BtnExcluiCor = new QPushButton(QStringLiteral("Exclui"), TabCores);
    BtnExcluiCor->setObjectName(QStringLiteral("BtnExcluiCor"));
    botoes->addWidget(BtnIncluiCor);
    botoes->addWidget(BtnExcluiCor);
    botoes->addStretch();
    l->addLayout(botoes);
    PagDetalhe->addTab(TabCores, QStringLiteral("Cores"));
    connect(BtnIncluiCor, &QPushButton::clicked, this, &TFrmCadProduto::BtnIncluiCorClick);
    // Taking a colour out can leave another row current or none at all, so the states are
    // recalculated at once; the delete button depends on the current colour.
    connect(BtnExcluiCor, &QPushButton::clicked, this, [this] {
        CadProdutoGravaRules::RemoveCor(*CDSCor);
        estados();
    });
    // A click on the situation column flips the colour's situation, but only during insert or
    // change; at other times it just selects the row.
    connect(DBGCor, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (TField *f = DBGCor->ColumnField(i.column()); f && f->FieldName() == QLatin1String("PRO_SIT") && editando())
            CadProdutoGravaRules::AlternaSituacaoCor(*CDSCor);
    });
    // Whether a colour can be deleted depends on that row's PRO_COD, so moving through the colours
    // has to refresh the buttons.
    connect(CDSCor, &TClientDataSet::currentChanged, this, [this] { estados(); });
}

// Adds the colour picked in the colour screen to CDSCor. Cancelling, or accepting an empty list,
// changes nothing. When the rules throw, the message is shown and the states are still
// recalculated.
void TFrmCadProduto::BtnIncluiCorClick()
{
    if (!editando())
        return;
    TFrmCadCor tela(this, m_dm, true);
    if (Messages::execModal(&tela) != QDialog::Accepted || tela.CDSCadastro->IsEmpty())
        return;
    try {
        m_grava->AdicionaCores(*CDSCor, {tela.CDSCadastro->FieldByName(QStringLiteral("COR_COD"))->AsInteger()});
    } catch (const PdvError &e) {
        Messages::error(e.message());
    }
    estados();
}

void TFrmCadProduto::montaFoto()
{
    TabFoto = new QWidget;
    TabFoto->setObjectName(QStringLiteral("TabFoto"));
    auto *l = new QHBoxLayout(TabFoto);
    const char *const lados[] = {"Frente", "Costa"};
    // Index 0 is the front and 1 the back, in all the picture arrays and in the lado argument of
    // the picture methods.
    for (int i = 0; i < 2; ++i) {
        auto *g = new QGroupBox(QLatin1String(lados[i]), TabFoto);
        auto *lg = new QVBoxLayout(g);
        EDBImagem[i] = new QLabel(g);
        EDBImagem[i]->setObjectName(QStringLiteral("EDBImagem") + QLatin1String(lados[i]));
        EDBImagem[i]->setMinimumSize(220, 220);
        EDBImagem[i]->setAlignment(Qt::AlignCenter);
        EDBImagem[i]->setFrameShape(QFrame::StyledPanel);
        lg->addWidget(EDBImagem[i], 1);
        auto *lb = new QHBoxLayout;
        BtnIncluiImagem[i] = new QPushButton(QStringLiteral("Inclui"), g);
        BtnExcluiImagem[i] = new QPushButton(QStringLiteral("Exclui"), g);
        BtnColaImagem[i] = new QPushButton(QStringLiteral("Cola"), g);
        BtnIncluiImagem[i]->setObjectName(QStringLiteral("BtnIncluiImagem") + QLatin1String(lados[i]));
        BtnExcluiImagem[i]->setObjectName(QStringLiteral("BtnExcluiImagem") + QLatin1String(lados[i]));
        BtnColaImagem[i]->setObjectName(QStringLiteral("BtnColaImagem") + QLatin1String(lados[i]));
        for (QPushButton *b : {BtnIncluiImagem[i], BtnExcluiImagem[i], BtnColaImagem[i]})
            lb->addWidget(b);
        lg->addLayout(lb);
        l->addWidget(g);
        connect(BtnIncluiImagem[i], &QPushButton::clicked, this, [this, i] {
            const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                 QStringLiteral("JPG (*.JPG *.jpg);;BMP (*.BMP *.bmp)"));
            if (!arquivo.isEmpty())
                IncluiImagem(i, arquivo);
        });
        connect(BtnExcluiImagem[i], &QPushButton::clicked, this, [this, i] {
            if (Messages::confirm(QStringLiteral("Confirma a exclusão?")))
                ExcluiImagem(i);
        });
        connect(BtnColaImagem[i], &QPushButton::clicked, this, [this, i] { ColaImagem(i); });
    }
    PagDetalhe->addTab(TabFoto, QStringLiteral("Foto"));
}

// Shows both sides and sets their buttons. A side that holds a picture can only be deleted, an
// absent one can be loaded or pasted, so replacing a picture means deleting it first.
void TFrmCadProduto::mostraImagens()
{
    const bool ed = editando();
    for (int i = 0; i < 2; ++i) {
        // "Absent" is the empty optional, not an image that fails to decode: such bytes show a
        // blank label but still count as a picture, so "Exclui" stays available while editing.
        const std::optional<QByteArray> &lado = i == 0 ? m_imagens.frente : m_imagens.costa;
        const QImage imagem = lado ? imagemDoBlob(*lado, false) : QImage();
        // Scaling keeps the proportions inside 220 by 220: a picture of 440 by 220 is shown as 220
        // by 110.
        EDBImagem[i]->setPixmap(imagem.isNull() ? QPixmap()
                                                : QPixmap::fromImage(imagem.scaled(220, 220, Qt::KeepAspectRatio,
                                                                                   Qt::SmoothTransformation)));
        BtnIncluiImagem[i]->setEnabled(ed && !lado);
        BtnColaImagem[i]->setEnabled(ed && !lado);
        BtnExcluiImagem[i]->setEnabled(ed && lado.has_value());
    }
}

void TFrmCadProduto::IncluiImagem(int lado, const QString &arquivo)
{
    if (!editando())
        return;
    // The file is converted first and a failure leaves the side as it was. A converted picture
    // lives in m_imagens until BtnGravaClick hands it over through detalhes.
    const Result<QByteArray> r = FotoProduto::DoArquivo(arquivo, m_dm.Sistema().GetPathUserSistemaDocmentsTemp());
    if (!r) {
        Messages::error(r.message());
        return;
    }
    (lado == 0 ? m_imagens.frente : m_imagens.costa) = r.value();
    mostraImagens();
}

// Takes the clipboard's image for one side. A clipboard without an image is ignored without a
// message.
void TFrmCadProduto::ColaImagem(int lado)
{
    if (!editando())
        return;
    const QImage imagem = QGuiApplication::clipboard()->image();
    if (imagem.isNull())
        return;
    (lado == 0 ? m_imagens.frente : m_imagens.costa) = FotoProduto::DaAreaTransferencia(imagem);
    mostraImagens();
}

// Resetting the optional marks the side as having no picture; the change goes to the database with
// the save, not here.
void TFrmCadProduto::ExcluiImagem(int lado)
{
    if (!editando())
        return;
    (lado == 0 ? m_imagens.frente : m_imagens.costa).reset();
    mostraImagens();
}

// Works on a browsed row only, so the product's code and name come from the list and not from a
// half-typed record.
void TFrmCadProduto::MostraFoto()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || CDSCadastro->State() != dsBrowse)
        return;
    int produto = CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    int modelo = CDSCadastro->FieldByName(QStringLiteral("PRO_MDL"))->AsInteger();
    const QString ccp = CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->AsString();
    // The wait cursor covers the construction of the photo screen. It must be restored before the
    // modal run, or the operator would work under the hourglass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmPesFoto tela(this, m_dm.Sistema(), *m_fotos, m_servicos, QStringLiteral("1"), QString::number(produto), ccp,
                     CDSCadastro->FieldByName(QStringLiteral("PRO_NOM"))->AsString(), true, modelo);
    QApplication::restoreOverrideCursor();
    if (tela.Conectado())
        Messages::execModal(&tela);
    DBGPesquisa->setFocus();
}

// Requires a browsed row, so the bar codes are opened for the product as listed, never for one
// still being inserted or changed.
void TFrmCadProduto::BtnCodBarraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || CDSCadastro->State() != dsBrowse)
        return;
    TFrmCadProdutoCodBarra tela(this, m_dm, CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsString(),
                                CDSCadastro->FieldByName(QStringLiteral("PRO_NOM"))->AsString());
    tela.MostraProduto(CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->AsString(), QString());
    Messages::execModal(&tela);
}

bool TFrmCadProduto::editando() const
{
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

// Shows why a record was refused and leads the operator to the spot. r.foco is an object name:
// "TabCores" only turns to the colour page, any other name is looked up and focused.
void TFrmCadProduto::recusa(const RecusaCadastro &r)
{
    if (r.erro)
        Messages::error(r.texto);
    else
        Messages::information(r.texto);
    if (r.foco.isEmpty())
        return;
    if (r.foco == QLatin1String("TabCores")) {
        if (QWidget *cores = findChild<QWidget *>(QStringLiteral("TabCores")))
            PagDetalhe->setCurrentWidget(cores);
        return;
    }
    // The general page is brought forward first, because an editor on a hidden page can't receive
    // the focus visibly. A name that isn't found leaves just the page change.
    PagDetalhe->setCurrentWidget(TabGeral);
    if (QWidget *w = findChild<QWidget *>(r.foco))
        w->setFocus();
}

// Shows the name found for a classification and keeps the hidden key in step. An empty Achado is
// passed to blank the label when the code is cleared.
void TFrmCadProduto::mostraClassificacao(const CampoClassificacao &c, const CadProdutoGravaRules::Achado &a)
{
    if (QLabel *l = findChild<QLabel *>(c.rotulo))
        l->setText(a.nome);
    if (!editando())
        return;
    // For the model and the location the editor's column isn't the one that links the product: the
    // found key goes to PRO_MDL or PRO_LOC as well. Leaving this out would keep the previous link
    // behind a new code.
    if (c.tabela == QLatin1String("MODELO"))
        CDSCadastro->FieldByName(QStringLiteral("PRO_MDL"))->SetValue(a.codigo);
    else if (c.tabela == QLatin1String("LOCALIZACAO"))
        CDSCadastro->FieldByName(QStringLiteral("PRO_LOC"))->SetValue(a.codigo);
}

// Resolves the code typed in a classification editor. A blank one clears the name, a found one
// shows it, a missing parent or an inactive entry gives a message, and an unknown code opens the
// pick list.
void TFrmCadProduto::classificacaoDeixada(const CampoClassificacao &c)
{
    if (!editando())
        return;
    auto *e = findChild<TDBEdit *>(c.edit);
    const QString texto = e->text().trimmed();
    if (texto.isEmpty()) {
        mostraClassificacao(c, {});
        return;
    }
    try {
        // The parent's value goes along, so that a subordinate code is looked up under its own
        // parent. Classifications without a parent pass an empty variant.
        const TField *pai = c.pai.isEmpty() ? nullptr : CDSCadastro->FieldByName(c.pai);
        const CadProdutoGravaRules::Achado a = m_grava->Procura(c, texto, pai ? pai->Value() : QVariant());
        switch (a.busca) {
        case CadProdutoGravaRules::Busca::Achou:
            if (c.chave.endsWith(QLatin1String("_CCP")))
                CDSCadastro->FieldByName(c.coluna)->SetAsString(texto.toUpper() == a.nome ? texto : e->text());
            mostraClassificacao(c, a);
            return;
        // Without a parent the subordinate code has no meaning: it is cleared and the focus goes
        // to the parent's editor.
        case CadProdutoGravaRules::Busca::SemPai:
            Messages::information(c.semPai);
            CDSCadastro->FieldByName(c.coluna)->Clear();
            mostraClassificacao(c, {});
            if (QWidget *w = findChild<QWidget *>(c.editPai))
                w->setFocus();
            return;
        // The typed code stays in the editor and the focus returns to it, so the operator can
        // correct it.
        case CadProdutoGravaRules::Busca::Inativo:
            Messages::information(c.inativo);
            e->setFocus();
            return;
        // This is the one result that leaves the switch without returning, and so reaches
        // abreClassificacao below. A database error returns earlier and doesn't open the pick
        // list.
        case CadProdutoGravaRules::Busca::NaoAchou:
            break;
        }
    } catch (const PdvError &erro) {
        Messages::error(erro.message());
        return;
    }
    abreClassificacao(c);
}

// Opens the pick list for one classification and takes over the chosen row: the code into its
// column, the name into the label, and for model and location the key as well.
void TFrmCadProduto::abreClassificacao(const CampoClassificacao &c)
{
    if (!editando())
        return;
    QString paiCodigo, paiNome;
    if (!c.pai.isEmpty()) {
        paiCodigo = CDSCadastro->FieldByName(c.pai)->AsString();
        // An empty, non-numeric or zero parent code all give a value not above 0, and each is
        // treated as no parent chosen.
        if (paiCodigo.toInt() <= 0) {
            Messages::information(c.semPai);
            if (QWidget *w = findChild<QWidget *>(c.editPai))
                w->setFocus();
            return;
        }
        // The parent's name for the title is taken from its label on this screen, which spares a
        // second look-up.
        const CampoClassificacao *p = CadProdutoGravaRules::Classificacao(c.pai);
        if (const QLabel *l = p ? findChild<QLabel *>(p->rotulo) : nullptr)
            paiNome = l->text();
    }
    // The entry names its screen, and all of them share TFrmCadClassificacao, so the rest of the
    // method is common. A name not listed here falls through to the location screen; a new
    // classification needs its own branch.
    std::unique_ptr<TFrmCadClassificacao> tela;
    if (c.tela == QLatin1String("TFrmCadColecao"))
        tela = std::make_unique<TFrmCadColecao>(this, m_dm, true);
    else if (c.tela == QLatin1String("TFrmCadSubColecao"))
        tela = std::make_unique<TFrmCadSubColecao>(this, m_dm, true, paiCodigo, paiNome);
    else if (c.tela == QLatin1String("TFrmCadGrupo"))
        tela = std::make_unique<TFrmCadGrupo>(this, m_dm, true);
    else if (c.tela == QLatin1String("TFrmCadSubGrupo"))
        tela = std::make_unique<TFrmCadSubGrupo>(this, m_dm, true, paiCodigo, paiNome);
    else if (c.tela == QLatin1String("TFrmCadMarca"))
        tela = std::make_unique<TFrmCadMarca>(this, m_dm, true);
    else if (c.tela == QLatin1String("TFrmCadSubMarca"))
        tela = std::make_unique<TFrmCadSubMarca>(this, m_dm, true, paiCodigo, paiNome);
    else if (c.tela == QLatin1String("TFrmCadModelo"))
        tela = std::make_unique<TFrmCadModelo>(this, m_dm, true);
    else if (c.tela == QLatin1String("TFrmCadArtigo"))
        tela = std::make_unique<TFrmCadArtigo>(this, m_dm, true);
    else if (c.tela == QLatin1String("TFrmCadCor"))
        tela = std::make_unique<TFrmCadCor>(this, m_dm, true);
    else if (c.tela == QLatin1String("TFrmCadModelista"))
        tela = std::make_unique<TFrmCadModelista>(this, m_dm, true);
    else
        tela = std::make_unique<TFrmCadLocalizacao>(this, m_dm, true);
    auto *e = findChild<TDBEdit *>(c.edit);
    if (Messages::execModal(tela.get()) != QDialog::Accepted || tela->CDSCadastro->IsEmpty()) {
        // A code nobody chose is not kept.
        CDSCadastro->FieldByName(c.coluna)->Clear();
        mostraClassificacao(c, {});
        e->setFocus();
        return;
    }
    const TClientDataSet &escolhido = *tela->CDSCadastro;
    // The situation is checked only when the entry defines such a column and the list has it. An
    // inactive row is refused with the focus back on the editor, and the column keeps what it had.
    if (!c.situacao.isEmpty() && escolhido.FindField(c.situacao)
        && escolhido.FieldByName(c.situacao)->AsString().trimmed() != QLatin1String("A")) {
        Messages::information(c.inativo);
        e->setFocus();
        return;
    }
    CadProdutoGravaRules::Achado a;
    a.busca = CadProdutoGravaRules::Busca::Achou;
    a.nome = escolhido.FieldByName(c.nome)->AsString();
    // Two keys are in play: c.chave is what the editor shows and stores in c.coluna, while model
    // and location are linked by MDL_COD and LOC_COD. For the others both are the same.
    const QString chave = c.tabela == QLatin1String("MODELO")        ? QStringLiteral("MDL_COD")
                          : c.tabela == QLatin1String("LOCALIZACAO") ? QStringLiteral("LOC_COD")
                                                                     : c.chave;
    a.codigo = escolhido.FieldByName(chave)->Value();
    CDSCadastro->FieldByName(c.coluna)->SetValue(escolhido.FieldByName(c.chave)->Value());
    mostraClassificacao(c, a);
    // A disabled target is skipped, so the focus isn't sent to a widget that can't take it.
    if (QWidget *w = findChild<QWidget *>(c.foco); w && w->isEnabled())
        w->setFocus();
}

// Fills the name labels of all classifications of the current row, one look-up for each filled
// column. That cost is why linhaMudou calls it only with the record page in front.
void TFrmCadProduto::carregaDescricoes()
{
    if (!CDSCadastro->Active())
        return;
    // A row being inserted counts as a row even if the dataset still says it is empty.
    const bool temLinha = !CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert;
    for (const CampoClassificacao &c : CadProdutoGravaRules::Classificacoes()) {
        QLabel *l = findChild<QLabel *>(c.rotulo);
        if (!l)
            continue;
        // Cleared before anything else, so a name from the previous row can't remain when the
        // column is empty or the look-up fails.
        l->clear();
        const TField *f = temLinha ? CDSCadastro->FindField(c.coluna) : nullptr;
        if (!f || f->AsString().trimmed().isEmpty())
            continue;
        try {
            const TField *pai = c.pai.isEmpty() ? nullptr : CDSCadastro->FieldByName(c.pai);
            l->setText(m_grava->Procura(c, f->AsString(), pai ? pai->Value() : QVariant()).nome);
        } catch (const PdvError &) {
            // The label stays empty: the save checks the code again.
        }
    }
}

// Runs only where the shop gives its own codes and only if the text was really typed; merely
// tabbing through the editor doesn't trigger the check.
void TFrmCadProduto::codigoDeixado()
{
    if (!editando() || !m_regras->Config().codigoProprio() || !DBECodigo->Digitado())
        return;
    const auto c = m_grava->SaiCodigo(DBECodigo->text(), CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger());
    // The text returned by the rule is written before a refusal is shown, so the field already
    // holds what the message is about.
    CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->SetAsString(c.texto);
    if (c.recusa)
        recusa(*c.recusa);
}

// Where products are identified by the model, the code typed for it also becomes the product's own
// code, so both columns get the same text.
void TFrmCadProduto::modeloDeixado()
{
    if (!editando() || !m_regras->Config().codigoModelo())
        return;
    const auto c = m_grava->SaiModelo(DBEModeloCCP->text());
    CDSCadastro->FieldByName(QStringLiteral("MDL_CCP"))->SetAsString(c.texto);
    CDSCadastro->FieldByName(QStringLiteral("PRO_CCP"))->SetAsString(c.texto);
    if (c.recusa)
        recusa(*c.recusa);
}

// Writes the fourteen size labels and, with marca, their marks. value(i) gives an empty string
// past the end, so a short list clears the rest: the labels P, M, G mark P01 to P03 with S and P04
// to P14 with N. An empty list removes the whole grid.
void TFrmCadProduto::aplicaGrade(const QStringList &rotulos, bool marca)
{
    for (int i = 0; i < 14; ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString r = rotulos.value(i);
        CDSCadastro->FieldByName(QStringLiteral("GRD_G") + n)->SetAsString(r);
        if (marca)
            CDSCadastro->FieldByName(QStringLiteral("P") + n)->SetAsString(r.trimmed().isEmpty() ? QStringLiteral("N")
                                                                                                 : QStringLiteral("S"));
    }
    habilitaTamanhos();
}

// Shows one box for each labelled size of the row and hides the group when the product has no
// grid. Boxes can be ticked only while editing.
void TFrmCadProduto::habilitaTamanhos()
{
    const bool temLinha = CDSCadastro->Active() && (!CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert);
    const bool comGrade = temLinha && CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->AsInteger() > 0;
    GrbTamanhos->setVisible(comGrade);
    for (int i = 0; i < 14; ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString r = temLinha ? CDSCadastro->FieldByName(QStringLiteral("GRD_G") + n)->AsString().trimmed() : QString();
        DBCGrade[i]->setText(r);
        DBCGrade[i]->setVisible(!r.isEmpty());
        DBCGrade[i]->setEnabled(!r.isEmpty() && editando());
        // setChecked doesn't emit clicked, so refreshing the boxes never runs tamanhoClicado.
        DBCGrade[i]->setChecked(temLinha && CDSCadastro->FieldByName(QStringLiteral("P") + n)->AsString() == QLatin1String("S"));
    }
}

// Applies the grid code that was typed. A known code brings its labels with all its sizes marked;
// an unknown one opens the grid list.
void TFrmCadProduto::gradeDeixada()
{
    if (!editando())
        return;
    const QString texto = findChild<TDBEdit *>(QStringLiteral("DBEGrade"))->text().trimmed();
    // Blank, non-numeric and 0 all mean "no grid": the column becomes null and the labels and
    // marks of the previous grid are removed.
    if (texto.isEmpty() || texto.toInt() == 0) {
        CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->Clear();
        aplicaGrade(QStringList(), true);
        return;
    }
    try {
        if (const auto rotulos = m_grava->RotulosGrade(texto.toInt())) {
            aplicaGrade(*rotulos, true);
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    TFrmCadGrade tela(this, m_dm, true);
    // Leaving the list without a choice drops the unknown code, so the row doesn't keep a grid
    // number without labels.
    if (Messages::execModal(&tela) != QDialog::Accepted || tela.CDSCadastro->IsEmpty()) {
        CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->Clear();
        aplicaGrade(QStringList(), true);
        return;
    }
    const int grade = tela.CDSCadastro->FieldByName(QStringLiteral("GRD_COD"))->AsInteger();
    CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->SetAsInteger(grade);
    aplicaGrade(m_grava->RotulosGrade(grade).value_or(QStringList()), true);
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("DBEModelista")))
        w->setFocus();
}

// Records a click on a size. Marking is free, while unmarking first asks the rules about that
// product and size.
void TFrmCadProduto::tamanhoClicado(int posicao, bool marcado)
{
    if (!editando())
        return;
    const QString campo = QStringLiteral("P%1").arg(posicao, 2, 10, QLatin1Char('0'));
    if (!marcado) {
        const Recusa r = m_grava->DesmarcaTamanho(CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger(), posicao);
        if (r) {
            Messages::information(r->texto);
            // The box has already changed by the time clicked arrives, so a refusal has to put the
            // tick back; the field itself still holds its old value.
            DBCGrade[posicao - 1]->setChecked(true);
            return;
        }
    }
    CDSCadastro->FieldByName(campo)->SetAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
}

// A blank code or one that exists passes. The look-up stands last in the condition, so the
// database is asked only while editing and with a text to check.
void TFrmCadProduto::ncmDeixado()
{
    auto *e = findChild<TDBEdit *>(QStringLiteral("DBENcm"));
    if (!editando() || e->text().trimmed().isEmpty() || m_grava->NcmExiste(e->text()))
        return;
    TFrmCadNCM tela(this, m_dm, true);
    if (Messages::execModal(&tela) == QDialog::Accepted && !tela.CDSCadastro->IsEmpty()) {
        CDSCadastro->FieldByName(QStringLiteral("PRO_CFI"))->SetAsString(
            tela.CDSCadastro->FieldByName(QStringLiteral("NCM_COD"))->AsString());
        findChild<QWidget *>(QStringLiteral("DBECest"))->setFocus();
    } else {
        // Cancelling the list returns to the editor, which still holds the unknown code for
        // correction.
        e->setFocus();
    }
}

// Works like ncmDeixado, except that the code must exist for the row's NCM and the list is opened
// for that NCM; choosing the NCM first therefore matters.
void TFrmCadProduto::cestDeixado()
{
    auto *e = findChild<TDBEdit *>(QStringLiteral("DBECest"));
    const QString ncm = CDSCadastro->FieldByName(QStringLiteral("PRO_CFI"))->AsString();
    if (!editando() || e->text().trimmed().isEmpty() || m_grava->CestExiste(e->text(), ncm))
        return;
    TFrmCadCEST tela(this, m_dm, true, ncm);
    if (Messages::execModal(&tela) == QDialog::Accepted && !tela.CDSCadastro->IsEmpty()) {
        CDSCadastro->FieldByName(QStringLiteral("PRO_CES"))->SetAsString(
            tela.CDSCadastro->FieldByName(QStringLiteral("CES_COD"))->AsString());
        findChild<QWidget *>(QStringLiteral("DBETributacao"))->setFocus();
    } else {
        e->setFocus();
    }
}

// Reacts to a new retail price. Where wholesale follows retail, the normal and the promotional
// price are both copied, and then the mark-up over cost is refreshed.
void TFrmCadProduto::varejoDeixado()
{
    if (!editando())
        return;
    if (m_grava->AtacadoSegueVarejo()) {
        CDSCadastro->FieldByName(QStringLiteral("PRO_VLA"))->SetAsCurrency(
            CDSCadastro->FieldByName(QStringLiteral("PRO_VLR"))->AsCurrency());
        CDSCadastro->FieldByName(QStringLiteral("PRO_VPA"))->SetAsCurrency(
            CDSCadastro->FieldByName(QStringLiteral("PRO_VPV"))->AsCurrency());
    }
    // The mark-up is relative to the cost, so a cost of zero or less leaves it untouched.
    // ACRESCIMO may be missing from the dataset, hence FindField.
    const Currency custo = CDSCadastro->FieldByName(QStringLiteral("PRO_PRC"))->AsCurrency();
    if (TField *a = CDSCadastro->FindField(QStringLiteral("ACRESCIMO")); a && custo.raw() > 0)
        a->SetAsCurrency(CadProdutoGravaRules::Acrescimo(CDSCadastro->FieldByName(QStringLiteral("PRO_VLR"))->AsCurrency(), custo));
}

// The mirror of varejoDeixado. The assignments go to the dataset, which doesn't make the other
// editor emit editingFinished, so the two handlers can't call each other in a loop.
void TFrmCadProduto::atacadoDeixado()
{
    if (!editando() || !m_grava->VarejoSegueAtacado())
        return;
    CDSCadastro->FieldByName(QStringLiteral("PRO_VLR"))->SetAsCurrency(
        CDSCadastro->FieldByName(QStringLiteral("PRO_VLA"))->AsCurrency());
    CDSCadastro->FieldByName(QStringLiteral("PRO_VPV"))->SetAsCurrency(
        CDSCadastro->FieldByName(QStringLiteral("PRO_VPA"))->AsCurrency());
}

// Carries a new cost into the price lists: the mark-up of each row is recalculated and, if the
// operator agrees, its price as well.
void TFrmCadProduto::custoDeixado()
{
    if (!editando())
        return;
    const Currency custo = CDSCadastro->FieldByName(QStringLiteral("PRO_PRC"))->AsCurrency();
    // The question appears only with a configured mark-up above zero; without one there is nothing
    // to derive a price from and the prices stay.
    const bool atualiza = m_regras->Config().mkp.raw() > 0 && Messages::confirm(QStringLiteral("Atualizar preço de venda?"));
    // A list row still open in the grid has to be finished before the loop moves the cursor.
    CDSPauta->CheckBrowseMode();
    for (CDSPauta->First(); !CDSPauta->Eof(); CDSPauta->Next()) {
        CDSPauta->Edit();
        if (atualiza)
            CDSPauta->FieldByName(QStringLiteral("EPP_PRV"))->SetAsCurrency(m_grava->PrecoPeloCusto(custo));
        // EPP_PRV is read after the possible new price was set, so the mark-up belongs to the
        // price the row now holds; this order matters.
        CDSPauta->FieldByName(QStringLiteral("ACRESCIMO"))->SetAsCurrency(
            CadProdutoGravaRules::Acrescimo(CDSPauta->FieldByName(QStringLiteral("EPP_PRV"))->AsCurrency(), custo));
        CDSPauta->Post();
    }
    CDSPauta->First();
}

// Loads what belongs to the product but isn't in its row: list prices, colours, pictures and
// observation. Called right after an insert or change begins, so the save later works on details
// of the same product.
void TFrmCadProduto::carregaDetalhes()
{
    try {
        // A product being inserted has no stored details yet, so 0 stands for it; the observation
        // is then left blank too.
        const int produto = CDSCadastro->State() == dsInsert ? 0 : CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
        m_grava->CarregaPauta(*CDSPauta, produto, CDSCadastro->FieldByName(QStringLiteral("PRO_PRC"))->AsCurrency());
        // The list page shows the rows' visible fields: list, mark-up, normal and promotional price.
        if (auto *pauta = TabPautaOff->findChild<TDBGrid *>(QStringLiteral("DBGPauta"));
            pauta && pauta->ColumnCount() == 0)
            pauta->SetColumns(GridLayout::ColunasPadrao(*CDSPauta));
        // Colours belong to the model, not to a single product, so they are loaded by PRO_MDL and
        // only where products are coded by model.
        if (m_regras->Config().codigoModelo())
            m_grava->CarregaCores(*CDSCor, CDSCadastro->State() == dsInsert
                                               ? 0 : CDSCadastro->FieldByName(QStringLiteral("PRO_MDL"))->AsInteger());
        if (m_regras->Config().lojaIsolada())
            m_imagens = FotoProduto::Carrega(m_dm.Conexao(), produto);
        const TField *obs = produto > 0 ? CDSCadastro->FindField(QStringLiteral("PRO_OBS")) : nullptr;
        MmObs->setPlainText(obs ? obs->AsString() : QString());
    } catch (const PdvError &e) {
        Messages::error(e.message());
    }
    // Runs after a failed load too, so boxes and picture buttons match whatever was loaded.
    habilitaTamanhos();
    mostraImagens();
}

// Collects the details for the checks and the save. A null pointer means that part isn't in use.
// The pointers refer to this screen's own datasets, so the result is meant for immediate use and
// not for keeping.
DetalhesProduto TFrmCadProduto::detalhes() const
{
    DetalhesProduto d;
    d.pauta = CDSPauta->Active() ? CDSPauta : nullptr;
    d.cores = m_regras->Config().codigoModelo() && CDSCor->Active() ? CDSCor : nullptr;
    d.observacao = MmObs->toPlainText();
    d.gradeOld = mGradeOld;
    // The same condition as in carregaDetalhes: where the pictures weren't loaded they must not be
    // handed on, or empty sides could be taken for deleted ones.
    if (m_regras->Config().lojaIsolada())
        d.imagens = m_imagens;
    return d;
}

// Prepares the first opening of the list in a fixed order: layout, price lists, hidden fields,
// statement with its parameters, widgets, and then the base class. The statement needs m_pautas
// and the widgets need m_layout.
void TFrmCadProduto::FormCreate()
{
    m_xml = Parametro2 == QLatin1String("XML");
    const ConfigProduto &cfg = m_regras->Config();
    bool malote = true;
    if (!cfg.precosPorPauta() && cfg.lojaConectada())
        malote = m_regras->UtilizaMaloteJson(m_dm.Sistema().UtilizaMaloteJson());
    m_layout = m_regras->CalculaLayout(malote);
    // If this fails, the operator sees the message and the screen goes on with whatever was read;
    // the statement is then built from the lists available.
    try {
        m_pautas = m_regras->Pautas();
        m_ocultos = m_regras->CamposOcultos();
    } catch (const PdvError &e) {
        Messages::error(QStringLiteral("Informe a mensagem abaixo ao suporte!\r\r") + e.message());
    }
    // Off unless the installation takes the choice per station.
    const QString porEstacao = configuracaoInstalacao(QStringLiteral("EXIBEQTDPORESTACAO"), QStringLiteral("N"));
    // Decides whether this station shows stock quantities. The answer governs the quantity column,
    // the size grid under the list and the total of pieces.
    mMostraQtd =
        CadProdutoRules::MostraQuantidade(porEstacao.trimmed().toUpper() == QLatin1String("S"),
                                          m_dm.Sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
    mSQLEntrada = CadProdutoRules::SQLEntrada(m_pautas);
    // The first list uses the same filter as a later search, so it opens with the starting values
    // of the selection group and the parameter given by the opener.
    const ConsultaProduto c = CadProdutoRules::MontaWhere(filtro());
    SQLCadastro = mSQLEntrada + c.where;
    CDSCadastro->ClearParams();
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    aplicaLayout();
    TFrmCadastro::FormCreate();
    // Called once by hand, so buttons, tabs and the size grid are right even before a signal of
    // the dataset arrives.
    estados();
    linhaMudou();
}

// Applies the part of the layout that stays the same for the life of the screen; what depends on
// the row or the editing state belongs to estados. The names looked up here must exist, as the
// results aren't tested.
void TFrmCadProduto::aplicaLayout()
{
    const LayoutProduto &l = m_layout;
    DBEModeloCCP->setMaxLength(l.tamanhoModelo);
    // With a mask the model code takes digits only, up to its length: a length of 6 gives the
    // pattern \d{0,6}.
    if (!l.mascaraModelo.isEmpty())
        DBEModeloCCP->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(l.tamanhoModelo)), DBEModeloCCP));
    ChkInativo->setEnabled(l.modeloHabilitado);
    PagDetalhe->setTabVisible(PagDetalhe->indexOf(TabGeral), l.tabGeral);
    PagDetalhe->setTabVisible(PagDetalhe->indexOf(TabOutras), l.tabOutras);
    if (l.abasPlanas) {
        PagDetalhe->setDocumentMode(true);
        PnlCabecalho->setFixedHeight(56);
    }
    PagDetalhe->setCurrentWidget(TabGeral);
    PnlPreco->setVisible(l.pnlPreco);
    PnlCusto->setVisible(l.custoVisivel);
    for (const char *n : {"DBEPrecoVarejo", "DBEPromocaoVarejo"})
        findChild<QWidget *>(QLatin1String(n))->setEnabled(l.varejoHabilitado);
    for (const char *n : {"DBEPrecoAtacado", "DBEPromocaoAtacado"})
        findChild<QWidget *>(QLatin1String(n))->setEnabled(l.atacadoHabilitado);
    for (const char *n : {"DBEPromocaoVarejo", "DBEPromocaoAtacado", "LblPromocaoVarejo", "LblPromocaoAtacado"})
        findChild<QWidget *>(QLatin1String(n))->setVisible(l.promocaoVisivel);
    PnlBotao->setVisible(l.pnlBotao);
    // A length of 0 means that the layout sets no limit, and the editor keeps the one it has.
    if (l.tamanhoCodigo > 0)
        DBECodigo->setMaxLength(l.tamanhoCodigo);
}

// Sets captions, visibility and write flags of the fields once. It hangs on AfterOpen, which fires
// again with each search, and the flag keeps later openings from repeating the work.
void TFrmCadProduto::configuraCampos()
{
    if (m_camposProntos)
        return;
    m_camposProntos = true;
    TClientDataSet &ds = *CDSCadastro;
    const auto grid = CadProdutoRules::ColunasGrid(m_pautas);
    QStringList noGrid;
    for (const auto &[campo, titulo] : grid) {
        noGrid << campo;
        if (TField *f = ds.FindField(campo))
            f->SetDisplayLabel(titulo);
    }
    const QStringList naoGravados = CadProdutoRules::CamposNaoGravados();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField *f = ds.Fields(i);
        const QString nome = f->FieldName();
        // A column is shown when the grid's list names it and it isn't among the hidden fields;
        // being hidden wins.
        f->SetVisible(noGrid.contains(nome) && !m_ocultos.contains(nome));
        // Joined and computed columns, and those the database keeps, are never written here.
        if (!nome.startsWith(QLatin1String("PRO_")) || naoGravados.contains(nome) || nome == QLatin1String("PRO_OBS")
            || nome == QLatin1String("PRO_USE"))
        {
            // When the code is among the columns not written, it still needs its key flags: the
            // update and the delete find the row by it.
            if (nome == QLatin1String("PRO_COD")) {
                f->SetProviderFlags(TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
                continue;
            }
            f->SetProviderFlags(0);
            // What the database fills or keeps is not asked of the operator.
            f->SetRequired(false);
        }
    }
    // The adjustments from here on must follow the loop above, which sets the visibility of all
    // fields and would undo them.
    if (TField *q = ds.FindField(QStringLiteral("PRO_QTD"))) {
        q->SetDisplayFormat(m_layout.mascaraQuantidade);
        if (!mMostraQtd)
            q->SetVisible(false);
    }
    if (!m_layout.custoVisivel)
        if (TField *f = ds.FindField(QStringLiteral("PRO_PRC")))
            f->SetVisible(false);
    for (const ColunaPauta &p : m_pautas)
        for (const QString &n : {p.campoNormal, p.campoPromocao})
            if (TField *f = ds.FindField(n)) {
                // Price columns of the lists are shown with two decimals, so 12.5 appears with
                // both places. They are joined values, and flags of 0 keep them out of the
                // product's own update.
                f->SetDisplayFormat(QStringLiteral(",0.00"));
                f->SetProviderFlags(0);
            }
    if (!m_layout.colunasPrecoOcultas)
        return;
    for (const char *n : {"PRO_VLR", "PRO_VLA", "PRO_VPV", "PRO_VPA"})
        if (TField *f = ds.FindField(QLatin1String(n)))
            f->SetVisible(false);
}

// After the base class has shown the list, an installation set so opens the filter at once,
// provided its button can be used. A screen opened with "XML" goes straight to a new product.
void TFrmCadProduto::FormShow()
{
    TFrmCadastro::FormShow();
    // The list takes the keys first; the selection group is entered on purpose.
    DBGPesquisa->setFocus();
    if (m_regras->Config().lupa == QLatin1String("S") && BtnFiltro->isEnabled() && BtnFiltro->isVisible())
        BtnFiltro->click();
    if (m_xml)
        Novo();
}

// Tells typing in the filters apart from typing that searches the list, by keeping a mode in the
// group's "Tag" property: 1 inside the selection group, 0 in the grid.
bool TFrmCadProduto::eventFilter(QObject *watched, QEvent *event)
{
    // Typing in the selection group fills its filters; back in the grid, typing searches it.
    const bool entra = event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress;
    if (entra && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // Entering the grid gives 0, focus or a key within the group gives 1, and everything else
        // gives -1 and changes nothing. A key pressed in the grid is also -1, as the focus event
        // has already set the mode.
        const int modo = GRBSelecao->isAncestorOf(w) ? 1 : w == DBGPesquisa && event->type() == QEvent::FocusIn ? 0 : -1;
        // The comparison keeps the state from being recalculated with each key. A property not yet
        // set reads as 0, which is the grid's mode. During insert or change the mode stays as it
        // is.
        if (modo >= 0 && GRBSelecao->property("Tag").toInt() != modo && CDSCadastro->State() == dsBrowse) {
            GRBSelecao->setProperty("Tag", modo);
            DSCadastroStateChange();
        }
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// Turns the selection group into a filter for MontaWhere. The three codes are passed as text, and
// their validators admit digits only.
FiltroProduto TFrmCadProduto::filtro() const
{
    FiltroProduto f;
    switch (CbbSituacao->currentIndex()) {
    case 1:
        f.situacao = SituacaoLista::Inativos;
        break;
    case 2:
        f.situacao = SituacaoLista::Todos;
        break;
    // Covers index 0 and also -1, the combo without a selection: both list active products.
    default:
        f.situacao = SituacaoLista::Ativos;
        break;
    }
    // The box may still be ticked while disabled, so it counts only together with the active
    // situation.
    f.inativosComSaldo = f.situacao == SituacaoLista::Ativos && ChkInativosSaldo->isChecked();
    f.somenteComSaldo = ChkSomenteSaldo->isChecked();
    f.colecao = EdtColecao->text();
    f.marca = EdtMarca->text();
    f.grupo = EdtGrupo->text();
    f.parametro = Parametro;
    return f;
}

// Runs the search with the current filters. Statement and parameters are replaced while the old
// list is still open, then closing and opening reads the new one.
void TFrmCadProduto::BtnConsultaClick()
{
    if (!DspCadastro)
        return;
    const ConsultaProduto c = CadProdutoRules::MontaWhere(filtro());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DspCadastro->SetSQL(mSQLEntrada + c.where);
        // Parameters of the previous search go first; one whose condition is no longer in the
        // statement must not stay behind.
        CDSCadastro->ClearParams();
        for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
            CDSCadastro->SetParam(it.key(), it.value());
        CDSCadastro->Close();
        CDSCadastro->Open();
    } catch (const PdvError &e) {
        // The cursor is restored before the message appears, and again on the normal path below,
        // because override cursors stack and each needs its own restore.
        QApplication::restoreOverrideCursor();
        Messages::error(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // The mode is set before the focus moves, so eventFilter finds it unchanged and doesn't act;
    // the state is then refreshed once, explicitly.
    GRBSelecao->setProperty("Tag", 0);
    DBGPesquisa->setFocus();
    DSCadastroStateChange();
    estados();
}

// Shows the name for a filter code that was typed. Blank and 0 mean "no filter" and clear the
// name; an unknown code opens the pick list.
void TFrmCadProduto::filtroDeixado(QLineEdit *edit, QLabel *painel, const QString &tabela)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty() || t.toInt() == 0) {
        painel->clear();
        return;
    }
    // The prefix forms the column names: COLECAO is searched by CLO_COD and shows CLO_NOM. The
    // code itself is passed as a bound value.
    const QString prefixo = tabela == QLatin1String("COLECAO") ? QStringLiteral("CLO")
        : tabela == QLatin1String("MARCA")                      ? QStringLiteral("MAR")
                                                                : QStringLiteral("GRU");
    try {
        TSQLQuery q(m_dm.Conexao());
        if (locateSqlBound(tabela, q, {prefixo + QStringLiteral("_COD")}, {t.toInt()})) {
            painel->setText(q.FieldByName(prefixo + QStringLiteral("_NOM"))->AsString());
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    abreFiltro(edit, painel, tabela);
}

// Lets the operator pick the filter value. Cancelling clears code and name, so an unknown code
// doesn't remain in the filter.
void TFrmCadProduto::abreFiltro(QLineEdit *edit, QLabel *painel, const QString &tabela)
{
    std::unique_ptr<TFrmCadClassificacao> tela;
    if (tabela == QLatin1String("COLECAO"))
        tela = std::make_unique<TFrmCadColecao>(this, m_dm, true);
    else if (tabela == QLatin1String("MARCA"))
        tela = std::make_unique<TFrmCadMarca>(this, m_dm, true);
    else
        tela = std::make_unique<TFrmCadGrupo>(this, m_dm, true);
    if (Messages::execModal(tela.get()) != QDialog::Accepted) {
        edit->clear();
        painel->clear();
        return;
    }
    // The chosen screen's own definition names its code and name columns, so one piece of code
    // serves all three tables.
    const ClassificacaoDef &d = tela->Regras().Def();
    edit->setText(tela->CDSCadastro->FieldByName(d.chave)->AsString());
    painel->setText(tela->CDSCadastro->FieldByName(d.nome)->AsString());
    // Collection moves on to brand; brand and group to F12.
    if (edit == EdtColecao)
        EdtMarca->setFocus();
    else
        BtnConsulta->setFocus();
}

// Recalculates everything that depends on the editing state, the current row or the user's rights.
// Many handlers call it, so it has to give the same result when repeated and must not write to the
// dataset.
void TFrmCadProduto::estados()
{
    const int estado = CDSCadastro->State();
    const bool temRegistros = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    const EstadosProduto e = m_regras->CalculaEstados(
        estado, temRegistros, direito(m_dm, QStringLiteral("FrmPrincipal"), QStringLiteral("MenConEstoqueCentral")),
        direito(m_dm, objectName(), QStringLiteral("BtnCondicao")),
        direito(m_dm, objectName(), QStringLiteral("BtnBarra")));
    DBECodigo->setVisible(e.codigoVisivel);
    DBEModeloCCP->setVisible(e.modeloVisivel);
    findChild<QLabel *>(QStringLiteral("LblModelo"))->setVisible(e.modeloVisivel);
    DBEModeloCCP->setEnabled(e.modeloHabilitado);
    TabGeral->setEnabled(e.geralHabilitado);
    PnlCabecalho->setEnabled(e.cabecalhoHabilitado);
    PnlPreco->setEnabled(e.precosHabilitados);
    MmObs->setReadOnly(e.observacaoSomenteLeitura);
    // The list and picture tabs follow the fixed layout, the colour tab the calculated state.
    // Setting them here keeps all the detail tabs consistent after each change.
    PagDetalhe->setTabVisible(PagDetalhe->indexOf(TabPautaOff), m_layout.tabPautaOff);
    PagDetalhe->setTabVisible(PagDetalhe->indexOf(TabCores), e.coresVisivel);
    PagDetalhe->setTabVisible(PagDetalhe->indexOf(TabFoto), m_layout.tabFoto);
    BtnIncluiCor->setEnabled(editando());
    // Only a colour with a negative PRO_COD can be taken out again; a row with a code of 0 or more
    // keeps the button disabled.
    BtnExcluiCor->setEnabled(editando() && CDSCor->Active() && !CDSCor->IsEmpty()
                             && CDSCor->FieldByName(QStringLiteral("PRO_COD"))->AsInteger() < 0);
    BtnCodBarra->setEnabled(e.f11);
    BtnEstoqueFilial->setEnabled(e.f7);
    BtnCondicao->setEnabled(e.f6);
    mostraImagens();
    TabPautaOff->setEnabled(!e.observacaoSomenteLeitura);
    // Where the products are kept here, the list prices are typed on the list page.
    if (auto *pauta = TabPautaOff->findChild<TDBGrid *>(QStringLiteral("DBGPauta")))
        pauta->SetCamposEditaveis(editando() && m_regras->Config().lojaIsolada()
                                      ? QStringList{QStringLiteral("EPP_PRV"), QStringLiteral("EPP_PRP")}
                                      : QStringList());
    habilitaTamanhos();
    // The tick follows the row here, and the blocker keeps listeners from taking that for a
    // change.
    const QSignalBlocker b(ChkInativo);
    ChkInativo->setChecked(CDSCadastro->Active() && !CDSCadastro->IsEmpty()
                           && CDSCadastro->FieldByName(QStringLiteral("PRO_SIT"))->AsString() == QLatin1String("I"));
}

// Refreshes what the screen shows about the current row: size grid, total, observation and names.
// It runs on each cursor move, so expensive parts are limited to when they can be seen.
void TFrmCadProduto::linhaMudou()
{
    if (!CDSCadastro->Active())
        return;
    const bool temLinha = !CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert;
    const bool comGrade = temLinha && CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->AsInteger() > 0;
    GrpGrade->setVisible(comGrade && mMostraQtd);
    // isVisibleTo answers whether the grid would show once the screen does, so it is also filled
    // before the first showing. With the search page behind another one, the cells aren't filled.
    if (GrpGrade->isVisibleTo(this)) {
        for (int i = 1; i <= 14; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString rotulo = CDSCadastro->FieldByName(QStringLiteral("GRD_G") + n)->AsString();
            // The table owns its items: setItem deletes the one it replaces, so new items can be
            // set for each row without cleaning up.
            GrpGrade->setItem(0, i - 1, new QTableWidgetItem(rotulo));
            // Positions without a label stay blank, so no quantity appears under a size the grid
            // doesn't have.
            GrpGrade->setItem(1, i - 1, new QTableWidgetItem(rotulo.isEmpty() ? QString()
                                                              : CDSCadastro->FieldByName(QStringLiteral("PRO_Q") + n)->AsString()));
        }
    }
    if (mMostraQtd) {
        // The total is the sum over the listed products and not of the current row, so it changes
        // with the search and not with the cursor.
        const QVariant total = CDSCadastro->Sum(QStringLiteral("PRO_QTD"));
        LblTotal->setText(QStringLiteral("Total de Peças: ")
                          + FormatFloat(m_layout.mascaraQuantidade, Currency::fromVariant(total)));
    }
    LblTotal->setVisible(mMostraQtd);
    // While editing, the observation and the names hold the operator's work; refreshing them from
    // the row would overwrite it.
    if (editando())
        return;
    if (TField *obs = CDSCadastro->FindField(QStringLiteral("PRO_OBS")); obs && temLinha)
        MmObs->setPlainText(obs->AsString());
    else
        MmObs->clear();
    // The names are read only where they are seen: on the record page.
    if (PagPrincipal->currentWidget() == TabCadastro)
        carregaDescricoes();
    habilitaTamanhos();
}

// The code editor is opened only where the shop gives its own codes, and then the choice between a
// new and a copied product is offered.
void TFrmCadProduto::BtnIncluiClick()
{
    const bool proprio = m_regras->Config().codigoProprio();
    DBECodigo->setEnabled(proprio);
    PagDetalhe->setCurrentWidget(TabGeral);
    // Offscreen and in tests the menu is not run: "Novo" is its only entry.
    if (!isVisible() || !isActiveWindow()) {
        Novo();
        return;
    }
    // popup returns at once; the insert starts later, when the operator picks an entry of the
    // menu.
    PMNInclui->popup(BtnInclui->mapToGlobal(QPoint(0, BtnInclui->height())));
}

// Starts a new product: the base class inserts the row, the rules fill its defaults, and then the
// details and names are loaded for it.
void TFrmCadProduto::Novo()
{
    CancelaFiltro();
    // The hook serves this one insert and is removed right after it, so no other insert gets these
    // defaults. If the defaults can't be read, the message is shown inside the hook and the insert
    // goes on.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoProduto(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    TFrmCadastro::BtnIncluiClick();
    CDSCadastro->OnNewRecord = nullptr;
    // A new product has no earlier grid for the save to compare with.
    mGradeOld = 0;
    // The fourteen size marks start as N, so a product without a grid is saved with plain marks
    // and not with nulls.
    for (int i = 1; i <= 14; ++i)
        CDSCadastro->FieldByName(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')))->SetAsString(QStringLiteral("N"));
    carregaDetalhes();
    carregaDescricoes();
    PagDetalhe->setCurrentWidget(TabGeral);
    if (m_regras->Config().codigoProprio())
        DBECodigo->setFocus();
    else
        DBEModeloCCP->setFocus();
}

// Starts a change and loads the details of the product. Whether its code may still be changed is
// asked for each product.
void TFrmCadProduto::BtnAlteraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    TFrmCadastro::BtnAlteraClick();
    // The grid is remembered before the operator can touch it; detalhes passes it on, so the save
    // can tell a changed grid from the old one.
    mGradeOld = CDSCadastro->FieldByName(QStringLiteral("PRO_GRD"))->AsInteger();
    carregaDetalhes();
    PagDetalhe->setCurrentWidget(TabGeral);
    DBENome->setFocus();
    try {
        DBECodigo->setEnabled(m_regras->CodigoAlteravel(CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger()));
    } catch (const PdvError &e) {
        // If the question can't be answered, the code stays locked while the rest of the record
        // can be changed.
        DBECodigo->setEnabled(false);
        Messages::error(e.message());
    }
}

// Saves in three steps: the editor in focus is validated, Verifica checks the record, and Grava
// writes it with its details. A refusal returns with the record still open for editing.
void TFrmCadProduto::BtnGravaClick()
{
    if (!editando() || !DspCadastro)
        return;
    // The field being typed in takes its text before the checks read it.
    if (auto *e = qobject_cast<TDBEdit *>(focusWidget()))
        e->ValidaEdicao();
    // Collected after the validation above, so the details include what that last editor may have
    // changed through its handler.
    const DetalhesProduto d = detalhes();
    try {
        if (const Recusa r = m_grava->Verifica(*CDSCadastro, d)) {
            recusa(*r);
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Result<int> gravado = m_grava->Grava(*CDSCadastro, *DspCadastro, d);
        QApplication::restoreOverrideCursor();
        if (!gravado) {
            // Nothing was written: the list shows again what the database holds.
            CDSCadastro->CancelUpdates();
            Messages::error(gravado.message());
            estados();
            return;
        }
    } catch (...) {
        // The exception may come from Verifica, before the wait cursor was set, or from Grava,
        // after it; only in the second case is there something to restore.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // In browse state the row has left editing but its changes are still pending, so they are
        // dropped. If the row is still being edited, the operator's typing is kept.
        if (CDSCadastro->State() == dsBrowse)
            CDSCadastro->CancelUpdates();
        Messages::caughtError();
        estados();
        return;
    }
    // The list comes forward only when editing has really ended.
    if (CDSCadastro->State() == dsBrowse) {
        SetPaginaPesquisa();
        DBGPesquisa->setFocus();
    }
    estados();
    // A screen opened with "XML" to register one product closes itself after the save and reports
    // success to the opener.
    if (m_xml && Retorna)
        done(QDialog::Accepted);
}

// Deletes the product or, if the rules offer it, makes it inactive. A refusal without an offer
// just gives its reason.
void TFrmCadProduto::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || !DspCadastro)
        return;
    const int produto = CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger();
    try {
        const ExclusaoProduto e = m_grava->VerificaExclusao(produto);
        if (e.recusa && !e.ofereceInativar) {
            Messages::information(e.recusa->texto);
            return;
        }
        // Here the refusal's text is itself the question, so the rules must supply it whenever
        // they offer to make the product inactive.
        if (e.ofereceInativar) {
            if (Messages::confirm(e.recusa->texto)) {
                m_grava->Inativa(produto);
                // Inativa gets just the code and not the dataset, so the search is repeated to
                // show the new situation; with "Ativos" selected the product leaves the list.
                BtnConsultaClick();
            }
            return;
        }
        if (!Messages::confirm(QStringLiteral("Confirma a exclusão?")))
            return;
        const Result<> r = m_grava->Exclui(*CDSCadastro, *DspCadastro);
        if (!r)
            Messages::error(r.message());
    } catch (...) {
        Messages::caughtError();
    }
    // When the last listed product is gone there is no record left to show, so the list page comes
    // back.
    if (CDSCadastro->IsEmpty()) {
        SetPaginaPesquisa();
        DBGPesquisa->setFocus();
    }
    DSCadastroStateChange();
    estados();
}

void TFrmCadProduto::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    // With the edit given up, the tabs, buttons and size boxes return to their browsing state.
    estados();
}

// --- the program's registration screens ---

void RegistraTelasCadastro(TFrmDM &dm, ServicosCadProduto &servicos)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadProduto"), &TFrmCadProduto::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadProduto(owner, dm, parametro, servicos);
                                  });
    RegistraTelaGrade(dm);
    RegistraTelasClassificacao(dm);
    RegistraTelasFiscais(dm);
    RegistraTelaCadVendedor(dm);
    RegistraTelaCadGuia(dm);
    RegistraTelaCadTransportadora(dm);
    RegistraTelaCadFornecedor(dm);
    RegistraTelaCadPlano(dm);
    RegistraTelasEstadoMunicipio(dm);
    RegistraTelaCadCondicaoPagto(dm);
    RegistraTelaCadCondicaoPagtoLimiteDes(dm);
    RegistraTelaCadProdutoCodBarra(dm);
    RegistraTelaCadPauta(dm);
    RegistraTelaCadPautaCondicao(dm);
    RegistraTelaCadClienteOcorrencia(dm);
    RegistraTelaCadClienteCamposObrigatorios(dm);
    RegistraTelaMovAgendadorTarefas(dm, servicos);
}
