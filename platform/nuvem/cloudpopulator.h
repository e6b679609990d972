// The system's view of one cloud storage account (Azure blobs and tables, or S3): listing,
// containers, uploads, downloads, deletes and table rows, over the account's storage service
// (cloudstorage.h). Transfers in the background run as jobs on threads of their own, registered
// with the one transfer manager of the run; their log lines reach the caller's sink from those
// threads.
#pragma once

#include <platform/nuvem/cloudstorage.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <atomic>
#include <memory>

enum class LocalFileType { Drive, Directory, File };
enum class CloudFileType { None, Bucket, Container, Folder, Blob };

// A listed entry: Path is the virtual folder inside the container ("" or ending in "/").
// DiaSemana is the weekday in Portuguese, for Azure files listed one level deep only.
struct TCloudFile {
    QString Container, Path, Name;
    CloudFileType FileType = CloudFileType::None;
    QDateTime DateTime;
    QString DiaSemana;
};

// A file handed by a caller: Path its full local path, Name its file name. Entries of the folder
// listing carry the folder (ending in a separator) in Path and the entry's name in Name.
struct TLocalFile {
    QString Path, Name;
    LocalFileType FileType = LocalFileType::File;
};
TLocalFile NewLocalFile(const QString &nome, const QString &caminho, LocalFileType tipo);
// The files of a folder entry, files first and then folders (their content in their place when
// recursive); names starting with "." and "$Recycle.Bin" are passed over.
void ListLocalFiles(const TLocalFile &pasta, QList<TLocalFile> &lista, bool recursivo);

enum class TCloudLoggerType { cltError, cltInfo };

// Where the populator's log lines go; called from job threads too.
class CloudLogSink {
public:
    virtual ~CloudLogSink();
    virtual void LogHook(const QString &mensagem, TCloudLoggerType tipo) = 0;
};

// Shared by a populator and its jobs; the sink's owner detaches it before it goes, so a job that
// ends later logs nowhere instead of into a freed object.
class TCloudLogger {
public:
    explicit TCloudLogger(CloudLogSink &sink) : m_sink(&sink) {}
    void Log(const QString &mensagem, TCloudLoggerType tipo = TCloudLoggerType::cltInfo);
    void Desliga();

private:
    QMutex m_mutex;
    CloudLogSink *m_sink;
};

class TCloudTransferManager;

enum class TTransferJobType { tjtUPLOAD, tjtDOWNLOAD };
enum class TTransferJobStatus { tjsWAITING, tjsRUNNING, tjsFINISHED };

// One file up or down through the service of the populator that started it, on its own thread.
// Registered with the manager when made, it removes itself as its last act, after which the
// manager frees it.
class TCloudTransferJob : public QThread {
public:
    ~TCloudTransferJob() override;
    QString LocalFilePath() const { return m_local; }
    QString ContainerName() const { return m_container; }
    QString FileName() const { return m_nome; }
    TTransferJobType JobType() const { return m_tipo; }
    TTransferJobStatus JobStatus() const { return m_status.load(); }
    // Known once finished: false for a refused or failed transfer and for a missing local file.
    bool Sucesso() const { return m_sucesso.load(); }

    // Makes, registers and starts a job of the connection's kind.
    static TCloudTransferJob *Inicia(TCloudTransferManager &manager, CloudConnectionType tipoConexao,
                                     std::shared_ptr<TCloudStorageService> servico,
                                     std::shared_ptr<TCloudLogger> logger, const QString &local,
                                     const QString &container, const QString &nome, TTransferJobType tipo);

protected:
    TCloudTransferJob(TCloudTransferManager &manager, std::shared_ptr<TCloudStorageService> servico,
                      std::shared_ptr<TCloudLogger> logger, const QString &local, const QString &container,
                      const QString &nome, TTransferJobType tipo);
    void run() override;
    // A successful transfer's record (the Azure jobs list their local file as finished).
    virtual void Concluido() {}
    TCloudTransferManager &m_manager;

private:
    bool transfere();
    std::shared_ptr<TCloudStorageService> m_servico;
    std::shared_ptr<TCloudLogger> m_logger;
    QString m_local, m_container, m_nome;
    TTransferJobType m_tipo;
    std::atomic<TTransferJobStatus> m_status{TTransferJobStatus::tjsWAITING};
    std::atomic<bool> m_sucesso{false};
};

// Told of every job twice: when it is registered and when it is removed.
class CloudJobListener {
public:
    virtual ~CloudJobListener();
    virtual void JobAtualizado(const TCloudTransferJob &job) = 0;
};

// The transfer manager: the one of the run (instance()) holds every job the populators start.
// The job list and the listener list have a lock each, never held together. Destroying a
// manager stops the notifications and waits for every job to end before anything is freed.
class TCloudTransferManager {
public:
    TCloudTransferManager();
    ~TCloudTransferManager();
    TCloudTransferManager(const TCloudTransferManager &) = delete;
    TCloudTransferManager &operator=(const TCloudTransferManager &) = delete;
    static TCloudTransferManager &instance();

    bool AddJob(TCloudTransferJob *job);
    void RemoveJob(TCloudTransferJob *job);
    int JobCount() const { return m_quantos.load(); }
    // Local paths of the Azure transfers that succeeded, in order of completion; kept for the run.
    QStringList FinishedFiles() const;
    void ForEachJob(const std::function<void(const TCloudTransferJob &)> &visitante) const;
    void AddListener(CloudJobListener *listener);
    void RemoveListener(CloudJobListener *listener);
    void NotifyListeners(const TCloudTransferJob *job);

private:
    friend class TAzureTransferJob;
    void concluido(const QString &local);
    void liberaEncerrados();
    mutable QMutex m_mutexJobs, m_mutexListeners, m_mutexConcluidos;
    QList<TCloudTransferJob *> m_jobs;
    QList<TCloudTransferJob *> m_encerrados;
    QList<CloudJobListener *> m_listeners;
    bool m_semListeners = false;
    QStringList m_concluidos;
    std::atomic<int> m_quantos{0};
};

// TCloudPopulator: the storage operations over one account. Service errors are logged through
// the logger as errors and answered False, never thrown.
class TCloudPopulator {
public:
    virtual ~TCloudPopulator();
    QString ConnectionId() const { return m_connectionId; }
    void SetLogger(std::shared_ptr<TCloudLogger> logger) { m_logger = std::move(logger); }

    virtual CloudConnectionType GetCloudType() const = 0;
    virtual void LoadRootFiles(QMap<QString, TCloudFile> &arquivos);
    QString GetPath() const { return m_path; }
    QString GetContainer() const { return m_container; }
    // Makes the container and folder current ("/backup" is kept as "backup/") and lists it one
    // level deep; the second keeps `prefixo` as the listing prefix.
    virtual void SetPath(const QString &container, const QString &pasta, QMap<QString, TCloudFile> &arquivos);
    virtual void SetPathPrefixo(const QString &container, const QString &pasta, const QString &prefixo,
                                QMap<QString, TCloudFile> &arquivos);
    virtual void SetPathContainerBlob(const QString &container);
    void GetCurrentFiles(QMap<QString, TCloudFile> &arquivos) { ListCloudFiles(m_container, m_path, false, arquivos); }
    void ListCloudFiles(const QString &container, const QString &pasta, bool recursivo,
                        QMap<QString, TCloudFile> &arquivos);

    // Access 0 private, 1 whole container, 2 blobs only; the name goes in lower case.
    virtual bool CreateContainer(const QString &nome, int acesso) = 0;
    // A file under the current path + `base`; a folder file by file under its own name (never at
    // the root). Azure sends in turn and answers whether every file went; S3 starts a job per file.
    virtual bool UploadFile(const TLocalFile &arquivo, const QString &base) = 0;
    virtual bool UploadFileThread(const TLocalFile &arquivo, const QString &base);
    // A file in a job into `pasta` + its name; a folder or container file by file, its tree kept.
    virtual bool DownloadFile(const TCloudFile &arquivo, const QString &pasta);
    virtual bool DeleteFile(const TCloudFile &arquivo) = 0;
    // True while the transfer manager holds `quantos` jobs or more.
    bool MonitorBackup(int quantos) const { return TCloudTransferManager::instance().JobCount() >= quantos; }
    TCloudTransferManager &MonitorBackupManager() const { return TCloudTransferManager::instance(); }

    // Table rows (Azure); an empty table name throws "Tabela não pode ser vazia.".
    virtual bool InsertEntity(const QString &tabela, const TCloudEntity &linha);
    virtual bool UpdateEntity(const QString &tabela, const TCloudEntity &linha);
    virtual bool DeleteEntity(const QString &tabela, const TCloudEntity &linha);
    virtual QList<TCloudEntity> QueryEntities(const QString &tabela, const QString &chave);
    // The same query's raw answer; empty on failure.
    virtual QString QueryEntitiesXML(const QString &tabela, const QString &chave);

protected:
    TCloudPopulator(std::shared_ptr<TCloudStorageService> servico) : m_servico(std::move(servico)) {}
    void log(const QString &mensagem, TCloudLoggerType tipo = TCloudLoggerType::cltInfo) const;
    bool confere(const CloudResposta &r) const;
    QString containerOuRaiz() const;
    void iniciaJob(const QString &local, const QString &container, const QString &nome, TTransferJobType tipo);
    virtual void baixaArquivo(const TCloudFile &arquivo, const QString &pasta) = 0;
    virtual void listaEntrada(const CloudBlobInfo &b, const QString &container, const QString &pasta, bool recursivo,
                              QMap<QString, TCloudFile> &arquivos) = 0;
    void normaliza(const QString &container, const QString &pasta);

    QString m_connectionId;
    std::shared_ptr<TCloudLogger> m_logger;
    std::shared_ptr<TCloudStorageService> m_servico;
    QString m_container, m_path, m_prefixo;
};

// The populator of a connection, over the emulator or the REST service by its address; null for
// no connection.
std::unique_ptr<TCloudPopulator> CreatePopulator(const TCloudConnection *conexao);

// An HTTP date's weekday ("Mon" …) in Portuguese ("Segunda-Feira" …); empty when unknown.
QString DiaSemanaNuvem(const QString &dataHttp);
// The local time of a listed Azure blob: the HTTP date read at fixed places, less 180 minutes.
QDateTime DataHoraNuvem(const QString &dataHttp);
