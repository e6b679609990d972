/*
 * Edits one tax table record: federal rates, ICMS rows per destination state, and fiscal benefits.
 * The two detail datasets follow CDSCadastro through TPC_COD, TributacaoRules decides values and
 * which fields are open, and atualizaLinhas repaints the controls from the current row. The
 * situation and modality combos are not bound to data: their handlers write to the row and
 * atualizaLinhas reads it back, with m_atualizando breaking the loop. m_procurando silences the
 * field checks while a box or picker holds the focus. Pending detail rows must pass
 * AceitaLinhaEstadual and AceitaBeneficio before the record is saved.
 */
#include <registrations/tributacao.h>

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sqlquery.h>
#include <core/validators.h>
#include <framework/cadastro.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <framework/parametro.h>
#include <registrations/camposligados.h>
#include <registrations/cadestado.h>
#include <registrations/fiscalcodes.h>
#include <registrations/tributacao_rules.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The columns of the three lines S, N and E.
struct ColunasLinha {
    // Each entry of kColunas is filled by position, and since all members have the same type the
    // compiler cannot notice two swapped names.
    const char *situacao, *aliquota, *reducao, *diferimento, *modalidade, *aliquotaSt, *mva, *valorSt;
};
// The index 0, 1, 2 for S, N, E is shared by this table, the arrays after it and the lines of each
// tab, so their order must change together or not at all.
const ColunasLinha kColunas[3] = {
    {"TRU_SST", "TRU_SAL", "TRU_SRE", "TRU_SAD", "TRU_MSC", "TRU_SAS", "TRU_SMV", "TRU_SVS"},
    {"TRU_NST", "TRU_NAL", "TRU_NRE", "TRU_NAD", "TRU_MSN", "TRU_NAS", "TRU_NMV", "TRU_NVS"},
    {"TRU_EST", "TRU_EAL", "TRU_ERE", "TRU_EAD", "TRU_MEN", "TRU_EAS", "TRU_EMV", "TRU_EVS"},
};
const char *const kInformacoes[3] = {"TRU_STF", "TRU_NTF", "TRU_ETF"};
const char *const kBotoesInformacao[3] = {"IMBotaoSaidaContribuinte", "IMBotaoSaidaNaoContribuinte", "IMBotaoEntrada"};
const char *const kLetras[3] = {"S", "N", "E"};
const char *const kTitulosLinha[3] = {"Saída Contrib.", "Saída não Cont.", "Entrada"};

// The first text is the code stored in the row, the second its label. atualizaLinhas looks the
// item up by code, so the code must be spelled exactly as in the column.
const char *const kCst[][2] = {
    {"00", "00 - Tributada integralmente"},
    {"10", "10 - Tributada com cobrança de ICMS por ST"},
    {"20", "20 - Com redução da base de cálculo"},
    {"30", "30 - Isenta ou não trib. e com cob. de ICMS por ST"},
    {"40", "40 - Isenta"},
    {"41", "41 - Não tributada"},
    {"50", "50 - Suspensão"},
    {"51", "51 - Diferimento"},
    {"60", "60 - Cobrado anteriormente por ST"},
    {"70", "70 - Com red. da base de cálc. e cob. do ICMS por ST"},
    {"90", "90 - Outras"},
};
const char *const kCsosn[][2] = {
    {"101", "101 - Tributada pelo Simples Nacional com permissão de crédito"},
    {"102", "102 - Tributada pelo Simples Nacional sem permissão de crédito"},
    {"103", "103 - Isenção do ICMS  no Simples Nacional para faixa de receita bruta"},
    {"201", "201 - Trib. pelo Simples Nac. com permissão de créd. e com cobrança do ICMS por ST"},
    {"202", "202 - Trib. pelo Simples Nac. sem permissão de créd. e com cobrança do ICMS por ST"},
    {"203", "203 - Isenção do ICMS nos Simples Nac. para faixa de receita bruta e com cob. do ICMS por ST"},
    {"300", "300 - Imune"},
    {"400", "400 - Não tributada pelo Simples Nacional"},
    {"500", "500 - ICMS cobrado anteriormente por ST(substituído) ou por antecipação"},
    {"900", "900 - Outros"},
};
// Code "6" has a blank label and stands for no choice: leLinha gives it for an empty column, and a
// new state row starts with it.
const char *const kModalidades[][2] = {
    {"0", "Preço Tab. ou Máx. Sugerido"}, {"1", "Lista Negativa (Valor)"}, {"2", "Lista Positiva (Valor)"},
    {"3", "Lista Neutra (Valor)"},       {"4", "Margem Valor Agregado (%)"}, {"5", "Pauta (Valor)"},
    {"6", ""},
};

TDBEdit *editorTributacao(QWidget *pai, TClientDataSet *ds, const QString &nome, const char *campo)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(nome);
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    return e;
}

// The number of rows is deduced from the table, so a code can be added to a table without touching
// a count. The code travels as item data and is what the handlers read back.
template <size_t N>
QComboBox *combo(QWidget *pai, const QString &nome, const char *const (&itens)[N][2])
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    for (const auto &i : itens)
        c->addItem(QString::fromUtf8(i[1]), QLatin1String(i[0]));
    return c;
}

QList<QPair<QString, QString>> itensPisCofins(bool entrada)
{
    QList<QPair<QString, QString>> itens;
    for (const CodigoDescrito &c : TributacaoRules::SituacoesPisCofins(entrada))
        itens.append({c.codigo, c.descricao});
    return itens;
}

QToolButton *botaoPicker(QWidget *pai, const QString &nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    // Without a focus policy a click leaves the focus in the editor beside the button, so the
    // editor's own check does not run and open a second picker first.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The CNPJ without its mask; the letters of an alphanumeric CNPJ stay.
QString semMascaraCnpj(const QString &texto)
{
    // Letters are kept and raised to upper case, all else is dropped: "ab.12/3" becomes "AB123".
    QString r;
    for (const QChar c : texto)
        if (c.isLetterOrNumber())
            r += c.toUpper();
    return r;
}

// Tells whether a detail dataset can take a value at once; the form's emEdicao() asks the same of
// the main record. The handlers need both, since a detail row may be at rest while the record is
// being edited.
bool emEdicaoDs(const TClientDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

Currency valorDe(const TClientDataSet &ds, const char *campo)
{
    return Currency::fromVariant(ds.FieldByName(QLatin1String(campo))->Value());
}

} // namespace

TFrmCadTributacao::TFrmCadTributacao(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // monta creates the datasets, tabs and button panels that FormCreate relies on, so it comes
    // first in both constructors.
    monta();
    CriaTela();
}

TFrmCadTributacao::TFrmCadTributacao(QWidget *aOwner, TFrmDM &dm, bool modal) : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

// The detail datasets are children of the form and are deleted only after this body, when the
// providers held by the form are already gone. They are detached here, while CDSCadastro still
// exists, so that they stop following it.
TFrmCadTributacao::~TFrmCadTributacao()
{
    if (CDSEstadual)
        CDSEstadual->SetMasterSource(nullptr, {}, {});
    if (CDSBeneficio)
        CDSBeneficio->SetMasterSource(nullptr, {}, {});
}

// The order matters: CDSEstadual must exist before montaAba binds editors to it, and the benefit
// controls must exist before the signals are connected, because atualizaLinhas touches all of
// them.
void TFrmCadTributacao::monta()
{
    setObjectName(QStringLiteral("FrmCadTributacao"));
    setWindowTitle(QString::fromUtf8("Tabela de tributação"));
    resize(1100, 680);
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("TRIBUTACAO"));
    {
        const Propriedades p(m_dm.QryPropriedade());
        // Shop state and regime are read once and kept for the life of the form. Regime "3"
        // selects the normal tab and the CST rules; any other value selects the simples tab and
        // the CSOSN rules.
        mEstadoLoja = p.texto(QStringLiteral("MUN_EST")).trimmed().toUpper();
        mRegime = TributacaoRules::Regime(m_dm.Conexao(), p.texto(QStringLiteral("FIL_INF")));
    }

    auto *raiz = new QVBoxLayout(TabCadastro);
    PagTributacao = new QTabWidget(TabCadastro);
    PagTributacao->setObjectName(QStringLiteral("PagTributacao"));
    raiz->addWidget(PagTributacao);

    TabFederal = new QWidget(PagTributacao);
    TabFederal->setObjectName(QStringLiteral("TabFederal"));
    PagTributacao->addTab(TabFederal, QString::fromUtf8("Tributação federal"));
    auto *layFederal = new QVBoxLayout(TabFederal);
    PnlFederal = new QWidget(TabFederal);
    PnlFederal->setObjectName(QStringLiteral("PnlFederal"));
    layFederal->addWidget(PnlFederal);
    layFederal->addStretch(1);
    auto *form = new QFormLayout(PnlFederal);
    DBECodigo = editorTributacao(PnlFederal, CDSCadastro, QStringLiteral("DBECodigo"), "TPC_COD");
    form->addRow(QString::fromUtf8("Código"), DBECodigo);
    DBEDescricao = editorTributacao(PnlFederal, CDSCadastro, QStringLiteral("DBEDescricao"), "TPC_DES");
    DBEDescricao->setMaxLength(30);
    form->addRow(QString::fromUtf8("Descrição"), DBEDescricao);
    connect(DBEDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText does not emit textEdited, so it is emitted by hand for the other listeners to
        // get the upper-case text. That calls this handler again, which then finds nothing to
        // change and ends.
        if (t != t.toUpper())
            DBEDescricao->setText(t.toUpper()), emit DBEDescricao->textEdited(DBEDescricao->text());
    });
    CBSituacaoPisSaida = ComboLigado(PnlFederal, CDSCadastro, QStringLiteral("CBSituacaoPisSaida"), QStringLiteral("TPC_STP"), itensPisCofins(false));
    CBSituacaoCofinsSaida = ComboLigado(PnlFederal, CDSCadastro, QStringLiteral("CBSituacaoCofinsSaida"), QStringLiteral("TPC_STC"), itensPisCofins(false));
    CBSituacaoPisEntrada = ComboLigado(PnlFederal, CDSCadastro, QStringLiteral("CBSituacaoPisEntrada"), QStringLiteral("TPC_ETP"), itensPisCofins(true));
    CBSituacaoCofinsEntrada = ComboLigado(PnlFederal, CDSCadastro, QStringLiteral("CBSituacaoCofinsEntrada"), QStringLiteral("TPC_ETC"), itensPisCofins(true));
    // Every rate made here also enters EdtAliquotasFederais, the list aliquotasFederaisValidas
    // walks on saving. A rate editor built in another way would miss that check.
    auto aliquota = [this](const char *campo) {
        TDBEdit *e = editorTributacao(PnlFederal, CDSCadastro, QStringLiteral("DBE") + QLatin1String(campo), campo);
        EdtAliquotasFederais << e;
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (m_procurando || !emEdicao() || !e->Field())
                return;
            if (const Recusa r = TributacaoRules::ValidaPercentual(e->Field()->AsCurrency())) {
                // The box takes the focus from the editor, which can emit editingFinished again;
                // the flag makes that second call return instead of showing the text twice.
                m_procurando = true;
                Messages::information(r->texto);
                m_procurando = false;
                e->setFocus();
                e->selectAll();
            }
        });
        return e;
    };
    form->addRow(QString::fromUtf8("CST PIS saída"), CBSituacaoPisSaida);
    form->addRow(QString::fromUtf8("% PIS saída"), aliquota("TPC_PIS"));
    form->addRow(QString::fromUtf8("CST COFINS saída"), CBSituacaoCofinsSaida);
    form->addRow(QString::fromUtf8("% COFINS saída"), aliquota("TPC_CFS"));
    form->addRow(QString::fromUtf8("CST PIS entrada"), CBSituacaoPisEntrada);
    form->addRow(QString::fromUtf8("% PIS entrada"), aliquota("TPC_PIE"));
    form->addRow(QString::fromUtf8("CST COFINS entrada"), CBSituacaoCofinsEntrada);
    form->addRow(QString::fromUtf8("% COFINS entrada"), aliquota("TPC_CFE"));
    form->addRow(QString::fromUtf8("% PIS saída (Lucro Real)"), aliquota("TPC_PISLR"));
    form->addRow(QString::fromUtf8("% PIS entrada (Lucro Real)"), aliquota("TPC_PIELR"));
    form->addRow(QString::fromUtf8("% COFINS saída (Lucro Real)"), aliquota("TPC_CFSLR"));
    form->addRow(QString::fromUtf8("% COFINS entrada (Lucro Real)"), aliquota("TPC_CFELR"));
    form->addRow(QString(), CaixaLigada(PnlFederal, CDSCadastro, QStringLiteral("ChkDeduzIcms"), QStringLiteral("TPC_DIB"),
                                       QString::fromUtf8("Deduzir o valor do ICMS da base PIS/COFINS")));

    // If the next code cannot be obtained, the error is shown and the remaining defaults are still
    // set, so the new record opens with no code from here but with its situations, zero rates and
    // the "N" for the deduction.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            TSQLQuery q(m_dm.Conexao());
            QVariant v;
            MaxCodigo(QStringLiteral("TRIBUTACAO"), QStringLiteral("TPC_COD"), q, v, true);
            ds.FieldByName(QStringLiteral("TPC_COD"))->SetAsInteger(v.toInt());
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
        for (const char *c : {"TPC_STP", "TPC_STC", "TPC_ETP", "TPC_ETC"})
            ds.FieldByName(QLatin1String(c))->SetAsString(QStringLiteral("99"));
        for (const char *c : {"TPC_PIS", "TPC_CFS", "TPC_PIE", "TPC_CFE", "TPC_PISLR", "TPC_PIELR", "TPC_CFSLR", "TPC_CFELR"})
            ds.FieldByName(QLatin1String(c))->SetValue(QVariant::fromValue(Currency()));
        ds.FieldByName(QStringLiteral("TPC_DIB"))->SetAsString(QStringLiteral("N"));
    };

    // The state rows of the record, of this regime only: the other regime's rows stay untouched.
    CDSEstadual = new TClientDataSet(this);
    CDSEstadual->setObjectName(QStringLiteral("CDSEstadual"));
    {
        // The shop's state name is joined through a fixed parameter and so is the same in every
        // row, while the destination's name follows TRU_DES. Both joins are outer, so a row whose
        // state is not in ESTADO still appears.
        m_dspEstadual = std::make_unique<TDataSetProvider>(
            m_dm.Conexao(),
            QStringLiteral(
                "select TRIBUTACAOUF.*, ESTORI.EST_NOM as EST_ORI, ESTDES.EST_NOM as EST_DES  from TRIBUTACAOUF "
                " left outer join ESTADO ESTORI on ESTORI.EST_SIG = :UFLOJA "
                " left outer join ESTADO ESTDES on ESTDES.EST_SIG = TRU_DES "
                " where TRU_TRI = :TPC_COD and TRU_REG = :REGIME"));
        // The select reads three tables, so the one to be written is named here.
        m_dspEstadual->SetTableName(QStringLiteral("TRIBUTACAOUF"));
        CDSEstadual->SetProvider(m_dspEstadual.get());
        // These two values stay fixed and are set before FormCreate opens the dataset; TPC_COD is
        // left to the master link below.
        CDSEstadual->SetParam(QStringLiteral("UFLOJA"), mEstadoLoja);
        CDSEstadual->SetParam(QStringLiteral("REGIME"), mRegime);
    }
    CDSEstadual->SetMasterSource(CDSCadastro, QStringLiteral("TPC_COD"), QStringLiteral("TRU_TRI"));

    // Both tabs are built although only one is offered, because FormCreate handles the button
    // panels of both. The other one stays outside PagTributacao and hidden.
    montaAba(AbaNormal, true);
    montaAba(AbaSimples, false);
    // Only the regime's own tab is offered.
    PagTributacao->addTab(mRegime == QLatin1String("3") ? AbaNormal.tab : AbaSimples.tab,
                          mRegime == QLatin1String("3") ? QString::fromUtf8("Tributação estadual - Regime normal")
                                                        : QString::fromUtf8("Tributação estadual - Regime simples nacional"));
    (mRegime == QLatin1String("3") ? AbaSimples.tab : AbaNormal.tab)->setVisible(false);
    montaBeneficio();

    // A move to another row, a change of data and a change of state all lead to the same full
    // repaint, since which fields are open depends on all three.
    connect(CDSEstadual, &TClientDataSet::currentChanged, this, [this] { atualizaLinhas(); });
    connect(CDSEstadual, &TClientDataSet::dataSetChanged, this, [this] { atualizaLinhas(); });
    connect(CDSEstadual, &TClientDataSet::stateChanged, this, [this] { atualizaLinhas(); });
    connect(CDSCadastro, &TClientDataSet::stateChanged, this, [this] { atualizaLinhas(); });
    connect(PagTributacao, &QTabWidget::currentChanged, this, [this] {
        // Changing page first settles the pending state row. If it is refused, its message is
        // already shown and nothing more is done for the new page.
        if (!AceitaLinhaEstadual())
            return;
        if (CDSEstadual->Active())
            CDSEstadual->Last();
        // On arriving at the state tab with the record in edit, the last row is put in edit as
        // well, so the user can choose a situation at once. An open insert or edit is left alone.
        if (emEdicao() && CDSEstadual->Active() && !CDSEstadual->IsEmpty() && CDSEstadual->State() == dsBrowse
            && PagTributacao->currentWidget() == abaDoRegime().tab) {
            CDSEstadual->Edit();
            abaDoRegime().linhas[0].situacao->setFocus();
        }
    });
    // The row's checks run when the focus leaves its grid and panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *depois) {
        // Counts as leaving only when the focus lands on another widget of this window.
        // isAncestorOf is false for other windows, so a message box, a picker or a switch to
        // another program does not start the checks.
        Aba &a = abaDoRegime();
        auto dentro = [&a](QWidget *w) { return w && (a.painel->isAncestorOf(w) || w == a.grid || a.grid->isAncestorOf(w)); };
        if (dentro(antes) && !dentro(depois) && depois && isAncestorOf(depois))
            if (!AceitaLinhaEstadual())
                if (QWidget *w = antes)
                    w->setFocus();
        auto noBeneficio = [this](QWidget *w) { return w && (PnlBeneficio->isAncestorOf(w) || w == DBGBeneficio || DBGBeneficio->isAncestorOf(w)); };
        // Here the flag is needed because the benefit handlers open pickers and move the focus
        // themselves, and the half-filled row must not be judged meanwhile.
        if (!m_procurando && noBeneficio(antes) && !noBeneficio(depois) && depois && isAncestorOf(depois))
            AceitaBeneficio();
    });
}

void TFrmCadTributacao::montaBeneficio()
{
    CDSBeneficio = new TClientDataSet(this);
    CDSBeneficio->setObjectName(QStringLiteral("CDSBeneficio"));
    {
        m_dspBeneficio = std::make_unique<TDataSetProvider>(
            m_dm.Conexao(), QStringLiteral("select TRIBUTACAOBENEFICIO.*, TIF_DES from TRIBUTACAOBENEFICIO "
                                           " left outer join TABINFOFISCAL on TIF_COD = TBF_TIF "
                                           " where TBF_TRI = :TPC_COD"));
        m_dspBeneficio->SetTableName(QStringLiteral("TRIBUTACAOBENEFICIO"));
        CDSBeneficio->SetProvider(m_dspBeneficio.get());
    }
    CDSBeneficio->SetMasterSource(CDSCadastro, QStringLiteral("TPC_COD"), QStringLiteral("TBF_TRI"));
    // Done after each opening, when the fields exist. TIF_DES comes from the joined table and gets
    // no provider flags, which keeps it out of what is written to TRIBUTACAOBENEFICIO.
    CDSBeneficio->AfterOpen = [](TClientDataSet &ds) {
        if (TField *f = ds.FindField(QStringLiteral("TIF_DES")))
            f->SetProviderFlags(0);
        if (TField *f = ds.FindField(QStringLiteral("TBF_INF")))
            f->SetEditMask(QStringLiteral("99.999.999/9999-99;0; "));
    };

    TabBeneficio = new QWidget(PagTributacao);
    TabBeneficio->setObjectName(QStringLiteral("TabBeneficio"));
    PagTributacao->addTab(TabBeneficio, QString::fromUtf8("Benefício fiscal"));
    auto *lay = new QVBoxLayout(TabBeneficio);
    auto *aviso = new QLabel(QString::fromUtf8("ATENÇÂO: Essa informação será prestada apenas nas operações tributadas pelo ICMS "
                                               "e que não tenham regra própria para o estado de destino."),
                             TabBeneficio);
    aviso->setWordWrap(true);
    lay->addWidget(aviso);
    DBGBeneficio = new TDBGrid(TabBeneficio);
    DBGBeneficio->setObjectName(QStringLiteral("DBGBeneficio"));
    DBGBeneficio->SetDataSource(CDSBeneficio);
    TColumn cCnpj, cInf, cDes;
    cCnpj.FieldName = QStringLiteral("TBF_INF");
    cCnpj.Title = QStringLiteral("CNPJ");
    cInf.FieldName = QStringLiteral("TBF_TIF");
    cInf.Title = QString::fromUtf8("Informação");
    cDes.FieldName = QStringLiteral("TIF_DES");
    cDes.Title = QString::fromUtf8("Descrição");
    DBGBeneficio->SetColumns({cCnpj, cInf, cDes});
    lay->addWidget(DBGBeneficio, 1);
    PnlBeneficio = new QWidget(TabBeneficio);
    PnlBeneficio->setObjectName(QStringLiteral("PnlBeneficio"));
    auto *lp = new QHBoxLayout(PnlBeneficio);
    lp->addWidget(new QLabel(QStringLiteral("CNPJ"), PnlBeneficio));
    DBECnpjBeneficio = editorTributacao(PnlBeneficio, CDSBeneficio, QStringLiteral("DBECnpjBeneficio"), "TBF_INF");
    lp->addWidget(DBECnpjBeneficio);
    IMBotaoFilial = botaoPicker(PnlBeneficio, QStringLiteral("IMBotaoFilial"));
    lp->addWidget(IMBotaoFilial);
    lp->addWidget(new QLabel(QString::fromUtf8("Informação fiscal"), PnlBeneficio));
    DBEInformacaoBeneficio = editorTributacao(PnlBeneficio, CDSBeneficio, QStringLiteral("DBEInformacaoBeneficio"), "TBF_TIF");
    lp->addWidget(DBEInformacaoBeneficio);
    IMBotaoInformacaoBeneficio = botaoPicker(PnlBeneficio, QStringLiteral("IMBotaoInformacaoBeneficio"));
    lp->addWidget(IMBotaoInformacaoBeneficio);
    lp->addStretch(1);
    lay->addWidget(PnlBeneficio);
    PnlBotaoBeneficio = new QWidget(TabBeneficio);
    auto *lb = new QHBoxLayout(PnlBotaoBeneficio);
    BtnIncluiBeneficio = new QPushButton(QStringLiteral("F2-Inclui"), PnlBotaoBeneficio);
    BtnIncluiBeneficio->setObjectName(QStringLiteral("BtnIncluiBeneficio"));
    BtnExcluiBeneficio = new QPushButton(QStringLiteral("F4-Exclui"), PnlBotaoBeneficio);
    BtnExcluiBeneficio->setObjectName(QStringLiteral("BtnExcluiBeneficio"));
    lb->addWidget(BtnIncluiBeneficio);
    lb->addWidget(BtnExcluiBeneficio);
    lb->addStretch(1);
    lay->addWidget(PnlBotaoBeneficio);
    connect(BtnIncluiBeneficio, &QPushButton::clicked, this, &TFrmCadTributacao::BtnIncluiBeneficioClick);
    connect(BtnExcluiBeneficio, &QPushButton::clicked, this, &TFrmCadTributacao::BtnExcluiBeneficioClick);
    connect(DBECnpjBeneficio, &QLineEdit::editingFinished, this, &TFrmCadTributacao::cnpjBeneficioDeixado);
    connect(DBEInformacaoBeneficio, &QLineEdit::editingFinished, this, &TFrmCadTributacao::informacaoBeneficioDeixada);
    connect(IMBotaoFilial, &QToolButton::clicked, this, &TFrmCadTributacao::escolheFilial);
    connect(IMBotaoInformacaoBeneficio, &QToolButton::clicked, this, [this] {
        // The picker opens only while the record is in edit and there is a benefit row to receive
        // the code.
        if (!emEdicao() || !CDSBeneficio->Active() || CDSBeneficio->IsEmpty())
            return;
        // Zero means the picker was left without a choice; the row is then not touched and the
        // focus goes to the editor.
        if (const int codigo = escolheInformacao(false)) {
            if (!emEdicaoDs(*CDSBeneficio))
                CDSBeneficio->Edit();
            CDSBeneficio->FieldByName(QStringLiteral("TBF_TIF"))->SetAsInteger(codigo);
        } else {
            DBEInformacaoBeneficio->setFocus();
        }
    });
    connect(CDSBeneficio, &TClientDataSet::stateChanged, this, [this] { atualizaLinhas(); });
    connect(CDSBeneficio, &TClientDataSet::dataSetChanged, this, [this] { atualizaLinhas(); });
}

// Builds either tab from the same code. The simples tab takes the CSOSN list, hides the deferral
// and has no fiscal information or extra options, so code working on both tabs must test those
// pointers, as informacaoDeixada does. Object names end in the suffix, which keeps the two tabs'
// controls apart.
void TFrmCadTributacao::montaAba(Aba &aba, bool normal)
{
    const QString sufixo = normal ? QStringLiteral("Normal") : QStringLiteral("Simples");
    aba.tab = new QWidget(PagTributacao);
    aba.tab->setObjectName(QStringLiteral("Tab") + sufixo);
    auto *lay = new QHBoxLayout(aba.tab);
    auto *esquerda = new QVBoxLayout;
    lay->addLayout(esquerda, 1);
    aba.grid = new TDBGrid(aba.tab);
    aba.grid->setObjectName(QStringLiteral("DBGEstado") + sufixo);
    aba.grid->SetDataSource(CDSEstadual);
    TColumn cDes, cNome;
    cDes.FieldName = QStringLiteral("TRU_DES");
    cDes.Title = QStringLiteral("UF");
    cNome.FieldName = QStringLiteral("EST_DES");
    cNome.Title = QStringLiteral("Destino");
    aba.grid->SetColumns({cDes, cNome});
    esquerda->addWidget(aba.grid);
    aba.botoes = new QWidget(aba.tab);
    auto *lb = new QHBoxLayout(aba.botoes);
    aba.inclui = new QPushButton(QStringLiteral("F2-Inclui"), aba.botoes);
    aba.inclui->setObjectName(QStringLiteral("BtnIncluiEstado") + sufixo);
    aba.exclui = new QPushButton(QStringLiteral("F4-Exclui"), aba.botoes);
    aba.exclui->setObjectName(QStringLiteral("BtnExcluiEstado") + sufixo);
    lb->addWidget(aba.inclui);
    lb->addWidget(aba.exclui);
    esquerda->addWidget(aba.botoes);
    connect(aba.inclui, &QPushButton::clicked, this, &TFrmCadTributacao::BtnIncluiEstadoClick);
    connect(aba.exclui, &QPushButton::clicked, this, &TFrmCadTributacao::BtnExcluiEstadoClick);

    aba.painel = new QWidget(aba.tab);
    aba.painel->setObjectName(QStringLiteral("PnlEstado") + sufixo);
    lay->addWidget(aba.painel, 4);
    auto *g = new QGridLayout(aba.painel);
    const char *const titulos[] = {"Situação tributária", "% ICMS", "% Red.", "% Dif.", "Modalidade", "% ST", "% MVA", "Vlr unitário"};
    // Index 3 is the deferral, whose heading is left out of the simples tab. The other headings
    // keep their column, so they stay above their editors.
    for (int c = 0; c < 8; ++c)
        if (normal || c != 3)
            g->addWidget(new QLabel(QString::fromUtf8(titulos[c]), aba.painel), 0, c + 1);
    for (int i = 0; i < 3; ++i) {
        const QString l = QLatin1String(kLetras[i]);
        auto *rotulo = new QLabel(QString::fromUtf8(kTitulosLinha[i]), aba.painel);
        if (i == 1)
            aba.lblNaoContribuinte = rotulo;
        g->addWidget(rotulo, i + 1, 0);
        Linha &ln = aba.linhas[i];
        ln.situacao = normal ? combo(aba.painel, QStringLiteral("CBSituacao") + l + sufixo, kCst)
                             : combo(aba.painel, QStringLiteral("CBSituacao") + l + sufixo, kCsosn);
        ln.situacao->setMinimumWidth(260);
        ln.aliquota = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEAliquota") + l + sufixo, kColunas[i].aliquota);
        ln.reducao = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEReducao") + l + sufixo, kColunas[i].reducao);
        ln.diferimento = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEDiferimento") + l + sufixo, kColunas[i].diferimento);
        ln.modalidade = combo(aba.painel, QStringLiteral("CBModalidade") + l + sufixo, kModalidades);
        ln.aliquotaSt = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEAliquotaST") + l + sufixo, kColunas[i].aliquotaSt);
        ln.mva = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEMva") + l + sufixo, kColunas[i].mva);
        ln.valorSt = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEValorST") + l + sufixo, kColunas[i].valorSt);
        QWidget *ws[] = {ln.situacao, ln.aliquota, ln.reducao, ln.diferimento, ln.modalidade, ln.aliquotaSt, ln.mva, ln.valorSt};
        for (int c = 0; c < 8; ++c)
            g->addWidget(ws[c], i + 1, c + 1);
        // The deferral editor is created and placed in both tabs and only hidden in one, so
        // atualizaLinhas can enable or disable it without asking which tab it has.
        ln.diferimento->setVisible(normal);
        // activated comes only from the user's choice, not from setCurrentIndex, so a repaint by
        // atualizaLinhas does not count as a choice and write to the row.
        connect(ln.situacao, &QComboBox::activated, this, [this, i] { situacaoEscolhida(i); });
        // ln refers to an element of the tab structure, not to a local copy, so the structure
        // passed in must live as long as the form's connections do.
        connect(ln.modalidade, &QComboBox::activated, this, [this, i, &ln] {
            if (m_atualizando || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
                return;
            // Taken before Edit for the reason given in situacaoEscolhida: the state change
            // repaints the combo from the row, and the new choice would be lost.
            const QString modalidade = ln.modalidade->currentData().toString();
            if (CDSEstadual->State() == dsBrowse)
                CDSEstadual->Edit();
            CDSEstadual->FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(modalidade);
        });
    }
    g->addWidget(new QLabel(QStringLiteral("Cfop Venda"), aba.painel), 4, 0);
    aba.cfopContribuinte = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBECfopSC") + sufixo, "TRU_CSC");
    aba.cfopNaoContribuinte = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBECfopSN") + sufixo, "TRU_CSN");
    g->addWidget(aba.cfopContribuinte, 4, 1);
    g->addWidget(aba.cfopNaoContribuinte, 4, 2);
    connect(aba.cfopContribuinte, &QLineEdit::editingFinished, this, [this] { cfopDeixado(true); });
    connect(aba.cfopNaoContribuinte, &QLineEdit::editingFinished, this, [this] { cfopDeixado(false); });
    if (normal) {
        g->addWidget(new QLabel(QString::fromUtf8("Inf. fiscal"), aba.painel), 0, 9);
        for (int i = 0; i < 3; ++i) {
            Linha &ln = aba.linhas[i];
            ln.informacao = editorTributacao(aba.painel, CDSEstadual, QStringLiteral("DBEInformacao") + QLatin1String(kLetras[i]) + sufixo,
                                             kInformacoes[i]);
            ln.informacao->setMaximumWidth(70);
            ln.botaoInformacao = botaoPicker(aba.painel, QLatin1String(kBotoesInformacao[i]));
            auto *h = new QHBoxLayout;
            h->addWidget(ln.informacao);
            h->addWidget(ln.botaoInformacao);
            g->addLayout(h, i + 1, 9);
            connect(ln.informacao, &QLineEdit::editingFinished, this, [this, i] { informacaoDeixada(i); });
            connect(ln.botaoInformacao, &QToolButton::clicked, this, [this, i, &ln] {
                if (!emEdicao() || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
                    return;
                // Zero is a cancelled choice: the row stays as it was and the focus returns to the
                // code. After a real choice the focus moves on to the next field.
                if (const int codigo = escolheInformacao(true)) {
                    if (!emEdicaoDs(*CDSEstadual))
                        CDSEstadual->Edit();
                    CDSEstadual->FieldByName(QLatin1String(kInformacoes[i]))->SetAsInteger(codigo);
                    ln.informacao->FocaProximo();
                } else {
                    ln.informacao->setFocus();
                }
            });
        }
        aba.terceiros = CaixaLigada(aba.painel, CDSEstadual, QStringLiteral("ChkTerceiros"), QStringLiteral("TRU_SER"),
                                    QStringLiteral("Somente mercadoria de terceiros"), true);
        aba.consumidorFinal = CaixaLigada(aba.painel, CDSEstadual, QStringLiteral("ChkConsumidorFinal"), QStringLiteral("TRU_SNF"),
                                          QString::fromUtf8("Não aplicar para consumidor final"), true);
        aba.opcao = ComboLigado(aba.painel, CDSEstadual, QStringLiteral("CBOpcao"), QStringLiteral("TRU_SNO"),
                                {{QStringLiteral("N"), QStringLiteral("Aplicar para todos contribuintes")},
                                 {QStringLiteral("S"), QString::fromUtf8("Aplicar somente para contribuinte não optante simples")},
                                 {QStringLiteral("I"), QString::fromUtf8("Aplicar somente para contribuinte com inscrição estadual")}},
                                true);
        g->addWidget(aba.terceiros, 5, 0, 1, 3);
        g->addWidget(new QLabel(QString::fromUtf8("Opção"), aba.painel), 5, 3);
        g->addWidget(aba.opcao, 5, 4, 1, 3);
        g->addWidget(aba.consumidorFinal, 5, 7, 1, 3);
    }
    g->setRowStretch(6, 1);
}

void TFrmCadTributacao::FormCreate()
{
    // Set before the base FormCreate, after which the record set may already be open, as the
    // Active tests below allow for.
    SQLCadastro = QStringLiteral("select * from TRIBUTACAO");
    TFrmCadastro::FormCreate();
    // Unless PRS_OFF is "S", the buttons that add and remove are hidden. FormKeyDown also asks
    // whether the inner button panels are visible, so hiding them switches off F2 and F4 for the
    // rows too.
    const bool local = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_OFF")) == QLatin1String("S");
    PnlBotao->setVisible(local);
    AbaNormal.botoes->setVisible(local);
    AbaSimples.botoes->setVisible(local);
    PnlBotaoBeneficio->setVisible(local);
    // The details depend on the master's current record and are opened only once it is active.
    if (CDSCadastro->Active() && !CDSEstadual->Active())
        CDSEstadual->Open();
    if (CDSCadastro->Active() && !CDSBeneficio->Active())
        CDSBeneficio->Open();
    atualizaLinhas();
}

void TFrmCadTributacao::FormShow()
{
    TFrmCadastro::FormShow();
    PagTributacao->setCurrentWidget(TabFederal);
}

bool TFrmCadTributacao::emEdicao() const
{
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

// Tells whether the current row's destination is the shop's own state, the one case in which the N
// line is open. mEstadoLoja was trimmed and raised in monta, so only the column needs it here:
// with shop "SP", a stored "sp " matches and "RJ" does not. No row counts as false.
bool TFrmCadTributacao::estadoDaLoja() const
{
    return CDSEstadual->Active() && !CDSEstadual->IsEmpty()
        && CDSEstadual->FieldByName(QStringLiteral("TRU_DES"))->AsString().trimmed().toUpper() == mEstadoLoja;
}

// Copies one line of the current row into a plain value for the rules to work on. Nothing is
// written back, so a caller that lets a rule change the copy must store the result itself. It
// needs a current row; the callers test for that before.
LinhaIcms TFrmCadTributacao::leLinha(int i) const
{
    const TClientDataSet &ds = *CDSEstadual;
    LinhaIcms l;
    l.cst = ds.FieldByName(QLatin1String(kColunas[i].situacao))->AsString().trimmed();
    l.aliquota = valorDe(ds, kColunas[i].aliquota);
    l.reducao = valorDe(ds, kColunas[i].reducao);
    l.diferimento = valorDe(ds, kColunas[i].diferimento);
    l.modalidade = ds.FieldByName(QLatin1String(kColunas[i].modalidade))->AsString().trimmed();
    // An empty modality is read as "6", so that the rules and the combo meet a code from the list
    // instead of an empty one.
    if (l.modalidade.isEmpty())
        l.modalidade = QStringLiteral("6");
    l.aliquotaSt = valorDe(ds, kColunas[i].aliquotaSt);
    l.mva = valorDe(ds, kColunas[i].mva);
    l.valorSt = valorDe(ds, kColunas[i].valorSt);
    return l;
}

// Stores the chosen code, lets the regime's rule adjust the line's other values and writes those
// back. It works on the dataset, not on the editors, and ends with a repaint that shows the new
// values and opens or closes the fields.
void TFrmCadTributacao::situacaoEscolhida(int i)
{
    if (m_atualizando || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
        return;
    // Read before the edit starts: the edit repaints the controls from the row.
    const QString codigo = abaDoRegime().linhas[i].situacao->currentData().toString();
    if (CDSEstadual->State() == dsBrowse)
        CDSEstadual->Edit();
    TClientDataSet &ds = *CDSEstadual;
    ds.FieldByName(QLatin1String(kColunas[i].situacao))->SetAsString(codigo);
    // Read after the new code is stored, so the rule sees the new situation together with the old
    // amounts.
    LinhaIcms l = leLinha(i);
    HabilitacaoLinha h;
    // The last argument is true in the places that write the line back to the row. atualizaLinhas
    // passes false and uses only the enabling flags in h.
    if (mRegime == QLatin1String("3"))
        TributacaoRules::AplicaRegraCST(l, h, true);
    else
        TributacaoRules::AplicaRegraCSOSN(l, h, true);
    const std::pair<const char *, Currency> valores[] = {
        {kColunas[i].aliquota, l.aliquota}, {kColunas[i].reducao, l.reducao}, {kColunas[i].diferimento, l.diferimento},
        {kColunas[i].aliquotaSt, l.aliquotaSt}, {kColunas[i].mva, l.mva}, {kColunas[i].valorSt, l.valorSt}};
    // Only amounts the rule has changed are written, which spares a change event for each of the
    // others.
    for (const auto &[campo, v] : valores)
        if (!(valorDe(ds, campo) == v))
            ds.FieldByName(QLatin1String(campo))->SetValue(QVariant::fromValue(v));
    ds.FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(l.modalidade);
    atualizaLinhas();
}

// Brings every control that is not bound to data in line with the datasets and their states. It
// writes to no dataset, so it can be called at any time after monta; a call made while it is
// already running, or while a new row is being filled, returns at once.
void TFrmCadTributacao::atualizaLinhas()
{
    if (m_atualizando)
        return;
    m_atualizando = true;
    const bool ha = CDSEstadual->Active() && !CDSEstadual->IsEmpty();
    const bool edita = emEdicao();
    Aba &a = abaDoRegime();
    a.painel->setEnabled(edita && ha);
    // Adding and removing rows needs the main record in edit or insert, and removing also needs a
    // row to remove.
    a.inclui->setEnabled(CDSCadastro->State() != dsBrowse);
    a.exclui->setEnabled(CDSCadastro->State() != dsBrowse && ha);
    const bool proprio = estadoDaLoja();
    for (int i = 0; i < 3; ++i) {
        Linha &ln = a.linhas[i];
        LinhaIcms l = ha ? leLinha(i) : LinhaIcms();
        // A code outside the tab's list gives -1, which leaves the situation combo with nothing
        // selected.
        const int si = ln.situacao->findData(l.cst);
        ln.situacao->setCurrentIndex(si);
        // A modality that is not found gives -1; the maximum turns it into the first entry so the
        // combo is never without one. An empty column does not come this way, as leLinha has made
        // it "6".
        ln.modalidade->setCurrentIndex(std::max(0, ln.modalidade->findData(l.modalidade)));
        HabilitacaoLinha h;
        // The N line has a rule of its own that also depends on the destination being the shop's
        // state. S and E share the regime's rule, run here only for its flags.
        if (i == 1) {
            h = TributacaoRules::HabilitacaoNaoContribuinte(mRegime, l.cst, proprio);
        } else if (mRegime == QLatin1String("3")) {
            TributacaoRules::AplicaRegraCST(l, h, false);
        } else {
            TributacaoRules::AplicaRegraCSOSN(l, h, false);
        }
        const bool linhaAberta = i != 1 || proprio;
        ln.situacao->setEnabled(linhaAberta);
        ln.aliquota->setEnabled(h.aliquota);
        ln.reducao->setEnabled(h.reducao);
        ln.diferimento->setEnabled(h.diferimento);
        ln.modalidade->setEnabled(h.modalidade);
        ln.aliquotaSt->setEnabled(h.aliquotaSt);
        ln.mva->setEnabled(h.mva);
        ln.valorSt->setEnabled(h.valorSt);
    }
    a.lblNaoContribuinte->setEnabled(proprio);
    a.cfopNaoContribuinte->setEnabled(proprio);
    PnlFederal->setEnabled(edita);
    const bool haBeneficio = CDSBeneficio && CDSBeneficio->Active() && !CDSBeneficio->IsEmpty();
    if (CDSBeneficio) {
        // The state test keeps the panel in view while a benefit is being added, when the row may
        // not count as present yet.
        PnlBeneficio->setVisible(haBeneficio || CDSBeneficio->State() == dsInsert);
        PnlBeneficio->setEnabled(edita && haBeneficio);
        BtnIncluiBeneficio->setEnabled(CDSCadastro->State() != dsBrowse);
        BtnExcluiBeneficio->setEnabled(CDSCadastro->State() != dsBrowse && haBeneficio);
    }
    m_atualizando = false;
}

// Finds the control a rule names as "line:field": "N:reducao" gives the reduction editor of the
// second line. A text without exactly two parts gives null and the focus stays. Letters other than
// S and N are taken as E, and field names not tested here lead to the modality.
QWidget *TFrmCadTributacao::campoDoFoco(const QString &foco)
{
    const QStringList p = foco.split(QLatin1Char(':'));
    if (p.size() != 2)
        return nullptr;
    const int i = p[0] == QLatin1String("S") ? 0 : p[0] == QLatin1String("N") ? 1 : 2;
    Linha &ln = abaDoRegime().linhas[i];
    if (p[1] == QLatin1String("aliquota"))
        return ln.aliquota;
    if (p[1] == QLatin1String("reducao"))
        return ln.reducao;
    if (p[1] == QLatin1String("diferimento"))
        return ln.diferimento;
    return ln.modalidade;
}

// Settles the pending state row: true means that nothing was pending or the row has been posted,
// false that it was refused and is still in edit. Page change, focus change and saving all go
// through here, so a caller must stop when it gets false.
bool TFrmCadTributacao::AceitaLinhaEstadual()
{
    if (!CDSEstadual->Active() || (CDSEstadual->State() != dsEdit && CDSEstadual->State() != dsInsert))
        return true;
    // The three lines are read together because the rule judges the row as a whole and its answer
    // may point to any of them.
    const LinhaIcms s = leLinha(0), n = leLinha(1), e = leLinha(2);
    const Recusa r = mRegime == QLatin1String("3") ? TributacaoRules::ValidaLinhaNormal(s, n, e, estadoDaLoja())
                                                   : TributacaoRules::ValidaLinhaSimples(s, n, e, estadoDaLoja());
    if (r) {
        Messages::information(r->texto);
        if (QWidget *w = campoDoFoco(r->foco))
            w->setFocus();
        return false;
    }
    CDSEstadual->Post();
    return true;
}

void TFrmCadTributacao::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    PagTributacao->setCurrentWidget(TabFederal);
    // The code can be typed only for a new record; BtnAlteraClick closes the field again, and the
    // editor keeps its last setting between the two.
    DBECodigo->setEnabled(true);
    DBECodigo->setFocus();
    atualizaLinhas();
}

void TFrmCadTributacao::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    PagTributacao->setCurrentWidget(TabFederal);
    // Both detail datasets are linked to the record by this code, so it stays fixed once rows may
    // hang from it.
    DBECodigo->setEnabled(false);
    DBEDescricao->setFocus();
}

// The checks stop at the first refusal, so the user gets one message and one focus. The last two
// also post the pending rows, which therefore happens before the base class saves.
void TFrmCadTributacao::BtnGravaClick()
{
    // A row that fails its checks keeps the record from being saved.
    if (!aliquotasFederaisValidas() || !AceitaLinhaEstadual() || !AceitaBeneficio())
        return;
    TFrmCadastro::BtnGravaClick();
}

// Repeats the check each editor makes on being left, because that one can be passed over, for
// instance while m_procurando is set. The values come from the dataset through each editor's field
// name, and the first bad one brings its page forward.
bool TFrmCadTributacao::aliquotasFederaisValidas()
{
    if (!emEdicao())
        return true;
    for (TDBEdit *e : std::as_const(EdtAliquotasFederais)) {
        if (const Recusa r = TributacaoRules::ValidaPercentual(CDSCadastro->FieldByName(e->DataField())->AsCurrency())) {
            Messages::information(r->texto);
            PagTributacao->setCurrentWidget(TabFederal);
            e->setFocus();
            return false;
        }
    }
    return true;
}

void TFrmCadTributacao::BtnMostraClick()
{
    TFrmCadastro::BtnMostraClick();
    PagTributacao->setCurrentWidget(TabFederal);
}

void TFrmCadTributacao::FormKeyDown(QKeyEvent *event)
{
    // F2 and F4 belong to the rows of the inner page in view; on the federal page to the record.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F4)
        && PagPrincipal->currentWidget() == TabCadastro) {
        QPushButton *botao = nullptr;
        QWidget *pagina = PagTributacao->currentWidget();
        const Aba &a = abaDoRegime();
        // The regime's tab and the benefit tab offer their buttons only while the panel is
        // visible. On any other page no button is found and the key goes on to the base class.
        if (pagina == a.tab && a.botoes->isVisible())
            botao = event->key() == Qt::Key_F2 ? a.inclui : a.exclui;
        else if (pagina == TabBeneficio && PnlBotaoBeneficio->isVisible())
            botao = event->key() == Qt::Key_F2 ? BtnIncluiBeneficio : BtnExcluiBeneficio;
        if (botao) {
            // The key is taken even when the button is disabled; otherwise F2 or F4 meant for a
            // row would reach the base class and act on the whole record.
            event->accept();
            if (botao->isEnabled()) {
                // Moving the focus first makes the editor being left run its own checks before the
                // click acts on the row, as a mouse click elsewhere would.
                botao->setFocus();
                botao->click();
            }
            return;
        }
    }
    TFrmCadastro::FormKeyDown(event);
}

// Runs when one of the two CFOP editors is left. An empty text clears the column, a code that
// exists with the right prefix is accepted, and anything else opens the picker limited to that
// prefix.
void TFrmCadTributacao::cfopDeixado(bool contribuinte)
{
    if (m_procurando || !emEdicao() || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
        return;
    Aba &a = abaDoRegime();
    TDBEdit *edit = contribuinte ? a.cfopContribuinte : a.cfopNaoContribuinte;
    const char *coluna = contribuinte ? "TRU_CSC" : "TRU_CSN";
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty()) {
        if (!emEdicaoDs(*CDSEstadual))
            CDSEstadual->Edit();
        CDSEstadual->FieldByName(QLatin1String(coluna))->Clear();
        return;
    }
    // The prefix depends on the kind of customer and on the destination against the shop's state.
    // Were it "5", a typed 5102 found in CFOP would pass, while 6102 would open the picker even if
    // it exists.
    const QString prefixo = TributacaoRules::PrefixoCfop(
        contribuinte, CDSEstadual->FieldByName(QStringLiteral("TRU_DES"))->AsString(), mEstadoLoja);
    const QString condicao = QStringLiteral(" CFO_COD starting with '%1'").arg(prefixo);
    try {
        TSQLQuery q(m_dm.Conexao());
        // The typed code is passed as a bound value; only the prefix from the rules becomes part
        // of the SQL text. An accepted code needs no writing here, since the editor is bound to
        // the column.
        if (locateSqlBound(QStringLiteral("CFOP"), q, {QStringLiteral("CFO_COD")}, {texto}, QString(), condicao))
            return;
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    // The modal picker takes the focus away, and without the flag this handler could start again
    // and open a second one. It is cleared before the focus is set back on the editor.
    m_procurando = true;
    TFrmCadCfop picker(this, m_dm, true, QString(), QStringLiteral("where CFO_COD starting with '%1'").arg(prefixo));
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && picker.CDSCadastro->Active()
        && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    if (!ok) {
        edit->setFocus();
        return;
    }
    // The dataset must be in edit before a field is set, and the row may still be at rest when
    // only the picker has changed something.
    if (!emEdicaoDs(*CDSEstadual))
        CDSEstadual->Edit();
    CDSEstadual->FieldByName(QLatin1String(coluna))->SetAsString(picker.CDSCadastro->FieldByName(QStringLiteral("CFO_COD"))->AsString());
}

// Zero is refused without a query. Text that is not a number turns into 0 in toInt, so the callers
// treat it as an unknown code. Database errors are thrown to the caller, which shows them.
bool TFrmCadTributacao::informacaoExiste(int codigo)
{
    TSQLQuery q(m_dm.Conexao());
    return codigo != 0 && locateSqlBound(QStringLiteral("TABINFOFISCAL"), q, {QStringLiteral("TIF_COD")}, {codigo});
}

// Gives the chosen code, or 0 when the picker is cancelled or has no row. It only chooses: putting
// the dataset in edit and storing the code is left to the caller.
int TFrmCadTributacao::escolheInformacao(bool cursorOcupado)
{
    m_procurando = true;
    // The wait cursor covers only the building of the picker and is restored before the picker is
    // shown, or the user would work in it with that cursor.
    if (cursorOcupado)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmCadInformacaoFiscal picker(this, m_dm, true);
    if (cursorOcupado)
        QApplication::restoreOverrideCursor();
    const bool ok = Messages::execModal(&picker) == QDialog::Accepted && picker.CDSCadastro->Active()
        && !picker.CDSCadastro->IsEmpty();
    m_procurando = false;
    return ok ? picker.CDSCadastro->FieldByName(QStringLiteral("TIF_COD"))->AsInteger() : 0;
}

void TFrmCadTributacao::informacaoDeixada(int i)
{
    if (m_procurando || !emEdicao() || !CDSEstadual->Active() || CDSEstadual->IsEmpty())
        return;
    Linha &ln = abaDoRegime().linhas[i];
    // The simples tab has no fiscal information, so there is nothing to check.
    if (!ln.informacao)
        return;
    const QString texto = ln.informacao->text().trimmed();
    TField *f = CDSEstadual->FieldByName(QLatin1String(kInformacoes[i]));
    try {
        if (texto.isEmpty()) {
            // Clears only a field that holds a value, so merely passing through an empty one does
            // not put the row in edit.
            if (!f->IsNull()) {
                if (!emEdicaoDs(*CDSEstadual))
                    CDSEstadual->Edit();
                f->Clear();
            }
            return;
        }
        // A known code is left as the bound editor has it; only an unknown one leads on to the
        // picker.
        if (informacaoExiste(texto.toInt()))
            return;
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    if (const int codigo = escolheInformacao(true)) {
        if (!emEdicaoDs(*CDSEstadual))
            CDSEstadual->Edit();
        f->SetAsInteger(codigo);
    } else {
        ln.informacao->setFocus();
    }
}

// An empty CNPJ is let through here, so the user can leave the field and use the branch picker;
// ValidaBeneficio judges the finished row. A CNPJ that fails validation is cleared from the row
// and the focus comes back.
void TFrmCadTributacao::cnpjBeneficioDeixado()
{
    if (m_procurando || !emEdicao() || !CDSBeneficio->Active() || CDSBeneficio->IsEmpty())
        return;
    const QString cnpj = semMascaraCnpj(DBECnpjBeneficio->text());
    if (cnpj.isEmpty() || ValidarCNPJ(cnpj, true))
        return;
    if (!emEdicaoDs(*CDSBeneficio))
        CDSBeneficio->Edit();
    CDSBeneficio->FieldByName(QStringLiteral("TBF_INF"))->Clear();
    DBECnpjBeneficio->setFocus();
}

void TFrmCadTributacao::informacaoBeneficioDeixada()
{
    if (m_procurando || !emEdicao() || !CDSBeneficio->Active() || CDSBeneficio->IsEmpty())
        return;
    try {
        // An empty text counts as 0 and so as not found, which opens the picker. This differs from
        // informacaoDeixada, where the code may be left empty.
        if (informacaoExiste(DBEInformacaoBeneficio->text().trimmed().toInt()))
            return;
    } catch (const PdvError &e) {
        Messages::error(e.message());
        return;
    }
    if (const int codigo = escolheInformacao(false)) {
        if (!emEdicaoDs(*CDSBeneficio))
            CDSBeneficio->Edit();
        CDSBeneficio->FieldByName(QStringLiteral("TBF_TIF"))->SetAsInteger(codigo);
    } else {
        DBEInformacaoBeneficio->setFocus();
    }
}

void TFrmCadTributacao::escolheFilial()
{
    if (!emEdicao() || !CDSBeneficio->Active() || CDSBeneficio->IsEmpty())
        return;
    m_procurando = true;
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = this;
    // The picker comes back still alive and owned by this pointer, so its current record can be
    // read below. Null means that no branch was chosen, and the row is not touched.
    const std::unique_ptr<TFrmCadastro> picker = EscolheNoCadastro(QStringLiteral("TFrmCadFilial"), parametro);
    m_procurando = false;
    if (!picker) {
        DBECnpjBeneficio->setFocus();
        return;
    }
    if (!emEdicaoDs(*CDSBeneficio))
        CDSBeneficio->Edit();
    // The mask is removed before storing, which gives the same bare form that cnpjBeneficioDeixado
    // validates.
    CDSBeneficio->FieldByName(QStringLiteral("TBF_INF"))
        ->SetAsString(semMascaraCnpj(picker->CDSCadastro->FieldByName(QStringLiteral("FIL_INF"))->AsString()));
    DBEInformacaoBeneficio->setFocus();
}

// The counterpart of AceitaLinhaEstadual for the benefit row, with the same meaning of the answer:
// false leaves the row in edit and the caller must stop.
bool TFrmCadTributacao::AceitaBeneficio()
{
    if (!CDSBeneficio->Active() || !emEdicaoDs(*CDSBeneficio))
        return true;
    const Recusa r = TributacaoRules::ValidaBeneficio(CDSBeneficio->FieldByName(QStringLiteral("TBF_INF"))->AsString(),
                                                      CDSBeneficio->FieldByName(QStringLiteral("TBF_TIF"))->AsInteger());
    if (r) {
        Messages::information(r->texto);
        // Saving can be asked from another page, so the benefit page is brought forward before one
        // of its fields gets the focus.
        PagTributacao->setCurrentWidget(TabBeneficio);
        (r->foco == QLatin1String("cnpj") ? DBECnpjBeneficio : DBEInformacaoBeneficio)->setFocus();
        return false;
    }
    CDSBeneficio->Post();
    return true;
}

void TFrmCadTributacao::BtnIncluiBeneficioClick()
{
    if (!CDSBeneficio->Active())
        CDSBeneficio->Open();
    // A row still in edit must be accepted before another is appended; if it is refused, its
    // message is shown and no new row is begun.
    if (emEdicaoDs(*CDSBeneficio) && !AceitaBeneficio())
        return;
    // The rule looks at the record's description, so a refusal leads to the federal page, where
    // that field is.
    if (const Recusa r = TributacaoRules::ValidaNovoBeneficio(CDSCadastro->FieldByName(QStringLiteral("TPC_DES"))->AsString())) {
        Messages::information(r->texto);
        PagTributacao->setCurrentWidget(TabFederal);
        DBEDescricao->setFocus();
        return;
    }
    PagTributacao->setCurrentWidget(TabBeneficio);
    CDSBeneficio->Append();
    atualizaLinhas();
    // Comes after atualizaLinhas, which may have disabled the panel if the new row does not count
    // as present yet. A disabled panel could not take the focus on the next line.
    PnlBeneficio->setEnabled(true);
    DBECnpjBeneficio->setFocus();
}

void TFrmCadTributacao::BtnExcluiBeneficioClick()
{
    if (!CDSBeneficio->Active() || CDSBeneficio->IsEmpty())
        return;
    if (Messages::confirm(QString::fromUtf8("Confirma a Exclusão?")))
        CDSBeneficio->Delete();
}

// Adds a state row in one go: the user picks the state, duplicates are refused, and the row is
// filled with the regime's codes and posted. Nothing is appended before the choice has passed its
// check, so cancelling or a duplicate leaves no partial row.
void TFrmCadTributacao::BtnIncluiEstadoClick()
{
    if (!CDSEstadual->Active())
        CDSEstadual->Open();
    if (CDSEstadual->State() == dsEdit || CDSEstadual->State() == dsInsert)
        CDSEstadual->Post();
    Aba &a = abaDoRegime();
    TFrmCadEstado picker(this, m_dm, true);
    if (Messages::execModal(&picker) != QDialog::Accepted || !picker.CDSCadastro->Active() || picker.CDSCadastro->IsEmpty())
        return;
    const QString uf = picker.CDSCadastro->FieldByName(QStringLiteral("EST_SIG"))->AsString().trimmed().toUpper();
    const QString nome = picker.CDSCadastro->FieldByName(QStringLiteral("EST_NOM"))->AsString();
    QStringList estados;
    // Walks all rows of the current record and regime to collect their states. This moves the
    // current row to the end, which does no harm to a pending edit because it has been posted
    // above.
    for (CDSEstadual->First(); !CDSEstadual->Eof(); CDSEstadual->Next())
        estados << CDSEstadual->FieldByName(QStringLiteral("TRU_DES"))->AsString();
    if (const Recusa r = TributacaoRules::ValidaEstadoNovo(estados, uf)) {
        Messages::information(r->texto);
        a.inclui->setFocus();
        return;
    }
    QString nomeLoja;
    {
        TSQLQuery q(m_dm.Conexao());
        // When the shop's state is not found the name stays empty and the row is still created.
        if (locateSqlBound(QStringLiteral("ESTADO"), q, {QStringLiteral("EST_SIG")}, {mEstadoLoja}))
            nomeLoja = q.FieldByName(QStringLiteral("EST_NOM"))->AsString();
    }
    // Append and each field set raise change signals. The flag keeps atualizaLinhas from
    // repainting a half-filled row, and it must be cleared before the call at the end, which would
    // otherwise return at once.
    m_atualizando = true;
    TClientDataSet &ds = *CDSEstadual;
    ds.Append();
    ds.FieldByName(QStringLiteral("TRU_REG"))->SetAsString(mRegime);
    ds.FieldByName(QStringLiteral("EST_ORI"))->SetAsString(nomeLoja);
    // Amounts and modality get a value in each line before the rules run, so leLinha does not read
    // them from empty columns.
    for (int i = 0; i < 3; ++i) {
        for (const char *c : {kColunas[i].aliquota, kColunas[i].reducao, kColunas[i].diferimento, kColunas[i].aliquotaSt,
                              kColunas[i].mva, kColunas[i].valorSt})
            ds.FieldByName(QLatin1String(c))->SetValue(QVariant::fromValue(Currency()));
        ds.FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(QStringLiteral("6"));
    }
    for (const char *c : {"TRU_SER", "TRU_SNO", "TRU_SNF"})
        ds.FieldByName(QLatin1String(c))->SetAsString(QStringLiteral("N"));
    // Must hold a code for each of the lines, in the order S, N, E, because it is read by the same
    // index.
    const QStringList codigos = TributacaoRules::CodigosNovaLinha(mRegime);
    ds.FieldByName(QStringLiteral("TRU_DES"))->SetAsString(uf);
    ds.FieldByName(QStringLiteral("EST_DES"))->SetAsString(nome);
    for (int i = 0; i < 3; ++i) {
        ds.FieldByName(QLatin1String(kColunas[i].situacao))->SetAsString(codigos[i]);
        // Read only after the situation is stored, as in situacaoEscolhida, so the rule works on
        // the new code.
        LinhaIcms l = leLinha(i);
        HabilitacaoLinha h;
        if (mRegime == QLatin1String("3"))
            TributacaoRules::AplicaRegraCST(l, h, true);
        else
            TributacaoRules::AplicaRegraCSOSN(l, h, true);
        ds.FieldByName(QLatin1String(kColunas[i].reducao))->SetValue(QVariant::fromValue(l.reducao));
        ds.FieldByName(QLatin1String(kColunas[i].aliquota))->SetValue(QVariant::fromValue(l.aliquota));
        ds.FieldByName(QLatin1String(kColunas[i].modalidade))->SetAsString(l.modalidade);
    }
    // Only in the normal regime, and only when the rules have left both the S and E rates at zero,
    // is a rate looked up from the shop's state and the destination. It is then written to all
    // three lines, N included.
    if (mRegime == QLatin1String("3") && valorDe(ds, "TRU_SAL").isZero() && valorDe(ds, "TRU_EAL").isZero()) {
        const Currency aliquota = TributacaoRules::AliquotaNovaLinha(m_dm.Conexao(), mEstadoLoja, uf);
        for (const char *c : {"TRU_SAL", "TRU_NAL", "TRU_EAL"})
            ds.FieldByName(QLatin1String(c))->SetValue(QVariant::fromValue(aliquota));
    }
    // The row is posted complete, so the repaint and the focus that follow work on a stored row,
    // and the first change by the user puts it in edit again.
    ds.Post();
    m_atualizando = false;
    atualizaLinhas();
    a.linhas[0].situacao->setFocus();
}

void TFrmCadTributacao::BtnExcluiEstadoClick()
{
    if (!CDSEstadual->Active() || CDSEstadual->IsEmpty())
        return;
    if (Messages::confirm(QString::fromUtf8("Confirma a Exclusão?")))
        CDSEstadual->Delete();
}
