/*
 * Builds two registration screens on the shared base TFrmCadastro: the price lists, and the
 * payment conditions of one list, which F7 opens by class name with the list's code as Parametro.
 * Each constructor creates its widgets and dataset handlers in monta and then calls CriaTela;
 * FormCreate picks the query. The SQL, the starting values and the texts come from the rules
 * classes, while the screens deal with focus, keys and messages. Dataset signals lead to one
 * refresh method per screen, so buttons and labels follow the current row and state.
 */
#include <registrations/cadpauta.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <registrations/camposligados.h>
#include <widgets/screenwidgets.h>

#include <QtGui/QFocusEvent>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace {

// Trimmed because a fixed-width column can come back padded with blanks, while the callers compare
// with exact texts such as "S".
QString prsPauta(const TFrmDM &dm, const char *campo)
{
    return Propriedades(dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

// Hides each field first and then shows those named in `titulos`, so a column added to a query
// stays out of the grid until it gets a title. A hidden field can still be read: EPT_SIT has no
// title, yet the buttons depend on it. The order of `titulos` doesn't change the order of the
// columns.
void titulosPauta(TClientDataSet &ds, const QList<QPair<const char *, const char *>> &titulos)
{
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField *f = ds.Fields(i);
        f->SetVisible(false);
        for (const auto &[campo, titulo] : titulos)
            if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                f->SetVisible(true);
                // The titles are UTF-8 literals with accents, which a Latin-1 conversion would
                // garble.
                f->SetDisplayLabel(QString::fromUtf8(titulo));
            }
    }
}

} // namespace

// monta has to come before CriaTela, because FormCreate works on widgets made there, such as
// CbbSituacao. Virtual calls made from this constructor reach the overrides of this class; from
// the base's constructor they would not.
TFrmCadPauta::TFrmCadPauta(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadPauta::~TFrmCadPauta() = default;

// Lays out the tab row by row: `linha` is the current grid row and advances with the last widget
// placed in it. The dataset handlers are set here too, so they are in place before FormCreate
// deals with the query.
void TFrmCadPauta::monta()
{
    setObjectName(QStringLiteral("FrmCadPauta"));
    setWindowTitle(QStringLiteral("Pauta"));
    resize(720, 480);
    m_regras = std::make_unique<CadPautaRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("PAUTA"));
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui})
        b->setProperty("Tag", -9);

    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, new QLabel(QStringLiteral("Situação"), GRBSelecao));
        l->insertWidget(1, CbbSituacao);
    }

    auto *g = new QGridLayout(TabCadastro);
    int linha = 0;
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "EPT_PAT", 6);
    DBECodigo->setMaximumWidth(90);
    // The code is not typed: CadPautaRules::NovoRegistro numbers a new list.
    DBECodigo->setEnabled(false);
    g->addWidget(new QLabel(QStringLiteral("Código"), TabCadastro), linha, 0);
    g->addWidget(DBECodigo, linha, 1);
    ChkInativo = new QCheckBox(QStringLiteral("Inativo"), TabCadastro);
    ChkInativo->setObjectName(QStringLiteral("ChkInativo"));
    // A display of EPT_SIT, filled by atualizaBotoes; the state itself changes through
    // BtnExcluiClick.
    ChkInativo->setEnabled(false);
    g->addWidget(ChkInativo, linha++, 2);
    DBEDescricao = EditorLigado(TabCadastro, CDSCadastro, "DBEDescricao", "EPT_NOM", 0, true);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), TabCadastro), linha, 0);
    g->addWidget(DBEDescricao, linha++, 1, 1, 3);
    DBEEmissao = EditorLigado(TabCadastro, CDSCadastro, "DBEEmissao", "EPT_DTE");
    DBEValidade = EditorLigado(TabCadastro, CDSCadastro, "DBEValidade", "EPT_DTV");
    for (TDBEdit *e : {DBEEmissao, DBEValidade})
        e->setMaximumWidth(110);
    g->addWidget(new QLabel(QStringLiteral("Emissão"), TabCadastro), linha, 0);
    g->addWidget(DBEEmissao, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("Validade"), TabCadastro), linha, 2);
    g->addWidget(DBEValidade, linha++, 3);
    DBEMaximoDesconto = EditorLigado(TabCadastro, CDSCadastro, "DBEMaximoDesconto", "EPT_PMD");
    DBEMaximoDesconto->setAlignment(Qt::AlignRight);
    DBEMaximoDesconto->setMaximumWidth(90);
    g->addWidget(new QLabel(QStringLiteral("Máximo de desconto"), TabCadastro), linha, 0);
    g->addWidget(DBEMaximoDesconto, linha++, 1);
    DBCTransferencia =
        CaixaLigada(TabCadastro, CDSCadastro, QStringLiteral("DBCTransferencia"), QStringLiteral("EPT_GNF"),
                    QStringLiteral("Utilizar na geração de notas fiscais de transferência/produção"));
    g->addWidget(DBCTransferencia, linha++, 0, 1, 4);
    DBEObservacao = EditorLigado(TabCadastro, CDSCadastro, "DBEObservacao", "EPT_OBS", 0, true);
    g->addWidget(new QLabel(QStringLiteral("Observação"), TabCadastro), linha, 0);
    g->addWidget(DBEObservacao, linha++, 1, 1, 3);
    g->setRowStretch(linha, 1);

    BtnCondicao = new QPushButton(QStringLiteral("F7-Condição"), PnlBotao);
    BtnCondicao->setObjectName(QStringLiteral("BtnCondicao"));
    // Keeps Enter from pressing this button when the screen runs as a dialog.
    BtnCondicao->setAutoDefault(false);
    if (auto *l = qobject_cast<QBoxLayout *>(PnlBotao->layout()))
        l->insertWidget(1, BtnCondicao);
    connect(BtnCondicao, &QPushButton::clicked, this, &TFrmCadPauta::BtnCondicaoClick);

    // Numbering the new list reads the database and may fail. A PdvError is shown here and goes no
    // further; the record then lacks the values that were not yet set.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Titles and visibility belong to the fields of the opened query, so they are set at each
    // opening: the first list, a search and the empty list use different queries.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        titulosPauta(
            ds, {{"EPT_PAT", "Código"}, {"EPT_NOM", "Descrição"}, {"EPT_DTE", "Emissão"}, {"EPT_DTV", "Validade"}});
    };
    // Another row, the start or end of an edit and a reload can each change what Inativo and F7
    // must show, so these signals share one refresh.
    for (auto sinal : {&TClientDataSet::currentChanged, &TClientDataSet::rowChanged, &TClientDataSet::stateChanged})
        connect(CDSCadastro, sinal, this, [this] { atualizaBotoes(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { atualizaBotoes(); });
}

// Chooses between the rows of PAUTA and the fixed lists of the settings, and leaves the query in
// SQLCadastro before the base's FormCreate runs. In the fixed mode BtnConsultaClick opens this
// same query again.
void TFrmCadPauta::FormCreate()
{
    m_modoPautas = CadPautaRules::ModoPautas(prsPauta(m_dm, "PRS_TPTA"));
    m_proprio = prsPauta(m_dm, "PRS_OFF") == QLatin1String("S");
    if (m_modoPautas) {
        SQLCadastro = CadPautaRules::SQLAbertura(comParametro(), !Parametro3.isEmpty());
        // The query contains :GNF under the same condition, comParametro(), so the test here and
        // the one passed to SQLAbertura must change together.
        if (comParametro())
            CDSCadastro->SetParam(QStringLiteral("GNF"), Parametro.trimmed());
    } else {
        PautasFixas f;
        f.varejo = prsPauta(m_dm, "PRS_UPV") == QLatin1String("S");
        f.atacado = prsPauta(m_dm, "PRS_UPA") == QLatin1String("S");
        // A blank or non-numeric setting becomes code 0.
        f.codigoVarejo = prsPauta(m_dm, "PRS_PAT").toInt();
        f.codigoAtacado = prsPauta(m_dm, "PRS_PTA").toInt();
        SQLCadastro = CadPautaRules::SQLFixas(f);
    }
    TFrmCadastro::FormCreate();
    GRBSelecao->setVisible(m_proprio);
    if (m_proprio)
        BtnExclui->setText(CadPautaRules::TextoSituacao(Situacao()));
    // Installed after the base has prepared the screen, so that focus reaching the combo before
    // that doesn't empty the list.
    CbbSituacao->installEventFilter(this);
    atualizaBotoes();
}

void TFrmCadPauta::FormShow()
{
    TFrmCadastro::FormShow();
    // A look-up starts in the list, where Enter takes the list it stands on.
    if (Retorna)
        DBGPesquisa->setFocus();
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // With Parametro2 "12" the list of code 12 is sought, and the default is not tried when it is
    // absent. With "", "0" or "abc" the search goes to the default list, marked by EPT_PDR "S".
    // The fixed lists carry "N" there, so for them the position stays as it is.
    bool ok = false;
    const int codigo = Parametro2.trimmed().toInt(&ok);
    if (ok && codigo >= 1)
        CDSCadastro->Locate(QStringLiteral("EPT_PAT"), codigo);
    else if (CDSCadastro->FindField(QStringLiteral("EPT_PDR")))
        CDSCadastro->Locate(QStringLiteral("EPT_PDR"), QStringLiteral("S"));
}

SituacaoPauta TFrmCadPauta::Situacao() const
{
    switch (CbbSituacao->currentIndex()) {
    case 1: return SituacaoPauta::Inativos;
    case 2: return SituacaoPauta::Todos;
    default: return SituacaoPauta::Ativos;
    }
}

void TFrmCadPauta::atualizaBotoes()
{
    // A closed dataset yields a null field, and the test of `sit` below then stops before the
    // dataset or the value is read.
    const TField *sit = CDSCadastro->Active() ? CDSCadastro->FindField(QStringLiteral("EPT_SIT")) : nullptr;
    ChkInativo->setChecked(sit && !CDSCadastro->IsEmpty() && sit->AsString().trimmed() == QLatin1String("I"));
    // The conditions are opened by the code of the current list, so F7 waits until an insert or
    // edit has ended.
    BtnCondicao->setEnabled(CDSCadastro->Active() && CDSCadastro->State() == dsBrowse && !CDSCadastro->IsEmpty());
}

// The Tag of GRBSelecao tells whether a selection is under way. Unset it reads as 0, so the first
// focus sets it to 1 and empties the list; coming back to the combo then changes nothing, until
// BtnConsultaClick puts it back to 0. During an edit the list is left alone, since reopening it
// would drop the record being typed. The fixed lists are not emptied either, as the situation
// doesn't select among them.
bool TFrmCadPauta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CbbSituacao && event->type() == QEvent::FocusIn && m_modoPautas
        && GRBSelecao->property("Tag").toInt() == 0 && CDSCadastro->State() == dsBrowse) {
        // Entering the selection starts a new one: the list stays empty until F12.
        GRBSelecao->setProperty("Tag", 1);
        AbreLista(CadPautaRules::SQLVazia());
        DSCadastroStateChange();
    }
    // The event is passed on, so the combo still receives its focus.
    return TFrmCadastro::eventFilter(watched, event);
}

// Plain F7 is consumed here even when the button can't be used, so the base doesn't see it; F7
// with a modifier goes to the base.
void TFrmCadPauta::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // click() by itself would also work on a hidden button, hence the test of visibility.
        if (BtnCondicao->isEnabled() && BtnCondicao->isVisible())
            BtnCondicao->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

// Runs the search with the chosen situation and ends the selection begun in eventFilter.
// BtnExcluiClick also calls it to reload after a change of state.
void TFrmCadPauta::BtnConsultaClick()
{
    GRBSelecao->setProperty("Tag", 0);
    if (m_modoPautas) {
        // The parameter is set before AbreLista because the query needs its value on opening.
        if (comParametro())
            CDSCadastro->SetParam(QStringLiteral("GNF"), Parametro.trimmed());
        AbreLista(CadPautaRules::SQLPesquisa(Situacao(), comParametro(), !Parametro3.isEmpty()));
    } else {
        AbreLista(SQLCadastro);
    }
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
    // The text follows the situation searched for, not each change of the combo: after a search
    // for Inativos the button reads "F4-Ativar".
    if (m_proprio)
        BtnExclui->setText(CadPautaRules::TextoSituacao(Situacao()));
    atualizaBotoes();
}

void TFrmCadPauta::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The code field is disabled, so typing starts at the description, once the base has opened
    // the new record.
    DBEDescricao->setFocus();
}

void TFrmCadPauta::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBEDescricao->setFocus();
}

// Saves and returns to the saved list. Outside an insert or edit it does nothing, and so shows no
// refusal either.
void TFrmCadPauta::BtnGravaClick()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    if (!m_modoPautas) {
        Messages::error(CadPautaRules::MensagemSemPauta());
        return;
    }
    // Read before the save, since afterwards the current row may be another one.
    const int codigo = CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsInteger();
    TFrmCadastro::BtnGravaClick();
    // A state other than browse means the save was not completed; the record being typed then
    // stays current and no search moves away from it.
    if (CDSCadastro->State() == dsBrowse)
        CDSCadastro->Locate(QStringLiteral("EPT_PAT"), codigo);
}

// Doesn't delete: it turns EPT_SIT over after a confirmation. With "A" the question is "Deseja
// Inativar a pauta?", the field becomes "I", and the reload under Ativos no longer shows the list.
void TFrmCadPauta::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    if (!m_modoPautas) {
        // The fixed lists are made of the settings: nothing here to change.
        Messages::error(CadPautaRules::MensagemSemPauta());
        return;
    }
    TField *sit = CDSCadastro->FieldByName(QStringLiteral("EPT_SIT"));
    if (!Messages::confirm(CadPautaRules::PerguntaSituacao(sit->AsString())))
        return;
    try {
        CDSCadastro->Edit();
        sit->SetAsString(CadPautaRules::SituacaoInvertida(sit->AsString()));
        CDSCadastro->Post();
        // A positive result counts rows not applied, so the list is not reloaded as if the change
        // had been stored.
        if (CDSCadastro->ApplyUpdates(0) > 0)
            return;
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    BtnConsultaClick();
}

void TFrmCadPauta::BtnCondicaoClick()
{
    // The same conditions that enable the button, tested again because the slot can be reached
    // without it.
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty() || CDSCadastro->State() != dsBrowse)
        return;
    const QString codigo = CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsString().trimmed();
    TParametro p;
    p.AOwner = this;
    p.Modal = false;
    // The code travels as text and TFrmCadPautaCondicao::FormCreate turns it back into a number.
    // Parametro2 stays empty, so that screen reads the name for its title from PAUTA.
    p.Parametro = codigo;
    std::unique_ptr<QWidget> tela(TFormulario::Abre(QStringLiteral("TFrmCadPautaCondicao"), p));
    Q_UNUSED(tela);
}

// The factory keeps a reference to `dm`, which must therefore outlive the registration. The screen
// can be opened by name only after this call.
void RegistraTelaCadPauta(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadPauta"), &TFrmCadPauta::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new TFrmCadPauta(owner, dm, parametro); });
}

// --- the conditions of one price list ------------------------------------------------------

TFrmCadPautaCondicao::TFrmCadPautaCondicao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // Same order as in TFrmCadPauta: FormCreate ends in mostraRegistro, which uses the labels and
    // editors made by monta.
    monta();
    CriaTela();
}

TFrmCadPautaCondicao::~TFrmCadPautaCondicao() = default;

void TFrmCadPautaCondicao::monta()
{
    setObjectName(QStringLiteral("FrmCadPautaCondicao"));
    setWindowTitle(QStringLiteral("Condições de pagamento da pauta"));
    resize(760, 500);
    m_regras = std::make_unique<CadPautaCondicaoRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("PAUTACONDICAO"));
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui})
        b->setProperty("Tag", -9);

    auto *g = new QGridLayout(TabCadastro);
    int linha = 0;
    DBECondicao = EditorLigado(TabCadastro, CDSCadastro, "DBECondicao", "PTC_COD", 6);
    // At most six digits and no sign, so the toInt in saiCondicao can't overflow on a typed code.
    DBECondicao->setValidator(new QIntValidator(0, 999999, DBECondicao));
    DBECondicao->setMaximumWidth(90);
    // Leaving this field triggers the look-up of the condition, through eventFilter and
    // saiCondicao.
    DBECondicao->installEventFilter(this);
    BtnProcuraCondicao = new QToolButton(TabCadastro);
    BtnProcuraCondicao->setObjectName(QStringLiteral("BtnProcuraCondicao"));
    BtnProcuraCondicao->setText(QStringLiteral("..."));
    // Without focus of its own, a click on the button doesn't take it from DBECondicao, which
    // would start saiCondicao before the click is handled.
    BtnProcuraCondicao->setFocusPolicy(Qt::NoFocus);
    connect(BtnProcuraCondicao, &QToolButton::clicked, this, &TFrmCadPautaCondicao::escolheCondicao);
    LblCondicao = new QLabel(TabCadastro);
    LblCondicao->setObjectName(QStringLiteral("LblCondicao"));
    auto *lc = new QHBoxLayout;
    lc->addWidget(DBECondicao);
    lc->addWidget(BtnProcuraCondicao);
    lc->addWidget(LblCondicao, 1);
    g->addWidget(new QLabel(QStringLiteral("Condição"), TabCadastro), linha, 0);
    g->addLayout(lc, linha++, 1, 1, 3);
    QList<QPair<QString, QString>> formas;
    const QStringList textos = CadPautaCondicaoRules::TextosForma();
    // The position in TextosForma is the value stored in PTC_FPA: "4 - Crediário" at index 4 is
    // stored as "4".
    for (int i = 0; i < textos.size(); ++i)
        formas << qMakePair(QString::number(i), textos.at(i));
    DBCForma = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCForma"), QStringLiteral("PTC_FPA"), formas);
    g->addWidget(new QLabel(QStringLiteral("Forma"), TabCadastro), linha, 0);
    g->addWidget(DBCForma, linha++, 1);
    // Places a label and a right-aligned editor in one row and moves `linha` on, since it is
    // captured by reference. A widget meant for the same row must then use linha - 1: DBEAcrescimo
    // goes into row 2, `linha` becomes 3, and its type combo goes into row 3 - 1 = 2, column 2.
    const auto numero = [&](const char *rotulo, const char *nome, const char *campo) {
        TDBEdit *e = EditorLigado(TabCadastro, CDSCadastro, nome, campo);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), TabCadastro), linha, 0);
        g->addWidget(e, linha++, 1);
        return e;
    };
    DBEAcrescimo = numero("Acréscimo", "DBEAcrescimo", "PTC_ACR");
    DBCTipoAcrescimo = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCTipoAcrescimo"),
                                   QStringLiteral("PTC_TAC"), {{QStringLiteral("T"), QStringLiteral("Total")}});
    g->addWidget(DBCTipoAcrescimo, linha - 1, 2);
    DBCPermiteDesconto =
        ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCPermiteDesconto"), QStringLiteral("PTC_PDE"),
                    {{QStringLiteral("S"), QStringLiteral("Sim")}, {QStringLiteral("N"), QStringLiteral("Não")}});
    // `activated` is sent when the operator chooses, not when the code sets the value, so moving
    // between rows doesn't clear their discounts.
    connect(DBCPermiteDesconto, &QComboBox::activated, this, [this] { permiteDesconto(); });
    g->addWidget(new QLabel(QStringLiteral("Permite desconto"), TabCadastro), linha, 0);
    g->addWidget(DBCPermiteDesconto, linha++, 1);
    DBEDesconto = numero("Desconto", "DBEDesconto", "PTC_DES");
    DBEMaximoDesconto = numero("Máximo de desconto", "DBEMaximoDesconto", "PTC_PMD");
    DBELiberar = numero("Liberar para vendas a partir de R$", "DBELiberar", "PTC_LIB");
    DBELimite = numero("Limite prorrogação", "DBELimite", "PTC_LDV");
    DBCTipoLimite = ComboLigado(
        TabCadastro, CDSCadastro, QStringLiteral("DBCTipoLimite"), QStringLiteral("PTC_TPV"),
        {{QStringLiteral("T"), QStringLiteral("Total")}, {QStringLiteral("P"), QStringLiteral("Por parcela")}});
    g->addWidget(DBCTipoLimite, linha - 1, 2);
    DBELimiteUltima = numero("Limite última parcela", "DBELimiteUltima", "PTC_LUV");
    ChkAutorizacao = new QCheckBox(QStringLiteral("Requer autorização"), TabCadastro);
    ChkAutorizacao->setObjectName(QStringLiteral("ChkAutorizacao"));
    // A display of PTC_AUT, filled by mostraRegistro.
    ChkAutorizacao->setEnabled(false);
    g->addWidget(ChkAutorizacao, linha++, 0, 1, 2);
    g->setRowStretch(linha, 1);

    // CDP_NOM comes from the join and FPA_NOM and SITUACAO are computed in SQLLista; these names
    // must match the aliases there, or the columns stay hidden.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        titulosPauta(ds, {{"PTC_COD", "Condição"},
                          {"CDP_NOM", "Descrição"},
                          {"FPA_NOM", "Forma"},
                          {"PTC_ACR", "Acréscimo"},
                          {"SITUACAO", "Tipo acréscimo"},
                          {"PTC_DES", "Desconto"},
                          {"PTC_PMD", "Máximo de desconto"},
                          {"PTC_LIB", "Liberar a partir de"}});
        for (const char *c : {"PTC_ACR", "PTC_DES", "PTC_PMD", "PTC_LIB"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    for (auto sinal : {&TClientDataSet::currentChanged, &TClientDataSet::rowChanged, &TClientDataSet::stateChanged})
        connect(CDSCadastro, sinal, this, [this] { mostraRegistro(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { mostraRegistro(); });
}

// Sets the query, its parameter and the window title before the base's FormCreate runs. An empty
// or non-numeric Parametro gives list 0.
void TFrmCadPautaCondicao::FormCreate()
{
    const int pauta = Parametro.trimmed().toInt();
    // Set here and not in monta, because the number of the list comes from Parametro; it is
    // captured by value, so the handler doesn't depend on this method's locals.
    CDSCadastro->OnNewRecord = [pauta](TClientDataSet &ds) { CadPautaCondicaoRules::NovoRegistro(ds, pauta); };
    SQLCadastro = CadPautaCondicaoRules::SQLLista(mWhereOrigem);
    // SQLLista contains :PAT only when no where clause was given, so the parameter is set under
    // the same condition.
    if (mWhereOrigem.trimmed().isEmpty())
        CDSCadastro->SetParam(QStringLiteral("PAT"), pauta);
    // A Parametro2 takes the place of the code in the title and saves the query; the null
    // description leaves out the " - " part.
    if (!Parametro2.isEmpty()) {
        setWindowTitle(CadPautaCondicaoRules::Titulo(Parametro2, QString()));
    } else if (!Parametro.trimmed().isEmpty()) {
        FbStatement st(m_dm.Conexao().readTransaction(), QStringLiteral("select EPT_NOM from PAUTA where EPT_PAT = ?"));
        st.setParam(0, pauta);
        st.execute();
        const QString nome = st.next() ? st.value(0).toString() : QString();
        st.close();
        // Titulo treats null and empty differently: for a list 5 not found, the empty text gives a
        // title ending in "5 - ", where null would end it at "5".
        setWindowTitle(CadPautaCondicaoRules::Titulo(Parametro.trimmed(), nome.isNull() ? QStringLiteral("") : nome));
    }
    TFrmCadastro::FormCreate();
    mostraRegistro();
}

void TFrmCadPautaCondicao::mostraRegistro()
{
    if (!CDSCadastro->Active())
        return;
    // During an insert there is a record to show even if the list has no rows.
    const bool linha = CDSCadastro->State() == dsInsert || !CDSCadastro->IsEmpty();
    const TField *aut = CDSCadastro->FindField(QStringLiteral("PTC_AUT"));
    ChkAutorizacao->setChecked(linha && aut && aut->AsString().trimmed() == QLatin1String("S"));
    const TField *nome = CDSCadastro->FindField(QStringLiteral("CDP_NOM"));
    LblCondicao->setText(linha && nome ? nome->AsString().trimmed() : QString());
    const TField *pde = CDSCadastro->FindField(QStringLiteral("PTC_PDE"));
    // Just "N" disables the discount editors; a blank value or an absent column leaves them
    // enabled.
    const bool permite = !pde || pde->AsString().trimmed() != QLatin1String("N");
    DBEDesconto->setEnabled(permite);
    DBEMaximoDesconto->setEnabled(permite);
}

// Clears the discounts when they are not permitted, then adjusts the editors. With PTC_PDE "N" a
// discount of 5.00 becomes 0.00 and both discount fields are disabled.
void TFrmCadPautaCondicao::permiteDesconto()
{
    // The fields may be written only during an edit or insert, and the base's button methods
    // called earlier may not have started one.
    if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
        CadPautaCondicaoRules::AplicaPermiteDesconto(*CDSCadastro);
    mostraRegistro();
}

void TFrmCadPautaCondicao::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // A new record starts with PTC_PDE "S", so nothing is cleared; the call enables editors that
    // the previous row may have left disabled.
    permiteDesconto();
    DBECondicao->setFocus();
}

void TFrmCadPautaCondicao::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // On a record stored with "N", values left in the discounts are cleared as soon as the change
    // begins.
    permiteDesconto();
    DBECondicao->setFocus();
}

// Resolves the typed code into the condition's name, and opens the look-up when there is no such
// code. An empty field just clears the label, so the operator can leave it without a look-up.
void TFrmCadPautaCondicao::saiCondicao()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    const QString t = DBECondicao->text().trimmed();
    if (t.isEmpty()) {
        LblCondicao->clear();
        return;
    }
    const QString nome = m_regras->NomeCondicao(t.toInt());
    // Null means not found, so a condition whose name is an empty text still counts as found.
    if (!nome.isNull()) {
        // Written to the record as well as the label, because mostraRegistro takes the label from
        // CDP_NOM at the next refresh.
        CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"))->SetAsString(nome);
        LblCondicao->setText(nome.trimmed());
        return;
    }
    escolheCondicao();
}

// Lets the operator pick a condition and copies its code and name into the record; used by the
// "..." button and by saiCondicao.
void TFrmCadPautaCondicao::escolheCondicao()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    TParametro p;
    p.Modal = true;
    p.AOwner = this;
    // `lista` owns the look-up screen, so its dataset can be read until this method returns.
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(QStringLiteral("TFrmCadCondicaoPagto"), p);
    // Nothing was chosen: the record stays as it was and the operator is back at the code.
    if (!lista) {
        DBECondicao->setFocus();
        return;
    }
    CDSCadastro->FieldByName(QStringLiteral("PTC_COD"))
        ->SetAsInteger(lista->CDSCadastro->FieldByName(QStringLiteral("CDP_COD"))->AsInteger());
    const QString nome = lista->CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"))->AsString();
    CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"))->SetAsString(nome);
    LblCondicao->setText(nome.trimmed());
    DBCForma->setFocus();
}

bool TFrmCadPautaCondicao::eventFilter(QObject *watched, QEvent *event)
{
    // While saiCondicao runs it can open the look-up or move the focus, and either may make this
    // field lose focus again; m_saindo keeps that from starting a second look-up.
    if (watched == DBECondicao && event->type() == QEvent::FocusOut && !m_saindo
        && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
        m_saindo = true;
        try {
            saiCondicao();
        } catch (const std::exception &) {
            Messages::caughtError();
        }
        m_saindo = false;
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// F7 on the price lists opens this screen by the name registered here, so this must have run
// before then. `dm` is held by reference and has to outlive the factory.
void RegistraTelaCadPautaCondicao(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadPautaCondicao"), &TFrmCadPautaCondicao::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadPautaCondicao(owner, dm, parametro);
                                  });
}
