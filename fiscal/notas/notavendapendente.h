// Fiscal-note sales stored without their note (the note failed, was refused or the program
// stopped after the sale's commit): listed where the cashier issues notes, and issued from the
// stored sale once.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;
class dodedadorezevSoap;

struct VendaSemNota {
    int movimento = 0;  // MOV_COD
    int docFiscal = 0;  // the series the sale chose for its note
    QString modelo;     // DOF_MOD of that series
    QDate data;         // MOV_DTE
    Currency total;     // MOV_TOT
    QString cliente;    // CLI_RAZ, else MOV_INC
};

namespace NotaVendaPendente {

// Every stored sale still awaiting its note, oldest first.
QList<VendaSemNota> Lista(FbDatabase &db);

// The sale's note from its stored data, in the note's own transaction; answers its NFS_COD. A
// sale whose note another till (or an earlier try) already issued is refused with that message;
// a refusal of the generator was already shown to the user and comes back with an empty message.
Result<QString> Emite(FbDatabase &db, int movimento, dodedadorezevSoap *nuvem);

} // namespace NotaVendaPendente
