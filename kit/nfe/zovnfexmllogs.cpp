/*
 * Joins what was sent to the tax authority with what it answered, read from logs, into the
 * document the recipient gets: a note with its protocol, or a cancellation, manifestation or
 * voiding with its reply. The log readers find notes, protocols and keys. For a note, one overload
 * turns a receipt or key into the send log, the key and the target name, kept in members, and the
 * other builds the document from them. The event classes are filled first with texts, template and
 * id, then check that the pair belongs together, clean it and merge it. The two free functions at
 * the end do that filling for cancellation and voiding.
 */
#include <kit/nfe/zovnfexmllogs.h>

#include <kit/nfce/zovnfcexmllogs.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfetemplates.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace nfe {

namespace {

// Binds the prefix tec for XPath. An expression that writes "tec:" must be given this text; those
// written with local-name() work without it.
const QString logsKNsTec = QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\"");
const QString logsKChaveNumerica = QStringLiteral("A Chave deve ser composta apenas por Números");

QString logsComBarra(const QString &pasta)
{
    return nfce::logs::ComBarra(pasta);
}

// An empty text gives false, so a caller about to name a file after the text needs no separate
// test.
bool logsDigitos(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Codes are compared as whole texts, so the "" of a missing cStat matches none of them.
bool logsUmDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *c : lista) {
        if (valor == QLatin1String(c))
            return true;
    }
    return false;
}

// Gives "" when nothing matches, which callers test instead of catching an exception. They read
// the result as markup, looking for tags or an Id in it.
QString logsPrimeiro(const QString &xml, const QString &xpath, const QString &ns = {})
{
    QString v;
    TzovVerUdidu().XPathSelectSingleNode(xml, xpath, &v, ns);
    return v;
}

// Declarations and line breaks go: the texts are placed inside the recipient's document.
QString logsLimpar(const QString &x)
{
    // Only the pair of carriage return and line feed is removed; a lone line feed stays in the
    // text.
    return nfce::logs::SemDeclaracoes(x).remove(QStringLiteral("\r\n"));
}

// cStat of the reply element named, wherever the reply nests it.
QString logsCStatDe(const QString &xml, const char *elemento)
{
    // The reply to an event can carry a cStat for the batch ahead of the event's own, and a search
    // for the first one would read the wrong status. Starting from the named element avoids that.
    QString v;
    TzovVerUdidu().XPathSelectSingleNode(
        xml, QStringLiteral("//*[local-name()=\"%1\"]//*[local-name()=\"cStat\"]").arg(QLatin1String(elemento)), &v, {},
        true);
    return v;
}

void logsSalvar(const QString &arquivo, const QString &texto)
{
    // The path is expanded before its folder is made, so the folder created is the one written to.
    const QString caminho = TzovVerUdidu::ExpandPath(arquivo);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    TzovVerUdidu::SaveToFileUtf8(caminho, texto);
}

} // namespace

// ---- readers of a lot ---------------------------------------------------------------------------

QString TzovNFeXmlUtils::getIDNotaXPath(const QString &aXmlNota, bool aLiteralNFE)
{
    // The Id is "NFe" followed by the key; without aLiteralNFE the three letters are cut off. A
    // missing Id stays "" in both cases.
    QString id;
    TzovVerUdidu().XPathSelectSingleNode(aXmlNota, QStringLiteral(".//tec:infNFe/@Id"), &id, logsKNsTec, true);
    return aLiteralNFE ? id : id.mid(3);
}

QString TzovNFeXmlUtils::GetXMLAttribute(const QString &aXml, const QString &aTag, const QString &aAttribute,
                                         const QString &aPathLog)
{
    // An attribute that isn't there gives "". Only an error in reading the XML or the expression
    // turns into EzovNFeException.
    QString valor;
    try {
        TzovVerUdidu().XPathSelectSingleNode(aXml, QStringLiteral("//*[local-name()=\"%1\"]/@%2").arg(aTag, aAttribute),
                                             &valor, {}, true);
    } catch (const EFiscalXmlError &) {
        throw EzovNFeException::CreateFmt(QStringLiteral("Problema ao localizar o atributo : %s  na tag: %s do Xml"),
                                          {aAttribute, aTag}, aPathLog);
    }
    return valor;
}

namespace {

// From the first "<" + tag (a longer name or one with attributes matches too), the text after the
// character that follows the name, up to the first closing tag.
QString logsValorSimples(const QString &tag, const QString &xml)
{
    const qsizetype at = xml.indexOf(QLatin1Char('<') + tag);
    const qsizetype fim = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'));
    // The 2 stands for "<" and the character after the name: with "<chNFe>" at 0 the value starts
    // at 7. The test below also covers a closing tag that is missing (-1) or comes too early.
    const qsizetype inicio = at + tag.size() + 2;
    return at < 0 || fim < inicio ? QString() : xml.mid(inicio, fim - inicio);
}

} // namespace

bool TzovNFeXmlUtils::NFeIsCancelado(const QString &aChaveNFe, const QString &aXML)
{
    // Walks the infEvento blocks one by one, because the key and the type 110111 must stand in the
    // same block: another note's cancellation, or another event of this note, doesn't count. It
    // tells that such an event is in the text and reads no cStat.
    QString resto = aXML;
    for (;;) {
        const qsizetype at = resto.indexOf(QLatin1String("<infEvento"));
        if (at < 0)
            return false;
        // Searched from the opening tag on, so an earlier closing tag can't be paired with it. A
        // block left open ends the search with false.
        const qsizetype fim = resto.indexOf(QLatin1String("</infEvento>"), at);
        if (fim < 0)
            return false;
        // 12 is the length of "</infEvento>", so the block includes its closing tag.
        const QString bloco = resto.mid(at, fim - at + 12);
        if (logsValorSimples(QStringLiteral("chNFe"), bloco) == aChaveNFe
            && logsValorSimples(QStringLiteral("tpEvento"), bloco) == QLatin1String("110111"))
            return true;
        // Dropping all up to the block's end shortens the text on each pass, which is what ends
        // the loop.
        resto.remove(0, fim + 12);
    }
}

QString TzovNFeXmlUtils::GetNota(int Index, const QString &aLote, bool bolAprovada)
{
    // Starts at -8 so that the first search, at -8 + 8, begins at position 0; later ones begin
    // past the tag just found. Index counts from 0, and one beyond the last note gives "".
    qsizetype at = -8;
    for (int i = 0; i <= Index; ++i) {
        at = aLote.indexOf(QLatin1String("<infNFe"), at + 8);
        if (at < 0)
            return {};
    }
    // The approved piece runs from infNFe through the end of the protocol. It begins inside the
    // note's outer element, so it is a slice of text and not a well-formed document.
    const QString fecho = bolAprovada ? QStringLiteral("</protNFe>") : QStringLiteral("</infNFe>");
    const qsizetype fim = aLote.indexOf(fecho, at);
    return fim < 0 ? QString() : aLote.mid(at, fim + fecho.size() - at);
}

QString TzovNFeXmlUtils::getNotaXPath(int Index, const QString &aLote, bool bolAprovada)
{
    // Here the approved form is the whole nfeProc element, protocol included, and an Index outside
    // the list on either side gives "".
    const QStringList notas =
        TzovVerUdidu().XPathSelectNodes(aLote, bolAprovada ? QStringLiteral("//*[local-name()=\"nfeProc\"]")
                                                           : QStringLiteral("//*[local-name()=\"infNFe\"]"));
    return Index >= 0 && Index < notas.size() ? notas.at(Index) : QString();
}

int TzovNFeXmlUtils::GetNumNotas(const QString &aLote)
{
    int n = 0;
    // Uses the same mark and the same step as GetNota, so the indexes from 0 to the count less one
    // are those GetNota finds.
    for (qsizetype at = aLote.indexOf(QLatin1String("<infNFe")); at >= 0;
         at = aLote.indexOf(QLatin1String("<infNFe"), at + 8))
        ++n;
    return n;
}

int TzovNFeXmlUtils::GetNumNotasXPath(const QString &aLote)
{
    return int(TzovVerUdidu().XPathSelectNodes(aLote, QStringLiteral("//*[local-name()=\"infNFe\"]")).size());
}

QString GetIdNota(const QString &aXml, const QString &aPathLog)
{
    // Takes the first Id of any element, so the text should hold one note with nothing that
    // carries an Id before it.
    QString id;
    TzovVerUdidu().XPathSelectSingleNode(aXml, QStringLiteral("//@Id"), &id, {}, true);
    if (id.isEmpty())
        throw EzovNFeException(QStringLiteral("Campo Id não encontrado para nota fiscal"), aPathLog);
    return id;
}

void TzovAdicionaPedidoProrrogacao::AdicionarItens(const QString &aPedido, const QString &aQuantidade)
{
    // The two lists run in parallel: the quantity at a position belongs to the item at that
    // position. They are added to and cleared together.
    itens << aPedido;
    quantidade << aQuantidade;
}

void TzovAdicionaPedidoProrrogacao::LimparLista()
{
    itens.clear();
    quantidade.clear();
}

// ---- log readers ----------------------------------------------------------------------------------

QString TzovNFeXMLLogs::LoadLog(const QString &aLog, const QString &aLogDir, const QString &aPathLog)
{
    // A log that can't be found raises, while one that is found but empty is returned as it is;
    // readers that can't work with an empty log test for it themselves.
    const std::optional<QString> log = nfce::logs::Ler(aLog, aLogDir);
    if (!log)
        throw EzovNFeLogNotFoundException::CreateFmt(QStringLiteral("Arquivo de Log %s não existe."), {aLog}, aPathLog);
    return *log;
}

QString TzovNFeXMLLogs::AchaNFeAssinadaLogEnvio(const QString &aIdNFe, const QString &aLogEnvLote,
                                                const QString &aLogDir, const QString &aPathLog)
{
    // A key given with its "NFe" prefix is refused; the caller passes the digits alone.
    if (aIdNFe.startsWith(QLatin1Char('N')))
        throw PdvError(logsKChaveNumerica);
    const QString log = LoadLog(aLogEnvLote, aLogDir, aPathLog);
    if (log.trimmed().isEmpty())
        throw EzovNFeCheckParams(QStringLiteral("Arquivo de Log Vazio"), aPathLog);
    const QStringList notas = nfce::logs::Notas(log);
    if (notas.isEmpty())
        throw EzovNFeCheckParams(QStringLiteral("Arquivo Log não contém Chave de NFe ou é inválido."), aPathLog);
    TzovVerUdidu u;
    for (const QString &n : notas) {
        QString id;
        u.XPathSelectSingleNode(n, QStringLiteral("//*[local-name()=\"infNFe\"]/@Id"), &id, {}, true);
        // A contains test, because the Id has "NFe" in front of the digits. When no note matches,
        // the result is "" and the caller decides whether that is an error.
        if (id.contains(aIdNFe, Qt::CaseInsensitive))
            return n;
    }
    return {};
}

QString TzovNFeXMLLogs::AchaInfProtLogConsRec(const QString &aIdNFe, const QString &aLogConsRecibo,
                                              const QString &aLogDir, const QString &aPathLog)
{
    if (aIdNFe.startsWith(QLatin1Char('N')))
        throw EzovChaveNFeException(logsKChaveNumerica, aPathLog);
    const QString log = LoadLog(aLogConsRecibo, aLogDir, aPathLog);
    // The key is looked for anywhere in the element's text, so chNFe needs no separate reading. A
    // receipt can cover many notes, hence the walk through all the protocols.
    for (const QString &p : TzovVerUdidu().XPathSelectNodes(log, QStringLiteral(".//tec:infProt"), logsKNsTec)) {
        if (p.contains(aIdNFe, Qt::CaseInsensitive))
            return p;
    }
    return {};
}

QString TzovNFeXMLLogs::AchaInfProtLogConsNF(const QString &aIdNFe, const QString &aLogConsNF, const QString &aLogDir,
                                             const QString &aPathLog)
{
    if (aIdNFe.startsWith(QLatin1Char('N')))
        throw PdvError(logsKChaveNumerica);
    const QString log = LoadLog(aLogConsNF, aLogDir, aPathLog);
    // The log answers a query about one key, so the first infProt is taken; aIdNFe is only tested
    // for its form.
    const QString prot = logsPrimeiro(log, QStringLiteral(".//tec:infProt"), logsKNsTec);
    if (!prot.isEmpty())
        return prot;
    // Without a protocol, the reply itself is handed back when its status is one of the three
    // denials. Any other status gives "".
    const QString ret = logsPrimeiro(log, QStringLiteral("//*[local-name()=\"retEnviNFe\"]"));
    if (ret.isEmpty())
        return {};
    return logsUmDe(TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), ret), {"110", "301", "302"}) ? ret : QString();
}

void TzovNFeXMLLogs::ListaChavesLogRecibo(const QString &aLogConsRecibo, int cStat, QStringList *aListOut,
                                          const QString &aLogDir, const QString &aPathLog)
{
    // Zero is refused because a cStat that is missing or not a number also converts to 0.
    if (cStat <= 0)
        throw EzovNFeCheckParams(QStringLiteral("O cStat deve ser informado."), aPathLog);
    if (!aListOut)
        throw EzovNFeCheckParams(QStringLiteral("Lista não foi instanciada."), aPathLog);
    const QString log = LoadLog(aLogConsRecibo, aLogDir, aPathLog);
    TzovVerUdidu u;
    // Keys are appended and the list is not cleared: GerarXmlDestinatario calls this once per
    // status and gathers 100 and 150 in one list.
    for (const QString &p : u.XPathSelectNodes(log, QStringLiteral(".//tec:protNFe"), logsKNsTec)) {
        bool ok = false;
        if (u.GetValueTag(QStringLiteral("cStat"), p).toInt(&ok) == cStat && ok)
            aListOut->append(u.GetValueTag(QStringLiteral("chNFe"), p));
    }
}

void TzovNFeXMLLogs::ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir,
                                       const QString &aPathLog)
{
    if (!aListOut)
        throw EzovNFeCheckParams(QStringLiteral("Lista não foi instanciada."), aPathLog);
    const QString log = LoadLog(aLogEnv, aLogDir, aPathLog);
    // Each Id loses its "NFe" and is cut to the 44 characters of the key.
    for (const QString &id :
         TzovVerUdidu().XPathSelectNodes(log, QStringLiteral(".//tec:infNFe/@Id"), logsKNsTec, true))
        aListOut->append(id.mid(3, 44));
}

// ---- nfeProc ----------------------------------------------------------------------------------------

QString TzovNFeXmlDestinatario::pasta() const
{
    return logsComBarra(DiretorioXmlDestinatario);
}

void TzovNFeXmlDestinatario::removerIndice(const QString &aNumDoc) const
{
    // With an empty number the path would be the folder itself, so nothing is removed.
    if (!aNumDoc.isEmpty())
        QFile::remove(pasta() + aNumDoc);
}

QString TzovNFeXmlDestinatario::GerarXmlDestinatario(const QString &aNumDoc, const QString &aPathLog)
{
    // A path given here stays in the object for later calls. This overload returns "" on every way
    // out that doesn't raise: the outcome is in the files, in OnXmlDestinatario and in Sucesso,
    // which after a receipt tells only of the last note built.
    if (!aPathLog.isEmpty())
        PathLog = aPathLog;
    // The length alone tells the two apart: 15 characters for a receipt, 44 for a key.
    const bool recibo = aNumDoc.size() == 15;
    if (!recibo && aNumDoc.size() != 44)
        throw EzovNFeXmlDestinatario::CreateFmt(
            QStringLiteral("O Número informado: %s não se refere nem a um Recibo e nem a uma Chave de NFe"), {aNumDoc},
            PathLog);
    // The number names files of the recipient folder: digits only, so no reply reaches outside it.
    if (!logsDigitos(aNumDoc)) {
        qWarning("NF-e: número \"%s\" não é só de dígitos; nenhum arquivo do destinatário", qPrintable(aNumDoc));
        return {};
    }
    // The recipient folder holds a small file named by the number, with the send log's name in it.
    // When none is read, as after removerIndice, there is nothing to build.
    const QString envio = nfce::TzovNFCeXmlDestinatario::LerMarcador(DiretorioXmlDestinatario, aNumDoc);
    if (envio.isEmpty())
        return {};
    LogEnvio = logsComBarra(DiretorioLog) + envio;
    if (!recibo) {
        ChaveNFe = aNumDoc;
        const QString prot = TzovNFeXMLLogs::AchaInfProtLogConsNF(aNumDoc, LogConsChave, DiretorioLog, PathLog);
        // 100 and 150 name the file as a note and everything else as a denial. The other overload
        // replaces the name with an "Erro-" one when the digest or the status isn't accepted.
        const QString cStat = TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), prot);
        SalvarComo = pasta() + aNumDoc
                     + (logsUmDe(cStat, {"100", "150"}) ? QStringLiteral("-nfe.xml") : QStringLiteral("-den.xml"));
        GerarXmlDestinatario();
        return {};
    }
    // Each group of statuses has its own file suffix, so the receipt's log is gone through once
    // per status, authorised notes first.
    const QList<QPair<QList<int>, QString>> grupos{{{100, 150}, QStringLiteral("-nfe.xml")},
                                                   {{110, 301, 302}, QStringLiteral("-den.xml")}};
    for (const auto &[codigos, sufixo] : grupos) {
        QStringList chaves;
        for (int c : codigos)
            TzovNFeXMLLogs::ListaChavesLogRecibo(LogConsRec, c, &chaves, DiretorioLog, PathLog);
        for (const QString &chave : chaves) {
            // The key comes from the reply and becomes part of a file name. A bad one is skipped
            // and the receipt's other notes are still built.
            if (chave.size() != 44 || !logsDigitos(chave)) {
                qWarning("NF-e: chave \"%s\" do recibo %s não é de 44 dígitos; sem arquivo", qPrintable(chave),
                         qPrintable(aNumDoc));
                continue;
            }
            ChaveNFe = chave;
            SalvarComo = pasta() + chave + sufixo;
            GerarXmlDestinatario();
        }
        // The receipt's reference goes once a group with keys has been built; an exception above
        // leaves it in place for another try. The second group doesn't need it, as LogEnvio is
        // already set. A receipt with none of these statuses keeps it.
        if (!chaves.isEmpty())
            removerIndice(aNumDoc);
    }
    return {};
}

QString TzovNFeXmlDestinatario::GerarXmlDestinatario()
{
    // Cleared first, so an exception on the way can't leave the success of an earlier note behind.
    Sucesso = false;
    TzovVerUdidu u;
    QString nota = TzovNFeXMLLogs::AchaNFeAssinadaLogEnvio(ChaveNFe, LogEnvio, DiretorioLog, PathLog);
    if (nota.isEmpty())
        throw EzovNFeXmlDestinatario::CreateFmt(QStringLiteral("NFe Id: %s não encontrada no Log : %s "),
                                                {ChaveNFe, LogEnvio}, PathLog);
    // The opening tag of infNFe with Id before versao, each once.
    const qsizetype posId = nota.indexOf(QLatin1String("Id="));
    // Cuts rely on fixed widths: the Id attribute takes 52 characters (4 to the opening quote,
    // "NFe", 44 digits and a quote) and versao="4.00" takes 13. What stood between the two is left
    // out. A tag with versao already ahead of the Id is not touched.
    if (posId > 0 && !nota.left(posId).contains(QLatin1String("versao="))) {
        const qsizetype posVersao = nota.indexOf(QLatin1String("versao="), posId);
        if (posVersao > 0)
            nota = nota.left(posId) + nota.mid(posId, 52) + QLatin1Char(' ') + nota.mid(posVersao, 13)
                   + nota.mid(posVersao + 13);
    }

    QString prot;
    // A receipt log, when set, decides the source of the protocol; otherwise the reply to the
    // key's own query is used. In both cases a note that isn't found raises, naming the log that
    // was searched.
    if (!LogConsRec.isEmpty()) {
        prot = TzovNFeXMLLogs::AchaInfProtLogConsRec(ChaveNFe, LogConsRec, DiretorioLog, PathLog);
        if (prot.isEmpty())
            throw EzovNFeXmlDestinatario::CreateFmt(QStringLiteral("NFe Id: %s não encontrada no Log : %s "),
                                                    {ChaveNFe, LogConsRec}, PathLog);
    } else {
        const QString sit = TzovNFeXMLLogs::AchaInfProtLogConsNF(ChaveNFe, LogConsChave, DiretorioLog, PathLog);
        if (sit.isEmpty())
            throw EzovNFeXmlDestinatario::CreateFmt(QStringLiteral("NFe Id: %s não encontrada no Log : %s "),
                                                    {ChaveNFe, LogConsChave}, PathLog);
        const QString cStat = u.GetValueTag(QStringLiteral("cStat"), sit);
        if (logsUmDe(cStat, {"100", "110", "301", "302", "150"})) {
            // The query's reply is turned into an infProt whose Id is "ID" plus the protocol
            // number. For a status outside the list, prot stays empty and the method returns ""
            // below without writing a file.
            prot = nfce::logs::InfProtDaSituacao(
                sit, QStringLiteral("<infProt Id=\"ID%1\">").arg(u.GetValueTag(QStringLiteral("nProt"), sit)));
            // Only a name the caller left empty is filled in. It stays set afterwards, so a direct
            // call for another key needs its own.
            if (SalvarComo.isEmpty())
                SalvarComo =
                    pasta() + ChaveNFe
                    + (logsUmDe(cStat, {"100", "150"}) ? QStringLiteral("-nfe.xml") : QStringLiteral("-den.xml"));
        }
    }
    prot = nfce::logs::SemNamespace(prot);
    if (prot.isEmpty())
        return {};
    const QString cStat = GetValorTag(QStringLiteral("cStat"), prot);

    // A note whose digest is not the one the authority processed is not the authority's
    // document: the "Erro-" file tells both digests and no nfeProc is kept. A denial is the
    // recipient's document too (the "-den.xml" file).
    QString resultado;
    const QString digest = GetValorTag(QStringLiteral("DigestValue"), nota);
    const QString digVal = GetValorTag(QStringLiteral("digVal"), prot);
    if (digest != digVal) {
        SalvarComo = pasta() + QStringLiteral("Erro-") + ChaveNFe;
        resultado =
            FormatMsg(QStringLiteral("O digVal encontrado no Xml de Envio %s difere do digVal de processamento %s "),
                      {digest, digVal});
    } else if (logsUmDe(cStat, {"100", "150", "110", "301", "302"})) {
        // The template takes the note first and the protocol second.
        resultado = FormatMsg(Template, {nota, prot});
        Sucesso = true;
    } else {
        // Reached with a protocol from a receipt log whose status is neither an authorisation nor
        // a denial; on the query's path such a status has already returned.
        SalvarComo = pasta() + QStringLiteral("Erro-") + ChaveNFe;
        resultado = FormatMsg(QStringLiteral("O xml não está autorizado, cstat de retorno: %s "), {cStat});
    }

    // With SalvarLogsEmDisco off the document is only returned: no file, no OnXmlDestinatario and
    // no change to the references.
    if (!resultado.isEmpty() && SalvarLogsEmDisco) {
        if (!SalvarComo.isEmpty()) {
            try {
                logsSalvar(SalvarComo, resultado);
            } catch (const PdvError &e) {
                // Whatever subclass the saving raised, callers see a plain PdvError with the same
                // message.
                throw PdvError(e.message());
            }
            // Called once the file is written, for the "Erro-" files too, so the receiver must
            // look at the name or at Sucesso to tell them apart.
            if (OnXmlDestinatario)
                OnXmlDestinatario(SalvarComo);
            // The reference stays until the note's own file is there: a later query that
            // authorises it still finds the send log.
            if (Sucesso
                && (SalvarComo == pasta() + ChaveNFe + QStringLiteral("-nfe.xml")
                    || SalvarComo == pasta() + ChaveNFe + QStringLiteral("-den.xml")))
                removerIndice(ChaveNFe);
        }
    }
    return resultado;
}

// ---- cancellation, older form -------------------------------------------------------------------

namespace {

// The checks a request and its reply pass before they are joined: a numeric key, the key in the
// request's element and the same chNFe in both. aOperacao names it in the messages.
template<class Erro>
void logsConferirPar(const QString &aId, const QString &aPedido, const QString &aRetorno, const QString &aXPathPedido,
                     const QString &aOperacao, const QString &aPathLog)
{
    if (aId.startsWith(QLatin1Char('N')))
        throw Erro(logsKChaveNumerica, aPathLog);
    // The id is looked for with its prefix in the whole element found. An element that isn't there
    // gives "" and so fails in the same way as a wrong id.
    if (!logsPrimeiro(aPedido, aXPathPedido, logsKNsTec).contains(nfce::logs::ComPrefixoID(aId), Qt::CaseInsensitive))
        throw Erro(QStringLiteral("ID informado não confere com a chave do log de pedido de %1.").arg(aOperacao),
                   aPathLog);
    // The first chNFe of each text is compared, which keeps the request of one note from being
    // joined to the reply of another.
    if (GetValorTag(QStringLiteral("chNFe"), aPedido) != GetValorTag(QStringLiteral("chNFe"), aRetorno))
        throw Erro(QStringLiteral("A chave do log de pedido de %1 não confere com a chave do log de retorno de %1.")
                       .arg(aOperacao),
                   aPathLog);
}

// The reply's retEvento, which the recipient's document holds.
QString logsRetEvento(const QString &aRetorno, const QString &aPathLog)
{
    const QString retEvento = logsPrimeiro(aRetorno, QStringLiteral("//*[local-name()=\"retEvento\"]"));
    if (retEvento.isEmpty())
        throw EzovEventoRetException(QStringLiteral("Não foi possível encontrar a tag RetEvento do XML."), aPathLog);
    return retEvento;
}

// Request and reply in the template.
template<class Erro>
QString logsJuntar(const QString &aTemplate, const QString &aPedido, const QString &aRetorno, const QString &aPathLog)
{
    // The template is tested last, after the pair has passed its checks. The request fills its
    // first place and the reply its second.
    if (aTemplate.isEmpty())
        throw Erro(QStringLiteral("O arquivo de template não foi configurado."), aPathLog);
    return FormatMsg(aTemplate, {aPedido, aRetorno});
}

} // namespace

void TzovNFeXmlCancelamentoDestinatario::SetLogPedCanc(const QString &aLog)
{
    // A quick look for the element's name, enough to catch a wrong log or swapped texts. On
    // failure the earlier value stays. PathLog should be set before this call, since the exception
    // takes it.
    if (!aLog.contains(QLatin1String("infCanc")))
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O conteúdo do Log de pedido de Cancelamento é inválido."), PathLog);
    fLogPedCanc = aLog;
}

void TzovNFeXmlCancelamentoDestinatario::SetLogRetCanc(const QString &aLog)
{
    if (!aLog.contains(QLatin1String("retCancNFe")))
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O conteúdo do Log de Retorno de Cancelamento é inválido."), PathLog);
    fLogRetCanc = aLog;
}

QString TzovNFeXmlCancelamentoDestinatario::GerarXmlCancelamentoDestinatario()
{
    logsConferirPar<EzovNFeNotaCanceladaDestinatario>(IdNFe, fLogPedCanc, fLogRetCanc, QStringLiteral(".//tec:infCanc"),
                                                      QStringLiteral("cancelamento"), PathLog);
    // In this older form the reply's first cStat is the cancellation's own; 101 and 151 are the
    // two accepted.
    if (!logsUmDe(GetValorTag(QStringLiteral("cStat"), fLogRetCanc), {"101", "151"}))
        throw EzovNFeNotaCanceladaDestinatario(QStringLiteral("Não se trata de cancelamento de NF-e homologado."),
                                               PathLog);
    // The cleaned texts go back through the setters, so they are checked again before being
    // merged, and the members end up holding what the document contains.
    SetLogPedCanc(logsLimpar(fLogPedCanc));
    SetLogRetCanc(logsLimpar(fLogRetCanc));
    return logsJuntar<EzovNFeNotaCanceladaDestinatario>(Template, fLogPedCanc, fLogRetCanc, PathLog);
}

// ---- cancellation event ---------------------------------------------------------------------------

void TzovNFeEventoXmlCancelamentoDestinatario::SetLogPedCanc(const QString &aLog)
{
    // The type is compared in lower case, so the tag's spelling doesn't matter, but it must hold
    // 110111 with no spaces around it.
    if (!aLog.contains(QLatin1String("infEvento"))
        || !aLog.toLower().contains(QLatin1String("<tpevento>110111</tpevento>")))
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O conteúdo do Log de pedido de Cancelamento é inválido."), PathLog);
    fLogPedCanc = aLog;
}

void TzovNFeEventoXmlCancelamentoDestinatario::SetLogRetCanc(const QString &aLog)
{
    if (!aLog.contains(QLatin1String("retEvento")))
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O conteúdo do Log de Retorno de Cancelamento é inválido."), PathLog);
    fLogRetCanc = aLog;
}

QString TzovNFeEventoXmlCancelamentoDestinatario::GerarXmlCancelamentoDestinatario()
{
    // IdNFe is the event's id here, not the bare key: the type, the key and the sequence, as
    // GerarXmlCancDestinatario builds it.
    logsConferirPar<EzovNFeNotaCanceladaDestinatario>(
        IdNFe, fLogPedCanc, fLogRetCanc, QStringLiteral(".//tec:infEvento"), QStringLiteral("cancelamento"), PathLog);
    if (!logsUmDe(logsCStatDe(fLogRetCanc, "retEvento"), {"135", "155"}))
        throw EzovNFeNotaCanceladaDestinatario(QStringLiteral("Não se trata de cancelamento de NF-e homologado."),
                                               PathLog);
    // Taken from the reply before the setters overwrite it. Only this element goes into the
    // document, without the batch around it, and it still passes the setter's check because its
    // own name is what is looked for.
    const QString retEvento = logsRetEvento(fLogRetCanc, PathLog);
    SetLogPedCanc(logsLimpar(fLogPedCanc));
    SetLogRetCanc(logsLimpar(retEvento));
    return logsJuntar<EzovNFeNotaCanceladaDestinatario>(Template, fLogPedCanc, fLogRetCanc, PathLog);
}

// ---- manifestation --------------------------------------------------------------------------------

void TzovNFeEventoXmlManifestacaoDestinatario::SetLogPedMan(const QString &aLog)
{
    // TipoEvento must be set before the request's text: it is part of the check, and the check
    // runs again when the document is generated.
    if (!aLog.contains(QLatin1String("infEvento"))
        || !aLog.toLower().contains(QStringLiteral("<tpevento>") + TipoEvento.toLower()
                                    + QStringLiteral("</tpevento>")))
        throw EzovNFeEnviarManifestacaoDestinatario(
            QStringLiteral("O conteúdo do Log de pedido de Manifestação é inválido."), PathLog);
    fLogPedMan = aLog;
}

void TzovNFeEventoXmlManifestacaoDestinatario::SetLogRetMan(const QString &aLog)
{
    if (!aLog.contains(QLatin1String("retEvento")))
        throw EzovNFeEnviarManifestacaoDestinatario(
            QStringLiteral("O conteúdo do Log de Retorno de Manifestação é inválido."), PathLog);
    fLogRetMan = aLog;
}

QString TzovNFeEventoXmlManifestacaoDestinatario::GerarXmlManifestacaoDestinatario(const QString &aPathLog)
{
    if (!aPathLog.isEmpty())
        PathLog = aPathLog;
    logsConferirPar<EzovNFeEnviarManifestacaoDestinatario>(
        IdNFe, fLogPedMan, fLogRetMan, QStringLiteral(".//tec:infEvento"), QStringLiteral("manifestação"), PathLog);
    // 136, an event registered but not linked to a note, is accepted here besides 135; the
    // cancellation event takes 155 in its place.
    if (!logsUmDe(logsCStatDe(fLogRetMan, "retEvento"), {"135", "136"}))
        throw EzovNFeEnviarManifestacaoDestinatario(QStringLiteral("Não se trata de um manifesto de destinatário."),
                                                    PathLog);
    const QString retEvento = logsRetEvento(fLogRetMan, PathLog);
    // From here on the members hold the cleaned request and the bare retEvento, no longer the logs
    // that were given.
    SetLogPedMan(logsLimpar(fLogPedMan));
    SetLogRetMan(logsLimpar(retEvento));
    return logsJuntar<EzovNFeEnviarManifestacaoDestinatario>(Template, fLogPedMan, fLogRetMan, PathLog);
}

// ---- voiding ----------------------------------------------------------------------------------------

QString TzovNFeInutilizacaoDestinatario::GerarXmlInutilizacaoDestinatario(const QString &aPathLog)
{
    if (IdInut.startsWith(QLatin1Char('N')))
        throw EzovNFeIDInutilizacao(logsKChaveNumerica, aPathLog);
    QString id;
    TzovVerUdidu().XPathSelectSingleNode(LogPedInut, QStringLiteral(".//tec:infInut/@Id"), &id, logsKNsTec, true);
    // IdInut names a range of numbers and not a note, so there is no chNFe to compare; the Id of
    // the request is the only tie that is checked.
    if (!id.contains(nfce::logs::ComPrefixoID(IdInut), Qt::CaseInsensitive))
        throw EzovNFeIDInutilizacao(
            QStringLiteral("ID informado não confere com a chave do log de pedido de Inutilização."), aPathLog);
    if (logsCStatDe(LogRetInut, "retInutNFe") != QLatin1String("102"))
        throw EzovNFeIDInutilizacao(QStringLiteral("Não se trata de uma inutilização de faixa homologada."), aPathLog);
    // Read from the original reply, before the two members are overwritten with the cleaned texts.
    const QString retInut = logsPrimeiro(LogRetInut, QStringLiteral("//*[local-name()=\"retInutNFe\"]"));
    if (retInut.isEmpty())
        throw EzovEventoRetException(QStringLiteral("Não foi possível encontrar a tag RetInut do XML."), aPathLog);
    LogPedInut = logsLimpar(LogPedInut);
    LogRetInut = logsLimpar(retInut);
    return logsJuntar<EzovNFeIDInutilizacao>(Template, LogPedInut, LogRetInut, aPathLog);
}

// ---- the two free builders --------------------------------------------------------------------------

namespace {

// The two texts travel together; once logsLerEntradas returns them neither is blank.
struct LogsEntradas {
    QString pedido, retorno;
};

// Texts of the request and reply; the request must be XML. What the messages name is the
// operation: "cancelamento" or "inutilização".
LogsEntradas logsLerEntradas(const QString &aPed, const QString &aRet, const QString &aDiretorioLog,
                             const QString &operacao, const QString &aPathLog)
{
    // Each argument may be the XML itself, a file's path or a log's name. A "<" marks it as
    // content, so it is never tried as a path; an existing file is read directly; all else goes to
    // LoadLog with the log folder.
    const auto ler = [&](const QString &log) {
        const QString arquivo = nfce::ExpandirDiretorio(log);
        if (!log.contains(QLatin1Char('<')) && !log.isEmpty() && QFileInfo(arquivo).isFile())
            return TzovVerUdidu::LoadFromFileUTF8(arquivo);
        return TzovNFeXMLLogs::LoadLog(log, aDiretorioLog, aPathLog);
    };
    // The request is read first, as braces evaluate in order, so when both are missing the error
    // names the request.
    LogsEntradas e{ler(aPed), ler(aRet)};
    if (e.pedido.trimmed().isEmpty())
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O log de pedido de %1 não pode ser vazio.").arg(operacao), aPathLog);
    // Only the request is parsed here. The reply has to be non-blank and is examined later, when
    // its elements are looked up. The exception type is the cancellation's for voiding too; the
    // message tells them apart.
    if (!TzovVerUdidu::IsValidXml(e.pedido))
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O log de pedido de %1 deve ser um Xml válido.").arg(operacao), aPathLog);
    if (e.retorno.trimmed().isEmpty())
        throw EzovNFeNotaCanceladaDestinatario(
            QStringLiteral("O log de retorno de %1 não pode ser vazio.").arg(operacao), aPathLog);
    return e;
}

QString logsCarregarTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNome,
                             const QString &aDiretorioTemplates, const QString &aPathLog)
{
    // From vm50a on the templates come from TzovNFeTemplates and aDiretorioTemplates is ignored.
    // The comparison depends on the enumeration's order.
    if (aVersaoManual >= vm50a)
        return TzovNFeTemplates::LoadTemplate(aVersaoManual, aUF, aNome);
    // Older manuals read the file from a folder per state under the given one, and a missing file
    // raises with the full path.
    const QString arquivo = QDir(QDir(TzovVerUdidu::ExpandPath(aDiretorioTemplates)).filePath(aUF)).filePath(aNome);
    if (!QFileInfo(arquivo).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"),
                                                       {arquivo}, aPathLog);
    return TzovVerUdidu::LoadFromFile(arquivo);
}

} // namespace

QString GerarXmlCancDestinatario(const QString &aIdNFe, const QString &aLogPedCanc, const QString &aLogRetCanc,
                                 const QString &aDiretorioLog, const QString &aDiretorioTemplates, const QString &aUF,
                                 const QString &aSalvarComo, TVersaoManual aVersaoManual, const QString &aPathLog)
{
    const LogsEntradas e =
        logsLerEntradas(aLogPedCanc, aLogRetCanc, aDiretorioLog, QStringLiteral("cancelamento"), aPathLog);
    // An evento element in the request means a cancellation sent as an event; without one the text
    // is treated as the older request. The two differ in template, id and accepted statuses.
    const QString evento = logsPrimeiro(e.pedido, QStringLiteral("//*[local-name()=\"evento\"]"));
    QString resultado;
    if (!evento.isEmpty()) {
        TzovNFeEventoXmlCancelamentoDestinatario d;
        // Set before the texts because the setters already use it when they raise.
        d.PathLog = aPathLog;
        // Only the evento element is handed over, so the batch around it stays out of the
        // recipient's document.
        d.SetLogPedCanc(evento);
        d.SetLogRetCanc(e.retorno);
        d.Template = logsCarregarTemplate(aVersaoManual, aUF, QStringLiteral("eventoxml_dest.xml"), aDiretorioTemplates,
                                          aPathLog);
        // The event's id is the type, the key and the sequence "01": 6 + 44 + 2 makes 52
        // characters, so aIdNFe must be the key without "NFe".
        d.IdNFe = QStringLiteral("110111") + aIdNFe + QStringLiteral("01");
        resultado = d.GerarXmlCancelamentoDestinatario();
    } else {
        TzovNFeXmlCancelamentoDestinatario d;
        d.PathLog = aPathLog;
        d.SetLogPedCanc(e.pedido);
        d.SetLogRetCanc(e.retorno);
        d.Template =
            logsCarregarTemplate(aVersaoManual, aUF, QStringLiteral("cancxml_dest.xml"), aDiretorioTemplates, aPathLog);
        d.IdNFe = aIdNFe;
        resultado = d.GerarXmlCancelamentoDestinatario();
    }
    // Written only once the document exists, so a check that fails leaves no file. An empty name
    // means the caller wants just the text.
    if (!aSalvarComo.isEmpty())
        logsSalvar(aSalvarComo, resultado);
    return resultado;
}

QString GerarXmlInutDestinatario(const QString &aIdInut, const QString &aLogPedInut, const QString &aLogRetInut,
                                 const QString &aDiretorioLog, const QString &aDiretorioTemplates, const QString &aUF,
                                 const QString &aSalvarComo, TVersaoManual aVersaoManual, const QString &aPathLog)
{
    const LogsEntradas e =
        logsLerEntradas(aLogPedInut, aLogRetInut, aDiretorioLog, QStringLiteral("inutilização"), aPathLog);
    TzovNFeInutilizacaoDestinatario d;
    d.LogPedInut = e.pedido;
    d.LogRetInut = e.retorno;
    d.Template =
        logsCarregarTemplate(aVersaoManual, aUF, QStringLiteral("inutxml_dest.xml"), aDiretorioTemplates, aPathLog);
    // The id goes in without the "ID" prefix in front, as the class adds it before comparing with
    // the request.
    d.IdInut = aIdInut;
    const QString resultado = d.GerarXmlInutilizacaoDestinatario({});
    if (!aSalvarComo.isEmpty())
        logsSalvar(aSalvarComo, resultado);
    return resultado;
}

} // namespace nfe
