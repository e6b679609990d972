// A write conflict with another connection, injected where a test wants it: a trigger that
// makes the engine report the real deadlock / update conflict a given number of times.
#pragma once

#include <QtCore/QString>

class FbDatabase;

namespace TestSupport {

// Makes every insert or update of `table` (or only those of `event`: "insert", "update",
// "delete" or "insert or update") fail with the engine's own conflict, `times` times in all,
// then pass. The count survives the rollback of the failing write, so a unit of work that
// tries again meets the conflict only as often as asked. The trigger holds a row of the
// control table CONFLITO_INJETADO and an autonomous transaction then writes the same row: the
// engine answers with its deadlock ("update conflicts with concurrent update"), as it does
// when another till holds the row. Call again to change the count; remove() drops the trigger.
class ConflitoInjetado {
public:
    // `when`, if given, is a condition on the row ("NEW.MOI_SIT = 'S'"): other rows pass.
    ConflitoInjetado(FbDatabase &db, const QString &table, int times,
                     const QString &event = QStringLiteral("insert or update"), const QString &when = {});
    ~ConflitoInjetado();
    ConflitoInjetado(const ConflitoInjetado &) = delete;
    ConflitoInjetado &operator=(const ConflitoInjetado &) = delete;

    void setTimes(int times);
    // How many of the asked conflicts are still to come.
    int remaining() const;
    void remove();

private:
    FbDatabase &m_db;
    QString m_table;
    QString m_trigger;
};

} // namespace TestSupport
