/*
 * Shows the movements of one till, chosen by date, period and employee, and lets the user cancel,
 * print, trace or invoice the selected one. SelecionaCaixa() loads the till into m_caixa,
 * BtnConsultaClick() checks the access and fills m_linhas, and mostraMovimentos() draws that list.
 * Grid row r stands for m_linhas[r], so the handlers use the current row as an index after
 * checking its bounds. AtualizaAcoes() derives the enabled buttons from m_caixa, m_linhas, the
 * current row and mEstado, the printer state read by leEstado(); code that changes one of these
 * has to run it afterwards.
 */
#include <cash/movcaixa.h>
#include <cash/movcaixa_origem_rules.h>

#include <cash/servicoscaixa.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/impressaopaf.h>
#include <fiscal/ecf/movvendacupomadicional.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>
#include <framework/formulario.h>
#include <framework/formzelto_rules.h>
#include <framework/impressaodocumento.h>
#include <framework/parametro.h>
#include <framework/pesvenda.h>
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QTimer>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The order is tied to the texts built in mostraMovimentos(): three leading columns, sixteen
// amounts and the history, twenty in all. A column added here needs its value at the same place
// there.
const QStringList &titulosLista()
{
    static const QStringList t{QStringLiteral("Lancto"),          QStringLiteral("Emissão"),
                               QStringLiteral("Tipo"),            QStringLiteral("Valor"),
                               QStringLiteral("Dinheiro"),        QStringLiteral("Cheque"),
                               QStringLiteral("Cartão"),          QStringLiteral("Crediário"),
                               QStringLiteral("CredShop"),        QStringLiteral("Folha"),
                               QStringLiteral("Boleto"),          QStringLiteral("Depósito"),
                               QStringLiteral("Créd. dev."),      QStringLiteral("Créd. manual"),
                               QStringLiteral("Créd. troco"),     QStringLiteral("A receber"),
                               QStringLiteral("Cartão presente"), QStringLiteral("Pix"),
                               QStringLiteral("Troco"),           QStringLiteral("Histórico")};
    return t;
}

QString moedaCaixa(Currency v) { return FormatFloat(QStringLiteral(",0.00"), v); }

// The default case returns an invalid QColor, which mostraMovimentos() takes as "keep the normal
// text colour". The purple and brown are repeated in the legends of the constructor and must stay
// equal to them.
QColor corDe(CorLinhaCaixa c)
{
    switch (c) {
    case CorLinhaCaixa::Vermelho:
        return Qt::red;
    case CorLinhaCaixa::Roxo:
        return QColor(128, 0, 128);
    case CorLinhaCaixa::Marrom:
        return QColor(176, 80, 0);
    case CorLinhaCaixa::Padrao:
        break;
    }
    return {};
}

// QColor::name() gives the form a style sheet accepts, for example #800080 for 128, 0, 128.
QLabel *legenda(QWidget *pai, const QString &texto, const QColor &cor)
{
    auto *l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(cor.name()));
    return l;
}

} // namespace

// Builds the form first, then reads the printer state and the initial till, and empties the list
// last, because that step already needs all of them. The rules object is made in the initialiser
// list since the visible columns and the plan field are asked of it while the widgets are built.
// `dm` and `servicos` are used by the handlers later, so both must outlive the form.
TFrmMovCaixa::TFrmMovCaixa(QWidget *owner, TFrmDM &dm, ServicosCaixa &servicos, TParametro *)
    : TFrmlibFormZelto(owner), m_dm(dm), m_servicos(servicos), m_rules(std::make_unique<TMovCaixaRules>(dm, servicos))
{
    setObjectName(QStringLiteral("FrmMovCaixa"));
    setWindowTitle(QStringLiteral("Caixas"));
    resize(1280, 640);
    auto *layout = new QVBoxLayout(this);
    auto *selecao = new QGroupBox(QStringLiteral("Seleção"), this);
    selecao->setObjectName(QStringLiteral("GRBSelecao"));
    auto *grade = new QGridLayout(selecao);
    DEDataBase = new QLineEdit(selecao);
    DEDataBase->setObjectName(QStringLiteral("DEDataBase"));
    DEDataBase->setInputMask(QStringLiteral("99/99/9999;_"));
    DEDataBase->setFixedWidth(100);
    CBPeriodo = new QComboBox(selecao);
    CBPeriodo->setObjectName(QStringLiteral("CBPeriodo"));
    // Periods 1 to 9 are added in order, so index = period - 1. mostraCaixa() and the combo's
    // handler both count on that.
    for (int p = 1; p <= 9; ++p)
        CBPeriodo->addItem(QString::number(p));
    EdtFuncionario = new QLineEdit(selecao);
    EdtFuncionario->setObjectName(QStringLiteral("EdtFuncionario"));
    EdtFuncionario->setValidator(new QIntValidator(0, 999999, EdtFuncionario));
    EdtFuncionario->setFixedWidth(80);
    EdtSenha = new QLineEdit(selecao);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setFixedWidth(120);
    EdtStatus = new QLineEdit(selecao);
    EdtStatus->setObjectName(QStringLiteral("EdtStatus"));
    EdtStatus->setReadOnly(true);
    EdtStatus->setFocusPolicy(Qt::NoFocus);
    BtnConsulta = new QPushButton(QStringLiteral("F12-Consulta"), selecao);
    BtnConsulta->setObjectName(QStringLiteral("BtnConsulta"));
    // Push buttons in a dialog are auto-default, so Enter in a field could click one of them. Each
    // button of this form switches that off.
    BtnConsulta->setAutoDefault(false);
    int c = 0;
    // Labels go to row 0 and their fields to row 1. The five pairs take columns 0 to 4, the button
    // column 5, and the empty column 6 gets the stretch, which keeps the fields packed to the
    // left.
    for (auto [rotulo, w] : {std::pair<const char *, QWidget *>{"Data", DEDataBase}, {"Período", CBPeriodo},
                             {"Funcionário", EdtFuncionario}, {"Senha", EdtSenha}, {"Situação", EdtStatus}}) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), selecao), 0, c);
        grade->addWidget(w, 1, c++);
    }
    grade->addWidget(BtnConsulta, 1, c++);
    grade->setColumnStretch(c, 1);
    layout->addWidget(selecao);

    PagPrincipal = new QTabWidget(this);
    PagPrincipal->setObjectName(QStringLiteral("PagPrincipal"));
    auto *tabPesquisa = new QWidget(PagPrincipal);
    tabPesquisa->setObjectName(QStringLiteral("TabPesquisa"));
    auto *pesquisa = new QVBoxLayout(tabPesquisa);
    DBGPesquisa = new QTableWidget(0, int(titulosLista().size()), this);
    DBGPesquisa->setObjectName(QStringLiteral("DBGPesquisa"));
    DBGPesquisa->setHorizontalHeaderLabels(titulosLista());
    DBGPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGPesquisa->horizontalHeader()->setStretchLastSection(true);
    pesquisa->addWidget(DBGPesquisa, 1);

    // Column 0 holds the row's name, so total k sits in column k + 1, here and in
    // mostraMovimentos(). Row 0 is for the sales and row 1 for the balance.
    DBGTotais = new QTableWidget(2, 1 + int(TotaisCaixa::titulos().size()), this);
    DBGTotais->setObjectName(QStringLiteral("DBGTotais"));
    DBGTotais->setHorizontalHeaderLabels(QStringList{QString()} + TotaisCaixa::titulos());
    DBGTotais->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBGTotais->verticalHeader()->hide();
    DBGTotais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header, two rows of 30 pixels and 4 more. The table has a fixed number of rows, so the
    // spare height goes to the movement list above it.
    DBGTotais->setFixedHeight(DBGTotais->horizontalHeader()->sizeHint().height() + 2 * 30 + 4);
    DBGTotais->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    // The visible columns are read once, when the form is built; a setting changed later shows up
    // in the next form.
    const QList<bool> visiveis = m_rules->colunasVisiveis();
    for (int k = 0; k < visiveis.size(); ++k)
        DBGTotais->setColumnHidden(k + 1, !visiveis.at(k));
    pesquisa->addWidget(DBGTotais);

    auto *legendas = new QHBoxLayout;
    legendas->addWidget(legenda(this, QStringLiteral("Informação do cheque ou consumidor final"), Qt::red));
    // The purple legend appears under this setting alone, while the red and brown ones are shown
    // in every case.
    if (Propriedades(dm.QryPropriedade()).texto(QStringLiteral("PRS_UTDS")) == QLatin1String("3"))
        legendas->addWidget(legenda(this, QStringLiteral("Venda sem autenticação"), QColor(128, 0, 128)));
    legendas->addWidget(legenda(this, QStringLiteral("Movimento estornado"), QColor(176, 80, 0)));
    legendas->addStretch();
    pesquisa->addLayout(legendas);
    PagPrincipal->addTab(tabPesquisa, QStringLiteral("Pesquisa"));

    // The current movement, read only.
    TabCadastro = new QWidget(PagPrincipal);
    TabCadastro->setObjectName(QStringLiteral("TabCadastro"));
    auto *ficha = new QFormLayout(TabCadastro);
    // BtnMostraClick() fills these fields by position, so its values must follow this order. The
    // chart-of-accounts field is the optional tenth and has to stay last.
    QStringList campos{QStringLiteral("Emissão"), QStringLiteral("Tipo"), QStringLiteral("Histórico"),
                       QStringLiteral("Valor"), QStringLiteral("Dinheiro"), QStringLiteral("Cheque"),
                       QStringLiteral("Cartão"), QStringLiteral("Crediário"), QStringLiteral("Troco")};
    if (m_rules->planoVisivel())
        campos << QStringLiteral("Plano de contas");
    for (const QString &c : campos) {
        auto *e = new QLineEdit(TabCadastro);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        m_ficha << e;
        ficha->addRow(c, e);
    }
    LblOrigem = new QLabel(QStringLiteral("Origem"), TabCadastro);
    LblOrigem->setObjectName(QStringLiteral("LblOrigem"));
    // The label carries a link just while the origin action is enabled, and the button is asked
    // again so that the link obeys the same conditions as F5.
    connect(LblOrigem, &QLabel::linkActivated, this, [this] {
        if (BtnMostraOrigem->isEnabled())
            BtnMostraOrigemClick();
    });
    ficha->addRow(LblOrigem);
    PagPrincipal->addTab(TabCadastro, QStringLiteral("Cadastro"));
    layout->addWidget(PagPrincipal, 1);

    auto *barra = new QHBoxLayout;
    barra->addStretch();
    BtnMostra = new QPushButton(QStringLiteral("Mostra folha de dados"), this);
    BtnMostra->setObjectName(QStringLiteral("BtnMostra"));
    BtnMostra->setAutoDefault(false);
    barra->addWidget(BtnMostra);
    BtnMostraOrigem = new QPushButton(QStringLiteral("F5-Mostra"), this);
    BtnMostraOrigem->setObjectName(QStringLiteral("BtnMostraOrigem"));
    BtnMostraOrigem->setAutoDefault(false);
    barra->addWidget(BtnMostraOrigem);
    BtnAltera = new QPushButton(QStringLiteral("F3-Cancela"), this);
    BtnAltera->setObjectName(QStringLiteral("BtnAltera"));
    BtnAltera->setAutoDefault(false);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    fecha->setObjectName(QStringLiteral("BtnFecha"));
    fecha->setAutoDefault(false);
    BtnImprime = new QPushButton(QStringLiteral("F9-Imprime"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    BtnImprime->setAutoDefault(false);
    auto *pmnImprime = new QMenu(BtnImprime);
    pmnImprime->setObjectName(QStringLiteral("PmnImprime"));
    QAction *preExtrato = pmnImprime->addAction(QStringLiteral("Pré-vizualizar extrato caixa"));
    preExtrato->setObjectName(QStringLiteral("MenPreExtratoCaixa"));
    QAction *extrato = pmnImprime->addAction(QStringLiteral("Extrato caixa"));
    extrato->setObjectName(QStringLiteral("MenExtratoCaixa"));
    connect(extrato, &QAction::triggered, this, &TFrmMovCaixa::MenExtratoCaixaClick);
    QAction *adicional = pmnImprime->addAction(QStringLiteral("Cupom adicional"));
    adicional->setObjectName(QStringLiteral("MenCupomAdicional"));
    connect(adicional, &QAction::triggered, this, [this] { MenDocumentoVendaClick(DocumentoVenda::CupomAdicional); });
    QAction *promissoria = pmnImprime->addAction(QStringLiteral("Nota promissória"));
    promissoria->setObjectName(QStringLiteral("MenNotaPromissoria"));
    connect(promissoria, &QAction::triggered, this, [this] { MenDocumentoVendaClick(DocumentoVenda::NotaPromissoria); });
    QAction *carne = pmnImprime->addAction(QStringLiteral("Carne de pagamento"));
    carne->setObjectName(QStringLiteral("MenCarnePagamento"));
    connect(carne, &QAction::triggered, this, [this] { MenDocumentoVendaClick(DocumentoVenda::Carne); });
    QAction *nota = pmnImprime->addAction(QStringLiteral("Nota fiscal"));
    nota->setObjectName(QStringLiteral("MenNotaFiscal"));
    connect(nota, &QAction::triggered, this, &TFrmMovCaixa::MenNotaFiscalClick);
    // The sale's documents follow the current movement and the settings.
    connect(pmnImprime, &QMenu::aboutToShow, this, [this, adicional, promissoria, carne, nota] {
        const int r = DBGPesquisa->currentRow();
        // The bounds are tested before at(r), and the line below reads the row again only if this
        // one came out true. Without a valid row both flags are false.
        const bool venda = r >= 0 && r < m_linhas.size() && m_linhas.at(r).venda();
        const bool receber = venda && m_linhas.at(r).ARECEBER > Currency();
        const Propriedades prop(m_dm.QryPropriedade());
        // The additional coupon and the invoice stay visible but greyed when they do not apply,
        // while the promissory note and the booklet disappear. Those two need an amount still to
        // be received: a sale paid in full offers neither.
        adicional->setEnabled(venda && prop.texto(QStringLiteral("PRS_CFA")) == QLatin1String("S"));
        promissoria->setVisible(receber && prop.inteiro(QStringLiteral("PRS_INP")) > 0);
        carne->setVisible(receber && prop.inteiro(QStringLiteral("PRS_ICP")) > 0);
        nota->setEnabled(venda && prop.texto(QStringLiteral("PRS_NFS")) == QLatin1String("S"));
    });
    // With a menu set, a click on the button opens it, so no clicked handler is connected. F9
    // takes the other way, through BtnImprimeClick().
    BtnImprime->setMenu(pmnImprime);
    barra->addWidget(BtnImprime);
    barra->addWidget(BtnAltera);
    barra->addWidget(fecha);
    layout->addLayout(barra);

    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmMovCaixa::BtnConsultaClick);
    connect(BtnAltera, &QPushButton::clicked, this, &TFrmMovCaixa::BtnAlteraClick);
    connect(BtnMostra, &QPushButton::clicked, this, &TFrmMovCaixa::BtnMostraClick);
    connect(BtnMostraOrigem, &QPushButton::clicked, this, &TFrmMovCaixa::BtnMostraOrigemClick);
    connect(preExtrato, &QAction::triggered, this, &TFrmMovCaixa::MenPreExtratoCaixaClick);
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    connect(DEDataBase, &QLineEdit::editingFinished, this, [this] {
        // Digits in every place can still form an impossible date: 31/02/2024 gives an invalid
        // QDate and ends in the message. A valid date is passed with no period, which leaves that
        // choice to the rules.
        if (QDate::fromString(DEDataBase->text(), QStringLiteral("dd/MM/yyyy")).isValid())
            return SelecionaCaixa(std::nullopt);
        Messages::information(QStringLiteral("Favor informar a data do caixa!"));
        DEDataBase->setFocus();
    });
    // activated is sent for a choice by the user and not for setCurrentIndex(), so mostraCaixa()
    // can set the combo without selecting the till again. Index 0 means period 1.
    connect(CBPeriodo, &QComboBox::activated, this, [this](int i) { SelecionaCaixa(i + 1); });
    // Moving to another row can change what is allowed, for example from a movement with an origin
    // to one without.
    connect(DBGPesquisa, &QTableWidget::currentCellChanged, this, [this] { AtualizaAcoes(); });

    leEstado();
    m_caixa = m_rules->Inicial();
    mostraCaixa();
    // The employee of the till found goes to the shared data module, where other screens can read
    // it too.
    if (m_caixa.mCaixaAberto >= 2)
        dm.pFuncionario = m_caixa.funcionario;
    connect(EdtFuncionario, &QLineEdit::editingFinished, this, &TFrmMovCaixa::EdtFuncionarioExit);
    // Entering the selection area empties the list until the next F12.
    connect(qApp, &QApplication::focusChanged, this, [this, selecao](QWidget *, QWidget *agora) {
        // The signal covers the whole application, so the ancestor test narrows it to this group
        // box. The query button is left out: focus reaching it by a click would otherwise empty
        // the list just before it is read again.
        if (agora && selecao->isAncestorOf(agora) && agora != BtnConsulta && !m_linhas.isEmpty())
            limpaLista();
    });
    const bool suporte = dm.pUsuarioZelto;
    // For the support user both fields stay locked; for the others the employee also depends on
    // the state of the till.
    EdtFuncionario->setEnabled(!suporte && m_caixa.mCaixaAberto >= 2);
    EdtSenha->setEnabled(!suporte);
    // Also writes the captions of the totals and sets the buttons for the first time, so it has to
    // follow leEstado() and Inicial().
    limpaLista();
    DEDataBase->setFocus();
}

TFrmMovCaixa::~TFrmMovCaixa() = default;

// Leaves "NÃO INICIALIZADO" when there is no printer, when it is off line or when reading it
// throws, and otherwise the state reported by the station. Cancelling and the till statement go
// ahead on "LIVRE" alone. The buttons are not touched here, so callers that want them to follow
// must refresh them.
void TFrmMovCaixa::leEstado()
{
    TPdvECF *ecf = m_dm.ECF();
    bool emLinha = false;
    try {
        emLinha = ecf && ecf->EmLinha(1);
        mEstado = emLinha ? m_servicos.estacao().VerificaEstadoECF() : QStringLiteral("NÃO INICIALIZADO");
    } catch (const std::exception &e) {
        // A printer that cannot be read is logged and not raised, so the form still opens and
        // movements can be consulted.
        qWarning().noquote() << "Caixa: estado da impressora fiscal não lido:" << errorText(e);
        mEstado = QStringLiteral("NÃO INICIALIZADO");
    }
}

// Accepts a code the rules know and otherwise opens the seller picker. Closing the picker without
// a choice brings the focus back to the field, while a choice fills in the code and moves on to
// the password. An empty field is let through and leaves pFuncionario as it was.
void TFrmMovCaixa::EdtFuncionarioExit()
{
    if (EdtFuncionario->text().trimmed().isEmpty())
        return;
    if (m_rules->vendedor(EdtFuncionario->text())) {
        m_dm.pFuncionario = EdtFuncionario->text().toInt();
        return;
    }
    VendedorEscolhido escolhido;
    if (!m_servicos.selecionaVendedor(this, escolhido)) {
        EdtFuncionario->setFocus();
        return;
    }
    EdtFuncionario->setText(QString::number(escolhido.FUN_COD));
    m_dm.pFuncionario = escolhido.FUN_COD;
    EdtSenha->setFocus();
}

// Copies m_caixa to the fields. setText() does not send editingFinished, so this does not start
// another selection.
void TFrmMovCaixa::mostraCaixa()
{
    DEDataBase->setText(m_caixa.data.isValid() ? m_caixa.data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // Keeps the index inside the list: period 3 gives index 2, and a till without a period (0)
    // gives index 0 instead of -1, which would blank the combo.
    CBPeriodo->setCurrentIndex(qBound(0, m_caixa.periodo - 1, CBPeriodo->count() - 1));
    EdtStatus->setText(m_caixa.status());
    EdtFuncionario->setText(m_caixa.funcionario ? QString::number(m_caixa.funcionario) : QString());
}

// Reads the till for the typed date, for the given period or the one the rules choose. The rules
// may also change the employee, which is why the number typed before is kept for comparison.
void TFrmMovCaixa::SelecionaCaixa(std::optional<int> periodo)
{
    const QDate data = QDate::fromString(DEDataBase->text(), QStringLiteral("dd/MM/yyyy"));
    const int antes = EdtFuncionario->text().toInt();
    m_caixa = m_rules->SelecionaCaixa(data, periodo, antes);
    mostraCaixa();
    // The password was typed for the previous employee, so it is dropped when another one comes in
    // or when the till's state is 0.
    if (m_caixa.funcionario != antes || m_caixa.mCaixaAberto == 0)
        EdtSenha->clear();
    EdtFuncionario->setEnabled(!m_dm.pUsuarioZelto && m_caixa.mCaixaAberto > 0);
    // The rows on screen belong to the till selected before and must not be acted on under the new
    // one.
    limpaLista();
}

void TFrmMovCaixa::limpaLista()
{
    // The list is emptied before the grid. Removing the rows can move the current cell and so call
    // AtualizaAcoes(), which must already find no movements.
    m_linhas.clear();
    DBGPesquisa->setRowCount(0);
    // Each cell gets a new item; the table owns its items and deletes the one replaced. Column 0
    // gets its caption again and the rest goes blank.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < DBGTotais->columnCount(); ++k)
            DBGTotais->setItem(r, k, new QTableWidgetItem(k == 0 ? (r == 0 ? QStringLiteral("Vendas") : QStringLiteral("Saldo"))
                                                                 : QString()));
    AtualizaAcoes();
}

// The rules check the access and name the field to correct, which gets the focus while the list
// stays as it was. Nenhum lets the query run, with the date and period of m_caixa and not the text
// of the fields.
void TFrmMovCaixa::BtnConsultaClick()
{
    switch (m_rules->ConfereAcesso(m_caixa, EdtFuncionario->text(), EdtSenha->text())) {
    case CampoCaixa::Funcionario:
        return EdtFuncionario->setFocus();
    case CampoCaixa::Senha:
        return EdtSenha->setFocus();
    case CampoCaixa::Data:
        return DEDataBase->setFocus();
    case CampoCaixa::Nenhum:
        break;
    }
    m_linhas = m_rules->CarregaMovimentos(m_caixa.data, m_caixa.periodo);
    // Read before the list is drawn, because mostraMovimentos() ends by setting the buttons from
    // this state.
    leEstado();
    mostraMovimentos();
}

// Rebuilds both grids from m_linhas without reading the database, so callers reload the list first
// when the data may have changed.
void TFrmMovCaixa::mostraMovimentos()
{
    DBGPesquisa->setRowCount(0);
    for (const LinhaCaixa &l : std::as_const(m_linhas)) {
        const int r = DBGPesquisa->rowCount();
        DBGPesquisa->insertRow(r);
        const QList<Currency> valores{l.MCX_VLR,   l.MCX_DIN,           l.MCX_CHQ,        l.MCX_CRT,
                                      l.MCX_CRD,   l.CREDSHOP,          l.FOLHA,          l.BOLETO,
                                      l.DEPOSITO,  l.CREDITO_DEVOLUCAO, l.CREDITO_MANUAL, l.CREDITO_TROCO,
                                      l.ARECEBER,  l.CARTAOPRESENTE,    l.PIX,            l.TROCO()};
        QStringList textos{QString::number(l.MCX_COD), l.MCX_DHE.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                           cashKindName(l.MCX_TIP)};
        for (const Currency &v : valores)
            textos << moedaCaixa(v);
        textos << l.MCX_HIS;
        const QColor cor = corDe(m_rules->Cor(l));
        for (int k = 0; k < textos.size(); ++k) {
            auto *item = new QTableWidgetItem(textos.at(k));
            // With twenty texts, positions 3 to 18 are amounts and align to the right; 19 is the
            // history and stays on the left with the first three.
            if (k >= 3 && k < textos.size() - 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cor.isValid())
                item->setForeground(cor);
            DBGPesquisa->setItem(r, k, item);
        }
    }
    DBGPesquisa->resizeColumnsToContents();
    // Starts on the last row. A caller that wants another one has to set it afterwards, as
    // BtnMostraOrigemClick() does.
    if (!m_linhas.isEmpty())
        DBGPesquisa->selectRow(int(m_linhas.size()) - 1);
    const TotaisCaixa t = m_rules->Totais(m_linhas);
    for (int k = 0; k < t.vendas.size(); ++k) {
        auto *v = new QTableWidgetItem(moedaCaixa(t.vendas.at(k)));
        v->setForeground(Qt::red);
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGTotais->setItem(0, k + 1, v);
        // A balance can be absent, which leaves the cell empty; that differs from a balance of
        // zero, which is printed as an amount.
        auto *s = new QTableWidgetItem(t.saldo.at(k) ? moedaCaixa(*t.saldo.at(k)) : QString());
        s->setForeground(Qt::blue);
        s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGTotais->setItem(1, k + 1, s);
    }
    PagPrincipal->setCurrentIndex(0);
    // The focus leaves the selection area, since entering that area again is what empties the
    // list.
    DBGPesquisa->setFocus();
    // Needed even after the row selection above, because an empty list selects nothing and sends
    // no signal.
    AtualizaAcoes();
}

// The rights object is built anew at each call, so it works with the user flags as they are at
// that moment. The F-keys test these same buttons, so a condition set here holds for mouse and
// keyboard alike.
void TFrmMovCaixa::AtualizaAcoes()
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    const DmRules dm(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
    const bool linhas = !m_linhas.isEmpty() && DBGPesquisa->currentRow() >= 0;
    // Cancelling needs a selected row, the right and a free fiscal printer; with the printer off
    // line the button stays disabled even for a user who has the right.
    BtnAltera->setEnabled(linhas && dm.VerificaPermissao(QStringLiteral("TFrmMovCaixa"), QStringLiteral("BtnAltera"), 0)
                          && mEstado == QLatin1String("LIVRE"));
    BtnConsulta->setEnabled(m_caixa.mCaixaAberto > 0);
    BtnMostra->setEnabled(m_rules->mostraHabilitado(m_caixa, linhas));
    const int r = DBGPesquisa->currentRow();
    // The row is compared with the list's size before at(r), as the current cell can change while
    // grid and list are being refilled. A kind of movement with an origin, a till state from 2 to
    // 4 and the right are needed as well.
    BtnMostraOrigem->setEnabled(linhas && r < m_linhas.size() && MovCaixaOrigemRules::TemOrigem(m_linhas.at(r).MCX_TIP)
                                && m_caixa.mCaixaAberto >= 2 && m_caixa.mCaixaAberto <= 4
                                && dm.VerificaPermissao(QStringLiteral("TFrmMovCaixa"),
                                                        QStringLiteral("BtnMostraOrigem"), 0));
    // The detail page's link follows the origin action.
    if (BtnMostraOrigem->isEnabled()) {
        // The link's target is just a name: linkActivated runs the origin action and no address is
        // opened.
        LblOrigem->setText(QStringLiteral("<a href=\"origem\" style=\"font-weight:bold\">F5-Origem</a>"));
        LblOrigem->setCursor(Qt::PointingHandCursor);
    } else {
        LblOrigem->setText(QStringLiteral("Origem"));
        LblOrigem->unsetCursor();
    }
    // The printer state is not part of this condition, because some entries of the menu do not use
    // the fiscal printer. Those that do check it on their own.
    BtnImprime->setEnabled(linhas && m_caixa.mCaixaAberto >= 2 && m_caixa.mCaixaAberto <= 4
                           && dm.VerificaPermissao(QStringLiteral("TFrmMovCaixa"), QStringLiteral("BtnImprime"), 0));
}

// Brings the list page to the front first, so the row the menu entries will use is in view.
void TFrmMovCaixa::BtnImprimeClick()
{
    PagPrincipal->setCurrentIndex(0);
    BtnImprime->showMenu();
}

void TFrmMovCaixa::MenPreExtratoCaixaClick()
{
    try {
        // Caught here because an exception must not travel out of a slot into Qt's event loop.
        m_rules->PreVisualizaExtrato(m_caixa);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
}

// Copies the selected movement to the detail page. The page is not tied to the list: it keeps
// these values until this runs again.
void TFrmMovCaixa::BtnMostraClick()
{
    const int r = DBGPesquisa->currentRow();
    if (r < 0 || r >= m_linhas.size())
        return;
    const LinhaCaixa &l = m_linhas.at(r);
    QStringList valores{l.MCX_DHE.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), cashKindName(l.MCX_TIP), l.MCX_HIS,
                        moedaCaixa(l.MCX_VLR), moedaCaixa(l.MCX_DIN), moedaCaixa(l.MCX_CHQ), moedaCaixa(l.MCX_CRT),
                        moedaCaixa(l.MCX_CRD), moedaCaixa(l.TROCO())};
    // Nine values are ready at this point. Ten fields mean the plan field exists, and its text is
    // added as the tenth; a movement with plan 0 leaves it empty.
    if (m_ficha.size() > valores.size())
        valores << (l.MCX_PLA ? QStringLiteral("%1 - %2").arg(l.MCX_PLA).arg(l.PLA_NOM) : QString());
    // value(k) gives an empty text past the end, so a field without a value is cleared rather than
    // read out of range.
    for (int k = 0; k < m_ficha.size(); ++k)
        m_ficha.at(k)->setText(valores.value(k));
    PagPrincipal->setCurrentWidget(TabCadastro);
}

// The list is read again when the rules report the cancel as done; otherwise the same rows are
// drawn once more. The printer state is refreshed either way, and the selection moves to the last
// row.
void TFrmMovCaixa::BtnAlteraClick()
{
    const int r = DBGPesquisa->currentRow();
    if (r < 0 || r >= m_linhas.size())
        return;
    if (m_rules->Cancela(m_linhas.at(r), EdtFuncionario->text().toInt()))
        m_linhas = m_rules->CarregaMovimentos(m_caixa.data, m_caixa.periodo);
    leEstado();
    mostraMovimentos();
}

void TFrmMovCaixa::BtnMostraOrigemClick()
{
    const int r = DBGPesquisa->currentRow();
    if (r < 0 || r >= m_linhas.size())
        return;
    // A copy, because the focus handler can empty m_linhas while a message or another screen is
    // open, which would leave a reference dangling.
    const LinhaCaixa l = m_linhas.at(r);
    try {
        const OrigemCaixa o = MovCaixaOrigemRules(m_dm.Conexao()).Origem(l);
        // The notice and the screen are independent: a notice may stand alone or come before a
        // screen that still opens.
        if (!o.aviso.isEmpty())
            Messages::information(o.aviso);
        if (o.tela == OrigemCaixa::Tela::Nenhuma)
            return;
        // Screens still to come in the program: say so instead of opening nothing.
        if (o.tela == OrigemCaixa::Tela::Cadastro && !TFormulario::FabricaRegistrada(o.classe)) {
            qWarning() << "TFrmMovCaixa: origem sem tela:" << o.classe;
            return Messages::information(
                QStringLiteral("%1: esta função ainda não está disponível nesta versão do sistema.").arg(o.titulo));
        }
        // Override cursors are stacked, so this one needs its own restore. Both branches do that
        // before opening their screen, which would otherwise show the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (o.tela == OrigemCaixa::Tela::Venda) {
            QApplication::restoreOverrideCursor();
            // The credit reversal is made by the employee of the selection area.
            TFrmPesVenda::Executa(this, m_dm, m_servicos.pesVenda(), o.where, QStringLiteral("1"), QString(), true,
                                  EdtFuncionario->text().toInt());
        } else {
            TParametro parametro;
            parametro.AOwner = this;
            parametro.Modal = true;
            parametro.Parametro = o.parametro;
            parametro.WhereOrigem = o.where;
            QApplication::restoreOverrideCursor();
            // The screen is opened as modal and owned by this code, so it is deleted on return; a
            // null result needs no test, as delete ignores it.
            delete TFormulario::Abre(o.classe, parametro);
        }
    } catch (const std::exception &) {
        // The exception may have passed any number of cursor changes, so the whole stack is undone
        // before the message.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Messages::caughtError();
    }
    // A cancel behind the origin changes the till: read it again on the same row.
    leEstado();
    m_linhas = m_rules->CarregaMovimentos(m_caixa.data, m_caixa.periodo);
    mostraMovimentos();
    // mostraMovimentos() has just selected the last row. The old one is restored if it still
    // exists; with a shorter list the last row stays selected.
    if (r < DBGPesquisa->rowCount())
        DBGPesquisa->setCurrentCell(r, 0);
    AtualizaAcoes();
}

// Asks once per form for PIX payments without a sale. The flag is set before the question, so a
// failure is logged and not repeated at the next showing.
void TFrmMovCaixa::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    if (m_avisouPix)
        return;
    m_avisouPix = true;
    QString aviso;
    try {
        aviso = m_servicos.pixSemVenda();
    } catch (...) {
        qWarning().noquote() << "Caixa: pagamentos PIX sem venda não consultados:" << errorText();
    }
    // The message waits for the event loop, so the form can finish showing before the box blocks
    // it. With `this` as context nothing is shown if the form is gone by then.
    if (!aviso.isEmpty())
        QTimer::singleShot(0, this, [aviso] { Messages::warning(aviso); });
}

// A key does nothing of its own while its button is disabled: the event goes on to the base form.
void TFrmMovCaixa::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12 && BtnConsulta->isEnabled())
        return BtnConsultaClick();
    if (event->key() == Qt::Key_F3 && BtnAltera->isEnabled())
        return BtnAlteraClick();
    if (event->key() == Qt::Key_F9 && BtnImprime->isEnabled())
        return BtnImprimeClick();
    // F5 opens the origin when the movement has one, else the detail page.
    if (event->key() == Qt::Key_F5 && BtnMostraOrigem->isEnabled())
        return BtnMostraOrigemClick();
    if (event->key() == Qt::Key_F5 && BtnMostra->isEnabled())
        return BtnMostraClick();
    TFrmlibFormZelto::keyPressEvent(event);
}

namespace {

// The statement's daily stock check, as the till's other printer work does it.
class ServicosImpressaoCaixa : public TImpressao::TServicos {
public:
    // Both references must outlive this object. The object in turn is declared ahead of the
    // TImpressao that uses it, so it is destroyed after it.
    ServicosImpressaoCaixa(TFrmDM &dm, ServicosCaixa &servicos) : m_dm(dm), m_servicos(servicos) {}
    void MontaEstoqueDiario(const QDateTime &dataHoraECF) override
    {
        const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
        // The rules decide whether the daily stock has to be opened and call back with the date;
        // the lambda passes it to the till's services.
        DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
            .MontaEstoqueDiario(dataHoraECF, [this](const QDateTime &d) { m_servicos.abreEstoqueDiario(d); });
    }

private:
    TFrmDM &m_dm;
    ServicosCaixa &m_servicos;
};

} // namespace

// Prints the statement of the whole till in m_caixa, whichever row is selected.
void TFrmMovCaixa::MenExtratoCaixaClick()
{
    // The state behind the buttons may be old by the time the entry is chosen, so the printer is
    // asked again. The pointers tested next are dereferenced further down.
    leEstado();
    if (mEstado != QLatin1String("LIVRE") || !m_dm.ECF() || !m_dm.pArquivoAuxiliar()) {
        Messages::information(QStringLiteral("Impressora não está disponível para impressão, favor verificar!"));
        return;
    }
    ServicosImpressaoCaixa servicos(m_dm, m_servicos);
    TImpressao impressao(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), servicos);
    impressao.setModeloImpressora(m_servicos.estacao().pImpECF());
    impressao.setIniEstacao(m_servicos.estacao().iniEstacao());
    impressao.ImprimeExtratoCaixa(m_caixa.data, m_caixa.periodo, 0);
}

// Prints a document of the selected sale, in the way the settings choose. Movements that are not
// sales are ignored. The notes and the booklet may leave early for another printer; what is left
// goes to the fiscal printer, and the additional coupon comes last because it is the one that asks
// the operator first.
void TFrmMovCaixa::MenDocumentoVendaClick(DocumentoVenda documento)
{
    const int r = DBGPesquisa->currentRow();
    if (r < 0 || r >= m_linhas.size() || !m_linhas.at(r).venda())
        return;
    const LinhaCaixa &l = m_linhas.at(r);
    const Propriedades prop(m_dm.QryPropriedade());
    // The ordinary printer's promissory notes, and the booklet from a stored template.
    if (documento == DocumentoVenda::NotaPromissoria && prop.inteiro(QStringLiteral("PRS_INP")) != 1) {
        if (prop.inteiro(QStringLiteral("PRS_INP")) == 2)
            m_servicos.imprimeNotaPromissoria(l.MCX_PER, l.MCX_COD, l.MCX_DTA);
        return;
    }
    // PRS_ICP 1 goes on to the fiscal printer, 2 and 3 use the template, and other values print
    // nothing. The template gets its data through the two conditions built from the movement.
    if (documento == DocumentoVenda::Carne && prop.inteiro(QStringLiteral("PRS_ICP")) != 1) {
        const int icp = prop.inteiro(QStringLiteral("PRS_ICP"));
        if (icp != 2 && icp != 3)
            return;
        const CarneModelo carne = CarneModelo::Da(l);
        TConfiguraImpressao job;
        job.fWhereCampos = carne.whereCampos;
        job.fWhereItens = carne.whereItens;
        ImpressaoDocumento::Imprime(this, QStringLiteral("3"), job);
        return;
    }
    // Tested after the branches above, which work without a fiscal printer.
    if (!m_dm.ECF() || !m_dm.pArquivoAuxiliar())
        return;
    ServicosImpressaoCaixa servicos(m_dm, m_servicos);
    TImpressao impressao(*m_dm.ECF(), m_dm.Conexao(), m_dm.QryPropriedade(), *m_dm.pArquivoAuxiliar(), servicos);
    impressao.setModeloImpressora(m_servicos.estacao().pImpECF());
    impressao.setIniEstacao(m_servicos.estacao().iniEstacao());
    impressao.setTabelasIBPT(m_dm.LibIBPT());
    if (documento == DocumentoVenda::NotaPromissoria)
        return impressao.RGNotaPromissoria_1(l.MCX_DTA, l.MCX_PER, l.MCX_COD, prop.inteiro(QStringLiteral("PRS_COD")));
    if (documento == DocumentoVenda::Carne)
        return impressao.RGCarne_1(l.MCX_DTA, l.MCX_PER, l.MCX_COD, false);
    TFrmMovVendaCupomAdicional dialogo(this);
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return;
    // The operator of the movement, the till's employee as the seller, the sale's consumer.
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    // These start at 0 and stay so when the movement is not found; the coupon is still printed.
    int operador = 0, funcionario = 0;
    QString tpc;
    {
        // The outer row gives the operator and the inner select the employee of the till with the
        // same date and period. The two can differ, so they are passed on separately.
        FbStatement st(tr, QStringLiteral("select MCX_FUN, (select CXA_FUN from CAIXA where CXA_DTA = MCX_DTA and "
                                          "CXA_PER = MCX_PER) from MOVIMENTOCAIXA where MCX_DTA = ? and MCX_PER = ? "
                                          "and MCX_COD = ?"));
        st.setParam(0, l.MCX_DTA);
        st.setParam(1, l.MCX_PER);
        st.setParam(2, l.MCX_COD);
        st.execute();
        if (st.next()) {
            operador = st.value(0).toInt();
            funcionario = st.value(1).toInt();
        }
    }
    {
        FbStatement st(tr, QStringLiteral("select MOV_TPC from MOVIMENTO where MOV_COD = ?"));
        st.setParam(0, l.MOV_COD);
        st.execute();
        if (st.next())
            tpc = st.value(0).toString();
    }
    // The last argument is 2 with the dialog's box ticked and 1 without it.
    impressao.ImprimeCupomAdicional(l.MOV_COD, operador, funcionario, l.MOV_INC, tpc, prop.texto(QStringLiteral("PRS_CFA")),
                                    l.MCX_DTA, l.MCX_PER, l.MCX_COD, dialogo.ChkAdicional->isChecked() ? 2 : 1);
}

// Issues the invoice of the selected sale: looks for an existing one, reads the sale, lets the
// operator complete the data, checks them and has the note generated. Each step can end the
// method, and nothing is generated before the checks have passed.
void TFrmMovCaixa::MenNotaFiscalClick()
{
    const int r = DBGPesquisa->currentRow();
    if (r < 0 || r >= m_linhas.size() || !m_linhas.at(r).venda())
        return;
    // Copied because the list may be emptied while the dialog is open, and the movement is still
    // needed for the checks and the log.
    const LinhaCaixa l = m_linhas.at(r);
    MovCaixaNotaFiscalRules regras(m_dm.Conexao());
    // A sale that has its note goes back to it.
    std::optional<NotaDaVenda> existente;
    // Kept apart from the main block: if the search fails it is unknown whether a note exists, so
    // the method stops instead of offering a new one.
    try {
        existente = regras.NotaExistente(l.MOV_COD);
    } catch (const std::exception &) {
        Messages::caughtError();
        return;
    }
    if (existente) {
        // The return below applies to every model, so a sale with a note does not get a second
        // one. Models 55 and 65 also have a screen to open.
        if (existente->DOF_MOD == QLatin1String("55") || existente->DOF_MOD == QLatin1String("65"))
            m_servicos.abreNotaFiscal(existente->DOF_MOD, existente->NFS_COD);
        return;
    }
    try {
        const std::optional<VendaNotaCaixa> venda = regras.LeVenda(l);
        if (!venda) {
            Messages::warning(QStringLiteral("Não foi possível localizar a venda, favor efetuar a nota fiscal manualmente!"));
            return;
        }
        TFrmMovVendaDocFiscalNotaFiscal dialogo(this, MovCaixaNotaFiscalRules::TipoMovimento(*venda), m_dm);
        dialogo.setWindowTitle(QStringLiteral("Nota Fiscal"));
        if (venda->TSP_COD > 0) {
            dialogo.EdtTransportador->setText(QString::number(venda->TSP_COD));
            dialogo.LblTransportador->setText(venda->TSP_RAZ);
        }
        dialogo.Gera = true;
        dialogo.ValidaNotaFiscal = true;
        dialogo.CEPesoBruto->setValue(venda->PRO_PSB.toDouble());
        dialogo.CEPesoLiquido->setValue(venda->PRO_PSL.toDouble());
        // The fields for the place of shipment matter for customers whose state is "EX", so the
        // panel is hidden for the others.
        dialogo.PnlEstrangeiro->setVisible(venda->MUN_EST == QLatin1String("EX"));
        if (!venda->MOV_INC.isEmpty()) {
            // findText() gives -1 for a kind not in the list, and setting that index would clear
            // the combo, so its first choice is kept instead.
            const int tipo = dialogo.CBTipo->findText(venda->MOV_TPC);
            if (tipo >= 0)
                dialogo.CBTipo->setCurrentIndex(tipo);
            dialogo.EdtCliente->setText(venda->MOV_INC);
            dialogo.LblCliente->setText(venda->CLI_RAZ);
        }
        // A sale with a freight amount proposes the first option, one without it the second. The
        // operator may change it, and Frete() turns the final index into the stored value.
        dialogo.CBFrete->setCurrentIndex(venda->MOV_VFR > Currency() ? 0 : 1);
        dialogo.CEValorFrete->setValue(venda->MOV_VFR.toDouble());
        if (Messages::execModal(&dialogo) != QDialog::Accepted)
            return;

        const QString modelo = dialogo.mDofMod;
        const int documento = dialogo.DocFiscal();
        const QString tipoCliente = dialogo.CBTipo->currentText();
        const QString cliente = dialogo.EdtCliente->text().trimmed();
        const int transportador = dialogo.EdtTransportador->text().trimmed().toInt();
        // For these two models the service checks the data, and a result above 0 stops here. The
        // other models get the plain customer check, whose refusal text is shown.
        if (modelo == QLatin1String("55") || modelo == QLatin1String("65")) {
            VerificacaoNotaCaixa v;
            v.Origem = QStringLiteral("C");
            v.CXA_DTE = l.MCX_DTA.toString(QStringLiteral("dd/MM/yyyy"));
            v.CXA_PER = QString::number(l.MCX_PER);
            v.CXA_COD = QString::number(l.MCX_COD);
            v.MOV_MOT = 1;
            v.DocFiscal = documento;
            v.Transportadora = transportador;
            v.CLI_TIP = tipoCliente;
            v.CLI_INF = cliente;
            if (m_servicos.verificaCamposNota(modelo, v) > 0)
                return;
        } else {
            const QString recusa = MovCaixaNotaFiscalRules::ConfereCliente(modelo, documento > 0, tipoCliente, cliente);
            if (!recusa.isEmpty()) {
                Messages::warning(recusa);
                return;
            }
        }
        // Without a document number, or with a sale total of zero or less, the method ends with no
        // note and no message.
        if (documento <= 0 || venda->MOV_TOT <= Currency())
            return;
        // The movement code and Pauta come from the stored sale; the rest comes from the dialog,
        // so changes made by the operator win over the values proposed.
        NotaVendaCaixa nota;
        nota.DocFiscal = documento;
        nota.Movimento = venda->MOV_COD;
        nota.VolQtd = Currency::fromDouble(dialogo.EdtQuantidade->value());
        nota.VolEspecie = dialogo.EdtEspecie->text().trimmed();
        nota.VolMarca = dialogo.EdtMarca->text().trimmed();
        nota.Placa = dialogo.EdtPlaca->text().trimmed();
        nota.PlacaUF = dialogo.EdtPlacaUF->text().trimmed();
        nota.CLI_TPC = tipoCliente;
        nota.CLI_INC = cliente;
        nota.LocalEmbarque = dialogo.EdtLocalEmbarque->text().trimmed();
        nota.UFEmbarque = dialogo.EdtUFLocalEmbarque->text().trimmed();
        nota.Pauta = venda->MOV_VAV;
        nota.Transportador = transportador;
        nota.Frete = MovCaixaNotaFiscalRules::Frete(dialogo.CBFrete->currentIndex());
        // The dialog works with double, and the amount is turned back into Currency before it
        // reaches the note.
        nota.ValorFrete = Currency::fromDouble(dialogo.CEValorFrete->value());
        nota.PesoBruto = Currency::fromDouble(dialogo.CEPesoBruto->value());
        nota.PesoLiquido = Currency::fromDouble(dialogo.CEPesoLiquido->value());
        nota.Indicador = dialogo.CBIndicador->currentIndex();
        const int codigo = m_servicos.geraNotaFiscal(nota);
        // A code of 0 or less means no note was made, so there is nothing to open or announce.
        if (codigo <= 0)
            return;
        if (modelo == QLatin1String("55") || modelo == QLatin1String("65"))
            m_servicos.abreNotaFiscal(modelo, codigo);
        else if (modelo == QLatin1String("02"))
            Messages::information(QStringLiteral("Nota fiscal de venda a consumidor gerada com sucesso!"));
    } catch (const std::exception &e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // The log keeps the movement number and the raw error, while the operator sees the text
        // that MensagemFalha() makes of it.
        qWarning().noquote() << "Caixa: nota fiscal da venda do movimento" << l.MCX_COD << "não gerada:" << errorText(e);
        Messages::warning(MovCaixaNotaFiscalRules::MensagemFalha(errorText(e)));
    }
}
