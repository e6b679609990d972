// The DANFE in TzovNFe: the print parameters from the DANFE settings, the template of each kind of
// document (note, cancelled or denied note, lone cancellation event, summary), and print, preview,
// export, the designer and the folder run through the DANFE component.
#include <kit/nfe/zovnfe.h>

#include <kit/nfe/zovnfedanfe.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>

#include <core/check.h>
#include <core/reportengine.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace nfe {

namespace {

// Opens a wrapper whose default namespace is the NF-e one, so unprefixed elements placed inside it
// belong to that namespace. Whoever uses it must append the closing root tag.
const QString kImpRaizNFe = QStringLiteral("<root xmlns=\"http://www.portalfiscal.inf.br/nfe\">");

QString impSimNao(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

// Takes out every XML declaration, not just a leading one, because the callers put the text inside
// a root element and a declaration is only legal at the very start of a document. The pattern is
// compiled once and kept between calls.
QString impSemDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"),
                                               QRegularExpression::CaseInsensitiveOption);
    return xml.remove(declaracao).trimmed();
}

// The text of a note given as text or as the path of its file.
QString impTexto(const QString &aLote)
{
    // The test for a leading "<" comes before the file test, so a whole XML is not handed to the
    // file system as if it were a path. Text that is neither XML nor an existing file comes back
    // unchanged, and so does an empty one.
    if (!aLote.isEmpty() && !aLote.trimmed().startsWith(QLatin1Char('<')) && QFileInfo(aLote).isFile())
        return TzovVerUdidu::LoadFromFileUTF8(aLote);
    return aLote;
}

// A file of the folder by its name in any letter case, as the shop's Windows finds it.
QString impArquivoNaPasta(const QString &aPasta, const QString &aNome)
{
    // An empty name has to stop here, because joining it to the folder would give the folder's own
    // path and the search below would run on the wrong name.
    if (aNome.isEmpty())
        return {};
    // An absolute aNome passes through filePath as it is, so the exact name is tried first
    // wherever it points.
    const QString direto = QDir(aPasta).filePath(aNome);
    if (QFileInfo(direto).isFile())
        return direto;
    // The folder is taken from the joined path and not from aPasta, so a name such as
    // "loja/Retrato.rtm" is looked for inside "loja". Only the last part of the path is compared
    // without regard to case; the folders before it must match as the file system wants them.
    const QDir pasta(QFileInfo(direto).path());
    const QString nome = QFileInfo(direto).fileName();
    for (const QString &f : pasta.entryList(QDir::Files))
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta.filePath(f);
    return {};
}

} // namespace

// Creates the component on first use and returns the same one afterwards, so the XML and Params
// set by one method are still there for the next. The manual version is handed over at creation,
// while the report device is set again on every call and follows a change of
// m_dispositivoRelatorio.
TzovNFeDanfe &TzovNFe::GetDanfe()
{
    if (!FDanfe) {
        FDanfe = std::make_unique<TzovNFeDanfe>();
        FDanfe->SetVersao(fVersaoManual);
        FDanfe->DiretorioLogErro = FDiretorioLogErro;
    }
    FDanfe->SetDispositivo(m_dispositivoRelatorio);
    return *FDanfe;
}

// Turns a configured template into a path: an existing file is used as it stands, otherwise the
// name is searched in the Danfe folder, and then aPadrao there. For example "Meu.rtm", absent from
// the folder, ends as the folder's "Retrato.rtm" through the default "retrato.rtm". An empty
// setting returns empty without trying the default; MontarParametrosImpressao fills that case
// later.
QString TzovNFe::ResolverModelo(const QString &aRotulo, const QString &aValor, const QString &aPadrao)
{
    if (aValor.isEmpty())
        return {};
    if (QFileInfo(aValor).isFile())
        return aValor;
    const QString pasta = DiretorioTemplates() + QStringLiteral("Danfe/");
    QString r = impArquivoNaPasta(pasta, aValor);
    if (r.isEmpty())
        r = impArquivoNaPasta(pasta, aPadrao);
    // With an empty aPadrao the second search finds nothing, so a missing file gets here at once.
    // The message quotes the configured value, not the default that was also tried.
    if (r.isEmpty())
        throw EzovNFeException(QStringLiteral("Arquivo de %1 não encontrado: \"%2\"").arg(aRotulo, aValor),
                               FDiretorioLogErro);
    return QDir::cleanPath(r);
}

// Rebuilds FPrintSettings from the settings, one "name=value" line for each parameter. It has to
// run before a job adds its own parameters, since it throws away what is in the list. A template
// that is configured but cannot be found, even by its default, stops it with an exception and
// leaves the list partly filled.
void TzovNFe::MontarParametrosImpressao(bool aCnpjDeTerceiro)
{
    TDanfeSettings &s = FDanfeSettings;
    const QString versao = VersaoManualToStr(fVersaoManual);
    // Without this, the printer, the target file or a cancelled or denied band of the previous job
    // would carry over into the next one.
    FPrintSettings.clear();
    // Appends without looking for an existing name, which works because the list was just cleared
    // and no name is given twice here. Code that may meet an existing name goes through
    // DefinirParametro instead.
    const auto linha = [&](const char *nome, const QString &valor) {
        FPrintSettings << QLatin1String(nome) + QLatin1Char('=') + valor;
    };
    linha("QtdeCopias", QString::number(s.QtdeCopias()));
    linha("Versao", versao);
    linha("ModeloRetrato",
          ResolverModelo(QStringLiteral("Modelo Retrato"), s.ModeloRetrato(), QStringLiteral("retrato.rtm")));
    linha("ModeloPaisagem",
          ResolverModelo(QStringLiteral("Modelo Paisagem"), s.ModeloPaisagem(), QStringLiteral("paisagem.rtm")));
    linha("ModeloRetratoCancelamento",
          ResolverModelo(QStringLiteral("Modelo Cancelamento"), s.ModeloRetratoCancelamento(),
                         QStringLiteral("RetratoCanc.rtm")));
    linha("ModeloDanfeXmlResumo",
          ResolverModelo(QStringLiteral("Modelo Resumo"), s.ModeloDanfeXmlResumo(), QStringLiteral("resumo.rtm")));
    // With a third party's CNPJ the issuer's logo stays out, but the line is still written with an
    // empty value.
    linha("LogotipoEmitente", aCnpjDeTerceiro ? QString() : s.LogotipoEmitente());
    linha("FraseContingencia", s.FraseContingencia());
    linha("FraseHomologacao", s.FraseHomologacao());
    linha("VersaoManual", versao);
    linha("LineDelimiter", s.LineDelimiter());
    linha("InfCplMaxCol", QString::number(s.InfCplMaxCol()));
    linha("InfCplMaxRow", QString::number(s.InfCplMaxRow()));
    linha("InfCplQuebrarLinhaAut", impSimNao(s.InfCplQuebrarLinhaAut()));
    linha("ImprimirVolume", impSimNao(s.ImprimirVolume()));
    linha("ImprimirDuplicata", impSimNao(s.ImprimirDuplicata()));
    linha("MensagemPartilhaAutomatica", impSimNao(s.MensagemPartilhaAutomatica()));
    linha("MensagemFCP", impSimNao(s.MensagemFCP()));
    linha("ImprimirUnidadeTributada", impSimNao(s.ImprimirUnidadeTributada()));
    linha("ModeloRTMCCe", s.ModeloRTMCCe());
    linha("ImprimirObsCont", impSimNao(s.ImprimirObsCont()));
    linha("ImprimirFrenteVerso", ImprimirFrenteVersoKindToStr(s.ImprimirFrenteVerso()));
    linha("ImprimirLocalRetiradaEntrega", impSimNao(s.ImprimirLocalRetiradaEntrega()));
    linha("ConfigTextoRodapeEsq", s.ConfigTextoRodapeEsq());
    linha("ConfigTextoRodapeDir", s.ConfigTextoRodapeDir());
    linha("MensagemIcmsDesonerado", impSimNao(s.MensagemIcmsDesonerado()));
    linha("EmailEmitente", s.EmailEmitente());
    linha("ImprimirVlrTotalDanfeSimplificado", impSimNao(s.ImprimirVlrTotalDanfeSimplificado()));
    linha("MensagemIcmsMonofasico", impSimNao(s.MensagemIcmsMonofasico()));
    // Covers the templates left empty in the settings. An empty ModeloRetrato first gives the line
    // "ModeloRetrato="; the loop then reads it back as empty and replaces it with the path of
    // "Retrato.rtm". Here the standard name is passed as the value and there is no default behind
    // it, so a missing standard file throws.
    const QList<std::tuple<const char *, const char *, const char *>> fixos{
        {"ModeloRetrato", "modelo Retrato", "Retrato.rtm"},
        {"ModeloPaisagem", "modelo Paisagem", "Paisagem.rtm"},
        {"ModeloRetratoCancelamento", "ModeloRetratoCancelamento", "RetratoCanc.rtm"},
        {"ModeloDanfeXmlResumo", "ModeloDanfeXmlResumo", "resumo.rtm"}};
    for (const auto &[chave, rotulo, nome] : fixos)
        if (ParametroImpressao(QLatin1String(chave)).isEmpty())
            DefinirParametro(QLatin1String(chave), ResolverModelo(QLatin1String(rotulo), QLatin1String(nome), {}));
    linha("ExibirAcrescimoEDesconto", impSimNao(s.ExibirAcrescimoEDesconto()));
}

// Reads the list as one text of lines, so it sees what linha and DefinirParametro have stored up
// to this moment and not the copy the component holds.
QString TzovNFe::ParametroImpressao(const QString &aNome) const
{
    return TzovVerUdidu::GetValueParam(FPrintSettings.join(QLatin1Char('\n')), aNome);
}

// Replaces the value of a name already in the list, or appends a new line. The name is what stands
// before the first "=", so a value may hold "=" itself, and case is ignored: setting "impressora"
// overwrites "Impressora=..." and leaves the new spelling. It stops at the first match.
void TzovNFe::DefinirParametro(const QString &aNome, const QString &aValor)
{
    for (QString &l : FPrintSettings) {
        if (l.section(QLatin1Char('='), 0, 0).compare(aNome, Qt::CaseInsensitive) == 0) {
            l = aNome + QLatin1Char('=') + aValor;
            return;
        }
    }
    FPrintSettings << aNome + QLatin1Char('=') + aValor;
}

// A blank file name leaves the list alone, so it can't wipe a SalvarComo that is already there.
// The name is trimmed only for the test and is stored as given.
void TzovNFe::DefinirSalvarComo(const QString &aArquivo)
{
    if (!aArquivo.trimmed().isEmpty())
        DefinirParametro(QStringLiteral("SalvarComo"), aArquivo);
}

// The path of an existing file goes on as a path, with its content unread; anything else is taken
// as XML text, loses its byte order mark and is escaped. Methods that need the content itself call
// impTexto.
QString TzovNFe::XmlOuArquivo(const QString &aTexto) const
{
    if (!aTexto.isEmpty() && QFileInfo(aTexto).isFile())
        return aTexto;
    return TzovVerUdidu::Escape(TzovVerUdidu::RemoveBOM(aTexto));
}

// Puts the caller's template, or the simplified one, over what MontarParametrosImpressao chose, so
// it must run after that method. The template goes into both portrait and landscape, which makes
// it apply whichever orientation the note uses.
void TzovNFe::AplicarModelo(const QString &aArquivoModelo, const QString &aXml)
{
    const QString tpEmis = GetValorTag(QStringLiteral("tpEmis"), impTexto(aXml));
    if (!aArquivoModelo.isEmpty()) {
        DefinirParametro(QStringLiteral("ModeloRetrato"), aArquivoModelo);
        DefinirParametro(QStringLiteral("ModeloPaisagem"), aArquivoModelo);
    }
    if (!DanfeSimplificado)
        return;
    // The check holds even when the caller gave a template of its own: with DanfeSimplificado on,
    // a tpEmis other than "1" or "3" is refused, and a note whose tpEmis comes back empty is
    // refused as well.
    if (tpEmis != QLatin1String("1") && tpEmis != QLatin1String("3"))
        throw EzovNFeException(
            QStringLiteral("Uso do Modelo RTM Danfe Simplificado apenas para NFe em modo Normal ou Scan."),
            FDiretorioLogErro);
    // A template given by the caller wins over the simplified one. The simplified name is stored
    // as configured, without the folder search of ResolverModelo.
    if (aArquivoModelo.isEmpty()) {
        DefinirParametro(QStringLiteral("ModeloRetrato"), FDanfeSettings.ModeloDanfeSimplificado());
        DefinirParametro(QStringLiteral("ModeloPaisagem"), FDanfeSettings.ModeloDanfeSimplificado());
    }
}

// Prepares a job in a fixed order: parameters from the settings, then the caller's template, then
// the changes the kind of document calls for. The later steps overwrite the earlier ones through
// DefinirParametro. It leaves the prepared XML in the component, where the callers fetch it for
// RodarDanfe, and they must add their own parameters after this call because it clears the list.
void TzovNFe::PreparaImpressao(const QString &aLoteNotas, const QString &aArquivoModelo, bool aCnpjDeTerceiro)
{
    MontarParametrosImpressao(aCnpjDeTerceiro);
    AplicarModelo(aArquivoModelo, aLoteNotas);
    const QString xml = XmlOuArquivo(aLoteNotas);
    TzovNFeDanfe &danfe = GetDanfe();
    danfe.XML = xml;
    const QString texto = impTexto(xml);
    const QString cStat = GetValorTag(QStringLiteral("cStat"), texto);
    // The wrapper gives a text with several top-level elements, such as a note followed by its
    // event, the single root that XML demands. It also gives the tag lookups below a known parent
    // named "root".
    const QString raiz = QStringLiteral("<root>") + impSemDeclaracao(texto) + QStringLiteral("</root>");
    TzovVerUdidu u;
    const auto tag = [&](const QString &aTag, const QString &aXml, const QString &aPai) {
        try {
            return u.GetValueTag(aTag, aXml, aPai);
        } catch (const PdvError &) {
            // A tag of a text that is not XML is empty.
            return QString();
        }
    };
    const QString pastaDanfe = DiretorioTemplates() + QStringLiteral("Danfe/");
    // 110111 is the event code of a cancellation. Finding an xLgr, a street line of an address, in
    // the same text tells a note sent together with its event from an event on its own.
    const bool cancelamento = tag(QStringLiteral("tpEvento"), raiz, QStringLiteral("root")) == QLatin1String("110111");
    if (cancelamento && !tag(QStringLiteral("xLgr"), raiz, {}).isEmpty()) {
        // The note with its cancellation event: printed as the note with the cancelled band.
        const QString comNs = kImpRaizNFe + impSemDeclaracao(texto) + QStringLiteral("</root>");
        QString nota, chave;
        // The note and the key of the event are read separately so they can be compared.
        // local-name() is used so that the match does not depend on the prefixes or namespaces of
        // the incoming XML.
        try {
            u.XPathSelectSingleNode(comNs, QStringLiteral(".//*[local-name()=\"nfeProc\"]"), &nota);
            u.XPathSelectSingleNode(
                comNs,
                QStringLiteral("//*[local-name()=\"evento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"chNFe\"]"),
                &chave, {}, true);
        } catch (const PdvError &) {
            // Not XML: no note to print with the event.
            nota.clear();
        }
        // The key of the event must occur somewhere in the text of the note. An absent note, an
        // absent key and a key of another note all end in the same exception, so the cancelled
        // band is never asked for a note whose event was not matched. The empty key is tested
        // explicitly because contains() is true for an empty string.
        if (nota.isEmpty() || chave.trimmed().isEmpty() || !nota.contains(chave.trimmed(), Qt::CaseInsensitive))
            throw EzovNFeReportException(
                QStringLiteral("Os XMLs de envio e cancelamento informados não pertencem a mesma NF-e"),
                FDiretorioLogErro);
        DefinirParametro(QStringLiteral("ImprimirTarjaCancelada"), QStringLiteral("1"));
    } else if (tag(QStringLiteral("tpEvento"), raiz, QStringLiteral("evento")) == QLatin1String("110111")) {
        // For a lone event the template comes from the first of these that is not empty: the
        // caller's, the configured cancellation template, the standard file in the Danfe folder.
        // Only the portrait parameter is changed.
        QString modelo = aArquivoModelo;
        if (modelo.isEmpty())
            modelo = ParametroImpressao(QStringLiteral("ModeloRetratoCancelamento"));
        if (modelo.isEmpty())
            modelo = impArquivoNaPasta(pastaDanfe, QStringLiteral("RetratoCanc.rtm"));
        DefinirParametro(QStringLiteral("ModeloRetrato"), modelo);
    } else if (cStat == QLatin1String("301") || cStat == QLatin1String("302")) {
        DefinirParametro(QStringLiteral("ImprimirTarjaDenegada"), QStringLiteral("1"));
    } else if (texto.contains(QLatin1String("<resNFe"))) {
        // A summary is recognised by its opening tag in the raw text. Its template replaces
        // whatever AplicarModelo stored as portrait, so aArquivoModelo has no effect on this kind
        // of document.
        QString modelo = ParametroImpressao(QStringLiteral("ModeloDanfeXmlResumo"));
        if (modelo.isEmpty())
            modelo = impArquivoNaPasta(pastaDanfe, QStringLiteral("Resumo.rtm"));
        DefinirParametro(QStringLiteral("ModeloRetrato"), modelo);
    }
    // EditarModeloDanfe goes straight from here to the designer and depends on this copy. The
    // other callers add parameters afterwards, and RodarDanfe copies the list again for them.
    danfe.Params = ParametrosImpressao();
}

// The common last step of printing (0), preview (1) and export (2); any other number opens the
// designer. It refreshes the parameters here because callers change the list after
// PreparaImpressao, and the component would otherwise run with the older copy.
void TzovNFe::RodarDanfe(int aOperacao, const QString &aXml)
{
    TzovNFeDanfe &d = GetDanfe();
    d.DiretorioLogErro = FDiretorioLogErro;
    d.Params = ParametrosImpressao();
    // Several callers pass the component's own XML, so this can assign a string to itself, which
    // QString allows.
    d.XML = aXml;
    switch (aOperacao) {
    case 0: d.Imprimir(); break;
    case 1: d.Visualizar(); break;
    case 2: d.Exportar(); break;
    default: d.Editar(); break;
    }
}

void TzovNFe::ImprimirDanfe(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo,
                            const QString &aImpressora)
{
    PreparaImpressao(aLoteNotas, aArquivoModelo, false);
    // Set after PreparaImpressao, which would have cleared it. An empty printer name is stored
    // too.
    DefinirParametro(QStringLiteral("Impressora"), aImpressora);
    RodarDanfe(0, GetDanfe().XML);
}

void TzovNFe::VisualizarDanfe(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo)
{
    PreparaImpressao(aLoteNotas, aArquivoModelo, false);
    RodarDanfe(1, GetDanfe().XML);
}

// Calls the designer directly and not through RodarDanfe, which drops the result, because the
// caller needs to know what Editar returned.
bool TzovNFe::EditarModeloDanfe(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo)
{
    PreparaImpressao(aLoteNotas, aArquivoModelo, false);
    TzovNFeDanfe &d = GetDanfe();
    d.DiretorioLogErro = FDiretorioLogErro;
    return d.Editar();
}

// Previews a note after wrapping it in the NF-e namespace and removing the accents that
// CaracteresRemoverAcentos controls. The declaration is taken off first, since it would otherwise
// end up inside the wrapper. An empty text stays empty instead of becoming an empty root element.
void TzovNFe::PreverDanfe(const QString &aLoteNotas, const QString &aArquivoModelo)
{
    QString xml;
    const QString texto = impTexto(aLoteNotas);
    if (!texto.isEmpty())
        xml = kImpRaizNFe + TzovVerUdidu::DynamicRemoveAccents(impSemDeclaracao(texto), CaracteresRemoverAcentos)
              + QStringLiteral("</root>");
    PreparaImpressao(xml, aArquivoModelo, false);
    // Appended directly because PreparaImpressao has just rebuilt the list and does not write this
    // name. It has to come before RodarDanfe, which copies the list into the component.
    FPrintSettings << QStringLiteral("ValidarRegrasNegocio=0");
    RodarDanfe(1, GetDanfe().XML);
}

// Returns whether there is a file to export to. A name already given is kept without a dialog;
// otherwise the report device asks for one, and an empty answer means the user left the dialog.
bool TzovNFe::EscolherArquivoExportacao(QString &aArquivo)
{
    if (!aArquivo.isEmpty())
        return true;
    // The macro has to leave the method, since the next statement uses the device.
    // ExportarPreverDanfe lets ServicoAusente through separately from other errors.
    if (!m_dispositivoRelatorio)
        PDV_SERVICO_AUSENTE("escolha do arquivo de exportação do DANFE");
    aArquivo =
        m_dispositivoRelatorio->escolheArquivo(QStringLiteral("Arquivo PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"));
    return !aArquivo.isEmpty();
}

void TzovNFe::ExportarDanfe(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo, int aFormato,
                            const QString &aExportarParaArquivo, bool aCnpjDeTerceiro)
{
    QString arquivo = aExportarParaArquivo;
    // The answer is not tested yet: the job is prepared even if the dialog was left, so a bad
    // template or a mismatched cancellation event is still reported. The empty name ends the
    // method further down.
    EscolherArquivoExportacao(arquivo);
    PreparaImpressao(aLoteNotas, aArquivoModelo, aCnpjDeTerceiro);
    DefinirParametro(QStringLiteral("FormatoExportacao"), QString::number(aFormato));
    // A dialog left exports nothing.
    if (arquivo.isEmpty())
        return;
    DefinirSalvarComo(arquivo);
    RodarDanfe(2, GetDanfe().XML);
}

// Does the work of PreverDanfe but sends the result to a PDF. Apart from ServicoAusente, a
// PdvError raised on the way, including one from reading the file or choosing the template,
// reaches the caller as EzovNFeExportarPreverDanfeException with the original message at its end.
void TzovNFe::ExportarPreverDanfe(const QString &aLoteNotas, const QString &aArquivoModelo,
                                  const QString &aLocalNomeArquivo)
{
    try {
        const QString texto = impTexto(aLoteNotas);
        const QString xml =
            texto.isEmpty()
                ? QString()
                : kImpRaizNFe + TzovVerUdidu::DynamicRemoveAccents(impSemDeclaracao(texto), CaracteresRemoverAcentos)
                      + QStringLiteral("</root>");
        QString arquivo = aLocalNomeArquivo;
        EscolherArquivoExportacao(arquivo);
        PreparaImpressao(xml, aArquivoModelo, false);
        FPrintSettings << QStringLiteral("ValidarRegrasNegocio=0");
        if (arquivo.isEmpty())
            return;
        // The preview is a PDF whatever the last export was.
        DefinirParametro(QStringLiteral("FormatoExportacao"), QStringLiteral("1"));
        DefinirSalvarComo(arquivo);
        RodarDanfe(2, GetDanfe().XML);
    } catch (const ServicoAusente &) {
        // Comes before the general handler so that an absent service reaches the caller as itself
        // and is not reported as a failed PDF.
        throw;
    } catch (const PdvError &e) {
        throw EzovNFeExportarPreverDanfeException(QStringLiteral("Falha ao Exportar o PDF de previsão: ") + e.message(),
                                                  FDiretorioLogErro);
    }
}

// Prints or exports every .xml file of the folder and its subfolders, and returns the paths of
// those that failed. The parameters are built once for the whole run, so what one file sets stays
// in the list until the next one replaces it. A non-empty aExportarArquivoPara selects export.
QStringList TzovNFe::ImprimirDanfeXmlDiretorio(const QString &aDiretorioXml, const QString &aArquivoModelo,
                                               const QString &aExportarArquivoPara, const QString &aImpressora)
{
    MontarParametrosImpressao(false);
    const bool exportar = !aExportarArquivoPara.isEmpty();
    if (!exportar)
        DefinirParametro(QStringLiteral("Impressora"), aImpressora);
    else if (!QFileInfo(aExportarArquivoPara).isDir())
        throw EzovNFeException(QStringLiteral("Diretório inválido ou inexistente."), FDiretorioLogErro);
    QStringList arquivos;
    QDirIterator it(aDiretorioXml, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            arquivos << f;
    }
    // QDirIterator promises no order, so the full paths are sorted to make the print order
    // predictable.
    arquivos.sort();
    QStringList falhas;
    for (const QString &arquivo : arquivos) {
        try {
            // The list was made before the loop, so a file may have gone by the time its turn
            // comes; it is then counted as a failure like any other.
            if (!QFileInfo(arquivo).isFile())
                throw EzovNFeException(QStringLiteral("Arquivo inválido ou inexistente."), FDiretorioLogErro);
            const QString texto = TzovVerUdidu::LoadFromFileUTF8(arquivo);
            if (exportar) {
                QString nome = QFileInfo(arquivo).fileName();
                // The position is always found, because only names ending in .xml in some letter
                // case entered the list: "nota.XML" becomes "nota.pdf". The directory part is left
                // out, so PDFs of files in subfolders go directly into the export folder.
                const qsizetype at = nome.indexOf(QLatin1String(".xml"), 0, Qt::CaseInsensitive);
                nome.replace(at, 4, QStringLiteral(".pdf"));
                DefinirParametro(QStringLiteral("SalvarComo"), QDir(aExportarArquivoPara).filePath(nome));
                DefinirParametro(QStringLiteral("FormatoExportacao"), QStringLiteral("1"));
            }
            // Repeated for each file because it reads that note's tpEmis; with DanfeSimplificado
            // on, one note may be refused while the next is printed.
            AplicarModelo(aArquivoModelo, texto);
            RodarDanfe(exportar ? 2 : 0, XmlOuArquivo(texto));
        } catch (const ServicoAusente &) {
            // An absent service ends the whole run, unlike a problem with a single file, which is
            // recorded before the loop goes on.
            throw;
        } catch (const PdvError &e) {
            // Logged by its construction; the folder goes on and the caller learns which failed.
            EzovNFeException(QStringLiteral("Arquivo %1 com problema(s): %2").arg(arquivo, e.message()),
                             FDiretorioLogErro);
            falhas << arquivo;
        }
    }
    return falhas;
}

// The gate of the three EPEC methods, run before they touch the print parameters. It demands a
// protocol, a date and a text that holds a note, in that order, and throws EzovCheckParams at the
// first one missing. The date is only checked for being present, not for its format.
void TzovNFe::VerificarParametrosEPEC(const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aLoteNotas)
{
    if (aProtEPEC.isEmpty())
        throw EzovCheckParams(QStringLiteral("Número de Protocolo do EPEC não foi informado"), FDiretorioLogErro);
    if (aDataHoraEPEC.isEmpty())
        throw EzovCheckParams(QStringLiteral("Data Hora do EPEC não foi informado"), FDiretorioLogErro);
    const QString texto = impTexto(aLoteNotas);
    if (texto.isEmpty())
        throw EzovCheckParams(QStringLiteral("O XML informado de EPEC está vazio"), FDiretorioLogErro);
    QString xml = texto;
    xml.remove(QStringLiteral("\r\n"));
    bool temNota = false;
    try {
        QString no;
        // The prefix "tec" exists only in this query and is bound to the NF-e namespace, so an
        // infNFe outside that namespace does not count as a note.
        temNota =
            TzovVerUdidu().XPathSelectSingleNode(impSemDeclaracao(xml), QStringLiteral("//tec:infNFe"), &no,
                                                 QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\""));
    } catch (const PdvError &) {
        // Not XML: no note.
        temNota = false;
    }
    if (!temNota)
        throw EzovCheckParams(QStringLiteral("O XML informado de EPEC é inválido"), FDiretorioLogErro);
}

void TzovNFe::VisualizarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC,
                             const QString &aArquivoModelo)
{
    VerificarParametrosEPEC(aProtEPEC, aDataHoraEPEC, aLoteNotas);
    MontarParametrosImpressao(false);
    // AplicarModelo also applies the DanfeSimplificado rule, so with that option on an EPEC note
    // is accepted only if its tpEmis is "1" or "3".
    AplicarModelo(aArquivoModelo, aLoteNotas);
    DefinirParametro(QStringLiteral("ProtocoloEPEC"), aProtEPEC);
    DefinirParametro(QStringLiteral("DataHoraEPEC"), aDataHoraEPEC);
    RodarDanfe(1, XmlOuArquivo(aLoteNotas));
}

void TzovNFe::ImprimirEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC,
                           const QString &aArquivoModelo, const QString &aImpressora)
{
    VerificarParametrosEPEC(aProtEPEC, aDataHoraEPEC, aLoteNotas);
    MontarParametrosImpressao(false);
    DefinirParametro(QStringLiteral("Impressora"), aImpressora);
    DefinirParametro(QStringLiteral("ProtocoloEPEC"), aProtEPEC);
    DefinirParametro(QStringLiteral("DataHoraEPEC"), aDataHoraEPEC);
    // Sets the template directly and not through AplicarModelo, so printing neither checks tpEmis
    // nor uses the simplified template.
    if (!aArquivoModelo.isEmpty()) {
        DefinirParametro(QStringLiteral("ModeloRetrato"), aArquivoModelo);
        DefinirParametro(QStringLiteral("ModeloPaisagem"), aArquivoModelo);
    }
    RodarDanfe(0, XmlOuArquivo(aLoteNotas));
}

void TzovNFe::ExportarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC,
                           const QString &aArquivoModelo, int aFormato, const QString &aExportarParaArquivo)
{
    VerificarParametrosEPEC(aProtEPEC, aDataHoraEPEC, aLoteNotas);
    MontarParametrosImpressao(false);
    AplicarModelo(aArquivoModelo, aLoteNotas);
    DefinirParametro(QStringLiteral("ProtocoloEPEC"), aProtEPEC);
    DefinirParametro(QStringLiteral("DataHoraEPEC"), aDataHoraEPEC);
    DefinirParametro(QStringLiteral("FormatoExportacao"), QString::number(aFormato));
    QString arquivo = aExportarParaArquivo;
    // By now the parameters are filled but the component has not run, so leaving the dialog
    // exports nothing. The protocol and date stay in the list until the next job rebuilds it.
    if (!EscolherArquivoExportacao(arquivo))
        return;
    DefinirSalvarComo(arquivo);
    RodarDanfe(2, XmlOuArquivo(aLoteNotas));
}

// Kept so that existing calls still compile; it does no work and throws with the names of the
// methods to use instead.
void TzovNFe::EmailDanfe(const QString &, const QString &, const QString &)
{
    throw EzovNFeDeprecatedException(
        QStringLiteral(
            "O método EmailDanfe está obsoleto. Utilize: EnviarNotaDestinatario ou EnviarNotaDestinatarioAnexos"),
        FDiretorioLogErro);
}

void TzovNFe::VisualizarDanfeLog(const QString &)
{
    throw EzovNFeDeprecatedException(QStringLiteral("O método VisualizarDanfeLog está obsoleto."), FDiretorioLogErro);
}

} // namespace nfe
