#include <fiscal/estoquenadata.h>

namespace EstoqueNaData {

QString MovimentosPosteriores()
{
    // The date bound first, so the index on the movement date reads only the later rows.
    return QStringLiteral("select MOI_PRO, sum(case when MOI_SIT in ('E', 'D') then MOI_QTD else -MOI_QTD end) "
                          "as POSTERIOR from MOVIMENTOITENS where MOI_DTE > ? and MOI_SIT in ('E', 'D', 'S', 'R') "
                          "group by MOI_PRO");
}

QString Quantidade()
{
    return QStringLiteral("(coalesce(P.PRO_QTD, 0) - coalesce(M.POSTERIOR, 0))");
}

} // namespace EstoqueNaData
