/*
 * Runs the screen that posts a non-fiscal till operation, and registers the till screens with
 * TFormulario. The operation, looked up once from the opener's code, decides the title and whether
 * cheques are typed in or picked from existing ones. Cash, cheques, history and account are
 * gathered by lancamento() into one value, which feeds both the displayed total and
 * TMovOpNaoFiscalRules::Confirma. The screen closes as accepted only when Confirma reports the
 * entry as recorded; otherwise it stays open with the focus where the rules point.
 */
#include <cash/movopnaofiscal.h>

#include <cash/infcheque.h>
#include <cash/movcaixa.h>
#include <cash/movcheque.h>
#include <cash/servicoscaixa.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <core/movimentocaixa.h>
#include <framework/formulario.h>
#include <framework/parametro.h>
#include <platform/ecf/pdvecf.h>
#include <widgets/currencyedit.h>

#include <QtGui/QCloseEvent>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Called while the constructor initialises m_rules, so an unknown code throws before any widget
// exists and no screen opens without an operation. A null parametro is looked up as an empty code.
OperacaoNaoFiscal operacaoDe(TParametro *parametro)
{
    const QString codigo = parametro ? parametro->Parametro : QString();
    if (auto op = operacaoNaoFiscal(codigo))
        return *op;
    qWarning().noquote() << "Comprovante não fiscal aberto com o código" << codigo;
    throw PdvError(QStringLiteral("Operação não fiscal desconhecida: %1").arg(codigo));
}

// Reduces no printer, an offline printer and a failing one to the same false, so opening the
// screen does not fail because of the printer.
bool impressoraEmLinha(TFrmDM &dm)
{
    TPdvECF *ecf = dm.ECF();
    try {
        return ecf && ecf->EmLinha(1);
    } catch (const std::exception &) {
        // A printer that cannot answer is not online; what it failed is the next command's to say.
        return false;
    }
}

// The cursor waits while the block runs.
struct CursorEspera {
    // Qt stacks override cursors, so each one set must be restored exactly once; the destructor
    // does so on an early return or an exception too.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The printer is asked once, here, and the rules keep working with that answer while the screen is
// open. dm and servicos are held by reference and must outlive the screen.
TFrmMovOpNaoFiscal::TFrmMovOpNaoFiscal(QWidget *owner, TFrmDM &dm, ServicosCaixa &servicos, TParametro *parametro)
    : TFrmlibFormZelto(owner), m_dm(dm), m_servicos(servicos),
      m_rules(std::make_unique<TMovOpNaoFiscalRules>(dm, servicos, operacaoDe(parametro), impressoraEmLinha(dm)))
{
    setObjectName(QStringLiteral("FrmMovOpNaoFiscal"));
    setWindowTitle(QStringLiteral("Comprovante não fiscal"));
    resize(560, 330);
    const OperacaoNaoFiscal &op = m_rules->operacao();
    auto *layout = new QVBoxLayout(this);
    LblTitulo = new QLabel(op.titulo, this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = LblTitulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    LblTitulo->setFont(f);
    layout->addWidget(LblTitulo);

    auto *form = new QFormLayout;
    CEDinheiro = new TCurrencyEdit(this);
    CEDinheiro->setObjectName(QStringLiteral("CEDinheiro"));
    CEDinheiro->setRange(0, 999999999.99);
    form->addRow(QStringLiteral("Dinheiro"), CEDinheiro);
    auto *linhaCheque = new QHBoxLayout;
    CECheque = new TCurrencyEdit(this);
    CECheque->setObjectName(QStringLiteral("CECheque"));
    CECheque->setRange(0, 999999999.99);
    // Read-only and skipped by Tab because the value comes from the cheque dialogs. CETotal is
    // treated alike, as AtualizaTotal computes it.
    CECheque->setReadOnly(true);
    CECheque->setFocusPolicy(Qt::NoFocus);
    BtnCheque = new QPushButton(QStringLiteral("..."), this);
    BtnCheque->setObjectName(QStringLiteral("BtnCheque"));
    BtnCheque->setAutoDefault(false);
    BtnCheque->setFixedWidth(32);
    linhaCheque->addWidget(CECheque);
    linhaCheque->addWidget(BtnCheque);
    form->addRow(QStringLiteral("Cheque"), linhaCheque);
    CETotal = new TCurrencyEdit(this);
    CETotal->setObjectName(QStringLiteral("CETotal"));
    CETotal->setRange(0, 999999999.99);
    CETotal->setReadOnly(true);
    CETotal->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Total"), CETotal);
    EdtHistorico = new QLineEdit(this);
    EdtHistorico->setObjectName(QStringLiteral("EdtHistorico"));
    // The limit comes from the rules, not from the screen, so the text typed here fits what they
    // accept.
    EdtHistorico->setMaxLength(m_rules->historicoMaximo());
    form->addRow(QStringLiteral("Histórico"), EdtHistorico);
    layout->addLayout(form);

    PnlPlano = new QWidget(this);
    PnlPlano->setObjectName(QStringLiteral("PnlPlano"));
    auto *plano = new QHBoxLayout(PnlPlano);
    plano->setContentsMargins(0, 0, 0, 0);
    plano->addWidget(new QLabel(QStringLiteral("Plano de contas"), PnlPlano));
    EdtPlano = new QLineEdit(PnlPlano);
    EdtPlano->setObjectName(QStringLiteral("EdtPlano"));
    EdtPlano->setMaxLength(11);
    // The lower bound of 0 keeps an empty field acceptable. QLineEdit holds back editingFinished
    // while its validator is unsatisfied, and EdtPlanoExit depends on that signal.
    EdtPlano->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,11}")), EdtPlano));
    EdtPlano->setFixedWidth(110);
    plano->addWidget(EdtPlano);
    auto *btnPlano = new QPushButton(QStringLiteral("..."), PnlPlano);
    btnPlano->setObjectName(QStringLiteral("BtnPlano"));
    btnPlano->setAutoDefault(false);
    btnPlano->setFixedWidth(32);
    plano->addWidget(btnPlano);
    LblPlano = new QLabel(PnlPlano);
    LblPlano->setObjectName(QStringLiteral("LblPlano"));
    plano->addWidget(LblPlano, 1);
    // With the panel hidden its field cannot take the focus, so the account check on leaving it
    // does not run.
    PnlPlano->setVisible(m_rules->planoVisivel());
    layout->addWidget(PnlPlano);

    ChkIntTecnica = new QCheckBox(QStringLiteral("Intervenção técnica?"), this);
    ChkIntTecnica->setObjectName(QStringLiteral("ChkIntTecnica"));
    // A hidden box stays unchecked, so lancamento() reports no technical intervention where the
    // rules do not offer it.
    ChkIntTecnica->setVisible(m_rules->intervencaoVisivel());
    ChkIntTecnica->setEnabled(m_rules->intervencaoVisivel());
    layout->addWidget(ChkIntTecnica);
    layout->addStretch();

    auto *barra = new QHBoxLayout;
    barra->addStretch();
    BtnConfirma = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnConfirma->setAutoDefault(false);
    auto *btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("BtnCancela"));
    btnCancela->setAutoDefault(false);
    barra->addWidget(BtnConfirma);
    barra->addWidget(btnCancela);
    layout->addLayout(barra);

    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmMovOpNaoFiscal::BtnConfirmaClick);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCheque, &QPushButton::clicked, this, &TFrmMovOpNaoFiscal::BtnChequeClick);
    connect(btnPlano, &QPushButton::clicked, this, &TFrmMovOpNaoFiscal::BtnPlanoClick);
    connect(EdtPlano, &QLineEdit::editingFinished, this, &TFrmMovOpNaoFiscal::EdtPlanoExit);
    // The total follows the cash when the field is left or Enter is pressed; BtnConfirmaClick
    // refreshes it again for the other cases.
    connect(CEDinheiro, &QAbstractSpinBox::editingFinished, this, &TFrmMovOpNaoFiscal::AtualizaTotal);
    // textEdited fires for the user's typing but not for setText, so the handler does not call
    // itself. setText moves the cursor to the end; without putting it back, a correction in the
    // middle of the text would jump there after each key.
    connect(EdtHistorico, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = EdtHistorico->cursorPosition();
        EdtHistorico->setText(t.toUpper());
        EdtHistorico->setCursorPosition(pos);
    });

    // Only an incoming operation gets the dialog for typing cheques. Its presence is what
    // BtnChequeClick and lancamento() test to choose between typed cheques and a selection of
    // existing ones. It is created once, so what was typed is still there when it is opened again.
    if (op.entrada())
        m_infCheque = new TFrmInfCheque(this, m_dm.QryPropriedade(), TOpcoesCheque::Estacao(m_dm.Sistema()));
    CEDinheiro->setFocus();
}

TFrmMovOpNaoFiscal::~TFrmMovOpNaoFiscal() = default;

// Takes a fresh picture of the fields at each call. Keeping it the single place where the entry is
// assembled makes the total shown and the entry posted come from the same data.
LancamentoNaoFiscal TFrmMovOpNaoFiscal::lancamento() const
{
    LancamentoNaoFiscal l;
    l.dinheiro = CEDinheiro->AsCurrency();
    l.historico = EdtHistorico->text();
    l.plano = EdtPlano->text();
    l.intervencaoTecnica = ChkIntTecnica->isChecked();
    if (m_infCheque)
        l.cheques = m_infCheque->cheques();
    l.baixas = m_baixas;
    return l;
}

void TFrmMovOpNaoFiscal::AtualizaTotal()
{
    const LancamentoNaoFiscal l = lancamento();
    // Computed from the entry, not from the text of CECheque; the flag tells cheque() which kind
    // of operation it adds up for.
    CETotal->SetCurrency(l.dinheiro + l.cheque(m_rules->operacao().entrada()));
}

// Opens one of two dialogs. Incoming operations type new cheques in m_infCheque; the others mark
// existing ones in m_baixa, whose selection is copied to m_baixas.
void TFrmMovOpNaoFiscal::BtnChequeClick()
{
    if (m_infCheque) {
        {
            // The inner block ends before execModal, so the wait cursor is gone by the time the
            // user works in the dialog. The second path below uses a block in the same way.
            CursorEspera espera;
            // Read at each opening, so the dialog gets the date, period and employee of the till
            // as it is now.
            const OpenTill caixa = openTillFrom(m_dm.CDSCaixa());
            m_infCheque->mData = caixa.CXA_DTA;
            m_infCheque->mPeriodo = caixa.CXA_PER;
            m_infCheque->mFuncionario = caixa.CXA_FUN;
            m_infCheque->move(PosicaoTela(m_infCheque, TFormStyle::fsNormal, QStringLiteral("L"), m_infCheque->width()),
                              PosicaoTela(m_infCheque, TFormStyle::fsNormal, QStringLiteral("T"), m_infCheque->height()));
        }
        Messages::execModal(m_infCheque);
        // Taken however the dialog was closed, because lancamento() reads the cheques straight
        // from it; CECheque would otherwise disagree with the entry.
        CECheque->SetCurrency(m_infCheque->CETotal());
        BtnConfirma->setFocus();
        return AtualizaTotal();
    }
    {
        CursorEspera espera;
        // Built on first use and then reused, which keeps the dialog between openings until a
        // successful post or the closing of the window deletes it.
        if (!m_baixa)
            m_baixa = new TFrmMovChequeBaixa(
                this, m_dm.Conexao(),
                [this](const QString &botao) {
                    // Evaluated at each call, so the right is tested for the user of that moment,
                    // under the name of the write-off form and not of this one.
                    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
                    return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
                        .VerificaPermissao(QStringLiteral("TFrmMovChequeBaixa"), botao, 0);
                },
                &m_dm.QryPropriedade());
        else if (CECheque->AsCurrency().isZero())
            m_baixa->Totais();
    }
    // Unlike the path above, a cancelled dialog changes nothing: the cheques and the amount
    // accepted earlier stay.
    if (Messages::execModal(m_baixa) == QDialog::Accepted) {
        m_baixas = m_baixa->marcados();
        CECheque->SetCurrency(m_baixa->CETotalMarcado());
    }
    AtualizaTotal();
}

// A name from planoAnalitico means the account can be used, and it is shown beside the number.
// Without one the chooser opens at once, so leaving the field with an unknown number leads
// straight to a selection.
void TFrmMovOpNaoFiscal::EdtPlanoExit()
{
    if (const auto nome = m_rules->planoAnalitico(EdtPlano->text())) {
        LblPlano->setText(*nome);
        return;
    }
    BtnPlanoClick();
}

void TFrmMovOpNaoFiscal::BtnPlanoClick()
{
    PlanoEscolhido escolhido;
    // On a cancelled choice the number and the name stay as they were, and the focus returns to
    // the field.
    if (!m_servicos.selecionaPlano(this, escolhido)) {
        EdtPlano->setFocus();
        return;
    }
    // setText does not emit editingFinished, so filling the field from here does not start
    // EdtPlanoExit again.
    EdtPlano->setText(QString::number(escolhido.PLA_COD));
    LblPlano->setText(escolhido.PLA_NOM);
    // Number and name are already shown when a summary account is turned down, so the user sees
    // which one it was. The focus goes back to the field instead of on to the confirmation.
    if (escolhido.PLA_TIP == QLatin1String("S")) {
        Messages::information(QStringLiteral("Conta sintética!"));
        EdtPlano->setFocus();
        return;
    }
    BtnConfirma->setFocus();
}

void TFrmMovOpNaoFiscal::BtnConfirmaClick()
{
    // F8 can arrive while the cash field still has the focus, before its editingFinished has
    // refreshed the total.
    AtualizaTotal();
    const ConfirmacaoNaoFiscal c = m_rules->Confirma(lancamento());
    if (c.gravado) {
        // The write-off selection dies with a successful post; a new one lists what is open now.
        delete m_baixa;
        // Set to null because closeEvent deletes it as well and BtnChequeClick tests it to decide
        // whether to build a new one. m_baixas is emptied with it, so no posted cheque remains in
        // the selection.
        m_baixa = nullptr;
        m_baixas.clear();
        accept();
        return;
    }
    // Reached only when nothing was recorded. The typed values stay, and Nenhum leaves the focus
    // where it is.
    switch (c.foco) {
    case CampoNaoFiscal::Dinheiro:
        CEDinheiro->setFocus();
        break;
    case CampoNaoFiscal::Historico:
        EdtHistorico->setFocus();
        break;
    case CampoNaoFiscal::Plano:
        EdtPlano->setFocus();
        break;
    case CampoNaoFiscal::Nenhum:
        break;
    }
}

void TFrmMovOpNaoFiscal::keyPressEvent(QKeyEvent *event)
{
    // Handled here, F8 works whether or not the button has the focus, and returning keeps the key
    // from the base class.
    if (event->key() == Qt::Key_F8) {
        BtnConfirmaClick();
        return;
    }
    TFrmlibFormZelto::keyPressEvent(event);
}

void TFrmMovOpNaoFiscal::closeEvent(QCloseEvent *event)
{
    // Deleting a null pointer does nothing, so closing without having opened the selection needs
    // no test.
    delete m_baixa;
    m_baixa = nullptr;
    TFrmlibFormZelto::closeEvent(event);
}

// Must run before one of these screens is opened by name. The factories keep dm and servicos by
// reference, so both must live as long as the registrations can be used.
void RegistraTelasCaixa(TFrmDM &dm, ServicosCaixa &servicos)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovOpNaoFiscal"), &TFrmMovOpNaoFiscal::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      // The constructor throws PdvError for an unknown operation
                                      // code, and the exception passes through this factory to
                                      // whoever opens the screen.
                                      return new TFrmMovOpNaoFiscal(owner, dm, servicos, parametro);
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovCaixa"), &TFrmMovCaixa::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovCaixa(owner, dm, servicos, parametro);
                                  });
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmMovCheque"), &TFrmMovCheque::staticMetaObject,
                                  [&dm, &servicos](QWidget *owner, TParametro *parametro) -> QWidget * {
                                      return new TFrmMovCheque(owner, dm, servicos, parametro);
                                  });
}
