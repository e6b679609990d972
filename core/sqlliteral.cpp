#include "sqlliteral.h"

#include <QtCore/QDate>

namespace SqlLiteral {

QString quote(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString date(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    // Fixed digits, not the locale's: the engine reads mm/dd/yyyy whatever the shop's settings.
    return QStringLiteral("'%1/%2/%3'")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

} // namespace SqlLiteral
