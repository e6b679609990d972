// The base of the small confirmation dialogs and report-parameter screens.
#pragma once

#include <framework/formzelto.h>

class QPushButton;
class TFrmDM;
class TParametro;

// TFrmRelatorio: "F8-Confirma" ends with OK, "Cancela" with Cancel (an MDI child closes).
// F8 clicks the confirm button only while it is enabled and visible; Ctrl+Alt+D shows the
// document codes of its look-up boxes. Descendants put their fields above the buttons,
// in ClientArea(). It keeps no grid layouts, offers no grid popup and sorts no column.
class TFrmRelatorio : public TFormZelto {
    Q_OBJECT
public:
    // `dm`: the data module its exports and document settings read (none: a dialog that reads
    // nothing of the program).
    TFrmRelatorio(QWidget *aOwner, TFrmDM *dm, const QString &paramer = QString());
    // The screen opener's path: the parameter stays empty.
    TFrmRelatorio(QWidget *aOwner, TFrmDM *dm, TParametro *parametro);

    QPushButton *BtnGrava;
    QPushButton *BtnCancela;
    QString Parametro;
    QWidget *mOwner = nullptr;

    QWidget *ClientArea() const { return m_client; }

    // A prompt a scanner answers: Enter on its last field, or on "F8-Confirma", confirms as F8
    // does (the field's exit check runs first and may keep the focus); elsewhere Enter moves on.
    void SetConfirmaComEnter(bool confirma) { m_confirmaComEnter = confirma; }
    bool ConfirmaComEnter() const { return m_confirmaComEnter; }

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;
    // F8's path: the confirm button takes the focus first and is clicked only when it got it.
    void Confirma();

protected slots:
    virtual void BtnGravaClick();
    virtual void BtnCancelaClick();

private:
    void MontaDialogo();
    bool UltimoCampo(const QWidget *campo) const;
    QWidget *m_client = nullptr;
    bool m_confirmaComEnter = false;
};
