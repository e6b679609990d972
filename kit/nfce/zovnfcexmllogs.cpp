#include <kit/nfce/zovnfcexmllogs.h>

#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfcetemplates.h>
#include <kit/nfce/zovnfceutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace nfce {

namespace {

const QString kNsLogs = QStringLiteral("xmlns:tec=\"http://www.portalfiscal.inf.br/nfe\"");

QString comBarra(const QString &pasta)
{
    return logs::ComBarra(pasta);
}

} // namespace

namespace logs {

bool PareceCaminho(const QString &aLog)
{
    return !aLog.contains(QLatin1Char('<'))
           && (QDir::isAbsolutePath(aLog) || (aLog.size() > 2 && aLog.at(1) == QLatin1Char(':')));
}

QString ComBarra(const QString &aPasta)
{
    QString p = ExpandirDiretorio(aPasta);
    IncluirBarraDiretorio(p);
    return p;
}

std::optional<QString> Ler(const QString &aLog, const QString &aLogDir)
{
    if (PareceCaminho(aLog)) {
        const QString arquivo = ExpandirDiretorio(aLog);
        if (!QFileInfo(arquivo).isFile())
            return std::nullopt;
        return TzovVerUdidu::LoadFromFileUTF8(arquivo);
    }
    if (!aLog.contains(QLatin1Char('<')) && !aLog.trimmed().isEmpty()) {
        const QString arquivo = ComBarra(aLogDir) + QFileInfo(aLog).fileName();
        if (!aLogDir.isEmpty() && QFileInfo(arquivo).isFile())
            return TzovVerUdidu::LoadFromFileUTF8(arquivo);
    }
    return TzovVerUdidu::RemoveBOM(aLog);
}

QStringList Notas(const QString &aLog)
{
    try {
        return TzovVerUdidu().XPathSelectNodes(aLog, QStringLiteral("//*[local-name()=\"NFe\"]"));
    } catch (const PdvError &) {
        // A log that is not XML holds no note: the caller refuses it as a log without the key.
        return {};
    }
}

QString InfProtDaSituacao(const QString &aSit, const QString &aAbertura)
{
    TzovVerUdidu u;
    QString prot = aAbertura;
    for (const char *tag : {"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"})
        prot += MontarTag(QLatin1String(tag), u.GetValueTag(QLatin1String(tag), aSit), false);
    const QString cMsg = u.GetValueTag(QStringLiteral("cMsg"), aSit);
    if (!cMsg.isEmpty())
        prot += MontarTag(QStringLiteral("cMsg"), cMsg)
                + MontarTag(QStringLiteral("xMsg"), u.GetValueTag(QStringLiteral("xMsg"), aSit));
    prot += QStringLiteral("</infProt>");
    return prot;
}

QString SemNamespace(QString aProt)
{
    aProt = aProt.trimmed();
    const QLatin1String xmlns(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    const qsizetype ns = aProt.indexOf(xmlns);
    if (ns >= 0)
        aProt.remove(ns, xmlns.size());
    return aProt;
}

QString SemDeclaracoes(QString aXml)
{
    for (const char *d : {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"}) {
        const qsizetype at = aXml.indexOf(QLatin1String(d));
        if (at >= 0)
            aXml.remove(at, qsizetype(qstrlen(d)));
    }
    return aXml;
}

QString ComPrefixoID(const QString &aId)
{
    return aId.contains(QLatin1String("ID")) ? aId : QStringLiteral("ID") + aId;
}

} // namespace logs

QString PadraoLogFilter(TLogFilter aFilter)
{
    static const char *const padroes[] = {"*.xml", "*-nfce.xml", "*-env-lot.xml", "*-rec.xml", "*-ped-rec.xml", "*-pro-rec.xml",
                                          "*-den.xml", "*-caneve-env.xml", "*-caneve-ret.xml", "*-caneve-sub-env.xml",
                                          "*-caneve-sub-ret.xml", "*-ped-inu.xml", "*-inu.xml", "*-ped-sit.xml", "*-sit.xml",
                                          "*-ped-sta.xml", "*-sta.xml", "", "*-env-sinc-lot.xml", "*-env-sinc-ret.xml"};
    const int i = int(aFilter);
    return i >= 0 && i <= int(lfEnvSincRet) ? QString::fromLatin1(padroes[i]) : QString();
}

int ContarInfNFe(const QString &aXml)
{
    int n = 0;
    for (qsizetype at = aXml.indexOf(QLatin1String("<infNFe ")); at >= 0; at = aXml.indexOf(QLatin1String("<infNFe "), at + 9))
        ++n;
    return n;
}

// ---- log readers ----------------------------------------------------------------------------------

QString TzovNFCeXMLLogs::LoadLog(const QString &aLog, const QString &aLogDir, const QString &aPathLogErro)
{
    const std::optional<QString> log = logs::Ler(aLog, aLogDir);
    if (!log)
        throw EzovNFCeLogNotFoundException::CreateFmt(QStringLiteral("Arquivo de Log %s não existe."), {aLog},
                                                      aPathLogErro);
    return *log;
}

QString TzovNFCeXMLLogs::AchaNFCeAssinadaLogEnvio(const QString &aIdNFCe, const QString &aLogEnvLote, const QString &aLogDir,
                                                  const QString &aPathLogErro)
{
    if (aIdNFCe.startsWith(QLatin1Char('N')))
        throw EzovNFCeCheckParamsException(QStringLiteral("A Chave deve ser composta apenas por Números"), aPathLogErro);
    const QString log = LoadLog(aLogEnvLote, aLogDir, aPathLogErro);
    if (log.trimmed().isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Arquivo de Log Vazio"), aPathLogErro);
    const QStringList notas = logs::Notas(log);
    if (notas.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("Arquivo Log não contém Chave de NFCe ou é inválido."), aPathLogErro);
    for (const QString &n : notas) {
        if (n.contains(aIdNFCe, Qt::CaseInsensitive))
            return n;
    }
    return {};
}

QString TzovNFCeXMLLogs::AchaInfProtLogConsRec(const QString &aIdNFCe, const QString &aLogConsRecibo, const QString &aLogDir,
                                               const QString &aPathLogErro)
{
    if (aIdNFCe.startsWith(QLatin1Char('N')))
        throw EzovNFCeCheckParamsException(QStringLiteral("A Chave deve ser composta apenas por Números"), aPathLogErro);
    const QString log = LoadLog(aLogConsRecibo, aLogDir, aPathLogErro);
    for (const QString &p : TzovVerUdidu().XPathSelectNodes(log, QStringLiteral(".//tec:infProt"), kNsLogs)) {
        if (p.contains(aIdNFCe, Qt::CaseInsensitive))
            return p;
    }
    return {};
}

QString TzovNFCeXMLLogs::AchaInfProtLogConsNF(const QString &aIdNFCe, const QString &aLogConsNF, const QString &aLogDir,
                                              const QString &aPathLogErro)
{
    if (aIdNFCe.startsWith(QLatin1Char('N')))
        throw EzovNFCeException(QStringLiteral("A Chave deve ser composta apenas por Números"), aPathLogErro);
    const QString log = LoadLog(aLogConsNF, aLogDir, aPathLogErro);
    QString p;
    TzovVerUdidu().XPathSelectSingleNode(log, QStringLiteral(".//tec:infProt"), &p, kNsLogs);
    return p;
}

void TzovNFCeXMLLogs::ListaChavesLogRecibo(const QString &aLogConsRecibo, int cStat, QStringList *aListOut, const QString &aLogDir,
                                           const QString &aPathLogErro)
{
    if (cStat <= 0)
        throw EzovNFCeCheckParamsException(QStringLiteral("O cStat deve ser informado."), aPathLogErro);
    if (!aListOut)
        throw EzovNFCeCheckParamsException(QStringLiteral("Lista não foi instanciada."), aPathLogErro);
    const QString log = LoadLog(aLogConsRecibo, aLogDir, aPathLogErro);
    TzovVerUdidu u;
    for (const QString &p : u.XPathSelectNodes(log, QStringLiteral(".//tec:protNFe"), kNsLogs)) {
        if (u.GetValueTag(QStringLiteral("cStat"), p) == QString::number(cStat))
            aListOut->append(u.GetValueTag(QStringLiteral("chNFe"), p));
    }
}

void TzovNFCeXMLLogs::ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir, const QString &aPathLogErro)
{
    if (!aListOut)
        throw EzovNFCeCheckParamsException(QStringLiteral("Lista não foi instanciada."), aPathLogErro);
    const QString log = LoadLog(aLogEnv, aLogDir, aPathLogErro);
    QStringList ids;
    try {
        ids = TzovVerUdidu().XPathSelectNodes(log, QStringLiteral(".//tec:infNFe/@Id"), kNsLogs, true);
    } catch (const PdvError &) {
        // A log that cannot be read lists no keys.
    }
    for (const QString &id : ids)
        aListOut->append(id.mid(3, 44));
}

// ---- the recipient's XML ---------------------------------------------------------------------------

QString TzovNFCeXmlDestinatario::LerMarcador(const QString &aPasta, const QString &aNumDoc)
{
    const QString arquivo = comBarra(aPasta) + aNumDoc;
    if (aNumDoc.isEmpty() || !QFileInfo(arquivo).isFile())
        return {};
    const QString texto = TzovVerUdidu::LoadFromFile(arquivo).trimmed();
    const QString marca = QStringLiteral("env-lot=");
    return texto.startsWith(marca) ? texto.mid(marca.size()).trimmed() : QString();
}

void TzovNFCeXmlDestinatario::removerMarcador(const QString &aNumDoc) const
{
    if (!aNumDoc.isEmpty())
        QFile::remove(comBarra(DiretorioXmlDestinatario) + aNumDoc);
}

QString TzovNFCeXmlDestinatario::GerarXmlDestinatario(const QString &aNumDoc)
{
    const bool recibo = aNumDoc.size() == 15;
    if (!recibo && aNumDoc.size() != 44)
        throw EzovNFCeXmlDestinatarioException::CreateFmt(
            QStringLiteral("O Número informado: %s não se refere nem a um Recibo e nem a uma Chave de NFce"), {aNumDoc}, DiretorioLogErro);
    const QString envio = LerMarcador(DiretorioXmlDestinatario, aNumDoc);
    if (envio.isEmpty())
        return {};
    LogEnvio = comBarra(DiretorioLog) + envio;
    if (!recibo) {
        ChaveNFCe = aNumDoc;
        const QString prot = TzovNFCeXMLLogs::AchaInfProtLogConsNF(aNumDoc, LogConsChave, DiretorioLog, DiretorioLogErro);
        const QString cStat = TzovVerUdidu().GetValueTag(QStringLiteral("cStat"), prot);
        const bool autorizada = cStat == QLatin1String("100") || cStat == QLatin1String("150");
        SalvarComo = comBarra(DiretorioXmlDestinatario) + aNumDoc + (autorizada ? QStringLiteral("-nfce.xml") : QStringLiteral("-den.xml"));
        GerarXmlDestinatario();
        return {};
    }
    const QList<QPair<QList<int>, QString>> grupos{{{100, 150}, QStringLiteral("-nfce.xml")}, {{110, 301, 302}, QStringLiteral("-den.xml")}};
    for (const auto &[codigos, sufixo] : grupos) {
        QStringList chaves;
        for (int c : codigos)
            TzovNFCeXMLLogs::ListaChavesLogRecibo(LogConsRec, c, &chaves, DiretorioLog, DiretorioLogErro);
        for (const QString &chave : chaves) {
            ChaveNFCe = chave;
            SalvarComo = comBarra(DiretorioXmlDestinatario) + chave + sufixo;
            GerarXmlDestinatario();
        }
        if (!chaves.isEmpty())
            removerMarcador(aNumDoc);
    }
    return {};
}

QString TzovNFCeXmlDestinatario::GerarXmlDestinatario()
{
    TzovVerUdidu u;
    const QString nota = TzovNFCeXMLLogs::AchaNFCeAssinadaLogEnvio(ChaveNFCe, LogEnvio, DiretorioLog, DiretorioLogErro);
    if (nota.isEmpty())
        throw EzovNFCeXmlDestinatarioException::CreateFmt(QStringLiteral("NFCe Id: %s não encontrada no Log : %s "), {ChaveNFCe, LogEnvio},
                                                          DiretorioLogErro);
    QString prot;
    if (!LogConsRec.isEmpty()) {
        prot = TzovNFCeXMLLogs::AchaInfProtLogConsRec(ChaveNFCe, LogConsRec, DiretorioLog, DiretorioLogErro);
        if (prot.isEmpty())
            throw EzovNFCeXmlDestinatarioException::CreateFmt(QStringLiteral("NFce Id: %s não encontrada no Log : %s "),
                                                              {ChaveNFCe, LogConsRec}, DiretorioLogErro);
    } else {
        const QString sit = TzovNFCeXMLLogs::AchaInfProtLogConsNF(ChaveNFCe, LogConsChave, DiretorioLog, DiretorioLogErro);
        if (sit.isEmpty())
            throw EzovNFCeXmlDestinatarioException::CreateFmt(QStringLiteral("NFce Id: %s não encontrada no Log : %s "),
                                                              {ChaveNFCe, LogConsChave}, DiretorioLogErro);
        const QString cStat = u.GetValueTag(QStringLiteral("cStat"), sit);
        static const QStringList aceitos{QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("301"), QStringLiteral("302"),
                                         QStringLiteral("150")};
        if (aceitos.contains(cStat)) {
            prot = logs::InfProtDaSituacao(sit, QStringLiteral("<infProt>"));
            if (SalvarComo.isEmpty()) {
                const bool autorizada = cStat == QLatin1String("100") || cStat == QLatin1String("150");
                SalvarComo = comBarra(DiretorioXmlDestinatario) + ChaveNFCe + (autorizada ? QStringLiteral("-nfce.xml") : QStringLiteral("-den.xml"));
            }
        }
    }
    prot = logs::SemNamespace(prot);
    if (prot.isEmpty())
        return {};
    // The note in the log is not the one the authority processed: no document, the "Erro-" file
    // tells the caller both digests and the query that found it keeps its reply.
    QString resultado;
    if (ValidarDigestValue(nota, prot)) {
        resultado = FormatMsg(Template, {nota, prot});
    } else {
        resultado = FormatMsg(QStringLiteral("O digVal encontrado no Xml de Envio %s difere do digVal de processamento %s "),
                              {u.GetValueTag(QStringLiteral("DigestValue"), nota), u.GetValueTag(QStringLiteral("digVal"), prot)});
        SalvarComo = comBarra(DiretorioXmlDestinatario) + QStringLiteral("Erro-") + ChaveNFCe;
    }
    if (!resultado.trimmed().isEmpty() && SalvarLogsEmDisco) {
        if (!SalvarComo.isEmpty()) {
            QDir().mkpath(QFileInfo(SalvarComo).absolutePath());
            TzovVerUdidu::SaveToFileUtf8(SalvarComo, resultado);
        }
        removerMarcador(ChaveNFCe);
    }
    return resultado;
}

// ---- events ---------------------------------------------------------------------------------------

QString TzovEventosXMLLogs::LoadLog(const QString &aLog, const QString &aLogDir, const QString &aPathLogErro)
{
    try {
        return TzovNFCeXMLLogs::LoadLog(aLog, aLogDir, aPathLogErro);
    } catch (const EzovNFCeLogNotFoundException &) {
        throw EzovNFCeEventoLogNotFoundException::CreateFmt(QStringLiteral("Arquivo de Log %s não existe."), {aLog}, aPathLogErro);
    }
}

QString TzovEventosXMLLogs::AchaInfChaveLogConsRec(const QString &aIdEvento, const QString &aLogConsRecibo, const QString &aLogDir,
                                                   const QString &aPathLogErro)
{
    const QString log = LoadLog(aLogConsRecibo, aLogDir, aPathLogErro);
    for (const QString &r : TzovVerUdidu().XPathSelectNodes(log, QStringLiteral("//*[local-name()=\"retEnvEvento\"]"))) {
        if (r.contains(aIdEvento, Qt::CaseInsensitive))
            return r;
    }
    return {};
}

QString TzovEventosXMLLogs::getIDNotaXPath(const QString &aXmlNota, bool aLiteralNFE)
{
    QString id;
    TzovVerUdidu().XPathSelectSingleNode(aXmlNota, QStringLiteral(".//*[local-name()=\"infNFe\"]/@Id"), &id, {}, true);
    return aLiteralNFE ? id : id.mid(3, 48);
}

void TzovEventosXMLLogs::ListaChavesLogEnv(const QString &aLogEnv, QStringList *aListOut, const QString &aLogDir, const QString &aPathLogErro)
{
    if (!QFileInfo(ExpandirDiretorio(aLogEnv)).isFile())
        throw EzovNFCeEventoLogNotFoundException::CreateFmt(QStringLiteral("Arquivo de Log:  %s não encontrado."), {aLogEnv}, aPathLogErro);
    if (!aListOut)
        throw EzovNFCeEventoCheckParams(QStringLiteral("Lista não foi instanciada."), aPathLogErro);
    const QString log = LoadLog(aLogEnv, aLogDir, aPathLogErro);
    for (const QString &e : TzovVerUdidu().XPathSelectNodes(log, QStringLiteral("//*[local-name()=\"infEvento\"]")))
        aListOut->append(getIDNotaXPath(e, false));
}

void TzovNFCeEventoXmlCancelamentoDestinatario::SetLogPedCanc(const QString &aLog)
{
    const QString minusculo = aLog.toLower();
    if (!aLog.contains(QLatin1String("infEvento"))
        || !(minusculo.contains(QLatin1String("<tpevento>110111</tpevento>")) || minusculo.contains(QLatin1String("<tpevento>110112</tpevento>"))))
        throw EzovNFCeXmlDestinatarioException(QStringLiteral("O conteúdo do Log de pedido de Cancelamento é inválido."), DiretorioLogErro);
    fLogPedCanc = aLog;
}

void TzovNFCeEventoXmlCancelamentoDestinatario::SetLogRetCanc(const QString &aLog)
{
    if (!aLog.contains(QLatin1String("retEvento")))
        throw EzovNFCeXmlDestinatarioException(QStringLiteral("O conteúdo do Log de Retorno de Cancelamento é inválido."), DiretorioLogErro);
    fLogRetCanc = aLog;
}

QString TzovNFCeEventoXmlCancelamentoDestinatario::GerarXmlCancelamentoDestinatario()
{
    if (IdNFCe.startsWith(QLatin1Char('N')))
        throw EzovNFCeCheckParamsException(QStringLiteral("A Chave deve ser composta apenas por Números"), DiretorioLogErro);
    TzovVerUdidu u;
    const QString id = logs::ComPrefixoID(IdNFCe);
    bool achou = false;
    for (const QString &e : u.XPathSelectNodes(fLogPedCanc, QStringLiteral(".//tec:infEvento"), kNsLogs))
        achou = achou || e.contains(id);
    if (!achou)
        throw EzovNFCeCheckParamsException(QStringLiteral("ID informado não confere com a chave do log de pedido de cancelamento."), DiretorioLogErro);
    if (u.GetValueTag(QStringLiteral("chNFe"), fLogPedCanc) != u.GetValueTag(QStringLiteral("chNFe"), fLogRetCanc))
        throw EzovNFCeCheckParamsException(
            QStringLiteral("A chave do log de pedido de cancelamento não confere com a chave do log de retorno de cancelamento."), DiretorioLogErro);
    const QString cStat = u.GetValueTag(QStringLiteral("cStat"), fLogRetCanc, QStringLiteral("retEvento"));
    if (cStat != QLatin1String("135") && cStat != QLatin1String("136") && cStat != QLatin1String("155"))
        throw EzovNFCeCheckParamsException(QStringLiteral("Não se trata de cancelamento de NF-e homologado."), DiretorioLogErro);
    const auto limpar = [](const QString &x) {
        return logs::SemDeclaracoes(x).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    };
    const QString pedido = limpar(fLogPedCanc);
    const QString retorno = limpar(fLogRetCanc);
    if (Template.isEmpty())
        throw EzovNFCeXmlDestinatarioException(QStringLiteral("O arquivo de template não foi configurado."), DiretorioLogErro);
    QString evento, retEvento;
    if (!u.XPathSelectSingleNode(pedido, QStringLiteral("//*[local-name()=\"evento\"]"), &evento))
        throw EzovNFCeXmlDestinatarioException(QStringLiteral("Não foi encontrado evento de NF-e no envio do cancelamento."), DiretorioLogErro);
    if (!u.XPathSelectSingleNode(retorno, QStringLiteral("//*[local-name()=\"retEvento\"]"), &retEvento))
        throw EzovNFCeXmlDestinatarioException(QStringLiteral("Não foi encontrado retorno do evento de NF-e no retorno do cancelamento."),
                                               DiretorioLogErro);
    return FormatMsg(Template, {evento, retEvento});
}

QString TzovEventosXmlDestinatario::GerarXmlDestinatario()
{
    TzovVerUdidu u;
    QString evento, retEvento;
    if (!u.XPathSelectSingleNode(TzovEventosXMLLogs::LoadLog(LogEnvio, DiretorioLog, DiretorioLogErro), QStringLiteral("//*[local-name()=\"evento\"]"),
                                 &evento))
        throw EzovNFCeEventoXmlDestinatario::CreateFmt(QStringLiteral("Evento Id: %s não encontrada no Log : %s "), {IdEvento, LogEnvio},
                                                       DiretorioLogErro);
    u.XPathSelectSingleNode(TzovEventosXMLLogs::LoadLog(LogConsRec, DiretorioLog, DiretorioLogErro), QStringLiteral("//*[local-name()=\"retEvento\"]"),
                            &retEvento);
    const QString resultado = FormatMsg(Template, {evento, retEvento});
    if (!SalvarComo.isEmpty()) {
        QDir().mkpath(QFileInfo(SalvarComo).absolutePath());
        TzovVerUdidu::SaveToFileUtf8(SalvarComo, resultado);
    }
    return resultado;
}

QString GerarXmlCancDestinatario(const QString &aIdNFCe, const QString &aLogPedCanc, const QString &aLogRetCanc, const QString &aDiretorioLog,
                                 const QString &aDiretorioTemplates, const QString &aUF, const QString &, const QString &aSalvarComo,
                                 TVersaoManual aVersaoManual, const QString &aPathLog)
{
    const QString pedido = TzovNFCeXMLLogs::LoadLog(aLogPedCanc, aDiretorioLog, aPathLog);
    QString evento;
    if (!TzovVerUdidu().XPathSelectSingleNode(pedido, QStringLiteral("//*[local-name()=\"evento\"]"), &evento))
        return {};
    TzovNFCeEventoXmlCancelamentoDestinatario d(aPathLog);
    d.SetLogPedCanc(evento);
    d.SetLogRetCanc(TzovNFCeXMLLogs::LoadLog(aLogRetCanc, aDiretorioLog, aPathLog));
    d.Template = TzovNFCeTemplates::CarregarTemplate(aVersaoManual, aUF, QStringLiteral("cancxmlevento_dest.xml"), aDiretorioTemplates, aPathLog);
    d.IdNFCe = (evento.contains(QLatin1String("<tpEvento>110112</tpEvento>"), Qt::CaseInsensitive) ? QStringLiteral("110112") : QStringLiteral("110111"))
        + aIdNFCe + QStringLiteral("01");
    const QString resultado = d.GerarXmlCancelamentoDestinatario();
    if (!aSalvarComo.isEmpty()) {
        const QString arquivo = TzovVerUdidu::ExpandPath(aSalvarComo);
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        TzovVerUdidu::SaveToFileUtf8(arquivo, resultado);
    }
    return resultado;
}

} // namespace nfce
