#include "sqlteste.h"

#include <core/fbdatabase.h>
#include <core/sqlcomando.h>
#include <core/transactionguard.h>

namespace TestSupport {

void executaSql(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    Sql::executa(db, sql, params);
}

QVariant valorSql(FbDatabase &db, const QString &sql, const QVariantList &params)
{
    // Rolled back: a test that reads through a statement that writes leaves nothing behind.
    TransactionGuard g(db);
    return Sql::valor(g.transaction(), sql, params);
}

} // namespace TestSupport
