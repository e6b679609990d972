/*
 * Builds the registration screen for the rows of LOCALIZACAOTITULO on top of the generic
 * TFrmCadastro. Both constructors run monta, which makes the editors and ties the check boxes to
 * their fields, before CriaTela. A save passes ValidaGravacao, then clears the other default marks
 * and runs the framework's own write in one transaction. The list is reopened afterwards by the
 * situation chosen in CBSituacao.
 */
#include <receivables/cadlocalizacaotitulo.h>

#include <receivables/cadlocalizacaotitulo_rules.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <core/transactionguard.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <platform/pdverror.h>

#include <QtCore/QScopeGuard>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace LZ = CadLocalizacaoTitulo;

TFrmCadLocalizacaoTitulo::TFrmCadLocalizacaoTitulo(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadLocalizacaoTitulo::TFrmCadLocalizacaoTitulo(QWidget *aOwner, TFrmDM &dm, bool modal)
    : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

// Needs GRBSelecao and TabCadastro already made by the base class, and GRBSelecao laid out by a
// QHBoxLayout, since the casts below are not checked.
void TFrmCadLocalizacaoTitulo::monta()
{
    setObjectName(QStringLiteral("FrmCadLocalizacaoTitulo"));
    setWindowTitle(QStringLiteral("Portadores"));
    resize(560, 420);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("LOCALIZACAOTITULO"));

    GRBSelecao->setVisible(true);
    CBSituacao = new QComboBox(GRBSelecao);
    CBSituacao->setObjectName(QStringLiteral("CBSituacao"));
    // The order must stay that of LZ::Situacao, because currentIndex is cast straight to it:
    // "Inativos" is index 1 in both.
    CBSituacao->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Ambos")});
    static_cast<QHBoxLayout *>(GRBSelecao->layout())
        ->insertWidget(0, new QLabel(QString::fromUtf8("Situação"), GRBSelecao));
    static_cast<QHBoxLayout *>(GRBSelecao->layout())->insertWidget(1, CBSituacao);

    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "LZT_COD");
    // At most four digits can be typed. An empty text also matches, so the field can be cleared;
    // ValidaGravacao refuses it at the save.
    DBECodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), DBECodigo));
    DBECodigo->setMaximumWidth(80);
    form->addRow(QString::fromUtf8("Código"), DBECodigo);
    DBENome = EditorLigado(TabCadastro, CDSCadastro, "DBENome", "LZT_NOM", 40, true);
    form->addRow(QString::fromUtf8("Descrição"), DBENome);
    DBCInativo = new QCheckBox(QStringLiteral("Inativo"), TabCadastro);
    DBCInativo->setObjectName(QStringLiteral("DBCInativo"));
    form->addRow(QString(), DBCInativo);
    DBCPadrao = new QCheckBox(QString::fromUtf8("Padrão"), TabCadastro);
    DBCPadrao->setObjectName(QStringLiteral("DBCPadrao"));
    form->addRow(QString(), DBCPadrao);

    // The boxes stand for LZT_SIT (ticked for "I") and LZT_PAD (ticked for "S").
    const QList<std::tuple<QCheckBox *, QString, QString, QString>> caixas{
        {DBCInativo, QStringLiteral("LZT_SIT"), QStringLiteral("I"), QStringLiteral("A")},
        {DBCPadrao, QStringLiteral("LZT_PAD"), QStringLiteral("S"), QStringLiteral("N")}};
    // Copies the fields into the boxes whenever the state, the row or the data changes, and lets
    // them be ticked only while editing. `caixas` is captured by value because the connections
    // outlive monta.
    const auto mostra = [this, caixas] {
        const bool editando = CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
        for (const auto &[caixa, campo, sim, nao] : caixas) {
            // With the dataset closed or the field absent the box is shown unticked.
            const TField *f = CDSCadastro->Active() ? CDSCadastro->FindField(campo) : nullptr;
            // Without the blocker setChecked would fire toggled, and the handler below would write
            // the field back during an edit.
            const QSignalBlocker b(caixa);
            caixa->setChecked(f && f->AsString() == sim);
            caixa->setEnabled(editando);
        }
    };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, mostra);
    connect(CDSCadastro, &TClientDataSet::currentChanged, this, mostra);
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, mostra);
    for (const auto &[caixa, campo, sim, nao] : caixas)
        connect(caixa, &QCheckBox::toggled, this, [this, campo, sim, nao](bool marcado) {
            // The other direction: a click reaches the field only in an edit or insert, so ticking
            // DBCInativo stores "I" and unticking it stores "A".
            if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert)
                CDSCadastro->FieldByName(campo)->SetAsString(marcado ? sim : nao);
        });

    // A new holder starts active and not default. While no other holder is the default,
    // ValidaGravacao refuses it until "Padrão" is ticked.
    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("LZT_SIT"))->SetAsString(QStringLiteral("A"));
        ds.FieldByName(QStringLiteral("LZT_PAD"))->SetAsString(QStringLiteral("N"));
    };
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"LZT_COD", "Código"}, {"LZT_NOM", "Descrição"}, {"SIT_DES", "Situação"}};
        // Every column is hidden first, then the three with a title are shown again; LZT_SIT and
        // LZT_PAD stay in the dataset for the boxes without appearing in the grid.
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        // SIT_DES is calculated by the query and is no column of the table, so it must stay out of
        // the update statements.
        if (TField *f = ds.FindField(QStringLiteral("SIT_DES")))
            f->SetProviderFlags(0);
    };
}

void TFrmCadLocalizacaoTitulo::FormCreate()
{
    // Set before the base runs, so that it finds the query already in place.
    SQLCadastro = LZ::SQLLista(LZ::Situacao::Ativos);
    TFrmCadastro::FormCreate();
}

void TFrmCadLocalizacaoTitulo::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // An alteration leaves the code disabled, so an insertion has to enable it again.
    DBECodigo->setEnabled(true);
    DBENome->setFocus();
}

void TFrmCadLocalizacaoTitulo::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // The code identifies the row, and BtnGravaClick passes it on as the holder that keeps the
    // default mark, so it may not change here.
    DBECodigo->setEnabled(false);
    DBENome->setFocus();
}

// Validates, clears the other defaults, lets the framework write the row, and commits only if that
// write succeeded. Each early return leaves the commit undone.
void TFrmCadLocalizacaoTitulo::BtnGravaClick()
{
    // Kept from before the write, which moves the dataset out of insert; it decides whether the
    // duplicate check applies.
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    const bool padrao = CDSCadastro->FieldByName(QStringLiteral("LZT_PAD"))->AsString() == QLatin1String("S");
    const QString codigo = CDSCadastro->FieldByName(QStringLiteral("LZT_COD"))->AsString();
    try {
        const LZ::Recusa r = LZ::ValidaGravacao(m_dm.Conexao(), codigo, estado == dsInsert, padrao);
        if (!r.texto.isEmpty()) {
            Messages::information(r.texto);
            (r.campo == LZ::Campo::Padrao ? static_cast<QWidget *>(DBCPadrao) : DBECodigo)->setFocus();
            return;
        }
        // The new default and the old one's unmarking are kept together or not at all.
        TransactionGuard g(m_dm.Conexao());
        // ValidaGravacao has already accepted the code as a number, so toInt gives the holder's
        // real code here.
        if (padrao)
            LZ::LimpaOutrosPadroes(g.transaction(), codigo.toInt());
        // The framework's write joins this transaction instead of using one of its own.
        DspCadastro->SetTransaction(&g.transaction());
        {
            // Detaches the provider even when the write throws; it would otherwise keep a pointer
            // to a transaction that ends with `g`.
            const auto solta = qScopeGuard([this] { DspCadastro->SetTransaction(nullptr); });
            TFrmCadastro::BtnGravaClick();
        }
        // A refused write has rolled the unit back already (the framework showed why).
        if (CDSCadastro->State() != dsBrowse || !g.transaction().isActive())
            return;
        g.commit();
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    DBECodigo->setEnabled(true);
    // LimpaOutrosPadroes changed rows directly in the table, so the loaded ones may hold old
    // marks. Reopening also drops a holder that no longer fits the filter, such as one just made
    // inactive under "Ativos".
    AbreLista(LZ::SQLLista(static_cast<LZ::Situacao>(CBSituacao->currentIndex())));
}

void TFrmCadLocalizacaoTitulo::BtnConsultaClick()
{
    AbreLista(LZ::SQLLista(static_cast<LZ::Situacao>(CBSituacao->currentIndex())));
    SetPaginaPesquisa();
    DSCadastroStateChange();
}

void RegistraTelaCadLocalizacaoTitulo(TFrmDM &dm)
{
    // The factory captures `dm` by reference, so it must outlive the registration.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadLocalizacaoTitulo"),
                                  &TFrmCadLocalizacaoTitulo::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadLocalizacaoTitulo(owner, dm, parametro);
                                  });
}
