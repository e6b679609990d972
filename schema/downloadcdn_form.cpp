// The download dialog.
#include <schema/downloadcdn_form.h>

#include <core/messages.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

TFrmDownloadCDN::TFrmDownloadCDN(const ProgramUpdateSettings &settings, const QString &Paramer,
                                 const QString &Paramer2, const QString &Paramer3, QWidget *parent)
    : QDialog(parent), m_rules(settings, Paramer, Paramer2, Paramer3)
{
    setObjectName(QStringLiteral("FrmDownloadCDN"));
    setWindowTitle(QStringLiteral("Atualizando versão"));
    auto *col = new QVBoxLayout(this);
    static const char *const logoNames[3] = {"ImgDideduvu", "ImgVidurid", "ImgVezidazozo"};
    static const char *const logoTexts[3] = {"dideduvu", "vidurid", "vezidazozo"};
    for (int i = 0; i < 3; ++i) {
        ImgLogo[i] = new QLabel(QString::fromLatin1(logoTexts[i]), this);
        ImgLogo[i]->setObjectName(QString::fromLatin1(logoNames[i]));
        ImgLogo[i]->setAlignment(Qt::AlignCenter);
        ImgLogo[i]->setVisible(m_rules.logo() == i);
        col->addWidget(ImgLogo[i]);
    }
    LblNome = new QLabel(m_rules.LblNome(), this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblVersao = new QLabel(m_rules.LblVersao(), this);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->hide();
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    lblcontador = new QLabel(this);
    lblcontador->setObjectName(QStringLiteral("lblcontador"));
    col->addWidget(LblNome);
    col->addWidget(LblVersao);
    col->addWidget(Gauge);
    col->addWidget(LblStatus);
    col->addWidget(lblcontador);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TFrmDownloadCDN::TimerTimer);
}

void TFrmDownloadCDN::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LblStatus->clear();
    lblcontador->clear();
    Timer->start();
}

void TFrmDownloadCDN::TimerTimer()
{
    Timer->stop();
    download();
}

void TFrmDownloadCDN::reject()
{
    // The worker reads the rules: it must end before the dialog may close.
    if (m_downloading) {
        m_rules.cancel();
        return;
    }
    QDialog::reject();
}

void TFrmDownloadCDN::download()
{
    m_tamArquivo = 0;
    Gauge->show();
    m_downloading = true;
    TDownloadThread worker(m_rules);
    connect(&worker, &TDownloadThread::announced, this, &TFrmDownloadCDN::announced, Qt::QueuedConnection);
    connect(&worker, &TDownloadThread::progress, this, &TFrmDownloadCDN::progress, Qt::QueuedConnection);
    QEventLoop loop;
    connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start();
    loop.exec();
    worker.wait();
    m_downloading = false;
    const DownloadResult r = worker.result();
    if (r.ok() && r->received == r->announced && r->announced > 0)
        accept();
    else
        QDialog::reject();
}

void TFrmDownloadCDN::announced(qint64 total)
{
    m_tamArquivo = total;
    Gauge->setMaximum(int(qMin<qint64>(total, INT_MAX)));
}

void TFrmDownloadCDN::progress(qint64 received, qint64 total)
{
    Gauge->setValue(int(qMin<qint64>(received, INT_MAX)));
    LblStatus->setText(TDownloadCDNRules::status(received));
    lblcontador->setText(TDownloadCDNRules::contador(received, total));
}

bool runDownloadDialog(const ProgramUpdateSettings &settings, const QString &Paramer, const QString &Paramer2,
                       const QString &Paramer3)
{
    TFrmDownloadCDN form(settings, Paramer, Paramer2, Paramer3);
    return Messages::execModal(&form) == QDialog::Accepted;
}
