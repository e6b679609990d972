/*
 * Lets the operator describe a bill (issue date, employee, total, number and spacing of
 * instalments) and turns it into an editable instalment grid. The header lives in m_cab and the
 * instalments in m_parcelas. Leaving a header field goes through eventFilter to campoSaida, which
 * updates m_cab and calls remonta when the schedule depends on the change. Edits in the grid are
 * evened out by the handler armed in monta, checked by gradeSaida on leaving, and checked again
 * with the header by BtnGravaClick before the base class goes on with the saving. The dataset's
 * tag is 1 from the moment the grid gets the focus until a valid exit or a rebuild sets it to 0.
 */
#include <receivables/movgeracaotitulos.h>

#include <core/clientdataset.h>
#include <core/databaseerror.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <framework/cadastro.h>
#include <framework/dbedit.h>
#include <framework/dbgrid.h>
#include <payment/atualizaparcelas_rules.h>
#include <platform/pdverror.h>
#include <receivables/gradeparcelas.h>
#include <widgets/currencyedit.h>
#include <widgets/screenwidgets.h>

#include <QtGui/QFocusEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Digits-only field: the pattern limits the length (5 gives at most 99999) and accepts an empty
// text, which toInt later reads as 0. The widget belongs to its parent and the validator to the
// widget.
QLineEdit *numero(QWidget *pai, const char *nome, int digitos)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitos)), e));
    return e;
}

} // namespace

TFrmMovGeracaoTitulos::TFrmMovGeracaoTitulos(QWidget *owner, TFrmDM &dm, const QString &tipo, const QDate &hoje)
    : TFrmRelatorio(owner, &dm), m_dm(dm), m_tipo(tipo), m_hoje(hoje), m_parcelas(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmMovGeracaoTitulos"));
    setWindowTitle(QString::fromUtf8("Geração de Títulos"));
    m_parcelas->setObjectName(QStringLiteral("CDSParcelas"));
    // The grid's fields and the issue date must be ready before monta, which binds the dataset and
    // fills the widgets from m_cab. remonta comes last, once the form is complete.
    GeracaoTitulos::CriaGrade(*m_parcelas);
    m_cab.GER_DTE = hoje;
    monta();
    remonta();
}

TFrmMovGeracaoTitulos::~TFrmMovGeracaoTitulos() = default;

void TFrmMovGeracaoTitulos::monta()
{
    QWidget *area = ClientArea();
    auto *g = new QGridLayout;
    // A widget holds a single layout, so when the client area already has one the grid is nested
    // inside it instead of replacing it.
    if (auto *l = qobject_cast<QVBoxLayout *>(area->layout()))
        l->addLayout(g);
    else
        area->setLayout(g);
    const auto rotulo = [area](const char *texto) { return new QLabel(QString::fromUtf8(texto), area); };
    DBEEmissao = new QLineEdit(area);
    DBEEmissao->setObjectName(QStringLiteral("DBEEmissao"));
    DBEEmissao->setInputMask(QStringLiteral("99/99/9999;_"));
    DBEEmissao->setText(m_cab.GER_DTE.toString(QStringLiteral("dd/MM/yyyy")));
    DBEFuncionario = numero(area, "DBEFuncionario", 5);
    BtnFuncionario = new QToolButton(area);
    BtnFuncionario->setObjectName(QStringLiteral("BtnFuncionario"));
    BtnFuncionario->setText(QStringLiteral("..."));
    // Without focus of its own, the button leaves the cursor in DBEFuncionario, so a click doesn't
    // first trigger that field's exit and its lookup.
    BtnFuncionario->setFocusPolicy(Qt::NoFocus);
    LblFuncionario = new QLabel(area);
    LblFuncionario->setObjectName(QStringLiteral("LblFuncionario"));
    DBEObservacao = new QLineEdit(area);
    DBEObservacao->setObjectName(QStringLiteral("DBEObservacao"));
    DBEObservacao->setMaxLength(40);
    DigitaMaiusculas(DBEObservacao);
    DBETotal = new TCurrencyEdit(area);
    DBETotal->setObjectName(QStringLiteral("DBETotal"));
    DBETotal->setDecimals(2);
    DBETotal->setRange(0, 999999999999.0);
    DBEParcelas = numero(area, "DBEParcelas", 3);
    DBEParcelas->setText(QString::number(m_cab.GER_NRP));
    ChkEntrada = new QCheckBox(QStringLiteral("C/ Entrada"), area);
    ChkEntrada->setObjectName(QStringLiteral("ChkEntrada"));
    CBTipoIntervalo = new QComboBox(area);
    CBTipoIntervalo->setObjectName(QStringLiteral("CBTipoIntervalo"));
    CBTipoIntervalo->addItems(
        {QStringLiteral("Intervalo de Parcelas por mês"), QStringLiteral("Intervalo de Parcelas por dia")});
    // GER_TIV counts from 1 while the combo counts from 0: 1 is by month (index 0), 2 is by day
    // (index 1).
    CBTipoIntervalo->setCurrentIndex(m_cab.GER_TIV - 1);
    DBEIntervalo = numero(area, "DBEIntervalo", 3);
    DBEIntervalo->setText(QString::number(m_cab.GER_ITV));
    int linha = 0;
    g->addWidget(rotulo("Emissão"), linha, 0);
    g->addWidget(DBEEmissao, linha++, 1);
    auto *funcionario = new QHBoxLayout;
    funcionario->addWidget(DBEFuncionario);
    funcionario->addWidget(BtnFuncionario);
    funcionario->addWidget(LblFuncionario, 1);
    g->addWidget(rotulo("Funcionário"), linha, 0);
    g->addLayout(funcionario, linha++, 1, 1, 3);
    g->addWidget(rotulo("Observação"), linha, 0);
    g->addWidget(DBEObservacao, linha++, 1, 1, 3);
    g->addWidget(rotulo("Total da Fatura"), linha, 0);
    g->addWidget(DBETotal, linha, 1);
    g->addWidget(rotulo("Nº de Parcelas"), linha, 2);
    g->addWidget(DBEParcelas, linha++, 3);
    g->addWidget(ChkEntrada, linha, 0);
    g->addWidget(CBTipoIntervalo, linha, 1);
    g->addWidget(rotulo("Intervalo das Parcelas "), linha, 2);
    g->addWidget(DBEIntervalo, linha++, 3);
    DBGParcelas = new TDBGrid(area);
    DBGParcelas->setObjectName(QStringLiteral("DBGParcelas"));
    DBGParcelas->SetDataSource(m_parcelas.get());
    DBGParcelas->SetColumns({{QStringLiteral("PAR_COD"), QStringLiteral("Nº Par"), 0, true},
                             {QStringLiteral("PAR_VLR"), QStringLiteral("Valor"), 0, true},
                             {QStringLiteral("PAR_DTV"), QStringLiteral("Vencimento"), 0, true},
                             {QStringLiteral("PAR_DIA"), QStringLiteral("Dias"), 0, true}});
    DBGParcelas->SetDestacaLinhaAtual(Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_GSCL")).trimmed()
                                      == QLatin1String("S"));
    g->addWidget(DBGParcelas, linha++, 0, 1, 4);
    // The interval can only be typed when instalments are spaced by days.
    DBEIntervalo->setEnabled(m_cab.GER_TIV == 2);
    // Only these widgets are handled on focus changes. ChkEntrada acts on its click, and
    // DBEObservacao is read when saving.
    for (QWidget *w : {static_cast<QWidget *>(DBEEmissao), static_cast<QWidget *>(DBEFuncionario),
                       static_cast<QWidget *>(DBEParcelas), static_cast<QWidget *>(DBEIntervalo),
                       static_cast<QWidget *>(CBTipoIntervalo), static_cast<QWidget *>(DBGParcelas),
                       static_cast<QWidget *>(DBETotal)})
        w->installEventFilter(this);
    connect(BtnFuncionario, &QToolButton::clicked, this, [this] { BtnFuncionarioClick(); });
    connect(ChkEntrada, &QCheckBox::clicked, this, [this] {
        m_cab.GER_CEN = ChkEntrada->isChecked();
        remonta();
    });
    // Choosing an item only enables or disables the interval; GER_TIV changes, and the schedule
    // with it, when the combo loses the focus.
    connect(CBTipoIntervalo, &QComboBox::activated, this, [this](int i) { DBEIntervalo->setEnabled(i == 1); });
    // A posted instalment keeps the grid consistent; its due date is checked against the day.
    GradeParcelas::Arma(DBGParcelas, *m_parcelas, m_campoGrade, [this](TClientDataSet &ds) {
        AtualizaParcelas(ds, m_campoGrade, 1, m_cab.GER_TOT, m_hoje, QStringLiteral("PAR_COD"), false, false);
        // PAR_DIA follows the due date after the update: issued on 10/03 and due on 09/04 gives 30
        // days. The record has to be in edit mode for the field to be set.
        ds.Edit();
        ds.FieldByName(QStringLiteral("PAR_DIA"))
            ->SetValue(int(m_cab.GER_DTE.daysTo(ds.FieldByName(QStringLiteral("PAR_DTV"))->AsDate())));
        ds.Post();
    });
}

void TFrmMovGeracaoTitulos::remonta()
{
    m_parcelas->SetTag(0);
    GeracaoTitulos::MontaParcelas(*m_parcelas, m_cab);
}

void TFrmMovGeracaoTitulos::FormShow()
{
    TFrmRelatorio::FormShow();
    DBEEmissao->setFocus();
}

bool TFrmMovGeracaoTitulos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGParcelas && event->type() == QEvent::FocusIn)
        m_parcelas->SetTag(1);
    if (event->type() == QEvent::FocusOut && FocoMovidoPeloOperador(static_cast<QFocusEvent *>(event))) {
        if (watched == DBGParcelas) {
            // Opening a cell editor moves the focus to a child of the grid, which doesn't count as
            // leaving it.
            if (!DBGParcelas->isAncestorOf(QApplication::focusWidget()))
                gradeSaida();
        } else {
            campoSaida(watched);
        }
    }
    // The event still goes on to the base class and the widget; nothing is consumed here.
    return TFrmRelatorio::eventFilter(watched, event);
}

void TFrmMovGeracaoTitulos::campoSaida(QObject *campo)
{
    // The change is made on a copy, so it can be compared with m_cab: passing through a field
    // without altering it returns early and keeps instalments edited by hand.
    CabecalhoGeracao c = m_cab;
    if (campo == DBEEmissao) {
        const QDate d = QDate::fromString(DBEEmissao->text(), QStringLiteral("dd/MM/yyyy"));
        // An incomplete or impossible date, such as 31/02, leaves the previous issue date in
        // m_cab.
        if (d.isValid())
            c.GER_DTE = d;
    } else if (campo == DBEFuncionario) {
        // The employee has no effect on the schedule, and funcionarioSaida writes to m_cab itself.
        return funcionarioSaida();
    } else if (campo == DBETotal) {
        c.GER_TOT = DBETotal->AsCurrency();
    } else if (campo == DBEParcelas) {
        c.GER_NRP = DBEParcelas->text().toInt();
    } else if (campo == DBEIntervalo) {
        c.GER_ITV = DBEIntervalo->text().toInt();
    } else if (campo == CBTipoIntervalo) {
        c.GER_TIV = CBTipoIntervalo->currentIndex() + 1;
    } else {
        return;
    }
    if (c.GER_DTE == m_cab.GER_DTE && c.GER_TOT == m_cab.GER_TOT && c.GER_NRP == m_cab.GER_NRP
        && c.GER_ITV == m_cab.GER_ITV && c.GER_TIV == m_cab.GER_TIV)
        return;
    const bool dataSo = c.GER_DTE != m_cab.GER_DTE && c.GER_TOT == m_cab.GER_TOT && c.GER_NRP == m_cab.GER_NRP
                        && c.GER_ITV == m_cab.GER_ITV && c.GER_TIV == m_cab.GER_TIV;
    m_cab = c;
    // The issue date is read for the schedule's days, not rebuilt on its own.
    if (!dataSo)
        remonta();
}

// Looks up the typed code. The old name is cleared first, so it can't remain beside a new code. An
// empty field ends with code 0 and no name, an unknown code opens the list to choose from, and a
// database error is only reported.
void TFrmMovGeracaoTitulos::funcionarioSaida()
{
    m_cab.REP_RAZ.clear();
    LblFuncionario->clear();
    m_cab.GER_REP = DBEFuncionario->text().toInt();
    if (DBEFuncionario->text().trimmed().isEmpty())
        return;
    try {
        if (const std::optional<QString> nome = GeracaoTitulos::Vendedor(m_dm.Conexao(), m_cab.GER_REP)) {
            m_cab.REP_RAZ = *nome;
            LblFuncionario->setText(*nome);
            return;
        }
    } catch (const PdvError &) {
        return Messages::caughtError();
    }
    BtnFuncionarioClick();
}

void TFrmMovGeracaoTitulos::BtnFuncionarioClick()
{
    const std::unique_ptr<TFrmCadastro> lista =
        EscolheNoCadastro(QStringLiteral("TFrmCadVendedor"), this, QString(),
                          "Geração de títulos: sem a tela de vendedores para escolher o funcionário.");
    // Nothing chosen: m_cab keeps the code it had, and the cursor returns to the field.
    if (!lista) {
        DBEFuncionario->setFocus();
        return;
    }
    // ds refers to a dataset of the list form, so lista must stay alive until the fields are read.
    const TClientDataSet &ds = *lista->CDSCadastro;
    m_cab.GER_REP = ds.FieldByName(QStringLiteral("FUN_COD"))->AsInteger();
    m_cab.REP_RAZ = ds.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed();
    // The chosen code is written before the focus moves on, because leaving DBEFuncionario may run
    // its lookup again on the text found there.
    DBEFuncionario->setText(QString::number(m_cab.GER_REP));
    LblFuncionario->setText(m_cab.REP_RAZ);
    DBEObservacao->setFocus();
}

bool TFrmMovGeracaoTitulos::gradeSaida()
{
    // Posts a cell still being edited, so the validation sees the values on the screen.
    m_parcelas->CheckBrowseMode();
    if (const Result<> r = GeracaoTitulos::ValidaGrade(*m_parcelas, m_cab); !r) {
        Messages::information(r.message());
        // On refusal the operator goes back to the grid, and the tag isn't cleared.
        DBGParcelas->setFocus();
        return false;
    }
    m_parcelas->SetTag(0);
    return true;
}

void TFrmMovGeracaoTitulos::BtnGravaClick()
{
    // Saving may be asked for while a row is still being edited, so it is posted before the check.
    m_parcelas->CheckBrowseMode();
    m_cab.GER_OB1 = DBEObservacao->text().trimmed();
    if (const Result<> r = GeracaoTitulos::ValidaConfirmacao(*m_parcelas, m_cab); !r) {
        Messages::information(r.message());
        // The focus goes to the likely cause: the total when it is zero or negative, otherwise the
        // instalments.
        if (m_cab.GER_TOT <= Currency())
            DBETotal->setFocus();
        else
            DBGParcelas->setFocus();
        return;
    }
    TFrmRelatorio::BtnGravaClick();
}
