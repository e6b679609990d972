// "Vendas do período" of the fiscal menu: the Sintegra file of a date range and one printer,
// optionally signed with the EAD line and e-mailed.
#pragma once

#include <fiscal/ecfvendasperiodo_rules.h>
#include <framework/relatorio.h>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

// TFrmEcfVendasPeriodo: contact, period, layout, accountant, printer serial and folder; F8
// writes PAF folder + report number + timestamp + ".TXT". The remembered fields live in the
// station INI's "Sintegra" section, read on opening and written on closing.
class TFrmEcfVendasPeriodo : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmEcfVendasPeriodo(QWidget *aOwner, TParametro *parametro);

    QLineEdit *EdtRespSintegra = nullptr;
    QLineEdit *EdtDDDSintegra = nullptr;
    QLineEdit *EdtFoneSintegra = nullptr;
    QDateEdit *EdtInicio = nullptr;
    QDateEdit *EdtFinal = nullptr;
    QComboBox *CBlayout = nullptr;
    QLineEdit *EdtContador = nullptr;
    QLineEdit *EdtCpf = nullptr;
    QLineEdit *EdtCrc = nullptr;
    QLineEdit *EdtMunicipio = nullptr;
    QDateEdit *DEate = nullptr;
    QLineEdit *EdtEmail = nullptr;
    QLineEdit *EdtEcf = nullptr;
    QComboBox *CBPerfil = nullptr;
    QCheckBox *ChkEAD = nullptr;
    QLineEdit *DESalvar = nullptr;
    QLabel *LblMensagem = nullptr;

    // Full name of the file written last.
    QString mArquivo;

    static QString ArquivoIni();

    // The working tables of the SPED file, for the period, serial and inventory date shown.
    VendasPeriodoTabelas &Tabelas();
    void GravaProdutos();
    void GravaItens(qint64 codigo);
    QString CfopPadrao();

protected:
    void FormShow() override;
    void FormClose() override;

protected slots:
    void BtnGravaClick() override;

private:
    // False when stopped at "Diretório Inválido!": nothing was written.
    bool Sintegra();
    void EnviaArquivoEmail(const QString &arquivo);
    void EdtInicioExit();
    void EdtFinalExit();

    std::unique_ptr<VendasPeriodoTabelas> mTabelas;
};
