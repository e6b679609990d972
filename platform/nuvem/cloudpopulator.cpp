#include "cloudpopulator.h"
#include <platform/relogio.h>

#include <platform/pdverror.h>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <filesystem>
#include <system_error>

TLocalFile NewLocalFile(const QString &nome, const QString &caminho, LocalFileType tipo)
{
    TLocalFile f;
    f.Name = nome;
    f.Path = caminho;
    f.FileType = tipo;
    return f;
}

namespace {

// The folder of a folder entry: a caller's entry holds the folder itself in Path, a listed one
// its parent.
QString pastaDaEntrada(const TLocalFile &pasta)
{
    const QFileInfo direta(pasta.Path);
    if (direta.isDir() && (pasta.Name.isEmpty() || direta.fileName() == pasta.Name))
        return pasta.Path;
    QString p = pasta.Path;
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('/');
    return p + pasta.Name;
}

QString tipoConteudo(const QString &arquivo)
{
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    return ext;
}

} // namespace

void ListLocalFiles(const TLocalFile &pasta, QList<TLocalFile> &lista, bool recursivo)
{
    if (pasta.FileType == LocalFileType::File)
        return;
    QString raiz = pastaDaEntrada(pasta);
    if (raiz.isEmpty())
        return;
    if (!raiz.endsWith(QLatin1Char('/')))
        raiz += QLatin1Char('/');
    const QDir d(raiz);
    for (const QString &nome : d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        lista << NewLocalFile(nome, raiz, LocalFileType::File);
    for (const QString &nome : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (nome.startsWith(QLatin1Char('.')) || nome.compare(QLatin1String("$Recycle.Bin"), Qt::CaseInsensitive) == 0)
            continue;
        const TLocalFile sub = NewLocalFile(nome, raiz, LocalFileType::Directory);
        if (recursivo)
            ListLocalFiles(sub, lista, true);
        else
            lista << sub;
    }
}

QString DiaSemanaNuvem(const QString &dataHttp)
{
    static const char *const kDias[][2] = {{"MON", "Segunda-Feira"}, {"TUE", "Terça-Feira"}, {"WED", "Quarta-Feira"},
                                           {"THU", "Quinta-Feira"},  {"FRI", "Sexta-Feira"}, {"SAT", "Sabado"},
                                           {"SUN", "Domingo"}};
    const QString dia = dataHttp.left(3).toUpper();
    for (const auto &d : kDias)
        if (dia == QLatin1String(d[0]))
            return QString::fromUtf8(d[1]);
    return {};
}

QDateTime DataHoraNuvem(const QString &dataHttp)
{
    static const char *const kMeses[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // "Mon, 01 Jan 2024 02:00:00 GMT"
    const QString mes = dataHttp.mid(8, 3).toUpper();
    int m = 0;
    for (int i = 0; i < 12; ++i)
        if (mes == QLatin1String(kMeses[i]))
            m = i + 1;
    const QDate data(dataHttp.mid(12, 4).toInt(), m, dataHttp.mid(5, 2).toInt());
    const QTime hora = QTime::fromString(dataHttp.mid(17, 8), QStringLiteral("hh:mm:ss"));
    if (!data.isValid() || !hora.isValid())
        return {};
    return QDateTime(data, hora).addSecs(-180 * 60);
}

// ---- logger ------------------------------------------------------------------------------------

CloudLogSink::~CloudLogSink() = default;
CloudJobListener::~CloudJobListener() = default;

void TCloudLogger::Log(const QString &mensagem, TCloudLoggerType tipo)
{
    QMutexLocker lock(&m_mutex);
    if (m_sink)
        m_sink->LogHook(mensagem, tipo);
}

void TCloudLogger::Desliga()
{
    QMutexLocker lock(&m_mutex);
    m_sink = nullptr;
}

// ---- the transfer manager ----------------------------------------------------------------------

TCloudTransferManager::TCloudTransferManager() = default;

TCloudTransferManager::~TCloudTransferManager()
{
    {
        QMutexLocker lock(&m_mutexListeners);
        m_listeners.clear();
        m_semListeners = true;
    }
    // A transfer in progress runs to its end: the jobs are joined before anything goes.
    QList<TCloudTransferJob *> jobs;
    {
        QMutexLocker lock(&m_mutexJobs);
        jobs = m_jobs;
    }
    for (TCloudTransferJob *job : std::as_const(jobs))
        job->wait();
    liberaEncerrados();
}

TCloudTransferManager &TCloudTransferManager::instance()
{
    static TCloudTransferManager manager;
    return manager;
}

void TCloudTransferManager::liberaEncerrados()
{
    QList<TCloudTransferJob *> encerrados;
    {
        QMutexLocker lock(&m_mutexJobs);
        encerrados.swap(m_encerrados);
    }
    for (TCloudTransferJob *job : std::as_const(encerrados)) {
        job->wait();
        delete job;
    }
}

bool TCloudTransferManager::AddJob(TCloudTransferJob *job)
{
    if (!job)
        return true;
    liberaEncerrados();
    {
        QMutexLocker lock(&m_mutexJobs);
        if (m_jobs.contains(job))
            return true;
        m_jobs << job;
        ++m_quantos;
    }
    NotifyListeners(job);
    return true;
}

void TCloudTransferManager::RemoveJob(TCloudTransferJob *job)
{
    if (!job)
        return;
    {
        QMutexLocker lock(&m_mutexJobs);
        if (!m_jobs.removeOne(job))
            return;
        m_encerrados << job;
    }
    NotifyListeners(job);
    // Counted out last, so a caller that saw no job left finds every listener told.
    --m_quantos;
}

QStringList TCloudTransferManager::FinishedFiles() const
{
    QMutexLocker lock(&m_mutexConcluidos);
    return m_concluidos;
}

void TCloudTransferManager::concluido(const QString &local)
{
    QMutexLocker lock(&m_mutexConcluidos);
    m_concluidos << local;
}

void TCloudTransferManager::ForEachJob(const std::function<void(const TCloudTransferJob &)> &visitante) const
{
    QMutexLocker lock(&m_mutexJobs);
    for (const TCloudTransferJob *job : m_jobs)
        visitante(*job);
}

void TCloudTransferManager::AddListener(CloudJobListener *listener)
{
    QMutexLocker lock(&m_mutexListeners);
    if (listener && !m_semListeners && !m_listeners.contains(listener))
        m_listeners << listener;
}

void TCloudTransferManager::RemoveListener(CloudJobListener *listener)
{
    QMutexLocker lock(&m_mutexListeners);
    m_listeners.removeAll(listener);
}

void TCloudTransferManager::NotifyListeners(const TCloudTransferJob *job)
{
    if (!job)
        return;
    QMutexLocker lock(&m_mutexListeners);
    for (CloudJobListener *l : std::as_const(m_listeners)) {
        // One listener's failure keeps neither the others nor the job from going on.
        try {
            l->JobAtualizado(*job);
        } catch (...) {
            qWarning().noquote() << "Ouvinte de transferência falhou:" << errorText();
        }
    }
}

// ---- jobs ----------------------------------------------------------------------------------------

class TAzureTransferJob : public TCloudTransferJob {
public:
    using TCloudTransferJob::TCloudTransferJob;

protected:
    void Concluido() override { m_manager.concluido(LocalFilePath()); }
};

class TAmazonTransferJob : public TCloudTransferJob {
public:
    using TCloudTransferJob::TCloudTransferJob;
};

TCloudTransferJob::TCloudTransferJob(TCloudTransferManager &manager, std::shared_ptr<TCloudStorageService> servico,
                                     std::shared_ptr<TCloudLogger> logger, const QString &local,
                                     const QString &container, const QString &nome, TTransferJobType tipo)
    : m_manager(manager),
      m_servico(std::move(servico)),
      m_logger(std::move(logger)),
      m_local(local),
      m_container(container),
      m_nome(nome),
      m_tipo(tipo)
{
}

TCloudTransferJob::~TCloudTransferJob() = default;

TCloudTransferJob *TCloudTransferJob::Inicia(TCloudTransferManager &manager, CloudConnectionType tipoConexao,
                                             std::shared_ptr<TCloudStorageService> servico,
                                             std::shared_ptr<TCloudLogger> logger, const QString &local,
                                             const QString &container, const QString &nome, TTransferJobType tipo)
{
    TCloudTransferJob *job =
        tipoConexao == CloudConnectionType::cctAzure
            ? static_cast<TCloudTransferJob *>(
                new TAzureTransferJob(manager, std::move(servico), std::move(logger), local, container, nome, tipo))
            : new TAmazonTransferJob(manager, std::move(servico), std::move(logger), local, container, nome, tipo);
    manager.AddJob(job);
    job->start();
    return job;
}

bool TCloudTransferJob::transfere()
{
    const auto erro = [this](const QString &m) {
        if (m_logger)
            m_logger->Log(m, TCloudLoggerType::cltError);
    };
    if (!m_servico) {
        erro(QStringLiteral("Serviço de armazenamento ausente: ") + m_local);
        return false;
    }
    if (m_tipo == TTransferJobType::tjtDOWNLOAD) {
        QFile saida(m_local);
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            erro(saida.errorString() + QStringLiteral(" (") + m_local + QLatin1Char(')'));
            return false;
        }
        QByteArray conteudo;
        const CloudResposta r = m_servico->GetBlob(m_container, m_nome, conteudo);
        if (!r.ok) {
            erro(r.mensagem);
            return false;
        }
        if (saida.write(conteudo) != conteudo.size()) {
            erro(saida.errorString() + QStringLiteral(" (") + m_local + QLatin1Char(')'));
            return false;
        }
        return true;
    }
    QFile origem(m_local);
    if (!origem.exists()) {
        // Nothing went: the caller must not take the file for sent.
        erro(QStringLiteral("Arquivo local não encontrado: ") + m_local);
        return false;
    }
    if (!origem.open(QIODevice::ReadOnly)) {
        erro(origem.errorString() + QStringLiteral(" (") + m_local + QLatin1Char(')'));
        return false;
    }
    const CloudResposta r = m_servico->PutBlob(m_container, m_nome, origem.readAll(), QString());
    if (!r.ok)
        erro(r.mensagem);
    return r.ok;
}

void TCloudTransferJob::run()
{
    m_status = TTransferJobStatus::tjsRUNNING;
    bool ok = false;
    try {
        ok = transfere();
    } catch (...) {
        if (m_logger)
            m_logger->Log(errorText(), TCloudLoggerType::cltError);
        ok = false;
    }
    m_sucesso = ok;
    if (ok)
        Concluido();
    m_status = TTransferJobStatus::tjsFINISHED;
    m_manager.RemoveJob(this);
}

// ---- populators ----------------------------------------------------------------------------------

TCloudPopulator::~TCloudPopulator() = default;

void TCloudPopulator::log(const QString &mensagem, TCloudLoggerType tipo) const
{
    if (m_logger)
        m_logger->Log(mensagem, tipo);
}

bool TCloudPopulator::confere(const CloudResposta &r) const
{
    if (!r.ok)
        log(r.mensagem, TCloudLoggerType::cltError);
    return r.ok;
}

QString TCloudPopulator::containerOuRaiz() const
{
    return m_container.isEmpty() ? QStringLiteral("$root") : m_container;
}

void TCloudPopulator::normaliza(const QString &container, const QString &pasta)
{
    m_container = container.toLower();
    m_path = QDir::fromNativeSeparators(pasta);
    if (m_path.startsWith(QLatin1Char('/')))
        m_path.remove(0, 1);
    if (!m_path.isEmpty() && !m_path.endsWith(QLatin1Char('/')))
        m_path += QLatin1Char('/');
}

void TCloudPopulator::LoadRootFiles(QMap<QString, TCloudFile> &arquivos)
{
    m_container.clear();
    m_path.clear();
    m_prefixo.clear();
    GetCurrentFiles(arquivos);
}

void TCloudPopulator::SetPath(const QString &container, const QString &pasta, QMap<QString, TCloudFile> &arquivos)
{
    normaliza(container, pasta);
    m_prefixo.clear();
    GetCurrentFiles(arquivos);
}

void TCloudPopulator::SetPathPrefixo(const QString &, const QString &, const QString &, QMap<QString, TCloudFile> &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}

void TCloudPopulator::SetPathContainerBlob(const QString &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}

bool TCloudPopulator::UploadFileThread(const TLocalFile &, const QString &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}

void TCloudPopulator::iniciaJob(const QString &local, const QString &container, const QString &nome,
                                TTransferJobType tipo)
{
    TCloudTransferJob::Inicia(TCloudTransferManager::instance(), GetCloudType(), m_servico, m_logger, local, container,
                              nome, tipo);
}

void TCloudPopulator::ListCloudFiles(const QString &container, const QString &pasta, bool recursivo,
                                     QMap<QString, TCloudFile> &arquivos)
{
    arquivos.clear();
    if (!m_servico)
        return;
    const bool amazon = GetCloudType() == CloudConnectionType::cctAmazon;
    if (container.isEmpty()) {
        QStringList nomes;
        if (!confere(m_servico->ListContainers(nomes)))
            return;
        bool raiz = false;
        for (const QString &n : std::as_const(nomes)) {
            if (n == QLatin1String("$root") && !amazon) {
                raiz = true;
                continue;
            }
            TCloudFile f;
            f.Container = n;
            f.Name = n;
            f.FileType = amazon ? CloudFileType::Bucket : CloudFileType::Container;
            f.DateTime = Relogio::agora();
            arquivos.insert(n, f);
        }
        if (raiz) {
            QList<CloudBlobInfo> blobs;
            if (!confere(m_servico->ListBlobs(QStringLiteral("$root"), QString(),
                                              recursivo ? QString() : QStringLiteral("/"), blobs)))
                return;
            for (const CloudBlobInfo &b : std::as_const(blobs))
                if (!b.prefixo)
                    listaEntrada(b, QStringLiteral("$root"), QString(), recursivo, arquivos);
        }
        return;
    }
    const QString prefixo = m_prefixo.isEmpty() ? pasta : m_prefixo;
    QList<CloudBlobInfo> blobs;
    if (!confere(m_servico->ListBlobs(container, prefixo, recursivo ? QString() : QStringLiteral("/"), blobs)))
        return;
    for (const CloudBlobInfo &b : std::as_const(blobs))
        listaEntrada(b, container, pasta, recursivo, arquivos);
}

bool TCloudPopulator::DownloadFile(const TCloudFile &arquivo, const QString &pasta)
{
    const QString nativa = QDir::toNativeSeparators(pasta);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(nativa.toStdU16String()), ec);
    if (ec || !QFileInfo(pasta).isDir()) {
        log(QStringLiteral("Failed to make directories: ") + QString::number(ec ? ec.value() : ENOTDIR)
                + QStringLiteral(" (") + nativa + QLatin1Char(')'),
            TCloudLoggerType::cltError);
        return false;
    }
    QString destino = QDir::fromNativeSeparators(pasta);
    if (!destino.endsWith(QLatin1Char('/')))
        destino += QLatin1Char('/');
    if (arquivo.FileType == CloudFileType::Container || arquivo.FileType == CloudFileType::Bucket) {
        const QString salvo = m_prefixo;
        m_prefixo.clear();
        QMap<QString, TCloudFile> lista;
        ListCloudFiles(arquivo.Name, QString(), true, lista);
        m_prefixo = salvo;
        for (const TCloudFile &f : std::as_const(lista))
            if (f.FileType == CloudFileType::Blob)
                DownloadFile(f, destino + arquivo.Name + QLatin1Char('/') + f.Path);
    } else if (arquivo.FileType == CloudFileType::Folder) {
        const QString container = arquivo.Container.isEmpty() ? containerOuRaiz() : arquivo.Container;
        const QString salvo = m_prefixo;
        m_prefixo.clear();
        QMap<QString, TCloudFile> lista;
        ListCloudFiles(container, arquivo.Path + arquivo.Name + QLatin1Char('/'), true, lista);
        m_prefixo = salvo;
        for (const TCloudFile &f : std::as_const(lista))
            if (f.FileType == CloudFileType::Blob)
                DownloadFile(f, destino + f.Path);
    } else if (!arquivo.Name.isEmpty()) {
        baixaArquivo(arquivo, destino);
    }
    return false;
}

bool TCloudPopulator::InsertEntity(const QString &, const TCloudEntity &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}
bool TCloudPopulator::UpdateEntity(const QString &, const TCloudEntity &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}
bool TCloudPopulator::DeleteEntity(const QString &, const TCloudEntity &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}
QList<TCloudEntity> TCloudPopulator::QueryEntities(const QString &, const QString &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}
QString TCloudPopulator::QueryEntitiesXML(const QString &, const QString &)
{
    throw PdvError(QStringLiteral("Abstract Error"));
}

namespace {

// Both kinds send a folder file by file, each under its path from the folder that holds it.
template<typename Envia> bool enviaPastaNuvem(const TLocalFile &pasta, Envia envia)
{
    const QString raiz = pastaDaEntrada(pasta);
    const QString acima = QFileInfo(raiz).absolutePath();
    QList<TLocalFile> lista;
    ListLocalFiles(NewLocalFile(QFileInfo(raiz).fileName(), acima, LocalFileType::Directory), lista, true);
    bool ok = true;
    for (const TLocalFile &f : std::as_const(lista)) {
        QString base = QDir(acima).relativeFilePath(f.Path);
        base = QDir::fromNativeSeparators(base);
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        if (!envia(NewLocalFile(f.Name, f.Path + f.Name, LocalFileType::File), base))
            ok = false;
    }
    return ok;
}

class TAzurePopulator : public TCloudPopulator {
public:
    TAzurePopulator(const TCloudConnection &c, std::shared_ptr<TCloudStorageService> s) : TCloudPopulator(std::move(s))
    {
        m_connectionId = c.DisplayName;
    }

    CloudConnectionType GetCloudType() const override { return CloudConnectionType::cctAzure; }

    void SetPathPrefixo(const QString &container, const QString &pasta, const QString &prefixo,
                        QMap<QString, TCloudFile> &arquivos) override
    {
        normaliza(container, pasta);
        m_prefixo = prefixo;
        GetCurrentFiles(arquivos);
    }

    void SetPathContainerBlob(const QString &container) override { m_container = container.toLower(); }

    bool CreateContainer(const QString &nome, int acesso) override
    {
        log(QStringLiteral("Criando pasta: ") + nome);
        return m_servico && confere(m_servico->CreateContainer(nome.toLower(), acesso));
    }

    bool UploadFile(const TLocalFile &arquivo, const QString &base) override
    {
        if (arquivo.Name.isEmpty() || !m_servico)
            return false;
        if (arquivo.FileType != LocalFileType::File)
            return enviaPasta(arquivo);
        QFile origem(arquivo.Path);
        if (!QFileInfo(arquivo.Path).isFile() || !origem.open(QIODevice::ReadOnly))
            return false;
        const QString nome = m_path + base + arquivo.Name;
        log(QStringLiteral("Enviado arquivo: ") + nome);
        return confere(m_servico->PutBlob(containerOuRaiz(), nome, origem.readAll(), tipoConteudo(arquivo.Name)));
    }

    bool UploadFileThread(const TLocalFile &arquivo, const QString &base) override
    {
        if (arquivo.Name.isEmpty() || !m_servico)
            return false;
        if (arquivo.FileType != LocalFileType::File)
            return enviaPasta(arquivo);
        if (!QFileInfo(arquivo.Path).isFile())
            return false;
        const QString nome = m_path + base + arquivo.Name;
        log(QStringLiteral("Enviando: ") + nome);
        iniciaJob(arquivo.Path, containerOuRaiz(), nome, TTransferJobType::tjtUPLOAD);
        return false;
    }

    bool DeleteFile(const TCloudFile &arquivo) override
    {
        if (!m_servico)
            return false;
        if (arquivo.FileType == CloudFileType::Container) {
            if (arquivo.Name.isEmpty() || arquivo.Name == QLatin1String("$root"))
                return false;
            log(QStringLiteral("Deletando: ") + arquivo.Name);
            return confere(m_servico->DeleteContainer(arquivo.Name));
        }
        if (arquivo.Name.isEmpty())
            return false;
        const QString container = arquivo.Container.isEmpty() ? containerOuRaiz() : arquivo.Container;
        if (arquivo.FileType == CloudFileType::Folder) {
            // The folder's own blobs only, not those of a sibling that shares its name's start.
            QList<CloudBlobInfo> blobs;
            if (!confere(
                    m_servico->ListBlobs(container, arquivo.Path + arquivo.Name + QLatin1Char('/'), QString(), blobs)))
                return false;
            log(QStringLiteral("Deleting Azure Virtual Folder: ") + arquivo.Path + arquivo.Name);
            bool ok = true;
            for (const CloudBlobInfo &b : std::as_const(blobs))
                if (!confere(m_servico->DeleteBlob(container, b.nome)))
                    ok = false;
            return ok;
        }
        log(QStringLiteral("Deletando: ") + arquivo.Path + arquivo.Name);
        return confere(m_servico->DeleteBlob(container, arquivo.Path + arquivo.Name));
    }

    bool InsertEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        exigeTabela(tabela, "InsertEntity");
        return tenta([&] { return confere(m_servico->InsertEntity(tabela, linha)); });
    }
    bool UpdateEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        exigeTabela(tabela, "UpdateEntity");
        return tenta([&] { return confere(m_servico->UpdateEntity(tabela, linha)); });
    }
    bool DeleteEntity(const QString &tabela, const TCloudEntity &linha) override
    {
        exigeTabela(tabela, "DeleteEntity");
        return tenta([&] { return confere(m_servico->DeleteEntity(tabela, linha)); });
    }

    QList<TCloudEntity> QueryEntities(const QString &tabela, const QString &chave) override
    {
        exigeTabela(tabela, "QueryEntities");
        QList<TCloudEntity> linhas;
        QString xml;
        if (!m_servico || !confere(m_servico->QueryEntities(tabela, FiltroPartitionKey(chave), linhas, xml)))
            return {};
        return linhas;
    }

    QString QueryEntitiesXML(const QString &tabela, const QString &chave) override
    {
        exigeTabela(tabela, "QueryEntities");
        QList<TCloudEntity> linhas;
        QString xml;
        if (!m_servico || !confere(m_servico->QueryEntities(tabela, FiltroPartitionKey(chave), linhas, xml)))
            return {};
        return xml;
    }

protected:
    void baixaArquivo(const TCloudFile &arquivo, const QString &pasta) override
    {
        const QString remoto = arquivo.Path + arquivo.Name;
        log(QStringLiteral("Downloading : ") + remoto);
        iniciaJob(pasta + arquivo.Name, arquivo.Container.isEmpty() ? containerOuRaiz() : arquivo.Container, remoto,
                  TTransferJobType::tjtDOWNLOAD);
    }

    void listaEntrada(const CloudBlobInfo &b, const QString &container, const QString &pasta, bool recursivo,
                      QMap<QString, TCloudFile> &arquivos) override
    {
        TCloudFile f;
        f.Container = container;
        f.FileType = b.prefixo ? CloudFileType::Folder : CloudFileType::Blob;
        if (recursivo) {
            const qsizetype barra = b.nome.lastIndexOf(QLatin1Char('/'));
            f.Name = b.nome.mid(barra + 1);
            f.Path = b.nome.left(barra + 1);
            arquivos.insert(container + QLatin1Char('/') + f.Path + f.Name, f);
            return;
        }
        f.Name = b.nome.mid(pasta.size());
        if (b.prefixo && f.Name.endsWith(QLatin1Char('/')))
            f.Name.chop(1);
        f.Path = pasta;
        if (b.prefixo) {
            f.DateTime = Relogio::agora();
        } else {
            f.DateTime = DataHoraNuvem(b.lastModified);
            f.DiaSemana = DiaSemanaNuvem(b.lastModified);
        }
        arquivos.insert(f.Name, f);
    }

private:
    void exigeTabela(const QString &tabela, const char *operacao) const
    {
        if (tabela.trimmed().isEmpty())
            throw PdvError(QStringLiteral("Tabela não pode ser vazia.\rTAzurePopulator.") + QLatin1String(operacao));
    }
    template<typename F> bool tenta(F f)
    {
        if (!m_servico)
            return false;
        try {
            return f();
        } catch (...) {
            log(errorText(), TCloudLoggerType::cltError);
            return false;
        }
    }
    bool enviaPasta(const TLocalFile &pasta)
    {
        if (m_container.isEmpty() || m_container == QLatin1String("$root"))
            return false;
        return enviaPastaNuvem(pasta, [this](const TLocalFile &f, const QString &base) { return UploadFile(f, base); });
    }
};

class TAmazonPopulator : public TCloudPopulator {
public:
    TAmazonPopulator(const TCloudConnection &c, std::shared_ptr<TCloudStorageService> s) : TCloudPopulator(std::move(s))
    {
        m_connectionId = c.DisplayName;
    }

    CloudConnectionType GetCloudType() const override { return CloudConnectionType::cctAmazon; }

    bool CreateContainer(const QString &nome, int) override
    {
        log(QStringLiteral("Creating Amazon Bucket: ") + nome);
        return m_servico && confere(m_servico->CreateContainer(nome.toLower(), 0));
    }

    bool UploadFile(const TLocalFile &arquivo, const QString &base) override
    {
        if (arquivo.Name.isEmpty() || m_container.isEmpty() || !m_servico)
            return false;
        if (arquivo.FileType != LocalFileType::File)
            return enviaPastaNuvem(arquivo, [this](const TLocalFile &f, const QString &b) { return envia(f, b); });
        envia(arquivo, base);
        return false;
    }
    // Every upload of an S3 bucket runs as a job already: the program's storage entry sends
    // through here as it does to Azure.
    bool UploadFileThread(const TLocalFile &arquivo, const QString &base) override { return UploadFile(arquivo, base); }

    bool DeleteFile(const TCloudFile &arquivo) override
    {
        if (!m_servico || arquivo.Name.isEmpty())
            return false;
        if (arquivo.FileType == CloudFileType::Bucket || arquivo.FileType == CloudFileType::Container) {
            log(QStringLiteral("Deleting Amazon Bucket: ") + arquivo.Name);
            return confere(m_servico->DeleteContainer(arquivo.Name));
        }
        const QString bucket = arquivo.Container.isEmpty() ? m_container : arquivo.Container;
        if (arquivo.FileType == CloudFileType::Folder) {
            QList<CloudBlobInfo> objetos;
            log(QStringLiteral("Deleting Amazon Virtual Folder: ") + arquivo.Path + arquivo.Name);
            if (!confere(
                    m_servico->ListBlobs(bucket, arquivo.Path + arquivo.Name + QLatin1Char('/'), QString(), objetos)))
                return false;
            bool ok = true;
            for (const CloudBlobInfo &b : std::as_const(objetos))
                if (!confere(m_servico->DeleteBlob(bucket, b.nome)))
                    ok = false;
            return ok;
        }
        log(QStringLiteral("Deleting Amazon Object: ") + arquivo.Path + arquivo.Name);
        return confere(m_servico->DeleteBlob(bucket, arquivo.Path + arquivo.Name));
    }

protected:
    void baixaArquivo(const TCloudFile &arquivo, const QString &pasta) override
    {
        const QString remoto = arquivo.Path + arquivo.Name;
        const QString local = pasta + arquivo.Name;
        log(QStringLiteral("Downloading Amazon From: ") + remoto + QStringLiteral(", to: ") + local);
        iniciaJob(local, arquivo.Container.isEmpty() ? m_container : arquivo.Container, remoto,
                  TTransferJobType::tjtDOWNLOAD);
    }

    void listaEntrada(const CloudBlobInfo &b, const QString &container, const QString &pasta, bool recursivo,
                      QMap<QString, TCloudFile> &arquivos) override
    {
        TCloudFile f;
        f.Container = container;
        f.DateTime = Relogio::agora();
        if (b.prefixo) {
            f.FileType = CloudFileType::Folder;
            f.Name = b.nome.mid(pasta.size());
            f.Name = f.Name.left(f.Name.indexOf(QLatin1Char('/')));
            f.Path = pasta;
        } else {
            if (b.nome.endsWith(QLatin1String("_$folder$")))
                return;
            f.FileType = CloudFileType::Blob;
            const qsizetype barra = b.nome.left(b.nome.size() - 1).lastIndexOf(QLatin1Char('/'));
            if (barra >= 0) {
                f.Path = b.nome.left(barra + 1);
                f.Name = b.nome.mid(barra + 1);
            } else {
                f.Path = pasta;
                f.Name = b.nome.mid(pasta.size());
            }
        }
        arquivos.insert(recursivo ? container + QLatin1Char('/') + f.Path + f.Name : f.Name, f);
    }

private:
    // One file's upload job; false when the file is not there.
    bool envia(const TLocalFile &arquivo, const QString &base)
    {
        const QString local = QFileInfo(arquivo.Path).isFile() ? arquivo.Path : arquivo.Path + arquivo.Name;
        if (!QFileInfo(local).isFile())
            return false;
        QString chave = m_path + base + arquivo.Name;
        chave.replace(QLatin1Char(' '), QLatin1Char('_'));
        log(QStringLiteral("Uploading File to Amazon. From: ") + local + QStringLiteral(", To: ") + chave);
        iniciaJob(local, m_container, chave, TTransferJobType::tjtUPLOAD);
        return true;
    }
};

} // namespace

std::unique_ptr<TCloudPopulator> CreatePopulator(const TCloudConnection *conexao)
{
    if (!conexao)
        return nullptr;
    std::shared_ptr<TCloudStorageService> servico = CreateStorageService(*conexao);
    if (conexao->Type == CloudConnectionType::cctAmazon)
        return std::make_unique<TAmazonPopulator>(*conexao, std::move(servico));
    return std::make_unique<TAzurePopulator>(*conexao, std::move(servico));
}
