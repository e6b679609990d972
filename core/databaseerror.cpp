/*
 * Builds the two dataset exceptions and the message texts they are thrown with. Screens search
 * these texts, so a changed word or full stop can stop a handler from recognising its error.
 */
#include "databaseerror.h"

// The codes are taken by value and moved into the member, so a caller that passes a temporary list
// costs no copy.
EDatabaseError::EDatabaseError(const QString &message, QList<qint64> gdsCodes)
    : PdvError(message), m_gdsCodes(std::move(gdsCodes))
{
}

// EAbort is no EDatabaseError: a catch of that type lets it through, so code that must stop both
// needs a handler for each.
EAbort::EAbort() : PdvError(QStringLiteral("Operation aborted")) {}

namespace DatabaseTexts {

QString fieldRequired(const QString &displayName)
{
    return QStringLiteral("Field '%1' must have a value").arg(displayName);
}
QString fieldNotFound(const QString &fieldName)
{
    return QStringLiteral("Field '%1' not found").arg(fieldName);
}
QString fieldReadOnly(const QString &displayName)
{
    return QStringLiteral("Field '%1' cannot be modified").arg(displayName);
}
QString notEditing() { return QStringLiteral("Dataset not in edit or insert mode"); }
QString dataSetClosed() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }
QString dataSetEmpty() { return QStringLiteral("Cannot perform this operation on an empty dataset"); }
QString keyViolation() { return QStringLiteral("Key violation."); }
QString invalidInteger(const QString &text, const QString &displayName)
{
    // Both texts go into one arg() call, which replaces in a single pass; with two chained calls,
    // a "%2" typed by the user would be replaced as well.
    return QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, displayName);
}
QString invalidFloat(const QString &text, const QString &displayName)
{
    return QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, displayName);
}
QString invalidDate(const QString &text) { return QStringLiteral("'%1' is not a valid date").arg(text); }
QString invalidTime(const QString &text) { return QStringLiteral("'%1' is not a valid time").arg(text); }
QString invalidDateTime(const QString &text)
{
    return QStringLiteral("'%1' is not a valid date and time").arg(text);
}
QString indexNotFound(const QString &name) { return QStringLiteral("Index '%1' not found").arg(name); }
QString recordChanged() { return QStringLiteral("Record not found or changed by another user"); }
QString noProvider() { return QStringLiteral("Missing data provider or data packet"); }

} // namespace DatabaseTexts
