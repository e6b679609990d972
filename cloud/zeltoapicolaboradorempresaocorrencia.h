// The head office's occurrences of a customer, as the maker's REST API keeps them: the route
// client and the records of its answer.
#pragma once

#include <cloud/zeltoapi.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

// One occurrence of the answer; the texts of the kind, classification, branch, user, categories
// and groups come joined by the service.
struct TColaboradorEmpresaOcorrenciaDTO {
    int CEO_COD = 0;
    int CEO_EMP = 0;
    int CEO_COL = 0;
    int CEO_ORI = 0;
    QDate CEO_DTE;
    QDate CEO_DTI;
    QString CEO_ABV;
    int CEO_CFA = 0;
    int CEO_CTF = 0;
    int CEO_USU = 0;
    QString CEO_OBS;
    int CEO_TIP = 0;
    int CEO_GEA = 0;
    int CEO_GEF = 0;
    QString ORI_DES;
    QString TIP_DES;
    QString FIL_RAZ;
    QString USU_RAZ;
    QString CFA_NOM;
    QString CTF_NOM;
    QString GEA_DES;
    QString GEF_DES;
};

// {"colaboradorempresaocorrencia": [...]}. A text that is no JSON object, or a list that is not
// an array of objects, throws PdvError: the answer is read whole or not at all.
struct TColaboradorempresaocorrenciaRoot {
    QList<TColaboradorEmpresaOcorrenciaDTO> colaboradorempresaocorrencia;
    static TColaboradorempresaocorrenciaRoot FromJson(const QByteArray &json);
};

// TZeltoApiColaboradorEmpresaOcorrencia: route "colaboradorempresaocorrencia". The token cache is
// the caller's; without a log the client keeps "TZeltoApiColaboradorEmpresaOcorrencia.Log". The
// contract travels as a header, never in the log.
class TZeltoApiColaboradorEmpresaOcorrencia : public TMethodTable {
public:
    TZeltoApiColaboradorEmpresaOcorrencia(FbDatabase *Conexao, TZeltoApiIdHTTP &Http, TLog *Log,
                                          const QString &Contrato);

    // GET of the customer's occurrences; the answer's body in `Json` (empty when the head office
    // keeps none). Errors are logged and thrown: "Servidor não retornou código 200." for another
    // success status, ErroProtocoloZeltoApi for an error status.
    void get(const QString &Tipo, const QString &Inscricao, QString &Json);
    // POST of at most `Limite` occurrences MOVIMENTOCLOUD holds as not yet accepted, the ids the
    // cloud answers stored; true also when nothing was pending. Where this machine may not write
    // to the cloud store nothing is sent (false). Errors are logged and thrown, the rows staying
    // pending.
    bool Post(int Limite);

private:
    TZeltoApiIdHTTP &FHttp;
};
