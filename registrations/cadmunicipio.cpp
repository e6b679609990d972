/*
 * Runs the municipality screen on top of TFrmCadastro and leaves its decisions to
 * CadMunicipioRules. monta builds the widgets and the dataset hooks, FormCreate restores the
 * remembered search choice over an empty list, and FormShow runs the first search through
 * BtnConsultaClick. New records, saves and deletes are put to the rules object, and the base
 * class's button code goes on only when they are accepted. estadosProprios alone sets the F6
 * button and the state's name, and CDSCadastro's signals call it as the row or state changes. The
 * last function registers the factories that open three screens by class name.
 */
#include <registrations/cadmunicipio.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <registrations/cadcepbloqueado.h>
#include <registrations/cadestado.h>
#include <registrations/camposligados.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

namespace {

// The search choice lives in the user's own INI, as the other screens' remembered choices.
QString iniMunicipio(const TFrmDM &dm)
{
    return dm.Sistema().GetPathUserSistemaFileIni();
}
// Section and key are shared by guardaEscolha, which writes the choice, and FormCreate, which
// reads it. Changing one of them loses the choice already stored for each user.
const QString kSecaoMunicipio = QStringLiteral("FrmCadMunicipio");
const QString kChaveMunicipio = QStringLiteral("RdbEstados_Checked");

} // namespace

// monta comes before CriaTela so that the widgets, the dataset hooks and m_regras already exist
// when the base class creates the screen. Both constructors must keep this order.
TFrmCadMunicipio::TFrmCadMunicipio(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadMunicipio::TFrmCadMunicipio(QWidget *aOwner, TFrmDM &dm, bool modal) : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadMunicipio::~TFrmCadMunicipio() = default;

void TFrmCadMunicipio::monta()
{
    setObjectName(QStringLiteral("FrmCadMunicipio"));
    setWindowTitle(QStringLiteral("Municípios"));
    resize(720, 500);
    m_regras = std::make_unique<CadMunicipioRules>(m_dm.Conexao());
    // The list statement joins ESTADO, so the provider is given MUNICIPIO as the table that
    // changes belong to. The provider is tested first because the pointer may be null.
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("MUNICIPIO"));

    GRBSelecao->setVisible(true);
    // The cast is unchecked: GRBSelecao must keep a QHBoxLayout, as insertWidget with a position
    // depends on it. The same holds for PnlBotao further down.
    auto *ls = static_cast<QHBoxLayout *>(GRBSelecao->layout());
    RdbTodos = new QRadioButton(QStringLiteral("Todos"), GRBSelecao);
    RdbTodos->setObjectName(QStringLiteral("RdbTodos"));
    RdbTodos->setChecked(true);
    RdbEstados = new QRadioButton(QStringLiteral("Estados: "), GRBSelecao);
    RdbEstados->setObjectName(QStringLiteral("RdbEstados"));
    CbbEstado = new QComboBox(GRBSelecao);
    CbbEstado->setObjectName(QStringLiteral("CbbEstado"));
    // The name is what the user sees; the abbreviation travels as item data, and BtnConsultaClick
    // reads it back with currentData. "BAHIA", for example, searches with "BA".
    for (const auto &[nome, uf] : CadMunicipioRules::Estados())
        CbbEstado->addItem(nome, uf);
    CbbEstado->setEnabled(false);
    ls->insertWidget(0, RdbTodos);
    ls->insertWidget(1, RdbEstados);
    ls->insertWidget(2, CbbEstado);
    // The handler hangs on clicked, which setChecked does not emit. Restoring the choice in
    // FormCreate therefore neither writes the INI again nor starts a search.
    connect(RdbTodos, &QRadioButton::clicked, this, [this] {
        CbbEstado->setEnabled(false);
        guardaEscolha();
        BtnConsultaClick();
    });
    // No search runs here, because the state has still to be picked: the box is opened and takes
    // the focus, and the list stays as it was.
    connect(RdbEstados, &QRadioButton::clicked, this, [this] {
        CbbEstado->setEnabled(true);
        guardaEscolha();
        CbbEstado->setFocus();
    });

    BtnCepBloqueado = new QPushButton(QStringLiteral("F6-CEP Bloq."), PnlBotao);
    BtnCepBloqueado->setObjectName(QStringLiteral("BtnCepBloqueado"));
    // estadosProprios passes this Tag to Permite together with the form's and the button's
    // objectName, so all three take part in the user's permission.
    BtnCepBloqueado->setProperty("Tag", 6);
    // Without this, Enter in a dialog could press the button while the user is elsewhere on the
    // form.
    BtnCepBloqueado->setAutoDefault(false);
    static_cast<QHBoxLayout *>(PnlBotao->layout())->insertWidget(4, BtnCepBloqueado);
    connect(BtnCepBloqueado, &QPushButton::clicked, this, &TFrmCadMunicipio::BtnCepBloqueadoClick);

    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "MUN_COD");
    DBECodigo->setMaximumWidth(90);
    // The code is never typed: NovoRegistro proposes it and ValidaGravacao settles it at the save.
    DBECodigo->setEnabled(false);
    form->addRow(QStringLiteral("Código federal"), DBECodigo);
    DBENome = EditorLigado(TabCadastro, CDSCadastro, "DBENome", "MUN_NOM", 0, true);
    form->addRow(QStringLiteral("Descrição"), DBENome);
    auto *linhaEstado = new QHBoxLayout;
    DBEEstado = EditorLigado(TabCadastro, CDSCadastro, "DBEEstado", "MUN_EST");
    DBEEstado->setMaximumWidth(50);
    DBEEstado->setEnabled(false);
    // Every new municipality is foreign: the state is not chosen here.
    BtnEstado = new QToolButton(TabCadastro);
    BtnEstado->setObjectName(QStringLiteral("BtnEstado"));
    BtnEstado->setText(QStringLiteral("..."));
    BtnEstado->setEnabled(false);
    LblEstado = new QLabel(TabCadastro);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    linhaEstado->addWidget(DBEEstado);
    linhaEstado->addWidget(BtnEstado);
    linhaEstado->addWidget(LblEstado, 1);
    form->addRow(QStringLiteral("Estado"), linhaEstado);
    DBECep = EditorLigado(TabCadastro, CDSCadastro, "DBECep", "MUN_CEP");
    DBECep->setMaximumWidth(100);
    form->addRow(QStringLiteral("CEP"), DBECep);
    DBEIbge = EditorLigado(TabCadastro, CDSCadastro, "DBEIbge", "MUN_IBG", 7);
    DBEIbge->setMaximumWidth(100);
    form->addRow(QStringLiteral("Código IBGE"), DBEIbge);
    DBCBloqueia = CaixaLigada(TabCadastro, CDSCadastro, QStringLiteral("DBCBloqueia"), QStringLiteral("MUN_BNC"),
                              QStringLiteral("Bloqueia novos cadastros de clientes"));
    form->addRow(QString(), DBCBloqueia);
    DBCSuframa = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCSuframa"), QStringLiteral("MUN_SFM"),
                             {{QStringLiteral("N"), QStringLiteral("Não pertence")},
                              {QStringLiteral("Z"), QStringLiteral("ZFM")},
                              {QStringLiteral("A"), QStringLiteral("ALC")},
                              {QStringLiteral("O"), QStringLiteral("Amazônia ocidental")}});
    form->addRow(QStringLiteral("SUFRAMA"), DBCSuframa);

    // NovoRegistro queries the database for the next code and may throw. The exception is reported
    // here and does not travel on into the dataset that called the hook.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const std::exception &) {
            Messages::caughtError();
        }
    };
    // The fields exist only once the dataset is open, so the captions are set here, again at each
    // opening. Every field is hidden first and the six listed ones are shown again; MUN_SFM, for
    // example, stays out of the grid but remains editable on the form.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{{"MUN_COD", "Código"}, {"MUN_NOM", "Descrição"},
                                                               {"MUN_EST", "UF"},     {"EST_NOM", "Estado"},
                                                               {"MUN_CEP", "CEP"},    {"MUN_IBG", "Código IBGE"}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
    };
    for (auto sinal : {&TClientDataSet::stateChanged, &TClientDataSet::currentChanged})
        connect(CDSCadastro, sinal, this, [this] { estadosProprios(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { estadosProprios(); });
}

// Brings the F6 button and the state's name in line with the dataset. The button needs a current
// record in browse state, a zero Tag on GRBSelecao and the user's permission.
void TFrmCadMunicipio::estadosProprios()
{
    const bool registro = CDSCadastro->Active() && !CDSCadastro->IsEmpty();
    const bool browse = CDSCadastro->State() == dsBrowse;
    BtnCepBloqueado->setEnabled(browse && registro && GRBSelecao->property("Tag").toInt() == 0
                                && TFrmCadastro::Permite(objectName(), BtnCepBloqueado->objectName(),
                                                         BtnCepBloqueado->property("Tag").toInt()));
    const TField *nome = CDSCadastro->Active() ? CDSCadastro->FindField(QStringLiteral("EST_NOM")) : nullptr;
    // During an insert into an empty list there may be no row counted yet, so any state other than
    // browse also shows the name. A new record then reads "EXTERIOR", which NovoRegistro puts into
    // EST_NOM.
    LblEstado->setText(nome && (registro || !browse) ? nome->AsString().trimmed() : QString());
}

// Stores which of the two buttons is chosen, not the state itself. After reopening, the box stands
// on its first item, "ACRE", until the user picks another.
void TFrmCadMunicipio::guardaEscolha() const
{
    TIniFile(iniMunicipio(m_dm)).WriteBool(kSecaoMunicipio, kChaveMunicipio, RdbEstados->isChecked());
}

// The empty statement must be in SQLCadastro before the base FormCreate runs. The choice is read
// with false as default, so a user without the INI entry starts on all municipalities.
void TFrmCadMunicipio::FormCreate()
{
    const bool porEstado = TIniFile(iniMunicipio(m_dm)).ReadBool(kSecaoMunicipio, kChaveMunicipio, false);
    (porEstado ? RdbEstados : RdbTodos)->setChecked(true);
    CbbEstado->setEnabled(porEstado);
    SQLCadastro = CadMunicipioRules::SQLVazia();
    TFrmCadastro::FormCreate();
    estadosProprios();
}

void TFrmCadMunicipio::FormShow()
{
    TFrmCadastro::FormShow();
    BtnConsultaClick();
}

// Builds the search from the chosen button and opens it. With RdbTodos the state is passed as an
// empty text, which SQLPesquisa answers with the unfiltered statement, even though the disabled
// box still holds a state.
void TFrmCadMunicipio::BtnConsultaClick()
{
    const QString uf = RdbEstados->isChecked() ? CbbEstado->currentData().toString() : QString();
    const CadMunicipioRules::Lista l = CadMunicipioRules::SQLPesquisa(uf);
    // A search by state leaves UF behind. It is dropped first, since the statement for all
    // municipalities has no such parameter.
    CDSCadastro->ClearParams();
    for (auto it = l.params.cbegin(); it != l.params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    AbreLista(l.sql);
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
    estadosProprios();
}

// F6 without modifiers presses the button only while it is enabled and visible, so the key obeys
// the same permission as the mouse. Otherwise the event goes on to the base class.
void TFrmCadMunicipio::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier && BtnCepBloqueado->isEnabled()
        && BtnCepBloqueado->isVisible()) {
        event->accept();
        BtnCepBloqueado->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

void TFrmCadMunicipio::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    estadosProprios();
    DBENome->setFocus();
}

void TFrmCadMunicipio::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBENome->setFocus();
}

// The state is checked before the base class starts its deletion, so a Brazilian municipality gets
// the refusal and nothing else happens.
void TFrmCadMunicipio::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    if (const Result<void> r =
            CadMunicipioRules::ValidaExclusao(CDSCadastro->FieldByName(QStringLiteral("MUN_EST"))->AsString());
        !r) {
        Messages::information(r.message());
        return;
    }
    TFrmCadastro::BtnExcluiClick();
}

void TFrmCadMunicipio::BtnGravaClick()
{
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    TField *codigo = CDSCadastro->FieldByName(QStringLiteral("MUN_COD"));
    // A placeholder that is never shown: the try block replaces it, and the catch block returns.
    Result<int> r = Failure(QString());
    try {
        r = m_regras->ValidaGravacao(codigo->Value(), CDSCadastro->FieldByName(QStringLiteral("MUN_EST"))->AsString(),
                                     estado == dsInsert);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!r) {
        Messages::information(r.message());
        DBENome->setFocus();
        return;
    }
    // The field is written only when the rules chose another code. While editing they return the
    // same code, so nothing is written. On an insert proposed as 5571 they return 15000, which
    // replaces it before the base class saves.
    if (codigo->AsInteger() != r.value())
        codigo->SetAsInteger(r.value());
    TFrmCadastro::BtnGravaClick();
}

void TFrmCadMunicipio::BtnCepBloqueadoClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    p.Parametro = CDSCadastro->FieldByName(QStringLiteral("MUN_COD"))->AsString();
    p.Parametro2 = CDSCadastro->FieldByName(QStringLiteral("MUN_NOM"))->AsString().trimmed();
    // The caller owns the form that Abre returns and deletes it once the call is over. The code
    // and the trimmed name tell that form which municipality it serves.
    delete TFormulario::Abre(QStringLiteral("TFrmCadCepBloqueado"), p);
    DBGPesquisa->setFocus();
}

// The factories keep dm by reference, so it must outlive every opening by class name. They use the
// constructors that take a TParametro, not those with a modal flag.
void RegistraTelasEstadoMunicipio(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadEstado"), &TFrmCadEstado::staticMetaObject,
        [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadEstado(o, dm, p); });
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadMunicipio"), &TFrmCadMunicipio::staticMetaObject,
        [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadMunicipio(o, dm, p); });
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadCepBloqueado"), &TFrmCadCepBloqueado::staticMetaObject,
        [&dm](QWidget *o, TParametro *p) -> QWidget * { return new TFrmCadCepBloqueado(o, dm, p); });
}
