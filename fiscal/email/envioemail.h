// The program's e-mail sender (TFrmDM::Email): one message over SMTP from the user's server, the
// caller's settings or the installation's relay account.
#pragma once

#include <QtCore/QString>

class TSQLQuery;
class TSistema;

// TEmail sends one message with an optional attachment. The server comes from the caller
// (ConfiguracaoManual), else from the logged-in user's row of USUARIO and its SERVIDOREMAIL;
// an empty host means the relay account (MailRelay1* credentials), which sends as the fiscal
// mail's no-reply address (FISCAL_MAIL_ADDRESS) whatever sender was given. A user's server on
// Office 365 (SVE_API "S") logs in with its sender's OAuth2 token (TEmailAPI), never a password.
// Recipients travel in Cc. A login goes only over TLS (1.2 or later whatever method is stored);
// passwords are never logged or shown. The attachment is the caller's file and is never deleted.
class TEmail {
public:
    // Without the access and scratch queries the user's server cannot be loaded: the data
    // module's own sender only checks the settings (VerificaConfEmailINI). The system's data
    // folder keeps an Office 365 sender's tokens.
    TEmail();
    TEmail(const TSistema &sistema, const TSQLQuery &acesso, TSQLQuery &consulta);

    // False only when the shop's own server is used (PRS_ESM not "S"), the identified user has no
    // server of its own, and "Servidor", "Usuario", "Senha" or "EmailRemetente" of section "MAIL"
    // of nfeConfig.ini (of the system's data folder) is empty. `acesso` is the data module's access
    // dataset.
    bool VerificaConfEmailINI(const TSistema &sistema, const QString &PRS_ESM, const TSQLQuery &acesso,
                              TSQLQuery &consulta) const;

    void SetConfiguracaoManual(bool v) { m_configuracaoManual = v; }
    void SetHost(const QString &v) { m_host = v; }
    void SetPorta(int v) { m_porta = v; }
    void SetLogin(const QString &v) { m_login = v; }
    void SetSenha(const QString &v) { m_senha = v; }
    void SetRemetente(const QString &v) { m_remetente = v; }
    void SetDestinatario(const QString &v) { m_destinatario = v; }
    void SetCopiaOculta(const QString &v) { m_copiaOculta = v; }
    void SetAssunto(const QString &v) { m_assunto = v; }
    void SetCorpo(const QString &v) { m_corpo = v; }
    void SetTextoContrato(const QString &v) { m_textoContrato = v; }
    void SetAnexo(const QString &v) { m_anexo = v; }
    void SetAutenticacao(bool v) { m_autenticacao = v; }
    void SetAutenticacaoSSL(bool v) { m_autenticacaoSSL = v; }
    // 0 no TLS, 1 implicit TLS, 2 TLS required, 3 STARTTLS.
    void SetAutenticacaoTLS(int v) { m_autenticacaoTLS = v; }
    // The stored method (0 SSL 2, 1 SSL 2/3, 2 SSL 3, 3 TLS 1.0): each means TLS 1.2 or later now.
    void SetMetodoTLS(int v) { m_metodoTLS = v; }
    void SetEmiteMensagem(bool v) { m_emiteMensagem = v; }

    // With an empty host the relay account is loaded first.
    QString Host();
    // Empty: the login.
    QString Remetente();
    int Porta() const { return m_porta; }
    QString Login() const { return m_login; }
    bool ConfiguracaoManual() const { return m_configuracaoManual; }
    int AutenticacaoTLS() const { return m_autenticacaoTLS; }

    // True when sent; otherwise raises "Falha ao enviar email" + CR + the cause. `EmiteMensagem`
    // shows "E-mail enviado com sucesso."; `FormatadoHTML` sends the body as HTML.
    bool EnviarEmail(bool EmiteMensagem, bool FormatadoHTML);
    // The logged-in user's server and sender; raises when it cannot be read.
    void CarregaServidorUsuario();
    void ConfiguraServidorPadrao();

private:
    const TSistema *m_sistema = nullptr;
    const TSQLQuery *m_acesso = nullptr;
    TSQLQuery *m_consulta = nullptr;
    bool m_configuracaoManual = false, m_autenticacao = false, m_autenticacaoSSL = false, m_emiteMensagem = false;
    bool m_relay = false;
    // The user's server is Office 365: its application's identifier and secret.
    bool m_oauth2 = false;
    QString m_clientId, m_clientSecret;
    QString m_host, m_login, m_senha, m_remetente, m_destinatario, m_copiaOculta, m_assunto, m_corpo, m_textoContrato,
        m_anexo;
    int m_porta = 0, m_autenticacaoTLS = 0, m_metodoTLS = 0;
};
