// Keeps a series' last number (DOCUMENTOFISCAL.DOF_NRA) in step with the maker's cloud numbering
// before a note is inserted, so that the note trigger hands out the number the cloud expects.
#pragma once

#include <QtCore/QString>

class FbTransaction;
class dodedadorezevSoap;

enum class tipoSistema { tsKelo, tsPDV };

class TDocumentoFiscal {
public:
    // The update joins `transacao`, the caller's open transaction. The cloud service is the data
    // module's; without one the cloud path refuses as a failure of the service.
    TDocumentoFiscal(FbTransaction &transacao, dodedadorezevSoap *webService);

    tipoSistema Sistema = tipoSistema::tsPDV;
    int Empresa = 0;
    int Filial = 0;
    int CodigoDocumento = 0;

    // True when the series is numbered locally (DOF_AZU "N") or DOF_NRA now is the cloud's
    // number less one; False after telling the user, with DOF_NRA unchanged.
    bool AtualizaNumeroAtual();

private:
    FbTransaction &m_transacao;
    dodedadorezevSoap *m_webService;
};
