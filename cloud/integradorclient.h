// The head office's answers about a customer's financial category and open balances, as the
// branch's till reads them from the head office's database.
#pragma once

#include <core/currency.h>

#include <QtCore/QList>
#include <QtCore/QString>

class FbDatabase;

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

// TIntegradorClient: the head office's balance questions over an attachment to its database.
// Each answer is read in one transaction; any failure raises, so no answer is ever made of part
// of the rows. An empty text means the head office does not know the customer.
class TIntegradorClient {
public:
    explicit TIntegradorClient(FbDatabase &matriz) : m_matriz(matriz) {}

    QString GetSaldoCrediarioCliente(const QString &tipo, const QString &inscricao, const QString &filial);
    QString GetSaldoCategoriaFinanceira(const QString &tipo, const QString &inscricao, const QString &filial);
    QString GetSaldoCategoriaFinanceiraFilial(const QString &tipo, const QString &inscricao, const QString &filial);

private:
    QString saldo(const QString &tipo, const QString &inscricao, bool porFilial);

    FbDatabase &m_matriz;
};
