/*
 * Keeps which open cheques are picked for write-off and turns the picks into an SQL condition.
 * Totais loads the list, alterna and geral change the marks, and each of them ends in soma so that
 * the totals follow the marks. The condition text is emptied by Totais and rebuilt by fecha alone,
 * so a mark made since the last close is not in it yet.
 */
#include <cash/chequebaixa_rules.h>

#include <core/sqlliteral.h>

void TChequeBaixaRules::Totais(const QList<ChequeMarcado> &abertos)
{
    m_linhas.clear();
    for (const ChequeMarcado &c : abertos)
        m_linhas << ChequeBaixaLinha{c, false, 0};
    m_selecao.clear();
    soma();
}

void TChequeBaixaRules::alterna(int i)
{
    if (i < 0 || i >= m_linhas.size())
        return;
    ChequeBaixaLinha &l = m_linhas[i];
    l.marcado = !l.marcado;
    l.atual = l.marcado ? 'M' : 'D';
    soma();
}

void TChequeBaixaRules::geral()
{
    if (m_linhas.isEmpty())
        return;
    for (ChequeBaixaLinha &l : m_linhas) {
        l.marcado = m_geralMarca;
        l.atual = m_geralMarca ? 'M' : 'D';
    }
    m_geralMarca = !m_geralMarca;
    soma();
}

void TChequeBaixaRules::fecha(bool confirmado)
{
    for (ChequeBaixaLinha &l : m_linhas) {
        if (!confirmado) {
            if (l.atual == 'M')
                l.marcado = false;
            else if (l.atual == 'D')
                l.marcado = true;
        }
        l.atual = 0;
    }
    m_selecao.clear();
    for (const ChequeBaixaLinha &l : std::as_const(m_linhas))
        if (l.marcado) {
            if (m_selecao.isEmpty())
                m_selecao = QStringLiteral("and (");
            m_selecao += clausula(l.cheque);
        }
    soma();
}

QList<ChequeMarcado> TChequeBaixaRules::marcados() const
{
    QList<ChequeMarcado> r;
    for (const ChequeBaixaLinha &l : m_linhas)
        if (l.marcado)
            r << l.cheque;
    return r;
}

QString TChequeBaixaRules::clausula(const ChequeMarcado &c)
{
    return QStringLiteral(" (CHQ_DTA = %1 and CHQ_MCX = %2 and CHQ_PER = %3 and CHQ_COD = %4) or")
        .arg(SqlLiteral::date(c.CHQ_DTA))
        .arg(c.CHQ_MCX)
        .arg(c.CHQ_PER)
        .arg(c.CHQ_COD);
}

QString TChequeBaixaRules::condicaoAbertos(const QString &selecao)
{
    // No pick has to match no row; an empty condition would let the caller's statement run over
    // unpicked cheques.
    if (selecao.isEmpty())
        return QStringLiteral("and (1 = 0)");
    // Cuts the two characters of the last "or" and closes the bracket fecha opened: "and ( (A) or
    // (B) or" becomes "and ( (A) or (B) ) and CHQ_STS = 1".
    return selecao.left(selecao.size() - 2) + QStringLiteral(") and CHQ_STS = 1");
}

void TChequeBaixaRules::soma()
{
    m_total = {};
    m_marcado = {};
    for (const ChequeBaixaLinha &l : std::as_const(m_linhas)) {
        m_total += l.cheque.CHQ_VLR;
        if (l.marcado)
            m_marcado += l.cheque.CHQ_VLR;
    }
}
