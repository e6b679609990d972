// The base of the small confirmation dialogs and report-parameter screens.
#pragma once

#include <framework/formzelto.h>

class QPushButton;
class TParametro;

// TFrmRelatorio: "F8-Confirma" ends with OK, "Cancela" with Cancel (an MDI child closes).
// F8 clicks the confirm button only while it is enabled and visible; Ctrl+Alt+D shows the
// document codes of its look-up boxes. Descendants put their fields above the buttons,
// in ClientArea(). It keeps no grid layouts, offers no grid popup and sorts no column.
class TFrmRelatorio : public TFormZelto {
    Q_OBJECT
public:
    explicit TFrmRelatorio(QWidget *aOwner = nullptr, const QString &paramer = QString());
    // The screen opener's path: the parameter stays empty.
    TFrmRelatorio(QWidget *aOwner, TParametro *parametro);

    QPushButton *BtnGrava;
    QPushButton *BtnCancela;
    QString Parametro;
    QWidget *mOwner = nullptr;

    QWidget *ClientArea() const { return m_client; }

protected:
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    virtual void BtnGravaClick();
    virtual void BtnCancelaClick();

private:
    void MontaDialogo();
    QWidget *m_client = nullptr;
};
