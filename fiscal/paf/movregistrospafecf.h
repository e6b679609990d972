// "Registros do PAF-ECF": the period dialog, the progress window of the run and the data
// module's entry that starts it.
#pragma once

#include <core/result.h>
#include <framework/relatorio.h>

#include <QtCore/QDate>

#include <exception>
#include <functional>
#include <memory>

class PafAuxiliaryFile;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTimer;
class RegistrosPafEcf;
class TFrmDM;

// TFrmDM.GeraRegistrosPAFECF: runs the builder in its progress window and, when the file is
// signed, shows "Arquivo gerado com sucesso em" and the file's full path. True only then; what
// stopped the run is passed on (no success message). On a PAF-NFC-e station the PAF-NFC-e
// dialog builds "Registros do PAF-NFC-e" instead, signed by the data module's signer.
bool GeraRegistrosPAFECF(QWidget *owner, TFrmDM &dm, PafAuxiliaryFile &auxiliar, const QString &Selecao,
                         const QDate &DTI, const QDate &DTF);

// The dialog's check of the period typed ("dd/mm/aaaa"): both dates, or the message and which
// field gets the focus (0 initial, 1 final).
struct PeriodoRegistros {
    QDate inicial;
    QDate final_;
};
Result<PeriodoRegistros> ValidaPeriodoRegistros(const QString &inicial, const QString &final_, int *foco);

// "Aguarde..." with the run's text and a gauge of nine steps: starts the run from a one-shot
// timer once visible, closes with OK when the file is signed and with Cancel when the run failed
// (the failure kept for Falha()). The PAF-ECF and PAF-NFC-e register files run in it.
class TFrmAguardeRegistrosPAF : public TFrmRelatorio {
    Q_OBJECT
public:
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LblStatus = nullptr;
    QProgressBar *Gauge = nullptr;
    QTimer *Timer1 = nullptr;

    QString mLocal;
    QString Caminho() const { return m_caminho; }
    std::exception_ptr Falha() const { return m_falha; }

protected:
    TFrmAguardeRegistrosPAF(QWidget *aOwner, const QString &nome, const QString &texto);
    void FormShow() override;
    // Builds and signs the file, telling each step's text; returns its full path and sets mLocal.
    virtual QString Monta(const std::function<void(const QString &texto)> &status) = 0;

private:
    void Timer1Timer();

    QString m_caminho;
    std::exception_ptr m_falha;
};

// TFrmMovRegistrosPAFECF: the PAF-ECF register file's run.
class TFrmMovRegistrosPAFECF : public TFrmAguardeRegistrosPAF {
    Q_OBJECT
public:
    TFrmMovRegistrosPAFECF(QWidget *aOwner, RegistrosPafEcf &rules, const QString &Selecao, const QDate &DTI,
                           const QDate &DTF);

protected:
    QString Monta(const std::function<void(const QString &texto)> &status) override;

private:
    RegistrosPafEcf &m_rules;
    QString mSelecao;
    QDate mDTI;
    QDate mDTF;
};

// TFrmRegistrosPAFECF: "Registros do PAF-ECF" of the fiscal menu: stock option, period and the
// product selection of a partial stock; F8 runs GeraRegistrosPAFECF and closes when it succeeds.
class TFrmRegistrosPAFECF : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmRegistrosPAFECF(QWidget *aOwner, TFrmDM &dm, PafAuxiliaryFile &auxiliar);

    QGroupBox *RGEstoque = nullptr;
    QRadioButton *RbEstoqueTotal = nullptr;
    QRadioButton *RbEstoqueParcial = nullptr;
    QGroupBox *GrpPeriodo = nullptr;
    QLineEdit *DEInicial = nullptr;
    QLineEdit *DEFinal = nullptr;
    QPushButton *BtnSelecao = nullptr;

    QString mSelProduto;
    QString mSqlSelecao;

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    void DEInicialExit();
    void RGEstoqueClick();
    void BtnSelecaoClick();

    TFrmDM &m_dm;
    PafAuxiliaryFile &m_auxiliar;
};

// Registers "TFrmRegistrosPAFECF" for the fiscal menus; the module and the file outlive every screen.
void RegistraTelasFiscais(TFrmDM &dm, PafAuxiliaryFile &auxiliar);
