/*
 * Builds the gift-card and cashback services over one shared client each, and works out how much
 * cashback a customer can still redeem. CarregaSaldo leaves its answer in m_saldo, which
 * SaldoViruda hands out until the next call.
 */
#include "servicossaldo.h"

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/operacoesexternas.h>
#include <core/sistema.h>

namespace {

CashbackConfig comPastaLog(const TSistema &sistema, CashbackConfig config)
{
    if (config.pastaLog.isEmpty())
        config.pastaLog = sistema.GetPathUserSistemaLog() + QStringLiteral("LogViruda/");
    return config;
}

}  // namespace

// Members are built in the header's declaration order, so m_nuvem and m_controller must stay
// declared before the services that dereference them here.
TServicosSaldo::TServicosSaldo(TFrmDM &dm, CashbackConfig config, dodedadorezevSoap *nuvem)
    : m_dm(dm), m_nuvem(std::make_unique<TCartaoPresenteNuvem>(nuvem ? nuvem : dm.WebService())),
      m_controller(std::make_unique<TControllerCashbackViruda>(dm.Conexao(), comPastaLog(dm.Sistema(), std::move(config)))),
      m_cartaoVenda(std::make_unique<ServicoCartaoPresenteVenda>(dm, *m_nuvem)),
      m_cashbackVenda(std::make_unique<ServicoCashbackVenda>(dm, *m_controller)),
      m_cartaoCancela(std::make_unique<GiftCardServiceNuvem>(*m_nuvem)),
      m_cashbackCancela(std::make_unique<CashbackServiceViruda>(dm.Conexao(), *m_controller))
{
}

TServicosSaldo::~TServicosSaldo() = default;

std::optional<TVORetornoSaldoViruda> TServicosSaldo::CarregaSaldo(const QString &inscricao, int movimento)
{
    // Cleared first, so an early return or an exception cannot leave another customer's balance
    // behind.
    m_saldo.reset();
    const int programa = Propriedades(m_dm.QryPropriedade()).inteiro(QStringLiteral("PRS_PCSB"));
    if (programa <= 0 || inscricao.trimmed().isEmpty())
        return m_saldo;
    if (!TDAOCashbackViruda(m_dm.Conexao()).VerificaPlataforma(programa))
        return m_saldo;
    TVORetornoSaldoViruda r = m_controller->Saldo(programa, inscricao);
    if (r.Sucesso) {
        // The platform counts only what was posted to it: what the shop's sales still hold of the
        // balance is not the customer's to redeem again.
        FbTransaction tr(m_dm.Conexao());
        // With 50.00 at the platform and 20.00 held by other sales, 30.00 remains. The sale in
        // movimento is left out, so its own hold does not reduce its balance.
        r.SaldoCliente =
            r.SaldoCliente - ReservasSaldo::Outras(tr, OperacoesExternas::kCashback, inscricao.trimmed(), movimento);
        tr.rollback();
        m_saldo = r;
    } else if (!r.Erro.isEmpty())
        qWarning().noquote() << "Cashback: saldo do cliente não consultado:" << r.Erro;
    return m_saldo;
}
