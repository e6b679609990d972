// The branch registration "Filiais" and the logo dialog of the own branch.
#pragma once

#include <registrations/cadfilial_rules.h>
#include <registrations/cadparceiro.h>

#include <QtWidgets/QDialog>

#include <memory>

class TFrmDM;
class NfeConsultaCadastro;
class QCheckBox;
class QLabel;
class QPushButton;

// TFrmCadFilial: the shop's branches, the head office (code 1) kept from deletion and from
// changes to its names, inscription and address. Parametro "N" hides the own branch, Parametro2
// "S" applies the branch restriction of the settings. Callers pick a branch from it (FIL_COD,
// FIL_INF, FIL_RAZ of the current row).
// The registry button asks `consulta`, the state taxpayer registry of the NF-e component, which
// outlives the screen.
class TFrmCadFilial : public TFrmCadParceiro {
    Q_OBJECT
public:
    TFrmCadFilial(QWidget *aOwner, TFrmDM &dm, TParametro *parametro, NfeConsultaCadastro &consulta);
    TFrmCadFilial(QWidget *aOwner, TFrmDM &dm, NfeConsultaCadastro &consulta, bool modal = true,
                  const QString &paramer = QString(), const QString &paramer2 = QString());
    ~TFrmCadFilial() override;

    CadFilialRules &Regras() { return *m_regras; }

    QPushButton *BtnLogo = nullptr;
    QComboBox *DBCTributacao = nullptr;
    QCheckBox *DBCControlaMovimento = nullptr;
    TDBEdit *DBEEncerramento = nullptr, *DBERntrc = nullptr, *DBESuframa = nullptr;
    QWidget *PnlTributacao = nullptr;

    // The registry button: the state registry through the issuer's certificate, else the
    // federal registry screen.
    void ConsultaCadastroFilial();
    // The state inscription from the state registry screen, digits only; the phone's area code next.
    void ConsultaSintegraFilial();

protected:
    CadParceiroRules &regras() override { return *m_regras; }
    void saiInscricao() override;
    std::optional<RecusaParceiro> validaGravacao() override;
    QWidget *focoInclusao() const override;
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;

protected slots:
    void BtnAlteraClick() override;
    void BtnExcluiClick() override;
    void BtnLogoClick();

private:
    void inicia();
    void estadoLogo();
    int filialPropria() const;
    QString propriedade(const char *campo) const;
    std::unique_ptr<CadFilialRules> m_regras;
    NfeConsultaCadastro &m_consulta;
};

// TFrmCadFilialLogo ("Logomarca"): the logo picture of one branch, kept in FIL_LGM.
class TFrmCadFilialLogo : public QDialog {
    Q_OBJECT
public:
    TFrmCadFilialLogo(QWidget *parent, TFrmDM &dm, int filial);

    QPushButton *BtnInclui = nullptr;
    QPushButton *BtnExclui = nullptr;
    QPushButton *BtnCancela = nullptr;
    QLabel *ImgLogo = nullptr;

    // The file chooser of F2; a test replaces it.
    std::function<QString(QWidget *)> EscolheArquivo;

    bool TemLogo() const { return !m_logo.isEmpty(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void BtnIncluiClick();
    void BtnExcluiClick();

private:
    TFrmDM &m_dm;
    void le();
    void mostra();
    bool grava(const QByteArray &logo);
    int m_filial = 0;
    QByteArray m_logo;
};

// The opener's factory of "TFrmCadFilial", its screens asking `consulta`, which outlives them.
void RegistraTelaCadFilial(TFrmDM &dm, NfeConsultaCadastro &consulta);
