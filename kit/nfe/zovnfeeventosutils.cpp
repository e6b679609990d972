/*
 * Cuts fiscal event XML into the pieces its callers need, finds keys and events in log files,
 * joins a sent event with its reply and chooses file names for received documents. Most XPath
 * reads go through one local helper that turns text that is not XML into an empty list, so a
 * missing element and an unreadable text both end as an empty string or a zero count. The log
 * readers load their text through LoadLog first. The recipient XML is built from the object's
 * public fields, which must be set before GerarXmlDestinatario is called.
 */
#include <kit/nfe/zovnfeeventosutils.h>

#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfexmllogs.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>

namespace nfe {

namespace {

const QString evuNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// XPath 1.0 does not apply a default namespace to unprefixed names, so elements of a note or event
// match only through a bound prefix such as tec.
const QString evuTec = QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\"");

// Only EFiscalXmlError becomes an empty list; other exceptions pass through. Callers take value(i)
// from the result, which gives an empty string when the index is out of range, so they need no
// size check.
QStringList evuNos(const QString &aXml, const QString &aXPath, const QString &aNamespace = evuTec, bool aTexto = false)
{
    try {
        return TzovVerUdidu().XPathSelectNodes(aXml, aXPath, aNamespace, aTexto);
    } catch (const EFiscalXmlError &) {
        // Not XML: no nodes.
        return {};
    }
}

} // namespace

// ---- XML helpers ----------------------------------------------------------------------------------

QString TzovEventosXMLUtils::getNotaXPath(int Index, const QString &aElemento, const QString &aLote)
{
    return evuNos(aLote, QStringLiteral(".//tec:") + aElemento).value(Index);
}

int TzovEventosXMLUtils::ObterNumEventos(const QString &aLote)
{
    // Uses the same expression as ObterEvento, so the valid indexes there run from 0 to this count
    // less one. If one expression changes, the other has to follow.
    return int(evuNos(aLote, QStringLiteral("//*[local-name()=\"infEvento\"]")).size());
}

QString TzovEventosXMLUtils::ObterEvento(int aIndex, const QString &aLote)
{
    return evuNos(aLote, QStringLiteral("//*[local-name()=\"infEvento\"]")).value(aIndex);
}

QString TzovEventosXMLUtils::GetValueTag(const QString &aTag, const QString &aTxt)
{
    const QString abre = QLatin1Char('<') + aTag + QLatin1Char('>');
    const qsizetype ini = aTxt.indexOf(abre);
    // Both searches start at the beginning of the text, so a closing tag that stands before the
    // opening one makes fim smaller than de and gives an empty string. For "<a>12</a>" ini is 0,
    // de is 3 and fim is 5, which yields "12".
    const qsizetype fim = aTxt.indexOf(QStringLiteral("</") + aTag + QLatin1Char('>'));
    if (ini < 0 || fim < 0)
        return {};
    const qsizetype de = ini + abre.size();
    return fim > de ? aTxt.mid(de, fim - de) : QString();
}

QString TzovEventosXMLUtils::GetValueTagFilho(const QString &aTagPai, const QString &aTagFilho, const QString &aXML)
{
    // The parent's content is cut out first, so a tag of the same name elsewhere in the document
    // is not picked up. A missing parent leaves an empty text to search, and the result is empty
    // too.
    return GetValueTag(aTagFilho, GetValueTag(aTagPai, aXML));
}

QString TzovEventosXMLUtils::RemoveHeaderXml(const QString &aXml)
{
    return evuNos(aXml, QStringLiteral("*"), {}).value(0);
}

QString TzovEventosXMLUtils::Eventos_DesenveloparSOAP(const QString &aXML)
{
    try {
        TzovVerUdidu u;
        // The soap prefix is bound to the namespace read from the text itself, so the path is not
        // tied to one SOAP version's URI.
        const QString ns = u.GetXMLNamespace(aXML);
        QString corpo;
        if (!ns.isEmpty()
            && u.XPathSelectSingleNode(aXML, QStringLiteral("/soap:Envelope/soap:Body/*"), &corpo,
                                       QStringLiteral("xmlns:soap=\"") + ns + QLatin1Char('"')))
            return corpo;
    } catch (const PdvError &) {
        // Not a SOAP envelope: the XML is handed back whole.
    }
    return aXML;
}

QString TzovEventosXMLUtils::EscapeXml(const QString &aXML)
{
    QString s = aXML;
    // The ampersand has to go first: replaced later, it would escape the entities just written,
    // turning "&lt;" into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return s;
}

QString TzovEventosXMLUtils::UnEscapeXml(const QString &aXML)
{
    QString s = aXML;
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // The ampersand comes last so that one call undoes one level of escaping: "&amp;lt;" becomes
    // "&lt;", whereas an earlier replacement would turn it into "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

QString TzovEventosXMLUtils::ExtractEscapedContent(const QString &aXML)
{
    // CDATA wins over escaped text and is returned as it stands, with no unescaping. Without a
    // closing mark the rest of the text is taken.
    const QString cdata = QStringLiteral("<![CDATA[");
    qsizetype i = aXML.indexOf(cdata);
    if (i >= 0) {
        i += cdata.size();
        const qsizetype fim = aXML.indexOf(QStringLiteral("]]>"), i);
        return fim < 0 ? aXML.mid(i) : aXML.mid(i, fim - i);
    }
    i = aXML.indexOf(QStringLiteral("&lt;"));
    if (i >= 0) {
        // The escaped part has no literal "<", so the next one belongs to the enclosing element
        // and ends the content. "<r>&lt;a&gt;1&lt;/a&gt;</r>" gives "<a>1</a>".
        const qsizetype fim = aXML.indexOf(QLatin1Char('<'), i);
        return UnEscapeXml(fim < 0 ? aXML.mid(i) : aXML.mid(i, fim - i));
    }
    return aXML;
}

bool TzovEventosXMLUtils::IsSignedXml(const QString &aXml)
{
    try {
        // Tests only that the element is there with content; the signature itself is not verified.
        return !TzovVerUdidu().GetValueTag(QStringLiteral("Signature"), aXml).isEmpty();
    } catch (const PdvError &) {
        // Not XML: not signed.
        return false;
    }
}

QString TzovEventosXMLUtils::LoadTemplate(const QString &aXMLFileName)
{
    const QString arquivo = TzovVerUdidu::ExpandPath(aXMLFileName);
    // isFile also turns down a folder of that name, and the message shows the path after
    // expansion.
    if (!QFileInfo(arquivo).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"),
                                                       {arquivo});
    return TzovVerUdidu::RemoveAccents(TzovVerUdidu::LoadFromFileUTF8(arquivo));
}

bool TzovEventosXMLUtils::SeguePadrao(const QString &aStr, const QString &aPadrao)
{
    return nfce::ValidarMascara(aStr, aPadrao);
}

// ---- the event logs ---------------------------------------------------------------------------------

QString TzovEventosXMLLogs::LoadLog(const QString &aLog, const QString &aLogDir)
{
    try {
        return TzovNFeXMLLogs::LoadLog(aLog, aLogDir);
    } catch (const EzovNFeLogNotFoundException &) {
        // The note reader's exception belongs to the other exception family, so it is replaced
        // here; a handler for EzovNFeEventosException would otherwise miss it.
        throw EzovEventoLogNotFoundException::CreateFmt(QStringLiteral("Arquivo de Log %s não existe."), {aLog});
    }
}

void TzovEventosXMLLogs::ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir)
{
    // The name must lead to a file, either as a path or inside aLogDir, so XML text is not
    // accepted here although LoadLog takes it. Both checks run before the list is touched; found
    // keys are added after its existing entries, with duplicates kept.
    if (!QFileInfo(nfce::ExpandirDiretorio(aLogEnv)).isFile() && !QFileInfo(QDir(aLogDir).filePath(aLogEnv)).isFile())
        throw EzovEventoFileNotFoundException::CreateFmt(QStringLiteral("Arquivo de Log:  %s não encontrado."),
                                                         {aLogEnv});
    if (!aListOut)
        throw EzovEventoCheckParams(QStringLiteral("Lista não foi instanciada."));
    // An event names its note by chNFe; the note's own Id is not in an event lot.
    aListOut->append(evuNos(LoadLog(aLogEnv, aLogDir), QStringLiteral(".//tec:infEvento/tec:chNFe"), evuTec, true));
}

QString TzovEventosXMLLogs::AchaInfChaveLogConsRec(const QString &aIdEvento, const QString &aLogConsRecibo,
                                                   const QString &aLogDir)
{
    for (const QString &r : evuNos(LoadLog(aLogConsRecibo, aLogDir), QStringLiteral(".//tec:retEnvEvento"))) {
        // The Id is sought as plain text anywhere in the reply element, so an empty aIdEvento
        // matches the first one.
        if (r.contains(aIdEvento, Qt::CaseInsensitive))
            return r;
    }
    return {};
}

QString TzovEventosXMLLogs::getIDNotaXPath(const QString &aXmlNota, bool aLiteralNFE)
{
    QString id;
    try {
        TzovVerUdidu().XPathSelectSingleNode(aXmlNota, QStringLiteral(".//tec:infNFe/@Id"), &id, evuTec, true);
    } catch (const EFiscalXmlError &) {
        // Not XML: no id.
        return {};
    }
    // Skips the three characters of "NFe". The 48 is only an upper limit: an Id of 47 characters
    // leaves 44, the whole key.
    return aLiteralNFE ? id : id.mid(3, 48);
}

QString TzovEventosXMLLogs::ObterEventoLogEnvio(const QString &aLog, const QString &aLogDir)
{
    // The text counts as XML only when Id directly follows the infEvento name; anything else is
    // handed to LoadLog as a path or file name.
    const QString log =
        aLog.contains(QLatin1String("<infEvento Id="), Qt::CaseInsensitive) ? aLog : LoadLog(aLog, aLogDir);
    return evuNos(log, QStringLiteral(".//tec:evento")).value(0);
}

// ---- the recipient's file ----------------------------------------------------------------------------

QString TzovEventosXmlDestinatario::GerarXmlDestinatario()
{
    // The file is written before the return, so a failed save raises and the caller gets no XML.
    const QString xml = MontarXmlDestinatario(IdEvento);
    SalvarXmlDestinatario(xml);
    return xml;
}

QString TzovEventosXmlDestinatario::MontarXmlDestinatario(const QString &aIdEvento)
{
    const QString evento = TzovEventosXMLLogs::ObterEventoLogEnvio(LogEnvio, DiretorioLog);
    if (evento.isEmpty())
        throw EzovEventoXmlDestinatario::CreateFmt(QStringLiteral("Evento Id: %s não encontrada no Log : %s "),
                                                   {aIdEvento, LogEnvio});
    // LogConsRec goes straight to the XPath helper without LoadLog, so it has to hold the reply
    // XML itself. A reply without retEvento does not raise: the template then gets an empty string
    // as its second value.
    const QString retorno = evuNos(LogConsRec, QStringLiteral(".//tec:retEvento")).value(0);
    return FormatMsg(Template, {evento, retorno});
}

void TzovEventosXmlDestinatario::SalvarXmlDestinatario(const QString &aXml)
{
    if (SalvarComo.isEmpty())
        return;
    QString texto = aXml;
    // Line ends are first reduced to LF and then widened, so an existing CRLF does not become CR
    // CR LF. "a\r\nb\nc" ends up as "a\r\nb\r\nc\r\n".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!texto.endsWith(QStringLiteral("\r\n")))
        texto += QStringLiteral("\r\n");
    // QSaveFile does not create missing folders, so the path is made first. It writes to a
    // temporary file that replaces the target only at commit.
    QDir().mkpath(QFileInfo(SalvarComo).absolutePath());
    QSaveFile f(SalvarComo);
    QString primeira;
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit()) {
        // Kept before the second attempt, so that if both ways of saving fail the caller sees the
        // first error.
        primeira = f.errorString();
        try {
            TzovVerUdidu::SaveToFileUtf8(SalvarComo, aXml);
        } catch (const PdvError &) {
            throw PdvError(primeira);
        }
    }
}

// ---- DF-e documents -------------------------------------------------------------------------------------

QString ArquivoDocumentoDFe(const QString &aDocumento, const QString &aPasta, const QString &aPastaResumo)
{
    const QString chave = TzovEventosXMLUtils::GetValueTag(QStringLiteral("chNFe"), aDocumento).trimmed();
    // The key becomes part of a file name, so only digits are let through and no path separator
    // can come from the document.
    if (!nfce::IsSomenteDigitos(chave) || chave.size() != 44)
        return {};
    if (aDocumento.contains(QLatin1String("<resNFe ")))
        return aPastaResumo + chave + QStringLiteral(".xml");
    // What is neither a summary nor an event is filed as a full note. Folder and name are simply
    // concatenated, so aPasta and aPastaResumo must bring their own trailing separator.
    if (!aDocumento.contains(QLatin1String("<resEvento ")) && !aDocumento.contains(QLatin1String("<procEventoNFe ")))
        return aPasta + chave + QStringLiteral("-nfe.xml");
    const QString tipo = TzovEventosXMLUtils::GetValueTag(QStringLiteral("tpEvento"), aDocumento).trimmed();
    if (!nfce::IsSomenteDigitos(tipo) || tipo.size() != 6)
        return {};
    static const QMap<QString, QString> sufixos{{QStringLiteral("110111"), QStringLiteral("-caneve.xml")},
                                                {QStringLiteral("110110"), QStringLiteral("-cce.xml")},
                                                {QStringLiteral("210200"), QStringLiteral("-co-mde.xml")},
                                                {QStringLiteral("210210"), QStringLiteral("-ci-mde.xml")},
                                                {QStringLiteral("210220"), QStringLiteral("-do-mde.xml")},
                                                {QStringLiteral("210240"), QStringLiteral("-or-mde.xml")}};
    // A type outside the table uses its own digits: 110110 ends in "-cce.xml", while 110112 ends
    // in "-110112.xml".
    return aPasta + chave + sufixos.value(tipo, QLatin1Char('-') + tipo + QStringLiteral(".xml"));
}

} // namespace nfe
