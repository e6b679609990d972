// The download dialog of a new program version or fiscal-component installer.
#pragma once

#include <schema/downloadcdn.h>

#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// TFrmDownloadCDN ("Atualizando versão"): shown modally; a one-shot timer starts the
// download on the worker thread once the dialog is on screen, the dialog waits for it
// and closes with Accepted when the file arrived whole, Rejected otherwise. Esc during
// the transfer stops it (the dialog then closes with Rejected).
class TFrmDownloadCDN : public QDialog {
    Q_OBJECT
public:
    TFrmDownloadCDN(const ProgramUpdateSettings &settings, const QString &Paramer, const QString &Paramer2,
                    const QString &Paramer3, QWidget *parent = nullptr);

    const TDownloadCDNRules &rules() const { return m_rules; }
    qint64 mTamArquivo() const { return m_tamArquivo; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void TimerTimer();
    void announced(qint64 total);
    void progress(qint64 received, qint64 total);

private:
    void download();

    TDownloadCDNRules m_rules;
    qint64 m_tamArquivo = 0;
    bool m_downloading = false;
    QLabel *LblNome = nullptr;
    QLabel *LblVersao = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *LblStatus = nullptr;
    QLabel *lblcontador = nullptr;
    QLabel *ImgLogo[3] = {};
    QTimer *Timer = nullptr;
};
