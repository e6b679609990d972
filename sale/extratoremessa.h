// "Extrato" of the consignment settlement: the statement of one shipment on the text printer, per
// product what was shipped, each settlement or return made against it and what is still out, per
// size. No widgets.
#pragma once

#include <QtCore/QString>

class FbDatabase;
class TextReportPrinter;
class TTextPageDocument;

namespace ExtratoRemessa {

// The statement's rows, the shipment bound: order, situation, product code and name, date,
// movement, quantity, the grid's labels and the fourteen size quantities.
QString Sql();
// Places the statement's pages on an open document: 136 columns, rows on lines 5 to 59 under the
// page head of the branch `filial`.
void Imprime(TextReportPrinter &documento, FbDatabase &conexao, int remessa, const QString &filial);
// The whole print: the document's settings, the printer dialog (left: nothing printed, false), the
// pages, and the preview or the printer as the operator chose. A failure reaches the caller with the
// document closed.
bool Executa(TTextPageDocument &documento, FbDatabase &conexao, int remessa, const QString &filial);

} // namespace ExtratoRemessa
