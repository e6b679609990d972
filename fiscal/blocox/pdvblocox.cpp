/*
 * Builds the Bloco X documents (Z reduction, stock and service requests) as XML, signs them and
 * writes them to disk. Each GerarXML opens the document with abre, writes its groups in order and
 * ends with fecha, which keeps the plain text and, when asked, a signed copy. The documents hold a
 * pointer to the component, which supplies the establishment, the printer and the signature, so
 * those settings must be filled before generating. SaveToFile regenerates the XML and then writes
 * the signed text if there is one. Failures raised here come out as EPdvBlocoXException.
 */
#include <fiscal/blocox/pdvblocox.h>

#include <fiscal/blocox/pdvblocox_webservices.h>
#include <platform/fiscalxml/zovvira.h>
#include <platform/pdverror.h>

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <cmath>

namespace {

// "0.00" or "0.000" with the decimal comma and no grouping.
QString numero(double valor, int casas)
{
    // QString::number ignores the system locale, so the point is always there to be replaced.
    QString t = QString::number(valor, 'f', casas);
    // A negative value that rounds to zero loses its sign: -0.004 with two places gives -0.00,
    // whose three zeros equal its size less the sign and the point, and ends as 0,00.
    if (t.startsWith(QLatin1Char('-')) && t.count(QLatin1Char('0')) == t.size() - 2)
        t.remove(0, 1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The value as "0.00" with only its digits kept, zeros on the left up to the width.
QString digitos(double valor, int largura)
{
    // 1234.5 at width 14 becomes 1234,50, then 123450, then 00000000123450; the last two digits
    // are the cents. A value with more digits than the width is not cut.
    QString t = numero(valor, 2);
    t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return t.rightJustified(largura, QLatin1Char('0'));
}

// 57 at width 4 gives 0057. The width is a minimum: a longer number keeps all its digits.
QString inteiro(int valor, int largura)
{
    return QString::number(valor).rightJustified(largura, QLatin1Char('0'));
}

QString declaracao()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

} // namespace

// The own code shares the return after the switch, which also serves a value outside the
// enumeration. Having no default label lets the compiler warn about an enumerator added without a
// case.
QString TipoCodigoToStr(TpcTipoCodigo t)
{
    switch (t) {
    case TpcTipoCodigo::tpcGTIN: return QStringLiteral("GTIN");
    case TpcTipoCodigo::tpcEAN: return QStringLiteral("EAN");
    case TpcTipoCodigo::tpcProprio: break;
    }
    return QStringLiteral("Proprio");
}

QString IpptToStr(TPdvBlocoX_Ippt i)
{
    return i == TPdvBlocoX_Ippt::ipptProprio ? QStringLiteral("Proprio") : QStringLiteral("Terceiros");
}

QString SitTributariaToStr(TPdvBlocoX_SitTributaria s)
{
    switch (s) {
    case TPdvBlocoX_SitTributaria::stIsento: return QStringLiteral("Isento");
    case TPdvBlocoX_SitTributaria::stNaoTributado: return QStringLiteral("Nao tributado");
    case TPdvBlocoX_SitTributaria::stSubstTributaria: return QStringLiteral("Substituicao tributaria");
    // Leaves the switch for the ICMS text below, which is thus also the answer for an unlisted
    // value.
    case TPdvBlocoX_SitTributaria::stTributado: break;
    case TPdvBlocoX_SitTributaria::stISSQN: return QStringLiteral("Tributado pelo ISSQN");
    }
    return QStringLiteral("Tributado pelo ICMS");
}

// ---- the documents -------------------------------------------------------------------------------

bool TPdvBlocoX_BaseFile::GerarXML(bool)
{
    throw EPdvBlocoXException(QStringLiteral("Método não implementado \"GerarXML\""));
}

void TPdvBlocoX_BaseFile::SaveToFile(const QString &, bool)
{
    throw EPdvBlocoXException(QStringLiteral("Método não implementado \"SaveToFileName\""));
}

void TPdvBlocoX_BaseFile::abre(const QString &raiz)
{
    // Both texts go first. The file writer prefers the signed text, so one left from an earlier
    // run would be saved in place of a newer unsigned document.
    XMLOriginal.clear();
    XMLAssinado.clear();
    // A fresh writer drops whatever was generated before, along with its options, so the decimal
    // comma has to be set after this line.
    FGerador = TGerador();
    FGerador.Opcoes.DecimalChar = QLatin1Char(',');
    FGerador.wTexto(declaracao());
    // The version attribute travels inside the group name, so the closing tag in fecha is written
    // from the bare root name.
    FGerador.wGrupo(raiz + QStringLiteral(" Versao=\"1.0\""));
    FGerador.wGrupo(QStringLiteral("Mensagem"));
}

void TPdvBlocoX_BaseFile::fecha(const QString &raiz, bool assinar)
{
    FGerador.wGrupo(QStringLiteral("/Mensagem"));
    FGerador.wGrupo(QLatin1Char('/') + raiz);
    // Stored before signing: if the signature throws, the plain text is available and the signed
    // one stays empty.
    XMLOriginal = FGerador.ArquivoFormatoXML;
    if (!assinar)
        return;
    QString assinado = FPdvBlocoX->Assinar(XMLOriginal);
    if (RemoverEncodingXMLAssinado) {
        // Cuts from the opening mark through the closing one, hence the 2 added. A 38-character
        // declaration at position 0 has its end mark at 36, and 38 characters go. Without a
        // declaration nothing is removed, and XMLOriginal keeps its own in either case.
        const qsizetype ini = assinado.indexOf(QStringLiteral("<?"));
        const qsizetype fim = ini >= 0 ? assinado.indexOf(QStringLiteral("?>"), ini) : -1;
        if (fim >= 0)
            assinado.remove(ini, fim + 2 - ini);
    }
    XMLAssinado = assinado;
}

void TPdvBlocoX_BaseFile::texto(const QString &tag, const QString &valor)
{
    FGerador.wCampo(tcStr, QString(), tag, 0, 0, 1, valor);
}

void TPdvBlocoX_BaseFile::decimal(const QString &tag, double valor, int casas)
{
    // The number is already in its final form: nothing for the writer to clean.
    FGerador.wCampo(tcStr, QString(), tag, 0, 0, 1, numero(valor, casas), QString(), false);
}

// Must follow abre, as its two groups go inside Mensagem and come ahead of the document's own
// data. The values are read from the component at this moment, not when the document was created.
void TPdvBlocoX_BaseFile::escreveIdentidade()
{
    FGerador.wGrupo(QStringLiteral("Estabelecimento"));
    texto(QStringLiteral("Ie"), FPdvBlocoX->Estabelecimento.Ie);
    FGerador.wGrupo(QStringLiteral("/Estabelecimento"));
    FGerador.wGrupo(QStringLiteral("PafEcf"));
    texto(QStringLiteral("NumeroCredenciamento"), FPdvBlocoX->PafECF.NumeroCredenciamento);
    FGerador.wGrupo(QStringLiteral("/PafEcf"));
}

namespace {

void gravaDocumento(TPdvBlocoX_BaseFile &doc, const QString &arquivo)
{
    // Through a temporary file synced and renamed: a kill while writing leaves the last whole one.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw EPdvBlocoXException(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    // An empty signed text means the last generation was not asked to sign, and the plain one is
    // written.
    const QString &texto = doc.XMLAssinado.isEmpty() ? doc.XMLOriginal : doc.XMLAssinado;
    QByteArray bytes = texto.toLatin1();
    bytes += "\r\n";
    // The commit is tried only after a complete write. On a short write the exception leaves with
    // the file uncommitted, and QSaveFile discards the temporary one.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EPdvBlocoXException(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

} // namespace

bool TPdvBlocoX_ReducaoZ::GerarXML(bool Assinar)
{
    const QString raiz = QStringLiteral("ReducaoZ");
    abre(raiz);
    escreveIdentidade();
    FGerador.wGrupo(QStringLiteral("Ecf"));
    texto(QStringLiteral("NumeroFabricacao"), FPdvBlocoX->ECF.NumeroFabricacao);
    FGerador.wGrupo(QStringLiteral("DadosReducaoZ"));
    FGerador.wCampo(tcDat, QString(), QStringLiteral("DataReferencia"), 0, 0, 1, DataReferencia);
    FGerador.wCampo(tcDatHor, QString(), QStringLiteral("DataHoraEmissao"), 0, 0, 1, DataHoraEmissaoReducaoZ);
    texto(QStringLiteral("CRZ"), inteiro(CRZ, 4));
    // COO 123 is written as 000000123 under ICMS 09/09 and as 000123 under any other setting.
    texto(QStringLiteral("COO"), inteiro(COO, ConvenioECF == TPdvBlocoX_ConvenioECF::cecfICMS0909 ? 9 : 6));
    texto(QStringLiteral("CRO"), inteiro(CRO, 3));
    // The daily sale and the grand total go as bare zero-filled digits, unlike the totalizer and
    // item values below, which carry a decimal comma.
    texto(QStringLiteral("VendaBrutaDiaria"), digitos(VendaBrutaDiaria, 14));
    texto(QStringLiteral("GT"), digitos(GT, 18));
    // With no totalizers the whole group is left out, not written empty.
    if (TotalizadoresParciais.Count() > 0) {
        FGerador.wGrupo(QStringLiteral("TotalizadoresParciais"));
        for (const TPdvBlocoX_Totalizador &t : TotalizadoresParciais) {
            FGerador.wGrupo(QStringLiteral("TotalizadorParcial"));
            texto(QStringLiteral("Nome"), t.Identificacao);
            decimal(QStringLiteral("Valor"), t.Valor, 2);
            // Written for each totalizer even when it has no items; products come first and
            // services after them in the same group.
            FGerador.wGrupo(QStringLiteral("ProdutosServicos"));
            for (const TPdvBlocoX_Produto &p : t.Produtos)
                item(p, false);
            for (const TPdvBlocoX_Servico &s : t.Servicos)
                item(s, true);
            FGerador.wGrupo(QStringLiteral("/ProdutosServicos"));
            FGerador.wGrupo(QStringLiteral("/TotalizadorParcial"));
        }
        FGerador.wGrupo(QStringLiteral("/TotalizadoresParciais"));
    }
    FGerador.wGrupo(QStringLiteral("/DadosReducaoZ"));
    FGerador.wGrupo(QStringLiteral("/Ecf"));
    fecha(raiz, Assinar);
    return true;
}

void TPdvBlocoX_ReducaoZ::item(const TPdvBlocoX_Produto &p, bool servico)
{
    const QString tag = servico ? QStringLiteral("Servico") : QStringLiteral("Produto");
    FGerador.wGrupo(tag);
    texto(QStringLiteral("Descricao"), p.Descricao);
    // A service carries no GTIN, CEST or NCM code, only its own code; the remaining fields are
    // common to both.
    if (!servico) {
        texto(QStringLiteral("CodigoGTIN"), p.Codigo.CodigoGTIN);
        texto(QStringLiteral("CodigoCEST"), p.Codigo.CodigoCEST);
        texto(QStringLiteral("CodigoNCMSH"), p.Codigo.CodigoNCMSH);
    }
    texto(QStringLiteral("CodigoProprio"), p.Codigo.CodigoProprio);
    decimal(QStringLiteral("Quantidade"), p.Quantidade, 3);
    texto(QStringLiteral("Unidade"), p.Unidade);
    decimal(QStringLiteral("ValorDesconto"), p.ValorDesconto, 2);
    decimal(QStringLiteral("ValorAcrescimo"), p.ValorAcrescimo, 2);
    decimal(QStringLiteral("ValorCancelamento"), p.ValorCancelamento, 2);
    decimal(QStringLiteral("ValorTotalLiquido"), p.ValorTotalLiquido, 2);
    FGerador.wGrupo(QLatin1Char('/') + tag);
}

void TPdvBlocoX_ReducaoZ::SaveToFile(const QString &AXmlFileName, bool AAssinar)
{
    // The XML is generated again at each save, so the file follows the current fields and the
    // signing choice of this call.
    GerarXML(AAssinar);
    gravaDocumento(*this, AXmlFileName);
}

bool TPdvBlocoX_Estoque::GerarXML(bool Assinar)
{
    const QString raiz = QStringLiteral("Estoque");
    abre(raiz);
    escreveIdentidade();
    FGerador.wGrupo(QStringLiteral("DadosEstoque"));
    FGerador.wCampo(tcDat, QString(), QStringLiteral("DataReferencia"), 0, 0, 1, DataReferencia);
    if (Produtos.Count() > 0) {
        FGerador.wGrupo(QStringLiteral("Produtos"));
        for (const TPdvBlocoX_Produto &p : Produtos) {
            FGerador.wGrupo(QStringLiteral("Produto"));
            texto(QStringLiteral("Descricao"), p.Descricao);
            texto(QStringLiteral("CodigoGTIN"), p.Codigo.CodigoGTIN);
            texto(QStringLiteral("CodigoCEST"), p.Codigo.CodigoCEST);
            texto(QStringLiteral("CodigoNCMSH"), p.Codigo.CodigoNCMSH);
            texto(QStringLiteral("CodigoProprio"), p.Codigo.CodigoProprio);
            // The quantity goes without its sign, which SituacaoEstoque carries instead: -2.5 is
            // written as 2,500 with Negativo. Zero counts as Positivo.
            decimal(QStringLiteral("Quantidade"), std::abs(p.Quantidade), 3);
            decimal(QStringLiteral("QuantidadeTotalAquisicao"), p.QuantidadeTotalAquisicaoMercadoria, 3);
            texto(QStringLiteral("Unidade"), p.Unidade);
            decimal(QStringLiteral("ValorUnitario"), p.ValorUnitario, 3);
            decimal(QStringLiteral("ValorTotalAquisicao"), p.ValorTotalAquisicaoMercadoria, 2);
            decimal(QStringLiteral("ValorTotalICMSDebitoFornecedor"), p.ValorTotalICMSDebitoFornecedor, 2);
            decimal(QStringLiteral("ValorBaseCalculoICMSST"), p.ValorBaseCalculoICMSST, 2);
            decimal(QStringLiteral("ValorTotalICMSST"), p.ValorTotalICMSST, 2);
            texto(QStringLiteral("SituacaoTributaria"), SitTributariaToStr(p.SituacaoTributaria));
            // Items taxed by ICMS or ISSQN always show a rate, 0,00 included. The others show one
            // only when it is not zero: an exempt item with rate 0 gets an empty Aliquota, one
            // with 7 gets 7,00.
            const bool comAliquota = p.SituacaoTributaria == TPdvBlocoX_SitTributaria::stTributado
                                     || p.SituacaoTributaria == TPdvBlocoX_SitTributaria::stISSQN || p.Aliquota != 0;
            if (comAliquota)
                decimal(QStringLiteral("Aliquota"), p.Aliquota, 2);
            else
                texto(QStringLiteral("Aliquota"), QString());
            texto(QStringLiteral("IsArredondado"),
                  p.IndicadorArredondamento ? QStringLiteral("true") : QStringLiteral("false"));
            texto(QStringLiteral("Ippt"), IpptToStr(p.Ippt));
            texto(QStringLiteral("SituacaoEstoque"),
                  p.Quantidade < 0 ? QStringLiteral("Negativo") : QStringLiteral("Positivo"));
            FGerador.wGrupo(QStringLiteral("/Produto"));
        }
        FGerador.wGrupo(QStringLiteral("/Produtos"));
    }
    FGerador.wGrupo(QStringLiteral("/DadosEstoque"));
    fecha(raiz, Assinar);
    return true;
}

void TPdvBlocoX_Estoque::SaveToFile(const QString &AXmlFileName, bool AAssinar)
{
    GerarXML(AAssinar);
    gravaDocumento(*this, AXmlFileName);
}

TPdvBlocoX_Requisicao::TPdvBlocoX_Requisicao(TPdvBlocoX *owner, const QString &raiz)
    : TPdvBlocoX_BaseFile(owner), m_raiz(raiz)
{
    // Affects the signed copy alone: an unsigned request still starts with the declaration.
    RemoverEncodingXMLAssinado = true;
}

bool TPdvBlocoX_Requisicao::GerarXML(bool Assinar)
{
    // Requests differ just in root name and fields, and the elements follow the order in which
    // Campos gives them. The identity groups of the other documents are not added here.
    abre(m_raiz);
    for (const auto &[tag, valor] : Campos())
        texto(tag, valor);
    fecha(m_raiz, Assinar);
    return true;
}

void TPdvBlocoX_Requisicao::SaveToFile(const QString &AXmlFileName, bool AAssinar)
{
    GerarXML(AAssinar);
    gravaDocumento(*this, AXmlFileName);
}

// ---- the component ---------------------------------------------------------------------------------

TPdvBlocoX::TPdvBlocoX(const CertificateStore &store)
    : Estoque(this),
      ReducoesZ(this),
      ConsultarProcessamentoArquivo(this),
      ReprocessarArquivo(this),
      ConsultarHistoricoArquivo(this),
      ListarArquivos(this),
      DownloadArquivo(this),
      CancelarArquivo(this),
      ConsultarPendenciasContribuinte(this),
      ConsultarPendenciasDesenvolvedorPafEcf(this),
      m_store(store),
      m_webServices(std::make_unique<TPdvBlocoX_WebServices>(*this))
{
}

// Defined here, where the web services header is included, because unique_ptr needs the complete
// type to delete it.
TPdvBlocoX::~TPdvBlocoX() = default;

QString TPdvBlocoX::NomeCertificado() const
{
    // Brings both serials to one form before comparing: 00:ab:1c becomes AB1C. The size test keeps
    // the last character, so a serial of zeros ends as 0 and not as empty text.
    const auto semZeros = [](QString s) {
        s = s.trimmed().remove(QLatin1Char(':')).toUpper();
        while (s.size() > 1 && s.startsWith(QLatin1Char('0')))
            s.remove(0, 1);
        return s;
    };
    const QString procurado = semZeros(Configuracoes.Certificados.NumeroSerie);
    if (procurado.isEmpty())
        throw EPdvBlocoXException(QStringLiteral("Número de série do certificado digital não informado."));
    // Each certificate is tried with the one configured password, and those that do not read are
    // passed over. That is why the final message names a missing certificate and a wrong password
    // together. The first match wins.
    for (const QString &nome : m_store.names()) {
        CertificateInfo info;
        if (m_store.read(nome, Configuracoes.Certificados.Senha, &info) && semZeros(info.serie) == procurado)
            return nome;
    }
    throw EPdvBlocoXException(
        QStringLiteral("Certificado digital de número de série %1 não encontrado ou senha inválida.")
            .arg(Configuracoes.Certificados.NumeroSerie.trimmed()));
}

QString TPdvBlocoX::Assinar(const QString &xml)
{
    TzovVirA assinador(m_store);
    SignerSettings s;
    // Looked up at each signature, so a changed serial or password applies to the next document.
    // It stands outside the try, and its own exception reaches the caller unchanged.
    s.certificateName = NomeCertificado();
    s.certificatePassword = Configuracoes.Certificados.Senha;
    assinador.setSignerSettings(s);
    try {
        return assinador.SignXml(xml);
    } catch (const std::exception &e) {
        // Signer errors are rethrown under the component's exception type, so callers have one
        // type to handle for a failed signature.
        throw EPdvBlocoXException(errorText(e));
    }
}
