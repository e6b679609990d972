// The receivables route of the maker's REST API, as the gift-card void uses it: whether the online
// titles of a credit have payments, and their deletion.
#pragma once

#include <cloud/zeltoapi.h>
#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

struct TPagamentosDTO {
    Currency DESC_ACR;
    Currency PRE_VLP;
    qint64 REC_GUID = 0;
};

// {"filial": n, "receber": [{"DESC_ACR", "PRE_VLP", "REC_GUID"}, ...]}
struct TPagamentosRoot {
    int filial = 0;
    QList<TPagamentosDTO> receber;
    QByteArray AsJson() const;
};

// TZeltoApiReceber: route "receber" unless the caller sets another; branch 1 is the head office.
// The token cache is the caller's; without a log the client keeps "TZeltoApiReceber.Log".
class TZeltoApiReceber : public TMethodTable {
public:
    TZeltoApiReceber(FbDatabase *Conexao, TZeltoApiIdHTTP &ZeltoApiIdHTTP, int Filial, TLog *Log,
                     const QString &Contrato);

    // GET of the route with the filter as body. Empty when this machine may not reach the cloud
    // store. Errors are logged and thrown (ErroProtocoloZeltoApi for an error status).
    QString Get(const TPagamentosRoot &filtro);
    // DELETE of the route with the filter text as body; the answer a TResultRoot of what went.
    QString Delete(const QString &json);

    int Filial() const { return FFilial; }

private:
    int FFilial;
    TZeltoApiIdHTTP &FZeltoApiIdHTTP;
};
