// The shop's NF-e for the kit's tests: the key of a note number (series 1, May 2024, SP, issuer
// 11222333000181), an unsigned note the authority's schema takes once signed, the shop's
// certificate and folders under a test folder, the component pointed at the authority's
// stand-in, and the checks of a signature and a schema.
#pragma once

#include <kit/nfe/zovnfe.h>
#include <platform/certificados/certificatestore.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <tests/support/sefazstub.h>
#include <tests/support/testcertificates.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>

#include <functional>

namespace nfenotateste {

// The shop's note number nNF (series 1, May 2024, SP, issuer 11222333000181) and its key.
inline QString chave(int nNF)
{
    const QString base = QStringLiteral("35240511222333000181550010")
                         + QStringLiteral("%1").arg(nNF, 8, 10, QLatin1Char('0')) + QStringLiteral("1")
                         + QStringLiteral("%1").arg(nNF, 8, 10, QLatin1Char('0'));
    int soma = 0, peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return base + QString::number(dv >= 10 ? 0 : dv);
}

// An unsigned note the authority's schema takes once signed; an "º" in the product and the
// technical responsible without CSRT.
inline QString nota(int nNF, bool respTec = true, const QString &id = {})
{
    const QString k = chave(nNF);
    return QStringLiteral(
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"%1\" versao=\"4.00\"><ide><cUF>35</cUF>"
               "<cNF>%2</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>%3</nNF>"
               "<dhEmi>2024-05-02T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
               "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%4</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
               "<indPres>1</indPres><procEmi>0</procEmi><verProc>PDV "
               "1.0</verProc></ide><emit><CNPJ>11222333000181</CNPJ>"
               "<xNome>LOJA DE ROUPAS LTDA</xNome><enderEmit><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro>"
               "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>"
               "<xPais>BRASIL</xPais></enderEmit><IE>111222333444</IE><CRT>3</CRT></emit><det nItem=\"1\"><prod>"
               "<cProd>CAMISA</cProd><cEAN>SEM GTIN</cEAN><xProd>CAMISA Nº "
               "2</xProd><NCM>61051000</NCM><CFOP>5102</CFOP>"
               "<uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM "
               "GTIN</cEANTrib>"
               "<uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto><ICMS>"
               "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS><vICMS>1.80</"
               "vICMS>"
               "</ICMS00></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></"
               "COFINS>"
               "</imposto></det><total><ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vICMSDeson>0.00</vICMSDeson>"
               "<vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
               "<vProd>10.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
               "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</"
               "vOutro>"
               "<vNF>10.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag>"
               "<vPag>10.00</vPag></detPag></pag>%5</infNFe></NFe>")
        .arg(id.isEmpty() ? QStringLiteral("NFe") + k : id, k.mid(35, 8), QString::number(nNF), k.right(1),
             respTec ? QStringLiteral("<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE</xContato>"
                                      "<email>suporte@loja.com.br</email><fone>11999999999</fone></infRespTec>")
                     : QString());
}

inline const QString senha = QStringLiteral("senha-loja");
inline const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The program's folders under `pasta`, the shop's certificate "LOJA" and the schema folders;
// an error's text, empty when all is ready.
inline QString preparaLoja(const QString &pasta)
{
    qputenv("PDV_DATA_ROOT", (pasta + QStringLiteral("/data")).toUtf8());
    qputenv("PDV_USER_ROOT", (pasta + QStringLiteral("/user")).toUtf8());
    qputenv("PDV_PROGRAM_ROOT", (pasta + QStringLiteral("/programa")).toUtf8());
    QDir().mkpath(pasta + QStringLiteral("/programa"));
    QDir().mkpath(CertificateStore::defaultFolder());
    QString erro;
    if (!TestSupport::makePkcs12(CertificateStore::defaultFolder(), QStringLiteral("LOJA"),
                                 QStringLiteral("LOJA DE ROUPAS LTDA:11222333000181"), senha, &erro))
        return erro;
    return SefazStub::montaEsquemas(pasta + QStringLiteral("/Esquemas")) ? QString()
                                                                         : QStringLiteral("esquemas não montados");
}

// The component of the shop in `uf`, its folders under `pasta`, posting to the stand-in.
inline void configura(nfe::TzovNFe &c, const SefazStub &sefaz, const QString &pasta,
                      const QString &uf = QStringLiteral("SP"), const QStringList &extras = {})
{
    const QString servidores = pasta + QStringLiteral("/nfeServidoresHom.ini");
    sefaz.escreveServidores(servidores, uf, extras);
    c.SetDiretorioLogErro(pasta + QStringLiteral("/logerro"));
    c.SetUF(uf);
    c.SetCNPJ(QStringLiteral("11222333000181"));
    c.SetArquivoServidoresHom(servidores);
    c.SetArquivoServidoresProd(servidores);
    c.SetDiretorioLog(pasta + QStringLiteral("/log/"));
    c.SetDiretorioEsquemas(pasta + QStringLiteral("/Esquemas/"));
    c.SetDiretorioTemplates(pasta + QStringLiteral("/Templates/"));
    c.SetDiretorioXmlDestinatario(pasta + QStringLiteral("/xmldest/"));
    c.AtualizarArquivoServidores = false;
    c.Via().ArquivoCA = sefaz.certificatePath();
    c.SenhaCertificado = senha;
    c.SetNomeCertificado(QStringLiteral("LOJA"));
}

// xmlsec1's verdict on the signature of the element `elemento` (by its Id) with the shop's
// certificate; empty when it holds.
inline QString confereAssinatura(const QString &assinada, const QString &arquivo,
                                 const QString &elemento = QStringLiteral("infNFe"))
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return f.errorString();
    f.write(assinada.toUtf8());
    f.close();
    QProcess xmlsec;
    xmlsec.setProcessChannelMode(QProcess::MergedChannels);
    xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"),
                                             ns + QLatin1Char(':') + elemento, QStringLiteral("--trusted-pem"),
                                             CertificateStore::defaultFolder() + QStringLiteral("/LOJA.crt"), arquivo});
    if (!xmlsec.waitForFinished(60000))
        return QStringLiteral("xmlsec1 não terminou");
    const QString saida = QString::fromUtf8(xmlsec.readAll());
    return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0 ? QString()
                                                                                 : saida + QStringLiteral(" ");
}

// The schema's refusal of the text, with its lines; empty when it takes it.
inline QString confereEsquema(const QString &xml, const QString &xsd)
{
    TzovVerUdidu u;
    try {
        u.ValidateSchema(xml, ns, QDir(TestSupport::buildPath("PDV_XSD_DIR")).filePath(xsd));
    } catch (const PdvError &e) {
        return e.message() + QLatin1Char('\n') + u.ValidatorErrors().join(QLatin1Char('\n'));
    }
    return {};
}

// The message of what f raised; empty when it raised nothing.
inline QString falha(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PdvError &e) {
        return e.message();
    }
    return {};
}

inline QString le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The event lot of a post, out of its envelope.
inline QString loteDeEvento(const StubServer::Request &r)
{
    const QString corpo = QString::fromUtf8(r.body);
    const qsizetype ini = corpo.indexOf(QLatin1String("<envEvento"));
    const qsizetype fim = corpo.indexOf(QLatin1String("</envEvento>"));
    return ini < 0 || fim < 0 ? QString() : corpo.mid(ini, fim - ini + 12);
}

} // namespace nfenotateste
