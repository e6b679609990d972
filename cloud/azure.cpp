#include "azure.h"

#include <cloud/zeltonuvemapi.h>
#include <core/messages.h>
#include <core/sistema.h>
#include <platform/pdverror.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>

namespace {

struct ContaNuvem {
    QString nome, chave, blob, tabela;
};

// The kind's service addresses (AZURE_<KIND>_BLOB_URL, AZURE_<KIND>_TABLE_URL): empty keeps the
// station on the emulator.
ContaNuvem comEnderecos(ContaNuvem c, const char *tipo)
{
    c.blob = configuracaoInstalacao(QStringLiteral("AZURE_%1_BLOB_URL").arg(QLatin1String(tipo))).trimmed();
    c.tabela = configuracaoInstalacao(QStringLiteral("AZURE_%1_TABLE_URL").arg(QLatin1String(tipo))).trimmed();
    return c;
}

// The storage account of a content kind: only the fiscal XML kinds have one here.
ContaNuvem contaDoTipo(TAzure::TContainer tipo)
{
    using C = InstallationCredential;
    switch (tipo) {
    case TAzure::TContainer::ctXMLNfe:
        return comEnderecos({installationCredential(C::AzureXmlNfeAccount), installationCredential(C::AzureXmlNfeKey)},
                            "XMLNFE");
    case TAzure::TContainer::ctXMLNfeCanc:
        return comEnderecos(
            {installationCredential(C::AzureXmlNfeCancAccount), installationCredential(C::AzureXmlNfeCancKey)},
            "XMLNFECANC");
    case TAzure::TContainer::ctXMLNfecce:
        return comEnderecos(
            {installationCredential(C::AzureXmlNfeCceAccount), installationCredential(C::AzureXmlNfeCceKey)},
            "XMLNFECCE");
    case TAzure::TContainer::ctXMLNfeDen:
        return comEnderecos(
            {installationCredential(C::AzureXmlNfeDenAccount), installationCredential(C::AzureXmlNfeDenKey)},
            "XMLNFEDEN");
    default:
        return {};
    }
}

int nivelAcesso(TAzure::TBlobAccess a)
{
    return a == TAzure::TBlobAccess::baContainer ? 1 : a == TAzure::TBlobAccess::baBlob ? 2 : 0;
}

// "container/pasta/…": the container and the folder inside it.
void separa(const QString &nome, QString &container, QString &pasta)
{
    const qsizetype barra = nome.indexOf(QLatin1Char('/'));
    container = barra < 0 ? nome : nome.left(barra);
    pasta = barra < 0 ? QString() : nome.mid(barra + 1);
}

QString comBarra(const QString &pasta)
{
    QString p = QDir::fromNativeSeparators(pasta);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Parts named after the file with ".0001"… in place of its extension, the last one holding what
// remains (nothing when the size is a multiple of the part size), and the manifest listing them.
QStringList divide(const QString &arquivo, qint64 tamanho, const QString &pasta, const QString &manifesto)
{
    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        throw PdvError(QStringLiteral("Cannot open file \"%1\". %2").arg(arquivo, origem.errorString()));
    const QFileInfo info(arquivo);
    const qint64 partes = origem.size() / tamanho + 1;
    QStringList nomes, caminhos;
    for (qint64 k = 1; k <= partes; ++k) {
        const QString nome = info.completeBaseName() + QLatin1Char('.') + QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'));
        QFile parte(pasta + nome);
        if (!parte.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PdvError(QStringLiteral("Cannot open file \"%1\". %2").arg(parte.fileName(), parte.errorString()));
        qint64 falta = tamanho;
        while (falta > 0) {
            const QByteArray bloco = origem.read(qMin<qint64>(falta, 1 << 20));
            if (bloco.isEmpty())
                break;
            parte.write(bloco);
            falta -= bloco.size();
        }
        nomes << nome;
        caminhos << parte.fileName();
    }
    QFile lista(manifesto);
    if (!lista.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PdvError(QStringLiteral("Cannot open file \"%1\". %2").arg(manifesto, lista.errorString()));
    lista.write(nomes.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    caminhos << manifesto;
    return caminhos;
}

} // namespace

TAzure::TAzure(QObject *parent) : QObject(parent) {}

TAzure::~TAzure()
{
    // The last pass of an upload may leave jobs running: they end before the object goes, and
    // one that outlasts the wait logs nowhere (it keeps its service).
    QElapsedTimer t;
    t.start();
    while (TCloudTransferManager::instance().JobCount() > 0 && t.elapsed() < 60000)
        QThread::msleep(20);
    if (m_logger)
        m_logger->Desliga();
}

void TAzure::esperaJobs(int limite, int intervaloMs)
{
    while (TCloudTransferManager::instance().JobCount() >= limite)
        QThread::msleep(intervaloMs);
}

bool TAzure::ConexaoAzure()
{
    const ContaNuvem conta = contaDoTipo(Container);
    if (conta.nome.trimmed().isEmpty())
        return false;
    // The storage kind the installation chose (CLOUD_STORAGE_TYPE: "Azure", the default, or an
    // S3-compatible service, "S3" or "Amazon").
    const QString tipo =
        configuracaoInstalacao(QStringLiteral("CLOUD_STORAGE_TYPE"), QStringLiteral("Azure")).trimmed();
    const CloudConnectionType tipoConexao = tipo.compare(QLatin1String("S3"), Qt::CaseInsensitive) == 0
                                                ? CloudConnectionType::cctAmazon
                                                : StrToCloudConnectionType(tipo);
    TCloudConnection conexao(conta.nome.toUpper(), tipoConexao, conta.nome, conta.chave, conta.blob);
    conexao.EnderecoTabela = conta.tabela;
    conexao.ArquivoCA = configuracaoInstalacao(QStringLiteral("AZURE_CA_FILE")).trimmed();
    if (m_populator && m_populator->ConnectionId().compare(conexao.DisplayName, Qt::CaseInsensitive) == 0)
        return false;
    if (m_logger)
        m_logger->Desliga();
    m_logger = std::make_shared<TCloudLogger>(static_cast<CloudLogSink &>(*this));
    m_arquivosLocais.clear();
    m_arquivosNuvem.clear();
    m_caminhoLocal.clear();
    m_populator = CreatePopulator(&conexao);
    if (!m_populator)
        return false;
    m_populator->SetLogger(m_logger);
    return true;
}

void TAzure::LogHook(const QString &Msg, TCloudLoggerType)
{
    if (Msg.contains(QLatin1String("The specified container already exists")))
        return;
    QMetaObject::invokeMethod(this, [this, Msg] { emit statusChanged(Msg); }, Qt::QueuedConnection);
}

void TAzure::listaContainer(QMap<QString, TCloudFile> &destino, const QString &prefixo)
{
    QString container, pasta;
    separa(NomeContainer, container, pasta);
    if (prefixo.trimmed().isEmpty())
        m_populator->SetPath(container, pasta, destino);
    else
        m_populator->SetPathPrefixo(container, pasta, prefixo, destino);
}

bool TAzure::SendFileAzure(const QStringList &Lista)
{
    if (!ConexaoAzure())
        return false;
    return UploadSelectedLocalFiles(Lista);
}

bool TAzure::SendFileAzure(const QStringList &Lista, const QString &Prefixo)
{
    m_prefixoArquivo = Prefixo;
    return SendFileAzure(Lista);
}

bool TAzure::SendFileAzure(const QString &Path)
{
    return SendFileAzure(Path, QString());
}

bool TAzure::SendFileAzure(const QString &Path, const QString &Prefixo)
{
    m_prefixoArquivo = Prefixo;
    if (!ConexaoAzure())
        return false;
    return UploadSelectedLocalFiles(Path);
}

bool TAzure::UploadSelectedLocalFiles(const QStringList &Lista)
{
    QString passo = QStringLiteral("1");
    try {
        m_populator->CreateContainer(NomeContainer, nivelAcesso(BlobAccess));
        if (Marca > 0)
            NomeContainer += QLatin1Char('/') + QString::number(Marca);
        if (!SubPasta.isEmpty())
            NomeContainer += QLatin1Char('/') + SubPasta;
        passo = QStringLiteral("2");
        listaContainer(m_arquivosNuvem, PrefixoGaleria);
        passo = QStringLiteral("3");
        for (const QString &item : Lista) {
            const QFileInfo info(item);
            if (!info.isFile())
                continue;
            if (m_arquivosLocais.contains(info.fileName()))
                throw PdvError(QStringLiteral("Arquivo já registrado: ") + info.fileName());
            m_arquivosLocais.insert(info.fileName(),
                                    NewLocalFile(info.fileName(), info.absoluteFilePath(), LocalFileType::File));
            m_caminhoLocal = info.absoluteFilePath();
        }
        passo = QStringLiteral("4");
        emit progressoIniciado(int(m_arquivosLocais.size()));
        passo = QStringLiteral("5");
        if (m_arquivosLocais.isEmpty())
            return false;
        for (const TLocalFile &f : std::as_const(m_arquivosLocais)) {
            passo = QStringLiteral("6");
            emit progressoAvancou();
            passo = QStringLiteral("7");
            m_populator->UploadFileThread(f, QString());
            passo = QStringLiteral("8");
            esperaJobs(30, 1000);
        }
        const int total = int(m_arquivosLocais.size());
        int passe = 0;
        bool todosCedo = false;
        int achados = 0;
        do {
            ++passe;
            passo = QStringLiteral("9");
            passo = QStringLiteral("10");
            esperaJobs(1, 1000);
            passo = QStringLiteral("11");
            QMap<QString, TCloudFile> listagem;
            try {
                listaContainer(listagem, PrefixoGaleria);
            } catch (const PdvError &e) {
                qWarning().noquote() << "Galeria: listagem do container não lida:" << errorText(e);
                listagem.clear();
            }
            passo = QStringLiteral("12");
            achados = 0;
            for (const TLocalFile &f : std::as_const(m_arquivosLocais)) {
                if (listagem.contains(f.Name)) {
                    ++achados;
                    continue;
                }
                --achados;
                passo = QStringLiteral("13");
                m_populator->UploadFileThread(f, QString());
                passo = QStringLiteral("14");
                esperaJobs(30, 1000);
            }
            passo = QStringLiteral("15");
            if (achados == total && passe <= 3)
                todosCedo = true;
            passo = QStringLiteral("16");
        } while (passe < 4 && achados < total);
        passo = QStringLiteral("17");
        // The local files are the caller's: only its own temporary files are deleted, by it.
        passo = QStringLiteral("18");
        if (!todosCedo)
            qWarning().noquote() << "Arquivos que não chegaram ao armazenamento em nuvem:" << NomeContainer << achados << "de" << total;
        return todosCedo;
    } catch (const std::exception &e) {
        Messages::error(QStringLiteral("Erro: ") + passo + QLatin1Char('\r') + errorText());
        return false;
    }
}

bool TAzure::UploadSelectedLocalFiles(const QString &Path)
{
    m_populator->CreateContainer(NomeContainer, 0);
    listaContainer(m_arquivosNuvem, m_prefixoArquivo);
    const QFileInfo info(Path);
    const QString manifesto = info.completeBaseName() + QStringLiteral(".fmd");
    if (m_arquivosNuvem.contains(manifesto)) {
        // An earlier upload of the same file goes first, parts and manifest; its manifest is read
        // beside the file, where this upload's parts are cut.
        const QString pasta = comBarra(info.absolutePath());
        QFile::remove(pasta + manifesto);
        m_populator->DownloadFile(m_arquivosNuvem.value(manifesto), pasta);
        esperaJobs(1, 1000);
        QFile lido(pasta + manifesto);
        QStringList partes;
        if (lido.open(QIODevice::ReadOnly))
            for (const QString &l : QString::fromUtf8(lido.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
                partes << l.trimmed();
        lido.remove();
        for (const QString &parte : std::as_const(partes))
            if (m_arquivosNuvem.contains(parte))
                m_populator->DeleteFile(m_arquivosNuvem.value(parte));
        if (!partes.isEmpty())
            m_populator->DeleteFile(m_arquivosNuvem.value(QFileInfo(partes.first()).completeBaseName() + QStringLiteral(".fmd")));
        esperaJobs(1, 1000);
    }
    const QStringList envio = divide(Path, kTamanhoParte, comBarra(info.absolutePath()), comBarra(info.absolutePath()) + manifesto);
    emit progressoIniciado(int(envio.size()));
    for (const QString &arquivo : envio) {
        m_populator->UploadFileThread(NewLocalFile(QFileInfo(arquivo).fileName(), arquivo, LocalFileType::File),
                                      QString());
        QThread::msleep(500);
        emit progressoAvancou();
        esperaJobs(5, 5000);
    }
    // Bounded as the list upload: what still misses after four passes is reported.
    bool completo = false;
    for (int passe = 1; passe <= 4 && !completo; ++passe) {
        esperaJobs(1, 1000);
        QMap<QString, TCloudFile> listagem;
        listaContainer(listagem, m_prefixoArquivo);
        completo = true;
        for (const QString &arquivo : envio) {
            const QString nome = QFileInfo(arquivo).fileName();
            if (listagem.contains(nome))
                continue;
            completo = false;
            if (passe < 4) {
                m_populator->UploadFileThread(NewLocalFile(nome, arquivo, LocalFileType::File), QString());
                esperaJobs(5, 1000);
            }
        }
    }
    for (const QString &arquivo : envio)
        QFile::remove(arquivo);
    if (!completo)
        qWarning().noquote() << "Partes do arquivo que não chegaram ao armazenamento em nuvem:" << info.fileName();
    return completo;
}

bool TAzure::SendFileContainerBlob(const QString &Path)
{
    if (!ConexaoAzure())
        return false;
    m_populator->CreateContainer(NomeContainer, 0);
    m_populator->SetPathContainerBlob(NomeContainer);
    const QFileInfo info(Path);
    if (!info.isFile())
        return false;
    const bool ok =
        m_populator->UploadFile(NewLocalFile(info.fileName(), info.absoluteFilePath(), LocalFileType::File), QString());
    QThread::msleep(500);
    esperaJobs(1, 5000);
    return ok;
}

QStringList TAzure::SendFileAzureMonitor(const QStringList &Path, int Threads)
{
    if (!ConexaoAzure())
        return {};
    m_populator->CreateContainer(NomeContainer, 0);
    m_populator->SetPathContainerBlob(NomeContainer);
    for (const QString &arquivo : Path) {
        const QFileInfo info(arquivo);
        m_populator->UploadFileThread(NewLocalFile(info.fileName(), info.absoluteFilePath(), LocalFileType::File),
                                      QString());
        QThread::msleep(500);
        esperaJobs(qMax(1, Threads), 5000);
    }
    esperaJobs(1, 1000);
    return m_populator->MonitorBackupManager().FinishedFiles();
}

QList<TCloudFile> TAzure::GetListFile(const QString &Tipo)
{
    if (!ConexaoAzure())
        return {};
    QString container, pasta;
    separa(NomeContainer, container, pasta);
    m_populator->SetPath(container, SubPasta.isEmpty() ? pasta : SubPasta, m_arquivosNuvem);
    QList<TCloudFile> r;
    for (const TCloudFile &f : std::as_const(m_arquivosNuvem))
        if (f.Name.contains(Tipo, Qt::CaseInsensitive))
            r << f;
    return r;
}

const QMap<QString, TCloudFile> &TAzure::GetFilesPrefixo(const QString &Container, const QString &Path, const QString &Prefixo)
{
    if (ConexaoAzure())
        m_populator->SetPathPrefixo(Container, Path, Prefixo, m_arquivosNuvem);
    return m_arquivosNuvem;
}

bool TAzure::DownloadFile(const QString &FilePath, const QString &Diretorio)
{
    if (!m_populator)
        return false;
    const QString pasta = comBarra(Diretorio);
    QDir().mkpath(pasta);
    QFile::remove(pasta + QFileInfo(FilePath).fileName());
    m_populator->DownloadFile(m_arquivosNuvem.value(FilePath), pasta);
    esperaJobs(1, 100);
    return true;
}

bool TAzure::DownloadListFile(const QStringList &Lista, const QString &Diretorio)
{
    if (!m_populator)
        return false;
    const QString pasta = comBarra(Diretorio);
    QDir().mkpath(pasta);
    emit progressoIniciado(int(Lista.size()));
    for (const QString &nome : Lista) {
        QFile::remove(pasta + QFileInfo(nome).fileName());
        m_populator->DownloadFile(m_arquivosNuvem.value(nome), pasta);
        emit progressoAvancou();
        while (m_populator->MonitorBackup(20)) {
            QThread::msleep(100);
            QCoreApplication::processEvents();
        }
    }
    while (m_populator->MonitorBackup(1)) {
        QThread::msleep(1000);
        QCoreApplication::processEvents();
    }
    return true;
}

bool TAzure::DeleteFile(const QString &FilePath)
{
    if (!m_populator) {
        ConexaoAzure();
        if (!m_populator)
            return false;
        QString container, pasta;
        separa(NomeContainer, container, pasta);
        if (!PrefixoGaleria.trimmed().isEmpty())
            m_populator->SetPathPrefixo(container, pasta, PrefixoGaleria, m_arquivosNuvem);
        else
            m_populator->SetPath(container, Marca > 0 ? QString::number(Marca) : QString(), m_arquivosNuvem);
    }
    m_populator->DeleteFile(m_arquivosNuvem.value(FilePath));
    return true;
}

bool TAzure::CriarContainer(const QString &pContrato)
{
    if (!m_populator)
        return false;
    try {
        return m_populator->CreateContainer(pContrato, 0);
    } catch (...) {
        qWarning().noquote() << "Contêiner" << pContrato << "não criado:" << errorText();
        return false;
    }
}

QStringList TAzure::DivideArquivo(const QString &FileName, qint64 SizeofFiles, const QString &PathDestino)
{
    const QString pasta = comBarra(PathDestino);
    QDir().mkpath(pasta);
    return divide(FileName, SizeofFiles, pasta, pasta + QStringLiteral("FMD_") + QFileInfo(FileName).completeBaseName() + QStringLiteral(".FMD"));
}

TCloudEntity TAzure::linha(const TMidiasSociais &Midia) const
{
    const QString particao = NomeContainer + QLatin1Char('|') + Midia.CpfCnpj;
    return {{QStringLiteral("PartitionKey"), particao}, {QStringLiteral("RowKey"), Midia.Codigo}};
}

bool TAzure::CreateRowTable(const TMidiasSociais &Midia)
{
    if (!ConexaoAzure() || TableName != TTableName::tnMidiaSocial)
        return false;
    TCloudEntity e = linha(Midia);
    e.insert(QStringLiteral("Descricao"), Midia.Descricao);
    e.insert(QStringLiteral("TipoMidia"), Midia.TipoMidia);
    e.insert(QStringLiteral("Contato"), Midia.Contato);
    return m_populator->InsertEntity(QStringLiteral("MIDIASSOCIAIS"), e);
}

bool TAzure::UpdateRowTable(const TMidiasSociais &Midia)
{
    if (!ConexaoAzure() || TableName != TTableName::tnMidiaSocial)
        return false;
    TCloudEntity e = linha(Midia);
    e.insert(QStringLiteral("Descricao"), Midia.Descricao);
    e.insert(QStringLiteral("TipoMidia"), Midia.TipoMidia);
    e.insert(QStringLiteral("Contato"), Midia.Contato);
    return m_populator->UpdateEntity(QStringLiteral("MIDIASSOCIAIS"), e);
}

bool TAzure::DeleteRowTable(const TMidiasSociais &Midia)
{
    if (!ConexaoAzure() || TableName != TTableName::tnMidiaSocial)
        return false;
    return m_populator->DeleteEntity(QStringLiteral("MIDIASSOCIAIS"), linha(Midia));
}

QList<TMidiasSociais> TAzure::GetRowTable(const TMidiasSociais &Midia, bool AmbienteProducao)
{
    if (!ConexaoAzure() || TableName != TTableName::tnMidiaSocial)
        return {};
    const QString particao = NomeContainer + QLatin1Char('|') + Midia.CpfCnpj;
    const QString xml = m_populator->QueryEntitiesXML(AmbienteProducao ? QStringLiteral("MIDIASSOCIAIS") : QStringLiteral("MIDIASSOCIAIS_TESTE"), particao);
    if (xml.isEmpty())
        return {};
    QList<TMidiasSociais> r;
    for (const TCloudEntity &e : m_populator->QueryEntities(QStringLiteral("MIDIASSOCIAIS"), particao)) {
        TMidiasSociais m;
        m.CpfCnpj = Midia.CpfCnpj;
        m.Codigo = e.value(QStringLiteral("RowKey"));
        m.Descricao = e.value(QStringLiteral("Descricao"));
        m.TipoMidia = e.value(QStringLiteral("TipoMidia"));
        m.Contato = e.value(QStringLiteral("Contato"));
        r << m;
    }
    return r;
}
