// The exceptions a client dataset raises, with the texts the screens match on.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <platform/pdverror.h>

// A dataset or field refused an operation ("Field 'X' must have a value",
// "Key violation.", ...) or the database rejected a change while applying it;
// message() is the text unchanged, so error handlers can search it. A refusal of the
// database keeps the engine's status codes (FbError::isConflict reads them).
class EDatabaseError : public PdvError {
public:
    explicit EDatabaseError(const QString &message, QList<qint64> gdsCodes = {});
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }

private:
    QList<qint64> m_gdsCodes;
};

// The silent exception: ends an operation without any message (a handler that
// chose "abort", a post error handler returning abort).
class EAbort : public PdvError {
public:
    EAbort();
};

// The dataset texts, as the screens' error handlers expect them.
namespace DatabaseTexts {
QString fieldRequired(const QString &displayName);      // Field 'X' must have a value
QString fieldNotFound(const QString &fieldName);        // Field 'X' not found
QString fieldReadOnly(const QString &displayName);      // Field 'X' cannot be modified
QString notEditing();                                   // Dataset not in edit or insert mode
QString dataSetClosed();                                // Cannot perform this operation on a closed dataset
QString dataSetEmpty();                                 // Cannot perform this operation on an empty dataset
QString keyViolation();                                 // Key violation.
QString invalidInteger(const QString &text, const QString &displayName);
QString invalidFloat(const QString &text, const QString &displayName);
QString invalidDate(const QString &text);
QString invalidTime(const QString &text);
QString invalidDateTime(const QString &text);
QString indexNotFound(const QString &name);
QString recordChanged();                                // Record not found or changed by another user
QString noProvider();
} // namespace DatabaseTexts
