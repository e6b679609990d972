// The NF-e's main road: signing the notes, sending them (for a receipt or for an immediate
// answer), the receipt and situation queries, and the recipient nfeProc files built from the
// logs through the reference files the send leaves.
#include "zovnfe.h"
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceutils.h>
#include <kit/nfce/zovnfcexmllogs.h>
#include <kit/nfe/zovnfeconverter.h>
#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeinterface.h>
#include <kit/nfe/zovnfeutils.h>
#include <kit/nfe/zovnfexmllogs.h>
#include <platform/fiscalxml/zovverudidu.h>
#include <platform/fiscalxml/zovvira.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace nfe {

namespace {

bool envioSoDigitos(const QString &aTexto, int aTamanho)
{
    if (aTexto.size() != aTamanho)
        return false;
    for (const QChar c : aTexto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The Index-th note by text search, from its "<infNFe" to its "</infNFe>".
QString envioNota(int aIndice, const QString &aLote)
{
    return TzovNFeXmlUtils::GetNota(aIndice, aLote, false);
}

// A reply the authority did not write (a proxy's page, a cut connection) is a transport failure:
// the send log and the reference files stay, so a later query recovers the note.
QString envioXml(const QString &aRetorno)
{
    if (!TzovVerUdidu::IsValidXml(aRetorno))
        throw PdvError(QStringLiteral("A resposta do serviço não é um XML válido."));
    return aRetorno;
}

} // namespace

// ---- signing ------------------------------------------------------------------------------------

QString TzovNFe::prepararLoteAssinatura(const QString &aXML)
{
    const QString xml = TzovVerUdidu::Escape(TzovVerUdidu::DynamicRemoveAccents(aXML, CaracteresRemoverAcentos));
    const int n = TzovNFeXmlUtils::GetNumNotas(xml);
    QStringList notas;
    for (int i = 0; i < n; ++i) {
        QString nota = envioNota(i, xml);
        // The note's own start tag: the piece begins at "<infNFe".
        static const QRegularExpression idDaNota(QStringLiteral("^<infNFe\\b[^>]*\\bId=\"([^\"]*)\""));
        const QString id = idDaNota.match(nota).captured(1);
        if (!id.isEmpty()) {
            const QString chave = id.mid(3);
            if (!envioSoDigitos(chave, 44))
                throw EzovSignatureException(
                    QStringLiteral("Chave inválida, a chave deve conter apenas números, e conter 44 caracteres"),
                    FDiretorioLogErro);
            static const QRegularExpression respTec(QStringLiteral("<infRespTec>(.*?)</infRespTec>"),
                                                    QRegularExpression::CaseInsensitiveOption
                                                        | QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = respTec.match(nota);
            if (!IdCSRT.isEmpty() && !CSRT.isEmpty() && m.hasMatch() && !m.captured(1).trimmed().isEmpty()) {
                if (CSRT.size() != 36)
                    throw EzovNFeCheckParams(QStringLiteral("aCSRT inválida para gerar a HashCSRT."),
                                             FDiretorioLogErro);
                const QString hash = TzovVerUdidu::HashSha1Base64(CSRT + chave);
                QString conteudo = m.captured(1);
                for (const auto &[tag, valor] :
                     {qMakePair(QStringLiteral("idCSRT"), IdCSRT), qMakePair(QStringLiteral("hashCSRT"), hash)}) {
                    const QString novo = QStringLiteral("<%1>%2</%1>").arg(tag, valor);
                    const QRegularExpression existente(QStringLiteral("<%1>.*?</%1>").arg(tag),
                                                       QRegularExpression::CaseInsensitiveOption
                                                           | QRegularExpression::DotMatchesEverythingOption);
                    if (conteudo.contains(existente))
                        conteudo.replace(existente, novo);
                    else
                        conteudo += novo;
                }
                nota.replace(m.capturedStart(1), m.capturedLength(1), conteudo);
            }
        }
        notas << nota;
    }
    return notas.join(QStringLiteral("\r\n"));
}

QString TzovNFe::AssinarNota(const QString &aXML)
{
    PreencherNFeData();
    const int n = TzovNFeXmlUtils::GetNumNotas(aXML);
    if (aXML.trimmed().isEmpty())
        throw EzovSignatureException(QStringLiteral("XML informado está vazio ou inválido"), FDiretorioLogErro);
    if (n == 0)
        throw EzovNFeException(QStringLiteral("Não foi possível encontrar notas fiscais no arquivo"),
                               FDiretorioLogErro);
    if (n > 50)
        throw EzovNFeMaxSizeException(QStringLiteral("O Lote não pode possuir mais de 50 notas."), FDiretorioLogErro);
    VerificarCertificado();
    const QString lote = prepararLoteAssinatura(aXML);
    QString resultado;
    for (int i = 0; i < n; ++i) {
        QString nota = envioNota(i, lote);
        if (nota.isEmpty())
            continue;
        nota.replace(QStringLiteral("º"), QStringLiteral("o"));
        nota = nfce::FormatMsg(LoadTemplate(QStringLiteral("assinar_nota.xml")), {nota, QString()});
        ValidarTipoEmissao(nota);
        const QString id = GetIdNota(nota, FDiretorioLogErro);
        try {
            nota = servicos().SignXmlById(nota, id);
        } catch (const PdvError &e) {
            throw EzovSignatureException(e.message(), FDiretorioLogErro);
        }
        resultado += nfce::LimparAssinatura(nota);
    }
    return resultado;
}

// ---- sending ------------------------------------------------------------------------------------

void TzovNFe::GravarReferenciaEnvio(const QString &aNome, const QString &aLogEnvio)
{
    const QString pasta = GetDiretorioXmlDestinatario();
    TzovVerUdidu::SaveToFile(pasta + aNome, QStringLiteral("env-lot=") + aLogEnvio);
}

void TzovNFe::GravarReferenciasLote(const QString &aLogEnvio)
{
    if (!SalvarLogsEmDisco)
        return;
    QStringList chaves;
    TzovNFeXMLLogs::ListaChavesLogEnv(DiretorioLog() + aLogEnvio, &chaves, DiretorioLog(), FDiretorioLogErro);
    for (const QString &chave : chaves) {
        if (envioSoDigitos(chave, 44))
            GravarReferenciaEnvio(chave, aLogEnvio);
        else
            qWarning("NF-e: chave \"%s\" do lote %s não é de 44 dígitos; sem arquivo de referência", qPrintable(chave),
                     qPrintable(aLogEnvio));
    }
}

void TzovNFe::destinatarioSemPerderRetorno(const std::function<void()> &aGerar)
{
    try {
        aGerar();
    } catch (const PdvError &e) {
        // The authority's answer stands; the file can be built again from the logs.
        m_falhaArquivoDestinatario = e.message();
        qWarning("NF-e: arquivo do destinatário não gravado: %s", qPrintable(e.message()));
    }
}

QString TzovNFe::EnviarNF(const QString &aNumLote, const QString &aLoteNotas, bool aCompactado)
{
    m_falhaArquivoDestinatario.clear();
    if (aLoteNotas.trimmed().isEmpty())
        throw EzovNFeCheckParams(QStringLiteral("Favor preencher o parâmetro aLoteNotas"), FDiretorioLogErro);
    PreencherNFeData();
    UpdateIniServidores();
    servicos();
    const QString lote = ValidarLoteParaEnvio(aNumLote, aLoteNotas);
    const QString nomeEnvio = TzovVerUdidu().GetLogFileName(QStringLiteral("env-lot"), aNumLote);
    GravarLog(lote, QStringLiteral("env-lot"), nomeEnvio, aNumLote);
    GravarReferenciasLote(nomeEnvio);
    QString retorno;
    try {
        retorno = envioXml(ObterInterfaceVersao().EnviarNF(aNumLote, lote, aCompactado));
    } catch (const std::exception &e) {
        throw EzovNFeException(QStringLiteral("Erro ao enviar NF-e: ") + errorText(e), FDiretorioLogErro);
    }
    GravarLog(retorno, QStringLiteral("rec"), {}, aNumLote);
    const QString nRec = GetNRec(retorno);
    if (!nRec.isEmpty() && SalvarLogsEmDisco) {
        // The receipt names a file of the recipient folder: only a receipt's digits may.
        if (envioSoDigitos(nRec, 15))
            GravarReferenciaEnvio(nRec, nomeEnvio);
        else
            qWarning("NF-e: recibo \"%s\" não é de 15 dígitos; sem arquivo de referência", qPrintable(nRec));
    }
    return retorno;
}

QString TzovNFe::EnviarNFSincrono(const QString &aNumLote, const QString &aLoteNota, bool aCompactado)
{
    m_falhaArquivoDestinatario.clear();
    if (fVersaoManual < vm50a)
        throw EzovNFeException(
            QStringLiteral("Só é possível fazer o envio síncrono de NF-e com versão manual 5.0a ou superior."));
    if (aLoteNota.trimmed().isEmpty())
        throw EzovNFeCheckParams(QStringLiteral("Favor preencher o parâmetro aLoteNota"), FDiretorioLogErro);
    if (aLoteNota.count(QLatin1String("<infNFe")) > 1)
        throw EzovNFeCheckParams(QStringLiteral("O lote de notas para envio síncrono deve conter somente uma NF-e"),
                                 FDiretorioLogErro);
    PreencherNFeData();
    UpdateIniServidores();
    servicos();
    QString lote = ValidarLoteParaEnvio(aNumLote, aLoteNota);
    static const QRegularExpression assincrono(QStringLiteral("<indSinc>0</indSinc>"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = assincrono.match(lote);
    if (m.hasMatch())
        lote.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<indSinc>1</indSinc>"));
    else if (!lote.contains(QLatin1String("<indSinc>1</indSinc>"), Qt::CaseInsensitive))
        // Without the flag the authority would take the lot for later processing.
        throw EzovNFeException(
            QStringLiteral("O lote de envio desta UF não possui indSinc: o envio síncrono não é possível."),
            FDiretorioLogErro);
    const QString chave = GetChaveIdInfNFe(aLoteNota);
    TzovVerUdidu u;
    const QString nomeEnvio = u.GetLogFileName(QStringLiteral("env-sinc-lot"), chave);
    GravarLog(lote, QStringLiteral("env-sinc-lot"), nomeEnvio, chave);
    GravarReferenciasLote(nomeEnvio);
    QString retorno, cStat;
    try {
        retorno = envioXml(ObterInterfaceVersao().EnviarNFSincrono(aNumLote, lote, aCompactado));
        cStat = u.GetValueTag(QStringLiteral("cStat"), retorno, QStringLiteral("infProt"), 0);
    } catch (const EFiscalSemConexao &e) {
        throw EzovNFeSemConexaoException(QStringLiteral("Erro ao enviar NF-e (síncrono): ") + e.message(),
                                         FDiretorioLogErro);
    } catch (const EFiscalSemResposta &e) {
        // The lot may have reached the authority: the caller must not build the note again.
        throw EzovNFeSemRespostaException(QStringLiteral("Erro ao enviar NF-e (síncrono): ") + e.message(),
                                          FDiretorioLogErro);
    } catch (const std::exception &e) {
        throw EzovNFeException(QStringLiteral("Erro ao enviar NF-e (síncrono): ") + errorText(e), FDiretorioLogErro);
    }
    const QString nomeRetorno = u.GetLogFileName(QStringLiteral("env-sinc-ret"), chave);
    GravarLog(retorno, QStringLiteral("rec-sinc"), nomeRetorno, chave);
    if (SalvarLogsEmDisco && (cStat == QLatin1String("100") || cStat == QLatin1String("150")))
        destinatarioSemPerderRetorno([&] { GerarXmlDestinatarioChave(chave, nomeRetorno); });
    return retorno;
}

QString TzovNFe::ConsultarRecibo(const QString &aNumRecibo)
{
    m_falhaArquivoDestinatario.clear();
    PreencherNFeData();
    UpdateIniServidores();
    VerificarCertificado();
    if (aNumRecibo.size() != 15)
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Número do Recibo deve ter exatamente 15 dígitos: %s"),
                                            {aNumRecibo}, FDiretorioLogErro);
    if (TzovVerUdidu::DynamicRemoveAccents(aNumRecibo, CaracteresRemoverAcentos) != aNumRecibo)
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Número do Recibo não pode conter acentos: %s"),
                                            {aNumRecibo}, FDiretorioLogErro);
    TzovNFEInterface &intf = ObterInterfaceVersao();
    const QString pedido = intf.GetPedido_ConsultaRecibo(aNumRecibo);
    ValidarEsquemaPedido(pedido, QStringLiteral("CONSULTARECIBO"));
    GravarLog(pedido, QStringLiteral("ped-rec"), {}, aNumRecibo);
    QString retorno;
    try {
        retorno = envioXml(intf.ConsultarRecibo(aNumRecibo));
    } catch (const std::exception &e) {
        throw EzovNFeException(QStringLiteral("Erro ao consultar recibo: ") + errorText(e), FDiretorioLogErro);
    }
    const QString nomeRetorno = TzovVerUdidu().GetLogFileName(QStringLiteral("pro-rec"), aNumRecibo);
    GravarLog(retorno, QStringLiteral("pro-rec"), nomeRetorno, aNumRecibo);
    if (SalvarLogsEmDisco && GetValorTag(QStringLiteral("cStat"), retorno) == QLatin1String("104"))
        destinatarioSemPerderRetorno([&] { GerarXmlDestinatarioRecibo(aNumRecibo, nomeRetorno); });
    return retorno;
}

QString TzovNFe::ConsultarNF(const QString &aNotaID)
{
    m_falhaArquivoDestinatario.clear();
    PreencherNFeData();
    UpdateIniServidores();
    VerificarCertificado();
    if (TzovVerUdidu::DynamicRemoveAccents(aNotaID, CaracteresRemoverAcentos) != aNotaID)
        throw EzovNFeCheckParams::CreateFmt(QStringLiteral("ID da Nota não pode conter acentos: %s"), {aNotaID},
                                            FDiretorioLogErro);
    TzovNFEInterface &intf = ObterInterfaceVersao();
    const QString pedido = intf.GetPedido_ConsultarNF(aNotaID);
    ValidarEsquemaPedido(pedido, QStringLiteral("CONSULTANF"));
    QString retorno;
    try {
        retorno = envioXml(intf.ConsultarNF(aNotaID));
    } catch (const std::exception &e) {
        GravarLog(pedido, QStringLiteral("ped-sit"), {}, aNotaID);
        throw EzovNFeException(QStringLiteral("Erro ao consultar NF-e: ") + errorText(e), FDiretorioLogErro);
    }
    GravarLog(pedido, QStringLiteral("ped-sit"), {}, aNotaID);
    const QString nomeRetorno = TzovVerUdidu().GetLogFileName(QStringLiteral("sit"), aNotaID);
    GravarLog(retorno, QStringLiteral("sit"), nomeRetorno, aNotaID);
    const QString cStat = GetValorTag(QStringLiteral("cStat"), retorno);
    if (SalvarLogsEmDisco && (cStat == QLatin1String("100") || cStat == QLatin1String("150")))
        destinatarioSemPerderRetorno([&] { GerarXmlDestinatarioChave(aNotaID, nomeRetorno); });
    return retorno;
}

// ---- recipient files ----------------------------------------------------------------------------

void TzovNFe::GerarXmlDestinatarioRecibo(const QString &aNumRecibo, const QString &aNomeLog)
{
    CheckConfig();
    if (aNomeLog.isEmpty())
        throw EzovCheckParams(QStringLiteral("Log de consulta de Recibo não informado"), FDiretorioLogErro);
    TzovNFeXmlDestinatario d;
    d.OnXmlDestinatario = OnXmlDestinatario;
    d.Template = LoadTemplate(QStringLiteral("envioxml_dest.xml"));
    d.DiretorioXmlDestinatario = GetDiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    d.LogConsRec = DiretorioLog() + aNomeLog;
    d.SalvarLogsEmDisco = SalvarLogsEmDisco;
    d.GerarXmlDestinatario(aNumRecibo, FDiretorioLogErro);
}

void TzovNFe::GerarXmlDestinatarioChave(const QString &aChave, const QString &aNomeLog)
{
    TzovNFeXmlDestinatario d;
    d.OnXmlDestinatario = OnXmlDestinatario;
    d.Template = LoadTemplate(QStringLiteral("envioxml_dest.xml"));
    d.DiretorioXmlDestinatario = GetDiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    d.LogConsChave = DiretorioLog() + aNomeLog;
    d.SalvarLogsEmDisco = SalvarLogsEmDisco;
    d.GerarXmlDestinatario(aChave, FDiretorioLogErro);
}

QString TzovNFe::GerarXMLEnvioDestinatario(const QString &aIdNFe, const QString &aLogEnvLote,
                                           const QString &aLogConsReciboOuChave, const QString &aSalvarComo,
                                           bool *aSucesso)
{
    if (aSucesso)
        *aSucesso = false;
    PreencherNFeData();
    if (aLogConsReciboOuChave.isEmpty())
        throw EzovCheckParams(QStringLiteral("Log de consulta de Recibo não informado"), FDiretorioLogErro);
    TzovNFeXmlDestinatario d;
    d.PathLog = FDiretorioLogErro;
    d.Template = LoadTemplate(QStringLiteral("envioxml_dest.xml"));
    d.ChaveNFe = aIdNFe;
    d.DiretorioXmlDestinatario = GetDiretorioXmlDestinatario();
    d.DiretorioLog = DiretorioLog();
    d.LogEnvio = TzovNFeXMLLogs::LoadLog(aLogEnvLote, d.DiretorioLog, FDiretorioLogErro);
    const QString resposta = TzovNFeXMLLogs::LoadLog(aLogConsReciboOuChave, d.DiretorioLog, FDiretorioLogErro);
    const QString maiusculas = resposta.toUpper();
    if (maiusculas.contains(QLatin1String("RETCONSRECINFE")))
        d.LogConsRec = resposta;
    else if (maiusculas.contains(QLatin1String("RETCONSSITNFE")) || maiusculas.contains(QLatin1String("RETENVINFE")))
        d.LogConsChave = resposta;
    else
        throw EzovNFeXmlDestinatario::CreateFmt(QStringLiteral("NFe Id: %s não encontrada no Log : %s "),
                                                {aIdNFe, aLogConsReciboOuChave}, FDiretorioLogErro);
    d.SalvarLogsEmDisco = SalvarLogsEmDisco;
    d.SalvarComo = aSalvarComo;
    const QString r = TzovVerUdidu::RemoveBOM(d.GerarXmlDestinatario());
    if (aSucesso)
        *aSucesso = d.Sucesso;
    return r;
}

// ---- the recipient's mail -----------------------------------------------------------------------

void TzovNFe::ConfigurarEmail()
{
    const TzovEmailSettings &e = EmailSettings();
    nfce::TzovEmailSettings &ve = m_via->EmailSettings();
    ve.SetServidorSmtp(e.ServidorSmtp());
    ve.SetPorta(e.Porta());
    ve.SetUsuario(e.Usuario());
    ve.SetSenha(e.Senha());
    ve.SetAutenticacao(e.Autenticacao());
    ve.SetEmailRemetente(e.EmailRemetente());
    ve.SetEmailDestinatario(e.EmailDestinatario());
    ve.SetAssunto(e.Assunto());
    ve.SetMensagem(e.Mensagem());
    ve.SetCC(e.CC());
    ve.SetCCo(e.CCo());
    ve.SetTimeOut(e.TimeOut());
    ve.SetConteudoHtml(e.ConteudoHtml);
    ve.SetQtdeTentativas(e.QtdeTentativas);
    ve.SetUseSecureBlackBox(e.UseSecureBlackBox);
    ve.SetUseTLS(nfce::TUseTLS(int(e.UseTLS)));
    ve.SetProvedorOAuth(e.ProvedorOAuth());
    ve.SetRefreshToken(e.RefreshToken());
    ve.SetAccessToken(e.AccessToken());
    ve.SetExpireIn(e.ExpireIn());
    ve.SetUseOAuth2(e.UseOAuth2);
    ve.SetClientId(e.ClientId);
    ve.SetClientSecret(e.ClientSecret);
    ve.SetTenantId(e.TenantId);
}

void TzovNFe::AtualizarTokensEmail()
{
    const nfce::TzovEmailSettings &ve = m_via->EmailSettings();
    TzovEmailSettings &e = EmailSettings();
    e.SetRefreshToken(ve.RefreshToken());
    e.SetAccessToken(ve.AccessToken());
    e.SetExpireIn(ve.ExpireIn());
}

void TzovNFe::EnviarNotaDestinatario(const QString &aIDNFe, const QString &aLogEnvio, const QString &aLogRecibo)
{
    PreencherNFeData();
    TzovEmailSettings &e = EmailSettings();
    if (e.EmailDestinatario().trimmed().isEmpty())
        throw EzovNFeEnviarNotaDestinatarioException(
            QStringLiteral("O endereço de email do destinatário deve ser preenchido antes de executar o envio."),
            FDiretorioLogErro);
    ConfigurarEmail();
    nfce::TzovNFCe &v = *m_via;

    const QString pasta = GetDiretorioXmlDestinatario();
    const QString trabalho = v.PastaTrabalhoEmail();
    const QString copia = trabalho + aIDNFe + QStringLiteral("-nfe.xml");
    const QString pdf = trabalho + aIDNFe + QStringLiteral(".pdf");
    struct Limpeza {
        QStringList arquivos;
        ~Limpeza()
        {
            for (const QString &a : std::as_const(arquivos))
                QFile::remove(a);
        }
    } limpeza{{copia, pdf}};
    // A copy a failed mail left behind is never mailed in place of the note.
    QFile::remove(copia);
    QFile::remove(pdf);
    if (!aLogEnvio.isEmpty() || !aLogRecibo.isEmpty()) {
        bool sucesso = false;
        const QString motivo = GerarXMLEnvioDestinatario(aIDNFe, aLogEnvio, aLogRecibo, copia, &sucesso);
        if (!sucesso)
            throw EzovNFeEnviarNotaDestinatarioException(motivo, FDiretorioLogErro);
    } else {
        const QString simples = pasta + aIDNFe + QStringLiteral(".xml");
        const QString autorizado = pasta + aIDNFe + QStringLiteral("-nfe.xml");
        const QString origem = QFileInfo::exists(simples)      ? simples
                               : QFileInfo::exists(autorizado) ? autorizado
                                                               : QString();
        if (origem.isEmpty())
            throw EzovNFeException::CreateFmt(QStringLiteral("Xml da NFe: %s na pasta XMLDestinatário não encontrado."),
                                              {aIDNFe}, FDiretorioLogErro);
        QDir().mkpath(trabalho);
        QFile::copy(origem, copia);
    }
    if (!QFileInfo::exists(copia))
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {copia},
                                                   FDiretorioLogErro);
    QStringList anexos{copia};
    if (AnexarDanfePDF) {
        ExportarDanfe(QStringLiteral("0000"), TzovVerUdidu::LoadFromFileUTF8(copia), {}, 1, pdf);
        if (!QFileInfo::exists(pdf))
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {pdf},
                                                       FDiretorioLogErro);
        anexos << pdf;
    }
    try {
        v.SendEmail(e.EmailDestinatario(), anexos);
        AtualizarTokensEmail();
    } catch (const PdvError &) {
        throw EzovNFeEnviarNotaDestinatarioException::CreateFmt(
            QStringLiteral("Erro ao enviar e-mail ao destinatário: %s"), {e.EmailDestinatario()}, FDiretorioLogErro);
    }
}

// ---- converting lots ----------------------------------------------------------------------------

void TzovNFe::VerificarVersaoEsquema(const QString &aNome)
{
    const TVersaoEsquema v = StrToVersaoEsquema(aNome, FDiretorioLogErro);
    if (fVersaoManual == vm202a || VersaoEsquemaToVersaoManual(int(v), FDiretorioLogErro) == fVersaoManual)
        return;
    QList<TVersaoEsquema> doManual;
    for (int i = 0; i < QtdeVersoesEsquema; ++i) {
        if (VersaoEsquemaToVersaoManual(i, FDiretorioLogErro) == fVersaoManual)
            doManual << TVersaoEsquema(i);
    }
    throw EzovNFeVersaoEsquemaException(
        QStringLiteral("Versão esquema não condiz com a versão manual definida, utilize ( ")
            + VersoesEsquemaToStr(doManual) + QStringLiteral(" )."),
        FDiretorioLogErro);
}

TzovNFeConverter &TzovNFe::GetConversor()
{
    if (!m_conversor)
        m_conversor = std::make_unique<TzovNFeConverter>();
    return *m_conversor;
}

QString TzovNFe::ConverterLoteParaXml(const QString &ArquivoLoteTxt, TLayoutConvKind aLayoutConv,
                                      TVersaoEsquema aVersaoEsquema, bool aExportacao)
{
    PreencherNFeData();
    VerificarVersaoEsquema(VersaoEsquemaToStr(aVersaoEsquema));
    TzovNFeConverter &conversor = GetConversor();
    conversor.SetDiretorioTemplates(DiretorioTemplates());
    conversor.SetDiretorioLogErro(FDiretorioLogErro);
    const QString modelo = LoadTemplate(QStringLiteral("pedido_enviarnota.xml"));
    static const QString atributo = QStringLiteral("versao=\"");
    const qsizetype ini = modelo.indexOf(atributo);
    const qsizetype fim = ini < 0 ? -1 : modelo.indexOf(QLatin1Char('"'), ini + atributo.size());
    if (fim < 0)
        throw EzovNFeException(
            QStringLiteral("Não foi encontrado o atributo \"versao\" no template: pedido_enviarnota.xml"),
            FDiretorioLogErro);
    const QString versao = modelo.mid(ini + atributo.size(), fim - ini - atributo.size());
    return conversor.ConvertToXml(ArquivoLoteTxt, versao, aLayoutConv, aVersaoEsquema, aExportacao);
}

} // namespace nfe
