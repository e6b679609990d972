/*
 * Builds SELECT statements from parallel lists of field names and values, opens them, and reports
 * whether a row came back or which code comes next. The LocateSQL and MaxCodigo forms write the
 * values into the text through buildCondition, while locateSqlBound makes its own condition and
 * binds them as parameters. Field and table names are checked before they enter a statement, and
 * every statement goes through run, which records it in one variable shared by all callers.
 * Look-up failures leave withPrefix as LookupSqlError; the generator functions stay outside that
 * wrapper.
 */
#include "lookupsql.h"

#include <core/currency.h>
#include <core/databaseerror.h>
#include <core/fbdatabase.h>
#include <core/formats.h>
#include <core/sqlliteral.h>
#include <core/sqlquery.h>
#include <core/textutils.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

#include <limits>

namespace {

const QString kLocatePrefix = QStringLiteral("Erro no LocateSQL: ");
const QString kMaxPrefix = QStringLiteral("Erro no MaxCodigo: ");

QString g_lastStatement;

// Two cases depend on this. An empty text becomes "is Null" for Locate but a quoted empty text for
// Max, and a Currency is written as a bare number for Locate but as quoted text, with the
// separator CurrToStr gives, for Max.
enum class Family { Locate, Max };

// The platform's plain upper case: a-z only.
QString upperAscii(QString text)
{
    // Accented letters stay as they are: "ação" becomes "AçãO".
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

// Currency is not one of Qt's built-in types, so it has no constant to use as a switch case and is
// recognised by its meta type.
bool holdsCurrency(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// The variant as the platform turns it into text.
QString variantText(const QVariant &v)
{
    // Invalid and null values both come out as an empty text, which is what leads to "is Null" in
    // the look-ups.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    default:
        break;
    }
    if (holdsCurrency(v))
        return CurrToStr(v.value<Currency>());
    return v.toString();
}

// One pair of the condition, field name included, ending in one blank.
QString pairText(const QString &campo, const QVariant &valor, Family family)
{
    QString written;
    // A QDateTime loses its time of day here, because only its date is written. locateSqlBound
    // differs: it binds the QDateTime whole.
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
        const QDate d = valor.typeId() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date();
        written = SqlLiteral::date(d);
    } else if (valor.typeId() == QMetaType::Int) {
        // Only the 32-bit type takes this branch. A qint64 of 5 falls through to the last one and
        // is written as quoted text.
        written = QString::number(valor.toInt());
    } else if (family == Family::Locate && holdsCurrency(valor)) {
        written = CurrToStr(valor.value<Currency>());
        // A decimal comma would split the number in two for the SQL parser, so it becomes a point.
        const int comma = int(written.indexOf(QLatin1Char(',')));
        if (comma >= 0)
            written[comma] = QLatin1Char('.');
    } else {
        const QString text = upperAscii(variantText(valor));
        if (text.isEmpty() && family == Family::Locate)
            return campo + QStringLiteral(" is Null ");
        // Only the Max family gets here with an empty text; a null QString is swapped for an empty
        // one so that quote never receives a null string.
        written = SqlLiteral::quote(text.isNull() ? QStringLiteral("") : text);
    }
    return campo + QStringLiteral(" = ") + written + QLatin1Char(' ');
}

QString buildCondition(const QStringList &campos, const QVariantList &valores, const QString &condicao,
                       Family family, const QString &prefix)
{
    // Checked before the loop, which uses one index for both lists and would read past the end of
    // a shorter valores.
    if (campos.size() != valores.size())
        throw LookupSqlError(prefix + QStringLiteral("Quantidade de campos diferente da de valores."));
    QStringList parts;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        LookupSql::checkName(campos[i], prefix);
        parts << pairText(campos[i], valores[i], family);
    }
    // Each part already ends in a blank, so A = 1 and B = 2 give "A = 1  AND B = 2 " with two
    // blanks before AND.
    QString c = parts.join(QStringLiteral(" AND "));
    // The condition is added without parentheses. AND binds tighter than OR, so a condicao holding
    // an OR has to bring its own.
    if (!condicao.isEmpty())
        c = c.isEmpty() ? condicao : c + QStringLiteral(" AND ") + condicao;
    return c;
}

void run(TSQLQuery &dataSet, const QString &sql)
{
    // Stored before Open so that a statement the engine refuses can still be read back. A call
    // stopped by a name or count check never gets this far and leaves the earlier text in place.
    g_lastStatement = sql;
    dataSet.SetCommandText(sql);
    dataSet.Open();
}

// Every failure as the helpers report it: the prefix and the original text.
template <typename Fn>
auto withPrefix(const QString &prefix, Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const LookupSqlError &) {
        // The checks inside fn have already put the prefix on this error; adding it here would
        // repeat it.
        throw;
    } catch (const FbError &e) {
        throw LookupSqlError(prefix + e.message());
    } catch (const EDatabaseError &e) {
        throw LookupSqlError(prefix + e.message());
    } catch (const std::exception &e) {
        throw LookupSqlError(prefix + errorText(e));
    }
}

// Shared body of both MaxCodigo forms. The type left in resultado follows the column: QDate,
// QDateTime, int or qint64. It is assigned only once the statement has run and the field has been
// read, so after a failure the caller's variable keeps its former value.
void maxCodigo(const QString &tabela, const QString &campo, TSQLQuery &dataSet, QVariant &resultado,
               int incremento, const QString &condicao, const QVariantList &valores,
               const QStringList &campos)
{
    withPrefix(kMaxPrefix, [&] {
        LookupSql::checkTable(tabela, kMaxPrefix);
        LookupSql::checkName(campo, kMaxPrefix);
        const QString c = buildCondition(campos, valores, condicao, Family::Max, kMaxPrefix);
        QString sql = QStringLiteral("Select max(") + campo + QStringLiteral(") as Codigo From ") + tabela;
        if (!c.isEmpty())
            sql += QStringLiteral(" where ") + c;
        dataSet.Close();
        run(dataSet, sql);
        // Firebird folds the unquoted alias Codigo to upper case, hence the spelling here. max()
        // without a group by returns one row even when nothing matches, with a null in it, so the
        // null tests below stand for "no rows".
        const TField *f = dataSet.FieldByName(QStringLiteral("CODIGO"));
        switch (f->DataType()) {
        case ftDate:
        case ftDateTime: {
            // An empty table reads as day 0 of the platform's calendar.
            const QDateTime base = f->IsNull() ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : f->AsDateTime();
            // A date column gives a plain QDate, while a timestamp keeps its time of day. With no
            // rows and an increment of 1 the result is 31/12/1899.
            if (f->DataType() == ftDate)
                resultado = base.date().addDays(incremento);
            else
                resultado = base.addDays(incremento);
            break;
        }
        case ftString:
        case ftMemo: {
            bool ok = false;
            // The trim removes the blanks that pad a fixed-width column. With an increment of 1,
            // "0041  " gives 42, without its leading zeros, and "ABC" gives 1.
            const qint64 n = f->AsString().trimmed().toLongLong(&ok);
            resultado = ok ? n + incremento : qint64(incremento);
            break;
        }
        default:
            resultado = f->IsNull() ? qint64(incremento) : f->AsLargeInt() + incremento;
            break;
        }
        // Codes that fit are handed back as plain integers, as the screens expect.
        if (resultado.typeId() == QMetaType::LongLong) {
            const qint64 n = resultado.toLongLong();
            // The range is tested after the increment: 2147483647 plus 1 stays a qint64 instead of
            // wrapping round.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                resultado = int(n);
        }
        return 0;
    });
}

int generatorValue(const QString &generator, FbDatabase &conexao, int incremento)
{
    // No withPrefix surrounds this function, so a refused name is reported without any prefix.
    LookupSql::checkName(generator, QString());
    TSQLQuery q(conexao);
    // RDB$DATABASE holds exactly one row, so Gen_ID is evaluated once. Generators work outside
    // transactions: a number taken here is not given back by a rollback, and gaps in the sequence
    // are normal.
    const QString sql = QStringLiteral("select Gen_ID(") + generator + QLatin1Char(',')
        + QString::number(incremento) + QStringLiteral(") from RDB$DataBase");
    run(q, sql);
    return int(q.Fields(0)->AsLargeInt());
}

} // namespace

bool LocateSQL(const QString &Tabela, TSQLQuery &DataSet, const QStringList &Campos,
               const QVariantList &Valores, const QString &GroupBy, const QString &OrderBy,
               const QString &Condicao, const QString &SQL)
{
    return withPrefix(kLocatePrefix, [&] {
        const QString c = buildCondition(Campos, Valores, Condicao, Family::Locate, kLocatePrefix);
        // A wrong count or field name throws before this and leaves DataSet as it was; a refused
        // table name is found afterwards and leaves it closed.
        DataSet.Close();
        QString sql;
        if (!SQL.isEmpty()) {
            sql = RetiraClausulaWhere(SQL) + QStringLiteral(" where ") + c + QLatin1Char(' ');
        } else {
            LookupSql::checkTable(Tabela, kLocatePrefix);
            sql = QStringLiteral("Select * From ") + Tabela + QStringLiteral(" where ") + c;
        }
        if (!GroupBy.isEmpty())
            sql += QStringLiteral(" group by ") + GroupBy;
        if (!OrderBy.isEmpty())
            sql += QStringLiteral(" order by ") + OrderBy;
        run(DataSet, sql);
        return !DataSet.IsEmpty();
    });
}

bool locateSqlBound(const QString &Tabela, TSQLQuery &DataSet, const QStringList &Campos,
                    const QVariantList &Valores, const QString &OrderBy, const QString &Condicao)
{
    return withPrefix(kLocatePrefix, [&] {
        if (Campos.size() != Valores.size())
            throw LookupSqlError(kLocatePrefix + QStringLiteral("Quantidade de campos diferente da de valores."));
        LookupSql::checkTable(Tabela, kLocatePrefix);
        QStringList parts;
        QVariantMap params;
        for (qsizetype i = 0; i < Campos.size(); ++i) {
            LookupSql::checkName(Campos[i], kLocatePrefix);
            QVariant v = Valores[i];
            // These types are bound as they are. Everything else, a qint64 included, is bound as
            // upper-cased text, in line with what pairText writes.
            const bool plain = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                || v.typeId() == QMetaType::Int || holdsCurrency(v);
            if (!plain) {
                const QString text = upperAscii(variantText(v));
                if (text.isEmpty()) {
                    parts << Campos[i] + QStringLiteral(" is Null ");
                    continue;
                }
                v = text;
            }
            // The number follows the position in Campos, not the count of parameters. Values 7,
            // empty and 9 for A, B and C give "A = :P1  AND B is Null  AND C = :P3 ", with no P2.
            const QString name = QStringLiteral("P%1").arg(i + 1);
            params.insert(name, v);
            parts << Campos[i] + QStringLiteral(" = :") + name + QLatin1Char(' ');
        }
        QString c = parts.join(QStringLiteral(" AND "));
        if (!Condicao.isEmpty())
            c = c.isEmpty() ? Condicao : c + QStringLiteral(" AND ") + Condicao;
        DataSet.Close();
        QString sql = QStringLiteral("Select * From ") + Tabela + QStringLiteral(" where ") + c;
        if (!OrderBy.isEmpty())
            sql += QStringLiteral(" order by ") + OrderBy;
        // Drops what an earlier statement left on the dataset. It also drops any parameter the
        // caller set beforehand, so Condicao cannot rely on one.
        DataSet.ClearParams();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            DataSet.SetParam(it.key(), it.value());
        run(DataSet, sql);
        return !DataSet.IsEmpty();
    });
}

void MaxCodigo(const QString &Tabela, const QString &Campo, TSQLQuery &DataSet, QVariant &Resultado,
               bool Incrementa, const QString &Condicao, const QVariantList &Valores,
               const QStringList &Campos)
{
    maxCodigo(Tabela, Campo, DataSet, Resultado, Incrementa ? 1 : 0, Condicao, Valores, Campos);
}

namespace Utility {

bool LocateSQL(const QString &Tabela, TSQLQuery &DataSet, const QString &Colunas,
               const QString &OrderBy, const QString &Condicao, const QString &SQL,
               const QVariantList &Valores, const QStringList &Campos)
{
    return withPrefix(kLocatePrefix, [&] {
        const QString c = buildCondition(Campos, Valores, Condicao, Family::Locate, kLocatePrefix);
        DataSet.Close();
        QString sql;
        if (!SQL.isEmpty()) {
            sql = RetiraClausulaWhere(SQL) + QStringLiteral(" where ") + c + QLatin1Char(' ');
        } else {
            LookupSql::checkTable(Tabela, kLocatePrefix);
            sql = QStringLiteral("Select ") + Colunas + QStringLiteral(" From ") + Tabela;
            // Only this branch leaves out the where when c is empty. With SQL given the where is
            // always written, so that path needs a pair or a Condicao.
            sql += c.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" where ") + c;
        }
        if (!OrderBy.isEmpty())
            sql += QStringLiteral(" order by ") + OrderBy;
        run(DataSet, sql);
        return !DataSet.IsEmpty();
    });
}

bool LocateSQLConexao(FbDatabase &Conexao, const QString &Tabela, const QString &Colunas,
                      const QVariantList &Valores, const QStringList &Campos)
{
    // The query lives only for this call, so the rows are gone on return and only the answer
    // remains.
    TSQLQuery q(Conexao);
    return LocateSQL(Tabela, q, Colunas, QString(), QString(), QString(), Valores, Campos);
}

void MaxCodigo(const QString &Tabela, const QString &Campo, TSQLQuery &DataSet, QVariant &Resultado,
               const QString &Condicao, const QVariantList &Valores, const QStringList &Campos)
{
    maxCodigo(Tabela, Campo, DataSet, Resultado, 1, Condicao, Valores, Campos);
}

int ValorGenerator(const QString &Generator, FbDatabase &Conexao, int Incremento)
{
    return generatorValue(Generator, Conexao, Incremento);
}

int ProximoValorGenerator(const QString &Generator, FbDatabase &Conexao)
{
    return generatorValue(Generator, Conexao, 1);
}

} // namespace Utility

namespace LookupSql {

QString lastStatement() { return g_lastStatement; }
void setLastStatement(const QString &sql) { g_lastStatement = sql; }

void checkName(const QString &name, const QString &prefix)
{
    // Blanks and operators are refused, so a field cannot be an expression: "A.COD" passes,
    // "A.B.C" and "1A" do not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!re.match(name).hasMatch())
        throw LookupSqlError(prefix + QStringLiteral("Nome inválido na consulta: ") + name);
}

// Tests the characters, not the grammar. A badly formed join passes here and comes back as a
// database error when the statement is opened.
void checkTable(const QString &table, const QString &prefix)
{
    // Names, aliases and joins ("A left outer join B on B_X = A_X"): no quotes, parentheses,
    // semicolons or comments, so the text cannot carry a value or a second statement.
    static const QRegularExpression re(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$.=, ]*$"));
    if (!re.match(table).hasMatch())
        throw LookupSqlError(prefix + QStringLiteral("Nome inválido na consulta: ") + table);
}

} // namespace LookupSql
