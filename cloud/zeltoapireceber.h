// The receivables route of the maker's REST API, as the gift-card void uses it: whether the online
// titles of a credit have payments, and their deletion.
#pragma once

#include <cloud/zeltoapi.h>
#include <cloud/zeltoapislack.h>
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

// {"cheque": [{"CHQ_GUID"}, ...]}: the cheques to take off the cloud's receivables.
struct TChequeDeleteRoot {
    QList<qint64> cheque;
    QByteArray AsJson() const;
};

// TZeltoApiReceber: route "receber" unless the caller sets another; branch 1 is the head office.
// The token cache is the caller's; without a log the client keeps "TZeltoApiReceber.Log". The
// alerts of a re-send go to the Slack channel of the on-line titles.
class TZeltoApiReceber : public TMethodTable {
public:
    TZeltoApiReceber(FbDatabase *Conexao, TZeltoApiIdHTTP &ZeltoApiIdHTTP, int Filial, TLog *Log,
                     const QString &Contrato, const SlackConfig &Slack = SlackConfig::daInstalacao());

    // GET of the route with the filter as body. Empty when this machine may not reach the cloud
    // store. Errors are logged and thrown (ErroProtocoloZeltoApi for an error status).
    QString Get(const TPagamentosRoot &filtro);
    QString GetMovimentoCaixa(const TPagamentosRoot &filtro) { return Get(filtro); }
    // DELETE of the route with the filter text as body; the answer a TResultRoot of what went.
    // As every write, empty where this machine may not write to the cloud store.
    QString Delete(const QString &json);
    // POST "/cheque/delete" of the cheques; empty where this machine may not write.
    QString DeleteReceberCheque(const TChequeDeleteRoot &cheques);

    // POST of at most `Limite` receivables MOVIMENTOCLOUD holds as not yet accepted, each with
    // its cheque (the head office's) or an empty one, the ids the cloud answers stored; true also
    // when nothing was pending, false where this machine may not write. Errors are logged and
    // thrown, the rows staying pending.
    bool Post(int Limite);
    // PUT of one receivable's balance, payment date and paid value, the answer stored; false
    // where this machine may not write or there is no such receivable.
    bool PutAjustaSaldo(qint64 Guid);
    // PUT of the balances of the receivables of a comma-separated GUID list; the answer is not
    // stored. Anything but 200 throws "Servidor não retornou código 200.".
    bool PutPagamento(const QString &Guids);
    // The receivables of this branch the cloud has lost marked to be sent again and reported on
    // Slack; a failure while marking is reported there instead of thrown. Nothing where this
    // machine may not write.
    void Reenvia1();

    int Filial() const { return FFilial; }

private:
    bool podeGravar();
    QString tituloAlerta(const QString &inicio) const;
    int FFilial;
    TZeltoApiIdHTTP &FZeltoApiIdHTTP;
    SlackConfig m_slack;
};
