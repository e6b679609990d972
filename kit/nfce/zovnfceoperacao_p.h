// Inside the component: the SOAP names and files of one operation on the road.
#pragma once

#include <kit/nfce/zovnfce.h>

namespace nfce {

struct TzovNFCe::Operacao {
    QString comando, sufixoPedido, sufixoRetorno, grupo;
    QString chave, acao, tag, ns;  // for the manual in use
    QString soap;                  // the envelope's template
    bool escapar = false;          // the request goes through Escape into the envelope
    QString metodoIntegrador;      // empty: no Integrador road
    bool cabecalhoUF = false;      // the envelope takes the state's code in every manual
};

} // namespace nfce
