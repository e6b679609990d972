// The events component's recipient files rebuilt from the logs, and the correction letter's print,
// preview, designer, export and mail through the NF-e component's DANFE component and mail road.
#include <kit/nfe/zovnfeeventos.h>

#include <core/check.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfe/zovnfedanfe.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfesettings.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace nfe {

// Joins three of the settings into one text block of key=value lines, each ended by CRLF,
// including the last. With QtdeCopias at 2 the block ends in "QtdeCopias=2" plus CRLF. The print
// path does not go through here: MontarPrintSettingsCCe builds its own list, where the template
// key is ArquivoRtm instead of ModeloRTM.
QString TzovImpressaoCCeSettings::GetParams() const
{
    return QStringLiteral("ModeloRTM=") + ModeloRTM + QStringLiteral("\r\nLogotipoEmitente=") + LogotipoEmitente
           + QStringLiteral("\r\nQtdeCopias=") + QString::number(QtdeCopias) + QStringLiteral("\r\n");
}

// ---- recipient files --------------------------------------------------------------------------------------

bool TzovNFeEventos::LogRetornoDisponivel(const QString &aLogRetorno) const
{
    if (aLogRetorno.isEmpty())
        return false;
    // The argument may be a file name or the return XML itself. A name is looked up under the
    // expanded log directory; text counts as available once it contains retEnvEvento in any letter
    // case, with no further parsing.
    return QFileInfo(QDir(TzovVerUdidu::ExpandPath(DiretorioLog)).filePath(aLogRetorno)).isFile()
           || aLogRetorno.contains(QLatin1String("retEnvEvento"), Qt::CaseInsensitive);
}

// Accepts either a path or the XML text, so the recipient generators and the letter's print share
// one test. Unlike LogRetornoDisponivel, it tests the path as given, without putting DiretorioLog
// in front.
bool TzovNFeEventos::EventoAutorizado(const QString &aLogRetEvento) const
{
    // Content that is not an existing file is taken as the XML itself, with its byte order mark
    // stripped before the status is read.
    const QString texto = !aLogRetEvento.isEmpty() && QFileInfo(aLogRetEvento).isFile()
                              ? TzovVerUdidu::LoadFromFileUTF8(aLogRetEvento)
                              : TzovVerUdidu::RemoveBOM(aLogRetEvento);
    // Only the exact strings 135 and 136 pass; any other status, or none found, counts as not
    // authorized.
    const QString cStat = StatusRetEvento(texto);
    return cStat == QLatin1String("135") || cStat == QLatin1String("136");
}

// Shared body of the generators below. The return is checked first, so a refused event throws with
// the caller's own message and GerarXmlDestinatario is never reached.
QString TzovNFeEventos::gerarDestinatarioAutorizado(const QString &aIDEvento, const QString &aLogEvento,
                                                    const QString &aLogRetEvento, const QString &aSalvarComo,
                                                    const QString &aModelo, const QString &aMensagem)
{
    if (!EventoAutorizado(aLogRetEvento))
        throw EzovEventoXmlDestinatario(QStringLiteral("Não foi possível gerar o XML Destinatário: ") + aMensagem,
                                        DiretorioLogErro);
    return GerarXmlDestinatario(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo, aModelo);
}

// Defines one public generator per event type. The generators differ only in name, template file
// and refusal text; both strings must be literals because QStringLiteral wraps them.
#define NFE_DESTINATARIO_EVENTO(nome, modelo, mensagem)                                                                \
    QString TzovNFeEventos::nome(const QString &aIDEvento, const QString &aLogEvento, const QString &aLogRetEvento,    \
                                 const QString &aSalvarComo)                                                           \
    {                                                                                                                  \
        return gerarDestinatarioAutorizado(aIDEvento, aLogEvento, aLogRetEvento, aSalvarComo, QStringLiteral(modelo),  \
                                           QStringLiteral(mensagem));                                                  \
    }

NFE_DESTINATARIO_EVENTO(GerarXMLCCeDestinatario, "eventoxml_dest.xml", "A CCe não está autorizada.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioAtorInteressado, "eventoxml_dest.xml",
                        "O evento Ator Interessado não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioComprovanteEntrega, "eventoxml_dest.xml",
                        "O comprovante de entrega não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioCancelamentoComprovanteEntrega, "eventoxml_dest.xml",
                        "O cancelamento do comprovante de entrega não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioInsucessoEntrega, "eventoxml_dest.xml",
                        "O insucesso na entrega não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioCancelamentoInsucessoEntrega, "eventoxml_dest.xml",
                        "O cancelamento do Insucesso na entrega não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioConciliacaoFinanceira, "eventoxml_dest.xml",
                        "A Conciliação Financeira não está autorizada.")
NFE_DESTINATARIO_EVENTO(GerarXMLDestinatarioCancelamentoConciliacaoFinanceira, "eventoxml_dest.xml",
                        "O cancelamento da Conciliação Financeira não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLEPECDestinatario, "manxmlevento_dest.xml", "O EPEC não está autorizado.")
NFE_DESTINATARIO_EVENTO(GerarXMLManifestoDestinatario, "manxmlevento_dest.xml", "A Manifestação não está autorizada.")

#undef NFE_DESTINATARIO_EVENTO

// ---- the correction letter's print ---------------------------------------------------------------------------

void TzovNFeEventos::VerificarCCeAutorizada(const QString &aXmlCCe)
{
    // The same text is later handed to Danfe as its XML, so callers pass the letter's content;
    // EnviarEmailCCe loads its file before exporting for this reason.
    if (!EventoAutorizado(aXmlCCe))
        throw EzovEventoCheckParams(QStringLiteral("A CCe não está Autorizada."), DiretorioLogErro);
}

// Builds the key=value entries common to print, preview, designer and export. Callers append their
// own entries to the returned list, which leaves the stored settings untouched.
QStringList TzovNFeEventos::MontarPrintSettingsCCe() const
{
    const TzovImpressaoCCeSettings &s = FImpressaoCCeSettings;
    QString modelo = s.ModeloRTM;
    // A template set in the settings wins and is not checked for existence; a blank or
    // whitespace-only one starts the search below.
    if (modelo.trimmed().isEmpty()) {
        // Works on a copy because RemoverVersaoDiretorio changes its argument in place, and
        // DiretorioTemplates is needed unaltered for the installed path.
        QString raiz = DiretorioTemplates;
        nfce::RemoverVersaoDiretorio(raiz);
        modelo = TzovVerUdidu::ExpandPath(raiz) + QStringLiteral("cce/Impressao/ModeloCCe.rtm");
        // The program installs the letter's template among the DANFE's.
        const QString instalado = TzovVerUdidu::ExpandPath(DiretorioTemplates) + QStringLiteral("Danfe/CCe.rtm");
        // The installed template is used only when the first candidate is missing and the
        // installed one exists. If neither exists, the first path stays in the parameters.
        if (!QFileInfo(modelo).isFile() && QFileInfo(instalado).isFile())
            modelo = instalado;
    }
    return {QStringLiteral("QtdeCopias=") + QString::number(s.QtdeCopias), QStringLiteral("ArquivoRtm=") + modelo,
            QStringLiteral("LogotipoEmitente=") + s.LogotipoEmitente,
            QStringLiteral("LineDelimiter=") + s.LineDelimiter};
}

// Loads the shared Danfe component and starts one operation: 0 prints, 1 previews, 2 exports, and
// any other value, such as the 3 from EditarModeloCCe, opens the designer. XML and Params must be
// set before the switch, and they stay on the component afterwards.
void TzovNFeEventos::rodarCCe(int aOperacao, const QString &aXmlCCe, const QStringList &aParams)
{
    if (!Danfe)
        PDV_SERVICO_AUSENTE("impressão da CCe");
    Danfe->DiretorioLogErro = DiretorioLogErro;
    Danfe->XML = aXmlCCe;
    Danfe->Params = aParams.join(QStringLiteral("\r\n"));
    switch (aOperacao) {
    case 0: Danfe->Imprimir(); break;
    case 1: Danfe->Visualizar(); break;
    case 2: Danfe->Exportar(); break;
    default: Danfe->Editar(); break;
    }
}

void TzovNFeEventos::ImprimirCCe(const QString &aXmlCCe, const QString &aImpressora)
{
    VerificarCCeAutorizada(aXmlCCe);
    // Adds the printer as one more entry, since + binds tighter than <<.
    rodarCCe(0, aXmlCCe, MontarPrintSettingsCCe() << QStringLiteral("Impressora=") + aImpressora);
}

void TzovNFeEventos::VisualizarCCe(const QString &aXmlCCe)
{
    VerificarCCeAutorizada(aXmlCCe);
    rodarCCe(1, aXmlCCe, MontarPrintSettingsCCe());
}

void TzovNFeEventos::EditarModeloCCe(const QString &aXmlCCe)
{
    VerificarCCeAutorizada(aXmlCCe);
    rodarCCe(3, aXmlCCe, MontarPrintSettingsCCe());
}

void TzovNFeEventos::ExportarCCe(const QString &aXmlCCe, const QString &aSalvarComo)
{
    VerificarCCeAutorizada(aXmlCCe);
    QStringList params = MontarPrintSettingsCCe();
    FImpressaoCCeSettings.SalvarComo = aSalvarComo;
    QString arquivo = aSalvarComo;
    // With no target given, the file is asked for through the callback. A declined or empty choice
    // ends the export quietly, with no file and no exception.
    if (arquivo.isEmpty()) {
        if (!EscolherArquivoExportacao)
            PDV_SERVICO_AUSENTE("escolha do arquivo de exportação da CCe");
        if (!EscolherArquivoExportacao(arquivo) || arquivo.isEmpty())
            return;
    }
    // Takes the text after the last dot, so carta.v1.html gives ".html" and selects the HTML
    // format. A name without a suffix gives just "." and follows the other branch.
    const QString extensao = QLatin1Char('.') + QFileInfo(arquivo).suffix();
    if (extensao == QLatin1String(".htm") || extensao == QLatin1String(".html"))
        params << QStringLiteral("FormatoExportacao=2");
    else if (Danfe)
        // The DANFE component keeps an earlier run's HTML: a letter's PDF (the mail's too) is a PDF.
        Danfe->RestaurarFormatoExportacao();
    // Uses the resolved name, which may come from the callback and not from aSalvarComo.
    params << QStringLiteral("SalvarComo=") + arquivo;
    rodarCCe(2, aXmlCCe, params);
}

// ---- the correction letter's mail -------------------------------------------------------------------------------

void TzovNFeEventos::EnviarEmailCCe(const QString &aFileName)
{
    if (aFileName.isEmpty())
        throw EzovEventoCheckParams(QStringLiteral("É necessário informar o arquivo XML para Anexar no Email."),
                                    DiretorioLogErro);
    if (!QFileInfo(aFileName).isFile())
        throw EzovEventoFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] XML da CCe não foi encontrado"),
                                                         {aFileName}, DiretorioLogErro);
    QStringList anexos{aFileName};
    QString pdf;
    if (AnexarDanfePDF) {
        // Drops only the last suffix, so cce.v1.xml becomes cce.v1.pdf in the temporary directory.
        pdf = TzovVerUdidu::ExpandPath(DiretorioTemporario) + QFileInfo(aFileName).completeBaseName()
              + QStringLiteral(".pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        // A PDF an earlier mail left behind is never mailed in place of this letter's.
        QFile::remove(pdf);
        ExportarCCe(TzovVerUdidu::LoadFromFileUTF8(aFileName), pdf);
        // Confirms the PDF really exists, so the mail is not sent without the attachment that
        // AnexarDanfePDF asked for.
        if (!QFileInfo(pdf).isFile())
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {pdf},
                                                       DiretorioLogErro);
        anexos << pdf;
    }
    // Deletes the temporary PDF when the scope ends, whether EnviarEmail returns or throws. The
    // path is empty when no PDF was requested, and the XML file is never touched.
    struct Limpeza {
        QString arquivo;
        ~Limpeza()
        {
            if (!arquivo.isEmpty())
                QFile::remove(arquivo);
        }
    } limpeza{pdf};
    // Without mail settings the recipient is passed as an empty string.
    EnviarEmail(EmailSettings() ? EmailSettings()->EmailDestinatario() : QString(), anexos);
}

void TzovNFeEventos::EnviarCCeDestinatario(const QString &aFileName)
{
    // Tested before any work, so no PDF is produced when there is no callback to send it.
    if (!EnviarEmail)
        PDV_SERVICO_AUSENTE("envio de e-mail da CCe");
    try {
        EnviarEmailCCe(aFileName);
    } catch (const ServicoAusente &) {
        // An absent service is passed on unwrapped, so callers can still tell it from a failed
        // sending. Handlers are tried in order, so this one must stay ahead of the PdvError one.
        throw;
    } catch (const PdvError &e) {
        throw EzovNFeException(QStringLiteral("Erro ao enviar CCe ao destinatario: ") + e.message(), DiretorioLogErro);
    }
}

} // namespace nfe
