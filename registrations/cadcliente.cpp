/*
 * Builds and runs the customer registration screen: a filtered list, a header bound to the list
 * dataset CDSCadastro, and tabs of editors that are not bound to it. The constructors create the
 * widgets through monta, FormCreate applies the settings, and CarregaDadosCliente fills the
 * unbound editors from a separate read of the current row. Leaving an editor passes through
 * eventFilter to one of the sai... methods, which look the value up in CadClienteRules and may
 * open a picker. BtnGravaClick gathers dataset fields and editor texts into two maps for
 * CadClienteRules::Grava, then cancels the dataset and reopens the list. The flags m_saindo and
 * m_carregando keep those handlers from starting inside one another.
 */
#include <registrations/cadcliente.h>
#include <platform/relogio.h>
#include <widgets/screenwidgets.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/check.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <framework/selecaoform.h>
#include <registrations/cadclientecamposobrigatorios_rules.h>
#include <registrations/conenderecocep.h>
#include <registrations/conenderecocep_rules.h>
#include <registrations/consultacadastro.h>
#include <registrations/framemidiassociais.h>
#include <access/escolhetransportadora.h>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Lets BtnGravaClick compare the box's text with m_inscricaoAceita whether or not the mask is
// showing: "111.222.333-44" and "11122233344" both give "11122233344". A text without digits gives
// an empty string.
QString soDigitos(const QString &t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// FormCreate reads and FormClose writes under this section, so both must go on using the one name,
// or the days and the price-list kind kept at the station would not come back.
const char kSecaoFiltros[] = "Configura Impressora";

// These buttons take no focus, so clicking one does not by itself take the operator out of the
// editor being typed. The exit check of that editor then runs when the button's own handler moves
// the focus, not before.
QToolButton *botaoPesquisaCliente(QWidget *pai, const char *nome, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// An empty postal code mask reads as "-" and comes out here as an empty string, which the isEmpty
// tests on CLI_CEP and CLI_ECE count on. "12345-678" becomes "12345678".
QString digitosTela(const QString &t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// The economic-group registration in its point-of-sale mode as the picker: the chosen group's
// code, name and situation, or nothing when closed without OK.
QVariantList escolheGrupoEconomico(QWidget *owner)
{
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = owner;
    parametro.Parametro = QStringLiteral("PDV");
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(QStringLiteral("TFrmCadGrupoCliente"), parametro);
    if (!lista)
        return {};
    // The values are copied into the list while the picker is still alive, because the unique_ptr
    // destroys it on return. The positions matter: escolheGrupo reads 0 as the code, 1 as the name
    // and 2 as the situation.
    const TClientDataSet &ds = *lista->CDSCadastro;
    return {ds.FieldByName(QStringLiteral("GRC_COD"))->AsInteger(), ds.FieldByName(QStringLiteral("GRC_DES"))->AsString(),
            ds.FieldByName(QStringLiteral("GRC_SIT"))->AsString()};
}

// A plain pick list of one of the screen's look-ups: the first column is the code. The chosen
// row, or nothing when closed without OK.
QVariantList escolheLinhaCliente(QWidget *owner, const QString &titulo, CadClienteRules &regras,
                                 CadClienteRules::Escolha escolha, const QStringList &titulos)
{
    // The rows are read before the dialog is built. A failed read shows its error and returns the
    // same empty list as a cancelled choice, so the callers need one test for both.
    QList<QVariantList> linhas;
    try {
        linhas = regras.LinhasEscolha(escolha);
    } catch (const std::exception &) {
        Messages::caughtError();
        return {};
    }
    QDialog d(owner);
    d.setObjectName(QStringLiteral("FrmEscolhaCliente"));
    d.setWindowTitle(titulo);
    d.resize(560, 420);
    auto *filtro = new QLineEdit(&d);
    filtro->setObjectName(QStringLiteral("EdtFiltro"));
    filtro->setPlaceholderText(QStringLiteral("Pesquisa"));
    auto *tabela = new QTableWidget(int(linhas.size()), int(titulos.size()), &d);
    tabela->setObjectName(QStringLiteral("DBGEscolha"));
    tabela->setHorizontalHeaderLabels(titulos);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->horizontalHeader()->setStretchLastSection(true);
    tabela->verticalHeader()->setVisible(false);
    // The inner loop stops at the shorter of the titles and the row. A row of three values under
    // two titles shows two cells but is still returned whole, and a row that is too short leaves
    // cells without an item, which is why the filter tests item() before reading it.
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < titulos.size() && c < linhas.at(r).size(); ++c)
            tabela->setItem(r, c, new QTableWidgetItem(linhas.at(r).at(c).toString().trimmed()));
    if (!linhas.isEmpty())
        tabela->selectRow(0);
    // Rows are hidden, not removed, so the row number stays the index into linhas. A row stays
    // when one of its cells contains the text in either case, and the first row that stays becomes
    // the selected one: typing "sil" and pressing Enter takes the first match without touching the
    // table.
    QObject::connect(filtro, &QLineEdit::textChanged, tabela, [tabela](const QString &t) {
        int primeira = -1;
        for (int r = 0; r < tabela->rowCount(); ++r) {
            bool mostra = t.isEmpty();
            for (int c = 0; !mostra && c < tabela->columnCount(); ++c)
                mostra = tabela->item(r, c) && tabela->item(r, c)->text().contains(t, Qt::CaseInsensitive);
            tabela->setRowHidden(r, !mostra);
            if (mostra && primeira < 0)
                primeira = r;
        }
        if (primeira >= 0)
            tabela->selectRow(primeira);
    });
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(tabela, &QTableWidget::cellDoubleClicked, &d, &QDialog::accept);
    QObject::connect(filtro, &QLineEdit::returnPressed, &d, &QDialog::accept);
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(filtro);
    layout->addWidget(tabela, 1);
    layout->addWidget(botoes);
    filtro->setFocus();
    // When the filter matches nothing the selection is left on a hidden row. OK or Enter then
    // counts as no choice, so a row the operator cannot see is not returned.
    if (Messages::execModal(&d) != QDialog::Accepted || tabela->currentRow() < 0
        || tabela->isRowHidden(tabela->currentRow()))
        return {};
    return linhas.value(tabela->currentRow());
}

// A registration screen of the program opened by name as a pick list; empty when it is not in
// the program (`disponivel` false) or was closed without a choice.
QMap<QString, QVariant> escolhePorNomeCliente(QWidget *owner, const QString &classe, const QString &parametro,
                                              const QString &parametro2, const QStringList &campos, bool &disponivel)
{
    // Tells a screen the program does not have from one that was closed without a choice, since
    // the returned map is empty in both cases. escolheGuia and saiFuncionario open the plain pick
    // list when this is false and respect a cancel when it is true.
    disponivel = TFormulario::FabricaRegistrada(classe);
    QMap<QString, QVariant> linha;
    if (!disponivel)
        return linha;
    TParametro p;
    p.Modal = true;
    p.AOwner = owner;
    p.Parametro = parametro;
    p.Parametro2 = parametro2;
    const std::unique_ptr<TFrmCadastro> cad = EscolheNoCadastro(classe, p);
    if (!cad)
        return linha;
    // A column the picker's dataset lacks is left out of the map instead of failing; the callers
    // then read a null value for it.
    for (const QString &c : campos)
        if (TField *fld = cad->CDSCadastro->FindField(c))
            linha.insert(c, fld->Value());
    return linha;
}

// The installation's switches of this screen: the station INI "ZeltoLocal" of the data folder,
// section "Clientes", "S" turns one on; off unless set.
bool opcaoInstalacaoCliente(const TSistema &sistema, const QString &opcao)
{
    // The file is read at each call, so a changed switch counts from the next use on, apart from
    // what FormCreate has already applied to the editors. Spaces and case do not matter: " s "
    // turns an option on, while "1" or "Sim" leaves it off.
    const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("ZeltoLocal"));
    return ini.ReadString(QStringLiteral("Clientes"), opcao, QStringLiteral("N")).trimmed().toUpper() == QLatin1String("S");
}

// A null amount becomes an empty text and not a zero, so a customer without a value can be told
// from one whose value is 0. Other amounts get thousands separators and two decimals.
QString textoMoeda(const QVariant &v)
{
    return v.isNull() ? QString() : FormatFloat(QStringLiteral(",0.00"), Currency::fromVariant(v));
}

} // namespace

// monta fills tabs, panels and datasets that the base constructor has already made, and FormCreate
// later works on the widgets monta creates. CriaTela therefore comes last.
TFrmCadCliente::TFrmCadCliente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro),
      m_dm(dm),
      m_regras(std::make_unique<CadClienteRules>(dm.Conexao(), dm.QryPropriedade()))
{
    monta();
    CriaTela();
}

// The form used by EscolheCliente and AbreCadastroCliente, which pass plain texts. The base takes
// one more text between parametro2 and parametro3, and this screen leaves it empty. The body must
// stay the same as that of the other constructor.
TFrmCadCliente::TFrmCadCliente(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro,
                               const QString &parametro2, const QString &parametro3)
    : TFrmCadastro(aOwner, &dm, modal, parametro, parametro2, QString(), parametro3),
      m_dm(dm),
      m_regras(std::make_unique<CadClienteRules>(dm.Conexao(), dm.QryPropriedade()))
{
    monta();
    CriaTela();
}

TFrmCadCliente::~TFrmCadCliente() = default;

// The guard at the top of most exit checks: outside edit and insert they accept without a look-up,
// so moving the focus while browsing changes nothing.
bool TFrmCadCliente::editando() const
{
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

bool TFrmCadCliente::insere() const { return CDSCadastro->State() == dsInsert; }

// A closed dataset, a missing column and an empty value all come back as an empty string, and
// toInt() on it gives 0. Callers cannot tell these cases apart through this method and must test
// the dataset where it matters.
QString TFrmCadCliente::campo(const char *nome) const
{
    const TField *f = CDSCadastro->Active() ? CDSCadastro->FindField(QLatin1String(nome)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// A column that is not in the list statement is skipped in silence. The dataset's state is not
// tested here either: having it in edit or insert mode is up to the caller.
void TFrmCadCliente::poeCampo(const char *nome, const QVariant &valor)
{
    if (TField *f = CDSCadastro->FindField(QLatin1String(nome)))
        f->SetValue(valor);
}

// The order counts: montaAbas and montaAniversario add their pages to PagCliente, so it is made
// before them, and the dataset signals are connected last, when the labels and buttons that their
// handlers touch exist.
void TFrmCadCliente::monta()
{
    setObjectName(QStringLiteral("FrmCadCliente"));
    setWindowTitle(QStringLiteral("Clientes"));
    resize(960, 640);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CLIENTE"));
    auto *raiz = new QVBoxLayout(TabCadastro);
    PnlCadastro = new QWidget(TabCadastro);
    PnlCadastro->setObjectName(QStringLiteral("PnlCadastro"));
    montaCabecalho(PnlCadastro);
    raiz->addWidget(PnlCadastro);
    PagCliente = new QTabWidget(TabCadastro);
    PagCliente->setObjectName(QStringLiteral("PagCliente"));
    montaAbas(PagCliente);
    raiz->addWidget(PagCliente, 1);
    montaPesquisa();
    montaAniversario();
    // The contacts live at the cloud only, loaded when their tab is shown.
    TabMidiasSociais = new QWidget;
    TabMidiasSociais->setObjectName(QStringLiteral("TabMidiasSociais"));
    PagCliente->addTab(TabMidiasSociais, QStringLiteral("Mídias sociais"));
    FrameMidiasSociais = new TFrameMidiasSociais(TabMidiasSociais, m_dm);
    (new QVBoxLayout(TabMidiasSociais))->addWidget(FrameMidiasSociais);
    // Moving to another customer while the social media page is in front reloads that page. It
    // holds still during CarregaDadosCliente and while the customer is being edited.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] {
        if (!m_carregando && PagCliente->currentWidget() == TabMidiasSociais && CDSCadastro->State() == dsBrowse)
            FrameMidiasSociais->inicializaFrame(campo("CLI_INF"));
    });

    // A failure in the defaults is shown here and does not leave the callback, so the row stays in
    // insert mode with what had been filled until then.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    };
    const auto mudou = [this] {
        atualizaRotulos();
        habilitaRegistro();
    };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, mudou);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, mudou);
    // The tab editors are not bound to the dataset, so a change of row has to reload them by hand.
    // This is limited to browsing because a reload during an edit would write the stored values
    // over what was typed.
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] {
        atualizaRotulos();
        habilitaRegistro();
        // Browsing the record page follows the current row.
        if (CDSCadastro->State() == dsBrowse && PagPrincipal->currentWidget() == TabCadastro)
            CarregaDadosCliente();
    });
}

void TFrmCadCliente::montaCabecalho(QWidget *pai)
{
    auto *g = new QGridLayout(pai);
    g->setContentsMargins(0, 0, 0, 0);
    DBEInscricao = EditorLigado(pai, CDSCadastro, "DBEInscricao", "CLI_INF", 18);
    DBCTipo = new QComboBox(pai);
    DBCTipo->setObjectName(QStringLiteral("DBCTipo"));
    DBCTipo->addItems({QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("EX")});
    // The kind is not chosen by hand: saiInscricao derives it from the inscription and
    // atualizaRotulos shows it here.
    DBCTipo->setEnabled(false);
    BtnConsultaReceita = botaoPesquisaCliente(pai, "BtnConsultaReceita", QStringLiteral("Consulta Situação Cadastral"));
    BtnConsultaReceita->setText(QStringLiteral("Receita"));
    BtnConsultaSintegra = botaoPesquisaCliente(pai, "BtnConsultaSintegra", QStringLiteral("Consulta Sintegra"));
    BtnConsultaSintegra->setText(QStringLiteral("Sintegra"));
    auto *linhaInsc = new QHBoxLayout;
    linhaInsc->addWidget(DBCTipo);
    linhaInsc->addWidget(DBEInscricao, 1);
    linhaInsc->addWidget(BtnConsultaReceita);
    linhaInsc->addWidget(BtnConsultaSintegra);
    g->addWidget(new QLabel(QStringLiteral("Inscrição"), pai), 0, 0);
    g->addLayout(linhaInsc, 0, 1);
    LblRazao = new QLabel(QStringLiteral("Razão Social"), pai);
    LblRazao->setObjectName(QStringLiteral("LblRazao"));
    DBERazao = EditorLigado(pai, CDSCadastro, "DBERazao", "CLI_RAZ", 60, true);
    g->addWidget(LblRazao, 0, 2);
    g->addWidget(DBERazao, 0, 3, 1, 3);

    DBCContribuinte = new QComboBox(pai);
    DBCContribuinte->setObjectName(QStringLiteral("DBCContribuinte"));
    DBCContribuinte->addItem(QStringLiteral("Sim"), QStringLiteral("S"));
    DBCContribuinte->addItem(QStringLiteral("Não"), QStringLiteral("N"));
    DBCConsumidor = new QComboBox(pai);
    DBCConsumidor->setObjectName(QStringLiteral("DBCConsumidor"));
    DBCConsumidor->addItem(QStringLiteral("Não"), QStringLiteral("0"));
    DBCConsumidor->addItem(QStringLiteral("Sim"), QStringLiteral("1"));
    // The combo is not bound to its field. activated fires for a choice of the operator and not
    // for setCurrentIndex, so atualizaRotulos can show the stored value without writing it back.
    // The item data, "S" or "N", is what goes into the field, not the shown text.
    connect(DBCContribuinte, &QComboBox::activated, this, [this](int i) {
        if (editando())
            poeCampo("CLI_ICM", DBCContribuinte->itemData(i));
    });
    connect(DBCConsumidor, &QComboBox::activated, this, [this](int i) {
        if (editando())
            poeCampo("CLI_ICF", DBCConsumidor->itemData(i));
    });
    LblInscricao = new QLabel(QStringLiteral("I.E."), pai);
    LblInscricao->setObjectName(QStringLiteral("LblInscricao"));
    DBEInsEst = EditorLigado(pai, CDSCadastro, "DBEInsEst", "CLI_INE", 20, true);
    g->addWidget(new QLabel(QStringLiteral("Contribuinte ICMS"), pai), 1, 0);
    auto *linhaIcm = new QHBoxLayout;
    linhaIcm->addWidget(DBCContribuinte);
    linhaIcm->addWidget(new QLabel(QStringLiteral("Consumidor final"), pai));
    linhaIcm->addWidget(DBCConsumidor);
    linhaIcm->addStretch();
    g->addLayout(linhaIcm, 1, 1);
    g->addWidget(LblInscricao, 1, 2);
    g->addWidget(DBEInsEst, 1, 3);

    DBEMunicipio = EditorLigado(pai, CDSCadastro, "DBEMunicipio", "CLI_MUN", 5);
    // Five digits at most, from 0 to 99999. The validator does not prove that the city exists;
    // saiMunicipio looks the code up when the box is left.
    DBEMunicipio->setValidator(new QIntValidator(0, 99999, DBEMunicipio));
    DBEMunicipio->setMaximumWidth(70);
    auto *btnMun = botaoPesquisaCliente(pai, "BtnMunicipio", QStringLiteral("Municípios"));
    connect(btnMun, &QToolButton::clicked, this, [this] { escolheMunicipio(false); });
    LblMunicipio = new QLabel(pai);
    LblMunicipio->setObjectName(QStringLiteral("LblMunicipio"));
    LblEstado = new QLabel(pai);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    auto *linhaMun = new QHBoxLayout;
    linhaMun->addWidget(DBEMunicipio);
    linhaMun->addWidget(btnMun);
    linhaMun->addWidget(LblMunicipio, 1);
    linhaMun->addWidget(LblEstado);
    g->addWidget(new QLabel(QStringLiteral("Município"), pai), 2, 0);
    g->addLayout(linhaMun, 2, 1);
    DBEPais = EditorLigado(pai, CDSCadastro, "DBEPais", "CLI_PAS", 5);
    DBEPais->setValidator(new QIntValidator(0, 99999, DBEPais));
    DBEPais->setMaximumWidth(70);
    g->addWidget(new QLabel(QStringLiteral("País"), pai), 2, 2);
    g->addWidget(DBEPais, 2, 3);

    DBEDdd = EditorLigado(pai, CDSCadastro, "DBEDdd", "CLI_DDD", 2);
    DBEDdd->setMaximumWidth(40);
    DBEFone = EditorLigado(pai, CDSCadastro, "DBEFone", "CLI_FON", 9);
    auto *linhaFone = new QHBoxLayout;
    linhaFone->addWidget(DBEDdd);
    linhaFone->addWidget(DBEFone, 1);
    g->addWidget(new QLabel(QStringLiteral("Fone"), pai), 3, 0);
    g->addLayout(linhaFone, 3, 1);
    // Typing the second digit jumps to the number. textEdited does not fire when the program sets
    // the text, so moving through the list does not pull the focus here.
    connect(DBEDdd, &QLineEdit::textEdited, this, [this] {
        if (DBEDdd->text().size() >= 2 && !DBEDdd->hasSelectedText())
            DBEFone->setFocus();
    });

    DBCTipoGuia = new QComboBox(pai);
    DBCTipoGuia->setObjectName(QStringLiteral("DBCTipoGuia"));
    DBCTipoGuia->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    DBCTipoGuia->setEnabled(false);
    DBEGuia = EditorLigado(pai, CDSCadastro, "DBEGuia", "CLI_ING", 14, true);
    auto *btnGuia = botaoPesquisaCliente(pai, "BtnGuia", QStringLiteral("Guias"));
    // The button itself takes no focus, so setting it on the guide box ends the editor being typed
    // and runs its exit check before the picker opens. Outside an edit the button does no more
    // than that.
    connect(btnGuia, &QToolButton::clicked, this, [this] {
        DBEGuia->setFocus();
        if (editando())
            escolheGuia(DBEGuia->text().trimmed());
    });
    LblGuia = new QLabel(pai);
    LblGuia->setObjectName(QStringLiteral("LblGuia"));
    auto *linhaGuia = new QHBoxLayout;
    linhaGuia->addWidget(DBCTipoGuia);
    linhaGuia->addWidget(DBEGuia);
    linhaGuia->addWidget(btnGuia);
    linhaGuia->addWidget(LblGuia, 1);
    g->addWidget(new QLabel(QStringLiteral("Guia"), pai), 3, 2);
    g->addLayout(linhaGuia, 3, 3);

    DBEPauta = EditorLigado(pai, CDSCadastro, "DBEPauta", "CLI_PAT", 5);
    DBEPauta->setValidator(new QIntValidator(0, 99999, DBEPauta));
    DBEPauta->setMaximumWidth(70);
    LblPauta = new QLabel(pai);
    LblPauta->setObjectName(QStringLiteral("LblPauta"));
    auto *btnPauta = botaoPesquisaCliente(pai, "BtnPauta", QStringLiteral("Pautas"));
    connect(btnPauta, &QToolButton::clicked, this, [this] { escolhePauta(); });
    auto *linhaPauta = new QHBoxLayout;
    linhaPauta->addWidget(DBEPauta);
    linhaPauta->addWidget(btnPauta);
    linhaPauta->addWidget(LblPauta, 1);
    g->addWidget(new QLabel(QStringLiteral("Pauta"), pai), 4, 0);
    g->addLayout(linhaPauta, 4, 1);
    LblUltimaCompra = new QLabel(pai);
    LblUltimaCompra->setObjectName(QStringLiteral("LblUltimaCompra"));
    g->addWidget(LblUltimaCompra, 4, 3);

    connect(BtnConsultaReceita, &QToolButton::clicked, this, &TFrmCadCliente::consultaReceita);
    connect(BtnConsultaSintegra, &QToolButton::clicked, this, &TFrmCadCliente::consultaSintegra);
}

void TFrmCadCliente::montaAbas(QWidget *)
{
    // The two arrays run in parallel and their order is the numbering that CampoCliente::aba uses:
    // 0 is the address, 4 the commercial references. A new tab needs an entry in both, the loop
    // limit raised and its own member set below.
    const char *nomes[] = {"TabEndereco", "TabOutras", "TabOutras1", "TabEntrega", "TabReferenciasComerciais"};
    const char *titulos[] = {"Endereço", "Dados pessoais", "Outras informações", "Endereço de entrega",
                             "Referencias comerciais"};
    QList<QWidget *> abas;
    QList<QGridLayout *> grades;
    QList<int> posicoes;
    for (int i = 0; i < 5; ++i) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(nomes[i]));
        PagCliente->addTab(w, QString::fromUtf8(titulos[i]));
        abas << w;
        grades << new QGridLayout(w);
        posicoes << 0;
    }
    TabEndereco = abas[0];
    TabOutras = abas[1];
    TabOutras1 = abas[2];
    TabEntrega = abas[3];
    TabReferenciasComerciais = abas[4];

    // A caption, then the editor (and a following editor on the same line when the caption is empty).
    QWidget *anterior = nullptr;
    // The editors of the five tabs come from the table in CadClienteRules, so a new column is
    // added there and not here. Its aba is used as an index without a test and must lie between 0
    // and 4.
    for (const CampoCliente &c : CadClienteRules::Campos()) {
        QWidget *pai = abas[c.aba];
        QWidget *editor = nullptr;
        if (c.tipo == TipoCampoCliente::Memo) {
            auto *m = new QPlainTextEdit(pai);
            // Without this, Tab would put a tab character into the memo and the keyboard could not
            // leave it that way.
            m->setTabChangesFocus(true);
            editor = m;
        } else {
            auto *e = new QLineEdit(pai);
            if (c.tamanho > 0)
                e->setMaxLength(c.tamanho);
            // Digits with an optional leading minus are let through, so a negative number can be
            // typed and has to be refused by an exit check. The masks for date and postal code
            // keep their separators in text(), which TextoEditor takes into account.
            if (c.tipo == TipoCampoCliente::Numero)
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
            else if (c.tipo == TipoCampoCliente::Data)
                e->setInputMask(QStringLiteral("99/99/9999"));
            else if (c.tipo == TipoCampoCliente::Mascara)
                e->setInputMask(QStringLiteral("99999-999"));
            // The case is changed while typing. setText moves the cursor to the end, so its
            // position is put back: correcting the second letter of a name leaves the cursor where
            // it was. setText does not emit textEdited, so the handler does not call itself.
            if (c.caixa == CaixaCliente::Maiuscula || c.caixa == CaixaCliente::Minuscula) {
                const bool maiuscula = c.caixa == CaixaCliente::Maiuscula;
                connect(e, &QLineEdit::textEdited, e, [e, maiuscula](const QString &t) {
                    const QString n = maiuscula ? t.toUpper() : t.toLower();
                    if (n == t)
                        return;
                    const int pos = e->cursorPosition();
                    e->setText(n);
                    e->setCursorPosition(pos);
                });
            }
            editor = e;
        }
        editor->setObjectName(QLatin1String(c.controle));
        // Two maps for the two directions: by column for reading and writing texts, by widget for
        // eventFilter, which has to know whether the editor being left belongs to the table.
        m_editores.insert(QLatin1String(c.coluna), editor);
        m_colunaDoEditor.insert(editor, QLatin1String(c.coluna));
        QGridLayout *g = grades[c.aba];
        int &linha = posicoes[c.aba];
        // An empty caption means that this editor shares the line of the one before it, provided
        // both are on the same tab. The first editor of a tab without a caption has no partner
        // there and goes through the ordinary branch.
        if (qstrlen(c.rotulo) == 0 && anterior && anterior->parentWidget() == pai) {
            // The second half of a pair (area code and number, two observation lines).
            int r = 0, col = 0, rs = 0, cs = 0;
            // The previous editor is found by its place in the grid, taken out, and put back into
            // the same cell inside a row layout with its partner. It must still sit directly in
            // the grid, so such a line holds two editors.
            g->getItemPosition(g->indexOf(anterior), &r, &col, &rs, &cs);
            auto *par = new QHBoxLayout;
            g->removeWidget(anterior);
            par->addWidget(anterior);
            par->addWidget(editor, 1);
            g->addLayout(par, r, col);
            // A first half limited to two characters is treated as an area code: it is kept narrow
            // and passes the focus on after the second digit, as in the header.
            if (qobject_cast<QLineEdit *>(anterior) && static_cast<QLineEdit *>(anterior)->maxLength() == 2) {
                anterior->setMaximumWidth(40);
                auto *ddd = static_cast<QLineEdit *>(anterior);
                connect(ddd, &QLineEdit::textEdited, editor, [ddd, editor] {
                    if (ddd->text().size() >= 2 && !ddd->hasSelectedText())
                        editor->setFocus();
                });
            }
        } else {
            // Two columns of caption, editor and what is shown beside it; memos take a whole line.
            const bool inteira = c.tipo == TipoCampoCliente::Memo;
            // A memo starts on a fresh line. If the left half of the current line is taken, the
            // free right half is skipped: with linha at 3 it becomes 4.
            if (inteira && linha % 2)
                ++linha;
            // linha counts half lines, and a half has three grid columns: caption, editor and what
            // stands beside it. For linha 3, row is 1 and base is 3, so the caption goes to column
            // 3, the editor to 4, and column 5 stays free for junto. A memo covers columns 1 to 5
            // and moves linha on by 2.
            const int row = linha / 2, base = (linha % 2) * 3;
            auto *r = new QLabel(QString::fromUtf8(c.rotulo), pai);
            r->setObjectName(QStringLiteral("Lbl") + QLatin1String(c.controle));
            g->addWidget(r, row, base);
            if (inteira)
                g->addWidget(editor, row, 1, 1, 5);
            else
                g->addWidget(editor, row, base + 1);
            linha += inteira ? 2 : 1;
        }
        anterior = editor;
    }
    // Puts a widget in the free column to the right of an editor. The column must exist in the
    // table, and its editor must sit directly in the grid and not in the second half of a pair,
    // because the result of the look-up is used without a test.
    const auto junto = [this](const char *coluna, QWidget *w) {
        QWidget *e = m_editores.value(QLatin1String(coluna));
        auto *g = qobject_cast<QGridLayout *>(e->parentWidget()->layout());
        int idx = g->indexOf(e);
        int r = 0, col = 0, rs = 0, cs = 0;
        g->getItemPosition(idx, &r, &col, &rs, &cs);
        g->addWidget(w, r, col + 1);
    };
    const auto rotulo = [](QWidget *pai, const char *nome) {
        auto *l = new QLabel(pai);
        l->setObjectName(QLatin1String(nome));
        l->setMinimumWidth(200);
        return l;
    };
    {
        QWidget *cep = m_editores.value(QStringLiteral("CLI_CEP"));
        auto *btnCep = new QToolButton(cep->parentWidget());
        btnCep->setObjectName(QStringLiteral("BtnConsultaCEP"));
        btnCep->setText(QStringLiteral("CEP"));
        btnCep->setToolTip(QStringLiteral("Consulta Endereço através do CEP"));
        btnCep->setFocusPolicy(Qt::NoFocus);
        connect(btnCep, &QToolButton::clicked, this, &TFrmCadCliente::ConsultaEnderecoCEP);
        junto("CLI_CEP", btnCep);
    }
    LblFuncionario = rotulo(TabOutras1, "LblFuncionario");
    junto("CLI_FUN", LblFuncionario);
    LblTransportadora = rotulo(TabOutras1, "LblTransportadora");
    junto("CLI_TSP", LblTransportadora);
    LblGrupo = rotulo(TabOutras1, "LblGrupo");
    auto *btnGrupo = botaoPesquisaCliente(TabOutras1, "BtnGrupoCliente", QStringLiteral("Grupos econômicos"));
    connect(btnGrupo, &QToolButton::clicked, this, &TFrmCadCliente::escolheGrupo);
    auto *grupo = new QWidget(TabOutras1);
    auto *lg = new QHBoxLayout(grupo);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->addWidget(btnGrupo);
    lg->addWidget(LblGrupo, 1);
    junto("CLI_GRC", grupo);
    LblFilial = rotulo(TabOutras1, "LblFilial");
    auto *gOutras1 = static_cast<QGridLayout *>(TabOutras1->layout());
    // rowCount() is one past the last row in use, so the branch line lands below whatever the
    // table placed on this tab, however many columns it lists.
    const int linhaFilial = gOutras1->rowCount();
    gOutras1->addWidget(new QLabel(QStringLiteral("Filial de cadastro"), TabOutras1), linhaFilial, 0);
    gOutras1->addWidget(LblFilial, linhaFilial, 1, 1, 5);
    LblMunEntrega = rotulo(TabEntrega, "LblMunEntrega");
    LblEstEntrega = new QLabel(TabEntrega);
    LblEstEntrega->setObjectName(QStringLiteral("LblEstEntrega"));
    auto *munEnt = new QWidget(TabEntrega);
    auto *lm = new QHBoxLayout(munEnt);
    lm->setContentsMargins(0, 0, 0, 0);
    auto *btnMunEnt = botaoPesquisaCliente(TabEntrega, "BtnMunEntrega", QStringLiteral("Municípios"));
    connect(btnMunEnt, &QToolButton::clicked, this, [this] { escolheMunicipio(true); });
    lm->addWidget(btnMunEnt);
    lm->addWidget(LblMunEntrega, 1);
    lm->addWidget(LblEstEntrega);
    junto("CLI_EMU", munEnt);
    CbbTipoEntrega = new QComboBox(TabEntrega);
    CbbTipoEntrega->setObjectName(QStringLiteral("CbbTipoEntrega"));
    CbbTipoEntrega->addItems({QStringLiteral("CNPJ"), QStringLiteral("CPF")});
    junto("CLI_ECN", CbbTipoEntrega);
    // Connected to currentIndexChanged and not to activated, so the captions of name and
    // registration follow the combo when the program changes it too.
    connect(CbbTipoEntrega, &QComboBox::currentIndexChanged, this, &TFrmCadCliente::tipoEntrega);

    auto *gOutras = static_cast<QGridLayout *>(TabOutras->layout());
    CbbSexo = new QComboBox(TabOutras);
    CbbSexo->setObjectName(QStringLiteral("CbbSexo"));
    CbbSexo->addItem(QStringLiteral("Não informado"), QStringLiteral("N"));
    CbbSexo->addItem(QStringLiteral("Masculino"), QStringLiteral("M"));
    CbbSexo->addItem(QStringLiteral("Feminino"), QStringLiteral("F"));
    CbbEstadoCivil = new QComboBox(TabOutras);
    CbbEstadoCivil->setObjectName(QStringLiteral("CbbEstadoCivil"));
    // The letter is the item data: it is what BtnGravaClick stores and what CarregaDadosCliente
    // searches for. The shown text can be changed freely, the letters cannot without breaking the
    // stored rows.
    for (const auto &[texto, letra] : {std::pair{"Não informado", "N"}, std::pair{"Solteiro", "S"},
                                       std::pair{"Casado", "C"}, std::pair{"Viúvo", "V"},
                                       std::pair{"Divorciado", "D"}, std::pair{"Concubinado", "O"}})
        CbbEstadoCivil->addItem(QString::fromUtf8(texto), QLatin1String(letra));
    ChkComissaoShopping = new QCheckBox(QStringLiteral("Gera comissão shopping"), TabOutras);
    ChkComissaoShopping->setObjectName(QStringLiteral("ChkComissaoShopping"));
    int l = gOutras->rowCount();
    gOutras->addWidget(new QLabel(QStringLiteral("Sexo"), TabOutras), l, 0);
    gOutras->addWidget(CbbSexo, l, 1);
    gOutras->addWidget(new QLabel(QStringLiteral("Estado civil"), TabOutras), l, 3);
    gOutras->addWidget(CbbEstadoCivil, l, 4);
    gOutras->addWidget(ChkComissaoShopping, l + 1, 1);
    // An empty row after the last one takes the spare height, which keeps the lines together at
    // the top of the tab.
    for (QWidget *aba : abas)
        if (auto *g = qobject_cast<QGridLayout *>(aba->layout()))
            g->setRowStretch(g->rowCount(), 1);
    // The caption was made in the loop above under "Lbl" plus the control's name. If the table has
    // no such control the pointer stays null, and atualizaRotulos tests it.
    LblFundacao = findChild<QLabel *>(QStringLiteral("LblEdtData"));
    // Entering the tabs while editing starts at the trade name.
    PagCliente->setFocusPolicy(Qt::NoFocus);
}

void TFrmCadCliente::montaPesquisa()
{
    auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout());
    GRBSelecao->setVisible(true);
    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Liberados"), QStringLiteral("Bloqueados"), QStringLiteral("Todos")});
    CbbSituacao->setCurrentIndex(2);
    CbbTpSituacao = new QComboBox(GRBSelecao);
    CbbTpSituacao->setObjectName(QStringLiteral("CbbTpSituacao"));
    CbbTpSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Ambos")});
    CbbPauta = new QComboBox(GRBSelecao);
    CbbPauta->setObjectName(QStringLiteral("CbbPauta"));
    CbbPauta->addItems({QStringLiteral("Não informado"), QStringLiteral("Varejo"), QStringLiteral("Atacado"),
                        QStringLiteral("Todos")});
    CbbPauta->setCurrentIndex(3);
    CBTipoGuia = new QComboBox(GRBSelecao);
    CBTipoGuia->setObjectName(QStringLiteral("CBTipoGuia"));
    CBTipoGuia->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("EX")});
    CBTipoGuia->setEnabled(false);
    EdtGuia = new QLineEdit(GRBSelecao);
    EdtGuia->setObjectName(QStringLiteral("EdtGuia"));
    EdtGuia->setMaxLength(14);
    EdtGuia->setMaximumWidth(120);
    connect(EdtGuia, &QLineEdit::textEdited, EdtGuia, [this](const QString &t) {
        if (t != t.toUpper())
            EdtGuia->setText(t.toUpper());
    });
    LblGuiaFiltro = new QLabel(GRBSelecao);
    LblGuiaFiltro->setObjectName(QStringLiteral("LblGuiaFiltro"));
    CEDias = new QSpinBox(GRBSelecao);
    CEDias->setObjectName(QStringLiteral("CEDias"));
    CEDias->setRange(0, 99999);
    BtnSelecao = new QPushButton(QStringLiteral("F6-Seleção"), GRBSelecao);
    BtnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    BtnSelecao->setAutoDefault(false);
    int i = 0;
    // The index grows with each call, so the widgets stand in the order of the lines below and
    // before anything the group's layout already held.
    const auto poe = [&](QWidget *w) { l->insertWidget(i++, w); };
    poe(new QLabel(QStringLiteral("Situação"), GRBSelecao));
    poe(CbbSituacao);
    poe(CbbTpSituacao);
    poe(new QLabel(QStringLiteral("Pauta"), GRBSelecao));
    poe(CbbPauta);
    poe(new QLabel(QStringLiteral("Guia"), GRBSelecao));
    poe(CBTipoGuia);
    poe(EdtGuia);
    poe(LblGuiaFiltro);
    poe(new QLabel(QStringLiteral("Destacar última compra acima de"), GRBSelecao));
    poe(CEDias);
    poe(new QLabel(QStringLiteral("dias"), GRBSelecao));
    poe(BtnSelecao);
    connect(CbbSituacao, &QComboBox::activated, this, [this] { BtnConsultaClick(); });
    // The codes chosen last time are kept as dynamic properties of the screen and offered again to
    // the dialog. The button does not run the query: it prepares the condition and moves the focus
    // to the query button.
    connect(BtnSelecao, &QPushButton::clicked, this, [this] {
        mSqlSelecao.clear();
        TFiltro filtro;
        filtro.SetValor(TipoSelecao::Municipio, property("mSelMunicipio").toString());
        filtro.SetValor(TipoSelecao::Estado, property("mSelEstado").toString());
        filtro.SetValor(TipoSelecao::GpoEcon, property("mSelGpoEcon").toString());
        TFrmSelecao sel(this, &filtro, m_dm.Conexao());
        if (Messages::execModal(&sel) == QDialog::Accepted) {
            setProperty("mSelMunicipio", sel.mSelCod(TipoSelecao::Municipio));
            setProperty("mSelEstado", sel.mSelCod(TipoSelecao::Estado));
            setProperty("mSelGpoEcon", sel.mSelCod(TipoSelecao::GpoEcon));
        }
        // The condition is built again even after a cancel. mSqlSelecao was cleared on entry, so
        // without this a cancelled dialog would lose the earlier filter while its codes were still
        // remembered.
        mSqlSelecao = CadClienteRules::CondicaoSelecao(property("mSelMunicipio").toString(),
                                                        property("mSelEstado").toString(),
                                                        property("mSelGpoEcon").toString());
        QFont f = BtnSelecao->font();
        // Bold shows that a selection is active, since the chosen codes can be seen nowhere else
        // on the list page.
        f.setBold(!mSqlSelecao.isEmpty());
        BtnSelecao->setFont(f);
        BtnConsulta->setFocus();
    });

    BtnOutros = new QPushButton(QStringLiteral("F11-Outros"), PnlBotao);
    BtnOutros->setObjectName(QStringLiteral("BtnOutros"));
    BtnOutros->setAutoDefault(false);
    BtnOutros->setProperty("Tag", 11);
    if (auto *lb = qobject_cast<QHBoxLayout *>(PnlBotao->layout()))
        lb->insertWidget(1, BtnOutros);
    PMNBotao1 = new QMenu(this);
    PMNBotao1->setObjectName(QStringLiteral("PMNBotao1"));
    MenCashback = PMNBotao1->addAction(QStringLiteral("Saldo cashback"), this, [this] {
        try {
            // The program's cashback client, given by its composition (TFrmDMFactories).
            const auto &saldo = TFrmDM::Factories().saldoCashbackCliente;
            if (!saldo)
                PDV_SERVICO_AUSENTE("saldo de cashback");
            QApplication::setOverrideCursor(Qt::WaitCursor);
            TParametro p;
            p.Modal = true;
            p.Parametro = saldo(campo("CLI_RAZ"), campo("CLI_INF"));
            QApplication::restoreOverrideCursor();
            // The screen returned by Abre is owned here and deleted when the call comes back. A
            // null result is harmless to delete.
            delete TFormulario::Abre(QStringLiteral("TFrmCadClienteCashback"), p);
        } catch (const std::exception &) {
            QApplication::restoreOverrideCursor();
            Messages::caughtError();
        }
    });
    MenCashback->setObjectName(QStringLiteral("MenCashback"));
    MenBloqueio = PMNBotao1->addAction(QStringLiteral("Bloqueio"), this, &TFrmCadCliente::bloqueio);
    MenBloqueio->setObjectName(QStringLiteral("MenBloqueio"));
    // The occurrences and the financial category are screens of their own, offered once the
    // program has them.
    QAction *ocorr = PMNBotao1->addAction(QStringLiteral("Ocorrências"), this, [this] {
        TParametro p;
        p.Modal = true;
        p.AOwner = this;
        p.Parametro = campo("CLI_TIP");
        p.Parametro2 = campo("CLI_INF");
        delete TFormulario::Abre(QStringLiteral("TFrmCadClienteOcorrencia"), p);
        DBGPesquisa->setFocus();
    });
    ocorr->setObjectName(QStringLiteral("MenOcorrencias"));
    MenOcorrencias = ocorr;
    MenCategoria = PMNBotao1->addAction(QStringLiteral("Categoria financeira atual"), this, [this] {
        SetPaginaPesquisa();
        const int ctf = campo("CLI_CTF").toInt();
        // Null, empty and zero categories all arrive as 0 and end with the message, so the screen
        // below is not opened on a condition that names no category.
        if (ctf == 0) {
            Messages::information(QStringLiteral("Cliente não possui categoria informada!"));
            DBGPesquisa->setFocus();
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TParametro p;
        p.Modal = false;
        p.AOwner = this;
        p.WhereOrigem = QStringLiteral(" where CTF_COD = ") + QString::number(ctf);
        QApplication::restoreOverrideCursor();
        delete TFormulario::Abre(QStringLiteral("TFrmCadCategoriaFinanceira"), p);
        DBGPesquisa->setFocus();
    });
    MenCategoria->setObjectName(QStringLiteral("MenCategoria"));
    // The options are decided again each time the menu opens, because they depend on the settings
    // and on which screens are registered. Bloqueio needs PRS_OFF 'S' and the financial category
    // needs 'N', so those two are not offered together.
    connect(BtnOutros, &QPushButton::clicked, this, [this] {
        SetPaginaPesquisa();
        const auto p = [this](const char *c) { return m_regras->Prop(c); };
        MenBloqueio->setVisible(p("PRS_OFF") == QLatin1String("S"));
        MenCashback->setVisible(p("PRS_PCSB").toInt() > 0);
        MenOcorrencias->setVisible(TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadClienteOcorrencia")));
        MenCategoria->setVisible(p("PRS_OFF") == QLatin1String("N") && p("PRS_LVD") == QLatin1String("S")
                                 && p("PRS_CLC") == QLatin1String("M")
                                 && TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadCategoriaFinanceira")));
        // With no option to offer, the method ends here instead of popping up an empty menu.
        if (!MenBloqueio->isVisible() && !MenOcorrencias->isVisible() && !MenCategoria->isVisible()
            && !MenCashback->isVisible())
            return;
        PMNBotao1->popup(BtnOutros->mapToGlobal(QPoint(0, BtnOutros->height())));
    });

    auto *rodape = new QWidget(TabPesquisa);
    auto *lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(4, 0, 4, 0);
    LblCadastrados = new QLabel(rodape);
    LblCadastrados->setObjectName(QStringLiteral("LblCadastrados"));
    lr->addStretch();
    lr->addWidget(LblCadastrados);
    TabPesquisa->layout()->addWidget(rodape);
}

// The authorized persons live in a dataset of their own, with a provider and five buttons of their
// own. It is tied to the customer by kind and inscription, and its rows are saved one by one,
// apart from the customer's save.
void TFrmCadCliente::montaAniversario()
{
    TabAniversario = new QWidget;
    TabAniversario->setObjectName(QStringLiteral("TabAniversario"));
    PagCliente->addTab(TabAniversario, QStringLiteral("Pessoas autorizadas"));
    CDSAniversario = new TClientDataSet(this);
    CDSAniversario->SetName(QStringLiteral("CDSAniversario"));
    ligaTratamentoErros(*CDSAniversario);
    m_dspAniversario = std::make_unique<TDataSetProvider>(m_dm.Conexao(), CadClienteRules::SQLAutorizados());
    m_dspAniversario->SetTableName(QStringLiteral("CLIENTEANIVERSARIO"));
    // The update finds its row by the key alone, without comparing the other old values. A change
    // made meanwhile at another station does not stop it and is written over in the fields that
    // are sent.
    m_dspAniversario->SetUpdateMode(upWhereKeyOnly);
    // The dataset receives a plain pointer while the unique_ptr member keeps the ownership, so the
    // provider has to live as long as the dataset can still be opened or saved.
    CDSAniversario->SetProvider(m_dspAniversario.get());
    // The new person takes its link from the customer's current row, so kind and inscription must
    // be there first; the page handler below refuses to open this tab without an inscription. If
    // the next code cannot be read, the error is shown and the link is still filled.
    CDSAniversario->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            ds.FieldByName(QStringLiteral("CLA_COD"))->SetAsInteger(m_regras->ProximoCodigoAutorizado());
        } catch (const std::exception &) {
            Messages::caughtError();
        }
        ds.FieldByName(QStringLiteral("CLA_TIP"))->SetAsString(campo("CLI_TIP"));
        ds.FieldByName(QStringLiteral("CLA_INF"))->SetAsString(campo("CLI_INF"));
    };
    auto *lay = new QVBoxLayout(TabAniversario);
    DBGAniversario = new TDBGrid(TabAniversario);
    DBGAniversario->setObjectName(QStringLiteral("DBGAniversario"));
    DBGAniversario->SetDataSource(CDSAniversario);
    DBGAniversario->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(DBGAniversario, 1);
    PnlAniversario = new QWidget(TabAniversario);
    PnlAniversario->setObjectName(QStringLiteral("PnlAniversario"));
    auto *g = new QGridLayout(PnlAniversario);
    g->setContentsMargins(0, 0, 0, 0);
    DBENomeAniversario = EditorLigado(PnlAniversario, CDSAniversario, "DBENomeAniversario", "CLA_RAZ", 50, true);
    g->addWidget(new QLabel(QStringLiteral("Nome"), PnlAniversario), 0, 0);
    g->addWidget(DBENomeAniversario, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Nascimento"), PnlAniversario), 0, 4);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBENascimentoAniversario", "CLA_DTI", 10), 0, 5);
    g->addWidget(new QLabel(QStringLiteral("DDD"), PnlAniversario), 1, 0);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBEDDDAniversario", "CLA_DDD", 2), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Telefone"), PnlAniversario), 1, 2);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBEFoneAniversario", "CLA_FON", 9), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("DDD"), PnlAniversario), 2, 0);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBEDDCAniversario", "CLA_DDC", 2), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Celular"), PnlAniversario), 2, 2);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBECelularAniversario", "CLA_CEL", 9), 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Email"), PnlAniversario), 3, 0);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBEEmailAniversario", "CLA_EMA", 50), 3, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Obs."), PnlAniversario), 4, 0);
    g->addWidget(EditorLigado(PnlAniversario, CDSAniversario, "DBEObsAniversario", "CLA_OBS", 0), 4, 1, 1, 5);
    lay->addWidget(PnlAniversario);
    auto *botoes = new QHBoxLayout;
    const auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, TabAniversario);
        b->setObjectName(QLatin1String(nome));
        // Otherwise Enter in one of the editors could press the button in a dialog, where push
        // buttons become automatic defaults.
        b->setAutoDefault(false);
        return b;
    };
    BtnIncluiAniversario = botao("BtnIncluiAniversario", QStringLiteral("F2-Inclui"));
    BtnAlteraAniversario = botao("BtnAlteraAniversario", QStringLiteral("F3-Altera"));
    BtnExcluiAniversario = botao("BtnExcluiAniversario", QStringLiteral("F4-Exclui"));
    BtnGravaAniversario = botao("BtnGravaAniversario", QStringLiteral("F8-Grava"));
    BtnCancelaAniversario = botao("BtnCancelaAniversario", QStringLiteral("Cancela"));
    botoes->addStretch();
    for (QPushButton *b : {BtnIncluiAniversario, BtnAlteraAniversario, BtnExcluiAniversario, BtnGravaAniversario,
                           BtnCancelaAniversario})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    // The dataset may still be closed, so it is loaded on demand. The second test catches a load
    // that failed and has already shown its error; appending to a closed dataset is avoided that
    // way.
    connect(BtnIncluiAniversario, &QPushButton::clicked, this, [this] {
        if (!CDSAniversario->Active())
            carregaAniversario();
        if (!CDSAniversario->Active())
            return;
        CDSAniversario->Append();
        DBENomeAniversario->setFocus();
    });
    connect(BtnAlteraAniversario, &QPushButton::clicked, this, [this] {
        if (!CDSAniversario->Active() || CDSAniversario->IsEmpty())
            return;
        CDSAniversario->Edit();
        DBENomeAniversario->setFocus();
    });
    connect(BtnExcluiAniversario, &QPushButton::clicked, this, [this] {
        if (!CDSAniversario->Active() || CDSAniversario->IsEmpty()
            || !Messages::confirm(QStringLiteral("Confirma a exclusão?")))
            return;
        try {
            CadastroRules::Exclui(*CDSAniversario);
        } catch (const EAbort &) {
            // A silent abort: the rule that refused the delete has said why.
        }
        habilitaAniversario();
    });
    // The name is tested before the save so that the refusal can put the focus on its box. A save
    // that aborts leaves the row in edit, and habilitaAniversario then keeps the panel open for
    // another try.
    connect(BtnGravaAniversario, &QPushButton::clicked, this, [this] {
        if (!editandoAniversario())
            return;
        if (CDSAniversario->FieldByName(QStringLiteral("CLA_RAZ"))->AsString().trimmed().isEmpty()) {
            Messages::information(QStringLiteral("Favor informar o nome!"));
            DBENomeAniversario->setFocus();
            return;
        }
        try {
            CadastroRules::Grava(*CDSAniversario);
        } catch (const EAbort &) {
            // A silent abort: the rule that refused the save has said why.
        }
        habilitaAniversario();
    });
    // Declining the question leaves the person's row in edit with what was typed.
    connect(BtnCancelaAniversario, &QPushButton::clicked, this, [this] {
        if (editandoAniversario() && Messages::confirm(QStringLiteral("Deseja cancelar?")))
            CadastroRules::Cancela(*CDSAniversario);
        habilitaAniversario();
    });
    connect(CDSAniversario, &TClientDataSet::stateChanged, this, [this] { habilitaAniversario(); });
    connect(PagCliente, &QTabWidget::currentChanged, this, [this](int indice) {
        if (m_carregando)
            return;
        // The persons' tab is not left while a person is typed.
        if (editandoAniversario() && PagCliente->widget(m_abaAnterior) == TabAniversario && indice != m_abaAnterior) {
            // currentChanged arrives after the page has already changed, so leaving is undone by
            // going back. The blocker keeps this return from entering the same handler again, and
            // m_abaAnterior still holds the persons' page because it has not been updated yet.
            const QSignalBlocker b(PagCliente);
            PagCliente->setCurrentIndex(m_abaAnterior);
            return;
        }
        m_abaAnterior = indice;
        if (PagCliente->widget(indice) == TabMidiasSociais) {
            FrameMidiasSociais->inicializaFrame(campo("CLI_INF"));
            return;
        }
        if (PagCliente->widget(indice) != TabAniversario)
            return;
        // The persons are searched by the customer's inscription, so without one there is nothing
        // to load or to link to. Setting the address page runs this handler once more, which also
        // brings m_abaAnterior up to date.
        if (campo("CLI_INF").isEmpty()) {
            Messages::information(QStringLiteral("Favor informar a inscrição!"));
            PagCliente->setCurrentWidget(TabEndereco);
            DBEInscricao->setEnabled(true);
            DBEInscricao->setFocus();
            return;
        }
        carregaAniversario();
    });
    habilitaAniversario();
}

bool TFrmCadCliente::editandoAniversario() const
{
    return CDSAniversario && (CDSAniversario->State() == dsEdit || CDSAniversario->State() == dsInsert);
}

// Reads the persons of the current customer. It closes and reopens the dataset because the
// parameters apply to a new query, and it ends in habilitaAniversario after success and failure
// alike, so the buttons match what was loaded.
void TFrmCadCliente::carregaAniversario()
{
    if (!CDSAniversario->Provider())
        return;
    try {
        CDSAniversario->Close();
        CDSAniversario->ClearParams();
        CDSAniversario->SetParam(QStringLiteral("CLA_TIP"), campo("CLI_TIP"));
        CDSAniversario->SetParam(QStringLiteral("CLA_INF"), campo("CLI_INF"));
        CDSAniversario->Open();
        // The key columns must stay in the statement for saving but mean nothing to the operator.
        // Visibility, labels and the required marks are set after Open because they belong to the
        // field objects, and again on each load.
        for (const char *oculto : {"CLA_COD", "CLA_TIP", "CLA_INF"})
            if (TField *f = CDSAniversario->FindField(QLatin1String(oculto)))
                f->SetVisible(false);
        static const QHash<QString, QString> titulos{{"CLA_RAZ", "Nome"},     {"CLA_DTI", "Nascimento"},
                                                     {"CLA_DDD", "DDD"},      {"CLA_FON", "Telefone"},
                                                     {"CLA_DDC", "DDD"},      {"CLA_CEL", "Celular"},
                                                     {"CLA_EMA", "Email"},    {"CLA_OBS", "Obs."}};
        for (auto it = titulos.cbegin(); it != titulos.cend(); ++it)
            if (TField *f = CDSAniversario->FindField(it.key()))
                f->SetDisplayLabel(it.value());
        for (const char *req : {"CLA_RAZ", "CLA_DTI"})
            if (TField *f = CDSAniversario->FindField(QLatin1String(req)))
                f->SetRequired(true);
        DBGAniversario->SetColumns(GridLayout::ColunasPadrao(*CDSAniversario));
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    habilitaAniversario();
}

// Sets the buttons for three situations. While browsing, the five person buttons are off. While
// the customer is edited, a person can be added, and changed or deleted if there is one. While a
// person is typed, save and cancel of the person are on and those of the customer are off.
void TFrmCadCliente::habilitaAniversario()
{
    const bool pessoa = editandoAniversario();
    const bool cliente = editando();
    const bool tem = CDSAniversario->Active() && !CDSAniversario->IsEmpty();
    PnlAniversario->setVisible(pessoa);
    DBGAniversario->setEnabled(!pessoa);
    BtnIncluiAniversario->setEnabled(cliente && !pessoa);
    BtnAlteraAniversario->setEnabled(cliente && !pessoa && tem);
    BtnExcluiAniversario->setEnabled(cliente && !pessoa && tem);
    BtnGravaAniversario->setEnabled(cliente && pessoa);
    BtnCancelaAniversario->setEnabled(cliente && pessoa);
    // A customer saved in the middle of a person would leave that person's row unfinished, so the
    // header and the customer's buttons are closed until the person is saved or cancelled. When
    // neither is being edited, the customer's buttons are left as they are.
    if (pessoa) {
        BtnGrava->setEnabled(false);
        BtnCancela->setEnabled(false);
        PnlCadastro->setEnabled(false);
    } else if (cliente) {
        BtnGrava->setEnabled(true);
        BtnCancela->setEnabled(true);
        PnlCadastro->setEnabled(true);
    }
}

void TFrmCadCliente::FormCreate()
{
    EdtGuia->clear();
    LblGuiaFiltro->clear();
    // A screen opened with a parameter serves another screen as a picker or editor, and its list
    // is not refiltered by hand.
    GRBSelecao->setEnabled(Parametro.isEmpty());
    BtnConsulta->setEnabled(Parametro.isEmpty());
    const bool supervisor = m_dm.pUsuarioSupervisor;
    const bool gerente = m_dm.pUsuariogerente;
    {
        const TIniFile ini(m_dm.Sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
        CEDias->setValue(ini.ReadInteger(QLatin1String(kSecaoFiltros), QStringLiteral("CEDias.Value"), 0));
        const int pauta = ini.ReadInteger(QLatin1String(kSecaoFiltros), QStringLiteral("CbbPauta.ItemIndex"), 3);
        CbbPauta->setCurrentIndex(pauta >= 0 && pauta < 4 ? pauta : 3);
    }
    const auto p = [this](const char *c) { return m_regras->Prop(c); };
    // Visibility is applied at once, but the right to type is just noted in the "habilitado"
    // property. habilitaRegistro runs on changes of state and reads it from there; a plain
    // setEnabled here would be undone by the next change.
    const auto mostra = [this](const char *coluna, bool visivel, bool habilitado) {
        QWidget *e = m_editores.value(QLatin1String(coluna));
        e->setVisible(visivel);
        e->setProperty("habilitado", habilitado);
        if (auto *r = findChild<QLabel *>(QStringLiteral("Lbl") + e->objectName()))
            r->setVisible(visivel);
    };
    mostra("CLI_LTC", p("PRS_LVD") == QLatin1String("S") && p("PRS_CLC") == QLatin1String("L"),
           p("PRS_PALC") != QLatin1String("N"));
    // Both consignment limits depend on PRS_UEC, each with a switch of its own. CLI_LRA can also
    // be shown without being open for typing, namely when PRS_OFF is not 'S'.
    const bool lrc = p("PRS_LCPC") == QLatin1String("S") && p("PRS_UEC") == QLatin1String("S");
    const bool lra = p("PRS_LRAC") == QLatin1String("S") && p("PRS_UEC") == QLatin1String("S");
    mostra("CLI_LRC", lrc, true);
    mostra("CLI_LRA", lra, lra && p("PRS_OFF") == QLatin1String("S"));
    mostra("CLI_DPV", opcaoInstalacaoCliente(m_dm.Sistema(), QStringLiteral("OpcaoDescontoVendaCliente")), true);
    // With the switch off everybody may type the observations. With it on, others than the manager
    // still see them but cannot change them.
    const bool obsGerente = opcaoInstalacaoCliente(m_dm.Sistema(), QStringLiteral("OpcaoObservacaoSomenteGerente"));
    mostra("CLI_OB1", true, !obsGerente || gerente);
    mostra("CLI_OB2", true, !obsGerente || gerente);
    ChkComissaoShopping->setVisible(gerente && (p("PRS_UTDS") == QLatin1String("1") || p("PRS_UTDS") == QLatin1String("3")));
    DBEGuia->setProperty("habilitado", p("PRS_GUI") != QLatin1String("N"));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("BtnGuia")))
        b->setEnabled(p("PRS_GUI") != QLatin1String("N"));

    // mSQLSelectEntrada keeps the bare select, to which BtnConsultaClick adds its own conditions
    // later. SQLCadastro is set before the base method runs, so that the list opens with this
    // statement; the first list leaves out rows with a CLI_DTF.
    mSQLSelectEntrada = CadClienteRules::SQLLista();
    SQLCadastro = mSQLSelectEntrada + QStringLiteral(" where CLI.CLI_DTF IS NULL ");
    TFrmCadastro::FormCreate();
    // The context menu belongs to the base and may be absent. The entry shows for everybody, but a
    // supervisor alone can use it.
    if (PopTela) {
        MenCamposObrigatorios = PopTela->addAction(QStringLiteral("Campos Obrigatórios"), this,
                                                   &TFrmCadCliente::ConfiguraCamposObrigatorios);
        MenCamposObrigatorios->setObjectName(QStringLiteral("MenCamposObrigatorios"));
        MenCamposObrigatorios->setEnabled(supervisor);
    }
    static const QHash<QString, QString> titulos{
        {"CLI_TIP", "Tipo"},          {"CLI_INF", "Inscrição"},       {"CLI_RAZ", "Razão social"},
        {"CLI_INE", "Insc. est / RG."}, {"CLI_MUN", "Cód. município"}, {"CLI_DDD", "DDD"},
        {"CLI_FON", "Fone"},          {"CLI_BLQ", "Bloqueado"},       {"MUN_NOM", "Município"},
        {"MUN_EST", "Estado"},        {"GUI_RAZ", "Guia"},            {"CLI_DUC", "Última compra"},
        {"CLI_EMA", "Email"},         {"TIPO", "Pauta"},              {"CLI_PAT", "Pauta"},
        {"EPT_NOM", "Pauta nome"}};
    if (CDSCadastro->Active()) {
        // These columns are read through campo() and by the save but are not meant for the grid.
        // reabreLista hides the same set again after reopening, so a change here has to be made
        // there too.
        for (const char *oculto : {"CLI_ICM", "CLI_TPG", "CLI_ING", "GUI_CTD", "CLI_PAS", "CLI_CTF", "CLI_ICF",
                                   "CLI_BLM", "CLI_PTA"})
            if (TField *f = CDSCadastro->FindField(QLatin1String(oculto)))
                f->SetVisible(false);
        for (auto it = titulos.cbegin(); it != titulos.cend(); ++it)
            if (TField *f = CDSCadastro->FindField(it.key()))
                f->SetDisplayLabel(it.value());
        if (TField *f = CDSCadastro->FindField(QStringLiteral("CLI_DDD")))
            f->SetEditMask(QStringLiteral("(99)"));
        DBGPesquisa->SetColumns(GridLayout::ColunasPadrao(*CDSCadastro));
    }
    PagCliente->setCurrentWidget(TabEndereco);
    habilitaRegistro();
    // Red serves when the settings are not open, lack the column or hold a null; otherwise the
    // stored colour number is converted.
    QColor cor = Qt::red;
    if (const TField *f =
            m_dm.QryPropriedade().Active() ? m_dm.QryPropriedade().FindField(QStringLiteral("PRS_CSE")) : nullptr;
        f && !f->IsNull())
        cor = TFrmlibFormZelto::CorDelphi(f->AsLargeInt());
    // Called by the grid for each line it paints. An invalid QColor means no colour of its own for
    // that line. The number of days is read from the box at that moment, so it needs no copy here.
    DBGPesquisa->CorTextoLinha = [this, cor](const TClientDataSet &ds, int linha) {
        const TField *f = ds.FindField(QStringLiteral("CLI_DUC"));
        if (!f || !CadClienteRules::DestacaUltimaCompra(ds.valueAt(linha, f->Index()).toDate(), CEDias->value(),
                                                         Relogio::hoje()))
            return QColor();
        return cor;
    };
    // A new number of days changes no data, so nothing would repaint the grid by itself. This asks
    // for a repaint and the colours are worked out again.
    connect(CEDias, &QSpinBox::valueChanged, DBGPesquisa->viewport(), qOverload<>(&QWidget::update));
}

// The search by parameter waits for the base to have shown the screen, because it asks whether the
// button panel is visible before it offers a new row.
void TFrmCadCliente::FormShow()
{
    TFrmCadastro::FormShow();
    posicionaParametro();
}

void TFrmCadCliente::FormClose()
{
    // The station keeps the days of the highlighting and the price-list kind of the list.
    TIniFile ini(m_dm.Sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"));
    ini.WriteInteger(QLatin1String(kSecaoFiltros), QStringLiteral("CEDias.Value"), CEDias->value());
    ini.WriteInteger(QLatin1String(kSecaoFiltros), QStringLiteral("CbbPauta.ItemIndex"), CbbPauta->currentIndex());
    TFrmCadastro::FormClose();
}

// Places the list on the text handed over in Parametro2. It tries the digits as the beginning of
// an inscription, then a complete CPF or CNPJ outside the current list, then the beginning of the
// name. An unknown but valid number starts a new customer, and a search that finds nothing ends on
// the first row.
void TFrmCadCliente::posicionaParametro()
{
    const QString busca = Parametro2.trimmed();
    if (busca.isEmpty() || !CDSCadastro->Active())
        return;
    const QString digitos = digitosTela(busca);
    bool achou = false;
    // A plain walk over the loaded rows: "123" stops at the first inscription beginning with 123.
    // A text without digits skips this and leaves achou false.
    if (!digitos.isEmpty()) {
        CDSCadastro->First();
        while (!CDSCadastro->Eof()) {
            if (campo("CLI_INF").startsWith(digitos)) {
                achou = true;
                break;
            }
            CDSCadastro->Next();
        }
    }
    if (!achou) {
        // The length decides the kind before the check digits are tested: 11 digits can be a CPF,
        // 14 a CNPJ. Another length is neither and goes on to the search by name.
        const bool cpf = digitos.size() == 11 && ValidarCPF(digitos);
        const bool cnpj = digitos.size() == 14 && ValidarCNPJ(digitos);
        // An inactive customer is registered all the same: the list then shows both kinds.
        if ((cpf || cnpj) && !m_regras->RazaoCliente(cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), digitos).isEmpty()) {
            // Index 2 is "Ambos". The list is read again with it, since the first list may have
            // left this customer out.
            CbbTpSituacao->setCurrentIndex(2);
            BtnConsultaClick();
            achou = CDSCadastro->Locate(QStringLiteral("CLI_INF"), digitos);
        }
        // A new row is offered to those who could also press the button themselves: it must be
        // enabled and its panel visible.
        if (!achou && (cpf || cnpj) && BtnInclui->isEnabled() && PnlBotao->isVisible()) {
            BtnInclui->click();
            poeCampo("CLI_TIP", cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
            poeCampo("CLI_INF", digitos);
            // A CNPJ starts as an ICMS contributor and not as a final consumer. A CPF starts as a
            // final consumer, and its contributor field keeps what the new row gave it.
            if (cnpj) {
                poeCampo("CLI_ICM", QStringLiteral("S"));
                poeCampo("CLI_ICF", QStringLiteral("0"));
            } else {
                poeCampo("CLI_ICF", QStringLiteral("1"));
            }
            // Setting fields moves no row: the kind, its labels and combos are shown here.
            atualizaRotulos();
            DBEInsEst->setFocus();
            return;
        }
        if (!achou && !cpf && !cnpj) {
            CDSCadastro->First();
            while (!CDSCadastro->Eof()) {
                if (campo("CLI_RAZ").startsWith(busca, Qt::CaseInsensitive)) {
                    achou = true;
                    break;
                }
                CDSCadastro->Next();
            }
        }
        if (!achou)
            CDSCadastro->First();
    }
    // "A" as the third parameter asks for the found row to be opened for change. It goes through
    // the button, so the checks of BtnAlteraClick apply.
    if (achou && Parametro3 == QLatin1String("A") && BtnAltera->isEnabled())
        BtnAltera->click();
}

// Shows the current row in what is not bound to the dataset: captions that depend on the kind,
// combos, names of codes and the masked inscription. It writes no field, so it can run after a
// signal as well as after poeCampo, which by itself does not refresh these.
void TFrmCadCliente::atualizaRotulos()
{
    const QString tipo = campo("CLI_TIP");
    LblRazao->setText(tipo == QLatin1String("CPF") ? QStringLiteral("Nome") : QStringLiteral("Razão Social"));
    if (LblFundacao)
        LblFundacao->setText(tipo == QLatin1String("CPF") ? QStringLiteral("Nascimento") : QStringLiteral("Fundação"));
    // "RG" appears for a customer that is neither an ICMS contributor nor a CNPJ. A CPF with 'N'
    // shows RG, a CPF with 'S' shows I.E., and a CNPJ shows I.E. in both cases.
    LblInscricao->setText(campo("CLI_ICM") != QLatin1String("S") && tipo != QLatin1String("CNPJ") ? QStringLiteral("RG")
                                                                                                  : QStringLiteral("I.E."));
    {
        // The signals are held back so that showing a value is not taken for a choice. A value the
        // combo does not have gives index -1, which leaves it blank instead of keeping that of the
        // previous row.
        const QSignalBlocker b1(DBCTipo), b2(DBCContribuinte), b3(DBCConsumidor), b4(DBCTipoGuia);
        DBCTipo->setCurrentIndex(DBCTipo->findText(tipo));
        DBCContribuinte->setCurrentIndex(DBCContribuinte->findData(campo("CLI_ICM")));
        DBCConsumidor->setCurrentIndex(DBCConsumidor->findData(campo("CLI_ICF")));
        DBCTipoGuia->setCurrentIndex(DBCTipoGuia->findText(campo("CLI_TPG")));
    }
    // The inscription shows its mask while it is not being typed.
    if (focusWidget() != DBEInscricao && !DBEInscricao->hasFocus() && !m_saindo) {
        const QString inf = campo("CLI_INF");
        const QSignalBlocker b(DBEInscricao);
        // The mask is put on when the length fits the kind: 11 digits for CPF, 14 for CNPJ. A half
        // typed or foreign inscription is shown as it is. The blocker above keeps the masked text
        // from being reported as an edit, so the field holds the plain value.
        const bool completa = (tipo == QLatin1String("CPF") && inf.size() == 11)
                              || (tipo == QLatin1String("CNPJ") && inf.size() == 14);
        DBEInscricao->setText(completa ? MascaraCPFCNPJ(inf, tipo) : inf);
    }
    LblMunicipio->setText(campo("MUN_NOM"));
    LblEstado->setText(campo("MUN_EST"));
    LblGuia->setText(campo("GUI_RAZ"));
    LblPauta->setText(campo("EPT_NOM"));
    const QString duc = campo("CLI_DUC");
    LblUltimaCompra->setText(duc.isEmpty() ? QString() : QStringLiteral("Última compra: ") + duc);
    LblCadastrados->setText(QStringLiteral("Clientes cadastrados: ")
                            + FormatFloat(QStringLiteral(",0"), double(CDSCadastro->Active() ? CDSCadastro->RecordCount() : 0)));
}

// Opens and closes the screen according to the dataset's state. habilitaAniversario must come
// after the header is enabled, because it closes the header again while a person is being typed.
void TFrmCadCliente::habilitaRegistro()
{
    const bool ed = editando();
    PnlCadastro->setEnabled(ed);
    for (QWidget *aba : {TabEndereco, TabOutras, TabOutras1, TabEntrega, TabReferenciasComerciais})
        aba->setEnabled(ed);
    if (CDSAniversario)
        habilitaAniversario();
    // An editor without the "habilitado" property counts as enabled. The tabs are closed as a
    // whole while browsing, so enabling an editor here does not open it to typing until its tab is
    // open too.
    for (auto it = m_editores.cbegin(); it != m_editores.cend(); ++it) {
        const QVariant h = it.value()->property("habilitado");
        it.value()->setEnabled(!h.isValid() || h.toBool());
    }
    DBEGuia->setEnabled(DBEGuia->property("habilitado").toBool() || !DBEGuia->property("habilitado").isValid());
    const bool browse = CDSCadastro->State() == dsBrowse;
    const bool temLinha = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    BtnOutros->setEnabled(browse && PnlBotao->isVisible() && temLinha && GRBSelecao->property("Tag").toInt() == 0);
    if (MenBloqueio)
        MenBloqueio->setEnabled(browse && temLinha);
}

// Reads an editor as the value to be checked or stored, not as it is displayed: a postal code
// loses its hyphen and an empty date mask, which reads "//", becomes an empty text. A date typed
// in part is returned as it stands. An unknown column gives an empty string.
QString TFrmCadCliente::TextoEditor(const QString &coluna) const
{
    QWidget *w = m_editores.value(coluna);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const CampoCliente *c = CadClienteRules::Campo(coluna);
        if (c && c->tipo == TipoCampoCliente::Mascara)
            return digitosTela(e->text());
        if (c && c->tipo == TipoCampoCliente::Data)
            return e->text() == QLatin1String("//") ? QString() : e->text();
        return e->text();
    }
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return {};
}

// setText does not emit textEdited, so the conversion to upper or lower case does not run here and
// callers convert the text themselves where it matters. A postal code can be given as bare digits,
// since the input mask puts the hyphen in.
void TFrmCadCliente::PoeTexto(const QString &coluna, const QString &texto)
{
    QWidget *w = m_editores.value(coluna);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(texto);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(texto);
}

// Empties what the dataset does not clear by itself. mCep and mMun go too, which is why
// BtnAlteraClick takes the originals after calling this and not before.
void TFrmCadCliente::limpaEditores(bool novo)
{
    for (auto it = m_editores.cbegin(); it != m_editores.cend(); ++it)
        PoeTexto(it.key(), QString());
    CbbSexo->setCurrentIndex(0);
    CbbEstadoCivil->setCurrentIndex(0);
    if (novo) {
        // The values of a new customer. The delivery country starts as 1 and closed; the property
        // is set along with the state so that the next habilitaRegistro does not open it again.
        ChkComissaoShopping->setChecked(true);
        PoeTexto(QStringLiteral("CLI_NCF"), QStringLiteral("0"));
        PoeTexto(QStringLiteral("CLI_DTC"), Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy")));
        CbbTipoEntrega->setCurrentIndex(0);
        PoeTexto(QStringLiteral("CLI_EPA"), QStringLiteral("1"));
        Editor(QStringLiteral("CLI_EPA"))->setProperty("habilitado", false);
        Editor(QStringLiteral("CLI_EPA"))->setEnabled(false);
    }
    for (QLabel *l : {LblFuncionario, LblTransportadora, LblGrupo, LblFilial, LblMunEntrega, LblEstEntrega})
        l->clear();
    mCep.clear();
    mMun = 0;
}

// Reads the whole customer by kind and inscription and spreads it over the tab editors. When the
// read fails or finds nothing it returns before touching them or raising m_carregando, so the flag
// cannot be left on by those paths.
void TFrmCadCliente::CarregaDadosCliente()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    QMap<QString, QVariant> r;
    try {
        r = m_regras->Carrega(campo("CLI_TIP"), campo("CLI_INF"));
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (r.isEmpty())
        return;
    m_carregando = true;
    for (const CampoCliente &c : CadClienteRules::Campos()) {
        const QVariant v = r.value(QLatin1String(c.coluna));
        QString t;
        // The text form depends on the kind of column: an invalid or null date becomes empty,
        // money is formatted with two decimals, and the rest is trimmed text.
        switch (c.tipo) {
        case TipoCampoCliente::Data:
            t = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
            break;
        case TipoCampoCliente::Moeda:
            t = textoMoeda(v);
            break;
        default:
            t = v.isNull() ? QString() : v.toString().trimmed();
        }
        PoeTexto(QLatin1String(c.coluna), t);
    }
    const QString sexo = r.value(QStringLiteral("CLI_SEX")).toString().trimmed();
    // 'N' and an empty value show the first item and 'M' the second; what remains shows the third.
    CbbSexo->setCurrentIndex(sexo == QLatin1String("N") || sexo.isEmpty() ? 0 : sexo == QLatin1String("M") ? 1 : 2);
    // A letter the combo does not know leaves it unchanged, so it matters that BtnAlteraClick has
    // reset it just before.
    const int esc = CbbEstadoCivil->findData(r.value(QStringLiteral("CLI_ESC")).toString().trimmed());
    if (esc >= 0)
        CbbEstadoCivil->setCurrentIndex(esc);
    ChkComissaoShopping->setChecked(r.value(QStringLiteral("CLI_GCS")).toString().trimmed() == QLatin1String("S"));
    LblFuncionario->setText(r.value(QStringLiteral("FUN_NOM")).toString().trimmed());
    // A code below 1 stands for no group: the editor is emptied so that it does not show a 0. The
    // carrier below is treated in the same way.
    if (r.value(QStringLiteral("CLI_GRC")).toInt() < 1) {
        PoeTexto(QStringLiteral("CLI_GRC"), QString());
        LblGrupo->clear();
    } else {
        LblGrupo->setText(r.value(QStringLiteral("GRC_DES")).toString().trimmed());
    }
    // In this result MUN_NOM and MUN_EST are shown as the delivery city, while the same names in
    // CDSCadastro feed the city of the header. The two must not be mixed up.
    LblMunEntrega->setText(r.value(QStringLiteral("MUN_NOM")).toString().trimmed());
    LblEstEntrega->setText(r.value(QStringLiteral("MUN_EST")).toString().trimmed());
    if (r.value(QStringLiteral("CLI_TSP")).toInt() > 0) {
        LblTransportadora->setText(r.value(QStringLiteral("TSP_RAZ")).toString().trimmed());
    } else {
        PoeTexto(QStringLiteral("CLI_TSP"), QString());
        LblTransportadora->clear();
    }
    LblFilial->setText(r.value(QStringLiteral("FILIAL")).toString());
    // The length of the delivery inscription tells its kind: 14 digits are a CNPJ. Everything
    // else, an empty one included, is shown as CPF.
    CbbTipoEntrega->setCurrentIndex(r.value(QStringLiteral("CLI_ECN")).toString().trimmed().size() == 14 ? 0 : 1);
    // Called directly because currentIndexChanged stays silent when the index does not change.
    tipoEntrega();
    const bool estrangeira = LblEstEntrega->text() == QLatin1String("EX");
    // The delivery country can be typed for a foreign address alone, that is, when the state is
    // "EX". The property has to be set before habilitaRegistro below, which applies it.
    m_editores.value(QStringLiteral("CLI_EPA"))->setProperty("habilitado", estrangeira);
    if (QWidget *r2 = findChild<QLabel *>(QStringLiteral("LblEdtPaisEntrega")))
        r2->setEnabled(estrangeira);
    habilitaRegistro();
    m_carregando = false;
    if (PagCliente->currentWidget() == TabAniversario)
        carregaAniversario();
}

void TFrmCadCliente::tipoEntrega()
{
    const bool cnpj = CbbTipoEntrega->currentIndex() == 0;
    if (auto *l = findChild<QLabel *>(QStringLiteral("LblEdtRazaoEntrega")))
        l->setText(cnpj ? QStringLiteral("Razão social") : QStringLiteral("Nome"));
    if (auto *l = findChild<QLabel *>(QStringLiteral("LblEdtInsEstEntrega")))
        l->setText(cnpj ? QStringLiteral("Insc. estadual") : QStringLiteral("RG"));
}

// Brings the editor with this object name to the operator. A header editor is on no page, so the
// walk up its parents ends without changing the tab.
void TFrmCadCliente::foca(const QString &controle)
{
    QWidget *w = findChild<QWidget *>(controle);
    if (!w)
        return;
    // The tab that holds the editor comes forward first.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (PagCliente->indexOf(p) >= 0) {
            PagCliente->setCurrentWidget(p);
            break;
        }
    }
    // A disabled widget cannot take the focus, and a refusal may name an editor that is closed at
    // the moment.
    if (!w->isEnabled())
        w->setEnabled(true);
    w->setFocus();
}

// Shows a refusal of the rules as an error or as information. An empty text shows no box and just
// moves the focus; an empty focus name leaves it where it is.
void TFrmCadCliente::recusa(const RecusaCadastro &r)
{
    if (r.erro)
        Messages::error(r.texto);
    else if (!r.texto.isEmpty())
        Messages::information(r.texto);
    if (!r.foco.isEmpty())
        foca(r.foco);
}

// --- mandatory fields ---

void TFrmCadCliente::MarcaCamposObrigatoriosCliente(const QString &modo)
{
    // With "M" the empty mandatory editors get a red frame; another value just takes the frames
    // away. Nothing happens when the installation does not use mandatory fields.
    if (!m_regras->ObrigatoriosLigados())
        return;
    // The old frames go first in both modes, recognized by the beginning of their object name.
    // Repeated calls therefore do not pile frames up, and an editor filled in the meantime loses
    // its own.
    for (QFrame *f : findChildren<QFrame *>())
        if (f->objectName().startsWith(QLatin1String("BRDZELTO")))
            delete f;
    if (modo != QLatin1String("M"))
        return;
    QList<CampoObrigatorio> lista;
    try {
        lista = m_regras->CamposObrigatorios();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    for (const CampoObrigatorio &c : lista) {
        if (!c.OBRIG)
            continue;
        QWidget *w = findChild<QWidget *>(c.CAMPO);
        if (!w || !w->parentWidget())
            continue;
        // A column outside the tab table belongs to the header. Its text is read from the line
        // edit itself and judged as a TipoCampoCliente::Banco value, just as in
        // ValidaCamposObrigatorios.
        const CampoCliente *cc = CadClienteRules::Campo(c.CODIGO);
        const QString texto = cc ? TextoEditor(c.CODIGO) : qobject_cast<QLineEdit *>(w)->text();
        if (!CadClienteRules::Vazio(cc ? cc->tipo : TipoCampoCliente::Banco, texto))
            continue;
        // The frame is a sibling of the editor, so it can use the same coordinates, one pixel
        // larger on each side. It is lowered behind the editor and lets the mouse through, which
        // keeps the editor fully usable.
        auto *moldura = new QFrame(w->parentWidget());
        moldura->setObjectName(QStringLiteral("BRDZELTO") + w->objectName());
        moldura->setFrameShape(QFrame::Box);
        moldura->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #ff0000; }"));
        moldura->setAttribute(Qt::WA_TransparentForMouseEvents);
        moldura->setGeometry(w->geometry().adjusted(-1, -1, 1, 1));
        moldura->show();
        moldura->lower();
    }
}

// True lets the save go on. When the list of mandatory fields cannot be read the save is refused,
// since nothing could be checked.
bool TFrmCadCliente::ValidaCamposObrigatorios()
{
    if (!m_regras->ObrigatoriosLigados())
        return true;
    Recusa r;
    try {
        const QList<CampoObrigatorio> lista = m_regras->CamposObrigatorios();
        // The rules know controls by name and not as widgets, so they get two functions: one for
        // the text and one for the kind of the column. The tab editors are searched first, then
        // the line edits of the header; an unknown name counts as empty.
        r = CadClienteRules::ValidaObrigatorios(
            lista,
            [this](const QString &controle) {
                for (auto it = m_editores.cbegin(); it != m_editores.cend(); ++it)
                    if (it.value()->objectName() == controle)
                        return TextoEditor(it.key());
                auto *e = findChild<QLineEdit *>(controle);
                return e ? e->text() : QString();
            },
            [this](const QString &controle) {
                for (auto it = m_editores.cbegin(); it != m_editores.cend(); ++it)
                    if (it.value()->objectName() == controle)
                        return CadClienteRules::Campo(it.key())->tipo;
                return TipoCampoCliente::Banco;
            });
    } catch (const std::exception &) {
        Messages::caughtError();
        return false;
    }
    if (!r)
        return true;
    recusa(*r);
    return false;
}

void TFrmCadCliente::ConfiguraCamposObrigatorios()
{
    QList<CampoObrigatorio> lista;
    try {
        lista = m_regras->CamposObrigatorios();
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // Declared before the screen that receives its address, so it is destroyed after that screen.
    // The operator's marks come back in this dataset and are stored below if the dialog was
    // accepted.
    TClientDataSet campos;
    campos.SetName(QStringLiteral("CDSCampos"));
    CadClienteCamposObrigatoriosRules::Monta(campos, lista);
    TParametroCamposObrigatorios p;
    p.AOwner = this;
    p.Modal = true;
    p.CDSCampos = &campos;
    std::unique_ptr<QWidget> tela(TFormulario::Abre(QStringLiteral("TFrmCadClienteCamposObrigatorios"), p));
    auto *picker = qobject_cast<QDialog *>(tela.get());
    if (!picker || picker->result() != QDialog::Accepted)
        return;
    try {
        m_regras->GravaCamposObrigatorios(
            CadClienteRules::TextoTelObg(CadClienteCamposObrigatoriosRules::Marcados(campos, lista)));
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Run after a table editor or the guide box has been left: the frames are drawn again for the
// current contents, so a box just filled loses its mark and one just emptied gets it.
void TFrmCadCliente::SaidaComponente()
{
    if (!editando())
        return;
    MarcaCamposObrigatoriosCliente(QStringLiteral("D"));
    MarcaCamposObrigatoriosCliente(QStringLiteral("M"));
}

// --- include, alter, delete, save, cancel ---

void TFrmCadCliente::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The base method may have ended without a new row; the editors must then keep the customer
    // they show.
    if (!insere())
        return;
    PagCliente->setCurrentWidget(TabEndereco);
    limpaEditores(true);
    // With no accepted inscription, the first one typed cannot pass BtnGravaClick without having
    // gone through saiInscricao.
    m_inscricaoAceita.clear();
    DBEInscricao->setEnabled(true);
    DBEInscricao->setFocus();
    MarcaCamposObrigatoriosCliente(QStringLiteral("M"));
}

// Opens the current customer for change once ChecaAltera agrees. The editors are emptied and
// loaded afresh before the base method puts the dataset into edit, so typing starts from the
// stored values and not from what the tabs last showed.
void TFrmCadCliente::BtnAlteraClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    Recusa r;
    try {
        r = m_regras->ChecaAltera(campo("CLI_TIP"), campo("CLI_INF"));
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (r) {
        Messages::information(r->texto);
        if (PagPrincipal->currentWidget() == TabCadastro)
            SetPaginaPesquisa();
        return;
    }
    const bool gcs = ChkComissaoShopping->isChecked();
    limpaEditores(false);
    ChkComissaoShopping->setChecked(gcs);
    CarregaDadosCliente();
    TFrmCadastro::BtnAlteraClick();
    if (!editando())
        return;
    MarcaCamposObrigatoriosCliente(QStringLiteral("M"));
    // The originals of the row. Grava receives mTipo and mInf beside the new values, saiInscricao
    // restores them after a refusal, and mCep and mMun let ChecaGravacao compare the address with
    // what was stored before.
    mTipo = campo("CLI_TIP");
    mInf = campo("CLI_INF");
    // The stored inscription counts as accepted, so saving without touching it does not run its
    // check again.
    m_inscricaoAceita = mInf;
    mCep = TextoEditor(QStringLiteral("CLI_CEP"));
    mMun = campo("CLI_MUN").toInt();
    PagCliente->setCurrentWidget(TabEndereco);
    // The inscription of a CPF or CNPJ customer is closed during a change; a foreign one can still
    // be corrected.
    DBEInscricao->setEnabled(mTipo == QLatin1String("EX"));
    DBERazao->setFocus();
}

// The rules are asked before the base deletes, so a customer they want to keep is refused with
// their text and the row stays untouched.
void TFrmCadCliente::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    Recusa r;
    try {
        r = m_regras->ChecaExclui(campo("CLI_TIP"), campo("CLI_INF"));
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (r) {
        Messages::information(r->texto);
        return;
    }
    TFrmCadastro::BtnExcluiClick();
}

void TFrmCadCliente::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    MarcaCamposObrigatoriosCliente(QStringLiteral("D"));
    // Still in edit here means that the cancel did not go through, and the operator goes back to
    // the name. Back in browse, the tab editors are loaded again, because cancelling the dataset
    // does not undo what was typed in them.
    if (CDSCadastro->State() == dsEdit && DBERazao->isEnabled())
        DBERazao->setFocus();
    if (CDSCadastro->State() == dsBrowse)
        CarregaDadosCliente();
}

void TFrmCadCliente::BtnMostraClick()
{
    TFrmCadastro::BtnMostraClick();
    PagCliente->setCurrentWidget(TabEndereco);
    CarregaDadosCliente();
}

void TFrmCadCliente::BtnGravaClick()
{
    if (!editando())
        return;
    // The inscription's own check runs again: a click on the button may follow an exit that
    // refused, and a key may come before the exit was seen.
    if (!DBEInscricao->text().trimmed().isEmpty() && soDigitos(DBEInscricao->text()) != m_inscricaoAceita) {
        // saiInscricao may show boxes and move the focus. The flag keeps eventFilter from treating
        // that as leaving an editor and starting a second check.
        m_saindo = true;
        const bool aceita = saiInscricao();
        m_saindo = false;
        if (!aceita)
            return;
    }
    // Collects for the rules the header values from the dataset and the rest from the tab editors.
    // The order of the steps from here on counts: general checks, mandatory fields, fill-in
    // values, save.
    DadosGravacaoCliente d;
    d.insere = insere();
    d.tipo = campo("CLI_TIP");
    // If the box was emptied, the dataset may still hold the last accepted inscription. The empty
    // text is passed on so that the rules see what the operator sees.
    d.inscricao = DBEInscricao->text().trimmed().isEmpty() ? QString() : campo("CLI_INF");
    d.razao = campo("CLI_RAZ");
    d.icm = campo("CLI_ICM");
    d.icf = campo("CLI_ICF");
    d.ine = campo("CLI_INE");
    d.municipio = campo("CLI_MUN").toInt();
    d.pais = campo("CLI_PAS").toInt();
    d.suframa = TextoEditor(QStringLiteral("CLI_ISF"));
    d.cep = TextoEditor(QStringLiteral("CLI_CEP"));
    d.cepOriginal = mCep;
    // A new customer has no earlier city, so 0 goes instead of what mMun holds.
    d.municipioOriginal = d.insere ? 0 : mMun;
    try {
        if (const Recusa r = m_regras->ChecaGravacao(d)) {
            recusa(*r);
            return;
        }
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!ValidaCamposObrigatorios())
        return;
    MarcaCamposObrigatoriosCliente(QStringLiteral("D"));
    // The zeros and the dot fill an empty postal code and street. They are put in after
    // ValidaCamposObrigatorios, otherwise they would satisfy the test for a mandatory field that
    // the operator left empty.
    if (TextoEditor(QStringLiteral("CLI_CEP")).isEmpty())
        PoeTexto(QStringLiteral("CLI_CEP"), QStringLiteral("00000000"));
    if (TextoEditor(QStringLiteral("CLI_END")).trimmed().isEmpty())
        PoeTexto(QStringLiteral("CLI_END"), QStringLiteral("."));
    // eventFilter refuses an apostrophe typed in the references, but a pasted text does not pass
    // through it. Here it becomes a space and the whole text goes to upper case.
    PoeTexto(QStringLiteral("CLI_RFC"), TextoEditor(QStringLiteral("CLI_RFC")).replace(QLatin1Char('\''), QLatin1Char(' ')).toUpper());

    // The header part of the row. A null field stays null and is not turned into an empty text; a
    // column the list does not have is left out of the map.
    QMap<QString, QVariant> lista;
    for (const char *c : {"CLI_TIP", "CLI_INF", "CLI_RAZ", "CLI_INE", "CLI_MUN", "CLI_PAS", "CLI_DDD", "CLI_FON",
                          "CLI_BLQ", "CLI_ICM", "CLI_TPG", "CLI_ING", "CLI_PTA", "CLI_ICF", "CLI_CTF", "CLI_BLM",
                          "CLI_PAT"})
        if (TField *f = CDSCadastro->FindField(QLatin1String(c)))
            lista.insert(QLatin1String(c), f->IsNull() ? QVariant() : QVariant(f->AsString().trimmed()));
    // These four codes travel as numbers: "12" becomes 12. A null one is skipped, because toInt
    // would turn it into 0 and store a code where there was none.
    for (const char *c : {"CLI_MUN", "CLI_PAS", "CLI_CTF", "CLI_PAT"})
        if (!lista.value(QLatin1String(c)).isNull())
            lista.insert(QLatin1String(c), lista.value(QLatin1String(c)).toInt());
    QMap<QString, QString> editores;
    for (const CampoCliente &c : CadClienteRules::Campos())
        editores.insert(QLatin1String(c.coluna), TextoEditor(QLatin1String(c.coluna)));
    // The combos and the check box are not in the table of editors, so their letters are added by
    // hand.
    editores.insert(QStringLiteral("CLI_SEX"), CbbSexo->currentData().toString());
    editores.insert(QStringLiteral("CLI_ESC"), CbbEstadoCivil->currentData().toString());
    editores.insert(QStringLiteral("CLI_GCS"), ChkComissaoShopping->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    QString inf = campo("CLI_INF");
    try {
        // Grava returns the inscription it stored. If it differs from the one on the screen, the
        // operator is told both, and the list is placed on the stored one, as the other would not
        // find the new customer.
        const QString gravada = m_regras->Grava(insere(), lista, editores, mTipo, mInf, Relogio::agora());
        if (!gravada.isEmpty() && gravada != inf.trimmed()) {
            Messages::information(QStringLiteral("O código %1 foi utilizado em outro caixa! Cliente gravado com o "
                                                 "código %2.")
                                      .arg(inf.trimmed(), gravada));
            inf = gravada;
        }
    } catch (const std::exception &) {
        // The input stays for another try.
        Messages::caughtError(QStringLiteral("Clientes"));
        return;
    }
    // The rules have already written the customer, so the dataset's own pending change is dropped
    // and not posted. The list is then read again to show the stored row.
    CDSCadastro->Cancel();
    reabreLista(inf);
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
    SetPaginaPesquisa();
    DSCadastroStateChange();
}

// Runs SQLCadastro again and, when an inscription is given, returns to that row. The wait cursor
// is taken back on both ways out, and on the error path before the box, so that the message does
// not appear under it.
void TFrmCadCliente::reabreLista(const QString &inscricao)
{
    if (!DspCadastro)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DspCadastro->SetSQL(SQLCadastro);
        CDSCadastro->Close();
        CDSCadastro->Open();
        if (CDSCadastro->Active())
            for (const char *oculto : {"CLI_ICM", "CLI_TPG", "CLI_ING", "GUI_CTD", "CLI_PAS", "CLI_CTF", "CLI_ICF",
                                       "CLI_BLM", "CLI_PTA"})
                if (TField *f = CDSCadastro->FindField(QLatin1String(oculto)))
                    f->SetVisible(false);
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!inscricao.isEmpty())
        CDSCadastro->Locate(QStringLiteral("CLI_INF"), inscricao);
    atualizaRotulos();
}

// The statement is put together from the bare select each time, so conditions do not pile up from
// one query to the next. mSqlSelecao comes from the selection button and counts from this call on.
void TFrmCadCliente::BtnConsultaClick()
{
    FiltroListaCliente f;
    f.situacao = CbbSituacao->currentIndex();
    f.atividade = CbbTpSituacao->currentIndex();
    f.pauta = CbbPauta->currentIndex();
    f.guia = EdtGuia->text().trimmed();
    f.tipoGuia = CBTipoGuia->currentText();
    f.selecao = mSqlSelecao;
    SQLCadastro = mSQLSelectEntrada + CadClienteRules::CondicaoLista(f);
    reabreLista();
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
}

// Opens the list to everybody: both activities, all situations, no guide. saiInscricao needs this
// so that a customer already registered is not hidden by a filter. It does not query by itself;
// BtnConsultaClick has to follow.
void TFrmCadCliente::limpaFiltros()
{
    CbbSituacao->setCurrentIndex(2);
    CbbTpSituacao->setCurrentIndex(2);
    CbbPauta->setCurrentIndex(3);
    mSqlSelecao.clear();
    setProperty("mSelMunicipio", QString());
    setProperty("mSelEstado", QString());
    setProperty("mSelGpoEcon", QString());
    QFont f = BtnSelecao->font();
    f.setBold(false);
    BtnSelecao->setFont(f);
    EdtGuia->clear();
    LblGuiaFiltro->clear();
    CEDias->setValue(0);
}

// Switches CLI_BLM between 'B' and 'L'. It writes through the rules and not through the dataset,
// so the list has to be read again to show the change.
void TFrmCadCliente::bloqueio()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    SetPaginaPesquisa();
    QString novo;
    if (campo("CLI_BLM") != QLatin1String("B")) {
        if (!Messages::confirm(QStringLiteral("Deseja bloquear o cliente?"))) {
            DBGPesquisa->setFocus();
            return;
        }
        novo = QStringLiteral("B");
    } else {
        // Blocking takes a confirmation, unblocking also an authorization. The password is not
        // asked for when the question was already declined.
        if (!Messages::confirm(QStringLiteral("Cliente bloqueado! Deseja desbloquear?"))
            || !AutorizaVenda(m_dm, QStringLiteral("Senha"), QStringLiteral("VENDA"))) {
            DBGPesquisa->setFocus();
            return;
        }
        novo = QStringLiteral("L");
    }
    // Taken before the list is reopened, because afterwards campo() would read whatever row is
    // current then.
    const QString inf = campo("CLI_INF");
    try {
        m_regras->GravaBloqueio(campo("CLI_TIP"), inf, novo);
    } catch (const PdvError &) {
        // Nothing was stored: the list keeps the customer as it is.
        Messages::caughtError();
        DBGPesquisa->setFocus();
        return;
    }
    BtnConsultaClick();
    CDSCadastro->Locate(QStringLiteral("CLI_INF"), inf);
    DBGPesquisa->setFocus();
}

// --- exits of the editors ---

bool TFrmCadCliente::saiInscricao()
{
    // Checks the typed inscription and returns whether the save may go on. The rules name one of
    // four results; just Nada and Aceita return true.
    if (!editando())
        return true;
    SaidaInscricao s;
    try {
        s = m_regras->SaiInscricao(DBEInscricao->text(), insere(), mTipo, mInf);
    } catch (const std::exception &) {
        Messages::caughtError();
        return false;
    }
    switch (s.acao) {
    case SaidaInscricao::Acao::Nada:
        return true;
    case SaidaInscricao::Acao::Recusa:
        if (!s.mensagem.isEmpty())
            Messages::information(s.mensagem);
        // Puts back the kind and number the row had when the change began, so that a refused
        // number does not stay in the dataset.
        if (s.restaura) {
            poeCampo("CLI_TIP", mTipo);
            poeCampo("CLI_INF", mInf);
        }
        DBEInscricao->setFocus();
        return false;
    case SaidaInscricao::Acao::Existente: {
        // The inscription belongs to a customer already registered. The current entry is dropped,
        // the filters are opened and that customer is put into change instead. The result is false
        // in both outcomes, since the row being saved no longer exists.
        limpaFiltros();
        CDSCadastro->Cancel();
        BtnConsultaClick();
        if (CDSCadastro->Locate(QStringLiteral("CLI_INF"), s.inscricao) && campo("CLI_TIP") == s.tipo) {
            BtnAlteraClick();
            return false;
        }
        Messages::information(s.tipo + QStringLiteral(" já cadastrado para outro colaborador!"));
        return false;
    }
    case SaidaInscricao::Acao::Aceita:
        break;
    }
    // The rules return the kind, the plain number and the two tax flags together, and they are
    // written together so that they fit one another. The accepted number is what BtnGravaClick
    // compares with the box.
    poeCampo("CLI_TIP", s.tipo);
    poeCampo("CLI_INF", s.inscricao);
    poeCampo("CLI_ICM", s.icm);
    poeCampo("CLI_ICF", s.icf);
    m_inscricaoAceita = s.inscricao;
    return true;
}

// An empty city is accepted here and left to the checks of the save. An unknown code opens the
// picker, which writes its own values and moves the focus, hence the false.
bool TFrmCadCliente::saiMunicipio()
{
    if (!editando() || DBEMunicipio->text().trimmed().isEmpty())
        return true;
    const auto m = m_regras->Municipio(DBEMunicipio->text().trimmed().toInt());
    if (m.isEmpty()) {
        escolheMunicipio(false);
        return false;
    }
    if (m.value(QStringLiteral("MUN_BNC")).toString().trimmed() == QLatin1String("S")) {
        Messages::information(QStringLiteral("Município bloqueado para novos cadastros, favor verificar!"));
        DBEMunicipio->setFocus();
        return false;
    }
    poeCampo("MUN_NOM", m.value(QStringLiteral("MUN_NOM")));
    poeCampo("MUN_EST", m.value(QStringLiteral("MUN_EST")));
    LblMunicipio->setText(m.value(QStringLiteral("MUN_NOM")).toString().trimmed());
    LblEstado->setText(m.value(QStringLiteral("MUN_EST")).toString().trimmed());
    // The city's general postal code is a proposal for an empty box; one that was typed is kept.
    if (TextoEditor(QStringLiteral("CLI_CEP")).isEmpty())
        PoeTexto(QStringLiteral("CLI_CEP"), m.value(QStringLiteral("MUN_CEP")).toString().trimmed());
    return true;
}

void TFrmCadCliente::ConsultaEnderecoCEP()
{
    if (!editando())
        return;
    QWidget *cep = m_editores.value(QStringLiteral("CLI_CEP"));
    // The button takes no focus, so this ends the editor being typed and runs its exit check
    // before the query opens.
    cep->setFocus();
    const TCamposCEP c = ConsultaCEP(m_dm, TextoEditor(QStringLiteral("CLI_CEP")), this);
    // Nothing chosen, or the service failed: the address typed stays.
    if (!c.Tomado())
        return;
    PoeTexto(QStringLiteral("CLI_END"), c.FLogradouro);
    PoeTexto(QStringLiteral("CLI_BAI"), c.FBairro);
    // Reduced to digits and cut at eight, the size of the mask.
    PoeTexto(QStringLiteral("CLI_CEP"), SomenteNumeros(c.FCEP).left(8));
    // A result without a city code sets the field to null, so the old code does not stay beside
    // the new city's name.
    poeCampo("CLI_MUN", c.FCodMunicipio > 0 ? QVariant(c.FCodMunicipio) : QVariant());
    poeCampo("MUN_NOM", c.FMunicipio);
    poeCampo("MUN_EST", c.FUF);
    LblMunicipio->setText(c.FMunicipio);
    LblEstado->setText(c.FUF);
}

// One picker for two places: the customer's city goes to dataset fields, the delivery city to an
// unbound editor and its labels. entrega chooses between them.
void TFrmCadCliente::escolheMunicipio(bool entrega)
{
    QLineEdit *edit = entrega ? static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_EMU"))) : DBEMunicipio;
    if (!editando()) {
        edit->setFocus();
        return;
    }
    const QStringList campos{QStringLiteral("MUN_COD"), QStringLiteral("MUN_NOM"), QStringLiteral("MUN_EST"),
                             QStringLiteral("MUN_CEP"), QStringLiteral("MUN_BNC")};
    bool disponivel = false;
    const QMap<QString, QVariant> linha =
        escolhePorNomeCliente(this, QStringLiteral("TFrmCadMunicipio"), QString(), QString(), campos, disponivel);
    if (!disponivel)
        qWarning().noquote() << "Cadastro de clientes: o programa não tem a tela TFrmCadMunicipio";
    if (linha.isEmpty()) {
        (entrega ? static_cast<QWidget *>(DBEMunicipio) : edit)->setFocus();
        return;
    }
    // From here on the values are read by position in campos: 0 code, 1 name, 2 state, 3 postal
    // code, 4 the block on new registrations. Changing the order of campos changes these numbers.
    QVariantList l;
    for (const QString &c : campos)
        l << linha.value(c);
    // The block on new registrations is tested for the customer's own city and not for a delivery
    // address.
    if (!entrega && l.value(4).toString().trimmed() == QLatin1String("S")) {
        Messages::information(QStringLiteral("Município bloqueado para novos cadastros, favor verificar!"));
        DBEMunicipio->setFocus();
        return;
    }
    const QString cep = l.value(3).toString().trimmed();
    if (entrega) {
        PoeTexto(QStringLiteral("CLI_EMU"), l.value(0).toString());
        LblMunEntrega->setText(l.value(1).toString().trimmed());
        LblEstEntrega->setText(l.value(2).toString().trimmed());
        if (TextoEditor(QStringLiteral("CLI_ECE")).isEmpty())
            PoeTexto(QStringLiteral("CLI_ECE"), cep);
        // "EX" as the state marks a foreign address: the country is opened and takes the focus.
        // For another state it is closed and the focus goes to CLI_EEM.
        const bool ex = LblEstEntrega->text() == QLatin1String("EX");
        Editor(QStringLiteral("CLI_EPA"))->setProperty("habilitado", ex);
        Editor(QStringLiteral("CLI_EPA"))->setEnabled(ex);
        (ex ? Editor(QStringLiteral("CLI_EPA")) : Editor(QStringLiteral("CLI_EEM")))->setFocus();
        return;
    }
    poeCampo("CLI_MUN", l.value(0).toInt());
    poeCampo("MUN_NOM", l.value(1));
    poeCampo("MUN_EST", l.value(2));
    LblMunicipio->setText(l.value(1).toString().trimmed());
    LblEstado->setText(l.value(2).toString().trimmed());
    if (TextoEditor(QStringLiteral("CLI_CEP")).isEmpty())
        PoeTexto(QStringLiteral("CLI_CEP"), cep);
    DBEDdd->setFocus();
}

// Serves the header's country and that of the delivery address. Empty and known codes pass. An
// unknown one opens the list, and the result is false even after a choice, because the focus has
// already been moved on.
bool TFrmCadCliente::saiPais(QLineEdit *edit, bool entrega)
{
    if (!editando() || edit->text().trimmed().isEmpty())
        return true;
    if (!m_regras->Pais(edit->text().trimmed().toInt()).isEmpty())
        return true;
    const QVariantList l = escolheLinhaCliente(this, QStringLiteral("País"), *m_regras, CadClienteRules::Escolha::Paises,
                                               {QStringLiteral("Código"), QStringLiteral("País")});
    if (l.isEmpty()) {
        edit->setFocus();
        return false;
    }
    if (entrega) {
        edit->setText(l.value(0).toString());
        Editor(QStringLiteral("CLI_EEM"))->setFocus();
    } else {
        poeCampo("CLI_PAS", l.value(0).toInt());
        DBEDdd->setFocus();
    }
    return false;
}

bool TFrmCadCliente::saiPauta()
{
    if (!editando())
        return true;
    const QString t = DBEPauta->text().trimmed();
    // Empty, zero and negative codes mean no price list: the name is cleared and nothing is looked
    // up.
    if (t.isEmpty() || t.toInt() < 1) {
        LblPauta->clear();
        return true;
    }
    const auto p = m_regras->Pauta(t.toInt());
    if (!p.isEmpty()) {
        poeCampo("EPT_NOM", p.value(QStringLiteral("EPT_NOM")));
        LblPauta->setText(p.value(QStringLiteral("EPT_NOM")).toString().trimmed());
        return true;
    }
    return escolhePauta();
}

// The price-list registration as the look-up of the ordinary lists ("N"): on OK the list's code
// and name are taken and the focus goes to the name, otherwise back to the price list.
bool TFrmCadCliente::escolhePauta()
{
    if (!editando())
        return true;
    bool disponivel = false;
    const QMap<QString, QVariant> l =
        escolhePorNomeCliente(this, QStringLiteral("TFrmCadPauta"), QStringLiteral("N"), DBEPauta->text().trimmed(),
                              {QStringLiteral("EPT_PAT"), QStringLiteral("EPT_NOM")}, disponivel);
    // A closed picker and a program without that screen both give an empty row and are treated
    // alike.
    if (l.isEmpty()) {
        DBEPauta->setFocus();
        return false;
    }
    poeCampo("CLI_PAT", l.value(QStringLiteral("EPT_PAT")).toInt());
    poeCampo("EPT_NOM", l.value(QStringLiteral("EPT_NOM")));
    LblPauta->setText(l.value(QStringLiteral("EPT_NOM")).toString().trimmed());
    DBERazao->setFocus();
    return false;
}

bool TFrmCadCliente::saiGuia()
{
    if (!editando())
        return true;
    const QString texto = DBEGuia->text().trimmed();
    // An emptied box removes the guide: the number and the name are set to null, not to an empty
    // text.
    if (texto.isEmpty()) {
        poeCampo("CLI_ING", QVariant());
        poeCampo("GUI_RAZ", QVariant());
        LblGuia->clear();
        return true;
    }
    QString tipo, inf, mensagem;
    TipoGuia(texto, tipo, inf, &mensagem);
    // The message is shown when the length is that of a complete CPF or CNPJ. A shorter code may
    // well be a foreign guide and passes without a warning.
    if (!mensagem.isEmpty() && (texto.size() == 11 || texto.size() == 14))
        Messages::information(mensagem);
    poeCampo("CLI_TPG", tipo);
    poeCampo("CLI_ING", inf);
    const auto g = m_regras->Guia(tipo, inf);
    if (!g.isEmpty()) {
        poeCampo("GUI_RAZ", g.value(QStringLiteral("GUI_RAZ")));
        LblGuia->setText(g.value(QStringLiteral("GUI_RAZ")).toString().trimmed());
        atualizaRotulos();
        return true;
    }
    // Unknown guide: the picker starts with the typed text and writes the chosen guide itself.
    escolheGuia(texto);
    return false;
}

void TFrmCadCliente::escolheGuia(const QString &texto)
{
    bool disponivel = false;
    auto linha = escolhePorNomeCliente(this, QStringLiteral("TFrmCadGuia"), QString(), texto,
                                       {QStringLiteral("GUI_TIP"), QStringLiteral("GUI_INF"), QStringLiteral("GUI_RAZ")},
                                       disponivel);
    // The plain list stands in when the program has no guide registration. Its columns are renamed
    // to the same keys, so the code below does not need to know where the row came from.
    if (!disponivel) {
        const QVariantList l = escolheLinhaCliente(
            this, QStringLiteral("Guias"), *m_regras, CadClienteRules::Escolha::Guias,
            {QStringLiteral("Tipo"), QStringLiteral("Inscrição"), QStringLiteral("Nome")});
        if (!l.isEmpty())
            linha = {{QStringLiteral("GUI_TIP"), l.value(0)}, {QStringLiteral("GUI_INF"), l.value(1)},
                     {QStringLiteral("GUI_RAZ"), l.value(2)}};
    }
    if (linha.isEmpty()) {
        DBEGuia->setFocus();
        return;
    }
    const QString tipo = linha.value(QStringLiteral("GUI_TIP")).toString().trimmed();
    // A kind other than CPF or CNPJ is stored as "EX", the third entry of the disabled combo
    // beside the box.
    poeCampo("CLI_TPG", tipo == QLatin1String("CPF") || tipo == QLatin1String("CNPJ") ? tipo : QStringLiteral("EX"));
    poeCampo("CLI_ING", linha.value(QStringLiteral("GUI_INF")).toString().trimmed());
    poeCampo("GUI_RAZ", linha.value(QStringLiteral("GUI_RAZ")));
    atualizaRotulos();
    DBEMunicipio->setFocus();
}

bool TFrmCadCliente::saiFuncionario()
{
    if (!editando())
        return true;
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_FUN")));
    const bool obrigatorio = opcaoInstalacaoCliente(m_dm.Sistema(), QStringLiteral("OpcaoVendedorObrigatorio"));
    // An empty seller passes unless the installation demands one. If it does, the empty text goes
    // on as code 0 to the look-up, and the picker opens when no seller is found for it.
    if (e->text().trimmed().isEmpty() && !obrigatorio) {
        LblFuncionario->clear();
        return true;
    }
    const auto f = m_regras->Vendedor(e->text().trimmed().toInt());
    if (!f.isEmpty()) {
        LblFuncionario->setText(f.value(QStringLiteral("FUN_NOM")).toString().trimmed());
        return true;
    }
    bool disponivel = false;
    auto linha = escolhePorNomeCliente(this, QStringLiteral("TFrmCadVendedor"), QStringLiteral("S"), QString(),
                                       {QStringLiteral("FUN_COD"), QStringLiteral("FUN_NOM")}, disponivel);
    // Used when the seller screen is not in the program. If it exists and was cancelled, the empty
    // row stands and the focus returns to the box.
    if (!disponivel) {
        const QVariantList l = escolheLinhaCliente(
            this, QStringLiteral("Vendedores"), *m_regras, CadClienteRules::Escolha::Vendedores,
            {QStringLiteral("Código"), QStringLiteral("Nome")});
        if (!l.isEmpty())
            linha = {{QStringLiteral("FUN_COD"), l.value(0)}, {QStringLiteral("FUN_NOM"), l.value(1)}};
    }
    if (linha.isEmpty()) {
        e->setFocus();
        return false;
    }
    e->setText(linha.value(QStringLiteral("FUN_COD")).toString());
    LblFuncionario->setText(linha.value(QStringLiteral("FUN_NOM")).toString().trimmed());
    Editor(QStringLiteral("CLI_TSP"))->setFocus();
    return false;
}

// An empty or negative code clears the name and passes. A known code shows its carrier; an unknown
// one opens the picker, and a choice there moves the focus to the save button.
bool TFrmCadCliente::saiTransportadora()
{
    if (!editando())
        return true;
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_TSP")));
    const QString t = e->text().trimmed();
    if (t.isEmpty() || t.toInt() < 0) {
        LblTransportadora->clear();
        return true;
    }
    const auto f = m_regras->Transportadora(t.toInt());
    if (!f.isEmpty()) {
        LblTransportadora->setText(f.value(QStringLiteral("TSP_RAZ")).toString().trimmed());
        return true;
    }
    TransportadoraEscolhida escolhida;
    if (!escolheTransportadora(this, QString(), escolhida)) {
        e->setFocus();
        return false;
    }
    e->setText(QString::number(escolhida.TSP_COD));
    LblTransportadora->setText(escolhida.TSP_RAZ.trimmed());
    BtnGrava->setFocus();
    return false;
}

bool TFrmCadCliente::saiGrupo()
{
    if (!editando())
        return true;
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_GRC")));
    const QString t = e->text().trimmed();
    // mGrupoCliente holds the text the box had when it got the focus, so permission is asked for a
    // real change and not for passing through.
    if (t != mGrupoCliente) {
        const QString page = m_regras->Prop("PRS_PAGE");
        if (page == QLatin1String("N")) {
            e->setText(mGrupoCliente);
            Messages::information(QStringLiteral("Não é pertido alterar grupo econômico, favor verificar!"));
            e->setFocus();
            return false;
        }
        // With 'L' the manager's password comes first, and if it is refused AutorizaOperacao is
        // not called. With other values than 'N' and 'L' that call decides alone. A refusal puts
        // the old group back.
        if ((page == QLatin1String("L") && !PedeSenhaGerente(m_dm, QStringLiteral("Altera grupo econômico!")))
            || !AutorizaOperacao(m_dm, QStringLiteral("PRS_PAGE"),
                                 QStringLiteral("Alterar grupo econômico do cliente ")
                                     + MascaraCPFCNPJ(campo("CLI_INF"), campo("CLI_TIP")) + QStringLiteral(" - ")
                                     + campo("CLI_RAZ"))) {
            e->setText(mGrupoCliente);
            e->setFocus();
            return false;
        }
        // The permitted group becomes the new reference, so leaving the box again does not ask a
        // second time.
        mGrupoCliente = t;
    }
    if (t.isEmpty() || t.toInt() < 0) {
        LblGrupo->clear();
        return true;
    }
    const auto g = m_regras->GrupoAtivo(t.toInt());
    if (!g.isEmpty()) {
        LblGrupo->setText(g.value(QStringLiteral("GRC_DES")).toString().trimmed());
        return true;
    }
    escolheGrupo();
    return false;
}

// Reached from the button and from saiGrupo. The box's present text is taken as the group to
// compare with, because the button can be clicked without the box having had the focus.
void TFrmCadCliente::escolheGrupo()
{
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_GRC")));
    if (!editando()) {
        e->setFocus();
        return;
    }
    mGrupoCliente = e->text().trimmed();
    const QVariantList l = escolheGrupoEconomico(this);
    if (l.isEmpty()) {
        e->setFocus();
        return;
    }
    if (l.value(2).toString().trimmed() == QLatin1String("I")) {
        Messages::information(QStringLiteral("Grupo econômino inativo, favor verificar!"));
        e->setFocus();
        return;
    }
    const QString novo = l.value(0).toString();
    // The same permission as in saiGrupo, needed here because a choice from the list does not pass
    // through that comparison. A change to the rule has to be made in both places.
    if (novo != mGrupoCliente) {
        const QString page = m_regras->Prop("PRS_PAGE");
        if (page == QLatin1String("N")) {
            e->setText(mGrupoCliente);
            Messages::information(QStringLiteral("Não é pertido alterar grupo ecnômico, favor verificar!"));
            e->setFocus();
            return;
        }
        if ((page == QLatin1String("L") && !PedeSenhaGerente(m_dm, QStringLiteral("Altera grupo econômico!")))
            || !AutorizaOperacao(m_dm, QStringLiteral("PRS_PAGE"),
                                 QStringLiteral("Alterar grupo econômico do cliente ")
                                     + MascaraCPFCNPJ(campo("CLI_INF"), campo("CLI_TIP")) + QStringLiteral(" - ")
                                     + campo("CLI_RAZ"))) {
            e->setText(mGrupoCliente);
            e->setFocus();
            return;
        }
    }
    mGrupoCliente = novo;
    e->setText(novo);
    LblGrupo->setText(l.value(1).toString().trimmed());
    BtnGrava->setFocus();
}

bool TFrmCadCliente::saiCartao()
{
    if (!editando())
        return true;
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_NCF")));
    const int numero = e->text().trimmed().toInt();
    const Recusa r = m_regras->ChecaCartao(numero, campo("CLI_INF"));
    if (!r)
        return true;
    // A negative card number is set back to 0; another refused number stays in the box for
    // correction. An empty box counts as 0.
    if (numero < 0)
        e->setText(QStringLiteral("0"));
    recusa(*r);
    return false;
}

// A negative limit is refused and the focus stays. With PRS_LCSG 'S' a changed limit needs the
// manager's password.
bool TFrmCadCliente::saiLimiteConsignado()
{
    if (!editando())
        return true;
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_LRC")));
    const Currency v = StrToCurrDef(e->text(), Currency());
    if (v < Currency()) {
        Messages::information(QStringLiteral("Não é permitido limite negativo!"));
        e->setFocus();
        return false;
    }
    // The amounts are compared as values, not as texts, so the same limit written in another
    // format asks for no password. Without the password the limit from before the focus comes back
    // and the exit is accepted, as the box then holds a permitted value.
    if (m_regras->Prop("PRS_LCSG") == QLatin1String("S") && v != StrToCurrDef(mLimiteRemConsignado, Currency())
        && !PedeSenhaGerente(m_dm, QStringLiteral("Alterar Limite de Crédito p/ Remessa Consignada")))
        e->setText(mLimiteRemConsignado);
    return true;
}

bool TFrmCadCliente::saiLimiteRemessa()
{
    if (!editando())
        return true;
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_LRA")));
    // An empty text reads as 0 and passes.
    if (e->text().trimmed().toInt() < 0) {
        Messages::information(QStringLiteral("Não é permitido quantidade negativo!"));
        e->setFocus();
        return false;
    }
    return true;
}

// Keeps the delivery city's labels and the delivery country in step with the code. The last lines
// run for an emptied box too: without a state the country is closed again.
bool TFrmCadCliente::saiMunEntrega()
{
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_EMU")));
    if (e->text().trimmed().isEmpty()) {
        LblMunEntrega->clear();
        LblEstEntrega->clear();
    } else if (editando()) {
        const auto m = m_regras->Municipio(e->text().trimmed().toInt());
        if (m.isEmpty()) {
            escolheMunicipio(true);
            return false;
        }
        LblMunEntrega->setText(m.value(QStringLiteral("MUN_NOM")).toString().trimmed());
        LblEstEntrega->setText(m.value(QStringLiteral("MUN_EST")).toString().trimmed());
        if (TextoEditor(QStringLiteral("CLI_ECE")).isEmpty())
            PoeTexto(QStringLiteral("CLI_ECE"), m.value(QStringLiteral("MUN_CEP")).toString().trimmed());
    }
    const bool ex = LblEstEntrega->text() == QLatin1String("EX");
    Editor(QStringLiteral("CLI_EPA"))->setProperty("habilitado", ex);
    Editor(QStringLiteral("CLI_EPA"))->setEnabled(ex);
    return true;
}

bool TFrmCadCliente::saiInscricaoEntrega()
{
    if (!editando())
        return true;
    // Reduces the text to digits before checking it, so a number pasted with its mask is accepted.
    // The combo beside it decides the check: index 0 tests a CNPJ, the other a CPF. An empty
    // inscription passes.
    auto *e = static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_ECN")));
    const QString d = digitosTela(e->text()).trimmed();
    e->setText(d);
    if (d.isEmpty())
        return true;
    const bool ok = CbbTipoEntrega->currentIndex() == 0 ? ValidarCNPJ(d, true) : ValidarCPF(d, true);
    if (!ok)
        e->setFocus();
    return ok;
}

void TFrmCadCliente::saiGuiaFiltro()
{
    // This box filters the list and is no field of the customer, so it acts while browsing and
    // stays quiet during an edit.
    if (CDSCadastro->State() != dsBrowse)
        return;
    const QString texto = EdtGuia->text().trimmed();
    if (texto.isEmpty()) {
        LblGuiaFiltro->clear();
        return;
    }
    QString tipo, inf, mensagem;
    TipoGuia(texto, tipo, inf, &mensagem);
    if (!mensagem.isEmpty() && (texto.size() == 11 || texto.size() == 14))
        Messages::information(mensagem);
    // Kind and number are put back in the form TipoGuia returns, because BtnConsultaClick reads
    // the filter from these two widgets.
    CBTipoGuia->setCurrentIndex(CBTipoGuia->findText(tipo));
    EdtGuia->setText(inf);
    const auto g = m_regras->Guia(tipo, inf);
    if (!g.isEmpty()) {
        LblGuiaFiltro->setText(g.value(QStringLiteral("GUI_RAZ")).toString().trimmed());
        return;
    }
    const QVariantList l = escolheLinhaCliente(this, QStringLiteral("Guias"), *m_regras, CadClienteRules::Escolha::Guias,
                                               {QStringLiteral("Tipo"), QStringLiteral("Inscrição"), QStringLiteral("Nome")});
    if (l.isEmpty()) {
        EdtGuia->setFocus();
        return;
    }
    const QString t = l.value(0).toString().trimmed();
    CBTipoGuia->setCurrentIndex(CBTipoGuia->findText(t == QLatin1String("CPF") || t == QLatin1String("CNPJ") ? t : QStringLiteral("EX")));
    EdtGuia->setText(l.value(1).toString().trimmed());
    LblGuiaFiltro->setText(l.value(2).toString().trimmed());
    BtnConsulta->setFocus();
}

void TFrmCadCliente::consultaReceita()
{
    // Needs an edit in progress and a valid CNPJ; a CPF or foreign customer ends here without a
    // query.
    const QString cnpj = digitosTela(campo("CLI_INF"));
    if (!editando() || !ValidarCNPJ(cnpj) || SistemaOperacionalNaoSuportado(true))
        return;
    // Moving the focus away ends the inscription box now, so its exit check does not come up while
    // the query window is open.
    if (DBEInscricao->hasFocus())
        DBCContribuinte->setFocus();
    TFrmConComprovanteInscricao d(this, &m_dm.Conexao(), cnpj);
    Messages::execModal(&d);
    // The query screen reports a taken result in the Tag of its save button, so the result of
    // execModal is not read.
    if (d.BtnGrava->property("Tag").toInt() == 99) {
        poeCampo("CLI_RAZ", d.RazaoSocial().left(50).toUpper());
        if (d.CodMunicipio() > 0) {
            poeCampo("CLI_MUN", d.CodMunicipio());
            poeCampo("MUN_NOM", d.NomeMunicipio());
            poeCampo("MUN_EST", d.UF());
        }
        // A trade name that begins with an asterisk is treated as not given: "****" is replaced by
        // the company name.
        const QString fantasia = d.NomeFantasia().startsWith(QLatin1Char('*')) ? d.RazaoSocial() : d.NomeFantasia();
        PoeTexto(QStringLiteral("CLI_NMF"), fantasia.left(50).toUpper());
        PoeTexto(QStringLiteral("CLI_END"), d.Endereco().left(40).toUpper());
        // A house number that is no positive number, such as "S/N", is skipped and the box keeps
        // what it had.
        if (d.Numero().trimmed().toInt() > 0)
            PoeTexto(QStringLiteral("CLI_NRO"), QString::number(d.Numero().trimmed().toInt()));
        PoeTexto(QStringLiteral("CLI_BAI"), d.Bairro().left(20).toUpper());
        PoeTexto(QStringLiteral("CLI_CPL"), d.Complemento().left(20).toUpper());
        PoeTexto(QStringLiteral("CLI_CEP"), digitosTela(d.Cep()));
        atualizaRotulos();
    }
    DBEInsEst->setFocus();
}

void TFrmCadCliente::consultaSintegra()
{
    const QString cnpj = digitosTela(campo("CLI_INF"));
    if (!editando() || !ValidarCNPJ(cnpj) || SistemaOperacionalNaoSuportado(true))
        return;
    if (DBEInscricao->hasFocus())
        DBEInsEst->setFocus();
    TFrmConSintegra d(this, campo("MUN_EST"), cnpj);
    Messages::execModal(&d);
    if (d.BtnGrava->property("Tag").toInt() == 99) {
        // The state registration found makes the customer an ICMS contributor, so both fields are
        // set together and the captions follow.
        poeCampo("CLI_INE", d.IncricaoEstadual());
        poeCampo("CLI_ICM", QStringLiteral("S"));
        atualizaRotulos();
        DBERazao->setFocus();
        return;
    }
    DBEInsEst->setFocus();
}

void TFrmCadCliente::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        const auto ativo = [](QWidget *w) { return w->isEnabled() && w->isVisible(); };
        // Setting the focus first makes the editor being left run its exit check. If that check
        // refuses and pulls the focus back, the button does not have it and is not pressed. In a
        // window that is not active no widget has the focus, so there the click is made
        // regardless.
        const auto comFoco = [this](QPushButton *b) {
            b->setFocus();
            if (b->hasFocus() || !isActiveWindow())
                b->click();
        };
        switch (event->key()) {
        case Qt::Key_F3:
            if (ativo(BtnAltera)) {
                event->accept();
                comFoco(BtnAltera);
                return;
            }
            break;
        case Qt::Key_F6:
            if (PagPrincipal->currentWidget() == TabPesquisa && GRBSelecao->isVisible() && PnlConsulta->isVisible()
                && ativo(BtnSelecao)) {
                event->accept();
                BtnSelecao->click();
                EdtGuia->setFocus();
                return;
            }
            break;
        case Qt::Key_F11:
            if (ativo(BtnOutros)) {
                event->accept();
                comFoco(BtnOutros);
                return;
            }
            break;
        default:
            break;
        }
    }
    TFrmCadastro::FormKeyDown(event);
}

// The one place where leaving an editor becomes a check. On entry it remembers values that
// saiGrupo and saiLimiteConsignado compare with later; on exit it picks the method by the watched
// widget; on a key press it filters what some editors accept.
bool TFrmCadCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == Editor(QStringLiteral("CLI_GRC")))
        mGrupoCliente = TextoEditor(QStringLiteral("CLI_GRC")).trimmed();
    if (event->type() == QEvent::FocusIn && watched == Editor(QStringLiteral("CLI_LRC")))
        mLimiteRemConsignado = TextoEditor(QStringLiteral("CLI_LRC"));
    // The box shows the number with its mask while it is not in use. On entry the plain value is
    // put back for typing, with the signals blocked because nothing was edited.
    if (event->type() == QEvent::FocusIn && watched == DBEInscricao && editando()) {
        const QSignalBlocker b(DBEInscricao);
        DBEInscricao->setText(campo("CLI_INF"));
    }
    if (event->type() == QEvent::FocusOut && !m_saindo && !m_carregando) {
        // A box or a menu taking the window's focus is no exit of the editor.
        if (FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
            // The checks open boxes and move the focus, which makes further editors lose it. While
            // the flag is up those exits are ignored, so one departure leads to one check.
            m_saindo = true;
            try {
                // The results are not used here: a refusing method has itself moved the focus back
                // or opened its picker. In the last branch a new customer's trade name is proposed
                // from the name, provided it is still empty.
                if (watched == DBEInscricao)
                    saiInscricao();
                else if (watched == DBEMunicipio)
                    saiMunicipio();
                else if (watched == DBEPais)
                    saiPais(DBEPais, false);
                else if (watched == DBEPauta)
                    saiPauta();
                else if (watched == DBEGuia)
                    saiGuia();
                else if (watched == EdtGuia)
                    saiGuiaFiltro();
                else if (watched == Editor(QStringLiteral("CLI_FUN")))
                    saiFuncionario();
                else if (watched == Editor(QStringLiteral("CLI_TSP")))
                    saiTransportadora();
                else if (watched == Editor(QStringLiteral("CLI_GRC")))
                    saiGrupo();
                else if (watched == Editor(QStringLiteral("CLI_NCF")))
                    saiCartao();
                else if (watched == Editor(QStringLiteral("CLI_LRC")))
                    saiLimiteConsignado();
                else if (watched == Editor(QStringLiteral("CLI_LRA")))
                    saiLimiteRemessa();
                else if (watched == Editor(QStringLiteral("CLI_EMU")))
                    saiMunEntrega();
                else if (watched == Editor(QStringLiteral("CLI_EPA")))
                    saiPais(static_cast<QLineEdit *>(Editor(QStringLiteral("CLI_EPA"))), true);
                else if (watched == Editor(QStringLiteral("CLI_ECN")))
                    saiInscricaoEntrega();
                else if (watched == DBERazao && insere() && TextoEditor(QStringLiteral("CLI_NMF")).isEmpty())
                    PoeTexto(QStringLiteral("CLI_NMF"), DBERazao->text().trimmed().toUpper());
            } catch (const std::exception &) {
                Messages::caughtError();
            }
            // Drawn after the check, so the frames also reflect values that the check or its
            // picker has filled in.
            if (m_colunaDoEditor.contains(static_cast<QWidget *>(watched)) || watched == DBEGuia)
                SaidaComponente();
            // Stands after the catch, so the flag is lowered after a failed look-up too; left up,
            // it would switch off the exit checks for good.
            m_saindo = false;
            atualizaRotulos();
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The SUFRAMA takes digits only.
        if (watched == Editor(QStringLiteral("CLI_ISF")) && !k->text().isEmpty() && k->text().at(0).isPrint()
            && !k->text().at(0).isDigit())
            return true;
        // Enter makes a new line of the references while they have at most 6 lines.
        if (watched == Editor(QStringLiteral("CLI_RFC")) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Returning false hands Enter to the memo itself, past the base filter. With seven
            // lines or more, Enter moves to the next editor instead.
            auto *m = static_cast<QPlainTextEdit *>(Editor(QStringLiteral("CLI_RFC")));
            if (m->blockCount() <= 6)
                return false;
            focusNextChild();
            return true;
        }
        // The typed apostrophe is swallowed here; BtnGravaClick replaces those that came in by
        // pasting.
        if (watched == Editor(QStringLiteral("CLI_RFC")) && k->text() == QLatin1String("'"))
            return true;
        // Enter in CLI_AUT goes to its editor and not to the base filter.
        if ((watched == Editor(QStringLiteral("CLI_AUT")) || watched == Editor(QStringLiteral("CLI_RFC")))
            && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            return false;
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// Makes the screen available by name to TFormulario::Abre. The factory keeps a reference to dm,
// which must therefore live as long as the registration can be used.
void RegistraTelaCliente(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadCliente"), &TFrmCadCliente::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new TFrmCadCliente(owner, dm, parametro); });
}

// The customer screen as a picker. The text goes in as Parametro2, so posicionaParametro places
// the list on it, and the non-empty first parameter closes the filters. False means cancelled, an
// empty list or a row without an inscription.
bool EscolheCliente(QWidget *owner, TFrmDM &dm, const QString &busca, ClienteEscolhidoCadastro &escolhido)
{
    TFrmCadCliente tela(owner, dm, true, QStringLiteral("N"), busca.trimmed());
    if (Messages::execModal(&tela) != QDialog::Accepted || !tela.CDSCadastro->Active() || tela.CDSCadastro->IsEmpty())
        return false;
    const auto texto = [&tela](const char *c) {
        const TField *f = tela.CDSCadastro->FindField(QLatin1String(c));
        return f ? f->AsString().trimmed() : QString();
    };
    // The fields are copied out while the screen exists; it is a local object and takes its
    // dataset with it on return.
    escolhido.CLI_TIP = texto("CLI_TIP");
    escolhido.CLI_INF = texto("CLI_INF");
    escolhido.CLI_RAZ = texto("CLI_RAZ");
    escolhido.CLI_INE = texto("CLI_INE");
    escolhido.CLI_DDD = texto("CLI_DDD");
    escolhido.CLI_FON = texto("CLI_FON");
    escolhido.MUN_NOM = texto("MUN_NOM");
    return !escolhido.CLI_INF.isEmpty();
}

void AbreCadastroCliente(QWidget *owner, TFrmDM &dm, const QString &tipo, const QString &inscricao)
{
    Q_UNUSED(tipo);
    // The inscription is searched when the screen is shown, and "A" opens the found customer for
    // change at once. If that change is refused by the rules, the screen stays open on the list.
    TFrmCadCliente tela(owner, dm, false, QStringLiteral("N"), inscricao.trimmed(), QStringLiteral("A"));
    Messages::execModal(&tela);
}
