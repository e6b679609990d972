// A counter sale's CF-e on a SAT station: built from the stored sale, issued by the station's SAT through
// the wrapper, and kept as the sale's fiscal note (model 59) with its XML.
#pragma once

#include <sat/cfesat.h>

#include <core/result.h>

class FbDatabase;

// TCFeSATVenda: made by the program's close services with the installation's software-house CNPJs. A
// station is a SAT station when its CFESAT.ini names the device library and the issuer record of its
// CF-e. Emite runs after the sale's commit: the device's answer (or refusal) never touches the sale; an
// issued CF-e is stored in one transaction (NOTAFISCAL, NOTAFISCALNFE, the sale's MOV_NTF), and the device
// has already filed its XML under the data folder's "SAT". The report device goes to the wrapper for its
// paper receipts.
class TCFeSATVenda {
public:
    TCFeSATVenda(FbDatabase &db, TCFeSATInstalacao instalacao, ReportDevice *dispositivo = nullptr);

    static bool EstacaoSAT(const QString &arquivoIni = TCFeSATIni::Arquivo());
    // The note's code; a refusal of the device or of the data is the operator's text. A sale that has
    // its CF-e already gives that note.
    Result<int> Emite(int MOV_COD);
    // The sale as the wrapper's models: items not cancelled, the header's discount or surcharge against
    // the items' sum, one payment per instalment line.
    TCfeVenda Venda(int MOV_COD, bool regimeNormal);

private:
    FbDatabase &m_db;
    TCFeSATInstalacao m_instalacao;
    ReportDevice *m_dispositivo = nullptr;
};
