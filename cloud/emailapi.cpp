#include "emailapi.h"
#include <platform/relogio.h>

#include <cloud/zeltonuvemapi.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/mail/pdvmailsmtp.h>
#include <platform/pdverror.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QUrlQuery>

namespace {

const QString kSecaoOAuth2 = QStringLiteral("OAuth2");

void emailApiSoDono(const QString &arquivo)
{
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The tokens are kept protected under the installation's key; a value written in plain by an
// older version is read as it stands and protected at the next write.
QByteArray emailApiChave(const QString &pastaDados)
{
    return TzovVerUdidu::InstallationKey(pastaDados + QStringLiteral("ChaveEmail.key"));
}

QString emailApiLeToken(const TIniFile &ini, const char *chave, const QString &pastaDados)
{
    const QString v = ini.ReadString(kSecaoOAuth2, QLatin1String(chave), QString());
    return TzovVerUdidu::IsEncrypted(v) ? TzovVerUdidu::Decrypt(v, emailApiChave(pastaDados)) : v;
}

} // namespace

TEmailAPI::TEmailAPI(const TSistema &sistema)
    : EnderecoToken(
        configuracaoInstalacao(QStringLiteral("MAIL_OAUTH2_TOKEN_URL"),
                               QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/token"))),
      ArquivoCA(configuracaoInstalacao(QStringLiteral("MAIL_CA_FILE")).trimmed()),
      EnderecoAutorizacao(
          configuracaoInstalacao(QStringLiteral("MAIL_OAUTH2_AUTHORIZE_URL"),
                                 QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize"))),
      PortaRedirecionamento(
          configuracaoInstalacao(QStringLiteral("MAIL_OAUTH2_REDIRECT_PORT"), QStringLiteral("80")).trimmed().toInt()),
      m_sistema(&sistema)
{
    HostSMTP =
        configuracaoInstalacao(QStringLiteral("MAIL_OAUTH2_SMTP_HOST"), QStringLiteral("smtp.office365.com")).trimmed();
    PortaSMTP =
        configuracaoInstalacao(QStringLiteral("MAIL_OAUTH2_SMTP_PORT"), QStringLiteral("587")).trimmed().toInt();
}

QString TEmailAPI::ArquivoTokens() const
{
    static const QRegularExpression endereco(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$"));
    const QString remetente = EmailRemetente.trimmed();
    if (!endereco.match(remetente).hasMatch() || remetente.contains(QLatin1String("..")))
        throw PdvError(QStringLiteral("E-mail do remetente inválido para o OAuth2: ") + remetente);
    const QString nome = QStringLiteral("tokens_") + remetente + QStringLiteral(".ini");
    const QString arquivo = m_sistema->GetPathDataSistema() + nome;
    if (!QFileInfo::exists(arquivo)) {
        // Older versions kept the tokens in the program's folder, readable by everyone.
        const QString antigo = QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome;
        if (QFileInfo::exists(antigo)) {
            QDir().mkpath(QFileInfo(arquivo).absolutePath());
            if (QFile::copy(antigo, arquivo)) {
                emailApiSoDono(arquivo);
                QFile::remove(antigo);
            }
        }
    }
    return arquivo;
}

QString TEmailAPI::AccessToken() const
{
    return emailApiLeToken(TIniFile(ArquivoTokens()), "access_token", m_sistema->GetPathDataSistema());
}

void TEmailAPI::EnviarEmail(bool aEnviar)
{
    garanteToken();
    if (!aEnviar)
        return;
    const QString token = AccessToken();
    TPdvMailSMTP mail;
    mail.ArquivoCA = ArquivoCA;
    mail.Host = HostSMTP;
    mail.Port = PortaSMTP > 0 ? PortaSMTP : 587;
    mail.SetTLS = true;
    mail.SetSSL = false;
    mail.Username = EmailRemetente.trimmed();
    mail.BearerToken = token;
    mail.From = EmailRemetente.trimmed();
    for (const QString &e : EmailDestinatario.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            mail.AddAddress(e.trimmed());
    mail.SetSubject(Assunto);
    mail.SetAltBody(Corpo);
    if (!Anexo.isEmpty())
        mail.AddAttachmentFile(Anexo);
    mail.Send();
    Messages::information(QStringLiteral("E-mail enviado com sucesso."));
}

void TEmailAPI::garanteToken()
{
    const QString arquivo = ArquivoTokens();
    const TIniFile ini(arquivo);
    const QString acesso = emailApiLeToken(ini, "access_token", m_sistema->GetPathDataSistema());
    const QDateTime validade = QDateTime::fromString(ini.ReadString(kSecaoOAuth2, QStringLiteral("expires_at"), QString()), Qt::ISODate);
    // A token without a known end is used as it is; one that ends within a minute is renewed.
    if (!acesso.isEmpty() && (!validade.isValid() || validade > Relogio::agoraUtc().addSecs(60)))
        return;
    const QString renovacao = emailApiLeToken(ini, "refresh_token", m_sistema->GetPathDataSistema());
    if (renovacao.isEmpty()) {
        // The first consent: the browser comes back to the listener, and the next send has tokens.
        QString motivo = QStringLiteral("autorize a conta no navegador e envie novamente.");
        try {
            AutorizaNavegador();
        } catch (const std::exception &e) {
            motivo = errorText(e);
        }
        throw PdvError(QStringLiteral("E-mail %1 sem autorização OAuth2: ").arg(EmailRemetente) + motivo);
    }
    QUrlQuery campos;
    campos.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    campos.addQueryItem(QStringLiteral("client_id"), ClientID);
    campos.addQueryItem(QStringLiteral("client_secret"), ClientSecret);
    campos.addQueryItem(QStringLiteral("refresh_token"), renovacao);
    campos.addQueryItem(QStringLiteral("scope"), QStringLiteral("https://outlook.office.com/SMTP.Send offline_access"));
    TUtilEndpoint::Pedido pedido;
    pedido.metodo = "POST";
    pedido.url = EnderecoToken;
    pedido.corpo = campos.toString(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%2B")).toUtf8();
    pedido.cabecalhos = {"Content-Type: application/x-www-form-urlencoded", "Accept: application/json"};
    pedido.timeoutMs = TimeoutMs;
    pedido.arquivoCA = ArquivoCA;
    if (!EnderecoToken.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw PdvError(QStringLiteral("Endereço de token OAuth2 deve usar HTTPS: ") + EnderecoToken);
    const RespostaHttp r = TUtilEndpoint::DoRequest(pedido);
    if (r.status == 0)
        throw PdvError(QStringLiteral("Falha ao renovar o token OAuth2 do e-mail: ") + r.erro);
    const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
    const QString novo = o.value(QStringLiteral("access_token")).toString();
    if (r.status != 200 || novo.isEmpty()) {
        const QString motivo = o.value(QStringLiteral("error_description")).toString(o.value(QStringLiteral("error")).toString());
        throw PdvError(QStringLiteral("Falha ao renovar o token OAuth2 do e-mail: HTTP %1 %2").arg(r.status).arg(motivo));
    }
    // A renewal must bring the next refresh token: the old one is spent, and keeping it would
    // fail the next renewal with nothing said now. The file stays as it was.
    const QString proximo = o.value(QStringLiteral("refresh_token")).toString();
    if (proximo.isEmpty())
        throw PdvError(QStringLiteral("Falha ao renovar o token OAuth2 do e-mail: Value 'refresh_token' not found"));
    GravaTokens(novo, proximo, o.value(QStringLiteral("expires_in")).toInt(3600));
}

void TEmailAPI::GravaTokens(const QString &acesso, const QString &renovacao, int segundos) const
{
    const QString arquivo = ArquivoTokens();
    // The whole file at once, owner-only before the first byte is written.
    const QByteArray texto = QStringLiteral("[OAuth2]\r\naccess_token=%1\r\nrefresh_token=%2\r\nexpires_at=%3\r\n")
                                 .arg(TzovVerUdidu::Encrypt(acesso, emailApiChave(m_sistema->GetPathDataSistema())),
                                      TzovVerUdidu::Encrypt(renovacao, emailApiChave(m_sistema->GetPathDataSistema())),
                                      Relogio::agoraUtc().addSecs(segundos).toString(Qt::ISODate))
                                 .toLatin1();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(texto) != texto.size() || !f.commit())
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    emailApiSoDono(arquivo);
}
