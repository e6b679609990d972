#include "sqlquery.h"

#include <core/fbdatabase.h>

#include <memory>

TSQLQuery::TSQLQuery(FbDatabase &db, QObject *parent)
    : TClientDataSet(parent), m_provider(db)
{
    SetProvider(&m_provider);
}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetCommandText(const QString &sql)
{
    Close();
    ClearFields();
    m_provider.SetSQL(sql);
}

int TSQLQuery::ExecSQL()
{
    Close();
    std::unique_ptr<FbTransaction> own;
    FbTransaction *tr = m_provider.Transaction();
    if (!tr || !tr->isActive()) {
        own = std::make_unique<FbTransaction>(m_provider.Database());
        tr = own.get();
    }
    FbStatement st(*tr, m_provider.SQL());
    const QVariantMap params = Params();
    for (const QString &name : st.paramNames())
        st.setParam(name, params.value(name.toUpper()));
    st.execute();
    const int rows = st.rowsAffected();
    st.close();
    if (own)
        own->commit();
    return rows;
}
