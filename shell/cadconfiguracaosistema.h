// The appearance screen: the background of the main frame's tile area for this user.
#pragma once

#include <shell/principal_rules.h>

#include <QtWidgets/QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TFrmPrincipalPAF;

// TFrmCadConfiguracaoSistema ("Configuração do sistema"): opened modally by the main frame;
// "Aplicar" shows a choice on the running frame, "F8-Confirma" stores it in
// ConfiguracaoSistema.ini, "Cancela" closes without storing.
class TFrmCadConfiguracaoSistema : public QDialog {
    Q_OBJECT
public:
    // `arquivo`: the ConfiguracaoSistema.ini the choice is read from and stored in.
    TFrmCadConfiguracaoSistema(TFrmPrincipalPAF *principal, const QString &arquivo, QWidget *parent = nullptr);

    ConfiguracaoFundo escolha() const;
    void BtnAplicaClick();
    void BtnConfirmaClick();
    QPushButton *BtnAplica = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void carrega(const ConfiguracaoFundo &c);
    void RgtipoClick();
    void marcaAlterado();

    TFrmPrincipalPAF *m_principal;
    QString m_arquivo;
    QButtonGroup *RgTipo = nullptr;
    QGroupBox *GrpImagem = nullptr;
    QLineEdit *FnePathImagemExterna = nullptr;
    QPushButton *PnlFundoImagemExterna = nullptr;
    QCheckBox *CBProporcional = nullptr;
    QCheckBox *CBStrech = nullptr;
    QCheckBox *CBCenter = nullptr;
    int m_cor = 0;
    bool m_carregando = false;
};
