// The one place where a value is written into SQL text as a literal.
#pragma once

#include <QtCore/QString>

class QDate;

// SQL literals for statements whose text is fixed and cannot take parameters
// (scripts, DDL defaults, statements built for another program). Everything else
// binds parameters through FbStatement. The results go into SQL as they are.
namespace SqlLiteral {

// 'O''NEIL' for O'NEIL; a null string gives NULL, an empty one ''.
QString quote(const QString &text);
// 'mm/dd/yyyy' as the engine reads dates in dialect 3; an invalid date gives NULL.
QString date(const QDate &date);

} // namespace SqlLiteral
