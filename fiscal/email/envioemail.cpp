/*
 * Builds one e-mail from settings kept in the object and sends it over SMTP. EnviarEmail settles
 * the server first: unless the caller configured it by hand, it tries the logged-in user's row,
 * and an empty host then makes Host() load the relay account over whatever was there. Only after
 * that are the login, sender, recipients, body and attachment copied to the mailer, because each
 * of these steps may still change the login or the sender.
 */
#include "envioemail.h"

#include <cloud/emailapi.h>
#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/lookupsql.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/sqlquery.h>
#include <platform/mail/pdvmailsmtp.h>
#include <platform/pdverror.h>

#include <QtCore/QStringList>

namespace {

// Splits a comma-separated list and drops blank entries, so "a, ,b," gives just a and b. An empty
// list gives no recipients and no error.
QStringList enderecos(const QString &lista)
{
    QStringList r;
    for (const QString &e : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            r << e.trimmed();
    return r;
}

} // namespace

TEmail::TEmail() = default;

TEmail::TEmail(const TSistema &sistema, const TSQLQuery &acesso, TSQLQuery &consulta)
    : m_sistema(&sistema), m_acesso(&acesso), m_consulta(&consulta)
{
}

// Not a plain getter: with an empty host it overwrites login, password, port and TLS mode
// together, so read those after this call.
QString TEmail::Host()
{
    if (m_host.isEmpty())
        ConfiguraServidorPadrao();
    return m_host;
}

// The login is copied into the sender on first use and stays there, so a login changed later no
// longer alters it.
QString TEmail::Remetente()
{
    if (m_remetente.isEmpty())
        m_remetente = m_login;
    return m_remetente;
}

// A port credential that is empty or not a number becomes 0, which EnviarEmail turns into 25. Mode
// 3 makes the mailer use SetTLS rather than SetSSL.
void TEmail::ConfiguraServidorPadrao()
{
    m_login = installationCredential(InstallationCredential::MailRelay1User);
    m_senha = installationCredential(InstallationCredential::MailRelay1Key);
    m_porta = installationCredential(InstallationCredential::MailRelay1Port).trimmed().toInt();
    m_host = installationCredential(InstallationCredential::MailRelay1Host).trimmed();
    m_autenticacaoSSL = true;
    m_autenticacao = true;
    m_autenticacaoTLS = 3;
    m_metodoTLS = 1;
    m_relay = true;
}

void TEmail::CarregaServidorUsuario()
{
    if (!m_acesso || !m_consulta)
        PDV_SERVICO_AUSENTE("módulo de dados");
    const TField *colaborador = m_acesso->Active() ? m_acesso->FindField(QStringLiteral("USU_COL")) : nullptr;
    if (!colaborador)
        throw PdvError(QStringLiteral("Nenhum usuário identificado."));
    m_consulta->Close();
    // The outer join also finds a user who has no server. The SVE_ fields then read as empty or 0,
    // the host becomes empty, and Host() goes on to load the relay. Only a missing user row
    // returns here, with the settings untouched.
    if (!locateSqlBound(QStringLiteral("USUARIO LEFT OUTER JOIN SERVIDOREMAIL ON USU_SVE = SVE_EMA"), *m_consulta,
                        {QStringLiteral("USU_COL")}, {colaborador->AsInteger()}))
        return;
    const auto texto = [this](const char *c) {
        const TField *f = m_consulta->FindField(QLatin1String(c));
        return f ? f->AsString().trimmed() : QString();
    };
    const auto inteiro = [this](const char *c) {
        const TField *f = m_consulta->FindField(QLatin1String(c));
        return f ? f->AsInteger() : 0;
    };
    m_remetente = texto("USU_REM");
    m_host = texto("SVE_SER");
    m_porta = inteiro("SVE_POR");
    m_login = texto("SVE_EMA");
    // The password as stored: it only ever reaches the server's login.
    const TField *senha = m_consulta->FindField(QStringLiteral("SVE_SEN"));
    m_senha = senha ? senha->AsString() : QString();
    m_autenticacaoTLS = inteiro("SVE_TLS");
    m_metodoTLS = inteiro("SVE_MET");
    m_autenticacao = texto("SVE_AUT") == QLatin1String("S");
    m_autenticacaoSSL = texto("SVE_SSL") == QLatin1String("S");
    m_oauth2 = texto("SVE_API") == QLatin1String("S");
    m_clientId = texto("SVE_CID");
    const TField *segredo = m_consulta->FindField(QStringLiteral("SVE_CSE"));
    m_clientSecret = segredo ? segredo->AsString() : QString();
    m_consulta->Close();
}

bool TEmail::EnviarEmail(bool EmiteMensagem, bool FormatadoHTML)
{
    if (!m_configuracaoManual) {
        // A server that cannot be read leaves the settings as they are (the relay when no host).
        try {
            CarregaServidorUsuario();
        } catch (const std::exception &) {
            // The settings already loaded stay (see above).
        }
    }
    Host();
    // Must follow Host(), which is what sets m_relay. If the configured address is empty,
    // Remetente() falls back to the relay login.
    if (m_relay)
        m_remetente = configuracaoInstalacao(QStringLiteral("FISCAL_MAIL_ADDRESS")).trimmed();
    try {
        TPdvMailSMTP mail;
        mail.ArquivoCA = configuracaoInstalacao(QStringLiteral("MAIL_CA_FILE")).trimmed();
        mail.Host = m_host;
        mail.Port = m_porta > 0 ? m_porta : 25;
        // A user row marked for OAuth2 but without a host ends up on the relay, which logs in with
        // its password; hence the second test.
        if (m_oauth2 && !m_relay) {
            // The token renewed first; without a consent yet the browser opens and this raises.
            if (!m_sistema)
                PDV_SERVICO_AUSENTE("sistema");
            TEmailAPI api(*m_sistema);
            api.ClientID = m_clientId;
            api.ClientSecret = m_clientSecret;
            api.EmailRemetente = m_login;
            api.EnviarEmail(false);
            mail.Username = m_login;
            mail.BearerToken = api.AccessToken();
        } else if (m_autenticacao) {
            mail.Username = m_login;
            mail.Password = m_senha;
        }
        // Every stored method means TLS 1.2 or later now (TPdvMailSMTP's floor); only the mode matters.
        mail.SetSSL = m_autenticacaoTLS == 1;
        mail.SetTLS = m_autenticacaoTLS == 2 || m_autenticacaoTLS == 3;
        mail.From = Remetente();
        mail.FromName = Remetente();
        for (const QString &e : enderecos(m_copiaOculta))
            mail.AddBCC(e);
        for (const QString &e : enderecos(m_destinatario))
            mail.AddCC(e);
        mail.SetSubject(m_assunto);
        // The line break is added even when the contract text is empty, so the body then starts
        // with an empty line.
        const QString corpo = m_textoContrato + QStringLiteral("\r\n") + m_corpo;
        if (FormatadoHTML)
            mail.SetBody(corpo);
        else
            mail.SetAltBody(corpo);
        if (!m_anexo.isEmpty())
            mail.AddAttachmentFile(m_anexo);
        mail.Send();
    } catch (const std::exception &e) {
        throw PdvError(QStringLiteral("Falha ao enviar email\r") + errorText(e));
    }
    if (EmiteMensagem)
        Messages::information(QStringLiteral("E-mail enviado com sucesso."));
    return true;
}
