/*
 * Carries a fiscal event from signed text to the authority's reply, and runs the NF-e queries on
 * the same machinery. A lot is wrapped in a template, checked for certificate, signature and
 * schema, logged, escaped and posted, and its reply is unwrapped and logged. The queries share one
 * path that logs both sides but returns the reply as received. Environment, operation mode, manual
 * version and state are shared settings read at each call, so they must be set beforehand: they
 * decide the servers file, its section, the template source and the envelope's shape. Failures
 * surface as typed exceptions carrying the error log folder.
 */
#include <kit/nfe/zovnfeeventosbase.h>

#include <core/inifile.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfe/zovnfeeventosutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfetemplates.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QXmlStreamReader>

namespace nfe {

namespace {

// The size of a lot as the shop reads numbers: "500,001".
QString evbKB(double aValor)
{
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Without this option a large lot would read "1.234,5"; with it the text is "1234,5". The
    // shortest form adds no padding zeros, so 500.5 gives "500,5".
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    return br.toString(aValor, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// What one query posts: the servers key, the WSDL, the operation (empty: the action is the
// namespace) and the result element.
struct TzovEventos::Consulta {
    // The queries fill these by position in braces, so the order is part of the contract.
    // ConsultarNF gives the first four only, because it builds its own envelope and names its own
    // log suffixes.
    QString chave, wsdl, operacao, tag, envelope;
    bool comUF = true;
    QString sufixoEnvio, sufixoRetorno;
};

TzovEventos::TzovEventos(TzovVirA &aGov, TzovVerUdidu &aUtils, TzovEmailSettings *aEmailSettings)
    : FGov(aGov), FUtils(aUtils), FEmailSettings(aEmailSettings)
{
    // GetCodigoUF searches these "UF=code" lines; with the list empty, envelopes that carry the
    // state code would get an empty one.
    CarregarCodigosUF(FLocalList);
}

TzovEventos::~TzovEventos() = default;

// Both values are needed: the state set by SetUF drives templates and the envelope's state code,
// while UFWS picks the section of the servers file. Nothing here restores the former state, and
// the SVC modes still override the section.
void TzovEventos::ConfigurarWsNacional()
{
    SetUF(QStringLiteral("AN"));
    UFWS = QStringLiteral("AN");
}

// The parts are joined as they stand, so DiretorioTemplates must end with its separator:
// "modelos/" and "SP" give "modelos/SP/".
QString TzovEventos::GetDiretorioTemplatesUF() const
{
    return DiretorioTemplates + GetUF() + QLatin1Char('/');
}

// Exact, case-sensitive match on the text before the first "="; with "SP=35" in the list, "SP"
// gives "35" and "sp" gives an empty string, not an error.
QString TzovEventos::GetCodigoUF(const QString &aUF) const
{
    for (const QString &linha : FLocalList) {
        if (linha.section(QLatin1Char('='), 0, 0) == aUF)
            return linha.section(QLatin1Char('='), 1);
    }
    return {};
}

// ---- ids and lots -----------------------------------------------------------------------------------

QString TzovEventos::GerarIdEvento(const QString &aChaveNFe, int aSeqEvento) const
{
    // "ID" (2) + event type (6) + key (44) + sequence (2) makes the 54 characters that
    // ObterIdEvento cuts. The event type must therefore be set before the id is built. Width 2
    // pads but does not cut: 1 becomes "01", while 100 would make the id 55 long.
    return QStringLiteral("ID") + GetTpEvento() + aChaveNFe
           + QStringLiteral("%1").arg(aSeqEvento, 2, 10, QLatin1Char('0'));
}

// Gives the id as a "#ID..." reference to the first infEvento of the text. The search is literal,
// so Id must be the first attribute, after one space and in double quotes; otherwise the exception
// is raised even if an id is there.
QString TzovEventos::ObterIdEvento(const QString &aXml) const
{
    const QString marca = QStringLiteral("<infEvento Id=\"");
    const qsizetype i = aXml.indexOf(marca);
    if (i < 0)
        throw EzovEventosException(QStringLiteral("Campo \"Id\" não encontrado para nota fiscal"), DiretorioLogErro);
    return QLatin1Char('#') + aXml.mid(i + marca.size(), 54);
}

int TzovEventos::ObterNumEventos(const QString &aLote) const
{
    return TzovEventosXMLUtils::ObterNumEventos(aLote);
}

QString TzovEventos::ObterEvento(int aIndex, const QString &aLote) const
{
    return TzovEventosXMLUtils::ObterEvento(aIndex, aLote);
}

// Counts UTF-16 characters, not encoded bytes, and 1000 of them make a KB. The limit itself is
// accepted: with 500, a text of 500000 passes and one of 500001 raises with "500,001". The result
// is never false; refusal comes only as the exception.
bool TzovEventos::ValidarTamanhoLote(const QString &aTexto, int aLimiteKB) const
{
    const double kb = double(aTexto.size()) / 1000.0;
    if (kb > double(aLimiteKB))
        throw EzovEventoMaxSizeException::CreateFmt(
            QStringLiteral("O Lote do Evento possui %s KB ultrapassando o limite de %s KB."),
            {evbKB(kb), QString::number(aLimiteKB)}, DiretorioLogErro);
    return true;
}

// Strips padding blanks from the first KeyInfo and the first SignatureValue. Both lie outside the
// SignedInfo that the signature value is computed over, so the signed data is not altered here.
QString TzovEventos::NormalizarAssinatura(const QString &aXml) const
{
    QString xml = aXml;
    for (const QString &tag : {QStringLiteral("KeyInfo"), QStringLiteral("SignatureValue")}) {
        const QString valor = TzovEventosXMLUtils::GetValueTag(tag, xml);
        if (valor.isEmpty())
            continue;
        QString limpo = valor;
        // Blanks go in pairs, so an even run disappears and an odd one leaves a single blank: four
        // become none, three become one. Single blanks, such as those before attributes in
        // KeyInfo, survive.
        while (limpo.contains(QLatin1String("  ")))
            limpo.remove(QStringLiteral("  "));
        if (limpo != valor)
            xml.replace(valor, limpo, Qt::CaseInsensitive);
    }
    return xml;
}

QString TzovEventos::LimparXmlAssinado(const QString &aXml) const
{
    QString xml = NormalizarAssinatura(aXml);
    // An XML declaration is allowed only at the start of a document, and this text is later placed
    // inside a lot. The literal is exactly 21 characters long; a declaration with an encoding does
    // not match and stays.
    const qsizetype i = xml.indexOf(QLatin1String("<?xml version=\"1.0\"?>"));
    if (i >= 0)
        xml.remove(i, 21);
    return xml.remove(QStringLiteral("\r\n"));
}

// ---- addresses and templates -----------------------------------------------------------------------

TIniFile &TzovEventos::GetServersIni()
{
    const QString nome = Ambiente == akProducao ? ArquivoServidoresProd : ArquivoServidoresHom;
    const QFileInfo info(nome);
    // Only the folder part is expanded; the file name is put back unchanged.
    const QString caminho = TzovVerUdidu::ExpandPath(info.path()) + QLatin1Char('/') + info.fileName();
    if (!QFileInfo(caminho).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("O arquivo de servidores informado não existe: %s"),
                                                   {caminho}, DiretorioLogErro);
    // The open file is reused until the path changes, for instance when Ambiente switches between
    // production and testing. The switch destroys the previous object, so a caller must not keep
    // the returned reference across such a change. The existence check above runs at every call,
    // even for a file already open.
    if (!FServersIni || FServersIniPath != caminho) {
        FServersIni = std::make_unique<TIniFile>(caminho);
        FServersIniPath = caminho;
    }
    return *FServersIni;
}

// The contingency modes win over the state: with UFWS "SP" and moSVCAN, addresses come from
// section SVCAN. Every other mode, EPEC included, uses UFWS.
QString TzovEventos::secaoServidores() const
{
    if (ModoOperacao == moSVCAN)
        return QStringLiteral("SVCAN");
    if (ModoOperacao == moSVCRS)
        return QStringLiteral("SVCRS");
    return UFWS;
}

// A key that is missing and one that holds only blanks are treated alike: both raise, naming the
// service and the file, so nobody posts to an empty address.
QString TzovEventos::GetWSAddress(const QString &aNome)
{
    TIniFile &ini = GetServersIni();
    const QString endereco = ini.ReadString(secaoServidores(), aNome, {}).trimmed();
    if (endereco.isEmpty())
        throw EzovEventosAddressException::CreateFmt(QStringLiteral("Servidor para %s não definido no arquivo: %s"),
                                                     {aNome, ini.FileName()}, DiretorioLogErro);
    return endereco;
}

bool TzovEventos::ExisteWS(const QString &aNome)
{
    // In EPEC mode the answer is no whatever the file holds, which makes PostarEventoServico keep
    // the service its caller asked for.
    if (ModoOperacao == moEPEC)
        return false;
    return !GetServersIni().ReadString(secaoServidores(), aNome, {}).trimmed().isEmpty();
}

QString TzovEventos::LoadTemplate(const QString &aNome)
{
    // Before manual 5.0a templates are files: a name that is itself an existing file is taken as
    // is, otherwise it is looked up in the state's folder. From 5.0a on, they come from the
    // built-in catalogue and the folder is not consulted.
    if (VersaoManual < vm50a) {
        const QString arquivo =
            QFileInfo(aNome).isFile() ? aNome : TzovVerUdidu::ExpandPath(GetDiretorioTemplatesUF()) + aNome;
        return TzovEventosXMLUtils::LoadTemplate(arquivo);
    }
    const QString texto = TzovNFeTemplates::LoadTemplate(VersaoManual, GetUF(), aNome);
    // A name outside the built-in catalogue would send an empty request.
    if (texto.isEmpty())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"),
                                                       {aNome}, DiretorioLogErro);
    return texto;
}

// ---- signing and checks -----------------------------------------------------------------------------

void TzovEventos::VerificarCertificado()
{
    try {
        FGov.CheckCertificate();
    } catch (const PdvError &e) {
        throw EzovCertStoreException(e.message(), DiretorioLogErro);
    }
}

// Returns the signed events joined one after another with no lot element around them; the sending
// methods supply that from their templates. The certificate is checked first, so its failure is
// reported ahead of any complaint about the text.
QString TzovEventos::AssinarEventos(const QString &aLote)
{
    VerificarCertificado();
    if (aLote.isEmpty())
        throw EzovEventoCheckParams(QStringLiteral("Não foi possível Assinar o evento, o arquivo informado está vazio"),
                                    DiretorioLogErro);
    if (!TzovVerUdidu::IsValidXml(aLote))
        throw EzovEventoCheckParams(
            QStringLiteral("Não foi possível Assinar o evento, o arquivo ou seu conteúdo está inválido."));
    const QStringList assinados =
        nfce::AssinarInfEventos(FGov, LoadTemplate(QStringLiteral("assinarEvento.xml")), aLote, DiretorioLogErro,
                                [this](const QString &m) { throw EzovSignatureException(m, DiretorioLogErro); });
    // Each event is cleaned on its own because LimparXmlAssinado handles one declaration and one
    // signature; cleaning the joined text would leave those of the later events.
    QString resultado;
    for (const QString &evento : assinados)
        resultado += LimparXmlAssinado(evento);
    return resultado;
}

QString TzovEventos::ObterArquivoEsquema(const QString &aComando)
{
    QString mapping;
    const QString xsd = nfce::XsdDoMapeamento(DiretorioEsquemas, aComando, &mapping);
    // The mapping file is checked before the result, because an empty schema name alone would not
    // tell a missing file from a command that the file does not map.
    if (!QFileInfo(mapping).isFile())
        throw EzovEventoFileNotFoundException::CreateFmt(
            QStringLiteral("Arquivo %s utilizado na validação de esquema, não foi encontrado"), {mapping},
            DiretorioLogErro);
    if (xsd.isEmpty())
        throw EzovEventoCheckParams::CreateFmt(
            QStringLiteral("Não foi encontrado mapeamento de XSD para o comando %s "), {aComando}, DiretorioLogErro);
    // Plain concatenation: DiretorioEsquemas needs its final separator.
    return DiretorioEsquemas + xsd;
}

void TzovEventos::ValidarEsquema(const QString &aTexto, const QString &aComando)
{
    try {
        FUtils.ValidateSchema(aTexto, GetNamespaceNFe(), ObterArquivoEsquema(aComando));
    } catch (const PdvError &e) {
        QString mensagem = e.message();
        const QStringList erros = FUtils.ValidatorErrors();
        // The validator's list is added only when its first entry is not already in the message,
        // which keeps the same error from being shown twice.
        if (!erros.isEmpty() && !mensagem.contains(erros.first()))
            mensagem += QLatin1Char('\n') + erros.join(QLatin1Char('\n'));
        throw EzovSchemaValidationException(mensagem, DiretorioLogErro);
    }
}

// The signature test precedes the schema, so an unsigned lot gets its own exception type instead
// of a schema complaint. The text must be the whole lot as it will be sent, not yet escaped.
void TzovEventos::ValidarEventoAssinado(const QString &aLote, const QString &aComando)
{
    VerificarCertificado();
    if (!nfce::IsXmlAssinado(aLote))
        throw EzovEventoInvalidSigner(QStringLiteral("A nota não possui assinatura"), DiretorioLogErro);
    ValidarEsquema(aLote, aComando);
}

// ---- sending ---------------------------------------------------------------------------------------

QString TzovEventos::GravarLog(const QString &aConteudo, const QString &aSufixo, const QString &aId,
                               const QString &aNome)
{
    // The byte order mark is dropped so that it does not end up in the file. OnLog hears of a log
    // only when Log returned a path.
    const QString caminho = FUtils.Log(TzovVerUdidu::RemoveBOM(aConteudo), aSufixo, aId, aNome, DiretorioLog);
    if (OnLog && !caminho.isEmpty())
        OnLog(aSufixo, aId, caminho);
    return caminho;
}

QString TzovEventos::EnviarEventoLogs(const QString &aIdLote, const QString &aTemplate, const QString &aComando,
                                      const QString &aXml, const QString &aSufixoEnvio, const QString &aSufixoRetorno,
                                      QString *aLogEnvio, QString *aLogRetorno)
{
    // The lot number goes both into the XML and into log file names. Comparing it with its
    // accent-free form detects an accent without altering what the caller gave.
    if (TzovVerUdidu::RemoveAccents(aIdLote) != aIdLote)
        throw EzovEventoCheckParams::CreateFmt(QStringLiteral("Numero do Lote não pode conter acento: %s"), {aIdLote},
                                               DiretorioLogErro);
    const QString sufixoEnvio = aSufixoEnvio.isEmpty() ? QStringLiteral("env-lot") : aSufixoEnvio;
    const QString sufixoRetorno = aSufixoRetorno.isEmpty() ? QStringLiteral("rec") : aSufixoRetorno;
    // The template takes its values by position: lot number first, signed events second.
    const QString lote = TzovEventosXMLUtils::RemoveHeaderXml(FormatMsg(LoadTemplate(aTemplate), {aIdLote, aXml}));
    ValidarEventoAssinado(lote, aComando);
    const QString logEnvio = FUtils.GetLogFileName(sufixoEnvio, aIdLote);
    // The request is logged after validation and before the post: a refused lot leaves no log,
    // while one whose post fails still leaves its request on disk. The log holds the plain XML;
    // only the posted copy is escaped.
    GravarLog(lote, sufixoEnvio, aIdLote, logEnvio);
    const QString retorno = RetornoEvento(PostarEvento(TzovVerUdidu::Escape(lote)));
    const QString logRetorno = FUtils.GetLogFileName(sufixoRetorno, aIdLote);
    GravarLog(retorno, sufixoRetorno, aIdLote, logRetorno);
    // The names are handed out only once the reply has been accepted and logged; after an
    // exception the caller's strings keep their former values. They are bare log names, as
    // GetLogFileName gives them, not the paths returned by GravarLog.
    if (aLogEnvio)
        *aLogEnvio = logEnvio;
    if (aLogRetorno)
        *aLogRetorno = logRetorno;
    return retorno;
}

QString TzovEventos::EnviarEvento(const QString &aIdLote, const QString &aTemplate, const QString &aComando,
                                  const QString &aXml, const QString &aSufixoEnvio, const QString &aSufixoRetorno)
{
    return EnviarEventoLogs(aIdLote, aTemplate, aComando, aXml, aSufixoEnvio, aSufixoRetorno, nullptr, nullptr);
}

QString TzovEventos::EnviarCancelamentoEvento(const QString &aIdLote, const QString &aNotaID,
                                              const QString &aXmlAssinado, const QString &aSufixoEnvio,
                                              const QString &aSufixoRetorno)
{
    if (TzovVerUdidu::RemoveAccents(aIdLote) != aIdLote)
        throw EzovEventoCheckParams::CreateFmt(QStringLiteral("Numero do Lote não pode conter acento: %s"), {aIdLote},
                                               DiretorioLogErro);
    // Unlike the ordinary lot, the logs here are filed under the note's id and not under the lot
    // number.
    const QString sufixoEnvio = aSufixoEnvio.isEmpty() ? QStringLiteral("caneve-env") : aSufixoEnvio;
    const QString sufixoRetorno = aSufixoRetorno.isEmpty() ? QStringLiteral("caneve-ret") : aSufixoRetorno;
    try {
        const QString lote = TzovEventosXMLUtils::RemoveHeaderXml(
            FormatMsg(LoadTemplate(QStringLiteral("evento_enviocancelar.xml")), {aIdLote, aXmlAssinado}));
        ValidarEventoAssinado(lote, QStringLiteral("ENVIOCANCEVENTO"));
        GravarLog(lote, sufixoEnvio, aNotaID, FUtils.GetLogFileName(sufixoEnvio, aNotaID));
        const QString retorno = RetornoEvento(PostarEvento(TzovVerUdidu::Escape(lote)));
        GravarLog(retorno, sufixoRetorno, aNotaID, {});
        return retorno;
    } catch (const PdvError &e) {
        // PdvError failures from the template to the reply log end up as this one type with the
        // prefix, so callers cannot tell them apart by type. The lot number check stands outside
        // the try and keeps its own.
        throw EzovNFeException(QStringLiteral("Erro ao cancelar NF-e por evento: ") + e.message(), DiretorioLogErro);
    }
}

// Accepts a reply as soon as it finds a retEnvEvento element, whatever status that holds; judging
// the status is left to the caller. Otherwise it raises with the SOAP fault's text or, failing
// that, the first 200 characters of the reply.
QString TzovEventos::RetornoEvento(const QString &aRespostaSoap) const
{
    const QString retorno = TzovEventosXMLUtils::Eventos_DesenveloparSOAP(aRespostaSoap);
    const QString inicio = retorno.trimmed().left(200);
    if (!TzovVerUdidu::IsValidXml(retorno))
        throw EzovNFeException(QStringLiteral("A resposta do serviço não é um XML válido: ") + inicio,
                               DiretorioLogErro);
    QXmlStreamReader r(retorno);
    QString falha;
    bool naFalha = false;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        // name() leaves out the namespace prefix, so "soap:Fault" and "env:Fault" both match
        // "Fault". Fault text is "Text" in SOAP 1.2 and "faultstring" in SOAP 1.1; it counts only
        // after a Fault has begun, and the first one that isn't empty is kept.
        const QStringView nome = r.name();
        if (nome == QLatin1String("retEnvEvento"))
            return retorno;
        if (nome == QLatin1String("Fault"))
            naFalha = true;
        else if (naFalha && falha.isEmpty() && (nome == QLatin1String("Text") || nome == QLatin1String("faultstring")))
            falha = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    }
    throw EzovNFeException(QStringLiteral("A resposta do serviço não traz o retorno do evento: ")
                               + (falha.isEmpty() ? inicio : falha),
                           DiretorioLogErro);
}

QString TzovEventos::montarEnvelope(const QString &aModelo, const QString &aPedido, bool aComUF)
{
    const QString modelo = LoadTemplate(aModelo);
    // The templates are filled by position and differ in slots: with manual 6.0, or when aComUF is
    // false, the request is the only value; otherwise the state code comes first. A template and
    // its flag must agree, or the request lands in the wrong slot.
    if (VersaoManual == vm60 || !aComUF)
        return FormatMsg(modelo, {aPedido});
    return FormatMsg(modelo, {GetCodigoUF(GetUF()), aPedido});
}

QString TzovEventos::PostarEvento(const QString &aLoteEscapado)
{
    return PostarEventoServico(aLoteEscapado, QStringLiteral("nfeRecepcaoEvento"));
}

QString TzovEventos::PostarEventoServico(const QString &aLoteEscapado, const QString &aServico)
{
    const QString ns = GetNamespaceNFe();
    for (int tentativa = 0;; ++tentativa) {
        const QString envelope = montarEnvelope(QStringLiteral("envio.soap"), aLoteEscapado, true);
        QString chave, padrao, acao;
        if (VersaoManual == vm60) {
            chave = QStringLiteral("nfeRecepcaoEvento4");
            padrao = ns + QStringLiteral("/wsdl/NFeRecepcaoEvento4");
        } else {
            // Before manual 6.0 a configured nfeRecepcaoEvento3 takes precedence over aServico,
            // which is only the fallback. With 6.0 aServico is not used at all.
            chave = ExisteWS(QStringLiteral("nfeRecepcaoEvento3")) ? QStringLiteral("nfeRecepcaoEvento3") : aServico;
            padrao = ns + QStringLiteral("/wsdl/RecepcaoEvento");
        }
        // The namespace may be the state's own; the action always follows the standard's.
        const QString alvo = GetServersIni().ReadString(UFWS, QStringLiteral("TargetNamespaceCCe"), padrao).trimmed();
        acao = VersaoManual == vm60 ? ns + QStringLiteral("/wsdl/NFeRecepcaoEvento4/NFeRecepcaoEvento4")
                                    : ns + QStringLiteral("/wsdl/RecepcaoEvento/nfeRecepcaoEvento");
        // Looked up outside the try, so a missing address raises at once and is not retried.
        const QString endereco = GetWSAddress(chave);
        try {
            return FGov.PostSOAP(endereco, envelope, acao, QStringLiteral("nfeRecepcaoEventoResult"),
                                 alvo.isEmpty() ? padrao : alvo);
        } catch (const EFiscalHttpError &e) {
            // A service moved between the two requests answers 404 once; a second one is the answer.
            if (e.status() != 404 || tentativa > 0)
                throw;
        }
    }
}

// ---- queries ---------------------------------------------------------------------------------------

QString TzovEventos::postar(const Consulta &c, const QString &aEnvelope)
{
    const QString ns = GetNamespaceNFe() + QStringLiteral("/wsdl/") + c.wsdl;
    // With an operation the action ends in "/wsdl/NfeConsulta2/nfeConsultaNF2"; without one, as in
    // the DF-e distribution, it stops at "/wsdl/NFeDistribuicaoDFe".
    const QString acao = c.operacao.isEmpty() ? ns : ns + QLatin1Char('/') + c.operacao;
    return FGov.PostSOAP(GetWSAddress(c.chave), aEnvelope, acao, c.tag, ns);
}

QString TzovEventos::ConsultarNF(const QString &aChave)
{
    if (TzovVerUdidu::RemoveAccents(aChave) != aChave)
        throw EzovEventoCheckParams::CreateFmt(QStringLiteral("ID da Nota não pode conter acentos: %s"), {aChave},
                                               DiretorioLogErro);
    if (aChave.trimmed().isEmpty())
        throw EzovEventoCheckParams(QStringLiteral("Favor Informar Chave da NFe."), DiretorioLogErro);
    const QString pedido = TzovEventosXMLUtils::RemoveHeaderXml(
        FormatMsg(LoadTemplate(QStringLiteral("pedido_consultanf.xml")), {AmbienteKindToStr(Ambiente), aChave}));
    ValidarEsquema(pedido, QStringLiteral("CONSULTANF"));
    GravarLog(pedido, QStringLiteral("ped-sit"), aChave, {});
    // Before manual 6.0 the state code is taken from the key's first two digits, not from the
    // configured state, so a note issued in another state is asked for with its own code.
    const QString envelope =
        VersaoManual == vm60
            ? montarEnvelope(QStringLiteral("pedido_consultanf.soap"), pedido, false)
            : FormatMsg(LoadTemplate(QStringLiteral("pedido_consultanf.soap")), {aChave.left(2), pedido});
    const QString retorno = postar({QStringLiteral("NfeConsulta2"), QStringLiteral("NfeConsulta2"),
                                    QStringLiteral("nfeConsultaNF2"), QStringLiteral("nfeConsultaNF2Result")},
                                   envelope);
    GravarLog(retorno, QStringLiteral("sit"), aChave, FUtils.GetLogFileName(QStringLiteral("sit"), aChave));
    return retorno;
}

QString TzovEventos::consultarComLogs(const Consulta &c, const QString &aXml, const QString &aComando,
                                      const QString &aSufixoEnvio, const QString &aSufixoRetorno)
{
    VerificarCertificado();
    ValidarEsquema(aXml, aComando);
    const QString sufixoEnvio = aSufixoEnvio.isEmpty() ? c.sufixoEnvio : aSufixoEnvio;
    const QString sufixoRetorno = aSufixoRetorno.isEmpty() ? c.sufixoRetorno : aSufixoRetorno;
    // Queries have no lot or note to be filed under, so the request log uses the fixed id "1". It
    // is written after the schema check and before the post, as with the lots.
    GravarLog(aXml, sufixoEnvio, QStringLiteral("1"), FUtils.GetLogFileName(sufixoEnvio, QStringLiteral("1")));
    // This envelope is recognised by its file name; renaming the template in DownloadNFe without
    // changing this test would stop the trimming.
    const QString pedido = c.envelope == QLatin1String("evento_downloadNFe.soap") ? aXml.trimmed() : aXml;
    const QString retorno = postar(c, montarEnvelope(c.envelope, pedido, c.comUF));
    // The reply is logged and returned as received: no RetornoEvento here, so a SOAP fault reaches
    // the caller as text instead of an exception.
    GravarLog(retorno, sufixoRetorno, {}, {});
    return retorno;
}

QString TzovEventos::ConsultarNFDestinadas(const QString &aXml, const QString &aSufixoEnvio,
                                           const QString &aSufixoRetorno)
{
    return consultarComLogs({QStringLiteral("nfeConsultaNFDest"), QStringLiteral("NfeConsultaDest"),
                             QStringLiteral("nfeConsultaNFDest"), QStringLiteral("nfeConsultaNFDestResult"),
                             QStringLiteral("consulta_dest.soap"), true, QStringLiteral("cons-env"),
                             QStringLiteral("cons-ret")},
                            aXml, QStringLiteral("CONSULTADESTINADAS"), aSufixoEnvio, aSufixoRetorno);
}

QString TzovEventos::ConsultarDistribuicaoDFe(const QString &aXml, const QString &aSufixoEnvio,
                                              const QString &aSufixoRetorno)
{
    // The empty operation makes the namespace itself the action, and false keeps the state code
    // out of the envelope under every manual version.
    return consultarComLogs({QStringLiteral("nfeConsultaDFe"), QStringLiteral("NFeDistribuicaoDFe"), QString(),
                             QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("consulta_dfe.soap"), false,
                             QStringLiteral("env-dfe"), QStringLiteral("ret-dfe")},
                            aXml, QStringLiteral("DISTRIBUICAODFE"), aSufixoEnvio, aSufixoRetorno);
}

QString TzovEventos::DownloadNFe(const QString &aXml, const QString &aSufixoEnvio, const QString &aSufixoRetorno)
{
    return consultarComLogs({QStringLiteral("NFeDownloadNf"), QStringLiteral("NfeDownloadNF"),
                             QStringLiteral("nfeDownloadNF"), QStringLiteral("nfeDownloadNFResult"),
                             QStringLiteral("evento_downloadNFe.soap"), true, QStringLiteral("down-env"),
                             QStringLiteral("down-ret")},
                            aXml, QStringLiteral("DOWNLOADNFE"), aSufixoEnvio, aSufixoRetorno);
}

// ---- the recipient's file ------------------------------------------------------------------------------

QString TzovEventos::GerarXmlDestinatario(const QString &aIdEvento, const QString &aLogEnvio,
                                          const QString &aLogConsRec, const QString &aSalvarComo,
                                          const QString &aTemplate)
{
    // Both logs are required and the reply is tested first, so with both empty the message speaks
    // of the reply.
    if (aLogConsRec.isEmpty())
        throw EzovEventoCheckParams(QStringLiteral("Log de consulta não informado"), DiretorioLogErro);
    if (aLogEnvio.isEmpty())
        throw EzovEventoCheckParams(QStringLiteral("Log de envio do evento não informado"), DiretorioLogErro);
    TzovEventosXmlDestinatario d;
    // An empty aTemplate selects the general template; event kinds with a layout of their own pass
    // its name.
    d.Template = LoadTemplate(aTemplate.isEmpty() ? QStringLiteral("envioxml_dest.xml") : aTemplate);
    d.IdEvento = aIdEvento;
    d.DiretorioXmlDestinatario = TzovVerUdidu::ExpandPath(DiretorioXmlDestinatario);
    d.DiretorioLog = TzovVerUdidu::ExpandPath(DiretorioLog);
    // LoadLog gets the expanded folder so that a bare log name can be found there. Only the sent
    // event is tested for well-formed XML at this point; the reply is passed on as loaded.
    const QString envio = TzovEventosXMLLogs::LoadLog(aLogEnvio, d.DiretorioLog);
    if (!TzovVerUdidu::IsValidXml(envio))
        throw EzovEventoRetException(
            QStringLiteral("O log de envio do evento está inválido ou não foi possível encontrá-lo"));
    d.LogEnvio = envio;
    d.LogConsRec = TzovEventosXMLLogs::LoadLog(aLogConsRec, d.DiretorioLog);
    d.SalvarComo = aSalvarComo;
    return d.GerarXmlDestinatario();
}

} // namespace nfe
