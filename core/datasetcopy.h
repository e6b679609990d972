// Copies of a client dataset's contents, for exports and query screens.
#pragma once

#include <memory>

class TClientDataSet;

// A new in-memory dataset, owned by the caller, with one data field per field of
// Origem (same name, type and size; calculated values are copied as data), the
// fields' titles, tags, visibility, display widths and edit masks, and every
// record of Origem. Origem is left at its end, as the export expects.
std::unique_ptr<TClientDataSet> CopiaDataSet(TClientDataSet &Origem);

// Appends every record of Origem to Destino, field by field for the fields that
// Destino also has; an empty text clears the destination field. Origem goes back
// to its record and its controls are enabled again, also after an error.
void CopiaRegistrosDataSet(TClientDataSet &Origem, TClientDataSet &Destino);
