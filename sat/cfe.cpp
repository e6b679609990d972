/*
 * Empties, writes, reads and files one CF-e. GerarXML and SetXMLString lend the document to a
 * TCFeW or TCFeR for the length of the call, and both leave the resulting text in m_xmlOriginal.
 * AsXMLString and SaveToFile start from that text and generate only when it is empty, so a field
 * changed afterwards reaches them only through a new GerarXML or a clear.
 */
#include <sat/cfe.h>

#include <sat/cfer.h>
#include <sat/cfew.h>
#include <core/codepage1252.h>
#include <sat/leitor.h>
#include <sat/xmltexto.h>

void TCFe::TInfCFe::Clear()
{
    versao = Currency();
    versaoDadosEnt = Currency();
    versaoSB = 0;
    ID.clear();
}

void TCFe::Tide::Clear()
{
    cUF = 0;
    modelo = 0;
    nserieSAT = 0;
    tpAmb = taHomologacao;
    CNPJ.clear();
    signAC.clear();
    numeroCaixa = 0;
    // The sale's fields are part of the whole, so the full clear ends with the partial one.
    ClearSessao();
}

void TCFe::Tide::ClearSessao()
{
    cNF = 0;
    nCFe = 0;
    ClearEmissao();
    cDV = 0;
    assinaturaQRCODE.clear();
}

void TCFe::TenderEmit::Clear()
{
    *this = TenderEmit();
}

void TCFe::TEmit::Clear()
{
    *this = TEmit();
}

void TCFe::TDest::Clear()
{
    *this = TDest();
}

void TCFe::TEntrega::Clear()
{
    *this = TEntrega();
}

void TCFe::TProd::Clear()
{
    cProd.clear();
    cEAN.clear();
    xProd.clear();
    NCM.clear();
    CEST.clear();
    CFOP.clear();
    uCom.clear();
    EhCombustivel = false;
    qCom = 0;
    vUnCom = 0;
    vProd = vDesc = vOutro = vItem = vRatDesc = vRatAcr = Currency();
    indRegra = irArredondamento;
    obsFiscoDet.Clear();
    cANP = 0;
}

void TCFe::TICMS::Clear()
{
    *this = TICMS();
}

void TCFe::TPIS::Clear()
{
    *this = TPIS();
}

void TCFe::TPISST::Clear()
{
    *this = TPISST();
}

void TCFe::TCOFINS::Clear()
{
    *this = TCOFINS();
}

void TCFe::TCOFINSST::Clear()
{
    *this = TCOFINSST();
}

void TCFe::TISSQN::Clear()
{
    *this = TISSQN();
}

void TCFe::TImposto::Clear()
{
    vItem12741 = Currency();
    ICMS.Clear();
    PIS.Clear();
    PISST.Clear();
    COFINS.Clear();
    COFINSST.Clear();
    ISSQN.Clear();
}

void TCFe::TTotal::Clear()
{
    *this = TTotal();
}

void TCFe::TInfAdic::Clear()
{
    infCpl.clear();
    obsFisco.Clear();
}

TCFe::TCFe()
{
    Clear();
}

// The output options, such as RetirarAcentos and IdentarXML, are not touched by either clear and
// hold from sale to sale.
void TCFe::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    ClearSessao();
}

void TCFe::ClearSessao()
{
    // Without this, AsXMLString would give the previous sale's text for the new one.
    m_xmlOriginal.clear();
    NomeArquivo.clear();
    ide.ClearSessao();
    Dest.Clear();
    Entrega.Clear();
    Det.Clear();
    Total.Clear();
    Pagto.Clear();
    InfAdic.Clear();
    obsFisco.Clear();
    signature.Clear();
}

QByteArray TCFe::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeW escritor(*this);
    escritor.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    escritor.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    escritor.Gerador.Opcoes.IdentarXML = IdentarXML;
    escritor.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    escritor.Opcoes.AjustarTagNro = AjustarTagNro;
    escritor.GerarXml(ApenasTagsAplicacao);
    m_xmlOriginal = XmlTexto::ComDeclaracaoUTF8(CodePage1252::narrow(escritor.Gerador.ArquivoFormatoXML));
    return m_xmlOriginal;
}

void TCFe::SetXMLString(const QByteArray &AValue)
{
    TCFeR leitor(*this);
    leitor.Leitor.Arquivo = XmlTexto::Decodifica(AValue);
    leitor.LerXml();
    // Stored after the read, because a reader that clears the document empties this text too.
    m_xmlOriginal = AValue;
}

QByteArray TCFe::AsXMLString()
{
    return m_xmlOriginal.isEmpty() ? GerarXML(false) : m_xmlOriginal;
}

bool TCFe::LoadFromFile(const QString &AFileName)
{
    TLeitor arquivo;
    arquivo.CarregarArquivo(AFileName);
    SetXMLString(CodePage1252::encode(arquivo.Arquivo));
    // Set last for the same reason: ClearSessao empties the name.
    NomeArquivo = AFileName;
    return true;
}

bool TCFe::SaveToFile(const QString &AFileName)
{
    XmlTexto::Grava(AFileName, AsXMLString());
    // Reached only when the write did not throw, so a failed save keeps the earlier name.
    NomeArquivo = AFileName;
    return true;
}
