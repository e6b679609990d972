// The national GTIN registry query and Santa Catarina's fiscal-menu file.
#include <kit/nfce/zovnfce.h>
#include <platform/relogio.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceoperacao_p.h>
#include <kit/nfce/zovnfceutils.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace nfce {

// Looks up a product code in the national GTIN registry and builds the fiscal-menu XML for Santa
// Catarina. Both methods start with CheckConfig and fill a template through FormatMsg. The lookup
// validates and logs its request, posts it over SOAP, then logs and returns the answer; the menu
// file is built locally, and is signed and saved only when the caller asks. Failures of the post
// and of the signing leave as the component's own exceptions, which carry the error-log folder.
QString TzovNFCe::ConsultarGTIN(const QString &aGTIN)
{
    CheckConfig();
    UpdateIniServidores();
    VerificarCertificado();
    Operacao op;
    op.comando = QStringLiteral("CONSULTAGTIN");
    op.sufixoPedido = QStringLiteral("ped-gtin");
    op.sufixoRetorno = QStringLiteral("gtin");
    op.grupo = QStringLiteral("ConsultaGTIN");
    op.chave = QStringLiteral("GTINConsulta1");
    op.ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin");
    op.acao = EnderecoGTIN + QStringLiteral("/ws/ccgConsGTIN/ccgConsGTIN");
    op.tag = QStringLiteral("ccgConsGTINResponse");
    op.soap = QStringLiteral("consulta_gtin.soap");
    op.cabecalhoUF = false;
    const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("consulta_gtin.xml")), {aGTIN});
    // Stands before the log and outside the try, so a request refused here is neither logged nor
    // posted, and its message gets no lookup prefix.
    ValidarEsquemaComando(pedido, op.comando);
    TzovVerUdidu &u = GetUtils();
    const QString pastaLog = DiretorioLog();
    // Logged before the post, so a lookup that fails on the way still leaves its request behind.
    u.Log(pedido, op.sufixoPedido, aGTIN, {}, pastaLog);
    QString retorno;
    try {
        const QString acao = GetNomeSoap(QStringLiteral("SoapActionConsultaGTIN"), op.acao);
        const QString tag = GetNomeSoap(QStringLiteral("ResultTagConsultaGTIN"), op.tag);
        const QString ns = GetNomeSoap(QStringLiteral("TargetNamespaceConsultaGTIN"), op.ns);
        const QString url = GetUrlServico(op.chave);
        const QString envelope = FormatMsg(LoadTemplate(op.soap), {pedido});
        QString resposta;
        try {
            resposta = GetGov().PostSOAP(url, envelope, acao, tag, ns);
        } catch (const EFiscalXmlError &e) {
            throw EzovNFCeException(e.message(), FDiretorioLogErro);
        }
        // Inside the outer try, so an answer that cannot be extracted is reported as a failed
        // lookup too.
        retorno = ExtrairRetorno(resposta);
    } catch (const PdvError &e) {
        throw EzovNFCeException(QStringLiteral("Erro ao consultar GTIN: ") + e.message(), FDiretorioLogErro);
    }
    u.Log(retorno, op.sufixoRetorno, aGTIN, u.GetLogFileName(op.sufixoRetorno, aGTIN), pastaLog);
    return retorno;
}

QString TzovNFCe::GerarXMLMenuFiscal(const QString &aNroArquivo, const QString &aArquiteturaBD, const QString &aArquiteturaSistema,
                                     const QString &aArquivo, bool aAssinar, const QString &aSalvarComo)
{
    CheckConfig();
    // Throws at the first condition that fails, so the order of the calls below decides which
    // message the user sees.
    const auto exige = [this](bool ok, const char *mensagem) {
        if (!ok)
            throw EzovNFCeCheckParamsException(QString::fromUtf8(mensagem), FDiretorioLogErro);
    };
    // An exact comparison: "sc" in lower case is refused.
    exige(FUF == QLatin1String("SC"), "Permitido apenas para UF SC.");
    exige(!aNroArquivo.trimmed().isEmpty(), "Número do arquivo não pode estar vazio.");
    exige(!aArquiteturaBD.trimmed().isEmpty(), "Arquitetura do banco de dados não pode estar vazio.");
    exige(!aArquiteturaSistema.trimmed().isEmpty(), "Arquitetura do sistema não pode estar vazio.");
    exige(!aArquivo.trimmed().isEmpty(), "Caminho do arquivo não pode estar vazio.");
    if (!QFileInfo(aArquivo).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("O arquivo informado não existe: %s"), {aArquivo}, FDiretorioLogErro);
    const QString conteudo = TzovVerUdidu::LoadFromFile(aArquivo);
    if (conteudo.trimmed().isEmpty())
        throw EzovNFCeCheckTXT::CreateFmt(QStringLiteral("Não há conteudo no arquivo: %s"), {aArquivo}, FDiretorioLogErro);
    // An empty target is allowed and means that the text is only returned. A given one needs an
    // extension: "menu.xml" passes, "menu" is refused before anything is built.
    if (!aSalvarComo.isEmpty() && QFileInfo(aSalvarComo).suffix().isEmpty())
        throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("Informe um nome de arquivo válido para ser salvo: %s"), {aSalvarComo},
                                                      FDiretorioLogErro);
    // One reading of the clock feeds both fields, so date and time cannot fall on different sides
    // of midnight; 14:07:09 is written as 140709.
    const QDateTime agora = Relogio::agora();
    QString xml = FormatMsg(LoadTemplate(QStringLiteral("menufiscal.xml")),
                            {aNroArquivo, agora.toString(QStringLiteral("ddMMyyyy")), agora.toString(QStringLiteral("HHmmss")), aArquiteturaBD,
                             aArquiteturaSistema, TzovVerUdidu::EncodeBase64(TzovVerUdidu::toWindows1252(conteudo))});
    // Only a signed file needs the certificate, so an unsigned one can be made without it.
    if (aAssinar) {
        VerificarCertificado();
        try {
            xml = LimparAssinatura(GetGov().SignXml(xml));
        } catch (const EFiscalXmlError &e) {
            throw EzovSignatureException(e.message(), FDiretorioLogErro);
        }
    }
    // Added after the signing, so SignXml receives the document without this declaration.
    if (!xml.isEmpty())
        xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml;
    if (!aSalvarComo.isEmpty()) {
        const QString destino = TzovVerUdidu::ExpandPath(aSalvarComo);
        QDir().mkdir(QFileInfo(destino).absolutePath());
        TzovVerUdidu::SaveToFileUtf8(destino, xml);
    }
    return xml;
}

} // namespace nfce
