// The OAuth2 side of the shop's own mail server (Office 365): the tokens the SMTP login needs.
#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

class TSistema;

// TEmailAPI keeps the access and refresh tokens of one sender in "tokens_" + sender + ".ini"
// (section "OAuth2") in the system's data folder, readable by this user only; a file left in the
// program's folder by an older version is moved there. EnviarEmail(false) makes sure the access
// token is valid, renewing it at the token endpoint with the refresh token; without a refresh
// token it starts the first consent in the browser and raises. EnviarEmail(true) then sends the
// message over the Office 365 SMTP service (STARTTLS, XOAUTH2 as the sender), the recipients in
// To. The attachment is the caller's file and is never deleted here. Tokens and the client
// secret are never logged.
class TEmailAPI {
public:
    // The files under the given system's data folder.
    explicit TEmailAPI(const TSistema &sistema);

    QString ClientID;
    QString ClientSecret;
    QString EmailRemetente;
    // Comma-separated.
    QString EmailDestinatario;
    QString Assunto;
    QString Corpo;
    QString Anexo;
    // The mail service (MAIL_OAUTH2_SMTP_HOST and MAIL_OAUTH2_SMTP_PORT, Office 365's by default).
    QString HostSMTP;
    int PortaSMTP = 587;
    // The token endpoint (installation setting MAIL_OAUTH2_TOKEN_URL, Microsoft's by default) and
    // the CA of its server when not in the system's store (MAIL_CA_FILE).
    QString EnderecoToken;
    QString ArquivoCA;
    int TimeoutMs = 30000;

    // The first consent: listens on the loopback (MAIL_OAUTH2_REDIRECT_PORT, 80 by default; 0 any
    // free port) for the identity platform's redirect and opens the browser at the authorization
    // page (MAIL_OAUTH2_AUTHORIZE_URL) with a random state. The pending authorization keeps its own
    // copies, so this object may be freed at once; it ends at the valid callback, which writes the
    // token file, or after TimeoutAutorizacaoMs. Returns the address opened.
    QUrl AutorizaNavegador();
    QString EnderecoAutorizacao;
    int PortaRedirecionamento = 80;
    int TimeoutAutorizacaoMs = 600000;
    // Opens the authorization page; empty: the desktop's browser.
    std::function<void(const QUrl &)> AbreNavegador;
    // Writes the sender's token file at once, owner-only.
    void GravaTokens(const QString &acesso, const QString &renovacao, int segundos) const;

    // Shows "E-mail enviado com sucesso." after a send; any failure raises and sends nothing.
    void EnviarEmail(bool aEnviar);
    QString AccessToken() const;
    // Raises for a sender that cannot name a file (no path may come from the database).
    QString ArquivoTokens() const;

private:
    // A valid access token in the file, renewed when it ends within a minute.
    void garanteToken();
    const TSistema *m_sistema;
};
