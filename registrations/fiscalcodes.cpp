/*
 * Builds the maintenance screens for fiscal code tables (NCM, CEST, CFOP, fiscal information,
 * substitute registrations and a few plain code/description tables) on top of TFrmCadastro. A
 * constructor runs monta(), which creates the editors and sets the dataset handlers, and then
 * CriaTela(). FormCreate() puts the list query in SQLCadastro, with its parameters on CDSCadastro,
 * before handing over to the base FormCreate(). Button handlers wrap the base ones: save handlers
 * check the record first and return without calling the base when something is refused. The plain
 * tables share TFrmCadCodigoFiscal, driven by a Def record. RegistraTelasFiscais() makes the
 * screens available by class name.
 */
#include <registrations/fiscalcodes.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/inifile.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <registrations/caddocfiscal.h>
#include <registrations/cadoperacaocomercial.h>
#include <registrations/ferncm.h>
#include <registrations/tributacao.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Creates an edit bound to one dataset column. The parent widget owns it through Qt, so callers
// keep the pointer only when they need to focus, enable or read the box later. Both names are read
// as Latin-1, so plain ASCII identifiers are expected.
TDBEdit *editorFiscal(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

// FormCreate() reads the last search text from this ini file and BtnConsultaClick() writes it
// there; both must use the same path or the text is not found again at the next opening.
QString iniNcm(TSistema &sistema)
{
    return sistema.GetPathUserSistemaFileIni();
}

} // namespace

// --- NCM ---

TFrmCadNCM::TFrmCadNCM(QWidget *aOwner, TFrmDM &dm, TParametro *parametro) : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // monta() comes first because it creates EdtSelecao, DBECodigo and the other widgets that the
    // handlers of this class use without a null test.
    monta();
    CriaTela();
}

TFrmCadNCM::TFrmCadNCM(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &situacao)
    : TFrmCadastro(aOwner, &dm, modal, situacao), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadNCM::~TFrmCadNCM() = default;

// Adapts the inherited form: adds the search box to the selection group, swaps the delete button
// for "Atualiza Inativos", builds the editors and installs the dataset handlers. Nothing is
// queried here; the list's SQL is set in FormCreate().
void TFrmCadNCM::monta()
{
    setObjectName(QStringLiteral("FrmCadNCM"));
    setWindowTitle(QStringLiteral("NCM"));
    resize(700, 500);
    m_regras = std::make_unique<FiscalCodesRules>(m_dm.Conexao());
    // DspCadastro may be null, so it is tested before each use; abre() gives up for the same
    // reason. CDSCadastro is used without such a test.
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("NCM"));
    GRBSelecao->setVisible(true);
    // The cast relies on the base laying this group out with a QHBoxLayout. Positions 0 and 1 put
    // the label and the box before whatever the base already placed there; the stretch of 1 lets
    // the box take the spare width.
    auto *ls = static_cast<QHBoxLayout *>(GRBSelecao->layout());
    ls->insertWidget(0, new QLabel(QStringLiteral("Código"), GRBSelecao));
    EdtSelecao = new QLineEdit(GRBSelecao);
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    // Without this the form's eventFilter() would not see the focus and key events of the box, and
    // the list would not be emptied when a new search starts.
    EdtSelecao->installEventFilter(this);
    ls->insertWidget(1, EdtSelecao, 1);
    BtnExclui->setVisible(false);
    BtnAtualizaInativos = new QPushButton(QStringLiteral("Atualiza Inativos"), PnlBotao);
    BtnAtualizaInativos->setObjectName(QStringLiteral("BtnAtualizaInativos"));
    // Keeps Enter pressed elsewhere in the dialog from triggering this button.
    BtnAtualizaInativos->setAutoDefault(false);
    static_cast<QHBoxLayout *>(PnlBotao->layout())->insertWidget(0, BtnAtualizaInativos);
    connect(BtnAtualizaInativos, &QPushButton::clicked, this, &TFrmCadNCM::BtnAtualizaInativosClick);

    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = editorFiscal(TabCadastro, CDSCadastro, "DBECodigo", "NCM_COD");
    form->addRow(QStringLiteral("Código"), DBECodigo);
    DBENome = editorFiscal(TabCadastro, CDSCadastro, "DBENome", "NCM_NOM");
    form->addRow(QStringLiteral("Descrição"), DBENome);
    form->addRow(QStringLiteral("Unidade"), editorFiscal(TabCadastro, CDSCadastro, "DBEUnidade", "NCM_UND"));
    // Keeps the description in upper case while typing. setText() does not emit textEdited, so the
    // signal is emitted by hand to let other listeners see the converted text. That emit re-enters
    // this lambda once: typing "Ab" sets "AB", and the second pass finds "AB" equal to its upper
    // case and stops.
    connect(DBENome, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            DBENome->setText(t.toUpper()), emit DBENome->textEdited(DBENome->text());
    });
    // Defaults for an added code: unit "UN" and situation "A". NCM_SIT has no editor on this form
    // and its column is hidden, so this is where a new row gets its value.
    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("NCM_UND"))->SetAsString(QStringLiteral("UN"));
        ds.FieldByName(QStringLiteral("NCM_SIT"))->SetAsString(QStringLiteral("A"));
    };
    // Labels, mask and visibility are applied after each opening because abre() closes and reopens
    // the dataset with other SQL. FindField() results are tested, so a query lacking one of the
    // columns is tolerated.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        // The titles go through fromUtf8 because they contain accents; the column names are plain
        // ASCII and can be read as Latin-1.
        for (const auto &[campo, titulo] : {std::pair{"NCM_COD", "Código"}, {"NCM_NOM", "Descrição"}, {"NCM_UND", "Unidade"}})
            if (TField *f = ds.FindField(QLatin1String(campo)))
                f->SetDisplayLabel(QString::fromUtf8(titulo));
        // Shows eight digits with dots, so 22030000 reads 2203.00.00. The 0 in the mask's second
        // part means the dots are not part of the stored value.
        if (TField *f = ds.FindField(QStringLiteral("NCM_COD")))
            f->SetEditMask(QStringLiteral("9999.99.99;0; "));
        if (TField *f = ds.FindField(QStringLiteral("NCM_SIT")))
            f->SetVisible(false);
    };
    // estadoInclui() can only switch the add button off, so it has to run again after each event
    // that may have left the button enabled: a change of state, of data or of current row.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estadoInclui(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { estadoInclui(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { estadoInclui(); });
}

// The order matters: the saved search text is restored first because SQLNcm() reads it, then SQL
// and parameters are set, and only then does the base FormCreate() run. The add button is
// restricted last, after the base has done its part.
void TFrmCadNCM::FormCreate()
{
    EdtSelecao->setText(
        TIniFile(iniNcm(m_dm.Sistema())).ReadString(QStringLiteral("NCM"), QStringLiteral("EdtSelecao"), QString()));
    const ListaFiscal l = FiscalCodesRules::SQLNcm(Parametro, EdtSelecao->text());
    SQLCadastro = l.sql;
    for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    TFrmCadastro::FormCreate();
    estadoInclui();
}

// Combines the button's current state with the support-user flag, so it never enables a button
// that was disabled elsewhere. Code that recalculates the buttons must call this afterwards, not
// before.
void TFrmCadNCM::estadoInclui()
{
    // New codes come from the published table: only the maker's support adds one here.
    BtnInclui->setEnabled(BtnInclui->isEnabled() && m_dm.pUsuarioZelto);
}

// Replaces the query of the open list, both for a real search and for the emptied list in
// eventFilter(). A PdvError is shown and not passed on, so callers carry on as after a success and
// must not assume that the dataset is open.
void TFrmCadNCM::abre(const ListaFiscal &l)
{
    if (!DspCadastro)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DspCadastro->SetSQL(l.sql);
        // Parameters of the previous query are dropped first; otherwise a name used only by the
        // old SQL would remain beside the new ones.
        CDSCadastro->ClearParams();
        for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
            CDSCadastro->SetParam(it.key(), it.value());
        CDSCadastro->Close();
        CDSCadastro->Open();
    } catch (const PdvError &e) {
        // The override cursor is a stack, so each push needs one pop on either path. Here it is
        // popped before the message, so the user does not get an hourglass over the error box.
        QApplication::restoreOverrideCursor();
        Messages::error(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Tracks through the "Tag" property of GRBSelecao whether a search is being typed (1) or the list
// shows a search result (0, also what an unset property reads as). Entering the box with Tag 0
// while browsing empties the list, so old results do not stand beside a new search text;
// BtnConsultaClick() sets Tag back to 0. The events are not swallowed: they go on to the base
// filter.
bool TFrmCadNCM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtSelecao && event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0
        && CDSCadastro->State() == dsBrowse) {
        // Set before the list is reopened, so another FocusIn arriving meanwhile fails the Tag
        // test and does not repeat the query.
        GRBSelecao->setProperty("Tag", 1);
        // A null test on the code column leaves the dataset open with its columns in place but
        // without rows, as long as each stored row has a code.
        abre({QStringLiteral("select * from NCM where NCM_COD is null "), {}});
        DSCadastroStateChange();
    }
    // Covers typing when the focus branch did not run, for instance because the dataset was not in
    // browse state. The list keeps its rows in that case.
    if (watched == EdtSelecao && event->type() == QEvent::KeyPress)
        GRBSelecao->setProperty("Tag", 1);
    return TFrmCadastro::eventFilter(watched, event);
}

// Runs the search and stores its text for the next opening. Tag returns to 0 so that the next
// visit to the box empties the list again. estadoInclui() comes after DSCadastroStateChange()
// because it must have the last word on the add button.
void TFrmCadNCM::BtnConsultaClick()
{
    TIniFile(iniNcm(m_dm.Sistema()))
        .WriteString(QStringLiteral("NCM"), QStringLiteral("EdtSelecao"), EdtSelecao->text());
    GRBSelecao->setProperty("Tag", 0);
    abre(FiscalCodesRules::SQLNcm(Parametro, EdtSelecao->text()));
    DBGPesquisa->setFocus();
    DSCadastroStateChange();
    estadoInclui();
}

void TFrmCadNCM::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // Done after the base handler, so the code can be typed whatever state the base left the box
    // in.
    DBECodigo->setEnabled(true);
    DBECodigo->setFocus();
}

void TFrmCadNCM::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBENome->setFocus();
}

// ValidaCodigoNcm() yields a Recusa that tests true only when the code is refused, and then
// carries the text to show. On a refusal the base save is not reached and the focus goes to the
// code. After a save the add button is restricted again.
void TFrmCadNCM::BtnGravaClick()
{
    if (const Recusa r = FiscalCodesRules::ValidaCodigoNcm(CDSCadastro->FieldByName(QStringLiteral("NCM_COD"))->AsString())) {
        Messages::information(r->texto);
        DBECodigo->setFocus();
        return;
    }
    TFrmCadastro::BtnGravaClick();
    estadoInclui();
}

// Opens the NCM replacement tool and then repeats the current search, whether the user confirmed
// or cancelled there, so the list reflects what the tool changed.
void TFrmCadNCM::BtnAtualizaInativosClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog lives on the stack although it has a parent: it is destroyed at the end of this
    // function and removes itself from the parent's children. The wait cursor covers only its
    // construction and is lifted before the user gets control.
    TFrmFerNCM tela(this, m_dm);
    QApplication::restoreOverrideCursor();
    Messages::execModal(&tela);
    BtnConsultaClick();
}

// --- CEST ---

TFrmCadCEST::TFrmCadCEST(QWidget *aOwner, TFrmDM &dm, TParametro *parametro) : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCEST::TFrmCadCEST(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &ncm)
    : TFrmCadastro(aOwner, &dm, modal, ncm), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCEST::~TFrmCadCEST() = default;

// A list for consultation: the whole button panel is hidden and no editors are built, so the work
// here is limited to the grid's columns.
void TFrmCadCEST::monta()
{
    setObjectName(QStringLiteral("FrmCadCEST"));
    setWindowTitle(QStringLiteral("CEST"));
    resize(700, 480);
    m_regras = std::make_unique<FiscalCodesRules>(m_dm.Conexao());
    PnlBotao->setVisible(false);
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        for (const char *oculto : {"CES_NCM", "CES_CAT"})
            if (TField *f = ds.FindField(QLatin1String(oculto)))
                f->SetVisible(false);
        if (TField *f = ds.FindField(QStringLiteral("CES_COD"))) {
            f->SetDisplayLabel(QStringLiteral("CEST"));
            // Seven digits with dots: 0300100 reads 03.001.00, again without the dots in the
            // stored value.
            f->SetEditMask(QStringLiteral("99.999.99;0; "));
        }
        if (TField *f = ds.FindField(QStringLiteral("CES_DES")))
            f->SetDisplayLabel(QStringLiteral("Descrição"));
    };
}

// Lists the CEST codes for the NCM received in Parametro, which also gives the window its final
// caption in place of the one from monta().
void TFrmCadCEST::FormCreate()
{
    setWindowTitle(FiscalCodesRules::CaptionCest(Parametro));
    ListaFiscal l;
    try {
        l = m_regras->SQLCest(Parametro);
    } catch (const PdvError &e) {
        Messages::error(e.message());
        // SQLCest() can fail with a PdvError. The error is shown and a query on a null NCM takes
        // its place, so the base FormCreate() still gets valid SQL and the screen opens with its
        // columns.
        l = {QStringLiteral("select * from CEST where CES_NCM is null"), {}};
    }
    SQLCadastro = l.sql;
    for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    TFrmCadastro::FormCreate();
}

// --- CFOP ---

TFrmCadCfop::TFrmCadCfop(QWidget *aOwner, TFrmDM &dm, TParametro *parametro) : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCfop::TFrmCadCfop(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro, const QString &parametro2)
    : TFrmCadastro(aOwner, &dm, modal, parametro, parametro2), m_dm(dm)
{
    monta();
    CriaTela();
}

void TFrmCadCfop::monta()
{
    setObjectName(QStringLiteral("FrmCadCfop"));
    setWindowTitle(QStringLiteral("Natureza de operação"));
    resize(700, 480);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CFOP"));
    // Existing CFOP codes can be changed but not deleted from this screen.
    BtnExclui->setVisible(false);
    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = editorFiscal(TabCadastro, CDSCadastro, "DBECodigo", "CFO_COD");
    form->addRow(QStringLiteral("Código"), DBECodigo);
    form->addRow(QStringLiteral("Descrição"), editorFiscal(TabCadastro, CDSCadastro, "DBENome", "CFO_NOM"));
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        if (TField *f = ds.FindField(QStringLiteral("CFO_COD")))
            f->SetDisplayLabel(QStringLiteral("Código"));
        if (TField *f = ds.FindField(QStringLiteral("CFO_NOM")))
            f->SetDisplayLabel(QStringLiteral("Descrição"));
    };
}

// Chooses between two lists. With Parametro2 blank, spaces included, the list follows Parametro
// and the state in MUN_EST, and the SQL comes without bound values. Otherwise Parametro2 alone
// decides, and its query brings parameters that must be set before the base opens it.
void TFrmCadCfop::FormCreate()
{
    const QString estado = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("MUN_EST"));
    if (Parametro2.trimmed().isEmpty()) {
        SQLCadastro = FiscalCodesRules::SQLCfop(Parametro, estado);
    } else {
        const ListaFiscal l = FiscalCodesRules::SQLCfopCondicao(Parametro2);
        SQLCadastro = l.sql;
        for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
            CDSCadastro->SetParam(it.key(), it.value());
    }
    TFrmCadastro::FormCreate();
}

void TFrmCadCfop::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBECodigo->setFocus();
}

// Requires a code and, for a new record, one not yet in the table. If the look-up itself fails the
// record is not saved, since a duplicate could not be ruled out.
void TFrmCadCfop::BtnGravaClick()
{
    const QString codigo = CDSCadastro->FieldByName(QStringLiteral("CFO_COD"))->AsString().trimmed();
    if (codigo.isEmpty()) {
        Messages::information(QStringLiteral("Favor informar codigo!"));
        DBECodigo->setFocus();
        return;
    }
    // Only an insert is checked: when an existing record is edited, the look-up would find that
    // same record and refuse each save.
    if (CDSCadastro->State() == dsInsert) {
        try {
            TSQLQuery q(m_dm.Conexao());
            if (locateSqlBound(QStringLiteral("CFOP"), q, {QStringLiteral("CFO_COD")}, {codigo})) {
                Messages::information(QStringLiteral("Código CFOP já cadastrado!"));
                DBECodigo->setFocus();
                return;
            }
        } catch (const PdvError &e) {
            Messages::error(e.message());
            return;
        }
    }
    TFrmCadastro::BtnGravaClick();
}

// --- fiscal information ---

TFrmCadInformacaoFiscal::TFrmCadInformacaoFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadInformacaoFiscal::TFrmCadInformacaoFiscal(QWidget *aOwner, TFrmDM &dm, bool modal)
    : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadInformacaoFiscal::~TFrmCadInformacaoFiscal() = default;

// Builds the editors and handlers for TABINFOFISCAL. The code box is disabled for good because
// OnNewRecord assigns the number; the state and print boxes are switched by estados().
void TFrmCadInformacaoFiscal::monta()
{
    setObjectName(QStringLiteral("FrmCadInformacaoFiscal"));
    setWindowTitle(QStringLiteral("Informações fiscais"));
    resize(760, 480);
    m_regras = std::make_unique<FiscalCodesRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("TABINFOFISCAL"));
    auto *form = new QFormLayout(TabCadastro);
    auto *codigo = editorFiscal(TabCadastro, CDSCadastro, "DBECodigo", "TIF_COD");
    codigo->setEnabled(false);
    form->addRow(QStringLiteral("Código"), codigo);
    DBEDescricao = editorFiscal(TabCadastro, CDSCadastro, "DBEDescricao", "TIF_DES");
    form->addRow(QStringLiteral("Descrição"), DBEDescricao);
    DBEEstado = editorFiscal(TabCadastro, CDSCadastro, "DBEEstado", "TIF_EST");
    DBEEstado->setMaximumWidth(60);
    form->addRow(QStringLiteral("UF destinatário"), DBEEstado);
    DBEBeneficio = editorFiscal(TabCadastro, CDSCadastro, "DBEBeneficio", "TIF_SPU");
    form->addRow(QStringLiteral("Código benefício fiscal"), DBEBeneficio);
    DBEImprime = editorFiscal(TabCadastro, CDSCadastro, "DBEImprime", "TIF_IMP");
    DBEImprime->setMaximumWidth(40);
    form->addRow(QStringLiteral("Imprime informações complementares"), DBEImprime);
    form->addRow(QStringLiteral("Beneficio tipo crédito presumido"),
                 editorFiscal(TabCadastro, CDSCadastro, "DBECreditoPresumido", "TIF_CPR"));
    form->addRow(QStringLiteral("Alíquota efetiva"), editorFiscal(TabCadastro, CDSCadastro, "DBEAliquota", "TIF_ACP"));
    // editingFinished also fires when the focus merely passes through the box, so the state is
    // checked only while a record is being edited or inserted.
    connect(DBEEstado, &QLineEdit::editingFinished, this, [this] {
        if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
            estadoValido();
    });
    // If the next code cannot be obtained the error is shown and TIF_COD stays unset, but the
    // remaining defaults are still applied: print "S", presumed credit "N" and a rate of zero.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            ds.FieldByName(QStringLiteral("TIF_COD"))->SetAsInteger(m_regras->ProximoCodigoInformacaoFiscal());
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
        ds.FieldByName(QStringLiteral("TIF_IMP"))->SetAsString(QStringLiteral("S"));
        ds.FieldByName(QStringLiteral("TIF_CPR"))->SetAsString(QStringLiteral("N"));
        ds.FieldByName(QStringLiteral("TIF_ACP"))->SetAsCurrency(Currency());
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const std::pair<const char *, const char *> titulos[] = {
            {"TIF_COD", "Código"}, {"TIF_DES", "Descrição"}, {"TIF_EST", "UF destinatário"},
            {"TIF_SPU", "Código benefício fiscal"}, {"TIF_IMP", "Imprime informações complementares"},
            {"TIF_CPR", "Beneficio tipo crédito presumido"}, {"TIF_ACP", "Alíquota efetiva"}};
        for (const auto &[campo, titulo] : titulos)
            if (TField *f = ds.FindField(QLatin1String(campo)))
                f->SetDisplayLabel(QString::fromUtf8(titulo));
    };
    // The enabled boxes depend both on the edit state and on the current row's code, so both
    // signals lead to estados().
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estados(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { estados(); });
}

void TFrmCadInformacaoFiscal::FormCreate()
{
    SQLCadastro = QStringLiteral("select * from TABINFOFISCAL");
    TFrmCadastro::FormCreate();
    estados();
}

// Codes from 100 up count as the store's own, and only those have an editable state and print
// flag. While editing, code 99 leaves both boxes disabled and code 100 enables them; outside
// editing they are disabled for either. Active() is tested first because the field is read only
// from an open dataset.
void TFrmCadInformacaoFiscal::estados()
{
    const bool editando = CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
    const bool daLoja = CDSCadastro->Active() && CDSCadastro->FieldByName(QStringLiteral("TIF_COD"))->AsInteger() >= 100;
    DBEEstado->setEnabled(editando && daLoja);
    DBEImprime->setEnabled(editando && daLoja);
}

// Looks the typed state up in ESTADO after trimming and upper-casing, so " sp " is searched as SP.
// An empty box is invalid without a query, and EX is excluded by the extra condition. A database
// error also returns false, but shows its own message instead of calling the state invalid.
bool TFrmCadInformacaoFiscal::estadoValido()
{
    const QString uf = DBEEstado->text().trimmed().toUpper();
    bool achou = false;
    try {
        TSQLQuery q(m_dm.Conexao());
        achou = !uf.isEmpty()
            && locateSqlBound(QStringLiteral("ESTADO"), q, {QStringLiteral("EST_SIG")}, {uf}, QString(),
                              QStringLiteral(" EST_SIG <> 'EX' "));
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return false;
    }
    if (!achou) {
        Messages::information(QStringLiteral("UF inválida, favor verificar!"));
        DBEEstado->setFocus();
    }
    return achou;
}

void TFrmCadInformacaoFiscal::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBEDescricao->setFocus();
}

void TFrmCadInformacaoFiscal::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // The benefit code is a box that estados() does not disable, so it can take the focus for
    // codes below 100 as well.
    DBEBeneficio->setFocus();
}

void TFrmCadInformacaoFiscal::BtnExcluiClick()
{
    // The code is read from the current row just below, so a closed or empty list ends here.
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    if (const Recusa r =
            FiscalCodesRules::ValidaExclusaoInformacaoFiscal(CDSCadastro->FieldByName(QStringLiteral("TIF_COD"))->AsInteger())) {
        Messages::information(r->texto);
        return;
    }
    TFrmCadastro::BtnExcluiClick();
}

// A missing description stops the save; a missing state only asks for confirmation, and answering
// no leaves the record as it was, still unsaved.
void TFrmCadInformacaoFiscal::BtnGravaClick()
{
    TField *descricao = CDSCadastro->FieldByName(QStringLiteral("TIF_DES"));
    if (descricao->AsString().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar a descrição."));
        DBEDescricao->setFocus();
        return;
    }
    if (CDSCadastro->FieldByName(QStringLiteral("TIF_EST"))->AsString().trimmed().isEmpty()
        && !Messages::confirm(QStringLiteral("O campo estado não foi informado, deseja prosseguir?."))) {
        // For codes below 100 estados() keeps this box disabled, and a disabled box cannot take
        // the focus.
        if (DBEEstado->isEnabled())
            DBEEstado->setFocus();
        return;
    }
    // The description is cleaned only once the checks have passed, so a refused save leaves the
    // typed text unchanged.
    descricao->SetAsString(RetiraCaracteresEspeciais(descricao->AsString(), false, true));
    TFrmCadastro::BtnGravaClick();
}

// --- substitute taxpayer registrations ---

TFrmCadInscricaoST::TFrmCadInscricaoST(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadInscricaoST::TFrmCadInscricaoST(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &cnpj)
    : TFrmCadastro(aOwner, &dm, modal, cnpj), m_dm(dm)
{
    monta();
    CriaTela();
}

// Sets up the state registrations of one CNPJ. The list query joins ESTADO, so the provider is
// told which table to update, and AfterOpen takes the joined columns out of the writing.
void TFrmCadInscricaoST::monta()
{
    setObjectName(QStringLiteral("FrmCadInscricaoST"));
    setWindowTitle(QStringLiteral("Inscrições substitutas"));
    resize(640, 420);
    // The buttons keep the ordinary rights tags: the rights check and the remote mode hold here too.
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("FILIALINSCRICAOST"));
    auto *form = new QFormLayout(TabCadastro);
    DBEEstado = editorFiscal(TabCadastro, CDSCadastro, "DBEEstado", "FST_EST");
    DBEEstado->setMaximumWidth(60);
    LblEstado = new QLabel(TabCadastro);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    // Created without a parent; addRow() below hands it, and the two widgets in it, to the form
    // layout.
    auto *linha = new QHBoxLayout;
    linha->addWidget(DBEEstado);
    linha->addWidget(LblEstado, 1);
    form->addRow(QStringLiteral("UF"), linha);
    DBEInscricao = editorFiscal(TabCadastro, CDSCadastro, "DBEInscricao", "FST_INE");
    form->addRow(QStringLiteral("Inscrição Estadual"), DBEInscricao);
    connect(DBEEstado, &QLineEdit::editingFinished, this, &TFrmCadInscricaoST::estadoDeixado);
    // The owner's CNPJ is not on the form, so it is filled in here. It goes through
    // SomenteNumeros() exactly as the query parameter in FormCreate() does; if the two differed, a
    // new row would be missing from the list after reopening.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("FST_INF"))->SetAsString(SomenteNumeros(Parametro));
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        if (TField *f = ds.FindField(QStringLiteral("FST_INF")))
            f->SetVisible(false);
        for (const auto &[campo, titulo] : {std::pair{"FST_EST", "UF"}, {"EST_NOM", "Estado"}, {"FST_INE", "Inscrição Estadual"}})
            if (TField *f = ds.FindField(QLatin1String(campo)))
                f->SetDisplayLabel(QString::fromUtf8(titulo));
        // Only the registration's own columns are written.
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (!ds.Fields(i)->FieldName().startsWith(QLatin1String("FST_")))
                ds.Fields(i)->SetProviderFlags(0);
    };
}

// The left join supplies the state's name for the grid and still lists a registration whose state
// is not found in ESTADO. The value is bound as a parameter, while the caption shows Parametro as
// it was received.
void TFrmCadInscricaoST::FormCreate()
{
    setWindowTitle(QStringLiteral("Inscrições ST - CNPJ ") + Parametro);
    SQLCadastro = QStringLiteral("select * from FILIALINSCRICAOST left join ESTADO on EST_SIG = FST_EST where FST_INF = :INF");
    CDSCadastro->SetParam(QStringLiteral("INF"), SomenteNumeros(Parametro));
    TFrmCadastro::FormCreate();
}

// Runs when the state box is left. A known state is written to the field in upper case, its name
// appears beside the box and the focus moves on to the registration number. An unknown or empty
// one clears the name and brings the focus back. Outside editing nothing happens, so merely
// browsing raises no message.
void TFrmCadInscricaoST::estadoDeixado()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    const QString uf = DBEEstado->text().trimmed().toUpper();
    try {
        TSQLQuery q(m_dm.Conexao());
        if (!uf.isEmpty() && locateSqlBound(QStringLiteral("ESTADO"), q, {QStringLiteral("EST_SIG")}, {uf})) {
            CDSCadastro->FieldByName(QStringLiteral("FST_EST"))->SetAsString(uf);
            // The name comes from the row that the look-up just found, so this must be read while
            // q is still alive.
            LblEstado->setText(q.FieldByName(QStringLiteral("EST_NOM"))->AsString());
            DBEInscricao->setFocus();
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    LblEstado->clear();
    Messages::information(QStringLiteral("UF inválida, favor verificar!"));
    DBEEstado->setFocus();
}

void TFrmCadInscricaoST::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBEEstado->setFocus();
}

void TFrmCadInscricaoST::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBEInscricao->setFocus();
}

// The registration number is validated together with its state, so both are taken from the record.
// On a refusal the focus goes to the number and nothing is saved.
void TFrmCadInscricaoST::BtnGravaClick()
{
    if (const Recusa r = FiscalCodesRules::ValidaInscricaoST(CDSCadastro->FieldByName(QStringLiteral("FST_INE"))->AsString(),
                                                             CDSCadastro->FieldByName(QStringLiteral("FST_EST"))->AsString())) {
        Messages::information(r->texto);
        DBEInscricao->setFocus();
        return;
    }
    TFrmCadastro::BtnGravaClick();
}

// --- simple code tables ---

namespace {

// The def functions describe one table each for TFrmCadCodigoFiscal; options left unset keep the
// defaults of Def. This table is read-only, which hides the whole button panel.
TFrmCadCodigoFiscal::Def defCst()
{
    TFrmCadCodigoFiscal::Def d;
    d.nome = QStringLiteral("FrmCadCst");
    d.caption = QStringLiteral("Situação tributária");
    d.tabela = QStringLiteral("CST");
    d.codigo = QStringLiteral("CST_COD");
    d.descricao = QStringLiteral("CST_NOM");
    d.duplicado = QStringLiteral("Código da situação tributária já cadastrado!");
    d.somenteLeitura = true;
    return d;
}

TFrmCadCodigoFiscal::Def defModFiscal()
{
    TFrmCadCodigoFiscal::Def d;
    d.nome = QStringLiteral("FrmCadModFiscal");
    d.caption = QStringLiteral("Modelo de documento fiscal");
    d.tabela = QStringLiteral("MODFISCAL");
    d.codigo = QStringLiteral("MDF_COD");
    d.descricao = QStringLiteral("MDF_NOM");
    d.duplicado = QStringLiteral("Código do modelo de documento fiscal já cadastrado!");
    // Lets the code itself be changed on an existing record; for the other tables BtnAlteraClick()
    // locks it.
    d.focaCodigoNaAlteracao = true;
    return d;
}

// New records get a proposed code, and no duplicate message is given, so BtnGravaClick() does no
// look-up for this table. The buttons appear only when PRS_OFF is "S".
TFrmCadCodigoFiscal::Def defNatureza()
{
    TFrmCadCodigoFiscal::Def d;
    d.nome = QStringLiteral("FrmCadNaturezaOperacao");
    d.caption = QStringLiteral("Natureza da operação");
    d.tabela = QStringLiteral("NATUREZAOPERACAO");
    d.codigo = QStringLiteral("NOP_COD");
    d.descricao = QStringLiteral("NOP_NOM");
    d.propoeCodigo = true;
    d.botoesSoLocal = true;
    return d;
}

TFrmCadCodigoFiscal::Def defIpi()
{
    TFrmCadCodigoFiscal::Def d;
    d.nome = QStringLiteral("FrmCadEnquadramentoIPI");
    d.caption = QStringLiteral("Enquadramento IPI");
    d.tabela = QStringLiteral("ENQUADRAMENTOIPI");
    d.codigo = QStringLiteral("IPI_COD");
    d.descricao = QStringLiteral("IPI_DES");
    d.somenteLeitura = true;
    return d;
}

} // namespace

// m_def is set in the initializer list, so monta() can read it. CriaTela() is left to the derived
// constructors: while this one runs, a virtual call would reach this class's SQLLista() and not
// the filtered override of a derived screen.
TFrmCadCodigoFiscal::TFrmCadCodigoFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, const Def &def)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_def(def)
{
    monta();
}

TFrmCadCodigoFiscal::TFrmCadCodigoFiscal(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro,
                                         const Def &def)
    : TFrmCadastro(aOwner, &dm, modal, parametro), m_dm(dm), m_def(def)
{
    monta();
}

// Builds the form from m_def alone: names, table, two editors, column titles and which buttons
// show. A further table of the same shape needs a new Def and a small derived class, not changes
// here.
void TFrmCadCodigoFiscal::monta()
{
    setObjectName(m_def.nome);
    setWindowTitle(m_def.caption);
    resize(640, 440);
    if (DspCadastro)
        DspCadastro->SetTableName(m_def.tabela);
    BtnExclui->setVisible(!m_def.somenteLeitura && m_def.tabela != QLatin1String("CFOP"));
    const bool local = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")) == QLatin1String("S");
    // The panel shows when the table is editable and, if botoesSoLocal is set, PRS_OFF is "S". CST
    // is thus hidden in any case, MODFISCAL always shows, and NATUREZAOPERACAO shows with "S" but
    // not with "N".
    PnlBotao->setVisible(!m_def.somenteLeitura && (!m_def.botoesSoLocal || local));
    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = editorFiscal(TabCadastro, CDSCadastro, "DBECodigo", m_def.codigo.toLatin1().constData());
    form->addRow(QStringLiteral("Código"), DBECodigo);
    DBENome = editorFiscal(TabCadastro, CDSCadastro, "DBENome", m_def.descricao.toLatin1().constData());
    form->addRow(QStringLiteral("Descrição"), DBENome);
    // The handler gets its own copy of the definition and so does not depend on this form object.
    const Def d = m_def;
    CDSCadastro->AfterOpen = [d](TClientDataSet &ds) {
        if (TField *f = ds.FindField(d.codigo))
            f->SetDisplayLabel(QStringLiteral("Código"));
        if (TField *f = ds.FindField(d.descricao))
            f->SetDisplayLabel(QStringLiteral("Descrição"));
    };
    // Proposes the next code through MaxCodigo(), which leaves it in v. If that fails the error is
    // shown and the code stays empty; it can still be typed, because BtnIncluiClick() enables the
    // box.
    if (m_def.propoeCodigo)
        CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
            try {
                TSQLQuery q(m_dm.Conexao());
                QVariant v;
                MaxCodigo(m_def.tabela, m_def.codigo, q, v, true);
                ds.FieldByName(m_def.codigo)->SetAsInteger(v.toInt());
            } catch (const PdvError &e) {
                Messages::error(e.message());
            }
        };
}

// The whole table by default; the CST and IPI screens override this to filter by Parametro.
QString TFrmCadCodigoFiscal::SQLLista() const { return QStringLiteral("select * from ") + m_def.tabela; }

void TFrmCadCodigoFiscal::FormCreate()
{
    SQLCadastro = SQLLista();
    TFrmCadastro::FormCreate();
}

// With a proposed code the user starts at the description, otherwise at the code. The code box is
// enabled in both cases, so a proposal can be overwritten.
void TFrmCadCodigoFiscal::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBECodigo->setEnabled(true);
    (m_def.propoeCodigo ? DBENome : DBECodigo)->setFocus();
}

// The enabling comes after the base handler so that the definition decides. The focus follows the
// same flag and therefore never goes to the box just disabled.
void TFrmCadCodigoFiscal::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBECodigo->setEnabled(m_def.focaCodigoNaAlteracao);
    (m_def.focaCodigoNaAlteracao ? DBECodigo : DBENome)->setFocus();
}

// An empty code is refused for any table. The duplicate look-up needs both a message in the
// definition and a new record, since an edited record would find itself. If the look-up fails,
// nothing is saved.
void TFrmCadCodigoFiscal::BtnGravaClick()
{
    const QString codigo = CDSCadastro->FieldByName(m_def.codigo)->AsString().trimmed();
    if (codigo.isEmpty()) {
        Messages::information(QStringLiteral("Favor informar codigo!"));
        DBECodigo->setFocus();
        return;
    }
    if (!m_def.duplicado.isEmpty() && CDSCadastro->State() == dsInsert) {
        try {
            TSQLQuery q(m_dm.Conexao());
            if (locateSqlBound(m_def.tabela, q, {m_def.codigo}, {codigo})) {
                Messages::information(m_def.duplicado);
                DBECodigo->setFocus();
                return;
            }
        } catch (const PdvError &e) {
            Messages::error(e.message());
            return;
        }
    }
    TFrmCadastro::BtnGravaClick();
}

TFrmCadCst::TFrmCadCst(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadCodigoFiscal(aOwner, dm, parametro, defCst())
{
    // Called at this level because the object is now a TFrmCadCst, so FormCreate() gets the
    // SQLLista() below.
    CriaTela();
}
TFrmCadCst::TFrmCadCst(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &regime)
    : TFrmCadCodigoFiscal(aOwner, dm, modal, regime, defCst())
{
    CriaTela();
}
QString TFrmCadCst::SQLLista() const { return FiscalCodesRules::SQLCst(Parametro); }

TFrmCadModFiscal::TFrmCadModFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadCodigoFiscal(aOwner, dm, parametro, defModFiscal())
{
    CriaTela();
}
TFrmCadModFiscal::TFrmCadModFiscal(QWidget *aOwner, TFrmDM &dm, bool modal)
    : TFrmCadCodigoFiscal(aOwner, dm, modal, QString(), defModFiscal())
{
    CriaTela();
}

TFrmCadNaturezaOperacao::TFrmCadNaturezaOperacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadCodigoFiscal(aOwner, dm, parametro, defNatureza())
{
    CriaTela();
}
TFrmCadNaturezaOperacao::TFrmCadNaturezaOperacao(QWidget *aOwner, TFrmDM &dm, bool modal)
    : TFrmCadCodigoFiscal(aOwner, dm, modal, QString(), defNatureza())
{
    CriaTela();
}

TFrmCadEnquadramentoIPI::TFrmCadEnquadramentoIPI(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadCodigoFiscal(aOwner, dm, parametro, defIpi())
{
    CriaTela();
}
TFrmCadEnquadramentoIPI::TFrmCadEnquadramentoIPI(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &situacaoIpi)
    : TFrmCadCodigoFiscal(aOwner, dm, modal, situacaoIpi, defIpi())
{
    CriaTela();
}
QString TFrmCadEnquadramentoIPI::SQLLista() const { return FiscalCodesRules::SQLEnquadramentoIpi(Parametro); }

// Registers a factory per screen under its class name, so a screen can be created from a string.
// The lambdas keep a reference to dm, not a copy, so that object must outlive any later creation
// of a screen.
void RegistraTelasFiscais(TFrmDM &dm)
{
// #T turns the class name into the registration key, so key, meta object and constructor cannot
// drift apart. A class used here needs Q_OBJECT and a constructor taking (QWidget *, TFrmDM &,
// TParametro *).
#define PDV_REGISTRA_FISCAL(T)                                                                                         \
    TFormulario::RegistrarFabrica(QStringLiteral(#T), &T::staticMetaObject,                                            \
                                  [&dm](QWidget *o, TParametro *p) -> QWidget * { return new T(o, dm, p); })
    PDV_REGISTRA_FISCAL(TFrmCadCst);
    PDV_REGISTRA_FISCAL(TFrmCadModFiscal);
    PDV_REGISTRA_FISCAL(TFrmCadNaturezaOperacao);
    PDV_REGISTRA_FISCAL(TFrmCadEnquadramentoIPI);
    // The next three screens are implemented outside this unit and only registered here, through
    // their included headers.
    PDV_REGISTRA_FISCAL(TFrmCadTributacao);
    PDV_REGISTRA_FISCAL(TFrmCadDocFiscal);
    PDV_REGISTRA_FISCAL(TFrmCadOperacaoComercial);
#undef PDV_REGISTRA_FISCAL
    // The remaining screens are registered in written-out form with the same effect as the macro.
    // When one is renamed, the string must be changed along with the class, as nothing ties the
    // two together.
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadInscricaoST"), &TFrmCadInscricaoST::staticMetaObject,
        [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadInscricaoST(o, dm, p); });
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadInformacaoFiscal"), &TFrmCadInformacaoFiscal::staticMetaObject,
        [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadInformacaoFiscal(o, dm, p); });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadNCM"), &TFrmCadNCM::staticMetaObject,
                                  [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadNCM(o, dm, p); });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadCEST"), &TFrmCadCEST::staticMetaObject,
                                  [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadCEST(o, dm, p); });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadCfop"), &TFrmCadCfop::staticMetaObject,
                                  [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadCfop(o, dm, p); });
}
