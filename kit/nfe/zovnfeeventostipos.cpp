// The event types of the NF-e's events component: correction letter, EPEC, the recipient's
// manifestation, delivery proof and failed delivery, interested actor, financial reconciliation
// and the prorogation request, with the cancellations of each. Every free text enters its
// template escaped once.
#include <kit/nfe/zovnfeeventos.h>

#include <core/validators.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfeeventosutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QtDebug>

namespace nfe {

namespace {

// Stands in when the caller gives no time zone. MontarXmlEPEC does not fall back to it: there the
// caller's zone is validated as it came.
const QString evtFuso = QStringLiteral("-03:00");
// These three messages are shared so that the same check reads the same in each event that makes
// it.
const QString evtMsgData = QStringLiteral("Data/Hora do evento inválida");
const QString evtMsgFuso = QStringLiteral("Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM");
const QString evtMsgVersao = QStringLiteral("O Tamanho do campo Versão Aplicativo deve ser de 1 a 20.");

// Blanks count as no value: a zone of two spaces yields -03:00, while -04:00 with a space on each
// side yields -04:00. The result is still unchecked, so callers pass it to ValidarFusoHorario
// before writing it. ManifestacaoDestinatario and CancelarPedidoProrrogacao test isEmpty instead
// and do not come through here.
QString evtFusoOuPadrao(const QString &aFuso)
{
    const QString f = aFuso.trimmed();
    return f.isEmpty() ? evtFuso : f;
}

// Goes round the bare value, before any tag is put round it. Applied to a finished element it
// would turn the element's own markup into text, and applied twice it would escape the escapes.
QString evtEscapa(const QString &aTexto)
{
    return TratarCaracteresEspeciaisXml(aTexto);
}

// Has the shape abrirEvento expects for its organ test, and takes the place of CodigoOrgaoValido
// in failed delivery and financial reconciliation, which accept no other code than 92: 91 gives
// false there.
bool evtOrgao92(int aCodigo)
{
    return aCodigo == 92;
}

// A text that can be an image's Base64: the alphabet, the fill at the end, whole groups.
bool evtBase64(const QString &aTexto)
{
    // Works on a copy, so the caller keeps the text with its line breaks. That matters to
    // CalcularHashComprovante, which hashes the original and not this stripped form.
    QString t = aTexto;
    // Base64 is often wrapped in lines, so CR and LF are dropped before the length is measured.
    // Other white space stays in and fails the pattern.
    t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Static, so the pattern is compiled on the first call and reused afterwards.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    // The group rule refuses cut content that the alphabet alone would let through: QUJD (4
    // characters) and QUI= (3 plus one fill) pass, QUI (3 characters, remainder 3) does not. Empty
    // text is refused by its own test, as 0 % 4 is 0.
    return !t.isEmpty() && t.size() % 4 == 0 && re.match(t).hasMatch();
}

} // namespace

// ---- shared steps -----------------------------------------------------------------------------------

QString TzovNFeEventos::montar(const QString &aModelo, const QVariantList &aValores, const QString &aErro)
{
    // Loading and filling share one handler, so a missing template and a failed fill both reach
    // the caller as EzovEventosException under the event's own prefix. The values are computed at
    // the call site before this method starts, so an error raised while building them, in
    // GerarIdEvento for instance, does not pass through this handler. Exceptions outside PdvError
    // go through unchanged.
    try {
        return FormatMsg(LoadTemplate(aModelo), aValores);
    } catch (const PdvError &e) {
        throw EzovEventosException(aErro + QLatin1Char('"') + e.message() + QLatin1Char('"'), DiretorioLogErro);
    }
}

// Finds the letter's template in one of two ways. From manual vm50a on it is loaded like the other
// events' templates; before that it is read from a folder per state, cce/ plus the UF, under the
// templates folder without its version part.
QString TzovNFeEventos::modeloCCe(const QString &aNome)
{
    if (VersaoManual >= vm50a)
        return LoadTemplate(aNome);
    // A local copy, because the next call edits the path in place; DiretorioTemplates keeps its
    // version folder for the other templates.
    QString pasta = DiretorioTemplates;
    nfce::RemoverVersaoDiretorio(pasta);
    const QString arquivo =
        TzovVerUdidu::ExpandPath(pasta + QStringLiteral("cce/") + GetUF() + QLatin1Char('/')) + aNome;
    // Tested before reading so that the error names the full path that was tried, which depends on
    // the configured UF.
    if (!QFileInfo(arquivo).isFile())
        throw EzovEventoFileNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"),
                                                         {arquivo}, DiretorioLogErro);
    // Accents are taken out of the bare template here, before it is filled, so the correction text
    // typed by the user is not touched by this step.
    return TzovVerUdidu::RemoveAccents(TzovVerUdidu::LoadFromFileUTF8(arquivo));
}

// Writes the recipient's copy of a registered event. The whole job is handed as a callable to
// destinatarioSemPerderRetorno, so whatever it throws, the bad key below included, meets that
// method first and not the code that has just sent the event. aXml serves here only to obtain the
// event's ID, and aModelo is not used when aCCe is true.
void TzovNFeEventos::gravarDestinatario(const QString &aXml, const QString &aLote, const QString &aRetorno,
                                        const QString &aSufixo, const QString &aModelo, bool aCCe)
{
    destinatarioSemPerderRetorno([&] {
        QString chave;
        // Searched under retEvento, so the key is the one the authority answered for, and by local
        // name, so a namespace prefix in the reply makes no difference.
        FUtils.XPathSelectSingleNode(
            aRetorno, QStringLiteral("//*[local-name()=\"retEvento\"]//*[local-name()=\"chNFe\"]"), &chave, {}, true);
        // Trimmed before the check, since the text is about to become part of a file name.
        chave = chave.trimmed();
        // The reply is the authority's text: only a key of 44 digits names a file.
        if (!ChaveValida(chave))
            throw EzovEventoRetException::CreateFmt(
                QStringLiteral("Chave do retorno inválida para o nome do arquivo: %s"), {chave.left(60)},
                DiretorioLogErro);
        // The name is the key plus the event's suffix, such as -cce.xml. cleanPath folds the
        // double slash that arises when the configured folder already ends in one. Two events of
        // the same kind for one key give the same name.
        const QString arquivo =
            QDir::cleanPath(TzovVerUdidu::ExpandPath(DiretorioXmlDestinatario) + QLatin1Char('/') + chave + aSufixo);
        // The letter's builder checks the reply's authorisation once more.
        if (aCCe)
            GerarXMLCCeDestinatario(ObterIdEvento(aXml), aLote, aRetorno, arquivo);
        else
            GerarXmlDestinatario(ObterIdEvento(aXml), aLote, aRetorno, arquivo, aModelo);
    });
}

// Common road of the events that arrive signed: send, look at the event's status, and on 135 write
// the recipient's file. The reply is returned in the end whatever becomes of that file, so callers
// learn of a missing log from m_falhaArquivoDestinatario and not from an exception.
QString TzovNFeEventos::enviarComDestinatario(Membro aMembro, const QString &aIdLote, const QString &aXml,
                                              const QString &aSufixoArquivo)
{
    // Cleared before anything else can fail, so a message left by an earlier send cannot be taken
    // for this one's.
    m_falhaArquivoDestinatario.clear();
    ValidarTamanhoLote(aXml, 500);
    // Both log names are filled by the send call. Of the two, logRetorno is read again below, to
    // decide whether the recipient's file can be built.
    QString logEnvio, logRetorno, retorno;
    // The two reconciliation events name their own envelope template, service and log files; the
    // other members leave those choices to EnviarLoteEvento.
    if (aMembro == Membro::ConciliacaoFinanceira || aMembro == Membro::CancConciliacaoFinanceira) {
        // These names stand for the cancellation as they are; the block below replaces both for
        // the reconciliation itself.
        QString envio = QStringLiteral("canceconf-env"), volta = QStringLiteral("canceconf-ret");
        if (aMembro == Membro::ConciliacaoFinanceira) {
            // Key and sequence lead the log name, so several reconciliations of one invoice keep
            // separate logs: sequence 2 gives the key followed by -2-econf-env and -2-econf-ret.
            const QString prefixo = TzovEventosXMLUtils::GetValueTag(QStringLiteral("chNFe"), aXml) + QLatin1Char('-')
                                    + TzovEventosXMLUtils::GetValueTag(QStringLiteral("nSeqEvento"), aXml)
                                    + QLatin1Char('-');
            envio = prefixo + QStringLiteral("econf-env");
            volta = prefixo + QStringLiteral("econf-ret");
        }
        retorno =
            EnviarEventoLogs(aIdLote, QStringLiteral("evento_envio.xml"),
                             aMembro == Membro::ConciliacaoFinanceira ? QStringLiteral("ENVIOCONCILIACAOFINANCEIRA")
                                                                      : QStringLiteral("CANCELACONCILIACAOFINANCEIRA"),
                             aXml, envio, volta, &logEnvio, &logRetorno);
    } else {
        retorno = EnviarLoteEvento(aMembro, aIdLote, aXml, &logEnvio, &logRetorno);
    }
    // 135 is the status for an event registered and linked to its invoice; with another status the
    // reply goes back and no file is written. The prorogation request is left out whatever its
    // status, and its caller passes an empty suffix for that reason.
    if (aMembro != Membro::PedidoProrrogacao && StatusInfEvento(retorno) == QLatin1String("135")) {
        // The file is built from the reply as logged: without that log there is nothing to build it from.
        if (!LogRetornoDisponivel(logRetorno)) {
            // Kept and logged, not thrown: the event is already registered at this point, and an
            // exception would deprive the caller of the reply that proves it.
            m_falhaArquivoDestinatario =
                QStringLiteral("O log de retorno do evento não está disponível: %1").arg(logRetorno);
            qWarning().noquote() << QStringLiteral("NF-e: ") + m_falhaArquivoDestinatario;
            return retorno;
        }
        // The batch is rebuilt from the same lot number and signed XML that were sent. The letter
        // has an envelope template of its own, and the XML header is taken off so that the batch
        // can be placed inside another document.
        const QString lote = TzovEventosXMLUtils::RemoveHeaderXml(FormatMsg(
            LoadTemplate(aMembro == Membro::CCe ? QStringLiteral("envioCCe.xml") : QStringLiteral("evento_envio.xml")),
            {aIdLote, aXml}));
        // The template named here counts for the events other than the letter; with the last
        // argument true, gravarDestinatario takes the letter's builder and ignores it.
        gravarDestinatario(aXml, lote, retorno, aSufixoArquivo, QStringLiteral("eventoxml_dest.xml"),
                           aMembro == Membro::CCe);
    }
    return retorno;
}

// ---- correction letter ------------------------------------------------------------------------------------

QString TzovNFeEventos::MontarXmlCCe(const QString &aChaveNFe, const QString &aTextoCorrecao,
                                     const QString &aDataHoraEvento, const QString &aOrgao, int aSequenciaEvento,
                                     const QString &aFusoHorario)
{
    // Checks first, then builds. The checks stand outside the try below, so a bad parameter keeps
    // its own exception and message, while a failure in building is wrapped with the generation
    // prefix.
    const QString fuso = evtFusoOuPadrao(aFusoHorario);
    // GerarIdEvento receives just the key and the sequence, so the event type has to be on the
    // object before it is called.
    FTpEvento = QStringLiteral("110110");
    ChecarChave(aChaveNFe);
    ChecarOrgao(aOrgao, CodigoOrgaoValido);
    ChecarEmitente();
    // Tested ahead of the length so that a missing text gets its own message and not the one about
    // 15 characters.
    VerificarParametro(aTextoCorrecao.isEmpty(), QStringLiteral("Favor preencher o Texto de Correção"));
    // Counts the text as typed, before escaping: 14 characters are refused and 15 accepted, and an
    // ampersand counts as one although it grows in the XML.
    VerificarParametro(aTextoCorrecao.size() < 15,
                       QStringLiteral("O Texto de Correção deve ter no mínimo 15 Caracteres"));
    // The second argument is the ceiling for the sequence. The letter uses 20, as do the delivery
    // proof and the interested actor; failed delivery and reconciliation use 99.
    ChecarSequencia(aSequenciaEvento, 20);
    VerificarParametro(!ValidarDataHora(aDataHoraEvento), evtMsgData);
    VerificarParametro(!ValidarFusoHorario(fuso), evtMsgFuso);
    try {
        const QString modelo = modeloCCe(QStringLiteral("eventoCCe.xml"));
        // The dash the authority's character set lacks goes as the hyphen's reference, after the
        // text's own escaping so that it is not escaped again.
        QString texto = evtEscapa(aTextoCorrecao);
        texto.replace(QChar(0x2013), QStringLiteral("&#8208;"));
        // A Windows line break becomes one space, so the last word of a line and the first of the
        // next do not run together. The replacement looks for the pair CR LF; a lone LF is not
        // matched by it.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // The values fill the template by position, so their order here is part of the template's
        // contract. The zone is glued to the formatted date, which gives an ending such as
        // 10:00:00-03:00.
        return FormatMsg(modelo, {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente),
                                  MontarTagCNPJCPF(true), aChaveNFe, FormatarDataHoraEvento(aDataHoraEvento) + fuso,
                                  QString::number(aSequenciaEvento), texto});
    } catch (const PdvError &e) {
        throw EzovEventosException(QStringLiteral("Um problema foi encontrado durante a geração do XML de envio: \"")
                                       + e.message() + QLatin1Char('"'),
                                   DiretorioLogErro);
    }
}

QString TzovNFeEventos::AssinarCCe(const QString &aXmlCCe)
{
    // XML may be signed on an object where MontarXmlCCe has not run, for example when it was
    // stored and loaded again. The type is then still empty and is filled in before signing.
    if (FTpEvento.isEmpty())
        FTpEvento = QStringLiteral("110110");
    return AssinarEventos(aXmlCCe);
}

// Builds, signs and sends in one call. The calls are nested, so a failed check or signature throws
// before the sending overload is entered.
QString TzovNFeEventos::EnviarCCe(const QString &aChaveNFe, const QString &aTextoCorrecao,
                                  const QString &aDataHoraEvento, const QString &aOrgao, const QString &aIdLote,
                                  int aSequenciaEvento, const QString &aFusoHorario)
{
    FTpEvento = QStringLiteral("110110");
    return EnviarCCe(aIdLote, AssinarCCe(MontarXmlCCe(aChaveNFe, aTextoCorrecao, aDataHoraEvento, aOrgao,
                                                      aSequenciaEvento, aFusoHorario)));
}

// For XML that is already signed. The suffix makes the recipient's file the key followed by
// -cce.xml.
QString TzovNFeEventos::EnviarCCe(const QString &aIdLote, const QString &aXmlCCe)
{
    return enviarComDestinatario(Membro::CCe, aIdLote, aXmlCCe, QStringLiteral("-cce.xml"));
}

// ---- EPEC --------------------------------------------------------------------------------------------------

QString TzovNFeEventos::MontarXmlEPEC(const QString &aIdLote, const QString &aXmlEnvio, const QString &aDHEvento,
                                      const QString &aFusoHorario)
{
    // Turns one or more invoices into one unsigned EPEC batch. Each infNFe in aXmlEnvio yields one
    // event, the events are joined in the order found, and the batch template is put round them.
    // The result goes to AssinarEPEC and from there to EnviarEPEC.
    VerificarParametro(!SomenteNumeros(aIdLote), QStringLiteral("idLote deve conter apenas números."));
    ChecarEmitente();
    VerificarParametro(!ValidarDataHora(aDHEvento), evtMsgData);
    VerificarParametro(!ValidarFusoHorario(aFusoHorario), evtMsgFuso);
    VerificarParametro(aXmlEnvio.trimmed().isEmpty(), QStringLiteral("Favor preencher XmlEnvio."));
    // Set before the loop, since each GerarIdEvento call inside it depends on state and not on an
    // argument for the type.
    FTpEvento = QStringLiteral("110140");
    const QString erro = QStringLiteral("Um problema foi encontrado durante a geração do XML de evento EPEC: ");
    QString modeloLote, modeloEvento;
    try {
        // Both templates are loaded once, ahead of the loop and under their own handler. A missing
        // template is thus reported as a generation error and not as a fault in the invoice's XML.
        modeloLote = LoadTemplate(QStringLiteral("evento_envio.xml"));
        modeloEvento = LoadTemplate(QStringLiteral("evento_epec.xml"));
    } catch (const PdvError &e) {
        throw EzovEventosException(erro + QLatin1Char('"') + e.message() + QLatin1Char('"'), DiretorioLogErro);
    }
    QStringList notas;
    try {
        // Matching by local name finds the invoices whatever namespace or outer element the input
        // uses, a single invoice or a batch alike.
        notas = FUtils.XPathSelectNodes(aXmlEnvio, QStringLiteral("//*[local-name()=\"infNFe\"]"));
    } catch (const PdvError &e) {
        throw EzovEventoCheckParams(
            QStringLiteral("Não foi possível montar o EPEC da nota porque o xml de entrada é inválido. Erro: ")
                + e.message(),
            DiretorioLogErro);
    }
    // ultimaChave outlives the loop because the log written after it takes its name from a key.
    QString eventos, ultimaChave;
    for (const QString &nota : notas) {
        try {
            QString id;
            // Each node is handled as a document of its own with infNFe as the root, so the path
            // reads that element's Id. The attribute is the letters NFe plus the 44 digits, and
            // what remains after the removal is checked as a key.
            FUtils.XPathSelectSingleNode(nota, QStringLiteral("/*/@Id"), &id, {}, true);
            const QString chave = QString(id).remove(QStringLiteral("NFe"));
            ChecarChave(chave);
            ultimaChave = chave;
            // Narrowed to the dest block first: CNPJ, CPF and IE also occur under emit, and a
            // search over the whole invoice could return the issuer's.
            const QString dest = GetValorTag(QStringLiteral("dest"), nota);
            // Read through enderDest because the issuer's address has a UF as well. It both picks
            // the branch below and goes into the event.
            const QString ufDest = GetValorTagFilho(QStringLiteral("enderDest"), QStringLiteral("UF"), nota);
            QString idDest, ieDest;
            // A recipient abroad has UF EX and is identified by idEstrangeiro, without the
            // CNPJ/CPF length check and with no IE element. An empty UF takes the domestic branch
            // and so needs a valid document length.
            if (ufDest.compare(QLatin1String("EX"), Qt::CaseInsensitive) == 0) {
                idDest = nfce::MontarTag(QStringLiteral("idEstrangeiro"),
                                         GetValorTag(QStringLiteral("idEstrangeiro"), dest));
            } else {
                QString doc = GetValorTag(QStringLiteral("CNPJ"), dest);
                // GetValorTag gives an empty text for the absent CNPJ of a natural person, and the
                // CPF is then tried. If both are absent the length is 0 and the check below
                // refuses the invoice.
                if (doc.isEmpty())
                    doc = GetValorTag(QStringLiteral("CPF"), dest);
                VerificarParametro(doc.size() != 11 && doc.size() != 14,
                                   QStringLiteral("CNPJ/CPF do destinatário é inválido"));
                idDest = nfce::MontarTagCNPJCPF(true, doc);
                const QString ie = GetValorTag(QStringLiteral("IE"), dest);
                // ISENTO, in capitals or not, is treated like an absent registration: ieDest stays
                // empty and its place in the template is filled with nothing.
                if (!ie.isEmpty() && ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) != 0)
                    ieDest = nfce::MontarTag(QStringLiteral("IE"), ie);
            }
            const QString emitente = GetValorTag(QStringLiteral("emit"), nota);
            // The issuer's document follows the recipient's pattern, CNPJ first and then CPF, and
            // is taken from the invoice itself, so the event is made out to whoever issued that
            // invoice.
            QString docEmit = GetValorTag(QStringLiteral("CNPJ"), emitente);
            if (docEmit.isEmpty())
                docEmit = GetValorTag(QStringLiteral("CPF"), emitente);
            VerificarParametro(docEmit.size() != 11 && docEmit.size() != 14,
                               QStringLiteral("CNPJ/CPF do emitente é inválido"));
            QString dhEmi = GetValorTag(QStringLiteral("dhEmi"), nota);
            // Older invoices carry dEmi, a date without time. The time is borrowed from the event:
            // mid(11, 8) skips the ten characters of the date and the T, so an event at 09:30:00
            // in zone -03:00 gives the issue date followed by T09:30:00-03:00.
            if (dhEmi.isEmpty())
                dhEmi =
                    GetValorTag(QStringLiteral("dEmi"), nota) + QLatin1Char('T') + aDHEvento.mid(11, 8) + aFusoHorario;
            // The sequence is fixed at 1 for each event. The state code comes from the issuer's
            // address in the invoice and not from GetUF. vICMS is read under ICMSTot because the
            // items have elements of the same name, and the total is the one wanted.
            eventos += FormatMsg(
                modeloEvento,
                {GerarIdEvento(chave, 1), AmbienteKindToStr(Ambiente), nfce::MontarTagCNPJCPF(true, docEmit), chave,
                 aDHEvento + aFusoHorario,
                 GetCodigoUF(GetValorTagFilho(QStringLiteral("enderEmit"), QStringLiteral("UF"), nota)), dhEmi,
                 GetValorTag(QStringLiteral("tpNF"), nota), GetValorTag(QStringLiteral("IE"), emitente), ufDest, idDest,
                 ieDest, GetValorTag(QStringLiteral("vNF"), nota),
                 GetValorTagFilho(QStringLiteral("ICMSTot"), QStringLiteral("vICMS"), nota),
                 GetValorTag(QStringLiteral("vST"), nota)});
        } catch (const PdvError &e) {
            // One bad invoice ends the whole build: events already joined are dropped with the
            // exception, so a batch is not returned with an invoice missing from it.
            throw EzovEventoCheckParams(
                QStringLiteral("Não foi possível montar o EPEC da nota porque o xml de entrada é inválido. Erro: ")
                    + e.message(),
                DiretorioLogErro);
        }
    }
    // Logs the input, not the batch, and only once each invoice has gone through. With three
    // invoices the file is named after the third one's key.
    GravarLog(aXmlEnvio, QStringLiteral("epec-lot"), aIdLote,
              FUtils.GetLogFileName(QStringLiteral("epec-lot"), ultimaChave));
    return FormatMsg(modeloLote, {aIdLote, eventos});
}

// Signs the events, then writes the batch envelope anew round what AssinarEventos returned.
// Signing is outside the try, so its errors reach the caller as they are; the handler covers the
// lot number and the template.
QString TzovNFeEventos::AssinarEPEC(const QString &aXmlEPEC)
{
    const QString assinados = AssinarEventos(aXmlEPEC);
    try {
        // Read from the unsigned batch, which still has the idLote that MontarXmlEPEC put there.
        // An input without one gets lot 1.
        QString idLote = TzovEventosXMLUtils::GetValueTag(QStringLiteral("idLote"), aXmlEPEC);
        if (idLote.isEmpty())
            idLote = QStringLiteral("1");
        return FormatMsg(LoadTemplate(QStringLiteral("evento_envio.xml")), {idLote, assinados});
    } catch (const PdvError &e) {
        throw EzovEventosException(
            QStringLiteral("Um problema foi encontrado durante a geração do XML de evento EPEC: \"") + e.message()
                + QLatin1Char('"'),
            DiretorioLogErro);
    }
}

// Expects the complete signed batch that AssinarEPEC returns, not a single event.
QString TzovNFeEventos::EnviarEPEC(const QString &aXmlEPECAssinado)
{
    m_falhaArquivoDestinatario.clear();
    const QString retorno = EnviarLoteEPEC(aXmlEPECAssinado);
    // EPEC is registered before the authority has the invoice, so success here is 136, registered
    // without a link to an invoice, where the other events look for 135. The same XML goes in
    // twice because it already is the batch. The reply still has its SOAP envelope at this point,
    // and that is removed for the file.
    if (StatusRetEvento(retorno, true) == QLatin1String("136") && SalvarLogsEmDisco)
        gravarDestinatario(aXmlEPECAssinado, aXmlEPECAssinado, TzovEventosXMLUtils::Eventos_DesenveloparSOAP(retorno),
                           QStringLiteral("-epec.xml"), QStringLiteral("manxmlevento_dest.xml"));
    return retorno;
}

// ---- the recipient's manifestation -------------------------------------------------------------------------

QString TzovNFeEventos::ManifestacaoDestinatario(int aTpEvento, const QString &aChaveNFe, const QString &aCNPJCPF,
                                                 const QString &aJustificativa, const QString &aDHEvento,
                                                 const QString &aFusoHorario, int aSequenciaEvento)
{
    // The three tables run in parallel and are indexed by aTpEvento - 1, so an entry added or
    // moved in one must be matched in the others. Type 4 reads index 3: code 210240, Operacao nao
    // Realizada, suffix -or-mde.xml.
    static const char *const codigos[] = {"210200", "210210", "210220", "210240"};
    static const char *const descricoes[] = {"Confirmacao da Operacao", "Ciencia da Operacao",
                                             "Desconhecimento da Operacao", "Operacao nao Realizada"};
    static const char *const sufixos[] = {"-co-mde.xml", "-ci-mde.xml", "-do-mde.xml", "-or-mde.xml"};
    // Must come before the tables are read: 0 would index -1, and 5 would index 4, past the last
    // entry.
    if (aTpEvento < 1 || aTpEvento > 4)
        throw EzovNFeEventosTipoEventoException(QStringLiteral("Tipo do evento inválido.Apenas 1,2,3 e 4 são aceitos"),
                                                DiretorioLogErro);
    const QString codigo = QLatin1String(codigos[aTpEvento - 1]);
    const QString fuso = aFusoHorario.isEmpty() ? evtFuso : aFusoHorario;
    ValidarParametrosEvento(aDHEvento, aChaveNFe, fuso);
    // Only the operation not carried out needs a reason. Outer blanks do not count towards the 15:
    // ten letters padded with spaces are refused. For the other three types the text is ignored,
    // not checked.
    if (aTpEvento == 4 && aJustificativa.trimmed().size() < 15)
        throw EzovNFeEventosJustificativaInvalidException(
            QStringLiteral("Justificativa deve possuir no mínimo 15 caracteres."), DiretorioLogErro);
    m_falhaArquivoDestinatario.clear();
    try {
        // From here on the event type is state on the object, read back neither from aTpEvento nor
        // from the template.
        FTpEvento = codigo;
        QString modelo;
        // Length picks both the validation and the template, as CNPJ (14) and CPF (11) have
        // separate ones; any other length, empty included, is refused before signing.
        if (aCNPJCPF.size() == 14) {
            if (!ValidarCNPJ(aCNPJCPF))
                throw EzovNFeEventosCNPJInvalidException(QStringLiteral("CNPJ é inválido."), DiretorioLogErro);
            modelo = LoadTemplate(QStringLiteral("evento_manifestacaodestinatariocnpj.xml"));
        } else if (aCNPJCPF.size() == 11) {
            if (!ValidarCPF(aCNPJCPF))
                throw EzovNFeEventosCPFInvalidException(QStringLiteral("CPF é inválido."), DiretorioLogErro);
            modelo = LoadTemplate(QStringLiteral("evento_manifestacaodestinatariocpf.xml"));
        } else {
            throw EzovNFeEventosCNPJCPFInvalidException(QStringLiteral("Campo CNPJ/CPF é inválido."), DiretorioLogErro);
        }
        // Nine values in the order of the template's placeholders. Unlike in abrirEvento's events,
        // the organ code is not a parameter: it follows from the configured UF.
        QVariantList valores{GerarIdEvento(aChaveNFe, aSequenciaEvento),
                             GetCodigoUF(GetUF()),
                             AmbienteKindToStr(Ambiente),
                             aCNPJCPF,
                             aChaveNFe,
                             nfce::DataHoraEventoXml(aDHEvento, fuso, Agora()),
                             codigo,
                             QString::number(aSequenciaEvento),
                             QLatin1String(descricoes[aTpEvento - 1])};
        // Keeps placeholders and values equal in number. Type 4 appends the reason as the tenth
        // value; the others drop the whole xJust element with its placeholder. The removal needs
        // the element written exactly like this in both templates and has to happen before
        // FormatMsg runs.
        if (aTpEvento == 4)
            valores << evtEscapa(aJustificativa);
        else
            modelo.remove(QStringLiteral("<xJust>%s</xJust>"));
        // The same signed text is sent and later placed in the recipient's file, so the copy shows
        // the event as the authority received it.
        const QString assinado = NormalizarAssinatura(AssinarEventos(FormatMsg(modelo, valores)));
        QString logEnvio, logRetorno;
        // A manifestation travels alone, hence the fixed lot number 1.
        const QString retorno = EnviarEventoLogs(
            QStringLiteral("1"), QStringLiteral("envio_manifestacaodestinatario.xml"), QStringLiteral("ENVIOMANDEST"),
            assinado, QStringLiteral("mandest-env"), QStringLiteral("mandest-ret"), &logEnvio, &logRetorno);
        const QString cStat = StatusRetEvento(retorno);
        // Both registered statuses count here, linked to the invoice (135) or not (136), whereas
        // enviarComDestinatario accepts 135 alone. The file also depends on logging to disk being
        // on.
        if ((cStat == QLatin1String("135") || cStat == QLatin1String("136")) && FUtils.SaveLogToFile()) {
            // As in gravarDestinatario, the file is made inside a callable, so a failure in it
            // reaches destinatarioSemPerderRetorno before the handler at the end, which would
            // report the whole sending as failed.
            destinatarioSemPerderRetorno([&] {
                TzovNFeEventoXmlManifestacaoDestinatario d;
                d.PathLog = DiretorioLogErro;
                d.TipoEvento = codigo;
                // mid(2) cuts the leading ID, so the value starts with the event type, followed by
                // the key and the sequence.
                d.IdNFe = GerarIdEvento(aChaveNFe, aSequenciaEvento).mid(2);
                d.Template = LoadTemplate(QStringLiteral("manxmlevento_dest.xml"));
                d.SetLogPedMan(assinado);
                d.SetLogRetMan(retorno);
                const QString xml = d.GerarXmlManifestacaoDestinatario(DiretorioLogErro);
                const QString arquivo =
                    QDir::cleanPath(TzovVerUdidu::ExpandPath(DiretorioXmlDestinatario) + QLatin1Char('/') + aChaveNFe
                                    + QLatin1String(sufixos[aTpEvento - 1]));
                // The folder may not exist on the first manifestation, and saving does need it.
                QDir().mkpath(QFileInfo(arquivo).absolutePath());
                TzovVerUdidu::SaveToFileUtf8(arquivo, xml);
            });
        }
        return retorno;
    } catch (const PdvError &e) {
        throw EzovNFeEventosException(
            QStringLiteral("Um problema foi encontrado durante o Envio de Manifestação do Destinatário: \"")
                + e.message() + QLatin1Char('"'),
            DiretorioLogErro);
    }
}

// The opening checks of the events that take their fields one by one, in their order; the time zone to write.
QString TzovNFeEventos::abrirEvento(const QString &aTipo, const QString &aChaveNFe, const QString &aOrgao,
                                    const std::function<bool(int)> &aOrgaos, const QString *aOrgaoAutor,
                                    int aMaximoSequencia, int aSequencia, const QString &aDataHoraEvento,
                                    const QString &aFuso, const QString &aOutraData, const QString &aMsgOutraData)
{
    // Stored before the checks run, and callers then write FTpEvento into their templates, so the
    // type in the XML and the one on the object cannot differ. A failed check leaves the new type
    // in place.
    FTpEvento = aTipo;
    const QString fuso = evtFusoOuPadrao(aFuso);
    ChecarChave(aChaveNFe);
    ChecarOrgao(aOrgao, aOrgaos);
    // Null means that the event has no authoring organ, as in the two reconciliation events; the
    // pointer separates that from an organ given but empty, which is checked.
    if (aOrgaoAutor)
        ChecarOrgao(*aOrgaoAutor, CodigoOrgaoValido, true);
    // This method takes the ceiling before the sequence, while ChecarSequencia wants the sequence
    // first. Both are int, so a swap would compile.
    ChecarSequencia(aSequencia, aMaximoSequencia);
    VerificarParametro(!ValidarDataHora(aDataHoraEvento), evtMsgData);
    // The message doubles as the switch: events with a second date, the delivery or the attempt,
    // pass one, and the others leave both arguments out and skip the check.
    if (!aMsgOutraData.isEmpty())
        VerificarParametro(!ValidarDataHora(aOutraData), aMsgOutraData);
    VerificarParametro(!ValidarFusoHorario(fuso), evtMsgFuso);
    ChecarEmitente();
    // Handed back so that callers append the very zone that was validated, default included,
    // instead of the raw parameter.
    return fuso;
}

// ---- delivery proof and failed delivery ----------------------------------------------------------------------

QString TzovNFeEventos::CalcularHashComprovante(const QString &aChaveNFe, const QString &aImagem) const
{
    // Hashes the key followed by the image's Base64. aImagem may be a path or the Base64 itself,
    // and an existing file wins. Binding the key into the text gives the same photograph a
    // different hash on each invoice.
    QString base64;
    QFile f(aImagem);
    // The tests run from left to right, so open is not tried on a blank or missing path. A file
    // that exists but cannot be opened falls to the other branch, where its path is judged as
    // Base64.
    if (!aImagem.trimmed().isEmpty() && QFileInfo(aImagem).isFile() && f.open(QIODevice::ReadOnly)) {
        const QString tudo = QString::fromLatin1(f.readAll().toBase64());
        // The line breaks are part of what is hashed, so another width or a break at the end would
        // change the result. An image of 100 bytes gives 136 characters: a line of 76, CR LF, and
        // a line of 60 with nothing after it.
        for (qsizetype i = 0; i < tudo.size(); i += 76)
            base64 += (i ? QStringLiteral("\r\n") : QString()) + tudo.mid(i, 76);
    } else {
        // A mistyped path would be hashed as if it were the image and send a false proof.
        VerificarParametro(
            !evtBase64(aImagem),
            QStringLiteral("A imagem informada não é um arquivo existente nem um conteúdo Base64 válido."));
        // Used exactly as given, its own line breaks included. The same image wrapped differently
        // therefore yields another hash than the one computed from its file.
        base64 = aImagem;
    }
    return TzovVerUdidu::HashSha1Base64(aChaveNFe + base64);
}

QString TzovNFeEventos::EnviarComprovanteEntrega(const QString &aChaveNFe, const QString &aOrgao,
                                                 const QString &aDataHoraEvento, const QString &aIdLote,
                                                 const QString &aOrgaoAutor, const QString &aDataHoraEntrega,
                                                 const QString &aVersaoAplicativo, const QString &aTpAutor,
                                                 const QString &aFusoHorario, const QString &aNumDocIdent,
                                                 const QString &aNomeAssinanteComp, const QString &aLatitude,
                                                 const QString &aLongitude, const QString &aPathImagemEntrega,
                                                 int aSequenciaEvento)
{
    // The shared checks run first and set type 110130; the fields peculiar to this event follow.
    // Nothing is signed or sent until all of them have passed.
    const QString fuso =
        abrirEvento(QStringLiteral("110130"), aChaveNFe, aOrgao, CodigoOrgaoValido, &aOrgaoAutor, 20, aSequenciaEvento,
                    aDataHoraEvento, aFusoHorario, aDataHoraEntrega, QStringLiteral("Data/Hora da entrega inválida"));
    VerificarParametro(aDataHoraEntrega.trimmed().isEmpty(),
                       QStringLiteral("Favor preencher a Data da Entrega do Comprovante."));
    VerificarParametro(
        aNumDocIdent.trimmed().isEmpty(),
        QStringLiteral("Favor preencher o Documento de Identificação do assinante do comprovante de entrega."));
    // The limits apply to the text as given: outer spaces count, and escaping comes later. One
    // character is refused, 2 to 20 are accepted. The signer's name below follows the same rule
    // with 60.
    VerificarParametro(
        aNumDocIdent.size() < 2 || aNumDocIdent.size() > 20,
        QStringLiteral("O Tamanho do campo Documento de Identificação do assinante deve ser de 2 a 20."));
    VerificarParametro(aNomeAssinanteComp.trimmed().isEmpty(),
                       QStringLiteral("Favor preencher o nome do assinante do comprovante de entrega."));
    VerificarParametro(aNomeAssinanteComp.size() < 2 || aNomeAssinanteComp.size() > 60,
                       QStringLiteral("O Tamanho do campo Nome do assinante deve ser de 2 a 60."));
    VerificarParametro(aVersaoAplicativo.isEmpty() || aVersaoAplicativo.size() > 20, evtMsgVersao);
    VerificarParametro(aPathImagemEntrega.trimmed().isEmpty(),
                       QStringLiteral("Favor preencher o caminho da imagem capturada do comprovante de entrega."));
    // Computed from the key and the image before the XML is built; the image stays local, and of
    // it the event carries just this hash.
    const QString hash = CalcularHashComprovante(aChaveNFe, aPathImagemEntrega);
    // Kept in a variable because the template takes it twice: as the event's time and, in the last
    // position, beside the hash.
    const QString dh = FormatarDataHoraEvento(aDataHoraEvento) + fuso;
    const QString xml =
        montar(QStringLiteral("evento_enviocomprovanteentrega.xml"),
               {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(),
                aChaveNFe, dh, FTpEvento, QString::number(aSequenciaEvento), aOrgaoAutor, evtEscapa(aTpAutor),
                evtEscapa(aVersaoAplicativo), FormatarDataHoraEvento(aDataHoraEntrega) + fuso, evtEscapa(aNumDocIdent),
                evtEscapa(aNomeAssinanteComp), nfce::MontarTag(QStringLiteral("latGPS"), evtEscapa(aLatitude), false),
                nfce::MontarTag(QStringLiteral("longGPS"), evtEscapa(aLongitude), false), hash, dh},
               QStringLiteral("Um problema foi encontrado durante a geração do XML de envio comprovante entrega: "));
    // Picks the two-argument overload, which takes signed XML; the argument count is what tells
    // the two apart.
    return EnviarComprovanteEntrega(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::EnviarComprovanteEntrega(const QString &aIdLote, const QString &aXmlComprovanteEntrega)
{
    // Also the entry for XML signed beforehand. On 135 the recipient's file ends in -cent.xml.
    return enviarComDestinatario(Membro::ComprovanteEntrega, aIdLote, aXmlComprovanteEntrega,
                                 QStringLiteral("-cent.xml"));
}

QString TzovNFeEventos::CancelarComprovanteEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                                   const QString &aNumProtocoloEvento, const QString &aOrgao,
                                                   const QString &aDataHoraEvento, const QString &aOrgaoAutor,
                                                   const QString &aVersaoAplicativo, const QString &aTpAutor,
                                                   const QString &aFusoHorario, int aSequenciaEvento)
{
    // The cancellation is an event of its own, type 110131, with its own sequence up to 20 and its
    // own signature. The proof it cancels is identified by the protocol, not by the proof's ID.
    const QString fuso = abrirEvento(QStringLiteral("110131"), aChaveNFe, aOrgao, CodigoOrgaoValido, &aOrgaoAutor, 20,
                                     aSequenciaEvento, aDataHoraEvento, aFusoHorario);
    VerificarParametro(aVersaoAplicativo.isEmpty() || aVersaoAplicativo.size() > 20, evtMsgVersao);
    // This is the protocol the authority gave the delivery event, not the invoice's. The
    // characters are counted as given, so 15 digits with one space at the end make 16 and are
    // refused.
    VerificarParametro(
        aNumProtocoloEvento.size() != 15,
        QStringLiteral(
            "O Tamanho do campo Protocolo de autorização do evento de entrega deve conter exatamente 15 dígitos."));
    const QString xml = montar(
        QStringLiteral("evento_cancelacomprovanteentrega.xml"),
        {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(), aChaveNFe,
         FormatarDataHoraEvento(aDataHoraEvento) + fuso, FTpEvento, QString::number(aSequenciaEvento), aOrgaoAutor,
         evtEscapa(aTpAutor), evtEscapa(aVersaoAplicativo), evtEscapa(aNumProtocoloEvento)},
        QStringLiteral(
            "Um problema foi encontrado durante a geração do XML de envio do cancelamento comprovante entrega: "));
    return CancelarComprovanteEntrega(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::CancelarComprovanteEntrega(const QString &aIdLote, const QString &aXmlCancelaComprovanteEntrega)
{
    // The suffix differs from the proof's, so the cancellation's file does not overwrite the
    // -cent.xml of the same key.
    return enviarComDestinatario(Membro::CancComprovanteEntrega, aIdLote, aXmlCancelaComprovanteEntrega,
                                 QStringLiteral("-canccent.xml"));
}

QString TzovNFeEventos::EnviarInsucessoEntrega(const QString &aChaveNFe, const QString &aOrgao,
                                               const QString &aDataHoraEvento, const QString &aIdLote,
                                               const QString &aOrgaoAutor, const QString &aDataHoraTentativaEntrega,
                                               const QString &aVersaoAplicativo, const QString &aFusoHorario,
                                               const QString &aNumTentativa, const QString &aLatitude,
                                               const QString &aLongitude, const QString &aPathImagemTentativaEntrega,
                                               const QString &aTpMotivo, const QString &aJustMotivo,
                                               int aSequenciaEvento)
{
    // Follows the delivery proof with two tighter or wider limits: the receiving organ must be 92,
    // and the sequence may go up to 99, as an invoice can see many attempts.
    const QString fuso = abrirEvento(QStringLiteral("110192"), aChaveNFe, aOrgao, evtOrgao92, &aOrgaoAutor, 99,
                                     aSequenciaEvento, aDataHoraEvento, aFusoHorario, aDataHoraTentativaEntrega,
                                     QStringLiteral("Data/Hora da tentativa de entrega inválida"));
    VerificarParametro(aDataHoraTentativaEntrega.trimmed().isEmpty(),
                       QStringLiteral("Favor preencher a Data da tentativa de entrega."));
    VerificarParametro(aVersaoAplicativo.isEmpty() || aVersaoAplicativo.size() > 20, evtMsgVersao);
    VerificarParametro(aPathImagemTentativaEntrega.trimmed().isEmpty(),
                       QStringLiteral("Favor preencher o caminho da imagem capturada da tentativa de entrega."));
    // Same computation as for the delivery proof, so here too a file path or ready Base64 may be
    // given, and text that is neither is refused.
    const QString hash = CalcularHashComprovante(aChaveNFe, aPathImagemTentativaEntrega);
    const QString dh = FormatarDataHoraEvento(aDataHoraEvento) + fuso;
    // Attempt number, reason text and the two coordinates are wrapped by MontarTag, each escaped
    // before wrapping, so the template has a bare placeholder for each. aTpMotivo goes in as a
    // value, its tag being the template's.
    const QString xml =
        montar(QStringLiteral("evento_insucessoentrega.xml"),
               {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(),
                aChaveNFe, dh, FTpEvento, QString::number(aSequenciaEvento), aOrgaoAutor, evtEscapa(aVersaoAplicativo),
                FormatarDataHoraEvento(aDataHoraTentativaEntrega) + fuso,
                nfce::MontarTag(QStringLiteral("nTentativa"), evtEscapa(aNumTentativa), false), evtEscapa(aTpMotivo),
                nfce::MontarTag(QStringLiteral("xJustMotivo"), evtEscapa(aJustMotivo), false),
                nfce::MontarTag(QStringLiteral("latGPS"), evtEscapa(aLatitude), false),
                nfce::MontarTag(QStringLiteral("longGPS"), evtEscapa(aLongitude), false), hash, dh},
               QStringLiteral("Um problema foi encontrado durante a geração do XML de envio insucesso na entrega: "));
    return EnviarInsucessoEntrega(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::EnviarInsucessoEntrega(const QString &aIdLote, const QString &aXmlInsucessoEntrega)
{
    // Reached with signed XML, from the method above or directly from a caller that signed it
    // earlier.
    return enviarComDestinatario(Membro::InsucessoEntrega, aIdLote, aXmlInsucessoEntrega, QStringLiteral("-ient.xml"));
}

QString TzovNFeEventos::CancelarInsucessoEntrega(const QString &aIdLote, const QString &aChaveNFe,
                                                 const QString &aNumProtocoloEvento, const QString &aOrgao,
                                                 const QString &aOrgaoAutor, const QString &aVersaoAplicativo,
                                                 const QString &aDataHoraEvento, const QString &aFusoHorario,
                                                 int aSequenciaEvento)
{
    // Mind the parameter order when calling this: organ of the author and application version come
    // before the event's date, the reverse of CancelarComprovanteEntrega. They are all QString, so
    // a call with them swapped compiles and is caught, if at all, by the checks at run time.
    const QString fuso = abrirEvento(QStringLiteral("110193"), aChaveNFe, aOrgao, evtOrgao92, &aOrgaoAutor, 99,
                                     aSequenciaEvento, aDataHoraEvento, aFusoHorario);
    VerificarParametro(aVersaoAplicativo.isEmpty() || aVersaoAplicativo.size() > 20, evtMsgVersao);
    // Refers to the protocol of the failed-delivery event being cancelled; a protocol of 14 or 16
    // characters stops the call before anything is built.
    VerificarParametro(aNumProtocoloEvento.size() != 15,
                       QStringLiteral("O Tamanho do campo Protocolo de autorização do evento de insucesso na entrega "
                                      "deve conter exatamente 15 dígitos."));
    const QString xml = montar(
        QStringLiteral("evento_cancelainsucessoentrega.xml"),
        {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(), aChaveNFe,
         FormatarDataHoraEvento(aDataHoraEvento) + fuso, FTpEvento, QString::number(aSequenciaEvento), aOrgaoAutor,
         evtEscapa(aVersaoAplicativo), evtEscapa(aNumProtocoloEvento)},
        QStringLiteral(
            "Um problema foi encontrado durante a geração do XML de envio do cancelamento de insucesso na entrega: "));
    return CancelarInsucessoEntrega(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::CancelarInsucessoEntrega(const QString &aIdLote,
                                                 const QString &aXmlCancelamentoInsucessoEntrega)
{
    // Its own suffix keeps the file of the cancellation beside the -ient.xml of the event it
    // cancels.
    return enviarComDestinatario(Membro::CancInsucessoEntrega, aIdLote, aXmlCancelamentoInsucessoEntrega,
                                 QStringLiteral("-cancient.xml"));
}

// ---- interested actor ------------------------------------------------------------------------------------------

QString TzovNFeEventos::EnviarAtorInteressado(const QString &aChaveNFe, const QString &aOrgao,
                                              const QString &aDataHoraEvento, const QString &aIdLote,
                                              const QString &aOrgaoAutor, const QString &aCnpjCpfAutorizado,
                                              const QString &aTpAutor, const QString &aTpAutorizacao,
                                              const QString &aVersaoAplicativo, int aSequenciaEvento,
                                              const QString &aFusoHorario)
{
    // Builds the event in full, then takes out what a carrier may not send, then signs. That order
    // has to stay: the signature covers the content, and a removal after it would invalidate it.
    const QString fuso = abrirEvento(QStringLiteral("110150"), aChaveNFe, aOrgao, CodigoOrgaoValido, &aOrgaoAutor, 20,
                                     aSequenciaEvento, aDataHoraEvento, aFusoHorario);
    VerificarParametro(aCnpjCpfAutorizado.trimmed().isEmpty(),
                       QStringLiteral("Favor preencher CNPJ/CPF do Autorizado."));
    // Stands before the length check, so a number with dots and dashes is told that it must have
    // digits only, and not that its length is wrong.
    VerificarParametro(!SomenteNumeros(aCnpjCpfAutorizado),
                       QStringLiteral("CNPJ/CPF do Autorizado deve conter apenas números."));
    VerificarParametro(aCnpjCpfAutorizado.size() != 11 && aCnpjCpfAutorizado.size() != 14,
                       QStringLiteral("CNPJ do Autorizado deve conter 14 dígitos ou 11 dígitos quando for CPF."));
    // The terms of use go with authorisation 1 alone. For another value the text is empty but
    // still passed, so that the number of values keeps matching the template's placeholders. It is
    // held in a variable because the removal below needs the identical text.
    const QString condUso =
        aTpAutorizacao == QLatin1String("1") ? nfce::MontarTag(
            QStringLiteral("xCondUso"), QStringLiteral("O emitente ou destinatário da NF-e, declara que permite o "
                                                       "transportador declarado no campo CNPJ/CPF deste "
                                                       "evento a autorizar os transportadores subcontratados ou "
                                                       "redespachados a terem acesso ao download da NF-e"))
                                             : QString();
    // Not const, unlike in the sibling methods, since elements may be cut from it before signing.
    QString xml =
        montar(QStringLiteral("evento_envioatorinteressado.xml"),
               {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(),
                aChaveNFe, FormatarDataHoraEvento(aDataHoraEvento) + fuso, FTpEvento, QString::number(aSequenciaEvento),
                aOrgaoAutor, evtEscapa(aTpAutor), evtEscapa(aVersaoAplicativo),
                nfce::MontarTagCNPJCPF(VersaoManual == vm60, aCnpjCpfAutorizado), evtEscapa(aTpAutorizacao), condUso},
               QStringLiteral("Um problema foi encontrado durante a geração do XML de envio: "));
    // A carrier's own authorisation carries neither the kind of authorisation nor the terms.
    if (aTpAutor == QLatin1String("3")) {
        // Finds the element by writing it again with the same escaped value. If the template gave
        // the tag an attribute or inner spaces, the text would no longer match and the element
        // would stay in.
        xml.remove(QStringLiteral("<tpAutorizacao>") + evtEscapa(aTpAutorizacao) + QStringLiteral("</tpAutorizacao>"),
                   Qt::CaseInsensitive);
        // Nothing was inserted when condUso is empty, so there is nothing to look for.
        if (!condUso.isEmpty())
            xml.remove(condUso, Qt::CaseInsensitive);
    }
    return EnviarAtorInteressado(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::EnviarAtorInteressado(const QString &aIdLote, const QString &aXmlAtorInteressado)
{
    // On 135 the recipient's file takes the suffix -atorint.xml.
    return enviarComDestinatario(Membro::AtorInteressado, aIdLote, aXmlAtorInteressado, QStringLiteral("-atorint.xml"));
}

// ---- financial reconciliation --------------------------------------------------------------------------------------

QString TzovNFeEventos::EnviarConciliacaoFinanceira(
    const QString &aChaveNFe, const QString &aOrgao, const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
    const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento, const QString &aIndicadorPagamento,
    const QString &aTipoPagamento, const QString &aDescricaoPagamento, const QString &aValorPagamento,
    const QString &aDataPagamento, const QString &aCNPJPagamento, const QString &aUFPagamento,
    const QString &aCNPJInstituicaoFinanceira, const QString &aBandeira, const QString &aNumeroAutorizacao,
    const QString &aCNPJRecebedor, const QString &aUFRecebedor)
{
    // nullptr, because this event names no authoring organ; organ 92 and a sequence up to 99 are
    // the limits.
    const QString fuso = abrirEvento(QStringLiteral("110750"), aChaveNFe, aOrgao, evtOrgao92, nullptr, 99,
                                     aSequenciaEvento, aDataHoraEvento, aFusoHorario);
    // Tag, value and the flag for MontarTag, which is true for tPag, vPag and dPag. The list's
    // order is the order of the elements in the XML, and the schema of an NF-e event expects a
    // fixed sequence, so a new field has to go in at its place and not simply at the end.
    const QList<QPair<QString, QPair<QString, bool>>> campos{
        {QStringLiteral("indPag"), {aIndicadorPagamento, false}},
        {QStringLiteral("tPag"), {aTipoPagamento, true}},
        {QStringLiteral("xPag"), {aDescricaoPagamento, false}},
        {QStringLiteral("vPag"), {aValorPagamento, true}},
        {QStringLiteral("dPag"), {aDataPagamento, true}},
        {QStringLiteral("CNPJPag"), {aCNPJPagamento, false}},
        {QStringLiteral("UFPag"), {aUFPagamento, false}},
        {QStringLiteral("CNPJIF"), {aCNPJInstituicaoFinanceira, false}},
        {QStringLiteral("tBand"), {aBandeira, false}},
        {QStringLiteral("cAut"), {aNumeroAutorizacao, false}},
        {QStringLiteral("CNPJReceb"), {aCNPJRecebedor, false}},
        {QStringLiteral("UFReceb"), {aUFRecebedor, false}}};
    QString detPag;
    // Each value is escaped on its own and then wrapped. detPag is markup from here on and enters
    // the template as it is; escaping it again would turn the tags into text.
    for (const auto &[tag, valor] : campos)
        detPag += nfce::MontarTag(tag, evtEscapa(valor.first), valor.second);
    const QString xml = montar(
        QStringLiteral("evento_conciliacaofinanceira.xml"),
        {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(), aChaveNFe,
         FormatarDataHoraEvento(aDataHoraEvento) + fuso, FTpEvento, QString::number(aSequenciaEvento),
         evtEscapa(aVersaoAplicativo), detPag},
        QStringLiteral("Um problema foi encontrado durante a geração do XML de envio de Conciliação Financeira: "));
    return EnviarConciliacaoFinanceira(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::EnviarConciliacaoFinanceira(const QString &aIdLote, const QString &aXmlConciliacaoFinanceira)
{
    // This member makes enviarComDestinatario read chNFe and nSeqEvento out of the signed XML for
    // its log names, so XML signed elsewhere needs both elements.
    return enviarComDestinatario(Membro::ConciliacaoFinanceira, aIdLote, aXmlConciliacaoFinanceira,
                                 QStringLiteral("-econf.xml"));
}

QString TzovNFeEventos::CancelarConciliacaoFinanceira(const QString &aChaveNFe, const QString &aOrgao,
                                                      const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                                      const QString &aIdLote, const QString &aFusoHorario,
                                                      int aSequenciaEvento, const QString &aNumProtocoloEvento)
{
    // Same organ and sequence limits as the reconciliation, type 110751 instead of 110750.
    const QString fuso = abrirEvento(QStringLiteral("110751"), aChaveNFe, aOrgao, evtOrgao92, nullptr, 99,
                                     aSequenciaEvento, aDataHoraEvento, aFusoHorario);
    VerificarParametro(aVersaoAplicativo.isEmpty() || aVersaoAplicativo.size() > 20, evtMsgVersao);
    // The protocol is the only pointer to the reconciliation being cancelled; exactly 15
    // characters are required, counted without trimming.
    VerificarParametro(aNumProtocoloEvento.size() != 15,
                       QStringLiteral("O Tamanho do campo Protocolo de autorização do evento de Conciliação Financeira "
                                      "deve conter exatamente 15 dígitos."));
    const QString xml =
        montar(QStringLiteral("evento_cancelaconciliacaofinanceira.xml"),
               {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(),
                aChaveNFe, FormatarDataHoraEvento(aDataHoraEvento) + fuso, FTpEvento, QString::number(aSequenciaEvento),
                evtEscapa(aVersaoAplicativo), evtEscapa(aNumProtocoloEvento)},
               QStringLiteral("Um problema foi encontrado durante a geração do XML de envio do Cancelamento de "
                              "Conciliação Financeira: "));
    return CancelarConciliacaoFinanceira(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::CancelarConciliacaoFinanceira(const QString &aIdLote, const QString &aXmlConciliacaoFinanceira)
{
    // Sent with the fixed log names canceconf-env and canceconf-ret; the recipient's file ends in
    // -canceconf.xml, next to the -econf.xml of the event cancelled.
    return enviarComDestinatario(Membro::CancConciliacaoFinanceira, aIdLote, aXmlConciliacaoFinanceira,
                                 QStringLiteral("-canceconf.xml"));
}

// ---- prorogation request
// -----------------------------------------------------------------------------------------------

QString TzovNFeEventos::EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe,
                                                const QString &aNumProtocolo, const QString &aDataHoraEvento,
                                                const QString &aOrgao, const QString &aTpEvento, int aSequenciaEvento,
                                                const QString &aFusoHorario)
{
    // The type comes from the caller, as there is more than one kind of request. It is stored at
    // once but checked only further down, after the items, so an empty type is reported last.
    FTpEvento = aTpEvento;
    const QString fuso = evtFusoOuPadrao(aFusoHorario);
    const QString dica = QStringLiteral("favor adicione utilizando o método: AdicionarItens.");
    ChecarChave(aChaveNFe);
    ChecarOrgao(aOrgao, CodigoOrgaoValido);
    // The items are state on the object and must have been added before this call, which the hint
    // in the messages tells the user.
    VerificarParametro(FItensQuantidade.itens.isEmpty(), QStringLiteral("Nenhum item encontrado,") + dica);
    // In Qt a null QString equals an empty one, so this finds entries that are empty either way. A
    // single empty entry anywhere in the list stops the request.
    VerificarParametro(FItensQuantidade.itens.contains(QString()), QStringLiteral("Item não pode ser vazio, ") + dica);
    VerificarParametro(FItensQuantidade.quantidade.isEmpty(),
                       QStringLiteral("Não foi preenchido a quantidade, ") + dica);
    VerificarParametro(FItensQuantidade.quantidade.contains(QString()),
                       QStringLiteral("quantidade não pode ser vazio, ") + dica);
    ChecarSequencia(aSequenciaEvento, 20);
    VerificarParametro(!ValidarDataHora(aDataHoraEvento), evtMsgData);
    VerificarParametro(!ValidarFusoHorario(fuso), evtMsgFuso);
    VerificarParametro(aTpEvento.trimmed().isEmpty(), QStringLiteral("Favor preencher tpEvento."));
    VerificarParametro(!SomenteNumeros(aTpEvento), QStringLiteral("tpEvento deve conter apenas números."));
    const QString erro = QStringLiteral("Um problema foi encontrado durante a geração do XML de envio: ");
    QString itens;
    // Items and quantities are paired by position. Three items with two quantities fail at index
    // 2; quantities beyond the last item are not read.
    for (qsizetype i = 0; i < FItensQuantidade.itens.size(); ++i) {
        // A list of quantities shorter than the items fails the build, as a list index would.
        if (i >= FItensQuantidade.quantidade.size())
            throw EzovEventosException(erro + QStringLiteral("\"List index out of bounds (%1)\"").arg(i),
                                       DiretorioLogErro);
        // Both values go into one arg call, which replaces them in a single pass, so a value that
        // itself contains a percent sign and a digit is not expanded again. Item 1 with quantity
        // 10 gives numItem 1 and qtdeItem 10.
        itens += QStringLiteral("<itemPedido numItem=\"%1\"><qtdeItem>%2</qtdeItem></itemPedido>")
                     .arg(evtEscapa(FItensQuantidade.itens.at(i)), evtEscapa(FItensQuantidade.quantidade.at(i)));
    }
    // itens is already markup, its values escaped in the loop, and goes in last without further
    // escaping.
    const QString xml = montar(QStringLiteral("evento_pedidoprorrogacao.xml"),
                               {GerarIdEvento(aChaveNFe, aSequenciaEvento), aOrgao, AmbienteKindToStr(Ambiente),
                                MontarTagCNPJCPF(), aChaveNFe, FormatarDataHoraEvento(aDataHoraEvento) + fuso,
                                aTpEvento, QString::number(aSequenciaEvento), evtEscapa(aNumProtocolo), itens},
                               erro);
    return EnviarPedidoProrrogacao(aIdLote, AssinarEventos(xml));
}

QString TzovNFeEventos::EnviarPedidoProrrogacao(const QString &aIdLote, const QString &aXmlPedProrrogacao)
{
    // The empty suffix is not used: for this member enviarComDestinatario returns the reply
    // without writing a recipient's file.
    return enviarComDestinatario(Membro::PedidoProrrogacao, aIdLote, aXmlPedProrrogacao, {});
}

QString TzovNFeEventos::CancelarPedidoProrrogacao(const QString &aIdLote, const QString &aChaveNFe,
                                                  const QString &aNumProtocolo, const QString &aDataHoraEvento,
                                                  const QString &aTpEvento, int aSequenciaEvento,
                                                  const QString &aFusoHorario)
{
    // An empty lot number becomes 1, a default that the requesting method does not have.
    const QString idLote = aIdLote.isEmpty() ? QStringLiteral("1") : aIdLote;
    const QString fuso = aFusoHorario.isEmpty() ? evtFuso : aFusoHorario;
    // Uses the same combined check as ManifestacaoDestinatario instead of abrirEvento, because the
    // organ is not a parameter here but follows from GetUF.
    ValidarParametrosEvento(aDataHoraEvento, aChaveNFe, fuso);
    if (aNumProtocolo.isEmpty())
        throw EzovNFeEventosNumeroProtException(QStringLiteral("Código do Protocolo não pode ser vazio."),
                                                DiretorioLogErro);
    // Creates the log folder ahead of the work; an empty setting is skipped, as there is then no
    // path to create.
    if (!DiretorioLogErro.isEmpty())
        QDir().mkpath(DiretorioLogErro);
    FTpEvento = aTpEvento;
    // Rebuilds the ID of the request to be cancelled: 111502 cancels a 111500, and any other type
    // is taken to cancel a 111501. The sequence is padded to two digits, so type 111502 with
    // sequence 3 gives ID111500, the key and 03. aSequenciaEvento serves both IDs, so it must be
    // the sequence the request was sent with.
    const QString pedido =
        QStringLiteral("ID")
        + (aTpEvento == QLatin1String("111502") ? QStringLiteral("111500") : QStringLiteral("111501")) + aChaveNFe
        + QStringLiteral("%1").arg(aSequenciaEvento, 2, 10, QLatin1Char('0'));
    // Filled without montar or a handler, so a missing template reaches the caller as LoadTemplate
    // threw it, without a prefix.
    const QString xml =
        FormatMsg(LoadTemplate(QStringLiteral("evento_cancelarpedidoprorrogacao.xml")),
                  {GerarIdEvento(aChaveNFe, aSequenciaEvento), GetCodigoUF(GetUF()), AmbienteKindToStr(Ambiente),
                   MontarTagCNPJCPF(), aChaveNFe, nfce::DataHoraEventoXml(aDataHoraEvento, fuso, Agora()), aTpEvento,
                   QString::number(aSequenciaEvento), pedido, evtEscapa(aNumProtocolo)});
    // Passes idLote, not aIdLote, so the default of 1 reaches the sending step.
    return CancelarPedidoProrrogacao(idLote, NormalizarAssinatura(AssinarEventos(xml)));
}

QString TzovNFeEventos::CancelarPedidoProrrogacao(const QString &aIdLote, const QString &aXmlCancelamentoPedProrrogacao)
{
    // Goes to its own sending method and not through enviarComDestinatario, so the status test and
    // the recipient's file of that method do not apply to it.
    return EnviarCancelamentoPedidoProrrogacao(aIdLote, aXmlCancelamentoPedProrrogacao);
}

} // namespace nfe
