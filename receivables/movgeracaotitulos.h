// "Geração de Títulos": the schedule of a customer's own-credit titles typed by hand; the
// receivables screen writes the titles when it closes with OK.
#pragma once

#include <framework/relatorio.h>
#include <receivables/geracaotitulos_rules.h>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TCurrencyEdit;
class TDBGrid;
class TFrmDM;

// TFrmMovGeracaoTitulos: `tipo` "R" from the receivables screen; `hoje` is the workstation's day,
// against which an edited due date is checked. It writes nothing.
class TFrmMovGeracaoTitulos : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmMovGeracaoTitulos(QWidget *owner, TFrmDM &dm, const QString &tipo, const QDate &hoje);
    ~TFrmMovGeracaoTitulos() override;

    const CabecalhoGeracao &Cabecalho() const { return m_cab; }
    TClientDataSet &Parcelas() { return *m_parcelas; }

    QLineEdit *DBEEmissao = nullptr, *DBEFuncionario = nullptr, *DBEObservacao = nullptr;
    QToolButton *BtnFuncionario = nullptr;
    QLabel *LblFuncionario = nullptr;
    TCurrencyEdit *DBETotal = nullptr;
    QLineEdit *DBEParcelas = nullptr, *DBEIntervalo = nullptr;
    QCheckBox *ChkEntrada = nullptr;
    QComboBox *CBTipoIntervalo = nullptr;
    TDBGrid *DBGParcelas = nullptr;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void monta();
    void remonta();
    void campoSaida(QObject *campo);
    void funcionarioSaida();
    void BtnFuncionarioClick();
    bool gradeSaida();

    TFrmDM &m_dm;
    QString m_tipo;
    QDate m_hoje;
    CabecalhoGeracao m_cab;
    std::unique_ptr<TClientDataSet> m_parcelas;
    QString m_campoGrade = QStringLiteral("PAR_VLR");
};
