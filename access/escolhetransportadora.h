// The carrier list as the sale's fiscal-note data opens it to choose the note's carrier.
#pragma once

#include <QtCore/QString>

class QWidget;

// The carrier chosen in the carrier registration opened as a pick list.
struct TransportadoraEscolhida {
    int TSP_COD = 0;
    QString TSP_RAZ;
};

// "TFrmCadTransportadora" (a screen of the registrations, above this library) opened modally by
// class name, the list on the first name starting with `busca`. True with the chosen carrier;
// false when cancelled or when the program has no such screen (the log says so).
bool escolheTransportadora(QWidget *owner, const QString &busca, TransportadoraEscolhida &escolhida);
