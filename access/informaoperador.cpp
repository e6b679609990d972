/*
 * Asks who is releasing an operation and closes as accepted once code and password, or the
 * password alone, identify an employee. The form handles widgets and focus; TInformaOperadorRules
 * decides whether the operator row shows, looks up codes and judges the answer. A typed code is
 * looked up when the field is left, and an unknown one opens the employee list. Either way the
 * result ends up in EdtOperador and PnlOperador, where the caller reads it. The escolheFuncionario
 * functions at the end open that list and can be used without the dialog.
 */
#include <access/informaoperador.h>

#include <access/solicitaautorizacao.h>

#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/messages.h>
#include <framework/cadastro.h>
#include <framework/formulario.h>
#include <framework/parametro.h>

#include <QtCore/QDebug>

#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TFrmInformaOperador::TFrmInformaOperador(QWidget *aOwner, TFrmDM &dm, const QString &Paramer, const QString &Paramer2,
                                         bool porSenha)
    : TFrmRelatorio(aOwner, &dm, Paramer), m_dm(dm), m_rules(dm.Conexao(), Paramer, porSenha)
{
    Q_UNUSED(Paramer2);
    setObjectName(QStringLiteral("FrmInformaOperador"));
    setWindowTitle(QStringLiteral("Informa operador"));
    // The dialog has its own pair of buttons, so the base form's are hidden and also disabled.
    BtnGrava->setVisible(false);
    BtnGrava->setEnabled(false);
    BtnCancela->setVisible(false);
    BtnCancela->setEnabled(false);

    PnlInformaOperador = new QWidget(ClientArea());
    PnlInformaOperador->setObjectName(QStringLiteral("PnlInformaOperador"));
    EdtOperador = new QLineEdit(PnlInformaOperador);
    EdtOperador->setObjectName(QStringLiteral("EdtOperador"));
    // Nine digits fit in an int, so the later toInt cannot overflow on typed text.
    EdtOperador->setValidator(new QIntValidator(0, 999999999, EdtOperador));
    BtnOperador = new QPushButton(QStringLiteral("..."), PnlInformaOperador);
    BtnOperador->setObjectName(QStringLiteral("BtnOperador"));
    BtnOperador->setFixedWidth(24);
    // Qt would otherwise let Enter press an autoDefault button of a dialog; here Enter is handled
    // in FormKeyPress.
    BtnOperador->setAutoDefault(false);
    PnlOperador = new QLabel(PnlInformaOperador);
    PnlOperador->setObjectName(QStringLiteral("PnlOperador"));
    auto *linha = new QHBoxLayout(PnlInformaOperador);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel(QStringLiteral("Operador"), PnlInformaOperador));
    linha->addWidget(EdtOperador);
    linha->addWidget(BtnOperador);
    linha->addWidget(PnlOperador, 1);

    auto *pnlSenha = new QWidget(ClientArea());
    EdtSenha = new QLineEdit(pnlSenha);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setMaxLength(15);
    maiusculas(EdtSenha);
    auto *linhaSenha = new QHBoxLayout(pnlSenha);
    linhaSenha->setContentsMargins(0, 0, 0, 0);
    linhaSenha->addWidget(new QLabel(QStringLiteral("Senha"), pnlSenha));
    linhaSenha->addWidget(EdtSenha, 1);

    BtnGrava1 = new QPushButton(QStringLiteral("F8-Confirma"), ClientArea());
    BtnGrava1->setObjectName(QStringLiteral("BtnGrava1"));
    BtnCancela1 = new QPushButton(QStringLiteral("Cancela"), ClientArea());
    BtnCancela1->setObjectName(QStringLiteral("BtnCancela1"));
    for (QPushButton *b : {BtnGrava1, BtnCancela1})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGrava1);
    botoes->addWidget(BtnCancela1);

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PnlInformaOperador);
    layout->addWidget(pnlSenha);
    layout->addLayout(botoes);

    // Both values come from the same flag: with the operator row the height is 122, without it 94.
    PnlInformaOperador->setVisible(m_rules.OperadorVisivel());
    resize(width(), m_rules.Altura());

    connect(EdtOperador, &QLineEdit::editingFinished, this, &TFrmInformaOperador::EdtOperadorExit);
    connect(BtnOperador, &QPushButton::clicked, this, &TFrmInformaOperador::BtnOperadorClick);
    connect(BtnGrava1, &QPushButton::clicked, this, &TFrmInformaOperador::BtnGrava1Click);
    connect(BtnCancela1, &QPushButton::clicked, this, &TFrmInformaOperador::BtnCancela1Click);
}

void TFrmInformaOperador::FormShow()
{
    TFrmRelatorio::FormShow();
    // A hidden field cannot take the focus, and no operator is proposed when the password alone
    // identifies.
    if (!m_rules.OperadorVisivel()) {
        EdtSenha->setFocus();
        return;
    }
    // The open till's operator is proposed.
    if (m_dm.CDSCaixa().Active() && !m_dm.CDSCaixa().IsEmpty()) {
        // FindField is used with null checks, so a till dataset lacking either column just leaves
        // that part blank. setText does not emit editingFinished, so filling the code starts no
        // look-up.
        const TField *cod = m_dm.CDSCaixa().FindField(QStringLiteral("CXA_FUN"));
        const TField *nome = m_dm.CDSCaixa().FindField(QStringLiteral("FUN_NOM"));
        if (cod && !cod->IsNull())
            EdtOperador->setText(cod->AsString());
        if (nome)
            PnlOperador->setText(nome->AsString());
    }
    EdtOperador->setFocus();
}

void TFrmInformaOperador::EdtOperadorExit()
{
    // A blank code does not open the list, so the user can leave the field; Confirma reports it on
    // confirming.
    if (EdtOperador->text().trimmed().isEmpty())
        return;
    QString nome;
    if (m_rules.LocalizaOperador(EdtOperador->text().trimmed().toInt(), &nome))
        PnlOperador->setText(nome);
    else
        BtnOperadorClick();
}

void TFrmInformaOperador::BtnOperadorClick()
{
    int codigo = 0;
    QString nome;
    // After a choice the password is next; a cancelled list returns to the code.
    if (escolheFuncionario(m_rules.SomenteVendedores(), &codigo, &nome)) {
        EdtOperador->setText(QString::number(codigo));
        PnlOperador->setText(nome);
        EdtSenha->setFocus();
    } else {
        EdtOperador->setFocus();
    }
}

void TFrmInformaOperador::BtnGrava1Click()
{
    int codigo = 0;
    QString nome;
    const auto r = m_rules.Confirma(EdtOperador->text(), EdtSenha->text(), &codigo, &nome);
    if (r == TInformaOperadorRules::Confirmacao::Ok) {
        // With the row hidden, only the password look-up knows who it is, so its code and name go
        // into the hidden widgets for the caller. With the row visible, Confirma does not fill
        // `nome`, and copying it would blank the label.
        if (!m_rules.OperadorVisivel()) {
            EdtOperador->setText(QString::number(codigo));
            PnlOperador->setText(nome);
        }
        done(QDialog::Accepted);
        return;
    }
    Messages::information(TInformaOperadorRules::Mensagem(r));
    if (r == TInformaOperadorRules::Confirmacao::SemOperador)
        EdtOperador->setFocus();
    else
        EdtSenha->setFocus();
}

void TFrmInformaOperador::BtnCancela1Click()
{
    done(QDialog::Rejected);
}

void TFrmInformaOperador::FormKeyDown(QKeyEvent *event)
{
    // Taken before the base form's own F8 handling, so that the key confirms through
    // BtnGrava1Click; with a modifier held it goes on to the base.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        BtnGrava1Click();
        return;
    }
    TFrmRelatorio::FormKeyDown(event);
}

void TFrmInformaOperador::FormKeyPress(QKeyEvent *event)
{
    // Enter confirms from the password field; elsewhere the base form decides what it does.
    if (focusWidget() == EdtSenha && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        BtnGrava1Click();
        return;
    }
    TFrmRelatorio::FormKeyPress(event);
}

// The employee registration is a screen of the registrations, above this library: it is opened
// by class name.
bool escolheFuncionario(bool somenteVendedores, bool semBloqueados, FuncionarioEscolhido &escolhido)
{
    const QString classe = QStringLiteral("TFrmCadVendedor");
    // Checked before opening, so a program without this screen gets a log line and the answer
    // false, as if cancelled.
    if (!TFormulario::FabricaRegistrada(classe)) {
        qWarning() << "Operador: a seleção de funcionários não está disponível neste programa.";
        return false;
    }
    TParametro parametro;
    parametro.Modal = true;
    parametro.AOwner = QApplication::activeWindow();
    // The filters travel as text: "S" switches one on and a null string leaves it off.
    parametro.Parametro = somenteVendedores ? QStringLiteral("S") : QString();
    parametro.Parametro3 = semBloqueados ? QStringLiteral("S") : QString();
    const std::unique_ptr<TFrmCadastro> lista = EscolheNoCadastro(classe, parametro);
    if (!lista)
        return false;
    const TClientDataSet &ds = *lista->CDSCadastro;
    escolhido.FUN_COD = ds.FieldByName(QStringLiteral("FUN_COD"))->AsInteger();
    escolhido.FUN_NOM = ds.FieldByName(QStringLiteral("FUN_NOM"))->AsString().trimmed();
    // These two columns may be absent from the list and then come back empty, unlike FUN_COD and
    // FUN_NOM, which are read without a check.
    const TField *tipo = ds.FindField(QStringLiteral("FUN_TIP"));
    const TField *inscricao = ds.FindField(QStringLiteral("FUN_INF"));
    escolhido.FUN_TIP = tipo ? tipo->AsString().trimmed() : QString();
    escolhido.FUN_INF = inscricao ? inscricao->AsString().trimmed() : QString();
    return true;
}

bool escolheFuncionario(bool somenteVendedores, int *codigo, QString *nome)
{
    // Reduces the fuller version to code and name, without asking to leave blocked employees out.
    // Either pointer may be null, and neither target is written on false.
    FuncionarioEscolhido escolhido;
    if (!escolheFuncionario(somenteVendedores, false, escolhido))
        return false;
    if (codigo)
        *codigo = escolhido.FUN_COD;
    if (nome)
        *nome = escolhido.FUN_NOM;
    return true;
}
