/*
 * Four dialogs of the product screen: price adjustment of a price list, reversal of an earlier
 * adjustment, switching products active or inactive, and choice of a location. Each builds its
 * widgets in the constructor. The adjustment, activation and location dialogs hold the choices for
 * whoever opened them to read, while the reversal dialog runs its own queries and calls its rules
 * object to undo a run. In the first three, BtnGravaClick() makes its checks or asks its question
 * first and hands over to the TFrmRelatorio handler last, so an early return leaves that handler
 * uncalled.
 */
#include <registrations/cadprodutoferramentas.h>
#include <platform/relogio.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <framework/buttonselecao.h>
#include <framework/cadastro.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>
#include <registrations/cadclassificacao.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The object name matters beyond styling: BtnGravaClick() of the adjustment finds the box to focus
// by the name that a refusal carries, so renaming a box here must be matched in the rules.
QLineEdit *caixa(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Returns the widget it was given with its own type, so that creating, naming and assigning to a
// typed member fit in one expression.
template <typename T>
T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

// A Brazilian number typed in a box ("1.234,56"); zero when it is not one.
Currency numero(const QLineEdit *e)
{
    QString t = e->text().trimmed();
    // Dots go first as thousands separators, then the comma becomes the decimal point: "1.234,56"
    // turns into "1234,56" and then "1234.56". In the other order the new decimal point would be
    // removed as well. A dot typed as a decimal mark is therefore dropped: "12.5" reads as 125.
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const Currency c = Currency::fromString(t, &ok);
    return ok ? c : Currency();
}

// Formats an amount for display with two decimals, a comma and grouped thousands: 1234.5 becomes
// "1.234,50".
QString brasileiro(const QVariant &v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Currency::fromVariant(v).toDouble(), 'f', 2);
}

} // namespace

// --- adjustment ------------------------------------------------------------------------------

TFrmCadProdutoPautaReajuste::TFrmCadProdutoPautaReajuste(QWidget *aOwner, TFrmDM &dm, bool promocao)
    : TFrmRelatorio(aOwner, &dm), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmCadProdutoPautaReajuste"));
    setWindowTitle(QStringLiteral("Reajuste de preços"));
    auto *raiz = new QVBoxLayout(ClientArea());

    auto *gPauta = new QGroupBox(QStringLiteral("Pauta"), ClientArea());
    auto *lp = new QHBoxLayout(gPauta);
    EdtPauta = caixa(gPauta, "EdtPauta");
    LblPauta = nomeado(new QLabel(gPauta), "LblPauta");
    lp->addWidget(EdtPauta);
    lp->addWidget(LblPauta, 1);
    raiz->addWidget(gPauta);

    auto *gSel = new QGroupBox(QStringLiteral("Seleção"), ClientArea());
    auto *ls = new QFormLayout(gSel);
    RbGeral = nomeado(new QRadioButton(QStringLiteral("Geral"), gSel), "RbGeral");
    RbGeral->setChecked(true);
    BtnSelecao = nomeado(new TButtonSelecaoPDV(&m_dm, gSel), "BtnSelecao");
    BtnSelecao->setText(QStringLiteral("F6-Seleção"));
    ls->addRow(RbGeral, BtnSelecao);
    RbGrupo = nomeado(new QRadioButton(QStringLiteral("Grupo"), gSel), "RbGrupo");
    EdtGrupo = caixa(gSel, "EdtGrupo");
    LblGrupo = nomeado(new QLabel(gSel), "LblGrupo");
    auto *lg = new QHBoxLayout;
    lg->addWidget(EdtGrupo);
    lg->addWidget(LblGrupo, 1);
    ls->addRow(RbGrupo, lg);
    RbMarca = nomeado(new QRadioButton(QStringLiteral("Marca"), gSel), "RbMarca");
    EdtMarca = caixa(gSel, "EdtMarca");
    LblMarca = nomeado(new QLabel(gSel), "LblMarca");
    auto *lm = new QHBoxLayout;
    lm->addWidget(EdtMarca);
    lm->addWidget(LblMarca, 1);
    ls->addRow(RbMarca, lm);
    raiz->addWidget(gSel);

    auto *gPreco = new QGroupBox(QStringLiteral("Preços"), ClientArea());
    auto *lpr = new QHBoxLayout(gPreco);
    RbVenda = nomeado(new QRadioButton(QStringLiteral("Valor de venda"), gPreco), "RbVenda");
    RbVenda->setChecked(true);
    RbPromocao = nomeado(new QRadioButton(QStringLiteral("Valor de promoção"), gPreco), "RbPromocao");
    // Without promotional prices this choice is both hidden and disabled. RbVenda then stays
    // checked, and through estados() that also keeps RbSobreVenda disabled.
    RbPromocao->setVisible(promocao);
    RbPromocao->setEnabled(promocao);
    lpr->addWidget(RbVenda);
    lpr->addWidget(RbPromocao);
    raiz->addWidget(gPreco);

    auto *gTipo = new QGroupBox(QStringLiteral("Tipo reajuste"), ClientArea());
    auto *lt = new QFormLayout(gTipo);
    // The order of the items is a contract: Parametros() casts the current index straight to
    // OperacaoReajuste, so 0 is Acréscimo, 1 is Desconto and 2 is Novo Preço. The third item is
    // offered for an amount only, as the two percentage lists pass false.
    auto opcoes = [gTipo](const char *nome, bool novo) {
        auto *c = nomeado(new QComboBox(gTipo), nome);
        c->addItems({QStringLiteral("Acréscimo"), QStringLiteral("Desconto")});
        if (novo)
            c->addItem(QStringLiteral("Novo Preço"));
        return c;
    };
    RbPercentual = nomeado(new QRadioButton(QStringLiteral("Percentual"), gTipo), "RbPercentual");
    RbPercentual->setChecked(true);
    CbbPercentual = opcoes("CbbPercentual", false);
    EdtPercentual = caixa(gTipo, "EdtPercentual");
    SpnArredonda = nomeado(new QSpinBox(gTipo), "SpnArredonda");
    // The spin box limits the rounding choice to 0, 1 or 2, so Parametros() can take its value
    // without a check.
    SpnArredonda->setRange(0, 2);
    auto *l1 = new QHBoxLayout;
    l1->addWidget(CbbPercentual);
    l1->addWidget(EdtPercentual);
    l1->addWidget(new QLabel(QStringLiteral("Arredonda"), gTipo));
    l1->addWidget(SpnArredonda);
    lt->addRow(RbPercentual, l1);
    RbValor = nomeado(new QRadioButton(QStringLiteral("Em valor"), gTipo), "RbValor");
    CbbValor = opcoes("CbbValor", true);
    EdtValor = caixa(gTipo, "EdtValor");
    auto *l2 = new QHBoxLayout;
    l2->addWidget(CbbValor);
    l2->addWidget(new QLabel(QStringLiteral("R$"), gTipo));
    l2->addWidget(EdtValor);
    lt->addRow(RbValor, l2);
    RbSobreVenda = nomeado(new QRadioButton(QStringLiteral("Percentual sobre o valor de venda"), gTipo), "RbSobreVenda");
    CbbSobreVenda = opcoes("CbbSobreVenda", false);
    EdtPercentualVenda = caixa(gTipo, "EdtPercentualVenda");
    SpnArredondaVenda = nomeado(new QSpinBox(gTipo), "SpnArredondaVenda");
    SpnArredondaVenda->setRange(0, 2);
    auto *l3 = new QHBoxLayout;
    l3->addWidget(CbbSobreVenda);
    l3->addWidget(EdtPercentualVenda);
    auto *arredondaVenda = new QLabel(QStringLiteral("Arredonda"), gTipo);
    l3->addWidget(arredondaVenda);
    l3->addWidget(SpnArredondaVenda);
    lt->addRow(RbSobreVenda, l3);
    // Without promotional prices the kind over the sale price has no use.
    for (QWidget *w : {static_cast<QWidget *>(RbSobreVenda), static_cast<QWidget *>(CbbSobreVenda),
                       static_cast<QWidget *>(EdtPercentualVenda), static_cast<QWidget *>(SpnArredondaVenda),
                       static_cast<QWidget *>(arredondaVenda)})
        w->setVisible(promocao);
    for (QLineEdit *e : {EdtPercentual, EdtPercentualVenda, EdtValor})
        e->setMinimumWidth(90);
    raiz->addWidget(gTipo);

    // A change of choice emits toggled twice, from the button that goes off and from the one that
    // goes on. The handler skips the first, so the boxes are cleared and the states refreshed
    // once, for the new choice.
    for (QRadioButton *r : {RbGeral, RbGrupo, RbMarca})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (!marcado)
                return;
            for (QLineEdit *e : {EdtGrupo, EdtMarca})
                e->clear();
            LblGrupo->clear();
            LblMarca->clear();
            // Leaving Geral drops the F6 selection in both places that hold it, the condition text
            // in m_selecao and the returns kept by the filter. Clearing just one would let the
            // filter screen and the adjustment disagree when Geral is chosen again.
            if (!RbGeral->isChecked()) {
                m_selecao.clear();
                BtnSelecao->Filtros()->ClearRetornosSelecaoTela();
            }
            estados();
        });
    // Going back to the sale price disables RbSobreVenda, but a disabled radio button stays
    // checked. Moving the check to RbPercentual first keeps Parametros() from returning a
    // percentage over the sale price for a sale price adjustment. It also applies when RbValor was
    // chosen, whose amount is then cleared.
    connect(RbVenda, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            RbPercentual->setChecked(true);
        estados();
    });
    // Moving to an amount clears both percentages and their rounding, and moving to either
    // percentage clears the amount. Between the two percentage kinds nothing is cleared, which
    // does no harm to the result because Parametros() reads the box of the checked kind alone.
    for (QRadioButton *r : {RbPercentual, RbValor, RbSobreVenda})
        connect(r, &QRadioButton::toggled, this, [this, r](bool marcado) {
            if (!marcado)
                return;
            if (r == RbValor) {
                EdtPercentual->clear();
                EdtPercentualVenda->clear();
                SpnArredonda->setValue(0);
                SpnArredondaVenda->setValue(0);
            } else {
                EdtValor->clear();
            }
            estados();
        });
    // editingFinished comes on Enter and on loss of focus, so the code is looked up when the user
    // leaves the box and not at each key. The label shows the name found.
    connect(EdtPauta, &QLineEdit::editingFinished, this, [this] {
        procura(EdtPauta, LblPauta, QStringLiteral("select EPT_NOM from PAUTA where EPT_PAT = ?"));
    });
    connect(EdtGrupo, &QLineEdit::editingFinished, this, [this] {
        procura(EdtGrupo, LblGrupo, QStringLiteral("select GRU_NOM from GRUPO where GRU_COD = ?"));
    });
    connect(EdtMarca, &QLineEdit::editingFinished, this, [this] {
        procura(EdtMarca, LblMarca, QStringLiteral("select MAR_NOM from MARCA where MAR_COD = ?"));
    });
    connect(BtnSelecao, &QPushButton::clicked, this, [this] {
        TFiltroPDV *f = BtnSelecao->Filtros();
        // Each filter is tied to its PRODUTO column before the screen opens, since the condition
        // taken afterwards into m_selecao is expressed over these columns.
        f->Parametro(QStringLiteral("Artigo"))->SetCampoSelecao(QStringLiteral("PRO_ATG"));
        f->Modelo()->SetCampoSelecao(QStringLiteral("PRO_MDL"));
        f->Colecao()->SetCampoSelecao(QStringLiteral("PRO_CLO"));
        f->Grupo()->SetCampoSelecao(QStringLiteral("PRO_GRU"));
        f->Marca()->SetCampoSelecao(QStringLiteral("PRO_MAR"));
        // Cancelling the filter screen means no selection at all: an earlier condition is
        // discarded too, and the adjustment covers Geral without restriction from F6.
        if (!BtnSelecao->AbrirTela()) {
            f->ClearRetornosSelecaoTela();
            m_selecao.clear();
            return;
        }
        // The condition is copied only when the selection was carried out. On a false result
        // m_selecao keeps what it had.
        if (TButtonSelecaoPDV::ExecutaSelecao(BtnSelecao))
            m_selecao = f->fSelecaoGeral;
    });
    // The setChecked() calls above ran before the signals were connected, so no handler has set
    // the enabled states yet. This call brings the boxes in line with the initial choices.
    estados();
}

// Derives every enabled state from the radio buttons alone and keeps nothing between calls, so it
// can run after any change and in any order. A new input that depends on a choice belongs here and
// not in the single handlers.
void TFrmCadProdutoPautaReajuste::estados()
{
    EdtGrupo->setEnabled(RbGrupo->isChecked());
    EdtMarca->setEnabled(RbMarca->isChecked());
    BtnSelecao->setEnabled(RbGeral->isChecked());
    RbSobreVenda->setEnabled(RbPromocao->isChecked());
    const bool p = RbPercentual->isChecked(), v = RbValor->isChecked(), s = RbSobreVenda->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(CbbPercentual), static_cast<QWidget *>(EdtPercentual),
                       static_cast<QWidget *>(SpnArredonda)})
        w->setEnabled(p);
    CbbValor->setEnabled(v);
    EdtValor->setEnabled(v);
    for (QWidget *w : {static_cast<QWidget *>(CbbSobreVenda), static_cast<QWidget *>(EdtPercentualVenda),
                       static_cast<QWidget *>(SpnArredondaVenda)})
        w->setEnabled(s);
}

// Looks up the typed code with the given query, whose one parameter is the code and whose first
// column is the name. Blank input clears the label and stops. Anything that gives no name goes on
// to the registration to choose from: an unknown code, a row with an empty name, or text such as
// "12a", for which the query is skipped.
void TFrmCadProdutoPautaReajuste::procura(QLineEdit *edit, QLabel *label, const QString &sql)
{
    const QString t = edit->text().trimmed();
    label->clear();
    if (t.isEmpty())
        return;
    bool ok = false;
    const int codigo = t.toInt(&ok);
    QString nome;
    if (ok) {
        FbStatement st(m_dm.Conexao().readTransaction(), sql);
        st.setParam(0, codigo);
        st.execute();
        if (st.next())
            nome = st.value(0).toString();
        st.close();
    }
    if (!nome.isEmpty()) {
        label->setText(nome);
        return;
    }
    // An unknown price list, group or brand opens its registration to choose one.
    if (edit == EdtPauta) {
        TParametro parametro;
        // The registration opens modally over this dialog. A null result means that nothing was
        // chosen, and the box is then emptied and focused again, so that an unknown code does not
        // stay in it.
        parametro.Modal = true;
        parametro.AOwner = this;
        const std::unique_ptr<TFrmCadastro> pautas = EscolheNoCadastro(QStringLiteral("TFrmCadPauta"), parametro);
        if (!pautas) {
            edit->clear();
            edit->setFocus();
            return;
        }
        // The returned form is still owned here, so its current row can be read after it has
        // closed. The form is destroyed when this block ends.
        edit->setText(pautas->CDSCadastro->FieldByName(QStringLiteral("EPT_PAT"))->AsString().trimmed());
        label->setText(pautas->CDSCadastro->FieldByName(QStringLiteral("EPT_NOM"))->AsString().trimmed());
        RbVenda->setFocus();
        return;
    }
    // Group and brand share the base class TFrmCadClassificacao, so one path serves both. The edit
    // box that was left decides which of the two is created.
    std::unique_ptr<TFrmCadClassificacao> tela;
    if (edit == EdtGrupo)
        tela = std::make_unique<TFrmCadGrupo>(this, m_dm, true);
    else
        tela = std::make_unique<TFrmCadMarca>(this, m_dm, true);
    if (Messages::execModal(tela.get()) != QDialog::Accepted) {
        edit->clear();
        edit->setFocus();
        return;
    }
    // The definition names the key and name columns of the chosen registration, which spares this
    // method a separate case for group and brand.
    const ClassificacaoDef &d = tela->Regras().Def();
    edit->setText(tela->CDSCadastro->FieldByName(d.chave)->AsString());
    label->setText(tela->CDSCadastro->FieldByName(d.nome)->AsString());
    RbVenda->setFocus();
}

void TFrmCadProdutoPautaReajuste::FormShow()
{
    // The base handler runs first, so the focus set afterwards is the one that remains.
    TFrmRelatorio::FormShow();
    RbVenda->setFocus();
}

void TFrmCadProdutoPautaReajuste::FormKeyDown(QKeyEvent *event)
{
    // F6 has an effect only while BtnSelecao is enabled, that is with Geral checked. Otherwise the
    // key goes on to the base class like any other.
    if (event->key() == Qt::Key_F6 && BtnSelecao->isEnabled()) {
        BtnSelecao->click();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

// Takes a snapshot of the widgets and can be called repeatedly. Blank or non-numeric codes become
// 0, and an amount that is not a number becomes zero, which leaves it to the checks in
// BtnGravaClick() to refuse them. Example: RbValor with Novo Preço and "19,90" gives
// TipoReajuste::Valor, the operation with index 2 and a value of 19.90.
ParametrosReajuste TFrmCadProdutoPautaReajuste::Parametros() const
{
    ParametrosReajuste p;
    p.pauta = EdtPauta->text().trimmed().toInt();
    p.selecao = RbGrupo->isChecked() ? SelecaoReajuste::Grupo
        : RbMarca->isChecked()       ? SelecaoReajuste::Marca
                                     : SelecaoReajuste::Geral;
    p.grupo = EdtGrupo->text().trimmed().toInt();
    p.marca = EdtMarca->text().trimmed().toInt();
    // The F6 condition counts for Geral alone; for a group or brand it is passed on empty.
    p.selecaoGeral = p.selecao == SelecaoReajuste::Geral ? m_selecao : QString();
    p.preco = RbPromocao->isChecked() ? PrecoReajuste::Promocao : PrecoReajuste::Venda;
    // The kinds are exclusive and each reads its own list and box. For an amount p.arredonda keeps
    // its default, since rounding is offered for the percentages alone.
    if (RbValor->isChecked()) {
        p.tipo = TipoReajuste::Valor;
        p.operacao = OperacaoReajuste(CbbValor->currentIndex());
        p.valor = numero(EdtValor);
    } else if (RbSobreVenda->isChecked()) {
        p.tipo = TipoReajuste::PercentualSobreVenda;
        p.operacao = OperacaoReajuste(CbbSobreVenda->currentIndex());
        p.valor = numero(EdtPercentualVenda);
        p.arredonda = SpnArredondaVenda->value();
    } else {
        p.tipo = TipoReajuste::Percentual;
        p.operacao = OperacaoReajuste(CbbPercentual->currentIndex());
        p.valor = numero(EdtPercentual);
        p.arredonda = SpnArredonda->value();
    }
    return p;
}

void TFrmCadProdutoPautaReajuste::BtnGravaClick()
{
    // Verifica() returns an empty optional when it has no objection. Otherwise the refusal carries
    // the text and the object name of the widget to focus, and the null check covers a name that
    // matches no child.
    if (const Recusa r = PautaReajusteRules::Verifica(Parametros())) {
        Messages::information(r->texto);
        if (auto *w = findChild<QWidget *>(r->foco))
            w->setFocus();
        return;
    }
    const ParametrosReajuste p = Parametros();
    // The limit is for percentages: 100 passes and 100,01 is refused, while an amount of 150,00
    // goes through. It holds for increases and discounts alike, as the operation is not looked at.
    if (p.tipo != TipoReajuste::Valor && p.valor > Currency::fromDecimal(100, 0)) {
        Messages::information(QStringLiteral("Percentual de reajuste inválido!"));
        return;
    }
    TFrmRelatorio::BtnGravaClick();
}

// --- reversal --------------------------------------------------------------------------------

TFrmCadProdutoEstornoReajuste::TFrmCadProdutoEstornoReajuste(QWidget *aOwner, TFrmDM &dm)
    : TFrmRelatorio(aOwner, &dm), m_dm(dm), m_escrita(dm.writeTransaction()), m_regras(dm.writeTransaction())
{
    setObjectName(QStringLiteral("FrmCadProdutoEstornoReajuste"));
    setWindowTitle(QStringLiteral("Estorno do reajuste"));
    resize(900, 560);
    // The two standard buttons of the base form take on other roles here: BtnGrava starts the
    // reversal, and BtnCancela leaves the item page first and closes the dialog from the list
    // page.
    BtnGrava->setText(QStringLiteral("F8-Estorno"));
    BtnCancela->setText(QStringLiteral("Fecha"));
    auto *raiz = new QVBoxLayout(ClientArea());
    auto *sel = new QHBoxLayout;
    sel->addWidget(new QLabel(QStringLiteral("Período"), ClientArea()));
    EdtDe = nomeado(new QDateEdit(Relogio::hoje(), ClientArea()), "EdtDe");
    EdtAte = nomeado(new QDateEdit(Relogio::hoje(), ClientArea()), "EdtAte");
    for (QDateEdit *d : {EdtDe, EdtAte}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    sel->addWidget(EdtDe);
    sel->addWidget(new QLabel(QStringLiteral("a"), ClientArea()));
    sel->addWidget(EdtAte);
    BtnConsulta = nomeado(new QPushButton(QStringLiteral("F12-Consulta"), ClientArea()), "BtnConsulta");
    sel->addWidget(BtnConsulta);
    sel->addStretch();
    raiz->addLayout(sel);
    // Both grids are read-only and select one whole row, so the current row alone identifies a
    // run. Sorting is on by default, which is why the methods that fill a grid must switch it off
    // first.
    auto tabela = [this](const char *nome, const QStringList &titulos) {
        auto *g = nomeado(new QTableWidget(0, titulos.size(), ClientArea()), nome);
        g->setHorizontalHeaderLabels(titulos);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setSortingEnabled(true);
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    PagPrincipal = nomeado(new QTabWidget(ClientArea()), "PagPrincipal");
    TabPesquisa = nomeado(new QWidget(PagPrincipal), "TabPesquisa");
    auto *pesquisa = new QVBoxLayout(TabPesquisa);
    // The titles match the first seven columns of the select in Consulta() by position. Adding or
    // moving one means changing the query, the loop over seven columns and the later column
    // numbers there as well.
    GrdReajustes = tabela("GrdReajustes", {QStringLiteral("Código"), QStringLiteral("Emissão"), QStringLiteral("Grupo"),
                                           QStringLiteral("Grupo nome"), QStringLiteral("Marca"), QStringLiteral("Marca nome"),
                                           QStringLiteral("EPR_PAT")});
    pesquisa->addWidget(GrdReajustes, 1);
    LblHistorico = nomeado(new QLabel(TabPesquisa), "LblHistorico");
    LblHistorico->setWordWrap(true);
    auto *historico = new QGroupBox(QStringLiteral("Histórico do reajuste"), TabPesquisa);
    (new QVBoxLayout(historico))->addWidget(LblHistorico);
    pesquisa->addWidget(historico);
    PagPrincipal->addTab(TabPesquisa, QStringLiteral("Pesquisa"));
    TabCadastro = nomeado(new QWidget(PagPrincipal), "TabCadastro");
    auto *cadastro = new QVBoxLayout(TabCadastro);
    GrdItens = tabela("GrdItens", {QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Preço anterior"),
                                   QStringLiteral("Preço novo")});
    cadastro->addWidget(GrdItens, 1);
    PagPrincipal->addTab(TabCadastro, QStringLiteral("Cadastro"));
    raiz->addWidget(PagPrincipal, 1);
    BtnMostra = nomeado(new QPushButton(QStringLiteral("F5-Mostra"), ClientArea()), "BtnMostra");
    // In a dialog Enter presses an auto-default button; turning this off keeps Enter in a date box
    // from starting this action.
    BtnMostra->setAutoDefault(false);
    BtnExcel = nomeado(new QPushButton(QStringLiteral("Exporta Excel"), ClientArea()), "BtnExcel");
    BtnExcel->setAutoDefault(false);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(BtnExcel);
    barra->addWidget(BtnMostra);
    raiz->addLayout(barra);
    {
        // The retail and wholesale split is shown only when both settings are "S". The flag must
        // be set before Consulta() runs at the end of the constructor, because the history text
        // depends on it.
        const Propriedades prop(m_dm.QryPropriedade());
        m_tipoPauta = prop.texto(QStringLiteral("PRS_UPV")) == QLatin1String("S")
            && prop.texto(QStringLiteral("PRS_UPA")) == QLatin1String("S");
    }
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmCadProdutoEstornoReajuste::Consulta);
    connect(BtnMostra, &QPushButton::clicked, this, &TFrmCadProdutoEstornoReajuste::Mostra);
    connect(BtnExcel, &QPushButton::clicked, this, &TFrmCadProdutoEstornoReajuste::ExportaExcel);
    // The items and history follow the current row of the list. The signal also comes when just
    // the column changes, and the items are then read again for the same run.
    connect(GrdReajustes, &QTableWidget::currentCellChanged, this, [this] { mostraItens(); });
    connect(PagPrincipal, &QTabWidget::currentChanged, this, [this] { estados(); });
    // Comes last because the first query fills both grids, the history label and the button
    // states, so all of them must exist by now.
    Consulta();
}

void TFrmCadProdutoEstornoReajuste::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        BtnConsulta->click();
        return;
    }
    // F5 ends here even while BtnMostra is disabled, so the key does not reach the base class from
    // the item page or with an empty list.
    if (event->key() == Qt::Key_F5) {
        if (BtnMostra->isEnabled())
            Mostra();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

// F8 and F5 act on a listed run from the list page only.
void TFrmCadProdutoEstornoReajuste::estados()
{
    // Depends on the page and on the number of rows, so it has to be recomputed after either
    // changes: the tab signal takes care of the first and Consulta() of the second.
    const bool lista = PagPrincipal->currentWidget() == TabPesquisa && GrdReajustes->rowCount() > 0;
    BtnGrava->setEnabled(lista);
    BtnMostra->setEnabled(lista);
}

void TFrmCadProdutoEstornoReajuste::Mostra()
{
    // No query is needed here, as mostraItens() has already loaded the items when the run became
    // current. The page change emits currentChanged, and estados() then disables F8 and F5.
    PagPrincipal->setCurrentWidget(TabCadastro);
    GrdItens->setFocus();
    if (GrdItens->rowCount() > 0)
        GrdItens->setCurrentCell(0, 0);
}

void TFrmCadProdutoEstornoReajuste::ExportaExcel()
{
    if (!VerificaPermissaoExcel(m_dm))
        return;
    if (!Messages::confirm(QStringLiteral("Exportar dados para planilha excel?")))
        return;
    // Exports the grid of the page in view: the items from the item page, otherwise the list of
    // runs.
    QTableWidget *grade = PagPrincipal->currentWidget() == TabCadastro ? GrdItens : GrdReajustes;
    // The grid is copied as displayed, in its current sort order and with its titles as field
    // names. All fields are text, so prices arrive as formatted, such as "1.234,50", and not as
    // numbers.
    TClientDataSet dados;
    for (int c = 0; c < grade->columnCount(); ++c)
        dados.AddField(grade->horizontalHeaderItem(c)->text(), ftString, 200);
    dados.CreateDataSet();
    for (int r = 0; r < grade->rowCount(); ++r) {
        QVariantList linha;
        // A cell without an item still adds an empty string, otherwise the following values of the
        // row would move one column to the left.
        for (int c = 0; c < grade->columnCount(); ++c)
            linha << (grade->item(r, c) ? grade->item(r, c)->text() : QString());
        dados.AppendRecord(linha);
    }
    BtnExcel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExportaDataSetExcel(windowTitle(), &dados);
    QApplication::restoreOverrideCursor();
    BtnExcel->setEnabled(true);
}

void TFrmCadProdutoEstornoReajuste::BtnCancelaClick()
{
    // On the item page the button acts as a step back to the list; the base handler is reached
    // from the list page.
    if (PagPrincipal->currentWidget() == TabCadastro) {
        PagPrincipal->setCurrentWidget(TabPesquisa);
        GrdReajustes->setFocus();
        return;
    }
    TFrmRelatorio::BtnCancelaClick();
}

void TFrmCadProdutoEstornoReajuste::Consulta()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Sorting must be off while rows are filled. With it on, setting a cell of the sort column can
    // move the row at once, and the remaining cells would be written to another run through the
    // old index r.
    GrdReajustes->setSortingEnabled(false);
    GrdReajustes->setRowCount(0);
    // The left joins keep a run without a group, brand or price list name. Columns 0 to 6 go to
    // the grid and the others, together with column 6, make up the history text. Both dates are
    // included in the period.
    QString sql = QStringLiteral("select EPR_COD, EPR_DTE, EPR_GRU, GRU_NOM, EPR_MAR, MAR_NOM, EPR_PAT, EPR_PRE, EPR_TIP, "
                                 "EPR_ACD, EPR_VLR, EPR_NCA, EPT_NOM, EPR_ARR from PAUTAREAJUSTE left join GRUPO on "
                                 "GRU_COD = EPR_GRU left join MARCA on MAR_COD = EPR_MAR left join PAUTA on EPT_PAT = "
                                 "EPR_PAT where EPR_DTE >= ? and EPR_DTE <= ? order by EPR_COD");
    try {
        FbStatement st(m_dm.Conexao().readTransaction(), sql);
        st.setParam(0, EdtDe->date());
        st.setParam(1, EdtAte->date());
        st.execute();
        while (st.next()) {
            const int r = GrdReajustes->rowCount();
            GrdReajustes->insertRow(r);
            for (int c = 0; c < 7; ++c) {
                const QVariant v = st.value(c);
                auto *item = new QTableWidgetItem(c == 1 ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
                // The run's number is kept as data of the first cell, where atual() reads it
                // without going back to the displayed text.
                if (c == 0)
                    item->setData(Qt::UserRole, v.toInt());
                GrdReajustes->setItem(r, c, item);
            }
            const QString pre = st.value(7).toString() == QLatin1String("P") ? QStringLiteral("Valor de promoção")
                                                                              : QStringLiteral("Valor de venda");
            const QString tip = st.value(8).toString();
            const QString acd = st.value(9).toString();
            // "V" and "S" are the kinds named explicitly and any other value reads as Percentual.
            // Likewise "N" means Novo Preço only together with "V"; an operation that is neither
            // that nor "A" is shown as Desconto.
            const QString kind = tip == QLatin1String("V") ? QStringLiteral("Em valor")
                : tip == QLatin1String("S")                 ? QStringLiteral("Percentual sobre o valor de venda")
                                                            : QStringLiteral("Percentual");
            const QString op = acd == QLatin1String("A") ? QStringLiteral("Acréscimo")
                : acd == QLatin1String("N") && tip == QLatin1String("V") ? QStringLiteral("Novo Preço")
                                                                         : QStringLiteral("Desconto");
            // For EPR_PRE "P", EPR_TIP "S", EPR_ACD "A", a value of 10, EPR_NCA 1 and price list 3
            // the text begins "Valor de promoção - Percentual sobre o valor de venda - Acréscimo
            // 10,00 - Arredonda 1 - Pauta 3". A run by amount has no rounding part.
            QString hist = pre + QStringLiteral(" - ") + kind + QStringLiteral(" - ") + op + QStringLiteral(" ")
                + brasileiro(st.value(10));
            if (tip != QLatin1String("V"))
                hist += QStringLiteral(" - Arredonda ") + QString::number(st.value(11).toInt());
            hist += QStringLiteral(" - Pauta ") + st.value(6).toString() + QStringLiteral(" - ")
                + st.value(12).toString().trimmed();
            if (m_tipoPauta) {
                // EPR_ARR is used as an index: "1" gives Varejo and "2" Atacado. A blank converts
                // to 0 and gives Ambas, which is also the fallback for a number outside the list.
                static const QStringList tipos{QStringLiteral("Ambas"), QStringLiteral("Varejo"), QStringLiteral("Atacado")};
                hist += QStringLiteral(" - ") + tipos.value(st.value(13).toString().trimmed().toInt(), tipos.first());
            }
            // The history is tied to the item and not to the row number, so it stays with its run
            // when the user sorts the grid. The role must differ from the one that holds the run's
            // number.
            GrdReajustes->item(r, 0)->setData(Qt::UserRole + 1, hist);
        }
        st.close();
    } catch (const PdvError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message());
        return;
    }
    GrdReajustes->setSortingEnabled(true);
    // The rows are put in order before the first one is made current, so that the selection falls
    // on the top row as displayed.
    GrdReajustes->sortItems(0, Qt::AscendingOrder);
    if (GrdReajustes->rowCount() > 0)
        GrdReajustes->setCurrentCell(0, 0);
    // Called explicitly because an empty list has no current row to signal: the items and history
    // of the previous query have to be cleared then too.
    mostraItens();
    PagPrincipal->setCurrentWidget(TabPesquisa);
    // The tab widget emits no change when the list page was already in front, so the buttons are
    // refreshed here for the new number of rows.
    estados();
    GrdReajustes->setFocus();
    QApplication::restoreOverrideCursor();
}

int TFrmCadProdutoEstornoReajuste::atual() const
{
    const int r = GrdReajustes->currentRow();
    // Zero stands for no current run, and mostraItens() and BtnGravaClick() both stop on it. The
    // item check covers a row that has been inserted but not yet filled.
    if (r < 0 || !GrdReajustes->item(r, 0))
        return 0;
    return GrdReajustes->item(r, 0)->data(Qt::UserRole).toInt();
}

void TFrmCadProdutoEstornoReajuste::mostraItens()
{
    // Emptied before the run is looked up, so without a current run the grid stays blank. Sorting
    // is suspended for the same reason as in Consulta().
    GrdItens->setSortingEnabled(false);
    GrdItens->setRowCount(0);
    const int codigo = atual();
    // A code other than zero proves that the current row and its first cell exist, which is what
    // allows the item to be used here without another check.
    LblHistorico->setText(codigo ? GrdReajustes->item(GrdReajustes->currentRow(), 0)->data(Qt::UserRole + 1).toString() : QString());
    if (!codigo)
        return;
    // Old and new price of each product in the run. The left outer join keeps a line whose product
    // is not found, with blank code and description, so the list still shows every price recorded
    // under an existing run.
    FbStatement st(
        m_dm.Conexao().readTransaction(),
        QStringLiteral("select PRO_CCP, PRO_NOM, ERP_VLO, ERP_VLN from PAUTAREAJUSTEPRODUTO inner join PAUTAREAJUSTE "
                       "on EPR_COD = ERP_EPR left outer join PRODUTO on PRO_COD = ERP_PRO where ERP_EPR = ? "
                       "order by PRO_CCP"));
    st.setParam(0, codigo);
    st.execute();
    while (st.next()) {
        const int r = GrdItens->rowCount();
        GrdItens->insertRow(r);
        GrdItens->setItem(r, 0, new QTableWidgetItem(st.value(0).toString()));
        GrdItens->setItem(r, 1, new QTableWidgetItem(st.value(1).toString()));
        GrdItens->setItem(r, 2, new QTableWidgetItem(brasileiro(st.value(2))));
        GrdItens->setItem(r, 3, new QTableWidgetItem(brasileiro(st.value(3))));
    }
    st.close();
    GrdItens->setSortingEnabled(true);
    GrdItens->sortItems(0, Qt::AscendingOrder);
}

void TFrmCadProdutoEstornoReajuste::BtnGravaClick()
{
    // The run's number is read once, before the question and the page change, so the confirmation
    // and the reversal refer to the same run.
    const int codigo = atual();
    if (!codigo)
        return;
    if (!Messages::confirm(m_regras.PerguntaEstorno(codigo)))
        return;
    PagPrincipal->setCurrentWidget(TabPesquisa);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared outside the try block because the count of prices left unchanged is reported after
    // it.
    EstornoReajuste r;
    try {
        // On failure the cursor is restored before the message, or the wait cursor would remain
        // over the message box. The error is reported inside the handler, where the exception is
        // still the current one, and the return keeps the dialog from finishing as if the reversal
        // had been done.
        r = m_regras.Estorna(codigo);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        Messages::caughtError();
        return;
    }
    QApplication::restoreOverrideCursor();
    // A partial reversal is not an error: with three prices changed by a later run the user is
    // told "3 preço(s)..." and the dialog then finishes as usual.
    if (r.mantidos > 0)
        Messages::information(QStringLiteral("%1 preço(s) não foram estornados, pois foram alterados por um reajuste posterior!")
                                  .arg(r.mantidos));
    TFrmRelatorio::BtnGravaClick();
}

// --- activation ------------------------------------------------------------------------------

TFrmCadProdutoTrocaSituacao::TFrmCadProdutoTrocaSituacao(QWidget *aOwner, TFrmDM &dm) : TFrmRelatorio(aOwner, &dm)
{
    setObjectName(QStringLiteral("FrmCadProdutoTrocaSituacao"));
    setWindowTitle(QStringLiteral("Ativa/inativa produto"));
    auto *raiz = new QFormLayout(ClientArea());
    CbbSituacao = nomeado(new QComboBox(ClientArea()), "CbbSituacao");
    // Ativar() tests for index 0, so the order of these two items decides what the dialog does.
    // The dialog starts on Inativar.
    CbbSituacao->addItems({QStringLiteral("Ativar"), QStringLiteral("Inativar")});
    CbbSituacao->setCurrentIndex(1);
    raiz->addRow(QStringLiteral("Situação"), CbbSituacao);
    CbbEstoque = nomeado(new QComboBox(ClientArea()), "CbbEstoque");
    CbbEstoque->addItems({QStringLiteral("Diferente de zero"), QStringLiteral("Positivo"), QStringLiteral("Negativo"),
                          QStringLiteral("Zerado"), QStringLiteral("Todos")});
    CbbEstoque->setCurrentIndex(4);
    raiz->addRow(QStringLiteral("Estoque"), CbbEstoque);
    BtnSelecao = nomeado(new TButtonSelecaoPDV(Modulo(), ClientArea()), "BtnSelecao");
    BtnSelecao->setText(QStringLiteral("F6-Seleção"));
    raiz->addRow(QString(), BtnSelecao);
    // Follows the same steps as the selection of the price adjustment, with the product itself
    // among the filters. Cancelling discards the earlier condition as well, and BtnGravaClick()
    // then asks about all products. After a completed selection the focus moves to BtnGrava.
    connect(BtnSelecao, &QPushButton::clicked, this, [this] {
        TFiltroPDV *f = BtnSelecao->Filtros();
        f->Marca()->SetCampoSelecao(QStringLiteral("PRO_MAR"));
        f->Produto()->SetCampoSelecao(QStringLiteral("PRO_COD"));
        f->Modelo()->SetCampoSelecao(QStringLiteral("PRO_MDL"));
        f->Colecao()->SetCampoSelecao(QStringLiteral("PRO_CLO"));
        f->Grupo()->SetCampoSelecao(QStringLiteral("PRO_GRU"));
        if (!BtnSelecao->AbrirTela()) {
            f->ClearRetornosSelecaoTela();
            m_selecao.clear();
            return;
        }
        if (TButtonSelecaoPDV::ExecutaSelecao(BtnSelecao)) {
            m_selecao = f->fSelecaoGeral;
            BtnGrava->setFocus();
        }
    });
}

bool TFrmCadProdutoTrocaSituacao::Ativar() const { return CbbSituacao->currentIndex() == 0; }
EstoqueSituacao TFrmCadProdutoTrocaSituacao::Estoque() const { return EstoqueSituacao(CbbEstoque->currentIndex()); }

void TFrmCadProdutoTrocaSituacao::FormKeyDown(QKeyEvent *event)
{
    // Besides being enabled the button has to be visible, so hiding it also takes the key away.
    if (event->key() == Qt::Key_F6 && BtnSelecao->isEnabled() && BtnSelecao->isVisible()) {
        BtnSelecao->click();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

void TFrmCadProdutoTrocaSituacao::BtnGravaClick()
{
    // A blank condition means all products, so it needs a confirmation worded for the chosen
    // direction. A refusal closes the dialog as rejected instead of returning to it. With a
    // condition present the question is skipped.
    if (m_selecao.trimmed().isEmpty() && !Messages::confirm(PautaReajusteRules::PerguntaTodos(Ativar()))) {
        done(QDialog::Rejected);
        return;
    }
    TFrmRelatorio::BtnGravaClick();
}

// --- location --------------------------------------------------------------------------------

TFrmCadProdutoLocalizacao::TFrmCadProdutoLocalizacao(QWidget *aOwner, TFrmDM &dm) : TFrmRelatorio(aOwner, &dm), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmCadProdutoLocalizacao"));
    setWindowTitle(QStringLiteral("Localização"));
    auto *raiz = new QHBoxLayout(ClientArea());
    EdtLocalizacao = caixa(ClientArea(), "EdtLocalizacao");
    // Kept in no member: Sai() finds this button again by its object name, so the name must stay
    // the same in both places.
    auto *busca = nomeado(new QPushButton(QStringLiteral("..."), ClientArea()), "BtnLocalizacao");
    LblLocalizacao = nomeado(new QLabel(ClientArea()), "LblLocalizacao");
    raiz->addWidget(new QLabel(QStringLiteral("Localização"), ClientArea()));
    raiz->addWidget(EdtLocalizacao);
    raiz->addWidget(busca);
    raiz->addWidget(LblLocalizacao, 1);
    connect(EdtLocalizacao, &QLineEdit::editingFinished, this, &TFrmCadProdutoLocalizacao::Sai);
    connect(busca, &QPushButton::clicked, this, [this] {
        TFrmCadLocalizacao tela(this, m_dm, true);
        // The registration is a local object, so its current row is read in this handler, before
        // it is destroyed. On cancel the focus returns to the box and the earlier choice stays as
        // it was.
        if (Messages::execModal(&tela) != QDialog::Accepted) {
            EdtLocalizacao->setFocus();
            return;
        }
        // Codigo holds the internal key LOC_COD, while the box shows the code the user knows,
        // LOC_CCP. The two must be set together, as Sai() also does from its query.
        Codigo = tela.CDSCadastro->FieldByName(QStringLiteral("LOC_COD"))->AsInteger();
        EdtLocalizacao->setText(tela.CDSCadastro->FieldByName(QStringLiteral("LOC_CCP"))->AsString());
        LblLocalizacao->setText(tela.CDSCadastro->FieldByName(QStringLiteral("LOC_NOM"))->AsString());
        BtnGrava->setFocus();
    });
}

void TFrmCadProdutoLocalizacao::Sai()
{
    const QString t = EdtLocalizacao->text().trimmed();
    // An emptied box is a valid answer: Codigo becomes 0, which stands for no location, and the
    // registration does not open.
    if (t.isEmpty()) {
        Codigo = 0;
        EdtLocalizacao->clear();
        LblLocalizacao->clear();
        return;
    }
    // Both sides are converted to upper case, so "a1" finds a location stored as "A1".
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select LOC_COD, LOC_NOM from LOCALIZACAO where upper(LOC_CCP) = upper(?)"));
    st.setParam(0, t);
    st.execute();
    // The result is kept in a variable so that the statement can be closed before the registration
    // opens, instead of staying open for as long as the modal dialog is in use.
    const bool achou = st.next();
    if (achou) {
        Codigo = st.value(0).toInt();
        LblLocalizacao->setText(st.value(1).toString());
    }
    st.close();
    // An unknown code goes through the search button, so typing and clicking share one handler for
    // the choice, the cancel and the fields to fill.
    if (!achou)
        findChild<QPushButton *>(QStringLiteral("BtnLocalizacao"))->click();
}
