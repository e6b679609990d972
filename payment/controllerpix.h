// The PIX charges of the payment form: the receiving account and its contract at the provider,
// the record of every charge (MOVIMENTOPIX) and the create-then-read the dialog runs.
#pragma once

#include <payment/ruzevspeed.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>

class FbDatabase;

// The shop's account and its registration at the provider.
struct TVOConta {
    int Codigo = 0;
    QString Id;   // SPC_UID
    int Banco = 0;
    int Agencia = 0;
    QString NumeroConta;
    QString DigitoVerificador;
    QString IdCliente;
    QString KeyCliente;
    QString SecretCliente;
    QDateTime DataCadatro;
    QString ChavePix;
    QString Status;
    QString ChaveSubstituta;
    QDateTime DataAtualizado;
    QString TipoConta;
    QString UsuarioContrato;
    QString SenhaContrato;
};

class TDAOConta {
public:
    explicit TDAOConta(FbDatabase &db) : m_db(db) {}
    // An account without a contract comes back with empty provider fields.
    TVOConta GetContaById(int codigo) const;

private:
    FbDatabase &m_db;
};

class TDAOPix {
public:
    explicit TDAOPix(FbDatabase &db) : m_db(db) {}
    void Grava(const TVOPix &pix);
    void Atualiza(const TVOPix &pix);
    // The charges the provider reported paid for the sale (Id, Conta, Valor, Status).
    QList<TVOPix> Pagos(int movimento) const;
    // The paid charges no stored sale holds (their sale cancelled, never finished, or stored
    // without the charge on a line): money received for the operator to settle with the customer.
    QList<TVOPix> PagosSemVenda() const;
    // The charges of a sale (0: of every sale) the provider last reported active: one the
    // customer paid after its dialog closed is only known by asking again.
    QList<TVOPix> Ativos(int movimento = 0) const;
    // The operator's warning about such charges, one line per charge with its id; empty for none.
    static QString AvisoPagosSemVenda(const QList<TVOPix> &pagos);
    // What the provider answers for a charge that is paid.
    static inline const QString kLiquidado = QStringLiteral("LIQUIDATED");
    static inline const QString kAtivo = QStringLiteral("ACTIVE");

private:
    FbDatabase &m_db;
};

class TControllerPix {
public:
    TControllerPix(FbDatabase &db, RuzevSpeedConfig config);
    // Creates the charge and reads it back. A creation the provider did not answer with an id
    // stops here (nothing to read).
    TVOPix CriareConsultar(const TVOPix &pix);
    QString Criar(const TVOPix &pix);
    TVOPix BuscarPorId(const QString &id, int conta);
    // Reads again the active charges of a sale (0: of every sale), each stored with what the
    // provider answers; a read that fails is logged and the charge stays active for the next
    // ask. The number of charges found paid.
    int ReleAtivos(int movimento = 0);
    const RuzevSpeedConfig &Config() const { return m_config; }

private:
    TRuzevSpeedParametro Parametro(int conta);
    FbDatabase &m_db;
    RuzevSpeedConfig m_config;
};
