/*
 * Asks the last question before a sale is closed and holds the answers for the caller. The
 * constructor builds the controls and ties the two buttons straight to accept() and reject(), so
 * nothing is decided here: the caller reads the note number and the tick from the widgets
 * afterwards. F12 presses the same button as the mouse does, so both take one path.
 */
#include <payment/movvendadocfiscal.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendaDocFiscal::TFrmMovVendaDocFiscal(QWidget *aOwner, bool autenticacao) : TFrmlibFormZelto(aOwner)
{
    setObjectName(QStringLiteral("FrmMovVendaDocFiscal"));
    setWindowTitle(QStringLiteral("Finaliza"));
    auto *pergunta = new QLabel(QStringLiteral("Finalizar cupom fiscal?"), this);
    QFont f = pergunta->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    pergunta->setFont(f);
    EdtNF = new QLineEdit(this);
    EdtNF->setObjectName(QStringLiteral("EdtNF"));
    // A note number, digits only.
    EdtNF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EdtNF));
    ChkAutenticaVenda = new QCheckBox(QStringLiteral("Autenticação da Venda"), this);
    ChkAutenticaVenda->setObjectName(QStringLiteral("ChkAutenticaVenda"));
    // With autenticacao false the box is hidden, unticked and disabled together, so a caller that
    // reads isChecked() without asking gets false.
    ChkAutenticaVenda->setVisible(autenticacao);
    ChkAutenticaVenda->setChecked(autenticacao);
    ChkAutenticaVenda->setEnabled(autenticacao);
    BtnFinaliza = new QPushButton(QStringLiteral("F12-Finaliza"), this);
    BtnFinaliza->setObjectName(QStringLiteral("BtnFinaliza"));
    BtnRetorna = new QPushButton(QStringLiteral("Esc-Retorna"), this);
    BtnRetorna->setObjectName(QStringLiteral("BtnRetorna"));
    // Qt makes push buttons in a dialog auto-default, which would let Enter in the number field
    // press one of them.
    BtnFinaliza->setAutoDefault(false);
    BtnRetorna->setAutoDefault(false);
    LblAviso = new QLabel(this);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setWordWrap(true);
    LblAviso->hide();
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nº NF"), EdtNF);
    campos->addRow(ChkAutenticaVenda);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnFinaliza);
    botoes->addWidget(BtnRetorna);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pergunta);
    l->addLayout(campos);
    l->addWidget(LblAviso);
    l->addLayout(botoes);
    connect(BtnFinaliza, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnRetorna, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMovVendaDocFiscal::MostraAviso(const QString &texto)
{
    LblAviso->setText(texto);
    LblAviso->setVisible(!texto.isEmpty());
}

void TFrmMovVendaDocFiscal::FormShow()
{
    TFrmlibFormZelto::FormShow();
    // Set after the base has run, so that this focus is the one that stays.
    BtnFinaliza->setFocus();
}

void TFrmMovVendaDocFiscal::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        // F12 is taken here in every case, with Ctrl or a disabled button too, so the base does
        // not handle it.
        event->accept();
        if (!(event->modifiers() & Qt::ControlModifier) && BtnFinaliza->isEnabled() && BtnFinaliza->isVisible())
            BtnFinaliza->click();
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}
