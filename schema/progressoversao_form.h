// The upgrade progress window, and the engine's dialogs through the message service.
#pragma once

#include <schema/progressoversao.h>

#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// TFrmProgressoVersao: borderless 960 x 700 window shown modally while the worker runs
// the catalogue; closes with Accepted when it ran to its end, Rejected when a step
// failed. Starts the worker once it is on screen; has no cancel control.
class TFrmProgressoVersao : public QDialog {
    Q_OBJECT
public:
    TFrmProgressoVersao(TVersao &engine, const QString &Paramer, const QString &Paramer2 = QString(),
                        const QString &Paramer3 = QString(), QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void btnConcluidoClick();

private:
    void refresh();

    TProcessoVersaoRun m_run;
    bool m_started = false;
    QLabel *LblAtualizando = nullptr;
    QLabel *LblVersaoNova = nullptr;
    QProgressBar *ImgProgresso = nullptr;
    QLabel *LblEmProcesso = nullptr;
    QLabel *LblAtualizaConcluido = nullptr;
    QPushButton *btnConcluido = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QProgressBar *Gauge2 = nullptr;
    QLabel *LblProcesso = nullptr;
    QLabel *LblTotalProcesso = nullptr;
    QLabel *LblAtualizacaoItens = nullptr;
};

// The start screen's VersaoInteraction: boxes through the message service, the run
// behind TFrmProgressoVersao.
class VersaoMessagesInteraction : public VersaoInteraction {
public:
    bool confirm(const QString &text) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    bool runProgress(TVersao &engine) override;
    void showHistory(const QString &version) override;
    void setBusy(bool busy) override;
};
