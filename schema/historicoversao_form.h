// The version history screen.
#pragma once

#include <schema/historicoversao.h>

#include <QtWidgets/QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTextEdit;

// TFrmHistoricoVersao ("Histórico de versões"): the release notes in a read-only text
// area. Update mode: "F8-Atualiza" closes with Accepted, "Cancela" with Rejected. History
// mode: "F9-Imprime" prints, "Fecha" closes; the selection group ("F12-Consulta") is shown
// when no version was given. Esc closes with Rejected.
class TFrmHistoricoVersao : public QDialog {
    Q_OBJECT
public:
    TFrmHistoricoVersao(int Sistema, const QString &Versao, bool Atualiza, QWidget *parent = nullptr,
                        VersaoSistemaService *service = nullptr, const QString &versaoEmUso = QString());

    const THistoricoVersaoRules &rules() const { return m_rules; }
    QString texto() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void BtnImprimeClick();
    void BtnOkClick();
    void BtnConsultaClick();

private:
    void carrega();
    void imprime();
    static void clickWithFocus(QPushButton *button);

    THistoricoVersaoRules m_rules;
    QTextEdit *REVersao = nullptr;
    QPushButton *BtnImprime = nullptr;
    QPushButton *BtnOk = nullptr;
    QGroupBox *GRBSelecao = nullptr;
    QComboBox *CBQtdVersoes = nullptr;
    QPushButton *BtnConsulta = nullptr;
};
