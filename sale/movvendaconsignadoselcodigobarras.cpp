/*
 * Takes a product code, shows the open pieces per size and collects how many of them to settle.
 * The rules object answers the lookup, and its balances become the upper limits of the entry
 * boxes, so more than is open cannot be typed. The size boxes add up into CEQuantidade; for a
 * product without grid CEQuantidade is typed directly, and its enabled state tells the two cases
 * apart. A code that is not on the list closes the dialog as accepted with mPRO_CCP false, so that
 * flag has to be read before Tamanhos and Quantidade. The dialog itself settles nothing.
 */
#include <sale/movvendaconsignadoselcodigobarras.h>

#include <core/messages.h>
#include <sale/movvendaconsignado_rules.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

TFrmMovVendaConsignadoSelCodigoBarras::TFrmMovVendaConsignadoSelCodigoBarras(QWidget *owner,
                                                                             const TMovVendaConsignadoRules &regras)
    : TFrmlibFormZelto(owner), m_regras(regras)
{
    setObjectName(QStringLiteral("FrmMovVendaConsignadoSelCodigoBarras"));
    setWindowTitle(QStringLiteral("Informe o código"));
    EdtCodigo = new QLineEdit(this);
    EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
    EdtCodigo->setMaxLength(20);
    auto *grade = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        // Two digits with a leading zero, so i = 0 names the boxes LblGrade01, CEGrade01 and
        // CEGradeSld01.
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        LblGrade[size_t(i)] = new QLabel(this);
        LblGrade[size_t(i)]->setObjectName(QStringLiteral("LblGrade") + n);
        CEGrade[size_t(i)] = new QSpinBox(this);
        CEGrade[size_t(i)]->setObjectName(QStringLiteral("CEGrade") + n);
        // With the range 0 to 0 and the box disabled, nothing can be asked for until a lookup
        // finds a balance.
        CEGrade[size_t(i)]->setRange(0, 0);
        CEGrade[size_t(i)]->setEnabled(false);
        CEGradeSld[size_t(i)] = new QSpinBox(this);
        CEGradeSld[size_t(i)]->setObjectName(QStringLiteral("CEGradeSld") + n);
        CEGradeSld[size_t(i)]->setRange(0, 999);
        CEGradeSld[size_t(i)]->setReadOnly(true);
        CEGradeSld[size_t(i)]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        grade->addWidget(LblGrade[size_t(i)], 0, i);
        grade->addWidget(CEGrade[size_t(i)], 1, i);
        grade->addWidget(CEGradeSld[size_t(i)], 2, i);
        connect(CEGrade[size_t(i)], &QSpinBox::editingFinished, this, [this] { somaGrade(); });
        CEGrade[size_t(i)]->installEventFilter(this);
    }
    CEQuantidade = new QSpinBox(this);
    CEQuantidade->setObjectName(QStringLiteral("CEQuantidade"));
    CEQuantidade->setRange(0, 0);
    CEQuantidade->setEnabled(false);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    // Neither button may become the dialog's default, or Enter in the code field would press it as
    // well as start the lookup.
    BtnOk->setAutoDefault(false);
    BtnCancela->setAutoDefault(false);

    auto *quantidade = new QHBoxLayout;
    quantidade->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    quantidade->addWidget(CEQuantidade);
    quantidade->addStretch();
    quantidade->addWidget(BtnOk);
    quantidade->addWidget(BtnCancela);
    auto *l = new QVBoxLayout(this);
    l->addWidget(EdtCodigo);
    l->addLayout(grade);
    l->addLayout(quantidade);

    connect(EdtCodigo, &QLineEdit::returnPressed, this, &TFrmMovVendaConsignadoSelCodigoBarras::EdtCodigoEnter);
    connect(EdtCodigo, &QLineEdit::textEdited, this, [this] { EdtCodigoChange(); });
    // setText does not raise textEdited, so putting the capitals back does not call this handler
    // again.
    connect(EdtCodigo, &QLineEdit::textEdited, this, [this](const QString &t) { EdtCodigo->setText(t.toUpper()); });
    connect(BtnOk, &QPushButton::clicked, this, &TFrmMovVendaConsignadoSelCodigoBarras::BtnOkClick);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter in a size box is taken here and not passed on. The sum is refreshed first, then the focus
// moves; when the next stop is BtnOk the quantity is confirmed without another key.
bool TFrmMovVendaConsignadoSelCodigoBarras::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
            && std::find(CEGrade.begin(), CEGrade.end(), watched) != CEGrade.end()) {
            somaGrade();
            focusNextChild();
            if (BtnOk->hasFocus())
                BtnOkClick();
            return true;
        }
    }
    return TFrmlibFormZelto::eventFilter(watched, event);
}

void TFrmMovVendaConsignadoSelCodigoBarras::showEvent(QShowEvent *event)
{
    TFrmlibFormZelto::showEvent(event);
    for (QLabel *l : LblGrade)
        l->clear();
    EdtCodigo->setFocus();
    // A code filled in before the dialog is shown is looked up at once; if it is not a product
    // code of the list, the dialog closes again right here.
    if (!EdtCodigo->text().trimmed().isEmpty())
        EdtCodigoEnter();
}

// Drops the result of the previous lookup. Narrowing a range to 0 to 0 also forces the box's value
// to 0, so quantities typed for another code cannot survive.
void TFrmMovVendaConsignadoSelCodigoBarras::EdtCodigoChange()
{
    CEQuantidade->setRange(0, 0);
    for (int i = 0; i < 14; ++i) {
        CEGrade[size_t(i)]->setRange(0, 0);
        CEGradeSld[size_t(i)]->setValue(0);
        LblGrade[size_t(i)]->clear();
    }
}

void TFrmMovVendaConsignadoSelCodigoBarras::EdtCodigoEnter()
{
    const QString codigo = EdtCodigo->text().trimmed();
    if (codigo.isEmpty())
        return;
    // Cleared before the lookup, so that the early close below leaves it false even when an
    // earlier code was found.
    mPRO_CCP = false;
    EdtCodigoChange();
    const TMovVendaConsignadoRules::Disponivel d = m_regras.DisponivelCodigo(codigo);
    if (!d.achou) {
        accept();
        return;
    }
    mPRO_CCP = true;
    CEQuantidade->setEnabled(d.semGrade);
    QSpinBox *primeiro = nullptr;
    for (int i = 0; i < 14; ++i) {
        // Without grid the whole balance is shown in the first position and the others show 0. A
        // negative balance counts as 0, so that size stays disabled.
        const int saldo = d.semGrade ? (i == 0 ? d.total : 0) : std::max(0, d.saldo[size_t(i)]);
        LblGrade[size_t(i)]->setText(d.semGrade ? QString() : d.rotulos[size_t(i)]);
        CEGradeSld[size_t(i)]->setValue(saldo);
        CEGrade[size_t(i)]->setRange(0, saldo);
        CEGrade[size_t(i)]->setEnabled(saldo > 0);
        if (saldo > 0 && !primeiro)
            primeiro = CEGrade[size_t(i)];
    }
    // With a total of 7 the box accepts 0 to 7 and starts at 1; with nothing open it stays at 0
    // and OK refuses.
    if (d.semGrade) {
        CEQuantidade->setRange(0, std::max(0, d.total));
        if (d.total > 0)
            CEQuantidade->setValue(1);
    }
    if (CEQuantidade->isEnabled() || !primeiro)
        CEQuantidade->setFocus();
    else
        primeiro->setFocus();
}

// Does nothing while CEQuantidade is typed by the operator, as the sum would overwrite the
// quantity.
void TFrmMovVendaConsignadoSelCodigoBarras::somaGrade()
{
    if (CEQuantidade->isEnabled())
        return;
    int soma = 0;
    for (QSpinBox *c : CEGrade)
        soma += c->value();
    // The maximum has to grow before the value is set, or the value would be cut. Sizes 2 and 3
    // raise it from 0 to 5; lowering them to 1 and 3 gives the value 4 and leaves the maximum at
    // 5.
    CEQuantidade->setRange(0, std::max(CEQuantidade->maximum(), soma));
    CEQuantidade->setValue(soma);
}

// Returns zeros for a product without grid; the caller then takes the pieces from Quantidade.
std::array<int, 14> TFrmMovVendaConsignadoSelCodigoBarras::Tamanhos() const
{
    std::array<int, 14> t{};
    if (!CEQuantidade->isEnabled())
        for (int i = 0; i < 14; ++i)
            t[size_t(i)] = CEGrade[size_t(i)]->value();
    return t;
}

int TFrmMovVendaConsignadoSelCodigoBarras::Quantidade() const
{
    return CEQuantidade->value();
}

void TFrmMovVendaConsignadoSelCodigoBarras::BtnOkClick()
{
    // Summed again so that the check below sees the sizes as they stand now.
    somaGrade();
    if (CEQuantidade->value() != 0) {
        accept();
        return;
    }
    Messages::information(QStringLiteral("Favor informar a quantidade!"));
    if (CEQuantidade->isEnabled()) {
        CEQuantidade->setFocus();
        return;
    }
    for (QSpinBox *c : CEGrade)
        if (c->isEnabled()) {
            c->setFocus();
            return;
        }
}
