// The occurrences list ("Ocorrências"): lines to read before going on, with an optional release.
#pragma once

#include <widgets/libformzelto.h>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// TFrmOcorrencias: shows its text in a fixed-pitch font. "Fecha" closes with Cancel; "F8-Continua"
// with OK; "F7-Libera" (shown by the caller) asks Libera and closes with OK when it answers true,
// Cancel otherwise. The electronic-note sale owns the full dialog; this one stands in for it.
class TFrmOcorrencias : public TFrmlibFormZelto {
    Q_OBJECT
public:
    explicit TFrmOcorrencias(QWidget *parent = nullptr);

    QPlainTextEdit *MemOcorrencia;
    QPushButton *BtnFecha;
    QPushButton *BtnContinua;
    QPushButton *BtnLibera;
    // The release behind "F7-Libera"; unset refuses.
    std::function<bool()> Libera;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnLiberaClick();
};
