/*
 * Works out what a loyalty card can do for a sale: earn points on it or pay part of it. Mostra or
 * SaiCartao reads the balance into m_saldo, escolhaPadrao picks a choice, and recalcula turns that
 * choice into m_acumular or m_utilizar. The balance must be read before a choice is made, since
 * UtilizarHabilitado depends on it. Confirma then checks that a choice stands.
 */
#include <payment/movvendapagtocartaofidelidade_rules.h>

#include <core/clientdataset.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>

TMovVendaPagtoCartaoFidelidadeRules::TMovVendaPagtoCartaoFidelidadeRules(FbDatabase &db,
                                                                         const TClientDataSet &propriedade,
                                                                         const QString &tipo, const QString &inscricao,
                                                                         int cartao, const Currency &maximo,
                                                                         const Currency &utilizado)
    : m_db(db), m_prop(propriedade), m_tipo(tipo.trimmed()), m_inscricao(inscricao.trimmed()), m_cartao(cartao),
      m_maximo(maximo), m_utilizado(utilizado)
{
}

// The settings carry their database defaults when the row leaves them out.
Currency TMovVendaPagtoCartaoFidelidadeRules::moedaPropriedade(const char *campo, const Currency &padrao) const
{
    // The default covers a missing field and a null one; a stored zero is kept as zero.
    const QVariant v = Propriedades(m_prop).valor(QLatin1String(campo));
    return v.isValid() && !v.isNull() ? Currency::fromVariant(v) : padrao;
}

bool TMovVendaPagtoCartaoFidelidadeRules::AcumularHabilitado() const
{
    // Both limits are strict. With the default of 100, a sale of 100.00 earns nothing and 100.01
    // does. PRS_TPD opens a second range below its own value, which stays empty for ordinary sales
    // while it defaults to zero.
    const Currency s = Venda();
    return m_cartao > 0
        && (s > moedaPropriedade("PRS_TPV", Currency(100)) || s < moedaPropriedade("PRS_TPD", Currency()));
}

void TMovVendaPagtoCartaoFidelidadeRules::leSaldo()
{
    // Cleared first, so a card number of zero or a card without a row leaves no balance from the
    // card before.
    m_saldo = Currency();
    if (m_cartao <= 0)
        return;
    FbStatement st(m_db.readTransaction(), QStringLiteral("select CCF_DES from CLIENTECARTAOFIDELIDADE "
                                                          "where CCF_TIP = ? and CCF_INF = ? and CCF_NCF = ?"));
    st.setParam(0, m_tipo);
    st.setParam(1, m_inscricao);
    st.setParam(2, m_cartao);
    st.execute();
    if (st.next())
        m_saldo = Currency::fromVariant(st.value(0));
}

void TMovVendaPagtoCartaoFidelidadeRules::recalcula()
{
    m_acumular = Currency();
    m_utilizar = Currency();
    // A choice that is no longer enabled is dropped here, which lets callers set m_escolha freely
    // and call recalcula afterwards.
    if (m_escolha == Escolha::Acumular && !AcumularHabilitado())
        m_escolha = Escolha::Nenhuma;
    if (m_escolha == Escolha::Utilizar && !UtilizarHabilitado())
        m_escolha = Escolha::Nenhuma;
    // Points are a percentage of the whole sale: 250.00 at the default 3 gives 7.50. The amount to
    // use is the smaller of limit and balance: a limit of 99.99 takes 99.99 from a balance of
    // 150.00, but 40.00 from a balance of 40.00.
    if (m_escolha == Escolha::Acumular)
        m_acumular = (Venda() * moedaPropriedade("PRS_CFP", Currency(3)) / Currency(100)).roundTo(2);
    else if (m_escolha == Escolha::Utilizar)
        m_utilizar = m_maximo > Currency() && m_maximo <= m_saldo ? m_maximo : m_saldo;
}

// Accumulating wins when both are possible.
void TMovVendaPagtoCartaoFidelidadeRules::escolhaPadrao()
{
    if (AcumularHabilitado())
        m_escolha = Escolha::Acumular;
    else if (UtilizarHabilitado())
        m_escolha = Escolha::Utilizar;
    recalcula();
}

void TMovVendaPagtoCartaoFidelidadeRules::Mostra()
{
    leSaldo();
    recalcula();
    if (m_cartao > 0)
        escolhaPadrao();
}

Result<> TMovVendaPagtoCartaoFidelidadeRules::SaiCartao(int numero)
{
    if (numero < 0) {
        m_cartao = 0;
        return Failure(QStringLiteral("Número informado para o cartão é inválido, favor verificar!"));
    }
    if (numero == 0)
        return Failure(QStringLiteral("Favor informar o número do cartão!"));
    // The card must belong to the sale's customer. A refusal returns before m_cartao changes, so
    // the previous card and its amounts stay.
    FbStatement st(m_db.readTransaction(),
                   QStringLiteral("select count(*) from CLIENTE where CLI_TIP = ? and CLI_INF = ? and CLI_NCF = ?"));
    st.setParam(0, m_tipo);
    st.setParam(1, m_inscricao);
    st.setParam(2, numero);
    st.execute();
    if (!st.next() || st.value(0).toInt() == 0)
        return Failure(QStringLiteral("O número do cartão informado não pertence ao cliente!"));
    st.close();
    m_cartao = numero;
    leSaldo();
    recalcula();
    escolhaPadrao();
    return {};
}

void TMovVendaPagtoCartaoFidelidadeRules::CartaoZerado()
{
    m_cartao = 0;
    m_saldo = Currency();
    m_escolha = Escolha::Nenhuma;
    recalcula();
}

void TMovVendaPagtoCartaoFidelidadeRules::Escolhe(Escolha escolha)
{
    m_escolha = escolha;
    recalcula();
}

Result<> TMovVendaPagtoCartaoFidelidadeRules::SaiUtilizar(const Currency &valor)
{
    // Both sides are compared in cents, so a difference too small to show does not refuse the
    // amount.
    if (valor.roundTo(2) > m_saldo.roundTo(2))
        return Failure(QStringLiteral("O valor informado ultrapassou o saldo disponível!"));
    if (valor == Currency())
        return Failure(QStringLiteral("Favor informar o valor para ser utilizado!"));
    if (valor < Currency())
        return Failure(QStringLiteral("O valor informado não pode ser negativo, favor verificar!"));
    // Replaces the amount proposed by recalcula; the next recalcula proposes it afresh.
    m_utilizar = valor;
    return {};
}

Result<> TMovVendaPagtoCartaoFidelidadeRules::Confirma() const
{
    if (m_escolha == Escolha::Nenhuma)
        return Failure(
            QStringLiteral("Não possui saldo para utilizar ou valor da venda não acumula pontos, favor verificar!"));
    return {};
}
