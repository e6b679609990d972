/*
 * Checks the manager password change against the settings row already in memory, then writes it to
 * PROPRIEDADE and reloads that row. Refusals come back as results before the transaction is
 * touched. The order of commit first and reload second matters, because the next check compares
 * with the reloaded row.
 */
#include <shell/trocasenhagerente_rules.h>

#include <access/senhagerenteautorizacao_rules.h>

#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/transactionguard.h>

TTrocaSenhaGerenteRules::TTrocaSenhaGerenteRules(FbTransaction &transacao, const TClientDataSet &propriedade,
                                                 std::function<void()> recarrega)
    : m_transacao(transacao), m_propriedade(propriedade), m_recarrega(std::move(recarrega))
{
}

ResultadoTrocaSenha TTrocaSenhaGerenteRules::Grava(const QString &atual, const QString &nova,
                                                   const QString &confirmacao)
{
    // Stored and typed passwords both pass through armazenada, so they are compared in the same
    // form.
    const QString carregada = SenhaGerente::armazenada(Propriedades(m_propriedade).texto(QStringLiteral("PRS_GSGE")));
    if (SenhaGerente::armazenada(atual) != carregada)
        return ResultadoTrocaSenha::falha(QStringLiteral("Senha Inválida! Favor Verificar!"), ResultadoTrocaSenha::Foco::SenhaAtual);
    if (nova.isEmpty() && confirmacao.isEmpty())
        return ResultadoTrocaSenha::falha(QStringLiteral("Favor Informar a Nova Senha!"), ResultadoTrocaSenha::Foco::NovaSenha);
    // Length is measured after trimming because the trimmed text is what gets written; eight
    // characters plus a trailing blank still pass.
    if (nova != confirmacao || confirmacao.trimmed().size() > SenhaGerente::Tamanho)
        return ResultadoTrocaSenha::falha(QStringLiteral("Nova Senha Inválida! Favor Verificar!"), ResultadoTrocaSenha::Foco::NovaSenha);

    // Drops uncommitted work left in the shared transaction, so it is not committed along with the
    // password.
    if (m_transacao.isActive())
        m_transacao.rollback();
    TransactionGuard guarda(m_transacao);
    {
        // The inner block destroys the statements before the commit.
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update PROPRIEDADE   set PRP_STR = :PRP_STR where PRP_COD = :PRP_COD "));
        st.setParam(QStringLiteral("PRP_STR"), confirmacao.trimmed());
        st.setParam(QStringLiteral("PRP_COD"), QStringLiteral("PRS_GSGE"));
        st.execute();
        // No row was updated, so the setting does not exist yet; the insert shares the guard and
        // is committed with it.
        if (st.rowsAffected() == 0) {
            FbStatement insere(guarda.transaction(), QStringLiteral(
                "insert into PROPRIEDADE (PRP_COD, PRP_TIP, PRP_DES, PRP_STR) values (:PRP_COD, 'S', :PRP_DES, :PRP_STR)"));
            insere.setParam(QStringLiteral("PRP_COD"), QStringLiteral("PRS_GSGE"));
            insere.setParam(QStringLiteral("PRP_DES"), QStringLiteral("SENHA DO GERENTE"));
            insere.setParam(QStringLiteral("PRP_STR"), confirmacao.trimmed());
            insere.execute();
        }
    }
    guarda.commit();
    m_recarrega();
    ResultadoTrocaSenha r;
    r.ok = true;
    r.mensagem = QStringLiteral("Nova Senha Atualizada com Sucesso.");
    return r;
}
