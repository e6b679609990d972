// "Exporta nota fiscal": the XML of the stored electronic notes of a number range or a period
// written per issuer, copied to the cloud and, in production, mailed to the accountant.
#pragma once

#include <fiscal/notas/movnotafiscalexportanfe_rules.h>
#include <widgets/libformzelto.h>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class TFrmDM;

// TFrmMovNotaFiscalExportaNfe: made by the note editor's "NF-e Exporta", preset with Preenche,
// shown modally. F8 exports; Esc closes. The folders are remembered in nfeConfig.ini.
class TFrmMovNotaFiscalExportaNfe : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmMovNotaFiscalExportaNfe(QWidget *owner, TFrmDM &dm);
    ~TFrmMovNotaFiscalExportaNfe() override;

    // The note's number as both ends, the editor's period and the note's issuer.
    void Preenche(int numero, const QDate &de, const QDate &ate, const QString &documento);
    MovNotaFiscalExportaNfeRules &Regras() { return *m_regras; }
    OpcoesExportacao Opcoes() const;

    QRadioButton *RDBFaixa = nullptr, *RDBEmissao = nullptr;
    QSpinBox *SEInicial = nullptr, *SEFinal = nullptr;
    QLineEdit *DEApartir = nullptr, *DEAte = nullptr, *EdtDocFiscal = nullptr, *DESalvar = nullptr,
              *DESalvarNfce = nullptr, *EdtContador = nullptr;
    QCheckBox *ChkAtivo = nullptr, *ChkAutorizadas = nullptr, *ChkCanceladas = nullptr, *ChkDenegadas = nullptr,
              *ChkCCe = nullptr, *ChkInutilizadas = nullptr, *ChkXML = nullptr, *ChkPDF = nullptr,
              *ChkImprimir = nullptr, *CBEnviaContador = nullptr;
    QLabel *LblMensagem = nullptr;
    QProgressBar *PBExecucao = nullptr;

    // "F8-Confirma".
    void BtnConfirmaClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    TFrmDM &m_dm;
    int mTipo = 0;
    std::unique_ptr<MovNotaFiscalExportaNfeRules> m_regras;
};
