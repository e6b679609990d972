// The expected row counts of the PAF register tables, kept scrambled in CONTROLEPAF so
// that rows removed or added outside the program show up in the integrity test.
//
// A register write never updates a shared row: it appends its increment, scrambled, to
// CONTROLEPAFMOV, so two tills on one server never wait on each other and a write costs
// the same whatever the size of the register table. The expected count of a code is its
// CONTROLEPAF value plus its appended increments; ConsolidaControlePAF folds the
// increments into CONTROLEPAF now and then (at the start of a session).
#pragma once

#include <QtCore/QString>

class FbDatabase;
class FbTransaction;

// Row count of the table behind a register code: "ETQ" and "PRO" (active products),
// "R01" to "R07", "A02", "J01", "J02", "D02", "D03", "D04". Another code throws
// PdvError; a database failure throws FbError.
int ContaRegistrosPAF(FbTransaction &transacao, const QString &tipo);

// Called by every writer of a register table right after it inserted its rows, on its
// own transaction, with the number of rows it inserted. The first call for a code
// stores the table's full count; later calls add `incremento` to the expected count,
// so a count that went wrong outside the program stays wrong for the integrity test
// to report. When another till stored the first count of the code at the same time,
// the failure is a conflict (FbError::isConflict) for the writer to run its unit again. An increment of 0 writes nothing. On any failure the transaction is
// rolled back (the writer's whole work is undone) and the error is thrown again.
void GravaControlePAF(FbTransaction &transacao, const QString &tipo, int incremento);

// The expected count of a code as the integrity test compares it: the CONTROLEPAF
// value (0 when the row is missing or does not unscramble) plus the increments not
// yet folded. `existe` (optional) tells whether the code has its CONTROLEPAF row.
int ValorControlePAF(FbTransaction &transacao, const QString &tipo, bool *existe = nullptr);

// Sets the expected count of a code to the table's real count and drops its increments not yet
// folded, inside the caller's transaction. A code without its CONTROLEPAF row gets one only with
// `criaQuandoFalta`. Returns the count stored (-1 when the row is missing and was left so).
int RestauraControlePAF(FbTransaction &transacao, const QString &tipo, bool criaQuandoFalta);

// Folds the appended increments into CONTROLEPAF in a transaction of its own; rows
// that other tills append meanwhile stay for a later fold. Returns the number of
// increments folded; a failure (another till folding at the same moment) is logged,
// rolled back and leaves the expected counts as they were.
int ConsolidaControlePAF(FbDatabase &db);
