// A one-line text prompt on the base form (the manager password prompt uses it).
#pragma once

#include <widgets/libformzelto.h>
#include <core/messages.h>

class QLabel;
class QLineEdit;
class QPushButton;

// TFrmInputBoxZelto: caption, description and one edit; "F8-Confirma" ends with OK,
// "Cancela" with Cancel. With SetSomenteNumeros the edit takes digits (and a sign) only;
// an empty one confirms "0", and with SetNumeroPositivo a negative value is refused.
class TFrmInputBoxZelto : public TFrmlibFormZelto {
    Q_OBJECT
public:
    explicit TFrmInputBoxZelto(QWidget *parent = nullptr);

    QLabel *LblDescricao;
    QLineEdit *EdtRetorno;
    QPushButton *BtnGrava;
    QPushButton *BtnCancela;

    void SetCharCase(InputCharCase charCase);
    bool SomenteNumeros() const { return m_somenteNumeros; }
    void SetSomenteNumeros(bool somenteNumeros);
    bool NumeroPositivo() const { return m_numeroPositivo; }
    void SetNumeroPositivo(bool positivo) { m_numeroPositivo = positivo; }

protected:
    void FormActivate() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnGravaClick();
    void BtnCancelaClick();

private:
    InputCharCase m_charCase = InputCharCase::Normal;
    bool m_somenteNumeros = false;
    bool m_numeroPositivo = false;
};

// Shows the prompt modally (through the message service). `resultado` gets the edit's text
// when confirmed, else `padrao`; true when confirmed. A null passwordChar shows the text.
bool InputBoxZelto(const QString &titulo, const QString &descricao, const QString &padrao, QString &resultado,
                   QChar caracterSenha = QChar(), InputCharCase charCase = InputCharCase::Normal);
