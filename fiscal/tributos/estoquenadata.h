// The stock of the products at the end of a past day, for the inventories of the period files
// (Sintegra, SPED, Bloco X): one pass over the movements after that day, not one per product.
#pragma once

#include <core/currency.h>

#include <QtCore/QDate>
#include <QtCore/QHash>

class FbTransaction;

namespace EstoqueNaData {

// What each product's stock (by PRO_COD) moved after `data`, read once: entries and returns
// (E, D) add, sales and shipments (S, R) take away, as the stock triggers do; the other
// situations never moved it. A null date gives nothing. The stock at the date is the
// product's PRO_QTD less its value here.
QHash<qint64, Currency> Posteriores(FbTransaction &t, const QDate &data);

} // namespace EstoqueNaData
