// The wrapper's CF-e emission: a CF-e from the sale models, sending, cancelling, activating, status.
#include <sat/cfesat.h>

#include <core/codepage1252.h>
#include <sat/xmltexto.h>

#include <core/messages.h>

#include <QtCore/QXmlStreamReader>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The device calls below take raw bytes, so keys, CNPJ and sale text go through here as code page
// 1252. EnviaCfe bypasses it for a document that declares UTF-8.
QByteArray emissaoBytes(const QString &t)
{
    return CodePage1252::encode(t);
}

// Turns a percentage into the fraction stored for PIS and COFINS, rounded to four decimals: 1.65 /
// 100 * 10000 = 165, then 0.0165. The ICMS rate does not pass through here and stays a percentage.
Currency emissaoPercentual(const Currency &p)
{
    return Currency::fromDouble(std::round(p.toDouble() / 100.0 * 10000.0) / 10000.0);
}

// A small element tree of the document, enough for the two look-ups below.
struct EmissaoNoXml {
    QString nome;
    // Character data directly inside the element. Blanks between child elements land here too,
    // which is why LerTag also asks for an element without children.
    QString texto;
    QString id;
    // Held by pointer so that a node keeps its address when this vector grows; emissaoArvore works
    // with raw pointers to the open nodes.
    std::vector<std::unique_ptr<EmissaoNoXml>> filhos;
};

// The root element; throws PdvError on a document that does not parse.
std::unique_ptr<EmissaoNoXml> emissaoArvore(const QString &xml)
{
    QXmlStreamReader r(xml);
    std::unique_ptr<EmissaoNoXml> raiz;
    // The elements still open, innermost last. They are borrowed from the tree under raiz, which
    // owns them.
    std::vector<EmissaoNoXml *> pilha;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            auto no = std::make_unique<EmissaoNoXml>();
            no->nome = r.name().toString();
            no->id = r.attributes().value(QStringLiteral("Id")).toString();
            // Taken before the moves below, which leave the local pointer empty.
            EmissaoNoXml *p = no.get();
            if (pilha.empty()) {
                if (raiz)
                    throw PdvError(QStringLiteral("Documento com mais de uma raiz"));
                raiz = std::move(no);
            } else {
                pilha.back()->filhos.push_back(std::move(no));
            }
            pilha.push_back(p);
        } else if (r.isEndElement()) {
            pilha.pop_back();
        } else if (r.isCharacters() && !pilha.empty()) {
            // The reader may deliver one text in several pieces, so it is appended rather than
            // assigned.
            pilha.back()->texto += r.text();
        }
    }
    // A parse error also makes atEnd true, so a broken document leaves the loop early and is told
    // apart here from one read to its end.
    if (r.hasError())
        throw PdvError(r.errorString());
    if (!raiz)
        throw PdvError(QStringLiteral("Documento vazio"));
    return raiz;
}

} // namespace

// Fills the component's own CF-e from the sale and returns its XML as text. Nothing is sent from
// here; EnviaCfe takes the text in a later call.
QString TCFeSAT::carregaXML(const TCfeVenda &v)
{
    // The data version the sale is written in is the one the device reports.
    Dispositivo();
    TPdvSAT &sat = *m_sat;
    sat.InicializaCFe();
    TCFe &cfe = sat.CFe;
    cfe.ide.numeroCaixa = sat.Config.ide_numeroCaixa;
    cfe.Dest.CNPJCPF = v.CNPJCPF;
    cfe.Dest.xNome = v.Nome;
    cfe.Entrega.xLgr = v.EntregaRua;
    cfe.Entrega.nro = v.EntregaNro;
    cfe.Entrega.xCpl = v.EntregaComplemento;
    cfe.Entrega.xBairro = v.EntregaBairro;
    cfe.Entrega.xMun = v.EntregaMunicipio;
    cfe.Entrega.UF = v.EntregaUF;
    for (const TCfeProduto &p : v.Produtos) {
        TCFe::TDetCollectionItem *d = cfe.Det.New();
        d->nItem = p.nItem;
        d->Prod.cProd = p.PRO_CCP;
        d->Prod.cEAN = p.PRO_EAN;
        d->Prod.xProd = p.PRO_NOM;
        d->Prod.NCM = p.PRO_CFI;
        d->Prod.CFOP = p.SAT_CFO;
        d->Prod.uCom = p.PRO_UND;
        d->Prod.qCom = p.PRO_QTD.toDouble();
        d->Prod.vUnCom = p.PRO_VLR.toDouble();
        d->Prod.indRegra = irArredondamento;
        d->Prod.vDesc = p.PRO_DES;
        d->Prod.vOutro = p.PRO_VLD;
        d->Imposto.vItem12741 = p.PRO_IBP;
        d->Imposto.ICMS.orig = p.ICMS_Origem;
        // The regime decides which code is copied: CST with its rate under RTRegimeNormal, CSOSN
        // otherwise. GerarDetICMS makes the same choice when it writes the item.
        if (sat.Config.emit_cRegTrib == RTRegimeNormal) {
            d->Imposto.ICMS.CST = p.ICMS_CST;
            d->Imposto.ICMS.pICMS = p.ICMS_ICMS;
        } else {
            d->Imposto.ICMS.CSOSN = p.ICMS_CSOSN;
        }
        d->Imposto.PIS.CST = p.PIS_CST;
        d->Imposto.PIS.vBC = p.PIS_vBC;
        d->Imposto.PIS.pPIS = emissaoPercentual(p.PIS_pPIS);
        d->Imposto.COFINS.CST = p.COFINS_CST;
        d->Imposto.COFINS.vBC = p.COFINS_vBC;
        d->Imposto.COFINS.pCOFINS = emissaoPercentual(p.COFINS_pCOFINS);
    }
    cfe.Total.DescAcrEntr.vDescSubtot = v.TotalDesconto;
    cfe.Total.vCFeLei12741 = v.TotalIBPT;
    for (const TCfePagto &p : v.Pagamento) {
        TCFe::TMPCollectionItem *m = cfe.Pagto.New();
        m->cMP = p.Forma;
        m->vMP = p.Valor;
        if (p.Forma == mpCartaodeCredito || p.Forma == mpCartaodeDebito)
            m->cAdmC = p.Admin;
    }
    cfe.InfAdic.infCpl = v.InfComplementar;
    return XmlTexto::Decodifica(cfe.GerarXML(true));
}

// Returns the fiscal XML on success and a text starting with "Erro: " otherwise, so the caller
// tells them apart by that prefix. The copy of the request is saved before the device is queried
// and so exists even when it does not answer.
QString TCFeSAT::EnviaCfe(const QString &mXMLCfe)
{
    Dispositivo();
    SalvaXmlMFE(mXMLCfe, QStringLiteral("EnviarDadosVenda"));
    if (!ConsultarSAT())
        return QStringLiteral("Erro: SAT inacessível, tente novamente!");
    // The bytes must be in the encoding the XML itself declares: UTF-8 when it says so, code page
    // 1252 otherwise.
    m_sat->EnviarDadosVenda(XmlTexto::DeclaraUTF8(mXMLCfe) ? mXMLCfe.toUtf8() : emissaoBytes(mXMLCfe));
    if (m_sat->Resposta.codigoDeRetorno == 6000)
        return XmlTexto::Decodifica(m_sat->CFe.XMLOriginal());
    return QStringLiteral("Erro: ") + DescricaoErroVenda(m_sat->Resposta.codigoDeErro);
}

// Loads the stored CF-e, derives the cancellation from it and sends that under the key of the
// cancelled sale. The result follows EnviaCfe: the cancellation XML, or a text starting with
// "Erro: ".
QString TCFeSAT::CancelaCfe(const QString &mFilePath)
{
    TPdvSAT &sat = *m_sat;
    try {
        if (!sat.CFe.LoadFromFile(mFilePath) || sat.CFe.infCFe.ID.isEmpty())
            return QStringLiteral("Erro: Não foi possível ler o CF-e do arquivo: ") + mFilePath;
    } catch (const PdvError &e) {
        return QStringLiteral("Erro: ") + e.message();
    }
    sat.CFe2CFeCanc();
    const QByteArray dados = sat.CFeCanc.GerarXML(true);
    const QString chave = sat.CFeCanc.infCFe.chCanc;
    SalvaXmlMFE(XmlTexto::Decodifica(dados), QStringLiteral("CancelarUltimaVenda"));
    sat.CFeCanc.SetXMLString(dados);
    // Initialised this late so that a file that cannot be read is reported without touching the
    // device.
    Dispositivo();
    sat.CancelarUltimaVenda(emissaoBytes(chave), dados);
    if (sat.Resposta.codigoDeRetorno == 7000)
        return XmlTexto::Decodifica(sat.CFeCanc.XMLOriginal());
    return QStringLiteral("Erro: ") + DescricaoErroCancelamento(sat.Resposta.codigoDeErro);
}

Result<QString> TCFeSAT::AtivarSat(const QString &mCNPJ, const QString &mUF)
{
    // Only an exact state abbreviation: activating the device for the wrong state cannot be undone.
    const int cUF = mUF == mUF.toUpper() ? SiglaUFParaCodigo(mUF) : 0;
    // A lower-case "sp" fails the comparison above and arrives here as 0. The refusal comes before
    // Dispositivo, so the device has not been touched.
    if (cUF == 0)
        return Failure(QStringLiteral("UF inválida para ativar o SAT: ") + mUF);
    Dispositivo();
    return m_sat->AtivarSAT(1, emissaoBytes(mCNPJ), cUF);
}

// The first argument is the configured CNPJ followed directly by mDOF_INF, with no separator. The
// second is m_chaveZelto as it stands now, so a new key must be given to SetpChaveZelto before
// this call.
QString TCFeSAT::AssociarAssinatura(const QString &mDOF_INF)
{
    Dispositivo();
    return m_sat->AssociarAssinatura(emissaoBytes(m_sat->Config.ide_CNPJ + mDOF_INF), emissaoBytes(m_chaveZelto));
}

QString TCFeSAT::ConsultarStatus()
{
    Dispositivo();
    m_sat->ConsultarStatusOperacional();
    const TPdvSATStatus &s = m_sat->Status;
    return QStringLiteral("Status operacional \r\rNúmero de série: ") + s.NSERIE + QStringLiteral("\r")
           + QStringLiteral("Emdereço MAC: ") + s.LAN_MAC + QStringLiteral("\r") + QStringLiteral("Status internet: ")
           + StatusLanToStr(s.STATUS_LAN) + QStringLiteral("\r") + QStringLiteral("Nivel bateria: ")
           + NivelBateriaToStr(s.NIVEL_BATERIA) + QStringLiteral("\r") + QStringLiteral("Versão software básico: ") + s.VER_SB
           + QStringLiteral("\r") + QStringLiteral("Versão layout: ") + s.VER_LAYOUT + QStringLiteral("\r")
           + QStringLiteral("Último CF-e: ") + s.ULTIMO_CFe + QStringLiteral("\r") + QStringLiteral("Data vencto certificado: ")
           + s.CERT_VENCIMENTO.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r")
           + QStringLiteral("Estado operacional: ") + EstadoOperacaoToStr(s.ESTADO_OPERACAO);
}

bool TCFeSAT::ConsultarSAT()
{
    Dispositivo();
    // The code must follow at least one other character: in 123456|08000|... it is found at 6 + 1
    // = 7 and counts, while a reply that starts with it or lacks it does not.
    return m_sat->ConsultarSAT().indexOf(QLatin1String("08000")) >= 1;
}

// Looks only at the direct children of the root and returns the Id attribute of the last one with
// that name, as for infCFe under CFe. No match gives an empty text.
QString TCFeSAT::GetChaveXML(const QString &aTag, const QString &aXml)
{
    try {
        const auto raiz = emissaoArvore(aXml);
        QString chave;
        for (const auto &f : raiz->filhos)
            if (f->nome == aTag.trimmed())
                chave = f->id;
        return chave;
    } catch (const PdvError &) {
        // Not XML: no key.
        return {};
    }
}

// Searches two depths: children of the root, and elements three levels below it, such as CFe /
// infCFe / ide / nCFe. The last non-empty match wins, so xNome present in both emit and dest gives
// the one of dest. Elements with children are passed over.
QString TCFeSAT::LerTag(const QString &aTag, const QString &aXml)
{
    const QString tag = aTag.trimmed();
    QString valor;
    try {
        const auto raiz = emissaoArvore(aXml);
        for (const auto &f : raiz->filhos) {
            if (f->nome == tag) {
                if (f->filhos.empty() && !f->texto.isEmpty())
                    valor = f->texto;
                // A child of the root that has the name itself is not searched any deeper.
                continue;
            }
            for (const auto &g : f->filhos)
                for (const auto &n : g->filhos)
                    if (n->nome == tag && n->filhos.empty() && !n->texto.isEmpty())
                        valor = n->texto;
        }
    } catch (const PdvError &e) {
        Messages::error(QStringLiteral("Problemas ao ler o Tag\rMensagem Original = ") + e.message());
    }
    return valor;
}
