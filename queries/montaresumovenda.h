// The sale summary "RESUMO DA VENDA": the sale being typed as a fixed-width text of 100 columns,
// sent with the releases of the sale so that whoever authorizes sees what is being sold.
#pragma once

#include <QtCore/QString>

class TClientDataSet;

// The summary of the sale's header (MOV_*, GUI_RAZ, COL_RAZ, CDP_NOM of its current row), its
// items (PRO_CCP, PRO_NOM, MOI_QTD, MOI_PRU), its returned items (DEV_CCP, PRO_NOM, DEV_QTD,
// DEV_VLR, or the item fields) and its instalments (MOP_*, and CHQ_* when the dataset has them),
// with the product codes through `mascara` (empty: as stored). Lines end with CR LF. The
// datasets are read without moving their cursors. Empty when the text cannot be built.
QString MontaResumoVenda(const TClientDataSet &cabecalho, const TClientDataSet &itens, const TClientDataSet &devolucao,
                         const TClientDataSet &parcelas, const QString &mascara);
