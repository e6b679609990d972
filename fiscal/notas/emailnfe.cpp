#include "emailnfe.h"

#include <cloud/emailapi.h>
#include <cloud/zeltonuvemapi.h>
#include <core/check.h>
#include <core/clientdataset.h>
#include <core/dm_fiscalconfig.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/nfecomponents.h>
#include <core/sistema.h>
#include <core/textutils.h>
#include <fiscal/notas/nfe.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfe.h>
#include <platform/mail/pdvmailsmtp.h>
#include <platform/pdverror.h>
#include <sat/cfesat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>

#include <memory>

namespace {

QVariantMap leNota(FbDatabase &db, int codigo)
{
    FbTransaction t(db);
    FbStatement st(t, QStringLiteral(
                          "select NFS_SER, NFS_NRO, NFS_CHA, NFS_PTC, NFS_PCC, NFS_DHD, NFS_TPC, NFS_INC, NFS_MOV, CLI_RAZ, CLI_EMA, "
                          "DOF_COD, DOF_INF, DOF_RAZ, DOF_LGM, DOF_OSF, DOF_INE, MUN_EST, NFE_XML, NFE_XMC, NFE_CAN, NFE_NSE from NOTAFISCAL "
                          "left outer join DOCUMENTOFISCAL on DOF_COD = NFS_DOF "
                          "left outer join MUNICIPIO on MUN_COD = DOF_MUN "
                          "left outer join CLIENTE on CLI_TIP = NFS_TPC and CLI_INF = NFS_INC "
                          "left outer join NOTAFISCALNFE on NFE_NFS = NFS_COD where NFS_COD = :NFS_COD"));
    st.setParam(QStringLiteral("NFS_COD"), codigo);
    st.execute();
    QVariantMap r;
    if (st.next())
        for (const char *c : {"NFS_SER", "NFS_NRO", "NFS_CHA", "NFS_PTC", "NFS_PCC", "NFS_DHD", "NFS_TPC", "NFS_INC", "NFS_MOV",
                              "CLI_RAZ", "CLI_EMA", "DOF_COD", "DOF_INF", "DOF_RAZ", "DOF_LGM", "DOF_OSF", "DOF_INE", "MUN_EST",
                              "NFE_XML", "NFE_XMC", "NFE_CAN", "NFE_NSE"})
            r.insert(QLatin1String(c), st.value(QLatin1String(c)));
    st.close();
    t.commit();
    return r;
}

QString linhaDocumento(const QString &tipo, const QString &numero)
{
    if (tipo.trimmed() == QLatin1String("CPF"))
        return QStringLiteral("CPF             : ") + FormataCPFCNPJ(QStringLiteral("CPF"), numero);
    if (tipo.trimmed() == QLatin1String("CNPJ"))
        return QStringLiteral("CNPJ            : ") + FormataCPFCNPJ(QStringLiteral("CNPJ"), numero);
    return {};
}

void escreveSeFalta(const QString &arquivo, const QString &texto)
{
    if (QFileInfo::exists(arquivo))
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0)
        throw PdvError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
}

} // namespace

QString TEmailNfe::Destinatarios(const QString &emailCliente, const QString &emailContador, bool enviaContador)
{
    QStringList r;
    if (!emailCliente.trimmed().isEmpty())
        r << emailCliente.trimmed();
    if (enviaContador && !emailContador.trimmed().isEmpty())
        r << emailContador.trimmed();
    return r.join(QLatin1Char(';'));
}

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

void TEmailNfe::EnviaMensagem(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                              const QString &destinatarios,
                              const QString &assunto, const QString &anexo2, const QString &anexo1,
                              const QString &corpo, const QString &remetente2)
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
    const QString remetente = configuracaoInstalacao(QStringLiteral("FISCAL_MAIL_ADDRESS")).trimmed();
    mail.From = remetente;
    mail.FromName = remetente;
    if (prop.texto(QStringLiteral("PRS_EESG")).trimmed() == QLatin1String("S")) {
        bool ok = false;
        const int porta = installationCredential(InstallationCredential::MailRelay1Port).trimmed().toInt(&ok);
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
        mail.Port = ok ? porta : 587;
        // The maker's relay may send as the branch's own address.
        if (!remetente2.trimmed().isEmpty()) {
            mail.From = remetente2.trimmed();
            mail.FromName = remetente2.trimmed();
        }
    } else if (const ServidorProprio proprio = LeServidorProprio(db); proprio.oauth2) {
        TEmailAPI api(sistema);
        api.ClientID = proprio.clientId;
        api.ClientSecret = proprio.clientSecret;
        api.EmailRemetente = proprio.email;
        api.EnviarEmail(false);
        mail.Host = proprio.host;
        mail.Port = proprio.porta;
        mail.Username = proprio.email;
        mail.BearerToken = api.AccessToken();
        if (mail.BearerToken.isEmpty())
            throw PdvError(QStringLiteral("E-mail %1 sem autorização OAuth2: autorize a conta novamente.").arg(proprio.email));
        mail.From = proprio.email;
        mail.FromName = QString();
    } else {
        const TIniFile ini(sistema.GetPathDataSistema() + QStringLiteral("nfeConfig.ini"));
        const QString secao = QStringLiteral("MAIL");
        mail.Host = ini.ReadString(secao, QStringLiteral("Servidor"), QString());
        mail.Username = ini.ReadString(secao, QStringLiteral("Usuario"), QString());
        mail.Password = ini.ReadString(secao, QStringLiteral("Senha"), QString());
        mail.Port = ini.ReadInteger(secao, QStringLiteral("PortaEmail"), 25);
        mail.TimeoutSegundos = qMax(1, ini.ReadInteger(secao, QStringLiteral("TimeOut"), 30000) / 1000);
        const QString remetenteIni = ini.ReadString(secao, QStringLiteral("EmailRemetente"), QString()).trimmed();
        if (!remetenteIni.isEmpty()) {
            mail.From = remetenteIni;
            mail.FromName = QString();
        }
    }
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

QDateTime TEmailNfe::DataCancelamento(const QString &retornoConsulta)
{
    // procEventoNFe/retEvento/infEvento/dhRegEvento of the cancellation event (110111); a reply
    // may carry other events (correction letters) before it.
    QXmlStreamReader r(TNFe().RemoveInvalidoXml(retornoConsulta));
    QStringList caminho;
    QString tipo, registro, primeiro;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho << r.name().toString();
            if (r.name() == QLatin1String("procEventoNFe")) {
                tipo.clear();
                registro.clear();
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("procEventoNFe") && tipo == QLatin1String("110111") && !registro.isEmpty()) {
                primeiro = registro;
                break;
            }
            caminho.removeLast();
        } else if (r.isCharacters() && caminho.size() >= 4 && caminho.mid(caminho.size() - 4, 3)
                                                                   == QStringList{QStringLiteral("procEventoNFe"), QStringLiteral("retEvento"),
                                                                                  QStringLiteral("infEvento")}) {
            if (caminho.last() == QLatin1String("dhRegEvento"))
                registro = r.text().toString();
            else if (caminho.last() == QLatin1String("tpEvento"))
                tipo = r.text().toString().trimmed();
        }
    }
    // The digits only: "2025-03-04T10:11:12-03:00" reads as 2025, 03, 04, 10, 11, 12.
    QString d;
    for (const QChar c : primeiro)
        if (c.isDigit())
            d += c;
    if (d.size() < 14)
        return {};
    return QDateTime(QDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt()),
                     QTime(d.mid(8, 2).toInt(), d.mid(10, 2).toInt(), d.mid(12, 2).toInt()));
}

namespace {
// Named apart: this file shares its compilation with others of the folder.
namespace envio {

enum class Documento { NFe, NFeCanc, CCe, NFCe, NFCeCanc, CFe, CFeCanc };

// What one member sends, once its components are configured.
struct Mensagem {
    QString statusLinha, assunto;
    QStringList corpo;
    QString anexo1, anexo2;
};

// The steps that differ per member: the components for the issuer, the texts, then the files
// (which fill the attachments).
struct Membro {
    Documento documento;
    std::function<void(const QVariantMap &)> configura;
    std::function<Mensagem(const QVariantMap &)> compoe;
    std::function<void(const QVariantMap &, Mensagem &)> arquivos;
};

QString texto(const QVariantMap &n, const char *c) { return n.value(QLatin1String(c)).toString(); }
QString data(const QVariantMap &n) { return n.value(QStringLiteral("NFS_DHD")).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

bool ehNFe(Documento d) { return d == Documento::NFe || d == Documento::NFeCanc || d == Documento::CCe; }

void configuraEmissor(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                      NfeComponent &componente, const QVariantMap &n)
{
    FiscalNoteConfig config(sistema, db, propriedade, componente, componente);
    const LoadConfigResult r = config.LoadConfig(texto(n, "DOF_COD"), texto(n, "DOF_INF"), texto(n, "MUN_EST"), QString());
    if (!r.ok())
        throw PdvError(r.message());
}

QString comBarra(QString pasta)
{
    QDir().mkpath(pasta);
    if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
        pasta += QLatin1Char('/');
    return pasta;
}

nfe::TzovNFe &componenteNFe(NfeComponent &c)
{
    auto *nfe = dynamic_cast<nfe::TzovNFe *>(&c);
    if (!nfe)
        PDV_SERVICO_AUSENTE("componente da NF-e");
    return *nfe;
}

nfce::TzovNFCe &componenteNFCe(NfeComponent &c)
{
    auto *nfce = dynamic_cast<nfce::TzovNFCe *>(&c);
    if (!nfce)
        PDV_SERVICO_AUSENTE("componente da NFC-e");
    return *nfce;
}

QString dataCancelamento(const QString &retorno)
{
    const QDateTime d = TEmailNfe::DataCancelamento(retorno);
    if (!d.isValid())
        throw PdvError(QStringLiteral("A consulta da nota não trouxe o registro do cancelamento."));
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// The CF-e's number as its receipt shows it, "000042".
QString numeroCFe(const QVariantMap &n) { return PreencherZeros(6, true, texto(n, "NFS_NRO").trimmed().toLongLong()); }

QString pastaSAT(const TSistema &sistema) { return comBarra(sistema.GetPathSistema() + QStringLiteral("SAT")); }

std::unique_ptr<TCFeSAT> wrapperSAT(const TSistema &sistema, const QVariantMap &n)
{
    const QImage logo = QImage::fromData(n.value(QStringLiteral("DOF_LGM")).toByteArray());
    return std::make_unique<TCFeSAT>(sistema, texto(n, "DOF_INF"), texto(n, "DOF_INE"), texto(n, "DOF_OSF"), logo,
                                     n.value(QStringLiteral("NFS_MOV")).toInt());
}

QString pdfFeito(const Result<QString> &r, const QString &esperado)
{
    if (!r)
        throw PdvError(r.message());
    const QString pdf = r.value().isEmpty() ? esperado : r.value();
    if (!QFileInfo::exists(pdf))
        throw PdvError(QStringLiteral("O PDF do CF-e não foi gerado: ") + pdf);
    return pdf;
}

bool envia(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema, int codigo, const TEmailNfe::Status &informa, bool avisa, bool ambiente,
           const Membro &m)
{
    if (!ambiente)
        return true;
    // A caller without a status line still gets its result.
    const auto status = [&informa](const QString &t) {
        if (informa)
            informa(t);
    };
    const Propriedades prop(propriedade);
    const QVariantMap n = leNota(db, codigo);
    const auto falha = [&](const QString &linha, const QString &aviso) {
        status(QStringLiteral("<--- ") + linha);
        if (avisa && !aviso.isEmpty())
            Messages::information(aviso);
        return false;
    };
    if (n.isEmpty())
        return falha(QStringLiteral("Nota fiscal %1 não encontrada.").arg(codigo), QStringLiteral("Nota fiscal %1 não encontrada.").arg(codigo));
    // A contingency NF-e waits for its authorisation; the NFC-e and the CF-e have their own forms.
    if (ehNFe(m.documento) && prop.inteiro(QStringLiteral("PRS_AFEN")) != 1)
        return falha(QStringLiteral("NF-e em contingência: e-mail não enviado."), QStringLiteral("NF-e em contingência: e-mail não enviado."));
    const QString destinatarios = TEmailNfe::Destinatarios(texto(n, "CLI_EMA"), prop.texto(QStringLiteral("PRS_ECTD")),
                                                           prop.texto(QStringLiteral("PRS_ECN")).trimmed() == QLatin1String("S"));
    if (destinatarios.isEmpty()) {
        if (m.documento == Documento::CCe)
            return falha(QStringLiteral("Cliente sem email"), QString());
        return falha(QStringLiteral("Cliente sem email!"), QStringLiteral("Cliente sem email!"));
    }
    try {
        if (m.configura)
            m.configura(n);
        Mensagem msg = m.compoe(n);
        status(msg.statusLinha);
        m.arquivos(n, msg);
        TEmailNfe::EnviaMensagem(db, propriedade, sistema, destinatarios, msg.assunto, msg.anexo2, msg.anexo1, msg.corpo.join(QLatin1Char('\r')));
    } catch (const std::exception &e) {
        status(QStringLiteral("<--- ") + errorText(e));
        return false;
    }
    status(QStringLiteral("<--- Email enviado com sucesso!"));
    if (avisa)
        Messages::information(QStringLiteral("Email enviado com sucesso!"));
    return true;
}

bool producaoNFe(const TClientDataSet &propriedade, const TSistema &sistema)
{
    return Propriedades(propriedade).inteiro(QStringLiteral("PRS_AAMB")) == 1 || sistema.GetVerificaSetorTeste(QStringLiteral("1"));
}

bool producaoNFCe(const TClientDataSet &propriedade, const TSistema &sistema)
{
    return Propriedades(propriedade).inteiro(QStringLiteral("PRS_CAMB")) == 1 || sistema.GetVerificaSetorTeste(QStringLiteral("1"));
}

// The NF-e's and the NFC-e's body: they differ in their last line only.
QStringList corpoNota(const QVariantMap &n, const QString &ultimaLinha)
{
    const QString numero = texto(n, "NFS_NRO"), chave = texto(n, "NFS_CHA").trimmed();
    return {QStringLiteral("Esta mensagem refere-se a Nota Fiscal Eletronica Nacional de serie/numero [") + texto(n, "NFS_SER") + QLatin1Char('/')
                + numero + QStringLiteral("] emitida para: "),
            QStringLiteral("Razao Social    : ") + texto(n, "CLI_RAZ"),
            linhaDocumento(texto(n, "NFS_TPC"), texto(n, "NFS_INC")),
            QString(),
            QStringLiteral("Chave de acesso : ") + chave,
            QStringLiteral("Protocolo       : ") + texto(n, "NFS_PTC"),
            QString(),
            QStringLiteral("Segue anexo os arquivos: "),
            QLatin1Char('[') + numero + QLatin1Char('_') + chave + QStringLiteral("-nfe.xml]"),
            QLatin1Char('[') + numero + QLatin1Char('_') + chave + QStringLiteral("-nfe.pdf]"),
            QString(),
            QStringLiteral("Esta nota fiscal eletronica foi emitida em ") + data(n) + QLatin1Char('.'),
            QString(),
            ultimaLinha};
}

Mensagem mensagemNota(const QVariantMap &n, const QString &ultimaLinha)
{
    Mensagem m;
    m.statusLinha = QStringLiteral("---> Enviando Nota Fiscal Nº ") + texto(n, "NFS_NRO");
    m.assunto = QStringLiteral("Nota Fiscal Eletronica Serie/Numero [") + texto(n, "NFS_SER") + QLatin1Char('/') + texto(n, "NFS_NRO")
                + QStringLiteral("] emitida por ") + texto(n, "DOF_RAZ");
    m.corpo = corpoNota(n, ultimaLinha);
    return m;
}

Mensagem mensagemCancelamento(const QVariantMap &n, const QString &cancelada, const QString &ultimaLinha)
{
    const QString chave = texto(n, "NFS_CHA").trimmed();
    Mensagem m;
    m.statusLinha = QStringLiteral("---> Enviando Canc. da Nota Fiscal");
    m.assunto = QStringLiteral("Cancelamento da Nota Fiscal Eletronica Serie/Numero [") + texto(n, "NFS_SER") + QLatin1Char('/') + texto(n, "NFS_NRO")
                + QStringLiteral("] emitida por ") + texto(n, "DOF_RAZ");
    m.corpo = {QStringLiteral("A Nota Fiscal Eletronica de serie/numero [") + texto(n, "NFS_SER") + QLatin1Char('/') + texto(n, "NFS_NRO")
                   + QStringLiteral("] foi cancelada. "),
               QString(),
               QString(),
               QStringLiteral("Chave de acesso : ") + chave,
               QStringLiteral("Protocolo       : ") + texto(n, "NFS_PCC"),
               QString(),
               QStringLiteral("Segue anexo o arquivo: "),
               QLatin1Char('[') + chave + QStringLiteral("-can.xml]"),
               QString(),
               QStringLiteral("Esta nota fiscal eletronica foi cancelada em ") + cancelada + QLatin1Char('.'),
               QString(),
               ultimaLinha};
    return m;
}

} // namespace envio
} // namespace

bool TEmailNfe::EnviaEmail(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo, const Status &status,
                           bool avisa)
{
    using namespace envio;
    Membro m{Documento::NFe,
             [&](const QVariantMap &n) { configuraEmissor(db, propriedade, sistema, componenteNFe(componente), n); },
             [](const QVariantMap &n) {
                 return mensagemNota(n, QStringLiteral("Esta é uma mensagem automatica e nao deve ser respondida."));
             },
             [&](const QVariantMap &n, Mensagem &msg) {
                 nfe::TzovNFe &c = componenteNFe(componente);
                 const QString pasta = comBarra(c.GetDiretorioXmlDestinatario()), chave = texto(n, "NFS_CHA").trimmed();
                 msg.anexo1 = pasta + chave + QStringLiteral("-nfe.xml");
                 msg.anexo2 = pasta + chave + QStringLiteral(".pdf");
                 escreveSeFalta(msg.anexo1, texto(n, "NFE_XML"));
                 c.ExportarDanfe(QStringLiteral("1"), msg.anexo1, QString(), 1, msg.anexo2);
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producaoNFe(propriedade, sistema), m);
}

bool TEmailNfe::EnviaEmailCanc(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                               const Status &status, bool avisa)
{
    using namespace envio;
    Membro m{Documento::NFeCanc,
             [&](const QVariantMap &n) { configuraEmissor(db, propriedade, sistema, componenteNFe(componente), n); },
             [&](const QVariantMap &n) {
                 const QString quando = dataCancelamento(componenteNFe(componente).ConsultarNF(texto(n, "NFS_CHA").trimmed()));
                 return mensagemCancelamento(n, quando, QStringLiteral("Esta e uma mensagem automatica e nao deve ser respondida."));
             },
             [&](const QVariantMap &n, Mensagem &msg) {
                 msg.anexo1 = comBarra(componenteNFe(componente).GetDiretorioXmlDestinatario()) + texto(n, "NFS_CHA").trimmed()
                              + QStringLiteral("-can.xml");
                 escreveSeFalta(msg.anexo1, texto(n, "NFE_CAN"));
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producaoNFe(propriedade, sistema), m);
}

bool TEmailNfe::EnviaEmailCCE(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                              const Status &status, bool avisa)
{
    using namespace envio;
    QString evento, protocolo, xml;
    Membro m{Documento::CCe,
             [&](const QVariantMap &n) {
                 configuraEmissor(db, propriedade, sistema, componenteNFe(componente), n);
                 FbTransaction t(db);
                 FbStatement st(t, QStringLiteral("select NFC_EVT, NFC_PTC, NFC_XML from NOTAFISCALCCE NFC where NFC_NFS = :NFS and NFC_STS = '2' "
                                                  "and NFC_EVT = (select max(NFC_EVT) from NOTAFISCALCCE where NFC_NFS = NFC.NFC_NFS and NFC_STS = '2')"));
                 st.setParam(QStringLiteral("NFS"), codigo);
                 st.execute();
                 const bool achou = st.next();
                 if (achou) {
                     evento = st.value(QStringLiteral("NFC_EVT")).toString().trimmed();
                     protocolo = st.value(QStringLiteral("NFC_PTC")).toString().trimmed();
                     xml = st.value(QStringLiteral("NFC_XML")).toString();
                 }
                 st.close();
                 t.commit();
                 if (!achou)
                     throw PdvError(QStringLiteral("A nota não tem carta de correção autorizada."));
             },
             [&](const QVariantMap &n) {
                 const QString numero = texto(n, "NFS_NRO"), chave = texto(n, "NFS_CHA").trimmed();
                 Mensagem msg;
                 msg.statusLinha = QStringLiteral("---> Enviando Evento ") + evento + QStringLiteral(" da CCe.");
                 msg.assunto = QStringLiteral("Carta de Correcao Eletronica - Evento ") + evento + QStringLiteral(" Referente a Nfe Numero ") + numero
                               + QStringLiteral(" emitida por ") + texto(n, "DOF_RAZ");
                 msg.corpo = {QStringLiteral("Esta mensagem refere-se a Carta de Correcao Eletronica Evento ") + evento
                                  + QStringLiteral(" Referente a Nfe Número ") + numero + QStringLiteral(" emitida para: "),
                              QStringLiteral("Razao Social    : ") + texto(n, "CLI_RAZ"),
                              linhaDocumento(texto(n, "NFS_TPC"), texto(n, "NFS_INC")),
                              QString(),
                              QStringLiteral("Chave de acesso : ") + chave,
                              QStringLiteral("Protocolo       : ") + protocolo,
                              QStringLiteral("Evento          : ") + evento,
                              QString(),
                              QStringLiteral("Segue anexo o arquivo: "),
                              QLatin1Char('[') + chave + QStringLiteral("-cce-") + evento + QStringLiteral(".xml]"),
                              QString(),
                              QStringLiteral("Esta e uma mensagem automatica e não deve ser respondida.")};
                 return msg;
             },
             [&](const QVariantMap &n, Mensagem &msg) {
                 msg.anexo1 = comBarra(componenteNFe(componente).GetDiretorioXmlDestinatario()) + texto(n, "NFS_CHA").trimmed()
                              + QStringLiteral("-cce-") + evento + QStringLiteral(".xml");
                 escreveSeFalta(msg.anexo1, xml);
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producaoNFe(propriedade, sistema), m);
}

bool TEmailNfe::EnviaEmailNFCe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                               const Status &status, bool avisa)
{
    using namespace envio;
    Membro m{Documento::NFCe, [&](const QVariantMap &n) { configuraEmissor(db, propriedade, sistema, componente, n); },
             [](const QVariantMap &n) {
                 return mensagemNota(n, QStringLiteral("Esta e uma mensagem automatica e não deve ser respondida."));
             },
             [&](const QVariantMap &n, Mensagem &msg) {
                 nfce::TzovNFCe &c = componenteNFCe(componente);
                 const QString pasta = comBarra(c.DiretorioXmlDestinatario()), chave = texto(n, "NFS_CHA").trimmed();
                 msg.anexo1 = pasta + chave + QStringLiteral("-nfe.xml");
                 msg.anexo2 = pasta + chave + QStringLiteral("-nfe.pdf");
                 escreveSeFalta(msg.anexo1, texto(n, "NFE_XML"));
                 c.ExportarDanfce(QStringLiteral("1"), texto(n, "NFE_XML"), QString(), 1, msg.anexo2);
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producaoNFCe(propriedade, sistema), m);
}

bool TEmailNfe::EnviaEmailNFCeCanc(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                           NfeComponent &componente, int codigo,
                                   const Status &status, bool avisa)
{
    using namespace envio;
    // The NFC-e's own component: it is the one configured for an NFC-e's issuer and queries the
    // NFC-e's service.
    Membro m{Documento::NFCeCanc,
             [&](const QVariantMap &n) { configuraEmissor(db, propriedade, sistema, componente, n); },
             [&](const QVariantMap &n) {
                 const QString quando = dataCancelamento(componenteNFCe(componente).ConsultarNF(texto(n, "NFS_CHA").trimmed()));
                 return mensagemCancelamento(n, quando, QStringLiteral("Esta e uma mensagem automática e nao deve ser respondida."));
             },
             [&](const QVariantMap &n, Mensagem &msg) {
                 msg.anexo1 = comBarra(componenteNFCe(componente).DiretorioXmlDestinatario()) + texto(n, "NFS_CHA").trimmed()
                              + QStringLiteral("-can.xml");
                 escreveSeFalta(msg.anexo1, texto(n, "NFE_CAN"));
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producaoNFCe(propriedade, sistema), m);
}

bool TEmailNfe::EnviaEmailCFe(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema, int codigo,
                              const Status &status, bool avisa)
{
    using namespace envio;
    const TCFeSATIni ini(sistema);
    const bool producao = ini.inteiro("CbAmbienteCfe_ItemIndex", 1) == 0 && !ini.logico("ChkMFE_Checked", false);
    Membro m{Documento::CFe,
             {},
             [](const QVariantMap &n) {
                 const QString numero = numeroCFe(n), chave = texto(n, "NFS_CHA").trimmed();
                 Mensagem msg;
                 msg.statusLinha = QStringLiteral("---> Enviando CF-e SAT Nº ") + numero;
                 msg.assunto = QStringLiteral("Cupom Fiscal Eletronico Numero [") + numero + QStringLiteral("] emitido por ") + texto(n, "DOF_RAZ");
                 msg.corpo << QStringLiteral(" Esta mensagem refere-se ao cupom fiscal eletronico numero [") + numero + QStringLiteral("] emitido para: ");
                 if (!texto(n, "CLI_RAZ").isEmpty()) {
                     const QString tipo = texto(n, "NFS_TPC").trimmed();
                     msg.corpo << QStringLiteral(" Razao social: ") + texto(n, "CLI_RAZ");
                     msg.corpo << (tipo == QLatin1String("CPF") || tipo == QLatin1String("CNPJ")
                                       ? QLatin1Char(' ') + tipo + QStringLiteral(": ") + FormataCPFCNPJ(tipo, texto(n, "NFS_INC"))
                                       : QString());
                     msg.corpo << QString();
                 } else {
                     msg.corpo << QStringLiteral(" CONSUMIDOR NAO IDENTIFICADO ") << QString();
                 }
                 msg.corpo << QStringLiteral(" Chave de acesso: CFe") + chave << QStringLiteral(" Sessao: ") + texto(n, "NFS_PTC")
                           << QStringLiteral(" Numero serie SAT: ") + texto(n, "NFE_NSE") << QString() << QStringLiteral(" Segue anexo os arquivos: ")
                           << QStringLiteral(" [CFe") + chave + QStringLiteral(".xml]") << QStringLiteral(" [CFe") + chave + QStringLiteral(".pdf]")
                           << QString() << QStringLiteral(" Este cupom fiscal eletronico foi emitido em ") + data(n) + QLatin1Char('.') << QString()
                           << QStringLiteral(" Esta e uma mensagem automatica e nao deve ser respondida.");
                 return msg;
             },
             [&sistema](const QVariantMap &n, Mensagem &msg) {
                 const QString base = pastaSAT(sistema) + QStringLiteral("CFe") + texto(n, "NFS_CHA").trimmed();
                 msg.anexo1 = base + QStringLiteral(".xml");
                 escreveSeFalta(msg.anexo1, texto(n, "NFE_XML"));
                 msg.anexo2 =
                     pdfFeito(wrapperSAT(sistema, n)->ImprimeCfe(msg.anexo1, true), base + QStringLiteral(".pdf"));
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producao, m);
}

bool TEmailNfe::EnviaEmailCFeCanc(FbDatabase &db, const TClientDataSet &propriedade, const TSistema &sistema,
                                  int codigo, const Status &status, bool avisa)
{
    using namespace envio;
    const bool producao = TCFeSATIni(sistema).inteiro("CbAmbienteCfe_ItemIndex", 1) == 0;
    Membro m{Documento::CFeCanc,
             {},
             [](const QVariantMap &n) {
                 const QString numero = numeroCFe(n), chave = texto(n, "NFS_CHA").trimmed();
                 Mensagem msg;
                 msg.statusLinha = QStringLiteral("---> Enviando Canc. do CF-e SAT Nº ") + numero;
                 msg.assunto = QStringLiteral("Cancelamento do Cupom Fiscal Eletronico Numero [") + numero + QStringLiteral("] emitido por ")
                               + texto(n, "DOF_RAZ");
                 msg.corpo = {QStringLiteral("O Cupom Fiscal Eletronico numero [") + numero + QStringLiteral("]  foi cancelado. "),
                              QStringLiteral("Chave de acesso : CFe") + chave,
                              QStringLiteral("Sessão          : ") + texto(n, "NFS_PTC"),
                              QStringLiteral("Nº Serie SAT    : ") + texto(n, "NFE_NSE"),
                              QString(),
                              QStringLiteral("Segue anexo os arquivos: "),
                              QStringLiteral("[CFe") + chave + QStringLiteral("-can.xml]"),
                              QStringLiteral("[CFe") + chave + QStringLiteral("-can.pdf]"),
                              QString(),
                              QStringLiteral("Este Cupom Fiscal Eletronico foi cancelado em ") + data(n) + QLatin1Char('.'),
                              QString(),
                              QStringLiteral("Esta e uma mensagem automatica e nao deve ser respondida.")};
                 return msg;
             },
             [&sistema](const QVariantMap &n, Mensagem &msg) {
                 const QString base = pastaSAT(sistema) + QStringLiteral("CFe") + texto(n, "NFS_CHA").trimmed();
                 const QString venda = base + QStringLiteral(".xml");
                 msg.anexo1 = base + QStringLiteral("-can.xml");
                 escreveSeFalta(venda, texto(n, "NFE_XML"));
                 escreveSeFalta(msg.anexo1, texto(n, "NFE_XMC"));
                 msg.anexo2 = pdfFeito(wrapperSAT(sistema, n)->ImprimeCfeCanc(venda, msg.anexo1, true),
                                       base + QStringLiteral("-can.pdf"));
             }};
    return envia(db, propriedade, sistema, codigo, status, avisa, producao, m);
}
