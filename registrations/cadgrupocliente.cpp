/*
 * Builds the economic-group screen on top of TFrmCadastro and ties its widgets to the one dataset
 * CDSCadastro. The constructors lay out the widgets with monta before CriaTela; FormCreate then
 * makes the rules object, chooses the opening statement and installs the dataset hooks before it
 * calls the base. From there scrolling and state changes lead to mostraRegistro, which shows the
 * two values that have no bound editor, the situation and the colour. The Tag property of
 * GRBSelecao is shared by the handlers: 1 while a selection is being chosen, 0 once a list has
 * been fetched.
 */
#include <registrations/cadgrupocliente.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

QString prsOffGrupo(const TFrmDM &dm)
{
    return Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")).trimmed();
}

// The stored colour is a Windows colour value: red in the low byte.
QColor corGrupo(int valor)
{
    // Each shift brings one byte down and the mask drops the rest, so QColor gets components from
    // 0 to 255 whatever the column holds. 255 gives pure red, 16711680 (255 << 16) pure blue and
    // 16777215 white.
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}
int valorCorGrupo(const QColor &c)
{
    // The inverse of corGrupo. White gives 255 + 65280 + 16711680 = 16777215, which is CorBranca;
    // alpha is not stored.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

TFrmCadGrupoCliente::TFrmCadGrupoCliente(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // monta comes first because FormCreate uses the labels, editors and combo it makes without
    // testing them for null.
    monta();
    CriaTela();
}

TFrmCadGrupoCliente::TFrmCadGrupoCliente(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer)
    : TFrmCadastro(aOwner, &dm, modal, paramer), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadGrupoCliente::~TFrmCadGrupoCliente() = default;

void TFrmCadGrupoCliente::monta()
{
    setObjectName(QStringLiteral("FrmCadGrupoCliente"));
    setWindowTitle(QStringLiteral("Grupo econômico"));
    resize(640, 440);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("GRUPOCLIENTE"));
    // The inherited button gets a new caption because BtnExcluiClick flips GRC_SIT here and
    // deletes no row.
    BtnExclui->setText(QStringLiteral("F4-Inativa"));

    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    // The cast gives null when the group box has another kind of layout; the combo then exists and
    // works but is not placed in a row.
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, new QLabel(QStringLiteral("Situação"), GRBSelecao));
        l->insertWidget(1, CbbSituacao);
    }
    GRBSelecao->setVisible(true);

    auto *g = new QGridLayout(TabCadastro);
    // linha goes up on the last widget of each row, so widgets of the same row must be added
    // before the one that carries the increment.
    int linha = 0;
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "GRC_COD", 6);
    DBECodigo->setMaximumWidth(90);
    g->addWidget(new QLabel(QStringLiteral("Código"), TabCadastro), linha, 0);
    g->addWidget(DBECodigo, linha, 1);
    ChkInativo = new QCheckBox(QStringLiteral("Inativo"), TabCadastro);
    ChkInativo->setObjectName(QStringLiteral("ChkInativo"));
    // Display only: mostraRegistro sets the tick from GRC_SIT, and the situation changes through
    // F4.
    ChkInativo->setEnabled(false);
    g->addWidget(ChkInativo, linha++, 2);
    DBEDescricao = EditorLigado(TabCadastro, CDSCadastro, "DBEDescricao", "GRC_DES", 50, true);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), TabCadastro), linha, 0);
    g->addWidget(DBEDescricao, linha++, 1, 1, 3);
    DBEDesconto = EditorLigado(TabCadastro, CDSCadastro, "DBEDesconto", "GRC_DST");
    DBEDesconto->setAlignment(Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Desconto"), TabCadastro), linha, 0);
    g->addWidget(DBEDesconto, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), TabCadastro), linha++, 2);
    LblFaixaInicial = new QLabel(QStringLiteral("Faixa inicial"), TabCadastro);
    LblFaixaInicial->setObjectName(QStringLiteral("LblFaixaInicial"));
    DBEFaixaInicial = EditorLigado(TabCadastro, CDSCadastro, "DBEFaixaInicial", "GRC_FVI");
    LblFaixaFinal = new QLabel(QStringLiteral("Faixa final"), TabCadastro);
    LblFaixaFinal->setObjectName(QStringLiteral("LblFaixaFinal"));
    DBEFaixaFinal = EditorLigado(TabCadastro, CDSCadastro, "DBEFaixaFinal", "GRC_FVF");
    for (TDBEdit *e : {DBEFaixaInicial, DBEFaixaFinal})
        e->setAlignment(Qt::AlignRight);
    g->addWidget(LblFaixaInicial, linha, 0);
    g->addWidget(DBEFaixaInicial, linha++, 1);
    g->addWidget(LblFaixaFinal, linha, 0);
    g->addWidget(DBEFaixaFinal, linha++, 1);
    LblLegenda = new QLabel(QStringLiteral("Legenda"), TabCadastro);
    LblLegenda->setObjectName(QStringLiteral("LblLegenda"));
    BtnLegenda = new QToolButton(TabCadastro);
    BtnLegenda->setObjectName(QStringLiteral("BtnLegenda"));
    BtnLegenda->setMinimumWidth(60);
    g->addWidget(LblLegenda, linha, 0);
    g->addWidget(BtnLegenda, linha++, 1);
    // linha now names the first empty row. Its stretch takes the spare height and keeps the fields
    // together at the top.
    g->setRowStretch(linha, 1);
    connect(BtnLegenda, &QToolButton::clicked, this, &TFrmCadGrupoCliente::escolheCor);

    // m_regras is still null when this hook is installed; it is read only when a record is
    // started, which therefore must not happen before FormCreate has made the rules. A PdvError
    // ends here as a message and does not travel up through the insert.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Needed beside the scroll hook: going into edit or insert on the same row does not move the
    // cursor, yet it must enable the colour button.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { mostraRegistro(); });
}

void TFrmCadGrupoCliente::FormCreate()
{
    // The rules, the statement and the dataset hooks are set before the base FormCreate is called,
    // so a list opened by it already gets its titles and formats.
    m_regras = std::make_unique<CadGrupoClienteRules>(m_dm.Conexao());
    m_modoPDV = CadGrupoClienteRules::ModoPDV(Parametro);
    SQLCadastro = CadGrupoClienteRules::SQLInicial();
    // Outside the PDV mode this is true whatever PRS_OFF holds. With the mode on and PRS_OFF "N"
    // it is false, and the hidden panel then also makes somenteEscEnter limit the keys.
    const bool botoes = CadGrupoClienteRules::BotoesVisiveis(m_modoPDV, prsOffGrupo(m_dm));
    PnlBotao->setVisible(botoes);
    for (QWidget *w : {static_cast<QWidget *>(LblFaixaInicial), static_cast<QWidget *>(DBEFaixaInicial),
                       static_cast<QWidget *>(LblFaixaFinal), static_cast<QWidget *>(DBEFaixaFinal),
                       static_cast<QWidget *>(LblLegenda), static_cast<QWidget *>(BtnLegenda)})
        w->setVisible(!m_modoPDV);
    // The handler found here is copied and called first; plain assignment would lose it.
    const auto anterior = CDSCadastro->AfterScroll;
    CDSCadastro->AfterScroll = [this, anterior](TClientDataSet &ds) {
        if (anterior)
            anterior(ds);
        mostraRegistro();
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"GRC_COD", "Código"}, {"GRC_DES", "Descrição"}, {"GRC_DST", "Desconto"}};
        // Every column is hidden first and the three with a title are shown again, so a column
        // added to the table stays out of the grid until it is listed here.
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        for (const char *c : {"GRC_DST", "GRC_FVI", "GRC_FVF"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    TFrmCadastro::FormCreate();
    CbbSituacao->installEventFilter(this);
    // Brings the tick, colour and button into line with the dataset even if the base call raised
    // none of the wired events.
    mostraRegistro();
}

// Only reads the dataset, so the hooks may call it as often as they like. With the dataset closed
// the box is unticked, the button is white and disabled.
void TFrmCadGrupoCliente::mostraRegistro()
{
    const TField *sit = CDSCadastro->Active() ? CDSCadastro->FindField(QStringLiteral("GRC_SIT")) : nullptr;
    ChkInativo->setChecked(sit && !CDSCadastro->IsEmpty() && sit->AsString().trimmed() == QLatin1String("I"));
    const TField *cor = CDSCadastro->Active() ? CDSCadastro->FindField(QStringLiteral("GRC_CLG")) : nullptr;
    // A group without a stored colour is shown as white, the same value NovoRegistro gives a new
    // one.
    const int valor = cor && !cor->IsNull() ? cor->AsInteger() : CadGrupoClienteRules::CorBranca;
    BtnLegenda->setStyleSheet(QStringLiteral("background-color: %1").arg(corGrupo(valor).name()));
    BtnLegenda->setEnabled(CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert);
    // NovoRegistro numbers the group, so the code editor is switched off again at each refresh, in
    // edit and insert too.
    DBECodigo->setEnabled(false);
}

void TFrmCadGrupoCliente::escolheCor()
{
    TField *cor = CDSCadastro->FindField(QStringLiteral("GRC_CLG"));
    // The state is tested here as well as on the button, because writing a field needs the dataset
    // in edit or insert.
    if (!cor || (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert))
        return;
    QColorDialog dialogo(corGrupo(cor->IsNull() ? CadGrupoClienteRules::CorBranca : cor->AsInteger()), this);
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return;
    cor->SetAsInteger(valorCorGrupo(dialogo.currentColor()));
    // Called by hand, since the hooks wired above follow scrolling and state and not the change of
    // a field's value.
    mostraRegistro();
}

SituacaoGrupo TFrmCadGrupoCliente::Situacao() const
{
    switch (CbbSituacao->currentIndex()) {
    case 1: return SituacaoGrupo::Inativos;
    case 2: return SituacaoGrupo::Todos;
    // Also takes index -1, a combo with nothing chosen.
    default: return SituacaoGrupo::Ativos;
    }
}

bool TFrmCadGrupoCliente::somenteEscEnter() const
{
    // isVisibleTo looks at whether the panel itself was hidden inside this window. isVisible would
    // also be false while the window is not yet on screen, and keys would be blocked by mistake.
    return !PnlBotao->isVisibleTo(this);
}

bool TFrmCadGrupoCliente::eventFilter(QObject *watched, QEvent *event)
{
    // Without buttons the picker takes only Esc and Enter: other keys and shortcuts die here.
    if (somenteEscEnter() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        // The cast is valid because Qt delivers both event types tested above as QKeyEvent.
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla != Qt::Key_Escape && tecla != Qt::Key_Return && tecla != Qt::Key_Enter) {
            // Accepting a ShortcutOverride tells Qt that the key is taken, so no shortcut fires;
            // returning true keeps the event from the widget.
            event->accept();
            return true;
        }
    }
    // Tag 1 means a selection is already under way, so returning to the combo does not reopen the
    // list. The dsBrowse test keeps a record being edited from losing its dataset to the
    // reopening.
    if (watched == CbbSituacao && event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0
        && CDSCadastro->State() == dsBrowse) {
        // Entering the selection starts a new one: the list stays empty until F12.
        GRBSelecao->setProperty("Tag", 1);
        AbreLista(CadGrupoClienteRules::SQLVazia());
        DSCadastroStateChange();
    }
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadGrupoCliente::BtnConsultaClick()
{
    // Cleared before the list is opened, so that the next entry into the combo starts a new
    // selection.
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(CadGrupoClienteRules::SQLSituacao(Situacao()));
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
}

void TFrmCadGrupoCliente::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    mostraRegistro();
    // The code is already assigned, so typing starts at the description.
    DBEDescricao->setFocus();
}

void TFrmCadGrupoCliente::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    mostraRegistro();
    DBEDescricao->setFocus();
}

void TFrmCadGrupoCliente::BtnGravaClick()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    // Read before saving, because the reload below loses the cursor position and needs the code to
    // find the group again.
    const int codigo = CDSCadastro->FieldByName(QStringLiteral("GRC_COD"))->AsInteger();
    TFrmCadastro::BtnGravaClick();
    // Any state other than browse means the base did not complete the save; the record stays open
    // as typed and the list is not reloaded.
    if (CDSCadastro->State() != dsBrowse)
        return;
    // Reusing the provider's current statement keeps the selection the user made: a save in the
    // inactive list reloads the inactive list. SQLInicial serves only when there is no provider.
    AbreLista(DspCadastro ? DspCadastro->SQL() : CadGrupoClienteRules::SQLInicial());
    CDSCadastro->Locate(QStringLiteral("GRC_COD"), codigo);
    DSCadastroStateChange();
}

void TFrmCadGrupoCliente::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    TField *sit = CDSCadastro->FieldByName(QStringLiteral("GRC_SIT"));
    if (!Messages::confirm(CadGrupoClienteRules::PerguntaSituacao(sit->AsString())))
        return;
    try {
        CDSCadastro->Edit();
        // Flips the value under the dataset's own edit: "A" is posted as "I", "I" as "A".
        sit->SetAsString(CadGrupoClienteRules::SituacaoInvertida(sit->AsString()));
        CDSCadastro->Post();
        // A count above 0 is treated as a failed update. The change is then cancelled, so the row
        // does not keep a situation the database refused.
        if (CDSCadastro->ApplyUpdates(0) > 0) {
            CDSCadastro->CancelUpdates();
            return;
        }
    } catch (const std::exception &) {
        CDSCadastro->CancelUpdates();
        Messages::caughtError();
        return;
    }
    // The reload drops the group from a list it no longer belongs to, as when one is inactivated
    // while the active groups are shown.
    AbreLista(DspCadastro ? DspCadastro->SQL() : CadGrupoClienteRules::SQLInicial());
    // If that was the last row there is no record left to show, so the screen goes to the search
    // page.
    if (CDSCadastro->IsEmpty())
        SetPaginaPesquisa();
    DSCadastroStateChange();
}

void RegistraTelaCadGrupoCliente(TFrmDM &dm)
{
    // The factory keeps dm by reference, so dm must outlive the registration and the screens made
    // through it.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadGrupoCliente"), &TFrmCadGrupoCliente::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadGrupoCliente(owner, dm, parametro);
                                  });
}
