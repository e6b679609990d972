/*
 * Each entry point returns a ResultadoTrocaSenha and shows nothing itself, so the caller displays
 * the text and moves the focus. SaiVendedor and SaiConfirmacao serve fields as they are left.
 * Grava makes its own checks before writing, because a save can arrive without either of them
 * having run. Lookups are handed the transaction's database, while the update runs in the
 * transaction itself.
 */
#include <shell/trocasenha_rules.h>

#include <access/informaoperador_rules.h>

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

TTrocaSenhaRules::TTrocaSenhaRules(FbTransaction &transacao) : m_transacao(transacao) {}

ResultadoTrocaSenha TTrocaSenhaRules::SaiVendedor(const QString &codigo) const
{
    bool numero = false;
    // toInt clears numero for empty text, for "12a" and for numbers beyond int, so these get the
    // same refusal as an unknown code; " 10 " is read as 10.
    const int cod = codigo.trimmed().toInt(&numero);
    if (numero && Funcionarios::LocalizaVendedor(m_transacao.database(), cod, nullptr)) {
        ResultadoTrocaSenha r;
        r.ok = true;
        return r;
    }
    return ResultadoTrocaSenha::falha(QStringLiteral("Vendedor não Cadastrado!"), ResultadoTrocaSenha::Foco::Vendedor);
}

ResultadoTrocaSenha TTrocaSenhaRules::SaiConfirmacao(const QString &nova, const QString &confirmacao)
{
    if (confirmacao != nova)
        return ResultadoTrocaSenha::falha(QStringLiteral("Nova Senha Inválida! Favor Verificar!"), ResultadoTrocaSenha::Foco::NovaSenha);
    ResultadoTrocaSenha r;
    r.ok = true;
    return r;
}

ResultadoTrocaSenha TTrocaSenhaRules::Grava(const QString &codigo, const QString &atual, const QString &nova,
                                            const QString &confirmacao)
{
    bool numero = false;
    const int cod = codigo.trimmed().toInt(&numero);
    if (codigo.trimmed().isEmpty() || !numero)
        return ResultadoTrocaSenha::falha(QStringLiteral("Favor Informar o Vendedor!"), ResultadoTrocaSenha::Foco::Vendedor);
    if (!Funcionarios::SenhaAtualConfere(m_transacao.database(), cod, atual))
        return ResultadoTrocaSenha::falha(QStringLiteral("Senha Inválida! Favor Verificar!"), ResultadoTrocaSenha::Foco::SenhaAtual);
    // Applies only when both are empty; one empty and one filled falls through to the mismatch
    // refusal below.
    if (nova.isEmpty() && confirmacao.isEmpty())
        return ResultadoTrocaSenha::falha(QStringLiteral("Favor Informar a Nova Senha!"), ResultadoTrocaSenha::Foco::NovaSenha);
    // Leaving the confirmation already refuses this; a save by F8 from another field must too.
    if (nova != confirmacao)
        return ResultadoTrocaSenha::falha(QStringLiteral("Nova Senha Inválida! Favor Verificar!"), ResultadoTrocaSenha::Foco::NovaSenha);

    // The transaction is shared with other work, so anything uncommitted in it is discarded first;
    // the commit below then covers this update alone.
    if (m_transacao.isActive())
        m_transacao.rollback();
    TransactionGuard guarda(m_transacao);
    FbStatement st(guarda.transaction(),
                   QStringLiteral("update FUNCIONARIO set FUN_SEN = :FUN_SEN where FUN_COD = :FUN_COD"));
    st.setParam(QStringLiteral("FUN_SEN"), confirmacao);
    st.setParam(QStringLiteral("FUN_COD"), cod);
    st.execute();
    // No row matches if the code is gone by the time of the update; returning here skips the
    // commit, so nothing is kept.
    if (st.rowsAffected() != 1)
        return ResultadoTrocaSenha::falha(QStringLiteral("Vendedor não Cadastrado!"), ResultadoTrocaSenha::Foco::Vendedor);
    guarda.commit();
    ResultadoTrocaSenha r;
    r.ok = true;
    r.mensagem = QStringLiteral("Nova Senha Atualizada com Sucesso.");
    return r;
}
