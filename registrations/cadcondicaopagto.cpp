/*
 * Runs the payment condition screen: it builds the editors in code, binds them to CDSCadastro and
 * keeps what can be typed in step with the current record. monta creates the widgets and hooks the
 * dataset's events, then FormCreate applies the property flags and chooses the opening SQL. Checks
 * and refusals come from CadCondicaoPagtoRules, and the screen supplies the values, shows the
 * refusal text and moves the focus. atualizaEstado and atualizaPaineis work out the enabled state
 * from the dataset alone, so they can be called again after any change.
 */
#include <registrations/cadcondicaopagto.h>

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
#include <registrations/cadcondicaopagtolimitedes_rules.h>
#include <registrations/camposligados.h>
#include <widgets/screenwidgets.h>

#include <QtGui/QFocusEvent>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TFrmCadCondicaoPagto::TFrmCadCondicaoPagto(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    // Must come before CriaTela: FormCreate already uses the groups, check boxes and editors made
    // here.
    monta();
    CriaTela();
}

TFrmCadCondicaoPagto::TFrmCadCondicaoPagto(QWidget *aOwner, TFrmDM &dm, bool modal)
    : TFrmCadastro(aOwner, &dm, modal), m_dm(dm)
{
    monta();
    CriaTela();
}

TFrmCadCondicaoPagto::~TFrmCadCondicaoPagto() = default;

QString TFrmCadCondicaoPagto::prop(const char *campo) const
{
    // Read from the property query on every call, so nothing is cached in the screen. The trim
    // lets the callers compare a flag with exactly "S".
    return Propriedades(m_dm.QryPropriedade()).texto(QLatin1String(campo)).trimmed();
}

bool TFrmCadCondicaoPagto::editando() const
{
    // A new record counts as editing too; browsing and a closed dataset do not.
    return CDSCadastro->State() == dsEdit || CDSCadastro->State() == dsInsert;
}

namespace {

// Hands the two buttons back through the pointer references, which sets the screen's own members.
// Each pair sits in its own group box, and since Qt makes radio buttons exclusive per parent, the
// retail choice never clears the wholesale one.
QGroupBox *grupoSituacaoCondicao(QWidget *pai, const char *nome, const QString &titulo, QRadioButton *&ativo,
                                 QRadioButton *&inativo)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(QLatin1String(nome));
    auto *l = new QHBoxLayout(g);
    ativo = new QRadioButton(QStringLiteral("Ativo"), g);
    ativo->setObjectName(QLatin1String(nome) + QStringLiteral("Ativo"));
    ativo->setChecked(true);
    inativo = new QRadioButton(QStringLiteral("Inativo"), g);
    inativo->setObjectName(QLatin1String(nome) + QStringLiteral("Inativo"));
    l->addWidget(ativo);
    l->addWidget(inativo);
    return g;
}

} // namespace

void TFrmCadCondicaoPagto::monta()
{
    setObjectName(QStringLiteral("FrmCadCondicaoPagto"));
    setWindowTitle(QStringLiteral("Condições de pagamento"));
    resize(900, 620);
    m_regras = std::make_unique<CadCondicaoPagtoRules>(m_dm.Conexao());
    if (DspCadastro)
        DspCadastro->SetTableName(QStringLiteral("CONDICAOPAGTO"));

    LblSituacao = new QLabel(QStringLiteral("Situação"), GRBSelecao);
    LblSituacao->setObjectName(QStringLiteral("LblSituacao"));
    RGVarejo = grupoSituacaoCondicao(GRBSelecao, "RGVarejo", QStringLiteral("Varejo"), RbVarejoAtivo, RbVarejoInativo);
    RGAtacado =
        grupoSituacaoCondicao(GRBSelecao, "RGAtacado", QStringLiteral("Atacado"), RbAtacadoAtivo, RbAtacadoInativo);
    // Inserted at 0, 1 and 2 so that they stand ahead of whatever the base screen already put in
    // this row.
    if (auto *l = qobject_cast<QHBoxLayout *>(GRBSelecao->layout())) {
        l->insertWidget(0, LblSituacao);
        l->insertWidget(1, RGVarejo);
        l->insertWidget(2, RGAtacado);
    }
    // clicked comes from the operator and not from setChecked, so setting a button in code does
    // not run the search again.
    for (QRadioButton *rb : {RbVarejoAtivo, RbVarejoInativo, RbAtacadoAtivo, RbAtacadoInativo})
        connect(rb, &QRadioButton::clicked, this, [this] { BtnConsultaClick(); });

    auto *raiz = new QVBoxLayout(TabCadastro);
    auto *g = new QGridLayout;
    raiz->addLayout(g);
    DBECodigo = EditorLigado(TabCadastro, CDSCadastro, "DBECodigo", "CDP_COD", 6);
    // The range matches the editor's six characters. The editor owns the validator, which is
    // deleted along with it.
    DBECodigo->setValidator(new QIntValidator(0, 999999, DBECodigo));
    DBECodigo->setMaximumWidth(90);
    DBEApelido = EditorLigado(TabCadastro, CDSCadastro, "DBEApelido", "CDP_APE", 15, true);
    DBEDescricao = EditorLigado(TabCadastro, CDSCadastro, "DBEDescricao", "CDP_NOM", 0, true);
    g->addWidget(new QLabel(QStringLiteral("Código"), TabCadastro), 0, 0);
    g->addWidget(DBECodigo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Apelido"), TabCadastro), 0, 2);
    g->addWidget(DBEApelido, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), TabCadastro), 1, 0);
    g->addWidget(DBEDescricao, 1, 1, 1, 5);
    DBCTipo =
        ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCTipo"), QStringLiteral("CDP_TIP"),
                    {{QStringLiteral("F"), QStringLiteral("Fixo")}, {QStringLiteral("M"), QStringLiteral("Mensal")}});
    // activated fires only when the operator picks an entry. Moving to another record changes the
    // combo without it, so browsing never applies the type rule to stored data.
    connect(DBCTipo, &QComboBox::activated, this, [this] { tipoEscolhido(); });
    g->addWidget(new QLabel(QStringLiteral("Parcelamento"), TabCadastro), 2, 0);
    g->addWidget(DBCTipo, 2, 1);
    QList<QPair<QString, QString>> formas;
    const QStringList textos = CadCondicaoPagtoRules::TextosForma();
    // The position in TextosForma is the value stored in CDP_FLJ: the third text is saved as "2".
    // Reordering the texts would change what existing records mean.
    for (int i = 0; i < textos.size(); ++i)
        formas << qMakePair(QString::number(i), textos.at(i));
    DBCForma = ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCForma"), QStringLiteral("CDP_FLJ"), formas);
    g->addWidget(new QLabel(QStringLiteral("Forma"), TabCadastro), 2, 2);
    g->addWidget(DBCForma, 2, 3);
    QList<QPair<QString, QString>> colunasPauta;
    // Stored without padding and shown with two digits: "3" appears as "03".
    for (int i = 0; i <= 6; ++i)
        colunasPauta << qMakePair(QString::number(i), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    DBCColuna =
        ComboLigado(TabCadastro, CDSCadastro, QStringLiteral("DBCColuna"), QStringLiteral("CDP_COL"), colunasPauta);
    g->addWidget(new QLabel(QStringLiteral("Nº coluna pauta"), TabCadastro), 2, 4);
    g->addWidget(DBCColuna, 2, 5);

    PnlFixo = new QGroupBox(QStringLiteral("Dias"), TabCadastro);
    PnlFixo->setObjectName(QStringLiteral("PnlFixo"));
    auto *gf = new QGridLayout(PnlFixo);
    for (int n = 1; n <= CadCondicaoPagtoRules::kColunas; ++n) {
        // The two byte arrays are named variables so that the pointers from constData stay valid
        // during the EditorLigado call.
        const QByteArray nome = CadCondicaoPagtoRules::EditorColuna(n).toLatin1();
        const QByteArray campo = CadCondicaoPagtoRules::Coluna(n).toLatin1();
        TDBEdit *e = EditorLigado(PnlFixo, CDSCadastro, nome.constData(), campo.constData(), 4);
        e->setValidator(new QIntValidator(0, 9999, e));
        e->setMaximumWidth(60);
        // Lets eventFilter check the column when the operator leaves it.
        e->installEventFilter(this);
        // The list order matters: position n - 1 holds column n, and both saiEditor and
        // atualizaEstado count on it.
        DBEPar << e;
        const int i = n - 1;
        // Twelve columns to a row, with the label above its editor. For column 14, i is 13, so the
        // label goes to grid row 2 and the editor to row 3, both in grid column 1.
        gf->addWidget(new QLabel(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), PnlFixo), (i / 12) * 2, i % 12);
        gf->addWidget(e, (i / 12) * 2 + 1, i % 12);
    }
    PnlMensal = new QGroupBox(QStringLiteral("Mensal"), TabCadastro);
    PnlMensal->setObjectName(QStringLiteral("PnlMensal"));
    auto *gm = new QHBoxLayout(PnlMensal);
    DBENumeroParcelas = EditorLigado(PnlMensal, CDSCadastro, "DBENumeroParcelas", "CDP_NRP", 3);
    DBENumeroParcelas->setValidator(new QIntValidator(0, 999, DBENumeroParcelas));
    DBENumeroParcelas->setMaximumWidth(60);
    DBENumeroParcelas->installEventFilter(this);
    DBCEntrada = CaixaLigada(PnlMensal, CDSCadastro, QStringLiteral("DBCEntrada"), QStringLiteral("CDP_CEN"),
                             QStringLiteral("Com entrada"));
    gm->addWidget(new QLabel(QStringLiteral("Número parcelas"), PnlMensal));
    gm->addWidget(DBENumeroParcelas);
    gm->addWidget(DBCEntrada);
    gm->addStretch();
    raiz->addWidget(PnlFixo);
    raiz->addWidget(PnlMensal);

    auto *termos = new QHBoxLayout;
    GrbVarejo = new QGroupBox(QStringLiteral("Varejo"), TabCadastro);
    GrbVarejo->setObjectName(QStringLiteral("GrbVarejo"));
    GrbAtacado = new QGroupBox(QStringLiteral("Atacado"), TabCadastro);
    GrbAtacado->setObjectName(QStringLiteral("GrbAtacado"));
    // Also fills the lists of term widgets that atualizaEstado walks, one pair of lists for each
    // side.
    montaTermos(GrbVarejo, true);
    montaTermos(GrbAtacado, false);
    termos->addWidget(GrbVarejo);
    termos->addWidget(GrbAtacado);
    raiz->addLayout(termos);
    raiz->addStretch();
    // Leaving the short name can fill the description; see saiEditor.
    DBEApelido->installEventFilter(this);

    BtnLimites = new QPushButton(QStringLiteral("F7-Limites"), PnlBotao);
    BtnLimites->setObjectName(QStringLiteral("BtnLimites"));
    // Placed just before the last item of the button bar, which keeps its place at the end.
    if (auto *l = qobject_cast<QBoxLayout *>(PnlBotao->layout()))
        l->insertWidget(l->count() - 1, BtnLimites);
    connect(BtnLimites, &QPushButton::clicked, this, &TFrmCadCondicaoPagto::BtnLimitesClick);

    // Both flags are read when the record is created, not when the screen is built. A PdvError is
    // shown here and does not travel on into the dataset code that raised the event.
    CDSCadastro->OnNewRecord = [this](TClientDataSet &ds) {
        try {
            m_regras->NovoRegistro(ds, prop("PRS_UPV") == QLatin1String("S"), prop("PRS_UPA") == QLatin1String("S"));
        } catch (const PdvError &e) {
            Messages::error(e.message());
        }
    };
    // Works on the fields again after each opening, as the search can bring a new set. Every field
    // is hidden first, so a column the SQL returns but this list lacks stays out of the grid.
    CDSCadastro->AfterOpen = [](TClientDataSet &ds) {
        QList<QPair<QString, QString>> titulos{{QStringLiteral("CDP_COD"), QStringLiteral("Código")},
                                               {QStringLiteral("CDP_NOM"), QStringLiteral("Descrição")},
                                               {QStringLiteral("CDP_APE"), QStringLiteral("Apelido")},
                                               {QStringLiteral("CDP_TIP"), QStringLiteral("Tipo")},
                                               {QStringLiteral("CDP_NRP"), QStringLiteral("Número parcelas")},
                                               {QStringLiteral("CDP_CEN"), QStringLiteral("Com entrada")},
                                               {QStringLiteral("CDP_ACR"), QStringLiteral("Acréscimo varejo")},
                                               {QStringLiteral("CDP_DES"), QStringLiteral("Desconto varejo")},
                                               {QStringLiteral("CDP_COL"), QStringLiteral("Coluna")},
                                               {QStringLiteral("CDP_COM"), QStringLiteral("Comissão")},
                                               {QStringLiteral("CDP_ACA"), QStringLiteral("Acréscimo atacado")},
                                               {QStringLiteral("CDP_DEA"), QStringLiteral("Desconto atacado")},
                                               {QStringLiteral("FORMAS"), QStringLiteral("Forma de pagamento")}};
        for (int n = 1; n <= CadCondicaoPagtoRules::kColunas; ++n)
            titulos << qMakePair(CadCondicaoPagtoRules::Coluna(n),
                                 QStringLiteral("Parcela %1").arg(n, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField *f = ds.Fields(i);
            f->SetVisible(false);
            for (const auto &[campo, titulo] : titulos)
                if (f->FieldName().compare(campo, Qt::CaseInsensitive) == 0) {
                    f->SetVisible(true);
                    f->SetDisplayLabel(titulo);
                }
        }
        // The text shown in FORMAS is worked out from CDP_FLJ of the row the dataset stands on,
        // whatever the field itself holds. A null form shows as empty.
        if (TField *f = ds.FindField(QStringLiteral("FORMAS")))
            f->OnGetText = [&ds](const TField &, bool) {
                const TField *forma = ds.FindField(QStringLiteral("CDP_FLJ"));
                return forma && !forma->IsNull() ? CadCondicaoPagtoRules::TextoFormaGrid(forma->AsInteger())
                                                 : QString();
            };
    };
    // Moving, editing a field and changing state all lead to atualizaEstado. atualizaPaineis is
    // not connected here, so a method that changes the type or the state has to call it itself.
    for (auto sinal : {&TClientDataSet::currentChanged, &TClientDataSet::rowChanged, &TClientDataSet::stateChanged})
        connect(CDSCadastro, sinal, this, [this] { atualizaEstado(); });
    connect(CDSCadastro, &TClientDataSet::dataSetChanged, this, [this] { atualizaEstado(); });
}

QWidget *TFrmCadCondicaoPagto::montaTermos(QGroupBox *grupo, bool varejo)
{
    auto *g = new QGridLayout(grupo);
    // Picks the column of the side being built: the first name is retail, the second wholesale.
    const auto campo = [varejo](const char *v, const char *a) { return varejo ? v : a; };
    const QString sufixo = varejo ? QStringLiteral("Varejo") : QStringLiteral("Atacado");
    // A reference to the member pointer, so the assignment below sets ChkVarejo or ChkAtacado
    // itself.
    QCheckBox *&chk = varejo ? ChkVarejo : ChkAtacado;
    chk = new QCheckBox(varejo ? QStringLiteral("Utiliza varejo") : QStringLiteral("Utiliza atacado"), grupo);
    chk->setObjectName(QStringLiteral("Chk") + sufixo);
    // Uses clicked because atualizaEstado ticks the box from the record, and that must not come
    // back as an operator's choice. The box stays out of the term list: it has to remain usable
    // while the terms are disabled.
    connect(chk, &QCheckBox::clicked, this, [this, varejo](bool marcado) { situacaoClicada(varejo, marcado); });
    g->addWidget(chk, 0, 0, 1, 3);
    // termos collects every widget that depends on the side being in use; ultima is the part of it
    // that also depends on the limit type.
    QList<QWidget *> &termos = varejo ? m_termosVarejo : m_termosAtacado;
    QList<QWidget *> &ultima = varejo ? m_ultimaVarejo : m_ultimaAtacado;
    int linha = 1;
    // Adds one row of label, editor and optional unit, and moves linha on. The label is read as
    // UTF-8 because of its accents, while the units are plain ASCII.
    const auto editor = [&](const char *rotulo, const QString &nome, const char *coluna, const char *unidade) {
        auto *l = new QLabel(QString::fromUtf8(rotulo), grupo);
        const QByteArray n = nome.toLatin1();
        TDBEdit *e = EditorLigado(grupo, CDSCadastro, n.constData(), coluna);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1);
        termos << l << e;
        if (unidade) {
            auto *u = new QLabel(QLatin1String(unidade), grupo);
            g->addWidget(u, linha, 2);
            termos << u;
        }
        ++linha;
        return e;
    };
    editor("Acréscimo", QStringLiteral("DBEAcrescimo") + sufixo, campo("CDP_ACR", "CDP_ACA"), "%");
    editor("Desconto", QStringLiteral("DBEDesconto") + sufixo, campo("CDP_DES", "CDP_DEA"), "%");
    editor("Comissão", QStringLiteral("DBEComissao") + sufixo, campo("CDP_COM", "CDP_COA"), "%");
    editor("Liberar para vendas a partir de R$", QStringLiteral("DBELiberar") + sufixo, campo("CDP_LIB", "CDP_LIA"),
           nullptr);
    editor("Limite prorrogação", QStringLiteral("DBELimite") + sufixo, campo("CDP_LDV", "CDP_LDA"), "dias");
    QComboBox *&tipo = varejo ? DBCTipoLimiteVarejo : DBCTipoLimiteAtacado;
    tipo = ComboLigado(
        grupo, CDSCadastro, QStringLiteral("DBCTipoLimite") + sufixo, QLatin1String(campo("CDP_TPV", "CDP_TPA")),
        {{QStringLiteral("T"), QStringLiteral("Total")}, {QStringLiteral("P"), QStringLiteral("Por parcela")}});
    auto *lt = new QLabel(QStringLiteral("Tipo limite"), grupo);
    g->addWidget(lt, linha, 0);
    // This row is not made by the editor helper, so linha is advanced by hand.
    g->addWidget(tipo, linha++, 1);
    termos << lt << tipo;
    // Marks where the last instalment's widgets begin. Starting from an empty list, 16 widgets
    // come before it, so positions 16 to 18 (label, editor and unit) are copied to ultima. A row
    // added after this mark and before the loop would follow the "Por parcela" rule too.
    const int antes = termos.size();
    editor("Limite última parcela", QStringLiteral("DBELimiteUltima") + sufixo, campo("CDP_LUV", "CDP_LUA"), "dias");
    for (int i = antes; i < termos.size(); ++i)
        ultima << termos.at(i);
    return grupo;
}

void TFrmCadCondicaoPagto::FormCreate()
{
    const bool upv = prop("PRS_UPV") == QLatin1String("S");
    const bool upa = prop("PRS_UPA") == QLatin1String("S");
    const bool tiposPauta = prop("PRS_TPTA") == QLatin1String("S");
    // Disabling a radio group does more than grey it out: BtnConsultaClick then leaves that side
    // out of its filter.
    ChkVarejo->setEnabled(upv);
    RGVarejo->setEnabled(upv);
    ChkAtacado->setEnabled(upa);
    RGAtacado->setEnabled(upa);
    // Assigned ahead of the base FormCreate, so that whatever opens there already has the SQL for
    // these flags.
    SQLCadastro = CadCondicaoPagtoRules::SQLAbertura(tiposPauta, upv, upa);
    TFrmCadastro::FormCreate();
    // The casts give the braced list a single element type. Without price table types, the whole
    // choice between retail and wholesale disappears, together with its terms.
    for (QWidget *w :
         {static_cast<QWidget *>(ChkVarejo), static_cast<QWidget *>(ChkAtacado), static_cast<QWidget *>(GrbVarejo),
          static_cast<QWidget *>(GrbAtacado), static_cast<QWidget *>(LblSituacao), static_cast<QWidget *>(RGVarejo),
          static_cast<QWidget *>(RGAtacado)})
        w->setVisible(tiposPauta);
    GRBSelecao->setVisible(tiposPauta);
    atualizaEstado();
    atualizaPaineis();
}

QVector<QVariant> TFrmCadCondicaoPagto::colunas() const
{
    QVector<QVariant> c;
    for (int n = 1; n <= CadCondicaoPagtoRules::kColunas; ++n) {
        const TField *f = CDSCadastro->Active() ? CDSCadastro->FindField(CadCondicaoPagtoRules::Coluna(n)) : nullptr;
        // Every column gets an entry, null when the dataset is closed, the field is missing or it
        // has no value. The position is therefore always the column number less one, as the rules
        // receive it.
        c << (f && !f->IsNull() ? f->Value() : QVariant());
    }
    return c;
}

void TFrmCadCondicaoPagto::atualizaEstado()
{
    // The dataset's signals can arrive while it is closed, when there are no fields to read.
    if (!CDSCadastro->Active())
        return;
    const bool edita = editando();
    const QVector<QVariant> c = colunas();
    // Columns from the second on are decided by the rule from the values of all columns; the first
    // one needs only an edit in progress.
    for (int n = 2; n <= CadCondicaoPagtoRules::kColunas; ++n)
        DBEPar.at(n - 1)->setEnabled(CadCondicaoPagtoRules::ColunaHabilitada(n, c, edita));
    DBEPar.at(0)->setEnabled(edita);
    // An empty list in browse state has no record to judge, so both sides count as unused. A new
    // record counts even though nothing is stored yet.
    const bool linha = edita || !CDSCadastro->IsEmpty();
    const auto texto = [this](const char *campo) {
        const TField *f = CDSCadastro->FindField(QLatin1String(campo));
        // A column absent from the SQL reads as empty, which fails the comparisons below and
        // disables its widgets.
        return f ? f->AsString().trimmed() : QString();
    };
    const bool varejo = linha && texto("CDP_SIT") == QLatin1String("A") && prop("PRS_UPV") == QLatin1String("S");
    const bool atacado = linha && texto("CDP_SIA") == QLatin1String("A") && prop("PRS_UPA") == QLatin1String("S");
    // The last instalment's widgets also need the limit type "P". With CDP_SIT "A", PRS_UPV "S"
    // and CDP_TPV "T", all retail terms are enabled except those three.
    for (QWidget *w : std::as_const(m_termosVarejo))
        w->setEnabled(varejo && (!m_ultimaVarejo.contains(w) || texto("CDP_TPV") == QLatin1String("P")));
    for (QWidget *w : std::as_const(m_termosAtacado))
        w->setEnabled(atacado && (!m_ultimaAtacado.contains(w) || texto("CDP_TPA") == QLatin1String("P")));
    {
        // The boxes are silent while they follow the record, and the braces end the blocking right
        // after. The tick shows the stored situation even when the property flag keeps the terms
        // disabled.
        const QSignalBlocker b1(ChkVarejo), b2(ChkAtacado);
        ChkVarejo->setChecked(linha && texto("CDP_SIT") == QLatin1String("A"));
        ChkAtacado->setChecked(linha && texto("CDP_SIA") == QLatin1String("A"));
    }
    // Limits belong to a stored condition, so the button rests during an edit and on an empty
    // list. BtnLimitesClick repeats this test.
    BtnLimites->setEnabled(CDSCadastro->State() == dsBrowse && !CDSCadastro->IsEmpty());
}

void TFrmCadCondicaoPagto::atualizaPaineis()
{
    // Active is tested first because the field can be read only on an open dataset. Whatever is
    // not "M", an empty type included, is treated as fixed.
    const bool mensal =
        CDSCadastro->Active()
        && CDSCadastro->FieldByName(QStringLiteral("CDP_TIP"))->AsString().trimmed() == QLatin1String("M");
    // At most one panel is enabled, and outside an edit neither is.
    PnlFixo->setEnabled(editando() && !mensal);
    PnlMensal->setEnabled(editando() && mensal);
}

void TFrmCadCondicaoPagto::tipoEscolhido()
{
    if (!editando())
        return;
    // The rule receives the dataset itself, so the panels and the editors are refreshed only after
    // it has run.
    CadCondicaoPagtoRules::AplicaTipo(*CDSCadastro, CDSCadastro->FieldByName(QStringLiteral("CDP_TIP"))->AsString());
    atualizaPaineis();
    atualizaEstado();
}

void TFrmCadCondicaoPagto::situacaoClicada(bool varejo, bool marcado)
{
    // Outside an edit nothing is written, and on an open dataset the refresh below sets the tick
    // back to the record's value.
    if (editando())
        CDSCadastro->FieldByName(varejo ? QStringLiteral("CDP_SIT") : QStringLiteral("CDP_SIA"))
            ->SetAsString(marcado ? QStringLiteral("A") : QStringLiteral("I"));
    atualizaEstado();
    DSCadastroStateChange();
}

// Checks the editor being left; true means it may be left. On a refusal the text is shown and the
// focus goes to the widget the rule names, which need not be the one just left.
bool TFrmCadCondicaoPagto::saiEditor(QObject *editor)
{
    Recusa r;
    if (editor == DBENumeroParcelas) {
        r = CadCondicaoPagtoRules::SaiNumeroParcelas(DBENumeroParcelas->text());
    } else if (editor == DBEApelido) {
        TField *nome = CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"));
        // The short name becomes the description only on a new record and only while the
        // description is blank, so typed text is never overwritten.
        if (CDSCadastro->State() == dsInsert && nome->AsString().trimmed().isEmpty())
            nome->SetAsString(CDSCadastro->FieldByName(QStringLiteral("CDP_APE"))->AsString());
        return true;
    } else {
        // An object that is not one of the columns gives -1 from indexOf, hence n = 0, and is let
        // go without a check.
        const int n = int(DBEPar.indexOf(qobject_cast<TDBEdit *>(editor))) + 1;
        if (n < 1)
            return true;
        r = CadCondicaoPagtoRules::SaiColuna(n, colunas());
    }
    if (!r)
        return true;
    Messages::information(r->texto);
    if (auto *w = findChild<QWidget *>(r->foco)) {
        // The widget may have been disabled by atualizaEstado, and a disabled widget does not take
        // the focus.
        w->setEnabled(true);
        w->setFocus();
    }
    return false;
}

bool TFrmCadCondicaoPagto::eventFilter(QObject *watched, QEvent *event)
{
    // m_saindo stops a second round: the message box and the setFocus in saiEditor move the focus
    // themselves and would bring another FocusOut here.
    if (event->type() == QEvent::FocusOut && !m_saindo && editando()
        && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
        auto *w = qobject_cast<QWidget *>(watched);
        // An editor that was just disabled or hidden loses the focus without the operator leaving
        // it, so it is not checked.
        if (w && w->isEnabled() && w->isVisibleTo(this)) {
            m_saindo = true;
            // Qt does not support exceptions leaving an event handler; catching them here also
            // makes sure m_saindo is cleared.
            try {
                // The result is not needed: the event is never held back, and a refusal has
                // already moved the focus.
                saiEditor(watched);
            } catch (const std::exception &) {
                Messages::caughtError();
            }
            m_saindo = false;
        }
    }
    return TFrmCadastro::eventFilter(watched, event);
}

void TFrmCadCondicaoPagto::FormKeyDown(QKeyEvent *event)
{
    // Only F7 without modifiers. The key is used up even when the button is disabled, so the base
    // screen never sees it.
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (BtnLimites->isEnabled() && BtnLimites->isVisible())
            BtnLimites->click();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

void TFrmCadCondicaoPagto::BtnConsultaClick()
{
    // A disabled group means its side is not in use, so it adds no condition. With retail enabled
    // on "Inativo" and wholesale disabled, the filters are Inativo and Nenhum.
    const auto filtro = [](QGroupBox *g, QRadioButton *ativo) {
        if (!g->isEnabled())
            return FiltroSituacao::Nenhum;
        return ativo->isChecked() ? FiltroSituacao::Ativo : FiltroSituacao::Inativo;
    };
    AbreLista(CadCondicaoPagtoRules::SQLPesquisa(filtro(RGVarejo, RbVarejoAtivo), filtro(RGAtacado, RbAtacadoAtivo)));
    if (DBGPesquisa->isVisible())
        DBGPesquisa->setFocus();
    DSCadastroStateChange();
    atualizaEstado();
}

void TFrmCadCondicaoPagto::BtnIncluiClick()
{
    TFrmCadastro::BtnIncluiClick();
    // The code can be typed only while including; BtnAlteraClick locks it because it identifies
    // the stored record. Both refresh after the base call, which is what changes the dataset's
    // state.
    DBECodigo->setEnabled(true);
    atualizaPaineis();
    atualizaEstado();
    DBEApelido->setFocus();
}

void TFrmCadCondicaoPagto::BtnAlteraClick()
{
    TFrmCadastro::BtnAlteraClick();
    DBECodigo->setEnabled(false);
    atualizaPaineis();
    atualizaEstado();
    DBEApelido->setFocus();
}

void TFrmCadCondicaoPagto::BtnGravaClick()
{
    if (!editando())
        return;
    Recusa r;
    try {
        // The check knows whether the record is new, as an altered one keeps its own code. If the
        // check itself fails, saving stops and the edit stays open.
        r = m_regras->VerificaGravacao(CDSCadastro->FieldByName(QStringLiteral("CDP_COD"))->Value(),
                                       CDSCadastro->State() == dsInsert);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (r) {
        Messages::information(r->texto);
        // The code editor may be locked, so it is enabled before it gets the focus.
        DBECodigo->setEnabled(true);
        DBECodigo->setFocus();
        return;
    }
    // The base class does the saving. The refresh after it reads the state it left, so the panels
    // close once the edit has ended.
    TFrmCadastro::BtnGravaClick();
    atualizaPaineis();
    atualizaEstado();
}

void TFrmCadCondicaoPagto::BtnLimitesClick()
{
    // Repeats the button's condition, so a call by another path cannot open limits for an unsaved
    // record.
    if (CDSCadastro->State() != dsBrowse || CDSCadastro->IsEmpty())
        return;
    TParametroLimite p;
    p.AOwner = this;
    p.Modal = false;
    p.FCondicao = CDSCadastro->FieldByName(QStringLiteral("CDP_COD"))->AsInteger();
    p.FCondicaoDesc = CDSCadastro->FieldByName(QStringLiteral("CDP_NOM"))->AsString().trimmed();
    p.FFormaLoja = CDSCadastro->FieldByName(QStringLiteral("CDP_FLJ"))->AsInteger();
    // Takes the text the combo is showing, which belongs to the same record as the CDP_FLJ value
    // above.
    p.FFormaLojaDesc = DBCForma->currentText();
    p.FPauta = CadCondicaoPagtoRules::PautasLimite(CDSCadastro->FieldByName(QStringLiteral("CDP_SIT"))->AsString(),
                                                   CDSCadastro->FieldByName(QStringLiteral("CDP_SIA"))->AsString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QWidget> tela(TFormulario::Abre(QStringLiteral("TFrmCadCondicaoPagtoLimiteDes"), p));
    QApplication::restoreOverrideCursor();
}

void RegistraTelaCadCondicaoPagto(TFrmDM &dm)
{
    // The name must match the one callers pass to TFormulario::Abre. dm is captured by reference,
    // so the data module has to outlive the registration.
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadCondicaoPagto"), &TFrmCadCondicaoPagto::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmCadCondicaoPagto(owner, dm, parametro);
                                  });
}
