/*
 * Builds, posts and reads the requests of the reception service. The base class runs one fixed
 * sequence for every operation: clear the last results, work out address and action, wrap the
 * request in a SOAP envelope, post it with the configured certificate, then pick the result
 * element out of the reply. Subclasses take part through virtual methods that supply the body, the
 * reply object and the fields copied from it. Settings are read from the owner at each execution,
 * so a change applies to the next call. The request must be set before executing.
 */
#include <fiscal/blocox/pdvblocox_webservices.h>

#include <fiscal/blocox/pdvblocox.h>

#include <core/files.h>
#include <platform/fiscalxml/zovvira.h>

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

namespace {

const char *const CaminhoServico = "/wsDfeSiv/BlocoX.asmx";

QString semBarraFinal(QString url)
{
    url = url.trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Signed fiscal documents go only to a verified peer.
QString enderecoSeguro(const QString &url)
{
    const QString u = semBarraFinal(url);
    if (u.isEmpty())
        throw EPdvBlocoXException(QStringLiteral("Endereço do serviço de recepção do Bloco X não configurado."));
    if (!u.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw EPdvBlocoXException(
            QStringLiteral("O endereço do serviço de recepção do Bloco X deve usar https: %1").arg(u));
    return u;
}

} // namespace

// Keeps a reference to the owner, which must outlive the service. The operation name later forms
// the address, the action, the request element and the name of the result element; corpo is the
// element wrapped around the request.
TWebServiceBlocoX::TWebServiceBlocoX(TPdvBlocoX &owner, const QString &operacao, const QString &corpo)
    : m_owner(owner), m_operacao(operacao), m_corpo(corpo)
{
}

TWebServiceBlocoX::~TWebServiceBlocoX() = default;

// Drops only the reply. The request, address and envelope stay, so the same request can be
// executed again.
void TWebServiceBlocoX::Clear()
{
    m_retornoWS.clear();
    m_retWS.clear();
}

void TWebServiceBlocoX::DefinirURL()
{
    const TConfiguracoesBlocoX &c = m_owner.Configuracoes;
    const QString base = c.WebServices.Ambiente == TBlocoXAmbiente::taHomologacao ? c.WebServices.UrlHomologacao
                                                                                  : c.WebServices.UrlProducao;
    m_url = enderecoSeguro(base) + QLatin1String(CaminhoServico) + QStringLiteral("?op=") + m_operacao;
}

void TWebServiceBlocoX::DefinirServicoEAction()
{
    // The production folder names the service in either environment.
    m_namespace = semBarraFinal(m_owner.Configuracoes.WebServices.UrlProducao) + QStringLiteral("/wsDfeSiv/");
    // The action is the namespace plus the operation, and the envelope declares that same
    // namespace on the operation element, so the two must change together.
    m_action = m_namespace + m_operacao;
}

QString TWebServiceBlocoX::DefinirDadosMsg()
{
    const QString abre = QLatin1Char('<') + m_corpo + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + m_corpo + QLatin1Char('>');
    // In CDATA the document travels as text and must not contain "]]>", which would end the
    // section early. Otherwise it goes in unescaped, as child elements.
    if (UsarCData)
        return abre + QStringLiteral("<![CDATA[") + m_xml + QStringLiteral("]]>") + fecha;
    return abre + m_xml + fecha;
}

bool TWebServiceBlocoX::Executar()
{
    // The virtual Clear comes first, so an execution that raises later leaves no result of an
    // earlier one to be taken for its own.
    Clear();
    DefinirURL();
    DefinirServicoEAction();
    const QString dados = DefinirDadosMsg();
    m_envelope = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>")
                 + QLatin1Char('<') + m_operacao + QStringLiteral(" xmlns=\"") + m_namespace + QStringLiteral("\">")
                 + dados + QStringLiteral("</") + m_operacao + QStringLiteral("></soap12:Body></soap12:Envelope>");
    qInfo().noquote() << QStringLiteral("Inicio T") + m_operacao + QStringLiteral("BlocoX");
    TzovVirA cliente(m_owner.Certificados());
    SignerSettings s;
    // Raises when no certificate in the store has the configured serial number, so the post is not
    // reached.
    s.certificateName = m_owner.NomeCertificado();
    s.certificatePassword = m_owner.Configuracoes.Certificados.Senha;
    cliente.setSignerSettings(s);
    cliente.httpSettings().timeoutMs = m_owner.Configuracoes.WebServices.TimeOut;
    cliente.httpSettings().caFile = m_owner.Configuracoes.WebServices.CaFile;
    cliente.httpSettings().ignoreInvalidCertificates = false;
    cliente.httpSettings().contentType = QStringLiteral("application/soap+xml;charset=utf-8;");
    m_retornoWS = cliente.PostSOAP(m_url, m_envelope, m_action);
    return TratarResposta();
}

bool TWebServiceBlocoX::TratarResposta()
{
    const QString resultado = QRegularExpression::escape(m_operacao + QStringLiteral("Result"));
    // Accepts a namespace prefix and attributes, as in "<ns:ListarArquivosResult a=\"1\">". The
    // dot also matches line breaks, since the content may span several lines. A self-closed result
    // element does not match and counts as no result.
    const QRegularExpression re(
        QStringLiteral("<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>(.*)</(?:[\\w.-]+:)?%1\\s*>").arg(resultado),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(m_retornoWS);
    m_retWS = m.hasMatch() ? TLeitor::DecodificaEntidades(m.captured(1)).trimmed() : QString();
    if (m_retWS.isEmpty())
        return false;
    // The virtual call yields the subclass's own reply object. Its fields are copied even when
    // reading fails, so the return value, not the fields, tells whether there was an answer.
    TRetBlocoX &r = Retorno();
    r.Leitor.Arquivo = m_retWS;
    const bool lido = r.LerXml();
    CopiaRetorno();
    // A reply that does not read is no answer: the caller keeps its file pending.
    return lido;
}

// ---- transmission ------------------------------------------------------------------------------------

TTransmitirArquivoBlocoX::TTransmitirArquivoBlocoX(TPdvBlocoX &owner)
    : TWebServiceBlocoX(owner, QStringLiteral("TransmitirArquivo"), QStringLiteral("pXmlCompactado"))
{
}

void TTransmitirArquivoBlocoX::SetXML(const QString &xml)
{
    // Must compare before the base stores the new text. Setting the same document again keeps the
    // archive, including one the caller supplied.
    if (xml != XML())
        m_compactado.clear();
    TWebServiceBlocoX::SetXML(xml);
}

QString TTransmitirArquivoBlocoX::XMLCompactado()
{
    // An archive already present is returned as it is, even with no document set; with neither,
    // the result is empty.
    if (m_compactado.isEmpty() && !XML().isEmpty()) {
        const Result<QByteArray> zip = CompactaEmMemoria(Operacao() + QStringLiteral(".xml"), XML().toUtf8());
        if (!zip)
            throw EPdvBlocoXException(QStringLiteral("Não foi possível compactar o arquivo do Bloco X: ")
                                      + zip.message());
        m_compactado = QString::fromLatin1(zip->toBase64());
    }
    return m_compactado;
}

// The whole file is read and its outer blanks trimmed, which removes the CR LF that saving
// appends. When the file cannot be opened, the earlier document and archive stay.
void TTransmitirArquivoBlocoX::LoadFromFile(const QString &APathArquivo)
{
    QFile f(APathArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EPdvBlocoXException(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(APathArquivo, f.errorString()));
    // The documents are saved in the 8-bit code page.
    SetXML(QString::fromLatin1(f.readAll()).trimmed());
}

// UsarCData has no effect here: Base64 text holds no character that XML would need escaped.
QString TTransmitirArquivoBlocoX::DefinirDadosMsg()
{
    return QStringLiteral("<pXmlCompactado>") + XMLCompactado() + QStringLiteral("</pXmlCompactado>");
}

// The document and its archive are kept, so executing again sends the same archive.
void TTransmitirArquivoBlocoX::Clear()
{
    TWebServiceBlocoX::Clear();
    BlocoXRetorno = TRetTransmitirBlocoX();
    Recibo.clear();
    SituacaoProcCod = 0;
    SituacaoProcStr.clear();
    Mensagem.clear();
}

void TTransmitirArquivoBlocoX::CopiaRetorno()
{
    Recibo = BlocoXRetorno.Recibo;
    SituacaoProcCod = BlocoXRetorno.SituacaoProcCod;
    SituacaoProcStr = BlocoXRetorno.SituacaoProcStr;
    Mensagem = BlocoXRetorno.Mensagem;
}

// ---- the others --------------------------------------------------------------------------------------

QString TDownloadArquivoBlocoX::ExtrairArquivo(const QString &FileName) const
{
    // Nothing to extract returns the same empty text as success, and no file is written.
    if (Arquivo.isEmpty())
        return {};
    const Result<EntradaCompactada> entrada = DescompactaPrimeiraEntrada(QByteArray::fromBase64(Arquivo.toLatin1()));
    const QByteArray bytes = entrada ? entrada->dados : QByteArray();
    QSaveFile f(FileName);
    // The order matters: commit runs only once every byte is written, and until then an existing
    // file of that name stays untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("Não foi possível extrair os dados retornados.\r\nErro: ") + f.errorString();
    if (bytes.isEmpty())
        return QStringLiteral("O seu compilador não tem suporte nativo a ZipFile.\r\nNão foi possível descompactar os "
                              "dados retornados.");
    return {};
}

// The services only store the owner's reference here, so the owner may still be under
// construction.
TPdvBlocoX_WebServices::TPdvBlocoX_WebServices(TPdvBlocoX &owner)
    : TransmitirArquivoBlocoX(owner),
      ConsultarProcessamentoArquivoBlocoX(owner),
      ConsultarHistoricoArquivoBlocoX(owner),
      ListarArquivosBlocoX(owner),
      DownloadArquivoBlocoX(owner),
      CancelarArquivoBlocoX(owner),
      ReprocessarArquivoBlocoX(owner),
      ConsultarPendenciasContribuinteBlocoX(owner),
      ConsultarPendenciasDesenvolvedorPafEcfBlocoX(owner)
{
}
