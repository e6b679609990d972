// The approximate-tax text of a coupon ("Trib aprox R$: ..."), laid out on the 48 columns of the
// printer's message area.
#pragma once

#include <core/currency.h>

#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;
class TLibIBPT;

// From the coupon's items in RELATORIOR05 that are not cancelled and the table of the branch's
// state (branch: PRS_COD of the settings row). The two amounts do not enter the sums: the gross
// item values do. A database error or a table that cannot be read (no table: the same message
// as an empty one) reaches the caller.
QString Impostometro(FbDatabase &conexao, const TClientDataSet &propriedade, TLibIBPT *tabelas,
                     const QString &NumSerie, const QString &CRO, const QString &COO, Currency mDesconto,
                     Currency mValorTotal);
