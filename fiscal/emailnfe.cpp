/*
 * Mails one NFC-e, with its XML and PDF, and picks the mail server that carries it. EnviaEmailNFCe
 * leads: it reads the note in a short transaction, builds the recipient list, configures the
 * component, puts both files in the component's recipient folder and hands them to EnviaMensagem.
 * That method chooses one of four server setups from the shop's settings, fills the mail object
 * and sends. Errors raised on the way up become a status text and false in EnviaEmailNFCe, and the
 * files must exist before the message is put together.
 */
#include "emailnfe.h"

#include <access/zeltonuvemapi.h>
#include <fiscal/emailapi.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <kit/nfce/zovnfce.h>
#include <platform/pdverror.h>
#include <platform/mail/pdvmailsmtp.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>

namespace {

// Reads the note with its customer, document, state and stored XML into a map keyed by column
// name. The left joins keep the note's row when one of those is absent, with null values in its
// columns. A code with no note gives an empty map, not an error.
QVariantMap leNota(FbDatabase &db, int codigo)
{
    FbTransaction t(db);
    FbStatement st(t, QStringLiteral(
                          "select NFS_SER, NFS_NRO, NFS_CHA, NFS_PTC, NFS_DHD, NFS_TPC, NFS_INC, CLI_RAZ, CLI_EMA, DOF_COD, "
                          "DOF_INF, DOF_RAZ, MUN_EST, NFE_XML from NOTAFISCAL "
                          "left outer join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                          "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                          "left outer join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
                          "left outer join NOTAFISCALNFE on NFE_NFS = NFS_COD where NFS_COD = :NFS_COD"));
    st.setParam(QStringLiteral("NFS_COD"), codigo);
    st.execute();
    QVariantMap r;
    if (st.next())
        for (const char *c : {"NFS_SER", "NFS_NRO", "NFS_CHA", "NFS_PTC", "NFS_DHD", "NFS_TPC", "NFS_INC", "CLI_RAZ", "CLI_EMA",
                              "DOF_COD", "DOF_INF", "DOF_RAZ", "MUN_EST", "NFE_XML"})
            r.insert(QLatin1String(c), st.value(QLatin1String(c)));
    // The values are already in the map, so the transaction ends here and is not held open while
    // the PDF is made and the mail goes out.
    st.close();
    t.commit();
    return r;
}

// A type other than CPF or CNPJ gives an empty text, which becomes a blank line in the joined body
// instead of an error.
QString linhaDocumento(const QString &tipo, const QString &numero)
{
    if (tipo.trimmed() == QLatin1String("CPF"))
        return QStringLiteral("CPF             : ") + FormataCPFCNPJ(QStringLiteral("CPF"), numero);
    if (tipo.trimmed() == QLatin1String("CNPJ"))
        return QStringLiteral("CNPJ            : ") + FormataCPFCNPJ(QStringLiteral("CNPJ"), numero);
    return {};
}

// Leaves an existing file untouched, so a second send of the same note attaches the XML written
// the first time. The file closes when f goes out of scope, before the caller attaches it.
void escreveSeFalta(const QString &arquivo, const QString &texto)
{
    if (QFileInfo::exists(arquivo))
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0)
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
}

} // namespace

// Joins the trimmed addresses with semicolons, the separator EnviaMensagem splits on: customer A
// and accountant B give "A;B" with the flag on and "A" with it off. When no address is left the
// result is empty, and EnviaEmailNFCe stops there.
QString TEmailNfe::Destinatarios(const QString &emailCliente, const QString &emailContador, bool enviaContador)
{
    QStringList r;
    if (!emailCliente.trimmed().isEmpty())
        r << emailCliente.trimmed();
    if (enviaContador && !emailContador.trimmed().isEmpty())
        r << emailContador.trimmed();
    return r.join(QLatin1Char(';'));
}

// Without a row the struct keeps its defaults, with oauth2 false. EnviaMensagem tests only oauth2,
// so an empty table and a row whose SVE_API is not 'S' both lead to the nfeConfig.ini branch.
TEmailNfe::ServidorProprio TEmailNfe::LeServidorProprio(FbDatabase &db)
{
    FbTransaction t(db);
    FbStatement st(t, QStringLiteral("select first 1 SVE_API, SVE_CID, SVE_CSE, SVE_EMA, SVE_SER, SVE_POR from SERVIDOREMAIL"));
    st.execute();
    ServidorProprio s;
    if (st.next()) {
        s.existe = true;
        s.oauth2 = st.value(QStringLiteral("SVE_API")).toString().trimmed() == QLatin1String("S");
        s.clientId = st.value(QStringLiteral("SVE_CID")).toString().trimmed();
        s.clientSecret = st.value(QStringLiteral("SVE_CSE")).toString().trimmed();
        s.email = st.value(QStringLiteral("SVE_EMA")).toString().trimmed();
        s.host = st.value(QStringLiteral("SVE_SER")).toString().trimmed();
        s.porta = st.value(QStringLiteral("SVE_POR")).toInt();
    }
    st.close();
    t.commit();
    return s;
}

// The order of the tests is the priority, and the first match wins; SERVIDOREMAIL is read only
// when neither relay flag is 'S'. Mind the parameters: anexo2 comes before anexo1, and only anexo2
// may be left empty.
void TEmailNfe::EnviaMensagem(FbDatabase &db, const TClientDataSet &propriedade, const QString &destinatarios, const QString &assunto,
                              const QString &anexo2, const QString &anexo1, const QString &corpo)
{
    const Propriedades prop(propriedade);
    TPdvMailSMTP mail;
    // A server of the shop with a certificate outside the system's store.
    mail.ArquivoCA = configuracaoInstalacao(QStringLiteral("MAIL_CA_FILE")).trimmed();
    mail.Clear();
    // Every server logs in over STARTTLS: the password never crosses a plain connection.
    mail.SetTLS = true;
    mail.SetSSL = false;
    mail.TimeoutSegundos = 30;
    // This address is the sender for both relays. The OAuth2 branch replaces it, and the ini
    // branch does so only when EmailRemetente is filled.
    const QString remetente = configuracaoInstalacao(QStringLiteral("FISCAL_MAIL_ADDRESS")).trimmed();
    mail.From = remetente;
    mail.FromName = remetente;
    if (prop.texto(QStringLiteral("PRS_EESG")).trimmed() == QLatin1String("S")) {
        bool ok = false;
        const int porta = installationCredential(InstallationCredential::MailRelay1Port).trimmed().toInt(&ok);
        // This relay has no fallback port: an empty or non-numeric text raises before anything is
        // sent.
        if (!ok)
            throw PdvError(QStringLiteral("Porta do serviço de envio de e-mail inválida"));
        mail.Host = installationCredential(InstallationCredential::MailRelay1Host);
        mail.Username = installationCredential(InstallationCredential::MailRelay1User);
        mail.Password = installationCredential(InstallationCredential::MailRelay1Key);
        mail.Port = porta;
    } else if (prop.texto(QStringLiteral("PRS_ESM")).trimmed() == QLatin1String("S")) {
        mail.Host = installationCredential(InstallationCredential::MailRelay2Host);
        mail.Username = remetente;
        mail.Password = installationCredential(InstallationCredential::MailRelay2Key);
        bool ok = false;
        const int porta = installationCredential(InstallationCredential::MailRelay2Port).trimmed().toInt(&ok);
        // Unlike the first relay, an unreadable port does not stop the send: "2525" is used as it
        // is, while an empty text gives 587.
        mail.Port = ok ? porta : 587;
    } else if (const ServidorProprio proprio = LeServidorProprio(db); proprio.oauth2) {
        TEmailAPI api;
        api.ClientID = proprio.clientId;
        api.ClientSecret = proprio.clientSecret;
        api.EmailRemetente = proprio.email;
        // The account fields are set before this call and the token is read after it, so keep this
        // order. The login uses that token, and no password is set in this branch.
        api.EnviarEmail(false);
        mail.Host = proprio.host;
        mail.Port = proprio.porta;
        mail.Username = proprio.email;
        mail.BearerToken = api.AccessToken();
        // Raised before the message is built, so the operator reads which account needs
        // authorizing instead of a login error from the server.
        if (mail.BearerToken.isEmpty())
            throw PdvError(QStringLiteral("E-mail %1 sem autorização OAuth2: autorize a conta novamente.").arg(proprio.email));
        mail.From = proprio.email;
        mail.FromName = QString();
    } else {
        const TIniFile ini(TSistema::GetInstance()->GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
        const QString secao = QStringLiteral("MAIL");
        mail.Host = ini.ReadString(secao, QStringLiteral("Servidor"), QString());
        mail.Username = ini.ReadString(secao, QStringLiteral("Usuario"), QString());
        mail.Password = ini.ReadString(secao, QStringLiteral("Senha"), QString());
        mail.Port = ini.ReadInteger(secao, QStringLiteral("PortaEmail"), 25);
        // The ini value is divided by 1000 to give seconds: 30000 gives 30, 2500 gives 2, and 500
        // would give 0, which qMax raises to 1.
        mail.TimeoutSegundos = qMax(1, ini.ReadInteger(secao, QStringLiteral("TimeOut"), 30000) / 1000);
        const QString remetenteIni = ini.ReadString(secao, QStringLiteral("EmailRemetente"), QString()).trimmed();
        if (!remetenteIni.isEmpty()) {
            mail.From = remetenteIni;
            mail.FromName = QString();
        }
    }
    // Skipping empty parts keeps a doubled or trailing semicolon from adding a blank recipient.
    for (const QString &d : destinatarios.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        mail.AddAddress(d);
    mail.SetSubject(assunto);
    // Plain text with its line breaks: as HTML the lines would run together.
    mail.SetAltBody(corpo);
    mail.AddAttachmentFile(anexo1);
    if (!anexo2.isEmpty())
        mail.AddAttachmentFile(anexo2);
    mail.Send();
}

// Reading the note happens before the try, so a database error there reaches the caller as an
// exception. From the loading of the configuration on, a std::exception is turned into a status
// text and false.
bool TEmailNfe::EnviaEmailNFCe(FbDatabase &db, const TClientDataSet &propriedade, NfeComponent &componente, int codigo,
                               const Status &status, bool avisa)
{
    const Propriedades prop(propriedade);
    // True here means that nothing was sent and no status was given: with PRS_CAMB at 2 and the
    // sector check false, the caller goes on as after a send.
    if (prop.inteiro(QStringLiteral("PRS_CAMB")) != 1 && !TSistema::GetInstance()->GetVerificaSetorTeste(QStringLiteral("1")))
        return true;
    const QVariantMap n = leNota(db, codigo);
    // A column that is absent or null reads as an empty string, so the texts below are built
    // without null checks.
    const auto v = [&n](const char *c) { return n.value(QLatin1String(c)).toString(); };
    // The NF-e's emission form says nothing about an NFC-e: only the missing address stops it.
    const QString destinatarios = Destinatarios(v("CLI_EMA"), prop.texto(QStringLiteral("PRS_ECTD")),
                                                prop.texto(QStringLiteral("PRS_ECN")).trimmed() == QLatin1String("S"));
    if (destinatarios.isEmpty()) {
        status(QStringLiteral("<--- Cliente sem email!"));
        if (avisa)
            Messages::information(QStringLiteral("Cliente sem email!"));
        return false;
    }
    try {
        // The settings are loaded for the note's own document (DOF_COD) before the component is
        // asked for its folder or for the PDF.
        FiscalNoteConfig config(db, propriedade, componente, componente);
        const LoadConfigResult r = config.LoadConfig(v("DOF_COD"), v("DOF_INF"), v("MUN_EST"), QString());
        if (!r.ok)
            throw PdvError(r.mensagem);
        // The folder and the DANFCE export are reached through TzovNFCe, so the component passed
        // in must be of that type.
        auto *c = dynamic_cast<nfce::TzovNFCe *>(&componente);
        if (!c)
            PDV_SERVICO_AUSENTE("componente da NFC-e");
        const QString serie = v("NFS_SER"), numero = v("NFS_NRO"), chave = v("NFS_CHA").trimmed();
        status(QStringLiteral("---> Enviando Nota Fiscal Nº ") + numero);
        const QString cr = QStringLiteral("\r");
        // One entry per body line; the empty entries are the blank lines between the blocks.
        QStringList corpo{QStringLiteral("Esta mensagem refere-se a Nota Fiscal Eletronica Nacional de serie/numero [") + serie
                              + QLatin1Char('/') + numero + QStringLiteral("] emitida para: "),
                          QStringLiteral("Razao Social    : ") + v("CLI_RAZ"), linhaDocumento(v("NFS_TPC"), v("NFS_INC")), QString(),
                          QStringLiteral("Chave de acesso : ") + chave, QStringLiteral("Protocolo       : ") + v("NFS_PTC"), QString(),
                          QStringLiteral("Segue anexo os arquivos: "),
                          QLatin1Char('[') + numero + QLatin1Char('_') + chave + QStringLiteral("-nfe.xml]"),
                          QLatin1Char('[') + numero + QLatin1Char('_') + chave + QStringLiteral("-nfe.pdf]"), QString(),
                          QStringLiteral("Esta nota fiscal eletronica foi emitida em ")
                              + n.value(QStringLiteral("NFS_DHD")).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char('.'),
                          QString(), QStringLiteral("Esta e uma mensagem automatica e não deve ser respondida.")};
        const QString assunto = QStringLiteral("Nota Fiscal Eletronica Serie/Numero [") + serie + QLatin1Char('/') + numero
                                + QStringLiteral("] emitida por ") + v("DOF_RAZ");
        QString pasta = c->DiretorioXmlDestinatario();
        QDir().mkpath(pasta);
        // Both separators count as an ending, so "notas" becomes "notas/" while a path already
        // ending in a backslash is kept. Without the separator the key would run into the folder's
        // name.
        if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
            pasta += QLatin1Char('/');
        const QString xml = pasta + chave + QStringLiteral("-nfe.xml");
        const QString pdf = pasta + chave + QStringLiteral("-nfe.pdf");
        escreveSeFalta(xml, v("NFE_XML"));
        // The PDF is exported on each send, while the XML above is written only once. Both must be
        // on disk before EnviaMensagem attaches them by path.
        c->ExportarDanfce(QStringLiteral("1"), v("NFE_XML"), QString(), 1, pdf);
        // The PDF goes in as anexo2 and the XML as anexo1, so the XML is the first attachment.
        EnviaMensagem(db, propriedade, destinatarios, assunto, pdf, xml, corpo.join(cr));
    } catch (const std::exception &e) {
        status(QStringLiteral("<--- ") + errorText(e));
        return false;
    }
    // Reached only when Send returned without raising.
    status(QStringLiteral("<--- Email enviado com sucesso!"));
    if (avisa)
        Messages::information(QStringLiteral("Email enviado com sucesso!"));
    return true;
}
