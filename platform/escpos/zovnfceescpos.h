// The DANFCE's ESC/POS receipt-printer library ("zovNFCeEscPos"), loaded by name: its four entry
// points. Texts are zero-terminated, in code page 1252. Every entry point answers 0 when it did
// what was asked and a negative code otherwise (the printer's port could not be written, the
// printer is not active, the note cannot be read); the NFC-e kit raises on any other answer.
#pragma once

extern "C" {
// Stores one setting of the driver: section "PosPrinter" (Modelo, Porta, ColunasFonteNormal,
// EspacoEntreLinhas, LinhasEntreCupons, CortaPapel, PaginaDeCodigo, ...) or "Danfe" (Resumido,
// ImprimeDescAcrescItem, ImprimeNomeFantasia, ...).
using PosConfigGravarValor = int (*)(const char *secao, const char *chave, const char *valor);
// Opens the printer on its port.
using PosAtivar = int (*)();
// Prints the DANFCE of the note: its XML, the QR-code text, the protocol number and date-time, the
// digest value, the address of the key query, the kind of document (1: the DANFCE) and the copies.
using PosImprimir = int (*)(const char *xml, const char *qrCode, const char *nProt, const char *dhRecbto, const char *digVal,
                            const char *urlChave, int tipo, int copias);
// Closes the printer.
using PosDesativar = int (*)();
}
