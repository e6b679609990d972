/*
 * Splits a store-card receivable into instalments in a modal dialog and hands the outcome to
 * DivisaoCredshop for writing. DivideCredshop reads the receivable, opens the form on a copy of
 * its header and, once accepted, passes header and instalments to Grava. Inside the form m_cab
 * holds the current state: a field that loses focus compares itself with m_cab, stores a change
 * there and calls remonta, which builds the instalments and shows the header again. Grid edits
 * take another path, through a handler that adjusts the instalments and the fee shares.
 */
#include <receivables/movreceberdividirparcelas.h>

#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/dbgrid.h>
#include <payment/atualizaparcelas_rules.h>
#include <platform/pdverror.h>
#include <receivables/gradeparcelas.h>
#include <widgets/currencyedit.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtGui/QFocusEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

TCurrencyEdit *valorDivisao(QWidget *pai, const char *nome, double maximo, bool somenteLeitura)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDecimals(2);
    e->setRange(0, maximo);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An unfinished or impossible date, such as 31/02, comes back as an invalid QDate, so the caller
// has to test for it.
QDate dataDigitada(const QLineEdit *e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

QString textoData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// The order matters: CriaGrade prepares the data set before monta binds the grid to it, and
// remonta needs the widgets that monta creates. The header is copied, so the caller's own stays
// untouched.
TFrmMovReceberDividirParcelas::TFrmMovReceberDividirParcelas(QWidget *owner, TFrmDM &dm, OrigemDivisao origem,
                                                             const CabecalhoDivisao &cabecalho)
    : TFrmRelatorio(owner, &dm), m_dm(dm), m_origem(origem), m_cab(cabecalho), m_parcelas(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmMovReceberDividirParcelas"));
    setWindowTitle(QStringLiteral("Divisão de parcela"));
    m_parcelas->setObjectName(QStringLiteral("CDSParcelas"));
    DivisaoCredshop::CriaGrade(*m_parcelas);
    monta();
    remonta();
}

TFrmMovReceberDividirParcelas::~TFrmMovReceberDividirParcelas() = default;

void TFrmMovReceberDividirParcelas::monta()
{
    QWidget *area = ClientArea();
    auto *g = new QGridLayout;
    if (auto *l = qobject_cast<QVBoxLayout *>(area->layout()))
        l->addLayout(g);
    else
        area->setLayout(g);
    const auto rotulo = [area](const char *texto) { return new QLabel(QString::fromUtf8(texto), area); };
    DBEEmissao = new QLineEdit(area);
    DBEEmissao->setObjectName(QStringLiteral("DBEEmissao"));
    DBEEmissao->setReadOnly(true);
    DBEEmissao->setFocusPolicy(Qt::NoFocus);
    DBETotal = valorDivisao(area, "DBETotal", 999999999999.0, true);
    CEPerTaxa = valorDivisao(area, "CEPerTaxa", 99.99, false);
    DBETaxa = valorDivisao(area, "DBETaxa", 999999999999.0, false);
    DBEParcelas = new QLineEdit(area);
    DBEParcelas->setObjectName(QStringLiteral("DBEParcelas"));
    DBEParcelas->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), DBEParcelas));
    DBEVencimento = new QLineEdit(area);
    DBEVencimento->setObjectName(QStringLiteral("DBEVencimento"));
    DBEVencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    CBTaxaParcela = new QComboBox(area);
    CBTaxaParcela->setObjectName(QStringLiteral("CBTaxaParcela"));
    ChkCartaoPresente = new QCheckBox(QStringLiteral("Cartão presente"), area);
    ChkCartaoPresente->setObjectName(QStringLiteral("ChkCartaoPresente"));
    DBECartaoPresente = valorDivisao(area, "DBECartaoPresente", 999999999999.0, false);
    DBETotalLiquido = valorDivisao(area, "DBETotalLiquido", 999999999999.0, true);
    int linha = 0;
    g->addWidget(rotulo("Emissão"), linha, 0);
    g->addWidget(DBEEmissao, linha, 1);
    g->addWidget(rotulo("Total da fatura"), linha, 2);
    g->addWidget(DBETotal, linha++, 3);
    g->addWidget(rotulo("Taxa"), linha, 0);
    g->addWidget(CEPerTaxa, linha, 1);
    g->addWidget(rotulo("R$"), linha, 2);
    g->addWidget(DBETaxa, linha++, 3);
    g->addWidget(rotulo("Nº de parcelas"), linha, 0);
    g->addWidget(DBEParcelas, linha, 1);
    g->addWidget(rotulo("Vencimento da 1º parcela"), linha, 2);
    g->addWidget(DBEVencimento, linha++, 3);
    g->addWidget(rotulo("Descontar taxa administrativa da parcela"), linha, 0, 1, 2);
    g->addWidget(CBTaxaParcela, linha++, 2, 1, 2);
    g->addWidget(ChkCartaoPresente, linha, 0);
    g->addWidget(DBECartaoPresente, linha, 1);
    g->addWidget(rotulo("Total líquido"), linha, 2);
    g->addWidget(DBETotalLiquido, linha++, 3);
    DBGParcelas = new TDBGrid(area);
    DBGParcelas->setObjectName(QStringLiteral("DBGParcelas"));
    DBGParcelas->SetDataSource(m_parcelas.get());
    DBGParcelas->SetColumns({{QStringLiteral("PAR_COD"), QString::fromUtf8("Nº parcela"), 0, true},
                             {QStringLiteral("PAR_VLR"), QStringLiteral("Valor da parcela"), 0, true},
                             {QStringLiteral("PAR_DTV"), QStringLiteral("Vencimento"), 0, true},
                             {QStringLiteral("PAR_DIA"), QStringLiteral("Dias"), 0, true},
                             {QStringLiteral("PAR_TAD"), QStringLiteral("Taxa"), 0, true},
                             {QStringLiteral("PAR_SLD"), QStringLiteral("Receber"), 0, true}});
    DBGParcelas->SetDestacaLinhaAtual(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL")).trimmed()
                                      == QLatin1String("S"));
    g->addWidget(DBGParcelas, linha++, 0, 1, 4);
    setTabOrder(DBETaxa, CEPerTaxa);
    setTabOrder(CEPerTaxa, DBEParcelas);
    setTabOrder(DBEParcelas, DBEVencimento);
    setTabOrder(DBEVencimento, CBTaxaParcela);
    setTabOrder(CBTaxaParcela, ChkCartaoPresente);
    setTabOrder(ChkCartaoPresente, DBECartaoPresente);
    setTabOrder(DBECartaoPresente, DBGParcelas);
    // eventFilter takes over the values of these fields when focus leaves them. The combo box and
    // the check box are absent because their signals do that job.
    for (QWidget *w : {static_cast<QWidget *>(DBEParcelas), static_cast<QWidget *>(DBEVencimento),
                       static_cast<QWidget *>(CEPerTaxa), static_cast<QWidget *>(DBETaxa),
                       static_cast<QWidget *>(DBECartaoPresente), static_cast<QWidget *>(DBGParcelas)})
        w->installEventFilter(this);
    // clicked and activated are sent for the operator's actions, not for setChecked or
    // setCurrentIndex. That lets remonta refresh both widgets without starting another remonta.
    connect(ChkCartaoPresente, &QCheckBox::clicked, this, [this] { cartaoPresenteClick(); });
    connect(CBTaxaParcela, &QComboBox::activated, this, [this](int i) {
        m_cab.GER_TXP = CBTaxaParcela->itemData(i).toInt();
        remonta();
    });
    // Each instalment posted keeps the others consistent, then the fee is spread again.
    GradeParcelas::Arma(DBGParcelas, *m_parcelas, m_campoGrade, [this](TClientDataSet &ds) {
        // m_campoGrade is read when a row is posted, not when the handler is installed, so the
        // adjustment follows the field it names at that moment. RateiaTaxa comes second because
        // the amounts may just have changed.
        AtualizaParcelas(ds, m_campoGrade, 0, m_cab.GER_TOL, m_cab.GER_DTE, QStringLiteral("PAR_COD"), true, false);
        DivisaoCredshop::RateiaTaxa(ds, m_cab);
    });
}

// One direction only, from m_cab to the widgets: whatever was typed but not yet stored in m_cab is
// overwritten.
void TFrmMovReceberDividirParcelas::mostraCabecalho()
{
    DBEEmissao->setText(textoData(m_cab.GER_DTE));
    DBETotal->SetCurrency(m_cab.GER_TOT);
    CEPerTaxa->SetCurrency(m_cab.percentual);
    DBETaxa->SetCurrency(m_cab.GER_TAD);
    DBEParcelas->setText(QString::number(m_cab.GER_NRP));
    DBEVencimento->setText(textoData(m_cab.GER_DTV));
    ChkCartaoPresente->setChecked(m_cab.cartaoPresente);
    DBECartaoPresente->SetCurrency(m_cab.GER_CPR);
    DBECartaoPresente->setEnabled(m_cab.cartaoPresente);
    DBETotalLiquido->SetCurrency(m_cab.GER_TOL);
}

void TFrmMovReceberDividirParcelas::opcoesTaxa()
{
    const QStringList opcoes = DivisaoCredshop::OpcoesTaxa(std::max(m_cab.GER_NRP, 1));
    CBTaxaParcela->clear();
    for (int i = 0; i < opcoes.size(); ++i)
        CBTaxaParcela->addItem(opcoes.at(i), i);
    // Each item carries its own index as data, which is what GER_TXP stores. If the list shrinks
    // to 3 options while GER_TXP is 5, findData gives -1, the first option is taken and GER_TXP
    // becomes 0, so header and combo box agree again.
    const int escolha = CBTaxaParcela->findData(m_cab.GER_TXP);
    CBTaxaParcela->setCurrentIndex(escolha >= 0 ? escolha : 0);
    m_cab.GER_TXP = CBTaxaParcela->currentData().toInt();
}

void TFrmMovReceberDividirParcelas::remonta()
{
    // The tag is 1 from the moment the grid takes focus; a rebuild or an accepted gradeSaida sets
    // it back to 0.
    m_parcelas->SetTag(0);
    // The options are settled first so that MontaParcelas gets a GER_TXP that exists for the
    // current count, and once more afterwards so that the list matches the header as the build
    // left it.
    opcoesTaxa();
    DivisaoCredshop::MontaParcelas(*m_parcelas, m_cab);
    opcoesTaxa();
    mostraCabecalho();
}

void TFrmMovReceberDividirParcelas::FormShow()
{
    TFrmRelatorio::FormShow();
    DBETaxa->setFocus();
    DBETaxa->selectAll();
}

bool TFrmMovReceberDividirParcelas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGParcelas && event->type() == QEvent::FocusIn)
        m_parcelas->SetTag(1);
    if (event->type() == QEvent::FocusOut && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
        QObject *campo = watched;
        // For the grid, focus moving to one of its own children, such as a cell editor, does not
        // count as leaving; otherwise starting a cell edit would already check the instalments.
        if (campo == DBEParcelas)
            parcelasSaida();
        else if (campo == DBEVencimento)
            vencimentoSaida();
        else if (campo == CEPerTaxa)
            percentualSaida();
        else if (campo == DBETaxa)
            taxaSaida();
        else if (campo == DBECartaoPresente)
            cartaoPresenteSaida();
        else if (campo == DBGParcelas && !DBGParcelas->isAncestorOf(QApplication::focusWidget()))
            gradeSaida();
    }
    return TFrmRelatorio::eventFilter(watched, event);
}

void TFrmMovReceberDividirParcelas::parcelasSaida()
{
    const int n = DBEParcelas->text().trimmed().toInt();
    // An unchanged count ends here, so tabbing through the field does not run the build over
    // amounts typed into the grid.
    if (n == m_cab.GER_NRP)
        return;
    m_cab.GER_NRP = n;
    remonta();
}

bool TFrmMovReceberDividirParcelas::vencimentoSaida()
{
    const QDate nova = dataDigitada(DBEVencimento);
    if (nova == m_cab.GER_DTV)
        return true;
    // An invalid date gets the same message as one before the issue date. A due date equal to the
    // issue date is accepted.
    if (!nova.isValid() || nova < m_cab.GER_DTE) {
        Messages::information(QStringLiteral("O vencimento é inferior a data de emissão, favor verificar!"));
        DBEVencimento->setText(textoData(m_cab.GER_DTV));
        return false;
    }
    // The question speaks of 30 days; the bound the shops know is 60, as for the grid's dates.
    if (nova > m_cab.GER_DTE.addDays(60)
        && !Messages::confirm(QStringLiteral("O vencimento excedeu 30 dias da data de emissão, desejar continuar?"))) {
        DBEVencimento->setText(textoData(m_cab.GER_DTV));
        DBEVencimento->setFocus();
        return false;
    }
    // Day 0 to day 60 after the issue date gets here without a question, day 61 onwards only after
    // a yes.
    m_cab.GER_DTV = nova;
    remonta();
    return true;
}

void TFrmMovReceberDividirParcelas::percentualSaida()
{
    const Currency p = CEPerTaxa->AsCurrency();
    // An unchanged percentage must not recompute the fee: a fee of 10.00 on 300.00 shows as 3.33
    // percent, which would turn it into 9.99.
    if (p == m_cab.percentual)
        return;
    m_cab.percentual = p;
    // The percentage applies to the net total, GER_TOL, not to the invoice total: 3.5 on 250.00
    // gives 8.75.
    m_cab.GER_TAD = (m_cab.GER_TOL * p / Currency(100)).roundTo(2);
    remonta();
    if (m_cab.GER_TAD > m_cab.GER_TOT)
        Messages::information(
            QStringLiteral("O valor da taxa administrativa não pode ser maior que o valor da fatura!"));
    DBETaxa->setFocus();
}

void TFrmMovReceberDividirParcelas::taxaSaida()
{
    const Currency taxa = DBETaxa->AsCurrency();
    // An unchanged fee must not recompute the percentage: 1.26 percent of 10.00 rounds to 0.13,
    // which would read back as 1.30. m_esqueceTaxa lifts this rule after a fee equal to the
    // invoice total, so leaving the field again with the same value repeats the message.
    if (taxa == m_cab.GER_TAD && !m_esqueceTaxa)
        return;
    m_esqueceTaxa = false;
    m_cab.GER_TAD = taxa;
    // The reverse of percentualSaida: 8.75 on 250.00 gives 3.50. A net total of zero cannot be
    // divided by, so the percentage becomes 0.
    m_cab.percentual = m_cab.GER_TOL > Currency() ? (taxa / m_cab.GER_TOL * Currency(100)).roundTo(2) : Currency();
    remonta();
    if (m_cab.GER_TAD > m_cab.GER_TOT) {
        Messages::information(
            QStringLiteral("O valor da taxa administrativa não pode ser maior que o valor da fatura!"));
        DBETaxa->setFocus();
    } else if (m_cab.GER_TAD == m_cab.GER_TOT) {
        Messages::information(QStringLiteral("O valor da taxa administrativa não pode ser igual ao valor da fatura!"));
        DBETaxa->setFocus();
        m_esqueceTaxa = true;
    }
}

// Ticking the box only opens the amount field; the amount is taken when that field is left.
// Unticking clears it at once, and recalculaTaxa comes before remonta because the build works from
// the header.
void TFrmMovReceberDividirParcelas::cartaoPresenteClick()
{
    m_cab.cartaoPresente = ChkCartaoPresente->isChecked();
    DBECartaoPresente->setEnabled(m_cab.cartaoPresente);
    if (!m_cab.cartaoPresente) {
        m_cab.GER_CPR = Currency();
        m_cab.recalculaTaxa();
        remonta();
    }
}

void TFrmMovReceberDividirParcelas::cartaoPresenteSaida()
{
    const Currency v = DBECartaoPresente->AsCurrency();
    if (v == m_cab.GER_CPR)
        return;
    m_cab.GER_CPR = v;
    m_cab.recalculaTaxa();
    remonta();
}

bool TFrmMovReceberDividirParcelas::gradeSaida()
{
    // A cell edit still open has to be settled first, or the check would miss the value just
    // typed.
    m_parcelas->CheckBrowseMode();
    if (const Result<> r = DivisaoCredshop::ValidaGrade(*m_parcelas, m_cab); !r) {
        Messages::information(r.message());
        DBGParcelas->setFocus();
        return false;
    }
    m_parcelas->SetTag(0);
    return true;
}

void TFrmMovReceberDividirParcelas::BtnGravaClick()
{
    // Confirmation can come while a cell is still being edited and before gradeSaida has run, so
    // the grid is settled and checked here as well. After a failed check the form stays open.
    m_parcelas->CheckBrowseMode();
    if (const Result<> r = DivisaoCredshop::ValidaConfirmacao(*m_parcelas, m_cab); !r) {
        Messages::information(r.message());
        if (m_cab.GER_TOT <= Currency())
            DBETotal->setFocus();
        else
            DBGParcelas->setFocus();
        return;
    }
    TFrmRelatorio::BtnGravaClick();
}

// True means the form may close. The question is put only when the split was started from a sale
// and PRS_CCCD is "S"; otherwise leaving needs no answer.
bool TFrmMovReceberDividirParcelas::podeFechar()
{
    if (m_origem != OrigemDivisao::Venda
        || Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_CCCD")).trimmed() != QLatin1String("S"))
        return true;
    return Messages::confirm(QStringLiteral("Deseja fechar a tela sem a divisão do credshop?"));
}

void TFrmMovReceberDividirParcelas::BtnCancelaClick()
{
    if (podeFechar())
        TFrmRelatorio::BtnCancelaClick();
}

void TFrmMovReceberDividirParcelas::reject()
{
    if (podeFechar())
        TFrmRelatorio::reject();
}

bool TCredshop::DivideCredshop(QWidget *owner, const QDate &hoje)
{
    const std::optional<TituloDivisao> titulo =
        DivisaoCredshop::LeTitulo(m_dm.Conexao(), Data, Periodo, Movimento, Receber);
    if (!titulo) {
        qWarning().noquote() << "Divisão do crediário shopping: título" << Data.toString(QStringLiteral("dd/MM/yyyy"))
                             << Periodo << Movimento << Receber << "não encontrado.";
        return false;
    }
    const Currency percentual =
        Currency::fromVariant(Propriedades(m_dm.QryPropriedade()).valor(QStringLiteral("PRS_TCS")));
    // The dialog lives in this function's scope, so the header and the data set it owns are still
    // there for Grava after it closes.
    TFrmMovReceberDividirParcelas dialogo(owner, m_dm, m_origem, DivisaoCredshop::Cabecalho(*titulo, percentual));
    if (Messages::execModal(&dialogo) != QDialog::Accepted)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when Grava throws, since the exception travels on to the
    // caller.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    DivisaoCredshop::Grava(m_dm, *titulo, dialogo.Cabecalho(), dialogo.Parcelas(), DataCaixaAtual, PeriodoAtual, hoje);
    return true;
}
