// The maker's cloud SOAP service as the data module holds it (WebService()): the operations the
// till calls, each one synchronous. The program's client lives in fiscal/webservicenuvem.h.
#pragma once

#include <QtCore/QString>

// The series numbering record: the request carries the local last number, the answer the number
// the next document of the series must take, or the service's error.
struct AzureDocumentoFiscal {
    QString token;
    QString contrato;
    QString inscricao;
    QString serie;
    QString subserie;
    int numeroatual = 0;
    QString erro;
};

class dodedadorezevSoap {
public:
    virtual ~dodedadorezevSoap() = default;
    // Transport failures and SOAP faults throw PdvError.
    virtual AzureDocumentoFiscal GetAzureDocumentoFiscal(const AzureDocumentoFiscal &parametro) = 0;
};
