// The stock of the products at the end of a past day, for the inventories of the period files
// (Sintegra, SPED, Bloco X): one pass over the movements after that day, not one per product.
#pragma once

#include <QtCore/QString>

namespace EstoqueNaData {

// A derived table (MOI_PRO, POSTERIOR) of what each product's stock moved after the date, its
// one parameter: entries and returns (E, D) add, sales and shipments (S, R) take away, as the
// stock triggers do; the other situations never moved it. Join it to PRODUTO P as
// "left join (...) M on M.MOI_PRO = P.PRO_COD" and take Quantidade() as the stock at the date.
QString MovimentosPosteriores();
// The stock at the date over that join: the current one with the later movements undone.
QString Quantidade();

} // namespace EstoqueNaData
