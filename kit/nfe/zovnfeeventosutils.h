// The events component's XML helpers: the events and notes of a lot, plain tag readers, the SOAP
// reply unwrapped, escaping, the pattern test of dates, the event logs' readers and the
// recipient XML of an event (the event as sent joined with the authority's reply).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace nfe {

// Class operations only. The prefix tec stands for the NF-e namespace.
class TzovEventosXMLUtils {
public:
    // The Index-th (from 0) element aElemento of the lot, as XML; "" when there are fewer.
    static QString getNotaXPath(int Index, const QString &aElemento, const QString &aLote);
    // The lot's infEvento elements, whatever their namespace; 0 for a text that is not XML.
    static int ObterNumEventos(const QString &aLote);
    static QString ObterEvento(int aIndex, const QString &aLote);
    // Plain text: between the first "<aTag>" and the first "</aTag>"; an opening tag with
    // attributes is not found.
    static QString GetValueTag(const QString &aTag, const QString &aTxt);
    static QString GetValueTagFilho(const QString &aTagPai, const QString &aTagFilho, const QString &aXML);
    // The document element without the XML declaration; "" when the text holds none.
    static QString RemoveHeaderXml(const QString &aXml);
    // The first child of the SOAP body; the text unchanged when there is none (never raises).
    static QString Eventos_DesenveloparSOAP(const QString &aXML);
    static QString EscapeXml(const QString &aXML);
    static QString UnEscapeXml(const QString &aXML);
    // A CDATA's content, else the escaped element from its first "&lt;" unescaped, else the text.
    static QString ExtractEscapedContent(const QString &aXML);
    // The text carries a Signature element with content.
    static bool IsSignedXml(const QString &aXml);
    // A template file's text without accents; a missing file raises EzovTemplateNotFoundException.
    static QString LoadTemplate(const QString &aXMLFileName);
    // Same length, each character fitting the pattern's: "#" a digit, "&" a-z, "@" A-Z, else itself.
    static bool SeguePadrao(const QString &aStr, const QString &aPadrao);
};

// The event logs' readers; class operations only. A log is a full path, a bare name in aLogDir,
// or the XML itself.
class TzovEventosXMLLogs {
public:
    // A path must exist (EzovEventoLogNotFoundException "Arquivo de Log %s não existe.").
    static QString LoadLog(const QString &aLog, const QString &aLogDir);
    // The key of each infEvento of an existing log file, appended to aListOut.
    static void ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir);
    // The first retEnvEvento of the reply log that holds the event Id (any case); "" when none.
    static QString AchaInfChaveLogConsRec(const QString &aIdEvento, const QString &aLogConsRecibo,
                                          const QString &aLogDir);
    // The infNFe Id: whole with aLiteralNFE, else without its "NFe"; "" when absent.
    static QString getIDNotaXPath(const QString &aXmlNota, bool aLiteralNFE);
    // The first evento of a send log (its text, or its name in aLogDir); "" when none.
    static QString ObterEventoLogEnvio(const QString &aLog, const QString &aLogDir);
};

// Where a DF-e document is filed: a summary as "<key>.xml" in aPastaResumo, a note as
// "<key>-nfe.xml", an event as "<key>-cce.xml", "-caneve.xml", "-ci-mde.xml"... or "<key>-<type>.xml"
// in aPasta. "" when the document names no key of 44 digits, or an event type of other than six
// digits: a third party's text names no path.
QString ArquivoDocumentoDFe(const QString &aDocumento, const QString &aPasta, const QString &aPastaResumo);

// The recipient's procEventoNFe of one event: the evento of the send log and the retEvento of
// the reply in the template, saved as SalvarComo when it is set.
class TzovEventosXmlDestinatario {
public:
    QString LogConsRec, LogEnvio, SalvarComo, LogConsChave, DiretorioXmlDestinatario, DiretorioLog, IdEvento, Template;

    QString GerarXmlDestinatario();

private:
    QString MontarXmlDestinatario(const QString &aIdEvento);
    void SalvarXmlDestinatario(const QString &aXml);
};

} // namespace nfe
