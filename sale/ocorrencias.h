// The occurrences list ("Ocorrências"): lines to read before going on, with an optional release.
#pragma once

#include <widgets/libformzelto.h>

class QPlainTextEdit;
class QPushButton;

// TFrmOcorrencias: shows its text in a fixed-pitch font. "Fecha" closes with Cancel; "F8-Continua"
// with OK; "F7-Libera" (shown by the caller) closes with Liberar, and the caller asks its release
// then. The electronic-note sale owns the full dialog; this one stands in for it.
class TFrmOcorrencias : public TFrmlibFormZelto {
    Q_OBJECT
public:
    // The result of "F7-Libera".
    static constexpr int Liberar = 2;

    explicit TFrmOcorrencias(QWidget *parent = nullptr);

    QPlainTextEdit *MemOcorrencia;
    QPushButton *BtnFecha;
    QPushButton *BtnContinua;
    QPushButton *BtnLibera;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnLiberaClick();
};
