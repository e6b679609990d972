#include <payment/validavenda_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <sale/servicosvenda.h>

TValidaVendaRules::TValidaVendaRules(TFrmDM &dm, ServicosVenda &servicos, TListaOcorrencia &ocorrencias)
    : m_dm(dm), m_servicos(servicos), m_ocorrencias(ocorrencias)
{
}

Result<> TValidaVendaRules::ValidaDesconto(const TDadosVenda &dados) const
{
    if (dados.PercDesconto <= Currency())
        return {};
    // Read by threshold, so the tier reached never depends on the order the rows were typed in.
    FbStatement st(m_dm.Conexao().readTransaction(),
                   QStringLiteral("select CLD_VLR, CLD_PER from CONDICAOPAGTOLIMITEDESC "
                                  "where CLD_CDP = ? and CLD_FLJ = ? and CLD_TIP = ? order by CLD_VLR, CLD_COD"));
    st.setParam(0, dados.Condicao);
    st.setParam(1, dados.Forma);
    st.setParam(2, dados.Pauta);
    st.execute();
    bool temFaixa = false;
    Currency limite;
    while (st.next()) {
        temFaixa = true;
        if (st.value(0).value<Currency>() <= dados.VlrLiquido)
            limite = st.value(1).value<Currency>();
    }
    if (!temFaixa || limite >= dados.PercDesconto)
        return {};
    if (limite > Currency())
        return Failure(QStringLiteral("Desconto acima de ") + FormatFloat(QStringLiteral(",0.00 %"), limite)
                       + QStringLiteral(" não é permitido. Favor verificar os limites das condições de pagamento!"));
    return Failure(
        QStringLiteral("Não é permitido desconto nessa venda. Favor verificar os limites das condições de pagamento!"));
}

Result<> TValidaVendaRules::LiberaDescontoFuncionario(const QString &resumo)
{
    const QString modo = Propriedades(m_dm.QryPropriedade()).texto(QStringLiteral("PRS_BPMF")).trimmed();
    const QString titulo = QStringLiteral("Desconto acima do máximo permitido para funcionário.");
    if (modo == QLatin1String("S"))
        return Failure(QString());
    if (modo == QLatin1String("L")) {
        if (!m_servicos.pedeSenhaGerente(titulo))
            return Failure(QString());
        AdicionaOcorrencia(m_ocorrencias,
                           QStringLiteral("Desconto acima do máximo permitido para funcionário excedido liberado com "
                                          "senha gerente."),
                           tuGerente, tpVendaPagto, 0);
        return {};
    }
    if (modo == QLatin1String("V")) {
        QString operador;
        if (!m_servicos.informaOperador(titulo, operador))
            return Failure(QString());
        AdicionaOcorrencia(m_ocorrencias,
                           QStringLiteral("Desconto acima do máximo permitido para funcionário excedido liberado pelo "
                                          "operador ")
                               + operador,
                           tuGerente, tpVendaPagto, 0);
        return {};
    }
    if (modo == QLatin1String("F") || modo == QLatin1String("J")) {
        if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_BPMF"), tpVendaPagto,
                                         QStringLiteral("Desconto acima do máximo permitido para funcionário excedido"),
                                         resumo, &m_ocorrencias))
            return Failure(QString());
    }
    return {};
}
