// The short look-up and next-code statements the screens build from field/value pairs, and the
// generators' next numbers.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <platform/pdverror.h>

class FbDatabase;
class TSQLQuery;

// A look-up that could not run; message() starts with "Erro no LocateSQL: " or
// "Erro no MaxCodigo: " followed by the engine's (or the name check's) text.
class LookupSqlError : public PdvError {
public:
    using PdvError::PdvError;
};

// How the pairs are written (Campos[i] = Valores[i], joined with " AND "): a date as
// 'mm/dd/yyyy', a 32-bit integer in digits, money (Currency) with a point ("12.5"), anything else
// as its text upper-cased (letters a-z only) and quoted through SqlLiteral::quote; an empty text
// is "X is Null " in LocateSQL. Field names, table names and generator names must be names
// (letters, digits, "_", "$", one "." after an alias); a table text may also carry joins made of
// names, "=" and ",". Condicao, GroupBy, OrderBy, Colunas and SQL are the program's own text and
// go in as they are: outside values belong in the pairs or in parameters.

// True when the statement found a row; the dataset stays open on the rows. With SQL, the table is
// ignored and SQL's own WHERE (and everything after it) gives way to the pairs and Condicao. Any
// failure, a database error included, throws LookupSqlError "Erro no LocateSQL: " + its text;
// with no pairs and no condition the statement ends in "where" and fails so.
bool LocateSQL(const QString &Tabela, TSQLQuery &DataSet, const QStringList &Campos,
               const QVariantList &Valores, const QString &GroupBy = QString(),
               const QString &OrderBy = QString(), const QString &Condicao = QString(),
               const QString &SQL = QString());

// LocateSQL for callers that need only the answer: the same statement with each value bound as
// a parameter (":P1", ":P2"...) instead of written into the text. Text is still compared
// upper-cased and an empty text is still "is Null".
bool locateSqlBound(const QString &Tabela, TSQLQuery &DataSet, const QStringList &Campos,
                    const QVariantList &Valores, const QString &OrderBy = QString(),
                    const QString &Condicao = QString());

// Resultado = the highest Campo among the matching rows, plus 1 with Incrementa: a date column
// gives a date that many days later, a text column its number (0 when not a number), any other
// its integer; an empty table counts as 0 (the day 30/12/1899 for a date). Money is written as
// text here and an empty text as = ''. A failure throws LookupSqlError "Erro no MaxCodigo: " +
// its text, never a made-up code.
void MaxCodigo(const QString &Tabela, const QString &Campo, TSQLQuery &DataSet, QVariant &Resultado,
               bool Incrementa = true, const QString &Condicao = QString(),
               const QVariantList &Valores = QVariantList(), const QStringList &Campos = QStringList());

// The older copy of the helpers that some screens call; it differs as said at each one.
namespace Utility {

// Select Colunas; without pairs and condition it selects every row. Failures throw
// LookupSqlError "Erro no LocateSQL: " + text (the caller tells the user), so an error is never
// read as "not found".
bool LocateSQL(const QString &Tabela, TSQLQuery &DataSet, const QString &Colunas,
               const QString &OrderBy, const QString &Condicao, const QString &SQL,
               const QVariantList &Valores, const QStringList &Campos);
// Utility::LocateSQL on a query of its own on Conexao (no order, condition or base SQL).
bool LocateSQLConexao(FbDatabase &Conexao, const QString &Tabela, const QString &Colunas,
                      const QVariantList &Valores, const QStringList &Campos);
// MaxCodigo that always adds 1.
void MaxCodigo(const QString &Tabela, const QString &Campo, TSQLQuery &DataSet, QVariant &Resultado,
               const QString &Condicao = QString(), const QVariantList &Valores = QVariantList(),
               const QStringList &Campos = QStringList());
// GEN_ID(Generator, Incremento) on Conexao; Incremento 0 reads the current value. Database
// errors reach the caller unchanged.
int ValorGenerator(const QString &Generator, FbDatabase &Conexao, int Incremento);
int ProximoValorGenerator(const QString &Generator, FbDatabase &Conexao);

} // namespace Utility

namespace LookupSql {
// The helpers' statement text of the last call (also when it failed), for the logs and the tests.
QString lastStatement();
void setLastStatement(const QString &sql);
// Throws LookupSqlError(prefix + text) unless `name` is a name as above.
void checkName(const QString &name, const QString &prefix);
void checkTable(const QString &table, const QString &prefix);
} // namespace LookupSql
