// A salesperson changes the password kept in FUNCIONARIO.FUN_SEN.
#pragma once

#include <QtCore/QString>

class FbTransaction;

// What a save or a check ended with, and where the focus goes after its message.
struct ResultadoTrocaSenha {
    enum class Foco { Nenhum, Vendedor, SenhaAtual, NovaSenha, Confirmacao };
    bool ok = false;
    QString mensagem;
    Foco foco = Foco::Nenhum;
    // A refusal: the text shown and the field the focus goes back to.
    static ResultadoTrocaSenha falha(const QString &mensagem, Foco foco)
    {
        ResultadoTrocaSenha r;
        r.mensagem = mensagem;
        r.foco = foco;
        return r;
    }
};

// TTrocaSenhaRules: the rules of TFrmTrocaSenha on the program's write transaction. The
// password travels only as a statement parameter and is never logged or shown. Database errors
// roll the change back and reach the caller.
class TTrocaSenhaRules {
public:
    explicit TTrocaSenhaRules(FbTransaction &transacao);

    // Leaving the code: "Vendedor não Cadastrado!" unless a salesperson has it.
    ResultadoTrocaSenha SaiVendedor(const QString &codigo) const;
    // Leaving the confirmation: "Nova Senha Inválida! Favor Verificar!" when it differs.
    static ResultadoTrocaSenha SaiConfirmacao(const QString &nova, const QString &confirmacao);
    // Save: the checks in order, then FUN_SEN = the confirmation and "Nova Senha Atualizada com
    // Sucesso.".
    ResultadoTrocaSenha Grava(const QString &codigo, const QString &atual, const QString &nova,
                              const QString &confirmacao);

private:
    FbTransaction &m_transacao;
};
