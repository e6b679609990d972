// The DANFCE in TzovNFCe: the input loader and its checks, the template choice, print, preview,
// export and the template designer through TzovNFCeDanfce, and the ESC/POS library. Also the
// report component's run itself.
#include <kit/nfce/zovnfce.h>

#include <kit/nfce/zovnfceconverter.h>
#include <kit/nfce/zovnfcedanfce.h>
#include <kit/nfce/zovnfcedatasets.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <core/check.h>
#include <core/clientdataset.h>
#include <core/codepage1252.h>
#include <core/datasetjson.h>
#include <core/reportengine.h>
#include <platform/escpos/zovnfceescpos.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

namespace nfce {

namespace {

// Turns NFC-e XML into a printed, previewed or exported DANFCE, or sends it to a receipt printer
// through an ESC/POS library loaded at run time. The report operations call MontarPrintSettings,
// add their own name=value lines to FPrintSettings, and RodarDanfce hands these with the XML to
// the single TzovNFCeDanfce. That object reads the lines back, fills its datasets, turns them into
// JSON and runs the report. FPrintSettings is shared by the operations, so a parameter has to be
// set after MontarPrintSettings and before RodarDanfce. Helpers at the end read a note into
// datasets and copy files.
const QString kImpNsRoot = QStringLiteral("<root xmlns=\"http://www.portalfiscal.inf.br/nfe\">");

// Removes every XML declaration, not just a leading one: a lot can hold two documents joined
// together, and the callers wrap it in a root element, where a declaration would make the XML
// malformed.
QString impSemDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"), QRegularExpression::CaseInsensitiveOption);
    return xml.remove(declaracao).trimmed();
}

// Only these two event codes count as a cancellation; an empty code, as from a lot without an
// event, gives false.
bool impEventoCancelamento(const QString &tpEvento)
{
    return tpEvento == QLatin1String("110111") || tpEvento == QLatin1String("110112");
}

// "1" and "0" for the receipt printer's settings.
QString impUmZero(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// Tries a number first, so "2" and "-1" are true and " 0 " is false. The words are accepted in
// either letter case, but not with spaces around them. Everything else, an empty text included,
// throws with the parameter's name, which is why the caller skips empty values.
bool impBooleano(const QString &valor, const QString &nome, const QString &log)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    if (ok)
        return n != 0;
    if (valor.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (valor.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EzovNFCeReportException(QStringLiteral("'%1' não é um valor Booleano válido (%2).").arg(valor, nome), log);
}

// Accepts " 2 " as 2; "2x" and an empty text throw, so a mistyped setting is reported and does not
// become 0.
int impInteiro(const QString &valor, const QString &nome, const QString &log)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    if (!ok)
        throw EzovNFCeReportException(QStringLiteral("'%1' não é um número inteiro válido (%2).").arg(valor, nome), log);
    return n;
}

} // namespace

// ---- the report component -------------------------------------------------------------------------

TzovNFCeDanfce::TzovNFCeDanfce(TzovNFCe &aComponente)
    : m_componente(aComponente)
{
}

TzovNFCeDanfce::~TzovNFCeDanfce() = default;

// Created at the first use and then kept; the data object made in SetVersao is built on this same
// instance.
TzovVerUdidu &TzovNFCeDanfce::Utils()
{
    if (!FUtils)
        FUtils = std::make_unique<TzovVerUdidu>();
    return *FUtils;
}

// Replaces the data object, so everything set on the former one is lost and references to it
// dangle. It must therefore run before parameters are copied into the data object. vm60 selects
// the 60 class, every other value the 50 class.
void TzovNFCeDanfce::SetVersao(TVersaoManual aVersao)
{
    fDados.reset();
    fVersaoManual = aVersao;
    if (aVersao == vm60)
        fDados = std::make_unique<TzovNFCeDanfceDados60>(Utils());
    else
        fDados = std::make_unique<TzovNFCeDanfceDados50>(Utils());
    // These phrases hold until PreparaParametros assigns the parameters of the same names.
    fDados->FraseContingencia = QStringLiteral("DANFCE em Contingência - impresso em decorrência de problemas técnicos");
    fDados->FraseHomologacao = QStringLiteral("SEM VALOR FISCAL");
}

QString TzovNFCeDanfce::Parametro(const QString &aNome) const
{
    return TzovVerUdidu::GetValueParam(Params, aNome);
}

// Copies the name=value lines of Params into this object and its data object. XML must already be
// set, because the template choice at the end reads the note's tpImp.
void TzovNFCeDanfce::PreparaParametros()
{
    const QString versao = Parametro(QStringLiteral("VersaoManual"));
    // The version comes first: SetVersao builds a new data object and would discard any setting
    // copied earlier.
    if (!versao.isEmpty())
        SetVersao(StrToVersaoManual(versao, DiretorioLogErro));
    if (!fDados)
        SetVersao(fVersaoManual);
    // Bound only now, since both SetVersao calls above can replace the object it refers to.
    TzovNFCeDanfceDados &d = *fDados;
    fModeloDanfce = Parametro(QStringLiteral("ModeloDanfce"));
    fModeloDanfceMensagemEletronica = Parametro(QStringLiteral("ModeloDanfceMensagemEletronica"));
    m_logo = Parametro(QStringLiteral("LogotipoEmitente"));
    d.FraseContingencia = Parametro(QStringLiteral("FraseContingencia"));
    d.FraseHomologacao = Parametro(QStringLiteral("FraseHomologacao"));
    d.ProtocoloEPEC = Parametro(QStringLiteral("ProtocoloEPEC"));
    d.DataHoraEPEC = Parametro(QStringLiteral("DataHoraEPEC"));
    d.LineDelimiter = Parametro(QStringLiteral("LineDelimiter"));
    fUFConfigIni = Parametro(QStringLiteral("UFConfigIni"));
    // Set on each run: without the parameter the banner is switched off, so a cancelled note does
    // not mark the next one.
    d.ImprimirTarjaCancelada = Parametro(QStringLiteral("ImprimirTarjaCancelada")) == QLatin1String("1");
    // Pairs each parameter name with the field it sets. The pointers lead into the current data
    // object and are valid only as long as it lives.
    const QList<QPair<const char *, bool *>> booleanos{
        {"ExibirDetalhamento", &d.ExibirDetalhamento},   {"ExibirAcrescimoEDesconto", &d.ExibirAcrescimoEDesconto},
        {"ImprimirVolume", &d.ImprimirVolume},           {"ValidarRegrasNegocio", &d.ValidarRegrasNegocio},
        {"InfCplQuebrarLinhaAut", &d.InfCplQuebrarLinhaAut}, {"ImprimirFrete", &d.ImprimirFrete},
        {"ImprimirFreteProduto", &d.ImprimirFreteProduto}, {"ImprimirISSQNProduto", &d.ImprimirISSQNProduto},
        {"ImprimecAut", &d.ImprimecAut},                 {"MensagemIcmsMonofasico", &d.MensagemIcmsMonofasico}};
    for (const auto &[nome, alvo] : booleanos) {
        const QString v = Parametro(QLatin1String(nome));
        // A switch that is absent or empty keeps the value the data object already has.
        if (!v.isEmpty())
            *alvo = impBooleano(v, QLatin1String(nome), DiretorioLogErro);
    }
    // The copy count belongs to this object, which is reused, so without the parameter the former
    // count stays.
    if (const QString v = Parametro(QStringLiteral("QtdeCopias")); !v.isEmpty())
        m_copias = impInteiro(v, QStringLiteral("QtdeCopias"), DiretorioLogErro);
    if (const QString v = Parametro(QStringLiteral("InfCplMaxCol")); !v.isEmpty())
        d.InfCplMaxCol = impInteiro(v, QStringLiteral("InfCplMaxCol"), DiretorioLogErro);
    if (const QString v = Parametro(QStringLiteral("InfCplMaxRow")); !v.isEmpty())
        d.InfCplMaxRow = impInteiro(v, QStringLiteral("InfCplMaxRow"), DiretorioLogErro);
    const QString formato = Parametro(QStringLiteral("FormatoExportacao"));
    // Just "2" and "3" select another format; "1", an empty text and unknown values all give 1.
    m_formato = formato == QLatin1String("2") ? 2 : formato == QLatin1String("3") ? 3 : 1;
    m_reportFile = ObtemArquivoModelo();
    m_printerName = Parametro(QStringLiteral("Impressora"));
    m_saveAs = Parametro(QStringLiteral("SalvarComo"));
    // Also catches an empty template name, which ObtemArquivoModelo returns when none is
    // configured.
    if (!QFileInfo(m_reportFile).isFile())
        throw EzovNFCeReportException::CreateFmt(QStringLiteral("Arquivo \"%s\" não encontrado."), {m_reportFile}, DiretorioLogErro);
}

// Chooses the template by the note's tpImp. A missing or non-numeric tag converts to 0 and is
// treated like 4, the normal layout; 5 takes the electronic-message template, and a value such as
// 1 throws.
QString TzovNFCeDanfce::ObtemArquivoModelo()
{
    const int tpImp = GetValorTag(QStringLiteral("tpImp"), XML).toInt();
    QString nome;
    if (tpImp == 0 || tpImp == 4)
        nome = fModeloDanfce;
    else if (tpImp == 5)
        nome = fModeloDanfceMensagemEletronica;
    else
        throw EzovNFCeReportException(QStringLiteral("Formato de DANFCE desconhecido [Utilizar: 4 - Normal ou 5 - Mensagem Eletrônica]"),
                                      DiretorioLogErro);
    // An empty name is passed on unexpanded, so that the file check in PreparaParametros refuses
    // it.
    return nome.isEmpty() ? nome : TzovVerUdidu::ExpandPath(nome);
}

// Prefers the link the note carries, without its CDATA wrapping, and has one built only if that is
// missing or is no URL.
QString TzovNFCeDanfce::ObtemUrlQrCode()
{
    const QString proprio = RemoverCDATA(GetValorTag(QStringLiteral("qrCode"), XML)).trimmed();
    if (!proprio.isEmpty() && IsUrl(proprio))
        return proprio;
    // A link is built from the shop's own configuration, so a note whose issuer is in another
    // state is refused first. The comparison is exact, letter case included.
    if (GetValorTag(QStringLiteral("UF"), XML, QStringLiteral("emit")) != fUFConfigIni)
        throw EzovNFCeConfigException(
            QStringLiteral("A UF do emitente no XML é diferente da UF configurada. Valide a configuração e tente realizar novamente."), DiretorioLogErro);
    // The component builds it with the shop's CSC, which never travels in the parameters.
    return m_componente.GetLinkQRCode(fDados->NotaAtual());
}

// Turns the XML into the report's JSON. The order matters: the note is loaded, then its QR link is
// found and stored in the dataset, and only then are the datasets serialised.
void TzovNFCeDanfce::CarregaRelatorio()
{
    if (XML.isEmpty())
        throw EzovNFCeReportException(QStringLiteral("XML para impressão da Danfce está vazio."), DiretorioLogErro);
    // A note with a DigestValue is taken as signed and stays untouched; only an unsigned one may
    // be given the namespace.
    if (!XML.contains(QLatin1String("DigestValue"))) {
        const QString abre = TzovVerUdidu::RegexMatch(XML, QStringLiteral("<infNFe.*?>"));
        // 7 is the length of "<infNFe", so just the tag's name is replaced and its attributes
        // stay: <infNFe Id="a"> becomes <infNFe xmlns="..." Id="a">.
        if (!abre.isEmpty() && !abre.contains(QLatin1String("xmlns=\"http://www.portalfiscal.inf.br/nfe\"")))
            XML.replace(XML.indexOf(QLatin1String("<infNFe")), 7, QStringLiteral("<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    }
    fDados->Xml = XML;
    // Must precede ObtemUrlQrCode, which may need the current note from the data object to build
    // the link.
    fDados->PopulaDataSet(Params);
    const QString qr = ObtemUrlQrCode();
    // Params was already read by PreparaParametros, and RodarDanfce assigns it anew for each run,
    // so these lines do not pile up.
    Params += QStringLiteral("\r\nBarcode=") + qr;
    Params += QStringLiteral("\r\nBarcode2=") + qr;
    TClientDataSet *dados = fDados->DataSource();
    // With an empty dataset there is no record to hold the link, so it is left out.
    if (!dados->IsEmpty()) {
        dados->Edit();
        dados->FieldByName(QStringLiteral("URLQRCode"))->SetAsString(qr);
        dados->Post();
    }
    // A snapshot: a change made to the datasets after this line does not reach the report.
    m_reportData = GerarJsonDataSets(fDados->DataSourcesRelatorio());
}

// Runs one report operation from the parameters to the engine. Params and XML must be set
// beforehand. The result is what the engine returns; a failure leaves as an exception.
bool TzovNFCeDanfce::Executar(Operacao aOperacao)
{
    bool salvo = false;
    try {
        PreparaParametros();
        CarregaRelatorio();
        ReportRun r;
        r.modelo = m_reportFile;
        r.dadosJson = m_reportData;
        r.logo = m_logo;
        r.impressora = m_printerName;
        r.copias = m_copias;
        r.arquivo = m_saveAs;
        r.formato = m_formato;
        r.titulo = QStringLiteral("DANFCE");
        r.servico = "impressão do DANFCE";
        salvo = r.executa(aOperacao, m_dispositivo);
        // The engine worked on the JSON text, so the datasets can be reset once it has returned.
        fDados->ReiniciaDataSets();
    } catch (const ServicoAusente &) {
        // Handlers are tried in order, so this one stands before the PdvError handler: a missing
        // service keeps its own type and is not turned into a report error.
        throw;
    } catch (const PdvError &e) {
        throw EzovException(e.message(), DiretorioLogErro);
    }
    return salvo;
}

// Print, preview and export drop the result of Executar and signal failure only by exception;
// Editar passes it on.
void TzovNFCeDanfce::Imprimir() { Executar(Operacao::Imprimir); }
void TzovNFCeDanfce::Visualizar() { Executar(Operacao::Visualizar); }
void TzovNFCeDanfce::Exportar() { Executar(Operacao::Exportar); }
bool TzovNFCeDanfce::Editar() { return Executar(Operacao::Editar); }

// ---- the input loader ---------------------------------------------------------------------------

bool TzovNFCe::EhNotaFiscal(const QString &aXml) const
{
    // A text search, not a parse, so it also accepts a fragment or several documents in a row. It
    // says nothing about whether the XML is well formed.
    return aXml.contains(QLatin1String("<ide"), Qt::CaseInsensitive) && aXml.contains(QLatin1String("<emit>"), Qt::CaseInsensitive);
}

bool TzovNFCe::EhEventoCancelamento(const QString &aXml) const
{
    try {
        return impEventoCancelamento(TzovVerUdidu().GetValueTag(QStringLiteral("tpEvento"), impSemDeclaracao(aXml), QStringLiteral("evento")));
    } catch (const PdvError &) {
        // Not XML: no cancellation event.
        return false;
    }
}

// True only if the text holds both a cancellation event and a street name (xLgr), which stands in
// a note's address. A note alone lacks the event code, and an event alone lacks the address. The
// added root lets two documents side by side be read as one.
bool TzovNFCe::PossuiNotaCancelada(const QString &aXml) const
{
    try {
        const QString raiz = QStringLiteral("<root>%1</root>").arg(impSemDeclaracao(aXml));
        const TzovVerUdidu u;
        return impEventoCancelamento(u.GetValueTag(QStringLiteral("tpEvento"), raiz, QStringLiteral("root")))
            && !u.GetValueTag(QStringLiteral("xLgr"), raiz).isEmpty();
    } catch (const PdvError &) {
        // Not XML: no cancelled note.
        return false;
    }
}

// Checks that note and cancellation belong together and returns the nfeProc element alone, without
// the event. The match is textual: the event's chNFe has to occur somewhere in the note.
QString TzovNFCe::ObterNotaCancelada(const QString &aXml)
{
    const QString raiz = kImpNsRoot + impSemDeclaracao(aXml) + QStringLiteral("</root>");
    TzovVerUdidu &u = GetUtils();
    QString nota, chave;
    // local-name() finds the element whatever namespace or prefix it has; the event's key is
    // looked up in the same way.
    u.XPathSelectSingleNode(raiz, QStringLiteral(".//*[local-name()=\"nfeProc\"]"), &nota);
    u.XPathSelectSingleNode(raiz, QStringLiteral("//*[local-name()=\"evento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"chNFe\"]"), &chave,
                            {}, true);
    // A note that is no nfeProc, or an event without its key, pairs with nothing.
    if (nota.isEmpty() || chave.trimmed().isEmpty() || !nota.contains(chave.trimmed(), Qt::CaseInsensitive))
        throw EzovNFCeReportException(QStringLiteral("Os XMLs de envio e cancelamento informados não pertencem a mesma NFC-e"), FDiretorioLogErro);
    return nota;
}

// Accepts three kinds of input, tried in this order: two file names separated by a comma, one file
// name, or the XML itself. The result is always text, and for a pair it holds both documents.
QString TzovNFCe::CarregarLoteNotasImpressao(const QString &aLoteNotas)
{
    try {
        // Only a first guess: XML text can contain ".xml" and a comma too, so the input counts as
        // a pair only if both parts are existing files. Otherwise it goes on to the tests below.
        if (aLoteNotas.contains(QLatin1String(".xml"), Qt::CaseInsensitive) && aLoteNotas.contains(QLatin1Char(','))) {
            const QString a = aLoteNotas.section(QLatin1Char(','), 0, 0).trimmed();
            // Takes everything after the first comma, so the second file name may contain commas
            // but the first may not.
            const QString b = aLoteNotas.section(QLatin1Char(','), 1).trimmed();
            if (QFileInfo(a).isFile() && QFileInfo(b).isFile()) {
                const QString ta = TzovVerUdidu::LoadFromFileUTF8(a);
                const QString tb = TzovVerUdidu::LoadFromFileUTF8(b);
                // The files may come in either order, but one has to be a note and one a
                // cancellation; two notes are refused.
                if ((!EhNotaFiscal(ta) && !EhNotaFiscal(tb)) || (!EhEventoCancelamento(ta) && !EhEventoCancelamento(tb)))
                    throw EzovNFCeException(QStringLiteral("Não foi informado um XML de autorização ou cancelamento válido."));
                return ta + QStringLiteral("\r\n") + tb;
            }
        }
        if (QFileInfo(aLoteNotas).isFile()) {
            const QString texto = TzovVerUdidu::LoadFromFileUTF8(aLoteNotas);
            if (!EhNotaFiscal(texto))
                throw EzovNFCeException(QStringLiteral("Não foi informado um XML de autorização válido."));
            return texto;
        }
        const QString texto = TzovVerUdidu::RemoveBOM(aLoteNotas);
        if (!EhNotaFiscal(texto))
            throw EzovNFCeException(QStringLiteral("Não foi informado um XML de autorização válido."));
        // Checked only if the text carries a processed event: that event must then have one of the
        // two cancellation codes. A plain note passes.
        if (texto.contains(QLatin1String("</procEventoNFe>"))
            && !texto.contains(QLatin1String("<tpEvento>110111</tpEvento>"), Qt::CaseInsensitive)
            && !texto.contains(QLatin1String("<tpEvento>110112</tpEvento>"), Qt::CaseInsensitive))
            throw EzovNFCeException(QStringLiteral("Não foi informado um XML de cancelamento autorizado válido."));
        return texto;
    } catch (const PdvError &e) {
        // Gives a PdvError from the steps above one common prefix, type and error-log folder.
        throw EzovNFCeCarregarLoteNotasImpressaoException(QStringLiteral("Problema ao carregar lote de notas para impressão: ") + e.message(),
                                                          FDiretorioLogErro);
    }
}

// ---- the DANFCE operations ------------------------------------------------------------------------

TzovNFCeDanfce &TzovNFCe::GetDanfce()
{
    // Created once and reused, so what is set on it survives from one operation to the next.
    if (!FDanfce) {
        FDanfce = std::make_unique<TzovNFCeDanfce>(*this);
        FDanfce->SetVersao(fVersaoManual);
        FDanfce->DiretorioLogErro = FDiretorioLogErro;
    }
    // Passed on at each call, so a device assigned after the object's creation is used as well.
    FDanfce->SetDispositivo(m_dispositivoRelatorio);
    return *FDanfce;
}

// Replaces the first line with that name, whatever its letter case, or appends a new one. With
// "impressora=A" in the list, setting Impressora to B leaves the single line "Impressora=B". Only
// the text before the first "=" is compared, so values may contain that sign.
void TzovNFCe::DefinirParametro(const QString &aNome, const QString &aValor)
{
    for (QString &linha : FPrintSettings) {
        if (linha.section(QLatin1Char('='), 0, 0).compare(aNome, Qt::CaseInsensitive) == 0) {
            linha = aNome + QLatin1Char('=') + aValor;
            return;
        }
    }
    FPrintSettings << aNome + QLatin1Char('=') + aValor;
}

// The caller's file wins; without one, the configured DANFCE format decides which template is
// taken.
void TzovNFCe::DefinirModeloDanfce(const QString &aArquivoModelo, int aFormato)
{
    QString modelo = aArquivoModelo;
    if (modelo.isEmpty()) {
        if (FDanfceSettings.FormatoDanfce() == fdNormal)
            modelo = FDanfceSettings.ModeloDanfce();
        else if (FDanfceSettings.FormatoDanfce() == fdMensagemEletronica)
            modelo = FDanfceSettings.ModeloDanfceMensagemEletronica();
        else
            throw EzovNFCeFormatoDanfceInvalidoException(QStringLiteral("Formato do DANFCE inválido para NFCe. "), FDiretorioLogErro);
    }
    // With no template from either source, the parameters already in the list stay as they are.
    if (modelo.isEmpty())
        return;
    if (aFormato == 3) {
        // The text variant beside the template, keeping the name's letter case.
        static const QRegularExpression retrato(QStringLiteral("(retrato)\\.rtm"), QRegularExpression::CaseInsensitiveOption);
        // "DanfceRetrato.rtm" becomes "DanfceRetrato_texto.rtm"; a name without "retrato.rtm" is
        // used unchanged.
        modelo.replace(retrato, QStringLiteral("\\1_texto.rtm"));
    }
    // Both parameters get the same file, so the choice holds whether the note's tpImp asks for the
    // normal or the electronic-message layout.
    DefinirParametro(QStringLiteral("ModeloDanfce"), modelo);
    DefinirParametro(QStringLiteral("ModeloDanfceMensagemEletronica"), modelo);
}

// Changes the lot in place: a note with its cancellation is reduced to the note and the banner is
// switched on, while other lots stay as they are. Throws if the two do not belong together. Call
// it after MontarPrintSettings, as it adds a parameter.
void TzovNFCe::AplicarTarjaCancelada(QString &aLote)
{
    if (!PossuiNotaCancelada(aLote))
        return;
    aLote = ObterNotaCancelada(aLote);
    DefinirParametro(QStringLiteral("ImprimirTarjaCancelada"), QStringLiteral("1"));
}

// Operation 0 prints, 1 previews and 2 exports; every other number opens the template designer.
void TzovNFCe::RodarDanfce(int aOperacao, const QString &aTexto)
{
    TzovNFCeDanfce &d = GetDanfce();
    d.DiretorioLogErro = FDiretorioLogErro;
    // The list is joined into text here, so a parameter set later has no effect on this run.
    d.Params = FPrintSettings.join(QStringLiteral("\r\n"));
    d.XML = TzovVerUdidu::RemoveBOM(TzovVerUdidu::Escape(aTexto));
    switch (aOperacao) {
    case 0:
        d.Imprimir();
        break;
    case 1:
        d.Visualizar();
        break;
    case 2:
        d.Exportar();
        break;
    default:
        d.Editar();
        break;
    }
}

void TzovNFCe::ImprimirDanfce(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo, const QString &aImpressora)
{
    QString lote = CarregarLoteNotasImpressao(aLoteNotas);
    // The receipt printer takes its settings from FEscPosSettings, so on this path the template
    // and printer arguments are not used. The lot has already been checked for both paths.
    if (UtilizarEscPOS) {
        ImprimirEscPos(lote);
        return;
    }
    MontarPrintSettings();
    DefinirModeloDanfce(aArquivoModelo, 1);
    AplicarTarjaCancelada(lote);
    DefinirParametro(QStringLiteral("Impressora"), aImpressora);
    RodarDanfce(0, lote);
}

void TzovNFCe::VisualizarDanfce(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo)
{
    MontarPrintSettings();
    DefinirModeloDanfce(aArquivoModelo, 1);
    // Text, single file and file pair are all accepted; an invalid lot throws before the report
    // object is touched.
    QString lote = CarregarLoteNotasImpressao(aLoteNotas);
    AplicarTarjaCancelada(lote);
    RodarDanfce(1, lote);
}

void TzovNFCe::EditarModeloDanfce(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo)
{
    MontarPrintSettings();
    DefinirModeloDanfce(aArquivoModelo, 1);
    QString lote = CarregarLoteNotasImpressao(aLoteNotas);
    AplicarTarjaCancelada(lote);
    // 3 falls into the default branch of RodarDanfce, which opens the designer with this note as
    // its data.
    RodarDanfce(3, lote);
}

// Returns true once there is a file name. A name already given is kept without a dialog; otherwise
// the device asks for one, and an empty answer gives false. aFormato must lie between 1 and 3,
// because it indexes the two tables.
bool TzovNFCe::SelecionarArquivoExportacao(int aFormato, QString &aArquivo)
{
    if (!aArquivo.isEmpty())
        return true;
    if (!m_dispositivoRelatorio)
        PDV_SERVICO_AUSENTE("escolha do arquivo de exportação");
    static const char *filtros[] = {"Arquivo PDF (*.pdf)|*.pdf", "Arquivo HTML (*.html)|*.html", "Arquivo TXT (*.txt)|*.txt"};
    static const char *extensoes[] = {"pdf", "html", "txt"};
    // The formats count from 1 and the tables from 0: format 2 reads index 1, the HTML filter and
    // extension.
    aArquivo = m_dispositivoRelatorio->escolheArquivo(QLatin1String(filtros[aFormato - 1]), QLatin1String(extensoes[aFormato - 1]));
    return !aArquivo.isEmpty();
}

void TzovNFCe::ExportarDanfce(const QString &, const QString &aLoteNotas, const QString &aArquivoModelo, int aFormato,
                              const QString &aExportarParaArquivo)
{
    MontarPrintSettings();
    // The format goes along because format 3 switches to the text variant of the template.
    DefinirModeloDanfce(aArquivoModelo, aFormato);
    DefinirParametro(QStringLiteral("FormatoExportacao"), QString::number(aFormato));
    QString lote = CarregarLoteNotasImpressao(aLoteNotas);
    QString alvo = aExportarParaArquivo;
    // Keeps other format numbers away from the dialog tables; such a format can be exported only
    // with a file name from the caller.
    if (aFormato >= 1 && aFormato <= 3)
        SelecionarArquivoExportacao(aFormato, alvo);
    // A cancelled dialog, or a format without one and no file: nothing to do.
    if (alvo.isEmpty())
        return;
    AplicarTarjaCancelada(lote);
    DefinirParametro(QStringLiteral("SalvarComo"), alvo);
    RodarDanfce(2, lote);
}

void TzovNFCe::PreverDanfce(const QString &aLoteNotas, const QString &aArquivoModelo)
{
    MontarPrintSettings();
    QString lote = CarregarLoteNotasImpressao(aLoteNotas);
    AplicarTarjaCancelada(lote);
    // Set after MontarPrintSettings, so that it replaces a value already in the list: a preview
    // runs without the business-rule checks.
    DefinirParametro(QStringLiteral("ValidarRegrasNegocio"), QStringLiteral("0"));
    DefinirModeloDanfce(aArquivoModelo, 1);
    RodarDanfce(1, kImpNsRoot + TzovVerUdidu::DynamicRemoveAccents(aLoteNotas, CaracteresRemoverAcentos) + QStringLiteral("</root>"));
}

void TzovNFCe::ImprimirEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aArquivoModelo,
                            const QString &aImpressora)
{
    // Protocol and time are checked before the shared settings are touched.
    ValidarParametrosEPEC(aProtEPEC, aDataHoraEPEC);
    MontarPrintSettings();
    DefinirParametro(QStringLiteral("Impressora"), aImpressora);
    DefinirParametro(QStringLiteral("ProtocoloEPEC"), aProtEPEC);
    DefinirParametro(QStringLiteral("DataHoraEPEC"), aDataHoraEPEC);
    DefinirModeloDanfce(aArquivoModelo, 1);
    // The lot goes to the report directly, without CarregarLoteNotasImpressao, so it has to be the
    // XML text and not a file name. No cancellation is looked for either.
    RodarDanfce(0, aLoteNotas);
}

void TzovNFCe::VisualizarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aArquivoModelo)
{
    ValidarParametrosEPEC(aProtEPEC, aDataHoraEPEC);
    MontarPrintSettings();
    DefinirModeloDanfce(aArquivoModelo, 1);
    // Protocol and time reach the report only as parameters; PreparaParametros copies them into
    // the data object.
    DefinirParametro(QStringLiteral("ProtocoloEPEC"), aProtEPEC);
    DefinirParametro(QStringLiteral("DataHoraEPEC"), aDataHoraEPEC);
    RodarDanfce(1, aLoteNotas);
}

void TzovNFCe::ExportarEPEC(const QString &aLoteNotas, const QString &aProtEPEC, const QString &aDataHoraEPEC, const QString &aArquivoModelo,
                            int aFormato, const QString &aExportarParaArquivo)
{
    ValidarParametrosEPEC(aProtEPEC, aDataHoraEPEC);
    MontarPrintSettings();
    DefinirModeloDanfce(aArquivoModelo, 1);
    DefinirParametro(QStringLiteral("ProtocoloEPEC"), aProtEPEC);
    DefinirParametro(QStringLiteral("DataHoraEPEC"), aDataHoraEPEC);
    // The target is taken as given, with no dialog for an empty name, unlike in ExportarDanfce.
    DefinirParametro(QStringLiteral("SalvarComo"), aExportarParaArquivo);
    DefinirParametro(QStringLiteral("FormatoExportacao"), QString::number(aFormato));
    RodarDanfce(2, aLoteNotas);
}

// Exports a preview as PDF, with the business-rule checks off. The caller's file name is used if
// there is one; otherwise the dialog asks.
void TzovNFCe::ExportarPreverDanfce(const QString &aLoteNotas, const QString &aArquivoModelo, const QString &aLocalNomeArquivo)
{
    try {
        MontarPrintSettings();
        DefinirParametro(QStringLiteral("ValidarRegrasNegocio"), QStringLiteral("0"));
        DefinirModeloDanfce(aArquivoModelo, 1);
        const QString texto = kImpNsRoot + TzovVerUdidu::DynamicRemoveAccents(aLoteNotas, CaracteresRemoverAcentos) + QStringLiteral("</root>");
        QString alvo = aLocalNomeArquivo;
        // Format 1 offers PDF files. A cancelled dialog ends the export quietly, with nothing
        // written.
        if (!SelecionarArquivoExportacao(1, alvo))
            return;
        DefinirParametro(QStringLiteral("SalvarComo"), alvo);
        RodarDanfce(2, texto);
    } catch (const ServicoAusente &) {
        // A missing service goes on unchanged; the handler below would turn it into a failed PDF
        // export.
        throw;
    } catch (const PdvError &e) {
        throw EzovNFCeException(QStringLiteral("Falha ao Exportar o PDF de previsão: ") + e.message(), FDiretorioLogErro);
    }
}

// ---- reading a note back -----------------------------------------------------------------------

TzovNFCeConverter &TzovNFCe::GetConversor()
{
    if (!FConverter)
        FConverter = std::make_unique<TzovNFCeConverter>();
    // Both folders are set again on each call, so the converter, which is kept, follows a changed
    // configuration.
    FConverter->SetDiretorioLogErro(FDiretorioLogErro);
    FConverter->SetDiretorioTemplates(DiretorioTemplates());
    return *FConverter;
}

// Takes a file name or the XML itself: what is no existing file is treated as XML. The caller owns
// the returned datasets.
std::unique_ptr<TzovNFCeDataSets> TzovNFCe::ConverteXmlparaDataSet(const QString &aXml, TVersaoEsquema aVersaoEsquema)
{
    try {
        const QString texto = QFileInfo(aXml).isFile() ? TzovVerUdidu::LoadFromFileUTF8(aXml) : aXml;
        return GetConversor().ConvertXmlToDataSet(texto, {}, aVersaoEsquema);
    } catch (const PdvError &e) {
        throw EzovNFCeDataSetsException(QStringLiteral("Ocorreu um erro durante a conversão do XML com a seguinte mensagem: ") + e.message(),
                                        FDiretorioLogErro);
    }
}

void TzovNFCe::CopiarArquivo(const QString &aOrigem, const QString &aDestino)
{
    // Without a source the target (a backup among them) is kept, not deleted for nothing.
    const bool temOrigem = QFileInfo(aOrigem).isFile();
    if (temOrigem) {
        // QFile::copy does not overwrite an existing file, so the old target has to go first.
        if (QFileInfo::exists(aDestino))
            QFile::remove(aDestino);
        QFile::copy(aOrigem, aDestino);
    }
    // A missing source is an error even if an older target is still there.
    if (!temOrigem || !QFileInfo::exists(aDestino))
        throw EzovNFCeXmlDestinatarioException(QStringLiteral("A cópia do arquivo no local ") + aDestino + QStringLiteral(" não encontrado"),
                                               FDiretorioLogErro);
}

// ---- ESC/POS ----------------------------------------------------------------------------------------

struct TzovNFCe::EscPosBiblioteca {
    // Kept together with the function pointers below, which are valid only while the library stays
    // loaded.
    QLibrary biblioteca;
    PosConfigGravarValor configGravarValor = nullptr;
    PosImprimir imprimir = nullptr;
    PosAtivar ativar = nullptr;
    PosDesativar desativar = nullptr;
};

// Loads the library at the first print and keeps it; later calls return at once.
void TzovNFCe::LoadDLLFunctions()
{
    if (FEscPos)
        return;
    // Filled as a local object and stored in FEscPos only when all four functions are found. A
    // failed attempt therefore leaves FEscPos empty, and the next print tries again.
    auto b = std::make_unique<EscPosBiblioteca>();
    // A configured file wins. The default name has no extension, because QLibrary tries the
    // platform's own, such as .dll on Windows.
    b->biblioteca.setFileName(ArquivoEscPos.isEmpty() ? GetDiretorioAtual() + QStringLiteral("zovNFCeEscPos") : ArquivoEscPos);
    if (!b->biblioteca.load())
        throw EzovNFCeException(QStringLiteral("Não foi possível carregar a DLL zovNFCeEscPos.\r\nÉ necessário copiar o arquivo zovNFCeEscPos.dll para os "
                                               "diretórios:\r\nC:\\Windows\\SysWOW64 para o Windows 64 bits\r\nC:\\Windows\\System32 para o Windows 32 bits."),
                                FDiretorioLogErro);
    const auto resolve = [&](const char *nome) {
        QFunctionPointer f = b->biblioteca.resolve(nome);
        if (!f)
            throw EzovNFCeException(QStringLiteral("Não encontrou a função %1 na DLL zovNFCeEscPos").arg(QLatin1String(nome)), FDiretorioLogErro);
        return f;
    };
    // The casts check nothing: each pointer type has to match the parameters and calling
    // convention of the library's function.
    b->configGravarValor = reinterpret_cast<PosConfigGravarValor>(resolve("POS_ConfigGravarValor"));
    b->imprimir = reinterpret_cast<PosImprimir>(resolve("POS_Imprimir"));
    b->ativar = reinterpret_cast<PosAtivar>(resolve("POS_Ativar"));
    b->desativar = reinterpret_cast<PosDesativar>(resolve("POS_Desativar"));
    FEscPos = std::move(b);
}

// Takes 0 as success; any other code throws with the function's name and the code.
void TzovNFCe::ConferirEscPos(const char *aEntrada, int aRetorno)
{
    // The library's answer is checked: a printer that failed must not read as printed.
    if (aRetorno != 0)
        throw EzovNFCeException(QStringLiteral("A impressora ESC/POS não imprimiu o DANFCE: %1 retornou %2.")
                                    .arg(QLatin1String(aEntrada))
                                    .arg(aRetorno),
                                FDiretorioLogErro);
}

// Sends the whole configuration before each print, so changed settings apply without reloading the
// library. The first value refused stops the print.
void TzovNFCe::ConfigurarEscPos()
{
    const TEscPosSettings &e = FEscPosSettings;
    // Each row is section, key and value, and the loop below relies on all three being there.
    const QList<QStringList> linhas{
        {"PosPrinter", "Modelo", QString::number(e.ModeloEscPos())},
        {"PosPrinter", "Porta", e.PortaEscPos()},
        {"PosPrinter", "ColunasFonteNormal", QString::number(e.ColunasFonteNormalEscPos())},
        {"PosPrinter", "EspacoEntreLinhas", QString::number(e.EspacoEntreLinhasEscPos())},
        {"PosPrinter", "LinhasEntreCupons", QString::number(e.LinhasEntreCuponsEscPos())},
        {"PosPrinter", "CortaPapel", impUmZero(e.CortaPapelEscPos())},
        {"PosPrinter", "PaginaDeCodigo", QString::number(e.PaginaDeCodigoEscPos())},
        {"PosPrinter", "TraduzirTags", "1"},
        {"PosPrinter", "IgnorarTags", "0"},
        {"PosPrinter", "DecodificarTags", "1"},
        {"PosPrinter", "CodificarPagina", "1"},
        {"PosPrinter", "ControlePorta", "1"},
        {"Danfe", "TipoRelatorio", "1"},
        {"Danfe", "QrCodeLateral", "0"},
        {"Danfe", "ImprimeLogoLateral", "0"},
        {"Danfe", "LogoTipo", ""},
        {"Danfe", "AlinhamentoTexto", "1"},
        {"Danfe", "Resumido", impUmZero(e.ResumidoEscPos())},
        {"Danfe", "ImprimeDescAcrescItem", impUmZero(e.ImprimeDescAcrescItemEscPos())},
        {"Danfe", "ImprimeNomeFantasia", impUmZero(e.ImprimeNomeFantasiaEscPos())},
    };
    for (const QStringList &l : linhas)
        ConferirEscPos("POS_ConfigGravarValor", FEscPos->configGravarValor(CodePage1252::encode(l[0]).constData(), CodePage1252::encode(l[1]).constData(),
                                                                           CodePage1252::encode(l[2]).constData()));
}

// Returns the trimmed content of the lot's QR code element, or an empty text if there is none.
QString TzovNFCe::ObterQrCodeLote(const QString &aLote)
{
    if (!aLote.contains(QLatin1String("qrCode"), Qt::CaseInsensitive))
        return {};
    QString qr;
    try {
        // The added root allows a lot of two documents to be read as one; the lookup ignores
        // namespaces.
        GetUtils().XPathSelectSingleNode(kImpNsRoot + impSemDeclaracao(aLote) + QStringLiteral("</root>"),
                                         QStringLiteral(".//*[local-name()=\"qrCode\"]"), &qr, {}, true);
    } catch (const PdvError &) {
        // Not XML as a whole: the QR code is read as text.
        qr = RemoverCDATA(GetValorTag(QStringLiteral("qrCode"), aLote));
    }
    return qr.trimmed();
}

// Prints through the library in a fixed order: load, configure, activate, print, deactivate. A
// failure at any step throws.
void TzovNFCe::ImprimirEscPos(const QString &aLote)
{
    LoadDLLFunctions();
    ConfigurarEscPos();
    // Outside the try: if the activation itself fails, the deactivation below is not called.
    ConferirEscPos("POS_Ativar", FEscPos->ativar());
    try {
        const auto t = [](const QString &s) { return CodePage1252::encode(s); };
        // Named variables keep the encoded bytes alive for the print call, which receives only
        // pointers to them. A tag missing from the lot is passed on as whatever GetValorTag
        // returns for it.
        const QByteArray xml = t(aLote), qr = t(ObterQrCodeLote(aLote)), prot = t(GetValorTag(QStringLiteral("nProt"), aLote)),
                         dh = t(GetValorTag(QStringLiteral("dhRecbto"), aLote)), dig = t(GetValorTag(QStringLiteral("digVal"), aLote)),
                         url = t(GetValorTag(QStringLiteral("urlChave"), aLote));
        // Checked inside the try, so a refused print also deactivates the printer before the
        // exception goes on.
        ConferirEscPos("POS_Imprimir", FEscPos->imprimir(xml.constData(), qr.constData(), prot.constData(), dh.constData(), dig.constData(),
                                                         url.constData(), 1, FEscPosSettings.QtdeCopiasEscPos()));
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        FEscPos->desativar();
        throw;
    }
    // Checked here because nothing has failed so far; in the handler above the answer is ignored,
    // so that it cannot hide the first failure.
    ConferirEscPos("POS_Desativar", FEscPos->desativar());
}

} // namespace nfce
