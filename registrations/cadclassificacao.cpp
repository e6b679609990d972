/*
 * Implements one screen that serves the eleven small classification registrations, steered by a
 * ClassificacaoDef that names the table, its columns and its captions. The base constructor
 * creates the rules and the controls; each final class, generated by the macros at the end, then
 * calls CriaTela(). The rules object supplies statements and refusals, mostra() shows a refusal,
 * and the button handlers run their checks around the base form's own steps. The "Tag" property of
 * GRBSelecao is shared state: 1 while a selection is being chosen and the list is kept empty, 0
 * once it is loaded.
 */
#include <registrations/cadclassificacao.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// The values are copied when the rules are built, so a later change to the settings row is not
// seen by rules that already exist. The two texts are trimmed and put in capitals, which makes "
// s" and "S" equal for whoever compares them.
CadClassificacaoRules::Config configuracaoClassificacao(TFrmDM &dm)
{
    CadClassificacaoRules::Config c;
    const Propriedades p(dm.QryPropriedade());
    c.tcp = p.texto(QStringLiteral("PRS_TCP")).trimmed().toUpper();
    c.dco = p.inteiro(QStringLiteral("PRS_DCO"));
    c.dmd = p.inteiro(QStringLiteral("PRS_DMD"));
    c.dma = p.texto(QStringLiteral("PRS_DMA")).trimmed().toUpper();
    return c;
}

// The object name is what mostra() searches for when a refusal names a control, so it has to match
// the names the rules use.
TDBEdit *editorClassificacao(QWidget *pai, TClientDataSet *ds, const QString &nome, const QString &campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(nome);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    return e;
}

// The sub-registration a screen's F6 opens, with its caption.
struct Sub {
    const char *tabela;
    const char *botao;
};
// monta() adds the F6 button only for the tables listed here. BtnSubClick() tests for MARCA and
// GRUPO and treats the rest as COLECAO, so a table added here needs its own branch there. The
// captions hold UTF-8 text and are read with fromUtf8().
const Sub kSubs[] = {{"MARCA", "F6-Submarca"}, {"GRUPO", "F6-Subgrupo"}, {"COLECAO", "F6-Subcoleção"}};

} // namespace

// The rules are built in the initialiser list because monta() reads the definition from them.
// CriaTela() is left to the final class: while this constructor runs, virtual calls don't yet
// reach that class.
TFrmCadClassificacao::TFrmCadClassificacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro,
                                           const ClassificacaoDef &def)
    : TFrmCadastro(aOwner, &dm, parametro),
      m_dm(dm),
      m_regras(std::make_unique<CadClassificacaoRules>(def, dm.Conexao(), configuracaoClassificacao(dm)))
{
    monta();
}

TFrmCadClassificacao::TFrmCadClassificacao(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro,
                                           const QString &parametro2, const ClassificacaoDef &def)
    : TFrmCadastro(aOwner, &dm, modal, parametro, parametro2),
      m_dm(dm),
      m_regras(std::make_unique<CadClassificacaoRules>(def, dm.Conexao(), configuracaoClassificacao(dm)))
{
    monta();
}

TFrmCadClassificacao::~TFrmCadClassificacao() = default;

void TFrmCadClassificacao::monta()
{
    const ClassificacaoDef &d = m_regras->Def();
    // Drops the leading letter of the class name: "TFrmCadMarca" becomes "FrmCadMarca".
    setObjectName(d.classe.mid(1));
    setWindowTitle(d.caption);
    resize(640, 480);
    if (DspCadastro)
        DspCadastro->SetTableName(d.tabela);
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui})
        if (d.tagBotoes != 0)
            b->setProperty("Tag", d.tagBotoes);

    if (!d.situacao.isEmpty() && d.tabela != QLatin1String("MODELISTA")) {
        GRBSelecao->setVisible(true);
        CbbSituacao = new QComboBox(GRBSelecao);
        CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
        CbbSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
        static_cast<QHBoxLayout *>(GRBSelecao->layout())->insertWidget(0, new QLabel(QStringLiteral("Situação"), GRBSelecao));
        static_cast<QHBoxLayout *>(GRBSelecao->layout())->insertWidget(1, CbbSituacao);
        // Lets eventFilter() notice the focus entering the box, which is what starts a selection.
        CbbSituacao->installEventFilter(this);
    }

    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = editorClassificacao(TabCadastro, CDSCadastro, QStringLiteral("DBECodigo"), d.codigo);
    // The code box's size, also where the column is wider.
    const QString limite = d.codigo == d.chave ? QStringLiteral("\\d{0,%1}") : QStringLiteral("[^ ]{0,%1}");
    // When the code column is the key only digits may be typed, otherwise anything but a space.
    // With a size of 4 the first form takes "0012" and stops "12a"; the lower bound of 0 lets the
    // box be emptied.
    DBECodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(limite.arg(m_regras->TamanhoCodigo())), DBECodigo));
    form->addRow(QStringLiteral("Código"), DBECodigo);
    DBENome = editorClassificacao(TabCadastro, CDSCadastro, QStringLiteral("DBENome"), d.nome);
    form->addRow(QStringLiteral("Descrição"), DBENome);
    if (d.tabela == QLatin1String("COLECAO")) {
        form->addRow(QStringLiteral("Validade"), editorClassificacao(TabCadastro, CDSCadastro, QStringLiteral("DBEValidade"),
                                                        QStringLiteral("CLO_DTV")));
        form->addRow(QStringLiteral("Permite desconto (PDV)"),
                     editorClassificacao(TabCadastro, CDSCadastro, QStringLiteral("DBEPermiteDesconto"), QStringLiteral("CLO_PDE")));
        form->addRow(QStringLiteral("Máximo de desconto"),
                     editorClassificacao(TabCadastro, CDSCadastro, QStringLiteral("DBEMaximoDesconto"), QStringLiteral("CLO_PMD")));
    }
    // A table gets one situation control at most: the tick box for LOCALIZACAO, the combo box for
    // others that have a situation column. The pointer not used stays null, which
    // estadosProprios() tests.
    if (d.tabela == QLatin1String("LOCALIZACAO")) {
        ChkInativo = new QCheckBox(QStringLiteral("&Inativo"), TabCadastro);
        ChkInativo->setObjectName(QStringLiteral("ChkInativo"));
        form->addRow(QString(), ChkInativo);
        // toggled also fires when code changes the tick, which is why estadosProprios() blocks the
        // box's signals while it fills it.
        connect(ChkInativo, &QCheckBox::toggled, this,
                [this](bool marcado) { situacaoEscolhida(marcado ? QStringLiteral("I") : QStringLiteral("A")); });
    } else if (!d.situacao.isEmpty()) {
        DBCSituacao = new QComboBox(TabCadastro);
        DBCSituacao->setObjectName(QStringLiteral("DBCSituacao"));
        DBCSituacao->addItem(QStringLiteral("Ativo"), QStringLiteral("A"));
        DBCSituacao->addItem(QStringLiteral("Inativo"), QStringLiteral("I"));
        form->addRow(QStringLiteral("Situação"), DBCSituacao);
        // activated fires only on a choice by the operator, so estadosProprios() can set the index
        // without writing to the row.
        connect(DBCSituacao, &QComboBox::activated, this,
                [this](int i) { situacaoEscolhida(DBCSituacao->itemData(i).toString()); });
    }
    if (d.tabela == QLatin1String("MODELO")) {
        // editingFinished comes both on Enter and on loss of focus, so the slot has to cope with
        // being called twice for one code.
        connect(DBECodigo, &QLineEdit::editingFinished, this, &TFrmCadClassificacao::codigoModeloDeixado);
        // In the remote operation mode the model list is a read-only list and look-up.
        PnlBotao->setVisible(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF"))
                             == QLatin1String("S"));
    }
    for (const Sub &s : kSubs) {
        if (d.tabela != QLatin1String(s.tabela))
            continue;
        BtnSub = new QPushButton(QString::fromUtf8(s.botao), PnlBotao);
        BtnSub->setObjectName(QStringLiteral("BtnSub"));
        // In a dialog an auto-default button can be pressed by Enter, which would open the
        // sub-registration by accident.
        BtnSub->setAutoDefault(false);
        static_cast<QHBoxLayout *>(PnlBotao->layout())->insertWidget(0, BtnSub);
        connect(BtnSub, &QPushButton::clicked, this, &TFrmCadClassificacao::BtnSubClick);
    }

    // The handler looks m_regras up when a row is inserted, so it uses the rules FormCreate() may
    // have put in place of the first ones.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Three signals are needed because the situation controls are not bound to the field: they
    // must be refilled when the state changes, when the row changes and when the data changes.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estadosProprios(); });
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, [this] { estadosProprios(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { estadosProprios(); });
}

SituacaoLista TFrmCadClassificacao::Situacao() const
{
    if (!CbbSituacao)
        return SituacaoLista::Todos;
    switch (CbbSituacao->currentIndex()) {
    case 1:
        return SituacaoLista::Inativos;
    case 2:
        return SituacaoLista::Todos;
    // Covers the first entry and also an index of -1, when nothing is selected.
    default:
        return SituacaoLista::Ativos;
    }
}

void TFrmCadClassificacao::FormCreate()
{
    // A copy: the rules made below replace the ones that hold the definition.
    const ClassificacaoDef d = m_regras->Def();
    // A sub-registration gets new rules that know the parent's code, which arrives in Parametro.
    // The title takes code and name and then a closing bracket: with "12" and "ABC" the caption is
    // followed by "12-ABC)".
    if (!d.pai.isEmpty()) {
        m_regras =
            std::make_unique<CadClassificacaoRules>(d, m_dm.Conexao(), configuracaoClassificacao(m_dm), Parametro);
        setWindowTitle(d.caption + Parametro + QStringLiteral("-") + Parametro2 + QStringLiteral(")"));
    }
    // The statement and its parameters are set before the base's FormCreate(), so that they are
    // ready for whatever it opens.
    SQLCadastro = m_regras->SQLLista(Situacao());
    const QVariantMap params = m_regras->ParametrosLista();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CDSCadastro->SetParam(it.key(), it.value());
    // The list's titles, set as the first rows arrive so the grid's default layout takes them.
    CDSCadastro->AfterOpen = [this](TClientDataSet &ds) {
        // Read again from the rules at each opening: the handler outlives FormCreate(), so it
        // can't use that method's local copy.
        const ClassificacaoDef &d = m_regras->Def();
        const QList<QPair<QString, QString>> titulos{{d.codigo, QStringLiteral("Código")},
                                                     {d.nome, QStringLiteral("Descrição")},
                                                     {QStringLiteral("SITUACAO"), QStringLiteral("Situação")},
                                                     {QStringLiteral("CLO_DTV"), QStringLiteral("Validade")},
                                                     {QStringLiteral("CLO_PDE"), QStringLiteral("Permite desconto (PDV)")},
                                                     {QStringLiteral("CLO_PMD"), QStringLiteral("Máximo de desconto")}};
        for (const auto &[campo, titulo] : titulos)
            if (TField *f = ds.FindField(campo))
                f->SetDisplayLabel(titulo);
        // The key is hidden only where it differs from the visible code. The parent is the same on
        // all rows, and the situation's letter is replaced by the SITUACAO text. Empty names are
        // passed over.
        for (const QString &oculto : {d.chave == d.codigo ? QString() : d.chave, d.pai, d.situacao})
            if (TField *f = oculto.isEmpty() ? nullptr : ds.FindField(oculto))
                f->SetVisible(false);
        // SITUACAO is text for the grid. With no provider flags the field takes no part in the
        // statements that write the row back.
        if (TField *f = ds.FindField(QStringLiteral("SITUACAO")))
            f->SetProviderFlags(0);
        if (TField *f = ds.FindField(QStringLiteral("CLO_PMD")))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    TFrmCadastro::FormCreate();
    estadosProprios();
}

void TFrmCadClassificacao::mostra(const RecusaCadastro &r)
{
    if (r.erro)
        Messages::error(r.texto);
    else
        Messages::information(r.texto);
    // The focus moves after the message, so the operator lands on the control to correct. A name
    // that matches no child leaves the focus where it is.
    if (!r.foco.isEmpty())
        if (auto *w = findChild<QWidget *>(r.foco))
            w->setFocus();
}

// Fills the situation controls from the current row and sets what may be used. It runs on each
// state, row and data change, so it must only read the dataset, not write to it.
void TFrmCadClassificacao::estadosProprios()
{
    const int estado = CDSCadastro->State();
    const bool editando = estado == dsEdit || estado == dsInsert;
    if (DBCSituacao) {
        DBCSituacao->setEnabled(editando);
        // A closed dataset gives an empty text, and anything other than "I" shows as Ativo.
        const QString s = CDSCadastro->Active() && !m_regras->Def().situacao.isEmpty()
            ? CDSCadastro->FieldByName(m_regras->Def().situacao)->AsString()
            : QString();
        DBCSituacao->setCurrentIndex(s == QLatin1String("I") ? 1 : 0);
    }
    if (ChkInativo) {
        ChkInativo->setEnabled(editando);
        // Without the blocker, setting the tick would fire toggled and lead through
        // situacaoEscolhida() to a write into the row that is only being displayed.
        const QSignalBlocker b(ChkInativo);
        ChkInativo->setChecked(CDSCadastro->Active() && CDSCadastro->FieldByName(QStringLiteral("LOC_SIT"))->AsString()
                               == QLatin1String("I"));
    }
    // Opening the sub-registration needs a current row as parent, so it is closed during an edit,
    // on an empty list and while a selection is being chosen. isVisibleTo() asks whether the panel
    // would show with the form, which also works before the form itself is on screen.
    if (BtnSub)
        BtnSub->setEnabled(estado == dsBrowse && CDSCadastro->Active() && !CDSCadastro->IsEmpty()
                           && PnlBotao->isVisibleTo(this) && GRBSelecao->property("Tag").toInt() == 0);
}

void TFrmCadClassificacao::situacaoEscolhida(const QString &valor)
{
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    // The stored letter and the text shown in the grid are two fields and must be written
    // together, or the list would show the old situation until it is reopened.
    CDSCadastro->FieldByName(m_regras->Def().situacao)->SetAsString(valor);
    if (TField *s = CDSCadastro->FindField(QStringLiteral("SITUACAO")))
        s->SetAsString(CadClassificacaoRules::TextoSituacao(valor));
}

void TFrmCadClassificacao::codigoModeloDeixado()
{
    // The flag stops the slot from running inside itself: a message box takes the focus from the
    // code box, and that fires editingFinished again. Outside an insert the code is fixed and
    // nothing is done.
    if (m_modeloDeixando || CDSCadastro->State() != dsInsert)
        return;
    m_modeloDeixando = true;
    const QString codigo = m_regras->CompletaCodigoModelo(DBECodigo->text());
    // The completed code is written to the field itself and the box is then refreshed from it, so
    // that both hold the same text before the check.
    CDSCadastro->FieldByName(QStringLiteral("MDL_CCP"))->SetAsString(codigo);
    DBECodigo->Refresh();
    try {
        // A refusal here only informs. The row stays in insert with its code, and BtnGravaClick()
        // runs its own check before anything is stored.
        if (const Recusa r = m_regras->ValidaCodigoModelo(codigo))
            mostra(*r);
    } catch (const PdvError &e) {
        Messages::error(e.message());
    }
    m_modeloDeixando = false;
}

void TFrmCadClassificacao::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The base may not have started an insert; the checks and the cancel below make sense only on
    // a new row.
    if (CDSCadastro->State() != dsInsert)
        return;
    // The check looks at the row just inserted, so a refusal has to undo it. Cancel() drops the
    // row before the message appears, then the search tab is shown and made current, and
    // DSCadastroStateChange() brings the form's state up to date.
    if (const Recusa r = m_regras->ValidaInclusao(*CDSCadastro)) {
        CDSCadastro->Cancel();
        mostra(*r);
        PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabPesquisa), true);
        PagPrincipal->setCurrentWidget(TabPesquisa);
        DBGPesquisa->setFocus();
        DSCadastroStateChange();
        return;
    }
    const QString tabela = m_regras->Def().tabela;
    // The MODELISTA code box is left as the base set it; for the other tables it is opened, since
    // BtnAlteraClick() may have closed it.
    if (tabela != QLatin1String("MODELISTA"))
        DBECodigo->setEnabled(true);
    // For these three tables entry begins at the code, for the rest at the description.
    if (tabela == QLatin1String("MODELO") || tabela == QLatin1String("ARTIGO") || tabela == QLatin1String("LOCALIZACAO"))
        DBECodigo->setFocus();
    else
        DBENome->setFocus();
}

void TFrmCadClassificacao::BtnAlteraClick()
{
    // The base goes first, so that the enabling and focus set here are the last word.
    TFrmCadastro::BtnAlteraClick();
    const QString tabela = m_regras->Def().tabela;
    // A code never changes once made; a location's code is its own typed text.
    if (tabela == QLatin1String("LOCALIZACAO")) {
        DBECodigo->setFocus();
        return;
    }
    DBECodigo->setEnabled(false);
    DBENome->setFocus();
}

void TFrmCadClassificacao::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    try {
        // Runs before the base's delete, so a refusal or a PdvError leaves the row untouched. In a
        // sub-registration a refusal also returns the operator to the list.
        if (const Recusa r = m_regras->ValidaExclui(*CDSCadastro)) {
            mostra(*r);
            if (!m_regras->Def().pai.isEmpty()) {
                PagPrincipal->setCurrentWidget(TabPesquisa);
                DBGPesquisa->setFocus();
            }
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    TFrmCadastro::BtnExcluiClick();
}

void TFrmCadClassificacao::BtnGravaClick()
{
    // A save started while the focus is still in the code box does not fire editingFinished, so
    // the completion of the code is run by hand. Otherwise the raw typed text would go to the
    // checks.
    if (m_regras->Def().tabela == QLatin1String("MODELO") && CDSCadastro->State() == dsInsert && DBECodigo->hasFocus())
        codigoModeloDeixado();
    try {
        if (const Recusa r = m_regras->ValidaGrava(*CDSCadastro, CDSCadastro->State() == dsInsert)) {
            mostra(*r);
            return;
        }
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    // Brings the grid's text in line with the stored letter before the row is saved, whichever way
    // the letter was set.
    if (TField *s = CDSCadastro->FindField(QStringLiteral("SITUACAO")); s && !m_regras->Def().situacao.isEmpty())
        s->SetAsString(CadClassificacaoRules::TextoSituacao(CDSCadastro->FieldByName(m_regras->Def().situacao)->AsString()));
    TFrmCadastro::BtnGravaClick();
    // The list is reopened only after a save that really finished: back in browse, with no change
    // pending that a reload would throw away.
    if (CDSCadastro->State() == dsBrowse && m_regras->Def().refrescaAposGravar && CDSCadastro->ChangeCount() == 0) {
        // The key is read before AbreLista() replaces the rows, and Locate() uses it to return to
        // the record just saved.
        const QVariant chave = CDSCadastro->FieldByName(m_regras->Def().chave)->Value();
        AbreLista(m_regras->SQLLista(Situacao()));
        CDSCadastro->Locate(m_regras->Def().chave, chave);
    }
    DSCadastroStateChange();
}

void TFrmCadClassificacao::BtnConsultaClick()
{
    // Ends the selection begun in eventFilter(). Without this reset the sub-registration button
    // would stay disabled, and a new visit to the selector would not empty the list.
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(m_regras->SQLLista(Situacao()));
    DBGPesquisa->setFocus();
    DSCadastroStateChange();
}

void TFrmCadClassificacao::BtnSubClick()
{
    // Tested again here because the rest of the method reads the current row without further
    // checks.
    if (!BtnSub || !BtnSub->isEnabled() || !CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    if (PagPrincipal->currentWidget() == TabCadastro)
        PagPrincipal->setCurrentWidget(TabPesquisa);
    const ClassificacaoDef &d = m_regras->Def();
    // The parent is passed on by its key column, which need not be the code the operator sees.
    const QString codigo = CDSCadastro->FieldByName(d.chave)->AsString();
    const QString nome = CDSCadastro->FieldByName(d.nome)->AsString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The screen also has this form as its Qt parent, but the pointer destroys it on return, and a
    // destroyed child removes itself from its parent, so it is not deleted twice.
    std::unique_ptr<TFrmCadClassificacao> tela;
    // The brand's sub-registration is a plain screen; the others are look-ups whose choice
    // the parent does not read.
    if (d.tabela == QLatin1String("MARCA"))
        tela = std::make_unique<TFrmCadSubMarca>(this, m_dm, false, codigo, nome);
    else if (d.tabela == QLatin1String("GRUPO"))
        tela = std::make_unique<TFrmCadSubGrupo>(this, m_dm, true, codigo, nome);
    else
        tela = std::make_unique<TFrmCadSubColecao>(this, m_dm, true, codigo, nome);
    // Restored before the modal run; an override cursor would otherwise show the hourglass over
    // the opened screen as well.
    QApplication::restoreOverrideCursor();
    Messages::execModal(tela.get());
    DBGPesquisa->setFocus();
}

void TFrmCadClassificacao::FormKeyDown(QKeyEvent *event)
{
    // Only a plain F6 is taken. It goes through click(), the same path as the mouse; when the
    // button is absent, hidden or disabled the key is left to the base.
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier && BtnSub && BtnSub->isEnabled()
        && BtnSub->isVisible()) {
        event->accept();
        BtnSub->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

bool TFrmCadClassificacao::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the selection group starts the selection: the list stays empty until F12.
    if (watched == CbbSituacao && event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0
        && CDSCadastro->State() == dsBrowse) {
        // Marking the selection first makes this happen once: further focus changes find the Tag
        // at 1 and leave the list alone until BtnConsultaClick() sets it back to 0. The event is
        // still passed on below, so the box receives its focus as usual.
        GRBSelecao->setProperty("Tag", 1);
        AbreLista(m_regras->SQLListaVazia());
        DSCadastroStateChange();
        estadosProprios();
    }
    return TFrmCadastro::eventFilter(watched, event);
}

// --- the screens ---

#define PDV_CLASSIFICACAO(T, DEF)                                                                                      \
    T::T(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)                                                           \
        : TFrmCadClassificacao(aOwner, dm, parametro, Classificacoes::DEF())                                           \
    {                                                                                                                  \
        CriaTela();                                                                                                    \
    }
// For a registration without a parent: adds the constructor that takes the modal flag and passes
// empty parameters. CriaTela() stands in the generated bodies because it must run once the final
// class is under construction.
#define PDV_CLASSIFICACAO_PLANA(T, DEF)                                                                                \
    PDV_CLASSIFICACAO(T, DEF)                                                                                          \
    T::T(QWidget *aOwner, TFrmDM &dm, bool modal)                                                                      \
        : TFrmCadClassificacao(aOwner, dm, modal, QString(), QString(), Classificacoes::DEF())                         \
    {                                                                                                                  \
        CriaTela();                                                                                                    \
    }
// For a sub-registration: the added constructor also takes the parent's code and name, which
// FormCreate() later reads as Parametro and Parametro2.
#define PDV_CLASSIFICACAO_SUB(T, DEF)                                                                                  \
    PDV_CLASSIFICACAO(T, DEF)                                                                                          \
    T::T(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &pai, const QString &nome)                             \
        : TFrmCadClassificacao(aOwner, dm, modal, pai, nome, Classificacoes::DEF())                                    \
    {                                                                                                                  \
        CriaTela();                                                                                                    \
    }

// Each line generates a class's constructors from its definition. The macro chosen must match the
// constructors the class declares, and a definition with a parent column belongs with the SUB
// form.
PDV_CLASSIFICACAO_PLANA(TFrmCadModelista, Modelista)
PDV_CLASSIFICACAO_PLANA(TFrmCadMarca, Marca)
PDV_CLASSIFICACAO_SUB(TFrmCadSubMarca, SubMarca)
PDV_CLASSIFICACAO_PLANA(TFrmCadGrupo, Grupo)
PDV_CLASSIFICACAO_SUB(TFrmCadSubGrupo, SubGrupo)
PDV_CLASSIFICACAO_PLANA(TFrmCadColecao, Colecao)
PDV_CLASSIFICACAO_SUB(TFrmCadSubColecao, SubColecao)
PDV_CLASSIFICACAO_PLANA(TFrmCadModelo, Modelo)
PDV_CLASSIFICACAO_PLANA(TFrmCadArtigo, Artigo)
PDV_CLASSIFICACAO_PLANA(TFrmCadCor, Cor)
PDV_CLASSIFICACAO_PLANA(TFrmCadLocalizacao, Localizacao)

void RegistraTelasClassificacao(TFrmDM &dm)
{
    // Takes the factory as auto, since each lambda generated below has a type of its own.
    auto registra = [](const QString &classe, const QMetaObject *meta, auto cria) {
        TFormulario::RegistrarFabrica(classe, meta, cria);
    };
// The registered name is the class name itself turned into text, so renaming a class also changes
// the name it is opened by. The factories keep a reference to dm, which must outlive them.
#define PDV_REGISTRA(T)                                                                                                \
    registra(QStringLiteral(#T), &T::staticMetaObject,                                                                 \
             [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new T(owner, dm, parametro); })
    PDV_REGISTRA(TFrmCadModelista);
    PDV_REGISTRA(TFrmCadMarca);
    PDV_REGISTRA(TFrmCadSubMarca);
    PDV_REGISTRA(TFrmCadGrupo);
    PDV_REGISTRA(TFrmCadSubGrupo);
    PDV_REGISTRA(TFrmCadColecao);
    PDV_REGISTRA(TFrmCadSubColecao);
    PDV_REGISTRA(TFrmCadModelo);
    PDV_REGISTRA(TFrmCadArtigo);
    PDV_REGISTRA(TFrmCadCor);
    PDV_REGISTRA(TFrmCadLocalizacao);
#undef PDV_REGISTRA
}
