/*
 * Builds two registration forms, bank accounts and sales channels, on the common TFrmCadastro, and
 * registers the payment forms by class name. Each constructor lets the base create its dataset and
 * tabs, then monta adds the bound editors and CriaTela follows. Dataset signals drive what the
 * check boxes and the key-type list show, and user changes go back to the columns only while a
 * record is being edited or inserted. Defaults, list queries and the change of a channel's
 * situation come from the rules classes. A channel is not deleted: its button changes the
 * situation column and reads the list again.
 */
#include <payment/cadcontacanal.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <payment/cadcontratocartao.h>
#include <payment/concartaopresente.h>

#include <QtCore/QEvent>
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

// The gate for writing from a widget: outside these two states the boxes and the key-type list are
// disabled and their handlers write nothing.
bool editandoConta(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// A check box over a "S"/"N" (or "I"/"A") column: shows the column, writes it while editing.
void ligaMarca(QCheckBox *caixa, TClientDataSet *ds, const QString &campo, const QString &marcado,
               const QString &desmarcado, bool somenteLeitura = false)
{
    // Any value other than `marcado`, a missing column or a closed dataset shows as unchecked.
    // Trimming lets a padded "S " still count as "S".
    const auto mostra = [caixa, ds, campo, marcado, somenteLeitura] {
        const TField *f = ds->Active() ? ds->FindField(campo) : nullptr;
        // setChecked would otherwise emit toggled, and merely showing a record under edit would
        // write to its column, turning an empty value into `desmarcado`.
        const QSignalBlocker b(caixa);
        caixa->setChecked(f && f->AsString().trimmed() == marcado);
        caixa->setEnabled(!somenteLeitura && editandoConta(*ds));
    };
    // The box depends on both the record and the dataset's state, so moving to another row,
    // reloading, changing a value and entering or leaving edit each repaint it. With the box as
    // context, the connections end when it is destroyed.
    QObject::connect(ds, &TClientDataSet::stateChanged, caixa, mostra);
    QObject::connect(ds, &TClientDataSet::currentChanged, caixa, mostra);
    QObject::connect(ds, &TClientDataSet::dataSetChanged, caixa, mostra);
    QObject::connect(ds, &TClientDataSet::rowChanged, caixa, mostra);
    QObject::connect(caixa, &QCheckBox::toggled, caixa, [ds, campo, marcado, desmarcado](bool sim) {
        if (editandoConta(*ds))
            ds->FieldByName(campo)->SetAsString(sim ? marcado : desmarcado);
    });
    // Sets the first appearance, before any signal has come.
    mostra();
}

// Only "S" in PRS_OFF shows the button panel of these forms; an empty or different value hides it.
bool botoesVisiveis(TFrmDM &dm)
{
    return Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")).trimmed() == QLatin1String("S");
}

} // namespace

// --- bank accounts ---

TFrmCadConta::TFrmCadConta(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_regras(std::make_unique<CadContaRules>(dm.Conexao()))
{
    // Must run after the base constructor, because monta uses TabCadastro, CDSCadastro and
    // PnlBotao straight away.
    monta();
    CriaTela();
}

TFrmCadConta::TFrmCadConta(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &condicao)
    : TFrmCadastro(aOwner, &dm, modal, condicao), m_dm(dm), m_regras(std::make_unique<CadContaRules>(dm.Conexao()))
{
    monta();
    CriaTela();
}

TFrmCadConta::~TFrmCadConta() = default;

// Lays out the account's fields, each editor tied to its CTA_ column. The key type and the two
// permissions have no bound editor, so they are wired by hand to the dataset's signals.
void TFrmCadConta::monta()
{
    setObjectName(QStringLiteral("FrmCadConta"));
    setWindowTitle(QStringLiteral("Conta bancária"));
    resize(700, 480);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CONTA"));
    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "CTA_COD", 6);
    DBECodigo->setMaximumWidth(80);
    form->addRow(QStringLiteral("Código"), DBECodigo);
    DBENome = EditorLigado(TabCadastro, CDSCadastro, "DBENome", "CTA_NOM", 40, true);
    form->addRow(QStringLiteral("Nome"), DBENome);
    DBEApelido = EditorLigado(TabCadastro, CDSCadastro, "DBEApelido", "CTA_APE", 15, true);
    form->addRow(QStringLiteral("Apelido"), DBEApelido);
    form->addRow(QStringLiteral("Banco"), EditorLigado(TabCadastro, CDSCadastro, "DBEBanco", "CTA_BCO", 4));
    form->addRow(QStringLiteral("Agência"), EditorLigado(TabCadastro, CDSCadastro, "DBEAgencia", "CTA_AGE", 4));
    form->addRow(QStringLiteral("Número da conta"), EditorLigado(TabCadastro, CDSCadastro, "DBENumero", "CTA_NRO", 12));
    form->addRow(QStringLiteral("Dígito"), EditorLigado(TabCadastro, CDSCadastro, "DBEDigito", "CTA_DIG", 2, true));
    form->addRow(QStringLiteral("Conta pix"), EditorLigado(TabCadastro, CDSCadastro, "DBEContaPix", "CTA_NPX", 50));
    DBCTipoPix = new QComboBox(TabCadastro);
    DBCTipoPix->setObjectName(QStringLiteral("DBCTipoPix"));
    // The second argument is the code stored in CTA_TPX; the text is only for display, so it can
    // change without touching saved records.
    DBCTipoPix->addItem(QStringLiteral("CPF/CNPJ"), QStringLiteral("1"));
    DBCTipoPix->addItem(QStringLiteral("CELULAR"), QStringLiteral("2"));
    DBCTipoPix->addItem(QStringLiteral("E-MAIL"), QStringLiteral("3"));
    DBCTipoPix->addItem(QStringLiteral("ALEATÓRIO"), QStringLiteral("4"));
    form->addRow(QStringLiteral("Tipo da chave"), DBCTipoPix);
    form->addRow(QStringLiteral("PIX"), EditorLigado(TabCadastro, CDSCadastro, "DBEPix", "CTA_PIX", 150));
    DBCDeposito = new QCheckBox(QStringLiteral("Permitida para depósito"), TabCadastro);
    DBCDeposito->setObjectName(QStringLiteral("DBCDeposito"));
    DBCPix = new QCheckBox(QStringLiteral("Permitida para pix"), TabCadastro);
    DBCPix->setObjectName(QStringLiteral("DBCPix"));
    form->addRow(QString(), DBCDeposito);
    form->addRow(QString(), DBCPix);
    ligaMarca(DBCDeposito, CDSCadastro, QStringLiteral("CTA_DPT"), QStringLiteral("S"), QStringLiteral("N"));
    ligaMarca(DBCPix, CDSCadastro, QStringLiteral("CTA_PPX"), QStringLiteral("S"), QStringLiteral("N"));
    // Shows the stored key type. findData gives -1 for an empty or unknown code, which leaves the
    // list with nothing selected instead of showing a wrong type.
    const auto mostraTipo = [this] {
        const TField *f = CDSCadastro->Active() ? CDSCadastro->FindField(QStringLiteral("CTA_TPX")) : nullptr;
        const QSignalBlocker b(DBCTipoPix);
        DBCTipoPix->setCurrentIndex(f ? DBCTipoPix->findData(f->AsString().trimmed()) : -1);
        DBCTipoPix->setEnabled(editandoConta(*CDSCadastro));
    };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, mostraTipo);
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, mostraTipo);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, mostraTipo);
    // activated comes only from a choice by the user, not from setCurrentIndex, so showing a
    // record never counts as a change.
    connect(DBCTipoPix, &QComboBox::activated, this, [this](int i) {
        if (editandoConta(*CDSCadastro))
            CDSCadastro->FieldByName(QStringLiteral("CTA_TPX"))->SetAsString(DBCTipoPix->itemData(i).toString());
    });
    PnlBotao->setVisible(botoesVisiveis(m_dm));
    // Runs for each new record to fill its starting values. A PdvError is shown and ends here, so
    // it does not travel on through the dataset's insert.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
}

// The query built from Parametro is in place before the base's FormCreate runs.
void TFrmCadConta::FormCreate()
{
    SQLCadastro = CadContaRules::SQLLista(Parametro);
    TFrmCadastro::FormCreate();
}

void TFrmCadConta::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // Undoes the lock a previous BtnAlteraClick left on the code, and does so before setFocus,
    // since a disabled widget does not take the focus.
    DBECodigo->setEnabled(true);
    DBECodigo->setFocus();
}

void TFrmCadConta::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // A saved account keeps its code.
    DBECodigo->setEnabled(false);
    // The code is locked, so typing starts at the short name.
    DBEApelido->setFocus();
}

// --- sales channels ---

TFrmCadCanalVenda::TFrmCadCanalVenda(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm), m_regras(std::make_unique<CadCanalVendaRules>(dm.Conexao()))
{
    monta();
    CriaTela();
}

TFrmCadCanalVenda::TFrmCadCanalVenda(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &parametro)
    : TFrmCadastro(aOwner, &dm, modal, parametro),
      m_dm(dm),
      m_regras(std::make_unique<CadCanalVendaRules>(dm.Conexao()))
{
    monta();
    CriaTela();
}

TFrmCadCanalVenda::~TFrmCadCanalVenda() = default;

// Lays out the channel's fields and puts the situation filter at the front of the selection group.
// The situation box in the record only displays CNV_SIT; the value is changed through the F4
// button.
void TFrmCadCanalVenda::monta()
{
    setObjectName(QStringLiteral("FrmCadCanalVenda"));
    setWindowTitle(QStringLiteral("Canal de venda"));
    resize(640, 480);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CANALVENDA"));
    BtnExclui->setText(QStringLiteral("F4-Inativa"));
    CbbSituacao = new QComboBox(GRBSelecao);
    CbbSituacao->setObjectName(QStringLiteral("CbbSituacao"));
    // The order matters: Situacao() translates the position, 0, 1 or 2, and not the text.
    CbbSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Ambos")});
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, new QLabel(QStringLiteral("Situação"), GRBSelecao));
        l->insertWidget(1, CbbSituacao);
    }
    // Lets eventFilter see the list gain the focus, which is what starts a new selection.
    CbbSituacao->installEventFilter(this);

    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "CNV_COD");
    DBECodigo->setMaximumWidth(80);
    // The code is not typed on this form, so including and altering both start at the description.
    DBECodigo->setEnabled(false);
    form->addRow(QStringLiteral("Codigo"), DBECodigo);
    DBEDescricao = EditorLigado(TabCadastro, CDSCadastro, "DBEDescricao", "CNV_DES", 30, true);
    form->addRow(QStringLiteral("Descrição"), DBEDescricao);
    form->addRow(QStringLiteral("Origem"), EditorLigado(TabCadastro, CDSCadastro, "DBEOrigem", "CNV_ORI", 1));
    form->addRow(QStringLiteral("Integração"), EditorLigado(TabCadastro, CDSCadastro, "DBEIntegracao", "CNV_INT"));
    form->addRow(QStringLiteral("Observação"), EditorLigado(TabCadastro, CDSCadastro, "DBEObservacao", "CNV_OBS"));
    DBCInativo = new QCheckBox(QStringLiteral("Inativo"), TabCadastro);
    DBCInativo->setObjectName(QStringLiteral("DBCInativo"));
    form->addRow(QString(), DBCInativo);
    // The last argument keeps the box disabled even while the record is being edited.
    ligaMarca(DBCInativo, CDSCadastro, QStringLiteral("CNV_SIT"), QStringLiteral("I"), QStringLiteral("A"), true);
    PnlBotao->setVisible(botoesVisiveis(m_dm));
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
}

// Position 0 and an empty selection (-1) both mean the active channels.
SituacaoCanal TFrmCadCanalVenda::Situacao() const
{
    switch (CbbSituacao->currentIndex()) {
    case 1:
        return SituacaoCanal::Inativos;
    case 2:
        return SituacaoCanal::Ambos;
    default:
        return SituacaoCanal::Ativos;
    }
}

void TFrmCadCanalVenda::FormCreate()
{
    // The first list holds the active channels, matching the filter's first entry.
    SQLCadastro = CadCanalVendaRules::SQLLista(SituacaoCanal::Ativos);
    // The situation is chosen only on the registration, not on a pick list.
    GRBSelecao->setVisible(Parametro.isEmpty());
    TFrmCadastro::FormCreate();
}

void TFrmCadCanalVenda::BtnConsultaClick()
{
    // Ends the selection: with "Tag" back at 0, the next time the filter gains the focus the list
    // is emptied again.
    GRBSelecao->setProperty("Tag", 0);
    AbreLista(CadCanalVendaRules::SQLLista(Situacao()));
    DBGPesquisa->setFocus();
    DSCadastroStateChange();
}

// "Tag" marks a selection in progress, so coming back to the filter before the search does not
// reopen the empty list. The dsBrowse test keeps a record being edited from losing its dataset
// under it. The event itself is passed on to the base in every case.
bool TFrmCadCanalVenda::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the selection group starts a selection: the list stays empty until F12.
    if (watched == CbbSituacao && event->type() == QEvent::FocusIn && GRBSelecao->property("Tag").toInt() == 0
        && CDSCadastro->State() == dsBrowse) {
        // Set before the list is opened, so a focus event arriving meanwhile finds the selection
        // already started.
        GRBSelecao->setProperty("Tag", 1);
        AbreLista(CadCanalVendaRules::SQLListaVazia());
        DSCadastroStateChange();
    }
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadCanalVenda::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBEDescricao->setFocus();
}

void TFrmCadCanalVenda::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBEDescricao->setFocus();
}

// Changes the situation in steps that can each stop it: no record, a refusal from the rules, the
// operator's no, or a failed save. Only after a successful save is the list read again.
void TFrmCadCanalVenda::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    const Result<QString> pergunta = CadCanalVendaRules::PerguntaInativa(
        CDSCadastro->FieldByName(QStringLiteral("CNV_COD"))->AsInteger(),
        CDSCadastro->FieldByName(QStringLiteral("CNV_SIT"))->AsString());
    // A failure here carries the reason the change is refused, shown as information and not as an
    // error.
    if (!pergunta) {
        Messages::information(pergunta.message());
        return;
    }
    if (!Messages::confirm(pergunta.value()))
        return;
    try {
        CDSCadastro->Edit();
        TField *sit = CDSCadastro->FieldByName(QStringLiteral("CNV_SIT"));
        // The new situation is derived from the one stored, so the handler itself does not fix a
        // direction.
        sit->SetAsString(CadCanalVendaRules::SituacaoTrocada(sit->AsString()));
        // Without a save the list is not reread, and the operator stays on the same record.
        if (!CadastroRules::Grava(*CDSCadastro))
            return;
    } catch (const EAbort &) {
        // A silent abort: whoever raised it has told the user already.
        return;
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    // Reads the list with the filter in force, so a channel that no longer fits it drops out.
    // Making the only active channel inactive under "Ativos" can leave nothing to show, hence the
    // return to the search tab.
    BtnConsultaClick();
    if (CDSCadastro->IsEmpty())
        PagPrincipal->setCurrentWidget(TabPesquisa);
}

// Ties each class name to a function that creates the form, so it has to run before a form is
// asked for by name. The functions keep a reference to `dm`, not a copy: it must live as long as
// they can be called. Each call makes a new form and passes it the owner received.
void RegistraTelasPagamento(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadConta"), &TFrmCadConta::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadConta(owner, dm, parametro);
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadCanalVenda"), &TFrmCadCanalVenda::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadCanalVenda(owner, dm, parametro);
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadContratoCartao"), &TFrmCadContratoCartao::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadContratoCartao(owner, dm, parametro);
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmConCartaoPresente"), &TFrmConCartaoPresente::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmConCartaoPresente(owner, dm, parametro);
                                  });
}
