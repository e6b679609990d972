// The upgrade progress window.
#include <schema/progressoversao_form.h>

#include <schema/historicoversao.h>

#include <core/messages.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// Builds the widgets and wires them to the run, but starts nothing; showEvent() does that. From
// then on the run's changed signal leads to refresh(), which copies the rules into the widgets,
// and its finished signal ends the dialog.
TFrmProgressoVersao::TFrmProgressoVersao(TVersao &engine, const QString &Paramer, const QString &Paramer2,
                                         const QString &Paramer3, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_run(engine)
{
    Q_UNUSED(Paramer2);
    Q_UNUSED(Paramer3);
    setObjectName(QStringLiteral("FrmProgressoVersao"));
    setWindowTitle(QStringLiteral("Progresso de atualização"));
    setFixedSize(960, 700);

    auto *left = new QLabel(this);
    left->setObjectName(QStringLiteral("Img1"));
    // The left panel takes 480 of the window's 960 pixels and its full height; the row below has
    // no margins, so the panel touches the window's edges.
    left->setFixedSize(480, 700);
    left->setStyleSheet(QStringLiteral("background-color: #1f4e79;"));

    auto *right = new QWidget(this);
    auto *col = new QVBoxLayout(right);
    LblAtualizando = new QLabel(QStringLiteral("Atualizando o sistema para versão"), right);
    LblAtualizando->setObjectName(QStringLiteral("LblAtualizando"));
    // This text comes from the parameter, not from the run's own rules. runProgress() passes the
    // engine's GetVersaoAtual(), which the run also uses, so both hold the same version.
    LblVersaoNova = new QLabel(TVersao::mascara(Paramer), right);
    LblVersaoNova->setObjectName(QStringLiteral("LblVersaoNova"));
    ImgProgresso = new QProgressBar(right);
    ImgProgresso->setObjectName(QStringLiteral("ImgProgresso"));
    // The bar follows the steps as the percentage does: empty at 0%, full when done.
    ImgProgresso->setRange(0, 1);
    ImgProgresso->setValue(0);
    ImgProgresso->setTextVisible(false);
    LblEmProcesso = new QLabel(m_run.rules().emProcesso(), right);
    LblEmProcesso->setObjectName(QStringLiteral("LblEmProcesso"));
    LblEmProcesso->setAlignment(Qt::AlignCenter);
    LblAtualizaConcluido = new QLabel(m_run.rules().concluido(), right);
    LblAtualizaConcluido->setObjectName(QStringLiteral("LblAtualizaConcluido"));
    // Hidden until refresh() sees the completed state; its text is set here once and not
    // rewritten.
    LblAtualizaConcluido->hide();
    btnConcluido = new QPushButton(QStringLiteral("Concluído"), right);
    btnConcluido->setObjectName(QStringLiteral("btnConcluido"));
    btnConcluido->hide();
    Gauge1 = new QProgressBar(right);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A maximum of 1 rather than 0, because a QProgressBar with the range 0 to 0 turns into a busy
    // indicator.
    Gauge1->setMaximum(1);
    // Both gauges stay hidden for the whole run. They are still updated, because refresh() takes
    // the visible bar's range and value from Gauge1.
    Gauge1->hide();
    Gauge2 = new QProgressBar(right);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    Gauge2->setMaximum(1);
    Gauge2->hide();
    LblProcesso = new QLabel(QStringLiteral("000"), right);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    LblProcesso->hide();
    LblTotalProcesso = new QLabel(QStringLiteral("000"), right);
    LblTotalProcesso->setObjectName(QStringLiteral("LblTotalProcesso"));
    LblTotalProcesso->hide();
    LblAtualizacaoItens = new QLabel(QStringLiteral("Atualização dos itens das versões em processo"), right);
    LblAtualizacaoItens->setObjectName(QStringLiteral("LblAtualizacaoItens"));
    LblAtualizacaoItens->hide();
    // The list order is the order from top to bottom on screen. The casts give the braced list one
    // element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(LblAtualizando), static_cast<QWidget *>(LblVersaoNova),
                       static_cast<QWidget *>(ImgProgresso), static_cast<QWidget *>(LblEmProcesso),
                       static_cast<QWidget *>(LblAtualizaConcluido), static_cast<QWidget *>(btnConcluido),
                       static_cast<QWidget *>(Gauge1), static_cast<QWidget *>(Gauge2),
                       static_cast<QWidget *>(LblProcesso), static_cast<QWidget *>(LblTotalProcesso),
                       static_cast<QWidget *>(LblAtualizacaoItens)})
        col->addWidget(w);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(left);
    row->addWidget(right);

    connect(btnConcluido, &QPushButton::clicked, this, &TFrmProgressoVersao::btnConcluidoClick);
    connect(&m_run, &TProcessoVersaoRun::changed, this, &TFrmProgressoVersao::refresh);
    // done() sets the dialog's result and leaves the modal loop; runProgress() turns that result
    // into its return value.
    connect(&m_run, &TProcessoVersaoRun::finished, this, [this](bool ok) { done(ok ? Accepted : Rejected); });
}

void TFrmProgressoVersao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can receive several show events, for example when it is hidden and shown again.
    // start() creates a new worker on each call, so the flag lets only the first event through.
    if (!m_started) {
        m_started = true;
        m_run.start();
    }
}

void TFrmProgressoVersao::btnConcluidoClick()
{
    close();
}

void TFrmProgressoVersao::refresh()
{
    // Everything is read afresh from the rules, so a repeated call is harmless and the same method
    // serves progress, success and failure.
    const TProgressoVersaoRules &r = m_run.rules();
    LblEmProcesso->setText(r.emProcesso());
    // The maximum is set before the value because the value is limited to it. A reported maximum
    // of 0 becomes 1.
    Gauge1->setMaximum(qMax(1, r.progress().stepsMaximum));
    // QProgressBar ignores a value above its maximum, which would leave the bar at its old
    // position. A position of 7 with a maximum of 5 is therefore shown as 5.
    Gauge1->setValue(qMin(r.progress().stepsPosition, Gauge1->maximum()));
    Gauge2->setMaximum(qMax(1, r.progress().itemsMaximum));
    Gauge2->setValue(qMin(r.progress().itemsPosition, Gauge2->maximum()));
    // Copies the range and value already limited by Gauge1, so 30 of 120 steps fills a quarter of
    // the bar.
    ImgProgresso->setRange(0, Gauge1->maximum());
    ImgProgresso->setValue(Gauge1->value());
    LblProcesso->setText(r.progress().positionText);
    LblTotalProcesso->setText(r.progress().maximumText);
    // A failed run does not enter this branch: its bar and percentage stay where the last report
    // left them.
    if (r.completed()) {
        btnConcluido->show();
        LblAtualizaConcluido->show();
        for (QWidget *w : {static_cast<QWidget *>(LblAtualizando), static_cast<QWidget *>(LblVersaoNova),
                           static_cast<QWidget *>(LblEmProcesso), static_cast<QWidget *>(LblProcesso),
                           static_cast<QWidget *>(LblTotalProcesso), static_cast<QWidget *>(LblAtualizacaoItens)})
            w->hide();
        // Fills the bar whatever the last report said; one that stopped at 118 of 120 still ends
        // as 1 of 1.
        ImgProgresso->setRange(0, 1);
        ImgProgresso->setValue(1);
    }
}

bool VersaoMessagesInteraction::confirm(const QString &text)
{
    return Messages::confirm(text);
}

void VersaoMessagesInteraction::information(const QString &text)
{
    Messages::information(text);
}

// When this object is the engine's interaction, a failed run reaches it from onFinished(), in the
// form's thread and not the worker's, so a dialog may be opened here.
void VersaoMessagesInteraction::error(const QString &text)
{
    Messages::error(text);
}

bool VersaoMessagesInteraction::runProgress(TVersao &engine)
{
    // The form and the run inside it live on this stack frame. Leaving the method destroys them,
    // and the run's destructor waits for the worker, so the worker no longer uses the engine once
    // this returns.
    TFrmProgressoVersao form(engine, engine.GetVersaoAtual());
    return Messages::execModal(&form) == QDialog::Accepted;
}

void VersaoMessagesInteraction::showHistory(const QString &version)
{
    showHistoricoVersao(version);
}

void VersaoMessagesInteraction::setBusy(bool busy)
{
    // Qt keeps override cursors on a stack, so each setBusy(true) needs exactly one
    // setBusy(false); two calls with true and one with false leave the wait cursor on.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
