// The conference list of a DAV: its sale lines summed per product, colour, unit, size grid and
// unit price, with the pieces of each size, and the worksheet rows that list is exported as.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <array>

class FbDatabase;
class TClientDataSet;

namespace DavConferencia {

// One row per group of the DAV's lines of situation 'S' (parameter :DAV the DAV_COD): PRO_CCP,
// PRO_NOM, COR_NOM, PRO_UND, PRO_G01..PRO_G14, PRO_GRD, DAI_PRU, the summed DAI_Q01..DAI_Q14 and
// DAI_QTD, and SUBTOTAL (the summed quantity times the price, two decimals).
QString SQLLista();
// Titles, formats and hidden columns of the opened list; `mascaraProduto` the product-code mask.
void PreparaLista(TClientDataSet &lista, const QString &mascaraProduto);

// The worksheet rows' fields: PRO_CCP, PRO_NOM, COR_NOM, PRO_UND, DAI_QTD, DAI_PRU, SUBTOTAL,
// PRO_G01..PRO_G14 (3 characters, one per size position) and the hidden DAI_Q01..DAI_Q14.
void CriaPlanilha(TClientDataSet &planilha);
// The rows of the list sorted by grid: each item's sizes with pieces hold their quantity, and
// every grid after the first is introduced by a row of its labels (" " for an empty one). The
// labels of the first grid come back for the column titles; the list comes back unsorted on
// its first row.
std::array<QString, 14> MontaPlanilha(FbDatabase &db, TClientDataSet &lista, TClientDataSet &planilha);

// Around an export: `prepara` remembers the display format of each visible field and sets the
// worksheet's (dates "dd/mm/yyyy", date-times "mm/dd/yyyy hh:mm:ss", numbers "#,##0.00" when they
// had one, else "###"); otherwise the remembered formats come back.
void ConfiguraFormatosExcel(bool prepara, TClientDataSet &dataSet, QHash<QString, QString> &guardados);

} // namespace DavConferencia
