// The manager changes the manager password, the setting PRS_GSGE of PROPRIEDADE.
#pragma once

#include <shell/trocasenha_rules.h>

#include <functional>

class FbTransaction;
class TClientDataSet;

// TTrocaSenhaGerenteRules: the rules of TFrmTrocaSenhaGerente on the program's write transaction
// and the loaded settings row, which `recarrega` reloads after the change. New passwords keep the
// one length of the manager passwords (8), the length every prompt compares. A missing PRS_GSGE
// row is created, so the change always takes effect. The password is never logged or shown;
// database errors roll back and reach the caller.
class TTrocaSenhaGerenteRules {
public:
    TTrocaSenhaGerenteRules(FbTransaction &transacao, const TClientDataSet &propriedade,
                            std::function<void()> recarrega);

    static ResultadoTrocaSenha SaiConfirmacao(const QString &nova, const QString &confirmacao)
    {
        return TTrocaSenhaRules::SaiConfirmacao(nova, confirmacao);
    }
    ResultadoTrocaSenha Grava(const QString &atual, const QString &nova, const QString &confirmacao);

private:
    FbTransaction &m_transacao;
    const TClientDataSet &m_propriedade;
    std::function<void()> m_recarrega;
};
