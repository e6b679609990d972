/*
 * Builds and runs the fiscal-note screen: a filtered list of notes, an editing page for header,
 * items, instalments and references, and the actions that issue, correct, annul, e-mail or export
 * a note. The constructor makes the widgets, and FormCreate then opens the list, creates the
 * nested detail datasets on CDSCadastro and binds the grids and the item and reference editors to
 * them. User input reaches the datasets through bound editors, hand-wired combos and an event
 * filter that remembers a field's value on entry and compares it on exit. Tax, total and
 * validation work is handed to m_regras and MovNotaFiscalRules, after which mostraNota and the
 * Estado methods bring widgets and buttons back in line with the datasets.
 */
#include <fiscal/notas/movnotafiscal.h>
#include <platform/relogio.h>

#include <cloud/envioxmlcloud.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/result.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/email/envioemail.h>
#include <fiscal/notas/emailnfe.h>
#include <fiscal/notas/movnotafiscalexportanfe.h>
#include <fiscal/notas/nfe.h>
#include <fiscal/notas/verificacamposnota.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <platform/pdverror.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Serves both as the form's object name and as the screen name under which permite() asks for a
// control's permission, so changing it also changes which permissions are looked up.
const char *const kTela = "FrmMovNotaFiscal";

// Creates an editor bound to one field of a dataset, under the object name given. The read-only
// flag is set after binding and is meant for amounts the rules work out, such as the note's base
// and totals.
TDBEdit *nfEdit(QWidget *pai, TClientDataSet *ds, const char *nome, const char *campo, bool somenteLeitura = false)
{
    TDBEdit *e = EditorLigado(pai, ds, nome, campo);
    e->setReadOnly(somenteLeitura);
    return e;
}

// Each item carries the code stored in the database as its data and shows the text, for example
// "E" behind "Entrada". ligaCombos writes currentData() to the field and mostraNota finds the item
// again with findData(), so a code absent from the list shows as a blank combo.
QComboBox *nfCombo(QWidget *pai, const char *nome, const QList<QPair<QString, QString>> &itens)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const auto &[valor, texto] : itens)
        c->addItem(texto, valor);
    return c;
}

// The note's header: as tall as its fields when the page has the room, scrolled when the items
// below need it; never taller than its fields.
class nfCabecalhoRolavel : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The content's height plus the frame on both sides. montaCadastro gives the area a Maximum
    // vertical policy, which makes this hint its upper limit: with a 300-pixel content and no
    // frame it grows to 300 and leaves the rest of the page to the tabs below.
    QSize sizeHint() const override
    {
        const QSize c = widget() ? widget()->sizeHint() : QSize();
        return {QScrollArea::sizeHint().width(), c.height() + 2 * frameWidth()};
    }
};

QPushButton *nfBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // In a dialog Qt lets an auto-default button answer Enter; switched off here, so Enter typed
    // in a field does not press whichever button comes next.
    b->setAutoDefault(false);
    return b;
}

// Reads a field as trimmed text and gives an empty string when the dataset is null or closed or
// lacks the field. Callers can therefore compare codes directly, and a toInt() on the result
// yields 0 when there is no note.
QString nfCampo(const TClientDataSet *ds, const char *campo)
{
    const TField *f = ds && ds->Active() ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// True while a record is being changed or added; a null dataset counts as not editing, which lets
// the state methods ask about details that were not created.
bool nfEmEdicao(const TClientDataSet *ds)
{
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// The hourglass while an action works, put back once before a box or at the end.
struct NfEditorCursor {
    // Qt stacks override cursors, so each one set needs exactly one restore. The constructor sets
    // it, and the destructor covers early returns and exceptions.
    NfEditorCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~NfEditorCursor() { fim(); }
    void fim()
    {
        // Callers run this before a message box or a modal screen, so the user does not face an
        // hourglass there. The flag turns the destructor's later call into nothing; without it a
        // second restore would remove a cursor set by an outer action.
        if (ativo)
            QApplication::restoreOverrideCursor();
        ativo = false;
    }
    bool ativo = true;
};

// The screens of the cancellation and annulment dialogs, opened by class name.
bool nfAbreDialogo(const QString &classe, const QString &caption, int nfs, QWidget *dono,
                   const QString &origem = QString())
{
    // Screens are opened by class name through a factory registry. An unregistered class gives a
    // message and false, which BtnImprimeClick uses to leave without reading the list again.
    if (!TFormulario::FabricaRegistrada(classe)) {
        Messages::information(caption
                              + QStringLiteral(": esta função ainda não está disponível nesta versão do sistema."));
        return false;
    }
    TParametro p;
    p.AOwner = dono;
    // The issuing screens take the origin first and the note second.
    if (origem.isEmpty()) {
        // Cancellation, annulment and correction screens get the note's code alone: note 57
        // arrives as Parametro "57". With an origin of "1" the same note arrives as Parametro "1"
        // and Parametro2 "57".
        p.Parametro = QString::number(nfs);
    } else {
        p.Parametro = origem;
        p.Parametro2 = QString::number(nfs);
    }
    // The screen is owned here and destroyed on return. The result tells whether a screen was
    // created, not what the user did in it, so callers read the list again to see the outcome.
    const std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, p));
    return tela != nullptr;
}

} // namespace

// Takes the data module by reference, so it must outlive the screen, and keeps its own copy of the
// services. A parameter whose SubParametro is not a TParametroNotaOrigem leaves mDados at its
// defaults.
TFrmMovNotaFiscal::TFrmMovNotaFiscal(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, Servicos servicos)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_servicos(std::move(servicos))
{
    setObjectName(QLatin1String(kTela));
    setWindowTitle(QStringLiteral("Notas fiscais"));
    // The caller's data is copied now: its parameter lives only while it opens the screen.
    if (parametro)
        if (auto *origem = dynamic_cast<TParametroNotaOrigem *>(parametro->SubParametro))
            mDados = origem->dados;
    // The widgets come first because FormCreate writes to them: it fills EdtDocFiscal, reads the
    // filter, disables GrpNota and sets up the grids.
    monta();
    CriaTela();
    // Room for the note's groups side by side; a smaller screen gets the record page scrolled.
    resize(1280, 720);
}

TFrmMovNotaFiscal::~TFrmMovNotaFiscal()
{
    // The detail datasets were built on CDSCadastro and are shown by bound widgets. They are
    // released first, while the note's dataset and those widgets still exist. CDSItens,
    // CDSParcelas and CDSRef point into this object and are invalid from here on.
    m_detalhes.reset();
}

// Asks the framework for the user's permission on one control of this screen; the name passed must
// be the one the permission is kept under, such as "BtnCCe".
bool TFrmMovNotaFiscal::permite(const char *controle) const
{
    return Permite(QLatin1String(kTela), QLatin1String(controle), 0);
}

// Speaks of the note itself. An item or reference being typed has its own state, tested with
// nfEmEdicao on its dataset, and normally lies inside an edited note.
bool TFrmMovNotaFiscal::editando() const
{
    return nfEmEdicao(CDSCadastro);
}

// The order matters: montaCadastro creates the tab pages through montaPagOutros, the montaTab
// methods fill them, and the liga methods connect widgets that must exist by then. The item and
// reference editors are left to FormCreate, since they bind to datasets that do not exist yet.
void TFrmMovNotaFiscal::monta()
{
    CDSCadastro->SetName(QStringLiteral("CDSCadastro"));
    montaFiltro();
    montaBotoes();
    montaCadastro();
    montaTabItens();
    montaTabFatura();
    montaTabTransportador();
    montaTabsAdicionais();
    montaTabReferenciada();
    montaTabObservacao();
    ligaBotoes();
    ligaCombos();
    ligaEscolhas();
}

void TFrmMovNotaFiscal::montaFiltro()
{
    auto *filtroLay = new QHBoxLayout;
    DEApartir = new QLineEdit(GRBSelecao);
    DEApartir->setObjectName(QStringLiteral("DEApartir"));
    DEAte = new QLineEdit(GRBSelecao);
    DEAte->setObjectName(QStringLiteral("DEAte"));
    for (QLineEdit *e : {DEApartir, DEAte}) {
        // The mask fixes the two slashes and the digit positions, so the text can be read back
        // with the same dd/MM/yyyy format in filtro() and in the period checks. Both dates start
        // as today, which keeps the first list short.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setText(Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy")));
        e->setMaximumWidth(90);
    }
    CbbStatus = nfCombo(GRBSelecao, "CbbStatus",
                        {{"1", "Digitação"},
                         {"2", "Rejeitada"},
                         {"3", "Autorizada"},
                         {"4", "Cancelada"},
                         {"5", "Inutilizada"},
                         {"6", "Lote em processamento"},
                         {"7", "Denegada"},
                         {"", "Todos"}});
    CbbStatus->setCurrentIndex(7);
    // Positions 0 and 1 are read by filtro() as normal and EPEC, and whatever else as both; the
    // codes stored with the items are not used for the query.
    CbbTipoEmissao =
        nfCombo(GRBSelecao, "CbbTipoEmissao", {{"1", "Normal"}, {"2", "Contingência EPEC"}, {"", "Ambos"}});
    CbbTipoEmissao->setCurrentIndex(2);
    EdtDocFiscal = new QLineEdit(GRBSelecao);
    EdtDocFiscal->setObjectName(QStringLiteral("EdtDocFiscal"));
    EdtDocFiscal->setMaximumWidth(60);
    EdtDocFiscal->setValidator(new QIntValidator(0, 999, EdtDocFiscal));
    BtnFiscal = new QPushButton(QStringLiteral("..."), GRBSelecao);
    BtnFiscal->setObjectName(QStringLiteral("BtnFiscal"));
    // Clicking the button must not take the focus from EdtDocFiscal: leaving that field runs its
    // own check, which could open the same list a second time.
    BtnFiscal->setFocusPolicy(Qt::NoFocus);
    BtnFiscal->setMaximumWidth(30);
    filtroLay->addWidget(new QLabel(QStringLiteral("Período"), GRBSelecao));
    filtroLay->addWidget(DEApartir);
    filtroLay->addWidget(new QLabel(QStringLiteral("Até"), GRBSelecao));
    filtroLay->addWidget(DEAte);
    filtroLay->addWidget(new QLabel(QStringLiteral("Documento fiscal"), GRBSelecao));
    filtroLay->addWidget(EdtDocFiscal);
    filtroLay->addWidget(BtnFiscal);
    filtroLay->addWidget(new QLabel(QStringLiteral("Forma de emissão"), GRBSelecao));
    filtroLay->addWidget(CbbTipoEmissao);
    filtroLay->addWidget(new QLabel(QStringLiteral("Status da NF-e"), GRBSelecao));
    filtroLay->addWidget(CbbStatus);
    filtroLay->addStretch();
    // Tab walks the filter as it reads, then the query button and the list.
    QWidget *const ordem[] = {DEApartir, DEAte, EdtDocFiscal, CbbTipoEmissao, CbbStatus, BtnConsulta, DBGPesquisa};
    // setTabOrder links two widgets at a time, so the loop chains neighbours: start date to end
    // date, end date to document, and so on up to the list.
    for (std::size_t i = 1; i < std::size(ordem); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    // The filter row goes before whatever the framework already placed in the group. A layout that
    // is not a box cannot insert at a position and gets the row added, and a group without a
    // layout takes the row as its own.
    if (GRBSelecao->layout())
        if (auto *box = qobject_cast<QBoxLayout *>(GRBSelecao->layout()))
            box->insertLayout(0, filtroLay);
        else
            GRBSelecao->layout()->addItem(filtroLay);
    else
        GRBSelecao->setLayout(filtroLay);
    GRBSelecao->setVisible(true);
}

void TFrmMovNotaFiscal::montaBotoes()
{
    // The framework's delete button serves here to annul or cancel a note; BtnExcluiClick picks
    // the route and deletes no row itself.
    BtnExclui->setText(QStringLiteral("F4-Anula"));
    BtnImprime = nfBotao(PnlBotao, "BtnImprime", QStringLiteral("F9-Imprime"));
    BtnCCe = nfBotao(PnlBotao, "BtnCCe", QStringLiteral("F10-CCe"));
    BtnNFEFiscal = nfBotao(PnlBotao, "BtnNFEFiscal", QStringLiteral("F11- Fiscal"));
    BtnDAV = nfBotao(PnlBotao, "BtnDAV", QStringLiteral("F7-DAV"));
    if (PnlBotao->layout())
        for (QPushButton *b : {BtnDAV, BtnImprime, BtnCCe, BtnNFEFiscal})
            PnlBotao->layout()->addWidget(b);
    PMNBotao = new QMenu(this);
    PMNBotao->setObjectName(QStringLiteral("PMNBotao"));
    // The captions are UTF-8 literals with accents, hence fromUtf8. The object name is the
    // member's own name, and BtnNFEFiscalClick opens this menu over its button.
    const auto menu = [this](const char *nome, const char *texto) {
        QAction *a = PMNBotao->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    MenEnviaCCePorEmail = menu("MenEnviaCCePorEmail", "Envia CCe Por E-mail");
    MenEnviaPorEmail = menu("MenEnviaPorEmail", "Envia Por E-mail");
    MenNotaFiscalSituacao = menu("MenNotaFiscalSituacao", "NF-e Situação");
    MenNotaFiscalExporta = menu("MenNotaFiscalExporta", "NF-e Exporta");
    // A progress line for e-mailing. It stays hidden until a send begins, and both EstadoNota and
    // fimAcao hide it again.
    PnlEmail = new QWidget(this);
    PnlEmail->setObjectName(QStringLiteral("PnlEmail"));
    LblEmail = new QLabel(PnlEmail);
    LblEmail->setObjectName(QStringLiteral("LblEmail"));
    (new QHBoxLayout(PnlEmail))->addWidget(LblEmail);
    if (PnlBotao->layout())
        PnlBotao->layout()->addWidget(PnlEmail);
    PnlEmail->setVisible(false);
    TmOPComercial = new QTimer(this);
    TmOPComercial->setObjectName(QStringLiteral("TmOPComercial"));
    // Started once a note has been generated from a movement or a DAV, to open the operation list.
    // A single shot after 50 ms lets FormShow and the generation return before a modal list opens
    // over the form.
    TmOPComercial->setSingleShot(true);
    TmOPComercial->setInterval(50);
}

void TFrmMovNotaFiscal::montaCadastro()
{
    // The note's header scrolls when the page is short (a till's 768-pixel screen with an item
    // open); the items, references and the rest stay below it with their buttons in view.
    auto *rolagem = new nfCabecalhoRolavel(TabCadastro);
    rolagem->setObjectName(QStringLiteral("ScrCadastro"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The groups are created with TabCadastro as parent; adding them to this widget's layout moves
    // them under it, so they scroll together inside the area.
    auto *conteudo = new QWidget(rolagem);
    auto *pagina = new QVBoxLayout(conteudo);
    pagina->setContentsMargins(0, 0, 0, 0);
    montaPnlNota(pagina);
    montaGrpNota(pagina);
    montaGrpRemetente(pagina);
    montaGrpImposto(pagina);
    rolagem->setWidget(conteudo);
    auto *externo = new QVBoxLayout(TabCadastro);
    externo->addWidget(rolagem);
    montaPagOutros(externo);
    // The header may shrink to 120 pixels before the page runs out of room and grow no further
    // than its size hint. Maximum with the hint from nfCabecalhoRolavel does the second part, and
    // the tab widget, added with stretch 1, takes what is left.
    rolagem->setMinimumHeight(120);
    rolagem->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

// Builds the line that identifies the note: document, number, operation and CFOP. The whole panel
// is opened for a new note and kept closed when an existing one is altered, so the controls here
// share one enabled state.
void TFrmMovNotaFiscal::montaPnlNota(QVBoxLayout *pagina)
{
    TClientDataSet *n = CDSCadastro;
    PnlNota = new QWidget(TabCadastro);
    PnlNota->setObjectName(QStringLiteral("PnlNota"));
    auto *nl = new QHBoxLayout(PnlNota);
    nl->setContentsMargins(0, 0, 0, 0);
    DBEDocFiscal = nfEdit(PnlNota, n, "DBEDocFiscal", "NFS_DOF");
    LblModelo = new QLabel(PnlNota);
    DBENroNota = nfEdit(PnlNota, n, "DBENroNota", "NFS_NRO");
    DBEOpComercial = nfEdit(PnlNota, n, "DBEOpComercial", "NFS_OPC");
    LblOperacao = new QLabel(PnlNota);
    DBECfop = nfEdit(PnlNota, n, "DBECfop", "NFS_CFO");
    BtnDocFiscal = nfBotao(PnlNota, "BtnDocFiscal", QStringLiteral("..."));
    BtnOpComercial = nfBotao(PnlNota, "BtnOpComercial", QStringLiteral("..."));
    BtnCfop = nfBotao(PnlNota, "BtnCfop", QStringLiteral("..."));
    for (auto [rotulo, w] :
         {std::pair{"Documento", static_cast<QWidget *>(DBEDocFiscal)},
          std::pair{"", static_cast<QWidget *>(BtnDocFiscal)}, std::pair{"Modelo", static_cast<QWidget *>(LblModelo)},
          std::pair{"Número", static_cast<QWidget *>(DBENroNota)},
          std::pair{"Operação", static_cast<QWidget *>(DBEOpComercial)},
          std::pair{"", static_cast<QWidget *>(BtnOpComercial)}, std::pair{"", static_cast<QWidget *>(LblOperacao)},
          std::pair{"CFOP", static_cast<QWidget *>(DBECfop)}, std::pair{"", static_cast<QWidget *>(BtnCfop)}}) {
        // An empty caption adds no label, so a "..." button or a description stands directly
        // beside the field it belongs to.
        if (*rotulo)
            nl->addWidget(new QLabel(QString::fromUtf8(rotulo), PnlNota));
        nl->addWidget(w);
    }
    pagina->addWidget(PnlNota);
}

// Type, purpose, presence and final consumer are plain combos with no binding of their own:
// ligaCombos writes them to the note and mostraNota shows them. The dates, the time and the
// intermediary's CNPJ are bound editors.
void TFrmMovNotaFiscal::montaGrpNota(QVBoxLayout *pagina)
{
    TClientDataSet *n = CDSCadastro;
    GrpNota = new QGroupBox(TabCadastro);
    GrpNota->setObjectName(QStringLiteral("GrpNota"));
    auto *gn = new QGridLayout(GrpNota);
    DBCSentido = nfCombo(GrpNota, "DBCSentido",
                         {{"E", "Entrada"},
                          {"F", "Depósito de Terceiros"},
                          {"G", "Compra de Depósito"},
                          {"S", "Saída"},
                          {"T", "Saída Dep. Terceiros"}});
    DBCFinalidade = nfCombo(GrpNota, "DBCFinalidade",
                            {{"1", "Normal"}, {"2", "Complementar"}, {"3", "Ajuste"}, {"4", "Dev. de Mercadoria"}});
    DBEIndicador = nfCombo(GrpNota, "DBEIndicador",
                           {{"0", "0-Não se aplica (complementar ou de ajuste)"},
                            {"1", "1-Operação presencial"},
                            {"2", "2-Operação não presencial, pela Internet"},
                            {"3", "3-Operação não presencial, Teleatendimento"},
                            {"4", "4-NFC-e em operação com entrega a domicílio"},
                            {"9", "9-Operação não presencial, outros"}});
    DBCConsumidor = nfCombo(GrpNota, "DBCConsumidor", {{"0", "0-Não"}, {"1", "1-Sim"}});
    DBEEmissao = nfEdit(GrpNota, n, "DBEEmissao", "NFS_DTE");
    // The object name differs from the member's, so a search by object name has to use "DBDSaida".
    DBESaida = nfEdit(GrpNota, n, "DBDSaida", "NFS_DTS");
    DBEHora = nfEdit(GrpNota, n, "DBEHora", "NFS_HRS");
    gn->addWidget(new QLabel(QStringLiteral("Tipo"), GrpNota), 0, 0);
    gn->addWidget(DBCSentido, 0, 1);
    gn->addWidget(new QLabel(QStringLiteral("Finalidade"), GrpNota), 0, 2);
    gn->addWidget(DBCFinalidade, 0, 3);
    gn->addWidget(new QLabel(QStringLiteral("Presença"), GrpNota), 0, 4);
    gn->addWidget(DBEIndicador, 0, 5);
    gn->addWidget(new QLabel(QStringLiteral("Consumidor final"), GrpNota), 1, 0);
    gn->addWidget(DBCConsumidor, 1, 1);
    gn->addWidget(new QLabel(QStringLiteral("Emissão"), GrpNota), 1, 2);
    gn->addWidget(DBEEmissao, 1, 3);
    gn->addWidget(new QLabel(QStringLiteral("Saída"), GrpNota), 1, 4);
    gn->addWidget(DBESaida, 1, 5);
    gn->addWidget(new QLabel(QStringLiteral("Hora"), GrpNota), 1, 6);
    gn->addWidget(DBEHora, 1, 7);
    DBECnpjIntermediador = nfEdit(GrpNota, n, "DBECnpjIntermediador", "NFS_MKC");
    gn->addWidget(new QLabel(QStringLiteral("CNPJ do intermediador"), GrpNota), 2, 0);
    gn->addWidget(DBECnpjIntermediador, 2, 1);
    BtnChave = nfBotao(GrpNota, "BtnChave", QStringLiteral("Copiar chave da NF-e"));
    gn->addWidget(BtnChave, 2, 3);
    pagina->addWidget(GrpNota);
    // Copies the access key of the current note. A note without a key puts an empty text on the
    // clipboard, because nfCampo gives an empty string for a missing value.
    connect(BtnChave, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::clipboard()->setText(nfCampo(CDSCadastro, "NFS_CHA"));
        QApplication::restoreOverrideCursor();
    });
}

// The person is typed as a document number and resolved on exit by procuraCliente, or picked from
// the list. The two labels are filled by mostraNota from the client's columns.
void TFrmMovNotaFiscal::montaGrpRemetente(QVBoxLayout *pagina)
{
    TClientDataSet *n = CDSCadastro;
    GrpRemetente = new QGroupBox(QStringLiteral("Destinatário/Remetente"), TabCadastro);
    GrpRemetente->setObjectName(QStringLiteral("GrpRemetente"));
    auto *gr = new QHBoxLayout(GrpRemetente);
    DBCTipoColaborador = nfCombo(GrpRemetente, "DBCTipoColaborador", {{"CPF", "CPF"}, {"CNPJ", "CNPJ"}, {"EX", "EX"}});
    DBEColaborador = nfEdit(GrpRemetente, n, "DBEColaborador", "NFS_INC");
    LblNome = new QLabel(GrpRemetente);
    LblDocumento = new QLabel(GrpRemetente);
    LblDocumento->setObjectName(QStringLiteral("LblDocumento"));
    gr->addWidget(DBCTipoColaborador);
    gr->addWidget(DBEColaborador);
    BtnColaborador = nfBotao(GrpRemetente, "BtnColaborador", QStringLiteral("..."));
    gr->addWidget(BtnColaborador);
    gr->addWidget(LblDocumento);
    gr->addWidget(LblNome, 1);
    pagina->addWidget(GrpRemetente);
}

// Amounts opened as read-only here are results of the rules. Freight, discount and acessory
// charges stay typed, and leaving one of them with a new value runs CalculaTotais.
void TFrmMovNotaFiscal::montaGrpImposto(QVBoxLayout *pagina)
{
    TClientDataSet *n = CDSCadastro;
    GrpImposto = new QGroupBox(QStringLiteral("Cálculo do imposto"), TabCadastro);
    GrpImposto->setObjectName(QStringLiteral("GrpImposto"));
    auto *gi = new QGridLayout(GrpImposto);
    DBEBase = nfEdit(GrpImposto, n, "DBEBase", "NFS_BAS", true);
    DBEIcms = nfEdit(GrpImposto, n, "DBEIcms", "NFS_ICM", true);
    DBETotalProdutos = nfEdit(GrpImposto, n, "DBETotalProdutos", "NFS_TOP", true);
    DBEFrete = nfEdit(GrpImposto, n, "DBEFrete", "NFS_VLF");
    DBESeguro = nfEdit(GrpImposto, n, "DBESeguro", "NFS_VLS");
    DBEDespesas = nfEdit(GrpImposto, n, "DBEDespesas", "NFS_VLD");
    DBEAcrescimo = nfEdit(GrpImposto, n, "DBEAcrescimo", "NFS_ACR");
    DBEDesconto = nfEdit(GrpImposto, n, "DBEDesconto", "NFS_DES");
    DBEIpi = nfEdit(GrpImposto, n, "DBEIpi", "NFS_VIP", true);
    DBETotalNota = nfEdit(GrpImposto, n, "DBETotalNota", "NFS_TON", true);
    // The note's ST is the sum of its items'.
    DBEBaseSubstituicao = nfEdit(GrpImposto, n, "DBEBaseSubstituicao", "NFS_SBA", true);
    DBEIcmsSubstituicao = nfEdit(GrpImposto, n, "DBEIcmsSubstituicao", "NFS_SIC", true);
    int col = 0;
    for (auto [rotulo, e] :
         {std::pair{"Base ICMS", DBEBase}, std::pair{"ICMS", DBEIcms},
          std::pair{"Base ICMS ST", DBEBaseSubstituicao}, std::pair{"ICMS ST", DBEIcmsSubstituicao},
          std::pair{"Produtos", DBETotalProdutos},
          std::pair{"Frete", DBEFrete}, std::pair{"Seguro", DBESeguro}, std::pair{"Despesas sem ICMS", DBEDespesas},
          std::pair{"Despesas acessórias", DBEAcrescimo}, std::pair{"Desconto", DBEDesconto}, std::pair{"IPI", DBEIpi},
          std::pair{"Total da nota", DBETotalNota}}) {
        // Six fields per band, captions above editors. The eighth field, with col = 7, gets its
        // caption at row 2, column 1, and its editor at row 3 below it.
        gi->addWidget(new QLabel(QString::fromUtf8(rotulo), GrpImposto), (col / 6) * 2, col % 6);
        gi->addWidget(e, (col / 6) * 2 + 1, col % 6);
        ++col;
    }
    pagina->addWidget(GrpImposto);
}

void TFrmMovNotaFiscal::montaPagOutros(QVBoxLayout *pagina)
{
    PagOutros = new QTabWidget(TabCadastro);
    PagOutros->setObjectName(QStringLiteral("PagOutros"));
    // Receives the member pointer by reference, so one call creates the page, stores it in the
    // member and adds the tab. Later code finds a tab through indexOf(page) and not by a fixed
    // position, so tabs can be reordered here.
    const auto aba = [this](QWidget *&w, const char *nome, const QString &titulo) {
        w = new QWidget(PagOutros);
        w->setObjectName(QLatin1String(nome));
        PagOutros->addTab(w, titulo);
    };
    aba(TabItens, "TabItens", QStringLiteral("Dados dos produtos"));
    aba(TabFatura, "TabFatura", QStringLiteral("Fatura/duplicata"));
    aba(TabTransportador, "TabTransportador", QStringLiteral("Transportador/volumes"));
    aba(TabAdicionais, "TabAdicionais", QStringLiteral("Dados adicionais"));
    aba(TabServicos, "TabServicos", QStringLiteral("&Serviços"));
    aba(TabExportacao, "TabExportacao", QStringLiteral("Exportação"));
    aba(TabReferenciada, "TabReferenciada", QStringLiteral("Referenciada"));
    aba(TabObservacao, "TabObservacao", QStringLiteral("Observação"));
    pagina->addWidget(PagOutros, 1);
}

// Makes the grid, the item buttons and an empty editing panel. The grid has no dataset yet:
// ligaGrades attaches it once abreDetalhes has created the items.
void TFrmMovNotaFiscal::montaTabItens()
{
    // Items: created once the nested datasets exist (FormCreate); the widgets are made here.
    auto *li = new QVBoxLayout(TabItens);
    DBGItens = new TDBGrid(TabItens);
    DBGItens->setObjectName(QStringLiteral("DBGItens"));
    // The list takes the room the note's header leaves, a few rows at the least.
    DBGItens->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    DBGItens->setMinimumHeight(80);
    li->addWidget(DBGItens, 1);
    auto *pb = new QWidget(TabItens);
    pb->setObjectName(QStringLiteral("PnlBotoes"));
    auto *pbl = new QHBoxLayout(pb);
    BtnOutrosInclui = nfBotao(pb, "BtnOutrosInclui", QStringLiteral("F2-Inclui"));
    BtnOutrosAltera = nfBotao(pb, "BtnOutrosAltera", QStringLiteral("F3-Altera"));
    BtnOutrosExclui = nfBotao(pb, "BtnOutrosExclui", QStringLiteral("F4-Exclui"));
    BtnOutrosGrava = nfBotao(pb, "BtnOutrosGrava", QStringLiteral("F8-Grava"));
    BtnOutrosCancela = nfBotao(pb, "BtnOutrosCancela", QStringLiteral("Cancela"));
    for (QPushButton *b : {BtnOutrosInclui, BtnOutrosAltera, BtnOutrosExclui, BtnOutrosGrava, BtnOutrosCancela})
        pbl->addWidget(b);
    pbl->addStretch();
    li->addWidget(pb);
    PnlItensCadastro = new QWidget(TabItens);
    PnlItensCadastro->setObjectName(QStringLiteral("PnlItensCadastro"));
    // Hidden until an item is added or altered, and hidden again when it is saved or cancelled.
    // montaPnlItensCadastro puts the editors into it later.
    PnlItensCadastro->setVisible(false);
    li->addWidget(PnlItensCadastro);
}

void TFrmMovNotaFiscal::montaTabFatura()
{
    TClientDataSet *n = CDSCadastro;
    auto *lf = new QVBoxLayout(TabFatura);
    PnlFatura = new QWidget(TabFatura);
    PnlFatura->setObjectName(QStringLiteral("PnlFatura"));
    auto *pfl = new QHBoxLayout(PnlFatura);
    // The position in this list is itself the code: currentIndex() is passed to the rules as the
    // form of payment. The items must stay in the order 0 to 8, so that "Boleto", code 7, is also
    // position 7.
    CbxForma = nfCombo(PnlFatura, "CbxForma",
                       {{"0", "Devolução"},
                        {"1", "Dinheiro"},
                        {"2", "Cheque"},
                        {"3", "Cartão"},
                        {"4", "Crediário"},
                        {"5", "CredShop"},
                        {"6", "Folha"},
                        {"7", "Boleto"},
                        {"8", "Depósito bancário"}});
    CbxForma->setCurrentIndex(1);
    // A plain check box without a binding: ligaEscolhas writes "S" or "N" to NFS_CEN on a click,
    // and mostraNota ticks it from the field.
    DBChkEntrada = new QCheckBox(QStringLiteral("Com entrada"), PnlFatura);
    DBChkEntrada->setObjectName(QStringLiteral("DBChkEntrada"));
    pfl->addWidget(new QLabel(QStringLiteral("Forma de pagamento"), PnlFatura));
    pfl->addWidget(CbxForma);
    pfl->addWidget(DBChkEntrada);
    pfl->addWidget(new QLabel(QStringLiteral("Parcelas"), PnlFatura));
    // Leaving this field with a new count makes saiCampoValor generate the instalments again for
    // the note's total.
    DBEParcelas = nfEdit(PnlFatura, n, "DBEParcelas", "NFS_NRP");
    pfl->addWidget(DBEParcelas);
    pfl->addStretch();
    lf->addWidget(PnlFatura);
    DBGParcelas = new TDBGrid(TabFatura);
    DBGParcelas->setObjectName(QStringLiteral("DBGParcelas"));
    lf->addWidget(DBGParcelas, 1);
}

void TFrmMovNotaFiscal::montaTabTransportador()
{
    TClientDataSet *n = CDSCadastro;
    // Three columns of five fields: one column of fifteen is taller than a till's screen leaves
    // under the note's header.
    auto *lt = new QGridLayout(TabTransportador);
    int i = 0;
    for (auto [rotulo, nome, campo] :
         {std::tuple{"Transportador", "DBETraNom", "NFS_TNM"}, std::tuple{"CNPJ/CPF", "DBETraCnp", "NFS_TCN"},
          std::tuple{"Endereço", "DBETraEnd", "NFS_TEN"}, std::tuple{"Município", "DBETraMun", "NFS_TMU"},
          std::tuple{"Nome do município", "DBETraMunNom", "NFS_TMN"}, std::tuple{"UF", "DBETraUf", "NFS_TUF"},
          std::tuple{"Inscrição estadual", "DBETraIns", "NFS_TIN"}, std::tuple{"Placa", "DBEPlaca", "NFS_PLC"},
          std::tuple{"UF da placa", "DBEPlacaUf", "NFS_PUF"}, std::tuple{"Quantidade", "DBEVolQtd", "NFS_QTD"},
          std::tuple{"Espécie", "DBEVolEspecie", "NFS_ESP"}, std::tuple{"Marca", "DBEVolMarca", "NFS_MAR"},
          std::tuple{"Natureza", "DBEVolNatureza", "NFS_NAT"}, std::tuple{"Peso bruto", "DBEPesoBruto", "NFS_PSB"},
          std::tuple{"Peso líquido", "DBEPesoLiquido", "NFS_PSL"}}) {
        // Fields run down five rows and then move to the next group of three grid columns:
        // caption, editor and a place for a button. "Placa" is i = 7, so it lands on row 2 with
        // its caption in column 3 and its editor in column 4.
        lt->addWidget(new QLabel(QString::fromUtf8(rotulo), TabTransportador), i % 5, 3 * (i / 5));
        lt->addWidget(nfEdit(TabTransportador, n, nome, campo), i % 5, 3 * (i / 5) + 1);
        ++i;
    }
    // The editors' columns of the three groups share the spare width; captions and buttons keep
    // their own size.
    for (int c : {1, 4, 7})
        lt->setColumnStretch(c, 1);
    // The loop keeps no pointers, so the fields that other methods need are fetched by object
    // name. The names must match the table above, or the pointers stay null and the lines below
    // would use them.
    DBETraNom = TabTransportador->findChild<TDBEdit *>(QStringLiteral("DBETraNom"));
    DBETraCnp = TabTransportador->findChild<TDBEdit *>(QStringLiteral("DBETraCnp"));
    DBETraMun = TabTransportador->findChild<TDBEdit *>(QStringLiteral("DBETraMun"));
    DBETraUf = TabTransportador->findChild<TDBEdit *>(QStringLiteral("DBETraUf"));
    DBEPlaca = TabTransportador->findChild<TDBEdit *>(QStringLiteral("DBEPlaca"));
    DBEPlacaUf = TabTransportador->findChild<TDBEdit *>(QStringLiteral("DBEPlacaUf"));
    DBETraCnp->setMaxLength(15);
    BtnTra = nfBotao(TabTransportador, "BtnTra", QStringLiteral("..."));
    BtnTraMun = nfBotao(TabTransportador, "BtnTraMun", QStringLiteral("..."));
    // Column 2 is the button place of the first group: row 0 is the carrier's name and row 3 the
    // municipality.
    lt->addWidget(BtnTra, 0, 2);
    lt->addWidget(BtnTraMun, 3, 2);
    for (TDBEdit *e : {DBEPlaca, DBEPlacaUf, DBETraUf})
        DigitaMaiusculas(e);
    connect(DBEPlaca, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString placa = MovNotaFiscalRules::FiltraPlaca(t);
        // setText does not emit textEdited, so the signal is sent by hand for the other listeners
        // to get the filtered plate. That runs this handler again, and the repetition ends once
        // FiltraPlaca returns the text unchanged.
        if (placa != t) {
            DBEPlaca->setText(placa);
            emit DBEPlaca->textEdited(placa);
        }
    });
}

// The additional data, services and export pages.
void TFrmMovNotaFiscal::montaTabsAdicionais()
{
    TClientDataSet *n = CDSCadastro;
    // Two columns of lines, to stay under the note's header on a till's screen.
    auto *la = new QGridLayout(TabAdicionais);
    for (int i = 1; i <= 9; ++i) {
        const int linha = (i - 1) % 5, coluna = 2 * ((i - 1) / 5);
        la->addWidget(new QLabel(QString::number(i), TabAdicionais), linha, coluna);
        la->addWidget(nfEdit(TabAdicionais, n, qPrintable(QStringLiteral("DBEOb%1").arg(i)),
                             qPrintable(QStringLiteral("NFS_OB%1").arg(i))),
                      linha, coluna + 1);
    }
    la->setColumnStretch(1, 1);
    la->setColumnStretch(3, 1);
    // An empty row after the five used ones takes the spare height, so the lines stay together at
    // the top.
    la->setRowStretch(5, 1);
    auto *ls = new QFormLayout(TabServicos);
    for (int i = 1; i <= 5; ++i)
        ls->addRow(QString::number(i), nfEdit(TabServicos, n, qPrintable(QStringLiteral("DBESe%1").arg(i)),
                                              qPrintable(QStringLiteral("NFS_SE%1").arg(i))));
    ls->addRow(QStringLiteral("ISS %"), nfEdit(TabServicos, n, "DBEIss", "NFS_ISS"));
    auto *le = new QFormLayout(TabExportacao);
    DBELocalEmbarque = nfEdit(TabExportacao, n, "DBELocalEmbarque", "NFS_LEQ");
    DBEUFEmbarque = nfEdit(TabExportacao, n, "DBEUFLocalEmbarque", "NFS_UFE");
    DigitaMaiusculas(DBEUFEmbarque);
    le->addRow(QStringLiteral("Local de embarque"), DBELocalEmbarque);
    le->addRow(QStringLiteral("UF de embarque"), DBEUFEmbarque);
}

void TFrmMovNotaFiscal::montaTabReferenciada()
{
    auto *lr = new QVBoxLayout(TabReferenciada);
    DBGRef = new TDBGrid(TabReferenciada);
    DBGRef->setObjectName(QStringLiteral("DBGRef"));
    DBGRef->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    DBGRef->setMinimumHeight(80);
    lr->addWidget(DBGRef, 1);
    // Empty for now; montaPnlItensRef fills it when the reference dataset exists, and EstadoRef
    // shows it just while a reference is being typed.
    PnlItensRef = new QWidget(TabReferenciada);
    PnlItensRef->setObjectName(QStringLiteral("PnlItensRef"));
    lr->addWidget(PnlItensRef);
    auto *br = new QHBoxLayout;
    BtnIncluiRef = nfBotao(TabReferenciada, "BtnIncluiRef", QStringLiteral("Inclui"));
    BtnAlteraRef = nfBotao(TabReferenciada, "BtnAlteraRef", QStringLiteral("Altera"));
    BtnExcluiRef = nfBotao(TabReferenciada, "BtnExcluiRef", QStringLiteral("Exclui"));
    BtnGravaRef = nfBotao(TabReferenciada, "BtnGravaRef", QStringLiteral("Grava"));
    BtnCancelaRef = nfBotao(TabReferenciada, "BtnCancelaRef", QStringLiteral("Cancela"));
    for (QPushButton *b : {BtnIncluiRef, BtnAlteraRef, BtnExcluiRef, BtnGravaRef, BtnCancelaRef})
        br->addWidget(b);
    br->addStretch();
    lr->addLayout(br);
}

void TFrmMovNotaFiscal::montaTabObservacao()
{
    auto *lo = new QVBoxLayout(TabObservacao);
    // Not bound to the dataset. ligaEscolhas copies the typed text to NFS_OBS and mostraNota loads
    // it from there, with m_atualizando keeping the two from answering each other.
    DBMObs = new QPlainTextEdit(TabObservacao);
    DBMObs->setObjectName(QStringLiteral("DBMObs"));
    lo->addWidget(DBMObs);
}

// Connects what this class creates. The framework's own buttons, such as BtnInclui, BtnAltera and
// BtnGrava, are not connected here.
void TFrmMovNotaFiscal::ligaBotoes()
{
    connect(BtnOutrosInclui, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnOutrosIncluiClick);
    connect(BtnOutrosAltera, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnOutrosAlteraClick);
    connect(BtnOutrosExclui, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnOutrosExcluiClick);
    connect(BtnOutrosGrava, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnOutrosGravaClick);
    connect(BtnOutrosCancela, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnOutrosCancelaClick);
    connect(BtnIncluiRef, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnIncluiRefClick);
    connect(BtnAlteraRef, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnAlteraRefClick);
    connect(BtnExcluiRef, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnExcluiRefClick);
    connect(BtnGravaRef, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnGravaRefClick);
    connect(BtnCancelaRef, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnCancelaRefClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnImprimeClick);
    connect(BtnNFEFiscal, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnNFEFiscalClick);
    connect(BtnCCe, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnCCeClick);
    connect(BtnDAV, &QPushButton::clicked, this, &TFrmMovNotaFiscal::BtnDAVClick);
    connect(MenNotaFiscalSituacao, &QAction::triggered, this, &TFrmMovNotaFiscal::MenNotaFiscalSituacaoClick);
    connect(MenNotaFiscalExporta, &QAction::triggered, this, &TFrmMovNotaFiscal::MenNotaFiscalExportaClick);
    connect(MenEnviaPorEmail, &QAction::triggered, this, &TFrmMovNotaFiscal::MenEnviaPorEmailClick);
    connect(MenEnviaCCePorEmail, &QAction::triggered, this, &TFrmMovNotaFiscal::MenEnviaCCePorEmailClick);
    connect(TmOPComercial, &QTimer::timeout, this, [this] { escolheOperacao(); });
    connect(BtnFiscal, &QPushButton::clicked, this, [this] { escolheDocumentoFiltro(); });
    // The period: a start after the end moves the end; an end before the start goes back.
    const auto data = [](const QLineEdit *e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")); };
    // A period may not end before it starts. With 01/05 as the end, typing 10/05 as the start
    // moves the end to 10/05; incomplete or impossible dates are left alone.
    connect(DEApartir, &QLineEdit::editingFinished, this, [this, data] {
        if (data(DEApartir).isValid() && data(DEAte).isValid() && data(DEApartir) > data(DEAte))
            DEAte->setText(DEApartir->text());
    });
    // The opposite mistake is not corrected but sent back to the user. The zero-delay timer sets
    // the focus after the current focus change is over; set at once, it would be undone by the
    // move in progress.
    connect(DEAte, &QLineEdit::editingFinished, this, [this, data] {
        if (data(DEApartir).isValid() && data(DEAte).isValid() && data(DEAte) < data(DEApartir))
            QTimer::singleShot(0, DEAte, [this] { DEAte->setFocus(); });
    });
    connect(EdtDocFiscal, &QLineEdit::editingFinished, this, [this] {
        const QString texto = EdtDocFiscal->text().trimmed();
        // An empty document means no filter by document. m_escolhendoFiltro is set while the list
        // is open, because the focus change it causes ends the editing of this field again, and
        // m_regras is null until FormCreate makes it.
        if (m_escolhendoFiltro || texto.isEmpty() || !m_regras)
            return;
        try {
            if (!m_regras->DocumentoExiste(texto.toInt()))
                escolheDocumentoFiltro();
        } catch (const PdvError &) {
            Messages::caughtError();
        }
    });
}

void TFrmMovNotaFiscal::ligaCombos()
{
    // Combos write their field while the note is edited.
    const auto liga = [this](QComboBox *c, const char *campo) {
        // activated comes from a choice by the user and not from setCurrentIndex, so mostraNota
        // can position a combo without writing to the note. A choice outside editing is ignored.
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, c, campo] {
            if (!editando())
                return;
            CDSCadastro->FieldByName(QLatin1String(campo))->SetAsString(c->currentData().toString());
            EstadoNota();
        });
    };
    liga(DBCSentido, "NFS_SEN");
    liga(DBCTipoColaborador, "NFS_TPC");
    // The purpose also decides the presence indicator. "Normal", position 0, puts "1" in NFS_IPC,
    // and the other three put "0", which the presence combo labels as not applicable. mostraNota
    // then moves that combo.
    connect(DBCFinalidade, qOverload<int>(&QComboBox::activated), this, [this](int posicao) {
        if (!editando())
            return;
        CDSCadastro->FieldByName(QStringLiteral("NFS_FIN"))->SetAsString(DBCFinalidade->currentData().toString());
        CDSCadastro->FieldByName(QStringLiteral("NFS_IPC"))
            ->SetAsString(posicao == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        mostraNota();
        EstadoNota();
    });
    // The final consumer and the presence indicator may change the taxed state: the operation's
    // CFOP again.
    const auto ligaUf = [this](QComboBox *c, const char *campo, bool consumidor) {
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, c, campo, consumidor] {
            if (!editando() || !m_regras)
                return;
            // The taxed state is taken before and after the field is written. Only the comparison
            // tells whether the operation's CFOP has to be applied again, so the first reading
            // must come before the write.
            const QString antes = MovNotaFiscalRules::UfTributado(*CDSCadastro);
            CDSCadastro->FieldByName(QLatin1String(campo))->SetAsString(c->currentData().toString());
            bool aplica = MovNotaFiscalRules::UfTributado(*CDSCadastro) != antes;
            // For the final consumer the CFOP is also applied again when the answer disagrees with
            // NFS_VID: "0" while it is above zero, or "1" while it is zero. Choosing "0-Não" on a
            // note with 12,50 there applies it although the state did not change.
            if (consumidor) {
                const bool comDifal =
                    Currency::fromVariant(CDSCadastro->FieldByName(QStringLiteral("NFS_VID"))->Value()) > Currency();
                const QString icf = CDSCadastro->FieldByName(QStringLiteral("NFS_ICF"))->AsString();
                aplica = aplica || (icf == QLatin1String("0") && comDifal) || (icf == QLatin1String("1") && !comDifal);
            }
            try {
                if (aplica)
                    m_regras->AplicaCfopOperacao(*CDSCadastro, MovNotaFiscalRules::UfTributado(*CDSCadastro),
                                                 CDSCadastro->FieldByName(QStringLiteral("NFS_OPC"))->AsInteger());
            } catch (const PdvError &) {
                Messages::caughtError();
            }
            // Run after a failed application as well: the chosen value is already in the field,
            // and the screen must show what the dataset holds.
            mostraNota();
            EstadoNota();
        });
    };
    ligaUf(DBEIndicador, "NFS_IPC", false);
    ligaUf(DBCConsumidor, "NFS_ICF", true);
}

// Wires the look-up buttons and the controls of the invoice and remarks tabs. A button calls the
// same escolhe method that leaving its field calls when the typed code is not found, so both ways
// end in the same assignment.
void TFrmMovNotaFiscal::ligaEscolhas()
{
    // The "..." buttons take no focus: the field beside them is not left by a click on them.
    for (QPushButton *b : {BtnDocFiscal, BtnOpComercial, BtnCfop, BtnColaborador, BtnTra, BtnTraMun})
        b->setFocusPolicy(Qt::NoFocus);
    connect(BtnDocFiscal, &QPushButton::clicked, this, [this] { escolheDocumento(); });
    connect(BtnOpComercial, &QPushButton::clicked, this, [this] { escolheOperacao(); });
    connect(BtnCfop, &QPushButton::clicked, this, [this] { escolheCfop(false); });
    connect(BtnColaborador, &QPushButton::clicked, this, [this] { escolheCliente(); });
    connect(BtnTra, &QPushButton::clicked, this, [this] { escolheTransportador(); });
    connect(BtnTraMun, &QPushButton::clicked, this, [this] { escolheMunicipio(); });
    connect(DBMObs, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when mostraNota loads a text. Without the m_atualizando test,
        // showing a note would write its remarks back to the dataset.
        if (editando() && !m_atualizando)
            CDSCadastro->FieldByName(QStringLiteral("NFS_OBS"))->SetAsString(DBMObs->toPlainText());
    });
    // clicked comes from the user alone, while setChecked in mostraNota does not emit it. The flag
    // is written for a new note too, but the instalments below are generated again only when an
    // existing note is being altered.
    connect(DBChkEntrada, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!editando())
            return;
        CDSCadastro->FieldByName(QStringLiteral("NFS_CEN"))
            ->SetAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
        if (CDSCadastro->State() != dsEdit)
            return;
        const Currency total = Currency::fromVariant(CDSCadastro->FieldByName(QStringLiteral("NFS_TON"))->Value());
        // Instalments divide the note's total, so with no total there is nothing to generate; the
        // user is sent to the items tab instead.
        if (total.isZero()) {
            Messages::information(QStringLiteral("Favor informar itens para a nota fiscal!"));
            PagOutros->setCurrentWidget(TabItens);
            return;
        }
        m_regras->GeraParcelasNota(*CDSCadastro, *CDSParcelas,
                                   CDSCadastro->FieldByName(QStringLiteral("NFS_NRP"))->AsInteger(), total,
                                   CbxForma->currentIndex(), Relogio::hoje());
    });
    // Outside editing the total is taken as zero, so the handler ends in the same message as for a
    // note without items.
    connect(CbxForma, qOverload<int>(&QComboBox::activated), this, [this](int indice) {
        const Currency total = editando()
                                   ? Currency::fromVariant(CDSCadastro->FieldByName(QStringLiteral("NFS_TON"))->Value())
                                   : Currency();
        if (total.isZero()) {
            Messages::information(QStringLiteral("Favor informar itens para a nota fiscal!"));
            PagOutros->setCurrentWidget(TabItens);
            return;
        }
        // Choosing the form that was current on entry keeps the instalments as they are, including
        // values and due dates adjusted by hand, which a new generation would replace.
        if (indice == mVlrEntradaCampo.toInt())
            return;
        m_regras->GeraParcelasNota(*CDSCadastro, *CDSParcelas,
                                   CDSCadastro->FieldByName(QStringLiteral("NFS_NRP"))->AsInteger(), total, indice,
                                   Relogio::hoje());
        // The form just applied becomes the one to compare with. Two changes in a row without
        // leaving the combo are then both noticed, even when the second returns to the form
        // present on entry.
        mVlrEntradaCampo = indice;
    });
    connect(PagPrincipal, &QTabWidget::currentChanged, this, [this] { EstadoNota(); });
}

// Turns the filter's widgets into the value from which SQLLista builds the query. Text that is no
// date gives an invalid QDate. It is also used by the export, which starts with the same period.
FiltroNota TFrmMovNotaFiscal::filtro() const
{
    FiltroNota f;
    f.de = QDate::fromString(DEApartir->text(), QStringLiteral("dd/MM/yyyy"));
    f.ate = QDate::fromString(DEAte->text(), QStringLiteral("dd/MM/yyyy"));
    f.todos = CbbStatus->currentIndex() == 7;
    f.status = CbbStatus->currentData().toString();
    f.emissao = CbbTipoEmissao->currentIndex() == 0   ? FiltroNota::Emissao::Normal
                : CbbTipoEmissao->currentIndex() == 1 ? FiltroNota::Emissao::Epec
                                                      : FiltroNota::Emissao::Ambos;
    f.documento = EdtDocFiscal->text().trimmed();
    // Opened for "NFEDEV", the list is bound to the movement whose code came in Parametro.
    if (Parametro3 == QLatin1String("NFEDEV"))
        f.movimento = Parametro;
    return f;
}

// Prepares the rules, the filter and the list, lets the framework open the list, and then adds
// what depends on an open list. Everything the opening uses, meaning the query, its parameters and
// the handlers, is set before the base call.
void TFrmMovNotaFiscal::FormCreate()
{
    FbDatabase &db = m_dm.Conexao();
    const TField *afen = m_dm.QryPropriedade().FindField(QStringLiteral("PRS_AFEN"));
    // PRS_AFEN counts when it is above zero; absent, null or zero values are taken as 1.
    m_regras = std::make_unique<MovNotaFiscalRules>(db, afen && afen->AsInteger() > 0 ? afen->AsInteger() : 1,
                                                    m_dm.WebService());
    {
        const TClientDataSet &prs = m_dm.QryPropriedade();
        const TField *cfc = prs.FindField(QStringLiteral("PRS_CFC"));
        const TField *cfnf = prs.FindField(QStringLiteral("PRS_CFNF"));
        const TField *aamb = prs.FindField(QStringLiteral("PRS_AAMB"));
        // A property column that is not there becomes an empty text or 0, so the rules get a
        // defined value either way.
        m_regras->SetPropriedades(cfc ? cfc->AsString() : QString(), cfnf ? cfnf->AsString() : QString(),
                                  aamb ? aamb->AsInteger() : 0);
    }
    // Read from the station's own settings, 0 when not configured; BtnExcluiClick passes it to the
    // rule that chooses between cancelling and annulling.
    m_tipoPDV = TIniFile(EcfStation::caminhoIniEstacao(m_dm.Sistema()))
                    .ReadInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("CbTipoPDV_ItemIndex"), 0);
    // The user's configured document. It gives the list its starting document here and is looked
    // up again in BtnIncluiClick for a new note.
    m_docPadrao =
        TIniFile(m_dm.Sistema().GetPathUserSistema() + QStringLiteral("ZeltoPdvLocal"))
            .ReadString(QStringLiteral("Configura Impressora"), QStringLiteral("EdtDocFiscal_Text"), QString())
            .trimmed();
    try {
        // A failure here is shown and the screen still opens, with the document filter left empty.
        EdtDocFiscal->setText(m_regras->DocumentoLista(m_docPadrao));
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    QVariantMap params;
    SQLCadastro = MovNotaFiscalRules::SQLLista(filtro(), params);
    // The parameters are bound before the base FormCreate for the first opening; BtnConsultaClick
    // repeats this for later queries after clearing the old ones.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("NOTAFISCAL"));
    ligaTratamentoErros(*CDSCadastro);
    // Attached before the list opens, so the first opening is prepared too, as are later ones
    // after a new query.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) { MovNotaFiscalRules::PreparaDataSet(ds); };
    // Defaults of a new note come from the rules as the record is created, so BtnIncluiClick finds
    // them in place when it applies the default document.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) { m_regras->NovaNota(ds); };
    TFrmCadastro::FormCreate();
    GrpNota->setEnabled(false);
    const bool destaca = MovNotaFiscalRules::DestacaLinhaAtual(m_dm.QryPropriedade());
    for (TDBGrid *g : {DBGItens, DBGParcelas, DBGRef})
        g->SetDestacaLinhaAtual(destaca);
    montaPesquisa();
    // With the list closed the details are not created and CDSItens stays null. EstadoNota,
    // EstadoItens and EstadoRef test for that and return.
    if (!CDSCadastro->Active())
        return;
    // From here the order is fixed: the datasets come first, then the grids and editors bound to
    // them, then the filters, which look for existing editors, and last the signals, so that no
    // state update runs on a half-built page.
    abreDetalhes(db);
    ligaGrades();
    montaPnlItensCadastro();
    montaPnlItensRef();
    instalaFiltros();
    ligaDataSets();
    EstadoNota();
}

void TFrmMovNotaFiscal::montaPesquisa()
{
    DBGPesquisa->SetColumns({{QStringLiteral("NFS_DTE"), QStringLiteral("Emissão"), 80},
                             {QStringLiteral("NFS_MOD"), QStringLiteral("Modelo"), 50},
                             {QStringLiteral("NFS_SER"), QStringLiteral("Série"), 50},
                             {QStringLiteral("NFS_NRO"), QStringLiteral("Número"), 70},
                             {QStringLiteral("STATUS"), QStringLiteral("Status"), 100},
                             {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70},
                             {QStringLiteral("CLI_RAZ"), QStringLiteral("Destinatário"), 240},
                             {QStringLiteral("NFS_CFO"), QStringLiteral("CFOP"), 50},
                             {QStringLiteral("FATURAMENTO"), QStringLiteral("Total"), 90}});
    // Colours are worked out for the row being painted, read with valueAt, not from the current
    // record: moving the dataset's position while painting would change the selected note. A
    // column that is missing counts as empty.
    DBGPesquisa->CorTextoLinha = [](const TClientDataSet &ds, int linha) {
        const auto valor = [&ds, linha](const char *c) {
            const int i = ds.fieldIndex(QLatin1String(c));
            return i < 0 ? QString() : ds.valueAt(linha, i).toString().trimmed();
        };
        // Model, form of issue and situation decide the colour: red for an inactive note, magenta
        // for one in contingency, black for the rest.
        switch (MovNotaFiscalRules::Cor(valor("NFS_MOD"), valor("NFS_TGN"), valor("NFS_SIT"))) {
        case CorNota::Inativa: return QColor(Qt::red);
        case CorNota::Contingencia: return QColor(Qt::magenta);
        case CorNota::Padrao: break;
        }
        return QColor(Qt::black);
    };
}

void TFrmMovNotaFiscal::abreDetalhes(FbDatabase &db)
{
    m_detalhes = std::make_unique<NotaFiscalDetalhes>(db, *CDSCadastro);
    // Plain pointers for convenience; m_detalhes stays the owner. They are set before Abre(), so
    // after a failed opening they still point to datasets, only without data.
    CDSItens = m_detalhes->itens.get();
    CDSParcelas = m_detalhes->parcelas.get();
    CDSRef = m_detalhes->ref.get();
    try {
        m_detalhes->Abre();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    for (TClientDataSet *ds : {CDSItens, CDSParcelas, CDSRef})
        ligaTratamentoErros(*ds);
    CDSItens->OnNewRecord = [this](TClientDataSet &ds) { m_regras->NovoItem(*CDSCadastro, ds); };
    // Tag tells who adds the row. The event filter sets it to 1 while the grid has the focus and
    // saiGradeParcelas sets it back to 0, so rows added by the rules meanwhile get their defaults
    // from NovaParcela.
    CDSParcelas->AfterInsert = [this](TClientDataSet &ds) {
        // The grid takes no new rows from the user.
        if (ds.Tag() == 1) {
            ds.Cancel();
            return;
        }
        MovNotaFiscalRules::NovaParcela(ds);
    };
    CDSParcelas->AfterPost = [this](TClientDataSet &) { parcelaGravada(); };
    CDSRef->OnNewRecord = [this](TClientDataSet &ds) {
        // The counter is raised before it is used. BtnIncluiRefClick sets it to the last
        // reference's code, so after references 1 and 2 the new one gets 3.
        ds.FieldByName(QStringLiteral("NFR_COD"))->SetAsInteger(++mNFR_COD);
    };
}

// Attaches the three grids to the datasets made by abreDetalhes. Binding is possible just after
// that call, which is why it is not done where the grids are created.
void TFrmMovNotaFiscal::ligaGrades()
{
    DBGItens->SetDataSource(CDSItens);
    DBGItens->SetColumns({{QStringLiteral("NFI_PRO"), QStringLiteral("Produto"), 70},
                          {QStringLiteral("NFI_PN1"), QStringLiteral("Descrição"), 220},
                          {QStringLiteral("NFI_CFO"), QStringLiteral("CFOP"), 50},
                          {QStringLiteral("NFI_CST"), QStringLiteral("CST"), 50},
                          {QStringLiteral("NFI_UND"), QStringLiteral("Un"), 40},
                          {QStringLiteral("NFI_QTD"), QStringLiteral("Qtde"), 60},
                          {QStringLiteral("NFI_VLR"), QStringLiteral("Unitário"), 80},
                          {QStringLiteral("NFI_TOT"), QStringLiteral("Total"), 90},
                          {QStringLiteral("NFI_BAS"), QStringLiteral("Base ICMS"), 80},
                          {QStringLiteral("NFI_ICP"), QStringLiteral("% ICMS"), 50},
                          {QStringLiteral("NFI_ICV"), QStringLiteral("ICMS"), 70}});
    DBGParcelas->SetDataSource(CDSParcelas);
    // The card contract of an integrated payment is chosen from the contracts, not typed.
    connect(DBGParcelas, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // Column 6, counted from 0, is "Contrato" in the list set below; a new column before it
        // moves this number.
        if (i.column() == 6)
            escolheContratoParcela();
    });
    // parcelaGravada also relies on this order: column 2 is the due date, lower ones lead to the
    // amount, and those above 2 hold payment data. Change positions here and there together.
    DBGParcelas->SetColumns({{QStringLiteral("NFP_NRO"), QStringLiteral("Parcela"), 50},
                             {QStringLiteral("NFP_VLR"), QStringLiteral("Valor"), 90},
                             {QStringLiteral("NFP_DTV"), QStringLiteral("Vencimento"), 90},
                             {QStringLiteral("NFP_FPA"), QStringLiteral("Forma de pagamento"), 110},
                             {QStringLiteral("NFP_NFE"), QStringLiteral("Forma de pagamento NF-e"), 130},
                             {QStringLiteral("NFP_INT"), QStringLiteral("Integrado"), 70},
                             {QStringLiteral("NFP_CTC"), QStringLiteral("Contrato"), 70},
                             {QStringLiteral("NFP_BDC"), QStringLiteral("Bandeira"), 90},
                             {QStringLiteral("NFP_AUT"), QStringLiteral("Autorização"), 100}});
    DBGRef->SetDataSource(CDSRef);
    DBGRef->SetColumns({{QStringLiteral("NFR_CHA"), QStringLiteral("Chave"), 300},
                        {QStringLiteral("NFR_FAB"), QStringLiteral("Série ECF"), 120},
                        {QStringLiteral("NFR_ECF"), QStringLiteral("Nº Documento"), 80},
                        {QStringLiteral("NFR_COO"), QStringLiteral("COO"), 70},
                        {QStringLiteral("NFR_DTA"), QStringLiteral("Data"), 80}});
}

// Fills the item panel: a band of main fields, a page for each tax and a row of look-up buttons.
// It needs CDSItens, so it runs from FormCreate after abreDetalhes.
void TFrmMovNotaFiscal::montaPnlItensCadastro()
{
    auto *pi = new QGridLayout(PnlItensCadastro);
    TClientDataSet *it = CDSItens;
    // Shows and takes PRO_CCP, while the grid's product column shows NFI_PRO. The typed text is
    // resolved by saiCampoTexto on exit.
    DBEProduto = nfEdit(PnlItensCadastro, it, "DBEProduto", "PRO_CCP");
    BtnProduto = nfBotao(PnlItensCadastro, "BtnProduto", QStringLiteral("..."));
    BtnCST = nfBotao(PnlItensCadastro, "BtnCST", QStringLiteral("..."));
    BtnCfopItens = nfBotao(PnlItensCadastro, "BtnCfopItens", QStringLiteral("..."));
    DBEDescricao = nfEdit(PnlItensCadastro, it, "DBEDescricao", "NFI_PN1");
    DBEUnidade = nfEdit(PnlItensCadastro, it, "DBEUnidade", "NFI_UND");
    DBEQuantidade = nfEdit(PnlItensCadastro, it, "DBEQuantidade", "NFI_QTD");
    DBEUnitario = nfEdit(PnlItensCadastro, it, "DBEUnitario", "NFI_VLR");
    DBETotalItem = nfEdit(PnlItensCadastro, it, "DBETotalItem", "NFI_TOT");
    DBECfopItem = nfEdit(PnlItensCadastro, it, "DBECfopItens", "NFI_CFO");
    DBECst = nfEdit(PnlItensCadastro, it, "DBECST", "NFI_CST");
    DBEModalidade = nfEdit(PnlItensCadastro, it, "DBEModalidade", "NFI_MBI");
    DBEAliquota = nfEdit(PnlItensCadastro, it, "DBEAliquota", "NFI_ICP");
    DBEReducao = nfEdit(PnlItensCadastro, it, "DBEReducao", "NFI_RED");
    DBEAliquotaDiferido = nfEdit(PnlItensCadastro, it, "DBEAliquotaDiferido", "NFI_IDP");
    DBEBaseItem = nfEdit(PnlItensCadastro, it, "DBEBaseItem", "NFI_BAS");
    DBEValorIcms = nfEdit(PnlItensCadastro, it, "DBEValorIcms", "NFI_ICV");
    DBEStIpi = nfEdit(PnlItensCadastro, it, "DBEStIpi", "NFI_STI");
    DBEAliqIpi = nfEdit(PnlItensCadastro, it, "DBEAliqIpi", "NFI_IPP");
    DBEBaseIpi = nfEdit(PnlItensCadastro, it, "DBEBaseIpi", "NFI_IPB");
    DBEValorIpi = nfEdit(PnlItensCadastro, it, "DBEValorIpi", "NFI_IPV");
    DBEStPis = nfEdit(PnlItensCadastro, it, "DBEStPis", "NFI_STP");
    DBEAliqPis = nfEdit(PnlItensCadastro, it, "DBEAliqPis", "NFI_PIP");
    DBEBasePis = nfEdit(PnlItensCadastro, it, "DBEBasePis", "NFI_PIB");
    DBEValorPis = nfEdit(PnlItensCadastro, it, "DBEValorPis", "NFI_PIV");
    DBEStCofins = nfEdit(PnlItensCadastro, it, "DBEStCofins", "NFI_STC");
    DBEAliqCofins = nfEdit(PnlItensCadastro, it, "DBEAliqCofins", "NFI_COP");
    DBEBaseCofins = nfEdit(PnlItensCadastro, it, "DBEBaseCofins", "NFI_COB");
    DBEValorCofins = nfEdit(PnlItensCadastro, it, "DBEValorCofins", "NFI_COV");
    // Holds the ICMS credit and the ST fields in one strip, which EstadoNota shows only when the
    // issuer falls under SimplesMeEpp.
    PnlCredICMS = new QWidget(PnlItensCadastro);
    PnlCredICMS->setObjectName(QStringLiteral("PnlCredICMS"));
    auto *pc = new QHBoxLayout(PnlCredICMS);
    pc->setContentsMargins(0, 0, 0, 0);
    DBECredIcms = nfEdit(PnlCredICMS, it, "DBECredIcms", "CREDICMS", true);
    pc->addWidget(new QLabel(QStringLiteral("Crédito ICMS"), PnlCredICMS));
    pc->addWidget(DBECredIcms);
    // The ST the rules work out from the modality, MVA and rate; the amounts stay editable.
    DBEModalidadeSt = nfEdit(PnlCredICMS, it, "DBEModalidadeSt", "NFI_MSC");
    DBEMvaSt = nfEdit(PnlCredICMS, it, "DBEMvaSt", "NFI_MVA");
    DBEAliquotaSt = nfEdit(PnlCredICMS, it, "DBEAliquotaSt", "NFI_SAS");
    DBEBaseSt = nfEdit(PnlCredICMS, it, "DBEBaseSt", "NFI_BST");
    DBEValorSt = nfEdit(PnlCredICMS, it, "DBEValorSt", "NFI_SVS");
    for (auto [rotulo, e] : {std::pair{"Modalidade ST", DBEModalidadeSt}, std::pair{"% MVA", DBEMvaSt},
                             std::pair{"% ICMS ST", DBEAliquotaSt}, std::pair{"Base ST", DBEBaseSt},
                             std::pair{"Valor ST", DBEValorSt}}) {
        pc->addWidget(new QLabel(QString::fromUtf8(rotulo), PnlCredICMS));
        pc->addWidget(e);
    }
    // Kept as a member because EstadoNota changes its caption to CSOSN or back to CST according to
    // the issuer.
    LblCst = new QLabel(QStringLiteral("CST"), PnlItensCadastro);
    int c = 0;
    const auto poe = [&](QWidget *rotulo, QWidget *w) {
        // Eight fields per band, caption over editor. The eight placed below fill rows 0 and 1
        // exactly; a ninth would fall on rows 2 and 3, which the tax pages and the button row
        // occupy.
        pi->addWidget(rotulo, (c / 8) * 2, c % 8);
        pi->addWidget(w, (c / 8) * 2 + 1, c % 8);
        ++c;
    };
    const auto rot = [this](const char *t) { return new QLabel(QString::fromUtf8(t), PnlItensCadastro); };
    poe(rot("Produto"), DBEProduto);
    poe(rot("Descrição"), DBEDescricao);
    poe(rot("Un"), DBEUnidade);
    poe(rot("Qtde"), DBEQuantidade);
    poe(rot("Unitário"), DBEUnitario);
    poe(rot("Total"), DBETotalItem);
    poe(rot("CFOP"), DBECfopItem);
    poe(LblCst, DBECst);
    // The taxes of the item on a page each.
    PagImpostos = new QTabWidget(PnlItensCadastro);
    PagImpostos->setObjectName(QStringLiteral("PagImpostos"));
    // Makes a tax page from a list of captions and editors, captions on row 0 and editors on row
    // 1. The editors were created on the item panel and move to the page when its layout takes
    // them.
    const auto pagina = [this](const char *nome, const char *titulo,
                               std::initializer_list<std::pair<const char *, QWidget *>> campos) {
        auto *tab = new QWidget(PagImpostos);
        tab->setObjectName(QLatin1String(nome));
        auto *g = new QGridLayout(tab);
        int col = 0;
        for (const auto &[rotulo, w] : campos) {
            g->addWidget(new QLabel(QString::fromUtf8(rotulo), tab), 0, col);
            g->addWidget(w, 1, col++);
        }
        PagImpostos->addTab(tab, QString::fromUtf8(titulo));
        return tab;
    };
    TabIcms = pagina("TabIcms", "ICMS",
                     {{"Modalidade", DBEModalidade},
                      {"% ICMS", DBEAliquota},
                      {"% Redução", DBEReducao},
                      {"% Diferimento", DBEAliquotaDiferido},
                      {"Base ICMS", DBEBaseItem},
                      {"Valor ICMS", DBEValorIcms}});
    // The cast holds because pagina() gives its pages a QGridLayout. Row 2 is the first free one
    // under the captions and editors.
    static_cast<QGridLayout *>(TabIcms->layout())->addWidget(PnlCredICMS, 2, 0, 1, 5);
    TabIpi =
        pagina("TabIpi", "IPI",
               {{"CST IPI", DBEStIpi}, {"% IPI", DBEAliqIpi}, {"Base IPI", DBEBaseIpi}, {"Valor IPI", DBEValorIpi}});
    TabPis =
        pagina("TabPis", "PIS",
               {{"CST PIS", DBEStPis}, {"% PIS", DBEAliqPis}, {"Base PIS", DBEBasePis}, {"Valor PIS", DBEValorPis}});
    TabCofins = pagina("TabCofins", "COFINS",
                       {{"CST COFINS", DBEStCofins},
                        {"% COFINS", DBEAliqCofins},
                        {"Base COFINS", DBEBaseCofins},
                        {"Valor COFINS", DBEValorCofins}});
    pi->addWidget(PagImpostos, 2, 0, 1, 8);
    auto *botoesItem = new QHBoxLayout;
    for (auto [rotulo, b] :
         {std::pair{"Produto", BtnProduto}, std::pair{"CFOP", BtnCfopItens}, std::pair{"CST", BtnCST}}) {
        botoesItem->addWidget(new QLabel(QString::fromUtf8(rotulo), PnlItensCadastro));
        botoesItem->addWidget(b);
    }
    botoesItem->addStretch(1);
    pi->addLayout(botoesItem, 3, 0, 1, 8);
    // As with the note's buttons, a click must leave the focus in the field: leaving it would run
    // its look-up on top of the list the button opens.
    for (QPushButton *b : {BtnCfopItens, BtnProduto, BtnCST})
        b->setFocusPolicy(Qt::NoFocus);
    connect(BtnCfopItens, &QPushButton::clicked, this, [this] { escolheCfop(true); });
    connect(BtnProduto, &QPushButton::clicked, this, [this] { escolheProduto(); });
    connect(BtnCST, &QPushButton::clicked, this, [this] { escolheCst(); });
}

void TFrmMovNotaFiscal::montaPnlItensRef()
{
    auto *pr = new QHBoxLayout(PnlItensRef);
    DBEChave = nfEdit(PnlItensRef, CDSRef, "DBEChave", "NFR_CHA");
    DBESerie = nfEdit(PnlItensRef, CDSRef, "DBESerie", "NFR_FAB");
    DBEEcf = nfEdit(PnlItensRef, CDSRef, "DBEEcf", "NFR_ECF");
    DBECOO = nfEdit(PnlItensRef, CDSRef, "DBECOO", "NFR_COO");
    DBEDataRef = nfEdit(PnlItensRef, CDSRef, "DBEDataRef", "NFR_DTA");
    for (auto [rotulo, e] :
         {std::pair{"Chave", DBEChave}, std::pair{"Série ECF", DBESerie}, std::pair{"Nº Documento", DBEEcf},
          std::pair{"COO", DBECOO}, std::pair{"Data", DBEDataRef}}) {
        pr->addWidget(new QLabel(QString::fromUtf8(rotulo), PnlItensRef));
        pr->addWidget(e);
    }
    BtnRef = nfBotao(PnlItensRef, "BtnRef", QStringLiteral("..."));
    // The row starts with the key's caption at 0 and its editor at 1, so position 2 puts the
    // button right after the key.
    pr->insertWidget(2, BtnRef);
    BtnRef->setFocusPolicy(Qt::NoFocus);
    connect(BtnRef, &QPushButton::clicked, this, [this] { escolheReferencia(); });
    // Key and coupon exclude each other while a reference is typed.
    const auto intertrava = [this] {
        // The rest reads and clears fields of the record being typed, which exists for that
        // purpose only while the dataset is in edit or insert.
        if (!nfEmEdicao(CDSRef))
            return;
        const QString chave = CDSRef->FieldByName(QStringLiteral("NFR_CHA"))->AsString().trimmed();
        // The coupon's fields are open while the key is not complete at 44 digits and no other
        // reference of the note has a key; mRefNfe carries the second fact, gathered by
        // BtnIncluiRefClick.
        const bool cupom = chave.size() != 44 && !mRefNfe;
        for (QWidget *w : {static_cast<QWidget *>(DBESerie), static_cast<QWidget *>(DBEEcf),
                           static_cast<QWidget *>(DBECOO), static_cast<QWidget *>(DBEDataRef)})
            w->setEnabled(cupom);
        // A complete key on a new reference wipes coupon data typed before it, so the record holds
        // one kind of reference. When an existing one is altered nothing is wiped.
        if (CDSRef->State() == dsInsert && chave.size() == 44)
            for (const char *f : {"NFR_FAB", "NFR_ECF", "NFR_COO", "NFR_DTA"})
                if (!CDSRef->FieldByName(QLatin1String(f))->IsNull())
                    CDSRef->FieldByName(QLatin1String(f))->Clear();
        const bool semCupom = CDSRef->FieldByName(QStringLiteral("NFR_DTA"))->IsNull()
                              && CDSRef->FieldByName(QStringLiteral("NFR_FAB"))->AsString().trimmed().isEmpty()
                              && CDSRef->FieldByName(QStringLiteral("NFR_ECF"))->AsInteger() == 0
                              && CDSRef->FieldByName(QStringLiteral("NFR_COO"))->AsInteger() == 0 && !mRefEcf;
        // The key stays open with no coupon data at all, or when it is already complete. Typing a
        // COO of 123 with an empty key therefore closes the key field.
        DBEChave->setEnabled(semCupom || chave.size() == 44);
        if (CDSRef->State() == dsInsert && !DBEChave->isEnabled() && !chave.isEmpty())
            CDSRef->FieldByName(QStringLiteral("NFR_CHA"))->Clear();
    };
    for (TDBEdit *e : {DBEChave, DBESerie, DBEEcf, DBECOO})
        connect(e, &QLineEdit::textEdited, this, intertrava);
    // Without a validator a key pasted with spaces or dots is accepted as typed and then reduced
    // to its digits by the handler below; a validator could refuse the paste as a whole.
    DBEChave->setValidator(nullptr);
    connect(DBEChave, &QLineEdit::textEdited, this, [this](const QString &t) {
        QString digitos;
        for (QChar ch : t)
            if (ch.isDigit())
                digitos += ch;
        // "3514 05" becomes "351405". setText does not emit textEdited, so it is sent by hand for
        // the bound field and the interlock to see the digits; the second pass finds nothing to
        // strip and stops.
        if (digitos != t) {
            DBEChave->setText(digitos);
            emit DBEChave->textEdited(digitos);
        }
    });
}

// Installs the form as event filter on the controls whose entry and exit matter. Many edits are
// reached twice, by name and by findChildren; Qt does not call the same filter twice for one
// object. The search sees just the edits that exist, so the item and reference panels must be
// built before.
void TFrmMovNotaFiscal::instalaFiltros()
{
    // Fields whose exit recomputes.
    for (QWidget *w :
         {static_cast<QWidget *>(DBEQuantidade), static_cast<QWidget *>(DBEUnitario),
          static_cast<QWidget *>(DBEAcrescimo), static_cast<QWidget *>(DBEDesconto), static_cast<QWidget *>(DBEFrete),
          static_cast<QWidget *>(DBEParcelas), static_cast<QWidget *>(DBGParcelas), static_cast<QWidget *>(CbxForma),
          static_cast<QWidget *>(DBEAliquota), static_cast<QWidget *>(DBEReducao),
          static_cast<QWidget *>(DBEAliquotaDiferido), static_cast<QWidget *>(DBEAliqIpi),
          static_cast<QWidget *>(DBEAliqPis), static_cast<QWidget *>(DBEAliqCofins)})
        w->installEventFilter(this);
    // Every data edit: its value on entry, its checks and look-up on exit.
    for (TDBEdit *e : findChildren<TDBEdit *>())
        e->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(DBCTipoColaborador), static_cast<QWidget *>(DBCConsumidor),
                       static_cast<QWidget *>(DBEIndicador)})
        w->installEventFilter(this);
}

void TFrmMovNotaFiscal::ligaDataSets()
{
    // A state change of note, item or reference opens and closes buttons of all three, so each
    // leads to the full EstadoNota.
    for (TClientDataSet *ds : {CDSCadastro, CDSItens, CDSRef})
        connect(ds, &TClientDataSet::stateChanged, this, [this] { EstadoNota(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { EstadoNota(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { EstadoNota(); });
    // A changed row of the note refreshes the unbound controls alone; the bound editors follow the
    // dataset themselves.
    connect(CDSCadastro, &TClientDataSet::rowChanged, this, [this] { mostraNota(); });
    connect(CDSItens, &TClientDataSet::dataSetChanged, this, [this] { EstadoItens(); });
    connect(CDSRef, &TClientDataSet::dataSetChanged, this, [this] { EstadoRef(); });
}

// On entry it stores what the field holds, and on exit it runs the checks against that. One set of
// entry members is enough since one widget has the focus at a time. Events are still passed on to
// the framework's filter at the end.
bool TFrmMovNotaFiscal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The same member holds a position for the combos and a field value for the edits; the
        // exit code of each control reads it back in its own sense.
        if (watched == CbxForma)
            mVlrEntradaCampo = CbxForma->currentIndex();
        else if (watched == DBCConsumidor || watched == DBEIndicador)
            mUfEntrada = m_regras && CDSCadastro->Active() ? MovNotaFiscalRules::UfTributado(*CDSCadastro) : QString();
        else if (watched == DBCTipoColaborador)
            mVlrEntradaCampo = DBCTipoColaborador->currentIndex();
        else if (auto *e = qobject_cast<TDBEdit *>(watched); e && e->Field()) {
            // Two records of the same entry: the value, which saiCampoValor compares, and the text
            // as shown, which saiCampoTexto compares. The text also reveals typing that the
            // field's value does not.
            mVlrEntradaCampo = e->Field()->Value();
            mCampoEntrada = e->text();
        } else if (watched == DBGParcelas && CDSParcelas)
            CDSParcelas->SetTag(1);
    } else if (event->type() == QEvent::FocusOut) {
        // When the instalments are refused the focus goes back to the grid, through a timer
        // because the focus is still moving while this event runs.
        if (watched == DBGParcelas) {
            if (!saiGradeParcelas())
                QTimer::singleShot(0, DBGParcelas, [this] { DBGParcelas->setFocus(); });
        } else if (watched == DBCTipoColaborador) {
            // A document typed as CPF makes no sense as CNPJ, so changing the type clears the
            // person's data from the note.
            if (editando() && DBCTipoColaborador->currentIndex() != mVlrEntradaCampo.toInt())
                MovNotaFiscalRules::LimpaColaborador(*CDSCadastro);
        } else if (auto *e = qobject_cast<TDBEdit *>(watched)) {
            // Another window coming to the front is no leaving of the field.
            const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
            // The checks may show a message or open a modal list, which moves the focus again and
            // brings another exit. m_saindo stops that second round. A popup, such as the field's
            // context menu, does not count as leaving either.
            if (!m_saindo && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
                m_saindo = true;
                // The flag is cleared even if a check throws; left set, it would switch off the
                // exit checks of the form's edits from then on.
                auto fim = qScopeGuard([this] { m_saindo = false; });
                // Recalculation goes first and look-ups and field rules second, so the second step
                // works on amounts already brought up to date.
                saiCampoValor(e);
                saiCampoTexto(e);
            }
        }
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// Runs when an edit is left and recalculates whatever depends on it. Item fields lead to
// CalculaItem, the note's amounts to CalculaTotais, and the count of instalments to a new set of
// them. Errors from the rules are shown here and go no further.
void TFrmMovNotaFiscal::saiCampoValor(QWidget *campo)
{
    auto *e = qobject_cast<TDBEdit *>(campo);
    if (!e || !e->Field() || !m_regras)
        return;
    // Compares the field's value with the one stored on entry, so passing through a field with Tab
    // does not overwrite amounts adjusted by hand.
    const bool mudou = e->Field()->Value() != mVlrEntradaCampo;
    try {
        // An item field ends here whether it changed or not; what follows concerns the note.
        // Leaving such a field while no item is being edited does nothing.
        if (e == DBEQuantidade || e == DBEUnitario || e == DBEAliquota || e == DBEReducao || e == DBEAliquotaDiferido
            || e == DBEAliqIpi || e == DBEAliqPis || e == DBEAliqCofins || e == DBEModalidadeSt || e == DBEMvaSt
            || e == DBEAliquotaSt) {
            if (mudou && nfEmEdicao(CDSItens))
                m_regras->CalculaItem(*CDSCadastro, *CDSItens);
            return;
        }
        if (!editando())
            return;
        if (e == DBEFrete) {
            const Currency frete = Currency::fromVariant(CDSCadastro->FieldByName(QStringLiteral("NFS_VLF"))->Value());
            const Currency freteSt =
                Currency::fromVariant(CDSCadastro->FieldByName(QStringLiteral("NFS_VFS"))->Value());
            // Freight of the note and of the substitution must agree once both are above zero:
            // 50,00 against 40,00 gives the message, while 50,00 against zero is accepted. The
            // focus returns to the field, and the totals below are still worked out.
            if (frete > Currency() && freteSt > Currency() && frete != freteSt) {
                Messages::information(QStringLiteral("Frete nota deve ser igual ao frete substituição!"));
                QTimer::singleShot(0, DBEFrete, [this] { DBEFrete->setFocus(); });
            }
        }
        if ((e == DBEAcrescimo || e == DBEDesconto || e == DBEFrete) && mudou)
            CalculaTotais();
        if (e == DBEParcelas) {
            const Currency total = Currency::fromVariant(CDSCadastro->FieldByName(QStringLiteral("NFS_TON"))->Value());
            // A note without a total gets the message on each exit from the field, changed or not.
            // With a total, a new count replaces the existing instalments, including those
            // adjusted by hand.
            if (total.isZero()) {
                Messages::information(QStringLiteral("Favor informar itens para a nota fiscal!"));
                PagOutros->setCurrentWidget(TabItens);
            } else if (mudou) {
                m_regras->GeraParcelasNota(*CDSCadastro, *CDSParcelas,
                                           CDSCadastro->FieldByName(QStringLiteral("NFS_NRP"))->AsInteger(), total,
                                           CbxForma->currentIndex(), Relogio::hoje());
            }
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Runs after an instalment is posted and acts just on posts made from the grid, where Tag is 1.
// Those made by the rules while generating instalments are left alone.
void TFrmMovNotaFiscal::parcelaGravada()
{
    if (!CDSParcelas || CDSParcelas->Tag() != 1)
        return;
    const Currency valor = Currency::fromVariant(CDSParcelas->FieldByName(QStringLiteral("NFP_VLR"))->Value());
    if (valor <= Currency()) {
        Messages::information(QStringLiteral("Valor da(s) parcela(s) zerada(s), favor verificar!"));
        PagOutros->setCurrentWidget(TabFatura);
        // The row is reopened later because this runs inside the Post: the dataset has to finish
        // it before it can go back to editing.
        QTimer::singleShot(0, DBGParcelas, [this] {
            CDSParcelas->Edit();
            DBGParcelas->setFocus();
        });
        return;
    }
    // The column where the user stood tells what was changed, since the Post itself does not.
    const int coluna = DBGParcelas->SelectedIndex();
    // The payment data columns adjust nothing: they are checked against the grid's lists.
    if (coluna > 2) {
        if (const Result<void> r = MovNotaFiscalRules::ValidaPagamentoParcela(*CDSParcelas); !r) {
            Messages::information(r.message());
            QTimer::singleShot(0, DBGParcelas, [this] {
                CDSParcelas->Edit();
                DBGParcelas->setFocus();
            });
        }
        return;
    }
    // A due date in column 2 adjusts the dates, and any lower column is treated as the amount.
    // AjustaParcelas brings the other instalments in line and may return a notice for the user.
    mCampoParcela = coluna == 2 ? QStringLiteral("NFP_DTV") : QStringLiteral("NFP_VLR");
    const QString aviso = MovNotaFiscalRules::AjustaParcelas(*CDSCadastro, *CDSParcelas, mCampoParcela);
    if (!aviso.isEmpty())
        Messages::information(aviso);
}

// Offers the card contracts for the clicked instalment. It applies while the note is edited, to a
// numbered row marked "1" in NFP_INT, and just for notes with an empty mWhereOrigem; in other
// cases the click does nothing.
void TFrmMovNotaFiscal::escolheContratoParcela()
{
    if (!editando() || !CDSParcelas || CDSParcelas->IsEmpty()
        || CDSParcelas->FieldByName(QStringLiteral("NFP_NRO"))->AsInteger() <= 0
        || nfCampo(CDSParcelas, "NFP_INT") != QLatin1String("1") || !mWhereOrigem.isEmpty())
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadContratoCartao"));
    if (!lista)
        return;
    try {
        CDSParcelas->Edit();
        CDSParcelas->FieldByName(QStringLiteral("NFP_CTC"))
            ->SetValue(lista->CDSCadastro->FieldByName(QStringLiteral("CTC_COD"))->Value());
        // Posting also runs parcelaGravada, which checks the payment data when the grid still has
        // the focus on this column.
        CDSParcelas->Post();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Decides whether the instalment grid may be left; false sends the focus back from eventFilter.
bool TFrmMovNotaFiscal::saiGradeParcelas()
{
    if (!CDSParcelas)
        return true;
    // A row still being typed is posted first, so the checks below see its value. Tag is still 1
    // here, so parcelaGravada handles the post as one made by the user.
    if (nfEmEdicao(CDSParcelas))
        CDSParcelas->Post();
    if (editando()) {
        QString aviso;
        // A zeroed instalment is reported before a difference from the total, as it usually causes
        // one. Outside editing nothing is checked, so a note being viewed never holds the focus.
        if (MovNotaFiscalRules::ParcelaZerada(*CDSParcelas))
            aviso = QStringLiteral("Valor da(s) parcela(s) zerada(s), favor verificar!");
        else if (MovNotaFiscalRules::ParcelasDiferemTotal(*CDSCadastro, *CDSParcelas))
            aviso = QStringLiteral("O valor da(s) parcela(s) difere do total da nota, favor verificar!");
        if (!aviso.isEmpty()) {
            Messages::information(aviso);
            return false;
        }
    }
    // Reached only when the grid is really left. Back at 0, the rules can insert instalments
    // again; while it is 1 such rows would be cancelled.
    CDSParcelas->SetTag(0);
    return true;
}

// Has the rules add up the items into the note and pass the form of payment and today's date for
// the instalments, then shows the result. It is called after an item is saved or deleted and after
// a note amount changes.
void TFrmMovNotaFiscal::CalculaTotais()
{
    if (!CDSItens)
        return;
    try {
        m_regras->CalculaTotais(*CDSCadastro, *CDSItens, *CDSParcelas, CbxForma->currentIndex(), Relogio::hoje());
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    mostraNota();
}

// Copies the current note to the controls that have no binding: combos, check box, remarks and
// labels. It changes no data and may run at will, for example from rowChanged.
void TFrmMovNotaFiscal::mostraNota()
{
    if (m_atualizando || !CDSCadastro->Active())
        return;
    // Set while the controls are filled, so signals they cause neither write to the note nor start
    // this method again; the guard clears it on every way out.
    m_atualizando = true;
    auto fim = qScopeGuard([this] { m_atualizando = false; });
    // A new record counts as a note even if the list is empty. With neither, the combos go blank
    // and the remarks are emptied.
    const bool ativo = !CDSCadastro->IsEmpty() || CDSCadastro->State() == dsInsert;
    const auto poe = [&](QComboBox *c, const char *campo) {
        // With its signals blocked the combo can be positioned without anything listening taking
        // it for a change. A code not in the list gives -1 from findData and a blank combo.
        const QSignalBlocker b(c);
        c->setCurrentIndex(ativo ? c->findData(nfCampo(CDSCadastro, campo)) : -1);
    };
    poe(DBCSentido, "NFS_SEN");
    poe(DBCFinalidade, "NFS_FIN");
    poe(DBEIndicador, "NFS_IPC");
    poe(DBCConsumidor, "NFS_ICF");
    poe(DBCTipoColaborador, "NFS_TPC");
    {
        const QSignalBlocker b(DBChkEntrada);
        DBChkEntrada->setChecked(nfCampo(CDSCadastro, "NFS_CEN") == QLatin1String("S"));
    }
    const QString obs = ativo ? CDSCadastro->FieldByName(QStringLiteral("NFS_OBS"))->AsString() : QString();
    // The text is replaced only when it differs. While the user types, the field already holds the
    // same text, and setting it again would throw the cursor to the start at each key.
    if (DBMObs->toPlainText() != obs)
        DBMObs->setPlainText(obs);
    LblModelo->setText(nfCampo(CDSCadastro, "NFS_MOD"));
    LblOperacao->setText(nfCampo(CDSCadastro, "OPC_NOM"));
    LblNome->setText(nfCampo(CDSCadastro, "CLI_RAZ"));
    LblDocumento->setText(MovNotaFiscalRules::DocumentoExibido(nfCampo(CDSCadastro, "CLI_INF")));
}

// Works out from the current note, the datasets' states and the user's permissions what is open,
// visible and readable. It runs after each action and dataset change, so a widget's state should
// be decided here and not set once elsewhere.
void TFrmMovNotaFiscal::EstadoNota()
{
    if (!m_regras || !CDSCadastro->Active() || !CDSItens)
        return;
    mostraNota();
    const bool edita = editando();
    const bool vendo = !edita;
    // A Tag property that was never set reads as 0, which counts as idle.
    const bool ocioso = GRBSelecao->property("Tag").toInt() == 0;
    // Before the form is shown isVisible() is false for its children as well, so a hidden form
    // counts as shown; otherwise the buttons would be disabled on the first pass.
    const bool mostrado = PnlBotao->isVisible() || !isVisible();
    const bool atual = !CDSCadastro->IsEmpty();
    const QString modelo = nfCampo(CDSCadastro, "NFS_MOD");
    const QString status = nfCampo(CDSCadastro, "NFS_STS");
    const QString sit = nfCampo(CDSCadastro, "NFS_SIT");
    const bool normal = nfCampo(CDSCadastro, "NFS_TGN") == QLatin1String("1");
    const bool itemEditando = nfEmEdicao(CDSItens);
    const bool refEditando = nfEmEdicao(CDSRef);

    // While an item is typed the person's group is closed, and the tax group is hidden to leave
    // height for the item panel.
    GrpRemetente->setEnabled(edita && !itemEditando);
    GrpImposto->setEnabled(edita);
    GrpImposto->setVisible(!itemEditando);
    TabTransportador->setEnabled(edita);
    PnlFatura->setEnabled(edita);
    for (QWidget *w : {TabExportacao, TabReferenciada, TabAdicionais, TabServicos})
        w->setEnabled(edita);
    DBMObs->setReadOnly(vendo);
    // Grid columns the user may type in. The contract is left out because a click on it opens the
    // list, and a note with mWhereOrigem filled has no editable instalment column.
    DBGParcelas->SetCamposEditaveis(edita && mWhereOrigem.isEmpty()
                                        ? QStringList{QStringLiteral("NFP_VLR"), QStringLiteral("NFP_DTV"),
                                                      QStringLiteral("NFP_NFE"), QStringLiteral("NFP_INT"),
                                                      QStringLiteral("NFP_BDC"), QStringLiteral("NFP_AUT")}
                                        : QStringList{});
    BtnDAV->setEnabled(permite("BtnDAV") && vendo);
    BtnDAV->setVisible(mWhereOrigem.isEmpty());
    if (modelo != QLatin1String("55") && modelo != QLatin1String("65")) {
        BtnNFEFiscal->setEnabled(false);
        BtnCCe->setEnabled(false);
        BtnImprime->setEnabled(vendo && permite("BtnImprime") && atual && ocioso);
    } else {
        // A correction letter needs an authorised note, status "3", of model 55, issued normally
        // and active; an NFC-e, model 65, leaves the button closed.
        BtnCCe->setEnabled(mostrado && vendo && permite("BtnCCe") && atual && ocioso && normal
                           && sit == QLatin1String("A") && status == QLatin1String("3")
                           && modelo == QLatin1String("55"));
        // An electronic note can be altered only while its status is "1", still being typed, and
        // its situation is "A".
        BtnAltera->setEnabled(mostrado && vendo && permite("BtnAltera") && atual && ocioso
                              && status == QLatin1String("1") && sit == QLatin1String("A"));
        // Statuses 1, 2, 3 and 6 can be annulled or cancelled. A denied note, status 7, qualifies
        // when NFS_ORI is 2 or more and it has a movement: NFS_ORI 2 with MOV_SEQ 15 does, MOV_SEQ
        // 0 does not.
        const bool anulavel =
            QStringList{"1", "2", "3", "6"}.contains(status)
            || (status == QLatin1String("7") && CDSCadastro->FieldByName(QStringLiteral("NFS_ORI"))->AsInteger() >= 2
                && CDSCadastro->FieldByName(QStringLiteral("MOV_SEQ"))->AsInteger() > 0);
        BtnExclui->setEnabled(mostrado && vendo && permite("BtnExclui") && atual && ocioso && normal
                              && sit == QLatin1String("A") && anulavel);
        const bool baseImprime =
            mostrado && vendo && permite("BtnImprime") && atual && ocioso && sit == QLatin1String("A");
        const TField *afen = m_dm.QryPropriedade().FindField(QStringLiteral("PRS_AFEN"));
        const int prsAfen = afen ? afen->AsInteger() : 1;
        // With PRS_AFEN 2 a normally issued note can be printed only in status 1, and one in
        // contingency in 1, 2 or 3. With PRS_AFEN 1 the form of issue does not matter and status 6
        // is accepted too.
        if (prsAfen == 2)
            BtnImprime->setEnabled(
                baseImprime && (!normal ? QStringList{"1", "2", "3"}.contains(status) : status == QLatin1String("1")));
        else if (prsAfen == 1)
            BtnImprime->setEnabled(baseImprime && QStringList{"1", "2", "3", "6"}.contains(status));
        BtnNFEFiscal->setEnabled(vendo && atual && ocioso);
    }
    PnlEmail->setVisible(false);
    // Without a current note the default AcoesFiscaisNota is used, and its flags are applied to
    // the menu as they are.
    const AcoesFiscaisNota acoes =
        atual ? MovNotaFiscalRules::AcoesFiscais(modelo, status, nfCampo(CDSCadastro, "NFS_TGN")) : AcoesFiscaisNota();
    MenNotaFiscalExporta->setEnabled(acoes.exporta);
    MenEnviaPorEmail->setEnabled(acoes.email);
    MenNotaFiscalSituacao->setEnabled(acoes.situacao);
    // Export and reference tabs appear just for notes that call for them, so a change of
    // operation, CFOP or purpose can show or hide them during editing.
    PagOutros->setTabVisible(PagOutros->indexOf(TabExportacao), MovNotaFiscalRules::AbaExportacao(*CDSCadastro));
    PagOutros->setTabVisible(PagOutros->indexOf(TabReferenciada),
                             atual || edita ? MovNotaFiscalRules::AbaReferenciada(*CDSCadastro) : false);
    // Captions by issuer.
    const bool simples = (atual || edita) && MovNotaFiscalRules::SimplesMeEpp(nfCampo(CDSCadastro, "DOF_OSF"));
    LblCst->setText(simples ? QStringLiteral("CSOSN") : QStringLiteral("CST"));
    PnlCredICMS->setVisible(simples);
    // Some models take their number from the user and others do not. BtnIncluiClick and
    // escolheDocumento look at this flag to choose where the focus goes.
    DBENroNota->setReadOnly(!MovNotaFiscalRules::NumeroEditavel(modelo));
    // The note is saved or abandoned only with no item nor reference open.
    BtnGrava->setEnabled(edita && !itemEditando && !refEditando);
    BtnCancela->setEnabled(edita && !itemEditando && !refEditando);
    // Both run last since they use the same states and settle the buttons of their tabs;
    // EstadoItens also closes the header while an item is open.
    EstadoItens();
    EstadoRef();
}

// State of the item buttons and of the item's tax fields. It runs alone when the items change and
// at the end of EstadoNota, so it reads what it needs from the datasets again.
void TFrmMovNotaFiscal::EstadoItens()
{
    if (!CDSItens)
        return;
    const bool edita = editando();
    const bool itemEditando = nfEmEdicao(CDSItens);
    const bool temItens = !CDSItens->IsEmpty();
    BtnOutrosInclui->setEnabled(edita && !itemEditando && permite("BtnOutrosInclui"));
    BtnOutrosAltera->setEnabled(edita && !itemEditando && temItens && permite("BtnOutrosAltera"));
    BtnOutrosExclui->setEnabled(edita && !itemEditando && temItens && permite("BtnOutrosExclui"));
    BtnOutrosGrava->setEnabled(itemEditando);
    BtnOutrosCancela->setEnabled(itemEditando);
    GrpNota->setEnabled(edita && !itemEditando);
    // The identification panel follows the editing state only in a new note. In an altered one
    // BtnAlteraClick has closed it, and it must stay closed when an item is saved or cancelled.
    if (mState == QLatin1Char('I'))
        PnlNota->setEnabled(edita && !itemEditando);
    // The remaining rules concern editors in the panel that is hidden while no item is open.
    if (!itemEditando)
        return;
    const QString regime = nfCampo(CDSCadastro, "NFS_REG");
    const QString cst = nfCampo(CDSItens, "NFI_CST");
    const bool entradaOuNaoNormal =
        nfCampo(CDSCadastro, "NFS_SEN") == QLatin1String("E") || nfCampo(CDSCadastro, "NFS_FIN") != QLatin1String("1");
    bool aliquotas = true, valores = entradaOuNaoNormal;
    if (regime == QLatin1String("1")) {
        // The first character is skipped and the next three are compared, so "0201" gives "201"
        // and opens the rates, while "0102" gives "102" and closes them.
        aliquotas = QStringList{"201", "202", "203", "900"}.contains(cst.mid(1, 3));
        // Base and amounts can be typed when the note is an entry or its purpose is not "1"; under
        // regime "1" the code must also allow rates. On a normal outgoing note they are results of
        // the calculation.
        valores = aliquotas && entradaOuNaoNormal;
    }
    for (QWidget *w : {static_cast<QWidget *>(DBEModalidade), static_cast<QWidget *>(DBEAliquota),
                       static_cast<QWidget *>(DBEReducao)})
        w->setEnabled(aliquotas);
    DBEBaseItem->setEnabled(valores);
    DBEValorIcms->setEnabled(valores);
    DBEBaseSt->setEnabled(valores);
    DBEValorSt->setEnabled(valores);
    // The IPI fields open for a situation that carries an amount, or when the note returns IPI,
    // even if the item's own situation has none.
    const bool comIpi = MovNotaFiscalRules::IpiComValor(nfCampo(CDSItens, "NFI_STI"))
                        || MovNotaFiscalRules::IpiDevolvido(*CDSCadastro);
    for (QWidget *w : {DBEAliqIpi, DBEBaseIpi, DBEValorIpi})
        w->setEnabled(comIpi);
    // "01" reads as 1 and opens rate, base and amount; "06" reads as 6 and closes them. An empty
    // situation reads as 0 and leaves them open. COFINS follows the same test below.
    const bool comPis = nfCampo(CDSItens, "NFI_STP").toInt() < 5;
    for (QWidget *w : {DBEAliqPis, DBEBasePis, DBEValorPis})
        w->setEnabled(comPis);
    const bool comCofins = nfCampo(CDSItens, "NFI_STC").toInt() < 5;
    for (QWidget *w : {DBEAliqCofins, DBEBaseCofins, DBEValorCofins})
        w->setEnabled(comCofins);
}

// The reference panel exists for the user only while a reference is typed, and then the grid's
// buttons give way to saving and cancelling.
void TFrmMovNotaFiscal::EstadoRef()
{
    if (!CDSRef)
        return;
    const bool refEditando = nfEmEdicao(CDSRef);
    const bool edita = editando();
    PnlItensRef->setEnabled(refEditando);
    PnlItensRef->setVisible(refEditando);
    BtnIncluiRef->setEnabled(!refEditando && edita);
    BtnAlteraRef->setEnabled(!refEditando && edita && !CDSRef->IsEmpty());
    BtnExcluiRef->setEnabled(!refEditando && edita && !CDSRef->IsEmpty());
    BtnGravaRef->setEnabled(refEditando);
    BtnCancelaRef->setEnabled(refEditando);
}

// Takes the user to the place a failed check points at. The tab has to be selected first: a field
// on a hidden page is not visible and would be passed over by the test at the end.
void TFrmMovNotaFiscal::vai(const FocoNota &foco)
{
    switch (foco.aba) {
    case AbaNota::Itens: PagOutros->setCurrentWidget(TabItens); break;
    case AbaNota::Fatura: PagOutros->setCurrentWidget(TabFatura); break;
    case AbaNota::Transportador: PagOutros->setCurrentWidget(TabTransportador); break;
    case AbaNota::Adicionais: PagOutros->setCurrentWidget(TabAdicionais); break;
    case AbaNota::Exportacao: PagOutros->setCurrentWidget(TabExportacao); break;
    case AbaNota::Referenciada: PagOutros->setCurrentWidget(TabReferenciada); break;
    case AbaNota::Nenhuma: break;
    }
    QWidget *alvo = nullptr;
    switch (foco.campo) {
    case CampoNota::Documento: alvo = DBEDocFiscal; break;
    case CampoNota::Operacao: alvo = DBEOpComercial; break;
    case CampoNota::Cfop: alvo = DBECfop; break;
    case CampoNota::Colaborador: alvo = DBEColaborador; break;
    case CampoNota::ItemCfop: alvo = DBGItens; break;
    // The unit price lives in the item panel, which is hidden until an item is open, so the
    // current item is put into editing before its editor can take the focus.
    case CampoNota::ItemPreco:
        BtnOutrosAlteraClick();
        alvo = DBEUnitario;
        break;
    case CampoNota::GradeReferencias: alvo = DBGRef; break;
    case CampoNota::IncluiReferencia: alvo = BtnIncluiRef; break;
    case CampoNota::LocalEmbarque: alvo = DBELocalEmbarque; break;
    case CampoNota::UFEmbarque: alvo = DBEUFEmbarque; break;
    // The instalment is opened for editing at once, so the user can correct the value that was
    // refused.
    case CampoNota::GradeParcelas:
        CDSParcelas->Edit();
        alvo = DBGParcelas;
        break;
    case CampoNota::Quantidade: alvo = DBEQuantidade; break;
    case CampoNota::CstItem: alvo = DBECst; break;
    case CampoNota::ChaveReferencia: alvo = DBEChave; break;
    case CampoNota::SerieReferencia: alvo = DBESerie; break;
    case CampoNota::EcfReferencia: alvo = DBEEcf; break;
    case CampoNota::CooReferencia: alvo = DBECOO; break;
    case CampoNota::DataReferencia: alvo = DBEDataRef; break;
    case CampoNota::Nenhum: break;
    }
    // A field closed by the current state is skipped; the tab selected above is then all the
    // guidance given.
    if (alvo && alvo->isEnabled() && alvo->isVisible())
        alvo->setFocus();
}

// Starts a new note. The enabled panels and the mode are set before the framework inserts the
// record, and the default document is applied after that, since it writes to the new record.
void TFrmMovNotaFiscal::BtnIncluiClick()
{
    mControleEstado = TModo::tmInclusao;
    mQtdItensAltera = 0;
    // Viewing or altering a note leaves this panel closed, so it is opened again for the new one.
    PnlNota->setEnabled(true);
    GrpNota->setEnabled(true);
    try {
        TFrmCadastro::BtnIncluiClick();
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    PagOutros->setCurrentWidget(TabItens);
    // Set only after the insert worked; EstadoItens uses 'I' to decide whether the identification
    // panel follows the editing state.
    mState = QLatin1Char('I');
    mNFR_COD = 0;
    // A note generated from a movement or a DAV gets its data from that source, so no default
    // document is applied and the focus waits at the operation.
    if (!Parametro3.trimmed().isEmpty()) {
        DBEOpComercial->setFocus();
        EstadoNota();
        return;
    }
    try {
        if (const auto doc = m_regras->DocumentoPadrao(m_docPadrao)) {
            m_regras->AplicaDocumento(*CDSCadastro, *doc);
            // EstadoNota goes first because it settles whether the number can be typed; the focus
            // then goes to the number, or to the document when the number is not the user's to
            // give.
            EstadoNota();
            (DBENroNota->isEnabled() && !DBENroNota->isReadOnly() ? static_cast<QWidget *>(DBENroNota)
                                                                  : static_cast<QWidget *>(DBEDocFiscal))
                ->setFocus();
        } else {
            EstadoNota();
            DBEOpComercial->setFocus();
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Opens the current note for alteration with its document, number, operation and CFOP closed:
// those can be given only while the note is new.
void TFrmMovNotaFiscal::BtnAlteraClick()
{
    mControleEstado = TModo::tmAlteracao;
    // Counted before editing begins; BtnGravaClick hands it to Grava, which can then compare it
    // with the items at saving time.
    mQtdItensAltera = CDSItens ? CDSItens->RecordCount() : 0;
    PnlNota->setEnabled(false);
    GrpNota->setEnabled(true);
    TFrmCadastro::BtnAlteraClick();
    PagOutros->setCurrentWidget(TabItens);
    mState = QLatin1Char('A');
    if (CDSRef) {
        mNFR_COD = 0;
        // Takes the highest code among the references, whatever their order: codes 1, 4 and 2
        // leave the counter at 4.
        for (CDSRef->First(); !CDSRef->Eof(); CDSRef->Next())
            mNFR_COD = std::max(mNFR_COD, CDSRef->FieldByName(QStringLiteral("NFR_COD"))->AsInteger());
    }
    EstadoNota();
    DBEColaborador->setFocus();
}

// Validates, saves and reads the list again. A refusal by ValidaGravacao, a failed save or an
// exception leaves the note as it is, open for correction; the list page is reached only when the
// dataset is back to browsing.
void TFrmMovNotaFiscal::BtnGravaClick()
{
    if (!editando() || !m_regras)
        return;
    FocoNota foco;
    try {
        const Result<void> ok = m_regras->ValidaGravacao(*CDSCadastro, *CDSItens, *CDSRef, *CDSParcelas,
                                                         DBCFinalidade->currentText(), foco);
        if (!ok) {
            Messages::information(ok.message());
            // ValidaGravacao fills foco with the tab and field at fault. The message comes first,
            // because the box takes the focus and would undo a move made before it.
            vai(foco);
            return;
        }
        MovNotaFiscalRules::Gravacao g;
        // Tells Grava whether this is an inclusion or an alteration, along with the number of
        // items there were and the parameters the screen was opened with.
        g.modo = mControleEstado;
        g.qtdItensAltera = mQtdItensAltera;
        g.parametro = Parametro;
        g.parametro3 = Parametro3;
        g.impressoraPermite = m_servicos.impressoraNotaConsumidor;
        const Result<void> r = m_regras->Grava(*CDSCadastro, *CDSItens, g);
        // The note's code is read now, while the saved record is still current: the Refresh below
        // may leave another row in its place.
        const QString gravada = nfCampo(CDSCadastro, "NFS_COD");
        if (!r) {
            // A failure without a text shows no box of its own. The note stays open in either
            // case.
            if (!r.message().isEmpty())
                Messages::error(r.message());
            if (mControleEstado == TModo::tmInclusao && nfCampo(CDSCadastro, "NFS_MOD") == QLatin1String("02"))
                DBEDocFiscal->setFocus();
            EstadoNota();
            return;
        }
        CDSCadastro->Refresh();
        // The list read again keeps the row's position, which a new note's order may give to
        // another one: the saved note stays the current one.
        if (!gravada.isEmpty())
            CDSCadastro->Locate(QStringLiteral("NFS_COD"), gravada.toInt());
    } catch (const PdvError &) {
        Messages::caughtError(QStringLiteral("Erro: "));
        EstadoNota();
        return;
    }
    if (CDSCadastro->State() == dsBrowse)
        SetPaginaPesquisa();
    EstadoNota();
    // Opened for "NFEDEV", the screen serves a caller that waits for this one note, so saving it
    // closes the dialog as accepted.
    if (Parametro3 == QLatin1String("NFEDEV")) {
        accept();
    }
}

void TFrmMovNotaFiscal::BtnCancelaClick()
{
    TFrmCadastro::BtnCancelaClick();
    EstadoNota();
}

// Chooses how the current note is undone and opens the matching dialog. The rule sees the note,
// the present time and the station's type, and a refusal carries the message to show.
void TFrmMovNotaFiscal::BtnExcluiClick()
{
    SetPaginaPesquisa();
    const Result<RotaAnulacao> rota =
        MovNotaFiscalRules::Anulacao(*CDSCadastro, Relogio::agora(), m_tipoPDV);
    if (!rota) {
        Messages::information(rota.message());
        DBGPesquisa->setFocus();
        return;
    }
    // Kept in a variable for both the dialog and the return to the same row after the list is read
    // again.
    const int nfs = CDSCadastro->FieldByName(QStringLiteral("NFS_COD"))->AsInteger();
    switch (rota.value()) {
    case RotaAnulacao::CancelaNFe:
        nfAbreDialogo(QStringLiteral("TFrmMovNotaFiscalExcluiNfe"), QStringLiteral("Cancelamento de NF-e"), nfs, this);
        break;
    case RotaAnulacao::CancelaNFCe:
        nfAbreDialogo(QStringLiteral("TFrmMovNotaFiscalExcluiNfce"), QStringLiteral("Cancelamento de NFC-e"), nfs,
                      this);
        break;
    case RotaAnulacao::Anula:
        nfAbreDialogo(QStringLiteral("TFrmMovNotaFiscalExclui"), QStringLiteral("Anula nota fiscal"), nfs, this);
        break;
    }
    try {
        // Done whatever the dialog's outcome was, since it does not report one; the row's new
        // status and colour come from the database.
        CDSCadastro->Refresh();
        CDSCadastro->Locate(QStringLiteral("NFS_COD"), nfs);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    DBGPesquisa->setFocus();
    EstadoNota();
}

void TFrmMovNotaFiscal::BtnMostraClick()
{
    TFrmCadastro::BtnMostraClick();
    // The framework keeps the record page closed while browsing; the view opens it so the tabs
    // can be read, with the header closed until "F3-Altera" and the editing panels as browsing
    // leaves them (hidden or disabled).
    TabCadastro->setEnabled(true);
    PnlNota->setEnabled(false);
    GrpNota->setEnabled(false);
    PagOutros->setCurrentWidget(TabItens);
    PagOutros->setFocus();
}

// Runs the list's query again with the filter as it stands. The old parameters are cleared first,
// so none of an earlier filter stays bound when the new query uses other ones.
void TFrmMovNotaFiscal::BtnConsultaClick()
{
    QVariantMap params;
    const QString sql = MovNotaFiscalRules::SQLLista(filtro(), params);
    CDSCadastro->ClearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    AbreLista(sql);
    EstadoNota();
}

void TFrmMovNotaFiscal::FormKeyDown(QKeyEvent *event)
{
    // The list moves between its columns with the arrows: Tab leaves it, back to the filter's first
    // field (Shift+Tab to the one before the list), so the filter is reached by keys.
    const bool tab = event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier;
    // Qt usually reports Shift+Tab as Key_Backtab, but Tab with the Shift modifier is accepted as
    // well.
    const bool volta =
        event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ShiftModifier);
    if ((tab || volta) && DBGPesquisa->hasFocus()) {
        event->accept();
        // Forward goes to the start date when it can take the focus; otherwise, and when going
        // back, Qt's own tab order decides.
        if (tab && DEApartir->isEnabled() && DEApartir->isVisible())
            DEApartir->setFocus(Qt::TabFocusReason);
        else
            focusNextPrevChild(tab);
        return;
    }
    // Shortcuts here are bare function keys. Combinations such as Alt or Ctrl with a key are left
    // to the framework.
    if (event->modifiers() != Qt::NoModifier) {
        TFrmCadastro::FormKeyDown(event);
        return;
    }
    const auto pronto = [](QWidget *w) { return w && w->isEnabled() && w->isVisible(); };
    // The item's buttons answer the keys only when the record page is open on the items tab;
    // elsewhere a key reaches just the note's button.
    const bool abaItens = PagPrincipal->currentWidget() == TabCadastro && PagOutros->currentWidget() == TabItens;
    // The note's button, else on the items tab the item's; some press only once they hold the focus,
    // so a field left by it is checked first.
    struct Atalho {
        int tecla;
        QAbstractButton *nota;
        QAbstractButton *item;
        bool foca;
    };
    // One key serves note and item by turns. F8 shows it: with an item open EstadoNota disables
    // BtnGrava, so the key saves the item, and with none open it saves the note. Shortcuts are
    // changed here and in the button captions.
    const Atalho atalhos[] = {
        {Qt::Key_F2, BtnInclui, BtnOutrosInclui, false}, {Qt::Key_F3, BtnAltera, BtnOutrosAltera, false},
        {Qt::Key_F4, BtnExclui, BtnOutrosExclui, false}, {Qt::Key_F5, BtnMostra, nullptr, false},
        {Qt::Key_F7, BtnDAV, nullptr, false},            {Qt::Key_F8, BtnGrava, BtnOutrosGrava, true},
        {Qt::Key_F9, BtnImprime, nullptr, true},         {Qt::Key_F10, BtnCCe, nullptr, false},
        {Qt::Key_F11, BtnNFEFiscal, nullptr, false},     {Qt::Key_F12, BtnConsulta, nullptr, true},
    };
    for (const Atalho &a : atalhos) {
        if (a.tecla != event->key())
            continue;
        // Handled here: the key must not reach the form a second time through the focused editor.
        event->accept();
        QAbstractButton *botao = pronto(a.nota) ? a.nota : nullptr;
        // The item's save button must be shown as well; the others only enabled.
        if (!botao && abaItens && a.item && (a.foca ? pronto(a.item) : a.item->isEnabled()))
            botao = a.item;
        // With no button ready the key does nothing, but it has been accepted and goes no further.
        if (!botao)
            return;
        if (a.foca) {
            botao->setFocus();
            // setFocus runs the exit checks of the field being left before it returns. If they end
            // with the focus elsewhere or the button disabled, it does not have the focus and the
            // click is dropped.
            if (!botao->hasFocus())
                return;
        }
        botao->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

// Adds an item after the rules agree that the note is ready for one; otherwise the message is
// shown and the focus goes to what is lacking.
void TFrmMovNotaFiscal::BtnOutrosIncluiClick()
{
    FocoNota foco;
    const Result<void> ok = MovNotaFiscalRules::PodeIncluirItem(*CDSCadastro, foco);
    if (!ok) {
        Messages::information(ok.message());
        vai(foco);
        return;
    }
    try {
        // Appending fires OnNewRecord, where NovoItem fills the new item from the note.
        CDSItens->Append();
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // The panel must be visible before DBEProduto can take the focus, and EstadoNota in between
    // hides the tax group and closes the header.
    PnlItensCadastro->setVisible(true);
    EstadoNota();
    DBEProduto->setFocus();
}

// Also called by vai() to reach the unit price. The focus starts at the unit, after the product,
// which is normally kept.
void TFrmMovNotaFiscal::BtnOutrosAlteraClick()
{
    if (CDSItens->IsEmpty())
        return;
    CDSItens->Edit();
    PnlItensCadastro->setVisible(true);
    EstadoNota();
    DBEUnidade->setFocus();
}

void TFrmMovNotaFiscal::BtnOutrosExcluiClick()
{
    if (!Messages::confirm(QStringLiteral("Confirma a exclusão?")))
        return;
    CDSItens->Delete();
    // Deleting changes the note's sum, so the totals and instalments are worked out again at once.
    CalculaTotais();
    EstadoNota();
}

// Checks and posts the item, adds up the note again and closes the panel. When the check or the
// post fails the panel stays open with what was typed.
void TFrmMovNotaFiscal::BtnOutrosGravaClick()
{
    FocoNota foco;
    const Result<void> ok = MovNotaFiscalRules::ValidaItem(*CDSCadastro, *CDSItens, foco);
    if (!ok) {
        Messages::information(ok.message());
        vai(foco);
        return;
    }
    try {
        // The item carries the note's direction, NFS_SEN, in its own field; it is set at each
        // save, so a direction changed after the item was added is taken over too.
        CDSItens->FieldByName(QStringLiteral("NFI_SIT"))
            ->SetValue(CDSCadastro->FieldByName(QStringLiteral("NFS_SEN"))->Value());
        CDSItens->FieldByName(QStringLiteral("NFI_ETQ"))->SetAsString(QStringLiteral("N"));
        // The totals may walk through the items and leave another one current. The bookmark brings
        // the grid back to the item just saved, if it still exists.
        const TBookmark marca = CDSItens->GetBookmark();
        CDSItens->Post();
        CalculaTotais();
        if (CDSItens->BookmarkValid(marca))
            CDSItens->GotoBookmark(marca);
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    PnlItensCadastro->setVisible(false);
    EstadoNota();
    DBGItens->setFocus();
}

void TFrmMovNotaFiscal::BtnOutrosCancelaClick()
{
    if (!Messages::confirm(QStringLiteral("Deseja cancelar?")))
        return;
    // Cancelling throws away the typed changes, or the whole row if the item was new. The note's
    // totals need no new calculation, since they are made after an item is posted.
    CDSItens->Cancel();
    PnlItensCadastro->setVisible(false);
    EstadoNota();
    DBGItens->setFocus();
}

// Starts a reference once the rules accept one for this person type and purpose. Before the new
// row is added, it gathers what the existing ones are, which decides the fields that open.
void TFrmMovNotaFiscal::BtnIncluiRefClick()
{
    FocoNota foco;
    const Result<void> ok = MovNotaFiscalRules::PodeIncluirReferencia(
        *CDSCadastro, *CDSRef, DBCTipoColaborador->currentText(), DBCFinalidade->currentText(), foco);
    if (!ok) {
        Messages::information(ok.message());
        vai(foco);
        return;
    }
    // Tells GravaReferencia what is being saved: 1 for a new reference, 2 for an altered one.
    mModo = 1;
    mRefNfe = mRefEcf = false;
    int ultimo = 0;
    for (CDSRef->First(); !CDSRef->Eof(); CDSRef->Next()) {
        // One reference with a key sets mRefNfe, and one with an ECF or COO number sets mRefEcf.
        // The interlock in the panel then keeps the coupon or the key closed, so a note does not
        // mix the two kinds.
        mRefNfe = mRefNfe || !nfCampo(CDSRef, "NFR_CHA").isEmpty();
        mRefEcf = mRefEcf || CDSRef->FieldByName(QStringLiteral("NFR_ECF"))->AsInteger() > 0
                  || CDSRef->FieldByName(QStringLiteral("NFR_COO"))->AsInteger() > 0;
        ultimo = CDSRef->FieldByName(QStringLiteral("NFR_COD"))->AsInteger();
    }
    mNFR_COD = ultimo;
    // The grid is closed while a reference is typed, since moving to another row would leave the
    // record being edited. Saving, cancelling and deleting open it again.
    DBGRef->setEnabled(false);
    CDSRef->Append();
    EstadoNota();
    (DBEChave->isEnabled() ? static_cast<QWidget *>(DBEChave) : static_cast<QWidget *>(DBESerie))->setFocus();
}

void TFrmMovNotaFiscal::BtnAlteraRefClick()
{
    if (CDSRef->IsEmpty())
        return;
    // Here the counter holds the code of the reference being altered, which GravaReferencia
    // receives together with mode 2.
    mNFR_COD = CDSRef->FieldByName(QStringLiteral("NFR_COD"))->AsInteger();
    mModo = 2;
    DBGRef->setEnabled(false);
    CDSRef->Edit();
    EstadoNota();
    (nfCampo(CDSRef, "NFR_CHA").isEmpty() ? static_cast<QWidget *>(DBESerie) : static_cast<QWidget *>(DBEChave))
        ->setFocus();
}

void TFrmMovNotaFiscal::BtnExcluiRefClick()
{
    if (!CDSRef->IsEmpty())
        CDSRef->Delete();
    // EstadoRef is enough: removing a reference changes the buttons of this tab and not the note's
    // amounts.
    EstadoRef();
    DBGRef->setEnabled(true);
    DBGRef->setFocus();
}

// Hands the typed reference to the rules, which check and save it. On a refusal the reference
// normally stays open with the focus on the field at fault.
void TFrmMovNotaFiscal::BtnGravaRefClick()
{
    FocoNota foco;
    try {
        const Result<void> ok = MovNotaFiscalRules::GravaReferencia(*CDSCadastro, *CDSRef, mModo, mNFR_COD, foco);
        if (!ok) {
            // This target means the user is to start again from the "Inclui" button, so the grid
            // is opened as it would be after a cancel.
            if (foco.campo == CampoNota::IncluiReferencia)
                DBGRef->setEnabled(true);
            Messages::information(ok.message());
            vai(foco);
            EstadoNota();
            return;
        }
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    DBGRef->setEnabled(true);
    EstadoNota();
    BtnIncluiRef->setFocus();
}

// Drops the reference being typed and reopens the grid that BtnIncluiRefClick or BtnAlteraRefClick
// had closed.
void TFrmMovNotaFiscal::BtnCancelaRefClick()
{
    CDSRef->Cancel();
    DBGRef->setEnabled(true);
    EstadoNota();
    DBGRef->setFocus();
}

// --- look-ups and header checks on exit ---

int TFrmMovNotaFiscal::forma() const
{
    // The position equals the code of the form of payment, as the list in montaTabFatura is
    // ordered.
    return CbxForma->currentIndex();
}

void TFrmMovNotaFiscal::volta(QWidget *campo)
{
    // Runs when the event loop gets control again, after the current focus change has ended. The
    // field is also the timer's context, so nothing happens if it is destroyed in the meantime.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
}

// Look-ups and checks that belong to leaving one field. The chain stops at the first match, and
// its tests ask whether the note or the item is being edited, so the same code is harmless while a
// note is only viewed.
void TFrmMovNotaFiscal::saiCampoTexto(TDBEdit *e)
{
    if (!m_regras || !e->Field())
        return;
    const QString texto = e->text().trimmed();
    // Compares the shown text with the one on entry; the list pickers set mCampoEntrada to what
    // they chose, so that leaving the field afterwards is not taken for a change.
    const bool mudou = e->text() != mCampoEntrada;
    const bool nota = editando();
    const bool item = nfEmEdicao(CDSItens);
    // Shows the reason and puts the focus back in the same field. The typed value stays there to
    // be corrected.
    const auto recusa = [this, e](const QString &mensagem) {
        if (!mensagem.isEmpty())
            Messages::information(mensagem);
        volta(e);
    };
    try {
        if (nota && e == DBEDocFiscal) {
            // An unchanged document is not applied again, which would overwrite what the user
            // changed since. An empty one goes on as code 0, and when that finds nothing the list
            // opens.
            if (!mudou && !texto.isEmpty())
                return;
            const auto doc = m_regras->ProcuraDocumento(texto.toInt(), true);
            if (!doc) {
                escolheDocumento();
                return;
            }
            m_regras->AplicaDocumentoDigitado(*CDSCadastro, *doc, true);
            EstadoNota();
        } else if (nota && e == DBEOpComercial) {
            // On an entry note of model 65 the operation is applied even if it did not change; for
            // other notes an unchanged, filled operation ends here.
            const bool entrada65 = nfCampo(CDSCadastro, "NFS_MOD") == QLatin1String("65")
                                   && nfCampo(CDSCadastro, "NFS_SEN") == QLatin1String("E");
            if (!mCampoEntrada.trimmed().isEmpty() && !mudou && !entrada65)
                return;
            const auto op = m_regras->ProcuraOperacao(*CDSCadastro, texto.toInt());
            if (!op) {
                escolheOperacao();
                return;
            }
            m_regras->AplicaOperacao(*CDSCadastro, *CDSItens, *CDSParcelas, *op, CDSCadastro->State() == dsInsert,
                                     forma(), Relogio::hoje());
            mostraNota();
            // The operation may have set the CFOP, so the focus goes there for it to be confirmed.
            volta(DBECfop);
        } else if (nota && e == DBECfop) {
            // An invalid CFOP opens the list even when it was not changed, so the user cannot pass
            // the field with it unnoticed. The last argument tells the note's CFOP from the
            // item's.
            if (!m_regras->CfopValido(*CDSCadastro, texto, false)) {
                escolheCfop(false);
                return;
            }
            if (mudou)
                aplicaCfopNota(texto);
        } else if (item && e == DBECfopItem) {
            if (!m_regras->CfopValido(*CDSCadastro, texto, true))
                escolheCfop(true);
        } else if (nota && e == DBEColaborador) {
            procuraCliente();
        } else if (nota && e == DBETraMun) {
            m_regras->ProcuraMunicipioTransportador(*CDSCadastro);
        } else if (item && e == DBEProduto) {
            if (!mudou && !texto.isEmpty())
                return;
            // The typed text is searched as it is, while the list picker searches by PRO_COD; both
            // hand the product found to aplicaProduto.
            const auto produto = m_regras->ProcuraProduto(texto);
            if (!produto) {
                escolheProduto();
                return;
            }
            aplicaProduto(*produto, false);
        } else if (item && e == DBECst) {
            // The code is checked on each exit, since a change in the note may have made a valid
            // one unsuitable, but the item is recalculated only after a change.
            if (!m_regras->ValidaCst(*CDSCadastro, *CDSItens)) {
                escolheCst();
                return;
            }
            if (mudou)
                m_regras->CalculaItem(*CDSCadastro, *CDSItens);
        } else if (item && mudou
                   && (e == DBEBaseItem || e == DBEAliqIpi || e == DBEBaseIpi || e == DBEAliqPis || e == DBEBasePis
                       || e == DBEAliqCofins || e == DBEBaseCofins)) {
            using C = MovNotaFiscalRules::CampoTributo;
            // Names the field left for the rule that derives the rest of that tax. For the three
            // rates saiCampoValor has already recalculated the item before this runs.
            const C campo = e == DBEBaseItem     ? C::BaseIcms
                            : e == DBEAliqIpi    ? C::AliquotaIpi
                            : e == DBEBaseIpi    ? C::BaseIpi
                            : e == DBEAliqPis    ? C::AliquotaPis
                            : e == DBEBasePis    ? C::BasePis
                            : e == DBEAliqCofins ? C::AliquotaCofins
                                                 : C::BaseCofins;
            MovNotaFiscalRules::SaiCampoTributo(*CDSItens, campo);
        } else if (item && (e == DBEReducao || e == DBEValorIpi || e == DBEValorPis)) {
            // The next tax's page with the focus on its situation.
            QWidget *tab = e == DBEReducao ? TabIpi : e == DBEValorIpi ? TabPis : TabCofins;
            // Leaving the last field of a tax page leads on to the next: the ICMS reduction to
            // IPI, the IPI amount to PIS, the PIS amount to COFINS. A user working with Tab thus
            // passes through the pages in order.
            TDBEdit *situacao = e == DBEReducao ? DBEStIpi : e == DBEValorIpi ? DBEStPis : DBEStCofins;
            PagImpostos->setCurrentWidget(tab);
            volta(situacao);
        } else if (item && mudou && e == DBEStIpi) {
            // The situation decides which IPI fields make sense, so EstadoItens opens or closes
            // them right after the rule has adjusted the item.
            MovNotaFiscalRules::SituacaoIpi(*CDSCadastro, *CDSItens);
            EstadoItens();
        } else if (item && mudou && (e == DBEStPis || e == DBEStCofins)) {
            // PIS and COFINS share one rule; the flag is true for COFINS.
            MovNotaFiscalRules::SituacaoContribuicao(*CDSItens, e == DBEStCofins);
            EstadoItens();
        } else if (nota && e == DBESaida) {
            if (const Result<void> r = MovNotaFiscalRules::ValidaSaida(*CDSCadastro); !r)
                recusa(r.message());
        } else if (nota && e == DBECnpjIntermediador) {
            if (const Result<void> r = MovNotaFiscalRules::ValidaCnpjIntermediador(texto); !r)
                recusa(r.message());
        } else if (nota && e == DBETraCnp) {
            if (const Result<void> r = MovNotaFiscalRules::ValidaDocumentoTransportador(texto); !r)
                recusa(r.message());
        } else if (nota && (e == DBEPlacaUf || e == DBETraUf || e == DBEUFEmbarque) && !texto.isEmpty()) {
            // The flag marks the state of embarkation, which has its own rule. An empty state is
            // accepted and does not reach the check.
            if (const Result<void> r = m_regras->ValidaUF(texto, e == DBEUFEmbarque); !r)
                recusa(r.message());
        }
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Consequences of a new CFOP in the header: the purpose follows from it, and the items may take it
// over. Both ways of giving the CFOP, typed or picked, end here.
void TFrmMovNotaFiscal::aplicaCfopNota(const QString &cfop)
{
    MovNotaFiscalRules::DefineFinalidadeCFOP(*CDSCadastro);
    mostraNota();
    if (CDSItens->IsEmpty())
        return;
    // The user decides, since items may hold different CFOPs on purpose; a refusal leaves them
    // untouched.
    if (Messages::confirm(QStringLiteral("Ajustar o CFOP dos itens para o informado?")))
        MovNotaFiscalRules::AjustaCfopItens(*CDSItens, cfop);
}

// Resolves the document typed for the person and applies the client found. Not finding one opens
// the client list.
void TFrmMovNotaFiscal::procuraCliente()
{
    const QString texto = DBEColaborador->text().trimmed();
    const bool nfce = nfCampo(CDSCadastro, "NFS_MOD") == QLatin1String("65");
    // An NFC-e may go without a buyer, so an empty field there records an unidentified consumer.
    // For other models an empty text goes on and TipoDocumento judges it.
    if (texto.isEmpty() && nfce) {
        m_regras->ConsumidorSemIdentificacao(*CDSCadastro, *CDSItens, *CDSParcelas, forma(), Relogio::hoje());
        mostraNota();
        return;
    }
    // An unchanged document is not applied again, so data adjusted on the note after the client
    // was chosen is kept.
    if (!texto.isEmpty() && DBEColaborador->text() == mCampoEntrada)
        return;
    const Result<QString> tipo =
        MovNotaFiscalRules::TipoDocumento(texto, CDSCadastro->FieldByName(QStringLiteral("NFS_TPC"))->AsString());
    if (!tipo) {
        Messages::information(tipo.message());
        volta(DBEColaborador);
        return;
    }
    // The type found for the text is stored before the search and stays even when no client
    // matches, so the type combo agrees with the number typed.
    CDSCadastro->FieldByName(QStringLiteral("NFS_TPC"))->SetAsString(tipo.value());
    mostraNota();
    const auto cliente = m_regras->ProcuraCliente(tipo.value(), texto);
    if (!cliente) {
        escolheCliente();
        return;
    }
    m_regras->AplicaCliente(*CDSCadastro, *CDSItens, *CDSParcelas, *cliente, forma(), Relogio::hoje());
    mostraNota();
}

// Applies a found product to the item being edited, after asking the service that rules on
// inactive products. escolhido tells a pick from the list from a typed code.
void TFrmMovNotaFiscal::aplicaProduto(const QVariantMap &produto, bool escolhido)
{
    if (!m_servicos.produtoInativo)
        PDV_SERVICO_AUSENTE("liberação de produto inativo");
    QString obs = CDSCadastro->FieldByName(QStringLiteral("NFS_OB9"))->AsString();
    const bool aceito = m_servicos.produtoInativo(produto.value(QStringLiteral("PRO_COD")).toInt(), &obs);
    // The service gets a copy of the ninth additional line and may change it. The change is stored
    // before the answer is tested, so a refusal keeps the text too; an unchanged text is not
    // written, which avoids marking the field as modified.
    if (obs != CDSCadastro->FieldByName(QStringLiteral("NFS_OB9"))->AsString())
        CDSCadastro->FieldByName(QStringLiteral("NFS_OB9"))->SetAsString(obs);
    if (!aceito) {
        volta(DBEProduto);
        return;
    }
    m_regras->AplicaProduto(*CDSCadastro, *CDSItens, produto, CDSItens->RecordCount(), escolhido);
    EstadoItens();
    // After a pick the focus goes on to the unit. With a typed code the user is already leaving
    // the field, and the focus goes where they sent it.
    if (escolhido)
        volta(DBEUnidade);
}

std::unique_ptr<TFrmCadastro> TFrmMovNotaFiscal::escolheNaLista(const QString &classe, const QString &parametro,
                                                                const QString &parametro2, const QString &parametro3)
{
    // Opens a registration screen modally for choosing and returns it still alive, so the caller
    // can read the chosen row from its CDSCadastro. A null result means nothing was chosen. What
    // the three parameters mean depends on the screen.
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    p.Parametro = parametro;
    p.Parametro2 = parametro2;
    p.Parametro3 = parametro3;
    return EscolheNoCadastro(classe, p);
}

void TFrmMovNotaFiscal::escolheDocumentoFiltro()
{
    // Keeps the exit handler of EdtDocFiscal quiet while the list has the focus; the guard clears
    // it on cancel as well.
    m_escolhendoFiltro = true;
    auto fim = qScopeGuard([this] { m_escolhendoFiltro = false; });
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadDocFiscal"));
    if (!lista) {
        EdtDocFiscal->setFocus();
        return;
    }
    EdtDocFiscal->setText(lista->CDSCadastro->FieldByName(QStringLiteral("DOF_COD"))->AsString().trimmed());
    DEApartir->setFocus();
}

// Picks the note's document from the list. It does nothing outside editing, since the button and a
// late timer can both call such methods.
void TFrmMovNotaFiscal::escolheDocumento()
{
    if (!editando())
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadDocFiscal"));
    if (!lista) {
        volta(DBEDocFiscal);
        return;
    }
    const int codigo = lista->CDSCadastro->FieldByName(QStringLiteral("DOF_COD"))->AsInteger();
    try {
        // The chosen code is looked up again through the rules, which may reject it: a document
        // that is not found is reported as inactive and the note keeps the old one.
        const auto doc = m_regras->ProcuraDocumento(codigo, false);
        if (!doc) {
            Messages::information(QStringLiteral("Documento fiscal inativo, favor verificar!"));
            volta(DBEDocFiscal);
            return;
        }
        // The code goes into the note first, because here it was not typed into the bound field as
        // it is on the other path.
        CDSCadastro->FieldByName(QStringLiteral("NFS_DOF"))->SetAsInteger(codigo);
        m_regras->AplicaDocumentoDigitado(*CDSCadastro, *doc, false);
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    EstadoNota();
    if (DBENroNota->isEnabled() && !DBENroNota->isReadOnly())
        volta(DBENroNota);
    else
        volta(DBEOpComercial);
}

// Reached from the button, from an operation not found on exit, and from TmOPComercial after a
// note was generated. The check for editing covers a timer that fires after the note was closed.
void TFrmMovNotaFiscal::escolheOperacao()
{
    if (!editando())
        return;
    QString ativas;
    // For an NFC-e the list is narrowed to active operations with OPC_SIT 'S'; for other models
    // the condition stays empty.
    if (nfCampo(CDSCadastro, "NFS_MOD") == QLatin1String("65"))
        ativas = QStringLiteral(" where OPC_ATV = 'A'    and OPC_SIT = 'S' ");
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadOperacaoComercial"), ativas);
    if (!lista) {
        volta(DBEOpComercial);
        return;
    }
    try {
        const auto op = m_regras->ProcuraOperacao(
            *CDSCadastro, lista->CDSCadastro->FieldByName(QStringLiteral("OPC_COD"))->AsInteger());
        // An operation the rules do not find for this note is not applied, and the focus returns
        // to the field.
        if (!op) {
            volta(DBEOpComercial);
            return;
        }
        m_regras->AplicaOperacao(*CDSCadastro, *CDSItens, *CDSParcelas, *op, CDSCadastro->State() == dsInsert, forma(),
                                 Relogio::hoje());
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    mostraNota();
    volta(DBECfop);
}

// Serves both the note's CFOP and the item's. For an item both the note and the item must be in
// editing.
void TFrmMovNotaFiscal::escolheCfop(bool item)
{
    if (!editando() || (item && !nfEmEdicao(CDSItens)))
        return;
    // The list is narrowed by the note's direction joined with its taxed state, one text in a
    // single parameter.
    const QString sentidoUf = nfCampo(CDSCadastro, "NFS_SEN") + MovNotaFiscalRules::UfTributado(*CDSCadastro);
    QString consumidor;
    // For model 65 the list offers nine CFOPs and no others. It is a ready-made condition, passed
    // apart from the direction and state.
    if (nfCampo(CDSCadastro, "NFS_MOD") == QLatin1String("65"))
        consumidor = QStringLiteral(" where CFO_COD = '5101'     or CFO_COD = '5102'     or CFO_COD = '5103'     or "
                                    "CFO_COD = '5104'     or CFO_COD = '5115'     or CFO_COD = '5405'     or CFO_COD "
                                    "= '5656'     or CFO_COD = '5667'     or CFO_COD = '5933' ");
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadCfop"), sentidoUf, consumidor);
    TDBEdit *campo = item ? DBECfopItem : DBECfop;
    if (!lista) {
        EstadoItens();
        volta(campo);
        return;
    }
    const QString cfop = lista->CDSCadastro->FieldByName(QStringLiteral("CFO_COD"))->AsString().trimmed();
    try {
        if (item) {
            CDSItens->FieldByName(QStringLiteral("NFI_CFO"))->SetAsString(cfop);
            // The item's CFOP changes just that item, so the focus moves on to the quantity.
            volta(DBEQuantidade);
            return;
        }
        // The comparison must come before the field is written, as afterwards both sides would be
        // equal and the items would not be offered the new CFOP.
        const bool mudou = cfop != CDSCadastro->FieldByName(QStringLiteral("NFS_CFO"))->AsString().trimmed();
        CDSCadastro->FieldByName(QStringLiteral("NFS_CFO"))->SetAsString(cfop);
        if (mudou) {
            // Marks the new CFOP as the entry text. When the field is left later it counts as
            // unchanged, and the question about the items is not asked again.
            mCampoEntrada = cfop;
            aplicaCfopNota(cfop);
        }
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    volta(DBEColaborador);
}

// Picks the person from the client list and applies the data as procuraCliente does for a typed
// document.
void TFrmMovNotaFiscal::escolheCliente()
{
    if (!editando())
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadCliente"), QStringLiteral("N"));
    if (!lista) {
        volta(DBEColaborador);
        return;
    }
    try {
        const TClientDataSet &c = *lista->CDSCadastro;
        // Type and document of the chosen row go through the same search as a typed document, so
        // both ways give the rules the same set of columns.
        const auto cliente = m_regras->ProcuraCliente(c.FieldByName(QStringLiteral("CLI_TIP"))->AsString(),
                                                      c.FieldByName(QStringLiteral("CLI_INF"))->AsString());
        if (!cliente) {
            volta(DBEColaborador);
            return;
        }
        // The pick keeps the note's municipal registration.
        const QVariant inscricaoMunicipal = CDSCadastro->FieldByName(QStringLiteral("NFS_INM"))->Value();
        m_regras->AplicaCliente(*CDSCadastro, *CDSItens, *CDSParcelas, *cliente, forma(), Relogio::hoje());
        // AplicaCliente writes the client's data over the note; this puts back the value read just
        // before it.
        CDSCadastro->FieldByName(QStringLiteral("NFS_INM"))->SetValue(inscricaoMunicipal);
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    mostraNota();
    // With the new document as entry text, procuraCliente returns early when the field is left.
    // Otherwise it would apply the client again and lose the municipal registration kept above.
    mCampoEntrada = DBEColaborador->text();
    volta(DBEEmissao);
}

void TFrmMovNotaFiscal::escolheProduto()
{
    if (!nfEmEdicao(CDSItens))
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadProduto"));
    if (!lista) {
        volta(DBEProduto);
        return;
    }
    try {
        // Searches by the numeric PRO_COD, not by the text the user types in the field.
        const auto produto =
            m_regras->ProcuraProduto(lista->CDSCadastro->FieldByName(QStringLiteral("PRO_COD"))->AsInteger());
        if (!produto) {
            volta(DBEProduto);
            return;
        }
        aplicaProduto(*produto, true);
        // The product changed the text in the field; storing it as entry text stops a second
        // search when the field is left.
        mCampoEntrada = DBEProduto->text();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// Picks the tax situation of the item from a list narrowed by the note's regime and by the rules'
// own restriction.
void TFrmMovNotaFiscal::escolheCst()
{
    if (!nfEmEdicao(CDSItens))
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(
        QStringLiteral("TFrmCadCst"), nfCampo(CDSCadastro, "NFS_REG"), MovNotaFiscalRules::RestricaoCst(*CDSCadastro));
    if (!lista) {
        volta(DBECst);
        return;
    }
    try {
        TField *cst = CDSItens->FieldByName(QStringLiteral("NFI_CST"));
        // ValidaCst reads the code from the item, so the new one must be written before it can be
        // checked; the old value is kept to undo that.
        const QVariant antes = cst->Value();
        cst->SetAsString(lista->CDSCadastro->FieldByName(QStringLiteral("CST_COD"))->AsString().trimmed());
        // The list does not narrow an NFC-e's codes: one it does not allow is not taken.
        if (!m_regras->ValidaCst(*CDSCadastro, *CDSItens)) {
            cst->SetValue(antes);
            volta(DBECst);
            return;
        }
        m_regras->CalculaItem(*CDSCadastro, *CDSItens);
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    // The code was checked and the item calculated here, so leaving the field must not count as a
    // change. The focus goes to the save button, as the CST may be the last thing missing.
    mCampoEntrada = DBECst->text();
    volta(BtnOutrosGrava);
}

void TFrmMovNotaFiscal::escolheTransportador()
{
    if (!editando())
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadTransportadora"));
    if (!lista) {
        volta(DBETraNom);
        return;
    }
    const TClientDataSet &t = *lista->CDSCadastro;
    // A column the list lacks gives a null value, so the matching field of the note is emptied and
    // does not keep data of another carrier.
    const auto de = [&t](const char *coluna) {
        const TField *f = t.FindField(QLatin1String(coluna));
        return f ? f->Value() : QVariant();
    };
    try {
        for (const auto &[campo, coluna] :
             {std::pair{"NFS_TNM", "TSP_RAZ"}, std::pair{"NFS_TEN", "TSP_END"}, std::pair{"NFS_TMU", "TSP_MUN"},
              std::pair{"NFS_TMN", "MUN_NOM"}, std::pair{"NFS_TUF", "MUN_EST"}, std::pair{"NFS_TCN", "TSP_INF"}})
            CDSCadastro->FieldByName(QLatin1String(campo))->SetValue(de(coluna));
        // The state registration is taken for a carrier with a CNPJ; for a CPF the field is left
        // as it was.
        if (de("TSP_TIP").toString().trimmed() == QLatin1String("CNPJ"))
            CDSCadastro->FieldByName(QStringLiteral("NFS_TIN"))->SetValue(de("TSP_INE"));
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    volta(DBEPlaca);
}

// Fills code, name and state of the carrier's municipality together, so the three agree with one
// another; a typed code is resolved by ProcuraMunicipioTransportador instead.
void TFrmMovNotaFiscal::escolheMunicipio()
{
    if (!editando())
        return;
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(QStringLiteral("TFrmCadMunicipio"));
    if (!lista) {
        volta(DBETraMun);
        return;
    }
    const TClientDataSet &m = *lista->CDSCadastro;
    try {
        CDSCadastro->FieldByName(QStringLiteral("NFS_TMU"))
            ->SetValue(m.FieldByName(QStringLiteral("MUN_COD"))->Value());
        CDSCadastro->FieldByName(QStringLiteral("NFS_TMN"))
            ->SetValue(m.FieldByName(QStringLiteral("MUN_NOM"))->Value());
        CDSCadastro->FieldByName(QStringLiteral("NFS_TUF"))
            ->SetValue(m.FieldByName(QStringLiteral("MUN_EST"))->Value());
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    volta(DBETraUf);
}

void TFrmMovNotaFiscal::escolheReferencia()
{
    if (!nfEmEdicao(CDSRef))
        return;
    // The list receives the person's type and document and the note's date, to offer notes that
    // fit this one.
    const std::unique_ptr<TFrmCadastro> lista = escolheNaLista(
        QStringLiteral("TFrmMovNotafiscalManutencaoRef"), nfCampo(CDSCadastro, "NFS_TPC"),
        nfCampo(CDSCadastro, "NFS_INC"), CDSCadastro->FieldByName(QStringLiteral("NFS_DTE"))->AsString());
    if (!lista) {
        volta(DBEChave);
        return;
    }
    try {
        // Only the key is taken from the chosen note. The reference is still open afterwards, and
        // GravaReferencia checks it when the user saves.
        CDSRef->FieldByName(QStringLiteral("NFR_CHA"))
            ->SetAsString(lista->CDSCadastro->FieldByName(QStringLiteral("NFS_CHA"))->AsString());
    } catch (const PdvError &) {
        Messages::caughtError();
        return;
    }
    volta(BtnGravaRef);
}

// --- notes from movements and DAVs ---

GeracaoNota TFrmMovNotaFiscal::geracao()
{
    // Gathers what the rules need to build a note from a movement or a DAV. The datasets go as
    // plain pointers still owned by this screen, so the result is meant for the call at hand and
    // not for keeping.
    const Propriedades prop(m_dm.QryPropriedade());
    GeracaoNota g;
    g.nota = CDSCadastro;
    g.itens = CDSItens;
    g.parcelas = CDSParcelas;
    g.ref = CDSRef;
    g.parametro = Parametro;
    g.parametro2 = Parametro2;
    g.tipo = Parametro3.trimmed();
    g.prsOde = prop.inteiro(QStringLiteral("PRS_ODE"));
    // Switches stored as text: "S" turns them on, and an empty or missing value counts as off.
    g.precoTransferencia = prop.texto(QStringLiteral("PRS_UPT")).trimmed() == QLatin1String("S");
    g.somenteDevolvidos = prop.texto(QStringLiteral("PRS_NDSR")).trimmed() == QLatin1String("S");
    g.forma = forma();
    g.hoje = Relogio::hoje();
    return g;
}

void TFrmMovNotaFiscal::FormShow()
{
    TFrmCadastro::FormShow();
    // The form may be shown more than once. Without this flag each showing would start another
    // note from the same origin.
    if (m_gerada)
        return;
    m_gerada = true;
    const QString modo = Parametro3.trimmed();
    // "NFEDEV" opens the record page on the existing note's items, "D" builds a note from a DAV,
    // any other text builds one from a movement, and an empty text leaves the list as it is.
    if (modo == QLatin1String("NFEDEV")) {
        SetPaginaCadastro();
        PagOutros->setCurrentWidget(TabItens);
    } else if (modo == QLatin1String("D")) {
        GeraNotaDAV();
    } else if (!modo.isEmpty()) {
        GeraNotaMovimento();
    }
    // Instalments of a note that came from elsewhere get no context menu in the grid.
    if (!modo.isEmpty())
        DBGParcelas->setContextMenuPolicy(Qt::NoContextMenu);
}

// Inserts a note as the button would and lets the rules fill it from the movement.
void TFrmMovNotaFiscal::GeraNotaMovimento()
{
    BtnIncluiClick();
    // BtnIncluiClick shows its own errors and returns normally, so the dataset's state is what
    // tells whether a new note really began.
    if (CDSCadastro->State() != dsInsert || !CDSItens)
        return;
    // The code in the caller's data has precedence; without one it is read from Parametro.
    if (mDados.mCodMovimento <= 0)
        mDados.mCodMovimento = Parametro.trimmed().toInt();
    try {
        const Result<bool> r = m_regras->GeraNotaMovimento(geracao(), mDados);
        if (!r) {
            Messages::information(r.message());
            return;
        }
        EstadoNota();
        // The boolean says whether the user still has to choose the operation. The list opens by
        // timer, after this method and FormShow have returned.
        if (r.value())
            TmOPComercial->start();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

// As for a movement, except that the operation is asked for after each successful generation, with
// no answer from the rules needed.
void TFrmMovNotaFiscal::GeraNotaDAV()
{
    BtnIncluiClick();
    if (CDSCadastro->State() != dsInsert || !CDSItens)
        return;
    try {
        const Result<bool> r = m_regras->GeraNotaDAV(geracao(), mDados);
        if (!r) {
            Messages::information(r.message());
            return;
        }
        EstadoNota();
        TmOPComercial->start();
    } catch (const PdvError &) {
        Messages::caughtError();
    }
}

void TFrmMovNotaFiscal::BtnDAVClick()
{
    SetPaginaPesquisa();
    const QString classe = QStringLiteral("TFrmMovVendaDAV");
    if (!TFormulario::FabricaRegistrada(classe)) {
        Messages::information(QStringLiteral("DAV: esta função ainda não está disponível nesta versão do sistema."));
        return;
    }
    TParametro p;
    p.AOwner = this;
    p.Parametro = QStringLiteral("2");
    p.Parametro2 = QStringLiteral("N");
    {
        // The block ends the DAV screen's life before the query runs, so the list is read when
        // that screen is gone.
        const std::unique_ptr<QWidget> tela(TFormulario::Abre(classe, p));
    }
    BtnConsulta->setFocus();
    // The query runs again in place of a plain refresh, with the filter as it stands, so notes
    // created through the DAV screen can appear.
    BtnConsultaClick();
}

// --- issuing and the fiscal menu ---

void TFrmMovNotaFiscal::fimAcao()
{
    // Common end of the fiscal actions: reads the list again, returns to the same note, hides the
    // e-mail line and updates the buttons. The code is read before the Refresh, which may change
    // the current row.
    try {
        const int nfs = nfCampo(CDSCadastro, "NFS_COD").toInt();
        CDSCadastro->Refresh();
        CDSCadastro->Locate(QStringLiteral("NFS_COD"), nfs);
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    PnlEmail->setVisible(false);
    DBGPesquisa->setFocus();
    EstadoNota();
}

// Issues or prints the current electronic note. One still in status 1 has its fields verified
// first, and findings are listed instead of issuing; otherwise the NF-e or NFC-e screen opens by
// class name.
void TFrmMovNotaFiscal::BtnImprimeClick()
{
    SetPaginaPesquisa();
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const QString modelo = nfCampo(CDSCadastro, "NFS_MOD");
    const QString status = nfCampo(CDSCadastro, "NFS_STS");
    const QString nfs = nfCampo(CDSCadastro, "NFS_COD");
    if (modelo != QLatin1String("55") && modelo != QLatin1String("65"))
        return;
    // The NFC-e needs its folder under the program's data path; without it the action ends before
    // any verification.
    if (modelo == QLatin1String("65")
        && !QDir(m_dm.Sistema().GetPathData() + QStringLiteral("NFCe")).exists()) {
        Messages::error(QStringLiteral("Favor instalar a NFC-e 4.00 9"));
        return;
    }
    NfEditorCursor cursor;
    try {
        if (status == QLatin1String("1")) {
            TDadosVerificaNota dados;
            dados.NotaFiscal = nfs;
            dados.Origem = QStringLiteral("N");
            QStringList achados;
            if (modelo == QLatin1String("55"))
                VerificaCamposNota::VerificaCamposNFe(m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.Sistema(), dados, achados);
            else
                VerificaCamposNota::VerificaCamposNFCe(m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.Sistema(), dados, achados);
            if (!achados.isEmpty()) {
                // The findings go into the NF-e screen as their holder; nothing is issued.
                TParametro p;
                p.AOwner = this;
                p.Parametro = QStringLiteral("99");
                TAberturaTela abertura;
                // Creates the screen without showing it: it must first receive the findings, and
                // only then is it run modally below.
                abertura.abrirTela = false;
                std::unique_ptr<QWidget> tela(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscalNFe"), p, abertura));
                // Reached through the opener by name: the issuing screens sit above the note editor.
                auto *holder = qobject_cast<QDialog *>(tela.get());
                // The hourglass goes before the modal screen or the message box appears.
                cursor.fim();
                // The method is looked up by name in the screen's meta-object, so no header of
                // that screen is needed here. If the class is absent or lacks it, the findings are
                // shown in a plain message, one per line.
                if (holder && holder->metaObject()->indexOfMethod("AdicionaOcorrencia(QString)") >= 0) {
                    for (const QString &l : achados)
                        QMetaObject::invokeMethod(holder, "AdicionaOcorrencia", Q_ARG(QString, l));
                    Messages::execModal(holder);
                } else {
                    Messages::information(achados.join(QLatin1Char('\n')));
                }
                fimAcao();
                return;
            }
        }
        const QString classe = modelo == QLatin1String("55") ? QStringLiteral("TFrmMovNotaFiscalNFe")
                                                             : QStringLiteral("TFrmMovNotaFiscalNFCe");
        cursor.fim();
        // Origin "1" goes ahead of the note's code. When the screen is not available the method
        // leaves at once, since nothing changed that the list should show.
        if (!nfAbreDialogo(classe, BtnImprime->text(), nfs.toInt(), this, QStringLiteral("1")))
            return;
    } catch (const PdvError &) {
        cursor.fim();
        Messages::caughtError();
    }
    fimAcao();
}

void TFrmMovNotaFiscal::BtnNFEFiscalClick()
{
    // Hidden before the search, so an error during it leaves the entry hidden. It appears for an
    // authorised note, status "3", issued normally, that has an authorised correction letter.
    MenEnviaCCePorEmail->setVisible(false);
    try {
        if (nfCampo(CDSCadastro, "NFS_STS") == QLatin1String("3")
            && nfCampo(CDSCadastro, "NFS_TGN") == QLatin1String("1"))
            MenEnviaCCePorEmail->setVisible(m_regras->TemCartaAutorizada(nfCampo(CDSCadastro, "NFS_COD").toInt()));
    } catch (const PdvError &) {
        Messages::caughtError();
    }
    ExibePopupMenu(PMNBotao, BtnNFEFiscal, 0, false);
}

// Asks the tax authority for the note's situation by its access key and shows the answer. The
// components are configured for the issuer of the note's document before each query.
void TFrmMovNotaFiscal::MenNotaFiscalSituacaoClick()
{
    const bool nfce = nfCampo(CDSCadastro, "NFS_MOD") == QLatin1String("65");
    const QString chave = nfCampo(CDSCadastro, "NFS_CHA");
    NfEditorCursor cursor;
    try {
        const QStringList emissor = m_regras->Emissor(nfCampo(CDSCadastro, "NFS_DOF").toInt());
        // Both components are needed whatever the model, because one configuration call sets up
        // the two of them.
        auto *nfe = dynamic_cast<nfe::TzovNFe *>(m_dm.zovNFe());
        auto *nfceComp = dynamic_cast<nfce::TzovNFCe *>(m_dm.zovNFCe());
        if (!nfe || !nfceComp)
            PDV_SERVICO_AUSENTE("componentes da NF-e e da NFC-e");
        // value() gives an empty text for an issuer part that is not there, so a short list does
        // not fail here; LoadConfig judges the result, and its message is raised as an error.
        const LoadConfigResult c =
            FiscalNoteConfig(m_dm.Sistema(), m_dm.Conexao(), m_dm.QryPropriedade(), *nfe, *nfceComp)
                .LoadConfig(emissor.value(0), emissor.value(1), emissor.value(2), QString());
        if (!c)
            throw PdvError(c.message());
        const QString resposta = nfce ? nfceComp->ConsultarNF(chave) : nfe->ConsultarNF(chave);
        // The answer is cleaned of characters that XML does not allow before the rules read it.
        // They give back the text and whether it is an error, which selects the kind of box.
        const SituacaoNota s = MovNotaFiscalRules::MensagemSituacao(TNFe().RemoveInvalidoXml(resposta), nfce);
        cursor.fim();
        s.erro ? Messages::error(s.mensagem) : Messages::information(s.mensagem);
    } catch (const std::exception &) {
        cursor.fim();
        Messages::caughtError();
    }
    fimAcao();
}

void TFrmMovNotaFiscal::MenNotaFiscalExportaClick()
{
    SetPaginaPesquisa();
    TFrmMovNotaFiscalExportaNfe tela(this, m_dm);
    // The export opens filled with the current note's number and document and the period of the
    // list's filter; the user can still change them there.
    tela.Preenche(nfCampo(CDSCadastro, "NFS_NRO").toInt(), filtro().de, filtro().ate, nfCampo(CDSCadastro, "NFS_DOF"));
    Messages::execModal(&tela);
    fimAcao();
}

void TFrmMovNotaFiscal::MenEnviaPorEmailClick()
{
    SetPaginaPesquisa();
    const Propriedades prop(m_dm.QryPropriedade());
    const QString modelo = nfCampo(CDSCadastro, "NFS_MOD");
    const QString status = nfCampo(CDSCadastro, "NFS_STS");
    const int nfs = nfCampo(CDSCadastro, "NFS_COD").toInt();
    // The environment setting is separate for the two models: PRS_CAMB for the NFC-e and PRS_AAMB
    // for the rest.
    const int ambiente =
        prop.inteiro(modelo == QLatin1String("65") ? QStringLiteral("PRS_CAMB") : QStringLiteral("PRS_AAMB"));
    NfEditorCursor cursor;
    try {
        TEnvioXmlCloud cloud(m_dm);
        // The XML goes to the cloud before the e-mail configuration is looked at, so it is handed
        // over even when no e-mail can be sent. Authorised, cancelled and denied notes are
        // covered; other statuses send nothing.
        if (status == QLatin1String("3"))
            cloud.SetXML(TEnvioXmlCloud::TStatus::stsAutorizada, nfs, ambiente);
        else if (status == QLatin1String("4"))
            cloud.SetXML(TEnvioXmlCloud::TStatus::stsCancelada, nfs, ambiente);
        else if (status == QLatin1String("7"))
            cloud.SetXML(TEnvioXmlCloud::TStatus::stsDenegada, nfs, ambiente);
        // Without an e-mail service or with an incomplete configuration the action ends with a
        // message. fimAcao still runs, as on the normal way out.
        if (!m_dm.Email()
            || !m_dm.Email()->VerificaConfEmailINI(m_dm.Sistema(), prop.texto(QStringLiteral("PRS_ESM")), m_dm.QryAcesso(),
                                                     m_dm.QryPesGeral())) {
            cursor.fim();
            Messages::information(QStringLiteral("Nenhum e-mail configurado, favor verificar!"));
            fimAcao();
            return;
        }
        PnlEmail->setVisible(true);
        // The sending keeps this thread busy, so events are processed by hand for the text to
        // appear. That also delivers other waiting events to the form.
        const auto progresso = [this](const QString &t) {
            LblEmail->setText(t);
            QApplication::processEvents();
        };
        NfeComponent *nfe = dynamic_cast<NfeComponent *>(m_dm.zovNFe());
        NfeComponent *nfce = dynamic_cast<NfeComponent *>(m_dm.zovNFCe());
        // An e-mail goes out for authorised and cancelled notes, each with its own message; a
        // denied one, status 7, ends with the cloud copy.
        if (status == QLatin1String("3") || status == QLatin1String("4")) {
            // The component follows the model: 55 uses the NF-e one, otherwise the NFC-e one. The
            // cast gives null when the data module's object is of another kind.
            NfeComponent *c = modelo == QLatin1String("55") ? nfe : nfce;
            if (!c)
                PDV_SERVICO_AUSENTE("componente da NF-e");
            FbDatabase &db = m_dm.Conexao();
            const TClientDataSet &p = m_dm.QryPropriedade();
            if (modelo == QLatin1String("55"))
                status == QLatin1String("3") ? TEmailNfe::EnviaEmail(db, p, m_dm.Sistema(), *c, nfs, progresso, true)
                                             : TEmailNfe::EnviaEmailCanc(db, p, m_dm.Sistema(), *c, nfs, progresso, true);
            else
                status == QLatin1String("3") ? TEmailNfe::EnviaEmailNFCe(db, p, m_dm.Sistema(), *c, nfs, progresso, true)
                                             : TEmailNfe::EnviaEmailNFCeCanc(db, p, m_dm.Sistema(), *c, nfs, progresso, true);
        }
    } catch (const PdvError &) {
        cursor.fim();
        Messages::caughtError();
    }
    fimAcao();
}

// Sends the correction letter to the cloud and then by e-mail. It uses the NF-e component alone,
// matching EstadoNota, which allows the letter for model 55.
void TFrmMovNotaFiscal::MenEnviaCCePorEmailClick()
{
    SetPaginaPesquisa();
    const Propriedades prop(m_dm.QryPropriedade());
    const int nfs = nfCampo(CDSCadastro, "NFS_COD").toInt();
    NfEditorCursor cursor;
    try {
        TEnvioXmlCloud(m_dm)
            .SetXML(TEnvioXmlCloud::TStatus::stsCCE, nfs, prop.inteiro(QStringLiteral("PRS_AAMB")));
        if (!m_dm.Email()
            || !m_dm.Email()->VerificaConfEmailINI(m_dm.Sistema(), prop.texto(QStringLiteral("PRS_ESM")), m_dm.QryAcesso(),
                                                     m_dm.QryPesGeral())) {
            cursor.fim();
            Messages::information(QStringLiteral("Nenhum e-mail configurado, favor verificar!"));
            fimAcao();
            return;
        }
        NfeComponent *c = dynamic_cast<NfeComponent *>(m_dm.zovNFe());
        if (!c)
            PDV_SERVICO_AUSENTE("componente da NF-e");
        PnlEmail->setVisible(true);
        TEmailNfe::EnviaEmailCCE(
            m_dm.Conexao(), m_dm.QryPropriedade(), m_dm.Sistema(), *c, nfs,
            [this](const QString &t) {
                LblEmail->setText(t);
                // Lets the progress text be painted between the steps of the sending, as in the
                // e-mail of the note.
                QApplication::processEvents();
            },
            true);
    } catch (const PdvError &) {
        cursor.fim();
        Messages::caughtError();
    }
    fimAcao();
}

void TFrmMovNotaFiscal::BtnCCeClick()
{
    SetPaginaPesquisa();
    // The letter's screen receives just the note's code; the list is read again afterwards whether
    // a letter was sent or not.
    nfAbreDialogo(QStringLiteral("TFrmMovNotaFiscalCCe"), QStringLiteral("Carta de Correção Eletrônica"),
                  nfCampo(CDSCadastro, "NFS_COD").toInt(), this);
    fimAcao();
}

void RegistraTelaNotaFiscal(TFrmDM &dm, TFrmMovNotaFiscal::Servicos servicos)
{
    // Makes the screen available by name to the framework. The factory keeps a reference to the
    // data module, which must live as long as screens can be opened, and its own copy of the
    // services, which each new screen copies in turn. The framework receives the new widget.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovNotaFiscal"), &TFrmMovNotaFiscal::staticMetaObject,
                                  [&dm, servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovNotaFiscal(owner, dm, parametro, servicos);
                                  });
}
