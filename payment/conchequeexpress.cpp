/*
 * Builds the cheque-query form in code and moves its values between the widgets and
 * TConChequeExpressRules, which does the checks, the customer lookup and the cheque reading.
 * Handlers follow one path: Dados copies the widgets into a plain record, a rule works on that
 * record, and the widgets are refilled from it. The form passes itself to the rules as the status
 * view while a cheque is read. RegistraTelaChequeExpress makes the form available to the screen
 * opener under its class name.
 */
#include <payment/conchequeexpress.h>
#include <platform/relogio.h>

#include <core/dm.h>
#include <core/formats.h>
#include <core/messages.h>
#include <framework/formulario.h>
#include <sale/movvenda_cliente.h>
#include <sale/servicosvenda.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Indexed by the numeric value of TConsultaChequeExpress, so the order must follow the enum. Index
// 2, for example, is "Dívidas" and TConsultaChequeExpress::Dividas.
const char *const kRotulos_cx[] = {"Bacen",        "Plus",      "Dívidas",  "Parametrizada", "DVB (Dívidas, Varejo e Bancos)",
                                "Cartorial",    "Completa",  "Captura"};

// The object name is more than a label: focaCampo finds a widget by it when the rules name the
// field at fault. A tamanho of 0 sets no limit, which the masked fields and the amount use.
QLineEdit *campo_cx(QWidget *pai, const char *nome, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

} // namespace

// The order of construction matters. The rules must exist before the radio buttons and the capture
// button ask them what to offer, and the final Preenche needs every field already created. The
// form keeps a reference to servicos, and dm supplies the connection and the settings, so both
// must outlive it.
TFrmConChequeExpress::TFrmConChequeExpress(QWidget *aOwner, TFrmDM &dm, ServicosVenda &servicos)
    : TFrmRelatorio(aOwner, &dm, QString()), m_servicos(servicos)
{
    setObjectName(QStringLiteral("FrmConChequeExpress"));
    setWindowTitle(QStringLiteral("Consulta Check Express"));
    QString logon, senha;
    servicos.logonChequeExpress(logon, senha);
    m_rules = std::make_unique<TConChequeExpressRules>(dm.Conexao(), dm.QryPropriedade(), servicos.impressoraCheque(),
                                                       TOpcoesCheque::Estacao(dm.Sistema()).modelo, logon, senha);
    senha.fill(QLatin1Char(' '));

    QWidget *area = ClientArea();
    auto *emissor = new QGroupBox(QStringLiteral("&Emissor"), area);
    EdtInforma = campo_cx(emissor, "EdtInforma", 18);
    CBTipo = campo_cx(emissor, "CBTipo", 4);
    CBTipo->setReadOnly(true);
    LblCliente = new QLabel(emissor);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    BtnCliente = new QPushButton(QStringLiteral("..."), emissor);
    BtnCliente->setObjectName(QStringLiteral("BtnCliente"));
    BtnCliente->setAutoDefault(false);
    EdtDDD = campo_cx(emissor, "EdtDDD", 0);
    // With a mask, text() also returns the literal characters, so an empty field reads "()" and
    // not an empty string. Dados strips them.
    EdtDDD->setInputMask(QStringLiteral("(99)"));
    EdtFone = campo_cx(emissor, "EdtFone", 9);
    EdtCEP = campo_cx(emissor, "EdtCEP", 0);
    EdtCEP->setInputMask(QStringLiteral("99999-999"));
    auto *fe = new QGridLayout(emissor);
    fe->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), emissor), 0, 0);
    fe->addWidget(EdtInforma, 0, 1);
    fe->addWidget(BtnCliente, 0, 2);
    fe->addWidget(CBTipo, 0, 3);
    fe->addWidget(LblCliente, 1, 0, 1, 4);
    fe->addWidget(new QLabel(QStringLiteral("DDD"), emissor), 2, 0);
    fe->addWidget(EdtDDD, 2, 1);
    fe->addWidget(new QLabel(QStringLiteral("Telefone"), emissor), 2, 2);
    fe->addWidget(EdtFone, 2, 3);
    fe->addWidget(new QLabel(QStringLiteral("CEP"), emissor), 3, 0);
    fe->addWidget(EdtCEP, 3, 1);

    auto *cheque = new QGroupBox(QStringLiteral("&Cheque"), area);
    EdtBanco = campo_cx(cheque, "EdtBanco", 3);
    EdtAgencia = campo_cx(cheque, "EdtAgencia", 4);
    EdtConta = campo_cx(cheque, "EdtConta", 10);
    EdtNroCheque = campo_cx(cheque, "EdtNroCheque", 8);
    EdtC3 = campo_cx(cheque, "EdtC3", 1);
    EdtC3->setReadOnly(true);
    DEVencimento = new QDateEdit(cheque);
    DEVencimento->setObjectName(QStringLiteral("DEVencimento"));
    DEVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DEVencimento->setCalendarPopup(true);
    CEValor = campo_cx(cheque, "CEValor", 0);
    CEValor->setAlignment(Qt::AlignRight);
    auto *fc = new QGridLayout(cheque);
    const QList<QPair<QString, QWidget *>> linhas{{QStringLiteral("Banco"), EdtBanco},
                                                  {QStringLiteral("Agência"), EdtAgencia},
                                                  {QStringLiteral("Conta"), EdtConta},
                                                  {QStringLiteral("Nº Cheque"), EdtNroCheque},
                                                  {QStringLiteral("C3"), EdtC3},
                                                  {QStringLiteral("Vencimento"), DEVencimento},
                                                  {QStringLiteral("Valor"), CEValor}};
    // Four fields to a line, each line taking two grid rows, labels above fields. Vencimento has i
    // = 5, so its label goes to row 2 and its editor to row 3, both in column 1.
    for (int i = 0; i < linhas.size(); ++i) {
        fc->addWidget(new QLabel(linhas.at(i).first, cheque), i / 4 * 2, i % 4);
        fc->addWidget(linhas.at(i).second, i / 4 * 2 + 1, i % 4);
    }

    auto *cmc7 = new QGroupBox(QStringLiteral("C&MC7"), area);
    EdtCaptura = campo_cx(cmc7, "EdtCaptura", 0);
    EdtCaptura->setReadOnly(true);
    BtnCaptura = new QPushButton(QStringLiteral("F7-Captura"), cmc7);
    BtnCaptura->setObjectName(QStringLiteral("BtnCaptura"));
    BtnCaptura->setAutoDefault(false);
    auto *fm = new QHBoxLayout(cmc7);
    fm->addWidget(EdtCaptura, 1);
    fm->addWidget(BtnCaptura);

    auto *tipos = new QGroupBox(QStringLiteral("Consulta"), area);
    auto *ft = new QGridLayout(tipos);
    // The index serves as button number, label index and enum value at once. A kind not enabled in
    // the settings stays visible but cannot be picked.
    for (int i = 0; i < 8; ++i) {
        RbConsulta[i] = new QRadioButton(QString::fromUtf8(kRotulos_cx[i]), tipos);
        RbConsulta[i]->setObjectName(QStringLiteral("RbConsulta%1").arg(i));
        RbConsulta[i]->setEnabled(m_rules->Habilitada(TConsultaChequeExpress(i)));
        ft->addWidget(RbConsulta[i], i / 4, i % 4);
    }
    LblStatus = new QLabel(area);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    Resp = new QPlainTextEdit(area);
    // Starts hidden; Resposta appends its text here.
    Resp->setObjectName(QStringLiteral("Resp"));
    Resp->hide();

    auto *l = new QVBoxLayout(area);
    l->addWidget(emissor);
    l->addWidget(cheque);
    l->addWidget(cmc7);
    l->addWidget(tipos);
    l->addWidget(LblStatus);
    l->addWidget(Resp);
    BtnGrava->setFixedSize(90, 24);
    resize(640, 520);

    BtnCaptura->setVisible(m_rules->CapturaDisponivel());
    connect(BtnCaptura, &QPushButton::clicked, this, &TFrmConChequeExpress::BtnCapturaClick);
    connect(BtnCliente, &QPushButton::clicked, this, &TFrmConChequeExpress::BtnClienteClick);
    // editingFinished also fires when the focus merely passes through, so the lookup runs only
    // after the user has typed. The flag is cleared before the call because a message box opened
    // inside it takes the focus and can raise the signal again.
    connect(EdtInforma, &QLineEdit::editingFinished, this, [this] {
        if (EdtInforma->isModified()) {
            EdtInforma->setModified(false);
            EdtInformaExit();
        }
    });
    // Needs no such guard: recomputing the control digit is cheap and gives the same result each
    // time.
    connect(EdtNroCheque, &QLineEdit::editingFinished, this, &TFrmConChequeExpress::EdtNroChequeExit);
    Preenche(m_rules->Novo());
}

TFrmConChequeExpress::~TFrmConChequeExpress() = default;

// Overwrites all the fields, so callers that change only a few start from Dados.
// QLineEdit::setText resets the modified flag, so filling the document here does not set off the
// customer lookup. An invalid due date is shown as today.
void TFrmConChequeExpress::Preenche(const TDadosChequeExpress &d)
{
    EdtInforma->setText(d.documento);
    CBTipo->setText(d.tipo);
    LblCliente->setText(d.nome);
    EdtDDD->setText(d.ddd);
    EdtFone->setText(d.fone);
    EdtCEP->setText(d.cep);
    EdtBanco->setText(d.banco);
    EdtAgencia->setText(d.agencia);
    EdtConta->setText(d.conta);
    EdtNroCheque->setText(d.numero);
    EdtC3->setText(d.digito);
    EdtCaptura->setText(d.captura);
    DEVencimento->setDate(d.vencimento.isValid() ? d.vencimento : Relogio::hoje());
    CEValor->setText(FormatFloat(QStringLiteral("#,##0.00"), d.valor));
}

// The inverse of Preenche, with the mask characters removed so that the rules can test for empty
// fields.
TDadosChequeExpress TFrmConChequeExpress::Dados() const
{
    TDadosChequeExpress d;
    d.documento = EdtInforma->text().trimmed();
    d.tipo = CBTipo->text();
    d.nome = LblCliente->text();
    // "(11)" becomes "11", and an untouched field becomes empty.
    d.ddd = EdtDDD->text().remove(QLatin1Char('(')).remove(QLatin1Char(')')).trimmed();
    d.fone = EdtFone->text().trimmed();
    // An untouched postal code reads as the bare hyphen of its mask, which counts as empty.
    d.cep = EdtCEP->text() == QLatin1String("-") ? QString() : EdtCEP->text().trimmed();
    d.banco = EdtBanco->text().trimmed();
    d.agencia = EdtAgencia->text().trimmed();
    d.conta = EdtConta->text().trimmed();
    d.numero = EdtNroCheque->text().trimmed();
    d.digito = EdtC3->text();
    d.captura = EdtCaptura->text();
    d.vencimento = DEVencimento->date();
    // Text that is no amount gives zero and raises no error.
    d.valor = StrToCurrDef(CEValor->text(), Currency());
    return d;
}

// The missing-logon notice only informs; the form stays usable. The first enabled kind is
// preselected, and with none enabled no button is checked, which makes BtnGravaClick return at
// once.
void TFrmConChequeExpress::FormShow()
{
    TFrmRelatorio::FormShow();
    const QString aviso = m_rules->AvisoLogon();
    if (!aviso.isEmpty())
        Messages::information(aviso);
    EdtInforma->setFocus();
    const QList<TConsultaChequeExpress> habilitadas = m_rules->Habilitadas();
    if (!habilitadas.isEmpty())
        RbConsulta[int(habilitadas.first())]->setChecked(true);
}

// An unknown or empty name leaves the focus where it is.
void TFrmConChequeExpress::focaCampo(const QString &nome)
{
    if (auto *w = findChild<QWidget *>(nome))
        w->setFocus();
}

// The fields are refilled before the result is tested, because a refusal also changes the record:
// SaiDocumento clears customer data that would otherwise stay on screen beside a rejected
// document.
void TFrmConChequeExpress::EdtInformaExit()
{
    TDadosChequeExpress d = Dados();
    const Result<> r = m_rules->SaiDocumento(d);
    Preenche(d);
    if (!r) {
        Messages::information(r.message());
        EdtInforma->setFocus();
    }
}

// Writes back only the digit, so the other fields keep exactly what the user typed.
void TFrmConChequeExpress::EdtNroChequeExit()
{
    TDadosChequeExpress d = Dados();
    TConChequeExpressRules::SaiNumero(d);
    EdtC3->setText(d.digito);
}

// The wait cursor is restored before either outcome is handled, since Qt keeps override cursors on
// a stack and each one set must be taken off. Cancelling the selection changes no field.
void TFrmConChequeExpress::BtnClienteClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TClienteEscolhido c;
    const bool ok = m_servicos.selecionaCliente(EdtInforma->text().trimmed(), c);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        EdtInforma->setFocus();
        return;
    }
    TDadosChequeExpress d = Dados();
    // The area code and telephone are passed as references into the same record that the rule
    // fills from the customer table, so the looked-up values are the ones kept. Passing copies
    // would put the earlier values back over them.
    m_rules->ClienteEscolhido(d, c.CLI_INF, c.CLI_RAZ, d.ddd, d.fone);
    Preenche(d);
    EdtBanco->setFocus();
}

// F7 calls this directly, so the button's state is tested here too; on a station without a
// supported reader the button is hidden and the key does nothing. After a failure the fields are
// not refilled. An empty message means that the reason is already on the status label.
void TFrmConChequeExpress::BtnCapturaClick()
{
    if (!BtnCaptura->isEnabled() || !BtnCaptura->isVisible())
        return;
    TDadosChequeExpress d = Dados();
    const Result<> r = m_rules->Captura(d, *this);
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        return;
    }
    Preenche(d);
}

// Maps the checked button back to its enum value and hands the current fields to the rules. After
// a refusal the focus goes to the field the rules name, even when there is no text to show.
void TFrmConChequeExpress::BtnGravaClick()
{
    int tipo = -1;
    for (int i = 0; i < 8; ++i)
        if (RbConsulta[i]->isChecked())
            tipo = i;
    if (tipo < 0)
        return;
    const Result<> r = m_rules->Consulta(Dados(), TConsultaChequeExpress(tipo));
    if (!r) {
        if (!r.message().isEmpty())
            Messages::information(r.message());
        focaCampo(m_rules->Foco());
    }
}

// Takes F7 only without modifiers. The event is accepted and not passed on, so the base form never
// handles the same key press; other keys go to the base.
void TFrmConChequeExpress::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        BtnCapturaClick();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

// Repaints at once because the capture runs inside a single click handler: until it returns, the
// event loop would not draw "Insira o Cheque" in time for the user to act.
void TFrmConChequeExpress::MensagemImpressora(const QString &texto)
{
    LblStatus->setText(texto);
    LblStatus->repaint();
}

void TFrmConChequeExpress::Resposta(const QString &texto) { Resp->appendPlainText(texto); }

// The factory keeps references to dm and servicos and uses them at each opening, so both must live
// as long as the registration. The opener's parameter is ignored.
void RegistraTelaChequeExpress(TFrmDM &dm, ServicosVenda &servicos)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmConChequeExpress"), &TFrmConChequeExpress::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *) -> QWidget * {
                                      return new TFrmConChequeExpress(owner, dm, servicos);
                                  });
}
