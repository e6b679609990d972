#include "sqlteste.h"

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

namespace TestSupport {

void executaSql(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    TransactionGuard g(db);
    FbStatement st(g.transaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    g.commit();
}

QVariant valorSql(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    TransactionGuard g(db);
    FbStatement st(g.transaction(), sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    return st.next() ? st.value(0) : QVariant();
}

} // namespace TestSupport
