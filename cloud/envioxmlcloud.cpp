#include "envioxmlcloud.h"

#include "azure.h"

#include <core/dm.h>
#include <core/fbdatabase.h>
#include <core/files.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <core/transactionguard.h>
#include <kit/nfce/zovnfceutils.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

using TStatus = TEnvioXmlCloud::TStatus;

TAzure::TContainer containerDoStatus(TStatus s)
{
    switch (s) {
    case TStatus::stsAutorizada:
        return TAzure::TContainer::ctXMLNfe;
    case TStatus::stsCancelada:
    case TStatus::stsInutilizada:
        return TAzure::TContainer::ctXMLNfeCanc;
    case TStatus::stsDenegada:
        return TAzure::TContainer::ctXMLNfeDen;
    case TStatus::stsCCE:
    case TStatus::stsCTeCCe:
        return TAzure::TContainer::ctXMLNfecce;
    }
    return TAzure::TContainer::ctXMLNfe;
}

// The issuer's CNPJ of a key (a key of another length raises the kit's check error).
QString cnpjDaChave(const QString &chave) { return nfce::DecodeChaveNFCe(chave.trimmed()).CNPJ; }

bool cartaCorrecao(TStatus s) { return s == TStatus::stsCCE || s == TStatus::stsCTeCCe; }

void gravaTexto(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PdvError(QStringLiteral("Cannot create file \"%1\". %2").arg(arquivo, f.errorString()));
    f.write(texto.toUtf8());
}

} // namespace

QString TEnvioXmlCloud::NomeArquivo(TStatus Status, const QString &Chave, const QString &Modelo, int Evento)
{
    const QString sufixo = Modelo == QLatin1String("65") ? QStringLiteral("-nfce") : Modelo == QLatin1String("59") ? QStringLiteral("-cfe") : QString();
    switch (Status) {
    case TStatus::stsAutorizada:
        return Chave + (sufixo.isEmpty() ? QStringLiteral("-nfe") : sufixo) + QStringLiteral(".xml");
    case TStatus::stsCancelada:
        return Chave + sufixo + QStringLiteral("-can.xml");
    case TStatus::stsDenegada:
        return Chave + sufixo + QStringLiteral("-den.xml");
    case TStatus::stsCCE:
        return Chave + QStringLiteral("-cce-") + QString::number(Evento) + QStringLiteral(".xml");
    case TStatus::stsCTeCCe:
        return Chave + QStringLiteral("-cte-cce-") + QString::number(Evento) + QStringLiteral(".xml");
    case TStatus::stsInutilizada:
        break;
    }
    return {};
}

QStringList TEnvioXmlCloud::NomesBlob(TStatus Status, const QString &Chave, int Evento)
{
    if (cartaCorrecao(Status)) {
        const QString evento = QString::number(Evento);
        return {Chave + QLatin1Char('-') + evento + QStringLiteral(".zip"),
                NomeArquivo(Status, Chave, QString(), Evento).replace(QStringLiteral(".xml"), QStringLiteral(".zip"))};
    }
    QStringList nomes{Chave + QStringLiteral(".zip")};
    if (Status == TStatus::stsInutilizada)
        return nomes;
    if (Status == TStatus::stsAutorizada)
        nomes << Chave + QStringLiteral("-nfe.zip");
    // The names the uploads write for each model.
    for (const char *modelo : {"55", "65", "59"}) {
        const QString nome = QFileInfo(NomeArquivo(Status, Chave, QLatin1String(modelo), 0)).completeBaseName() + QStringLiteral(".zip");
        if (!nomes.contains(nome))
            nomes << nome;
    }
    return nomes;
}

PastasXmlCloud PastasXmlCloud::doSistema(const TSistema &sistema)
{
    return {sistema.GetPathDataSistemaXMLDestinatario(), sistema.GetPathDataSistemaXmlTomadorServico(),
            sistema.GetPathXmlNfeLoja(), sistema.GetNomeSistema()};
}

TEnvioXmlCloud::TEnvioXmlCloud(TFrmDM &dm) : TEnvioXmlCloud(dm.Conexao(), PastasXmlCloud::doSistema(dm.Sistema())) {}

void TEnvioXmlCloud::SetXML(TStatus Status, int Codigo, int Ambiente)
{
    if (Ambiente != 1)
        return;
    QString chave, modelo, xml;
    int evento = 0;
    {
        TransactionGuard leitura(m_conexao);
        if (Status == TStatus::stsAutorizada || Status == TStatus::stsCancelada || Status == TStatus::stsDenegada) {
            FbStatement st(leitura.transaction(),
                           QStringLiteral("select NFS_CHA, NFS_MOD, Coalesce(NFE_XMC, NFE_XML) from NOTAFISCALNFE "
                                          "inner join NOTAFISCAL on NFS_COD = NFE_NFS where NFE_NFS = :COD"));
            st.setParam(QStringLiteral("COD"), Codigo);
            st.execute();
            if (st.next()) {
                chave = st.value(0).toString().trimmed();
                modelo = st.value(1).toString().trimmed();
                xml = st.value(2).toString();
            }
        } else if (Status == TStatus::stsCCE) {
            FbStatement st(leitura.transaction(),
                           QStringLiteral("select NFS_CHA, NFS_MOD, NFC_EVT, NFC_XML from NOTAFISCALCCE "
                                          "inner join NOTAFISCAL on NFS_COD = NFC_NFS where NFC_NFS = :COD and NFC_EVT = "
                                          "(select max(NFC_EVT) from NOTAFISCALCCE where NFC_NFS = :COD and NFC_STS = '2')"));
            st.setParam(QStringLiteral("COD"), Codigo);
            st.execute();
            if (st.next()) {
                chave = st.value(0).toString().trimmed();
                modelo = st.value(1).toString().trimmed();
                evento = st.value(2).toInt();
                xml = st.value(3).toString();
            }
        } else if (Status == TStatus::stsCTeCCe) {
            FbStatement st(leitura.transaction(),
                           QStringLiteral("select COF_CHA, COC_EVT, COC_XML from CONHECIMENTOFRETECCE "
                                          "inner join CONHECIMENTOFRETE on COF_COD = COC_COF where COC_COF = :COD and COC_EVT = "
                                          "(select max(COC_EVT) from CONHECIMENTOFRETECCE where COC_COF = :COD and COC_STS = '2')"));
            st.setParam(QStringLiteral("COD"), Codigo);
            st.execute();
            if (st.next()) {
                chave = st.value(0).toString().trimmed();
                evento = st.value(1).toInt();
                xml = st.value(2).toString();
            }
        }
    }
    if (Status == TStatus::stsInutilizada || xml.trimmed().isEmpty() || chave.isEmpty())
        return;
    if (modelo.isEmpty() && chave.size() == 44)
        modelo = chave.mid(20, 2);
    const QString pasta = Status == TStatus::stsCTeCCe ? m_pastas.xmlTomadorServico : m_pastas.xmlDestinatario;
    // A copy made without the system's folders would land wherever the program runs.
    if (pasta.isEmpty())
        throw PdvError(QStringLiteral("Pasta dos XML da nuvem não informada."));
    const QString arquivo = QFileInfo(NomeArquivo(Status, chave, modelo, evento)).fileName();
    gravaTexto(pasta + arquivo, xml);
    const QString zip = pasta + QFileInfo(arquivo).completeBaseName();
    if (!CompactaArquivo(pasta, arquivo, zip))
        return;
    SendXMLAzure(Status, zip + QStringLiteral(".zip"), chave, evento, Ambiente);
    // The zip was only made to be sent.
    QFile::remove(zip + QStringLiteral(".zip"));
}

void TEnvioXmlCloud::SendXMLAzure(TStatus Status, const QString &FilePath, const QString &Chave, int, int Ambiante)
{
    if (Ambiante != 1)
        return;
    const QFileInfo info(FilePath);
    if (!info.isFile() || info.size() == 0)
        return;
    QString enviar = FilePath;
    bool temporario = false;
    if (info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        const QString pasta = info.absolutePath() + QLatin1Char('/');
        if (!CompactaArquivo(pasta, info.fileName(), pasta + QFileInfo(Chave.trimmed()).fileName()))
            return;
        enviar = pasta + QFileInfo(Chave.trimmed()).fileName() + QStringLiteral(".zip");
        temporario = true;
    }
    TAzure azure;
    azure.Container = containerDoStatus(Status);
    azure.NomeContainer = cnpjDaChave(Chave);
    azure.PrefixoGaleria = QFileInfo(enviar).fileName();
    // Containers hold customers' names and documents: new ones are private.
    azure.BlobAccess = TAzure::TBlobAccess::baPrivate;
    if (!azure.SendFileAzure(QStringList{enviar}))
        qWarning().noquote() << "XML fiscal não copiado para a nuvem:" << QFileInfo(enviar).fileName();
    if (temporario)
        QFile::remove(enviar);
}

QString TEnvioXmlCloud::GetXML(TStatus Status, const QString &Chave, int Codigo, int Evento, bool apresentaMsg)
{
    const QString chave = Chave.trimmed();
    const QString pasta = m_pastas.xmlLoja;
    if (pasta.isEmpty())
        throw PdvError(QStringLiteral("Pasta dos XML da nuvem não informada."));
    QDir().mkpath(pasta);
    QString baixado;
    try {
        const QString cnpj = cnpjDaChave(chave);
        for (const QString &nome : NomesBlob(Status, chave, Evento)) {
            TAzure azure;
            azure.Container = containerDoStatus(Status);
            azure.NomeContainer = cnpj;
            if (!azure.GetFilesPrefixo(cnpj, QString(), nome).contains(nome))
                continue;
            azure.DownloadFile(nome, pasta);
            if (QFileInfo::exists(pasta + nome)) {
                baixado = pasta + nome;
                break;
            }
        }
        if (baixado.isEmpty())
            throw PdvError(QStringLiteral("The specified blob does not exist."));
    } catch (const std::exception &) {
        if (apresentaMsg) {
            const QString erro = errorText();
            if (erro.contains(QLatin1String("does not exist")))
                Messages::information(QStringLiteral("XML não encontrado no cloud, favor transmitir o arquivo pelo ")
                                      + m_pastas.nomeSistema + QLatin1Char('.'));
            else
                Messages::error(QStringLiteral("Erro: ") + erro);
        }
        return {};
    }

    // The downloaded archive is saved as key + ".zip" and opened there.
    const QString zip = pasta + chave + QStringLiteral(".zip");
    if (baixado != zip) {
        QFile::remove(zip);
        QFile::rename(baixado, zip);
    }
    QString extraido;
    struct Limpeza {
        QString zip;
        QString *extraido;
        ~Limpeza()
        {
            QFile::remove(zip);
            if (!extraido->isEmpty())
                QFile::remove(*extraido);
        }
    } limpeza{zip, &extraido};
    const Result<QString> entrada = DescompactaArquivo(zip, false);
    if (entrada && !entrada->isEmpty())
        extraido = pasta + QFileInfo(entrada.value()).fileName();
    QFile f(extraido);
    if (extraido.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    const QString xml = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n"))).join(QLatin1Char('\n'));
    f.close();
    if (xml.trimmed().isEmpty() || Codigo <= 0)
        return xml;

    TransactionGuard guarda(m_conexao);
    if (Status == TStatus::stsCCE) {
        FbStatement st(guarda.transaction(), QStringLiteral("update or insert into NOTAFISCALCCE (NFC_NFS, NFC_EVT, NFC_TEX, NFC_XML) "
                                                            "values (:NFC_NFS, :NFC_EVT, :NFC_TEX, :NFC_XML) matching (NFC_NFS, NFC_EVT)"));
        st.setParam(QStringLiteral("NFC_NFS"), Codigo);
        st.setParam(QStringLiteral("NFC_EVT"), Evento);
        st.setParam(QStringLiteral("NFC_TEX"), nfce::GetValorTag(QStringLiteral("xCorrecao"), xml));
        st.setParam(QStringLiteral("NFC_XML"), xml);
        st.execute();
    } else if (Status == TStatus::stsCTeCCe) {
        FbStatement st(guarda.transaction(),
                       QStringLiteral("update CONHECIMENTOFRETECCE set COC_XML = :COC_XML where COC_COF = :COC_COF and COC_EVT = :COC_EVT"));
        st.setParam(QStringLiteral("COC_XML"), xml);
        st.setParam(QStringLiteral("COC_COF"), Codigo);
        st.setParam(QStringLiteral("COC_EVT"), Evento);
        st.execute();
    } else {
        const QString coluna = Status == TStatus::stsAutorizada ? QStringLiteral("NFE_XML") : QStringLiteral("NFE_XMC");
        FbStatement st(guarda.transaction(), QStringLiteral("update or insert into NOTAFISCALNFE (NFE_NFS, %1) values (:NFE_NFS, :XML) "
                                                            "matching (NFE_NFS)").arg(coluna));
        st.setParam(QStringLiteral("NFE_NFS"), Codigo);
        st.setParam(QStringLiteral("XML"), xml);
        st.execute();
    }
    guarda.commit();
    return xml;
}
