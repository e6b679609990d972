#include "cloudpopulator.h"

#include <platform/pdverror.h>
#include <platform/roots.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QRunnable>
#include <QtCore/QSaveFile>
#include <QtCore/QThreadPool>

CloudConnectionType StrToCloudConnectionType(const QString &tipo)
{
    return tipo == QLatin1String("Amazon") ? CloudConnectionType::cctAmazon : CloudConnectionType::cctAzure;
}

TLocalFile NewLocalFile(const QString &nome, const QString &caminho, CloudFileType tipo)
{
    TLocalFile f;
    f.Name = nome;
    f.Path = caminho;
    f.FileType = tipo;
    return f;
}

CloudLogSink::~CloudLogSink() = default;
CloudJobListener::~CloudJobListener() = default;
TCloudPopulator::~TCloudPopulator() = default;

void TCloudPopulator::log(const QString &mensagem) const
{
    if (m_logger)
        m_logger->Log(mensagem);
}

// ---- the transfer manager ----------------------------------------------------------------------

TCloudTransferManager &TCloudTransferManager::instance()
{
    static TCloudTransferManager manager;
    return manager;
}

void TCloudTransferManager::AddListener(CloudJobListener *listener)
{
    QMutexLocker lock(&m_mutex);
    if (!m_listeners.contains(listener))
        m_listeners << listener;
}

void TCloudTransferManager::RemoveListener(CloudJobListener *listener)
{
    QMutexLocker lock(&m_mutex);
    m_listeners.removeAll(listener);
}

QStringList TCloudTransferManager::Transferidos() const
{
    QMutexLocker lock(&m_mutex);
    return m_transferidos;
}

void TCloudTransferManager::avisa(const QString &arquivo, bool terminado, bool sucesso)
{
    QMutexLocker lock(&m_mutex);
    if (terminado && sucesso)
        m_transferidos << arquivo;
    for (CloudJobListener *l : std::as_const(m_listeners))
        l->JobAtualizado(arquivo, terminado, sucesso);
}

void TCloudTransferManager::Inicia(const QString &arquivo, std::function<bool()> job)
{
    ++m_jobs;
    avisa(arquivo, false, false);
    QThreadPool::globalInstance()->start([this, arquivo, job = std::move(job)] {
        bool ok = false;
        try {
            ok = job();
        } catch (...) {
            qWarning().noquote() << "Transferência de" << arquivo << "falhou:" << errorText();
            ok = false;
        }
        avisa(arquivo, true, ok);
        --m_jobs;
    });
}

// ---- the storage emulator ----------------------------------------------------------------------

namespace {

const QRegularExpression kNomeContainer(QStringLiteral("^[a-z0-9]([a-z0-9-]{1,61}[a-z0-9])?$"));
const QRegularExpression kNomeTabela(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{2,62}$"));

// A blob name must stay inside its container.
bool nomeBlobValido(const QString &nome)
{
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return false;
    for (const QString &parte : nome.split(QLatin1Char('/')))
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return false;
    return true;
}

class TAzurePopulator : public TCloudPopulator {
public:
    explicit TAzurePopulator(const TCloudConnection &c)
        : m_conta(PlatformRoots::allUsersData() + QStringLiteral("azure-emulator/") + c.AccountName.toLower() + QLatin1Char('/')),
          m_contaValida(!c.AccountName.trimmed().isEmpty() && !c.AccountName.contains(QLatin1Char('/'))
                        && !c.AccountName.contains(QLatin1Char('\\')) && !c.AccountName.contains(QLatin1String(".."))),
          m_chave(QCryptographicHash::hash(c.AccountKey.toUtf8(), QCryptographicHash::Sha256).toHex())
    {
        m_connectionId = c.DisplayName;
    }

    bool CreateContainer(const QString &nome, int acesso) override
    {
        const QString n = nome.toLower();
        log(QStringLiteral("Criando pasta: ") + n);
        if (!autenticado())
            return false;
        if (!kNomeContainer.match(n).hasMatch()) {
            log(QStringLiteral("The specifed resource name contains invalid characters."));
            return false;
        }
        if (QFileInfo::exists(m_conta + n)) {
            log(QStringLiteral("The specified container already exists."));
            return false;
        }
        QDir().mkpath(m_conta + n + QStringLiteral("/blobs"));
        QFile f(m_conta + n + QStringLiteral("/acesso"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(acesso));
        return true;
    }

    void SetPath(const QString &container, const QString &pasta, QMap<QString, TCloudFile> &arquivos) override
    {
        SetPathPrefixo(container, pasta, QString(), arquivos);
    }

    void SetPathPrefixo(const QString &container, const QString &pasta, const QString &prefixo,
                        QMap<QString, TCloudFile> &arquivos) override
    {
        m_container = container.toLower();
        m_pasta = pasta;
        while (m_pasta.endsWith(QLatin1Char('/')))
            m_pasta.chop(1);
        arquivos.clear();
        const QString raiz = blobs();
        if (raiz.isEmpty())
            return;
        const QString base = m_pasta.isEmpty() ? raiz : raiz + m_pasta + QLatin1Char('/');
        QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            const QString nome = caminho.mid(base.size());
            if (!prefixo.isEmpty() && !nome.startsWith(prefixo))
                continue;
            TCloudFile f;
            f.Container = m_container;
            f.Path = m_pasta;
            f.Name = nome;
            f.FileType = CloudFileType::Blob;
            f.DateTime = QFileInfo(caminho).lastModified();
            f.DiaSemana = f.DateTime.date().dayOfWeek();
            arquivos.insert(nome, f);
        }
    }

    void SetPathContainerBlob(const QString &container) override
    {
        m_container = container.toLower();
        m_pasta.clear();
    }

    bool UploadFile(const TLocalFile &arquivo, const QString &base) override
    {
        return envia(arquivo, base, m_container, m_pasta);
    }

    void UploadFileThread(const TLocalFile &arquivo, const QString &base) override
    {
        const QString container = m_container, pasta = m_pasta;
        auto self = std::make_shared<TAzurePopulator>(*this);
        TCloudTransferManager::instance().Inicia(arquivo.Path, [self, arquivo, base, container, pasta] {
            return self->envia(arquivo, base, container, pasta);
        });
    }

    void DownloadFile(const TCloudFile &arquivo, const QString &pasta) override
    {
        auto self = std::make_shared<TAzurePopulator>(*this);
        TCloudTransferManager::instance().Inicia(arquivo.Name, [self, arquivo, pasta] { return self->baixa(arquivo, pasta); });
    }

    bool DeleteFile(const TCloudFile &arquivo) override
    {
        if (!autenticado() || arquivo.FileType == CloudFileType::None || arquivo.Name.isEmpty())
            return false;
        const QString container = (arquivo.Container.isEmpty() ? m_container : arquivo.Container).toLower();
        if (!kNomeContainer.match(container).hasMatch())
            return false;
        if (arquivo.FileType == CloudFileType::Container)
            return QDir(m_conta + container).removeRecursively();
        const QString nome = arquivo.Path.isEmpty() ? arquivo.Name : arquivo.Path + QLatin1Char('/') + arquivo.Name;
        if (!nomeBlobValido(nome))
            return false;
        const QString caminho = m_conta + container + QStringLiteral("/blobs/") + nome;
        const bool ok = arquivo.FileType == CloudFileType::Folder ? QDir(caminho).removeRecursively() : QFile::remove(caminho);
        if (!ok)
            log(QStringLiteral("The specified blob does not exist."));
        return ok;
    }

    bool InsertEntity(const QString &tabela, const TCloudEntity &linha) override { return grava(tabela, linha, true, false); }
    bool UpdateEntity(const QString &tabela, const TCloudEntity &linha) override { return grava(tabela, linha, false, false); }
    bool DeleteEntity(const QString &tabela, const TCloudEntity &linha) override { return grava(tabela, linha, false, true); }

    QList<TCloudEntity> QueryEntities(const QString &tabela, const QString &chave) override
    {
        QList<TCloudEntity> r;
        bool existe = false;
        for (const TCloudEntity &e : linhas(tabela, &existe))
            if (e.value(QStringLiteral("PartitionKey")) == chave)
                r << e;
        return r;
    }

    QString QueryEntitiesXML(const QString &tabela, const QString &chave) override
    {
        bool existe = false;
        const QList<TCloudEntity> todas = linhas(tabela, &existe);
        if (!existe)
            return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><error><code>InvalidResourceName</code>"
                                  "<message>The specifed resource name contains invalid characters.</message></error>");
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><feed>");
        for (const TCloudEntity &e : todas) {
            if (e.value(QStringLiteral("PartitionKey")) != chave)
                continue;
            xml += QStringLiteral("<entry><content><properties>");
            for (auto it = e.cbegin(); it != e.cend(); ++it)
                xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
            xml += QStringLiteral("</properties></content></entry>");
        }
        return xml + QStringLiteral("</feed>");
    }

    TAzurePopulator(const TAzurePopulator &) = default;

private:

    // The account's key is fixed by its first use; a request with another key is refused.
    bool autenticado() const
    {
        if (!m_contaValida) {
            log(QStringLiteral("The specified account does not exist."));
            return false;
        }
        QDir().mkpath(m_conta);
        QFile f(m_conta + QStringLiteral("chave.sha256"));
        if (!f.exists()) {
            QSaveFile novo(f.fileName());
            if (!novo.open(QIODevice::WriteOnly))
                return false;
            novo.write(m_chave);
            return novo.commit();
        }
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != m_chave) {
            log(QStringLiteral("Server failed to authenticate the request."));
            return false;
        }
        return true;
    }

    QString blobs() const
    {
        if (!autenticado() || !kNomeContainer.match(m_container).hasMatch())
            return {};
        const QString raiz = m_conta + m_container + QStringLiteral("/blobs/");
        if (!QFileInfo::exists(raiz)) {
            log(QStringLiteral("The specified container does not exist."));
            return {};
        }
        return raiz;
    }

    bool envia(const TLocalFile &arquivo, const QString &base, const QString &container, const QString &pasta) const
    {
        TAzurePopulator alvo(*this);
        alvo.m_container = container;
        alvo.m_pasta = pasta;
        const QString raiz = alvo.blobs();
        if (raiz.isEmpty())
            return false;
        QStringList locais;
        const QFileInfo info(arquivo.Path);
        if (info.isDir()) {
            QDirIterator it(arquivo.Path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                locais << it.next();
        } else if (info.isFile()) {
            locais << arquivo.Path;
        } else {
            log(QStringLiteral("Arquivo não encontrado: ") + arquivo.Path);
            return false;
        }
        bool ok = true;
        for (const QString &local : std::as_const(locais)) {
            QString relativo = base.isEmpty() ? QFileInfo(local).fileName() : QDir(base).relativeFilePath(local);
            const QString nome = pasta.isEmpty() ? relativo : pasta + QLatin1Char('/') + relativo;
            if (!nomeBlobValido(nome)) {
                ok = false;
                continue;
            }
            const QString destino = raiz + nome;
            QDir().mkpath(QFileInfo(destino).path());
            QFile origem(local);
            QSaveFile saida(destino);
            if (!origem.open(QIODevice::ReadOnly) || !saida.open(QIODevice::WriteOnly) || saida.write(origem.readAll()) < 0
                || !saida.commit()) {
                ok = false;
                continue;
            }
            log(QStringLiteral("Enviado arquivo: ") + nome);
        }
        return ok;
    }

    bool baixa(const TCloudFile &arquivo, const QString &pasta) const
    {
        if (arquivo.FileType != CloudFileType::Blob || arquivo.Name.isEmpty())
            return false;
        TAzurePopulator alvo(*this);
        alvo.m_container = arquivo.Container.isEmpty() ? m_container : arquivo.Container;
        alvo.m_pasta.clear();
        const QString raiz = alvo.blobs();
        const QString nome = arquivo.Path.isEmpty() ? arquivo.Name : arquivo.Path + QLatin1Char('/') + arquivo.Name;
        if (raiz.isEmpty() || !nomeBlobValido(nome))
            return false;
        QFile origem(raiz + nome);
        if (!origem.open(QIODevice::ReadOnly)) {
            log(QStringLiteral("The specified blob does not exist."));
            return false;
        }
        QDir().mkpath(pasta);
        QSaveFile saida(QDir(pasta).filePath(QFileInfo(arquivo.Name).fileName()));
        return saida.open(QIODevice::WriteOnly) && saida.write(origem.readAll()) >= 0 && saida.commit();
    }

    QString arquivoTabela(const QString &tabela) const { return m_conta + QStringLiteral("tabelas/") + tabela + QStringLiteral(".json"); }

    QList<TCloudEntity> linhas(const QString &tabela, bool *existe) const
    {
        QList<TCloudEntity> r;
        *existe = false;
        if (!autenticado() || !kNomeTabela.match(tabela).hasMatch())
            return r;
        QFile f(arquivoTabela(tabela));
        if (!f.open(QIODevice::ReadOnly))
            return r;
        *existe = true;
        for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
            TCloudEntity e;
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                e.insert(it.key(), it.value().toString());
            r << e;
        }
        return r;
    }

    bool grava(const QString &tabela, const TCloudEntity &linha, bool insere, bool apaga)
    {
        if (tabela.trimmed().isEmpty()) {
            log(QStringLiteral("Tabela não pode ser vazia."));
            return false;
        }
        bool existe = false;
        QList<TCloudEntity> todas = linhas(tabela, &existe);
        if (!autenticado() || !kNomeTabela.match(tabela).hasMatch())
            return false;
        const auto mesma = [&linha](const TCloudEntity &e) {
            return e.value(QStringLiteral("PartitionKey")) == linha.value(QStringLiteral("PartitionKey"))
                && e.value(QStringLiteral("RowKey")) == linha.value(QStringLiteral("RowKey"));
        };
        const auto it = std::find_if(todas.begin(), todas.end(), mesma);
        if (insere) {
            if (it != todas.end()) {
                log(QStringLiteral("The specified entity already exists."));
                return false;
            }
            todas << linha;
        } else {
            if (it == todas.end()) {
                log(QStringLiteral("The specified resource does not exist."));
                return false;
            }
            if (apaga)
                todas.erase(it);
            else
                *it = linha;
        }
        QJsonArray a;
        for (const TCloudEntity &e : std::as_const(todas)) {
            QJsonObject o;
            for (auto c = e.cbegin(); c != e.cend(); ++c)
                o.insert(c.key(), c.value());
            a << o;
        }
        QDir().mkpath(m_conta + QStringLiteral("tabelas"));
        QSaveFile f(arquivoTabela(tabela));
        return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(a).toJson()) >= 0 && f.commit();
    }

    QString m_conta;
    bool m_contaValida = false;
    QByteArray m_chave;
    QString m_container, m_pasta;
};

} // namespace

std::unique_ptr<TCloudPopulator> CreatePopulator(const TCloudConnection *conexao)
{
    if (!conexao || conexao->Type != CloudConnectionType::cctAzure)
        return nullptr;
    return std::make_unique<TAzurePopulator>(*conexao);
}
