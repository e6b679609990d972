// The component's fiscal events (cancellation, cancellation by substitution, the financial
// conciliation and its cancellation), the EPEC contingency event and the voiding of numbers.
#include <kit/nfce/zovnfce.h>
#include <platform/relogio.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceoperacao_p.h>
#include <kit/nfce/zovnfceutils.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QtDebug>

namespace nfce {

namespace {

// Builds, signs, validates and sends the events of an NFC-e and the request that voids a range of
// numbers. Cancellations and conciliation events share one path: check the parameters, fill a
// template, let enviarEvento sign, wrap, validate, log and transmit, then read cStat in the reply
// to decide whether a recipient file is written. EPEC is split into MontarEPEC, AssinarEPEC and
// EnviarEPEC, called in that order, each taking the text the one before returned. InutilizarNF
// does its own signing and transmission. Once a request is registered, failing to write the
// recipient file is kept in m_falhaArquivoDestinatario instead of being thrown.
const QString kDeclaracaoNFe = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Offset used when the caller passes an empty time zone. The public methods put it in before their
// checks, so ValidateTimeZone sees the offset that will really be used.
const QString kFusoPadrao = QStringLiteral("-03:00");

// Text typed at the till or taken from another program: it must never open or close an
// element of the signed event.
QString valorXml(const QString &aValor) { return TratarCaracteresEspeciaisXml(aValor); }

// The current moment is handed to DataHoraEventoXml as an argument, so Relogio is the one clock
// behind both the event dates and the year limits of the voiding.
QString dataHoraEvento(const QString &aDataHora, const QString &aFuso)
{
    return DataHoraEventoXml(aDataHora, aFuso, Relogio::agora());
}

// A first node's text by XPath; empty when there is none or the text is not XML.
QString textoXPath(const QString &aXml, const QString &aXPath)
{
    QString valor;
    // Callers just compare the result with a status code or use it as a name. Turning the parse
    // error into an empty text makes a broken or empty reply equal to "no such status", so nothing
    // is taken as registered.
    try {
        TzovVerUdidu().XPathSelectSingleNode(aXml, aXPath, &valor, {}, true);
    } catch (const PdvError &) {
        // Not XML: no node.
        return {};
    }
    return valor;
}

// Reads a whole number, ignoring spaces around it. Empty text, stray characters ("12a") or a value
// beyond 64 bits return false and leave 0 in aValor. A sign is accepted, so a caller that needs a
// range has to test it.
bool inteiro(const QString &aTexto, qlonglong *aValor)
{
    bool ok = false;
    *aValor = aTexto.trimmed().toLongLong(&ok);
    return ok;
}

// The year in two digits, zero-padded: 2009 % 100 = 9 gives "09" and 2031 gives "31". It serves
// both as the upper limit, through toInt, and as text in the messages.
QString anoCorrente() { return QStringLiteral("%1").arg(Relogio::hoje().year() % 100, 2, 10, QLatin1Char('0')); }

} // namespace

// ---- shared steps ---------------------------------------------------------------------------------

QStringList AssinarInfEventos(TzovVirA &aGov, const QString &aModelo, const QString &aXml, const QString &aPathLog,
                              const std::function<void(const QString &)> &aRecusa)
{
    // Wraps each infEvento of aXml in aModelo and signs it by its own Id, keeping the order of the
    // document. All changes to the content come before the signature, since altering signed
    // content would invalidate it. The inherited declaration is matched as exact text with its
    // leading space, so what remains is still a well-formed tag.
    QStringList assinados;
    const int n = GetNumInfEventos(aXml);
    for (int i = 0; i < n; ++i) {
        QString evento = GetInfEvento(i, aXml);
        // An index that yields no text is skipped, so the list may be shorter than the count from
        // GetNumInfEventos.
        if (evento.isEmpty())
            continue;
        // The event is signed inside its own namespaced wrapper; the inherited declaration
        // would only repeat it.
        evento.remove(kDeclaracaoNFe);
        evento = TzovVerUdidu::Escape(evento);
        evento.replace(QStringLiteral("º"), QStringLiteral("o"));
        evento = FormatMsg(aModelo, {evento, QString()});
        // The Id is read after the wrapping, from the very text about to be signed, because the
        // signature refers to the element by that Id.
        const QString id = GetIdNota(evento, aPathLog);
        try {
            evento = aGov.SignXmlById(evento, id);
        } catch (const PdvError &e) {
            // aRecusa is expected to throw the caller's own exception type. If it returns, the
            // rethrow below still ends the batch, so a partly signed list does not reach the
            // caller.
            aRecusa(e.message());
            throw;
        }
        assinados << evento;
    }
    return assinados;
}

// Returns the signed events one after the other with no common root. The result is a fragment to
// be placed inside a lot template, not a document by itself, even though a single event would look
// like one.
QString TzovNFCe::AssinarEventos(const QString &aXml)
{
    VerificarCertificado();
    // Signing errors leave here as EzovSignatureException. AssinarEPEC relies on that type to tell
    // them from errors in building the lot.
    const QStringList assinados =
        AssinarInfEventos(GetGov(), LoadTemplate(QStringLiteral("assinarEvento.xml")), aXml, FDiretorioLogErro,
                          [this](const QString &m) { throw EzovSignatureException(m, FDiretorioLogErro); });
    QString resultado;
    for (const QString &evento : assinados)
        resultado += LimparAssinatura(evento);
    return resultado;
}

// Last gate for a finished lot, signatures included: the certificate first, then the schema that
// aComando selects. An exception from either stops the request before it is logged or sent.
void TzovNFCe::ValidarEnvio(const QString &aLote, const QString &aComando)
{
    VerificarCertificado();
    ValidarEsquemaComando(aLote, aComando);
}

// Lets an empty reply and a well-formed one through and throws for the rest. The message carries
// at most the first 200 characters of the reply, so a long error page does not fill it.
void TzovNFCe::exigirRespostaXml(const QString &aResposta)
{
    // A fault or an empty reply is the caller's to read; a reply that is not XML at all is an
    // error, and the request's log stays for the shop to look at.
    if (!aResposta.trimmed().isEmpty() && !TzovVerUdidu::IsValidXml(aResposta))
        throw EzovNFCeException(QStringLiteral("A resposta do servidor da SEFAZ não é um XML válido: ") + aResposta.left(200), FDiretorioLogErro);
}

// Common path of the cancellation and conciliation events. aLote receives the lot as sent, which
// the callers need afterwards for the recipient file. aIdArquivo names the request's log file,
// while aIdLog and aIdRetorno go with the request's and the reply's log entries; they are all the
// key in a cancellation, but the conciliation adds the sequence to the first and the last.
QString TzovNFCe::enviarEvento(const QString &aInfEvento, const QString &aIdLote, const QString &aComando, const QString &aSufixo,
                               const QString &aIdArquivo, const QString &aIdLog, const QString &aIdRetorno, const QString &aBloqueio,
                               QString *aLote)
{
    const QString eventos = LimparAssinatura(AssinarEventos(aInfEvento));
    // The prefix matches the plain cancellation and the one by substitution, whose command is this
    // text plus SUBSTITUICAO. CANCELACONCILIACAOFINANCEIRA does not begin this way and takes the
    // general template.
    const bool cancelamento = aComando.startsWith(QLatin1String("ENVIOCANCEVENTO"));
    const QString modelo = LoadTemplate(cancelamento ? QStringLiteral("evento_enviocancelar.xml") : QStringLiteral("evento_envio.xml"));
    const QString lote = ObterElementoRaiz(FormatMsg(modelo, {aIdLote, eventos}));
    *aLote = lote;
    ValidarEnvio(lote, aComando);
    TzovVerUdidu &u = GetUtils();
    const QString sufixoPedido = aSufixo + QStringLiteral("-env");
    u.Log(lote, sufixoPedido, aIdLog, u.GetLogFileName(sufixoPedido, aIdArquivo), DiretorioLog());
    // A blocked event is refused here, after the lot was signed, validated and logged but before
    // anything is transmitted. A signature or schema error is therefore told ahead of the refusal
    // for the manual's version.
    if (!aBloqueio.isEmpty())
        throw PdvError(aBloqueio);
    // Equality this time, not the prefix: just the plain cancellation may use the integrator or
    // the older service. Substitution and conciliation are posted directly even when
    // FIntegrador.Ativar is on.
    const bool soCancelamento = aComando == QLatin1String("ENVIOCANCEVENTO");
    // eventoPeloIntegrador logs its own envelope and reply, so this branch returns before the
    // reply log below.
    if (FIntegrador.Ativar && soCancelamento)
        return eventoPeloIntegrador(lote, aIdLog);
    const QString retorno = postarEvento(lote, soCancelamento);
    u.Log(retorno, aSufixo + QStringLiteral("-ret"), aIdRetorno, {}, DiretorioLog());
    return retorno;
}

// Posts a finished lot straight to the event service and returns the extracted result. An empty
// reply passes exigirRespostaXml, so it gets as far as ExtrairRetorno and the caller must be ready
// for a result without a status.
QString TzovNFCe::postarEvento(const QString &aLote, bool aCancelamento)
{
    Operacao op;
    op.grupo = QStringLiteral("Evento");
    // Only the cancellation still reaches the older manuals' service.
    op.chave = aCancelamento && fVersaoManual != vm60 ? QStringLiteral("nfeRecepcaoEvento3") : QStringLiteral("nfeRecepcaoEvento4");
    // Namespace, action and result tag are the same for both services; op.chave alone tells them
    // apart.
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento");
    op.acao = op.ns + QStringLiteral("/nfeRecepcaoEvento");
    op.tag = QStringLiteral("nfeRecepcaoEventoResult");
    op.soap = QStringLiteral("envio.soap");
    const QString resposta = postarSoap(op, TzovVerUdidu::Escape(aLote));
    exigirRespostaXml(resposta);
    return ExtrairRetorno(resposta);
}

// Sends the cancellation through the integrator instead of posting it: the SOAP request is built
// here, encoded in Base64 and carried inside the integrator's own envelope. Reached from
// enviarEvento, which passes the note's key as aNotaID.
QString TzovNFCe::eventoPeloIntegrador(const QString &aLote, const QString &aNotaID)
{
    const QString versaoDados = VersaoManualToVersaoLayout(fVersaoManual);
    const QString modelo = LoadTemplate(QStringLiteral("pedido_cancelamfe_integrador.soap"));
    // The template for vm60 takes just the lot; for the other manuals the state code goes first.
    // The number and order of the values must match the template that was loaded.
    const QString interno = fVersaoManual == vm60 ? FormatMsg(modelo, {aLote}) : FormatMsg(modelo, {GetCodigoUFLocal(), aLote});
    // The first two digits of an access key are the issuer's state code, so a key that starts with
    // 3524 gives "35" here.
    const QString envelope = MontarIntegradorEvento(TzovVerUdidu::EncodeBase64(interno), versaoDados, aNotaID, QString(),
                                                    DataHoraIntegrador(aLote), aNotaID.left(2));
    TzovVerUdidu &u = GetUtils();
    const QString pastaLog = DiretorioLog();
    u.Log(envelope, {}, aNotaID, NomeLogIntegrador(QStringLiteral("caneve-env")), pastaLog);
    QString nome;
    // trocaIntegrador also fills nome, the file name under which the reply is logged further down,
    // so the log has to come after this call.
    QString retorno = trocaIntegrador(envelope, QStringLiteral("caneve-ret"), &nome);
    // The reply may be a whole SOAP envelope or the bare result. Extraction is done just when a
    // "soap:" prefix, in either letter case, shows an envelope; otherwise the text is kept as it
    // came.
    if (retorno.contains(QLatin1String("soap:"), Qt::CaseInsensitive))
        retorno = ExtrairRetorno(retorno);
    u.Log(retorno, {}, aNotaID, nome, pastaLog);
    return retorno;
}

// Keeps the error for the caller and writes a warning, without throwing. An exception here would
// hide the authority's reply, and the caller might send again a request that is already
// registered. The sending methods clear the field before they transmit, so after a sending it
// speaks of that sending.
void TzovNFCe::falhaArquivoDestinatario(const QString &aMensagem)
{
    m_falhaArquivoDestinatario = aMensagem;
    qWarning().noquote() << QStringLiteral("NFC-e: a SEFAZ registrou o pedido, mas o XML do destinatário não foi gravado: ") + aMensagem;
}

// Writes the recipient file of a cancellation of either kind, joining the lot sent with the
// retEvento received. With SalvarLogsEmDisco off, or with a status other than the three below, it
// does nothing.
void TzovNFCe::gravarDestinatarioCancelamento(const QString &aNotaID, const QString &aLote, const QString &aRetorno)
{
    // The status is looked up below retEvento because the reply to the lot has a cStat of its own
    // outside it, which speaks of the lot and not of the event. local-name() makes the match
    // independent of namespace prefixes.
    const QString cStat = textoXPath(aRetorno, QStringLiteral("//*[local-name()=\"retEvento\"]//*[local-name()=\"cStat\"]"));
    if (!SalvarLogsEmDisco || !(cStat == QLatin1String("135") || cStat == QLatin1String("136") || cStat == QLatin1String("155")))
        return;
    // The authority registered the cancellation: a failure from here on is the file's alone.
    try {
        QString retEvento;
        if (!GetUtils().XPathSelectSingleNode(aRetorno, QStringLiteral("//*[local-name()=\"retEvento\"]"), &retEvento))
            throw EzovNFCeException(QStringLiteral("Não foi possível encontrar a tag RetEvento do XML."), FDiretorioLogErro);
        GerarXMLCancelamentoDestinatario(aNotaID, aLote, retEvento, DiretorioXmlDestinatario() + aNotaID + QStringLiteral("-caneve.xml"));
    } catch (const PdvError &e) {
        falhaArquivoDestinatario(e.message());
    }
}

// Writes the recipient file of an event whose status the caller has already found to be a
// registration. The empty Id is thrown inside the try, so it ends in falhaArquivoDestinatario like
// a write error and the caller still returns the reply.
void TzovNFCe::gravarDestinatarioEvento(const QString &aIdEvento, const QString &aLote, const QString &aRetorno, const QString &aArquivo)
{
    try {
        if (aIdEvento.isEmpty())
            throw EzovNFCeEventoException(QStringLiteral("Campo \"Id\" não encontrado para nota fiscal"), FDiretorioLogErro);
        GerarXMLEventoDestinatario(aIdEvento, aLote, aRetorno, aArquivo);
    } catch (const PdvError &e) {
        falhaArquivoDestinatario(e.message());
    }
}

// ---- cancellation --------------------------------------------------------------------------------

void TzovNFCe::checarCancelamento(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa,
                                  const QString &aDataHoraEvento, const QString &aFuso, const QString *aNotaIDReferenciada)
{
    // The lambda throws, so the first failed test ends the method and the order of the tests
    // decides which message is seen. An empty protocol, for instance, is told as empty here,
    // before the length test further down could speak of 15 digits.
    const auto recusa = [this](const QString &m) { throw EzovNFCeCheckParamsException(m, FDiretorioLogErro); };
    if (aNumProtocolo.isEmpty())
        recusa(QStringLiteral("Código do Protocolo não pode ser vazio."));
    if (!TzovVerUdidu::ValidateTimeZone(aFuso))
        recusa(QStringLiteral("Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM"));
    if (!ValidarDataHora(aDataHoraEvento))
        recusa(QStringLiteral("Data/Hora do evento inválida"));
    if (aNotaID.trimmed().isEmpty())
        recusa(QStringLiteral("Chave da NF-e está vazia"));
    if (aNotaID.size() != 44)
        recusa(QStringLiteral("Chave da NF-e deve conter exatamente 44 dígitos"));
    // Null means a plain cancellation, which refers to no other note. CancelarNFSubstituicao
    // passes the address of its argument, so an empty key there is refused and not mistaken for an
    // absent one.
    if (aNotaIDReferenciada) {
        if (aNotaIDReferenciada->trimmed().isEmpty())
            recusa(QStringLiteral("Chave da NF-e referenciada está vazia"));
        if (aNotaIDReferenciada->size() != 44)
            recusa(QStringLiteral("Chave da NF-e referenciada deve conter exatamente 44 dígitos"));
    }
    // Counted after trimming, because justificativaXml trims as well: "erro" followed by twenty
    // spaces counts as 4 and is refused.
    if (aJustificativa.trimmed().size() < 15)
        recusa(QStringLiteral("Justificativa deve ter no mínimo 15 dígitos"));
    if (aNumProtocolo.size() != 15)
        recusa(QStringLiteral("Número do protocolo deve ter 15 dígitos"));
    if (!TzovVerUdidu::IsNumber(aNotaID))
        recusa(QStringLiteral("Chave da NF-e deve conter apenas números"));
    // toInt gives 0 for a text that is not a number, so that case is put to IsCodigoOrgaoValido
    // too.
    if (!IsCodigoOrgaoValido(GetCodigoUF(FUF).toInt()))
        recusa(QStringLiteral("Código do Órgão incorreto"));
}

// The steps have an order: accents are treated on the typed text, guided by
// CaracteresRemoverAcentos, and the special characters are escaped after that. The other way
// round, accent removal would work on text already turned into XML.
QString TzovNFCe::justificativaXml(const QString &aJustificativa)
{
    return TzovVerUdidu::Escape(valorXml(TzovVerUdidu::DynamicRemoveAccents(aJustificativa.trimmed(), CaracteresRemoverAcentos)));
}

// Returns the authority's reply whether it accepted the cancellation or not, so the caller must
// read the status in it. Refused parameters and signing or schema errors come as exceptions. An
// empty lot id becomes "1".
QString TzovNFCe::CancelarNF(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa, const QString &aDataHoraEvento,
                             int aSequenciaEvento, const QString &aFusoHorario, const QString &aIdLote)
{
    CheckConfig();
    m_falhaArquivoDestinatario.clear();
    const QString idLote = aIdLote.isEmpty() ? QStringLiteral("1") : aIdLote;
    const QString fuso = aFusoHorario.isEmpty() ? kFusoPadrao : aFusoHorario;
    checarCancelamento(aNotaID, aNumProtocolo, aJustificativa, aDataHoraEvento, fuso, nullptr);
    // The values enter the template by position, so this list must follow the order of its slots.
    // The protocol and the justification are escaped; the key needs no escaping, since
    // checarCancelamento has just required it to be numeric.
    const QString infEvento = FormatMsg(LoadTemplate(QStringLiteral("evento_cancelar.xml")),
                                        {MontarIdEvento(aNotaID, aSequenciaEvento, teCancelamento), GetCodigoUF(FUF), AmbienteKindToStr(FAmbiente),
                                         FCNPJ, aNotaID, dataHoraEvento(aDataHoraEvento, fuso), QStringLiteral("110111"),
                                         QString::number(aSequenciaEvento), valorXml(aNumProtocolo), justificativaXml(aJustificativa)});
    QString lote;
    const QString retorno = enviarEvento(infEvento, idLote, QStringLiteral("ENVIOCANCEVENTO"), QStringLiteral("caneve"), aNotaID, aNotaID, aNotaID, {}, &lote);
    // Called when the reply is already in hand. A PdvError from writing the file stays inside, so
    // the reply is returned either way.
    gravarDestinatarioCancelamento(aNotaID, lote, retorno);
    return retorno;
}

// Follows the steps of CancelarNF, adding the author's organ and type, the application's version
// and the key of the referenced note, which passes through the shared checks as well. It has its
// own event type and command, and its "caneve-sub" suffix keeps its logs apart from those of a
// plain cancellation.
QString TzovNFCe::CancelarNFSubstituicao(const QString &aNotaID, const QString &aNumProtocolo, const QString &aJustificativa,
                                         const QString &aDataHoraEvento, int aSequenciaEvento, const QString &aFusoHorario,
                                         const QString &aOrgaoAutor, const QString &aVersaoAplicativo, const QString &aNotaIDReferenciada,
                                         TTipoAutor aTipoAutor, const QString &aIdLote)
{
    CheckConfig();
    m_falhaArquivoDestinatario.clear();
    const QString idLote = aIdLote.isEmpty() ? QStringLiteral("1") : aIdLote;
    const QString fuso = aFusoHorario.isEmpty() ? kFusoPadrao : aFusoHorario;
    checarCancelamento(aNotaID, aNumProtocolo, aJustificativa, aDataHoraEvento, fuso, &aNotaIDReferenciada);
    const QString infEvento = FormatMsg(
        LoadTemplate(QStringLiteral("evento_cancelar_substituicao.xml")),
        {MontarIdEvento(aNotaID, aSequenciaEvento, teCancelamentoSubstituicao), GetCodigoUF(FUF), AmbienteKindToStr(FAmbiente), FCNPJ, aNotaID,
         dataHoraEvento(aDataHoraEvento, fuso), QStringLiteral("110112"), QString::number(aSequenciaEvento), valorXml(aOrgaoAutor),
         TipoAutorToStr(aTipoAutor), valorXml(aVersaoAplicativo), valorXml(aNumProtocolo), justificativaXml(aJustificativa),
         valorXml(aNotaIDReferenciada)});
    // A text here makes enviarEvento stop before transmitting; an empty one, as for vm60, lets the
    // event go.
    const QString bloqueio = fVersaoManual == vm60
        ? QString()
        : QStringLiteral("Cancelamento por substituição disponível somente para NFCe a partir versão 4.00");
    QString lote;
    const QString retorno =
        enviarEvento(infEvento, idLote, QStringLiteral("ENVIOCANCEVENTOSUBSTITUICAO"), QStringLiteral("caneve-sub"), aNotaID, aNotaID,
                     aNotaID, bloqueio, &lote);
    gravarDestinatarioCancelamento(aNotaID, lote, retorno);
    return retorno;
}

// ---- financial conciliation ----------------------------------------------------------------------------

void TzovNFCe::checarConciliacao(const QString &aChaveNFCe, int aSequenciaEvento, const QString &aDataHoraEvento, const QString &aFuso)
{
    // Rules shared by the conciliation and its cancellation. The issuer's number comes from the
    // component's FCNPJ, not from a parameter, and may be a CPF, so 11 or 14 digits pass.
    const auto recusa = [this](const QString &m) { throw EzovNFCeCheckParamsException(m, FDiretorioLogErro); };
    if (aChaveNFCe.isEmpty())
        recusa(QStringLiteral("Chave da NFC-e está vazia."));
    if (!IsSomenteDigitos(aChaveNFCe))
        recusa(QStringLiteral("Chave da NFC-e deve conter apenas números."));
    if (aChaveNFCe.size() != 44)
        recusa(QStringLiteral("Chave da NFC-e deve conter exatamente 44 dígitos."));
    // The sequence has two places in the event's Id, so 99 is the highest that fits. A third digit
    // would also upset the fixed length that enviarConciliacao cuts out of the lot.
    if (aSequenciaEvento < 1 || aSequenciaEvento > 99)
        recusa(QStringLiteral("Sequência mínima de 1 e máxima de 99."));
    if (!ValidarDataHora(aDataHoraEvento))
        recusa(QStringLiteral("Data/Hora do evento inválida"));
    if (!TzovVerUdidu::ValidateTimeZone(aFuso))
        recusa(QStringLiteral("Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM"));
    if (FCNPJ.trimmed().isEmpty())
        recusa(QStringLiteral("Favor preencher CNPJ."));
    if (!IsSomenteDigitos(FCNPJ))
        recusa(QStringLiteral("CNPJ deve conter apenas números."));
    if (FCNPJ.size() != 11 && FCNPJ.size() != 14)
        recusa(QStringLiteral("CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF."));
}

QString TzovNFCe::enviarConciliacao(const QString &aModelo, const QString &aTipo, int aTipoEvento, const QString &aChaveNFCe,
                                    const QString &aVersaoAplicativo, const QString &aDataHoraEvento, const QString &aIdLote,
                                    const QString &aFusoHorario, int aSequenciaEvento, const QString &aDetalhe, const QString &aComando,
                                    const QString &aSufixo, const QString &aBloqueio, const QString &aSufixoArquivo)
{
    // The issuer's document is checked here before the configuration's check, which would
    // otherwise refuse a CPF with its own text. It is always written inside its element: a bare
    // number would fail the schema before the manual's refusal could be told.
    const QString fuso = aFusoHorario.isEmpty() ? kFusoPadrao : aFusoHorario;
    checarConciliacao(aChaveNFCe, aSequenciaEvento, aDataHoraEvento, fuso);
    CheckConfig();
    m_falhaArquivoDestinatario.clear();
    const QString idLote = aIdLote.isEmpty() ? QStringLiteral("1") : aIdLote;
    const QString infEvento = FormatMsg(LoadTemplate(aModelo),
                                        {MontarIdEvento(aChaveNFCe, aSequenciaEvento, aTipoEvento), GetCodigoUF(FUF), AmbienteKindToStr(FAmbiente),
                                         MontarTagCNPJCPF(true, FCNPJ), aChaveNFCe, dataHoraEvento(aDataHoraEvento, fuso),
                                         aTipo, QString::number(aSequenciaEvento), valorXml(aVersaoAplicativo), aDetalhe});
    QString lote;
    // The sequence is part of the name, so a second event for the same note gets a request log of
    // its own: the key plus "-1", then the key plus "-2".
    const QString idLog = aChaveNFCe + QLatin1Char('-') + QString::number(aSequenciaEvento);
    const QString retorno = enviarEvento(infEvento, idLote, aComando, aSufixo, idLog, aChaveNFCe, idLog, aBloqueio, &lote);
    // Asking for infEvento as the parent keeps the lot's own cStat out. Of the statuses, 135 alone
    // leads to a recipient file here; with another, or with none, the reply is just returned.
    if (textoXPath(retorno, QStringLiteral("//*[local-name()=\"infEvento\"]/*[local-name()=\"cStat\"]")) == QLatin1String("135")) {
        // The Id is cut out of the lot by position. The searched text, from the angle bracket to
        // the opening quote, is 15 characters long, and the Id 54: "ID", 6 digits of event type,
        // 44 of key and 2 of sequence. If the tag is not spelled exactly so, at is -1, id stays
        // empty and gravarDestinatarioEvento notes the failure.
        const qsizetype at = lote.indexOf(QLatin1String("<infEvento Id=\""));
        const QString id = at < 0 ? QString() : QLatin1Char('#') + lote.mid(at + 15, 54);
        const QString chave = textoXPath(retorno, QStringLiteral("//*[local-name()=\"infEvento\"]/*[local-name()=\"chNFe\"]"));
        gravarDestinatarioEvento(id, lote, retorno, DiretorioXmlDestinatario() + chave + aSufixoArquivo);
    }
    return retorno;
}

// Turns the separate payment fields into the event's detail and leaves the rest to
// enviarConciliacao. The fields are not checked here one by one, so a bad value is left to the
// schema validation of the lot.
QString TzovNFCe::EnviarConciliacaoFinanceira(const QString &aChaveNFCe, const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                              const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                              const QString &aIndicadorPagamento, const QString &aTipoPagamento,
                                              const QString &aDescricaoPagamento, const QString &aValorPagamento, const QString &aDataPagamento,
                                              const QString &aCNPJPagamento, const QString &aUFPagamento,
                                              const QString &aCNPJInstituicaoFinanceira, const QString &aBandeira,
                                              const QString &aNumeroAutorizacao, const QString &aCNPJRecebedor, const QString &aUFRecebedor)
{
    // Element name, value and whether it is mandatory. The list's order becomes the order of the
    // elements in the event, so a new field has to be put at its place in the schema, not at the
    // end.
    const QList<std::tuple<const char *, QString, bool>> campos{
        {"indPag", aIndicadorPagamento, false},   {"tPag", aTipoPagamento, true},      {"xPag", aDescricaoPagamento, false},
        {"vPag", aValorPagamento, true},          {"dPag", aDataPagamento, true},      {"CNPJPag", aCNPJPagamento, false},
        {"UFPag", aUFPagamento, false},           {"CNPJIF", aCNPJInstituicaoFinanceira, false}, {"tBand", aBandeira, false},
        {"cAut", aNumeroAutorizacao, false},      {"CNPJReceb", aCNPJRecebedor, false}, {"UFReceb", aUFRecebedor, false}};
    // The values are escaped while the elements are built, because enviarConciliacao puts aDetalhe
    // in the template as it is. Escaping the finished text would turn the tags themselves into
    // plain characters.
    QString detPag;
    for (const auto &[tag, valor, obrigatorio] : campos)
        detPag += MontarTag(QLatin1String(tag), valorXml(valor), obrigatorio);
    const QString bloqueio = fVersaoManual == vm60
        ? QString()
        : QStringLiteral("Envio de Conciliação Financeira disponível somente para NFCe a partir da versão 6.00");
    return enviarConciliacao(QStringLiteral("evento_conciliacaofinanceira.xml"), QStringLiteral("110750"), teConciliacaoFinanceira, aChaveNFCe,
                             aVersaoAplicativo, aDataHoraEvento, aIdLote, aFusoHorario, aSequenciaEvento, detPag,
                             QStringLiteral("ENVIOCONCILIACAOFINANCEIRA"), QStringLiteral("econf"), bloqueio, QStringLiteral("-econf.xml"));
}

// Cancels a conciliation sent earlier, named by the protocol that event received. The detail is
// that number alone, escaped here since enviarConciliacao does not do it, and the template
// supplies what surrounds it.
QString TzovNFCe::CancelarConciliacaoFinanceira(const QString &aChaveNFCe, const QString &aVersaoAplicativo, const QString &aDataHoraEvento,
                                                const QString &aIdLote, const QString &aFusoHorario, int aSequenciaEvento,
                                                const QString &aNumProtocoloEvento)
{
    const QString bloqueio = fVersaoManual == vm60
        ? QString()
        : QStringLiteral("Cancelamento de Conciliação Financeira disponível somente para NFCe a partir da versão 6.00");
    return enviarConciliacao(QStringLiteral("evento_cancelaconciliacaofinanceira.xml"), QStringLiteral("110751"), teCancelamentoConciliacao,
                             aChaveNFCe, aVersaoAplicativo, aDataHoraEvento, aIdLote, aFusoHorario, aSequenciaEvento,
                             valorXml(aNumProtocoloEvento), QStringLiteral("CANCELACONCILIACAOFINANCEIRA"), QStringLiteral("canceconf"),
                             bloqueio, QStringLiteral("-canceconf.xml"));
}

// ---- EPEC -----------------------------------------------------------------------------------------

QString TzovNFCe::eventoEPEC(const QString &aNota, const QString &aModelo, const QString &aDHEvento)
{
    // Builds one unsigned EPEC event from one note. aNota must have infNFe as its root, as
    // MontarEPEC selects it, because the Id is read from the root element. Bad data in the note is
    // thrown as EzovNFCeEventoCheckParams.
    TzovVerUdidu &u = GetUtils();
    const auto recusa = [this](const QString &m) { throw EzovNFCeEventoCheckParams(m, FDiretorioLogErro); };
    QString id;
    u.XPathSelectSingleNode(aNota, QStringLiteral("/*/@Id"), &id, {}, true);
    QString chave = id;
    // The note's Id is the key behind a prefix: "NFe" plus 44 digits makes 47 characters, of which
    // 44 remain. A note without an Id gives an empty text and is refused just below.
    chave.remove(QRegularExpression(QStringLiteral("NFe"), QRegularExpression::CaseInsensitiveOption));
    if (chave.trimmed().isEmpty())
        recusa(QStringLiteral("Chave da NFC-e está vazia."));
    if (!IsSomenteDigitos(chave))
        recusa(QStringLiteral("Chave da NFC-e deve conter apenas números."));
    if (chave.size() != 44)
        recusa(QStringLiteral("Chave da NFC-e deve conter exatamente 44 dígitos."));

    // The issuer may have a CNPJ or a CPF, tried in that order. If neither is found the text stays
    // empty and fails the length test, so no separate test is needed.
    QString emitente = u.GetValueTag(QStringLiteral("CNPJ"), aNota, QStringLiteral("emit"));
    if (emitente.isEmpty())
        emitente = u.GetValueTag(QStringLiteral("CPF"), aNota, QStringLiteral("emit"));
    if (emitente.size() != 11 && emitente.size() != 14)
        recusa(QStringLiteral("CNPJ/CPF do emitente é inválido"));
    const QString ufEmitente = u.GetValueTag(QStringLiteral("UF"), aNota, QStringLiteral("enderEmit"));

    // An NFC-e is sold inside the shop's state: a recipient without an address is of that state,
    // and the event's recipient group cannot go without its state.
    const bool temEndereco = !u.XPathSelectNodes(aNota, QStringLiteral("//*[local-name()=\"enderDest\"]")).isEmpty();
    const QString ufDestino = temEndereco ? u.GetValueTag(QStringLiteral("UF"), aNota, QStringLiteral("enderDest")) : ufEmitente;
    QString dest;
    // A recipient abroad is written with an empty idEstrangeiro. The test comes before the
    // documents are read, so the state EX decides even if the note also brings a CNPJ or CPF.
    if (ufDestino.compare(QLatin1String("EX"), Qt::CaseInsensitive) == 0) {
        dest = QStringLiteral("<idEstrangeiro></idEstrangeiro>");
    } else if (!u.XPathSelectNodes(aNota, QStringLiteral("//*[local-name()=\"dest\" and *]")).isEmpty()) {
        // Reached when dest has at least one child element; an absent or empty dest leaves the
        // event without the group. The length tells the document apart: 11 is a CPF, 14 a CNPJ,
        // and another length, zero included, is refused.
        QString documento = u.GetValueTag(QStringLiteral("CNPJ"), aNota, QStringLiteral("dest"));
        if (documento.isEmpty())
            documento = u.GetValueTag(QStringLiteral("CPF"), aNota, QStringLiteral("dest"));
        if (documento.size() == 11) {
            dest = MontarTag(QStringLiteral("CPF"), documento);
        } else if (documento.size() == 14) {
            // The word ISENTO, in any letter case, is not a registration number, so the IE element
            // is left out for it.
            const QString ie = u.GetValueTag(QStringLiteral("IE"), aNota, QStringLiteral("dest"));
            dest = MontarTag(QStringLiteral("CNPJ"), documento)
                + (ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0 ? QString() : MontarTag(QStringLiteral("IE"), ie, false));
        } else {
            recusa(QStringLiteral("CNPJ/CPF do destinatário é inválido"));
        }
    }
    // The recipient's state goes ahead of the document inside the group. For a recipient without
    // an address it is the issuer's state, chosen above.
    if (!dest.isEmpty())
        dest = QStringLiteral("<dest>") + MontarTag(QStringLiteral("UF"), ufDestino) + dest + QStringLiteral("</dest>");

    // The event's sequence is fixed at 1. State, dates and totals come from the note, but the
    // environment from the component's FAmbiente. vNF and vICMS are looked up inside ICMSTot
    // because vICMS also appears in the items of a note.
    return FormatMsg(aModelo, {MontarIdEvento(chave, 1, teEPEC), u.GetValueTag(QStringLiteral("cUF"), aNota), AmbienteKindToStr(FAmbiente),
                               MontarTagCNPJCPF(true, emitente), chave, aDHEvento, GetCodigoUF(ufEmitente),
                               u.GetValueTag(QStringLiteral("dhEmi"), aNota), u.GetValueTag(QStringLiteral("tpNF"), aNota),
                               u.GetValueTag(QStringLiteral("IE"), aNota, QStringLiteral("emit")), dest,
                               u.GetValueTag(QStringLiteral("vNF"), aNota, QStringLiteral("ICMSTot")),
                               u.GetValueTag(QStringLiteral("vICMS"), aNota, QStringLiteral("ICMSTot"))});
}

// First EPEC step: returns an unsigned lot with one event for each infNFe found in aXmlEnvio. One
// bad note fails the whole lot, so the caller gets the events of all the notes or an exception.
QString TzovNFCe::MontarEPEC(const QString &aIdLote, const QString &aXmlEnvio, const QString &aDHEvento)
{
    const auto recusa = [this](const QString &m) { throw EzovNFCeEventoException(m, FDiretorioLogErro); };
    if (aDHEvento.trimmed().isEmpty())
        recusa(QStringLiteral("Data/Hora do evento não pode ser vazio."));
    if (aXmlEnvio.trimmed().isEmpty())
        recusa(QStringLiteral("Xml de envio não pode ser vazio."));
    if (!IsSomenteDigitos(aIdLote))
        recusa(QStringLiteral("idLote deve conter apenas números."));
    if (FCNPJ.trimmed().isEmpty())
        recusa(QStringLiteral("Favor preencher CNPJ."));
    if (!IsSomenteDigitos(FCNPJ))
        recusa(QStringLiteral("CNPJ deve conter apenas números."));
    if (FCNPJ.size() != 14)
        recusa(QStringLiteral("CNPJ deve conter exatamente 14 dígitos."));
    if (!ValidarDataHora(aDHEvento))
        recusa(QStringLiteral("Data/Hora do evento inválida"));
    // Two kinds of error leave this block. EzovNFCeEventoCheckParams, for a note with bad data,
    // passes unchanged; other PdvError exceptions, such as a template that cannot be loaded, come
    // out as EzovNFCeEventoException with the original message inside.
    try {
        const QString lote = LoadTemplate(QStringLiteral("envio_epec.xml"));
        const QString modelo = LoadTemplate(QStringLiteral("evento_epec.xml"));
        // Signed notes one after the other (as the signing gives them) have no common root.
        QString documento = aXmlEnvio.trimmed();
        // Declarations are taken out before the validity test. Several notes may each bring one,
        // and XML allows it just at the start of a document, so the text would stay invalid even
        // inside the common root added below.
        documento.remove(QRegularExpression(QStringLiteral("<\\?xml[^>]*\\?>")));
        if (!TzovVerUdidu::IsValidXml(documento))
            documento = QStringLiteral("<lote>") + documento + QStringLiteral("</lote>");
        QStringList notas;
        try {
            notas = GetUtils().XPathSelectNodes(documento, QStringLiteral("//*[local-name()=\"infNFe\"]"));
        } catch (const PdvError &) {
            // No note read: refused below as an invalid XML.
        }
        // Covers both cases at once: text that could not be read and valid XML that holds no
        // infNFe.
        if (notas.isEmpty())
            throw EzovNFCeEventoException(QStringLiteral("Xml inválido para montar o evento EPEC."), FDiretorioLogErro);
        QString eventos;
        for (const QString &nota : notas) {
            try {
                eventos += eventoEPEC(nota, modelo, aDHEvento);
            } catch (const PdvError &e) {
                // The note's error is given a prefix saying which operation failed, and the type
                // chosen here is the one that the outer handler lets through without wrapping it
                // again.
                throw EzovNFCeEventoCheckParams(
                    QStringLiteral("Não foi possível montar o EPEC da nota porque o xml de entrada é inválido. Erro: ") + e.message(),
                    FDiretorioLogErro);
            }
        }
        return FormatMsg(lote, {aIdLote, eventos});
    } catch (const EzovNFCeEventoCheckParams &) {
        throw;
    } catch (const PdvError &e) {
        throw EzovNFCeEventoException::CreateFmt(QStringLiteral("Um problema foi encontrado durante a geração do XML de evento EPEC: \"%s\""),
                                                 {e.message()}, FDiretorioLogErro);
    }
}

// Second EPEC step. AssinarEventos gives back just the events, so the envelope of aXMLEpec is lost
// and a new one is made from the template that MontarEPEC used. The lot number is read from the
// input and carried over, or is "1" when there is none.
QString TzovNFCe::AssinarEPEC(const QString &aXMLEpec)
{
    if (aXMLEpec.isEmpty())
        throw EzovNFCeEventoException(QStringLiteral("Xml para assinar não pode ser vazio."), FDiretorioLogErro);
    try {
        const QString eventos = AssinarEventos(aXMLEpec);
        QString idLote = GetUtils().GetValueTag(QStringLiteral("idLote"), aXMLEpec);
        if (idLote.isEmpty())
            idLote = QStringLiteral("1");
        return FormatMsg(LoadTemplate(QStringLiteral("envio_epec.xml")), {idLote, eventos});
    } catch (const EzovSignatureException &) {
        // Passed on untouched; the next handler would turn a signing error into one about building
        // the XML.
        throw;
    } catch (const PdvError &e) {
        throw EzovNFCeEventoException::CreateFmt(QStringLiteral("Um problema foi encontrado durante a geração do XML de evento EPEC: \"%s\""),
                                                 {e.message()}, FDiretorioLogErro);
    }
}

// Last EPEC step. The lot arrives already signed and wrapped, so it does not go through
// enviarEvento and is posted from here. Size, signature and, if ValidarEsquemaAntesEnvio is on,
// the schemas are checked before the log and the post. The reply is returned whatever its status.
QString TzovNFCe::EnviarEPEC(const QString &aXmlEPECAssinado)
{
    m_falhaArquivoDestinatario.clear();
    ValidarTamanhoArquivoEnvio(aXmlEPECAssinado);
    if (!IsXmlAssinado(aXmlEPECAssinado))
        throw EzovNFCeEventoInvalidSigner(QStringLiteral("A nota não possui assinatura"), FDiretorioLogErro);
    TzovVerUdidu &u = GetUtils();
    if (ValidarEsquemaAntesEnvio) {
        // The authority checks an NFC-e EPEC twice: the lot by the event lot's schema, and each
        // event's details by the NFC-e EPEC schema (the lot's schema lets any details through).
        // Both are in the package of the manual's schema folder.
        const QString pasta = DiretorioEsquemas();
        try {
            u.ValidateSchema(aXmlEPECAssinado, GetNamespaceNFe(), pasta + QStringLiteral("envEvento_v1.00.xsd"));
            for (QString detalhe : u.XPathSelectNodes(aXmlEPECAssinado, QStringLiteral("//*[local-name()=\"detEvento\"]"))) {
                // A node taken out on its own may lack the declaration it inherited from the lot,
                // and the schema check depends on the namespace. detEvento has 9 letters, so the
                // insertion falls right after the name: with the name found at position 1, the
                // declaration goes in at 10, ahead of the attributes.
                if (!detalhe.contains(QLatin1String("xmlns=")))
                    detalhe.insert(detalhe.indexOf(QLatin1String("detEvento")) + 9, QLatin1String(" xmlns=\"") + GetNamespaceNFe() + QLatin1Char('"'));
                u.ValidateSchema(detalhe, GetNamespaceNFe(), pasta + QStringLiteral("e110140NFCe_v1.00.xsd"));
            }
        } catch (const PdvError &e) {
            // Copied before the throw, so the validator's list can still be read after the
            // exception is caught.
            FErrosValidador = u.ValidatorErrors();
            throw EzovSchemaValidationException(e.message(), FDiretorioLogErro);
        }
    }
    const QString idLote = u.GetValueTag(QStringLiteral("idLote"), aXmlEPECAssinado);
    const QString pastaLog = DiretorioLog();
    u.Log(aXmlEPECAssinado, QStringLiteral("epec-env"), idLote, u.GetLogFileName(QStringLiteral("epec-env"), idLote), pastaLog);
    Operacao op;
    op.grupo = QStringLiteral("Evento");
    // EPEC has its own service key and SOAP template; the namespace, the action and the result tag
    // are the same as in postarEvento.
    op.chave = QStringLiteral("NfeRecepcaoEPEC");
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento");
    op.acao = op.ns + QStringLiteral("/nfeRecepcaoEvento");
    op.tag = QStringLiteral("nfeRecepcaoEventoResult");
    op.soap = QStringLiteral("pedido_envia_epec.soap");
    op.cabecalhoUF = true;
    const QString retorno = postarSoap(op, TzovVerUdidu::Escape(aXmlEPECAssinado));
    exigirRespostaXml(retorno);
    u.Log(retorno, QStringLiteral("epec-ret"), idLote, {}, pastaLog);
    // Here 136 is the status that leads to the recipient file, unlike the 135 of the conciliation.
    // The path goes down from retEvento step by step, so the lot's own status cannot be taken for
    // the event's.
    if (textoXPath(retorno, QStringLiteral("//*[local-name()=\"retEvento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"cStat\"]"))
        == QLatin1String("136")) {
        // The Id is read from the lot that was sent and the key from the authority's reply; the
        // key then names the file.
        const QString id = textoXPath(aXmlEPECAssinado, QStringLiteral("//*[local-name()=\"infEvento\"]/@Id"));
        const QString chave =
            textoXPath(retorno, QStringLiteral("//*[local-name()=\"retEvento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"chNFe\"]"));
        gravarDestinatarioEvento(id, aXmlEPECAssinado, retorno, DiretorioXmlDestinatario() + chave + QStringLiteral("-epec.xml"));
    }
    return retorno;
}

// Checks presence before format, each case with its own exception type so that a caller can tell
// them apart.
void TzovNFCe::ValidarParametrosEPEC(const QString &aProtEPEC, const QString &aDataHoraEPEC)
{
    if (aProtEPEC.isEmpty())
        throw EzovNFCeEpecProtocoVazioException(QStringLiteral("Número de Protocolo do EPEC não foi informado"), FDiretorioLogErro);
    if (aDataHoraEPEC.isEmpty())
        throw EzovNFCeEpecDataHoraVazioException(QStringLiteral("Data Hora do EPEC não foi informado"), FDiretorioLogErro);
    // The full form has 10 characters of date, the T, 8 of time and 6 of offset:
    // 2031-05-10T14:30:00-03:00 has 25. Without the offset it has 19 and is refused.
    if (aDataHoraEPEC.size() != 25)
        throw EzovNFCeEpecDataHoraInvalidaException(
            QStringLiteral("Data Hora do EPEC está em um formato inválido. Formato correto: YYYY-MM-DDThh:mm:ss-XX:XX"), FDiretorioLogErro);
}

// ---- number voiding ----------------------------------------------------------------------------------

QString TzovNFCe::InutilizarNF(const QString &aNotaID, const QString &aAno, const QString &aCNPJ, const QString &aModelo, const QString &aSerie,
                               const QString &aNFIni, const QString &aNFFin, const QString &aJustificativa)
{
    // Voids the numbers from aNFIni to aNFFin of a series and returns the authority's reply
    // whatever its status. The order is: check the values, build and sign, validate, log,
    // transmit, write the recipient file, log the reply. A refusal up to the validation means that
    // nothing was sent.
    CheckConfig();
    m_falhaArquivoDestinatario.clear();
    const auto recusa = [this](const QString &m) { throw EzovNFCeCheckParamsException(m, FDiretorioLogErro); };
    const QList<QPair<QString, QString>> semAcento{{QStringLiteral("O Id da Nota não pode conter acento: %s"), aNotaID},
                                                   {QStringLiteral("O Ano não pode conter acento: %s"), aAno},
                                                   {QStringLiteral("O CNPJ não pode conter acento: %s"), aCNPJ},
                                                   {QStringLiteral("O Modelo não pode conter acento: %s"), aModelo},
                                                   {QStringLiteral("O Série não pode conter acento: %s"), aSerie}};
    // A value that changes when its accents are removed had one, and is refused rather than
    // corrected, since most of these values form the request's Id.
    for (const auto &[mensagem, valor] : semAcento) {
        if (TzovVerUdidu::RemoveAccents(valor) != valor)
            recusa(FormatMsg(mensagem, {valor}));
    }
    qlonglong ano = 0, ini = 0, fin = 0;
    if (!inteiro(aAno, &ano))
        recusa(FormatMsg(QStringLiteral("O Ano da Inutilização \"%s\" deve ser um número Inteiro."), {aAno}));
    // The year is compared in two digits. In 2031 the range is 6 to 31, so "2031" is refused here,
    // while "7" passes and is refused by the length test further down.
    if (ano < 6 || ano > anoCorrente().toInt())
        recusa(FormatMsg(QStringLiteral("O Ano deve ser entre %s e %s"), {QStringLiteral("06"), anoCorrente()}));
    // The limits are tested when both ends are numbers. If either is not, the tests are skipped
    // and the text goes on into the request, which ValidarEsquemaComando examines before it is
    // sent.
    if (inteiro(aNFIni, &ini) && inteiro(aNFFin, &fin)) {
        if (fin - ini > 10000)
            recusa(QStringLiteral("[I04]: 201 - Rejeição: Número máximo de numeração a inutilizar ultrapassou o limite (10000)."));
        // The authority refuses a reversed range; it is told here, before anything is signed.
        if (ini > fin)
            recusa(FormatMsg(QStringLiteral("O Número da Nota Fiscal Inicial \"%s\" não pode ser maior que o número final \"%s\""), {aNFIni, aNFFin}));
    }
    VerificarCertificado();
    if (aAno.size() != 2)
        recusa(QStringLiteral("O Ano informado na Inutilização deve possuir exatamente 2 dígitos."));
    // The widths keep the id at a fixed size: 2 of state, 2 of year, 14 of CNPJ, 2 of model, then
    // 3, 9 and 9 for the series and the two numbers, 41 digits in all. Later steps count on the
    // state code being at the front.
    const QString id = GetCodigoUFLocal() + aAno + aCNPJ + aModelo + TzovVerUdidu::Czro(aSerie, 3) + TzovVerUdidu::Czro(aNFIni, 9)
        + TzovVerUdidu::Czro(aNFFin, 9);

    // The Id attribute gets the "ID" prefix, and the fields carry the values as they were given,
    // without the padding used inside the id.
    const QString infInut = FormatMsg(LoadTemplate(QStringLiteral("infinut_inutilizarnf.xml")),
                                      {QStringLiteral("ID") + id, AmbienteKindToStr(FAmbiente), GetCodigoUFLocal(), valorXml(aAno), valorXml(aCNPJ),
                                       valorXml(aModelo), valorXml(aSerie), valorXml(aNFIni), valorXml(aNFFin), valorXml(aJustificativa.trimmed())});
    QString pedido = FormatMsg(LoadTemplate(QStringLiteral("assinar_inutilizacao.xml")), {infInut, QString()});
    // Accents are removed from the whole request before the signature, because a change to the
    // content after it would no longer match the signed digest.
    pedido = TzovVerUdidu::Escape(TzovVerUdidu::DynamicRemoveAccents(pedido, CaracteresRemoverAcentos));
    try {
        pedido = GetGov().SignXmlById(pedido, GetIdNota(pedido, FDiretorioLogErro));
    } catch (const EzovException &) {
        // An error that already belongs to the EzovException family keeps its type; other errors
        // in signing become EzovSignatureException below.
        throw;
    } catch (const PdvError &e) {
        throw EzovSignatureException(e.message(), FDiretorioLogErro);
    }
    pedido = LimparAssinatura(FormatMsg(LoadTemplate(QStringLiteral("pedido_inutilizarnf.xml")), {LimparAssinatura(pedido)}));
    // Comes after the signature, so the schema sees the request exactly as it will go, and before
    // the log, so a refused request leaves no "ped-inu" entry.
    ValidarEsquemaComando(pedido, QStringLiteral("INUTILIZACAO"));

    TzovVerUdidu &u = GetUtils();
    const QString pastaLog = DiretorioLog();
    // Joined from the values as typed, without state code or padding, so it is a different text
    // from id. The "ped-inu" and "inu" logs go by this one; the integrator's logs and the
    // recipient file go by id.
    const QString idLog = aAno + aCNPJ + aModelo + aSerie + aNFIni + aNFFin;
    u.Log(pedido, QStringLiteral("ped-inu"), idLog, {}, pastaLog);
    const bool v6 = fVersaoManual == vm60;
    Operacao op;
    op.grupo = QStringLiteral("Inutiliza");
    op.chave = v6 ? QStringLiteral("NfeInutilizacao4") : QStringLiteral("NfeInutilizacao3");
    // For the manuals other than vm60 the namespace says NfeInutilizacao2 although the key above
    // says NfeInutilizacao3. They are separate values: the key goes in op.chave, while the
    // namespace also forms the SOAP action.
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + (v6 ? QStringLiteral("NfeInutilizacao4") : QStringLiteral("NfeInutilizacao2"));
    op.acao = op.ns + (v6 ? QStringLiteral("/nfeInutilizacaoNF4") : QStringLiteral("/nfeInutilizacaoNF2"));
    op.tag = v6 ? QStringLiteral("nfeInutilizacaoNF4Result") : QStringLiteral("nfeInutilizacaoNF2Result");
    op.soap = QStringLiteral("pedido_inutilizarnf.soap");
    QString retorno;
    // With the integrator the SOAP text is made here, encoded and put in the integrator's
    // envelope, and of op just the template name is used. As in eventoPeloIntegrador, the state
    // code goes first for manuals other than vm60.
    if (FIntegrador.Ativar) {
        const QString modelo = LoadTemplate(op.soap);
        const QString corpo = TzovVerUdidu::Escape(pedido);
        const QString soap = v6 ? FormatMsg(modelo, {corpo}) : FormatMsg(modelo, {GetCodigoUFLocal(), corpo});
        const QString envelope = MontarIntegradorEnvio(TzovVerUdidu::EncodeBase64(soap), VersaoManualToVersaoLayout(fVersaoManual),
                                                       QStringLiteral("NfeInutilizacao2Soap12"), id, QStringLiteral("0.00"),
                                                       DataHoraIntegrador(pedido), id.left(2));
        u.Log(envelope, {}, id, NomeLogIntegrador(QStringLiteral("ped-inu")), pastaLog);
        QString nome;
        retorno = ExtrairRetorno(trocaIntegrador(envelope, QStringLiteral("ret-inu"), &nome));
        u.Log(retorno, {}, id, nome, pastaLog);
    } else {
        const QString resposta = postarSoap(op, TzovVerUdidu::Escape(pedido));
        exigirRespostaXml(resposta);
        retorno = ExtrairRetorno(resposta);
    }
    // The recipient's voiding file is the shop's legal record: a failure to write it is told,
    // never dropped, and the reply's log is written all the same.
    if (SalvarLogsEmDisco && valorDoRetorno(QStringLiteral("cStat"), retorno) == QLatin1String("102")
        && (fVersaoManual == vm50b || fVersaoManual == vm60)) {
        // The numbers are already voided at this point, so a PdvError is noted through
        // falhaArquivoDestinatario and the method goes on to log and return the reply.
        try {
            TzovVerUdidu::SaveToFileUtf8(DiretorioXmlDestinatario() + id + QStringLiteral("-inut.xml"),
                                         GerarxmlDestinatarioInutilizacao(retorno, pedido));
        } catch (const PdvError &e) {
            falhaArquivoDestinatario(e.message());
        }
    }
    u.Log(retorno, QStringLiteral("inu"), idLog, {}, pastaLog);
    return retorno;
}

// Works out the key of a voiding request without signing or sending anything. It tests its values
// by itself, and more strictly than InutilizarNF: each of the six must be filled in and be a whole
// number.
QString TzovNFCe::CalculaChaveInutilizacao(const QString &aAno, const QString &aCNPJCPF, const QString &aModelo, const QString &aSerie,
                                           const QString &aNFIni, const QString &aNFFin)
{
    const auto recusa = [this](const QString &m) { throw EzovNFCeCheckParamsException(m, FDiretorioLogErro); };
    // The position ties this list to mensagens and numeros: 0 is the year, 4 the first number and
    // 5 the last. A change in the order has to be made in all of them and in the tests that use
    // these positions.
    const QStringList valores{aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin};
    // Qt treats a null and an empty QString as equal, so this finds a field left empty in either
    // way.
    if (valores.contains(QString()))
        recusa(FormatMsg(QStringLiteral("Os Campos: Ano de inutilização = %s \rCNPJ/CPF do Emitente = %s \rCódigo do Modelo do Documento "
                                        "Fiscal = %s \rSérie do Documento Fiscal = %s\rNúmero da Nota Fiscal Inicial = %s\rNúmero da Nota "
                                        "Fiscal Final = %s\rsão campos obrigatórios para o cálculo da chave de inutilização."),
                         {aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin}));
    const QStringList mensagens{QStringLiteral("O Ano da Inutilização \"%s\" deve ser um número Inteiro."),
                                QStringLiteral("O CNPJ/CPF do Emitente \"%s\" deve ser um número Inteiro."),
                                QStringLiteral("O Código do Modelo do Documento Fiscal \"%s\" deve ser um número Inteiro."),
                                QStringLiteral("A Série do Documento Fiscal \"%s\" deve ser um número Inteiro."),
                                QStringLiteral("O Número da Nota Fiscal Inicial \"%s\" deve ser um número Inteiro."),
                                QStringLiteral("O Número da Nota Fiscal Final \"%s\" deve ser um número Inteiro.")};
    // The numbers are kept so that the range is compared by value: as text, "9" would come after
    // "10".
    QList<qlonglong> numeros;
    for (int i = 0; i < valores.size(); ++i) {
        qlonglong n = 0;
        if (!inteiro(valores.at(i), &n))
            recusa(FormatMsg(mensagens.at(i), {valores.at(i)}));
        numeros << n;
    }
    if (numeros.at(4) > numeros.at(5))
        recusa(FormatMsg(QStringLiteral("O Número da Nota Fiscal Inicial \"%s\" não pode ser maior que o número final \"%s\""), {aNFIni, aNFFin}));
    if (numeros.at(0) < 6 || numeros.at(0) > anoCorrente().toInt())
        recusa(FormatMsg(QStringLiteral("O Ano da Inutilização deve ser entre %s e %s"), {QStringLiteral("06"), anoCorrente()}));
    // The series has three places in the key, so the length is what counts: "999" fits and "1000"
    // does not.
    if (aSerie.size() >= 4)
        recusa(QStringLiteral("A Série do Documento Fiscal não pode ser maior que 999"));
    // A CPF is brought to the 14 places of a CNPJ, 3 zeros plus 11 digits, so the parts after it
    // keep their position in the key.
    const QString documento = aCNPJCPF.size() == 11 ? QStringLiteral("000") + aCNPJCPF : aCNPJCPF;
    // Placed after the tests on the values, so a bad value is told before the version's refusal.
    if (fVersaoManual == vm50b)
        recusa(FormatMsg(QStringLiteral("Cálculo da ID de Inutilização não foi implementada para a versão (%s)."), {VersaoManualToStr(vm50b)}));
    if (aAno.size() != 2)
        recusa(QStringLiteral("O Ano informado na Inutilização deve possuir exatamente 2 dígitos."));
    // Same layout as the id in InutilizarNF, without the "ID" prefix, so the two have to change
    // together. For year 31, series 1 and numbers 10 to 20 the key is the state code, 31, the
    // document, the model, 001, 000000010 and 000000020.
    return GetCodigoUFLocal() + aAno + documento + aModelo + TzovVerUdidu::Czro(aSerie, 3) + TzovVerUdidu::Czro(aNFIni, 9)
        + TzovVerUdidu::Czro(aNFFin, 9);
}

// The parameters come reply first, but the template takes the request first, so the swapped order
// in the body is needed. Nothing is written here; InutilizarNF saves the text.
QString TzovNFCe::GerarxmlDestinatarioInutilizacao(const QString &aRetornoInutilizacao, const QString &aEnvioInutilizacao)
{
    return FormatMsg(LoadTemplate(QStringLiteral("inutxml_dest.xml")), {aEnvioInutilizacao, aRetornoInutilizacao});
}

} // namespace nfce
