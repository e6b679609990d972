// The remote authorization request dialog: an employee asks, a manager elsewhere answers on the
// cloud hub, the dialog polls until the answer arrives.
#pragma once

#include <access/solicitaautorizacao_rules.h>

#include <widgets/libformzelto.h>

#include <QtCore/QTimer>

class FbDatabase;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TParametro;

// TFrmSolicitaAutorizacao: "Solicitação de autorização". Ends with OK once released, mrFechado
// after a refusal ("OK"), Cancel from typing or waiting ("Cancela" after "Deseja cancelar?").
// The poll interval comes from the services (5000 ms by the installation's default).
class TFrmSolicitaAutorizacao : public TFrmlibFormZelto {
    Q_OBJECT
public:
    TFrmSolicitaAutorizacao(QWidget *aOwner, TParametro *parametro, FbDatabase &db,
                            SolicitaAutorizacaoServicos servicos);

    TSolicitaAutorizacaoRules &Rules() { return m_rules; }
    int mProtocolo() const { return m_rules.mProtocolo; }
    QString mRetorno() const { return m_rules.mRetorno; }

    QPlainTextEdit *MemMensagem;
    QLineEdit *EdtOperador;
    QPushButton *BtnOperador;
    QLabel *PnlOperador;
    QLineEdit *EdtSenha;
    QPlainTextEdit *MemAdicional;
    QLabel *LblStatus;
    QLabel *LblStatus1;
    QPlainTextEdit *MemResposta;
    QPushButton *BtnCancela;
    QPushButton *BtnConfirma;
    QPushButton *BtnOk;
    QWidget *PnlFuncionario;
    QTimer Timer;

public slots:
    void EdtOperadorExit();
    void BtnOperadorClick();
    void BtnConfirmaClick();
    void BtnCancelaClick();
    void BtnOkClick();
    void TimerTimer();

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostraEstado();

    TSolicitaAutorizacaoRules m_rules;
    bool m_fechando = false;
};

// Upper-case typing in a line edit (the password and code edits of these dialogs).
void maiusculas(QLineEdit *edit);
