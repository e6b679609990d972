/*
 * Edits the discount caps of a single payment condition and method, both fixed by the parameter
 * object received at construction. That parameter is copied into m_limite, which then supplies the
 * window title, the list's filter and the keys of each new record. The dataset events are hooked
 * up while the widgets are built, and FormCreate hands over statement and parameters before the
 * base class carries on. Saving goes through the rules class first and reaches the base only when
 * nothing is refused.
 */
#include <registrations/cadcondicaopagtolimitedes.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <registrations/camposligados.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TFrmCadCondicaoPagtoLimiteDes::TFrmCadCondicaoPagtoLimiteDes(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // A null parameter or one of another type leaves m_limite with its default values. The copy
    // has to precede monta(), which already reads the description for the title.
    if (const auto *p = dynamic_cast<const TParametroLimite *>(parametro))
        m_limite = *p;
    monta();
    CriaTela();
}

TFrmCadCondicaoPagtoLimiteDes::~TFrmCadCondicaoPagtoLimiteDes() = default;

void TFrmCadCondicaoPagtoLimiteDes::monta()
{
    setObjectName(QStringLiteral("FrmCadCondicaoPagtoLimiteDes"));
    const QString titulo = CadCondicaoPagtoLimiteDesRules::Titulo(m_limite.FCondicaoDesc);
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Limite da condição") : titulo);
    resize(560, 400);
    // Created before the OnNewRecord handler below is installed, since that handler calls through
    // m_regras.
    m_regras = std::make_unique<CadCondicaoPagtoLimiteDesRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CONDICAOPAGTOLIMITEDESC"));

    auto *form = new QFormLayout(TabCadastro);
    DBEValor = EditorLigado(TabCadastro, CDSCadastro, "DBEValor", "CLD_VLR");
    DBEValor->setAlignment(Qt::AlignRight);
    DBEValor->setMaximumWidth(130);
    form->addRow(QStringLiteral("Acima de"), DBEValor);
    DBEPercentual = EditorLigado(TabCadastro, CDSCadastro, "DBEPercentual", "CLD_PER");
    DBEPercentual->setAlignment(Qt::AlignRight);
    DBEPercentual->setMaximumWidth(90);
    form->addRow(QStringLiteral("limite máximo de desconto de"), DBEPercentual);
    // The field stores V or A while the combo shows the words.
    DBCPauta = ComboLigado(
        TabCadastro, CDSCadastro, QStringLiteral("DBCPauta"), QStringLiteral("CLD_TIP"),
        {{QStringLiteral("V"), QStringLiteral("Varejo")}, {QStringLiteral("A"), QStringLiteral("Atacado")}});
    form->addRow(QStringLiteral("Pauta"), DBCPauta);

    // A failure while fetching the next code is reported in a box here instead of travelling out
    // of the dataset event. The code is fetched before any field is set, so in that case the
    // record's key fields are not filled.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds, m_limite);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Field settings are applied after each opening, when the fields exist. Everything is hidden
    // first and only the listed columns are shown again, so a column added to the table stays out
    // of the grid until it gets a title here.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{
            {"CLD_VLR", "Acima de"}, {"CLD_PER", "Percentual"}, {"FORMAS", "Forma de pagamento"}, {"PAUTA", "Pauta"}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        for (const char *c : {"CLD_VLR", "CLD_PER"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
        // FORMAS and PAUTA carry no data of their own; their text is worked out from CLD_FLJ and
        // CLD_TIP of the dataset's current row. A row with CLD_FLJ 3 and CLD_TIP V shows "3 -
        // Cartão" and "Varejo". The handlers hold the dataset by reference, so they must not
        // outlive it.
        if (TField *f = ds.FindField(QStringLiteral("FORMAS")))
            f->OnGetText = [&ds](const TField &, bool) {
                return CadCondicaoPagtoLimiteDesRules::TextoForma(
                    ds.FieldByName(QStringLiteral("CLD_FLJ"))->AsInteger());
            };
        if (TField *f = ds.FindField(QStringLiteral("PAUTA")))
            f->OnGetText = [&ds](const TField &, bool) {
                return CadCondicaoPagtoLimiteDesRules::TextoPauta(
                    ds.FieldByName(QStringLiteral("CLD_TIP"))->AsString());
            };
    };
}

// Statement and parameters are set before the base FormCreate, so the base finds them ready. The
// names CDP and FLJ must match the :CDP and :FLJ markers in SQLLista.
void TFrmCadCondicaoPagtoLimiteDes::FormCreate()
{
    // Anything but S in PRS_OFF, a blank included, hides the button panel.
    const bool proprio =
        Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")).trimmed() == QLatin1String("S");
    PnlBotao->setVisible(proprio);
    SQLCadastro = CadCondicaoPagtoLimiteDesRules::SQLLista(m_limite.FPauta);
    CDSCadastro->SetParam(QStringLiteral("CDP"), m_limite.FCondicao);
    CDSCadastro->SetParam(QStringLiteral("FLJ"), m_limite.FFormaLoja);
    TFrmCadastro::FormCreate();
}

void TFrmCadCondicaoPagtoLimiteDes::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // Focus is set after the base handler, so entry starts at the amount whatever the base did
    // with it.
    DBEValor->setFocus();
}

void TFrmCadCondicaoPagtoLimiteDes::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBEValor->setFocus();
}

// Does nothing unless a record is being edited or inserted. On a refusal the base handler is not
// called, so the record stays open for correction.
void TFrmCadCondicaoPagtoLimiteDes::BtnGravaClick()
{
    if (CDSCadastro->State() != dsEdit && CDSCadastro->State() != dsInsert)
        return;
    // Both editors are validated before the check, which reads the dataset fields and not the text
    // in the editors.
    DBEValor->ValidaEdicao();
    DBEPercentual->ValidaEdicao();
    const Recusa r = CadCondicaoPagtoLimiteDesRules::VerificaGravacao(
        CDSCadastro->FieldByName(QStringLiteral("CLD_VLR"))->AsCurrency(),
        CDSCadastro->FieldByName(QStringLiteral("CLD_PER"))->AsCurrency());
    if (r) {
        Messages::information(r->texto);
        // The refusal names its editor by object name, so the names given in monta() must stay
        // equal to those used in the rules; an unknown name just leaves the focus where it is.
        if (auto *w = findChild<QWidget *>(r->foco))
            w->setFocus();
        return;
    }
    TFrmCadastro::BtnGravaClick();
}

// Makes the screen creatable by its class name, with the parameter passed on to the constructor.
// The factory keeps dm by reference, so dm must live as long as the registration is used.
void RegistraTelaCadCondicaoPagtoLimiteDes(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadCondicaoPagtoLimiteDes"),
                                  &TFrmCadCondicaoPagtoLimiteDes::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadCondicaoPagtoLimiteDes(owner, dm, parametro);
                                  });
}
