// The head office's answers about a customer's financial category and open balances, as the
// branch's till reads them from the head office's database.
#pragma once

#include <core/currency.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The head office's financial category of a customer.
struct TCategoriaFinanceiraClass {
    int FCTF_COD = 0; // 0: the customer has no category at the head office
    QString FCTF_CKL, FCTF_CKD, FCTF_LCR, FCTF_LCC, FCTF_LCVC;
    Currency FCTF_LIM, FCTF_TOL;
    int FCTF_DIA = 0;
    int FCTF_NRO = 0;
    QString FCTF_APE, FCTF_BCS, FCTF_NOM, FCTF_PAD;
};

// One branch's open balances of the customer at the head office; code 0 holds the rows the head
// office keeps without a branch.
struct TFilialClass {
    Currency FCheque, FReceber;
    int FFIL_COD = 0;
    Currency FConsignado;
};

// The head office's open balances of one customer.
struct TClienteClass {
    QString FCOL_TIP, FCOL_INF;
    Currency FReceber, FCheque, FConsignado;
    int FDiasVencimento = 0; // days of the oldest overdue store-credit receivable
    // The store-credit titles still open, over every branch: their balance due and overdue, their
    // amounts and what was paid on them (amounts less paid is the balance).
    Currency FCrediarioVencido, FCrediarioAVencer, FCrediarioEmitido, FCrediarioPago;
    // Only the per-branch question fills it, in branch order.
    QList<TFilialClass> FFilial;
};

// One reply: only the first element of each list is read.
class TCategoriaFinanceiraRootClass {
public:
    QList<TCategoriaFinanceiraClass> FCategoriaFinanceira;
    QList<TClienteClass> FCliente;

    // Throws PdvError on text that is no reply or a reply without both lists filled: half an
    // answer is no balance.
    static TCategoriaFinanceiraRootClass FromJsonString(const QString &json);
    QString ToJsonString() const;
    // The reply belongs to this document number.
    bool DoCliente(const QString &inscricao) const;
    // It belongs to this document number and carries the branch list.
    bool DoClientePorFilial(const QString &inscricao) const;
};

// The head office's application server as the branch reaches its REST methods: plain HTTP to
// host and port (installation settings DATASNAP_HOST, "localhost"; DATASNAP_PORT, 46000), the
// context (DATASNAP_CONTEXT, "datasnap/") and the time-out of a call (DATASNAP_TIMEOUT_MS, 30000).
struct TDSRestConnection {
    QString Host = QStringLiteral("localhost");
    int Port = 46000;
    QString UrlPath = QStringLiteral("datasnap/");
    int timeoutMs = 30000;

    static TDSRestConnection daInstalacao();
    // "http://host:port/datasnap/rest/Classe/Metodo/arg/arg", each argument percent-encoded.
    QString url(const QString &classe, const QString &metodo, const QStringList &argumentos) const;
};

// TIntegradorClient: the proxy of the head office's server class TIntegrador. Every method is a
// GET with its text arguments in order and answers the first element of the reply's "result".
// A server that cannot be reached raises a text with "12029" (no connection), a server error its
// own text; an empty text means the head office has nothing on the customer.
class TIntegradorClient {
public:
    explicit TIntegradorClient(TDSRestConnection conexao) : m_conexao(std::move(conexao)) {}

    QString zelto();
    QString mongo();
    void SetReceberUpdateGuid(const QString &json);
    void SetReceberRemoveGuid(const QString &json);
    QString GetSaldoCrediarioCliente(const QString &Tipo, const QString &Inscricao, const QString &Filial);
    QString GetSaldoCategoriaFinanceira(const QString &Tipo, const QString &Inscricao, const QString &Filial);
    QString GetSaldoCategoriaFinanceiraFilial(const QString &Tipo, const QString &Inscricao, const QString &Filial);
    QString GetCadCategoriaFinanceira(const QString &Tipo, const QString &Inscricao);
    QString GetChequeDevolvidoCliente(const QString &Tipo, const QString &Inscricao);

private:
    QString chama(const QString &metodo, const QStringList &argumentos);

    TDSRestConnection m_conexao;
};
