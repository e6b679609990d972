// The manager-password dialog of the authorization gate, and the gate's program dialogs.
#pragma once

#include <access/senhagerenteautorizacao_rules.h>

#include <framework/relatorio.h>

class FbDatabase;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TParametro;

// TFrmSenhaGerenteAutorizacao: "Senha de gerente". OK with a valid manager password, or after a
// remote authorization asked from "Solicita autorização" (mProtocolo and mRetorno then hold its
// answer); "Senha Inválida!" otherwise. F8 does nothing here. The password is never kept.
class TFrmSenhaGerenteAutorizacao : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmSenhaGerenteAutorizacao(QWidget *aOwner, TParametro *parametro, FbDatabase &db);

    int mTipo = 0;
    QString mDescricao;
    int mFuncionario = 0;
    QString mResumoVenda;
    QString mDescricaoJson;
    int mProtocolo = 0;
    QString mRetorno;

    QPlainTextEdit *MemMensagem;
    QLineEdit *Edit;
    QPushButton *BtnAutorizacao;

    // The height for the lines of the description: 109, 122 or 135.
    static int AlturaPara(const QString &descricao);

public slots:
    void BtnAutorizacaoClick();

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormKeyPress(QKeyEvent *event) override;

protected slots:
    void BtnGravaClick() override;

private:
    FbDatabase &m_db;
};
