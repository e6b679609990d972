// The cashback platform's and the PIX provider's web services on the loopback, over TLS, and the
// maker's cloud gift-card operations over SOAP, answering what the till's own clients send, over
// the books of platform/saldos in a folder.
#pragma once

#include <platform/autoridade/stubserver.h>
#include <platform/saldos/saldosemulator.h>

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// ServidorSaldos: one HTTPS server for both services, used by the stand-in program
// (vezidazozo-saldos). The cashback platform lives under "/api" and takes the client id and API
// key of the shop's programme only; the PIX provider gives a bearer token for the contract's user
// and password and takes charges only for the accounts registered with it. Every refusal is an
// HTTP error status with the service's error record; nothing is written to the books for it.
class ServidorSaldos {
public:
    struct Acesso {
        QString clienteCashback, chaveCashback; // x-client-id, x-api-key
        QString usuarioPix, senhaPix; // Basic credentials of the token request
        QStringList contasPix; // the provider's account ids
        int percentualCashback = 5; // earned on the items of a campaign
        bool pagaNaLeitura = true; // the customer pays a charge before its first read
        QString tokenNuvem, contratoNuvem; // the installation's cloud token and contract
    };

    // `pasta`: the books, "cashback/", "pix/" and "presente/" under it. The cloud's SOAP service
    // has a plain HTTP port of its own (`portaNuvem`, 0: any), as the program's cloud client
    // trusts only the system's authorities.
    ServidorSaldos(const QString &pasta, Acesso acesso, quint16 porta = 0, quint16 portaNuvem = 0);

    bool inicia(QString *erro);
    quint16 porta() const { return m_servidor.port(); }
    // The base addresses the stations are given: the cashback programme's CSB_URL and
    // PIX_BASE_ADDRESS.
    QString urlCashback() const;
    QString urlPix() const;
    // The cloud's WEBSERVICE_URL.
    QString urlNuvem() const;
    // The server's certificate (PEM), for the stations to trust.
    QString certificado() const { return m_servidor.certificatePath(); }

private:
    StubServer::Response atende(const StubServer::Request &r);
    StubServer::Response cashback(const StubServer::Request &r, const QByteArray &caminho);
    StubServer::Response pix(const StubServer::Request &r, const QByteArray &caminho);
    StubServer::Response cobranca(const QString &id, int status);
    StubServer::Response nuvem(const StubServer::Request &r);

    QString m_pasta;
    Acesso m_acesso;
    CashbackEmulator m_cashback;
    PixEmulator m_pix;
    CartaoPresenteEmulator m_presente;
    StubServer m_servidor;
    StubServer m_nuvem;
    QSet<QString> m_tokens;
};
