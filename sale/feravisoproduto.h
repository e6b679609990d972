// The product warning dialog: large, coloured, borderless, on top, with an alert sound, so a
// cashier looking at the customer still notices it.
#pragma once

#include <framework/relatorio.h>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// TFrmFerAvisoProduto: created with the message (Paramer) and the kind (Paramer2: 1 asks
// Sim/Não, anything else shows OK); "OK" and "Sim" close with OK, "Não" and Esc with Cancel.
// Callers use ExibeAvisoProduto (sale/feravisoproduto_rules.h).
class TFrmFerAvisoProduto : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmFerAvisoProduto(QWidget *aOwner, const QString &Paramer, int Paramer2);

    // The player of the alert sound; the build has no audio module, so the program installs
    // one where the station has it. Unset: no sound.
    static void SetTocaSom(std::function<void(const QString &arquivo)> toca);

    QPlainTextEdit *LblMensagem;
    QPushButton *BtnOk;
    QPushButton *BtnSim;
    QPushButton *BtnNao;
    // The sound file found at creation (empty without Erro.wav).
    QString ArquivoSom() const { return m_som; }

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private slots:
    void BtnOkClick();
    void BtnNaoClick();

private:
    QString m_mensagem;
    int m_tipo = 0;
    QString m_som;
};
