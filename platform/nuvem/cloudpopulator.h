// The blob and table storage accounts the fiscal XML is kept in, as an emulator of the storage
// service: each account is a folder under the data root's "azure-emulator/", one folder per
// container, blobs as files under its "blobs/" folder, tables as JSON files. Transfers run as
// jobs on worker threads, counted by the one transfer manager of the run, as the service's client
// library does; their log lines reach the caller's sink from those threads.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <functional>
#include <memory>

enum class CloudConnectionType { cctAzure, cctAmazon };
// cctAmazon for "Amazon", cctAzure for anything else.
CloudConnectionType StrToCloudConnectionType(const QString &tipo);

// One storage account: its display name (also the populator's connection id), its kind, its
// account name and shared key. The key is never logged.
struct TCloudConnection {
    TCloudConnection(const QString &nome, CloudConnectionType tipo, const QString &conta, const QString &chave)
        : DisplayName(nome), Type(tipo), AccountName(conta), AccountKey(chave) {}
    QString DisplayName;
    CloudConnectionType Type;
    QString AccountName;
    QString AccountKey;
};

enum class CloudFileType { None, Blob, Folder, Container };

struct TCloudFile {
    QString Container, Path, Name;
    CloudFileType FileType = CloudFileType::None;
    QDateTime DateTime;
    int DiaSemana = 0;
};

struct TLocalFile {
    QString Path, Name;
    CloudFileType FileType = CloudFileType::Blob;
};
TLocalFile NewLocalFile(const QString &nome, const QString &caminho, CloudFileType tipo);

// Where the populator's log lines go; called from worker threads too.
class CloudLogSink {
public:
    virtual ~CloudLogSink();
    virtual void LogHook(const QString &mensagem) = 0;
};

class TCloudLogger {
public:
    explicit TCloudLogger(CloudLogSink &sink) : m_sink(sink) {}
    void Log(const QString &mensagem) { m_sink.LogHook(mensagem); }

private:
    CloudLogSink &m_sink;
};

// Told of every job's change of state; the manager keeps the listeners it was given once.
class CloudJobListener {
public:
    virtual ~CloudJobListener();
    virtual void JobAtualizado(const QString &arquivo, bool terminado, bool sucesso) = 0;
};

// The single transfer manager of the run: counts the running jobs and keeps the local paths of
// every file a job transferred successfully.
class TCloudTransferManager {
public:
    static TCloudTransferManager &instance();
    int Jobs() const { return m_jobs.load(); }
    void AddListener(CloudJobListener *listener);
    void RemoveListener(CloudJobListener *listener);
    QStringList Transferidos() const;
    // Runs `job` on a worker thread as one transfer of `arquivo`.
    void Inicia(const QString &arquivo, std::function<bool()> job);

private:
    void avisa(const QString &arquivo, bool terminado, bool sucesso);
    std::atomic<int> m_jobs{0};
    mutable QMutex m_mutex;
    QList<CloudJobListener *> m_listeners;
    QStringList m_transferidos;
};

// One row of a table: PartitionKey, RowKey and the other columns, all text.
using TCloudEntity = QMap<QString, QString>;

// TCloudPopulator: the storage operations over one account. Container names are lower-cased.
// Service errors are logged through the logger (and answered False), never thrown.
class TCloudPopulator {
public:
    virtual ~TCloudPopulator();
    QString ConnectionId() const { return m_connectionId; }
    void SetLogger(std::shared_ptr<TCloudLogger> logger) { m_logger = std::move(logger); }

    // Access 0 private, 1 public container, 2 public blobs. False when it exists.
    virtual bool CreateContainer(const QString &nome, int acesso) = 0;
    // Makes the container and folder current and fills `arquivos` with its blobs by name (only
    // names starting with `prefixo` for the second).
    virtual void SetPath(const QString &container, const QString &pasta, QMap<QString, TCloudFile> &arquivos) = 0;
    virtual void SetPathPrefixo(const QString &container, const QString &pasta, const QString &prefixo,
                                QMap<QString, TCloudFile> &arquivos) = 0;
    virtual void SetPathContainerBlob(const QString &container) = 0;
    // A local file (a folder: every file beneath it) into the current container and folder.
    virtual bool UploadFile(const TLocalFile &arquivo, const QString &base) = 0;
    virtual void UploadFileThread(const TLocalFile &arquivo, const QString &base) = 0;
    virtual void DownloadFile(const TCloudFile &arquivo, const QString &pasta) = 0;
    // A blob, a folder (every blob under it) or a container, by the entry's kind; an empty entry
    // deletes nothing.
    virtual bool DeleteFile(const TCloudFile &arquivo) = 0;
    // True while the transfer manager holds `quantos` jobs or more.
    bool MonitorBackup(int quantos) const { return TCloudTransferManager::instance().Jobs() >= quantos; }
    TCloudTransferManager &MonitorBackupManager() const { return TCloudTransferManager::instance(); }

    // Table rows; "Tabela não pode ser vazia." when the table name is empty.
    virtual bool InsertEntity(const QString &tabela, const TCloudEntity &linha) = 0;
    virtual bool UpdateEntity(const QString &tabela, const TCloudEntity &linha) = 0;
    virtual bool DeleteEntity(const QString &tabela, const TCloudEntity &linha) = 0;
    virtual QList<TCloudEntity> QueryEntities(const QString &tabela, const QString &chave) = 0;
    virtual QString QueryEntitiesXML(const QString &tabela, const QString &chave) = 0;

protected:
    void log(const QString &mensagem) const;
    QString m_connectionId;
    std::shared_ptr<TCloudLogger> m_logger;
};

// The populator of a connection (the storage emulator for Azure accounts); null for none or for
// a kind the program has no populator of.
std::unique_ptr<TCloudPopulator> CreatePopulator(const TCloudConnection *conexao);
