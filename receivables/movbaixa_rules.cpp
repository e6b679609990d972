/*
 * Works out how a receivables amount is split between cash, cheques, manual cards and TEF cards.
 * The constructor starts with everything in cash; Cheques and Cartoes then record what their forms
 * returned and call Redistribui to shrink the cash share. Confirma checks the resulting sums last
 * and folds the TEF amount into the card amount.
 */
#include <receivables/movbaixa_rules.h>

#include <payment/movvendapagtomulticartao_rules.h>

TMovBaixaRules::TMovBaixaRules(const Currency &total, const QString &cliente, bool arredondaPrimeiras,
                               const QDate &hoje)
    : m_total(total), m_arredonda(arredondaPrimeiras), m_hoje(hoje)
{
    // By default the whole amount is paid in cash.
    CEDinheiro = total;
    // The prefix takes 11 of the 40 characters, so at most 29 of the customer's name remain.
    m_historico = (QStringLiteral("REC. CRED. ") + cliente).left(40);
}

Currency TMovBaixaRules::CEFaltaPagto() const
{
    const Currency falta = m_total - CEPagemento();
    return falta < Currency() ? Currency() : falta;
}

// With 80,00 due and 100,00 in cash this gives 20,00, and DinheiroRecebido then keeps 80,00. A
// negative total gives no change.
Currency TMovBaixaRules::CETroco() const
{
    if (m_total < Currency())
        return Currency();
    return CEPagemento() - m_total;
}

void TMovBaixaRules::Redistribui()
{
    // Of 100,00 with 30,00 in cheques and 50,00 in cards, 20,00 stays in cash; cheques of 120,00
    // leave cash at zero and CETroco at 20,00.
    const Currency resto = (m_total - (CECartaoTEF + CECheque + CECartao)).roundTo(2);
    CEDinheiro = resto > Currency() ? resto : Currency();
}

void TMovBaixaRules::Cheques(const Currency &total)
{
    CECheque = total;
    Redistribui();
}

Result<> TMovBaixaRules::PodeCartao() const
{
    // The second test lets F7 reopen after manual cards have already covered the total.
    if (CEFaltaPagto().isZero() && CECartao.isZero())
        return Failure(QStringLiteral("Saldo a pagar já atingiu o valor! Favor Verificar!"));
    return {};
}

bool TMovBaixaRules::CartoesValem() const
{
    Currency soma;
    for (const ParcelaCartaoBaixa &p : m_parcelas)
        soma += p.CRT_VLR;
    return soma.roundTo(2) == ValorCartao().roundTo(2);
}

QList<ParcelaCartaoBaixa> TMovBaixaRules::Parcelas(const LinhaCartaoBaixa &l) const
{
    QList<ParcelaCartaoBaixa> r;
    const int n = qMax(1, l.parcelas);
    const Currency parte = divideCentavos(l.valor, n, m_arredonda);
    // For 100,00 in 3 truncated shares, parte is 33,33 and resto 100,00 - 99,99 + 33,33 = 33,34,
    // so the instalments add up to the line's exact value.
    const Currency resto = l.valor - parte * n + parte;
    for (int k = 1; k <= n; ++k) {
        ParcelaCartaoBaixa p;
        p.CRT_PAR = k;
        p.CRT_TPAR = n;
        p.CRT_RED = l.rede;
        p.CRT_BAN = l.bandeira;
        p.CRT_TRS = l.transacao;
        p.VALOR = l.valor;
        if (l.transacao >= 1 && l.transacao <= 6)
            p.CRT_DVE = TMovVendaPagtoMultiCartaoRules::Vencimento(l.transacao, k, m_hoje);
        // Rounded shares put the remainder on the last instalment, truncated ones on the first.
        const bool comResto = m_arredonda ? k == n : k == 1;
        p.CRT_VLR = comResto ? resto : parte;
        r << p;
    }
    return r;
}

void TMovBaixaRules::Cartoes(bool ok, const QList<LinhaCartaoBaixa> &linhas, const QList<ParcelaCartaoBaixa> &tef)
{
    m_parcelas.clear();
    if (ok) {
        Currency manual;
        bool algum = false;
        for (const LinhaCartaoBaixa &l : linhas) {
            // A POS line keeps the NSU typed from its receipt: only the TEF lines come back charged.
            if (l.tef)
                continue;
            for (const ParcelaCartaoBaixa &p : Parcelas(l)) {
                manual += p.CRT_VLR;
                m_parcelas << p;
            }
            algum = true;
        }
        if (algum)
            CECartao = manual;
    } else {
        // Giving up the form drops the manual cards, yet the TEF instalments below are still added
        // because they were already charged.
        CECartao = Currency();
    }
    Currency totalTef;
    for (ParcelaCartaoBaixa p : tef) {
        p.tef = true;
        totalTef += p.CRT_VLR;
        m_parcelas << p;
    }
    if (!tef.isEmpty()) {
        CECartaoTEF = totalTef;
        m_temTef = true;
    }
    Redistribui();
}

Result<> TMovBaixaRules::Confirma(int chequesNoFormulario, const std::function<bool()> &identificaOperador)
{
    if (m_total.roundTo(2) > CEPagemento().roundTo(2))
        return Failure(QStringLiteral("Valor Informado para o Pagamento é Inferior ao Total da Baixa!"));
    if (CECheque.isZero() && chequesNoFormulario > 0)
        return Failure(QStringLiteral("Valor Informado para o Cheque incorreto! Favor Verificar!"));
    if (identificaOperador && !identificaOperador())
        return Failure(QString());
    if (CECartaoTEF > Currency())
        CECartao += CECartaoTEF;
    // Set together with the sum above, so CEPagemento stays the same: 40,00 manual plus 60,00 TEF
    // becomes 100,00 in CECartao, with CECartaoTEF no longer added.
    m_confirmado = true;
    return {};
}
