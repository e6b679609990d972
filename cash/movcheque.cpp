/*
 * Shows the till's cheques in a grid and lets a permitted user delete one. TMovChequeRules
 * supplies the SQL text; Carrega runs it, fills the grid and m_registros in the same order, and
 * finishes by having DSCadastroStateChange set the maintenance buttons. Deleting takes the record
 * of the current row, asks the rules, then the user, and reloads the list. The grid row serves as
 * index into m_registros, so the two must be filled and emptied together.
 */
#include <cash/movcheque.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/messages.h>
#include <core/transactionguard.h>
#include <framework/parametro.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The list's default columns: caption and field.
struct ColunaLista {
    const char *titulo;
    const char *campo;
};
// The order here is the column order of the grid. Carrega reads each field by name, so a field
// added here must also be in the result of mSQLEntrada(): STAUS and ORIGEM are computed there,
// CLI_RAZ and FUN_NOM come from its joins, the CHQ_ fields from CHEQUE itself.
const ColunaLista kColunas[] = {
    {"Situação", "STAUS"},        {"Emissão", "CHQ_DTE"},         {"Vencimento", "CHQ_DTV"},
    {"Banco", "CHQ_BCO"},         {"Agência", "CHQ_AGE"},         {"Conta", "CHQ_CTA"},
    {"Nº Cheque", "CHQ_NRO"},     {"Valor", "CHQ_VLR"},           {"Tipo", "CHQ_TPC"},
    {"Inscrição", "CHQ_INF"},     {"Cliente", "CLI_RAZ"},         {"Lancto", "CHQ_MCX"},
    {"Parcela", "CHQ_COD"},       {"Origem", "ORIGEM"},           {"Fatura", "CHQ_VLT"},
    {"Baixa", "CHQ_BDT"},         {"Periodo Baixa", "CHQ_BPE"},   {"Lancto Baixa", "CHQ_BMC"},
    {"Terceiro", "CHQ_TER"},      {"Emissor", "CHQ_ENO"},         {"Tipo", "CHQ_ETI"},
    {"Informação", "CHQ_EIN"},    {"Ins. Estadual/RG", "CHQ_EIE"}, {"DDD", "CHQ_EDD"},
    {"Fone", "CHQ_EFO"},          {"Cód. Funcionário", "CHQ_FUN"}, {"Funcionário", "FUN_NOM"},
    {"Comp", "CHQ_CMP"},
};

// Turns one field into the text of its cell. The field name is needed besides the value because
// the two amounts are recognised by name, while dates are recognised by the variant's type.
QString texto(const QVariant &v, const char *campo)
{
    // Tested first, so a null amount leaves an empty cell instead of going through the money
    // format.
    if (v.isNull())
        return {};
    const QString c = QString::fromLatin1(campo);
    if (c == QLatin1String("CHQ_VLR") || c == QLatin1String("CHQ_VLT"))
        return FormatFloat(QStringLiteral(",0.00"), Currency::fromVariant(v));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

} // namespace

// A null parametro hands the rules empty strings: the till date stays invalid, the period is 0 and
// the list opens on the open cheques. PodeAlterar and PodeExcluir then refuse a cheque that
// carries a date, as it cannot match the till.
TFrmMovCheque::TFrmMovCheque(QWidget *owner, TFrmDM &dm, ServicosCaixa &, TParametro *parametro)
    : TFrmlibFormZelto(owner), m_dm(dm),
      m_rules(std::make_unique<TMovChequeRules>(dm.Conexao(), dm.QryPropriedade(),
                                                parametro ? parametro->Parametro : QString(),
                                                parametro ? parametro->Parametro2 : QString(),
                                                parametro ? parametro->WhereOrigem : QString()))
{
    setObjectName(QStringLiteral("FrmMovCheque"));
    setWindowTitle(QStringLiteral("Movimento de Cheques"));
    resize(1100, 560);
    auto *layout = new QVBoxLayout(this);
    auto *selecao = new QGroupBox(QStringLiteral("Seleção"), this);
    selecao->setObjectName(QStringLiteral("GbSelecao"));
    auto *linha = new QHBoxLayout(selecao);
    linha->addWidget(new QLabel(QStringLiteral("Situação"), selecao));
    CbSituacao = new QComboBox(selecao);
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    // The position of each entry is the index BtnConsultaClick hands to sqlConsulta, so reordering
    // these texts would search for another status than the one shown.
    CbSituacao->addItems({QStringLiteral("Em Aberto"), QStringLiteral("Pagamento"), QStringLiteral("Enviado"),
                          QStringLiteral("Todos")});
    linha->addWidget(CbSituacao);
    auto *consulta = new QPushButton(QStringLiteral("F12-Consulta"), selecao);
    consulta->setObjectName(QStringLiteral("BtnConsulta"));
    // Push buttons in a QDialog are auto-default; without this, Enter could press the button while
    // the focus is elsewhere.
    consulta->setAutoDefault(false);
    linha->addWidget(consulta);
    auto *btnSelecao = new QPushButton(QStringLiteral("F6-Seleção"), selecao);
    btnSelecao->setObjectName(QStringLiteral("BtnSelecao"));
    btnSelecao->setEnabled(false);
    linha->addWidget(btnSelecao);
    linha->addStretch();
    layout->addWidget(selecao);

    m_grade = new QTableWidget(0, int(std::size(kColunas)), this);
    m_grade->setObjectName(QStringLiteral("DBGCadastro"));
    QStringList titulos;
    for (const ColunaLista &c : kColunas)
        titulos << QString::fromUtf8(c.titulo);
    m_grade->setHorizontalHeaderLabels(titulos);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grade, 1);

    auto *barra = new QHBoxLayout;
    // The object name given here is also the button name under which DSCadastroStateChange looks
    // up the user's right, so renaming a button changes the permission asked for.
    const auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    BtnInclui = botao("BtnInclui", QStringLiteral("F2-Inclui"));
    BtnAltera = botao("BtnAltera", QStringLiteral("F3-Altera"));
    BtnExclui = botao("BtnExclui", QStringLiteral("F4-Exclui"));
    barra->addStretch();
    auto *fecha = botao("BtnFecha", QStringLiteral("Fecha"));
    layout->addLayout(barra);

    connect(consulta, &QPushButton::clicked, this, &TFrmMovCheque::BtnConsultaClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmMovCheque::BtnExcluiClick);
    connect(BtnAltera, &QPushButton::clicked, this, [this] {
        if (m_grade->currentRow() < 0)
            return;
        const Result<> r = m_rules->PodeAlterar(atual());
        if (!r)
            Messages::information(r.message());
    });
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because loading needs the grid and, through DSCadastroStateChange, the three
    // maintenance buttons.
    Carrega(m_rules->sqlInicial());
}

TFrmMovCheque::~TFrmMovCheque() = default;

int TFrmMovCheque::linhas() const { return m_grade->rowCount(); }

void TFrmMovCheque::Carrega(const QString &sql)
{
    // Both are emptied before the query so that a row number means the same cheque in each.
    // Sorting the grid would break this, as m_registros keeps the order of the query.
    m_registros.clear();
    m_grade->setRowCount(0);
    FbStatement st(m_dm.Conexao().readTransaction(), sql);
    st.execute();
    while (st.next()) {
        const int r = m_grade->rowCount();
        m_grade->insertRow(r);
        for (int k = 0; k < int(std::size(kColunas)); ++k) {
            const char *campo = kColunas[k].campo;
            auto *item = new QTableWidgetItem(texto(st.value(QString::fromLatin1(campo)), campo));
            if (QByteArray(campo) == "CHQ_VLR" || QByteArray(campo) == "CHQ_VLT")
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grade->setItem(r, k, item);
        }
        // Only the key, origin, status and value are kept, enough for PodeAlterar, PodeExcluir and
        // the delete. The other members hold their defaults, so such a record does not describe
        // the whole cheque.
        ChequeRegistro c;
        c.CHQ_DTA = st.value(QStringLiteral("CHQ_DTA")).toDate();
        c.CHQ_PER = st.value(QStringLiteral("CHQ_PER")).toInt();
        c.CHQ_MCX = st.value(QStringLiteral("CHQ_MCX")).toInt();
        c.CHQ_COD = st.value(QStringLiteral("CHQ_COD")).toString();
        c.CHQ_ORI = st.value(QStringLiteral("CHQ_ORI")).toInt();
        // Trimmed because the rules compare the status exactly: "2 " would not count as "2" and
        // would slip past the payment refusal.
        c.CHQ_STS = st.value(QStringLiteral("CHQ_STS")).toString().trimmed();
        c.CHQ_VLR = Currency::fromVariant(st.value(QStringLiteral("CHQ_VLR")));
        m_registros << c;
    }
    m_grade->resizeColumnsToContents();
    // selectRow also makes row 0 the current one, so the buttons have a record to act on without a
    // click.
    if (m_grade->rowCount() > 0)
        m_grade->selectRow(0);
    // Has to follow the filling, since the number of rows decides whether altering and deleting
    // are enabled.
    DSCadastroStateChange();
}

// Without a current row the answer is a default record with a null date and an empty status;
// callers test currentRow() first.
ChequeRegistro TFrmMovCheque::atual() const
{
    const int r = m_grade->currentRow();
    return r >= 0 && r < m_registros.size() ? m_registros.at(r) : ChequeRegistro();
}

void TFrmMovCheque::BtnConsultaClick()
{
    Carrega(m_rules->sqlConsulta(CbSituacao->currentIndex()));
    m_grade->setFocus();
}

// Works out each button from the user's right, mPermissao and the row count. Nothing watches
// mPermissao, so after setting it an opener must call this or reload before the buttons follow.
void TFrmMovCheque::DSCadastroStateChange()
{
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    const DmRules dm(m_dm.Conexao(), m_dm.QryPropriedade(), usuario);
    const auto habilita = [&](QPushButton *b, BotaoCheque qual) {
        const bool direito = dm.VerificaPermissao(QStringLiteral("TFrmMovCheque"), b->objectName(), 0);
        b->setEnabled(TMovChequeRules::botaoHabilitado(qual, true, true, direito, false, mPermissao, linhas()));
    };
    habilita(BtnInclui, BotaoCheque::Inclui);
    habilita(BtnAltera, BotaoCheque::Altera);
    habilita(BtnExclui, BotaoCheque::Exclui);
}

void TFrmMovCheque::BtnExcluiClick()
{
    if (m_grade->currentRow() < 0)
        return;
    const ChequeRegistro c = atual();
    // The rules are asked before the confirmation, so the user is not made to confirm a deletion
    // that would be refused.
    const Result<> r = m_rules->PodeExcluir(c);
    if (!r)
        return Messages::information(r.message());
    if (!Messages::confirm(QStringLiteral("Confirma a exclusão do registro?")))
        return;
    TransactionGuard guard(m_dm.writeTransaction());
    // Date, period, movement and code together identify the cheque; the code alone restarts within
    // each till period.
    FbStatement st(guard.transaction(), QStringLiteral("delete from CHEQUE where CHQ_DTA = ? and CHQ_PER = ? and "
                                                       "CHQ_MCX = ? and CHQ_COD = ?"));
    st.setParam(0, c.CHQ_DTA);
    st.setParam(1, c.CHQ_PER);
    st.setParam(2, c.CHQ_MCX);
    st.setParam(3, c.CHQ_COD.toInt());
    st.execute();
    // Committed before the reload, which reads through readTransaction(): another transaction does
    // not see an uncommitted delete.
    guard.commit();
    // Reloads by the status box, so a list opened with the opener's condition shows the box's
    // status after a deletion.
    Carrega(m_rules->sqlConsulta(CbSituacao->currentIndex()));
}

void TFrmMovCheque::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12)
        return BtnConsultaClick();
    // A key press does not pass through the button, so its enabled state, which carries the
    // permission, must be tested here.
    if (event->key() == Qt::Key_F4 && BtnExclui->isEnabled())
        return BtnExcluiClick();
    if (event->key() == Qt::Key_S && event->modifiers() & Qt::AltModifier)
        return CbSituacao->setFocus();
    TFrmlibFormZelto::keyPressEvent(event);
}
