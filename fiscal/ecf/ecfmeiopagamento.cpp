/*
 * Asks for a start and an end date and prints the payment means report of that period on the
 * fiscal printer. The dates live as text in masked edits, so they are parsed again at each use and
 * an incomplete one shows up as an invalid QDate. Leaving an edit, noticed through the event
 * filter, compares the two, and the confirm handler requires both to be valid before it calls the
 * TImpressao object, which must outlive the dialog.
 */
#include <fiscal/ecf/ecfmeiopagamento.h>
#include <platform/relogio.h>

#include <QtCore/QEvent>
#include <fiscal/ecf/impressaopaf.h>

#include <core/messages.h>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// A half-filled mask such as 12/0/ does not fit the format and gives an invalid date, as does the
// 31st of February.
QDate dataDe(const QLineEdit *e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmEcfMeioPagamento::TFrmEcfMeioPagamento(QWidget *aOwner, TImpressao &impressao)
    : TFrmRelatorio(aOwner, nullptr), m_impressao(impressao)
{
    setObjectName(QStringLiteral("FrmEcfMeioPagamento"));
    setWindowTitle(QStringLiteral("Meios de Pagamento"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(ClientArea());
    auto *grupo = new QGroupBox(QStringLiteral("Data do Movimento"), ClientArea());
    auto *g = new QGridLayout(grupo);
    DEInicial = new QLineEdit(grupo);
    DEInicial->setObjectName(QStringLiteral("DEInicial"));
    DEFinal = new QLineEdit(grupo);
    DEFinal->setObjectName(QStringLiteral("DEFinal"));
    for (QLineEdit *e : {DEInicial, DEFinal}) {
        e->setInputMask(QStringLiteral("99/99/9999"));
        // Lets eventFilter() see the edits lose focus without a QLineEdit subclass.
        e->installEventFilter(this);
    }
    g->addWidget(new QLabel(QStringLiteral("Inicial"), grupo), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Final"), grupo), 0, 2);
    g->addWidget(DEInicial, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("a"), grupo), 1, 1);
    g->addWidget(DEFinal, 1, 2);
    layout->addWidget(grupo);
    BtnGrava->setText(QStringLiteral("F8 - Confirma"));
    BtnGrava->setToolTip(QStringLiteral("Salva e Fecha a janela"));
    BtnCancela->setText(QStringLiteral("Fecha"));
    BtnCancela->setToolTip(QStringLiteral("Cancela e Fecha a janela"));
}

void TFrmEcfMeioPagamento::FormShow()
{
    TFrmRelatorio::FormShow();
    // Filled on show rather than in the constructor, so the period starts from the current day
    // when the form appears.
    const QString hoje = Relogio::hoje().toString(QStringLiteral("dd/MM/yyyy"));
    DEInicial->setText(hoje);
    DEFinal->setText(hoje);
    DEInicial->setFocus();
}

bool TFrmEcfMeioPagamento::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == DEInicial)
            DEInicialExit();
        else if (watched == DEFinal)
            DEFinalExit();
    }
    // The filter only observes; the base class decides whether the event goes on to the edit.
    return TFrmRelatorio::eventFilter(watched, event);
}

void TFrmEcfMeioPagamento::DEInicialExit()
{
    const QDate ini = dataDe(DEInicial);
    // An initial day 10 against a final day 5 of the same month moves the final date to 10. An
    // invalid date on either side changes nothing.
    if (ini.isValid() && dataDe(DEFinal).isValid() && ini > dataDe(DEFinal))
        DEFinal->setText(DEInicial->text());
}

void TFrmEcfMeioPagamento::DEFinalExit()
{
    // Nothing is rewritten on leaving the final date. DEFinal is also the timer's context object,
    // so the pending call is dropped if the edit is destroyed first.
    const QDate ini = dataDe(DEInicial);
    const QDate fim = dataDe(DEFinal);
    // Back to the final date once the focus has settled elsewhere.
    if (ini.isValid() && fim.isValid() && ini > fim)
        QTimer::singleShot(0, DEFinal, [this] { DEFinal->setFocus(); });
}

void TFrmEcfMeioPagamento::BtnGravaClick()
{
    const QDate ini = dataDe(DEInicial);
    if (!ini.isValid()) {
        Messages::information(QStringLiteral("Favor Informar a Data Inicial!"));
        DEInicial->setFocus();
        return;
    }
    const QDate fim = dataDe(DEFinal);
    if (!fim.isValid()) {
        Messages::information(QStringLiteral("Favor Informar a Data Final!"));
        DEFinal->setFocus();
        return;
    }
    try {
        m_impressao.ImprimeMeiosPagamentos(ini, fim);
    } catch (const std::exception &) {
        Messages::caughtError();
    }
    // Runs after a shown print error as well; only the two date checks above keep the dialog open.
    accept();
}
