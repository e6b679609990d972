/*
 * Decides whether a payment may go on, by reading limits from the database and comparing them with
 * the sale. The discount check and the employee limit only read and answer; the release in between
 * asks a person according to a property's letter and notes who allowed it in the shared occurrence
 * list. Reads go through the connection's read transaction, and amounts stay in Currency.
 */
#include <payment/validavenda_rules.h>

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <sale/servicosvenda.h>

#include <QtCore/QDate>

TValidaVendaRules::TValidaVendaRules(TFrmDM &dm, ServicosVenda &servicos, TListaOcorrencia &ocorrencias)
    : m_dm(dm), m_servicos(servicos), m_ocorrencias(ocorrencias)
{
}

Result<> TValidaVendaRules::ValidaDesconto(const TDadosVenda &dados) const
{
    // Without a discount the tiers are not even read. With tiers 100 at 5 % and 500 at 10 %, a net
    // value of 300 has the limit 5, so 7 % is refused with that figure; a net value of 50 reaches
    // no tier and gets the other text.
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
        // Tells a condition without tiers, where any discount passes, from one whose tiers were
        // not reached, where the limit stays zero.
        temFaixa = true;
        // Rows come by rising threshold, so the last one that fits overwrites the lower ones;
        // between equal thresholds the higher CLD_COD wins.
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
        // The gate receives the occurrence list itself, so nothing is added here as the two
        // branches above do.
        if (!m_servicos.autorizaOperacao(QStringLiteral("PRS_BPMF"), tpVendaPagto,
                                         QStringLiteral("Desconto acima do máximo permitido para funcionário excedido"),
                                         resumo, &m_ocorrencias))
            return Failure(QString());
    }
    return {};
}

TRetornoSaldoFuncionario TValidaVendaRules::Excedido(TLimiteFuncionario limite, TClientDataSet &parcelas,
                                                     const QString &tpc, const QString &inc,
                                                     const Currency &totalVenda) const
{
    // Returned as it stands, this answer means not blocked; that happens when no employee row has
    // the limit above zero.
    TRetornoSaldoFuncionario r;
    const bool anual = limite == TLimiteFuncionario::CompraAnual;
    FbTransaction &tr = m_dm.Conexao().readTransaction();
    FbStatement fun(tr, anual ? QStringLiteral("select FUN_NOM, FUN_SLD from FUNCIONARIO "
                                               "where FUN_TIP = ? and FUN_INF = ? and FUN_LIM > 0")
                              : QStringLiteral("select FUN_NOM, FUN_SDL from FUNCIONARIO "
                                               "where FUN_TIP = ? and FUN_INF = ? and FUN_LCA > 0"));
    fun.setParam(0, tpc);
    fun.setParam(1, inc);
    fun.execute();
    if (!fun.next())
        return r;
    const QString nome = fun.value(0).toString().trimmed();
    // A null balance counts as zero, so the employee then has nothing left to spend.
    const Currency saldo = fun.value(1).isNull() ? Currency() : fun.value(1).value<Currency>();
    // The balances are as of the last load: only what came after it is used up.
    QDate dataCarga;
    int periodoCarga = 0;
    {
        FbStatement p(tr, QStringLiteral("select PRP_COD, PRP_DTA, PRP_INT from PROPRIEDADE "
                                         "where PRP_COD in ('PRS_DUC', 'PRS_PUC')"));
        p.execute();
        while (p.next()) {
            if (p.value(0).toString().trimmed() == QLatin1String("PRS_DUC"))
                dataCarga = p.value(1).toDate();
            else
                periodoCarga = p.value(2).toInt();
        }
    }
    // On the day of the load only later periods count. For a load on 10 May in period 2, a
    // purchase that day in period 2 is already in the balance, while period 3 that day and
    // anything from 11 May are added. The cast makes the period compare as a number.
    const QString depois = anual ? QStringLiteral(" and (MOV_DTF > ? or (MOV_DTF = ? and cast(MOV_PEF as integer) > ?))")
                                 : QStringLiteral(" and (REC_DTA > ? or (REC_DTA = ? and REC_PER > ?))");
    QString sql = anual ? QStringLiteral("select sum(MOV_TOT) from MOVIMENTO where MOV_TPC = ? and MOV_INC = ? "
                                         "and MOV_MOT = 1 and MOV_SIT = 'S'")
                        : QStringLiteral("select sum(REC_SLD) from RECEBER where REC_TPC = ? and REC_INF = ? "
                                         "and REC_TIP = 3");
    // Without a load date everything found is counted as used. The same test must guard the three
    // extra parameters below, or the number of values would not match the question marks.
    if (dataCarga.isValid())
        sql += depois;
    FbStatement usado(tr, sql);
    usado.setParam(0, tpc);
    usado.setParam(1, inc);
    if (dataCarga.isValid()) {
        usado.setParam(2, dataCarga);
        usado.setParam(3, dataCarga);
        usado.setParam(4, periodoCarga);
    }
    usado.execute();
    // A sum over no rows is null and counts as nothing used.
    const Currency gasto = usado.next() && !usado.value(0).isNull() ? usado.value(0).value<Currency>() : Currency();
    const Currency disponivel = saldo - gasto;
    Currency valor = totalVenda;
    // Against the credit limit only the instalments with MOP_FPA 6 weigh, not the whole sale; a
    // closed dataset gives zero.
    if (!anual) {
        valor = Currency();
        TClientDataSet &p = parcelas;
        if (p.Active()) {
            // The caller's dataset is walked in place, so its current row is put back afterwards.
            const TBookmark posicao = p.GetBookmark();
            for (p.First(); !p.Eof(); p.Next())
                if (p.FieldByName(QStringLiteral("MOP_FPA"))->AsInteger() == 6)
                    valor = valor + p.FieldByName(QStringLiteral("MOP_VLR"))->AsCurrency();
            if (p.BookmarkValid(posicao))
                p.GotoBookmark(posicao);
        }
    }
    // Spending exactly what is left passes: 500.00 less 380.00 used leaves 120.00, so 120.00 goes
    // through and 120.01 is blocked.
    r.Bloqueado = valor > disponivel;
    if (r.Bloqueado)
        r.Mensagem = QStringLiteral("Venda para o funcionário ") + nome
                   + (anual ? QStringLiteral(" sem saldo para compra anual, saldo atual disponível é de R$ ")
                            : QStringLiteral(" sem limite de crédito, saldo atual disponível é de R$ "))
                   + FormatFloat(QStringLiteral(",0.00"), disponivel);
    return r;
}
