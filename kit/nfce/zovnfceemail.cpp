// The recipient's mail of a note or a cancellation: the recipient XML, the DANFCE as PDF or the
// files the caller names, through the program's mail sender.
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfceexception.h>
#include <kit/nfce/zovnfceutils.h>

#include <platform/mail/pdvmailsmtp.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace nfce {

namespace {

const QString kSemDestinatario = QStringLiteral("O endereço de email do destinatário deve ser preenchido antes de executar o envio.");

QStringList emailEnderecos(const QString &texto)
{
    QStringList r;
    for (const QString &e : QString(texto).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            r << e.trimmed();
    return r;
}

// Removes the work files whatever way the operation leaves.
struct EmailLimpeza {
    QStringList arquivos;
    ~EmailLimpeza()
    {
        for (const QString &a : std::as_const(arquivos))
            QFile::remove(a);
    }
};

} // namespace

void TzovNFCe::ConfigurarEmail(TPdvMailSMTP &aMail)
{
    const TzovEmailSettings &e = FEmailSettings;
    aMail.Clear();
    aMail.From = e.EmailRemetente();
    aMail.Host = e.ServidorSmtp();
    aMail.Username = e.Autenticacao() || !e.Senha().isEmpty() ? e.Usuario() : QString();
    aMail.Password = aMail.Username.isEmpty() ? QString() : e.Senha();
    aMail.SetSubject(e.Assunto());
    if (e.ConteudoHtml())
        aMail.SetBody(e.Mensagem());
    else
        aMail.SetAltBody(e.Mensagem());
    aMail.Port = e.Porta() > 0 ? e.Porta() : (e.UseTLS() == utUseImplicitTLS ? 465 : 587);
    for (const QString &b : emailEnderecos(e.CCo()))
        aMail.AddBCC(b);
    for (const QString &c : emailEnderecos(e.CC()))
        aMail.AddCC(c);
    aMail.TimeoutSegundos = qMax(1, (e.TimeOut() > 0 ? e.TimeOut() : 30000) / 1000);
    // TLS always when a login is sent: "no TLS" stands only for a server that takes mail without one.
    aMail.SetSSL = e.UseTLS() == utUseImplicitTLS;
    aMail.SetTLS = e.UseTLS() != utNoTLSSupport || !aMail.Username.isEmpty();
    aMail.ArquivoCA = ArquivoCAEmail;
}

void TzovNFCe::SendEmail(const QString &aEndereco, const QStringList &aAnexos)
{
    const QStringList para = emailEnderecos(aEndereco);
    if (para.isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    const int tentativas = qMax(1, FEmailSettings.QtdeTentativas());
    for (int t = 1;; ++t) {
        try {
            TPdvMailSMTP mail;
            ConfigurarEmail(mail);
            for (const QString &d : para)
                mail.AddAddress(d);
            for (const QString &a : aAnexos)
                mail.AddAttachmentFile(a);
            mail.Send();
            return;
        } catch (const PdvError &e) {
            if (t >= tentativas)
                throw EzovNFCeException(e.message(), FDiretorioLogErro);
        }
    }
}

QString TzovNFCe::PastaTrabalhoEmail()
{
    if (fDirTemp.isEmpty())
        SetDiretorioTemporario({});
    return DiretorioTemporario();
}

void TzovNFCe::EnviarNotaDestinatario(const QString &aIDNFCe, const QString &aLogEnvio, const QString &aLogRecibo)
{
    // A mail to nobody is refused before anything is built or sent.
    if (emailEnderecos(FEmailSettings.EmailDestinatario()).isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    const QString pasta = DiretorioXmlDestinatario();
    const QString trabalho = PastaTrabalhoEmail();
    const QString copia = trabalho + aIDNFCe + QStringLiteral("-nfce.xml");
    const QString pdf = trabalho + aIDNFCe + QStringLiteral(".pdf");
    EmailLimpeza limpeza{{copia, pdf}};
    if (!aLogEnvio.isEmpty() || !aLogRecibo.isEmpty()) {
        GerarXMLEnvioDestinatario(aIDNFCe, aLogEnvio, aLogRecibo, copia);
    } else {
        const QString simples = pasta + aIDNFCe + QStringLiteral(".xml");
        const QString autorizado = pasta + aIDNFCe + QStringLiteral("-nfce.xml");
        const QString origem = QFileInfo::exists(simples) ? simples : QFileInfo::exists(autorizado) ? autorizado : QString();
        if (origem.isEmpty())
            throw EzovNFCeXmlDestinatarioException::CreateFmt(QStringLiteral("Xml da NFCe: %s na pasta XMLDestinatário não encontrado."),
                                                              {aIDNFCe}, FDiretorioLogErro);
        CopiarArquivo(origem, copia);
    }
    if (!QFileInfo::exists(copia))
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {copia}, FDiretorioLogErro);
    const QString nota = QString::fromUtf8(TzovVerUdidu::toWindows1252(TzovVerUdidu::LoadFromFile(copia)));
    QStringList anexos{copia};
    if (FEmailSettings.AnexarDanfcePDF()) {
        ExportarDanfce(QStringLiteral("0000"), nota, {}, 1, pdf);
        if (!QFileInfo::exists(pdf))
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo não Encontrado: %s "), {pdf}, FDiretorioLogErro);
        anexos << pdf;
    }
    SendEmail(FEmailSettings.EmailDestinatario(), anexos);
}

void TzovNFCe::EnviarNotaCanceladaDestinatario(const QString &aIDNFCe, const QString &aLogPedCanc, const QString &aLogRetCanc,
                                               const QString &aEmailDestinatario)
{
    const QString pasta = DiretorioXmlDestinatario();
    const QString trabalho = PastaTrabalhoEmail();
    const QString can = QStringLiteral("-can.xml"), caneve = QStringLiteral("-caneve.xml");
    EmailLimpeza limpeza;
    if (!aLogPedCanc.isEmpty() || !aLogRetCanc.isEmpty()) {
        const QString pedido = TzovNFCeXMLLogs::LoadLog(aLogPedCanc, DiretorioLog(), FDiretorioLogErro);
        QString evento;
        const bool comoEvento = GetUtils().XPathSelectSingleNode(pedido, QStringLiteral("//*[local-name()=\"evento\"]"), &evento);
        const QString sufixo = comoEvento ? caneve : can;
        const QString conteudoPedido = TzovVerUdidu::LoadFromFile(ExpandirDiretorio(aLogPedCanc));
        const QString conteudoRetorno = TzovVerUdidu::LoadFromFile(ExpandirDiretorio(aLogRetCanc));
        limpeza.arquivos << trabalho + aIDNFCe + sufixo;
        GerarXMLCancelamentoDestinatario(aIDNFCe, conteudoPedido, conteudoRetorno, trabalho + aIDNFCe + sufixo);
        CopiarArquivo(trabalho + aIDNFCe + sufixo, pasta + aIDNFCe + sufixo);
    } else if (QFileInfo::exists(pasta + aIDNFCe + can)) {
        limpeza.arquivos << trabalho + aIDNFCe + can;
        CopiarArquivo(pasta + aIDNFCe + can, trabalho + aIDNFCe + can);
    } else if (QFileInfo::exists(pasta + aIDNFCe + caneve)) {
        limpeza.arquivos << trabalho + aIDNFCe + caneve;
        CopiarArquivo(pasta + aIDNFCe + caneve, trabalho + aIDNFCe + caneve);
    } else {
        throw EzovNFCeXmlDestinatarioException::CreateFmt(
            QStringLiteral("Xml de Cancelamento da NFe: %s não foi encontrado na pasta XMLDestinatário."), {aIDNFCe}, FDiretorioLogErro);
    }
    const QString endereco = !aEmailDestinatario.isEmpty() ? aEmailDestinatario : FEmailSettings.EmailDestinatario();
    if (emailEnderecos(endereco).isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    const QString anexo = trabalho + aIDNFCe + (QFileInfo::exists(pasta + aIDNFCe + can) ? can : caneve);
    SendEmail(endereco, {anexo});
}

void TzovNFCe::EnviarNotaDestinatarioAnexos(const QString &aArquivoPDF, const QString &aArquivoXML, const QString &aOutros)
{
    if (aArquivoPDF.isEmpty() && aArquivoXML.isEmpty())
        throw EzovNFCeCheckParamsException(QStringLiteral("É necessário informar pelo menos um arquivo para anexar no email"), FDiretorioLogErro);
    if (!aArquivoPDF.isEmpty() && !QFileInfo(aArquivoPDF).isFile())
        throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] PDF da danfce não foi encontrado"), {aArquivoPDF},
                                                   FDiretorioLogErro);
    if (emailEnderecos(FEmailSettings.EmailDestinatario()).isEmpty())
        throw EzovNFCeCheckParamsException(kSemDestinatario, FDiretorioLogErro);
    EmailLimpeza limpeza;
    QString trabalho;
    if (!aArquivoXML.isEmpty() && !QFileInfo(aArquivoXML).isFile()) {
        if (!TzovVerUdidu::IsValidXml(aArquivoXML))
            throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo: [%s] XML da NFCe não foi encontrado"), {aArquivoXML},
                                                       FDiretorioLogErro);
        QString pasta = TzovVerUdidu::GetTempDir();
        IncluirBarraDiretorio(pasta);
        trabalho = pasta + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".xml");
        limpeza.arquivos << trabalho;
        TzovVerUdidu::SaveToFile(trabalho, aArquivoXML);
    }
    QStringList anexos;
    if (!aArquivoPDF.isEmpty())
        anexos << aArquivoPDF;
    if (!trabalho.isEmpty())
        anexos << trabalho;
    else if (!aArquivoXML.isEmpty())
        anexos << aArquivoXML;
    if (!aOutros.isEmpty())
        for (const QString &item : TzovVerUdidu::ParseString(aOutros, QStringLiteral(","))) {
            const QString nome = item.trimmed();
            if (nome.isEmpty())
                continue;
            if (!QFileInfo(nome).isFile())
                throw EzovFileNotFoundException::CreateFmt(QStringLiteral("Arquivo %s não encontrado para anexar ao email."), {nome},
                                                           FDiretorioLogErro);
            anexos << nome;
        }
    SendEmail(FEmailSettings.EmailDestinatario(), anexos);
}

} // namespace nfce
