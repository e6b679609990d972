/*
 * Forwards the sale look-up's requests to the gate, the data module's rules and the coupon
 * cancellation, all on the data module's own connection and transaction.
 */
#include "servicospesvenda.h"

#include <access/senhagerenteautorizacao_rules.h>
#include <core/check.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/messages.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <fiscal/ecf/registrocaixa.h>
#include <fiscal/paf/dm_arquivoauxiliar.h>

bool ServicosPesVenda::autorizaVenda(const QString &titulo, const QString &tipo)
{
    return m_autorizacao.AutorizaVenda(m_dm.Conexao(), titulo, tipo);
}

bool ServicosPesVenda::validaCaixa(const QDate &data)
{
    // The user flags are read at each call, so the check judges the user of the moment and not the
    // one present when this service was built.
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    RegistroCaixaPaf registro(m_dm);
    return DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario, registro).ValidaCaixaMovimento(m_dm.CDSCaixa(), true, data);
}

bool ServicosPesVenda::estornaVenda(const PesVendaEstorno &estorno)
{
    // The fiscal services give the module its printer and auxiliary file before any screen opens.
    PDV_CHECK(m_dm.ECF() && m_dm.pArquivoAuxiliar(), return false);
    CouponCancellation cancelamento(m_dm.writeTransaction(), *m_dm.ECF(), m_dm.QryPropriedade(),
                                    m_dm.pArquivoAuxiliar()->NumeroSerie20(), m_cancelamento);
    try {
        return cancelamento.CancelaMovimento(estorno.motivo, estorno.movCod, estorno.funcionario);
    } catch (const ECancelaMovimento &) {
        // ECancelaMovimento alone becomes a message and a false result; an exception of another
        // type goes on to the caller.
        Messages::caughtError();
        return false;
    }
}
