// Plain statements of tests on a database the test owns.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

class FbDatabase;

namespace TestSupport {

// One statement in a transaction of its own, committed; parameters by position.
void executaSql(FbDatabase &db, const QString &sql, const QVariantList &params = {});
// The first column of the first row, in a transaction of its own; null without rows.
QVariant valorSql(FbDatabase &db, const QString &sql, const QVariantList &params = {});

} // namespace TestSupport
