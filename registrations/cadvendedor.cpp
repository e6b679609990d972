/*
 * Builds the employee registration screen, which also serves as the salespeople list, and connects
 * its widgets to CDSCadastro and CadVendedorRules. The constructors create the widgets through
 * monta, and FormCreate creates the rules once the opening parameters are known. Changes of the
 * dataset's state clear the password box and set which controls are enabled. Searching, saving and
 * unmarking a salesperson end by opening the list again, with a statement that keeps the mode
 * chosen at opening.
 */
#include <registrations/cadvendedor.h>

#include <access/informaoperador_rules.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <registrations/camposligados.h>

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// Trimmed so that padding in the column does not spoil the comparisons with "S" and "N".
QString prsOffVendedor(const TFrmDM &dm)
{
    return Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")).trimmed();
}

} // namespace

TFrmCadVendedor::TFrmCadVendedor(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // m_regras is still null while monta runs, so monta may use it only inside handlers that are
    // called later; FormCreate fills it.
    monta();
    CriaTela();
}

TFrmCadVendedor::TFrmCadVendedor(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &paramer,
                                 const QString &paramer2, const QString &paramer3)
    : TFrmCadastro(aOwner, &dm, modal, paramer, paramer2, QString(), paramer3), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadVendedor::~TFrmCadVendedor() = default;

void TFrmCadVendedor::monta()
{
    setObjectName(QStringLiteral("FrmCadVendedor"));
    setWindowTitle(QStringLiteral("Funcionários"));
    resize(720, 500);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("FUNCIONARIO"));
    // A shop linked to the head office takes its employees from there (the rights check refuses -9).
    BtnInclui->setProperty("Tag", -9);
    BtnAltera->setProperty("Tag", -9);

    // Situacao() reads this box by position, so the order of the items must match its cases: 0
    // active, 1 inactive, 2 both.
    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    CbbSituacao->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Ambos")});
    // The label and the filter go in front of what the group already holds. With another kind of
    // layout the cast gives null and neither is placed in it.
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, new QLabel(QStringLiteral("Situação"), GRBSelecao));
        l->insertWidget(1, CbbSituacao);
    }
    // The event filter empties the list when the focus enters this box.
    CbbSituacao->installEventFilter(this);

    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "FUN_COD", 6);
    DBECodigo->setMaximumWidth(90);
    form->addRow(QStringLiteral("Código"), DBECodigo);
    DBENome = EditorLigado(TabCadastro, CDSCadastro, "DBENome", "FUN_NOM", 50, true);
    form->addRow(QStringLiteral("Nome"), DBENome);
    DBCVendedor = CaixaLigada(TabCadastro, CDSCadastro, QStringLiteral("DBCVendedor"), QStringLiteral("FUN_VND"),
                              QStringLiteral("Vendedor"));
    form->addRow(QString(), DBCVendedor);
    // A plain line edit, not tied to the dataset: the stored password is not shown, and typed text
    // reaches FUN_SEN only through AntesGravar.
    EdtSenha = new QLineEdit(TabCadastro);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setMaxLength(15);
    EdtSenha->setMaximumWidth(140);
    form->addRow(QStringLiteral("Senha"), EdtSenha);
    DBCTipo = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCTipo"), QStringLiteral("FUN_TIP"),
                          {{QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
                           {QStringLiteral("CPF"), QStringLiteral("CPF")},
                           {QStringLiteral("CEI"), QStringLiteral("CEI")},
                           {QStringLiteral("EX"), QStringLiteral("EX")}});
    DBCTipo->setMaximumWidth(90);
    form->addRow(QStringLiteral("Tipo"), DBCTipo);
    DBEInscricao = EditorLigado(TabCadastro, CDSCadastro, "DBEInscricao", "FUN_INF", 14);
    // Watched so that the number changes between its raw and its formatted text as the focus comes
    // and goes.
    DBEInscricao->installEventFilter(this);
    form->addRow(QStringLiteral("Inscrição"), DBEInscricao);

    auto *anual = new QGroupBox(QStringLiteral("Limite anual disponível para compras"), TabCadastro);
    anual->setObjectName(QStringLiteral("GrbLimiteAnual"));
    auto *la = new QHBoxLayout(anual);
    DBELimite = EditorLigado(anual, CDSCadastro, "DBELimite", "FUN_LIM");
    DBESaldo = EditorLigado(anual, CDSCadastro, "DBESaldo", "FUN_SLD");
    la->addWidget(new QLabel(QStringLiteral("Valor"), anual));
    la->addWidget(DBELimite);
    la->addWidget(new QLabel(QStringLiteral("Saldo"), anual));
    la->addWidget(DBESaldo);
    form->addRow(anual);
    auto *credito = new QGroupBox(QStringLiteral("Limite de crédito"), TabCadastro);
    credito->setObjectName(QStringLiteral("GrbLimiteCredito"));
    auto *lc = new QHBoxLayout(credito);
    DBELimiteCredito = EditorLigado(credito, CDSCadastro, "DBELimiteCredito", "FUN_LCA");
    DBESaldoCredito = EditorLigado(credito, CDSCadastro, "DBESaldoCredito", "FUN_SDL");
    lc->addWidget(new QLabel(QStringLiteral("Valor"), credito));
    lc->addWidget(DBELimiteCredito);
    lc->addWidget(new QLabel(QStringLiteral("Saldo"), credito));
    lc->addWidget(DBESaldoCredito);
    form->addRow(credito);
    for (TDBEdit *e : {DBELimite, DBESaldo, DBELimiteCredito, DBESaldoCredito})
        e->setAlignment(Qt::AlignRight);

    // Each pair holds the stored value first and the text shown second: choosing "Inativo" writes
    // "I" to FUN_SIT.
    DBCSituacao = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCSituacao"), QStringLiteral("FUN_SIT"),
                              {{QStringLiteral("A"), QStringLiteral("Ativo")},
                               {QStringLiteral("I"), QStringLiteral("Inativo")}});
    DBCSituacao->setMaximumWidth(120);
    form->addRow(QStringLiteral("Situação"), DBCSituacao);
    DBCBloqueado = CaixaLigada(TabCadastro, CDSCadastro, QStringLiteral("DBCBloqueado"), QStringLiteral("FUN_BRV"),
                               QStringLiteral("Bloqueado para realizar venda"));
    form->addRow(QString(), DBCBloqueado);

    // NovoRegistro looks up the next code before it sets any field, so if that lookup throws, none
    // of its defaults is filled in. A PdvError is shown here and does not leave the handler.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Because any change of state empties the box, the typed password must be copied into the
    // record before the save takes the dataset out of editing; BtnGravaClick does so through
    // AntesGravar.
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] {
        // Whatever was typed belongs to the record being edited only.
        EdtSenha->clear();
        estadosProprios();
    });
}

// Runs on each change of state and once at the end of FormCreate, so the controls are also right
// before the first change.
void TFrmCadVendedor::estadosProprios()
{
    // Only a shop that keeps its own registrations changes an employee's situation.
    DBCSituacao->setEnabled(prsOffVendedor(m_dm) == QLatin1String("S"));
    const int estado = CDSCadastro->State();
    EdtSenha->setEnabled(estado == dsEdit || estado == dsInsert);
}

SituacaoFuncionario TFrmCadVendedor::Situacao() const
{
    // The default also covers -1, a box with nothing selected, which then lists the active
    // employees.
    switch (CbbSituacao->currentIndex()) {
    case 1:
        return SituacaoFuncionario::Inativo;
    case 2:
        return SituacaoFuncionario::Ambos;
    default:
        return SituacaoFuncionario::Ativo;
    }
}

void TFrmCadVendedor::FormCreate()
{
    // The opener's parameters are known from here on.
    m_regras = std::make_unique<CadVendedorRules>(m_dm.Conexao(), Parametro.trimmed() == QLatin1String("S"),
                                                  !Parametro3.trimmed().isEmpty());
    setWindowTitle(m_regras->Titulo());
    SQLCadastro = m_regras->SQLInicial();
    GRBSelecao->setVisible(Parametro2.trimmed() == QLatin1String("S"));
    // Set as a handler because the columns are prepared again each time the list is opened,
    // whichever statement opened it.
    CDSCadastro->AfterOpen = [this](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"FUN_COD", "Código"}, {"FUN_NOM", "Nome"}, {"FUN_TIP", "Tipo"}, {"FUN_INF", "Inscrição"}, {"FUN_VND", "V"}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            // Each field is hidden first and shown only if it has an entry in titulos. The
            // password column FUN_SEN therefore stays out of the grid, and a new column needs an
            // entry there to appear.
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    // The titles are narrow literals with accents, so they need fromUtf8; read as
                    // Latin-1, "Código" would come out garbled.
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        for (const char *c : {"FUN_LIM", "FUN_SLD", "FUN_LCA", "FUN_SDL"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
        // The document reads formatted by its type, unless it is being typed in.
        if (TField *f = ds.FindField(QStringLiteral("FUN_INF")))
            f->OnGetText = [this, &ds](const TField &campo, bool exibicao) {
                // Only a read for editing while the editor has the focus gets the plain text.
                // Other reads, such as the grid's, are formatted by the FUN_TIP of the same row.
                if (!exibicao && DBEInscricao->hasFocus())
                    return campo.AsString();
                const TField *tipo = ds.FindField(QStringLiteral("FUN_TIP"));
                return FormataCPFCNPJ(tipo ? tipo->AsString().trimmed() : QString(), campo.AsString().trimmed());
            };
    };
    // The statement and the AfterOpen handler are set before the base class goes on, so a list
    // opened from there already has its titles and formats.
    TFrmCadastro::FormCreate();
    estadosProprios();
}

void TFrmCadVendedor::BtnConsultaClick()
{
    // Tag 0 means that no selection is under way, and 1 that the situation is being chosen over an
    // emptied list. Going back to 0 lets the next entry into the filter start a new selection.
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(m_regras->SQLSituacao(Situacao()));
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
}

bool TFrmCadVendedor::eventFilter(QObject *watched, QEvent *event)
{
    // Tag must be 0 so that the focus coming back to the box during one selection does not open
    // the empty list again. The dataset must be browsing, because opening another list would
    // disturb a record being edited.
    if (watched == CbbSituacao && event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0
        && CDSCadastro->State() == dsBrowse) {
        // Entering the selection starts a new one: the list stays empty until F12.
        GRBSelecao->setProperty("Tag", 1);
        AbreLista(m_regras->SQLVazia());
        DSCadastroStateChange();
    } else if (watched == DBEInscricao && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The base class handles the event first, then the text is read again. Qt has already
        // moved the focus when it sends these events, so the hasFocus test in OnGetText sees the
        // new state: plain text on entering, formatted on leaving.
        const bool r = TFrmCadastro::eventFilter(watched, event);
        DBEInscricao->Refresh();
        return r;
    }
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadVendedor::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The proposed code may be overtyped while inserting, so the box is enabled after the base
    // class has started the new record.
    DBECodigo->setEnabled(true);
    DBECodigo->setFocus();
}

void TFrmCadVendedor::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // The code identifies the employee, so it is locked while changing one; BtnGravaClick unlocks
    // it after a completed save.
    DBECodigo->setEnabled(false);
    DBENome->setFocus();
}

void TFrmCadVendedor::BtnGravaClick()
{
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    // AntesGravar both checks and writes: on success the typed password is already in the record
    // when the base class saves it. On a refusal the record stays in editing with the focus on the
    // password.
    if (const Result<void> r = CadVendedorRules::AntesGravar(*CDSCadastro, EdtSenha->text()); !r) {
        Messages::information(r.message());
        EdtSenha->setFocus();
        return;
    }
    // Read before the save, because opening the list again below loses the current row.
    const int codigo = CDSCadastro->FieldByName(QStringLiteral("FUN_COD"))->AsInteger();
    TFrmCadastro::BtnGravaClick();
    // A dataset that is not back in browse means the save did not complete. The record is then
    // left as it is, since a new search would take it off the screen.
    if (CDSCadastro->State() != dsBrowse)
        return;
    DBECodigo->setEnabled(true);
    // The list again, as the search would give it, on the saved employee.
    BtnConsultaClick();
    // The saved employee may be missing from the new list: one just set to "Inativo" is not there
    // while the filter says "Ativo".
    CDSCadastro->Locate(QStringLiteral("FUN_COD"), codigo);
}

void TFrmCadVendedor::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // Three outcomes: nothing happens, the base class deletes the row, or the code below only
    // removes the salesperson mark after a confirmation of its own.
    switch (CadVendedorRules::Exclusao(m_regras->Vendedores(), prsOffVendedor(m_dm))) {
    case ExclusaoFuncionario::Nada:
        return;
    case ExclusaoFuncionario::ExcluiRegistro:
        TFrmCadastro::BtnExcluiClick();
        return;
    case ExclusaoFuncionario::DesmarcaVendedor:
        break;
    }
    if (!Messages::confirm(QStringLiteral("Confirma a exclusão do vendedor?")))
        return;
    // The update commits in a transaction of its own. If it fails, the message is shown and the
    // list stays as it was.
    try {
        m_regras->DesmarcaVendedor(CDSCadastro->FieldByName(QStringLiteral("FUN_COD"))->AsInteger());
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // The provider's own statement is used again, so the situation filter is kept. Unmarking
    // happens only in the salespeople mode, whose statement asks for FUN_VND = 'S', so the
    // employee drops out of the list.
    AbreLista(DspCadastro ? DspCadastro->SQL() : m_regras->SQLInicial());
    DSCadastroStateChange();
}

void RegistraTelaCadVendedor(TFrmDM &dm)
{
    // dm is captured by reference and must live as long as the registered factory can be called.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadVendedor"), &TFrmCadVendedor::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadVendedor(owner, dm, parametro);
                                  });
}
