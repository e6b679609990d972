// A customer's occurrence shared with the back-office server: its inclusion and deletion over
// the back office's one login (ClienteFotoRetaguarda::Auth).
#pragma once

#include <core/result.h>
#include <registrations/fotoproduto.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>

// The occurrence as the back office keeps it: date, branch, the branch's number, text and the
// customer's document.
struct THorseVOOcorrencia {
    QDateTime FCeo_Dte;
    int FCeo_Fil = 0;
    int FCeo_Int = 0;
    QString FCeo_Obs;
    QString fCeo_inf;
};

// The two requests, with the bearer token of the parameters. A failure is the text to show:
// "Não foi possível se conectar a API." + CR + why, when the server cannot be reached or answers
// an error status (then with the reply's text); otherwise what the server answered.
namespace TEndPointOcorrencia {
// POST "/dideduvu/ocorrencia/salvar", header CPFCNPJ, body {"Ceo_Dte", "Ceo_Fil", "Ceo_Int",
// "Ceo_Obs"}; accepted on 200 only.
Result<> Incluir(const THorseVOOcorrencia &ocorrencia, const ParametroRetaguarda &parametros);
// DELETE "/dideduvu/ocorrencia/delete?insc&int&fil&dte" (dte "YYYY-MM-DD"); accepted on 200 only.
Result<> Excluir(const THorseVOOcorrencia &ocorrencia, const ParametroRetaguarda &parametros);
} // namespace TEndPointOcorrencia

// The login first, then the request. The bearer is the installation's token; only without one
// does the login's answer stand in.
namespace THorseControllerOcorrencia {
Result<> Incluir(const THorseVOOcorrencia &ocorrencia, ParametroRetaguarda parametros);
Result<> Excluir(const THorseVOOcorrencia &ocorrencia, ParametroRetaguarda parametros);
} // namespace THorseControllerOcorrencia
