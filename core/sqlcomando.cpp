#include "sqlcomando.h"

#include <core/fbdatabase.h>
#include <core/transactionguard.h>

#include <QtCore/QVariantMap>

namespace Sql {

Parametros Parametros::porNome(const QVariantMap &valores)
{
    Parametros p;
    for (auto it = valores.begin(); it != valores.end(); ++it)
        p.m_nome.append({it.key(), it.value()});
    return p;
}

void Parametros::liga(FbStatement &st) const
{
    for (int i = 0; i < m_posicao.size(); ++i)
        st.setParam(i, m_posicao.at(i));
    for (const auto &p : m_nome)
        st.setParam(p.first, p.second);
}

namespace {

QVariantMap sqlComandoLinhaAtual(const FbStatement &st)
{
    QVariantMap row;
    // A "select *" over a join may name a column twice: the first table's keeps the name.
    for (int i = 0; i < st.columnCount(); ++i)
        if (!row.contains(st.columns().at(i).name))
            row.insert(st.columns().at(i).name, st.value(i));
    return row;
}

// The statement prepared, bound and run; `le` takes what it answers before the cursor closes.
template<typename Le> auto sqlComandoRoda(FbTransaction &t, const QString &sql, const Parametros &params, Le &&le)
{
    FbStatement st(t, sql);
    params.liga(st);
    st.execute();
    auto resultado = le(st);
    st.close();
    return resultado;
}

// A read on the database: the kept read transaction where the engine lets it, else one that
// commits what the statement did (a procedure that writes, a lock taken).
template<typename Leitura>
auto sqlComandoLeNoBanco(FbDatabase &db, const QString &sql, Leitura &&le)
{
    if (FbDatabase::isPlainSelect(sql))
        return le(db.readTransaction());
    TransactionGuard g(db);
    auto resultado = le(g.transaction());
    g.commit();
    return resultado;
}

} // namespace

QVariant valor(FbTransaction &t, const QString &sql, const Parametros &params)
{
    return sqlComandoRoda(t, sql, params, [](FbStatement &st) { return st.next() ? st.value(0) : QVariant(); });
}

QVariant valor(FbDatabase &db, const QString &sql, const Parametros &params)
{
    return sqlComandoLeNoBanco(db, sql, [&](FbTransaction &t) { return valor(t, sql, params); });
}

QVariantList linha(FbTransaction &t, const QString &sql, const Parametros &params)
{
    return sqlComandoRoda(t, sql, params, [](FbStatement &st) {
        QVariantList row;
        if (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i);
        return row;
    });
}

QVariantList linha(FbDatabase &db, const QString &sql, const Parametros &params)
{
    return sqlComandoLeNoBanco(db, sql, [&](FbTransaction &t) { return linha(t, sql, params); });
}

QVariantMap linhaPorNome(FbTransaction &t, const QString &sql, const Parametros &params)
{
    return sqlComandoRoda(t, sql, params,
                          [](FbStatement &st) { return st.next() ? sqlComandoLinhaAtual(st) : QVariantMap(); });
}

QList<QVariantMap> linhasPorNome(FbTransaction &t, const QString &sql, const Parametros &params)
{
    return sqlComandoRoda(t, sql, params, [](FbStatement &st) {
        QList<QVariantMap> rows;
        while (st.next())
            rows << sqlComandoLinhaAtual(st);
        return rows;
    });
}

QVariantMap linhaPorNome(FbDatabase &db, const QString &sql, const Parametros &params)
{
    return sqlComandoLeNoBanco(db, sql, [&](FbTransaction &t) { return linhaPorNome(t, sql, params); });
}

QList<QVariantMap> linhasPorNome(FbDatabase &db, const QString &sql, const Parametros &params)
{
    return sqlComandoLeNoBanco(db, sql, [&](FbTransaction &t) { return linhasPorNome(t, sql, params); });
}

bool existe(FbTransaction &t, const QString &sql, const Parametros &params)
{
    return sqlComandoRoda(t, sql, params, [](FbStatement &st) { return st.next(); });
}

bool existe(FbDatabase &db, const QString &sql, const Parametros &params)
{
    return sqlComandoLeNoBanco(db, sql, [&](FbTransaction &t) { return existe(t, sql, params); });
}

int executa(FbTransaction &t, const QString &sql, const Parametros &params)
{
    return sqlComandoRoda(t, sql, params, [](FbStatement &st) { return st.rowsAffected(); });
}

int executa(FbDatabase &db, const QString &sql, const Parametros &params)
{
    TransactionGuard g(db);
    const int rows = executa(g.transaction(), sql, params);
    g.commit();
    return rows;
}

} // namespace Sql
