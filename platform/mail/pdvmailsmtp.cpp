/*
 * Gathers the parts of one message in memory and delivers them with libcurl in a single blocking
 * call. The setters and AddAttachmentFile only collect; Send checks everything first, then sets up
 * the connection, the envelope, the headers and the MIME tree, and performs the transfer. Send
 * leaves the collected parts in place, so Clear must come before the next message or its
 * recipients and attachments would be added to the old ones. Failures come out as exceptions, with
 * a type of their own when no connection was made.
 */
#include <platform/mail/pdvmailsmtp.h>

#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <curl/curl.h>

#include <memory>

namespace {

// "=?UTF-8?B?...?=" for a header text that is not plain ASCII.
QByteArray Cabecalho(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    // One byte outside ASCII is enough to encode the whole text: "é" becomes "=?UTF-8?B?w6k=?=",
    // while "Nota 12" goes out unchanged.
    for (char c : utf8)
        if (uchar(c) >= 0x80)
            return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    return utf8;
}

// A line break ends a header line, so a text holding one could start a header of its own; oQue
// names the field in the error.
void SemQuebra(const QString &texto, const QString &oQue)
{
    if (texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n')))
        throw PdvError(QStringLiteral("E-mail: %1 com quebra de linha não é aceito.").arg(oQue));
}

// Owns a libcurl string list. For list options libcurl keeps the pointer and not a copy, so the
// object must outlive curl_easy_perform. The lines themselves are copied on append, which is why
// temporaries can be added.
struct Lista {
    curl_slist *p = nullptr;
    ~Lista() { curl_slist_free_all(p); }
    void add(const QByteArray &linha) { p = curl_slist_append(p, linha.constData()); }
};

} // namespace

// Empties the message only; the server, login and sender settings stay for the next one.
void TPdvMailSMTP::Clear()
{
    m_para.clear();
    m_copias.clear();
    m_ocultas.clear();
    m_assunto.clear();
    m_corpo.clear();
    m_corpoTexto.clear();
    m_anexos.clear();
}

void TPdvMailSMTP::AddAttachmentFile(const QString &AArquivo)
{
    QFile f(AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Arquivo: %1 não encontrado.").arg(AArquivo));
    // The content is read now, not in Send, so the file may change or go away in between. The
    // recipient sees the file name without its folder.
    AddAttachment(f.readAll(), QFileInfo(AArquivo).fileName());
}

void TPdvMailSMTP::Send()
{
    if (Host.trimmed().isEmpty())
        throw PdvError(QStringLiteral("E-mail: servidor SMTP não informado."));
    if (From.trimmed().isEmpty())
        throw PdvError(QStringLiteral("E-mail: remetente não informado."));
    // Joining and trimming makes a list of blank addresses count as no recipient at all.
    if ((m_para + m_copias + m_ocultas).join(QString()).trimmed().isEmpty())
        throw PdvError(QStringLiteral("E-mail: destinatário não informado."));
    if ((!Password.isEmpty() || !BearerToken.isEmpty()) && !SetSSL && !SetTLS)
        throw PdvError(QStringLiteral("E-mail: a senha só é enviada em conexão segura (SSL ou TLS)."));
    SemQuebra(m_assunto, QStringLiteral("assunto"));
    SemQuebra(From + FromName, QStringLiteral("remetente"));
    for (const QString &e : m_para + m_copias + m_ocultas)
        SemQuebra(e, QStringLiteral("endereço"));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw PdvError(QStringLiteral("E-mail: não foi possível iniciar o envio."));
    CURL *c = curl.get();
    const QByteArray url = (SetSSL ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) + Host.trimmed().toUtf8()
                           + ':' + QByteArray::number(Port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server does not offer STARTTLS, instead of
    // going on in plain text. With SetSSL the smtps scheme already starts in TLS, so it takes
    // precedence over SetTLS.
    if (!SetSSL && SetTLS)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Whatever a server's stored settings name, nothing older than TLS 1.2 is spoken.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const QByteArray ca = QFile::encodeName(ArquivoCA);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray usuario = Username.toUtf8(), senha = Password.toUtf8(), token = BearerToken.toUtf8();
    // Without a user name no login is set up, and a token takes precedence over the password.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        if (!token.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_XOAUTH2_BEARER, token.constData());
            curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=XOAUTH2");
        } else {
            curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        }
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(TimeoutSegundos));
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const QByteArray remetente = '<' + From.trimmed().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remetente.constData());
    Lista destinos;
    // The envelope decides who receives the message, so the blind copies are here and are left out
    // of the headers below.
    for (const QString &e : m_para + m_copias + m_ocultas)
        if (!e.isEmpty())
            destinos.add('<' + e.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos.p);

    Lista cabecalhos;
    cabecalhos.add("From: " + (FromName.isEmpty() ? QByteArray() : Cabecalho(FromName) + ' ') + remetente);
    // A message to copies only has no To header.
    if (!m_para.isEmpty())
        cabecalhos.add("To: " + m_para.join(QStringLiteral(", ")).toUtf8());
    if (!m_copias.isEmpty())
        cabecalhos.add("Cc: " + m_copias.join(QStringLiteral(", ")).toUtf8());
    cabecalhos.add("Subject: " + Cabecalho(m_assunto));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.p);

    // Locals are destroyed in reverse order, so the MIME tree is freed first, then the two lists,
    // then the curl handle they were set on.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), curl_mime_free);
    curl_mime *alternativa = curl_mime_init(c);
    const QByteArray texto = (m_corpoTexto.isEmpty() && m_corpo.isEmpty() ? QString() : m_corpoTexto).toUtf8();
    // The parts of multipart/alternative go from the least to the most preferred, so the plain
    // text must come before the HTML.
    curl_mimepart *parte = curl_mime_addpart(alternativa);
    curl_mime_data(parte, texto.constData(), size_t(texto.size()));
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    if (!m_corpo.isEmpty()) {
        const QByteArray html = m_corpo.toUtf8();
        parte = curl_mime_addpart(alternativa);
        // libcurl copies the data, so html may go out of scope before the transfer.
        curl_mime_data(parte, html.constData(), size_t(html.size()));
        curl_mime_type(parte, "text/html; charset=UTF-8");
        curl_mime_encoder(parte, "quoted-printable");
    }
    parte = curl_mime_addpart(mime.get());
    // From here the part owns alternativa and frees it with the tree; freeing it here as well
    // would free it twice.
    curl_mime_subparts(parte, alternativa);
    curl_mime_type(parte, "multipart/alternative");
    for (const auto &[nome, conteudo] : std::as_const(m_anexos)) {
        parte = curl_mime_addpart(mime.get());
        curl_mime_data(parte, conteudo.constData(), size_t(conteudo.size()));
        const QByteArray arquivo = Cabecalho(QFileInfo(nome).fileName());
        curl_mime_filename(parte, arquivo.constData());
        curl_mime_type(parte, nome.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ? "application/xml"
                                                                                           : "application/octet-stream");
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // The buffer must live through the transfer. It starts empty, so when libcurl leaves no detail
    // the error falls back to the general text for the code.
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    const CURLcode r = curl_easy_perform(c);
    if (r == CURLE_COULDNT_CONNECT || r == CURLE_COULDNT_RESOLVE_HOST)
        throw ESmtpSemConexao(QStringLiteral("E-mail não enviado: ")
                              + QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(r)));
    if (r != CURLE_OK)
        throw PdvError(QStringLiteral("E-mail não enviado: ")
                       + QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(r)));
}
