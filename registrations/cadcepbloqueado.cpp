/*
 * Shows and edits the blocked postal codes of a single municipality, whose code arrives as
 * Parametro and whose name arrives as Parametro2. FormCreate() binds that code to the list's
 * statement, and the new-row handler stamps the same code on each inserted row, so what is added
 * belongs to the list on screen. A save passes through ValidaCep() before the base form stores it.
 */
#include <registrations/cadcepbloqueado.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>

TFrmCadCepBloqueado::TFrmCadCepBloqueado(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCepBloqueado::TFrmCadCepBloqueado(QWidget *aOwner, TFrmDM &dm, bool modal, const QString &municipio,
                                         const QString &nome)
    : TFrmCadastro(aOwner, &dm, modal, municipio, nome), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCepBloqueado::~TFrmCadCepBloqueado() = default;

void TFrmCadCepBloqueado::monta()
{
    setObjectName(QStringLiteral("FrmCadCepBloqueado"));
    resize(520, 400);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CEPBLOQUEIO"));
    auto *form = new QFormLayout(TabCadastro);
    DBECep = EditorLigado(TabCadastro, CDSCadastro, "DBECep", "CEP_COD");
    DBECep->setMaximumWidth(100);
    form->addRow(QStringLiteral("CEP"), DBECep);
    // Hides all columns but the CEP, as the municipality is the same throughout the list.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i)->SetVisible(false);
        if (TField *f = ds.FindField(QStringLiteral("CEP_COD"))) {
            f->SetVisible(true);
            f->SetDisplayLabel(QStringLiteral("CEP"));
        }
    };
    // The block's situation is left to the table's default: a new row blocks.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        // Without this the new row would carry no municipality and drop out of the list when
        // reopened. Text that is not a number converts to 0.
        ds.FieldByName(QStringLiteral("CEP_MUN"))->SetAsInteger(Parametro.trimmed().toInt());
    };
}

void TFrmCadCepBloqueado::FormCreate()
{
    setWindowTitle(CadCepBloqueadoRules::Titulo(Parametro2));
    const QString off = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF"));
    const bool editavel = CadCepBloqueadoRules::Editavel(off);
    PnlBotao->setVisible(editavel);
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui})
        b->setVisible(editavel);
    SQLCadastro = CadCepBloqueadoRules::SQLLista();
    // Bound before the base's FormCreate(), because the statement can't be opened while :MUN has
    // no value.
    CDSCadastro->SetParam(QStringLiteral("MUN"), Parametro.trimmed().toInt());
    TFrmCadastro::FormCreate();
}

void TFrmCadCepBloqueado::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    DBECep->setFocus();
}

void TFrmCadCepBloqueado::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBECep->setFocus();
}

void TFrmCadCepBloqueado::BtnGravaClick()
{
    const int estado = CDSCadastro->State();
    if (estado != dsEdit && estado != dsInsert)
        return;
    TField *cep = CDSCadastro->FieldByName(QStringLiteral("CEP_COD"));
    // Exactly 8 digits pass: "12345678" is accepted, "12345-678" has 9 characters and is refused.
    const Result<QString> r = CadCepBloqueadoRules::ValidaCep(cep->AsString());
    if (!r) {
        Messages::information(r.message());
        DBECep->setFocus();
        return;
    }
    // Only surrounding blanks can differ at this point: " 12345678" is written back as "12345678",
    // and an equal value leaves the field alone.
    if (cep->AsString() != r.value())
        cep->SetAsString(r.value());
    TFrmCadastro::BtnGravaClick();
}
