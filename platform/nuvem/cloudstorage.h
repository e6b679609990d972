// The storage service of one account as the populators and transfer jobs use it: containers (S3
// buckets), blobs (objects) and, for Azure, table rows. Two roads: the project's folder emulator
// for a station whose account has no address, and the REST services (Azure Shared Key, S3
// signature version 4) when the account's address is set. A service is shared by the populator
// and the jobs it started, so a job never outlives the service it sends through.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

enum class CloudConnectionType { cctAmazon, cctAzure };
// cctAmazon for "Amazon" (any letter case), cctAzure for anything else.
CloudConnectionType StrToCloudConnectionType(const QString &tipo);

// One storage account: its display name (also the populator's connection id), its kind, its
// account name and key, and the service's address (empty: the emulator). The key is never logged.
struct TCloudConnection {
    TCloudConnection(const QString &nome, CloudConnectionType tipo, const QString &conta, const QString &chave,
                     const QString &endereco = QString())
        : DisplayName(nome), Type(tipo), AccountName(conta), AccountKey(chave), Endereco(endereco)
    {
    }
    QString DisplayName;
    CloudConnectionType Type;
    QString AccountName;
    QString AccountKey;
    // The blob (or S3) service's base, "https://conta.blob.core.windows.net" style, and the table
    // service's; over https the peer is verified.
    QString Endereco;
    QString EnderecoTabela;
    // Extra certificate authorities (PEM) to trust besides the system's.
    QString ArquivoCA;
};

// One row of a table: PartitionKey, RowKey and the other columns, all text.
using TCloudEntity = QMap<QString, QString>;

// A service call's outcome: the status message is the service's own text on failure.
struct CloudResposta {
    bool ok = false;
    QString mensagem;
    static CloudResposta sucesso() { return {true, {}}; }
    static CloudResposta falha(const QString &m) { return {false, m}; }
};

// One entry of a blob listing: a blob (its HTTP-date "Last-Modified") or, with a delimiter, a
// folder prefix ending in the delimiter.
struct CloudBlobInfo {
    QString nome;
    QString lastModified;
    bool prefixo = false;
};

class TCloudStorageService {
public:
    virtual ~TCloudStorageService();
    virtual CloudResposta ListContainers(QStringList &nomes) = 0;
    // Access 0 private, 1 whole container, 2 blobs only (S3 ignores it).
    virtual CloudResposta CreateContainer(const QString &nome, int acesso) = 0;
    virtual CloudResposta DeleteContainer(const QString &nome) = 0;
    virtual CloudResposta ListBlobs(const QString &container, const QString &prefixo, const QString &delimitador,
                                    QList<CloudBlobInfo> &blobs) = 0;
    virtual CloudResposta PutBlob(const QString &container, const QString &nome, const QByteArray &conteudo,
                                  const QString &tipoConteudo) = 0;
    virtual CloudResposta GetBlob(const QString &container, const QString &nome, QByteArray &conteudo) = 0;
    virtual CloudResposta DeleteBlob(const QString &container, const QString &nome) = 0;
    // Tables; the filter is an OData expression. S3 has none and refuses.
    virtual CloudResposta InsertEntity(const QString &tabela, const TCloudEntity &linha) = 0;
    virtual CloudResposta UpdateEntity(const QString &tabela, const TCloudEntity &linha) = 0;
    virtual CloudResposta DeleteEntity(const QString &tabela, const TCloudEntity &linha) = 0;
    virtual CloudResposta QueryEntities(const QString &tabela, const QString &filtro, QList<TCloudEntity> &linhas,
                                        QString &xml) = 0;
};

// The service of a connection: the folder emulator under the data root ("azure-emulator/" or
// "amazon-emulator/" + account) without an address, the REST client with one.
std::shared_ptr<TCloudStorageService> CreateStorageService(const TCloudConnection &conexao);
std::shared_ptr<TCloudStorageService> CreateEmulatorService(const TCloudConnection &conexao);
std::shared_ptr<TCloudStorageService> CreateRestService(const TCloudConnection &conexao);

// A table filter that matches the partition key exactly: the key as an OData string literal.
QString FiltroPartitionKey(const QString &chave);

// The S3 signature (version 4, hex) of one request at `amzData` ("yyyyMMddThhmmssZ"): the
// canonical path and query as sent, the signed headers as "name:value" with lower-case names,
// the payload's SHA-256 in hex. `assinados` gets the signed header names joined by ";".
QByteArray AssinaturaS3(const QByteArray &metodo, const QByteArray &caminho, const QByteArray &consulta,
                        QList<QByteArray> cabecalhos, const QByteArray &hashCorpo, const QByteArray &amzData,
                        const QByteArray &regiao, const QByteArray &segredo, QByteArray *assinados);
