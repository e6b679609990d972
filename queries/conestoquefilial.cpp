/*
 * Shows the stock of one product or one model across the branches, size by size, read from an
 * online API or directly from the head office database, as the configuration decides. FormCreate
 * builds the rules object and, when not online, the connection; until both are ready the query
 * button does nothing. A typed reference or a pick from a registration screen becomes mCodigoPro,
 * and BtnConsultaClick then empties the screen and runs the product or model query. Both queries
 * fill an in-memory dataset, correct the own branch in mode "N" and set the size titles. The
 * grids, pictures and tree are filled last, because they are copies of the dataset and do not
 * follow it.
 */
#include <queries/conestoquefilial.h>

#include <access/senhagerenteautorizacao_rules.h>
#include <core/clientdataset.h>
#include <core/conexaomatriz.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <framework/formulario.h>
#include <framework/gridlayout.h>
#include <framework/parametro.h>
#include <platform/pdverror.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

namespace {

// Gives the two-digit suffix of the size fields, so size 3 becomes "03" and TOT_Q plus that names
// TOT_Q03. The loops in this screen run it from 1 to 14.
QString tamanhoEstoque(int t)
{
    return QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
}

// The cursor restored on every way out of a query.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

// A zero becomes an empty cell, so the sizes with stock stand out. Other numbers use Brazilian
// grouping: 1234 reads 1.234, and a negative number keeps its sign.
QString numeroEstoque(qint64 v)
{
    return v == 0 ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v);
}

} // namespace

TFrmConEstoqueFilial::TFrmConEstoqueFilial(QWidget *aOwner, TFrmDM &dm, TParametro *parametro)
    : TFrmCadastro(aOwner, &dm, parametro), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmConEstoqueFilial"));
    setWindowTitle(QStringLiteral("Estoque filiais"));
    resize(900, 560);
    // The product dataset has no provider because its rows are put in memory by the rules object,
    // not fetched by the registration form.
    CDSCadastro->SetProvider(nullptr);
    CDSModelo = new TClientDataSet(this);
    CDSModelo->SetName(QStringLiteral("CDSModelo"));
    // The screen only reads, so the base form's editing buttons are both hidden and disabled.
    for (QPushButton *b : {BtnInclui, BtnAltera, BtnExclui, BtnGrava}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    BtnCancela->setText(QStringLiteral("Fecha"));
    PagPrincipal->setTabVisible(PagPrincipal->indexOf(TabCadastro), false);

    auto *ls = qobject_cast<QHBoxLayout *>(GRBSelecao->layout());
    CBTipo = new QComboBox(GRBSelecao);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBTipo->addItems({QStringLiteral("Produto"), QStringLiteral("Modelo")});
    CBEstoque = new QComboBox(GRBSelecao);
    CBEstoque->setObjectName(QStringLiteral("CBEstoque"));
    CBEstoque->addItems({QStringLiteral("Estoque geral"), QStringLiteral("Estoque - pré-vendas")});
    EdtSelecao = new QLineEdit(GRBSelecao);
    EdtSelecao->setObjectName(QStringLiteral("EdtSelecao"));
    EdtSelecao->setMaximumWidth(120);
    connect(EdtSelecao, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            EdtSelecao->setText(t.toUpper());
    });
    BtnProduto = new QPushButton(QStringLiteral("..."), GRBSelecao);
    BtnProduto->setObjectName(QStringLiteral("BtnProduto"));
    BtnProduto->setMaximumWidth(30);
    LblSelecao = new QLabel(GRBSelecao);
    LblSelecao->setObjectName(QStringLiteral("LblSelecao"));
    // Inserting from index 0 puts these widgets, in this order, ahead of whatever the selection
    // box already held.
    int i = 0;
    for (QWidget *w :
         {static_cast<QWidget *>(CBTipo), static_cast<QWidget *>(CBEstoque), static_cast<QWidget *>(EdtSelecao),
          static_cast<QWidget *>(BtnProduto), static_cast<QWidget *>(LblSelecao)})
        ls->insertWidget(i++, w);

    // The product page: totals and details under the grid, pictures beside it.
    auto *lg = qobject_cast<QVBoxLayout *>(TabPesquisaGrid->layout());
    auto *corpo = new QHBoxLayout;
    // removeWidget only takes the grid out of the layout and does not delete it; it goes back in
    // through corpo, which leaves room for the pictures at its right.
    lg->removeWidget(DBGPesquisa);
    corpo->addWidget(DBGPesquisa, 1);
    PagImagem = new QTabWidget(TabPesquisaGrid);
    PagImagem->setObjectName(QStringLiteral("PagImagem"));
    ImgFrente = new QLabel(PagImagem);
    ImgFrente->setObjectName(QStringLiteral("ImgFrente"));
    ImgCosta = new QLabel(PagImagem);
    ImgCosta->setObjectName(QStringLiteral("ImgCosta"));
    PagImagem->addTab(ImgFrente, QStringLiteral("Frente"));
    PagImagem->addTab(ImgCosta, QStringLiteral("Costa"));
    PagImagem->setVisible(false);
    corpo->addWidget(PagImagem);
    lg->addLayout(corpo, 1);
    PnlGrade = new QWidget(TabPesquisaGrid);
    PnlGrade->setObjectName(QStringLiteral("PnlGrade"));
    auto *lt = new QHBoxLayout(PnlGrade);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(new QLabel(QStringLiteral("Total"), PnlGrade));
    // Row 0 holds the size names and row 1 the sums; columns 0 to 13 are the sizes and column 14
    // the grand total, as totais() fills them.
    GrdTotal = new QTableWidget(2, 15, PnlGrade);
    GrdTotal->setObjectName(QStringLiteral("GrdTotal"));
    GrdTotal->setFixedHeight(64);
    GrdTotal->horizontalHeader()->setVisible(false);
    GrdTotal->verticalHeader()->setVisible(false);
    GrdTotal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lt->addWidget(GrdTotal, 1);
    lg->addWidget(PnlGrade);
    PnlDetalhes = new QWidget(TabPesquisaGrid);
    PnlDetalhes->setObjectName(QStringLiteral("PnlDetalhes"));
    auto *ld = new QVBoxLayout(PnlDetalhes);
    ld->setContentsMargins(0, 0, 0, 0);
    // The six rows are tied by position to the list of field prefixes in detalhes(); a row added
    // or moved here must be changed there too.
    GrdDetalhes = new QTableWidget(6, 15, PnlDetalhes);
    GrdDetalhes->setObjectName(QStringLiteral("GrdDetalhes"));
    GrdDetalhes->horizontalHeader()->setVisible(false);
    GrdDetalhes->setVerticalHeaderLabels({QString(), QStringLiteral("Estoque"), QStringLiteral("Pré-venda"),
                                          QStringLiteral("Pré-venda pedido"), QStringLiteral("Saldo"),
                                          QStringLiteral("Dev. pré-venda")});
    GrdDetalhes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ld->addWidget(GrdDetalhes);
    PnlDetalhes->setVisible(false);
    lg->addWidget(PnlDetalhes);
    PnlObservacaoEco = new QGroupBox(QStringLiteral("Observação de e-commerce"), TabPesquisa);
    PnlObservacaoEco->setObjectName(QStringLiteral("PnlObservacaoEco"));
    auto *lo = new QVBoxLayout(PnlObservacaoEco);
    MmObservacaoEcommerce = new QTextEdit(PnlObservacaoEco);
    MmObservacaoEcommerce->setObjectName(QStringLiteral("MmObservacaoEcommerce"));
    MmObservacaoEcommerce->setReadOnly(true);
    MmObservacaoEcommerce->setMaximumHeight(70);
    lo->addWidget(MmObservacaoEcommerce);
    PnlObservacaoEco->setVisible(false);
    TabPesquisa->layout()->addWidget(PnlObservacaoEco);
    PagCadastro->setTabText(0, QStringLiteral("Produto"));

    // The model page: its rows grouped by branch, then colour.
    TabModelo = new QWidget;
    TabModelo->setObjectName(QStringLiteral("TabModelo"));
    auto *lm = new QVBoxLayout(TabModelo);
    auto *nivel = new QHBoxLayout;
    nivel->addWidget(new QLabel(QStringLiteral("Expandir por"), TabModelo));
    CBNivel = new QComboBox(TabModelo);
    CBNivel->setObjectName(QStringLiteral("CBNivel"));
    CBNivel->addItems({QStringLiteral("Filial"), QStringLiteral("Cor"), QStringLiteral("Todos")});
    // Chosen before the signal is connected, so CBNivelChange does not run while the form is still
    // being built.
    CBNivel->setCurrentIndex(1);
    nivel->addWidget(CBNivel);
    nivel->addStretch();
    lm->addLayout(nivel);
    DBGSaldo = new QTreeView(TabModelo);
    DBGSaldo->setObjectName(QStringLiteral("DBGSaldo"));
    DBGSaldo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MdlSaldo = new QStandardItemModel(DBGSaldo);
    DBGSaldo->setModel(MdlSaldo);
    lm->addWidget(DBGSaldo, 1);
    PagCadastro->addTab(TabModelo, QStringLiteral("Modelo"));

    // Connected only after the lists are filled, because adding items to an empty combo box
    // already changes its current index and would fire the handler.
    connect(CBTipo, &QComboBox::currentIndexChanged, this, [this] { CBTipoChange(); });
    connect(CBNivel, &QComboBox::currentIndexChanged, this, [this] { CBNivelChange(); });
    connect(EdtSelecao, &QLineEdit::editingFinished, this, [this] {
        // Only text the user typed is looked up. The mark is cleared before the lookup because the
        // lookup can open a picker, which takes the focus and makes the field report the end of
        // editing again.
        if (EdtSelecao->isModified()) {
            EdtSelecao->setModified(false);
            EdtSelecaoExit();
        }
    });
    connect(BtnProduto, &QPushButton::clicked, this, &TFrmConEstoqueFilial::BtnProdutoClick);
    // Comes last, when every widget the form's handlers touch exists and is connected.
    CriaTela();
}

// m_matriz is filled only when the screen works directly on the head office database; in online
// mode there is nothing to detach.
TFrmConEstoqueFilial::~TFrmConEstoqueFilial()
{
    if (m_matriz)
        m_matriz->detach();
}

bool TFrmConEstoqueFilial::produto() const
{
    return CBTipo->currentIndex() == 0;
}
bool TFrmConEstoqueFilial::preVendas() const
{
    return CBEstoque->currentIndex() == 1;
}
// The code a screen was opened with wins over the one picked in it. Without a parameter this is
// the code left by the last successful lookup or pick.
QString TFrmConEstoqueFilial::codigo() const
{
    return Parametro.isEmpty() ? QString::number(mCodigoPro) : Parametro;
}

// Does nothing here: whether the grid page shows depends on the chosen type and is settled in
// CBTipoChange.
void TFrmConEstoqueFilial::OcultaAbaPesquisaGrid() {}

// Prepares the rules, the two datasets and the data source, in that order. If the head office
// cannot be reached it leaves early, so m_conectada is not set, the base FormCreate is not run,
// and both BtnConsultaClick and FormShow keep the query shut off.
void TFrmConEstoqueFilial::FormCreate()
{
    GRBSelecao->setVisible(Parametro.isEmpty());
    EdtSelecao->setText(Parametro2);
    const Propriedades prop(m_dm.QryPropriedade());
    m_regras = std::make_unique<ConEstoqueFilialRules>(m_dm.Conexao(), ConfigEstoqueFilial::Le(prop));
    // Both datasets are prepared whatever the type, since the user can switch between product and
    // model without reopening the screen.
    ConEstoqueFilialRules::PreparaProduto(*CDSCadastro);
    ConEstoqueFilialRules::PreparaModelo(*CDSModelo);
    if (!m_regras->Config().online()) {
        m_matriz = ConectaMatriz(m_dm.Sistema(), m_dm.Conexao(), true);
        if (!m_matriz || !m_matriz->isAttached()) {
            // No head office: no results, no query.
            m_matriz.reset();
            CDSCadastro->Close();
            CDSModelo->Close();
            return;
        }
    }
    // Must be set before the automatic query below, which returns at once while this is false.
    m_conectada = true;
    TFrmCadastro::FormCreate();
    CBTipoChange();
    if (!Parametro.isEmpty())
        BtnConsultaClick();
}

// With a parameter the screen is fixed on that product: the selection is locked and the focus goes
// to the results. Without one the user starts at the reference field, and the query button depends
// on the connection made in FormCreate.
void TFrmConEstoqueFilial::FormShow()
{
    TFrmCadastro::FormShow();
    if (!Parametro.isEmpty()) {
        CBTipo->setCurrentIndex(0);
        DBGPesquisa->setFocus();
    } else {
        EdtSelecao->setFocus();
    }
    // Called explicitly because setting the combo box to the index it already has sends no signal.
    CBTipoChange();
    GRBSelecao->setEnabled(Parametro.isEmpty());
    BtnConsulta->setEnabled(Parametro.isEmpty() && m_conectada);
}

void TFrmConEstoqueFilial::FormKeyDown(QKeyEvent *event)
{
    // The screen is closed with its button, never with Alt+F4.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    TFrmCadastro::FormKeyDown(event);
}

// Switches the screen between the product grid and the model tree. A reference belongs to one type
// only, so it is cleared on a change; mCodigoPro keeps its old number, and it is the emptied text
// that makes BtnConsultaClick refuse. With a parameter the text stays, as it came with the call.
void TFrmConEstoqueFilial::CBTipoChange()
{
    if (Parametro.isEmpty()) {
        EdtSelecao->clear();
        LblSelecao->clear();
    }
    const bool p = produto();
    BtnFiltro->setEnabled(p);
    PagCadastro->setTabVisible(PagCadastro->indexOf(TabPesquisaGrid), p);
    PagCadastro->setTabVisible(PagCadastro->indexOf(TabModelo), !p);
    PagCadastro->setCurrentWidget(p ? TabPesquisaGrid : TabModelo);
    PnlGrade->setVisible(p);
}

// Removes the rows but leaves the datasets open with their fields, ready for the next query.
// Emptying needs an open dataset, hence the two checks; the tree holds copies, so it is cleared
// separately.
void TFrmConEstoqueFilial::esvazia()
{
    if (CDSModelo->Active())
        CDSModelo->EmptyDataSet();
    MdlSaldo->clear();
    PnlObservacaoEco->setVisible(false);
    PnlDetalhes->setVisible(false);
    if (CDSCadastro->Active())
        CDSCadastro->EmptyDataSet();
}

// Turns the typed text into a code. A product reference is first completed according to the
// configured dcs, while a model reference is looked up as typed. A match replaces the text with
// the stored reference and sets mCodigoPro; with no match the picker opens.
void TFrmConEstoqueFilial::EdtSelecaoExit()
{
    const QString texto = EdtSelecao->text().trimmed();
    if (texto.isEmpty()) {
        LblSelecao->clear();
        return;
    }
    const TipoEstoqueFilial tipo = produto() ? TipoEstoqueFilial::Produto : TipoEstoqueFilial::Modelo;
    const QString referencia =
        produto() ? ConEstoqueFilialRules::CompletaReferencia(texto, m_regras->Config().dcs) : texto;
    EdtSelecao->setText(referencia);
    if (const auto achado = m_regras->Localiza(tipo, referencia)) {
        EdtSelecao->setText(achado->referencia);
        LblSelecao->setText(achado->nome);
        mCodigoPro = achado->codigo;
        BtnConsulta->setFocus();
        return;
    }
    BtnProdutoClick();
}

// Lets the user pick from the product or model registration. The returned form must stay alive
// until its current row has been read, which escolha ensures until the end of the method.
void TFrmConEstoqueFilial::BtnProdutoClick()
{
    CursorEspera espera;
    const bool p = produto();
    std::unique_ptr<TFrmCadastro> escolha;
    if (p) {
        // The product registration takes its parameter as a list filter: none here.
        if (!TFormulario::FabricaRegistrada(QStringLiteral("TFrmCadProduto"))) {
            qWarning("Estoque filiais sem o cadastro de produtos");
        } else {
            TParametro parametro;
            parametro.Modal = true;
            parametro.AOwner = this;
            escolha = EscolheNoCadastro(QStringLiteral("TFrmCadProduto"), parametro);
        }
    } else {
        escolha = EscolheNoCadastro(QStringLiteral("TFrmCadModelo"), this, QString(),
                                    "Estoque filiais sem o cadastro de modelos");
    }
    // Without a choice the code and the name stay as they were, and the user is back at the
    // reference field.
    if (!escolha) {
        EdtSelecao->setFocus();
        return;
    }
    // The two registrations name their fields alike except for the prefix: the code comes from
    // PRO_COD for a product and from MDL_COD for a model.
    const QString pre = p ? QStringLiteral("PRO_") : QStringLiteral("MDL_");
    EdtSelecao->setText(escolha->CDSCadastro->FieldByName(pre + QStringLiteral("CCP"))->AsString());
    LblSelecao->setText(escolha->CDSCadastro->FieldByName(pre + QStringLiteral("NOM"))->AsString());
    mCodigoPro = escolha->CDSCadastro->FieldByName(pre + QStringLiteral("COD"))->AsInteger();
    BtnConsulta->setFocus();
}

void TFrmConEstoqueFilial::BtnConsultaClick()
{
    if (!m_conectada)
        return;
    // This also applies to the automatic query of FormCreate: there the text is Parametro2, so a
    // caller that passes a product code must pass its reference as well.
    if (EdtSelecao->text().trimmed().isEmpty()) {
        Messages::information(QStringLiteral("Favor informar o")
                              + (produto() ? QStringLiteral(" produto!") : QStringLiteral(" modelo!")));
        EdtSelecao->setFocus();
        return;
    }
    // A typed reference not yet left is resolved first.
    if (Parametro.isEmpty() && EdtSelecao->isModified()) {
        EdtSelecao->setModified(false);
        EdtSelecaoExit();
    }
    CursorEspera espera;
    // Emptied before the query, so a failed or empty answer does not leave the previous item's
    // rows in either dataset.
    esvazia();
    if (produto())
        consultaProduto();
    else
        consultaModelo();
}

// Online, the rows and the mode arrive in one answer; otherwise the mode, the note and the rows
// are read one after another from the head office, as the row query needs the mode. From there
// both paths share the same steps, and their order matters: totais() adds up the TOT_ fields, so
// it follows CalculaSaldo.
void TFrmConEstoqueFilial::consultaProduto()
{
    const int cod = codigo().toInt();
    if (m_regras->Config().online()) {
        std::optional<QJsonArray> resposta;
        try {
            // The first argument is 0 for a product and 1 for a model; the second is the stock
            // list's index, 0 for general stock and 1 for pre-sales.
            resposta = m_regras->ConsultaRetaguarda(0, CBEstoque->currentIndex(), codigo());
        } catch (const std::exception &e) {
            Messages::information(errorText(e) + QStringLiteral("\rFalha ao consultar API."));
            return;
        }
        if (!resposta || resposta->isEmpty())
            return;
        ConEstoqueFilialRules::CopiaResposta(*resposta, *CDSCadastro);
        CDSCadastro->First();
        // The mode is read from the first row of the answer, which exists because an empty answer
        // has already returned.
        m_modo = CDSCadastro->FieldByName(QStringLiteral("PRS_CESM"))->AsString().trimmed();
        // The online answer is not read for a note, so the one from an earlier query must not stay
        // on screen.
        m_observacao.clear();
    } else {
        m_modo = ConEstoqueFilialRules::ModoMatriz(*m_matriz);
        m_observacao = ConEstoqueFilialRules::ObservacaoEcommerce(*m_matriz, TipoEstoqueFilial::Produto, cod);
        m_regras->ConsultaProdutoMatriz(*m_matriz, cod, m_modo, *CDSCadastro);
    }
    if (m_modo == QLatin1String("N"))
        m_regras->CorrigeFilialPropria(*CDSCadastro, Parametro2.trimmed().isEmpty() ? EdtSelecao->text() : Parametro2,
                                       cod, preVendas());
    ConEstoqueFilialRules::CalculaSaldo(*CDSCadastro, preVendas());
    // The titles go in before the columns are derived from the dataset on the next line.
    titulos(*CDSCadastro, QStringLiteral("TOT_Q"));
    DBGPesquisa->SetColumns(GridLayout::ColunasPadrao(*CDSCadastro));
    if (Parametro.isEmpty())
        DBGPesquisa->setFocus();
    PnlObservacaoEco->setVisible(!CDSCadastro->IsEmpty() && !m_observacao.isEmpty());
    MmObservacaoEcommerce->setPlainText(m_observacao);
    // Must come before detalhes(), which does nothing while this panel is hidden.
    PnlDetalhes->setVisible(preVendas());
    totais();
    detalhes();
    imagens();
    DSCadastroStateChange();
    // Set after the state change handler, so the presence of rows has the last word on exporting.
    BtnExcel->setEnabled(!CDSCadastro->IsEmpty());
}

// Follows consultaProduto, but the stock kind goes into the query itself and no balance is
// calculated afterwards. The titles and the own-branch correction must both precede montaArvore,
// which copies labels and numbers into the tree.
void TFrmConEstoqueFilial::consultaModelo()
{
    if (m_regras->Config().online()) {
        std::optional<QJsonArray> resposta;
        try {
            resposta = m_regras->ConsultaRetaguarda(1, CBEstoque->currentIndex(), codigo());
        } catch (const std::exception &e) {
            Messages::information(errorText(e) + QStringLiteral("\rFalha ao consultar API."));
            return;
        }
        if (!resposta || resposta->isEmpty())
            return;
        ConEstoqueFilialRules::CopiaResposta(*resposta, *CDSModelo);
        CDSModelo->First();
        m_modo = CDSModelo->FieldByName(QStringLiteral("PRS_CESM"))->AsString().trimmed();
        m_observacao.clear();
    } else {
        m_observacao = ConEstoqueFilialRules::ObservacaoEcommerce(*m_matriz, TipoEstoqueFilial::Modelo, mCodigoPro);
        m_modo = ConEstoqueFilialRules::ModoMatriz(*m_matriz);
        m_regras->ConsultaModeloMatriz(*m_matriz, mCodigoPro, m_modo, preVendas(), *CDSModelo);
    }
    CDSModelo->First();
    titulos(*CDSModelo, QStringLiteral("PRL_Q"));
    if (m_modo == QLatin1String("N"))
        m_regras->CorrigeModeloFilialPropria(*CDSModelo, EdtSelecao->text(), mCodigoPro, preVendas());
    montaArvore();
    DBGSaldo->setFocus();
    PnlObservacaoEco->setVisible(!CDSModelo->IsEmpty() && !m_observacao.isEmpty());
    MmObservacaoEcommerce->setPlainText(m_observacao);
    // Rebuilding the tree loses which branches were open, so the chosen level is applied again.
    CBNivelChange();
    BtnExcel->setEnabled(!CDSModelo->IsEmpty());
}

// Copies the size names of the current row into the column titles: when GRD_G03 holds "M", the
// field TOT_Q03 or PRL_Q03 is titled "M". A size without a name, or an empty dataset, gets a title
// of blanks.
void TFrmConEstoqueFilial::titulos(TClientDataSet &ds, const QString &prefixo)
{
    // The current row's size grid names the columns of every row.
    for (int t = 1; t <= 14; ++t) {
        const QString rotulo =
            ds.IsEmpty() ? QString() : ds.FieldByName(QStringLiteral("GRD_G") + tamanhoEstoque(t))->AsString();
        ds.FieldByName(prefixo + tamanhoEstoque(t))
            ->SetDisplayLabel(rotulo.isEmpty() ? QStringLiteral("     ") : rotulo);
    }
}

// Adds each size over all branches. With 3 and 5 in TOT_Q02 of two rows, soma[1] is 8 and appears
// in column 1. The last column adds TOT_QTD, not the fourteen sizes.
void TFrmConEstoqueFilial::totais()
{
    if (!CDSCadastro->Active() || !CDSCadastro->FindField(QStringLiteral("TOT_QTD")))
        return;
    qint64 soma[15] = {};
    // The walk below moves the current row, so its position is kept here and the size names are
    // read before the loop. With no current row there is nothing to restore.
    const int atual = CDSCadastro->RecNo();
    QStringList rotulos;
    if (!CDSCadastro->IsEmpty())
        for (int t = 1; t <= 14; ++t)
            rotulos << CDSCadastro->FieldByName(QStringLiteral("GRD_G") + tamanhoEstoque(t))->AsString();
    for (CDSCadastro->First(); !CDSCadastro->Eof(); CDSCadastro->Next()) {
        for (int t = 1; t <= 14; ++t)
            soma[t - 1] += CDSCadastro->FieldByName(QStringLiteral("TOT_Q") + tamanhoEstoque(t))->AsLargeInt();
        soma[14] += CDSCadastro->FieldByName(QStringLiteral("TOT_QTD"))->AsLargeInt();
    }
    if (atual > 0)
        CDSCadastro->SetRecNo(atual);
    for (int t = 0; t < 15; ++t) {
        // The table owns its items and deletes the one being replaced, so filling it again does
        // not leak. With no rows the list of names is empty and value() yields an empty text.
        GrdTotal->setItem(0, t, new QTableWidgetItem(t < 14 ? rotulos.value(t) : QStringLiteral("Total")));
        GrdTotal->setItem(1, t, new QTableWidgetItem(numeroEstoque(soma[t])));
    }
}

// Breaks down the current row only, not the sum of the branches. The test is isVisibleTo because
// the automatic query runs before the window is shown, when isVisible would still be false.
void TFrmConEstoqueFilial::detalhes()
{
    if (!PnlDetalhes->isVisibleTo(this) || !CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    // One prefix per table row, in the order of the row headers. PVM_Q07, for example, lands in
    // row 2, column 6. Row 0 holds size names and is copied as text; the others are numbers.
    const char *const linhas[] = {"GRD_G", "PRL_Q", "PVM_Q", "PVP_Q", "TOT_Q", "PVD_Q"};
    for (int l = 0; l < 6; ++l)
        for (int t = 1; t <= 14; ++t) {
            TField *f = CDSCadastro->FieldByName(QLatin1String(linhas[l]) + tamanhoEstoque(t));
            GrdDetalhes->setItem(l, t - 1,
                                 new QTableWidgetItem(l == 0 ? f->AsString() : numeroEstoque(f->AsLargeInt())));
        }
}

// Shows the pictures of the current product when the configuration asks for them. Bytes that are
// missing or unreadable leave a null pixmap; if both are null the whole panel is hidden.
void TFrmConEstoqueFilial::imagens()
{
    const bool mostra = m_regras && m_regras->Config().vfp == QLatin1String("S") && CDSCadastro->Active()
                        && !CDSCadastro->IsEmpty() && produto();
    QPixmap frente, costa;
    if (mostra) {
        frente.loadFromData(CDSCadastro->FieldByName(QStringLiteral("IMAGEMFRENTE"))->AsBytes());
        costa.loadFromData(CDSCadastro->FieldByName(QStringLiteral("IMAGEMCOSTA"))->AsBytes());
    }
    ImgFrente->setPixmap(frente);
    ImgCosta->setPixmap(costa);
    PagImagem->setVisible(mostra && (!frente.isNull() || !costa.isNull()));
    // Opens on the front picture, or on the back one when there is no front.
    if (PagImagem->isVisibleTo(this))
        PagImagem->setCurrentWidget(frente.isNull() ? ImgCosta : ImgFrente);
    // The branch name column gives up width, from 59 to 20, when the pictures take their place
    // beside the grid.
    if (TField *ape = CDSCadastro->FindField(QStringLiteral("FIL_APE")))
        ape->SetDisplayWidth(PagImagem->isVisibleTo(this) ? 20 : 59);
}

// Builds the tree of branch, colour and type from the flat rows. Rows of the same branch and
// colour are joined even when they are not adjacent. The maps sort branches and colours by name,
// while the types keep the order of the dataset.
void TFrmConEstoqueFilial::montaArvore()
{
    // Clearing the model drops its headers as well, so they are set again from the labels that
    // titulos() gave the fields.
    MdlSaldo->clear();
    QStringList titulosColunas{QStringLiteral("Filial / Cor / Tipo")};
    for (int t = 1; t <= 14; ++t)
        titulosColunas << CDSModelo->FieldByName(QStringLiteral("PRL_Q") + tamanhoEstoque(t))->DisplayLabel();
    titulosColunas << QStringLiteral("Quantidade");
    MdlSaldo->setHorizontalHeaderLabels(titulosColunas);
    // Makes one tree row of sixteen items: the text, fourteen sizes and the quantity. Bold marks
    // branch and grand total rows, whose last cell also carries the words before its number.
    const auto linha = [](const QString &texto, const qint64 *v, bool negrito) {
        QList<QStandardItem *> l{new QStandardItem(texto)};
        for (int c = 0; c < 15; ++c) {
            auto *item = new QStandardItem(c == 14 && negrito ? QStringLiteral("Qtdade Total: ") + numeroEstoque(v[c])
                                                              : numeroEstoque(v[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l << item;
        }
        if (negrito)
            for (QStandardItem *item : l) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
        return l;
    };
    struct Grupo {
        qint64 v[15] = {};
    };
    QMap<QString, QMap<QString, QList<std::pair<QString, std::array<qint64, 15>>>>> arvore;
    qint64 geral[15] = {};
    for (CDSModelo->First(); !CDSModelo->Eof(); CDSModelo->Next()) {
        std::array<qint64, 15> v{};
        for (int t = 1; t <= 14; ++t)
            v[size_t(t - 1)] = CDSModelo->FieldByName(QStringLiteral("PRL_Q") + tamanhoEstoque(t))->AsLargeInt();
        // The quantity is rounded to a whole number row by row, before any adding, so the totals
        // match the figures shown: two rows of 1.5 show 2 each and total 4.
        v[14] = qint64(std::llround(CDSModelo->FieldByName(QStringLiteral("PRL_QTP"))->AsCurrency().toDouble()));
        for (int c = 0; c < 15; ++c)
            geral[c] += v[size_t(c)];
        arvore[CDSModelo->FieldByName(QStringLiteral("FILIAL"))->AsString()]
              [CDSModelo->FieldByName(QStringLiteral("COR"))->AsString()]
                  .append({CDSModelo->FieldByName(QStringLiteral("TIPO"))->AsString(), v});
    }
    CDSModelo->First();
    // Sums go upwards: types into their colour, colours into their branch. Each parent row is
    // created only when its sum is complete, because its cells are plain text that would not
    // change later.
    for (auto f = arvore.cbegin(); f != arvore.cend(); ++f) {
        Grupo gf;
        QList<QList<QStandardItem *>> cores;
        for (auto c = f->cbegin(); c != f->cend(); ++c) {
            Grupo gc;
            for (const auto &t : *c)
                for (int i = 0; i < 15; ++i)
                    gc.v[i] += t.second[size_t(i)];
            for (int i = 0; i < 15; ++i)
                gf.v[i] += gc.v[i];
            // Children hang from the first item of a row, the column where the view draws the
            // tree.
            QList<QStandardItem *> lc = linha(c.key(), gc.v, false);
            for (const auto &t : *c)
                lc.first()->appendRow(linha(t.first, t.second.data(), false));
            cores << lc;
        }
        QList<QStandardItem *> lf = linha(f.key(), gf.v, true);
        for (const auto &lc : cores)
            lf.first()->appendRow(lc);
        MdlSaldo->appendRow(lf);
    }
    QList<QStandardItem *> rodape = linha(QStringLiteral("Total"), geral, true);
    MdlSaldo->appendRow(rodape);
}

// Opens everything and then closes what the level asks for, so the result does not depend on what
// the user had opened before. At "Filial" the colours are closed too, so a branch opened by hand
// shows them folded. The total row has no children and is unaffected.
void TFrmConEstoqueFilial::CBNivelChange()
{
    DBGSaldo->expandAll();
    const int nivel = CBNivel->currentIndex();
    // "Filial" shows the branches closed, "Cor" the colours closed, "Todos" everything open.
    for (int f = 0; f < MdlSaldo->rowCount(); ++f) {
        const QModelIndex fi = MdlSaldo->index(f, 0);
        if (nivel == 0)
            DBGSaldo->collapse(fi);
        for (int c = 0; c < MdlSaldo->rowCount(fi); ++c)
            if (nivel <= 1)
                DBGSaldo->collapse(MdlSaldo->index(c, 0, fi));
    }
    if (MdlSaldo->rowCount() > 0)
        DBGSaldo->setCurrentIndex(MdlSaldo->index(0, 0));
}

// Exports the dataset behind the current type, after the permission check and then the
// confirmation.
void TFrmConEstoqueFilial::BtnExcelClick()
{
    if (!VerificaPermissaoExcel(m_dm))
        return;
    if (!Messages::confirm(QStringLiteral("Exportar dados para planilha excel?")))
        return;
    TClientDataSet *ds = produto() ? CDSCadastro : CDSModelo;
    PBExecucao->setValue(0);
    // At least 1, because a progress bar whose minimum and maximum are both 0 turns into a busy
    // indicator.
    PBExecucao->setMaximum(std::max(ds->RecordCount(), 1));
    PBExecucao->setVisible(true);
    // A failed export is passed on to the caller, but the progress bar is hidden first so it does
    // not stay on the screen.
    try {
        ExportaDataSetExcel(windowTitle(), ds);
    } catch (...) {
        PBExecucao->setVisible(false);
        throw;
    }
    PBExecucao->setVisible(false);
}

// Lets other screens open this one by its class name. The factory keeps a reference to dm, not a
// copy, so dm must live as long as screens can be created through it.
void RegistraTelaConEstoqueFilial(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmConEstoqueFilial"), &TFrmConEstoqueFilial::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmConEstoqueFilial(owner, dm, parametro);
                                  });
}
