// The durable record of the money a sale moves through outside services, and the pass that
// settles the card approvals a failure or a kill left between the host and the sale.
#pragma once

#include <core/currency.h>
#include <core/transactionguard.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class FbDatabase;
class FbTransaction;
class TPdvTEFD;

// OperacoesExternas: one row of OPERACAOEXTERNA per card approval, PIX charge, gift-card use
// or cashback post of a sale. A row is written in its own transaction (a rollback of the close
// keeps it) before the service is asked or as soon as it answered; the close's own transaction
// turns the sale's rows due, so an operation is confirmed or posted only for a stored sale.
// States: 'R' the sale is not stored, 'D' due (stored, confirm or post), 'C' done, 'X' undone.
namespace OperacoesExternas {

// The services a row names.
inline const QString kCartao = QStringLiteral("CARTAO");       // TEF cards, either client
inline const QString kPix = QStringLiteral("PIX");
inline const QString kCartaoPresente = QStringLiteral("PRESENTE");
// A cancelled sale's gift-card reversal, owed from the commit that cancels the sale (under the
// sale's code) until the cloud takes it.
inline const QString kEstornoCartaoPresente = QStringLiteral("ESTPRESENT");
inline const QString kCashback = QStringLiteral("CASHBACK");
// The customer's store credits a sale holds while it closes (ReservasSaldo only: no outside service).
inline const QString kCredito = QStringLiteral("CREDITO");
// The network a card paid on a POS terminal through the MF-e is recorded under; its row's
// finalisation is the validator's payment number.
inline const QString kRedeMFe = QStringLiteral("MFE");

struct Operacao {
    int codigo = 0;
    int movimento = 0;
    QString servico;
    QString identificador;   // NSU, charge id or the sale's key
    QString rede;
    QString finalizacao;
    Currency valor;
    QChar estado;
    QByteArray dados;        // what a post after the commit sends
    int caixa = 0; // the till entry (MCX_COD) of money that belongs to no sale
};

// Writes the operation for the sale, committed at once; one already written for the same
// service and identifier is moved to this sale and back to 'R' instead. Money of a till entry
// that is no sale (a receivables settlement) names the entry in `caixa` and sale 0.
void Registra(FbDatabase &db, int movimento, const QString &servico, const QString &identificador,
              const Currency &valor, const QString &rede = {}, const QString &finalizacao = {}, int caixa = 0);
// Inside the transaction that stores the sale: its registered operations become due. Gives how
// many did: none means the commit leaves the sale no operation to confirm.
int Vence(FbTransaction &tr, int movimento);
// The same inside the transaction that writes the till entry `caixa`.
void VenceCaixa(FbTransaction &tr, int caixa);
// Inside the transaction that stores the sale: a post to be made after its commit, due at once
// (it exists only if the sale is stored); one already kept for the same identifier is replaced.
void RegistraDevida(FbTransaction &tr, int movimento, const QString &servico, const QString &identificador,
                    const Currency &valor, const QByteArray &dados);
// The operation is done ('C') or undone ('X'), committed at once.
void Conclui(FbDatabase &db, const QString &servico, const QString &identificador);
void Desfaz(FbDatabase &db, const QString &servico, const QString &identificador);
// The operations in one of `estados` ("RD"...), of one service (empty: all), one sale (0: all)
// and one till entry (0: all).
QList<Operacao> Lista(FbDatabase &db, const QString &estados, const QString &servico = {}, int movimento = 0,
                      int caixa = 0);
// The row of a service's identifier; codigo 0 when none.
Operacao Busca(FbDatabase &db, const QString &servico, const QString &identificador);
// True when the sale is stored (its close committed).
bool VendaGravada(FbDatabase &db, int movimento);
// True when what the operation paid for is stored: its till entry, or else its sale.
bool Gravada(FbDatabase &db, const Operacao &operacao);

} // namespace OperacoesExternas

// ReservasSaldo: what the shop's sales hold of one account of an outside balance (a gift card, a
// customer's cashback) that the service does not count yet: a sale still closing, or one stored
// whose post the service has not confirmed. The service knows only what was posted to it, so two
// tills reading one balance would both find it whole; a hold is written under the account's lock
// in a transaction of its own before the coupon closes, and the second till reads the first's.
namespace ReservasSaldo {

// Inside `tr`, before the balance is asked: locks the account until `tr` ends (a till that meets
// another's open hold waits for it, then conflicts and tries again) and answers what sales other
// than `movimento` hold of it. A hold of a sale not stored counts for kValidadeMin minutes.
Currency Trava(FbTransaction &tr, const QString &servico, const QString &conta, int movimento);
// What sales other than `movimento` hold of the account, without taking its lock (the caller
// holds the record the account stands for).
Currency Outras(FbTransaction &tr, const QString &servico, const QString &conta, int movimento);
inline constexpr int kValidadeMin = 30;
// Inside the same `tr`: the sale's hold of the account.
void Grava(FbTransaction &tr, const QString &servico, const QString &conta, int movimento, const Currency &valor);
// The sale's holds of the service go, committed at once (the sale was not stored).
void Libera(FbDatabase &db, const QString &servico, int movimento);
// The same inside `tr`: the holds go with the commit that stores what they held.
void Libera(FbTransaction &tr, const QString &servico, int movimento);
// The policy for the transaction that holds: a till that met another inserting the account's
// first lock row tries again like a conflict.
ConflictRetry Tentativas();

} // namespace ReservasSaldo

// TRecuperacaoCartoes: the card approvals the station's TEF clients still hold, settled by the
// record: an approval whose sale is stored is confirmed, any other is undone, so no sale ever
// confirms an earlier sale's card. Run by the start-up checks and before every payment of a
// sale. It never throws for one approval: what the host refuses stays pending and is logged.
class TRecuperacaoCartoes {
public:
    TRecuperacaoCartoes(FbDatabase &db, TPdvTEFD &tef);
    struct Desfeito {
        int movimento = 0; // 0: no sale known
        QString aviso; // AvisoCartaoDesfeito
    };
    struct Resultado {
        int confirmadas = 0;
        int desfeitas = 0;
        QList<Desfeito> desfeitos;
        // The approvals left pending, each with its amount, why, and what the cashier must do.
        QStringList naoAcertados;
    };
    Resultado Executa();

private:
    FbDatabase &m_db;
    TPdvTEFD &m_tef;
};

// The identifier of a card approval in the record: the network and the NSU.
QString IdentificadorCartao(const QString &rede, const QString &nsu);
// What the cashier is told of a card given back for a sale that was not stored: which card, its
// amount, and that the customer pays again. A POS payment is named by its payment number
// (`finalizacao`), with its NSU once the terminal gave one.
QString AvisoCartaoDesfeito(const QString &rede, const QString &nsu, const QString &finalizacao, const Currency &valor);
