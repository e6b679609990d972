/*
 * Supplies the XML and SOAP texts exchanged with the tax services, looked up by template name.
 * CarregarTemplate() is the way in: for vm50b and vm60 it goes to LoadTemplate(), which picks the
 * class of the state, sets its FVersaoManual and calls the getter the name table gives; for other
 * versions it reads a file. The getters fill the numbered marks (%1, %2) themselves through arg()
 * and leave the "%s" marks open, to be filled by the caller in the order they stand. That order
 * and their number are therefore a contract with the caller. The _AN and _CE classes replace only
 * the texts that differ from the base.
 */
#include <kit/nfce/zovnfcetemplates.h>

#include <kit/nfce/zovnfceexception.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace nfce {

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kSoapNs = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// Without a value the parameter keeps an open "%s" for the caller; with one it is fixed in the
// template. Neither text is escaped, so both must already be valid XML content.
QString param(const QString &name, const QString &value = QStringLiteral("%s"))
{
    return QStringLiteral("<Parametro><Nome>%1</Nome><Valor>%2</Valor></Parametro>").arg(name, value);
}

QString integrador(const QString &declaration, const QString &componente, const QString &parametros)
{
    // arg() binds to the literal alone, so the declaration is put in front untouched. The open
    // slots come out in this order: the identifier, the method name, then those of the parameters.
    // "%s" inside parametros survives because arg() replaces only numbered marks.
    return declaration + QStringLiteral("<Integrador><Identificador><Valor>%s</Valor></Identificador>"
                                        "<Componente Nome=\"%1\"><Metodo Nome=\"%s\"><Parametros>%2</Parametros>"
                                        "</Metodo></Componente></Integrador>")
                             .arg(componente, parametros);
}

// The sample note around the validated parts; its values are test data that satisfy the
// schema of the lot's version.
QString sampleNote(const QString &versao, const QString &middle)
{
    // Only this opening part goes through arg(). The final piece keeps its "%1" because it is
    // joined on afterwards; calling arg() on the whole text would spend that mark on the
    // namespace. The 44 digits of the Id repeat fields of the note (state 35, 2024-05, the
    // issuer's CNPJ, model 65, series 1, number 1, code 12345678, digit 0), so a change to one of
    // those fields needs the same change in the Id.
    return QStringLiteral(
               "<NFe xmlns=\"%1\"><infNFe versao=\"%2\" Id=\"NFe35240512345678000100650010000000011123456780\">"
               "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>1</nNF>"
               "<dhEmi>2024-05-17T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
               "<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
               "<indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide>"
               "<emit><CNPJ>12345678000100</CNPJ><xNome>LOJA DE TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
               "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
               "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>"
               "<dest><CPF>11144477735</CPF><indIEDest>9</indIEDest></dest>")
               .arg(kNs, versao)
        + middle
        + QStringLiteral(
               "<total><ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
               "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>10.00</vProd>"
               "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
               "<vIPIDevol>0.00</vIPIDevol><vPIS>0.17</vPIS><vCOFINS>0.76</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF>"
               "</ICMSTot></total><transp><modFrete>9</modFrete></transp>"
               "<cobr><fat><nFat>1</nFat><vOrig>10.00</vOrig><vDesc>0.00</vDesc><vLiq>10.00</vLiq></fat></cobr>"
               "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>"
               "<infAdic><infCpl>NOTA DE TESTE</infCpl></infAdic></infNFe>")
        + QStringLiteral("%1</NFe>");
}

QString sampleSignature()
{
    // The Reference URI is "#" followed by the Id in sampleNote(), so the two must change
    // together. The text has no "%" marks, which lets it pass through arg() and the caller's
    // formatting unchanged.
    return QStringLiteral(
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
        "<Reference URI=\"#NFe35240512345678000100650010000000011123456780\"><Transforms>"
        "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
        "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue></Reference></SignedInfo>"
        "<SignatureValue>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</X509Certificate></X509Data></KeyInfo>"
        "</Signature>");
}

// Leaves one open slot, between dest and total, where the det items of the note belong.
// getValidaItem_Xml() has an item whose amounts agree with the totals there.
QString validaCabecalho(const QString &versao)
{
    // The note's own "%1" placeholder takes the signature; the items' "%s" stays for the caller.
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"%2\"><idLote>001</idLote><indSinc>0</indSinc>").arg(kNs, versao)
        + sampleNote(versao, QStringLiteral("%s")).arg(sampleSignature()) + QStringLiteral("</enviNFe>");
}

// Here the open slot stands right after the NFe start tag, so the caller's text takes the place of
// the whole infNFe. The signature refers to the Id used by sampleNote(), and a text with another
// Id would leave that reference pointing at nothing.
QString validaItemCabec(const QString &versao)
{
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"%2\"><idLote>001</idLote><indSinc>0</indSinc><NFe xmlns=\"%1\">%s")
               .arg(kNs, versao)
        + sampleSignature() + QStringLiteral("</NFe></enviNFe>");
}

} // namespace

// ---- what both kits share ---------------------------------------------------------------------

namespace modelos {

QString nsNFe()
{
    // A literal of its own rather than kNs: a call made while another unit's static objects are
    // being built does not depend on kNs existing yet.
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

// Builds the namespace of a service: "NFeAutorizacao4" gives the note's namespace plus
// "/wsdl/NFeAutorizacao4". The name goes in as it is, and namespaces are compared by exact text,
// so its case matters.
QString wsdl(const QString &servico)
{
    return kNs + QStringLiteral("/wsdl/") + servico;
}

// Envelope with a nfeCabecMsg header. It leaves two slots, first the cUF of the header and then
// the content of the body element. corpo names that element and prefixo the envelope's namespace
// prefix, which is both declared and used through the same %1.
QString envelopeCabecalho(const QString &declaracao, const QString &servico, const QString &versaoDados,
                          const QString &corpo, const QString &prefixo)
{
    // All seven values go into one arg() call, which replaces them in a single pass; chained calls
    // would search the values already inserted for marks too.
    return declaracao
           + QStringLiteral(
                 "<%1:Envelope xmlns:xsi=\"%2\" xmlns:xsd=\"%3\" xmlns:%1=\"%4\"><%1:Header><nfeCabecMsg xmlns=\"%5\">"
                 "<cUF>%s</cUF><versaoDados>%6</versaoDados></nfeCabecMsg></%1:Header><%1:Body><%7 xmlns=\"%5\">%s</%7>"
                 "</%1:Body></%1:Envelope>")
                 .arg(prefixo, kXsi, kXsd, kSoapNs, modelos::wsdl(servico), versaoDados, corpo);
}

// Two slots side by side: the first for the content to be signed, the second where sampleNote()
// has its signature.
QString assinarNota()
{
    return QStringLiteral("<NFe xmlns=\"%1\">%s%s</NFe>").arg(kNs);
}

QString assinarEvento()
{
    // The event layout has its own version, 1.00, which does not follow the note's
    // GetVersaoLayout().
    return QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\">%s%s</evento>").arg(kNs);
}

// Has one slot, the Reference URI, which must be "#" and the Id of the signed element. The digest,
// signature value and certificate elements are empty and carry no mark, so formatting the text
// does not fill them.
QString signatureInfo()
{
    // The enveloped-signature transform takes the Signature element itself out of what is
    // digested. Without it the digest would cover the very element that holds it and could not
    // match.
    return QStringLiteral(
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
        "<Reference URI=\"%s\"><Transforms>"
        "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue></DigestValue></Reference>"
        "</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate></X509Certificate></"
        "X509Data>"
        "</KeyInfo></Signature>");
}

} // namespace modelos

// ---- base class -------------------------------------------------------------------------------

QString TzovNFCeTemplateVersaoUF::GetVersaoLayout() const
{
    // Anything other than vm60 gets 3.10. FVersaoManual has to be set before a getter runs, as
    // LoadTemplate() does.
    return FVersaoManual == vm60 ? QStringLiteral("4.00") : QStringLiteral("3.10");
}

// Envelope with an empty header, so it has a single slot, the content of the body element. With
// "nfe", "NFeAutorizacao4" and "nfeDadosMsgZip" the body holds nfe:nfeDadosMsgZip, the prefix nfe
// being bound to that service's namespace.
QString TzovNFCeTemplateVersaoUF::soapForm4(const QString &prefix, const QString &service, const QString &body)
{
    return QStringLiteral("<soap:Envelope xmlns:soap=\"%1\" xmlns:%2=\"%3\"><soap:Header/><soap:Body><%2:%4>%s</%2:%4>"
                          "</soap:Body></soap:Envelope>")
        .arg(kSoapNs, prefix, modelos::wsdl(service), body);
}

// The older form has two slots, the cUF and then the body content, against one in soapForm4(). A
// getter that switches between them by version therefore changes how many values its caller must
// supply.
QString TzovNFCeTemplateVersaoUF::soapForm2(const QString &service, const QString &versaoDados, const QString &body,
                                             const QString &envelopePrefix)
{
    return modelos::envelopeCabecalho(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), service,
                                      versaoDados, body, envelopePrefix);
}

QString TzovNFCeTemplateVersaoUF::getAssinarInutilizacao_Xml() const
{
    // The root is built with the layout version of the note; the two slots are adjacent, so the
    // order of the caller's values is the order of the elements.
    return QStringLiteral("<?xml version=\"1.0\"?><inutNFe xmlns=\"%1\" versao=\"%2\">%s%s</inutNFe>").arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getAssinarNota_Xml() const
{
    return modelos::assinarNota();
}

QString TzovNFCeTemplateVersaoUF::getAssinarEvento_Xml() const
{
    return modelos::assinarEvento();
}

QString TzovNFCeTemplateVersaoUF::getCabecConsultaNf_Xml() const
{
    // %2 stands twice, so the attribute and the versaoDados element cannot differ. The text has no
    // open slot.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecMsg xmlns=\"%1\" versao=\"%2\"><versaoDados>%2</versaoDados></cabecMsg>")
        .arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getCancXmlEventoDest_Xml() const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><procEventoNFe xmlns=\"%1\" versao=\"1.00\">%s%s</procEventoNFe>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF::getEnvio_Soap() const
{
    // Event messages are declared as 1.00 in the header even under vm50b, where the note's own
    // services below say 3.10.
    return FVersaoManual == vm50b ? soapForm2(QStringLiteral("RecepcaoEvento"), QStringLiteral("1.00"))
                                  : soapForm4(QStringLiteral("nfer"), QStringLiteral("NFeRecepcaoEvento4"));
}

QString TzovNFCeTemplateVersaoUF::getEnvioXmlDest_Xml() const
{
    // The marks are matched by number, not by position: %2 comes first in the text, yet kNs is
    // still the first argument. The first slot takes the signed note, the second the content of
    // protNFe.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"%2\" xmlns=\"%1\">%s"
                          "<protNFe xmlns=\"%1\" versao=\"%2\">%s</protNFe></nfeProc>")
        .arg(kNs, GetVersaoLayout());
}

// Ten slots, from the Id to the xJust. infEvento has no namespace of its own and relies on the
// element around it, such as the evento of modelos::assinarEvento(), to give it one.
QString TzovNFCeTemplateVersaoUF::getEventoCancelar_Xml() const
{
    return QStringLiteral("<infEvento Id=\"%s\"><cOrgao>%s</cOrgao><tpAmb>%s</tpAmb><CNPJ>%s</CNPJ><chNFe>%s</chNFe>"
                          "<dhEvento>%s</dhEvento><tpEvento>%s</tpEvento><nSeqEvento>%s</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>%s</nProt><xJust>%s</xJust>"
                          "</detEvento></infEvento>");
}

// The first eight slots are those of getEventoCancelar_Xml(), in the same order. Six follow
// instead of two: the author's cOrgaoAutor, tpAutor and verAplic come before nProt and xJust, and
// chNFeRef, the key of the substitute note, closes the list.
QString TzovNFCeTemplateVersaoUF::getEventoCancelarSubstituicao_Xml() const
{
    return QStringLiteral("<infEvento Id=\"%s\"><cOrgao>%s</cOrgao><tpAmb>%s</tpAmb><CNPJ>%s</CNPJ><chNFe>%s</chNFe>"
                          "<dhEvento>%s</dhEvento><tpEvento>%s</tpEvento><nSeqEvento>%s</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Cancelamento por substituicao</descEvento>"
                          "<cOrgaoAutor>%s</cOrgaoAutor><tpAutor>%s</tpAutor><verAplic>%s</verAplic><nProt>%s</nProt>"
                          "<xJust>%s</xJust><chNFeRef>%s</chNFeRef></detEvento></infEvento>");
}

QString TzovNFCeTemplateVersaoUF::getEventoEnvio_Xml() const
{
    // The second slot takes whole evento elements, tags included. The same text serves two names
    // in the table, evento_envio.xml and evento_enviocancelar.xml, so a change here reaches both.
    return QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>%s</idLote>%s</envEvento>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF::getEventoDest_Xml() const
{
    // The qualified name calls the base version directly: an override of
    // getCancXmlEventoDest_Xml() in a state class would not change this text.
    return TzovNFCeTemplateVersaoUF::getCancXmlEventoDest_Xml();
}

// Ten slots, among them the first and last number of the range in nNFIni and nNFFin. Like the
// events, infInut takes its namespace from its parent, the inutNFe of
// getAssinarInutilizacao_Xml().
QString TzovNFCeTemplateVersaoUF::getInfInutInutilizarNf_Xml() const
{
    return QStringLiteral("<infInut Id=\"%s\"><tpAmb>%s</tpAmb><xServ>INUTILIZAR</xServ><cUF>%s</cUF><ano>%s</ano>"
                          "<CNPJ>%s</CNPJ><mod>%s</mod><serie>%s</serie><nNFIni>%s</nNFIni><nNFFin>%s</nNFFin>"
                          "<xJust>%s</xJust></infInut>");
}

QString TzovNFCeTemplateVersaoUF::getInutXmlDest_Xml() const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe xmlns=\"%1\" versao=\"%2\">%s%s</ProcInutNFe>")
        .arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getPedidoConsultaNf_Soap() const
{
    // The version chooses more than the envelope: the service has another name in each form, and
    // the name is part of the namespace.
    return FVersaoManual == vm50b ? soapForm2(QStringLiteral("NfeConsulta2"), QStringLiteral("3.10"))
                                  : soapForm4(QStringLiteral("nfec"), QStringLiteral("NFeConsultaProtocolo4"));
}

QString TzovNFCeTemplateVersaoUF::getPedidoConsultaNf_Xml() const
{
    // tpAmb comes before the key; both are plain text slots, so swapped values would still give
    // well-formed XML.
    return QStringLiteral("<consSitNFe xmlns=\"%1\" versao=\"%2\"><tpAmb>%s</tpAmb><xServ>CONSULTAR</xServ><chNFe>%s</chNFe></consSitNFe>")
        .arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getPedidoConsultaRecibo_Soap() const
{
    return FVersaoManual == vm50b ? soapForm2(QStringLiteral("NfeRetAutorizacao"), QStringLiteral("3.10"))
                                  : soapForm4(QStringLiteral("nfer"), QStringLiteral("NFeRetAutorizacao4"));
}

QString TzovNFCeTemplateVersaoUF::getPedidoConsultaRecibo_Xml() const
{
    // nRec is the receipt number of a lot sent earlier, so this request only makes sense after
    // that answer has come.
    return QStringLiteral("<consReciNFe xmlns=\"%1\" versao=\"%2\"><tpAmb>%s</tpAmb><nRec>%s</nRec></consReciNFe>").arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getPedidoEnviarNfe_Soap() const
{
    return FVersaoManual == vm50b ? soapForm2(QStringLiteral("NfeAutorizacao"), QStringLiteral("3.10"))
                                  : soapForm4(QStringLiteral("nfe"), QStringLiteral("NFeAutorizacao4"));
}

// Same services as getPedidoEnviarNfe_Soap(); only the body element differs, nfeDadosMsgZip, which
// tells the service that the content is compressed.
QString TzovNFCeTemplateVersaoUF::getPedidoEnviarNfeZip_Soap() const
{
    return FVersaoManual == vm50b ? soapForm2(QStringLiteral("NfeAutorizacao"), QStringLiteral("3.10"), QStringLiteral("nfeDadosMsgZip"))
                                  : soapForm4(QStringLiteral("nfe"), QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeDadosMsgZip"));
}

QString TzovNFCeTemplateVersaoUF::getPedidoEnviarNota_Xml() const
{
    // Three slots: the lot number and two adjacent ones for what the lot holds. indSinc is fixed
    // at 0 and cannot be chosen by the caller.
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"%2\"><idLote>%s</idLote><indSinc>0</indSinc>%s%s</enviNFe>")
        .arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getPedidoInutilizarNf_Soap() const
{
    return FVersaoManual == vm50b ? soapForm2(QStringLiteral("NfeInutilizacao2"), QStringLiteral("3.10"))
                                  : soapForm4(QStringLiteral("nfe"), QStringLiteral("NFeInutilizacao4"));
}

QString TzovNFCeTemplateVersaoUF::getPedidoInutilizarNf_Xml() const
{
    // A lone slot: the caller's text becomes the whole request. It must bring its own root
    // element, which getPedidoStatus_Xml(), for one, supplies itself.
    return QStringLiteral("%s");
}

QString TzovNFCeTemplateVersaoUF::getPedidoStatus_Soap() const
{
    // The vm50b form names the body element only to reach the last parameter: this service gets
    // its envelope under the prefix SOAP-ENV.
    return FVersaoManual == vm50b
        ? soapForm2(QStringLiteral("NfeStatusServico2"), QStringLiteral("3.10"), QStringLiteral("nfeDadosMsg"), QStringLiteral("SOAP-ENV"))
        : soapForm4(QStringLiteral("nfes"), QStringLiteral("NFeStatusServico4"));
}

// The slots are tpAmb and then cUF. Under vm50b the envelope has a cUF slot too, so the state's
// code is supplied twice, once for each template.
QString TzovNFCeTemplateVersaoUF::getPedidoStatus_Xml() const
{
    return QStringLiteral("<consStatServ xmlns=\"%1\" versao=\"%2\"><tpAmb>%s</tpAmb><cUF>%s</cUF><xServ>STATUS</xServ></consStatServ>")
        .arg(kNs, GetVersaoLayout());
}

QString TzovNFCeTemplateVersaoUF::getSignatureInfo_Xml() const
{
    return modelos::signatureInfo();
}

QString TzovNFCeTemplateVersaoUF::getQrCode_Xml() const
{
    // Inside CDATA the "&" between the parameters of an address needs no escaping. The text must
    // not contain "]]>", which would close the section early.
    return QStringLiteral("<qrCode><![CDATA[%s]]></qrCode>");
}

QString TzovNFCeTemplateVersaoUF::getValidaCabecalho_Xml() const
{
    // Fixed at 4.00 and independent of FVersaoManual, because the sample note is written for that
    // layout.
    return validaCabecalho(QStringLiteral("4.00"));
}

QString TzovNFCeTemplateVersaoUF::getValidaItem_Xml() const
{
    return QStringLiteral(
        "<det nItem=\"1\"><prod><cProd>0001</cProd><cEAN>SEM GTIN</cEAN><xProd>CAMISETA DE ALGODAO</xProd><NCM>61091000</NCM>"
        "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd>"
        "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod>"
        "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS>"
        "<vICMS>1.80</vICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS>"
        "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS>"
        "</COFINSAliq></COFINS></imposto></det>");
}

QString TzovNFCeTemplateVersaoUF::getValidaItemCabec_Xml() const
{
    // Must name the same version as getValidaCabecalho_Xml(), since both wrap parts of the same
    // sample note.
    return validaItemCabec(QStringLiteral("4.00"));
}

QString TzovNFCeTemplateVersaoUF::getEnvioEpec_Xml() const
{
    return QStringLiteral("<envEvento versao=\"1.00\" xmlns=\"%1\"><idLote>%s</idLote>%s</envEvento>").arg(kNs);
}

// Thirteen slots. Two of them stand bare between elements, after tpAmb and after IE, and take
// complete elements with their tags, whereas the others take only a value. The event type,
// sequence and author type are constants. The closing Signature is empty and the root declares no
// namespace, so it depends on the envEvento of getEnvioEpec_Xml() for it.
QString TzovNFCeTemplateVersaoUF::getEventoEpec_Xml() const
{
    return QStringLiteral("<evento versao=\"1.00\"><infEvento Id=\"%s\"><cOrgao>%s</cOrgao><tpAmb>%s</tpAmb>%s<chNFe>%s</chNFe>"
                          "<dhEvento>%s</dhEvento><tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>EPEC</descEvento><cOrgaoAutor>%s</cOrgaoAutor><tpAutor>1</tpAutor>"
                          "<verAplic>1</verAplic><dhEmi>%s</dhEmi><tpNF>%s</tpNF><IE>%s</IE>%s<vNF>%s</vNF><vICMS>%s</vICMS>"
                          "</detEvento></infEvento><Signature></Signature></evento>");
}

// The same form for every version, with the cUF and the body content as its slots. Unlike
// getEnvio_Soap(), it never switches to the envelope without a header.
QString TzovNFCeTemplateVersaoUF::getPedidoEnviaEpec_Soap() const
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"%1\" xmlns:xsd=\"%2\" "
               "xmlns:xsi=\"%3\"><soap12:Header><nfeCabecMsg xmlns=\"%4\"><cUF>%s</cUF><versaoDados>1.00</versaoDados>"
               "</nfeCabecMsg></soap12:Header><soap12:Body><nfeDadosMsg xmlns=\"%4\">%s</nfeDadosMsg></soap12:Body>"
               "</soap12:Envelope>")
        .arg(kSoapNs, kXsd, kXsi, modelos::wsdl(QStringLiteral("RecepcaoEvento")));
}

// Ten slots. The one after tpAmb takes a whole element, tags included, and the one in detPag takes
// the child elements of the payment, so neither accepts a bare value.
QString TzovNFCeTemplateVersaoUF::getEventoConciliacaoFinanceira_Xml() const
{
    return QStringLiteral("<infEvento Id=\"%s\"><cOrgao>%s</cOrgao><tpAmb>%s</tpAmb>%s<chNFe>%s</chNFe><dhEvento>%s</dhEvento>"
                          "<tpEvento>%s</tpEvento><nSeqEvento>%s</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>ECONF</descEvento><verAplic>%s</verAplic>"
                          "<detPag>%s</detPag></detEvento></infEvento>");
}

QString TzovNFCeTemplateVersaoUF::getEventoCancelaConciliacaoFinanceira_Xml() const
{
    // The first nine slots match getEventoConciliacaoFinanceira_Xml(); the last is the protocol of
    // the event being cancelled. descEvento has accented letters, so this source must be read as
    // UTF-8 by the compiler for the text to come out right.
    return QStringLiteral("<infEvento Id=\"%s\"><cOrgao>%s</cOrgao><tpAmb>%s</tpAmb>%s<chNFe>%s</chNFe><dhEvento>%s</dhEvento>"
                          "<tpEvento>%s</tpEvento><nSeqEvento>%s</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Cancelamento Conciliação Financeira</descEvento>"
                          "<verAplic>%s</verAplic><nProtEvento>%s</nProtEvento></detEvento></infEvento>");
}

// Nine slots: the identifier, the method name and seven parameters. Their order in the text is the
// order of the param() calls, so moving one shifts the caller's values.
QString TzovNFCeTemplateVersaoUF::getEnvioNfceMfe_Xml() const
{
    return integrador(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("NFCE"),
                      param(QStringLiteral("numeroSessao")) + param(QStringLiteral("versaoDados")) + param(QStringLiteral("cUF"))
                          + param(QStringLiteral("dados")) + param(QStringLiteral("NumeroNFCe"))
                          + param(QStringLiteral("DataHoraNFCeGerado")) + param(QStringLiteral("ValorNFCe")));
}

// Five slots, not six: cUF is fixed at 23, the code of Ceará, and takes no value from the caller.
QString TzovNFCeTemplateVersaoUF::getEnvioNfceSemChaveMfe_Xml() const
{
    return integrador(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("NFCE"),
                      param(QStringLiteral("numeroSessao")) + param(QStringLiteral("versaoDados"))
                          + param(QStringLiteral("cUF"), QStringLiteral("23")) + param(QStringLiteral("dados")));
}

QString TzovNFCeTemplateVersaoUF::getEventoCancelarMfe_Xml() const
{
    // The template changes shape with the version: outside vm50b it is the sending text with nine
    // slots, under vm50b its own text with five. The caller has to follow the same test when it
    // supplies the values.
    if (FVersaoManual != vm50b)
        return getEnvioNfceMfe_Xml();
    // The cancellation XML goes in as character data, so its tags are not read as part of the
    // Integrador message.
    return integrador(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("NFCE-NFE"),
                      param(QStringLiteral("uf")) + param(QStringLiteral("numLote"))
                          + param(QStringLiteral("xmlNfceCancelamento"), QStringLiteral("<![CDATA[%s]]>")));
}

QString TzovNFCeTemplateVersaoUF::getHNfeStatusServico2Soap12_Xml() const
{
    // Stands in for param() because each Valor here is preceded by a comment element. The
    // parameters also come in another order, with dados first, so the values for
    // getEnvioNfceSemChaveMfe_Xml() cannot be reused as they are.
    const auto commented = [](const QString &name) {
        return QStringLiteral("<Parametro><Nome>%1</Nome><!--string--><Valor>%s</Valor></Parametro>").arg(name);
    };
    return integrador(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>"), QStringLiteral("NFCE"),
                      commented(QStringLiteral("dados")) + commented(QStringLiteral("numeroSessao"))
                          + commented(QStringLiteral("versaoDados")) + commented(QStringLiteral("cUF")));
}

QString TzovNFCeTemplateVersaoUF::getPedidoCancelaMfeIntegrador_Soap() const
{
    // Always the form with one slot, even under vm50b, where getEnvio_Soap() has two.
    return soapForm4(QStringLiteral("nfer"), QStringLiteral("NFeRecepcaoEvento4"));
}

QString TzovNFCeTemplateVersaoUF::getPedidoEnviarNfeIntegrador_Soap() const
{
    return soapForm4(QStringLiteral("nfe"), QStringLiteral("NFeAutorizacao4"));
}

QString TzovNFCeTemplateVersaoUF::getConsultaGtin_Xml() const
{
    // The GTIN query has a layout version of its own, so 1.00 stays whatever the version of the
    // note.
    return QStringLiteral("<consGTIN xmlns=\"%1\" versao=\"1.00\"><GTIN>%s</GTIN></consGTIN>").arg(kNs);
}

// No header and so no cUF: the single slot is the query. The namespace ends in "ccgConsGtin" while
// the element is "ccgConsGTIN"; XML compares both by case, so the two spellings must not be made
// equal.
QString TzovNFCeTemplateVersaoUF::getConsultaGtin_Soap() const
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:xsi=\"%1\" xmlns:xsd=\"%2\" "
               "xmlns:soap12=\"%3\"><soap12:Body><ccgConsGTIN xmlns=\"%4\"><nfeDadosMsg>%s</nfeDadosMsg></ccgConsGTIN>"
               "</soap12:Body></soap12:Envelope>")
        .arg(kXsi, kXsd, kSoapNs, modelos::wsdl(QStringLiteral("ccgConsGtin")));
}

QString TzovNFCeTemplateVersaoUF::getMenuFiscal_Xml() const
{
    // Five slots are attribute values and need quotes, "&" and "<" escaped by the caller; the
    // sixth, in CDATA, does not. The namespace is the one of Santa Catarina's tax office, not kNs.
    return QStringLiteral("<menuFiscal xmlns=\"http://www.sef.sc.gov.br/nfce/menufiscal\"><arquivo nroArquivo=\"%s\" data=\"%s\" "
                          "hora=\"%s\" arqBD=\"%s\" arqSist=\"%s\"><![CDATA[%s]]></arquivo></menuFiscal>");
}

// ---- national environment ---------------------------------------------------------------------

QString TzovNFCeTemplateVersaoUF_AN::getAssinarInutilizacao_Xml() const
{
    // The national texts write 2.00 out instead of calling GetVersaoLayout(), so they stay the
    // same under vm50b and vm60.
    return QStringLiteral("<?xml version=\"1.0\"?><inutNFe xmlns=\"%1\" versao=\"2.00\">%s%s</inutNFe>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF_AN::getEnvioXmlDest_Xml() const
{
    // Same slots as the base text; only the version differs, in both places where it stands.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"2.00\" xmlns=\"%1\">%s"
                          "<protNFe xmlns=\"%1\" versao=\"2.00\">%s</protNFe></nfeProc>")
        .arg(kNs);
}

QString TzovNFCeTemplateVersaoUF_AN::getPedidoConsultaNf_Xml() const
{
    // This query is 2.01, not the 2.00 of its neighbours, so the versions here cannot be drawn
    // into one constant.
    return QStringLiteral("<consSitNFe xmlns=\"%1\" versao=\"2.01\"><tpAmb>%s</tpAmb><xServ>CONSULTAR</xServ><chNFe>%s</chNFe></consSitNFe>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF_AN::getPedidoConsultaRecibo_Soap() const
{
    // Only vm60 shares the base envelope. Any other version gets the older service, so the vm50b
    // branch of the base is never reached from here.
    return FVersaoManual == vm60 ? TzovNFCeTemplateVersaoUF::getPedidoConsultaRecibo_Soap()
                                 : soapForm2(QStringLiteral("NfeRetRecepcao2"), QStringLiteral("2.00"));
}

QString TzovNFCeTemplateVersaoUF_AN::getPedidoConsultaRecibo_Xml() const
{
    return QStringLiteral("<consReciNFe xmlns=\"%1\" versao=\"2.00\"><tpAmb>%s</tpAmb><nRec>%s</nRec></consReciNFe>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF_AN::getPedidoEnviarNfe_Soap() const
{
    // The envelope follows the version but the lot of getPedidoEnviarNota_Xml() does not: under
    // vm60 a 2.00 lot travels in the newer envelope.
    return FVersaoManual == vm60 ? TzovNFCeTemplateVersaoUF::getPedidoEnviarNfe_Soap()
                                 : soapForm2(QStringLiteral("NfeRecepcao2"), QStringLiteral("2.00"));
}

QString TzovNFCeTemplateVersaoUF_AN::getPedidoEnviarNota_Xml() const
{
    // Unlike the base text it has no indSinc element; the three slots and their order are the
    // same, so callers need not tell the two apart.
    return QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"2.00\"><idLote>%s</idLote>%s%s</enviNFe>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF_AN::getPedidoStatus_Xml() const
{
    return QStringLiteral("<consStatServ xmlns=\"%1\" versao=\"2.00\"><tpAmb>%s</tpAmb><cUF>%s</cUF><xServ>STATUS</xServ></consStatServ>").arg(kNs);
}

QString TzovNFCeTemplateVersaoUF_AN::getValidaCabecalho_Xml() const
{
    // The sample note is the same as the base's apart from the version in enviNFe and infNFe.
    return validaCabecalho(QStringLiteral("2.00"));
}

QString TzovNFCeTemplateVersaoUF_AN::getValidaItemCabec_Xml() const
{
    return validaItemCabec(QStringLiteral("2.00"));
}

// ---- Ceará --------------------------------------------------------------------------------------

QString TzovNFCeTemplateVersaoUF_CE::getEnvio_Soap() const
{
    // Ceará differs only under vm50b; from the newer envelope on it shares the base text.
    if (FVersaoManual != vm50b)
        return TzovNFCeTemplateVersaoUF::getEnvio_Soap();
    const QString service = modelos::wsdl(QStringLiteral("RecepcaoEvento"));
    // Keeps the slots of the base's vm50b form, cUF and then body, so the caller's values fit
    // both. The differences are the prefix soap12, the shorter declaration and the absence of the
    // xsi and xsd namespaces.
    return QStringLiteral("<?xml version=\"1.0\"?><soap12:Envelope xmlns:soap12=\"%1\"><soap12:Header><nfeCabecMsg xmlns=\"%2\">"
                          "<cUF>%s</cUF><versaoDados>1.00</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body>"
                          "<nfeDadosMsg xmlns=\"%2\">%s</nfeDadosMsg></soap12:Body></soap12:Envelope>")
        .arg(kSoapNs, service);
}

QString TzovNFCeTemplateVersaoUF_CE::getPedidoConsultaRecibo_Soap() const
{
    if (FVersaoManual != vm50b)
        return TzovNFCeTemplateVersaoUF::getPedidoConsultaRecibo_Soap();
    // Every header and body element carries the prefix rec, because the namespace is bound to it
    // and not set as the default. versaoDados comes before cUF here, but as it is a constant the
    // slots are still cUF and then body.
    return QStringLiteral("<soap:Envelope xmlns:soap=\"%1\" xmlns:rec=\"%2\"><soap:Header><rec:nfeCabecMsg>"
                          "<rec:versaoDados>3.10</rec:versaoDados><rec:cUF>%s</rec:cUF></rec:nfeCabecMsg></soap:Header>"
                          "<soap:Body><rec:nfeDadosMsg>%s</rec:nfeDadosMsg></soap:Body></soap:Envelope>")
        .arg(kSoapNs, modelos::wsdl(QStringLiteral("RecepcaoEvento")));
}

// ---- loading ----------------------------------------------------------------------------------

namespace {

using T = TzovNFCeTemplateVersaoUF;
// In the order LoadTemplate compares them.
const modelos::Nome<T> kTemplateNames[] = {
    {"assinar_inutilizacao.xml", &T::getAssinarInutilizacao_Xml},
    {"assinar_nota.xml", &T::getAssinarNota_Xml},
    {"assinarevento.xml", &T::getAssinarEvento_Xml},
    {"cabec_consultanf.xml", &T::getCabecConsultaNf_Xml},
    {"cancxmlevento_dest.xml", &T::getCancXmlEventoDest_Xml},
    {"envio.soap", &T::getEnvio_Soap},
    {"envioxml_dest.xml", &T::getEnvioXmlDest_Xml},
    {"evento_envio.xml", &T::getEventoEnvio_Xml},
    {"evento_cancelar.xml", &T::getEventoCancelar_Xml},
    {"evento_cancelar_substituicao.xml", &T::getEventoCancelarSubstituicao_Xml},
    {"evento_enviocancelar.xml", &T::getEventoEnvio_Xml},
    {"evento_conciliacaofinanceira.xml", &T::getEventoConciliacaoFinanceira_Xml},
    {"evento_cancelaconciliacaofinanceira.xml", &T::getEventoCancelaConciliacaoFinanceira_Xml},
    {"evento_dest.xml", &T::getEventoDest_Xml},
    {"infinut_inutilizarnf.xml", &T::getInfInutInutilizarNf_Xml},
    {"inutxml_dest.xml", &T::getInutXmlDest_Xml},
    ZOV_TEMPLATES_PEDIDOS(T),
    {"signature_info.xml", &T::getSignatureInfo_Xml},
    {"qrcode.xml", &T::getQrCode_Xml},
    {"valida_cabecalho.xml", &T::getValidaCabecalho_Xml},
    {"valida_item.xml", &T::getValidaItem_Xml},
    {"valida_itemcabec.xml", &T::getValidaItemCabec_Xml},
    {"envio_epec.xml", &T::getEnvioEpec_Xml},
    {"pedido_envia_epec.soap", &T::getPedidoEnviaEpec_Soap},
    {"evento_epec.xml", &T::getEventoEpec_Xml},
    {"envio_nfce_mfe.xml", &T::getEnvioNfceMfe_Xml},
    {"evento_cancelar_mfe.xml", &T::getEventoCancelarMfe_Xml},
    {"pedido_enviarnfe_integrador.soap", &T::getPedidoEnviarNfeIntegrador_Soap},
    {"pedido_cancelamfe_integrador.soap", &T::getPedidoCancelaMfeIntegrador_Soap},
    {"envio_nfce_sem_chave_mfe.xml", &T::getEnvioNfceSemChaveMfe_Xml},
    {"hnfestatusservico2soap12.xml", &T::getHNfeStatusServico2Soap12_Xml},
    {"consulta_gtin.soap", &T::getConsultaGtin_Soap},
    {"consulta_gtin.xml", &T::getConsultaGtin_Xml},
    {"menufiscal.xml", &T::getMenuFiscal_Xml},
};

ZOV_TEMPLATE_CLASS_FOR(TzovNFCeTemplateVersaoUF)

} // namespace

QString TzovNFCeTemplates::LoadTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNomeTemplate)
{
    // The object lives only for this call; the text is returned by value, so nothing refers to it
    // afterwards.
    const std::unique_ptr<TzovNFCeTemplateVersaoUF> uf = templateClassFor(aUF);
    // Has to come before carregar(): the getters read FVersaoManual to choose the layout and the
    // envelope.
    uf->FVersaoManual = aVersaoManual;
    return modelos::carregar(*uf, kTemplateNames, aNomeTemplate);
}

QStringList TzovNFCeTemplates::NomesTemplates()
{
    // Read from the same table LoadTemplate() searches, so a template added there is both listed
    // and loadable.
    return modelos::nomes(kTemplateNames);
}

QString TzovNFCeTemplates::CarregarTemplate(TVersaoManual aVersaoManual, const QString &aUF, const QString &aNomeTemplate,
                                             const QString &aDiretorioTemplates, const QString &aPathLog)
{
    // Only these two versions have their texts in the code. For them the template folder is not
    // consulted, so a file placed there has no effect.
    if (aVersaoManual == vm50b || aVersaoManual == vm60)
        return LoadTemplate(aVersaoManual, aUF, aNomeTemplate);
    // The name is first tried as a path of its own, then under the folder of the state: with the
    // folder "/t", "SP" and "envio.soap" the second try is "/t/SP/envio.soap".
    QString file = TzovVerUdidu::ExpandPath(aNomeTemplate);
    if (!QFileInfo(file).isFile()) {
        const QString folder = TzovVerUdidu::ExpandPath(aDiretorioTemplates);
        file = QDir(QDir(folder).filePath(aUF)).filePath(aNomeTemplate);
    }
    // Tests again because file may have been replaced above. isFile() is also false for a
    // directory, so one with the template's name raises here instead of being read.
    if (!QFileInfo(file).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(QStringLiteral("Arquivo de template não encontrado: %s"), {file}, aPathLog);
    return TzovVerUdidu::LoadFromFile(file);
}

} // namespace nfce
