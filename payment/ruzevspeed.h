// The PIX provider's REST client: a bearer token from the contract's user and password, then the
// create and read of a dynamic charge. One HTTPS request per call, on the calling thread.
#pragma once

#include <cloud/zeltonuvemapi.h>
#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <utility>

class TSistema;

// One charge: what the caller asks for and what the provider answers about it.
struct TVOPix {
    QString Id;
    int Conta = 0;
    QString Descricao;
    Currency Valor;
    int Duracao = 0;
    QString NomeCliente;
    QString InscricaoCliente;
    QString Status;
    QString ChaveSubstituta;
    QString IdTransacao;
    QString Kind;
    int Revisao = 0;
    QString Emv;
    QString QrCode;
    QString Motivo;
    QString DataPagamento;
    QString DataCriacao;
    QString DataAtualizacao;
    QString Erros;
    int Movimento = 0;   // the sale the charge was made for (MPX_MOV); 0 none
};

// Where the provider lives. Peers are always verified: the system's roots, plus `arquivoCA`
// when given.
struct RuzevSpeedConfig {
    QString url;
    QString arquivoCA;
    int timeoutMs = 60000;
    // Where a read reply with errors is written, replacing the previous one; empty: nowhere.
    QString arquivoLog;
    // PIX_BASE_ADDRESS among the installation's credentials, PIX_CA_FILE among its settings; the
    // log under the system's user log folder.
    static RuzevSpeedConfig daInstalacao(const TSistema &sistema);
};

// One operation's parameters: the contract's credentials, the token got with them, the account
// registered at the provider and the charge.
struct TRuzevSpeedParametro {
    QString Usuario;
    QString Senha;
    QString Token;
    QString GrantType = QStringLiteral("client_credentials");
    QString Role = QStringLiteral("company");
    QString ContaId;   // the account's id at the provider
    TVOPix Pix;
};

// One request to the provider over HTTPS through the shop's HTTP client (peers verified).
class TRuzevSpeedHttp {
public:
    explicit TRuzevSpeedHttp(RuzevSpeedConfig config) : m_config(std::move(config)) {}
    // Basic authentication with the parameter's user and password.
    RespostaHttp Basic(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                       const TRuzevSpeedParametro &p) const;
    // "Authorization: Bearer " + the parameter's token.
    RespostaHttp Bearer(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                        const TRuzevSpeedParametro &p) const;
    // A page of the provider by its full HTTPS address (the charge's QR code).
    RespostaHttp Pagina(const QString &endereco) const;

private:
    RespostaHttp envia(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo,
                       const QByteArray &autorizacao, const QByteArray &accept) const;
    RuzevSpeedConfig m_config;
};

// Throws PdvError with the provider's message ("Erro ao gerar o token!" or "Não foi possível se
// conectar a RuzevSpeed.", each followed by a line break and the reason).
class TEndpointAuth {
public:
    explicit TEndpointAuth(RuzevSpeedConfig config) : m_util(std::move(config)) {}
    QString Auth(const TRuzevSpeedParametro &p) const;

private:
    TRuzevSpeedHttp m_util;
};

class TEndpointPix {
public:
    explicit TEndpointPix(RuzevSpeedConfig config) : m_util(std::move(config)) {}
    // Only 201 counts: the reply's id and status go into the charge; other success statuses
    // give it back without id.
    TVOPix Criar(const TRuzevSpeedParametro &p) const;
    // A fresh charge from the provider's view of p.Pix.Id (empty on a success status other
    // than 200); `textoResposta` gets the reply as read.
    TVOPix Buscar(const TRuzevSpeedParametro &p, QByteArray *textoResposta = nullptr) const;

private:
    TRuzevSpeedHttp m_util;
};
