// The operator dialog: who releases an operation, by employee code and password (or by the
// password alone, where the installation says so).
#pragma once

#include <access/informaoperador_rules.h>

#include <framework/relatorio.h>

class QLabel;
class QLineEdit;
class QPushButton;
class TFrmDM;

// TFrmInformaOperador: "Informa operador". OK when an employee was identified: the caller reads
// the code from EdtOperador and the name from PnlOperador. Paramer not empty lets any active
// employee identify; empty, salespeople only. Paramer2 is not used. The data module's open till
// proposes its operator.
class TFrmInformaOperador : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmInformaOperador(QWidget *aOwner, TFrmDM &dm, const QString &Paramer, const QString &Paramer2 = QString(),
                        bool porSenha = identificaOperadorPorSenha());

    QWidget *PnlInformaOperador;
    QLineEdit *EdtOperador;
    QPushButton *BtnOperador;
    QLabel *PnlOperador;
    QLineEdit *EdtSenha;
    QPushButton *BtnGrava1;
    QPushButton *BtnCancela1;

    const TInformaOperadorRules &Rules() const { return m_rules; }

public slots:
    void EdtOperadorExit();
    void BtnOperadorClick();
    void BtnGrava1Click();
    void BtnCancela1Click();

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;

private:
    TFrmDM &m_dm;
    TInformaOperadorRules m_rules;
};
