// The recipient's mail of a note or a cancellation: the recipient XML, the DANFCE as PDF or the
// files the caller names, through the program's mail sender.
#include <kit/nfce/zovnfce.h>
#include <platform/relogio.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <platform/mail/pdvmailsmtp.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <curl/curl.h>

#include <memory>

#include <mutex>

namespace nfce {

namespace {

const QString kSemDestinatario = QStringLiteral("O endereço de email do destinatário deve ser preenchido antes de executar o envio.");

// Takes commas and semicolons alike as separators, trims each piece and drops blank ones: "um,
// ;dois" gives "um" and "dois". An empty list is how the callers recognise that there is no
// recipient.
QStringList emailEnderecos(const QString &texto)
{
    QStringList r;
    for (const QString &e : QString(texto).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            r << e.trimmed();
    return r;
}

// Removes the work files whatever way the operation leaves.
struct EmailLimpeza {
    // Paths may be listed before their files exist; removing a missing file only returns false.
    QStringList arquivos;
    ~EmailLimpeza()
    {
        for (const QString &a : std::as_const(arquivos))
            QFile::remove(a);
    }
};

// The two addresses and the scope of one mail provider. The google flag selects the extra query
// items of the authorization address.
struct ProvedorOAuth2 {
    QString autorizacao, token, escopo;
    bool google = false;
};

// Starts from the named provider's addresses, lets the caller's two addresses replace them, then
// checks the result. An empty provider name counts as Microsoft; an unknown one raises. Both the
// authorization and the token step come through here, so they work under the same rules.
ProvedorOAuth2 provedorOAuth2(const TzovEmailSettings &e, const QString &aAutorizacao, const QString &aToken,
                              const QString &aPathLog)
{
    const QString nome = e.ProvedorOAuth().trimmed().toLower();
    ProvedorOAuth2 p;
    if (nome.isEmpty() || nome == QLatin1String("microsoft") || nome == QLatin1String("office365")
        || nome == QLatin1String("outlook")) {
        // The tenant becomes one segment of the path, so it is percent-encoded: a "/" in it turns
        // into "%2F" and cannot add a segment. Blank means "common".
        const QString tenant = e.TenantId().trimmed().isEmpty()
                                   ? QStringLiteral("common")
                                   : QString::fromLatin1(QUrl::toPercentEncoding(e.TenantId().trimmed()));
        const QString base =
            QStringLiteral("https://login.microsoftonline.com/") + tenant + QStringLiteral("/oauth2/v2.0/");
        p.autorizacao = base + QStringLiteral("authorize");
        p.token = base + QStringLiteral("token");
        // offline_access asks for the refresh token that SendEmail later uses to renew the access
        // token.
        p.escopo = QStringLiteral("https://outlook.office.com/SMTP.Send offline_access");
    } else if (nome == QLatin1String("google") || nome == QLatin1String("gmail")) {
        p.autorizacao = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
        p.token = QStringLiteral("https://oauth2.googleapis.com/token");
        p.escopo = QStringLiteral("https://mail.google.com/");
        p.google = true;
    } else {
        throw EzovNFCeCheckParamsException(QStringLiteral("Provedor OAuth2 não suportado: ") + e.ProvedorOAuth(),
                                           aPathLog);
    }
    // Only the addresses can be replaced; the scope and the google flag stay those of the named
    // provider.
    if (!aAutorizacao.trimmed().isEmpty())
        p.autorizacao = aAutorizacao.trimmed();
    if (!aToken.trimmed().isEmpty())
        p.token = aToken.trimmed();
    // Tested after the replacements, so configured addresses are held to HTTPS as well: the token
    // request carries the code and the client secret.
    for (const QString &endereco : {p.autorizacao, p.token})
        if (!endereco.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            throw EzovNFCeCheckParamsException(QStringLiteral("Endereço OAuth2 deve usar HTTPS: ") + endereco,
                                               aPathLog);
    if (e.ClientId().trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("O ClientId do OAuth2 do e-mail não foi informado."),
                                           aPathLog);
    return p;
}

// Write callback of libcurl, which may call it several times for one reply, so it appends.
// Returning anything but the number of bytes received makes libcurl abort the transfer with a
// write error.
size_t juntaCorpo(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

} // namespace

// Builds the address where the user gives consent; nothing is sent from here. The code that comes
// back to the redirect address goes to OAuth2AuthCodeToTokens of the same object.
QString TzovNFCe::OAuth2AuthorizationRequest(const QString &aRedirecionamento)
{
    const ProvedorOAuth2 p =
        provedorOAuth2(FEmailSettings, EnderecoAutorizacaoOAuth2, EnderecoTokenOAuth2, FDiretorioLogErro);
    if (aRedirecionamento.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(
            QStringLiteral("O endereço de redirecionamento do OAuth2 não foi informado."), FDiretorioLogErro);
    // Remembered because the exchange of the code must repeat the same redirect_uri, or the
    // provider refuses it.
    m_redirecionamentoOAuth2 = aRedirecionamento.trimmed();
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), FEmailSettings.ClientId().trimmed());
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("redirect_uri"), m_redirecionamentoOAuth2);
    q.addQueryItem(QStringLiteral("scope"), p.escopo);
    if (p.google) {
        // Without both, the consent gives no refresh token.
        q.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
        q.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
    } else {
        q.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("query"));
    }
    // Suggests the account on the login page; left out when no user is configured.
    if (!FEmailSettings.Usuario().trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("login_hint"), FEmailSettings.Usuario().trimmed());
    QUrl url(p.autorizacao);
    // setQuery replaces the whole query, so one already present in a configured authorization
    // address does not survive.
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

void TzovNFCe::OAuth2AuthCodeToTokens(const QString &aCodigo)
{
    if (aCodigo.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("O código de autorização do OAuth2 não foi informado."),
                                           FDiretorioLogErro);
    // The redirect kept by OAuth2AuthorizationRequest is repeated. Without that earlier call the
    // localhost address stands in, and the code must then have been issued for it.
    TokensOAuth2(
        {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
         {QStringLiteral("code"), aCodigo.trimmed()},
         {QStringLiteral("redirect_uri"),
          m_redirecionamentoOAuth2.isEmpty() ? QStringLiteral("http://localhost") : m_redirecionamentoOAuth2}});
}

// Posts to the token address for both grants, the authorization code and the renewal: the shared
// fields are added here, those of the grant come in aCampos. The settings change only after a
// complete success, so a failure leaves the former tokens as they were.
void TzovNFCe::TokensOAuth2(const QList<QPair<QString, QString>> &aCampos)
{
    const ProvedorOAuth2 p =
        provedorOAuth2(FEmailSettings, EnderecoAutorizacaoOAuth2, EnderecoTokenOAuth2, FDiretorioLogErro);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), FEmailSettings.ClientId().trimmed());
    // A client registered without a secret sends no such field at all, rather than an empty one.
    if (!FEmailSettings.ClientSecret().isEmpty())
        q.addQueryItem(QStringLiteral("client_secret"), FEmailSettings.ClientSecret());
    for (const auto &[nome, valor] : aCampos)
        q.addQueryItem(nome, valor);
    q.addQueryItem(QStringLiteral("scope"), p.escopo);
    // A "+" of a secret or code would read as a space.
    const QByteArray corpo = q.toString(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%2B")).toUtf8();

    // The global start of libcurl has to happen once per process, also when two threads ask for
    // tokens together. The handle below belongs to a unique_ptr, so the throws further down
    // release it.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw EzovNFCeException(QStringLiteral("Não foi possível iniciar a comunicação HTTP."), FDiretorioLogErro);
    CURL *c = curl.get();
    const QByteArray url = p.token.toUtf8();
    const QByteArray ca = QFile::encodeName(ArquivoCAEmail);
    QByteArray resposta;
    // Starts empty, so a first character other than zero tells that libcurl wrote a detailed
    // message; otherwise the general text of the code is used.
    char erro[CURL_ERROR_SIZE] = {};
    curl_slist *cabecalhos =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    cabecalhos = curl_slist_append(cabecalhos, "Accept: application/json");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // libcurl keeps this pointer without copying the body, so corpo must live until the transfer
    // ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
    // Sets the lowest version accepted; later TLS versions can still be negotiated.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 has the certificate's name compared with the host; the option above checks its
    // chain.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no file configured, libcurl's own default authorities apply.
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, juntaCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Milliseconds. Zero would mean no limit to libcurl, so zero and negative settings become 30
    // seconds.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(FEmailSettings.TimeOut() > 0 ? FEmailSettings.TimeOut() : 30000));
    const CURLcode rc = curl_easy_perform(c);
    // The list must outlive the transfer, and is freed before the first throw so that no way out
    // leaks it.
    curl_slist_free_all(cabecalhos);
    if (rc != CURLE_OK)
        throw EzovNFCeException(QStringLiteral("Falha na comunicação OAuth2 com %1: %2")
                                    .arg(p.token, QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc)).trimmed()),
                                FDiretorioLogErro);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A body that is not JSON gives an empty object, hence no access token, and ends in the
    // refusal below.
    const QJsonObject o = QJsonDocument::fromJson(resposta).object();
    const QString acesso = o.value(QStringLiteral("access_token")).toString();
    if (status != 200 || acesso.isEmpty()) {
        // The platform's reason only: the reply of a failure carries no token, the request's secrets stay out.
        const QString motivo =
            o.value(QStringLiteral("error_description")).toString(o.value(QStringLiteral("error")).toString());
        throw EzovNFCeException(
            QStringLiteral("O OAuth2 do e-mail recusou: HTTP %1 %2").arg(status).arg(motivo).trimmed(),
            FDiretorioLogErro);
    }
    FEmailSettings.SetAccessToken(acesso);
    const QString renovacao = o.value(QStringLiteral("refresh_token")).toString();
    // A renewal may come back without a new refresh token; the one already held then stays in use.
    if (!renovacao.isEmpty())
        FEmailSettings.SetRefreshToken(renovacao);
    // The variant accepts the value as a number or as text. A reply of 3599 sets the end 3599
    // seconds from now; a missing or unreadable one gives 0 and counts as an hour.
    const int segundos = o.value(QStringLiteral("expires_in")).toVariant().toInt();
    FEmailSettings.SetExpireIn(
        Relogio::agoraUtc().addSecs(segundos > 0 ? segundos : 3600).toString(Qt::ISODate));
}

// Fills the sender from the settings after clearing it. The main recipients and attachments are
// not set here: SendEmail adds them afterwards, since Clear comes first.
void TzovNFCe::ConfigurarEmail(TPdvMailSMTP &aMail)
{
    const TzovEmailSettings &e = FEmailSettings;
    aMail.Clear();
    aMail.From = e.EmailRemetente();
    aMail.Host = e.ServidorSmtp();
    if (e.UseOAuth2()) {
        aMail.Username = e.Usuario();
        aMail.BearerToken = e.AccessToken();
    } else {
        // The user goes out when authentication is on or a password exists. With neither, user and
        // password both stay empty, which also matters for the TLS choice below.
        aMail.Username = e.Autenticacao() || !e.Senha().isEmpty() ? e.Usuario() : QString();
        aMail.Password = aMail.Username.isEmpty() ? QString() : e.Senha();
    }
    aMail.SetSubject(e.Assunto());
    if (e.ConteudoHtml())
        aMail.SetBody(e.Mensagem());
    else
        aMail.SetAltBody(e.Mensagem());
    // A port that is not positive gives the usual one: 465 for implicit TLS, 587 otherwise.
    aMail.Port = e.Porta() > 0 ? e.Porta() : (e.UseTLS() == utUseImplicitTLS ? 465 : 587);
    for (const QString &b : emailEnderecos(e.CCo()))
        aMail.AddBCC(b);
    for (const QString &c : emailEnderecos(e.CC()))
        aMail.AddCC(c);
    // Whole seconds from milliseconds: 1500 gives 1, and 500 would give 0 and is raised to 1.
    aMail.TimeoutSegundos = qMax(1, (e.TimeOut() > 0 ? e.TimeOut() : 30000) / 1000);
    // TLS always when a login is sent: "no TLS" stands only for a server that takes mail without one.
    aMail.SetSSL = e.UseTLS() == utUseImplicitTLS;
    aMail.SetTLS = e.UseTLS() != utNoTLSSupport || !aMail.Username.isEmpty();
    aMail.ArquivoCA = ArquivoCAEmail;
}

// Renews the OAuth2 token if needed, then tries the mail up to the configured number of times. The
// renewal stands outside the loop: it happens at most once, and its failure ends the call without
// a retry.
void TzovNFCe::SendEmail(const QString &aEndereco, const QStringList &aAnexos)
{
    const QStringList para = emailEnderecos(aEndereco);
    if (para.isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    if (FEmailSettings.UseOAuth2() && !FEmailSettings.RefreshToken().isEmpty()) {
        const QDateTime fim = QDateTime::fromString(FEmailSettings.ExpireIn(), Qt::ISODate);
        // Renewed a minute early so that the token does not end during the sending: with 40
        // seconds left it is renewed, with 90 it is not. An unreadable end time leaves an existing
        // token in use.
        if (FEmailSettings.AccessToken().isEmpty()
            || (fim.isValid() && fim <= Relogio::agoraUtc().addSecs(60)))
            TokensOAuth2({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                          {QStringLiteral("refresh_token"), FEmailSettings.RefreshToken()}});
    }
    // Zero or a negative setting still means one attempt. With 3, the first two failures are
    // swallowed and the third is raised.
    const int tentativas = qMax(1, FEmailSettings.QtdeTentativas());
    for (int t = 1;; ++t) {
        try {
            // A new object for each attempt, so recipients and attachments of a failed one do not
            // add up.
            TPdvMailSMTP mail;
            ConfigurarEmail(mail);
            for (const QString &d : para)
                mail.AddAddress(d);
            for (const QString &a : aAnexos)
                mail.AddAttachmentFile(a);
            mail.Send();
            return;
        } catch (const PdvError &e) {
            if (t >= tentativas)
                throw EzovNFCeException(e.message(), FDiretorioLogErro);
        }
    }
}

// An empty fDirTemp is first settled by SetDiretorioTemporario. The callers append file names
// directly, so the folder must end with its separator.
QString TzovNFCe::PastaTrabalhoEmail()
{
    if (fDirTemp.isEmpty())
        SetDiretorioTemporario({});
    return DiretorioTemporario();
}

// Mails an authorised note. With a log name given, the recipient XML is built from the logs; with
// both empty, it is looked up in the recipient folder. Either way a work copy is what gets
// attached.
void TzovNFCe::EnviarNotaDestinatario(const QString &aIDNFCe, const QString &aLogEnvio, const QString &aLogRecibo)
{
    // A mail to nobody is refused before anything is built or sent.
    if (emailEnderecos(FEmailSettings.EmailDestinatario()).isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    const QString pasta = DiretorioXmlDestinatario();
    const QString trabalho = PastaTrabalhoEmail();
    const QString copia = trabalho + aIDNFCe + QStringLiteral("-nfce.xml");
    const QString pdf = trabalho + aIDNFCe + QStringLiteral(".pdf");
    // Listed before either file exists, so a failure at any later step removes whatever was
    // written.
    EmailLimpeza limpeza{{copia, pdf}};
    // One name is enough to come here, but GerarXMLEnvioDestinatario raises when aLogRecibo is the
    // empty one.
    if (!aLogEnvio.isEmpty() || !aLogRecibo.isEmpty()) {
        GerarXMLEnvioDestinatario(aIDNFCe, aLogEnvio, aLogRecibo, copia);
    } else {
        const QString simples = pasta + aIDNFCe + QStringLiteral(".xml");
        const QString autorizado = pasta + aIDNFCe + QStringLiteral("-nfce.xml");
        // When both names exist, the plain one wins over the "-nfce" one.
        const QString origem = QFileInfo::exists(simples) ? simples : QFileInfo::exists(autorizado) ? autorizado : QString();
        if (origem.isEmpty())
            throw EzovNFCeXmlDestinatarioException::CreateFmt(QStringLiteral("Xml da NFCe: %s na pasta XMLDestinatário não encontrado."),
                                                              {aIDNFCe}, FDiretorioLogErro);
        // The cleanup deletes this copy and not the stored file; the copy also gives the
        // attachment the same name in both cases.
        CopiarArquivo(origem, copia);
    }
    if (!QFileInfo::exists(copia))
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {copia}, FDiretorioLogErro);
    // The loaded text is turned back into bytes and read as UTF-8: the two characters "Ã£" become
    // the bytes C3 A3, which read as "ã".
    const QString nota = QString::fromUtf8(TzovVerUdidu::toWindows1252(TzovVerUdidu::LoadFromFile(copia)));
    QStringList anexos{copia};
    if (FEmailSettings.AnexarDanfcePDF()) {
        ExportarDanfce(QStringLiteral("0000"), nota, {}, 1, pdf);
        if (!QFileInfo::exists(pdf))
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {pdf}, FDiretorioLogErro);
        anexos << pdf;
    }
    SendEmail(FEmailSettings.EmailDestinatario(), anexos);
}

// Mails the cancellation XML: built from the two logs when one is named, otherwise taken from the
// recipient folder, where the "-can" form is looked for before the "-caneve" form.
void TzovNFCe::EnviarNotaCanceladaDestinatario(const QString &aIDNFCe, const QString &aLogPedCanc, const QString &aLogRetCanc,
                                               const QString &aEmailDestinatario)
{
    const QString pasta = DiretorioXmlDestinatario();
    const QString trabalho = PastaTrabalhoEmail();
    const QString can = QStringLiteral("-can.xml"), caneve = QStringLiteral("-caneve.xml");
    EmailLimpeza limpeza;
    if (!aLogPedCanc.isEmpty() || !aLogRetCanc.isEmpty()) {
        const QString pedido = TzovNFCeXMLLogs::LoadLog(aLogPedCanc, DiretorioLog(), FDiretorioLogErro);
        QString evento;
        // A request that contains an "evento" element is a cancellation by event and takes the
        // "-caneve" suffix; another takes "-can".
        const bool comoEvento = GetUtils().XPathSelectSingleNode(pedido, QStringLiteral("//*[local-name()=\"evento\"]"), &evento);
        const QString sufixo = comoEvento ? caneve : can;
        const QString conteudoPedido = TzovVerUdidu::LoadFromFile(ExpandirDiretorio(aLogPedCanc));
        const QString conteudoRetorno = TzovVerUdidu::LoadFromFile(ExpandirDiretorio(aLogRetCanc));
        limpeza.arquivos << trabalho + aIDNFCe + sufixo;
        GerarXMLCancelamentoDestinatario(aIDNFCe, conteudoPedido, conteudoRetorno, trabalho + aIDNFCe + sufixo);
        // Stored in the recipient folder as well, so a later call without logs finds it there.
        CopiarArquivo(trabalho + aIDNFCe + sufixo, pasta + aIDNFCe + sufixo);
    } else if (QFileInfo::exists(pasta + aIDNFCe + can)) {
        limpeza.arquivos << trabalho + aIDNFCe + can;
        CopiarArquivo(pasta + aIDNFCe + can, trabalho + aIDNFCe + can);
    } else if (QFileInfo::exists(pasta + aIDNFCe + caneve)) {
        limpeza.arquivos << trabalho + aIDNFCe + caneve;
        CopiarArquivo(pasta + aIDNFCe + caneve, trabalho + aIDNFCe + caneve);
    } else {
        throw EzovNFCeXmlDestinatarioException::CreateFmt(
            QStringLiteral("Xml de Cancelamento da NFe: %s não foi encontrado na pasta XMLDestinatário."), {aIDNFCe}, FDiretorioLogErro);
    }
    // An address given by the caller goes before the configured recipient.
    const QString endereco = !aEmailDestinatario.isEmpty() ? aEmailDestinatario : FEmailSettings.EmailDestinatario();
    if (emailEnderecos(endereco).isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    const QString anexo = trabalho + aIDNFCe + (QFileInfo::exists(pasta + aIDNFCe + can) ? can : caneve);
    SendEmail(endereco, {anexo});
}

// Mails files the caller names. aArquivoXML may be a path or the XML text itself; a text is
// written to a work file first, since attachments go by path.
void TzovNFCe::EnviarNotaDestinatarioAnexos(const QString &aArquivoPDF, const QString &aArquivoXML, const QString &aOutros)
{
    if (aArquivoPDF.isEmpty() && aArquivoXML.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("É necessário informar pelo menos um arquivo para anexar no email"), FDiretorioLogErro);
    if (!aArquivoPDF.isEmpty() && !QFileInfo(aArquivoPDF).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] PDF da danfce não foi encontrado"), {aArquivoPDF},
                                                   FDiretorioLogErro);
    if (emailEnderecos(FEmailSettings.EmailDestinatario()).isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    EmailLimpeza limpeza;
    QString trabalho;
    // What is not an existing file must at least be well-formed XML; otherwise it is reported as a
    // file that was not found.
    if (!aArquivoXML.isEmpty() && !QFileInfo(aArquivoXML).isFile()) {
        if (!TzovVerUdidu::IsValidXml(aArquivoXML))
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] XML da NFCe não foi encontrado"), {aArquivoXML},
                                                       FDiretorioLogErro);
        QString pasta = TzovVerUdidu::GetTempDir();
        IncluirBarraDiretorio(pasta);
        trabalho = pasta + Relogio::agora().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".xml");
        // Only the file written here is listed for removal; the caller's own files stay.
        limpeza.arquivos << trabalho;
        TzovVerUdidu::SaveToFile(trabalho, aArquivoXML);
    }
    QStringList anexos;
    if (!aArquivoPDF.isEmpty())
        anexos << aArquivoPDF;
    if (!trabalho.isEmpty())
        anexos << trabalho;
    else if (!aArquivoXML.isEmpty())
        anexos << aArquivoXML;
    if (!aOutros.isEmpty())
        for (const QString &item : TzovVerUdidu::ParseString(aOutros, QStringLiteral(","))) {
            const QString nome = item.trimmed();
            if (nome.isEmpty())
                continue;
            // One missing extra file stops the whole mail; blank entries of the list were skipped
            // above.
            if (!QFileInfo(nome).isFile())
                throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo %s não encontrado para anexar ao email."), {nome},
                                                           FDiretorioLogErro);
            anexos << nome;
        }
    SendEmail(FEmailSettings.EmailDestinatario(), anexos);
}

} // namespace nfce
