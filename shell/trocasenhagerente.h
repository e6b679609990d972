// The manager password change.
#pragma once

#include <shell/trocasenhagerente_rules.h>

#include <framework/relatorio.h>

class FbTransaction;
class TFrmDM;
class QLineEdit;
class TClientDataSet;

// TFrmTrocaSenhaGerente: "Troca de senha gerente". After the change the data module's settings
// row is reloaded and the screen closes.
class TFrmTrocaSenhaGerente : public TFrmRelatorio {
    Q_OBJECT
public:
    // The module's write transaction, settings row and reload.
    TFrmTrocaSenhaGerente(QWidget *aOwner, TFrmDM &dm);
    TFrmTrocaSenhaGerente(QWidget *aOwner, FbTransaction &transacao, const TClientDataSet &propriedade,
                          std::function<void()> recarrega);

    QLineEdit *EdtSenha;
    QLineEdit *EdtNova;
    QLineEdit *EdtConfirma;

public slots:
    void EdtConfirmaExit();

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    void monta();
    TTrocaSenhaGerenteRules m_rules;
};
