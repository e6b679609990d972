// The due posts of a stored sale's balance services.
#include <sale/repostagemsaldos.h>

#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <core/transactionguard.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <platform/pdverror.h>
#include <sale/movvenda_fechamento.h>

#include <QtCore/QDebug>
#include <QtCore/QLocale>

// The services are held as plain pointers and never deleted here, and the connection is kept by
// reference, so both must outlive this object. A null service in the list is allowed; Executa
// skips it.
TRepostagemSaldos::TRepostagemSaldos(FbDatabase &db, QList<ServicoSaldoVenda *> servicos)
    : m_db(db), m_servicos(std::move(servicos))
{
}

// Takes the services one by one, and one post that fails does not stop the next. The result counts
// reversals and sale posts together: one reversal taken, one post taken and one refused give 2,
// with one line in Recusados.
int TRepostagemSaldos::Executa()
{
    // Both lists describe one run only; without this, each repeated run would show the cashier the
    // old lines again.
    m_recusados.clear();
    m_pendentes.clear();
    int postadas = 0;
    for (ServicoSaldoVenda *s : std::as_const(m_servicos)) {
        if (!s)
            continue;
        // Reversals of the service go ahead of its sale posts and add to the same two lists, which
        // is why estornos does not clear them.
        postadas += estornos(*s);
        for (const OperacoesExternas::Operacao &o : OperacoesExternas::Lista(m_db, QStringLiteral("D"), s->Servico())) {
            // Asked before the post, so that no balance is taken for a sale that is no longer
            // stored. Such an operation is neither counted nor listed for the cashier.
            if (!OperacoesExternas::VendaGravada(m_db, o.movimento)) {
                qWarning().noquote() << "Venda" << o.movimento << "cancelada antes do lançamento de" << o.servico;
                OperacoesExternas::Desfaz(m_db, o.servico, o.identificador);
                continue;
            }
            try {
                s->PostaPedido(o.movimento, o.dados);
            } catch (const ELancamentoRecusado &e) {
                // The sale is stored with money the service will not take: the customer has not paid
                // that part, and only the cashier can settle it.
                qWarning().noquote() << "Venda" << o.movimento << ": lançamento de" << o.servico
                                     << "recusado:" << e.message();
                // Any service other than kCashback is worded as a gift card. The amount is in
                // Brazilian format, so 1234.5 reads "1.234,50".
                m_recusados
                    << QStringLiteral("Venda %1: %2 de R$ %3 recusado: %4 O cliente não pagou este valor: "
                                      "cancele a venda e faça-a novamente.")
                           .arg(o.movimento)
                           .arg(o.servico == OperacoesExternas::kCashback ? QStringLiteral("cashback")
                                                                          : QStringLiteral("cartão presente"))
                           .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(o.valor.toDouble(), 'f', 2))
                           .arg(e.message());
                continue;
            } catch (const std::exception &e) {
                // An unanswered sale post goes to the log alone; m_pendentes is kept for
                // reversals.
                qWarning().noquote() << "Venda" << o.movimento << ": lançamento de" << o.servico
                                     << "ainda não aceito:" << errorText(e);
                continue;
            }
            // Reached only when PostaPedido returned without throwing. Both handlers above skip
            // it, which is what keeps a failed operation due for the next run.
            OperacoesExternas::Conclui(m_db, o.servico, o.identificador);
            ++postadas;
            qWarning().noquote() << "Venda" << o.movimento << ": lançamento de" << o.servico << "refeito";
            // The platform's authentication is what a later cancel of the sale reverses.
            const ServicoSaldoVenda::TRetornoPost r = s->Retorno();
            // A reply that carries an error or no authentication leaves MOV_ATC as it was.
            if (r.respondeu && r.erro.isEmpty() && !r.autenticacao.isEmpty()) {
                TransactionGuard g(m_db);
                FbStatement st(g.transaction(), QStringLiteral("update MOVIMENTO set MOV_ATC = ? where MOV_COD = ?"));
                // Only the first 40 characters are stored.
                st.setParam(0, r.autenticacao.left(40));
                st.setParam(1, o.movimento);
                st.execute();
                g.commit();
            }
        }
    }
    return postadas;
}

// Sends the due reversals of one service and returns how many were taken. There is no VendaGravada
// check as in Executa, because here the sale is expected to be cancelled.
int TRepostagemSaldos::estornos(ServicoSaldoVenda &s)
{
    const QString servico = s.ServicoEstorno();
    // An empty name means the service has no reversals to send.
    if (servico.isEmpty())
        return 0;
    int postados = 0;
    // Owed only from the commit that cancelled the sale: a cancel never turns back, so each is
    // sent until the service takes it, under the key it was first sent with.
    for (const OperacoesExternas::Operacao &o : OperacoesExternas::Lista(m_db, QStringLiteral("D"), servico)) {
        // Read before the post because both handlers need it to word their notice.
        const TMovimentoCartaoPresente m = MovimentoCartaoPresente(o.dados);
        try {
            s.PostaPedido(o.movimento, o.dados);
        } catch (const ELancamentoRecusado &e) {
            qWarning().noquote() << "Venda" << o.movimento << ": estorno de" << o.servico << "recusado:" << e.message();
            m_recusados << AvisoEstornoCartaoPresente(o.movimento, m, e.message(), true);
            continue;
        } catch (const std::exception &e) {
            qWarning().noquote() << "Venda" << o.movimento << ": estorno de" << o.servico
                                 << "ainda não aceito:" << errorText(e);
            // The last argument tells an unanswered reversal (false) from a refused one (true),
            // and each kind has its own list.
            m_pendentes << AvisoEstornoCartaoPresente(o.movimento, m, errorText(e), false);
            continue;
        }
        OperacoesExternas::Conclui(m_db, o.servico, o.identificador);
        ++postados;
        qWarning().noquote() << "Venda" << o.movimento << ": estorno de" << o.servico << "refeito";
    }
    return postados;
}
