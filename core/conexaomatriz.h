// The head office's database as a branch's till reaches it.
#pragma once

#include <QtCore/QString>

#include <memory>

class FbDatabase;
class TSistema;

// The station treats the head office as unreachable: "ChkMatrizOFF_Checked" of section
// "Configura Impressora" in the user folder's "ZeltoPdvLocal" reads "True", or is missing.
bool MatrizDesligada(const TSistema &sistema);

// The head office's server as the maker's cloud service gives it (TFrmDM::Factories().ipMatriz),
// with the port suffix of this station's own DATABASE ("/3050") when the answer has none.
QString EnderecoServidorMatriz(FbDatabase &local);
// The cloud's answer with the five characters from "/305" of the local DATABASE appended when the
// answer is not empty, has none and the local DATABASE has one.
QString EnderecoMatrizComPorta(const QString &resposta, const QString &bancoLocal);

// A new attachment to the head office's database (PRS_IPS, or the cloud's address when it is
// empty, + ":" + PRS_IPB of the local settings), as the station's user "PDV" + PRS_COD with the
// role RDB$ADMIN: granted by the database administrator first, and created by it when the first
// attempt fails. None when the station is switched off from the head office or cannot connect;
// with `mensagens` the reason is shown. The caller owns and detaches it; failures are logged,
// never raised. The system's AutenticaSYSDBA is set from PRS_ASS first.
std::unique_ptr<FbDatabase> ConectaMatriz(TSistema &sistema, FbDatabase &local, bool mensagens);
