/*
 * Builds a small modal form and lets it be accepted only through a confirmed operator code and
 * password. Leaving the code field looks the code up: a hit shows the name, a miss opens the
 * employee chooser, which fills in code and name and moves on to the password. The name shown
 * along the way proves nothing; the confirmation reads both fields afresh and puts them to the
 * same rules object that served the look-up.
 */
#include <sale/movvendapagtoclientebloq.h>

#include <core/messages.h>

#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendaPagtoClienteBloq::TFrmMovVendaPagtoClienteBloq(QWidget *aOwner, FbDatabase &db)
    : TFrmRelatorio(aOwner, nullptr), m_rules(db, QString(), false)
{
    setObjectName(QStringLiteral("FrmMovVendaPagtoClienteBloq"));
    setWindowTitle(QStringLiteral("Libera cliente"));
    resize(380, 190);
    QWidget *area = ClientArea();
    LblTitulo = new QLabel(QStringLiteral("Cliente bloqueado"), area);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    PnlSubTitulo = new QWidget(area);
    PnlSubTitulo->setObjectName(QStringLiteral("PnlSubTitulo"));
    LblSubTitulo = new QLabel(PnlSubTitulo);
    LblSubTitulo->setObjectName(QStringLiteral("LblSubTitulo"));
    (new QVBoxLayout(PnlSubTitulo))->addWidget(LblSubTitulo);
    // Starts hidden, so a caller that wants the subtitle has to show it before the dialog opens:
    // FormShow tests this flag to place the window.
    PnlSubTitulo->hide();
    EdtOperador = new QLineEdit(area);
    EdtOperador->setObjectName(QStringLiteral("EdtOperador"));
    // With a validator set, Qt emits editingFinished only for acceptable input, so leaving the
    // field empty does not reach EdtOperadorExit.
    EdtOperador->setValidator(new QIntValidator(0, 999999, EdtOperador));
    BtnOperador = new QToolButton(area);
    BtnOperador->setObjectName(QStringLiteral("BtnOperador"));
    BtnOperador->setText(QStringLiteral("..."));
    PnlOperador = new QLabel(area);
    PnlOperador->setObjectName(QStringLiteral("PnlOperador"));
    PnlOperador->setFrameShape(QFrame::StyledPanel);
    EdtSenha = new QLineEdit(area);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setMaxLength(15);

    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Operador"), area), 0, 0);
    grade->addWidget(EdtOperador, 0, 1);
    grade->addWidget(BtnOperador, 0, 2);
    grade->addWidget(PnlOperador, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Senha"), area), 1, 0);
    grade->addWidget(EdtSenha, 1, 1);
    grade->setColumnStretch(3, 1);
    auto *raiz = new QVBoxLayout(area);
    raiz->addWidget(LblTitulo);
    raiz->addWidget(PnlSubTitulo);
    raiz->addLayout(grade);

    connect(EdtOperador, &QLineEdit::editingFinished, this, &TFrmMovVendaPagtoClienteBloq::EdtOperadorExit);
    connect(BtnOperador, &QToolButton::clicked, this, &TFrmMovVendaPagtoClienteBloq::BtnOperadorClick);
}

// Empty text converts to 0, which EdtOperadorExit takes as no code given.
int TFrmMovVendaPagtoClienteBloq::Operador() const { return EdtOperador->text().trimmed().toInt(); }

void TFrmMovVendaPagtoClienteBloq::FormShow()
{
    TFrmRelatorio::FormShow();
    // Without the subtitle the dialog sits lower.
    if (PnlSubTitulo->isHidden())
        move(x(), y() + 25);
    EdtOperador->setFocus();
}

void TFrmMovVendaPagtoClienteBloq::EdtOperadorExit()
{
    const int cod = Operador();
    if (cod <= 0)
        return;
    QString nome;
    if (m_rules.LocalizaOperador(cod, &nome)) {
        PnlOperador->setText(nome);
        return;
    }
    // Cleared before the chooser opens, so that cancelling it does not leave an earlier operator's
    // name beside an unknown code.
    PnlOperador->clear();
    BtnOperadorClick();
}

void TFrmMovVendaPagtoClienteBloq::BtnOperadorClick()
{
    int cod = 0;
    QString nome;
    if (!escolheFuncionario(true, &cod, &nome)) {
        EdtOperador->setFocus();
        return;
    }
    // setText does not emit editingFinished, so the name is written here from the chooser's answer
    // instead of waiting for a look-up.
    EdtOperador->setText(QString::number(cod));
    PnlOperador->setText(nome);
    EdtSenha->setFocus();
}

void TFrmMovVendaPagtoClienteBloq::BtnGravaClick()
{
    int cod = 0;
    QString nome;
    // The password goes in exactly as typed, while the code is trimmed.
    const TInformaOperadorRules::Confirmacao c =
        m_rules.Confirma(EdtOperador->text().trimmed(), EdtSenha->text(), &cod, &nome);
    // Any refusal keeps the dialog open; a missing operator sends the cursor to the code, every
    // other answer to the password.
    if (c != TInformaOperadorRules::Confirmacao::Ok) {
        Messages::information(TInformaOperadorRules::Mensagem(c));
        (c == TInformaOperadorRules::Confirmacao::SemOperador ? EdtOperador : EdtSenha)->setFocus();
        return;
    }
    if (!nome.isEmpty())
        PnlOperador->setText(nome);
    TFrmRelatorio::BtnGravaClick();
}
