// The due posts of a stored sale's balance services.
#include <sale/repostagemsaldos.h>

#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <core/transactionguard.h>
#include <platform/pdverror.h>
#include <sale/movvenda_fechamento.h>

#include <QtCore/QDebug>

TRepostagemSaldos::TRepostagemSaldos(FbDatabase &db, QList<ServicoSaldoVenda *> servicos)
    : m_db(db), m_servicos(std::move(servicos))
{
}

int TRepostagemSaldos::Executa()
{
    int postadas = 0;
    for (ServicoSaldoVenda *s : std::as_const(m_servicos)) {
        if (!s)
            continue;
        for (const OperacoesExternas::Operacao &o : OperacoesExternas::Lista(m_db, QStringLiteral("D"), s->Servico())) {
            if (!OperacoesExternas::VendaGravada(m_db, o.movimento)) {
                qWarning().noquote() << "Venda" << o.movimento << "cancelada antes do lançamento de" << o.servico;
                OperacoesExternas::Desfaz(m_db, o.servico, o.identificador);
                continue;
            }
            try {
                s->PostaPedido(o.movimento, o.dados);
            } catch (const std::exception &e) {
                qWarning().noquote() << "Venda" << o.movimento << ": lançamento de" << o.servico
                                     << "ainda não aceito:" << errorText(e);
                continue;
            }
            OperacoesExternas::Conclui(m_db, o.servico, o.identificador);
            ++postadas;
            qWarning().noquote() << "Venda" << o.movimento << ": lançamento de" << o.servico << "refeito";
            // The platform's authentication is what a later cancel of the sale reverses.
            const ServicoSaldoVenda::TRetornoPost r = s->Retorno();
            if (r.respondeu && r.erro.isEmpty() && !r.autenticacao.isEmpty()) {
                TransactionGuard g(m_db);
                FbStatement st(g.transaction(), QStringLiteral("update MOVIMENTO set MOV_ATC = ? where MOV_COD = ?"));
                st.setParam(0, r.autenticacao.left(40));
                st.setParam(1, o.movimento);
                st.execute();
                g.commit();
            }
        }
    }
    return postadas;
}
