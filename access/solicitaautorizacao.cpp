/*
 * Lets an employee ask for a remote authorization and waits for the answer, with the state kept in
 * m_rules and shown by the widgets. BtnConfirmaClick sends the request through Solicita; when that
 * returns no message, the entry fields are locked and Timer starts calling Consulta. After each
 * poll mostraEstado copies the outcome to the labels and, once it is final, swaps the cancel
 * button for OK. BtnOkClick and BtnCancelaClick set m_fechando before they end the dialog, and
 * closeEvent relies on that flag to tell a finished dialog from one that still has to ask.
 */
#include <access/solicitaautorizacao.h>

#include <access/informaoperador_rules.h>

#include <core/messages.h>
#include <framework/parametro.h>

#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// A null parametro, a null SubParametro and one of another type all give null, so the constructor
// of the rules can receive a null payload.
const TParametroSenhaGerenteAutorizacao *payloadDe(TParametro *parametro)
{
    return parametro ? dynamic_cast<TParametroSenhaGerenteAutorizacao *>(parametro->SubParametro) : nullptr;
}

void pintaStatus(QLabel *label, const QString &cor)
{
    label->setStyleSheet(cor.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(cor));
}

} // namespace

void maiusculas(QLineEdit *edit)
{
    // textEdited is emitted for typing and not for setText, so the setText below does not call the
    // lambda again. The edit is also the context object, which ends the connection when it is
    // destroyed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &texto) {
        const QString upper = texto.toUpper();
        if (upper != texto) {
            // setText moves the cursor to the end. Typing b between A and C gives "AbC" with the
            // cursor at 2; the text becomes "ABC" and the cursor returns to 2 instead of staying
            // at 3.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

TFrmSolicitaAutorizacao::TFrmSolicitaAutorizacao(QWidget *aOwner, TParametro *parametro, FbDatabase &db,
                                                 SolicitaAutorizacaoServicos servicos)
    : TFrmlibFormZelto(aOwner), m_rules(db, std::move(servicos), payloadDe(parametro))
{
    setObjectName(QStringLiteral("FrmSolicitaAutorizacao"));
    setWindowTitle(QStringLiteral("Solicitação de autorização"));
    // These flags ask for a title bar without system menu or close button, which leaves the
    // dialog's own buttons as the way out by mouse.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    MemMensagem = new QPlainTextEdit(this);
    MemMensagem->setObjectName(QStringLiteral("MemMensagem"));
    MemMensagem->setReadOnly(true);
    MemMensagem->setMaximumHeight(70);

    PnlFuncionario = new QWidget(this);
    EdtOperador = new QLineEdit(PnlFuncionario);
    EdtOperador->setObjectName(QStringLiteral("EdtOperador"));
    // The upper bound has nine digits and fits a 32-bit int, so a typed number does not overflow
    // the toInt in EdtOperadorExit.
    EdtOperador->setValidator(new QIntValidator(0, 999999999, EdtOperador));
    BtnOperador = new QPushButton(QStringLiteral("..."), PnlFuncionario);
    BtnOperador->setObjectName(QStringLiteral("BtnOperador"));
    BtnOperador->setFixedWidth(24);
    PnlOperador = new QLabel(PnlFuncionario);
    PnlOperador->setObjectName(QStringLiteral("PnlOperador"));
    EdtSenha = new QLineEdit(PnlFuncionario);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setMaxLength(15);
    maiusculas(EdtSenha);
    auto *linhaFuncionario = new QHBoxLayout;
    linhaFuncionario->addWidget(EdtOperador);
    linhaFuncionario->addWidget(BtnOperador);
    linhaFuncionario->addWidget(PnlOperador, 1);
    auto *formFuncionario = new QFormLayout(PnlFuncionario);
    formFuncionario->setContentsMargins(0, 0, 0, 0);
    formFuncionario->addRow(QStringLiteral("Funcionário"), linhaFuncionario);
    formFuncionario->addRow(QStringLiteral("Senha"), EdtSenha);

    MemAdicional = new QPlainTextEdit(this);
    MemAdicional->setObjectName(QStringLiteral("MemAdicional"));
    MemAdicional->setMaximumHeight(60);
    // Lets eventFilter see Ctrl+Enter before the text box handles it.
    MemAdicional->installEventFilter(this);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus1 = new QLabel(this);
    LblStatus1->setObjectName(QStringLiteral("LblStatus1"));
    MemResposta = new QPlainTextEdit(this);
    MemResposta->setObjectName(QStringLiteral("MemResposta"));
    MemResposta->setReadOnly(true);
    MemResposta->setVisible(false);

    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnConfirma = new QPushButton(QStringLiteral("F8-Solicita autorização"), this);
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setVisible(false);
    // Qt makes push buttons in a dialog auto-default, and Enter in a line edit could then click
    // one of them.
    for (QPushButton *b : {BtnOperador, BtnCancela, BtnConfirma, BtnOk})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Motivo"), this));
    layout->addWidget(MemMensagem);
    layout->addWidget(PnlFuncionario);
    layout->addWidget(new QLabel(QStringLiteral("Descrição adicional"), this));
    layout->addWidget(MemAdicional);
    layout->addWidget(LblStatus);
    layout->addWidget(LblStatus1);
    layout->addWidget(MemResposta);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnCancela);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnOk);
    layout->addLayout(botoes);
    setFixedWidth(480);

    // Only the interval is set here; polling starts in BtnConfirmaClick, after the request.
    Timer.setInterval(m_rules.intervaloConsultaMs());
    connect(&Timer, &QTimer::timeout, this, &TFrmSolicitaAutorizacao::TimerTimer);
    connect(EdtOperador, &QLineEdit::editingFinished, this, &TFrmSolicitaAutorizacao::EdtOperadorExit);
    connect(BtnOperador, &QPushButton::clicked, this, &TFrmSolicitaAutorizacao::BtnOperadorClick);
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmSolicitaAutorizacao::BtnConfirmaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmSolicitaAutorizacao::BtnCancelaClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmSolicitaAutorizacao::BtnOkClick);

    MemMensagem->setPlainText(m_rules.mDescricao);
    MemAdicional->clear();
    if (m_rules.mFuncionario != 0) {
        EdtOperador->setText(QString::number(m_rules.mFuncionario));
        // setText does not emit editingFinished, so the name is looked up by a direct call.
        EdtOperadorExit();
    }
}

void TFrmSolicitaAutorizacao::FormShow()
{
    TFrmlibFormZelto::FormShow();
    EdtOperador->setFocus();
}

// Turns the typed number into a name; a number that is not found opens the employee picker.
void TFrmSolicitaAutorizacao::EdtOperadorExit()
{
    if (EdtOperador->text().trimmed().isEmpty())
        return;
    QString nome;
    if (m_rules.LocalizaFuncionario(EdtOperador->text().trimmed().toInt(), &nome))
        PnlOperador->setText(nome);
    else
        BtnOperadorClick();
}

// Number and name both come from the picker, and the focus moves on to the password. Without a
// choice the fields stay as they were and the focus returns to the number.
void TFrmSolicitaAutorizacao::BtnOperadorClick()
{
    int codigo = 0;
    QString nome;
    if (escolheFuncionario(false, &codigo, &nome)) {
        EdtOperador->setText(QString::number(codigo));
        PnlOperador->setText(nome);
        EdtSenha->setFocus();
    } else {
        EdtOperador->setFocus();
    }
}

// An empty list from Solicita starts the wait. Otherwise its messages are shown and the form stays
// as it is for another try.
void TFrmSolicitaAutorizacao::BtnConfirmaClick()
{
    setCursor(Qt::WaitCursor);
    const QStringList mensagens =
        m_rules.Solicita(EdtOperador->text(), PnlOperador->text(), EdtSenha->text(), MemAdicional->toPlainText());
    unsetCursor();
    for (const QString &m : mensagens) {
        if (m.startsWith(QStringLiteral("Error code")) || m.startsWith(QStringLiteral("Erro: ")))
            Messages::error(m);
        else
            Messages::information(m);
    }
    if (!mensagens.isEmpty()) {
        // The first message doubles as a key: the focus depends on its exact wording, so a text
        // changed in the rules must be changed here too.
        if (mensagens.first() == QStringLiteral("Favor informar o operador!"))
            EdtOperador->setFocus();
        else if (mensagens.first() == QStringLiteral("Senha inválida!"))
            EdtSenha->setFocus();
        return;
    }
    BtnConfirma->setEnabled(false);
    BtnConfirma->setVisible(false);
    PnlFuncionario->setVisible(false);
    MemAdicional->setEnabled(false);
    mostraEstado();
    Timer.start();
}

void TFrmSolicitaAutorizacao::TimerTimer()
{
    // One poll at a time: the timer waits while the hub answers or an error is on screen.
    Timer.stop();
    LblStatus->setText(QStringLiteral("Consultando autorização..."));
    try {
        m_rules.Consulta();
    } catch (const std::exception &) {
        // A failed poll is reported but does not end the wait: if the state is still Aguardando,
        // the timer starts again below.
        Messages::caughtError();
    }
    mostraEstado();
    // m_fechando may have been set while the poll or the error box was running; a closing dialog
    // must not resume polling.
    if (m_rules.estado() == TSolicitaAutorizacaoRules::Estado::Aguardando && !m_fechando)
        Timer.start();
}

// Aguardando keeps the answer box hidden, Autorizado and Negado reveal it, and in other states
// only the label texts change.
void TFrmSolicitaAutorizacao::mostraEstado()
{
    LblStatus->setText(m_rules.LblStatus);
    LblStatus1->setText(m_rules.LblStatus1);
    const auto estado = m_rules.estado();
    if (estado == TSolicitaAutorizacaoRules::Estado::Aguardando) {
        MemResposta->setVisible(false);
        return;
    }
    if (estado != TSolicitaAutorizacaoRules::Estado::Autorizado && estado != TSolicitaAutorizacaoRules::Estado::Negado)
        return;
    const QString cor = estado == TSolicitaAutorizacaoRules::Estado::Autorizado ? QStringLiteral("blue")
                                                                                 : QStringLiteral("red");
    pintaStatus(LblStatus, cor);
    pintaStatus(LblStatus1, cor);
    MemResposta->setPlainText(m_rules.Resposta);
    MemResposta->setVisible(true);
    // Hiding this button also shuts the cancel path for Esc and for closing the window, because
    // BtnCancelaClick returns at once when it is hidden.
    BtnCancela->setVisible(false);
    BtnOk->setVisible(true);
    Timer.stop();
    setFixedHeight(358);
}

void TFrmSolicitaAutorizacao::BtnOkClick()
{
    // Set before done() so that a close event raised by it would not be turned into a cancel
    // question.
    m_fechando = true;
    done(m_rules.ResultadoOk());
}

void TFrmSolicitaAutorizacao::BtnCancelaClick()
{
    if (BtnCancela->isHidden())
        return;
    if (!Messages::confirm(QStringLiteral("Deseja cancelar?")))
        return;
    // Polling stops before Cancela, so no later tick queries a cancelled request.
    Timer.stop();
    m_rules.Cancela();
    m_fechando = true;
    done(QDialog::Rejected);
}

// F8 is consumed even when the button is gone, so pressing it again during the wait sends no
// second request. With a modifier the key goes on to the base form.
void TFrmSolicitaAutorizacao::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (BtnConfirma->isEnabled() && !BtnConfirma->isHidden())
            BtnConfirmaClick();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmSolicitaAutorizacao::FormKeyPress(QKeyEvent *event)
{
    // Esc takes the same path as the cancel button, question included, instead of reaching the
    // base form.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BtnCancelaClick();
        return;
    }
    TFrmlibFormZelto::FormKeyPress(event);
}

void TFrmSolicitaAutorizacao::closeEvent(QCloseEvent *event)
{
    // Once an answer arrived only "OK" closes; before, closing is "Cancela".
    if (!m_fechando) {
        // The event is refused first; if the user confirms, BtnCancelaClick ends the dialog
        // through done().
        event->ignore();
        BtnCancelaClick();
        return;
    }
    TFrmlibFormZelto::closeEvent(event);
}

bool TFrmSolicitaAutorizacao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MemAdicional && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
            && tecla->modifiers().testFlag(Qt::ControlModifier)) {
            // Enter alone is left to the text box as a line break. With Ctrl it moves to the next
            // field, and returning true keeps the key from the editor.
            focusNextChild();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}
