/*
 * Sets up a control row and a trigger in the test database, so that the engine itself raises the
 * conflict during the program's own writes. The constructor makes the control table once, stores
 * the count for the target table and then creates the trigger that consumes it. From then on the
 * count lives only in the database, where the trigger lowers it and the other methods read or
 * reset it. Each helper call runs in a transaction of its own, apart from the work under test.
 */
#include "conflitoinjetado.h"

#include <core/fbdatabase.h>

namespace TestSupport {

namespace {

// Binds the parameters by position from 0, in the order of the question marks, and commits at once
// so that other transactions can see the row.
void run(FbDatabase &db, const QString &sql, const QVariantList &params = {})
{
    FbTransaction tr(db);
    FbStatement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    tr.commit();
}

bool exists(FbDatabase &db, const QString &sql, const QString &name)
{
    FbTransaction tr(db, true, true);
    FbStatement st(tr, sql);
    st.setParam(0, name);
    st.execute();
    return st.next();
}

} // namespace

// The upper-case name matches how Firebird stores unquoted identifiers. The trigger's name is 12
// characters of prefix and at most 18 of the table, so 30 at most. With times = 2, the first write
// lowers FALHAS to 1 and fails, the second lowers it to 0 and fails, the third finds 0 and passes.
// The lowering must come first in the trigger, in its own transaction, or the rollback would undo
// it.
ConflitoInjetado::ConflitoInjetado(FbDatabase &db, const QString &table, int times, const QString &event,
                                   const QString &when)
    : m_db(db), m_table(table.toUpper()), m_trigger(QStringLiteral("TR_CONFLITO_") + table.toUpper().left(18))
{
    if (!exists(db, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                QStringLiteral("CONFLITO_INJETADO")))
        db.executeImmediate(QStringLiteral("create table CONFLITO_INJETADO (ALVO varchar(31) not null primary key, "
                                           "FALHAS integer not null)"));
    run(db, QStringLiteral("update or insert into CONFLITO_INJETADO (ALVO, FALHAS) values (?, ?) matching (ALVO)"),
        {m_table, times});
    // Test-only SQL: the names come from the test itself.
    db.executeImmediate(QStringLiteral("create or alter trigger %1 for %2 active after %3 position 32000 as\n"
                                       "begin\n"
                                       "  if (exists(select 1 from CONFLITO_INJETADO where ALVO = '%2' and FALHAS > 0)%4) then\n"
                                       "  begin\n"
                                       "    in autonomous transaction do\n"
                                       "      update CONFLITO_INJETADO set FALHAS = FALHAS - 1 where ALVO = '%2';\n"
                                       "    update CONFLITO_INJETADO set FALHAS = FALHAS where ALVO = '%2';\n"
                                       "    in autonomous transaction do\n"
                                       "      update CONFLITO_INJETADO set FALHAS = FALHAS where ALVO = '%2';\n"
                                       "  end\n"
                                       "end")
                            .arg(m_trigger, m_table, event, when.isEmpty() ? QString() : QStringLiteral(" and (") + when + QLatin1Char(')')));
}

ConflitoInjetado::~ConflitoInjetado()
{
    // A destructor is noexcept by default, so an FbError leaving it would end the whole test
    // program.
    try {
        remove();
    } catch (const FbError &) {
        // The database may be gone with its fixture already.
    }
}

// Only updates the row the constructor stored; the trigger reads the new count at its next firing.
void ConflitoInjetado::setTimes(int times)
{
    run(m_db, QStringLiteral("update CONFLITO_INJETADO set FALHAS = ? where ALVO = ?"), {times, m_table});
}

int ConflitoInjetado::remaining() const
{
    FbTransaction tr(m_db, true, true);
    FbStatement st(tr, QStringLiteral("select FALHAS from CONFLITO_INJETADO where ALVO = ?"));
    st.setParam(0, m_table);
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

void ConflitoInjetado::remove()
{
    // An empty name means the trigger was already dropped, so the destructor may follow an
    // explicit call.
    if (m_trigger.isEmpty() || !m_db.isAttached())
        return;
    if (exists(m_db, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"), m_trigger))
        m_db.executeImmediate(QStringLiteral("drop trigger ") + m_trigger);
    // Cleared only after the drop went through: if that throws, the name stays and the destructor
    // tries again. The control row remains, so the count can still be read.
    m_trigger.clear();
}

} // namespace TestSupport
