#include <fiscal/tributos/estoquenadata.h>

#include <core/fbdatabase.h>

namespace EstoqueNaData {

QHash<qint64, Currency> Posteriores(FbTransaction &t, const QDate &data)
{
    QHash<qint64, Currency> r;
    if (!data.isValid())
        return r;
    // One statement over the later rows (the index on the movement date); joined to the
    // catalogue in the engine, it would be read again for every product.
    FbStatement st(t, QStringLiteral("select MOI_PRO, sum(case when MOI_SIT in ('E', 'D') then MOI_QTD else -MOI_QTD "
                                     "end) from MOVIMENTOITENS where MOI_DTE > ? and MOI_SIT in ('E', 'D', 'S', 'R') "
                                     "group by MOI_PRO"));
    st.setParam(0, data);
    st.execute();
    while (st.next())
        r.insert(st.value(0).toLongLong(), Currency::fromVariant(st.value(1)));
    return r;
}

} // namespace EstoqueNaData
