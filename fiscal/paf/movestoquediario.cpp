/*
 * Runs the daily stock snapshot behind a small modal window. Showing the window arms a timer, and
 * its tick calls the rules class, which reports progress to the gauge. The window then closes
 * itself, accepted on success and rejected on an exception. That exception is held in m_falha
 * while the modal loop ends, and Executa throws it again to its caller.
 */
#include "movestoquediario.h"

#include "movestoquediario_rules.h"

#include <core/fbdatabase.h>
#include <core/screenhelpers.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TFrmMovEstoqueDiario::TFrmMovEstoqueDiario(QWidget *aOwner, const QDateTime &dataHoraECF, FbTransaction &transacao)
    : TFrmRelatorio(aOwner, nullptr), m_dataHoraECF(dataHoraECF), m_transacao(transacao)
{
    setObjectName(QStringLiteral("FrmMovEstoqueDiario"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(420, 130);
    auto *layout = new QVBoxLayout(ClientArea());
    auto *texto = new QLabel(QStringLiteral("Calculando MD5 do Estoque para Leitura do Movimento Diário"), ClientArea());
    texto->setAlignment(Qt::AlignCenter);
    auto *aguarde = new QLabel(QStringLiteral("AGUARDE"), ClientArea());
    aguarde->setAlignment(Qt::AlignCenter);
    QFont f = aguarde->font();
    f.setBold(true);
    aguarde->setFont(f);
    Gauge = new QProgressBar(ClientArea());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
    layout->addWidget(texto);
    layout->addWidget(aguarde);
    layout->addWidget(Gauge);
    // Both inherited buttons are hidden because the window closes through accept() or reject() in
    // Timer1Timer.
    BtnGrava->hide();
    BtnCancela->hide();
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // A zero timeout fires once control is back in the event loop, so the work starts after
    // FormShow has returned and not inside it.
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &TFrmMovEstoqueDiario::Timer1Timer);
}

bool TFrmMovEstoqueDiario::Executa(QWidget *aOwner, const QDateTime &dataHoraECF, FbTransaction &transacao)
{
    TFrmMovEstoqueDiario dlg(aOwner, dataHoraECF, transacao);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Inside the caller's work a failed snapshot has rolled that work back: its step must fail too.
    if (dlg.m_falha)
        std::rethrow_exception(dlg.m_falha);
    return ok;
}

void TFrmMovEstoqueDiario::FormShow()
{
    TFrmRelatorio::FormShow();
    Timer1->start();
}

void TFrmMovEstoqueDiario::Timer1Timer()
{
    Timer1->stop();
    // Exceptions must not travel through Qt's event loop, so they stop here and cross exec() as an
    // exception_ptr.
    try {
        MontaEstoque(m_dataHoraECF);
    } catch (...) {
        // Kept for the caller, which shows and logs it.
        BloqueiaEntradaUsuario(false);
        m_falha = std::current_exception();
        reject();
        return;
    }
    accept();
}

void TFrmMovEstoqueDiario::MontaEstoque(const QDateTime &dataHoraECF)
{
    // If the snapshot throws, the release below is skipped; the handler in Timer1Timer releases
    // the input instead.
    BloqueiaEntradaUsuario(true);
    EstoqueDiario(m_transacao).MontaEstoque(dataHoraECF, [this](int feitos, int total) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so an empty product table
        // shows 0 of 1.
        Gauge->setRange(0, qMax(total, 1));
        Gauge->setValue(feitos);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    BloqueiaEntradaUsuario(false);
}
