// "Carta de Correção Eletrônica": the correction letters of the note editor's current NF-e,
// opened by class name (TFrmMovNotaFiscalCCe) from its "F10-CCe" with the note's code.
#pragma once

#include <fiscal/notas/movnotafiscalcce_rules.h>

#include <framework/relatorio.h>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TFrmMovNotaFiscalCCe : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovNotaFiscalCCe(QWidget *owner, std::unique_ptr<TMovNotaFiscalCCeRules> rules);
    ~TFrmMovNotaFiscalCCe() override;

    TMovNotaFiscalCCeRules &rules() { return *m_rules; }

    QWidget *PnlCCE = nullptr;
    QPlainTextEdit *DBMCCe = nullptr;
    QWidget *PnlSituacao = nullptr;
    QComboBox *CbSituacao = nullptr;
    QLineEdit *EdtFusoHorarioNew = nullptr;
    QLabel *LblChar = nullptr;
    QLabel *LblEnvio = nullptr;
    QPushButton *BtnInclui = nullptr;
    QPushButton *BtnAltera = nullptr;
    QPushButton *BtnExclui = nullptr;
    QPushButton *BtnEnvia = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;
    void BtnCancelaClick() override;

private slots:
    void BtnIncluiClick();
    void BtnAlteraClick();
    void BtnExcluiClick();
    void BtnEnviaClick();

private:
    void mostraAtual();
    void aplicaBotoes();

    std::unique_ptr<TMovNotaFiscalCCeRules> m_rules;
};

class TFrmDM;

// Registers the screen with the screen opener over the data module's NF-e component.
void RegistraTelaCCe(TFrmDM &dm);
