/*
 * Builds the record page of the financial-category registration, ties its boxes to columns of the
 * dataset and puts the category checks in front of the base form's save and delete. monta()
 * creates the controls and the dataset handlers; FormCreate() then makes the rules object and sets
 * the statement before handing over to the base. From there on estados() brings the controls in
 * line with the row and the shop's setting after a scroll, a state change or a click on a rule's
 * box. The rules object decides, while this class shows the message and moves the focus.
 */
#include <registrations/cadcategoriafinanceira.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbedit.h>
#include <framework/formulario.h>
#include <registrations/camposligados.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// Read again on each call, so estados() follows the settings row as it stands. Trimmed because a
// padded value such as "S " would otherwise fail the comparison with "S".
QString prsOffCategoria(const TFrmDM &dm)
{
    return Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")).trimmed();
}

bool editandoCategoria(const TClientDataSet &ds)
{
    return ds.State() == dsEdit || ds.State() == dsInsert;
}

} // namespace

// CriaTela() comes last: FormCreate() and estados() use the controls without testing for null, so
// monta() must have created them.
TFrmCadCategoriaFinanceira::TFrmCadCategoriaFinanceira(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCategoriaFinanceira::TFrmCadCategoriaFinanceira(QWidget *aOwner, TFrmDM &dm, bool modal,
                                                       const QString &whereOrigem)
    : TFrmCadastro(aOwner, &dm, modal, QString(), QString(), whereOrigem), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCategoriaFinanceira::~TFrmCadCategoriaFinanceira() = default;

void TFrmCadCategoriaFinanceira::monta()
{
    setObjectName(QStringLiteral("FrmCadCategoriaFinanceira"));
    setWindowTitle(QStringLiteral("Categoria financeira"));
    resize(720, 480);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CATEGORIAFINANCEIRA"));

    auto *raiz = new QVBoxLayout(TabCadastro);
    PnlDados = new QWidget(TabCadastro);
    PnlDados->setObjectName(QStringLiteral("PnlDados"));
    raiz->addWidget(PnlDados);
    raiz->addStretch();
    auto *g = new QGridLayout(PnlDados);
    const auto caixa = [this](const char *nome, const char *campo, const char *texto) {
        return CaixaLigada(PnlDados, CDSCadastro, QLatin1String(nome), QLatin1String(campo), QString::fromUtf8(texto));
    };
    const auto rotulo = [this](const char *nome, const char *texto) {
        auto *l = new QLabel(QString::fromUtf8(texto), PnlDados);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    int linha = 0;
    // The object names matter beyond this method: ValidaGravacao() answers a refusal with
    // DBECodigo, DBENome, DBCPadrao or DBETitulos, and BtnGravaClick() looks the control up by
    // that name.
    DBECodigo = EditorLigado(PnlDados, CDSCadastro, "DBECodigo", "CTF_COD", 5);
    DBECodigo->setMaximumWidth(80);
    g->addWidget(new QLabel(QStringLiteral("Código"), PnlDados), linha, 0);
    g->addWidget(DBECodigo, linha++, 1);
    DBENome = EditorLigado(PnlDados, CDSCadastro, "DBENome", "CTF_NOM", 40, true);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), PnlDados), linha, 0);
    g->addWidget(DBENome, linha++, 1, 1, 3);
    DBEApelido = EditorLigado(PnlDados, CDSCadastro, "DBEApelido", "CTF_APE", 15, true);
    g->addWidget(new QLabel(QStringLiteral("Apelido"), PnlDados), linha, 0);
    g->addWidget(DBEApelido, linha++, 1);

    // This box governs the limit's amount and the three boxes of what counts towards it: estados()
    // enables the four together and LimpaLimite() resets them together.
    DBCLimite = caixa("DBCLimite", "CTF_CKL", "Bloquear total em aberto superior ao limite de crédito de");
    DBELimite = EditorLigado(PnlDados, CDSCadastro, "DBELimite", "CTF_LIM");
    DBELimite->setAlignment(Qt::AlignRight);
    g->addWidget(DBCLimite, linha, 0, 1, 2);
    g->addWidget(DBELimite, linha++, 2);
    LblConsiderar = rotulo("LblConsiderar", "Considerar para o cálculo do limite em aberto");
    g->addWidget(LblConsiderar, linha++, 0, 1, 3);
    DBCReceber = caixa("DBCReceber", "CTF_LCR", "Contas a receber");
    DBCCheques = caixa("DBCCheques", "CTF_LCC", "Cheques");
    DBCConsignado = caixa("DBCConsignado", "CTF_LCVC", "Consignado");
    g->addWidget(DBCReceber, linha, 0);
    g->addWidget(DBCCheques, linha, 1);
    g->addWidget(DBCConsignado, linha++, 2);

    // This box governs the days, the tolerance and the number of titles. Unticking it disables all
    // three but resets only the days.
    DBCDias = caixa("DBCDias", "CTF_CKD", "Bloquear após");
    DBEDias = EditorLigado(PnlDados, CDSCadastro, "DBEDias", "CTF_DIA", 5);
    g->addWidget(DBCDias, linha, 0);
    g->addWidget(DBEDias, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("dias de atraso no contas a receber"), PnlDados), linha++, 2);
    LblTolerancia = rotulo("LblTolerancia", "Bloquear com valor vencido acima de R$");
    DBETolerancia = EditorLigado(PnlDados, CDSCadastro, "DBETolerancia", "CTF_TOL");
    DBETolerancia->setAlignment(Qt::AlignRight);
    g->addWidget(LblTolerancia, linha, 0, 1, 2);
    g->addWidget(DBETolerancia, linha++, 2);
    LblTitulos = rotulo("LblTitulos", "Bloquear com número de títulos vencidos acima de ");
    DBETitulos = EditorLigado(PnlDados, CDSCadastro, "DBETitulos", "CTF_NRO", 5);
    g->addWidget(LblTitulos, linha, 0, 1, 2);
    g->addWidget(DBETitulos, linha++, 2);

    DBCChequeDevolvido = caixa("DBCChequeDevolvido", "CTF_BCS", "Bloquear cheque devolvido");
    // Hidden, yet it must still be created, because estados() uses the pointer without a null
    // test.
    DBCChequeDevolvido->setVisible(false);
    g->addWidget(DBCChequeDevolvido, linha++, 0, 1, 2);
    DBCPadrao = caixa("DBCPadrao", "CTF_PAD", "Categoria padrão");
    g->addWidget(DBCPadrao, linha++, 0, 1, 2);

    // Only the operator's click switches a rule: a row read in sets the boxes without clearing.
    connect(DBCLimite, &QCheckBox::clicked, this, [this] { estados(true); });
    connect(DBCDias, &QCheckBox::clicked, this, [this] { estados(true); });
    // m_regras exists only after FormCreate(), so no row may be inserted before that. When the
    // next code can't be read the message is shown and the row stays without defaults, as
    // NovoRegistro() fetches the code before it fills in anything.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds);
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { estados(false); });
}

void TFrmCadCategoriaFinanceira::FormCreate()
{
    m_regras = std::make_unique<CadCategoriaFinanceiraRules>(m_dm.Conexao());
    SQLCadastro = CadCategoriaFinanceiraRules::SQL(mWhereOrigem);
    // The handler already there is kept and called first; assigning over it alone would drop what
    // it does on a scroll.
    const auto anterior = CDSCadastro->AfterScroll;
    CDSCadastro->AfterScroll = [this, anterior](TClientDataSet &ds) {
        if (anterior)
            anterior(ds);
        estados(false);
    };
    // Starts from all columns hidden and shows just the four listed, so a column added to the
    // table stays out of the grid until it gets a title here.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        const QList<QPair<const char *, const char *>> titulos{{"CTF_COD", "Código"},
                                                               {"CTF_NOM", "Categoria"},
                                                               {"CTF_LIM", "Limite crédito"},
                                                               {"CTF_DIA", "Dias em atraso"}};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(QString::fromUtf8(titulo));
                }
        }
        for (const char *c : {"CTF_LIM", "CTF_TOL"})
            if (TField *f = ds.FindField(QLatin1String(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    // The statement, the rules and the handlers are set before the base runs, so that they are in
    // place for whatever it opens.
    TFrmCadastro::FormCreate();
    estados(false);
}

void TFrmCadCategoriaFinanceira::estados(bool limpa)
{
    const bool propria = prsOffCategoria(m_dm) == QLatin1String("S");
    // A disabled Qt parent keeps its children disabled, so the setEnabled(true) calls below open
    // no field in a shop whose PRS_OFF is not "S".
    PnlDados->setEnabled(propria);
    const bool limite = DBCLimite->isChecked();
    const bool dias = DBCDias->isChecked();
    for (QWidget *w :
         {static_cast<QWidget *>(DBELimite), static_cast<QWidget *>(LblConsiderar), static_cast<QWidget *>(DBCReceber),
          static_cast<QWidget *>(DBCCheques), static_cast<QWidget *>(DBCConsignado)})
        w->setEnabled(limite);
    for (QWidget *w :
         {static_cast<QWidget *>(DBEDias), static_cast<QWidget *>(LblTolerancia), static_cast<QWidget *>(DBETolerancia),
          static_cast<QWidget *>(LblTitulos), static_cast<QWidget *>(DBETitulos)})
        w->setEnabled(dias);
    DBCPadrao->setEnabled(propria);
    DBCChequeDevolvido->setEnabled(propria);
    // Scrolls and state changes pass false and stop here: only a click during an edit or insert
    // may alter the row.
    if (!limpa || !editandoCategoria(*CDSCadastro))
        return;
    // Both rules are looked at whichever box was clicked. With the limit already unticked, a click
    // on the days box writes the limit's cleared values once more, which changes nothing.
    if (!limite)
        CadCategoriaFinanceiraRules::LimpaLimite(*CDSCadastro);
    if (!dias)
        CadCategoriaFinanceiraRules::LimpaDias(*CDSCadastro);
}

void TFrmCadCategoriaFinanceira::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // BtnAlteraClick() leaves this box disabled, so a new category has to open it again.
    DBECodigo->setEnabled(true);
    DBEApelido->setFocus();
}

void TFrmCadCategoriaFinanceira::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    // Customers refer to a category by its code (CLI_CTF), so the code of an existing one can't be
    // retyped.
    DBECodigo->setEnabled(false);
    DBEApelido->setFocus();
}

void TFrmCadCategoriaFinanceira::BtnGravaClick()
{
    if (!editandoCategoria(*CDSCadastro))
        return;
    QString foco;
    Result<> ok;
    try {
        // The insert flag turns on the duplicate-code check, which would find the row itself
        // during an edit.
        ok = m_regras->ValidaGravacao(*CDSCadastro, CDSCadastro->State() == dsInsert, &foco);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!ok) {
        Messages::information(ok.message());
        // Each refusal of ValidaGravacao() fills in foco, so the lookup gets a real control name.
        if (auto *w = findChild<QWidget *>(foco))
            w->setFocus();
        return;
    }
    // Taken before the save, because the list is reopened afterwards and the current row is lost
    // with it.
    const int codigo = CDSCadastro->FieldByName(QStringLiteral("CTF_COD"))->AsInteger();
    TFrmCadastro::BtnGravaClick();
    // Still editing means that the save did not go through: the list is left as it is and the
    // typed values stay on the page.
    if (CDSCadastro->State() != dsBrowse)
        return;
    DBECodigo->setEnabled(true);
    AbreLista(SQLCadastro);
    // Puts the grid back on the category just saved; the reopened list does not remember the
    // position.
    CDSCadastro->Locate(QStringLiteral("CTF_COD"), codigo);
}

void TFrmCadCategoriaFinanceira::BtnExcluiClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    Result<> ok;
    try {
        // The check reads the current row, hence the test above for a closed or empty list. A
        // refusal or a database error ends here, before the base deletes anything.
        ok = m_regras->ValidaExclusao(*CDSCadastro);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (!ok) {
        Messages::information(ok.message());
        return;
    }
    TFrmCadastro::BtnExcluiClick();
}

void RegistraTelaCadCategoriaFinanceira(TFrmDM &dm)
{
    // The factory holds dm by reference and uses it for each screen it makes, so dm must outlive
    // the registration.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadCategoriaFinanceira"),
                                  &TFrmCadCategoriaFinanceira::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadCategoriaFinanceira(owner, dm, parametro);
                                  });
}
