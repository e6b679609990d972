// The expected row counts of the PAF register tables, kept scrambled in CONTROLEPAF so
// that rows removed or added outside the program show up in the integrity test.
#pragma once

#include <QtCore/QString>

class FbTransaction;

// Row count of the table behind a register code: "ETQ" and "PRO" (active products),
// "R01" to "R07", "A02", "J01", "J02", "D02", "D03", "D04". Another code throws
// std::invalid_argument; a database failure throws FbError.
int ContaRegistrosPAF(FbTransaction &transacao, const QString &tipo);

// Called by every writer of a register table right after it inserted its rows, on its
// own transaction. The first call for a code stores the table's count; later calls
// store the new count only when the table grew by exactly `incremento` since the
// stored count, so a count that went wrong outside the program stays wrong for the
// integrity test to report; a readable count that stays the same is not rewritten.
// On any failure the transaction is rolled back (the writer's whole work is undone)
// and the error is thrown again.
void GravaControlePAF(FbTransaction &transacao, const QString &tipo, int incremento);
