/*
 * Prints, previews, exports and edits the DANFE, or the sheet of a correction letter, a
 * cancellation or note summaries, from XML given as text or as a file path. Executar drives all
 * four operations: CarregarParametros moves the parameters into fDados and m_print, CarregarDados
 * finds the document's kind, fills the matching data sets and turns them into JSON, and a
 * ReportRun receives the result. The parameters must come first, because they create fDados and
 * hold flags that the choice of kind reads. The event and summary classes share a base that owns
 * one data set and fills it from the document's tags.
 */
#include <kit/nfe/zovnfedanfe.h>

#include <kit/nfe/zovnfedanfedados.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <kit/nfe/zovnfexmllogs.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/datasetjson.h>
#include <core/reportengine.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace nfe {

namespace {

// Removes every declaration, not just the first, since a file may hold several documents in a row
// and a declaration is not allowed inside the root that comRaiz adds.
QString semDeclaracao(QString xml)
{
    // Built once and reused. The match ends at the first closing bracket and ignores case; other
    // instructions whose name begins with xml, such as xml-stylesheet, go too.
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"),
                                               QRegularExpression::CaseInsensitiveOption);
    return xml.remove(declaracao).trimmed();
}

// Several documents of one file (the letters of a note) read as one.
QString comRaiz(const QString &aXml)
{
    // XML allows a single top element, so two letters one after the other could not be parsed as
    // they are. Queries on this text must search at any depth, because everything sits one level
    // lower.
    return QStringLiteral("<root>") + semDeclaracao(aXml) + QStringLiteral("</root>");
}

// Text that begins with an opening bracket, leading blanks aside, is taken as XML without touching
// the disk. Anything else is read as UTF-8 if it names an existing file, and is otherwise returned
// unchanged, so a wrong path comes back as if it were the document.
QString textoOuArquivo(const QString &aXml)
{
    if (!aXml.isEmpty() && !aXml.trimmed().startsWith(QLatin1Char('<')) && QFileInfo(aXml).isFile())
        return TzovVerUdidu::LoadFromFileUTF8(aXml);
    return aXml;
}

// The printed form of an XML date-time ("2024-03-01T10:00:00-03:00" "01/03/2024 10:00:00").
QString dataHoraImpressa(const QString &aXsd)
{
    const QString t = aXsd.trimmed();
    // Nineteen characters reach exactly to the seconds, so the zone offset is dropped and the hour
    // printed is the one the document states, with no conversion to the machine's zone.
    const QDateTime d = QDateTime::fromString(t.left(19), Qt::ISODate);
    if (d.isValid())
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // Reached when the time cannot be read: a good date in the first ten characters is printed
    // alone, and any other text, an empty one included, comes back trimmed.
    const QDate dia = QDate::fromString(t.left(10), Qt::ISODate);
    return dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : t;
}

// A Boolean of the parameters: -1 and 0 as the settings write them, any integer, True or False.
bool booleano(const QString &aValor, const QString &aNome, const QString &aLog)
{
    bool ok = false;
    // The number is tried before the words, so -1, 1 and 2 give true and 0 gives false. An empty
    // value would end in the exception below, so callers test for it first.
    const int n = aValor.trimmed().toInt(&ok);
    if (ok)
        return n != 0;
    if (aValor.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (aValor.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Both values go into one arg call, so a percent sign and digit inside the faulty value are
    // not mistaken for the place of the name.
    throw EzovNFeReportException(QStringLiteral("'%1' não é um valor Booleano válido (%2).").arg(aValor, aNome), aLog);
}

// Accepts any integer that fits an int, negative ones included; empty, fractional or too large
// text raises an exception that names the parameter.
int inteiro(const QString &aValor, const QString &aNome, const QString &aLog)
{
    bool ok = false;
    const int n = aValor.trimmed().toInt(&ok);
    if (!ok)
        throw EzovNFeReportException(QStringLiteral("'%1' não é um número inteiro válido (%2).").arg(aValor, aNome),
                                     aLog);
    return n;
}

} // namespace

// ---- print data of events and summaries -----------------------------------------------------------

TzovDadosImpressaoEvento::TzovDadosImpressaoEvento(TzovVerUdidu &aUtils, const QStringList &aCampos)
    : FUtils(aUtils), FDataSet(std::make_unique<TClientDataSet>())
{
    FDataSet->SetName(QStringLiteral("Dados"));
    // Each entry is a name with an optional size after a colon: "xCorrecao:1000" makes a text
    // field of 1000, while plain "CNPJ" gets 255.
    for (const QString &c : aCampos) {
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        const int tamanho = c.contains(QLatin1Char(':')) ? c.section(QLatin1Char(':'), 1).toInt() : 255;
        FDataSet->AddField(nome, ftString, tamanho);
    }
    // Comes after the loop because the data set is created from the fields added so far.
    FDataSet->CreateDataSet();
}

// Defined where TClientDataSet is a complete type, which the unique_ptr needs in order to delete
// it.
TzovDadosImpressaoEvento::~TzovDadosImpressaoEvento() = default;

void TzovDadosImpressaoEvento::LimparDataSet()
{
    FDataSet->EmptyDataSet();
}

// Opens one record, lets the derived class fill it through SetCampo and posts it, so an event
// always gives a single row. A class that needs another number of rows has to override this, as
// the summary does.
void TzovDadosImpressaoEvento::PopulaDataSet()
{
    LimparDataSet();
    FDataSet->Append();
    PopularDados();
    FDataSet->Post();
}

QString TzovDadosImpressaoEvento::Documento() const
{
    return textoOuArquivo(Xml);
}

// Writes to the current record, so an Append must come first. The name has to be one of those the
// derived class passed to the constructor.
void TzovDadosImpressaoEvento::SetCampo(const char *aCampo, const QString &aValor)
{
    FDataSet->FieldByName(QLatin1String(aCampo))->SetAsString(aValor);
}

TzovCCeDadosImpressao::TzovCCeDadosImpressao(TzovVerUdidu &aUtils)
    : TzovDadosImpressaoEvento(aUtils, {"CNPJ", "chNFe", "nProt", "dhRegEvento", "nSeqEvento", "xCorrecao:1000",
                                        "cOrgao", "LogotipoEmitente", "CPFCNPJDest:14", "xMotivo:1000", "tpEvento:14"})
{
}

void TzovCCeDadosImpressao::PopularDados()
{
    const QString texto = Documento();
    // Matching on local-name finds the elements whatever namespace they declare, which a plain
    // name in the path would not.
    const QStringList eventos =
        FUtils.XPathSelectNodes(comRaiz(texto), QStringLiteral("//*[local-name()=\"procEventoNFe\"]"));
    // The latest letter of the file; among equal numbers the first stays.
    QString evento;
    // Zero stands for nothing chosen yet, so real numbers are expected to start at 1. With letters
    // 1, 3, 3 and 2 the second one is kept: the later 3 is not greater.
    int escolhido = 0;
    for (const QString &e : eventos) {
        const QString seq = GetValorTag(QStringLiteral("nSeqEvento"), e);
        bool ok = false;
        const int n = seq.trimmed().toInt(&ok);
        // An unreadable number stops the printing instead of being skipped, as the latest letter
        // could no longer be told.
        if (!ok)
            throw EzovCCeReportException(QStringLiteral("'%1' não é um número inteiro válido (nSeqEvento).").arg(seq));
        if (escolhido == 0 || n > escolhido) {
            escolhido = n;
            evento = e;
        }
    }
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), evento); };
    // The author may be a company or a person: the CPF is used only when the CNPJ is empty. The
    // recipient below follows the same rule.
    SetCampo("CNPJ", v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ"));
    for (const char *t : {"chNFe", "nProt", "nSeqEvento", "cOrgao", "tpEvento"})
        SetCampo(t, v(t));
    SetCampo("dhRegEvento", dataHoraImpressa(v("dhRegEvento")));
    // Unescaped before the delimiter is replaced, so that a delimiter containing characters XML
    // escapes is still found. The test for an empty delimiter is needed because QString would
    // insert the line break around every character.
    QString correcao = TzovVerUdidu::Unescape(v("xCorrecao"));
    if (!LineDelimiter.isEmpty())
        correcao.replace(LineDelimiter, QStringLiteral("\r\n"));
    SetCampo("xCorrecao", correcao);
    SetCampo("CPFCNPJDest", v("CNPJDest").isEmpty() ? v("CPFDest") : v("CNPJDest"));
    const QString infEvento = GetValorTag(QStringLiteral("infEvento"), evento);
    if (!infEvento.isEmpty())
        SetCampo("xMotivo", GetValorTag(QStringLiteral("xMotivo"), infEvento));
}

TzovCancDadosImpressao::TzovCancDadosImpressao(TzovVerUdidu &aUtils)
    : TzovDadosImpressaoEvento(aUtils, {"ChaveCancelamento", "CodOrgao", "ChaveNFe", "DataHoraPedido", "NumSeqEvento",
                                        "NumProtAutorizacaoNFe", "Justificativa", "TipoEvento", "Motivo",
                                        "DataHoraRegistro", "NumProtCancelamento"})
{
}

void TzovCancDadosImpressao::PopularDados()
{
    const QString texto = semDeclaracao(Documento());
    const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), texto); };
    // The identifier is an attribute of infEvento, not a tag, so GetValorTag cannot serve here.
    // The log folder passed along is the one CarregarParametros set.
    SetCampo("ChaveCancelamento", TzovNFeXmlUtils::GetXMLAttribute(comRaiz(texto), QStringLiteral("infEvento"),
                                                                   QStringLiteral("Id"), FDiretorioLogErro));
    SetCampo("CodOrgao", v("cOrgao"));
    SetCampo("ChaveNFe", v("chNFe"));
    SetCampo("DataHoraPedido", dataHoraImpressa(v("dhEvento")));
    SetCampo("NumSeqEvento", v("nSeqEvento"));
    SetCampo("NumProtAutorizacaoNFe", v("nProt"));
    SetCampo("TipoEvento", v("tpEvento"));
    SetCampo("DataHoraRegistro", dataHoraImpressa(v("dhRegEvento")));
    SetCampo("Justificativa", TzovVerUdidu::Unescape(v("xJust")));
    SetCampo("Motivo", TzovVerUdidu::Unescape(v("xMotivo")));
    // nProt appears twice in a processed cancellation: the request carries the note's
    // authorisation and the answer carries the cancellation's own. The path through retEvento
    // picks the second.
    QString protocolo;
    FUtils.XPathSelectSingleNode(
        comRaiz(texto),
        QStringLiteral("//*[local-name()=\"retEvento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"nProt\"]"),
        &protocolo, {}, true);
    SetCampo("NumProtCancelamento", protocolo.trimmed());
}

TzovResumoDadosImpressao::TzovResumoDadosImpressao(TzovVerUdidu &aUtils)
    : TzovDadosImpressaoEvento(
        aUtils, {"chNFe", "xNome", "CNPJ", "IE", "dhEmi", "tpNF", "vNF", "digVal", "dhRecbto", "nProt", "cSitNFe"})
{
}

// Opens no record itself, because PopularDados appends and posts one for each resNFe found. A
// document without any leaves the data set empty.
void TzovResumoDadosImpressao::PopulaDataSet()
{
    LimparDataSet();
    PopularDados();
}

void TzovResumoDadosImpressao::PopularDados()
{
    const QString texto = semDeclaracao(Documento());
    const QStringList resumos = FUtils.XPathSelectNodes(comRaiz(texto), QStringLiteral("//*[local-name()=\"resNFe\"]"));
    for (const QString &r : resumos) {
        // Bound to one summary's text, so a tag missing from it is not filled from its neighbour.
        const auto v = [&](const char *t) { return GetValorTag(QLatin1String(t), r); };
        FDataSet->Append();
        SetCampo("CNPJ", v("CNPJ").isEmpty() ? v("CPF") : v("CNPJ"));
        for (const char *t : {"xNome", "chNFe", "IE", "tpNF", "digVal", "nProt", "cSitNFe"})
            SetCampo(t, v(t));
        SetCampo("dhEmi", dataHoraImpressa(v("dhEmi")));
        SetCampo("dhRecbto", dataHoraImpressa(v("dhRecbto")));
        // The amount in the printed form whatever the machine's locale; unreadable is zero.
        bool ok = false;
        // QString reads and writes numbers here with a point whatever the locale, so 1234.5
        // reaches FormatarValor as 1234.50.
        const double valor = v("vNF").trimmed().toDouble(&ok);
        SetCampo("vNF", TzovNFeDanfeDados::FormatarValor(QString::number(ok ? valor : 0, 'f', 2)));
        FDataSet->Post();
    }
}

// ---- the component --------------------------------------------------------------------------------

TzovNFeDanfe::TzovNFeDanfe() = default;

TzovNFeDanfe::~TzovNFeDanfe() = default;

// Replaces the whole data object, so options and rows set earlier are lost and references or data
// set pointers taken from the old one become invalid. Set options only after the version.
void TzovNFeDanfe::SetVersao(TVersaoManual aVersao)
{
    fVersaoManual = aVersao;
    fDados.reset();
    fDados = CriarDanfeDados(aVersao);
    fDados->FraseContingencia = QStringLiteral("DANFE em Contingência - impresso em decorrência de problemas técnicos");
    fDados->FraseHomologacao = QStringLiteral("SEM VALOR FISCAL");
}

// Builds the helper and the three print data objects together on first use, so a set FUtils stands
// for all of them. They keep a reference to the helper, which must therefore outlive them.
TzovVerUdidu &TzovNFeDanfe::GetUtils()
{
    if (!FUtils) {
        FUtils = std::make_unique<TzovVerUdidu>();
        fDadosCCe = std::make_unique<TzovCCeDadosImpressao>(*FUtils);
        fDadosCanc = std::make_unique<TzovCancDadosImpressao>(*FUtils);
        fDadosResumo = std::make_unique<TzovResumoDadosImpressao>(*FUtils);
    }
    return *FUtils;
}

TzovCCeDadosImpressao &TzovNFeDanfe::DadosCCe()
{
    // Called for its side effect: it makes sure the object exists before it is dereferenced.
    GetUtils();
    return *fDadosCCe;
}

TzovCancDadosImpressao &TzovNFeDanfe::DadosCanc()
{
    GetUtils();
    return *fDadosCanc;
}

TzovResumoDadosImpressao &TzovNFeDanfe::DadosResumo()
{
    GetUtils();
    return *fDadosResumo;
}

// Trims the value, so a parameter holding only blanks counts as empty, which the callers mostly
// treat as not given.
QString TzovNFeDanfe::Parametro(const QString &aNome) const
{
    return TzovVerUdidu::GetValueParam(Params, aNome).trimmed();
}

// Nothing is cached: when XML holds a path, the file is read again on each call, so it must stay
// in place and unchanged until the data is loaded.
QString TzovNFeDanfe::Documento() const
{
    return textoOuArquivo(XML);
}

QString TzovNFeDanfe::DocumentoComRaiz() const
{
    return comRaiz(Documento());
}

void TzovNFeDanfe::CarregarParametros()
{
    // Must come first, as the three print data objects are dereferenced further down.
    GetUtils();
    // The version is settled before any option is read, because SetVersao discards fDados. When it
    // is given, omitted options start from a new object's values; when it is not, they keep those
    // of the previous run.
    const QString versao = Parametro(QStringLiteral("VersaoManual"));
    if (!versao.isEmpty())
        SetVersao(StrToVersaoManual(versao, DiretorioLogErro));
    if (!fDados)
        SetVersao(fVersaoManual);
    // Taken only after the last possible SetVersao, which would leave the reference dangling.
    TzovNFeDanfeDados &d = *fDados;
    const QString log = DiretorioLogErro;
    // An empty parameter leaves the target as it was, and a value that is neither a number nor
    // True or False raises an exception.
    const auto seBooleano = [&](const char *nome, bool &alvo) {
        const QString v = Parametro(QLatin1String(nome));
        if (!v.isEmpty())
            alvo = booleano(v, QLatin1String(nome), log);
    };
    const auto seInteiro = [&](const char *nome, int &alvo) {
        const QString v = Parametro(QLatin1String(nome));
        if (!v.isEmpty())
            alvo = inteiro(v, QLatin1String(nome), log);
    };
    // Both paths must be stored before GetArquivoModelo is called below, since it chooses between
    // them.
    fModeloRetrato = Parametro(QStringLiteral("ModeloRetrato"));
    fModeloPaisagem = Parametro(QStringLiteral("ModeloPaisagem"));
    m_print.LogoFile = Parametro(QStringLiteral("LogotipoEmitente"));
    d.FraseContingencia = Parametro(QStringLiteral("FraseContingencia"));
    d.FraseHomologacao = Parametro(QStringLiteral("FraseHomologacao"));
    d.ProtocoloDPEC = Parametro(QStringLiteral("ProtocoloDPEC"));
    d.DataHoraDPEC = Parametro(QStringLiteral("DataHoraDPEC"));
    d.ProtocoloEPEC = Parametro(QStringLiteral("ProtocoloEPEC"));
    d.DataHoraEPEC = Parametro(QStringLiteral("DataHoraEPEC"));
    // Read without Parametro, whose trimming would destroy a delimiter made of blanks or line
    // breaks.
    const QString delimitador = TzovVerUdidu::GetValueParam(Params, QStringLiteral("LineDelimiter"));
    d.LineDelimiter = fDadosCCe->LineDelimiter = fDadosCanc->LineDelimiter = fDadosResumo->LineDelimiter = delimitador;
    fDadosCanc->SetDiretorioLogErro(log);
    d.DiretorioLogErro = log;
    // Only "1" stamps: the settings' own True (-1) does not.
    d.ImprimirTarjaCancelada = Parametro(QStringLiteral("ImprimirTarjaCancelada")) == QLatin1String("1");
    seBooleano("ImprimirVolume", d.ImprimirVolume);
    seBooleano("ImprimirDuplicata", d.ImprimirDuplicata);
    seBooleano("ImprimirUnidadeTributada", d.ImprimirUnidadeTributada);
    seBooleano("MensagemPartilhaAutomatica", d.MensagemPartilhaAutomatica);
    seBooleano("MensagemFCP", d.MensagemFCP);
    seInteiro("QtdeCopias", m_print.Copies);
    seInteiro("InfCplMaxCol", d.InfCplMaxCol);
    seInteiro("InfCplMaxRow", d.InfCplMaxRow);
    seBooleano("ValidarRegrasNegocio", d.ValidarRegrasNegocio);
    // A given format is taken; none keeps the last run's.
    const QString formato = Parametro(QStringLiteral("FormatoExportacao"));
    // Any other text is ignored rather than rejected, so toInt cannot fail here.
    if (formato == QLatin1String("1") || formato == QLatin1String("2"))
        m_print.ExportFormat = formato.toInt();
    const QString frenteVerso = Parametro(QStringLiteral("ImprimirFrenteVerso")).toUpper();
    // VERTICAL gives 1, HORIZONTAL gives 2 and anything else, nothing included, gives 0; the text
    // was put in upper case above, so its case does not matter.
    m_print.Duplex = frenteVerso == QLatin1String("VERTICAL") ? 1 : frenteVerso == QLatin1String("HORIZONTAL") ? 2 : 0;
    d.ImprimirFrenteVerso = StrToImprimirFrenteVersoKind(frenteVerso);
    m_print.ReportFile = GetArquivoModelo();
    m_print.PrinterName = Parametro(QStringLiteral("Impressora"));
    // Without the parameter, the export name already in m_print stays. Executar checks it later,
    // and only for an export.
    if (const QString v = Parametro(QStringLiteral("SalvarComo")); !v.isEmpty())
        m_print.ExportFileName = v;
    // A missing logo is dropped and the report goes on without it, whereas a missing model,
    // checked further down, stops the run.
    if (!m_print.LogoFile.isEmpty() && !QFileInfo(m_print.LogoFile).isFile())
        m_print.LogoFile.clear();
    seBooleano("ImprimirObsCont", d.ImprimirObsCont);
    seBooleano("ImprimirLocalRetiradaEntrega", d.ImprimirLocalRetiradaEntrega);
    seBooleano("InfCplQuebrarLinhaAut", d.InfCplQuebrarLinhaAut);
    if (const QString v = Parametro(QStringLiteral("ConfigTextoRodapeEsq")); !v.isEmpty())
        d.ConfigTextoRodapeEsq = v;
    if (const QString v = Parametro(QStringLiteral("ConfigTextoRodapeDir")); !v.isEmpty())
        d.ConfigTextoRodapeDir = v;
    d.ImprimirTarjaDenegada = Parametro(QStringLiteral("ImprimirTarjaDenegada")) == QLatin1String("1");
    seBooleano("MensagemIcmsDesonerado", d.MensagemIcmsDesonerado);
    const QString modelo = m_print.ReportFile.trimmed();
    // An undefined model and one that does not exist get separate messages. Options read after
    // this point are not applied when either is raised.
    if (modelo.isEmpty())
        throw EzovNFeReportException(QStringLiteral("Arquivo RTM não definido."), log);
    if (!QFileInfo(modelo).isFile())
        throw EzovNFeReportException(QStringLiteral("Arquivo RTM \"%1\" não encontrado.").arg(modelo), log);
    if (const QString v = Parametro(QStringLiteral("EmailEmitente")); !v.isEmpty())
        d.EmailEmitente = v;
    seBooleano("ImprimirVlrTotalDanfeSimplificado", d.ImprimirVlrTotalDanfeSimplificado);
    seBooleano("MensagemIcmsMonofasico", d.MensagemIcmsMonofasico);
    seBooleano("ExibirAcrescimoEDesconto", d.ExibirAcrescimoEDesconto);
}

// A correction letter has its own model. Any other document goes by tpImp: 2 takes the landscape
// model, and every other value or a missing tag takes the portrait one.
QString TzovNFeDanfe::GetArquivoModelo()
{
    QString caminho;
    if (IsCCe())
        caminho = Parametro(QStringLiteral("ArquivoRtm"));
    else
        caminho =
            GetValorTag(QStringLiteral("tpImp"), Documento()) == QLatin1String("2") ? fModeloPaisagem : fModeloRetrato;
    // An empty path is returned as it is, so that CarregarParametros can report the model as not
    // defined.
    return caminho.isEmpty() ? caminho : TzovVerUdidu::ExpandPath(caminho);
}

// Looks for event type 110110, the correction letter, inside evento. A failure to read the XML is
// raised as a report exception instead of being taken as a no.
bool TzovNFeDanfe::IsCCe()
{
    try {
        return GetUtils().GetValueTag(QStringLiteral("tpEvento"), DocumentoComRaiz(), QStringLiteral("evento"), 0)
               == QLatin1String("110110");
    } catch (const PdvError &) {
        throw EzovNFeReportException(QStringLiteral("Foi encontrado um erro ao verificar se o XML é uma CCe"),
                                     DiretorioLogErro);
    }
}

bool TzovNFeDanfe::IsCancelamento()
{
    // Needs fDados, so SetVersao or CarregarParametros must have run. With the cancelled stamp on,
    // the answer is no without reading the document, and CarregarDados moves on to the summary and
    // note cases.
    if (fDados->ImprimirTarjaCancelada)
        return false;
    try {
        return GetUtils().GetValueTag(QStringLiteral("tpEvento"), DocumentoComRaiz(), QStringLiteral("evento"), 0)
               == QLatin1String("110111");
    } catch (const PdvError &) {
        throw EzovNFeReportException(QStringLiteral("Foi encontrado um erro ao verificar se o XML é um Cancelamento"),
                                     DiretorioLogErro);
    }
}

bool TzovNFeDanfe::IsResumo()
{
    try {
        // A plain text search that ignores case, so the document need not be parsed.
        return Documento().contains(QLatin1String("<resNFe"), Qt::CaseInsensitive);
    } catch (const PdvError &) {
        throw EzovNFeReportException(QStringLiteral("Foi encontrado um erro ao verificar se o XML é Resumo"),
                                     DiretorioLogErro);
    }
}

void TzovNFeDanfe::CarregarDados()
{
    QList<TClientDataSet *> lista;
    const QString texto = Documento();
    // Hands over XML as given, path or text, because the print data object resolves it in its own
    // Documento. The list receives pointers only; the objects keep ownership of their data sets.
    const auto evento = [&](TzovDadosImpressaoEvento &dados) {
        dados.Xml = XML;
        dados.PopulaDataSet();
        lista << dados.DataSource();
    };
    // The kinds are tried in this order and the note is the fallback: whatever is not recognised
    // as an event or a summary is loaded as a full NF-e.
    if (IsCCe()) {
        if (texto.isEmpty())
            throw EzovCCeReportException(QStringLiteral("XML para impressão da CCe está vazio."), DiretorioLogErro);
        evento(*fDadosCCe);
    } else if (IsCancelamento()) {
        if (texto.isEmpty())
            throw EzovNFeReportNotFoundException(QStringLiteral("XML para impressão da Canc está vazio."),
                                                 DiretorioLogErro);
        evento(*fDadosCanc);
    } else if (IsResumo()) {
        if (texto.isEmpty())
            throw EzovNFeReportNotFoundException(QStringLiteral("XML para impressão do Resumo está vazio."),
                                                 DiretorioLogErro);
        evento(*fDadosResumo);
    } else {
        if (texto.isEmpty())
            throw EzovNFeReportException(QStringLiteral("XML para impressão da Danfe está vazio."), DiretorioLogErro);
        TzovNFeDanfeDados &d = *fDados;
        // Unlike the events, the note's data object receives the text already read, not the path.
        d.Xml = texto;
        d.PopulaDataSet();
        // Layout vm60 sends the Rastro set in the position where the others send Med, and adds the
        // payment and import declaration sets.
        const bool v60 = fVersaoManual == vm60;
        lista << d.DataSource() << d.DataSourceItens() << d.DataSourceCobranca() << d.DataSourceFatura()
              << (v60 ? d.DataSourceRastro() : d.DataSourceMed()) << d.DataSourceVeic() << d.DataSourceRefNFe()
              << d.DataSourceRefNF1A() << d.DataSourceRefProdutor() << d.DataSourceRefCupomFiscal()
              << d.DataSourceRefCTe();
        if (v60)
            lista << d.DataSourcePagamento() << d.DataSourceDeclaracoesImportacao();
        lista << d.DataSourceLocalRetirada() << d.DataSourceLocalEntrega() << d.DataSourceObsCont();
    }
    // The report works from this JSON and not from the data sets, which is why they can be emptied
    // once the run ends.
    m_print.DataJson = GerarJsonDataSets(lista);
}

// Can be called at any time, as objects not created yet are skipped. The JSON and settings in
// m_print are left alone.
void TzovNFeDanfe::LimparDados()
{
    if (fDados)
        fDados->LimparDataSets();
    // The casts give the three pointers one common type, without which the list could not be
    // deduced.
    for (TzovDadosImpressaoEvento *e : {static_cast<TzovDadosImpressaoEvento *>(fDadosCanc.get()),
                                        static_cast<TzovDadosImpressaoEvento *>(fDadosCCe.get()),
                                        static_cast<TzovDadosImpressaoEvento *>(fDadosResumo.get())})
        if (e)
            e->LimparDataSet();
}

bool TzovNFeDanfe::Executar(Operacao aOperacao)
{
    bool salvo = false;
    try {
        CarregarParametros();
        CarregarDados();
        // Checked only now because SalvarComo may have supplied the name while the parameters were
        // loaded. Printing, previewing and editing do not need one.
        if (aOperacao == Operacao::Exportar && m_print.ExportFileName.trimmed().isEmpty())
            throw EzovNFeReportException(QStringLiteral("Arquivo de exportação do DANFE não definido."),
                                         DiretorioLogErro);
        ReportRun r;
        r.modelo = m_print.ReportFile;
        r.dadosJson = m_print.DataJson;
        r.logo = m_print.LogoFile;
        r.impressora = m_print.PrinterName;
        r.copias = m_print.Copies;
        r.arquivo = m_print.ExportFileName;
        r.formato = m_print.ExportFormat;
        r.titulo = QStringLiteral("DANFE");
        r.servico = "impressão do DANFE";
        salvo = r.executa(aOperacao, m_dispositivo);
        LimparDados();
    } catch (const ServicoAusente &) {
        // Caught ahead of PdvError so that it reaches the caller with its own type.
        throw;
    } catch (const PdvError &e) {
        // Keeps the message but not the type: a more specific PdvError raised while loading or
        // running reaches the caller as EzovException.
        throw EzovException(e.message(), DiretorioLogErro);
    }
    return salvo;
}

void TzovNFeDanfe::Imprimir()
{
    Executar(Operacao::Imprimir);
}
void TzovNFeDanfe::Visualizar()
{
    Executar(Operacao::Visualizar);
}
void TzovNFeDanfe::Exportar()
{
    Executar(Operacao::Exportar);
}
bool TzovNFeDanfe::Editar()
{
    // The only one of the four operations that passes on the result of the run; the others drop it
    // and report failure by exception alone.
    return Executar(Operacao::Editar);
}

} // namespace nfe
