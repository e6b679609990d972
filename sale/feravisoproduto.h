// The product warning dialog: large, coloured, borderless, on top, with an alert sound, so a
// cashier looking at the customer still notices it.
#pragma once

#include <framework/relatorio.h>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class TSistema;
class TSomAlerta;

// TFrmFerAvisoProduto: created with the message (Paramer) and the kind (Paramer2: 1 asks
// Sim/Não, anything else shows OK); "OK" and "Sim" close with OK, "Não" and Esc with Cancel.
// Callers use ExibeAvisoProduto (sale/feravisoproduto_rules.h). The alert sound goes through
// the given player; none given: the station's (TSomAlertaQt).
class TFrmFerAvisoProduto : public TFrmRelatorio {
    Q_OBJECT
public:
    // The sound file is Erro.wav of the data folder of `sistema`.
    TFrmFerAvisoProduto(QWidget *aOwner, const TSistema &sistema, const QString &Paramer, int Paramer2,
                        std::unique_ptr<TSomAlerta> som = nullptr);
    ~TFrmFerAvisoProduto() override;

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
    std::unique_ptr<TSomAlerta> m_player;
};
