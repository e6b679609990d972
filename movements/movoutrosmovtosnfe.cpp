/*
 * Lets the operator tick the notes and coupons that a new note will refer to, then carries them
 * through the invoice dialog into the note editor. The constructor builds the widgets, reads the
 * movements' summary once and runs a first query; later queries reuse that summary. The choice
 * lives in m_linhas, and table row r shows its element r, so a change is made there first and
 * mostra then redraws. Generating checks the ticked lines, asks for the shipping data, joins both
 * in one TDadosNotaOrigem and opens the editor with it.
 */
#include <movements/movoutrosmovtosnfe.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/formats.h>
#include <core/messages.h>
#include <fiscal/notas/movvendadocfiscalnotafiscal.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <widgets/libformzelto.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

// Fills in the dialog's fields alone: mCodMovimento, mChave, mCupomFiscal and mProdutoDev keep
// what Referencias put there, so it can run on the same structure afterwards.
void DadosDoDialogoNota(const TFrmMovVendaDocFiscalNotaFiscal &d, TDadosNotaOrigem &n)
{
    // A blank or non-numeric carrier gives 0, the result of a failed toInt.
    n.mTransportadora = d.EdtTransportador->text().trimmed().toInt();
    n.mFrete = QString::number(d.ModalidadeFrete());
    n.mValorFrete = Currency::fromDouble(d.CEValorFrete->value());
    n.mQtdade = Currency::fromDouble(d.EdtQuantidade->value());
    n.mEspecie = d.EdtEspecie->text();
    n.mPesoBruto = Currency::fromDouble(d.CEPesoBruto->value());
    n.mPesoLiquido = Currency::fromDouble(d.CEPesoLiquido->value());
    n.mDocFiscal = d.DBEDocFiscal->text().trimmed();
    n.mPlaca = d.EdtPlaca->text();
    n.mUFPlaca = d.EdtPlacaUF->text();
    n.mIndicador = d.IndicadorPresenca();
}

// The result is read from the closed editor before `tela` deletes it on return. A null `dados`
// opens the editor without a prepared note.
bool AbreEditorNotaMovimento(QWidget *owner, const QString &parametro, const QString &parametro2,
                             const QString &parametro3, const TDadosNotaOrigem *dados)
{
    // Declared before `tela` because p.SubParametro points at it: locals are destroyed in reverse
    // order, so the editor goes first and does not outlive the data it was given.
    TParametroNotaOrigem nota;
    TParametro p;
    p.AOwner = owner;
    p.Parametro = parametro;
    p.Parametro2 = parametro2;
    p.Parametro3 = parametro3;
    if (dados) {
        nota.dados = *dados;
        p.SubParametro = &nota;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QWidget> tela;
    try {
        tela.reset(TFormulario::Abre(QStringLiteral("TFrmMovNotaFiscal"), p));
    } catch (...) {
        // Override cursors form a stack, so the one pushed above has to be popped on the failure
        // path too; otherwise the whole application would keep the wait cursor after the
        // exception.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // qobject_cast gives null for a null pointer as well as for a widget that is not a dialog, and
    // both then count as not accepted.
    auto *dialogo = qobject_cast<QDialog *>(tela.get());
    return dialogo && dialogo->result() == QDialog::Accepted;
}

TFrmMovOutrosMovtosNfe::TFrmMovOutrosMovtosNfe(QWidget *owner, TFrmDM &dm, int tipo, const QString &movimentos)
    : QDialog(owner), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmMovOutrosMovtosNfe"));
    QList<int> codigos;
    // Pieces that are not positive numbers are dropped: "12, 0,abc,15" leaves 12 and 15, since
    // toInt gives 0 for "abc".
    for (const QString &c : movimentos.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (c.trimmed().toInt() > 0)
            codigos << c.trimmed().toInt();
    m_regras = std::make_unique<TMovOutrosMovtosNfeRules>(m_dm.Conexao(), m_dm.QryPropriedade(), tipo, codigos);
    setWindowTitle(m_regras->Caption());
    m_corSelecao = TFrmlibFormZelto::CorDelphi(Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_CSE")));
    resize(900, 500);
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    CBBTipo = new QListWidget(this);
    CBBTipo->setObjectName(QStringLiteral("CBBTipo"));
    for (const QString &t : {QStringLiteral("Nota Fiscal"), QStringLiteral("Cupom Fiscal")}) {
        auto *i = new QListWidgetItem(t, CBBTipo);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        // Coupons start ticked and notes do not, so the query at the end of the constructor lists
        // coupons without notes.
        i->setCheckState(t == QLatin1String("Cupom Fiscal") ? Qt::Checked : Qt::Unchecked);
    }
    CBBTipo->setMaximumHeight(48);
    BtnConsulta = new QPushButton(QStringLiteral("F12-Consulta"), this);
    BtnConsulta->setObjectName(QStringLiteral("BtnConsulta"));
    topo->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    topo->addWidget(CBBTipo);
    topo->addWidget(BtnConsulta);
    raiz->addLayout(topo);
    DBGCadastro = new QTableWidget(0, 11, this);
    DBGCadastro->setObjectName(QStringLiteral("DBGCadastro"));
    DBGCadastro->setHorizontalHeaderLabels({QStringLiteral("S"), QStringLiteral("Tipo"), QStringLiteral("NF/CF"),
                                            QStringLiteral("Chave/Número Série ECF"), QStringLiteral("Emissão"),
                                            QStringLiteral("Produto"), QStringLiteral("Referência"),
                                            QStringLiteral("Descrição"), QStringLiteral("Valor"),
                                            QStringLiteral("Quantidade"), QStringLiteral("Documento")});
    DBGCadastro->setColumnWidth(0, 30);
    DBGCadastro->setColumnWidth(3, 320);
    DBGCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGCadastro->setSelectionBehavior(QAbstractItemView::SelectRows);
    raiz->addWidget(DBGCadastro);
    auto *botoes = new QHBoxLayout;
    BtnSelecao = new QPushButton(QStringLiteral("F6-Seleção"), this);
    BtnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    BtnGera = new QPushButton(QStringLiteral("F7-Gera NF"), this);
    BtnGera->setObjectName(QStringLiteral("BtnGera"));
    BtnFecha = new QPushButton(QStringLiteral("Fecha"), this);
    BtnFecha->setObjectName(QStringLiteral("BtnFecha"));
    for (QPushButton *b : {BtnConsulta, BtnSelecao, BtnGera, BtnFecha}) {
        // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns
        // that off.
        b->setAutoDefault(false);
        if (b != BtnConsulta)
            botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmMovOutrosMovtosNfe::BtnConsultaClick);
    connect(BtnSelecao, &QPushButton::clicked, this, &TFrmMovOutrosMovtosNfe::BtnSelecaoClick);
    connect(BtnGera, &QPushButton::clicked, this, &TFrmMovOutrosMovtosNfe::BtnGeraClick);
    connect(BtnFecha, &QPushButton::clicked, this, &QDialog::reject);
    // A single click toggles in column 0 alone, so a click elsewhere can move the current row
    // without changing the choice.
    connect(DBGCadastro, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == 0)
            alterna(linha);
    });
    connect(DBGCadastro, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { alterna(linha); });
    connect(DBGCadastro->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (coluna != 0)
            return;
        // The flag flips on its own and is not worked out from the rows: the first click on the
        // header ticks every line even when some were ticked already, the second clears them all.
        m_todos = !m_todos;
        for (TLinhaRefNfe &l : m_linhas)
            l.SELECAO = m_todos;
        mostra();
        DBGCadastro->horizontalHeaderItem(0)->setText(m_todos ? QStringLiteral("D") : QStringLiteral("S"));
    });
    // Has to follow the creation of the widgets and of m_regras: the query reads the ticks in
    // CBBTipo, and mostra writes to the table and the buttons.
    m_resumo = m_regras->Resumo();
    BtnConsultaClick();
}

TFrmMovOutrosMovtosNfe::~TFrmMovOutrosMovtosNfe() = default;

// Each query replaces m_linhas with a fresh allocation, so ticks changed by hand are lost. With
// neither kind ticked the present list stays untouched.
void TFrmMovOutrosMovtosNfe::BtnConsultaClick()
{
    // Items 0 and 1 follow the order in which the constructor added the two kinds.
    const bool notas = CBBTipo->item(0)->checkState() == Qt::Checked;
    const bool cupons = CBBTipo->item(1)->checkState() == Qt::Checked;
    if (!notas && !cupons) {
        Messages::information(QStringLiteral("Favor selecionar nota fiscal ou cupom fiscal!"));
        CBBTipo->setFocus();
        return;
    }
    m_linhas = m_regras->Lista(m_resumo, notas, cupons);
    mostra();
}

// Redraws the whole table and sets the buttons from m_linhas. The table must stay unsorted,
// because alterna uses the row number as an index into the list.
void TFrmMovOutrosMovtosNfe::mostra()
{
    // Read before the row count changes, since shrinking the table can move or clear the current
    // row.
    const int atual = DBGCadastro->currentRow();
    DBGCadastro->setRowCount(int(m_linhas.size()));
    // Indexed by TIPO: 1 is a note and 3 a coupon. Type 2, the quantity no note covers, has no
    // document and shows an empty kind, as does a value outside the list.
    static const QStringList tipos{QString(), QStringLiteral("Nota Fiscal"), QString(), QStringLiteral("Cupom Fiscal")};
    for (int r = 0; r < m_linhas.size(); ++r) {
        const TLinhaRefNfe &l = m_linhas.at(r);
        const QStringList textos{l.SELECAO ? QStringLiteral("☑") : QStringLiteral("☐"),
                                 l.TIPO >= 0 && l.TIPO < tipos.size() ? tipos.at(l.TIPO) : QString(),
                                 l.NFS_NRO,
                                 l.NFS_CHA,
                                 l.NFI_DTE.toString(QStringLiteral("dd/MM/yyyy")),
                                 QString::number(l.NFI_PRO),
                                 l.PRO_CCP,
                                 l.PRO_NOM,
                                 FormatFloat(QStringLiteral(",0.00"), l.NFI_VLR),
                                 FormatFloat(QStringLiteral(",0.###"), l.NFI_QTD),
                                 l.NFS_DOF > 0 ? QString::number(l.NFS_DOF) : QString()};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (l.SELECAO)
                item->setForeground(m_corSelecao);
            // The table owns the item and deletes the one it replaces, so repeated redraws do not
            // pile up items.
            DBGCadastro->setItem(r, c, item);
        }
    }
    // Keeps the operator's place within the new size: row 7 of a list cut to 3 lines becomes row
    // 2, and -1 (no current row) becomes row 0.
    if (!m_linhas.isEmpty())
        DBGCadastro->setCurrentCell(qBound(0, atual, int(m_linhas.size()) - 1), 0);
    bool algum = false;
    for (const TLinhaRefNfe &l : std::as_const(m_linhas))
        algum = algum || l.SELECAO;
    BtnGera->setEnabled(algum);
    BtnSelecao->setEnabled(!m_linhas.isEmpty());
}

// The range test also covers the -1 that currentRow gives when no row is current, which
// BtnSelecaoClick passes on unchecked.
void TFrmMovOutrosMovtosNfe::alterna(int linha)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    m_linhas[linha].SELECAO = !m_linhas[linha].SELECAO;
    mostra();
    DBGCadastro->setCurrentCell(linha, 0);
}

void TFrmMovOutrosMovtosNfe::BtnSelecaoClick()
{
    alterna(DBGCadastro->currentRow());
}

void TFrmMovOutrosMovtosNfe::BtnGeraClick()
{
    // The method is public and can be called without a click, so the rule that at least one line
    // is ticked is tested here as well.
    if (!BtnGera->isEnabled())
        return;
    // Runs before the dialog opens, so a refused mix of documents costs the operator no typing.
    Result<TDadosNotaOrigem> r = m_regras->Referencias(m_linhas);
    if (!r) {
        Messages::information(r.message());
        return;
    }
    TDadosNotaOrigem dados = r.value();
    TFrmMovVendaDocFiscalNotaFiscal dialogo(this, TTipoMovimento::tmDevolucaoVenda, m_dm);
    dialogo.setWindowTitle(QStringLiteral("Nota Fiscal"));
    const QString tpc = m_resumo.mMovTpc;
    dialogo.CBTipo->setCurrentIndex(tpc == QLatin1String("CPF") ? 0 : tpc == QLatin1String("CNPJ") ? 1 : 2);
    dialogo.EdtCliente->setText(m_resumo.mMovInc);
    dialogo.EdtQuantidade->setValue(0);
    dialogo.ValidaNotaFiscal = true;
    // Weights and volumes come from the summary of the movements, so ticking or clearing lines
    // does not change them.
    dialogo.CEPesoBruto->setValue(TMovOutrosMovtosNfeRules::PesoBruto(m_resumo).toDouble());
    dialogo.CEPesoLiquido->setValue(TMovOutrosMovtosNfeRules::PesoLiquido(m_resumo).toDouble());
    const Currency volumes = m_regras->Volumes(m_resumo);
    // Zero means there is no piece count to suggest, and the field keeps the 0 set above for the
    // operator to fill in.
    if (volumes > Currency())
        dialogo.EdtQuantidade->setValue(volumes.toDouble());
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return;
    // The operator may have changed the suggested values, so they are read back after the dialog
    // was accepted.
    DadosDoDialogoNota(dialogo, dados);
    AbreEditorNotaMovimento(this, QString::number(dados.mCodMovimento), QStringLiteral("0"),
                            QString::number(m_regras->Tipo()), &dados);
    // The editor's answer is not looked at: this screen closes with OK even when the editor was
    // cancelled.
    accept();
}

void TFrmMovOutrosMovtosNfe::keyPressEvent(QKeyEvent *event)
{
    QPushButton *alvo = nullptr;
    switch (event->key()) {
    case Qt::Key_F12: alvo = BtnConsulta; break;
    case Qt::Key_F6: alvo = BtnSelecao; break;
    case Qt::Key_F7: alvo = BtnGera; break;
    // Other keys go to QDialog, which keeps its own handling such as Esc to close.
    default: QDialog::keyPressEvent(event); return;
    }
    alvo->setFocus();
    if (alvo->isEnabled())
        alvo->click();
}
