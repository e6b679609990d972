// The documents addressed to the company: the DF-e distribution by NSU or by key, the older
// destined-notes query and the download of up to ten notes. Every file name taken from a third
// party's document is its key as 44 digits, so nothing is written outside DiretorioDownloads.
#include <kit/nfe/zovnfeeventos.h>

#include <core/validators.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfe.h>
#include <kit/nfe/zovnfeeventosutils.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/roots.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QtDebug>

namespace nfe {

namespace {

QString dfeAspas(const QString &aMensagem)
{
    return QLatin1Char('"') + aMensagem + QLatin1Char('"');
}

} // namespace

QString TzovNFeEventos::pastaDownloads() const
{
    QString pasta = TzovVerUdidu::ExpandPath(DiretorioDownloads);
    if (!QDir().mkpath(pasta)) {
        // A folder of another machine's drive is made below the program's folder.
        pasta = PlatformRoots::programFolder() + QString(DiretorioDownloads).remove(QLatin1Char(':'));
        pasta = TzovVerUdidu::ExpandPath(pasta);
        QDir().mkpath(pasta);
    }
    return QDir::cleanPath(pasta) + QLatin1Char('/');
}

QString TzovNFeEventos::ConsultarDistribuicaoDFe(const QString &aCodigoUF, const QString &aCNPJCPF, const QString &aNSU,
                                                 TNSUKind aTipoNSU, const QString &aChaveConsultada)
{
    if (aCodigoUF.trimmed().size() != 2)
        throw EzovNFeDFeUFInvalidaException(QStringLiteral("Código da UF deve ter dois digitos."), DiretorioLogErro);
    if (!SomenteNumeros(aCodigoUF))
        throw EzovNFeDFeUFInvalidaException(QStringLiteral("Código da UF deve conter somente números."),
                                            DiretorioLogErro);
    if (aNSU != QLatin1String("0")) {
        if (aNSU.size() != 15)
            throw EzovNFeDFeNSUInvalidaException(QStringLiteral("NSU deve conter 15 dígitos."), DiretorioLogErro);
        if (!SomenteNumeros(aNSU))
            throw EzovNFeDFeNSUInvalidaException(QStringLiteral("NSU deve conter somente números."), DiretorioLogErro);
    }
    if (aCNPJCPF.size() != 11 && aCNPJCPF.size() != 14)
        throw EzovNFeDFeCNPJInvalidoException(
            QStringLiteral("Para CNPJ utilize 14 dígitos, para CPF utilize 11 dígitos."), DiretorioLogErro);
    if (aCNPJCPF.size() == 11 && !ValidarCPF(aCNPJCPF))
        throw EzovNFeDFeCPFInvalidoException(QStringLiteral("CPF é inválido."), DiretorioLogErro);
    if (aCNPJCPF.size() == 14 && !ValidarCNPJ(aCNPJCPF))
        throw EzovNFeDFeCNPJInvalidoException(QStringLiteral("CNPJ é inválido."), DiretorioLogErro);
    if (!aChaveConsultada.isEmpty() && aChaveConsultada.size() != 44)
        throw EzovNFeDFeChaveInvalidaException(QStringLiteral("Chave da consulta precisa ter 44 digitos"),
                                               DiretorioLogErro);
    // The key names the note's file below: it must be digits, not only 44 characters.
    if (aTipoNSU == nkConsChNFe && !ChaveValida(aChaveConsultada))
        throw EzovNFeDFeChaveInvalidaException(QStringLiteral("Chave da consulta precisa ter 44 digitos"),
                                               DiretorioLogErro);
    try {
        const QString parte = aCNPJCPF.size() == 11 ? QStringLiteral("<CPF>") + aCNPJCPF + QStringLiteral("</CPF>")
                                                    : QStringLiteral("<CNPJ>") + aCNPJCPF + QStringLiteral("</CNPJ>");
        QString consulta;
        switch (aTipoNSU) {
        case nkUltimo:
            consulta = QStringLiteral("<distNSU><ultNSU>") + aNSU + QStringLiteral("</ultNSU></distNSU>");
            break;
        case nkEspecifico:
            consulta = QStringLiteral("<consNSU><NSU>") + aNSU + QStringLiteral("</NSU></consNSU>");
            break;
        case nkConsChNFe:
            consulta = QStringLiteral("<consChNFe><chNFe>") + aChaveConsultada + QStringLiteral("</chNFe></consChNFe>");
            break;
        }
        const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("consulta_distribuicaodfe.xml")),
                                         {AmbienteKindToStr(Ambiente), aCodigoUF, parte, consulta})
                                   .trimmed();
        const QString retorno = TzovEventos::ConsultarDistribuicaoDFe(pedido);
        if (aTipoNSU == nkConsChNFe && retorno.contains(QLatin1String("docZip"), Qt::CaseInsensitive)) {
            QString zip;
            FUtils.XPathSelectSingleNode(
                retorno, QStringLiteral("//*[local-name()=\"loteDistDFeInt\"]/*[local-name()=\"docZip\"]"), &zip, {},
                true);
            const QString documento = TzovVerUdidu::DecompressBase64Gz(zip);
            const QString pasta = pastaDownloads();
            // Only the note itself takes the queried key's name; a summary or an event is filed
            // by its own kind.
            const QString arquivo = documento.contains(QLatin1String("<nfeProc"))
                                        ? pasta + aChaveConsultada + QStringLiteral("-nfe.xml")
                                        : ArquivoDocumentoDFe(documento, pasta, pasta + QStringLiteral("Resumo/"));
            if (arquivo.isEmpty()) {
                qWarning().noquote() << QStringLiteral(
                                            "NF-e: documento DF-e sem chave ou tipo válido não foi gravado: ")
                                            + documento.left(120);
            } else {
                QDir().mkpath(QFileInfo(arquivo).absolutePath());
                TzovVerUdidu::SaveToFileUtf8(arquivo, documento);
            }
        }
        return retorno;
    } catch (const PdvError &e) {
        throw EzovNFeEventosException(
            QStringLiteral("Um problema foi encontrado durante a Consulta de Distribuição DF-e: ")
                + dfeAspas(e.message()),
            DiretorioLogErro);
    }
}

QString TzovNFeEventos::ConsultarNFeDestinadas(int aIndNFe, int aIndEmi, const QString &aUltNSU)
{
    const QString ultNSU = aUltNSU.trimmed().isEmpty() ? QStringLiteral("0") : aUltNSU;
    if (CNPJ.size() == 11 && !ValidarCPF(CNPJ))
        throw EzovNFeEventosCNPJInvalidException(QStringLiteral("CPF é inválido."), DiretorioLogErro);
    if (!ValidarCNPJ(CNPJ))
        throw EzovNFeEventosCNPJInvalidException(QStringLiteral("CNPJ é inválido."), DiretorioLogErro);
    if (aIndNFe < 0 || aIndNFe > 2)
        throw EzovNFeEventosIndNFeInvalidException(QStringLiteral("Indicador de NF-e (indNFe) da Consulta é inválido."),
                                                   DiretorioLogErro);
    if (aIndEmi < 0 || aIndEmi > 1)
        throw EzovNFeEventosIndEmiInvalidException(QStringLiteral("Indicador do Emissor (indEmi) da NF-e é inválido."),
                                                   DiretorioLogErro);
    if (!SomenteNumeros(ultNSU))
        throw EzovNFeEventosUltNSUInvalidException(QStringLiteral("Último NSU (ultNSU) deve conter apenas números."),
                                                   DiretorioLogErro);
    if (ultNSU.size() > 15)
        throw EzovNFeEventosUltNSUInvalidException(
            QStringLiteral("Último NSU (ultNSU) deve conter apenas no máximo 15 dígitos."), DiretorioLogErro);
    try {
        const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("consulta_nfdestinadas.xml")),
                                         {AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(), aIndNFe, aIndEmi, ultNSU});
        return TzovEventos::ConsultarNFDestinadas(pedido);
    } catch (const PdvError &e) {
        throw EzovNFeEventosException(QStringLiteral("Um problema foi encontrado durante a Consulta de NF Destinadas: ")
                                          + dfeAspas(e.message()),
                                      DiretorioLogErro);
    }
}

QString TzovNFeEventos::DownloadNFe(const QString &aChavesNFe)
{
    if (CNPJ.size() == 11 && !ValidarCPF(CNPJ))
        throw EzovNFeEventosCNPJInvalidException(QStringLiteral("CPF é inválido."), DiretorioLogErro);
    if (!ValidarCNPJ(CNPJ))
        throw EzovNFeEventosCNPJInvalidException(QStringLiteral("CNPJ é inválido."), DiretorioLogErro);
    if (aChavesNFe.trimmed().isEmpty())
        throw EzovNFeEventosChaveInvalidException(QStringLiteral("Nenhuma Chave de NF-e foi informada."),
                                                  DiretorioLogErro);
    // Commas or blanks between the keys; double quotes keep one together.
    QStringList chaves;
    static const QRegularExpression item(QStringLiteral("\"([^\"]*)\"|([^,\\s\"]+)"));
    for (auto it = item.globalMatch(aChavesNFe); it.hasNext();) {
        const auto m = it.next();
        chaves << (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2));
    }
    if (chaves.size() > 10)
        throw EzovNFeEventoDownloadLimitNotasException(
            QStringLiteral("São permitidas no máximo 10 notas por solicitação de download."), DiretorioLogErro);
    QString lista;
    for (const QString &chave : chaves) {
        if (chave.size() != 44)
            throw EzovNFeEventosChaveInvalidException(
                QStringLiteral("A Chave \"") + chave
                    + QStringLiteral("\" é inválida. Deve conter exatamente 44 dígitos"),
                DiretorioLogErro);
        if (!SomenteNumeros(chave))
            throw EzovNFeEventosChaveInvalidException(QStringLiteral("A Chave \"") + chave
                                                          + QStringLiteral("\" é inválida. Deve conter apenas números"),
                                                      DiretorioLogErro);
        lista += QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>");
    }
    try {
        const QString pedido = FormatMsg(LoadTemplate(QStringLiteral("evento_downloadNFe.xml")),
                                         {AmbienteKindToStr(Ambiente), MontarTagCNPJCPF(), lista});
        const QString retorno = TzovEventos::DownloadNFe(pedido);
        if (GetValorTag(QStringLiteral("cStat"), retorno) != QLatin1String("139"))
            return retorno;
        try {
            const QString pasta = pastaDownloads();
            const QString modelo = LoadTemplate(QStringLiteral("resposta_eventoDownloadNFe.xml"));
            for (const QString &no : FUtils.XPathSelectNodes(retorno, QStringLiteral("//*[local-name()=\"retNFe\"]"))) {
                if (GetValorTag(QStringLiteral("cStat"), no) != QLatin1String("140"))
                    continue;
                const QString chave = GetValorTag(QStringLiteral("chNFe"), no).trimmed();
                QString nfe, prot;
                if (no.contains(QLatin1String("NFeZip"), Qt::CaseInsensitive)) {
                    nfe = TzovVerUdidu::DecompressBase64Gz(GetValorTag(QStringLiteral("NFeZip"), no));
                    prot = TzovVerUdidu::DecompressBase64Gz(GetValorTag(QStringLiteral("protNFeZip"), no));
                    const qsizetype fim = prot.indexOf(QLatin1String("?>"));
                    if (fim >= 0)
                        prot.remove(0, fim + 2);
                } else if (no.contains(QLatin1String("procNFe"))) {
                    FUtils.XPathSelectSingleNode(no, QStringLiteral("//*[local-name()=\"NFe\"]"), &nfe);
                    FUtils.XPathSelectSingleNode(no, QStringLiteral("//*[local-name()=\"protNFe\"]"), &prot);
                } else {
                    continue;
                }
                // The authority's text: only a key of 44 digits names a file in the folder.
                if (!ChaveValida(chave)) {
                    qWarning().noquote() << QStringLiteral("NF-e: nota baixada com chave inválida não foi gravada: ")
                                                + chave.left(60);
                    continue;
                }
                const QString arquivo = pasta + chave + QStringLiteral("-NFe.xml");
                TzovVerUdidu::SaveToFileUtf8(arquivo, FormatMsg(modelo, {nfe, prot}));
                if (OnDownloadNFe)
                    OnDownloadNFe(arquivo);
            }
        } catch (const PdvError &e) {
            throw EzovNFeEventoDownloadNFeException(
                QStringLiteral("Um problema foi encontrado durante da descompactação das NFe: ")
                    + dfeAspas(e.message()),
                DiretorioLogErro);
        }
        return retorno;
    } catch (const PdvError &e) {
        throw EzovNFeEventoDownloadNFeException(QStringLiteral("Um problema foi encontrado durante o Download da NFe: ")
                                                    + dfeAspas(e.message()),
                                                DiretorioLogErro);
    }
}

// ---- filing a distribution reply -----------------------------------------------------------------------

QString TzovNFe::DescompactarXMLZip(const QString &aXML)
{
    try {
        const QString xml = TzovVerUdidu::DecompressBase64Gz(aXML.trimmed());
        if (xml.isEmpty())
            throw EzovNFeDescompactarXMLException(
                QStringLiteral("Verifique se o conteúdo informado é um xml compactado válido"), FDiretorioLogErro);
        return xml;
    } catch (const PdvError &e) {
        throw EzovNFeDescompactarXMLException(QStringLiteral("Ocorreu um erro ao descompactar o XML: ") + e.message(),
                                              FDiretorioLogErro);
    }
}

void TzovNFe::TratarXMLRetornoDFe(const QString &aXML, const QString &aDiretorio)
{
    if (GetValorTag(QStringLiteral("cStat"), aXML) != QLatin1String("138"))
        return;
    QString pasta = aDiretorio.trimmed().isEmpty() ? GetDiretorioXmlDestinatario() + QStringLiteral("DFe/")
                                                   : TzovVerUdidu::ExpandPath(aDiretorio);
    if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
        pasta += QLatin1Char('/');
    const QString resumo = pasta + QStringLiteral("Resumo/");
    QDir().mkpath(resumo);
    TzovVerUdidu u;
    for (const QString &no : u.XPathSelectNodes(aXML, QStringLiteral("//*[local-name()=\"docZip\"]"))) {
        // The element carries NSU and schema: its text lies between its own tags.
        const qsizetype ini = no.indexOf(QLatin1Char('>')) + 1, fim = no.lastIndexOf(QLatin1Char('<'));
        const QString documento = DescompactarXMLZip(fim > ini ? no.mid(ini, fim - ini) : QString());
        // Key and event type come from a third party: only digits of their own length name a file.
        const QString arquivo = ArquivoDocumentoDFe(documento, pasta, resumo);
        if (arquivo.isEmpty()) {
            if (!TzovEventosXMLUtils::GetValueTag(QStringLiteral("chNFe"), documento).trimmed().isEmpty())
                qWarning().noquote() << QStringLiteral(
                                            "NF-e: documento DF-e sem chave ou tipo válido não foi gravado: ")
                                            + documento.left(120);
            continue;
        }
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        TzovVerUdidu::SaveToFileUtf8(arquivo, documento);
    }
}

} // namespace nfe
