// Code 128 barcodes: the bar and space widths of a text, drawn by whoever prints them (the report
// engine, the fiscal documents' barcodes).
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace Code128 {

// Automatico: subset C when the text is an even run of digits, else subset B.
enum class Subconjunto { Automatico, C };

// The widths in modules, bar first, from the start symbol to the stop (check symbol included).
// Throws PdvError for an empty text, a subset C text that is not an even run of digits, or a
// character subset B does not hold.
QList<int> larguras(const QString &texto, Subconjunto subconjunto = Subconjunto::Automatico);
// The modules the widths take, quiet zones not included.
int modulos(const QList<int> &larguras);
// One pixel per module, quiet zones of ten modules, `altura` pixels high; throws as larguras does.
QImage imagem(const QString &texto, int altura, Subconjunto subconjunto = Subconjunto::Automatico);

} // namespace Code128
