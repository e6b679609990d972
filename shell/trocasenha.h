// The salesperson's own password change, and the manager password change.
#pragma once

#include <shell/trocasenha_rules.h>

#include <framework/relatorio.h>

#include <memory>

class FbTransaction;
class TFrmDM;
class QLineEdit;
class TTrocaSenhaGerenteRules;

// TFrmTrocaSenha: "Troca de senha". Closes itself after a successful change.
class TFrmTrocaSenha : public TFrmRelatorio {
    Q_OBJECT
public:
    // The change is written in the module's write transaction.
    TFrmTrocaSenha(QWidget *aOwner, TFrmDM &dm);

    QLineEdit *EdtVendedor;
    QLineEdit *EdtSenha;
    QLineEdit *EdtNova;
    QLineEdit *EdtConfirma;

public slots:
    void EdtVendedorExit();
    void EdtConfirmaExit();

protected:
    void FormShow() override;

protected slots:
    void BtnGravaClick() override;

private:
    void foca(ResultadoTrocaSenha::Foco foco);
    TTrocaSenhaRules m_rules;
};

// Makes "TFrmTrocaSenha" known to the screen opener, on the data module's write transaction: a
// manager (pUsuariogerente) with PRS_OFF 'S' gets TFrmTrocaSenhaGerente instead; call once at start.
void RegistraTelaTrocaSenha(TFrmDM &dm);
