#include <widgets/inputboxzelto.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmInputBoxZelto::TFrmInputBoxZelto(QWidget *parent) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmInputBoxZelto"));
    setWindowTitle(QStringLiteral("Título"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(526, 108);

    LblDescricao = new QLabel(this);
    LblDescricao->setObjectName(QStringLiteral("LblDescricao"));
    LblDescricao->setWordWrap(true);
    LblDescricao->setMinimumSize(510, 31);
    EdtRetorno = new QLineEdit(this);
    EdtRetorno->setObjectName(QStringLiteral("EdtRetorno"));
    BtnGrava = new QPushButton(QStringLiteral("F8-Confirma"), this);
    BtnGrava->setObjectName(QStringLiteral("BtnGrava"));
    BtnGrava->setAutoDefault(false);
    BtnGrava->setFixedSize(75, 24);
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setAutoDefault(false);
    BtnCancela->setFixedSize(75, 24);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(LblDescricao);
    layout->addWidget(EdtRetorno);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnCancela);
    layout->addLayout(botoes);

    connect(BtnGrava, &QPushButton::clicked, this, &TFrmInputBoxZelto::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TFrmInputBoxZelto::BtnCancelaClick);
    connect(EdtRetorno, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (m_charCase == InputCharCase::Normal)
            return;
        const QString convertido = m_charCase == InputCharCase::Upper ? texto.toUpper() : texto.toLower();
        if (convertido != texto) {
            const int pos = EdtRetorno->cursorPosition();
            EdtRetorno->setText(convertido);
            EdtRetorno->setCursorPosition(pos);
        }
    });
}

void TFrmInputBoxZelto::SetCharCase(InputCharCase charCase)
{
    m_charCase = charCase;
}

void TFrmInputBoxZelto::SetSomenteNumeros(bool somenteNumeros)
{
    m_somenteNumeros = somenteNumeros;
    EdtRetorno->setValidator(somenteNumeros
        ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), EdtRetorno) : nullptr);
}

void TFrmInputBoxZelto::FormActivate()
{
    TFrmlibFormZelto::FormActivate();
    EdtRetorno->setFocus();
    if (m_somenteNumeros)
        EdtRetorno->selectAll();
    else
        EdtRetorno->setCursorPosition(int(EdtRetorno->text().size()));
}

void TFrmInputBoxZelto::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (BtnGrava->isEnabled() && BtnGrava->isVisible()) {
            BtnGrava->setFocus();
            if (BtnGrava->hasFocus() || !isActiveWindow())
                BtnGrava->click();
        }
        return;
    }
    TFrmlibFormZelto::FormKeyDown(event);
}

void TFrmInputBoxZelto::BtnGravaClick()
{
    if (m_somenteNumeros) {
        if (EdtRetorno->text().trimmed().isEmpty())
            EdtRetorno->setText(QStringLiteral("0"));
        if (m_numeroPositivo && EdtRetorno->text().toLongLong() < 0) {
            Messages::information(QStringLiteral("Não é permitido o valor negativo!"));
            EdtRetorno->setFocus();
            return;
        }
    }
    done(QDialog::Accepted);
}

void TFrmInputBoxZelto::BtnCancelaClick()
{
    if (FormStyle() == TFormStyle::fsMDIChild)
        close();
    else
        done(QDialog::Rejected);
}

bool InputBoxZelto(const QString &titulo, const QString &descricao, const QString &padrao, QString &resultado,
                   QChar caracterSenha, InputCharCase charCase)
{
    TFrmInputBoxZelto form;
    form.setWindowTitle(titulo);
    form.LblDescricao->setText(descricao);
    form.SetCharCase(charCase);
    form.EdtRetorno->setText(padrao);
    if (!caracterSenha.isNull())
        form.EdtRetorno->setEchoMode(QLineEdit::Password);
    const bool ok = Messages::execModal(&form) == QDialog::Accepted;
    resultado = ok ? form.EdtRetorno->text() : padrao;
    return ok;
}
