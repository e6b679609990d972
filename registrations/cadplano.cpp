/*
 * Builds the account screen on top of TFrmCadastro: both constructors run monta, which binds the
 * editors and installs the dataset hooks, and then CriaTela. CadPlanoRules decides the statement,
 * the mask and the sort index, and the screen applies them to CDSCadastro. The accounting code has
 * two forms, stored without the mask's literals and shown with them: OnGetText converts for
 * display and BtnGravaClick converts back before the save. The mask is read once, when the screen
 * is built.
 */
#include <registrations/cadplano.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <registrations/camposligados.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>

TFrmCadPlano::TFrmCadPlano(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadPlano::TFrmCadPlano(QWidget *aOwner, TFrmDM &dm, bool modal) : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

void TFrmCadPlano::monta()
{
    setObjectName(QStringLiteral("FrmCadPlano"));
    setWindowTitle(QStringLiteral("Plano de Contas"));
    resize(640, 460);
    // The provider may be absent, so the table name is set only when there is one; SQLCadastro is
    // assigned either way.
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("PLANODECONTAS"));
    SQLCadastro = CadPlanoRules::SQLLista();
    auto *form = new QFormLayout(TabCadastro);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "PLA_COD", 9);
    form->addRow(QStringLiteral("Código"), DBECodigo);
    DBCTipo = ComboLigado(
        TabCadastro, CDSCadastro, QStringLiteral("DBCTipo"), QStringLiteral("PLA_TIP"),
        {{QStringLiteral("Sintética"), QStringLiteral("S")}, {QStringLiteral("Analítica"), QStringLiteral("A")}});
    form->addRow(QStringLiteral("Tipo"), DBCTipo);
    DBEContabil = EditorLigado(TabCadastro, CDSCadastro, "DBEContabil", "PLA_CTB", 30);
    form->addRow(QStringLiteral("Contábil"), DBEContabil);
    DBENome = EditorLigado(TabCadastro, CDSCadastro, "DBENome", "PLA_NOM", 60);
    DigitaMaiusculas(DBENome);
    form->addRow(QStringLiteral("Descrição"), DBENome);

    m_mascara = CadPlanoRules::MascaraContabil(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_MAS")));
    // The hooks capture their own copy of the mask by value, so they don't reach back into this
    // object.
    const QString mascara = m_mascara;
    CDSCadastro->AfterOpen = [mascara](TClientDataSet &ds) {
        const QList<QPair<const char *, QString>> titulos{{"PLA_COD", QStringLiteral("Código")},
                                                          {"PLA_CTB", QStringLiteral("Contábil")},
                                                          {"PLA_NOM", QStringLiteral("Descrição")},
                                                          {"TIPO", QStringLiteral("Tipo")}};
        // All fields are hidden first: the statement selects PLANODECONTAS.*, so a column added to
        // the table stays out of the list until it is named in titulos.
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i)->SetVisible(false);
        for (const auto &[nome, titulo] : titulos)
            if (TField *f = ds.FindField(QLatin1String(nome))) {
                f->SetVisible(true);
                f->SetDisplayLabel(titulo);
            }
        // The kind's text is the list's, not a column of the table.
        if (TField *f = ds.FindField(QStringLiteral("TIPO")))
            f->SetProviderFlags(0);
        // Literals are added only for display; when the text is asked for editing, the stored code
        // comes back unchanged.
        if (TField *f = ds.FindField(QStringLiteral("PLA_CTB")))
            f->OnGetText = [mascara](const TField &campo, bool exibicao) {
                return exibicao ? CadPlanoRules::ContabilExibido(mascara, campo.AsString()) : campo.AsString();
            };
    };
    CDSCadastro->OnNewRecord = [](TClientDataSet &ds) {
        ds.FieldByName(QStringLiteral("PLA_TIP"))->SetAsString(QStringLiteral("A"));
    };
    // The kind is read from the row being painted, not from the current row, and trimmed so that a
    // padded "S " still counts as synthetic.
    DBGPesquisa->NegritoLinha = [](const TClientDataSet &ds, int linha) {
        return ds.valueAt(linha, ds.fieldIndex(QStringLiteral("PLA_TIP"))).toString().trimmed() == QLatin1String("S");
    };
}

void TFrmCadPlano::FormCreate()
{
    TFrmCadastro::FormCreate();
    DBGPesquisa->SetDestacaLinhaAtual(CadPlanoRules::DestacaLinhaAtual(m_dm.QryPropriedade()));
}

void TFrmCadPlano::FormShow()
{
    TFrmCadastro::FormShow();
    // Showing the form again must not move the cursor, so the jump to the first row happens on the
    // first showing only.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (CDSCadastro->Active())
        CDSCadastro->First();
}

void TFrmCadPlano::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBECodigo->setFocus();
}

void TFrmCadPlano::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBENome->setFocus();
}

// The literals are taken out before the base class saves. With the mask "9.9.99;0;", a typed
// "1.1.01" is stored as "1101". The field is assigned only when the text differs, and outside edit
// or insert nothing is touched.
void TFrmCadPlano::BtnGravaClick()
{
    if (CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert) {
        TField *f = CDSCadastro->FieldByName(QStringLiteral("PLA_CTB"));
        const QString gravado = CadPlanoRules::ContabilGravado(m_mascara, f->AsString());
        if (gravado != f->AsString())
            f->SetAsString(gravado);
    }
    TFrmCadastro::BtnGravaClick();
}

// TIPO is computed by the statement and is ignored here. An index is added the first time its name
// is needed and reused afterwards. Two clicks on PLA_CTB select CrescentePLA_CTB and then
// DecrescentePLA_CTB.
void TFrmCadPlano::DBGPesquisaTitleClick(int column)
{
    TField *f = DBGPesquisa->ColumnField(column);
    if (!f || !CDSCadastro->Active() || f->FieldName() == QLatin1String("TIPO"))
        return;
    BuscaCampo = f->FieldName();
    BuscaTipo = f->DataType();
    const OrdemPlano o = CadPlanoRules::Ordem(f->FieldName(), CDSCadastro->IndexName());
    if (!CDSCadastro->HasIndex(o.indice))
        CDSCadastro->AddIndex(o.indice, o.campos, o.descendente ? TIndexOptions(ixDescending) : TIndexOptions(0));
    CDSCadastro->SetIndexName(o.indice);
    DBGPesquisa->SetSortColumn(column);
    DBGPesquisa->SetSelectedIndex(column);
    Pesquisa(QChar(0));
}

// The factory keeps a reference to dm, so dm has to outlive the registration.
void RegistraTelaCadPlano(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(
        QStringLiteral("TFrmCadPlano"), &TFrmCadPlano::staticMetaObject,
        [&dm](QWidget *owner, TParametro *parametro) -> QWidget * { return new TFrmCadPlano(owner, dm, parametro); });
}
