/*
 * Adds the payment about to be made to the manual payments already stored for the till date and
 * compares the sum with the limit in the settings.
 */
#include <cash/pagamentodiario.h>

#include <core/fbdatabase.h>
#include <core/movimentocaixa.h>

bool TPagamentoDiario::Excedido() const
{
    // Without a settings row the limit stays zero, so any positive payment exceeds it.
    Currency limite;
    {
        FbStatement st(FConexao.readTransaction(),
                       QStringLiteral("select PRP_NUM as PRS_LPD from PROPRIEDADE where PRP_COD = 'PRS_LPD' "));
        st.execute();
        if (st.next())
            limite = Currency::fromVariant(st.value(0));
    }
    // Reaching the limit is allowed: with 500 as limit and 450 paid, 50 passes and 50.01 does not.
    return limite < TotalPagoDia() + FValorPagamento;
}

Currency TPagamentoDiario::TotalPagoDia() const
{
    FbStatement st(FConexao.readTransaction(),
                   QStringLiteral("select Sum(MCX_VLR) as TOTAL from MOVIMENTOCAIXA where MCX_DTA = :MCX_DTA "
                                  "  and MCX_TIP = :MCX_TIP "));
    st.setParam(QStringLiteral("MCX_DTA"), FDataCaixa);
    st.setParam(QStringLiteral("MCX_TIP"), CashKind::PagamentoManual);
    st.execute();
    // Payments are stored negative.
    return st.next() ? Currency::fromVariant(st.value(0)).abs() : Currency();
}
