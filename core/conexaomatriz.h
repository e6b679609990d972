// The head office's database as a branch's till reaches it.
#pragma once

#include <QtCore/QString>

#include <memory>

class FbDatabase;

// The station treats the head office as unreachable: "ChkMatrizOFF_Checked" of section
// "Configura Impressora" in the user folder's "ZeltoPdvLocal" reads "True", or is missing.
bool MatrizDesligada();

// A new attachment to the head office's database (PRS_IPS + ":" + PRS_IPB of the local settings,
// as the database administrator with the installation's password), or none when the station is
// switched off from the head office, has no head-office address or cannot connect. With
// `mensagens` the reason is shown. The caller owns and detaches it; failures are logged, never
// raised.
std::unique_ptr<FbDatabase> ConectaMatriz(FbDatabase &local, bool mensagens);
