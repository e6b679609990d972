#include <kit/nfe/zovnfetemplates.h>

#include <core/inifile.h>
#include <kit/nfce/zovnfcetemplates.h>

#include <memory>

namespace nfe {

namespace {

const QString tplKNs = nfce::modelos::nsNFe();
const QString tplKSoapNs = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString tplKXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString tplKXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString tplKDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
// The recipient files of events declare their encoding in lower case.
const QString tplKDeclEvento = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

QString tplTag(const char *name, const QString &value = QStringLiteral("%s"))
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
}

// The fixed conditions of use of the correction letter, as the standard spells them.
const char tplKCondUsoCCe[] =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode "
    "ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao esteja "
    "relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
    "diferenca "
    "de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que implique mudanca "
    "do "
    "remetente ou do destinatario; III - a data de emissao ou de saida.";

} // namespace

// ---- base class -------------------------------------------------------------------------------

QString TzovNFeTemplateVersaoUF::GetVersaoLayout() const
{
    return FVersaoManual == vm50a ? QStringLiteral("3.10") : QStringLiteral("4.00");
}

QString TzovNFeTemplateVersaoUF::GetTagEmitente() const
{
    return FVersaoManual == vm50a ? QStringLiteral("<CNPJ>%s</CNPJ>") : QStringLiteral("%s");
}

QString TzovNFeTemplateVersaoUF::soap60(const QString &service, const QString &body, bool header)
{
    return tplKDecl
           + QStringLiteral("<soap12:Envelope xmlns:xsi=\"%1\" xmlns:xsd=\"%2\" xmlns:soap12=\"%3\">%4<soap12:Body>"
                            "<%5 xmlns=\"%6\">%s</%5></soap12:Body></soap12:Envelope>")
                 .arg(tplKXsi, tplKXsd, tplKSoapNs, header ? QStringLiteral("<soap12:Header/>") : QString(), body,
                      nfce::modelos::wsdl(service));
}

QString TzovNFeTemplateVersaoUF::soap50a(const QString &service, const QString &versaoDados, const QString &body,
                                         const QString &envelopePrefix)
{
    return nfce::modelos::envelopeCabecalho(tplKDecl, service, versaoDados, body, envelopePrefix);
}

QString TzovNFeTemplateVersaoUF::infEvento(const QString &autor, const QString &detalhe, const QString &tpEvento)
{
    return QStringLiteral("<infEvento Id=\"%s\">") + tplTag("cOrgao") + tplTag("tpAmb") + autor + tplTag("chNFe")
           + tplTag("dhEvento") + tplTag("tpEvento", tpEvento) + tplTag("nSeqEvento")
           + tplTag("verEvento", QStringLiteral("1.00")) + QStringLiteral("<detEvento versao=\"1.00\">") + detalhe
           + QStringLiteral("</detEvento></infEvento>");
}

QString TzovNFeTemplateVersaoUF::getAssinarInutilizacao_Xml() const
{
    return QStringLiteral("<inutNFe xmlns=\"%1\" versao=\"%2\">%s%s</inutNFe>").arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getAssinarNota_Xml() const
{
    return nfce::modelos::assinarNota();
}

QString TzovNFeTemplateVersaoUF::getAssinarEvento_Xml() const
{
    return nfce::modelos::assinarEvento();
}

QString TzovNFeTemplateVersaoUF::getCabecConsulta_Xml() const
{
    return tplKDecl + getCabecEnviarNota_Xml();
}

QString TzovNFeTemplateVersaoUF::getCabecEnviarNota_Xml() const
{
    return QStringLiteral("<cabecMsg xmlns=\"%1\" versao=\"%2\"><versaoDados>%2</versaoDados></cabecMsg>")
        .arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getCancXmlDest_Xml() const
{
    return tplKDecl
           + QStringLiteral("<procCancNFe xmlns=\"%1\" versao=\"%2\">%s%s</procCancNFe>")
                 .arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getConsultaDest_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeConsultaDest"), QStringLiteral("1.01"))
                                  : soap60(QStringLiteral("NfeConsultaDest"));
}

QString TzovNFeTemplateVersaoUF::getConsultaDFe_Soap() const
{
    return tplKDecl
           + QStringLiteral(
                 "<soap12:Envelope xmlns:xsi=\"%1\" xmlns:xsd=\"%2\" xmlns:soap12=\"%3\"><soap12:Body>"
                 "<nfeDistDFeInteresse xmlns=\"%4\"><nfeDadosMsg>%s</nfeDadosMsg></nfeDistDFeInteresse></soap12:Body>"
                 "</soap12:Envelope>")
                 .arg(tplKXsi, tplKXsd, tplKSoapNs, nfce::modelos::wsdl(QStringLiteral("NFeDistribuicaoDFe")));
}

QString TzovNFeTemplateVersaoUF::getConsultaDistribuicaoDFe_Xml() const
{
    return QStringLiteral("<distDFeInt xmlns=\"%1\" versao=\"1.01\">").arg(tplKNs) + tplTag("tpAmb")
           + tplTag("cUFAutor") + QStringLiteral("%s%s</distDFeInt>");
}

QString TzovNFeTemplateVersaoUF::getConsultaNFDestinadas_Xml() const
{
    return QStringLiteral("<consNFeDest xmlns=\"%1\" versao=\"1.01\">").arg(tplKNs) + tplTag("tpAmb")
           + tplTag("xServ", QStringLiteral("CONSULTAR NFE DEST")) + GetTagEmitente()
           + tplTag("indNFe", QStringLiteral("%d")) + tplTag("indEmi", QStringLiteral("%d")) + tplTag("ultNSU")
           + QStringLiteral("</consNFeDest>");
}

QString TzovNFeTemplateVersaoUF::getEnvio_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("RecepcaoEvento"), QStringLiteral("1.00"))
                                  : soap60(QStringLiteral("NFeRecepcaoEvento4"));
}

QString TzovNFeTemplateVersaoUF::getEnvioEvento_Xml() const
{
    return QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>%s</idLote>%s</envEvento>").arg(tplKNs);
}

QString TzovNFeTemplateVersaoUF::getEnvioXmlDest_Xml() const
{
    return tplKDecl
           + QStringLiteral(
                 "<nfeProc versao=\"%2\" xmlns=\"%1\">%s<protNFe xmlns=\"%1\" versao=\"%2\">%s</protNFe></nfeProc>")
                 .arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getEventoCancelar_Xml() const
{
    return infEvento(GetTagEmitente(),
                     tplTag("descEvento", QStringLiteral("Cancelamento")) + tplTag("nProt") + tplTag("xJust"));
}

QString TzovNFeTemplateVersaoUF::getEventoCancelarPedidoProrrogacao_Xml() const
{
    return infEvento(GetTagEmitente(), tplTag("descEvento", QStringLiteral("Cancelamento de Pedido de Prorrogacao"))
                                           + tplTag("idPedidoCancelado") + tplTag("nProt"));
}

QString TzovNFeTemplateVersaoUF::getEventoCCe_Xml() const
{
    return infEvento(QStringLiteral("%s"),
                     tplTag("descEvento", QStringLiteral("Carta de Correcao")) + tplTag("xCorrecao")
                         + tplTag("xCondUso", QLatin1String(tplKCondUsoCCe)),
                     QStringLiteral("110110"));
}

QString TzovNFeTemplateVersaoUF::getEventoDownloadNFe_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeDownloadNF"), QStringLiteral("1.00"))
                                  : soap60(QStringLiteral("NfeDownloadNF"));
}

QString TzovNFeTemplateVersaoUF::getEventoDownloadNFe_Xml() const
{
    return QStringLiteral("<downloadNFe xmlns=\"%1\" versao=\"1.00\">").arg(tplKNs) + tplTag("tpAmb")
           + tplTag("xServ", QStringLiteral("DOWNLOAD NFE")) + QStringLiteral("%s") + GetTagEmitente()
           + QStringLiteral("</downloadNFe>");
}

QString TzovNFeTemplateVersaoUF::getEventoEpec_Xml() const
{
    return QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"%s\">").arg(tplKNs)
           + tplTag("cOrgao", QStringLiteral("91")) + tplTag("tpAmb") + QStringLiteral("%s") + tplTag("chNFe")
           + tplTag("dhEvento") + tplTag("tpEvento", QStringLiteral("110140"))
           + tplTag("nSeqEvento", QStringLiteral("1")) + tplTag("verEvento", QStringLiteral("1.00"))
           + QStringLiteral("<detEvento versao=\"1.00\">") + tplTag("descEvento", QStringLiteral("EPEC"))
           + tplTag("cOrgaoAutor") + tplTag("tpAutor", QStringLiteral("1")) + tplTag("verAplic", QStringLiteral("1"))
           + tplTag("dhEmi") + tplTag("tpNF") + tplTag("IE")
           + tplTag("dest", tplTag("UF") + QStringLiteral("%s%s") + tplTag("vNF") + tplTag("vICMS") + tplTag("vST"))
           + QStringLiteral("</detEvento></infEvento><Signature/></evento>");
}

QString TzovNFeTemplateVersaoUF::getEventoManifestacaoCNPJ_Xml() const
{
    return infEvento(tplTag("CNPJ"), tplTag("descEvento") + tplTag("xJust"));
}

QString TzovNFeTemplateVersaoUF::getEventoManifestacaoCPF_Xml() const
{
    return infEvento(tplTag("CPF"), tplTag("descEvento") + tplTag("xJust"));
}

QString TzovNFeTemplateVersaoUF::getEventoPedidoProrrogacao_Xml() const
{
    return infEvento(GetTagEmitente(), tplTag("descEvento", QStringLiteral("Pedido de Prorrogacao")) + tplTag("nProt")
                                           + QStringLiteral("%s"));
}

QString TzovNFeTemplateVersaoUF::getEventoXmlDest_Xml() const
{
    return tplKDeclEvento
           + QStringLiteral("<procEventoNFe xmlns=\"%1\" versao=\"1.00\">%s%s</procEventoNFe>").arg(tplKNs);
}

QString TzovNFeTemplateVersaoUF::getInfInutInutilizarNf_Xml() const
{
    return QStringLiteral("<infInut Id=\"%s\">") + tplTag("tpAmb") + tplTag("xServ", QStringLiteral("INUTILIZAR"))
           + tplTag("cUF") + tplTag("ano") + GetTagEmitente() + tplTag("mod") + tplTag("serie") + tplTag("nNFIni")
           + tplTag("nNFFin") + tplTag("xJust") + QStringLiteral("</infInut>");
}

QString TzovNFeTemplateVersaoUF::getInutXmlDest_Xml() const
{
    return tplKDecl
           + QStringLiteral("<ProcInutNFe xmlns=\"%1\" versao=\"%2\">%s%s</ProcInutNFe>")
                 .arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getManXmlEventoDest_Xml() const
{
    return tplKDeclEvento
           + QStringLiteral("<procEventoNFe xmlns=\"%1\" versao=\"%2\">%s%s</procEventoNFe>")
                 .arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getPedidoConsultaCadastro_Soap() const
{
    if (FVersaoManual == vm50a)
        return soap50a(QStringLiteral("CadConsultaCadastro2"), QStringLiteral("2.00"));
    bool comConsulta = false;
    if (FNFeData && FNFeData->ServersIni)
        comConsulta = FNFeData->ServersIni->ReadString(FNFeData->UF, QStringLiteral("CadConsulta4Soap"), {})
                      == QLatin1String("2");
    if (!comConsulta)
        return soap60(QStringLiteral("CadConsultaCadastro4"));
    return tplKDecl
           + QStringLiteral(
                 "<soap12:Envelope xmlns:xsi=\"%1\" xmlns:xsd=\"%2\" xmlns:soap12=\"%3\"><soap12:Header/><soap12:Body>"
                 "<consultaCadastro xmlns=\"%4\"><nfeDadosMsg>%s</nfeDadosMsg></consultaCadastro></soap12:Body>"
                 "</soap12:Envelope>")
                 .arg(tplKXsi, tplKXsd, tplKSoapNs, nfce::modelos::wsdl(QStringLiteral("CadConsultaCadastro4")));
}

QString TzovNFeTemplateVersaoUF::getPedidoConsultaCadastro_Xml() const
{
    return QStringLiteral("<ConsCad xmlns=\"%1\" versao=\"2.00\"><infCons>").arg(tplKNs)
           + tplTag("xServ", QStringLiteral("CONS-CAD")) + tplTag("UF") + QStringLiteral("%s</infCons></ConsCad>");
}

QString TzovNFeTemplateVersaoUF::getPedidoConsultaNf_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeConsulta2"), QStringLiteral("3.10"))
                                  : soap60(QStringLiteral("NFeConsultaProtocolo4"));
}

QString TzovNFeTemplateVersaoUF::getPedidoConsultaNf_Xml() const
{
    return QStringLiteral("<consSitNFe xmlns=\"%1\" versao=\"%2\">").arg(tplKNs, GetVersaoLayout()) + tplTag("tpAmb")
           + tplTag("xServ", QStringLiteral("CONSULTAR")) + tplTag("chNFe") + QStringLiteral("</consSitNFe>");
}

QString TzovNFeTemplateVersaoUF::getPedidoConsultaRecibo_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeRetAutorizacao"), QStringLiteral("3.10"))
                                  : soap60(QStringLiteral("NFeRetAutorizacao4"));
}

QString TzovNFeTemplateVersaoUF::getPedidoConsultaRecibo_Xml() const
{
    return QStringLiteral("<consReciNFe xmlns=\"%1\" versao=\"%2\">").arg(tplKNs, GetVersaoLayout()) + tplTag("tpAmb")
           + tplTag("nRec") + QStringLiteral("</consReciNFe>");
}

QString TzovNFeTemplateVersaoUF::getPedidoEnviarNfe_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeAutorizacao"), QStringLiteral("3.10"))
                                  : soap60(QStringLiteral("NFeAutorizacao4"));
}

QString TzovNFeTemplateVersaoUF::getPedidoEnviarNfeZip_Soap() const
{
    return FVersaoManual == vm50a
               ? soap50a(QStringLiteral("NfeAutorizacao"), QStringLiteral("3.10"), QStringLiteral("nfeDadosMsgZip"))
               : soap60(QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeDadosMsgZip"), false);
}

QString TzovNFeTemplateVersaoUF::getPedidoEnviarNota_Xml() const
{
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"%2\"><idLote>%s</idLote><indSinc>0</indSinc>%s%s</enviNFe>")
        .arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getPedidoInutilizarNf_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeInutilizacao2"), QStringLiteral("3.10"))
                                  : soap60(QStringLiteral("NFeInutilizacao4"));
}

QString TzovNFeTemplateVersaoUF::getPedidoInutilizarNf_Xml() const
{
    return QStringLiteral("%s");
}

QString TzovNFeTemplateVersaoUF::getPedidoStatus_Soap() const
{
    return FVersaoManual == vm50a ? soap50a(QStringLiteral("NfeStatusServico2"), QStringLiteral("3.10"),
                                            QStringLiteral("nfeDadosMsg"), QStringLiteral("SOAP-ENV"))
                                  : soap60(QStringLiteral("NFeStatusServico4"));
}

QString TzovNFeTemplateVersaoUF::getPedidoStatus_Xml() const
{
    return QStringLiteral("<consStatServ xmlns=\"%1\" versao=\"%2\">").arg(tplKNs, GetVersaoLayout()) + tplTag("tpAmb")
           + tplTag("cUF") + tplTag("xServ", QStringLiteral("STATUS")) + QStringLiteral("</consStatServ>");
}

QString TzovNFeTemplateVersaoUF::getRespostaEventoDownloadNFe_Xml() const
{
    return tplKDecl
           + QStringLiteral("<nfeProc xmlns=\"%1\" versao=\"%2\">%s%s</nfeProc>").arg(tplKNs, GetVersaoLayout());
}

QString TzovNFeTemplateVersaoUF::getSignatureInfo_Xml() const
{
    return nfce::modelos::signatureInfo();
}

QString TzovNFeTemplateVersaoUF::getEventoAtorInteressado_Xml() const
{
    return QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\">").arg(tplKNs)
           + infEvento(QStringLiteral("%s"), tplTag("descEvento", QStringLiteral("Ator interessado na NF-e"))
                                                 + tplTag("cOrgaoAutor") + tplTag("tpAutor") + tplTag("verAplic")
                                                 + tplTag("autXML") + tplTag("tpAutorizacao") + QStringLiteral("%s"))
           + QStringLiteral("</evento>");
}

QString TzovNFeTemplateVersaoUF::getEventoComprovanteEntrega_Xml() const
{
    return infEvento(QStringLiteral("%s"), tplTag("descEvento", QStringLiteral("Comprovante de Entrega da NF-e"))
                                               + tplTag("cOrgaoAutor") + tplTag("tpAutor") + tplTag("verAplic")
                                               + tplTag("dhEntrega") + tplTag("nDoc") + tplTag("xNome")
                                               + QStringLiteral("%s%s") + tplTag("hashComprovante")
                                               + tplTag("dhHashComprovante"));
}

QString TzovNFeTemplateVersaoUF::getEventoCancelaComprovanteEntrega_Xml() const
{
    return infEvento(QStringLiteral("%s"),
                     tplTag("descEvento", QStringLiteral("Cancelamento Comprovante de Entrega da NF-e"))
                         + tplTag("cOrgaoAutor") + tplTag("tpAutor") + tplTag("verAplic") + tplTag("nProtEvento"));
}

QString TzovNFeTemplateVersaoUF::getEventoCancelaInsucessoEntrega_Xml() const
{
    return infEvento(QStringLiteral("%s"),
                     tplTag("descEvento", QStringLiteral("Cancelamento Insucesso na Entrega da NF-e"))
                         + tplTag("cOrgaoAutor") + tplTag("verAplic") + tplTag("nProtEvento"));
}

QString TzovNFeTemplateVersaoUF::getConsultaGtin_Soap() const
{
    return tplKDecl
           + QStringLiteral("<soap12:Envelope xmlns:xsi=\"%1\" xmlns:xsd=\"%2\" "
                            "xmlns:soap12=\"%3\"><soap12:Body><ccgConsGTIN xmlns=\"%4\">"
                            "<nfeDadosMsg>%s</nfeDadosMsg></ccgConsGTIN></soap12:Body></soap12:Envelope>")
                 .arg(tplKXsi, tplKXsd, tplKSoapNs, nfce::modelos::wsdl(QStringLiteral("ccgConsGtin")));
}

QString TzovNFeTemplateVersaoUF::getConsultaGtin_Xml() const
{
    return QStringLiteral("<consGTIN xmlns=\"%1\" versao=\"1.00\"><GTIN>%s</GTIN></consGTIN>").arg(tplKNs);
}

QString TzovNFeTemplateVersaoUF::getEventoInsucessoEntrega_Xml() const
{
    return infEvento(QStringLiteral("%s"), tplTag("descEvento", QStringLiteral("Insucesso na Entrega da NF-e"))
                                               + tplTag("cOrgaoAutor") + tplTag("verAplic")
                                               + tplTag("dhTentativaEntrega") + QStringLiteral("%s")
                                               + tplTag("tpMotivo") + QStringLiteral("%s%s%s")
                                               + tplTag("hashTentativaEntrega") + tplTag("dhHashTentativaEntrega"));
}

QString TzovNFeTemplateVersaoUF::getEventoConciliacaoFinanceira_Xml() const
{
    return infEvento(QStringLiteral("%s"),
                     tplTag("descEvento", QStringLiteral("ECONF")) + tplTag("verAplic") + tplTag("detPag"));
}

QString TzovNFeTemplateVersaoUF::getEventoCancelaConciliacaoFinanceira_Xml() const
{
    return infEvento(QStringLiteral("%s"), tplTag("descEvento", QStringLiteral("Cancelamento Conciliação Financeira"))
                                               + tplTag("verAplic") + tplTag("nProtEvento"));
}

// ---- national environment ---------------------------------------------------------------------

QString TzovNFeTemplateVersaoUF_AN::getConsultaDest_Soap() const
{
    return soap50a(QStringLiteral("NfeConsultaDest"), QStringLiteral("1.01"));
}

QString TzovNFeTemplateVersaoUF_AN::getEventoDownloadNFe_Soap() const
{
    return soap50a(QStringLiteral("NfeDownloadNF"), QStringLiteral("1.00"));
}

QString TzovNFeTemplateVersaoUF_AN::getPedidoEnviarNota_Xml() const
{
    if (FVersaoManual == vm50a)
        return TzovNFeTemplateVersaoUF::getPedidoEnviarNota_Xml();
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"4.00\"><idLote>%s</idLote>%s%s</enviNFe>").arg(tplKNs);
}

// ---- loading ----------------------------------------------------------------------------------

namespace {

using T = TzovNFeTemplateVersaoUF;
// In the order LoadTemplate compares them.
const nfce::modelos::Nome<T> kTemplateNames[] = {
    {"assinar_inutilizacao.xml", &T::getAssinarInutilizacao_Xml},
    {"assinar_nota.xml", &T::getAssinarNota_Xml},
    {"assinarevento.xml", &T::getAssinarEvento_Xml},
    {"cabec_consultacadastro.xml", &T::getCabecConsulta_Xml},
    {"cabec_consultanf.xml", &T::getCabecConsulta_Xml},
    {"cabec_enviarnota.xml", &T::getCabecEnviarNota_Xml},
    {"cancxml_dest.xml", &T::getCancXmlDest_Xml},
    {"consulta_dest.soap", &T::getConsultaDest_Soap},
    {"consulta_dfe.soap", &T::getConsultaDFe_Soap},
    {"consulta_distribuicaodfe.xml", &T::getConsultaDistribuicaoDFe_Xml},
    {"consulta_nfdestinadas.xml", &T::getConsultaNFDestinadas_Xml},
    {"envio.soap", &T::getEnvio_Soap},
    {"enviocce.xml", &T::getEnvioEvento_Xml},
    {"envioepec.xml", &T::getEnvioEvento_Xml},
    {"envio_manifestacaodestinatario.xml", &T::getEnvioEvento_Xml},
    {"evento_envio.xml", &T::getEnvioEvento_Xml},
    {"evento_enviocancelar.xml", &T::getEnvioEvento_Xml},
    {"envioxml_dest.xml", &T::getEnvioXmlDest_Xml},
    {"evento_cancelar.xml", &T::getEventoCancelar_Xml},
    {"evento_cancelarpedidoprorrogacao.xml", &T::getEventoCancelarPedidoProrrogacao_Xml},
    {"eventocce.xml", &T::getEventoCCe_Xml},
    {"evento_downloadnfe.soap", &T::getEventoDownloadNFe_Soap},
    {"evento_downloadnfe.xml", &T::getEventoDownloadNFe_Xml},
    {"evento_epec.xml", &T::getEventoEpec_Xml},
    {"evento_manifestacaodestinatariocnpj.xml", &T::getEventoManifestacaoCNPJ_Xml},
    {"evento_manifestacaodestinatariocpf.xml", &T::getEventoManifestacaoCPF_Xml},
    {"evento_pedidoprorrogacao.xml", &T::getEventoPedidoProrrogacao_Xml},
    {"eventoxml_dest.xml", &T::getEventoXmlDest_Xml},
    {"infinut_inutilizarnf.xml", &T::getInfInutInutilizarNf_Xml},
    {"inutxml_dest.xml", &T::getInutXmlDest_Xml},
    {"manxmlevento_dest.xml", &T::getManXmlEventoDest_Xml},
    {"pedido_consultacadastro.soap", &T::getPedidoConsultaCadastro_Soap},
    {"pedido_consultacadastro.xml", &T::getPedidoConsultaCadastro_Xml},
    ZOV_TEMPLATES_PEDIDOS(T),
    {"resposta_eventodownloadnfe.xml", &T::getRespostaEventoDownloadNFe_Xml},
    {"signature_info.xml", &T::getSignatureInfo_Xml},
    {"evento_envioatorinteressado.xml", &T::getEventoAtorInteressado_Xml},
    {"evento_enviocomprovanteentrega.xml", &T::getEventoComprovanteEntrega_Xml},
    {"evento_cancelacomprovanteentrega.xml", &T::getEventoCancelaComprovanteEntrega_Xml},
    {"evento_cancelainsucessoentrega.xml", &T::getEventoCancelaInsucessoEntrega_Xml},
    {"consulta_gtin.soap", &T::getConsultaGtin_Soap},
    {"consulta_gtin.xml", &T::getConsultaGtin_Xml},
    {"evento_insucessoentrega.xml", &T::getEventoInsucessoEntrega_Xml},
    {"evento_conciliacaofinanceira.xml", &T::getEventoConciliacaoFinanceira_Xml},
    {"evento_cancelaconciliacaofinanceira.xml", &T::getEventoCancelaConciliacaoFinanceira_Xml},
};

ZOV_TEMPLATE_CLASS_FOR(TzovNFeTemplateVersaoUF)

} // namespace

QString TzovNFeTemplates::LoadTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNomeTemplate,
                                       const TNFeData *aNFeData)
{
    const std::unique_ptr<TzovNFeTemplateVersaoUF> uf = templateClassFor(aUF);
    uf->FVersaoManual = aVersaoManual;
    uf->FNFeData = aNFeData;
    return nfce::modelos::carregar(*uf, kTemplateNames, aNomeTemplate);
}

QStringList TzovNFeTemplates::NomesTemplates()
{
    return nfce::modelos::nomes(kTemplateNames);
}

} // namespace nfe
