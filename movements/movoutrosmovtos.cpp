/*
 * Builds and drives a movement screen whose kind number, m_tipo, decides the caption, the fields
 * shown, the party asked for and the commands allowed. The base form supplies the search list, the
 * mode and the button bar, while the movement being viewed or typed lives apart in m_mov and the
 * item line being typed in m_linha. Handlers read the header widgets into m_mov, let the rules
 * objects check, price or save it, and repaint the widgets from it. HabilitaBotoes derives what is
 * enabled from the mode, the list row, m_editandoItem and m_mov.limitada, so it has to run after
 * one of them changes.
 */
#include <movements/movoutrosmovtos.h>
#include <platform/relogio.h>

#include <movements/movoutrosmovtos_impressao.h>
#include <movements/movoutrosmovtosnfe.h>
#include <movements/transferenciaftp.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/validators.h>
#include <fiscal/consoles/movnotafiscalnfe.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <sale/movvenda_cliente.h>
#include <sale/ocorrencias.h>
#include <sale/produtoinativo.h>
#include <sale/servicosvenda.h>
#include <widgets/gridhelpers_view.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The list of the screen, before its condition.
const char *const kSqlLista =
    "select case when NFS_NRO is not null then null else MOV_NTF end as MOV_NTF, MOVIMENTO.* , VEN.FUN_NOM, "
    "GUI_RAZ, CDP_NOM,  Case MOV_TIC When 1 then (select MAX(CLI_RAZ) from CLIENTE where CLI_TIP = "
    "MOVIMENTO.MOV_TPC and CLI_INF = MOVIMENTO.MOV_INC)               When 2 then (select MAX(FUN_NOM) from "
    "FUNCIONARIO where FUN_TIP = MOVIMENTO.MOV_TPC and FUN_INF = MOVIMENTO.MOV_INC)               When 3 then "
    "(select MAX(cast(FIL_APE as varchar(50))) from FILIAL where FIL_TIP = MOVIMENTO.MOV_TPC and FIL_INF = "
    "MOVIMENTO.MOV_INC)  end as COL_RAZ,  Case when MOV_MOT = 4 and MOV_FIL <> 1 then MOV_DTT else cast(CXA_DHT "
    "as DATE) end as TRANSMISSAO,  NFS_NRO, NFS_DOP from MOVIMENTO Left outer join FUNCIONARIO VEN on "
    "VEN.FUN_COD = MOV_FUN Left outer join GUIA on GUI_TIP = MOV_TPG and GUI_INF = MOV_ING Left outer join "
    "CONDICAOPAGTO on CDP_COD = MOV_CDP and CDP_FLJ = MOV_FLJ Left outer join CAIXA on CXA_DTA = MOV_DTF and "
    "CXA_PER = MOV_PEF Left outer join NOTAFISCAL on NFS_MOV = MOV_COD ";

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Inside a QDialog a push button is auto-default and would answer Enter, a key this screen
    // needs for its fields.
    b->setAutoDefault(false);
    return b;
}

// A read-only field can still take the focus, which is why the subtotal field sets its own focus
// policy in montaEntrada.
QLineEdit *campo(QWidget *pai, const char *nome, bool somenteLeitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

// Function keys and direct calls reach the handlers without a click, so they ask here what Qt
// checks for a real one. isVisible also needs the parents to be shown: a button on a tab page that
// is not in front counts as inactive, so F2 does nothing while PagItens shows another page.
bool ativo(const QWidget *w)
{
    return w->isEnabled() && w->isVisible();
}

// One mask for money, shared by the totals, the line being typed, the discounts, the invoice tab
// and the return tab.
QString dinheiroTexto(Currency v)
{
    return FormatFloat(QStringLiteral(",0.00"), v);
}

// The column count comes from the titles, so the column numbers used by the methods that fill the
// table follow the order of that list.
QTableWidget *tabela(QWidget *pai, const char *nome, const QStringList &titulos)
{
    auto *t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(QLatin1String(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

// The new item has no owner until setItem hands it to a table, which then deletes it when the cell
// is replaced or cleared.
QTableWidgetItem *celula(const QString &texto, bool numero = false)
{
    auto *i = new QTableWidgetItem(texto);
    if (numero)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The payment forms' names of the invoice tab.
QString nomeFormaPagto(int codigo)
{
    switch (codigo) {
    case -5: return QStringLiteral("Cartão presente");
    case -4: return QStringLiteral("Depósito matriz");
    case -1: return QStringLiteral("Crédito");
    case 0: return QStringLiteral("Devolução");
    case 1: return QStringLiteral("Dinheiro");
    case 2: return QStringLiteral("Cheque");
    case 3: return QStringLiteral("Cartão");
    case 4: return QStringLiteral("Crediário");
    case 5: return QStringLiteral("Cred Shop");
    case 6: return QStringLiteral("Débito Folha");
    case 7: return QStringLiteral("Boleto");
    case 8: return QStringLiteral("Dep Bancário");
    case 9: return QStringLiteral("Pix");
    // An unlisted code is shown as its own number, for example 12 gives "12", so the instalment
    // row still says something.
    default: return QString::number(codigo);
    }
}

} // namespace

// These are the kind numbers tested throughout the screen: 3 and 4 are transfers in and out, 5 and
// 6 other entries and exits, 8 a return. A number without a caption, such as 7, gives an empty
// text, and monta then uses its general title.
QString CaptionOutrosMovtos(int MOV_MOT)
{
    switch (MOV_MOT) {
    case 0:
    case 1: return QStringLiteral("Vendas");
    case 2: return QStringLiteral("Pré Vendas");
    case 3: return QStringLiteral("Entradas por Transferência");
    case 4: return QStringLiteral("Saídas por Transferência");
    case 5: return QStringLiteral("Outras Entradas");
    case 6: return QStringLiteral("Outras Saídas");
    case 8: return QStringLiteral("Devolução");
    default: return QString();
    }
}

TFrmMovOutrosMovtos::TFrmMovOutrosMovtos(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, ServicosVenda &servicos)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(servicos)
{
    // The kind and the restriction shape the screen, before CriaTela hands them over again.
    SetParametroTela(parametro);
    // A blank or non-numeric parameter gives 0, which this screen captions and lays out like kind
    // 1.
    m_tipo = Parametro.trimmed().toInt();
    // The widgets, the rules objects and SQLCadastro have to exist before the base class's
    // CriaTela runs, since the signals connected here already lead to handlers that use them.
    monta();
    CriaTela();
    // The first computation of the button states, possible once the widgets of both pages are
    // there.
    HabilitaBotoes();
}

// The child widgets are deleted by the base destructor, after m_mov, m_regras and the other
// members are gone. A line edit that loses the focus on the way emits editingFinished, and its
// handler would then work on dead members, so the connections to this object are cut while it is
// still whole.
TFrmMovOutrosMovtos::~TFrmMovOutrosMovtos()
{
    // The dialog hides after this part is gone: a field left then must not reach it.
    for (QObject *o : findChildren<QObject *>())
        disconnect(o, nullptr, this, nullptr);
}

// The order matters: montaPesquisa asks m_regras for the latest till date, so the rules come
// first, and ligaSinais connects widgets made by the other steps, so it comes last.
void TFrmMovOutrosMovtos::monta()
{
    setObjectName(QStringLiteral("FrmMovOutrosMovtos"));
    const QString caption = CaptionOutrosMovtos(m_tipo);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Outros Movtos") : caption);
    resize(1000, 640);
    montaRegras();
    const Propriedades prop(m_dm.QryPropriedade());
    // This setting opens the group filter of the search page and the detail list of the header,
    // both for certain kinds.
    const bool offline = prop.texto(QStringLiteral("PRS_OFF")).trimmed() == QLatin1String("S");
    montaPesquisa(offline);
    // Record page: header, item pages, bar code and totals.
    auto *raiz = new QVBoxLayout(TabCadastro);
    montaCabecalho(raiz, prop, offline);
    montaItens(raiz);
    montaTotais(raiz);
    montaBotoes();
    ligaSinais(prop);
}

// The cash register object, the general rules and the movement rules are created in this order
// because the later ones take the earlier ones as arguments.
void TFrmMovOutrosMovtos::montaRegras()
{
    const TIniFile ini(EcfStation::caminhoIniEstacao(m_dm.Sistema()));
    // The exact text "True" turns the wholesale default on; a missing key reads as "False". The
    // result goes to the item rules and, through Novo, into new movements.
    m_atacado =
        ini.ReadString(QStringLiteral("Venda"), QStringLiteral("MenDefaultAtacado_Checked"), QStringLiteral("False"))
        == QLatin1String("True");
    m_usuario = UsuarioAtual{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    m_registro = std::make_unique<RegistroCaixaPaf>(m_dm);
    m_regrasDm = std::make_unique<DmRules>(m_dm.Conexao(), m_dm.QryPropriedade(), m_usuario, *m_registro);
    m_regras = std::make_unique<TMovOutrosMovtosRules>(m_dm, *m_regrasDm, m_tipo);
    m_itens = std::make_unique<TMovOutrosMovtosItens>(m_dm, m_servicos, m_tipo, m_atacado);
    // The number of decimals for quantities is held between 0 and 4. A setting of 3 gives the mask
    // ",0.000", and a setting of 9 is cut to four zeros.
    const int cdq = qBound(0, Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CDQ")), 4);
    m_formatoQtd = QStringLiteral(",0.") + QString(cdq, QLatin1Char('0'));
}

void TFrmMovOutrosMovtos::montaPesquisa(bool offline)
{
    // Search page: the list from the "A partir de" date (the latest till's).
    GRBSelecao->setVisible(mWhereOrigem.isEmpty());
    EdtDataInicial = new QLineEdit(GRBSelecao);
    EdtDataInicial->setObjectName(QStringLiteral("EdtDataInicial"));
    // Emptied, the field still returns its separators, "//", which does not parse as a date: that
    // is how BtnConsultaClick notices a missing one.
    EdtDataInicial->setInputMask(QStringLiteral("99/99/9999;_"));
    EdtDataInicial->setMaximumWidth(90);
    // Today stands in when the rules give no valid till date.
    QDate inicio = Relogio::hoje();
    if (m_regras) {
        const QDate ultimo = m_regras->UltimoCaixa();
        if (ultimo.isValid())
            inicio = ultimo;
    }
    EdtDataInicial->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    EdtGrupo = new QLineEdit(GRBSelecao);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    EdtGrupo->setMaximumWidth(60);
    BtnGrupo = botao(GRBSelecao, "BtnGrupo", QStringLiteral("..."));
    BtnGrupo->setMaximumWidth(28);
    LblGrupo = new QLabel(GRBSelecao);
    LblGrupo->setObjectName(QStringLiteral("LblGrupo"));
    if (auto *l = qobject_cast<QBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, new QLabel(QStringLiteral("A partir de"), GRBSelecao));
        l->insertWidget(1, EdtDataInicial);
        auto *rotulo = new QLabel(QStringLiteral("Grupo"), GRBSelecao);
        l->insertWidget(2, rotulo);
        l->insertWidget(3, EdtGrupo);
        l->insertWidget(4, BtnGrupo);
        l->insertWidget(5, LblGrupo);
        // Hiding these fields also switches the filter off, because sqlPesquisa ignores the group
        // when EdtGrupo is hidden.
        const bool grupo = offline && (m_tipo == 5 || m_tipo == 6 || m_tipo == 8);
        for (QWidget *w : {static_cast<QWidget *>(rotulo), static_cast<QWidget *>(EdtGrupo),
                           static_cast<QWidget *>(BtnGrupo), static_cast<QWidget *>(LblGrupo)})
            w->setVisible(grupo);
    }
    connect(EdtGrupo, &QLineEdit::editingFinished, this, &TFrmMovOutrosMovtos::EdtGrupoExit);
    // Focus entering one of the two fields is caught in eventFilter, which then marks a selection
    // as under way.
    EdtDataInicial->installEventFilter(this);
    EdtGrupo->installEventFilter(this);
    connect(BtnGrupo, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnGrupoClick);
    // Built last, since the query takes its date and group from the fields made above.
    SQLCadastro = sqlPesquisa();
}

// Creates the header fields for every kind and then hides, locks or fills them by kind, so that
// mostraMovimento and leCabecalho can address them without asking which kind is open.
void TFrmMovOutrosMovtos::montaCabecalho(QVBoxLayout *raiz, const Propriedades &prop, bool offline)
{
    PnlCabecalho = new QWidget(TabCadastro);
    PnlCabecalho->setObjectName(QStringLiteral("PnlCabecalho"));
    auto *cab = new QGridLayout(PnlCabecalho);
    DBESequencia = campo(PnlCabecalho, "DBESequencia", true);
    DBEEmissao = campo(PnlCabecalho, "DBEEmissao", true);
    DBCTipoColaborador = new QComboBox(PnlCabecalho);
    DBCTipoColaborador->setObjectName(QStringLiteral("DBCTipoColaborador"));
    // The texts are stored as they stand in MOV_TPC and searched again with findText. The
    // positions count too: mostraMovimento falls back to index 1, and GeraNotaEntradaPropria
    // applies an index of this list to another dialog.
    DBCTipoColaborador->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    DBEColaborador = campo(PnlCabecalho, "DBEColaborador");
    DBEColaborador->setMaxLength(14);
    DBTColaborador = campo(PnlCabecalho, "DBTColaborador", true);
    DBEResponsavel = campo(PnlCabecalho, "DBEResponsavel");
    DBTResponsavel = campo(PnlCabecalho, "DBTResponsavel", true);
    DBEObs = campo(PnlCabecalho, "DBEObs");
    DBEObs->setMaxLength(100);
    // The transfer's identification, exits by transfer only.
    DBTCodigoDV = campo(PnlCabecalho, "DBTCodigoDV", true);
    DBTCodigoDV->setInputMask(QStringLiteral("999.99999999.9.9999-99; "));
    DBCPauta = new QComboBox(PnlCabecalho);
    DBCPauta->setObjectName(QStringLiteral("DBCPauta"));
    // The letter kept as item data, not the caption, is what goes to MOV_VAV and to AplicaPauta.
    DBCPauta->addItem(QStringLiteral("Varejo"), QStringLiteral("V"));
    DBCPauta->addItem(QStringLiteral("Atacado"), QStringLiteral("A"));
    DBCPauta->addItem(QStringLiteral("Preço de Custo"), QStringLiteral("C"));
    DBCDetalhe = new QComboBox(PnlCabecalho);
    DBCDetalhe->setObjectName(QStringLiteral("DBCDetalhe"));
    // For the other kinds the list stays empty, and leCabecalho then leaves MOV_DOM alone because
    // it checks the count.
    if (m_tipo == 5) {
        DBCDetalhe->addItem(QStringLiteral("ENTRADA DA FABRICA"), QStringLiteral("1"));
        DBCDetalhe->addItem(QStringLiteral("TRANSFERENCIA DE FILIAL"), QStringLiteral("2"));
    } else if (m_tipo == 6) {
        DBCDetalhe->addItem(QStringLiteral("DEVOLUCAO PARA FABRICA"), QStringLiteral("3"));
        DBCDetalhe->addItem(QStringLiteral("TRANSFERENCIA PARA FILIAL"), QStringLiteral("4"));
    }
    // Separates the kinds labelled with a person or firm from those labelled with a branch: 2, 3,
    // 4 and 7 get "Filial".
    const bool colaborador = m_tipo == 0 || m_tipo == 1 || m_tipo == 5 || m_tipo == 6 || m_tipo == 8;
    LblColaborador = new QLabel(colaborador ? QStringLiteral("Colaborador") : QStringLiteral("Filial"), PnlCabecalho);
    // Kind 2 shows a branch but still a seller, so "Responsável" is left for 3, 4, 7 and numbers
    // outside the known kinds.
    LblResponsavel = new QLabel(colaborador || m_tipo == 2 ? QStringLiteral("Vendedor") : QStringLiteral("Responsável"),
                                PnlCabecalho);
    cab->addWidget(new QLabel(QStringLiteral("Sequência"), PnlCabecalho), 0, 0);
    cab->addWidget(DBESequencia, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Emissão"), PnlCabecalho), 0, 2);
    cab->addWidget(DBEEmissao, 0, 3);
    if (m_tipo == 4) {
        cab->addWidget(new QLabel(QStringLiteral("Código"), PnlCabecalho), 0, 4);
        cab->addWidget(DBTCodigoDV, 0, 5);
    } else {
        // The field is hidden, not omitted, because mostraMovimento writes to it for every kind.
        DBTCodigoDV->setVisible(false);
    }
    cab->addWidget(LblColaborador, 1, 0);
    cab->addWidget(DBCTipoColaborador, 1, 1);
    cab->addWidget(DBEColaborador, 1, 2);
    cab->addWidget(DBTColaborador, 1, 3, 1, 3);
    cab->addWidget(LblResponsavel, 2, 0);
    cab->addWidget(DBEResponsavel, 2, 1);
    cab->addWidget(DBTResponsavel, 2, 2, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Pauta"), PnlCabecalho), 2, 4);
    cab->addWidget(DBCPauta, 2, 5);
    cab->addWidget(new QLabel(QStringLiteral("Observação"), PnlCabecalho), 3, 0);
    cab->addWidget(DBEObs, 3, 1, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Detalhe"), PnlCabecalho), 3, 4);
    cab->addWidget(DBCDetalhe, 3, 5);
    raiz->addWidget(PnlCabecalho);
    // The price list for kinds 4 and 5, and for a return when the shop offers both lists.
    const bool duasPautas = prop.texto(QStringLiteral("PRS_UPV")).trimmed() == QLatin1String("S")
                            && prop.texto(QStringLiteral("PRS_UPA")).trimmed() == QLatin1String("S");
    // Hiding has a second effect: leCabecalho reads this list back only when it is visible, so for
    // the other kinds MOV_VAV keeps the value it already had.
    DBCPauta->setVisible(m_tipo == 4 || m_tipo == 5 || (m_tipo == 8 && duasPautas));
    DBCDetalhe->setVisible(m_tipo != 8);
    // For kinds 5 and 6 without the offline setting the list is shown but locked, and leCabecalho
    // still stores its current entry.
    DBCDetalhe->setEnabled((m_tipo == 5 || m_tipo == 6) && offline);
}

void TFrmMovOutrosMovtos::montaItens(QVBoxLayout *raiz)
{
    PagItens = new QTabWidget(TabCadastro);
    PagItens->setObjectName(QStringLiteral("PagItens"));
    TabItens = new QWidget(PagItens);
    TabItens->setObjectName(QStringLiteral("TabItens"));
    TabOutras = new QWidget(PagItens);
    TabOutras->setObjectName(QStringLiteral("TabOutras"));
    TabFatura = new QWidget(PagItens);
    TabFatura->setObjectName(QStringLiteral("TabFatura"));
    TabDevolucao = new QWidget(PagItens);
    TabDevolucao->setObjectName(QStringLiteral("TabDevolucao"));
    PagItens->addTab(TabItens, QStringLiteral("Produtos"));
    PagItens->addTab(TabOutras, QStringLiteral("Outras informações"));
    PagItens->addTab(TabFatura, QStringLiteral("Fatura"));
    PagItens->addTab(TabDevolucao, QStringLiteral("Devolução"));
    // Fatura belongs to kinds 0, 1 and 7. Its visibility is also the test mostraFatura uses before
    // it asks for the instalments.
    PagItens->setTabVisible(PagItens->indexOf(TabFatura), m_tipo == 0 || m_tipo == 1 || m_tipo == 7);
    // Starts hidden; mostraDevolucao shows it when the movement in m_mov has a return to list.
    PagItens->setTabVisible(PagItens->indexOf(TabDevolucao), false);
    montaOutras(TabOutras);
    montaFatura(TabFatura);
    montaDevolucao(TabDevolucao);
    auto *li = new QVBoxLayout(TabItens);
    auto *barra = new QGroupBox(QStringLiteral("F11-Código de barras"), TabItens);
    barra->setObjectName(QStringLiteral("GrbCodBarra"));
    auto *lb = new QHBoxLayout(barra);
    EdtCodBarra = campo(barra, "EdtCodBarra");
    lb->addWidget(EdtCodBarra, 1);
    BtnItensExclui = botao(barra, "BtnItensExclui", QStringLiteral("F4-Exclui"));
    lb->addWidget(BtnItensExclui);
    li->addWidget(barra);
    DBGItens = new QTableWidget(0, 6, TabItens);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    DBGItens->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descrição"),
                                         QStringLiteral("Tamanhos"), QStringLiteral("Quantidade"),
                                         QStringLiteral("Unitário"), QStringLiteral("Sub total")});
    DBGItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    li->addWidget(DBGItens, 1);
    // Creates PnlCadItens, so it must run before the panel is added to the layout on the next
    // line.
    montaEntrada(TabItens);
    li->addWidget(PnlCadItens);
    raiz->addWidget(PagItens, 1);
}

// The labels stay blank here. mostraItens fills them with the pieces it sums and with MOV_TOP and
// MOV_TOT, once CalculaTotais has run.
void TFrmMovOutrosMovtos::montaTotais(QVBoxLayout *raiz)
{
    auto *totais = new QHBoxLayout;
    LblQuantidade = new QLabel(TabCadastro);
    LblQuantidade->setObjectName(QStringLiteral("LblQuantidade"));
    LblTotal = new QLabel(TabCadastro);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblProdutos = new QLabel(TabCadastro);
    LblProdutos->setObjectName(QStringLiteral("LblProdutos"));
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("Quantidade"), TabCadastro));
    totais->addWidget(LblQuantidade);
    totais->addWidget(new QLabel(QStringLiteral("Produtos"), TabCadastro));
    totais->addWidget(LblProdutos);
    totais->addWidget(new QLabel(QStringLiteral("Total"), TabCadastro));
    totais->addWidget(LblTotal);
    raiz->addLayout(totais);
}

void TFrmMovOutrosMovtos::montaBotoes()
{
    // The commands of the later functions sit on the button bar beside the base ones.
    BtnExporta = botao(PnlBotao, "BtnExporta", QStringLiteral("F6-Exporta"));
    BtnGeraNF = botao(PnlBotao, "BtnGeraNF", QStringLiteral("F7-Gera NF"));
    BtnImprime = botao(PnlBotao, "BtnImprime", QStringLiteral("F9-Imprime"));
    if (auto *l = qobject_cast<QBoxLayout *>(PnlBotao->layout()))
        for (QPushButton *b : {BtnExporta, BtnGeraNF, BtnImprime})
            l->addWidget(b);
    // Under a caller's restriction the three commands disappear, and since ativo demands
    // visibility their function keys stop working too.
    for (QPushButton *b : {BtnExporta, BtnGeraNF, BtnImprime})
        b->setVisible(mWhereOrigem.isEmpty());
    connect(BtnExporta, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnExportaClick);
    // The export's progress under the list while a transfer is written and sent.
    PnlExporta = new QWidget(TabPesquisa);
    PnlExporta->setObjectName(QStringLiteral("PnlExporta"));
    auto *exporta = new QHBoxLayout(PnlExporta);
    LblMensagem = new QLabel(PnlExporta);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblArqFtp = new QLabel(QStringLiteral("Transferindo "), PnlExporta);
    LblArqFtp->setObjectName(QStringLiteral("LblArqFtp"));
    LblFTP = new QLabel(QStringLiteral("Status FTP"), PnlExporta);
    LblFTP->setObjectName(QStringLiteral("LblFTP"));
    for (QLabel *l : {LblMensagem, LblArqFtp, LblFTP})
        exporta->addWidget(l);
    if (auto *l = TabPesquisa->layout())
        l->addWidget(PnlExporta);
    PnlExporta->hide();
    connect(BtnGeraNF, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnGeraClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnImprimeClick);
    PMNBotao = new QMenu(this);
    PMNBotao->setObjectName(QStringLiteral("PMNBotao"));
    MenMovimento = PMNBotao->addAction(QStringLiteral("Movimento"));
    MenMovimento->setObjectName(QStringLiteral("MenMovimento"));
    MenMovimentoValor = PMNBotao->addAction(QStringLiteral("Movimento com Valor"));
    MenMovimentoValor->setObjectName(QStringLiteral("MenMovimentoValor"));
    MovimentocomValorCusto = PMNBotao->addAction(QStringLiteral("Movimento com Valor de Custo"));
    MovimentocomValorCusto->setObjectName(QStringLiteral("MovimentocomValorCusto"));
    // The entries share one routine and differ in two flags, the first for printing prices and the
    // second for using the cost price.
    connect(MenMovimento, &QAction::triggered, this, [this] { imprime(false, false); });
    connect(MenMovimentoValor, &QAction::triggered, this, [this] { imprime(true, false); });
    connect(MovimentocomValorCusto, &QAction::triggered, this, [this] { imprime(true, true); });
}

// Connects the widgets to their handlers. Several handlers can be set off by the program as well
// as by the user, so they check m_editandoItem, m_escolhendo or the mode before they change
// anything.
void TFrmMovOutrosMovtos::ligaSinais(const Propriedades &prop)
{
    connect(BtnItensExclui, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnItensExcluiClick);
    connect(BtnItensInclui, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnItensIncluiClick);
    connect(BtnItensGrava, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnItensGravaClick);
    connect(BtnItensCancela, &QPushButton::clicked, this, &TFrmMovOutrosMovtos::BtnItensCancelaClick);
    connect(DBEProduto, &QLineEdit::editingFinished, this, &TFrmMovOutrosMovtos::DBEProdutoExit);
    // editingFinished also comes when a field loses the focus as the entry closes, so the value is
    // taken only while a line is open. A text that is not a number counts as zero pieces.
    connect(DBEQtdade, &QLineEdit::editingFinished, this, [this] {
        if (m_editandoItem && DBEQtdade->isEnabled()) {
            m_linha.MOI_QTD = StrToCurrDef(DBEQtdade->text(), Currency());
            mostraSubTotal();
        }
    });
    connect(DBEPrecoUnitario, &QLineEdit::editingFinished, this, [this] {
        if (m_editandoItem && DBEPrecoUnitario->isEnabled()) {
            // Unlike the quantity, an unreadable price falls back to the one the line already has,
            // not to zero.
            m_linha.MOI_PRU = StrToCurrDef(DBEPrecoUnitario->text(), m_linha.MOI_PRU);
            mostraSubTotal();
        }
    });
    // activated comes from the user's choice alone. With currentIndexChanged, the index set by
    // mostraMovimento would reprice a movement that is merely being shown.
    connect(DBCPauta, &QComboBox::activated, this, &TFrmMovOutrosMovtos::DBCPautaChange);
    // The current row highlighted by the shop's setting.
    const bool destaca = prop.texto(QStringLiteral("PRS_GSCL")).trimmed() == QLatin1String("S");
    for (QTableWidget *t : {DBGItens, DBGParcelas, DBGDevolucao})
        t->setItemDelegate(NovoDelegateLinhaAtual(t, destaca));
    // The fields are stored from 0 to 13, while ValidaQuantidadeTamanho expects positions 1 to 14.
    for (int i = 0; i < 14; ++i)
        connect(DBEGrade[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { ValidaQuantidadeTamanho(i + 1); });
    // Setting the page back emits the signal again; the second pass finds TabItens in front and
    // stops there.
    connect(PagItens, &QTabWidget::currentChanged, this, [this] {
        // The item page cannot be left while a line is being typed.
        if (m_editandoItem && PagItens->currentWidget() != TabItens)
            PagItens->setCurrentWidget(TabItens);
    });
    // The mask follows a change of type made by the program as well as by the user.
    connect(DBCTipoColaborador, &QComboBox::currentIndexChanged, this, [this] { aplicaMascaraDocumento(); });
    // Only a choice made by the user clears the number, so loading a movement keeps it. A CPF does
    // not fit the CNPJ mask, nor the reverse; with EX there is no mask and the text may stay.
    connect(DBCTipoColaborador, &QComboBox::activated, this, [this] {
        if (DBCTipoColaborador->currentText() != QLatin1String("EX"))
            DBEColaborador->clear();
    });
    aplicaMascaraDocumento();
    // Moving the list's cursor reloads the record page only while that page is in front; otherwise
    // the load waits until the page is opened.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] {
        if (PagPrincipal->currentWidget() == TabCadastro)
            mostraAtual();
        HabilitaBotoes();
    });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { HabilitaBotoes(); });
    connect(PagPrincipal, &QTabWidget::currentChanged, this, [this] {
        // Browsing, the record page shows the movement under the list's cursor.
        if (PagPrincipal->currentWidget() == TabCadastro)
            mostraAtual();
        HabilitaBotoes();
    });
    // The exit handler can open a chooser or a message, which takes the focus away and may emit
    // editingFinished again. The flag stops that second call from opening another window on top.
    connect(DBEColaborador, &QLineEdit::editingFinished, this, [this] {
        if (m_escolhendo)
            return;
        m_escolhendo = true;
        DBEColaboradorExit();
        m_escolhendo = false;
    });
    connect(DBEResponsavel, &QLineEdit::editingFinished, this, [this] {
        if (m_escolhendo)
            return;
        m_escolhendo = true;
        DBEResponsavelExit();
        m_escolhendo = false;
    });
}

// Sets the parameters on CDSCadastro and returns the text that needs them, so the text has to be
// opened with the parameters of the same call.
QString TFrmMovOutrosMovtos::sqlPesquisa()
{
    // Left-over parameters go first, because the restricted query sets none here and the one
    // without a group sets fewer.
    CDSCadastro->ClearParams();
    if (!mWhereOrigem.isEmpty())
        return QLatin1String(kSqlLista) + mWhereOrigem;
    CDSCadastro->SetParam(QStringLiteral("MOV_MOT"), m_tipo);
    QDate d = QDate::fromString(EdtDataInicial->text(), QStringLiteral("dd/MM/yyyy"));
    // BtnConsultaClick refuses an invalid date before it gets here, so this fallback serves the
    // first build in montaPesquisa.
    if (!d.isValid())
        d = Relogio::hoje();
    CDSCadastro->SetParam(QStringLiteral("MOV_DTE"), d);
    QString sql = QLatin1String(kSqlLista) + QStringLiteral(" Where MOV_MOT = :MOV_MOT and MOV_DTE >= :MOV_DTE");
    // isHidden tells whether the field itself was hidden by kind. isVisible would also be false
    // whenever the search page is not in front, and the filter would be lost.
    if (EdtGrupo && !EdtGrupo->isHidden() && !EdtGrupo->text().trimmed().isEmpty()) {
        CDSCadastro->SetParam(QStringLiteral("PRO_GRU"), EdtGrupo->text().trimmed().toInt());
        // The items are counted in a subquery, so a movement with three products of the group is
        // listed once; a join would repeat it three times.
        sql += QStringLiteral(" and (select count(*) from MOVIMENTOITENS left outer join PRODUTO on PRO_COD = "
                              "MOI_PRO where MOI_MOV = MOVIMENTO.MOV_COD and PRO_GRU = :PRO_GRU) > 0");
    }
    return sql;
}

// Also the way back to the list: saving, cancelling, deleting, exporting and issuing a note end
// here, so that the rows are read again.
void TFrmMovOutrosMovtos::BtnConsultaClick()
{
    if (mWhereOrigem.isEmpty() && !QDate::fromString(EdtDataInicial->text(), QStringLiteral("dd/MM/yyyy")).isValid()) {
        Messages::information(QStringLiteral("Favor Informar a data!"));
        EdtDataInicial->setFocus();
        return;
    }
    mSQLEntrada = sqlPesquisa();
    // Ends the selection that eventFilter started, which gives BtnInclui and BtnGeraNF their
    // chance to be enabled again.
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(mSQLEntrada);
    PagPrincipal->setCurrentWidget(TabPesquisa);
    DSCadastroStateChange();
    HabilitaBotoes();
    DBGPesquisa->setFocus();
}

// A known code just shows its name, an empty one means no filter, and an unknown one opens the
// chooser.
void TFrmMovOutrosMovtos::EdtGrupoExit()
{
    // While the chooser is open or is handing back its result, the exit of this field must not
    // start another search.
    if (m_escolhendo || !m_regras)
        return;
    LblGrupo->clear();
    const QString grupo = EdtGrupo->text().trimmed();
    if (grupo.isEmpty())
        return;
    if (const std::optional<QString> nome = m_regras->NomeGrupo(grupo.toInt())) {
        LblGrupo->setText(*nome);
        return;
    }
    BtnGrupoClick();
}

void TFrmMovOutrosMovtos::BtnGrupoClick()
{
    // The flag returns to its former value on every way out, including an exception from the
    // chooser.
    const QScopedValueRollback<bool> guarda(m_escolhendo, true);
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = true;
    parametro.Parametro = QStringLiteral("N");
    if (auto tela = EscolheNoCadastro(QStringLiteral("TFrmCadGrupo"), parametro)) {
        const TField *cod = tela->CDSCadastro->FindField(QStringLiteral("GRU_COD"));
        const TField *nom = tela->CDSCadastro->FindField(QStringLiteral("GRU_NOM"));
        EdtGrupo->setText(cod ? cod->AsString().trimmed() : QString());
        LblGrupo->setText(nom ? nom->AsString().trimmed() : QString());
        BtnConsulta->setFocus();
    } else {
        // A cancelled choice empties the code as well, so an unknown group does not stay behind as
        // a filter.
        EdtGrupo->clear();
        LblGrupo->clear();
        EdtGrupo->setFocus();
    }
}

// Gives 0 for a closed or empty list and for a missing column; callers take 0 or less as "no
// movement".
int TFrmMovOutrosMovtos::movimentoAtual() const
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return 0;
    const TField *f = CDSCadastro->FindField(QStringLiteral("MOV_COD"));
    return f ? f->AsInteger() : 0;
}

// A closed list, a missing column and a null all come back as an empty text, and toInt on that
// gives 0, which is what HabilitaBotoes relies on.
QString TFrmMovOutrosMovtos::campoAtual(const char *nome) const
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return QString();
    const TField *f = CDSCadastro->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// Recomputes the states from scratch instead of switching single buttons, so it can be called at
// any moment and as often as needed once the widgets exist.
void TFrmMovOutrosMovtos::HabilitaBotoes()
{
    // The names of the screen and of the button are what Permite receives, so renaming either one
    // changes the permission being asked for.
    const QString tela = objectName();
    const bool linhas = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    const bool navega = !editando();
    // Tag is 1 from the moment the user enters the selection fields until the list is run again.
    const bool selecaoOciosa = GRBSelecao->property("Tag").toInt() == 0;
    // A movement with a positive MOV_ECF or NFS_NRO can be neither altered nor deleted from here.
    const bool semCupom = campoAtual("MOV_ECF").toInt() <= 0 && campoAtual("NFS_NRO").toInt() <= 0;
    BtnInclui->setEnabled(navega && m_tipo != 2 && selecaoOciosa && Permite(tela, QStringLiteral("BtnInclui"), 0));
    BtnAltera->setEnabled(navega && linhas && m_tipo != 2 && semCupom && Permite(tela, QStringLiteral("BtnAltera"), 0));
    BtnExclui->setEnabled(navega && linhas && semCupom && Permite(tela, QStringLiteral("BtnExclui"), 0));
    // Saving waits until no line is open and the bar-code field has lost the focus; cancelling
    // follows the same condition. Kind 2 cannot be included or altered here, so it has nothing to
    // save.
    BtnGrava->setEnabled(editando() && m_tipo != 2 && !EdtCodBarra->hasFocus() && !m_editandoItem);
    BtnCancela->setEnabled(BtnGrava->isEnabled());
    BtnExporta->setEnabled(navega && m_tipo == 4 && linhas);
    const bool nfs =
        Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_NFS")).trimmed() == QLatin1String("S");
    // MOV_NTF comes from the list's query, which blanks it when NFS_NRO is filled. A movement with
    // a joined note therefore still passes this test, and BtnGeraClick decides what to do with it.
    BtnGeraNF->setEnabled(navega && linhas && selecaoOciosa && campoAtual("MOV_SIT") != QLatin1String("C")
                          && campoAtual("MOV_NTF").isEmpty() && nfs);
    BtnImprime->setEnabled(navega && linhas && (m_tipo == 4 || m_tipo == 5 || m_tipo == 6)
                           && Permite(tela, QStringLiteral("BtnImprime"), 0));
    // The movement lives outside the list's dataset: its page follows the typing, not the list.
    TabCadastro->setEnabled(true);
    // True for a full edit. While an item line is open the header is locked as well, since the
    // line's price and stock checks read m_mov.
    const bool completa = editando() && !m_mov.limitada;
    PnlCabecalho->setEnabled(completa && !m_editandoItem);
    EdtCodBarra->setEnabled(completa && !m_editandoItem);
    // A limited alteration changes the paper note alone.
    TabItens->setEnabled(!m_mov.limitada);
    PnlDescontos->setEnabled(completa);
    DBEDevolucao->setEnabled(completa);
    // Stays open in a limited alteration too, and disappears once the movement has an NFS_NRO.
    DBENotaBloco->setEnabled(editando());
    DBENotaBloco->setVisible(m_mov.NFS_NRO <= 0);
    const bool itensNavega = completa && !m_editandoItem;
    BtnItensInclui->setEnabled(itensNavega && Permite(tela, QStringLiteral("BtnItensInclui"), 0));
    // Needs a current row, because BtnItensExcluiClick removes the item with that row's index.
    BtnItensExclui->setEnabled(itensNavega && !m_mov.itens.isEmpty() && DBGItens->currentRow() >= 0
                               && Permite(tela, QStringLiteral("BtnItensExclui"), 0));
    BtnItensGrava->setEnabled(m_editandoItem);
    BtnItensCancela->setEnabled(m_editandoItem);
    DBGItens->setEnabled(!m_editandoItem);
    // The search page cannot be reached while a movement is being typed; under a caller's
    // restriction it is the restricted list (the movement lives outside the list's dataset).
    if (!mWhereOrigem.isEmpty())
        PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    PagPrincipal->setTabEnabled(PagPrincipal->indexOf(TabPesquisa), navega);
}

// Writes and sends the transfer under the list's cursor within this call, showing the progress in
// PnlExporta, and then reruns the list.
void TFrmMovOutrosMovtos::BtnExportaClick()
{
    if (!ativo(BtnExporta))
        return;
    // The progress panel sits on the search page and would be invisible from the record page.
    if (PagPrincipal->currentWidget() == TabCadastro)
        PagPrincipal->setCurrentWidget(TabPesquisa);
    const int MOV_COD = movimentoAtual();
    if (MOV_COD <= 0)
        return;
    // Declared before exporta, which works through a reference to it, so that it is destroyed
    // after it.
    const std::unique_ptr<ClienteFTP> ftp = ClienteFTPCurl();
    TExportaTransferencia exporta(m_dm, *ftp);
    LblMensagem->clear();
    LblFTP->setText(QStringLiteral("Status FTP"));
    // The export keeps the event loop waiting, so the label is repainted by hand. User input is
    // held back meanwhile; otherwise a click or key could start another command in the middle of
    // the transfer.
    exporta.status = [this](const QString &texto) {
        LblFTP->setText(texto);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    exporta.transferindo = [this](const QString &nome) { LblArqFtp->setText(QStringLiteral("Transferindo ") + nome); };
    PnlExporta->show();
    try {
        exporta.Exporta(MOV_COD);
    } catch (...) {
        PnlExporta->hide();
        Messages::caughtError();
    }
    PnlExporta->hide();
    BtnConsultaClick();
}

// Picks one of four ways: a note found by the first TemNota test stops with a message, a return
// goes to its own entry note, a note found by the second test opens in the editor, and the rest
// open the selection dialog.
void TFrmMovOutrosMovtos::BtnGeraClick()
{
    if (!ativo(BtnGeraNF))
        return;
    PagPrincipal->setCurrentWidget(TabPesquisa);
    const int MOV_COD = movimentoAtual();
    if (MOV_COD <= 0)
        return;
    try {
        if (m_regras->TemNota(MOV_COD, true)) {
            Messages::information(QStringLiteral("Nota Fiscal de Entrada já Gerada, Favor Verificar!"));
            return;
        }
        if (m_tipo == 8) {
            GeraNotaEntradaPropria();
            return;
        }
        if (m_regras->TemNota(MOV_COD, false)) {
            if (AbreEditorNotaMovimento(this, QString::number(MOV_COD), QString(), QStringLiteral("NFEDEV"), nullptr))
                BtnConsultaClick();
            return;
        }
        // The wait cursor covers the construction of the dialog alone. Override cursors stack up,
        // so the failing path and the normal path must each restore it once.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Declared outside the inner block so that the dialog survives until it is run below.
        std::unique_ptr<TFrmMovOutrosMovtosNfe> selecao;
        try {
            selecao = std::make_unique<TFrmMovOutrosMovtosNfe>(this, m_dm, m_tipo, QString::number(MOV_COD));
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        if (Messages::execModal(selecao.get()) == QDialog::Accepted)
            BtnConsultaClick();
    } catch (...) {
        Messages::caughtError();
    }
}

// Loads the note the movement already has, or else asks for the data in a dialog and opens the
// note editor. Errors pass to the handler in BtnGeraClick, which shows them.
void TFrmMovOutrosMovtos::GeraNotaEntradaPropria()
{
    const int MOV_COD = movimentoAtual();
    const QString MOV_TPC = campoAtual("MOV_TPC");
    const QString MOV_INC = campoAtual("MOV_INC");
    // The entry note needs an identified party, so a blank number or the type EX ends it here.
    if (MOV_INC.isEmpty() || MOV_TPC == QLatin1String("EX")) {
        Messages::warning(QStringLiteral("Cliente Não Informado ou CPF/CNPJ Inválido! Favor Verificar!"));
        return;
    }
    PagPrincipal->setCurrentWidget(TabPesquisa);
    FbDatabase &db = m_dm.Conexao();
    if (const std::optional<QString> nota = m_regras->NotaDoMovimento(MOV_COD)) {
        CarregaNFeAplicativoProprio(m_dm, *nota, QStringLiteral("5"));
    } else {
        TFrmMovVendaDocFiscalNotaFiscal dialogo(this, TTipoMovimento::tmDevolucaoVenda, m_dm);
        dialogo.setWindowTitle(QStringLiteral("Nota Fiscal"));
        // The index is looked up in this screen's list but set in the dialog's, so the two lists
        // must keep the same order. A type that is not found selects the first entry.
        const int tipo = DBCTipoColaborador->findText(MOV_TPC);
        dialogo.CBTipo->setCurrentIndex(tipo >= 0 ? tipo : 0);
        dialogo.EdtCliente->setText(MOV_INC);
        // The dialog proposes the number of pieces, summed from the movement's items loaded by its
        // code: lines of 2 and 3 give 5.
        Currency pecas;
        for (const TItemOutrosMovtos &i : m_regras->Carrega(MOV_COD).itens)
            pecas = pecas + i.MOI_QTD;
        dialogo.EdtQuantidade->setValue(pecas.toDouble());
        dialogo.ValidaNotaFiscal = true;
        if (Messages::execModal(&dialogo) != QDialog::Accepted)
            return;
        TDadosNotaOrigem dados;
        DadosDoDialogoNota(dialogo, dados);
        dados.mCodMovimento = MOV_COD;
        try {
            // Runs before the editor opens, so a failure here leaves without opening it.
            CopiaFilialComoCliente(db, MOV_TPC, MOV_INC);
        } catch (...) {
            LblMensagem->clear();
            throw;
        }
        AbreEditorNotaMovimento(this, QString::number(MOV_COD), QStringLiteral("0"), QString::number(m_tipo), &dados);
    }
    BtnConsulta->setFocus();
    BtnConsultaClick();
}

// The button prints nothing itself; it opens the menu under its lower edge, and the chosen entry
// calls imprime.
void TFrmMovOutrosMovtos::BtnImprimeClick()
{
    if (ativo(BtnImprime))
        PMNBotao->popup(BtnImprime->mapToGlobal(QPoint(0, BtnImprime->height())));
}

void TFrmMovOutrosMovtos::imprime(bool valor, bool custo)
{
    if (movimentoAtual() <= 0)
        return;
    try {
        // The voucher is loaded by the code under the list's cursor and not taken from m_mov.
        const TVoucherMovimento mov = CarregaVoucherOutrosMovtos(m_dm, movimentoAtual());
        const bool grade = mov.temGrade();
        // Two questions give the four layouts: with prices or not, with sizes or not. A movement
        // with sizes printed with prices uses MovimentoValorGrade; the cost flag does not change
        // the layout and travels separately.
        const TTipoVoucher tipo = valor ? (grade ? TTipoVoucher::MovimentoValorGrade : TTipoVoucher::MovimentoValor)
                                        : (grade ? TTipoVoucher::MovimentoGrade : TTipoVoucher::Movimento);
        ImprimeVoucherOutrosMovtos(m_dm.RDPDocumento(), mov, tipo, custo,
                                   TextosVoucherOutrosMovtos(m_dm, windowTitle(), windowTitle()));
    } catch (...) {
        Messages::caughtError();
    }
}

// The gate before the first item, used by the bar code and by F2. It reads the header, then wants
// a branch for kinds 3 and 4, a client for kind 8 and a responsible person for every kind, and
// puts the focus on what is lacking.
bool TFrmMovOutrosMovtos::verificaInicio()
{
    leCabecalho();
    if ((m_tipo == 3 || m_tipo == 4) && m_mov.MOV_FIL <= 0) {
        Messages::information(QStringLiteral("Favor informar Filial!"));
        DBEColaborador->setFocus();
        return false;
    }
    // The name beside the code is the proof that the code was found: the exit handlers clear it
    // first and fill it only after a hit.
    if (m_tipo == 8 && DBTColaborador->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar Cliente!"));
        DBEColaborador->setFocus();
        return false;
    }
    if (m_mov.MOV_FUN <= 0 || DBTResponsavel->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar Responsável!"));
        DBEResponsavel->setFocus();
        return false;
    }
    return true;
}

void TFrmMovOutrosMovtos::BtnIncluiClick()
{
    if (!m_regras || !ativo(BtnInclui))
        return;
    // The till is checked before a movement is created, so a refusal leaves the screen as it was.
    if (!m_regrasDm->ValidaCaixaMovimento(m_dm.CDSCaixa(), true, Relogio::hoje()))
        return;
    m_mov = m_regras->Novo(m_atacado);
    // Set before the page changes. Opening TabCadastro calls mostraAtual, which would replace the
    // new movement with the one under the list's cursor if the screen were not in editing mode.
    mModo = 1;
    mostraMovimento();
    PagPrincipal->setCurrentWidget(TabCadastro);
    PagItens->setCurrentWidget(TabItens);
    HabilitaBotoes();
    DBEColaborador->setFocus();
}

void TFrmMovOutrosMovtos::BtnAlteraClick()
{
    if (!m_regras || !ativo(BtnAltera))
        return;
    // Loaded into a local copy, so that a refused alteration does not disturb what m_mov holds.
    TMovimentoOutros m = m_regras->Carrega(movimentoAtual());
    // A code of 0 means that no movement was loaded, for instance because the list is empty.
    if (m.MOV_COD == 0)
        return;
    const Result<> r = m_regras->VerificaAlteracao(m);
    if (!r) {
        // A refusal may come without a text; then the command just ends in silence.
        if (!r.message().isEmpty())
            Messages::information(r.message());
        return;
    }
    m_mov = m;
    if (!m.limitada)
        mModo = 2;
    mostraMovimento();
    PagPrincipal->setCurrentWidget(TabCadastro);
    HabilitaBotoes();
    // With the other fields locked, the user is taken straight to the paper note number.
    if (m.limitada) {
        PagItens->setCurrentWidget(TabOutras);
        DBENotaBloco->setFocus();
        return;
    }
    PagItens->setCurrentWidget(TabItens);
    DBEColaborador->setFocus();
}

void TFrmMovOutrosMovtos::BtnExcluiClick()
{
    if (!m_regras || !ativo(BtnExclui))
        return;
    // The rules check the till and the sale link and ask "Confirma a exclusão?" themselves.
    const Result<> r = m_regras->Exclui(movimentoAtual());
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        return;
    }
    BtnConsultaClick();
}

// Copies the header widgets into m_mov. MOV_FIL is not among them: DBEColaboradorExit sets it when
// the branch is found, and it has to survive this call.
void TFrmMovOutrosMovtos::leCabecalho()
{
    m_mov.MOV_TPC = DBCTipoColaborador->currentText();
    // The mask's punctuation is dropped, so "111.222.333-44" becomes "11122233344". Letters are
    // kept for documents of the type EX.
    m_mov.MOV_INC = DBEColaborador->text().remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    // A text that is not a number becomes 0, which verificaInicio rejects.
    m_mov.MOV_FUN = DBEResponsavel->text().trimmed().toInt();
    m_mov.MOV_OBS = DBEObs->text();
    m_mov.MOV_NTF = DBENotaBloco->text().trimmed().toInt();
    // A list that is not visible must not overwrite the value that came with the movement.
    if (DBCPauta->isVisible())
        m_mov.MOV_VAV = DBCPauta->currentData().toString();
    if (DBCDetalhe->isVisible() && DBCDetalhe->count() > 0)
        m_mov.MOV_DOM = DBCDetalhe->currentData().toString();
}

void TFrmMovOutrosMovtos::BtnGravaClick()
{
    if (!m_regras || !editando())
        return;
    // The remarks and the paper note number have no exit handler of their own and reach m_mov only
    // through this reading.
    leCabecalho();
    const Result<int> r = m_regras->Grava(m_mov);
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        // The focus is chosen by comparing the whole message, so these texts must stay equal to
        // the ones the rules return; a reworded message would still be shown but would no longer
        // move the focus.
        if (r.message() == QLatin1String("Favor informar em observação o motivo do movimento!"))
            DBEObs->setFocus();
        else if (r.message() == QLatin1String("Favor informar itens!"))
            PagItens->setCurrentWidget(TabItens);
        return;
    }
    terminaEdicao();
}

void TFrmMovOutrosMovtos::BtnCancelaClick()
{
    if (!editando())
        return;
    if (!Messages::confirm(QStringLiteral("Deseja cancelar?")))
        return;
    terminaEdicao();
}

// Shared by saving and cancelling. The mode goes back to 0 and m_mov is emptied before the list is
// rerun, because mostraAtual refuses to load while the screen is editing.
void TFrmMovOutrosMovtos::terminaEdicao()
{
    mModo = 0;
    m_mov = TMovimentoOutros();
    mostraMovimento();
    BtnConsultaClick();
}

// Repaints the whole record page from m_mov. The texts are set by the program, which does not emit
// editingFinished, so the exit handlers stay quiet.
void TFrmMovOutrosMovtos::mostraMovimento()
{
    DBESequencia->setText(m_mov.MOV_SEQ > 0 ? QString::number(m_mov.MOV_SEQ) : QString());
    DBEEmissao->setText(m_mov.MOV_DTE.toString(QStringLiteral("dd/MM/yyyy")));
    const int tipo = DBCTipoColaborador->findText(m_mov.MOV_TPC.trimmed());
    // A blank or unknown type selects CNPJ, the entry at index 1.
    DBCTipoColaborador->setCurrentIndex(tipo >= 0 ? tipo : 1);
    // The mask has to match before the number is written, or characters that do not fit would be
    // dropped. It is called directly because setting the index it already has emits no signal.
    aplicaMascaraDocumento();
    DBEColaborador->setText(m_mov.MOV_INC);
    DBTCodigoDV->setText(
        CodigoDVOutrosMovtos(Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_COD")), m_mov));
    DBTColaborador->clear();
    DBEResponsavel->setText(m_mov.MOV_FUN > 0 ? QString::number(m_mov.MOV_FUN) : QString());
    DBTResponsavel->clear();
    DBEObs->setText(m_mov.MOV_OBS);
    const int pauta = DBCPauta->findData(m_mov.MOV_VAV);
    // A value outside the list leaves the previous choice on display instead of an empty box.
    if (pauta >= 0)
        DBCPauta->setCurrentIndex(pauta);
    const int detalhe = DBCDetalhe->findData(m_mov.MOV_DOM);
    if (detalhe >= 0)
        DBCDetalhe->setCurrentIndex(detalhe);
    if (m_regras && !m_mov.MOV_INC.isEmpty()) {
        const QString nome = m_regras->NomeColaborador(m_mov.MOV_TPC, m_mov.MOV_INC);
        if (!nome.isEmpty())
            DBTColaborador->setText(nome);
    }
    if (m_regras && m_mov.MOV_FUN > 0) {
        const QString nome = m_regras->NomeFuncionario(m_mov.MOV_FUN, false);
        if (!nome.isEmpty())
            DBTResponsavel->setText(nome);
    }
    // Goes first because it recomputes the totals of m_mov before the other pages are filled from
    // it.
    mostraItens();
    mostraOutras();
    mostraFatura();
    mostraDevolucao();
}

// Table rows and m_mov.itens keep the same order and length; deleting a line relies on that.
void TFrmMovOutrosMovtos::mostraItens()
{
    TMovOutrosMovtosItens::CalculaTotais(m_mov);
    DBGItens->setRowCount(int(m_mov.itens.size()));
    Currency pecas;
    for (int r = 0; r < m_mov.itens.size(); ++r) {
        const TItemOutrosMovtos &i = m_mov.itens.at(r);
        QString ccp, nome;
        if (m_regras) {
            QStringList tamanhos;
            // A product that cannot be read leaves its code, name and sizes blank, but the line is
            // still listed and its pieces are still counted.
            if (const std::optional<TMovOutrosMovtosRules::Produto> p = m_regras->LeProduto(i.MOI_PRO)) {
                ccp = p->PRO_CCP;
                nome = p->PRO_NOM;
                // Only sizes with pieces are listed: 2 of size 38 and 1 of size 40 read "38:2
                // 40:1".
                for (int t = 0; t < 14; ++t)
                    if (i.MOI_Q[size_t(t)] > 0)
                        tamanhos << QStringLiteral("%1:%2").arg(p->tamanhos.at(t)).arg(i.MOI_Q[size_t(t)]);
            }
            DBGItens->setItem(r, 2, new QTableWidgetItem(tamanhos.join(QLatin1Char(' '))));
        }
        DBGItens->setItem(r, 0, new QTableWidgetItem(ccp));
        DBGItens->setItem(r, 1, new QTableWidgetItem(nome));
        DBGItens->setItem(r, 3, new QTableWidgetItem(quantidade(i.MOI_QTD)));
        DBGItens->setItem(r, 4, new QTableWidgetItem(FormatFloat(QStringLiteral(",0.00"), i.MOI_PRU)));
        DBGItens->setItem(r, 5, new QTableWidgetItem(FormatFloat(QStringLiteral(",0.00"), i.MOI_QTD * i.MOI_PRU)));
        pecas += i.MOI_QTD;
    }
    LblQuantidade->setText(quantidade(pecas));
    LblProdutos->setText(dinheiroTexto(m_mov.MOV_TOP));
    LblTotal->setText(dinheiroTexto(m_mov.MOV_TOT));
    // Without a current row the last line is taken. An existing choice is respected, so a redraw
    // does not move the cursor.
    if (!m_mov.itens.isEmpty() && DBGItens->currentRow() < 0)
        DBGItens->setCurrentCell(int(m_mov.itens.size()) - 1, 0);
}

// Clears the name, checks the digits of a complete number and then looks the party up: among
// clients for kinds 5, 6 and 8, among branches otherwise. A miss opens a chooser. Numbers of
// another length skip the digit check, so a partial one can still lead to the chooser.
void TFrmMovOutrosMovtos::DBEColaboradorExit()
{
    if (!editando())
        return;
    leCabecalho();
    DBTColaborador->clear();
    if (m_mov.MOV_INC.isEmpty())
        return;
    // A number of the kind's length must carry its check digits.
    if ((m_mov.MOV_TPC == QLatin1String("CNPJ") && m_mov.MOV_INC.size() == 14 && !ValidarCNPJ(m_mov.MOV_INC, true))
        || (m_mov.MOV_TPC == QLatin1String("CPF") && m_mov.MOV_INC.size() == 11 && !ValidarCPF(m_mov.MOV_INC, true))) {
        DBEColaborador->setFocus();
        return;
    }
    if (m_tipo == 5 || m_tipo == 6 || m_tipo == 8) {
        if (const std::optional<QString> nome = m_regras->ClienteLiberado(m_mov.MOV_TPC, m_mov.MOV_INC)) {
            DBTColaborador->setText(*nome);
            return;
        }
        TClienteEscolhido c;
        if (m_servicos.selecionaCliente(m_mov.MOV_INC, c)) {
            // The type goes in before the number, because changing it changes the mask the number
            // must fit. A type that is not in the list selects the first entry.
            DBCTipoColaborador->setCurrentIndex(qMax(0, DBCTipoColaborador->findText(c.CLI_TIP.trimmed())));
            DBEColaborador->setText(c.CLI_INF.trimmed());
            DBTColaborador->setText(c.CLI_RAZ.trimmed());
            // The program has just changed the widgets, so m_mov is brought up to date by reading
            // them again.
            leCabecalho();
            DBEResponsavel->setFocus();
        } else {
            DBEColaborador->setFocus();
        }
        return;
    }
    if (const std::optional<QPair<int, QString>> filial = m_regras->OutraFilial(m_mov.MOV_TPC, m_mov.MOV_INC)) {
        m_mov.MOV_FIL = filial->first;
        DBTColaborador->setText(filial->second);
        return;
    }
    // The branch of an earlier number must not remain, or verificaInicio would accept it for the
    // new one.
    m_mov.MOV_FIL = 0;
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = true;
    parametro.Parametro = QStringLiteral("N");
    if (auto tela = EscolheNoCadastro(QStringLiteral("TFrmCadFilial"), parametro)) {
        const auto valor = [&](const char *c) {
            const TField *f = tela->CDSCadastro->FindField(QLatin1String(c));
            return f ? f->AsString().trimmed() : QString();
        };
        DBCTipoColaborador->setCurrentIndex(qMax(0, DBCTipoColaborador->findText(valor("FIL_TIP"))));
        DBEColaborador->setText(valor("FIL_INF"));
        DBTColaborador->setText(valor("FIL_APE"));
        leCabecalho();
        // Set by hand after the reading, since leCabecalho does not know the branch code. A
        // missing column gives an empty text and so 0.
        m_mov.MOV_FIL = valor("FIL_COD").toInt();
        DBEResponsavel->setFocus();
    } else {
        DBEColaborador->setFocus();
    }
}

// A code that the rules know shows the name; otherwise the seller chooser opens. If that is
// cancelled, the name stays blank, which verificaInicio takes as not found, and the focus returns
// to the field.
void TFrmMovOutrosMovtos::DBEResponsavelExit()
{
    if (!editando())
        return;
    leCabecalho();
    DBTResponsavel->clear();
    if (m_mov.MOV_FUN <= 0)
        return;
    const QString vendedor = m_regras->NomeFuncionario(m_mov.MOV_FUN, true);
    if (!vendedor.isEmpty()) {
        DBTResponsavel->setText(vendedor);
        return;
    }
    TParametro parametro;
    parametro.AOwner = this;
    parametro.Modal = true;
    parametro.Parametro = QStringLiteral("S");
    if (auto tela = EscolheNoCadastro(QStringLiteral("TFrmCadVendedor"), parametro)) {
        const TField *cod = tela->CDSCadastro->FindField(QStringLiteral("FUN_COD"));
        const TField *nom = tela->CDSCadastro->FindField(QStringLiteral("FUN_NOM"));
        DBEResponsavel->setText(cod ? cod->AsString().trimmed() : QString());
        DBTResponsavel->setText(nom ? nom->AsString().trimmed() : QString());
        leCabecalho();
        DBEObs->setFocus();
    } else {
        DBEResponsavel->setFocus();
    }
}

// Called by FormKeyDown when Enter is pressed in the bar-code field. It adds the piece to m_mov
// and leaves the field ready for the next reading.
void TFrmMovOutrosMovtos::EdtCodBarraEnter()
{
    if (!editando() || !m_itens)
        return;
    PagItens->setCurrentWidget(TabItens);
    const QString texto = EdtCodBarra->text().trimmed();
    if (texto.isEmpty())
        return;
    if (!verificaInicio())
        return;
    const Result<> r = m_itens->LeCodigoBarras(m_mov, texto);
    // With the whole text selected, the next code read replaces this one instead of being appended
    // to it.
    EdtCodBarra->selectAll();
    if (!r && !r.message().isEmpty())
        Messages::information(r.message());
    mostraItens();
    // A message takes the focus away, so it is given back and the text selected once more.
    EdtCodBarra->setFocus();
    EdtCodBarra->selectAll();
}

void TFrmMovOutrosMovtos::BtnItensExcluiClick()
{
    const int r = DBGItens->currentRow();
    if (!editando() || r < 0 || r >= m_mov.itens.size())
        return;
    if (!Messages::confirm(QStringLiteral("Confirma a Exclusão?")))
        return;
    m_mov.itens.removeAt(r);
    // With no current cell, mostraItens moves the cursor to the last remaining line.
    DBGItens->setCurrentCell(-1, -1);
    mostraItens();
    HabilitaBotoes();
}

bool TFrmMovOutrosMovtos::eventFilter(QObject *watched, QEvent *event)
{
    // Remembers what an amount field held on entry, for saiPar to tell a real change from a mere
    // passage.
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched); e && e->parentWidget() && TabOutras->isAncestorOf(e))
            mVlrEntrada = e->text();
    if (event->type() == QEvent::FocusIn && (watched == EdtDataInicial || watched == EdtGrupo) && !editando()
        && GRBSelecao->property("Tag").toInt() == 0) {
        // Entering the selection starts one: typing goes to its fields until F12 runs it.
        GRBSelecao->setProperty("Tag", 1);
        HabilitaBotoes();
    }
    if (event->type() == QEvent::FocusOut && editando()) {
        // By the time FocusOut arrives the field has already lost the focus, so HabilitaBotoes can
        // enable saving again.
        if (watched == EdtCodBarra) {
            EdtCodBarra->clear();
            HabilitaBotoes();
        }
    }
    if (event->type() == QEvent::FocusIn && watched == EdtCodBarra && editando()) {
        // The header cannot be saved nor cancelled while pieces are being read.
        BtnGrava->setEnabled(false);
        BtnCancela->setEnabled(false);
    }
    // The events are only observed here; the base class still receives them and decides whether
    // they go on.
    return TFrmCadastro::eventFilter(watched, event);
}

// Keys are tried from the narrowest context to the widest: the open line, the bar-code field, this
// screen's function keys, then the base form.
void TFrmMovOutrosMovtos::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Esc in the product field gives up the line alone, not the whole movement.
    if (m_editandoItem && event->key() == Qt::Key_Escape && DBEProduto->hasFocus()) {
        event->accept();
        BtnItensCancelaClick();
        return;
    }
    if (EdtCodBarra->hasFocus() && (enter || event->key() == Qt::Key_Escape)) {
        // The bar-code field keeps Enter and Esc to itself.
        event->accept();
        if (enter)
            EdtCodBarraEnter();
        else
            DBGItens->setFocus();
        return;
    }
    if (event->modifiers() == Qt::NoModifier) {
        QPushButton *foco = nullptr;
        switch (event->key()) {
        // When the command is not available the key falls through to the base form; the same goes
        // for F4, F8 and F11.
        case Qt::Key_F2:
            if (editando() && ativo(BtnItensInclui)) {
                event->accept();
                BtnItensIncluiClick();
                return;
            }
            break;
        case Qt::Key_F4:
            if (editando() && ativo(BtnItensExclui)) {
                event->accept();
                BtnItensExcluiClick();
                return;
            }
            break;
        case Qt::Key_F8:
            if (m_editandoItem) {
                event->accept();
                // The field being left keeps its value before the line is saved.
                BtnItensGrava->setFocus();
                BtnItensGravaClick();
                return;
            }
            if (editando() && EdtCodBarra->hasFocus()) {
                // Leaving the bar-code field first gives the save back.
                event->accept();
                DBGItens->setFocus();
                HabilitaBotoes();
                if (ativo(BtnGrava))
                    BtnGrava->click();
                return;
            }
            break;
        case Qt::Key_F11:
            if (editando() && ativo(EdtCodBarra)) {
                event->accept();
                PagItens->setCurrentWidget(TabItens);
                EdtCodBarra->setFocus();
                return;
            }
            break;
        case Qt::Key_F6: foco = BtnExporta; break;
        case Qt::Key_F7: foco = BtnGeraNF; break;
        case Qt::Key_F9: foco = BtnImprime; break;
        default: break;
        }
        if (foco) {
            if (ativo(foco)) {
                event->accept();
                // The field being left runs its exit checks before the button acts.
                foco->setFocus();
                // If an exit check pulled the focus back to its field, the button does not have it
                // and the click is skipped. In a window that is not active hasFocus is false in
                // any case, so there the click goes ahead.
                if (foco->hasFocus() || !isActiveWindow())
                    foco->click();
            }
            // F6, F7 and F9 end here even when their button is inactive; the base form does not
            // get to see them.
            return;
        }
    }
    TFrmCadastro::FormKeyDown(event);
    HabilitaBotoes();
}

void TFrmMovOutrosMovtos::montaEntrada(QWidget *pai)
{
    PnlCadItens = new QWidget(pai);
    PnlCadItens->setObjectName(QStringLiteral("PnlCadItens"));
    auto *g = new QGridLayout(PnlCadItens);
    DBEProduto = campo(PnlCadItens, "DBEProduto");
    DBTProduto = campo(PnlCadItens, "DBTProduto", true);
    DBEQtdade = campo(PnlCadItens, "DBEQtdade");
    DBEPrecoUnitario = campo(PnlCadItens, "DBEPrecoUnitario", m_tipo == 8);
    // A return keeps the price the rules give it.
    DBEPrecoUnitario->setEnabled(m_tipo != 8);
    g->addWidget(new QLabel(QStringLiteral("Produto"), PnlCadItens), 0, 0);
    g->addWidget(DBEProduto, 1, 0);
    g->addWidget(DBTProduto, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Quantidade"), PnlCadItens), 0, 5);
    g->addWidget(DBEQtdade, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Unitário"), PnlCadItens), 0, 6);
    g->addWidget(DBEPrecoUnitario, 1, 6);
    DBTSubTotal = campo(PnlCadItens, "DBTSubTotal", true);
    // The subtotal is a result, so Tab and clicks pass it by.
    DBTSubTotal->setFocusPolicy(Qt::NoFocus);
    g->addWidget(new QLabel(QStringLiteral("Sub total"), PnlCadItens), 0, 7);
    g->addWidget(DBTSubTotal, 1, 7);
    auto *grade = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        LblGrade[size_t(i)] = new QLabel(PnlCadItens);
        // The number is padded to two digits and counts from 1: index 0 is "LblGrade01" and index
        // 13 is "LblGrade14".
        LblGrade[size_t(i)]->setObjectName(QStringLiteral("LblGrade%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        DBEGrade[size_t(i)] = new QLineEdit(PnlCadItens);
        DBEGrade[size_t(i)]->setObjectName(QStringLiteral("DBEGrade%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        DBEGrade[size_t(i)]->setMaximumWidth(48);
        grade->addWidget(LblGrade[size_t(i)], 0, i);
        grade->addWidget(DBEGrade[size_t(i)], 1, i);
    }
    g->addLayout(grade, 2, 0, 1, 8);
    auto *botoes = new QHBoxLayout;
    BtnItensInclui = botao(PnlCadItens, "BtnItensInclui", QStringLiteral("F2-Inclui"));
    BtnItensGrava = botao(PnlCadItens, "BtnItensGrava", QStringLiteral("F8-Grava"));
    BtnItensCancela = botao(PnlCadItens, "BtnItensCancela", QStringLiteral("Cancela"));
    botoes->addStretch();
    for (QPushButton *b : {BtnItensInclui, BtnItensGrava, BtnItensCancela})
        botoes->addWidget(b);
    g->addLayout(botoes, 3, 0, 1, 8);
    // The fields are hidden one by one and not with the panel, because BtnItensInclui, which opens
    // the entry, sits on the same panel and must stay reachable.
    for (QWidget *w : PnlCadItens->findChildren<QWidget *>())
        if (w != BtnItensInclui)
            w->setVisible(false);
}

// Sizes without pieces are shown blank instead of 0, so the ones in use stand out.
void TFrmMovOutrosMovtos::mostraLinha()
{
    DBEQtdade->setText(quantidade(m_linha.MOI_QTD));
    DBEPrecoUnitario->setText(dinheiroTexto(m_linha.MOI_PRU));
    mostraSubTotal();
    for (int i = 0; i < 14; ++i)
        DBEGrade[size_t(i)]->setText(m_linha.MOI_Q[size_t(i)] > 0 ? QString::number(m_linha.MOI_Q[size_t(i)])
                                                                  : QString());
}

// Opens a blank line, provided a movement is being edited, no other line is open and the header is
// complete.
void TFrmMovOutrosMovtos::BtnItensIncluiClick()
{
    if (!editando() || m_editandoItem || !verificaInicio())
        return;
    m_linha = TItemOutrosMovtos();
    m_editandoItem = true;
    // Asks BtnItensGravaClick to open the next line after this one. A failed check or a cancel
    // takes it back.
    m_continua = true;
    PagItens->setCurrentWidget(TabItens);
    for (QWidget *w : PnlCadItens->findChildren<QWidget *>())
        w->setVisible(true);
    DBEProduto->clear();
    DBTProduto->clear();
    for (int i = 0; i < 14; ++i) {
        LblGrade[size_t(i)]->clear();
        // Closed until aplicaProduto knows which sizes the product has.
        DBEGrade[size_t(i)]->setEnabled(false);
    }
    mostraLinha();
    HabilitaBotoes();
    DBEProduto->setFocus();
}

// Fills the line from a product and opens the fields it needs. It returns false, with the line
// untouched, when the product cannot be read or VerificaProdutoInativo turns it down.
bool TFrmMovOutrosMovtos::aplicaProduto(int PRO_COD, bool novo)
{
    const std::optional<TMovOutrosMovtosRules::Produto> p = m_regras->LeProduto(PRO_COD);
    if (!p)
        return false;
    // The check works on a copy of the remarks, and the result goes into the movement only when
    // the product is accepted.
    QString obs3 = m_mov.MOV_OB3;
    TListaOcorrencia notas;
    if (!VerificaProdutoInativo(m_dm.Conexao(), m_dm.QryPropriedade(), PRO_COD, &obs3, &notas, QString(), m_servicos,
                                m_dm.Sistema()))
        return false;
    m_mov.MOV_OB3 = obs3;
    m_linha.MOI_PRO = PRO_COD;
    DBEProduto->setText(p->PRO_CCP);
    DBTProduto->setText(p->PRO_NOM);
    // The price is read anew for the product and replaces whatever the line had before.
    m_linha.MOI_PRU = m_itens->PrecoUnitario(m_mov, PRO_COD, false);
    const int grade = p->PRO_GRD;
    if (grade < 1) {
        m_linha.MOI_GRD = 0;
        m_linha.MOI_Q.fill(0);
        // A typed code starts with one piece, ready to confirm; a product taken from the chooser
        // keeps the quantity the line has.
        if (novo && m_linha.MOI_QTD <= Currency())
            m_linha.MOI_QTD = Currency::fromDecimal(1, 0);
        DBEQtdade->setEnabled(true);
    } else {
        // With sizes, the quantity comes from the size fields through ValidaQuantidadeTamanho, so
        // it restarts at zero and cannot be typed.
        m_linha.MOI_QTD = Currency();
        m_linha.MOI_GRD = grade;
        DBEQtdade->setEnabled(false);
    }
    for (int i = 0; i < 14; ++i) {
        const QString rotulo = grade < 1 ? QString() : p->tamanhos.at(i);
        LblGrade[size_t(i)]->setText(rotulo);
        // A size without a label is closed and its pieces are cleared. For a grid with five
        // labels, positions 6 to 14 are disabled and hold 0.
        DBEGrade[size_t(i)]->setEnabled(!rotulo.isEmpty());
        if (rotulo.isEmpty())
            m_linha.MOI_Q[size_t(i)] = 0;
    }
    mostraLinha();
    if (DBEQtdade->isEnabled()) {
        DBEQtdade->setFocus();
    } else if (m_tipo == 5) {
        DBEPrecoUnitario->setFocus();
    } else {
        // The focus goes to the first size that is open, which need not be the first position.
        for (QLineEdit *e : DBEGrade)
            if (e->isEnabled()) {
                e->setFocus();
                break;
            }
    }
    return true;
}

// Turns the typed code into a product: it is padded, looked up, and if unknown chosen from a list.
// The guard stops the chooser's own focus changes from starting this again.
void TFrmMovOutrosMovtos::DBEProdutoExit()
{
    if (!m_editandoItem || m_escolhendo)
        return;
    const QScopedValueRollback<bool> guarda(m_escolhendo, true);
    QString codigo = DBEProduto->text().trimmed();
    if (codigo.isEmpty())
        return;
    const int dcs = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_DCS"));
    // Short codes are filled with zeros on the left: with a setting of 6, "123" becomes "000123".
    // Longer ones stay as typed, and a setting of 0 turns the padding off.
    if (dcs > 0 && codigo.size() < dcs)
        codigo = codigo.rightJustified(dcs, QLatin1Char('0'));
    int produto = m_regras->ProdutoDoCodigo(codigo);
    bool novo = true;
    // 0 stands for a code that was not found; the chooser then puts the product picked into the
    // same variable.
    if (produto == 0) {
        novo = false;
        if (!m_servicos.selecionaProduto(produto)) {
            DBEProduto->setFocus();
            return;
        }
    }
    if (!aplicaProduto(produto, novo))
        DBEProduto->setFocus();
}

void TFrmMovOutrosMovtos::ValidaQuantidadeTamanho(int posicao)
{
    if (!m_editandoItem || !m_itens)
        return;
    QLineEdit *e = DBEGrade[size_t(posicao - 1)];
    // Blank, unreadable and negative entries count as 0 pieces.
    m_linha.MOI_Q[size_t(posicao - 1)] = qMax(0, e->text().trimmed().toInt());
    const Result<> r = m_itens->ValidaQuantidadeTamanho(m_mov, m_linha, posicao);
    // Redrawn after the check and before a message, so that the fields show the line as the rules
    // left it.
    mostraLinha();
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        e->setFocus();
    }
}

// Checks the open line, adds it to the movement and, while m_continua holds, opens the next one.
// Until the checks pass, the line stays open and the movement's items are untouched.
void TFrmMovOutrosMovtos::BtnItensGravaClick()
{
    if (!m_editandoItem)
        return;
    // Read again in case the field was not left in the usual way. For a product with sizes the
    // field is closed and the quantity computed from them stands.
    if (DBEQtdade->isEnabled())
        m_linha.MOI_QTD = StrToCurrDef(DBEQtdade->text(), Currency());
    if (m_linha.MOI_PRO <= 0 || m_linha.MOI_QTD <= Currency()) {
        // After a failed check the next successful save closes the entry instead of opening a
        // further line.
        m_continua = false;
        Messages::information(QStringLiteral("Favor Informar a Quantidade para o item!"));
        if (DBEQtdade->isEnabled())
            DBEQtdade->setFocus();
        else
            for (QLineEdit *e : DBEGrade)
                if (e->isEnabled()) {
                    e->setFocus();
                    break;
                }
        return;
    }
    if (DBEPrecoUnitario->isEnabled())
        m_linha.MOI_PRU = StrToCurrDef(DBEPrecoUnitario->text(), m_linha.MOI_PRU);
    // Checked before the line is merged, so the rules see the movement as it was and the new
    // pieces apart.
    const Result<> estoque = m_itens->VerificaEstoqueItem(m_mov, m_linha);
    if (!estoque) {
        m_continua = false;
        if (!estoque.message().isEmpty())
            Messages::information(estoque.message());
        DBEProduto->setFocus();
        return;
    }
    // A second line of a listed product adds to the first one, which keeps its price.
    bool somado = false;
    for (TItemOutrosMovtos &i : m_mov.itens)
        if (i.MOI_PRO == m_linha.MOI_PRO) {
            // With 2 pieces listed at 10.00 and 3 more typed at 12.00, the line becomes 5 pieces
            // at 10.00. The sizes are added position by position.
            i.MOI_QTD = i.MOI_QTD + m_linha.MOI_QTD;
            for (int t = 0; t < 14; ++t)
                i.MOI_Q[size_t(t)] += m_linha.MOI_Q[size_t(t)];
            somado = true;
            break;
        }
    if (!somado)
        m_mov.itens << m_linha;
    // Clears m_linha, so it must come after the line has been added.
    fechaEntrada();
    mostraItens();
    if (m_continua)
        BtnItensIncluiClick();
}

void TFrmMovOutrosMovtos::BtnItensCancelaClick()
{
    m_continua = false;
    fechaEntrada();
}

void TFrmMovOutrosMovtos::fechaEntrada()
{
    // Dropped before the fields are hidden: a field that loses the focus by being hidden emits
    // editingFinished, and its handler must find no open line.
    m_editandoItem = false;
    m_linha = TItemOutrosMovtos();
    for (QWidget *w : PnlCadItens->findChildren<QWidget *>())
        if (w != BtnItensInclui)
            w->setVisible(false);
    HabilitaBotoes();
    DBGItens->setFocus();
}

QString TFrmMovOutrosMovtos::quantidade(Currency v) const
{
    return FormatFloat(m_formatoQtd, v);
}

void TFrmMovOutrosMovtos::mostraSubTotal()
{
    DBTSubTotal->setText(dinheiroTexto(m_linha.MOI_QTD * m_linha.MOI_PRU));
}

void TFrmMovOutrosMovtos::aplicaMascaraDocumento()
{
    const QString tipo = DBCTipoColaborador->currentText();
    // In a mask, 0 stands for a digit that may be missing. That lets a partial number count as
    // valid input, so editingFinished still fires and the exit handler can offer the chooser.
    if (tipo == QLatin1String("CPF"))
        DBEColaborador->setInputMask(QStringLiteral("000.000.000-00; "));
    else if (tipo == QLatin1String("CNPJ"))
        DBEColaborador->setInputMask(QStringLiteral("00.000.000/0000-00; "));
    else {
        DBEColaborador->setInputMask(QString());
        // Removing a mask leaves Qt's default length behind, so the limit is set again.
        DBEColaborador->setMaxLength(14);
    }
}

// Shows the movement under the list's cursor. During an edit it does nothing, since list signals
// would otherwise overwrite the movement being typed.
void TFrmMovOutrosMovtos::mostraAtual()
{
    if (editando() || !m_regras)
        return;
    m_mov = m_regras->Carrega(movimentoAtual());
    mostraMovimento();
}

// Reprices the lines already listed with the chosen price list and puts the cursor back on its row
// if that still exists.
void TFrmMovOutrosMovtos::DBCPautaChange()
{
    if (!editando() || m_editandoItem || !m_itens)
        return;
    const int atual = DBGItens->currentRow();
    m_itens->AplicaPauta(m_mov, DBCPauta->currentData().toString());
    mostraItens();
    if (atual >= 0 && atual < DBGItens->rowCount())
        DBGItens->setCurrentCell(atual, 0);
}

void TFrmMovOutrosMovtos::montaOutras(QWidget *pai)
{
    auto *raiz = new QVBoxLayout(pai);
    PnlDescontos = new QGroupBox(QStringLiteral("Acréscimo e descontos"), pai);
    PnlDescontos->setObjectName(QStringLiteral("PnlDescontos"));
    auto *g = new QGridLayout(PnlDescontos);
    // Takes the member pointers by reference because it creates both fields of a row and stores
    // them there.
    const auto par = [&](int linha, const QString &rotulo, QLineEdit *&percentual, const char *nomePercentual,
                         QLineEdit *&valor, const char *nomeValor) {
        percentual = campo(PnlDescontos, nomePercentual);
        valor = campo(PnlDescontos, nomeValor);
        g->addWidget(new QLabel(rotulo, PnlDescontos), linha, 0);
        g->addWidget(percentual, linha, 1);
        g->addWidget(new QLabel(QStringLiteral("%"), PnlDescontos), linha, 2);
        g->addWidget(valor, linha, 3);
    };
    par(0, QStringLiteral("Acréscimo"), DBEPerAcrescimo, "DBEPerAcrescimo", DBEAcrescimo, "DBEAcrescimo");
    par(1, QStringLiteral("Desconto condição"), DBEPerDesconto, "DBEPerDesconto", DBEDesconto, "DBEDesconto");
    par(2, QStringLiteral("Desconto especial"), DBEPerDescontoEspecial, "DBEPerDescontoEspecial", DBEDescontoEspecial,
        "DBEDescontoEspecial");
    par(3, QStringLiteral("Desconto adicional"), DBEPerDescontoAdicional, "DBEPerDescontoAdicional",
        DBEDescontoAdicional, "DBEDescontoAdicional");
    raiz->addWidget(PnlDescontos);
    auto *outros = new QGridLayout;
    DBEDevolucao = campo(pai, "DBEDevolucao");
    DBENotaBloco = campo(pai, "DBENotaBloco");
    // The upper limit fits in an int, so the toInt in leCabecalho cannot overflow.
    DBENotaBloco->setValidator(new QIntValidator(0, 999999999, DBENotaBloco));
    outros->addWidget(new QLabel(QStringLiteral("Devolução"), pai), 0, 0);
    outros->addWidget(DBEDevolucao, 0, 1);
    outros->addWidget(new QLabel(QStringLiteral("Nota fiscal bloco"), pai), 1, 0);
    outros->addWidget(DBENotaBloco, 1, 1);
    raiz->addLayout(outros);
    raiz->addStretch();
    // The paper note number is left out: it enters no calculation and is read by leCabecalho.
    for (QLineEdit *e : {DBEPerAcrescimo, DBEAcrescimo, DBEPerDesconto, DBEDesconto, DBEPerDescontoEspecial,
                         DBEDescontoEspecial, DBEPerDescontoAdicional, DBEDescontoAdicional, DBEDevolucao}) {
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { saiPar(e); });
    }
}

// Keeps the percentage and the amount of a row in step: whichever was typed is stored as it is,
// and the other is derived from the products' total.
void TFrmMovOutrosMovtos::saiPar(QLineEdit *e)
{
    // Passing through a field must not recalculate. An amount of 10.00 on 300.00 shows as 3.33 %,
    // and taking that back as typed would turn the amount into 9.99.
    if (!editando() || m_mov.limitada || e->text() == mVlrEntrada)
        return;
    struct Par {
        QLineEdit *percentual, *valor;
        Currency TMovimentoOutros::*p, TMovimentoOutros::*v;
    };
    // Ties both widgets of a row to their two members of the movement, so a new row needs just one
    // more entry here.
    const Par pares[] = {
        {DBEPerAcrescimo, DBEAcrescimo, &TMovimentoOutros::MOV_PAC, &TMovimentoOutros::MOV_ACR},
        {DBEPerDesconto, DBEDesconto, &TMovimentoOutros::MOV_PDE, &TMovimentoOutros::MOV_DES},
        {DBEPerDescontoEspecial, DBEDescontoEspecial, &TMovimentoOutros::MOV_PDS, &TMovimentoOutros::MOV_DSP},
        {DBEPerDescontoAdicional, DBEDescontoAdicional, &TMovimentoOutros::MOV_PDA, &TMovimentoOutros::MOV_DAD},
    };
    const Currency digitado = StrToCurrDef(e->text(), Currency());
    if (e == DBEDevolucao)
        m_mov.MOV_DEV = digitado;
    // On products worth 200.00, typing 5 % gives 10.00, and typing 30.00 gives 15 %.
    for (const Par &par : pares) {
        if (e == par.percentual) {
            m_mov.*par.p = digitado;
            m_mov.*par.v = ValorDoPercentual(digitado, m_mov.MOV_TOP);
        } else if (e == par.valor) {
            m_mov.*par.v = digitado;
            m_mov.*par.p = PercentualDoValor(digitado, m_mov.MOV_TOP);
        }
    }
    mVlrEntrada = e->text();
    // The totals are recomputed first, and then the fields are rewritten with the formatted
    // values.
    mostraItens();
    mostraOutras();
}

void TFrmMovOutrosMovtos::mostraOutras()
{
    DBEPerAcrescimo->setText(dinheiroTexto(m_mov.MOV_PAC));
    DBEAcrescimo->setText(dinheiroTexto(m_mov.MOV_ACR));
    DBEPerDesconto->setText(dinheiroTexto(m_mov.MOV_PDE));
    DBEDesconto->setText(dinheiroTexto(m_mov.MOV_DES));
    DBEPerDescontoEspecial->setText(dinheiroTexto(m_mov.MOV_PDS));
    DBEDescontoEspecial->setText(dinheiroTexto(m_mov.MOV_DSP));
    DBEPerDescontoAdicional->setText(dinheiroTexto(m_mov.MOV_PDA));
    DBEDescontoAdicional->setText(dinheiroTexto(m_mov.MOV_DAD));
    DBEDevolucao->setText(dinheiroTexto(m_mov.MOV_DEV));
    // Without a number the field is blank, and leCabecalho reads that back as 0.
    DBENotaBloco->setText(m_mov.MOV_NTF > 0 ? QString::number(m_mov.MOV_NTF) : QString());
}

void TFrmMovOutrosMovtos::montaFatura(QWidget *pai)
{
    auto *raiz = new QVBoxLayout(pai);
    // The last four columns are the amount groups, in the same order as the totals below and the
    // array in mostraFatura.
    DBGParcelas = tabela(pai, "DBGParcelas",
                         {QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Dias"),
                          QStringLiteral("Forma"), QStringLiteral("Dinheiro"), QStringLiteral("Cheque"),
                          QStringLiteral("Cartão"), QStringLiteral("Crédito")});
    raiz->addWidget(DBGParcelas, 1);
    auto *totais = new QGroupBox(QStringLiteral("Totais"), pai);
    auto *t = new QHBoxLayout(totais);
    const auto total = [&](const QString &rotulo, const char *nome) {
        auto *l = new QLabel(totais);
        l->setObjectName(QLatin1String(nome));
        t->addWidget(new QLabel(rotulo, totais));
        t->addWidget(l);
        return l;
    };
    LblTotDinheiro = total(QStringLiteral("Dinheiro"), "LblTotDinheiro");
    LblTotCheque = total(QStringLiteral("Cheque"), "LblTotCheque");
    LblTotCartao = total(QStringLiteral("Cartão"), "LblTotCartao");
    LblTotCredito = total(QStringLiteral("Crédito"), "LblTotCredito");
    raiz->addWidget(totais);
}

// Clears the rows first, so a movement without instalments, or one not saved yet, shows an empty
// table and zero totals.
void TFrmMovOutrosMovtos::mostraFatura()
{
    DBGParcelas->setRowCount(0);
    std::array<Currency, 4> soma{};
    if (m_regras && m_mov.MOV_COD > 0 && PagItens->isTabVisible(PagItens->indexOf(TabFatura))) {
        // Days counted from the billing date, or from the emission when there is none.
        const QDate base = m_mov.MOV_DTF.isValid() ? m_mov.MOV_DTF : m_mov.MOV_DTE;
        for (const TMovOutrosMovtosRules::Parcela &parcela : m_regras->Parcelas(m_mov.MOV_COD)) {
            const int r = DBGParcelas->rowCount();
            DBGParcelas->insertRow(r);
            const QDate vencimento = parcela.MOP_DTV;
            const Currency valor = parcela.MOP_VLR;
            const int forma = parcela.MOP_FPA;
            DBGParcelas->setItem(r, 0, celula(parcela.MOP_NRO, true));
            DBGParcelas->setItem(r, 1, celula(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
            // For a base of 1 March, a due date of 31 March gives 30; a due date before the base
            // gives a negative number.
            DBGParcelas->setItem(r, 2, celula(QString::number(base.daysTo(vencimento)), true));
            DBGParcelas->setItem(r, 3, celula(nomeFormaPagto(forma)));
            // Chooses the amount column: form 2 gives 1, so the value goes to table column 5 and
            // to soma[1], while forms 4 to 8 share the last one. With -1 the instalment is listed
            // without an amount and left out of the totals.
            const int coluna = forma == 1 ? 0 : forma == 2 ? 1 : forma == 3 ? 2 : forma >= 4 && forma <= 8 ? 3 : -1;
            for (int c = 0; c < 4; ++c)
                DBGParcelas->setItem(r, 4 + c, celula(c == coluna ? dinheiroTexto(valor) : QString(), true));
            if (coluna >= 0)
                soma[size_t(coluna)] += valor;
        }
    }
    LblTotDinheiro->setText(dinheiroTexto(soma[0]));
    LblTotCheque->setText(dinheiroTexto(soma[1]));
    LblTotCartao->setText(dinheiroTexto(soma[2]));
    LblTotCredito->setText(dinheiroTexto(soma[3]));
}

void TFrmMovOutrosMovtos::montaDevolucao(QWidget *pai)
{
    auto *raiz = new QVBoxLayout(pai);
    DBGDevolucao = tabela(pai, "DBGDevolucao",
                          {QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Cor"),
                           QStringLiteral("Quantidade"), QStringLiteral("Unitário"), QStringLiteral("Sub total")});
    DBGDevolucao->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(DBGDevolucao, 1);
    // One row for the 14 sizes of the line selected above; the headers carry the size labels.
    DBGDevolucaoGrade = new QTableWidget(1, 14, pai);
    DBGDevolucaoGrade->setObjectName(QStringLiteral("DBGDevolucaoGrade"));
    DBGDevolucaoGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGDevolucaoGrade->setMaximumHeight(64);
    raiz->addWidget(DBGDevolucaoGrade);
    connect(DBGDevolucao, &QTableWidget::currentCellChanged, this, [this] { mostraGradeDevolucao(); });
}

// Shows or hides the tab and fills it. The three cash entry values are the lookup keys, so the
// return is listed only when it has an amount and all three are present.
void TFrmMovOutrosMovtos::mostraDevolucao()
{
    // The return booked in the same cash entry, for a movement that has one.
    const bool mostra = m_mov.MOV_DEV > Currency() && m_mov.MOV_DTF.isValid() && m_mov.MOV_PEF > 0 && m_mov.MOV_MCF > 0;
    PagItens->setTabVisible(PagItens->indexOf(TabDevolucao), mostra);
    DBGDevolucao->setRowCount(0);
    if (mostra && m_regras) {
        for (const TMovOutrosMovtosRules::ItemDevolucao &i :
             m_regras->ItensDevolucao(m_mov.MOV_DTF, m_mov.MOV_PEF, m_mov.MOV_MCF)) {
            const int r = DBGDevolucao->rowCount();
            DBGDevolucao->insertRow(r);
            auto *produto = celula(i.PRO_CCP);
            // The sizes of a grid line, for the grid under the list.
            produto->setData(Qt::UserRole, i.tamanhos);
            DBGDevolucao->setItem(r, 0, produto);
            DBGDevolucao->setItem(r, 1, celula(i.PRO_NOM));
            DBGDevolucao->setItem(r, 2, celula(i.COR_NOM));
            DBGDevolucao->setItem(r, 3, celula(quantidade(i.MOI_QTD), true));
            DBGDevolucao->setItem(r, 4, celula(dinheiroTexto(i.MOI_PRU), true));
            DBGDevolucao->setItem(r, 5, celula(dinheiroTexto(i.subtotal), true));
        }
        // Selecting the first line makes its sizes appear through currentCellChanged.
        if (DBGDevolucao->rowCount() > 0)
            DBGDevolucao->setCurrentCell(0, 0);
    }
    // Called directly as well, because an empty list or a current cell that did not change emits
    // no signal.
    mostraGradeDevolucao();
}

// Reads the sizes stored with the current line's first cell; without a line, or without sizes, the
// grid is hidden.
void TFrmMovOutrosMovtos::mostraGradeDevolucao()
{
    const int r = DBGDevolucao->currentRow();
    const QTableWidgetItem *i = r >= 0 ? DBGDevolucao->item(r, 0) : nullptr;
    const QStringList tamanhos = i ? i->data(Qt::UserRole).toStringList() : QStringList();
    // A full set has 28 texts, label and quantity in turn for 14 sizes. Another length means that
    // there is nothing to show.
    DBGDevolucaoGrade->setVisible(tamanhos.size() == 28);
    QStringList rotulos;
    for (int t = 0; t < 14; ++t) {
        // For the third size, t is 2: the label is at position 4 and the quantity at position 5.
        rotulos << (tamanhos.size() == 28 ? tamanhos.at(2 * t) : QString());
        DBGDevolucaoGrade->setItem(0, t, celula(tamanhos.size() == 28 ? tamanhos.at(2 * t + 1) : QString(), true));
    }
    DBGDevolucaoGrade->setHorizontalHeaderLabels(rotulos);
}

// Makes the screen known under its class name, so it can be created without a direct call to its
// constructor. The factory keeps references to dm and servicos, so both must outlive its last use.
void RegistraTelaMovOutrosMovtos(TFrmDM &dm, ServicosVenda &servicos)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovOutrosMovtos"), &TFrmMovOutrosMovtos::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      // The owner passed in becomes the parent and deletes the
                                      // screen.
                                      return new TFrmMovOutrosMovtos(owner, dm, parametro, servicos);
                                  });
}
